#pragma once

// The desks that record depository transaction IDs against the batches the server lists: the
// delivery desk (sales delivered) and the receipt desk (purchases received). Rows are listed by
// status, search and period (the server filters); a row's ID and remarks are entered, changed
// or cleared in a dialog. Clearing a recorded ID asks first. After a save the row shows what
// was saved (an ID as MATCHED, a blank as PENDING) and leaves a filtered list when its new
// status differs from the filter, whether or not the quiet reload that follows succeeds.

#include "features/crm_client/services/crm_result.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deal_reports/frame/report_columns.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QPlainTextEdit;
namespace send {
class SendGuard;
struct Outcome;
} // namespace send
class LoadedStateView;
class QButtonGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportRowsModel;
class ResizableDataTable;

struct TxnColumn
{
    enum class Kind { Text, Code, Wrap, Date };
    QString label;
    QString key;
    Kind kind = Kind::Text;
    QString copyLabel;
    int width = 150;
    bool onlyWhenPresent = false;
};

struct TxnDeskConfig
{
    QString objectName;
    QString title;
    QString tableId;
    QString searchHint;
    QString emptyText;
    QList<TxnColumn> columns;
    std::function<QString(const QJsonObject &row)> dialogTitle;
    std::function<QString(const QJsonObject &row)> dialogSubtitle;
    std::function<QCoro::Task<CrmList>(CRMService::TransactionFilters)> fetch;
    std::function<QCoro::Task<CrmOutcome>(qint64 batchId, QString transactionId, QString remarks)>
        save;
};

class TransactionIdScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TransactionIdScreen(TxnDeskConfig config, QWidget *parent = nullptr);
    ~TransactionIdScreen() override;

    // quiet: no spinner, and a failure leaves the rows and the screen as they were.
    QCoro::Task<> load(bool quiet = false);
    // Opens the edit dialog of row; completes when it has closed.
    QCoro::Task<> editTransactionId(QJsonObject row);

    QString statusFilter() const { return m_status; }
    void setStatusFilter(const QString &status);
    const QList<QJsonObject> &rows() const { return m_rows; }
    QStringList visibleColumnKeys() const;
    QString emptyText() const;
    // The row after a save: an ID reads MATCHED, a blank PENDING; none when the status filter
    // no longer holds the row.
    static std::optional<QJsonObject> applySaved(QJsonObject row, const QString &transactionId,
                                                 const QString &remarks,
                                                 const QString &statusFilter);

    static TxnDeskConfig deliveryDesk();
    static TxnDeskConfig receiptDesk();

private:
    struct EditParts
    {
        QDialog *dialog = nullptr;
        QLineEdit *idField = nullptr;
        QPlainTextEdit *remarks = nullptr;
        QLabel *error = nullptr;
        QPushButton *save = nullptr;
        send::SendGuard *guard = nullptr;
    };
    QCoro::Task<> saveEdit(EditParts parts, QJsonObject row);
    static QCoro::Task<send::Outcome>
    sendSave(std::function<QCoro::Task<CrmOutcome>(qint64, QString, QString)> save, qint64 batch,
             QString txn, QString notes);
    void syncColumns();
    void showRows();
    void refreshFilters();
    QCoro::Task<> pickDate(bool from);

    TxnDeskConfig m_config;
    LiveState *m_live = nullptr;
    QLineEdit *m_search = nullptr;
    QButtonGroup *m_chips = nullptr;
    QLabel *m_pending = nullptr;
    QPushButton *m_from = nullptr;
    QPushButton *m_to = nullptr;
    QPushButton *m_clearDates = nullptr;
    LoadedStateView *m_state = nullptr;
    ResizableDataTable *m_table = nullptr;
    ReportRowsModel *m_model = nullptr;

    QList<QJsonObject> m_rows;
    QStringList m_visibleKeys;
    bool m_columnsReady = false;
    QString m_status = QStringLiteral("PENDING");
    QDate m_fromDate, m_toDate;
    int m_loadSeq = 0; // each load's number: only the newest one's answer shows
};

class DeliveryTransactionScreen : public TransactionIdScreen
{
    Q_OBJECT
public:
    explicit DeliveryTransactionScreen(QWidget *parent = nullptr)
        : TransactionIdScreen(deliveryDesk(), parent)
    {}
};

class ReceiptTransactionScreen : public TransactionIdScreen
{
    Q_OBJECT
public:
    explicit ReceiptTransactionScreen(QWidget *parent = nullptr)
        : TransactionIdScreen(receiptDesk(), parent)
    {}
};
