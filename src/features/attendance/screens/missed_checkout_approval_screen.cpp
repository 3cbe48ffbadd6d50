/*
 * Lists the claims for days the clock missed and lets each be approved or rejected. A load fills
 * m_queue and reports to m_state, whose wired callbacks lead to render, which rebuilds the whole
 * page from m_queue, the load state and m_deciding. A decision goes through the guard m_decide,
 * one at a time, and a successful one reloads the queue instead of removing the card locally.
 * Coroutines check that the screen still exists after a wait before they touch its members.
 */
#include "features/attendance/screens/missed_checkout_approval_screen.h"

#include "core/app_error.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "features/attendance/models/attendance_claims.h"
#include "features/attendance/services/attendance_checks.h"
#include "features/attendance/widgets/claim_widgets.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/reject_reason_dialog.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

namespace claims = attendance_claims;

// Screen width from which claims stand two to a line.
constexpr int kQueueWideWidth = 940;
constexpr int kQueueGap = 12;
// These colours carry their alpha in the top byte, here fully opaque, and so are read with
// QColor::fromRgba.
constexpr QRgb kQueueRed = 0xFFDC2626;
constexpr QRgb kQueueAmber = 0xFFF59E0B;
constexpr QRgb kQueueBlue = 0xFF004B93;
constexpr QRgb kQueueViolet = 0xFF7C3AED;
constexpr QRgb kQueueGreen = 0xFF0E9F6E;
constexpr QRgb kQueueFullDayTint = 0xFFFFC9C9;
constexpr QRgb kQueueCorrectionTint = 0xFFFFE0A3;

// The same colour is used for the pill and for the accent of the card, so both come from one
// lookup.
struct ClaimKind
{
    QString text;
    QColor color;
};

// The order of the tests matters: a claim flagged both as full day and as correction is shown as
// "Full day", and one with neither flag falls through to "Clock-out".
ClaimKind kindOf(const QJsonObject &claim)
{
    if (claim.value(QStringLiteral("is_full_day_claim")).toBool())
        return {QStringLiteral("Full day"), QColor::fromRgba(kQueueRed)};
    if (claim.value(QStringLiteral("is_correction")).toBool())
        return {QStringLiteral("Correction"), QColor::fromRgba(kQueueAmber)};
    return {QStringLiteral("Clock-out"), QColor::fromRgba(kQueueBlue)};
}

// Counts the claims whose flag is true; an absent or non-boolean value counts as false. Each flag
// is counted by itself, so a claim carrying both adds to both figures in the header.
int countWhere(const QList<QJsonObject> &queue, const QString &key)
{
    int n = 0;
    for (const QJsonObject &claim : queue)
        n += claim.value(key).toBool() ? 1 : 0;
    return n;
}

} // namespace

MissedCheckoutApprovalScreen::MissedCheckoutApprovalScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("missedCheckoutApprovalScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // Both holders live inside the state view and last as long as the screen; render only swaps
    // what is in them.
    m_rows = state_holder::make(QStringLiteral("queueRows"));
    m_empty = state_holder::make(QStringLiteral("queueEmptyHolder"));
    m_state = state_page::view(this, m_rows, QStringLiteral("queueState"), m_empty);
    m_decide = new send::SendGuard(this, {QStringLiteral("the decision"), QStringLiteral("saved")});
    m_decide->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        // A message from the guard may come when the screen is no longer live, and is then
        // dropped.
        if (m_live->isLive())
            workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
    });
    // Every end of a load (its answer, or the view's time limit) shows through here.
    const auto onPhase = [this](LoadedStateView::Phase phase) {
        // Claims from an earlier answer are dropped in the Failed phase, so that a later render
        // cannot bring them back as if they were current.
        if (phase == LoadedStateView::Phase::Failed)
            m_queue.clear();
    };
    // Connects the state view to this screen. load does not draw or emit loadFinished itself; both
    // are left to the callbacks given here.
    state_page::wire(
        this, m_live, m_state,
        {[this] { load(); }, [this] { render(); }, [this] { emit loadFinished(); }, onPhase});
}

namespace {

// Parameters are taken by value since they must outlast the caller's scope while the request is
// awaited. A reply becomes a done outcome that carries the server's answer, from which decide
// words its message.
QCoro::Task<send::Outcome> decideClaim(qint64 id, bool approve, QString remarks)
{
    const QJsonObject answer = co_await HrmsService::decideMissedCheckout(id, approve, remarks);
    co_return send::Outcome::done(answer);
}

} // namespace

bool MissedCheckoutApprovalScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

std::optional<QString> MissedCheckoutApprovalScreen::error() const
{
    return state_holder::failure(m_state);
}

// A width of 940 gives two columns and 939 gives one.
int MissedCheckoutApprovalScreen::columns() const
{
    return width() >= kQueueWideWidth ? 2 : 1;
}

// A render rebuilds all cards, so it is run only when the number of columns changes: going from
// 900 to 960 redraws, going from 960 to 1200 does not. With no claims on show there is nothing to
// rearrange.
void MissedCheckoutApprovalScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (state_holder::shown(m_state) && !m_queue.isEmpty() && columns() != m_renderedColumns)
        render();
}

// Fetches the queue, newest application first. The outcome is kept in locals until it is known
// that this load still counts, so a late or failed answer leaves m_queue alone at this point.
QCoro::Task<> MissedCheckoutApprovalScreen::load()
{
    QPointer<MissedCheckoutApprovalScreen> self(this);
    // The screen shows one queue: a load over its claims is a reload of them, whose failure
    // keeps them on show, not current.
    const int stateLoad = m_state->beginReload();
    std::optional<QString> failure;
    QList<QJsonObject> queue;
    int skipped = 0;
    try {
        const QJsonArray answer = co_await HrmsService::fetchMissedCheckoutQueue();
        // A claim without an id cannot be decided.
        queue = net::objectsWithIds(answer, &skipped);
        date_utils::sortNewestFirst(queue, {QStringLiteral("applied_on")});
    } catch (const std::exception &e) {
        // The failure is kept as text because the screen may be gone by now; it is handed on only
        // after the check below.
        failure = app_messages::failureText(e);
    }
    // The newest load wins.
    if (!self || !claim_widgets::loadLands(this, m_state, stateLoad, m_live, failure))
        co_return;
    // The queue is stored before the success is reported, because the redraw follows from that
    // report and reads m_queue. The size tells the state view whether there is anything to list,
    // and skipped how many entries were left out.
    m_queue = queue;
    m_state->succeed(stateLoad, m_queue.size(), skipped);
}

// Sends one verdict. The claim is taken by value, since the card that held it is rebuilt while
// this runs. The early returns send nothing and do not emit decisionFinished; once the guard has
// run, it is emitted for success and failure alike if the screen still exists.
QCoro::Task<> MissedCheckoutApprovalScreen::decide(QJsonObject claim, bool approve)
{
    QPointer<MissedCheckoutApprovalScreen> self(this);
    if (m_decide->isBusy())
        co_return;
    QString remarks;
    if (!approve) {
        const std::optional<QString> reason = co_await reject_reason_dialog::showRejectReasonDialog(
            this, QStringLiteral("Reject explanation"));
        // Closing the dialog without a reason gives no value and ends the attempt. An approval
        // skips the dialog and sends empty remarks.
        if (!reason)
            co_return;
        remarks = *reason;
    }
    // The guard is tested again because another decision may have started while the reason dialog
    // was open; the first test only spares the user a pointless dialog.
    if (!self || !m_live->isLive() || m_decide->isBusy())
        co_return;
    const qint64 id = claim.value(QStringLiteral("id")).toInteger();
    const QJsonObject body{{QStringLiteral("id"), id},
                           {QStringLiteral("approve"), approve},
                           {QStringLiteral("remarks"), remarks}};
    send::SendStep step = [id, approve, remarks](QString) {
        return decideClaim(id, approve, remarks);
    };
    send::CheckStep check = [id]() { return attendance_checks::findDecidedClaim(id); };
    // The row shows which claim is being decided while the guard runs.
    m_deciding = id;
    render();
    // The fingerprint covers the id, the verdict and the remarks, so rejecting a claim with a new
    // reason is not the same body as before.
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_decide->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    if (!self)
        co_return;
    // The reload is awaited while m_deciding is still set, so the buttons stay off until the new
    // queue is in and a claim already decided cannot be pressed again.
    if (outcome.ok() && m_live->isLive()) {
        workforce_ui::wfSnack(this, claims::decisionOutcome(approve, outcome.reply));
        co_await load();
        if (!self)
            co_return;
    }
    // This runs for a failed outcome too; otherwise the buttons on all cards would stay disabled.
    m_deciding.reset();
    if (m_live->isLive())
        render();
    emit decisionFinished();
}

