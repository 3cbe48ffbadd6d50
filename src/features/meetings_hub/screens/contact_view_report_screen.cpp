/*
 * Shows who viewed the mobile, email or address of clients and associates: totals in tiles, one
 * row per viewer and party, and a sheet with the single taps behind a row. Filter setters change a
 * member and call load, which fetches page 1 or, for Load more, the next page. Results land in
 * m_report, m_rows and m_rowCount, and rebuild copies that state into the widgets. layoutFilters
 * and buildKpis create widgets that rebuild writes to, so they have to run before it. Coroutines
 * hold a QPointer across each wait for data or a choice, because the page or sheet can be gone
 * when they resume.
 */
#include "features/meetings_hub/screens/contact_view_report_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/widgets/contact_view_rows.h"
#include "features/meetings_hub/widgets/hub_kit.h"
#include "features/meetings_hub/widgets/hub_sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using contact_views::Field;
using contact_views::countOf;
using contact_views::fields;

// One line of the log sheet: an icon tile, which detail was viewed, and the time of the tap in IST
// to the second, so that taps close together can be told apart.
class LogRow : public QWidget
{
public:
    LogRow(const CrmContactViewTap &tap, QWidget *parent) : QWidget(parent)
    {
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(12, 6, 12, 6);
        QString icon = QStringLiteral("visibility");
        QColor color(mtg::muted);
        QString label = tap.field.toLower();
        // The look comes from the shared field list by exact key. A key that is not in the list
        // keeps the defaults set above: the eye icon, the muted colour and the key itself in lower
        // case, so a tap stored as "FAX" would read "Viewed fax".
        for (const Field &f : fields()) {
            if (f.key == tap.field) {
                icon = f.icon;
                color = QColor::fromRgba(f.color);
                label = f.label.toLower();
            }
        }
        auto *tile = new QLabel(this);
        tile->setFixedSize(28, 28);
        tile->setAlignment(Qt::AlignCenter);
        tile->setPixmap(icons::icon(icon, color, 15).pixmap(15, 15));
        tile->setStyleSheet(QStringLiteral("background:%1;border-radius:7px;").arg(mtg::css(color, 0.1)));
        h->addWidget(tile);
        auto *c = new QVBoxLayout;
        c->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("Viewed ") + label,
                                                 QStringLiteral("font-size:12.5px;color:#1E293B;"), QStringLiteral("logText"), false));
        c->addWidget(crm_meetings_ui::plainLabel(date_utils::formatIst(tap.viewedAt, QStringLiteral("d MMM y, hh:mm:ss a")),
                                                 QStringLiteral("font-size:11px;color:#64748B;"), {}, false));
        h->addLayout(c, 1);
    }
};

// One viewer's taps of one party into body, shown through state.
QCoro::Task<> loadLog(QPointer<LoadedStateView> state, QVBoxLayout *body, CrmContactViewLogQuery q)
{
    // The guard is a QPointer to the sheet's state view. This also runs on Retry, so the view is
    // checked before begin hands out the token that ties the result to this load.
    if (!state)
        co_return;
    const int load = state->begin();
    const auto fetch = [q] { return CrmMeetingsService::fetchContactViewLog(q); };
    auto fetching = hub_kit::fetchForLoad(state, state, load, fetch);
    const auto taps = co_await std::move(fetching);
    // Without a result there is nothing to list. The state view is checked again because the sheet
    // may have been closed during the wait; body lives in the same sheet, so a null state means
    // body must not be touched either.
    if (!taps || !state)
        co_return;
    // The same layout is filled on each successful run, so whatever it holds, the closing stretch
    // included, goes first; otherwise taps would be listed twice.
    clearLayout(body, LayoutClear::HideAndDeleteLater);
    for (int i = 0; i < taps->size(); ++i) {
        // Dividers go between rows only: three taps give two lines, a single tap none.
        if (i > 0) {
            auto *line = new QWidget(body->parentWidget());
            line->setObjectName(QStringLiteral("logDivider"));
            line->setFixedHeight(1);
            line->setAttribute(Qt::WA_StyledBackground);
            line->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
            body->addWidget(line);
        }
        body->addWidget(new LogRow(taps->at(i), body->parentWidget()));
    }
    body->addStretch();
    state->succeed(load, taps->size());
}

} // namespace

