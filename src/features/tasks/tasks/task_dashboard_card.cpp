/*
 * Paints a tappable card that sums up tasks in a sentence, a count and a badge, and refreshes it
 * on a timer, when the application becomes active and after the opened task page is done.
 * refresh() stores the answer in m_summary, and modeFor() turns that into one of four modes from
 * which the sentence, accent, glow and animation follow. syncAnimation() has to run after a new
 * summary is stored, because it sets m_mode and starts or stops the loop. The loop moves m_value
 * from 0 to 1 and back, and value() hands it to updateGlow() and paintEvent().
 */
#include "features/tasks/tasks/task_dashboard_card.h"
#include "core/widgets/effects.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "features/shell/models/notification_routes.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/tasks/task_service.h"

#include <QGuiApplication>
#include <QFontMetrics>
#include <QtMath>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace look = tasks_look;

namespace {

constexpr int kCardFaceHeight = 72;
// faceScale() reaches this limit through its own 0.015, so the two must change together: a larger
// scale there alone would push the face out into the glow's margin.
constexpr qreal kCardBreathe = 1.015; // the largest scale of the breathing card
constexpr qreal kCardRadius = 14;
constexpr qreal kCardPad = 14;

pill::Style cardPillStyle(QRgb colour)
{
    pill::Style style;
    style.background = tasks_look::tint(colour, 0.12);
    style.foreground = QColor::fromRgba(colour);
    style.height = 22;
    style.padding = 9;
    return style;
}

// Only n == 1 goes without the s: 1 gives "1 new task", 0 and 2 give "0 new tasks" and "2 new
// tasks". It suits only words whose plural just adds an s.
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
    // Room for the face at its largest plus the glow on both sides: 72 * 1.015 = 73.08, rounded up
    // to 74, so the breathing never needs a new layout.
    setMinimumHeight(qCeil(kCardFaceHeight * kCardBreathe) + 2 * kGlowMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_timer = new QTimer(this);
    m_timer->setInterval(refreshMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(refresh()); });
    m_timer->start();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    detach(refresh());
            });
    // Sets the tooltip and accessible name to the loading sentence before the first answer
    // arrives.
    redraw();
    detach(refresh());
}

QSize TaskDashboardCard::sizeHint() const
{
    return {360, minimumHeight()};
}

QSize TaskDashboardCard::minimumSizeHint() const
{
    return {240, minimumHeight()};
}

// The order of the tests is the priority: a reminder hides new tasks, and new tasks hide updates
// on assigned ones. With a reminder and 2 new tasks the mode is Remind. Updates count only for
// someone who can assign.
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
        // The second argument carries both the plural and the verb: 1 gives "1 task is still
        // pending", 3 gives "3 tasks are still pending".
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
    // The card can be destroyed while the call is awaited, so self is tested before any member is
    // touched again.
    QPointer<TaskDashboardCard> self(this);
    // Only a card that has never loaded goes back to "Loading…". One with earlier figures keeps
    // them, and its "Not current" badge, until the new answer is in.
    if (!m_loaded && m_failed) {
        m_failed = false; // loading again
        redraw();
    }
    TaskSummary fresh;
    bool failed = false;
    try {
        auto call = TaskService::summary();
        fresh = co_await std::move(call);
    } catch (...) {
        failed = true; // the next tick or a tap tries again
    }
    if (!self)
        co_return;
    if (failed) {
        // m_summary and m_loaded stay as they were, so a failure after an earlier success leaves
        // the old figures and their animation in place and only marks them.
        m_failed = true;
        redraw();
        co_return;
    }
    m_summary = fresh;
    m_loaded = true;
    m_failed = false;
    redraw();
    syncAnimation();
}

QCoro::Task<> TaskDashboardCard::open()
{
    QPointer<TaskDashboardCard> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // The refresh below waits until the pushed page is done, since the counts may have changed
    // there. The card may be gone by then, hence the guard.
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
    // The duration covers the way there and back, so half of it is one direction: 750 ms for
    // Remind, 1400 ms otherwise. Without an animation yet, 1400 is answered.
    return m_anim ? m_anim->duration() / 2 : 1400;
}

QString TaskDashboardCard::failedText()
{
    return QStringLiteral("Couldn't load your tasks — tap to try again");
}

QString TaskDashboardCard::sentence() const
{
    if (!m_loaded && m_failed)
        return failedText();
    return sentenceFor(m_summary, m_loaded);
}

