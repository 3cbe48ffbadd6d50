/*
 * Builds the button bar under the lead pane, decides which buttons show and which are enabled, and
 * runs the flows behind them as coroutines. A change of lead goes through refill(), which swaps
 * the two rows and ends in updateEnabled(), where the enabled state is decided. A change of window
 * width either rebuilds the buttons or only moves the right margin. A flow may be suspended while
 * the pane changes lead or is destroyed, so it takes the lead id or a copy of the lead before
 * waiting and checks a QPointer to the bar afterwards. Outcomes leave as signals; the bar reloads
 * nothing itself.
 */
#include "features/lead_list/widgets/lead_detail_actions.h"

#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/widgets/effects.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/route_gate.h"
#include "features/lead_list/widgets/lead_action_button.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_notes.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/lead_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace look = lead_activity_look;

namespace {

constexpr int padding = 12;
// From this window width on, the right margin is 140 instead of the usual 12: a window of 1000
// gets 140, one of 999 gets 12.
constexpr int wideWindow = 1000;
constexpr int wideRightRoom = 140;
constexpr int wideHeight = 36;
constexpr int narrowHeight = 40;
constexpr int shadowBlur = 12;
// Negative, so the shadow falls above the bar, onto the content it sits under.
constexpr int shadowRise = -2;
constexpr int shadowAlpha = 15;

// The bar's white ground with its top rule.
class BarGround : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The ground goes first: painted after the rule, it would cover that one-pixel line.
        p.fillRect(rect(), look::color(look::surface));
        p.fillRect(QRect(0, 0, width(), 1), look::color(look::rule));
    }
};

} // namespace

namespace lead_detail_actions {

// Both the enabled check and the click ask here, so the route that was checked for the button is
// the one openOnboarding() pushes for the same lead.
QString onboardingRoute(const Lead &lead)
{
    return OnboardingTypeOptions::isAssociateSide(lead.clientType) ? associateOnboardingRoute
                                                                   : lmsOnboardingRoute;
}

} // namespace lead_detail_actions

LeadDetailActions::LeadDetailActions(const Lead &lead, bool lost, FollowUpAction followUp,
                                     RestoreAction restore, QWidget *parent)
    : QWidget(parent), m_lead(lead), m_lost(lost), m_followUp(std::move(followUp)),
      m_restore(std::move(restore)), m_live(new LiveState(this, this)),
      m_noteSend(new send::SendGuard(this, {QStringLiteral("the note"), QStringLiteral("added")}))
{
    setObjectName(QStringLiteral("leadDetailActions"));
    m_noteSend->setShowsErrors(false); // failures show in the pane's own look
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new BarGround(this);
    outer->addWidget(m_body);
    effects::Shadow shadow;
    shadow.blur = shadowBlur;
    shadow.offset = QPoint(0, shadowRise);
    shadow.color = QColor(0, 0, 0, shadowAlpha);
    shadow.radius = 0;
    effects::addShadow(m_body, shadow);
    // Needs m_body, so it comes last. The window may not have its final width yet, or may still
    // change; showEvent() compares again and corrects the layout.
    rebuild();
}

// May be called while a flow is waiting. Such a flow goes on with the lead it started with, and
// addNote() stops asking again once the id here differs.
void LeadDetailActions::setLead(const Lead &lead, bool lost)
{
    m_lead = lead;
    m_lost = lost;
    // The buttons stay: another lead only changes which set shows and what they offer.
    refill();
}

void LeadDetailActions::setStatusLogging(bool busy)
{
    m_statusLogging = busy;
    updateEnabled();
}

// The limit itself counts as wide: 559 is narrow, 560 is not. The window is measured, not the bar,
// so a slim pane in a large window keeps the wide layout.
bool LeadDetailActions::isNarrow() const
{
    return window()->width() < lead_detail_actions::narrowWidth;
}

int LeadDetailActions::rightRoom() const
{
    return window()->width() >= wideWindow ? wideRightRoom : padding;
}

void LeadDetailActions::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bar may be shown under another top-level window than before. The filter moves with it,
    // so resizes of the former window no longer reach this bar.
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // rebuild() ends in refill(), which sets the right margin too, so one of the two calls is
    // enough.
    if (isNarrow() != m_narrow)
        rebuild();
    else if (rightRoom() != m_right)
        refill();
}

