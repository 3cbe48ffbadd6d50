/*
 * Paints one row of the chat list and works out its height: avatar, title and time, the last
 * message with its badges and unread count, then a wrapped line of team pills. messageBadges() and
 * teamLine() turn a conversation into Badge values, which pillWidth(), pillText() and paintPill()
 * measure and draw. sizeHint() and paint() both lay out the team line with placePills(), so a
 * change to margins, line heights or the pill font concerns both. What is kept between calls is
 * the model pointer, m_wide and a cache of lead badge looks.
 */
#include "features/whatsapp/widgets/wa_inbox_delegate.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/whatsapp/models/wa_inbox_list_model.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QHash>
#include <QPainter>
#include <memory>

namespace wa_inbox_tile {

namespace {

constexpr int kAvatar = 48;
constexpr int kPad = 12;
constexpr int kGap = 4;
constexpr int kLine1 = 22;
constexpr int kLine2 = 22;
constexpr int kPillHeight = 20;
constexpr QRgb kGreen = 0xFF25D366;
constexpr QRgb kGrey = 0xFF667781;
constexpr QRgb kDark = 0xFF111B21;
constexpr QRgb kSelected = 0xFFF0F2F5;

} // namespace

QList<Badge> messageBadges(const WaConversation &c)
{
    QList<Badge> out;
    if (c.bot) {
        // At most one bot badge is given, and the order decides which. A customer who asked for a
        // person and still waits comes before an active bot; once answered, the chat falls back to
        // "Bot" or "Qualified".
        if (c.bot->askedForPerson() && c.awaitingReply)
            out.append({QStringLiteral("Wants a call"), QColor(0xC0392B),
                        QStringLiteral("support_agent")});
        else if (c.bot->isActive())
            out.append({QStringLiteral("Bot"), QColor(0x027EB5), QStringLiteral("smart_toy")});
        else if (c.bot->isQualified())
            out.append({QStringLiteral("Qualified"), QColor(0x008069), QStringLiteral("verified")});
    }
    if (c.optedOut)
        out.append({QStringLiteral("STOP"), QColor(0xC0392B), QStringLiteral("block")});
    return out;
}

namespace {

// The lead badge of the shared look, read once per stage.
Badge leadBadge(WaLeadStage stage, const QString &owner)
{
    // One cache serves all rows for as long as the program runs, so a stage keeps the look it had
    // when first read.
    static QHash<int, Badge> looks;
    auto it = looks.find(int(stage));
    if (it == looks.end()) {
        // The pill widget is made only to read its text, colour and icon, and is freed at the end
        // of this block. Without the cache a widget would be built for each row at every measuring
        // and painting.
        const std::unique_ptr<WaPill> pill(waLeadPill(stage));
        it = looks.insert(int(stage), Badge{pill->text(), pill->color(), pill->icon()});
    }
    // Must be a copy: appending the owner to the cached entry would make its text grow with every
    // row.
    Badge b = *it;
    if (stage != WaLeadStage::notLead && !owner.isEmpty())
        b.text += QStringLiteral(" · ") + owner;
    return b;
}

} // namespace

// The order of appending is the order on screen. The lead pill is added in every case, so the list
// is never empty.
QList<Badge> teamLine(const WaConversation &c, std::optional<qint64> me)
{
    QList<Badge> out;
    const WaLeadStage stage = waLeadStage(c.isLead, c.leadStatus);
    QString owner;
    // Without a known me the comparison is skipped and the owner's name is shown.
    if (c.leadOwnerId && me && *c.leadOwnerId == *me)
        owner = QStringLiteral("You");
    else
        owner = c.leadOwner.value_or(QString());
    out.append(leadBadge(stage, owner));
    if (c.ad)
        out.append({c.ad->label.isEmpty() ? c.ad->channelLabel : c.ad->label, c.ad->color(),
                    QStringLiteral("campaign"), 240, true});
    if (c.team.status == QLatin1String("PENDING"))
        out.append({QStringLiteral("Pending"), QColor(0xE67E22), QStringLiteral("flag")});
    else if (c.team.status == QLatin1String("RESOLVED"))
        out.append({QStringLiteral("Resolved"), QColor(0x6C8EEF), QStringLiteral("check_circle")});
    // Only the first word of the name is shown, so "First Last" becomes "First".
    if (c.team.assignedTo) {
        const QString agent = me && *c.team.assignedTo == *me
                                  ? QStringLiteral("You")
                                  : c.team.assignedToName.section(QLatin1Char(' '), 0, 0);
        out.append({agent, QColor(0x027EB5), QStringLiteral("support_agent")});
    }
    // Three labels at most get a pill of their own; five labels give three pills and "+2".
    for (qsizetype i = 0; i < c.team.labels.size() && i < 3; ++i)
        out.append({c.team.labels[i].name, c.team.labels[i].qColor(), QStringLiteral("label")});
    if (c.team.labels.size() > 3)
        out.append({QStringLiteral("+%1").arg(c.team.labels.size() - 3), QColor(kGrey), {}});
    return out;
}

QString unreadText(qint64 unread)
{
    return unread > 99 ? QStringLiteral("99+") : QString::number(unread);
}

namespace {

// Used for measuring in sizeHint() and for drawing in paint(), so that pill widths agree.
QFont pillFont(const QFont &base)
{
    QFont f = base;
    f.setPointSizeF(wa_style::pillFontSize);
    f.setBold(true);
    return f;
}

// Where each pill of the team line goes, wrapped within width; the height it takes.
int placePills(const QList<Badge> &pills, const QFontMetrics &fm, int width, QList<QRect> *out)
{
    // With width 200 and pills of 90, 80 and 60, the first two start at 0 and 94. The third would
    // end at 178 + 60 = 238, so it moves to y = 24, and the height is 24 + 20 = 44.
    int x = 0;
    int y = 0;
    for (const Badge &b : pills) {
        // A pill wider than the whole line is cut to the line's width, and pillText() then elides
        // its text.
        const int w = std::min(pillWidth(b, fm), width);
        // The test for x > 0 keeps a pill that fills the line from leaving an empty line above it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += kPillHeight + kGap;
        }
        // sizeHint() passes null here because it needs the height alone.
        if (out)
            out->append(QRect(x, y, w, kPillHeight));
        x += w + kGap;
    }
    return pills.isEmpty() ? 0 : y + kPillHeight;
}

void paintPill(QPainter *p, const Badge &b, const QRect &r, const QFontMetrics &fm)
{
    QColor back = b.color;
    back.setAlpha(255 * wa_style::pillAlphaPercent / 100);
    p->setPen(Qt::NoPen);
    p->setBrush(back);
    p->drawRoundedRect(r, 10, 10);
    // The 7 pixels on each side are the 14 that pillWidth() adds and pillText() takes off, so the
    // three must change together.
    int x = r.left() + 7;
    if (!b.icon.isEmpty()) {
        const int s = wa_style::pillIconSize;
        p->drawPixmap(x, r.center().y() - s / 2, icons::icon(b.icon, b.color, s).pixmap(s));
        x += s + wa_style::pillIconGap;
    }
    p->setPen(b.color);
    // Uses x plus width because QRect::right() lies one pixel further left.
    const QRect text(x, r.top(), r.x() + r.width() - 7 - x, r.height());
    p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, pillText(b, fm, r.width()));
}