QString TaskDashboardCard::badgeText() const
{
    // A failed refresh outranks the mode's badge, so old figures are not shown as "New" or
    // "Updated". Before any load there is no badge, as sentence() already tells of the failure.
    if (m_failed)
        return m_loaded ? QStringLiteral("Not current") : QString();
    switch (modeFor(m_summary)) {
    case Mode::Remind:
        return QStringLiteral("Pending");
    case Mode::Pulse:
        return QStringLiteral("New");
    case Mode::Sweep:
        return QStringLiteral("Updated");
    case Mode::Idle:
        break;
    }
    return {};
}

QString TaskDashboardCard::countText() const
{
    return m_summary.receivedPending >= 1 ? QString::number(m_summary.receivedPending) : QString();
}

qreal TaskDashboardCard::value() const
{
    // m_mode is the mode being animated, not the summary's. With reduced motion it stays Idle
    // while the summary may still ask for Remind, so the card keeps that mode's colours but is
    // drawn at 0.
    return m_mode == Mode::Idle ? 0.0 : m_value;
}

qreal TaskDashboardCard::faceScale() const
{
    return modeFor(m_summary) == Mode::Pulse ? 1.0 + 0.015 * value() : 1.0;
}

int TaskDashboardCard::glowBlur() const
{
    return m_glowBlur;
}

QColor TaskDashboardCard::glowColor() const
{
    return m_glowColor;
}

void TaskDashboardCard::syncAnimation()
{
    const Mode mode = modeFor(m_summary);
    // Reduced motion takes the same path as Idle. Resetting m_value and m_mode before redraw()
    // lets the glow be worked out from the resting value.
    if (mode == Mode::Idle || reduceMotion()) {
        if (m_anim)
            m_anim->stop();
        m_value = 0;
        m_mode = Mode::Idle;
        redraw();
        return;
    }
    // A refresh that brings the same mode leaves the loop running; restarting it would make the
    // card jump back to 0 at each timer tick.
    if (mode == m_mode && isAnimating())
        return;
    if (!m_anim) {
        // Back and forth, endlessly: one loop goes there and back.
        m_anim = new QVariantAnimation(this);
        m_anim->setKeyValueAt(0.0, 0.0);
        m_anim->setKeyValueAt(0.5, 1.0);
        m_anim->setKeyValueAt(1.0, 0.0);
        m_anim->setLoopCount(-1);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_value = v.toReal();
            updateGlow();
            update();
        });
    }
    m_anim->stop();
    // Doubled because one loop goes there and back: 1500 ms for Remind, 2800 ms for Pulse and
    // Sweep.
    m_anim->setDuration(2 * (mode == Mode::Remind ? 750 : 1400));
    m_mode = mode;
    m_anim->start();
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
    const QString line = sentence();
    // The tooltip holds the whole sentence, which paintEvent() may cut short. The text is painted
    // rather than held in child labels, so the accessible name has to carry it too.
    setToolTip(isStale() ? line + QLatin1Char('\n') + LoadedStateView::staleText() : line);
    setAccessibleName(QStringLiteral("Tasks: ") +
                      (isStale() ? line + QStringLiteral(" (not current)") : line));
    updateGlow();
    update();
}

void TaskDashboardCard::updateGlow()
{
    const Mode mode = modeFor(m_summary);
    const qreal v = value();
    if (mode == Mode::Idle) {
        m_glowBlur = 0;
        m_glowColor = Qt::transparent;
        return;
    }
    // One shadow in the accent colour, blur 18 + 10 v and a spread of 1.
    QColor a = QColor::fromRgba(accent());
    // Remind swings wider, from 0.10 to 0.55, than the other modes, from 0.15 to 0.50. The blur
    // runs from 18 at rest to 28 at the peak.
    a.setAlphaF(float(mode == Mode::Remind ? 0.10 + 0.45 * v : 0.15 + 0.35 * v));
    m_glowBlur = qRound(18 + 10 * v);
    m_glowColor = a;
}

