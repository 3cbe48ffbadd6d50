#pragma once

// Courier Entry: records one courier sent on a recovery deal code (date, company, tracking id,
// remarks and a scan of the proof of delivery), above it the deal's particulars and every
// courier already entered on it. An entry picked from the courier list is corrected in place
// and keeps its code; a stored proof of delivery is never replaced from here.

#include "features/recovery/services/physical_share_sale_service.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class QVBoxLayout;
class LoadedStateView;
class PellitonFormActions;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class LoadedStateView;
class QTableView;
class RecoveryField;
class RecoveryFileBox;
class RecoveryReadOnly;
class RecoveryRowsModel;
class RecoveryTapField;
class SearchableDropdown;

namespace send {
class SendGuard;
}

class CourierEntryScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CourierEntryScreen(QWidget *parent = nullptr);
    ~CourierEntryScreen() override;

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_saving || m_opening; }
    std::optional<QString> loadError() const { return m_error; }
    QString nextCode() const { return m_nextCode; }
    const QList<QJsonObject> &deals() const { return m_deals; }
    std::optional<QJsonObject> chosenDeal() const { return m_deal; }
    std::optional<qint64> entryId() const { return m_entryId; }
    QString entryCode() const { return m_entryCode; }
    QDate courierDate() const { return m_courierDate; }
    std::optional<RecoveryPickedFile> chosenFile() const { return m_file; }
    std::optional<QJsonObject> storedPod() const { return m_storedPod; }
    std::optional<QList<QJsonObject>> couriers() const { return m_couriers; }
    std::optional<QString> couriersError() const { return m_couriersError; }

    // "No courier entered yet", "1 courier entered", "3 couriers entered".
    static QString courierCountText(const QJsonValue &count);
    // "<id>/<deal_code>".
    static QString dealKey(const std::optional<QJsonObject> &deal);

    QCoro::Task<> load();
    void pickDeal(const QJsonObject &deal);
    void setCourierDate(QDate date);
    // Takes a picked file, refused (with the reason in a snack bar) when it may not be uploaded.
    bool takeFile(const RecoveryPickedFile &file, qint64 size);
    QCoro::Task<> submit();
    QCoro::Task<> open(qint64 id);
    QCoro::Task<> openList();
    void clearForm();

private:
    QCoro::Task<> loadCouriers();
    QCoro::Task<> refreshOptions();
    QCoro::Task<> chooseFile();
    QCoro::Task<> pickDate();
    QCoro::Task<> showSaved(QJsonObject record, bool corrected);
    QCoro::Task<> showCouldNotSave(QString message);
    void applyOptions(const QJsonObject &options);
    void fill(const QJsonObject &record);
    void blank();
    void refresh();
    void showForm();
    void showCouriers();

    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_saving = false; // the send guard's lock, mirrored for the form's drawing
    bool m_opening = false;
    QString m_nextCode;
    QList<QJsonObject> m_deals;
    std::optional<QJsonObject> m_deal;
    std::optional<qint64> m_entryId;
    QString m_entryCode;
    QDate m_courierDate;
    std::optional<RecoveryPickedFile> m_file;
    std::optional<QJsonObject> m_storedPod;
    std::optional<QList<QJsonObject>> m_couriers;
    std::optional<QString> m_couriersError;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;

    LiveState *m_live = nullptr;
    QWidget *m_appBar = nullptr;
    LoadedStateView *m_view = nullptr; // loading, or the failure with Retry, or the page
    QVBoxLayout *m_pageColumn = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_reload = nullptr;
    QPushButton *m_newEntry = nullptr;
    QPushButton *m_listButton = nullptr;
    SearchableDropdown *m_dealPicker = nullptr;
    RecoveryField *m_dealField = nullptr;
    RecoveryReadOnly *m_dealReadOnly = nullptr;
    QWidget *m_dealDetails = nullptr;
    RecoveryReadOnly *m_clientCell = nullptr;
    RecoveryReadOnly *m_companyCell = nullptr;
    RecoveryReadOnly *m_caseTypeCell = nullptr;
    QWidget *m_couriersCard = nullptr;
    LoadedStateView *m_couriersBody = nullptr;
    QWidget *m_couriersTableBox = nullptr;
    RecoveryRowsModel *m_couriersModel = nullptr;
    QTableView *m_couriersTable = nullptr;
    RecoveryReadOnly *m_codeCell = nullptr;
    RecoveryTapField *m_dateField = nullptr;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_trackingId = nullptr;
    RecoveryField *m_trackingField = nullptr;
    RecoveryFileBox *m_fileBox = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    PellitonFormActions *m_actions = nullptr;
};
