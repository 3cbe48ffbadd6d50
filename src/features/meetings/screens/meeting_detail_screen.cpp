/*
 * Shows one meeting as a column or two of panels with an action bar, and runs the actions on it.
 * The state lives in m_meeting, m_loading and m_busy; rebuild() throws the widgets away and makes
 * them again from that state, so a change of state is followed by a rebuild. load() fetches the
 * record, and the actions go through afterChange(), which loads again and then tells the owner, or
 * resend the invite on their own. Each coroutine checks after a wait that the screen still exists
 * and is live before it touches a member. Panels and buttons that lead to other pages depend on
 * the routes the Navigator knows.
 */
#include "features/meetings/screens/meeting_detail_screen.h"

#include "features/meetings/models/meeting_location.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meeting_actions.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings/widgets/meetings_send.h"

#include "core/app_error.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/page_back.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The width from which two columns are used. wantsTwoColumns() and rebuild() both compare with it
// and must go on using the same value.
constexpr int kTwoColumnWidth = 900;
constexpr int kWideBarWidth = 520;

// fromRgba keeps the alpha byte of the value; the QColor constructor that takes a QRgb would drop
// it and make the colour opaque.
QColor detailColor(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

QLabel *detailText(const QString &text, const QString &style, const QString &name = {})
{
    return crm_meetings_ui::plainLabel(text, style, name);
}

QString detailValueStyle()
{
    return QStringLiteral("font-size:13px;font-weight:500;color:%1;border:none;")
        .arg(mtg::css(detailColor(mtg::ink)));
}

// The size is text and not a number so that fractions such as "11.5" and "12.5" reach the style
// sheet exactly as written.
QString detailMuted(const QString &size = QStringLiteral("11.5"))
{
    return QStringLiteral("font-size:%1px;color:%2;border:none;")
        .arg(size, mtg::css(detailColor(mtg::muted)));
}

// A panel named name with a section title (icon and capitals); its rows go into *rows.
MtgPanel *detailPanel(const QString &name, QVBoxLayout **rows, const QString &icon,
                      const QString &title)
{
    // The panel has no parent yet; it gets one when rebuild() adds it to a layout. The layout
    // handed out through rows belongs to the panel, so callers fill it but do not delete it.
    auto *panel = new MtgPanel(12);
    panel->setObjectName(name);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *iconLabel = new QLabel;
    iconLabel->setPixmap(icons::icon(icon, detailColor(mtg::muted), 14).pixmap(14, 14));
    head->addWidget(iconLabel);
    head->addWidget(
        detailText(title.toUpper(), QStringLiteral("font-size:10.5px;font-weight:bold;color:%1;"
                                                   "border:none;")
                                        .arg(mtg::css(detailColor(mtg::muted)))),
        1);
    column->addLayout(head);
    *rows = column;
    return panel;
}

// The fixed label width lines the values up across rows. A non-empty name replaces the object name
// the value already has, and an empty one leaves it alone. Adding the row to the column gives the
// label and the value to the panel that owns the column.
void detailRow(QVBoxLayout *column, const QString &label, QWidget *value, const QString &name = {})
{
    auto *row = new QHBoxLayout;
    auto *l = detailText(label, detailMuted());
    l->setFixedWidth(84);
    row->addWidget(l, 0, Qt::AlignTop);
    row->addWidget(value, 1);
    if (!name.isEmpty())
        value->setObjectName(name);
    column->addLayout(row);
}

void detailRow(QVBoxLayout *column, const QString &label, const QString &value,
               const QString &name = {})
{
    detailRow(column, label, detailText(value, detailValueStyle()), name);
}

QPushButton *linkButton(const QString &text)
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;text-decoration:underline;border:none;"
                                    "text-align:left;font-size:13px;padding:0;}")
                         .arg(mtg::css(detailColor(mtg::brandBlue))));
    return b;
}

// Whole minutes, rounded down: 59 seconds give "0 min", 3599 give "59 min", 3600 give "1 h 0 min"
// and 5400 give "1 h 30 min".
QString durationText(qint64 secs)
{
    const qint64 minutes = secs / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

// False when the widget has no Navigator above it as well as when the route is not known. The
// answer can change once the screen has been placed, so it is asked again on each rebuild instead
// of being stored.
bool routeAvailable(const QWidget *w, const QString &name)
{
    const Navigator *nav = Navigator::of(w);
    return nav && nav->hasRoute(name);
}

// Uses the same preference as partyIdOf: the client wins when both are set. The two must agree,
// because the type and the id are sent together to the pages opened from here. With neither set
// the type is "associate" and the id 0.
QString partyTypeOf(const CrmMeeting &m)
{
    return m.client ? QStringLiteral("client") : QStringLiteral("associate");
}

// 0 stands for no party at all; rebuild() hides the message button in that case.
qint64 partyIdOf(const CrmMeeting &m)
{
    return m.client.value_or(m.associate.value_or(0));
}

} // namespace

// The notifier is built on the first call and shared by all callers. It is a static object, so
// nobody may delete it.
MeetingChangeNotifier *MeetingChangeNotifier::instance()
{
    static MeetingChangeNotifier notifier;
    return &notifier;
}

