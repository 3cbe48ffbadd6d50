/*
 * Shows stock allocations as a table or as cards, with search, filter chips, totals and an Excel
 * export. The constructor builds the widgets, then init() settles the permission and awaits
 * load(), which fills m_allocations. rebuild() derives the title, chips, model rows, totals and
 * visible page from that list, and it runs after each change of state, search or width. A
 * LoadedStateView around the page stack tracks loading, failed and stale states. The coroutines
 * hold a QPointer to the screen, since it may be deleted while they wait.
 */
#include "features/stock/screens/allocation_list_screen.h"

#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/palette.h"
#include "core/utils/document_opener.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/notification_look.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/stock/models/stock_models.h"
#include "features/stock/screens/stock_bar.h"
#include "features/stock/services/stock_export_helper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace allocation_rows;

namespace {

// One allocation as a card: the user and status, the product lines and four figures.
class AllocationCardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QJsonObject r = index.data(AllocationListModel::RowRole).toJsonObject();
        // Insets of 6 px above and below leave a gap of 12 px between neighbouring cards.
        const QRect card = option.rect.adjusted(12, 6, -12, -6);
        // The painter is shared with the other items, so its pen, brush, font and hints are
        // restored at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QColor(palette::slate200));
        p->setBrush(Qt::white);
        p->drawRoundedRect(card, 12, 12);
        // A missing or unreadable quantity reads as 0 and therefore shows as sold out.
        const bool available =
            stock_models::decimalOf(r.value(QStringLiteral("available_qty"))) > 0;
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(QColor(palette::slate900));
        // The name and the status are drawn into this same line, one aligned left and the other
        // right.
        const QRect line(card.left() + 14, card.top() + 10, card.width() - 28, 20);
        p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                    stock_models::textOf(r.value(QStringLiteral("user_name"))));
        p->setPen(available ? QColor(palette::green600) : QColor(palette::slate500));
        p->drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                    available ? QStringLiteral("AVAILABLE") : QStringLiteral("SOLD OUT"));
        p->setFont(option.font);
        p->setPen(QColor(palette::slate600));
        const QString isin = stock_models::textOf(r.value(QStringLiteral("isin")));
        const QString deal = stock_models::textOf(r.value(QStringLiteral("deal_code")));
        const QString batch = stock_models::textOf(r.value(QStringLiteral("batch_number")));
        // The brackets are added along with the ISIN, so a row without one shows no empty pair.
        QStringList lines{QStringLiteral("Short Name: ") +
                          stock_models::textOf(r.value(QStringLiteral("product"))) +
                          (isin.isEmpty() ? QString() : QStringLiteral(" (") + isin + u')')};
        // A dash stands for a missing batch or deal code, so that the two sides of the bullet stay
        // readable.
        lines << QStringLiteral("Batch / Deal: ") + (batch.isEmpty() ? QStringLiteral("-") : batch) +
                     QStringLiteral(" • ") + (deal.isEmpty() ? QStringLiteral("-") : deal);
        const QString on = allocatedOn(r);
        if (!on.isEmpty())
            lines << QStringLiteral("Allocated On: ") + on;
        // The text starts 35 px below the card's top (10 + 19 + 6). Three lines of 20 px bring y
        // to 95, and the figures fill 99 to 135 of the 138 px card. A fourth line would push them
        // past its edge, so it would need a larger sizeHint.
        int y = line.bottom() + 6;
        for (const QString &l : lines) {
            p->drawText(QRect(line.left(), y, line.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                        l);
            y += 20;
        }
        const QStringList stats{
            QStringLiteral("₹") + numberText(r.value(QStringLiteral("rate"))) +
                QStringLiteral("\nRate"),
            numberText(r.value(QStringLiteral("allocated_qty"))) + QStringLiteral("\nAllocated"),
            numberText(r.value(QStringLiteral("sold_qty"))) + QStringLiteral("\nSold"),
            numberText(r.value(QStringLiteral("available_qty"))) + QStringLiteral("\nAvailable")};
        // Whole-number division gives four equal cells; with a width of 302 each is 75 px and the
        // last 2 px stay empty on the right.
        const int w = line.width() / 4;
        for (int i = 0; i < 4; ++i)
            p->drawText(QRect(line.left() + i * w, y + 4, w, 36), Qt::AlignCenter, stats.at(i));
        p->restore();
    }

    // The height is fixed whatever the row holds. The card view is set to uniform item sizes,
    // which requires the same hint for each item, and the layout in paint() is measured against
    // these 150 px.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {300, 150};
    }
};

