/*
 * Shows one of six receivable and payable reports in a single widget whose columns, texts and
 * abilities come from a ReportSpec. load() sends the filters to CRMService and puts the reply into
 * m_model; m_proxy searches and sorts those rows, and the table and the card list both show the
 * proxy. refreshBars() then derives the count, the total and the export buttons from the proxy and
 * from m_current, which is true while the rows answer the present filters. Summaries search on the
 * server and details search the loaded rows. Replies overtaken by a newer load are dropped through
 * m_loads, and exports lay out their cells on a background pool before a sink receives them.
 */
#include "features/party_reports/screens/report_screen.h"

#include "core/async.h"
#include "core/export/report_export_helper.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_service.h"
#include "features/party_reports/frame/report_delegates.h"
#include "features/party_reports/frame/report_table_model.h"
#include "features/party_reports/frame/report_values.h"
#include "features/party_reports/party_reports_routes.h"
#include "features/shell/widgets/common_app_bar.h"

#include "core/register/parallel.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

namespace party_reports {

namespace {

const QColor kInk(0x1F, 0x29, 0x37);
const QColor kMuted(0x6B, 0x72, 0x80);
const QColor kWarning(0xC2, 0x41, 0x0C);

// Gives the caption of a date button: 5 March 2024 shows as "05-03-24", and an invalid date, which
// stands for no bound, shows the text in unset.
QString dateText(const QDate &date, const QString &unset)
{
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yy")) : unset;
}

// The form used in requests and in load()'s view key: 5 March 2024 becomes "2024-03-05", and an
// unset bound becomes empty text.
QString apiDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The request of one report; a detail is narrowed to its party.
QCoro::Task<CrmList> fetchPartyReport(ReportKind kind, std::optional<qint64> partyId,
                                      const CRMService::ReportFilters &filters)
{
    // There is no default case, so a compiler can warn when a new kind is not handled here.
    // AssociateDetail leaves the switch for the return below, which gives the function a result on
    // every path. The summary requests take no party id.
    switch (kind) {
    case ReportKind::ReceivableSummary:
        return CRMService::fetchPendingReceivableSummary(filters);
    case ReportKind::ReceivableDetail:
        return CRMService::fetchPendingReceivableDetail(partyId, filters);
    case ReportKind::PayableSummary:
        return CRMService::fetchPendingPayableSummary(filters);
    case ReportKind::PayableDetail:
        return CRMService::fetchPendingPayableDetail(partyId, filters);
    case ReportKind::AssociateSummary:
        return CRMService::fetchBAPayableSummary(filters);
    case ReportKind::AssociateDetail:
        break;
    }
    return CRMService::fetchBAPayableDetail(partyId, filters);
}

QLabel *label(const QString &text, const QColor &color, int px, int weight, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // QLabel guesses the format by default, so server text that looks like markup would be
    // rendered; plain text shows it as it came.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QComboBox *comboBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(150);
    // StrongFocus takes focus by Tab and click but, unlike a combo box's default, not by the mouse
    // wheel.
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

// A drop-down with its caption in front ("Product", "Sales Person", ...).
QWidget *captioned(const QString &caption, QComboBox *box, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(label(caption, kMuted, 12, QFont::DemiBold, holder));
    // From here the holder owns the box, so moving the holder between filter bars carries caption
    // and box together.
    box->setParent(holder);
    layout->addWidget(box);
    return holder;
}

// One deal of the associate detail, as it was when opened; sends nothing.
class DealDetailDialog : public QDialog
{
public:
    // Every value is turned into label text here and the row itself is not kept, so a later reload
    // of the report does not reach an open dialog.
    DealDetailDialog(const QJsonObject &row, const QColor &accent, QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("dealDetailDialog"));
        setWindowTitle(QStringLiteral("Deal detail"));
        setMaximumWidth(380);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 18, 20, 14);
        auto *head = new QHBoxLayout;
        auto *product =
            label(textOf(row.value(QStringLiteral("product_name"))), kInk, 15, QFont::Bold, this);
        product->setObjectName(QStringLiteral("dealDetailProduct"));
        product->setWordWrap(true);
        head->addWidget(product, 1);
        head->addWidget(new CopyableCode(textOf(row.value(QStringLiteral("deal_code"))),
                                         QStringLiteral("Deal code"), {}, {}, 14, this));
        layout->addLayout(head);
        auto *sub =
            label(textOf(row.value(QStringLiteral("ba_name"))) + QStringLiteral(" • ") +
                      textOf(row.value(QStringLiteral("from_type"))) + QStringLiteral(" • ") +
                      date_utils::reportDate(row.value(QStringLiteral("date"))),
                  kMuted, 12, QFont::Normal, this);
        sub->setObjectName(QStringLiteral("dealDetailLine"));
        layout->addWidget(sub);
        layout->addWidget(divider());
        // Adds one caption and value pair to the layout. Without a colour the default QColor is
        // invalid and the value falls back to kInk. The value's object name is built from the
        // caption, as in "dealDetail:Quantity", so rewording a caption also changes the name the
        // label is found by.
        const auto line = [&](const QString &caption, const QString &value, bool emphasize,
                              const QColor &color = {}) {
            auto *rowLayout = new QHBoxLayout;
            rowLayout->addWidget(label(caption, kMuted, 12, QFont::Normal, this));
            auto *v = label(value, color.isValid() ? color : kInk, emphasize ? 15 : 13,
                            emphasize ? QFont::ExtraBold : QFont::DemiBold, this);
            v->setObjectName(QStringLiteral("dealDetail:") + caption);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            v->setWordWrap(true);
            rowLayout->addWidget(v, 1);
            layout->addLayout(rowLayout);
        };
        line(QStringLiteral("Delivery Status"),
             deliveryLabel(row.value(QStringLiteral("delivery_status"))), true);
        line(QStringLiteral("Quantity"), textOf(row.value(QStringLiteral("quantity"))), false);
        line(QStringLiteral("Landing Rate"), money(row.value(QStringLiteral("rate"))), false);
        line(QStringLiteral("TDS Amount"), money(row.value(QStringLiteral("tds"))), false);
        layout->addWidget(divider());
        line(QStringLiteral("Associate Commission (Gross Payable)"),
             money(row.value(QStringLiteral("gross_payable"))), true);
        line(QStringLiteral("Already Paid"), money(row.value(QStringLiteral("already_paid"))),
             false);
        line(QStringLiteral("Net Payable (Balance)"), money(row.value(QStringLiteral("balance"))),
             true, accent);
        auto *close = new QPushButton(QStringLiteral("Close"), this);
        close->setObjectName(QStringLiteral("dealDetailClose"));
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        auto *bottom = new QHBoxLayout;
        bottom->addStretch(1);
        bottom->addWidget(close);
        layout->addLayout(bottom);
    }

private:
    QFrame *divider()
    {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
        return line;
    }
};

} // namespace

