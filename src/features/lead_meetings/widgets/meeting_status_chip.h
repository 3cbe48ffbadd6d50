#pragma once

// The label, colour and icon of each meeting bucket, and the small pill that shows them: the
// icon and label in the bucket's colour on the same colour at 10 % opacity.

#include <QColor>
#include <QString>
#include <QWidget>

struct MeetingBucketStyle
{
    QString label;
    QColor color;
    QString icon;

    // in_progress "In progress", missed "Missed", completed "Completed", cancelled
    // "Cancelled", anything else "Upcoming".
    static MeetingBucketStyle of(const QString &bucket);
};

class MeetingStatusChip : public QWidget
{
    Q_OBJECT
public:
    explicit MeetingStatusChip(const QString &bucket, QWidget *parent = nullptr);

    static MeetingBucketStyle styleOf(const QString &bucket)
    {
        return MeetingBucketStyle::of(bucket);
    }
    QString label() const { return m_style.label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MeetingBucketStyle m_style;
};
