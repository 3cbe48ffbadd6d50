/*
 * Shows a status filter as up to three panels next to each other: statuses, the sub-list of the
 * open status, and the items of the open product. Two kinds of state drive it: the picks in
 * m_statuses and m_subs, and the open branch in m_openStatus and m_openProduct. A change to either
 * ends in rebuild(), which retires the panels, builds new ones and places them. Clicks alter the
 * picks through the toggle methods and changed(), which also tells the caller; hovering alters
 * only the open branch, after a delay. An empty m_statuses stands for all statuses.
 */
#include "features/leads/widgets/status_filter_menu.h"

#include "core/theme/icons.h"
#include "features/leads/widgets/ledger_look.h"
#include "features/leads/widgets/ledger_type.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool statusHasSubs(const QString &status)
{
    return !StatusFilter::subGroupsOf(status).isEmpty();
}

// The sub-list panels scroll; the status list does not.
QVBoxLayout *statusMenuScrolling(FilterMenuPanel *panel, int width, int maxHeight)
{
    // Returns the column inside the scroll area, not the panel's own layout. Callers reach the
    // scrolled widget through column->parentWidget() and use it as the parent of their rows.
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("rowsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, ledger::menuListPadding, 0, ledger::menuListPadding);
    column->setSpacing(0);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    panel->setFixedWidth(width);
    panel->setMaximumHeight(maxHeight);
    return column;
}

FilterMenuRow::Look statusMenuLook(bool main, bool wrap = false)
{
    // Sub and item panels share one set of sizes; just the status list has the other. Wrapping is
    // asked for by the items panel alone, through addRow().
    FilterMenuRow::Look look;
    look.height = main ? ledger::statusRowHeight : ledger::subRowHeight;
    look.inset = main ? ledger::statusRowInset : ledger::subRowInset;
    look.checkSize = main ? ledger::statusCheckSize : ledger::subCheckSize;
    look.labelSize = main ? ledger::statusLabelSize : ledger::subLabelSize;
    look.countSize = main ? ledger::statusCountSize : ledger::subCountSize;
    look.wrap = wrap;
    return look;
}

// A back row: a left chevron and the label in capitals.
QWidget *statusMenuBackRow(const QString &label, QWidget *parent, std::function<void()> onTap)
{
    auto *row = new FilterMenuRow(label.toUpper(), statusMenuLook(false), parent);
    row->setObjectName(QStringLiteral("backRow"));
    row->setMinimumHeight(ledger::backRowHeight);
    row->setMaximumHeight(ledger::backRowHeight);
    // Restyles a normal row by looking up its inner labels by object name. The results are used
    // without a check, so FilterMenuRow must go on naming them "label" and "tick".
    auto *label_ = row->findChild<QLabel *>(QStringLiteral("label"));
    QFont f = ledger::uiFont(ledger::backLabelSize, theme::weightBold, ledger::backLetterSpacing);
    label_->setFont(f);
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, ledger::color(ledger::muted));
    label_->setPalette(pal);
    auto *tick = row->findChild<QLabel *>(QStringLiteral("tick"));
    tick->setFixedSize(ledger::chevronSize, ledger::chevronSize);
    tick->setPixmap(icons::icon(QStringLiteral("chevron_left"), ledger::color(ledger::muted),
                                ledger::chevronSize)
                        .pixmap(ledger::chevronSize, ledger::chevronSize));
    tick->show();
    QObject::connect(row, &FilterMenuRow::clicked, row, std::move(onTap));
    return row;
}

// Keeps an overlaid panel near its parent's left edge but inside the screen margins. With a margin
// of 8, a width of 200 and a screen of 320, a parent at 150 gives min(150, 112) = 112. If the
// panel is wider than the screen allows, the left margin wins.
int statusOverlayLeft(int parentLeft, int width, int screenWidth)
{
    const int m = ledger::menuScreenMargin;
    return std::max(m, std::min(parentLeft, screenWidth - m - width));
}

} // namespace

