#pragma once

// The Case and Payment Details sheet of a recovery deal: the deal is picked by its Agreement
// Code, its cases (certificates, company, registrar, figures) and how the client pays are
// entered, filled from the signed agreement where it can be read, and saved; the first save
// that submits asks who approves. The state is a CasePaymentSheet; the page is built again
// whenever values are replaced from outside the inputs, and its figures follow every edit.

#include "features/recovery/models/case_payment_sheet.h"
#include "features/recovery/widgets/recovery_sheet_screen.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct RecoveryLivePriceMemo;

class PhysicalShareCasePaymentScreen : public RecoverySheetScreen
{
    Q_OBJECT
public:
    explicit PhysicalShareCasePaymentScreen(std::optional<qint64> dealId = {},
                                            QWidget *parent = nullptr);
    ~PhysicalShareCasePaymentScreen() override;

    const CasePaymentSheet &sheet() const { return m_sheet; }
    bool isLoading() const { return m_load.loading; }
    bool isSaving() const { return m_saving; }
    bool isOpening() const { return m_opening; }
    bool isFetching() const { return m_fetching; }
    // A deal's stored sheet has arrived; the save needs it.
    bool dealLoaded() const { return m_dealLoaded; }
    std::optional<QString> agreementNote() const { return m_agreementNote; }
    bool isDirty() const;

    QCoro::Task<> load();
    // A pick in the deal picker: asks before unsaved changes are dropped, then opens the deal.
    QCoro::Task<> pickDeal(std::optional<QJsonObject> item);
    QCoro::Task<> save();
    QCoro::Task<> fetchFromAgreement(bool quiet = false);
    // The panel's Cancel: asks before unsaved changes are dropped, then closes.
    void requestClose();

private:
    // Changed since opened or saved, by the sheet's snapshot.
    bool holdsChanges() const override { return isDirty(); }
    struct Ui;

    QCoro::Task<> open(std::optional<QJsonObject> item);
    QCoro::Task<> loadSchedule(qint64 dealId);
    QCoro::Task<std::optional<RecoveryApprovalPick>> askApprovers();
    QCoro::Task<bool> confirmSaveOver();
    QCoro::Task<> showSubmitted(QJsonObject info, bool correcting);
    QCoro::Task<> editBaCommission();
    QCoro::Task<> pickOtherPayments(std::shared_ptr<CaseForm> form);
    void clearDeal();
    void markClean();
    void leave();
    void rebuild() override;
    void refresh();
    void setSaving(bool saving);
    QString failureText(std::exception_ptr error) const override;

    QWidget *buildSheet();
    QWidget *dealCells();
    QWidget *dealPicker();
    QWidget *agreementRow();
    QWidget *caseBriefCells();
    QWidget *caseHeading(int index, bool removable);
    QWidget *caseCells(const std::shared_ptr<CaseForm> &form);
    QWidget *companyField(const std::shared_ptr<CaseForm> &form);
    QWidget *paymentCells();
    QWidget *casePaymentCells(const std::shared_ptr<CaseForm> &form);
    QWidget *gstDropdown(const QString &objectName, std::function<QString()> current,
                         std::function<void(const QString &)> onPick);
    QWidget *otherPaymentInput(const std::shared_ptr<CaseForm> &form);
    QWidget *baCommissionInput();
    QWidget *dueToBaInput();
    QWidget *buildPanel();
    QWidget *saveButton(bool shortLabel, bool onDark);
    QString saveLabel(bool shortLabel) const;
    bool canSave() const;

    CasePaymentSheet m_sheet;
    std::optional<qint64> m_dealId;
    bool m_opening = false;
    bool m_saving = false; // the send guard's lock, mirrored for the page's drawing
    bool m_fetching = false;
    bool m_dealOpened = false;
    bool m_dealLoaded = false;
    QJsonObject m_openedCase; // the case record as last read
    std::optional<QString> m_agreementNote;
    std::optional<QJsonObject> m_approvalOptions;
    std::optional<QString> m_clean;
    // Live company quotes last shown, by case, kept over rebuilds of the page.
    QHash<int, std::shared_ptr<RecoveryLivePriceMemo>> m_priceMemos;
    QPointer<QWidget> m_body;
    std::unique_ptr<Ui> m_ui;
};
