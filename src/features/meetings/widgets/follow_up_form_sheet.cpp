/*
 * Logs a follow-up with a client or an associate: a channel, a required note and an optional next
 * date. setChannel() and setNextDate() change m_channel and m_next and rebuild the matching
 * buttons, so what is lit comes from the fields and not from the buttons' own state. save() hands
 * the send guard a step that creates the follow-up and a check that looks for it in the party's
 * timeline. After a successful send it awaits the opener's callback and closes the sheet.
 * logFollowUp() wraps all this for callers and returns whether the sheet closed as saved.
 */
#include "features/meetings/widgets/follow_up_form_sheet.h"

#include "core/utils/date_utils.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_kit_ai.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings/widgets/meetings_send.h"

#include "core/widgets/date_pick_dialog.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// value is the code that is sent and compared with m_channel; label and icon only serve the
// display.
struct ChannelRow
{
    const char *value;
    const char *label;
    const char *icon;
};

// The pills appear in this order. A draft's channel is taken over only if it is listed here, so a
// new code needs a row before a draft can preselect it.
constexpr ChannelRow kChannels[] = {
    {"CALL", "Call", "call"},    {"WHATSAPP", "WhatsApp", "chat"}, {"MESSAGE", "Message", "sms"},
    {"EMAIL", "Email", "email"}, {"VISIT", "Visit", "place"},      {"OTHER", "Other", "more_horiz"},
};

// filled matters only for a selected pill: true gives white text on the solid brand colour, as the
// channels use, false gives brand text on an 8% tint, as the dates use.
QString pillCss(bool selected, bool filled)
{
    const QColor brand = QColor::fromRgba(mtg::brandBlue);
    if (selected)
        return QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;"
                              "border-radius:6px;padding:0 10px;font-size:12.5px;"
                              "font-weight:600;}")
            .arg(filled ? mtg::css(brand) : mtg::css(brand, 0.08),
                 filled ? QStringLiteral("white") : mtg::css(brand), mtg::css(brand));
    return QStringLiteral("QPushButton{background:white;color:%1;border:1px solid %2;"
                          "border-radius:6px;padding:0 10px;font-size:12.5px;font-weight:500;}")
        .arg(mtg::css(QColor::fromRgba(mtg::ink)), mtg::css(QColor::fromRgba(mtg::line)));
}

// The quick pills and the picker's earliest day both take today from here, so they cannot disagree
// about the date.
QDate followUpToday()
{
    return date_utils::todayIst();
}

// What a new follow-up sends.
struct NewFollowUp
{
    QString channel;
    QString note;
    std::optional<QDate> next;
    // save() fills exactly one of these two ids, depending on the party type.
    std::optional<qint64> clientId;
    std::optional<qint64> associateId;
};

// Takes its arguments by value, so the coroutine owns them while it waits and does not depend on
// the sheet. A std::exception from the request becomes an Outcome here instead of reaching the
// guard as an exception.
QCoro::Task<send::Outcome> createFollowUpStep(NewFollowUp f, QString key)
{
    try {
        co_await CrmMeetingsService::createFollowUp(f.channel, f.note, f.next, f.clientId,
                                                    f.associateId, key);
    } catch (const std::exception &e) {
        co_return meetings_send::failure(e);
    }
    co_return send::Outcome::done();
}

// Whether entries hold this follow-up, logged since sentAt (give or take the clocks'
// difference). Kept out of the coroutine: GCC 12 mishandles locals around a co_return.
send::CheckResult followUpAmong(const QList<CrmTimelineEntry> &entries, const QString &note,
                                const QDateTime &sentAt)
{
    // Sent at 10:00, the limit is 9:45: an entry created at 9:50 can match, one from 9:40 cannot.
    const QDateTime since = sentAt.addSecs(-15 * 60);
    for (const CrmTimelineEntry &e : entries) {
        // Only the description is trimmed, because save() passes a note that already is. Channel
        // and next date are not compared, so the same note within the time limit is enough for a
        // match.
        if (e.eventType != QLatin1String("FOLLOW_UP") || e.description.trimmed() != note)
            continue;
        // An entry without a valid time passes, as it cannot be shown to be too old.
        if (e.createdAt.isValid() && e.createdAt < since)
            continue;
        QJsonObject record;
        record.insert(QStringLiteral("id"), e.id);
        return send::CheckResult::found(record);
    }
    return send::CheckResult::notFound();
}

