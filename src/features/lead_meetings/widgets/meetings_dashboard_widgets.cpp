#include "features/lead_meetings/widgets/meetings_dashboard_widgets.h"

#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lead_meetings/widgets/meeting_actions.h"
#include "features/lead_meetings/widgets/meeting_cancel_dialog.h"
#include "features/lead_meetings/widgets/meeting_start_location_dialog.h"
#include "features/lead_meetings/widgets/meeting_status_chip.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace mdw = meetings_dashboard_widgets;

namespace {

const QString kNotCaptured = QStringLiteral("Not captured -- started without location");
const QString kNotCapturedEnd = QStringLiteral("Not captured -- completed without location");

QString gpsText(double lat, double lng)
{
    return meeting_actions::coordinatesText(lat, lng);
}

// A clickable value in brand blue, underlined.
class LinkValue : public QLabel
{
public:
    LinkValue(const QString &text, std::function<void()> open, QWidget *parent)
        : QLabel(text, parent), m_open(std::move(open))
    {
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
    if (row.value.trimmed().isEmpty())
        return;
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("detailRow"));
    line->setProperty("rowLabel", row.label);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(10);
    auto *caption = lm_look::label(row.label, lm_look::ui(12.5, 500), lm_look::muted, line,
                                   QStringLiteral("detailLabel"));
    caption->setFixedWidth(112);
    caption->setWordWrap(true);
    h->addWidget(caption, 0, Qt::AlignTop);
    QLabel *value = nullptr;
    if (!row.link.trimmed().isEmpty() && open) {
        value = new LinkValue(row.value, std::move(open), line);
    } else {
        QFont f = lm_look::ui(13, row.warning ? 700 : 600);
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
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setProperty("isLink", false);
    }
    value->setObjectName(QStringLiteral("detailValue"));
    value->setProperty("warning", row.warning);
    value->setProperty("muted", row.muted);
    h->addWidget(value, 1);
    rows->addWidget(line);
}

struct Section
{
    QWidget *box = nullptr;
    QVBoxLayout *rows = nullptr;
};

Section section(QWidget *parent, const QString &title, const QString &icon)
{
    Section s;
    s.box = new QFrame(parent);
    s.box->setObjectName(QStringLiteral("detailSection"));
    s.box->setProperty("sectionTitle", title);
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
    s.rows = new QVBoxLayout;
    s.rows->setSpacing(2);
    col->addLayout(s.rows);
    return s;
}

// Adds the section to column when it has rows; drops it otherwise.
void place(QVBoxLayout *column, const Section &s)
{
    if (s.rows->count() == 0) {
        delete s.box;
        return;
    }
    column->addWidget(s.box);
}

} // namespace

