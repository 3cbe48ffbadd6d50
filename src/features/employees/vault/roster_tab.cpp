/*
 * Turns a set of employee rows into a filtered, searchable card list under a toolbar with a
 * selection mode. setInputs stores the rows, index derives search texts, flags and counts from
 * them, and visibleRows reduces search and filter to row positions that renderList hands to the
 * view. Entries of m_index and m_in.rows share positions, so the two have to change together.
 * While a worker indexes a long roster, m_indexed is false and the counts are empty until
 * takeIndex runs. render rebuilds the toolbar from the members; smaller changes go through
 * showSelection, renderList or the filter bar and leave it standing.
 */
#include "features/employees/vault/roster_tab.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/flow_layout.h"
#include "core/register/parallel.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/employees/employees_routes.h"
#include "features/employees/models/document_vault.h"
#include "features/employees/vault/roster_card_view.h"
#include "features/employees/widgets/document_dialogs.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QCheckBox>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

using namespace employee_ui;
namespace vault = document_vault;
using person_name::text;

namespace {

qint64 rowId(const QJsonObject &r)
{
    return vault::idOf(r.value(QStringLiteral("id")));
}

qint64 docs(const QJsonObject &r)
{
    return vault::idOf(r.value(QStringLiteral("doc_count")));
}

} // namespace

namespace roster {

// A key without a branch here, "ALL" among them, lets every row through. The filters can overlap:
// an active employee with no documents is in both ACTIVE and NONE.
bool inFilter(const QJsonObject &row, const QString &key)
{
    if (key == u"PENDING")
        return vault::idOf(row.value(QStringLiteral("pending_count"))) >= 1;
    if (key == u"NONE")
        return docs(row) == 0;
    if (key == u"ACTIVE") {
        const QString s = text(row.value(QStringLiteral("status")));
        // Staff on leave still count as current staff.
        return s == u"ACTIVE" || s == u"ON_LEAVE";
    }
    return true;
}

// The fields are joined with spaces, so a search for the end of one field and the start of the
// next also matches. The search text has to be lower-cased by the caller, since the comparison
// itself is case-sensitive.
QString haystack(const QJsonObject &r)
{
    QStringList parts;
    for (const char *k : {"full_name", "username", "employee_code", "department", "designation"})
        parts << text(r.value(QLatin1String(k)));
    return parts.join(QLatin1Char(' ')).toLower();
}

// Works straight from the rows and builds a haystack for each row that passes the filter.
// RosterTab answers the same question from its index in visibleRows, so a change to the matching
// rules belongs in both places.
QList<QJsonObject> visible(const QList<QJsonObject> &rows, const QString &key, const QString &search)
{
    const QString q = search.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &r : rows) {
        if (!inFilter(r, key))
            continue;
        // A search of nothing but spaces is empty after trimming and hides nobody.
        if (!q.isEmpty() && !haystack(r).contains(q))
            continue;
        out << r;
    }
    return out;
}

int countOf(const QList<QJsonObject> &rows, const QString &key)
{
    int n = 0;
    for (const QJsonObject &r : rows)
        n += inFilter(r, key) ? 1 : 0;
    return n;
}

// With ids 1 and 2 visible and holding documents, a selection of 1, 9 becomes 1, 9, 2, and a
// second call leaves just 9. Ids selected outside the visible rows are kept either way.
QList<qint64> toggleAll(QList<qint64> selected, const QList<QJsonObject> &visibleRows)
{
    QList<qint64> withDocs;
    // Rows without documents are passed over, as they would add nothing to a zip; a repeated id is
    // taken once.
    for (const QJsonObject &r : visibleRows)
        if (docs(r) > 0 && !withDocs.contains(rowId(r)))
            withDocs << rowId(r);
    // Without this start value an empty list would count as fully selected. As it is, the else
    // branch runs over nothing and the selection comes back unchanged.
    bool all = !withDocs.isEmpty();
    for (qint64 id : withDocs)
        all = all && selected.contains(id);
    if (all) {
        for (qint64 id : withDocs)
            selected.removeAll(id);
    } else {
        for (qint64 id : withDocs)
            if (!selected.contains(id))
                selected << id;
    }
    return selected;
}

