/*
 * Builds the texts, colours and widgets that show a leave record: status badges, date ranges,
 * leave-type icons, list rows and the approver's note. The functions in leave_visuals turn raw
 * status codes, JSON dates and type names into labels and colours, and the widgets below take
 * their look from them. A record goes through LeaveDecisionNote::of, which gives a note widget or
 * null; that pointer is put into LeaveRow::Fields with the other texts, and the finished rows can
 * be stacked by leaveRowCard. The widgets are plain Qt children: what is handed to a layout here
 * belongs to the enclosing widget from then on.
 */
#include "features/leave/models/leave_visuals.h"

#include "core/json.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_request.h"

#include <QDate>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using hr_look::at;

namespace {

// Status vocabulary: fill colour and text ink.
constexpr QRgb kLvPendingColor = 0xFFEF6C00;
constexpr QRgb kLvPendingInk = 0xFFB26A00;
constexpr QRgb kLvApprovedColor = 0xFF00B853;
constexpr QRgb kLvApprovedInk = 0xFF0A8F49;
constexpr QRgb kLvRejectedColor = 0xFFFF5252;
constexpr QRgb kLvRejectedInk = 0xFFC62828;
constexpr QRgb kLvCancelledColor = 0xFF9E9E9E;
constexpr QRgb kLvCancelledInk = 0xFF5B6472;

// Leave-type accents.
constexpr QRgb kLvEmergencyAccent = 0xFFE0533D;
constexpr QRgb kLvUnpaidAccent = 0xFF64748B;
constexpr QRgb kLvMedicalAccent = 0xFF0EA5A5;
constexpr QRgb kLvFamilyAccent = 0xFF9333EA;
constexpr QRgb kLvLeaveAccent = 0xFF004B93;

// These, like the colours above, are 0xAARRGGBB. QColor::fromRgba keeps the alpha byte, so a value
// written without the leading FF would come out fully transparent.
constexpr QRgb kLvNoteAmber = 0xFFB26A00;
constexpr QRgb kLvNoteDark = 0xFF1F2937;

// Joins the two ends of a date range. The spaces are part of it, so callers add none of their own.
const QString kLvDash = QStringLiteral(" – ");

// Puts the day first in spite of its name: "5 Mar 2025". The year has to stay last, after a single
// space, because leaveDateRangeLabelIn cuts exactly that ending off.
QString lvMonthDayYear(const QDate &d)
{
    return d.toString(QStringLiteral("d MMM yyyy"));
}

// A dot and a label on a tinted, rounded box.
QWidget *lvStatusBadge(const QString &status, const QString &name, int dot, qreal textSize,
                       const QColor &text, qreal fillOpacity, int radius, const QMargins &padding,
                       QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    // A plain QWidget does not paint a style sheet background without this attribute, and the tint
    // would be missing.
    box->setAttribute(Qt::WA_StyledBackground);
    const QColor color = leave_visuals::leaveStatusColor(status);
    // The sheet is bound to the object name, so the tint and radius apply to the box and do not
    // spread to the disc and label inside it. The tint comes from the status's fill colour,
    // whatever text colour the caller passed.
    box->setStyleSheet(hr_look::boxSheet(QLatin1Char('#') + name, at(color.rgba(), fillOpacity),
                                         Qt::transparent, 0, radius));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(padding);
    row->setSpacing(5);
    auto *disc = new QLabel;
    disc->setFixedSize(dot, dot);
    // Half the side as the radius turns the square label into a disc. The division is in whole
    // numbers: the chip's 5 px dot gets 2 px, the pill's 6 px dot gets 3 px.
    disc->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(theme::css(text)).arg(dot / 2));
    row->addWidget(disc, 0, Qt::AlignVCenter);
    auto *label =
        hr_look::label(leave_visuals::leaveStatusLabel(status), textSize, text, theme::weightBold);
    label->setObjectName(name + QStringLiteral("Text"));
    row->addWidget(label);
    // Maximum keeps a layout from stretching the badge past its text when there is width to spare.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return box;
}

} // namespace

