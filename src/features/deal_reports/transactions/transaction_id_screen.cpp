/*
 * Lists share deliveries or receipts and lets the user record, change or clear the transaction ID
 * of each. A TxnDeskConfig supplies the wording, columns, fetch and save calls, so one screen
 * serves both desks. load() turns the filters into a request and keeps the reply in m_rows, from
 * which syncColumns() and showRows() feed the table model. A row's action or a click on the row
 * opens editTransactionId(), whose Save button runs saveEdit(). After a successful save that
 * method corrects m_rows itself and then reloads quietly.
 */
#include "features/deal_reports/transactions/transaction_id_screen.h"

#include "core/async.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/crm_client/services/crm_send.h"
#include "features/deal_reports/frame/filtered_report_screen.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_look.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

using namespace report_columns;

namespace {

const QString kPending = QStringLiteral("PENDING");
const QString kMatched = QStringLiteral("MATCHED");
// Shared by the table and its pinned column: the two views stay level only while their rows have
// the same height.
constexpr int kRowHeight = 46;

QString dateText(const QJsonObject &row, const char *key)
{
    const QString d = date_utils::reportDate(row.value(QLatin1String(key)));
    return d.isEmpty() ? QStringLiteral("-") : d;
}

// The table's last column (the row's action) kept in view at the viewport's right edge while
// the columns before it scroll under it: a second view over the same model showing only that
// column, level with the table's rows. It shows only while the table is wider than its view.
class PinnedLastColumn : public QObject
{
public:
    // The pinned view is a child of the table's own view, so it lies on top of it, is placed in
    // its coordinates and is deleted with it. This object is owned by the table.
    PinnedLastColumn(ResizableDataTable *table, int rowHeight)
        : QObject(table), m_table(table), m_view(new QTableView(table->view()))
    {
        QTableView *main = table->view();
        m_view->setObjectName(QStringLiteral("txnPinnedAction"));
        m_view->setModel(main->model());
        // setModel() gives a view a selection model of its own, so this has to follow it. Sharing
        // the table's one makes a row selected in either view look selected in both.
        m_view->setSelectionModel(main->selectionModel());
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setShowGrid(false);
        m_view->setFocusPolicy(Qt::NoFocus);
        m_view->setAlternatingRowColors(main->alternatingRowColors());
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setVerticalScrollMode(main->verticalScrollMode());
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->verticalHeader()->hide();
        m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_view->verticalHeader()->setDefaultSectionSize(rowHeight);
        TableDensity::applySelectionLook(m_view);
        m_header = new ResizableHeaderRow(table->sizes(), m_view);
        m_view->setHorizontalHeader(m_header);
        cells = new ReportCellDelegate(table->sizes(), m_view);
        m_view->setItemDelegate(cells);
        m_view->hide();

        // The table can swap its sizes object. The header, the delegate and the change signal must
        // all move to the new one, or the pinned column would go on following the old widths.
        connect(table, &ResizableDataTable::sizesReplaced, this, [this](TableColumnSizes *sizes) {
            m_header->setSizes(sizes);
            cells->setSizes(sizes);
            connectSizes(sizes);
            place();
        });
        connectSizes(table->sizes());
        QAbstractItemModel *model = main->model();
        // Queued, so that place() runs after the table's view and header have taken in the change;
        // run directly, it could measure the columns of the earlier state.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { place(); },
                Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::columnsInserted, this, [this] { place(); },
                Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { place(); },
                Qt::QueuedConnection);
        // The range changes when the columns begin or cease to overflow the viewport, which
        // decides whether the pinned view shows.
        connect(main->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { place(); });
        // The two scroll bars drive each other, so scrolling over either view moves both. This
        // does not loop, because setValue() emits nothing when the value is unchanged.
        connect(main->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, main->verticalScrollBar(),
                &QScrollBar::setValue);
        main->installEventFilter(this);
        main->viewport()->installEventFilter(this);
        place();
    }

    QTableView *view() const { return m_view; }
    ReportCellDelegate *cells = nullptr;

protected:
    // Resizing moves the right edge that the pinned view sits on. The event is only observed:
    // QObject::eventFilter returns false, so the watched widget still handles it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void connectSizes(TableColumnSizes *sizes)
    {
        disconnect(m_sizesChanged);
        if (sizes)
            m_sizesChanged = connect(sizes, &TableColumnSizes::changed, this, [this] { place(); });
    }