// Picks a side for each sub-panel: right if it fits, else left, else over its parent. Take a
// margin of 8, gaps of 4, panels of 200, 240 and 240, and W = 900. An anchor at 100 puts the
// sub-list at 304 and the items at 548, both to the right. An anchor at 600 would need 1052 on the
// right, so the sub-list goes left to 356 and the items to 112.
StatusMenuColumns statusMenuColumns(int anchorX, int W)
{
    using namespace ledger;
    const int m = menuScreenMargin;
    StatusMenuColumns c;
    // std::clamp needs its lower bound to be no greater than its upper one. The inner max keeps
    // that true on a screen narrower than the panel plus its margins.
    c.mainLeft = std::clamp(anchorX, m, std::max(m, W - m - statusPanelWidth));
    if (c.mainLeft + statusPanelWidth + panelGap + subPanelWidth + m <= W) {
        c.subSide = StatusMenuSide::Right;
        c.subLeft = c.mainLeft + statusPanelWidth + panelGap;
    } else if (c.mainLeft - panelGap - subPanelWidth >= m) {
        c.subSide = StatusMenuSide::Left;
        c.subLeft = c.mainLeft - panelGap - subPanelWidth;
    } else {
        c.subSide = StatusMenuSide::Over;
        c.subLeft = statusOverlayLeft(c.mainLeft, subPanelWidth, W);
    }
    // Once the sub-list has gone left, the items may only go further left or over it, because the
    // space to its right belongs to the status panel.
    if (c.subSide == StatusMenuSide::Left) {
        if (c.subLeft - panelGap - itemsPanelWidth >= m) {
            c.itemsSide = StatusMenuSide::Left;
            c.itemsLeft = c.subLeft - panelGap - itemsPanelWidth;
        } else {
            c.itemsSide = StatusMenuSide::Over;
        }
    } else if (c.subLeft + subPanelWidth + panelGap + itemsPanelWidth + m <= W) {
        c.itemsSide = StatusMenuSide::Right;
        c.itemsLeft = c.subLeft + subPanelWidth + panelGap;
    } else {
        c.itemsSide = StatusMenuSide::Over;
    }
    if (c.itemsSide == StatusMenuSide::Over)
        c.itemsLeft = statusOverlayLeft(c.subLeft, itemsPanelWidth, W);
    return c;
}

// Moves a panel up just far enough to end above the bottom margin. With a margin of 8, a height of
// 300 and a screen of 600, a top of 400 becomes 292. A panel too tall to fit starts at the top
// margin.
int statusMenuClampTop(int top, int height, int screenHeight)
{
    const int m = ledger::menuScreenMargin;
    return std::clamp(top, m, std::max(m, screenHeight - m - height));
}

StatusFilterMenu::StatusFilterMenu(QWidget *context, const QPoint &globalPos,
                                   const StatusFilter &filter, StatusFilterChanged onChanged,
                                   bool lostOffered)
    : FilterMenuOverlay(context, QStringLiteral("Close status filter")), m_global(globalPos),
      m_onChanged(std::move(onChanged)), m_statuses(filter.statuses), m_subs(filter.subs)
{
    setObjectName(QStringLiteral("statusFilterMenu"));
    for (const LeadFieldOption &row : statusFilterRows()) {
        if (row.code == QLatin1String("LOST") && !lostOffered)
            continue;
        m_rows.append(row);
    }
    // The single-shot timers delay opening on hover, so that a pointer passing over several rows
    // does not open each branch on its way. Each one opens whatever was last stored as pending.
    m_statusTimer = new QTimer(this);
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(ledger::menuHoverMs);
    connect(m_statusTimer, &QTimer::timeout, this, [this] { show(m_pendingStatus); });
    m_productTimer = new QTimer(this);
    m_productTimer->setSingleShot(true);
    m_productTimer->setInterval(ledger::menuHoverMs);
    connect(m_productTimer, &QTimer::timeout, this, [this] { showProduct(m_pendingProduct); });
    rebuild();
}

FilterMenuRow *StatusFilterMenu::addRow(QVBoxLayout *column, QWidget *parent, const QString &name,
                                        const QString &label, Panel panel)
{
    // The panel kind chooses the look: Main takes the status sizes, and Items lets long labels
    // wrap.
    auto *row = new FilterMenuRow(
        label, statusMenuLook(panel == Panel::Main, panel == Panel::Items), parent);
    row->setObjectName(name);
    column->addWidget(row);
    return row;
}

