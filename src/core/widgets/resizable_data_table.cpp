/*
 * Shows a table whose column widths the user can drag, and remembers them per table id.
 * TableColumnSizes holds the widths, limits and stores them, and emits changed; the header and the
 * cell delegate read their columns from it. A drag in the header calls resizeBy, and changed comes
 * back to applyWidths, which sizes the sections. ResizableDataTable joins both to a QTableView and
 * builds a new TableColumnSizes when the model's column count or the table id changes. Sections
 * and columns are matched by logical index throughout.
 */
#include "core/widgets/resizable_data_table.h"

#include "core/preferences.h"
#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/shaped_texts.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

namespace {

// Followed by the table id, so "orders" is stored under "table_cols_orders". With another prefix,
// widths already stored would no longer be found.
const QString kKeyPrefix = QStringLiteral("table_cols_");
// Opacity of the primary colour over the table's surface in a selected row.
constexpr qreal kSelectedTint = 0.08;

int horizontalAlignment(Qt::Alignment a)
{
    // Drops the vertical bits: AlignRight | AlignVCenter becomes AlignRight.
    return int(a & Qt::AlignHorizontal_Mask);
}

} // namespace

// ---------------------------------------------------------------------------------------------

DataTableTheme TableDensity::dataTableTheme()
{
    using namespace controls;
    // Colours and fonts are looked up at the time of the call; the header and the cell delegate
    // each take their set in the constructor.
    DataTableTheme t;
    t.headingRowHeight = tableHeadingHeight;
    t.headingBackground = color(tableHeadingBackground);
    t.headingBottomLine = color(tableDivider);
    t.headingBottomLineWidth = tableHeadingBottomLine;
    t.headingFont = textFont(tableHeadingTextSize, theme::weightBold, tableHeadingLetterSpacing);
    t.headingTextColor = color(tableHeadingText);
    t.headingIconColor = color(tableHeadingText);
    t.headingIconSize = tableHeadingIconSize;
    t.headingIconGap = tableHeadingIconGap;
    t.cellFont = textFont(tableCellTextSize);
    t.cellTextColor = color(tableCellText);
    t.cellPaddingH = tableCellPaddingH;
    t.cellPaddingV = tableCellPaddingV;
    t.divider = color(tableDivider);
    t.dividerWidth = tableDividerWidth;
    t.minRowHeight = tableMinRowHeight;
    t.maxRowHeight = tableMaxRowHeight;
    t.gripColor = color(tableGrip);
    t.gripHoverColor = color(theme::primary);
    t.gripWidth = tableGripStrip;
    t.selectedRowFill =
        theme::tintOver(color(theme::primary), kSelectedTint, color(theme::surface));
    return t;
}

void TableDensity::applySelectionLook(QAbstractItemView *view)
{
    if (!view)
        return;
    const DataTableTheme look = dataTableTheme();
    QPalette pal = view->palette();
    // All three groups are set, because a view takes its colours from another group when its
    // window is inactive or it is disabled, and selected rows would then change colour.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Highlight, look.selectedRowFill);
        pal.setColor(group, QPalette::HighlightedText, look.cellTextColor);
    }
    view->setPalette(pal);
}

// ---------------------------------------------------------------------------------------------

QString TableColumnSizes::preferenceKey(const QString &tableId)
{
    return kKeyPrefix + tableId;
}

// Starts with no widths of its own, so widthOf gives the columns' declared widths until load is
// called.
TableColumnSizes::TableColumnSizes(const QList<TableColumn> &columns, const QString &tableId,
                                   QObject *parent)
    : QObject(parent), m_columns(columns), m_tableId(tableId)
{}

qreal TableColumnSizes::clamp(const TableColumn &column, qreal width) const
{
    // The minimum is applied last and wins, even over kMaxWidth. With a minWidth of 60, a width of
    // 20 becomes 60.
    return std::max(column.minWidth, std::min(width, kMaxWidth));
}

