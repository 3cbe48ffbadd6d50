#pragma once

// The pieces the activity monitor is drawn with: the feed's painter, the live badge, the
// avatars and lines of "Active now", the bars of the last 24 hours and the selected look that
// moves between them, and the small labels, figures and panels of its side.

#include "features/hrms_client/models/person_name.h"
#include "features/lms_dashboards/services/activity_records.h"

#include <QColor>
#include <QObject>
#include <QString>

class ActivityFeedModel;
class PillLabel;
class QAbstractItemView;
class QFrame;
class QLabel;
class QPushButton;
class QStyledItemDelegate;
class QToolButton;
class QVariantAnimation;
class QWidget;

// The selected look moving from one key to another: the new key's level rises from 0 to 1
// while the old one's falls. It outlives the rebuilt lines and bars, which repaint as it moves.
class ActivitySelectionFade : public QObject
{
public:
    ActivitySelectionFade(const QString &name, QString initial, QObject *parent);
    void select(const QString &key);
    qreal level(const QString &key) const;
    bool isSelected(const QString &key) const { return key == m_to; }
    // Repaints w at every step of the change.
    void follow(QWidget *w) const;

private:
    QVariantAnimation *m_anim = nullptr;
    QString m_from;
    QString m_to;
    qreal m_t = 1;
};

// The "Failed only" chip between off (0) and on (1).
QString failedOnlyCss(qreal on);

namespace activity_monitor {

person_name::Person personOf(const QString &username, const QString &name);
QColor portalColor(const QString &portal);

// The feed's day headers and rows: cards when wide, tiles when narrow; fresh rows fade in.
QStyledItemDelegate *feedDelegate(ActivityFeedModel *model, QAbstractItemView *view);
// "LIVE" with a pulsing dot, or "PAUSED"; setBadgeLive switches it.
QToolButton *liveBadge(QWidget *parent);
void setBadgeLive(QToolButton *badge, bool live);
// The initials avatar of someone active, with a green dot.
QWidget *onlineAvatar(const person_name::Person &person, int size, QWidget *parent);
// A person of "Active now", selected while fade has their login.
QPushButton *personLine(const QString &username, const ActivitySelectionFade *fade,
                        QWidget *parent);
// A category of the last 24 hours, its bar filled to fraction of the largest count.
QPushButton *categoryBar(const ActivityCategory &category, qint64 count, qreal fraction,
                         const ActivitySelectionFade *fade, QWidget *parent);

QToolButton *action(const QString &text, const QString &tip, const QString &name, QWidget *parent);
QLabel *glyphLabel(const QString &name, int size, QRgb colour, QWidget *parent);
PillLabel *countBadge(qsizetype count, QWidget *parent);
QFrame *figure(const QString &value, const QString &label, const QColor &colour, QWidget *parent);
PillLabel *portalTag(const QString &portal, QWidget *parent);
QFrame *panel(const QString &glyph, const QString &title, QWidget *trailing, QWidget *parent);

} // namespace activity_monitor