namespace leave_visuals {

QString leaveStatusLabel(const QString &status)
{
    if (status.isEmpty())
        return {};
    return status.left(1).toUpper() + status.mid(1).toLower();
}

// Codes are compared exactly, case included, so "approved" in lower case falls through to the
// pending colour like an unknown code. The result serves as badge tint, as the pill's text and as
// the stripe of LeaveRow.
QColor leaveStatusColor(const QString &status)
{
    if (status == leave_record::approved())
        return QColor::fromRgba(kLvApprovedColor);
    if (status == leave_record::rejected())
        return QColor::fromRgba(kLvRejectedColor);
    if (status == leave_record::cancelled())
        return QColor::fromRgba(kLvCancelledColor);
    return QColor::fromRgba(kLvPendingColor);
}

// Must cover the same codes as leaveStatusColor: the chip puts this ink on a tint of that colour,
// and a status added to one alone would show a mixed pair.
QColor leaveStatusInk(const QString &status)
{
    if (status == leave_record::approved())
        return QColor::fromRgba(kLvApprovedInk);
    if (status == leave_record::rejected())
        return QColor::fromRgba(kLvRejectedInk);
    if (status == leave_record::cancelled())
        return QColor::fromRgba(kLvCancelledInk);
    return QColor::fromRgba(kLvPendingInk);
}

// Uses the darker ink for its small text, while leaveStatusPill writes in the fill colour itself.
QWidget *leaveStatusChip(const QString &status, QWidget *parent)
{
    return lvStatusBadge(status, QStringLiteral("leaveStatusChip"), 5, 10.5, leaveStatusInk(status),
                         0.11, 6, QMargins(8, 3, 8, 3), parent);
}

QWidget *leaveStatusPill(const QString &status, QWidget *parent)
{
    return lvStatusBadge(status, QStringLiteral("leaveStatusPill"), 6, 11, leaveStatusColor(status),
                         0.12, 20, QMargins(10, 4, 10, 4), parent);
}

// Works on the cut date texts as well as the parsed dates, so that a value that does not parse is
// still shown as the server sent it, up to its "T".
QString leaveDateRangeLabel(const QJsonValue &fromValue, const QJsonValue &toValue)
{
    const QString fromText = leave_record::dateText(fromValue);
    const QString toText = leave_record::dateText(toValue);
    const QDate from = leave_record::date(fromValue);
    // A missing end, or one on the same day, makes it a single date. Comparing the texts after the
    // "T" cut means that two times on one day count as equal.
    if (toText.isEmpty() || toText == fromText)
        return from.isValid() ? lvMonthDayYear(from) : fromText;
    const QDate to = leave_record::date(toValue);
    if (!from.isValid() || !to.isValid())
        return fromText + kLvDash + toText;
    // Same month and year: the first date shrinks to its day number, as in "3 – 5 Mar 2025". Both
    // parts are tested, since March 2024 to March 2025 must not be shortened this way.
    if (from.year() == to.year() && from.month() == to.month())
        return QString::number(from.day()) + kLvDash + lvMonthDayYear(to);
    if (from.year() != to.year())
        return lvMonthDayYear(from) + kLvDash + lvMonthDayYear(to);
    // Here the years are equal and the months differ, so the year is written once, at the end: "28
    // Feb – 2 Mar 2025".
    return from.toString(QStringLiteral("d MMM")) + kLvDash + lvMonthDayYear(to);
}

// Shortens the finished label instead of building a second one. For 2025, "3 – 5 Mar 2025" becomes
// "3 – 5 Mar", while "30 Dec 2024 – 2 Jan 2025" stays whole because its start lies in another
// year.
QString leaveDateRangeLabelIn(const QJsonValue &fromValue, const QJsonValue &toValue, int year)
{
    const QString label = leaveDateRangeLabel(fromValue, toValue);
    const QDate from = leave_record::date(fromValue);
    const QDate to = leave_record::date(toValue);
    const QString ending = QLatin1Char(' ') + QString::number(year);
    // An end that does not parse is let through, as a single date may come without one. The
    // endsWith test then guards the cut: a label of raw joined texts normally lacks the " 2025"
    // ending and is returned untouched.
    if (from.isValid() && from.year() == year && (!to.isValid() || to.year() == year) &&
        label.endsWith(ending))
        return label.left(label.size() - ending.size());
    return label;
}

// Three forms by size: 45 gives "45 min", 120 gives "2 hr" and 90 gives "1h 30m", with 90 / 60 = 1
// and 90 % 60 = 30.
QString shortLeaveLength(int minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + QStringLiteral(" hr");
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

namespace {

// The single grouping behind both leaveIconFor and leaveAccentFor, so that icon and accent of one
// type name cannot disagree.
enum class LvTypeLook { Emergency, Unpaid, Medical, Family, Leave };

// Looks for word parts in the lower-cased name, and the first match wins, so the order of the
// tests is a ranking. "Unpaid Sick Leave" is Unpaid and not Medical; "Emergency Medical" is
// Emergency. "matern" matches both "Maternity" and "Maternal". A name with none of these parts,
// the empty one included, is Leave.
LvTypeLook lvTypeLook(const QString &typeName)
{
    const QString n = typeName.toLower();
    if (n.contains(QLatin1String("emergency")))
        return LvTypeLook::Emergency;
    if (n.contains(QLatin1String("unpaid")) || n.contains(QLatin1String("lwp")))
        return LvTypeLook::Unpaid;
    if (n.contains(QLatin1String("sick")) || n.contains(QLatin1String("medical")))
        return LvTypeLook::Medical;
    if (n.contains(QLatin1String("matern")) || n.contains(QLatin1String("patern")))
        return LvTypeLook::Family;
    return LvTypeLook::Leave;
}

} // namespace

QString leaveIconFor(const QString &typeName)
{
    switch (lvTypeLook(typeName)) {
    case LvTypeLook::Emergency:
        return QStringLiteral("emergency_share");
    case LvTypeLook::Unpaid:
        return QStringLiteral("money_off");
    case LvTypeLook::Medical:
        return QStringLiteral("medical_services");
    case LvTypeLook::Family:
        return QStringLiteral("child_friendly");
    case LvTypeLook::Leave:
        // Leaves the switch for the shared return below it, which also gives the function a value
        // on every path.
        break;
    }
    return QStringLiteral("beach_access");
}

QColor leaveAccentFor(const QString &typeName)
{
    switch (lvTypeLook(typeName)) {
    case LvTypeLook::Emergency:
        return QColor::fromRgba(kLvEmergencyAccent);
    case LvTypeLook::Unpaid:
        return QColor::fromRgba(kLvUnpaidAccent);
    case LvTypeLook::Medical:
        return QColor::fromRgba(kLvMedicalAccent);
    case LvTypeLook::Family:
        return QColor::fromRgba(kLvFamilyAccent);
    case LvTypeLook::Leave:
        break;
    }
    return QColor::fromRgba(kLvLeaveAccent);
}

// The tint behind the icon is the icon's own colour at low opacity, so one accent, such as that of
// leaveAccentFor, is enough to colour the whole chip.
QWidget *leaveIconChip(const QString &icon, const QColor &color, int pad, int radius, int size,
                       QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("leaveIconChip"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(hr_look::boxSheet(QStringLiteral("#leaveIconChip"), at(color.rgba(), 0.12),
                                         Qt::transparent, 0, radius));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(pad, pad, pad, pad);
    row->addWidget(hr_look::iconLabel(icon, size, color));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QPushButton *leaveCardAction(const QColor &color, const QString &icon, const QString &label,
                             std::function<void()> action, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(QStringLiteral("leaveCardAction"));
    button->setIcon(icons::icon(icon, color, 15));
    button->setIconSize(QSize(15, 15));
    button->setCursor(Qt::PointingHandCursor);
    // The font goes in the button's own sheet: the application's button rule would set its
    // larger size over setFont(), and the row would stand taller than its lines.
    const QFont font = hr_look::font(12.5, theme::weightSemiBold);
    button->setFont(font);
    // The three colours go in through one arg() call, which fills %1 to %3 together; the two
    // chained calls then take the lowest markers left, %4 for the size and %5 for the weight.
    // Reordering the calls would put values into the wrong places.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                       " padding: 4px 10px; font-size: %4px; font-weight: %5; }"
                       "QPushButton:hover { background: %2; border-radius: 8px; }"
                       "QPushButton:disabled { color: %3; }")
            .arg(theme::css(color), theme::css(at(color.rgba(), 0.08)),
                 theme::css(at(color.rgba(), 0.4)))
            .arg(font.pixelSize())
            .arg(font.weight()));
    // Calling an empty std::function throws, so without an action the button stays unconnected.
    // The lambda keeps its own copy of the action, and with the button as context the connection
    // ends when the button is destroyed.
    if (action)
        QObject::connect(button, &QPushButton::clicked, button, [action] { action(); });
    return button;
}

// Takes the rows over: adding them to the column makes them children of the card. Rows appear in
// list order.
QWidget *leaveRowCard(const QList<QWidget *> &rows, QWidget *parent)
{
    auto *card = new QWidget(parent);
    // Gives a real widget of zero size, so a caller can place the result without testing for null,
    // and no border is drawn around nothing.
    if (rows.isEmpty()) {
        card->setObjectName(QStringLiteral("leaveRowCardEmpty"));
        card->setFixedSize(0, 0);
        return card;
    }
    card->setObjectName(QStringLiteral("leaveRowCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(hr_look::boxSheet(QStringLiteral("#leaveRowCard"),
                                          hr_look::color(hr_look::white),
                                          hr_look::color(hr_look::line), 1, 14));
    auto *column = new QVBoxLayout(card);
    // One pixel on each side keeps rows and dividers off the card's 1 px border, which they would
    // otherwise paint over.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // Dividers go before every row but the first, so three rows get two lines and none touches
        // the card's edge.
        if (i > 0) {
            auto *divider = new QWidget;
            divider->setObjectName(QStringLiteral("leaveRowDivider"));
            divider->setFixedHeight(1);
            divider->setAttribute(Qt::WA_StyledBackground);
            divider->setStyleSheet(
                QStringLiteral("background: %1;").arg(theme::css(hr_look::color(hr_look::line))));
            column->addWidget(divider);
        }
        column->addWidget(rows.at(i));
    }
    return card;
}

} // namespace leave_visuals