// The build order matters. The filter controls must exist before rebuildFilterBar() places them
// and before buildContent(), whose empty state reads the search box. The proxy's signals are
// connected after all the widgets exist, because refreshBars() touches the summary labels, date
// buttons, export buttons and m_state without null checks. The first load starts last.
ReportScreen::ReportScreen(ReportKind kind, std::optional<qint64> partyId, const QString &partyName,
                           QWidget *parent)
    : QWidget(parent), m_spec(specFor(kind)), m_partyId(partyId), m_partyName(partyName)
{
    setObjectName(QStringLiteral("reportScreen"));
    m_model = new ReportTableModel(m_spec, this);
    m_proxy = new ReportTableProxy(this);
    m_proxy->setSourceModel(m_model);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CommonAppBar::Options bar;
    bar.title = title();
    QPointer<ReportScreen> self(this);
    // Holds a QPointer instead of this, so a refresh asked for after the screen is gone does
    // nothing. Awaiting load() lets the bar's task end when the load does.
    bar.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    m_bar = new CommonAppBar(bar, this);
    layout->addWidget(m_bar);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("reportBody"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 12);
    bodyLayout->setSpacing(10);
    bodyLayout->addWidget(buildSummaryBar());
    if (!m_spec.detail) {
        auto *full = new QPushButton(icons::icon(QStringLiteral("list"), m_spec.accent, 18),
                                     QStringLiteral("View Full Detail List"), body);
        full->setObjectName(QStringLiteral("reportViewFull"));
        full->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; color: %1; "
                           "border-radius: 8px; padding: 6px 14px; background: white; }")
                .arg(m_spec.accent.name()));
        // An empty row tells openDetail() to open the list of every party.
        connect(full, &QPushButton::clicked, this, [this] { openDetail({}); });
        auto *row = new QHBoxLayout;
        row->addWidget(full);
        row->addStretch(1);
        bodyLayout->addLayout(row);
    }
    buildFilterControls();
    m_filterHolder = new QVBoxLayout;
    m_filterHolder->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addLayout(m_filterHolder);
    rebuildFilterBar();
    bodyLayout->addWidget(buildExportBar());
    bodyLayout->addWidget(buildContent(), 1);
    layout->addWidget(body, 1);

    // Count, total and export buttons are worked out from the proxy's rows, so they are refreshed
    // for each way the proxy can announce a change: a reset, a new layout, or rows coming and
    // going through the search.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { refreshBars(); });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { refreshBars(); });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { refreshBars(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { refreshBars(); });

    refreshBars();
    screen_openers::declare(this, QStringLiteral("from date"), [this] { m_fromButton->click(); });
    // Row 0 need not exist yet; openRow() checks the range and does nothing on an empty list.
    if (m_spec.tapOpensDeal)
        screen_openers::declare(this, QStringLiteral("deal detail"), [this] { openRow(0); });
    // The drop-down lists and the report load side by side. Neither waits for the other, so a
    // failed product list does not hold back the rows.
    loadFilterOptions();
    detach(load());
}

ReportScreen::~ReportScreen() = default;

// A detail narrowed to a named party reads as the report title, a dash and the name. A blank name
// is treated as none, so the title does not end in a loose dash.
QString ReportScreen::title() const
{
    if (m_spec.detail && !m_partyName.trimmed().isEmpty())
        return m_spec.title + QStringLiteral(" — ") + m_partyName;
    return m_spec.title;
}

// The three labels start empty; refreshBars() fills them and decides whether the note is visible.
QWidget *ReportScreen::buildSummaryBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("reportSummaryBar"));
    const QColor light = m_spec.accent.lighter(135);
    // The rule is bound to the object name so the gradient stays on the bar; the labels inside are
    // QFrames too and a plain QFrame rule would paint them as well.
    bar->setStyleSheet(
        QStringLiteral("#reportSummaryBar { border-radius: 14px; background: "
                       "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }")
            .arg(m_spec.accent.name(), light.name()));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *icon = new QLabel(bar);
    icon->setPixmap(icons::icon(m_spec.icon, Qt::white, 28).pixmap(28, 28));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_count = label(QString(), Qt::white, 14, QFont::DemiBold, bar);
    m_count->setObjectName(QStringLiteral("reportCount"));
    m_total = label(QString(), Qt::white, 22, QFont::Bold, bar);
    m_total->setObjectName(QStringLiteral("reportTotal"));
    m_totalNote = label(QString(), Qt::white, 12, QFont::Normal, bar);
    m_totalNote->setObjectName(QStringLiteral("reportTotalNote"));
    m_totalNote->setWordWrap(true);
    texts->addWidget(m_count);
    texts->addWidget(m_total);
    texts->addWidget(m_totalNote);
    layout->addLayout(texts, 1);
    return bar;
}

