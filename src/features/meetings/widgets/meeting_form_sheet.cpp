/*
 * Builds the form that schedules one meeting with a client or an associate, and sends it. The
 * constructor lays out the fields, copies in an optional draft and starts loading the campaigns;
 * after that the pickers, toggle and chips change member state and the refresh methods redraw the
 * widgets from it. save() checks the input, packs it into a CrmNewMeeting and gives the send guard
 * one step that creates the meeting and one that looks for it after a time-out. On success it
 * awaits the caller's callback, closes the sheet with true and shows a message on the window.
 */
#include "features/meetings/widgets/meeting_form_sheet.h"

#include "core/utils/date_utils.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/attendee_picker_dialog.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_kit_ai.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings/widgets/meetings_send.h"

#include "core/widgets/date_pick_dialog.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "core/widgets/time_picker_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kRequired = QStringLiteral("Title and date/time are required");
const QString kPast = QStringLiteral("Pick a time later than now");
constexpr int kFormSnackMs = 4000;

// A panel that runs a function when tapped outside its own buttons.
class TapPanel : public QFrame
{
public:
    std::function<void()> onTap;

protected:
    // A button inside the panel takes its own clicks, while a plain QLabel lets them through to
    // its parent. So a tap on the icon, on "Only you" or on "Add" runs onTap, and a tap on an
    // attendee chip does not. An empty onTap is skipped, since calling an empty std::function
    // throws.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            onTap();
        QFrame::mouseReleaseEvent(event);
    }
};

// Sends the meeting with the guard's key; the created meeting is kept in created.
QCoro::Task<send::Outcome> createMeetingStep(CrmNewMeeting meeting, QString key,
                                             std::shared_ptr<std::optional<CrmMeeting>> created)
{
    // The parameters are taken by value because they live in the coroutine frame and must outlast
    // the caller's statement while the request is under way. On failure created stays empty and
    // the exception becomes an Outcome, so the guard gets a result rather than a throw.
    try {
        *created = co_await CrmMeetingsService::createMeeting(meeting, key);
    } catch (const std::exception &e) {
        co_return meetings_send::failure(e);
    }
    co_return send::Outcome::done();
}

// After a time-out: whether the party's meetings now hold one with this title and time.
QCoro::Task<send::CheckResult> findMeeting(QString partyType, qint64 partyId, QString title,
                                           QDateTime scheduled)
{
    // An exception from this fetch is not caught here; it goes on to whoever awaits the check.
    const QList<CrmMeeting> meetings =
        co_await CrmMeetingsService::fetchMeetings(partyId, partyType);
    // Both times are cut to whole minutes since the epoch, so stray seconds do not hide a match:
    // 600 s and 659 s both give 10, while 660 s gives 11.
    const qint64 at = scheduled.toSecsSinceEpoch() / 60;
    for (const CrmMeeting &m : meetings) {
        // The stored title is trimmed because save() passes a title that is already trimmed. The
        // first meeting that fits both title and minute wins.
        if (m.title.trimmed() == title && m.scheduledDatetime.toSecsSinceEpoch() / 60 == at) {
            QJsonObject record;
            record.insert(QStringLiteral("id"), m.id);
            co_return send::CheckResult::found(record);
        }
    }
    co_return send::CheckResult::notFound();
}

QLineEdit *formLine(const QString &name, const QString &hint)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    crm_meetings_ui::mtgInputDecoration(field, hint);
    return field;
}

} // namespace

