#pragma once

// One month of follow-ups and meetings on the role dashboards: six summary figures, a month
// calendar whose days carry count badges, and a legend. A tapped day that has entries hands
// its first entry on; days without entries ignore taps.

#include "features/lms_dashboards/models/dashboard_rules.h"

#include <QCalendarWidget>
#include <QJsonObject>
#include <QWidget>
#include <functional>

class QBoxLayout;

class DashboardCalendarMonth : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit DashboardCalendarMonth(QWidget *parent = nullptr);
    void setIndex(dashboard_rules::DayIndex index);
    const dashboard_rules::DayIndex &index() const { return m_index; }

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    dashboard_rules::DayIndex m_index;
};

class DashboardCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    using EventTap = std::function<void(const QJsonObject &entry)>;
    DashboardCalendarWidget(const QJsonObject &calendarData, EventTap onEventTap,
                            QWidget *parent = nullptr);

    DashboardCalendarMonth *calendar() const { return m_calendar; }
    // What a tap on day does: calls the handler with the day's first entry when it has any.
    bool tapDay(const QDate &day);
    bool isStacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeFor(int width);

    EventTap m_onEventTap;
    DashboardCalendarMonth *m_calendar = nullptr;
    QBoxLayout *m_layout = nullptr;
    bool m_stacked = true;
};