namespace meetings_dashboard_widgets {

QString formatMeetingMinutes(std::optional<int> minutes)
{
    if (!minutes)
        return {};
    const int m = *minutes;
    if (m < 1)
        return QStringLiteral("under a minute");
    const int h = m / 60;
    const int r = m % 60;
    if (h == 0)
        return QString::number(r) + QLatin1Char('m');
    return QStringLiteral("%1h %2m").arg(h).arg(r, 2, 10, QLatin1Char('0'));
}

QString formatDistance(double metres)
{
    if (metres < 50)
        return QStringLiteral("Same place (under 50 m apart)");
    if (metres < 1000)
        return QString::number(qint64(std::llround(metres))) + QStringLiteral(" m apart");
    return QString::number(metres / 1000.0, 'f', 1) + QStringLiteral(" km apart");
}

double metresBetween(double lat1, double lng1, double lat2, double lng2)
{
    const double k = M_PI / 180.0;
    const double p1 = lat1 * k, p2 = lat2 * k;
    const double dp = (lat2 - lat1) * k, dl = (lng2 - lng1) * k;
    const double a = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    return std::atan2(std::sqrt(a), std::sqrt(1 - a)) * 12742000.0;
}

QList<DetailRow> meetingLocationRows(const DashboardMeeting &m)
{
    QList<DetailRow> rows;
    if (!m.isOnline())
        rows.append({QStringLiteral("Planned venue"), m.location});
    if (!m.hasStarted()) {
        rows.append({QStringLiteral("Started from"),
                     QStringLiteral("Recorded when the meeting is started"),
                     {},
                     false,
                     true});
        return rows;
    }
    if (!m.startLatitude || !m.startLongitude) {
        if (!m.startAddress.isEmpty())
            rows.append({QStringLiteral("Started from"), m.startAddress, m.startMapUrl});
        else
            rows.append({QStringLiteral("Started from"), kNotCaptured, {}, true});
    } else {
        rows.append({QStringLiteral("Started from"), m.startAddress.isEmpty()
                                                         ? QStringLiteral("Address not found")
                                                         : m.startAddress});
        rows.append({QStringLiteral("Start GPS"), gpsText(*m.startLatitude, *m.startLongitude),
                     meeting_maps::mapUrl(*m.startLatitude, *m.startLongitude)});
    }
    if (m.hasEnded()) {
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
        if (m.startLatitude && m.startLongitude && m.endLatitude && m.endLongitude)
            rows.append({QStringLiteral("Start to end"),
                         formatDistance(metresBetween(*m.startLatitude, *m.startLongitude,
                                                      *m.endLatitude, *m.endLongitude))});
    }
    return rows;
}

QUrl meetingLinkUrl(const QString &link)
{
    QString text = link.trimmed();
    if (text.isEmpty())
        return {};
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*:"));
    if (!scheme.match(text).hasMatch())
        text = QStringLiteral("https://") + text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !link_helper::isWebLink(url))
        return {};
    return url;
}

bool openMeetingLink(QWidget *context, const QString &link)
{
    if (link.trimmed().isEmpty())
        return false;
    const QUrl url = meetingLinkUrl(link);
    bool opened = false;
    try {
        opened = url.isValid() && link_helper::openWebLink(url);
    } catch (...) {
        opened = false;
    }
    if (!opened && context)
        SnackBar::show(context->window(), QStringLiteral("Could not open it on this device"),
                       SnackBar::Kind::Error, 4000);
    return opened;
}

QUrl mailUrl(const QString &email)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9._%+'-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    const QString text = email.trimmed();
    if (!plain.match(text).hasMatch())
        return {};
    return QUrl(QStringLiteral("mailto:") + text);
}

} // namespace meetings_dashboard_widgets

// ---- busy button

MeetingBusyButton::MeetingBusyButton(const QString &text, const QString &icon, QRgb color,
                                     bool filled, bool compact, Action action, QWidget *parent)
    : QPushButton(text, parent), m_action(std::move(action)), m_iconName(icon), m_color(color),
      m_filled(filled)
{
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
    setSizePolicy(compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, [this] { press(); });
}

QCoro::Task<> MeetingBusyButton::press()
{
    if (m_busy || !m_action)
        co_return;
    QPointer<MeetingBusyButton> self(this);
    setBusy(true);
    Action action = m_action;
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

void MeetingBusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    setProperty("busy", busy);
    if (busy) {
        setIcon(QIcon());
        auto *timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("busyRing"));
        connect(timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        timer->start(80);
    } else {
        if (auto *timer = findChild<QTimer *>(QStringLiteral("busyRing")))
            timer->deleteLater();
        setIcon(
            icons::icon(m_iconName, m_filled ? QColor(Qt::white) : QColor::fromRgba(m_color), 16));
    }
    update();
}

void MeetingBusyButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!m_busy)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_filled ? QColor(Qt::white) : QColor::fromRgba(m_color), 2);
    p.setPen(pen);
    const int d = 12;
    const QRect ring(10, (height() - d) / 2, d, d);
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
    if (!m.cancelReason.isEmpty())
        return QStringLiteral("Cancelled: ") + m.cancelReason;
    return m.notes;
}