// The two cases meet without a jump: at 1472 the gutter is 16 and the content 1440. At 1600 the
// gutter is 80, and the content is still 1440.
int gutterFor(int width)
{
    return width > 1472 ? (width - 1440) / 2 : 16;
}

// The width here is already without gutters. With gutters of 16, two columns start at a tab width
// of 952 and three at 1412.
int columnsFor(int contentWidth)
{
    return contentWidth >= 1380 ? 3 : (contentWidth >= 920 ? 2 : 1);
}

bool toolbarStacked(int contentWidth)
{
    return contentWidth < 900;
}

} // namespace roster

RosterTab::RosterTab(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("rosterTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);
    // One painted list for the tab's life: a filter, a search or a selection only hands it
    // other rows or looks.
    m_view = new RosterCardView;
    // The list stays hidden until renderList has rows to show.
    m_view->hide();
    column->addWidget(m_view, 1);
    m_empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nobody matches"),
                          QStringLiteral("Try another name, or a different filter."));
    m_empty->setObjectName(QStringLiteral("rosterEmpty"));
    m_empty->hide();
    column->addWidget(m_empty, 1);
    QPointer<RosterTab> self(this);
    // The view reports a position in the whole roster, not among the shown cards. It is checked
    // against the current rows before use.
    connect(m_view, &RosterCardView::openRequested, this, [this](int row) {
        if (row >= 0 && row < int(m_in.rows.size()))
            open(m_in.rows.at(row));
    });
    connect(m_view, &RosterCardView::toggleRequested, this, [this](qint64 id) { toggle(id); });
    connect(m_view, &RosterCardView::downloadRequested, this, [this](qint64 id) { detach(download({id})); });
    // The callback holds a guarded pointer, so a refresh that fires after the tab is gone does
    // nothing.
    pull_to_refresh::attach(m_view, [self] {
        if (!self)
            return;
        // A copy: the reload hands the tab new inputs while this runs.
        if (const auto refresh = self->m_in.refresh)
            refresh();
    });
    // The toolbar is built once here, so that the rows, when they come, only fill the list.
    render();
}

// Static and free of member access, so it can run on a worker as well as on the UI thread. It
// appends one entry per row in the rows' order, which is what lets visibleRows return positions
// valid for both lists.
RosterTab::Index RosterTab::indexOf(const QList<QJsonObject> &rows)
{
    // What the filters and the search read, worked out once per set of rows.
    Index out;
    out.rows.reserve(rows.size());
    for (const QString &key : {QStringLiteral("ACTIVE"), QStringLiteral("PENDING"), QStringLiteral("NONE")})
        out.counts.insert(key, 0);
    int active = 0, pending = 0, none = 0;
    for (const QJsonObject &r : rows) {
        Indexed e;
        e.haystack = roster::haystack(r);
        e.active = roster::inFilter(r, QStringLiteral("ACTIVE"));
        e.pending = roster::inFilter(r, QStringLiteral("PENDING"));
        e.none = roster::inFilter(r, QStringLiteral("NONE"));
        e.docs = docs(r) > 0;
        // The flags add as 0 or 1, so the counts come out of the same pass as the entries.
        active += e.active;
        pending += e.pending;
        none += e.none;
        out.rows << e;
    }
    out.counts[QStringLiteral("ACTIVE")] = active;
    out.counts[QStringLiteral("PENDING")] = pending;
    out.counts[QStringLiteral("NONE")] = none;
    return out;
}

