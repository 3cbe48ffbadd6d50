/*
 * Shows one training program fetched by its id: details, files, attendance roll, the viewer's own
 * place and collected feedback, with header actions to change it. A single JSON record,
 * m_programme, drives everything: load() or take() stores it, picks a roll day, resets the unsaved
 * marks to the saved ones, and render() then rebuilds the page from it. Taps on the roll change
 * m_marks alone and go through refreshRoll(), which updates the existing widgets; saveRoll() sends
 * the differences and takes the record that comes back. The actions are coroutines, so each holds
 * a QPointer to the screen and tests it after a wait before touching members. The panel builders
 * dereference m_programme unchecked and rely on render() calling them with a record in place.
 */
#include "features/training/screens/training_program_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/control_look.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/widgets/perf_controls.h"
#include "features/shell/models/crm_nav.h"
#include "features/training/models/training_ui.h"
#include "features/training/training_routes.h"
#include "features/training/widgets/training_controls.h"
#include "features/training/widgets/training_state_frame.h"
#include "features/training/widgets/training_roll_view.h"
#include "features/training/widgets/training_when_fields.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace training_kit;
namespace tu = training_ui;

namespace {


QString ist(const QJsonValue &v, const char *pattern)
{
    return date_utils::formatIst(v, QString::fromLatin1(pattern));
}

// Parses an ISO date and formats it with English month and day names whatever the system locale
// is. For 3 May the pattern "d MMM" gives "3 May". Text that does not parse comes back unchanged,
// so a label shows the raw value instead of a blank.
QString dayLabel(const QString &date, const QString &pattern)
{
    const QDate d = QDate::fromString(date, Qt::ISODate);
    return d.isValid() ? QLocale(QLocale::English).toString(d, pattern) : date;
}

// Missing and null both count as absent, while an empty array counts as present. render() uses
// this to decide on panels, so an empty participants list still gets its attendance panel and a
// record without the key gets none.
bool present(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

// Returned without a parent; the layout of the panel it is put in takes ownership.
QFrame *rule()
{
    auto *r = new QFrame;
    r->setFrameShape(QFrame::HLine);
    r->setStyleSheet(QStringLiteral("color: #E3E9F2;"));
    return r;
}

} // namespace

// Sets up the send guards, the back handler and the two named openers before any record exists, so
// whatever is registered here has to cope with an empty m_programme.
TrainingProgramScreen::TrainingProgramScreen(qint64 programId, std::optional<QString> focus,
                                             QWidget *parent)
    : TrainingFramedScreen(parent), m_id(programId), m_focus(std::move(focus))
{
    setObjectName(QStringLiteral("trainingProgramScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_rollSend = new send::SendGuard(this, {QStringLiteral("the attendance"), QStringLiteral("saved")});
    // saveRoll() words its own failure message, so the guard is told not to show one as well.
    m_rollSend->setShowsErrors(false);
    m_fileSend = new send::SendGuard(this, {QStringLiteral("the file"), QStringLiteral("deleted")});
    m_cancelSend =
        new send::SendGuard(this, {QStringLiteral("the program"), QStringLiteral("cancelled")});
    m_deleteSend = new send::SendGuard(this, {QStringLiteral("the program"), QStringLiteral("deleted")});
    for (send::SendGuard *guard : {m_rollSend, m_fileSend, m_cancelSend, m_deleteSend})
        snackNotes(guard);
    // The handler and the openers are stored outside this constructor, and a detached coroutine
    // may still be waiting when the screen is destroyed. The QPointer turns null then, which a
    // plain this would not.
    QPointer<TrainingProgramScreen> self(this);
    // Returns false when nothing is unsaved, leaving the back action to the navigator. With
    // changed marks it returns true to claim the action and starts leave(), which closes the route
    // later if the user agrees to discard.
    Navigator::setBackHandler(this, [self] {
        if (!self || !self->rollDirty())
            return false;
        detach(self->leave());
        return true;
    });
    startFrame(new TrainingStateFrame(this, QStringLiteral("trainingProgramState"),
                                      new WfSkeletonList(3, 160)));
    // An opener can be called before the record has arrived or when the action is not open to this
    // user, so both the record and its permission flag are tested at the time of the call, not at
    // registration.
    screen_openers::declare(this, QStringLiteral("reschedule"), [this] {
        if (m_programme && training_ui::flag(*m_programme, "can_reschedule"))
            detach(reschedule());
    });
    screen_openers::declare(this, QStringLiteral("feedback"), [this] {
        if (m_programme && training_ui::flag(*m_programme, "can_give_feedback"))
            detach(feedback());
    });
}

// Today in Indian time as an ISO string, the same form as the "date" of a day row, so
// checkInBlock() can compare the two as text whatever time zone the device is in.
QString TrainingProgramScreen::todayKey()
{
    return date_utils::todayIst().toString(Qt::ISODate);
}

// Resizing fires many events, and a render rebuilds the whole page. It therefore runs just when
// the width crosses the limit between one and two columns; m_wide holds the choice made by the
// last render().
void TrainingProgramScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (twoColumns(width()) != m_wide)
        render();
}

// Fetches the record and replaces the one on show. A failed fetch leaves m_programme, the chosen
// day and the marks as they were, but still renders so that the frame can show its state. A
// successful one resets the marks, dropping unsaved changes, which is why reload() asks first.
QCoro::Task<> TrainingProgramScreen::load()
{
    QPointer<TrainingProgramScreen> self(this);
    // Copied so that the fetch lambda holds the number itself and needs no access to the screen.
    const qint64 id = m_id;
    auto f = m_frame->fetch([id] { return HrmsService::fetchTrainingProgram(id); });
    const std::optional<QJsonObject> got = co_await std::move(f);
    if (!self)
        co_return;
    if (got) {
        const QJsonObject &answer = *got;
        m_programme = answer;
        // take() without a render: done below.
        QStringList dates;
        for (const QJsonValue &d : answer.value(QStringLiteral("days")).toArray())
            dates << tu::text(d.toObject(), "date");
        // Keeps the chosen day if the new record still has it. Otherwise the loop runs to the end
        // without a break, so the last started day in list order wins: with 3, 4 and 5 May, of
        // which the first two have started, it picks 4 May. If none has started the first day is
        // used, and with no days the value stays empty.
        if (!m_rollDay || !dates.contains(*m_rollDay)) {
            m_rollDay.reset();
            for (const QJsonValue &d : answer.value(QStringLiteral("days")).toArray())
                if (tu::flag(d.toObject(), "started"))
                    m_rollDay = tu::text(d.toObject(), "date");
            if (!m_rollDay && !dates.isEmpty())
                m_rollDay = dates.first();
        }
        // Must follow the choice of day, because the saved mark of a seat is looked up under
        // m_rollDay.
        resetMarks();
        // The frame learns of the success before render(), which asks it through shown() and
        // place() what to put on the page.
        m_frame->succeed(1);
    }
    if (m_live->isLive())
        render();
    // Emitted after a failed fetch too, so it means that the attempt has ended, not that a record
    // is there.
    emit loaded();
    // Needs the panels that render() has just built, and runs just for a fetch that brought a
    // record, so a failed first load does not use up the one scroll.
    if (got)
        scrollToFocus();
}

// The way in for the reload button and for pull to refresh. It asks before unsaved marks are lost,
// and a refusal leaves the marks and the page untouched.
QCoro::Task<> TrainingProgramScreen::reload()
{
    QPointer<TrainingProgramScreen> self(this);
    if (rollDirty()) {
        auto ask = confirmLeave();
        const bool yes = co_await std::move(ask);
        if (!self || !yes)
            co_return;
    }
    co_await load();
}

// Puts a record that an action returned on the page without fetching again. The order matters:
// record, then roll day, then marks, then render(), as each step reads what the one before it set.
// Unsaved marks are replaced by the saved ones of the new record.
void TrainingProgramScreen::take(const QJsonObject &record)
{
    m_programme = record;
    QStringList dates;
    for (const QJsonValue &d : record.value(QStringLiteral("days")).toArray())
        dates << tu::text(d.toObject(), "date");
    // Same choice as in load(): keep the day if it still exists, else the last started one, else
    // the first. A reschedule can remove the chosen date, and a stale one would find no marks at
    // all.
    if (!m_rollDay || !dates.contains(*m_rollDay)) {
        m_rollDay.reset();
        for (const QJsonValue &d : record.value(QStringLiteral("days")).toArray())
            if (tu::flag(d.toObject(), "started"))
                m_rollDay = tu::text(d.toObject(), "date");
        if (!m_rollDay && !dates.isEmpty())
            m_rollDay = dates.first();
    }
    resetMarks();
    render();
}

// Finds the object holding a seat's attendance for the chosen day. A program without days keeps
// these fields on the seat itself, so the seat is returned. Otherwise the seat's own "days" is an
// object keyed by date, unlike the program's "days", which is an array. An empty result means
// nothing is recorded for that day.
std::optional<QJsonObject> TrainingProgramScreen::dayMark(const QJsonObject &seat) const
{
    if (!m_programme)
        return std::nullopt;
    if (m_programme->value(QStringLiteral("days")).toArray().isEmpty())
        return seat;
    const QJsonValue days = seat.value(QStringLiteral("days"));
    if (!m_rollDay || !days.isObject())
        return std::nullopt;
    const QJsonValue m = days.toObject().value(*m_rollDay);
    if (!m.isObject())
        return std::nullopt;
    return m.toObject();
}

// The mark as the record has it, with a missing or empty one read as PENDING. Both sides of the
// comparison in changedSeats() use this word, so an untouched seat without a mark does not count
// as changed.
QString TrainingProgramScreen::saved(const QJsonObject &seat) const
{
    const std::optional<QJsonObject> m = dayMark(seat);
    const QString a = m ? tu::text(*m, "attendance") : QString();
    return a.isEmpty() ? QStringLiteral("PENDING") : a;
}

// The program's row for the chosen date, which carries "started" and "start_at". Empty when no day
// is chosen or the program has no days.
std::optional<QJsonObject> TrainingProgramScreen::rollDayRow() const
{
    if (!m_programme || !m_rollDay)
        return std::nullopt;
    for (const QJsonValue &d : m_programme->value(QStringLiteral("days")).toArray())
        if (tu::text(d.toObject(), "date") == *m_rollDay)
            return d.toObject();
    return std::nullopt;
}

// Two conditions: the record must grant the permission, and the chosen day must have started. A
// program without days has no row to test, so there the permission alone decides.
bool TrainingProgramScreen::markingAllowed() const
{
    if (!m_programme || !tu::flag(*m_programme, "can_mark_attendance"))
        return false;
    const std::optional<QJsonObject> row = rollDayRow();
    return !row || tu::flag(*row, "started");
}

// Rebuilds m_marks with one entry per employee, equal to the saved state for the chosen day.
// Straight after this changedSeats() is 0. Call it whenever m_programme or m_rollDay changes, or
// marks of one day would be compared with those of another.
void TrainingProgramScreen::resetMarks()
{
    m_marks.clear();
    if (!m_programme)
        return;
    for (const QJsonValue &v : m_programme->value(QStringLiteral("participants")).toArray()) {
        const QJsonObject seat = v.toObject();
        m_marks.insert(seat.value(QStringLiteral("employee")).toInteger(), saved(seat));
    }
}

// Compares with the saved marks instead of counting taps, so a change that is undone drops out
// again: PENDING to PRESENT counts 1, and back to PENDING counts 0.
int TrainingProgramScreen::changedSeats() const
{
    if (!m_programme)
        return 0;
    int n = 0;
    for (const QJsonValue &v : m_programme->value(QStringLiteral("participants")).toArray()) {
        const QJsonObject seat = v.toObject();
        if (m_marks.value(seat.value(QStringLiteral("employee")).toInteger()) != saved(seat))
            ++n;
    }
    return n;
}

bool TrainingProgramScreen::rollDirty() const
{
    return changedSeats() > 0;
}

// Tapping the mark a person already has takes it off: PRESENT tapped twice ends as PENDING. A tap
// for somebody not in m_marks is ignored, as is one made during a save, because the list being
// sent is already fixed and the reply will reset the marks.
void TrainingProgramScreen::tapMark(qint64 employee, const QString &value)
{
    if (m_saving || !m_marks.contains(employee))
        return;
    m_marks[employee] = m_marks.value(employee) == value ? QStringLiteral("PENDING") : value;
    refreshRoll();
}

// Sets the whole roll to PRESENT, including people already marked ABSENT. Nothing is sent until
// saveRoll() runs, so the result can still be corrected one by one.
void TrainingProgramScreen::markAll()
{
    if (m_saving)
        return;
    for (auto it = m_marks.begin(); it != m_marks.end(); ++it)
        it.value() = QStringLiteral("PRESENT");
    refreshRoll();
}

QWidget *TrainingProgramScreen::rollView() const
{
    return m_rollView.data();
}

// Counts the marks on screen, saved or not. What is neither PRESENT nor ABSENT goes into the last
// figure by subtraction: 10 marks with 6 present and 1 absent give 3 not marked.
QString TrainingProgramScreen::rollCounts() const
{
    int pr = 0, ab = 0;
    for (const QString &m : m_marks) {
        // A comparison yields 0 or 1, so adding it counts the matches.
        pr += m == u"PRESENT";
        ab += m == u"ABSENT";
    }
    return QStringLiteral("%1 · %2 present · %3 absent · %4 not marked")
        .arg(dayLabel(m_rollDay.value_or(QString()), QStringLiteral("d MMM")))
        .arg(pr)
        .arg(ab)
        .arg(int(m_marks.size()) - pr - ab);
}

// Brings the roll, the counts and the save bar in line with m_marks and m_saving without
// rebuilding the page, so scroll position and widgets survive a tap. Each widget is tested first,
// because which of them exist depends on the record, the permission and the number of days.
void TrainingProgramScreen::refreshRoll()
{
    if (m_rollModel)
        m_rollModel->setMarks(m_marks);
    if (m_rollView)
        m_rollView->setEnabled(!m_saving);
    if (m_allPresent)
        m_allPresent->setEnabled(!m_saving);
    if (m_rollCountsLabel)
        m_rollCountsLabel->setText(rollCounts());
    if (m_saveBar) {
        const int changed = changedSeats();
        m_saveBar->setNote(QStringLiteral("Attendance changed for %1 %2 — not saved yet.")
                               .arg(changed)
                               .arg(changed == 1 ? QStringLiteral("person") : QStringLiteral("people")));
        m_saveBar->setSaving(m_saving);
        // Stays visible during a save even if no change is left, so the progress does not vanish
        // halfway.
        m_saveBar->setVisible(changed > 0 || m_saving);
    }
}

// Asks whether unsaved attendance may be discarded and returns true for yes. It touches no member
// after the wait, but the screen may be gone by then, so callers test their own pointer before
// using the answer.
QCoro::Task<bool> TrainingProgramScreen::confirmLeave()
{
    workforce_ui::ConfirmOptions o{QStringLiteral("Leave without saving?"),
                                   QStringLiteral("The attendance you marked on this screen has not been saved."),
                                   QStringLiteral("Discard"), QStringLiteral("warning_amber"), rgb(kAmber)};
    auto t = workforce_ui::wfConfirm(this, o);
    co_return co_await std::move(t);
}

// Second half of the back handler: closes this route once the user agrees to discard. A refusal
// just ends the coroutine and leaves the screen open with its marks.
QCoro::Task<> TrainingProgramScreen::leave()
{
    QPointer<TrainingProgramScreen> self(this);
    auto ask = confirmLeave();
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this);
}

// Switches the roll to another day. The date is taken by value because the coroutine can be
// suspended in the question, when a reference to the caller's string might no longer be valid.
// Choosing the current day does nothing.
QCoro::Task<> TrainingProgramScreen::pickRollDay(QString date)
{
    QPointer<TrainingProgramScreen> self(this);
    if (m_rollDay && *m_rollDay == date)
        co_return;
    if (rollDirty()) {
        auto ask = confirmLeave();
        const bool yes = co_await std::move(ask);
        if (!self || !yes)
            co_return;
    }
    // Tested after the question, since the screen's state may have changed while the dialog was
    // open.
    if (!m_live->isLive())
        co_return;
    // The day is set before the marks are reset, because saved() reads m_rollDay. Then a full
    // render follows, as the permission to mark and the notes depend on the day as well.
    m_rollDay = date;
    resetMarks();
    render();
}

// Sends the seats whose mark differs from the saved one, for the chosen day. On success the
// returned record replaces the old one; on failure m_marks is kept, so the user can try again. It
// returns without a signal when there is nothing to send or a save is already running.
QCoro::Task<> TrainingProgramScreen::saveRoll()
{
    QPointer<TrainingProgramScreen> self(this);
    if (!m_programme || m_saving)
        co_return;
    QJsonArray list;
    for (const QJsonValue &v : m_programme->value(QStringLiteral("participants")).toArray()) {
        const QJsonObject seat = v.toObject();
        const qint64 employee = seat.value(QStringLiteral("employee")).toInteger();
        const QString mark = m_marks.value(employee);
        // Unchanged seats are left out. With 20 people and 2 changed marks the list has 2 entries.
        // A mark that was taken off is a change too and is sent as PENDING.
        if (mark == saved(seat))
            continue;
        // The remarks already on the mark are sent along with the new attendance, so the entry
        // carries them instead of an empty text.
        const std::optional<QJsonObject> m = dayMark(seat);
        list.append(QJsonObject{{"employee", employee}, {"attendance", mark},
                                {"remarks", m ? tu::text(*m, "remarks") : QString()}});
    }
    if (list.isEmpty())
        co_return;
    // A program without days sends an empty day, matching dayMark(), which reads the mark from the
    // seat itself in that case.
    const QString day = m_programme->value(QStringLiteral("days")).toArray().isEmpty() ? QString()
                                                                                       : m_rollDay.value_or(QString());
    // Set before the first wait, so a second call stops at the top and taps are ignored until the
    // reply is in.
    m_saving = true;
    refreshRoll();
    const qint64 id = m_id;
    // Used for the fingerprint and not as the request itself. The day is part of it, so the same
    // marks for two different days give two different fingerprints.
    QJsonObject body{{"marks", list}};
    if (!day.isEmpty())
        body.insert(QStringLiteral("day"), day);
    // Captures copies of what it sends, so the step does not depend on the screen or on marks that
    // change later.
    send::SendStep step = [id, list, day](QString) {
        return send::outcomeOf(HrmsService::markTrainingAttendance(id, list, day));
    };
    auto running = m_rollSend->run(send::fingerprint(body), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    // Cleared before take() or refreshRoll(), since both draw the controls as disabled while it is
    // set.
    m_saving = false;
    if (outcome.ok()) {
        if (m_live->isLive()) {
            take(outcome.reply);
            msg(QStringLiteral("Attendance saved."));
        }
    } else if (outcome.kind != send::Outcome::Kind::Ignored) {
        // Speaks up for a refused or failed send that has a text. Other outcomes get no message
        // from here.
        if (!outcome.message.isEmpty() && (outcome.kind == send::Outcome::Kind::Refused
                                           || outcome.kind == send::Outcome::Kind::Failed))
            msg(failureText(outcome.message), true);
        if (m_live->isLive())
            refreshRoll();
    }
    // Reports the end of every send that was started, with false for anything but success, as long
    // as the screen still exists.
    emit rollSaved(outcome.ok());
}

// Moves once to the panel the screen was opened for. The flag is set before the target is looked
// up, so later reloads do not pull the user back, even if the panel was missing the first time.
void TrainingProgramScreen::scrollToFocus()
{
    if (m_focusDone || !m_focus)
        return;
    m_focusDone = true;
    QPointer<TrainingProgramScreen> self(this);
    // Any focus other than "feedback" leads to the attendance panel.
    const bool wantFeedback = *m_focus == u"feedback";
    // Waits for the event loop, because the new page has no final geometry until its layout has
    // run and mapTo() would give a wrong position.
    QTimer::singleShot(0, this, [self, wantFeedback] {
        if (!self || !self->m_scroll)
            return;
        QWidget *target = wantFeedback ? self->m_feedbackPanel.data() : self->m_rollPanel.data();
        if (!target)
            return;
        // Leaves a gap of 5% of the visible height above the panel: with a viewport of 800 and a
        // panel at 600 the target is 560. The clamp keeps it within the bar's range, for instance
        // when the last panel is too short to reach the top.
        QScrollBar *bar = self->m_scroll->verticalScrollBar();
        const int y = target->mapTo(self->m_scroll->widget(), QPoint(0, 0)).y()
                      - int(self->m_scroll->viewport()->height() * 0.05);
        auto *anim = new QPropertyAnimation(bar, "value", bar);
        anim->setDuration(300);
        anim->setEndValue(std::clamp(y, bar->minimum(), bar->maximum()));
        // The animation deletes itself when it ends; being a child of the bar, it also goes if the
        // page is rebuilt first.
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Rebuilds the whole page from m_programme and the frame's state. Unsaved marks survive, as roll()
// fills the new list from m_marks. What would be lost with the old widgets, the scroll position,
// is read first and restored at the end.
void TrainingProgramScreen::render()
{
    QPointer<TrainingProgramScreen> self(this);
    m_wide = twoColumns(width());
    const int scrollAt = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    QWidget *body = nullptr;
    // Cleared because a panel is not built for every record; scrollToFocus() would otherwise find
    // the one from the previous page.
    m_rollPanel = nullptr;
    m_feedbackPanel = nullptr;
    // The answer on show (kept while its reload runs, or not current after it failed); nothing
    // of it behind a failed first load.
    const bool answered = m_frame->shown() && m_programme;
    if (answered) {
        const QJsonObject &p = *m_programme;
        QList<QWidget *> main{about()};
        if (tu::flag(p, "is_participant"))
            main << yourPlace();
        if (QWidget *m = materials())
            main << m;
        QList<QWidget *> side;
        // The keys in the record decide which panels exist: a viewer whose record lacks
        // participants, feedback or reports gets no such panel, not an empty one.
        if (present(p, "participants"))
            side << roll();
        if (present(p, "feedback"))
            side << feedbackPanel();
        if (present(p, "reports"))
            side << reports();
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("trainingProgramBody"));
        // The content is held to 1440 pixels and centred above a width of 1472, which is 1440 plus
        // two margins of 16, so the margin does not jump there. A width of 1600 gives 80 on each
        // side.
        const int gutter = width() > 1472 ? (width() - 1440) / 2 : 16;
        // Without side panels a wide screen still gets one column, as the right half would be
        // empty.
        if (m_wide && !side.isEmpty()) {
            content->setProperty("columns", 2);
            auto *row = new QHBoxLayout(content);
            row->setContentsMargins(gutter, 16, gutter, 32);
            row->setSpacing(16);
            auto *left = new QVBoxLayout;
            for (QWidget *w : main)
                left->addWidget(w);
            left->addStretch(1);
            auto *right = new QVBoxLayout;
            for (QWidget *w : side)
                right->addWidget(w);
            right->addStretch(1);
            // Stretch 2 to 3 gives the roll side the larger share: of 1000 pixels about 400 go
            // left and 600 right.
            row->addLayout(left, 2);
            row->addLayout(right, 3);
        } else {
            content->setProperty("columns", 1);
            auto *col = new QVBoxLayout(content);
            col->setContentsMargins(gutter, 16, gutter, 32);
            for (QWidget *w : main)
                col->addWidget(w);
            for (QWidget *w : side)
                col->addWidget(w);
            col->addStretch(1);
        }
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(content);
        // Goes through reload() and not load(), so pulling down with unsaved marks asks first.
        pull_to_refresh::attach(scroll, [self] {
            if (self)
                detach(self->reload());
        });
        m_scroll = scroll;
        body = scroll;
    }

    WorkforceScaffold::Options o;
    // Without an answer this is an empty object, so the header code below can read its keys
    // without a separate branch.
    const QJsonObject p = answered ? *m_programme : QJsonObject();
    o.title = answered ? tu::text(p, "title") : QStringLiteral("Training program");
    o.subtitle = answered ? tu::trainingWhen(p) : QString();
    const QString ph = tu::text(p, "phase");
    if (tu::flag(p, "can_reschedule")) {
        auto *b = new HeaderIconButton(QStringLiteral("event_repeat"), Qt::white);
        b->setObjectName(QStringLiteral("trainingReschedule"));
        b->setToolTip(QStringLiteral("Reschedule"));
        connect(b, &QAbstractButton::clicked, this, [self] {
            if (self)
                detach(self->reschedule());
        });
        o.actions << b;
    }
    // A cancelled program can no longer be edited, but the menu below is still built for it,
    // because deleting stays possible.
    if (tu::flag(p, "can_manage") && ph != u"CANCELLED") {
        auto *b = new HeaderIconButton(QStringLiteral("edit"), Qt::white);
        b->setObjectName(QStringLiteral("trainingEdit"));
        b->setToolTip(QStringLiteral("Edit program"));
        connect(b, &QAbstractButton::clicked, this, [self] {
            if (self)
                detach(self->edit());
        });
        o.actions << b;
    }
    if (tu::flag(p, "can_manage")) {
        auto *b = new HeaderIconButton(QStringLiteral("more_vert"), Qt::white);
        b->setObjectName(QStringLiteral("trainingMore"));
        b->setToolTip(QStringLiteral("More"));
        // The button owns the menu, so the menu goes with it at the next render.
        auto *menu = new QMenu(b);
        menu->setObjectName(QStringLiteral("trainingMoreMenu"));
        if (tu::flag(p, "can_reschedule"))
            menu->addAction(QStringLiteral("Reschedule"), this, [self] {
                if (self)
                    detach(self->reschedule());
            });
        // A program that is over or already cancelled has nothing left to cancel, so the entry is
        // offered for the two open phases.
        if (ph == u"UPCOMING" || ph == u"ONGOING")
            menu->addAction(QStringLiteral("Cancel program"), this, [self] {
                if (self)
                    detach(self->cancel());
            });
        menu->addAction(QStringLiteral("Delete program"), this, [self] {
            if (self)
                detach(self->remove());
        });
        connect(b, &QAbstractButton::clicked, b, [b, menu] { menu->popup(b->mapToGlobal(QPoint(0, b->height()))); });
        o.actions << b;
    }
    // Added outside the answered case, so the page can be fetched again after a failed first load.
    o.actions << reloadButton(QStringLiteral("trainingProgramReload"),
                              [this] { detach(reload()); });
    m_saveBar = nullptr;
    // Built with the roll even when nothing has changed. The refreshRoll() call below sets its
    // text and hides it until there is something to save.
    if (answered && present(p, "participants")) {
        auto *bar = new PerfSaveBar(QString(), QStringLiteral("Save attendance"),
                                    [self] {
                                        if (self)
                                            detach(self->saveRoll());
                                    },
                                    m_saving, rgb(kViolet));
        bar->setObjectName(QStringLiteral("trainingRollSaveBar"));
        m_saveBar = bar;
        o.bottomBar = bar;
    }
    o.body = m_frame->place(body);
    WorkforceScaffold *page = m_frame->show(m_root, o);
    // Has to come after the bar and the roll exist, since they start without the current counts
    // and visibility.
    refreshRoll();
    if (m_saveBar && !m_saveBar->isVisibleTo(page))
        m_saveBar->hide();
    // A new scroll area has no range before its layout has run, and a value set now would be cut
    // to 0. The timer sets it afterwards, and Qt limits it if the new page is shorter.
    if (m_scroll && scrollAt > 0) {
        QPointer<QScrollArea> s = m_scroll;
        QTimer::singleShot(0, this, [s, scrollAt] {
            if (s)
                s->verticalScrollBar()->setValue(scrollAt);
        });
    }
}

// One icon, caption and value row of the program panel. With a callback the value becomes a flat
// button that looks like a link; with an empty std::function it is a plain label.
QWidget *TrainingProgramScreen::fact(const QString &icon, const QString &caption, const QString &value,
                                     std::function<void()> onTap)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 2, 0, 2);
    auto *i = new QLabel;
    i->setPixmap(icons::icon(icon, rgb(kSlate), 18).pixmap(18, 18));
    row->addWidget(i, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(1);
    col->addWidget(label(caption.toUpper(), kSlate, 10.5, 700));
    if (onTap) {
        auto *b = new QPushButton(value);
        b->setObjectName(QStringLiteral("trainingFactLink"));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none; "
                                        "text-align: left; padding: 0; background: transparent; }")
                             .arg(theme::css(rgb(kViolet))));
        connect(b, &QPushButton::clicked, this, [onTap] { onTap(); });
        col->addWidget(b, 0, Qt::AlignLeft);
    } else {
        auto *v = label(value, kInk, 13);
        v->setObjectName(QStringLiteral("trainingFactValue"));
        col->addWidget(v);
    }
    row->addLayout(col, 1);
    return w;
}

// One line per day when the record gives day times, otherwise the summary for the whole program. A
// program of three days thus gets three lines, each with its own start and end.
QString TrainingProgramScreen::whenText() const
{
    const QJsonObject &p = *m_programme;
    const QList<tu::DayTime> days = tu::trainingDayTimes(p);
    if (days.isEmpty())
        return tu::trainingWhen(p);
    QStringList lines;
    for (const tu::DayTime &d : days)
        lines << QLocale(QLocale::English).toString(d.date, QStringLiteral("ddd, d MMM yyyy")) + QStringLiteral(" · ")
                     + tu::trainingTimeLabel(d.start) + QStringLiteral(" – ") + tu::trainingTimeLabel(d.end);
    return lines.join(QLatin1Char('\n'));
}

QWidget *TrainingProgramScreen::trainersFact(const QJsonArray &trainers)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 2, 0, 2);
    col->addWidget(label(trainers.size() == 1 ? QStringLiteral("TRAINER") : QStringLiteral("TRAINERS"), kSlate, 10.5, 700));
    // Trims a field and turns the literal text "null" into an empty string, so the word is not
    // shown as a designation or a phone number.
    const auto clean = [](const QJsonObject &o, const char *k) {
        const QString t = tu::text(o, k).trimmed();
        return t == u"null" ? QString() : t;
    };
    for (const QJsonValue &v : trainers) {
        const QJsonObject t = v.toObject();
        auto *head = new QHBoxLayout;
        head->addWidget(label(tu::text(t, "name"), kInk, 13, 700, false));
        const bool colleague = tu::flag(t, "is_employee");
        head->addWidget(new WfPill(colleague ? QStringLiteral("Colleague") : QStringLiteral("Outside trainer"),
                                   rgb(colleague ? kViolet : kOrange), {}, true));
        head->addStretch(1);
        col->addLayout(head);
        const QString designation = clean(t, "designation_name");
        if (!designation.isEmpty())
            col->addWidget(label(designation, kSlate, 12));
        QStringList contact;
        for (const char *k : {"email", "phone"})
            if (!clean(t, k).isEmpty())
                contact << clean(t, k);
        if (!contact.isEmpty()) {
            auto *c = label(contact.join(QStringLiteral(" · ")), kSlate, 12);
            // Lets the reader select the address or number with the mouse and copy it.
            c->setTextInteractionFlags(Qt::TextSelectableByMouse);
            c->setObjectName(QStringLiteral("trainingTrainerContact"));
            col->addWidget(c);
        }
    }
    return w;
}

