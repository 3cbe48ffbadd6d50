/*
 * Paints the permission list as header rows and tiles and turns mouse releases into signals.
 * CatalogueDelegate sizes and draws a row from the roles of its model index, and the view uses
 * hitAt and partRect to find out which painted area was hit. Both sides use the same pixel
 * constants, so a change to the layout has to be made in the painting and in the hit areas
 * together. The editor state is only read here, for the search query; a click changes nothing by
 * itself and just reports the key of the row.
 */
#include "features/access/widgets/permission_catalogue_view.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/access/models/permission_catalogue_model.h"
#include "features/access/models/permission_editor_state.h"
#include "features/access/widgets/access_look.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

namespace look = access_look;
using CatalogueModel = PermissionCatalogueModel;

constexpr int kTilePad = 12;
constexpr int kLine = 20;
constexpr int kGap = 6;
constexpr int kActionWidth = 96;
// Square of the details button at the right of a tile; the same width is kept free at the left for
// the checkbox.
constexpr int kSideBox = 36;

bool catalogueIsHeader(const QModelIndex &index)
{
    return index.data(CatalogueModel::KindRole).toInt() == CatalogueModel::HeaderRow;
}

// Draws text from x on the baseline box rect, matches of query bold on the match colour.
int drawMarked(QPainter *p, QRect rect, const QString &text, const QString &query, QFont font,
               const QColor &color)
{
    const QList<bool> marks = PermissionEditorState::matchMarks(text, query);
    QFont bold = font;
    bold.setBold(true);
    int x = rect.left();
    qsizetype i = 0;
    // Goes run by run instead of letter by letter: j moves on while the mark stays the same. With
    // "Edit role" and only "role" marked, the runs are "Edit " and "role". value() gives false
    // past the end of the list, so letters without a mark count as plain.
    while (i < text.size()) {
        const bool marked = marks.value(i);
        qsizetype j = i;
        while (j < text.size() && marks.value(j) == marked)
            ++j;
        const QString run = text.mid(i, j - i);
        const QFont &f = marked ? bold : font;
        const QFontMetrics fm(f);
        const int w = fm.horizontalAdvance(run);
        if (x >= rect.right())
            break;
        // Cut only a run that needs more than the room left: elided to its own rounded
        // advance, a run that fits can lose its last letters.
        const int room = rect.right() - x;
        const bool fits = w <= room;
        const QRect r(x, rect.top(), fits ? w : room, rect.height());
        if (marked)
            p->fillRect(r, QColor::fromRgba(look::matchBackground));
        p->setFont(f);
        p->setPen(color);
        // The four spare pixels keep a fitting run from being clipped where its ink passes the
        // rounded advance; being left aligned, it does not move.
        p->drawText(fits ? r.adjusted(0, 0, 4, 0) : r, Qt::AlignVCenter | Qt::AlignLeft,
                    fits ? run : fm.elidedText(run, Qt::ElideRight, room));
        // Adds the full width even for a cut run. With 30 pixels left and a run of 50, x ends past
        // the right edge and the next round stops, so nothing follows the ellipsis.
        x += w;
        i = j;
    }
    return x;
}