// Has to run after m_in.rows is replaced, since both paths read the rows from there.
void RosterTab::index()
{
    // The number goes up on the short path too. If a long roster is still being indexed when a
    // short one arrives, the late answer carries an old number and is dropped.
    const int run = ++m_indexRun;
    // 1999 rows are indexed right here; 2000 go to the worker.
    if (m_in.rows.size() < kIndexAside) {
        Index built = indexOf(m_in.rows);
        m_index = std::move(built.rows);
        m_counts = std::move(built.counts);
        m_indexed = true;
        return;
    }
    // The old entries belong to the previous rows, so they are cleared before the worker starts
    // and no position can be read against the wrong roster.
    m_indexed = false;
    m_index.clear();
    m_counts.clear();
    // The worker reads its own copy of the rows (shared, never written).
    QFuture<Index> work = QtConcurrent::run(register_core::backgroundPool(),
                                            [rows = m_in.rows]() { return indexOf(rows); });
    auto *watcher = new QFutureWatcher<Index>(this);
    // Connected before setFuture, so that a future which finishes at once is still reported.
    connect(watcher, &QFutureWatcher<Index>::finished, this, [this, watcher, run] {
        // The deletion waits for the event loop, so the watcher can still give its result below.
        watcher->deleteLater();
        if (run == m_indexRun)
            takeIndex(watcher->result());
    });
    watcher->setFuture(work);
}

// Runs on the UI thread with the worker's answer, after index has checked that it belongs to the
// latest run.
void RosterTab::takeIndex(Index index)
{
    m_index = std::move(index.rows);
    m_counts = std::move(index.counts);
    m_indexed = true;
    // The chips get their counts (the rest of the toolbar stays); a chip that has gone away
    // cannot stay chosen unseen.
    if (m_filter == u"PENDING" && count(m_filter) == 0)
        m_filter = QStringLiteral("ALL");
    // Without a filter bar there is nothing to update in place, and render reads the new counts
    // itself.
    if (!m_filterBar) {
        render();
        return;
    }
    m_filterBar->setFilters(filterChips(), m_filter);
    renderList(false); // the cards look the same with the index in
}

// Returns positions in m_in.rows in ascending order. An empty answer before the index is in means
// "not known yet"; renderList tells the two apart by m_indexed.
QList<int> RosterTab::visibleRows() const
{
    const QString q = m_search.trimmed().toLower();
    QList<int> out;
    if (!m_indexed) {
        // Until the index comes only the whole roster can be shown.
        if (q.isEmpty() && m_filter == u"ALL") {
            out.resize(m_in.rows.size());
            std::iota(out.begin(), out.end(), 0);
        }
        return out;
    }
    out.reserve(m_index.size());
    for (int i = 0; i < int(m_index.size()); ++i) {
        const Indexed &e = m_index.at(i);
        // Must agree with roster::inFilter, which computed these flags: an unknown key lets the
        // row through here as well.
        const bool in = m_filter == u"PENDING" ? e.pending
                        : m_filter == u"NONE"  ? e.none
                        : m_filter == u"ACTIVE" ? e.active
                                                : true;
        if (in && (q.isEmpty() || e.haystack.contains(q)))
            out << i;
    }
    return out;
}

// For any key but "ALL" this is 0 while the index is being built, so a caller that acts on a zero
// has to look at m_indexed first, as setInputs does.
int RosterTab::count(const QString &key) const
{
    return key == u"ALL" ? int(m_in.rows.size()) : m_counts.value(key, 0);
}

// A width of 1500 gives a gutter of 30, content of 1440, three columns and one toolbar row; a
// width of 900 gives a gutter of 16, content of 868, one column and a stacked toolbar.
RosterTab::Shape RosterTab::shapeFor(int width)
{
    Shape s;
    s.gutter = roster::gutterFor(width);
    const int content = width - 2 * s.gutter;
    s.columns = roster::columnsFor(content);
    s.stacked = roster::toolbarStacked(content);
    return s;
}

void RosterTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid's columns, the toolbar's rows and the gutter follow the width; a change of
    // columns alone leaves the toolbar as it is.
    const Shape shape = shapeFor(width());
    // Most steps of a drag keep the shape and end here. The grid lays out its own cells for the
    // new width.
    if (shape == m_shape)
        return;
    if (m_caption && m_toolbar && shape.stacked == m_shape.stacked) {
        // Columns and gutter only: the toolbar keeps its controls and takes the new gutter.
        m_shape = shape;
        if (QLayout *row = m_toolbar->layout()) {
            const QMargins was = row->contentsMargins();
            // Top and bottom margins belong to the toolbar and are kept as they were.
            row->setContentsMargins(m_shape.gutter, was.top(), m_shape.gutter, was.bottom());
        }
        m_view->setColumns(m_shape.columns, QMargins(m_shape.gutter, 16, m_shape.gutter, 32));
        return;
    }
    // Moving between stacked and unstacked swaps the layout that holds the search field and chips,
    // so the toolbar is built anew.
    render();
}