namespace {

class DateBadge : public QWidget
{
public:
    DateBadge(std::optional<QDateTime> at, const QColor &color, QWidget *parent)
        : QWidget(parent), m_at(std::move(at)), m_color(color)
    {
        setObjectName(QStringLiteral("meetingDateBadge"));
        setFixedWidth(60);
        setMinimumHeight(64);
        if (m_at)
            setToolTip(m_at->toString(QStringLiteral("d MMM yyyy, hh:mm AP")));
    }
    QString monthText() const
    {
        return m_at ? QLocale(QLocale::English)
                          .toString(m_at->date(), QStringLiteral("MMM"))
                          .toUpper()
                    : QString();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = m_color;
        tint.setAlphaF(0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(rect(), 10, 10);
        if (!m_at) {
            icons::icon(QStringLiteral("event"), m_color, 22)
                .paint(&p, QRect((width() - 22) / 2, (height() - 22) / 2, 22, 22));
            return;
        }
        const QLocale en(QLocale::English);
        p.setPen(m_color);
        p.setFont(lm_look::ui(10.5, 700));
        p.drawText(QRect(0, 6, width(), 14), Qt::AlignCenter, monthText());
        p.setFont(lm_look::display(20, 700));
        p.drawText(QRect(0, 20, width(), 26), Qt::AlignCenter, QString::number(m_at->date().day()));
        p.setPen(QColor::fromRgba(lm_look::muted));
        p.setFont(lm_look::ui(10, 500));
        p.drawText(QRect(0, 46, width(), 14), Qt::AlignCenter,
                   en.toString(m_at->time(), QStringLiteral("hh:mm AP")));
    }

private:
    std::optional<QDateTime> m_at;
    QColor m_color;
};

QWidget *factRow(QWidget *parent, const QString &icon, const QString &text)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("meetingFact"));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto *glyph = new QLabel(w);
    glyph->setPixmap(icons::icon(icon, QColor::fromRgba(lm_look::muted), 14).pixmap(14, 14));
    h->addWidget(glyph);
    h->addWidget(lm_look::label(text, lm_look::ui(12, 500), lm_look::muted, w,
                                QStringLiteral("meetingFactText")));
    return w;
}

} // namespace