    // Works out visibility and position afresh from the table's present state, so the callers need
    // not say what has changed.
    void place()
    {
        QTableView *main = m_table->view();
        const int columns = main->model() ? main->model()->columnCount() : 0;
        // The scroll bar's maximum is asked and not its visibility, because the screen keeps the
        // bar always on. A maximum of 0 means that the columns fit and the real last column is
        // already in view.
        const bool scrolls = main->horizontalScrollBar()->maximum() > 0;
        if (columns == 0 || !scrolls) {
            m_view->hide();
            return;
        }
        const int last = columns - 1;
        for (int c = 0; c < columns; ++c)
            m_view->setColumnHidden(c, c != last);
        const int width = main->columnWidth(last);
        m_view->setColumnWidth(last, width);
        const QRect viewport = main->viewport()->geometry();
        const int top = main->horizontalHeader()->geometry().top();
        // QRect::right() and bottom() are the last pixel inside, hence the + 1. With a viewport
        // from 0 to 799 and a column 110 wide, x is 799 + 1 - 110 = 690, so the view ends flush
        // with the viewport. It begins at the header's top, so the column's title is pinned too.
        m_view->setGeometry(viewport.right() + 1 - width, top, width, viewport.bottom() + 1 - top);
        m_view->verticalScrollBar()->setValue(main->verticalScrollBar()->value());
        m_view->show();
        m_view->raise();
    }

    ResizableDataTable *m_table;
    QTableView *m_view;
    ResizableHeaderRow *m_header = nullptr;
    QMetaObject::Connection m_sizesChanged;
};

// Turns a column of the desk's config into a table column. Code columns get copyLabel, or the
// plain label when none is given; the other kinds show text that derive prepares.
Column tableColumn(const TxnColumn &t)
{
    Column c{t.label, t.key, Cell::Text};
    c.width = t.width;
    c.dashWhenEmpty = true;
    switch (t.kind) {
    case TxnColumn::Kind::Code:
        c.cell = Cell::Code;
        c.copyLabel = t.copyLabel.isEmpty() ? t.label : t.copyLabel;
        break;
    case TxnColumn::Kind::Date:
        c.cell = Cell::Date;
        break;
    case TxnColumn::Kind::Wrap:
        // The lambda keeps its own copy of the key, since t belongs to a list that is gone by the
        // time cells are drawn. Wrapping is asked for only when there is text, and the tooltip
        // carries the whole of it.
        c.extra = [key = t.key](const QJsonObject &row, int role) -> QVariant {
            if (role == Qt::ToolTipRole)
                return textOf(row, key);
            if (role == report_cells::WrapRole)
                return !textOf(row, key).trimmed().isEmpty();
            return {};
        };
        break;
    case TxnColumn::Kind::Text:
        break;
    }
    // Dates are turned into text here as well. A value of spaces only becomes an empty string, so
    // that dashWhenEmpty can apply to it.
    if (t.kind != TxnColumn::Kind::Code) {
        const QString key = t.key;
        const bool date = t.kind == TxnColumn::Kind::Date;
        c.cell = Cell::Text;
        c.derive = [key, date](const QJsonObject &row) {
            const QString text = date ? date_utils::reportDate(row.value(key)) : textOf(row, key);
            return QJsonValue(text.trimmed().isEmpty() ? QString() : text);
        };
    }
    return c;
}

} // namespace

