/*
 * Gives the journal desk its look through functions that return style sheet text and functions
 * that build small widgets. The two meet in the dynamic property journalRole, which card() and
 * decorate() set and styleSheet() selects on, so such a widget gets its look only at or below a
 * widget that carries the sheet. The widgets for statuses, buckets and reasons ask the journal
 * namespace for the colour or icon of a code. Nothing is kept between calls.
 */
#include "features/accounting/journal/journal_look.h"

#include "core/json.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/effects.h"
#include "core/widgets/pill.h"
#include "features/accounting/journal/journal_record.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace journal_look {

// The arg() call applies to the first literal alone. The off-state rule is joined on afterwards,
// so a percent sign in it could not be taken for a placeholder.
QString bucketBoxSheet()
{
    return QStringLiteral("QComboBox { background: white; border: 1px solid %1; "
                          "border-radius: 16px; padding: 4px 12px; }")
               .arg(color(palette::slate300).name()) +
           theme::offFieldRule(QStringLiteral("QComboBox"));
}

// Puts the sheet together afresh on each call, one rule at a time. QColor::name() writes #rrggbb
// and drops any alpha, so a tint used here has to be an already mixed, opaque colour.
QString styleSheet()
{
    const auto hex = [](QRgb c) { return color(c).name(); };
    QString s;
    s += QStringLiteral("QWidget[journalRole=\"page\"] { background: %1; }\n")
             .arg(hex(pageBackground));
    // The two strings fill %1 and %2 in one pass, then the integer takes the lowest marker left,
    // %3, so a cardRadius of 16 gives "border-radius: 16px".
    s += QStringLiteral("QFrame[journalRole=\"card\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(hex(white), hex(divider))
             .arg(cardRadius);
    s += QStringLiteral("QFrame[journalRole=\"dealBox\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 12px; }\n")
             .arg(hex(dealBox), hex(divider));
    s += QStringLiteral("QFrame[journalRole=\"errorBox\"] { background: %1; border-radius: 10px; }\n")
             .arg(tint(rejected, 0.10).name());
    s += QStringLiteral("QFrame[journalRole=\"closesNote\"] { background: %1; border-radius: "
                        "10px; }\n")
             .arg(tint(approved, 0.12).name());
    s += QStringLiteral("QFrame[journalRole=\"openNote\"] { background: %1; border-radius: 10px; }\n")
             .arg(tint(amber, 0.14).name());
    s += QStringLiteral("QLineEdit[journalRole=\"field\"], QPlainTextEdit[journalRole=\"field\"] "
                        "{ background: %1; border: 1px solid %2; border-radius: 8px; padding: "
                        "6px 8px; color: %3; }\n")
             .arg(hex(white), hex(palette::fieldOutline), hex(ink));
    s += QStringLiteral("QLineEdit[journalRole=\"field\"]:focus, "
                        "QPlainTextEdit[journalRole=\"field\"]:focus { border: 2px solid %1; }\n")
             .arg(hex(brand));
    s += QStringLiteral("QPushButton[journalRole=\"chip\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 12px; padding: 4px 12px; color: %3; }\n")
             .arg(hex(white), hex(divider), hex(chipText));
    s += QStringLiteral("QPushButton[journalRole=\"approve\"] { background: %1; color: white; "
                        "border: none; border-radius: 8px; padding: 6px 14px; font-weight: 600; "
                        "}\n")
             .arg(hex(approved));
    // One argument fills both %1 markers, which keeps the text and the outline in the same red.
    s += QStringLiteral("QPushButton[journalRole=\"reject\"] { background: white; color: %1; "
                        "border: 1px solid %1; border-radius: 8px; padding: 6px 14px; "
                        "font-weight: 600; }\n")
             .arg(hex(rejected));
    s += QStringLiteral("QPushButton[journalRole=\"rejectFilled\"] { background: %1; color: "
                        "white; border: none; border-radius: 8px; padding: 6px 14px; "
                        "font-weight: 600; }\n")
             .arg(hex(rejected));
    // The border colour matters to the reject button, whose red outline would otherwise stay
    // around the grey; approve has no border to recolour.
    s += QStringLiteral("QPushButton[journalRole=\"approve\"]:disabled, "
                        "QPushButton[journalRole=\"reject\"]:disabled { background: %1; color: "
                        "%2; border-color: %1; }\n")
             .arg(hex(palette::grey200), hex(palette::grey500));
    s += QStringLiteral("QPushButton[journalRole=\"primary\"] { background: %1; color: white; "
                        "border: none; border-radius: 10px; padding: 10px 16px; font-weight: "
                        "600; }\n")
             .arg(hex(brand));
    // Disabled here stays a pale brand colour with white text, not the grey of the decision and
    // settle buttons.
    s += QStringLiteral("QPushButton[journalRole=\"primary\"]:disabled { background: %1; color: "
                        "white; }\n")
             .arg(tint(brand, 0.35).name());
    s += QStringLiteral("QPushButton[journalRole=\"settle\"] { background: %1; color: %2; "
                        "border: none; border-radius: 8px; padding: 4px 12px; font-weight: 600; "
                        "}\n")
             .arg(tint(brand, 0.12).name(), hex(brand));
    s += QStringLiteral("QPushButton[journalRole=\"settle\"]:disabled { background: %1; color: "
                        "%2; }\n")
             .arg(hex(palette::grey200), hex(palette::grey500));
    s += QStringLiteral("QPushButton[journalRole=\"outline\"] { background: white; color: %1; "
                        "border: 1px solid %2; border-radius: 10px; padding: 8px 12px; "
                        "text-align: left; }\n")
             .arg(hex(ink), hex(palette::fieldOutline));
    // The child chain runs from the scroll area through its viewport to the content widget and
    // stops there, so cards nested inside the content keep their own background.
    s += QStringLiteral("QScrollArea[journalRole=\"plain\"], QScrollArea[journalRole=\"plain\"] > "
                        "QWidget > QWidget { background: transparent; border: none; }\n");
    // These selectors name no journalRole, so they reach every tab bar the sheet covers. An
    // unselected tab already holds a transparent 2px bottom border; without it the tab would
    // change height when selection draws the line.
    s += QStringLiteral("QTabBar::tab { padding: 10px 18px; color: %1; background: transparent; "
                        "border: none; border-bottom: 2px solid transparent; }\n"
                        "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; "
                        "font-weight: 600; }\n")
             .arg(hex(muted), hex(brand));
    return s;
}

// The frame comes without a layout, so the caller has to set one before adding content.
QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    // Property selectors are matched when the style polishes the widget, so the role is set
    // straight after construction. A role changed later shows only after the widget is polished
    // again.
    frame->setProperty("journalRole", QStringLiteral("card"));
    frame->setAttribute(Qt::WA_StyledBackground, true);
    effects::addShadow(frame);
    return frame;
}

