/*
 * Builds the shared pieces of the report screens and the style sheet that colours them. The
 * builders tag widgets with the dynamic property "reportRole", and styleSheet() selects on that
 * tag, so a role's spelling has to agree in both places. setUpScreen puts the sheet on a screen,
 * from where it reaches the widgets inside; the other builders set no sheet themselves.
 */
#include "features/deal_reports/frame/report_look.h"

#include "core/theme/app_theme.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace report_look {

QWidget *miniStat(const QString &caption, const QString &value, QRgb colour, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(label(caption, muted, captionText, theme::weightRegular, box));
    auto *shown = label(value, colour, valueText, theme::weightBold, box);
    // The copy is needed because remove() changes the string it is called on, and caption is
    // const.
    shown->setObjectName(QStringLiteral("miniStat") + QString(caption).remove(QLatin1Char(' ')));
    v->addWidget(shown);
    return box;
}

// Installs the layout on the card, so the card must not have one yet. The sheet's card rule
// selects QFrame: a plain QWidget passed here gets the margins but no border or fill from it.
QVBoxLayout *card(QWidget *card, const QString &objectName)
{
    card->setObjectName(objectName);
    card->setProperty("reportRole", QStringLiteral("card"));
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(14, 12, 14, 12);
    lines->setSpacing(4);
    return lines;
}

void cardTitle(QWidget *card, QVBoxLayout *lines, const QString &title, const QString &code,
               const QString &copyLabel)
{
    auto *row = new QHBoxLayout;
    auto *name = new ElidedLabel(title, card);
    name->setFont(font(titleText, theme::weightBold));
    // The stretch of 1 gives the title the spare width, which pushes the code to the right edge.
    row->addWidget(name, 1);
    const TextStyle codeStyle{font(12 * 4.0 / 3), color(muted)};
    row->addWidget(new CopyableCode(code, copyLabel, codeStyle, {}, 14, card));
    lines->addLayout(row);
}

QString styleSheet()
{
    // name() writes #rrggbb and drops the alpha, which suits the opaque colours passed here; the
    // chip's tint below asks for HexArgb to keep its transparency.
    const auto hex = [](QRgb c) { return color(c).name(); };
    QString s;
    s += QStringLiteral("QWidget[reportRole=\"page\"] { background: %1; }\n")
             .arg(hex(pageBackground));
    s += QStringLiteral("QFrame[reportRole=\"card\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(hex(white), hex(divider))
             .arg(cardRadius);
    s += QStringLiteral("QFrame[reportRole=\"summary\"] { border-radius: %1px; }\n")
             .arg(cardRadius);
    s += QStringLiteral("QFrame[reportRole=\"summary\"] QLabel { color: %1; background: "
                        "transparent; }\n")
             .arg(hex(white));
    // Choice chips: the chosen one filled with the brand tint.
    s += QStringLiteral("QPushButton[reportRole=\"chip\"] { border: 1px solid %1; border-radius: 16px; "
                        "padding: 4px 14px; background: %2; color: %3; }\n")
             .arg(hex(divider), hex(white), hex(ink));
    // One argument fills both places of %1, so the border and the text share the brand colour.
    s += QStringLiteral("QPushButton[reportRole=\"chip\"]:checked { border: 1px solid %1; "
                        "background: %2; color: %1; font-weight: 600; }\n")
             .arg(hex(brand), theme::color(brand, 0.12).name(QColor::HexArgb));
    return s;
}

void setUpScreen(QWidget *screen, const QString &objectName)
{
    screen->setObjectName(objectName);
    screen->setProperty("reportRole", QStringLiteral("page"));
    // Without this attribute a QWidget subclass doesn't paint the background its style sheet gives
    // it.
    screen->setAttribute(Qt::WA_StyledBackground, true);
    screen->setStyleSheet(styleSheet());
}

// Sets the role but no sheet, so the page's background depends on a sheet already in force, such
// as the one setUpScreen puts on an enclosing screen.
QVBoxLayout *pageColumn(QWidget *page, int spacing)
{
    page->setProperty("reportRole", QStringLiteral("page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(spacing);
    return column;
}

} // namespace report_look