// The order matters in here: widgets first, then their connections, then the draft's values, then
// the refresh calls that show the state, and last the campaign request. Handlers use m_leave
// although it is created near the end, which works because they read the member when they run, not
// when they are connected.
CrmMeetingFormSheet::CrmMeetingFormSheet(QString partyType, qint64 partyId, QString partyName,
                                         MeetingSavedCallback onSaved,
                                         std::optional<qint64> campaignId,
                                         std::optional<CrmAiDraft> draft, QWidget *parent)
    : QWidget(parent), m_partyType(std::move(partyType)), m_partyId(partyId),
      m_partyName(std::move(partyName)), m_onSaved(std::move(onSaved)),
      m_live(new LiveState(this, this)), m_campaignId(campaignId)
{
    setObjectName(QStringLiteral("meetingFormSheet"));
    const bool client = m_partyType == QLatin1String("client");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header =
        new MtgSheetHeader(QStringLiteral("event_available"), QStringLiteral("Schedule meeting"),
                           QStringLiteral("with ") + m_partyName + QStringLiteral(" · ") +
                               (client ? QStringLiteral("Client") : QStringLiteral("Associate")));
    outer->addWidget(header);

    QVBoxLayout *column = nullptr;
    // sheetBody() hands back the column through its pointer argument. The lambda below copies that
    // pointer, so it has to be created after this call.
    QScrollArea *scroll = crm_meetings_ui::sheetBody(&column, 0);
    auto block = [column](QWidget *label, QWidget *field, int gapAfter = 12) {
        if (label)
            column->addWidget(label);
        column->addWidget(field);
        column->addSpacing(gapAfter);
    };

    if (draft) {
        auto *notice = new CrmAiNotice(aiNoticeOf(*draft));
        block(nullptr, notice);
    }

    m_title = formLine(QStringLiteral("meetingTitle"), QStringLiteral("e.g. Portfolio review"));
    block(mtg_kit::fieldLabel(QStringLiteral("Title")), m_title);

    m_typeToggle = new MtgToggle(
        {{QStringLiteral("ONLINE"), QStringLiteral("Online"), QStringLiteral("videocam"), {}},
         {QStringLiteral("OFFLINE"), QStringLiteral("In person"), QStringLiteral("place"), {}}},
        m_meetingType, true);
    m_typeToggle->setObjectName(QStringLiteral("meetingType"));
    block(mtg_kit::fieldLabel(QStringLiteral("Meeting type")), m_typeToggle, 8);
    m_link =
        formLine(QStringLiteral("meetingLink"), QStringLiteral("Google Meet / Zoom / Teams link"));
    m_link->addAction(icons::icon(QStringLiteral("link"), QColor::fromRgba(mtg::muted), 18),
                      QLineEdit::LeadingPosition);
    m_location = formLine(QStringLiteral("meetingVenue"),
                          QStringLiteral("Venue, e.g. client's office, Andheri"));
    m_location->addAction(icons::icon(QStringLiteral("place"), QColor::fromRgba(mtg::muted), 18),
                          QLineEdit::LeadingPosition);
    // Link and venue sit directly under each other with one shared gap after them.
    // setMeetingType() shows just one of the two, so they appear as a single field that changes
    // with the toggle.
    column->addWidget(m_link);
    column->addWidget(m_location);
    column->addSpacing(12);

    auto *when = new QWidget;
    auto *whenRow = new QHBoxLayout(when);
    whenRow->setContentsMargins(0, 0, 0, 0);
    whenRow->setSpacing(8);
    m_date = new MtgPickerField(QStringLiteral("calendar_today"), QStringLiteral("Date"), true);
    m_date->setObjectName(QStringLiteral("meetingDate"));
    m_time = new MtgPickerField(QStringLiteral("schedule"), QStringLiteral("Time"), true);
    m_time->setObjectName(QStringLiteral("meetingTime"));
    // The stretch factors share the width 3 to 2: in a row 508 px wide, 8 px go to the spacing,
    // and date and time get about 300 and 200 px.
    whenRow->addWidget(m_date, 3);
    whenRow->addWidget(m_time, 2);
    block(mtg_kit::fieldLabel(QStringLiteral("When")), when);

    auto *campaignBox = new QWidget;
    auto *campaignColumn = new QVBoxLayout(campaignBox);
    campaignColumn->setContentsMargins(0, 0, 0, 0);
    campaignColumn->setSpacing(0);
    m_campaign = new QComboBox(campaignBox);
    m_campaign->setObjectName(QStringLiteral("meetingCampaign"));
    crm_meetings_ui::mtgInputDecoration(m_campaign);
    campaignColumn->addWidget(m_campaign);
    // While the list loads: the spinner inside the drop-down, left of its arrow.
    auto *campaignOverlay = new QHBoxLayout(m_campaign);
    campaignOverlay->setContentsMargins(0, 0, 32, 0);
    campaignOverlay->addStretch(1);
    m_campaignSpinner = new Spinner(m_campaign);
    m_campaignSpinner->setObjectName(QStringLiteral("meetingCampaignLoading"));
    m_campaignSpinner->setDiameter(16);
    m_campaignSpinner->hide();
    campaignOverlay->addWidget(m_campaignSpinner, 0, Qt::AlignVCenter);
    // A failed list in the drop-down's place: a lone "Not in a campaign" would read as none.
    m_campaignFailure =
        new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), campaignBox);
    m_campaignFailure->setObjectName(QStringLiteral("meetingCampaignFailure"));
    m_campaignFailure->hide();
    campaignColumn->addWidget(m_campaignFailure);
    connect(m_campaignFailure, &ErrorRetryBlock::retryRequested, this, [this] {
        m_campaignFailure->setRetryEnabled(false);
        loadCampaigns();
    });
    block(mtg_kit::fieldLabel(QStringLiteral("Campaign (optional)")), campaignBox);

    m_agenda = new QPlainTextEdit;
    m_agenda->setObjectName(QStringLiteral("meetingAgenda"));
    m_agenda->setFixedHeight(64);
    crm_meetings_ui::mtgInputDecoration(m_agenda, QStringLiteral("What the meeting is about"));
    block(mtg_kit::fieldLabel(QStringLiteral("Agenda (optional)")), m_agenda);

    auto *attendees = new TapPanel;
    attendees->setObjectName(QStringLiteral("meetingAttendees"));
    attendees->setCursor(Qt::PointingHandCursor);
    attendees->setMinimumHeight(36);
    attendees->setStyleSheet(crm_meetings_ui::panelCss(QStringLiteral("#meetingAttendees")));
    // The task that pickAttendees() returns is dropped here. A QCoro task starts at once and runs
    // on without its handle, so the dialog still completes; the other pickers, save() and
    // loadCampaigns() are started the same way.
    attendees->onTap = [this] { pickAttendees(); };
    m_attendeePanel = attendees;
    new FlowLayout(m_attendeePanel, 4, 4);
    block(mtg_kit::fieldLabel(QStringLiteral("Attending from our side")), m_attendeePanel);

    m_external = formLine(QStringLiteral("meetingExternal"),
                          QStringLiteral("e.g. Mr. Rao (CA), client's son"));
    block(mtg_kit::fieldLabel(QStringLiteral("Other attendees (optional)")), m_external);

    m_inviteNote = new QLabel;
    m_inviteNote->setObjectName(QStringLiteral("meetingInviteNote"));
    m_inviteNote->setWordWrap(true);
    m_inviteNote->setStyleSheet(
        QStringLiteral("font-size:11.5px;color:%1;").arg(mtg::css(QColor::fromRgba(mtg::muted))));
    column->addWidget(m_inviteNote);
    column->addStretch();
    outer->addWidget(scroll, 1);
    outer->addLayout(crm_meetings_ui::formFooter(
        &m_cancel, &m_submit, QStringLiteral("meetingCancel"), QStringLiteral("meetingSubmit"),
        QStringLiteral("Schedule meeting")));

    // Focus is cleared first because the field being typed in may be the one that setMeetingType()
    // is about to hide.
    connect(m_typeToggle, &MtgToggle::changed, this, [this](const QVariant &v) {
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
        setMeetingType(v.toString());
        m_leave->markDirty();
    });
    connect(m_date, &MtgPickerField::tapped, this, [this] { pickDate(); });
    connect(m_time, &MtgPickerField::tapped, this, [this] { pickTime(); });
    // activated fires for a choice by the user, not for index changes made in code, so rebuilding
    // the list cannot overwrite m_campaignId. The first row carries no data; its invalid QVariant
    // therefore means no campaign, and the refresh then turns that row into the placeholder.
    connect(m_campaign, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QVariant id = m_campaign->itemData(index);
        m_campaignId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        refreshCampaigns();
    });
    m_send = meetings_send::makeGuard(this, this,
                                      {QStringLiteral("the meeting"), QStringLiteral("saved")});
    m_send->addControls({m_submit, m_cancel});
    // Cancel goes through the leave guard instead of closeSheet(), because the pickers, toggle and
    // chips mark the form as changed there.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_leave->leave(); });
    connect(m_submit, &QPushButton::clicked, this, [this] { save(); });

    // The draft is written straight into the members and fields, without setWhen() or
    // setAttendees(). Nothing derived from them is up to date until the refresh calls after this
    // block have run.
    if (draft) {
        m_title->setText(draft->title);
        // A draft with no type, or an empty one, keeps the default "ONLINE".
        if (draft->meetingType && !draft->meetingType->isEmpty())
            m_meetingType = *draft->meetingType;
        m_link->setText(draft->meetingLink);
        m_location->setText(draft->location);
        m_agenda->setPlainText(draft->agenda);
        m_external->setText(draft->externalAttendees);
        m_attendees = draft->attendees;
        if (const auto at = draft->scheduledDatetime())
            m_scheduled = *at;
        // The time counts as chosen only when date, hour and minute are all there. If the draft
        // yields a moment without them, the day is shown, the time field still reads "Time" and
        // save() refuses until a time is picked.
        m_timeChosen = draft->date && draft->hour && draft->minute;
        // A campaign named in the draft replaces the one passed to the constructor; without one,
        // the constructor's value stays.
        if (draft->campaignId)
            m_campaignId = draft->campaignId;
    }
    setMeetingType(m_meetingType);
    refreshWhen();
    refreshCampaigns();
    refreshAttendees();
    m_leave = new LeaveGuard(this);
    // This runs up to its first wait before the constructor returns, so the drop-down already
    // shows the loading state when the sheet appears.
    loadCampaigns();
}

