/*
 * Reports how many clock-ins and clock-outs of a period carry a location, which employees lack
 * one, and the employee-days behind those figures. The source picker, the flag chips and the gap
 * lines each change one filter and call load(). pageFetcher() turns the filters into requests, and
 * apply() stores the summary and count that the chips, cards and heading are drawn from. refresh()
 * redraws from that stored state, so a value has to be stored before it runs. A row has two forms,
 * plain text from punchCard() and a widget from punchCardWidget(), and the widget reuses the text.
 */
#include "features/attendance/screens/attendance_location_report_screen.h"

#include "core/app_error.h"
#include "core/session/live_state.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "core/widgets/pill.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/models/json_rows_model.h"
#include "features/attendance/models/report_pager.h"
#include "features/attendance/services/attendance_location_export.h"
#include "features/attendance/widgets/attendance_detail_dialog.h"
#include "features/attendance/widgets/manual_attendance_dialog.h"
#include "features/attendance/widgets/punch_location_tile.h"
#include "features/attendance/models/attendance_day_rules.h"
#include "features/attendance/widgets/report_card_delegate.h"
#include "features/attendance/widgets/report_filter_bar.h"
#include "features/attendance/widgets/report_list_pane.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Most employees drawn as lines in the gaps card; the rest are told as a number. With 23 gaps, 20
// lines are drawn and the label below them starts "+ 3 more".
constexpr int kGapLinesShown = 20;
// Up to this many gaps the card starts unfolded: 5 employees are open at once, 6 start folded.
constexpr int kGapsOpenUpTo = 5;
constexpr int kBreakdownLines = 6;
// In percent and compared with "less than": 69.9 turns the coverage card red, exactly 70 does not.
constexpr double kCoverageWarnBelow = 70;

// The order here is the order of the chips after "All". Each code is also the key of its count in
// the summary's by_flag and the filter value sent with a request, so the spelling must match the
// answers.
const QStringList &flagCodes()
{
    // Static, so the list is built once and the returned reference stays valid after the call.
    static const QStringList codes{QStringLiteral("OK"), QStringLiteral("COARSE"),
                                   QStringLiteral("PARTIAL"), QStringLiteral("MISSING"),
                                   QStringLiteral("MANUAL")};
    return codes;
}

// Takes the colour from the look that the cards use, so a chip or tile has the same colour as the
// rows with its flag.
QColor flagColor(const QString &code)
{
    return attendanceLocationFlagLook(QJsonValue(code)).color;
}

// Reads a whole number from a summary. A missing key, null or text gives 0, so an empty summary
// can be read without a check; a fraction is rounded, 2.6 to 3.
int summaryInt(const QJsonObject &summary, const QString &key)
{
    const QJsonValue v = summary.value(key);
    return v.isDouble() ? int(std::lround(v.toDouble())) : 0;
}

// Formats a punch time. When the formatter returns no text, "--" takes its place, so "In" and
// "Out" are never left without anything after them.
QString clockOrDash(const QJsonValue &value)
{
    const QString text = date_utils::formatIst(value, QStringLiteral("h:mm a"));
    return text.isEmpty() ? QStringLiteral("--") : text;
}

// "1.00 km apart", "250 m apart"; empty without a numeric distance.
QString distanceText(const QJsonValue &km)
{
    // A numeric zero is a real distance and reads "0 m apart". Only null, a missing key or another
    // type gives no text, which punchCard() takes as nothing to add.
    if (!km.isDouble())
        return {};
    const double d = km.toDouble();
    if (d >= 1)
        return QString::number(d, 'f', 2) + QStringLiteral(" km apart");
    return QString::number(std::lround(d * 1000)) + QStringLiteral(" m apart");
}

// Turns a device code into words for the "Punched on" breakdown. A code matched by none of the
// cases is returned unchanged, so it still shows under its own name.
QString deviceLabel(const QString &code)
{
    if (code.isEmpty() || code == QLatin1String("UNKNOWN"))
        return QStringLiteral("Not recorded");
    // Only the prefix is fixed; mid(4) drops "web-" and keeps the rest, so "web-chrome" reads
    // "Laptop browser (chrome)".
    if (code.startsWith(QLatin1String("web-")))
        return QStringLiteral("Laptop browser (") + code.mid(4) + QLatin1Char(')');
    if (code == QLatin1String("android"))
        return QStringLiteral("Android phone");
    if (code == QLatin1String("ios"))
        return QStringLiteral("iPhone");
    if (code == QLatin1String("windows"))
        return QStringLiteral("Windows desktop");
    if (code == QLatin1String("macos"))
        return QStringLiteral("Mac desktop");
    return code;
}

