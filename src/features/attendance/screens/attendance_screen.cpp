/*
 * Shows the user's own attendance as a clock card, today's figures and a month calendar, and sends
 * the clock and break punches. Every card is rebuilt from member state by render(), so handlers
 * change the state first and then draw, instead of editing widgets in place. load() gathers its
 * answers in locals, stores them together and reports to the LoadedStateView, whose phase change
 * triggers the redraw. The three punch entry points all end in sendPunch(), which runs the guard
 * of that kind and, on success, reloads today's record. The work runs in coroutines, so the screen
 * may be gone after a co_await; a QPointer is checked before members are touched again.
 */
#include "features/attendance/screens/attendance_screen.h"

#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "features/attendance/models/attendance_day_rules.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/services/punch_check.h"
#include "features/attendance/widgets/attendance_detail_dialog.h"
#include "features/attendance/widgets/attendance_month_calendar.h"
#include "features/attendance/widgets/attendance_rows.h"
#include "features/attendance/widgets/missed_checkout_dialog.h"
#include "features/attendance/widgets/punch_location_prompt.h"
#include "features/hrms_client/models/punch_location.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace {

// These are 0xAARRGGBB values, so the leading FF makes each one opaque. Where a tint is wanted,
// clockCard() lowers the alpha on a QColor copy.
constexpr QRgb kAttGreen = 0xFF00B853;
constexpr QRgb kAttAmber = 0xFFF59E0B;
constexpr QRgb kAttRed = 0xFFDC2626;
constexpr QRgb kAttOrange = 0xFFEA580C;
constexpr QRgb kAttLegendBlue = 0xFF004B93;
constexpr int kAttCardGap = 14;
constexpr int kAttReasonWidth = 360;
// The longest reason the field lets the user type, in characters, counted before the text is
// trimmed.
constexpr int kAttReasonMax = 255;

using attendance_day::hasValue;

// Records by their day; an entry without a readable day is counted in *unreadable.
QHash<QString, QJsonObject> indexByDate(const QJsonArray &list, int *unreadable = nullptr)
{
    // With two entries for the same day, insert() replaces the first, so the later one in the list
    // wins.
    QHash<QString, QJsonObject> out;
    for (const QJsonValue &v : list) {
        const QJsonObject r = v.toObject();
        const QString key = r.value(QStringLiteral("date")).toString();
        // The map is keyed by the text as received, not by the parsed date, and it is later looked
        // up with the yyyy-MM-dd text from dateKey(). An entry that is no object, or has no date,
        // yields an empty key and fails the date test.
        if (v.isObject() && QDate::fromString(key, Qt::ISODate).isValid())
            out.insert(key, r);
        else if (unreadable)
            ++*unreadable;
    }
    return out;
}

// Without an accent the colour is a default QColor, which is invalid. todayCard() relies on that
// for an ordinary working day.
QWidget *attCard(QWidget *content, const QColor &accent = {})
{
    WfCard::Options o;
    o.accent = accent;
    return new WfCard(content, o);
}

// The reason asked before an "Other" break; none when cancelled.
QCoro::Task<std::optional<QString>> askBreakReason(QWidget *context)
{
    // The dialog is a child of the context widget and can be destroyed with it while this
    // coroutine waits. The QPointer then reads null, which a plain pointer could not show.
    auto *guarded = new GuardedDialog<QDialog>(context);
    QPointer<QDialog> dialog = guarded;
    dialog->setObjectName(QStringLiteral("breakReasonDialog"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(12);
    column->addWidget(
        hr_look::label(QStringLiteral("Reason for break"), 16, hr_look::ink, theme::weightBold));
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("breakReasonField"));
    field->setFixedWidth(kAttReasonWidth);
    field->setMaxLength(kAttReasonMax);
    field->setPlaceholderText(QStringLiteral("e.g. Bank work, doctor visit…"));
    field->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    column->addWidget(hr_look::label(QStringLiteral("Reason"), 12, hr_look::slate));
    column->addWidget(field);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::slate)));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    actions->addWidget(cancel);
    auto *start = new QPushButton(QStringLiteral("Start break"));
    start->setObjectName(QStringLiteral("breakReasonStart"));
    workforce_ui::wfPrimaryButton(start, QColor::fromRgba(kAttAmber));
    // A blank reason leaves the dialog open: three spaces trim to empty text, so the click does
    // nothing. The field belongs to the dialog, so the captured pointer lives as long as the
    // connection does.
    QObject::connect(start, &QPushButton::clicked, dialog, [dialog, field] {
        if (!field->text().trimmed().isEmpty())
            dialog->accept();
    });
    actions->addWidget(start);
    column->addLayout(actions);
    guarded->guardInputs();
    // Focus is set from the event loop, once the dialog is being shown. With the field as context
    // object, the call is dropped if the field has gone by then.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
    const int result = co_await workforce_ui::wfShowDialog(dialog, context);
    if (!dialog)
        co_return std::nullopt;
    // Reached only while the dialog exists, as the field lives inside it. The text is copied out
    // before the dialog is handed over for deletion.
    const QString text = field->text().trimmed();
    dialog->deleteLater();
    // Emptiness is tested again, so a caller that gets a value can rely on a non-empty, trimmed
    // reason however the dialog was accepted.
    if (result != QDialog::Accepted || text.isEmpty())
        co_return std::nullopt;
    co_return text;
}

