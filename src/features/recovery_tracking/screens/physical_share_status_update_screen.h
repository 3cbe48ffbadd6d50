#pragma once

// Status Update: what the registrar (RTA) did on a recovery deal code and what the client was
// told, with the next follow-up date. A new entry starts from the deal code's last update; a
// saved entry can be opened again and corrected under its own code. Above the form, the
// deal's sign-up details, documents, couriers and update history.

#include "features/recovery/widgets/recovery_sheet_screen.h"
#include "features/recovery_tracking/models/status_update_form.h"
#include "features/recovery_tracking/models/status_update_options.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/load_guard.h"

class PellitonFormActions;
class PellitonPage;
class QAbstractButton;

// What the screen is opened with (all optional).
struct StatusUpdateScreenParams
{
    std::optional<qint64> dealId{};
    QString dealCode{};   // the deal code to prefer among the deal's rows
    QString caseStatus{}; // the case status to preset once started on the deal
};

class PhysicalShareStatusUpdateScreen : public RecoverySheetScreen
{
    Q_OBJECT
public:
    using Params = StatusUpdateScreenParams;

    explicit PhysicalShareStatusUpdateScreen(Params params = {}, QWidget *parent = nullptr);
    ~PhysicalShareStatusUpdateScreen() override;

    const StatusUpdateForm &form() const { return m_form; }
    const StatusUpdateOptions &options() const { return m_options; }
    bool isLoading() const { return m_load.loading; }
    bool isOpening() const { return m_opening; }
    bool isSaving() const { return m_saving; }
    bool isLocked() const { return m_opening || m_saving; }
    std::optional<QJsonObject> dealRecord() const { return m_dealRecord; }
    bool isDealLoading() const { return m_dealLoading; }
    // The user changed values since the form was last filled.
    bool hasUnsavedValues() const;

    QCoro::Task<> load();
    // A deal chosen in the picker: asks before typed values are dropped.
    QCoro::Task<> chooseDeal(QJsonObject row);
    // Fetches a saved update and fills the form to correct it.
    QCoro::Task<> open(qint64 id);
    QCoro::Task<> submit();

private:
    // Values changed since opened, picked or saved.
    bool holdsChanges() const override { return hasUnsavedValues(); }
    QCoro::Task<> loadDeal();
    QCoro::Task<> refreshOptions();
    QCoro::Task<> reload();
    QCoro::Task<> newUpdate();
    QCoro::Task<> openList();
    QCoro::Task<> pickEntryDate();
    QCoro::Task<> pickFollowUp();
    QCoro::Task<> pickOptionalDate(QDate StatusUpdateForm::*field, QString title, QDate latest);
    QCoro::Task<> chooseFile();
    QCoro::Task<> showSaved(QJsonObject record, bool corrected);
    QCoro::Task<> showFailure(QString title, QString message, QString objectName);

    void startOnDeal();
    void pickDeal(const QJsonObject &row);
    void clearForm();
    void markClean();
    void rebuild() override;
    void refreshLock();
    QString failureText(std::exception_ptr error) const override;
    bool dealFieldsShown() const;

    QWidget *buildPage();
    QWidget *dealCodeCell();
    QWidget *folioCell();
    QWidget *acquiredByCell();
    QWidget *fillCard();
    QWidget *comboField(const char *objectName, const QString &label,
                        const StatusUpdateChoices &choices, const std::optional<QString> &current,
                        const QString &hint, bool required,
                        std::function<void(std::optional<QString>)> onChange, bool enabled = true);
    QWidget *textField(const char *objectName, const QString &label,
                       QString StatusUpdateForm::*field, int lines, int maxLength,
                       const QString &hint = {});
    QWidget *optionalDateField(const char *objectName, const QString &label,
                               QDate StatusUpdateForm::*field, QDate latest);
    QWidget *control(QWidget *widget);

    Params m_params;
    StatusUpdateOptions m_options;
    StatusUpdateForm m_form;
    StatusUpdateForm m_baseline;
    bool m_opening = false;
    bool m_saving = false; // the send guard's lock, mirrored for the page's drawing
    bool m_started = false;
    std::optional<QJsonObject> m_dealRecord;
    bool m_dealLoading = false;
    std::optional<QString> m_dealError;
    LoadGuard m_dealLoads;
    QPointer<QWidget> m_body;
    QPointer<PellitonPage> m_page;
    QPointer<PellitonFormActions> m_actions;
    QList<QPointer<QWidget>> m_controls;
};