// Keeps no row data of its own: roles are read from the index and the query from the borrowed
// state at each paint, so a changed query shows up once the rows are repainted. The state has to
// outlive the delegate.
class CatalogueDelegate : public QStyledItemDelegate
{
public:
    CatalogueDelegate(const PermissionEditorState *state, QObject *parent)
        : QStyledItemDelegate(parent), m_state(state)
    {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // No width of its own: the list gives each row the width of its viewport.
        if (catalogueIsHeader(index))
            return {0, look::headerRowHeight};
        // Has to add up the same blocks that paintTile draws. A tile with just a name is 24 + 20 +
        // 6 = 50 high; with badges, summary and menus it is 24 + 20 + 22 + 20 + 22 + 6 = 114.
        int h = kTilePad * 2 + kLine;
        if (!index.data(CatalogueModel::BadgesRole).toStringList().isEmpty())
            h += kLine + 2;
        if (!index.data(CatalogueModel::SummaryRole).toString().isEmpty())
            h += kLine;
        if (!index.data(CatalogueModel::MenusRole).toStringList().isEmpty())
            h += kLine + 2;
        return {0, h + kGap};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (catalogueIsHeader(index))
            paintHeader(p, option.rect, index);
        else
            paintTile(p, option, index);
        p->restore();
    }

private:
    void paintHeader(QPainter *p, const QRect &rect, const QModelIndex &index) const
    {
        const QColor accent = QColor::fromRgba(look::accent);
        const QRect iconBox(rect.left() + 4, rect.top() + 8, 28, 28);
        p->setPen(Qt::NoPen);
        p->setBrush(look::tint(look::accent, 0.08));
        p->drawRoundedRect(iconBox, 8, 8);
        p->setFont(icons::font(18));
        p->setPen(accent);
        p->drawText(
            iconBox, Qt::AlignCenter,
            icons::glyph(look::categoryIcon(index.data(CatalogueModel::KeyRole).toString())));

        const QString action = index.data(CatalogueModel::GroupActionRole).toString();
        // Left edge of the fold arrow. In a row whose right edge is 399 it is 275 with an action
        // and 371 without one, so the arrow moves outwards when there is no action.
        const int right = rect.right() - (action.isEmpty() ? 0 : kActionWidth) - 28;
        QFont f = QApplication::font();
        f.setBold(true);
        p->setFont(f);
        p->setPen(QColor::fromRgba(look::dark));
        const QString count = index.data(CatalogueModel::CountRole).toString();
        const int countWidth = QFontMetrics(f).horizontalAdvance(count) + 12;
        // The label gives way to the count: count and gaps are taken off first and the label is
        // elided to the rest, so a long name does not run into the number.
        const QRect labelRect(iconBox.right() + 10, rect.top(),
                              right - iconBox.right() - 10 - countWidth, rect.height());
        p->drawText(
            labelRect, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, labelRect.width()));
        p->setFont(QApplication::font());
        p->setPen(QColor::fromRgba(look::grey));
        p->drawText(QRect(labelRect.right(), rect.top(), countWidth, rect.height()),
                    Qt::AlignVCenter | Qt::AlignRight, count);
        p->setFont(icons::font(20));
        p->drawText(QRect(right, rect.top(), 28, rect.height()), Qt::AlignCenter,
                    icons::glyph(index.data(CatalogueModel::FoldedRole).toBool()
                                     ? QStringLiteral("expand_more")
                                     : QStringLiteral("expand_less")));
        if (!action.isEmpty()) {
            p->setFont(QApplication::font());
            p->setPen(action == QLatin1String("Grant all") ? accent : QColor::fromRgba(look::grey));
            p->drawText(QRect(rect.right() - kActionWidth, rect.top(), kActionWidth, rect.height()),
                        Qt::AlignCenter, action);
        }
    }

    void paintTile(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const bool locked = index.data(CatalogueModel::LockedRole).toBool();
        const int change = index.data(CatalogueModel::ChangeRole).toInt();
        // Fades a legacy permission only while it is off, so one that is still granted stays fully
        // visible.
        if (index.data(CatalogueModel::LegacyRole).toBool() && !on)
            p->setOpacity(0.6);

        QColor border = on ? look::tint(look::accent, 0.3) : QColor::fromRgba(look::lightGrey);
        qreal width = 1;
        if (change != 0) {
            border = QColor::fromRgba(change > 0 ? look::green : look::red);
            width = 1.6;
        }
        p->setPen(QPen(border, width));
        p->setBrush(on ? look::tint(look::accent, 0.04) : QColor(Qt::white));
        p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

        QStyleOptionButton box;
        box.rect = QRect(card.left() + 10, card.top() + kTilePad + 1, 18, 18);
        // Without State_Enabled the style draws the box as disabled; the click is blocked
        // separately in mouseReleaseEvent.
        box.state = (on ? QStyle::State_On : QStyle::State_Off) |
                    (locked ? QStyle::State_None : QStyle::State_Enabled);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p);

        const int left = card.left() + kSideBox + 6;
        const int right = card.right() - kSideBox;
        int y = card.top() + kTilePad;
        QFont nameFont = QApplication::font();
        nameFont.setWeight(QFont::DemiBold);
        drawMarked(p, QRect(left, y, right - left, kLine), index.data().toString(), m_state->query,
                   nameFont, QColor::fromRgba(look::dark));
        y += kLine;

        const QStringList badges = index.data(CatalogueModel::BadgesRole).toStringList();
        if (!badges.isEmpty()) {
            QFont bf = QApplication::font();
            bf.setBold(true);
            bf.setPixelSize(11);
            p->setFont(bf);
            int x = left;
            for (const QString &b : badges) {
                pill::Style style;
                style.background = look::tint(look::badgeTone(b), 0.10);
                style.foreground = QColor::fromRgba(look::badgeTone(b));
                style.height = kLine - 2;
                style.padding = 6;
                style.radius = 6;
                const int w = pill::sizeFor(bf, b, style, p->device()).width();
                x += pill::paint(p, QRect(x, y + 2, w, kLine - 2), b, style).width() + 6;
            }
            y += kLine + 2;
        }
        const QString summary = index.data(CatalogueModel::SummaryRole).toString();
        if (!summary.isEmpty()) {
            drawMarked(p, QRect(left, y, right - left, kLine), summary, m_state->query,
                       QApplication::font(), QColor::fromRgba(look::grey));
            y += kLine;
        }
        const QStringList menus = index.data(CatalogueModel::MenusRole).toStringList();
        if (!menus.isEmpty()) {
            QFont mf = QApplication::font();
            mf.setPixelSize(11);
            p->setFont(mf);
            int x = left;
            for (const QString &m : menus) {
                // The 28 extra pixels are 20 for the icon and its margins before the text and 8
                // after it, so a 50 pixel name gives a 78 pixel chip.
                const int w = QFontMetrics(mf).horizontalAdvance(m) + 28;
                const QRect r(x, y + 2, w, kLine - 2);
                p->setPen(QColor::fromRgba(look::lightGrey));
                p->setBrush(QColor(0xF5, 0xF5, 0xF5));
                p->drawRoundedRect(r, 6, 6);
                p->setPen(QColor::fromRgba(look::grey));
                p->setFont(icons::font(12));
                p->drawText(QRect(r.left() + 4, r.top(), 14, r.height()), Qt::AlignCenter,
                            icons::glyph(QStringLiteral("menu")));
                p->setFont(mf);
                p->drawText(r.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m);
                x += w + 6;
            }
        }
        // Ends the fading of a legacy tile, so the details icon is drawn at full strength.
        p->setOpacity(1.0);
        p->setFont(icons::font(20));
        p->setPen(QColor::fromRgba(look::grey));
        p->drawText(QRect(right, card.top() + kTilePad - 6, kSideBox, kSideBox), Qt::AlignCenter,
                    icons::glyph(QStringLiteral("info_outline")));
    }

    const PermissionEditorState *m_state;
};

} // namespace

