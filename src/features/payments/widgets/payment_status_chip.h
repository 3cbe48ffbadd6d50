#pragma once

// A payment's status as sent ("APPROVED", "REVERSED", ...) in a pill tinted with the status
// colour.

#include <QLabel>

class PaymentStatusChip : public QLabel
{
    Q_OBJECT
public:
    explicit PaymentStatusChip(const QString &status, QWidget *parent = nullptr);
};
