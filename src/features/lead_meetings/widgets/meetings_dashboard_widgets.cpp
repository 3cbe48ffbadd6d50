/*
 * Builds the widgets and texts with which a meetings dashboard shows one lead meeting: a painted
 * summary card, a detail sheet, and a button that stays busy while its coroutine runs. Plain
 * helpers turn meeting data into display strings and label/value rows, where a blank value makes
 * its row disappear and a section without rows is dropped. A press runs an awaited call from
 * meeting_actions, and when that reports success the new bucket name is passed on, by the card
 * through its moved signal and by the sheet through a callback. Widgets may be destroyed while
 * such a call is pending, so code that resumes after an await goes through guarded pointers,
 * shared state or copies. The card has no child labels: one geometry function serves its height
 * query, its button placement and its painting, and these must stay in step.
 */
#include "features/lead_meetings/widgets/meetings_dashboard_widgets.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lead_meetings/widgets/meeting_actions.h"
#include "features/lead_meetings/widgets/meeting_start_location_dialog.h"
#include "features/lead_meetings/widgets/meeting_status_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace mdw = meetings_dashboard_widgets;

namespace {

// Shown as a warning when a started meeting has neither a full pair of start coordinates nor a
// start address; either one is enough to avoid it.
const QString kNotCaptured = QStringLiteral("Not captured -- started without location");
// The counterpart for the end of a meeting, used just for the completed bucket.
const QString kNotCapturedEnd = QStringLiteral("Not captured -- completed without location");

QString gpsText(double lat, double lng)
{
    return meeting_actions::coordinatesText(lat, lng);
}

// A clickable value in brand blue, underlined.
class LinkValue : public QLabel
{
public:
    // The callback may be empty. In that case the label still looks like a link, but a click does
    // nothing.
    LinkValue(const QString &text, std::function<void()> open, QWidget *parent)
        : QLabel(text, parent), m_open(std::move(open))
    {
        // Values come from meeting data, so angle brackets in them must show as typed and not be
        // read as rich text.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
        QFont f = lm_look::ui(13, 600);
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(lm_look::brandBlue));
        setPalette(p);
        setProperty("isLink", true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must land inside the label, so dragging off before letting go cancels the
        // click, as with a normal button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_open)
            m_open();
        event->accept();
    }

private:
    std::function<void()> m_open;
};

// One row of a detail section; none for a blank value.
void addRow(QVBoxLayout *rows, QWidget *parent, const mdw::DetailRow &row,
            std::function<void()> open = {})
{
    // Whitespace counts as blank. Callers can therefore pass optional fields unchecked, and
    // place() relies on no row being added here when it decides whether to drop a section.
    if (row.value.trimmed().isEmpty())
        return;
    // The line belongs to the section box from the start, so deleting the box also deletes its
    // rows.
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("detailRow"));
    line->setProperty("rowLabel", row.label);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(10);
    auto *caption = lm_look::label(row.label, lm_look::ui(12.5, 500), lm_look::muted, line,
                                   QStringLiteral("detailLabel"));
    // A fixed caption width lines the values up in one column across rows and sections; longer
    // captions wrap inside it.
    caption->setFixedWidth(112);
    caption->setWordWrap(true);
    h->addWidget(caption, 0, Qt::AlignTop);
    QLabel *value = nullptr;
    // The link text only decides whether the value is clickable. What a click opens is fixed by
    // the callback, so a caller has to keep the two in agreement.
    if (!row.link.trimmed().isEmpty() && open) {
        value = new LinkValue(row.value, std::move(open), line);
    } else {
        QFont f = lm_look::ui(13, row.warning ? 700 : 600);
        // The muted weight is applied after the warning weight, while the colour choice below
        // tests warning first. A row with both flags would come out red but light and italic; the
        // rows built in this code set one at most.
        if (row.muted) {
            f.setWeight(QFont::Normal);
            f.setItalic(true);
        }
        value = lm_look::label(row.value, f,
                               row.warning ? lm_look::red
                               : row.muted ? lm_look::faint
                                           : lm_look::ink,
                               line);
        value->setWordWrap(true);
        // Plain values can be selected for copying. Link values are left without this, since they
        // handle the mouse themselves.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setProperty("isLink", false);
    }
    value->setObjectName(QStringLiteral("detailValue"));
    value->setProperty("warning", row.warning);
    value->setProperty("muted", row.muted);
    h->addWidget(value, 1);
    rows->addWidget(line);
}

// A titled box together with the layout that takes its rows. The box owns the layout, so both
// pointers are dead once place() has dropped the section.
struct Section
{
    QWidget *box = nullptr;
    QVBoxLayout *rows = nullptr;
};

// Creates the box as a child of parent but in no layout yet. Each section must be finished with
// place(), which either lays it out or deletes it; otherwise it would float over the other content
// at the parent's origin.
Section section(QWidget *parent, const QString &title, const QString &icon)
{
    Section s;
    s.box = new QFrame(parent);
    s.box->setObjectName(QStringLiteral("detailSection"));
    s.box->setProperty("sectionTitle", title);
    // The object name in the selector limits the background and the round corners to the box
    // itself, so frames and labels inside it do not pick them up.
    s.box->setStyleSheet(QStringLiteral("QFrame#detailSection{background:%1;border-radius:12px;}")
                             .arg(lm_look::css(lm_look::panel)));
    auto *col = new QVBoxLayout(s.box);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *glyph = new QLabel(s.box);
    glyph->setPixmap(icons::icon(icon, QColor::fromRgba(lm_look::brandBlue), 16).pixmap(16, 16));
    head->addWidget(glyph);
    head->addWidget(lm_look::label(title, lm_look::ui(13.5, 700), lm_look::ink, s.box,
                                   QStringLiteral("detailSectionTitle")),
                    1);
    col->addLayout(head);
    // Rows get a layout of their own below the heading, so its count tells whether there is
    // content without counting the heading.
    s.rows = new QVBoxLayout;
    s.rows->setSpacing(2);
    col->addLayout(s.rows);
    return s;
}

