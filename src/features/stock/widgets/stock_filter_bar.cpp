/*
 * Provides the dashboard's top controls: a header with totals and action buttons, a drop-down tile
 * for one filter, and a bar that joins search, tiles and buttons. Data flows down through the
 * setters and choices go up as signals or action handlers. A picked filter or toggle is not stored
 * where it was clicked; it shows once the owner passes the new state back in. The header and the
 * bar also watch their own width and rebuild or regroup their controls when the size class
 * changes.
 */
#include "features/stock/widgets/stock_filter_bar.h"

#include "core/widgets/route_gate.h"

#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/page_back.h"
#include "features/stock/models/stock_models.h"
#include "features/stock/stock_theme.h"

#include <QAction>
#include <QBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The reserved value of a tile's all entry: no option key equals it.
const QString kAllEntry = QStringLiteral("\u0000all");

// The tooltip carries the wording that an icon-only button cannot show, which is why compact
// header actions pass their label here.
QToolButton *iconButton(const QString &icon, const QString &tip, QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icons::icon(icon, StockTheme::blue(), 20));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// ---- Header

StockDashboardHeader::StockDashboardHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stockHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QToolButton *back =
        iconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), this, "stockBack");
    page_back::attach(back);
    back->setFixedSize(36, 36);
    connect(back, &QToolButton::clicked, this, &StockDashboardHeader::backRequested);
    row->addWidget(back);
    row->addSpacing(10);
    m_iconBox = new QLabel(icons::glyph(QStringLiteral("inventory_2")), this);
    m_iconBox->setObjectName(QStringLiteral("stockHeaderIcon"));
    // The member's static type does not offer the label functions used here; the cast is valid
    // because the object was created as a QLabel just above.
    static_cast<QLabel *>(m_iconBox)->setFont(icons::font(22));
    static_cast<QLabel *>(m_iconBox)->setAlignment(Qt::AlignCenter);
    m_iconBox->setFixedSize(38, 38);
    m_iconBox->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px;")
                                 .arg(StockTheme::blue().name(), QColor(palette::blueTint).name()));
    row->addWidget(m_iconBox);
    row->addSpacing(12);
    auto *column = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Stock Dashboard"), this);
    QFont f = title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::ExtraBold);
    title->setFont(f);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("stockHeaderTotals"));
    // showValues() writes bold tags, so the format is set to rich text rather than left to
    // detection.
    m_totals->setTextFormat(Qt::RichText);
    column->addWidget(title);
    column->addWidget(m_totals);
    row->addLayout(column, 1);
    m_actionsLayout = new QHBoxLayout;
    m_actionsLayout->setSpacing(8);
    row->addLayout(m_actionsLayout);
    // Runs last because it writes into the totals label, which must exist by then. The header thus
    // starts with dashes until real numbers arrive. No action buttons exist yet; setActions()
    // brings them in.
    setNoValues();
}

// Zero is a real value here and is shown as a number; only setNoValues() produces the dashes.
void StockDashboardHeader::setValues(qint64 batchCount, qint64 availableQty, qint64 allocatedQty)
{
    m_batches = batchCount;
    m_available = availableQty;
    m_allocated = allocatedQty;
    showValues();
}

// Empties all three counts together, so old numbers cannot stand beside unknown ones, for instance
// while no data is loaded.
void StockDashboardHeader::setNoValues()
{
    m_batches.reset();
    m_available.reset();
    m_allocated.reset();
    showValues();
}

void StockDashboardHeader::showValues()
{
    // Each count is formatted on its own: an unset one gives a bold dash followed by its word,
    // while 0 goes through the quantity formatter like any other number.
    const auto part = [](const std::optional<qint64> &n, const char *word) {
        return QStringLiteral("<b>%1</b> %2")
            .arg(n ? StockTheme::qty(*n) : QStringLiteral("—"), QLatin1String(word));
    };
    m_totals->setText(part(m_batches, "batches") + QStringLiteral("  ·  ") +
                      part(m_available, "available") + QStringLiteral("  ·  ") +
                      part(m_allocated, "allocated"));
}

// Gives the header line without markup, built from the same counts. The wording and separators
// repeat those in showValues(), so a change to one belongs in the other as well.
QString StockDashboardHeader::totalsText() const
{
    const auto qty = [](const std::optional<qint64> &n) {
        return n ? StockTheme::qty(*n) : QStringLiteral("—");
    };
    return qty(m_batches) + QStringLiteral(" batches  ·  ") + qty(m_available) +
           QStringLiteral(" available  ·  ") + qty(m_allocated) + QStringLiteral(" allocated");
}

