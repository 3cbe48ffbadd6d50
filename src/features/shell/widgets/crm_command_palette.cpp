/*
 * Shows a search palette over the window in which the user finds a menu entry and opens its route.
 * The menus are flattened into one entry model, a filter model narrows it as text is typed, and
 * two list views and a strip of pin chips show the results, recent links and pins. Each edit runs
 * through the filter and the row delegates and then refreshContent, which picks the page to show
 * and has the card placed anew for its height. A click on a row or chip, or Enter in the field,
 * ends in select, which closes the palette, reports the route and records it as recent. Pins and
 * recent links are loaded and saved per portal through NavPrefs.
 */
#include "features/shell/widgets/crm_command_palette.h"

#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/spinner.h"
#include "features/shell/models/nav_entry_model.h"
#include "features/shell/nav_look.h"
#include "features/shell/widgets/palette_list_view.h"
#include "features/shell/widgets/palette_pin_chip.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantAnimation>

using namespace nav_look;

const QString CrmCommandPalette::routeName = QStringLiteral("commandPalette");

namespace {

constexpr int kBarLeft = 18, kBarTop = 16, kBarRight = 14, kBarBottom = 16;
constexpr int kFooterH = 18, kFooterV = 10;
// Applied above and below the spinner, so it adds 120 to that page's height and, through
// naturalCardHeight, to the card. The gap of the empty page works the same way and adds 92.
constexpr int kSpinnerGap = 60;
constexpr int kEmptyGap = 46;
// How far below its final place the card starts. showEvent scales it by 1 - progress, so at a
// progress of 0.25 the card is still 12 too low.
constexpr int kEntranceShift = 16;

// A label that reports clicks (the "ESC" chip).
class ClickLabel : public QLabel
{
public:
    ClickLabel(const QString &text, std::function<void()> onClick, QWidget *parent)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and only inside the label, so a press can be called off by dragging away
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QLabel *iconLabel(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icons::icon(name, color, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

QLabel *textLabel(const QString &text, const QFont &font, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Menu and message texts are shown literally; with Qt's automatic detection, text that looks
    // like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // A dynamic property that style sheet rules can select on. It is set while the label is being
    // built, so no later repolish is needed for it.
    label->setProperty("navRole", QString::fromLatin1(role));
    return label;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    QLabel *label = textLabel(text, nav_look::font(10.5, 800, 0.9), "muted", parent);
    // The side inset of 6 equals the side margin of the pin strip, so the "QUICK ACCESS" text
    // starts level with the first chip.
    label->setContentsMargins(6, 0, 6, 0);
    return label;
}

QWidget *hintChip(const QString &icon, const QString &text, QWidget *parent)
{
    const DockTheme t = DockTheme::light();
    auto *chip = new QWidget(parent);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(iconLabel(icon, t.textMuted, 12, chip));
    row->addWidget(textLabel(text, nav_look::font(10.5, 600), "muted", chip));
    return chip;
}

} // namespace

// Builds everything in an order the parts depend on: the models first, because buildLists hands
// them to the views; then the card, because its bars are created as its children; then the pages;
// and last the preferences and the first refreshContent, which need all of these widgets.
CrmCommandPalette::CrmCommandPalette(QWidget *context, Setup setup)
    : NavOverlay(context,
                 Options{withAlpha(black, paletteBarrierOpacity), false, paletteBlurSigma}),
      m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("commandPalette"));
    setAccessibleName(QStringLiteral("Command palette"));
    setStyleSheet(nav_look::styleSheet());

    m_entryModel = new NavEntryModel(this);
    m_entryModel->setRouteAvailable(m_setup.routeAvailable);
    m_entryModel->setEntries(crm_nav::flattenMenus(m_setup.menus));
    m_filter = new NavEntryFilterModel(this);
    // The results view works on the filter, so its rows are filter rows. They must be mapped back
    // before they index m_entryModel, as filtered() does.
    m_filter->setSourceModel(m_entryModel);
    m_recentModel = new NavEntryModel(this);

    m_card = new NavCard(paletteRadius); // the shadows are the overlay's
    m_card->setObjectName(QStringLiteral("paletteCard"));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_searchBar = buildSearchBar();
    column->addWidget(m_searchBar);
    auto *divider = new QWidget(m_card);
    divider->setFixedHeight(1);
    divider->setProperty("navRole", QStringLiteral("divider"));
    // Has the style sheet's background painted on this bare widget, which has no content of its
    // own to make the line visible.
    divider->setAttribute(Qt::WA_StyledBackground);
    column->addWidget(divider);