// Builds the program panel from top to bottom: notes on its state, time, place, link, trainers,
// category, description and author. Fields without content are left out, apart from the place and
// the meeting link, which say that they are not set yet.
QWidget *TrainingProgramScreen::about()
{
    const QJsonObject &p = *m_programme;
    const QString ph = tu::text(p, "phase");
    const QString mode = tu::text(p, "mode");
    QList<QWidget *> lines;
    if (ph == u"CANCELLED") {
        const QString r = tu::text(p, "cancel_reason").trimmed();
        lines << new WfNote(r.isEmpty() ? QStringLiteral("This program was cancelled.") : QStringLiteral("Cancelled — ") + r,
                            WfTone::Warn);
    }
    const QString res = tu::text(p, "rescheduled_at");
    // The cancellation outweighs an earlier reschedule, so that note is dropped for a cancelled
    // program. The comparison with "null" covers a null value that arrives as text.
    if (!res.isEmpty() && res != u"null" && ph != u"CANCELLED") {
        const QString why = tu::text(p, "reschedule_reason").trimmed();
        lines << new WfNote(QStringLiteral("Rescheduled on ") + ist(p.value(QStringLiteral("rescheduled_at")), "d MMM, h:mm a")
                                + (why.isEmpty() ? QString() : QStringLiteral(" — ") + why),
                            WfTone::Warn);
    }
    lines << fact(QStringLiteral("schedule"), QStringLiteral("When"), whenText());
    const QString room = tu::trainingRoom(p);
    const QString caption = p.contains(QStringLiteral("mode_display")) ? tu::text(p, "mode_display") : QStringLiteral("Where");
    // ONLINE shows no room even if one is recorded. Other modes show the room, or say that the
    // venue is missing, so a hybrid program gets both this row and the link row below.
    lines << fact(tu::trainingModeIcon(mode), caption,
                  mode == u"ONLINE" ? QStringLiteral("Online") : room.isEmpty() ? QStringLiteral("Venue not set yet") : room);
    if (mode == u"ONLINE" || mode == u"HYBRID") {
        const QString link = tu::trainingLink(p);
        QPointer<TrainingProgramScreen> self(this);
        // Without a link the row stays as plain text, so there is nothing to click that could not
        // open.
        if (link.isEmpty())
            lines << fact(QStringLiteral("link"), QStringLiteral("Meeting link"),
                          QStringLiteral("Not set yet — it is mailed once it is"));
        else
            lines << fact(QStringLiteral("link"), QStringLiteral("Meeting link"), link,
                          [self, link] { tu::openTrainingLink(self, link); });
    }
    if (mode == u"HYBRID")
        lines << new WfNote(QStringLiteral("Come to the room or join online — whichever suits you."), WfTone::Info);
    if (ph == u"UPCOMING" || ph == u"ONGOING")
        lines << new WfNote(QStringLiteral("On each day it runs, everyone named on it and the trainers get a "
                                           "notification and a mail with the day's details."),
                            WfTone::Info);
    const QJsonArray trainers = p.value(QStringLiteral("trainers")).toArray();
    // The list of trainers is preferred; the single "trainer" text is used when that list is
    // empty. With neither, the row is left out.
    if (!trainers.isEmpty())
        lines << trainersFact(trainers);
    else if (!tu::text(p, "trainer").trimmed().isEmpty())
        lines << fact(QStringLiteral("co_present"), QStringLiteral("Trainer"), tu::text(p, "trainer").trimmed());
    if (!tu::text(p, "category").trimmed().isEmpty())
        lines << fact(QStringLiteral("label"), QStringLiteral("Category"), tu::text(p, "category").trimmed());
    const QString description = tu::text(p, "description").trimmed();
    if (!description.isEmpty()) {
        lines << rule();
        lines << label(description, 0xFF334155, 13);
    }
    if (!tu::text(p, "created_by_name").isEmpty())
        lines << label(QStringLiteral("Scheduled by %1 on %2")
                           .arg(tu::text(p, "created_by_name"), ist(p.value(QStringLiteral("created_at")), "d MMM y")),
                       0xFF94A3B8, 11.5);
    const tu::Look look = tu::trainingPhaseLook(ph);
    PerfPanel::Options o;
    o.title = QStringLiteral("Program");
    o.icon = QStringLiteral("school");
    o.tint = rgb(kViolet);
    o.trailing = new WfPill(look.label, look.color, look.icon, true);
    o.children = lines;
    auto *panel = new PerfPanel(o);
    panel->setObjectName(QStringLiteral("trainingAboutPanel"));
    return panel;
}

