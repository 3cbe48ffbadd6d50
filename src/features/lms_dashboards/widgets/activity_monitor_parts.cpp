/*
 * Builds the small widgets of the activity screen and hands them out through the functions of
 * activity_monitor, which return base types so that callers never need the widget classes defined
 * here. The selected look lives outside the widgets, in the ActivitySelectionFade that person
 * lines and category bars are given. Its select() swaps the keys and starts an animation, each
 * step stores the progress and asks the followers to repaint, and their paintEvent reads level()
 * for their own key. Lines and bars keep a plain pointer to the fade, so it has to outlive them.
 * The live badge runs a separate pulse, started by setLive or by the badge being shown.
 */
#include "features/lms_dashboards/widgets/activity_monitor_parts.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

// "LIVE" behind a green dot that pulses (1100 ms each way) while the feed is live, "PAUSED"
// behind a pause glyph otherwise, on a capsule tinted with its colour.
class ActivityLiveBadge : public QToolButton
{
public:
    explicit ActivityLiveBadge(QWidget *parent) : QToolButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        m_pulse = new QVariantAnimation(this);
        m_pulse->setObjectName(QStringLiteral("activityLivePulse"));
        m_pulse->setDuration(2200);
        // The first and last key values are equal, so the endless loop has no jump where it wraps
        // round. The peak at 0.5 splits the 2200 ms into two halves of 1100 ms.
        m_pulse->setKeyValueAt(0, 0.35);
        m_pulse->setKeyValueAt(0.5, 1.0);
        m_pulse->setKeyValueAt(1, 0.35);
        m_pulse->setLoopCount(-1);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_dot = v.toReal();
            update();
        });
    }
    // Starts the pulse only when the badge is already visible; if it goes live while hidden,
    // m_live is remembered and showEvent starts the pulse later. Repeated calls with true leave a
    // running pulse alone, so it does not restart from its dim end.
    void setLive(bool live)
    {
        m_live = live;
        setText(live ? QStringLiteral("LIVE") : QStringLiteral("PAUSED"));
        if (live && isVisible() && m_pulse->state() != QAbstractAnimation::Running)
            m_pulse->start();
        else if (!live) {
            m_pulse->stop();
            // Stopping leaves the animation's last value in m_dot, so it is reset to full strength
            // for the next time the dot is drawn.
            m_dot = 1;
        }
        // The two words differ in width, so the layout has to ask for sizeHint() again.
        updateGeometry();
        update();
    }
    // Measures with the same bold, spaced font that paintEvent sets; the two must change together
    // or the word gets clipped. The sum is the 8-point mark, the 6-point gap and 10 points of
    // margin at each end, so a word 30 wide gives a badge 64 wide.
    QSize sizeHint() const override
    {
        QFont f = font();
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        return {QFontMetrics(f).horizontalAdvance(text()) + 8 + 6 + 20, 22};
    }

protected:
    void showEvent(QShowEvent *e) override
    {
        QToolButton::showEvent(e);
        if (m_live && m_pulse->state() != QAbstractAnimation::Running)
            m_pulse->start();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = m_live ? QColor(0x0E, 0x9F, 0x6E) : QColor(0x64, 0x74, 0x8B);
        p.setPen(Qt::NoPen);
        // Alpha 31 of 255 is about 12 %, the same tint that countBadge and portalTag put behind
        // their text.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 31));
        // A radius of half the height turns the ends into half circles at whatever height the
        // layout gives.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        const QRectF mark(10, (height() - 8) / 2.0, 8, 8);
        if (m_live) {
            QColor dot = c;
            dot.setAlphaF(m_dot);
            p.setBrush(dot);
            p.drawEllipse(mark);
        } else {
            p.setBrush(c);
            // The pause glyph is two bars 2.5 wide inside the 8-point mark, at x 10 to 12.5 and 15
            // to 17.5, so the word begins at the same place in both states.
            p.drawRect(QRectF(mark.left(), mark.top(), 2.5, 8));
            p.drawRect(QRectF(mark.left() + 5, mark.top(), 2.5, 8));
        }
        QFont f = font();
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRectF(mark.right() + 6, 0, width() - mark.right() - 6, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QVariantAnimation *m_pulse = nullptr;
    bool m_live = false;
    qreal m_dot = 1;
};

// The initials avatar of someone active, with a green dot ringed in white at its lower right.
class ActivityOnlineAvatar : public WfAvatar
{
public:
    ActivityOnlineAvatar(const person_name::Person &person, int size, QWidget *parent)
        : WfAvatar(person, size, {}, parent), m_size(size)
    {
        setObjectName(QStringLiteral("activityOnlineAvatar"));
        // Mouse events pass through to the parent, so an avatar placed on a clickable line does
        // not swallow the click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        WfAvatar::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The dot scales with the avatar: at size 40 it is 12 across and fills the corner from 28
        // to 40.
        const qreal d = m_size * 0.3;
        const QRectF dot(m_size - d, m_size - d, d, d);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(0x0E, 0x9F, 0x6E));
        // The 2-point white pen is centred on the outline, so the ellipse is drawn 1 point smaller
        // on each side to keep the whole ring inside the widget.
        p.drawEllipse(dot.adjusted(1, 1, -1, -1));
    }

private:
    int m_size;
};