// A given initial meeting is shown at once while load() fetches the current one; without it the
// first content is empty behind the loaded state. Whether onClose is set decides between a close
// button that calls it and a back button that closes the route.
CrmMeetingDetailScreen::CrmMeetingDetailScreen(qint64 meetingId, std::optional<CrmMeeting> initial,
                                               ChangedCallback onChanged,
                                               std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_meetingId(meetingId), m_meeting(std::move(initial)),
      m_onChanged(std::move(onChanged)), m_onClose(std::move(onClose)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("meetingDetailScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#meetingDetailScreen{background:%1;}")
                      .arg(mtg::css(detailColor(mtg::page))));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QToolButton *close = nullptr;
    if (m_onClose) {
        close = new QToolButton;
        close->setObjectName(QStringLiteral("detailClose"));
        close->setToolTip(QStringLiteral("Close"));
        close->setAutoRaise(true);
        close->setIcon(icons::icon(QStringLiteral("close"), detailColor(mtg::ink), 20));
        // m_onClose is tested before this button is made and not again on the click, so it must
        // stay set for the life of the screen.
        connect(close, &QToolButton::clicked, this, [this] { m_onClose(); });
    } else {
        // A page of its own: the bar leads back to where it was opened from.
        close = new QToolButton;
        close->setObjectName(QStringLiteral("detailBack"));
        close->setToolTip(QStringLiteral("Back"));
        close->setAutoRaise(true);
        close->setIcon(icons::icon(QStringLiteral("arrow_back"), detailColor(mtg::ink), 20));
        page_back::attach(close);
        connect(close, &QToolButton::clicked, this, [this] {
            if (Navigator *nav = Navigator::of(this))
                nav->closeRoute(this);
        });
    }
    m_ai = new QToolButton;
    m_ai->setObjectName(QStringLiteral("detailAi"));
    m_ai->setToolTip(QStringLiteral("Draft a WhatsApp / email about this meeting"));
    m_ai->setAutoRaise(true);
    m_ai->setIcon(icons::icon(QStringLiteral("auto_awesome"), detailColor(mtg::brandBlue), 20));
    // The meeting is tested at the time of the click, since a failed load can clear it after the
    // button was made.
    connect(m_ai, &QToolButton::clicked, this, [this] {
        if (m_meeting)
            openAiMessage(*m_meeting);
    });
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("detailRefresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIcon(icons::icon(QStringLiteral("refresh"), detailColor(mtg::ink), 20));
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    auto *gap = new QWidget;
    gap->setFixedWidth(4);
    outer->addWidget(crm_meetings_ui::mtgAppBar(QStringLiteral("Meeting details"), {}, close,
                                                {m_ai, m_refresh, gap}));

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("detailScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    m_state = new LoadedStateView(m_scroll, this);
    m_state->setObjectName(QStringLiteral("detailState"));
    m_state->setNotFoundEndsRecord(true); // a meeting deleted meanwhile is gone, not stale
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { load(); });
    outer->addWidget(m_state, 1);
    // An empty place under the scroll area. rebuild() puts the action bar here, so the bar stays
    // in view while the panels scroll.
    m_barHolder = new QVBoxLayout;
    m_barHolder->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_barHolder);
    // Must come after the buttons, the scroll area and the bar holder exist, because rebuild()
    // uses them all without testing them.
    rebuild();
    // The returned task is dropped on purpose of the design of QCoro: a task starts at once and
    // runs on without its handle. The part up to the first wait runs inside this constructor.
    load();
}

CrmMeetingDetailScreen::~CrmMeetingDetailScreen() = default;

// Fetches the meeting and shows the answer, and never throws a std::exception from the fetch: the
// failure becomes m_error and goes to the loaded state. Callers such as afterChange() therefore go
// on after a failed load too.
QCoro::Task<> CrmMeetingDetailScreen::load()
{
    // Becomes null when the screen is destroyed during the wait. It has to be tested before m_live
    // or any other member is read.
    QPointer<CrmMeetingDetailScreen> self(this);
    const quint64 seq = ++m_loadSeq; // only the newest load's answer is shown
    m_loading = true;
    m_error.clear();
    // A reload keeps the meeting on screen under the thin bar, and its failure keeps it there
    // not current; a first load shows the spinner.
    const int ticket = m_state->beginReload();
    rebuild();
    int status = 0;
    try {
        const CrmMeeting fresh = co_await CrmMeetingsService::fetchMeeting(m_meetingId);
        // An overtaken load leaves without touching m_loading. Example: load 1 is running when an
        // action ends and starts load 2; the answer of 1 finds m_loadSeq at 2 and is dropped, and
        // load 2 clears the flag when it is answered.
        if (!self || !m_live->isLive() || seq != m_loadSeq)
            co_return;
        m_meeting = fresh;
    } catch (const std::exception &e) {
        // The same test as for a good answer: a late failure of an older load must not replace the
        // result of a newer one.
        if (!self || !m_live->isLive() || seq != m_loadSeq)
            co_return;
        m_error = crm_meetings_ui::errorText(e);
        status = LoadedStateView::statusOf(e);
    }
    m_loading = false;
    // If the ticket taken at the start is no longer the current one, a new reload is begun, so
    // that this answer is reported under a ticket that is current.
    const int answered = m_state->isCurrent(ticket) ? ticket : m_state->beginReload();
    if (!m_error.isEmpty()) {
        // The phase is read only after fail() has run, because fail() decides whether the old
        // record may stay as stale. In any other phase the meeting is cleared, and with it the
        // panels and the action bar.
        m_state->fail(answered, m_error, status);
        // The failure with Retry, never the meeting of an earlier answer as this one's.
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_meeting.reset();
    } else {
        m_state->succeed(answered, 1);
    }
    rebuild();
}