// Returns null when there is no material and the viewer cannot add any, and render() then skips
// the panel. A manager gets it even when empty, because it holds the Add button.
QWidget *TrainingProgramScreen::materials()
{
    const QJsonObject &p = *m_programme;
    if (p.value(QStringLiteral("materials")).toArray().isEmpty() && !tu::flag(p, "can_manage"))
        return nullptr;
    return filesPanel(false);
}

QWidget *TrainingProgramScreen::reports()
{
    return filesPanel(true);
}

// Shared by materials and reports. The flag picks the key, the texts, the object names and,
// through add() and deleteFile(), the kind that is uploaded or deleted.
QWidget *TrainingProgramScreen::filesPanel(bool report)
{
    const QJsonObject &p = *m_programme;
    const QJsonArray items =
        p.value(report ? QStringLiteral("reports") : QStringLiteral("materials")).toArray();
    const bool manage = tu::flag(p, "can_manage");
    QPointer<TrainingProgramScreen> self(this);
    PerfPanel::Options o;
    o.title = report ? QStringLiteral("Reports") : QStringLiteral("Material");
    o.icon = report ? QStringLiteral("summarize") : QStringLiteral("local_library");
    o.tint = rgb(kViolet);
    o.subtitle = report ? QStringLiteral("Filed by HR — any file: PDF, image, Excel")
                        : QStringLiteral("Handed out in this program — also in Learning Material");
    if (manage) {
        auto *b = report ? textButton(QStringLiteral("Upload"), QStringLiteral("upload"), kViolet)
                         : textButton(QStringLiteral("Add"), QStringLiteral("add"), kViolet);
        b->setObjectName(report ? QStringLiteral("trainingUploadReport")
                                : QStringLiteral("trainingAddMaterial"));
        connect(b, &QPushButton::clicked, this, [self, report] {
            if (self)
                detach(self->add(report));
        });
        o.trailing = b;
    }
    if (items.isEmpty())
        o.children << label(report ? QStringLiteral("No report filed on this program.")
                                   : QStringLiteral("Nothing handed out yet."),
                            kSlate, 12.5);
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        // Stays empty for viewers who cannot manage, so the card is handed no delete action.
        std::function<void()> del;
        if (manage)
            del = [self, item, report] {
                if (self)
                    detach(self->deleteFile(item, report));
            };
        o.children << new TrainingFileCard(item, report ? QString() : tu::text(item, "category"),
                                           del);
    }
    auto *panel = new PerfPanel(o);
    panel->setObjectName(report ? QStringLiteral("trainingReportsPanel")
                                : QStringLiteral("trainingMaterialPanel"));
    return panel;
}