void paintAvatar(QPainter *p, const QRect &box, const QString &name, const QString &key)
{
    const QString initials = waInitials(name);
    p->setPen(Qt::NoPen);
    if (initials.isEmpty()) {
        p->setBrush(QColor(wa_style::avatarBlank));
        p->drawEllipse(box);
        const int s = qRound(box.width() * 0.62);
        p->drawPixmap(
            box.center().x() - s / 2, box.center().y() - s / 2,
            icons::icon(QStringLiteral("person"), QColor(wa_style::avatarIcon), s).pixmap(s));
        return;
    }
    // The colour comes from the key and not the name; paint() passes the phone number, so a
    // renamed chat keeps its colour.
    const QColor color = WaColors::avatarFor(key);
    QColor back = color;
    back.setAlpha(255 * wa_style::avatarAlphaPercent / 100);
    p->setBrush(back);
    p->drawEllipse(box);
    QFont f = p->font();
    f.setBold(true);
    // The letters scale with the circle: 48 * 0.36 = 17.28 gives 17 pixels. At least 1 is kept
    // because setPixelSize() needs a positive size. The painter's font and pen stay changed, so
    // callers set their own afterwards.
    f.setPixelSize(qMax(1, qRound(box.width() * 0.36)));
    p->setFont(f);
    p->setPen(color);
    p->drawText(box, Qt::AlignCenter, initials);
}

} // namespace

