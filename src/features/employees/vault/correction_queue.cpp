/*
 * Shows the correction requests as cards and carries each decision to the service. setInputs
 * stores the requests with their callbacks, and render rebuilds the status chips and the card grid
 * from them. A card's Reject or Approve starts decide, which asks the user first and then sends
 * through that request's own guard. When a time-out leaves the result open, the guard can read the
 * request again. A decision that went through or timed out calls afterDecision, so the caller can
 * load the requests anew.
 */
#include "features/employees/vault/correction_queue.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/employees/models/document_vault.h"
#include "features/employees/widgets/document_dialogs.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace employee_ui;
namespace vault = document_vault;
using person_name::text;

namespace {

// The card's accent and status pill share this colour. PENDING has no case of its own: it falls
// through to amber, as does a status not known here or an empty one.
QColor queueColor(const QString &status)
{
    if (status == u"APPROVED")
        return QColor::fromRgba(kGreen);
    if (status == u"REJECTED")
        return QColor::fromRgba(kRed);
    if (status == u"CANCELLED")
        return QColor::fromRgba(kSlate);
    return QColor::fromRgba(kAmber);
}

// Starts the approval question, so it has to return something: the trimmed full name, else the
// username, else words that still read well before "'s", as in "The employee's ... is replaced
// with the file they sent."
QString personLabel(const QJsonObject &r)
{
    const QString name = text(r.value(QStringLiteral("full_name"))).trimmed();
    if (!name.isEmpty())
        return name;
    if (const QString u = text(r.value(QStringLiteral("username"))); !u.isEmpty())
        return u;
    return QStringLiteral("The employee");
}

} // namespace

// Builds the parts that outlive a render: m_body for the chips, and the state view around the
// widget that holds m_cards. Later renders empty and refill those two layouts but leave the state
// view alone, so a load running through state() is not disturbed by new inputs.
CorrectionQueue::CorrectionQueue(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("correctionQueue"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    root->addLayout(m_body);
    auto *cards = new QWidget;
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    auto *empty = new WfEmpty(QStringLiteral("task_alt"), QStringLiteral("Nothing waiting"),
                              QStringLiteral("When an employee asks to correct a document on file, it comes here "
                                             "for you to approve or reject."),
                              nullptr, QColor::fromRgba(kGreen));
    empty->setObjectName(QStringLiteral("queueEmpty"));
    m_state = new LoadedStateView(cards);
    m_state->setObjectName(QStringLiteral("queueState"));
    m_state->setEmptyWidget(empty);
    m_state->setLoadingWidget(new WfSkeletonList(3, 150));
    QPointer<CorrectionQueue> self(this);
    connect(m_state, &LoadedStateView::retryRequested, this, [self] {
        if (!self)
            return;
        // Copied out of m_in before the call: the callback can lead to setInputs, which replaces
        // m_in and would destroy the function while it runs. Retrying asks for the status already
        // chosen.
        if (const auto onStatus = self->m_in.onStatus)
            onStatus(self->m_in.status);
    });
    root->addWidget(m_state, 1);
}

// Replaces all inputs at once, callbacks included. m_guards is not touched, so a decision still
// being sent keeps its guard through a reload and the new card for that request is tied to the
// same one.
void CorrectionQueue::setInputs(Inputs inputs)
{
    m_in = std::move(inputs);
    render();
}

// Runs the dialog and waits until it closes. The text comes back through a shared result that only
// the Reject handler fills, so each other way of closing gives no value. decide relies on that to
// tell a cancelled question from an answered one.
QCoro::Task<std::optional<QString>> CorrectionQueue::askReason(QWidget *context, QString docLabel)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(label(QStringLiteral("Reason"), 12, QColor::fromRgba(kSlate)));
    auto *reason = new QPlainTextEdit;
    reason->setObjectName(QStringLiteral("rejectReason"));
    reason->setPlaceholderText(QStringLiteral("e.g. The new scan is still unreadable"));
    reason->setFixedHeight(72);
    col->addWidget(reason);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("rejectCancel"));
    auto *reject = new QPushButton(QStringLiteral("Reject"));
    reject->setObjectName(QStringLiteral("rejectConfirm"));
    workforce_ui::wfPrimaryButton(reject, QColor::fromRgba(kRed));
    // Off until the trimmed text has something in it: three spaces leave it off, while " blurred "
    // turns it on and comes back as "blurred".
    reject->setEnabled(false);
    asset_ui::DialogOptions o;
    o.actions = {cancel, reject};
    o.content = content;
    o.icon = QStringLiteral("block");
    o.title = QStringLiteral("Reject correction");
    o.subtitle = docLabel + QStringLiteral(" stays as it is. The employee is told why.");
    o.tint = QColor::fromRgba(kRed);
    QDialog *dialog = asset_ui::assetDialog(o, context);
    dialog->setObjectName(QStringLiteral("rejectDialog"));
    QObject::connect(reason, &QPlainTextEdit::textChanged, reject,
                     [reason, reject] { reject->setEnabled(!reason->toPlainText().trimmed().isEmpty()); });
    // Shared by the click handler and this coroutine, which is suspended while the dialog is open.
    // Neither has to outlive the other for the write to be valid.
    auto result = std::make_shared<std::optional<QString>>();
    // Weak, because the dialog can be destroyed while the coroutine waits. The handlers and the
    // clean-up after the wait test it before use.
    QPointer<QDialog> d(dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [d] {
        if (d)
            d->reject();
    });
    QObject::connect(reject, &QPushButton::clicked, dialog, [d, reason, result] {
        const QString why = reason->toPlainText().trimmed();
        // Tests the text again rather than leaning on the button's state, so an accepted dialog
        // always carries a reason that is not blank.
        if (why.isEmpty() || !d)
            return;
        *result = why;
        d->accept();
    });
    reason->setFocus();
    auto run = dialog_run::run(dialog, context);
    co_await std::move(run);
    if (d)
        d->deleteLater();
    co_return *result;
}