DashboardMeetingCard::DashboardMeetingCard(const DashboardMeeting &meeting, bool showAttendee,
                                           QWidget *parent)
    : QFrame(parent), m_meeting(meeting)
{
    setObjectName(QStringLiteral("dashboardMeetingCard"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QFrame#dashboardMeetingCard{background:white;border:1px solid "
                                 "%1;border-radius:12px;}")
                      .arg(lm_look::css(lm_look::line)));
    const MeetingBucketStyle style = MeetingBucketStyle::of(meeting.bucket);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(10, 10, 12, 10);
    h->setSpacing(12);
    h->addWidget(new DateBadge(meeting.scheduledIst(), style.color, this), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *title = lm_look::label(
        meeting.title.isEmpty() ? QStringLiteral("Meeting") : meeting.title, lm_look::ui(14, 700),
        lm_look::ink, this, QStringLiteral("meetingCardTitle"));
    title->setWordWrap(true);
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    top->addWidget(title, 1);
    top->addWidget(new MeetingStatusChip(meeting.bucket, this), 0, Qt::AlignTop);
    col->addLayout(top);
    auto *with = lm_look::label(withLine(meeting), lm_look::ui(12.5, 500), lm_look::muted, this,
                                QStringLiteral("meetingCardWith"));
    col->addWidget(with);
    auto *facts = new QWidget(this);
    auto *flow = new FlowLayout(facts, 12, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(
        factRow(facts, meeting.isOnline() ? QStringLiteral("videocam") : QStringLiteral("place"),
                modeText(meeting)));
    if (showAttendee && !meeting.attendeeName.isEmpty())
        flow->addWidget(factRow(facts, QStringLiteral("person"), meeting.attendeeName));
    if (meeting.durationMinutes)
        flow->addWidget(factRow(facts, QStringLiteral("timer"),
                                mdw::formatMeetingMinutes(meeting.durationMinutes)));
    if (!meeting.lead.phone.isEmpty())
        flow->addWidget(factRow(facts, QStringLiteral("phone"), meeting.lead.phone));
    col->addWidget(facts);
    const QString note = noteLine(meeting);
    if (!note.isEmpty()) {
        QFont f = lm_look::ui(12, 400);
        f.setItalic(true);
        auto *n = lm_look::label(note, f, lm_look::muted, this, QStringLiteral("meetingCardNote"));
        n->setMaximumWidth(QWIDGETSIZE_MAX);
        col->addWidget(n);
    }
    MeetingBusyButton *action = nullptr;
    if (meeting.canStart)
        action = new MeetingBusyButton(
            QStringLiteral("Start"), QStringLiteral("play_arrow"), lm_look::brandBlue, true, true,
            [this] { return start(); }, this);
    else if (meeting.canComplete)
        action = new MeetingBusyButton(
            QStringLiteral("Complete"), QStringLiteral("check"), lm_look::green, true, true,
            [this] { return complete(); }, this);
    if (action) {
        action->setObjectName(QStringLiteral("meetingCardAction"));
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(action);
        col->addLayout(row);
    }
    h->addLayout(col, 1);
}

void DashboardMeetingCard::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

QCoro::Task<> DashboardMeetingCard::start()
{
    QPointer<DashboardMeetingCard> self(this);
    const DashboardMeeting m = m_meeting;
    QCoro::Task<bool> starting =
        meeting_actions::startMeetingWithLocation(this, m.id, !m.isOnline(), m.location);
    const bool done = co_await std::move(starting);
    if (done && self)
        emit self->moved(QStringLiteral("in_progress"));
}

QCoro::Task<> DashboardMeetingCard::complete()
{
    QPointer<DashboardMeetingCard> self(this);
    const DashboardMeeting m = m_meeting;
    const std::optional<QString> notes =
        co_await meeting_actions::askMeetingOutcome(this, m.notes, m.title);
    if (!notes || !self)
        co_return;
    QCoro::Task<bool> completing = meeting_actions::completeMeetingWithNotes(this, m.id, *notes);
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
        QPointer<MeetingNotesField> field(m_notes);
        auto *button = new MeetingBusyButton(
            QStringLiteral("Complete meeting"), QStringLiteral("check"), lm_look::green, true,
            false,
            [field, complete]() -> QCoro::Task<> {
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

QCoro::Task<> openLead(QPointer<Navigator> navigator, qint64 leadId,
                       std::function<void()> onLeadClosed)
{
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

QCoro::Task<> showMeetingDetails(QWidget *context, DashboardMeeting meeting,
                                 std::function<void(const QString &bucket)> moved, bool canOpenLead,
                                 std::function<void()> onLeadClosed, bool showOwner)
{
    if (!context)
        co_return;
    QPointer<Navigator> navigator(Navigator::of(context));
    QPointer<QWidget> messenger(context->window());
    auto onMoved = std::make_shared<std::function<void(const QString &)>>(std::move(moved));
    const bool leadRoute = canOpenLead && navigator && navigator->hasRoute(followUpRoute);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("meetingDetailSheet"));
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(content);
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
    outer->addWidget(scroll);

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

    const auto open = [inner](const QString &link) {
        return [inner, link] { openMeetingLink(inner, link); };
    };
    {
        Section s = section(inner, QStringLiteral("Meeting with"), QStringLiteral("person_pin"));
        addRow(s.rows, s.box, {QStringLiteral("Name"), meeting.lead.name});
        addRow(s.rows, s.box, {QStringLiteral("Company"), meeting.lead.companyName});
        const QUrl tel = link_helper::phoneUrl(meeting.lead.phone);
        const QString phone = meeting.lead.phone;
        addRow(s.rows, s.box, {QStringLiteral("Phone"), phone, tel.toString()}, [inner, phone] {
            if (!link_helper::callPhone(phone))
                SnackBar::show(inner->window(), QStringLiteral("Could not open it on this device"),
                               SnackBar::Kind::Error, 4000);
        });
        const QUrl mail = mailUrl(meeting.lead.email);
        addRow(s.rows, s.box, {QStringLiteral("Email"), meeting.lead.email, mail.toString()},
               [inner, mail] {
                   bool ok = false;
                   try {
                       ok = platform::urlLauncher().openUrl(mail);
                   } catch (...) {
                   }
                   if (!ok)
                       SnackBar::show(inner->window(),
                                      QStringLiteral("Could not open it on this device"),
                                      SnackBar::Kind::Error, 4000);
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
        for (const DetailRow &row : meetingLocationRows(meeting))
            addRow(s.rows, s.box, row, open(row.link));
        place(col, s);
    }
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
    auto hostRef = std::make_shared<QPointer<SheetHost>>();
    auto guard = std::shared_ptr<send::SendGuard>(meeting_actions::makeGuard(nullptr, context));
    const qint64 id = meeting.id;
    const qint64 leadId = meeting.lead.id;
    const bool offline = !meeting.isOnline();
    const QString venue = meeting.location;
    const QString title0 = meeting.title;
    const QString whenText =
        date_utils::formatIst(meeting.scheduledDatetime, QStringLiteral("dd MMM yyyy, hh:mm a"));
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
                QCoro::Task<bool> starting = meeting_actions::startMeetingWithLocation(
                    inner, guard.get(), leadId, id, offline, venue);
                const bool done = co_await std::move(starting);
                if (done)
                    finish(QStringLiteral("in_progress"));
            },
            inner);
        b->setObjectName(QStringLiteral("sheetStartButton"));
        col->addWidget(b);
    }
    if (meeting.canComplete) {
        col->addWidget(new CompletePanel(
            meeting.notes,
            [inner, guard, leadId, id, finish](QString notes) -> QCoro::Task<> {
                QCoro::Task<bool> completing = meeting_actions::completeMeetingWithNotes(
                    inner, guard.get(), leadId, id, notes);
                const bool done = co_await std::move(completing);
                if (done)
                    finish(QStringLiteral("completed"));
            },
            inner));
    }
    if (leadRoute) {
        const bool filled = !meeting.canStart && !meeting.canComplete;
        auto *b =
            lm_look::button(QStringLiteral("Open lead"), QStringLiteral("open_in_new"),
                            lm_look::brandBlue, filled, inner, QStringLiteral("sheetOpenLead"));
        b->setMinimumHeight(38);
        QObject::connect(b, &QPushButton::clicked, b, [hostRef, navigator, leadId, onLeadClosed] {
            if (*hostRef)
                (*hostRef)->done();
            if (!navigator)
                return;
            openLead(navigator, leadId, onLeadClosed);
        });
        col->addWidget(b);
    }
    if (meeting.canCancel) {
        auto *b = new MeetingBusyButton(
            QStringLiteral("Cancel meeting"), QStringLiteral("event_busy"), lm_look::red, false,
            false,
            [inner, guard, leadId, id, title0, whenText, finish]() -> QCoro::Task<> {
                QPointer<QWidget> view(inner);
                const std::optional<QString> reason =
                    co_await meeting_cancel_dialog::askMeetingCancelReason(inner, title0, whenText);
                if (!reason || !view)
                    co_return;
                QCoro::Task<bool> cancelling = meeting_actions::cancelMeetingWithReason(
                    inner, guard.get(), leadId, id, *reason);
                const bool done = co_await std::move(cancelling);
                if (done)
                    finish(QStringLiteral("cancelled"));
            },
            inner);
        b->setObjectName(QStringLiteral("sheetCancelButton"));
        col->addWidget(b);
    }
    col->addStretch(1);

    SheetHost *sheet = SheetHost::open(messenger ? messenger.data() : context, content, options);
    *hostRef = sheet;
    co_await sheet->result();
}

} // namespace meetings_dashboard_widgets