void StatusFilterMenu::rebuild()
{
    // Panels are rebuilt whole; the old ones may be sending the click that got
    // here.
    int subScroll = -1;
    // The keys name what a panel shows, for instance "A/P" for product P of status A. A scroll
    // position is carried over only when the key is unchanged, so ticking a row keeps the place
    // while opening another branch starts at the top.
    const QString subKey = m_openStatus.value_or(QString());
    const QString itemsKey = subKey + QLatin1Char('/') + m_openProduct.value_or(QString());
    int itemsScroll = -1;
    auto retire = [](FilterMenuPanel *&panel, const QString &key, int *scroll) {
        if (!panel)
            return;
        if (panel->property("key").toString() == key) {
            if (auto *area = panel->findChild<QScrollArea *>())
                *scroll = area->verticalScrollBar()->value();
        }
        panel->hide();
        // The retired panel lives on until the event loop deletes it. Without its name, a search
        // by object name finds the new panel and not this one.
        panel->setObjectName({});
        panel->deleteLater();
        // The panel is taken by reference, so this clears the member itself. placePanels() and the
        // restore loop below rely on null for a panel that was not built again.
        panel = nullptr;
    };
    // Set before building, because buildSub() and buildItems() add a back row depending on the
    // side. placePanels() later compares against the same value.
    m_columns = statusMenuColumns(mapFromGlobal(m_global).x(), screenSize().width());
    // The main panel has no "key" property, so the empty key matches. It contains no scroll area
    // either, so the null scroll pointer is not written through.
    retire(m_main, {}, nullptr);
    retire(m_sub, subKey, &subScroll);
    retire(m_items, itemsKey, &itemsScroll);

    buildMain();
    if (m_openStatus) {
        buildSub();
        m_sub->setProperty("key", subKey);
        // An open product without items, or one that the open status lacks, yields no group, and
        // buildItems() must not run then.
        if (openGroup()) {
            buildItems();
            m_items->setProperty("key", itemsKey);
        }
    }
    placePanels();
    // The positions come back last because a scroll bar limits setValue() to its range, and that
    // range depends on the geometry given by placePanels().
    for (auto [panel, value] : {std::pair{m_sub, subScroll}, std::pair{m_items, itemsScroll}}) {
        if (panel && value >= 0)
            panel->findChild<QScrollArea *>()->verticalScrollBar()->setValue(value);
    }
}

void StatusFilterMenu::buildMain()
{
    m_main = new FilterMenuPanel(layer());
    m_main->setObjectName(QStringLiteral("statusMainPanel"));
    m_main->setFixedWidth(ledger::statusPanelWidth);
    auto *column = new QVBoxLayout(m_main);
    column->setContentsMargins(0, ledger::menuListPadding, 0, ledger::menuListPadding);
    column->setSpacing(0);
    for (const LeadFieldOption &r : std::as_const(m_rows)) {
        const QString code = r.code;
        FilterMenuRow *row =
            addRow(column, m_main, QStringLiteral("status_") + code, r.label, Panel::Main);
        // A status is narrowed when m_subs has an entry for it. It then shows the partial tick and
        // the number of its picked keys, in which a whole product counts as one.
        const bool narrowed = m_subs.contains(code);
        if (code.isEmpty())
            row->setTick(m_statuses.isEmpty() ? FilterMenuRow::Tick::On : FilterMenuRow::Tick::Off);
        else
            row->setTick(narrowed                    ? FilterMenuRow::Tick::Some
                         : m_statuses.contains(code) ? FilterMenuRow::Tick::On
                                                     : FilterMenuRow::Tick::Off);
        const TextStyle style = LedgerType::ui(ledger::statusLabelSize);
        row->setLabelStyle(style.font.weight(), style.color.rgba());
        if (narrowed)
            row->setCount(QString::number(m_subs.value(code).size()), ledger::accent);
        const bool hasSubs = statusHasSubs(code);
        const bool open = m_openStatus == code;
        row->setChevron(hasSubs, open);
        row->setHighlighted(open);
        connect(row, &FilterMenuRow::chevronClicked, this, [this, code] { show(code); });
        // A click on a narrowed status leaves the picks alone and just opens its sub-list, so a
        // detailed choice is not lost by accident. Any other status is toggled and then opened
        // too. The row survives the rebuild inside the toggle because its deletion is deferred, so
        // the call to show() afterwards can still use the captured values.
        connect(row, &FilterMenuRow::clicked, this, [this, code, hasSubs] {
            if (code.isEmpty())
                toggleAll();
            else if (!m_subs.contains(code))
                toggleStatus(code);
            show(hasSubs ? std::optional<QString>(code) : std::nullopt);
        });
        connect(row, &FilterMenuRow::entered, this, [this, code, hasSubs] {
            hover(hasSubs ? std::optional<QString>(code) : std::nullopt);
        });
    }
    // A child added to a parent that is already visible stays hidden until it is shown explicitly,
    // which is the case on every rebuild of an open menu.
    m_main->show();
}

