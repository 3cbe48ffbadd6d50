#pragma once

// The figure controls of the meetings dashboard: the KPI tile grid (6 columns from 1000 px,
// 3 from 560, else 2; 12 px between tiles and rows), one KPI tile, and the bars of meetings
// per day.

#include "features/lead_meetings/models/meetings_dashboard_model.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>

class QVariantAnimation;

class MeetingKpiGrid : public QWidget
{
    Q_OBJECT
public:
    explicit MeetingKpiGrid(QWidget *parent = nullptr);
    void addTile(QWidget *tile);
    int columns() const { return columnsFor(width()); }
    static int columnsFor(int width);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool apply) const;
    QList<QWidget *> m_tiles;
};

class MeetingKpiTile : public QWidget
{
    Q_OBJECT
public:
    MeetingKpiTile(const QString &label, int value, const QString &caption, const QColor &color,
                   const QString &icon, bool active, std::function<void()> tap,
                   QWidget *parent = nullptr);
    bool isActive() const { return m_active; }
    QSize sizeHint() const override { return {180, 96}; }
    QSize minimumSizeHint() const override { return {100, 96}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_label;
    int m_value;
    QString m_caption;
    QColor m_color;
    QString m_icon;
    bool m_active;
    std::function<void()> m_tap;
};

class MeetingDayBars : public QWidget
{
    Q_OBJECT
public:
    MeetingDayBars(const QList<MeetingDayCount> &days, int height, QWidget *parent = nullptr);

    // The tooltip of one bar: "3 Mar: 2 meetings".
    static QString barTip(const MeetingDayCount &day);
    // Left, centre and right axis labels: 1, half rounded up, the count.
    static QStringList axisLabels(int entries);
    // The bar heights at full growth.
    QList<qreal> barHeights() const;
    QList<QColor> barColors(const QDate &today) const;
    // How far the bars have grown, 0 to 1.
    qreal growth() const { return m_growth; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int barAt(int x) const;
    QList<MeetingDayCount> m_days;
    int m_height;
    qreal m_growth = 0;
    QVariantAnimation *m_grow = nullptr;
};