// Takes the request by value: the coroutine is suspended several times, and a reference into a
// card or m_in could be dead by then. After each wait self is tested before a member is touched,
// since the tab may have been closed meanwhile.
QCoro::Task<> CorrectionQueue::decide(QJsonObject request, bool approve)
{
    QPointer<CorrectionQueue> self(this);
    const QString doc = text(request.value(QStringLiteral("doc_label")));
    // Leaves before any dialog opens when this request's decision is already on its way, so the
    // user is not asked about something that could not be sent.
    if (isSending(vault::idOf(request.value(QStringLiteral("id")))))
        co_return;
    QString note;
    if (approve) {
        workforce_ui::ConfirmOptions o;
        o.title = QStringLiteral("Approve this correction?");
        o.icon = QStringLiteral("check_circle");
        o.tint = QColor::fromRgba(kGreen);
        o.confirmLabel = QStringLiteral("Approve & replace");
        o.message = personLabel(request) + QStringLiteral("'s ") + doc +
                    QStringLiteral(" is replaced with the file they sent. The old file stays in the request's history.");
        auto ask = workforce_ui::wfConfirm(this, o);
        const bool ok = co_await std::move(ask);
        // Both a declined question and a queue destroyed while it was open end here, before a
        // guard is made or anything is sent.
        if (!self || !ok)
            co_return;
    } else {
        auto ask = askReason(this, doc);
        const std::optional<QString> why = co_await std::move(ask);
        if (!self || !why)
            co_return;
        // Only a rejection carries a note. An approval sends it empty.
        note = *why;
    }
    const qint64 id = vault::idOf(request.value(QStringLiteral("id")));
    send::SendGuard *guard = guardFor(id);
    // Tested a second time because the question took a while: another decide for the same request
    // may have started sending while this dialog was open.
    if (guard->isBusy())
        co_return;
    // Used only for the fingerprint given to the guard; the service call takes its values
    // directly. It holds the action and note but not the id, because the guard already belongs to
    // a single request.
    const QJsonObject body{{QStringLiteral("action"), approve ? QStringLiteral("approve") : QStringLiteral("reject")},
                           {QStringLiteral("note"), note}};
    // Captures plain values and not the widget, so the reply can be handled even after the queue
    // is gone. An exception from the service becomes an Outcome instead of leaving the step, and
    // the guard decides what follows.
    send::SendStep step = [id, approve, note](QString) -> QCoro::Task<send::Outcome> {
        QCoro::Task<QJsonValue> deciding = HrmsService::decideDocumentCorrection(id, approve, note);
        try {
            const QJsonValue reply = co_await std::move(deciding);
            co_return send::Outcome::done(reply.toObject());
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    // After a time-out the request read again tells whether the decision went through.
    send::CheckStep check = [id, approve]() -> QCoro::Task<send::CheckResult> {
        // Reads "ALL" because a request that has been decided is no longer PENDING and must still
        // be found. After an approval, APPROVED counts as found and PENDING as not carried out.
        // REJECTED gives unknown with "the request is now REJECTED", since somebody else may have
        // decided it differently. A request missing from the list, or a failed read, is unknown
        // too: neither proves that the decision was lost.
        try {
            QCoro::Task<QJsonArray> loading = HrmsService::fetchDocumentCorrections(QStringLiteral("ALL"));
            const QJsonArray all = co_await std::move(loading);
            for (const QJsonValue &v : all) {
                const QJsonObject r = v.toObject();
                if (vault::idOf(r.value(QStringLiteral("id"))) != id)
                    continue;
                const QString status = text(r.value(QStringLiteral("status")));
                if (status == (approve ? u"APPROVED" : u"REJECTED"))
                    co_return send::CheckResult::found(r);
                if (status == u"PENDING")
                    co_return send::CheckResult::notFound();
                co_return send::CheckResult::unknown(QStringLiteral("the request is now ") +
                                                     (status.isEmpty() ? QStringLiteral("without a status") : status));
            }
            co_return send::CheckResult::unknown(QStringLiteral("the request is no longer listed"));
        } catch (...) {
            co_return send::CheckResult::unknown(failureText(std::current_exception()));
        }
    };
    render();
    QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // An ignored outcome means this call has nothing to report, so it ends without message, reload
    // or signal.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok() && m_live->isLive())
        workforce_ui::wfSnack(this, approve ? QStringLiteral("Document replaced.") : QStringLiteral("Correction rejected."));
    // A copy: the reload hands the tab new inputs while this runs. After a time-out the reload
    // shows the request as the server holds it.
    if (outcome.ok() || outcome.timedOut)
        if (const auto after = m_in.afterDecision)
            after();
    // afterDecision runs the caller's code, which may have removed this widget, so self is tested
    // once more.
    if (!self)
        co_return;
    if (m_live->isLive())
        render();
    // Sent for a failed decision as well as a successful one, and also when the queue is not live.
    // A receiver learns that the attempt is over, not that the request changed.
    emit decided();
}

// Looks the guard up without making one: an id that never had a guard gives null and counts as not
// sending.
bool CorrectionQueue::isSending(qint64 id) const
{
    const send::SendGuard *guard = m_guards.value(id);
    return guard && guard->isBusy();
}

// Makes the guard on first use and then returns the same one for that id. Entries are not removed
// while the queue lives, which lets cards built after a reload find a guard that is still busy.
send::SendGuard *CorrectionQueue::guardFor(qint64 id)
{
    if (send::SendGuard *guard = m_guards.value(id))
        return guard;
    auto *guard = new send::SendGuard(this, {QStringLiteral("the decision"), QStringLiteral("recorded")});
    QPointer<CorrectionQueue> self(this);
    // The guard may speak long after the click, so the message is dropped when the queue is gone
    // or not live.
    guard->setNotifier([self](const QString &text, send::SendGuard::Tone tone) {
        if (self && self->m_live->isLive())
            workforce_ui::wfSnack(self, text, send::toldAsFailure(tone));
    });
    m_guards.insert(id, guard);
    return guard;
}

// Rebuilds chips and cards from m_in and can be called at any time. The chips come first and are
// shown for an empty list too, so the user can still switch from "Waiting" to "All requests".
void CorrectionQueue::render()
{
    clearLayout(m_body, LayoutClear::Retire);
    QPointer<CorrectionQueue> self(this);
    auto reload = [self] {
        if (!self)
            return;
        if (const auto onStatus = self->m_in.onStatus)
            onStatus(self->m_in.status);
    };
    auto *chips = new AssetFilterBar({{QStringLiteral("PENDING"), QStringLiteral("Waiting"), std::nullopt,
                                       QColor::fromRgba(kAmber), QStringLiteral("hourglass_empty")},
                                      {QStringLiteral("ALL"), QStringLiteral("All requests"), std::nullopt,
                                       QColor::fromRgba(kSlate), QStringLiteral("history")}},
                                     m_in.status, [self](const QString &k) {
                                         // Waits for the event loop before passing the new status
                                         // on. The callback can end in render, which clears the
                                         // very filter bar whose handler is still running. With
                                         // self as the timer's context the call is dropped if the
                                         // queue dies first, so the inner lambda needs no null
                                         // test.
                                         if (self && self->m_in.onStatus)
                                             QTimer::singleShot(0, self, [self, k] {
                                                 if (const auto onStatus = self->m_in.onStatus)
                                                     onStatus(k);
                                             });
                                     });
    chips->setObjectName(QStringLiteral("queueFilters"));
    m_body->addWidget(new WfToolbar(chips, 16, 10));
    clearLayout(m_cards, LayoutClear::Retire);
    // Leaves m_cards bare. The message for an empty list belongs to m_state, which was given its
    // own widget for it.
    if (m_in.requests.isEmpty())
        return;
    const int w = width();
    // The width at the time of the render decides: 1600 gives three columns, 1200 two and 1000
    // one.
    const int columns = w >= 1560 ? 3 : (w >= 1040 ? 2 : 1);
    // The grid's builder keeps this list for itself, so an index it is given still fits after m_in
    // has been replaced.
    const QList<QJsonObject> list = m_in.requests;
    auto *grid = new WfCardGrid(int(list.size()), [this, list](int i) { return card(list.at(i)); }, columns,
                                QMargins(16, 16, 16, 32));
    grid->setObjectName(QStringLiteral("queueGrid"));
    pull_to_refresh::attach(grid->scrollArea(), reload);
    m_cards->addWidget(grid, 1);
}

// Builds one request's card from its JSON: person and status, details, reason, any decision, then
// the links to both files. The handlers capture copies of the request or the file's path, so a
// click does not depend on r or on the list it came from.
QWidget *CorrectionQueue::card(const QJsonObject &r)
{
    const QString status = text(r.value(QStringLiteral("status")));
    const QColor color = queueColor(status);
    const qint64 id = vault::idOf(r.value(QStringLiteral("id")));
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new WfAvatar(r, 40));
    head->addWidget(new WfIdentity(r, 14, {}), 1);
    // The server's wording is preferred for the pill, while colour and buttons go by the raw
    // status. A changed display text therefore cannot alter what the card allows.
    const QString shown = r.contains(QStringLiteral("status_display")) ? text(r.value(QStringLiteral("status_display")))
                                                                       : status;
    head->addWidget(new WfPill(shown, color, {}, true), 0, Qt::AlignTop);
    col->addLayout(head);
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new WfMetaChip(text(r.value(QStringLiteral("doc_label"))),
                                   vault::typeIcon(text(r.value(QStringLiteral("doc_type")))), QColor::fromRgba(kBrand)));
    if (const QString code = text(r.value(QStringLiteral("employee_code"))); !code.isEmpty())
        flow->addWidget(new WfMetaChip(code, QStringLiteral("badge")));
    // A date that formats to nothing gets no chip, rather than a bare "Asked ".
    if (const QString at = date_utils::formatIst(r.value(QStringLiteral("requested_at")).toString()); !at.isEmpty())
        flow->addWidget(new WfMetaChip(QStringLiteral("Asked ") + at, QStringLiteral("schedule")));
    col->addWidget(wrap);
    col->addWidget(new WfNote(QStringLiteral("Reason: ") + text(r.value(QStringLiteral("reason"))), WfTone::Warn));
    // The decider's name is added only to a note. A request decided without one, such as an
    // approval sent from here, shows no decision line.
    if (const QString note = text(r.value(QStringLiteral("decision_note"))).trimmed(); !note.isEmpty()) {
        QString line = QStringLiteral("Decision: ") + note;
        if (const QString by = text(r.value(QStringLiteral("decided_by_name"))); !by.isEmpty())
            line += QStringLiteral(" — ") + by;
        auto *l = label(line, 12, QColor::fromRgba(kSlate), 400, true);
        l->setObjectName(QStringLiteral("queueDecision"));
        col->addWidget(l);
    }
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
    col->addWidget(divider);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    QPointer<CorrectionQueue> self(this);
    auto *onFile = linkButton(QStringLiteral("On file now"), QStringLiteral("description"), QColor::fromRgba(kSlate),
                              QStringLiteral("queueOnFile"));
    const QString current = text(r.value(QStringLiteral("current_file")));
    connect(onFile, &QPushButton::clicked, this, [this, current] { detach(document_actions::openFile(this, current)); });
    buttons->addWidget(onFile);
    auto *sent = linkButton(QStringLiteral("Requested file"), QStringLiteral("fiber_new"), QColor::fromRgba(kBrand),
                            QStringLiteral("queueRequested"));
    const QString file = text(r.value(QStringLiteral("file")));
    connect(sent, &QPushButton::clicked, this, [this, file] { detach(document_actions::openFile(this, file)); });
    buttons->addWidget(sent);
    buttons->addStretch();
    // Only a waiting request can be decided. In "All requests" the others keep their file links
    // and serve as history.
    if (status == u"PENDING") {
        buttons->addSpacing(12);
        auto *reject = new QPushButton(QStringLiteral("Reject"));
        reject->setObjectName(QStringLiteral("queueReject"));
        workforce_ui::wfSecondaryButton(reject, QColor::fromRgba(kRed));
        // A click handler cannot wait for a coroutine, so decide runs detached. It holds its own
        // copy of the request and guards itself against the queue's end.
        connect(reject, &QPushButton::clicked, this, [this, r] { detach(decide(r, false)); });
        buttons->addWidget(reject);
        auto *approve = new QPushButton(QStringLiteral("Approve"));
        approve->setObjectName(QStringLiteral("queueApprove"));
        workforce_ui::wfPrimaryButton(approve, QColor::fromRgba(kGreen));
        connect(approve, &QPushButton::clicked, this, [this, r] { detach(decide(r, true)); });
        buttons->addWidget(approve);
        // Locked while this request's decision is sent or checked, whichever card shows them.
        if (id > 0)
            guardFor(id)->addControls({reject, approve});
    }
    col->addLayout(buttons);
    WfCard::Options o;
    o.accent = color;
    auto *c = new WfCard(content, o);
    c->setObjectName(QStringLiteral("queueCard"));
    return c;
}