// Keeps the config for the life of the screen, as load() and saveEdit() call its functions later.
// The first load starts at the very end, once the filters, table and state view that it touches
// exist.
TransactionIdScreen::TransactionIdScreen(TxnDeskConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_live(new LiveState(this, this))
{
    report_look::setUpScreen(this, m_config.objectName);

    CommonAppBar::Options bar;
    bar.title = m_config.title;
    bar.backgroundColor = report_look::color(report_look::brand);
    auto *appBar = new CommonAppBar(bar, this);

    auto *filters = new QFrame(this);
    filters->setObjectName(QStringLiteral("txnFilters"));
    filters->setProperty("reportRole", QStringLiteral("card"));
    auto *filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(12, 12, 12, 12);
    filterColumn->setSpacing(10);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(filters);
    m_search->setObjectName(QStringLiteral("txnSearch"));
    m_search->setPlaceholderText(m_config.searchHint);
    m_search->addAction(icons::icon(QStringLiteral("search"), report_look::color(report_look::muted), 18),
                        QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(load()); });
    auto *refresh = new QPushButton(filters);
    refresh->setObjectName(QStringLiteral("txnRefresh"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setIcon(icons::icon(QStringLiteral("refresh"), report_look::color(report_look::brand), 20));
    refresh->setFlat(true);
    connect(refresh, &QPushButton::clicked, this, [this] { detach(load()); });
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(refresh);
    filterColumn->addLayout(searchRow);

    auto *chipRow = new QHBoxLayout;
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    // Each chip carries the status that goes into the request. All carries none, which
    // applySaved() takes as a filter that keeps every row.
    const std::pair<const char *, QString> chips[] = {
        {"Pending", kPending}, {"Matched", kMatched}, {"All", QString()}};
    int id = 0;
    for (const auto &[label, status] : chips) {
        auto *chip = new QPushButton(QString::fromLatin1(label), filters);
        chip->setObjectName(QStringLiteral("txnChip") + QString::fromLatin1(label));
        chip->setCheckable(true);
        chip->setChecked(status == m_status);
        chip->setProperty("reportRole", QStringLiteral("chip"));
        chip->setProperty("status", status);
        m_chips->addButton(chip, id++);
        chipRow->addWidget(chip);
    }
    connect(m_chips, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *chip) {
        setStatusFilter(chip->property("status").toString());
    });
    chipRow->addStretch(1);
    m_pending = report_look::label(QString(), 0xFFEA580C, report_look::bodyText,
                                   theme::weightSemiBold, filters);
    m_pending->setObjectName(QStringLiteral("txnPendingCount"));
    chipRow->addWidget(m_pending);
    filterColumn->addLayout(chipRow);

    auto *dates = new QHBoxLayout;
    const auto dateButton = [filters](const QString &name) {
        auto *b = new QPushButton(filters);
        b->setObjectName(name);
        b->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
        b->setIcon(icons::icon(QStringLiteral("calendar_today"),
                               report_look::color(report_look::brand), 16));
        return b;
    };
    m_from = dateButton(QStringLiteral("txnFrom"));
    m_to = dateButton(QStringLiteral("txnTo"));
    connect(m_from, &QPushButton::clicked, this, [this] { detach(pickDate(true)); });
    connect(m_to, &QPushButton::clicked, this, [this] { detach(pickDate(false)); });
    m_clearDates = new QPushButton(QStringLiteral("Clear dates"), filters);
    m_clearDates->setObjectName(QStringLiteral("txnClearDates"));
    m_clearDates->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    connect(m_clearDates, &QPushButton::clicked, this, [this] {
        m_fromDate = QDate();
        m_toDate = QDate();
        refreshFilters();
        detach(load());
    });
    dates->addWidget(m_from);
    dates->addWidget(m_to);
    dates->addWidget(m_clearDates);
    dates->addStretch(1);
    filterColumn->addLayout(dates);

    // The model starts without columns. syncColumns() sets them at the first successful answer,
    // since some depend on the rows.
    m_model = new ReportRowsModel({}, this);
    ResizableDataTable::Options options;
    options.minColumnWidth = 56;
    m_table = new ResizableDataTable(m_config.tableId, m_model, options);
    m_table->view()->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->setObjectName(QStringLiteral("txnTable"));
    m_table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->view()->setAlternatingRowColors(true);
    auto *cells = new ReportCellDelegate(m_table->sizes(), m_table->view());
    m_table->view()->setItemDelegate(cells);
    connect(m_table, &ResizableDataTable::sizesReplaced, cells,
            [cells](TableColumnSizes *sizes) { cells->setSizes(sizes); });
    // The common way into the editor. An index from either view will do, as both show the same
    // model, and the bounds test covers a row that has gone since. The row is passed by value, so
    // the dialog keeps its data even if a reload replaces the list.
    const auto editAt = [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_model->rows().size())
            detach(editTransactionId(m_model->rows().at(index.row())));
    };
    connect(cells, &ReportCellDelegate::actionClicked, this,
            [editAt](const QModelIndex &index, const QRect &) { editAt(index); });
    // The action stays in view however far the columns are scrolled.
    auto *pinned = new PinnedLastColumn(m_table, kRowHeight);
    connect(pinned->cells, &ReportCellDelegate::actionClicked, this,
            [editAt](const QModelIndex &index, const QRect &) { editAt(index); });
    // A click elsewhere in a row opens the editor as well. Action cells are left out because
    // actionClicked already opens it, and cells with a copy value because a click there belongs to
    // copying.
    connect(m_table->view(), &QTableView::clicked, this, [this, editAt](const QModelIndex &index) {
        if (!index.data(report_cells::ActionRole).toBool() &&
            !index.data(copy_cell::ValueRole).isValid())
            editAt(index);
    });
    m_state = new LoadedStateView(m_table, this);
    m_state->setObjectName(QStringLiteral("txnState"));
    m_state->setFailureTitle(QStringLiteral("Could not load the list."));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(report_look::pagePadding, report_look::pagePadding,
                             report_look::pagePadding, report_look::pagePadding);
    body->setSpacing(report_look::cardGap);
    body->addWidget(filters);
    body->addWidget(m_state, 1);
    layout->addLayout(body, 1);

    refreshFilters();
    detach(load());
}

