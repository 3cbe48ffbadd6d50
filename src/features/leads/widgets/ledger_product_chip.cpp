/*
 * Builds a product chip as a styled push button whose look is fixed when it is made; a change of
 * selection or lock needs a new chip. The parent owns the returned button, and with a null parent
 * the caller does.
 */
#include "features/leads/widgets/ledger_product_chip.h"

#include "core/theme/icons.h"
#include "features/leads/widgets/ledger_look.h"

#include <QPushButton>

QWidget *ledgerProductChip(QWidget *parent, const QString &code, const QString &label,
                           bool selected, bool locked, std::function<void()> onTap)
{
    // "&" in a label is text, not a keyboard mnemonic.
    auto *chip =
        new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    chip->setObjectName(QStringLiteral("productChip_") + code);
    chip->setProperty("selected", selected);
    chip->setProperty("locked", locked);
    chip->setFont(ledger::uiFont(ledger::chipTextSize, theme::weightSemiBold));
    chip->setStyleSheet(ledger::productChipSheet(selected));
    // Locking only adds the icon; whether the chip takes taps depends on onTap alone.
    if (locked) {
        chip->setIcon(icons::icon(QStringLiteral("lock_outline"),
                                  ledger::color(selected ? ledger::accent : ledger::ink),
                                  ledger::chipLockIconSize));
        chip->setIconSize(QSize(ledger::chipLockIconSize, ledger::chipLockIconSize));
    }
    if (onTap) {
        chip->setCursor(Qt::PointingHandCursor);
        QObject::connect(chip, &QPushButton::clicked, chip,
                         [onTap = std::move(onTap)] { onTap(); });
    } else {
        chip->setEnabled(false);
    }
    return chip;
}