void TableColumnSizes::load()
{
    // Stored widths are limited again, as the column limits may differ from those in force when
    // they were saved. Text that is not a JSON object gives an empty one, and entries that are not
    // numbers or belong to no column are passed over. If the preferences throw, the table keeps
    // the widths it has; changed is emitted in every case, so listeners need no other signal for
    // the first layout.
    try {
        const QString text = Preferences::instance().getString(preferenceKey(m_tableId));
        if (!text.isEmpty()) {
            const QJsonObject stored = QJsonDocument::fromJson(text.toUtf8()).object();
            for (const TableColumn &c : std::as_const(m_columns)) {
                const QJsonValue v = stored.value(c.key);
                if (v.isDouble())
                    m_widths.insert(c.key, clamp(c, v.toDouble()));
            }
        }
    } catch (...) {
    }
    emit changed();
}

TableColumn TableColumnSizes::columnFor(const QString &key) const
{
    for (const TableColumn &c : m_columns) {
        if (c.key == key)
            return c;
    }
    // A key that matches no column yields a default TableColumn labelled with the key, so callers
    // always get a usable value.
    TableColumn standIn;
    standIn.key = key;
    standIn.label = key;
    return standIn;
}

qreal TableColumnSizes::widthOf(const QString &key) const
{
    // m_widths holds just the widths that differ by a drag or were loaded; a column without an
    // entry uses its declared width, not passed through clamp.
    const auto it = m_widths.constFind(key);
    return it != m_widths.constEnd() ? *it : columnFor(key).width;
}

qreal TableColumnSizes::totalWidth() const
{
    // Leaves out the room that the header's fill section may take on top, as that is added in
    // applyWidths and not kept here.
    qreal total = 0;
    for (const TableColumn &c : m_columns)
        total += widthOf(c.key);
    return total;
}

void TableColumnSizes::resizeBy(const QString &key, qreal delta)
{
    const TableColumn column = columnFor(key);
    if (!column.resizable)
        return;
    // With a width of 100 and a minWidth of 60, a delta of -70 gives 60; a further -5 gives 60
    // again, which returns without a signal or a write. The new width must be inserted before
    // changed is emitted, because applyWidths reads it back through widthOf. A drag therefore
    // saves at each move that has an effect.
    const qreal current = widthOf(key);
    const qreal next = clamp(column, current + delta);
    if (next == current)
        return;
    m_widths.insert(key, next);
    emit changed();
    save();
}

void TableColumnSizes::reset(const QString &key)
{
    // remove returns 0 when the column had no entry, so nothing is announced or written. Otherwise
    // widthOf falls back to the declared width.
    if (m_widths.remove(key) == 0)
        return;
    emit changed();
    save();
}

void TableColumnSizes::resetAll()
{
    if (m_widths.isEmpty())
        return;
    // Cleared in one go, so listeners lay the columns out once rather than once per column.
    m_widths.clear();
    emit changed();
    save();
}

void TableColumnSizes::save() const
{
    try {
        // Writes the entries of m_widths and not the declared widths, so columns never resized
        // keep following their declaration. After resetAll this is an empty object, which load
        // reads as no widths.
        QJsonObject map;
        for (auto it = m_widths.constBegin(); it != m_widths.constEnd(); ++it)
            map.insert(it.key(), it.value());
        Preferences::instance().setString(
            preferenceKey(m_tableId),
            QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact)));
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------------------

ResizableHeaderRow::ResizableHeaderRow(TableColumnSizes *sizes, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_theme(TableDensity::dataTableTheme()),
      m_headingTexts(std::make_unique<ShapedTexts>(64))
{
    setObjectName(QStringLiteral("resizableHeaderRow"));
    // Resizing is ours: per-column limits, the grip inside the cell and the reset on double
    // click. Fixed keeps the view's own edge handling (and its resize-to-contents) out.
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    setCascadingSectionResizes(false);
    // Below 1 no section is allowed; the real minimum is each column's minWidth, and a larger
    // value here could override it.
    setMinimumSectionSize(1);
    setSectionsClickable(true);
    setHighlightSections(false);
    setMouseTracking(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sections that appear with a new or changed model have the header's default size until the
    // widths are applied.
    connect(this, &QHeaderView::sectionCountChanged, this, &ResizableHeaderRow::applyWidths);
    // Listeners get the column's key rather than its index. A section without a column has an
    // empty key and emits nothing.
    connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
        const QString key = keyAt(logical);
        if (!key.isEmpty())
            emit sortTapped(key);
    });
    setSizes(sizes);
}

