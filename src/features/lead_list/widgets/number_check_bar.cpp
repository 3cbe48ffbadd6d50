/*
 * Shows that a lead's number waits for a check and, for roles that may answer, sends the answer.
 * The constructor builds the band and creates the two buttons only when mayAnswer allows it;
 * answer() takes their absence as a refusal. A click runs answer(), which confirms a wrong number,
 * sends the decision through the guard, merges the reply into the lead with answered() and emits
 * leadPatched, then activityLogged. Every wait can outlast the bar, so the code checks after each
 * one that the bar exists and is live before touching members.
 */
#include "features/lead_list/widgets/number_check_bar.h"

#include "core/session/live_state.h"
#include "features/lead_list/widgets/lead_action_button.h"
#include "features/lead_list/widgets/lead_activity_dialogs.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace look = lead_activity_look;

namespace {

// The band's amber ground with its top border.
class CheckBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The order matters: the one-pixel rule is painted over the top edge of the ground.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), look::color(look::amberFill));
        p.fillRect(QRect(0, 0, width(), 1), look::color(look::rule));
    }
};

// Asks before a lead is marked lost. Just the code 1 of "Mark lost" counts as a yes; the 0 of
// "Cancel" and any other result the dialog may end with count as a no.
QCoro::Task<bool> confirmWrongNumber(QWidget *context)
{
    using lead_activity_dialogs::Choice;
    QList<Choice> choices{{QStringLiteral("Cancel"), 0, false, QStringLiteral("cancelButton")},
                          {QStringLiteral("Mark lost"), 1, true, QStringLiteral("markLostButton")}};
    QDialog *dialog = lead_activity_dialogs::choiceDialog(
        QStringLiteral("wrongNumberDialog"), QStringLiteral("Mark lead as Lost?"),
        QStringLiteral("The number is wrong. This lead will move to the Lost list."), choices);
    const int code = co_await lead_activity_dialogs::run(context, dialog);
    co_return code == 1;
}

} // namespace

