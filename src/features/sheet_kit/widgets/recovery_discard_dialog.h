#pragma once

#include <QDialog>

// "Discard changes?": "Keep editing" rejects, "Discard" accepts. Closing it counts as keeping.
class RecoveryDiscardDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RecoveryDiscardDialog(QWidget *parent = nullptr);
};
