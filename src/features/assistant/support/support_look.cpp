/*
 * Turns support codes, file names and times into colours, icon names and short texts, and paints
 * the small widgets that show them. Every code lookup ends in a default, so an unknown code still
 * gets a colour and an icon. In the pill, chip and flag, sizeHint() and paintEvent() each fill a
 * pill::Style, and the two must agree or the text no longer fits the space asked for.
 * supportRoute() and supportRouteClose() are the two ends of one page's life: the first waits for
 * the page, slides it in and awaits its result, the second slides it out and hands that result to
 * the navigator.
 */
#include "features/assistant/support/support_look.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/effects.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"
#include "features/assistant/support/support_motion.h"

#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QAbstractAnimation>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <memory>

namespace {

QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// Blends each channel in a straight line, alpha included: t = 0 gives a and t = 1 gives b. Callers
// keep t within 0 to 1, as fromRgbF expects channels in that range.
QColor mixColor(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Moving 18 % towards black leaves 82 % of each colour channel, so 255 becomes about 209.
QColor darker18(const QColor &c)
{
    return mixColor(c, QColor(Qt::black), 0.18);
}

QFont sized(QFont f, int px, bool bold)
{
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// One row of the file kind table. Extensions are written in lower case with their dot, because
// kindForName() compares them in that form.
struct Kind
{
    const char *name;
    QStringList extensions;
    QColor color;
    const char *icon;
};

const QList<Kind> &kinds()
{
    // Built once on first use and then shared by the lookups by extension and by name. No
    // extension stands in two rows, so the order of the rows does not affect the result; keep it
    // so when adding one.
    static const QList<Kind> k{
        {"image", {".png", ".jpg", ".jpeg", ".gif", ".webp", ".heic", ".bmp", ".svg"}, QColor(0xEC, 0x48, 0x99), "image"},
        {"pdf", {".pdf"}, QColor(0xDC, 0x26, 0x26), "picture_as_pdf"},
        {"doc", {".doc", ".docx", ".odt", ".rtf"}, QColor(0x25, 0x63, 0xEB), "description"},
        {"sheet", {".xls", ".xlsx", ".xlsm", ".csv", ".tsv", ".ods"}, QColor(0x16, 0xA3, 0x4A), "table_chart"},
        {"slide", {".ppt", ".pptx", ".odp"}, QColor(0xEA, 0x58, 0x0C), "slideshow"},
        {"archive", {".zip", ".rar", ".7z", ".tar", ".gz"}, QColor(0x93, 0x33, 0xEA), "folder_zip"},
        {"video", {".mp4", ".mov", ".avi", ".mkv", ".webm", ".3gp"}, QColor(0x7C, 0x3A, 0xED), "movie"},
        {"audio", {".mp3", ".wav", ".m4a", ".aac", ".ogg", ".opus"}, QColor(0x0D, 0x94, 0x88), "graphic_eq"},
        {"text", {".txt", ".log", ".md", ".yml", ".yaml", ".ini"}, QColor(0x47, 0x55, 0x69), "notes"},
        {"code", {".json", ".xml", ".html", ".py", ".dart", ".sql"}, QColor(0x0F, 0x76, 0x6E), "code"},
        {"app", {".apk", ".aab"}, QColor(0x4F, 0x46, 0xE5), "android"},
    };
    return k;
}

const QColor kSlate(0x64, 0x74, 0x8B);

} // namespace

QString agoWithinWeek(qint64 seconds)
{
    // The tests run from the shortest span up and the divisions drop the remainder: 3599 s gives
    // "59m ago", 3600 s "1h ago" and 604799 s "6d ago". A negative span falls into the first test.
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return QStringLiteral("%1m ago").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    if (seconds < 7 * 86400)
        return QStringLiteral("%1d ago").arg(seconds / 86400);
    return {};
}

QString supportAgo(const std::optional<QDateTime> &at, const QDateTime &now)
{
    // An invalid time has to stop here: the month of an invalid date is 0, which would read before
    // the start of kMonths below.
    if (!at || !at->isValid())
        return {};
    const QString recent = agoWithinWeek(at->secsTo(now));
    if (!recent.isEmpty())
        return recent;
    static const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The day is taken in India time, not UTC: 20:00 UTC on 4 January is already 01:30 on the 5th
    // there. month() counts from 1, hence the − 1 for the array.
    const QDate d = date_utils::istDate(*at);
    return QStringLiteral("%1 %2").arg(d.day()).arg(QLatin1String(kMonths[d.month() - 1]));
}

QString kindForName(const QString &name)
{
    // Only the part from the last dot counts, so "logs.tar.gz" is looked up as ".gz" and becomes
    // "archive". A name ending in a dot yields just ".", which matches no row and gives "other".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("other");
    const QString ext = name.mid(dot).toLower();
    for (const Kind &k : kinds())
        if (k.extensions.contains(ext))
            return QLatin1String(k.name);
    return QStringLiteral("other");
}

namespace SupportColors {

QColor status(const QString &code)
{
    if (code == u"in_progress")
        return QColor(0xE0, 0x87, 0x00);
    if (code == u"resolved")
        return QColor(0x00, 0xB8, 0x53);
    return blue;
}

QString statusIcon(const QString &code)
{
    if (code == u"in_progress")
        return QStringLiteral("autorenew");
    if (code == u"resolved")
        return QStringLiteral("check_circle");
    return QStringLiteral("fiber_new");
}

QColor priority(const QString &code)
{
    if (code == u"urgent")
        return QColor(0xE1, 0x1D, 0x48);
    if (code == u"high")
        return QColor(0xF9, 0x73, 0x16);
    if (code == u"low")
        return kSlate;
    return QColor(0x25, 0x63, 0xEB);
}

QColor category(const QString &code)
{
    static const QHash<QString, QColor> c{{QStringLiteral("login"), QColor(0x63, 0x66, 0xF1)},
                                          {QStringLiteral("crash"), QColor(0xEF, 0x44, 0x44)},
                                          {QStringLiteral("data"), QColor(0x0E, 0xA5, 0xE9)},
                                          {QStringLiteral("payment"), QColor(0x8B, 0x5C, 0xF6)},
                                          {QStringLiteral("feature"), QColor(0xF5, 0x9E, 0x0B)}};
    return c.value(code, kSlate);
}

QString categoryIcon(const QString &code)
{
    static const QHash<QString, QString> c{{QStringLiteral("login"), QStringLiteral("lock_outline")},
                                           {QStringLiteral("crash"), QStringLiteral("bolt")},
                                           {QStringLiteral("data"), QStringLiteral("storage")},
                                           {QStringLiteral("payment"), QStringLiteral("payments_outlined")},
                                           {QStringLiteral("feature"), QStringLiteral("lightbulb_outline")}};
    return c.value(code, QStringLiteral("help_outline"));
}

QColor kind(const QString &name)
{
    // Looks up by the kind's name, as returned by kindForName(), not by a file name. "other" has
    // no row and so gets the slate colour.
    for (const Kind &k : kinds())
        if (name == QLatin1String(k.name))
            return k.color;
    return kSlate;
}

QString kindIcon(const QString &name)
{
    for (const Kind &k : kinds())
        if (name == QLatin1String(k.name))
            return QLatin1String(k.icon);
    return QStringLiteral("insert_drive_file");
}

} // namespace SupportColors

void supportToast(QWidget *context, const QString &message, bool error, bool good)
{
    if (!context)
        return;
    SnackBar::hideCurrent(context);
    SnackBar::Options o;
    o.durationMs = 3000;
    o.margin = 12;
    // Kind, background and icon each test error before good. Keep that order the same in all
    // three, or a call with both flags set would mix the looks of two messages.
    o.kind = error ? SnackBar::Kind::Error : good ? SnackBar::Kind::Success : SnackBar::Kind::Info;
    o.background = error ? QColor(0xDC, 0x26, 0x26) : good ? QColor(0x00, 0xB8, 0x53) : QColor(0x16, 0x23, 0x3A);
    o.foreground = Qt::white;
    o.icon = icons::icon(error ? QStringLiteral("error") : good ? QStringLiteral("check_circle") : QStringLiteral("info"),
                         Qt::white, 18);
    SnackBar::show(context, message, o);
}

// ---- supportRoute

QCoro::Task<QVariant> supportRoute(QWidget *context, QString route, QVariantMap args)
{
    // Route and args are parameters by value because this coroutine goes on after its caller's
    // temporaries are gone. Without a context the shared navigator is used; with no navigator at
    // all the task completes at once with an invalid QVariant.
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    if (!nav)
        co_return QVariant();
    // A route with a right opens once the right has been read: the page may come later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        nav, &Navigator::didPush, nav,
        [nav, route, connection](const QString &pushed, const QString &, Navigator::RouteKind kind) {
            // Pushes of other routes, or of this one as something other than a page, leave the
            // handler connected, so it goes on waiting for its own page.
            if (pushed != route || kind != Navigator::RouteKind::Page)
                return;
            // The handler works once; otherwise a later push of the same route would be animated
            // by this call too. The connection sits in a shared pointer because connect() returns
            // it only after the lambda has been made.
            QObject::disconnect(*connection);
            QWidget *page = nav->currentPage();
            if (!page)
                return;
            // The page can be destroyed while it fades, so each step checks the guarded pointer.
            // Its resting place is read once, before the first move; reading pos() in every step
            // would add the shifts up.
            QPointer<QWidget> target(page);
            const QPoint origin = page->pos();
            // For a page 800 px high the shift is 0.06 × 800 = 48 px at t = 0, 24 px at t = 0.5
            // and none at t = 1.
            effects::fade(page, 0, 1, support_motion::scaled(support_route::kOpenMs), QEasingCurve::OutCubic,
                          [target, origin](qreal t) {
                              if (target)
                                  target->move(origin.x(), origin.y() +
                                                   qRound(support_route::kSlide * target->height() * (1 - t)));
                          });
        });
    // The handler is connected before the push, so a didPush emitted during push() itself is
    // caught as well.
    auto pushing = nav->push(route, args);
    const QVariant result = co_await std::move(pushing);
    // If the page never appeared, the handler is still connected and would animate someone else's
    // later push. If it has already run, this second disconnect does nothing.
    QObject::disconnect(*connection);
    co_return result;
}

void supportRouteClose(QWidget *page, const QVariant &result)
{
    // The property marks a page that is already on its way out. A second call, such as a double
    // click on a close button, is ignored, so the result of the first call is the one delivered.
    if (!page || page->property("supportClosing").toBool())
        return;
    Navigator *nav = Navigator::of(page);
    if (!nav)
        return;
    // Set only after a navigator was found, so a call that could not close the page does not block
    // a later one.
    page->setProperty("supportClosing", true);
    QPointer<QWidget> target(page);
    const auto close = [target, nav, result] {
        if (target)
            nav->closeRoute(target, result);
    };
    const QPoint origin = page->pos();
    QAbstractAnimation *leaving =
        effects::fade(page, 1, 0, support_motion::scaled(support_route::kCloseMs), QEasingCurve::InCubic,
                      [target, origin](qreal t) {
                          if (target)
                              target->move(origin.x(), origin.y() + qRound(support_route::kSlide * target->height() * t));
                      });
    // With no animation there is no finished signal to wait for, so the route is closed right
    // away; otherwise the awaiting supportRoute() would never get its result.
    if (!leaving) {
        close();
        return;
    }
    QObject::connect(leaving, &QAbstractAnimation::finished, page, close);
}

// ---- SupportPill

SupportPill::SupportPill(const QString &label, bool selected, QColor color, const QString &icon,
                         int count, QWidget *parent)
    : QAbstractButton(parent), m_color(color.isValid() ? color : SupportColors::blue), m_icon(icon),
      m_count(count), m_selected(selected), m_mix(selected ? 1 : 0)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFont(sized(font(), 13, true));
    // m_mix already holds its end value, so a new pill appears in its final look. The animation
    // runs only from setSelected().
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_mix = v.toReal();
        update();
    });
}