// The stored actions are replaced on each call, but the buttons are rebuilt only when the labels,
// their order or the number of buttons differ. Repeated calls with fresh handlers therefore do not
// recreate buttons, and the existing ones reach the new handlers through their index.
void StockDashboardHeader::setActions(const QList<StockHeaderAction> &actions)
{
    QStringList before, after;
    for (const auto &a : m_actions)
        before << a.label;
    for (const auto &a : actions)
        after << a.label;
    m_actions = actions;
    if (before != after || m_actionsLayout->count() != actions.size())
        rebuildActions();
}

void StockDashboardHeader::rebuildActions()
{
    // The old buttons must go first, since the loop appends to the same layout. The size class is
    // recorded next, so that resizeEvent() compares against what was really built.
    clearLayout(m_actionsLayout, LayoutClear::Delete);
    m_builtCompact = isCompact();
    m_iconBox->setVisible(!m_builtCompact);
    for (int i = 0; i < m_actions.size(); ++i) {
        const StockHeaderAction &action = m_actions.at(i);
        QAbstractButton *button = nullptr;
        if (m_builtCompact) {
            auto *b = iconButton(action.icon, action.label, this, "stockHeaderAction");
            b->setFixedSize(36, 36);
            button = b;
        } else {
            auto *b = new QPushButton(icons::icon(action.icon, StockTheme::blue(), 17),
                                      action.label, this);
            b->setObjectName(QStringLiteral("stockHeaderAction"));
            b->setFixedHeight(34);
            b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; "
                                            "border-radius: 8px; padding: 0 12px; "
                                            "font-weight: 600; background: white; }")
                                 .arg(StockTheme::blue().name(), QColor(palette::slate200).name()));
            button = b;
        }
        // Captures the index and not the action, so a click runs the handler stored at that
        // position now. The bounds test covers a button that outlives a shortened list, and an
        // action without a handler does nothing.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            if (i < m_actions.size() && m_actions.at(i).onTap)
                m_actions.at(i).onTap();
        });
        m_actionsLayout->addWidget(button);
        // An action without a route is left unbound, as there is nothing to gate it on.
        if (!action.route.isEmpty())
            route_gate::bind(button, action.route);
    }
}

void StockDashboardHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilds only when the width crosses into the other size class; an ordinary resize keeps the
    // buttons.
    if (isCompact() != m_builtCompact)
        rebuildActions();
}

// ---- Filter tile

StockFilterTile::StockFilterTile(const QString &label, const QString &allLabel, QWidget *parent)
    : QToolButton(parent), m_label(label), m_allLabel(allLabel)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFixedHeight(40);
    // A child of the tile that lies on top of it without a layout, so refresh() has to position
    // it. It takes its own clicks, so clearing does not open the menu as well.
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("tileClear"));
    m_clear->setIcon(icons::icon(QStringLiteral("close"), StockTheme::blue(), 14));
    m_clear->setToolTip(QStringLiteral("Clear ") + label);
    m_clear->setAutoRaise(true);
    connect(m_clear, &QToolButton::clicked, this, [this] { choose(std::nullopt); });
    connect(this, &QToolButton::clicked, this, &StockFilterTile::openMenu);
    refresh();
}

// The text is refreshed because a selected key may gain, lose or change its label with the new
// options.
void StockFilterTile::setOptions(const QList<QPair<QString, QString>> &options)
{
    m_options = options;
    refresh();
}

// The way a selection becomes visible. It emits nothing, so the owner can call it in answer to
// chosen() without starting a loop.
void StockFilterTile::setValue(const std::optional<QString> &value)
{
    m_value = value;
    refresh();
}

QString StockFilterTile::shownText() const
{
    // Three cases: no value gives the all label; a key found in the options gives its label, so
    // "a" with the pair ("a", "Alpha") reads "Alpha"; a key that is absent, such as a user no
    // longer listed, is shown as it is so the active filter stays visible.
    if (!m_value)
        return m_allLabel;
    for (const auto &o : m_options)
        if (o.first == *m_value)
            return o.second;
    return *m_value;
}

// Turns the menu's reserved entry into an empty choice, the same result as the clear button gives,
// so receivers handle one form of "no filter". The tile's own value is left alone here.
void StockFilterTile::choose(const std::optional<QString> &key)
{
    emit chosen(key && *key == kAllEntry ? std::nullopt : key);
}