// Creates the controls once and lists them in m_filterControls in the order they appear. Placing
// them is left to rebuildFilterBar(), which can move the same widgets into a new bar without
// losing their contents or connections.
void ReportScreen::buildFilterControls()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("reportSearch"));
    m_search->setPlaceholderText(m_spec.searchHint);
    m_search->setClearButtonEnabled(false);
    // Leaves 96 pixels beyond the hint for the icon and margins, with a floor of 240: a hint 200
    // wide gives 296, one 100 wide gives 240.
    m_search->setMinimumWidth(
        qMax(240, m_search->fontMetrics().horizontalAdvance(m_spec.searchHint) + 96));
    m_search->addAction(icons::icon(QStringLiteral("search"), kMuted, 18),
                        QLineEdit::LeadingPosition);
    auto *searchBox = new QWidget(this);
    auto *searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(4);
    searchLayout->addWidget(m_search, 1);
    m_searchAction = new QToolButton(searchBox);
    m_searchAction->setAutoRaise(true);
    searchLayout->addWidget(m_searchAction);
    // The two searches work differently. A detail filters the loaded rows on every change of the
    // text, and its button clears the box. A summary sends the text to the server on Enter or on
    // the arrow, so typing alone changes nothing there, though a load started by another filter
    // also picks up the text present.
    if (m_spec.detail) {
        m_searchAction->setObjectName(QStringLiteral("reportSearchClear"));
        m_searchAction->setToolTip(QStringLiteral("Clear search"));
        m_searchAction->setIcon(icons::icon(QStringLiteral("clear"), kMuted, 18));
        m_searchAction->setVisible(false);
        connect(m_search, &QLineEdit::textChanged, this, [this] { runSearch(); });
        connect(m_searchAction, &QToolButton::clicked, this, [this] { m_search->clear(); });
    } else {
        m_searchAction->setObjectName(QStringLiteral("reportSearchGo"));
        m_searchAction->setToolTip(QStringLiteral("Search"));
        m_searchAction->setIcon(icons::icon(QStringLiteral("arrow_forward"), m_spec.accent, 18));
        connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(load()); });
        connect(m_searchAction, &QToolButton::clicked, this, [this] { detach(load()); });
    }
    m_filterControls << searchBox;

    m_productBox = comboBox(QStringLiteral("reportProduct"), this);
    m_productBox->setToolTip(QStringLiteral("Product"));
    // The first entry carries an empty id, which means no filter. Refilling the list keeps this
    // entry, and index 0 is what clearFilters() returns to.
    m_productBox->addItem(QStringLiteral("All"), QString());
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so setProduct()
    // can move the box itself without starting a second load.
    connect(m_productBox, &QComboBox::activated, this,
            [this](int i) { setProduct(m_productBox->itemData(i).toString()); });
    // The sales person and delivery boxes are made for associate reports alone, which is why the
    // setters and clearFilters() test them for null.
    if (m_spec.associate) {
        m_personBox = comboBox(QStringLiteral("reportSalesPerson"), this);
        m_personBox->setToolTip(QStringLiteral("Sales Person"));
        m_personBox->addItem(QStringLiteral("All"), QString());
        connect(m_personBox, &QComboBox::activated, this,
                [this](int i) { setSalesPerson(m_personBox->itemData(i).toString()); });
        m_deliveryBox = comboBox(QStringLiteral("reportDelivery"), this);
        m_deliveryBox->setToolTip(QStringLiteral("Delivery Status"));
        m_deliveryBox->addItem(QStringLiteral("Select Delivery Status"), QString());
        m_deliveryBox->addItem(QStringLiteral("In Process"), QStringLiteral("IN_PROCESS"));
        m_deliveryBox->addItem(QStringLiteral("Delivered"), QStringLiteral("DELIVERED"));
        m_deliveryBox->addItem(QStringLiteral("Share Received in DP"),
                               QStringLiteral("RECEIVED_IN_DP"));
        connect(m_deliveryBox, &QComboBox::activated, this,
                [this](int i) { setDeliveryStatus(m_deliveryBox->itemData(i).toString()); });
        m_filterControls << captioned(QStringLiteral("Sales Person"), m_personBox, this)
                         << captioned(QStringLiteral("Product"), m_productBox, this)
                         << captioned(QStringLiteral("Delivery Status"), m_deliveryBox, this);
    } else {
        m_filterControls << captioned(QStringLiteral("Product"), m_productBox, this);
    }
    // Filled brand buttons, as the exports: the icon in the text's colour.
    const QColor onFill = theme::color(theme::onPrimary);
    m_fromButton = new QPushButton(icons::icon(QStringLiteral("calendar_today"), onFill, 16),
                                   QStringLiteral("From date"), this);
    m_fromButton->setObjectName(QStringLiteral("reportFrom"));
    m_toButton = new QPushButton(icons::icon(QStringLiteral("calendar_today"), onFill, 16),
                                 QStringLiteral("To date"), this);
    m_toButton->setObjectName(QStringLiteral("reportTo"));
    connect(m_fromButton, &QPushButton::clicked, this, [this] { detach(pickDate(true)); });
    connect(m_toButton, &QPushButton::clicked, this, [this] { detach(pickDate(false)); });
    m_clear = new QPushButton(icons::icon(QStringLiteral("clear"), m_spec.accent, 16),
                              QStringLiteral("Clear filters"), this);
    m_clear->setObjectName(QStringLiteral("reportClearFilters"));
    m_clear->setFlat(true);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearFilters(); });
    m_filterControls << m_fromButton << m_toButton << m_clear;
}