// The "Failed only" chip between off (0) and on (1).
QString failedOnlyCss(qreal on)
{
    // Linear step between two channel values, cut to a whole number. For the text's red channel,
    // 0x64 (100) to 0xDC (220), a level of 0.5 gives 160.
    const auto mix = [on](int from, int to) { return int(from + (to - from) * on); };
    const QColor fill(mix(255, 252), mix(255, 233), mix(255, 233));
    const QColor border(mix(0xE2, 0xF0), mix(0xE8, 0xA0), mix(0xF0, 0xA0));
    const QColor text(mix(0x64, 0xDC), mix(0x74, 0x26), mix(0x8B, 0x26));
    // Weight has no in-between steps here, so it flips at the halfway point while the colours move
    // gradually.
    return QStringLiteral("QPushButton{border:1px solid %1;border-radius:12px;padding:6px 12px;color:%2;background:%3;font-weight:%4;}")
        .arg(border.name(), text.name(), fill.name(), on >= 0.5 ? QStringLiteral("700") : QStringLiteral("500"));
}

// The initial key counts as selected at once: m_t starts at 1, so level() returns 1 for it without
// any animation having run.
ActivitySelectionFade::ActivitySelectionFade(const QString &name, QString initial, QObject *parent)
    : QObject(parent), m_to(std::move(initial))
{
    m_anim = new QVariantAnimation(this);
    m_anim->setObjectName(name);
    m_anim->setDuration(ActivityMonitorScreen::s_selectionMs);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { m_t = v.toReal(); });
}

// Choosing the current key again does nothing, so a repeated click does not replay the fade. Just
// two keys are remembered: if a third is chosen during a fade, the oldest one's level becomes 0
// immediately.
void ActivitySelectionFade::select(const QString &key)
{
    if (key == m_to)
        return;
    m_from = m_to;
    m_to = key;
    m_anim->stop();
    // The duration is read again on each change, so a new value of s_selectionMs applies from the
    // next selection.
    m_anim->setDuration(ActivityMonitorScreen::s_selectionMs);
    m_t = 0;
    // With a duration of 0 the animation is not started and the end state is set directly, so
    // level() is correct as soon as select() returns.
    if (m_anim->duration() > 0)
        m_anim->start();
    else
        m_t = 1;
}

// With m_t at 0.25 the new key gives 0.25, the old one 0.75 and other keys 0. At rest m_t is 1, so
// the old key has faded to 0 without m_from being cleared. m_to is tested first, so the selected
// key wins if both were equal.
qreal ActivitySelectionFade::level(const QString &key) const
{
    if (key == m_to)
        return m_t;
    if (key == m_from)
        return 1 - m_t;
    return 0;
}

void ActivitySelectionFade::follow(QWidget *w) const
{
    // The widget is the connection's context object, so Qt drops the connection when it is
    // destroyed. Lines and bars can therefore be rebuilt freely without unsubscribing.
    connect(m_anim, &QVariantAnimation::valueChanged, w, [w] { w->update(); });
}

