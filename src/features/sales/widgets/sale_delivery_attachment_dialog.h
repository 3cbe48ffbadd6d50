#pragma once

// "Upload Attachment": a remark and, optionally, one file of any type, sent as the sale's
// delivery proof. "Save" stays disabled while the upload runs; the dialog closes accepted
// after a successful upload and stays open after a failure for another try.

#include <QDialog>
#include <QString>
#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class SaleDeliveryAttachmentDialog : public QDialog
{
    Q_OBJECT
public:
    // messages: the screen the outcome messages show on.
    SaleDeliveryAttachmentDialog(qint64 saleId, QWidget *messages, QWidget *parent = nullptr);

    QString filePath() const { return m_filePath; }
    bool isSaving() const { return m_saving; }

    QCoro::Task<> pickFile();
    QCoro::Task<> save();

private:
    qint64 m_saleId = 0;
    QWidget *m_messages = nullptr;
    QString m_filePath;
    bool m_saving = false;
    QPlainTextEdit *m_note = nullptr;
    QPushButton *m_pick = nullptr;
    QLabel *m_fileName = nullptr;
    QPushButton *m_save = nullptr;
};
