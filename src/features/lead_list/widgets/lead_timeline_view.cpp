/*
 * Shows a lead's activity: cards for the meetings that can be started or completed, above a
 * scrolling box of entries grouped by India day. The setters store the lead, the entries, the
 * meetings and the loading flag, and rebuild lays everything out anew from them. Taps on cards and
 * entries run coroutines that start, complete or open a meeting; starting and completing share
 * m_meetingRunning, so one excludes the other. The view does not reload its own data: it emits
 * activityLogged, and new entries come in through setContent.
 */
#include "features/lead_list/widgets/lead_timeline_view.h"

#include "core/session/live_state.h"
#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/spinner.h"
#include "features/lead_list/widgets/active_meeting_card.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_overview.h"
#include "features/lead_meetings/widgets/meeting_actions.h"
#include "features/lead_meetings/widgets/meetings_dashboard_widgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace look = lead_activity_look;

namespace {

// Used both to recognise a creation entry in the given timeline and to make one, so the two cannot
// drift apart.
const QString kLeadCreated = QStringLiteral("LEAD_CREATED");

// One entry: its kind dot and, unless it is the last of its day, the rail under it. Takes a
// tap only when it has a meeting to open.
class TimelineEntryRow : public QWidget
{
public:
    TimelineEntryRow(const LeadTimelineView::KindStyle &style, bool last, QWidget *parent)
        : QWidget(parent), m_color(look::color(style.color)), m_icon(style.icon), m_last(last)
    {}

    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Kinds in the faint colour get a solid grey dot; the others get a pale tint of their own
        // colour.
        const bool grey = m_color == look::color(look::faint);
        const QRectF dot(0, 0, look::dotSize, look::dotSize);
        // The rail is one pixel wide, centred under the dot, and runs to the bottom of the row:
        // for a dot of 20 it would cover x from 9.5 to 10.5. The gap between entries is a margin
        // inside the row and the rows have no spacing between them, so the rail reaches the next
        // dot.
        if (!m_last)
            p.fillRect(
                QRectF(look::dotSize / 2.0 - 0.5, look::dotSize, 1, height() - look::dotSize),
                look::color(look::rule));
        p.setPen(Qt::NoPen);
        p.setBrush(grey ? look::color(look::disabledFill)
                        : theme::withAlpha(m_color, look::dotOpacity));
        p.drawEllipse(dot);
        const QRect iconRect((look::dotSize - look::dotIconSize) / 2,
                             (look::dotSize - look::dotIconSize) / 2, look::dotIconSize,
                             look::dotIconSize);
        icons::icon(m_icon, m_color, look::dotIconSize).paint(&p, iconRect);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the row does not count, so a press can be taken back by dragging away.
        if (onTap && event->button() == Qt::LeftButton &&
            rect().contains(event->position().toPoint()))
            onTap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    QColor m_color;
    QString m_icon;
    bool m_last = false;
};

// A detail value that opens as a document when clicked.
class TimelineLinkLabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // detailWidget sets onTap for links only; with other values a click does nothing here.
        if (onTap && event->button() == Qt::LeftButton)
            onTap();
        QLabel::mouseReleaseEvent(event);
    }
};

} // namespace

LeadTimelineView::LeadTimelineView(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("leadTimelineView"));
    // One guard serves both starting and completing a meeting.
    m_meetingSend = meeting_actions::makeGuard(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lead_overview::sectionLabel(QStringLiteral("Activity timeline"), this));
    // The cards have a host of their own, so rebuild can clear them without touching the caption
    // or the box.
    auto *cards = new QWidget(this);
    cards->setObjectName(QStringLiteral("timelineMeetingCards"));
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(0);
    layout->addWidget(cards);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("timelineBox"));
    // The selector names the box, so the border is not passed on to the frames inside it.
    box->setStyleSheet(QStringLiteral("QFrame#timelineBox { background: %1; border: 1px solid %2; "
                                      "border-radius: %3px; }")
                           .arg(look::color(look::surface).name(), look::color(look::rule).name())
                           .arg(look::boxRadius));
    auto *boxLayout = new QVBoxLayout(box);
    // One pixel on each side keeps the scroll area off the border; rebuild counts the upper and
    // lower one in its height limit.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(box);
    m_scroll->setObjectName(QStringLiteral("timelineScroll"));
    // The body follows the width of the viewport, which lets long values wrap instead of being cut
    // off, as there is no horizontal scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    boxLayout->addWidget(m_scroll);
    layout->addWidget(box);
    rebuild();
}

