/*
 * Shows one page of leads either as a table or as compact rows, and builds the bar of page
 * buttons. Each view leaves the painting to its own delegate, which reads the InsightsLeadsModel,
 * and emits leadOpened with the id of the clicked row. A view's height follows from the row count,
 * so a model reset makes it ask the layout for a new size. The pager knows nothing of the model:
 * it takes its figures once, in the constructor, and passes a clicked page on through goTo.
 */
#include "features/lead_insights/widgets/insights_leads_view.h"

#include "core/widgets/layout_clear.h"
#include "core/widgets/pill.h"
#include "features/lead_insights/widgets/insights_font.h"
#include "features/lead_insights/models/insights_figures.h"
#include "features/lead_insights/models/insights_leads_model.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
const QColor kDark(0x1E, 0x29, 0x3B);
const QColor kShade(0xF8, 0xFA, 0xFC);
} // namespace

// Paints one cell as a main line with an optional second line, centred together. The cast of
// index.model() needs the view to sit directly on an InsightsLeadsModel; a proxy model in between
// would break it.
void InsightsLeadsDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    p->save();
    // Text stops 10 px before the cell's right edge, while the fills below use the full rect so
    // that the shading runs on across the columns.
    const QRect r = option.rect.adjusted(0, 0, -10, 0);
    if (index.row() % 2 == 1)
        p->fillRect(option.rect, kShade);
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(option.rect, QColor(0x00, 0x4B, 0x93, 14));
    const auto *model = static_cast<const InsightsLeadsModel *>(index.model());
    const InsightsLeadsModel::Column column = model->columnAt(index.column());
    const bool right = column == InsightsLeadsModel::CreatedCol;
    const Qt::Alignment align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const QString main = index.data(Qt::DisplayRole).toString();
    const QVariant second = index.data(InsightsLeadsModel::SecondLineRole);
    QFont mainFont = option.font;
    const QFont small = insights_font::scaled(option.font, 0.85);
    const QFontMetrics sm(small);
    // The 2 is the gap between the lines; secondRect starts at bottom() + 3 because
    // QRect::bottom() is top + height - 1. With a 22 px pill and a 14 px small font in a 52 px
    // row, secondH is 16 and the block starts (52 - 22 - 16) / 2 = 7 px down. Without a second
    // line the main line is centred alone.
    const int secondH = second.isNull() ? 0 : sm.height() + 2;
    const int mainH = column == InsightsLeadsModel::StatusCol ? 22 : QFontMetrics(mainFont).height();
    const int top = r.top() + (r.height() - mainH - secondH) / 2;
    const QRect mainRect(r.left(), top, r.width(), mainH);
    if (column == InsightsLeadsModel::StatusCol) {
        const QColor c = index.data(InsightsLeadsModel::StatusColorRole).value<QColor>();
        pill::Style s;
        s.foreground = c;
        QColor bg = c;
        bg.setAlphaF(0.12);
        s.background = bg;
        QFont pf = small;
        pf.setBold(true);
        p->setFont(pf);
        pill::paint(p, mainRect, main, s, Qt::AlignLeft);
    } else {
        if (column == InsightsLeadsModel::LeadCol)
            mainFont.setBold(true);
        if (column == InsightsLeadsModel::CreatedCol)
            mainFont = small;
        p->setFont(mainFont);
        const QVariant tone = index.data(InsightsLeadsModel::MainToneRole);
        // The model may leave the tone unset; the dark default then applies.
        p->setPen(tone.isValid() ? tone.value<QColor>() : kDark);
        p->drawText(mainRect, align,
                    QFontMetrics(mainFont).elidedText(main, Qt::ElideRight, mainRect.width()));
    }
    if (!second.isNull()) {
        p->setFont(small);
        const QVariant tone = index.data(InsightsLeadsModel::SecondToneRole);
        p->setPen(tone.isValid() ? tone.value<QColor>() : QColor(0x64, 0x74, 0x8B));
        const QRect secondRect(r.left(), mainRect.bottom() + 3, r.width(), sm.height());
        p->drawText(secondRect, align, sm.elidedText(second.toString(), Qt::ElideRight, r.width()));
    }
    p->restore();
}

QSize InsightsLeadsDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The table sets its widths in fitColumns() and its heights through the vertical header, so
    // the 100 is only nominal.
    return {100, InsightsLeadsTable::kRowHeight};
}

