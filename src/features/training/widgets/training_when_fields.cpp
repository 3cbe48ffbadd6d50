/*
 * Lets a user edit when a training takes place and send the new schedule. The fields draw a
 * TrainingWhen that belongs to the caller: a tap on a box runs a picker coroutine, the pick is
 * written into that object, the body is rebuilt from it and the caller is told. The reschedule
 * dialog keeps an edited schedule beside the original one in a shared state, and its refresh step
 * compares the two to decide on the note and the submit button. Widgets may go away while a picker
 * or a send is waiting, so coroutines and callbacks hold guarded or weak pointers and test them
 * before use.
 */
#include "features/training/widgets/training_when_fields.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/control_look.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/training/models/training_ui.h"
#include "features/training/widgets/training_controls.h"
#include "features/training/widgets/training_send_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

#include <memory>

using namespace training_kit;

namespace {

QString dayText(QDate d, const QString &pattern)
{
    // English day and month names whatever the system language.
    return QLocale(QLocale::English).toString(d, pattern);
}

// A box that acts as a button: it fires on release, and only if the pointer is still inside, so
// dragging off cancels the tap.
class PickBox : public QWidget
{
public:
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }
};

} // namespace

// when is neither copied nor owned: it must not be null, since refresh() reads it at once, and it
// must outlive these fields.
TrainingWhenFields::TrainingWhenFields(TrainingWhen *when, std::function<void()> onChange, QWidget *parent)
    : QWidget(parent), m_when(when), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("trainingWhenFields"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    refresh();
}

// Builds one tappable box. pick tells whether it changed the schedule; only then are the fields
// redrawn and the owner told. warn turns the value amber.
QWidget *TrainingWhenFields::box(const QString &caption, const QString &icon, const QString &value,
                                 std::function<QCoro::Task<bool>()> pick, const QString &name, bool warn)
{
    auto *b = new PickBox;
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    // A plain QWidget subclass paints no style sheet background without this attribute.
    b->setAttribute(Qt::WA_StyledBackground);
    // PickBox has no Q_OBJECT, so for the style sheet it is a QWidget and the object name is what
    // selects it. Being tied to that name, the rule also leaves the labels inside unframed.
    b->setStyleSheet(QStringLiteral("PickBox, QWidget#%1 { background: #F4F7FC; border: 1px solid #E3E9F2; border-radius: 12px; }")
                         .arg(name));
    auto *row = new QHBoxLayout(b);
    row->setContentsMargins(10, 6, 10, 6);
    auto *i = new QLabel;
    i->setPixmap(icons::icon(icon, QColor(0xFF64748B), 18).pixmap(18, 18));
    row->addWidget(i);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(label(caption, kSlate, 10.5, 600, false));
    auto *v = label(value, warn ? 0xFFB45309 : kInk, 13, 600, false);
    v->setObjectName(QStringLiteral("trainingWhenValue"));
    // Ignored lets the value shrink below its text width, so a long date cannot force the row
    // wider.
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(v);
    row->addLayout(col, 1);
    QPointer<TrainingWhenFields> self(this);
    b->onTap = [self, pick] {
        if (!self)
            return;
        // The inner lambda captures nothing and takes everything as parameters, which are copied
        // into the coroutine. That matters because refresh() disposes of the box and its onTap.
        // The copy of pick also keeps alive the captures that the picker coroutine reads while it
        // waits.
        detach([](QPointer<TrainingWhenFields> s, std::function<QCoro::Task<bool>()> p) -> QCoro::Task<> {
            auto t = p();
            const bool changed = co_await std::move(t);
            if (s && changed) {
                // Redrawn before the owner is told, so onChange finds the fields matching the
                // schedule. The tapped box belongs to the old body from here on.
                s->refresh();
                if (s->m_onChange)
                    s->m_onChange();
            }
        }(self, pick));
    };
    return b;
}

