/*
 * Logs a lead's status with its product and detail, and keeps the open sub-status pick and the
 * busy state for the pane. A tap on an attached strip goes to logWithProduct, which picks
 * logEngaged, logProspect or logLost; each of these fills a Step and hands it to runLog. runLog
 * runs the step in a fixed order: prepare (case forms or the lost reason), send through the guard,
 * then apply the reply to the lead and patch it. setLead raises a generation when another lead is
 * shown, and a flow that finds the generation changed after a wait stops without patching or
 * messages. The case forms can also be checked alone through caseFormsReady.
 */
#include "features/lead_list/widgets/status_logging.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/widgets/sub_status_strip.h"
#include "features/lead_list/widgets/sub_status_strip_look.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/ledger_look.h"

#include <QJsonValue>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These codes are compared with the lead's status and the server's replies, so their spelling has
// to match exactly.
const QString kLogInterested = QStringLiteral("INTERESTED");
const QString kLogFollowUp = QStringLiteral("FOLLOW_UP");
const QString kLogLost = QStringLiteral("LOST");
const QString kLogOther = QStringLiteral("OTHER");
const QString kLogSeparator = QStringLiteral(" · ");
// 5 h 30 min: 5 × 3600 + 30 × 60 = 19800. A fixed offset is enough because India has no daylight
// saving time.
constexpr int kIndiaOffsetSecs = 19800;

// The text of a failure with every "Exception: " taken out.
QString failureText(const std::exception &e)
{
    QString text;
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        text = app->message();
    else
        text = QString::fromUtf8(e.what());
    return text.remove(QStringLiteral("Exception: "));
}

// A key of the answer as text; none when absent or null (the lead keeps its value).
std::optional<QString> answerText(const QJsonObject &answer, const QString &key)
{
    const QJsonValue v = answer.value(key);
    // An empty string is not treated as absent: it is passed on as a value and can blank the
    // lead's field.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return json::text(v);
}

LeadItems answerItems(const QJsonObject &answer, const QString &key)
{
    return Lead::itemsFrom(answer.value(key), key);
}

// What every logging call resets, and the place when the answer carries it.
Lead::Changes commonChanges(const QJsonObject &answer)
{
    Lead::Changes c;
    c.status = answerText(answer, QStringLiteral("status"));
    // From here on the values are fixed and do not come from the reply: a logged status ends the
    // contact attempts, the nurture state and a pending number check.
    c.contactOutcome = QString();
    c.contactAttempts = 0;
    c.isNurture = false;
    c.numberCheckPending = false;
    c.clearNextAttemptAt = true;
    return c;
}

// Used for engaged and prospect replies; logLost does not call it, so a lost reply leaves the
// lead's place alone.
void takePlace(Lead::Changes &c, const QJsonObject &answer)
{
    c.city = answerText(answer, QStringLiteral("city"));
    c.state = answerText(answer, QStringLiteral("state"));
    c.pincode = answerText(answer, QStringLiteral("pincode"));
}

// The product's label, then " · " and the detail's label when there is a detail.
QString withDetail(const QString &product, const QString &detail,
                   QString (*detailLabel)(const QString &, const QString &))
{
    // The detail's label depends on the product too, so the caller passes the lookup of its own
    // status. An empty detail gives the product's label alone, without the separator.
    QString text = LeadFieldOptions::engagedProductLabel(product);
    if (!detail.isEmpty())
        text += kLogSeparator + detailLabel(product, detail);
    return text;
}

// Asks for the free text of a lost reason. It hands the trimmed reason to its SheetHost, where
// askLostReason is waiting for it; onChanged keeps the length limit, the counter and the button in
// step with the text.
class LostReasonSheet : public QWidget
{
public:
    explicit LostReasonSheet(bool alreadyLost)
    {
        using namespace sub_status_look;
        setObjectName(QStringLiteral("lostReasonSheet"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 16, 20, 20);
        column->setSpacing(12);

        auto *heading = new QLabel(QStringLiteral("Why was this lead lost?"), this);
        heading->setObjectName(QStringLiteral("lostReasonHeading"));
        heading->setFont(ledger::uiFont(16, theme::weightBold));
        column->addWidget(heading);

        m_text = new QPlainTextEdit(this);
        m_text->setObjectName(QStringLiteral("lostReasonText"));
        m_text->setPlaceholderText(QStringLiteral("Write the reason..."));
        m_text->setTabChangesFocus(true);
        const int line = m_text->fontMetrics().lineSpacing();
        // Room for the set number of text lines, plus 16 pixels for the frame and margins.
        m_text->setFixedHeight(line * lostReasonLines + 16);
        column->addWidget(m_text);

        m_counter = new QLabel(this);
        m_counter->setObjectName(QStringLiteral("lostReasonCounter"));
        m_counter->setAlignment(Qt::AlignRight);
        m_counter->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(QColor::fromRgba(caption))));
        column->addWidget(m_counter);