// One end of the day as a line: its evidence, accuracy, device and address.
QString endLine(const QString &title, const QJsonValue &punch)
{
    // The look is asked with the raw value because null is a case of its own. toObject() below
    // turns null into an empty object, so the lookups find nothing instead of failing.
    QStringList parts{punchLocationLook(punch).label};
    const QJsonObject p = punch.toObject();
    parts << punchCoords(p);
    const QString accuracy = punchAccuracyLabel(p.value(QStringLiteral("accuracy_m")));
    if (!accuracy.isEmpty())
        parts << accuracy;
    for (const QString &key : {QStringLiteral("device"), QStringLiteral("ip")}) {
        const QString v = person_name::str(p.value(key));
        if (!v.isEmpty())
            parts << v;
    }
    // The coordinates were added without a check for empty text. Dropping empty parts before the
    // join avoids two separators in a row.
    parts.removeAll(QString());
    return title + QStringLiteral(": ") + parts.join(QStringLiteral(" · "));
}

ReportCard punchCard(const QJsonObject &row)
{
    QStringList meta;
    for (const QString &key :
         {QStringLiteral("date"), QStringLiteral("employee_code"), QStringLiteral("department")}) {
        const QString v = person_name::str(row.value(key));
        if (!v.isEmpty())
            meta << v;
    }
    QString times = QStringLiteral("In ") + clockOrDash(row.value(QStringLiteral("check_in"))) +
                    QStringLiteral("   Out ") + clockOrDash(row.value(QStringLiteral("check_out")));
    const QString distance = distanceText(row.value(QStringLiteral("distance_km")));
    if (!distance.isEmpty())
        times += QStringLiteral("   ") + distance;
    // The meta line goes in even when it is empty, because it keeps the times at index 1.
    QStringList lines{meta.join(QStringLiteral(" · ")), times};
    const QJsonValue manual = row.value(QStringLiteral("manual_entry"));
    if (manual.isObject()) {
        const QJsonObject m = manual.toObject();
        QString line = QStringLiteral("Entered by ") + manualEntryBy(m);
        const QString reason = person_name::str(m.value(QStringLiteral("reason")));
        if (!reason.isEmpty())
            line += QStringLiteral(" — ") + reason;
        lines << line;
    }
    // The punch time decides, not the location: an end that was punched without a location still
    // gets its line, while an end that was never punched gets none.
    if (!person_name::str(row.value(QStringLiteral("check_in"))).isEmpty())
        lines << endLine(QStringLiteral("Clock In"),
                         row.value(QStringLiteral("check_in_location")));
    if (!person_name::str(row.value(QStringLiteral("check_out"))).isEmpty())
        lines << endLine(QStringLiteral("Clock Out"),
                         row.value(QStringLiteral("check_out_location")));
    const AttendanceStatus status = attendanceStatusOf(row.value(QStringLiteral("status")));
    const PunchLocationLook flag = attendanceLocationFlagLook(row.value(QStringLiteral("flag")));
    QList<ReportCard::Pill> pills{{status.label, status.color}};
    // Put in front of the status pill, so the flag is read first. A flag without a label adds no
    // pill.
    if (!flag.label.isEmpty())
        pills.prepend({flag.label, flag.color});
    return ReportCard{person_name::personName(row), lines, pills};
}