// The content widget becomes a child of the dialog through the layout and is deleted with it, so
// the caller must not keep or delete it. The coroutine ends when the dialog closes.
QCoro::Task<> showPlainDayDialog(QWidget *context, QString title, QWidget *content)
{
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("attendanceDayDialog"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(12);
    column->addWidget(hr_look::label(title, 16, hr_look::ink, theme::weightBold));
    column->addWidget(content);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("attendanceDayClose"));
    close->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::brandBlue), true));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(close);
    column->addLayout(actions);
    co_await workforce_ui::wfShowDialog(dialog, context);
    if (dialog)
        dialog->deleteLater();
}

QLabel *dayDialogText(const QString &text, const QString &name)
{
    auto *l = hr_look::label(text, 13.5, hr_look::ink);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

} // namespace

AttendanceScreen::AttendanceScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)),
      m_shownMonth(AttendanceMonthCalendar::clampToRange(date_utils::todayIst()))
{
    setObjectName(QStringLiteral("attendanceScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    using punch_check::Punch;
    // One guard is appended for each kind, in this order. sendPunch() picks its guard by
    // int(kind), so the order here must match the values of the Punch enum, or a punch would run
    // under another kind's guard.
    for (const Punch kind : {Punch::ClockIn, Punch::ClockOut, Punch::BreakStart, Punch::BreakEnd}) {
        auto *guard = new send::SendGuard(this, punch_check::texts(kind));
        guard->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
            if (m_live->isLive())
                message(text, send::toldAsFailure(tone));
        });
        // isActing() looks at these guards, so each change of busy state needs a redraw to lock or
        // free the clock and break buttons.
        connect(guard, &send::SendGuard::busyChanged, this, [this] {
            if (m_live->isLive())
                render();
        });
        m_punchGuards << guard;
    }
    // This holder stays for the life of the screen. render() empties and refills it, while the
    // state view around it keeps its phase across redraws.
    m_rows = state_holder::make(QStringLiteral("attRows"));
    m_state = new LoadedStateView(m_rows, this);
    m_state->setObjectName(QStringLiteral("attendanceState"));
    // A QCoro task starts running at once and carries on after its Task object is destroyed, so
    // the local variable here and in the other handlers does not need to be kept.
    connect(m_state, &LoadedStateView::retryRequested, this,
            [this] { QCoro::Task<> t = load(true); });
    // Every end of a load (its answer, or the view's time limit) shows through here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed) {
            // Never the days of an earlier month, nor a clock state that may be stale.
            m_records.clear();
            m_today.reset();
        }
        // The clearing above happens whether or not the screen is live; only the redraw depends on
        // it.
        if (m_live->isLive())
            render();
    });
    render();
    // The first load starts from the event loop, after construction is complete. It can pass false
    // because the opening month normally contains today, and load() then takes today's record from
    // the same answer.
    QTimer::singleShot(0, this, [this] { QCoro::Task<> t = load(false); });
}

// Two waits have no busy guard: finding the location before a punch, and the reload after a
// successful one. m_settling covers those, so the buttons stay locked from the click until the new
// state is known.
bool AttendanceScreen::isActing() const
{
    return m_settling || punch_check::anyRunning(m_punchGuards);
}

AttendanceScreen::~AttendanceScreen() = default;

bool AttendanceScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

bool AttendanceScreen::isRefreshing() const
{
    return m_state->phase() == LoadedStateView::Phase::Loading;
}

// The zero-padded form, so 5 March 2024 gives 2024-03-05. Records and holidays are both looked up
// by this text, so changing the format would make each lookup miss.
QString AttendanceScreen::dateKey(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

void AttendanceScreen::message(const QString &text, bool error)
{
    workforce_ui::wfSnack(this, text, error);
}

// Rebuilds the page only when the width crosses the two-column limit. render() stores the layout
// it chose in m_twoColumns, so further resizing on the same side of the limit costs nothing.
void AttendanceScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() >= kTwoColumnWidth) != m_twoColumns)
        render();
}

// Replaces the whole page frame and moves the lasting state view into the new one. It reads only
// member state, so a caller must update that first.
void AttendanceScreen::render()
{
    m_twoColumns = width() >= kTwoColumnWidth;
    auto *reload = WorkforceScaffold::reloadButton(QStringLiteral("attReload"), this,
                                                   [this] { QCoro::Task<> t = load(true); });
    reload->setEnabled(!isLoading());

    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Attendance");
    o.subtitle = QStringLiteral("Your own days, and the clock behind them");
    o.actions = {reload};
    // The days on show: the last answer, or the month's earlier one while a reload of it runs
    // or after it failed (not current).
    const bool shown = state_holder::answered(m_state) || m_state->showsRows();
    // With no days to show, both the month figures and the body are left out, and the state view
    // alone fills the page.
    if (shown) {
        for (const attendance_day::MonthFigure &f : attendance_day::monthFigures(m_records)) {
            WfStat stat{f.value, f.label, std::nullopt};
            if (f.color.isValid())
                stat.color = f.color;
            o.stats << stat;
        }
    }
    // The state block outlives the page it sits in.
    m_state->setParent(nullptr);
    // The old cards go before new ones are built. Without this, each redraw would add another body
    // below the previous one.
    state_holder::clear(m_rows);
    if (shown)
        m_rows->layout()->addWidget(buildBody());
    o.body = m_state;
    auto *scaffold = new WorkforceScaffold(o);
    if (m_scaffold) {
        // Out of the tree at once; deleted later, as a click inside it may be what rebuilds.
        m_root->removeWidget(m_scaffold);
        m_scaffold->hide();
        m_scaffold->setParent(nullptr);
        m_scaffold->deleteLater();
    }
    m_scaffold = scaffold;
    m_root->addWidget(scaffold);
    scaffold->show();
}

