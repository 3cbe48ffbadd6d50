/*
 * Shows one period of biometric attendance in two views: a paged report with summary figures and
 * export, and a list of device users waiting to be mapped to an employee. m_view steers both: the
 * overrides of PagedReportScreen branch on it to choose the request, judge the answer, store it in
 * the pager or in m_unmatchedRows, and draw the matching page of the stack. Mapping a user is a
 * separate coroutine that opens a dialog, sends the choice through m_mapGuard and reloads, so the
 * list is redrawn from a new answer and not edited in place.
 */
#include "features/attendance/screens/biometric_attendance_report_screen.h"
#include "core/send/told.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/models/json_rows_model.h"
#include "features/attendance/models/report_pager.h"
#include "features/attendance/services/biometric_attendance_export.h"
#include "features/attendance/widgets/report_card_delegate.h"
#include "features/attendance/widgets/report_filter_bar.h"
#include "features/attendance/widgets/report_list_pane.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A null or absent time becomes a dash, so a day without a check-out still reads as a start time,
// an arrow and a dash.
QString biometricTime(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("-");
    return date_utils::formatIst(value, QStringLiteral("h:mm a"));
}

// The date must be ISO text: "2024-03-05" gives "5 Mar 2024", and a value that is missing, not a
// string or not a date gives an empty string. The C locale keeps the month names English whatever
// the system language is.
QString biometricDate(const QJsonValue &value)
{
    const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("d MMM yyyy")) : QString();
}

// Turns one report row into the card the list draws: the name as its title, a line with code and
// department, a line with date and times, and the status as a coloured pill. The constructor hands
// it to the base class as the row formatter.
ReportCard biometricCard(const QJsonObject &row)
{
    const AttendanceStatus status = attendanceStatusOf(row.value(QStringLiteral("status")));
    return ReportCard{
        person_name::personName(row),
        {person_name::text(row.value(QStringLiteral("employee_code"))) + QStringLiteral(" - ") +
             person_name::text(row.value(QStringLiteral("department"))),
         biometricDate(row.value(QStringLiteral("date"))) + QStringLiteral("  ") +
             biometricTime(row.value(QStringLiteral("check_in"))) + QStringLiteral(" -> ") +
             biometricTime(row.value(QStringLiteral("check_out")))},
        {ReportCard::Pill{status.label, status.color}}};
}

// The caller chooses the text for an absent or null figure, because a missing count can read as 0
// while a missing average has no number to show. A real zero from the server is still printed as a
// value.
QString summaryFigure(const QJsonObject &summary, const QString &key, const QString &missing)
{
    const QJsonValue v = summary.value(key);
    if (v.isUndefined() || v.isNull())
        return missing;
    return person_name::text(v);
}

} // namespace

BiometricAttendanceReportScreen::BiometricAttendanceReportScreen(QWidget *parent)
    : PagedReportScreen(QStringLiteral("biometricAttendanceReportScreen"), biometricCard, 2,
                        ReportPeriod::Kind::Day,
                        QStringLiteral("No biometric-sourced attendance in this period."), parent)
{
    m_mapGuard =
        new send::SendGuard(this, {QStringLiteral("the mapping"), QStringLiteral("saved")});
    // The guard can report after the screen has stopped being live, so the notifier checks that
    // first and drops the text if it has.
    m_mapGuard->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (m_live->isLive())
            workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
    });

    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_viewTabs =
        new WfTabs({WfTab{QStringLiteral("report"), QStringLiteral("Report"), {}, {}, {}},
                    WfTab{QStringLiteral("unmatched"), QStringLiteral("Unmatched"), {}, {}, {}}},
                   QStringLiteral("report"), [this](const QString &key) {
                       // Any key other than "report" selects the unmatched view, so a third tab
                       // would need its own case here.
                       setView(key == QLatin1String("report") ? View::Report : View::Unmatched);
                   });
    m_viewTabs->setObjectName(QStringLiteral("viewTabs"));
    auto *tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(16, 10, 16, 0);
    tabsRow->addWidget(m_viewTabs);
    tabsRow->addStretch();
    col->addLayout(tabsRow);
    // The filter bar, the list pane and the export and reload buttons are inherited members; this
    // constructor only gives them their places in the layout.
    col->addWidget(m_filters);

    m_stack = new QStackedWidget;
    m_stack->addWidget(m_pane);
    m_unmatchedPage = new QScrollArea;
    m_unmatchedPage->setObjectName(QStringLiteral("unmatchedPage"));
    // The member is declared as a plain QWidget, hence the casts here and in refresh. A resizable
    // scroll area stretches the list to the width of the viewport instead of leaving it at its
    // size hint.
    static_cast<QScrollArea *>(m_unmatchedPage)->setWidgetResizable(true);
    static_cast<QScrollArea *>(m_unmatchedPage)->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_unmatchedPage);
    col->addWidget(holdState(m_stack, QStringLiteral("biometricState")), 1);
    setFrame(QStringLiteral("Biometric Reports"), {m_export, m_reload}, body);
}

