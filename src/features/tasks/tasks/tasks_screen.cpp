/*
 * Builds the tasks page with its received, assigned and all-tasks lists, the Assign button and the
 * AI digest sheet. Each widget starts its own load from its constructor: the coroutine takes a
 * number from its LoadedStateView, awaits TaskService and drops the outcome if the widget is gone
 * or a newer load has begun. In TasksScreen phase changes run redraw(), which decides what is
 * visible, so the fields it reads are set before the phase is moved. Tasks from all three lists
 * open through TasksScreen::openTask(), which reloads the lists once the detail page closes.
 */
#include "features/tasks/tasks/tasks_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/tasks/task_list.h"
#include "features/tasks/tasks/task_service.h"
#include "features/tasks/tasks_routes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = tasks_look;

AllTasksTab::AllTasksTab(Opener open, QWidget *parent) : QWidget(parent), m_open(std::move(open))
{
    setObjectName(QStringLiteral("allTasksTab"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("allTasksSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search by task or person"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    // arg() applies to the first literal only; the theme's rule is appended afterwards, so its
    // text is never searched for place markers.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid %1; "
                                           "border-radius: 8px; padding: 7px 8px; }")
                                .arg(QColor::fromRgba(look::border).name()) +
                            theme::offFieldRule(QStringLiteral("QLineEdit")));
    col->addWidget(m_search);
    // Typing sends no request by itself: a search starts with Return, or when the field becomes
    // empty as below.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(load()); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) {
        // The clear button empties the field: search everything again.
        if (t.isEmpty() && !isLoading())
            detach(load());
    });
    m_list = new TaskListView(TaskListModel::Party::Both, QStringLiteral("No tasks anywhere yet."));
    connect(m_list, &TaskListView::taskOpened, this, [this](const TaskItem &t) { detach(openTask(t)); });
    connect(m_list, &TaskListView::refreshRequested, this, [this] { detach(load()); });
    m_state = new LoadedStateView(m_list, this);
    m_state->setObjectName(QStringLiteral("allTasksState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    col->addWidget(m_state, 1);
    // Must come last: a QCoro task runs at once up to its first suspension, and load() already
    // reads m_search and m_state there.
    detach(load());
}

bool AllTasksTab::isLoading() const
{
    // Idle counts as loading too, so a state whose first load has not begun is not taken for a
    // finished one.
    return m_state->phase() == LoadedStateView::Phase::Idle || m_state->phase() == LoadedStateView::Phase::Loading;
}

QCoro::Task<> AllTasksTab::load()
{
    QPointer<AllTasksTab> self(this);
    // The text is copied before the wait because the user can go on typing; the answer is later
    // recorded under the search that was sent, not under what the field holds by then.
    const QString q = m_search->text();
    // The same search again keeps its list on show, and on a failure keeps it not current;
    // another search shows the failure alone.
    const bool sameView = m_shown && q.trimmed() == m_shownQuery;
    // With "ann" on show, " ann " is the same view because both sides are trimmed, while "anna" is
    // another view. Before the first success m_shown is false, so even an equal text counts as
    // another view.
    const int generation = m_state->begin(sameView ? LoadedStateView::LoadKind::SameView
                                                   : LoadedStateView::LoadKind::OtherView);
    std::exception_ptr failure;
    TaskListAnswer answer;
    try {
        auto call = TaskService::list(QStringLiteral("all"), q);
        TaskListAnswer got = co_await std::move(call);
        answer = std::move(got);
    } catch (...) {
        failure = std::current_exception();
    }
    // The widget can be destroyed during the wait, so self is tested first and no member is
    // touched when it is null. The number then settles overlapping loads: if load 2 began while
    // load 1 was waiting, the outcome of load 1 is dropped, failure or not, whichever arrives
    // first.
    if (!self || !m_state->isCurrent(generation))
        co_return;
    if (failure) {
        // Stored before fail(), so that whoever reacts to the phase change already reads the new
        // text.
        m_error = look::errorText(failure);
        m_state->fail(generation, m_error);
        // Rows kept not current still answer the search on show.
        m_shown = m_state->phase() == LoadedStateView::Phase::Stale;
        co_return;
    }
    m_error.clear();
    m_shown = true;
    m_shownQuery = q.trimmed();
    const QString empty = q.trimmed().isEmpty() ? QStringLiteral("No tasks anywhere yet.")
                                                : QStringLiteral("Nothing matches that search.");
    // The empty text depends on the search, so it is set together with the rows that answer it.
    m_list->setEmptyText(empty);
    m_list->setTasks(answer.tasks);
    // The list shows its own empty state, so a reload over it keeps it too.
    m_state->succeed(generation, std::max<qsizetype>(1, answer.tasks.size()), answer.skipped);
}

// Takes the task by value because the coroutine outlives the signal's reference. With the screen's
// opener the order is: detail page, reload of the received and assigned lists, then reload of this
// tab. Without an opener only the tab reloads.
QCoro::Task<> AllTasksTab::openTask(TaskItem task)
{
    QPointer<AllTasksTab> self(this);
    if (m_open)
        co_await m_open(task);
    // The tab may have been destroyed while the detail page was open.
    if (self)
        co_await self->load();
}

TaskDigestSheet::TaskDigestSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("taskDigestSheet"));
    setMinimumWidth(420);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 20, 20);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(QStringLiteral("auto_awesome"), QColor::fromRgba(look::violet), 22).pixmap(22, 22));
    head->addWidget(icon);
    head->addWidget(look::text(QStringLiteral("Your AI digest"), 16, true, look::ink, this), 1);
    m_refresh = look::iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), look::violet, this);
    m_refresh->setObjectName(QStringLiteral("digestRefresh"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { detach(load()); });
    head->addWidget(m_refresh);
    col->addLayout(head);
    m_body = look::text(QString(), 14, false, look::ink);
    m_body->setObjectName(QStringLiteral("digestText"));
    m_body->setWordWrap(true);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; line-height: 150%;")
                              .arg(QColor::fromRgba(look::ink).name()));
    m_state = new LoadedStateView(m_body, this);
    m_state->setObjectName(QStringLiteral("digestState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Connected before the first load() so that load's phase change is seen as well. Hiding the
    // button while loading keeps a second click from sending another AI request.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        m_refresh->setVisible(phase != LoadedStateView::Phase::Loading);
    });
    col->addWidget(m_state);
    col->addStretch(1);
    detach(load());
}