QWidget *AttendanceScreen::buildBody()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("attBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the width of the cards the same whether or not they
    // overflow, so a redraw with more or fewer rows does not shift them sideways.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *inner = new QWidget;
    inner->setStyleSheet(QStringLiteral("background: transparent;"));
    QWidget *clock = clockCard();
    // Without a record for today there is no card, and both layouts below skip the null pointer.
    // todayCard() must not be called in that case.
    QWidget *today = m_today ? todayCard() : nullptr;
    QWidget *calendar = calendarCard();
    if (m_twoColumns) {
        auto *row = new QHBoxLayout(inner);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(kAttCardGap);
        auto *left = new QVBoxLayout;
        left->setSpacing(kAttCardGap);
        left->addWidget(clock);
        if (today)
            left->addWidget(today);
        left->addStretch();
        auto *right = new QVBoxLayout;
        right->addWidget(calendar);
        right->addStretch();
        // Stretch factors 5 and 6: of 1100 px to share, the left column gets about 500 and the
        // right about 600, as far as the cards' minimum widths allow.
        row->addLayout(left, 5);
        row->addLayout(right, 6);
    } else {
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(kAttCardGap);
        column->addWidget(clock);
        if (today)
            column->addWidget(today);
        column->addWidget(calendar);
        column->addStretch();
    }
    scroll->setWidget(new WfContent(inner, false));
    return scroll;
}

QWidget *AttendanceScreen::clockCard()
{
    // A missing record becomes an empty object, so in, out and onBreak all read false. The card
    // then offers only "Clock in".
    const QJsonObject r = m_today.value_or(QJsonObject());
    const bool in = hasValue(r, QStringLiteral("check_in"));
    const bool out = hasValue(r, QStringLiteral("check_out"));
    const bool onBreak = r.value(QStringLiteral("on_break")).toBool();
    // This gets the optional itself, not the empty object above, so that no record at all can be
    // told apart from a record without values.
    const attendance_day::DayState state =
        attendance_day::dayState(m_today, date_utils::todayIst());

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    auto *badge = hr_look::iconLabel(state.icon, 22, state.color);
    QColor disc = state.color;
    disc.setAlphaF(0.14);
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    // HexArgb keeps the alpha in the colour text; the plain name() would drop it and paint a solid
    // disc. A radius of 22 on a 44 px square makes a circle.
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 22px;").arg(disc.name(QColor::HexArgb)));
    head->addWidget(badge);
    auto *titles = new QVBoxLayout;
    auto *title = hr_look::label(state.title, 16, hr_look::ink, theme::weightBold);
    title->setObjectName(QStringLiteral("attDayTitle"));
    titles->addWidget(title);
    auto *sub = hr_look::label(state.subtitle, 12.5, hr_look::slate);
    sub->setObjectName(QStringLiteral("attDaySubtitle"));
    sub->setWordWrap(true);
    // Caps the subtitle at two lines of text plus 2 px: a line spacing of 15 gives 32 px.
    sub->setMaximumHeight(2 * sub->fontMetrics().lineSpacing() + 2);
    titles->addWidget(sub);
    head->addLayout(titles, 1);
    column->addLayout(head);

    // Set by sendPunch() when a punch ended unconfirmed. While it holds text, both clock buttons
    // stay disabled, since a second punch could double one that did arrive.
    if (!m_punchNote.isEmpty()) {
        auto *hold = hr_look::label(m_punchNote, 12.5, hr_look::slate);
        hold->setObjectName(QStringLiteral("attPunchHold"));
        hold->setWordWrap(true);
        column->addWidget(hold);
    }
    auto *buttons = new QHBoxLayout;
    auto *clockIn =
        new QPushButton(out ? QStringLiteral("Clock in again") : QStringLiteral("Clock in"));
    clockIn->setObjectName(QStringLiteral("attClockIn"));
    workforce_ui::wfPrimaryButton(clockIn, QColor::fromRgba(kAttGreen));
    // With no check-in yet, the button is enabled. After a check-in alone it is disabled, and
    // after check-in and check-out it is enabled again under the label "Clock in again".
    clockIn->setEnabled(!isActing() && m_punchNote.isEmpty() && (!in || out));
    connect(clockIn, &QPushButton::clicked, this, [this] { QCoro::Task<> t = punch(true); });
    buttons->addWidget(clockIn);
    auto *clockOut = new QPushButton(QStringLiteral("Clock out"));
    clockOut->setObjectName(QStringLiteral("attClockOut"));
    workforce_ui::wfPrimaryButton(clockOut);
    // Needs an open check-in and no running break. The block below tells the user to resume work
    // first.
    clockOut->setEnabled(!isActing() && m_punchNote.isEmpty() && in && !out && !onBreak);
    connect(clockOut, &QPushButton::clicked, this, [this] { QCoro::Task<> t = punch(false); });
    buttons->addWidget(clockOut);
    column->addLayout(buttons);

    if (onBreak) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("attResumeBlock"));
        // Lets a plain QWidget paint the background and border from its style sheet.
        box->setAttribute(Qt::WA_StyledBackground);
        QColor fill = QColor::fromRgba(kAttAmber);
        fill.setAlphaF(0.12);
        QColor border = QColor::fromRgba(kAttAmber);
        border.setAlphaF(0.4);
        box->setStyleSheet(
            hr_look::boxSheet(QStringLiteral("#attResumeBlock"), fill, border, 1, 12));
        auto *bl = new QVBoxLayout(box);
        // A break type without a label falls back to "Break". With the note "Bank" the line then
        // reads "On Break: Bank", and without a note just "On Break".
        QString label =
            attendance_day::breakLabel(r.value(QStringLiteral("active_break_type")).toString());
        if (label.isEmpty())
            label = QStringLiteral("Break");
        const QString note = r.value(QStringLiteral("active_break_note")).toString().trimmed();
        auto *onLine =
            hr_look::label(QStringLiteral("On ") + label +
                               (note.isEmpty() ? QString() : QStringLiteral(": ") + note),
                           13.5, hr_look::ink, theme::weightSemiBold);
        onLine->setObjectName(QStringLiteral("attOnBreak"));
        bl->addWidget(onLine);
        bl->addWidget(
            hr_look::label(QStringLiteral("Resume work before clocking out"), 12, hr_look::slate));
        column->addWidget(box);
        auto *resumeButton = new QPushButton(QStringLiteral("Resume work"));
        resumeButton->setObjectName(QStringLiteral("attResume"));
        workforce_ui::wfPrimaryButton(resumeButton, QColor::fromRgba(kAttGreen));
        resumeButton->setEnabled(!isActing());
        connect(resumeButton, &QPushButton::clicked, this, [this] { QCoro::Task<> t = resume(); });
        column->addWidget(resumeButton);
    } else {
        // A break can start only between check-in and check-out, so in the other states the menu
        // button is drawn but disabled.
        column->addWidget(breakButton(in && !out));
    }
    return attCard(content, state.color);
}