QString BiometricAttendanceReportScreen::moreError() const
{
    return m_pager->moreError();
}

// Fetches the edit right that decides whether the Map buttons are drawn. The screen may be
// destroyed while the answer is awaited, so the member is written only if the guarded pointer
// still holds; until then m_canMap stays false and no button is offered.
QCoro::Task<> BiometricAttendanceReportScreen::prepare()
{
    QPointer<BiometricAttendanceReportScreen> self(this);
    const bool canMap = co_await Hrms::canEdit(QStringLiteral("biometric_attendance"));
    if (self)
        m_canMap = canMap;
}

// There is no test for an unchanged view, so setting the current one again loads it again. The tab
// highlight is not touched here: refresh sets it from m_view, which keeps the tabs right when the
// view is set from code as well.
void BiometricAttendanceReportScreen::setView(View view)
{
    m_view = view;
    load();
}

report_pages::FetchPage
BiometricAttendanceReportScreen::pageFetcher(std::optional<int> pageSize) const
{
    // The query is copied into the returned function, so all pages fetched through it use the same
    // filters even if the bar is changed between two pages.
    const ReportFilterBar::Query q = m_filters->query();
    return [q, pageSize](int page) {
        return HrmsService::fetchBiometricReport(q.from, q.to, q.employee, q.department, page,
                                                 pageSize);
    };
}

QCoro::Task<QJsonObject> BiometricAttendanceReportScreen::fetchFirst()
{
    if (m_view == View::Report) {
        auto first = PagedReportScreen::fetchFirst();
        const QJsonObject got = co_await std::move(first);
        co_return got;
    }
    // The unmatched request takes only the two dates. The employee and department filters have no
    // part in it, which is why refresh hides their pickers in this view.
    const ReportFilterBar::Query q = m_filters->query();
    const QJsonObject got = co_await HrmsService::fetchBiometricUnmatched(q.from, q.to);
    co_return got;
}

// The prefix keeps the keys of the two views apart when the filters are the same, since the base
// key alone does not include m_view.
QString BiometricAttendanceReportScreen::viewKey() const
{
    return (m_view == View::Report ? QStringLiteral("report|") : QStringLiteral("unmatched|")) +
           PagedReportScreen::viewKey();
}

std::optional<QString> BiometricAttendanceReportScreen::faultOf(const QJsonObject &answer) const
{
    if (m_view == View::Report)
        return PagedReportScreen::faultOf(answer);
    // An absent or null list is accepted and later read by apply as no users. A value of another
    // type, such as an object or a string, is a fault, because toArray would quietly turn it into
    // an empty list and the page would claim there was nothing to match.
    const QJsonValue results = answer.value(QStringLiteral("results"));
    if (!results.isArray() && !results.isUndefined() && !results.isNull())
        return QStringLiteral("Unexpected answer from the server: no list of users");
    return std::nullopt;
}

// Stores the answer for the current view and empties the data of the other, so nothing from the
// report lingers behind the unmatched list or the reverse. Returns how many entries were left out:
// results holding an object, the number 7 and another object give two rows and a return value of
// 1.
int BiometricAttendanceReportScreen::apply(const QJsonObject &answer)
{
    const bool report = m_view == View::Report;
    m_pager->setFirstPage(report ? answer : QJsonObject{});
    m_summary = report ? answer.value(QStringLiteral("summary")).toObject() : QJsonObject{};
    int skipped = report ? m_pager->skipped() : 0;
    m_unmatchedRows.clear();
    if (!report) {
        for (const QJsonValue &v : answer.value(QStringLiteral("results")).toArray()) {
            if (v.isObject())
                m_unmatchedRows << v.toObject();
            else
                ++skipped;
        }
    }
    return skipped;
}