namespace {

// Three passes of a box blur of radius r over an alpha image: close to a Gaussian of about r
// (faint beyond 2 r).
void boxBlur(QImage &img, int r)
{
    if (r < 1)
        return;
    const int w = img.width();
    const int h = img.height();
    // Each row or column is copied here first, so the pixels written back do not feed into the
    // sums still to come.
    std::vector<int> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h;
        const int lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> uchar & {
                return horizontal ? img.scanLine(l)[i] : img.scanLine(i)[l];
            };
            for (int i = 0; i < n; ++i)
                line[i] = at(i);
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += (i >= 0 && i < n) ? line[i] : 0;
            const int span = 2 * r + 1;
            for (int i = 0; i < n; ++i) {
                at(i) = uchar(sum / span);
                const int out = i - r;
                const int in = i + r + 1;
                sum -= (out >= 0) ? line[out] : 0;
                sum += (in < n) ? line[in] : 0;
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

} // namespace

// Blurred images are kept per reach and colour for one face size, and a new size empties the
// cache. The reference points into the cache, so draw with it before the next call.
const QImage &TaskDashboardCard::shadowImage(QSize face, int reach, QRgb colour)
{
    if (face != m_shadowFace) {
        m_shadows.clear();
        m_shadowFace = face;
    }
    // The reach fills the upper 32 bits and the colour the lower 32, so two different pairs cannot
    // share a key.
    const quint64 key = (quint64(reach) << 32) | quint32(colour);
    auto it = m_shadows.constFind(key);
    if (it != m_shadows.constEnd())
        return *it;
    QImage shape(face.width() + 2 * reach, face.height() + 2 * reach, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(reach, reach, face.width(), face.height()), kCardRadius, kCardRadius);
    }
    QImage mask = shape.convertToFormat(QImage::Format_Alpha8);
    // Half the reach as radius keeps the visible part of the blur, about 2r, within the border of
    // reach pixels around the shape: a reach of 9 gives r = 4.
    boxBlur(mask, std::max(1, reach / 2));
    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor::fromRgba(colour));
    {
        QPainter p(&out);
        // DestinationIn keeps the flat colour but multiplies it by the mask's alpha, which gives
        // the blurred shape in that colour.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    return *m_shadows.insert(key, out);
}

void TaskDashboardCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Mode mode = modeFor(m_summary);
    const qreal v = value();
    const QColor a = QColor::fromRgba(accent());

