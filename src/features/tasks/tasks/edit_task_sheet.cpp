/*
 * Builds the sheet that edits one existing task, and the searchable people list from which a new
 * assignee is chosen. Edits to priority, deadline and assignee are held in members whose setters
 * end in redraw(), which derives the look of the controls from them; title and details stay in
 * their fields until save() reads them. save() gathers both into a TaskUpdate, sends it through
 * the SendGuard and emits saved, which show() turns into the result its caller awaits. The sheet
 * may be destroyed while a coroutine is suspended, so the member coroutines hold a QPointer to it
 * and check that before touching members again.
 */
#include "features/tasks/tasks/edit_task_sheet.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/tasks/task_send.h"
#include "features/tasks/tasks/task_service.h"
#include "features/tasks/tasks/task_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

namespace look = tasks_look;

namespace {

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    return look::text(text, 12, true, look::slate, parent);
}

// Deadline and assignee are picked rather than typed, so their buttons borrow the field CSS and
// left alignment to sit among the real input fields.
QPushButton *rowButton(QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; %1 color: %2; }").arg(look::fieldCss(), QColor::fromRgba(look::ink).name()));
    return b;
}

} // namespace

// Widgets are made first and filled last: redraw() writes to nearly all of them without null
// checks, so it may run only once they exist. loadUsers() redraws again at its start, so it too
// must stay at the end.
EditTaskSheet::EditTaskSheet(TaskItem task, QWidget *parent) : QWidget(parent), m_task(std::move(task))
{
    setObjectName(QStringLiteral("editTaskSheet"));
    m_send = new send::SendGuard(this, {QStringLiteral("the task"), QStringLiteral("saved")});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        look::snack(this, text, send::toldAsFailure(tone));
    });
    // These are working copies. m_task keeps the values the sheet was opened with, while the
    // setters change only the copies.
    m_priority = m_task.priority;
    m_due = date_utils::toIst(m_task.dueAt);
    m_assignee = m_task.assignedTo;
    m_assigneeName = m_task.assignedToName;
    setMinimumWidth(480);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(QStringLiteral("edit"), QColor::fromRgba(look::indigo), 20).pixmap(20, 20));
    head->addWidget(icon);
    head->addWidget(look::text(QStringLiteral("Edit task"), 17, true, look::ink, this), 1);
    col->addLayout(head);

    col->addWidget(fieldLabel(QStringLiteral("Title"), this));
    m_title = new QLineEdit(m_task.title, this);
    m_title->setObjectName(QStringLiteral("editTitle"));
    m_title->setPlaceholderText(QStringLiteral("What needs doing"));
    m_title->setStyleSheet(look::fieldSheet(QStringLiteral("QLineEdit")));
    col->addWidget(m_title);
    col->addWidget(fieldLabel(QStringLiteral("Details"), this));
    m_details = new QPlainTextEdit(m_task.description, this);
    m_details->setObjectName(QStringLiteral("editDetails"));
    m_details->setPlaceholderText(QStringLiteral("Anything the person should know"));
    m_details->setFixedHeight(110);
    m_details->setStyleSheet(look::fieldSheet(QStringLiteral("QPlainTextEdit")));
    col->addWidget(m_details);

    col->addWidget(fieldLabel(QStringLiteral("Priority"), this));
    auto *prow = new QHBoxLayout;
    // The first of each pair is the code kept in m_priority and sent on saving, the second is only
    // the label. A new priority needs a code that task_ui::priorityColor can colour.
    const QList<QPair<QString, QString>> priorities{{"LOW", "Low"}, {"MEDIUM", "Medium"}, {"HIGH", "High"}};
    for (const auto &[code, label] : priorities) {
        auto *b = new QPushButton(label, this);
        b->setObjectName(QStringLiteral("editPriority_") + code);
        // redraw() reads this property back to tell which button matches m_priority, so the
        // buttons need no lookup table of their own.
        b->setProperty("code", code);
        b->setMinimumHeight(36);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, code] { setPriority(code); });
        m_priorityButtons.append(b);
        prow->addWidget(b, 1);
    }
    col->addLayout(prow);

    col->addWidget(fieldLabel(QStringLiteral("Due"), this));
    auto *drow = new QHBoxLayout;
    m_dueRow = rowButton(this);
    m_dueRow->setObjectName(QStringLiteral("editDue"));
    m_dueRow->setIcon(icons::icon(QStringLiteral("schedule")));
    connect(m_dueRow, &QPushButton::clicked, this, [this] { detach(pickDue()); });
    drow->addWidget(m_dueRow, 1);
    m_clearDue = new QPushButton(this);
    m_clearDue->setObjectName(QStringLiteral("clearDue"));
    m_clearDue->setIcon(icons::icon(QStringLiteral("close")));
    m_clearDue->setToolTip(QStringLiteral("Clear the deadline"));
    m_clearDue->setFlat(true);
    connect(m_clearDue, &QPushButton::clicked, this, [this] { setDue({}); });
    drow->addWidget(m_clearDue);
    col->addLayout(drow);

    col->addWidget(fieldLabel(QStringLiteral("Assigned to"), this));
    auto *arow = new QHBoxLayout;
    m_assigneeRow = rowButton(this);
    m_assigneeRow->setObjectName(QStringLiteral("editAssignee"));
    m_assigneeRow->setIcon(icons::icon(QStringLiteral("assignment_ind")));
    connect(m_assigneeRow, &QPushButton::clicked, this, [this] { detach(pickAssignee()); });
    arow->addWidget(m_assigneeRow, 1);
    m_changed = look::text(QStringLiteral("changed"), 11, true, look::indigo, this);
    m_changed->setObjectName(QStringLiteral("assigneeChanged"));
    arow->addWidget(m_changed);
    col->addLayout(arow);
    // A failed load of the people: the failure and Retry, never a picker that offers nobody.
    m_usersFailure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_usersFailure->setObjectName(QStringLiteral("assigneesFailure"));
    m_usersFailure->hide();
    connect(m_usersFailure, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(loadUsers()); });
    col->addWidget(m_usersFailure);

    // For a task that doesn't repeat, m_series and m_seriesNote are not created, so code that uses
    // them must test m_series first, as redraw() and save() do.
    if (m_task.isRecurring()) {
        m_series = new QCheckBox(QStringLiteral("Apply to future occurrences too"), this);
        m_series->setObjectName(QStringLiteral("applyToSeries"));
        m_seriesNote = look::text(QString(), 12, false, look::slate, this);
        connect(m_series, &QCheckBox::toggled, this, [this] { redraw(); });
        col->addWidget(m_series);
        col->addWidget(m_seriesNote);
    }
    m_save = look::filledButton(QStringLiteral("Save changes"), look::indigo, QStringLiteral("check"), this);
    m_save->setObjectName(QStringLiteral("saveTask"));
    m_save->setMinimumHeight(44);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    col->addSpacing(6);
    col->addWidget(m_save);
    redraw();
    detach(loadUsers());
}

