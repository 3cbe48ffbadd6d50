#pragma once

// Shared pieces of the support screens: colours and icons of statuses, priorities, categories
// and file kinds, the filter pill, status chip, priority flag, unread badge, message bar and
// relative time text.

#include "core/utils/date_utils.h"

#include <QAbstractButton>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class Pulse;
class QVariantAnimation;

// "just now", "5m ago", "3h ago" or "2d ago" for a moment seconds before now (a later one is
// "just now"); empty from a week back.
QString agoWithinWeek(qint64 seconds);
// A past time in words: "just now" (also for a time to come), "5m ago", "3h ago", "2d ago",
// then the India day and the month's short name ("5 Jan").
QString supportAgo(const std::optional<QDateTime> &at, const QDateTime &now = date_utils::nowUtc());

// A file's kind by its last extension: "image", "pdf", "doc", "sheet", "slide", "archive",
// "video", "audio", "text", "code", "app" or "other".
QString kindForName(const QString &name);

namespace SupportColors {
inline const QColor blue{0x00, 0x4B, 0x93};
QColor status(const QString &code);
QString statusIcon(const QString &code);
QColor priority(const QString &code);
QColor category(const QString &code);
QString categoryIcon(const QString &code);
QColor kind(const QString &kind);
QString kindIcon(const QString &kind);
} // namespace SupportColors

// The support feature's message bar: red with error (error wins), green with good, else ink.
void supportToast(QWidget *context, const QString &message, bool error = false, bool good = false);

// The support pages' transition: the page pushed by supportRoute rises from 6 % of its height
// below its place while it fades in (320 ms, ease-out cubic); supportRouteClose lets it sink
// back while it fades out (240 ms, ease-in cubic) and then closes it with result. The task
// completes with that result.
QCoro::Task<QVariant> supportRoute(QWidget *context, QString route, QVariantMap args = {});
void supportRouteClose(QWidget *page, const QVariant &result = {});
namespace support_route {
inline constexpr int kOpenMs = 320;
inline constexpr int kCloseMs = 240;
inline constexpr qreal kSlide = 0.06;
} // namespace support_route

// A filter pill: optional icon, bold label and a count capsule when count > 0.
class SupportPill : public QAbstractButton
{
    Q_OBJECT
public:
    SupportPill(const QString &label, bool selected, QColor color = SupportColors::blue,
                const QString &icon = {}, int count = 0, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setLabel(const QString &label);
    void setColor(const QColor &color);
    void setCount(int count);
    QColor color() const { return m_color; }
    int count() const { return m_count; }
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void changed();
    QColor m_color;
    QString m_icon;
    int m_count = 0;
    bool m_selected = false;
    qreal m_mix = 0; // 0 not selected, 1 selected; animated
    QVariantAnimation *m_animation = nullptr;
};

// A ticket's status: its icon and label in its colour on a tinted pill.
class StatusChip : public QWidget
{
    Q_OBJECT
public:
    StatusChip(const QString &status, const QString &label, QWidget *parent = nullptr);
    void setStatus(const QString &status, const QString &label);
    QString text() const { return m_label; }
    QColor color() const { return m_shown; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_status;
    QString m_label;
    QColor m_shown;
    QVariantAnimation *m_animation = nullptr;
};

// A ticket's priority: nothing for "normal" unless overdue; an overdue one shows an alarm clock
// and " · overdue"; an overdue urgent one pulses in its colour.
class PriorityFlag : public QWidget
{
    Q_OBJECT
public:
    PriorityFlag(const QString &priority, const QString &label, bool overdue, QWidget *parent = nullptr);
    static bool shows(const QString &priority, bool overdue);
    QString text() const { return m_text; }
    QString iconName() const { return m_icon; }
    QColor color() const { return m_color; }
    Pulse *pulse() const { return m_pulse; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QString m_icon;
    QColor m_color;
    Pulse *m_pulse = nullptr;
};

// A count on a violet capsule ("9+" from 10), nothing below 1; pops in once.
class UnreadBadge : public QWidget
{
    Q_OBJECT
public:
    explicit UnreadBadge(int count, QWidget *parent = nullptr);
    static QString textFor(int count);
    QString text() const { return textFor(m_count); }
    QSize sizeHint() const override;
    qreal scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_count;
    qreal m_scale = 1;
};