// ---- LeaveDecisionNote

std::optional<LeaveDecisionNote::Content> LeaveDecisionNote::contentOf(const QJsonValue &record)
{
    // Anything but a JSON object, such as null for a missing record, has no note.
    if (!record.isObject())
        return std::nullopt;
    const QJsonObject r = record.toObject();
    const QString status = leave_record::status(r);
    // Pending and unknown codes count as undecided. This flag then picks the wording, the tone and
    // whether a time is shown.
    const bool decided = status == leave_record::approved() || status == leave_record::rejected() ||
                         status == leave_record::cancelled();
    QJsonValue by = r.value(QStringLiteral("approver_name"));
    // The username stands in only when the name is null or missing.
    if (by.isNull() || by.isUndefined())
        by = r.value(QStringLiteral("approver_username"));
    const QString byName = json::text(by).trimmed();
    const QString remarks = leave_record::trimmed(r, QStringLiteral("approver_remarks"));
    // A decision is worth showing when its maker is known; otherwise only remarks justify a note.
    // An approved record with neither gives none, and so does a pending one that carries just an
    // approver's name.
    if (!(decided && !byName.isEmpty()) && remarks.isEmpty())
        return std::nullopt;

    Content c;
    // Examples: "Approved by Asha", or "Rejected" when only remarks are there; an undecided record
    // gives "Note from hr.admin", or plain "Note" without a name.
    c.heading = decided ? leave_visuals::leaveStatusLabel(status) : QStringLiteral("Note");
    if (!byName.isEmpty())
        c.heading += (decided ? QStringLiteral(" by ") : QStringLiteral(" from ")) + byName;
    // An undecided record borrows the approved ink, so that a mere remark does not take on the
    // pending colour.
    c.tone = leave_visuals::leaveStatusInk(decided ? status : leave_record::approved());
    if (status == leave_record::approved())
        c.icon = QStringLiteral("check_circle");
    else if (status == leave_record::rejected())
        c.icon = QStringLiteral("cancel");
    else if (status == leave_record::cancelled())
        c.icon = QStringLiteral("remove_circle");
    else
        c.icon = QStringLiteral("chat_bubble");
    // The time belongs to the decision, so a remark on an undecided record shows none even if
    // decided_on is filled.
    if (decided) {
        const QString time = date_utils::formatIst(r.value(QStringLiteral("decided_on")));
        if (!time.isEmpty())
            c.time = time + QStringLiteral(" IST");
    }
    c.remarks = remarks;
    return c;
}