// One person of "Active now": avatar, name over what they did, the time and portal at the
// right; selected, tinted brand blue with a border.
class ActivityPersonLine : public QPushButton
{
public:
    ActivityPersonLine(const QString &username, const ActivitySelectionFade *fade, QWidget *parent)
        : QPushButton(parent), m_username(username), m_fade(fade)
    {
        setObjectName(QStringLiteral("activePerson"));
        setProperty("username", username);
        // A snapshot taken at construction; it does not follow later select() calls, whereas
        // level() does.
        setProperty("selected", fade->isSelected(username));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        // A push button takes its size hint from its own text and icon, and this one has neither,
        // so the minimum height keeps the line open.
        setMinimumHeight(48);
        fade->follow(this);
    }
    qreal level() const { return m_fade->level(m_username); }

protected:
    // The base paintEvent is not called, so the style draws no button face; this lays down just
    // the background, over which child widgets appear.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal on = level();
        // Half a point of inset puts the 1-point border on pixel centres, which keeps it sharp and
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Selection takes precedence over hover, also while it is still fading out. At full level
        // the border has alpha 89 (35 %) and the fill 20 (8 %); at level 0.5 they are 44 and 10.
        if (on > 0) {
            p.setPen(QPen(QColor(0, 75, 147, int(89 * on)), 1));
            p.setBrush(QColor(0, 75, 147, int(20 * on)));
            p.drawRoundedRect(box, 10, 10);
        } else if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xF1, 0xF5, 0xF9));
            p.drawRoundedRect(box, 10, 10);
        }
    }

private:
    QString m_username;
    const ActivitySelectionFade *m_fade;
};

// One category of the last 24 hours: glyph, label and count over a 5-point bar in the
// category's colour filled to its share of the largest count; selected, tinted behind.
class ActivityCategoryBar : public QPushButton
{
public:
    // The fraction is clamped to 0..1 so that the coloured part cannot leave its track; the count
    // is shown as given.
    ActivityCategoryBar(const ActivityCategory &category, qint64 count, qreal fraction, const ActivitySelectionFade *fade,
                        QWidget *parent)
        : QPushButton(parent), m_category(category), m_count(count), m_fraction(std::clamp(fraction, 0.0, 1.0)), m_fade(fade)
    {
        setObjectName(QStringLiteral("categoryBar_") + category.code);
        // paintEvent draws the label from the category itself; the button's text still serves Qt's
        // accessibility as its name.
        setText(category.label);
        setProperty("fraction", m_fraction);
        setProperty("selected", fade->isSelected(category.code));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setMinimumHeight(40);
        fade->follow(this);
    }
    qreal fraction() const { return m_fraction; }
    qreal level() const { return m_fade->level(m_category.code); }
    QSize sizeHint() const override { return {200, 40}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = QColor::fromRgba(m_category.color);
        const qreal on = level();
        if (on > 0 || underMouse()) {
            p.setPen(Qt::NoPen);
            // Alpha grows to 26 with the selection, while plain hover uses a fixed 12.
            p.setBrush(QColor(c.red(), c.green(), c.blue(), on > 0 ? int(26 * on) : 12));
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        // Leaves room for the bar below: at a height of 40 the text takes y 4 to 26 and the track
        // 29 to 34.
        const QRect line = rect().adjusted(8, 4, -8, -14);
        const QColor ink = QColor::fromRgba(lm_look::ink);
        const auto mix = [on](int a, int b) { return int(a + (b - a) * on); };
        p.setFont(lm_look::ui(12.5, on >= 0.5 ? 700 : 500));
        p.setPen(QColor(mix(ink.red(), c.red()), mix(ink.green(), c.green()), mix(ink.blue(), c.blue())));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, m_category.glyph + QStringLiteral("  ") + m_category.label);
        p.setFont(lm_look::ui(12.5, 800));
        p.setPen(ink);
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_count));
        const QRectF track(8, height() - 11, width() - 16, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 26));
        p.drawRoundedRect(track, 2.5, 2.5);
        p.setBrush(c);
        // The filled part is a share of the track: at a width of 200 the track is 184 wide, and a
        // fraction of 0.5 fills 92.
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_fraction, track.height()), 2.5, 2.5);
    }

private:
    ActivityCategory m_category;
    qint64 m_count;
    qreal m_fraction;
    const ActivitySelectionFade *m_fade;
};