namespace {

// What both leads lists are: frameless, not selectable or editable, as tall as their rows
// (no scroll bars of their own), a click opens a lead.
void setUpInsightsLeadList(QAbstractItemView *view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMouseTracking(true);
    view->setCursor(Qt::PointingHandCursor);
    // Fixed makes the layout take the height from sizeHint() as it is. With both scroll bars off,
    // a lower view would cut off its last rows.
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace

InsightsLeadsTable::InsightsLeadsTable(InsightsLeadsModel *model, QWidget *parent)
    : QTableView(parent), m_model(model)
{
    setObjectName(QStringLiteral("insightsLeadsTable"));
    setModel(model);
    // A view doesn't take ownership of its delegate, so the parent given here is what frees it.
    // The model isn't owned either and must outlive the table.
    setItemDelegate(new InsightsLeadsDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setUpInsightsLeadList(this);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        emit leadOpened(index.data(InsightsLeadsModel::LeadIdRole).toLongLong());
    });
    // Connected after setModel(), so the view has handled the reset by the time the columns are
    // fitted to the new model state.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        updateGeometry();
    });
}

// Shares the viewport width among the columns by weight. Integer division rounds down, so the last
// column takes what is left: weights 3, 2 and 2 at 500 px give 214, 142 and 144, with no strip
// left at the right.
void InsightsLeadsTable::fitColumns()
{
    int total = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        total += InsightsLeadsModel::columnWeight(m_model->columnAt(c));
    // No columns, or only zero weights, would otherwise divide by zero below.
    if (total <= 0)
        return;
    const int w = viewport()->width();
    int used = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int cw = c == m_model->columnCount() - 1
                           ? w - used
                           : w * InsightsLeadsModel::columnWeight(m_model->columnAt(c)) / total;
        setColumnWidth(c, cw);
        used += cw;
    }
}

QSize InsightsLeadsTable::sizeHint() const
{
    // 10 rows give 522 px. minimumSizeHint() returns the same size, so a layout won't squeeze the
    // table below its rows or below 600 px in width.
    return {600, int(m_model->rowCount()) * kRowHeight + 2};
}

void InsightsLeadsTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The header sections are Fixed and don't follow the width by themselves.
    fitColumns();
}

// ---------------------------------------------------------------------------------------------

QString InsightsNarrowDelegate::contactLine(const InsightsLeadsModel &model, int row)
{
    const InsightsLeadsModel::Row &r = model.rowAt(row);
    return r.lead.phone.isEmpty() ? r.sourceLabel
                                  : r.lead.phone + QStringLiteral("  •  ") + r.sourceLabel;
}

// paint() draws this text in two colours by cutting off the leading next step and bullet, so both
// places must build that prefix alike. A next step "Call" and a last activity "Note" by "Ana" give
// "Call  •  Last: Note Ana".
QString InsightsNarrowDelegate::stepLine(const InsightsLeadsModel &model, int row)
{
    const InsightsLeadsModel::Row &r = model.rowAt(row);
    // A closed lead has no step line, and paint() skips the third line on an empty result.
    if (r.lead.status == QLatin1String("LOST") || r.lead.status == QLatin1String("CONVERTED"))
        return {};
    QString last;
    // The dash is the text for no last activity, so no "Last:" part is built for it.
    if (r.last.text != QLatin1String("—")) {
        last = QStringLiteral("Last: ") + r.last.text;
        if (r.last.byLine)
            last += QLatin1Char(' ') + *r.last.byLine;
    }
    return r.next.text + QStringLiteral("  •  ") + last;
}

