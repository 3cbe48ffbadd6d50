#pragma once

// The damage and loss history of an asset: the incident card of the detail page, and the page
// on which an incident is logged (it closes with true once the server took it).

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class Navigator;
class PerfSaveBar;
class AssetDateField;
class LeaveGuard;
class QLineEdit;
class QPlainTextEdit;
namespace send {
class SendGuard;
}

namespace asset_incident {

inline QString route() { return QStringLiteral("/hrms/asset-incident"); }
inline const char *const argAssetId = "assetId";
inline const char *const argEmployees = "employees";

// One incident of the history; onDelete null leaves out the delete button.
QWidget *incidentCard(const QJsonObject &incident, std::function<void()> onDelete);

// The body sent for the form's values (amounts as "123.00", blank as "0").
struct Values
{
    QString type = QStringLiteral("DAMAGE");
    QString date;
    QString explanation;
    QString investigation = QStringLiteral("OPEN");
    QString damageCost;
    QString recoverAmount;
    QString decision = QStringLiteral("PENDING");
    QString decisionNotes;
    bool payrollDeduction = false;
    std::optional<qint64> approvedBy;
};
QJsonObject body(qint64 assetId, const Values &values);

// From this width the form stands in two columns.
inline constexpr int kTwoColumns = 1100;

void registerRoutes(Navigator &navigator);

} // namespace asset_incident

class AssetIncidentFormScreen : public QWidget
{
    Q_OBJECT
public:
    AssetIncidentFormScreen(qint64 assetId, QList<QJsonObject> employees, QWidget *parent = nullptr);

    asset_incident::Values &values() { return m_values; }
    void setDate(const QString &date);
    PerfSaveBar *saveBar() const { return m_bar; }
    QCoro::Task<> save();

private:
    void refresh();
    // A choice the leave guard does not see (a date, a drop-down, the approver) was made.
    void edited();

    qint64 m_assetId;
    QList<QJsonObject> m_employees;
    asset_incident::Values m_values;
    PerfSaveBar *m_bar = nullptr;
    AssetDateField *m_date = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
};