void StatusFilterMenu::buildSub()
{
    // Requires m_openStatus to be set; rebuild() checks this first.
    const QString status = *m_openStatus;
    const QString statusLabel = statusFilterLabel(status);
    m_sub = new FilterMenuPanel(layer());
    m_sub->setObjectName(QStringLiteral("statusSubPanel"));
    // On the way here the pointer may cross other status rows and start the timer. Stopping it on
    // arrival keeps the panel just reached from being replaced.
    connect(m_sub, &FilterMenuPanel::entered, this, [this] { m_statusTimer->stop(); });
    QVBoxLayout *column =
        statusMenuScrolling(m_sub, ledger::subPanelWidth, screenSize().height() - 16);
    QWidget *content = column->parentWidget();
    // An overlaid sub-list covers the statuses, so it needs a row that leads back to them.
    if (m_columns.subSide == StatusMenuSide::Over)
        column->addWidget(statusMenuBackRow(statusLabel, content, [this] { show(std::nullopt); }));

    FilterMenuRow *all = addRow(column, content, QStringLiteral("subAll"),
                                QStringLiteral("All ") + statusLabel, Panel::Sub);
    all->setLabelStyle(theme::weightBold, ledger::ink);
    // Ticked only when the status is picked without narrowing. While it is narrowed, a click here
    // goes through toggleStatus(), which drops the sub-picks and selects the whole status.
    all->setTick(m_statuses.contains(status) && !m_subs.contains(status)
                     ? FilterMenuRow::Tick::On
                     : FilterMenuRow::Tick::Off);
    connect(all, &FilterMenuRow::clicked, this, [this, status] { toggleStatus(status); });
    connect(all, &FilterMenuRow::entered, this, [this] { hoverProduct(std::nullopt); });

    const QStringList picked = m_subs.value(status);
    const QList<StatusSubGroup> &groups = StatusFilter::subGroupsOf(status);
    for (qsizetype gi = 0; gi < groups.size(); ++gi) {
        const StatusSubGroup &g = groups[gi];
        // Neighbouring product rows form one block without dividers between them. For the groups
        // plain, product, product, plain, the dividers stand before the first, second and fourth.
        // productRowTop() repeats this condition and has to change together with it.
        if (gi == 0 || !g.product || !groups[gi - 1].product)
            column->addWidget(filterMenuDivider(content));
        if (!g.product) {
            for (const LeadFieldOption &item : g.items) {
                FilterMenuRow *row = addRow(column, content, QStringLiteral("sub_") + item.code,
                                            item.label, Panel::Sub);
                row->setLabelStyle(theme::weightMedium,
                                   item.code == StatusFilter::kNone ? ledger::muted : ledger::ink);
                row->setTick(picked.contains(item.code) ? FilterMenuRow::Tick::On
                                                        : FilterMenuRow::Tick::Off);
                const QString key = item.code;
                // Captures the group's index and fetches the group at click time, so the handler
                // holds no reference into the list.
                connect(row, &FilterMenuRow::clicked, this, [this, status, gi, key] {
                    toggleItem(status, StatusFilter::subGroupsOf(status)[gi], key);
                });
                connect(row, &FilterMenuRow::entered, this, [this] { hoverProduct(std::nullopt); });
            }
            continue;
        }
        const QString product = g.product->code;
        FilterMenuRow *row =
            addRow(column, content, QStringLiteral("sub_") + product, g.product->label, Panel::Sub);
        row->setLabelStyle(theme::weightMedium, ledger::ink);
        int pickedItems = 0;
        for (const LeadFieldOption &item : g.items)
            pickedItems += picked.contains(item.code) ? 1 : 0;
        // A product picked whole is stored under its own code and is fully ticked. Otherwise the
        // items picked one by one are counted, and any count above zero gives the partial tick
        // with that number.
        const FilterMenuRow::Tick tick = picked.contains(product) ? FilterMenuRow::Tick::On
                                         : pickedItems > 0        ? FilterMenuRow::Tick::Some
                                                                  : FilterMenuRow::Tick::Off;
        row->setTick(tick);
        if (tick == FilterMenuRow::Tick::Some)
            row->setCount(QString::number(pickedItems), ledger::accent);
        const bool hasItems = !g.items.isEmpty();
        const bool open = m_openProduct == product;
        row->setChevron(hasItems, open);
        row->setHighlighted(open);
        connect(row, &FilterMenuRow::chevronClicked, this,
                [this, product] { showProduct(product); });
        // As in the status list, a partly picked product is opened and not toggled. The tick
        // captured here stays right because every change of the picks builds new rows.
        connect(row, &FilterMenuRow::clicked, this, [this, status, gi, tick, hasItems, product] {
            if (tick != FilterMenuRow::Tick::Some)
                toggleProduct(status, StatusFilter::subGroupsOf(status)[gi]);
            showProduct(hasItems ? std::optional<QString>(product) : std::nullopt);
        });
        connect(row, &FilterMenuRow::entered, this, [this, hasItems, product] {
            hoverProduct(hasItems ? std::optional<QString>(product) : std::nullopt);
        });
    }
    m_sub->show();
}

