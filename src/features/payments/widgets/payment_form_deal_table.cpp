/*
 * Fills the body of the deals card from a controller and a table model, and lays live widgets over
 * the table's cells. The controller's deals, direction and rights signals run a full rebuild,
 * which picks loading, failure, empty or table and makes the row widgets anew; its selection
 * signal only refreshes values in the widgets already there. Edits travel the other way, a check
 * box or pay field calling the controller by deal key rather than by row. The table's height is
 * fitted last, since it depends on the page chosen.
 */
#include "features/payments/widgets/payment_form_deal_table.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/payments/models/payment_form_controller.h"
#include "features/payments/models/payment_form_deal_model.h"
#include "features/payments/payment_form_look.h"
#include "features/payments/widgets/payment_form_stamp_settle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace look = payment_form_look;
using Model = PaymentFormDealModel;

namespace {

const QRegularExpression &payAmountPattern()
{
    // Compiled on the first call and kept. "", "12", "12." and ".5" match; "12.345" and "-1" do
    // not.
    static const QRegularExpression pattern(QStringLiteral("^\\d*(\\.\\d{0,2})?$"));
    return pattern;
}

// A cell with a small grey second line under its text.
class DealCellDelegate : public ResizableCell
{
public:
    using ResizableCell::ResizableCell;

    // A row without a second line is left wholly to the base class. Otherwise the cell is split
    // and the base class draws only the upper part.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QString sub = index.data(Model::SubLineRole).toString();
        if (sub.isEmpty()) {
            ResizableCell::paint(painter, option, index);
            return;
        }
        // The main line in the upper half, the note in the lower.
        QStyleOptionViewItem top = option;
        // QRect's bottom is inclusive: a cell of height 40 at top 0 gets bottom 24, so the upper
        // part is 25 pixels and the note starts at 25 with 15 left.
        top.rect.setBottom(option.rect.top() + option.rect.height() * 3 / 5);
        ResizableCell::paint(painter, top, index);
        QRect rest = option.rect;
        rest.setTop(top.rect.bottom() + 1);
        // The painter goes on to other cells, so the font and pen set here must be put back.
        painter->save();
        // The base class saw only the upper rectangle, so the row's background has to be carried
        // into the lower part by hand. Without a colour in the model nothing is filled.
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (fill.canConvert<QColor>())
            painter->fillRect(rest, fill.value<QColor>());
        QFont f;
        f.setPixelSize(theme::textPx(look::subText));
        painter->setFont(f);
        painter->setPen(look::color(look::muted));
        const QRect text = rest.adjusted(8, 0, -8, -2);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QFontMetrics(f).elidedText(sub, Qt::ElideRight, text.width()));
        painter->restore();
    }
};

// A control at the start of its cell, padded as the cell texts are.
QWidget *inCell(QWidget *control)
{
    // Made without a parent: the view takes it over in setIndexWidget(), and place() deletes it if
    // its column is not shown.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(control);
    row->addStretch(1);
    return box;
}

// Equal stretches above and below keep the content and its text in the middle of whatever height
// the page gets. Adding the content to the layout also moves it under the new page.
QWidget *centred(QWidget *content, const QString &text, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(look::cardPadding, look::cardPadding * 2, look::cardPadding,
                               look::cardPadding * 2);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    auto *label = new QLabel(text, page);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("formRole", QStringLiteral("muted"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return page;
}

} // namespace

bool PaymentFormDealTable::isPayAmountText(const QString &text)
{
    return payAmountPattern().match(text).hasMatch();
}

// The controller may be null; the table then connects to nothing and stays on the loading page.
PaymentFormDealTable::PaymentFormDealTable(PaymentFormController *controller, QWidget *form,
                                           QWidget *parent)
    : QWidget(parent), m_controller(controller), m_form(form),
      m_model(new PaymentFormDealModel(controller, this))
{
    auto *inbox = new QLabel(this);
    inbox->setPixmap(
        icons::icon(QStringLiteral("inbox"), look::color(look::muted), 36).pixmap(36, 36));
    auto *empty = centred(inbox, QStringLiteral("No pending deals to show"), this);
    empty->setObjectName(QStringLiteral("dealsEmpty"));

    ResizableDataTable::Options options;
    options.defaultColumnWidth = look::columnWidth;
    options.minColumnWidth = look::columnMinWidth;
    options.headingRowColor = look::color(look::headingRow);
    m_table = new ResizableDataTable(QLatin1String(kTableId), m_model, options, this);
    m_table->setObjectName(QStringLiteral("dealTable"));
    QTableView *view = m_table->view();
    // Cell widgets are set by row number and their deals read with rowAt() of the same row, so the
    // view must not reorder rows. Ticks live in the controller, which is why the view's own
    // selection is off too.
    view->setSortingEnabled(false);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows can't be resized, as fitHeight() counts them all at dealRowHeight.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(look::dealRowHeight);
    auto *cells = new DealCellDelegate(m_table->sizes(), view);
    view->setItemDelegate(cells);
    // The delegate works with the table's column sizes object, so it must be handed the new one
    // when the table replaces it.
    connect(m_table, &ResizableDataTable::sizesReplaced, cells,
            [cells](TableColumnSizes *sizes) { cells->setSizes(sizes); });

    // Loading, the failure with Retry (never the deals of an earlier party), empty, the table.
    m_state = new LoadedStateView(m_table, this);
    m_state->setLoadingText(QStringLiteral("Loading deals..."));
    m_state->setEmptyWidget(empty);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        // The load is started without waiting for it. Its result shows here when a controller
        // signal leads to rebuild().
        if (m_controller)
            detach(m_controller->loadDeals());
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_state);

    if (controller) {
        connect(controller, &PaymentFormController::dealsChanged, this, [this] { rebuild(); });
        connect(controller, &PaymentFormController::directionChanged, this, [this] { rebuild(); });
        connect(controller, &PaymentFormController::rightsChanged, this, [this] { rebuild(); });
        connect(controller, &PaymentFormController::selectionChanged, this,
                [this] { followSelection(); });
    }
    // Shows what the controller already holds, since signals sent before this table existed were
    // missed.
    rebuild();
}