void ResizableHeaderRow::setSizes(TableColumnSizes *sizes)
{
    if (m_sizes == sizes)
        return;
    // Without this, later changes of the former object would still lay out this header.
    if (m_sizes)
        disconnect(m_sizes, nullptr, this, nullptr);
    m_sizes = sizes;
    // Ends a drag under way, since its section number refers to the former columns.
    m_dragSection = -1;
    if (m_sizes)
        connect(m_sizes, &TableColumnSizes::changed, this, &ResizableHeaderRow::applyWidths);
    applyWidths();
    viewport()->update();
}

void ResizableHeaderRow::setHeadingColor(const QColor &color)
{
    // An invalid colour restores the theme's own background.
    m_theme.headingBackground =
        color.isValid() ? color : TableDensity::dataTableTheme().headingBackground;
    viewport()->update();
}

QString ResizableHeaderRow::keyAt(int logicalIndex) const
{
    // An empty key is the sign for "no such column" that the other methods test; logicalIndexAt
    // gives -1 beyond the last section, which ends here too.
    if (!m_sizes || logicalIndex < 0 || logicalIndex >= m_sizes->columns().size())
        return {};
    return m_sizes->columns().at(logicalIndex).key;
}

void ResizableHeaderRow::applyWidths()
{
    if (!m_sizes)
        return;
    // The section count and the column count can differ for a while, as when the sizes are
    // replaced before or after the view has its new model, so the smaller one is the bound.
    const int n = std::min<int>(count(), int(m_sizes->columns().size()));
    QList<int> widths;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        // Rounded before adding up, so that total is the sum of the whole pixels the sections
        // really get.
        widths << int(std::lround(m_sizes->widthOf(m_sizes->columns().at(i).key)));
        total += widths.last();
    }
    // With a header 800 wide and widths of 100, 200 and 300, a fill section 1 gets the 200 left
    // over and becomes 400. If the columns are wider than the header nothing is added, and none is
    // made narrower.
    if (m_fillSection >= 0 && m_fillSection < n)
        widths[m_fillSection] += std::max(0, width() - total);
    for (int i = 0; i < n; ++i) {
        // Sections already at their width are left alone, which spares the view needless resize
        // signals during a drag.
        if (sectionSize(i) != widths.at(i))
            resizeSection(i, widths.at(i));
    }
    viewport()->update();
}

void ResizableHeaderRow::setFillSection(int section)
{
    m_fillSection = section;
    applyWidths();
}

void ResizableHeaderRow::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    // Without a fill section the widths do not depend on the header's own width.
    if (m_fillSection >= 0)
        applyWidths();
}

QSize ResizableHeaderRow::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), m_theme.headingRowHeight};
}

QSize ResizableHeaderRow::sectionSizeFromContents(int logicalIndex) const
{
    const QString key = keyAt(logicalIndex);
    // The text is not measured: the width kept in m_sizes is the answer, and the default size
    // serves a section without a column.
    const int w = key.isEmpty() ? defaultSectionSize() : int(std::lround(m_sizes->widthOf(key)));
    return {w, m_theme.headingRowHeight};
}

int ResizableHeaderRow::gripAt(const QPoint &pos) const
{
    const int logical = logicalIndexAt(pos.x());
    const QString key = keyAt(logical);
    if (key.isEmpty() || !m_sizes->columnFor(key).resizable)
        return -1;
    // For a section from 100 to 180 and a strip of 8, x from 176 to 179 takes the grip. Beyond
    // that lies the next section, whose own right edge is then tested.
    const int right = sectionViewportPosition(logical) + sectionSize(logical);
    // The half of the strip that lies inside the cell takes the pointer.
    return right - pos.x() <= m_theme.gripWidth / 2 ? logical : -1;
}

