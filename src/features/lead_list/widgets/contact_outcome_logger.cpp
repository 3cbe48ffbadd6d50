/*
 * Runs one call-attempt log from the request to the visible result. logContactOutcome sends the
 * outcome through the send guard, then passes three gates before it touches the pane: the logger
 * still exists, the pane is live, and the pane still shows the same lead. A failure becomes a red
 * snack bar. A success goes through applyAnswer into the patch hook, then outcomeMessage into a
 * green snack bar, then refreshAfterActivity. The hooks are the only way back to the pane's data,
 * and each may be left empty.
 */
#include "features/lead_list/widgets/contact_outcome_logger.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/palette.h"
#include "core/utils/date_utils.h"
#include "core/widgets/snack_bar.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace {

constexpr QRgb kOutcomeSuccess = palette::brandGreen;
constexpr QRgb kOutcomeFailure = palette::redAccent;

// The background colour also selects the kind of snack bar: kOutcomeSuccess gives Success, any
// other colour gives Error.
void outcomeSnack(QWidget *pane, const QString &text, QRgb background)
{
    SnackBar::Options options;
    options.kind = background == kOutcomeSuccess ? SnackBar::Kind::Success : SnackBar::Kind::Error;
    options.background = QColor::fromRgba(background);
    options.foreground = QColor::fromRgba(palette::white);
    SnackBar::show(pane, text, options);
}

// Tells a missing or non-text value (nullopt) apart from an empty text, which is returned as it
// is.
std::optional<QString> outcomeText(const QJsonObject &answer, const QString &key)
{
    const QJsonValue v = answer.value(key);
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

// JSON numbers arrive as doubles, so a whole number is recognised by truncation: 3.0 gives 3,
// while 3.5 or the text "3" gives nullopt.
std::optional<qint64> outcomeInteger(const QJsonObject &answer, const QString &key)
{
    const QJsonValue v = answer.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (std::trunc(d) != d)
        return std::nullopt;
    return static_cast<qint64>(d);
}

} // namespace

ContactOutcomeLogger::ContactOutcomeLogger(QWidget *pane, Pane hooks)
    : QObject(pane), m_pane(pane), m_hooks(std::move(hooks)), m_live(new LiveState(pane, this)),
      m_send(new send::SendGuard(this, {QStringLiteral("the attempt"), QStringLiteral("logged")}))
{
    m_send->setShowsErrors(false); // shown in the pane's own look
    // The guard's busy state is the logger's running state; no second flag is kept that could
    // drift from it.
    connect(m_send, &send::SendGuard::busyChanged, this, &ContactOutcomeLogger::runningChanged);
}

bool ContactOutcomeLogger::isRunning() const
{
    return m_send->isBusy();
}

void ContactOutcomeLogger::refreshAfterActivity() const
{
    if (m_hooks.reloadTimeline)
        m_hooks.reloadTimeline();
    if (m_hooks.reloadList)
        m_hooks.reloadList();
}

QCoro::Task<> ContactOutcomeLogger::logContactOutcome(Lead lead, QString outcome)
{
    if (m_send->isBusy())
        co_return;
    const QString label = LeadFieldOptions::contactOutcomeLabel(outcome);
    // The logger may be destroyed while the request runs, so no member may be touched after the
    // co_await until self has been checked.
    QPointer<ContactOutcomeLogger> self(this);
    const qint64 id = lead.id;
    send::SendStep step = lead_send::objectStep(
        [id, outcome] { return LeadsService::logContactOutcome(id, outcome); });
    QJsonObject body;
    body.insert(QStringLiteral("outcome"), outcome);
    // The fingerprint is built from the lead id and the outcome, the same two values the step
    // sends.
    QCoro::Task<send::Outcome> sending =
        m_send->run(lead_send::fingerprint(id, body), std::move(step));
    const send::Outcome sent = co_await sending;
    if (!self)
        co_return;
    const QJsonObject answer = sent.reply;
    std::optional<QString> failure;
    if (!sent.ok())
        failure = sent.message;
    if (!m_live->isLive())
        co_return;
    // The pane moved on to another lead: its answer is no longer the pane's to show.
    const std::optional<Lead> current = m_hooks.lead ? m_hooks.lead() : std::optional<Lead>();
    // Without a lead hook, current is empty and the answer is dropped here too.
    if (!current || current->id != lead.id)
        co_return;

    if (failure) {
        if (sent.timedOut)
            co_return; // told by the guard
        // The prefix is cut from the message, so "Exception: No connection" shows as "Failed: No
        // connection".
        outcomeSnack(m_pane,
                     QStringLiteral("Failed: ") + failure->remove(QStringLiteral("Exception: ")),
                     kOutcomeFailure);
        co_return;
    }
    // The answer is applied to the lead as the pane holds it now, not to the copy passed in, so
    // changes made to it during the request are not overwritten with old values.
    if (m_hooks.patchLead)
        m_hooks.patchLead(applyAnswer(*current, answer));
    outcomeSnack(m_pane, outcomeMessage(label, answer), kOutcomeSuccess);
    refreshAfterActivity();
}

Lead ContactOutcomeLogger::applyAnswer(const Lead &lead, const QJsonObject &answer)
{
    Lead::Changes c;
    c.status = outcomeText(answer, QStringLiteral("status"));
    c.contactOutcome = outcomeText(answer, QStringLiteral("contact_outcome"));
    c.contactAttempts = outcomeInteger(answer, QStringLiteral("contact_attempts"));
    // Unlike the status and the attempts above, a flag missing from the answer is set to false.
    c.isNurture = answer.value(QStringLiteral("is_nurture")).toBool(false);
    c.numberCheckPending = answer.value(QStringLiteral("number_check_pending")).toBool(false);
    const QJsonValue next = answer.value(QStringLiteral("next_attempt_at"));
    if (next.isString() && !next.toString().isEmpty())
        c.nextAttemptAt = next.toString();
    else
        c.clearNextAttemptAt = true;
    c.engagedProduct = QString();
    c.engagedDetail = QString();
    c.prospectProduct = QString();
    c.prospectDetail = QString();
    return lead.copyWith(c);
}

QString ContactOutcomeLogger::outcomeMessage(const QString &label, const QJsonObject &answer)
{
    // The result is tested before the next attempt: an answer with "NURTURE" and a next_attempt_at
    // reads "moved to Nurture" and mentions no time. Any other result falls through to the
    // reminder line, or to the plain "logged" when no time can be formatted.
    const QString result = answer.value(QStringLiteral("result")).toString();
    if (result == QLatin1String("LOST"))
        return label + QStringLiteral(" logged. Lead marked lost");
    if (result == QLatin1String("VERIFY"))
        return label + QStringLiteral(" logged. Sent to your TL to check the number");
    if (result == QLatin1String("NURTURE"))
        return label + QStringLiteral(" logged. Lead moved to Nurture, reminders stopped");
    const QString next = date_utils::formatIst(answer.value(QStringLiteral("next_attempt_at")),
                                               QStringLiteral("hh:mm a, d MMM"));
    if (!next.isEmpty())
        return label + QStringLiteral(" logged. Next attempt reminder at ") + next;
    return label + QStringLiteral(" logged");
}