// Nothing in this class changes the selection on a click; the owner handles the click and calls
// this. Setting the same state again returns early and does not restart the fade.
void SupportPill::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_animation->stop();
    // Starts from the look now on screen rather than from 0 or 1, so a pill toggled back halfway
    // does not jump. Deselected at 0.4, it runs from 0.4 to 0.
    m_animation->setStartValue(m_mix);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->setDuration(support_motion::scaled(220));
    // A duration scale of 0 gives a length of 0; the end look is then set directly.
    if (m_animation->duration() > 0)
        m_animation->start();
    else
        m_mix = selected ? 1 : 0;
    update();
}

void SupportPill::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    changed();
}

void SupportPill::setColor(const QColor &color)
{
    m_color = color.isValid() ? color : SupportColors::blue;
    update();
}

void SupportPill::setCount(int count)
{
    m_count = count;
    changed();
}

QString SupportPill::countText() const
{
    // An empty text is the sign for "no capsule": both sizeHint() and paintEvent() test it before
    // reserving room or drawing.
    return m_count > 0 ? QString::number(m_count) : QString();
}

// For changes that alter the width. Without updateGeometry() the layout would keep the old size
// and the new text would be cut; setColor() needs only the repaint.
void SupportPill::changed()
{
    updateGeometry();
    update();
}

