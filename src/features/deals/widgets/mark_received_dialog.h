#pragma once

// "Mark Received": records shares received in the depository for one purchase, in full or in
// part, on a chosen date. Save sends the receipt and closes the dialog only once the server
// has recorded it; a refusal stays in the dialog. Cancel stays usable while a save runs.

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class Spinner;

class MarkReceivedDialog : public QDialog
{
    Q_OBJECT
public:
    // The save got no answer in time: the receipt may or may not have been recorded.
    static constexpr int UnknownOutcome = 2;

    MarkReceivedDialog(qint64 purchaseId, qint64 remaining, QWidget *parent = nullptr);

    qint64 remaining() const { return m_remaining; }
    QDate receivedDate() const { return m_date; }
    void setReceivedDate(const QDate &date);
    QString errorText() const;
    bool isSaving() const { return m_saving; }

    // Validates the quantity and sends the receipt.
    QCoro::Task<> save();
    // Opens the date picker (1 January 2015 to today).
    QCoro::Task<> pickDate();

signals:
    // The save that was running has ended; recorded when the server recorded the receipt
    // (also when it ends after the dialog was closed).
    void saveFinished(bool recorded, bool unknown);

private:
    void setSaving(bool saving);
    void setError(const QString &text);

    qint64 m_purchaseId = 0;
    qint64 m_remaining = 0;
    QDate m_date;
    bool m_saving = false;
    QLineEdit *m_quantity = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
    Spinner *m_spinner = nullptr;
};
