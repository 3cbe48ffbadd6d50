/*
 * Runs the rejection of an onboarding from a header button: it asks for a reason in a dialog,
 * hands that to the page's reject handler and, on success, shows a message and closes the route.
 * Three flags (busy, blocked, compact) drive the button's look, and each change to them is
 * followed by a refresh. The flow is a coroutine that can outlive the button, so it checks a
 * shared alive flag after each wait before touching any member.
 */
#include "features/clients/widgets/onboarding_reject_button.h"

#include "core/navigator.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/clients/widgets/reject_reason_dialog.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

OnboardingRejectButton::OnboardingRejectButton(Reject onReject, QWidget *parent)
    : QWidget(parent), m_onReject(std::move(onReject))
{
    setObjectName(QStringLiteral("onboardingRejectButton"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("rejectButton"));
    m_button->setToolTip(QStringLiteral("Reject and send back to LMS follow-up"));
    m_button->setStyleSheet(QStringLiteral(
        "QPushButton{color:#D32F2F;background:transparent;border:1px solid #D32F2F;"
        "border-radius:6px;padding:4px 10px;}"
        "QPushButton:disabled{color:#BDBDBD;border-color:#BDBDBD;}"));
    row->addWidget(m_button);
    // The click handler does not wait for the task; the coroutine goes on after the local handle
    // is gone.
    connect(m_button, &QPushButton::clicked, this, [this] {
        QCoro::Task<> run = confirmAndReject();
        Q_UNUSED(run);
    });
    refresh();
}

// A suspended confirmAndReject holds its own copy of the flag's pointer and reads false here once
// it resumes.
OnboardingRejectButton::~OnboardingRejectButton()
{
    *m_alive = false;
}

void OnboardingRejectButton::setBlocked(bool blocked)
{
    m_blocked = blocked;
    refresh();
}

// 419 shows the icon alone, 420 the icon with its label.
void OnboardingRejectButton::setWindowWidth(int width)
{
    m_compact = width < 420;
    refresh();
}

QString OnboardingRejectButton::confirmText(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("This onboarding will be discarded and the lead goes back to LMS "
                              "as a follow-up.");
    return name + QStringLiteral("'s onboarding will be discarded and the lead goes back to LMS "
                                 "as a follow-up.");
}

// Busy and blocked both disable the button, but only busy changes the icon, so a blocked button
// keeps its usual sign.
void OnboardingRejectButton::refresh()
{
    m_button->setEnabled(!m_busy && !m_blocked);
    const QString icon = m_busy ? QStringLiteral("⟳") : QStringLiteral("⛔");
    m_button->setText(m_compact ? icon : icon + QStringLiteral(" Reject"));
}

QCoro::Task<std::optional<QString>> OnboardingRejectButton::askReason()
{
    QPointer<GuardedDialog<QDialog>> dialog = new GuardedDialog<QDialog>(this);
    dialog->setObjectName(QStringLiteral("rejectOnboardingDialog"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("Reject onboarding"), nullptr, 420);
    auto *text = wrappedLabel(confirmText(m_name), {}, QStringLiteral("rejectConfirmText"), dialog);
    auto *caption = new QLabel(QStringLiteral("Reason for rejection *"), dialog);
    auto *reason = new QPlainTextEdit(dialog);
    reason->setObjectName(QStringLiteral("rejectReason"));
    reason->setPlaceholderText(QStringLiteral("Why is this lead not being onboarded?"));
    reason->setFixedHeight(reason->fontMetrics().lineSpacing() * 3 + 16);
    auto *helper = new QLabel(dialog);
    helper->setObjectName(QStringLiteral("rejectHelper"));
    frame.content->addWidget(text);
    frame.content->addWidget(caption);
    frame.content->addWidget(reason);
    frame.content->addWidget(helper);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto *ok = new QPushButton(QStringLiteral("Reject"), dialog);
    ok->setObjectName(QStringLiteral("rejectConfirm"));
    ok->setStyleSheet(QStringLiteral("QPushButton{background:#D32F2F;color:white;}"
                                     "QPushButton:disabled{background:#E0E0E0;color:#9E9E9E;}"));
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(ok);
    // Trimming makes a reason of blanks or line breaks count as none, so Reject stays disabled for
    // it.
    const auto follow = [reason, helper, ok] {
        const bool given = !reason->toPlainText().trimmed().isEmpty();
        ok->setEnabled(given);
        helper->setText(given ? QStringLiteral("Saved as a follow-up note on the lead")
                              : QStringLiteral("Required — type a reason to enable Reject"));
        helper->setStyleSheet(given ? QStringLiteral("color:#757575;")
                                    : QStringLiteral("color:#D32F2F;"));
    };
    // Called once by hand because textChanged has not fired yet: the dialog must open with Reject
    // disabled and the "Required" hint showing.
    follow();
    connect(reason, &QPlainTextEdit::textChanged, dialog, follow);
    reject_reason::connectButtons(dialog, cancel, ok, reason);
    dialog->guardInputs();
    reason->setFocus();
    QCoro::Task<std::optional<QString>> asking = reject_reason::awaitReason(dialog, reason);
    co_return co_await std::move(asking);
}

QCoro::Task<> OnboardingRejectButton::confirmAndReject()
{
    // Without a handler there is nothing to reject with, so the dialog does not open at all.
    if (m_busy || m_blocked || !m_onReject)
        co_return;
    // Copied before the first wait: m_alive itself cannot be read once the button is destroyed.
    const auto alive = m_alive;
    // One dialog at a time: the button waits while it is open.
    m_busy = true;
    refresh();
    const std::optional<QString> reason = co_await askReason();
    if (!*alive)
        co_return;
    // No reason means the dialog was left without a rejection; the button becomes usable again and
    // the handler is not called.
    if (!reason || reason->isEmpty()) {
        m_busy = false;
        refresh();
        co_return;
    }
    // Local copies live in the coroutine frame. If the button is destroyed during the request,
    // m_onReject goes with it, while a handler that is itself a coroutine lambda still needs its
    // captures.
    const Reject onReject = m_onReject;
    const QString text = *reason;
    bool done = false;
    try {
        QCoro::Task<bool> request = onReject(text);
        done = co_await request;
    } catch (const std::exception &) {
        // A thrown standard exception is treated like a false result: the page stays open and the
        // user can try again.
        done = false;
    }
    // The request may have taken the page down with it, so the flag is checked again before m_busy
    // or window() is used.
    if (!*alive)
        co_return;
    if (!done) {
        m_busy = false;
        refresh();
        co_return;
    }
    // The message goes to the window rather than to this page, which is about to close.
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Error;
    options.durationMs = 4000;
    SnackBar::show(window(), QStringLiteral("Onboarding rejected — lead moved back to LMS follow-up"),
                   options);
    // The page is closing: the button stays busy.
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}
