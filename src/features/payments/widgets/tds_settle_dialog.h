#pragma once

// The dialog behind a pending row's action on the TDS desk. For company TDS it settles the
// row ("Settle TDS — <code>": amount, UTR / challan number, payment date, remarks, then a
// confirmation naming the ledger posting); for client TDS it records the client's certificate
// or challan reference ("Record client TDS — <code>"). It sends one request, at most: while
// it runs both buttons are disabled and the dialog cannot be closed, and once the answer is
// in the dialog closes (accepted) with the outcome for the desk to report.

#include "features/crm_client/services/crm_result.h"
#include "features/payments/models/tds_row.h"

#include <QDate>
#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Spinner;
namespace send {
class SendGuard;
}

class TdsSettleDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Company, Client };

    // settler: the row's picked settler value (sent unless empty); settlerText: how the desk
    // names it.
    TdsSettleDialog(const TdsRow &row, QString settler, const QString &settlerText,
                    QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isBusy() const { return m_busy; }
    QDate date() const { return m_date; }
    void setDate(const QDate &date);
    // The answer to the request; none until it came.
    const std::optional<CrmOutcome> &outcome() const { return m_outcome; }

    // Checks the fields and, when they pass (and, for company TDS, the user confirms), sends.
    QCoro::Task<> submit();

    // Refused while the request runs, so its answer cannot be lost.
    void reject() override;

private:
    QCoro::Task<> pickDate();
    QCoro::Task<bool> confirm(qint64 paise, QString utr);
    bool validate();
    void setBusy(bool busy);
    QLineEdit *addField(const QString &label, const QString &name, QLabel **error);

    Kind m_kind;
    TdsRow m_row;
    QString m_settler;
    QString m_settlerText;
    QDate m_date;
    bool m_busy = false;
    bool m_asking = false;
    std::optional<CrmOutcome> m_outcome;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;

    QVBoxLayout *m_content = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_amountError = nullptr;
    QLineEdit *m_reference = nullptr; // UTR / challan, or the certificate reference
    QLabel *m_referenceError = nullptr;
    QPushButton *m_dateField = nullptr;
    QLineEdit *m_remarks = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_submit = nullptr;
    Spinner *m_spinner = nullptr;
};
