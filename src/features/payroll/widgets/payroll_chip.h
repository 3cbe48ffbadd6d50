#pragma once

class QLabel;
class QWidget;

// The "added by HR" pill shown beside a salary line that HR entered by hand.
QLabel *payrollChip(QWidget *parent = nullptr);
