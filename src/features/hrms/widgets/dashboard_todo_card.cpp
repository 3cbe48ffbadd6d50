/*
 * Keeps one day's tasks in m_todos and redraws the whole card from that list, the editable flag,
 * the failure text and the phase of the load. The constructor builds the fixed parts once;
 * rebuild() recreates the rows on each change. Loading and sending run as coroutines that check
 * the card is still there and live before they touch it again. An add waits for the server before
 * the list changes, while a tick or delete changes m_todos first and is sent afterwards. Each send
 * goes through a guard, with a check step that reads the day's list again to see whether the
 * change arrived.
 */
#include "features/hrms/widgets/dashboard_todo_card.h"

#include "core/widgets/pill.h"

#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/net/record_path.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/services/hrms_service.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed English names, so the day tag does not follow the system's language; the index is the
// month minus one.
const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Gives -1 when the id is missing or is not a whole JSON number.
qint64 idOf(const QJsonValue &todo)
{
    return todo.toObject().value(QStringLiteral("id")).toInteger(-1);
}

// A missing flag, or one that is not a boolean, counts as not done.
bool isDone(const QJsonObject &todo)
{
    return todo.value(QStringLiteral("is_done")).toBool(false);
}

} // namespace

DashboardTodoCard::DashboardTodoCard(const QString &day, bool editable, QWidget *parent)
    : DashCard(new QWidget, 16, parent), m_day(day), m_editable(editable),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("dashboardTodoCard"));
    // The handlers set on this guard use widgets that are created further down. That holds because
    // the guard first runs in create(), which needs a finished card.
    m_addGuard = new send::SendGuard(this, {QStringLiteral("the task"), QStringLiteral("added")});
    m_addGuard->setShowsErrors(false);
    // Messages of the guard land in the card's own failure line.
    m_addGuard->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        if (m_live->isLive())
            setFailure(text);
    });
    // rebuild() reads isAdding(), so this is what disables the add button when a send starts and
    // enables it again at the end.
    connect(m_addGuard, &send::SendGuard::busyChanged, this, [this] {
        if (m_live->isLive())
            rebuild();
    });
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    // Created without a parent; it gets the content widget as its parent when the header joins the
    // column below.
    header->addWidget(new DashIconBadge(QStringLiteral("checklist"), QColor(Dash::accent), 30));
    auto *title = new QLabel(QStringLiteral("My To-Do"), content());
    title->setStyleSheet(QStringLiteral("font-weight: 800; color: #1E293B;"));
    header->addWidget(title, 1);
    m_count = new QLabel(content());
    m_count->setObjectName(QStringLiteral("todoCount"));
    m_count->setStyleSheet(QStringLiteral("color: #64748B; font-weight: 600;"));
    header->addWidget(m_count);
    column->addLayout(header);
    m_inputRow = new QWidget(content());
    auto *inputLine = new QHBoxLayout(m_inputRow);
    inputLine->setContentsMargins(0, 0, 0, 0);
    m_input = new QLineEdit(m_inputRow);
    m_input->setObjectName(QStringLiteral("todoInput"));
    m_input->setPlaceholderText(QStringLiteral("Add a task for today…"));
    connect(m_input, &QLineEdit::returnPressed, this, &DashboardTodoCard::add);
    inputLine->addWidget(m_input, 1);
    m_addButton = new QToolButton(m_inputRow);
    m_addButton->setObjectName(QStringLiteral("todoAdd"));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(QStringLiteral("Add"));
    // A square as tall as the input beside it, filled with the card's accent.
    m_input->ensurePolished();
    // The size hint is read after polishing, so the style's font and padding count. A hint of 34
    // gives a side of 40, a hint of 46 stays 46.
    const int side = std::max(m_input->sizeHint().height(), 40);
    m_input->setFixedHeight(side);
    m_addButton->setFixedSize(side, side);
    m_addButton->setIcon(icons::icon(QStringLiteral("add"), Qt::white, 24));
    m_addButton->setIconSize(QSize(24, 24));
    m_addButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 12px; }"
                       "QToolButton:hover { background: %2; }"
                       "QToolButton:disabled { background: %3; }")
            .arg(Dash::cssColor(QColor(Dash::accent)), Dash::cssColor(QColor(Dash::accent).lighter(115)),
                 Dash::cssColor(QColor(Dash::muted))));
    connect(m_addButton, &QToolButton::clicked, this, &DashboardTodoCard::add);
    inputLine->addWidget(m_addButton);
    column->addWidget(m_inputRow);
    m_failureLabel = new QLabel(content());
    m_failureLabel->setObjectName(QStringLiteral("todoFailure"));
    // Plain format shows any markup inside an error text as it is written.
    m_failureLabel->setTextFormat(Qt::PlainText);
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setStyleSheet(QStringLiteral("color: #DC2626; font-size: 12px;"));
    column->addWidget(m_failureLabel);
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("todoRows"));
    m_body = new QVBoxLayout(rows);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(4);
    m_state = new LoadedStateView(rows, content());
    m_state->setObjectName(QStringLiteral("todoState"));
    // Queued, so the reload starts from the event loop and not in the middle of the view's own
    // signal.
    connect(m_state, &LoadedStateView::retryRequested, this, &DashboardTodoCard::reload,
            Qt::QueuedConnection);
    // Every end of a load (its answer, or the view's time limit) shows through here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed)
            m_todos = {}; // never an earlier day's tasks behind the failure
        // A reload of the day on show keeps its list as it is until the answer.
        if (!state_holder::reloadRunsOverRows(m_state))
            rebuild();
    });
    column->addWidget(m_state);
    // From here on every widget that rebuild() touches exists. The load comes last because its
    // phase changes can call rebuild() themselves.
    rebuild();
    load();
}