// Builds a new bar for the present width. It runs once during construction and again whenever
// resizeEvent() sees m_narrow change.
void ReportScreen::rebuildFilterBar()
{
    if (m_filterBar) {
        // The controls are children of the old bar, and deleting it would delete them too, so they
        // are moved back to the screen first.
        for (QWidget *control : std::as_const(m_filterControls))
            control->setParent(this);
        delete m_filterBar;
    }
    m_filterBar = new CompactFilterBar(m_filterControls, 12, 12, m_narrow, this);
    m_filterBar->setObjectName(QStringLiteral("reportFilterBar"));
    // The bar comes first, above the lists' failure line.
    m_filterHolder->insertWidget(0, m_filterBar);
    // Moving widgets to a new parent hides them, so the two buttons that come and go get their
    // state set again: Clear filters needs a filter, and the search button stays in a summary but
    // needs text in a detail.
    m_clear->setVisible(hasFilters());
    m_searchAction->setVisible(!m_spec.detail || !m_search->text().isEmpty());
}

// refreshBars() decides when the three buttons can be pressed. The export methods check their
// button again, so a call from elsewhere follows the same rule.
QWidget *ReportScreen::buildExportBar()
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const auto button = [&](const QString &name, const QString &icon, const QString &text) {
        // Filled brand buttons: the icon in the text's colour on the fill.
        auto *b = new QPushButton(icons::icon(icon, theme::color(theme::onPrimary), 16), text, bar);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    m_excel = button(QStringLiteral("reportExportExcel"), QStringLiteral("grid_on"),
                     QStringLiteral("Export Excel"));
    m_pdf = button(QStringLiteral("reportExportPdf"), QStringLiteral("picture_as_pdf"),
                   QStringLiteral("Export PDF"));
    m_print =
        button(QStringLiteral("reportPrint"), QStringLiteral("print"), QStringLiteral("Print"));
    layout->addStretch(1);
    connect(m_excel, &QPushButton::clicked, this, [this] { detach(exportExcel()); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { detach(exportPdf()); });
    connect(m_print, &QPushButton::clicked, this, [this] { detach(printReport()); });
    return bar;
}

// Builds the table and the card list over the same proxy, so a search or sort shows in both. They
// are two pages of m_views; resizeEvent() picks the page, and m_state wraps them with the loading,
// failure and empty states.
QWidget *ReportScreen::buildContent()
{
    m_views = new QStackedWidget;
    ResizableDataTable::Options options;
    options.defaultColumnWidth = 150;
    options.minColumnWidth = 60;
    // The widths go in column order; a column whose maxWidth is 0 starts at 150.
    for (const Column &column : m_spec.columns)
        options.initialWidths << (column.maxWidth > 0 ? column.maxWidth : 150);
    m_table = new ResizableDataTable(m_spec.tableId, m_proxy, options, m_views);
    m_table->setObjectName(QStringLiteral("reportTable"));
    QTableView *view = m_table->view();
    pull_to_refresh::attach(view, [this] { detach(load()); });
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Sorting is driven by the header row through sortBy(). The view's own sorting would change
    // the order without m_sortColumn and the indicator knowing.
    view->setSortingEnabled(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(36);
    // The code delegate works with the table's current sizes object, so it is made again when the
    // table replaces that object. The old one is deleted first, because its parent is the screen
    // and it would otherwise stay until the screen closes. On the first call m_codeCell has
    // nothing to delete.
    const auto placeCodeCells = [this](TableColumnSizes *sizes) {
        delete m_codeCell;
        m_codeCell = new CodeCell(sizes, this, this);
        for (int c = 0; c < m_spec.columns.size(); ++c)
            if (m_spec.columns.at(c).style == CellStyle::Code)
                m_table->view()->setItemDelegateForColumn(c, m_codeCell);
    };
    placeCodeCells(m_table->sizes());
    connect(m_table, &ResizableDataTable::sizesReplaced, this, placeCodeCells);
    connect(m_table->header(), &ResizableHeaderRow::sortTapped, this, [this](const QString &key) {
        bool ok = false;
        // The key is one leading character followed by the column number: with "12" after that
        // character, column 12 is sorted. A key without a number there is ignored.
        const int column = key.mid(1).toInt(&ok);
        if (ok)
            sortBy(column);
    });
    connect(view, &QTableView::clicked, this, &ReportScreen::onTapped);
    // The wide table stands in a box 520 high (less when the page is shorter).
    auto *tableBox = new QWidget(m_views);
    tableBox->setObjectName(QStringLiteral("reportTableBox"));
    auto *tableLayout = new QVBoxLayout(tableBox);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    // resizeEvent() finds the table's page through m_table->parentWidget(), so the table has to
    // stay a direct child of this box, and this box a page of m_views.
    m_table->setParent(tableBox);
    m_table->setMaximumHeight(kTableBoxHeight);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tableLayout->addWidget(m_table, 1);
    // Takes up the height the capped table cannot use, which keeps the table at the top of a tall
    // page.
    tableLayout->addStretch(0);
    m_views->addWidget(tableBox);

    m_cards = new QListView(m_views);
    pull_to_refresh::attach(m_cards, [this] { detach(load()); });
    m_cards->setObjectName(QStringLiteral("reportCards"));
    m_cards->setModel(m_proxy);
    m_cards->setModelColumn(0);
    m_cardDelegate =
        new ReportCardDelegate(m_spec.accent, m_spec.cardLines, m_spec.cardFigures, m_cards);
    m_cardDelegate->setCopyContext(this);
    m_cards->setItemDelegate(m_cardDelegate);
    // The list measures one card and uses that size for all of them, so the delegate has to give
    // the same height for every row.
    m_cards->setUniformItemSizes(true);
    m_cards->setFrameShape(QFrame::NoFrame);
    m_cards->setSelectionMode(QAbstractItemView::NoSelection);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_cards->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_cards, &QListView::clicked, this, &ReportScreen::onTapped);
    m_views->addWidget(m_cards);

    m_state = new LoadedStateView(m_views, this);
    m_state->setFailureTitle(QStringLiteral("Couldn't load report"));
    m_state->setObjectName(QStringLiteral("reportState"));
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("reportEmpty"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setSpacing(10);
    emptyLayout->addStretch(1);
    m_emptyIcon = new QLabel(empty);
    m_emptyIcon->setObjectName(QStringLiteral("reportEmptyIcon"));
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyIcon);
    m_emptyText = label(QString(), kMuted, 14, QFont::DemiBold, empty);
    m_emptyText->setObjectName(QStringLiteral("reportEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch(1);
    m_state->setEmptyWidget(empty);
    // Needs m_emptyIcon and m_emptyText, and gives the empty page its content before the first
    // reply arrives.
    showEmptyState();
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // load() clears m_loading before it reports a failure to m_state, so a failure it reports
    // itself passes by here. That way loadFinished is emitted once for a load, by load() or by
    // this handler.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // The state's own time limit ended a load that never answered.
        if (phase == LoadedStateView::Phase::Failed && m_loading) {
            // Makes the pending load outdated, so a reply that still comes in after the time limit
            // is dropped by the isCurrent() test in load().
            m_loads.invalidate();
            m_loading = false;
            m_errorText = m_state->message();
            refreshBars();
            emit loadFinished();
        }
    });
    return m_state;
}

// The filter bar is rebuilt just when the width crosses kNarrowBelow, not on each resize step; a
// width equal to the limit counts as wide. The page is chosen on every resize, so the first one
// also sets it when m_narrow does not change.
void ReportScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < kNarrowBelow;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        rebuildFilterBar();
    }
    m_views->setCurrentWidget(m_narrow ? static_cast<QWidget *>(m_cards) : m_table->parentWidget());
}