void StockFilterTile::refresh()
{
    setText(m_label.toUpper() + QStringLiteral("\n") + shownText());
    const bool active = isActive();
    // A disabled tile is drawn faded (no opacity effect: it would nest).
    const QColor ink = active ? StockTheme::blue() : StockTheme::slate();
    setStyleSheet(QStringLiteral("QToolButton { %1 padding: 2px 28px 2px 10px; text-align: left; "
                                 "color: %2; } QToolButton:disabled { color: %3; }")
                      .arg(StockTheme::controlDecoration(active), ink.name(),
                           StockTheme::colorAt(ink, 0.55).name(QColor::HexArgb)));
    // A disabled tile keeps its active colours in faded form but offers no way to clear the
    // filter.
    m_clear->setVisible(active && isEnabled());
    // The style's right padding of 28 reserves room for this button. At a width of 190 and a
    // height of 40 it lands at x 164 and y 9, centred for a height of 22.
    m_clear->move(width() - 26, (height() - 22) / 2);
}

void StockFilterTile::openMenu()
{
    // A pop-up that does not block: the choice arrives through triggered().
    auto *menu = new QMenu(this);
    // A new menu is made for every opening, so it reflects the current options and value, and it
    // frees itself on closing instead of piling up under the tile.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("stockTileMenu"));
    menu->setMinimumWidth(std::max(width(), 240));
    QAction *all = menu->addAction(m_allLabel);
    all->setData(kAllEntry);
    all->setCheckable(true);
    // Exactly the unset state ticks this entry; with a value set, the loop ticks the option whose
    // key equals it, and an unknown key leaves everything unticked.
    all->setChecked(!m_value);
    for (const auto &o : m_options) {
        QAction *a = menu->addAction(o.second);
        a->setData(o.first);
        a->setCheckable(true);
        a->setChecked(m_value == o.first);
    }
    connect(menu, &QMenu::triggered, this,
            [this](QAction *picked) { choose(picked->data().toString()); });
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

// ---- Filter bar

StockFilterBar::StockFilterBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stockFilterBar"));
    m_searchBox = new QWidget(this);
    m_searchBox->setFixedHeight(40);
    m_searchBox->setStyleSheet(
        QStringLiteral("QWidget#stockSearchBox { %1 }").arg(StockTheme::controlDecoration(false)));
    m_searchBox->setObjectName(QStringLiteral("stockSearchBox"));
    auto *searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(10, 0, 4, 0);
    auto *searchIcon = new QLabel(icons::glyph(QStringLiteral("search")), m_searchBox);
    searchIcon->setFont(icons::font(18));
    m_search = new QLineEdit(m_searchBox);
    m_search->setObjectName(QStringLiteral("stockSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search product, ISIN, batch, buy code, user..."));
    m_search->setFrame(false);
    // The box draws the field; the theme's own border and padding would clip the text.
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0; }"));
    m_clearSearch = iconButton(QStringLiteral("close"), QStringLiteral("Clear search"), m_searchBox,
                               "stockClearSearch");
    m_clearSearch->hide();
    searchRow->addWidget(searchIcon);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_clearSearch);
    // Typing and clearing take the same path: the clear button empties the field, which hides the
    // button and reports an empty search text.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clearSearch->setVisible(!text.isEmpty());
        emit searchChanged(text);
    });
    connect(m_clearSearch, &QToolButton::clicked, m_search, &QLineEdit::clear);

    m_stockTile = new StockFilterTile(QStringLiteral("Stock"), QStringLiteral("All stock"), this);
    m_stockTile->setObjectName(QStringLiteral("stockFilterTile"));
    m_stockTile->setOptions(stock_models::filterOptions());
    // An empty choice is translated to the filter key that stands for everything, so filterChanged
    // carries a key in every case. setState() does the reverse.
    connect(m_stockTile, &StockFilterTile::chosen, this, [this](const std::optional<QString> &k) {
        emit filterChanged(k.value_or(QString::fromLatin1(stock_models::kFilterAll)));
    });
    m_userTile = new StockFilterTile(QStringLiteral("User"), QStringLiteral("All users"), this);
    m_userTile->setObjectName(QStringLiteral("stockUserTile"));
    connect(m_userTile, &StockFilterTile::chosen, this, &StockFilterBar::userChanged);

    m_soldOut = new QPushButton(QStringLiteral("Show sold-out"), this);
    m_soldOut->setObjectName(QStringLiteral("stockSoldOutToggle"));
    m_soldOut->setFixedHeight(40);
    // Asks for the opposite of the last state received. The flag itself changes in setState(), so
    // a request the owner declines leaves the button as it was.
    connect(m_soldOut, &QPushButton::clicked, this,
            [this] { emit showSoldOutChanged(!m_showSoldOut); });
    m_refresh =
        iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), this, "stockRefresh");
    m_refresh->setFixedSize(40, 40);
    connect(m_refresh, &QToolButton::clicked, this, &StockFilterBar::refreshRequested);
    m_export = new QPushButton(icons::icon(QStringLiteral("download"), Qt::white, 18),
                               QStringLiteral("Export"), this);
    m_export->setObjectName(QStringLiteral("stockExport"));
    m_export->setFixedHeight(40);
    m_export->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; "
                       "border-radius: 10px; padding: 0 14px; font-weight: "
                       "600; } QPushButton:disabled { background: %2; }")
            .arg(QColor(palette::green600).name(), QColor(palette::slate300).name()));
    connect(m_export, &QPushButton::clicked, this, &StockFilterBar::exportRequested);

    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    // Only the search box enters the layout directly. The other controls are grouped by
    // relayout(), which therefore has to run after all five of them have been created.
    m_layout->addWidget(m_searchBox);
    relayout();
}