// Builds the attendance panel: day chips for several days, a note on why the roll is closed, and
// the list of people. It stores pointers to the label, button, model and view, so refreshRoll()
// can update them later without another render.
QWidget *TrainingProgramScreen::roll()
{
    const QJsonObject &p = *m_programme;
    QPointer<TrainingProgramScreen> self(this);
    const QJsonArray seats = p.value(QStringLiteral("participants")).toArray();
    const QJsonArray days = p.value(QStringLiteral("days")).toArray();
    const bool several = days.size() > 1;
    const bool allowed = markingAllowed();
    PerfPanel::Options o;
    o.title = QStringLiteral("Attendance");
    o.icon = QStringLiteral("how_to_reg");
    o.tint = rgb(kViolet);
    if (seats.isEmpty())
        o.subtitle = QStringLiteral("Nobody is named on this program");
    // The label is made for programs of several days. Without this reset the pointer would still
    // refer to the one of the previous page.
    m_rollCountsLabel = nullptr;
    if (allowed && !seats.isEmpty()) {
        auto *b = textButton(QStringLiteral("All present"), QStringLiteral("done_all"), kGreen);
        b->setObjectName(QStringLiteral("trainingAllPresent"));
        b->setEnabled(!m_saving);
        connect(b, &QPushButton::clicked, this, [self] {
            if (self)
                self->markAll();
        });
        m_allPresent = b;
        o.trailing = b;
    }
    if (several && !seats.isEmpty()) {
        auto *counts = label(rollCounts(), kSlate, 12);
        counts->setObjectName(QStringLiteral("trainingRollCounts"));
        m_rollCountsLabel = counts;
        o.children << counts;
        QList<AssetFilter> chips;
        for (const QJsonValue &v : days) {
            const QJsonObject d = v.toObject();
            const bool started = tu::flag(d, "started");
            const double pending = tu::number(d, "pending_count");
            AssetFilter f;
            f.value = tu::text(d, "date");
            f.label = dayLabel(f.value, QStringLiteral("ddd d MMM"));
            // The count appears once the day has begun. A started day with 3 pending shows 3 and
            // the pending icon, a started day with 0 shows the done icon, and a day still to come
            // shows the clock without a number.
            if (started && pending > 0)
                f.count = int(pending);
            f.icon = !started ? QStringLiteral("schedule") : pending > 0 ? QStringLiteral("pending_actions")
                                                                         : QStringLiteral("done");
            f.color = rgb(kViolet);
            chips << f;
        }
        // pickRollDay() can end in render(), which replaces this very bar. The timer lets the
        // bar's own click handling finish first.
        auto *bar = new AssetFilterBar(chips, m_rollDay.value_or(QString()), [self](const QString &v) {
            if (self)
                QTimer::singleShot(0, self, [self, v] {
                    if (self)
                        detach(self->pickRollDay(v));
                });
        });
        bar->setObjectName(QStringLiteral("trainingRollDays"));
        // The bar is new after each render, so the day shown before is kept in m_shownRollDay and
        // the highlight can move from there instead of jumping.
        if (m_shownRollDay)
            bar->animateFrom(*m_shownRollDay);
        m_shownRollDay = bar->selected();
        o.children << bar;
    }
    // Tells a manager why the roll is closed: the program has not begun, or just the chosen day
    // has not. In other cases, such as a cancelled program, no note is added.
    if (!allowed && tu::flag(p, "can_manage")) {
        const QString ph = tu::text(p, "phase");
        const std::optional<QJsonObject> row = rollDayRow();
        if (ph == u"UPCOMING")
            o.children << new WfNote(QStringLiteral("The roll can be marked once the program starts."), WfTone::Info);
        else if (row && !tu::flag(*row, "started") && ph != u"CANCELLED")
            o.children << new WfNote(QStringLiteral("The roll for %1 can be marked once that day's session starts at %2.")
                                         .arg(dayLabel(m_rollDay.value_or(QString()), QStringLiteral("d MMM")),
                                              ist(row->value(QStringLiteral("start_at")), "h:mm a")),
                                     WfTone::Info);
    }
    if (seats.isEmpty())
        o.children << label(tu::flag(p, "can_manage") ? QStringLiteral("Edit the program to name who attends.")
                                                      : QStringLiteral("Nobody has been named on it."),
                            kSlate, 12.5);
    if (!seats.isEmpty()) {
        QList<TrainingRollModel::Seat> rows;
        for (const QJsonValue &v : seats) {
            const QJsonObject s = v.toObject();
            QStringList parts;
            for (const char *k : {"employee_code", "department_name"})
                if (!tu::text(s, k).isEmpty())
                    parts << tu::text(s, k);
            const std::optional<QJsonObject> mark = dayMark(s);
            // The time is added for people who marked themselves present. A mark set by somebody
            // else shows no check-in time.
            if (mark && tu::flag(*mark, "self") && tu::text(*mark, "attendance") == u"PRESENT")
                parts << QStringLiteral("checked in ") + ist(mark->value(QStringLiteral("marked_at")), "h:mm a");
            // Takes the time of the day's mail and falls back to that of the link mail if the
            // first is missing or null.
            QJsonValue mailed = s.value(QStringLiteral("day_mailed_at"));
            if (mailed.isUndefined() || mailed.isNull())
                mailed = s.value(QStringLiteral("link_mailed_at"));
            const QString mailedText = ist(mailed, "d MMM, h:mm a");
            if (!mailedText.isEmpty())
                parts << QStringLiteral("day's mail sent ") + mailedText;
            const QString name = tu::text(s, "employee_name");
            QString initials;
            // First letters of the first two words, in capitals: "ann lee smith" gives "AL".
            // Repeated spaces are skipped, and an empty name ends up as "?" below.
            for (const QString &w : name.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 2))
                initials += w.left(1).toUpper();
            rows << TrainingRollModel::Seat{s.value(QStringLiteral("employee")).toInteger(), name,
                                            parts.join(QStringLiteral(" · ")), initials.isEmpty() ? QStringLiteral("?") : initials};
        }
        auto *model = new TrainingRollModel;
        model->setEditable(allowed);
        model->setSeats(rows);
        // Filled from m_marks and not from the record, so marks not yet saved are still there
        // after a resize rebuilds the page.
        model->setMarks(m_marks);
        auto *view = new TrainingRollView(model);
        // Ties the model's lifetime to the view, so both go when the page is replaced.
        model->setParent(view);
        view->setEnabled(!m_saving);
        connect(view, &TrainingRollView::tapped, this, [self](qint64 employee, const QString &value) {
            if (self)
                self->tapMark(employee, value);
        });
        m_rollModel = model;
        m_rollView = view;
        o.children << view;
    }
    auto *panel = new PerfPanel(o);
    panel->setObjectName(QStringLiteral("trainingRollPanel"));
    m_rollPanel = panel;
    return panel;
}