// Adds the section to column when it has rows; drops it otherwise.
void place(QVBoxLayout *column, const Section &s)
{
    if (s.rows->count() == 0) {
        // A direct delete is fine because the box was never added to a layout and has not been
        // shown. It also detaches the box from its parent.
        delete s.box;
        return;
    }
    column->addWidget(s.box);
}

} // namespace

namespace meetings_dashboard_widgets {

// Formats a duration: 45 gives "45m", 60 gives "1h 00m" and 125 gives "2h 05m".
QString formatMeetingMinutes(std::optional<int> minutes)
{
    // An unknown duration becomes an empty string, which makes addRow skip the row.
    if (!minutes)
        return {};
    const int m = *minutes;
    // Zero and negative values end up here too, so the division below sees positive minutes only.
    if (m < 1)
        return QStringLiteral("under a minute");
    const int h = m / 60;
    const int r = m % 60;
    if (h == 0)
        return QString::number(r) + QLatin1Char('m');
    // The remainder is padded to two digits, so five minutes past the hour reads "05m" and not
    // "5m".
    return QStringLiteral("%1h %2m").arg(h).arg(r, 2, 10, QLatin1Char('0'));
}

// Formats a distance in metres: 49.9 gives the same-place text, 640.4 gives "640 m apart" and 1540
// gives "1.5 km apart".
QString formatDistance(double metres)
{
    // Small distances are reported as one place instead of a figure. The limit is exclusive, so
    // exactly 50 reads "50 m apart".
    if (metres < 50)
        return QStringLiteral("Same place (under 50 m apart)");
    if (metres < 1000)
        return QString::number(qint64(std::llround(metres))) + QStringLiteral(" m apart");
    return QString::number(metres / 1000.0, 'f', 1) + QStringLiteral(" km apart");
}

// Great-circle distance in metres by the haversine formula. The arguments are degrees. One degree
// of latitude on the same meridian comes to about 111195, which formatDistance shows as "111.2 km
// apart".
double metresBetween(double lat1, double lng1, double lat2, double lng2)
{
    const double k = M_PI / 180.0;
    const double p1 = lat1 * k, p2 = lat2 * k;
    const double dp = (lat2 - lat1) * k, dl = (lng2 - lng1) * k;
    const double a = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // The atan2 gives half the central angle, so the factor is the diameter of the sphere and not
    // its radius. Identical points give a = 0 and so a distance of 0.
    return std::atan2(std::sqrt(a), std::sqrt(1 - a)) * 12742000.0;
}

// Builds the location rows in three stages: the planned venue for offline meetings, the start, and
// the end once there is one. The order here is the order on screen. Blank values may be included,
// because addRow leaves them out.
QList<DetailRow> meetingLocationRows(const DashboardMeeting &m)
{
    QList<DetailRow> rows;
    if (!m.isOnline())
        rows.append({QStringLiteral("Planned venue"), m.location});
    // Before the start there is nothing to check, so a muted hint stands in and the end rows are
    // not reached.
    if (!m.hasStarted()) {
        rows.append({QStringLiteral("Started from"),
                     QStringLiteral("Recorded when the meeting is started"),
                     {},
                     false,
                     true});
        return rows;
    }
    // Latitude and longitude count only as a pair; with one missing, the position is treated as
    // absent. A stored address, linked to its stored map URL, is then the next best evidence, and
    // the warning comes last.
    if (!m.startLatitude || !m.startLongitude) {
        if (!m.startAddress.isEmpty())
            rows.append({QStringLiteral("Started from"), m.startAddress, m.startMapUrl});
        else
            rows.append({QStringLiteral("Started from"), kNotCaptured, {}, true});
    } else {
        // With coordinates present, the address row has no link, because the GPS row below it
        // carries the map link built from the exact position.
        rows.append({QStringLiteral("Started from"), m.startAddress.isEmpty()
                                                         ? QStringLiteral("Address not found")
                                                         : m.startAddress});
        rows.append({QStringLiteral("Start GPS"), gpsText(*m.startLatitude, *m.startLongitude),
                     meeting_maps::mapUrl(*m.startLatitude, *m.startLongitude)});
    }
    if (m.hasEnded()) {
        // An ended meeting without end position or address gets the warning only when it was
        // completed. In another bucket the row is left out altogether.
        if (!m.endLatitude || !m.endLongitude) {
            if (!m.endAddress.isEmpty())
                rows.append({QStringLiteral("Ended from"), m.endAddress, m.endMapUrl});
            else if (m.bucket == QLatin1String("completed"))
                rows.append({QStringLiteral("Ended from"), kNotCapturedEnd, {}, true});
        } else {
            rows.append({QStringLiteral("Ended from"), m.endAddress.isEmpty()
                                                           ? QStringLiteral("Address not found")
                                                           : m.endAddress});
            rows.append({QStringLiteral("End GPS"), gpsText(*m.endLatitude, *m.endLongitude),
                         meeting_maps::mapUrl(*m.endLatitude, *m.endLongitude)});
        }
        // The distance needs all four numbers, so a meeting with just one captured end shows no
        // distance row.
        if (m.startLatitude && m.startLongitude && m.endLatitude && m.endLongitude)
            rows.append({QStringLiteral("Start to end"),
                         formatDistance(metresBetween(*m.startLatitude, *m.startLongitude,
                                                      *m.endLatitude, *m.endLongitude))});
    }
    return rows;
}

// Turns typed link text into a URL, or returns an empty URL when the text is blank, malformed or
// not a web link. Callers test the result with isValid().
QUrl meetingLinkUrl(const QString &link)
{
    QString text = link.trimmed();
    if (text.isEmpty())
        return {};
    // Static, so the pattern is compiled once and reused by later calls.
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*:"));
    // Text without a scheme, such as a bare host and path, would parse as a relative URL with no
    // host, so https is put in front first.
    if (!scheme.match(text).hasMatch())
        text = QStringLiteral("https://") + text;
    // Strict parsing rejects malformed text, where the default mode would try to repair it into
    // some other address. The web link test then refuses other schemes that parse correctly.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !link_helper::isWebLink(url))
        return {};
    return url;
}

// Opens the link and returns whether that worked. Failures are told to the user here, so a caller
// can ignore the result.
bool openMeetingLink(QWidget *context, const QString &link)
{
    // A blank link is no error for the user, so this leaves without a message.
    if (link.trimmed().isEmpty())
        return false;
    const QUrl url = meetingLinkUrl(link);
    bool opened = false;
    // An exception while opening counts as an ordinary failure, so it does not escape into the
    // mouse handler that called this.
    try {
        opened = url.isValid() && link_helper::openWebLink(url);
    } catch (...) {
        opened = false;
    }
    // The message goes to the whole window, not to the widget that was clicked. Without a context
    // the failure is visible in the return value only.
    if (!opened && context)
        SnackBar::show(context->window(), QStringLiteral("Could not open it on this device"),
                       SnackBar::Kind::Error, 4000);
    return opened;
}

} // namespace meetings_dashboard_widgets