// Builds the widgets once, with the report rows inside a LoadedStateView that switches between
// content, empty card and failure block. The width-dependent parts are added near the end,
// followed by the first load.
CrmContactViewReportScreen::CrmContactViewReportScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("crmContactViewReportScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#crmContactViewReportScreen{background:#F5F7FA;}"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("contactViewsRefresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIcon(icons::icon(QStringLiteral("refresh"), QColor(mtg::brandBlue), 20));
    connect(m_refresh, &QToolButton::clicked, this, [this] { detach(load()); });
    auto *back = hub_kit::backButton(this);
    outer->addWidget(crm_meetings_ui::mtgAppBar(QStringLiteral("Contact View Report"),
                                                QStringLiteral("Who viewed a client's or associate's mobile, email or address"),
                                                back, {m_refresh}));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 12, 20, 24);
    col->setSpacing(12);

    // Filters: built once, laid out for the width (layoutFilters).
    m_col = col;
    m_filtersHost = new QWidget(content);
    m_filtersHost->setObjectName(QStringLiteral("contactViewsFilters"));
    m_search = mtgSearchField(QStringLiteral("Search person, client or associate name / code"), m_filtersHost);
    m_search->setObjectName(QStringLiteral("contactViewsSearch"));
    m_debounce = new QTimer(this);
    m_debounce->setObjectName(QStringLiteral("contactViewsDebounce"));
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(350);
    // Each edit restarts the single-shot timer, so a search runs 350 ms after the last keystroke.
    // textEdited is emitted for typing only, not for setText, so filling the field from code
    // starts no search.
    connect(m_search, &QLineEdit::textEdited, m_debounce, qOverload<>(&QTimer::start));
    connect(m_debounce, &QTimer::timeout, this, [this] {
        const QString t = m_search->text().trimmed();
        // Compares trimmed text, so typing "ravi" and then a trailing space starts no second load.
        if (t == m_searchText)
            return;
        m_searchText = t;
        detach(load());
    });
    m_dateField = new MtgPickerField(QStringLiteral("date_range"), QStringLiteral("All dates"), true, m_filtersHost);
    m_dateField->setObjectName(QStringLiteral("contactViewsRange"));
    connect(m_dateField, &MtgPickerField::tapped, this, [this] { detach(pickRange()); });
    m_clearRange = new QToolButton(m_filtersHost);
    m_clearRange->setObjectName(QStringLiteral("contactViewsAllDates"));
    m_clearRange->setToolTip(QStringLiteral("All dates"));
    m_clearRange->setAutoRaise(true);
    m_clearRange->setIcon(icons::icon(QStringLiteral("close"), QColor(mtg::muted), 14));
    connect(m_clearRange, &QToolButton::clicked, this, [this] { setRange(std::nullopt, std::nullopt); });
    m_viewerField = new MtgPickerField(QStringLiteral("person_search"), QStringLiteral("Everyone"), true, m_filtersHost);
    m_viewerField->setObjectName(QStringLiteral("contactViewsViewer"));
    connect(m_viewerField, &MtgPickerField::tapped, this, [this] { detach(pickViewer()); });
    col->addWidget(m_filtersHost);

    // KPI tiles (compact below 600 px: built again when that changes).
    m_kpiHolder = new QVBoxLayout;
    m_kpiHolder->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_kpiHolder);

    // Body.
    auto *empty = new MtgCard(16);
    auto *emc = new QVBoxLayout(empty);
    emc->addWidget(new MtgEmpty(QStringLiteral("visibility_off"), QStringLiteral("No views yet"),
                                QStringLiteral("Views of mobile, email or address show up here as soon as someone taps View."), empty));
    auto *rowsPage = new QWidget;
    auto *rp = new QVBoxLayout(rowsPage);
    rp->setContentsMargins(0, 0, 0, 0);
    rp->setSpacing(8);
    m_sectionTitle = crm_meetings_ui::plainLabel({}, QStringLiteral("font-size:11px;font-weight:700;color:#64748B;"),
                                                 QStringLiteral("contactViewsSection"), false);
    rp->addWidget(m_sectionTitle);
    // Wide: the table in one clipped white card, the footer under a divider inside it.
    auto *card = new MtgCard(0, rowsPage);
    m_tableCard = card;
    m_cardLayout = new QVBoxLayout(card);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);
    m_table = new ContactViewTable(card);
    m_table->setObjectName(QStringLiteral("contactViewsTable"));
    // The clicked row number is used directly as an index into m_rows, so the table has to show
    // the rows in the order setRows gave them. The cards below rely on the same rule.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &i) { detach(openLog(i.row())); });
    m_cardLayout->addWidget(m_table);
    m_footerLine = new QWidget(card);
    m_footerLine->setFixedHeight(1);
    m_footerLine->setAttribute(Qt::WA_StyledBackground);
    m_footerLine->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
    m_cardLayout->addWidget(m_footerLine);
    rp->addWidget(card);
    // Narrow: one card a row, 8 px apart, on the page's grey; the footer centred under them.
    m_cards = new ContactViewCards(rowsPage);
    m_cards->setObjectName(QStringLiteral("contactViewsCards"));
    connect(m_cards, &ContactViewCards::rowTapped, this, [this](int row) { detach(openLog(row)); });
    rp->addWidget(m_cards);
    m_rowsLayout = rp;
    m_footer = new QWidget(rowsPage);
    m_footer->setObjectName(QStringLiteral("contactViewsFooter"));
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 6, 0, 6);
    m_more = new QPushButton(icons::icon(QStringLiteral("expand_more"), QColor(mtg::brandBlue), 16), QStringLiteral("Load more"),
                             m_footer);
    m_more->setObjectName(QStringLiteral("contactViewsMore"));
    crm_meetings_ui::mtgTextButton(m_more, QColor(mtg::brandBlue));
    connect(m_more, &QPushButton::clicked, this, [this] { detach(load(true)); });
    footer->addStretch();
    footer->addWidget(m_more);
    auto *ms = new Spinner(m_footer);
    ms->setFixedSize(18, 18);
    m_moreSpinner = ms;
    footer->addWidget(ms);
    footer->addStretch();
    rp->addWidget(m_footer);
    rp->addStretch();
    // Everything in rowsPage is shown through this view; load reports the start, success or
    // failure of a page 1 fetch to it. Retry repeats page 1 with whatever filters are set at that
    // moment.
    m_state = new LoadedStateView(rowsPage, content);
    m_state->setObjectName(QStringLiteral("contactViewsState"));
    m_state->setFailureTitle(QStringLiteral("Could not load the report"));
    m_state->setEmptyWidget(empty);
    m_state->setMinimumHeight(200);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    col->addWidget(m_state);
    col->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    pull_to_refresh::attach(scroll, [this] { detach(load()); });
    // Records the starting width band, so that resizeEvent acts only on a real crossing.
    // layoutFilters then creates m_typeToggle and buildKpis fills m_tiles; rebuild uses both, and
    // load calls rebuild before its first wait, so this order matters.
    m_lastWide = width() >= 900;
    layoutFilters(m_lastWide);
    m_col->setContentsMargins(m_lastWide ? 20 : 12, 12, m_lastWide ? 20 : 12, 24);
    buildKpis(width() < 600);
    rebuild();
    detach(load());
    screen_openers::declare(this, QStringLiteral("viewer"), [this] { detach(pickViewer()); });
    // Does nothing while no rows are loaded, since openLog rejects an index outside m_rows.
    screen_openers::declare(this, QStringLiteral("first log"), [this] { detach(openLog(0)); });
}