// Opens the sheet over the window of the context widget and waits until it closes. If it closes
// without a save, the caller gets the Result as it was first constructed.
QCoro::Task<EditTaskSheet::Result> EditTaskSheet::show(QWidget *context, TaskItem task)
{
    auto *content = new EditTaskSheet(std::move(task));
    SheetOptions options;
    options.width = 560;
    SheetHost *sheet = SheetHost::open(context->window(), content, options);
    // Shared between this coroutine and the saved handler, so the handler can fill it while the
    // coroutine is suspended.
    auto result = std::make_shared<Result>();
    // The sheet is the connection's context object, so the handler is dropped with it and can't
    // call done() on a destroyed sheet. The result is filled before done(), because done() is what
    // ends the wait.
    connect(content, &EditTaskSheet::saved, sheet, [sheet, result](const std::optional<TaskItem> &t) {
        result->saved = true;
        result->task = t;
        sheet->done(true);
    });
    auto waiting = sheet->result();
    co_await std::move(waiting);
    co_return *result;
}

// Runs once from the constructor and again on Retry. Clearing the old error before the first
// redraw hides the failure block and shows the loading text while the request is out.
QCoro::Task<> EditTaskSheet::loadUsers()
{
    QPointer<EditTaskSheet> self(this);
    m_loadingUsers = true;
    m_usersError.clear();
    redraw();
    AssignableUsers users;
    // Outcome and failure are kept in locals until the sheet is known to be alive; writing to
    // members inside the try or catch would touch a destroyed object if it was closed meanwhile.
    QString failure;
    try {
        auto call = TaskService::assignableUsers();
        AssignableUsers got = co_await std::move(call);
        users = std::move(got);
    } catch (...) {
        failure = app_messages::userErrorText(std::current_exception(),
                                              QStringLiteral("Could not load the people."));
    }
    if (!self)
        co_return;
    // A failed load leaves m_users and m_skippedUsers as they were; the error text alone is what
    // locks the picker.
    if (failure.isEmpty()) {
        m_users = users.people;
        m_skippedUsers = users.skipped;
    }
    m_usersError = failure;
    m_loadingUsers = false;
    redraw();
}