// The day is stored before anything is redrawn or loaded, because load() and rebuild() both read
// m_day. With the same day only the controls are redrawn for the new editable flag.
void DashboardTodoCard::setDay(const QString &day, bool editable)
{
    const bool other = day != m_day;
    m_day = day;
    m_editable = editable;
    if (other) {
        // The old tasks go at once, so none of them can be ticked or tagged against the new day.
        // Clearing the failure then redraws the card before the new load begins.
        m_todos = {};
        setFailure({});
        load();
    } else {
        rebuild();
    }
}

void DashboardTodoCard::reload()
{
    load();
}

// Fetches the tasks of m_day and replaces m_todos in one step. A QCoro task starts running when it
// is called, so callers that do not await it still start the load; they get control back at its
// first suspension.
QCoro::Task<> DashboardTodoCard::load()
{
    QPointer<DashboardTodoCard> self(this);
    // The day is the view: a failed reload of the day on show keeps its tasks, not current.
    const int load = m_state->beginView(m_day);
    QJsonArray list;
    QString error;
    try {
        auto fetching = HrmsService::fetchTodos(m_day);
        QJsonArray got = co_await std::move(fetching);
        list = std::move(got);
    } catch (const std::exception &e) {
        // The error is only noted here. Whether it may be shown depends on the check below, so the
        // failure of an outdated load does not reach the card.
        error = app_messages::describeApiError(e);
    }
    // A newer load (another day, a retry) has the last word.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    // If this turns the phase to Failed, the handler in the constructor empties m_todos; rows that
    // stay on show as not current are kept.
    if (!error.isEmpty()) {
        m_state->fail(load, error);
        co_return;
    }
    // A task without a readable id can be neither ticked nor deleted: counted, not shown.
    QJsonArray todos;
    // For example, of five entries, one that is no object and one without a readable id leave
    // three tasks and a skipped count of 2.
    int skipped = 0;
    for (const QJsonValue &v : list) {
        if (v.isObject() && net::readRecordId(v.toObject().value(QStringLiteral("id"))))
            todos.append(v);
        else
            ++skipped;
    }
    // The list is set before the state view is told of the success, because the phase change
    // redraws the rows from m_todos.
    m_todos = todos;
    // The body holds its own empty note.
    m_state->succeed(load, 1, skipped);
}