QTableView *CrmContactViewReportScreen::table() const
{
    return m_table;
}

// Stops a search that is still waiting for its 350 ms, so it cannot start a load on a page being
// torn down. Fetches already running are handled by the QPointer in load.
CrmContactViewReportScreen::~CrmContactViewReportScreen()
{
    m_debounce->stop();
}

// Two thresholds give three bands: below 600, 600 to 899, and 900 up. Going from 1000 to 700 px
// lays out the filters again but keeps the tiles; going from 700 to 500 px rebuilds only the
// tiles. Resizing within a band returns early.
void CrmContactViewReportScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= 900;
    const bool compact = width() < 600;
    if (wide == m_lastWide && compact == m_kpisCompact)
        return;
    if (wide != m_lastWide) {
        m_lastWide = wide;
        layoutFilters(wide);
        m_col->setContentsMargins(wide ? 20 : 12, 12, wide ? 20 : 12, 24);
    }
    if (compact != m_kpisCompact)
        buildKpis(compact);
    // New tiles start without figures, and the table or cards that just became visible may hold
    // old rows, so the state is written out again after any crossing.
    rebuild();
}

// Needs both ends of the range. 5 March 2025 to 5 March 2025 reads "5 Mar 2025"; ending on the 9th
// it reads "5 Mar 2025 – 9 Mar 2025". The English locale keeps month names the same whatever the
// system language is.
QString CrmContactViewReportScreen::rangeText() const
{
    if (!m_from || !m_to)
        return QStringLiteral("All dates");
    const QLocale en(QLocale::English);
    if (*m_from == *m_to)
        return en.toString(*m_from, QStringLiteral("d MMM yyyy"));
    return en.toString(*m_from, QStringLiteral("d MMM yyyy")) + QStringLiteral(" – ") + en.toString(*m_to, QStringLiteral("d MMM yyyy"));
}