TransactionIdScreen::~TransactionIdScreen() = default;

// Desk for sale deliveries. The buy code is marked as shown only when present, so its column
// appears only if some row of the reply holds that key.
TxnDeskConfig TransactionIdScreen::deliveryDesk()
{
    TxnDeskConfig c;
    c.objectName = QStringLiteral("deliveryTransactionScreen");
    c.title = QStringLiteral("Delivery Transaction IDs");
    c.tableId = QStringLiteral("delivery_transaction_screen");
    c.searchHint = QStringLiteral("Search sale code, client or transaction ID");
    c.emptyText = QStringLiteral("No delivery matches this filter.\n"
                                 "Rows appear here once a sale delivery is marked.");
    using K = TxnColumn::Kind;
    c.columns = {{QStringLiteral("Sale Code"), QStringLiteral("sale_code"), K::Code, {}, 150},
                 {QStringLiteral("Buy Code"), QStringLiteral("buy_code"), K::Code,
                  QStringLiteral("Deal code"), 150, true},
                 {QStringLiteral("Client"), QStringLiteral("client_name"), K::Text, {}, 200},
                 {QStringLiteral("Associate"), QStringLiteral("ba_name"), K::Text, {}, 190},
                 {QStringLiteral("Product (Short)"), QStringLiteral("product_short_name"), K::Text, {}, 130},
                 {QStringLiteral("Product (Full)"), QStringLiteral("product_long_name"), K::Text, {}, 210},
                 {QStringLiteral("Qty"), QStringLiteral("quantity"), K::Text, {}, 90},
                 {QStringLiteral("Delivery Date"), QStringLiteral("delivery_date"), K::Date, {}, 110},
                 {QStringLiteral("Delivered By"), QStringLiteral("delivered_by"), K::Text, {}, 150},
                 {QStringLiteral("Remarks"), QStringLiteral("remarks"), K::Wrap, {}, 220},
                 {QStringLiteral("Recorded By"), QStringLiteral("recorded_by"), K::Text, {}, 150},
                 {QStringLiteral("Recorded Date"), QStringLiteral("recorded_date"), K::Text, {}, 115},
                 {QStringLiteral("Recorded Time"), QStringLiteral("recorded_time"), K::Text, {}, 110}};
    c.dialogTitle = [](const QJsonObject &row) {
        return textOf(row, QStringLiteral("sale_code")) + QStringLiteral(" — ") +
               textOf(row, QStringLiteral("client_name"));
    };
    c.dialogSubtitle = [](const QJsonObject &row) {
        return textOf(row, QStringLiteral("quantity")) + QStringLiteral(" qty delivered on ") +
               dateText(row, "delivery_date");
    };
    c.fetch = [](CRMService::TransactionFilters f) {
        return CRMService::fetchDeliveryTransactions(f);
    };
    c.save = [](qint64 batch, QString txn, QString remarks) {
        return CRMService::saveDeliveryTransactionId(batch, txn, remarks);
    };
    return c;
}

