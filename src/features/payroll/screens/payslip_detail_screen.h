#pragma once

// One payslip of one employee for one payroll month: net pay and status, earnings,
// deductions, the days paid, the employer's cost, and the slip's actions. HR with the payroll
// edit right changes a draft's arrear, incentive and extra deductions; HR with the approve
// right finalises it; everyone may view and download the PDF.

#include "core/send/send_guard.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class LeaveGuard;
class QVBoxLayout;
class WorkforceScaffold;

class PayslipDetailScreen : public QWidget
{
    Q_OBJECT
public:
    // manage: HR's view (rights looked up, actions offered); false: the employee's own slip.
    PayslipDetailScreen(qint64 payslipId, bool manage, QWidget *parent = nullptr);

    bool isLoading() const;
    bool isDownloading() const { return m_downloading; }
    bool isBusy() const;
    bool canEdit() const { return m_canEdit; }
    bool canApprove() const { return m_canApprove; }
    bool rightsResolved() const { return m_rightsResolved; }
    const std::optional<QJsonObject> &record() const { return m_record; }
    LoadedStateView *loadState() const { return m_state; }
    // Whether the panels stand in two columns at the page's present width.
    bool twoColumns() const;

    QCoro::Task<> load();
    QCoro::Task<> finalize();
    void view();
    QCoro::Task<> download();
    QCoro::Task<> editAdjustments();
    QCoro::Task<> addDeduction();
    QCoro::Task<> editDeduction(QJsonObject line);
    QCoro::Task<> deleteDeduction(QJsonObject line);

signals:
    void loadFinished();
    void actionFinished();

private:
    struct DeductionInput
    {
        qint64 paise = 0;
        QString label;
    };

    QCoro::Task<> resolveRights();
    // The deduction dialog: the amount and label, or none when cancelled or refused.
    QCoro::Task<std::optional<DeductionInput>> deductionDialog(QString action, QString title,
                                                               QString label, QString amount);
    // Sends one change of the slip through the guard (after a time-out, check reads the slip
    // again); reloads after success or an unsettled time-out, shows the failure otherwise.
    // Whether the change was made.
    QCoro::Task<bool> change(QJsonObject body, send::SendStep step, send::CheckStep check);
    void render();
    QWidget *body();
    QWidget *netPanel();
    QWidget *earningsPanel();
    QWidget *deductionsPanel();
    QWidget *daysPanel();
    QWidget *employerPanel();
    QWidget *actionsPanel();
    QWidget *deductionRow(const QJsonObject &line);
    bool draftActions() const;

    LiveState *m_live = nullptr;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    QPointer<QWidget> m_panels;
    qint64 m_id;
    bool m_manage;
    std::optional<QJsonObject> m_record;
    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr; // the slip or "Payslip not found", inside m_state
    bool m_downloading = false;
    send::SendGuard *m_send = nullptr; // the slip's changes
    bool m_canEdit = false;
    bool m_canApprove = false;
    bool m_rightsResolved = false;
};
