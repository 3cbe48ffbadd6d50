#pragma once

// Typed money: a line edit that takes digits, Indian grouping commas and at most two decimals
// ("1,50,000.50"), read once into paise. Every amount field of a form that sends money uses it.

#include <QtGlobal>
#include <optional>

class QLineEdit;
class QString;
class QValidator;

namespace amount_field {

// Lets only amounts with at most `decimals` decimals be typed (negative when allowNegative).
void install(QLineEdit *edit, int decimals = 2, bool allowNegative = false);
QValidator *makeValidator(QObject *parent, int decimals = 2, bool allowNegative = false);

// The typed amount in paise; none when blank, not a number, or with more than two decimals.
std::optional<qint64> paise(const QLineEdit *edit);
std::optional<qint64> paise(const QString &text);

// A grey "₹ " inside the box at its left, the box's text starting after it; it keeps the box's
// height as the box is resized.
void rupeePrefix(QLineEdit *edit);

} // namespace amount_field