void EditTaskSheet::setPriority(const QString &code)
{
    m_priority = code;
    redraw();
}

void EditTaskSheet::setDue(const QDateTime &due)
{
    // Held as India wall-clock time: the day and "HH:mm" sent are the ones shown.
    m_due = date_utils::toIst(due);
    redraw();
}

void EditTaskSheet::setAssignee(qint64 id, const QString &name)
{
    m_assignee = id;
    m_assigneeName = name;
    redraw();
}

// Brings the controls in line with the members and changes no state itself, so it can be called
// after a change to any of them. A new piece of state that affects the look belongs here rather
// than in its setter.
void EditTaskSheet::redraw()
{
    for (QPushButton *b : m_priorityButtons) {
        const QString code = b->property("code").toString();
        const QRgb color = task_ui::priorityColor(code);
        const bool on = code == m_priority;
        // With m_priority "HIGH", the button whose code is "HIGH" gets its own colour as text and
        // border over a 0.12 tint, and the other two get the plain white style.
        b->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; border: 1.5px solid %2; color: %2; border-radius: 8px; font-weight: 600; }")
                                  .arg(look::css(look::tint(color, 0.12)), QColor::fromRgba(color).name())
                            : QStringLiteral("QPushButton { background: white; border: 1px solid %1; color: %2; border-radius: 8px; }")
                                  .arg(QColor::fromRgba(look::border).name(), QColor::fromRgba(look::slate).name()));
    }
    m_dueRow->setText(m_due.isValid()
                          ? QLocale(QLocale::English).toString(m_due, QStringLiteral("d MMM yyyy, h:mm AP"))
                          : QStringLiteral("No deadline"));
    m_clearDue->setVisible(m_due.isValid());
    m_assigneeRow->setText(m_loadingUsers ? QStringLiteral("Loading people…") : look::buttonText(m_assigneeName));
    // The assignee can be opened only when a load has finished without error; pickAssignee() tests
    // the same condition again for calls that don't come from the button.
    m_assigneeRow->setEnabled(!m_loadingUsers && m_usersError.isEmpty());
    m_usersFailure->setMessage(m_usersError);
    m_usersFailure->setVisible(!m_usersError.isEmpty());
    m_changed->setVisible(assigneeChanged());
    if (m_series)
        m_seriesNote->setText(m_series->isChecked() ? QStringLiteral("The repeat itself changes from here on.")
                                                    : QStringLiteral("This one occurrence only."));
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save changes"));
}

// Asks for the day, then the time, and writes the deadline only after both steps. Cancelling the
// day changes nothing, while cancelling the time still applies the new day.
QCoro::Task<> EditTaskSheet::pickDue()
{
    QPointer<EditTaskSheet> self(this);
    // Both dialogs start from this one value: the current deadline, or the same time tomorrow in
    // India when there is none.
    const QDateTime start = m_due.isValid() ? m_due : date_utils::toIst(date_utils::nowUtc().addSecs(24 * 3600));
    const QDate today = date_utils::todayIst();
    // The day can be chosen from 365 days back to 1830 days ahead, so an overdue task can keep a
    // past date.
    auto datePick = date_pick::pickDate(this, start.date(), today.addDays(-365), today.addDays(1830));
    const std::optional<QDate> day = co_await std::move(datePick);
    if (!self || !day)
        co_return;
    auto timePick = time_picker::pickTime(this, start.time());
    const std::optional<QTime> time = co_await std::move(timePick);
    if (!self)
        co_return;
    // Built from hour and minute only, which drops seconds. With a start of 14:30:45 and the time
    // dialog cancelled, the new deadline is at 14:30:00 on the picked day.
    const QTime at = time ? QTime(time->hour(), time->minute()) : QTime(start.time().hour(), start.time().minute());
    // The India offset is attached explicitly, since a QDateTime without a zone would be read in
    // the computer's local time and the conversion in setDue() could then shift the hour or even
    // the day.
    setDue(QDateTime(*day, at, QTimeZone(date_utils::kIstOffsetSeconds)));
}

