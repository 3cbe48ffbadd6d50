#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/theme/icons.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/widgets/layout_clear.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace activity_monitor {

QList<ActivityRow> mergePoll(const QList<ActivityRow> &rows, const QList<ActivityRow> &page, int cap)
{
    QList<ActivityRow> out;
    out.reserve(std::min<qsizetype>(cap, rows.size() + page.size()));
    for (auto it = page.crbegin(); it != page.crend() && out.size() < cap; ++it)
        out.append(*it);
    for (const ActivityRow &r : rows) {
        if (out.size() >= cap)
            break;
        out.append(r);
    }
    return out;
}

QString dayKey(const QDateTime &at)
{
    if (!at.isValid())
        return {};
    return date_utils::formatIst(at, QStringLiteral("yyyy-MM-dd"));
}

QString dayLabel(const QString &key, const QDateTime &at, const QDateTime &now)
{
    if (key.isEmpty())
        return QStringLiteral("Undated");
    if (key == dayKey(now))
        return QStringLiteral("Today");
    if (key == dayKey(now.addSecs(-86400)))
        return QStringLiteral("Yesterday");
    return date_utils::formatIst(at, QStringLiteral("EEEE, d MMM y"));
}

QString nameFor(const QString &username, const std::optional<ActivitySummary> &summary,
                const QList<ActivityRow> &rows)
{
    if (summary)
        for (const ActivePerson &p : summary->online)
            if (p.username == username && !p.name.trimmed().isEmpty())
                return p.name;
    for (const ActivityRow &r : rows)
        if (r.username == username && !r.name.trimmed().isEmpty())
            return r.name;
    return username;
}

QString ago(const QDateTime &at, const QDateTime &now)
{
    if (!at.isValid())
        return {};
    const qint64 secs = at.msecsTo(now) / 1000;
    if (secs < 5)
        return QStringLiteral("now");
    if (secs < 60)
        return QString::number(secs) + QStringLiteral("s ago");
    if (secs < 3600)
        return QString::number(secs / 60) + QStringLiteral("m ago");
    if (secs >= 86400)
        return QString::number(secs / 86400) + QStringLiteral("d ago");
    return QString::number(secs / 3600) + QStringLiteral("h ago");
}

QString displayName(const QString &username, const QString &name)
{
    if (!name.trimmed().isEmpty())
        return name.trimmed();
    if (!username.isEmpty())
        return username;
    return QStringLiteral("Not signed in");
}

QJsonObject personMap(const QString &username, const QString &name)
{
    const QString full = name.trimmed() == username.trimmed() ? QString() : name.trimmed();
    return {{QStringLiteral("username"), username}, {QStringLiteral("full_name"), full}};
}

person_name::Person personOf(const QString &username, const QString &name)
{
    return personMap(username, name);
}

QString recorderWarning(const ActivitySummary &s)
{
    if (!s.enabled)
        return QStringLiteral("Recording is switched off on the server -- nothing new is being logged.");
    if (s.dropped >= 1)
        return QString::number(s.dropped) +
               QStringLiteral(" action(s) were not recorded: the recorder's queue filled up. It drops rather than making the app wait.");
    return {};
}

QString recorderFooter(const ActivitySummary &s)
{
    QStringList parts{QString::number(s.totalRows) + QStringLiteral(" rows stored"),
                      QStringLiteral("kept ") + QString::number(s.retentionDays) + QStringLiteral(" days")};
    if (s.oldestRow.isValid())
        parts << QStringLiteral("since ") + date_utils::formatIst(s.oldestRow, QStringLiteral("d MMM yyyy"));
    if (s.scope != u"actions")
        parts << QStringLiteral("scope: ") + s.scope;
    return parts.join(QStringLiteral("  ·  "));
}

QList<QPair<ActivityCategory, qint64>> dayBars(const ActivitySummary &s)
{
    QList<QPair<ActivityCategory, qint64>> out;
    for (const ActivityCategory &c : activityCategories())
        if (s.byCategory.value(c.code) > 0)
            out.append({c, s.byCategory.value(c.code)});
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return out;
}

QString ago(const QDateTime &at)
{
    return ago(at, date_utils::nowUtc());
}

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

// A tile's pills: the failure's status first, then "As root".
struct TilePill
{
    QString text;
    pill::Style style;
    QString tip;
};

QList<TilePill> tilePills(const ActivityRow &row)
{
    QList<TilePill> pills;
    if (row.failed()) {
        pill::Style st;
        st.background = QColor(0xFE, 0xE2, 0xE2);
        st.foreground = QColor(0xDC, 0x26, 0x26);
        st.height = 18;
        pills.append({QStringLiteral("⚠ ") + QString::number(*row.status), st});
    }
    if (row.actingFor) {
        pill::Style st;
        st.background = QColor(0xFE, 0xF3, 0xC7);
        st.foreground = QColor(0xB4, 0x53, 0x09);
        st.height = 18;
        pills.append({QStringLiteral("🛡 AS ROOT"), st,
                      QStringLiteral("root was signed in as this user")});
    }
    return pills;
}

QFont tilePillFont()
{
    return lm_look::ui(10, 700);
}

constexpr int kPillGap = 6;
constexpr int kPillLine = 22;

// Where each pill stands when they flow over lines of the given width: a pill that does not
// fit beside the one before starts a new line.
QList<QRect> flowPills(const QList<TilePill> &pills, int left, int top, int width)
{
    QList<QRect> out;
    int x = left, y = top;
    for (const TilePill &pl : pills) {
        const int w = std::min(width, pill::sizeFor(tilePillFont(), pl.text, pl.style).width());
        if (x > left && x + w > left + width) {
            x = left;
            y += kPillLine;
        }
        out.append(QRect(x, y, w, pl.style.height));
        x += w + kPillGap;
    }
    return out;
}

QList<QRect> pillPlaces(const ActivityRow &row, int width)
{
    return flowPills(tilePills(row), 0, 0, width);
}

// The narrow tile's text column: beside the 32-point category tile, before the 80-point time.
inline int narrowTextWidth(int cardWidth)
{
    return cardWidth - 1 - (12 + 32 + 12) - (12 + 80 + 8);
}

class FeedDelegate : public QStyledItemDelegate
{
public:
    FeedDelegate(ActivityFeedModel *model, QAbstractItemView *view)
        : QStyledItemDelegate(view), m_model(model), m_view(view)
    {
        m_frames = new QTimer(this);
        m_frames->setInterval(16);
        connect(m_frames, &QTimer::timeout, this, [this] {
            m_view->viewport()->update();
            for (auto it = m_fading.begin(); it != m_fading.end();)
                it = it->elapsed() >= kFadeMs ? m_fading.erase(it) : std::next(it);
            if (m_fading.isEmpty())
                m_frames->stop();
        });
    }

    static constexpr int kFadeMs = 600;
    // A feed this wide shows each row on one line.
    static constexpr int kWideTile = 760;

    // The green of a fresh row (8 % over white), fading out over 600 ms once it is no longer fresh.
    qreal freshTint(qint64 id) const
    {
        if (m_model->isFresh(id)) {
            m_wasFresh.insert(id);
            return 1;
        }
        if (m_wasFresh.remove(id)) {
            m_fading[id].start();
            m_frames->start();
        }
        const auto it = m_fading.constFind(id);
        if (it == m_fading.constEnd())
            return 0;
        return std::max<qreal>(0, 1 - qreal(it->elapsed()) / kFadeMs);
    }

