#pragma once

// "Quantity & Consideration Copy": uploads the client's quantity and consideration copy of one
// sale. When a copy is stored already, it says so and offers "View".

#include "features/sales/widgets/transfer_upload_dialog.h"

class TransferFileButton;

class ConsiderationCopyDialog : public TransferUploadDialog
{
    Q_OBJECT
public:
    ConsiderationCopyDialog(qint64 saleId, const QString &storedCopy, QWidget *parent = nullptr);

    TransferFileButton *fileButton() const { return m_file; }

protected:
    std::optional<QString> refusal() const override;
    QCoro::Task<CrmOutcome> send() override;
    send::CheckStep check() const override;

private:
    QCoro::Task<> viewStoredCopy();

    qint64 m_saleId = 0;
    QString m_stored;
    TransferFileButton *m_file = nullptr;
};
