/*
 * Draws the stock batch table and switches it between two forms, one for root users and one for
 * the rest. One model feeds both: its roles tell the delegate what to paint in each cell, and its
 * columns, sort field and direction drive the user header. Callers hand in batches or a filter;
 * the model takes them first, then the selection, layout, empty notice, footer and sort arrow are
 * brought in line with it. The two headers take turns in the same view, so the form must be set on
 * the model before the header is swapped. Clicks come back as a batch signal, unless the press was
 * on a code's copy icon.
 */
#include "features/stock/widgets/stock_table.h"

#include "core/register/register_view.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/control_look.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/pill.h"
#include "core/widgets/resizable_data_table.h"
#include "features/stock/models/stock_table_model.h"
#include "features/stock/stock_theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using CellKind = StockTableModel::CellKind;

// Where a code cell draws its copy icon: just after the code (measured on the device it is
// drawn on, with the pills' slack), inside the cell.
QRect copyIconRect(const QRect &inner, const QString &code, const QFont &font,
                   const QPaintDevice *device = nullptr)
{
    // Example: with inner running from x 8 to 107, a code 60 wide including the slack puts the
    // icon at 72. A code 150 wide would put it at 162, so the right-hand limit applies and the
    // icon starts at 91, over the tail of the room the code wanted.
    const int textWidth = pill::textWidth(font, code, device) + pill::kSlack;
    const int left = std::min(inner.left() + textWidth + 4, inner.right() - 16);
    return QRect(left, inner.center().y() - 8, 16, 16);
}

} // namespace

// Gives the code as it is drawn, cut with an ellipsis when the icon has been held back by the
// cell's right edge. It derives its room from the same icon rectangle as the painter, so text and
// icon keep their 4 px gap.
QString stock_cells::shownCode(const QRect &inner, const QString &code, const QFont &font,
                               const QPaintDevice *device)
{
    const QRect icon = copyIconRect(inner, code, font, device);
    const int room = icon.left() - inner.left() - 4;
    // When the icon stands freely after the code, room equals the text width plus the slack, so
    // the code passes whole. Only a clamped icon makes it shorter: icon at 91 in a cell starting
    // at 8 leaves 91 - 8 - 4 = 79 px.
    if (pill::textWidth(font, code, device) <= room)
        return code;
    // Metrics are tied to the paint device when one is given, so that the cut is made at the
    // resolution the text is drawn with.
    const QFontMetrics metrics = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return metrics.elidedText(code, Qt::ElideRight, room);
}

namespace {

// The badge's text takes the full tone and its background the same tone at 0.10, so one colour
// from the theme decides both.
pill::Style badgeStyle(const QColor &tone)
{
    pill::Style style;
    style.background = StockTheme::colorAt(tone, 0.10);
    style.foreground = tone;
    style.height = 22;
    style.padding = 8;
    return style;
}

// Paints the stock cells: two-line product, availability badge, usage bar, users pill and the
// chevron; plain text otherwise, a blank root value as a grey dash.
class StockCellDelegate : public ResizableCell
{
public:
    StockCellDelegate(TableColumnSizes *sizes, const StockTableModel *model, QObject *parent)
        : ResizableCell(sizes, parent), m_model(model)
    {}