// Only the id is stored as the filter, so the name is looked up in the loaded report. The neutral
// text at the end covers the time before a report is there, after a failure has dropped it, or
// when its viewers do not include that id.
QString CrmContactViewReportScreen::viewerText() const
{
    if (!m_viewer)
        return QStringLiteral("Everyone");
    if (m_report) {
        for (const CrmContactViewer &v : m_report->viewers)
            if (v.id == *m_viewer)
                return v.name;
    }
    return QStringLiteral("Selected person");
}

// Both ends are set or cleared together; rebuild looks at m_from alone to decide on the
// placeholder look and the clear button. Unlike setPartyType and setField, this and setViewer
// reload even when the value is unchanged.
void CrmContactViewReportScreen::setRange(std::optional<QDate> from, std::optional<QDate> to)
{
    m_from = from;
    m_to = to;
    detach(load());
}

void CrmContactViewReportScreen::setViewer(std::optional<qint64> viewer)
{
    m_viewer = viewer;
    detach(load());
}

void CrmContactViewReportScreen::setPartyType(std::optional<QString> type)
{
    if (type == m_partyType)
        return;
    m_partyType = type;
    detach(load());
}

// Tapping the tile that is already selected changes nothing; it does not switch the filter off.
// The "All views" tile does that by passing nullopt.
void CrmContactViewReportScreen::setField(std::optional<QString> field)
{
    if (field == m_field)
        return;
    m_field = field;
    detach(load());
}

