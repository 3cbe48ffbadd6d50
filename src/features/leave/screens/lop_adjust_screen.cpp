/*
 * Shows the unpaid days of one month, for one employee or the whole roll, and lets a user with the
 * attendance edit grant tick days and write a chosen status over them. load() fetches the days
 * into m_data and prunes the ticks in m_picked; render() rebuilds the page from these and from
 * m_status, m_mayEdit and m_applying. The toggles and the status choice change one member and call
 * render() again. apply() blocks those inputs, asks for a remark, sends the days through a send
 * guard and reloads before it reports. Both coroutines check a QPointer after waiting, as the
 * screen may be gone by then.
 */
#include "features/leave/screens/lop_adjust_screen.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "core/net/record_path.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/services/attendance_checks.h"
#include "features/attendance/widgets/claim_widgets.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/lop_adjust_rules.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/leave/widgets/workforce_send.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

using payroll_common::payrollDays;
using payroll_common::payrollNum;

// Colours as 0xAARRGGBB, to be read with QColor::fromRgba. The leading FF means opaque, so nothing
// is lost where dayRow() turns one into a style sheet name: 0xFFEFF6FF becomes "#eff6ff".
constexpr QRgb kLopUnpaidTint = 0xFFFFC9C9;
constexpr QRgb kLopPickedFill = 0xFFEFF6FF;
constexpr QRgb kLopPaidBlue = 0xFF2563EB;

// Serves twice: setStatus() refuses a code that is not in this list, and actionBar() draws one
// button per entry in this order. A code added here therefore becomes both accepted and offered.
const QStringList kLopStatuses{QStringLiteral("PRESENT"), QStringLiteral("HALF_DAY"),
                               QStringLiteral("ABSENT")};

// A row that runs an action when clicked anywhere on it.
class LopTapRow : public QFrame
{
public:
    // An empty function is allowed; the row then ignores clicks, because the handler tests m_onTap
    // before calling it.
    explicit LopTapRow(std::function<void()> onTap) : m_onTap(std::move(onTap)) {}

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed even when the pointer has since
        // moved away, so the rectangle test lets the user cancel a click by dragging off the row.
        // Other mouse buttons do nothing.
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->pos()))
            m_onTap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

QString lopStatusLabel(const QString &status)
{
    return attendanceStatusOf(status).label;
}

// The answer with only the employees that have a readable id; nothing when "employees" is
// there but not a list.
std::optional<QJsonObject> readableLop(const QJsonObject &answer, int &skipped)
{
    const QJsonValue list = answer.value(QStringLiteral("employees"));
    // A missing or null "employees" passes and is read as an empty list below, which means nobody
    // is short. Another type, such as a string or an object, means the answer cannot be understood
    // and must not pass for an empty month.
    if (!list.isUndefined() && !list.isNull() && !list.isArray())
        return std::nullopt;
    QJsonArray kept;
    for (const QJsonValue &v : list.toArray()) {
        // An employee without a readable id is left out and counted instead of failing the whole
        // answer. With three entries of which one has no id, two are kept and skipped grows by 1.
        // The counter is added to, not reset, so the caller starts it at 0.
        if (!v.isObject() || !net::readRecordId(v.toObject().value(QStringLiteral("employee")))) {
            ++skipped;
            continue;
        }
        kept.append(v);
    }
    // The other fields are carried over as the server sent them. "total_lop_days" is thus not
    // lowered by the employees left out here.
    QJsonObject out = answer;
    out.insert(QStringLiteral("employees"), kept);
    return out;
}

} // namespace