bool LeadDetailActions::eventFilter(QObject *watched, QEvent *event)
{
    // Work is done only when a limit is crossed. Going from 1200 to 1100 changes neither value and
    // costs nothing; going from 1100 to 900 changes the margin from 140 to 12 and needs only
    // refill().
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        if (isNarrow() != m_narrow)
            rebuild();
        else if (rightRoom() != m_right)
            refill();
    }
    // The event is passed on, not swallowed: the window still has to handle its own resize.
    return QWidget::eventFilter(watched, event);
}

// The object name is the key by which refill() and updateEnabled() recognise a button, so a
// renamed button would silently fall back to the default rule there. The height is taken from
// m_narrow, which must be up to date before the call.
LeadActionButton *LeadDetailActions::addButton(const QString &name, QRgb color, const QString &icon,
                                               const QString &label, bool primary, bool iconOnly,
                                               const QString &tooltip, QWidget *row)
{
    auto *button =
        new LeadActionButton({look::color(color), icon, label, m_narrow ? narrowHeight : wideHeight,
                              iconOnly, primary, tooltip},
                             row);
    button->setObjectName(name);
    m_buttons.append(button);
    return button;
}

void LeadDetailActions::rebuild()
{
    // Built again only when the window crosses the narrow width (the buttons' height and rows).
    m_narrow = isNarrow();
    // Buttons go before their rows. Deleting a row first would delete its child buttons with it
    // and leave dangling pointers in m_buttons. On the first run the list is empty and the row
    // pointers are null, which delete accepts.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    delete m_lostRow;
    delete m_openRow;
    // A widget holds one layout at a time, so the old one must be gone before the new stack can be
    // installed on m_body.
    delete m_body->layout();
    auto *stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_lostRow = new QWidget(m_body);
    auto *lostRow = new QHBoxLayout(m_lostRow);
    auto *restoreButton =
        addButton(QStringLiteral("restoreLeadButton"), look::green, QStringLiteral("restore"),
                  QStringLiteral("Restore lead"), true, false, {}, m_lostRow);
    connect(restoreButton, &QAbstractButton::clicked, this, [this] { restore(); });
    lostRow->addWidget(restoreButton);
    lostRow->addStretch(1);
    stack->addWidget(m_lostRow);

    m_openRow = new QWidget(m_body);
    auto *onboarding = addButton(QStringLiteral("lmsOnboardingButton"), look::green,
                                 QStringLiteral("rocket_launch"), QStringLiteral("LMS Onboarding"),
                                 true, false, {}, m_openRow);
    auto *followUp =
        addButton(QStringLiteral("followUpButton"), look::amber, QStringLiteral("schedule"),
                  QStringLiteral("Follow-up"), false, false, {}, m_openRow);
    auto *meeting =
        addButton(QStringLiteral("meetingButton"), look::blue, QStringLiteral("video_call"),
                  QStringLiteral("Meeting"), false, false, {}, m_openRow);
    auto *note = addButton(QStringLiteral("addNoteButton"), look::plum, QStringLiteral("note_add"),
                           QStringLiteral("Add Note"), false, false, {}, m_openRow);
    auto *lost =
        addButton(QStringLiteral("markLostButton"), look::red, QStringLiteral("delete_outline"),
                  QStringLiteral("Mark Lost"), false, true, {}, m_openRow);
    connect(onboarding, &QAbstractButton::clicked, this, [this] { openOnboarding(); });
    connect(followUp, &QAbstractButton::clicked, this, [this] { openFollowUp(); });
    connect(meeting, &QAbstractButton::clicked, this, [this] { openMeetingForm(); });
    connect(note, &QAbstractButton::clicked, this, [this] { addNote(); });
    // No status is logged here. The pane is asked to open its pick for LOST and reports the
    // running log back through setStatusLogging().
    connect(lost, &QAbstractButton::clicked, this,
            [this] { emit subStatusPickRequested(QStringLiteral("LOST")); });

    // Narrow windows get two rows whose buttons share the width equally; the icon-only lost button
    // has no stretch and keeps its own width. Wide windows let the five buttons flow and wrap at
    // their natural size.
    if (m_narrow) {
        auto *rows = new QVBoxLayout(m_openRow);
        rows->setSpacing(look::gap);
        auto *first = new QHBoxLayout;
        first->setSpacing(look::gap);
        first->addWidget(onboarding, 1);
        first->addWidget(followUp, 1);
        auto *second = new QHBoxLayout;
        second->setSpacing(look::gap);
        second->addWidget(meeting, 1);
        second->addWidget(note, 1);
        second->addWidget(lost);
        rows->addLayout(first);
        rows->addLayout(second);
    } else {
        auto *flow = new FlowLayout(m_openRow, look::gap, look::gap);
        for (LeadActionButton *button : {onboarding, followUp, meeting, note, lost})
            flow->addWidget(button);
    }
    stack->addWidget(m_openRow);
    // The new rows have neither margins nor visibility set. Clearing both remembered values makes
    // refill() apply them; -1 can never equal rightRoom(), which answers 12 or 140.
    m_shownLost.reset();
    m_right = -1;
    refill();
}