// The colour follows canBreak alone, while enabling also needs isActing() to be false. During a
// punch the button therefore keeps its amber look but takes no clicks.
QWidget *AttendanceScreen::breakButton(bool canBreak)
{
    auto *button = new QPushButton(QStringLiteral("Take a break  ▾"));
    button->setObjectName(QStringLiteral("attBreakMenu"));
    workforce_ui::wfSecondaryButton(button, canBreak ? QColor::fromRgba(kAttAmber)
                                                     : hr_look::color(hr_look::muted));
    button->setEnabled(canBreak && !isActing());
    // QPushButton::setMenu() does not take ownership, so the menu is made a child of the button
    // and goes away with it on the next redraw.
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("attBreakItems"));
    // One LUNCH entry in today's breaks, finished or not, disables the lunch item. Other break
    // types can be taken again.
    bool lunchTaken = false;
    for (const QJsonValue &b :
         m_today.value_or(QJsonObject()).value(QStringLiteral("breaks")).toArray()) {
        if (b.toObject().value(QStringLiteral("break_type")).toString() == QLatin1String("LUNCH"))
            lunchTaken = true;
    }
    // Lunch shows its bare label until it has been taken and then gains "(already taken)". Each
    // other type carries "(unpaid)".
    for (const QString &code : attendance_day::breakCodes()) {
        const bool lunch = code == QLatin1String("LUNCH");
        QString text = attendance_day::breakLabel(code);
        if (lunch && lunchTaken)
            text += QStringLiteral(" (already taken)");
        else if (!lunch)
            text += QStringLiteral(" (unpaid)");
        QAction *action = menu->addAction(text);
        action->setObjectName(QStringLiteral("attBreak:") + code);
        action->setEnabled(!(lunch && lunchTaken));
        connect(action, &QAction::triggered, this,
                [this, code] { QCoro::Task<> t = startBreak(code); });
    }
    button->setMenu(menu);
    // The label carries its own arrow.
    button->setStyleSheet(button->styleSheet() +
                          QStringLiteral("QPushButton::menu-indicator { image: none; width: 0; }"));
    return button;
}