QCoro::Task<> TaskDigestSheet::load()
{
    QPointer<TaskDigestSheet> self(this);
    // A refresh keeps the digest on show; a failed one keeps it not current.
    const int loadNo = m_state->beginReload();
    QString digest;
    QString error;
    try {
        auto call = TaskService::aiDigest();
        QString got = co_await std::move(call);
        digest = got;
    } catch (...) {
        // The error is turned into text here but shown only after the check below, since the sheet
        // may have been closed during the wait.
        error = look::errorText(std::current_exception());
    }
    if (!self || !m_state->isCurrent(loadNo))
        co_return;
    if (!error.isEmpty()) {
        m_state->fail(loadNo, error);
        co_return;
    }
    // The text is put in place before the phase moves, so the body never appears with the previous
    // digest as if it were current.
    m_body->setText(digest);
    m_state->succeed(loadNo, 1);
}

bool TaskDigestSheet::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Idle || m_state->phase() == LoadedStateView::Phase::Loading;
}

QString TaskDigestSheet::shownText() const
{
    // load() writes the label only on success and never clears it, so the phase and not the label
    // tells whether its text counts.
    const LoadedStateView::Phase phase = m_state->phase();
    return phase == LoadedStateView::Phase::Rows || phase == LoadedStateView::Phase::Stale
               ? m_body->text()
               : QString();
}