void LeadDetailActions::refill()
{
    // Each set is shown, hidden or changed only when it differs, so that another lead like the
    // last one leaves the bar as it was (no layout, no repaint of its shadow).
    const int right = rightRoom();
    if (right != m_right) {
        m_right = right;
        m_lostRow->layout()->setContentsMargins(padding, padding, right, padding);
        m_openRow->layout()->setContentsMargins(padding, padding, right, padding);
    }
    // An empty m_shownLost differs from both true and false, so the first pass after a rebuild
    // takes this branch whatever the lead is.
    if (m_shownLost != m_lost) {
        m_shownLost = m_lost;
        // The row going is hidden first: showing a row lays the pane out at once, and it is
        // then laid out with the bar as it ends, not with both rows and again without one.
        QWidget *going = m_lost ? m_openRow : m_lostRow;
        QWidget *coming = m_lost ? m_lostRow : m_openRow;
        going->setVisible(false);
        coming->setVisible(true);
    }
    // The tip gives the reason when updateEnabled() disables the button because of the lead. A
    // running status log disables it as well but leaves the tip alone.
    const QString lostTip = m_lead.isEditable()
                                ? QStringLiteral("Mark Lost")
                                : QStringLiteral("Locked while onboarding / converted");
    for (LeadActionButton *button : std::as_const(m_buttons)) {
        if (button->objectName() == QLatin1String("markLostButton") && button->toolTip() != lostTip)
            button->setToolTip(lostTip);
    }
    updateEnabled();
}

void LeadDetailActions::updateEnabled()
{
    const bool editable = m_lead.isEditable();
    for (LeadActionButton *button : std::as_const(m_buttons)) {
        const QString name = button->objectName();
        // The lead's own lock is the default and is the whole rule for "Follow-up". Restoring and
        // adding a note do not depend on it: with a locked lead and nothing running, "Add Note"
        // stays enabled while the other buttons of its row are disabled. For the two routed
        // buttons the route is looked at only if the lead is editable.
        bool enabled = editable;
        if (name == QLatin1String("restoreLeadButton"))
            enabled = bool(m_restore) && !m_restoring;
        else if (name == QLatin1String("addNoteButton"))
            enabled = !m_addingNote;
        else if (name == QLatin1String("markLostButton"))
            enabled = editable && !m_statusLogging;
        else if (name == QLatin1String("meetingButton"))
            enabled = editable && route_gate::bind(button, lead_detail_actions::meetingFormRoute);
        else if (name == QLatin1String("lmsOnboardingButton"))
            enabled =
                editable && route_gate::bind(button, lead_detail_actions::onboardingRoute(m_lead));
        button->setEnabled(enabled);
    }
}

// The conditions are tested again here because the method is public and can be started without the
// button. A page closed without a result gives an invalid QVariant, which reads as false, so
// nothing is reported.
QCoro::Task<> LeadDetailActions::openOnboarding()
{
    if (m_lost || !m_lead.isEditable())
        co_return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<LeadDetailActions> self(this);
    const QString route = lead_detail_actions::onboardingRoute(m_lead);
    const QVariantMap args{{lead_detail_actions::argLeadId, m_lead.id}};
    const QVariant result = co_await navigator->push(route, args);
    if (self && m_live->isLive() && result.toBool())
        emit activityLogged();
}

