/*
 * Puts a remarks field and a file button into the body of the shared upload dialog and passes what
 * they hold to one upload call in send(). The leave guard is attached last, once both inputs
 * exist.
 */
#include "features/sales/widgets/delivery_document_dialog.h"

#include "core/widgets/leave_guard.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sales/transfer_look.h"
#include "features/sales/widgets/transfer_file_button.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

DeliveryDocumentDialog::DeliveryDocumentDialog(qint64 saleId, QWidget *parent)
    : TransferUploadDialog(QStringLiteral("Upload Document"), QStringLiteral("upload_file"),
                           parent),
      m_saleId(saleId)
{
    setObjectName(QStringLiteral("deliveryDocumentDialog"));
    body()->addWidget(transfer_look::label(QStringLiteral("Remarks"), transfer_look::muted,
                                           transfer_look::smallText, theme::weightMedium, this));
    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("deliveryRemarks"));
    m_remarks->setPlaceholderText(QStringLiteral("Enter remarks"));
    m_remarks->setTabChangesFocus(true);
    const int line = QFontMetrics(m_remarks->font()).lineSpacing();
    // The height follows the font: a line spacing of 16 px gives 2 * 16 + 18 = 50 px.
    m_remarks->setFixedHeight(2 * line + 18); // two lines
    body()->addWidget(m_remarks);
    m_file = new TransferFileButton(false, this);
    body()->addWidget(m_file);
    leaveGuard()->watch(this);
    // A picked file is marked as a change through the button's own signal, beside what watch()
    // covers.
    connect(m_file, &TransferFileButton::picked, leaveGuard(), &LeaveGuard::markDirty);
}

QCoro::Task<CrmOutcome> DeliveryDocumentDialog::send()
{
    // Text and path are read at sending time, so nothing has to be kept in step while the user
    // edits.
    return CRMService::uploadDeliveryAttachment(m_saleId, m_remarks->toPlainText(), m_file->path());
}