// After a time-out: whether the party's timeline now holds this follow-up.
QCoro::Task<send::CheckResult> findFollowUp(QString partyType, qint64 partyId, QString note,
                                            QDateTime sentAt)
{
    // A failed fetch is not caught, so it reaches the awaiting caller as an exception and is not
    // mistaken for "not found".
    const QList<CrmTimelineEntry> entries =
        co_await CrmMeetingsService::fetchPartyTimeline(partyType, partyId);
    co_return followUpAmong(entries, note, sentAt);
}

} // namespace

// partyName is used for the header alone; type and id are stored because save() needs them to
// address the request.
CrmFollowUpFormSheet::CrmFollowUpFormSheet(QString partyType, qint64 partyId, QString partyName,
                                           FollowUpSavedCallback onSaved,
                                           std::optional<CrmAiDraft> draft, QWidget *parent)
    : QWidget(parent), m_partyType(std::move(partyType)), m_partyId(partyId),
      m_onSaved(std::move(onSaved)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("followUpFormSheet"));
    setMaximumWidth(560);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new MtgSheetHeader(QStringLiteral("add_comment"),
                                        QStringLiteral("Log follow-up"), partyName));
    // sheetBody() sets column through the pointer; the fields below go into that layout, inside
    // the scroll area it returns.
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = crm_meetings_ui::sheetBody(&column, 0);
    if (draft) {
        column->addWidget(new CrmAiNotice(aiNoticeOf(*draft)));
        column->addSpacing(12);
    }
    column->addWidget(mtg_kit::fieldLabel(QStringLiteral("Contacted via")));
    m_channels = new QWidget;
    // The layout is found later through m_channels->layout(), so it has to be in place before
    // refreshChannels() first runs.
    new FlowLayout(m_channels, 6, 6);
    column->addWidget(m_channels);
    column->addSpacing(14);
    column->addWidget(mtg_kit::fieldLabel(QStringLiteral("What was discussed?")));
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("followUpNote"));
    m_note->setFixedHeight(84);
    crm_meetings_ui::mtgInputDecoration(m_note, QStringLiteral("Short note on the conversation"));
    column->addWidget(m_note);
    column->addSpacing(14);
    column->addWidget(mtg_kit::fieldLabel(QStringLiteral("Next follow-up (optional)")));
    m_dates = new QWidget;
    new FlowLayout(m_dates, 6, 6);
    column->addWidget(m_dates);
    column->addStretch();
    outer->addWidget(scroll, 1);
    outer->addLayout(crm_meetings_ui::formFooter(
        &m_cancel, &m_submit, QStringLiteral("followUpCancel"), QStringLiteral("followUpSubmit"),
        QStringLiteral("Save follow-up")));
    m_send = meetings_send::makeGuard(this, this,
                                      {QStringLiteral("the follow-up"), QStringLiteral("saved")});
    m_send->addControls({m_submit, m_cancel});
    connect(m_send, &send::SendGuard::busyChanged, m_submit,
            [this](bool busy) { crm_meetings_ui::setButtonBusy(m_submit, busy); });
    // m_leave is not set yet at this point. The lambda reads the member when the button is
    // clicked, by which time the constructor has created it.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_leave->leave(); });
    connect(m_submit, &QPushButton::clicked, this, [this] { save(); });

    if (draft) {
        // A draft channel that is not in the table, such as "FAX", is ignored and m_channel keeps
        // its default.
        for (const ChannelRow &row : kChannels)
            if (draft->channel == QLatin1String(row.value))
                m_channel = draft->channel;
        m_note->setPlainText(draft->note);
        m_next = draft->nextFollowupDate;
    }
    refreshChannels();
    refreshNextDate();
    // Created last, when the fields already hold their starting values. The setters test m_leave
    // for null to allow for the time before this.
    m_leave = new LeaveGuard(this);
}

QString CrmFollowUpFormSheet::note() const
{
    return m_note->toPlainText();
}

void CrmFollowUpFormSheet::setChannel(const QString &channel)
{
    // Choosing the channel that is already set is no edit, so it does not mark the form as
    // changed.
    if (m_leave && channel != m_channel)
        m_leave->markDirty();
    m_channel = channel;
    // Needed even when the channel is the same: the chips are checkable, so a click on the lit one
    // unchecks it, and the rebuild lights it again.
    refreshChannels();
}