namespace activity_monitor {

// Case does not matter, and a name outside these three, or an empty one, gets slate grey.
QColor portalColor(const QString &portal)
{
    const QString p = portal.toUpper();
    if (p == u"LMS")
        return QColor(0x25, 0x63, 0xEB);
    if (p == u"CRM")
        return QColor(0x7C, 0x3A, 0xED);
    if (p == u"HRMS")
        return QColor(0x0E, 0x9F, 0x6E);
    return QColor(0x64, 0x74, 0x8B);
}

QToolButton *liveBadge(QWidget *parent)
{
    return new ActivityLiveBadge(parent);
}

// The cast is unchecked, so the badge must be one that liveBadge() returned; another QToolButton
// would be undefined behaviour.
void setBadgeLive(QToolButton *badge, bool live)
{
    static_cast<ActivityLiveBadge *>(badge)->setLive(live);
}

QWidget *onlineAvatar(const person_name::Person &person, int size, QWidget *parent)
{
    return new ActivityOnlineAvatar(person, size, parent);
}

QPushButton *personLine(const QString &username, const ActivitySelectionFade *fade, QWidget *parent)
{
    return new ActivityPersonLine(username, fade, parent);
}

QPushButton *categoryBar(const ActivityCategory &category, qint64 count, qreal fraction,
                         const ActivitySelectionFade *fade, QWidget *parent)
{
    return new ActivityCategoryBar(category, count, fraction, fade, parent);
}

QToolButton *action(const QString &text, const QString &tip, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    // White at partial opacity, so the button is meant to sit on a dark or coloured band; on a
    // white one its text would not be seen.
    b->setStyleSheet(QStringLiteral("QToolButton{color:white;background:rgba(255,255,255,0.15);border:none;"
                                    "border-radius:10px;padding:6px 10px;font-size:14px;}"
                                    "QToolButton:disabled{color:rgba(255,255,255,0.4);}"));
    return b;
}

// An icon of the bundled Material font as a label.
QLabel *glyphLabel(const QString &name, int size, QRgb colour, QWidget *parent)
{
    auto *l = new QLabel(icons::glyph(name), parent);
    l->setObjectName(QStringLiteral("activityGlyph_") + name);
    l->setFont(icons::font(size));
    // QColor::name() yields #rrggbb, so an alpha in colour has no effect.
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(QColor::fromRgba(colour).name()));
    return l;
}

// The count in bold green on a green-tinted capsule.
PillLabel *countBadge(qsizetype count, QWidget *parent)
{
    pill::Style st;
    st.foreground = QColor(0x0E, 0x9F, 0x6E);
    st.background = QColor(0x0E, 0x9F, 0x6E, 31);
    st.height = 20;
    auto *b = new PillLabel(QString::number(count), st, parent);
    b->setObjectName(QStringLiteral("activityCountBadge"));
    b->setFont(lm_look::ui(11, 800));
    return b;
}

// A figure in large bold digits over its upper-case label, on a light grey rounded box.
QFrame *figure(const QString &value, const QString &label, const QColor &colour, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("activityFigure"));
    box->setStyleSheet(QStringLiteral("QFrame#activityFigure{background:#F1F5F9;border-radius:10px;}"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(12, 8, 12, 8);
    // An invalid QColor, such as a default-constructed one, stands for the normal ink colour.
    l->addWidget(new WfAmount(value, label.toUpper(), 20, colour.isValid() ? colour : QColor::fromRgba(lm_look::ink),
                              Qt::AlignLeft, box));
    return box;
}

// The portal upper-cased in small bold capitals in its colour, on a 12 % tint of it.
PillLabel *portalTag(const QString &portal, QWidget *parent)
{
    pill::Style st;
    const QColor pc = portalColor(portal);
    st.background = QColor(pc.red(), pc.green(), pc.blue(), 31);
    st.foreground = pc;
    st.height = 18;
    st.padding = 6;
    // portalColor() ignores case as well, so "crm" and "CRM" give the same tag in the same colour.
    auto *tag = new PillLabel(portal.toUpper(), st, parent);
    tag->setObjectName(QStringLiteral("activityPortalTag"));
    tag->setFont(lm_look::ui(9.5, 800));
    return tag;
}

// A card whose head holds the glyph, the title in small letter-spaced capitals and, at the
// right, the trailing element; the body lies beneath.
QFrame *panel(const QString &glyph, const QString &title, QWidget *trailing, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("activityPanel"));
    // The rule names the object because QLabel is a QFrame too; a bare QFrame rule would put the
    // border and white box round the labels inside.
    f->setStyleSheet(QStringLiteral("QFrame#activityPanel{background:white;border:1px solid #E3E9F2;border-radius:16px;}"));
    auto *col = new QVBoxLayout(f);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(glyphLabel(glyph, 16, lm_look::muted, f));
    QFont caps = lm_look::ui(11, 800);
    caps.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    auto *t = lm_look::label(title.toUpper(), caps, lm_look::muted, f, QStringLiteral("activityPanelTitle"));
    head->addWidget(t);
    head->addStretch(1);
    // trailing may be null. Otherwise the panel becomes its parent and deletes it along with
    // itself.
    if (trailing) {
        trailing->setParent(f);
        head->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    col->addLayout(head);
    // Just the head is in place at this point; the body is added by the caller through the frame's
    // layout, which is the column made above.
    return f;
}

} // namespace activity_monitor