    // Paints the whole cell itself, background first, then the content by kind, then the selection
    // strip and row line on top. The painter is shared between cells, so the save and restore pair
    // keeps fonts, pens, opacity and antialiasing from leaking into the next one.
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        const QRect r = option.rect;
        p->fillRect(r, index.data(Qt::BackgroundRole).value<QColor>());
        // editorEvent() repeats this padding to find the copy icon. Change both together, or the
        // clickable area moves away from the drawn icon, by 6 px when one uses 8 and the other 14.
        const int pad = m_model->isRoot() || m_compactPad ? 8 : 14;
        const QRect inner = r.adjusted(pad, 0, -pad, 0);
        const auto kind = CellKind(index.data(StockTableModel::KindRole).toInt());
        const QString text = index.data().toString();
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        QFont font = option.font;
        p->setFont(font);
        p->setPen(QColor(palette::slate800));
        switch (kind) {
        case CellKind::Product: {
            QFont bold = font;
            bold.setBold(true);
            p->setFont(bold);
            // In a 48 px row the name gets 22 px from y 4 and sits on its bottom edge, while the
            // long name starts at y 24 and hangs from its top. The two lines therefore stay close
            // around the middle of the row.
            const QRect top(inner.left(), r.top() + 4, inner.width(), r.height() / 2 - 2);
            p->drawText(top, Qt::AlignLeft | Qt::AlignBottom,
                        QFontMetrics(bold).elidedText(text, Qt::ElideRight, inner.width()));
            QFont small = font;
            small.setPixelSize(11);
            p->setFont(small);
            p->setPen(StockTheme::slate());
            const QRect bottom(inner.left(), r.center().y() + 1, inner.width(), r.height() / 2 - 4);
            p->drawText(
                bottom, Qt::AlignLeft | Qt::AlignTop,
                QFontMetrics(small).elidedText(index.data(StockTableModel::LongNameRole).toString(),
                                               Qt::ElideRight, inner.width()));
            break;
        }
        case CellKind::Badge: {
            const QColor tone = StockTheme::availabilityTone(
                index.data(StockTableModel::AvailableRole).toLongLong());
            QFont bold = font;
            bold.setWeight(QFont::ExtraBold);
            p->setFont(bold);
            // The pill goes right only if the model's alignment has the right flag; centred or
            // unset alignment falls to the left.
            pill::paint(p, inner, text, badgeStyle(tone),
                        align & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft);
            break;
        }
        case CellKind::Usage: {
            const double usage = index.data(StockTableModel::UsageRole).toDouble();
            const QRectF track(inner.left(), r.center().y() - 3, 46, 6);
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(palette::slate200));
            p->drawRoundedRect(track, 3, 3);
            // The bar is limited to its track while the text beside it still shows what the model
            // gives. A usage of 0.5 fills 23 of the 46 px; 1.3 fills all 46 and no more.
            const double fill = std::clamp(usage, 0.0, 1.0);
            // Zero or negative usage leaves the bare track, without a rounded stub at its left
            // end.
            if (fill > 0) {
                p->setBrush(StockTheme::blue());
                p->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fill, 6), 3,
                                   3);
            }
            p->setPen(QColor(palette::slate800));
            // The label starts 54 px in, which is the 46 px track plus an 8 px gap.
            p->drawText(QRect(inner.left() + 54, r.top(), inner.width() - 54, r.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, text);
            break;
        }
        case CellKind::Users: {
            const int count = index.data(StockTableModel::UserCountRole).toInt();
            const QColor ink = count > 0 ? StockTheme::blue() : QColor(palette::slate500);
            const QColor fill = count > 0 ? StockTheme::colorAt(StockTheme::blue(), 0.08)
                                          : QColor(palette::slate100);
            // The person icon before the count; never narrower than the count needs.
            pill::Style style;
            style.background = fill;
            style.foreground = ink;
            style.padding = 8;
            style.leading = 16; // the icon from 6 px, the count from 24 px
            style.minWidth = 48;
            style.height = 22;
            style.radius = 11;
            p->setFont(font);
            // The pill may be wider than its minimum, so the icon is placed from the rectangle
            // that was really painted.
            const QRect box =
                pill::paint(p, QRect(inner.left(), r.top(), inner.width(), r.height()), text,
                            style, Qt::AlignLeft);
            p->setFont(icons::font(14));
            p->setPen(ink);
            p->drawText(box.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        icons::glyph(QStringLiteral("person")));
            break;
        }
        case CellKind::Chevron: {
            const bool hover = option.state & QStyle::State_MouseOver;
            p->setOpacity(hover ? 1.0 : 0.55);
            p->setFont(icons::font(18));
            p->setPen(StockTheme::slate());
            p->drawText(r, Qt::AlignCenter, icons::glyph(QStringLiteral("chevron_right")));
            break;
        }
        case CellKind::Code:
            if (!text.trimmed().isEmpty()) {
                // The code with its copy icon, as the panel's chip shows it.
                const QRect icon = copyIconRect(inner, text, font, p->device());
                // The text rectangle ends 4 px before the icon, the same room that shownCode()
                // fits the code into.
                p->drawText(
                    QRect(inner.left(), r.top(), icon.left() - inner.left() - 4, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    stock_cells::shownCode(inner, text, font, p->device()));
                p->setFont(icons::font(13));
                p->setPen(QColor(palette::slate500));
                p->drawText(icon, Qt::AlignCenter, icons::glyph(QStringLiteral("content_copy")));
                break;
            }
            // A blank code gets no icon and is drawn as plain text, where the root form puts its
            // dash.
            [[fallthrough]];
        case CellKind::Text: {
            QString shown = text;
            // Only the root form marks blanks: a hyphen for a code, a long dash for other text. In
            // the user form a blank cell stays blank.
            if (m_model->isRoot() && text.trimmed().isEmpty()) {
                shown = kind == CellKind::Code ? QStringLiteral("-") : QStringLiteral("—");
                p->setPen(QColor(palette::slate400));
            }
            p->drawText(inner, int(align) | Qt::TextSingleLine,
                        QFontMetrics(font).elidedText(shown, Qt::ElideRight, inner.width()));
            break;
        }
        }
        // The view has its own selection switched off, so the chosen batch is marked from the
        // model's role, as a 3 px strip at the left edge of the first column.
        if (index.column() == 0 && index.data(StockTableModel::SelectedRole).toBool())
            p->fillRect(QRect(r.left(), r.top(), 3, r.height()), StockTheme::blue());
        p->setPen(QColor(palette::slate100));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {60, 48};
    }

    // A press on a code's copy icon copies the code ("Deal code") instead of choosing the row.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonRelease;
        if (press && CellKind(index.data(StockTableModel::KindRole).toInt()) == CellKind::Code) {
            // The full code from the model is tested and copied, not the shortened text that the
            // cell may show.
            const QString code = index.data().toString();
            const int pad = m_model->isRoot() || m_compactPad ? 8 : 14;
            const QRect inner = option.rect.adjusted(pad, 0, -pad, 0);
            // The cast holds because the event type was checked above: button presses and releases
            // arrive as QMouseEvent.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (!code.trimmed().isEmpty() &&
                copyIconRect(inner, code, option.font).contains(mouse->position().toPoint())) {
                // The press only sets the flag and the release does the copying. Returning true
                // does not stop the view from emitting clicked after the release, so the flag is
                // what tells the click handler to leave the row alone.
                if (event->type() == QEvent::MouseButtonPress)
                    m_copyPressed = true;
                else
                    copyable_code::copyCodeToClipboard(const_cast<QWidget *>(option.widget), code,
                                                       QStringLiteral("Deal code"));
                return true;
            }
            if (event->type() == QEvent::MouseButtonPress)
                m_copyPressed = false;
        }
        return ResizableCell::editorEvent(event, model, option, index);
    }

    // The click that follows a press on a copy icon is the copy's, not the row's.
    bool takeCopyPress()
    {
        // Reading clears the flag, so one press on an icon holds back one click and the next click
        // chooses its row again.
        const bool pressed = m_copyPressed;
        m_copyPressed = false;
        return pressed;
    }

    // The user table below 520 wide: narrower cell padding.
    bool m_compactPad = false;

