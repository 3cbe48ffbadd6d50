#pragma once

// What an employee is paid and every revision of it. HR (salary-structure view grant) picks an
// organisation and an employee; holders of the edit grant also add or revise the structure,
// move an employee's login to another organisation and manage the organisations. Everyone
// else sees their own history.

#include "core/load_guard.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
namespace send {
class SendGuard;
}
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SearchableDropdown;
class WorkforceScaffold;
class HeaderIconButton;

class SalaryStructureScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kOneRowToolbarWidth = 820;

    explicit SalaryStructureScreen(QWidget *parent = nullptr);

    bool isStarting() const { return m_starting; }
    bool isLoading() const { return m_starting; }
    bool canView() const { return m_canView; }
    bool canEdit() const { return m_canEdit; }
    bool isLoadingEmployees() const { return m_loadingEmployees; }
    bool isLoadingOrganisations() const { return m_loadingOrgs; }
    bool isLoadingStructures() const { return m_loadingStructures; }
    std::optional<qint64> employeeId() const { return m_employeeId; }
    const QList<QJsonObject> &employees() const { return m_employees; }
    const QList<QJsonObject> &organisations() const { return m_organisations; }
    const QList<QJsonObject> &structures() const { return m_structures; }
    LoadedStateView *structureState() const { return m_structState; }
    // Whether the chosen employee's history has loaded and is current (the structures shown are
    // theirs).
    bool historyReady() const;

    // The filter, when its organisation is in the loaded list.
    std::optional<qint64> safeOrgId() const;
    QList<QJsonObject> visibleEmployees() const;
    std::optional<QJsonObject> selectedEmployee() const;

    // What the organisation and employee fields do when a choice is made.
    void chooseOrganisation(std::optional<qint64> orgId);
    void chooseEmployee(qint64 employeeId);

    QCoro::Task<> loadStructures();
    QCoro::Task<> openForm();
    QCoro::Task<> openManageOrganisations();
    QCoro::Task<> openChangeEmployeeOrganisation();

signals:
    // After every change of what is shown.
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> start();
    QCoro::Task<> loadOwn();
    // Retry and the reload button: the own profile again after it failed, else the history.
    void reloadShown();
    QCoro::Task<> loadEmployees();
    QCoro::Task<> loadOrganisations();
    QCoro::Task<> reloadEmployeesAndHistory();
    // Re-reads the edit grant; false (with a message) when it is no longer held.
    QCoro::Task<bool> mayEdit(QString what);
    void message(const QString &text, bool error = false);
    bool live() const;
    // The history waits for an answer with nothing of it on show (not a reload over it).
    bool historyWaits() const;
    // The chosen employee's history is on show, current or not.
    bool historyShown() const;

    void render();
    void renderBar();
    void renderToolbar();
    void renderBody();
    void layoutToolbar();
    QWidget *employeeHeader();
    QWidget *history();
    int sideMargin() const;
    int contentWidth() const;

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    LoadGuard m_structureLoads;
    bool m_canView = false;
    bool m_canEdit = false;
    bool m_starting = true;
    QList<QJsonObject> m_employees;
    std::optional<qint64> m_employeeId;
    QList<QJsonObject> m_organisations;
    std::optional<qint64> m_orgId;
    QList<QJsonObject> m_structures;
    std::optional<qint64> m_structuresFor; // whose history m_structures is
    std::optional<QString> m_structuresError;
    std::optional<QString> m_ownError; // the own profile's load failed (no HR view)
    bool m_loadingEmployees = true;
    bool m_loadingOrgs = true;
    // The employee and organisation lists' last failures, told under the toolbar with Retry.
    QString m_employeesFailure, m_orgsFailure;
    class ErrorRetryBlock *m_listsFailureLine = nullptr;
    class QVBoxLayout *m_bodyColumn = nullptr;
    bool m_loadingStructures = false;
    int m_bodyVersion = 0;   // bumped whenever the body must be built again
    int m_builtVersion = -1; // the version the body was built for

    WorkforceScaffold *m_scaffold = nullptr;
    HeaderIconButton *m_reload = nullptr;
    QWidget *m_toolbar = nullptr;
    QBoxLayout *m_toolbarRows = nullptr;
    SearchableDropdown *m_orgField = nullptr;
    QWidget *m_orgSkeleton = nullptr;
    QPushButton *m_manage = nullptr;
    SearchableDropdown *m_employeeField = nullptr;
    QWidget *m_employeeSkeleton = nullptr;
    QPushButton *m_add = nullptr;
    QVBoxLayout *m_bodyHost = nullptr;
    QWidget *m_body = nullptr;
    LoadedStateView *m_structState = nullptr; // the history's load
    QWidget *m_structRows = nullptr;
    QWidget *m_structEmpty = nullptr;
};