void LeadTimelineView::setLead(const Lead &lead)
{
    // The lead shows only in the made "Lead created" entry: its time (now, when the lead has
    // none) and who it is by; the day captions follow the day.
    const QDateTime created = lead.createdAtTime();
    // A lead without a valid creation time is not treated as the same, because its made entry
    // shows the present time and has to be drawn again.
    const bool sameEntry = m_hasLead && created.isValid() && created == m_lead.createdAtTime() &&
                           lead.assignedUserName == m_lead.assignedUserName;
    m_lead = lead;
    m_hasLead = true;
    // The spinner is showing and does not depend on the lead; the rebuild that ends the loading
    // reads m_lead.
    if (m_loading)
        return;
    // Past midnight in India an unchanged entry still needs new captions: what was built as
    // "Today" must become "Yesterday".
    if (sameEntry && m_builtOn == date_utils::todayIst())
        return;
    rebuild();
}

void LeadTimelineView::clearForLoading()
{
    // The lists are emptied first, so that a later setLoading(false) without new content does not
    // bring back the previous entries.
    m_timeline.clear();
    m_meetings.clear();
    // The exchange sets the flag and gives its old value; if loading was already on, the spinner
    // is there and nothing is rebuilt.
    if (!std::exchange(m_loading, true))
        rebuild();
}

void LeadTimelineView::setLoading(bool loading)
{
    // Turning loading off shows whatever lists are held at that moment; setContent replaces them
    // and ends the loading in one step.
    if (m_loading == loading)
        return;
    m_loading = loading;
    rebuild();
}

void LeadTimelineView::setContent(const QList<LeadTimelineEntry> &timeline,
                                  const QList<DashboardMeeting> &meetings)
{
    m_timeline = timeline;
    m_meetings = meetings;
    m_loading = false;
    rebuild();
}

// Gives an entry type its colour and icon. An unknown type gets the info icon in the faint colour,
// which also makes paintEvent draw the dot grey, so new types need no change here to show up.
LeadTimelineView::KindStyle LeadTimelineView::kindStyle(const QString &eventType)
{
    if (eventType == QLatin1String("WHATSAPP"))
        return {look::green, QStringLiteral("chat_bubble")};
    if (eventType == QLatin1String("FOLLOW_UP") || eventType == QLatin1String("FOLLOW_UP_EDIT"))
        return {look::blue, QStringLiteral("schedule")};
    if (eventType == QLatin1String("REMINDER"))
        return {look::amber, QStringLiteral("alarm")};
    if (eventType == QLatin1String("CALL"))
        return {look::plum, QStringLiteral("phone")};
    if (eventType == QLatin1String("MEETING"))
        return {look::plum, QStringLiteral("event")};
    if (eventType == QLatin1String("LMS_ONBOARDING"))
        return {look::plum, QStringLiteral("rocket_launch")};
    if (eventType == QLatin1String("RECOVERY"))
        return {look::amber, QStringLiteral("request_quote")};
    if (eventType == QLatin1String("NOTE"))
        return {look::plum, QStringLiteral("sticky_note_2")};
    if (eventType == QLatin1String("ASSIGNMENT"))
        return {look::navy, QStringLiteral("swap_horiz")};
    if (eventType == kLeadCreated)
        return {look::faint, QStringLiteral("flag")};
    return {look::faint, QStringLiteral("info")};
}

QString LeadTimelineView::dayLabel(const QDateTime &time, const QDateTime &now)
{
    // India days, whatever the machine's zone.
    const QDate day = date_utils::istDate(time);
    const QDate today = date_utils::istDate(now);
    if (day == today)
        return QStringLiteral("Today");
    // This is tested before the year, so on 1 January the day before reads "Yesterday" and not "31
    // Dec" with its year. Two days back, on 2 January, the year is shown.
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    // A fixed locale keeps the month names English on any machine.
    const QLocale english(QLocale::English);
    return english.toString(day, day.year() == today.year() ? QStringLiteral("d MMM")
                                                            : QStringLiteral("d MMM yyyy"));
}