// Keeps "no value" apart from "an object": null, a missing key or another type gives nullopt,
// while an empty object still counts as a value.
std::optional<QJsonObject> objectOrNone(const QJsonValue &v)
{
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

// One employee-day: who and when, the manual-entry banner and a tile per punched end.
QWidget *punchCardWidget(const QJsonObject &row, std::function<void()> onTap)
{
    // The name, meta line and times come from the text form, so both forms of a row word them
    // alike. The manual entry, flag and punched ends are drawn below from the row itself.
    const ReportCard text = punchCard(row);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    QLabel *name = hr_look::label(text.title, 14, hr_look::ink, theme::weightSemiBold);
    name->setObjectName(QStringLiteral("punchName"));
    who->addWidget(name);
    QLabel *meta = hr_look::label(text.lines.value(0), 11.5, hr_look::slate);
    meta->setObjectName(QStringLiteral("punchMetaLine"));
    who->addWidget(meta);
    head->addLayout(who, 1);
    const AttendanceStatus status = attendanceStatusOf(row.value(QStringLiteral("status")));
    pill::Style look;
    look.background = hr_look::at(status.color.rgba(), 0.12);
    look.foreground = status.color;
    auto *pill = new PillLabel(status.label, look);
    pill->setObjectName(QStringLiteral("punchStatus"));
    head->addWidget(pill, 0, Qt::AlignTop);
    const PunchLocationLook flag = attendanceLocationFlagLook(row.value(QStringLiteral("flag")));
    // The icon takes the place of the flag's pill in the text form, with the label moved to the
    // tooltip. Without an icon the head holds the status pill alone.
    if (!flag.icon.isEmpty()) {
        QLabel *icon = hr_look::iconLabel(flag.icon, 18, flag.color);
        icon->setObjectName(QStringLiteral("punchFlag"));
        icon->setToolTip(flag.label);
        head->addWidget(icon, 0, Qt::AlignTop);
    }
    col->addLayout(head);
    QLabel *times = hr_look::label(text.lines.value(1), 12.5, hr_look::ink);
    times->setObjectName(QStringLiteral("punchTimes"));
    col->addWidget(times);
    if (const auto manual = objectOrNone(row.value(QStringLiteral("manual_entry"))))
        col->addWidget(new ManualEntryBanner(manual));
    // The tile is added for each punched end even without a location; it then receives nullopt and
    // not an empty object.
    if (!person_name::str(row.value(QStringLiteral("check_in"))).isEmpty())
        col->addWidget(new PunchLocationTile(QStringLiteral("Clock In"), QStringLiteral("login"),
                                             objectOrNone(row.value(QStringLiteral("check_in_location"))),
                                             true));
    if (!person_name::str(row.value(QStringLiteral("check_out"))).isEmpty())
        col->addWidget(new PunchLocationTile(QStringLiteral("Clock Out"), QStringLiteral("logout"),
                                             objectOrNone(row.value(QStringLiteral("check_out_location"))),
                                             true));
    WfCard::Options options;
    options.padding = QMargins(14, 12, 14, 12);
    options.onTap = std::move(onTap);
    // The card's edge carries the flag colour, so it matches the flag icon and the chip of the
    // same code.
    options.accent = flag.color;
    auto *card = new WfCard(content, options);
    card->setObjectName(QStringLiteral("punchCard"));
    return card;
}

// One figure with its caption below. The caption is also part of the value label's object name, so
// rewording a caption changes the name by which the value can be found.
QWidget *figureTile(const QString &value, const QString &label, const QColor &color,
                    const QString &tooltip)
{
    auto *box = new QWidget;
    box->setToolTip(tooltip);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(8, 4, 8, 4);
    QLabel *v = hr_look::label(value, 17, color, theme::weightBold);
    v->setObjectName(QStringLiteral("tileValue:") + label);
    col->addWidget(v);
    col->addWidget(hr_look::label(label, 11, hr_look::slate));
    return box;
}

// Draws a fraction from 0 to 1 as a thin bar without text. The range of 1000 gives steps of a
// tenth of a percent: 0.873 is set as 873.
QProgressBar *fillBar(double fraction, const QColor &color)
{
    auto *bar = new QProgressBar;
    bar->setRange(0, 1000);
    // Clamped because QProgressBar ignores a value outside its range: without it, 1.2 would leave
    // the bar unfilled instead of full.
    bar->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setStyleSheet(QStringLiteral("QProgressBar{background:%1;border:none;border-radius:4px;}"
                                      "QProgressBar::chunk{background:%2;border-radius:4px;}")
                           .arg(hr_look::color(hr_look::bone).name(), color.name()));
    return bar;
}

// Title and up to six lines of label, bar and count; null when there are no entries.
QWidget *breakdown(const QString &title, const QJsonArray &entries,
                   const std::function<QString(const QJsonObject &)> &labelOf)
{
    // The caller tests for null and leaves the block out, so no title is drawn above nothing.
    if (entries.isEmpty())
        return nullptr;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("breakdown:") + title);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(hr_look::label(title, 12.5, hr_look::ink, theme::weightSemiBold));
    // Takes the first six in the order of the answer; nothing is sorted here, so the order of the
    // entries decides which ones are seen.
    const int shown = std::min<int>(kBreakdownLines, int(entries.size()));
    // Bars are scaled to the largest count among the lines shown: counts of 40 and 10 give a full
    // bar and a quarter. Starting at 1 keeps the division below from dividing by zero when all
    // counts are 0.
    double largest = 1;
    for (int i = 0; i < shown; ++i)
        largest =
            std::max(largest, entries.at(i).toObject().value(QStringLiteral("count")).toDouble());
    for (int i = 0; i < shown; ++i) {
        const QJsonObject e = entries.at(i).toObject();
        auto *row = new QHBoxLayout;
        QLabel *name = hr_look::label(labelOf(e), 12, hr_look::slateDark);
        name->setFixedWidth(150);
        name->setObjectName(QStringLiteral("breakdownLine"));
        row->addWidget(name);
        row->addWidget(fillBar(e.value(QStringLiteral("count")).toDouble() / largest,
                               hr_look::color(hr_look::brandBlue)),
                       1);
        row->addWidget(
            hr_look::label(person_name::text(e.value(QStringLiteral("count"))), 12, hr_look::ink));
        col->addLayout(row);
    }
    return box;
}

} // namespace

