#include "features/tasks/tasks/task_dashboard_card.h"
#include "core/widgets/effects.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/shell/models/notification_routes.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/tasks/task_service.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace look = tasks_look;

namespace {

constexpr int kGlowMargin = 10;

QString plural(qint64 n, const QString &word)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(word, n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

TaskDashboardCard::TaskDashboardCard(QString portal, QWidget *parent, int refreshMs)
    : QFrame(parent), m_portal(std::move(portal))
{
    setObjectName(QStringLiteral("taskDashboardCard"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(72 + 2 * kGlowMargin);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kGlowMargin + 14, kGlowMargin + 10, kGlowMargin + 14, kGlowMargin + 10);
    row->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(40, 40);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = look::text(QStringLiteral("Tasks"), 15, true, look::ink, this);
    title->setObjectName(QStringLiteral("taskCardTitle"));
    titleRow->addWidget(title);
    m_badge = new PillLabel(QString(), this);
    m_badge->setObjectName(QStringLiteral("taskCardBadge"));
    titleRow->addWidget(m_badge);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    m_sentence = look::text(QString(), 12, false, look::slate, this);
    m_sentence->setObjectName(QStringLiteral("taskCardSentence"));
    texts->addWidget(m_sentence);
    row->addLayout(texts, 1);
    m_count = new PillLabel(QString(), this);
    m_count->setObjectName(QStringLiteral("taskCardCount"));
    row->addWidget(m_count);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(icons::icon(QStringLiteral("chevron_right"), QColor::fromRgba(look::slateLight), 22)
                           .pixmap(22, 22));
    row->addWidget(chevron);

    m_timer = new QTimer(this);
    m_timer->setInterval(refreshMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(refresh()); });
    m_timer->start();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    detach(refresh());
            });
    redraw();
    detach(refresh());
}

TaskDashboardCard::Mode TaskDashboardCard::modeFor(const TaskSummary &s)
{
    if (s.receivedReminder)
        return Mode::Remind;
    if (s.receivedNew >= 1)
        return Mode::Pulse;
    if (s.canAssign && s.assignedUpdates > 0)
        return Mode::Sweep;
    return Mode::Idle;
}

QString TaskDashboardCard::sentenceFor(const TaskSummary &s, bool loaded)
{
    if (!loaded)
        return QStringLiteral("Loading…");
    switch (modeFor(s)) {
    case Mode::Remind:
        return QStringLiteral("%1 task%2 still pending — tap to view")
            .arg(s.receivedPending)
            .arg(s.receivedPending == 1 ? QStringLiteral(" is") : QStringLiteral("s are"));
    case Mode::Pulse:
        return QStringLiteral("You have %1 — tap to view").arg(plural(s.receivedNew, QStringLiteral("new task")));
    case Mode::Sweep:
        return plural(s.assignedUpdates, QStringLiteral("assigned task")) +
               QStringLiteral(" completed / reviewed");
    case Mode::Idle:
        break;
    }
    if (s.receivedPending == 0)
        return QStringLiteral("No pending tasks");
    return plural(s.receivedPending, QStringLiteral("pending task"));
}

bool TaskDashboardCard::reduceMotion()
{
    return effects::reduceMotion();
}

void TaskDashboardCard::setReduceMotion(bool reduce)
{
    effects::setReduceMotion(reduce);
}

QCoro::Task<> TaskDashboardCard::refresh()
{
    QPointer<TaskDashboardCard> self(this);
    TaskSummary fresh;
    try {
        auto call = TaskService::summary();
        fresh = co_await std::move(call);
    } catch (...) {
        co_return; // the next tick tries again
    }
    if (!self)
        co_return;
    m_summary = fresh;
    m_loaded = true;
    redraw();
    syncAnimation();
}

QCoro::Task<> TaskDashboardCard::open()
{
    QPointer<TaskDashboardCard> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto page = nav->push(notification_routes::tasks, {{notification_routes::argPortal, m_portal}});
    co_await std::move(page);
    if (self)
        co_await self->refresh();
}

bool TaskDashboardCard::isAnimating() const
{
    return m_anim && m_anim->state() == QAbstractAnimation::Running;
}

int TaskDashboardCard::animationPeriod() const
{
    return m_anim ? m_anim->duration() : 1400;
}

QString TaskDashboardCard::sentence() const
{
    return m_sentence->text();
}

QString TaskDashboardCard::badgeText() const
{
    return m_badge->isHidden() ? QString() : m_badge->text();
}

void TaskDashboardCard::syncAnimation()
{
    const Mode mode = modeFor(m_summary);
    if (mode == Mode::Idle || reduceMotion()) {
        if (m_anim)
            m_anim->stop();
        m_value = 0;
        m_mode = Mode::Idle;
        update();
        return;
    }
    if (mode == m_mode && isAnimating())
        return;
    if (!m_anim) {
        m_anim = new QVariantAnimation(this);
        m_anim->setStartValue(0.0);
        m_anim->setEndValue(1.0);
        m_anim->setLoopCount(1);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_value = v.toReal();
            if (m_mode == Mode::Remind)
                blink(0.3 + 0.7 * m_value);
            update();
        });
        // Back and forth, endlessly.
        connect(m_anim, &QVariantAnimation::finished, this, [this] {
            if (m_mode == Mode::Idle)
                return;
            m_anim->setDirection(m_anim->direction() == QAbstractAnimation::Forward
                                     ? QAbstractAnimation::Backward
                                     : QAbstractAnimation::Forward);
            m_anim->start();
        });
    }
    m_anim->stop();
    m_anim->setDuration(mode == Mode::Remind ? 750 : 1400);
    m_mode = mode;
    m_anim->setDirection(QAbstractAnimation::Forward);
    m_anim->start();
}

