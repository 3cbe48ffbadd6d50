/*
 * Supplies the parts of an upload dialog that are particular to this copy: the body, the reason to
 * refuse, the request and the check on its effect. The stored copy's address, trimmed once in the
 * constructor, is shared by them. It decides whether the view row appears, sets the file button's
 * flag, and serves as the old value when check asks whether the sale has changed. The picked file
 * is held by the file button, where refusal and send both read it.
 */
#include "features/sales/widgets/consideration_copy_dialog.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sales/services/sale_checks.h"
#include "features/sales/transfer_look.h"
#include "features/sales/widgets/transfer_file_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ConsiderationCopyDialog::ConsiderationCopyDialog(qint64 saleId, const QString &storedCopy,
                                                 QWidget *parent)
    : TransferUploadDialog(QStringLiteral("Quantity & Consideration Copy"),
                           QStringLiteral("request_quote"), parent),
      m_saleId(saleId), m_stored(storedCopy.trimmed())
{
    setObjectName(QStringLiteral("considerationCopyDialog"));
    auto *intro = transfer_look::label(
        QStringLiteral("Upload the client's quantity & consideration amount "
                       "copy."),
        transfer_look::ink, transfer_look::bodyText, theme::weightRegular, this);
    intro->setWordWrap(true);
    body()->addWidget(intro);

    if (!m_stored.isEmpty()) {
        auto *check = new QLabel(this);
        check->setPixmap(icons::icon(QStringLiteral("check_circle"),
                                     transfer_look::color(transfer_look::verified), 18)
                             .pixmap(18, 18));
        auto *text = transfer_look::label(QStringLiteral("A copy is already uploaded."),
                                          transfer_look::verified, transfer_look::bodyText,
                                          theme::weightMedium, this);
        auto *view = new QPushButton(QStringLiteral("View"), this);
        view->setObjectName(QStringLiteral("viewConsiderationCopy"));
        view->setProperty(theme::variantProperty, theme::variantText);
        // A slot cannot await, so the task is started detached; viewStoredCopy reports a failed
        // opening itself.
        connect(view, &QPushButton::clicked, this, [this] { detach(viewStoredCopy()); });
        auto *row = new QHBoxLayout;
        row->addWidget(check);
        row->addWidget(text, 1);
        row->addWidget(view);
        body()->addLayout(row);
    }

    m_file = new TransferFileButton(!m_stored.isEmpty(), this);
    body()->addWidget(m_file);
    // A picked file is unsaved work, so it marks the leave guard dirty.
    connect(m_file, &TransferFileButton::picked, leaveGuard(), &LeaveGuard::markDirty);
}

std::optional<QString> ConsiderationCopyDialog::refusal() const
{
    if (m_file->path().isEmpty())
        return QStringLiteral("Select a file to upload");
    return std::nullopt;
}

// Passes the path on as it stands; refusal is what turns down an empty one.
QCoro::Task<CrmOutcome> ConsiderationCopyDialog::send()
{
    return CRMService::uploadConsiderationCopy(m_saleId, m_file->path());
}

// Asks for a changed address, not just a filled one, because an older copy would otherwise pass
// for this upload. With nothing stored before, any non-empty address counts. The lambda copies the
// id and the expectation, so it does not need the dialog to be alive.
send::CheckStep ConsiderationCopyDialog::check() const
{
    sale_checks::Expect expect;
    expect.kind = sale_checks::Expect::Kind::FieldChanged;
    expect.text = QStringLiteral("consideration_copy_url");
    expect.previous = m_stored;
    const qint64 id = m_saleId;
    return [id, expect] { return sale_checks::saleShows(id, expect); };
}

QCoro::Task<> ConsiderationCopyDialog::viewStoredCopy()
{
    // The dialog can be destroyed while the document is being opened, so this pointer is tested
    // before the dialog is used again.
    QPointer<ConsiderationCopyDialog> self(this);
    QString failure;
    try {
        co_await media_auth::openRemoteDocument(this, m_stored);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (self && !failure.isEmpty())
        SnackBar::show(this, QStringLiteral("Could not open file: ") + failure,
                       SnackBar::Kind::Error);
}
