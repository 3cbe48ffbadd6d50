/*
 * Lays out, draws and answers clicks on the card that shows one asset record in an item view.
 * geometry() works out line breaks, chip rows and heights; sizeHint() reports the resulting height
 * and paintCard() draws from the same numbers, so the two have to change together. Repeated work
 * is kept in layers: metrics() holds the measures of the current font, measuredSource() holds
 * heights per source record, and paint() holds finished cards as pictures. editorEvent() tests
 * clicks against the same rectangles the painter uses.
 */
#include "features/assets/widgets/asset_card_delegate.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/pill.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_list_model.h"
#include "features/assets/models/asset_register.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <QEvent>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace asset_common;

namespace {

// Icons as pixmaps, drawn once per name, colour and size: drawing a glyph for every icon of
// every card on each paint costs more than the rest of the card.
QPixmap iconPixmap(const QString &name, const QColor &color, int size)
{
    static QHash<QString, QPixmap> drawn;
    const QString key = name + QLatin1Char('|') + QString::number(color.rgba(), 16) + QLatin1Char('|')
                        + QString::number(size);
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd()) {
        // The check runs before the insert, so the table holds at most 513 pictures before it
        // starts again from empty. Callers get a QPixmap by value, which shares its data, so a
        // picture already handed out outlives the clearing.
        if (drawn.size() > 512)
            drawn.clear();
        it = drawn.insert(key, icons::icon(name, color, size).pixmap(size, size));
    }
    return *it;
}

// Everything scales from the width of r: a 40 pixel tile gets corners of radius 12 and a 20 pixel
// icon placed 10 pixels in.
void tile(QPainter *p, const QRect &r, const QString &icon, const QColor &tint)
{
    QPainterPath path;
    // Inset by half a pixel so that the one pixel outline falls on whole pixels and stays sharp.
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.width() * 0.3, r.width() * 0.3);
    p->fillPath(path, hr_look::at(tint.rgba(), 0.10));
    p->strokePath(path, QPen(hr_look::at(tint.rgba(), 0.16), 1));
    const int s = r.width() / 2;
    p->drawPixmap(r.x() + (r.width() - s) / 2, r.y() + (r.height() - s) / 2,
                  iconPixmap(icon, tint, s));
}

// Takes the first letter of the first two words, so "anna maria lee" gives "AM" and a single word
// gives one letter. Repeated spaces are skipped, and an empty name gives an empty string.
QString initials(const QString &name)
{
    QString out;
    for (const QString &w : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        out += w.left(1).toUpper();
        if (out.size() == 2)
            break;
    }
    return out;
}

QFont sized(const QFont &base, int px, QFont::Weight weight = QFont::Normal)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// The text broken to at most two lines of width; the second is elided when more is left.
QStringList twoLines(const QString &text, const QFontMetrics &fm, int width)
{
    // With no room to measure against, the text is returned whole on one line instead of being
    // broken; empty text gives no lines at all.
    if (text.isEmpty() || width <= 0)
        return text.isEmpty() ? QStringList() : QStringList{text};
    if (fm.horizontalAdvance(text) <= width)
        return {text};
    const QStringList words = text.split(QLatin1Char(' '));
    QString first;
    int used = 0;
    // Fills the first line word by word; used ends as the number of words it took, and the
    // remaining words go to the second line.
    for (; used < words.size(); ++used) {
        const QString next = first.isEmpty() ? words.at(used) : first + QLatin1Char(' ') + words.at(used);
        if (fm.horizontalAdvance(next) > width)
            break;
        first = next;
    }
    if (first.isEmpty()) // one word wider than the line
        return {fm.elidedText(text, Qt::ElideRight, width)};
    const QString rest = words.mid(used).join(QLatin1Char(' '));
    return {first, fm.elidedText(rest, Qt::ElideRight, width)};
}

// Today and now, read at most once a second, not once for each of thousands of cards.
struct Clock
{
    QDate today;
    QDateTime now;
};
// Both values come from a single reading, so the day always agrees with the time beside it. The
// reference points at one shared object that a later call may update in place; copy a value that
// has to stay the same.
const Clock &cardClock()
{
    static Clock c;
    static QElapsedTimer read;
    if (!read.isValid() || read.elapsed() > 1000) {
        c.now = date_utils::nowUtc();
        c.today = date_utils::istDate(c.now);
        read.restart();
    }
    return c;
}

