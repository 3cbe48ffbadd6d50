#include "core/widgets/amount_field.h"

#include "core/utils/money.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace amount_field {

namespace {
QRegularExpression pattern(int decimals, bool allowNegative)
{
    const QString sign = allowNegative ? QStringLiteral("-?") : QString();
    const QString fraction =
        decimals > 0 ? QStringLiteral("(\\.[0-9]{0,%1})?").arg(decimals) : QString();
    return QRegularExpression(QStringLiteral("^") + sign + QStringLiteral("[0-9][0-9,]*") +
                              fraction + QStringLiteral("$|^") + sign + QStringLiteral("$"));
}
} // namespace

QValidator *makeValidator(QObject *parent, int decimals, bool allowNegative)
{
    return new QRegularExpressionValidator(pattern(decimals, allowNegative), parent);
}

void install(QLineEdit *edit, int decimals, bool allowNegative)
{
    if (edit)
        edit->setValidator(makeValidator(edit, decimals, allowNegative));
}

std::optional<qint64> paise(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0 && t.size() - dot - 1 > 2)
        return std::nullopt;
    return money::parsePaise(t);
}

std::optional<qint64> paise(const QLineEdit *edit)
{
    return edit ? paise(edit->text()) : std::nullopt;
}

} // namespace amount_field