QLabel *summaryTile(QWidget *parent, const QColor &color)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("allocSummaryTile"));
    // Plain text keeps the label from reading its content as markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: "
                                    "6px 10px; font-weight: 600;")
                         .arg(color.name(), QColor(palette::slate100).name()));
    return l;
}

} // namespace

AllocationListScreen::AllocationListScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("allocationListScreen"));
    m_live = new LiveState(this, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NotificationCategoryBar(this));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 0);
    QToolButton *back = stock_bar::backButton(this, QStringLiteral("allocBack"));
    // The title starts empty because rebuild() sets it, and it can change once the permission is
    // known.
    m_title = stock_bar::title(QString(), this);
    m_title->setObjectName(QStringLiteral("allocTitle"));
    QToolButton *refresh = stock_bar::action(this, QStringLiteral("allocRefresh"),
                                             QStringLiteral("refresh"), QStringLiteral("Refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    m_export = stock_bar::action(this, QStringLiteral("allocExport"), QStringLiteral("download"),
                                 QStringLiteral("Export to Excel"));
    connect(m_export, &QToolButton::clicked, this, [this] { exportToExcel(); });
    bar->addWidget(back);
    bar->addWidget(m_title, 1);
    bar->addWidget(refresh);
    bar->addWidget(m_export);
    layout->addLayout(bar);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("allocSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search user, product, batch, deal code..."));
    // Typing filters the list in memory and does not start a load.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);

    auto *chips = new QHBoxLayout;
    chips->setContentsMargins(12, 0, 12, 0);
    // The chips are matched to the filter by position: rebuild() checks chip i when the filter's
    // number is i. This order must therefore follow the values of AllocationFilter.
    const QList<QPair<AllocationFilter, QString>> chipList{
        {AllocationFilter::available, QStringLiteral("Available")},
        {AllocationFilter::soldOut, QStringLiteral("Sold Out")},
        {AllocationFilter::all, QStringLiteral("All")}};
    for (const auto &chip : chipList) {
        auto *b = new QPushButton(chip.second, this);
        b->setObjectName(QStringLiteral("allocChip"));
        b->setCheckable(true);
        // A choice chip: the chosen filter filled indigo with white text, the others light
        // indigo.
        b->setStyleSheet(notif_look::filterChipSheet(
            QColor(palette::indigoDeep), Qt::white, QColor(0xFFE8EAF6),
            QColor(palette::indigoDeep), QColor(0xFFE8EAF6)));
        // The lambda needs its own copy of the filter, because chip refers to an element of a list
        // that ends with the constructor.
        const AllocationFilter f = chip.first;
        // A click toggles a checkable button by itself. setFilter() rebuilds and sets the checks
        // again, so clicking the chosen chip leaves it checked.
        connect(b, &QPushButton::clicked, this, [this, f] { setFilter(f); });
        chips->addWidget(b);
        m_chips << b;
    }
    chips->addStretch(1);
    layout->addLayout(chips);

    m_summary = new QWidget(this);
    auto *summary = new QHBoxLayout(m_summary);
    summary->setContentsMargins(12, 0, 12, 0);
    // The tiles take their texts by position in rebuild(): allocated in blue, sold in orange,
    // available in green and the row count in purple. A new tile needs a text at the same place
    // there.
    for (const QColor &c : {QColor(palette::blue800), QColor(palette::orange700),
                            QColor(palette::green600), QColor(palette::purple700)}) {
        QLabel *tile = summaryTile(m_summary, c);
        summary->addWidget(tile);
        m_summaryLabels << tile;
    }
    summary->addStretch(1);
    layout->addWidget(m_summary);

    // The order in which pages are added sets their index, so it has to agree with the body
    // constants: loading, error, empty, table, cards.
    m_body = new QStackedWidget;
    // Loading and a failed load (with Retry) are the loaded state's; these pages stand in for
    // them in the body's numbering.
    m_body->addWidget(new QWidget(m_body));
    m_body->addWidget(new QWidget(m_body));
    auto *empty = new QLabel(QStringLiteral("No allocations found"), m_body);
    empty->setObjectName(QStringLiteral("allocEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(empty);
    // The table and the cards share this model, so one setRows() updates both and switching
    // between them copies nothing.
    m_model = new AllocationListModel(this);
    m_table = new QTableView(m_body);
    m_table->setObjectName(QStringLiteral("allocTable"));
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header on an indigo band with white bold labels over their cells' text (3 px in,
    // as the cells draw it); the columns share the width.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView { background: %1; border: none; }"
                       " QHeaderView::section { background: %1; color: white; font-weight: 700;"
                       " border: none; padding: 8px 3px; }")
            .arg(QColor(palette::indigoDeep).name()));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->viewport()->installEventFilter(this); // its width shared out on each resize
    m_body->addWidget(m_table);
    m_cards = new QListView(m_body);
    m_cards->setObjectName(QStringLiteral("allocCards"));
    m_cards->setModel(m_model);
    m_cards->setItemDelegate(new AllocationCardDelegate(m_cards));
    m_cards->setUniformItemSizes(true);
    m_cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cards->setResizeMode(QListView::Adjust);
    m_body->addWidget(m_cards);
    // rebuild() asks this view for its phase and width, so it must exist before the first call.
    m_state = new LoadedStateView(m_body, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { load(); });
    layout->addWidget(m_state, 1);

    // These two calls stay last: rebuild() uses nearly all the widgets made above, and init() runs
    // at once up to its first wait. Its task is not kept, so the coroutine goes on by itself and
    // has to check that the screen still exists.
    rebuild();
    init();
}