// Opens the people list in single-choice mode with the current assignee ticked, and applies the
// choice once it closes.
QCoro::Task<> EditTaskSheet::pickAssignee()
{
    if (m_loadingUsers || !m_usersError.isEmpty())
        co_return;
    QPointer<EditTaskSheet> self(this);
    auto *picker = new PeoplePickerSheet(m_users, {m_assignee}, false);
    picker->setSkipped(m_skippedUsers);
    SheetHost *sheet = PeoplePickerSheet::openOver(window(), picker);
    // In single-choice mode a click on a row emits picked, which closes the sheet at once with the
    // id as its result. An invalid result below therefore means that nobody was chosen.
    connect(picker, &PeoplePickerSheet::picked, sheet, [sheet](qint64 id) { sheet->done(id); });
    auto waiting = sheet->result();
    const QVariant picked = co_await std::move(waiting);
    if (!self || !picked.isValid())
        co_return;
    const qint64 id = picked.toLongLong();
    // The sheet returns only an id, so the name to show is looked up in the loaded people. An id
    // not found there leaves the assignee unchanged.
    for (const AssignableUser &u : m_users) {
        if (u.id == id)
            setAssignee(u.id, u.name);
    }
}

// Checks the title, builds the update from fields and members, and sends it. The sheet is not
// closed here: emitting saved lets show() do that.
QCoro::Task<> EditTaskSheet::save()
{
    if (m_saving)
        co_return;
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        look::snack(this, QStringLiteral("Please give the task a title."), true);
        co_return;
    }
    QPointer<EditTaskSheet> self(this);
    // Set before the first suspension, so a second click during the request returns at the top and
    // finds the button disabled.
    m_saving = true;
    redraw();
    TaskUpdate u;
    u.title = title;
    u.description = m_details->toPlainText().trimmed();
    u.priority = m_priority;
    // Day and time travel as separate values, both in India time: a deadline of 5 March, 18:30
    // gives that date and "18:30". Without a deadline the date is an empty string and the time is
    // not set.
    u.dueDate = m_due.isValid() ? date_utils::apiDate(m_due.date()) : QString();
    if (m_due.isValid())
        u.time = m_due.time().toString(QStringLiteral("HH:mm"));
    // The assignee is put into the update only when it was changed, so an ordinary edit doesn't
    // carry a reassignment.
    if (assigneeChanged())
        u.assignedTo = m_assignee;
    u.applyToSeries = m_series && m_series->isChecked();
    // Receives the task from the answer. It is shared because the step can still be running after
    // this coroutine's sheet has gone.
    auto got = std::make_shared<std::optional<TaskItem>>();
    // The step captures copies of the id and the update and not the sheet, so it stays valid if
    // the sheet is destroyed, and later edits to the fields can't alter what is being sent.
    send::SendStep step = [id = m_task.id, u, got](QString) {
        return task_send::keepTask(TaskService::update(id, u), got);
    };
    // The task id joins the edited values in the fingerprint, so the same edit made to two tasks
    // is not taken for one send.
    QJsonObject print = u.toJson();
    print.insert(QStringLiteral("id"), m_task.id);
    auto sending = m_send->run(send::fingerprint(print), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    // On success m_saving stays true, which keeps Save disabled while the sheet closes.
    if (sent.ok()) {
        emit saved(*got);
        co_return;
    }
    // A refusal or failure was shown; after a time-out the sheet stays for the user to check.
    m_saving = false;
    redraw();
}

