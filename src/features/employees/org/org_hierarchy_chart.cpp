/*
 * Draws the reporting tree as cards on a canvas that can be panned and zoomed, and turns clicks
 * into opening a person or folding a branch. setInputs rebuilds the tree and layout, then frames
 * the chart once for a given frameKey, as soon as the widget has a size. Painting, tooltips and
 * clicks share m_view, where a chart point p shows at p * s + t, and the same m_layout. A relayout
 * replaces the nodes, so pointers taken from the layout must not be kept across one.
 */
#include "features/employees/org/org_hierarchy_chart.h"

#include "core/theme/icons.h"
#include "features/employees/models/org_chart_model.h"
#include "features/hrms_client/models/person_name.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolTip>

#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace hierarchy;

namespace {

// Height of the strip at the card's bottom. Painting and hit testing both use it, so a click above
// 92 - 34 = 58 opens the person and one below it concerns the pill.
constexpr qreal kFooter = 34;
// These constants go through QColor::fromRgba, which reads the top byte as alpha, so the leading
// FF is needed. The QColor(0x...) calls elsewhere ignore that byte.
constexpr QRgb kChartBrand = 0xFF004B93;
constexpr QRgb kLine = 0xFFCBD5E1;
constexpr QRgb kQuiet = 0xFFE2E8F0;

// The match is exact and case-sensitive; another level, or none, gets the grey at the end.
QColor levelColor(const QString &level)
{
    if (level == u"Director")
        return QColor::fromRgba(0xFF4A00E0);
    if (level == u"Manager")
        return QColor::fromRgba(0xFF1565C0);
    if (level == u"Product Manager")
        return QColor::fromRgba(0xFF0277BD);
    if (level == u"Officer")
        return QColor::fromRgba(0xFF00897B);
    return QColor::fromRgba(0xFF64748B);
}

// Uses the first two words and ignores the rest: "Human Resources Team" gives "HR", a single word
// gives one letter, and blank text gives "?".
QString initialsOf(const QString &title)
{
    const QStringList parts = title.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    if (parts.size() == 1)
        return parts.first().left(1).toUpper();
    return (parts.at(0).left(1) + parts.at(1).left(1)).toUpper();
}

QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

} // namespace

OrgHierarchyChart::OrgHierarchyChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orgHierarchyChart"));
    setMouseTracking(true);
    setMinimumHeight(240);
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("orgChartControls"));
    m_controls->setAttribute(Qt::WA_StyledBackground);
    m_controls->setStyleSheet(QStringLiteral("#orgChartControls{background:white;border-radius:10px;border:1px solid #E2E8F0;}"));
    auto *col = new QVBoxLayout(m_controls);
    col->setContentsMargins(3, 3, 3, 3);
    col->setSpacing(1);
    // The entry without a name becomes the separator line. Zooming in and out use reciprocal
    // factors, so one undoes the other unless a scale limit was hit.
    const struct
    {
        const char *name, *icon, *tip;
        std::function<void()> run;
    } buttons[] = {
        {"orgZoomIn", "add", "Zoom in", [this] { zoomBy(1.2); }},
        {"orgZoomOut", "remove", "Zoom out", [this] { zoomBy(1 / 1.2); }},
        {nullptr, nullptr, nullptr, {}},
        {"orgBackToTop", "vertical_align_top", "Back to top", [this] { frameTop(); }},
        {"orgFitToScreen", "fit_screen", "Fit to screen", [this] { frameAll(); }},
    };
    for (const auto &b : buttons) {
        if (!b.name) {
            auto *line = new QWidget;
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
            col->addWidget(line);
            continue;
        }
        auto *t = new QToolButton;
        t->setObjectName(QLatin1String(b.name));
        t->setToolTip(QLatin1String(b.tip));
        t->setAutoRaise(true);
        t->setIcon(icons::icon(QLatin1String(b.icon), QColor(0x475569), 18));
        t->setFixedSize(32, 30);
        connect(t, &QToolButton::clicked, this, b.run);
        col->addWidget(t);
    }
    // The panel sits in no parent layout, so it must take its size here; resizeEvent uses that
    // size to place it.
    m_controls->adjustSize();
}