CrmMeetingFormSheet::~CrmMeetingFormSheet() = default;

// Switches between online and in-person. The text of the hidden field is kept, so toggling back
// brings it up again, and save() sends just the field that fits the type. A value other than
// "ONLINE" is treated as in person, both here and in save().
void CrmMeetingFormSheet::setMeetingType(const QString &type)
{
    m_meetingType = type;
    const bool online = type == QLatin1String("ONLINE");
    m_typeToggle->setSelected(type);
    m_link->setVisible(online);
    m_location->setVisible(!online);
    m_inviteNote->setText(
        QStringLiteral("An invite with the date, time and %1 is emailed to the %2 "
                       "and everyone attending.")
            .arg(online ? QStringLiteral("link") : QStringLiteral("venue"),
                 m_partyType == QLatin1String("client") ? QStringLiteral("client")
                                                        : QStringLiteral("associate")));
}

// Joins a day and an optional time into m_scheduled. Without a time the earlier one is kept, or
// midnight stands in as a filler while m_timeChosen stays false. For example, a new day after
// 14:30 was picked keeps 14:30; a first day alone gives 00:00, which refreshWhen() does not show
// and save() does not accept.
void CrmMeetingFormSheet::setWhen(const QDate &day, std::optional<QTime> time)
{
    QTime at = time ? *time : (m_scheduled ? m_scheduled->time() : QTime(0, 0));
    // Seconds and milliseconds are dropped, so 14:30:45 becomes 14:30:00 and the stored moment
    // matches what the field shows.
    at = QTime(at.hour(), at.minute());
    // The picked day and time are India time, whatever the machine's zone.
    m_scheduled = QDateTime(day, at, QTimeZone(date_utils::kIstOffsetSeconds));
    // The flag is set here but not cleared when time is absent, so changing the day later does not
    // ask for the time again.
    if (time)
        m_timeChosen = true;
    refreshWhen();
}