// Derived from the state view's phase instead of being stored, so the two can't drift apart.
PaymentFormDealTable::Page PaymentFormDealTable::page() const
{
    return m_state->byPhase<Page>(LoadingPage, ErrorPage, EmptyPage, TablePage);
}

// Rebuilds during one load share its number. Once that load has ended, the next call begins
// another, which the caller must then end with fail() or succeed() unless deals are still loading.
int PaymentFormDealTable::currentLoad()
{
    // The controller loads; each of its answers ends the load shown since it began.
    if (m_state->phase() != LoadedStateView::Phase::Loading)
        m_stateLoad = m_state->begin();
    return m_stateLoad;
}

// For the check box and the pay field this is the padded box made by inCell(), so callers look for
// the control among its children.
QWidget *PaymentFormDealTable::cellWidget(int row, int cell) const
{
    const int column = m_model->columnOf(cell);
    if (column < 0 || row < 0 || row >= m_model->rowCount())
        return nullptr;
    return m_table->view()->indexWidget(m_model->index(row, column));
}

void PaymentFormDealTable::rebuild()
{
    // The model goes first, as the row count and column places used below come from it.
    m_model->rebuild();
    // The order of the tests matters: a running load hides an old failure, and a failure is told
    // before the row count is looked at, so a failed load never reads as "No pending deals to
    // show".
    if (!m_controller || m_controller->loadingDeals()) {
        currentLoad();
        fitHeight();
        return;
    }
    if (!m_controller->dealsError().isEmpty()) {
        m_state->fail(currentLoad(), m_controller->dealsError());
        fitHeight();
        return;
    }
    if (m_model->rowCount() == 0) {
        m_state->succeed(currentLoad(), 0);
        fitHeight();
        return;
    }

    QTableView *view = m_table->view();
    const bool stampColumn = m_model->hasStampColumn();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const Model::Row &deal = m_model->rowAt(row);
        // Copied, because the lambdas below outlive the reference to the model's row.
        const PaymentDealKey key = deal.key;
        // Puts a widget in the column that shows the cell. The view owns it from then on and
        // deletes it when another takes its place; with the column hidden nobody would own it, so
        // it is deleted at once.
        const auto place = [&](int cell, QWidget *widget) {
            const int column = m_model->columnOf(cell);
            if (column < 0) {
                delete widget;
                return;
            }
            view->setIndexWidget(m_model->index(row, column), widget);
        };

        auto *check = new QCheckBox;
        check->setObjectName(QStringLiteral("dealCheck"));
        // Set before the connection is made, so that filling in the tick does not call the
        // controller.
        check->setChecked(m_controller->isTicked(key));
        connect(check, &QCheckBox::toggled, this, [this, key](bool ticked) {
            if (m_controller)
                m_controller->setDealTicked(key, ticked);
        });
        place(Model::SelectCell, inCell(check));

        const bool purchase = deal.kind == Model::RowKind::Purchase;
        place(Model::DealCell,
              new CopyableCode(purchase ? deal.purchase.dealCode : deal.sale.saleCode,
                               purchase ? QStringLiteral("Deal code") : QStringLiteral("Sale code"),
                               {}, QStringLiteral("-")));

        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("payAmountField"));
        field->setFixedWidth(look::payFieldWidth);
        QFont font = field->font();
        font.setPixelSize(theme::textPx(look::payFieldText));
        field->setFont(font);
        amount_field::install(field);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Amounts are held in paise: 125050 shows as "1250.50".
        field->setText(money::toFixed(money::fromPaise(m_controller->allocation(key)), 2));
        // textEdited comes only from the user's typing, so the setText() calls here and in
        // followSelection() don't feed back into the controller.
        connect(field, &QLineEdit::textEdited, this, [this, key](const QString &text) {
            if (m_controller)
                m_controller->updateAllocation(key, text);
        });
        place(Model::PayAmountCell, inCell(field));

        // Associate sales get no settle cell. The column is tested first so that no cell is built
        // just to be thrown away.
        if (stampColumn && deal.kind != Model::RowKind::AssociateSale) {
            const StampSettleTarget target =
                purchase ? payment_stamp_settle::purchaseTarget(deal.purchase)
                         : payment_stamp_settle::saleTarget(deal.sale);
            place(Model::SettleCell,
                  payment_stamp_settle::settleCell(m_controller, target, m_form, nullptr));
        }
        if (deal.kind == Model::RowKind::ClientSale)
            place(Model::StampTdsCell, payment_stamp_settle::saleChips(deal.sale));
    }
    // Only ever widens: a column the user has made wider than settleColumnWidth keeps its width.
    if (const int settle = m_model->columnOf(Model::SettleCell); settle >= 0)
        view->setColumnWidth(settle, std::max(view->columnWidth(settle), look::settleColumnWidth));
    // When the table was already on show, currentLoad() begins a new load and this ends it
    // straight away.
    m_state->succeed(currentLoad(), m_model->rowCount());
    fitHeight();
}