QSize SupportPill::sizeHint() const
{
    pill::Style s;
    s.height = 32;
    s.padding = 12;
    // 13 px of icon and a 5 px gap before the label. The same sum stands in paintEvent() and has
    // to change together with this one.
    s.leading = m_icon.isEmpty() ? 0 : 13 + 5;
    const QString count = countText();
    // A 6 px gap, then the count with 6 px on either side of it: a count 7 px wide takes 6 + 7 +
    // 12 = 25 px.
    if (!count.isEmpty())
        s.trailing = 6 + pill::textWidth(sized(font(), 11, true), count, this) + 12;
    return pill::sizeFor(font(), text(), s, this);
}

void SupportPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn 1 px inside the widget so that the outline is not clipped at the edges.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The selected look fades in over the plain one.
    p.setPen(QPen(mixColor(QColor(0xE2, 0xE8, 0xF2), m_color, m_mix), 1));
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, mixColor(Qt::white, m_color, m_mix));
    g.setColorAt(1, mixColor(Qt::white, darker18(m_color), m_mix));
    p.setBrush(g);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const QColor ink = mixColor(QColor(0x3F, 0x4C, 0x61), Qt::white, m_mix);
    pill::Style s;
    s.height = height() - 2;
    s.padding = 12;
    // The gradient shape is already painted, so pill::paint() adds only the label. The rectangle
    // it returns is the base for placing the icon and the count.
    s.background = Qt::transparent;
    s.foreground = ink;
    s.leading = m_icon.isEmpty() ? 0 : 13 + 5;
    const QString count = countText();
    const QFont countFont = sized(font(), 11, true);
    if (!count.isEmpty())
        s.trailing = 6 + pill::textWidth(countFont, count, this) + 12;
    p.setFont(font());
    const QRect shape = pill::paint(&p, rect().adjusted(0, 1, 0, -1), text(), s, Qt::AlignLeft);
    if (!m_icon.isEmpty()) {
        p.setFont(icons::font(13));
        p.setPen(mixColor(QColor(0x6B, 0x7A, 0x90), Qt::white, m_mix));
        p.drawText(QRect(shape.left() + 12, shape.top(), 13, shape.height()), Qt::AlignCenter,
                   icons::glyph(m_icon));
    }
    if (!count.isEmpty()) {
        const int w = pill::textWidth(countFont, count, this) + 12;
        // QRect::right() is left + width − 1, hence the + 1. With a shape 100 px wide from 0 and w
        // = 20, the capsule starts at 99 − 12 − 20 + 1 = 68 and ends at 88, 12 px before the edge.
        const QRectF cap(shape.right() - 12 - w + 1, shape.center().y() - 9, w, 18);
        p.setPen(Qt::NoPen);
        // Goes from a faint tint of the pill's colour on white to a translucent white on the
        // coloured fill, so the capsule stands out in both states.
        p.setBrush(mixColor(withAlpha(m_color, 0.12), withAlpha(Qt::white, 0.25), m_mix));
        p.drawRoundedRect(cap, 9, 9);
        p.setFont(countFont);
        p.setPen(mixColor(m_color, Qt::white, m_mix));
        p.drawText(cap, Qt::AlignCenter, count);
    }
}