// Picks the one thing to tell a participant about checking in today, or returns null when there is
// nothing to say. An open check-in comes first, then a cancelled program ends it, and then today's
// row is tested from "already done" to "too late".
QWidget *TrainingProgramScreen::checkInBlock()
{
    const QJsonObject &p = *m_programme;
    QPointer<TrainingProgramScreen> self(this);
    const QJsonArray days = p.value(QStringLiteral("days")).toArray();
    if (tu::flag(p, "can_check_in")) {
        QString until;
        // The first day with an open check-in supplies the closing time. If none says so, the text
        // goes without a time.
        for (const QJsonValue &v : days)
            if (tu::flag(v.toObject(), "check_in_open")) {
                until = ist(v.toObject().value(QStringLiteral("end_at")), "h:mm a");
                break;
            }
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new WfNote(until.isEmpty()
                                      ? QStringLiteral("Today's session is on — mark yourself present while it runs.")
                                      : QStringLiteral("Today's session is on — mark yourself present before it ends at %1.").arg(until),
                                  WfTone::Info, QStringLiteral("how_to_reg")));
        // The button hands back the updated record, which take() shows, so the note and the roll
        // change without a new fetch.
        col->addWidget(new TrainingCheckInButton(p, [self](QJsonObject record) {
            if (self && self->m_live->isLive())
                self->take(record);
        }));
        return w;
    }
    if (tu::text(p, "phase") == u"CANCELLED")
        return nullptr;
    const QString today = todayKey();
    for (const QJsonValue &v : days) {
        const QJsonObject d = v.toObject();
        if (tu::text(d, "date") != today)
            continue;
        // Tested before the start and end of the session, so somebody who has checked in keeps
        // seeing the confirmation after it is over.
        if (tu::text(d, "mine") == u"PRESENT" && tu::flag(d, "mine_self"))
            return new WfNote(QStringLiteral("You marked yourself present today at %1.")
                                  .arg(ist(d.value(QStringLiteral("mine_marked_at")), "h:mm a")),
                              WfTone::Ok);
        if (!tu::flag(d, "started"))
            return new WfNote(QStringLiteral("You can mark yourself present while today's session is on, %1 – %2.")
                                  .arg(ist(d.value(QStringLiteral("start_at")), "h:mm a"),
                                       ist(d.value(QStringLiteral("end_at")), "h:mm a")),
                              WfTone::Info, QStringLiteral("schedule"));
        // Needs an explicit false: a record that leaves the key out says nothing about the session
        // having ended, and no warning is shown.
        const QJsonValue open = d.value(QStringLiteral("check_in_open"));
        if (tu::text(d, "mine") == u"PENDING" && open.isBool() && !open.toBool())
            return new WfNote(QStringLiteral("Today's session ended at %1, and with it the time to mark yourself "
                                             "present. If you were there, ask HR to mark you.")
                                  .arg(ist(d.value(QStringLiteral("end_at")), "h:mm a")),
                              WfTone::Warn);
        // Today's row was found but calls for no note, for instance when somebody else marked the
        // person. Rows of other days are not looked at.
        return nullptr;
    }
    return nullptr;
}