report_list_pane::WritePages BiometricAttendanceReportScreen::exportWriter()
{
    // The label is read when the writer is made, not when it runs, so it names the period chosen
    // at that moment even if the filter moves on while pages are being collected.
    const QString label = m_filters->period().label();
    return [this, label](report_pages::AllPages all) -> QCoro::Task<> {
        auto writing = BiometricAttendanceExport::exportWorkbook(this, label, all.rows);
        co_await std::move(writing);
    };
}

namespace {

// The arguments are taken by value because the coroutine outlives the call that starts it. A reply
// that arrives counts as done; an exception from the request leaves through the task to whoever
// awaits it.
QCoro::Task<send::Outcome> saveMapping(QString deviceUserId, qint64 employeeId)
{
    const QJsonObject reply = co_await HrmsService::setBiometricMapping(deviceUserId, employeeId);
    co_return send::Outcome::done(reply);
}

} // namespace

// Lets the user pick an employee for one device user, saves the pair and reloads. As long as the
// screen still exists, mapFinished is emitted on each way out, including a cancelled dialog and an
// employee list that is not ready, so a listener can wait for it.
QCoro::Task<> BiometricAttendanceReportScreen::mapDeviceUser(QString deviceUserId)
{
    if (!peopleReady()) {
        emit mapFinished();
        co_return;
    }
    QPointer<BiometricAttendanceReportScreen> self(this);
    // The dialog is a child of the screen and is destroyed with it, so it too is held by a guarded
    // pointer across the wait.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("mapDeviceDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->addWidget(hr_look::label(QStringLiteral("Map device user ") + deviceUserId, 15,
                                  hr_look::ink, theme::weightBold));
    SearchableDropdown *picker = report_filters::picker(QStringLiteral("Employee"));
    picker->setObjectName(QStringLiteral("mapEmployeePicker"));
    picker->setFixedWidth(360);
    picker->setItems(report_filters::employeeItems(m_employees, false));
    col->addWidget(picker);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("mapCancel"));
    workforce_ui::wfSecondaryButton(cancel);
    auto *save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("mapSave"));
    workforce_ui::wfPrimaryButton(save);
    save->setEnabled(false);
    // This lives in the coroutine frame, which stays in place while the dialog is awaited, so the
    // handler can hold it by reference. Clearing the picker gives an invalid variant, which
    // empties the choice and turns Save off again.
    std::optional<qint64> chosen;
    connect(picker, &SearchableDropdown::changed, dialog,
            [picker, save, &chosen](const QVariant &v) {
                picker->setValue(v);
                chosen = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
                save->setEnabled(chosen.has_value());
            });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(save);
    col->addLayout(actions);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, this);
    if (dialog)
        dialog->deleteLater();
    if (!self || answer != QDialog::Accepted || !chosen) {
        if (self)
            emit mapFinished();
        co_return;
    }
    const qint64 employee = *chosen;
    // This object is used only for the fingerprint that identifies the send to the guard; the
    // request itself is made by saveMapping from the same two values.
    const QJsonObject body{{QStringLiteral("biometric_user_id"), deviceUserId},
                           {QStringLiteral("employee"), employee}};
    send::SendStep step = [deviceUserId, employee](QString) {
        return saveMapping(deviceUserId, employee);
    };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_mapGuard->run(bodyPrint, step);
    const send::Outcome outcome = co_await running;
    // The reload is awaited before mapFinished, so listeners see the new list. Because the screen
    // may go away during that wait, the pointer is tested once more below. Any other outcome skips
    // the message and the reload.
    if (self && outcome.ok() && m_live->isLive()) {
        workforce_ui::wfSnack(this, QStringLiteral("Mapped"));
        co_await load();
    }
    if (self)
        emit mapFinished();
}

// Brings the controls in line with the view and the load state, then draws the content. The tabs,
// export button and pickers are set before the early return, so they are right during a spinner or
// a failure too.
void BiometricAttendanceReportScreen::refresh()
{
    const bool report = m_view == View::Report;
    m_viewTabs->setSelectedKey(report ? QStringLiteral("report") : QStringLiteral("unmatched"));
    m_export->setVisible(report);
    // Export needs an answer to work from and is off while another export runs.
    m_export->setEnabled(!m_exporting && state_holder::answered(m_state));
    showBusy();
    m_filters->setPickersShown(report);
    if (!state_holder::shown(m_state))
        return; // the state block shows the spinner or the failure with Retry
    if (report) {
        m_pane->setHeader(summaryCards());
        m_pane->setFooter(m_pager->isLoadingMore(), m_pager->moreError());
        m_stack->setCurrentWidget(m_pane);
    } else {
        // The list is rebuilt on each refresh; setWidget takes ownership of the new one and
        // deletes the list it replaces.
        static_cast<QScrollArea *>(m_unmatchedPage)->setWidget(unmatchedList());
        m_stack->setCurrentWidget(m_unmatchedPage);
    }
}

