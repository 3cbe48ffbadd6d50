#pragma once

// Creates or edits a KRA template (a department's or a designation's list of weighted KRAs
// with their KPIs) and saves it whole.

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class KraSheet;
class LeaveGuard;
class PerfSaveBar;
class QVBoxLayout;
class WorkforceScaffold;
namespace send {
class SendGuard;
}

class KraTemplateEditorScreen : public QWidget
{
    Q_OBJECT
public:
    KraTemplateEditorScreen(std::optional<QJsonObject> tmpl, QJsonArray departments,
                            QJsonArray designations, QWidget *parent = nullptr);

    // The first reason the template cannot be saved; empty when it can.
    QString blocker() const;
    int totalWeight() const;
    const QJsonArray &kras() const;
    KraSheet *sheet() const { return m_sheet; }
    QString scope() const { return m_scope; }
    void setScope(const QString &scope);
    void setDepartment(std::optional<qint64> id);
    void setDesignation(std::optional<qint64> id);
    // The body the save sends.
    QJsonObject body() const;
    bool isChanged() const;

    QCoro::Task<> editKra(std::optional<int> index);
    QCoro::Task<> editKpi(int kraIndex, std::optional<int> kpiIndex);
    QCoro::Task<> removeKra(int index);
    QCoro::Task<> save();

    // A KRA weight as typed: a whole number from 0 to 100, else none.
    static std::optional<int> readWeight(const QString &text);

signals:
    void saved();

private:
    void render();
    void changed();
    QWidget *aboutPanel();

    std::optional<qint64> m_id;
    QString m_scope = QStringLiteral("DEPARTMENT");
    std::optional<qint64> m_department;
    std::optional<qint64> m_designation;
    QString m_label;
    KraSheet *m_sheet = nullptr;
    QJsonArray m_departments;
    QJsonArray m_designations;
    bool m_saving = false;
    LeaveGuard *m_leave = nullptr;
    send::SendGuard *m_send = nullptr;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    PerfSaveBar *m_bar = nullptr;
};