// Gives null if nothing is open, if the open status has no such product, or if the product has no
// items. A null result is what keeps the items panel from being built.
const StatusSubGroup *StatusFilterMenu::openGroup() const
{
    if (!m_openStatus || !m_openProduct)
        return nullptr;
    for (const StatusSubGroup &g : StatusFilter::subGroupsOf(*m_openStatus)) {
        if (g.product && g.product->code == *m_openProduct)
            return g.items.isEmpty() ? nullptr : &g;
    }
    return nullptr;
}

void StatusFilterMenu::buildItems()
{
    const QString status = *m_openStatus;
    // Dereferenced without a check: rebuild() calls this method only after openGroup() has
    // returned a group.
    const StatusSubGroup &g = *openGroup();
    const QString product = g.product->code;
    m_items = new FilterMenuPanel(layer());
    m_items->setObjectName(QStringLiteral("statusItemsPanel"));
    // Both timers stop, since the pointer may have crossed status rows as well as product rows to
    // get here.
    connect(m_items, &FilterMenuPanel::entered, this, [this] {
        m_statusTimer->stop();
        m_productTimer->stop();
    });
    QVBoxLayout *column =
        statusMenuScrolling(m_items, ledger::itemsPanelWidth, screenSize().height() - 16);
    QWidget *content = column->parentWidget();
    if (m_columns.itemsSide == StatusMenuSide::Over)
        column->addWidget(
            statusMenuBackRow(g.product->label, content, [this] { showProduct(std::nullopt); }));
    const QStringList picked = m_subs.value(status);
    const bool whole = picked.contains(product);
    FilterMenuRow *all = addRow(column, content, QStringLiteral("itemsAll"),
                                QStringLiteral("All ") + g.product->label, Panel::Items);
    all->setLabelStyle(theme::weightBold, ledger::ink);
    all->setTick(whole ? FilterMenuRow::Tick::On : FilterMenuRow::Tick::Off);
    // Finds the group again by its product code. Returning straight after the toggle ends the loop
    // as soon as the rebuild and the callback are done.
    connect(all, &FilterMenuRow::clicked, this, [this, status, product] {
        for (const StatusSubGroup &group : StatusFilter::subGroupsOf(status)) {
            if (group.product && group.product->code == product)
                return toggleProduct(status, group);
        }
    });
    column->addWidget(filterMenuDivider(content));
    for (const LeadFieldOption &item : g.items) {
        FilterMenuRow *row =
            addRow(column, content, QStringLiteral("item_") + item.code, item.label, Panel::Items);
        row->setLabelStyle(theme::weightMedium, ledger::ink);
        // For a whole product only its own code is stored, so its items are ticked through that
        // flag and not by their own codes.
        row->setTick(whole || picked.contains(item.code) ? FilterMenuRow::Tick::On
                                                         : FilterMenuRow::Tick::Off);
        const QString key = item.code;
        connect(row, &FilterMenuRow::clicked, this, [this, status, product, key] {
            for (const StatusSubGroup &group : StatusFilter::subGroupsOf(status)) {
                if (group.product && group.product->code == product)
                    return toggleItem(status, group, key);
            }
        });
    }
    m_items->show();
}

