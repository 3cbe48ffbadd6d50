/*
 * Shows the employee roster as a searchable grid of cards, with group chips, totals and an export
 * for users who may edit. A load reads the edit right, the login name and the roster, has the rows
 * worked out on a background pool, then swaps rows and facts in together and redraws. Search text
 * and group never fetch: they change which row indices are shown, through one render path split
 * into a top part and a roster part. The loaded-state block hands out a generation number for each
 * load, and a load that is no longer current drops its result after a wait. Opening a card waits
 * for the record page to close and then loads again.
 */
#include "features/employees/screens/employee_list_screen.h"
#include "features/employees/widgets/employee_card_view.h"

#include "core/async.h"
#include "core/register/parallel.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/smart_search_field.h"
#include "features/employees/employees_routes.h"
#include "features/employees/models/employee_roster.h"
#include "features/employees/masters/master_export.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/employees/widgets/employee_page.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QEvent>
#include <QFuture>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

using namespace employee_ui;
using employee_rules::Slice;

namespace {

// Width of the roster, not of the window, at which a second column of cards appears.
constexpr int kTwoColumnWidth = 860;
constexpr QRgb kDirectoryWarnTint = 0xFFFFC38A;

struct SliceLook
{
    Slice slice;
    const char *key;
    const char *label;
    QRgb tint;
};

// The order here is the order of the chips. The key is what the filter bar hands back on a click,
// so each key must stay unique for the click to find its slice again.
const SliceLook kSlices[] = {
    {Slice::All, "all", "Everyone", kBrand},
    {Slice::InService, "inService", "In service", kGreen},
    {Slice::OnNotice, "onNotice", "On notice", kOrange},
    {Slice::Left, "left", "No longer here", kSlate},
};

} // namespace

EmployeeListScreen::EmployeeListScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("employeeListScreen"));
    const RosterPanel panel =
        rosterPanel(QStringLiteral("hrms_employees"),
                    QStringLiteral("Search by name, email or employee code"),
                    QStringLiteral("employeeSearch"), this, [this](const QString &t) { setQuery(t); });
    QWidget *body = panel.body;
    QVBoxLayout *column = panel.column;
    m_search = panel.search;
    m_chips = panel.chips;
    m_chipsBox = panel.chipsBox;
    m_chips->hide();

    m_roster = new QWidget;
    m_roster->setObjectName(QStringLiteral("employeeRoster"));
    m_rosterBox = new QVBoxLayout(m_roster);
    m_roster->installEventFilter(this);
    m_rosterBox->setContentsMargins(0, 0, 0, 0);
    // One painted grid for the screen's life: a search or a slice only hands it other rows.
    m_view = new EmployeeCardView;
    m_view->hide();
    // The grid reports an index into m_rows, not a position among the cards shown. It is checked
    // against the current rows before use, and a card that opens() refuses does nothing when
    // clicked.
    connect(m_view, &EmployeeCardView::openRequested, this, [this](int row) {
        if (row >= 0 && row < int(m_rows.size()))
            if (const std::optional<qint64> id = employee_rules::idOf(m_rows.at(row)); id && opens(m_rows.at(row)))
                detach(open(*id));
    });
    // A pull during a running load is ignored, so it does not start the same request twice.
    pull_to_refresh::attach(m_view, [this] {
        if (!m_loading)
            detach(load());
    });
    // The roster's load: the skeleton, the failure with Try again, or the cards; a failed
    // reload keeps the cards under the notice that they are not current.
    m_state = new LoadedStateView(new WfContent(m_roster, false));
    m_state->setObjectName(QStringLiteral("employeeState"));
    auto *skeleton = new WfSkeletonList(6, 96, QMargins(0, 4, 0, 16));
    skeleton->setObjectName(QStringLiteral("employeeSkeleton"));
    m_state->setLoadingWidget(new WfContent(skeleton, false));
    m_state->setCloudFailureLook();
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load past the time limit has failed: the screen says so as for any failure.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // The m_loading test limits this to a load the screen still counts as running. Clearing
        // the flag here lets pull to refresh and the column redraw work again, as both hold back
        // while it is set.
        if ((phase == LoadedStateView::Phase::Failed || phase == LoadedStateView::Phase::Stale) &&
            m_loading) {
            m_loading = false;
            m_error = m_state->message();
            render();
        }
    });
    column->addWidget(m_state, 1);

    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Employee Directory");
    o.subtitle = QStringLiteral("Everyone on the roster");
    o.body = body;
    m_download = new HeaderIconButton(QStringLiteral("download"), Qt::white);
    m_download->setObjectName(QStringLiteral("employeesDownload"));
    m_download->setToolTip(QStringLiteral("Download the employee master list"));
    m_download->setVisible(false);
    connect(m_download, &QAbstractButton::clicked, this, [this] { detach(exportShown()); });
    o.actions = {m_download};
    m_scaffold = WorkforceScaffold::fill(this, o);
    // The first render has to come after the scaffold is filled, because the stats strip is set
    // through m_scaffold.
    render();
    // The first load waits for the next turn of the event loop, when the constructor has returned.
    // The timer is bound to this screen, so it does not fire if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