QList<LeadTimelineView::DayGroup> LeadTimelineView::groups(const QList<LeadTimelineEntry> &timeline,
                                                           const Lead &lead, const QDateTime &now)
{
    QList<LeadTimelineEntry> entries = timeline;
    // A creation entry in the given timeline wins; one is made from the lead only when there is
    // none, so there is at least one entry to show.
    const bool hasCreated = std::any_of(entries.cbegin(), entries.cend(),
                                        [](const auto &e) { return e.eventType == kLeadCreated; });
    if (!hasCreated) {
        LeadTimelineEntry made;
        made.eventType = kLeadCreated;
        made.title = QStringLiteral("Lead created");
        made.byName = lead.assignedUserName;
        const QDateTime created = lead.createdAtTime();
        // Without a valid creation time the entry is dated now and so falls under "Today".
        made.createdAt = created.isValid() ? created : now;
        entries.append(made);
    }
    // Newest first. The sort is stable, so entries with the same time keep their given order, and
    // the made entry, appended last, comes after them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.createdAt > b.createdAt; });
    QList<DayGroup> result;
    for (const LeadTimelineEntry &entry : std::as_const(entries)) {
        const QDate day = date_utils::istDate(entry.createdAt);
        // The entries are already sorted, so the groups arise newest day first and each keeps its
        // entries in that order.
        auto it = std::find_if(result.begin(), result.end(),
                               [&](const DayGroup &g) { return g.date == day; });
        if (it == result.end()) {
            result.append(DayGroup{day, dayLabel(entry.createdAt, now), {}});
            // Appending can move the list's storage and leave the old iterator invalid, so it is
            // taken anew.
            it = result.end() - 1;
        }
        it->entries.append(entry);
    }
    return result;
}

QString LeadTimelineView::meetingLine(const DashboardMeeting &meeting)
{
    // A meeting that can be both started and completed offers the start.
    if (meeting.canStart)
        return QStringLiteral("Open meeting · Start ›");
    if (meeting.canComplete)
        return QStringLiteral("Open meeting · Complete ›");
    return QStringLiteral("Open meeting details ›");
}

// Gives a copy of the meeting a MEETING entry refers to. An entry without a reference, or whose
// meeting is not in m_meetings, gives none, and its row then takes no tap.
std::optional<DashboardMeeting> LeadTimelineView::meetingFor(const LeadTimelineEntry &entry) const
{
    if (entry.eventType != QLatin1String("MEETING") || !entry.referenceId)
        return std::nullopt;
    for (const DashboardMeeting &m : m_meetings) {
        if (m.id == *entry.referenceId)
            return m;
    }
    return std::nullopt;
}

void LeadTimelineView::setMeetingRunning(bool running)
{
    m_meetingRunning = running;
    // Cards already on screen are changed in place; those made later by rebuild get the flag
    // through their constructor.
    for (ActiveMeetingCard *card : findChildren<ActiveMeetingCard *>())
        card->setBusy(running);
}

void LeadTimelineView::rebuild()
{
    // The old cards are deleted later, not at once, so a card whose signal handler leads here
    // stays valid until that handler has returned.
    clearLayout(m_cards, LayoutClear::DeleteLater);
    QWidget *cardsHost = m_cards->parentWidget();
    if (!m_loading) {
        for (const DashboardMeeting &meeting : std::as_const(m_meetings)) {
            // Only meetings with something to do get a card; the others can be reached through
            // their timeline entry.
            if (!meeting.canStart && !meeting.canComplete)
                continue;
            auto *card = new ActiveMeetingCard(meeting, m_meetingRunning, cardsHost);
            connect(card, &ActiveMeetingCard::startRequested, this,
                    [this](const DashboardMeeting &m) { startMeeting(m); });
            connect(card, &ActiveMeetingCard::completeRequested, this,
                    [this](const DashboardMeeting &m) { completeMeeting(m); });
            connect(card, &ActiveMeetingCard::openRequested, this,
                    [this](const DashboardMeeting &m) { openMeeting(m); });
            m_cards->addWidget(card);
            m_cards->addSpacing(look::cardGap);
        }
    }

    // Made without a parent, since the scroll area takes ownership in setWidget and deletes the
    // body it held before.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("timelineBody"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(look::boxPadding, look::boxPadding, look::boxPadding,
                               look::boxPadding);
    layout->setSpacing(0);
    if (m_loading) {
        layout->addSpacing(look::spinnerGap);
        auto *spinner = new Spinner(body);
        spinner->setObjectName(QStringLiteral("timelineSpinner"));
        layout->addWidget(spinner, 0, Qt::AlignHCenter);
        layout->addSpacing(look::spinnerGap);
    } else {
        // A single reading of the clock serves both m_builtOn and the captions, so the two agree
        // even when midnight passes during the build.
        const QDateTime now = date_utils::nowUtc();
        m_builtOn = date_utils::istDate(now);
        const QList<DayGroup> days = groups(m_timeline, m_lead, now);
        for (const DayGroup &day : days) {
            auto *caption = look::caption(day.label, look::dayCaptionSize, body);
            caption->setObjectName(QStringLiteral("timelineDayCaption"));
            layout->addWidget(caption);
            layout->addSpacing(look::gap);
            // The last entry of each day is told so, which ends the rail there instead of running
            // it into the next caption.
            for (qsizetype i = 0; i < day.entries.size(); ++i)
                layout->addWidget(
                    entryWidget(day.entries.at(i), i == day.entries.size() - 1, body));
        }
    }
    // Takes up spare height so that the rows stay at the top.
    layout->addStretch(1);
    m_scroll->setWidget(body);
    // The box is as high as its content up to the limit, after which it scrolls. The 2 is the
    // upper and lower margin of the box layout, which keeps the whole box within boxMaxHeight.
    m_scroll->setFixedHeight(std::min(body->sizeHint().height(), look::boxMaxHeight - 2));
}

