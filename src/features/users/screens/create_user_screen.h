#pragma once

// "Create User": an administrator adds a team member on one page (account, organisation and
// portals, HR placement, role and reporting line, permissions), with a live summary and
// checklist on wide windows and a bottom bar on narrow ones. All state and rules live in the
// CreateUserController registered for the page; after a successful create the page closes
// with the result true.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class CreateUserController;
class LeaveGuard;
class LoadedStateView;
class OrganisationPicker;
class PermissionAccessPanel;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ReportingLinePicker;
class SearchableDropdown;
class SubRolePicker;

class CreateUserScreen : public QWidget
{
    Q_OBJECT
public:
    // At this width and wider the summary stands beside the form.
    static constexpr int kSummaryFrom = 1180;

    // allowedLmsRoles: the LMS role codes whose levels may be offered.
    explicit CreateUserScreen(QStringList allowedLmsRoles, QWidget *parent = nullptr);
    ~CreateUserScreen() override;

    CreateUserController *controller() const { return m_controller.get(); }
    LeaveGuard *leaveGuard() const { return m_leave; }

    // The product categories a Product Manager can be over, as (code, label) in catalogue
    // order; the application provides them at start-up.
    using ProductCategories = std::function<QList<QPair<QString, QString>>()>;
    static void setProductCategories(ProductCategories source);

    // One checklist item.
    struct CheckItem
    {
        QString label;
        bool done = false;
    };
    QList<CheckItem> checklist() const;
    // Initials of a name: split on blanks, "@", ".", "_" and "-"; none "+", one piece its first
    // two characters, more the first characters of the first two; upper-cased.
    static QString initials(const QString &name);
    // The access text of a portal in the summary.
    QString accessText(const QString &portal) const;

    // The CRM and HRMS roles, into the role cards' state.
    QCoro::Task<> loadRoles();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *appBar();
    QWidget *pageHeader();
    QWidget *section(int number, const QString &icon, const QString &title, const QString &subtitle,
                     bool optional, QWidget *content);
    QWidget *accountSection();
    QWidget *organisationSection();
    QWidget *placementSection();
    QWidget *roleSection();
    QWidget *accessSection();
    QWidget *summaryPanel();
    QWidget *bottomBar();
    QPushButton *createButton(bool compact);

    void scheduleRefresh();
    void refresh();
    void refreshTexts();
    void refreshPortals();
    void refreshPlacement();
    void refreshRoles();
    void refreshReporting();
    void refreshAccess();
    void refreshSummary();
    void refreshCreateButtons();
    void refreshSections();
    void applyWidth();
    void openManageUsers();
    QCoro::Task<> pickJoiningDate();
    void submit();
    void showMessage(const QString &title, const QString &text, bool error);

    QStringList m_allowedLmsRoles;
    std::shared_ptr<CreateUserController> m_controller;
    bool m_refreshPending = false;
    LeaveGuard *m_leave = nullptr;

    QScrollArea *m_formScroll = nullptr;
    QWidget *m_summary = nullptr;
    QFrame *m_summaryRule = nullptr;
    QWidget *m_bottom = nullptr;
    QLabel *m_pageTitle = nullptr;
    QVBoxLayout *m_formLayout = nullptr;

    QList<QLabel *> m_sectionDiscs;
    QList<std::function<bool()>> m_sectionDone;

    QLineEdit *m_fullName = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    QToolButton *m_showPassword = nullptr;

    QList<QPushButton *> m_portalTiles;

    LoadedStateView *m_placementState = nullptr;
    LoadedStateView *m_rolesState = nullptr;
    // The organisation, reporting line and sub-role pickers' lists, each in its own state.
    struct ListLoad
    {
        LoadedStateView *state = nullptr;
        int load = 0;
        bool wasLoading = false;
    };
    LoadedStateView *listState(QWidget *content, const QString &name, std::function<void()> retry);
    static void showList(ListLoad &list, bool loading, const QString &error, int skipped);
    void refreshLists();
    LoadedStateView *m_organisationsState = nullptr;
    LoadedStateView *m_peopleState = nullptr;
    LoadedStateView *m_subRolesState = nullptr;
    ListLoad m_organisationsLoad, m_peopleLoad, m_subRolesLoad;
    int m_placementLoad = 0;
    bool m_placementWasLoading = false;
    QWidget *m_placementContent = nullptr;
    SearchableDropdown *m_department = nullptr;
    SearchableDropdown *m_designation = nullptr;
    SearchableDropdown *m_employment = nullptr;
    QPushButton *m_joining = nullptr;
    QWidget *m_chipsBox = nullptr;
    QVBoxLayout *m_chipsLayout = nullptr;
    QWidget *m_chips = nullptr;

    QWidget *m_roleCardsBox = nullptr;
    QVBoxLayout *m_roleCardsLayout = nullptr;
    QWidget *m_roleCards = nullptr;
    QStringList m_roleCardLevels;
    QList<QPushButton *> m_roleCardButtons;
    QWidget *m_productBox = nullptr;
    SearchableDropdown *m_product = nullptr;
    ReportingLinePicker *m_reporting = nullptr;
    OrganisationPicker *m_organisationPicker = nullptr;
    SubRolePicker *m_subRolePicker = nullptr;
    PermissionAccessPanel *m_access = nullptr;

    QLabel *m_summaryInitials = nullptr;
    QLabel *m_summaryName = nullptr;
    QLabel *m_summaryEmail = nullptr;
    QList<QLabel *> m_summaryValues;
    QVBoxLayout *m_summaryPortals = nullptr;
    QWidget *m_summaryPortalRows = nullptr;
    QLabel *m_readyCount = nullptr;
    QProgressBar *m_readyBar = nullptr;
    QVBoxLayout *m_checklistLayout = nullptr;
    QWidget *m_checklistRows = nullptr;
    QLabel *m_inviteNote = nullptr;
    QLabel *m_stillNeeded = nullptr;
    QList<QPushButton *> m_createButtons;
};