EmployeeListScreen::~EmployeeListScreen() = default;

bool EmployeeListScreen::isLoading() const
{
    // The rows are in before their cards: loading lasts until the cards are.
    return m_loading || m_state->phase() == LoadedStateView::Phase::Loading;
}

int EmployeeListScreen::searchSuggestionCount() const
{
    return int(m_search->suggestions().size());
}

// The limit itself counts as wide: 859 gives one column, 860 gives two.
int EmployeeListScreen::columnsFor(int width)
{
    return width >= kTwoColumnWidth ? 2 : 1;
}

// Returns indices into m_rows, although they are worked out from m_facts. Both lists must
// therefore have the same length and order, which is why load() replaces them together.
QList<int> EmployeeListScreen::shownRows() const
{
    return employee_rules::shownRows(m_facts, m_slice, m_query);
}

// Three rules in order: a row without an id cannot be opened, an editor opens any other row, and
// everyone else opens only the row carrying their own login name. The empty-name test matters
// because a row with no "username" value reads as an empty string and would otherwise match an
// empty login.
bool EmployeeListScreen::opens(const QJsonObject &row) const
{
    if (!employee_rules::idOf(row))
        return false;
    if (m_editor)
        return true;
    return m_username && !m_username->isEmpty() &&
           *m_username == row.value(QStringLiteral("username")).toString();
}

// Must run again whenever the rows, the edit right or the login change. The editor flag and
// today's date are copied at this moment, while the opens callback asks the screen each time it is
// called.
void EmployeeListScreen::handRows()
{
    EmployeeCardView::Looks looks;
    looks.editor = m_editor;
    looks.today = date_utils::todayIst();
    looks.opens = [this](const QJsonObject &row) { return opens(row); };
    m_view->setRows(m_rows, looks);
}

void EmployeeListScreen::setSlice(Slice slice)
{
    m_slice = slice;
    render();
}

// Unchanged text stops here, so a repeated report of the same query costs no redraw.
void EmployeeListScreen::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    render();
}

// Query and slice are set directly rather than through their setters, so that both are reset
// before the closing render. If the search field reports its cleared text afterwards, setQuery
// finds it equal and returns.
void EmployeeListScreen::clearFilters()
{
    m_search->controller()->clear();
    m_query.clear();
    m_slice = Slice::All;
    render();
}