// Search, filter and selection outlive a reload; only the rows and what is derived from them are
// replaced.
void RosterTab::setInputs(Inputs inputs)
{
    m_in = std::move(inputs);
    m_hasInputs = true;
    // The index comes first, because the chips and the list below are drawn from it. The new rows
    // must also reach the view before renderList hands it positions in them.
    index();
    m_view->setRows(m_in.rows);
    // A chip that has gone away cannot stay chosen unseen (an index still on its way decides
    // when it comes).
    if (m_indexed && m_filter == u"PENDING" && count(m_filter) == 0)
        m_filter = QStringLiteral("ALL");
    // The toolbar is reused only while its shape still fits the width; otherwise render below
    // builds one for the current shape.
    if (m_filterBar && shapeFor(width()) == m_shape) {
        // The toolbar built before stays; its chips take the new counts.
        m_filterBar->setFilters(filterChips(), m_filter);
        showSelection();
        renderList();
        return;
    }
    render();
}

void RosterTab::setFilter(const QString &key)
{
    m_filter = key;
    // The chips move their highlight; the rest of the toolbar stays as it is.
    if (m_filterBar) {
        m_filterBar->setSelected(key);
        renderList();
    } else {
        render();
    }
}

void RosterTab::setSearch(const QString &t)
{
    // Repeating the same text would send the list back through a needless update.
    if (m_search == t)
        return;
    m_search = t;
    // The toolbar stays (the field keeps its focus and cursor); only the list and the select
    // button, which depends on it, change.
    if (m_selectButton || m_caption)
        renderList();
    else
        render();
}

// Leaving the mode drops the selection. The two modes have different buttons, so the toolbar is
// rebuilt, and render passes the mode on to the view.
void RosterTab::setSelecting(bool on)
{
    m_selecting = on;
    if (!on)
        m_selected.clear();
    render();
}

void RosterTab::toggle(qint64 id)
{
    if (m_selected.contains(id))
        m_selected.removeAll(id);
    else
        m_selected << id;
    showSelection();
}

// Works on the rows the current search and filter show, so a selection made under another filter
// stays in place.
void RosterTab::selectAll()
{
    QList<QJsonObject> shown;
    for (int i : visibleRows())
        shown << m_in.rows.at(i);
    m_selected = roster::toggleAll(m_selected, shown);
    showSelection();
}

// Brings the caption, the download button and the view's ticks in line with m_selected; anything
// that changes the selection has to end here, directly or through render.
void RosterTab::showSelection()
{
    const int n = int(m_selected.size());
    // Outside selection mode the caption keeps the hint that render gave it.
    if (m_caption && m_selecting)
        m_caption->setText(QStringLiteral("%1 employee%2 selected — every document of each goes in one zip")
                               .arg(n)
                               .arg(n == 1 ? "" : "s"));
    if (m_downloadButton) {
        m_downloadButton->setText(QStringLiteral("Download (%1)").arg(n));
        m_downloadButton->setEnabled(n > 0 && !m_downloading);
    }
    m_view->setSelected(m_selected);
}

// ids is taken by value, so it lives in the coroutine's frame and is not affected when m_selected
// changes during the wait. A second call while one download runs returns at once.
QCoro::Task<> RosterTab::download(QList<qint64> ids)
{
    if (m_downloading)
        co_return;
    QPointer<RosterTab> self(this);
    m_downloading = true;
    // Shows the progress bar and passes the downloading state to the view before the wait begins.
    render();
    auto run = document_actions::downloadZip(this, ids, {});
    co_await std::move(run);
    // The tab may have been destroyed during the wait, so self is tested before any member is
    // read, m_live included.
    if (!self || !m_live->isLive())
        co_return;
    m_downloading = false;
    // Selection mode ends after a single card's download too, not just after one started from the
    // toolbar.
    m_selecting = false;
    m_selected.clear();
    render();
}