// Works on the existing widgets instead of rebuilding, so the field being typed in keeps its focus
// and cursor. On the other pages there is no table on show to update.
void PaymentFormDealTable::followSelection()
{
    if (!m_controller || page() != TablePage)
        return;
    m_model->refreshAmounts();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const PaymentDealKey key = m_model->rowAt(row).key;
        if (auto *box = cellWidget(row, Model::SelectCell)) {
            if (auto *check = box->findChild<QCheckBox *>()) {
                // setChecked() emits toggled, which would call setDealTicked() again in the middle
                // of the controller's own change.
                const QSignalBlocker quiet(check);
                check->setChecked(m_controller->isTicked(key));
            }
        }
        // A field keeps what is typed while it reads as the stored amount ("12." is 12.00).
        auto *box = cellWidget(row, Model::PayAmountCell);
        auto *field = box ? box->findChild<QLineEdit *>() : nullptr;
        if (!field)
            continue;
        const qint64 stored = m_controller->allocation(key);
        // Compared as paise, not as text. An empty field counts as 0 and so stays empty while
        // nothing is allocated; text that can't be read counts as 0 too.
        const qint64 shown =
            field->text().isEmpty() ? 0 : money::parsePaise(field->text()).value_or(0);
        if (shown != stored)
            field->setText(money::toFixed(money::fromPaise(stored), 2));
    }
}

// Must run after the state view has its new phase, because page() decides which branch applies.
void PaymentFormDealTable::fitHeight()
{
    if (page() != TablePage) {
        // setFixedHeight() below sets both the minimum and the maximum, so both are released for
        // the pages without a table.
        m_state->setMinimumHeight(0);
        m_state->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    QTableView *view = m_table->view();
    const int rows = m_model->rowCount() * look::dealRowHeight;
    // The horizontal bar is always on, so its height is part of the sum. With a header of 30,
    // three rows of 50 and a bar of 16 the result is 30 + 150 + 16 + 2 = 198, then held between
    // tableMinHeight and tableMaxHeight; longer lists scroll inside.
    const int wanted = view->horizontalHeader()->sizeHint().height() + rows +
                       view->horizontalScrollBar()->sizeHint().height() + 2;
    const int height = std::clamp(wanted, look::tableMinHeight, look::tableMaxHeight);
    m_state->setFixedHeight(height);
}

PaymentDealCountBadge::PaymentDealCountBadge(PaymentFormController *controller, QWidget *parent)
    : QLabel(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("dealsCountBadge"));
    setProperty("formRole", QStringLiteral("badge"));
    setTextFormat(Qt::PlainText);
    if (controller)
        connect(controller, &PaymentFormController::selectionChanged, this, [this] { follow(); });
    follow();
}

// Reads the whole count afresh on each signal, so no tally has to be kept. Without a controller it
// says "0 selected".
void PaymentDealCountBadge::follow()
{
    const qsizetype n = m_controller ? m_controller->selectedDealKeys().size() : 0;
    setText(QString::number(n) + QStringLiteral(" selected"));
}