bool DashboardTodoCard::isLoading() const
{
    return state_holder::loading(m_state);
}

bool DashboardTodoCard::loadFailed() const
{
    return m_state->phase() == LoadedStateView::Phase::Failed;
}

bool DashboardTodoCard::needsReload() const
{
    return loadFailed() || m_state->phase() == LoadedStateView::Phase::Stale;
}

void DashboardTodoCard::add()
{
    // Text of spaces only becomes empty and is not sent. The input keeps its text until the server
    // has accepted the task, so a failed add can be tried again without retyping.
    const QString text = m_input->text().trimmed();
    if (text.isEmpty() || isAdding() || !m_editable)
        return;
    create(text);
}

namespace {

// The arguments are taken by value because the coroutine is suspended during the request and must
// hold its own copies; references could outlive what they point to.
QCoro::Task<send::Outcome> addTodo(QString day, QString text, QString key)
{
    const QJsonObject reply = co_await HrmsService::createTodo(day, text, key);
    co_return send::Outcome::done(reply);
}

// The check of a send against the day's tasks as the server now holds them; a failed read
// leaves the outcome unknown.
QCoro::Task<send::CheckResult> checkTodos(QString day,
                                          std::function<send::CheckResult(const QJsonArray &)> judge)
{
    // An exception from the read becomes "unknown" and not "not found", since a list that could
    // not be read proves nothing about the send.
    QJsonArray list;
    try {
        auto fetching = HrmsService::fetchTodos(day);
        QJsonArray got = co_await std::move(fetching);
        list = std::move(got);
    } catch (...) {
        co_return send::CheckResult::unknown(
            app_messages::describeApiError(std::current_exception()));
    }
    co_return judge(list);
}

// A task of that text the list did not hold before the send.
QCoro::Task<send::CheckResult> findAdded(QString day, QString text, QList<qint64> before)
{
    return checkTodos(day, [text, before](const QJsonArray &list) {
        for (const QJsonValue &v : list) {
            const QJsonObject todo = v.toObject();
            // The text alone is not enough, as two tasks may read the same. With ids 4 and 7 known
            // before and a task 4 "Call" among them, adding another "Call" matches a new id 9 but
            // not 4.
            if (todo.value(QStringLiteral("text")).toString() == text && !before.contains(idOf(todo)))
                return send::CheckResult::found(todo);
        }
        return send::CheckResult::notFound();
    });
}

} // namespace

bool DashboardTodoCard::isAdding() const
{
    return m_addGuard->isBusy();
}

// Sends a new task and reloads the list once it is accepted, so the row appears with the id given
// by the server.
QCoro::Task<> DashboardTodoCard::create(QString text)
{
    QPointer<DashboardTodoCard> self(this);
    // The known ids are collected before the send starts; collected later, they could already
    // include the new task and the check would miss it.
    QList<qint64> before;
    for (const QJsonValue &v : std::as_const(m_todos))
        before << idOf(v);
    // A copy, because setDay() may change m_day during the send, and the check must still look at
    // the day the task was written for.
    const QString day = m_day;
    const QJsonObject body{{QStringLiteral("date"), day}, {QStringLiteral("text"), text}};
    send::SendStep step = [day, text](QString key) { return addTodo(day, text, key); };
    send::CheckStep check = [day, text, before]() { return findAdded(day, text, before); };
    // The print covers both day and text, so the same words on another day make a different body.
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_addGuard->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.ok()) {
        m_input->clear();
        setFailure({});
        // This loads the day now on show, which may have changed since the send began.
        co_await load();
    } else if (outcome.kind != send::Outcome::Kind::Ignored) {
        // A timeout does not prove that the task was not added, so its message is shown without
        // the prefix that would say so.
        setFailure(outcome.timedOut ? outcome.message
                                    : QStringLiteral("Could not add the task: ") + outcome.message);
    }
}