// The title is the full name, or the username when the name is blank, or "Employee" when the row
// has no username field.
void RosterTab::open(const QJsonObject &row)
{
    QString title = text(row.value(QStringLiteral("full_name"))).trimmed();
    if (title.isEmpty())
        title = row.contains(QStringLiteral("username")) ? text(row.value(QStringLiteral("username")))
                                                         : QStringLiteral("Employee");
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    QPointer<RosterTab> self(this);
    // Everything the coroutine needs comes in as by-value parameters, not captures. Parameters are
    // kept in its frame, while captures would die with the temporary lambda as soon as it first
    // suspends.
    detach([](QPointer<RosterTab> self, Navigator *nav, qint64 id, QString title, bool edit) -> QCoro::Task<> {
        auto pushed = nav->push(employees_routes::employeeFile(),
                                {{employees_routes::argEmployeeId, id},
                                 {employees_routes::argName, title},
                                 {employees_routes::argCanEdit, edit}});
        // Resumes once the pushed page is done; the rows are then refreshed, since the file's
        // documents may have changed there.
        co_await std::move(pushed);
        if (!self)
            co_return;
        // A copy: the reload hands the tab new inputs while this runs.
        if (const auto refresh = self->m_in.refresh)
            refresh();
    }(self, nav, rowId(row), title, m_in.canEdit));
}

// The pending chip exists only while its count is above zero, which is why setInputs and takeIndex
// move a chosen PENDING filter back to ALL. The ALL count needs no index, as it is the number of
// rows.
QList<AssetFilter> RosterTab::filterChips() const
{
    // Until the index comes the chips show no counts.
    const auto counted = [this](const QString &key) -> std::optional<int> {
        if (!m_indexed)
            return std::nullopt;
        return count(key);
    };
    QList<AssetFilter> chips{{QStringLiteral("ALL"), QStringLiteral("All"), int(m_in.rows.size()), {}, {}},
                             {QStringLiteral("ACTIVE"), QStringLiteral("Current staff"),
                              counted(QStringLiteral("ACTIVE")), QColor::fromRgba(kGreen),
                              QStringLiteral("badge")}};
    if (const int pending = count(QStringLiteral("PENDING")); pending > 0)
        chips << AssetFilter{QStringLiteral("PENDING"), QStringLiteral("Correction pending"), pending,
                             QColor::fromRgba(kAmber), QStringLiteral("hourglass_empty")};
    chips << AssetFilter{QStringLiteral("NONE"), QStringLiteral("Nothing uploaded"),
                         counted(QStringLiteral("NONE")), QColor::fromRgba(kSlate),
                         QStringLiteral("folder_off")};
    return chips;
}

