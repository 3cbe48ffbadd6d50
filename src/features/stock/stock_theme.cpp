/*
 * Turns the shared palette into the stock screens' colours, style sheets and count text. The
 * functions keep no state, and both style sheets take their accent from blue().
 */
#include "features/stock/stock_theme.h"

#include "core/theme/palette.h"
#include "core/theme/theme_css.h"
#include "core/utils/currency_format.h"

#include <QLineEdit>

QString StockTheme::qty(qint64 value)
{
    return currency_format::formatCount(value);
}

QColor StockTheme::availabilityTone(qint64 available)
{
    if (available >= 20)
        return QColor(palette::green600);
    if (available >= 1)
        return QColor(palette::amber500);
    return QColor(palette::red600);
}

void StockTheme::inputDecoration(QLineEdit *field)
{
    field->setPlaceholderText(QStringLiteral("Search entity, product, ISIN, batch, buy code..."));
    // The unfocused border is transparent rather than absent, so gaining focus only colours it and
    // the text does not shift.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1.4px solid "
                                        "transparent; border-radius: 10px; padding: 8px 10px; }"
                                        "QLineEdit:focus { border-color: %2; }")
                             .arg(QColor(palette::slate100).name(), blue().name()) +
                         theme::offFieldRule(QStringLiteral("QLineEdit")));
}

QString StockTheme::controlDecoration(bool active)
{
    const QColor fill = active ? colorAt(blue(), 0.06) : QColor(palette::white);
    const QColor border = active ? colorAt(blue(), 0.45) : QColor(palette::slate200);
    // HexArgb keeps the alpha, which plain name() drops: #2563EB at 0.06 is written as #0f2563eb,
    // where name() alone would give a solid blue fill.
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: 10px;")
        .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb));
}

QColor StockTheme::blue()
{
    return QColor(palette::blue600);
}

QColor StockTheme::slate()
{
    return QColor(palette::slate500);
}

QColor StockTheme::stripe()
{
    return QColor(0xFFFAFBFD);
}

QColor StockTheme::colorAt(const QColor &color, qreal alpha)
{
    QColor c = color;
    c.setAlphaF(float(alpha));
    return c;
}