// Throws the whole body away and builds it again from the schedule, since one pick can change
// which boxes, rows and note are needed.
void TrainingWhenFields::refresh()
{
    if (m_body) {
        m_column->removeWidget(m_body);
        // deleteLater() waits for the event loop, so the old body is hidden first to keep it from
        // showing beside the new one. Deleting it outright could destroy a widget still handling
        // its event.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget;
    auto *col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    TrainingWhen &w = *m_when;
    const QString dayPattern = QStringLiteral("ddd, d MMM yyyy");
    const QString notSet = QStringLiteral("Not set");
    QPointer<TrainingWhenFields> self(this);
    // Makes the pick function for one edge. The closure holds a guarded pointer and the edge by
    // value, so it stays usable after refresh() has returned.
    const auto dayPick = [self](TrainingWhen::Edge e) {
        return [self, e]() -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            co_return co_await self->pickDay(e);
        };
    };
    const auto timePick = [self](TrainingWhen::Edge e) {
        return [self, e]() -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            co_return co_await self->pickTime(e);
        };
    };
    // An edge that could not be read shows "Not set" instead of the day the schedule holds for it.
    const QString startDay = w.startUnread ? notSet : dayText(w.startDay, dayPattern);
    const QString endDay = w.endUnread ? notSet : dayText(w.endDay, dayPattern);
    // One time span for the whole training needs a day and a time for both edges; with times per
    // day only the days stand here and the times move to the rows below.
    if (!w.perDay()) {
        auto *r1 = new QHBoxLayout;
        r1->addWidget(box(QStringLiteral("Starts"), QStringLiteral("calendar_today"), startDay,
                          dayPick(TrainingWhen::Edge::Start), QStringLiteral("trainingStartDay"), w.startUnread), 3);
        r1->addWidget(box(QStringLiteral("At"), QStringLiteral("schedule"),
                          w.startUnread ? notSet : training_ui::trainingTimeLabel(w.startTime),
                          timePick(TrainingWhen::Edge::Start), QStringLiteral("trainingStartTime"), w.startUnread), 2);
        col->addLayout(r1);
        auto *r2 = new QHBoxLayout;
        r2->addWidget(box(QStringLiteral("Ends"), QStringLiteral("event_available"), endDay,
                          dayPick(TrainingWhen::Edge::End), QStringLiteral("trainingEndDay"), w.endUnread), 3);
        r2->addWidget(box(QStringLiteral("At"), QStringLiteral("watch_later"),
                          w.endUnread ? notSet : training_ui::trainingTimeLabel(w.endTime),
                          timePick(TrainingWhen::Edge::End), QStringLiteral("trainingEndTime"), w.endUnread), 2);
        col->addLayout(r2);
    } else {
        auto *r = new QHBoxLayout;
        r->addWidget(box(QStringLiteral("Starts"), QStringLiteral("calendar_today"), startDay,
                         dayPick(TrainingWhen::Edge::Start), QStringLiteral("trainingStartDay")), 1);
        r->addWidget(box(QStringLiteral("Ends"), QStringLiteral("event_available"), endDay,
                         dayPick(TrainingWhen::Edge::End), QStringLiteral("trainingEndDay")), 1);
        col->addLayout(r);
    }
    // A single day has nothing to vary, so the choice appears from two days on.
    if (w.dayCount() > 1) {
        const bool per = w.perDay();
        QList<TrainingSegment> segs;
        TrainingSegment same{QStringLiteral("Same time every day"), QStringLiteral("repeat"), !per, {}, {}};
        TrainingSegment each{QStringLiteral("Different time each day"), QStringLiteral("view_agenda"), per, {}, {}};
        const auto switchTo = [self](bool on) {
            return [self, on] {
                if (!self)
                    return;
                // The schedule changes at once, but the redraw waits for the next turn of the
                // event loop, so the control that was tapped is not replaced during its own
                // callback. With self as the timer's context, the redraw is dropped if the fields
                // are gone.
                self->m_when->setByDay(on);
                QTimer::singleShot(0, self, [self] {
                    if (!self)
                        return;
                    self->refresh();
                    if (self->m_onChange)
                        self->m_onChange();
                });
            };
        };
        // Only the choice not in force can be tapped; tapping the current one does nothing.
        if (per)
            same.onTap = switchTo(false);
        else
            each.onTap = switchTo(true);
        segs << same << each;
        // Gets the previous control as well. If that stood in the body just replaced, it still
        // exists here, because deleteLater() has not run yet.
        auto *seg = new TrainingSegments(segs, m_segments);
        m_segments = seg;
        col->addWidget(seg);
    }
    if (w.perDay()) {
        for (int i = 0; i < w.daySlots.size(); ++i) {
            const auto slot = w.daySlots.at(i);
            // A start equal to or after the end is bad: 14:00 to 14:00 turns the day amber, 09:00
            // to 17:00 does not.
            const bool bad = training_when::minutes(slot.first) >= training_when::minutes(slot.second);
            auto *row = new QHBoxLayout;
            auto *cap = new QVBoxLayout;
            cap->setSpacing(0);
            cap->addWidget(label(QStringLiteral("DAY %1").arg(i + 1), kSlate, 10, 700, false));
            cap->addWidget(label(dayText(w.day(i), QStringLiteral("ddd, d MMM")), bad ? 0xFFB45309 : kInk, 12.5, 700, false));
            auto *capW = new QWidget;
            capW->setLayout(cap);
            // A fixed width lines up the From and To boxes of all days, whatever the length of the
            // date.
            capW->setFixedWidth(96);
            row->addWidget(capW);
            // Carries the day's index, not its times, so pickSlot() reads the slot as it is when
            // the box is tapped.
            const auto slotPick = [self, i](TrainingWhen::Edge e) {
                return [self, i, e]() -> QCoro::Task<bool> {
                    if (!self)
                        co_return false;
                    co_return co_await self->pickSlot(i, e);
                };
            };
            row->addWidget(box(QStringLiteral("From"), QStringLiteral("schedule"), training_ui::trainingTimeLabel(slot.first),
                               slotPick(TrainingWhen::Edge::Start), QStringLiteral("trainingSlotFrom%1").arg(i)), 1);
            row->addWidget(box(QStringLiteral("To"), QStringLiteral("watch_later"), training_ui::trainingTimeLabel(slot.second),
                               slotPick(TrainingWhen::Edge::End), QStringLiteral("trainingSlotTo%1").arg(i)), 1);
            col->addLayout(row);
        }
    }
    // What blocks the schedule takes the place of its summary; the two are never shown together.
    if (const std::optional<QString> b = w.blocker())
        col->addWidget(new WfNote(*b, WfTone::Warn));
    else
        col->addWidget(new WfNote(w.summary(), WfTone::Info));
    m_column->addWidget(m_body);
}