// Adds up the heights that buildSub() lays out above the open product's row. With rows of 30 and
// divider bands of 9, a plain group of three items and then products P and Q, Q lies at 30 + 9 +
// 90 + 9 + 30 = 168. The list padding is left out because the items panel has the same padding,
// which lines up its first row with the product.
int StatusFilterMenu::productRowTop() const
{
    int top = ledger::subRowHeight;
    if (m_columns.subSide == StatusMenuSide::Over)
        top += ledger::backRowHeight;
    const QList<StatusSubGroup> &groups =
        StatusFilter::subGroupsOf(m_openStatus.value_or(QString()));
    for (qsizetype gi = 0; gi < groups.size(); ++gi) {
        const StatusSubGroup &g = groups[gi];
        if (gi == 0 || !g.product || !groups[gi - 1].product)
            top += ledger::menuDividerBand;
        if (g.product && g.product->code == m_openProduct)
            break;
        top += g.product ? ledger::subRowHeight : ledger::subRowHeight * int(g.items.size());
    }
    return top;
}

void StatusFilterMenu::placePanels()
{
    if (!m_main)
        return;
    const QSize screen = screenSize();
    const QPoint anchor = mapFromGlobal(m_global);
    const StatusMenuColumns columns = statusMenuColumns(anchor.x(), screen.width());
    // The side decides whether a panel has a back row, so moving the panel is not enough.
    // rebuild() stores the new sides before it calls this method again, so the second pass finds
    // no difference and goes on to place the panels.
    if ((m_sub && columns.subSide != m_columns.subSide) ||
        (m_items && columns.itemsSide != m_columns.itemsSide)) {
        // A back row comes or goes with the side.
        rebuild();
        return;
    }
    m_columns = columns;
    auto height = [&](QWidget *panel) {
        // The inner max keeps the limit from going negative on a very low screen. The same 16 px
        // are taken off the maximum height of the scrolling panels.
        return std::min(panel->sizeHint().height(), std::max(0, screen.height() - 16));
    };
    const int mainH = height(m_main);
    const int mainTop = statusMenuClampTop(anchor.y(), mainH, screen.height());
    m_main->setGeometry(m_columns.mainLeft, mainTop, ledger::statusPanelWidth, mainH);
    if (!m_sub)
        return;
    // The open status is found by its position among the rows on offer, so a left-out LOST row
    // does not shift the sub-list. An overlaid sub-list starts level with the main panel instead.
    int index = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].code == m_openStatus)
            index = int(i);
    }
    const int subH = height(m_sub);
    const int subTop = statusMenuClampTop(
        mainTop + (m_columns.subSide == StatusMenuSide::Over ? 0 : ledger::statusRowHeight * index),
        subH, screen.height());
    m_sub->setGeometry(m_columns.subLeft, subTop, ledger::subPanelWidth, subH);
    // Panels may overlap, so each deeper one is raised above its parent.
    m_sub->raise();
    if (!m_items)
        return;
    const int itemsH = height(m_items);
    const int itemsTop = statusMenuClampTop(
        subTop + (m_columns.itemsSide == StatusMenuSide::Over ? 0 : productRowTop()), itemsH,
        screen.height());
    m_items->setGeometry(m_columns.itemsLeft, itemsTop, ledger::itemsPanelWidth, itemsH);
    m_items->raise();
}

void StatusFilterMenu::toggleAll()
{
    m_statuses.clear();
    m_subs.clear();
    changed();
}

void StatusFilterMenu::toggleStatus(const QString &status)
{
    // Three cases: a whole status is removed, a narrowed one is widened to the whole status by
    // dropping its sub-picks, and an unpicked one is added.
    if (m_statuses.contains(status) && !m_subs.contains(status)) {
        m_statuses.removeAll(status);
    } else {
        if (!m_statuses.contains(status))
            m_statuses.append(status);
        m_subs.remove(status);
    }
    changed();
}