void TaskDashboardCard::blink(qreal opacity)
{
    // The leading icon, the "Pending" badge and the count fade with the animation.
    const QColor rose = QColor::fromRgba(look::rose);
    QPixmap icon(22, 22);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setOpacity(opacity);
        icons::icon(QStringLiteral("pending_actions"), rose, 22).paint(&p, QRect(0, 0, 22, 22));
    }
    m_icon->setPixmap(icon);
    for (PillLabel *pillLabel : {m_badge, m_count}) {
        pill::Style style = pillLabel->pillStyle();
        QColor fg = rose;
        fg.setAlphaF(float(opacity));
        QColor bg = rose;
        bg.setAlphaF(float(0.12 * opacity));
        style.foreground = fg;
        style.background = bg;
        pillLabel->setPillStyle(style);
    }
}

QRgb TaskDashboardCard::accent() const
{
    switch (modeFor(m_summary)) {
    case Mode::Remind:
        return look::rose;
    case Mode::Sweep:
        return look::green;
    default:
        return look::indigo;
    }
}

void TaskDashboardCard::redraw()
{
    const Mode mode = modeFor(m_summary);
    const QRgb a = accent();
    QString icon = QStringLiteral("checklist");
    QString badge;
    if (mode == Mode::Remind) {
        icon = QStringLiteral("pending_actions");
        badge = QStringLiteral("Pending");
    } else if (mode == Mode::Pulse) {
        badge = QStringLiteral("New");
    } else if (mode == Mode::Sweep) {
        icon = QStringLiteral("verified");
        badge = QStringLiteral("Updated");
    }
    m_icon->setPixmap(icons::icon(icon, QColor::fromRgba(a), 22).pixmap(22, 22));
    m_icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                              .arg(look::css(look::tint(a, 0.12))));
    m_badge->setVisible(!badge.isEmpty());
    if (!badge.isEmpty())
        look::setPill(m_badge, badge, a);
    m_sentence->setText(sentenceFor(m_summary, m_loaded));
    m_count->setVisible(m_summary.receivedPending >= 1);
    if (m_summary.receivedPending >= 1)
        look::setPill(m_count, QString::number(m_summary.receivedPending),
                      mode == Mode::Idle ? look::slate : a);
    update();
}

void TaskDashboardCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Mode mode = modeFor(m_summary);
    const qreal v = (m_mode == Mode::Idle) ? 0.0 : m_value;
    QRectF box = QRectF(rect()).adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin);
    if (mode == Mode::Pulse) {
        const qreal grow = 0.0075 * v;
        box.adjust(-box.width() * grow, -box.height() * grow, box.width() * grow,
                   box.height() * grow);
    }
    const QColor a = QColor::fromRgba(accent());
    // The glow: the accent fading out around the card.
    if (mode != Mode::Idle) {
        const qreal base = mode == Mode::Remind ? 0.10 + 0.45 * v : 0.15 + 0.35 * v;
        for (int i = kGlowMargin; i > 0; i -= 2) {
            QColor g = a;
            g.setAlphaF(float(base * 0.25 * (1.0 - qreal(i) / kGlowMargin)));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(box.adjusted(-i, -i, i, i), 14 + i, 14 + i);
        }
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(15, 23, 42, 10));
        p.drawRoundedRect(box.adjusted(0, 2, 0, 3), 14, 14);
    }
    QColor fill(Qt::white);
    if (mode == Mode::Remind) {
        const QColor pale(0xFF, 0xF1, 0xF3);
        fill = QColor::fromRgbF(1.0 + (pale.redF() - 1.0) * v, 1.0 + (pale.greenF() - 1.0) * v,
                                1.0 + (pale.blueF() - 1.0) * v);
    }
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    p.fillPath(path, fill);
    if (mode == Mode::Sweep) {
        QLinearGradient band(box.left() + box.width() * (v - 0.0), 0,
                             box.left() + box.width() * (v + 0.4), 0);
        QColor g = a;
        g.setAlphaF(0.14f);
        band.setColorAt(0, QColor(255, 255, 255, 0));
        band.setColorAt(0.5, g);
        band.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(path, band);
    }
    QColor edge = QColor::fromRgba(look::border);
    qreal width = 1;
    if (mode == Mode::Remind) {
        edge = a;
        edge.setAlphaF(float(0.3 + 0.5 * v));
        width = 1.5;
    } else if (mode != Mode::Idle) {
        edge = a;
        edge.setAlphaF(0.5f);
        width = 1.5;
    }
    p.setPen(QPen(edge, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void TaskDashboardCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        detach(open());
    QFrame::mouseReleaseEvent(event);
}