// Positions change when the list is reloaded or a row is removed, so callers look the id up afresh
// and do not keep an index. Gives -1 when the task is not in the list.
qsizetype DashboardTodoCard::indexOf(qint64 id) const
{
    for (qsizetype i = 0; i < m_todos.size(); ++i)
        if (idOf(m_todos.at(i)) == id)
            return i;
    return -1;
}

namespace {

// Sends the wanted state and not a flip, so repeating the request asks for the same result.
QCoro::Task<send::Outcome> tickTodo(qint64 id, bool done)
{
    co_await HrmsService::updateTodo(id, done);
    co_return send::Outcome::done();
}

QCoro::Task<send::Outcome> deleteTodo(qint64 id)
{
    co_await HrmsService::deleteTodo(id);
    co_return send::Outcome::done();
}

// The task as the server now holds it: found when it shows the change (ticked as done, or gone
// when deleted is set).
QCoro::Task<send::CheckResult> findChanged(QString day, qint64 id, bool done, bool deleted)
{
    return checkTodos(day, [id, done, deleted](const QJsonArray &list) {
        for (const QJsonValue &v : list) {
            const QJsonObject todo = v.toObject();
            if (idOf(todo) != id)
                continue;
            // Suppose task 7 was ticked as done: a listed 7 with is_done true is found, with false
            // it is not. For a delete, a 7 that is still listed means the change did not arrive,
            // whatever its tick.
            if (!deleted && isDone(todo) == done)
                return send::CheckResult::found(todo);
            return send::CheckResult::notFound();
        }
        // The id is not in the list: that is the proof of a delete, but a tick on a missing task
        // cannot be confirmed.
        return deleted ? send::CheckResult::found() : send::CheckResult::notFound();
    });
}

} // namespace

// Returns the guard of one task, creating it at first use. Tick and delete share it, so neither
// can start while the other is running for the same task; different tasks do not block each other.
send::SendGuard *DashboardTodoCard::rowGuard(qint64 id)
{
    // A reference into the hash: a new id gets a null entry, which is filled in below. The guards
    // have the card as parent and stay in the hash after their task is gone.
    send::SendGuard *&guard = m_rowGuards[id];
    if (!guard) {
        guard = new send::SendGuard(this, {QStringLiteral("the task"), QStringLiteral("updated")});
        guard->setShowsErrors(false);
        guard->setNotifier([this](const QString &text, send::SendGuard::Tone) {
            if (m_live->isLive())
                setFailure(text);
        });
    }
    return guard;
}

// Flips the tick in m_todos and on screen first, then sends it; sendTick() puts it back if the
// send fails.
void DashboardTodoCard::toggle(qint64 id)
{
    const qsizetype i = indexOf(id);
    // The index is tested before the guard is asked for, so an unknown id does not create a guard.
    if (!m_editable || i < 0 || rowGuard(id)->isBusy())
        return;
    QJsonObject todo = m_todos.at(i).toObject();
    const bool done = !isDone(todo);
    // Kept for the undo; it is undefined when the task has no date field.
    const QJsonValue oldDate = todo.value(QStringLiteral("date"));
    todo.insert(QStringLiteral("is_done"), done);
    // A task finished today belongs to today: one dated 2 March and ticked on 5 March takes the
    // date 5 March, and its "2 Mar" tag disappears. Unticking leaves the date alone.
    if (done)
        todo.insert(QStringLiteral("date"), m_day);
    m_todos.replace(i, todo);
    rebuild();
    sendTick(id, done, oldDate);
}

