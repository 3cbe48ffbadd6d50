#pragma once

// The whole year's holidays on twelve month grids: tap the dates that are holidays, name them
// if wanted, and save the year in one request. Opened by the holiday calendar as a full page;
// it closes with true after a save, and asks before dropping unsaved edits.

#include "features/leave/models/holiday_bulk_plan.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class LiveState;
class QLabel;
class QPushButton;
class QVBoxLayout;

class LeaveGuard;
namespace send {
class SendGuard;
}

class HolidayBulkEditScreen : public QWidget
{
    Q_OBJECT
public:
    // The page's route; arguments "year" (integer) and "holidays" (the list the calendar shows).
    static QString route();

    HolidayBulkEditScreen(int year, const QList<QJsonObject> &holidays, QWidget *parent = nullptr);

    const HolidayBulkPlan &plan() const { return m_plan; }
    bool isSaving() const;
    LeaveGuard *leaveGuard() const { return m_leave; }

    void toggleDay(const QDate &date);
    void removeRow(int month, int index);
    void clearMonth(int month);
    void setMonthOpen(int month, bool open);
    QCoro::Task<> save();

signals:
    void saveFinished();

private:
    // The leave guard follows whether the plan differs from what was loaded.
    void syncChanged();
    void renderMonth(int month);
    void renderAll();
    void renderBar();
    QWidget *monthSection(int month);
    QWidget *monthGrid(int month);
    QWidget *namedRow(int month, int index);

    LiveState *m_live = nullptr;
    HolidayBulkPlan m_plan;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QVBoxLayout *m_months = nullptr;
    QList<QWidget *> m_sections;
    QLabel *m_count = nullptr;
    QPushButton *m_save = nullptr;
};