    m_content = new QStackedWidget(m_card);
    m_spinnerPage = new QWidget(m_content);
    {
        auto *l = new QVBoxLayout(m_spinnerPage);
        l->setContentsMargins(0, kSpinnerGap, 0, kSpinnerGap);
        auto *spinner = new Spinner(22, 2.4, QColor::fromRgba(brandGreen), m_spinnerPage);
        spinner->setObjectName(QStringLiteral("paletteSpinner"));
        l->addWidget(spinner, 0, Qt::AlignCenter);
    }
    m_content->addWidget(m_spinnerPage);
    m_emptyPage = buildEmptyState();
    m_content->addWidget(m_emptyPage);
    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("paletteScroll"));
    // The lists take the width of the viewport, which fits with the horizontal scroll bar being
    // switched off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a click in the lists leaves the focus in the field
    m_lists = buildLists();
    m_scroll->setWidget(m_lists);
    makeTransparent(m_scroll);
    m_content->addWidget(m_scroll);
    column->addWidget(m_content, 1);
    m_footer = buildFooter();
    column->addWidget(m_footer);
    setCard(m_card);

    const QString initial = m_setup.initialQuery.value_or(QString());
    // Set before textChanged is connected, so the handler does not run for it. The lines below
    // therefore pass the initial query to the filter and both delegates by hand.
    m_field->setText(initial);
    // A query the palette opened with is chosen whole: the first key typed replaces it.
    m_field->selectAll();
    m_query = initial;
    m_filter->setQuery(m_query);
    m_resultsView->rowDelegate()->setQuery(m_query);
    m_recentView->rowDelegate()->setQuery(m_query);
    // The filter gets the new text before refreshContent runs, because refreshContent reads the
    // filter's row count to choose between the lists and "No matches".
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        m_filter->setQuery(text);
        m_resultsView->rowDelegate()->setQuery(text);
        m_recentView->rowDelegate()->setQuery(text);
        refreshContent();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &CrmCommandPalette::submit);

    // Reads the route and label through model roles, so the same handler serves the recent model
    // and the filtered one without knowing which index it was given.
    const auto choose = [this](const QModelIndex &index) {
        select(index.data(NavEntryModel::RouteRole).toString(),
               index.data(NavEntryModel::LabelRole).toString());
    };
    const auto pin = [this](const QModelIndex &index) {
        togglePin(index.data(NavEntryModel::RouteRole).toString(),
                  index.data(NavEntryModel::LabelRole).toString());
    };
    connect(m_resultsView, &PaletteListView::chosen, this, choose);
    connect(m_recentView, &PaletteListView::chosen, this, choose);
    connect(m_resultsView, &PaletteListView::pinToggled, this, pin);
    connect(m_recentView, &PaletteListView::pinToggled, this, pin);

    // Must come after buildLists, since it fills the pin strip, and before refreshContent, which
    // hides the pin and recent sections when their lists are empty.
    loadPrefs();
    refreshContent();

    // Fade in, slide up from 16 below its place.
    m_progress = 0;
    // Together with the zero progress this is the starting state of the entrance. showEvent starts
    // the animation only while the progress is below 1.
    m_shift = kEntranceShift;
    setBarrierOpacity(0);
}

QWidget *CrmCommandPalette::buildSearchBar()
{
    const DockTheme t = DockTheme::light();
    auto *bar = new QWidget(m_card);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(kBarLeft, kBarTop, kBarRight, kBarBottom);
    row->setSpacing(0);
    row->addWidget(
        iconLabel(QStringLiteral("search_rounded"), QColor::fromRgba(brandGreen), 20, bar));
    row->addSpacing(12);
    m_field = new QLineEdit(bar);
    m_field->setObjectName(QStringLiteral("paletteSearch"));
    m_field->setPlaceholderText(QStringLiteral("Where do you want to go?"));
    m_field->setFrame(false);
    m_field->setFont(nav_look::font(15.5, 600));
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::PlaceholderText, t.textMuted);
    pal.setColor(QPalette::Text, t.text);
    m_field->setPalette(pal);
    row->addWidget(m_field, 1);
    // Clicking the chip rejects the palette, so it closes without a route being selected.
    auto *esc = new ClickLabel(
        QStringLiteral("ESC"), [this] { reject(); }, bar);
    esc->setObjectName(QStringLiteral("paletteEsc"));
    esc->setFont(nav_look::font(10.5, 700));
    esc->setProperty("navRole", QStringLiteral("escChip"));
    row->addWidget(esc);
    return bar;
}

