/*
 * Builds a read-only view of one attendance record from its JSON and shows it in a dialog. The
 * view's constructor does its work once: a fixed header with name, email and date, then a
 * scrolling body with status pill, leave card, time rows, break log and punch locations. The
 * helpers above it turn pieces of the JSON into texts or widgets, and missing values become
 * placeholders or leave their row out. showAttendanceDetails wraps the view in a dialog with a
 * Close button and suspends until that dialog ends.
 */
#include "features/attendance/widgets/attendance_detail_dialog.h"

#include "core/widgets/pill.h"

#include "features/attendance/models/attendance_day_rules.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/widgets/attendance_rows.h"
#include "features/attendance/widgets/punch_location_tile.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Written as 0xAARRGGBB: the leading FF keeps the colour opaque, because QColor::fromRgba takes
// the alpha from the value.
constexpr QRgb kDetailBlue = 0xFF004B93;
constexpr QRgb kDetailGreen = 0xFF00B853;
constexpr QRgb kDetailRed = 0xFFDC2626;
constexpr QRgb kDetailDeepOrange = 0xFFE64A19;
constexpr QRgb kDetailOrange = 0xFFEA580C;
constexpr QRgb kDetailPurple = 0xFF7C3AED;
// Both limits serve twice, as the largest size of the view and as the opening size of the dialog.
// In a dialog 640 high the Close row and the bottom margin of 12 take their share, and the scroll
// area gives way.
constexpr int kDetailMaxWidth = 460;
constexpr int kDetailMaxHeight = 640;

using attendance_day::hasValue;

// Null, a missing key and a value that istTime turns into empty text all end as "--", so a row
// does not show an empty time.
QString detailTime(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("--");
    const QString t = attendance_day::istTime(v);
    return t.isEmpty() ? QStringLiteral("--") : t;
}

// Takes the status from paintedStatus, not from the raw "status" field that the constructor tests
// for leave, so the two need not agree.
QWidget *statusPill(const QJsonObject &record)
{
    const AttendanceStatus s = attendanceStatusOf(attendance_day::paintedStatus(record));
    auto *pill = hr_look::label(s.label, 12, s.color, theme::weightBold);
    pill->setObjectName(QStringLiteral("detailStatusPill"));
    // The fill is the status colour at 12% opacity. HexArgb is needed to carry that alpha into the
    // style sheet, as the plain name() used for the text writes only red, green and blue.
    QColor tint = s.color;
    tint.setAlphaF(0.12);
    // The selector repeats the object name set above; if only one of them is renamed, the pill
    // loses its fill and padding.
    pill->setStyleSheet(QStringLiteral("QLabel#detailStatusPill { background: %1; border-radius: "
                                       "11px; padding: 3px 12px; color: %2; }")
                            .arg(tint.name(QColor::HexArgb), s.color.name()));
    return pill;
}

QWidget *leaveCard(const QJsonObject &leave)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("detailLeaveCard"));
    const QColor purple = QColor::fromRgba(kDetailPurple);
    QColor fill = purple;
    fill.setAlphaF(0.08);
    QColor border = purple;
    border.setAlphaF(0.3);
    card->setStyleSheet(hr_look::boxSheet(QStringLiteral("#detailLeaveCard"), fill, border, 1, 12));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(hr_look::iconLabel(QStringLiteral("event_busy"), 20, purple), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    QString title = leave.value(QStringLiteral("leave_type")).toString();
    if (title.isEmpty())
        title = QStringLiteral("Leave");
    // A portion that is missing or not a string counts as FULL, and FULL adds nothing to the
    // title. With no leave_type, another portion whose display text is "First half" gives "Leave
    // (First half)"; without display text the title stays "Leave".
    const QString portion =
        leave.value(QStringLiteral("day_portion")).toString(QStringLiteral("FULL"));
    const QString portionText = leave.value(QStringLiteral("day_portion_display")).toString();
    if (portion != QLatin1String("FULL") && !portionText.isEmpty())
        title += QStringLiteral(" (") + portionText + QStringLiteral(")");
    auto *t = hr_look::label(title, 13.5, purple, theme::weightBold);
    t->setObjectName(QStringLiteral("detailLeaveTitle"));
    column->addWidget(t);
    const QString from = leave.value(QStringLiteral("from_date")).toString();
    const QString to = leave.value(QStringLiteral("to_date")).toString();
    if (!from.isEmpty()) {
        // A single day shows once: the end date is added only when it is present and differs from
        // the start. Without a start date the line is left out, even if there is an end date.
        const QString dates =
            (!to.isEmpty() && to != from) ? from + QStringLiteral(" – ") + to : from;
        column->addWidget(hr_look::label(dates, 12, hr_look::slate));
    }
    // Trimming comes before the check, so a reason made of spaces alone adds no blank line.
    const QString reason = leave.value(QStringLiteral("reason")).toString().trimmed();
    if (!reason.isEmpty()) {
        auto *r = hr_look::label(reason, 12, hr_look::ink);
        r->setWordWrap(true);
        column->addWidget(r);
    }
    row->addLayout(column, 1);
    return card;
}

