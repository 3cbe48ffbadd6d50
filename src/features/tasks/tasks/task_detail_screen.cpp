/*
 * Shows one task and lets the user change it: load() fetches the task into m_task, and rebuild()
 * throws the content column away and draws it again from m_task, m_summary and the two busy flags.
 * The load view's phase changes call rebuild(), so m_task has to be set before a load is reported
 * as done. Status changes, reviews and the delete run through one send guard and hold m_busy
 * meanwhile; the AI summary has its own flag and can run beside them. The coroutines hold a
 * QPointer to the screen and test it after each wait that is followed by more work, because the
 * page may be closed in between.
 */
#include "features/tasks/tasks/task_detail_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/tasks/edit_task_sheet.h"
#include "features/tasks/tasks/task_send.h"
#include "features/tasks/tasks/task_service.h"
#include "features/tasks/tasks/task_ui.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = tasks_look;

namespace {

// The fixed English locale keeps month names and AM/PM the same whatever the system language. The
// time goes through toIst first, so a value that comes out there as 14:05 ends in "2:05 PM".
QString longDate(const QDateTime &at)
{
    return QLocale(QLocale::English).toString(date_utils::toIst(at), QStringLiteral("d MMM yyyy, h:mm AP"));
}

// Icon and text take the same colour, so a caller marks a chip as urgent with the one colour
// argument. The parent owns the chip; the caller still has to put it into a layout.
QWidget *infoChip(const QString &icon, const QString &text, QRgb color, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("taskInfoChip"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(4);
    auto *i = new QLabel(w);
    i->setPixmap(icons::icon(icon, QColor::fromRgba(color), 15).pixmap(15, 15));
    row->addWidget(i);
    auto *l = look::text(text, 12, true, color, w);
    l->setObjectName(QStringLiteral("taskInfoChipText"));
    row->addWidget(l);
    return w;
}

// "Delete this task?" with the stop-the-repeat box for a repeating task.
class DeleteTaskDialog : public QDialog
{
public:
    // The dialog only collects the answer: Delete ends it with Accepted, "Keep it" with Rejected,
    // and the caller does the removal. It reads the task only while being built, so it keeps no
    // reference to it.
    DeleteTaskDialog(const TaskItem &task, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("deleteTaskDialog"));
        setWindowTitle(QStringLiteral("Delete this task?"));
        auto *col = new QVBoxLayout(this);
        col->addWidget(look::text(QStringLiteral("Delete this task?"), 17, true, look::ink, this));
        // Both values go into a single arg() call, which fills the places in one pass: a title
        // that itself contains "%2" is shown as typed and does not swallow the name.
        auto *text = look::text(QStringLiteral("\"%1\" will be removed for %2.")
                                    .arg(task.title, task.assignedToName),
                                13, false, look::slate, this);
        text->setWordWrap(true);
        col->addWidget(text);
        if (task.isRecurring()) {
            series = new QCheckBox(QStringLiteral("Stop the repeat as well"), this);
            series->setObjectName(QStringLiteral("stopRepeat"));
            auto *note = look::text(QString(), 12, false, look::slate, this);
            auto sync = [this, note] {
                note->setText(series->isChecked()
                                  ? QStringLiteral("No further occurrences will be created.")
                                  : QStringLiteral("Only today's copy goes; the repeat carries on."));
            };
            connect(series, &QCheckBox::toggled, this, sync);
            // toggled fires only when the box changes, so the first wording under the unticked box
            // has to be set by hand.
            sync();
            col->addWidget(series);
            col->addWidget(note);
        }
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *keep = look::flatButton(QStringLiteral("Keep it"), look::slate, this);
        keep->setObjectName(QStringLiteral("keepTask"));
        connect(keep, &QPushButton::clicked, this, &QDialog::reject);
        auto *del = look::filledButton(QStringLiteral("Delete"), look::rose, {}, this);
        del->setObjectName(QStringLiteral("confirmDelete"));
        connect(del, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(keep);
        buttons->addWidget(del);
        col->addLayout(buttons);
    }
    // Stays null for a task that does not repeat, so a reader must test it before asking whether
    // it is ticked.
    QCheckBox *series = nullptr;
};

} // namespace

TaskDetailScreen::TaskDetailScreen(qint64 taskId, QWidget *parent) : QWidget(parent), m_id(taskId)
{
    setObjectName(QStringLiteral("taskDetailScreen"));
    // The screen locks its own buttons while a change runs; the guard words the outcome.
    m_guard = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    // The guard hands over finished wording and a tone; the tone only decides whether the snack
    // looks like a failure.
    m_guard->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        look::snack(this, text, send::toldAsFailure(tone));
    });
    // A QWidget subclass does not paint a style sheet background without this attribute, and the
    // page colour below would not show. The composer needs it for the same reason.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#taskDetailScreen { background: %1; }").arg(QColor::fromRgba(look::page).name()));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_bar = new TasksPageBar(QStringLiteral("Task"), this);
    auto *menu = new QMenu(this);
    QAction *editAction = menu->addAction(icons::icon(QStringLiteral("edit")), QStringLiteral("Edit task"));
    QAction *deleteAction = menu->addAction(icons::icon(QStringLiteral("delete"), QColor::fromRgba(look::rose)),
                                            QStringLiteral("Delete"));
    // Slots cannot wait for a coroutine, so each one is started and left to run by itself through
    // detach. The busy checks inside the coroutines, not the slots, keep two changes from
    // overlapping.
    connect(editAction, &QAction::triggered, this, [this] { detach(edit()); });
    connect(deleteAction, &QAction::triggered, this, [this] { detach(deleteTask()); });
    m_menu = look::menuButton(QStringLiteral("more_vert"), QStringLiteral("More"), look::ink, menu, m_bar);
    m_menu->setObjectName(QStringLiteral("taskMenu"));
    // Hidden until rebuild() finds a task on show that the user may manage.
    m_menu->hide();
    m_bar->addAction(m_menu);
    col->addWidget(m_bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it. rebuild() empties its layout but keeps this widget.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("taskDetailContent"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(20, 16, 20, 16);
    m_contentLayout->setSpacing(12);
    scroll->setWidget(m_content);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("taskDetailState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load task"));
    m_state->setNotFoundEndsRecord(true); // a task deleted meanwhile is gone, not stale
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Skipped only when both hold: the phase is Loading and rows are on show. A first load
    // therefore clears the page, while a reload leaves buttons and scroll position alone until it
    // ends.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // A reload of the task on show keeps the page as it is until its answer.
        if (phase != LoadedStateView::Phase::Loading || !m_state->showsRows())
            rebuild();
    });
    col->addWidget(m_state, 1);

    // The review composer, fixed at the bottom.
    m_composer = new QWidget(this);
    m_composer->setObjectName(QStringLiteral("reviewComposer"));
    m_composer->setAttribute(Qt::WA_StyledBackground);
    m_composer->setStyleSheet(QStringLiteral("#reviewComposer { background: white; border-top: 1px solid %1; }")
                                  .arg(QColor::fromRgba(look::border).name()));
    auto *ccol = new QVBoxLayout(m_composer);
    ccol->setContentsMargins(16, 8, 16, 10);
    auto *starRow = new QHBoxLayout;
    starRow->addWidget(look::text(QStringLiteral("Rate:"), 13, false, look::slate, m_composer));
    for (int k = 1; k <= 5; ++k) {
        auto *star = new QToolButton(m_composer);
        star->setObjectName(QStringLiteral("reviewStar%1").arg(k));
        star->setAutoRaise(true);
        // k is captured by value, so each star keeps its own number from 1 to 5; its place in
        // m_stars is one less.
        connect(star, &QToolButton::clicked, this, [this, k] { tapStar(k); });
        m_stars.append(star);
        starRow->addWidget(star);
    }
    starRow->addStretch(1);
    ccol->addLayout(starRow);
    auto *inputRow = new QHBoxLayout;
    m_review = new QPlainTextEdit(m_composer);
    m_review->setObjectName(QStringLiteral("reviewField"));
    m_review->setPlaceholderText(QStringLiteral("Add a review or update…"));
    m_review->setFixedHeight(64);
    m_review->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: "
                       "12px; padding: 4px; }")
            .arg(QColor::fromRgba(look::page).name(), QColor::fromRgba(look::border).name()) +
        theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
    inputRow->addWidget(m_review, 1);
    m_send = look::filledButton(QString(), look::indigo, QStringLiteral("send"), m_composer);
    m_send->setObjectName(QStringLiteral("sendReview"));
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setFixedSize(44, 44);
    connect(m_send, &QPushButton::clicked, this, [this] { detach(submitReview()); });
    inputRow->addWidget(m_send);
    ccol->addLayout(inputRow);
    col->addWidget(m_composer);
    m_composer->hide();
    // The star buttons were made without icons, so they need this first painting; after that only
    // a change of m_rating calls for it.
    paintStars();
    // Both openers test the menu button's visibility, which stands for "a task is on show and the
    // user may manage it". Before the first answer, or for a user who may not manage the task,
    // they do nothing.
    screen_openers::declare(this, QStringLiteral("edit sheet"), [this] {
        if (m_menu->isVisible())
            detach(edit());
    });
    screen_openers::declare(this, QStringLiteral("task menu"), [this] {
        if (m_menu->isVisible())
            m_menu->showMenu();
    });
    rebuild();
    // Has to come last: a QCoro task runs at once up to its first wait, so load() already uses the
    // state view, and through its signal rebuild() and the widgets made above, before this
    // constructor returns.
    detach(load());
}