void ResizableHeaderRow::setHoverGrip(int section)
{
    if (m_hoverGrip == section)
        return;
    // The repaint is needed because paintSection draws the grip under the pointer thicker and in
    // another colour.
    m_hoverGrip = section;
    if (section >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    viewport()->update();
}

void ResizableHeaderRow::mousePressEvent(QMouseEvent *event)
{
    // A left press on a grip is kept from QHeaderView, so it cannot become a section click and
    // sort the column. Other presses take the usual way and can end in sortTapped.
    const int grip = event->button() == Qt::LeftButton ? gripAt(event->position().toPoint()) : -1;
    if (grip < 0) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    m_dragSection = grip;
    m_dragLastX = event->position().toPoint().x();
    event->accept();
}

void ResizableHeaderRow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragSection >= 0) {
        // resizeBy takes a step, not a total, so the last position is moved along each time: a
        // pointer at 200, 203 and 207 sends 3 and then 4.
        const int dx = pos.x() - m_dragLastX;
        m_dragLastX = pos.x();
        if (dx != 0 && m_sizes)
            m_sizes->resizeBy(keyAt(m_dragSection), dx);
        event->accept();
        return;
    }
    setHoverGrip(gripAt(pos));
    QHeaderView::mouseMoveEvent(event);
}

void ResizableHeaderRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragSection >= 0 && event->button() == Qt::LeftButton) {
        // The drag is ended first and the hover worked out afresh, because the pointer may have
        // left the strip when the width stopped at its limit.
        m_dragSection = -1;
        setHoverGrip(gripAt(event->position().toPoint()));
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void ResizableHeaderRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double click here instead of to mousePressEvent, so no new
    // drag starts; on a grip it puts the column back to its declared width.
    const int grip = event->button() == Qt::LeftButton ? gripAt(event->position().toPoint()) : -1;
    if (grip < 0) {
        QHeaderView::mouseDoubleClickEvent(event);
        return;
    }
    if (m_sizes)
        m_sizes->reset(keyAt(grip));
    event->accept();
}

void ResizableHeaderRow::leaveEvent(QEvent *event)
{
    // During a drag the pointer may leave the header, and the grip keeps its look and cursor until
    // the button is released.
    if (m_dragSection < 0)
        setHoverGrip(-1);
    QHeaderView::leaveEvent(event);
}

// Defined here, where ShapedTexts is a complete type, as deleting the held object requires.
ResizableHeaderRow::~ResizableHeaderRow() = default;

const ResizableHeaderRow::Heading &ResizableHeaderRow::headingFor(const QString &label,
                                                                  int room) const
{
    // Elided text and its width are kept per label and room, since painting asks for them again
    // and again. The font is not part of the key, so the entries hold for one headingFont.
    return m_headings.get(qMakePair(label, room), [&] {
        const QFontMetrics fm(m_theme.headingFont);
        Heading made;
        made.shown = fm.elidedText(label, Qt::ElideRight, room);
        made.width = fm.horizontalAdvance(made.shown);
        return made;
    });
}

