#pragma once

// HR's monthly payroll: for one month either the payslips a run has written or what a run would
// pay each employee now (the server's preview). From here HR runs payroll, recomputes drafts,
// opens the month's loss of pay, releases drafts one by one or all at once, and downloads the
// month as a workbook.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/load_guard.h"

namespace send {
class SendGuard;
}

class LiveState;
class LoadedStateView;
class QVBoxLayout;
class SmartSearchField;
class WorkforceScaffold;
struct WfStat;

class PayrollRunScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PayrollRunScreen(QWidget *parent = nullptr);
    ~PayrollRunScreen() override;

    // Today's India date, unless a clock is set (tests pin the calendar with it).
    static void setClock(std::function<QDate()> clock);
    static QDate today();

    int month() const { return m_month; }
    int year() const { return m_year; }
    QString period() const;
    const QList<QJsonObject> &payslips() const { return m_payslips; }
    LoadedStateView *payslipState() const { return m_payslipState; }
    const QList<QJsonObject> &previewEmployees() const { return m_previewEmployees; }
    LoadedStateView *previewState() const { return m_previewState; }
    std::optional<QString> previewError() const;
    bool isLoading() const;
    bool isPreviewLoading() const;
    bool isRunning() const;
    bool isReleasing() const;
    bool isExporting() const { return m_exporting; }
    bool mayEdit() const { return m_mayEdit; }
    bool mayApprove() const { return m_mayApprove; }
    bool grantsKnown() const { return m_grantsKnown; }
    bool employeesView() const { return m_employeesView; }
    bool selectMode() const { return m_selectMode; }
    const QList<qint64> &selectedIds() const { return m_selected; }
    QString query() const { return m_query; }
    std::optional<QString> orgFilter() const { return m_orgFilter; }

    void setPeriod(int month, int year);
    bool canStep(int step) const;
    void stepMonth(int step);
    void showEmployees(bool on);
    void setQuery(const QString &query);
    void setOrgFilter(const std::optional<QString> &filter);
    void clearSearch();

    void enterSelectMode(qint64 id);
    void toggleSelect(qint64 id);
    void selectAllDrafts();
    void exitSelectMode();

    QCoro::Task<> load();
    QCoro::Task<> loadPreview();
    QCoro::Task<> generate();
    QCoro::Task<> regenerate();
    QCoro::Task<> openLopAdjust();
    // ids: the picked payslips; none for every draft of the month.
    QCoro::Task<> bulkFinalize(std::optional<QList<qint64>> ids = std::nullopt);
    // kind: "register", "bank" or "projection".
    QCoro::Task<> exportMonth(QString kind);

signals:
    void loadFinished();
    void previewFinished();
    void runFinished();
    void releaseFinished();
    void exportFinished();
    void grantsResolved();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> resolvePermissions();
    QCoro::Task<> loadOrganisations();
    QCoro::Task<bool> confirmIncompleteMonth();
    // Sends the run (or the recompute) with the running flag on, reports it and reloads.
    QCoro::Task<> postRun(int month, int year, bool incomplete, bool regenerate);
    QCoro::Task<> openPayslip(qint64 id);
    QCoro::Task<> openEmployee(QJsonObject row);
    void periodChanged();

    void render();
    void refreshView();
    QList<QWidget *> barActions();
    QWidget *exportAction();
    QWidget *moreMenu();
    QWidget *floatingButton();
    QWidget *releaseBar();
    QWidget *toolbar();
    QWidget *periodControl();
    QWidget *viewSwitch();
    QWidget *statusPill();
    QWidget *orgChips();
    QWidget *payslipsView();
    QWidget *employeesPanel();
    QWidget *noMatch(bool employees);
    QWidget *payslipCard(const QJsonObject &payslip);
    QWidget *employeeCard(const QJsonObject &row);
    QList<WfStat> stats() const;
    const QList<QJsonObject> &currentRows() const;
    int sidePadding() const;
    int contentWidth() const;
    int gridColumns() const;
    QString layoutKey() const;

    LiveState *m_live = nullptr;
    LoadGuard m_previews;
    int m_previewGeneration = 0;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    QVBoxLayout *m_viewHost = nullptr;
    QWidget *m_view = nullptr;
    SmartSearchField *m_search = nullptr;
    QString m_layoutKey;

    bool m_mayEdit = false;
    bool m_mayApprove = false;
    bool m_grantsKnown = false;
    int m_month;
    int m_year;
    QList<QJsonObject> m_payslips;
    QPair<int, int> m_payslipsPeriod{0, 0}; // month and year of m_payslips
    send::SendGuard *m_runGuard = nullptr;
    bool m_employeesView = false;
    std::optional<QJsonObject> m_preview;
    QList<QJsonObject> m_previewEmployees;
    LoadedStateView *m_previewState = nullptr;
    QWidget *m_previewRows = nullptr;  // employee grid or no-match, inside m_previewState
    QWidget *m_previewEmpty = nullptr; // "Nobody to calculate for", inside m_previewState
    LoadedStateView *m_payslipState = nullptr;
    QWidget *m_payslipRows = nullptr;  // grid or no-match, inside m_payslipState
    QWidget *m_payslipEmpty = nullptr; // "No payslips for ...", inside m_payslipState
    bool m_exporting = false;
    bool m_selectMode = false;
    QList<qint64> m_selected;
    send::SendGuard *m_releaseGuard = nullptr;
    QString m_query;
    std::optional<QString> m_orgFilter;
    QStringList m_orgNames;
};
