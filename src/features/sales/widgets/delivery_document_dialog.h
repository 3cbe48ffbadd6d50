#pragma once

// "Upload Document": a delivery document of one sale with remarks. Neither is required: the
// remarks are sent exactly as typed, the file only when one was picked.

#include "features/sales/widgets/transfer_upload_dialog.h"

class QPlainTextEdit;
class TransferFileButton;

class DeliveryDocumentDialog : public TransferUploadDialog
{
    Q_OBJECT
public:
    explicit DeliveryDocumentDialog(qint64 saleId, QWidget *parent = nullptr);

    TransferFileButton *fileButton() const { return m_file; }

protected:
    QCoro::Task<CrmOutcome> send() override;

private:
    qint64 m_saleId = 0;
    QPlainTextEdit *m_remarks = nullptr;
    TransferFileButton *m_file = nullptr;
};