QCoro::Task<> TaskDetailScreen::load()
{
    QPointer<TaskDetailScreen> self(this);
    // Always the same task: a reload of the one on show keeps it, not current, should it fail.
    const int loadNo = m_state->beginReload();
    std::exception_ptr failure;
    std::optional<TaskItem> got;
    try {
        auto call = TaskService::detail(m_id);
        TaskItem t = co_await std::move(call);
        got = std::move(t);
    } catch (...) {
        // The exception is only stored here, so that success and failure both pass the same test
        // below before any member is touched.
        failure = std::current_exception();
    }
    // The order matters: m_state is a member and may be read only once self is known to be alive.
    if (!self || !m_state->isCurrent(loadNo))
        co_return;
    if (failure) {
        m_state->fail(loadNo, look::errorText(failure), LoadedStateView::statusOf(failure));
        // A failed reload can leave the earlier answer on show, and then m_task must stay for
        // rebuild() to draw. Only when the view ends in Failed is there nothing left to show, and
        // the task is dropped, which also makes the change methods return at once.
        if (m_state->phase() == LoadedStateView::Phase::Failed)
            m_task.reset();
        co_return;
    }
    // Set before succeed(), whose phase change runs rebuild(); the other way round the page would
    // be drawn from the old task, or stay empty on a first load.
    m_task = got;
    m_state->succeed(loadNo, 1);
}