// Applies the owner's whole state in one go and emits none of the bar's signals. The search text
// is not part of it, so what the user has typed remains.
void StockFilterBar::setState(bool canManageAll, const QString &filter,
                              const std::optional<QString> &userFilter,
                              const QList<QJsonObject> &users, bool showSoldOut)
{
    m_search->setEnabled(canManageAll);
    // Enabling comes before setValue() on purpose: the refresh that setValue() triggers reads the
    // enabled state to decide whether the clear button shows.
    m_stockTile->setEnabled(canManageAll);
    // The key for everything becomes an empty value, so the tile looks inactive and has no clear
    // button. Any other key marks it active.
    m_stockTile->setValue(filter == QLatin1String(stock_models::kFilterAll)
                              ? std::nullopt
                              : std::optional<QString>(filter));
    m_userTile->setVisible(canManageAll);
    QList<QPair<QString, QString>> options;
    // A user is identified by name, so the name serves as both key and label.
    for (const QString &name : stock_models::userOptions(users))
        options.append({name, name});
    m_userTile->setOptions(options);
    m_userTile->setValue(userFilter);
    m_showSoldOut = showSoldOut;
    // The toggle is for users limited to their own view, while the user tile and the export button
    // appear for managers; the flag swaps one set for the other.
    m_soldOut->setVisible(!canManageAll);
    m_soldOut->setIcon(
        icons::icon(showSoldOut ? QStringLiteral("check_circle") : QStringLiteral("history"),
                    showSoldOut ? StockTheme::blue() : StockTheme::slate(), 18));
    m_soldOut->setStyleSheet(
        QStringLiteral("QPushButton { %1 padding: 0 12px; color: %2; "
                       "font-weight: 600; }")
            .arg(StockTheme::controlDecoration(showSoldOut),
                 showSoldOut ? StockTheme::blue().name() : QColor(palette::slate800).name()));
    m_soldOut->setProperty("on", showSoldOut);
    m_export->setVisible(canManageAll);
}

void StockFilterBar::setExportBusy(bool busy)
{
    // Affects only whether the button can be pressed. Its visibility belongs to setState(), so the
    // two calls can come in either order.
    m_export->setEnabled(!busy);
}

void StockFilterBar::relayout()
{
    // Mode 2 puts search and controls in one row, 1 stacks them, and 0 stacks them with narrower
    // tiles and the compact grouping. The early return matters because this runs on every resize
    // and a rebuild is costly.
    const int mode = isWide() ? 2 : (isCompact() ? 0 : 1);
    if (mode == m_builtMode)
        return;
    m_builtMode = mode;
    const int tileWidth = mode == 0 ? 150 : 190;
    m_stockTile->setFixedWidth(tileWidth);
    m_userTile->setFixedWidth(tileWidth);
    const QList<QWidget *> controls{m_stockTile, m_userTile, m_soldOut, m_refresh, m_export};
    QList<bool> shown;
    // isHidden() reports what was explicitly requested, whereas isVisible() would be false for
    // everything before the window is shown. The list is reapplied below because a Qt widget
    // becomes hidden when its parent changes.
    for (QWidget *c : controls)
        shown << !c->isHidden();
    CompactFilterBar *old = m_controls;
    m_controls = new CompactFilterBar(controls, 10, 10, mode == 0, this);
    m_controls->setObjectName(QStringLiteral("stockFilterControls"));
    for (int i = 0; i < controls.size(); ++i)
        controls.at(i)->setVisible(shown.at(i));
    // The old group is released only after the new one has been given the controls, as a deleted
    // parent takes its children with it. Deferred deletion keeps this usable from within an event
    // handler.
    if (old) {
        m_layout->removeWidget(old);
        old->deleteLater();
    }
    m_inRow = mode == 2;
    m_layout->setDirection(m_inRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In a single row the search box takes the spare width. When stacked the factor goes back to
    // 0, so it does not claim extra height.
    m_layout->setStretchFactor(m_searchBox, m_inRow ? 1 : 0);
    m_layout->addWidget(m_controls, 0);
}

void StockFilterBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