constexpr int kPad = 14;
// Two pixels more than kPad, on the side where the four pixel accent runs. paintCard() writes this
// 16 and the 14 of kPad as plain numbers, so they must be changed there too.
constexpr int kLeftPad = 16;
constexpr int kNameLine = 19;
constexpr int kDetailLine = 16;
constexpr int kChipHeight = 22;
constexpr int kChipGap = 7;
constexpr int kButtonHeight = 34;

// An invalid colour gives the neutral chip, slate on a pale ground. The height, radius and leading
// are the same for every colour, which is why geometry() can measure all chips with chipStyle({}).
pill::Style chipStyle(const QColor &color)
{
    const QColor c = color.isValid() ? color : QColor(0xFF475569);
    pill::Style cs;
    cs.background = color.isValid() ? hr_look::at(c.rgba(), 0.10) : QColor(0xFFF4F7FC);
    cs.foreground = c;
    cs.border = QColor(0xFFE3E9F2);
    cs.height = kChipHeight;
    cs.radius = 7;
    cs.leading = 16;
    return cs;
}

} // namespace

AssetCardDelegate::AssetCardDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    // The cache counts in KiB, the unit in which paint() gives each picture's cost.
    m_cards.setMaxCost(kCardPicturesKiB);
}

AssetCardDelegate::~AssetCardDelegate() = default;

// All that is derived from one base font, built once instead of for each card. The sizes and
// weights must match the fonts paintCard() sets, or lines broken here would not fit when drawn.
struct AssetCardDelegate::Metrics
{
    explicit Metrics(const QFont &base)
        : font(base), name(sized(base, 14, QFont::Bold)), detail(sized(base, 12)), chip(sized(base, 11)),
          chipFont(sized(base, 11)), pillFont(sized(base, 11, QFont::DemiBold))
    {
    }
    QFont font;
    QFontMetrics name;
    QFontMetrics detail;
    // Measured in fractions and rounded up once per chip in geometry().
    QFontMetricsF chip;
    QFont chipFont;
    QFont pillFont;
    QHash<QString, int> pillWidths; // by status label
};

AssetCardDelegate::Metrics &AssetCardDelegate::metrics(const QFont &font) const
{
    // A different font replaces the whole object, and the pill widths measured with the old font
    // go with it. A reference returned earlier is invalid from then on.
    if (!m_metrics || m_metrics->font != font)
        m_metrics = std::make_shared<Metrics>(font);
    return *m_metrics;
}

QRect AssetCardDelegate::cardRect(const QRect &item)
{
    // Takes kGap / 2 from each side, so neighbouring cards stand kGap apart: a cell 360 wide holds
    // a card 350 wide, the width - kGap that is passed to geometry().
    return item.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
}

QRect AssetCardDelegate::routeButtonRect(const QRect &card)
{
    // Placed from the card's bottom edge, so it needs nothing from the layout above it; the height
    // reserved in geometry() keeps the two apart.
    return QRect(card.left() + kPad, card.bottom() - kPad - kButtonHeight, card.width() - 2 * kPad, kButtonHeight);
}