bool TaskDetailScreen::isLoading() const
{
    // Idle counts as loading too, since it is the state before the first load has begun.
    return m_state->phase() == LoadedStateView::Phase::Idle || m_state->phase() == LoadedStateView::Phase::Loading;
}

QStringList TaskDetailScreen::actionTexts() const
{
    QStringList out;
    for (QPushButton *b : m_actions)
        out << b->text();
    return out;
}

QPushButton *TaskDetailScreen::actionButton(const QString &text) const
{
    // Gives the first button with exactly this text, or null if the task's state offers no such
    // action. The pointer is good only until the next rebuild(), which replaces all the buttons.
    for (QPushButton *b : m_actions) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void TaskDetailScreen::rebuild()
{
    // The old widgets must outlive this call: runSummary() gets here straight from the click of a
    // button in this layout, and deleting that button while it is still sending its signal would
    // crash. The lists of pointers are emptied right after, so nothing reaches the old buttons.
    clearLayout(m_contentLayout, LayoutClear::DeleteLater);
    m_actions.clear();
    m_summaryButton = nullptr;
    m_menu->setEnabled(!m_busy);
    // The answer, fresh or not current, or the one a reload keeps while it runs.
    const bool shown = m_state->showsRows() && m_task;
    // The && also protects the access: without a task on show, m_task may be empty and is not
    // read.
    m_menu->setVisible(shown && m_task->canManage);
    m_composer->setVisible(shown);
    if (!shown)
        return;
    const TaskItem &t = *m_task;
    // Header card.
    QFrame *header = look::card(m_content);
    auto *hcol = new QVBoxLayout(header);
    hcol->setContentsMargins(16, 14, 16, 14);
    auto *titleRow = new QHBoxLayout;
    auto *title = look::text(t.title, 19, true, look::ink, header);
    title->setObjectName(QStringLiteral("taskTitle"));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(task_ui::statusChip(t.status, t.statusDisplay, header), 0, Qt::AlignTop);
    hcol->addLayout(titleRow);
    if (!t.description.isEmpty()) {
        auto *d = look::text(t.description, 13, false, look::slate, header);
        d->setWordWrap(true);
        hcol->addWidget(d);
    }
    auto *chips = new QWidget(header);
    auto *flow = new FlowLayout(chips, 8, 6);
    flow->setContentsMargins(0, 4, 0, 0);
    flow->addWidget(infoChip(QStringLiteral("flag"), t.priorityDisplay, task_ui::priorityColor(t.priority), chips));
    if (!t.assignedByName.isEmpty())
        flow->addWidget(infoChip(QStringLiteral("person_outline"), QStringLiteral("From ") + t.assignedByName, look::slate, chips));
    flow->addWidget(infoChip(QStringLiteral("assignment_ind"), QStringLiteral("To ") + t.assignedToName, look::slate, chips));
    if (t.dueAt.isValid())
        flow->addWidget(infoChip(QStringLiteral("schedule"), QStringLiteral("Due ") + longDate(t.dueAt),
                                 t.isOverdue ? look::rose : look::slate, chips));
    if (t.isRecurring())
        flow->addWidget(infoChip(QStringLiteral("repeat"), task_ui::repeatText(t), look::indigo, chips));
    // Comes in addition to the due chip, which has already turned rose: that one gives the date,
    // this one the overdue label.
    if (t.isOverdue && t.dueAt.isValid())
        flow->addWidget(infoChip(QStringLiteral("warning_amber"), task_ui::overdueLabel(t.dueAt), look::rose, chips));
    hcol->addWidget(chips);
    m_contentLayout->addWidget(header);

    // Actions.
    auto *actions = new QWidget(m_content);
    auto *arow = new FlowLayout(actions, 8, 8);
    arow->setContentsMargins(0, 0, 0, 0);
    // Makes one action button and enters it in m_actions, through which setBusy() reaches it
    // without a redraw. It starts disabled when a change is running, because a summary that
    // finishes meanwhile redraws the page.
    auto add = [&](const QString &text, const QString &icon, QRgb color, bool outlined,
                   std::function<void()> run) {
        QPushButton *b = outlined ? look::outlinedButton(text, color, icon, actions)
                                  : look::filledButton(text, color, icon, actions);
        b->setObjectName(QStringLiteral("taskAction"));
        connect(b, &QPushButton::clicked, this, std::move(run));
        b->setEnabled(!m_busy);
        arow->addWidget(b);
        m_actions.append(b);
    };
    // The tests are independent, so the buttons add up. A user who is both assignee and assigner
    // of an open PENDING task gets Start, Mark done and Cancel; once it is closed, the assigner
    // gets Reopen instead. Cancel and Reopen exclude each other through isOpen().
    if (t.isAssignee && t.status == u"PENDING")
        add(QStringLiteral("Start"), QStringLiteral("play_arrow"), look::sky, false,
            [this] { detach(setStatus(QStringLiteral("IN_PROGRESS"))); });
    if (t.isAssignee && t.isOpen())
        add(QStringLiteral("Mark done"), QStringLiteral("check"), look::green, false,
            [this] { detach(setStatus(QStringLiteral("DONE"))); });
    if ((t.isAssigner || t.canManage) && t.isOpen())
        add(QStringLiteral("Cancel"), QStringLiteral("cancel"), look::slate, true,
            [this] { detach(setStatus(QStringLiteral("CANCELLED"))); });
    if ((t.isAssigner || t.canManage) && !t.isOpen())
        add(QStringLiteral("Reopen"), QStringLiteral("refresh"), look::indigo, true,
            [this] { detach(setStatus(QStringLiteral("PENDING"))); });
    // A manager who is also the assignee gets no Edit button here, but still has the entry in the
    // menu.
    if (t.canManage && !t.isAssignee)
        add(QStringLiteral("Edit"), QStringLiteral("edit"), look::indigo, true, [this] { detach(edit()); });
    if (!m_actions.isEmpty())
        m_contentLayout->addWidget(actions);
    else
        delete actions;

    // AI summary.
    if (!m_summary) {
        // Shown until a first summary has arrived. Text and enabled state come from m_summarising,
        // so the redraws at the start and end of runSummary() are what switch them.
        m_summaryButton = look::outlinedButton(m_summarising ? QStringLiteral("Summarising…")
                                                             : QStringLiteral("Summarise with AI"),
                                               look::violet, QStringLiteral("auto_awesome"), m_content);
        m_summaryButton->setObjectName(QStringLiteral("summaryButton"));
        m_summaryButton->setEnabled(!m_summarising);
        connect(m_summaryButton, &QPushButton::clicked, this, [this] { detach(runSummary()); });
        auto *row = new QHBoxLayout;
        row->addWidget(m_summaryButton);
        row->addStretch(1);
        m_contentLayout->addLayout(row);
    } else {
        auto *box = new QFrame(m_content);
        box->setObjectName(QStringLiteral("summaryCard"));
        box->setStyleSheet(QStringLiteral("#summaryCard { background: qlineargradient(x1:0,y1:0,x2:1,y2:1, stop:0 %1, stop:1 %2); border-radius: 10px; }")
                               .arg(look::css(look::tint(look::indigo, 0.06)), look::css(look::tint(look::violet, 0.08))));
        auto *bcol = new QVBoxLayout(box);
        auto *brow = new QHBoxLayout;
        brow->addWidget(look::text(QStringLiteral("AI summary"), 14, true, look::violet, box), 1);
        auto *again = look::iconButton(QStringLiteral("refresh"), QStringLiteral("Summarise again"), look::violet, box);
        again->setObjectName(QStringLiteral("summaryRefresh"));
        again->setEnabled(!m_summarising);
        connect(again, &QToolButton::clicked, this, [this] { detach(runSummary()); });
        brow->addWidget(again);
        bcol->addLayout(brow);
        auto *text = look::text(*m_summary, 13, false, look::ink, box);
        text->setObjectName(QStringLiteral("summaryText"));
        text->setWordWrap(true);
        bcol->addWidget(text);
        m_contentLayout->addWidget(box);
    }

    // Reviews.
    m_contentLayout->addWidget(look::text(QStringLiteral("Reviews & updates"), 15, true, look::ink, m_content));
    if (t.reviews.isEmpty())
        m_contentLayout->addWidget(look::text(QStringLiteral("No reviews yet."), 13, false, look::slate, m_content));
    for (const TaskReview &r : t.reviews) {
        QFrame *tile = look::card(m_content);
        tile->setProperty("review", true);
        auto *tcol = new QVBoxLayout(tile);
        tcol->setContentsMargins(12, 10, 12, 10);
        auto *trow = new QHBoxLayout;
        // An author without a name gets "?" as the avatar letter and "Unknown" beside it, so the
        // row keeps its shape.
        const QString initial = r.authorName.isEmpty() ? QStringLiteral("?") : r.authorName.left(1).toUpper();
        auto *avatar = look::text(initial, 12, true, look::indigo, tile);
        avatar->setFixedSize(26, 26);
        avatar->setAlignment(Qt::AlignCenter);
        // setStyleSheet() replaces the whole sheet, so the label's present rules are put in front
        // to keep its font and colour. The 13 px radius is half the 26 px side, which makes a
        // circle.
        avatar->setStyleSheet(avatar->styleSheet() + QStringLiteral("background: %1; border-radius: 13px;")
                                                         .arg(look::css(look::tint(look::indigo, 0.12))));
        trow->addWidget(avatar);
        trow->addWidget(look::text(r.authorName.isEmpty() ? QStringLiteral("Unknown") : r.authorName, 13, true, look::ink, tile), 1);
        if (r.createdAt.isValid())
            trow->addWidget(look::text(QLocale(QLocale::English).toString(date_utils::toIst(r.createdAt), QStringLiteral("d MMM, h:mm AP")),
                                       11, false, look::slateLight, tile));
        tcol->addLayout(trow);
        // A missing rating and a 0 both give no star row. A rating of 3 is drawn as ★★★☆☆.
        if (r.rating.value_or(0) > 0) {
            QString stars;
            for (int k = 1; k <= 5; ++k)
                stars += k <= *r.rating ? QStringLiteral("★") : QStringLiteral("☆");
            tcol->addWidget(look::text(stars, 14, false, look::amber, tile));
        }
        if (!r.comment.isEmpty()) {
            auto *c = look::text(r.comment, 13, false, look::ink, tile);
            c->setWordWrap(true);
            tcol->addWidget(c);
        }
        m_contentLayout->addWidget(tile);
    }
    m_contentLayout->addStretch(1);
    // The composer is not part of the redrawn column, so its Send button has to be brought into
    // line here. setStatus() and submitReview() rely on this: they clear m_busy directly and leave
    // the rest to rebuild().
    m_send->setEnabled(!m_busy);
}

// Locks or frees the widgets that exist now, without a redraw, so the page does not move when a
// change starts. The summary button is left out because it follows its own flag.
void TaskDetailScreen::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *b : m_actions)
        b->setEnabled(!busy);
    m_menu->setEnabled(!busy);
    m_send->setEnabled(!busy);
}

