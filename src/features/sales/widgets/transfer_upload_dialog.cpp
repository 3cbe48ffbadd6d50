/*
 * Builds the dialog's frame and runs one upload at a time from it. Save calls save(), which asks
 * refusal(), then hands sendStep() and check() to the send guard; sendStep() wraps the subclass's
 * send(). The guard's outcome is copied to m_outcome and either closes the dialog with a result
 * code or leaves it open with the message. Cancel goes through reject(), which the running upload
 * blocks and the leave guard may hold up.
 */
#include "features/sales/widgets/transfer_upload_dialog.h"

#include "core/async.h"
#include "core/net/error_text.h"
#include "core/theme/icons.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_send.h"
#include "features/sales/transfer_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TransferUploadDialog::TransferUploadDialog(const QString &title, const QString &icon,
                                           QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setMinimumWidth(transfer_look::dialogWidth - 80);

    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(
        icons::icon(icon, transfer_look::color(transfer_look::brand), 22).pixmap(22, 22));
    auto *titleLabel = transfer_look::label(title, transfer_look::ink, transfer_look::titleText,
                                            theme::weightBold, this);
    titleLabel->setObjectName(QStringLiteral("transferDialogTitle"));
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel);
    head->addWidget(titleLabel, 1);

    m_body = new QVBoxLayout;
    m_body->setSpacing(10);

    m_failure = transfer_look::label(QString(), transfer_look::error, transfer_look::smallText,
                                     theme::weightSemiBold, this);
    m_failure->setObjectName(QStringLiteral("transferDialogFailure"));
    m_failure->setWordWrap(true);
    m_failure->hide();

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("transferDialogCancel"));
    m_cancel->setProperty(theme::variantProperty, theme::variantText);
    connect(m_cancel, &QPushButton::clicked, this, &TransferUploadDialog::reject);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("transferDialogSave"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(14);
    layout->addLayout(head);
    layout->addLayout(m_body);
    layout->addWidget(m_failure);
    layout->addLayout(buttons);

    m_send = new send::SendGuard(this, {QStringLiteral("the upload"), QStringLiteral("stored")});
    m_send->addControls({m_save, m_cancel});
    m_send->setShowsErrors(false); // a failed upload is told in the dialog, which stays open
    // The guard's own messages may come while the dialog is hidden; they then go to the parent,
    // and without a parent they are dropped.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        QWidget *where = isVisible() ? static_cast<QWidget *>(this) : parentWidget();
        if (where)
            SnackBar::show(where, text, SnackBar::Kind::Error);
    });
    m_leave = new LeaveGuard(this);
}

bool TransferUploadDialog::isSending() const
{
    return m_send->isBusy();
}

// Qt also routes the Escape key here, so the busy test covers more than the Cancel button. The
// callback calls QDialog::reject by name, as a plain reject() would come back to this method.
void TransferUploadDialog::reject()
{
    if (m_send->isBusy())
        return;
    m_leave->leave([this] { QDialog::reject(); });
}

QCoro::Task<send::Outcome> TransferUploadDialog::sendStep()
{
    // A failure keeps the dialog open with what was typed and picked.
    return crm_send::outcomeOf(send(), net::Typed::Kept, QStringLiteral("Upload failed"));
}

QCoro::Task<> TransferUploadDialog::save()
{
    if (m_send->isBusy())
        co_return;
    // Runs before the guard is started, so a refused input sends nothing and leaves the dialog
    // ready for another try.
    if (const std::optional<QString> refused = refusal()) {
        SnackBar::show(this, *refused, SnackBar::Kind::Error);
        co_return;
    }
    // The dialog may be deleted while the upload is awaited; no member may be used after the wait
    // before this pointer is tested.
    QPointer<TransferUploadDialog> self(this);
    send::SendStep step = [this](QString) { return sendStep(); };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(windowTitle().toUtf8()), step, check());
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // An earlier failure text stays visible during the new try and goes only once its outcome is
    // known.
    m_failure->hide();
    // Starts from a fresh value so that no kind or message of an earlier try remains.
    m_outcome = CrmOutcome{};
    m_outcome.ok = outcome.ok();
    m_outcome.message = outcome.message;
    m_outcome.status = outcome.status;
    using Kind = send::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::Done:
        // The file is stored, so the input no longer needs guarding when the dialog closes.
        m_leave->markClean();
        done(QDialog::Accepted);
        break;
    // Nobody knows whether the file was stored. The dialog closes with Unknown and the kind
    // Timeout, and the caller must treat this apart from Accepted.
    case Kind::Unconfirmed:
        m_outcome.kind = ErrorKind::Timeout;
        m_leave->markClean();
        done(Unknown);
        break;
    case Kind::Refused:
    case Kind::Failed:
        // Stays open with the remarks and the file for another try.
        m_failure->setText(outcome.message);
        m_failure->show();
        SnackBar::show(this, outcome.message, SnackBar::Kind::Error);
        break;
    case Kind::NotDone: // told by the guard; Save sends it again
    case Kind::Ignored:
        break;
    }
}