// Loads page 1 for the current filters, or with more set, the page after m_page. The state is
// drawn once before the wait, to show that loading is under way, and again with the outcome.
QCoro::Task<> CrmContactViewReportScreen::load(bool more)
{
    // Load more is ignored while a page is on its way, before any report is loaded, and after the
    // last page.
    if (more && (m_loadingMore || !m_report || !m_report->hasMore))
        co_return;
    // Page 1 takes a new number, while a further page shares the number of the list it extends. If
    // list 3 is asking for its page 2 and a filter changes, m_request becomes 4, and the late page
    // is dropped instead of being appended to the new filter's rows.
    const int request = more ? m_request : ++m_request;
    const int page = more ? m_page + 1 : 1;
    if (more) {
        m_loadingMore = true;
    } else {
        m_loading = true;
        // The same filters again (a refresh) keep the report on a failure, not current; other
        // filters fail to the error block.
        const auto date = [](const std::optional<QDate> &d) { return d ? d->toString(Qt::ISODate) : QString(); };
        // Each filter keeps its fixed place, empty when unset, so that different filter sets give
        // different keys. Mobile views from 1 to 5 March 2025, any party type, search "ra" and
        // viewer 42 give "mobile|2025-03-01|2025-03-05||ra|42".
        const QString key = QStringList{m_field.value_or(QString()), date(m_from), date(m_to),
                                        m_partyType.value_or(QString()), m_searchText,
                                        m_viewer ? QString::number(*m_viewer) : QString()}
                                .join(QLatin1Char('|'));
        m_load = m_state->beginView(key);
    }
    rebuild();
    // The query is filled before the wait and captured by value, so a filter changed in the
    // meantime cannot alter a request already made.
    CrmContactViewQuery q;
    q.field = m_field;
    q.from = m_from;
    q.to = m_to;
    q.page = page;
    q.partyType = m_partyType;
    q.search = m_searchText;
    q.viewerId = m_viewer;
    QPointer<CrmContactViewReportScreen> self(this);
    auto fetching =
        hub_kit::tryFetch([q] { return CrmMeetingsService::fetchContactViewReport(q); });
    hub_kit::Fetched<CrmContactViewReport> got = co_await std::move(fetching);
    // self is tested first, because m_request may not be read once the page is destroyed. An
    // outdated page 1 result leaves m_loading alone, so Refresh stays disabled until the newest
    // load has ended.
    if (!self || request != m_request)
        co_return;
    if (more)
        m_loadingMore = false;
    else
        m_loading = false;
    if (got) {
        // Each page replaces the whole report, so totals, viewers and hasMore come from the latest
        // response, while rows accumulate in m_rows. The row count in the heading is taken from
        // page 1 only.
        m_report = got.value;
        m_page = page;
        if (!more) {
            m_rows.clear();
            m_rowCount = got->count;
        }
        m_rows.append(got->rows);
    } else if (more) {
        // A failed further page keeps the rows and leaves m_page as it was: after page 1, the next
        // click asks for page 2 again. The message is a passing one, since the list is still
        // usable.
        crm_meetings_ui::snack(this, got.failure);
    }
    // Fills the widgets before m_state is told of success, so the rows are in place when it shows
    // them. A further page ends here, as it never began a view on m_state.
    rebuild();
    if (more)
        co_return;
    if (got) {
        m_state->succeed(m_load, m_rows.size());
        co_return;
    }
    m_state->fail(m_load, got.failure);
    // Asked after fail, because the answer depends on what the view kept. If the rows stay visible
    // after a failed refresh, the tiles and rows behind them have to stay as well.
    if (!m_state->showsRows()) {
        // Another filter's failure: never the earlier filter's figures in the tiles.
        m_report.reset();
        m_rows.clear();
        m_rowCount.reset();
        rebuild();
    }
}