QCoro::Task<> LeadDetailActions::openFollowUp()
{
    if (m_lost || !m_lead.isEditable() || !m_followUp)
        co_return;
    QPointer<LeadDetailActions> self(this);
    // Copies held by the coroutine itself: setLead() may replace m_lead while the sheet is open,
    // and the bar with its m_followUp may be destroyed before the action finishes.
    const FollowUpAction action = m_followUp;
    const Lead lead = m_lead;
    const std::optional<QDateTime> noDue;
    const bool saved = co_await action(lead, noDue);
    if (self && m_live->isLive() && saved)
        emit timelineReloadRequested();
}

QCoro::Task<> LeadDetailActions::openMeetingForm()
{
    if (m_lost || !m_lead.isEditable())
        co_return;
    Navigator *navigator = Navigator::of(this);
    // Leaves quietly when the route is not registered, so a direct call behaves like the disabled
    // button.
    if (!navigator || !navigator->hasRoute(lead_detail_actions::meetingFormRoute))
        co_return;
    QPointer<LeadDetailActions> self(this);
    const QVariantMap args{{lead_detail_actions::argLeadId, m_lead.id},
                           {lead_detail_actions::argLeadName, m_lead.name}};
    const QVariant result = co_await navigator->push(lead_detail_actions::meetingFormRoute, args);
    if (self && m_live->isLive() && result.toBool())
        emit activityLogged();
}

// Asks for the text, sends it, and after a failed send asks again with the same text. The loop
// ends when the sheet is dismissed, the note is saved, the send times out, the pane is no longer
// live or it has moved to another lead.
QCoro::Task<> LeadDetailActions::addNote()
{
    if (m_lost || m_addingNote)
        co_return;
    QPointer<LeadDetailActions> self(this);
    QPointer<QWidget> anchor(window());
    const qint64 leadId = m_lead.id;
    // Stays set through all rounds of the loop, including the time the sheet is open, so a second
    // press cannot start another note.
    m_addingNote = true;
    updateEnabled();
    QString draft;
    for (;;) {
        auto asking = lead_notes::askNote(this, m_lead.name, draft);
        const std::optional<QString> note = co_await std::move(asking);
        // The bar is gone, so its members must not be touched, not even to clear the flag. The
        // other ways out use break, which leads to the reset below the loop.
        if (!self)
            co_return;
        if (!note || !m_live->isLive())
            break;
        const QString text = *note;
        send::SendStep step =
            lead_send::step([leadId, text] { return LeadsService::addNote(leadId, text); });
        // The fingerprint is made from the lead id and the body, so it differs as soon as the text
        // or the lead does.
        QJsonObject body;
        body.insert(QStringLiteral("note"), text);
        QCoro::Task<send::Outcome> sending =
            m_noteSend->run(lead_send::fingerprint(leadId, body), std::move(step));
        const send::Outcome sent = co_await sending;
        if (!self)
            co_return;
        if (!m_live->isLive())
            break;
        if (sent.ok()) {
            look::showSuccess(anchor, QStringLiteral("Note added to the timeline"));
            emit timelineReloadRequested();
            break;
        }
        if (sent.timedOut)
            break; // told by the guard; the note may have been added
        look::showFailure(anchor, QStringLiteral("Failed to add note: ") +
                                      QString(sent.message).remove(QStringLiteral("Exception: ")));
        // Another round would give the sheet the name of the lead now shown, while the text would
        // still be sent to leadId.
        if (m_lead.id != leadId)
            break;
        draft = text; // the sheet comes back with what was typed
    }
    m_addingNote = false;
    updateEnabled();
}

QCoro::Task<> LeadDetailActions::restore()
{
    if (!m_lost || !m_restore || m_restoring)
        co_return;
    QPointer<LeadDetailActions> self(this);
    const RestoreAction action = m_restore;
    const Lead lead = m_lead;
    m_restoring = true;
    updateEnabled();
    co_await action(lead);
    if (!self)
        co_return;
    // The flag is cleared even when the pane is no longer live, or the button would stay disabled
    // if the bar were used again; only the signal depends on it.
    m_restoring = false;
    updateEnabled();
    if (m_live->isLive())
        emit timelineReloadRequested();
}
