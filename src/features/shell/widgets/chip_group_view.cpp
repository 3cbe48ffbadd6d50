#include "features/shell/widgets/chip_group_view.h"

#include "features/shell/notification_look.h"
#include "features/shell/services/notification_store.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>

namespace {
constexpr int kChipHeight = 28;
constexpr int kChipPadH = 10;
constexpr int kSpacing = 6;
constexpr qreal kChipText = 12;
constexpr int kFallbackWidth = 400;
} // namespace

// ---- ChipListModel

ChipListModel::ChipListModel(QObject *parent) : QAbstractListModel(parent) {}

void ChipListModel::setEntries(const QList<QJsonObject> &entries)
{
    beginResetModel();
    m_entries.clear();
    for (const QJsonObject &o : entries) {
        const auto id = NotificationStore::idOf(o);
        if (!id)
            continue;
        const QJsonValue name = o.value(QStringLiteral("name"));
        m_entries.append({*id, name.isString() ? name.toString() : QString()});
    }
    endResetModel();
}

void ChipListModel::setSelected(const QList<qint64> &ids)
{
    m_selected = ids;
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1));
}

qint64 ChipListModel::idAt(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries.at(row).id : 0;
}

int ChipListModel::rowOfId(qint64 id) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id == id)
            return i;
    }
    return -1;
}

void ChipListModel::toggle(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    const qint64 id = m_entries.at(row).id;
    const bool on = !m_selected.contains(id);
    if (on)
        m_selected.append(id);
    else
        m_selected.removeAll(id);
    emit dataChanged(index(row), index(row));
    emit toggled(id, on);
}

int ChipListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ChipListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || !hasIndex(index.row(), index.column(), index.parent()))
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.name;
    case Qt::CheckStateRole:
        return m_selected.contains(e.id) ? Qt::Checked : Qt::Unchecked;
    case IdRole:
        return e.id;
    default:
        return {};
    }
}

Qt::ItemFlags ChipListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// ---- ChipDelegate

QSize ChipDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QFontMetrics fm(notif_look::font(kChipText, theme::weightMedium));
    return {fm.horizontalAdvance(index.data().toString()) + 2 * kChipPadH, kChipHeight};
}

void ChipDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QRectF r = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath chip;
    chip.addRoundedRect(r, 8, 8);
    painter->fillPath(chip, selected ? notif_look::color(notif_look::blue)
                                     : notif_look::color(notif_look::chipGrey));
    if (!selected) {
        painter->setPen(QPen(notif_look::color(notif_look::cardBorder), 1));
        painter->drawPath(chip);
    }
    if (option.state & QStyle::State_MouseOver)
        painter->fillPath(chip, notif_look::color(notif_look::black, 0.04));
    painter->setFont(notif_look::font(kChipText, theme::weightMedium));
    painter->setPen(selected ? notif_look::color(notif_look::white)
                             : notif_look::color(notif_look::textDark));
    painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    painter->restore();
}

// ---- ChipGroupView

ChipGroupView::ChipGroupView(int maxHeight, QWidget *parent)
    : QListView(parent), m_model(new ChipListModel(this)), m_maxHeight(maxHeight)
{
    setModel(m_model);
    setItemDelegate(new ChipDelegate(this));
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSpacing(kSpacing);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    viewport()->setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { m_model->toggle(index.row()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &ChipGroupView::fitHeight);
    fitHeight();
}

bool ChipGroupView::isLimited() const
{
    return m_maxHeight > 0 && m_model->rowCount() > notif_look::settingsChipLimit;
}

int ChipGroupView::flowHeight(int width) const
{
    const ChipDelegate sizer;
    QStyleOptionViewItem option;
    int x = kSpacing, rows = m_model->rowCount() > 0 ? 1 : 0;
    const int step = kChipHeight + kSpacing;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int w = sizer.sizeHint(option, m_model->index(row)).width() + kSpacing;
        if (x > kSpacing && x + w > width) {
            ++rows;
            x = kSpacing;
        }
        x += w;
    }
    return rows * step + kSpacing;
}

void ChipGroupView::fitHeight()
{
    const int width = viewport()->width() > 50 ? viewport()->width() : kFallbackWidth;
    int h = flowHeight(width);
    if (isLimited()) {
        h = std::min(h, m_maxHeight);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (h != height())
        setFixedHeight(h);
}

void ChipGroupView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitHeight();
}