// Rebuilds the whole toolbar from the members, then brings the view and the list in line with
// them. The search field is replaced too and loses its focus, so changes that can be made in place
// avoid this path.
void RosterTab::render()
{
    m_shape = shapeFor(width());
    // Cleared before the old toolbar goes, because other methods use these pointers as the test
    // for whether a control exists.
    m_selectButton = nullptr;
    m_downloadButton = nullptr;
    m_caption = nullptr;
    m_filterBar = nullptr;
    m_toolbar = nullptr;
    clearLayout(m_body, LayoutClear::Retire);

    auto *bar = new QWidget;
    auto *col = new QVBoxLayout(bar);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // One row when wide; narrower, the search field stands above the chips.
    QBoxLayout *top = m_shape.stacked ? static_cast<QBoxLayout *>(new QVBoxLayout)
                                      : static_cast<QBoxLayout *>(new QHBoxLayout);
    top->setSpacing(m_shape.stacked ? 10 : 18);
    QPointer<RosterTab> self(this);
    auto *search = new AssetSearchField(QStringLiteral("Search by name, code or department"), [self](const QString &t) {
        // Runs once the field's own signal handling has returned, as the handler can end in a
        // rebuild of the toolbar. With the tab as context, the call is dropped if the tab is
        // destroyed first.
        if (self)
            QTimer::singleShot(0, self, [self, t] { self->setSearch(t); });
    });
    search->setObjectName(QStringLiteral("rosterSearch"));
    // Carries the current search over into the new field.
    search->setTextQuietly(m_search);
    if (!m_shape.stacked)
        search->setFixedWidth(340);
    top->addWidget(search);
    const QList<AssetFilter> chips = filterChips();
    auto *filterBar = new AssetFilterBar(chips, m_filter, [self](const QString &k) {
        if (self)
            QTimer::singleShot(0, self, [self, k] { self->setFilter(k); });
    });
    filterBar->setObjectName(QStringLiteral("rosterFilters"));
    m_filterBar = filterBar;
    top->addWidget(filterBar, 1);
    col->addLayout(top);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *caption = label(QStringLiteral("Open an employee to see, download or manage their documents"), 12,
                          QColor::fromRgba(kSlate), 400, true);
    caption->setObjectName(QStringLiteral("rosterCaption"));
    m_caption = caption;
    line->addWidget(caption, 1);
    // One button starts the selection; in selection mode three others take its place, and
    // m_selectButton stays null.
    if (!m_selecting) {
        auto *sel = new QPushButton(QStringLiteral("Select to download"));
        sel->setObjectName(QStringLiteral("rosterSelect"));
        workforce_ui::wfSecondaryButton(sel, QColor::fromRgba(kBrand));
        m_selectButton = sel;
        // setSelecting replaces the toolbar this button stands in, so it waits until the click has
        // been handled.
        connect(sel, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { setSelecting(true); }); });
        line->addWidget(sel);
    } else {
        auto *cancel = linkButton(QStringLiteral("Cancel"), {}, QColor::fromRgba(kSlate), QStringLiteral("rosterCancel"));
        connect(cancel, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { setSelecting(false); }); });
        line->addWidget(cancel);
        auto *all = new QPushButton(QStringLiteral("Select all"));
        all->setObjectName(QStringLiteral("rosterSelectAll"));
        workforce_ui::wfSecondaryButton(all, QColor::fromRgba(kBrand));
        connect(all, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { selectAll(); }); });
        line->addWidget(all);
        // Created without text: showSelection below fills in the count and the enabled state.
        auto *go = new QPushButton;
        go->setObjectName(QStringLiteral("rosterDownload"));
        workforce_ui::wfPrimaryButton(go, QColor::fromRgba(kBrand));
        m_downloadButton = go;
        connect(go, &QPushButton::clicked, this, [this] { detach(download(m_selected)); });
        line->addWidget(go);
    }
    col->addLayout(line);
    if (m_downloading) {
        auto *progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("rosterProgress"));
        // A range of 0 to 0 makes the bar a busy indicator without a percentage.
        progress->setRange(0, 0);
        progress->setFixedHeight(2);
        progress->setTextVisible(false);
        col->addWidget(progress);
    }
    auto *toolbar = new WfToolbar(bar, m_shape.gutter, 10);
    toolbar->setObjectName(QStringLiteral("rosterToolbar"));
    toolbar->setProperty("stacked", m_shape.stacked);
    m_toolbar = toolbar;
    m_body->addWidget(toolbar);
    m_view->setSelecting(m_selecting);
    m_view->setDownloading(m_downloading);
    m_view->setColumns(m_shape.columns, QMargins(m_shape.gutter, 16, m_shape.gutter, 32));
    // Runs after the controls exist, since it and renderList write to the caption and buttons made
    // above.
    showSelection();
    renderList();
}

// Shows the view, the "nobody matches" note or neither, and enables the select button when at
// least one shown row has documents.
void RosterTab::renderList(bool sameAgain)
{
    const QList<int> shown = visibleRows();
    bool anyDocs = false;
    for (int i : shown)
        if (m_indexed ? m_index.at(i).docs : docs(m_in.rows.at(i)) > 0) {
            anyDocs = true;
            break;
        }
    if (m_selectButton)
        m_selectButton->setEnabled(anyDocs);
    // Handing over an equal list keeps the scroll position and repaints; a different one starts
    // again from the top.
    if (sameAgain || shown != m_view->shown())
        m_view->setShown(shown);
    m_view->setVisible(!shown.isEmpty());
    // A filter or search waiting for the index is not "nobody matches".
    m_empty->setVisible(shown.isEmpty() && m_indexed && m_hasInputs);
}
