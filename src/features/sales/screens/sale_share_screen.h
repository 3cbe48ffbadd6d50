#pragma once

// "New Share Sale": the entry form of a share sale. Picks the product, the client (with the
// associate and introducer linked to it) and the stock batch, works out net sale, stamp duty,
// gross total, TDS and the dues as the user types (one arithmetic, in paise), then shows the
// review and posts the sale as PENDING. Opened empty from the menus, or from the stock desk
// with a copy of one batch's record. Closes with true after a recorded sale.

#include "features/sales/models/sale_arithmetic.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/load_guard.h"

class ErrorRetryBlock;
class LiveState;
class QComboBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RecoveryField;
class RecoveryReadOnly;
class RecoverySheetBar;
class RecoverySheetLayout;
class RecoverySheetSection;
class RecoverySubmitButton;
class LeaveGuard;
namespace send {
class SendGuard;
}
class SaleMenuPicker;

class SaleShareScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SaleShareScreen(std::optional<QJsonObject> stockBatch = std::nullopt,
                             QWidget *parent = nullptr);
    ~SaleShareScreen() override;

    bool isLoading() const { return m_loading; }
    // A save (and, after a time-out, its check) is running: submit and Cancel are locked.
    bool isSaving() const;
    // Recorded while the form could not close: submit stays locked.
    bool isSaved() const { return m_saved; }
    LeaveGuard *leaveGuard() const { return m_leave; }
    bool canEmergencyDealNote() const { return m_canEmergencyNote; }
    qint64 availableQuantity() const { return m_available; }
    QString saleDate() const { return m_saleDate; }
    QString dealNoteRecipient() const { return m_recipient; }
    bool viaAssociate() const { return m_viaAssociate; }
    sale_arithmetic::SaleFigures figures() const { return m_figures; }
    QList<QJsonObject> products() const { return m_products; }
    QList<QJsonObject> batches() const { return m_batches; }
    // The product the picker shows: the one picked here, else (from the stock desk) the first
    // product whose short_name or name is the stock record's product.
    std::optional<QJsonObject> shownProduct() const;
    // The allocation a save would use: the picked batch's, else the stock record's batch_id;
    // none when neither is a whole number.
    std::optional<qint64> allocation() const;
    // The body a save would post now.
    QJsonObject saleBody() const;
    bool entityReady() const;
    bool pricingReady() const;

    SaleMenuPicker *productPicker() const { return m_productPicker; }
    SaleMenuPicker *clientPicker() const { return m_clientPicker; }
    SaleMenuPicker *batchPicker() const { return m_batchPicker; }
    std::optional<QJsonObject> client() const { return m_client; }

    // Takes a product (none clears it) and loads its batches.
    void chooseProduct(const std::optional<QJsonObject> &product);
    // Takes a batch: its allocation, stock and rate (the rate fills the client rate).
    void chooseBatch(const std::optional<QJsonObject> &batch);
    // Takes a client with its associate and introducer.
    void chooseClient(const QJsonObject &client);
    void setSaleDate(const QDate &date);

    // Validates the form and shows the review; its confirmation runs saveSale().
    QCoro::Task<> submit();
    // Checks and posts the sale with the recipient chosen in the review, through the send
    // guard. After a time-out the client's sales are searched for it: found, the form is done
    // as if recorded; otherwise submit posts again with the same key.
    QCoro::Task<> saveSale();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> loadInitialData();
    QCoro::Task<> loadEmergencyDealNoteCap();
    QCoro::Task<> loadBatches(QString productId);
    // The products read again; the failure is kept in m_productsError.
    QCoro::Task<> fetchProducts();
    // Retry of the failure line: the products again, and the picker on when they come.
    QCoro::Task<> reloadProducts();
    // The pickers' options: a list that failed to load is asked for again, and a failure
    // again is thrown, so the picker shows it with Retry instead of "No ... found".
    QCoro::Task<QList<QJsonObject>> productOptions(QString query);
    QCoro::Task<QList<QJsonObject>> batchOptions(QString query);
    QCoro::Task<> pickSaleDate();
    void finishSaved();
    void openEmergencyDealNote();
    void calc();
    void refreshView();
    void buildPanel();
    void updatePanel();
    sale_arithmetic::SaleDeal deal() const;
    enum class MessageKind { Info, Success, Error };
    void showMessage(const QString &text, MessageKind kind, int durationMs = 0);
    void cancel();

    QWidget *buildSheet();
    QWidget *buildEntitySection();
    QWidget *buildPricingSection();
    QLineEdit *numberInput(const QString &name, const QString &hint, const QString &icon,
                           bool whole = false);

    std::optional<QJsonObject> m_stockBatch;
    LiveState *m_live = nullptr;
    LoadGuard m_batchLoads;
    bool m_loading = true;
    bool m_saved = false;
    bool m_reviewOpen = false;
    bool m_canEmergencyNote = false;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;

    QString m_saleDate;
    QList<QJsonObject> m_products;
    std::optional<QString> m_productsError;
    bool m_productsLoading = false;
    QList<QJsonObject> m_batches;
    std::optional<QString> m_batchesError; // the chosen product's batches failed to load
    std::optional<QJsonObject> m_product;
    std::optional<QString> m_productId;
    std::optional<QString> m_productLabel;
    std::optional<QString> m_allocationId;
    std::optional<QString> m_batchNumber;
    sale_arithmetic::Micros m_batchRate = 0;
    qint64 m_available = 0;
    std::optional<QJsonObject> m_client;
    std::optional<QString> m_clientId;
    std::optional<QString> m_clientName;
    bool m_viaAssociate = false;
    std::optional<QString> m_associateId;
    std::optional<QString> m_associateName;
    std::optional<QString> m_introducerName;
    std::optional<QString> m_introducerCode;
    sale_arithmetic::Micros m_tdsPercent = sale_arithmetic::kNoTdsPercent;
    sale_arithmetic::SaleFigures m_figures;
    QString m_recipient = QStringLiteral("CLIENT");

    QStackedWidget *m_stack = nullptr;
    QWidget *m_loader = nullptr;
    RecoverySheetLayout *m_sheet = nullptr;
    QPushButton *m_emergencyButton = nullptr;
    RecoverySheetSection *m_entitySection = nullptr;
    RecoverySheetSection *m_pricingSection = nullptr;
    SaleMenuPicker *m_productPicker = nullptr;
    QVBoxLayout *m_entityLayout = nullptr;
    ErrorRetryBlock *m_productsFailureLine = nullptr; // over the product field
    SaleMenuPicker *m_clientPicker = nullptr;
    QLineEdit *m_dateInput = nullptr;
    RecoveryReadOnly *m_isinCell = nullptr;
    RecoveryReadOnly *m_longNameCell = nullptr;
    RecoveryReadOnly *m_stockCell = nullptr;
    RecoveryReadOnly *m_clientCodeCell = nullptr;
    RecoveryReadOnly *m_panCell = nullptr;
    RecoveryReadOnly *m_associateCell = nullptr;
    RecoveryReadOnly *m_introducerCell = nullptr;
    RecoveryField *m_batchCell = nullptr;
    SaleMenuPicker *m_batchPicker = nullptr;
    RecoveryField *m_quantityCell = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_clientRate = nullptr;
    QLineEdit *m_associateRate = nullptr;
    QLineEdit *m_commitment = nullptr;
    QWidget *m_associateRateCell = nullptr;
    QWidget *m_associateTdsCell = nullptr;
    QWidget *m_commitmentCell = nullptr;
    QComboBox *m_tdsBox = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
    struct Panel;
    std::unique_ptr<Panel> m_panel;
    RecoverySubmitButton *m_panelSubmit = nullptr;
    RecoverySubmitButton *m_barSubmit = nullptr;
    QPushButton *m_cancel = nullptr;
    RecoverySheetBar *m_bar = nullptr;
};