    // The rows of one day make one card: the first has the rounded top, the last the rounded
    // bottom; neighbours share one divider.
    static QPainterPath framePath(const QRectF &r, bool first, bool last, qreal radius)
    {
        QPainterPath path;
        const qreal top = first ? radius : 0, bottom = last ? radius : 0;
        path.moveTo(r.left(), r.top() + top);
        if (first)
            path.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
        path.lineTo(r.right() - top, r.top());
        if (first)
            path.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
        path.lineTo(r.right(), r.bottom() - bottom);
        if (last)
            path.arcTo(QRectF(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
        path.lineTo(r.left() + bottom, r.bottom());
        if (last)
            path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
        path.closeSubpath();
        return path;
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int width = m_view->viewport()->width();
        const ActivityFeedModel::Entry &e = m_model->entry(index.row());
        if (e.header)
            return {width, 40};
        if (width - 4 >= kWideTile)
            return {width, 64};
        // Narrow: the title, the person, the record and the pills each take a line.
        const ActivityRow &row = m_model->rowOf(e);
        const QList<QRect> pills = flowPills(tilePills(row), 0, 0, narrowTextWidth(width - 4));
        const int pillsHeight = pills.isEmpty() ? 0 : pills.last().top() + kPillLine;
        return {width, 8 + 20 + 19 + (row.record().isEmpty() && row.path.isEmpty() ? 0 : 17) + pillsHeight + 8};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ActivityFeedModel::Entry &e = m_model->entry(index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (e.header) {
            p->setFont(lm_look::ui(11.5, 800));
            p->setPen(QColor(lm_look::muted));
            const QString text = e.label.toUpper() + QStringLiteral("  ·  ") + QString::number(e.count);
            p->drawText(r.adjusted(4, 14, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            p->restore();
            return;
        }
        const ActivityRow &row = m_model->rowOf(e);
        QList<QPair<QRect, QString>> &tips = m_pillTips[row.id];
        tips.clear();
        const ActivityCategory &cat = activityCategoryOf(row.category);
        const int i = index.row();
        const bool first = i == 0 || m_model->entry(i - 1).header;
        const bool last = i + 1 >= m_model->rowCount() || m_model->entry(i + 1).header;
        const QRect card = r.adjusted(2, 0, -2, 0);
        const QRectF frame = QRectF(card).adjusted(0.5, first ? 0.5 : -0.5, -0.5, -0.5);
        const QPainterPath path = framePath(frame, first, last, 12);
        QColor back = option.state & QStyle::State_MouseOver ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::white);
        if (const qreal tint = freshTint(row.id); tint > 0) {
            const qreal a = 0.08 * tint;
            back = QColor(int(back.red() * (1 - a) + 0x0E * a), int(back.green() * (1 - a) + 0x9F * a),
                          int(back.blue() * (1 - a) + 0x6E * a));
        }
        p->setPen(Qt::NoPen);
        p->setBrush(back);
        p->drawPath(path);
        // Left, right and bottom edges on every tile, the top edge on the day's first.
        p->setPen(QPen(QColor(0xE3, 0xE9, 0xF2), 1));
        p->setBrush(Qt::NoBrush);
        if (first || last) {
            p->drawPath(path);
        } else {
            p->drawLine(frame.topLeft(), frame.bottomLeft());
            p->drawLine(frame.topRight(), frame.bottomRight());
            p->drawLine(frame.bottomLeft(), frame.bottomRight());
        }
        const QRect tile(card.left() + 12, card.center().y() - 16, 32, 32);
        QColor tint = QColor::fromRgba(cat.color);
        tint.setAlphaF(0.12);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawRoundedRect(tile, 8, 8);
        p->setPen(QColor::fromRgba(cat.color));
        p->setFont(lm_look::ui(13, 700));
        p->drawText(tile, Qt::AlignCenter, cat.glyph);
        const int left = tile.right() + 12;
        const bool wide = card.width() >= kWideTile;
        // The time in India ("h:mm a") over how long ago, right-aligned.
        const int timeW = 80;
        const QRect timeBox(card.right() - 12 - (wide ? 14 : 0) - timeW, card.top(), timeW, card.height());
        p->setFont(lm_look::ui(12, 600));
        p->setPen(QColor(lm_look::ink));
        p->drawText(QRect(timeBox.left(), card.center().y() - 18, timeW, 18), Qt::AlignRight | Qt::AlignVCenter,
                    row.at.isValid() ? date_utils::formatIst(row.at, QStringLiteral("h:mm a")) : QString());
        p->setFont(lm_look::ui(11, 500));
        p->setPen(QColor(lm_look::muted));
        p->drawText(QRect(timeBox.left(), card.center().y(), timeW, 16), Qt::AlignRight | Qt::AlignVCenter, ago(row.at));
        if (wide) {
            p->setPen(QColor(lm_look::faint));
            p->setFont(lm_look::ui(14, 400));
            p->drawText(QRect(card.right() - 22, card.top(), 14, card.height()), Qt::AlignCenter, QStringLiteral("›"));
        }
        const QList<TilePill> pills = tilePills(row);
        const auto portalTag = [&](const QRect &area, Qt::Alignment align) {
            if (row.portal.isEmpty())
                return QRect();
            pill::Style st;
            const QColor pc = portalColor(row.portal);
            st.background = QColor(pc.red(), pc.green(), pc.blue(), 31);
            st.foreground = pc;
            st.height = 18;
            p->setFont(lm_look::ui(9.5, 800));
            return pill::paint(p, area, row.portal.toUpper(), st, align);
        };
        const QString who = displayName(row.username, row.name);
        const QString title = row.action.isEmpty() ? cat.label : row.action;
        const QString detail = row.record().isEmpty() ? (row.path.isEmpty() ? QString() : (row.method + QLatin1Char(' ') + row.path).trimmed())
                                                      : row.record();
        const auto paintPills = [&](int x, int y, int limit) {
            p->setFont(tilePillFont());
            for (const TilePill &pl : pills) {
                if (x >= limit)
                    break;
                const QRect r = pill::paint(p, QRect(x, y, limit - x, 18), pl.text, pl.style, Qt::AlignLeft);
                tips.append({r, pl.tip});
                x = r.right() + kPillGap;
            }
            return x;
        };
        if (wide) {
            // One line: title with its pills over the record; the person; the portal; the time.
            const int portalLeft = timeBox.left() - 8 - 64;
            const int personLeft = portalLeft - 8 - 200;
            portalTag(QRect(portalLeft, card.center().y() - 9, 64, 18), Qt::AlignLeft);
            const person_name::Person person = personMap(row.username, row.name);
            const QRect avatar(personLeft, card.center().y() - 14, 28, 28);
            p->setPen(Qt::NoPen);
            p->setBrush(WfAvatar::colorFor(person));
            p->drawEllipse(avatar);
            p->setPen(Qt::white);
            p->setFont(lm_look::ui(10.5, 700));
            p->drawText(avatar, Qt::AlignCenter, person_name::personInitials(person));
            p->setPen(QColor(lm_look::ink));
            p->setFont(lm_look::ui(12.5, 600));
            const int nameW = 200 - 36;
            p->drawText(QRect(avatar.right() + 8, card.top(), nameW, card.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(who, Qt::ElideRight, nameW));
            const int textRight = personLeft - 12;
            const int top = detail.isEmpty() ? card.center().y() - 10 : card.top() + 12;
            p->setFont(lm_look::ui(13, 700));
            p->setPen(QColor(lm_look::ink));
            int pillsW = 0;
            for (const TilePill &pl : pills)
                pillsW += pill::sizeFor(tilePillFont(), pl.text, pl.style).width() + kPillGap;
            const int titleW = std::max(40, std::min(p->fontMetrics().horizontalAdvance(title) + 2, textRight - left - pillsW));
            p->drawText(QRect(left, top, titleW, 20), Qt::AlignLeft | Qt::AlignVCenter, p->fontMetrics().elidedText(title, Qt::ElideRight, titleW));
            paintPills(left + titleW + 6, top + 1, textRight);
            if (!detail.isEmpty()) {
                p->setFont(lm_look::ui(11.5, 500));
                p->setPen(QColor(lm_look::muted));
                p->drawText(QRect(left, top + 22, textRight - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
                            p->fontMetrics().elidedText(detail, Qt::ElideRight, textRight - left));
            }
        } else {
            // Narrow: the title; the person with the portal; the record; the pills.
            const int textRight = timeBox.left() - 8;
            int y = card.top() + 8;
            p->setFont(lm_look::ui(13, 700));
            p->setPen(QColor(lm_look::ink));
            p->drawText(QRect(left, y, textRight - left, 20), Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(title, Qt::ElideRight, textRight - left));
            y += 20;
            p->setFont(lm_look::ui(11.5, 600));
            p->setPen(QColor(lm_look::muted));
            const int whoW = std::min(p->fontMetrics().horizontalAdvance(who) + 2, textRight - left - 70);
            p->drawText(QRect(left, y, whoW, 18), Qt::AlignLeft | Qt::AlignVCenter, p->fontMetrics().elidedText(who, Qt::ElideRight, whoW));
            portalTag(QRect(left + whoW + 6, y, textRight - left - whoW - 6, 18), Qt::AlignLeft);
            y += 19;
            if (!detail.isEmpty()) {
                p->setFont(lm_look::ui(11, 500));
                p->setPen(QColor(lm_look::muted));
                p->drawText(QRect(left, y, textRight - left, 16), Qt::AlignLeft | Qt::AlignVCenter,
                            p->fontMetrics().elidedText(detail, Qt::ElideRight, textRight - left));
                y += 17;
            }
            // The pills flow over as many lines as they need.
            p->setFont(tilePillFont());
            const QList<QRect> places = flowPills(pills, left, y, textRight - left);
            for (int k = 0; k < pills.size(); ++k)
                tips.append({pill::paint(p, places.at(k), pills.at(k).text, pills.at(k).style,
                                         Qt::AlignLeft),
                             pills.at(k).tip});
        }
        p->restore();
    }

    // A pill's own tooltip over the pill where it was last painted.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const ActivityFeedModel::Entry &e = m_model->entry(index.row());
            if (!e.header) {
                for (const auto &[rect, tip] : m_pillTips.value(m_model->rowOf(e).id)) {
                    if (!tip.isEmpty() && rect.contains(event->pos())) {
                        QToolTip::showText(event->globalPos(), tip, view->viewport(), rect);
                        event->accept();
                        return true;
                    }
                }
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    ActivityFeedModel *m_model;
    QAbstractItemView *m_view;
    QTimer *m_frames = nullptr;
    mutable QHash<qint64, QList<QPair<QRect, QString>>> m_pillTips;
    mutable QSet<qint64> m_wasFresh;
    mutable QHash<qint64, QElapsedTimer> m_fading;
};

} // namespace activity_monitor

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
        m_pulse->setKeyValueAt(0, 0.35);
        m_pulse->setKeyValueAt(0.5, 1.0);
        m_pulse->setKeyValueAt(1, 0.35);
        m_pulse->setLoopCount(-1);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_dot = v.toReal();
            update();
        });
    }
    void setLive(bool live)
    {
        m_live = live;
        setText(live ? QStringLiteral("LIVE") : QStringLiteral("PAUSED"));
        if (live && isVisible() && m_pulse->state() != QAbstractAnimation::Running)
            m_pulse->start();
        else if (!live) {
            m_pulse->stop();
            m_dot = 1;
        }
        updateGeometry();
        update();
    }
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
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 31));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        const QRectF mark(10, (height() - 8) / 2.0, 8, 8);
        if (m_live) {
            QColor dot = c;
            dot.setAlphaF(m_dot);
            p.setBrush(dot);
            p.drawEllipse(mark);
        } else {
            p.setBrush(c);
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
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        WfAvatar::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal d = m_size * 0.3;
        const QRectF dot(m_size - d, m_size - d, d, d);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(0x0E, 0x9F, 0x6E));
        p.drawEllipse(dot.adjusted(1, 1, -1, -1));
    }