// The participant's own panel: attendance, check-in, the rating already given and the way to give
// one. When feedback is not open, a sentence with the reason takes the place of the button.
QWidget *TrainingProgramScreen::yourPlace()
{
    const QJsonObject &p = *m_programme;
    QPointer<TrainingProgramScreen> self(this);
    const QString ph = tu::text(p, "phase");
    const bool started = ph == u"ONGOING" || ph == u"COMPLETED";
    QList<QWidget *> lines;
    auto *head = new QWidget;
    auto *hr = new QHBoxLayout(head);
    hr->setContentsMargins(0, 0, 0, 0);
    hr->addWidget(label(QStringLiteral("Attendance"), kInk, 13, 700, false), 1);
    // Before the start there is no attendance to judge, so the head says that the person is on the
    // list instead of showing a pending mark.
    if (started) {
        const tu::Look look = tu::trainingAttendanceLook(tu::text(p, "my_attendance"));
        hr->addWidget(new WfPill(look.label, look.color, look.icon, true));
    } else {
        hr->addWidget(label(QStringLiteral("You're on the list"), kSlate, 12.5, 600, false));
    }
    lines << head;
    const QJsonArray days = p.value(QStringLiteral("days")).toArray();
    // With a single day the pill above already says it all, so chips appear from two days on, and
    // just for days that have begun.
    if (started && days.size() > 1) {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("trainingMyDays"));
        auto *flow = new FlowLayout(chips, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QJsonValue &v : days) {
            const QJsonObject d = v.toObject();
            if (!tu::flag(d, "started"))
                continue;
            const tu::Look look = tu::trainingAttendanceLook(tu::text(d, "mine"));
            flow->addWidget(new WfMetaChip(dayLabel(tu::text(d, "date"), QStringLiteral("d MMM")) + QStringLiteral(" · ") + look.label,
                                           look.icon, look.color));
        }
        lines << chips;
    }
    if (QWidget *c = checkInBlock())
        lines << c;
    lines << rule();
    const QJsonValue mine = p.value(QStringLiteral("my_feedback"));
    if (mine.isObject()) {
        const QJsonObject m = mine.toObject();
        auto *r1 = new QWidget;
        auto *l1 = new QHBoxLayout(r1);
        l1->setContentsMargins(0, 0, 0, 0);
        l1->addWidget(new TrainingStars(tu::number(m, "rating"), 18));
        l1->addWidget(label(QStringLiteral("Your rating · ") + ist(m.value(QStringLiteral("updated_at")), "d MMM"), kSlate, 12), 1);
        lines << r1;
        // The trainer rating is optional; it is shown when it is a number, so null does not turn
        // into a row of empty stars.
        if (m.value(QStringLiteral("trainer_rating")).isDouble()) {
            auto *r2 = new QWidget;
            auto *l2 = new QHBoxLayout(r2);
            l2->setContentsMargins(0, 0, 0, 0);
            l2->addWidget(new TrainingStars(tu::number(m, "trainer_rating"), 14));
            l2->addWidget(label(QStringLiteral("Trainer"), kSlate, 12), 1);
            lines << r2;
        }
        if (!tu::text(m, "comments").trimmed().isEmpty())
            lines << label(tu::text(m, "comments"), 0xFF334155, 12.5);
    }
    if (tu::flag(p, "can_give_feedback")) {
        auto *b = feedbackButton(mine.isObject(), QStringLiteral("star"));
        connect(b, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->feedback());
        });
        lines << b;
    } else {
        // The default covers a participant who is still pending. The tests run in order, so a
        // cancelled program is named as the reason even if the person was also marked absent.
        QString why = QStringLiteral("Feedback opens once you are marked present.");
        if (ph == u"CANCELLED")
            why = QStringLiteral("This program was cancelled.");
        else if (ph == u"UPCOMING")
            why = QStringLiteral("Feedback opens once the program starts.");
        else if (tu::text(p, "my_attendance") == u"ABSENT")
            why = QStringLiteral("You were marked absent, so there is no feedback to give. If you were there, ask HR to correct it.");
        lines << label(why, 0xFF94A3B8, 12);
    }
    PerfPanel::Options o;
    o.title = QStringLiteral("Your place");
    o.icon = QStringLiteral("person_pin");
    o.tint = rgb(kViolet);
    o.children = lines;
    auto *panel = new PerfPanel(o);
    panel->setObjectName(QStringLiteral("trainingYourPlace"));
    return panel;
}