void OrgHierarchyChart::setInputs(OrgHierarchyInputs inputs)
{
    // Compared before the inputs are moved away. An unchanged key keeps the user's pan and zoom
    // when the data is refreshed.
    if (inputs.frameKey != m_frameKey) {
        m_frameKey = inputs.frameKey;
        m_needsFraming = true;
    }
    m_in = std::move(inputs);
    // Must precede framing, which reads the size and root position of the new layout.
    relayout();
    frameIfNeeded();
    update();
}

void OrgHierarchyChart::relayout()
{
    static const QSet<QString> none;
    // m_layout holds raw pointers into m_tree, so the two are always replaced together. Without an
    // expandedKeys set, an empty one stands in, and the company alone is open unless a search is
    // on.
    m_tree = buildTree(m_in.roots);
    m_layout = computeLayout(*m_tree, m_in.expandedKeys ? *m_in.expandedKeys : none, m_in.searching);
}

void OrgHierarchyChart::frameIfNeeded()
{
    // Without a size the request stays pending, and a later resize or setInputs tries again.
    if (!m_needsFraming || width() <= 0 || height() <= 0)
        return;
    m_needsFraming = false;
    frameTop();
    // Lets paintEvent draw cards; before the first framing it fills just the background, so the
    // chart is not seen at an unframed position.
    m_shown = true;
}

QPointF OrgHierarchyChart::toView(QPointF c) const
{
    return QPointF(c.x() * m_view.s + m_view.tx, c.y() * m_view.s + m_view.ty);
}

void OrgHierarchyChart::zoomBy(qreal factor)
{
    // The fixed point is the widget's centre, for the wheel as well as the buttons.
    m_view = zoom(m_view, factor, QSizeF(size()));
    update();
}

void OrgHierarchyChart::frameAll()
{
    // The qualifier is needed because the member function hides the free function of the same
    // name.
    if (const auto v = hierarchy::frameAll(m_layout.size, QSizeF(size()))) {
        m_view = *v;
        update();
    }
}

void OrgHierarchyChart::frameTop()
{
    // "company" is the key buildTree gives the root.
    const QPointF root = m_layout.positions.value(QStringLiteral("company"), QPointF(kMargin, kMargin));
    if (const auto v = hierarchy::frameTop(m_layout.size, root, QSizeF(size()))) {
        m_view = *v;
        update();
    }
}

bool OrgHierarchyChart::canToggle(const Node &node) const
{
    // The company node has no person and so never folds, and a search holds all branches open.
    return node.person && !node.children.isEmpty() && !m_in.searching;
}

void OrgHierarchyChart::toggle(const QString &key)
{
    if (!m_in.expandedKeys)
        return;
    // Copied by value, because relayout discards the old positions.
    const std::optional<QPointF> old = m_layout.positions.contains(key)
                                           ? std::optional<QPointF>(m_layout.positions.value(key))
                                           : std::nullopt;
    // Edits the set the inputs point to, so its owner sees the change without a copy back.
    if (m_in.expandedKeys->contains(key))
        m_in.expandedKeys->remove(key);
    else
        m_in.expandedKeys->insert(key);
    relayout();
    if (old && m_layout.positions.contains(key)) {
        const QPointF now = m_layout.positions.value(key);
        if (now != *old) {
            // Opening a branch can widen its box and shift its own card; moving the view by the
            // opposite amount keeps the clicked card still on screen. If the card goes from x 40
            // to 184 at scale 0.5, tx drops by 72.
            m_view.tx -= (now.x() - old->x()) * m_view.s;
            m_view.ty -= (now.y() - old->y()) * m_view.s;
        }
    }
    update();
    // Called last, when the set, layout and view already agree.
    if (m_in.onToggle)
        m_in.onToggle();
}

// Takes chart coordinates. The pointer goes into m_layout and is valid until the next relayout.
const Placed *OrgHierarchyChart::cardAt(QPointF c) const
{
    for (const Placed &p : m_layout.placed)
        if (QRectF(p.pos, QSizeF(kCardW, kCardH)).contains(c))
            return &p;
    return nullptr;
}

QString OrgHierarchyChart::pillTooltip(const QString &key) const
{
    for (const Placed &p : m_layout.placed) {
        if (p.node->key != key)
            continue;
        if (canToggle(*p.node)) {
            static const QSet<QString> none;
            return isOpen(*p.node, m_in.expandedKeys ? *m_in.expandedKeys : none, m_in.searching)
                       ? QStringLiteral("Collapse")
                       : QStringLiteral("Expand");
        }
        // Cards that cannot fold explain the pill's numbers instead, as in "3 direct, 12 in
        // total".
        return QStringLiteral("%1 direct, %2 in total").arg(p.node->children.size()).arg(p.node->total());
    }
    return {};
}