QWidget *breakTile(const QJsonObject &b)
{
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("detailBreakTile"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 4, 0, 4);
    const QString code = b.value(QStringLiteral("break_type")).toString();
    row->addWidget(
        hr_look::iconLabel(attendance_day::breakIcon(code), 18, QColor::fromRgba(kDetailOrange)), 0,
        Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *head = new QHBoxLayout;
    // The name falls back in steps: the label known for the code, the record's display text, then
    // the bare code. A break type without a known label still shows something as long as the
    // record carries either text.
    QString label = attendance_day::breakLabel(code);
    if (label.isEmpty())
        label = b.value(QStringLiteral("break_type_display")).toString();
    if (label.isEmpty())
        label = code;
    head->addWidget(hr_look::label(label, 13, hr_look::ink, theme::weightSemiBold));
    // A missing or non-boolean is_deducted reads as false, so such a break is tagged "paid".
    const bool unpaid = b.value(QStringLiteral("is_deducted")).toBool();
    pill::Style tagStyle;
    tagStyle.background = unpaid ? QColor(0xFE, 0xE2, 0xE2) : QColor(0xDC, 0xFC, 0xE7);
    tagStyle.foreground = unpaid ? hr_look::color(kDetailRed) : hr_look::color(kDetailGreen);
    tagStyle.height = 18;
    tagStyle.padding = 6;
    tagStyle.radius = 6;
    auto *tag = new PillLabel(unpaid ? QStringLiteral("unpaid") : QStringLiteral("paid"), tagStyle);
    tag->setObjectName(QStringLiteral("detailBreakTag"));
    tag->setFont(hr_look::font(10.5, theme::weightBold));
    head->addWidget(tag);
    head->addStretch();
    column->addLayout(head);
    const QString note = b.value(QStringLiteral("note")).toString();
    if (!note.isEmpty())
        column->addWidget(hr_look::label(note, 12, hr_look::slate));
    // Only a null or missing end counts as a break still running. An end that is present but gives
    // no time text shows "--" through detailTime, so the two cases stay distinct.
    const QJsonValue end = b.value(QStringLiteral("end_time"));
    auto *span = hr_look::label(
        detailTime(b.value(QStringLiteral("start_time"))) + QStringLiteral(" – ") +
            (end.isNull() || end.isUndefined() ? QStringLiteral("ongoing") : detailTime(end)),
        12, hr_look::slate);
    span->setObjectName(QStringLiteral("detailBreakSpan"));
    column->addWidget(span);
    row->addLayout(column, 1);
    row->addWidget(
        hr_look::label(attendance_day::minutesText(b.value(QStringLiteral("duration_minutes"))),
                       12.5, hr_look::ink, theme::weightSemiBold),
        0, Qt::AlignTop);
    return tile;
}

} // namespace