// Sends a tick that is already on show. On success there is nothing left to do, since m_todos has
// held the new state from the start.
QCoro::Task<> DashboardTodoCard::sendTick(qint64 id, bool done, QJsonValue oldDate)
{
    QPointer<DashboardTodoCard> self(this);
    const QString day = m_day;
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("is_done"), done}};
    send::SendStep step = [id, done](QString) { return tickTodo(id, done); };
    send::CheckStep check = [day, id, done]() { return findChanged(day, id, done, false); };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = rowGuard(id)->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    if (!self || !m_live->isLive() || outcome.ok() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // Not saved (or not known to be): the tick goes back.
    const qsizetype i = indexOf(id);
    // The task may have left the list while the send ran, for instance through a change of day;
    // then there is no row to restore, but the failure is still shown.
    if (i >= 0) {
        QJsonObject todo = m_todos.at(i).toObject();
        // toggle() had set the opposite of the old state, so the negation is the old state.
        todo.insert(QStringLiteral("is_done"), !done);
        // Undefined means the task had no date before, so the field added by the tick is taken out
        // again.
        if (oldDate.isUndefined())
            todo.remove(QStringLiteral("date"));
        else
            todo.insert(QStringLiteral("date"), oldDate);
        m_todos.replace(i, todo);
    }
    // Setting the failure also redraws the rows, which is what puts the old tick back on screen.
    setFailure(outcome.timedOut ? outcome.message
                                : QStringLiteral("Could not update the task: ") + outcome.message);
}

void DashboardTodoCard::remove(qint64 id)
{
    const qsizetype i = indexOf(id);
    if (!m_editable || i < 0 || rowGuard(id)->isBusy())
        return;
    // No copy of the task or its place is kept; a failed delete gets them back from the server
    // through the reload in sendDelete().
    m_todos.removeAt(i);
    rebuild();
    sendDelete(id);
}