// Without an employeeId the screen covers the whole roll; with one, the id goes into the request
// and employeeName is used for the subtitle and the empty text.
LopAdjustScreen::LopAdjustScreen(int month, int year, std::optional<qint64> employeeId,
                                 QString employeeName, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_month(month), m_year(year),
      m_employeeId(employeeId), m_employeeName(std::move(employeeName))
{
    setObjectName(QStringLiteral("lopAdjustScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The two holders are made before the state view because it takes them as its content: m_rows
    // for the list of employees, m_empty for the month without unpaid days. render() refills them
    // and never replaces them.
    m_rows = state_holder::make(QStringLiteral("lopRows"));
    m_empty = state_holder::make(QStringLiteral("lopEmptyHolder"));
    m_state = state_page::view(this, m_rows, QStringLiteral("lopState"), m_empty);
    // Every end of a load (its answer, or the view's time limit) shows through here.
    const auto onPhase = [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed) {
            // Never the days of an earlier answer behind the failure.
            m_data.reset();
            m_picked.clear();
            m_skipped = 0;
        }
    };
    // load() returns a task that the lambda drops. A QCoro task starts at once and runs on without
    // its handle, so dropping it does not cancel the load.
    state_page::wire(this, m_live, m_state,
                     {[this] { load(); }, [this] { render(); }, [this] { emit loadFinished(); }, onPhase});
}

bool LopAdjustScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

std::optional<QString> LopAdjustScreen::error() const
{
    return state_holder::failure(m_state);
}

QString LopAdjustScreen::period() const
{
    // Before the first answer, or after a failure has reset m_data, an empty object is passed, so
    // the month and year given to the constructor are what is left to word the period from.
    return lop_adjust::period(m_data.value_or(QJsonObject()), m_month, m_year);
}

bool LopAdjustScreen::canTick(const QJsonObject &day) const
{
    // Stricter than the test in dayRow(): this one is also false while a correction is running,
    // whereas dayRow() keeps the box on show then and merely disables it.
    return m_mayEdit && !m_applying && lop_adjust::isAdjustable(day);
}

QCoro::Task<> LopAdjustScreen::load()
{
    // The screen can be destroyed while the coroutine waits. After each wait no member may be
    // touched until self has been tested.
    QPointer<LopAdjustScreen> self(this);
    // The screen shows one month and roll: a load over its days is a reload of them, whose
    // failure keeps them on show, not current.
    const int stateLoad =
        m_state->beginView(QStringLiteral("%1-%2-%3")
                               .arg(QString::number(m_year), QString::number(m_month),
                                    m_employeeId ? QString::number(*m_employeeId) : QString()));
    // A granted permission is kept for the life of the screen, while a refusal is asked again on
    // the next load. A grant given in the meantime therefore shows after a reload, without opening
    // the screen anew.
    if (!m_mayEdit) {
        const bool may = co_await Hrms::canEdit(QStringLiteral("attendance"));
        if (!self)
            co_return;
        m_mayEdit = may;
    }
    // The result is gathered in locals, since the screen may be gone or a newer load may have
    // started when the answer comes. Members are written only after the check below has let this
    // run through. Either data or failure is set when the try block is left.
    std::optional<QString> failure;
    std::optional<QJsonObject> data;
    int skipped = 0;
    try {
        const QJsonObject answer =
            co_await HrmsService::fetchLopDays(m_month, m_year, m_employeeId);
        data = readableLop(answer, skipped);
        if (!data)
            failure = QStringLiteral("Unexpected answer from the server: no list of employees");
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // The newest load wins; a late answer after the time limit is dropped.
    if (!self || !claim_widgets::loadLands(this, m_state, stateLoad, m_live, failure, false))
        co_return;
    m_data = data;
    // Kept with the data it belongs to; the failure handler in the constructor resets both
    // together with the ticks.
    m_skipped = skipped;
    // Only days that can still be corrected stay ticked.
    m_picked = m_mayEdit ? lop_adjust::pruned(m_picked, *data) : QSet<QString>();
    m_state->succeed(stateLoad, lop_adjust::employees(*m_data).size(), skipped);
}

void LopAdjustScreen::toggle(const QString &key)
{
    // The key is checked against the current data because a click can come from a row drawn before
    // the last load. Without this a key with no adjustable day behind it could enter m_picked and
    // be counted in the bar.
    if (!m_mayEdit || m_applying || !m_data || !lop_adjust::adjustableKeys(*m_data).contains(key))
        return;
    // remove() returns false when the key was not in the set, so a single call both clears an
    // existing tick and tells that a new one has to be set.
    if (!m_picked.remove(key))
        m_picked.insert(key);
    render();
}

void LopAdjustScreen::toggleEmployee(const QJsonObject &employee)
{
    if (!m_mayEdit || m_applying)
        return;
    // Works on the employee as drawn on the card, which the button holds as a copy. Ticks of other
    // employees are handed in too, as m_picked is one set for the whole screen.
    m_picked = lop_adjust::toggledAll(m_picked, lop_adjust::employeeAdjustableKeys(employee));
    render();
}

void LopAdjustScreen::toggleEverything()
{
    if (!m_mayEdit || m_applying || !m_data)
        return;
    // The same step as for one employee, but over the adjustable keys of the whole answer; hence
    // the extra test of m_data above.
    m_picked = lop_adjust::toggledAll(m_picked, lop_adjust::adjustableKeys(*m_data));
    render();
}

void LopAdjustScreen::setStatus(const QString &status)
{
    // Refused while a correction runs, because askRemarks() puts m_status in its title and apply()
    // reads it again once the dialog is closed. Both must see the same status.
    if (m_applying || !kLopStatuses.contains(status))
        return;
    m_status = status;
    render();
}

namespace {

// The parameters are taken by value on purpose: a coroutine keeps its own copies of them across
// the wait, whereas references could outlive what they point to.
QCoro::Task<send::Outcome> lopOverride(QJsonArray days, QString status, QString remarks,
                                       QString reason)
{
    const QJsonObject answer =
        co_await HrmsService::overrideAttendanceDays(days, status, remarks, reason);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: settled once every day of the request reads the status in the register.
QCoro::Task<send::CheckResult> lopDaysShow(QJsonArray days, QString status)
{
    // The days are asked one after the other, and the first one that is not found ends the check
    // with its own verdict. If the second of three days still reads differently, the third is not
    // asked. An empty list would count as found, but apply() returns before sending one.
    for (const QJsonValue &day : days) {
        const QJsonObject d = day.toObject();
        QCoro::Task<send::CheckResult> checking = attendance_checks::findDayStatus(
            d.value(QStringLiteral("employee")), d.value(QStringLiteral("date")).toString(),
            status);
        const send::CheckResult verdict = co_await std::move(checking);
        if (verdict.kind != send::CheckResult::Kind::Found)
            co_return verdict;
    }
    co_return send::CheckResult::found();
}

} // namespace

// Runs one correction from the ticks to the notice. m_applying stays true from before the dialog
// until the result has been shown, and the toggles, the status buttons and a second call all test
// it.
QCoro::Task<> LopAdjustScreen::apply()
{
    if (m_applying || !m_data)
        co_return;
    QPointer<LopAdjustScreen> self(this);
    // Taken once, before the dialog opens. The count in the dialog, the request, the check after a
    // time-out and the count in the notice all use this array, so a change of m_picked in the
    // meantime cannot make them differ.
    const QJsonArray days = lop_adjust::pickedDays(*m_data, m_picked);
    if (days.isEmpty())
        co_return;
    m_applying = true; // no second dialog or request while this one runs
    render();
    const std::optional<QString> remark = co_await askRemarks(int(days.size()));
    if (!self)
        co_return;
    // No value means the dialog was dismissed; an empty text means it was accepted without a
    // remark, which is allowed. Testing the text instead of the optional would turn the second
    // case into a cancel.
    if (!remark) {
        m_applying = false;
        render();
        co_return;
    }
    const QString status = m_status;
    const QString label = lopStatusLabel(status);
    const QString remarks = *remark;
    const QString reason = lop_adjust::reason(remarks, period());
    // Made on first use and then kept, so that a further try after a failure goes through the same
    // guard as the one before.
    if (!m_send)
        m_send = workforce_send::makeGuard(this, QStringLiteral("the correction"),
                                           QStringLiteral("saved"));
    // The fingerprint is taken over this object, which holds the same four values that the step
    // sends. A value added to the request belongs here too, or two different requests would have
    // the same fingerprint.
    const QJsonObject body{{QStringLiteral("days"), days},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("remarks"), remarks},
                           {QStringLiteral("reason"), reason}};
    // Both lambdas hold copies of the values, not the screen, so they can still run when the
    // screen has been closed. They also stay fixed if the step is run more than once.
    const send::SendStep step = [days, status, remarks, reason](QString) {
        return workforce_send::caught(lopOverride(days, status, remarks, reason));
    };
    const send::CheckStep check = [days, status]() {
        return workforce_send::caught(lopDaysShow(days, status));
    };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (!outcome.ok()) {
        // The guard has told the user; the ticks stay for another try.
        m_applying = false;
        render();
        emit applyFinished();
        co_return;
    }
    // The ticks go before the reload, so a page drawn while it runs no longer counts them. The
    // reload comes before the notice, so that the rows already show the result when the user reads
    // it.
    m_picked.clear();
    co_await load();
    if (!self || !m_live->isLive())
        co_return;
    // A time-out settled by the check read every day in its new status.
    const QJsonObject answer = outcome.confirmedByCheck
                                   ? QJsonObject{{QStringLiteral("updated"), days.size()}}
                                   : outcome.reply;
    const lop_adjust::Outcome told = lop_adjust::outcome(answer, label);
    workforce_ui::wfSnack(this, told.text, told.error);
    // Cleared before render(), which reads it to enable the controls. The signal comes last, so a
    // listener finds the page redrawn.
    m_applying = false;
    render();
    emit applyFinished();
}

// Returns the trimmed remark, or no value when the dialog was cancelled or destroyed. The title
// names the number of days and the status, so the user sees what will be written before accepting.
QCoro::Task<std::optional<QString>> LopAdjustScreen::askRemarks(int days)
{
    auto *guarded = new GuardedDialog<QDialog>(this);
    // The dialog is a child of the screen and is deleted with it. The pointer then turns null,
    // which is the sign after the wait that neither the dialog nor its field may be read.
    QPointer<QDialog> dialog = guarded;
    dialog->setObjectName(QStringLiteral("remarkDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(24, 22, 24, 16);
    col->setSpacing(12);
    QLabel *title = hr_look::label(QStringLiteral("Set ") + lop_adjust::dayCount(days) +
                                       QStringLiteral(" to ") + lopStatusLabel(m_status).toLower(),
                                   16, hr_look::color(hr_look::ink), theme::weightBold);
    title->setObjectName(QStringLiteral("remarkTitle"));
    col->addWidget(title);
    col->addWidget(new WfNote(
        QStringLiteral("The days are written as you mark them — no check-in or check-out times "
                       "are invented, and each one is signed with your name. Days that already "
                       "have a punch keep it."),
        WfTone::Info));
    col->addWidget(hr_look::label(QStringLiteral("Remark"), 12.5, hr_look::color(hr_look::slate),
                                  theme::weightSemiBold));
    auto *field = new QPlainTextEdit;
    field->setObjectName(QStringLiteral("remarkField"));
    field->setPlaceholderText(QStringLiteral("Why these days are being corrected (optional)"));
    field->setFixedHeight(64);
    col->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("remarkCancel"));
    workforce_ui::wfSecondaryButton(cancel);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *submit = new QPushButton(QStringLiteral("Adjust"));
    submit->setObjectName(QStringLiteral("remarkSubmit"));
    workforce_ui::wfPrimaryButton(submit);
    connect(submit, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(submit);
    col->addLayout(buttons);
    guarded->guardInputs();
    field->setFocus();
    const int answer = co_await workforce_ui::wfShowDialog(dialog, this);
    if (!dialog)
        co_return std::nullopt;
    // Read before deleteLater(), as the field belongs to the dialog. The deletion is asked for on
    // both ways out, accepted or not.
    const QString text = field->toPlainText().trimmed();
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return text;
}

// Builds the whole page anew from the members on each change; nothing is patched in place. A
// method that changes what is shown therefore sets its member first and calls this last.
void LopAdjustScreen::render()
{
    // The state block outlives the page it sits in.
    m_state->setParent(nullptr);
    state_holder::clear(m_rows);
    state_holder::clear(m_empty);
    retireWidget(m_page);
    // Both parts are needed: data may be held while the view shows something else, and the
    // figures, the list and the action bar below are to appear only when the view shows its
    // content.
    const bool settled = state_holder::shown(m_state) && m_data;
    const QList<QJsonObject> employees =
        m_data ? lop_adjust::employees(*m_data) : QList<QJsonObject>();

    QList<WfStat> stats;
    if (settled) {
        stats << WfStat{payrollDays(payrollNum(m_data->value(QStringLiteral("total_lop_days")))),
                        QStringLiteral("unpaid days"), QColor::fromRgba(kLopUnpaidTint)};
        stats << WfStat{QString::number(employees.size()),
                        m_employeeId ? QStringLiteral("person") : QStringLiteral("people"),
                        {}};
        stats << WfStat{QString::number(m_picked.size()), QStringLiteral("picked"), {}};
    }

    QList<QWidget *> actions;
    const QList<QString> open = m_data ? lop_adjust::adjustableKeys(*m_data) : QList<QString>();
    // The test for an empty list matters for the label too: all_of is true for an empty list, so
    // without it a month with no adjustable day would offer "Clear all".
    if (m_mayEdit && !open.isEmpty()) {
        const bool all = std::all_of(open.begin(), open.end(),
                                     [this](const QString &k) { return m_picked.contains(k); });
        QPushButton *everything =
            hr_look::textButton(all ? QStringLiteral("Clear all") : QStringLiteral("Select all"),
                          QStringLiteral("selectAll"), hr_look::color(hr_look::white));
        everything->setEnabled(!m_applying);
        connect(everything, &QPushButton::clicked, this, [this] { toggleEverything(); });
        actions << everything;
    }
    actions << claim_widgets::reloadAction(!isLoading(), this, [this] { load(); });

    WorkforceScaffold::Options options;
    options.title = QStringLiteral("Adjust loss of pay");
    options.subtitle = m_employeeId ? m_employeeName + QStringLiteral(" • ") + period() : period();
    options.actions = actions;
    options.stats = stats;
    // Picks the holder by the same test that body() uses for its content: no employees puts the
    // empty message in m_empty, otherwise the list goes in m_rows. The two tests have to stay
    // alike.
    if (settled)
        (employees.isEmpty() ? m_empty : m_rows)->layout()->addWidget(body());
    options.body = new WfContent(m_state, false);
    if (settled && !m_picked.isEmpty())
        options.bottomBar = actionBar();
    m_page = new WorkforceScaffold(options);
    m_root->addWidget(m_page);
    m_page->show();
}

// Called by render() only when m_data is set. The later use of m_data without a test also holds by
// itself, since a list of employees that is not empty can only have come from it.
QWidget *LopAdjustScreen::body()
{
    const QList<QJsonObject> employees =
        m_data ? lop_adjust::employees(*m_data) : QList<QJsonObject>();
    if (employees.isEmpty()) {
        const QString text =
            m_employeeId ? m_employeeName + QStringLiteral(" is paid in full for ") + period() +
                               QStringLiteral(".")
                         : period() + QStringLiteral(" is paid in full for everyone on the roll.");
        auto *empty =
            new WfEmpty(QStringLiteral("check_circle"), QStringLiteral("Nothing is docked"), text,
                        nullptr, hr_look::color(hr_look::success));
        empty->setObjectName(QStringLiteral("lopEmpty"));
        return empty;
    }
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("lopList"));
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);
    QString intro;
    if (m_mayEdit) {
        intro = QStringLiteral(
            "Loss of pay is worked out from attendance, so it is corrected by correcting the "
            "days. Tick the ones to change, pick a status and adjust them in one go. A draft "
            "payslip already written for this month picks the change up on the next payroll run "
            "with Recompute on.");
        // The flag comes from the server with the answer; a missing or non-boolean value reads as
        // false and leaves the sentence out.
        if (m_data->value(QStringLiteral("month_in_progress")).toBool())
            intro += QStringLiteral(" The month is still running, so it is only short as far as "
                                    "yesterday.");
    } else {
        intro = QStringLiteral("You can see why the month is short but not change it — correcting "
                               "the days behind loss of pay needs the attendance edit grant.");
    }
    auto *note = new WfNote(intro, m_mayEdit ? WfTone::Info : WfTone::Warn);
    note->setObjectName(QStringLiteral("lopIntro"));
    col->addWidget(note);
    for (const QJsonObject &employee : employees)
        col->addWidget(employeeCard(employee));
    col->addStretch();
    return state_page::scrolled(list);
}

QWidget *LopAdjustScreen::employeeCard(const QJsonObject &employee)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    QHBoxLayout *head = wfPersonHead(employee, 38, 14);
    auto *unpaid = new WfPill(payrollDays(payrollNum(employee.value(QStringLiteral("lop_days")))) +
                                  QStringLiteral(" unpaid"),
                              hr_look::color(hr_look::danger), {}, true);
    unpaid->setObjectName(QStringLiteral("unpaidPill"));
    head->addWidget(unpaid);
    // An employee without a payslip status gets no pill and no warning. Of the known codes
    // FINALIZED is green and PAID blue; any other text falls to the warning colour.
    const QString slip = json::text(employee, QStringLiteral("payslip_status"));
    if (!slip.isEmpty()) {
        const QColor color = slip == QLatin1String("FINALIZED") ? hr_look::color(hr_look::success)
                             : slip == QLatin1String("PAID")    ? QColor::fromRgba(kLopPaidBlue)
                                                                : hr_look::color(hr_look::warning);
        auto *pill = new WfPill(payroll_common::payrollTitleCase(slip), color, {}, true);
        pill->setObjectName(QStringLiteral("payslipPill"));
        head->addWidget(pill);
    }
    const QList<QString> own = lop_adjust::employeeAdjustableKeys(employee);
    if (m_mayEdit && !own.isEmpty()) {
        const bool all = std::all_of(own.begin(), own.end(),
                                     [this](const QString &k) { return m_picked.contains(k); });
        // The label tells what the click is for: with four adjustable days it reads "All 4" until
        // the four are ticked, then "Clear". Days that cannot be adjusted are not in the number.
        QPushButton *toggleAll = hr_look::textButton(
            all ? QStringLiteral("Clear") : QStringLiteral("All ") + QString::number(own.size()),
            QStringLiteral("employeeToggle"), hr_look::color(hr_look::brandBlue));
        toggleAll->setEnabled(!m_applying);
        connect(toggleAll, &QPushButton::clicked, this,
                [this, employee] { toggleEmployee(employee); });
        head->addWidget(toggleAll);
    }
    col->addLayout(head);

    // These two states get a warning but no block: the days can still be ticked and corrected, and
    // the note says where the difference in pay has to go.
    if (slip == QLatin1String("FINALIZED") || slip == QLatin1String("PAID")) {
        auto *warn = new WfNote(
            QStringLiteral("This month's payslip is already ") + slip.toLower() +
                QStringLiteral(". Correcting the days puts the attendance right, but a released "
                               "slip is never recomputed — the difference has to go on the next "
                               "month as an arrear."),
            WfTone::Warn);
        warn->setObjectName(QStringLiteral("arrearWarning"));
        col->addWidget(warn);
    }
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    for (const QJsonObject &day : lop_adjust::days(employee))
        col->addWidget(dayRow(employee, day));

    WfCard::Options o;
    o.padding = QMargins(14, 12, 14, 12);
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("employeeCard"));
    return card;
}

QWidget *LopAdjustScreen::dayRow(const QJsonObject &employee, const QJsonObject &day)
{
    // The key identifies employee and day together, so it can be shared by m_picked, the row's
    // property and the click handlers.
    const QString key = lop_adjust::key(employee, day);
    const bool tickable = m_mayEdit && lop_adjust::isAdjustable(day);
    const bool picked = m_picked.contains(key);
    // The row and its check box both end in toggle(), which tests m_applying itself. A click on
    // the row during a correction therefore does nothing, though tickable is still true. The key
    // is captured by value because the row outlives this call.
    auto *row = new LopTapRow([this, key, tickable] {
        if (tickable)
            toggle(key);
    });
    row->setObjectName(QStringLiteral("dayRow"));
    row->setProperty("key", key);
    // The selector names the row because QLabel is a QFrame too; a plain QFrame rule would also
    // give the labels inside the background and the rounded corners.
    if (picked)
        row->setStyleSheet(QStringLiteral("QFrame#dayRow{background:%1;border-radius:8px;}")
                               .arg(QColor::fromRgba(kLopPickedFill).name()));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(6, 6, 6, 6);
    h->setSpacing(10);
    if (tickable) {
        auto *check = new QCheckBox;
        check->setObjectName(QStringLiteral("dayCheck"));
        check->setChecked(picked);
        check->setEnabled(!m_applying);
        // Connected to clicked, which setChecked() does not emit, so drawing a ticked box never
        // toggles it back. The redraw in toggle() sets the box from m_picked, which remains the
        // one record of the ticks.
        connect(check, &QCheckBox::clicked, this, [this, key] { toggle(key); });
        h->addWidget(check, 0, Qt::AlignTop);
    } else {
        QLabel *lock =
            hr_look::iconLabel(QStringLiteral("lock"), 18, hr_look::color(hr_look::muted));
        lock->setObjectName(QStringLiteral("dayLock"));
        h->addWidget(lock, 0, Qt::AlignTop);
    }
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    // Leaves the edit permission out, unlike tickable: a reader without it sees a lock on the row,
    // but an adjustable day still has its date in the normal ink colour.
    const bool adjustable = lop_adjust::isAdjustable(day);
    QLabel *date = hr_look::label(lop_adjust::dayLabel(json::text(day, QStringLiteral("date"))),
                                  13.5, hr_look::color(adjustable ? hr_look::ink : hr_look::muted),
                                  theme::weightSemiBold);
    date->setObjectName(QStringLiteral("dayLabel"));
    text->addWidget(date);
    QLabel *reason = hr_look::label(json::text(day, QStringLiteral("reason")), 12.5,
                                    hr_look::color(hr_look::slate));
    reason->setWordWrap(true);
    text->addWidget(reason);
    const QString note = json::text(day, QStringLiteral("note"));
    if (!note.isEmpty()) {
        QLabel *noteLabel = hr_look::label(note, 12, hr_look::color(hr_look::muted));
        noteLabel->setWordWrap(true);
        text->addWidget(noteLabel);
    }
    h->addLayout(text, 1);
    QLabel *portion = hr_look::label(lop_adjust::portionText(day.value(QStringLiteral("portion"))),
                                     13, hr_look::color(hr_look::danger), theme::weightBold);
    portion->setObjectName(QStringLiteral("dayPortion"));
    h->addWidget(portion, 0, Qt::AlignTop);
    return row;
}

// Shown only while at least one day is ticked, as render() adds it under that condition.
QWidget *LopAdjustScreen::actionBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("lopActionBar"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(8);
    QLabel *count =
        hr_look::label(lop_adjust::dayCount(int(m_picked.size())) + QStringLiteral(" picked"), 13.5,
                       hr_look::color(hr_look::ink), theme::weightSemiBold);
    count->setObjectName(QStringLiteral("pickedCount"));
    h->addWidget(count, 1);
    for (const QString &code : kLopStatuses) {
        const AttendanceStatus look = attendanceStatusOf(code);
        auto *choice = new QPushButton(look.label);
        choice->setObjectName(QStringLiteral("status-") + code);
        choice->setCheckable(true);
        // The mark follows m_status, not the button's own state. A click goes through setStatus(),
        // whose redraw leaves one button marked, so no button group is needed to keep the choice
        // exclusive.
        choice->setChecked(code == m_status);
        choice->setEnabled(!m_applying);
        if (code == m_status)
            workforce_ui::wfPrimaryButton(choice, look.color);
        else
            workforce_ui::wfSecondaryButton(choice, look.color);
        connect(choice, &QPushButton::clicked, this, [this, code] { setStatus(code); });
        h->addWidget(choice);
    }
    auto *adjust = new QPushButton(icons::icon(QStringLiteral("done"), Qt::white, 18),
                                   QStringLiteral("Adjust"));
    adjust->setObjectName(QStringLiteral("adjustButton"));
    workforce_ui::wfPrimaryButton(adjust);
    // Disabled for the whole run, from the open dialog to the notice; apply() also tests the flag
    // itself.
    adjust->setEnabled(!m_applying);
    connect(adjust, &QPushButton::clicked, this, [this] { apply(); });
    h->addWidget(adjust);
    return bar;
}