private:
    const StockTableModel *m_model;
    bool m_copyPressed = false;
};

// Turns the model's root columns into the form that the width store and the root header work with.
// Keys are carried over unchanged, since a tapped heading is later looked up in the model by its
// key.
QList<TableColumn> stockTableColumns()
{
    QList<TableColumn> columns;
    for (const StockTableModel::Column &c : StockTableModel::rootColumns()) {
        TableColumn column;
        column.key = c.key;
        column.label = c.header;
        column.width = c.width;
        column.minWidth = 56;
        // The actions column keeps its width; the others can be dragged, with 56 as their minimum.
        column.resizable = c.key != u"actions";
        columns << column;
    }
    return columns;
}

} // namespace

// The user table's header, 38 high: each column's text at its alignment in the table's heading
// grey, the active column's in blue with its arrow after a left-aligned text and before a
// right-aligned one; smaller text and room in the compact form.
class StockUserHeader : public QHeaderView
{
public:
    StockUserHeader(StockTableModel *model, QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent), m_model(model),
          m_look(TableDensity::dataTableTheme())
    {
        setObjectName(QStringLiteral("stockUserHeader"));
        setSectionsClickable(true);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedHeight(m_look.headingRowHeight);
    }

    // Affects text size and padding at painting time only, so a repaint is enough. Column widths
    // are set separately in applyUserWidths().
    void setCompact(bool compact)
    {
        if (compact == m_compact)
            return;
        m_compact = compact;
        viewport()->update();
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        if (!rect.isValid())
            return;
        p->save();
        p->fillRect(rect, m_look.headingBackground);
        // The rule is at least 1 px thick even if the theme's width rounds to zero, and it grows
        // upwards from the section's last pixel row.
        const int line = std::max(1, qRound(m_look.headingBottomLineWidth));
        p->fillRect(QRect(rect.left(), rect.bottom() + 1 - line, rect.width(), line),
                    m_look.headingBottomLine);
        const QList<StockTableModel::Column> &columns = m_model->columns();
        if (logical >= 0 && logical < columns.size()) {
            const StockTableModel::Column &column = columns.at(logical);
            const int pad = m_compact ? 8 : 14;
            const QRect room = rect.adjusted(pad, 0, -pad, 0);
            // A column without a sort field can never be active, so it shows no arrow whatever the
            // model sorts by.
            const bool active = column.sort && *column.sort == m_model->sortField();
            const QFont font = controls::textFont(m_compact ? 10.5 : 11.5, theme::weightBold,
                                                  controls::tableHeadingLetterSpacing);
            const QFontMetrics metrics(font);
            const int arrow = m_look.headingIconSize;
            // The arrow and its gap are taken off before the heading is shortened, so a long
            // active heading loses letters rather than its arrow.
            const int arrowRoom = active ? arrow + m_look.headingIconGap : 0;
            const QString shown = metrics.elidedText(column.header, Qt::ElideRight,
                                                     std::max(0, room.width() - arrowRoom));
            const int textWidth = metrics.horizontalAdvance(shown);
            const bool right = column.align & Qt::AlignRight;
            // Text and arrow are placed as one block. With room from 14 to 113, text 40 wide and
            // 18 for arrow and gap, a right-aligned block starts at 114 - 40 - 18 = 56: the arrow
            // stands at 56 and the text runs from 74 to 113.
            int x = right ? room.right() + 1 - textWidth - arrowRoom : room.left();
            const QColor blue = QColor::fromRgb(0x2563EB);
            const auto paintArrow = [&](int at) {
                icons::icon(m_model->ascending() ? QStringLiteral("arrow_upward")
                                                 : QStringLiteral("arrow_downward"),
                            blue, arrow)
                    .paint(p, QRect(at, rect.top() + (rect.height() - arrow) / 2, arrow, arrow));
            };
            if (active && right) {
                paintArrow(x);
                x += arrowRoom;
            }
            p->setFont(font);
            p->setPen(active ? blue : m_look.headingTextColor);
            p->drawText(QRect(x, rect.top(), textWidth, rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, shown);
            if (active && !right)
                paintArrow(x + textWidth + m_look.headingIconGap);
        }
        p->restore();
    }

private:
    StockTableModel *m_model;
    DataTableTheme m_look;
    bool m_compact = false;
};

// Builds the model and the width store first, because the delegate and both headers take pointers
// to them. Both headers start hidden; the applyForm() call at the end installs the one that fits
// the model.
StockTable::StockTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stockTable"));
    m_model = new StockTableModel(this);
    m_sizes = new TableColumnSizes(stockTableColumns(), QString::fromLatin1(kTableId), this);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("stockTableView"));
    m_view->setModel(m_model);
    // A view does not take ownership of its delegate, so the delegate is parented to the view.
    // m_cells keeps it for later calls, which cast it back to this class; no other delegate type
    // may be stored there.
    auto *cells = new StockCellDelegate(m_sizes, m_model, m_view);
    m_view->setItemDelegate(cells);
    m_cells = cells;
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setMouseTracking(true);
    m_view->verticalHeader()->hide();
    register_view::setUp(m_view, 48);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    // Both headers belong to the table, not the view, which deletes a header it lets go of.
    m_rootHeader = new ResizableHeaderRow(m_sizes, this);
    m_rootHeader->hide();
    connect(m_rootHeader, &ResizableHeaderRow::sortTapped, this, &StockTable::onSortKey);
    m_userHeader = new StockUserHeader(m_model, this);
    m_userHeader->hide();
    // Gives the user header the same path as the root header by turning the section into its
    // column key. value() yields a default column for an index out of range, where at() would
    // assert.
    connect(m_userHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        onSortKey(m_model->columns().value(section).key);
    });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (static_cast<StockCellDelegate *>(m_cells)->takeCopyPress())
            return;
        if (index.isValid())
            emit batchTapped(m_model->batchAt(index.row()));
    });
    // Stored widths belong to the root form. The user form shares out its own widths, so changes
    // are ignored while it shows.
    connect(m_sizes, &TableColumnSizes::changed, this, [this] {
        if (m_model->isRoot())
            m_rootHeader->applyWidths();
    });

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("stockEmptyState"));
    auto *emptyLayout = new QVBoxLayout(m_empty);
    auto *emptyIcon = new QLabel(icons::glyph(QStringLiteral("inbox")), m_empty);
    emptyIcon->setFont(icons::font(40));
    auto *emptyTitle = new QLabel(QStringLiteral("No stock batches found"), m_empty);
    auto *emptyHint = new QLabel(QStringLiteral("Try clearing the search or filters."), m_empty);
    for (QLabel *l : {emptyIcon, emptyTitle, emptyHint}) {
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText);
        emptyLayout->addWidget(l);
    }

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("stockTableFooter"));
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(12, 6, 12, 6);
    m_count = new QLabel(footer);
    m_count->setObjectName(QStringLiteral("stockFooterCount"));
    m_count->setTextFormat(Qt::RichText);
    m_hint = new QLabel(QStringLiteral("Drag a column edge to resize · double-click it to reset"),
                        footer);
    m_hint->setObjectName(QStringLiteral("stockFooterHint"));
    m_reset = new ResetColumnWidthsButton(m_sizes, footer);
    m_reset->setObjectName(QStringLiteral("stockResetWidths"));
    footerLayout->addWidget(m_count);
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_hint);
    footerLayout->addWidget(m_reset);

    // applyForm() finds the closing stretch as the last item of this layout, so anything added
    // later must go in before it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_empty);
    layout->addWidget(footer);
    layout->addStretch(0); // what the user table leaves below its footer

    m_sizes->load();
    applyForm();
}

