/*
 * Declares a form widget that keeps what is being written in plain members (ids, date strings, an
 * interval, texts and a list of items) apart from the widgets that show it. Setters and date
 * pickers are public beside read-only accessors, so the form can be driven and read from code
 * without touching its controls. Loading, picking dates and saving are coroutines, so they can
 * finish after the call that started them has returned.
 */
#pragma once

// Writes an improvement plan: a new one, or a draft. Closes with "DRAFT" or "ACTIVE".

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
namespace send {
class SendGuard;
}
class PerfSaveBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class WorkforceScaffold;

class PipEditorScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PipEditorScreen(std::optional<QJsonObject> plan = {}, QWidget *parent = nullptr);

    struct Item
    {
        QString title;
        QString target;
        std::optional<QString> due;
    };

    bool isLoading() const { return m_loading; }
    QString blocker() const;
    QJsonObject body(bool issue) const;
    // An unset date reads as an empty string here, as it does in endDate(); only m_start and m_end
    // themselves tell unset apart from empty.
    QString startDate() const { return m_start.value_or(QString()); }
    QString endDate() const { return m_end.value_or(QString()); }
    std::optional<int> length() const;
    int interval() const { return m_interval; }
    // Returns a reference into the form, so copy the list before calling anything that may change
    // the items.
    const QList<Item> &items() const { return m_items; }
    std::optional<qint64> employee() const { return m_employee; }
    std::optional<qint64> reviewer() const { return m_reviewer; }
    bool isChanged() const;

    void chooseEmployee(std::optional<qint64> id);
    void chooseReviewer(std::optional<qint64> user);
    void setReason(const QString &text);
    void setItem(int index, const Item &item);
    void addItem();
    void removeItem(int index);
    void applyPreset(int days);
    void setStart(const QString &date);
    void setEnd(const QString &date);
    void setInterval(int days);
    // The date pickers of the period and of one item's due date.
    QCoro::Task<> pickStart();
    QCoro::Task<> pickEnd();
    QCoro::Task<> pickDue(int index);
    QCoro::Task<> save(bool issue);

signals:
    void loaded();

private:
    QCoro::Task<> loadEmployees();
    void render();
    void refreshBar();
    void changed();
    std::optional<QJsonObject> employeeRecord(qint64 id) const;
    std::optional<QJsonObject> byUser(qint64 user) const;

    std::optional<QJsonObject> m_plan;
    QJsonArray m_employees;
    QString m_employeesFailure; // the employee list's last failure, empty once it came
    // Starts true, so isLoading() already holds before the first load has begun.
    bool m_loading = true;
    bool m_saving = false;
    std::optional<qint64> m_employee;
    std::optional<qint64> m_reviewer;
    std::optional<QString> m_start;
    std::optional<QString> m_end;
    int m_interval = 7;
    QString m_reason;
    QString m_support;
    QList<Item> m_items;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    QScrollArea *m_scroll = nullptr;
    PerfSaveBar *m_bar = nullptr;
    QPushButton *m_draft = nullptr;
};