QWidget *TrainingProgramScreen::feedbackPanel()
{
    const QJsonObject &p = *m_programme;
    const QJsonArray entries = p.value(QStringLiteral("feedback")).toArray();
    PerfPanel::Options o;
    o.title = QStringLiteral("Feedback");
    o.icon = QStringLiteral("reviews");
    o.tint = rgb(kViolet);
    // For example "4 of 9 present responded". The cast to a whole number keeps decimals out of the
    // text.
    o.subtitle = QStringLiteral("%1 of %2 present responded").arg(entries.size()).arg(qint64(tu::number(p, "present_count")));
    if (entries.isEmpty()) {
        o.children << label(QStringLiteral("No feedback yet. Everyone marked present can rate the program from "
                                           "their own Training Calendar."),
                            kSlate, 12.5);
    } else {
        auto *avgs = new QWidget;
        auto *row = new QHBoxLayout(avgs);
        row->setContentsMargins(0, 0, 0, 0);
        // Adds one average to the row. A value that is not a number gives a dash and stars without
        // a rating, so "no average" does not look like a score of 0.
        const auto average = [&](const QString &caption, const QJsonValue &v) {
            const bool has = v.isDouble();
            row->addWidget(label(has ? oneDecimal(v.toDouble()) : QStringLiteral("–"), kInk, 24, 800, false));
            auto *c = new QVBoxLayout;
            c->addWidget(new TrainingStars(has ? std::optional<double>(v.toDouble()) : std::nullopt, 15));
            c->addWidget(label(caption, kSlate, 11.5, 600, false));
            row->addLayout(c);
            row->addSpacing(18);
        };
        average(QStringLiteral("Program"), p.value(QStringLiteral("avg_rating")));
        // The program average has its place even without a value, while the trainer average is
        // left out when the record has none.
        if (present(p, "avg_trainer_rating"))
            average(QStringLiteral("Trainer"), p.value(QStringLiteral("avg_trainer_rating")));
        row->addStretch(1);
        o.children << avgs;
        for (const QJsonValue &v : entries) {
            const QJsonObject e = v.toObject();
            o.children << rule();
            auto *w = new QWidget;
            auto *col = new QVBoxLayout(w);
            col->setContentsMargins(0, 0, 0, 0);
            auto *head = new QHBoxLayout;
            head->addWidget(new WfAvatar(QJsonObject{{"full_name", e.value(QStringLiteral("employee_name"))},
                                                     {"username", e.value(QStringLiteral("employee_code"))}},
                                         30));
            head->addWidget(label(tu::text(e, "employee_name"), kInk, 13, 700, false), 1);
            head->addWidget(label(ist(e.value(QStringLiteral("updated_at")), "d MMM"), kSlate, 11.5, 400, false));
            col->addLayout(head);
            auto *stars = new QHBoxLayout;
            stars->addWidget(new TrainingStars(tu::number(e, "rating"), 14));
            stars->addWidget(label(QStringLiteral("Program"), kSlate, 11.5, 400, false));
            if (e.value(QStringLiteral("trainer_rating")).isDouble()) {
                stars->addSpacing(12);
                stars->addWidget(new TrainingStars(tu::number(e, "trainer_rating"), 14));
                stars->addWidget(label(QStringLiteral("Trainer"), kSlate, 11.5, 400, false));
            }
            stars->addStretch(1);
            col->addLayout(stars);
            if (!tu::text(e, "comments").trimmed().isEmpty())
                col->addWidget(label(tu::text(e, "comments").trimmed(), 0xFF334155, 12.5));
            o.children << w;
        }
    }
    auto *panel = new PerfPanel(o);
    panel->setObjectName(QStringLiteral("trainingFeedbackPanel"));
    m_feedbackPanel = panel;
    return panel;
}

// Opens the upload page for this program and reloads if it returns true. The upload answers with a
// flag and not a record, so the new file has to be fetched.
QCoro::Task<> TrainingProgramScreen::add(bool report)
{
    QPointer<TrainingProgramScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !m_programme)
        co_return;
    // A reference into m_programme, used just to fill the arguments before the wait. After it the
    // record may have been replaced.
    const QJsonObject &p = *m_programme;
    // The page takes a list of programs to choose from; here it holds this one.
    QVariantList programs{QVariantMap{{"id", p.value(QStringLiteral("id")).toVariant()},
                                      {"title", p.value(QStringLiteral("title")).toVariant()},
                                      {"start_at", p.value(QStringLiteral("start_at")).toVariant()}}};
    QVariantMap args{{QLatin1String(training_routes::argKind), report ? QStringLiteral("report") : QStringLiteral("material")},
                     {QLatin1String(training_routes::argPrograms), programs},
                     {QLatin1String(training_routes::argProgramId), m_id},
                     {QLatin1String(training_routes::argCategories), QStringList()}};
    auto page = crmNavPageRoute(nav, training_routes::upload(), args);
    const QVariant result = co_await std::move(page);
    if (!self || result.toBool() != true)
        co_return;
    msg(report ? QStringLiteral("Report uploaded.") : QStringLiteral("Material added."));
    co_await load();
}