QCoro::Task<> DashboardTodoCard::sendDelete(qint64 id)
{
    QPointer<DashboardTodoCard> self(this);
    const QString day = m_day;
    // The body serves only for the fingerprint; the request itself carries just the id.
    const QJsonObject body{{QStringLiteral("delete"), id}};
    send::SendStep step = [id](QString) { return deleteTodo(id); };
    send::CheckStep check = [day, id]() { return findChanged(day, id, false, true); };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = rowGuard(id)->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    if (!self || !m_live->isLive() || outcome.ok() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    setFailure(outcome.timedOut ? outcome.message
                                : QStringLiteral("Could not delete the task: ") + outcome.message);
    // The reload leaves m_failure alone, so the message stays next to the restored list. If the
    // reload fails too, the state view's error takes its place.
    load();
}

void DashboardTodoCard::setFailure(const QString &message)
{
    m_failure = message;
    rebuild();
}

QString DashboardTodoCard::countText() const
{
    return m_count->text();
}

QString DashboardTodoCard::bodyMessage() const
{
    // The pointer is set only while the empty note is on show, and rebuild() resets it.
    return m_message ? m_message->text() : QString();
}

// A task dated 2 March and listed on 5 March gives "2 Mar"; one dated 5 March gives nothing.
QString DashboardTodoCard::dayTag(const QJsonObject &todo, const QString &day)
{
    const QString date = todo.value(QStringLiteral("date")).toString();
    if (date == day)
        return {};
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // A missing or malformed date gives no tag. The test also keeps the month index within 0 to
    // 11, as month() is 0 for an invalid date.
    if (!d.isValid())
        return {};
    return QString::number(d.day()) + QLatin1Char(' ') + QLatin1String(kMonths[d.month() - 1]);
}

// Deletes the rows and creates them again from the current state. It does no loading or sending,
// so it can be called after any change.
void DashboardTodoCard::rebuild()
{
    clearLayout(m_body, LayoutClear::Delete);
    // The old note was deleted with the rows, so the pointer must not be left for bodyMessage() to
    // follow.
    m_message = nullptr;
    m_inputRow->setVisible(m_editable);
    m_addButton->setEnabled(!isAdding());
    // While the load has failed, the state view shows that error alone. m_failure is hidden but
    // not cleared.
    m_failureLabel->setText(loadFailed() ? QString() : m_failure);
    m_failureLabel->setVisible(!loadFailed() && !m_failure.isEmpty());
    int done = 0;
    for (const QJsonValue &t : m_todos)
        done += isDone(t.toObject()) ? 1 : 0;
    // The day's answer on show: fresh, kept while its reload runs, or not current.
    const bool shown = m_state->showsRows();
    // Two ticked tasks out of five give "2/5"; the text is empty without tasks or while no answer
    // for the day is on show.
    m_count->setText(m_todos.isEmpty() || !shown
                         ? QString()
                         : QStringLiteral("%1/%2").arg(done).arg(m_todos.size()));
    QWidget *host = m_body->parentWidget();
    if (!shown)
        return; // the state block shows the spinner or the failure with Retry
    if (m_todos.isEmpty()) {
        m_message = new QLabel(m_editable ? QStringLiteral("Nothing yet — add your first task.")
                                          : QStringLiteral("No tasks were noted for this day."),
                               host);
        m_message->setObjectName(QStringLiteral("todoEmpty"));
        m_message->setStyleSheet(QStringLiteral("color: #64748B;"));
        m_body->addWidget(m_message);
        return;
    }
    for (const QJsonValue &value : m_todos) {
        const QJsonObject todo = value.toObject();
        // The buttons capture the id by value and not the row's position, which could point at
        // another task after a removal or a reload.
        const qint64 id = idOf(value);
        const bool ticked = isDone(todo);
        auto *row = new QWidget(host);
        row->setObjectName(QStringLiteral("todoRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto *check = new QToolButton(row);
        check->setObjectName(QStringLiteral("todoCheck"));
        check->setAutoRaise(true);
        check->setIcon(icons::icon(ticked ? QStringLiteral("check_circle")
                                          : QStringLiteral("radio_button_unchecked"),
                                   ticked ? QColor(0xFF00B853) : QColor(0xFF94A3B8), 20));
        check->setEnabled(m_editable);
        // Queued, because toggle() calls rebuild(), which deletes this very button; its click must
        // be fully handled by then. The delete button needs the same.
        connect(
            check, &QToolButton::clicked, this, [this, id] { toggle(id); }, Qt::QueuedConnection);
        line->addWidget(check);
        auto *text = new QLabel(todo.value(QStringLiteral("text")).toString(), row);
        text->setObjectName(QStringLiteral("todoText"));
        // Users type this text, so it is shown literally and not read as rich text.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setStyleSheet(ticked
                                ? QStringLiteral("color: #94A3B8; text-decoration: line-through;")
                                : QStringLiteral("color: #1E293B;"));
        line->addWidget(text, 1);
        const QString tag = dayTag(todo, m_day);
        if (!tag.isEmpty()) {
            pill::Style style;
            style.background = QColor(0xFF, 0xF3, 0xC7);
            style.foreground = QColor(0xB4, 0x53, 0x09);
            style.height = 18;
            style.padding = 6;
            style.radius = 6;
            auto *chip = new PillLabel(tag, style, row);
            chip->setObjectName(QStringLiteral("todoDayTag"));
            QFont small = chip->font();
            small.setPixelSize(11);
            chip->setFont(small);
            line->addWidget(chip);
        }
        // On a read-only day the delete button is not created, while the check stays as a disabled
        // sign of the state.
        if (m_editable) {
            auto *cross = new QToolButton(row);
            cross->setObjectName(QStringLiteral("todoDelete"));
            cross->setAutoRaise(true);
            cross->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF94A3B8), 16));
            connect(
                cross, &QToolButton::clicked, this, [this, id] { remove(id); },
                Qt::QueuedConnection);
            line->addWidget(cross);
        }
        m_body->addWidget(row);
    }
}
