#pragma once

// The filter bar of the attendance reports: Day / Week / Month / Range, previous and next,
// "Pick a date range", the period label, and the employee and department pickers.

#include "features/attendance/models/report_period.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QLabel;
class QToolButton;
class SearchableDropdown;
class WfTabs;
struct DropdownItem;

class ReportFilterBar : public QWidget
{
    Q_OBJECT
public:
    ReportFilterBar(ReportPeriod::Kind initial, QWidget *parent = nullptr);

    const ReportPeriod &period() const { return m_period; }
    std::optional<qint64> employeeId() const { return m_employee; }
    std::optional<qint64> departmentId() const { return m_department; }

    // The period as API dates, the picked employee, and the picked department as text (empty
    // for all).
    struct Query
    {
        QString from;
        QString to;
        std::optional<qint64> employee;
        QString department;
    };
    Query query() const;
    // Sets the employee filter without telling (the caller reloads).
    void setEmployeeId(std::optional<qint64> id);
    void setPeople(const QList<QJsonObject> &employees, const QList<QJsonObject> &departments);
    // The people failed to load: their failure with Retry in place of pickers that offer
    // only "All"; setPeople() takes it away.
    void setPeopleFailed(const QString &message);
    // Hides the employee and department pickers (views they do not apply to).
    void setPickersShown(bool shown);
    // Adds a picker after the department picker.
    void addPicker(QWidget *picker);

    WfTabs *periodTabs() const { return m_tabs; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QLabel *periodLabel() const { return m_label; }
    SearchableDropdown *employeePicker() const { return m_employeePicker; }
    SearchableDropdown *departmentPicker() const { return m_departmentPicker; }

    void choosePeriod(ReportPeriod::Kind kind);
    void shift(int step);
    // Opens the range picker; a picked range makes the period a range, a dismissed one
    // changes nothing.
    QCoro::Task<> pickCustomRange();

signals:
    // The period or a filter changed: reload.
    void changed();
    // Retry on the people's failure.
    void peopleRetryRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    ReportPeriod m_period;
    std::optional<qint64> m_employee;
    std::optional<qint64> m_department;
    QList<QJsonObject> m_employees;
    WfTabs *m_tabs = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_label = nullptr;
    QBoxLayout *m_pickers = nullptr;
    QWidget *m_pickerBox = nullptr;
    SearchableDropdown *m_employeePicker = nullptr;
    SearchableDropdown *m_departmentPicker = nullptr;
    class ErrorRetryBlock *m_peopleFailure = nullptr;
};

namespace report_filters {

inline constexpr qint64 kAll = -1;
inline constexpr int kSideBySideWidth = 900;

// "All employees" (kAll) then each employee by trimmed full_name, else username.
QList<DropdownItem> employeeItems(const QList<QJsonObject> &employees, bool withAll);
// A framed picker with the label as caption.
SearchableDropdown *picker(const QString &label);

} // namespace report_filters