// Requires m_today to hold a record, which buildBody() checks before calling; dereferencing an
// empty optional is undefined behaviour.
QWidget *AttendanceScreen::todayCard()
{
    const QJsonObject r = *m_today;
    const bool in = hasValue(r, QStringLiteral("check_in"));
    const bool out = hasValue(r, QStringLiteral("check_out"));
    const QString status = r.value(QStringLiteral("status")).toString();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("attTodayCard"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // A leave day without a check-in gets a short card with the leave type and reason, and returns
    // early. If the user did clock in on that day, the usual rows are shown instead.
    if (status == QLatin1String("ON_LEAVE") && !in) {
        const QJsonObject leave = r.value(QStringLiteral("leave")).toObject();
        QString type = leave.value(QStringLiteral("leave_type")).toString();
        if (type.isEmpty())
            type = QStringLiteral("Leave");
        auto *t = hr_look::label(QStringLiteral("On leave today — ") + type, 15, hr_look::ink,
                                 theme::weightBold);
        t->setObjectName(QStringLiteral("attTodayLeave"));
        column->addWidget(t);
        const QString reason = leave.value(QStringLiteral("reason")).toString().trimmed();
        if (!reason.isEmpty())
            column->addWidget(hr_look::label(reason, 12.5, hr_look::slate));
        return attCard(content, attendanceStatusOf(QStringLiteral("ON_LEAVE")).color);
    }
    const QString prefix = QStringLiteral("attToday:");
    auto *head = new QHBoxLayout;
    head->addWidget(hr_look::label(QStringLiteral("Today"), 15, hr_look::ink, theme::weightBold));
    head->addStretch();
    head->addWidget(hr_look::label(
        QLocale(QLocale::English).toString(date_utils::todayIst(), QStringLiteral("d MMM")), 12.5,
        hr_look::slate));
    column->addLayout(head);
    const auto orDash = [](const QString &t) { return t.isEmpty() ? QStringLiteral("-") : t; };
    attendance_rows::addRow(column, prefix, QStringLiteral("login"), QStringLiteral("Clock in"),
                            orDash(attendance_day::istTime(r.value(QStringLiteral("check_in")))));
    // A day flagged late with 12 minutes shows those minutes followed by "late". If the minutes
    // are missing or zero, the row says only "Late", and without the flag there is no row at all.
    if (r.value(QStringLiteral("is_late")).toBool()) {
        const auto late = attendance_day::numberOf(r.value(QStringLiteral("late_by_minutes")));
        attendance_rows::addRow(
            column, prefix, QStringLiteral("alarm"), QStringLiteral("Late arrival"),
            late && *late > 0 ? attendance_day::minutesText(*late) + QStringLiteral(" late")
                              : QStringLiteral("Late"),
            QColor::fromRgba(kAttRed));
    }
    attendance_rows::addRow(column, prefix, QStringLiteral("logout"), QStringLiteral("Clock out"),
                            orDash(attendance_day::istTime(r.value(QStringLiteral("check_out")))));
    attendance_rows::addRow(column, prefix, QStringLiteral("free_breakfast"),
                            QStringLiteral("Break time"),
                            attendance_day::minutesText(r.value(QStringLiteral("break_minutes"))));
    attendance_rows::addRow(
        column, prefix, QStringLiteral("remove_circle_outline"),
        QStringLiteral("Deducted (non-lunch)"),
        attendance_day::minutesText(r.value(QStringLiteral("deducted_break_minutes"))));
    const auto minHours =
        attendance_day::numberOf(r.value(QStringLiteral("half_day_leave_min_hours")));
    const auto standard = attendance_day::numberOf(r.value(QStringLiteral("standard_work_hours")));
    // The half-day minimum takes the place of the standard hours. If the half-day flag is set but
    // its number is missing, the standard hours are shown, and with neither number the row is left
    // out.
    if (r.value(QStringLiteral("on_half_day_leave")).toBool() && minHours)
        attendance_rows::addRow(column, prefix, QStringLiteral("timelapse"),
                                QStringLiteral("Half-day leave: required"),
                                attendance_day::hoursNumber(*minHours, 1) + QStringLiteral(" h"));
    else if (standard)
        attendance_rows::addRow(column, prefix, QStringLiteral("work_outline"),
                                QStringLiteral("Standard hours"),
                                attendance_day::hoursNumber(*standard, 2) + QStringLiteral(" h"));
    attendance_rows::addDivider(column);
    const auto hours = attendance_day::numberOf(r.value(QStringLiteral("work_hours")));
    // Hours of 7.5 show as "7.50 h". Without a number, an open check-in reads "In progress" and
    // any other state a dash.
    attendance_rows::addRow(
        column, prefix, QStringLiteral("timer"), QStringLiteral("Total working hours"),
        hours ? QString::number(*hours, 'f', 2) + QStringLiteral(" h")
              : (in && !out ? QStringLiteral("In progress") : QStringLiteral("-")),
        {}, true);
    const auto overtime = attendance_day::numberOf(r.value(QStringLiteral("overtime_hours")));
    if (overtime && *overtime > 0)
        attendance_rows::addRow(column, prefix, QStringLiteral("trending_up"),
                                QStringLiteral("Overtime"),
                                QString::number(*overtime, 'f', 2) + QStringLiteral(" h"),
                                QColor::fromRgba(kAttOrange), true);
    const auto shortfall =
        attendance_day::numberOf(r.value(QStringLiteral("half_day_leave_shortfall_hours")));
    // Shown only after clock-out, since hours can still be added while the day is running.
    if (out && shortfall && *shortfall > 0)
        attendance_rows::addRow(column, prefix, QStringLiteral("error_outline"),
                                QStringLiteral("Short of half-day minimum"),
                                attendance_day::hoursNumber(*shortfall, 2) +
                                    QStringLiteral(" h short"),
                                QColor::fromRgba(kAttRed), true);
    // The status pill also waits for clock-out, so a status is not presented as final during the
    // working day.
    if (out) {
        auto *pill = new WfPill(attendance_day::prettyStatus(status),
                                attendance_day::pageStatusColor(status));
        pill->setObjectName(QStringLiteral("attTodayStatus"));
        auto *pillRow = new QHBoxLayout;
        pillRow->addWidget(pill);
        pillRow->addStretch();
        column->addLayout(pillRow);
    }
    return attCard(content);
}

QWidget *AttendanceScreen::calendarCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The calendar is new on each redraw, so the selection, the page and the marks must all be put
    // back from member state.
    auto *calendar = new AttendanceMonthCalendar;
    if (m_selectedDay)
        calendar->setSelectedDate(*m_selectedDay);
    calendar->showMonth(m_shownMonth); // after the selection, which may turn the page
    calendar->setDays(m_records, m_holidays, m_weekOffDay);
    calendar->setHighlighted(m_selectedDay);
    // Connected after the page has been set, so the showMonth() call above cannot start a load.
    // The comparison also drops signals for the month already on show.
    connect(calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        if (year == m_shownMonth.year() && month == m_shownMonth.month())
            return;
        // Waits until the calendar's own signal has returned, because the load redraws the page
        // and replaces this very calendar.
        QTimer::singleShot(0, this, [this, year, month] { showMonth(QDate(year, month, 1)); });
    });
    // The grid can also show days of the neighbouring months. Those clicks are ignored, as
    // m_records covers only the month on show and the day would wrongly appear to have no record.
    connect(calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
        if (day.year() != m_shownMonth.year() || day.month() != m_shownMonth.month())
            return;
        QTimer::singleShot(0, this, [this, day] { QCoro::Task<> t = openDay(day); });
    });
    // Holidays or the weekly off day are missing, but the month itself is there, so the notice
    // sits above a working calendar. Its retry runs the normal load, which asks again for whatever
    // is still unknown.
    if (!m_calendarGap.isEmpty()) {
        auto *gap = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, m_calendarGap, content);
        gap->setObjectName(QStringLiteral("attCalendarGap"));
        connect(gap, &ErrorRetryBlock::retryRequested, this,
                [this] { QCoro::Task<> t = load(true); });
        column->addWidget(gap);
    }
    column->addWidget(calendar);
    attendance_rows::addDivider(column);

    auto *legend = new QHBoxLayout;
    legend->setSpacing(10);
    const QList<QPair<QString, QString>> entries = {
        {QStringLiteral("Present"), QStringLiteral("PRESENT")},
        {QStringLiteral("Absent"), QStringLiteral("ABSENT")},
        {QStringLiteral("Half Day"), QStringLiteral("HALF_DAY")},
        {QStringLiteral("Paid Leave"), QStringLiteral("ON_LEAVE")},
        {QStringLiteral("Unpaid Leave"), QStringLiteral("UNPAID_LEAVE")},
        {QStringLiteral("Holiday"), QStringLiteral("HOLIDAY")},
        {QStringLiteral("Week Off"), QStringLiteral("WEEK_OFF")},
    };
    // Each dot takes its colour from the status code, not from the label, so a label can be
    // reworded without touching the colours.
    for (const auto &e : entries) {
        legend->addWidget(
            hr_look::iconLabel(QStringLiteral("circle"), 10, attendanceStatusOf(e.second).color));
        legend->addWidget(hr_look::label(e.first, 11, hr_look::slate));
    }
    legend->addStretch();
    column->addLayout(legend);
    return attCard(content, QColor::fromRgba(kAttLegendBlue));
}