// The filter bar, the list pane and the export and reload buttons are used here without being
// created, so the base constructor must have made them first. This body adds the source picker,
// the flag chips and the manual entry button.
AttendanceLocationReportScreen::AttendanceLocationReportScreen(QWidget *parent)
    : PagedReportScreen(QStringLiteral("attendanceLocationReportScreen"), punchCard, 4,
                        ReportPeriod::Kind::Month,
                        QStringLiteral("Nothing was punched in this period."), parent)
{
    m_manual = report_list_pane::headerAction(QStringLiteral("manualEntryAction"),
                                              QStringLiteral("edit_calendar"),
                                              QStringLiteral("Enter attendance by hand"));
    // Hidden until prepare() has learned that this user may enter attendance by hand.
    m_manual->hide();
    connect(m_manual, &QAbstractButton::clicked, this, [this] { enterManually(); });

    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_sourcePicker = report_filters::picker(QStringLiteral("Captured via"));
    m_sourcePicker->setObjectName(QStringLiteral("sourcePicker"));
    // Stands for "no source filter" inside the picker only. The handler below turns it back into
    // nullopt, so "*" is never sent as a source.
    const QString any = QStringLiteral("*");
    m_sourcePicker->setItems(
        {{any, QStringLiteral("Any source"), {}, {}},
         {QStringLiteral("GPS"), QStringLiteral("GPS (device)"), {}, {}},
         {QStringLiteral("NETWORK"), QStringLiteral("Network / Wi-Fi"), {}, {}},
         {QStringLiteral("BROWSER"), QStringLiteral("Browser (laptop)"), {}, {}},
         {QStringLiteral("LAST_KNOWN"), QStringLiteral("Last known fix"), {}, {}},
         {QStringLiteral("DENIED"), QStringLiteral("Permission denied"), {}, {}},
         {QStringLiteral("UNAVAILABLE"), QStringLiteral("Unavailable"), {}, {}}});
    m_sourcePicker->setValue(any);
    connect(m_sourcePicker, &SearchableDropdown::changed, this, [this, any](const QVariant &v) {
        m_sourcePicker->setValue(v);
        const QString code = v.toString();
        // Set before load(), because pageFetcher() and viewKey() read m_source. Both "*" and an
        // empty value clear the filter.
        m_source = code == any || code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        load();
    });
    m_filters->addPicker(m_sourcePicker);
    col->addWidget(m_filters);
    m_chips = new QWidget;
    m_chipRow = new QHBoxLayout(m_chips);
    m_chipRow->setContentsMargins(16, 0, 16, 8);
    // Lets the chips scroll sideways when they are wider than the window. The height is fixed and
    // the vertical bar is off, so the row stays one chip high.
    auto *chipScroll = new QScrollArea;
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidget(m_chips);
    chipScroll->setFixedHeight(46);
    col->addWidget(chipScroll);

    // The tap handler copies the row, because the reference passed in is only good during this
    // call while the tap can come much later.
    m_pane->setRowWidgets([this](const QJsonObject &row, int) {
        return punchCardWidget(row, [this, row] {
            showAttendanceDetails(this, attendance_day::dayFromLocationRow(row), true);
        });
    });
    col->addWidget(holdState(m_pane, QStringLiteral("locationReportState")), 1);
    setFrame(QStringLiteral("Location Report"), {m_manual, m_export, m_reload}, body);
}

QCoro::Task<> AttendanceLocationReportScreen::prepare()
{
    // The screen can be closed while the answer is awaited. m_manual belongs to the screen, so it
    // may be touched only after the pointer proves that the screen still exists.
    QPointer<AttendanceLocationReportScreen> self(this);
    const bool manualAllowed = co_await canEnterAttendanceManually();
    if (self)
        m_manual->setVisible(manualAllowed);
}

// Opens the entry dialog with the employee of the current filter, and reloads after a day was
// entered so that the rows and figures include it.
QCoro::Task<> AttendanceLocationReportScreen::enterManually()
{
    // The dialog is handed m_employees, so nothing opens before that list is ready. refresh()
    // disables the button on the same condition.
    if (!peopleReady())
        co_return;
    QPointer<AttendanceLocationReportScreen> self(this);
    const bool entered =
        co_await showManualAttendanceDialog(this, m_employees, m_filters->employeeId());
    // The order matters: m_live is a member and must not be read once the screen is gone, so self
    // is tested first. A dialog closed without an entry ends here too.
    if (!self || !entered || !m_live->isLive())
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Day entered"));
    co_await load();
}