// Shows m_scheduled in the two picker fields, with fixed English formats whatever the machine's
// language: "Mon, 5 May 2025" and "02:30 PM". The second argument of setText() is true for the
// hint and false for a real value. The time needs m_timeChosen as well, or the midnight filler
// would look like a choice.
void CrmMeetingFormSheet::refreshWhen()
{
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    if (m_scheduled)
        m_date->setText(locale.toString(m_scheduled->date(), QStringLiteral("ddd, d MMM yyyy")),
                        false);
    else
        m_date->setText(QStringLiteral("Date"), true);
    if (m_scheduled && m_timeChosen)
        m_time->setText(QLocale(QLocale::English, QLocale::UnitedStates)
                            .toString(m_scheduled->time(), QStringLiteral("hh:mm AP")),
                        false);
    else
        m_time->setText(QStringLiteral("Time"), true);
}

// Picks the day and, while no time has been chosen, goes straight on to the time picker.
// Cancelling that second step keeps the day, but the form still lacks a time.
QCoro::Task<> CrmMeetingFormSheet::pickDate()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // The sheet can be closed while the dialog is open. After the wait the pointer is tested
    // before m_live, because m_live is itself a member of the sheet.
    QPointer<CrmMeetingFormSheet> self(this);
    const QDate today = date_utils::todayIst();
    // The day already chosen is offered again; with none, the dialog starts on today in India,
    // which is also the earliest day it is given.
    const QDate initial = m_scheduled ? m_scheduled->date() : today;
    const QDate last(2100, 1, 1);
    auto picking = date_pick::pickDate(this, initial, today, last);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !m_live->isLive() || !picked)
        co_return;
    setWhen(*picked, std::nullopt);
    m_leave->markDirty();
    if (!m_timeChosen)
        co_await pickTime();
}

