#pragma once

// A payment's status as sent ("APPROVED", "REVERSED", ...) in a pill tinted with the status
// colour.

#include "core/widgets/pill.h"

class PaymentStatusChip : public PillLabel
{
    Q_OBJECT
public:
    explicit PaymentStatusChip(const QString &status, QWidget *parent = nullptr);
};
