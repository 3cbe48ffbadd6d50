/*
 * Turns a leave record into display fields and builds a card widget from them. requestFields() and
 * shortLeaveFields() read the JSON into Fields and leave actions empty, so a caller adds those
 * before it constructs the card. The constructor lays the fields out once, leaves out the rows
 * that have nothing to show and keeps its own copy for fields(). paintEvent() draws the white
 * rounded frame behind the child widgets.
 */
#include "features/leave/widgets/leave_override_card.h"

#include "core/json.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *ocGreyLabel(const QString &text, const QString &name = {})
{
    return wrappedLabel(
        text, QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::slate).name()), name);
}

} // namespace

LeaveOverrideCard::Fields LeaveOverrideCard::requestFields(const QJsonObject &r)
{
    Fields f;
    // The title is read first because the icon and accent are looked up from it.
    f.title = leave_record::typeName(r);
    f.icon = leave_visuals::leaveIconFor(f.title);
    f.accent = leave_visuals::leaveAccentFor(f.title);
    const double d = leave_record::days(r);
    // A half day shows only from_date and names its half, while other requests show the range of
    // both dates.
    if (leave_record::isHalfDay(r)) {
        f.dateLabel = leave_records::shortDate(r.value(QStringLiteral("from_date")));
        f.lengthLabel = leave_calendar::formatDays(d) + QStringLiteral(" day (")
                        + leave_record::halfDayLabel(r) + QStringLiteral(")");
    } else {
        f.dateLabel = leave_visuals::leaveDateRangeLabel(r.value(QStringLiteral("from_date")),
                                                         r.value(QStringLiteral("to_date")));
        f.lengthLabel = leave_calendar::daysText(d);
    }
    f.reason = leave_record::trimmed(r, QStringLiteral("reason"));
    f.status = leave_record::status(r);
    // The note stays unset without an overflow name, and the card then has no note row. With
    // "Casual Leave" it reads "Casual Leave past the days paid outright."
    const QString overflow = json::text(r, QStringLiteral("unpaid_overflow_of_name"));
    if (!overflow.isEmpty())
        f.note = overflow + QStringLiteral(" past the days paid outright.");
    f.record = r;
    // A missing or non-array value converts to an empty array, which leaves the history empty.
    for (const QJsonValue &entry : r.value(QStringLiteral("adjustments")).toArray())
        f.history << leave_records::adjustmentLine(entry.toObject());
    return f;
}

LeaveOverrideCard::Fields LeaveOverrideCard::shortLeaveFields(const QJsonObject &s)
{
    Fields f;
    f.title = json::text(s, QStringLiteral("kind_display"), QStringLiteral("Short Leave"));
    // The match ignores case: "Early Departure" gets logout, while "Late Arrival" and the fallback
    // title "Short Leave" get login.
    f.icon = f.title.toLower().contains(QStringLiteral("early")) ? QStringLiteral("logout")
                                                                 : QStringLiteral("login");
    f.accent = QColor::fromRgba(hr_look::brandBlue);
    f.dateLabel = leave_records::shortDate(s.value(QStringLiteral("date")));
    f.lengthLabel = leave_visuals::shortLeaveLength(leave_record::minutes(s));
    f.reason = leave_record::trimmed(s, QStringLiteral("reason"));
    f.status = leave_record::status(s);
    f.record = s;
    return f;
}

LeaveOverrideCard::LeaveOverrideCard(const Fields &fields, QWidget *parent)
    : QWidget(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("leaveCard"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(11);
    top->addWidget(leave_visuals::leaveIconChip(fields.icon, fields.accent), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(fields.title);
    // The title comes from the record, so plain text keeps markup in it from being interpreted.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size:14px;font-weight:600;"));
    titles->addWidget(title);
    titles->addWidget(
        ocGreyLabel(fields.dateLabel + QStringLiteral("  ·  ") + fields.lengthLabel,
                  QStringLiteral("cardDates")));
    // The stretch of 1 gives the titles the spare width, which keeps the pill at the right edge.
    top->addLayout(titles, 1);
    top->addWidget(leave_visuals::leaveStatusPill(fields.status), 0, Qt::AlignTop);
    col->addLayout(top);
    if (!fields.reason.isEmpty())
        col->addWidget(ocGreyLabel(fields.reason));
    if (fields.note) {
        auto *note = new QLabel(*fields.note);
        note->setObjectName(QStringLiteral("cardNote"));
        note->setWordWrap(true);
        note->setStyleSheet(
            QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::warning).name()));
        col->addWidget(note);
    }
    // A null result means no decision row is added.
    if (LeaveDecisionNote *decision = LeaveDecisionNote::of(fields.record))
        col->addWidget(decision);
    for (const QString &line : fields.history)
        col->addWidget(ocGreyLabel(QStringLiteral("↻ ") + line, QStringLiteral("historyLine")));
    if (!fields.actions.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        for (const Action &a : fields.actions) {
            QPushButton *b = leave_visuals::leaveCardAction(a.color, a.icon, a.label, a.run);
            // The label is part of the object name, so rewording a button also changes the name it
            // is found by: "Revise" gives action_Revise.
            b->setObjectName(QStringLiteral("action_") + a.label);
            row->addWidget(b);
        }
        col->addLayout(row);
    }
}

void LeaveOverrideCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget: a card 300 wide has its edges at 0.5 and 299.5.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(path, Qt::white);
    p.setPen(QColor::fromRgba(hr_look::line));
    p.drawPath(path);
}
