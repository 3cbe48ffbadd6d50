#pragma once

// Records a quantity of a deal on a chosen date, in full or in part: shares received for a
// purchase ("Mark Received"), shares delivered for a sale ("Mark Delivered"). Save checks the
// quantity (1 up to the remaining quantity), sends it and closes the dialog only once the
// server has recorded it; a refusal stays in the dialog. Cancel stays usable while a save runs.
// Cancel and Escape ask before discarding a typed quantity or a picked date.

#include "core/send/send_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLabel;
class QLineEdit;
class QPushButton;
class Spinner;

class DealQuantityDialog : public QDialog
{
    Q_OBJECT
public:
    // The save got no answer in time: the quantity may or may not have been recorded.
    static constexpr int UnknownOutcome = 2;

    // Sends the quantity and the date (yyyy-MM-dd).
    using Send = std::function<QCoro::Task<CrmOutcome>(qint64 quantity, QString date)>;

    struct Config
    {
        QString objectName;    // the dialog's object name
        QString title;         // "Mark Received"
        QString icon;          // icon name shown before the title
        QString quantityLabel; // "Quantity received"
        QString datePrefix;    // "Received date: "
        QString dateFormat = QStringLiteral("dd-MM-yyyy");
        QString fallbackError; // a refusal without a text of its own
        Send send;
        // Run after a save that got no answer in time: whether the quantity was recorded.
        // Without one such a save ends as UnknownOutcome.
        std::function<QCoro::Task<send::CheckResult>(qint64 quantity)> check;
    };

    DealQuantityDialog(Config config, qint64 remaining, QWidget *parent = nullptr);

    qint64 remaining() const { return m_remaining; }
    QDate chosenDate() const { return m_date; }
    void setChosenDate(const QDate &date);
    QString errorText() const;
    bool isSaving() const { return m_saving; }
    // The quantity and answer of the save that recorded it.
    qint64 savedQuantity() const { return m_savedQuantity; }
    const CrmOutcome &lastOutcome() const { return m_outcome; }

    // Validates the quantity and sends it.
    QCoro::Task<> save();
    // Opens the date picker (1 January 2015 to today).
    QCoro::Task<> pickDate();

signals:
    // The save that was running has ended; recorded when the server recorded the quantity
    // (also when it ends after the dialog was closed).
    void saveFinished(bool recorded, bool unknown);

private:
    void setSaving(bool saving);
    void setError(const QString &text);

    Config m_config;
    send::SendGuard *m_guard = nullptr;
    LeaveGuard *m_leave = nullptr;
    qint64 m_remaining = 0;
    qint64 m_savedQuantity = 0;
    CrmOutcome m_outcome;
    QDate m_date;
    bool m_saving = false;
    QLineEdit *m_quantity = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
    Spinner *m_spinner = nullptr;
};
