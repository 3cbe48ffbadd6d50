/*
 * Turns the theme's tokens into ready parts for account screens: a decorated input field, label
 * text styles, a large icon, a top bar and a style sheet. The widget helpers set fonts, palettes
 * and properties directly on what they are given or create. The role chooser is styled by text
 * instead, so its look depends on the object names and dynamic properties that its widgets carry.
 * The colours are read when a function is called, so widgets made earlier keep theirs.
 */
#include "features/auth/account_look.h"
#include "core/theme/theme_css.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/page_back.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace account_look {

namespace {

constexpr int kLargeIconSize = 72;
constexpr int kTopBarHeight = 56;
// Rounds the role chooser dialog as well as its tiles.
constexpr int kTileRadius = 12;
constexpr int kBadgeRadius = 8;

using theme::css;

// The theme is built on the first call and kept for later ones. Body leaves the switch and shares
// the last return.
TextStyle styleFor(Text style)
{
    static const AppTheme::Theme t = AppTheme::lightTheme();
    switch (style) {
    case Text::LargeTitle: {
        // A copy, so making it bold does not change the shared theme.
        TextStyle s = t.titleLarge;
        s.font.setWeight(QFont::Bold);
        return s;
    }
    case Text::Small:
        return t.bodySmall;
    case Text::Bold: {
        TextStyle s = t.titleMedium;
        s.font.setWeight(QFont::Bold);
        return s;
    }
    case Text::Body:
        break;
    }
    return t.bodyMedium;
}

} // namespace

// The label and icon use the secondary text colour, and only the border changes on focus, in both
// width and colour. The decoration must be complete before apply() is called.
void decorateField(QLineEdit *field, const QString &label, const QString &iconName)
{
    AppTheme::InputDecoration d;
    d.label = label;
    d.labelColor = theme::color(theme::textSecondary);
    d.prefixIcon = iconName;
    d.prefixIconColor = theme::color(theme::textSecondary);
    d.filled = true;
    d.fillColor = theme::color(theme::surface);
    d.radius = theme::controlRadius;
    d.enabledBorderWidth = theme::borderWidth;
    d.enabledBorderColor = theme::color(theme::fieldBorder);
    d.focusedBorderWidth = theme::focusBorderWidth;
    d.focusedBorderColor = theme::color(theme::primary);
    d.apply(field);
}

// Starts from the label's own palette, so its other colours stay. The text colour is set for every
// state, so a disabled label does not turn grey.
void applyText(QLabel *label, Text style)
{
    const TextStyle s = styleFor(style);
    label->setFont(s.font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, s.color);
    label->setPalette(pal);
}

QLabel *largeIcon(const QString &iconName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(icons::icon(iconName, theme::color(theme::primary), kLargeIconSize)
                         .pixmap(QSize(kLargeIconSize, kLargeIconSize)));
    return label;
}

// The bar owns the button; the pointer handed back through backButton is valid only as long as the
// bar.
QWidget *topBar(const QString &title, const QString &backObjectName, QToolButton **backButton,
                QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setProperty(theme::roleProperty, QLatin1String(theme::roleAppBar));
    // Lets a style sheet paint the background of this plain widget; the palette below supplies the
    // colour for the automatic fill.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, theme::color(theme::primary));
    pal.setColor(QPalette::WindowText, theme::color(theme::onPrimary));
    bar->setPalette(pal);
    bar->setFixedHeight(kTopBarHeight);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(theme::textButtonPaddingH, 0, theme::fieldPadding, 0);
    auto *back = new QToolButton(bar);
    back->setObjectName(backObjectName);
    back->setIcon(icons::icon(QStringLiteral("arrow_back"), theme::color(theme::onPrimary)));
    page_back::attach(back);
    back->setIconSize(QSize(theme::iconSize, theme::iconSize));
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Back"));
    back->setCursor(Qt::PointingHandCursor);
    layout->addWidget(back);

    auto *label = new QLabel(title, bar);
    // Shows the title literally, even if it contains something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setProperty(theme::roleProperty, QLatin1String(theme::roleAppBarTitle));
    label->setPalette(pal);
    layout->addWidget(label, 1);
    // Callers that do not need the button may pass null.
    if (backButton)
        *backButton = back;
    return bar;
}

QString roleDialogStyleSheet()
{
    using namespace theme;
    // The first arg() call fills %1 to %9 and the second %10 to %13, so a new value must keep this
    // numbering and order. The current tile's rule is repeated for :disabled, since the plain
    // disabled rule would otherwise compete with it and the highlight could be lost. Qt does not
    // restyle a widget when a dynamic property changes, so a tile whose "current" value is changed
    // later must be polished again.
    return QStringLiteral(R"(
QDialog#roleSelectionScreen { background-color: %1; border-radius: %2px; }
QPushButton[roleTile="true"] {
    background-color: %1; color: %3; border: %4px solid %5; border-radius: %2px;
    padding: %6px %7px; text-align: left; font-weight: %8;
}
QPushButton[roleTile="true"]:hover { background-color: %9; }
QPushButton[roleTile="true"]:disabled { background-color: %1; color: %3; }
QPushButton[roleTile="true"][current="true"],
QPushButton[roleTile="true"][current="true"]:disabled {
    background-color: %9; border: %10px solid %11;
}
QLabel#roleCurrentBadge {
    background-color: %11; color: %12; border-radius: %13px; padding: 2px 8px;
}
)")
        .arg(css(color(surface)), QString::number(kTileRadius), css(color(textPrimary)),
             QString::number(borderWidth), css(color(fieldBorder)),
             QString::number(textButtonPaddingV + 4), QString::number(fieldPadding),
             QString::number(weightMedium), css(color(primary, 0.08)))
        .arg(QString::number(focusBorderWidth), css(color(primary)), css(color(onPrimary)),
             QString::number(kBadgeRadius));
}

} // namespace account_look
