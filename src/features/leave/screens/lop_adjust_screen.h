#pragma once

// Every unpaid day of one payroll month (of everyone, or of one employee) with why it is
// unpaid, and, for a holder of the attendance edit right, the correction of the ticked days'
// attendance to full day, half day or absent in one request. Loss of pay itself is the
// server's figure: the next load shows what follows from the corrected days.

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>


class LiveState;
class LoadedStateView;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class LopAdjustScreen : public QWidget
{
    Q_OBJECT
public:
    // employeeId: none for every employee; employeeName is shown only with an id.
    LopAdjustScreen(int month, int year, std::optional<qint64> employeeId = std::nullopt,
                    QString employeeName = {}, QWidget *parent = nullptr);

    bool isLoading() const;
    bool isApplying() const { return m_applying; }
    bool mayEdit() const { return m_mayEdit; }
    std::optional<QString> error() const;
    LoadedStateView *state() const { return m_state; }
    // Employees of the last answer without a readable id.
    int skipped() const { return m_skipped; }
    const std::optional<QJsonObject> &data() const { return m_data; }
    const QSet<QString> &picked() const { return m_picked; }
    QString status() const { return m_status; }
    QString period() const;

    QCoro::Task<> load();
    void toggle(const QString &key);
    void toggleEmployee(const QJsonObject &employee);
    void toggleEverything();
    void setStatus(const QString &status);
    QCoro::Task<> apply();

signals:
    void loadFinished();
    void applyFinished();

private:
    // The remark dialog: the trimmed remark, or none when cancelled.
    QCoro::Task<std::optional<QString>> askRemarks(int days);
    void render();
    QWidget *body();
    QWidget *employeeCard(const QJsonObject &employee);
    QWidget *dayRow(const QJsonObject &employee, const QJsonObject &day);
    QWidget *actionBar();
    bool canTick(const QJsonObject &day) const;

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr;  // the employee list, inside m_state
    QWidget *m_empty = nullptr; // "Nothing is docked", inside m_state
    int m_skipped = 0;
    int m_month;
    int m_year;
    std::optional<qint64> m_employeeId;
    QString m_employeeName;
    std::optional<QJsonObject> m_data;
    bool m_mayEdit = false;
    QSet<QString> m_picked;
    QString m_status = QStringLiteral("PRESENT");
    bool m_applying = false;
};
