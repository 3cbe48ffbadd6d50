#pragma once

// The product chip of the lead screens, in the chip-builder shape of ProductChipGroups: the
// label (the code is not drawn), blue on a haze fill when selected, a lock in front when
// locked. A tap calls onTap whatever the selection; without onTap the chip is disabled.

#include <QString>

#include <functional>

class QWidget;

QWidget *ledgerProductChip(QWidget *parent, const QString &code, const QString &label,
                           bool selected, bool locked, std::function<void()> onTap);