QWidget *CrmCommandPalette::buildLists()
{
    auto *lists = new QWidget;
    lists->setObjectName(QStringLiteral("paletteLists"));
    auto *column = new QVBoxLayout(lists);
    column->setContentsMargins(10, 10, 10, 6);
    column->setSpacing(0);

    // Caption, strip and the gap below share one widget, so hiding the section removes all three
    // and leaves no hole in the column. The recent section is built the same way.
    m_pinSection = new QWidget(lists);
    {
        auto *l = new QVBoxLayout(m_pinSection);
        l->setContentsMargins(0, 0, 0, 16);
        l->setSpacing(0);
        QLabel *c = caption(QStringLiteral("QUICK ACCESS"), m_pinSection);
        c->setObjectName(QStringLiteral("paletteCaptionPins"));
        l->addWidget(c);
        l->addSpacing(8);
        auto *pinScroll = new QScrollArea(m_pinSection);
        pinScroll->setObjectName(QStringLiteral("palettePins"));
        pinScroll->setFrameShape(QFrame::NoFrame);
        pinScroll->setWidgetResizable(true);
        pinScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pinScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        pinScroll->setFixedHeight(pinRowHeight);
        pinScroll->setFocusPolicy(Qt::NoFocus);
        auto *strip = new QWidget;
        m_pinLayout = new QHBoxLayout(strip);
        m_pinLayout->setContentsMargins(6, 0, 6, 0);
        m_pinLayout->setSpacing(8);
        // Keeps the chips packed to the left. rebuildPins relies on this stretch being the last
        // item: it clears all but that one and inserts the chips before it.
        m_pinLayout->addStretch();
        pinScroll->setWidget(strip);
        makeTransparent(pinScroll);
        l->addWidget(pinScroll);
    }
    column->addWidget(m_pinSection);

    m_recentSection = new QWidget(lists);
    {
        auto *l = new QVBoxLayout(m_recentSection);
        l->setContentsMargins(0, 0, 0, 16);
        l->setSpacing(0);
        QLabel *c = caption(QStringLiteral("RECENT"), m_recentSection);
        c->setObjectName(QStringLiteral("paletteCaptionRecent"));
        l->addWidget(c);
        l->addSpacing(4);
        m_recentView = new PaletteListView(m_recentSection);
        m_recentView->setObjectName(QStringLiteral("paletteRecent"));
        m_recentView->setModel(m_recentModel);
        l->addWidget(m_recentView);
    }
    column->addWidget(m_recentSection);

    m_resultsCaption = caption(QStringLiteral("EVERYTHING"), lists);
    m_resultsCaption->setObjectName(QStringLiteral("paletteCaptionResults"));
    column->addWidget(m_resultsCaption);
    column->addSpacing(4);
    m_resultsView = new PaletteListView(lists);
    m_resultsView->setObjectName(QStringLiteral("paletteResults"));
    m_resultsView->setModel(m_filter);
    column->addWidget(m_resultsView);
    // Takes up spare height, so the lists stay at the top when the viewport is taller than they
    // are.
    column->addStretch();
    return lists;
}

QWidget *CrmCommandPalette::buildEmptyState()
{
    const DockTheme t = DockTheme::light();
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, kEmptyGap, 0, kEmptyGap);
    l->setSpacing(0);
    l->addWidget(iconLabel(QStringLiteral("search_off_rounded"), t.textMuted, 30, page), 0,
                 Qt::AlignHCenter);
    l->addSpacing(12);
    // Title and hint start empty; refreshContent fills them in, because the page serves both "No
    // menu assigned" and "No matches".
    m_emptyTitle = textLabel(QString(), nav_look::font(13.5, 700), "title", page);
    m_emptyTitle->setObjectName(QStringLiteral("paletteEmptyTitle"));
    l->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    l->addSpacing(4);
    m_emptyHint = textLabel(QString(), nav_look::font(11.5, 400), "muted", page);
    m_emptyHint->setObjectName(QStringLiteral("paletteEmptyHint"));
    l->addWidget(m_emptyHint, 0, Qt::AlignHCenter);
    return page;
}