QCoro::Task<> AllocationListScreen::init()
{
    QPointer<AllocationListScreen> self(this);
    const bool held = co_await TokenStorage::hasCrmPermission(QStringLiteral("manage_all_stock"));
    // No member may be touched before this test, since the wait may have outlived the screen.
    if (!self)
        co_return;
    m_canManageAll = held;
    // Without the permission the screen starts with all rows, sold-out ones included.
    if (!held)
        m_filter = AllocationFilter::all;
    // Shows the title and chip that go with the permission before the list is asked for.
    rebuild();
    co_await load();
}

QCoro::Task<> AllocationListScreen::load()
{
    QPointer<AllocationListScreen> self(this);
    // Each load takes a new generation. If Refresh is clicked while an earlier load waits, the
    // earlier answer is no longer current and is dropped, so a slow old answer cannot replace a
    // newer one.
    const int generation = m_loads.begin();
    // The one list again (its chips and search narrow it in memory): a failed reload keeps
    // the rows on show, not current.
    const int shown = m_state->beginReload();
    m_loading = true;
    m_error.reset();
    rebuild();
    const CrmList rows = co_await CRMService::fetchAllocations();
    // self is tested first because m_loads is a member. A superseded load leaves m_loading set, as
    // the newer one is still running and will clear it.
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    m_loading = false;
    if (rows.ok) {
        m_allocations = rows.value;
        m_state->succeed(shown, 1, rows.skipped); // the body shows its own "No allocations found"
    } else {
        m_state->fail(shown, rows.error);
        // A failed first load never shows (nor exports) rows of an earlier one.
        if (m_state->phase() != LoadedStateView::Phase::Stale) {
            // When the phase is stale this step is skipped: the old rows stay, m_error stays empty
            // so that rebuild() goes on drawing them, and the export is off.
            m_allocations.clear();
            m_error = rows.error;
        }
    }
    rebuild();
    // Sent after rebuild(), so a listener finds the screen up to date. It follows failures as well
    // as successes, but not superseded loads.
    emit loadFinished();
}

void AllocationListScreen::setFilter(AllocationFilter filter)
{
    m_filter = filter;
    rebuild();
}

QString AllocationListScreen::title() const
{
    return m_canManageAll ? QStringLiteral("User Allocations") : QStringLiteral("My Allocations");
}

// The phase is asked before the stack, because rebuild() leaves the stack's index alone while
// loading or failed, and it may still name the last page drawn.
int AllocationListScreen::body() const
{
    if (m_state->phase() == LoadedStateView::Phase::Loading)
        return LoadingBody;
    if (m_state->phase() == LoadedStateView::Phase::Failed)
        return ErrorBody;
    return m_body->currentIndex();
}

QList<QJsonObject> AllocationListScreen::filtered() const
{
    // The namespace is written out because the plain name would find this member function. Both
    // the view and the export go through here, so a workbook holds the rows that the chips and the
    // search leave.
    return allocation_rows::filtered(m_allocations, m_filter, m_search->text());
}

QStringList AllocationListScreen::summaryTexts() const
{
    QStringList texts;
    for (QLabel *l : m_summaryLabels)
        texts << l->text();
    return texts;
}