        m_button = new QPushButton(
            alreadyLost ? QStringLiteral("Save") : QStringLiteral("Mark as Lost"), this);
        m_button->setObjectName(QStringLiteral("lostReasonSave"));
        m_button->setMinimumHeight(44);
        m_button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                           " border-radius: 10px; font-weight: 700; }"
                           " QPushButton:disabled { background: %2; }")
                .arg(rgba(QColor::fromRgba(refusal)), rgba(QColor::fromRgba(refusal), 0.4)));
        column->addWidget(m_button);

        connect(m_text, &QPlainTextEdit::textChanged, this, [this] { onChanged(); });
        // Closing the sheet (scrim, Escape) asks before a typed reason goes.
        auto *leave = new LeaveGuard(this);
        connect(m_button, &QPushButton::clicked, this, [this, leave] {
            const QString reason = m_text->toPlainText().trimmed();
            if (reason.isEmpty())
                return;
            // Has to come before done(): the reason is being delivered, so closing must not ask
            // whether to drop it.
            leave->markClean();
            if (SheetHost *host = SheetHost::of(this))
                host->done(reason);
        });
        // Sets the counter to 0 and disables the button before anything is typed.
        onChanged();
        // Focus is taken on the next turn of the event loop, since the sheet is not on screen yet
        // during construction. With m_text as the context, nothing runs if it is deleted first.
        QTimer::singleShot(0, m_text, [text = m_text] { text->setFocus(); });
    }

private:
    // Runs after each edit. The limit and the counter use the raw text, the button the trimmed
    // one: three spaces count as 3 but leave the button disabled.
    void onChanged()
    {
        const int max = sub_status_look::lostReasonMaxLength;
        QString text = m_text->toPlainText();
        if (text.size() > max) {
            text.truncate(max);
            // Without the blocker, setPlainText would emit textChanged and enter this method
            // again. Replacing the text also resets the cursor, so it is moved to the end, where
            // the cut was made.
            const QSignalBlocker block(m_text);
            m_text->setPlainText(text);
            m_text->moveCursor(QTextCursor::End);
        }
        m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(max));
        m_button->setEnabled(!text.trimmed().isEmpty());
    }

    QPlainTextEdit *m_text = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_button = nullptr;
};

} // namespace

// Without an explicit parent the pane owns this object. The pane is also what LiveState is tied
// to, while the guard belongs to this object.
StatusLogging::StatusLogging(QWidget *pane, Actions actions, QObject *parent)
    : QObject(parent ? parent : pane), m_pane(pane), m_live(new LiveState(pane, this)),
      m_actions(std::move(actions)),
      m_send(new send::SendGuard(this, {QStringLiteral("the status"), QStringLiteral("logged")}))
{
    m_send->setShowsErrors(false); // shown in the strip's own look
}

// Call it whenever the pane shows a lead, including a patched copy of the same one. A new id
// invalidates running flows through the generation; a new status on the same id merely closes the
// pick, so a flow whose own patch changes the status can still finish.
void StatusLogging::setLead(const Lead &lead)
{
    const bool otherLead = lead.id != m_leadId;
    const bool otherStatus = lead.status != m_leadStatus;
    m_leadId = lead.id;
    m_leadStatus = lead.status;
    if (otherLead)
        ++m_leadGeneration;
    if (otherLead || otherStatus)
        clearSubStatusPick();
}

void StatusLogging::openSubStatusPick(const QString &status)
{
    m_openPick = status;
    emit pickChanged();
    // Deferred by one turn of the event loop, so that slots of pickChanged can first build and
    // attach the strip that is to be revealed.
    QTimer::singleShot(0, this, [this] { emit revealRequested(); });
}