// Paging passes false, so another month is fetched without asking for today again and m_today
// stays as it was. A page outside the calendar's range is pulled back to its limit.
void AttendanceScreen::showMonth(const QDate &month)
{
    const QDate first =
        AttendanceMonthCalendar::clampToRange(QDate(month.year(), month.month(), 1));
    // Must be set before load(), which reads the month to fetch from this member.
    m_shownMonth = first;
    QCoro::Task<> t = load(false);
}

// The cases are tried in order: a holiday nobody worked, then a day without a record, and last the
// full details. A record on a weekly off day therefore opens as details.
QCoro::Task<> AttendanceScreen::openDay(QDate day)
{
    QPointer<AttendanceScreen> self(this);
    // The selection is stored and drawn before a dialog opens, so the calendar behind it already
    // marks the day.
    m_selectedDay = day;
    m_shownMonth = QDate(day.year(), day.month(), 1);
    render();
    const QString key = dateKey(day);
    // A check-in on a holiday counts as worked and opens the attendance details. A holiday record
    // without one still shows the holiday text.
    const bool worked =
        m_records.contains(key) && hasValue(m_records.value(key), QStringLiteral("check_in"));
    // The English locale is fixed, so the title does not follow the system language: 2024-03-05
    // gives "Tuesday, 5 Mar 2024".
    const QString title =
        QLocale(QLocale::English).toString(day, QStringLiteral("dddd, d MMM yyyy"));
    if (m_holidays.contains(key) && !worked) {
        const QJsonObject h = m_holidays.value(key);
        auto *box = new QWidget;
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        auto *row = new QHBoxLayout;
        row->addWidget(hr_look::iconLabel(QStringLiteral("celebration"), 22,
                                          attendanceStatusOf(QStringLiteral("HOLIDAY")).color));
        QString name = h.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            name = QStringLiteral("Holiday");
        row->addWidget(dayDialogText(name, QStringLiteral("attHolidayName")), 1);
        col->addLayout(row);
        const QString description = h.value(QStringLiteral("description")).toString().trimmed();
        if (!description.isEmpty())
            col->addWidget(dayDialogText(description, QStringLiteral("attHolidayDescription")));
        col->addWidget(dayDialogText(QStringLiteral("Company holiday — no attendance expected."),
                                     QStringLiteral("attDayText")));
        co_await showPlainDayDialog(this, title, box);
        co_return;
    }
    if (!m_records.contains(key)) {
        const bool off = attendance_day::isWeekOff(day, m_weekOffDay);
        co_await showPlainDayDialog(
            this, title,
            dayDialogText(off ? QStringLiteral("Weekly off — no attendance expected.")
                              : QStringLiteral("No attendance record for this date."),
                          QStringLiteral("attDayText")));
        co_return;
    }
    co_await showAttendanceDetails(this, m_records.value(key), false);
}