// Replaces the batches, with the total supplied by the caller. The old form has to be compared
// before setRoot() overwrites it, otherwise the header and layout would not follow a change of
// form.
void StockTable::setBatches(const QList<StockBatch> &batches,
                            const std::optional<StockBatch> &selected, bool isRoot,
                            qsizetype totalCount)
{
    const bool formChanged = isRoot != m_model->isRoot();
    m_model->setRoot(isRoot);
    m_model->setBatches(batches);
    m_total = totalCount;
    showState(selected, formChanged);
}

// Narrows the batches the model already holds instead of taking new ones. The total then comes
// from the model's own records, so the footer can set the rows shown against it.
void StockTable::showFiltered(const stock_models::StockFilter &filter,
                              const std::optional<StockBatch> &selected, bool isRoot)
{
    const bool formChanged = isRoot != m_model->isRoot();
    m_model->setRoot(isRoot);
    m_model->setFilter(filter);
    m_total = m_model->records().size();
    showState(selected, formChanged);
}

// Shared last step of setBatches() and showFiltered(). It reads the row count for the empty
// notice, footer and height, so the model and m_total must be up to date before it runs.
void StockTable::showState(const std::optional<StockBatch> &selected, bool formChanged)
{
    m_model->setSelectedId(selected ? selected->batchId() : std::nullopt);
    if (formChanged)
        applyForm();
    m_empty->setVisible(m_model->rowCount() == 0);
    // The count in bold; "  ·  of" and the total in grey, its blanks kept.
    const FooterParts parts = footerParts();
    // The label shows rich text, so the number is escaped; the noun is one of two fixed words.
    // Rich text would also fold the double blanks before the total, which is why that span asks
    // for preserved white space.
    QString html = QStringLiteral("<b>%1</b>%2").arg(parts.count.toHtmlEscaped(), parts.noun);
    if (!parts.ofTotal.isEmpty())
        html += QStringLiteral("<span style=\"color:%1; white-space:pre;\">%2</span>")
                    .arg(StockTheme::slate().name(), parts.ofTotal.toHtmlEscaped());
    m_count->setText(html);
    updateSortIndicator();
    fitUserHeight();
}