std::optional<QString> AttendanceLocationReportScreen::loadError() const
{
    return state_holder::failure(m_state);
}

// Name of the employee filtered on, for the export. It is nullopt without that filter, and also
// when the id is not in the staff list, as before the list has loaded.
std::optional<QString> AttendanceLocationReportScreen::employeeName() const
{
    const auto id = m_filters->employeeId();
    if (!id)
        return std::nullopt;
    for (const QJsonObject &e : m_employees)
        if (e.value(QStringLiteral("id")).toInteger() == *id)
            return person_name::personName(e);
    return std::nullopt;
}

void AttendanceLocationReportScreen::tapFlag(const std::optional<QString> &flag)
{
    // Tapping the selected chip again clears the filter: with "MISSING" active, a second tap gives
    // nullopt. The "All" chip passes nullopt and so clears it in every case.
    m_flag = (flag && m_flag == flag) ? std::nullopt : flag;
    load();
}

// Reached from a line of the gaps card. Only the employee changes; the period, flag and source
// stay, so the rows can be narrower than the gap line's figures.
void AttendanceLocationReportScreen::filterOnEmployee(qint64 id)
{
    m_filters->setEmployeeId(id);
    load();
}

// Copies the filters into the returned function, so every page it fetches answers the same query
// even if the user changes a filter between two pages.
report_pages::FetchPage
AttendanceLocationReportScreen::pageFetcher(std::optional<int> pageSize) const
{
    const ReportFilterBar::Query q = m_filters->query();
    const QString flag = m_flag.value_or(QString());
    const QString source = m_source.value_or(QString());
    return [q, flag, source, pageSize](int page) {
        return HrmsService::fetchAttendanceLocationReport(q.from, q.to, q.employee, q.department,
                                                          flag, source, page, pageSize);
    };
}

// Tells one set of filters from another. The separators are written even for an unset filter, so a
// flag and a source cannot be confused: source "GPS" alone ends the key in "||GPS". A filter added
// to pageFetcher() belongs here too, or two different answers would share a key.
QString AttendanceLocationReportScreen::viewKey() const
{
    return PagedReportScreen::viewKey() + QLatin1Char('|') + m_flag.value_or(QString()) +
           QLatin1Char('|') + m_source.value_or(QString());
}

int AttendanceLocationReportScreen::apply(const QJsonObject &answer)
{
    // Must come before the count, whose fallback reads the rows of the pager.
    m_pager->setFirstPage(answer);
    m_summary = answer.value(QStringLiteral("summary")).toObject();
    const QJsonValue count = answer.value(QStringLiteral("count"));
    // The answer's count covers all pages, not just the rows loaded: a count of 240 with 50 rows
    // here gives 240. Without a numeric count, the number of loaded rows stands in.
    m_count = count.isDouble() ? int(count.toDouble()) : int(m_pager->rows()->rowCount());
    return m_pager->skipped();
}

report_list_pane::WritePages AttendanceLocationReportScreen::exportWriter()
{
    // The label and name are read when the writer is made, so changing a filter while the pages
    // are being fetched does not change the title data of the workbook.
    const QString label = m_filters->period().label();
    const std::optional<QString> name = employeeName();
    return [this, name, label](report_pages::AllPages all) -> QCoro::Task<> {
        // The summary comes from the fetched pages and not from m_summary, so the figures in the
        // workbook belong to the same fetch as its rows.
        const QJsonObject summary = all.first.value(QStringLiteral("summary")).toObject();
        // Captures live in the lambda object and not in the coroutine's frame. They are all read
        // in this call, before the first wait; code added after co_await should not use them
        // unless the lambda is sure to be alive.
        auto writing =
            AttendanceLocationExport::exportWorkbook(this, name, label, all.rows, summary);
        co_await std::move(writing);
    };
}