void CrmFollowUpFormSheet::setNextDate(std::optional<QDate> date)
{
    // Clearing a date counts as a change too, since an empty optional differs from one with a
    // value.
    if (m_leave && date != m_next)
        m_leave->markDirty();
    m_next = date;
    refreshNextDate();
}

void CrmFollowUpFormSheet::refreshChannels()
{
    // This can run inside the click of one of the chips being removed, so that chip has to outlive
    // the call; keep this in mind when changing the clear mode.
    clearLayout(m_channels->layout(), LayoutClear::RetirePage);
    for (const ChannelRow &row : kChannels) {
        const QString value = QString::fromLatin1(row.value);
        const bool on = value == m_channel;
        auto *chip =
            new QPushButton(icons::icon(QString::fromLatin1(row.icon),
                                        on ? QColor(Qt::white) : QColor::fromRgba(mtg::muted), 15),
                            QString::fromLatin1(row.label));
        chip->setObjectName(QStringLiteral("channel_") + value);
        chip->setFixedHeight(30);
        chip->setCheckable(true);
        chip->setChecked(on);
        chip->setStyleSheet(pillCss(on, true));
        connect(chip, &QPushButton::clicked, this, [this, value] { setChannel(value); });
        m_channels->layout()->addWidget(chip);
    }
}

void CrmFollowUpFormSheet::refreshNextDate()
{
    clearLayout(m_dates->layout(), LayoutClear::RetirePage);
    const QDate today = followUpToday();
    const struct
    {
        const char *name;
        const char *label;
        int days;
    } quick[] = {{"nextTomorrow", "Tomorrow", 1},
                 {"nextIn3Days", "In 3 days", 3},
                 {"nextWeek", "Next week", 7}};
    bool quickPicked = false;
    for (const auto &q : quick) {
        const QDate date = today.addDays(q.days);
        // An empty m_next equals no date, so no pill is lit then.
        const bool on = m_next == date;
        quickPicked = quickPicked || on;
        auto *pill = new QPushButton(QString::fromLatin1(q.label));
        pill->setObjectName(QString::fromLatin1(q.name));
        pill->setFixedHeight(30);
        pill->setCheckable(true);
        pill->setChecked(on);
        pill->setStyleSheet(pillCss(on, false));
        // Tapping the lit pill clears the date. The captured on stays right because each change
        // made through setNextDate() rebuilds the pills.
        connect(pill, &QPushButton::clicked, this,
                [this, date, on] { setNextDate(on ? std::nullopt : std::optional<QDate>(date)); });
        m_dates->layout()->addWidget(pill);
    }
    // True only for a date no quick pill covers. If today is the 10th, the pills stand for the
    // 11th, 13th and 17th: the 13th lights "In 3 days" and leaves "Pick date", while the 14th is
    // shown on this button.
    const bool picked = m_next && !quickPicked;
    auto *pick = new QPushButton(
        icons::icon(QStringLiteral("calendar_today"),
                    picked ? QColor::fromRgba(mtg::brandBlue) : QColor::fromRgba(mtg::muted), 15),
        picked ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                     .toString(*m_next, QStringLiteral("d MMM yyyy"))
               : QStringLiteral("Pick date"));
    pick->setObjectName(QStringLiteral("nextPick"));
    pick->setFixedHeight(30);
    pick->setCheckable(true);
    pick->setChecked(picked);
    pick->setStyleSheet(pillCss(picked, false));
    connect(pick, &QPushButton::clicked, this, [this] { pickDate(); });
    m_dates->layout()->addWidget(pick);
    if (m_next) {
        auto *clear = new QPushButton(QStringLiteral("Clear"));
        clear->setObjectName(QStringLiteral("nextClear"));
        crm_meetings_ui::mtgTextButton(clear);
        connect(clear, &QPushButton::clicked, this, [this] { setNextDate(std::nullopt); });
        m_dates->layout()->addWidget(clear);
    }
}