// Desk for received shares. Columns that give just a label and a key take the TxnColumn defaults
// for the rest. The buy code heads the dialog here and is not optional as it is at the delivery
// desk.
TxnDeskConfig TransactionIdScreen::receiptDesk()
{
    TxnDeskConfig c;
    c.objectName = QStringLiteral("receiptTransactionScreen");
    c.title = QStringLiteral("Receipt Transaction IDs");
    c.tableId = QStringLiteral("receipt_transaction_screen");
    c.searchHint = QStringLiteral("Search buy code, vendor, PAN or transaction ID");
    c.emptyText = QStringLiteral("No receipt matches this filter.\n"
                                 "Rows appear here once shares are marked received.");
    using K = TxnColumn::Kind;
    c.columns = {{QStringLiteral("Buy Code"), QStringLiteral("buy_code"), K::Code,
                  QStringLiteral("Deal code")},
                 {QStringLiteral("Vendor"), QStringLiteral("vendor_name")},
                 {QStringLiteral("Product (Short)"), QStringLiteral("product_short_name")},
                 {QStringLiteral("Product (Full)"), QStringLiteral("product_long_name")},
                 {QStringLiteral("Qty"), QStringLiteral("quantity")},
                 {QStringLiteral("Received Date"), QStringLiteral("received_date"), K::Date},
                 {QStringLiteral("Received By"), QStringLiteral("received_by")},
                 {QStringLiteral("Remarks"), QStringLiteral("remarks"), K::Wrap},
                 {QStringLiteral("Recorded By"), QStringLiteral("recorded_by")},
                 {QStringLiteral("Recorded Date"), QStringLiteral("recorded_date")},
                 {QStringLiteral("Recorded Time"), QStringLiteral("recorded_time")}};
    c.dialogTitle = [](const QJsonObject &row) {
        return textOf(row, QStringLiteral("buy_code")) + QStringLiteral(" — ") +
               textOf(row, QStringLiteral("vendor_name"));
    };
    c.dialogSubtitle = [](const QJsonObject &row) {
        return textOf(row, QStringLiteral("quantity")) + QStringLiteral(" qty received on ") +
               dateText(row, "received_date");
    };
    c.fetch = [](CRMService::TransactionFilters f) {
        return CRMService::fetchReceiptTransactions(f);
    };
    c.save = [](qint64 batch, QString txn, QString remarks) {
        return CRMService::saveReceiptTransactionId(batch, txn, remarks);
    };
    return c;
}

// Only the desk's own columns count; the fixed ones for number, status, transaction ID and action
// are not in the list.
QStringList TransactionIdScreen::visibleColumnKeys() const
{
    return m_visibleKeys;
}

// The "Nothing pending" text is used only for the Pending filter without search text; with a
// search, an empty list may just mean that nothing matched.
QString TransactionIdScreen::emptyText() const
{
    if (m_status == kPending && m_search->text().trimmed().isEmpty())
        return QStringLiteral("Nothing pending — every one has a transaction ID.\n"
                              "Switch to Matched or All to see the recorded ones.");
    return m_config.emptyText;
}

void TransactionIdScreen::setStatusFilter(const QString &status)
{
    m_status = status;
    refreshFilters();
    detach(load());
}

// Fetches the rows of the current filters. A normal load goes through m_state, which hands out a
// token and is told of success or failure. A quiet one, used after a save, leaves the rows on show
// until its own arrive and says nothing when it fails.
QCoro::Task<> TransactionIdScreen::load(bool quiet)
{
    QPointer<TransactionIdScreen> self(this);
    CRMService::TransactionFilters f;
    f.search = m_search->text().trimmed();
    f.status = m_status;
    f.dateFrom = date_utils::apiDate(m_fromDate);
    f.dateTo = date_utils::apiDate(m_toDate);
    // The rows of these filters: the same ones again keep them on show should the load fail;
    // other filters never show the earlier rows as their own.
    const QString view =
        QStringList{f.search, f.status, f.dateFrom, f.dateTo}.join(QLatin1Char('\n'));
    const int token = quiet ? 0 : m_state->beginView(view);
    // Counted for both kinds of load but compared only by quiet ones. Normal loads rely on the
    // token, so starting a quiet load does not cancel one already under way.
    const int seq = ++m_loadSeq;
    m_state->setEmptyText(emptyText());
    auto task = m_config.fetch(f);
    const CrmList reply = co_await std::move(task);
    if (!self || !m_live->isLive())
        co_return;
    if (!quiet && !m_state->isCurrent(token))
        co_return;
    if (!reply.ok) {
        if (!quiet)
            m_state->fail(token, FilteredReportScreen::failureText(reply));
        co_return;
    }
    // Two cases end here. If the quiet load took number 4 and a filter change then took 5, the
    // numbers differ. If a normal load was already running when the quiet one began, the numbers
    // agree, but the Loading phase shows that its answer is still to come.
    if (quiet && (seq != m_loadSeq || m_state->phase() == LoadedStateView::Phase::Loading))
        co_return; // a newer load has answered or is on its way
    m_rows = reply.value;
    syncColumns();
    showRows();
    if (!quiet)
        m_state->succeed(token, m_columnsReady ? m_rows.size() : 0, reply.skipped);
    else
        m_state->setRowCount(m_columnsReady ? m_rows.size() : 0);
}