// ---- busy button

MeetingBusyButton::MeetingBusyButton(const QString &text, const QString &icon, QRgb color,
                                     bool filled, bool compact, Action action, QWidget *parent)
    : QPushButton(text, parent), m_action(std::move(action)), m_iconName(icon), m_color(color),
      m_filled(filled)
{
    // Inside a dialog a push button is auto-default, and Enter pressed in another field could
    // trigger it. These actions must need a deliberate press.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setIcon(
        icons::icon(icon, filled ? QColor(Qt::white) : QColor::fromRgba(color), compact ? 14 : 16));
    const QString c = lm_look::css(color);
    const QString pad = compact ? QStringLiteral("4px 10px") : QStringLiteral("9px 14px");
    if (filled)
        setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                     "border-radius:8px;padding:%2;font-weight:600;}"
                                     "QPushButton:disabled{background:%3;}")
                          .arg(c, pad, lm_look::css(color, 0.55)));
    else
        setStyleSheet(QStringLiteral("QPushButton{background:white;color:%1;border:1px solid %1;"
                                     "border-radius:8px;padding:%2;font-weight:600;}"
                                     "QPushButton:disabled{color:%3;border-color:%3;}")
                          .arg(c, pad, lm_look::css(color, 0.55)));
    // Compact buttons keep the width of their size hint, which the card uses to place them; the
    // others stretch across the sheet.
    setSizePolicy(compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, [this] { detach(press()); });
}

// Runs the action once and holds the button busy until it ends, whether it succeeds or throws. The
// button may be destroyed in the meantime, so after the await nothing may touch this except
// through self.
QCoro::Task<> MeetingBusyButton::press()
{
    // Disabling the button stops clicks, and this check also stops a second direct call while one
    // is running.
    if (m_busy || !m_action)
        co_return;
    QPointer<MeetingBusyButton> self(this);
    setBusy(true);
    // The copy lives in the coroutine frame. Some actions are coroutine lambdas, whose captures
    // stay inside the function object, so running m_action itself would leave them dangling if the
    // button were deleted during the await.
    Action action = m_action;
    // The exception is stored so that the button is released on one path for success and failure;
    // rethrowing straight away would leave the button busy.
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = action();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

// Switches between the normal look and the spinner. Each change to busy creates a timer and each
// change back removes it, so calls should come in pairs, as press() makes them.
void MeetingBusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    setProperty("busy", busy);
    if (busy) {
        // The icon is cleared to make way for the ring that paintEvent draws near the left edge.
        setIcon(QIcon());
        auto *timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("busyRing"));
        connect(timer, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees at 80 ms each make a full turn in 960 ms. The modulo
            // keeps the angle from growing during a long call.
            m_angle = (m_angle + 30) % 360;
            update();
        });
        timer->start(80);
    } else {
        // The timer is found by the object name given above, so both names must stay equal or the
        // old timer would keep running.
        if (auto *timer = findChild<QTimer *>(QStringLiteral("busyRing")))
            timer->deleteLater();
        setIcon(
            icons::icon(m_iconName, m_filled ? QColor(Qt::white) : QColor::fromRgba(m_color), 16));
    }
    update();
}

void MeetingBusyButton::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the ring lies on top of the button's background.
    QPushButton::paintEvent(event);
    if (!m_busy)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_filled ? QColor(Qt::white) : QColor::fromRgba(m_color), 2);
    p.setPen(pen);
    const int d = 12;
    const QRect ring(10, (height() - d) / 2, d, d);
    // Qt counts arc angles in sixteenths of a degree, with positive meaning counter-clockwise. The
    // minus sign makes the ring turn clockwise, and 270 degrees leaves the gap that makes the
    // turning visible.
    p.drawArc(ring, -m_angle * 16, 270 * 16);
}

// ---- card

QString DashboardMeetingCard::withLine(const DashboardMeeting &m)
{
    QStringList parts;
    if (!m.lead.name.trimmed().isEmpty())
        parts << m.lead.name.trimmed();
    if (!m.lead.companyName.trimmed().isEmpty())
        parts << m.lead.companyName.trimmed();
    // With neither name nor company the lead number is used, for example "Lead #42", so the line
    // is never empty.
    if (parts.isEmpty())
        return QStringLiteral("Lead #") + QString::number(m.lead.id);
    return QStringLiteral("with ") + parts.join(QStringLiteral(" · "));
}

QString DashboardMeetingCard::modeText(const DashboardMeeting &m)
{
    if (m.isOnline())
        return m.meetingLink.isEmpty() ? QStringLiteral("Online")
                                       : QStringLiteral("Online · link shared");
    return m.location.isEmpty() ? QStringLiteral("Offline") : m.location;
}

QString DashboardMeetingCard::noteLine(const DashboardMeeting &m)
{
    // A cancel reason takes precedence over the notes. The result can be empty, and then layoutFor
    // reserves no line for it.
    if (!m.cancelReason.isEmpty())
        return QStringLiteral("Cancelled: ") + m.cancelReason;
    return m.notes;
}

namespace {

constexpr int kCardPad = 10;
constexpr int kBadgeWidth = 60;
constexpr int kBadgeHeight = 64;
constexpr int kFactIcon = 14;
constexpr int kFactGap = 12;

} // namespace