private:
    int m_size;
};

// The "Failed only" chip between off (0) and on (1).
QString failedOnlyCss(qreal on)
{
    const auto mix = [on](int from, int to) { return int(from + (to - from) * on); };
    const QColor fill(mix(255, 252), mix(255, 233), mix(255, 233));
    const QColor border(mix(0xE2, 0xF0), mix(0xE8, 0xA0), mix(0xF0, 0xA0));
    const QColor text(mix(0x64, 0xDC), mix(0x74, 0x26), mix(0x8B, 0x26));
    return QStringLiteral("QPushButton{border:1px solid %1;border-radius:12px;padding:6px 12px;color:%2;background:%3;font-weight:%4;}")
        .arg(border.name(), text.name(), fill.name(), on >= 0.5 ? QStringLiteral("700") : QStringLiteral("500"));
}

// The selected look moving from one key to another: the new key's level rises from 0 to 1
// while the old one's falls. It outlives the rebuilt lines and bars, which repaint as it moves.
class ActivitySelectionFade : public QObject
{
public:
    ActivitySelectionFade(const QString &name, QString initial, QObject *parent)
        : QObject(parent), m_to(std::move(initial))
    {
        m_anim = new QVariantAnimation(this);
        m_anim->setObjectName(name);
        m_anim->setDuration(ActivityMonitorScreen::s_selectionMs);
        m_anim->setStartValue(0.0);
        m_anim->setEndValue(1.0);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { m_t = v.toReal(); });
    }
    void select(const QString &key)
    {
        if (key == m_to)
            return;
        m_from = m_to;
        m_to = key;
        m_anim->stop();
        m_anim->setDuration(ActivityMonitorScreen::s_selectionMs);
        m_t = 0;
        if (m_anim->duration() > 0)
            m_anim->start();
        else
            m_t = 1;
    }
    qreal level(const QString &key) const
    {
        if (key == m_to)
            return m_t;
        if (key == m_from)
            return 1 - m_t;
        return 0;
    }
    bool isSelected(const QString &key) const { return key == m_to; }
    // Repaints w at every step of the change.
    void follow(QWidget *w) const
    {
        connect(m_anim, &QVariantAnimation::valueChanged, w, [w] { w->update(); });
    }

private:
    QVariantAnimation *m_anim = nullptr;
    QString m_from;
    QString m_to;
    qreal m_t = 1;
};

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
        setProperty("selected", fade->isSelected(username));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setMinimumHeight(48);
        fade->follow(this);
    }
    qreal level() const { return m_fade->level(m_username); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal on = level();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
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
    ActivityCategoryBar(const ActivityCategory &category, qint64 count, qreal fraction, const ActivitySelectionFade *fade,
                        QWidget *parent)
        : QPushButton(parent), m_category(category), m_count(count), m_fraction(std::clamp(fraction, 0.0, 1.0)), m_fade(fade)
    {
        setObjectName(QStringLiteral("categoryBar_") + category.code);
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
            p.setBrush(QColor(c.red(), c.green(), c.blue(), on > 0 ? int(26 * on) : 12));
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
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
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_fraction, track.height()), 2.5, 2.5);
    }

private:
    ActivityCategory m_category;
    qint64 m_count;
    qreal m_fraction;
    const ActivitySelectionFade *m_fade;
};

namespace activity_monitor {

QToolButton *action(const QString &text, const QString &tip, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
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
    if (trailing) {
        trailing->setParent(f);
        head->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    col->addLayout(head);
    return f;
}

} // namespace activity_monitor

ActivityFeedModel::ActivityFeedModel(QObject *parent) : QAbstractListModel(parent) {}

void ActivityFeedModel::setRows(const QList<ActivityRow> *rows, QSet<qint64> fresh)
{
    beginResetModel();
    m_rows = rows;
    m_fresh = std::move(fresh);
    m_entries.clear();
    const QDateTime now = date_utils::nowUtc();
    QString previous;
    for (int i = 0; i < rows->size(); ++i) {
        const QString key = activity_monitor::dayKey(rows->at(i).at);
        if (i == 0 || key != previous) {
            int n = 0;
            for (int j = i; j < rows->size() && activity_monitor::dayKey(rows->at(j).at) == key; ++j)
                ++n;
            m_entries.append({true, activity_monitor::dayLabel(key, rows->at(i).at, now), n, -1});
        }
        m_entries.append({false, {}, 0, i});
        previous = key;
    }
    endResetModel();
}

int ActivityFeedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ActivityFeedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    if (role == Qt::DisplayRole)
        return e.header ? e.label : m_rows->at(e.row).action;
    return {};
}