void ResizableHeaderRow::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    painter->fillRect(rect, m_theme.headingBackground);
    painter->setPen(QPen(m_theme.headingBottomLine, m_theme.headingBottomLineWidth));
    // bottom() is the last pixel row inside the rectangle, and the half puts the line in the
    // middle of that row: with top 0 and height 40 it runs at 39.5. One more at the right joins it
    // to the next section's line.
    painter->drawLine(QPointF(rect.left(), rect.bottom() + 0.5),
                      QPointF(rect.right() + 1, rect.bottom() + 0.5));

    const QString key = keyAt(logicalIndex);
    const TableColumn column = m_sizes && !key.isEmpty() ? m_sizes->columnFor(key) : TableColumn{};
    QString label;
    QIcon icon;
    if (model()) {
        label = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
        icon = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    }
    // For the text the model comes first and the column's label is the reserve; for the icon it is
    // the other way round, and the column's icon replaces the model's.
    if (label.isEmpty())
        label = column.label;
    if (!column.icon.isEmpty())
        icon = icons::icon(column.icon, m_theme.headingIconColor, m_theme.headingIconSize);

    const QRect content =
        rect.adjusted(controls::tableCellPaddingH, 0, -controls::tableCellPaddingH, 0);
    const int iconW = icon.isNull() ? 0 : m_theme.headingIconSize + m_theme.headingIconGap;
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    const int arrowW = sorted ? m_theme.headingIconSize + m_theme.headingIconGap : 0;
    // With 96 of content, and 20 each for the icon and the sort arrow with their gaps, 56 remain
    // for the text. In a very narrow column the room is 0, never negative.
    const int textRoom = std::max(0, content.width() - iconW - arrowW);
    const Heading &heading = headingFor(label, textRoom);
    const QString shown = heading.shown;
    const int textW = heading.width;
    const int used = iconW + textW + arrowW;

    int x = content.left();
    // Icon, text and arrow are placed as one group. With 96 of content and 60 used, a centred
    // group moves by 18 and a right-aligned one by 36; max keeps a group that is too wide from
    // starting left of the padding.
    const int h = horizontalAlignment(column.alignment);
    if (h & Qt::AlignHCenter)
        x += std::max(0, (content.width() - used) / 2);
    else if (h & Qt::AlignRight)
        x += std::max(0, content.width() - used);

    const int iconTop = rect.top() + (rect.height() - m_theme.headingIconSize) / 2;
    if (!icon.isNull()) {
        icon.paint(painter, QRect(x, iconTop, m_theme.headingIconSize, m_theme.headingIconSize));
        x += iconW;
    }
    painter->setFont(m_theme.headingFont);
    painter->setPen(m_theme.headingTextColor);
    m_headingTexts->drawText(painter, QRect(x, rect.top(), textW, rect.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, shown, false);
    x += textW;
    if (sorted) {
        const QString arrow = sortIndicatorOrder() == Qt::AscendingOrder
                                  ? QStringLiteral("arrow_upward")
                                  : QStringLiteral("arrow_downward");
        icons::icon(arrow, m_theme.headingIconColor, m_theme.headingIconSize)
            .paint(painter, QRect(x + m_theme.headingIconGap, iconTop, m_theme.headingIconSize,
                                  m_theme.headingIconSize));
    }

    if (column.resizable && !key.isEmpty()) {
        // Testing the dragged section too keeps its line marked while the pointer is elsewhere.
        const bool hot = m_hoverGrip == logicalIndex || m_dragSection == logicalIndex;
        const qreal lineW = hot ? 2 : 1;
        painter->setPen(Qt::NoPen);
        painter->setBrush(hot ? m_theme.gripHoverColor : m_theme.gripColor);
        // The line grows inwards from the right edge: with the edge at 100 it covers 99 to 100, or
        // 98 to 100 when hot.
        painter->drawRect(QRectF(rect.right() + 1 - lineW, rect.top(), lineW, rect.height()));
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------

ResizableCell::ResizableCell(TableColumnSizes *sizes, QObject *parent)
    : QStyledItemDelegate(parent), m_sizes(sizes), m_theme(TableDensity::dataTableTheme()),
      m_texts(std::make_unique<ShapedTexts>(512))
{
    // The theme's limit holds until setMaxRowHeight gives another one.
    m_maxRowHeight = m_theme.maxRowHeight;
}

ResizableCell::~ResizableCell() = default;

void ResizableCell::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // What the model supplies wins; the theme's font and text colour and the column's alignment
    // fill in just the roles it leaves out. The font metrics are replaced together with the font,
    // so that the two agree.
    if (!index.data(Qt::FontRole).isValid()) {
        option->font = m_theme.cellFont;
        option->fontMetrics = QFontMetrics(option->font);
    }
    if (!index.data(Qt::ForegroundRole).isValid())
        option->palette.setColor(QPalette::Text, m_theme.cellTextColor);
    if (!index.data(Qt::TextAlignmentRole).isValid()) {
        const QString key = m_sizes && index.column() < m_sizes->columns().size()
                                ? m_sizes->columns().at(index.column()).key
                                : QString();
        const Qt::Alignment a = m_sizes && !key.isEmpty() ? m_sizes->columnFor(key).alignment
                                                          : (Qt::AlignLeft | Qt::AlignVCenter);
        option->displayAlignment = a;
    }
    option->textElideMode = Qt::ElideRight;
    option->features &= ~QStyleOptionViewItem::WrapText;
}

void ResizableCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    // Works on a copy filled by initStyleOption and draws everything itself, without the style's
    // item painting, so no focus frame or hover look of the style appears. The selected fill takes
    // the place of the model's background brush.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    if (opt.state & QStyle::State_Selected)
        painter->fillRect(opt.rect, m_theme.selectedRowFill);
    else if (opt.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(opt.rect, opt.backgroundBrush);

    QRect inner = opt.rect.adjusted(m_theme.cellPaddingH, m_theme.cellPaddingV,
                                    -m_theme.cellPaddingH, -m_theme.cellPaddingV);
    if (!opt.icon.isNull()) {
        const QSize iconSize = opt.decorationSize;
        const QRect iconRect(inner.left(), inner.top() + (inner.height() - iconSize.height()) / 2,
                             iconSize.width(), iconSize.height());
        opt.icon.paint(painter, iconRect);
        // right() is the last pixel of the icon, so the text starts one past it plus the gap.
        inner.setLeft(iconRect.right() + 1 + m_theme.headingIconGap);
    }
    painter->setFont(opt.font);
    // Selected rows use the same text colour as others, as the selection tint is light.
    painter->setPen(opt.palette.color(QPalette::Text));
    m_texts->drawText(painter, inner, int(opt.displayAlignment) | Qt::TextSingleLine, opt.text,
                      true);

    painter->setPen(QPen(m_theme.divider, m_theme.dividerWidth));
    painter->drawLine(QPointF(opt.rect.left(), opt.rect.bottom() + 0.5),
                      QPointF(opt.rect.right() + 1, opt.rect.bottom() + 0.5));
    painter->restore();
}

QSize ResizableCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics fm(opt.font);
    const int textH = fm.height() * std::max<qsizetype>(1, opt.text.count(QLatin1Char('\n')) + 1);
    // A text height of 16 with a padding of 8 asks for 32, and a minimum of 40 makes it 40. The
    // upper bound is raised to the minimum where it is lower, because std::clamp requires bounds
    // in order. The view uses this height when its rows are sized to their contents.
    const int h = std::clamp(textH + 2 * m_theme.cellPaddingV, m_theme.minRowHeight,
                             std::max(m_theme.minRowHeight, m_maxRowHeight));
    const int w = fm.horizontalAdvance(opt.text) + 2 * m_theme.cellPaddingH;
    return {w, h};
}