// Picks the desk columns to show and rebuilds the model's columns only when that choice differs
// from the one on show, so ordinary reloads leave the columns untouched.
void TransactionIdScreen::syncColumns()
{
    // An empty reply cannot tell which optional keys exist, so the columns in place are kept. Only
    // a first answer can build them from no rows, and then the optional ones are left out.
    if (m_rows.isEmpty() && m_columnsReady)
        return;
    QList<TxnColumn> visible;
    for (const TxnColumn &c : m_config.columns) {
        if (c.onlyWhenPresent) {
            bool present = false;
            // contains() asks for the key and not for a value, so a row with a null or blank value
            // still brings the column in.
            for (const QJsonObject &row : std::as_const(m_rows))
                present = present || row.contains(c.key);
            if (!present)
                continue;
        }
        visible << c;
    }
    QStringList keys;
    for (const TxnColumn &c : visible)
        keys << c.key;
    if (m_columnsReady && keys == m_visibleKeys)
        return;
    m_visibleKeys = keys;
    m_columnsReady = true;
    Column serial{QStringLiteral("#"), QStringLiteral("sr_no"), Cell::Text};
    serial.width = 52;
    Column status{QStringLiteral("Status"), QStringLiteral("status"), Cell::Badge};
    status.width = 100;
    // Anything but MATCHED reads as Pending, and the pill colour below makes the same split.
    status.derive = [](const QJsonObject &row) {
        return QJsonValue(textOf(row, QStringLiteral("status")) == kMatched ? QStringLiteral("Matched")
                                                                          : QStringLiteral("Pending"));
    };
    status.extra = [](const QJsonObject &row, int role) -> QVariant {
        if (role == report_cells::PillColorRole)
            return QColor(textOf(row, QStringLiteral("status")) == kMatched ? 0xFF16A34A : 0xFFEA580C);
        return {};
    };
    Column txn{QStringLiteral("Transaction ID"), QStringLiteral("transaction_id"), Cell::Code};
    txn.width = 170;
    txn.copyLabel = QStringLiteral("Transaction ID");
    txn.dashWhenEmpty = true;
    QList<Column> columns{serial, status, txn};
    for (const TxnColumn &c : visible)
        columns << tableColumn(c);
    // This must stay the last column, because PinnedLastColumn pins whichever column comes last.
    Column action{QStringLiteral("Action"), QString(), Cell::Action};
    action.width = 110;
    action.derive = [](const QJsonObject &row) {
        return QJsonValue(textOf(row, QStringLiteral("transaction_id")).isEmpty()
                              ? QStringLiteral("Enter")
                              : QStringLiteral("Edit"));
    };
    action.extra = [](const QJsonObject &, int role) -> QVariant {
        return role == report_cells::ActionIconRole ? QVariant(QStringLiteral("edit")) : QVariant();
    };
    columns << action;
    m_model->setColumns(columns);
}

// Also used after a save, when m_rows was changed in place. The count covers the rows in m_rows,
// so it is the number pending among those listed; at zero the label is hidden.
void TransactionIdScreen::showRows()
{
    m_model->setRows(m_rows);
    qsizetype pending = 0;
    for (const QJsonObject &row : std::as_const(m_rows))
        pending += textOf(row, QStringLiteral("status")) == kPending;
    m_pending->setText(pending > 0 ? QString::number(pending) + QStringLiteral(" pending")
                                   : QString());
    m_pending->setVisible(pending > 0);
    m_state->setEmptyText(emptyText());
}

void TransactionIdScreen::refreshFilters()
{
    for (QAbstractButton *chip : m_chips->buttons())
        chip->setChecked(chip->property("status").toString() == m_status);
    report_frame::showFilterDates(m_from, m_to, m_fromDate, m_toDate);
    m_clearDates->setVisible(m_fromDate.isValid() || m_toDate.isValid());
}

QCoro::Task<> TransactionIdScreen::pickDate(bool from)
{
    auto task = report_frame::pickFilterEnd(this, from, m_fromDate, m_toDate);
    if (!co_await std::move(task))
        co_return;
    refreshFilters();
    co_await load();
}

// Gives the row as it reads after a save, or nothing when it no longer fits the filter. Saving
// "T1" under PENDING makes the status MATCHED, so the row leaves the list; under MATCHED or
// without a filter it comes back with the new values. An empty ID works the other way and makes
// the row pending.
std::optional<QJsonObject> TransactionIdScreen::applySaved(QJsonObject row,
                                                           const QString &transactionId,
                                                           const QString &remarks,
                                                           const QString &statusFilter)
{
    const QString status = transactionId.isEmpty() ? kPending : kMatched;
    row.insert(QStringLiteral("transaction_id"), transactionId);
    row.insert(QStringLiteral("remarks"), remarks);
    row.insert(QStringLiteral("status"), status);
    if (!statusFilter.isEmpty() && statusFilter != status)
        return std::nullopt;
    return row;
}

