#pragma once

// The own attendance month: weeks from Sunday, 1 Jan 2020 to 31 Dec 2100, every day of the shown
// month drawn in its status colour with holidays and weekly offs; neighbouring months empty.

#include "features/attendance/models/attendance_day_rules.h"

#include <QCalendarWidget>
#include <QHash>
#include <QJsonObject>
#include <QRect>
#include <optional>

class AttendanceMonthCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    static QDate firstDay();
    static QDate lastDay();
    // date moved into the calendar's range.
    static QDate clampToRange(const QDate &date);

    explicit AttendanceMonthCalendar(QWidget *parent = nullptr);

    void setDays(const QHash<QString, QJsonObject> &records,
                 const QHash<QString, QJsonObject> &holidays, std::optional<int> weekOffDay);
    void setHighlighted(const std::optional<QDate> &selected);
    // The shown month (first day); keeps the range.
    void showMonth(const QDate &month);

    attendance_day::DayPaint paintOf(const QDate &date) const;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void styleNavigationBar();
    QHash<QString, QJsonObject> m_records;
    QHash<QString, QJsonObject> m_holidays;
    std::optional<int> m_weekOffDay;
    std::optional<QDate> m_selected;
    mutable QHash<QDate, QRect> m_cells; // where each shown day was painted
};