// ---- StatusChip

StatusChip::StatusChip(const QString &status, const QString &label, QWidget *parent) : QWidget(parent)
{
    setFont(sized(font(), 11, true));
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shown = v.value<QColor>();
        update();
    });
    m_status = status;
    m_label = label;
    m_shown = SupportColors::status(status);
}

// Icon, label and size change at once; only the colour runs, starting from the one now shown.
// Until it ends color() returns an in-between value.
void StatusChip::setStatus(const QString &status, const QString &label)
{
    const QColor to = SupportColors::status(status);
    m_status = status;
    m_label = label;
    m_animation->stop();
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(to);
    m_animation->setDuration(support_motion::scaled(260));
    // With equal colours or a length of 0 there is nothing to run, so the target is taken over
    // directly.
    if (m_animation->duration() > 0 && to != m_shown)
        m_animation->start();
    else
        m_shown = to;
    updateGeometry();
    update();
}

QSize StatusChip::sizeHint() const
{
    pill::Style s;
    s.height = 22;
    s.leading = 11 + 4;
    return pill::sizeFor(font(), m_label, s, this);
}

void StatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize size = sizeHint();
    // The tinted shape has the size of the hint and sits at the right edge, centred in height, so
    // a wider widget leaves its spare room on the left. The label below is aligned right as well;
    // the two must stay matched. The half pixel puts the 1 px outline on pixel centres.
    const QRectF r(QPointF(width() - size.width() + 0.5, (height() - size.height()) / 2.0 + 0.5),
                   QSizeF(size) - QSizeF(1, 1));
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, withAlpha(m_shown, 0.18));
    g.setColorAt(1, withAlpha(m_shown, 0.08));
    p.setBrush(g);
    p.setPen(QPen(withAlpha(m_shown, 0.38), 1));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    pill::Style s;
    s.height = 22;
    s.leading = 11 + 4;
    s.background = Qt::transparent;
    s.foreground = m_shown;
    p.setFont(font());
    const QRect shape = pill::paint(&p, rect(), m_label, s, Qt::AlignRight);
    p.setFont(icons::font(11));
    p.setPen(m_shown);
    p.drawText(QRect(shape.left() + 8, shape.top(), 11, shape.height()), Qt::AlignCenter,
               icons::glyph(SupportColors::statusIcon(m_status)));
}