// Measures from the card's own left edge at 0 and leaves chipWidth empty, as only painting needs
// it. For a one-line name, no detail and no chips the height is 14 + 40 + 10 + 52 + 14 = 130.
AssetCardDelegate::Geometry AssetCardDelegate::geometry(const QJsonObject &a, int cardWidth, const QFont &font) const
{
    Metrics &m = metrics(font);
    Geometry g;
    const QString status = text(a.value(QStringLiteral("status")));
    const int left = kLeftPad;
    const int right = cardWidth - kPad;
    // head: the name beside the tile, left of the status pill
    pill::Style ps;
    ps.height = 22;
    ps.leading = 16;
    const QString pillLabel = assetLabel(status);
    // Many records share a few status labels, so a label's pill is measured once per font.
    auto known = m.pillWidths.constFind(pillLabel);
    if (known == m.pillWidths.constEnd())
        known = m.pillWidths.insert(pillLabel, pill::sizeFor(m.pillFont, pillLabel, ps).width());
    const int pillWidth = *known;
    // The 50 is the 40 pixel tile and a gap of 10. On a card 350 wide with a pill of 80, the name
    // gets 336 - 80 - 8 - 66 = 182 pixels.
    const int nameWidth = right - pillWidth - 8 - (left + 50);
    g.name = twoLines(text(a.value(QStringLiteral("name"))), m.name, nameWidth);
    // The name lines, a gap of 2 and the 18 pixel subtitle, but never less than the tile: one line
    // needs 39 and gets 40, two lines need 58. An empty name still counts as one line.
    g.headHeight = qMax(40, int(qMax<qsizetype>(1, g.name.size())) * kNameLine + 2 + 18);
    // the where-it-is box
    const auto where = asset_register::whereItIs(a, cardClock().today);
    // What is left beside the 36 pixel badge, with 8 pixels inside the box on either side and 10
    // between badge and text.
    const int detailWidth = (right - 8) - (left + 8 + 36 + 10);
    g.detail = twoLines(where.detail, m.detail, detailWidth);
    // No detail gives the minimum of 52, one line gives 56 and two lines give 72. The title's 20
    // pixels are always counted.
    g.boxHeight = qMax(52, 8 + 20 + int(g.detail.size()) * kDetailLine + (g.detail.isEmpty() ? 0 : 4) + 8);
    // the chips, wrapping; the painter follows these rows
    const pill::Style cs = chipStyle({});
    // The part of a chip's width that does not depend on its text, worked out once so that the
    // loop measures text alone.
    const int extra = pill::leadFor(cs) + cs.trailing + 2 * cs.padding + pill::kSlack + 1;
    int x = left;
    g.chips = asset_register::factChips(a, cardClock().now);
    for (const auto &chip : std::as_const(g.chips)) {
        const int w = int(std::ceil(m.chip.horizontalAdvance(chip.text))) + extra;
        if (g.chipRows == 0)
            g.chipRows = 1;
        else if (x + w > right && x > left) {
            // A chip that starts a row is never moved on, even when it is wider than the row, so
            // no row is left empty. With left 16 and right 336, chips of 150 start at 16 and 173;
            // a third would start at 330 and reach 480, so it opens the next row.
            ++g.chipRows;
            x = left;
        }
        g.chipRow.append(g.chipRows - 1);
        // A chip too wide for the row counts only up to the right edge, where the painter cuts it.
        x += qMin(w, right - x) + kChipGap;
    }
    int h = kPad + g.headHeight + 10 + g.boxHeight;
    if (g.chipRows > 0)
        h += 10 + g.chipRows * kChipHeight + (g.chipRows - 1) * kChipGap;
    // A gap of 12, the one pixel separator, a gap of 8 and the button, 55 in all. The condition
    // must stay the same as the painter's and editorEvent()'s, or the button would cover the chips
    // or miss its clicks.
    if (status == u"RETURNED" && canRoute)
        h += 12 + 1 + 8 + kButtonHeight;
    g.height = h + kPad;
    return g;
}

int AssetCardDelegate::measuredSource(const QModelIndex &index, int width, const QFont &font) const
{
    const auto *model = qobject_cast<const AssetListModel *>(index.model());
    if (!model)
        return -1;
    const QDate today = cardClock().today;
    // Anything that can change a height is compared here; a new input to geometry() has to be
    // added to this test, or old heights would be kept.
    if (m_heightsGeneration != model->generation() || m_heightsWidth != width || m_heightsRoute != canRoute
        || m_heightsDay != today || m_heightsFont != font) {
        // Here -1 marks a record not measured yet; heights are filled in one by one as they are
        // asked for. Both lists are indexed by the record's position in assets(), not by the
        // view's row, so filtering or sorting keeps them usable.
        m_heights.assign(model->assets().size(), -1);
        // Cleared first because resize() alone would keep the geometries already there. Pointers
        // handed out by measured() end here.
        m_geometries.clear();
        m_geometries.resize(model->assets().size());
        m_heightsGeneration = model->generation();
        m_heightsWidth = width;
        m_heightsRoute = canRoute;
        m_heightsDay = today;
        m_heightsFont = font;
    }
    const int source = index.data(AssetListModel::SourceRole).toInt();
    if (source < 0 || source >= int(m_heights.size()))
        return -1;
    // Stored as the height of the cell, gap included, while Geometry::height is that of the card
    // alone.
    if (m_heights[source] < 0)
        m_heights[source] = geometry(model->assets().at(source), width - kGap, font).height + kGap;
    return source;
}