// Brings the buttons, chips and list header in line with the current state. Buttons and chips are
// redrawn in every state, the header and footer only while an answer is on show.
void AttendanceLocationReportScreen::refresh()
{
    m_export->setEnabled(!m_exporting && !isLoading());
    // Its employee picker needs the staff list: off until it has come (a failure is told in the
    // filter bar with Retry).
    m_manual->setEnabled(peopleReady());
    showBusy();

    // Flag chips: counts of the answer on show only (kept under the notice after a failed
    // reload); a first load, another view's or a failed one reads the names alone, never 0.
    clearLayout(m_chipRow, LayoutClear::Retire);
    // Before the first answer m_summary is empty and all these counts read 0; "answered" keeps
    // those zeros off the chips.
    const QJsonObject byFlag = m_summary.value(QStringLiteral("by_flag")).toObject();
    const bool answered = state_holder::drawn(m_state);
    const auto addChip = [this, answered](const std::optional<QString> &code, const QString &text,
                                          const QColor &color, int count) {
        auto *chip = new QPushButton(answered ? text + QStringLiteral("  ") + QString::number(count)
                                              : text);
        chip->setObjectName(QStringLiteral("flagChip:") + code.value_or(QStringLiteral("ALL")));
        // Compares two optionals, so the "All" chip, whose code is nullopt, is selected exactly
        // when no flag filter is set.
        const bool selected = m_flag == code;
        chip->setCheckable(true);
        chip->setChecked(selected);
        // A selected chip is filled with its colour and has white text, the others a 10% tint.
        // HexArgb is needed for the tint and border, because the plain name() drops the alpha and
        // would give the full colour.
        chip->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;"
                           "border-radius:14px;padding:4px 12px;}")
                .arg(selected ? color.name() : hr_look::at(color.rgba(), 0.1).name(QColor::HexArgb),
                     selected ? QStringLiteral("white") : color.name(),
                     hr_look::at(color.rgba(), 0.35).name(QColor::HexArgb)));
        // The code is copied into the handler, since the reference given to addChip ends with that
        // call.
        connect(chip, &QPushButton::clicked, this, [this, code] { tapFlag(code); });
        m_chipRow->addWidget(chip);
    };
    addChip(std::nullopt, QStringLiteral("All"), hr_look::color(hr_look::brandBlue),
            summaryInt(m_summary, QStringLiteral("days")));
    for (const QString &code : flagCodes())
        addChip(code, AttendanceLocationExport::flagLabel(code), flagColor(code),
                summaryInt(byFlag, code));
    m_chipRow->addStretch();

    if (!state_holder::shown(m_state))
        return; // the state block shows the spinner or the failure with Retry
    m_pane->setHeader(header());
    m_pane->setFooter(m_pager->isLoadingMore(), m_pager->moreError());
}

// Stacks the coverage card, the gaps card and the heading of the rows. The widget is built without
// a parent and handed to the pane by refresh().
QWidget *AttendanceLocationReportScreen::header()
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(coverageCard());
    col->addWidget(gapsCard());
    QLabel *rowsHeader =
        hr_look::label(QStringLiteral("Punches  ") + QString::number(m_count) +
                           (m_count == 1 ? QStringLiteral(" day") : QStringLiteral(" days")),
                       14, hr_look::ink, theme::weightBold);
    rowsHeader->setObjectName(QStringLiteral("rowsHeader"));
    col->addWidget(rowsHeader);
    return box;
}