void ReportScreen::loadFilterOptions()
{
    detach(loadProducts());
    if (m_spec.associate)
        detach(loadSalesPersons());
}

// Fills the product box. A failed reply leaves its text in m_productsFailure and disables the box,
// and a later success clears both. Until then the report itself can still be loaded without a
// product.
QCoro::Task<> ReportScreen::loadProducts()
{
    QPointer<ReportScreen> self(this);
    // One counter serves both lists. It goes up before the request and down after the reply, so
    // showListFailures() can tell whether a list is still on its way.
    ++m_listsLoading;
    showListFailures();
    auto task = CRMService::fetchSaleProducts();
    const CrmList reply = co_await std::move(task);
    // The screen may have been closed during the wait. From here on members are touched, so this
    // test has to come first.
    if (!self)
        co_return;
    --m_listsLoading;
    m_productsFailure = reply.ok ? QString() : reply.error;
    m_productBox->setEnabled(reply.ok);
    if (reply.ok) {
        // Removes entries from index 1 until "All" is left, so a retry does not list products
        // twice.
        while (m_productBox->count() > 1)
            m_productBox->removeItem(1);
        for (const QJsonObject &product : reply.value) {
            const QString id = textOf(product.value(QStringLiteral("id")));
            // An entry with an empty id would act as "All" under a product's name, so it is left
            // out.
            if (id.isEmpty())
                continue;
            QString name = textOf(product.value(QStringLiteral("short_name")));
            if (name.isEmpty())
                name = textOf(product.value(QStringLiteral("name")));
            m_productBox->addItem(name, id);
        }
    }
    showListFailures();
}

// Follows the same path as loadProducts(), with the username preferred over the name. It uses
// m_personBox without a null check, so it may run for associate reports alone; loadFilterOptions()
// sees to that.
QCoro::Task<> ReportScreen::loadSalesPersons()
{
    QPointer<ReportScreen> self(this);
    ++m_listsLoading;
    showListFailures();
    auto task = CRMService::fetchSalesPersons();
    const CrmList reply = co_await std::move(task);
    if (!self)
        co_return;
    --m_listsLoading;
    m_personsFailure = reply.ok ? QString() : reply.error;
    m_personBox->setEnabled(reply.ok);
    if (reply.ok) {
        while (m_personBox->count() > 1)
            m_personBox->removeItem(1);
        for (const QJsonObject &person : reply.value) {
            const QString id = textOf(person.value(QStringLiteral("id")));
            if (id.isEmpty())
                continue;
            QString name = textOf(person.value(QStringLiteral("username")));
            if (name.isEmpty())
                name = textOf(person.value(QStringLiteral("name")));
            m_personBox->addItem(name, id);
        }
    }
    showListFailures();
}

// Called before and after each list request, so the line under the filters follows both lists and
// the shared counter.
void ReportScreen::showListFailures()
{
    // A list that failed is told under the filters with its Retry, never offered as "All" alone.
    ErrorRetryBlock::showListFailures(
        m_listsFailure, this,
        {{QStringLiteral("Products"), m_productsFailure},
         {QStringLiteral("Sales persons"), m_personsFailure}},
        m_listsLoading > 0,
        [this] {
            // Retry asks again just for the list that failed; the one that loaded keeps its
            // entries.
            if (!m_productsFailure.isEmpty())
                detach(loadProducts());
            if (!m_personsFailure.isEmpty())
                detach(loadSalesPersons());
        },
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("reportListsFailure"));
            m_filterHolder->addWidget(line);
        });
}