QString AttendanceDetailView::valueName(const QString &rowLabel)
{
    return QStringLiteral("detailValue:") + rowLabel;
}

void AttendanceDetailView::addRow(QVBoxLayout *into, const QString &icon, const QString &label,
                                  const QString &value, const QColor &color, bool emphasised)
{
    // valueName with an empty label gives the bare prefix "detailValue:"; the row's own label goes
    // along as a separate argument.
    attendance_rows::addRow(into, valueName(QString()), icon, label, value, color, emphasised);
}

// Reads the record once. The view keeps no copy and has no way to refresh, so a changed record
// needs a new view. The widgets are made without a parent and get one when their layout or scroll
// area is placed in the view.
AttendanceDetailView::AttendanceDetailView(const QJsonObject &r, bool showTechnical,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("attendanceDetailView"));
    setMaximumSize(kDetailMaxWidth, kDetailMaxHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("detailHeader"));
    // Asks Qt to paint the style sheet background on this plain QWidget; the white labels need the
    // blue behind them to be readable.
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#detailHeader { background: %1; }")
                              .arg(QColor::fromRgba(kDetailBlue).name()));
    auto *hl = new QVBoxLayout(header);
    hl->setContentsMargins(20, 16, 20, 14);
    hl->setSpacing(2);
    // A record without a name is headed "Attendance". A missing email drops its line, whereas the
    // date label is added even when its text is empty.
    QString name = person_name::personName(r);
    if (name.isEmpty())
        name = QStringLiteral("Attendance");
    auto *nameLabel = hr_look::label(name, 16, hr_look::white, theme::weightBold);
    nameLabel->setObjectName(QStringLiteral("detailName"));
    hl->addWidget(nameLabel);
    const QString email = person_name::personEmail(r);
    if (!email.isEmpty())
        hl->addWidget(hr_look::label(email, 12, hr_look::at(hr_look::white, 0.85)));
    auto *dateLabel = hr_look::label(r.value(QStringLiteral("date")).toString(), 12,
                                     hr_look::at(hr_look::white, 0.85));
    dateLabel->setObjectName(QStringLiteral("detailDate"));
    hl->addWidget(dateLabel);
    outer->addWidget(header);

    auto *scroll = new QScrollArea;
    // Lets the body follow the size of the scroll area, so the rows use the width there is instead
    // of keeping the body at its size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(8);
    auto *pillRow = new QHBoxLayout;
    pillRow->addWidget(statusPill(r));
    pillRow->addStretch();
    column->addLayout(pillRow);

    // The card depends on the leave object alone, not on the status, so a day with both leave and
    // punches shows the card above the time rows.
    const QJsonValue leave = r.value(QStringLiteral("leave"));
    if (leave.isObject())
        column->addWidget(leaveCard(leave.toObject()));

    // These two flags steer the rest of the body: which source rows and location tiles appear,
    // what goes along with the tap counts, and what stands in for missing hours.
    const bool in = hasValue(r, QStringLiteral("check_in"));
    const bool out = hasValue(r, QStringLiteral("check_out"));
    // Only leave without a clock-in gets the short notice, and the whole other branch, the
    // location section included, is then skipped. An ON_LEAVE day that has a check_in takes the
    // full branch.
    if (r.value(QStringLiteral("status")).toString() == QLatin1String("ON_LEAVE") && !in) {
        auto *l = hr_look::label(QStringLiteral("Approved leave — no attendance expected."), 13,
                                 hr_look::slate);
        l->setObjectName(QStringLiteral("detailLeaveOnly"));
        column->addWidget(l);
    } else {
        addRow(column, QStringLiteral("login"), QStringLiteral("Clock In"),
               detailTime(r.value(QStringLiteral("check_in"))));
        if (in)
            addRow(column, QStringLiteral("gps_fixed"), QStringLiteral("Clock In via"),
                   attendance_day::sourceLabel(r.value(QStringLiteral("check_in_source"))));
        if (hasValue(r, QStringLiteral("shift_start_time")))
            addRow(column, QStringLiteral("schedule"), QStringLiteral("Shift start"),
                   attendance_day::hm12(r.value(QStringLiteral("shift_start_time"))));
        // The row needs is_late; minutes alone do not bring it up. With late_by_minutes at 12 the
        // text is the formatted 12 minutes plus " late"; with 0, a negative or no number it is
        // just "Late".
        if (r.value(QStringLiteral("is_late")).toBool()) {
            const auto late = attendance_day::numberOf(r.value(QStringLiteral("late_by_minutes")));
            addRow(column, QStringLiteral("alarm"), QStringLiteral("Late arrival"),
                   late && *late > 0 ? attendance_day::minutesText(*late) + QStringLiteral(" late")
                                     : QStringLiteral("Late"),
                   QColor::fromRgba(kDetailRed));
        }
        addRow(column, QStringLiteral("logout"), QStringLiteral("Clock Out"),
               detailTime(r.value(QStringLiteral("check_out"))));
        if (out)
            addRow(column, QStringLiteral("gps_fixed"), QStringLiteral("Clock Out via"),
                   attendance_day::sourceLabel(r.value(QStringLiteral("check_out_source"))));
        // taps receives the punch flag as well as the stored count, so keep the pairs together: in
        // with check_in_count, out with check_out_count.
        addRow(
            column, QStringLiteral("touch_app"), QStringLiteral("Clock-in taps"),
            QString::number(attendance_day::taps(r.value(QStringLiteral("check_in_count")), in)));
        addRow(
            column, QStringLiteral("touch_app"), QStringLiteral("Clock-out taps"),
            QString::number(attendance_day::taps(r.value(QStringLiteral("check_out_count")), out)));
        // A missing or non-array value becomes an empty array: the count reads 0 and the break log
        // further down is left out.
        const QJsonArray breaks = r.value(QStringLiteral("breaks")).toArray();
        addRow(column, QStringLiteral("free_breakfast"), QStringLiteral("Breaks taken"),
               QString::number(breaks.size()));
        addRow(column, QStringLiteral("timer"), QStringLiteral("Total break time"),
               attendance_day::minutesText(r.value(QStringLiteral("break_minutes"))));
        addRow(column, QStringLiteral("remove_circle_outline"),
               QStringLiteral("Deducted (non-lunch)"),
               attendance_day::minutesText(r.value(QStringLiteral("deducted_break_minutes"))));
        // Without a number there is no row at all, unlike the total below, which has a
        // placeholder.
        if (const auto standard =
                attendance_day::numberOf(r.value(QStringLiteral("standard_work_hours"))))
            addRow(column, QStringLiteral("work_outline"), QStringLiteral("Standard hours"),
                   attendance_day::hoursNumber(*standard, 2) + QStringLiteral(" h"));
        attendance_rows::addDivider(column);
        // A number wins, even 0, which prints "0.00 h"; 7.5 prints "7.50 h". Without a number the
        // clock-in flag chooses between "In progress" and "--".
        const auto hours = attendance_day::numberOf(r.value(QStringLiteral("work_hours")));
        addRow(column, QStringLiteral("timelapse"), QStringLiteral("Total Working Hours"),
               hours ? QString::number(*hours, 'f', 2) + QStringLiteral(" h")
                     : (in ? QStringLiteral("In progress") : QStringLiteral("--")),
               {}, true);
        const auto overtime = attendance_day::numberOf(r.value(QStringLiteral("overtime_hours")));
        // Zero, negative or missing overtime adds no row.
        if (overtime && *overtime > 0)
            addRow(column, QStringLiteral("trending_up"), QStringLiteral("Overtime"),
                   QString::number(*overtime, 'f', 2) + QStringLiteral(" h"),
                   QColor::fromRgba(kDetailDeepOrange), true);

        if (!breaks.isEmpty()) {
            column->addWidget(
                hr_look::label(QStringLiteral("Break log"), 13.5, hr_look::ink, theme::weightBold));
            // Tiles follow the order of the array. An entry that is not an object becomes an empty
            // one and still gets a tile, which keeps the log in step with the count above.
            for (const QJsonValue &b : breaks)
                column->addWidget(breakTile(b.toObject()));
        }

        const QJsonValue location = r.value(QStringLiteral("location"));
        // Without a location object the whole section is left out, heading included.
        if (location.isObject()) {
            const QJsonObject loc = location.toObject();
            auto *head = new QHBoxLayout;
            head->addWidget(hr_look::label(QStringLiteral("Where it was punched"), 13.5,
                                           hr_look::ink, theme::weightBold));
            const PunchLocationLook flag =
                attendanceLocationFlagLook(loc.value(QStringLiteral("flag")));
            head->addWidget(hr_look::iconLabel(flag.icon, 14, flag.color));
            auto *flagLabel = hr_look::label(flag.label, 12, flag.color, theme::weightSemiBold);
            flagLabel->setObjectName(QStringLiteral("detailLocationFlag"));
            head->addWidget(flagLabel);
            head->addStretch();
            column->addLayout(head);
            // The banner is added in either case; nullopt tells it that there is no manual entry.
            const QJsonValue manual = loc.value(QStringLiteral("manual"));
            column->addWidget(new ManualEntryBanner(
                manual.isObject() ? std::optional<QJsonObject>(manual.toObject()) : std::nullopt));
            // Gives nullopt when the punch has no object of its own. The tile is still added then,
            // because it depends on in or out and not on location data. Capturing loc by reference
            // works because the lambda is used only inside this block.
            const auto punchOf = [&loc](const char *key) -> std::optional<QJsonObject> {
                const QJsonValue v = loc.value(QLatin1String(key));
                return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
            };
            if (in)
                column->addWidget(new PunchLocationTile(QStringLiteral("Clock In"),
                                                        QStringLiteral("login"),
                                                        punchOf("check_in"), showTechnical));
            if (out)
                column->addWidget(new PunchLocationTile(QStringLiteral("Clock Out"),
                                                        QStringLiteral("logout"),
                                                        punchOf("check_out"), showTechnical));
            // From 1 km up the distance has two decimals, below that it is in whole metres: 1.234
            // gives "1.23 km apart", 0.35 gives "350 m apart". Rounding comes after the choice of
            // unit, so 0.9996 reads "1000 m apart".
            if (const auto km =
                    attendance_day::numberOf(loc.value(QStringLiteral("distance_km")))) {
                addRow(column, QStringLiteral("straighten"), QStringLiteral("In to out"),
                       *km >= 1 ? QString::number(*km, 'f', 2) + QStringLiteral(" km apart")
                                : QStringLiteral("%1 m apart").arg(std::llround(*km * 1000)));
            }
        }
    }
    // Takes up the spare height, so a short record stays at the top instead of spreading its rows.
    column->addStretch();
    // The body is handed over with its layout already in place, as QScrollArea requires, and the
    // scroll area then owns it.
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}

// record comes by value so that the coroutine has its own copy, whatever happens to the caller's
// object while the dialog is open.
QCoro::Task<> showAttendanceDetails(QWidget *context, QJsonObject record, bool showTechnical)
{
    // The dialog is a child of context and is deleted with it if context goes away during the
    // wait. QPointer then turns null, which the check after the co_await relies on.
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("attendanceDetailDialog"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 12);
    column->addWidget(new AttendanceDetailView(record, showTechnical));
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(20, 0, 20, 0);
    actions->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("detailClose"));
    close->setStyleSheet(hr_look::textButtonSheet(QColor::fromRgba(kDetailBlue), true));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(close);
    column->addLayout(actions);
    dialog->resize(kDetailMaxWidth, kDetailMaxHeight);
    // The dialog's result is not used, so Close and other ways of dismissing the dialog end alike.
    co_await workforce_ui::wfShowDialog(dialog, context);
    // deleteLater leaves the deletion to the event loop, so dialog code still on the call stack
    // can finish first.
    if (dialog)
        dialog->deleteLater();
}