    // The face at rest leaves room to breathe into the area inside the glow's margin.
    const QRectF area = QRectF(rect()).adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin);
    const QPointF centre = area.center();
    const QSizeF restSize(area.width() / kCardBreathe, area.height() / kCardBreathe);
    const QRectF face(centre.x() - restSize.width() / 2, centre.y() - restSize.height() / 2,
                      restSize.width(), restSize.height());
    const qreal scale = faceScale();
    // Moving the centre to the origin and back makes the scaling grow evenly on each side. It
    // stays in force for what is painted below, so text and icons breathe along.
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);

    // The glow reaches into the margin as its blur grows (18 to 28); idle, two soft neutral
    // shadows, one wide and one close.
    const QSize faceSize = face.size().toSize() + QSize(2, 2); // the spread of 1
    const QPointF faceAt = face.topLeft() - QPointF(1, 1);
    if (mode != Mode::Idle) {
        // Blur 28 fills the whole margin and 18 about 64% of it. The blur is a whole number, so a
        // colour needs at most 11 images per face size; the changing strength goes through the
        // opacity instead of the cache key.
        const int reach = qRound(kGlowMargin * m_glowBlur / 28.0);
        const QImage &glow = shadowImage(faceSize, reach, accent() | 0xFF000000u);
        p.setOpacity(m_glowColor.alphaF());
        p.drawImage(faceAt - QPointF(reach, reach), glow);
        p.setOpacity(1.0);
    } else {
        const QImage &wide = shadowImage(faceSize, 9, 0xFF0F172Au);
        p.setOpacity(0.07);
        p.drawImage(faceAt + QPointF(-9, -9 + 3), wide);
        const QImage &close = shadowImage(faceSize, 3, 0xFF0F172Au);
        p.setOpacity(0.09);
        p.drawImage(faceAt + QPointF(-3, -3 + 1), close);
        p.setOpacity(1.0);
    }

    QColor fill(Qt::white);
    if (mode == Mode::Remind) {
        const QColor pale(0xFF, 0xF1, 0xF3);
        fill = QColor::fromRgbF(1.0 + (pale.redF() - 1.0) * v, 1.0 + (pale.greenF() - 1.0) * v,
                                1.0 + (pale.blueF() - 1.0) * v);
    }
    QPainterPath path;
    path.addRoundedRect(face, kCardRadius, kCardRadius);
    p.fillPath(path, fill);
    if (mode == Mode::Sweep) {
        // A pale green band crossing from left to right: from 2v - 1 to 2v - 0.2 across the
        // card, -1 being its left edge and 1 its right edge.
        const auto at = [&face](qreal x) { return face.left() + (x + 1.0) / 2.0 * face.width(); };
        // At v = 0 the band covers the left 40% of the card, at 0.5 it lies between 50% and 90%,
        // and at 1 it starts at the right edge, out of sight. Its clear end colours extend past
        // both stops, leaving the rest of the face untouched.
        QLinearGradient band(at(2 * v - 1.0), 0, at(2 * v - 0.2), 0);
        QColor g = a;
        g.setAlphaF(0.14f);
        band.setColorAt(0, QColor(255, 255, 255, 0));
        band.setColorAt(0.5, g);
        band.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(path, band);
    }
    QColor edge = QColor::fromRgba(look::border);
    qreal edgeWidth = 1;
    if (mode == Mode::Remind) {
        edge = a;
        edge.setAlphaF(float(0.3 + 0.5 * v));
        edgeWidth = 1.5;
    } else if (mode != Mode::Idle) {
        edge = a;
        edge.setAlphaF(0.5f);
        edgeWidth = 1.5;
    }
    p.setPen(QPen(edge, edgeWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    // The line: icon tile, title with badge over the sentence, count badge, chevron.
    const qreal blink = mode == Mode::Remind ? 0.3 + 0.7 * v : 1.0;
    const QRectF tile(face.left() + kCardPad, face.center().y() - 20, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(look::tint(accent(), 0.12));
    p.drawRoundedRect(tile, 10, 10);
    QString icon = QStringLiteral("checklist");
    if (m_failed && !m_loaded)
        icon = QStringLiteral("cloud_off");
    else if (mode == Mode::Remind)
        icon = QStringLiteral("pending_actions");
    else if (mode == Mode::Sweep)
        icon = QStringLiteral("verified");
    p.setOpacity(blink);
    icons::icon(icon, a, 22).paint(&p, QRectF(tile.center() - QPointF(11, 11), QSizeF(22, 22)).toRect());
    p.setOpacity(1.0);

    const QRectF chevron(face.right() - kCardPad - 22, face.center().y() - 11, 22, 22);
    icons::icon(QStringLiteral("chevron_right"), QColor::fromRgba(look::slateLight), 22)
        .paint(&p, chevron.toRect());

    QFont pillFont = font();
    pillFont.setBold(true);
    pillFont.setPixelSize(11);
    // The text's right limit. It starts left of the chevron and moves further left when there is a
    // count pill, so the pill must be placed before the badge and sentence are measured.
    qreal textRight = chevron.left() - 12;
    const QString count = countText();
    if (!count.isEmpty()) {
        const QRgb countColour = mode == Mode::Idle ? look::slate : accent();
        const pill::Style style = cardPillStyle(countColour);
        const int w = pill::sizeFor(pillFont, count, style, this).width();
        const QRect area(qRound(textRight - w), qRound(face.center().y() - style.height / 2.0), w,
                         style.height);
        p.setFont(pillFont);
        p.setOpacity(blink);
        pill::paint(&p, area, count, style);
        p.setOpacity(1.0);
        textRight = area.left() - 12;
    }

    const qreal textLeft = tile.right() + 12;
    // Title and sentence share the tile's 40 pixels: 22 for the title, a gap of 2, then 16 for the
    // sentence.
    const qreal top = face.center().y() - 20;
    QFont title = font();
    title.setPixelSize(15);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor::fromRgba(look::ink));
    const QString titleText = QStringLiteral("Tasks");
    const int titleWidth = QFontMetrics(title, this).horizontalAdvance(titleText);
    p.drawText(QRectF(textLeft, top, titleWidth + 2, 22), Qt::AlignLeft | Qt::AlignVCenter, titleText);
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        const pill::Style style = cardPillStyle(accent());
        // On a narrow card the space after the title can become negative, so the width stops at 0.
        const QRect area(qRound(textLeft + titleWidth + 8), qRound(top), qMax(0, qRound(textRight - textLeft - titleWidth - 8)),
                         style.height);
        p.setFont(pillFont);
        p.setOpacity(mode == Mode::Remind ? blink : 1.0);
        pill::paint(&p, area, badge, style);
        p.setOpacity(1.0);
    }
    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor::fromRgba(look::slate));
    const qreal room = qMax<qreal>(0, textRight - textLeft);
    const QString line = QFontMetrics(small, this).elidedText(sentence(), Qt::ElideRight, int(room));
    p.drawText(QRectF(textLeft, top + 24, room, 16), Qt::AlignLeft | Qt::AlignVCenter, line);
}
void TaskDashboardCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the card does nothing, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Only a card without any figures retries here. After a failed later refresh the tap still
        // opens the tasks, and open() refreshes afterwards.
        if (m_failed && !m_loaded)
            detach(refresh()); // the failure's tap tries again
        else
            detach(open());
    }
    QFrame::mouseReleaseEvent(event);
}