// Picks the time of day. With no day chosen yet it takes today in India, so the result can lie in
// the past; that is left to the check in save().
QCoro::Task<> CrmMeetingFormSheet::pickTime()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QPointer<CrmMeetingFormSheet> self(this);
    // The filler midnight is not offered: until a time is really chosen, the picker opens at the
    // present time in India.
    const QTime initial = m_timeChosen && m_scheduled
                              ? m_scheduled->time()
                              : date_utils::istTimeNow();
    const auto picked = co_await time_picker::pickTime(this, initial);
    if (!self || !m_live->isLive() || !picked)
        co_return;
    setWhen(m_scheduled ? m_scheduled->date() : date_utils::todayIst(), *picked);
    m_leave->markDirty();
}

// Fetches the campaigns for the drop-down, at construction and on Retry. The old failure text is
// not cleared at the start, only on success, because refreshCampaigns() uses it to keep the
// failure block in place during a retry.
QCoro::Task<> CrmMeetingFormSheet::loadCampaigns()
{
    QPointer<CrmMeetingFormSheet> self(this);
    m_campaignsLoading = true;
    refreshCampaigns();
    try {
        // The answer goes into a local first. Assigning the awaited result straight to m_campaigns
        // would write into a sheet that may have been destroyed during the wait.
        QList<CrmCampaign> campaigns = co_await CrmMeetingsService::fetchCampaigns();
        if (!self || !m_live->isLive())
            co_return;
        m_campaignsLoading = false;
        m_campaigns = campaigns;
        m_campaignsLoaded = true;
        m_campaignsFailure.clear();
    } catch (...) {
        // The same test is needed on the failure path, before any member is touched, since the
        // request can fail after the sheet has gone.
        if (!self || !m_live->isLive())
            co_return;
        m_campaignsLoading = false;
        m_campaignsFailure = app_messages::userErrorText(std::current_exception());
    }
    // A campaign that is not among the active ones would show as "Not in a campaign": clear it
    // so that what is sent is what shows. Without the list (not loaded, or failed) the preset
    // campaign stays.
    if (m_campaignsLoaded && m_campaignId && !campaignToSend())
        m_campaignId.reset();
    refreshCampaigns();
}

// Before the list has loaded, or when loading failed, the preset id is returned unchecked. Once it
// is loaded the id must be in it: with 7 chosen, a list of 3 and 7 gives 7, and a list of 3 and 5
// gives nothing.
std::optional<qint64> CrmMeetingFormSheet::campaignToSend() const
{
    if (!m_campaignId || !m_campaignsLoaded)
        return m_campaignId;
    for (const CrmCampaign &c : m_campaigns)
        if (c.id == *m_campaignId)
            return m_campaignId;
    return std::nullopt;
}