QWidget *message(const QString &iconName, const QString &text, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(24, 40, 24, 40);
    layout->setSpacing(12);
    layout->addWidget(icon(iconName, palette::grey400, 56, w), 0, Qt::AlignHCenter);
    // The label takes the full width, unlike the icon, so its text is centred by its own alignment
    // and not by the layout.
    auto *l = label(text, muted, bodyText + 1, theme::weightMedium, w);
    l->setObjectName(QStringLiteral("journalMessageText"));
    l->setAlignment(Qt::AlignCenter);
    // Without wrapping, a long text would force the whole pane to be at least as wide as one line.
    l->setWordWrap(true);
    layout->addWidget(l);
    return w;
}

// Shows the raw code, such as PENDING, and not the wording of journal::statusChipLabel(). A code
// that statusColor() does not know still gets a pill, in grey.
QWidget *statusPill(const QString &status, QWidget *parent)
{
    const QColor c = color(journal::statusColor(status));
    pill::Style style;
    style.foreground = c;
    style.background = theme::tintOver(c, 0.12);
    style.height = 20;
    auto *p = new PillLabel(status, style, parent);
    p->setObjectName(QStringLiteral("journalStatusPill"));
    p->setFont(font(smallText, theme::weightBold));
    return p;
}

// The capitals are put into the text itself, so reading the label back gives the upper-cased form.
QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    auto *l = label(text.toUpper(), muted, smallText, theme::weightBold, parent);
    l->setObjectName(QStringLiteral("journalSectionLabel"));
    return l;
}