// Writes the current state into the widgets and fetches nothing, so it can be called at any time
// once the toggle and tiles exist.
void CrmContactViewReportScreen::rebuild()
{
    m_refresh->setEnabled(!m_loading);
    m_dateField->setText(rangeText(), !m_from);
    m_clearRange->setVisible(m_from.has_value());
    m_viewerField->setText(viewerText(), !m_viewer);
    m_typeToggle->setSelected(m_partyType ? QVariant(*m_partyType) : QVariant());
    // Matched to m_tiles by position: all views, the entries of fields(), then people. fields()
    // therefore has to give mobile, email and address in this order, and a tile added in buildKpis
    // needs a key here, or keys[i] runs past the end.
    const QStringList keys{QStringLiteral("views"), QStringLiteral("mobile"), QStringLiteral("email"), QStringLiteral("address"),
                           QStringLiteral("viewers")};
    for (int i = 0; i < m_tiles.size(); ++i) {
        // Without a report the tile gets an invalid value, which is different from 0: a zero is
        // shown only when a loaded report has no total under that key.
        m_tiles[i]->setValue(m_report ? QVariant(m_report->totals.value(keys[i], 0)) : QVariant());
        // Index 0 is selected when no field filter is set, and 1 to 3 when their key is the
        // filter. The people tile at 4 is a figure, not a filter, and is never selected.
        if (i == 0)
            m_tiles[i]->setSelected(!m_field);
        else if (i <= 3)
            m_tiles[i]->setSelected(m_field == keys[i]);
    }
    // With no rows, the heading, footer and lists are left as they were; what appears in their
    // place is up to m_state.
    if (m_rows.isEmpty())
        return;
    m_sectionTitle->setText(QStringLiteral("PERSON & CLIENT / ASSOCIATE") +
                            (m_rowCount ? QStringLiteral("  ") + QString::number(*m_rowCount) : QString()));
    const bool hasMore = m_report && m_report->hasMore;
    m_more->setVisible(hasMore && !m_loadingMore);
    m_moreSpinner->setVisible(hasMore && m_loadingMore);
    const bool wide = width() >= 900;
    m_tableCard->setVisible(wide);
    m_cards->setVisible(!wide);
    // The footer: inside the table's card under its divider, or under the cards.
    if (wide && m_footer->parentWidget() != m_tableCard) {
        m_rowsLayout->removeWidget(m_footer);
        m_footer->setParent(m_tableCard);
        m_cardLayout->addWidget(m_footer);
    } else if (!wide && m_footer->parentWidget() == m_tableCard) {
        m_cardLayout->removeWidget(m_footer);
        m_footer->setParent(m_cards->parentWidget());
        m_rowsLayout->insertWidget(m_rowsLayout->indexOf(m_cards) + 1, m_footer);
    }
    m_footer->setVisible(hasMore);
    m_footerLine->setVisible(hasMore);
    // Only the visible list is filled. The other may hold old rows until the width crosses 900 px,
    // when resizeEvent calls rebuild.
    if (wide)
        m_table->setRows(m_rows);
    else
        m_cards->setRows(m_rows);
}