// Each wait may outlast the screen or be overtaken by a newer load, so after each one the
// coroutine tests the pointer first and the generation second, before it touches a member. A load
// dropped this way ends without loadFinished; one that runs to its end emits it on success and on
// failure alike.
QCoro::Task<> EmployeeListScreen::load()
{
    QPointer<EmployeeListScreen> self(this);
    // Every load asks for the same roster: the cards on show stay while it runs.
    const int gen = m_state->beginReload();
    m_loading = true;
    render();
    std::optional<QString> failure;
    // Both start from the present values, so a request that throws leaves what was known in place.
    // If the right and the login arrive and only the roster fails, the new right and login are
    // still taken over below.
    bool editor = m_editor;
    std::optional<QString> username = m_username;
    QJsonArray answer;
    try {
        editor = co_await Hrms::canEdit(QStringLiteral("employees"));
        username = co_await TokenStorage::getUsername();
        const QJsonArray got = co_await HrmsService::fetchEmployees();
        answer = got;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || !m_state->isCurrent(gen))
        co_return;
    // The rows, their facts and the suggestions are worked out on the pool; only the newest
    // load takes them in.
    std::shared_ptr<employee_rules::RosterRead> read;
    if (!failure) {
        // The answer is moved out of the local variable, so this coroutine keeps no second
        // reference to the array while the pool works on it.
        QFuture<std::shared_ptr<employee_rules::RosterRead>> reading =
            employee_rules::readRosterAside(std::exchange(answer, QJsonArray()), date_utils::todayIst());
        read = co_await reading;

        // A result that came too late is released on the pool as well, since freeing a long roster
        // here would hold up the interface.
        if (!self || !m_state->isCurrent(gen)) {
            register_core::releaseInBackground(std::move(read));
            co_return;
        }
    }
    // Compared before the members are overwritten, as afterwards there would be no difference left
    // to see.
    const bool looksChanged = editor != m_editor || username != m_username;
    m_editor = editor;
    m_download->setVisible(editor);
    m_username = username;
    if (failure) {
        // The cards of the last good load stay, not current (a first load shows the failure).
        m_error = failure;
        m_state->fail(gen, *failure);
        if (m_live->isLive())
            workforce_ui::wfSnack(this, *failure, true);
        if (looksChanged)
            handRows(); // a card's pill and opening follow the right and the login
        m_loading = false;
        if (m_live->isLive())
            render();
        emit loadFinished();
        co_return;
    }
    // The lists given up are freed on the pool, not here.
    QList<QJsonObject> oldRows = std::exchange(m_rows, std::move(read->rows));
    QList<employee_rules::RowFacts> oldFacts = std::exchange(m_facts, std::move(read->facts));
    handRows();
    register_core::releaseInBackground(std::move(oldRows));
    register_core::releaseInBackground(std::move(oldFacts));
    m_suggestions = std::move(read->suggestions);
    // Tells renderTop() that the suggestions are new; without the step it would keep the old ones
    // in the search field.
    ++m_rowsVersion;
    m_error.reset();
    m_loading = false;
    // The stats, slices and suggestions now; the cards a turn later, so that the two first
    // paints are not one long stall.
    if (m_live->isLive())
        renderTop();
    // The wait lets the event loop run between the two renders. A newer load may start in that
    // time, hence the generation test after it.
    auto pause = QCoro::sleepFor(std::chrono::milliseconds(1));
    co_await std::move(pause);
    if (!self || !m_state->isCurrent(gen))
        co_return; // a newer load has begun
    m_state->succeed(gen, 1, read->skipped); // the roster words an empty answer itself
    if (m_live->isLive())
        render();
    emit loadFinished();
}

// With no rows to show the list stays empty, which clears the strip. Editors get the split by
// employment, for example 40 on record, 35 in service and 3 on notice, with the last left out at
// zero; others see just the total. The counts cover the whole roster, whatever the search or
// slice.
void EmployeeListScreen::renderStats()
{
    QList<WfStat> stats;
    if (m_state->showsRows()) {
        const QString total = QString::number(m_rows.size());
        if (m_editor) {
            int inService = 0;
            int notice = 0;
            for (const employee_rules::RowFacts &f : m_facts) {
                inService += f.inService ? 1 : 0;
                notice += f.onNotice ? 1 : 0;
            }
            stats << WfStat{total, QStringLiteral("on record"), {}}
                  << WfStat{QString::number(inService), QStringLiteral("in service"), {}};
            if (notice > 0)
                stats << WfStat{QString::number(notice), QStringLiteral("on notice"),
                                QColor::fromRgba(kDirectoryWarnTint)};
        } else {
            stats << WfStat{total, QStringLiteral("people"), {}};
        }
    }
    // The strip is rebuilt only when what it says changes.
    QStringList said;
    // Comparing values and labels is enough, since the tint follows from the label.
    for (const WfStat &s : stats)
        said << s.value << s.label;
    if (said == m_statsSaid)
        return;
    m_statsSaid = said;
    m_scaffold->setStats(stats);
}