QWidget *CrmCommandPalette::buildFooter()
{
    auto *footer = new QWidget(m_card);
    footer->setObjectName(QStringLiteral("paletteFooter"));
    QVBoxLayout *column = nav_look::columnUnderHairline(footer);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(kFooterH, kFooterV, kFooterH, kFooterV);
    row->setSpacing(0);
    row->addWidget(
        hintChip(QStringLiteral("keyboard_return_rounded"), QStringLiteral("select"), footer));
    row->addSpacing(14);
    row->addWidget(hintChip(QStringLiteral("push_pin_outlined"), QStringLiteral("pin"), footer));
    row->addStretch();
    row->addWidget(
        textLabel(QStringLiteral("BREVANTA"), nav_look::font(10.5, 700, 1.2), "muted", footer));
    column->addLayout(row);
    return footer;
}

// Shows a palette and finishes when the overlay's own task does. A null context ends it at once
// without showing anything. The int result of the overlay is dropped: a chosen route reaches the
// caller through onSelect, not through this task.
QCoro::Task<> CrmCommandPalette::open(QWidget *context, std::optional<QString> initialQuery,
                                      QJsonArray menus, bool menuLoaded, SelectCallback onSelect,
                                      QString portal, RouteAvailable routeAvailable)
{
    if (!context)
        co_return;
    Setup setup;
    setup.initialQuery = std::move(initialQuery);
    setup.menus = std::move(menus);
    setup.menuLoaded = menuLoaded;
    setup.onSelect = std::move(onSelect);
    setup.portal = std::move(portal);
    setup.routeAvailable = std::move(routeAvailable);
    auto *palette = new CrmCommandPalette(context, std::move(setup));
    QCoro::Task<int> shown = NavOverlay::show(palette, routeName);
    co_await shown;
}

void CrmCommandPalette::showEvent(QShowEvent *event)
{
    // Fixes the top edge before the base class handles the event, so a placement made from there
    // already uses it. Later changes of content then move only the lower edge: in a window 800
    // high, a card of 500 gets its top at 150 and keeps it when a search shrinks the card to 300.
    m_cardTop = centredCardTop();
    NavOverlay::showEvent(event);
    placeCard();
    // Skipped while an entrance exists or once the progress has reached 1, so showing the palette
    // again does not replay it.
    if (!m_entrance && m_progress < 1) {
        QPointer<CrmCommandPalette> palette(this);
        m_entrance = effects::fade(
            m_card, 0, 1, paletteEntranceMs, QEasingCurve::OutCubic, [palette](qreal t) {
                // The callback holds a guarded pointer and not this, so a step that arrives after
                // the palette is destroyed does nothing.
                if (!palette)
                    return;
                palette->m_progress = std::clamp(t, 0.0, 1.0);
                palette->m_shift = kEntranceShift * (1 - palette->m_progress);
                // Barrier, card position and, through m_progress, the shadows in paintUnderCard
                // advance from the same value and so stay in step.
                palette->setBarrierOpacity(palette->m_progress);
                palette->placeCard();
            });
    }
    // Focused at once: letters typed straight after the click that opened it are its query.
    m_field->setFocus(Qt::OtherFocusReason);
    if (m_setup.initialQuery)
        m_field->selectAll();
    QPointer<CrmCommandPalette> self(this);
    // Runs once control is back in the event loop and takes the focus again if something else
    // received it after the show event. With this as the context object, the call is dropped if
    // the palette is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !self->m_field->hasFocus()) {
            self->m_field->setFocus(Qt::OtherFocusReason);
            // Select only text that is still the initial query. If the user has already typed,
            // selecting it would let the next key wipe those letters.
            if (self->m_field->text() == self->m_setup.initialQuery.value_or(QString()))
                self->m_field->selectAll();
        }
    });
}

void CrmCommandPalette::resizeEvent(QResizeEvent *event)
{
    // Centres the card anew for the new window height, but only once the palette has been shown;
    // before that cardGeometry works out a centred top itself. It precedes the base handler so
    // that a placement made there uses the new value.
    if (m_cardTop)
        m_cardTop = centredCardTop();
    NavOverlay::resizeEvent(event);
}

void CrmCommandPalette::loadPrefs()
{
    m_pinned = NavPrefs::loadPinned(m_setup.portal);
    m_recent = NavPrefs::loadRecent(m_setup.portal);
    QList<NavEntry> recentEntries;
    // The links carry a name and a route but no icon, so the icon is looked up from the name, as
    // it is for the pin chips.
    for (const NavLink &link : std::as_const(m_recent))
        recentEntries.append(
            NavEntry{link.name, link.route, std::nullopt, crm_nav::navIconForName(link.name)});
    m_recentModel->setEntries(recentEntries);
    rebuildPins();
}

