/*
 * Builds the content of two bottom sheets and turns clicks into results. The quick-pick sheet
 * stays open: a click on a chip or on "Clear" edits its own list of picks, then one shared step
 * repaints the chips and hands the whole list to the callback. The date sheet holds no state: a
 * click ends its host with a number that stands for the choice. Both take their title row from the
 * same helper.
 */
#include "features/lead_list/widgets/lead_filter_sheets.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/lead_list/widgets/lead_filter_look.h"
#include "features/leads/widgets/ledger_look.h"
#include "features/leads/widgets/ledger_product_chip.h"
#include "features/leads/widgets/product_chip_groups.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

const QString LeadQuickPickSheet::kNoOptions = QStringLiteral("No options yet");

namespace {

// Lays out the title and, if one is given, the "Clear" button. The caller creates and connects the
// button, since its effect differs per sheet; null leaves the title alone. The returned layout has
// no parent until the caller adds it to its own.
QHBoxLayout *sheetHead(QWidget *owner, const QString &title, QPushButton *clear)
{
    auto *head = new QHBoxLayout;
    auto *label = new QLabel(title, owner);
    label->setObjectName(QStringLiteral("sheetTitle"));
    label->setFont(ledger::displayFont(leadfilter::sheetTitleSize));
    head->addWidget(label, 1);
    if (clear) {
        clear->setText(QStringLiteral("Clear"));
        clear->setCursor(Qt::PointingHandCursor);
        clear->setStyleSheet(leadfilter::textButtonSheet());
        head->addWidget(clear);
    }
    return head;
}

QString presetTileSheet(bool bold)
{
    using theme::css;
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                          "text-align: left; padding: 0 %2px; font-weight: %3; }"
                          "QPushButton:hover { background-color: %4; }")
        .arg(css(palette::slate800))
        .arg(leadfilter::sheetPadding)
        .arg(bold ? 700 : 500)
        .arg(css(palette::slate100));
}

} // namespace

// Three bodies are possible: product groups, a notice for an empty option list, or one chip per
// option. The groups are tested first, so with groupedProducts the options are not looked at and
// may be empty.
LeadQuickPickSheet::LeadQuickPickSheet(const QString &title, const QStringList &options,
                                       const QStringList &picks, bool groupedProducts,
                                       LabelFor labelFor, Changed onChanged, QWidget *parent)
    : QWidget(parent), m_options(options), m_picks(picks), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("quickPickSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(leadfilter::sheetPadding, leadfilter::sheetPadding,
                               leadfilter::sheetPadding, 0);
    auto *clear = new QPushButton(this);
    clear->setObjectName(QStringLiteral("quickPickClear"));
    connect(clear, &QPushButton::clicked, this, &LeadQuickPickSheet::clear);
    layout->addLayout(sheetHead(this, title, clear));

    if (groupedProducts) {
        m_products = new ProductChipGroups(m_picks, {}, ledgerProductChip);
        m_products->setObjectName(QStringLiteral("quickPickProducts"));
        connect(m_products, &ProductChipGroups::toggled, this, &LeadQuickPickSheet::toggle);
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The scroll area takes ownership here; the groups widget was created without a parent.
        scroll->setWidget(m_products);
        layout->addWidget(scroll, 1);
    } else if (options.isEmpty()) {
        auto *none = new QLabel(kNoOptions, this);
        none->setObjectName(QStringLiteral("quickPickEmpty"));
        none->setFont(ledger::uiFont(leadfilter::choiceTextSize));
        none->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(palette::slate500)));
        layout->addWidget(none);
    } else {
        auto *wrap = new QWidget(this);
        auto *flow = new FlowLayout(wrap, leadfilter::wrapSpacing, leadfilter::wrapSpacing);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &option : options) {
            // A missing label function or an empty label falls back to the raw option, so a chip
            // is not left blank.
            QString label = labelFor ? labelFor(option) : QString();
            if (label.isEmpty())
                label = option;
            auto *chip = new LeadChoiceChip(label, LeadChoiceChip::Style::Check, wrap);
            chip->setObjectName(QStringLiteral("quickPick_") + option);
            chip->setPicked(m_picks.contains(option));
            // The option is captured by value because the loop's reference is gone by the time of
            // a click.
            connect(chip, &LeadChoiceChip::clicked, this, [this, option] { toggle(option); });
            flow->addWidget(chip);
            // Kept so that changed() can repaint the chip from the picks.
            m_chips.append({option, chip});
        }
        layout->addWidget(wrap);
    }
    layout->addSpacing(leadfilter::sheetBottomGap);
}