QCoro::Task<bool> TrainingWhenFields::pickDay(TrainingWhen::Edge edge)
{
    QPointer<TrainingWhenFields> self(this);
    // The year is today's in Indian time. In 2030, for example, the limits handed to the picker
    // are 1 January 2028 and 1 January 2033.
    const int year = date_utils::todayIst().year();
    const QDate current = edge == TrainingWhen::Edge::Start ? m_when->startDay : m_when->endDay;
    auto t = date_pick::pickDate(this, current, QDate(year - 2, 1, 1), QDate(year + 3, 1, 1));
    const std::optional<QDate> picked = co_await std::move(t);
    // The fields may have been destroyed while the picker was open, so self is tested before
    // m_when, a member, is touched. A cancelled picker also ends here, and false spares the
    // redraw.
    if (!self || !picked)
        co_return false;
    m_when->pickDay(edge, *picked);
    co_return true;
}

QCoro::Task<bool> TrainingWhenFields::pickTime(TrainingWhen::Edge edge)
{
    // Follows the same pattern as pickDay(): guard, wait, test the guard, then write.
    QPointer<TrainingWhenFields> self(this);
    const QTime current = edge == TrainingWhen::Edge::Start ? m_when->startTime : m_when->endTime;
    auto t = time_picker::pickTime(this, current);
    const std::optional<QTime> picked = co_await std::move(t);
    if (!self || !picked)
        co_return false;
    m_when->pickTime(edge, *picked);
    co_return true;
}

QCoro::Task<bool> TrainingWhenFields::pickSlot(int index, TrainingWhen::Edge edge)
{
    QPointer<TrainingWhenFields> self(this);
    // Tested before at(), which requires a valid index; an index without a slot opens no picker.
    if (index < 0 || index >= m_when->daySlots.size())
        co_return false;
    const auto slot = m_when->daySlots.at(index);
    auto t = time_picker::pickTime(this, edge == TrainingWhen::Edge::Start ? slot.first : slot.second);
    const std::optional<QTime> picked = co_await std::move(t);
    if (!self || !picked)
        co_return false;
    m_when->pickSlot(index, edge, *picked);
    co_return true;
}

// ---- Reschedule dialog

namespace {

struct RescheduleState : training_ui::SendDialogState
{
    TrainingWhen when;
    // The schedule as it stood when the dialog opened. It is never edited, so sameAs() can tell
    // whether anything has moved.
    TrainingWhen was;
};

// A free coroutine: everything it uses is a parameter, so nothing dies with a closure.
QCoro::Task<> sendReschedule(QPointer<WfFormDialog> dialog, std::shared_ptr<RescheduleState> state,
                             QPointer<QPlainTextEdit> reasonGuard, qint64 id, QPointer<send::SendGuard> guard)
{
    // The schedule and the reason are read before the first wait, so later edits in the dialog
    // cannot change what this send carries.
    const QJsonObject when = state->when.toJson();
    const QString why = reasonGuard ? reasonGuard->toPlainText().trimmed() : QString();
    // Built only for the fingerprint, which thus covers the reason as well as the times; the
    // request itself is made from the separate values in the step.
    QJsonObject body = when;
    body.insert(QStringLiteral("reason"), why);
    // Captures by value, so the step depends on neither the dialog nor the state. The text it is
    // handed is not used.
    send::SendStep step = [id, when, why](QString) {
        return send::outcomeOf(HrmsService::rescheduleTrainingProgram(
                id, when.value(QStringLiteral("start_at")).toString(), when.value(QStringLiteral("end_at")).toString(),
                when.value(QStringLiteral("day_times")).toArray(), why));
    };
    auto settling = training_ui::settleSend(dialog, state, guard, send::fingerprint(body), step);
    co_await std::move(settling);
}

} // namespace

