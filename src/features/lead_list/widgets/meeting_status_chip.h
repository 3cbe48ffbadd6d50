#pragma once

// The small pill of a meeting's bucket: its icon and label in the bucket's colour on the same
// colour at 10 % opacity.

#include <QColor>
#include <QString>
#include <QWidget>

class MeetingStatusChip : public QWidget
{
    Q_OBJECT
public:
    struct Style
    {
        QString label;
        QColor color;
        QString icon;
    };

    explicit MeetingStatusChip(const QString &bucket, QWidget *parent = nullptr);

    // in_progress "In progress", missed "Missed", completed "Completed", cancelled
    // "Cancelled", anything else "Upcoming".
    static Style styleOf(const QString &bucket);
    QString label() const { return m_style.label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
};