// ---------------------------------------------------------------------------------------------

ResetColumnWidthsButton::ResetColumnWidthsButton(TableColumnSizes *sizes, QWidget *parent)
    : QToolButton(parent), m_sizes(sizes)
{
    setObjectName(QStringLiteral("resetColumnWidthsButton"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Reset column widths"));
    setIcon(icons::icon(QStringLiteral("view_column"), theme::color(theme::textStrong),
                        controls::tableResetIconSize));
    setIconSize(QSize(controls::tableResetIconSize, controls::tableResetIconSize));
    // m_sizes is read at the click, so the button acts on the sizes it has then, and does nothing
    // without any.
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_sizes)
            m_sizes->resetAll();
    });
}

// ---------------------------------------------------------------------------------------------

ResizableDataTable::ResizableDataTable(const QString &tableId, QAbstractItemModel *model,
                                       const Options &options, QWidget *parent)
    : QWidget(parent), m_tableId(tableId), m_options(options)
{
    const DataTableTheme look = TableDensity::dataTableTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("resizableDataTableView"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setMinimumSectionSize(look.minRowHeight);
    m_view->verticalHeader()->setDefaultSectionSize(look.minRowHeight);
    TableDensity::applySelectionLook(m_view);

    // The header and the delegate start without sizes. They must exist before setModel below,
    // which builds the sizes and hands them to both.
    m_header = new ResizableHeaderRow(nullptr, m_view);
    m_header->setHeadingColor(options.headingRowColor);
    // -1 stands for no fill section.
    m_header->setFillSection(options.fillColumn.value_or(-1));
    m_view->setHorizontalHeader(m_header);

    m_cells = new ResizableCell(nullptr, m_view);
    m_view->setItemDelegate(m_cells);
    if (options.dataRowMaxHeight) {
        // Rows follow their content up to the given height.
        m_cells->setMaxRowHeight(*options.dataRowMaxHeight);
        m_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    } else {
        // Cells hold one line, so every row has the theme's minimum height.
        m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    layout->addWidget(m_view);

    // This first call emits sizesReplaced before a caller can have connected to it, so the caller
    // has to fetch the first sizes itself.
    setModel(model);
    setSortIndicator(options.sortColumnIndex, options.sortAscending);
}

void ResizableDataTable::setModel(QAbstractItemModel *model)
{
    // Otherwise the former model, if it lives on, would still trigger syncColumns for a table that
    // no longer shows it.
    for (const auto &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    // The view gets the model before the columns are matched, so the header already has its
    // sections when the widths are applied.
    m_view->setModel(model);
    if (model) {
        const auto sync = [this] { syncColumns(); };
        m_modelConnections << connect(model, &QAbstractItemModel::columnsInserted, this, sync)
                           << connect(model, &QAbstractItemModel::columnsRemoved, this, sync)
                           << connect(model, &QAbstractItemModel::modelReset, this, sync)
                           << connect(model, &QAbstractItemModel::layoutChanged, this, sync);
    }
    syncColumns();
}

void ResizableDataTable::setTableId(const QString &tableId)
{
    if (tableId == m_tableId)
        return;
    m_tableId = tableId;
    // Rebuilt even though the columns are the same, since the stored widths belong to the id.
    rebuildSizes();
}

void ResizableDataTable::setSortIndicator(std::optional<int> column, bool ascending)
{
    // Without a column the arrow is hidden and the section set to -1, so paintSection finds no
    // sorted section and reserves no room for an arrow.
    m_header->setSortIndicatorShown(column.has_value());
    m_header->setSortIndicator(column.value_or(-1),
                               ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ResizableDataTable::syncColumns()
{
    const int columns = m_model ? m_model->columnCount() : 0;
    // Compares the number of columns alone: a reset or layout change that keeps the count keeps
    // the sizes, and with them the user's widths. Without a model the count is 0.
    if (!m_sizes || m_sizes->columns().size() != columns)
        rebuildSizes();
}

void ResizableDataTable::rebuildSizes()
{
    const int count = m_model ? m_model->columnCount() : 0;
    QList<TableColumn> columns;
    columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        TableColumn c;
        // Keys are made from the position, "c0", "c1" and so on, so a stored width belongs to a
        // place in the table and not to a heading.
        c.key = QStringLiteral("c%1").arg(i);
        c.label = m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        // The options' width, else the width the model's header asks for, else the default.
        const QSize asked = m_model->headerData(i, Qt::Horizontal, Qt::SizeHintRole).toSize();
        // With initialWidths of {120} and a size hint 90 wide for column 1, columns 0, 1 and 2 get
        // 120, 90 and the default. A missing hint gives an invalid size, whose width is not above
        // 0.
        c.width = i < m_options.initialWidths.size() ? m_options.initialWidths.at(i)
                  : asked.width() > 0                ? qreal(asked.width())
                                                     : m_options.defaultColumnWidth;
        c.minWidth = m_options.minColumnWidth;
        columns << c;
    }
    // The order matters: the header, the cells and the listeners of sizesReplaced are given the
    // new object first, so that the changed emitted by load reaches them with the stored widths.
    // The former object is let go last, when those holders have moved on.
    TableColumnSizes *old = m_sizes;
    m_sizes = new TableColumnSizes(columns, m_tableId, this);
    m_header->setSizes(m_sizes);
    m_cells->setSizes(m_sizes);
    emit sizesReplaced(m_sizes);
    m_sizes->load();
    // The cells' alignment comes from the columns too, so they are repainted even where no width
    // changed.
    m_view->viewport()->update();
    if (old)
        old->deleteLater();
}