// The noun follows the rows shown, not the total: 1 of 12 reads "1 batch  ·  of 12". When both
// numbers agree the total is left out.
StockTable::FooterParts StockTable::footerParts() const
{
    const qsizetype shown = m_model->rowCount();
    FooterParts parts;
    parts.count = StockTheme::qty(shown);
    parts.noun = shown == 1 ? QStringLiteral(" batch") : QStringLiteral(" batches");
    if (shown != m_total)
        parts.ofTotal = QStringLiteral("  ·  of ") + StockTheme::qty(m_total);
    return parts;
}

QString StockTable::footerText() const
{
    const FooterParts parts = footerParts();
    return parts.count + parts.noun + parts.ofTotal;
}

// Switches header, stretch, scroll bar, widths and footer tools to the model's current form. It
// can be called again for the same form, since the header is swapped only if it differs from the
// one installed.
void StockTable::applyForm()
{
    const bool root = m_model->isRoot();
    QHeaderView *next = root ? static_cast<QHeaderView *>(m_rootHeader) : m_userHeader;
    if (QHeaderView *shown = m_view->horizontalHeader(); shown != next) {
        // Taken back from the view first, so that it keeps the header it lets go of.
        if (shown == m_rootHeader || shown == m_userHeader) {
            // setHorizontalHeader() deletes the old header if it is still the view's child, and a
            // later switch back would then use a dead pointer. The view's own default header is
            // not taken back, so it goes at the first swap.
            shown->setParent(this);
            shown->hide();
        }
        m_view->setHorizontalHeader(next);
        next->show();
    }
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    if (layout) {
        // The root table fills its room; the user table stands at the top of it.
        layout->setStretchFactor(m_view, root ? 1 : 0);
        // The spare height goes to the view in the root form and to the trailing stretch in the
        // user form, so the user footer sits directly under its rows.
        layout->setStretch(layout->count() - 1, root ? 0 : 1);
    }
    if (root) {
        m_rootHeader->applyWidths();
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Lifts the height limit that fitUserHeight() set while the user form was showing;
        // otherwise the root table could not fill its room.
        m_view->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        applyUserWidths();
    }
    m_hint->setVisible(root);
    m_reset->setVisible(root);
    updateSortIndicator();
    fitUserHeight();
}

