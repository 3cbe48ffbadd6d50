#pragma once

// The Recovery of Shares Sale agreement sheet: a new agreement, a stored one found by its
// Agreement Code (shown view only, to be filled in, or to be corrected after a rejection), the
// reading of an uploaded agreement into the form, and the save with its checks and dialogs.
// The state is an AgreementSheet; the page is drawn from it again whenever values are replaced
// from outside the inputs.

#include "features/recovery/models/agreement_sheet.h"
#include "features/recovery/widgets/recovery_sheet_screen.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AgreementSheetInputs;
class QLabel;
class QLineEdit;
class RecoveryPanelCheck;
class RecoverySheetBar;
class RecoverySheetLayout;
class RecoverySheetSection;

class PhysicalShareSaleScreen : public RecoverySheetScreen
{
    Q_OBJECT
public:
    explicit PhysicalShareSaleScreen(std::optional<qint64> dealId = {}, QWidget *parent = nullptr);
    ~PhysicalShareSaleScreen() override;

    const AgreementSheet &form() const { return m_form; }
    bool isLoading() const { return m_load.loading; }
    bool isSaving() const;
    bool isDirty() const;
    std::optional<QString> findError() const { return m_findError; }

    QCoro::Task<> load();
    QCoro::Task<> find();
    QCoro::Task<> submit();
    QCoro::Task<> newSheet();
    QCoro::Task<> chooseAgreement();
    QCoro::Task<> scanAgreement();
    // The panel's Cancel: asks before unsaved changes are dropped, then closes.
    void requestClose();

private:
    // Changed since loaded, found or saved, by the sheet's snapshot.
    bool holdsChanges() const override { return isDirty(); }
    struct Ui;
    friend class AgreementSheetInputs;

    AgreementSheetInputs &inputs();
    void rebuild() override;
    void setSaving(bool saving);
    void refreshChecks();
    void markClean();
    void show(const QJsonObject &sheet);
    void resetToNew();
    void leave(const QVariant &result);
    QString failureText(std::exception_ptr error) const override;

    QWidget *buildSheet();
    QWidget *sectionOpen();
    QWidget *sectionClient();
    QWidget *sectionAgreement();
    QWidget *sectionPersons();
    QWidget *sectionRemarks();
    QWidget *buildPanel();
    QWidget *findBox();
    QWidget *agreementUpload();

    AgreementSheet m_form;
    std::optional<qint64> m_dealId;
    bool m_saving = false; // the send guard's lock, mirrored for the page's drawing
    bool m_finding = false;
    bool m_dealOpened = false;
    std::optional<QString> m_findError;
    std::optional<QString> m_clean;
    QPointer<QWidget> m_body;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<AgreementSheetInputs> m_inputs;
};