// Works from the right edge inwards: the right column takes the width its texts need, and the
// middle gets the rest. The hover fill comes first so that it lies under the bar and the texts.
void InsightsNarrowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const auto *model = static_cast<const InsightsLeadsModel *>(index.model());
    const InsightsLeadsModel::Row &r = model->rowAt(index.row());
    p->save();
    const QRect box = option.rect;
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(box, QColor(0x00, 0x4B, 0x93, 14));
    p->setPen(QColor(0xE2, 0xE8, 0xF0));
    p->drawLine(box.bottomLeft(), box.bottomRight());
    p->fillRect(QRect(box.left(), box.top() + (box.height() - 46) / 2, 4, 46), r.statusColor);
    const QFont small = insights_font::scaled(option.font, 0.85);
    const QFontMetrics sm(small);
    // Right column: pill, detail, created.
    QFont pf = small;
    pf.setBold(true);
    pill::Style s;
    s.foreground = r.statusColor;
    QColor bg = r.statusColor;
    bg.setAlphaF(0.12);
    s.background = bg;
    const int pillW = pill::sizeFor(pf, r.statusLabel, s).width();
    // The widest of the three sets the column, with the detail counted up to 130 px. A pill of 70,
    // a detail of 180 and a date of 60 give 130, and the detail is elided; a pill of 150 would
    // give the detail 150.
    const int rightW = std::max({pillW, r.detail ? std::min(130, sm.horizontalAdvance(*r.detail)) : 0,
                                 sm.horizontalAdvance(r.created)});
    // The middle block is measured from right.left() and ends 10 px before it.
    const QRect right(box.right() - rightW - 8, box.top() + 8, rightW, box.height() - 16);
    p->setFont(pf);
    pill::paint(p, QRect(right.left(), right.top(), right.width(), 22), r.statusLabel, s,
                Qt::AlignRight);
    p->setFont(small);
    // 22 px of pill and a 2 px gap. Without a detail the creation day moves up into this place.
    int y = right.top() + 24;
    if (r.detail) {
        p->setPen(QColor(0x64, 0x74, 0x8B));
        p->drawText(QRect(right.left(), y, right.width(), sm.height()), Qt::AlignRight,
                    sm.elidedText(*r.detail, Qt::ElideRight, right.width()));
        y += sm.height() + 2;
    }
    p->setPen(QColor(0x94, 0xA3, 0xB8));
    p->drawText(QRect(right.left(), y, right.width(), sm.height()), Qt::AlignRight, r.created);
    // Middle: name, contact line, step line.
    const QRect mid(box.left() + 14, box.top() + 10, right.left() - box.left() - 24, box.height() - 20);
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(QColor(0x1E, 0x29, 0x3B));
    const QFontMetrics bm(bold);
    p->drawText(QRect(mid.left(), mid.top(), mid.width(), bm.height()), Qt::AlignLeft,
                bm.elidedText(r.lead.name, Qt::ElideRight, mid.width()));
    p->setFont(small);
    p->setPen(QColor(0x94, 0xA3, 0xB8));
    int line = mid.top() + bm.height() + 2;
    p->drawText(QRect(mid.left(), line, mid.width(), sm.height()), Qt::AlignLeft,
                sm.elidedText(contactLine(*model, index.row()), Qt::ElideRight, mid.width()));
    line += sm.height() + 2;
    const QString step = stepLine(*model, index.row());
    if (!step.isEmpty()) {
        // Must equal the start of stepLine()'s result, as step.mid(first.size()) below takes the
        // remainder. For "Call" that is 9 characters, which leaves the text from "Last:" on.
        const QString first = r.next.text + QStringLiteral("  •  ");
        // Capped at the middle's width, so a long next step never runs into the right column;
        // restW is then 0.
        const int firstW = std::min(mid.width(), sm.horizontalAdvance(first) + pill::kSlack);
        p->setPen(r.next.tone);
        p->drawText(QRect(mid.left(), line, firstW, sm.height()), Qt::AlignLeft,
                    sm.elidedText(first, Qt::ElideRight, firstW));
        p->setPen(r.last.tone);
        const int restW = mid.width() - firstW;
        p->drawText(QRect(mid.left() + firstW, line, restW, sm.height()), Qt::AlignLeft,
                    sm.elidedText(step.mid(first.size()), Qt::ElideRight, restW));
    }
    p->restore();
}

QSize InsightsNarrowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {100, InsightsLeadRows::kRowHeight};
}

// Shows the lost words one per line for a row that has both them and a detail. The tip answers
// anywhere on the row, not just over the detail, and other rows keep the default behaviour.
bool InsightsNarrowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *model = static_cast<const InsightsLeadsModel *>(index.model());
    const InsightsLeadsModel::Row &r = model->rowAt(index.row());
    if (r.lostWords.isEmpty() || !r.detail)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), r.lostWords.join(QLatin1Char('\n')), view);
    return true;
}

InsightsLeadRows::InsightsLeadRows(InsightsLeadsModel *model, QWidget *parent)
    : QListView(parent), m_model(model)
{
    setObjectName(QStringLiteral("insightsLeadRows"));
    setModel(model);
    setItemDelegate(new InsightsNarrowDelegate(this));
    // Lets the view measure one row for all of them, which holds only while the delegate's
    // sizeHint() is the same for every row.
    setUniformItemSizes(true);
    setUpInsightsLeadList(this);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        emit leadOpened(index.data(InsightsLeadsModel::LeadIdRole).toLongLong());
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
}

QSize InsightsLeadRows::sizeHint() const
{
    // Uses the same kRowHeight as the delegate's sizeHint(); the two must stay equal for the rows
    // to fit.
    return {400, int(m_model->rowCount()) * kRowHeight + 2};
}

// ---------------------------------------------------------------------------------------------