// Rebuilds the drop-down from m_campaigns, m_campaignId and the loading and failure state. It can
// be called at any time, and has to be called after each change to one of them.
void CrmMeetingFormSheet::refreshCampaigns()
{
    // Clearing and refilling moves the current index several times; blocking the signals keeps
    // those steps from being reported as changes.
    const QSignalBlocker block(m_campaign);
    m_campaign->clear();
    m_campaign->addItem(QStringLiteral("Not in a campaign"));
    int current = 0;
    for (const CrmCampaign &c : m_campaigns) {
        const CampaignPriorityStyle style = CampaignPriorityStyle::of(c.priority);
        m_campaign->addItem(icons::icon(style.icon, style.color, 15),
                            c.name + QStringLiteral("  ·  ") + style.label, c.id);
        // The row just added is the last one, so its index is count() - 1. With campaigns 3, 5 and
        // 7 and 5 chosen, this is 2, because row 0 is "Not in a campaign".
        if (m_campaignId && c.id == *m_campaignId)
            current = m_campaign->count() - 1;
    }
    const bool failed = !m_campaignsFailure.isEmpty();
    // A list still on its way reads as loading, never as no campaigns; a retry after a failure
    // keeps the failure, its Retry off.
    const bool loading = m_campaignsLoading && !failed;
    // Without a shown campaign the drop-down shows its muted hint.
    m_campaign->setPlaceholderText(loading               ? QStringLiteral("Loading campaigns…")
                                   : m_campaigns.isEmpty() ? QStringLiteral("No campaigns yet")
                                                           : QStringLiteral("Not in a campaign"));
    // Index 0 means no match was found. It is turned into -1 because Qt shows the placeholder text
    // only when no row is current.
    m_campaign->setCurrentIndex(current > 0 ? current : -1);
    m_campaign->setEnabled(!loading);
    m_campaignSpinner->setVisible(loading);
    if (failed)
        m_campaignFailure->setMessage(m_campaignsFailure);
    m_campaignFailure->setRetryEnabled(!m_campaignsLoading);
    // The failure block and the drop-down take turns in the same place: exactly one of them is
    // made visible.
    m_campaignFailure->setVisible(failed);
    m_campaign->setVisible(!failed);
}

void CrmMeetingFormSheet::setAttendees(const QList<CrmMeetingAttendee> &attendees)
{
    m_attendees = attendees;
    refreshAttendees();
}

// Rebuilds the whole attendee row from m_attendees: icon, then "Only you" or one chip per person,
// then "Add" or "Edit". Call it after changing the list directly; setAttendees() does both.
void CrmMeetingFormSheet::refreshAttendees()
{
    QLayout *flow = m_attendeePanel->layout();
    // Possibly the chip being clicked: out of sight and of findChild now, gone later.
    clearLayout(flow, LayoutClear::HideUnnameAndDeleteLater);
    auto *groupIcon = new QLabel;
    groupIcon->setPixmap(
        icons::icon(QStringLiteral("group"), QColor::fromRgba(mtg::muted), 18).pixmap(18, 18));
    flow->addWidget(groupIcon);
    if (m_attendees.isEmpty()) {
        auto *only = new QLabel(QStringLiteral("Only you"));
        only->setObjectName(QStringLiteral("attendeesOnlyYou"));
        only->setStyleSheet(QStringLiteral("border:none;color:%1;font-size:12.5px;")
                                .arg(mtg::css(QColor::fromRgba(mtg::muted))));
        flow->addWidget(only);
    }
    for (const CrmMeetingAttendee &a : m_attendees) {
        auto *chip = new QToolButton;
        chip->setObjectName(QStringLiteral("attendeeChip%1").arg(a.id));
        chip->setText(a.name + QStringLiteral("  ✕"));
        chip->setToolTip(QStringLiteral("Remove"));
        chip->setStyleSheet(
            QStringLiteral("QToolButton{font-size:12px;background:%1;border:1px "
                           "solid %2;border-radius:4px;padding:2px 6px;}")
                .arg(mtg::css(QColor::fromRgba(mtg::page)), mtg::css(QColor::fromRgba(mtg::line))));
        // The id is copied for the handler. The loop variable refers into m_attendees, and that
        // list is replaced when a chip is clicked.
        const qint64 id = a.id;
        connect(chip, &QToolButton::clicked, this, [this, id] {
            m_leave->markDirty();
            // The remaining people are gathered in a new list, so m_attendees is not altered while
            // it is being walked. Entries are matched by id, so two people with the same name stay
            // apart.
            QList<CrmMeetingAttendee> kept;
            for (const CrmMeetingAttendee &x : m_attendees)
                if (x.id != id)
                    kept.append(x);
            setAttendees(kept);
        });
        flow->addWidget(chip);
    }
    auto *edit = new QLabel(m_attendees.isEmpty() ? QStringLiteral("Add") : QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("attendeesEdit"));
    edit->setStyleSheet(QStringLiteral("border:none;color:%1;font-size:12.5px;font-weight:600;")
                            .arg(mtg::css(QColor::fromRgba(mtg::brandBlue))));
    flow->addWidget(edit);
}