// Opens the editor for one row and waits until it closes. Saving happens in saveEdit() while the
// dialog is still open, so after a failed save the input is still there to correct or send again.
QCoro::Task<> TransactionIdScreen::editTransactionId(QJsonObject row)
{
    QPointer<TransactionIdScreen> self(this);
    auto *dialog = new GuardedDialog<QDialog>(this);
    // The dialog is a child of the screen and can be deleted with it during the wait, so
    // afterwards it is reached only through this pointer.
    QPointer<QDialog> guardDialog(dialog);
    dialog->setObjectName(QStringLiteral("txnEditDialog"));
    dialog->setWindowTitle(QStringLiteral("Transaction ID"));
    auto *v = new QVBoxLayout(dialog);
    v->setSpacing(8);
    auto *heading = new QHBoxLayout;
    auto *icon = new QLabel(dialog);
    icon->setPixmap(icons::icon(QStringLiteral("receipt_long"), report_look::color(report_look::brand), 22)
                        .pixmap(22, 22));
    heading->addWidget(icon);
    heading->addWidget(report_look::label(QStringLiteral("Transaction ID"), report_look::ink,
                                          report_look::titleText, theme::weightBold, dialog),
                       1);
    v->addLayout(heading);
    auto *title = report_look::label(m_config.dialogTitle(row), report_look::ink,
                                     report_look::bodyText, theme::weightSemiBold, dialog);
    title->setObjectName(QStringLiteral("txnDialogTitle"));
    v->addWidget(title);
    auto *subtitle = report_look::label(m_config.dialogSubtitle(row), report_look::muted,
                                        report_look::bodyText, theme::weightRegular, dialog);
    subtitle->setObjectName(QStringLiteral("txnDialogSubtitle"));
    v->addWidget(subtitle);
    auto *idField = new QLineEdit(textOf(row, QStringLiteral("transaction_id")), dialog);
    idField->setObjectName(QStringLiteral("txnIdField"));
    idField->setPlaceholderText(QStringLiteral("Leave blank to clear"));
    idField->setInputMethodHints(Qt::ImhPreferUppercase);
    v->addWidget(report_look::label(QStringLiteral("Depository / DP transaction ID"),
                                    report_look::muted, report_look::captionText,
                                    theme::weightMedium, dialog));
    v->addWidget(idField);
    auto *remarks = new QPlainTextEdit(textOf(row, QStringLiteral("remarks")), dialog);
    remarks->setObjectName(QStringLiteral("txnRemarksField"));
    remarks->setFixedHeight(64);
    v->addWidget(report_look::label(QStringLiteral("Remarks (optional)"), report_look::muted,
                                    report_look::captionText, theme::weightMedium, dialog));
    v->addWidget(remarks);
    auto *error = report_look::label(QString(), report_look::error, report_look::bodyText,
                                     theme::weightMedium, dialog);
    error->setObjectName(QStringLiteral("txnDialogError"));
    error->setWordWrap(true);
    error->hide();
    v->addWidget(error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("txnCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    auto *save = new QPushButton(QStringLiteral("Save"), dialog);
    save->setObjectName(QStringLiteral("txnSave"));
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    dialog->setMinimumWidth(420);
    dialog->guardInputs();
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto *guard = new send::SendGuard(dialog, {QStringLiteral("the transaction ID"),
                                               QStringLiteral("saved")});
    // Both buttons are handed to the guard as controls of the send. Its own error display is
    // turned off because saveEdit() writes errors into the dialog's label.
    guard->addControls({save, cancel});
    guard->setShowsErrors(false);
    // Plain pointers to the dialog and objects it owns, usable only while it lives; saveEdit()
    // tests its QPointer to the dialog after each wait before using them.
    EditParts parts{dialog, idField, remarks, error, save, guard};
    connect(save, &QPushButton::clicked, dialog,
            [this, parts, row] { detach(saveEdit(parts, row)); });

    // Runs from the event loop, after the dialog has been started below. With idField as the
    // context, it is cancelled if the field is gone by then.
    QTimer::singleShot(0, idField, [idField] { idField->setFocus(); });
    auto running = dialog_run::run(dialog, this);
    co_await std::move(running);
    if (guardDialog)
        guardDialog->deleteLater();
}

// Checks the row's id, confirms a clearing and sends, then either shows the error in the open
// dialog or closes it and updates the list. The parameters are taken by value because the
// coroutine runs on after the click handler has returned.
QCoro::Task<> TransactionIdScreen::saveEdit(EditParts parts, QJsonObject row)
{
    QPointer<TransactionIdScreen> self(this);
    QPointer<QDialog> dialog(parts.dialog);
    if (!dialog || parts.guard->isBusy())
        co_return;
    // The batch id as the list gave it, a number or its text; without one nothing is sent.
    const std::optional<qint64> batchId = net::readRecordId(row.value(QLatin1String("id")));
    if (!batchId) {
        parts.error->setText(net::InvalidIdError(QStringLiteral("this row")).message());
        parts.error->show();
        co_return;
    }
    const qint64 batch = *batchId;
    const QString recorded = textOf(row, QStringLiteral("transaction_id")).trimmed();
    const QString txn = parts.idField->text().trimmed();
    const QString notes = parts.remarks->toPlainText().trimmed();
    // Only replacing a recorded ID by nothing is asked about. With "T1" recorded, a field of
    // spaces leads to the question, as the input is trimmed first. A blank ID on a row that had
    // none goes straight on, so remarks can be saved alone.
    if (txn.isEmpty() && !recorded.isEmpty()) {
        auto asking = confirm_dialog::ask(
            dialog, QStringLiteral("Clear the transaction ID?"),
            QStringLiteral("The recorded ID %1 will be removed and the row will be pending again.")
                .arg(recorded),
            QStringLiteral("Clear"));
        // The dialog can go away while the question is open, so it is tested before parts is used
        // again.
        const bool yes = co_await std::move(asking);
        if (!yes || !dialog)
            co_return;
    }
    parts.error->hide();
    parts.save->setText(QStringLiteral("Saving…"));
    // Used only for the fingerprint given to the guard; the save function receives the same three
    // values as arguments.
    const QJsonObject body{{QStringLiteral("batch"), batch},
                           {QStringLiteral("transaction_id"), txn},
                           {QStringLiteral("remarks"), notes}};
    const auto saveFn = m_config.save;
    // The step copies what it needs and does not capture the screen. It returns the task of
    // sendSave() instead of being a coroutine itself, so the values live in that task's frame and
    // do not depend on the lambda's captures.
    send::SendStep step = [saveFn, batch, txn, notes](QString) -> QCoro::Task<send::Outcome> {
        return sendSave(saveFn, batch, txn, notes);
    };
    auto sending = parts.guard->run(send::fingerprint(body), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!dialog)
        co_return;
    parts.save->setText(QStringLiteral("Save"));
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // The outcome's own message comes first. Without one, a timeout gets the guard's wording and
    // other failures a general line. The dialog stays open with the input kept.
    if (!outcome.ok()) {
        QString text = outcome.message;
        if (text.isEmpty())
            text = outcome.timedOut ? parts.guard->timeoutText(false)
                                    : QStringLiteral("Could not save the transaction ID");
        parts.error->setText(text);
        parts.error->show();
        co_return;
    }
    // Closing lets editTransactionId() go on and delete the dialog, so parts is not used beyond
    // this point.
    dialog->accept();
    if (!self || !m_live->isLive())
        co_return;
    // The row shows what was saved at once, whatever the quiet reload brings.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Looked up by id and not by position, since the list can have been reloaded while the
        // dialog was open. A row without a readable id compares unequal and is passed over.
        if (net::readRecordId(m_rows.at(i).value(QLatin1String("id"))) != batch)
            continue;
        // Judged by the filter in force now, so a row that has just been matched under Pending
        // disappears at once.
        const std::optional<QJsonObject> updated = applySaved(m_rows.at(i), txn, notes, m_status);
        if (updated)
            m_rows[i] = *updated;
        else
            m_rows.removeAt(i);
        break;
    }
    showRows();
    // Removing the last row leaves the list empty, and m_state learns of that only through this
    // count.
    m_state->setRowCount(m_rows.size());
    co_await load(true);
}

// Turns the service's CrmOutcome into the Outcome that the send guard works with. Everything is
// taken by value because a coroutine keeps such parameters in its own frame, while references
// could dangle once it resumes. It uses no member of a screen, so the step can call it without
// one.
QCoro::Task<send::Outcome> TransactionIdScreen::sendSave(
    std::function<QCoro::Task<CrmOutcome>(qint64, QString, QString)> save, qint64 batch,
    QString txn, QString notes)
{
    auto sending = save(batch, txn, notes);
    const CrmOutcome result = co_await std::move(sending);
    co_return crm_send::outcome(result, net::Typed::Kept,
                                QStringLiteral("Could not save the transaction ID"));
}
