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

class HolidayBulkEditScreen : public QWidget
{
    Q_OBJECT
public:
    // The page's route; arguments "year" (integer) and "holidays" (the list the calendar shows).
    static QString route();

    HolidayBulkEditScreen(int year, const QList<QJsonObject> &holidays, QWidget *parent = nullptr);

    const HolidayBulkPlan &plan() const { return m_plan; }
    bool isSaving() const { return m_saving; }

    void toggleDay(const QDate &date);
    void removeRow(int month, int index);
    void clearMonth(int month);
    void setMonthOpen(int month, bool open);
    QCoro::Task<> save();
    // True when the editor may close: nothing changed, a save runs, or "Discard" was chosen.
    QCoro::Task<bool> confirmDiscard();

signals:
    void saveFinished();

private:
    QCoro::Task<> leaveIfAllowed();
    void renderMonth(int month);
    void renderAll();
    void renderBar();
    QWidget *monthSection(int month);
    QWidget *monthGrid(int month);
    QWidget *namedRow(int month, int index);

    LiveState *m_live = nullptr;
    HolidayBulkPlan m_plan;
    bool m_saving = false;
    QVBoxLayout *m_months = nullptr;
    QList<QWidget *> m_sections;
    QLabel *m_count = nullptr;
    QPushButton *m_save = nullptr;
};