// Asks, deletes the file and reads the program again. The item is taken by value, since the card
// it came from may be rebuilt while the question is open.
QCoro::Task<> TrainingProgramScreen::deleteFile(QJsonObject item, bool report)
{
    // Checked before the dialog, so nobody is asked to confirm a delete while another one is still
    // being sent.
    if (m_fileSend->isBusy())
        co_return;
    QPointer<TrainingProgramScreen> self(this);
    const QString title = tu::text(item, "title");
    auto ask = workforce_ui::wfConfirmDelete(
        this, report ? QStringLiteral("Delete this report?") : QStringLiteral("Remove this material?"),
        report ? QStringLiteral("“%1” and its files are removed. This can't be undone.").arg(title)
               : QStringLiteral("“%1” is removed from Learning Material for everyone. This can't be undone.").arg(title));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    const qint64 id = item.value(QStringLiteral("id")).toInteger();
    send::SendStep step = [id, report](QString) {
        return report ? send::outcomeOf(HrmsService::deleteTrainingReport(id))
                      : send::outcomeOf(HrmsService::deleteLearningMaterial(id));
    };
    // The prefix separates the two kinds, which have their own delete calls and ids: report 7 and
    // material 7 give different fingerprints.
    auto sending = m_fileSend->run(send::fingerprint(QByteArray(report ? "report:" : "material:") + QByteArray::number(id)), step);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the programme read again shows whether it went.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    co_await load();
}

// Opens the editor with a copy of the record. The editor returns the updated record as a map,
// which goes straight into take(); an invalid or null result means that it was closed without one,
// and the page stays as it is.
QCoro::Task<> TrainingProgramScreen::edit()
{
    QPointer<TrainingProgramScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !m_programme)
        co_return;
    QVariantMap args{{QLatin1String(training_routes::argProgram), m_programme->toVariantMap()},
                     {QLatin1String(training_routes::argCategories), QStringList()}};
    auto page = crmNavPageRoute(nav, training_routes::editor(), args);
    const QVariant result = co_await std::move(page);
    if (!self || !result.isValid() || result.isNull())
        co_return;
    take(QJsonObject::fromVariantMap(result.toMap()));
    msg(QStringLiteral("Program updated."));
    emit actionDone();
}

// The dialog does the sending. A returned record is shown at once. If it was closed during the
// send the outcome is unknown here, so the program is read again. Otherwise nothing has changed,
// and actionDone() is emitted all the same.
QCoro::Task<> TrainingProgramScreen::reschedule()
{
    QPointer<TrainingProgramScreen> self(this);
    if (!m_programme)
        co_return;
    auto dialog = tu::showRescheduleDialog(this, *m_programme);
    const tu::DialogResult result = co_await std::move(dialog);
    if (!self)
        co_return;
    if (result.record) {
        take(*result.record);
        msg(QStringLiteral("Rescheduled — everyone on it and the trainers have been told."));
    } else if (result.closedWhileSending) {
        co_await load();
    }
    emit actionDone();
}

// Same three endings as reschedule(): a record to show, a reload after closing during the send, or
// no change.
QCoro::Task<> TrainingProgramScreen::feedback()
{
    QPointer<TrainingProgramScreen> self(this);
    if (!m_programme)
        co_return;
    auto dialog = tu::showTrainingFeedbackDialog(this, *m_programme);
    const tu::DialogResult result = co_await std::move(dialog);
    if (!self)
        co_return;
    if (result.record) {
        take(*result.record);
        msg(QStringLiteral("Thank you — your feedback is in."));
    } else if (result.closedWhileSending) {
        co_await load();
    }
    emit actionDone();
}

// Asks for a reason in a form dialog, sends the cancellation and shows the record that comes back.
// The reason may be left empty; about() then falls back to its general sentence.
QCoro::Task<> TrainingProgramScreen::cancel()
{
    if (m_cancelSend->isBusy())
        co_return;
    QPointer<TrainingProgramScreen> self(this);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(label(QStringLiteral("It stays on everyone's calendar marked cancelled, with the reason below. "
                                        "Everyone on it and the trainers are told by notification and mail."),
                         kSlate, 12.5));
    col->addWidget(label(QStringLiteral("Reason"), kSlate, 12, 600));
    auto *reason = new QPlainTextEdit;
    reason->setObjectName(QStringLiteral("trainingCancelReason"));
    reason->setPlaceholderText(QStringLiteral("e.g. Trainer unavailable"));
    reason->setFixedHeight(72);
    col->addWidget(reason);
    WfFormDialog::Options o;
    o.title = QStringLiteral("Cancel this program?");
    o.icon = QStringLiteral("event_busy");
    o.content = content;
    o.submitLabel = QStringLiteral("Cancel program");
    o.tint = rgb(kRed);
    // Held by a QPointer because the dialog is a child of this screen and can be destroyed with it
    // while the coroutine waits.
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, this);
    dialog->setObjectName(QStringLiteral("trainingCancelDialog"));
    dialog->setSubmit(QStringLiteral("Cancel program"), [dialog] {
        if (dialog)
            dialog->accept();
    });
    auto shown = workforce_ui::wfShowDialog(dialog, this);
    const int answer = co_await std::move(shown);
    // The text field belongs to the dialog, so it is read while the dialog still exists and before
    // deleteLater(). Both happen ahead of the answer test, so the dialog is also freed when the
    // user backs out.
    const QString why = dialog ? reason->toPlainText().trimmed() : QString();
    if (dialog)
        dialog->deleteLater();
    if (!self || answer != QDialog::Accepted)
        co_return;
    const qint64 id = m_id;
    send::SendStep step = [id, why](QString) { return send::outcomeOf(HrmsService::cancelTrainingProgram(id, why)); };
    // The reason is the fingerprint here, so sending again with another reason gives a different
    // one.
    auto sending = m_cancelSend->run(send::fingerprint(why.toUtf8()), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (sent.ok()) {
        take(sent.reply);
        msg(QStringLiteral("Program cancelled."));
    } else if (sent.timedOut) {
        co_await load(); // shows whether it was cancelled
        // The screen can be closed during the reload as well, so it is tested again before the
        // signal.
        if (!self)
            co_return;
    }
    emit actionDone();
}

// Deletes the program after a question and closes the screen. Unlike the other actions it comes
// with a check step, because here a reply that got lost can be settled by asking for the program.
QCoro::Task<> TrainingProgramScreen::remove()
{
    if (m_deleteSend->isBusy())
        co_return;
    QPointer<TrainingProgramScreen> self(this);
    // Copied before the question, as the record can be replaced while the dialog is open.
    const QString title = m_programme ? tu::text(*m_programme, "title") : QString();
    auto ask = workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Delete this program?"),
        QStringLiteral("“%1” is taken off the calendar for everyone named on it. This can't be undone.").arg(title));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    const qint64 id = m_id;
    send::SendStep step = [id](QString) { return send::outcomeOf(HrmsService::deleteTrainingProgram(id)); };
    // The answers are turned round, because the thing looked for is the delete and not the
    // program. If the program can still be read, the delete was not found; a 404 means it was. Any
    // other error, such as a lost connection, proves neither and is reported as unknown.
    send::CheckStep check = [id]() -> QCoro::Task<send::CheckResult> {
        // Gone (404) is the delete done.
        try {
            auto t = HrmsService::fetchTrainingProgram(id);
            co_await std::move(t);
            co_return send::CheckResult::notFound();
        } catch (const AppError &e) {
            if (e.status() == 404)
                co_return send::CheckResult::found();
            co_return send::CheckResult::unknown(e.message());
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(QString::fromUtf8(e.what()));
        }
    };
    auto sending = m_deleteSend->run(send::fingerprint(QByteArray::number(id)), step, check);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    // The program may still be there, so the screen stays open and just signals that the action
    // has ended.
    if (!sent.ok()) {
        emit actionDone();
        co_return;
    }
    // Closes with true, unlike leave(), which passes no value. There is no reload, as there is no
    // program left to show.
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}
