#pragma once

// HR's queue of asset requests: by status across the firm, or one employee's whole asset
// record above their requests. Approving an ask can hand over a stock asset, approving a
// repair can name who fixes it, a rejection needs a reason; one decision runs at a time.

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class Navigator;
class QVBoxLayout;
class HeaderIconButton;
class LoadedStateView;
class WorkforceScaffold;
namespace send {
class SendGuard;
}

class AssetRequestQueueScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AssetRequestQueueScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    QString statusFilter() const { return m_status; }
    void setStatusFilter(const QString &status);
    void setEmployee(std::optional<qint64> employee);
    const QList<QJsonObject> &rows() const { return m_rows; }
    LoadedStateView *state() const { return m_state; }
    WorkforceScaffold *scaffold() const { return m_scaffold; }
    QStringList statTexts() const;
    QCoro::Task<> reload() { return load(); }
    // Approve or reject a row, with its dialogs.
    QCoro::Task<> decide(QJsonObject row, bool approve);

private:
    QCoro::Task<> load();
    QCoro::Task<> loadEmployees();
    void refilter();
    void rebuild();
    QCoro::Task<std::optional<std::optional<qint64>>> pickAsset(QJsonObject row);
    QCoro::Task<std::optional<QJsonObject>> repairDetails(QJsonObject row);

    WorkforceScaffold *m_scaffold = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_current = nullptr;
    // The requests' state: placeholders, a failure with Retry, or the list (not current after a
    // failed reload of the same status or employee). It outlives the page it sits in.
    LoadedStateView *m_state = nullptr;
    QWidget *m_rowsBox = nullptr;
    HeaderIconButton *m_reload = nullptr;
    send::SendGuard *m_send = nullptr;
    QString m_status = QStringLiteral("PENDING");
    std::optional<QString> m_barStatus; // the selection the last filter bar showed
    std::optional<qint64> m_employee;
    QList<QJsonObject> m_employees;
    // The employee list's load and last failure, told under the toolbar with Retry.
    bool m_employeesLoading = true;
    QString m_employeesFailure;
    std::optional<QJsonObject> m_record;
    QList<QJsonObject> m_rows;
    bool m_loading = true;
    bool m_deciding = false;
    int m_generation = 0;
};

// One employee's asset record as HR reads it.
QWidget *employeeAssetRecordPanel(const QJsonObject &record, int width);

namespace asset_queue {
inline QString route() { return QStringLiteral("/hrms/asset-requests"); }
// The decision's snack: "Approved — <outcome>", "Rejected — <outcome>", or the bare verdict.
QString decisionSnack(bool approve, const QString &outcome);
void registerRoutes(Navigator &navigator);
} // namespace asset_queue