void EmployeeListScreen::render()
{
    renderTop();
    renderRoster();
}

void EmployeeListScreen::renderTop()
{
    renderStats();
    // Slice chips (editors only) and suggestions change only with the rows, the right or the
    // slice, not with each keystroke.
    const int chipsFor = (m_editor ? 1 : 0) + 2 * int(m_slice);
    if (chipsFor != m_chipsShown) {
        m_chipsShown = chipsFor;
        clearLayout(m_chipsBox, LayoutClear::Retire);
        m_chips->setVisible(m_editor);
        if (m_editor) {
            QList<AssetFilter> filters;
            QString selected;
            for (const SliceLook &s : kSlices) {
                filters << AssetFilter{QLatin1String(s.key), QLatin1String(s.label), std::nullopt,
                                       QColor::fromRgba(s.tint), {}};
                if (s.slice == m_slice)
                    selected = QLatin1String(s.key);
            }
            auto *bar = new AssetFilterBar(filters, selected, [this](const QString &key) {
                for (const SliceLook &s : kSlices)
                    if (key == QLatin1String(s.key))
                        QTimer::singleShot(0, this, [this, slice = s.slice] { setSlice(slice); });
            });
            bar->setObjectName(QStringLiteral("employeeSlices"));
            m_chipsBox->addWidget(bar);
        }


    }
    // The suggestions are moved into the search field once per load, which leaves m_suggestions
    // empty. Without the version test the next keystroke would hand over that empty list and wipe
    // them.
    if (m_suggestedRows != m_rowsVersion) {
        m_suggestedRows = m_rowsVersion;
        QList<SearchSuggestion> old = m_search->suggestions();
        m_search->setSuggestions(std::exchange(m_suggestions, {}));
        register_core::releaseInBackground(std::move(old));
    }
}

void EmployeeListScreen::renderRoster()
{
    // The painted grid outlives a rebuild of the roster: it is taken out of it first.
    m_rosterBox->removeWidget(m_view);
    m_view->hide();
    clearLayout(m_rosterBox, LayoutClear::Retire);
    // Recorded before the early returns, so eventFilter() compares later widths with the one last
    // rendered, even when no cards were drawn.
    m_columns = columnsFor(m_roster->width());
    if (!m_state->showsRows())
        return; // the loaded-state block shows the skeleton or the failure
    const QList<int> shown = shownRows();
    const bool filtering = !m_query.trimmed().isEmpty() || m_slice != Slice::All;
    if (shown.isEmpty()) {
        WfEmpty *empty = nullptr;
        // An empty roster explains how people get onto it and offers no button, as there is no
        // filter to lift. Otherwise the filter hid everyone: the wording names the search text if
        // there is some, even with a slice chosen, and the slice alone if not.
        if (m_rows.isEmpty()) {
            empty = new WfEmpty(QStringLiteral("groups"), QStringLiteral("Nobody on the roster yet"),
                                QStringLiteral("People appear here once they have a login. Create "
                                               "one under Access > Create User and fill in the HR "
                                               "Details section."));
        } else {
            const QString q = m_query.trimmed();
            const QString why =
                q.isEmpty()
                    ? QStringLiteral("Nobody on the roster is in this group right now.")
                    : QStringLiteral("Nothing found for \"%1\". Names, email addresses and "
                                     "employee codes are all searchable.")
                          .arg(q);
            auto *all = new QPushButton(QStringLiteral("Show everyone"));
            all->setObjectName(QStringLiteral("employeeShowEveryone"));
            workforce_ui::wfSecondaryButton(all);
            connect(all, &QPushButton::clicked, this,
                    [this] { QTimer::singleShot(0, this, [this] { clearFilters(); }); });
            empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("No one matches that"),
                                why, all);
        }
        empty->setObjectName(QStringLiteral("employeeEmpty"));
        m_rosterBox->addWidget(empty);
        m_rosterBox->addStretch();
        return;
    }
    (void)filtering;
    m_view->setHeader(countLine(int(shown.size())));
    m_view->setColumns(m_columns);
    // Only indices are passed on; the grid already has the rows themselves from handRows().
    m_view->setShown(shown);
    m_rosterBox->addWidget(m_view, 1);
    m_view->show();
}