// A pin is identified by its route alone; the same route under another name still counts as
// pinned.
bool CrmCommandPalette::isPinned(const QString &route) const
{
    return std::any_of(m_pinned.begin(), m_pinned.end(),
                       [&](const NavLink &l) { return l.route == route; });
}

// The entries now passing the filter, in the order shown. If only source rows 2 and 5 pass and
// keep their order, filter rows 0 and 1 map back to them.
QList<NavEntry> CrmCommandPalette::filtered() const
{
    QList<NavEntry> out;
    for (int r = 0; r < m_filter->rowCount(); ++r)
        out.append(m_entryModel->entry(m_filter->mapToSource(m_filter->index(r, 0)).row()));
    return out;
}

// Brings all views of the pins in line with m_pinned: the pinned marks in both models and the
// chips. Call it after each change to m_pinned; it does not decide whether the section is visible,
// which is left to refreshContent.
void CrmCommandPalette::rebuildPins()
{
    QSet<QString> routes;
    for (const NavLink &l : std::as_const(m_pinned))
        routes.insert(l.route);
    m_entryModel->setPinnedRoutes(routes);
    m_recentModel->setPinnedRoutes(routes);

    clearLayoutItems(m_pinLayout, LayoutClear::Retire, 0, 1); // the trailing stretch stays
    // Counts up so that the chips keep the order of m_pinned and land before the stretch: three
    // pins take positions 0 to 2 and the stretch ends up at 3.
    int at = 0;
    for (const NavLink &link : std::as_const(m_pinned)) {
        auto *chip = new PalettePinChip(crm_nav::navIconForName(link.name), link.name);
        chip->setObjectName(QStringLiteral("palettePin:") + link.name);
        // The handler keeps its own copy, because link refers to an element of m_pinned, and that
        // list changes when pins are toggled.
        const NavLink target = link;
        connect(chip, &PalettePinChip::clicked, this,
                [this, target] { select(target.route, target.name); });
        m_pinLayout->insertWidget(at++, chip);
    }
}

// Chooses one of the three pages from the menu state, the query and the filter's row count. It
// must run after any change to these or to the pins, with the filter already updated.
void CrmCommandPalette::refreshContent()
{
    const bool blank = NavEntryFilterModel::normalise(m_query).isEmpty();
    // The spinner needs both conditions: menus that are already there are shown even if menuLoaded
    // is false, and a finished load without menus leads to the message below.
    if (!m_setup.menuLoaded && m_setup.menus.isEmpty()) {
        m_content->setCurrentWidget(m_spinnerPage);
    } else if (m_setup.menus.isEmpty()) {
        m_emptyTitle->setText(QStringLiteral("No menu assigned"));
        m_emptyHint->setText(QStringLiteral("Ask an admin to assign a role."));
        // A blank query shows the lists even when the filter has no rows, so pins and recent links
        // stay reachable. With a query those two sections are hidden and only the results remain.
        m_content->setCurrentWidget(m_emptyPage);
    } else if (blank || m_filter->rowCount() > 0) {
        m_pinSection->setVisible(blank && !m_pinned.isEmpty());
        m_recentSection->setVisible(blank && !m_recent.isEmpty());
        m_resultsCaption->setText(blank ? QStringLiteral("EVERYTHING") : QStringLiteral("RESULTS"));
        m_content->setCurrentWidget(m_scroll);
    } else {
        m_emptyTitle->setText(QStringLiteral("No matches"));
        m_emptyHint->setText(QStringLiteral("Try a different search term."));
        m_content->setCurrentWidget(m_emptyPage);
    }
    // The delegates hold the query, which can change while the same rows stay listed; the repaint
    // draws those rows with the new one.
    m_recentView->viewport()->update();
    m_resultsView->viewport()->update();
    // The current page determines the natural height of the card, so the card has to be placed
    // again after a switch or a change in the lists.
    placeCard();
}

// The common end of every choice: row, chip or Enter. An entry without a route is ignored and the
// palette stays open.
void CrmCommandPalette::select(const QString &route, const QString &name)
{
    if (route.isEmpty())
        return;
    // The callback and the portal are copied before accept(), so nothing after the close reads a
    // member of the palette.
    const SelectCallback onSelect = m_setup.onSelect;
    const QString portal = m_setup.portal;
    accept();
    // Called after the palette has been accepted, so the receiver can navigate without the palette
    // still waiting for a choice.
    if (onSelect)
        onSelect(route);
    NavPrefs::pushRecent(portal, route, name);
}