InsightsPager::InsightsPager(int page, int pageCount, qint64 first, qint64 last, qint64 total,
                             bool busy, std::function<void(int)> goTo, QWidget *parent)
    : QWidget(parent)
{
    // Pages count from 1. Nothing here updates the page or the busy state later, so a change of
    // either needs a new pager.
    setObjectName(QStringLiteral("insightsPager"));
    m_range = new QLabel(insights_figures::pagerRangeText(first, last, total), this);
    m_range->setStyleSheet(QStringLiteral("color:#64748B;font-weight:600;"));
    m_controls = new QWidget(this);
    auto *row = new QHBoxLayout(m_controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Adds each button to the row as it is made, so the order of the calls is the order on screen.
    const auto make = [&](const QString &text, const QString &tip, bool enabled, bool selected,
                          int target) {
        auto *b = new QPushButton(text, m_controls);
        b->setMinimumSize(32, 32);
        b->setEnabled(enabled);
        if (enabled && !tip.isEmpty())
            b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        // Every state names its text colour: the theme's buttons write white, on white here.
        b->setStyleSheet(
            selected
                ? QStringLiteral("QPushButton,QPushButton:disabled{background:#004B93;"
                                 "color:white;font-weight:bold;border:none;border-radius:8px;}")
                : QStringLiteral("QPushButton{border:1px solid #E2E8F0;border-radius:8px;"
                                 "background:white;color:#1E293B;font-weight:600;}"
                                 "QPushButton:hover{background:#F1F5F9;}"
                                 "QPushButton:disabled{background:#F8FAFC;color:#94A3B8;}"));
        // goTo and target are copied because the click comes long after the constructor's locals
        // are gone.
        QObject::connect(b, &QPushButton::clicked, b, [goTo, target] { goTo(target); });
        row->addWidget(b);
        return b;
    };
    // Previous and next stay out of m_items, so numberTexts() and button() cover just the numbers
    // and gaps.
    m_prev = make(QStringLiteral("‹"), QStringLiteral("Previous page"), page >= 2 && !busy, false,
                  page - 1);
    for (int n : insights_figures::pagerNumbers(page, pageCount)) {
        // A 0 in the list stands for a gap, shown as a label that can't be clicked.
        if (n == 0) {
            auto *gap = new QLabel(QStringLiteral("…"), m_controls);
            gap->setStyleSheet(QStringLiteral("color:#94A3B8;"));
            row->addWidget(gap);
            m_items.append(gap);
            continue;
        }
        // The current page's button is disabled, which is why the selected style also names the
        // disabled state.
        m_items.append(make(QString::number(n), {}, n != page && !busy, n == page, n));
    }
    m_next = make(QStringLiteral("›"), QStringLiteral("Next page"), page < pageCount && !busy,
                  false, page + 1);
    // Direction and filling must match the wide arrangement of resizeEvent(), which leaves the
    // layout alone while the direction is already the wanted one.
    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_range);
    layout->addStretch(1);
    layout->addWidget(m_controls);
}

QString InsightsPager::rangeText() const
{
    return m_range->text();
}

QStringList InsightsPager::numberTexts() const
{
    QStringList out;
    for (QWidget *w : m_items) {
        if (auto *b = qobject_cast<QPushButton *>(w))
            out.append(b->text());
        else if (auto *l = qobject_cast<QLabel *>(w))
            out.append(l->text());
    }
    return out;
}

// Finds a number button by its exact text. Returns null for a page that isn't shown, such as one
// behind a gap, and for the gap text itself.
QPushButton *InsightsPager::button(const QString &text) const
{
    for (QWidget *w : m_items)
        if (auto *b = qobject_cast<QPushButton *>(w); b && b->text() == text)
            return b;
    return nullptr;
}

void InsightsPager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    auto *layout = static_cast<QBoxLayout *>(this->layout());
    const bool wide = width() >= 520;
    const QBoxLayout::Direction want = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Refills the layout only when the width crosses 520, not on each resize.
    if (layout->direction() == want)
        return;
    layout->setDirection(want);
    // Narrow: the controls first, the range text 8 below them.
    clearLayout(layout, LayoutClear::Keep);
    // The same two widgets go back in, so the clearing above must leave them alive. A refill is
    // needed because turning the direction alone would put the range text on top.
    if (wide) {
        layout->addWidget(m_range);
        layout->addStretch(1);
        layout->addWidget(m_controls);
    } else {
        layout->addWidget(m_controls, 0, Qt::AlignLeft);
        layout->addSpacing(8);
        layout->addWidget(m_range);
    }
}