// The delegate gets the view as parent because setItemDelegate does not take ownership. The state
// is borrowed and has to outlive the view.
PermissionCatalogueView::PermissionCatalogueView(const PermissionEditorState *state,
                                                 QWidget *parent)
    : QListView(parent), m_state(state)
{
    setObjectName(QStringLiteral("permissionCatalogue"));
    setItemDelegate(new CatalogueDelegate(state, this));
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
}

QRect PermissionCatalogueView::partRect(const QModelIndex &index, Hit part) const
{
    const QRect row = visualRect(index);
    switch (part) {
    case Hit::GroupAction:
        return QRect(row.right() - kActionWidth, row.top(), kActionWidth, row.height());
    case Hit::Details:
        return QRect(row.right() - kSideBox, row.top() + kTilePad - 6, kSideBox, kSideBox);
    case Hit::Header:
        return QRect(row.left(), row.top(), row.width() - kActionWidth, row.height());
    case Hit::Tile:
        return QRect(row.left(), row.top(), row.width() - kSideBox, row.height() - kGap);
    case Hit::None:
        break;
    }
    return {};
}

PermissionCatalogueView::Hit PermissionCatalogueView::hitAt(const QModelIndex &index,
                                                            const QPoint &pos) const
{
    if (!index.isValid())
        return Hit::None;
    if (catalogueIsHeader(index)) {
        // A header without an action has no dead area: its right end then folds the group like the
        // rest.
        if (!index.data(CatalogueModel::GroupActionRole).toString().isEmpty() &&
            partRect(index, Hit::GroupAction).contains(pos))
            return Hit::GroupAction;
        return Hit::Header;
    }
    // Details comes first because the two areas share a pixel column: in a row from 0 to 399 the
    // tile ends at 363 and the button starts there. The gap below the card and the strips above
    // and under the button belong to neither and give None.
    if (partRect(index, Hit::Details).contains(pos))
        return Hit::Details;
    if (partRect(index, Hit::Tile).contains(pos))
        return Hit::Tile;
    return Hit::None;
}

void PermissionCatalogueView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // For a click below the last row the index is invalid, the key is empty and hitAt gives None,
    // so nothing is emitted. On headers the key names the category, on tiles the permission.
    const QString key = index.data(CatalogueModel::KeyRole).toString();
    switch (hitAt(index, event->position().toPoint())) {
    case Hit::Header:
        emit headerToggled(key);
        break;
    case Hit::GroupAction:
        emit groupActionTriggered(key);
        break;
    case Hit::Details:
        emit detailsRequested(key);
        break;
    case Hit::Tile:
        // A locked tile ignores the click, though its details button still works. The signal
        // carries the wanted state, not a flip: a checked tile sends false, anything else true.
        if (!index.data(CatalogueModel::LockedRole).toBool())
            emit tileToggled(key, index.data(Qt::CheckStateRole).toInt() != Qt::Checked);
        break;
    case Hit::None:
        break;
    }
}