// Takes its people and the initial choice by value, so it works on its own copies. With multi set,
// clicks tick people and Done reports them together; otherwise one click reports one person.
PeoplePickerSheet::PeoplePickerSheet(QList<AssignableUser> people, QList<qint64> chosen, bool multi,
                                     QWidget *parent)
    : QWidget(parent), m_people(std::move(people)), m_chosen(std::move(chosen)), m_multi(multi)
{
    setObjectName(QStringLiteral("peoplePicker"));
    setMinimumWidth(420);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 16);
    auto *search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("peopleSearch"));
    search->setPlaceholderText(QStringLiteral("Search people"));
    search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    search->setStyleSheet(look::fieldSheet(QStringLiteral("QLineEdit")));
    connect(search, &QLineEdit::textChanged, this, &PeoplePickerSheet::setSearch);
    col->addWidget(search);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rows = new QWidget;
    // Given m_rows as parent, the layout installs itself on that widget; rebuild() fetches it
    // again through m_rows->layout() and relies on it being a QVBoxLayout.
    new QVBoxLayout(m_rows);
    scroll->setWidget(m_rows);
    col->addWidget(scroll, 1);
    m_skippedNote = look::text(QString(), 12, false, look::slate, this);
    m_skippedNote->setObjectName(QStringLiteral("peopleSkipped"));
    m_skippedNote->setWordWrap(true);
    m_skippedNote->hide();
    col->addWidget(m_skippedNote);
    // The Done button exists only in multi mode. Its text is left empty here because rebuild()
    // writes it with the count.
    if (m_multi) {
        m_done = look::filledButton(QString(), look::indigo, {}, this);
        m_done->setObjectName(QStringLiteral("peopleDone"));
        connect(m_done, &QPushButton::clicked, this, [this] { emit done(m_chosen); });
        col->addWidget(m_done);
    }
    rebuild();
}

void PeoplePickerSheet::setSkipped(int skipped)
{
    m_skippedNote->setText(LoadedStateView::skippedText(skipped));
    m_skippedNote->setVisible(skipped > 0);
}

SheetHost *PeoplePickerSheet::openOver(QWidget *window, PeoplePickerSheet *picker)
{
    SheetOptions options;
    options.heightFactor = 0.7;
    options.width = 520;
    return SheetHost::open(window, picker, options);
}

void PeoplePickerSheet::setSearch(const QString &text)
{
    m_search = text;
    rebuild();
}

// Flips one person and redraws the rows. With 3 and 7 chosen, toggling 7 leaves 3, while toggling
// 9 gives 3, 7, 9 in the order of choosing.
void PeoplePickerSheet::toggle(qint64 id)
{
    if (m_chosen.contains(id))
        m_chosen.removeAll(id);
    else
        m_chosen.append(id);
    rebuild();
}

// Makes the rows anew from the people, the search text and the choice. The search only hides rows:
// people chosen earlier stay in m_chosen even when the filter leaves them out.
void PeoplePickerSheet::rebuild()
{
    auto *layout = static_cast<QVBoxLayout *>(m_rows->layout());
    // Deletion has to be deferred, because in multi mode this runs inside the clicked signal of
    // one of these very rows, and deleting that button at once would destroy it in the middle of
    // its own signal.
    clearLayout(layout, LayoutClear::DeleteLater);
    m_listed.clear();
    const QString q = m_search.toLower();
    for (const AssignableUser &u : m_people) {
        // Matches anywhere in the name or the role, ignoring case: "ann" finds a person named
        // Joanna and also one whose role is Planner. An empty search lists everybody.
        if (!q.isEmpty() && !u.name.toLower().contains(q) && !u.role.toLower().contains(q))
            continue;
        m_listed.append(u);
        auto *row = new QPushButton(m_rows);
        row->setObjectName(QStringLiteral("person_%1").arg(u.id));
        row->setCursor(Qt::PointingHandCursor);
        row->setFlat(true);
        const bool on = m_chosen.contains(u.id);
        QString label = u.name;
        if (!u.role.isEmpty())
            label += QStringLiteral("\n") + u.role;
        // Multi mode puts a box before the name, ticked or empty. Single mode puts a tick after
        // the label, so it follows the role when there is one.
        row->setText(look::buttonText((m_multi ? (on ? QStringLiteral("☑  ") : QStringLiteral("☐  ")) : QString()) + label +
                     (!m_multi && on ? QStringLiteral("   ✓") : QString())));
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; border: none; color: #1E293B; border-bottom: 1px solid %1; }")
                               .arg(QColor::fromRgba(look::border).name()));
        // The id is copied for the handler, which runs long after the loop reference has gone.
        const qint64 id = u.id;
        connect(row, &QPushButton::clicked, this, [this, id] {
            if (m_multi)
                toggle(id);
            else
                emit picked(id);
        });
        layout->addWidget(row);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading over the
    // sheet.
    layout->addStretch(1);
    // Counts the whole choice, not just the rows listed: with three chosen and one matching the
    // search it still reads "Done (3)".
    if (m_done)
        m_done->setText(QStringLiteral("Done (%1)").arg(m_chosen.size()));
}