// Caps the user table at the height of its content, so it must run again whenever the rows change.
// A 38 px header, five 48 px rows and a 1 px frame give 38 + 240 + 2 = 280. It is a maximum, so
// the view can still be made smaller.
void StockTable::fitUserHeight()
{
    if (m_model->isRoot())
        return;
    const int frame = 2 * m_view->frameWidth();
    m_view->setMaximumHeight(m_userHeader->height() + m_view->verticalHeader()->length() + frame);
}

// Treats the model's column widths as shares of the viewport. With 600 px of room, widths of 100,
// 200 and 100 become 150, 300 and 150. Rounding down can leave a few pixels free at the right, but
// the columns never exceed the room, which suits the hidden scroll bar.
void StockTable::applyUserWidths()
{
    if (m_model->isRoot())
        return;
    const int room = m_view->viewport()->width();
    m_compact = width() < 520;
    // Delegate and header get the same compact flag, so that cell text and headings keep the same
    // left and right padding.
    static_cast<StockCellDelegate *>(m_cells)->m_compactPad = m_compact;
    m_userHeader->setCompact(m_compact);
    int shares = 0;
    for (const auto &c : m_model->columns())
        shares += c.width;
    // The lower limit of 1 prevents a division by zero if the widths add up to nothing.
    for (int i = 0; i < m_model->columnCount(); ++i)
        m_view->setColumnWidth(i, room * m_model->columns().at(i).width / std::max(1, shares));
}

// Sets Qt's sort indicator on whichever header is installed. StockUserHeader paints its arrow from
// the model instead, so for that form the arrow does not depend on this indicator.
void StockTable::updateSortIndicator()
{
    QHeaderView *header = m_view->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(m_model->columnOf(m_model->sortField()),
                             m_model->ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Both headers end here. Keys that are unknown or belong to a column without a sort field are
// ignored; the direction is left to the model and read back for the indicator.
void StockTable::onSortKey(const QString &key)
{
    for (const auto &c : m_model->columns()) {
        if (c.key == key && c.sort) {
            m_model->sortBy(*c.sort);
            updateSortIndicator();
            return;
        }
    }
}

void StockTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Shares out the user columns for the new width and rechecks the 520 px limit for the compact
    // form. In the root form the call returns at once and the stored widths stay.
    applyUserWidths();
}