// Builds a new row of cards each time for the pane's header. With an empty summary it shows 0, 0,
// 0 and a dash.
QWidget *BiometricAttendanceReportScreen::summaryCards() const
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("summaryCards"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QList<std::pair<QString, QString>> figures{
        {summaryFigure(m_summary, QStringLiteral("days"), QStringLiteral("0")),
         QStringLiteral("Days")},
        {summaryFigure(m_summary, QStringLiteral("distinct_employees"), QStringLiteral("0")),
         QStringLiteral("Employees")},
        {summaryFigure(m_summary, QStringLiteral("biometric_punches"), QStringLiteral("0")),
         QStringLiteral("Punches")},
        {summaryFigure(m_summary, QStringLiteral("avg_work_hours"), QStringLiteral("-")),
         QStringLiteral("Avg Hours")}};
    for (const auto &[value, caption] : figures) {
        auto *box = new QWidget;
        auto *c = new QVBoxLayout(box);
        QLabel *v = hr_look::label(value, 20, hr_look::ink, theme::weightBold);
        v->setObjectName(QStringLiteral("summaryValue"));
        c->addWidget(v);
        c->addWidget(hr_look::label(caption, 11.5, hr_look::slate));
        layout->addWidget(new WfCard(box, WfCard::Options{}), 1);
    }
    return row;
}

QWidget *BiometricAttendanceReportScreen::unmatchedList()
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);
    // The bar's failure line goes with its pickers: the mapping's employee list is told here.
    if (!m_peopleFailure.isEmpty() && m_canMap && !m_unmatchedRows.isEmpty()) {
        auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                            QStringLiteral("Employees could not be loaded: ") +
                                                m_peopleFailure);
        failure->setObjectName(QStringLiteral("mapEmployeesFailure"));
        // Retry is off while the employees are already being fetched, so a second press cannot
        // start another fetch.
        failure->setRetryEnabled(!m_peopleLoading);
        connect(failure, &ErrorRetryBlock::retryRequested, this,
                &BiometricAttendanceReportScreen::retryPeople);
        col->addWidget(failure);
    }
    if (m_unmatchedRows.isEmpty()) {
        QLabel *empty = hr_look::label(
            QStringLiteral("No unmatched device punches in this period."), 13, hr_look::slate);
        empty->setObjectName(QStringLiteral("unmatchedEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 40, 0, 40);
        col->addWidget(empty);
    }
    for (const QJsonObject &user : m_unmatchedRows) {
        const QString id = person_name::text(user.value(QStringLiteral("device_user_id")));
        const QJsonValue count = user.value(QStringLiteral("punch_count"));
        const QJsonValue seen = user.value(QStringLiteral("last_seen"));
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        auto *texts = new QVBoxLayout;
        texts->addWidget(hr_look::label(QStringLiteral("Device user id: ") + id, 13.5, hr_look::ink,
                                        theme::weightSemiBold));
        // A count that is not a JSON number is shown as 0, and this includes a number sent as
        // text.
        QLabel *sub =
            hr_look::label((count.isDouble() ? person_name::text(count) : QStringLiteral("0")) +
                               QStringLiteral(" punch(es) - last seen ") +
                               (seen.isNull() || seen.isUndefined()
                                    ? QString()
                                    : date_utils::formatIst(seen, QStringLiteral("d MMM, h:mm a"))),
                           12, hr_look::slate);
        sub->setObjectName(QStringLiteral("unmatchedSubtitle"));
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        if (m_canMap) {
            auto *map = new QPushButton(QStringLiteral("Map"));
            map->setObjectName(QStringLiteral("mapButton"));
            map->setFlat(true);
            // Off until the employee list it picks from has come.
            map->setEnabled(peopleReady());
            // The id is copied into the handler because the row it came from may be replaced by a
            // reload before the click. The returned task is not kept; the coroutine carries on by
            // itself and ends with mapFinished.
            connect(map, &QPushButton::clicked, this, [this, id] { mapDeviceUser(id); });
            row->addWidget(map);
        }
        auto *card = new WfCard(box, WfCard::Options{});
        card->setObjectName(QStringLiteral("unmatchedCard"));
        col->addWidget(card);
    }
    col->addStretch();
    return page;
}