NumberCheckBar::NumberCheckBar(const Lead &lead, const QString &lmsRole, QWidget *parent)
    : QWidget(parent), m_lead(lead), m_live(new LiveState(this, this)),
      m_send(
          new send::SendGuard(this, {QStringLiteral("the number check"), QStringLiteral("saved")}))
{
    setObjectName(QStringLiteral("numberCheckBar"));
    m_send->setShowsErrors(false); // shown in the pane's own look
    auto *band = new CheckBand(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(band);

    const bool answers = mayAnswer(lmsRole);
    auto *layout = new QVBoxLayout(band);
    layout->setContentsMargins(look::checkPaddingH, look::checkPaddingV, look::checkPaddingH,
                               look::checkPaddingV);
    layout->setSpacing(look::gap);
    auto *line = new QHBoxLayout;
    line->setSpacing(look::gap);
    line->addWidget(look::iconLabel(QStringLiteral("phone_missed"), look::color(look::amber),
                                    look::checkIconSize, band));
    auto *text = look::label(headline(lead, answers), look::amber, look::checkTextSize,
                             theme::weightSemiBold, band);
    text->setObjectName(QStringLiteral("numberCheckText"));
    text->setWordWrap(true);
    line->addWidget(text, 1);
    layout->addLayout(line);
    // Leaves m_wrong and m_fine null for the other roles, which is what answer() and
    // setAnswering() test for.
    if (!answers)
        return;

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(look::gap);
    m_wrong =
        new LeadActionButton({look::color(look::red), QStringLiteral("phone_disabled"),
                              QStringLiteral("Wrong number · Mark lost"), look::checkButtonHeight},
                             band);
    m_wrong->setObjectName(QStringLiteral("wrongNumberButton"));
    m_fine = new LeadActionButton({look::color(look::green), QStringLiteral("phone_forwarded"),
                                   QStringLiteral("Number is fine · Send back"),
                                   look::checkButtonHeight},
                                  band);
    m_fine->setObjectName(QStringLiteral("numberFineButton"));
    buttons->addWidget(m_wrong, 1);
    buttons->addWidget(m_fine, 1);
    layout->addLayout(buttons);
    connect(m_wrong, &QAbstractButton::clicked, this, [this] { answer(false); });
    connect(m_fine, &QAbstractButton::clicked, this, [this] { answer(true); });
}

// An exact match: "tl" or an empty role may not answer.
bool NumberCheckBar::mayAnswer(const QString &lmsRole)
{
    return lmsRole == QLatin1String("TL") || lmsRole == QLatin1String("ADMIN");
}

QString NumberCheckBar::headline(const Lead &lead, bool mayAnswer)
{
    return LeadFieldOptions::contactOutcomeLabel(lead.contactOutcome) +
           (mayAnswer ? QStringLiteral(": check the number")
                      : QStringLiteral(": waiting for your TL to check the number"));
}

// Builds a new lead from the reply and leaves the given one as it is. A field not set in changes
// keeps its value, so a reply without a usable status or attempt count leaves those two alone.
Lead NumberCheckBar::answered(const Lead &lead, const QJsonObject &answer)
{
    Lead::Changes changes;
    const QJsonValue status = answer.value(QStringLiteral("status"));
    if (status.isString())
        changes.status = status.toString();
    const QJsonValue outcome = answer.value(QStringLiteral("contact_outcome"));
    // Set in either case: a reply without an outcome empties the old one, which belonged to the
    // number check now settled.
    changes.contactOutcome = outcome.isString() ? outcome.toString() : QString();
    const QJsonValue attempts = answer.value(QStringLiteral("contact_attempts"));
    // JSON numbers arrive as doubles, so only whole ones are taken: 3.0 becomes 3, while 2.5
    // differs from its truncated value 2 and is ignored.
    if (attempts.isDouble() && attempts.toDouble() == double(qint64(attempts.toDouble())))
        changes.contactAttempts = qint64(attempts.toDouble());
    // The check is over whatever the reply contains, so these two do not depend on it.
    changes.numberCheckPending = false;
    changes.isNurture = false;
    // Leaving the field unset would keep the old time, so a missing or null time has to be cleared
    // through the separate flag.
    const QJsonValue next = answer.value(QStringLiteral("next_attempt_at"));
    if (next.isString())
        changes.nextAttemptAt = next.toString();
    else
        changes.clearNextAttemptAt = true;
    return lead.copyWith(changes);
}

QString NumberCheckBar::successText(const Lead &lead, bool valid)
{
    if (!valid)
        return QStringLiteral("Lead marked lost: wrong number");
    // A missing name and one made of spaces are treated alike, giving "Sent back to the assignee
    // as New".
    const QString user = lead.assignedUserName.value_or(QString()).trimmed();
    return QStringLiteral("Sent back to ") +
           (user.isEmpty() ? QStringLiteral("the assignee") : user) + QStringLiteral(" as New");
}

// The buttons are tested because the bar has none for a role that may not answer.
void NumberCheckBar::setAnswering(bool answering)
{
    m_answering = answering;
    if (m_wrong)
        m_wrong->setEnabled(!answering);
    if (m_fine)
        m_fine->setEnabled(!answering);
}

QCoro::Task<> NumberCheckBar::answer(bool valid)
{
    // Refuses a second answer while one is being sent, and any answer from a bar built without
    // buttons.
    if (m_answering || !m_wrong)
        co_return;
    QPointer<NumberCheckBar> self(this);
    // The messages are shown over the window instead of the bar, as the bar may be removed once
    // the lead is patched.
    QPointer<QWidget> anchor(window());
    if (!valid) {
        const bool confirmed = co_await confirmWrongNumber(this);
        // m_answering is tested again because it is not yet set while the dialog is open, so
        // another answer may have started meanwhile.
        if (!self || !m_live->isLive() || !confirmed || m_answering)
            co_return;
    }
    setAnswering(true);
    // Keeps the lead as it was before the reply; the success message still names the assignee from
    // this copy after m_lead is replaced.
    const Lead lead = m_lead;
    const QString decision = valid ? QStringLiteral("VALID") : QStringLiteral("INVALID");
    const qint64 id = lead.id;
    // The step captures values and not the bar, so it does not depend on the bar's lifetime.
    send::SendStep step =
        lead_send::objectStep([id, decision] { return LeadsService::checkNumber(id, decision); });
    // Serves the fingerprint alone: together with the id it tells a VALID answer from an INVALID
    // one for the same lead. The request itself is made by the step.
    QJsonObject body;
    body.insert(QStringLiteral("decision"), decision);
    QCoro::Task<send::Outcome> sending =
        m_send->run(lead_send::fingerprint(id, body), std::move(step));
    const send::Outcome sent = co_await sending;
    // The reply is dropped without a message or a signal when the bar is no longer there to show
    // it.
    if (!self || !m_live->isLive())
        co_return;
    if (sent.ok()) {
        const Lead updated = answered(lead, sent.reply);
        m_lead = updated;
        emit leadPatched(updated);
        look::showSuccess(anchor, successText(lead, valid));
        emit activityLogged();
    } else if (!sent.timedOut) {
        // A time-out is told by the guard.
        look::showFailure(anchor, look::failureText(sent.message));
    }
    // Slots of the signals above have run by now, so the bar is checked again. After a failure
    // this also gives the buttons back for another try.
    if (self && m_live->isLive())
        setAnswering(false);
}