// ---- PriorityFlag

bool PriorityFlag::shows(const QString &priority, bool overdue)
{
    // Overdue shows whatever the priority is. Otherwise only "normal" and an empty code are left
    // out, so "low" and unknown codes do show.
    return overdue || (priority != u"normal" && !priority.isEmpty());
}

PriorityFlag::PriorityFlag(const QString &priority, const QString &label, bool overdue, QWidget *parent)
    : QWidget(parent), m_color(SupportColors::priority(priority))
{
    setFont(sized(font(), 11, true));
    // A flag with nothing to say takes no room even if it is shown later, since its size is fixed
    // at 0. Its icon name stays empty, which paintEvent() takes as the sign to draw nothing.
    if (!shows(priority, overdue)) {
        setFixedSize(0, 0);
        hide();
        return;
    }
    m_icon = overdue ? QStringLiteral("alarm") : QStringLiteral("flag");
    m_text = overdue ? label + QStringLiteral(" · overdue") : label;
    // Has to follow the two assignments above: sizeHint() is 0 × 0 while icon and text are both
    // empty.
    setFixedSize(sizeHint());
    if (overdue && priority == u"urgent")
        m_pulse = new Pulse(this, m_color, true);
}

QSize PriorityFlag::sizeHint() const
{
    if (m_text.isEmpty() && m_icon.isEmpty())
        return {0, 0};
    pill::Style s;
    s.height = 22;
    s.leading = 12 + 4;
    return pill::sizeFor(font(), m_text, s, this);
}