// Works from the current state alone, so it can be called at any time after construction and
// calling it twice does no harm.
void AllocationListScreen::rebuild()
{
    m_title->setText(title());
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setChecked(int(m_filter) == i);
    // Rows not current are not exported as if they were.
    m_export->setEnabled(!m_exporting && m_state->phase() != LoadedStateView::Phase::Stale);
    const QList<QJsonObject> rows = filtered();
    m_model->setRows(rows);
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3, and they keep a
    // total such as 1500000 from turning into exponent form.
    const auto number = [](double v) { return QString::number(v, 'g', 15); };
    const QStringList texts{
        QStringLiteral("Total Allocated: ") + number(total(rows, QStringLiteral("allocated_qty"))),
        QStringLiteral("Total Sold: ") + number(total(rows, QStringLiteral("sold_qty"))),
        QStringLiteral("Total Available: ") + number(total(rows, QStringLiteral("available_qty"))),
        QStringLiteral("Rows: ") + QString::number(rows.size())};
    // The texts must be at least as many as the tiles, since both are read with the same index.
    for (int i = 0; i < m_summaryLabels.size(); ++i)
        m_summaryLabels.at(i)->setText(texts.at(i));
    // Drawn unless the loaded state shows the spinner or the failure in their place.
    const bool drawn = !m_error && (!m_loading || m_state->showsRows());
    m_summary->setVisible(drawn);
    if (!drawn)
        return;
    // The page depends on the width available: 801 px shows the table and 800 px the cards. No
    // matching rows gives the empty page at any width.
    if (rows.isEmpty())
        m_body->setCurrentIndex(EmptyBody);
    else
        m_body->setCurrentIndex(m_state->width() > 800 ? TableBody : CardsBody);
}

void AllocationListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The choice between table and cards depends on the width, so each resize has to make it
    // again.
    rebuild();
}

bool AllocationListScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is watched rather than the table, because its width already leaves out a
    // vertical scroll bar. The event is then passed on, so the viewport still handles its own
    // resize.
    if (event->type() == QEvent::Resize && watched == m_table->viewport())
        shareColumns();
    return QWidget::eventFilter(watched, event);
}

void AllocationListScreen::shareColumns()
{
    const QList<int> shares = AllocationListModel::widthShares();
    int total = 0;
    for (int share : shares)
        total += share;
    const int room = m_table->viewport()->width();
    int used = 0;
    for (int c = 0; c < shares.size(); ++c) {
        // The last column takes what rounding left.
        const int w = c + 1 == shares.size() ? room - used : room * shares.at(c) / total;
        // Keeps a width from going negative when there is no room.
        m_table->setColumnWidth(c, std::max(0, w));
        used += w;
    }
}

QCoro::Task<> AllocationListScreen::exportToExcel()
{
    // A second request during a running export ends here, even if it does not come from the
    // disabled button.
    if (m_exporting)
        co_return;
    // The rows are taken once, before any wait, so later typing or a reload does not change what
    // is written.
    const QList<QJsonObject> rows = filtered();
    if (rows.isEmpty()) {
        SnackBar::show(this, QStringLiteral("No data to export"), 4000);
        co_return;
    }
    QPointer<AllocationListScreen> self(this);
    m_exporting = true;
    rebuild();
    QString failure;
    QString savedPath;
    bool opened = false;
    try {
        // The writer holds its own copy of the rows and does not use the screen, so it can finish
        // after the screen is gone.
        std::function<void(QString)> write = [rows](QString path) {
            StockExportHelper::writeAllocationWorkbook(rows, path);
        };
        QCoro::Task<QString> saving = StockExportHelper::saveStampedWorkbook(
            std::move(write), QStringLiteral("user_allocations_"), false);
        // An exception from the saving task comes out at this co_await and is caught below.
        savedPath = co_await std::move(saving);
        opened = document_opener::openSavedDocument(savedPath) == document_opener::Result::Opened;
    } catch (const std::exception &e) {
        // Just the text is kept here; showing it waits until the screen is known to exist.
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // The flag is cleared before the live test, because returning first would leave the export
    // disabled for good on a screen that is still there.
    m_exporting = false;
    rebuild();
    if (!m_live->isLive())
        co_return;
    // A failure is reported, and a saved file that could not be opened is named by its path. When
    // the document opened, it speaks for itself and no message follows.
    if (!failure.isEmpty())
        SnackBar::show(this, QStringLiteral("Export failed: ") + failure);
    else if (!opened)
        SnackBar::show(this, QStringLiteral("Saved to: ") + savedPath);
}
