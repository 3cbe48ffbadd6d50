/*
 * Draws the activity feed's entries, day headers and activity rows, and sizes them for a wide or a
 * narrow layout. sizeHint reserves the height that paint later fills, so both rest on the same
 * pill measuring and flow helpers and have to change together. paint also records where each pill
 * landed, which helpEvent uses to find a tooltip. While painting, freshTint notices rows that have
 * stopped being fresh and starts a timer that repaints the view until their green has faded.
 */
#include "features/lms_dashboards/widgets/activity_monitor_parts.h"

#include "core/utils/date_utils.h"
#include "core/widgets/pill.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

namespace activity_monitor {

// A tile's pills, workforce pills of the normal size: the failure's status first, then "As root".
struct TilePill
{
    QString text;
    QColor color;
    QString icon;
    // Empty means the pill has no tooltip; helpEvent then leaves the event to the base class.
    QString tip;
};

// A row with status 500 that was also done as root gives two pills, "500" and "As root"; a row
// with neither gives an empty list. Reading *row.status is allowed because failed() is true only
// when a status is present.
QList<TilePill> tilePills(const ActivityRow &row)
{
    QList<TilePill> pills;
    if (row.failed())
        pills.append(
            {QString::number(*row.status), QColor(0xDC, 0x26, 0x26), QStringLiteral("error"), {}});
    if (row.actingFor)
        pills.append({QStringLiteral("As root"), QColor(0xB4, 0x53, 0x09), QStringLiteral("shield"),
                      QStringLiteral("root was signed in as this user")});
    return pills;
}

// Measures with the same text, icon and size flag that paint hands to wf_pill::paint. If the two
// differ, the places worked out here no longer fit the drawn pills.
QSize tilePillSize(const TilePill &pl)
{
    return wf_pill::sizeFor(pl.text, pl.color, pl.icon, false);
}

constexpr int kPillGap = 6;

// The height of a line of pills in the narrow tile.
int pillLine()
{
    return wf_pill::style(Qt::black, false, true).height + 4;
}

// Where each pill stands when they flow over lines of the given width: a pill that does not
// fit beside the one before starts a new line.
QList<QRect> flowPills(const QList<TilePill> &pills, int left, int top, int width)
{
    QList<QRect> out;
    int x = left, y = top;
    for (const TilePill &pl : pills) {
        const QSize size = tilePillSize(pl);
        const int w = std::min(width, size.width());
        // The x > left test keeps the first pill of a line where it is, even when it fills the
        // full width. Example: in a width of 200, pills 90 and 120 wide start at 0 and 96; 96 +
        // 120 = 216 is too much, so the second moves to x 0 one line down.
        if (x > left && x + w > left + width) {
            x = left;
            y += pillLine();
        }
        out.append(QRect(x, y, w, size.height()));
        x += w + kPillGap;
    }
    return out;
}

// The places are relative to the top left corner of the pill area, not to the tile or the view.
QList<QRect> pillPlaces(const ActivityRow &row, int width)
{
    return flowPills(tilePills(row), 0, 0, width);
}

// The narrow tile's text column: beside the 32-point category tile, before the 80-point time.
inline int narrowTextWidth(int cardWidth)
{
    // A card 400 wide gives 400 - 1 - 56 - 100 = 243. The narrow branch of paint arrives at 244
    // for the same card, so the measured flow takes at least as many lines as the painted one.
    // Changing a margin or the time column in paint means changing it here.
    return cardWidth - 1 - (12 + 32 + 12) - (12 + 80 + 8);
}

class FeedDelegate : public QStyledItemDelegate
{
public:
    // The view becomes the QObject parent and so deletes the delegate. The model is only pointed
    // to and has to outlive the delegate's use.
    FeedDelegate(ActivityFeedModel *model, QAbstractItemView *view)
        : QStyledItemDelegate(view), m_model(model), m_view(view)
    {
        m_frames = new QTimer(this);
        // Runs only while some row fades; at 16 ms a tick that is about 60 repaints a second.
        m_frames->setInterval(16);
        connect(m_frames, &QTimer::timeout, this, [this] {
            // update() only schedules the repaint, so the finished fades below are gone before it
            // runs. The last tick therefore still draws the row once without any green.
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
        // remove() is true only once per fresh spell, so later repaints do not restart the clock.
        if (m_wasFresh.remove(id)) {
            m_fading[id].start();
            m_frames->start();
        }
        const auto it = m_fading.constFind(id);
        if (it == m_fading.constEnd())
            return 0;
        // The clamp covers a repaint that comes after 600 ms but before the timer has dropped the
        // entry.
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
        // The width comes from the viewport, not from the option. The 4 taken off below are the
        // 2-pixel margins paint leaves on either side of the card, so both choose the same layout:
        // a viewport of 764 is the narrowest wide one.
        const int width = m_view->viewport()->width();
        const ActivityFeedModel::Entry &e = m_model->entry(index.row());
        if (e.header)
            return {width, 40};
        if (width - 4 >= kWideTile)
            return {width, 64};
        // Narrow: the title, the person, the record and the pills each take a line.
        const ActivityRow &row = m_model->rowOf(e);
        const QList<QRect> pills = flowPills(tilePills(row), 0, 0, narrowTextWidth(width - 4));
        // The top of the last pill plus one line covers the whole flow, however many lines it
        // took.
        const int pillsHeight = pills.isEmpty() ? 0 : pills.last().top() + pillLine();
        // The parts mirror the steps of y in paint: 8 above, 20 for the title, 19 for the person,
        // 17 for the record or path, the pills, 8 below. A row with a record and no pills is 72
        // high, one with neither 55.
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
            // The 14 taken off the top push the label into the lower part of the 40-high header,
            // which sets it apart from the card above.
            p->drawText(r.adjusted(4, 14, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            p->restore();
            return;
        }
        const ActivityRow &row = m_model->rowOf(e);
        // The reference into the hash stays valid because nothing else is inserted into it during
        // this paint. The list is emptied first, as scrolling or resizing moves the pills and old
        // rectangles would answer in the wrong place.
        QList<QPair<QRect, QString>> &tips = m_pillTips[row.id];
        tips.clear();
        const ActivityCategory &cat = activityCategoryOf(row.category);
        const int i = index.row();
        const bool first = i == 0 || m_model->entry(i - 1).header;
        // The bounds test comes first, so the entry after the final row is never asked for.
        const bool last = i + 1 >= m_model->rowCount() || m_model->entry(i + 1).header;
        const QRect card = r.adjusted(2, 0, -2, 0);
        // The half pixels let the 1-pixel pen fall on whole pixels. A row that is not the first
        // starts half a pixel above its card, right on its neighbour's bottom edge: with a row
        // ending at 164, both edges lie at 163.5 and show as one line.
        const QRectF frame = QRectF(card).adjusted(0.5, first ? 0.5 : -0.5, -0.5, -0.5);
        const QPainterPath path = framePath(frame, first, last, 12);
        QColor back = option.state & QStyle::State_MouseOver ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::white);
        if (const qreal tint = freshTint(row.id); tint > 0) {
            // Mixes the green into the opaque background, so it also works on the hover colour. On
            // white at full tint the result is (235, 247, 243).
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
        // A middle row leaves out its top edge, since the row above has already drawn that line as
        // its bottom edge.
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
        // The wide layout keeps another 14 free on the right for the arrow drawn there.
        const QRect timeBox(card.right() - 12 - (wide ? 14 : 0) - timeW, card.top(), timeW, card.height());
        p->setFont(lm_look::ui(12, 600));
        p->setPen(QColor(lm_look::ink));
        // A row without a valid time shows no clock time.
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
        // Draws nothing and returns an empty rectangle for a row without a portal. Otherwise it
        // leaves the painter's font changed, so the text drawn after it has to set its own.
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
        // A row without an action text is titled by its category. The second line prefers the
        // record and falls back to method and path, such as "GET /api/leads/"; trimming removes
        // the leading blank when the method is empty.
        const QString title = row.action.isEmpty() ? cat.label : row.action;
        const QString detail = row.record().isEmpty() ? (row.path.isEmpty() ? QString() : (row.method + QLatin1Char(' ') + row.path).trimmed())
                                                      : row.record();
        // The pills of one line, centred on y.
        const auto paintPills = [&](int x, int y, int limit) {
            for (const TilePill &pl : pills) {
                if (x >= limit)
                    break;
                const int h = tilePillSize(pl).height();
                // The area ends at limit, so a pill gets only what is left of the line. The
                // rectangle that comes back is the one kept for the tooltip and the one the next
                // pill starts from.
                const QRect r = wf_pill::paint(p, QRect(x, y - h / 2, limit - x, h), pl.text,
                                               pl.color, pl.icon, false);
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
            // The 36 are the 28 of the avatar and the gap of 8 after it.
            const int nameW = 200 - 36;
            p->drawText(QRect(avatar.right() + 8, card.top(), nameW, card.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(who, Qt::ElideRight, nameW));
            const int textRight = personLeft - 12;
            // Without a second line the title is centred on its own; with one, the pair starts 12
            // below the top.
            const int top = detail.isEmpty() ? card.center().y() - 10 : card.top() + 12;
            p->setFont(lm_look::ui(13, 700));
            p->setPen(QColor(lm_look::ink));
            int pillsW = 0;
            for (const TilePill &pl : pills)
                pillsW += tilePillSize(pl).width() + kPillGap;
            // The pills are measured first and the title takes what remains: with 306 available
            // and one pill of 60, it gets at most 306 - 66 = 240. The gap counted for each pill
            // also pays for the 6 between the title and the first pill. The floor of 40 keeps a
            // piece of the title on a crowded line.
            const int titleW = std::max(40, std::min(p->fontMetrics().horizontalAdvance(title) + 2, textRight - left - pillsW));
            p->drawText(QRect(left, top, titleW, 20), Qt::AlignLeft | Qt::AlignVCenter, p->fontMetrics().elidedText(title, Qt::ElideRight, titleW));
            paintPills(left + titleW + 6, top + 10, textRight);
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
            // The 70 held back are the gap of 6 and 64 for the portal tag, so a long name is
            // shortened before it pushes the tag out.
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
            const QList<QRect> places = flowPills(pills, left, y, textRight - left);
            for (int k = 0; k < pills.size(); ++k)
                tips.append({wf_pill::paint(p, places.at(k), pills.at(k).text, pills.at(k).color,
                                            pills.at(k).icon, false),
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
                // Both the stored rectangles and the event position are in viewport coordinates.
                // value() gives an empty list for a row that has not been painted and adds nothing
                // to the hash.
                for (const auto &[rect, tip] : m_pillTips.value(m_model->rowOf(e).id)) {
                    if (!tip.isEmpty() && rect.contains(event->pos())) {
                        // Passing the rectangle makes Qt hide the tooltip once the pointer leaves
                        // the pill.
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
    // Keyed by the row's id rather than its position, so new rows at the top do not mix up the
    // entries. It is mutable, like the two below, because paint and freshTint are const.
    mutable QHash<qint64, QList<QPair<QRect, QString>>> m_pillTips;
    // Ids painted while fresh whose fade has not begun yet.
    mutable QSet<qint64> m_wasFresh;
    // The running clock of each fading row; the timer's tick removes an entry after kFadeMs.
    mutable QHash<qint64, QElapsedTimer> m_fading;
};

// The class stays private to this source, so callers see only the base type. The view is used as
// parent and repaint target; setting the delegate on it is left to the caller.
QStyledItemDelegate *feedDelegate(ActivityFeedModel *model, QAbstractItemView *view)
{
    return new FeedDelegate(model, view);
}

} // namespace activity_monitor