// Can be called while an earlier load is still waiting; the newest call wins. If a product choice
// starts one load and a date a second, the first reply fails the isCurrent() test and changes
// nothing. A finished load ends with loadFinished whether it succeeded or failed, while an
// overtaken one ends silently.
QCoro::Task<> ReportScreen::load()
{
    QPointer<ReportScreen> self(this);
    const int generation = m_loads.begin();
    CRMService::ReportFilters filters;
    // A detail leaves the search out of the request because m_proxy applies it to the loaded rows,
    // so typing there does not alter the view key either.
    if (!m_spec.detail)
        filters.search = m_search->text().trimmed();
    filters.productId = m_product;
    filters.salesPersonId = m_salesPerson;
    filters.deliveryStatus = m_delivery;
    filters.dateFrom = apiDate(m_from);
    filters.dateTo = apiDate(m_to);
    // The same report and filters again is a reload: its failure keeps the rows and figures
    // on show, not current, without the exports.
    const QStringList viewKey{QString::number(int(m_spec.kind)),
                              m_partyId ? QString::number(*m_partyId) : QString(),
                              filters.search,
                              filters.productId,
                              filters.salesPersonId,
                              filters.deliveryStatus,
                              filters.dateFrom,
                              filters.dateTo};
    // The separator is a control character, so neighbouring fields cannot run together: product
    // "1" with person "23" differs from "12" with "3". The returned value ties the later fail() or
    // succeed() to this view.
    m_stateLoad = m_state->beginView(viewKey.join(QChar(0x1f)));
    m_loading = true;
    // Closes the exports at once; they open again when a reply has been put into the model.
    m_current = false;
    m_errorText.clear();
    refreshBars();

    // filters lives in this coroutine's frame, so the reference handed on stays valid while the
    // request is awaited.
    auto task = fetchPartyReport(m_spec.kind, m_partyId, filters);
    const CrmList reply = co_await std::move(task);
    // self is tested first because m_loads belongs to the screen.
    if (!self || !m_loads.isCurrent(generation))
        co_return; // a newer load is running, or the screen has closed
    // Must be cleared before m_state->fail(), or the phaseChanged handler would take this failure
    // for its own time limit and emit loadFinished a second time.
    m_loading = false;
    if (!reply.ok) {
        // A failure without a text still says something: status 500 gives "Request failed (500)".
        m_errorText = reply.error.isEmpty()
                          ? QStringLiteral("Request failed (%1)").arg(reply.status)
                          : reply.error;
        // The previous filters' rows are not kept behind the failure; the same filters' stay,
        // not current.
        m_state->fail(m_stateLoad, m_errorText);
        // fail() has to run first, since it decides between Stale, where the rows stay on show,
        // and a plain failure, where the model is emptied.
        if (m_state->phase() != LoadedStateView::Phase::Stale) {
            clearSort();
            m_model->setRows({});
        }
        refreshBars();
        emit loadFinished();
        co_return;
    }
    // New rows show in the order the server sent them, so the sort and its indicator are dropped
    // first.
    clearSort();
    m_model->setRows(reply.value);
    m_current = true;
    // Passes the proxy's count and not the reply's, because a search typed in a detail still
    // applies and may hide some or all of the new rows.
    m_state->succeed(m_stateLoad, m_proxy->rowCount(), reply.skipped);
    // showRows() hands on the count just when m_current is set, so it comes after that line.
    showRows();
    // setRows() can already have triggered a refresh through the proxy while m_current was false;
    // this one shows the final figures and enables the exports.
    refreshBars();
    emit loadFinished();
}

// Prepares the text and icon of the empty page; whether the page shows is up to m_state. In a
// detail the untrimmed search text decides between "no match" and "nothing pending", so a lone
// space counts as a search.
void ReportScreen::showEmptyState()
{
    QString icon = QStringLiteral("task_alt");
    QString text = m_spec.emptyText;
    if (m_spec.detail) {
        const bool searching = !m_search->text().isEmpty();
        icon = searching ? QStringLiteral("search_off") : QStringLiteral("inbox");
        text = searching ? QStringLiteral("No results match your search")
                         : QStringLiteral("Nothing pending here");
    }
    // A pixmap cannot tell which icon it was made from, so the name is kept beside it as a
    // property.
    m_emptyIcon->setProperty("iconName", icon);
    m_emptyIcon->setPixmap(icons::icon(icon, kMuted, 48).pixmap(48, 48));
    m_emptyText->setText(text);
}

void ReportScreen::showRows()
{
    showEmptyState();
    // While a load runs or after it failed, the row count must not reach m_state, where it could
    // stand in for an answer that has not come.
    if (m_current)
        m_state->setRowCount(m_proxy->rowCount());
}

// Runs for each change of a detail's search text and sends no request. The query is set before
// showRows() and refreshBars(), which read the count left after filtering.
void ReportScreen::runSearch()
{
    clearSort();
    m_proxy->setQuery(m_search->text());
    m_searchAction->setVisible(!m_search->text().isEmpty());
    m_clear->setVisible(hasFilters());
    showRows();
    refreshBars();
}

// m_sortAscending keeps its value, which does no harm: with m_sortColumn empty, the next sortBy()
// starts ascending whatever it was. Column -1 is Qt's way of asking for the unsorted order.
void ReportScreen::clearSort()
{
    m_sortColumn.reset();
    m_proxy->sort(-1);
    m_table->setSortIndicator(std::nullopt, m_sortAscending);
}