// Rebuilds the page from the current state. The order is fixed: the state view is lifted out of
// the old page, its holders are emptied, the old page is retired, and only then is the new body
// built and a new page put around the state view. Retiring the page with the state view still
// inside would delete both.
void MissedCheckoutApprovalScreen::render()
{
    // The state block outlives the page it sits in.
    m_state->setParent(nullptr);
    state_holder::clear(m_rows);
    state_holder::clear(m_empty);
    // The old page goes once the new one is in place (a click handler may still run on it).
    retireWidget(m_page); // out of the tree now, deleted once its handlers ran

    QList<WfStat> stats;
    // Before there is an answer to draw, the header has no figures. After that the waiting count
    // is shown even when it is 0, while the other two appear only if they are above 0.
    if (state_holder::drawn(m_state)) {
        stats << WfStat{QString::number(m_queue.size()), QStringLiteral("waiting"), {}};
        if (const int full = countWhere(m_queue, QStringLiteral("is_full_day_claim")))
            stats << WfStat{QString::number(full), QStringLiteral("full days"),
                            QColor::fromRgba(kQueueFullDayTint)};
        if (const int corrections = countWhere(m_queue, QStringLiteral("is_correction")))
            stats << WfStat{QString::number(corrections), QStringLiteral("corrections"),
                            QColor::fromRgba(kQueueCorrectionTint)};
    }

    QWidget *body = nullptr;
    if (!state_holder::drawn(m_state)) {
        // The state block shows the spinner or the failure with Retry.
    } else if (m_queue.isEmpty()) {
        body = new WfEmpty(
            QStringLiteral("task_alt"), QStringLiteral("Nothing waiting on a decision"),
            QStringLiteral("Days an employee says they worked but the clock missed land here — "
                           "from the check-out prompt, or from Regularize Attendance."),
            nullptr, QColor::fromRgba(kQueueGreen));
        body->setObjectName(QStringLiteral("queueEmpty"));
    } else {
        const int perRow = columns();
        // Remembered for resizeEvent, which compares it with the columns the new width calls for.
        m_renderedColumns = perRow;
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("queueList"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(16, 12, 16, 16);
        rows->setSpacing(kQueueGap);
        // Rounds up, so 5 claims at 2 per row give (5 + 1) / 2 = 3 lines, the last with one card.
        const int lineCount = (int(m_queue.size()) + perRow - 1) / perRow;
        for (int line = 0; line < lineCount; ++line) {
            QList<QWidget *> cells;
            for (int c = 0; c < perRow; ++c) {
                const int index = line * perRow + c;
                // Past the end a null cell is added, so each line is given the same number of
                // cells.
                cells << (index < m_queue.size() ? claimCard(m_queue.at(index)) : nullptr);
            }
            rows->addWidget(new WfLine(cells, kQueueGap));
        }
        rows->addStretch();
        body = state_page::scrolled(list);
    }
    // The body is left null while the state view shows its spinner or failure, and both holders
    // then stay empty.
    if (body)
        (m_queue.isEmpty() ? m_empty : m_rows)->layout()->addWidget(body);

    m_page = claim_widgets::showPage(m_root, QStringLiteral("Missed Check-outs"),
                                     QStringLiteral("Days the clock missed, waiting on a decision"), stats,
                                     m_state, !isLoading(), this, [this] { load(); });
}

// Builds the card for one claim, from the person's head down to the buttons. It reads m_deciding,
// so cards must be rebuilt for a change of that field to show.
QWidget *MissedCheckoutApprovalScreen::claimCard(const QJsonObject &claim)
{
    const ClaimKind kind = kindOf(claim);
    const QColor grey = hr_look::color(hr_look::slate);
    const qint64 id = claim.value(QStringLiteral("id")).toInteger();

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    QHBoxLayout *head = wfPersonHead(claim, 42, 14.5);
    auto *pill = new WfPill(kind.text, kind.color, {}, true);
    pill->setObjectName(QStringLiteral("claimKind"));
    head->addWidget(pill, 0, Qt::AlignTop);
    col->addLayout(head);

    col->addWidget(claim_widgets::iconLine(QStringLiteral("event"),
                                           claims::dayLabel(claim.value(QStringLiteral("date"))),
                                           hr_look::color(hr_look::ink)));
    QWidget *line = claim_widgets::iconLine(QStringLiteral("schedule"), claims::claimLine(claim),
                                            hr_look::color(hr_look::ink));
    line->setObjectName(QStringLiteral("claimLine"));
    col->addWidget(line);
    // A correction also shows the times now on record, so the approver can compare them with the
    // claimed ones above.
    if (claim.value(QStringLiteral("is_correction")).toBool()) {
        QWidget *current = claim_widgets::iconLine(
            QStringLiteral("history"),
            QStringLiteral("Currently ") +
                claims::istClock(claim.value(QStringLiteral("recorded_check_in"))) +
                QStringLiteral(" → ") +
                claims::istClock(claim.value(QStringLiteral("recorded_check_out"))),
            grey, true);
        current->setObjectName(QStringLiteral("claimCurrent"));
        col->addWidget(current);
    }

    // The first two warnings exclude each other, with full day tested first as in kindOf. The
    // day-off warning is independent, so a card has at most two.
    QList<QWidget *> warnings;
    if (claim.value(QStringLiteral("is_full_day_claim")).toBool())
        warnings << claim_widgets::tintedBox(
            QStringLiteral("event_busy"),
            QStringLiteral("No clock-in or clock-out was recorded — approving creates the day "
                           "outright."),
            QColor::fromRgba(kQueueRed));
    else if (claim.value(QStringLiteral("is_correction")).toBool())
        warnings << claim_widgets::tintedBox(
            QStringLiteral("edit_calendar"),
            QStringLiteral("Approving overwrites the times already on the record."),
            QColor::fromRgba(kQueueAmber));
    const QString dayOff = claim.value(QStringLiteral("day_off_label")).toString();
    if (!dayOff.isEmpty())
        warnings << claim_widgets::tintedBox(
            QStringLiteral("weekend"),
            dayOff + QStringLiteral(" — they are claiming hours on a day they were not due in."),
            QColor::fromRgba(kQueueViolet));
    for (QWidget *warning : warnings)
        col->addWidget(warning);

    // A reason made only of spaces is trimmed to nothing and gets no row.
    const QString reason = claim.value(QStringLiteral("reason")).toString().trimmed();
    if (!reason.isEmpty()) {
        auto *reasonRow = new QHBoxLayout;
        auto *rule = new QFrame;
        rule->setFixedWidth(3);
        rule->setStyleSheet(
            QStringLiteral("background:%1;").arg(hr_look::color(hr_look::line).name()));
        reasonRow->addWidget(rule);
        QLabel *text = hr_look::label(reason, 12.5, grey);
        text->setObjectName(QStringLiteral("claimReason"));
        text->setWordWrap(true);
        reasonRow->addWidget(text, 1);
        col->addLayout(reasonRow);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto *reject =
        new QPushButton(icons::icon(QStringLiteral("close"), QColor::fromRgba(kQueueRed), 18),
                        QStringLiteral("Reject"));
    reject->setObjectName(QStringLiteral("rejectButton"));
    workforce_ui::wfSecondaryButton(reject, QColor::fromRgba(kQueueRed));
    auto *approve = new QPushButton(icons::icon(QStringLiteral("check"), Qt::white, 18),
                                    QStringLiteral("Approve"));
    approve->setObjectName(QStringLiteral("approveButton"));
    workforce_ui::wfPrimaryButton(approve, QColor::fromRgba(kQueueGreen));
    // One decision blocks the buttons on all cards, since the guard takes one at a time. The card
    // being decided shows its busy mark on Approve, for a rejection as well.
    const bool busy = m_deciding.has_value();
    reject->setEnabled(!busy);
    approve->setEnabled(!busy);
    if (busy && *m_deciding == id)
        claim_widgets::showBusy(approve, Qt::white);
    // The handlers hold their own copy of the claim, because decide renders and thereby retires
    // the very card that was clicked.
    connect(reject, &QPushButton::clicked, this, [this, claim] { decide(claim, false); });
    connect(approve, &QPushButton::clicked, this, [this, claim] { decide(claim, true); });
    buttons->addWidget(reject, 1);
    buttons->addWidget(approve, 1);
    col->addLayout(buttons);

    WfCard::Options options;
    options.accent = kind.color;
    auto *card = new WfCard(content, options);
    card->setObjectName(QStringLiteral("claimCard"));
    return card;
}