const AssetCardDelegate::Geometry *AssetCardDelegate::measured(const QModelIndex &index, int width,
                                                               const QFont &font) const
{
    // Kept only for the cards painted, not for every record measured.
    const int source = measuredSource(index, width, font);
    if (source < 0)
        return nullptr;
    // The position was checked by measuredSource(), and m_geometries has the same length as
    // m_heights. The geometry stays owned by the list.
    std::unique_ptr<Geometry> &g = m_geometries[source];
    if (!g) {
        g = std::make_unique<Geometry>(geometry(index.data(AssetListModel::RecordRole).toJsonObject(), width - kGap, font));
        const pill::Style cs = chipStyle({});
        for (const auto &chip : std::as_const(g->chips))
            g->chipWidth.append(pill::sizeFor(metrics(font).chipFont, chip.text, cs).width());
    }
    return g.get();
}

QSize AssetCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // paintCard() repeats this fallback to 360 when it decides whether the kept geometry applies,
    // so both must use the same number.
    const int width = cellWidth > 0 ? cellWidth : 360;
    // Measured once per record until the records, the width, the right, the font or the day change.
    const int source = measuredSource(index, width, option.font);
    if (source >= 0)
        return QSize(width, m_heights[source]);
    // Any other model has no generation to tell when its records change, so its cards are measured
    // again on every call.
    const QJsonObject a = index.data(AssetListModel::RecordRole).toJsonObject();
    return QSize(width, geometry(a, width - kGap, option.font).height + kGap);
}
void AssetCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const auto *model = qobject_cast<const AssetListModel *>(index.model());
    const QSize size = option.rect.size();
    // Without the register's model there is no generation for the key, and without a device no
    // pixel ratio, so the card is drawn directly.
    if (!model || size.isEmpty() || !p->device()) {
        paintCard(p, option, index);
        return;
    }
    // A card drawn once is kept as a picture while its record, size, look and day hold: a
    // refilter or a scroll that shows it again only copies it.
    const qreal ratio = p->device()->devicePixelRatioF();
    // Record 17 of generation 3 in a 360 by 227 cell under the mouse, without the routing right,
    // gives "3:17:360x227:1:0:", then the day number and the pixel ratio. A new generation simply
    // stops matching the old pictures, which the cache drops as it needs room.
    const QString key = QStringLiteral("%1:%2:%3x%4:%5:%6:%7:%8")
                            .arg(model->generation())
                            .arg(index.data(AssetListModel::SourceRole).toInt())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(int((option.state & QStyle::State_MouseOver) != 0))
                            .arg(int(canRoute))
                            .arg(cardClock().today.toJulianDay())
                            .arg(ratio);
    if (const QPixmap *known = m_cards.object(key)) {
        p->drawPixmap(option.rect.topLeft(), *known);
        return;
    }
    // Sized in device pixels and then told its ratio, so the card stays sharp on a dense screen
    // while paintCard() goes on using logical coordinates.
    auto *picture = new QPixmap(size * ratio);
    picture->setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, and the gap and rounded corners must let the view's
    // background through.
    picture->fill(Qt::transparent);
    {
        // The block ends this painter before the picture is drawn from and handed over.
        QPainter cp(picture);
        QStyleOptionViewItem at = option;
        at.rect = QRect(QPoint(), size);
        paintCard(&cp, at, index);
    }
    // Drawn before the insert, because the cache takes ownership and may delete the picture at
    // once if it costs more than the whole limit.
    p->drawPixmap(option.rect.topLeft(), *picture);
    // Four bytes per pixel: a 360 by 227 card costs 319 KiB at ratio 1, so about a hundred fit in
    // the limit. A tiny picture still counts as 1.
    const qint64 kib = qint64(picture->width()) * picture->height() * 4 / 1024;
    m_cards.insert(key, picture, std::max<qint64>(1, kib));
}