void CrmContactViewReportScreen::layoutFilters(bool wide)
{
    // One row when wide: search, date field 250 px with its close button, viewer 200 px, the
    // toggle at its own width. Narrow: search; date and viewer halves; the toggle filling its row.
    delete m_filtersHost->layout();
    delete m_typeToggle;
    m_typeToggle = new MtgToggle({{QVariant(), QStringLiteral("All"), {}, {}},
                                  {QStringLiteral("client"), QStringLiteral("Clients"), QStringLiteral("person"), {}},
                                  {QStringLiteral("associate"), QStringLiteral("Associates"), QStringLiteral("group"), {}}},
                                 m_partyType ? QVariant(*m_partyType) : QVariant(), !wide, m_filtersHost);
    m_typeToggle->setObjectName(QStringLiteral("contactViewsType"));
    connect(m_typeToggle, &MtgToggle::changed, this, [this](const QVariant &v) {
        // The "All" entry carries an invalid QVariant, which becomes nullopt, meaning no party
        // filter.
        setPartyType(v.isValid() && !v.isNull() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    if (wide) {
        auto *row = new QHBoxLayout(m_filtersHost);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        m_dateField->setFixedWidth(250);
        m_viewerField->setMinimumWidth(0);
        m_viewerField->setMaximumWidth(QWIDGETSIZE_MAX);
        m_viewerField->setFixedWidth(200);
        row->addWidget(m_search, 1);
        row->addWidget(m_dateField);
        row->addWidget(m_clearRange);
        row->addWidget(m_viewerField);
        row->addWidget(m_typeToggle);
        return;
    }
    auto *col = new QVBoxLayout(m_filtersHost);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(m_search);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(8);
    // setFixedWidth sets both the minimum and the maximum, so the 250 and 200 px from the wide
    // layout would stay in force here. Both limits are opened again to let the two fields share
    // the row.
    for (QWidget *w : {static_cast<QWidget *>(m_dateField), static_cast<QWidget *>(m_viewerField)}) {
        w->setMinimumWidth(0);
        w->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    auto *date = new QHBoxLayout;
    date->setSpacing(2);
    date->addWidget(m_dateField, 1);
    date->addWidget(m_clearRange);
    pair->addLayout(date, 1);
    pair->addWidget(m_viewerField, 1);
    col->addLayout(pair);
    col->addWidget(m_typeToggle);
}

// Replaces all tiles, as compact is fixed when a tile is constructed. m_tiles is emptied along
// with them, since rebuild writes through those pointers. New tiles have no value and "All views"
// selected, so a rebuild has to follow to restore the figures and the chosen field.
void CrmContactViewReportScreen::buildKpis(bool compact)
{
    clearLayout(m_kpiHolder, LayoutClear::Delete);
    m_tiles.clear();
    QWidget *host = m_filtersHost->parentWidget();
    QList<QWidget *> tiles;
    auto *all = new MtgKpiTile(QStringLiteral("visibility"), QStringLiteral("All views"), QStringLiteral("Every View tap"), QVariant(),
                               QColor(mtg::brandBlue), true, compact, host);
    all->setObjectName(QStringLiteral("kpi_views"));
    connect(all, &MtgKpiTile::tapped, this, [this] { setField(std::nullopt); });
    m_tiles << all;
    for (const Field &f : fields()) {
        auto *t = new MtgKpiTile(f.icon, f.label, f.label + QStringLiteral(" views"), QVariant(), QColor::fromRgba(f.color), false,
                                 compact, host);
        t->setObjectName(QStringLiteral("kpi_") + f.key);
        const QString key = f.key;
        connect(t, &MtgKpiTile::tapped, this, [this, key] { setField(key); });
        m_tiles << t;
    }
    // No tapped connection here: this tile only shows how many people viewed something.
    auto *people = new MtgKpiTile(QStringLiteral("badge"), QStringLiteral("People"), QStringLiteral("Who viewed"), QVariant(),
                                  QColor(mtg::ink), false, compact, host);
    people->setObjectName(QStringLiteral("kpi_viewers"));
    m_tiles << people;
    for (auto *t : std::as_const(m_tiles))
        tiles << t;
    m_kpiHolder->addWidget(new MtgKpiGrid(tiles, 12, host));
    m_kpisCompact = compact;
}

// Offers days from 1 January 2024 to today in IST. With no range set, null dates are passed as the
// current choice. Cancelling leaves the filter as it is and loads nothing.
QCoro::Task<> CrmContactViewReportScreen::pickRange()
{
    QPointer<CrmContactViewReportScreen> self(this);
    const QDate today = date_utils::todayIst();
    const QDate first(2024, 1, 1);
    auto picking = date_pick::pickRange(
        this, m_from.value_or(QDate()), m_to.value_or(QDate()), first, today,
        DateRangePickOptions{QColor(mtg::brandBlue), QStringLiteral("Views between"), {}, 0});
    const auto picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    setRange(picked->first, picked->second);
}

// Lists "Everyone" and the viewers of the loaded report with their counts, then applies the chosen
// one. Without a report, "Everyone" is the only entry.
QCoro::Task<> CrmContactViewReportScreen::pickViewer()
{
    QPointer<CrmContactViewReportScreen> self(this);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("viewerSheet"));
    auto *col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 0);
    auto *header = hub_kit::closingSheetHeader(
        QStringLiteral("person_search"), QStringLiteral("Viewed by"),
        QStringLiteral("People who viewed contact details in these dates"), sheet);
    col->addWidget(header);
    auto add = [sheet, col](const QString &icon, const QString &name, const QString &count, qint64 value, bool current) {
        auto *b = new QPushButton(icons::icon(icon, QColor(current ? mtg::brandBlue : mtg::muted), 16), name, sheet);
        b->setObjectName(QStringLiteral("viewerEntry"));
        if (!count.isEmpty()) {
            // The viewer's count at the row's end.
            auto *line = new QHBoxLayout(b);
            line->setContentsMargins(16, 0, 16, 0);
            line->addStretch();
            QLabel *n = crm_meetings_ui::plainLabel(count, QStringLiteral("font-size:12px;color:#64748B;background:transparent;"),
                                                    QStringLiteral("viewerCount"), false);
            // The count label lies on top of the button; without this, a click on the number would
            // not reach the row.
            n->setAttribute(Qt::WA_TransparentForMouseEvents);
            line->addWidget(n);
        }
        // A list row on the sheet's white: the chosen one in brand blue on a light wash.
        b->setStyleSheet(current ? QStringLiteral("QPushButton{text-align:left;padding:8px 16px;border:none;"
                                                  "background:#EEF4FB;color:#004B93;font-weight:700;}"
                                                  "QPushButton:hover{background:#E2ECF7;}")
                                 : QStringLiteral("QPushButton{text-align:left;padding:8px 16px;border:none;"
                                                  "background:transparent;color:#1E293B;}"
                                                  "QPushButton:hover{background:#F1F5F9;}"));
        QObject::connect(b, &QPushButton::clicked, sheet, [sheet, value] {
            // The host is looked up at the click, because the sheet is not yet placed in one while
            // its rows are being built.
            if (SheetHost *s = SheetHost::of(sheet))
                s->done(value);
        });
        col->addWidget(b);
    };
    // -1 stands for "Everyone", so that this choice differs from closing the sheet, which gives an
    // invalid result. Tapping viewer 42 sets the filter to 42, -1 clears it, and closing changes
    // nothing. No real viewer may have the id -1.
    add(QStringLiteral("group"), QStringLiteral("Everyone"), {}, -1, !m_viewer);
    if (m_report)
        for (const CrmContactViewer &v : m_report->viewers)
            add(QStringLiteral("person"), v.name, QString::number(v.count), v.id, m_viewer == v.id);
    col->addStretch();
    const QVariant result = co_await hub_sheet::showCapped(this, sheet, 0.7);
    if (!self || !result.isValid())
        co_return;
    const qint64 v = result.toLongLong();
    setViewer(v == -1 ? std::nullopt : std::optional<qint64>(v));
}

// Opens the taps behind one row of m_rows. An index out of range is ignored, which also covers an
// empty report.
QCoro::Task<> CrmContactViewReportScreen::openLog(int row)
{
    if (row < 0 || row >= m_rows.size())
        co_return;
    const CrmContactViewRow r = m_rows.at(row);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("contactLogSheet"));
    sheet->setMinimumHeight(300);
    auto *col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 0);
    QString sub = (r.isClient() ? QStringLiteral("Client") : QStringLiteral("Associate")) + QStringLiteral(" · ") + r.partyName;
    if (!r.partyCode.isEmpty())
        sub += QStringLiteral(" (") + r.partyCode + QStringLiteral(")");
    auto *header = hub_kit::closingSheetHeader(QStringLiteral("visibility"), r.viewer, sub, sheet);
    col->addWidget(header);
    auto *bodyHost = new QWidget;
    auto *body = new QVBoxLayout(bodyHost);
    auto *state = new LoadedStateView(bodyHost, sheet);
    state->setObjectName(QStringLiteral("contactLogState"));
    state->setFailureTitle(QStringLiteral("Could not load"));
    col->addWidget(state, 1);
    // A QCoro task starts running when it is called, so the sheet opens here and its log loads
    // while it is open. Awaiting it at this point would hold the load back until the sheet was
    // closed, so the wait comes last.
    auto done = hub_sheet::showCapped(this, sheet, 0.75);
    CrmContactViewLogQuery q;
    // The log uses the page's field and date filters together with the row's viewer and party.
    // Search text and the party toggle are not needed, as the row already names one party. An
    // unset date stays nullopt instead of becoming an empty string.
    q.field = m_field;
    q.from = m_from ? std::optional<QString>(m_from->toString(Qt::ISODate)) : std::nullopt;
    q.to = m_to ? std::optional<QString>(m_to->toString(Qt::ISODate)) : std::nullopt;
    q.partyId = r.partyId;
    q.partyType = r.partyType;
    q.viewerId = r.viewerId;
    QPointer<LoadedStateView> guard(state);
    // Retry repeats the same query, copied into the lambda, even if the page's filters have
    // changed since. The connection ends with state, and body is a plain pointer that loadLog uses
    // only after checking the guard.
    connect(state, &LoadedStateView::retryRequested, state, [guard, body, q] { detach(loadLog(guard, body, q)); });
    detach(loadLog(guard, body, q));
    co_await std::move(done);
}
