/*
 * Each button starts a coroutine that marks the bar busy, waits for the optional step or the
 * reason dialog, awaits the matching hook and then frees the bar again. Both coroutines share
 * m_busy as the lock against a second run and m_alive as the sign that the bar still exists. After
 * a wait they read their own copy of m_alive before touching a member, because the bar may be
 * destroyed in the meantime. A std::exception thrown by a hook ends as an error message, after
 * which the buttons work again.
 */
#include "features/clients/widgets/onboarding_review_bar.h"

#include "core/widgets/app_messages.h"
#include "core/widgets/guarded_dialog.h"
#include "features/clients/widgets/reject_reason_dialog.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

OnboardingReviewBar::OnboardingReviewBar(OnboardingReviewHooks hooks, BeforeApprove before,
                                         QWidget *parent)
    : QWidget(parent), m_hooks(std::move(hooks)), m_before(std::move(before))
{
    setObjectName(QStringLiteral("reviewBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_reject = new QPushButton(QStringLiteral("✕ Reject"), this);
    m_reject->setObjectName(QStringLiteral("reviewReject"));
    m_reject->setMinimumHeight(44);
    m_reject->setStyleSheet(QStringLiteral(
        "QPushButton{color:#D32F2F;background:transparent;border:1px solid #D32F2F;border-radius:8px;}"
        "QPushButton:disabled{color:#BDBDBD;background:transparent;border-color:#BDBDBD;}"));
    m_approve = new QPushButton(QStringLiteral("✓ Approve"), this);
    m_approve->setObjectName(QStringLiteral("reviewApprove"));
    m_approve->setMinimumHeight(44);
    m_approve->setStyleSheet(QStringLiteral(
        "QPushButton{background:#2E7D32;color:white;border-radius:8px;}"
        "QPushButton:disabled{background:#E0E0E0;color:#9E9E9E;}"));
    row->addWidget(m_reject, 1);
    row->addWidget(m_approve, 1);
    // The task object may be dropped here: a QCoro coroutine starts at once and runs on to its end
    // without it.
    connect(m_approve, &QPushButton::clicked, this, [this] {
        QCoro::Task<> t = approve();
        Q_UNUSED(t);
    });
    connect(m_reject, &QPushButton::clicked, this, [this] {
        QCoro::Task<> t = reject();
        Q_UNUSED(t);
    });
    // Must come after both buttons exist, since setBusy uses them; it also greys out Approve from
    // the start when there is no approve hook.
    setBusy(false);
}

// Coroutines still waiting hold copies of the shared pointer, so the flag outlives the bar and
// tells them to leave its members alone.
OnboardingReviewBar::~OnboardingReviewBar()
{
    *m_alive = false;
}

void OnboardingReviewBar::setBusy(bool busy)
{
    m_busy = busy;
    m_reject->setEnabled(!busy);
    // Approve also depends on its hook, while Reject stays enabled without one; reject() then ends
    // after the dialog with no decision made.
    m_approve->setEnabled(!busy && bool(m_hooks.approve));
}

QCoro::Task<> OnboardingReviewBar::approve()
{
    if (m_busy || !m_hooks.approve)
        co_return;
    const auto alive = m_alive;
    setBusy(true);
    QVariantMap details;
    if (m_before) {
        // A local copy keeps the callable and its captures alive during the wait, even if the bar
        // and m_before are destroyed.
        const BeforeApprove before = m_before;
        QCoro::Task<std::optional<QVariantMap>> step = before(this);
        const std::optional<QVariantMap> given = co_await step;
        if (!*alive)
            co_return;
        // No value means the step was cancelled. An empty map is a value and goes on to the hook,
        // just as when there is no step at all.
        if (!given) {
            setBusy(false);
            co_return;
        }
        details = *given;
    }
    // Copied for the same reason as the step above: the hook has to outlive the wait on its
    // decision.
    const auto hook = m_hooks.approve;
    try {
        QCoro::Task<void> decision = hook(details);
        co_await decision;
    } catch (const std::exception &e) {
        if (*alive)
            app_messages::showErrorMessage(e);
    }
    if (*alive)
        setBusy(false);
}

QCoro::Task<> OnboardingReviewBar::reject()
{
    if (m_busy)
        co_return;
    const auto alive = m_alive;
    setBusy(true);
    QCoro::Task<std::optional<QString>> ask = askReason(this);
    const std::optional<QString> reason = co_await ask;
    if (!*alive)
        co_return;
    if (reason && !reason->isEmpty() && m_hooks.reject) {
        const auto hook = m_hooks.reject;
        const QString text = *reason;
        try {
            QCoro::Task<void> decision = hook(text);
            co_await decision;
        } catch (const std::exception &e) {
            if (*alive)
                app_messages::showErrorMessage(e);
        }
        if (!*alive)
            co_return;
    }
    // Cancel, success and a reported failure all end here; the checks above have already left if
    // the bar is gone.
    setBusy(false);
}

// Builds the dialog anew for each call and leaves its deletion to awaitReason. It is static and
// uses only context, so a caller needs no bar.
QCoro::Task<std::optional<QString>> OnboardingReviewBar::askReason(QWidget *context)
{
    QPointer<GuardedDialog<QDialog>> dialog = new GuardedDialog<QDialog>(context);
    dialog->setObjectName(QStringLiteral("rejectReasonDialog"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("Reject onboarding"), nullptr, 400);
    auto *reason = new QPlainTextEdit(dialog);
    reason->setObjectName(QStringLiteral("rejectReason"));
    reason->setPlaceholderText(QStringLiteral("Reason for rejection"));
    // Room for three lines of text plus 16 pixels: a line spacing of 18 gives 18 * 3 + 16 = 70.
    reason->setFixedHeight(reason->fontMetrics().lineSpacing() * 3 + 16);
    frame.content->addWidget(reason);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto *ok = new QPushButton(QStringLiteral("Reject"), dialog);
    ok->setObjectName(QStringLiteral("rejectConfirm"));
    ok->setStyleSheet(QStringLiteral("QPushButton{background:#D32F2F;color:white;}"));
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(ok);
    reject_reason::connectButtons(dialog, cancel, ok, reason);
    dialog->guardInputs();
    reason->setFocus();
    QCoro::Task<std::optional<QString>> asking = reject_reason::awaitReason(dialog, reason);
    co_return co_await std::move(asking);
}
