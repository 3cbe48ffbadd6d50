#pragma once

// "Upload Attachment": a remark and, optionally, one file of any type, sent as the sale's
// delivery proof through the send guard. "Save" and "Cancel" stay disabled while the upload
// runs; after a time-out the sale is read again to see whether it holds the upload. The dialog
// closes accepted after a successful upload and stays open after a failure for another try. A
// typed remark or a picked file asks before it is discarded.

#include <QDialog>
#include <QString>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace send {
class SendGuard;
}

class SaleDeliveryAttachmentDialog : public QDialog
{
    Q_OBJECT
public:
    // messages: the screen the outcome messages show on. storedAttachment: the sale's
    // delivery attachment before this upload (what a time-out's check compares with).
    SaleDeliveryAttachmentDialog(qint64 saleId, QWidget *messages, QWidget *parent = nullptr,
                                 QString storedAttachment = {});

    QString filePath() const { return m_filePath; }
    bool isSaving() const;

    QCoro::Task<> pickFile();
    QCoro::Task<> save();
    void reject() override;

private:
    qint64 m_saleId = 0;
    QWidget *m_messages = nullptr;
    QString m_filePath;
    QString m_stored;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QPushButton *m_pick = nullptr;
    QLabel *m_fileName = nullptr;
    QPushButton *m_save = nullptr;
};