// Collects pairs of icon name and text in display order. The mode comes first and is added
// unconditionally, so the list has at least one entry and layoutFor can count on a facts line.
QList<QPair<QString, QString>> DashboardMeetingCard::factsOf(const DashboardMeeting &m,
                                                             bool showAttendee)
{
    QList<QPair<QString, QString>> facts;
    facts.append(
        {m.isOnline() ? QStringLiteral("videocam") : QStringLiteral("place"), modeText(m)});
    if (showAttendee && !m.attendeeName.isEmpty())
        facts.append({QStringLiteral("person"), m.attendeeName});
    // This tests whether a duration is known, not whether it is above zero, so 0 still shows as
    // "under a minute".
    if (m.durationMinutes)
        facts.append({QStringLiteral("timer"), mdw::formatMeetingMinutes(m.durationMinutes)});
    if (!m.lead.phone.isEmpty())
        facts.append({QStringLiteral("phone"), m.lead.phone});
    return facts;
}

// The facts are computed once from the constructor argument and kept, so the card shows a
// snapshot. A changed meeting needs a new card.
DashboardMeetingCard::DashboardMeetingCard(const DashboardMeeting &meeting, bool showAttendee,
                                           QWidget *parent)
    : QFrame(parent), m_meeting(meeting), m_facts(factsOf(meeting, showAttendee))
{
    setObjectName(QStringLiteral("dashboardMeetingCard"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Titles wrap and facts flow onto further lines, so the height depends on the width. This flag
    // makes layouts ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The card's texts are painted and not held in labels, so assistive tools need the title given
    // to them here.
    setAccessibleName(meeting.title.isEmpty() ? QStringLiteral("Meeting") : meeting.title);
    // A card has one action at most, and starting wins if both flags are set. With neither flag
    // there is no button, which is why later code tests m_action.
    if (meeting.canStart)
        m_action = new MeetingBusyButton(
            QStringLiteral("Start"), QStringLiteral("play_arrow"), lm_look::brandBlue, true, true,
            [this] { return start(); }, this);
    else if (meeting.canComplete)
        m_action = new MeetingBusyButton(
            QStringLiteral("Complete"), QStringLiteral("check"), lm_look::green, true, true,
            [this] { return complete(); }, this);
    if (m_action)
        m_action->setObjectName(QStringLiteral("meetingCardAction"));
}

// Gives the texts that paintEvent draws, in full and not shortened, since there are no labels to
// read them from. The date badge and the button are left out.
QStringList DashboardMeetingCard::shownTexts() const
{
    QStringList out{m_meeting.title.isEmpty() ? QStringLiteral("Meeting") : m_meeting.title,
                    MeetingBucketStyle::of(m_meeting.bucket).label, withLine(m_meeting)};
    for (const auto &f : m_facts)
        out << f.second;
    if (!noteLine(m_meeting).isEmpty())
        out << noteLine(m_meeting);
    return out;
}

// Computes all rectangles for a given width and returns the height they need. The height queries
// pass null for out, while resizing and painting take the rectangles, so a size or font changed
// here usually has to change in paintEvent as well.
int DashboardMeetingCard::layoutFor(int width, Layout *out) const
{
    Layout l;
    const int left = kCardPad + kBadgeWidth + 12;
    const int right = width - 12;
    // For a width of 520, left is 82 and right is 508, so the text gets 426 pixels. The minimum of
    // 40 keeps the width positive on a very narrow card.
    const int textWidth = qMax(40, right - left);
    const QFontMetrics title(lm_look::ui(14, 700));
    const QFontMetrics small(lm_look::ui(12, 500));
    const QFontMetrics chip(lm_look::ui(11.5, 700));
    int y = kCardPad;
    pill::Style chipStyle;
    chipStyle.height = 22;
    chipStyle.leading = 17;
    const QSize chipSize = pill::sizeFor(lm_look::ui(11.5, 700),
                                         MeetingBucketStyle::of(m_meeting.bucket).label, chipStyle);
    l.chip = QRect(right - chipSize.width(), y, chipSize.width(), chipSize.height());
    // The title shares its line with the chip and ends 8 pixels before it. With a chip 90 wide at
    // card width 520, that leaves 418 - 8 - 82 = 328.
    const int titleWidth = qMax(20, l.chip.left() - 8 - left);
    // The box is measured with ample height so that the text can wrap freely; the cap to two lines
    // follows.
    const QRect titleBox =
        title.boundingRect(QRect(0, 0, titleWidth, 10000), Qt::TextWordWrap,
                           m_meeting.title.isEmpty() ? QStringLiteral("Meeting") : m_meeting.title);
    const int titleHeight = qMin(titleBox.height(), title.lineSpacing() * 2);
    l.title = QRect(left, y, titleWidth, titleHeight);
    // Title and chip stand side by side, so the taller of the two decides where the next line
    // starts.
    y += qMax(titleHeight, chipSize.height()) + 4;
    l.with = QRect(left, y, textWidth, small.lineSpacing());
    y += small.lineSpacing() + 4;
    int x = left;
    int lineTop = y;
    for (const auto &f : m_facts) {
        const int w = kFactIcon + 4 + small.horizontalAdvance(f.second) + 2;
        // A fact moves to the next line when it would cross the right edge, unless it is the first
        // on its line, which prevents an endless run of empty lines. At width 520, a fact 220 wide
        // puts x at 82 + 220 + 12 = 314; one of 250 would end at 564, beyond 508, and wraps.
        if (x > left && x + w > right) {
            x = left;
            lineTop += small.lineSpacing() + 4;
        }
        // One rectangle is added per fact, in the same order, because paintEvent pairs the two
        // lists by index. A fact wider than the line is cut at the edge and drawn with an
        // ellipsis.
        l.facts.append(QRect(x, lineTop, qMin(w, right - x), small.lineSpacing()));
        x += w + kFactGap;
    }
    y = lineTop + small.lineSpacing() + 4;
    if (!noteLine(m_meeting).isEmpty()) {
        l.note = QRect(left, y, textWidth, small.lineSpacing());
        y += small.lineSpacing() + 4;
    }
    if (m_action) {
        const QSize hint = m_action->sizeHint();
        l.action = QRect(right - hint.width(), y + 2, hint.width(), hint.height());
        y += hint.height() + 4;
    }
    // Takes back the gap of 4 that follows the last line, then makes sure the date badge fits with
    // its padding, which needs at least 10 + 64 + 10 = 84.
    const int height = qMax(y + kCardPad - 4, kCardPad * 2 + kBadgeHeight);
    if (out)
        *out = l;
    return height;
}

int DashboardMeetingCard::heightForWidth(int width) const
{
    return layoutFor(width, nullptr);
}

QSize DashboardMeetingCard::sizeHint() const
{
    // A width of 520 is assumed as long as the card has none of its own.
    const int w = width() > 0 ? width() : 520;
    return {w, heightForWidth(w)};
}

QSize DashboardMeetingCard::minimumSizeHint() const
{
    return {240, heightForWidth(qMax(240, width()))};
}

// The card has no Qt layout, so the button must be placed by hand whenever the size changes.
void DashboardMeetingCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Layout l;
    layoutFor(width(), &l);
    if (m_action)
        m_action->setGeometry(l.action);
}

void DashboardMeetingCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(lm_look::line), 1));
    p.setBrush(Qt::white);
    // The half-pixel inset centres the one-pixel pen on the pixel grid. Without it the border
    // would be smeared across two pixels and partly cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    Layout l;
    layoutFor(width(), &l);
    const MeetingBucketStyle style = MeetingBucketStyle::of(m_meeting.bucket);
    const std::optional<QDateTime> at = m_meeting.scheduledIst();

    // Date badge.
    const QRect badge(kCardPad, kCardPad, kBadgeWidth, kBadgeHeight);
    QColor tint = style.color;
    tint.setAlphaF(0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(badge, 10, 10);
    // A meeting without a usable schedule time gets a calendar icon in the badge instead of a
    // date.
    if (!at) {
        icons::icon(QStringLiteral("event"), style.color, 22)
            .paint(&p, QRect(badge.center().x() - 11, badge.center().y() - 11, 22, 22));
    } else {
        // A fixed English locale keeps month names and AM/PM the same whatever the system language
        // is.
        const QLocale en(QLocale::English);
        p.setPen(style.color);
        p.setFont(lm_look::ui(10.5, 700));
        p.drawText(QRect(badge.left(), badge.top() + 6, badge.width(), 14), Qt::AlignCenter,
                   en.toString(at->date(), QStringLiteral("MMM")).toUpper());
        p.setFont(lm_look::display(20, 700));
        p.drawText(QRect(badge.left(), badge.top() + 20, badge.width(), 26), Qt::AlignCenter,
                   QString::number(at->date().day()));
        p.setPen(QColor::fromRgba(lm_look::muted));
        p.setFont(lm_look::ui(10, 500));
        // The three text rows cover offsets 6 to 20, 20 to 46 and 46 to 60, which fits the badge
        // height of 64.
        p.drawText(QRect(badge.left(), badge.top() + 46, badge.width(), 14), Qt::AlignCenter,
                   en.toString(at->time(), QStringLiteral("hh:mm AP")));
    }

    // Title, at most two lines.
    const QFont titleFont = lm_look::ui(14, 700);
    p.setFont(titleFont);
    p.setPen(QColor::fromRgba(lm_look::ink));
    const QString title = m_meeting.title.isEmpty() ? QStringLiteral("Meeting") : m_meeting.title;
    {
        // The lines are broken by hand because drawText can wrap a text but cannot put an ellipsis
        // at the end of its second line.
        QTextLayout layout(title, titleFont);
        layout.beginLayout();
        const QFontMetrics fm(titleFont);
        int y = 0;
        for (int line = 0; line < 2; ++line) {
            QTextLine tl = layout.createLine();
            if (!tl.isValid())
                break;
            // The width has to be set before the line's length is read, since it decides how much
            // text the line takes.
            tl.setLineWidth(l.title.width());
            // True for a second line that leaves text over. In a title of 70 characters whose
            // second line covers 30 to 57, the end at 58 is below 70, so everything from 30 on is
            // handed to elidedText, which shortens it to fit.
            const bool last = line == 1 && tl.textStart() + tl.textLength() < title.size();
            const QString text = title.mid(tl.textStart(), last ? title.size() : tl.textLength());
            p.drawText(QRect(l.title.left(), l.title.top() + y, l.title.width(), fm.lineSpacing()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       last ? fm.elidedText(text, Qt::ElideRight, l.title.width()) : text);
            y += fm.lineSpacing();
        }
        layout.endLayout();
    }

    // Status chip.
    pill::Style chip;
    QColor chipTint = style.color;
    chipTint.setAlphaF(0.10);
    chip.background = chipTint;
    chip.foreground = style.color;
    // Font, height and leading must match those used in layoutFor, because the chip's rectangle
    // was measured with them.
    chip.height = 22;
    chip.leading = 17;
    p.setFont(lm_look::ui(11.5, 700));
    const QRect drawn = pill::paint(&p, l.chip, style.label, chip);
    icons::icon(style.icon, style.color, 13)
        .paint(&p, QRect(drawn.left() + 7, drawn.top() + (drawn.height() - 13) / 2, 13, 13));

    // Lead line, facts and note.
    const QFont small = lm_look::ui(12, 500);
    const QFontMetrics fm(small);
    p.setFont(lm_look::ui(12.5, 500));
    p.setPen(QColor::fromRgba(lm_look::muted));
    p.drawText(l.with, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(lm_look::ui(12.5, 500))
                   .elidedText(withLine(m_meeting), Qt::ElideRight, l.with.width()));
    p.setFont(small);
    // Both sizes are checked, so a mismatch between the two lists would drop facts rather than
    // read past the end.
    for (int i = 0; i < m_facts.size() && i < l.facts.size(); ++i) {
        const QRect r = l.facts.at(i);
        icons::icon(m_facts.at(i).first, QColor::fromRgba(lm_look::muted), kFactIcon)
            .paint(&p,
                   QRect(r.left(), r.top() + (r.height() - kFactIcon) / 2, kFactIcon, kFactIcon));
        const QRect textRect = r.adjusted(kFactIcon + 4, 0, 0, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(m_facts.at(i).second, Qt::ElideRight, textRect.width()));
    }
    // The rectangle stays empty when layoutFor found no note, so this test replaces asking for the
    // text again.
    if (!l.note.isEmpty()) {
        QFont italic = small;
        italic.setItalic(true);
        p.setFont(italic);
        p.drawText(
            l.note, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(italic).elidedText(noteLine(m_meeting), Qt::ElideRight, l.note.width()));
    }
}

void DashboardMeetingCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The event is accepted before the signal goes out, so nothing here is touched after the slots
    // have run.
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

// Runs behind the card's Start button, which shows busy until this ends. When the call reports
// false, no signal is sent and the card stays as it was.
QCoro::Task<> DashboardMeetingCard::start()
{
    // The card can be deleted while the call is pending, for example when its list is rebuilt, so
    // the signal goes out only if it still exists.
    QPointer<DashboardMeetingCard> self(this);
    // A copy in the coroutine frame keeps the arguments valid across the await even after the card
    // and its m_meeting are gone.
    const DashboardMeeting m = m_meeting;
    QCoro::Task<bool> starting =
        meeting_actions::startMeetingWithLocation(this, m.id, !m.isOnline(), m.location);
    const bool done = co_await std::move(starting);
    if (done && self)
        emit self->moved(QStringLiteral("in_progress"));
}

// Works like start(), with the same guard and copy, and reports the completed bucket.
QCoro::Task<> DashboardMeetingCard::complete()
{
    QPointer<DashboardMeetingCard> self(this);
    const DashboardMeeting m = m_meeting;
    QCoro::Task<bool> completing =
        meeting_actions::completeMeetingAsking(this, nullptr, 0, m.id, m.notes, m.title);
    const bool done = co_await std::move(completing);
    if (done && self)
        emit self->moved(QStringLiteral("completed"));
}

// ---- detail sheet

namespace {

struct SheetActions
{
    bool openLead = false;
    bool start = false;
    bool complete = false;
    bool cancel = false;
};

// Notes field and complete button in one widget for the sheet. It only collects the text; sending
// it and closing the sheet are left to the callback.
class CompletePanel : public QWidget
{
public:
    CompletePanel(const QString &notes, std::function<QCoro::Task<>(QString)> complete,
                  QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("completeMeetingPanel"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        m_notes = new MeetingNotesField(notes, false, this);
        col->addWidget(m_notes);
        // Typed outcome notes are not dropped by the sheet's Escape or scrim without asking.
        new LeaveGuard(this);
        // The button's action can outlive the field, so it holds a guarded pointer and falls back
        // to empty notes.
        QPointer<MeetingNotesField> field(m_notes);
        auto *button = new MeetingBusyButton(
            QStringLiteral("Complete meeting"), QStringLiteral("check"), lm_look::green, true,
            false,
            [field, complete]() -> QCoro::Task<> {
                // The text is read before the first await, so typing after the press does not
                // change what is sent.
                const QString text = field ? field->text().trimmed() : QString();
                QCoro::Task<> running = complete(text);
                co_await std::move(running);
            },
            this);
        button->setObjectName(QStringLiteral("sheetCompleteButton"));
        col->addWidget(button);
    }

private:
    MeetingNotesField *m_notes = nullptr;
};

} // namespace

namespace {

// Opens the lead's page and calls onLeadClosed once the push has completed. Parameters are taken
// by value because references to the caller's variables would dangle after the first suspension.
QCoro::Task<> openLead(QPointer<Navigator> navigator, qint64 leadId,
                       std::function<void()> onLeadClosed)
{
    // The navigator may have gone between the click and this call; then neither the page nor the
    // callback follows.
    if (!navigator)
        co_return;
    using namespace meetings_dashboard_widgets;
    QVariantMap args;
    args.insert(argLeadId, leadId);
    args.insert(argOpenMeetings, true);
    args.insert(argOpenFollowUps, false);
    QCoro::Task<QVariant> opening = navigator->push(followUpRoute, args);
    co_await std::move(opening);
    if (onLeadClosed)
        onLeadClosed();
}

} // namespace

namespace meetings_dashboard_widgets {

// Builds the whole sheet, opens it and finishes when the sheet's result arrives. There is no await
// before the last line, so context is used only while the caller is still waiting on the call.
// Both callbacks may be empty.
QCoro::Task<> showMeetingDetails(QWidget *context, DashboardMeeting meeting,
                                 std::function<void(const QString &bucket)> moved, bool canOpenLead,
                                 std::function<void()> onLeadClosed, bool showOwner)
{
    if (!context)
        co_return;
    QPointer<Navigator> navigator(Navigator::of(context));
    QPointer<QWidget> messenger(context->window());
    // Shared, so that all copies of finish held by the buttons refer to one callback, which stays
    // alive after this coroutine has ended.
    auto onMoved = std::make_shared<std::function<void(const QString &)>>(std::move(moved));
    // The lead button needs the caller's permission, a navigator and a registered route; with one
    // missing it is not built.
    const bool leadRoute = canOpenLead && navigator && navigator->hasRoute(followUpRoute);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("meetingDetailSheet"));
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(content);
    // The body follows the width of the viewport, so together with the disabled horizontal bar
    // long values wrap instead of running off to the side.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("meetingSheetBody"));
    inner->setStyleSheet(QStringLiteral("QWidget#meetingSheetBody{background:white;}"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(20, 10, 20, 20);
    col->setSpacing(12);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    // The actions stand below the details, out of their scroll: the outcome field and the
    // buttons show however long the details run.
    auto *actions = new QWidget(content);
    actions->setObjectName(QStringLiteral("meetingSheetActions"));
    actions->setAttribute(Qt::WA_StyledBackground);
    actions->setStyleSheet(QStringLiteral("QWidget#meetingSheetActions{background:white;"
                                          "border-top:1px solid %1;}")
                               .arg(lm_look::css(lm_look::line)));
    auto *actionCol = new QVBoxLayout(actions);
    actionCol->setContentsMargins(20, 12, 20, 20);
    actionCol->setSpacing(12);
    outer->addWidget(actions);

    auto *handle = new QFrame(inner);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(
        QStringLiteral("background:%1;border-radius:2px;").arg(lm_look::css(lm_look::line)));
    col->addWidget(handle, 0, Qt::AlignHCenter);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(new MeetingStatusChip(meeting.bucket, inner));
    {
        pill::Style s;
        s.background = QColor(0xF1, 0xF5, 0xF9);
        s.foreground = QColor::fromRgba(lm_look::muted);
        auto *mode = new PillLabel(
            meeting.isOnline() ? QStringLiteral("Online") : QStringLiteral("Offline"), s, inner);
        mode->setObjectName(QStringLiteral("meetingModeChip"));
        chips->addWidget(mode);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    auto *title = lm_look::label(
        meeting.title.isEmpty() ? QStringLiteral("Meeting") : meeting.title, lm_look::display(19),
        lm_look::ink, inner, QStringLiteral("meetingSheetTitle"));
    title->setWordWrap(true);
    col->addWidget(title);
    const QString when =
        date_utils::formatIst(meeting.scheduledDatetime, QStringLiteral("EEEE, d MMM y · hh:mm a"));
    if (!when.isEmpty())
        col->addWidget(lm_look::label(when, lm_look::ui(13, 500), lm_look::muted, inner,
                                      QStringLiteral("meetingSheetWhen")));

    // Makes a click callback for one link. Capturing inner as a raw pointer works because the link
    // label holding the callback is a descendant of inner and is deleted with it.
    const auto open = [inner](const QString &link) {
        return [inner, link] { openMeetingLink(inner, link); };
    };
    {
        Section s = section(inner, QStringLiteral("Meeting with"), QStringLiteral("person_pin"));
        addRow(s.rows, s.box, {QStringLiteral("Name"), meeting.lead.name});
        addRow(s.rows, s.box, {QStringLiteral("Company"), meeting.lead.companyName});
        const QUrl tel = link_helper::phoneUrl(meeting.lead.phone);
        const QString phone = meeting.lead.phone;
        // When phoneUrl gives an empty URL the link text is blank too, and addRow shows the number
        // as plain selectable text.
        addRow(s.rows, s.box, {QStringLiteral("Phone"), phone, tel.toString()}, [inner, phone] {
            if (!link_helper::callPhone(phone))
                SnackBar::show(inner->window(), QStringLiteral("Could not open it on this device"),
                               SnackBar::Kind::Error, 4000);
        });
        const QUrl mail = link_helper::mailUrl(meeting.lead.email);
        addRow(s.rows, s.box, {QStringLiteral("Email"), meeting.lead.email, mail.toString()},
               [inner, mail] {
                   // A mail program that is missing is told by the helper itself.
                   if (mail.isEmpty())
                       SnackBar::show(inner->window(),
                                      QStringLiteral("Could not open it on this device"),
                                      SnackBar::Kind::Error, 4000);
                   else
                       link_helper::openMail(inner, mail);
               });
        addRow(s.rows, s.box, {QStringLiteral("Client type"), meeting.lead.clientTypeLabel});
        addRow(s.rows, s.box, {QStringLiteral("Lead status"), meeting.lead.statusLabel});
        addRow(s.rows, s.box, {QStringLiteral("Category"), meeting.lead.category});
        addRow(s.rows, s.box, {QStringLiteral("Address"), meeting.lead.address});
        place(col, s);
    }
    {
        Section s = section(inner, QStringLiteral("Details"), QStringLiteral("event_note"));
        addRow(s.rows, s.box, {QStringLiteral("Reason / agenda"), meeting.title});
        // The mode is never blank, so unlike the other sections this one is always placed.
        addRow(s.rows, s.box,
               {QStringLiteral("Mode"),
                meeting.isOnline() ? QStringLiteral("Online") : QStringLiteral("Offline")});
        addRow(s.rows, s.box,
               {QStringLiteral("Scheduled for"), date_utils::formatIst(meeting.scheduledDatetime)});
        addRow(s.rows, s.box,
               {QStringLiteral("Meeting link"), meeting.meetingLink, meeting.meetingLink},
               open(meeting.meetingLink));
        addRow(s.rows, s.box,
               {QStringLiteral("Started at"), date_utils::formatIst(meeting.startedAt)});
        addRow(s.rows, s.box, {QStringLiteral("Ended at"), date_utils::formatIst(meeting.endedAt)});
        addRow(s.rows, s.box,
               {QStringLiteral("Duration"), formatMeetingMinutes(meeting.durationMinutes)});
        place(col, s);
    }
    {
        Section s = section(inner, QStringLiteral("Location check"), QStringLiteral("my_location"));
        // Rows without a link get a callback as well; addRow ignores it. The callback copies the
        // link, so it does not depend on this temporary list.
        for (const DetailRow &row : meetingLocationRows(meeting))
            addRow(s.rows, s.box, row, open(row.link));
        place(col, s);
    }
    // While the meeting can be completed, its notes appear in the editable field below, so the
    // read-only section would show them twice.
    if (!meeting.notes.isEmpty() && !meeting.canComplete) {
        Section s =
            section(inner, QStringLiteral("Notes / outcome"), QStringLiteral("sticky_note_2"));
        auto *notes = lm_look::label(meeting.notes, lm_look::ui(13, 500), lm_look::ink, s.box,
                                     QStringLiteral("meetingSheetNotes"));
        notes->setWordWrap(true);
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        s.rows->addWidget(notes);
        place(col, s);
    }
    if (meeting.bucket == QLatin1String("cancelled")) {
        Section s = section(inner, QStringLiteral("Cancelled"), QStringLiteral("cancel"));
        addRow(s.rows, s.box, {QStringLiteral("Reason"), meeting.cancelReason});
        addRow(s.rows, s.box, {QStringLiteral("Cancelled by"), meeting.cancelledBy});
        addRow(s.rows, s.box,
               {QStringLiteral("Cancelled at"), date_utils::formatIst(meeting.cancelledAt)});
        place(col, s);
    }
    {
        Section s = section(inner, QStringLiteral("People"), QStringLiteral("group"));
        if (showOwner)
            addRow(
                s.rows, s.box,
                {meeting.hasStarted() ? QStringLiteral("Attended by") : QStringLiteral("Attendee"),
                 meeting.attendeeName});
        addRow(s.rows, s.box, {QStringLiteral("Scheduled by"), meeting.scheduledBy});
        addRow(s.rows, s.box, {QStringLiteral("Lead owner"), meeting.lead.assignedTo});
        addRow(s.rows, s.box, {QStringLiteral("Team leader"), meeting.lead.assignedTl});
        place(col, s);
    }

    SheetHost::Options options;
    options.width = 680;
    options.maxHeightFactor = 0.88;
    // The buttons are built before the sheet exists, so they share this cell, which is filled
    // after opening. The inner QPointer turns null when the sheet is destroyed, so a late result
    // does not call into a dead host.
    auto hostRef = std::make_shared<QPointer<SheetHost>>();
    // One guard serves the start, complete and cancel actions. They receive a raw pointer, and the
    // shared ownership in each lambda keeps the guard alive until a pending call has returned,
    // even if the sheet is gone.
    auto guard = std::shared_ptr<send::SendGuard>(meeting_actions::makeGuard(nullptr, context));
    const qint64 id = meeting.id;
    const qint64 leadId = meeting.lead.id;
    const bool offline = !meeting.isOnline();
    const QString venue = meeting.location;
    const QString title0 = meeting.title;
    const QString whenText =
        date_utils::formatIst(meeting.scheduledDatetime, QStringLiteral("dd MMM yyyy, hh:mm a"));
    // Common ending of a successful action: close the sheet if it is still there, then report the
    // new bucket. The report is sent even when the sheet has already been closed.
    const auto finish = [hostRef, onMoved](const QString &bucket) {
        if (*hostRef)
            (*hostRef)->done();
        if (*onMoved)
            (*onMoved)(bucket);
    };

    if (meeting.canStart) {
        auto *b = new MeetingBusyButton(
            QStringLiteral("Start meeting"), QStringLiteral("play_arrow"), lm_look::brandBlue, true,
            false,
            [inner, guard, leadId, id, offline, venue, finish]() -> QCoro::Task<> {
                // After the await the lambda uses only the result and finish, not inner, because
                // the sheet's widgets may have been deleted by then.
                QCoro::Task<bool> starting = meeting_actions::startMeetingWithLocation(
                    inner, guard.get(), leadId, id, offline, venue);
                const bool done = co_await std::move(starting);
                if (done)
                    finish(QStringLiteral("in_progress"));
            },
            actions);
        b->setObjectName(QStringLiteral("sheetStartButton"));
        actionCol->addWidget(b);
    }
    if (meeting.canComplete) {
        // Existing notes are put into the field, so completing the meeting sends them back along
        // with any edits.
        actionCol->addWidget(new CompletePanel(
            meeting.notes,
            [inner, guard, leadId, id, finish](QString notes) -> QCoro::Task<> {
                QCoro::Task<bool> completing = meeting_actions::completeMeetingWithNotes(
                    inner, guard.get(), leadId, id, notes);
                const bool done = co_await std::move(completing);
                if (done)
                    finish(QStringLiteral("completed"));
            },
            actions));
    }
    if (leadRoute) {
        // The lead button is filled only when there is no start or complete button, so that one
        // main action stands out.
        const bool filled = !meeting.canStart && !meeting.canComplete;
        auto *b =
            lm_look::button(QStringLiteral("Open lead"), QStringLiteral("open_in_new"),
                            lm_look::brandBlue, filled, actions, QStringLiteral("sheetOpenLead"));
        b->setMinimumHeight(38);
        QPointer<QWidget> sheetContent(content);
        QObject::connect(b, &QPushButton::clicked, b,
                         [hostRef, navigator, leadId, onLeadClosed, sheetContent] {
                             // Closes the sheet first and then opens the lead. Everything is
                             // captured by value because, after a question about unsaved notes,
                             // this may run when the click handler has already returned.
                             const auto go = [hostRef, navigator, leadId, onLeadClosed] {
                                 if (*hostRef)
                                     (*hostRef)->done();
                                 if (!navigator)
                                     return;
                                 openLead(navigator, leadId, onLeadClosed);
                             };
                             // Typed outcome notes are not dropped for the lead without asking.
                             if (LeaveGuard *leave = LeaveGuard::dirtyWithin(sheetContent))
                                 leave->leave(go);
                             else
                                 go();
                         });
        actionCol->addWidget(b);
    }
    if (meeting.canCancel) {
        auto *b = new MeetingBusyButton(
            QStringLiteral("Cancel meeting"), QStringLiteral("event_busy"), lm_look::red, false,
            false,
            [inner, guard, leadId, id, title0, whenText, finish]() -> QCoro::Task<> {
                QCoro::Task<bool> cancelling = meeting_actions::cancelMeetingAsking(
                    inner, guard.get(), leadId, id, title0, whenText);
                const bool done = co_await std::move(cancelling);
                if (done)
                    finish(QStringLiteral("cancelled"));
            },
            actions);
        b->setObjectName(QStringLiteral("sheetCancelButton"));
        actionCol->addWidget(b);
    }
    // Without buttons the strip would still show as an empty bar with its border line, so it is
    // hidden.
    actions->setVisible(actionCol->count() > 0);
    // Takes up spare height, so the sections stay together at the top when the body is taller than
    // its content.
    col->addStretch(1);

    SheetHost *sheet = SheetHost::open(messenger ? messenger.data() : context, content, options);
    *hostRef = sheet;
    // Keeps the caller waiting until the sheet is closed. A button action still running at that
    // point goes on, since it holds its own shares of the guard and the callback.
    co_await sheet->result();
}

} // namespace meetings_dashboard_widgets