// Removes the value if it is picked, else appends it, so the picks keep the order of clicking:
// from 5, 3 a click on 4 gives 5, 3, 4, and a click on 5 then gives 3, 4. Picks passed in that
// match no option stay in the list and are reported too, until "Clear".
void LeadQuickPickSheet::toggle(const QString &value)
{
    if (!m_picks.removeOne(value))
        m_picks.append(value);
    changed();
}

void LeadQuickPickSheet::clear()
{
    m_picks.clear();
    changed();
}

// The common end of each edit. The picks are the one source of truth: whichever body was built is
// repainted from them first, then the callback gets the full list, not the difference. "Clear" on
// an empty list reports as well.
void LeadQuickPickSheet::changed()
{
    if (m_products)
        m_products->setProducts(m_picks);
    for (const auto &[option, chip] : m_chips)
        chip->setPicked(m_picks.contains(option));
    if (m_onChanged)
        m_onChanged(m_picks);
}

// The rows carry their own choice numbers: with four presets they are 0 to 3, and the two fixed
// choices are negative, so they can't collide with an index however long the list grows.
LeadDateSheet::LeadDateSheet(const QList<LeadDatePreset> &presets, bool rangeSet, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dateFilterSheet"));
    auto *layout = new QVBoxLayout(this);
    // No side margins here, so the divider and the hover fill of the rows reach both edges; the
    // head and the row style bring their own side padding.
    layout->setContentsMargins(0, leadfilter::sheetPadding, 0, leadfilter::sheetBottomGap);
    layout->setSpacing(0);

    QPushButton *clear = nullptr;
    if (rangeSet) {
        clear = new QPushButton(this);
        clear->setObjectName(QStringLiteral("dateFilterClear"));
        connect(clear, &QPushButton::clicked, this, [this] { choose(Clear); });
    }
    auto *head = sheetHead(this, QStringLiteral("Date filter"), clear);
    head->setContentsMargins(leadfilter::sheetPadding, 0, leadfilter::sheetPadding, 8);
    layout->addLayout(head);
    auto *line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(theme::css(leadfilter::divider)));
    layout->addWidget(line);

    // Captures by reference, which holds because it runs only inside this constructor. The click
    // handler outlives it and so copies the choice.
    auto tile = [&](const QString &name, const QString &icon, const QString &label, bool bold,
                    int choice) {
        auto *button = new QPushButton(label, this);
        button->setObjectName(name);
        button->setIcon(
            icons::icon(icon, QColor::fromRgba(palette::slate600), leadfilter::presetIconSize));
        button->setIconSize(QSize(leadfilter::presetIconSize, leadfilter::presetIconSize));
        button->setFont(ledger::uiFont(leadfilter::presetTextSize,
                                       bold ? theme::weightBold : theme::weightMedium));
        button->setMinimumHeight(leadfilter::presetHeight);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(presetTileSheet(bold));
        connect(button, &QPushButton::clicked, this, [this, choice] { choose(choice); });
        layout->addWidget(button);
    };
    for (int i = 0; i < presets.size(); ++i)
        tile(QStringLiteral("datePreset_%1").arg(i), presets[i].icon, presets[i].label, false, i);
    tile(QStringLiteral("dateCustomRange"), QStringLiteral("date_range"),
         QStringLiteral("Custom range..."), true, Custom);
}

// Passes the choice to the sheet host found for this widget. Without a host the click has no
// effect.
void LeadDateSheet::choose(int choice)
{
    if (SheetHost *host = SheetHost::of(this))
        host->done(choice);
}
