#pragma once

// A month grid with weeks from Sunday, up to three phase dots per day, today and the selected
// day marked; chevrons and a horizontal swipe page the month.

#include <QColor>
#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

class TrainingMonthCalendar : public QWidget
{
    Q_OBJECT
public:
    using Markers = std::function<QList<QColor>(QDate)>;

    TrainingMonthCalendar(QDate month, std::optional<QDate> selected, QDate today, Markers markers,
                          QWidget *parent = nullptr);

    QDate month() const { return m_month; }
    int weekRows() const;
    // The dots drawn on a day of the shown month (at most three).
    QList<QColor> dotsOn(QDate day) const;
    // The day under a point of the grid; none outside the shown month.
    std::optional<QDate> dayAt(const QPoint &pos) const;
    QRect cellRect(QDate day) const;

    QSize sizeHint() const override;

signals:
    void dayTapped(QDate day);
    void monthPaged(QDate firstOfMonth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int leadingBlanks() const;
    void page(int months);

    QDate m_month;
    std::optional<QDate> m_selected;
    QDate m_today;
    Markers m_markers;
    QLabel *m_title = nullptr;
    QPoint m_pressAt;
    bool m_pressed = false;
};