void AssetCardDelegate::paintCard(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QJsonObject a = index.data(AssetListModel::RecordRole).toJsonObject();
    const QString status = text(a.value(QStringLiteral("status")));
    const QColor tint = assetStatusTint(status);
    const QRect card = cardRect(option.rect);
    // The kept geometry was measured for the standard cell, so it is used only when the rectangle
    // has exactly that size; otherwise the card is measured again for its real width.
    const Geometry *known = option.rect.width() == (cellWidth > 0 ? cellWidth : 360)
                                    && option.rect.height() == sizeHint(option, index).height()
                                ? measured(index, option.rect.width(), option.font)
                                : nullptr;
    Geometry g = known ? *known : geometry(a, card.width(), option.font);
    if (!known)
        for (const auto &chip : std::as_const(g.chips))
            g.chipWidth.append(pill::sizeFor(metrics(option.font).chipFont, chip.text, chipStyle({})).width());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p->fillPath(body, Qt::white);
    p->strokePath(body, QPen(QColor(0xFFE3E9F2), 1));
    // accent down the left edge
    p->save();
    // The stripe is a plain rectangle; the clip makes it follow the rounded corners, and the
    // restore lifts the clip before the hover outline is drawn.
    p->setClipPath(body);
    p->fillRect(QRect(card.left(), card.top(), 4, card.height()), tint);
    p->restore();
    if (option.state & QStyle::State_MouseOver)
        p->strokePath(body, QPen(hr_look::at(tint.rgba(), 0.5), 1.2));

    const int left = card.left() + 16;
    const int right = card.right() - 14;
    int y = card.top() + 14;
    tile(p, QRect(left, y, 40, 40), assetCategoryIcon(text(a.value(QStringLiteral("category")))),
         QColor(0xFF004B93));

    // status pill at the right
    QFont small = option.font;
    // The same size, weight and style values as used to measure the pill in geometry(), since the
    // name's lines were broken for the space the pill leaves.
    small.setPixelSize(11);
    small.setWeight(QFont::DemiBold);
    p->setFont(small);
    pill::Style ps;
    ps.background = hr_look::at(tint.rgba(), 0.12);
    ps.foreground = tint;
    ps.height = 22;
    ps.leading = 16;
    const QString label = assetLabel(status);
    const QSize pillSize = pill::sizeFor(small, label, ps);
    const QRect pillArea(right - pillSize.width(), y, pillSize.width(), 22);
    const QRect pr = pill::paint(p, pillArea, label, ps, Qt::AlignRight);
    p->drawPixmap(pr.left() + 6, pr.top() + 4, iconPixmap(assetStatusIcon(status), tint, 14));

    QFont bold = option.font;
    bold.setPixelSize(14);
    bold.setWeight(QFont::Bold);
    p->setFont(bold);
    p->setPen(QColor(0xFF0F172A));
    const int nameLeft = left + 50;
    const int nameWidth = pillArea.left() - 8 - nameLeft;
    for (int i = 0; i < g.name.size(); ++i)
        p->drawText(QRect(nameLeft, y + i * kNameLine, nameWidth, kNameLine), Qt::AlignLeft | Qt::AlignVCenter,
                    g.name.at(i));
    QFont grey = option.font;
    grey.setPixelSize(12);
    p->setFont(grey);
    p->setPen(QColor(0xFF64748B));
    const int subTop = y + int(qMax<qsizetype>(1, g.name.size())) * kNameLine + 2;
    const QRect subRect(nameLeft, subTop, right - nameLeft, 18);
    p->drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(grey).elidedText(asset_register::subtitle(a), Qt::ElideRight, subRect.width()));
    y += g.headHeight + 10;

    // where it is
    const auto where = asset_register::whereItIs(a, cardClock().today);
    const QRect box(left, y, right - left, g.boxHeight);
    QPainterPath bp;
    bp.addRoundedRect(QRectF(box), 10, 10);
    p->fillPath(bp, hr_look::at(tint.rgba(), 0.07));
    const QString holder = text(a.value(QStringLiteral("assigned_to_name"))).trimmed();
    const QRect badge(box.left() + 8, box.top() + (box.height() - 36) / 2, 36, 36);
    // An assigned asset with a named holder shows the holder's initials in a circle; without a
    // name it falls back to the status icon like the other states.
    if (status == u"ASSIGNED" && !holder.isEmpty()) {
        p->setBrush(hr_look::at(tint.rgba(), 0.18));
        p->setPen(Qt::NoPen);
        p->drawEllipse(badge);
        p->setPen(tint);
        QFont f = bold;
        f.setPixelSize(13);
        p->setFont(f);
        p->drawText(badge, Qt::AlignCenter, initials(holder));
    } else {
        tile(p, badge, assetStatusIcon(status), tint);
    }
    p->setFont(bold);
    p->setPen(QColor(0xFF0F172A));
    const int tx = badge.right() + 10;
    const int tw = box.right() - 8 - tx;
    p->drawText(QRect(tx, box.top() + 7, tw, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(where.title, Qt::ElideRight, tw));
    p->setFont(grey);
    p->setPen(QColor(0xFF64748B));
    for (int i = 0; i < g.detail.size(); ++i)
        p->drawText(QRect(tx, box.top() + 28 + i * kDetailLine, tw, kDetailLine), Qt::AlignLeft | Qt::AlignVCenter,
                    g.detail.at(i));
    // QRect::bottom() is the last row inside the box, so the 1 moves to the first row below it,
    // and the 10 is the gap counted in geometry().
    y = box.bottom() + 1 + 10;

    // fact chips, wrapping
    QFont chipFont = option.font;
    chipFont.setPixelSize(11);
    p->setFont(chipFont);
    int x = left;
    const bool routable = status == u"RETURNED" && canRoute;
    int row = 0;
    for (int i = 0; i < g.chips.size(); ++i) {
        const auto &chip = g.chips.at(i);
        const pill::Style cs = chipStyle(chip.color);
        const QSize cz(g.chipWidth.at(i), kChipHeight);
        // The rows come from geometry() and are not worked out again, so the chips cannot need
        // more rows than the height allows for.
        if (g.chipRow.value(i) != row) {
            row = g.chipRow.value(i);
            x = left;
            y += kChipHeight + kChipGap;
        }
        const QRect cr = pill::paint(p, QRect(x, y, qMin(cz.width(), right - x), kChipHeight), chip.text, cs);
        p->drawPixmap(cr.left() + 6, cr.top() + 4, iconPixmap(chip.icon, cs.foreground, 14));
        // right() is the chip's last pixel, so adding 8 leaves the 7 pixel gap of kChipGap.
        x = cr.right() + 8;
    }

    if (routable) {
        const QColor violet(0xFF7C3AED);
        p->setPen(QPen(QColor(0xFFE3E9F2), 1));
        const QRect btn = routeButtonRect(card);
        p->drawLine(card.left() + kPad, btn.top() - 8, card.right() - kPad, btn.top() - 8);
        QPainterPath bb;
        bb.addRoundedRect(QRectF(btn), 10, 10);
        p->fillPath(bb, violet);
        QFont bf = bold;
        bf.setPixelSize(13);
        p->setFont(bf);
        p->setPen(Qt::white);
        const QString t = QStringLiteral("Where does it go?");
        // The 22 is the 16 pixel icon and 6 pixels of space, so icon and text are centred
        // together.
        const int w = QFontMetrics(bf).horizontalAdvance(t) + 22;
        const int bx = btn.center().x() - w / 2;
        p->drawPixmap(bx, btn.top() + 9, iconPixmap(QStringLiteral("alt_route"), Qt::white, 16));
        p->drawText(QRect(bx + 22, btn.top(), w, btn.height()), Qt::AlignLeft | Qt::AlignVCenter, t);
    }
    p->restore();
}

// Acts when the left button is released over the card; a click in the gap between cards is left
// unhandled. Returning true marks the event as used.
bool AssetCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    const QRect card = cardRect(option.rect);
    if (!card.contains(me->position().toPoint()))
        return false;
    const QJsonObject a = index.data(AssetListModel::RecordRole).toJsonObject();
    if (canRoute && text(a.value(QStringLiteral("status"))) == u"RETURNED"
        && routeButtonRect(card).contains(me->position().toPoint())) {
        // The click counts as used even with no handler set, so pressing the button never opens
        // the card instead.
        if (onRoute)
            onRoute(a);
        return true;
    }
    if (onOpen)
        onOpen(a);
    return true;
}