ActivityMonitorScreen::ActivityMonitorScreen(QWidget *parent) : QWidget(parent)
{
    using namespace activity_monitor;
    setObjectName(QStringLiteral("activityMonitor"));
    m_live = new LiveState(this, this);
    m_model = new ActivityFeedModel(this);
    m_model->setRows(&m_rows, {});
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("activityPage"));
    page->setStyleSheet(QStringLiteral("QWidget#activityPage{background:#F1F5F9;}"));
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Title bar.
    auto *bar = new QFrame(page);
    bar->setObjectName(QStringLiteral("activityBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#activityBar{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #0B2A55,stop:1 #1D4ED8);}"));
    auto *bh = new QHBoxLayout(bar);
    bh->setContentsMargins(20, 14, 16, 14);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The frame's bar carries the title.
    auto *subtitle = lm_look::label(QStringLiteral("Who is doing what across the company, as it happens"),
                                    lm_look::ui(13, 600), 0xE6FFFFFF, bar);
    subtitle->setWordWrap(true);
    subtitle->setMinimumWidth(120);
    titles->addWidget(subtitle);
    bh->addLayout(titles, 1);
    m_stats = lm_look::label(QString(), lm_look::ui(12, 700), 0xFFFFFFFF, bar, QStringLiteral("activityStats"));
    m_stats->setTextFormat(Qt::RichText);
    bh->addWidget(m_stats);
    bh->addSpacing(12);
    m_liveButton = action(QStringLiteral("Pause"), QStringLiteral("Pause the feed"), QStringLiteral("activityLive"), bar);
    connect(m_liveButton, &QToolButton::clicked, this, &ActivityMonitorScreen::toggleLive);
    m_reload = action(QStringLiteral("↻ Reload"), QStringLiteral("Reload"), QStringLiteral("activityReload"), bar);
    connect(m_reload, &QToolButton::clicked, this, [this] { detach(load()); });
    m_download = action(QStringLiteral("⬇ Download the report"), QStringLiteral("Download the report"), QStringLiteral("activityDownload"), bar);
    connect(m_download, &QToolButton::clicked, this, [this] { detach(download()); });
    bh->addWidget(m_liveButton);
    bh->addWidget(m_reload);
    bh->addWidget(m_download);
    col->addWidget(bar);
    // Toolbar.
    auto *tools = new QFrame(page);
    m_toolbar = tools;
    tools->setObjectName(QStringLiteral("activityToolbar"));
    tools->setStyleSheet(QStringLiteral("QFrame#activityToolbar{background:white;border-bottom:1px solid #E3E9F2;}"));
    auto *tc = new QVBoxLayout(tools);
    tc->setContentsMargins(16, 10, 16, 10);
    auto *line = new QBoxLayout(QBoxLayout::LeftToRight);
    m_toolLine = line;
    m_search = new AssetSearchField(QStringLiteral("Search a person, an action or an endpoint"),
                                    [this](const QString &t) { onSearchChanged(t); }, tools);
    m_search->setObjectName(QStringLiteral("activitySearch"));
    m_search->setFixedWidth(380);
    line->addWidget(m_search);
    auto *chipsBox = new QWidget(tools);
    m_chips = new QVBoxLayout(chipsBox);
    m_chips->setContentsMargins(0, 0, 0, 0);
    line->addWidget(chipsBox, 1);
    tc->addLayout(line);
    auto *personBox = new QWidget(tools);
    m_person = new QVBoxLayout(personBox);
    m_person->setContentsMargins(0, 0, 0, 0);
    tc->addWidget(personBox);
    col->addWidget(tools);
    // A 2-point line under the toolbar holds a thin progress bar while a load runs.
    m_progressLine = new QWidget(page);
    m_progressLine->setObjectName(QStringLiteral("activityProgressLine"));
    m_progressLine->setFixedHeight(2);
    auto *pl = new QVBoxLayout(m_progressLine);
    pl->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(m_progressLine);
    m_progress->setObjectName(QStringLiteral("activityProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar{border:none;background:#E3E9F2;}QProgressBar::chunk{background:#004B93;}"));
    pl->addWidget(m_progress);
    col->addWidget(m_progressLine);
    // Main area.
    auto *main = new QHBoxLayout;
    m_main = main;
    main->setContentsMargins(16, 12, 16, 12);
    main->setSpacing(16);
    m_stack = new QStackedWidget(page);
    auto *skeleton = new QWidget;
    {
        auto *l = new QVBoxLayout(skeleton);
        QList<QFrame *> bars;
        for (int i = 0; i < 7; ++i) {
            auto *b = new QFrame(skeleton);
            b->setObjectName(QStringLiteral("activitySkeletonRow"));
            b->setFixedHeight(68);
            b->setStyleSheet(QStringLiteral("background:#E2E8F0;border-radius:12px;"));
            l->addWidget(b);
            bars.append(b);
        }
        l->addStretch(1);
        // The rows pulse while the first summary is on its way.
        auto *pulse = new QVariantAnimation(skeleton);
        pulse->setObjectName(QStringLiteral("activitySkeletonPulse"));
        pulse->setDuration(900);
        pulse->setKeyValueAt(0, 1.0);
        pulse->setKeyValueAt(0.5, 0.45);
        pulse->setKeyValueAt(1, 1.0);
        pulse->setLoopCount(-1);
        connect(pulse, &QVariantAnimation::valueChanged, skeleton, [bars](const QVariant &v) {
            const QString css = QStringLiteral("background:rgba(226,232,240,%1);border-radius:12px;").arg(v.toDouble(), 0, 'f', 2);
            for (QFrame *b : bars)
                b->setStyleSheet(css);
        });
        m_pulse = pulse;
    }
    m_stack->addWidget(new QWidget); // 0: the first load's placeholder is the state block's
    m_stack->setMinimumHeight(120);
    auto *error = new QWidget;
    {
        auto *l = new QVBoxLayout(error);
        l->addStretch(1);
        l->addWidget(lm_look::label(QStringLiteral("☁ Could not load this"), lm_look::ui(15, 700), lm_look::ink, error), 0,
                     Qt::AlignHCenter);
        m_errorText = lm_look::label(QString(), lm_look::ui(13), lm_look::red, error, QStringLiteral("activityError"));
        l->addWidget(m_errorText, 0, Qt::AlignHCenter);
        auto *again = lm_look::button(QStringLiteral("Try again"), QString(), lm_look::brandBlue, false, error,
                                      QStringLiteral("activityTryAgain"));
        connect(again, &QPushButton::clicked, this, [this] { detach(load()); });
        l->addWidget(again, 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    m_stack->addWidget(error); // 1
    auto *empty = new QWidget;
    {
        auto *l = new QVBoxLayout(empty);
        l->addStretch(1);
        m_emptyTitle = lm_look::label(QString(), lm_look::ui(15, 700), lm_look::ink, empty, QStringLiteral("activityEmptyTitle"));
        m_emptyText = lm_look::label(QString(), lm_look::ui(13), lm_look::muted, empty);
        l->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
        l->addWidget(m_emptyText, 0, Qt::AlignHCenter);
        m_clear = lm_look::textButton(QStringLiteral("Clear search and filters"), lm_look::brandBlue, empty,
                                      QStringLiteral("activityClearFilters"));
        connect(m_clear, &QPushButton::clicked, this, &ActivityMonitorScreen::clearFilters);
        l->addWidget(m_clear, 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    m_stack->addWidget(empty); // 2
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("activityFeed"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new FeedDelegate(m_model, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust); // a tile's form follows the feed's width
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) {
        const ActivityFeedModel::Entry &e = m_model->entry(i.row());
        if (!e.header)
            showDetail(m_model->rowOf(e));
    });
    pull_to_refresh::attach(m_list, [this] { detach(load()); });
    m_stack->addWidget(m_list); // 3
    auto *feedColumn = new QVBoxLayout;
    feedColumn->setSpacing(8);
    auto *inlineBox = new QWidget(page);
    m_inlineBox = inlineBox;
    m_inline = new QVBoxLayout(inlineBox);
    m_inline->setContentsMargins(0, 0, 0, 0);
    m_inline->setSpacing(8);
    feedColumn->addWidget(inlineBox);
    m_feedHead = new QWidget(page);
    m_feedHead->setObjectName(QStringLiteral("activityFeedHead"));
    auto *feedHead = new QHBoxLayout(m_feedHead);
    feedHead->setContentsMargins(0, 0, 0, 0);
    auto *feedTitles = new QVBoxLayout;
    feedTitles->setSpacing(0);
    feedTitles->addWidget(lm_look::label(QStringLiteral("Activity feed"), lm_look::ui(14, 700), lm_look::ink, page));
    m_feedHeader = lm_look::label(QStringLiteral("Newest first"), lm_look::ui(12), lm_look::muted, page,
                                  QStringLiteral("activityFeedHeader"));
    feedTitles->addWidget(m_feedHeader);
    feedHead->addLayout(feedTitles, 1);
    m_liveBadge = new ActivityLiveBadge(page);
    m_liveBadge->setObjectName(QStringLiteral("activityLiveBadge"));
    connect(m_liveBadge, &QToolButton::clicked, this, &ActivityMonitorScreen::toggleLive);
    feedHead->addWidget(m_liveBadge);
    feedColumn->addWidget(m_feedHead);
    m_state = new LoadedStateView(m_stack, page);
    m_state->setObjectName(QStringLiteral("activityState"));
    m_state->setCloudFailureLook();
    // Seven pulsing rows, 68 high, while the first summary is on its way.
    // The placeholder rows are clipped in a short window rather than making it taller.
    skeleton->setMinimumHeight(120);
    m_state->setLoadingWidget(skeleton);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    feedColumn->addWidget(m_state, 1);
    // Narrow: the recorder's footer note under the feed.
    m_footer = new QWidget(page);
    m_footer->setObjectName(QStringLiteral("activityFooter"));
    m_footerLayout = new QVBoxLayout(m_footer);
    m_footerLayout->setContentsMargins(0, 0, 0, 0);
    feedColumn->addWidget(m_footer);
    main->addLayout(feedColumn, 1);
    // The side column scrolls on its own, so its panels never make the window taller.
    auto *side = new QScrollArea(page);
    side->setObjectName(QStringLiteral("activitySide"));
    side->setFixedWidth(340);
    side->setFrameShape(QFrame::NoFrame);
    side->setWidgetResizable(true);
    side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *sideInner = new QWidget;
    sideInner->setObjectName(QStringLiteral("activitySideInner"));
    sideInner->setStyleSheet(QStringLiteral("QWidget#activitySideInner{background:transparent;}"));
    m_sideColumn = new QVBoxLayout(sideInner);
    m_sideColumn->setContentsMargins(0, 0, 0, 0);
    m_sideColumn->setSpacing(12);
    side->setWidget(sideInner);
    m_side = side;
    main->addWidget(m_side);
    col->addLayout(main, 1);

    PortalPageShell::Options o;
    o.title = QStringLiteral("Activity Monitor");
    o.builder = lms_frame::holding(page);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new PortalPageShell(o, this));

    m_personFade = new ActivitySelectionFade(QStringLiteral("activityPersonSelection"), QString(), this);
    m_categoryFade = new ActivitySelectionFade(QStringLiteral("activityCategorySelection"), QStringLiteral("ALL"), this);
    m_feedTimer = new QTimer(this);
    m_feedTimer->setInterval(5000);
    connect(m_feedTimer, &QTimer::timeout, this, [this] { detach(poll()); });
    m_summaryTimer = new QTimer(this);
    m_summaryTimer->setInterval(30000);
    connect(m_summaryTimer, &QTimer::timeout, this, [this] { detach(refreshSummary()); });
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(10000);
    connect(m_clockTimer, &QTimer::timeout, this, [this] {
        if (m_live->isLive())
            m_list->viewport()->update();
    });
    m_clockTimer->start();
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(400);
    connect(m_searchTimer, &QTimer::timeout, this, [this] {
        if (!m_live->isLive())
            return;
        ActivityFilters f = m_filters;
        f.search = m_pendingSearch;
        applyFilters(f);
    });
    render();
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

ActivityMonitorScreen::~ActivityMonitorScreen() = default;

int ActivityMonitorScreen::s_selectionMs = 150;

QStringList ActivityMonitorScreen::statTexts() const
{
    if (!m_summary)
        return {};
    QStringList out{QString::number(m_summary->total) + QStringLiteral(" ACTIONS · 24H"),
                    QString::number(m_summary->online.size()) + QStringLiteral(" ACTIVE NOW")};
    if (m_summary->errors > 0)
        out << QString::number(m_summary->errors) + QStringLiteral(" FAILED");
    return out;
}

QCoro::Task<> ActivityMonitorScreen::load()
{
    QPointer<ActivityMonitorScreen> self(this);
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    // Until a first summary has come the state block shows the load; later loads keep the rows.
    const bool first = !m_summary;
    const int stateLoad = first ? m_state->begin() : -1;
    render();
    const ActivityFilters filters = m_filters;
    std::optional<ActivityPage> page;
    std::optional<ActivitySummary> summary;
    QString failure;
    try {
        QCoro::Task<ActivityPage> feeding = ActivityRecorderService::feed(filters, 0);
        ActivityPage p = co_await std::move(feeding);
        page = std::move(p);
        QCoro::Task<ActivitySummary> summing = ActivityRecorderService::summary();
        ActivitySummary s = co_await std::move(summing);
        summary = std::move(s);
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !m_live->isLive() || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    if (!page || !summary) {
        m_error = AppError::userText(failure);
        if (first)
            m_state->fail(stateLoad, *m_error);
        render();
        emit loaded();
        co_return;
    }
    if (first)
        m_state->succeed(stateLoad, 1);
    m_rows = page->rows;
    if (m_rows.size() > activity_monitor::kMaxRows)
        m_rows.resize(activity_monitor::kMaxRows);
    m_latestId = page->latestId;
    m_summary = std::move(summary);
    m_fresh.clear();
    render();
    restartTimers();
    emit loaded();
}

QCoro::Task<> ActivityMonitorScreen::poll()
{
    if (!m_live->isLive() || !m_liveFeed)
        co_return;
    // Without a latest id there is nothing to follow from: take a whole first page.
    if (m_latestId <= 0) {
        co_await load();
        co_return;
    }
    QPointer<ActivityMonitorScreen> self(this);
    const quint64 generation = m_loadGeneration;
    const qint64 since = m_latestId;
    std::optional<ActivityPage> page;
    try {
        QCoro::Task<ActivityPage> feeding = ActivityRecorderService::feed(m_filters, since);
        ActivityPage p = co_await std::move(feeding);
        page = std::move(p);
    } catch (const std::exception &) {
    }
    // A full load since the poll began replaced the rows: its answer is older than them.
    if (!self || !m_live->isLive() || !m_liveFeed || !page || generation != m_loadGeneration ||
        since != m_latestId)
        co_return;
    if (page->rows.isEmpty()) {
        if (!m_fresh.isEmpty()) {
            m_fresh.clear();
            render();
        }
        emit polled();
        co_return;
    }
    m_rows = activity_monitor::mergePoll(m_rows, page->rows);
    m_latestId = page->latestId;
    m_fresh.clear();
    for (const ActivityRow &r : page->rows)
        m_fresh.insert(r.id);
    render();
    emit polled();
}

QCoro::Task<> ActivityMonitorScreen::refreshSummary()
{
    if (!m_live->isLive())
        co_return;
    QPointer<ActivityMonitorScreen> self(this);
    std::optional<ActivitySummary> got;
    try {
        QCoro::Task<ActivitySummary> summing = ActivityRecorderService::summary();
        ActivitySummary s = co_await std::move(summing);
        got = std::move(s);
    } catch (const std::exception &) {
    }
    if (!self || !m_live->isLive() || !got)
        co_return;
    m_summary = std::move(got);
    render();
}

QCoro::Task<> ActivityMonitorScreen::download()
{
    if (m_downloading)
        co_return;
    QPointer<ActivityMonitorScreen> self(this);
    m_downloading = true;
    render();
    QString failure;
    bool done = false;
    try {
        QCoro::Task<> saving = ActivityRecorderService::downloadReport(this, m_filters);
        co_await std::move(saving);
        done = true;
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !m_live->isLive())
        co_return;
    if (done)
        SnackBar::show(this, QStringLiteral("Report downloaded."), SnackBar::Kind::Success);
    else
        SnackBar::show(this, AppError::userText(failure), SnackBar::Kind::Error);
    m_downloading = false;
    render();
}

void ActivityMonitorScreen::restartTimers()
{
    m_feedTimer->stop();
    m_summaryTimer->stop();
    if (m_liveFeed) {
        m_feedTimer->start();
        m_summaryTimer->start();
    }
}

void ActivityMonitorScreen::toggleLive()
{
    m_liveFeed = !m_liveFeed;
    render();
    restartTimers();
    if (m_liveFeed)
        detach(poll());
}

void ActivityMonitorScreen::applyFilters(ActivityFilters filters)
{
    m_filters = std::move(filters);
    render();
    detach(load());
}

void ActivityMonitorScreen::onSearchChanged(const QString &text)
{
    m_pendingSearch = text;
    m_searchTimer->start();
}

void ActivityMonitorScreen::pickCategory(const QString &code)
{
    ActivityFilters f = m_filters;
    f.category = code == m_filters.category ? QStringLiteral("ALL") : code;
    applyFilters(f);
}

void ActivityMonitorScreen::pickPerson(const QString &username)
{
    ActivityFilters f = m_filters;
    f.username = username == m_filters.username ? QString() : username;
    applyFilters(f);
}

void ActivityMonitorScreen::clearFilters()
{
    m_searchTimer->stop();
    m_search->setTextQuietly(QString());
    applyFilters(ActivityFilters{});
}

void ActivityMonitorScreen::showDetail(const ActivityRow &row)
{
    const ActivityCategory &cat = activityCategoryOf(row.category);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("activityDetail"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // Identity box: the avatar, the person (or "Not signed in") and how the request ended.
    auto *identity = new QFrame(body);
    identity->setObjectName(QStringLiteral("activityIdentity"));
    identity->setStyleSheet(QStringLiteral("QFrame#activityIdentity{background:#F8FAFC;border:1px solid #E3E9F2;border-radius:12px;}"));
    auto *ih = new QHBoxLayout(identity);
    ih->setContentsMargins(12, 10, 12, 10);
    const person_name::Person person = activity_monitor::personOf(row.username, row.name);
    ih->addWidget(new WfAvatar(person, 40, {}, identity));
    ih->addWidget(new WfIdentity(person, 14, QStringLiteral("Not signed in"), identity), 1);
    if (row.status) {
        const bool failed = *row.status >= 400;
        pill::Style st;
        const QColor c = failed ? QColor(0xDC, 0x26, 0x26) : QColor(0x0E, 0x9F, 0x6E);
        st.foreground = c;
        st.background = QColor(c.red(), c.green(), c.blue(), 31);
        auto *result = new PillLabel(failed ? QStringLiteral("✖ FAILED") : QStringLiteral("✔ SUCCEEDED"), st, identity);
        result->setObjectName(QStringLiteral("activityResultPill"));
        ih->addWidget(result, 0, Qt::AlignVCenter);
    }
    col->addWidget(identity);
    const auto note = [&](const QString &text, QRgb colour) {
        auto *n = lm_look::label(text, lm_look::ui(12, 600), colour, body);
        n->setWordWrap(true);
        n->setStyleSheet(n->styleSheet() + QStringLiteral("background:%1;border-radius:10px;padding:8px 10px;").arg(lm_look::css(colour, 0.08)));
        col->addWidget(n);
    };
    if (row.actingFor)
        note(QStringLiteral("🛡 root was signed in as this person at the time -- the row names the account, not who was at the keyboard."),
             0xFFB45309);
    if (row.attributedViaLink())
        note(QStringLiteral("🔗 Named from the signed link this document was opened with -- a PDF opens outside the app, with no session "
                            "to read. That is whose session was given the link."),
             0xFF004B93);
    // Fact groups: a small heading over a card of label and value lines; nothing without facts.
    struct Fact
    {
        QString label, value;
        QRgb colour = lm_look::ink;
    };
    const auto group = [&](const QString &heading, const QList<Fact> &facts) {
        QList<Fact> shown;
        for (const Fact &f : facts)
            if (!f.value.isEmpty())
                shown.append(f);
        if (shown.isEmpty())
            return;
        col->addWidget(lm_look::label(heading, lm_look::ui(10.5, 800), lm_look::muted, body, QStringLiteral("activityFactGroup")));
        auto *card = new QFrame(body);
        card->setObjectName(QStringLiteral("activityFacts"));
        card->setStyleSheet(QStringLiteral("QFrame#activityFacts{background:white;border:1px solid #E3E9F2;border-radius:10px;}"));
        auto *cl = new QVBoxLayout(card);
        cl->setContentsMargins(12, 4, 12, 4);
        cl->setSpacing(0);
        for (int i = 0; i < shown.size(); ++i) {
            if (i > 0) {
                auto *line = new QFrame(card);
                line->setFixedHeight(1);
                line->setStyleSheet(QStringLiteral("background:#EEF2F7;"));
                cl->addWidget(line);
            }
            auto *r = new QHBoxLayout;
            r->setContentsMargins(0, 6, 0, 6);
            auto *label = lm_look::label(shown.at(i).label, lm_look::ui(12), lm_look::muted, card);
            label->setFixedWidth(92);
            r->addWidget(label, 0, Qt::AlignTop);
            auto *value = lm_look::label(shown.at(i).value, lm_look::ui(12.5, 600), shown.at(i).colour, card);
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            r->addWidget(value, 1);
            cl->addLayout(r);
        }
        col->addWidget(card);
    };
    group(QStringLiteral("WHAT"), {{QStringLiteral("Category"), cat.label},
                                   {QStringLiteral("Record"), row.record()},
                                   {QStringLiteral("Portal"), row.portal},
                                   {QStringLiteral("Login"), row.username}});
    group(QStringLiteral("REQUEST"),
          {{QStringLiteral("Result"), row.status ? QString::number(*row.status) : QString(),
            row.status && *row.status >= 400 ? lm_look::red : lm_look::ink},
           {QStringLiteral("Took"), row.durationMs ? QString::number(*row.durationMs) + QStringLiteral(" ms") : QString()},
           {QStringLiteral("Endpoint"), row.path.isEmpty() ? QString() : (row.method + QLatin1Char(' ') + row.path).trimmed()},
           {QStringLiteral("IP"), row.ip},
           {QStringLiteral("Device"), row.device}});
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("activityDetailClose"));
    asset_ui::DialogOptions o;
    o.actions = {close};
    o.content = body;
    o.icon = cat.glyph;
    o.title = row.action.isEmpty() ? cat.label : row.action;
    o.subtitle = row.at.isValid() ? date_utils::formatIst(row.at, QStringLiteral("d MMM yyyy, h:mm:ss a")) + QStringLiteral(" IST") : QString();
    o.tint = QColor::fromRgba(cat.color);
    o.width = 500;
    if (window()->width() < 700) {
        // A narrow window gets a bottom sheet that grows to its content.
        delete close;
        auto *sheetBody = new QWidget;
        sheetBody->setObjectName(QStringLiteral("activityDetailSheet"));
        auto *sc = new QVBoxLayout(sheetBody);
        sc->setContentsMargins(20, 8, 20, 20);
        sc->addWidget(new SheetDragHandle(0.3, 0.85, QColor(0xCB, 0xD5, 0xE1), sheetBody), 0, Qt::AlignHCenter);
        auto *head = new QHBoxLayout;
        auto *glyph = lm_look::label(cat.glyph, lm_look::ui(18), cat.color, sheetBody);
        head->addWidget(glyph);
        auto *titles = new QVBoxLayout;
        titles->addWidget(lm_look::label(o.title, lm_look::ui(16, 800), lm_look::ink, sheetBody));
        if (!o.subtitle.isEmpty())
            titles->addWidget(lm_look::label(o.subtitle, lm_look::ui(12), lm_look::muted, sheetBody));
        head->addLayout(titles, 1);
        sc->addLayout(head);
        body->setParent(sheetBody);
        sc->addWidget(body);
        // At most 85 % of the window's height; its content scrolls beyond that.
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("activityDetailScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(sheetBody);
        SheetOptions options;
        options.maxHeightFactor = 0.85;
        SheetHost::open(this, scroll, options);
        return;
    }
    QDialog *dialog = asset_ui::assetDialog(o);
    dialog->setObjectName(QStringLiteral("activityDetailDialog"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    detach(dialog_run::run(dialog, this));
}

void ActivityMonitorScreen::render()
{
    using namespace activity_monitor;
    const QStringList stats = statTexts();
    QStringList html;
    for (int i = 0; i < stats.size(); ++i)
        html << (i == 2 ? QStringLiteral("<span style='color:#FECACA'>%1</span>").arg(stats.at(i)) : stats.at(i));
    m_stats->setText(html.join(QStringLiteral("&nbsp;&nbsp;·&nbsp;&nbsp;")));
    m_liveButton->setEnabled(m_summary.has_value());
    m_liveButton->setText(m_liveFeed ? QStringLiteral("❚❚ Pause") : QStringLiteral("▶ Go live"));
    m_liveButton->setToolTip(m_liveFeed ? QStringLiteral("Pause the feed") : QStringLiteral("Go live"));
    m_reload->setEnabled(!m_loading);
    m_download->setEnabled(!m_downloading);
    m_download->setText(m_downloading ? QStringLiteral("… Download the report") : QStringLiteral("⬇ Download the report"));
    // Chips.
    layout_clear::clear(m_chips);
    auto *chipRow = new QHBoxLayout;
    QList<AssetFilter> filters{{QStringLiteral("ALL"), QStringLiteral("All"), std::nullopt, QColor(0xFF004B93), QString()}};
    for (const ActivityCategory &c : activityCategories())
        filters.append({c.code, c.label, std::nullopt, QColor::fromRgba(c.color), QString()});
    auto *bar = new AssetFilterBar(filters, m_filters.category,
                                   [this](const QString &code) {
                                       ActivityFilters f = m_filters;
                                       f.category = code;
                                       applyFilters(f);
                                   },
                                   m_chips->parentWidget());
    chipRow->addWidget(bar, 1);
    // "Failed only": white with a grey mark when off, tinted red (10 % fill, 45 % border) with a
    // check when on; the change takes 150 ms.
    auto *failedOnly = new QPushButton(m_filters.errorsOnly ? QStringLiteral("✔ Failed only") : QStringLiteral("⚠ Failed only"),
                                       m_chips->parentWidget());
    failedOnly->setObjectName(QStringLiteral("activityFailedOnly"));
    failedOnly->setCheckable(true);
    failedOnly->setChecked(m_filters.errorsOnly);
    const qreal target = m_filters.errorsOnly ? 1.0 : 0.0;
    failedOnly->setStyleSheet(failedOnlyCss(m_failedShown));
    m_failedChip = failedOnly;
    if (m_failedTarget != target) {
        m_failedTarget = target;
        if (!m_failedAnim) {
            // Lives with the screen: the chip is built again on every redraw.
            m_failedAnim = new QVariantAnimation(this);
            m_failedAnim->setObjectName(QStringLiteral("activityFailedOnlyAnimation"));
            m_failedAnim->setDuration(150);
            connect(m_failedAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_failedShown = v.toReal();
                if (m_failedChip)
                    m_failedChip->setStyleSheet(failedOnlyCss(m_failedShown));
            });
        }
        m_failedAnim->stop();
        m_failedAnim->setStartValue(m_failedShown);
        m_failedAnim->setEndValue(target);
        m_failedAnim->start();
    }
    connect(failedOnly, &QPushButton::clicked, this, [this] {
        ActivityFilters f = m_filters;
        f.errorsOnly = !f.errorsOnly;
        applyFilters(f);
    });
    chipRow->addWidget(failedOnly);
    m_chips->addLayout(chipRow);
    // The width the chips and the toggle take when none is hidden behind a scroll bar.
    const QScrollArea *chipScroll = bar->findChild<QScrollArea *>();
    const int chipsWidth = (chipScroll && chipScroll->widget() ? chipScroll->widget()->sizeHint().width()
                                                               : bar->sizeHint().width())
                           + chipRow->spacing() + failedOnly->sizeHint().width();
    layout_clear::clear(m_person);
    if (!m_filters.username.isEmpty()) {
        // A capsule with the person's avatar, "Only <name>" and a close mark that shows everyone.
        const QString name = nameFor(m_filters.username, m_summary, m_rows);
        auto *chip = new QFrame(m_person->parentWidget());
        chip->setObjectName(QStringLiteral("activityPersonFilter"));
        chip->setStyleSheet(QStringLiteral("QFrame#activityPersonFilter{background:rgba(0,75,147,0.10);border:1px solid rgba(0,75,147,0.30);border-radius:14px;}"));
        auto *ch = new QHBoxLayout(chip);
        ch->setContentsMargins(4, 2, 6, 2);
        ch->setSpacing(6);
        ch->addWidget(new WfAvatar(personOf(m_filters.username, name == m_filters.username ? QString() : name), 22, {}, chip));
        auto *only = lm_look::label(QStringLiteral("Only ") + name, lm_look::ui(12, 700), lm_look::brandBlue, chip);
        only->setMaximumWidth(220);
        only->setText(only->fontMetrics().elidedText(only->text(), Qt::ElideRight, 220));
        ch->addWidget(only);
        auto *clear = new QToolButton(chip);
        clear->setObjectName(QStringLiteral("activityPersonClear"));
        clear->setText(QStringLiteral("✕"));
        clear->setToolTip(QStringLiteral("Show everyone"));
        clear->setCursor(Qt::PointingHandCursor);
        clear->setStyleSheet(QStringLiteral("QToolButton{border:none;color:#004B93;font-weight:700;}"));
        connect(clear, &QToolButton::clicked, this, [this] { pickPerson(m_filters.username); });
        ch->addWidget(clear);
        m_person->addWidget(chip, 0, Qt::AlignLeft);
    }
    // Feed header and live badge.
    m_feedHeader->setText(m_rows.isEmpty() ? QStringLiteral("Newest first")
                                           : QStringLiteral("Newest first  ·  %1 on screen  ·  tap a row for details").arg(m_rows.size()));
    static_cast<ActivityLiveBadge *>(m_liveBadge)->setLive(m_liveFeed);
    m_liveBadge->setToolTip(m_liveFeed ? QStringLiteral("Updating every 5 seconds -- tap to pause")
                                       : QStringLiteral("Paused -- tap to go live"));
    m_liveBadge->setEnabled(m_summary.has_value());
    // Narrow windows carry the panels inside the feed.
    layout_clear::clear(m_inline);
    const bool narrow = m_summary && !isWide();
    m_footer->setVisible(narrow);
    if (narrow) {
        const QString warning = recorderWarning(*m_summary);
        if (!warning.isEmpty()) {
            auto *w = new WfNote(warning, WfTone::Warn, QStringLiteral("warning_amber"), {}, m_inline->parentWidget());
            w->setObjectName(QStringLiteral("activityRecorderWarning"));
            m_inline->addWidget(w);
        }
        // "Active now" over a line of people that scrolls sideways.
        QFrame *stripCard = panel(QStringLiteral("bolt"), QStringLiteral("Active now"), countBadge(m_summary->online.size(), nullptr),
                                  m_inline->parentWidget());
        auto *stripScroll = new QScrollArea(m_inline->parentWidget());
        stripScroll->setObjectName(QStringLiteral("activityActiveStrip"));
        stripScroll->setFrameShape(QFrame::NoFrame);
        stripScroll->setWidgetResizable(true);
        stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        stripScroll->setFixedHeight(m_summary->online.isEmpty() ? 24 : 52);
        stripScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        auto *stripBox = new QWidget;
        stripBox->setObjectName(QStringLiteral("activityActiveStripBox"));
        stripBox->setStyleSheet(QStringLiteral("QWidget#activityActiveStripBox{background:transparent;}"));
        auto *strip = new QHBoxLayout(stripBox);
        strip->setContentsMargins(0, 0, 0, 0);
        strip->setSpacing(8);
        stripScroll->setWidget(stripBox);
        if (m_summary->online.isEmpty())
            strip->addWidget(lm_look::label(QStringLiteral("Nobody in the last ") + QString::number(m_summary->onlineMinutes) +
                                                QStringLiteral(" minutes."),
                                            lm_look::ui(12), lm_look::muted, m_inline->parentWidget()));
        for (const ActivePerson &person : m_summary->online) {
            // The avatar with its online dot, the name (at most 140 wide) over how long ago.
            auto *chip = new QPushButton(m_inline->parentWidget());
            chip->setObjectName(QStringLiteral("activePersonChip"));
            chip->setAccessibleName(displayName(person.username, person.name));
            chip->setFixedHeight(44);
            const bool on = person.username == m_filters.username;
            chip->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:22px;background:%1;}")
                                    .arg(on ? QStringLiteral("rgba(0,75,147,0.14)") : QStringLiteral("#EEF2F7")));
            auto *ch = new QHBoxLayout(chip);
            ch->setContentsMargins(6, 4, 12, 4);
            ch->setSpacing(8);
            ch->addWidget(new ActivityOnlineAvatar(personOf(person.username, person.name), 32, chip));
            auto *texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto *name = lm_look::label(displayName(person.username, person.name), lm_look::ui(12, 700),
                                        on ? lm_look::brandBlue : lm_look::ink, chip);
            name->setMaximumWidth(140);
            name->setText(name->fontMetrics().elidedText(name->text(), Qt::ElideRight, 140));
            texts->addWidget(name);
            texts->addWidget(lm_look::label(ago(person.at), lm_look::ui(10.5), lm_look::muted, chip));
            ch->addLayout(texts);
            for (QWidget *w : chip->findChildren<QWidget *>())
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
            const QString user = person.username;
            connect(chip, &QPushButton::clicked, this, [this, user] { pickPerson(user); });
            strip->addWidget(chip);
        }
        strip->addStretch(1);
        stripCard->layout()->addWidget(stripScroll);
        m_inline->addWidget(stripCard);
        layout_clear::clear(m_footerLayout);
        auto *note = new WfNote(recorderFooter(*m_summary), WfTone::Info, QStringLiteral("history"), {}, m_footer);
        note->setObjectName(QStringLiteral("activityFooterNote"));
        m_footerLayout->addWidget(note);
    }
    // Body: the content at most 1440 wide and centred, 16 at the sides below that.
    const int w = width() > 0 ? width() : 1280;
    const int gutter = w > 1472 ? (w - 1440) / 2 : 16;
    m_main->setContentsMargins(gutter, 12, gutter, 12);
    // The search and the chips share one line from a content width of 1000 when every chip
    // fits beside the search, else two lines; the figures of the title bar wrap only below 1000.
    const bool wideContent = w - 2 * gutter >= 1000;
    const QMargins toolMargins = m_toolbar->layout()->contentsMargins();
    const int toolWidth = w - toolMargins.left() - toolMargins.right();
    const bool oneLine = wideContent && 380 + m_toolLine->spacing() + chipsWidth <= toolWidth;
    m_stats->setWordWrap(!wideContent);
    m_toolLine->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (oneLine)
        m_search->setFixedWidth(380);
    else {
        m_search->setMinimumWidth(0);
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_model->setRows(&m_rows, m_fresh);
    const bool placeholder = !m_summary && !m_error;
    if (placeholder && m_pulse->state() != QAbstractAnimation::Running)
        m_pulse->start();
    else if (!placeholder)
        m_pulse->stop();
    // Before the first summary the body holds the placeholder (or the failure) alone.
    m_toolbar->setVisible(m_summary.has_value());
    m_progressLine->setVisible(m_summary.has_value());
    m_progress->setVisible(m_loading);
    m_feedHead->setVisible(m_summary.has_value());
    m_inlineBox->setVisible(m_summary.has_value());
    m_personFade->select(m_filters.username);
    m_categoryFade->select(m_filters.category);
    if (!m_summary) {
        m_stack->setCurrentIndex(m_error ? 1 : 0);
        if (m_error)
            m_errorText->setText(*m_error);
        m_side->setVisible(false);
        return;
    }
    if (m_error) {
        m_errorText->setText(*m_error);
        m_stack->setCurrentIndex(1);
    } else if (m_rows.isEmpty() && !m_loading) {
        const bool plain = m_filters.isEmpty();
        m_emptyTitle->setText(plain ? QStringLiteral("Nothing recorded yet") : QStringLiteral("Nothing matches"));
        m_emptyText->setText(plain ? QStringLiteral("Actions show up here the moment anybody does something.")
                                   : QStringLiteral("No recorded action fits this search and these filters."));
        m_clear->setVisible(!plain);
        m_stack->setCurrentIndex(2);
    } else {
        m_stack->setCurrentIndex(3);
    }
    const bool wide = isWide();
    m_side->setVisible(wide);
    renderSide();
}

bool ActivityMonitorScreen::isWide() const
{
    const int w = width() > 0 ? width() : 1280;
    const int gutter = w > 1472 ? (w - 1440) / 2 : 16;
    return w - 2 * gutter >= 1080;
}

void ActivityMonitorScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_summary)
        render();
}

void ActivityMonitorScreen::renderSide()
{
    using namespace activity_monitor;
    layout_clear::clear(m_sideColumn);
    const ActivitySummary &s = *m_summary;
    QFrame *active = panel(QStringLiteral("bolt"), QStringLiteral("Active now"), countBadge(s.online.size(), nullptr), m_side);
    for (const ActivePerson &p : s.online) {
        // Avatar with its online dot, the name over the last action (or device), the time and portal.
        auto *b = new ActivityPersonLine(p.username, m_personFade, active);
        b->setAccessibleName(displayName(p.username, p.name));
        const bool selected = p.username == m_filters.username;
        auto *lh = new QHBoxLayout(b);
        lh->setContentsMargins(6, 4, 6, 4);
        lh->addWidget(new ActivityOnlineAvatar(personOf(p.username, p.name), 36, b));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(lm_look::label(displayName(p.username, p.name), lm_look::ui(12.5, 700), selected ? lm_look::brandBlue : lm_look::ink, b));
        const QString doing = p.lastAction.isEmpty() ? p.device : p.lastAction;
        if (!doing.isEmpty())
            texts->addWidget(lm_look::label(doing, lm_look::ui(11), lm_look::muted, b));
        lh->addLayout(texts, 1);
        auto *side = new QVBoxLayout;
        side->setSpacing(2);
        side->addWidget(lm_look::label(ago(p.at), lm_look::ui(10.5), lm_look::muted, b), 0, Qt::AlignRight);
        if (!p.portal.isEmpty())
            side->addWidget(portalTag(p.portal, b), 0, Qt::AlignRight);
        lh->addLayout(side);
        for (QWidget *w : b->findChildren<QWidget *>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString user = p.username;
        connect(b, &QPushButton::clicked, this, [this, user] { pickPerson(user); });
        active->layout()->addWidget(b);
    }
    if (s.online.isEmpty()) {
        auto *nobody = lm_look::label(QStringLiteral("Nobody has done anything in the last ") + QString::number(s.onlineMinutes) +
                                          QStringLiteral(" minutes."),
                                      lm_look::ui(12), lm_look::muted, active);
        nobody->setWordWrap(true);
        active->layout()->addWidget(nobody);
    }
    m_sideColumn->addWidget(active);
    QFrame *day = panel(QStringLiteral("insights"), QStringLiteral("Last 24 hours"), nullptr, m_side);
    auto *figures = new QWidget(day);
    figures->setObjectName(QStringLiteral("dayFigures"));
    auto *fh = new QHBoxLayout(figures);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->setSpacing(8);
    fh->addWidget(figure(QString::number(s.total), QStringLiteral("actions"), {}, figures), 1);
    fh->addWidget(figure(QString::number(s.errors), QStringLiteral("failed"),
                         s.errors >= 1 ? QColor::fromRgba(lm_look::red) : QColor(), figures), 1);
    day->layout()->addWidget(figures);
    const auto bars = dayBars(s);
    const qreal scale = bars.isEmpty() ? 1 : qreal(std::max<qint64>(1, bars.first().second));
    for (const auto &[c, n] : bars) {
        auto *b = new ActivityCategoryBar(c, n, n / scale, m_categoryFade, day);
        const QString code = c.code;
        connect(b, &QPushButton::clicked, this, [this, code] { pickCategory(code); });
        day->layout()->addWidget(b);
    }
    m_sideColumn->addWidget(day);
    const QString warning = recorderWarning(s);
    auto *state = new WfPill(warning.isEmpty() ? QStringLiteral("Healthy") : QStringLiteral("Attention"),
                             warning.isEmpty() ? QColor(0x0E, 0x9F, 0x6E) : QColor::fromRgba(lm_look::red), {}, true);
    state->setObjectName(QStringLiteral("recorderState"));
    QFrame *rec = panel(QStringLiteral("checklist"), QStringLiteral("Recorder"), state, m_side);
    if (!warning.isEmpty()) {
        auto *w = new WfNote(warning, WfTone::Warn, QStringLiteral("warning_amber"), {}, rec);
        w->setObjectName(QStringLiteral("recorderWarning"));
        rec->layout()->addWidget(w);
    }
    const auto keyValue = [&](const QString &k, const QString &v) {
        auto *row = new QWidget(rec);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(lm_look::label(k, lm_look::ui(12), lm_look::muted, row), 1);
        h->addWidget(lm_look::label(v, lm_look::ui(12, 700), lm_look::ink, row));
        rec->layout()->addWidget(row);
    };
    keyValue(QStringLiteral("Rows stored"), QString::number(s.totalRows));
    keyValue(QStringLiteral("Kept for"), QString::number(s.retentionDays) + QStringLiteral(" days"));
    if (s.oldestRow.isValid())
        keyValue(QStringLiteral("Oldest entry"), date_utils::formatIst(s.oldestRow, QStringLiteral("d MMM yyyy")));
    keyValue(QStringLiteral("Recording"), s.scope);
    m_sideColumn->addWidget(rec);
    m_sideColumn->addStretch(1);
}