// The way to get a note, as the constructor is private. The null it may return can go straight
// into LeaveRow::Fields::decision, which is tested before use.
LeaveDecisionNote *LeaveDecisionNote::of(const QJsonValue &record, QWidget *parent)
{
    const std::optional<Content> content = contentOf(record);
    return content ? new LeaveDecisionNote(*content, parent) : nullptr;
}

// Expects content that contentOf has found worth showing. The heading and icon are put in without
// a test; time and remarks are left out when empty.
LeaveDecisionNote::LeaveDecisionNote(const Content &content, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("leaveDecisionNote"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(hr_look::boxSheet(QStringLiteral("#leaveDecisionNote"),
                                    at(content.tone.rgba(), 0.06), at(content.tone.rgba(), 0.22), 1,
                                    9));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    row->addWidget(hr_look::iconLabel(content.icon, 13, content.tone), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *headingLine = new QHBoxLayout;
    headingLine->setSpacing(0);
    auto *heading = hr_look::label(content.heading, 11, content.tone, theme::weightBold);
    heading->setObjectName(QStringLiteral("leaveDecisionHeading"));
    headingLine->addWidget(heading);
    if (!content.time.isEmpty()) {
        auto *time = hr_look::label(QStringLiteral(" · ") + content.time, 11, hr_look::slate);
        time->setObjectName(QStringLiteral("leaveDecisionTime"));
        headingLine->addWidget(time);
    }
    // Takes up the spare width, so the time stays right behind the heading.
    headingLine->addStretch();
    texts->addLayout(headingLine);
    if (!content.remarks.isEmpty()) {
        auto *remarks = hr_look::label(content.remarks, 11.5, kLvNoteDark);
        remarks->setObjectName(QStringLiteral("leaveDecisionRemarks"));
        remarks->setWordWrap(true);
        texts->addWidget(remarks);
    }
    row->addLayout(texts, 1);
}

// ---- LeaveRow

LeaveRow::LeaveRow(const Fields &fields, QWidget *parent) : QWidget(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("leaveRow"));
    auto *outer = new QHBoxLayout(this);
    // The stripe is painted in the left 3 px, outside the padding.
    outer->setContentsMargins(3 + 14, 12, 14, 12);
    outer->setSpacing(0);

    m_dateColumn = new QWidget;
    auto *dates = new QVBoxLayout(m_dateColumn);
    dates->setContentsMargins(0, 0, 14, 0);
    dates->setSpacing(2);
    auto *date = hr_look::label(fields.dateLabel, 12.5, hr_look::ink, theme::weightSemiBold);
    date->setObjectName(QStringLiteral("leaveRowDate"));
    date->setWordWrap(true);
    auto *length = hr_look::label(fields.lengthLabel, 11, hr_look::slate);
    length->setObjectName(QStringLiteral("leaveRowLength"));
    dates->addWidget(date);
    dates->addWidget(length);
    dates->addStretch();
    // 96 px for the text plus the 14 px right margin set above. The fixed width lines up the
    // titles of all wide rows in a list, and longer dates wrap.
    m_dateColumn->setFixedWidth(96 + 14);
    outer->addWidget(m_dateColumn);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    m_compactLine = hr_look::label(fields.dateLabel + QStringLiteral("  ·  ") + fields.lengthLabel,
                                   11, hr_look::slate);
    m_compactLine->setObjectName(QStringLiteral("leaveRowCompactLine"));
    // Matches the initial m_compact of false. setCompact returns early when nothing changes, so a
    // line left visible here would stay on in a wide row.
    m_compactLine->hide();
    middle->addWidget(m_compactLine);

    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(0);
    auto *title = new ElidedLabel(fields.title);
    title->setObjectName(QStringLiteral("leaveRowTitle"));
    title->setFont(hr_look::font(12.5, theme::weightSemiBold));
    titleLine->addWidget(title, 0, Qt::AlignBaseline);
    // A subtitle that is set but empty is treated as absent, which avoids a separator dot with
    // nothing after it.
    if (fields.subtitle && !fields.subtitle->isEmpty()) {
        auto *subtitle = new ElidedLabel(QStringLiteral("  ·  ") + *fields.subtitle);
        subtitle->setObjectName(QStringLiteral("leaveRowSubtitle"));
        subtitle->setFont(hr_look::font(11));
        subtitle->setStyleSheet(
            QStringLiteral("color: %1;").arg(theme::css(hr_look::color(hr_look::slate))));
        titleLine->addWidget(subtitle, 1, Qt::AlignBaseline);
    } else {
        // Takes the stretch the subtitle would have had, so the title stays at the left.
        titleLine->addStretch(1);
    }
    middle->addLayout(titleLine);

    if (!fields.reason.isEmpty()) {
        auto *reason = hr_look::label(fields.reason, 11.5, hr_look::slate);
        reason->setObjectName(QStringLiteral("leaveRowReason"));
        reason->setWordWrap(true);
        middle->addWidget(reason);
    }
    if (fields.note) {
        auto *noteLine = new QHBoxLayout;
        noteLine->setSpacing(5);
        noteLine->addWidget(
            hr_look::iconLabel(QStringLiteral("info"), 13, QColor::fromRgba(kLvNoteAmber)), 0,
            Qt::AlignTop);
        auto *note = hr_look::label(*fields.note, 11, kLvNoteAmber);
        note->setObjectName(QStringLiteral("leaveRowNote"));
        note->setWordWrap(true);
        noteLine->addWidget(note, 1);
        middle->addLayout(noteLine);
    }
    if (fields.decision)
        middle->addWidget(fields.decision);
    if (!fields.actions.isEmpty()) {
        auto *actions = new QWidget;
        actions->setObjectName(QStringLiteral("leaveRowActions"));
        // A flow layout can break the buttons onto further lines when the row is narrow.
        auto *flow = new FlowLayout(actions, 4, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        for (QWidget *action : fields.actions)
            flow->addWidget(action);
        middle->addWidget(actions);
    }
    // Lines stay together at the top when the row stands taller than they need.
    middle->addStretch(1);
    // The middle has the only stretch, so it takes the width left over by the date column and the
    // chip.
    outer->addLayout(middle, 1);
    outer->addSpacing(10);
    outer->addWidget(leave_visuals::leaveStatusChip(fields.status), 0, Qt::AlignTop);
}

// Shows exactly one of the date column and the compact line. Resizes that stay on the same side of
// the limit end at the first test and leave the layout alone.
void LeaveRow::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_dateColumn->setVisible(!compact);
    m_compactLine->setVisible(compact);
}

// Decides by the row's new width, not the window's: 429 is compact, 430 is not. Switching can
// alter the height the row needs, but height plays no part here, so it cannot flip the layout
// back.
void LeaveRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setCompact(event->size().width() < compactBelow);
}

// Draws the status stripe over the full height. Its 3 px are the ones the constructor adds to the
// left margin, so both numbers must change together or the content would move against the stripe.
void LeaveRow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.fillRect(QRect(0, 0, 3, height()), leave_visuals::leaveStatusColor(m_fields.status));
}