// Draws the located share of all punches, the counts behind it, and the breakdowns by source and
// device. The percentage is taken from the answer, while the bar is worked out here from located
// and punches.
QWidget *AttendanceLocationReportScreen::coverageCard() const
{
    const int punches = summaryInt(m_summary, QStringLiteral("punches"));
    const int located = summaryInt(m_summary, QStringLiteral("located"));
    const QJsonValue pct = m_summary.value(QStringLiteral("coverage_pct"));
    const double coverage = pct.isDouble() ? pct.toDouble() : 0;
    // Without any punch the coverage is 0 but nothing is amiss, so the card stays blue. With
    // punches, 80% is blue with a green bar, and 60% turns the figure, bar and edge red.
    const bool warn = punches > 0 && coverage < kCoverageWarnBelow;
    const QColor red = flagColor(QStringLiteral("MISSING"));
    const QColor green = flagColor(QStringLiteral("OK"));
    const QColor blue = hr_look::color(hr_look::brandBlue);
    const int employees = summaryInt(m_summary, QStringLiteral("employees"));

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    auto *figure = new QVBoxLayout;
    QLabel *value = hr_look::label(QString::number(coverage, 'f', 1) + QLatin1Char('%'), 28,
                                   warn ? red : blue, theme::weightBold);
    value->setObjectName(QStringLiteral("coverageFigure"));
    figure->addWidget(value);
    figure->addWidget(hr_look::label(QStringLiteral("of punches located"), 11.5, hr_look::slate));
    top->addLayout(figure);
    auto *right = new QVBoxLayout;
    QLabel *sentence = hr_look::label(
        QString::number(located) + QStringLiteral(" of ") + QString::number(punches) +
            QStringLiteral(" clock-ins and clock-outs carry a location across ") +
            QString::number(employees) +
            (employees == 1 ? QStringLiteral(" employee.") : QStringLiteral(" employees.")),
        12.5, hr_look::slateDark);
    sentence->setObjectName(QStringLiteral("coverageSentence"));
    sentence->setWordWrap(true);
    right->addWidget(sentence);
    // The cast keeps the fraction: 40 of 50 gives 0.8, where integer division would give 0. With
    // no punches the bar is empty and nothing is divided by zero.
    QProgressBar *bar = fillBar(punches > 0 ? double(located) / punches : 0, warn ? red : green);
    bar->setObjectName(QStringLiteral("coverageBar"));
    right->addWidget(bar);
    top->addLayout(right, 1);
    col->addLayout(top);

    auto *tiles = new QHBoxLayout;
    tiles->addWidget(
        figureTile(QString::number(summaryInt(m_summary, QStringLiteral("precise"))),
                   QStringLiteral("Precise"), green,
                   QStringLiteral("Fixes tight enough to place someone at an address")));
    tiles->addWidget(
        figureTile(QString::number(summaryInt(m_summary, QStringLiteral("coarse"))),
                   QStringLiteral("Approximate"), flagColor(QStringLiteral("COARSE")),
                   QStringLiteral("Wider than 500 m -- a city, not a desk. Usually a laptop")));
    tiles->addWidget(figureTile(QString::number(summaryInt(m_summary, QStringLiteral("missing"))),
                                QStringLiteral("Missing"), red,
                                QStringLiteral("No location on the punch -- from before it was "
                                               "mandatory, or an HR-written missed check-out")));
    tiles->addWidget(figureTile(
        QString::number(summaryInt(m_summary, QStringLiteral("days"))), QStringLiteral("Days"),
        blue, QStringLiteral("Employee-days with at least one punch in this period")));
    // Shown only when there is something to tell; the other four tiles stay even at 0.
    const int manual = summaryInt(m_summary, QStringLiteral("manual"));
    if (manual > 0)
        tiles->addWidget(
            figureTile(QString::number(manual), QStringLiteral("Entered by HR"),
                       flagColor(QStringLiteral("MANUAL")),
                       QStringLiteral("Days HR wrote in by hand -- not counted in coverage")));
    tiles->addStretch();
    col->addLayout(tiles);

    QWidget *sources = breakdown(
        QStringLiteral("Captured via"), m_summary.value(QStringLiteral("by_source")).toArray(),
        [](const QJsonObject &e) {
            // Prefers the wording of the answer and falls back to the bare source code, so a line
            // is not left without a name.
            const QString label = person_name::text(e.value(QStringLiteral("label")));
            return label.isEmpty() ? person_name::text(e.value(QStringLiteral("source"))) : label;
        });
    QWidget *devices =
        breakdown(QStringLiteral("Punched on"),
                  m_summary.value(QStringLiteral("by_device")).toArray(), [](const QJsonObject &e) {
                      return deviceLabel(person_name::text(e.value(QStringLiteral("device"))));
                  });
    // The width is read once, when the card is built. Resizing the window changes the arrangement
    // only at the next refresh that builds a new header.
    const bool wide = window() && window()->width() >= report_filters::kSideBySideWidth;
    auto *breakdowns = new QBoxLayout(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    breakdowns->setSpacing(16);
    if (sources)
        breakdowns->addWidget(sources, 1);
    if (devices)
        breakdowns->addWidget(devices, 1);
    col->addLayout(breakdowns);

    WfCard::Options options;
    options.accent = warn ? red : blue;
    auto *card = new WfCard(content, options);
    card->setObjectName(QStringLiteral("coverageCard"));
    return card;
}

// Lists the employees with punches that lack a location; a click on a line filters the report on
// that employee. With no gaps a short note takes the place of the card.
QWidget *AttendanceLocationReportScreen::gapsCard()
{
    const QJsonArray gaps = m_summary.value(QStringLiteral("gaps_by_employee")).toArray();
    if (gaps.isEmpty()) {
        auto *note = new WfNote(QStringLiteral("Every punch in this period carried a location."),
                                WfTone::Ok, QStringLiteral("check_circle"));
        note->setObjectName(QStringLiteral("gapsNone"));
        return note;
    }
    // The full number of employees, used in the title even when fewer lines are drawn.
    const int n = int(gaps.size());
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *toggle = new QPushButton(
        QString::number(n) +
        (n == 1 ? QStringLiteral(" employee is") : QStringLiteral(" employees are")) +
        QStringLiteral(" punching without a location"));
    toggle->setObjectName(QStringLiteral("gapsTitle"));
    toggle->setFlat(true);
    toggle->setCheckable(true);
    toggle->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; text-align: left; "
                       "font-weight: 600; font-size: 14px; color: %1; padding: 2px 0; }")
            .arg(theme::css(hr_look::color(hr_look::ink))));
    col->addWidget(toggle);
    col->addWidget(hr_look::label(QStringLiteral("Punched before location became mandatory, or "
                                                 "written in by HR as a missed check-out"),
                                  11.5, hr_look::slate));
    auto *lines = new QWidget;
    lines->setObjectName(QStringLiteral("gapLines"));
    auto *linesCol = new QVBoxLayout(lines);
    linesCol->setContentsMargins(0, 4, 0, 0);
    const QColor red = flagColor(QStringLiteral("MISSING"));
    for (int i = 0; i < std::min(n, kGapLinesShown); ++i) {
        const QJsonObject gap = gaps.at(i).toObject();
        QStringList meta;
        const QString code = person_name::str(gap.value(QStringLiteral("employee_code")));
        const QString dept = person_name::str(gap.value(QStringLiteral("department")));
        const QString last = person_name::str(gap.value(QStringLiteral("last_missing_date")));
        if (!code.isEmpty())
            meta << code;
        if (!dept.isEmpty())
            meta << dept;
        if (!last.isEmpty())
            meta << QStringLiteral("last on ") + last;
        // Prints a JSON number without decimals and anything else as 0, which gives the pill text
        // such as "3 of 22". It refers to gap, so it must not outlive this pass of the loop.
        const auto whole = [&gap](const QString &key) {
            const QJsonValue v = gap.value(key);
            return QString::number(v.isDouble() ? std::lround(v.toDouble()) : 0);
        };
        auto *lineContent = new QWidget;
        // The labels lie on top of the button. Letting the mouse through sends clicks and hover to
        // the button instead of stopping them at the text.
        lineContent->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(lineContent);
        row->setContentsMargins(4, 2, 4, 2);
        auto *texts = new QVBoxLayout;
        texts->addWidget(hr_look::label(person_name::text(gap.value(QStringLiteral("full_name"))),
                                        13, hr_look::ink, theme::weightSemiBold));
        texts->addWidget(hr_look::label(meta.join(QStringLiteral(" · ")), 11.5, hr_look::slate));
        row->addLayout(texts, 1);
        row->addWidget(new WfPill(whole(QStringLiteral("missing")) + QStringLiteral(" of ") +
                                      whole(QStringLiteral("punches")),
                                  red, {}, true));
        auto *line = new QPushButton;
        line->setObjectName(QStringLiteral("gapLine"));
        line->setFlat(true);
        line->setCursor(Qt::PointingHandCursor);
        line->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; border: none; "
                           "border-radius: 8px; } QPushButton:hover { background: %1; }")
                .arg(theme::css(hr_look::color(hr_look::page))));
        auto *wrap = new QHBoxLayout(line);
        wrap->setContentsMargins(0, 0, 0, 0);
        wrap->addWidget(lineContent);
        // QPushButton works out its size from its own text and icon, not from a layout placed
        // inside it. Without this minimum, the empty button would be too low for the two lines of
        // text.
        line->setMinimumHeight(lineContent->sizeHint().height() + 4);
        // Copied as a plain number for the click handler, because gap is gone after this pass of
        // the loop.
        const qint64 id = gap.value(QStringLiteral("employee")).toInteger();
        connect(line, &QPushButton::clicked, this, [this, id] { filterOnEmployee(id); });
        linesCol->addWidget(line);
    }
    // With exactly 20 gaps every employee has a line and this label is left out.
    if (n > kGapLinesShown) {
        QLabel *more = hr_look::label(QStringLiteral("+ ") + QString::number(n - kGapLinesShown) +
                                          QStringLiteral(" more -- the full list is in the "
                                                         "export's Gaps sheet."),
                                      12, hr_look::slate);
        more->setObjectName(QStringLiteral("gapsMore"));
        linesCol->addWidget(more);
    }
    col->addWidget(lines);
    // Decided afresh each time the card is built, from the number of gaps alone; what the user
    // folded or unfolded before is not remembered here.
    const bool open = n <= kGapsOpenUpTo;
    toggle->setChecked(open);
    // Set by hand, because the toggle is connected only below and its first setChecked() reaches
    // nobody. The lines are already in the card's layout by now; shown without a parent, they
    // would open as a window of their own.
    lines->setVisible(open);
    connect(toggle, &QPushButton::toggled, lines, &QWidget::setVisible);
    WfCard::Options options;
    options.accent = red;
    auto *card = new WfCard(content, options);
    card->setObjectName(QStringLiteral("gapsCard"));
    return card;
}