bool OrgHierarchyChart::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        // Inverse of the painter's transform, from widget pixels to chart units.
        const QPointF c((h->pos().x() - m_view.tx) / m_view.s, (h->pos().y() - m_view.ty) / m_view.s);
        const Placed *p = cardAt(c);
        // The same pill area as in mouseReleaseEvent: the footer strip, up to 90 units from the
        // card's left edge. Change both together.
        if (p && c.y() - p->pos.y() >= kCardH - kFooter && c.x() - p->pos.x() < 90)
            QToolTip::showText(h->globalPos(), pillTooltip(p->node->key), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void OrgHierarchyChart::resizeEvent(QResizeEvent *)
{
    // Keeps the controls 12 pixels from the bottom right corner.
    m_controls->move(width() - m_controls->width() - 12, height() - m_controls->height() - 12);
    // Framing waits for the event loop and is skipped while the widget is hidden, leaving the
    // request pending. Passing this as context drops the call if the widget is destroyed first.
    if (m_needsFraming)
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                frameIfNeeded();
        });
}

void OrgHierarchyChart::mousePressEvent(QMouseEvent *e)
{
    m_pressAt = e->position();
    m_lastDrag = e->position();
    m_dragged = false;
}

void OrgHierarchyChart::mouseMoveEvent(QMouseEvent *e)
{
    // Mouse tracking also delivers moves with no button held; those must not pan.
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const QPointF d = e->position() - m_lastDrag;
    // Up to 4 pixels of movement still counts as a click. Once set, the flag lasts until the next
    // press, even if the pointer returns to its start.
    if ((e->position() - m_pressAt).manhattanLength() > 4)
        m_dragged = true;
    if (m_dragged) {
        // The offset is in widget pixels, so the movement is added without dividing by the scale.
        m_view.tx += d.x();
        m_view.ty += d.y();
        update();
    }
    // Updated below the threshold too, so the view does not jump when a drag begins: moves of 3
    // and then 2 pixels pan by 2.
    m_lastDrag = e->position();
}

void OrgHierarchyChart::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_dragged || e->button() != Qt::LeftButton)
        return;
    const QPointF c((e->position().x() - m_view.tx) / m_view.s, (e->position().y() - m_view.ty) / m_view.s);
    const Placed *p = cardAt(c);
    if (!p)
        return;
    const qreal y = c.y() - p->pos.y();
    if (y < kCardH - kFooter) {
        if (p->node->person && m_in.onOpen) {
            // Copied because the call runs later, when a relayout may already have freed the node.
            // Deferring it lets this handler finish before the callback runs.
            const QJsonObject who = *p->node->person;
            QTimer::singleShot(0, this, [this, who] { m_in.onOpen(who); });
        }
        return;
    }
    if (canToggle(*p->node) && c.x() - p->pos.x() < 90) {
        // A copy again: toggle rebuilds the tree, which would destroy a key still owned by the old
        // node.
        const QString key = p->node->key;
        QTimer::singleShot(0, this, [this, key] { toggle(key); });
    }
}

void OrgHierarchyChart::wheelEvent(QWheelEvent *e)
{
    // One notch of a usual wheel reports 120. Finer devices give fractions, so the power keeps the
    // zoom smooth: two notches scale by 1.44, half a notch by about 1.1.
    const qreal steps = e->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.2, steps));
}

void OrgHierarchyChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF4F7FC));
    if (!m_shown)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    // Translate comes before scale, so the offset itself is not scaled, which matches toView and
    // the inverse used for hit testing. From here on all sizes are in chart units.
    p.translate(m_view.tx, m_view.ty);
    p.scale(m_view.s, m_view.s);
    p.setPen(QPen(QColor::fromRgba(kLine), 1.5));
    // Lines go first so that the cards paint over them.
    for (const QLineF &l : m_layout.lines)
        p.drawLine(l);
    static const QSet<QString> none;
    const QSet<QString> &expanded = m_in.expandedKeys ? *m_in.expandedKeys : none;
    for (const Placed &pl : m_layout.placed) {
        const Node &n = *pl.node;
        const bool open = isOpen(n, expanded, m_in.searching);
        const QRectF card(pl.pos, QSizeF(kCardW, kCardH));
        // A search also leaves people in the tree who lead to a match, so isShown picks out the
        // cards to highlight.
        const bool lit = m_in.searching && n.person && m_in.isShown && m_in.isShown(*n.person);
        QColor border = lit ? QColor(0xFFB300) : (open ? alpha(QColor::fromRgba(kChartBrand), 0.55) : QColor::fromRgba(kQuiet));
        const qreal bw = (!lit && !open) ? 1 : 1.5;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(card.translated(0, 2), 10, 10);
        p.setBrush(lit ? QColor(0xFFF8E1) : QColor(Qt::white));
        p.setPen(QPen(border, bw));
        p.drawRoundedRect(card, 10, 10);
        const QString title = n.person ? person_name::text(n.person->value(QStringLiteral("name"))) : m_in.organisationName;
        QString subtitle;
        // total leaves out the node itself, so the company line counts people and not the company.
        if (!n.person)
            subtitle = QString::number(n.total()) + (n.total() == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
        else
            subtitle = person_name::text(n.person->value(QStringLiteral("designation")));
        const QColor accent = n.person && m_in.colorOf ? m_in.colorOf(*n.person) : QColor::fromRgba(kChartBrand);
        const QRectF av(card.left() + 12, card.top() + 10, 38, 38);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(accent, 0.12));
        p.drawEllipse(av);
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent);
        p.drawText(av, Qt::AlignCenter, initialsOf(title));
        // Starts 10 units after the avatar and ends 10 before the card's edge: 232 - 50 - 20 = 162
        // wide.
        const QRectF textBox(av.right() + 10, card.top() + 10, card.right() - av.right() - 20, 20);
        p.setPen(QColor(0x1E293B));
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(title, Qt::ElideRight, int(textBox.width())));
        if (!subtitle.isEmpty()) {
            QFont sf = font();
            sf.setPixelSize(11);
            p.setFont(sf);
            p.setPen(QColor(0x64748B));
            const QRectF sb = textBox.translated(0, 20);
            p.drawText(sb, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(sf).elidedText(subtitle, Qt::ElideRight, int(sb.width())));
        }
        p.setPen(QPen(border, 1));
        const qreal fy = card.bottom() - kFooter;
        p.drawLine(QPointF(card.left() + 1, fy), QPointF(card.right() - 1, fy));
        // Footer pill: direct / total.
        QFont pf = font();
        pf.setPixelSize(11);
        pf.setBold(true);
        p.setFont(pf);
        QString pill = QStringLiteral("%1/%2").arg(n.children.size()).arg(n.total());
        const bool togglable = canToggle(n);
        // The arrow is added before the pill is measured, so the width covers it.
        if (togglable)
            pill += open ? QStringLiteral(" ▴") : QStringLiteral(" ▾");
        // The extra 30 holds the icon and padding: the text starts 24 units in, which leaves 6 on
        // the right.
        const QRectF pr(card.left() + 10, fy + 6, QFontMetrics(pf).horizontalAdvance(pill) + 30, kFooter - 12);
        if (togglable && open) {
            p.setPen(Qt::NoPen);
            p.setBrush(alpha(QColor::fromRgba(kChartBrand), 0.08));
            p.drawRoundedRect(pr, 10, 10);
        }
        icons::icon(QStringLiteral("groups"), QColor(0x475569), 14).paint(&p, QRect(int(pr.left() + 6), int(pr.top() + 4), 14, 14));
        p.setPen(QColor(0x475569));
        p.drawText(pr.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, pill);
        if (n.person) {
            const QString level = person_name::text(n.person->value(QStringLiteral("level")));
            if (!level.isEmpty()) {
                QFont lf = font();
                lf.setPixelSize(9);
                lf.setBold(true);
                p.setFont(lf);
                const QString t = level.toUpper();
                const qreal w = QFontMetrics(lf).horizontalAdvance(t) + 14;
                // Built leftwards from the card's right edge, so a longer level grows toward the
                // pill.
                const QRectF lr(card.right() - 10 - w, fy + 8, w, kFooter - 16);
                // Takes the level as received, since the upper-case text would match none of the
                // names.
                const QColor lc = levelColor(level);
                p.setPen(Qt::NoPen);
                p.setBrush(alpha(lc, 0.10));
                p.drawRoundedRect(lr, 8, 8);
                p.setPen(lc);
                p.drawText(lr, Qt::AlignCenter, t);
            }
        }
    }
}