// Opens the picker with the present attendees and, if it is accepted, replaces the whole list by
// its selection. Removing someone in the dialog therefore removes the chip too.
QCoro::Task<> CrmMeetingFormSheet::pickAttendees()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QPointer<CrmMeetingFormSheet> self(this);
    // The dialog is a child of the sheet and goes when the sheet does. Holding it in a QPointer
    // lets the code after the wait see whether there is still a selection to read.
    QPointer<AttendeePickerDialog> dialog = new AttendeePickerDialog(m_attendees, this);
    const int answer = co_await crm_meetings_ui::showDialog(dialog, this, true);
    if (!self || !m_live->isLive() || answer != QDialog::Accepted || !dialog)
        co_return;
    setAttendees(dialog->selection());
    m_leave->markDirty();
}

void CrmMeetingFormSheet::setSaving(bool saving)
{
    crm_meetings_ui::setButtonBusy(m_submit, saving);
}

// Ends the host sheet with a result; scheduleMeeting() gets that value back. Without a SheetHost
// around the form nothing happens.
void CrmMeetingFormSheet::closeSheet(const QVariant &result)
{
    if (SheetHost *sheet = SheetHost::of(this))
        sheet->done(result);
}

// Checks the form, sends it, then reports and closes. The first check that fails shows its message
// and ends the call with the form unchanged. After a wait, members may be used only once self has
// been tested, so whatever is needed later is copied into locals beforehand.
QCoro::Task<> CrmMeetingFormSheet::save()
{
    // A second call while a send is under way ends here, before it can show messages or build
    // another request.
    if (m_send->isBusy())
        co_return;
    const QString title = m_title->text().trimmed();
    if (title.isEmpty() || !m_scheduled || !m_timeChosen) {
        crm_meetings_ui::snack(this, kRequired, kFormSnackMs);
        co_return;
    }
    const bool online = m_meetingType == QLatin1String("ONLINE");
    if (online && m_link->text().trimmed().isEmpty()) {
        crm_meetings_ui::snack(this, QStringLiteral("Meeting link required"), kFormSnackMs);
        co_return;
    }
    if (!online && m_location->text().trimmed().isEmpty()) {
        crm_meetings_ui::snack(this, QStringLiteral("Location required"), kFormSnackMs);
        co_return;
    }
    // QDateTime compares moments, not clock readings: 14:30 in India is 09:00 UTC, so at 09:10 UTC
    // it is refused. As the seconds are zero, the present minute is refused too once it has begun;
    // 10:30:00 is already past at 10:30:20.
    if (*m_scheduled < date_utils::nowUtc()) {
        crm_meetings_ui::snack(this, kPast, kFormSnackMs);
        co_return;
    }
    CrmNewMeeting meeting;
    // Just one of the two ids is set, so the meeting belongs either to a client or to an
    // associate.
    if (m_partyType == QLatin1String("client"))
        meeting.client = m_partyId;
    else
        meeting.associate = m_partyId;
    meeting.title = title;
    meeting.meetingType = m_meetingType;
    meeting.scheduled = *m_scheduled;
    // Only the field that fits the type is sent. Text left in the hidden one is dropped.
    if (online)
        meeting.meetingLink = m_link->text().trimmed();
    else
        meeting.location = m_location->text().trimmed();
    meeting.agenda = m_agenda->toPlainText().trimmed();
    for (const CrmMeetingAttendee &a : m_attendees)
        meeting.attendees.append(a.id);
    meeting.externalAttendees = m_external->text().trimmed();
    meeting.campaign = campaignToSend();

    QPointer<CrmMeetingFormSheet> self(this);
    // The closing message is shown after the sheet has ended, so it needs the window as its
    // parent. That window can close during the wait as well, hence the QPointer.
    QPointer<QWidget> window = this->window();
    // This body is built just for the fingerprint given to the guard; the step itself sends
    // meeting.
    const QJsonObject body = CrmMeetingsService::meetingBody(meeting);
    // The step fills this and save() reads it afterwards. Shared ownership keeps it alive for
    // whichever of the two lasts longer.
    auto created = std::make_shared<std::optional<CrmMeeting>>();
    // Both steps capture values and not this, so they still work if the sheet is destroyed while
    // the guard is running them.
    send::SendStep step = [meeting, created](QString key) {
        return createMeetingStep(meeting, key, created);
    };
    const QString partyType = m_partyType;
    const qint64 partyId = m_partyId;
    const QDateTime at = meeting.scheduled;
    send::CheckStep check = [partyType, partyId, title, at]() {
        return findMeeting(partyType, partyId, title, at);
    };
    setSaving(true);
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // The busy state ends before the outcome is looked at, so the button is usable again after a
    // failure as well.
    setSaving(false);
    if (!outcome.ok())
        co_return; // the guard has said why; Save is offered again
    // From here on there is nothing left to lose, so the leave guard must no longer regard the
    // form as changed.
    m_leave->markClean();
    // The meeting exists now: whatever the refresh does, the sheet closes as saved so that a
    // second tap cannot create it twice.
    QString refreshError;
    MeetingSavedCallback onSaved = m_onSaved; // outlives the sheet while it runs
    if (onSaved) {
        try {
            co_await onSaved();
        } catch (const std::exception &e) {
            // A failed refresh is kept as text and added to the message. It must not look like a
            // failed save, because the meeting already exists.
            refreshError = crm_meetings_ui::errorText(e);
        }
    }
    QString message;
    if (!*created)
        message = QStringLiteral("Meeting scheduled."); // found by the check after a time-out
    else if ((*created)->inviteQueuedTo.isEmpty())
        message = QStringLiteral("Meeting scheduled. No email address on file, so no invite was "
                                 "sent.");
    else
        message = QStringLiteral("Meeting scheduled. Invite emailed to ") +
                  (*created)->inviteQueuedTo.join(QStringLiteral(", "));
    if (!refreshError.isEmpty())
        message += QStringLiteral(" The list could not be refreshed: ") + refreshError;
    if (!self)
        co_return; // closed by the user meanwhile: nothing more is shown
    // The message is complete before this call and is shown on window, because the sheet may not
    // outlast its own closing.
    closeSheet(true);
    if (window)
        crm_meetings_ui::snack(window, message, kFormSnackMs);
}

namespace meeting_forms {

// Builds the sheet without a parent, shows it over context and waits until it ends. A sheet closed
// without a result gives an invalid QVariant, which toBool() reads as false.
QCoro::Task<bool> scheduleMeeting(QWidget *context, QString partyType, qint64 partyId,
                                  QString partyName, MeetingSavedCallback onSaved,
                                  std::optional<qint64> campaignId, std::optional<CrmAiDraft> draft)
{
    auto *sheet = new CrmMeetingFormSheet(std::move(partyType), partyId, std::move(partyName),
                                          std::move(onSaved), campaignId, std::move(draft));
    const QVariant result = co_await crm_meetings_ui::showMtgSheet(context, sheet);
    co_return result.toBool();
}

} // namespace meeting_forms