// Picks or drops a product as a whole. Its own code stands for all its items, so the item codes
// are removed either way and the two forms are not mixed. For a product P with items a and b, {a}
// becomes {P}, and {P} becomes empty.
void StatusFilterMenu::toggleProduct(const QString &status, const StatusSubGroup &group)
{
    QStringList set = m_subs.value(status);
    const QString product = group.product->code;
    const bool had = set.removeAll(product) > 0;
    for (const LeadFieldOption &item : group.items)
        set.removeAll(item.code);
    if (!had)
        set.append(product);
    narrow(status, set);
}

// Flips one key and keeps the shortest form of the set. For a product P with items a, b and c,
// unpicking b turns {P} into {a, c}; picking it again gives {a, c, b}, which is complete and folds
// back into {P}. A group without a product has no code for the whole, so its keys are just added
// and removed.
void StatusFilterMenu::toggleItem(const QString &status, const StatusSubGroup &group,
                                  const QString &key)
{
    QStringList set = m_subs.value(status);
    if (group.product && set.contains(group.product->code)) {
        // Unpicking one item of a whole product leaves its other items picked.
        set.removeAll(group.product->code);
        for (const LeadFieldOption &item : group.items) {
            if (item.code != key && !set.contains(item.code))
                set.append(item.code);
        }
    } else if (set.removeAll(key) == 0) {
        set.append(key);
        if (group.product) {
            const bool every =
                std::all_of(group.items.begin(), group.items.end(),
                            [&](const LeadFieldOption &i) { return set.contains(i.code); });
            if (every) {
                for (const LeadFieldOption &item : group.items)
                    set.removeAll(item.code);
                set.append(group.product->code);
            }
        }
    }
    narrow(status, set);
}

// Stores the sub-picks of a status. An empty list removes the status altogether, because a status
// without an entry in m_subs would mean all of it. Non-empty keys also put the status into
// m_statuses, so a narrowed status is listed there too.
void StatusFilterMenu::narrow(const QString &status, const QStringList &keys)
{
    if (keys.isEmpty()) {
        m_statuses.removeAll(status);
        m_subs.remove(status);
    } else {
        if (!m_statuses.contains(status))
            m_statuses.append(status);
        m_subs.insert(status, keys);
    }
    changed();
}

void StatusFilterMenu::changed()
{
    StatusFilter filter;
    filter.statuses = m_statuses;
    filter.subs = m_subs;
    // The panels are renewed before the caller hears of the change, so the menu already matches
    // the filter it reports. Row handlers may still use the menu after the callback, so the
    // callback must not delete it directly.
    rebuild();
    if (m_onChanged)
        m_onChanged(filter);
}

// Each new row restarts the delay. Returning to the row of the open status cancels a pending
// switch, because the timer stops before the comparison.
void StatusFilterMenu::hover(const std::optional<QString> &status)
{
    m_statusTimer->stop();
    if (status != m_openStatus) {
        m_pendingStatus = status;
        m_statusTimer->start();
    }
}

// Switches at once, with no value meaning that the sub-list closes. Both timers stop so that an
// earlier hover cannot undo the switch, and the open product is reset because it belonged to the
// previous status. Within this class the name hides QWidget::show().
void StatusFilterMenu::show(const std::optional<QString> &status)
{
    m_statusTimer->stop();
    m_productTimer->stop();
    if (status != m_openStatus) {
        m_openStatus = status;
        m_openProduct.reset();
        rebuild();
    }
}

// The same delay one level down. Plain rows pass no value, so resting on one closes the items
// panel.
void StatusFilterMenu::hoverProduct(const std::optional<QString> &product)
{
    m_productTimer->stop();
    if (product != m_openProduct) {
        m_pendingProduct = product;
        m_productTimer->start();
    }
}

void StatusFilterMenu::showProduct(const std::optional<QString> &product)
{
    // m_statusTimer is left running here, unlike in show(), as a change of product does not settle
    // which status should be open.
    m_productTimer->stop();
    if (product != m_openProduct) {
        m_openProduct = product;
        rebuild();
    }
}

QCoro::Task<> showStatusFilterMenu(QWidget *context, const QPoint &globalPos,
                                   const StatusFilter &filter, StatusFilterChanged onChanged,
                                   bool lostOffered)
{
    // The constructor copies the position and the picks before the first suspension, so the
    // referenced arguments need not outlive the call.
    auto *menu =
        new StatusFilterMenu(context, globalPos, filter, std::move(onChanged), lostOffered);
    co_await FilterMenuOverlay::run(menu, QStringLiteral("statusFilterMenu"));
}