QCoro::Task<> CrmFollowUpFormSheet::pickDate()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QPointer<CrmFollowUpFormSheet> self(this);
    const QDate today = followUpToday();
    const QDate initial = m_next.value_or(today);
    const QDate last(2100, 1, 1);
    auto picking = date_pick::pickDate(this, initial, today, last);
    const std::optional<QDate> picked = co_await std::move(picking);
    // Leaving the picker without a date keeps m_next as it was; removing it is done with Clear or
    // a second tap on the lit pill.
    if (!self || !m_live->isLive() || !picked)
        co_return;
    setNextDate(*picked);
}

QCoro::Task<> CrmFollowUpFormSheet::save()
{
    if (m_send->isBusy())
        co_return;
    const QString note = m_note->toPlainText().trimmed();
    if (note.isEmpty()) {
        crm_meetings_ui::snack(this, QStringLiteral("Note is required"), 4000);
        co_return;
    }
    // Any party type other than "client" is sent as an associate.
    const bool client = m_partyType == QLatin1String("client");
    QPointer<CrmFollowUpFormSheet> self(this);
    // The message at the end is shown after the sheet has closed, so the window is looked up now.
    // It is a QPointer because the window may also go away during the waits.
    QPointer<QWidget> window = this->window();
    const std::optional<qint64> clientId = client ? std::optional<qint64>(m_partyId) : std::nullopt;
    const std::optional<qint64> associateId =
        client ? std::nullopt : std::optional<qint64>(m_partyId);
    // This body serves only for the fingerprint; the request is made from followUp below. Both
    // must carry the same values, so a new field has to be added to each.
    const QJsonObject body =
        CrmMeetingsService::followUpBody(m_channel, note, m_next, clientId, associateId);
    NewFollowUp followUp;
    followUp.channel = m_channel;
    followUp.note = note;
    followUp.next = m_next;
    followUp.clientId = clientId;
    followUp.associateId = associateId;
    // Captures a copy and not the sheet, so the step can run whatever happens to the form; the key
    // comes from the guard.
    send::SendStep step = [followUp](QString key) { return createFollowUpStep(followUp, key); };
    const QString partyType = m_partyType;
    const qint64 partyId = m_partyId;
    // Taken before the send starts, so an entry the server creates for it is not older than this,
    // apart from clock differences. UTC keeps it independent of the local time zone.
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();
    send::CheckStep check = [partyType, partyId, note, sentAt]() {
        return findFollowUp(partyType, partyId, note, sentAt);
    };
    QCoro::Task<send::Outcome> running = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(running);
    if (!self || !outcome.ok())
        co_return; // the guard has said why; Save is offered again
    // Done before the callback and the closing, so that the saved entries no longer count as
    // unsaved changes.
    m_leave->markClean();
    // Logged on the server: close as saved even when the opener's refresh fails, so a second
    // tap cannot log it twice.
    QString refreshError;
    FollowUpSavedCallback onSaved = m_onSaved; // outlives the sheet while it runs
    if (onSaved) {
        try {
            co_await onSaved();
        } catch (const std::exception &e) {
            // Kept for later instead of returning, because the sheet still has to close as saved.
            refreshError = crm_meetings_ui::errorText(e);
        }
    }
    // The callback was another wait, during which the sheet may have been destroyed.
    if (!self)
        co_return;
    // This true is the result logFollowUp() passes on to its caller.
    if (SheetHost *sheet = SheetHost::of(this))
        sheet->done(true);
    // Uses only locals, as the sheet has been told to close and its members should not be relied
    // on from here.
    if (window && !refreshError.isEmpty())
        crm_meetings_ui::snack(
            window,
            QStringLiteral("Follow-up saved. The list could not be refreshed: ") + refreshError,
            4000);
}

namespace meeting_forms {

// The arguments are taken by value so that they belong to the coroutine and are moved into the
// sheet.
QCoro::Task<bool> logFollowUp(QWidget *context, QString partyType, qint64 partyId,
                              QString partyName, FollowUpSavedCallback onSaved,
                              std::optional<CrmAiDraft> draft)
{
    auto *sheet = new CrmFollowUpFormSheet(std::move(partyType), partyId, std::move(partyName),
                                           std::move(onSaved), std::move(draft));
    const QVariant result = co_await crm_meetings_ui::showMtgSheet(context, sheet);
    // An empty QVariant converts to false, so a sheet that ends without a result counts as not
    // saved.
    co_return result.toBool();
}

} // namespace meeting_forms