// Tells whether the second column would have a panel, with the same conditions that fill the right
// list in rebuild(). Keep both in step: if they differed, resizeEvent() would see a change that a
// rebuild does not settle and would rebuild on each resize.
bool CrmMeetingDetailScreen::wantsTwoColumns() const
{
    if (!m_meeting || width() < kTwoColumnWidth)
        return false;
    const CrmMeeting &m = *m_meeting;
    return !m.agenda.isEmpty() || m.startedAt || m.status == QLatin1String("COMPLETED") ||
           !m.notes.isEmpty() || m.status == QLatin1String("CANCELLED");
}

void CrmMeetingDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A rebuild replaces all the content, so it is done only when the answer flips. For a meeting
    // with an agenda, going from 850 to 950 wide rebuilds once, and from 950 to 1200 does nothing.
    if (wantsTwoColumns() != m_twoColumns)
        rebuild();
}

// Makes the whole content again from m_meeting, m_loading and m_busy. It runs at the start and end
// of a load or an action, which is how buttons get disabled and enabled again. Pointers to panels
// or their buttons must not be kept across a call.
void CrmMeetingDetailScreen::rebuild()
{
    // Off during a load, so that pressing it repeatedly does not pile up requests.
    m_refresh->setEnabled(!m_loading);
    m_ai->setVisible(m_meeting && partyIdOf(*m_meeting) != 0 &&
                     routeAvailable(this, meeting_detail_links::aiMessage()));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailContent"));
    content->setStyleSheet(QStringLiteral("#detailContent{background:transparent;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    // The old content may hold the button being clicked: detach it now, delete it later.
    if (m_bar) {
        m_bar->setParent(nullptr);
        m_bar->deleteLater();
        m_bar = nullptr;
    }
    // Read before the old content is taken out, for the setValue after the new content is in. It
    // is 0 when nothing was shown before.
    const int scrollY = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    // takeWidget() hands the old content to the caller, so it has to be deleted here; the scroll
    // area no longer does it.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (!m_meeting) {
        // Loading and failure are the loaded state's; this shows only behind it.
        column->addStretch();
        // Matches what wantsTwoColumns() answers without a meeting. The early return also leaves
        // m_bar null, so no action is offered while there is no record.
        m_twoColumns = false;
        m_scroll->setWidget(content);
        return;
    }
    // This reference is good only during the rebuild, since a later load replaces m_meeting. Click
    // handlers made from it must copy what they need.
    const CrmMeeting &m = *m_meeting;
    if (m_loading) {
        auto *bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("detailProgress"));
        bar->setRange(0, 0);
        bar->setFixedHeight(2);
        bar->setTextVisible(false);
        column->addWidget(bar);
    }
    column->addWidget(header(m));
    // In one column these come first and the right list follows them; in two columns each list
    // fills its own side.
    QList<QWidget *> left{campaign(m), whenWhere(m), people(m), invite(m)};
    QList<QWidget *> right;
    if (!m.agenda.isEmpty())
        right << textCard(QStringLiteral("detailAgenda"), QStringLiteral("list"),
                          QStringLiteral("Agenda"), m.agenda);
    // A completed meeting gets its log even if no start time is known; a running one gets it
    // through startedAt.
    if (m.startedAt || m.status == QLatin1String("COMPLETED"))
        right << progress(m);
    if (!m.notes.isEmpty())
        right << textCard(QStringLiteral("detailNotes"), QStringLiteral("sticky_note_2"),
                          QStringLiteral("Meeting notes"), m.notes);
    if (m.status == QLatin1String("CANCELLED")) {
        QString title = QStringLiteral("Cancelled");
        if (m.cancelledAt)
            title += QStringLiteral(" on ") + date_utils::formatIst(*m.cancelledAt);
        right << textCard(QStringLiteral("detailCancelled"), QStringLiteral("cancel"), title,
                          m.cancelReason.isEmpty() ? QStringLiteral("No reason given")
                                                   : m.cancelReason);
    }
    // The result is stored for resizeEvent() to compare with. An empty right list keeps one column
    // even on a wide screen, so no blank half appears.
    m_twoColumns = width() >= kTwoColumnWidth && !right.isEmpty();
    auto stack = [](const QList<QWidget *> &panels) {
        auto *box = new QWidget;
        auto *c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(10);
        for (QWidget *p : panels)
            c->addWidget(p);
        // Takes up the spare height, so that the panels keep to the top when the other column is
        // taller.
        c->addStretch();
        return box;
    };
    if (m_twoColumns) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(stack(left), 1, Qt::AlignTop);
        row->addWidget(stack(right), 1, Qt::AlignTop);
        column->addLayout(row);
    } else {
        for (QWidget *p : left + right)
            column->addWidget(p);
    }
    column->addWidget(detailText(QStringLiteral("Scheduled by ") +
                                     m.createdByName.value_or(QStringLiteral("-")) +
                                     QStringLiteral(" on ") + date_utils::formatIst(m.createdAt),
                                 detailMuted(), QStringLiteral("detailFooter")));
    column->addStretch();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrollY);
    m_bar = actionBar(m);
    if (m_bar) {
        // The bar has no parent until it is added here, so it must be added before show(), which
        // would otherwise open it as a window of its own. Being added to a screen already visible,
        // it is shown explicitly.
        m_barHolder->addWidget(m_bar);
        m_bar->show();
    }
}