// Builds the line above the cards. A query of nothing but spaces does not count as filtering, so
// it brings up no Clear link.
QWidget *EmployeeListScreen::countLine(int shown)
{
    const bool filtering = !m_query.trimmed().isEmpty() || m_slice != Slice::All;
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(2, 0, 2, 0);
    auto *count = label(employee_rules::countLine(shown, m_rows.size(), filtering).toUpper(), 11.5,
                        QColor::fromRgba(kSlate), 600);
    count->setObjectName(QStringLiteral("employeeCount"));
    row->addWidget(count);
    row->addStretch();
    if (filtering) {
        auto *clear = linkButton(QStringLiteral("Clear"), QStringLiteral("close"),
                                 QColor::fromRgba(kBrand), QStringLiteral("employeeClear"));
        connect(clear, &QPushButton::clicked, this,
                [this] { QTimer::singleShot(0, this, [this] { clearFilters(); }); });
        row->addWidget(clear);
    }
    return line;
}

// The await lasts until the pushed page is done, and the directory may have been closed meanwhile,
// so the reload depends on the pointer. Without a navigator nothing happens.
QCoro::Task<> EmployeeListScreen::open(qint64 id)
{
    QPointer<EmployeeListScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QCoro::Task<QVariant> pushed = nav->push(
        employees_routes::employee(), {{QLatin1String(employees_routes::argEmployeeId), id}});
    co_await std::move(pushed);
    // However the record page ends, the directory loads again.
    if (self)
        co_await load();
}

void EmployeeListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

// Redraws only if the column count would change: going from 900 to 870 keeps two columns and costs
// nothing, going on to 850 renders again with one. The event is passed on to the base class, so
// the roster still gets its resize.
bool EmployeeListScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The roster's own width decides the columns.
    if (watched == m_roster && event->type() == QEvent::Resize)
        redrawWhen(this, [this] { return !m_loading && columnsFor(m_roster->width()) != m_columns; },
                   [this] { render(); });
    return QWidget::eventFilter(watched, event);
}

// Exports what is on show, in the same order, for editors only and one run at a time. The rows and
// the query are copied before the wait, so a reload or further typing during the export changes
// neither the file nor the summary.
QCoro::Task<> EmployeeListScreen::exportShown()
{
    if (m_exporting || !m_editor)
        co_return;
    QPointer<EmployeeListScreen> self(this);
    QList<QJsonObject> rows;
    for (int i : shownRows())
        rows << m_rows.at(i);
    const bool filtering = !m_query.trimmed().isEmpty() || m_slice != employee_rules::Slice::All;
    if (rows.isEmpty()) {
        workforce_ui::wfSnack(this, filtering ? QStringLiteral("No employees match the current filter.")
                                              : QStringLiteral("No employees to export."),
                              true);
        co_return;
    }
    m_exporting = true;
    m_download->setEnabled(false);
    // A small white progress ring stands in the button's place until the export ends.
    auto *ring = new Spinner(18, 2, Qt::white);
    ring->setObjectName(QStringLiteral("employeesExporting"));
    m_download->setIconWidget(ring);
    const QString query = m_query;
    std::optional<QString> failure;
    try {
        auto writing = master_export::master(this, rows);
        co_await std::move(writing);
    } catch (...) {
        // The failure is kept as text instead of leaving the coroutine, so that the flag, the ring
        // and the button below are restored on both outcomes.
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_exporting = false;
    m_download->setIconWidget(nullptr);
    m_download->setEnabled(true);
    if (!m_live->isLive())
        co_return;
    if (failure)
        workforce_ui::wfSnack(this, QStringLiteral("Export failed: ") + *failure, true);
    else
        workforce_ui::wfSnack(this, master_export::summary(int(rows.size()), query,
                                                           master_export::inServiceCount(rows, date_utils::todayIst())));
    // Sent after a failed export too, but not when there was nothing to export or the screen is no
    // longer live.
    emit exportFinished();
}