QCoro::Task<training_ui::DialogResult> training_ui::showRescheduleDialog(QWidget *context, QJsonObject programme)
{
    using State = RescheduleState;
    // The empty braces fill the base part. The programme is read twice to get two independent
    // schedules, one to edit and one to compare with.
    auto state = std::make_shared<State>(
        State{{}, TrainingWhen::of(programme), TrainingWhen::of(programme)});
    // The functions stored in the state reach it through this weak pointer; a shared one would
    // make the state own itself and never be freed.
    std::weak_ptr<State> weak = state;
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(label(QStringLiteral("Now: ") + trainingWhen(programme), kSlate, 12));
    // The fields edit the schedule inside the state directly, which this coroutine keeps alive
    // while it waits for the dialog. refresh is assigned further down, hence the test for an empty
    // function.
    auto *fields = new TrainingWhenFields(&state->when, [weak] {
        if (auto s = weak.lock(); s && s->refresh)
            s->refresh();
    });
    col->addWidget(fields);
    col->addWidget(label(QStringLiteral("Why it is moving"), kSlate, 12, 600));
    auto *reason = new QPlainTextEdit;
    reason->setObjectName(QStringLiteral("trainingRescheduleReason"));
    reason->setPlaceholderText(QStringLiteral("e.g. The trainer has an urgent client visit"));
    reason->setFixedHeight(72);
    col->addWidget(reason);
    auto *noteHolder = new QWidget;
    auto *noteCol = new QVBoxLayout(noteHolder);
    noteCol->setContentsMargins(0, 0, 0, 0);
    col->addWidget(noteHolder);

    WfFormDialog::Options o;
    o.title = QStringLiteral("Reschedule program");
    o.icon = QStringLiteral("event_repeat");
    o.content = content;
    o.submitLabel = QStringLiteral("Reschedule & notify");
    o.tint = QColor::fromRgba(kViolet);
    o.width = 500;
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    dialog->setObjectName(QStringLiteral("trainingRescheduleDialog"));
    QPointer<send::SendGuard> guard =
        sendDialogGuard(dialog, {QStringLiteral("the new schedule"), QStringLiteral("saved")});
    QPointer<QWidget> holder(noteHolder);
    // Runs at the start and after each change: it replaces the note, then sets the button's text
    // and action from the schedule and the sending flag.
    state->refresh = [dialog, weak, holder] {
        auto s = weak.lock();
        if (!dialog || !s || !holder)
            return;
        std::optional<QString> blocker = s->when.blocker();
        const bool same = s->when.sameAs(s->was);
        // Only the holder's direct children are notes to remove; what lies inside a note goes with
        // it. Hiding comes first because the deletion is delayed.
        for (QWidget *w : holder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            w->hide();
            w->deleteLater();
        }
        // A blocked schedule gets no note here, since the fields already show the reason.
        if (!blocker) {
            if (same)
                holder->layout()->addWidget(new WfNote(QStringLiteral("Pick the new dates."), WfTone::Warn));
            else
                holder->layout()->addWidget(new WfNote(
                    QStringLiteral("Everyone on it and the trainers get a notification and a mail with the old "
                                   "time, the new one and the reason."),
                    WfTone::Info, QStringLiteral("campaign")));
        }
        // Comes after the notes on purpose: set earlier, it would make an unchanged schedule look
        // blocked above, and the hint to pick new dates would be left out.
        if (!blocker && same)
            blocker = QStringLiteral("Pick the new dates.");
        // While the schedule is blocked, unchanged or being sent, the button gets an empty
        // function instead of submit.
        dialog->setSubmit(s->sending ? QStringLiteral("Rescheduling…") : QStringLiteral("Reschedule & notify"),
                          !blocker && !s->sending ? s->submit : std::function<void()>());
    };
    const qint64 id = programme.value(QStringLiteral("id")).toInteger();
    QPointer<QPlainTextEdit> reasonGuard(reason);
    state->submit = [weak, dialog, reasonGuard, id, guard] {
        auto s = weak.lock();
        // A second tap during a send does nothing.
        if (!s || s->sending)
            return;
        // The send receives the shared pointer, so the state lives until the send has ended, even
        // if the dialog closes first.
        beginSend(s, [&] { detach(sendReschedule(dialog, s, reasonGuard, id, guard)); });
    };
    // The first run has to wait until submit is set, because refresh hands a copy of it to the
    // button.
    state->refresh();
    auto shown = showSendDialog(dialog, context, state, guard);
    co_return co_await std::move(shown);
}