void TaskDetailScreen::tapStar(int star)
{
    // Tapping the star that is already the rating takes it back: with m_rating at 3, a tap on 3
    // gives 0, which means no rating, and a tap on 5 gives 5.
    m_rating = m_rating == star ? 0 : star;
    paintStars();
}

void TaskDetailScreen::paintStars()
{
    for (int k = 1; k <= m_stars.size(); ++k) {
        QToolButton *b = m_stars.at(k - 1);
        b->setIcon(icons::icon(k <= m_rating ? QStringLiteral("star") : QStringLiteral("star_border"),
                               QColor::fromRgba(look::amber), 22));
        b->setChecked(k <= m_rating);
    }
}

QCoro::Task<> TaskDetailScreen::setStatus(QString status)
{
    // This test and setBusy(true) below run without a wait between them, so a second click cannot
    // slip in before the lock is set.
    if (m_busy || !m_task)
        co_return;
    QPointer<TaskDetailScreen> self(this);
    setBusy(true);
    // Shared between the step, which puts the server's task in it, and this coroutine, which reads
    // it afterwards. The step captures this holder and plain values but not the screen, so it does
    // not touch the page if that is closed during the send.
    auto got = std::make_shared<std::optional<TaskItem>>();
    send::SendStep step = [id = m_id, status, got](QString) {
        return task_send::keepTask(TaskService::setStatus(id, status), got);
    };
    auto sending = m_guard->run(send::fingerprint(status.toUtf8()), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    // The flag is cleared before rebuild(), which makes the new buttons enabled or disabled from
    // it. Without a returned task, as after a refusal, m_task is unchanged and the old state is
    // drawn again.
    m_busy = false;
    if (*got)
        m_task = *got;
    rebuild();
    // Not confirmed, or saved without the task in the answer: the task read again shows it.
    if (sent.timedOut || (sent.ok() && !*got))
        co_await load();
}

QCoro::Task<> TaskDetailScreen::submitReview()
{
    if (m_busy || !m_task)
        co_return;
    const QString text = m_review->toPlainText().trimmed();
    // Either one is enough: a text without stars or stars without a text can be sent. Spaces alone
    // count as empty because the text was trimmed.
    if (text.isEmpty() && m_rating == 0) {
        look::snack(this, QStringLiteral("Write a review or give a rating first."), true);
        co_return;
    }
    QPointer<TaskDetailScreen> self(this);
    setBusy(true);
    auto got = std::make_shared<std::optional<TaskItem>>();
    // The unrated state, 0, is sent as no value at all and not as a rating of zero.
    const std::optional<int> rating = m_rating > 0 ? std::optional<int>(m_rating) : std::nullopt;
    send::SendStep step = [id = m_id, text, rating, got](QString) {
        return task_send::keepTask(TaskService::addReview(id, text, rating), got);
    };
    auto sending =
        m_guard->run(send::fingerprint(text.toUtf8() + ' ' + QByteArray::number(m_rating)), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    m_busy = false;
    // The field and the stars are emptied only after a confirmed save. After a failure or a
    // timeout they keep what the user wrote, so it need not be typed again.
    if (sent.ok()) {
        if (*got)
            m_task = *got;
        m_review->clear();
        m_rating = 0;
        paintStars();
        m_review->clearFocus();
    }
    rebuild();
    if (sent.timedOut || (sent.ok() && !*got))
        co_await load();
}

QCoro::Task<> TaskDetailScreen::runSummary()
{
    // Looks at its own flag and not at m_busy, so a summary can be asked for while a status change
    // runs, and the other way round.
    if (m_summarising)
        co_return;
    QPointer<TaskDetailScreen> self(this);
    m_summarising = true;
    // Draws the disabled button before the request goes out, which shows the user that the click
    // was taken and blocks a second one.
    rebuild();
    std::exception_ptr failure;
    QString summary;
    try {
        auto call = TaskService::aiSummary(m_id);
        QString got = co_await std::move(call);
        summary = got;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_summarising = false;
    // A failure leaves m_summary as it was: an earlier summary stays on the page, and without one
    // the button comes back for another try.
    if (failure)
        look::snack(this, look::errorText(failure), true);
    else
        m_summary = summary;
    rebuild();
}

QCoro::Task<> TaskDetailScreen::deleteTask()
{
    if (m_busy || !m_task)
        co_return;
    QPointer<TaskDetailScreen> self(this);
    // The dialog is a child of the screen and goes with it if the page is closed while the
    // question is open, hence a guarded pointer here as well.
    QPointer<DeleteTaskDialog> dialog = new DeleteTaskDialog(*m_task, this);
    auto run = dialog_run::run(dialog, this);
    const int answer = co_await std::move(run);
    // Read while the dialog still exists. It comes out false when the dialog is gone, when the
    // task does not repeat and so has no box, and when the box is not ticked.
    const bool series = dialog && dialog->series && dialog->series->isChecked();
    // Stands before the return below, so the dialog is cleaned up after "Keep it" as well.
    if (dialog)
        dialog->deleteLater();
    if (!self || answer != QDialog::Accepted)
        co_return;
    // The lock is set only after the user has confirmed; while the question is open the screen is
    // not marked busy.
    setBusy(true);
    send::SendStep step = [id = m_id, series](QString) {
        return send::outcomeOf(TaskService::remove(id, series));
    };
    auto sending = m_guard->run(send::fingerprint(QByteArray(series ? "delete series" : "delete")), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    // After a delete the screen stays locked on purpose of this return: setBusy(false) is skipped,
    // so no button acts on the removed task while the route closes.
    if (sent.ok()) {
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this);
        co_return;
    }
    setBusy(false);
}

QCoro::Task<> TaskDetailScreen::edit()
{
    if (m_busy || !m_task)
        co_return;
    QPointer<TaskDetailScreen> self(this);
    // The sheet does the saving itself, so neither the send guard nor m_busy is used here; this
    // method only takes over the result.
    auto sheet = EditTaskSheet::show(this, *m_task);
    const EditTaskSheet::Result result = co_await std::move(sheet);
    if (!self || !result.saved)
        co_return;
    look::snack(this, QStringLiteral("Task updated."), false);
    // If the sheet brings the saved task back, it is drawn at once without another request. If it
    // was saved but no task came back, the page would still show the old values, so the task is
    // read again.
    if (result.task) {
        m_task = result.task;
        rebuild();
    } else {
        co_await load();
    }
}