void PriorityFlag::paintEvent(QPaintEvent *)
{
    if (m_icon.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    pill::Style s;
    s.height = 22;
    s.leading = 12 + 4;
    s.background = withAlpha(m_color, 0.13);
    s.border = withAlpha(m_color, 0.40);
    s.foreground = m_color;
    p.setFont(font());
    const QRect shape = pill::paint(&p, rect(), m_text, s);
    p.setFont(icons::font(12));
    p.setPen(m_color);
    p.drawText(QRect(shape.left() + 8, shape.top(), 12, shape.height()), Qt::AlignCenter, icons::glyph(m_icon));
}

// ---- UnreadBadge

QString UnreadBadge::textFor(int count)
{
    if (count < 1)
        return {};
    return count >= 10 ? QStringLiteral("9+") : QString::number(count);
}

UnreadBadge::UnreadBadge(int count, QWidget *parent) : QWidget(parent), m_count(count)
{
    setFont(sized(font(), 11, true));
    if (count < 1) {
        setFixedSize(0, 0);
        hide();
        return;
    }
    setFixedSize(sizeHint());
    const int ms = support_motion::scaled(380);
    if (ms > 0) {
        // Starts from nothing, so the first paint does not flash the badge at full size before the
        // pop begins.
        m_scale = 0;
        auto *pop = new QVariantAnimation(this);
        pop->setStartValue(0.0);
        pop->setEndValue(1.0);
        pop->setDuration(ms);
        pop->setEasingCurve(QEasingCurve::OutElastic);
        connect(pop, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            // The elastic curve swings past 1. The upper limit keeps a capsule 18 px high at 21.6
            // px, within the 22 px of the widget; the lower one avoids a negative scale, which
            // would mirror the badge.
            m_scale = std::clamp(v.toReal(), 0.0, 1.2);
            update();
        });
        pop->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

QSize UnreadBadge::sizeHint() const
{
    if (m_count < 1)
        return {0, 0};
    pill::Style s;
    s.height = 18;
    s.padding = 6;
    s.minWidth = 18;
    const QSize size = pill::sizeFor(font(), text(), s, this);
    return size + QSize(4, 4); // room for the glow and the overshoot
}

void UnreadBadge::paintEvent(QPaintEvent *)
{
    if (m_count < 1 || m_scale <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre before scaling and back afterwards; otherwise the badge would
    // grow out of its top left corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_scale, m_scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    // Takes off the 4 px that sizeHint() added, 2 px on each side, to get back to the capsule
    // itself.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6C, 0x4C, 0xE0, 60));
    p.drawRoundedRect(r.adjusted(-1.5, -0.5, 1.5, 1.5), r.height() / 2 + 1, r.height() / 2 + 1);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(0x6C, 0x4C, 0xE0));
    g.setColorAt(1, QColor(0x9B, 0x5D, 0xE5));
    p.setBrush(g);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, text());
}