// Loads the month on show, plus the current month when withToday is set and another month is open.
// Members are written only near the end, after a last check, so an overtaken load leaves no
// half-updated state behind.
QCoro::Task<> AttendanceScreen::load(bool withToday)
{
    QPointer<AttendanceScreen> self(this);
    // Copied now, because the user can turn the page during a wait and m_shownMonth would then
    // name another month than the one requested.
    const QDate first(m_shownMonth.year(), m_shownMonth.month(), 1);
    const QDate now = date_utils::todayIst();
    const QString todayKey = dateKey(now);
    const bool currentMonth = first.year() == now.year() && first.month() == now.month();
    // The same month again is a reload: its failure keeps the days on show, not current.
    const int stateLoad = m_state->beginView(first.toString(QStringLiteral("yyyy-MM")));

    QHash<QString, QJsonObject> records;
    int skipped = 0;
    // Keeps apart "today was asked for and has no record" and "today was not part of this load".
    // Only the first may clear m_today.
    bool todayKnown = false;
    std::optional<QJsonObject> today;
    // Starts from the day already known, so the profile is fetched only if that and this month's
    // list both leave it empty.
    std::optional<int> weekOff = m_weekOffDay;
    // The exception is carried out of the catch block, so that a failed load passes the same
    // existence and currency checks as a successful one before anything is shown.
    std::exception_ptr failure;
    try {
        const QJsonArray list =
            co_await HrmsService::fetchMyAttendance(first.month(), first.year());
        records = indexByDate(list, &skipped);
        if (currentMonth) {
            todayKnown = true;
            if (records.contains(todayKey))
                today = records.value(todayKey);
        }
        // Only the first entry is read for the weekly off day. An empty month keeps the value from
        // an earlier load.
        if (!list.isEmpty())
            weekOff = attendance_day::weekOffDayFrom(
                list.first().toObject().value(QStringLiteral("week_off_day")));
        // Used after a punch and for a manual reload while another month is open: the clock card
        // needs today's record, which that month's list cannot contain.
        if (withToday && !currentMonth) {
            const QJsonArray current =
                co_await HrmsService::fetchMyAttendance(now.month(), now.year());
            todayKnown = true;
            for (const QJsonValue &v : current) {
                if (v.toObject().value(QStringLiteral("date")).toString() == todayKey)
                    today = v.toObject();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer is tested first, as m_state is a member and must not be read once the screen is
    // gone. A load overtaken by a newer one stops here without a message.
    if (!self || !m_state->isCurrent(stateLoad))
        co_return;
    if (failure) {
        if (m_live->isLive())
            message(app_messages::userErrorText(failure), true);
        // Called even when the screen is not live, so the view does not stay in its loading phase.
        // If this leads to the Failed phase, the handler in the constructor clears the old
        // records.
        m_state->fail(stateLoad, app_messages::userErrorText(failure));
        co_return;
    }

    // Neither failure hides the month, nor reads as a calendar without holidays or weekly off.
    QString weekOffFailure;
    if (!weekOff) {
        try {
            const QJsonObject profile = co_await HrmsService::fetchMyProfile();
            weekOff = attendance_day::weekOffDayFrom(profile.value(QStringLiteral("week_off_day")));
        } catch (...) {
            weekOffFailure = app_messages::userErrorText(std::current_exception());
        }
        if (!self)
            co_return;
    }

    std::optional<QHash<QString, QJsonObject>> holidays;
    QString holidaysFailure;
    // Holidays are kept per year: going from March to April of 2024 sends no request, while going
    // from December 2024 to January 2025 does.
    if (m_holidaysYear != first.year()) {
        try {
            const QJsonArray list = co_await HrmsService::fetchHolidays(first.year());
            holidays = indexByDate(list);
        } catch (...) {
            holidaysFailure = app_messages::userErrorText(std::current_exception());
        }
        if (!self)
            co_return;
    }

    // The newest load wins; a late answer after the time limit is dropped.
    if (!m_state->isCurrent(stateLoad))
        co_return;
    m_records = records;
    // If today was not part of this load, m_today and the punch note keep their values. The note
    // must stay then, as nothing has yet shown whether the punch arrived.
    if (todayKnown) {
        m_today = today;
        // Today's record now says whether an unconfirmed punch went through.
        m_punchNote.clear();
    }
    m_weekOffDay = weekOff;
    // After a failed request m_holidaysYear keeps its old value, so the next load asks again.
    if (holidays) {
        m_holidays = *holidays;
        m_holidaysYear = first.year();
    }
    // When both requests fail, one line names both gaps but gives only the error text of the
    // holidays.
    if (!holidaysFailure.isEmpty() && !weekOffFailure.isEmpty())
        m_calendarGap =
            QStringLiteral("Holidays and weekly off could not be loaded: ") + holidaysFailure;
    else if (!holidaysFailure.isEmpty())
        m_calendarGap = QStringLiteral("Holidays could not be loaded: ") + holidaysFailure;
    else if (!weekOffFailure.isEmpty())
        m_calendarGap = QStringLiteral("Weekly off could not be loaded: ") + weekOffFailure;
    else
        m_calendarGap.clear();
    // The clock card and the calendar show even for a month without records.
    m_state->succeed(stateLoad, 1, skipped);
    if (!m_live->isLive())
        co_return;
    // Set before the question opens, so a reload meanwhile does not ask twice. If the screen is
    // not live, the line above returns first and a later load can still ask.
    if (!m_missedAsked) {
        m_missedAsked = true;
        // Not awaited, so whoever waits for load(), such as sendPunch(), is not held up until the
        // user closes the dialog.
        QCoro::Task<> ask = askMissedCheckouts();
    }
}

QCoro::Task<> AttendanceScreen::askMissedCheckouts()
{
    QPointer<AttendanceScreen> self(this);
    const bool sent = co_await MissedCheckoutDialog::promptIfAny(this);
    if (sent && self)
        message(QStringLiteral("Sent to HR for approval"));
}

// Shared by all four punches. The arguments are taken by value because the coroutine still needs
// them after its first suspension. Clock punches pass a location, and only a break start passes a
// type and perhaps a note.
QCoro::Task<> AttendanceScreen::sendPunch(punch_check::Punch kind, QString done,
                                          std::optional<PunchLocation> where, QString breakType,
                                          std::optional<QString> note)
{
    QPointer<AttendanceScreen> self(this);
    QCoro::Task<send::Outcome> running =
        punch_check::run(m_punchGuards.at(int(kind)), kind, where, breakType, note);
    const send::Outcome outcome = co_await running;
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.ok()) {
        m_punchNote.clear();
        message(done);
        // Still locked until the reload shows the new state.
        m_settling = true;
        // Passes true so that today's record is fetched even if another month is open; otherwise
        // the clock card would keep offering the punch just made.
        co_await load(true);
        if (!self)
            co_return;
        // load() also returns after a failed fetch, so the lock is released either way. Redraws
        // during the reload still saw it set, which is why one more is needed here to enable the
        // buttons.
        m_settling = false;
        if (m_live->isLive())
            render();
        co_return;
    }
    // A time-out no check settled: not offered again until a reload shows today's record.
    if (outcome.kind == send::Outcome::Kind::Unconfirmed) {
        m_punchNote = punch_check::unconfirmedNote(kind);
        render();
    }
}

QCoro::Task<> AttendanceScreen::punch(bool clockIn)
{
    // The same conditions that disable the buttons are tested again here, so a call that arrives
    // before the redraw cannot start a second punch.
    if (isActing() || !m_punchNote.isEmpty())
        co_return;
    QPointer<AttendanceScreen> self(this);
    const QString action = clockIn ? QStringLiteral("clock in") : QStringLiteral("clock out");
    // Set before the redraw, so the buttons are already disabled while the location is being
    // found. No guard is busy during that wait.
    m_settling = true;
    render();
    const std::optional<PunchLocation> location = co_await resolvePunchLocation(this, action);
    if (!self)
        co_return;
    m_settling = false;
    // Without a location nothing is sent. The redraw only gives the buttons back.
    if (!location) {
        if (m_live->isLive())
            render();
        co_return;
    }
    const QString done = (clockIn ? QStringLiteral("Clocked in") : QStringLiteral("Clocked out")) +
                         QStringLiteral(" - ") + location->label();
    const punch_check::Punch kind =
        clockIn ? punch_check::Punch::ClockIn : punch_check::Punch::ClockOut;
    const QString noBreak;
    const std::optional<QString> noNote;
    QCoro::Task<> sending = sendPunch(kind, done, location, noBreak, noNote);
    co_await sending;
}

// The code is taken by value: the menu action that supplied it can be deleted by a redraw while
// the reason dialog is still open.
QCoro::Task<> AttendanceScreen::startBreak(QString code)
{
    if (isActing())
        co_return;
    QPointer<AttendanceScreen> self(this);
    std::optional<QString> note;
    // Only OTHER asks for a reason, and cancelling that dialog means no break is started. Other
    // types go out with an empty note.
    if (code == QLatin1String("OTHER")) {
        note = co_await askBreakReason(this);
        if (!self || !note)
            co_return;
    }
    const QString done = attendance_day::breakLabel(code) + QStringLiteral(" started");
    const std::optional<PunchLocation> nowhere;
    QCoro::Task<> sending = sendPunch(punch_check::Punch::BreakStart, done, nowhere, code, note);
    co_await sending;
}

// Ends the running break. Neither its type nor its note is passed, and no location is asked for,
// so the call goes straight to sendPunch().
QCoro::Task<> AttendanceScreen::resume()
{
    if (isActing())
        co_return;
    const QString done = QStringLiteral("Resumed work");
    const std::optional<PunchLocation> nowhere;
    const QString noBreak;
    const std::optional<QString> noNote;
    QCoro::Task<> sending = sendPunch(punch_check::Punch::BreakEnd, done, nowhere, noBreak, noNote);
    co_await sending;
}