QWidget *CrmMeetingDetailScreen::header(const CrmMeeting &m)
{
    auto *panel = new MtgPanel(12);
    panel->setObjectName(QStringLiteral("detailHeader"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Any type other than exactly "ONLINE" counts as offline, here and in the panel about time and
    // place.
    const bool online = m.isOnline();
    const QColor tone = detailColor(online ? mtg::indigo : mtg::teal);
    auto *box = new QLabel;
    box->setFixedSize(36, 36);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(
        QStringLiteral("background:%1;border-radius:8px;border:none;").arg(mtg::css(tone, 0.08)));
    box->setPixmap(
        icons::icon(online ? QStringLiteral("videocam") : QStringLiteral("place"), tone, 19)
            .pixmap(19, 19));
    row->addWidget(box, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(detailText(m.title,
                                   QStringLiteral("font-size:15px;font-weight:bold;"
                                                  "border:none;color:%1;")
                                       .arg(mtg::css(detailColor(mtg::ink))),
                                   QStringLiteral("detailTitle")),
                        1);
    // The style is worked out from the whole meeting and not just from its status text, so the
    // record is passed on as it is.
    const MeetingStatusStyle status = meetingStatusStyle(m);
    auto *pill = mtg_kit::pill(status.label, status.color);
    pill->setObjectName(QStringLiteral("detailStatus"));
    titleRow->addWidget(pill, 0, Qt::AlignTop);
    texts->addLayout(titleRow);
    auto *metaRow = new QHBoxLayout;
    metaRow->setSpacing(10);
    metaRow->addWidget(
        mtg_kit::meta(m.client ? QStringLiteral("person") : QStringLiteral("group"),
                      m.partyName() + QStringLiteral(" (") +
                          (m.client ? QStringLiteral("Client") : QStringLiteral("Associate")) +
                          QStringLiteral(")"),
                      280));
    metaRow->addWidget(mtg_kit::meta(
        QStringLiteral("schedule"),
        date_utils::formatIst(m.scheduledDatetime, QStringLiteral("d MMM, hh:mm a")), 200));
    metaRow->addStretch();
    texts->addLayout(metaRow);
    row->addLayout(texts, 1);
    // Left out when no such route exists, so the button never leads nowhere. Since the header is
    // made again on each rebuild, it can appear after the screen is placed under a Navigator.
    if (routeAvailable(this, meeting_detail_links::partyTimeline())) {
        auto *timeline = new QPushButton(
            icons::icon(QStringLiteral("timeline"), detailColor(mtg::brandBlue), 16),
            QStringLiteral("Timeline"));
        timeline->setObjectName(QStringLiteral("detailTimeline"));
        crm_meetings_ui::mtgOutlinedButton(timeline);
        // Captured by value: m refers into m_meeting, which a load may replace or clear before the
        // click.
        const CrmMeeting copy = m;
        connect(timeline, &QPushButton::clicked, this, [this, copy] { openTimeline(copy); });
        row->addWidget(timeline, 0, Qt::AlignTop);
    }
    return panel;
}

QWidget *CrmMeetingDetailScreen::campaign(const CrmMeeting &m)
{
    QVBoxLayout *column = nullptr;
    MtgPanel *panel = detailPanel(QStringLiteral("detailCampaign"), &column, QStringLiteral("flag"),
                                  QStringLiteral("Campaign"));
    auto *row = new QHBoxLayout;
    // The name decides, not the id: a meeting whose campaign name is absent or empty is shown as
    // not in a campaign and gets "Add to campaign" instead of "Move".
    const bool inCampaign = m.campaignName && !m.campaignName->isEmpty();
    if (inCampaign)
        row->addWidget(
            mtg_kit::campaignChip(*m.campaignName, m.campaignPriority.value_or(QString())), 0,
            Qt::AlignLeft);
    else
        row->addWidget(detailText(QStringLiteral("Not in a campaign"),
                                  detailMuted(QStringLiteral("12.5")),
                                  QStringLiteral("detailNoCampaign")));
    row->addStretch();
    // Both changes need the right to manage the meeting. Removing works without another page,
    // while moving also needs the picker's route.
    if (m.canManage) {
        if (inCampaign) {
            auto *remove = new QPushButton(QStringLiteral("Remove"));
            remove->setObjectName(QStringLiteral("detailCampaignRemove"));
            crm_meetings_ui::mtgTextButton(remove);
            // Stays off while any action of this screen runs; the rebuild at the end of that
            // action turns it on again.
            remove->setEnabled(!m_busy);
            connect(remove, &QPushButton::clicked, this, [this] { moveCampaign(true); });
            row->addWidget(remove);
            row->addSpacing(4);
        }
        if (routeAvailable(this, meeting_detail_links::campaignPicker())) {
            auto *move = new QPushButton(
                icons::icon(QStringLiteral("drive_file_move"), detailColor(mtg::brandBlue), 16),
                inCampaign ? QStringLiteral("Move") : QStringLiteral("Add to campaign"));
            move->setObjectName(QStringLiteral("detailCampaignMove"));
            crm_meetings_ui::mtgOutlinedButton(move);
            move->setEnabled(!m_busy);
            connect(move, &QPushButton::clicked, this, [this] { moveCampaign(false); });
            row->addWidget(move);
        }
    }
    column->addLayout(row);
    return panel;
}

// Online meetings show their link with buttons to open and copy it, offline ones their venue with
// a button for the map. The value widget is built first and put into the row last, since the two
// cases differ in both label and content.
QWidget *CrmMeetingDetailScreen::whenWhere(const CrmMeeting &m)
{
    const bool online = m.isOnline();
    QVBoxLayout *column = nullptr;
    MtgPanel *panel =
        detailPanel(QStringLiteral("detailWhenWhere"), &column,
                    online ? QStringLiteral("videocam") : QStringLiteral("place"),
                    online ? QStringLiteral("Online meeting") : QStringLiteral("Offline meeting"));
    detailRow(column, QStringLiteral("When"),
              date_utils::formatIst(m.scheduledDatetime, QStringLiteral("EEE, d MMM y · hh:mm a")),
              QStringLiteral("detailWhen"));
    auto *value = new QWidget;
    auto *row = new QHBoxLayout(value);
    row->setContentsMargins(0, 0, 0, 0);
    if (online) {
        // A link of blanks only is treated as none: a dash is shown, and no button to open or copy
        // it.
        if (m.meetingLink.trimmed().isEmpty()) {
            row->addWidget(detailText(QStringLiteral("-"), detailValueStyle()));
        } else {
            auto *link = linkButton(m.meetingLink);
            link->setObjectName(QStringLiteral("detailLink"));
            // A copy for the two handlers, which run after m may be gone.
            const QString text = m.meetingLink;
            connect(link, &QPushButton::clicked, this,
                    [this, text] { CrmMeetingActions::openLink(this, text); });
            auto *copy = new QToolButton;
            copy->setObjectName(QStringLiteral("detailCopyLink"));
            copy->setToolTip(QStringLiteral("Copy link"));
            copy->setAutoRaise(true);
            copy->setIcon(icons::icon(QStringLiteral("content_copy"), detailColor(mtg::muted), 16));
            connect(copy, &QToolButton::clicked, this,
                    [this, text] { CrmMeetingActions::copy(this, text); });
            row->addWidget(link, 1);
            row->addWidget(copy);
        }
        detailRow(column, QStringLiteral("Link"), value);
    } else {
        row->addWidget(detailText(m.location.isEmpty() ? QStringLiteral("-") : m.location,
                                  detailValueStyle(), QStringLiteral("detailVenue")),
                       1);
        if (!m.location.trimmed().isEmpty()) {
            auto *map = new QToolButton;
            map->setObjectName(QStringLiteral("detailVenueMap"));
            map->setToolTip(QStringLiteral("Open in Maps"));
            map->setAutoRaise(true);
            map->setIcon(icons::icon(QStringLiteral("map"), detailColor(mtg::brandBlue), 16));
            // The address is made when the panel is built and captured as text, so the handler
            // needs neither the meeting nor the screen.
            const QString target = meeting_location::venueSearchLink(m.location);
            connect(map, &QToolButton::clicked, this,
                    [target] { link_helper::openWebLink(target); });
            row->addWidget(map);
        }
        detailRow(column, QStringLiteral("Location"), value);
    }
    return panel;
}

QWidget *CrmMeetingDetailScreen::people(const CrmMeeting &m)
{
    QVBoxLayout *column = nullptr;
    MtgPanel *panel = detailPanel(QStringLiteral("detailPeople"), &column, QStringLiteral("group"),
                                  QStringLiteral("Who is attending"));
    detailRow(column, m.client ? QStringLiteral("Client") : QStringLiteral("Associate"),
              m.partyName());
    detailRow(column, QStringLiteral("Organiser"), m.createdByName.value_or(QStringLiteral("-")));
    const QString owner = m.ownerName.value_or(QString());
    // Shown only when it adds something: if the owner is the same person as the organiser, the row
    // above already says so. An empty or absent owner gives no row.
    if (!owner.isEmpty() && owner != m.createdByName.value_or(QString()))
        detailRow(column, QStringLiteral("RM"), owner, QStringLiteral("detailRm"));
    if (m.attendeeDetails.isEmpty()) {
        detailRow(column, QStringLiteral("Our team"), QStringLiteral("-"));
    } else {
        auto *chips = new QWidget;
        // The chips wrap to further lines when the names do not fit in one.
        auto *flow = new FlowLayout(chips, 6, 6);
        for (const CrmMeetingAttendee &a : m.attendeeDetails)
            flow->addWidget(detailText(a.name, QStringLiteral("font-size:12px;background:%1;"
                                                              "border:1px solid %2;"
                                                              "border-radius:4px;padding:2px 6px;")
                                                   .arg(mtg::css(detailColor(mtg::page)),
                                                        mtg::css(detailColor(mtg::line)))));
        detailRow(column, QStringLiteral("Our team"), chips, QStringLiteral("detailTeam"));
    }
    if (!m.externalAttendees.isEmpty())
        detailRow(column, QStringLiteral("Others"), m.externalAttendees);
    return panel;
}

QWidget *CrmMeetingDetailScreen::invite(const CrmMeeting &m)
{
    QVBoxLayout *column = nullptr;
    MtgPanel *panel = detailPanel(QStringLiteral("detailInvite"), &column, QStringLiteral("email"),
                                  QStringLiteral("Invite email"));
    // The time of sending alone decides between the two texts; the recipients are shown only
    // together with it.
    if (!m.inviteSentAt) {
        column->addWidget(detailText(QStringLiteral("Not emailed yet -- nobody had an email "
                                                    "address on file, or it is still sending."),
                                     detailMuted(QStringLiteral("12.5"))));
    } else {
        detailRow(column, QStringLiteral("Sent to"), m.inviteSentTo);
        detailRow(column, QStringLiteral("Sent on"), date_utils::formatIst(*m.inviteSentAt),
                  QStringLiteral("detailInviteSentOn"));
    }
    // Sending needs an open meeting and the right to manage it. Others still see the panel, but
    // without the button.
    if (m.isOpen() && m.canManage) {
        auto *send = new QPushButton(
            icons::icon(QStringLiteral("send"), detailColor(mtg::brandBlue), 16),
            m.inviteSentAt ? QStringLiteral("RESEND INVITE") : QStringLiteral("SEND INVITE"));
        send->setObjectName(QStringLiteral("detailInviteSend"));
        crm_meetings_ui::mtgOutlinedButton(send);
        send->setEnabled(!m_busy);
        connect(send, &QPushButton::clicked, this, [this] { resendInvite(); });
        column->addWidget(send, 0, Qt::AlignLeft);
    }
    return panel;
}

// Each row depends on its own field, so a meeting just started shows its start and no end. A place
// row needs the place text; coordinates only decide whether that text can be clicked.
QWidget *CrmMeetingDetailScreen::progress(const CrmMeeting &m)
{
    QVBoxLayout *column = nullptr;
    MtgPanel *panel = detailPanel(QStringLiteral("detailLog"), &column, QStringLiteral("timer"),
                                  QStringLiteral("Meeting log"));
    if (m.startedAt)
        detailRow(column, QStringLiteral("Started"), date_utils::formatIst(*m.startedAt));
    if (!m.startLocation.isEmpty())
        detailRow(column, QStringLiteral("Started at"),
                  locationValue(m.startLocation, m.startLatitude, m.startLongitude),
                  QStringLiteral("detailStartPlace"));
    if (m.endedAt)
        detailRow(column, QStringLiteral("Ended"), date_utils::formatIst(*m.endedAt));
    if (!m.endLocation.isEmpty())
        detailRow(column, QStringLiteral("Ended at"),
                  locationValue(m.endLocation, m.endLatitude, m.endLongitude),
                  QStringLiteral("detailEndPlace"));
    // No row unless both times are known, since durationSecs() gives nothing with one of them.
    if (const auto secs = m.durationSecs())
        detailRow(column, QStringLiteral("Duration"), durationText(*secs),
                  QStringLiteral("detailDuration"));
    return panel;
}

// Used for the agenda, the notes and the reason of a cancellation. The text can be selected with
// the mouse so that parts of it can be copied.
QWidget *CrmMeetingDetailScreen::textCard(const QString &name, const QString &icon,
                                          const QString &title, const QString &text)
{
    QVBoxLayout *column = nullptr;
    MtgPanel *panel = detailPanel(name, &column, icon, title);
    auto *body = detailText(text, QStringLiteral("font-size:13px;border:none;color:%1;")
                                      .arg(mtg::css(detailColor(mtg::ink))));
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body);
    return panel;
}

QWidget *CrmMeetingDetailScreen::locationValue(const QString &place, std::optional<double> lat,
                                               std::optional<double> lng)
{
    // Only coordinates open a map; stored text is never opened, whatever it starts with.
    const QString target = meeting_location::placeTarget(lat, lng);
    // Without a usable target the place is a plain label, so nothing looks clickable that does not
    // open.
    if (target.isEmpty())
        return detailText(place, detailValueStyle());
    // A place stored as a web address is a poor caption, so a fixed one takes its place. Only the
    // caption changes: the click opens the target made from the coordinates.
    const bool isLink = place.trimmed().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
    auto *b = linkButton(isLink ? QStringLiteral("View on Google Map") : place);
    connect(b, &QPushButton::clicked, this, [target] { link_helper::openWebLink(target); });
    return b;
}

// Gives null for a meeting that is not open or has no button to offer, and rebuild() then shows no
// bar. An online SCHEDULED meeting with a link gets Join, Cancel meeting and Start for a user who
// may manage it; IN_PROGRESS gets Join and Complete. Without that right Join is the only one
// possible.
QWidget *CrmMeetingDetailScreen::actionBar(const CrmMeeting &m)
{
    if (!m.isOpen())
        return nullptr;
    QList<QPushButton *> buttons;
    // Join needs no right to manage and is not disabled during an action, because it only opens
    // the link.
    if (m.isOnline() && !m.meetingLink.trimmed().isEmpty()) {
        auto *join = new QPushButton(
            icons::icon(QStringLiteral("videocam"), detailColor(mtg::brandBlue), 16),
            QStringLiteral("Join"));
        join->setObjectName(QStringLiteral("detailJoin"));
        crm_meetings_ui::mtgOutlinedButton(join);
        const QString link = m.meetingLink;
        connect(join, &QPushButton::clicked, this,
                [this, link] { CrmMeetingActions::openLink(this, link); });
        buttons << join;
    }
    if (m.canManage && m.status == QLatin1String("SCHEDULED")) {
        auto *cancel = new QPushButton(QStringLiteral("Cancel meeting"));
        cancel->setObjectName(QStringLiteral("detailCancel"));
        crm_meetings_ui::mtgOutlinedButton(cancel, detailColor(mtg::redAccent));
        cancel->setEnabled(!m_busy);
        // run() supplies the screen and the meeting to the action, so the three handlers differ
        // only in the function they pass.
        connect(cancel, &QPushButton::clicked, this, [this] { run(&CrmMeetingActions::cancel); });
        auto *start = new QPushButton(icons::icon(QStringLiteral("play_arrow"), Qt::white, 16),
                                      QStringLiteral("Start"));
        start->setObjectName(QStringLiteral("detailStart"));
        crm_meetings_ui::mtgFilledButton(start);
        start->setEnabled(!m_busy);
        connect(start, &QPushButton::clicked, this, [this] { run(&CrmMeetingActions::start); });
        buttons << cancel << start;
    }
    if (m.canManage && m.status == QLatin1String("IN_PROGRESS")) {
        auto *complete = new QPushButton(icons::icon(QStringLiteral("check"), Qt::white, 16),
                                         QStringLiteral("Complete"));
        complete->setObjectName(QStringLiteral("detailComplete"));
        crm_meetings_ui::mtgFilledButton(complete, detailColor(mtg::green));
        complete->setEnabled(!m_busy);
        connect(complete, &QPushButton::clicked, this,
                [this] { run(&CrmMeetingActions::complete); });
        buttons << complete;
    }
    if (buttons.isEmpty())
        return nullptr;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("detailActionBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#detailActionBar{background:white;border-top:1px solid %1;}")
                           .arg(mtg::css(detailColor(mtg::line))));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    // From 520 wide the buttons keep their own width and the stretch pushes them to the right;
    // below that they share the whole width equally and are 2 pixels taller.
    const bool wide = width() >= kWideBarWidth;
    if (wide)
        row->addStretch();
    for (QPushButton *b : buttons) {
        b->setFixedHeight(wide ? 32 : 34);
        row->addWidget(b, wide ? 0 : 1);
    }
    return bar;
}

// Loads first and tells the owner second, so this screen has its answer before the owner refreshes
// its own data. An exception from the owner's callback goes to the caller, where run() and
// moveCampaign() show it.
QCoro::Task<> CrmMeetingDetailScreen::afterChange()
{
    QPointer<CrmMeetingDetailScreen> self(this);
    co_await load();
    if (!self || !m_live->isLive())
        co_return;
    // The copy lives in the coroutine's frame. The callback may lead to the screen being destroyed
    // while it is awaited, and m_onChanged with its captures would go with the screen.
    ChangedCallback onChanged = m_onChanged;
    if (onChanged)
        co_await onChanged();
}

// Shared course of cancel, start and complete: block the buttons, await the action, reload if it
// changed something, then unblock. An action that answers false, for instance because nothing was
// done, causes no reload.
QCoro::Task<> CrmMeetingDetailScreen::run(Action action)
{
    if (!m_meeting || m_busy)
        co_return;
    QPointer<CrmMeetingDetailScreen> self(this);
    // Set before the first wait, so that a second click arriving meanwhile returns at the top.
    m_busy = true;
    rebuild();
    // A copy, because a load during the action can replace or clear m_meeting while the action
    // still uses the record.
    const CrmMeeting meeting = *m_meeting;
    bool changed = false;
    try {
        changed = co_await action(this, meeting);
        if (changed && self && m_live->isLive())
            co_await afterChange();
    } catch (const std::exception &e) {
        // The error needs the screen to be shown on, so it is dropped if the screen is gone.
        if (self)
            crm_meetings_ui::snack(this, crm_meetings_ui::errorText(e));
    }
    if (!self || !m_live->isLive())
        co_return;
    // Cleared only after the reload and the owner's callback. The rebuilds inside load() still saw
    // m_busy set and made disabled buttons, so one more rebuild is needed to enable them.
    m_busy = false;
    rebuild();
}

// Sends through the guard kept for this meeting and not directly. Busy handling is the same as in
// run(), but the result comes back as an Outcome instead of a bool.
QCoro::Task<> CrmMeetingDetailScreen::resendInvite()
{
    if (m_busy || !m_meeting)
        co_return;
    QPointer<CrmMeetingDetailScreen> self(this);
    m_busy = true;
    rebuild();
    const qint64 id = m_meetingId;
    // Captures the id and not the screen, so the step holds no pointer that dies if the screen
    // closes during the sending. The text passed to it is not used.
    send::SendStep step = [id](QString) {
        return meetings_send::outcomeOf(CrmMeetingsService::sendInvite(id));
    };
    QJsonObject printed;
    // The fingerprint is made from the meeting id alone: for meeting 42 from {"invite":42}. Each
    // press for the same meeting therefore gives the guard the same print.
    printed.insert(QStringLiteral("invite"), id);
    const QByteArray print = send::fingerprint(printed);
    QCoro::Task<send::Outcome> sending = meetings_send::actionGuard(this, id)->run(print, step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.ok()) {
        // The names come from the server's reply, not from the attendees shown, so the message
        // tells who was really mailed. A reply without the list would give an empty one.
        QStringList sent;
        for (const QJsonValue &v : outcome.reply.value(QStringLiteral("emailed")).toArray())
            sent << v.toString();
        crm_meetings_ui::snack(this, QStringLiteral("Invite emailed to ") +
                                         sent.join(QStringLiteral(", ")));
    }
    m_busy = false;
    rebuild();
}

// Reduces the outcome to whether the meeting was taken out. After the wait it uses only the local
// outcome, so it needs no test that the screen still exists; its caller makes that test.
QCoro::Task<bool> CrmMeetingDetailScreen::takeOutOfCampaign()
{
    const qint64 id = m_meetingId;
    QCoro::Task<send::Outcome> sending = meetings_send::takeOutOfCampaign(this, id);
    const send::Outcome outcome = co_await std::move(sending);
    co_return outcome.ok();
}

// With remove the meeting leaves its campaign directly; otherwise the picker page is opened and
// its result awaited. Both ways end in one bool, and only true leads to a reload and a word to the
// owner.
QCoro::Task<> CrmMeetingDetailScreen::moveCampaign(bool remove)
{
    if (m_busy || !m_meeting)
        co_return;
    QPointer<CrmMeetingDetailScreen> self(this);
    m_busy = true;
    rebuild();
    bool moved = false;
    if (remove)
        moved = co_await takeOutOfCampaign();
    try {
        // self is tested here because the removal above may have waited; the picker part uses this
        // and m_meeting straight away.
        if (!remove && self) {
            Navigator *nav = Navigator::of(this);
            // The picker takes a list of meetings, so the one id is wrapped in a list. The current
            // campaign is added only when there is one.
            QVariantMap args{{QStringLiteral("meetingIds"), QVariantList{m_meetingId}}};
            if (m_meeting->campaign)
                args.insert(QStringLiteral("campaignId"), *m_meeting->campaign);
            const QString route = meeting_detail_links::campaignPicker();
            QVariant result;
            if (nav)
                result = co_await nav->push(route, args);
            // An empty QVariant converts to false, so a picker left without a result, or no
            // Navigator at all, counts as not moved.
            moved = result.toBool();
        }
        if (moved && self && m_live->isLive())
            co_await afterChange();
    } catch (const std::exception &e) {
        if (self && m_live->isLive())
            crm_meetings_ui::snack(this, crm_meetings_ui::errorText(e));
    }
    if (!self || !m_live->isLive())
        co_return;
    m_busy = false;
    rebuild();
}

// Opens the page and does not wait for it: nothing on this screen depends on what the user does
// there.
void CrmMeetingDetailScreen::openTimeline(const CrmMeeting &m)
{
    if (Navigator *nav = Navigator::of(this))
        nav->push(meeting_detail_links::partyTimeline(),
                  {{QStringLiteral("partyType"), partyTypeOf(m)},
                   {QStringLiteral("partyId"), partyIdOf(m)},
                   {QStringLiteral("partyName"), m.partyName()},
                   {QStringLiteral("mayWork"), true}});
}

// Opens the message page with the party and the meeting filled in, and tells the owner if that
// page answers true.
void CrmMeetingDetailScreen::openAiMessage(const CrmMeeting &m)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    QPointer<CrmMeetingDetailScreen> self(this);
    // The screen is given as the context of the connection, so the handler is not called if the
    // screen is destroyed while the page is open.
    QCoro::connect(
        nav->push(meeting_detail_links::aiMessage(), {{QStringLiteral("partyType"), partyTypeOf(m)},
                                                      {QStringLiteral("partyId"), partyIdOf(m)},
                                                      {QStringLiteral("partyName"), m.partyName()},
                                                      {QStringLiteral("meetingId"), m.id},
                                                      {QStringLiteral("meetingTitle"), m.title}}),
        this, [this](const QVariant &changed) {
            if (changed.toBool() && m_onChanged)
                m_onChanged();
        });
}