TasksScreen::TasksScreen(QString portal, QWidget *parent) : QWidget(parent), m_portal(std::move(portal))
{
    setObjectName(QStringLiteral("tasksScreen"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The id
    // selector in the sheet keeps the colour from spreading to the children.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tasksScreen { background: %1; }").arg(QColor::fromRgba(look::page).name()));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_bar = new TasksPageBar(QStringLiteral("Tasks"), this);
    m_digest = look::iconButton(QStringLiteral("auto_awesome"), QStringLiteral("AI digest of your open tasks"),
                                look::violet, m_bar);
    m_digest->setObjectName(QStringLiteral("digestButton"));
    connect(m_digest, &QToolButton::clicked, this, &TasksScreen::openDigest);
    m_bar->addAction(m_digest);
    col->addWidget(m_bar);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tasksTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar { background: white; } QTabBar::tab { padding: 10px 16px; "
                                         "color: %1; border: none; } QTabBar::tab:selected { color: %2; "
                                         "border-bottom: 2px solid %2; font-weight: 600; }")
                              .arg(QColor::fromRgba(look::slate).name(), QColor::fromRgba(look::indigo).name()));
    col->addWidget(m_tabs);
    m_pages = new QStackedWidget;
    m_received = new TaskListView(TaskListModel::Party::From, QStringLiteral("No tasks assigned to you yet."), m_pages);
    m_received->setObjectName(QStringLiteral("receivedTasks"));
    m_assigned = new TaskListView(TaskListModel::Party::To, QStringLiteral("You haven't assigned any tasks yet."), m_pages);
    m_assigned->setObjectName(QStringLiteral("assignedTasks"));
    // Both lists share one load(): a refresh pulled on either asks for both again.
    for (TaskListView *list : {m_received, m_assigned}) {
        connect(list, &TaskListView::taskOpened, this, [this](const TaskItem &t) { detach(openTask(t)); });
        connect(list, &TaskListView::refreshRequested, this, [this] { detach(load()); });
    }
    m_pages->addWidget(m_received);
    m_pages->addWidget(m_assigned);
    m_state = new LoadedStateView(m_pages, this);
    m_state->setObjectName(QStringLiteral("tasksState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { redraw(); });
    col->addWidget(m_state, 1);
    // QTabBar reports -1 when it has no current tab, and adding the first tab emits a change too,
    // so the index is checked against the pages that exist at that moment.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, [this](int i) {
        if (i >= 0 && i < m_pages->count())
            m_pages->setCurrentIndex(i);
    });

    // The button is a child of the screen but in no layout; placeAssign() positions it over the
    // content.
    m_assign = look::filledButton(QStringLiteral("Assign"), look::indigo, QStringLiteral("add_task"), this);
    m_assign->setObjectName(QStringLiteral("assignTaskButton"));
    m_assign->setMinimumHeight(44);
    connect(m_assign, &QPushButton::clicked, this, [this] { detach(openAssign()); });
    // Goes through the button, so the opener does nothing while redraw() keeps the digest hidden.
    screen_openers::declare(this, QStringLiteral("AI digest"), [this] {
        if (m_digest->isVisible())
            m_digest->click();
    });
    // Sets the look for the Idle phase, which no signal has announced. Every widget has to exist
    // by now, because redraw() touches m_digest, m_tabs, m_pages and m_assign, and load() can
    // trigger it again before the constructor returns.
    redraw();
    detach(load());
}

QCoro::Task<> TasksScreen::load()
{
    QPointer<TasksScreen> self(this);
    // Every load asks for the same lists: a reload (back from a task, pull to refresh, Try
    // again) keeps the lists, tabs and Assign on show, and a failed one keeps them not current.
    // Only the first load and Retry after a failed one show the full-page spinner.
    const LoadedStateView::Phase before = m_state->phase();
    // Worked out before beginReload(), whose phase change makes redraw() read it. Idle and Failed
    // give true, Rows and Stale give false. A load begun during another inherits its kind: over a
    // quiet reload it stays quiet, over a spinning one it goes on spinning.
    m_spinning =
        !(before == LoadedStateView::Phase::Rows || before == LoadedStateView::Phase::Stale ||
          (before == LoadedStateView::Phase::Loading && !m_spinning));
    const int loadNo = m_state->beginReload();
    std::exception_ptr failure;
    TaskListAnswer received;
    TaskListAnswer assigned;
    try {
        auto first = TaskService::list(QStringLiteral("received"));
        TaskListAnswer got = co_await std::move(first);
        received = std::move(got);
        // The first answer decides whether the second request is made; otherwise assigned stays
        // empty. If the second request throws, the whole load fails and the received tasks just
        // fetched are not shown.
        if (received.canAssign) {
            auto second = TaskService::list(QStringLiteral("assigned"));
            TaskListAnswer more = co_await std::move(second);
            assigned = std::move(more);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !m_state->isCurrent(loadNo))
        co_return;
    if (failure) {
        m_error = look::errorText(failure);
        m_spinning = false;
        m_state->fail(loadNo, m_error);
        co_return;
    }
    // The count check adds the tabs once, however often load() runs. Tab order must match page
    // order: 0 received, 1 assigned, 2 all. The tabs are never removed; redraw() hides them if a
    // later answer no longer allows assigning.
    if (received.canAssign && m_tabs->count() == 0) {
        m_tabs->addTab(QStringLiteral("My Tasks"));
        m_tabs->addTab(QStringLiteral("Assigned by me"));
        m_tabs->addTab(QStringLiteral("All tasks"));
        m_all = new AllTasksTab([self](TaskItem t) -> QCoro::Task<> {
            if (self)
                co_await self->openTask(t);
        }, m_pages);
        m_pages->addWidget(m_all);
    }
    // Set before succeed(), because redraw() reads m_canAssign and m_spinning when the phase
    // changes.
    m_canAssign = received.canAssign;
    m_error.clear();
    m_spinning = false;
    m_received->setTasks(received.tasks);
    m_assigned->setTasks(assigned.tasks);
    // The pages are always shown: each list has its own empty state.
    m_state->succeed(loadNo, std::max<qsizetype>(1, received.tasks.size()),
                     received.skipped + assigned.skipped);
}

bool TasksScreen::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Idle || m_state->phase() == LoadedStateView::Phase::Loading;
}

QCoro::Task<> TasksScreen::openTask(TaskItem task)
{
    QPointer<TasksScreen> self(this);
    Navigator *nav = Navigator::of(this);
    // Without a navigator nothing was opened, so there is nothing to reload for.
    if (!nav)
        co_return;
    auto page = nav->push(tasks_routes::taskDetail, {{tasks_routes::argTaskId, task.id}});
    co_await std::move(page);
    // Reloads whatever the page returned, since the task may have been changed there.
    if (self)
        co_await self->load();
}

QCoro::Task<> TasksScreen::openAssign()
{
    QPointer<TasksScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto page = nav->push(tasks_routes::assignTask);
    const QVariant result = co_await std::move(page);
    // An invalid QVariant converts to false, so leaving the page without creating a task costs no
    // reload.
    if (self && result.toBool())
        co_await self->load();
}

void TasksScreen::openDigest()
{
    SheetOptions options;
    options.heightFactor = 0;
    options.width = 640;
    // A new sheet is made on each opening and its constructor fetches the digest, so no text
    // carries over from an earlier one.
    SheetHost::open(window(), new TaskDigestSheet, options);
}

void TasksScreen::redraw()
{
    // The tab bar and Assign stay as the last successful load left them (a failure included);
    // the digest is offered only while the lists are on show (kept not current included).
    const LoadedStateView::Phase phase = m_state->phase();
    // Loading alone is not enough: during a quiet reload m_spinning is false, so spinning is
    // false, shown is true and the lists stay.
    const bool spinning = phase == LoadedStateView::Phase::Idle ||
                          (phase == LoadedStateView::Phase::Loading && m_spinning);
    const bool shown = !spinning && phase != LoadedStateView::Phase::Failed;
    const bool tabs = !spinning && m_canAssign && m_tabs->count() > 0;
    m_digest->setVisible(shown);
    m_tabs->setVisible(tabs);
    m_assign->setVisible(!spinning && m_canAssign);
    // Without tabs the user could not leave another page, so the received list at index 0 is
    // forced. If the right to assign is lost while tab 2 is open, the page goes from 2 back to 0.
    if (shown)
        m_pages->setCurrentIndex(tabs ? std::max(0, m_tabs->currentIndex()) : 0);
    placeAssign();
}

void TasksScreen::placeAssign()
{
    // Label and icon decide the button's size, so it is brought up to date before the button is
    // placed.
    m_assign->adjustSize();
    look::placeFloating(m_assign, this, QSize(120, 44));
}

void TasksScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout moves the button, so it has to be placed again on each resize.
    placeAssign();
}