int pillWidth(const Badge &b, const QFontMetrics &fm)
{
    // Measured as the pill painter measures: the wider of advance and inked bounds, plus slack.
    int w = 14 + std::max(fm.horizontalAdvance(b.text), fm.boundingRect(b.text).width()) +
            pill::kSlack;
    if (!b.icon.isEmpty())
        w += wa_style::pillIconSize + wa_style::pillIconGap;
    // A maxWidth of 0 or less means no cap.
    return b.maxWidth > 0 ? std::min(w, b.maxWidth) : w;
}

QString pillText(const Badge &b, const QFontMetrics &fm, int width)
{
    // Takes off the same padding and icon space that pillWidth() added, which leaves the room for
    // the text alone.
    int room = width - 14;
    if (!b.icon.isEmpty())
        room -= wa_style::pillIconSize + wa_style::pillIconGap;
    // elidedText measures finer than horizontalAdvance: a text that pillWidth made room for
    // would lose its last letters to a fraction of a pixel.
    if (fm.horizontalAdvance(b.text) <= room)
        return b.text;
    return fm.elidedText(b.text, Qt::ElideRight, room);
}

} // namespace wa_inbox_tile

using namespace wa_inbox_tile;

WaInboxDelegate::WaInboxDelegate(WaInboxListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{}

QSize WaInboxDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row number is applied directly to m_model, so the view must show that model without a
    // sorting or filtering proxy in between.
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return {};
    const WaConversation &c = m_model->at(index.row());
    // A view without a width yet would give 0 - 36 - 48 = -84, so at least 80 is assumed.
    const int textWidth = std::max(80, option.rect.width() - kPad * 3 - kAvatar);
    // Measured on the view itself: a font's size in pixels follows the device's DPI.
    const QFontMetrics fm = option.widget ? QFontMetrics(pillFont(option.font), option.widget)
                                          : QFontMetrics(pillFont(option.font));
    const int team = placePills(teamLine(c, m_model->me()), fm, textWidth, nullptr);
    const int height = kPad + kLine1 + kLine2 + kGap + team + kPad;
    // One line of pills gives 12 + 22 + 22 + 4 + 20 + 12 = 92 and two lines give 116. The avatar
    // with its padding sets a lower limit of 72.
    return QSize(option.rect.width(), std::max(height, kAvatar + 2 * kPad));
}

void WaInboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const WaConversation &c = m_model->at(index.row());
    const qint64 unread = m_model->unreadOf(c);
    const QRect r = option.rect;
    // The painter is shared with the other rows, so its pen, brush, font and hints are put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The selected chat is tinted only while m_wide is set.
    painter->fillRect(r, m_wide && c.phone == m_model->selectedPhone() ? QColor(kSelected)
                                                                       : QColor(Qt::white));
    paintAvatar(painter, QRect(r.left() + kPad, r.top() + kPad, kAvatar, kAvatar), c.title(),
                c.phone);

    const int left = r.left() + kPad * 2 + kAvatar;
    const int right = r.right() - kPad;
    int y = r.top() + kPad;

    // Title and time.
    QFont timeFont = theme::scaledFont(option.font, 0.85);
    timeFont.setWeight(unread > 0 ? QFont::DemiBold : QFont::Normal);
    const QString time = waListTime(c.lastTs, c.lastTimeText());
    // The time is measured first, after its weight is set, because the title gets what remains
    // less a gap of 8.
    const int timeWidth = QFontMetrics(timeFont, painter->device()).horizontalAdvance(time);
    painter->setFont(timeFont);
    painter->setPen(unread > 0 ? QColor(kGreen) : QColor(kGrey));
    painter->drawText(QRect(right - timeWidth, y, timeWidth, kLine1),
                      Qt::AlignRight | Qt::AlignVCenter, time);
    QFont titleFont = option.font;
    titleFont.setBold(unread > 0);
    painter->setFont(titleFont);
    painter->setPen(QColor(kDark));
    const int titleWidth = right - timeWidth - 8 - left;
    painter->drawText(QRect(left, y, titleWidth, kLine1), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont, painter->device())
                          .elidedText(c.title(), Qt::ElideRight, titleWidth));
    y += kLine1;

    // Mark, last message, badges, unread count.
    int x = left;
    // Only outgoing messages carry a mark, and the bot's icon takes the place of the ticks. x
    // moves on by the mark's width plus 4, so without a mark the text starts at the left edge.
    if (c.lastDirection == QLatin1String("OUT")) {
        if (c.lastByBot) {
            painter->drawPixmap(
                x, y + 3, icons::icon(QStringLiteral("smart_toy"), QColor(kGrey), 16).pixmap(16));
            x += 20;
        } else if (const std::optional<WaTickMark> mark = waTickMark(c.lastStatus, 16)) {
            painter->drawPixmap(
                x, y + 3, icons::icon(mark->icon, mark->color, mark->size).pixmap(mark->size));
            x += mark->size + 4;
        }
    }
    const QFont pf = pillFont(option.font);
    const QFontMetrics pfm(pf, painter->device());
    // end moves left from the right edge as the count and badges are drawn; the message gets what
    // is left between x and end.
    int end = right;
    if (unread > 0) {
        const QString count = unreadText(unread);
        // The minimum of 20 equals the height, so with a radius of 10 a single digit sits in a
        // full circle.
        const int w = std::max(20, pfm.horizontalAdvance(count) + 10);
        const QRect badge(end - w, y + 1, w, 20);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(kGreen));
        painter->drawRoundedRect(badge, 10, 10);
        painter->setFont(pf);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, count);
        end -= w + kGap;
    }
    const QList<Badge> badges = messageBadges(c);
    // Drawn from right to left, so the list is walked backwards to make the badges read in their
    // own order.
    for (auto it = badges.crbegin(); it != badges.crend(); ++it) {
        const int w = pillWidth(*it, pfm);
        end -= w;
        painter->setFont(pf);
        paintPill(painter, *it, QRect(end, y + 1, w, kPillHeight), pfm);
        end -= kGap;
    }
    QFont lastFont = theme::scaledFont(option.font, 0.92);
    painter->setFont(lastFont);
    painter->setPen(unread > 0 ? QColor(kDark) : QColor(kGrey));
    QString last = c.lastMessage;
    // A line break would split the text, which has a single line of height here.
    last.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Badges can use up the whole line, and the width must then be 0 and not negative.
    const int lastWidth = std::max(0, end - x);
    painter->drawText(
        QRect(x, y, lastWidth, kLine2), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(lastFont, painter->device()).elidedText(last, Qt::ElideRight, lastWidth));
    y += kLine2 + kGap;

    // Team line.
    const QList<Badge> team = teamLine(c, m_model->me());
    QList<QRect> places;
    // The places count from 0,0 and match the pills index by index; they are moved to the row's
    // position when drawn.
    placePills(team, pfm, right - left, &places);
    // The painter still holds the message font, while pfm measured the pills in pf.
    painter->setFont(pf);
    for (qsizetype i = 0; i < team.size(); ++i)
        paintPill(painter, team[i], places[i].translated(left, y), pfm);

    painter->setPen(QColor(0xE9EDEF));
    // The divider starts at the text's left edge, leaving the space under the avatar open.
    painter->drawLine(left, r.bottom(), r.right(), r.bottom());
    painter->restore();
}