void StatusLogging::clearSubStatusPick()
{
    // Stays silent when no pick is open, so setLead does not make listeners rebuild for nothing.
    if (!m_openPick)
        return;
    m_openPick.reset();
    emit pickChanged();
}

// Connects a strip to this object. currentLead is called at each tap rather than now, so a strip
// that stays up across a patch logs against the lead as it is then.
void StatusLogging::attach(SubStatusStrip *strip, std::function<Lead()> currentLead)
{
    // busyChanged reports changes only, so a strip attached during a running log has to be given
    // the present state here.
    strip->setBusy(m_busy);
    connect(this, &StatusLogging::busyChanged, strip, &SubStatusStrip::setBusy);
    connect(strip, &SubStatusStrip::cancelRequested, this, &StatusLogging::clearSubStatusPick);
    connect(this, &StatusLogging::revealRequested, strip,
            [strip] { sub_status_strip::reveal(strip); });
    connect(strip, &SubStatusStrip::detailTapped, this,
            [this, currentLead = std::move(currentLead)](
                const QString &status, const QString &product, const QString &detail) {
                detach(logWithProduct(currentLead(), status, product, detail));
            });
}

// To be asked after each wait, before anything is shown or patched: the pane must exist and be
// live, and the lead must be the one the flow began with. Callers hold a QPointer to this object
// and test that first.
bool StatusLogging::stillShown(int generation) const
{
    return m_pane && m_live->isLive() && generation == m_leadGeneration;
}

void StatusLogging::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void StatusLogging::showSuccess(const QString &text)
{
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Success;
    options.background = QColor::fromRgba(sub_status_look::success);
    SnackBar::show(m_pane, text, options);
}

// failedPrefix picks the wording and the colour together: true for an error, which reads "Failed:
// ...", false for a refusal, whose text stands by itself.
void StatusLogging::showFailure(const QString &text, bool failedPrefix)
{
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Error;
    options.background =
        QColor::fromRgba(failedPrefix ? sub_status_look::failure : sub_status_look::refusal);
    SnackBar::show(m_pane, failedPrefix ? QStringLiteral("Failed: ") + text : text, options);
}

// The place was saved with the case form, so the lead is patched right away, even if the status is
// not logged afterwards. copy is changed in place, which lets the following form and the final
// lead build on the new place.
void StatusLogging::placeSaved(Lead &copy, const LeadPlace &place)
{
    copy = place.applyTo(copy);
    ++m_caseFormGeneration;
    emit caseFormGenerationChanged(m_caseFormGeneration);
    if (m_actions.patch)
        m_actions.patch(copy);
}

QCoro::Task<> StatusLogging::logWithProduct(Lead lead, QString status, QString product,
                                            QString detail)
{
    if (status == kLogInterested) {
        auto task = logEngaged(std::move(lead), std::move(product), std::move(detail));
        co_await task;
    } else if (status == kLogFollowUp) {
        auto task = logProspect(std::move(lead), std::move(product), std::move(detail));
        co_await task;
    } else {
        // Every status other than the two above is logged as lost, so a new status needs its own
        // branch before this one.
        auto task = logLost(std::move(lead), std::move(product), std::move(detail));
        co_await task;
    }
}

