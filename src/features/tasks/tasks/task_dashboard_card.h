#pragma once

// The one-line task card of a portal's home: it keeps the user's task counters fresh (at
// start, every 30 s, when the application comes back to the front and when the tasks screen
// closes), says in one sentence what needs attention, draws the eye with an animation whose
// kind follows what is waiting, and opens the tasks screen. A failed first load says so and a
// tap tries again; a failed refresh keeps the last counters under a "Not current" badge.

#include "features/tasks/tasks/task_models.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QFrame>
#include <QString>
#include <qcoro/qcorotask.h>

class QTimer;
class QVariantAnimation;

class TaskDashboardCard : public QFrame
{
    Q_OBJECT
public:
    enum class Mode { Idle, Remind, Pulse, Sweep };
    Q_ENUM(Mode)
    static constexpr int kRefreshMs = 30000;

    // portal: "hrms", "lms" or "crm", handed to the tasks screen.
    explicit TaskDashboardCard(QString portal, QWidget *parent = nullptr, int refreshMs = kRefreshMs);

    static Mode modeFor(const TaskSummary &summary);
    static QString sentenceFor(const TaskSummary &summary, bool loaded);
    // The platform's request to hold animations still; read at every refresh.
    static bool reduceMotion();
    static void setReduceMotion(bool reduce);

    QCoro::Task<> refresh();
    QCoro::Task<> open();

    TaskSummary summary() const { return m_summary; }
    bool isLoaded() const { return m_loaded; }
    // The last refresh failed: before any answer the card tells the failure (a tap tries
    // again); after one the counters shown are not current.
    bool isFailed() const { return m_failed; }
    bool isStale() const { return m_loaded && m_failed; }
    static QString failedText();
    // The mode drawn (from the summary) and the animation running.
    Mode shownMode() const { return modeFor(m_summary); }
    Mode animationMode() const { return m_mode; }
    bool isAnimating() const;
    int animationPeriod() const;
    QString sentence() const;
    QString badgeText() const;
    // The pending count's badge text; empty while it is hidden.
    QString countText() const;
    QTimer *refreshTimer() const { return m_timer; }
    // Room around the face for its glow and shadows.
    static constexpr int kGlowMargin = 12;
    // The animated look at this moment: the card's scale (breathe), the glow's blur radius and
    // colour (transparent without a glow).
    qreal faceScale() const;
    int glowBlur() const;
    QColor glowColor() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void syncAnimation();
    void redraw();
    void updateGlow();
    // The face's shape blurred to reach `reach` px beyond it, in colour.
    const QImage &shadowImage(QSize face, int reach, QRgb colour);
    QRgb accent() const;
    qreal value() const;

    QString m_portal;
    TaskSummary m_summary;
    bool m_loaded = false;
    bool m_failed = false;
    Mode m_mode = Mode::Idle;
    qreal m_value = 0;
    QVariantAnimation *m_anim = nullptr;
    QTimer *m_timer = nullptr;
    int m_glowBlur = 0;
    QColor m_glowColor;
    // Blurred shapes of the face by size and reach, kept while the size stays.
    QHash<quint64, QImage> m_shadows;
    QSize m_shadowFace;
};