void ReportScreen::sortBy(int column)
{
    if (column < 0 || column >= m_spec.columns.size())
        return;
    // Worked out before m_sortColumn changes, since it compares with the previous column. The
    // first tap on column 3 gives ascending, the second descending and the third ascending again;
    // a tap on another column starts ascending.
    m_sortAscending = !(m_sortColumn == column && m_sortAscending);
    m_sortColumn = column;
    m_proxy->sort(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_table->setSortIndicator(column, m_sortAscending);
}

// Brings the summary labels, export buttons, date captions and Clear filters in line with the
// present state. It changes no state of its own, so it can be called as often as needed and after
// any step.
void ReportScreen::refreshBars()
{
    const int n = m_proxy->rowCount();
    // Stale rows are those of the same filters kept after a failed reload, so their count and
    // total are still shown. In other states the figures would belong to no answer, and a
    // placeholder stands instead.
    if (m_current || m_state->phase() == LoadedStateView::Phase::Stale) {
        // The word follows the number directly, so a space between them has to come from
        // countWord. 1 takes no "s"; 0 and 2 do.
        m_count->setText(QString::number(n) + m_spec.countWord +
                         (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" Pending"));
        // Taken over the proxy's rows, so a detail's search narrows the total as it narrows the
        // count.
        const BalanceTotal total = m_proxy->balanceTotal();
        m_total->setText(currency_format::formatInrSymbol(total.total));
        m_totalNote->setVisible(total.unreadable > 0);
        m_totalNote->setText(
            total.unreadable == 1
                ? QStringLiteral("1 balance could not be read and is left out of the total")
                : QStringLiteral("%1 balances could not be read and are left out of the total")
                      .arg(total.unreadable));
    } else {
        m_count->setText(m_loading ? QStringLiteral("Loading…") : QStringLiteral("Not loaded"));
        m_total->setText(QStringLiteral("—"));
        m_totalNote->setVisible(false);
    }
    // Stale rows can be seen but not exported, because m_current is false for them; an empty list
    // has nothing to export.
    const bool exportable = m_current && !m_loading && n > 0;
    m_excel->setEnabled(exportable);
    m_pdf->setEnabled(exportable);
    m_print->setEnabled(exportable);
    m_fromButton->setText(dateText(m_from, QStringLiteral("From date")));
    m_toButton->setText(dateText(m_to, QStringLiteral("To date")));
    m_clear->setVisible(hasFilters());
}

// A summary's search text is not counted as a filter, in step with clearFilters(), which leaves
// that text in place.
bool ReportScreen::hasFilters() const
{
    bool set = !m_product.isEmpty() || m_from.isValid() || m_to.isValid() ||
               !m_salesPerson.isEmpty() || !m_delivery.isEmpty();
    if (m_spec.detail)
        set = set || !m_search->text().isEmpty();
    return set;
}

// An invalid date is ignored, so a bound is removed through clearFilters() and not here.
void ReportScreen::setFromDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_from = date;
    // Keeps from no later than to by moving the other bound: from 10 March with to at 5 March
    // makes both 10 March.
    if (m_to.isValid() && m_to < m_from)
        m_to = m_from;
    detach(load());
}

void ReportScreen::setToDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_to = date;
    // The mirror of setFromDate(): to 1 March with from at 5 March makes both 1 March, so the date
    // just picked is the one kept.
    if (m_from.isValid() && m_from > m_to)
        m_from = m_to;
    detach(load());
}

void ReportScreen::setProduct(const QString &id)
{
    m_product = id;
    // Brings the box in line when the call did not come from it. findData() gives -1 for an id
    // that is not listed, and qMax turns that into 0, the first entry.
    m_productBox->setCurrentIndex(qMax(0, m_productBox->findData(id)));
    detach(load());
}

void ReportScreen::setSalesPerson(const QString &id)
{
    // Reports without a sales person box ignore the call, so this filter stays empty in their
    // requests.
    if (!m_personBox)
        return;
    m_salesPerson = id;
    m_personBox->setCurrentIndex(qMax(0, m_personBox->findData(id)));
    detach(load());
}

void ReportScreen::setDeliveryStatus(const QString &code)
{
    // Without the drop-down there is no delivery filter, and the call starts no load.
    if (!m_deliveryBox)
        return;
    m_delivery = code;
    m_deliveryBox->setCurrentIndex(qMax(0, m_deliveryBox->findData(code)));
    detach(load());
}

// Resets the fields and boxes directly instead of through the setters, each of which would start
// its own load; one load at the end covers all the changes.
void ReportScreen::clearFilters()
{
    m_product.clear();
    m_salesPerson.clear();
    m_delivery.clear();
    m_from = QDate();
    m_to = QDate();
    m_productBox->setCurrentIndex(0);
    if (m_personBox)
        m_personBox->setCurrentIndex(0);
    if (m_deliveryBox)
        m_deliveryBox->setCurrentIndex(0);
    if (m_spec.detail) {
        // Blocking the signal keeps runSearch() from running in the middle of the reset, so the
        // proxy's query and the clear button, which it would have handled, are reset here by hand.
        const QSignalBlocker block(m_search);
        m_search->clear();
        m_proxy->setQuery(QString());
        m_searchAction->setVisible(false);
    }
    detach(load());
}