QWidget *LeadTimelineView::entryWidget(const LeadTimelineEntry &entry, bool last, QWidget *parent)
{
    const KindStyle style = kindStyle(entry.eventType);
    auto *row = new TimelineEntryRow(style, last, parent);
    row->setObjectName(QStringLiteral("timelineEntry"));
    row->setProperty("eventType", entry.eventType);
    row->setProperty("lastOfDay", last);
    auto *layout = new QVBoxLayout(row);
    // The left margin leaves room for the dot and rail, which the row paints itself outside the
    // layout.
    layout->setContentsMargins(look::dotSize + look::columnGap, 0, 0, look::entryGap);
    layout->setSpacing(look::detailGap);

    auto *head = new QHBoxLayout;
    head->setSpacing(look::gap / 2);
    auto *title = look::label(entry.title, look::ink, look::titleSize, theme::weightBold, row);
    title->setObjectName(QStringLiteral("entryTitle"));
    head->addWidget(title);
    // A missing name and one of only spaces are treated alike: no "by" label.
    const QString by = entry.byName.value_or(QString()).trimmed();
    if (!by.isEmpty()) {
        auto *byLabel = look::label(QStringLiteral("by ") + by, look::faint, look::byNameSize,
                                    theme::weightRegular, row);
        byLabel->setObjectName(QStringLiteral("entryBy"));
        head->addWidget(byLabel);
    }
    head->addStretch(1);
    auto *when =
        look::label(date_utils::formatIst(entry.createdAt, QStringLiteral("d MMM, hh:mm a")),
                    look::faint, look::timeSize, theme::weightRegular, row);
    when->setObjectName(QStringLiteral("entryTime"));
    head->addWidget(when);
    layout->addLayout(head);

    QList<LeadTimelineDetail> details;
    // A note shows its own description without a label, and nothing when that is blank; other
    // types show the parts that details() gives.
    if (entry.eventType == QLatin1String("NOTE")) {
        if (!entry.description.trimmed().isEmpty())
            details.append(LeadTimelineDetail{std::nullopt, entry.description});
    } else {
        details = entry.details();
    }
    for (const LeadTimelineDetail &detail : std::as_const(details))
        layout->addWidget(detailWidget(detail, row));

    if (const std::optional<DashboardMeeting> meeting = meetingFor(entry)) {
        auto *line = look::label(meetingLine(*meeting), look::link, look::meetingLinkSize,
                                 theme::weightBold, row);
        line->setObjectName(QStringLiteral("entryMeetingLine"));
        layout->addWidget(line);
        row->setCursor(Qt::PointingHandCursor);
        QPointer<LeadTimelineView> self(this);
        // The tap handler keeps its own copy, because m_meetings can be replaced while the row
        // exists.
        const DashboardMeeting m = *meeting;
        row->onTap = [self, m] {
            if (self)
                self->openMeeting(m);
        };
    }
    return row;
}