// Expects the deal object itself, as journal::deal() returns it, and not the entry around it.
QWidget *dealCell(const QJsonObject &deal, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("journalDealCell"));
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Only the exact text SALE counts as a sale; any other value, or none, is tagged BUY.
    const bool sale = json::text(deal, QStringLiteral("deal_type")) == QStringLiteral("SALE");
    const QRgb c = sale ? indigo : tealDeep;
    pill::Style style;
    style.foreground = color(c);
    style.background = tint(c, 0.10);
    style.height = 18;
    style.radius = 4;
    style.padding = 5;
    auto *tag = new PillLabel(sale ? QStringLiteral("SALE") : QStringLiteral("BUY"), style, w);
    tag->setObjectName(QStringLiteral("journalDealTag"));
    tag->setFont(font(smallText - 1, theme::weightBold));
    layout->addWidget(tag);
    TextStyle codeStyle{font(bodyText, theme::weightBold), color(ink)};
    auto *code = new CopyableCode(json::text(deal, QStringLiteral("code")),
                                  QStringLiteral("Deal code"), codeStyle, QStringLiteral("-"), 14,
                                  w);
    code->setObjectName(QStringLiteral("journalDealCode"));
    layout->addWidget(code);
    // The stretch takes up spare width, so the tag and code stay together at the left of a wide
    // cell.
    layout->addStretch(1);
    return w;
}

namespace {

// The name is also a prefix: "journalBucket" on the row gives "journalBucketIcon" and
// "journalBucketText" on its two labels, so renaming one renames all three.
QWidget *iconText(const QString &iconName, const QString &text, const QString &name,
                  QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *i = icon(iconName, iconGrey, 16, w);
    i->setObjectName(name + QStringLiteral("Icon"));
    // The label shows just a glyph, so the icon's name is kept beside it for code that needs to
    // know which one was chosen.
    i->setProperty("iconName", iconName);
    layout->addWidget(i);
    auto *l = label(text, ink, bodyText - 1, theme::weightMedium, w);
    l->setObjectName(name + QStringLiteral("Text"));
    layout->addWidget(l);
    return w;
}

} // namespace

// The icon is chosen here from the code while the wording comes from the record, so a bucket new
// to the client still shows its own label, with the fallback icon.
QWidget *bucketChip(const QJsonObject &record, QWidget *parent)
{
    return iconText(journal::bucketIcon(json::text(record, QStringLiteral("bucket"))),
                    json::text(record, QStringLiteral("bucket_label")),
                    QStringLiteral("journalBucket"), parent);
}

// Takes code and wording separately because only the code selects the icon; the text is shown as
// given.
QWidget *reasonLine(const QString &code, const QString &text, QWidget *parent)
{
    return iconText(journal::reasonIcon(code), text, QStringLiteral("journalReason"), parent);
}

// Meant to be called once per field: each call with an icon adds another leading action beside the
// earlier one.
void decorate(QLineEdit *field, const QString &text, const QString &iconName)
{
    field->setProperty("journalRole", QStringLiteral("field"));
    field->setPlaceholderText(text);
    // The placeholder disappears as soon as something is typed, so the tooltip keeps the field's
    // meaning within reach.
    field->setToolTip(text);
    field->setMinimumHeight(36);
    if (!iconName.isEmpty())
        field->addAction(icons::icon(iconName, color(muted), 18), QLineEdit::LeadingPosition);
}

} // namespace journal_look