QCoro::Task<> ReportScreen::pickDate(bool from)
{
    QPointer<ReportScreen> self(this);
    const QDate current = from ? m_from : m_to;
    // The one date picker, 1 January 2015 to 1 January 2100, on the bound or today.
    auto picking = date_pick::pickDate(this, current.isValid() ? current : date_utils::todayIst(),
                                       QDate(2015, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    // A dialog closed without a choice gives no date and leaves the bounds and rows as they are.
    if (!self || !picked)
        co_return;
    // The setters do the rest: they straighten the other bound and start the load.
    if (from)
        setFromDate(*picked);
    else
        setToDate(*picked);
}

// Serves the table and the cards alike. Both show m_proxy, so the index's row can go to openRow()
// without mapping.
void ReportScreen::onTapped(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A tap that copied a code has done its work; takeCopied() tells so, and the row is not opened
    // as well.
    if (m_codeCell && m_codeCell->takeCopied(index))
        return;
    if (m_cardDelegate && m_cardDelegate->takeCopied(index))
        return;
    openRow(index.row());
}

// row counts the proxy's rows, in the order on show. A summary row opens its party's detail, a
// detail row opens the deal dialog where the spec allows it, and in the other details a tap does
// nothing.
void ReportScreen::openRow(int row)
{
    if (row < 0 || row >= m_proxy->rowCount())
        return;
    const QJsonObject &record = m_proxy->rowAt(row);
    if (!m_spec.detail)
        openDetail(record);
    else if (m_spec.tapOpensDeal)
        detach(showDealDetail(record));
}

// Opens the detail that belongs to this summary, for the party of the row or, with an empty row,
// for every party. The id and name are the whole of what is handed on; the summary's dates and
// other filters stay behind.
void ReportScreen::openDetail(const QJsonObject &row)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    QVariantMap args;
    if (!row.isEmpty()) {
        const std::optional<qint64> id = partyIdOf(row.value(m_spec.partyIdKey));
        if (!id) {
            // Without its id the detail would list every party's deals under this one's name.
            SnackBar::show(
                this,
                QStringLiteral("This %1 has no readable id, so its deals cannot be opened.")
                    .arg(m_spec.partyWord),
                SnackBar::Kind::Error);
            return;
        }
        args.insert(party_reports_routes::argPartyId(), *id);
        const QJsonValue name = row.value(m_spec.partyNameKey);
        // Without a name the argument is left out, and the detail shows its plain title.
        if (!name.isUndefined() && !name.isNull())
            args.insert(party_reports_routes::argPartyName(), textOf(name));
    }
    QString route;
    // The spec names the detail kind; whatever is neither payable nor associate goes to the
    // receivable detail.
    switch (m_spec.detailKind) {
    case ReportKind::PayableDetail:
        route = party_reports_routes::pendingPayableDetail();
        break;
    case ReportKind::AssociateDetail:
        route = party_reports_routes::associatePayableDetail();
        break;
    default:
        route = party_reports_routes::pendingReceivableDetail();
        break;
    }
    detach(nav->push(route, args));
}

// The row is taken by value, so it lives in the coroutine's frame and does not depend on the
// model's rows, which a reload can replace while the dialog is open.
QCoro::Task<> ReportScreen::showDealDetail(QJsonObject row)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto task = nav->showDialog(new DealDetailDialog(row, m_spec.accent, this));
    co_await std::move(task);
}

// The headers follow the order of m_spec.exports, and the cells of a row have to follow the same
// order to land under them.
QStringList ReportScreen::exportHeaders() const
{
    QStringList headers;
    for (const ExportColumn &column : m_spec.exports)
        headers << column.header;
    return headers;
}

QList<QVariantList> ReportScreen::exportRows() const
{
    return m_proxy->exportRows();
}

// Lays out the export cells off the interface thread. The rows and their displayed order are
// copied before the work starts, so the worker reads its own lists and not the model or proxy,
// which may change meanwhile.
QCoro::Task<QList<QVariantList>> ReportScreen::exportRowsInBackground() const
{
    const ReportSpec *spec = &m_spec;
    QList<QJsonObject> rows = m_model->rows();
    std::vector<int> order = m_proxy->sourceRows();
    QFuture<QList<QVariantList>> laying = QtConcurrent::run(
        register_core::backgroundPool(), [spec, rows = std::move(rows), order = std::move(order)] {
            return exportRowsOf(*spec, rows, order);
        });
    QList<QVariantList> cells = co_await laying;
    co_return cells;
}

QCoro::Task<> ReportScreen::exportExcel()
{
    // Repeats the button's rule for calls that do not come from a click: without current, loaded
    // and non-empty rows there is no export.
    if (!m_excel->isEnabled())
        co_return;
    // The Excel helper also wants a widget, which the lambda adds; the PDF and print helpers
    // already take just headers, title and cells and are passed as they are.
    auto task = sendExport([this](QStringList headers, QString title, QList<QVariantList> cells) {
        return ReportExportHelper::exportExcel(this, headers, title, cells);
    });
    co_await std::move(task);
}

QCoro::Task<> ReportScreen::exportPdf()
{
    if (!m_pdf->isEnabled())
        co_return;
    auto task = sendExport(&ReportExportHelper::exportPdf);
    co_await std::move(task);
}

QCoro::Task<> ReportScreen::printReport()
{
    if (!m_print->isEnabled())
        co_return;
    auto task = sendExport(&ReportExportHelper::printReport);
    co_await std::move(task);
}

// The common path of the three exports: lay out the cells, hand them with headers and title to the
// sink, then announce the end. The sink's result is not looked at, so exportFinished says the
// export is over and not that it succeeded.
QCoro::Task<> ReportScreen::sendExport(ReportExportSink sink)
{
    QPointer<ReportScreen> self(this);
    auto laying = exportRowsInBackground();
    QList<QVariantList> cells = co_await std::move(laying);
    // The screen may have closed while the cells were laid out. Stopping here also keeps the Excel
    // sink, which holds this, from being called on a screen that is gone.
    if (!self)
        co_return;
    auto task = sink(exportHeaders(), m_spec.exportTitle, std::move(cells));
    co_await std::move(task);
    // Tested again because the sink may take a while and the screen can close in that time too.
    if (self)
        emit exportFinished();
}

} // namespace party_reports