QWidget *LeadTimelineView::detailWidget(const LeadTimelineDetail &detail, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("entryDetail"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (detail.label) {
        auto *label =
            look::label(detail.label->toUpper(), look::faint, look::detailLabelSize, 800, row);
        label->setObjectName(QStringLiteral("detailLabel"));
        // The fixed width lines the values up in a column below each other.
        label->setFixedWidth(look::detailLabelWidth);
        layout->addWidget(label, 0, Qt::AlignTop);
    }
    // Being a link decides the weight, underline, colour and cursor as well as the tap, so what
    // looks like a link also opens.
    const bool link = detail.isLink();
    auto *value = new TimelineLinkLabel(detail.value, row);
    value->setObjectName(QStringLiteral("detailValue"));
    // Values are shown literally; markup in them is not interpreted.
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    QFont f = look::font(look::detailSize, link ? theme::weightSemiBold : theme::weightMedium);
    f.setUnderline(link);
    value->setFont(f);
    QPalette p = value->palette();
    p.setColor(QPalette::WindowText, look::color(link ? look::link : look::muted));
    value->setPalette(p);
    value->setProperty("isLink", link);
    if (link) {
        value->setCursor(Qt::PointingHandCursor);
        QPointer<LeadTimelineView> self(this);
        // Copied because detail refers to a list that is gone by the time of a click.
        const QString address = detail.value;
        value->onTap = [self, address] {
            if (self)
                media_auth::openRemoteDocument(self, address);
        };
    }
    layout->addWidget(value, 1);
    return row;
}

// The meeting comes by value, since a rebuild during the wait can delete the card and replace
// m_meetings.
QCoro::Task<> LeadTimelineView::startMeeting(DashboardMeeting meeting)
{
    if (m_meetingRunning)
        co_return;
    QPointer<LeadTimelineView> self(this);
    // Raised before the first wait, so a second tap finds it set and ends at the test above.
    setMeetingRunning(true);
    QCoro::Task<bool> starting = meeting_actions::startMeetingWithLocation(
        this, m_meetingSend, m_lead.id, meeting.id, !meeting.isOnline(), meeting.location);
    const bool started = co_await std::move(starting);
    // The view may have been destroyed during the wait, so this comes before any member is read.
    if (!self)
        co_return;
    // The flag is still up while listeners handle the signal, so cards rebuilt in the meantime
    // start out busy and are released below. A view that is no longer live sends no signal.
    if (started && m_live->isLive())
        emit activityLogged();
    // Tested again because a listener may have destroyed the view.
    if (self)
        setMeetingRunning(false);
}

QCoro::Task<> LeadTimelineView::completeMeeting(DashboardMeeting meeting)
{
    if (m_meetingRunning)
        co_return;
    QPointer<LeadTimelineView> self(this);
    // Notes given earlier for this meeting, kept by its id, come before the ones stored with it,
    // so an attempt that did not succeed does not lose them.
    QString offered = m_draftNotes.value(meeting.id, meeting.notes);
    QString failure;
    // A failed send asks again with the notes given and why it failed.
    for (;;) {
        const std::optional<QString> notes =
            co_await meeting_actions::askMeetingOutcome(this, offered, meeting.title, failure);
        // The flag is not raised while the question is open, so another meeting may have been
        // started meanwhile; the test at the top is therefore repeated. The pointer is tested
        // before the member is read.
        if (!notes || !self || m_meetingRunning)
            co_return;
        // Kept before the send, so the notes survive a failure; they are removed only once the
        // meeting is completed.
        m_draftNotes.insert(meeting.id, *notes);
        setMeetingRunning(true);
        const net::Typed typed = notes->isEmpty() ? net::Typed::Nothing : net::Typed::Kept;
        QCoro::Task<meeting_actions::ChangeResult> completing = meeting_actions::completeMeeting(
            this, m_meetingSend, m_lead.id, meeting.id, *notes, typed);
        const meeting_actions::ChangeResult result = co_await std::move(completing);
        if (!self)
            co_return;
        // Lowered before the next round, since the test after the question would otherwise end the
        // loop at once.
        setMeetingRunning(false);
        if (result.change == meeting_actions::Change::Done) {
            m_draftNotes.remove(meeting.id);
            if (m_live->isLive())
                emit activityLogged();
            co_return;
        }
        // Given up at the location step or still unknown after a time-out: it ends here.
        if (result.change != meeting_actions::Change::Failed || notes->isEmpty())
            co_return;
        // Reached only for a plain failure with notes given: the next question opens with those
        // notes and the reason. A failure with empty notes has ended above.
        offered = *notes;
        failure = result.failure;
    }
}

// Opens the details whether or not a meeting is being started or completed, as it does not look at
// m_meetingRunning.
QCoro::Task<> LeadTimelineView::openMeeting(DashboardMeeting meeting)
{
    QPointer<LeadTimelineView> self(this);
    // The callback holds a QPointer, so a change reported after the view is gone does nothing. Its
    // text argument is not used: any change is passed on as activityLogged.
    std::function<void(const QString &)> changed = [self](const QString &) {
        if (self)
            emit self->activityLogged();
    };
    co_await meetings_dashboard_widgets::showMeetingDetails(this, meeting, changed);
}