// The common path of the three log methods. Returns the patched lead, or none when another log is
// running, the user backed out, the send failed or the pane moved on. step is held by value in
// this frame, which keeps its closures and their captures alive over the waits.
QCoro::Task<std::optional<Lead>> StatusLogging::runLog(Step step)
{
    if (m_busy)
        co_return std::nullopt;
    QPointer<StatusLogging> self(this);
    const int generation = m_leadGeneration;
    setBusy(true);
    // Releases the busy state on every way out, exceptions included. It goes through the QPointer
    // because this object may be deleted during a wait.
    auto idle = qScopeGuard([self] {
        if (self)
            self->setBusy(false);
    });
    try {
        auto prepare = step.prepare();
        const std::optional<Lead> base = co_await prepare;
        // None from prepare means that it was declined or refused there, and any message has been
        // shown by then.
        if (!base || !self || !self->stillShown(generation))
            co_return std::nullopt;
        send::SendStep sendStep = lead_send::objectStep(step.send);
        QCoro::Task<send::Outcome> sending =
            m_send->run(lead_send::fingerprint(base->id), std::move(sendStep));
        const send::Outcome sent = co_await sending;
        if (!self || !self->stillShown(generation))
            co_return std::nullopt;
        if (!sent.ok()) {
            // A time-out is told by the guard.
            if (!sent.timedOut)
                showFailure(QString(sent.message).remove(QStringLiteral("Exception: ")));
            co_return std::nullopt;
        }
        // Works on base, not on the lead first passed in, because the case forms may have given
        // base a new place.
        const auto [copy, success] = step.apply(*base, sent.reply);
        // The patch comes first, so the pane already holds the new lead when the activity refresh
        // is asked for.
        if (m_actions.patch)
            m_actions.patch(copy);
        showSuccess(success);
        if (m_actions.refreshAfterActivity)
            m_actions.refreshAfterActivity();
        co_return copy;
    } catch (const std::exception &e) {
        if (self && self->stillShown(generation))
            self->showFailure(failureText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<> StatusLogging::logEngaged(Lead lead, QString product, QString detail)
{
    const LeadItems held = lead.engagedHeld();
    // Tapping what the lead already holds sends nothing. Status, product and detail must all
    // match: the same product with another detail is logged, and so is the same pair on a lead
    // that now has another status.
    if (lead.status == kLogInterested && held.contains(product) && held.value(product) == detail)
        co_return;
    Step step;
    step.prepare = [this, lead, product, detail] {
        return runGate(lead, product, QStringLiteral("Engaged"), detail);
    };
    step.send = [id = lead.id, product, detail] {
        return LeadsService::logEngaged(id, product, detail);
    };
    step.apply = [product, detail](const Lead &base, const QJsonObject &answer) {
        const QString answerStatus =
            answerText(answer, QStringLiteral("status")).value_or(QString());
        Lead::Changes c = commonChanges(answer);
        c.engagedProduct = answerText(answer, QStringLiteral("engaged_product"));
        c.engagedDetail = answerText(answer, QStringLiteral("engaged_detail"));
        c.engagedItems = answerItems(answer, QStringLiteral("engaged_items"));
        takePlace(c, answer);
        QString success;
        // The server can answer an engaged request with FOLLOW_UP. The prospect fields and the
        // message then come from the reply instead of the tapped product: the user sees "Prospect
        // · ..." with the product the server chose.
        if (answerStatus == kLogFollowUp) {
            const QString pp =
                answerText(answer, QStringLiteral("prospect_product")).value_or(QString());
            const QString pd =
                answerText(answer, QStringLiteral("prospect_detail")).value_or(QString());
            c.prospectProduct = pp;
            c.prospectDetail = pd;
            c.prospectItems = answerItems(answer, QStringLiteral("prospect_items"));
            success = QStringLiteral("Prospect · ") +
                      withDetail(pp, pd, &LeadFieldOptions::prospectDetailLabel);
        } else {
            // Empty strings clear the current prospect pair; the prospect items are not set here,
            // so the lead keeps them.
            c.prospectProduct = QString();
            c.prospectDetail = QString();
            success = QStringLiteral("Engaged · ") +
                      withDetail(product, detail, &LeadFieldOptions::engagedDetailLabel);
        }
        return std::pair{base.copyWith(c), success};
    };
    QPointer<StatusLogging> self(this);
    // Taken before runLog, so that a switch to another lead during the log is noticed after the
    // follow-up below.
    const int generation = m_leadGeneration;
    auto run = runLog(std::move(step));
    const std::optional<Lead> copy = co_await run;
    // Only this one product and detail asks for a follow-up, and only after the log succeeded. The
    // start it proposes is the next day in India at the present time.
    if (!copy || !self || product != u"IEPF" || detail != u"DOCUMENTS_AWAITED" ||
        !m_actions.followUp)
        co_return;
    auto followUp = m_actions.followUp(*copy, nextIndiaDay(QDateTime::currentDateTimeUtc()));
    const bool saved = co_await followUp;
    // The user may have moved to another lead while the follow-up was open; its timeline is then
    // not reloaded.
    if (saved && self && self->stillShown(generation) && self->m_actions.reloadTimeline)
        self->m_actions.reloadTimeline();
}

QCoro::Task<> StatusLogging::logProspect(Lead lead, QString product, QString detail)
{
    const LeadItems held = lead.prospectHeld();
    if (lead.status == kLogFollowUp && held.contains(product) && held.value(product) == detail)
        co_return;
    Step step;
    step.prepare = [this, lead, product] {
        // The detail is passed empty, so the forms asked for depend on the lead and the product,
        // whichever detail was tapped.
        return runGate(lead, product, QStringLiteral("Prospect"), QString());
    };
    step.send = [id = lead.id, product, detail] {
        return LeadsService::logProspect(id, product, detail);
    };
    step.apply = [product, detail](const Lead &base, const QJsonObject &answer) {
        Lead::Changes c = commonChanges(answer);
        c.prospectProduct = answerText(answer, QStringLiteral("prospect_product"));
        c.prospectDetail = answerText(answer, QStringLiteral("prospect_detail"));
        c.prospectItems = answerItems(answer, QStringLiteral("prospect_items"));
        takePlace(c, answer);
        // A prospect is no longer engaged: the current pair is emptied, while the engaged items
        // stay as they are.
        c.engagedProduct = QString();
        c.engagedDetail = QString();
        return std::pair{base.copyWith(c),
                         QStringLiteral("Prospect · ") +
                             withDetail(product, detail, &LeadFieldOptions::prospectDetailLabel)};
    };
    auto run = runLog(std::move(step));
    co_await run;
}

QCoro::Task<> StatusLogging::logLost(Lead lead, QString product, QString detail)
{
    const LeadItems held = lead.lostHeld();
    // OTHER is exempt from the repeat check, so that tapping it again lets the user rewrite the
    // reason.
    if (lead.status == kLogLost && detail != kLogOther && held.contains(product) &&
        held.value(product) == detail)
        co_return;
    // The reason typed for OTHER; this frame outlives the steps that use it.
    QString note;
    Step step;
    // This lambda is itself a coroutine, so its captures live in the closure and not in its frame;
    // the closure must last until it finishes, which step in runLog's frame ensures. No case form
    // is asked for a lost lead.
    step.prepare = [this, lead, detail, &note]() -> QCoro::Task<std::optional<Lead>> {
        if (detail != kLogOther)
            co_return lead;
        auto ask = askLostReason(m_pane, lead.status == kLogLost);
        const std::optional<QString> reason = co_await ask;
        if (!reason)
            co_return std::nullopt;
        note = *reason;
        co_return lead;
    };
    // note is captured by reference because prepare fills it after this closure is made; a copy
    // taken here would still be empty. For details other than OTHER it stays empty.
    step.send = [id = lead.id, product, detail, &note] {
        return LeadsService::logLost(id, product, detail, note);
    };
    step.apply = [product, detail](const Lead &base, const QJsonObject &answer) {
        Lead::Changes c = commonChanges(answer);
        c.lostProduct = answerText(answer, QStringLiteral("lost_product"));
        c.lostDetail = answerText(answer, QStringLiteral("lost_detail"));
        c.lostNote = answerText(answer, QStringLiteral("lost_note"));
        c.lostItems = answerItems(answer, QStringLiteral("lost_items"));
        c.lostNotes = answerItems(answer, QStringLiteral("lost_notes"));
        // A lost lead is neither engaged nor a prospect, so both current pairs are emptied.
        c.engagedProduct = QString();
        c.engagedDetail = QString();
        c.prospectProduct = QString();
        c.prospectDetail = QString();
        return std::pair{base.copyWith(c),
                         QStringLiteral("Lost · ") +
                             withDetail(product, detail, &LeadFieldOptions::lostDetailLabel)};
    };
    auto run = runLog(std::move(step));
    co_await run;
}

// Runs the gate alone: it may show forms and patch a saved place, but it logs no status and leaves
// the busy state untouched.
QCoro::Task<bool> StatusLogging::caseFormsReady(Lead lead, QString product, QString stageLabel,
                                                QString detail)
{
    auto gate =
        runGate(std::move(lead), std::move(product), std::move(stageLabel), std::move(detail));
    const std::optional<Lead> passed = co_await gate;
    co_return passed.has_value();
}

// Takes the user through each case form the status needs and returns the lead, with any place
// saved on the way, or none when it may not be logged. A form already complete on the server is
// passed without a dialog, and when no form is needed nothing is fetched.
QCoro::Task<std::optional<Lead>> StatusLogging::runGate(Lead lead, QString product,
                                                        QString stageLabel, QString detail)
{
    const QStringList forms = LeadFieldOptions::caseFormsFor(lead, product, detail);
    if (forms.isEmpty())
        co_return lead;
    QPointer<StatusLogging> self(this);
    const int generation = m_leadGeneration;
    Lead copy = lead;
    // For a form that was saved but is still incomplete. It captures by reference, so it must not
    // be used outside this frame.
    auto refuse = [&]() -> std::optional<Lead> {
        if (self && self->stillShown(generation)) {
            self->showFailure(
                QStringLiteral("Answer every question of the case form to mark the lead ") +
                    stageLabel,
                false);
        }
        return std::nullopt;
    };
    try {
        for (const QString &form : forms) {
            if (form == LeadFieldOptions::kUnlistedCaseForm) {
                auto fetch = UnlistedCaseService::fetch(copy.id);
                const UnlistedCaseForm fetched = co_await fetch;
                if (unlisted_case_form::unlistedFormComplete(fetched.caseForm))
                    continue;
                // The fetch was a wait: without this object or its pane there is nothing to open
                // the dialog over.
                if (!self || !m_pane)
                    co_return std::nullopt;
                auto dialog =
                    unlisted_case_form::showUnlistedCaseForm(m_pane, copy, fetched.caseForm);
                const std::optional<UnlistedCaseForm> saved = co_await dialog;
                // Closing the dialog without saving is the user's own choice, so the gate ends
                // without a message, unlike refuse().
                if (!saved || !self || !m_pane)
                    co_return std::nullopt;
                // Comes before the completeness test, so a place that was saved reaches the lead
                // even when the form is then refused.
                if (saved->place)
                    placeSaved(copy, *saved->place);
                if (!unlisted_case_form::unlistedFormComplete(saved->caseForm))
                    co_return refuse();
            } else if (form == LeadFieldOptions::kRecoveryCaseForm) {
                auto fetch = RecoveryService::fetchCase(copy.id);
                const std::optional<RecoveryCase> found = co_await fetch;
                // A lead without a recovery case counts as one with an empty form.
                const QJsonObject intake = found ? found->intakeForm : QJsonObject{};
                if (recovery_intake_form::recoveryProgress(intake).complete())
                    continue;
                if (!self || !m_pane)
                    co_return std::nullopt;
                auto dialog = recovery_intake_form::showRecoveryIntakeForm(m_pane, copy);
                const std::optional<recovery_intake_form::Saved> saved = co_await dialog;
                if (!saved || !self || !m_pane)
                    co_return std::nullopt;
                placeSaved(copy, saved->place);
                if (!recovery_intake_form::recoveryProgress(saved->form).complete())
                    co_return refuse();
            }
        }
    } catch (const std::exception &e) {
        if (self && self->stillShown(generation))
            self->showFailure(failureText(e));
        co_return std::nullopt;
    }
    co_return copy;
}

// Returns the trimmed reason, or none when there is no context or the sheet was closed. The sheet
// does not deliver an empty reason, so a value returned here has text.
QCoro::Task<std::optional<QString>> StatusLogging::askLostReason(QWidget *context, bool alreadyLost)
{
    if (!context)
        co_return std::nullopt;
    SheetHost *host = SheetHost::open(context, new LostReasonSheet(alreadyLost));
    const QVariant result = co_await host->result();
    if (result.isNull())
        co_return std::nullopt;
    co_return result.toString();
}

// The next calendar day in India at the same hour and minute, seconds dropped. Example: 20:15:40
// UTC on the 3rd is 01:45:40 on the 4th in India, so the result is the 5th at 01:45, offset
// +05:30.
QDateTime StatusLogging::nextIndiaDay(const QDateTime &now)
{
    // Still labelled UTC, but its date and clock read as in India. It is not the true instant, so
    // just those two parts are used, and the offset is attached to the result.
    const QDateTime india = now.toUTC().addSecs(kIndiaOffsetSecs);
    const QTime time(india.time().hour(), india.time().minute());
    return QDateTime(india.date().addDays(1), time, QTimeZone(kIndiaOffsetSecs));
}