// Removes every link with this route if there is one, otherwise appends a new link, which becomes
// the last chip. The chips, marks and sections are updated before the new list is saved for the
// portal.
void CrmCommandPalette::togglePin(const QString &route, const QString &name)
{
    if (isPinned(route))
        m_pinned.removeIf([&](const NavLink &l) { return l.route == route; });
    else
        m_pinned.append(NavLink{route, name});
    rebuildPins();
    refreshContent();
    m_field->setFocus(Qt::OtherFocusReason); // typing goes on in the field
    NavPrefs::savePinned(m_setup.portal, m_pinned);
}

void CrmCommandPalette::submit()
{
    // Enter does nothing while the spinner or a message is shown.
    if (m_content->currentWidget() != m_scroll)
        return;
    // The first entry of the result that can be opened.
    for (int r = 0; r < m_filter->rowCount(); ++r) {
        const QModelIndex index = m_filter->index(r, 0);
        // Entries that cannot be opened are passed over: if row 0 is unavailable and row 1 is
        // available, Enter opens row 1. If none is available, the palette stays open. Pins and
        // recent links are not considered, even when the query is blank.
        if (!index.data(NavEntryModel::AvailableRole).toBool())
            continue;
        select(index.data(NavEntryModel::RouteRole).toString(),
               index.data(NavEntryModel::LabelRole).toString());
        return;
    }
}

// The height the card would take with no limit from the window. cardGeometry and centredCardTop
// cap it.
int CrmCommandPalette::naturalCardHeight() const
{
    int content = 0;
    QWidget *page = m_content->currentWidget();
    // The lists are measured directly, because a scroll area limits its own size hint and would
    // report too little for a long menu.
    if (page == m_scroll)
        content = m_lists->sizeHint().height();
    else if (page)
        content = page->sizeHint().height();
    // The 1 is the divider under the search bar. With a search bar of 52, content of 200 and a
    // footer of 33, the card wants 286.
    return m_searchBar->sizeHint().height() + 1 + content + m_footer->sizeHint().height();
}

int CrmCommandPalette::maxCardHeight() const
{
    const int H = height();
    // The smaller of a share of the window height and the height left between both margins; 0 when
    // the window is too small for the margins.
    return std::max(0, std::min(int(paletteHeightFactor * H), H - 2 * paletteMarginV));
}

int CrmCommandPalette::centredCardTop() const
{
    // Uses the capped height, so a long menu is centred by the size it really gets and not pushed
    // above the window.
    return (height() - std::min(naturalCardHeight(), maxCardHeight())) / 2;
}

QRect CrmCommandPalette::cardGeometry() const
{
    if (!m_card)
        return {};
    const int W = width(), H = height();
    // The smallest of a share of the window, a fixed maximum and the width inside the margins, and
    // never negative in a very narrow window.
    const int w = std::max(
        0, std::min({int(paletteWidthFactor * W), paletteMaxWidth, W - 2 * paletteMarginH}));
    // Centred until the palette shows; from then on it grows and shrinks below a fixed top,
    // down to the bottom margin at most.
    const int top = m_cardTop.value_or(centredCardTop());
    // What is left below the top edge, short of the bottom margin. With a height of 800, a top of
    // 150 and a margin of 20 the card can grow to 630 at most; beyond that the lists scroll.
    const int room = std::max(0, H - paletteMarginV - top);
    const int h = std::min({naturalCardHeight(), maxCardHeight(), room});
    // The entrance shift is added only to the position, after the height is settled, so the card
    // slides without changing size.
    return QRect((W - w) / 2, top + int(std::lround(m_shift)), w, h);
}

void CrmCommandPalette::paintUnderCard(QPainter &p)
{
    if (!m_card)
        return;
    // Taken from the card's current geometry, so the shadows follow it during the slide. Their
    // strength grows with the progress: halfway through, the opacities are 0.25 and 0.1.
    const QRectF r(m_card->geometry());
    paintShadow(p, r, paletteRadius, withAlpha(black, 0.5 * m_progress), QPointF(0, 30), 60);
    paintShadow(p, r, paletteRadius, withAlpha(brandBlue, 0.2 * m_progress), QPointF(0, 0), 44);
}
