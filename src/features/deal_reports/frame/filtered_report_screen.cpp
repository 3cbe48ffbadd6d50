/*
 * Runs a whole report screen from a ReportFrameConfig: filters, loading, search, sorting, table,
 * cards, summary and exports. A load sends the filters to the config's fetch function, puts the
 * rows in one shared model and reports the outcome to the LoadedStateView. The table reads that
 * model, and the cards, the summary and the exports are refreshed from its rows. m_current tells
 * whether the rows answer the filters on show; it falls when a load starts and rises only when its
 * answer is accepted. Code that resumes after a wait checks that the screen still exists before
 * touching it.
 */
#include "features/deal_reports/frame/filtered_report_screen.h"

#include "core/async.h"
#include "core/export/report_export_helper.h"
#include "core/register/parallel.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/copy_cell_delegate.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/fit_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/deal_reports/frame/report_card_list.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_look.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/shell/widgets/common_app_bar.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"

#include <QFrame>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace report_columns;

namespace {

// The earliest and latest dates handed to the picker, for both ends of the filter range.
const QDate kFirstDate(2015, 1, 1);
const QDate kLastDate(2100, 1, 1);
constexpr int kMaxFailureText = 240;

// An end of the range that isn't set travels as an empty string. 5 March 2024 becomes 2024-03-05.
QString isoDate(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QPushButton *outlined(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
    b->setIcon(icons::icon(icon, report_look::color(report_look::brand), 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// The gradient bar over the rows in view: green at zero or more, red below.
class ReportSummaryBar : public QFrame
{
public:
    explicit ReportSummaryBar(const QString &icon, QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("reportSummary"));
        setProperty("reportRole", QStringLiteral("summary"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 14, 18, 16);
        layout->setSpacing(10);
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        auto *iconLabel = new QLabel(this);
        iconLabel->setPixmap(icons::icon(icon, Qt::white, 22).pixmap(22, 22));
        m_count = report_look::label(QString(), report_look::white, report_look::bodyText + 2,
                                     theme::weightBold, this);
        m_count->setObjectName(QStringLiteral("reportSummaryCount"));
        m_stale = report_look::label(QString(), report_look::white, report_look::captionText,
                                     theme::weightMedium, this);
        m_stale->setObjectName(QStringLiteral("reportSummaryStale"));
        top->addWidget(iconLabel);
        top->addWidget(m_count);
        top->addStretch(1);
        top->addWidget(m_stale);
        layout->addLayout(top);
        m_figures = new QWidget(this);
        m_flow = new FlowLayout(m_figures, report_look::summaryGapH, report_look::summaryGapV);
        layout->addWidget(m_figures);
    }

    // known false: no answer for the filters on show, the figures read "—".
    void setSummary(const QString &count, const ReportSummary &summary, bool known = true)
    {
        m_count->setText(known ? count : QStringLiteral("—"));
        // paintEvent picks green or red from this flag, so a headline of exactly 0 is green.
        m_positive = summary.headline >= 0;
        // The figure boxes are thrown away and built again on each call, because the config's
        // summary function decides how many there are. Keep no pointer to a box or its labels
        // between calls.
        clearLayout(m_flow, LayoutClear::Delete);
        for (qsizetype i = 0; i < summary.figures.size(); ++i) {
            // The last figure is the main one and gets the larger font: with three figures that is
            // index 2.
            const bool big = i == summary.figures.size() - 1;
            auto *box = new QWidget(m_figures);
            auto *v = new QVBoxLayout(box);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(2);
            auto *caption = report_look::label(summary.figures.at(i).first, report_look::white,
                                               report_look::captionText, theme::weightMedium, box);
            caption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85);"));
            // Every value shrinks to fit its place.
            auto *value =
                new FitLabel(known ? currency_format::formatInrSymbol(summary.figures.at(i).second)
                                   : QStringLiteral("—"),
                             box);
            value->setFont(report_look::font(big ? report_look::summaryBig : report_look::summaryValue,
                                             theme::weightBold));
            value->setColor(Qt::white);
            value->setObjectName(QStringLiteral("reportSummaryValue%1").arg(i));
            v->addWidget(caption);
            v->addWidget(value);
            m_flow->addWidget(box);
        }
        update();
    }

    // Marks the figures as not answering the filters shown.
    void setStale(const QString &text)
    {
        // The label's text doubles as the stale flag. paintEvent tests it for being empty, so
        // there is no separate member to keep in step, and the update below is needed to repaint
        // the gradient.
        m_stale->setText(text);
        m_stale->setVisible(!text.isEmpty());
        m_figures->setEnabled(text.isEmpty());
        update();
    }

    bool isPositive() const { return m_positive; }
    QString staleText() const { return m_stale->text(); }

protected:
    // Draws the rounded background itself and does not call QFrame's painting; the labels are
    // child widgets and appear on top of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        const bool stale = !m_stale->text().isEmpty();
        QColor a = report_look::color(m_positive ? report_look::profit : report_look::loss);
        QColor b =
            report_look::color(m_positive ? report_look::profitLight : report_look::lossLight);
        // Stale figures keep their green or red but get a darker, 60% opaque gradient, so profit
        // and loss can still be told apart.
        if (stale) {
            a = a.darker(115);
            b = b.darker(115);
            a.setAlphaF(0.6);
            b.setAlphaF(0.6);
        }
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), report_look::cardRadius, report_look::cardRadius);
        p.fillPath(path, g);
    }

private:
    QLabel *m_count = nullptr;
    QLabel *m_stale = nullptr;
    QWidget *m_figures = nullptr;
    FlowLayout *m_flow = nullptr;
    bool m_positive = true;
};

// The card list needs the scroll area that ends up around it, and that exists only once the page
// has been placed under the bar. The two calls therefore can't be swapped.
QScrollArea *report_frame::scrollPageUnder(QWidget *screen, QWidget *bar, QWidget *page,
                                          ReportCardList *cards,
                                          const std::function<void()> &reload)
{
    QScrollArea *scroll = screen_layout::barOverScrolledPage(screen, bar, page, reload);
    cards->setScroller(scroll);
    return scroll;
}

// With no date chosen yet, the picker opens on today's date as todayIst gives it.
QCoro::Task<std::optional<QDate>> report_frame::pickFilterDate(QWidget *screen, QDate current)
{
    return date_pick::pickDate(screen, current.isValid() ? current : date_utils::todayIst(),
                               kFirstDate, kLastDate);
}

// Picks one end of the range and writes it through the caller's reference. Returns true only if a
// date was picked and the screen still exists, so a caller must stop on false without touching the
// screen.
QCoro::Task<bool> report_frame::pickFilterEnd(QWidget *screen, bool from, QDate &fromDate,
                                              QDate &toDate)
{
    QPointer<QWidget> self(screen);
    auto task = pickFilterDate(screen, from ? fromDate : toDate);
    const std::optional<QDate> picked = co_await std::move(task);
    // fromDate and toDate may be members of the screen, as they are for FilteredReportScreen. If
    // the screen was destroyed while the dialog was open the references dangle, so this test has
    // to come before the write.
    if (!self || !picked)
        co_return false;
    (from ? fromDate : toDate) = *picked;
    co_return true;
}

// A set date is shown with a two-digit year, so 5 March 2024 reads 05-03-24; an unset one brings
// the caption back.
void report_frame::showFilterDates(QPushButton *from, QPushButton *to, const QDate &fromDate,
                                   const QDate &toDate)
{
    from->setText(fromDate.isValid() ? fromDate.toString(QStringLiteral("dd-MM-yy"))
                                     : QStringLiteral("From date"));
    to->setText(toDate.isValid() ? toDate.toString(QStringLiteral("dd-MM-yy"))
                                 : QStringLiteral("To date"));
}

// Builds the widgets from top to bottom, then lays them out and starts the first loads. Later
// handlers and refresh methods use the model, the table, the cards and the state view without
// testing for null, so those must exist before the calls at the end.
FilteredReportScreen::FilteredReportScreen(ReportFrameConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_live(new LiveState(this, this))
{
    report_look::setUpScreen(this, m_config.objectName);

    CommonAppBar::Options bar;
    bar.title = m_config.title;
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = report_look::color(report_look::brand);
    m_bar = new CommonAppBar(bar, this);

    auto *page = new QWidget(this);
    QVBoxLayout *column = report_look::pageColumn(page, report_look::cardGap);

    // The bar exists only in the Margin variant; refreshSummary returns early without it.
    if (isMargin()) {
        m_summary = new ReportSummaryBar(m_config.summaryIcon, page);
        column->addWidget(m_summary);
    }

    // Filters.
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("reportSearch"));
    m_search->setPlaceholderText(m_config.searchHint);
    m_search->addAction(icons::icon(QStringLiteral("search"), report_look::color(report_look::muted), 18),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(isMargin());
    // Margin screens hold all the fetched rows and filter them locally on each keystroke. The
    // other variant sends the text to the server, so it loads only on Enter or a click on the
    // arrow.
    if (isMargin()) {
        connect(m_search, &QLineEdit::textChanged, this, [this] {
            runSearch();
            refreshClearButton();
        });
    } else {
        QAction *go = m_search->addAction(
            icons::icon(QStringLiteral("arrow_forward"), report_look::color(report_look::brand), 18),
            QLineEdit::TrailingPosition);
        go->setObjectName(QStringLiteral("reportSearchGo"));
        go->setToolTip(QStringLiteral("Search"));
        connect(go, &QAction::triggered, this, [this] { detach(load()); });
        connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(load()); });
    }

    // Every dropdown starts with the single choice "All", whose value is an empty id. The product
    // and sales person lists are replaced when their answers arrive, and optionItems puts "All"
    // first again.
    const auto dropdown = [this, page](const QString &name, const QString &objectName) {
        auto *d = new SearchableDropdown(page);
        d->setObjectName(objectName);
        d->setLabel(name);
        d->setCaption(name);
        d->setExpanded(true);
        d->setItems({{QString(), QStringLiteral("All"), {}, {}}});
        d->setValue(QString());
        return d;
    };
    if (isMargin()) {
        m_salesPerson = dropdown(QStringLiteral("Sales Person"), QStringLiteral("reportSalesPerson"));
        connect(m_salesPerson, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            // The filter is stored before load starts, because load reads m_filters and not the
            // dropdown. The other dropdown handlers keep the same order.
            m_filters.salesPersonId = v.toString();
            refreshClearButton();
            detach(load());
        });
    }
    m_product = dropdown(QStringLiteral("Product"), QStringLiteral("reportProduct"));
    connect(m_product, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        m_filters.productId = v.toString();
        refreshClearButton();
        detach(load());
    });
    if (isMargin()) {
        m_baStatus = dropdown(QStringLiteral("Associate Status"), QStringLiteral("reportBaStatus"));
        m_baStatus->setItems({{QString(), QStringLiteral("All"), {}, {}},
                              {QStringLiteral("B2B"), QStringLiteral("B2B"), {}, {}},
                              {QStringLiteral("B2C"), QStringLiteral("B2C"), {}, {}}});
        connect(m_baStatus, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            m_filters.baStatus = v.toString();
            refreshClearButton();
            detach(load());
        });
    }
    m_from = outlined(QStringLiteral("From date"), QStringLiteral("calendar_today"), page);
    m_from->setObjectName(QStringLiteral("reportFrom"));
    m_to = outlined(QStringLiteral("To date"), QStringLiteral("calendar_today"), page);
    m_to->setObjectName(QStringLiteral("reportTo"));
    connect(m_from, &QPushButton::clicked, this, [this] { detach(pickDate(true)); });
    connect(m_to, &QPushButton::clicked, this, [this] { detach(pickDate(false)); });
    m_clear = new QPushButton(QStringLiteral("Clear filters"), page);
    m_clear->setObjectName(QStringLiteral("reportClearFilters"));
    m_clear->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    m_clear->setIcon(icons::icon(QStringLiteral("close"), report_look::color(report_look::brand), 18));
    m_clear->hide();
    connect(m_clear, &QPushButton::clicked, this, &FilteredReportScreen::clearFilters);

    auto *filterCard = new QFrame(page);
    filterCard->setObjectName(QStringLiteral("reportFilterCard"));
    filterCard->setProperty("reportRole", QStringLiteral("card"));
    m_filterCard = filterCard;
    // rebuildFilterBar keeps the bar at position 0 of this layout, and a failure line for the
    // lists is added below it.
    m_filterCardLayout = new QVBoxLayout(filterCard);
    m_filterCardLayout->setContentsMargins(12, 12, 12, 12);
    column->addWidget(filterCard);

    // Exports.
    auto *exports = new QWidget(page);
    auto *exportFlow = new FlowLayout(exports, report_look::exportGap, report_look::exportGap);
    m_excel = outlined(QStringLiteral("Export Excel"), QStringLiteral("table_chart"), exports);
    m_excel->setObjectName(QStringLiteral("reportExportExcel"));
    connect(m_excel, &QPushButton::clicked, this, [this] { detach(exportExcel()); });
    exportFlow->addWidget(m_excel);
    // An excelOnly report gets neither of these buttons, so code that uses m_pdf or m_print has to
    // allow for null, as refreshExports does.
    if (!m_config.excelOnly) {
        m_pdf = outlined(QStringLiteral("Export PDF"), QStringLiteral("picture_as_pdf"), exports);
        m_pdf->setObjectName(QStringLiteral("reportExportPdf"));
        connect(m_pdf, &QPushButton::clicked, this, [this] { detach(exportPdf()); });
        m_print = outlined(QStringLiteral("Print"), QStringLiteral("print"), exports);
        m_print->setObjectName(QStringLiteral("reportPrint"));
        connect(m_print, &QPushButton::clicked, this, [this] { detach(print()); });
        exportFlow->addWidget(m_pdf);
        exportFlow->addWidget(m_print);
    }
    column->addWidget(exports);

    // Body: the table in its box, or the cards.
    m_model = new ReportRowsModel(m_config.columns, this);
    ResizableDataTable::Options options;
    options.defaultColumnWidth = 150;
    options.minColumnWidth = 60;
    options.headingRowColor = report_look::color(report_look::headingFill);
    // Widths are given by position, one per column in the config's order.
    for (const Column &c : m_config.columns)
        options.initialWidths << c.width;
    auto *tableCard = new QFrame;
    tableCard->setObjectName(QStringLiteral("reportTableCard"));
    tableCard->setProperty("reportRole", QStringLiteral("card"));
    tableCard->setFixedHeight(m_config.boxHeight);
    auto *tableLayout = new QVBoxLayout(tableCard);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    m_table = new ResizableDataTable(m_config.tableId, m_model, options, tableCard);
    m_table->setObjectName(QStringLiteral("reportTable"));
    m_table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *cells = new ReportCellDelegate(m_table->sizes(), m_table->view());
    m_table->view()->setItemDelegate(cells);
    connect(cells, &ReportCellDelegate::actionClicked, this,
            [this](const QModelIndex &index, const QRect &button) {
                // The row is looked up in the model at the moment of the click, so the index is
                // checked against the rows now held. The menu position is the button's lower left
                // corner, turned from viewport into screen coordinates.
                if (!m_config.actions || index.row() >= m_model->rows().size())
                    return;
                m_config.actions(this, m_model->rows().at(index.row()),
                                 m_table->view()->viewport()->mapToGlobal(button.bottomLeft()));
            });
    // The delegate holds a pointer to the table's column sizes. When the table swaps that object,
    // the delegate must get the new one or it would go on using the old.
    connect(m_table, &ResizableDataTable::sizesReplaced, cells,
            [cells](TableColumnSizes *sizes) { cells->setSizes(sizes); });
    connect(cells, &ReportCellDelegate::expandToggled, this, [this](const QModelIndex &index) {
        // The config's callback changes which rows are expanded; the frame only tells it which row
        // was clicked. refreshRows then works out the row height and the cards again from that
        // changed state.
        if (m_config.toggleExpanded && index.row() < m_model->rows().size())
            m_config.toggleExpanded(m_model->rows().at(index.row()));
        refreshRows();
    });
    connect(m_table->header(), &ResizableHeaderRow::sortTapped, this, [this](const QString &key) {
        bool ok = false;
        // The header's key is one character followed by the column's index, so a key ending in 12
        // after its first character sorts column 12. A key whose rest isn't a number is ignored.
        const int index = key.mid(1).toInt(&ok);
        if (ok)
            onSort(index);
    });
    tableLayout->addWidget(m_table);

    // Cards: one painted list of every row, only those in sight drawn.
    auto *cardsBox = new QWidget;
    auto *cardsLayout = new QVBoxLayout(cardsBox);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    // A config without a card function yields an empty card here, and rebuildCards gives the list
    // no rows in that case.
    m_cards = new ReportCardList(
        [this](const QJsonObject &row) { return m_config.card ? m_config.card(row, this) : ReportCard(); },
        cardsBox);
    cardsLayout->addWidget(m_cards);
    cardsLayout->addStretch(1);
    connect(m_cards, &ReportCardList::actionClicked, this, [this](qsizetype i, const QPoint &at) {
        if (m_config.actions && i < m_model->rows().size())
            m_config.actions(this, m_model->rows().at(i), at);
    });
    connect(m_cards, &ReportCardList::expandClicked, this, [this](qsizetype i) {
        if (m_config.toggleExpanded && i < m_model->rows().size())
            m_config.toggleExpanded(m_model->rows().at(i));
        refreshRows();
    });

    m_body = new QStackedWidget;
    // The order of adding matters: applyLayout selects index 0 for the table and index 1 for the
    // cards.
    m_body->addWidget(tableCard);
    m_body->addWidget(cardsBox);

    m_state = new LoadedStateView(m_body, page);
    m_state->setObjectName(QStringLiteral("reportState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load report"));
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, report_look::emptyMargin, 0, report_look::emptyMargin);
    emptyLayout->setSpacing(8);
    m_emptyIcon = new QLabel(empty);
    m_emptyIcon->setObjectName(QStringLiteral("reportEmptyIcon"));
    m_emptyText = report_look::label(QString(), report_look::muted, report_look::bodyText + 2,
                                     theme::weightMedium, empty);
    m_emptyText->setObjectName(QStringLiteral("reportEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyText);
    m_state->setEmptyWidget(empty);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Exports and summary both depend on the phase, so they follow each change of it, including
    // changes that don't come from load.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] {
        refreshExports();
        refreshSummary();
    });
    column->addWidget(m_state, 1);

    m_scroll = report_frame::scrollPageUnder(this, m_bar, page, m_cards, [this] { detach(load()); });
    m_scroll->setObjectName(QStringLiteral("reportScroll"));

    // The layout comes first, since it puts the filter controls in their bar and picks table or
    // cards. The buttons and the summary are then set for a screen with no answer yet, before the
    // requests start.
    applyLayout();
    refreshDateButtons();
    refreshSummary();
    refreshExports();
    loadFilters();
    detach(load());
}

FilteredReportScreen::~FilteredReportScreen() = default;

const QList<QJsonObject> &FilteredReportScreen::rowsInView() const
{
    return m_model->rows();
}

// A 403 gets its own sentence whatever the server wrote. Otherwise the server's text is used with
// line breaks and runs of spaces collapsed. If that is empty, a status above 0 is named, and
// without one a general sentence is shown.
QString FilteredReportScreen::failureText(const CrmList &reply)
{
    if (reply.status == 403)
        return QStringLiteral("You do not have access to this report.");
    QString text = reply.error.simplified();
    if (text.isEmpty())
        text = reply.status > 0 ? QStringLiteral("The server answered %1.").arg(reply.status)
                                : QStringLiteral("The report could not be loaded.");
    // The ellipsis counts towards the limit: a text of 300 characters is cut to 239 plus the
    // ellipsis, 240 in all.
    if (text.size() > kMaxFailureText)
        text = text.left(kMaxFailureText - 1) + QChar(0x2026);
    return text;
}

// The noun is appended as it is, so it must bring its own leading space and be in the singular.
// With " Delivered Sale", a count of 1 gives "1 Delivered Sale" and 0 gives "0 Delivered Sales".
QString FilteredReportScreen::countText(qsizetype count, const QString &noun)
{
    return QString::number(count) + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

namespace {

// Turns server records into dropdown choices with "All" in front. A record without an id is left
// out, because an empty id already means "All" and choosing it would not filter.
QList<DropdownItem> optionItems(const QList<QJsonObject> &records, const char *nameKey)
{
    QList<DropdownItem> items{{QString(), QStringLiteral("All"), {}, {}}};
    for (const QJsonObject &o : records) {
        const QString id = textOf(o, QStringLiteral("id"));
        if (id.isEmpty())
            continue;
        // The list's own name field is preferred, such as short_name for products; the general
        // name field stands in when it is empty.
        QString name = o.value(QLatin1String(nameKey)).toString();
        if (name.isEmpty())
            name = o.value(QLatin1String("name")).toString();
        items.append({id, name, {}, {}});
    }
    return items;
}

} // namespace

void FilteredReportScreen::loadFilters()
{
    // Each list loads on its own: one failing leaves the other's choices in place.
    detach(loadProducts());
    if (m_salesPerson)
        detach(loadSalesPersons());
}

// The dropdown is enabled only if the answer was good. Its earlier failure text stays until a
// counted answer replaces it, so the failure line remains in place during a retry.
QCoro::Task<> FilteredReportScreen::loadProducts()
{
    QPointer<FilteredReportScreen> self(this);
    ++m_listsLoading;
    showListFailures();
    auto task = CRMService::fetchSaleProducts();
    const CrmList products = co_await std::move(task);
    if (!self)
        co_return;
    // The count goes down before the live check, so an answer that is ignored can't leave the
    // lists marked as loading.
    --m_listsLoading;
    if (m_live->isLive()) {
        m_productsFailure = products.ok ? QString() : products.error;
        m_product->setEnabled(products.ok);
        if (products.ok)
            m_product->setItems(optionItems(products.value, "short_name"));
    }
    // Retry comes back on whether or not the answer counts.
    showListFailures();
}

// Follows the same steps as loadProducts and shares its loading counter. Called only when the
// sales person dropdown exists.
QCoro::Task<> FilteredReportScreen::loadSalesPersons()
{
    QPointer<FilteredReportScreen> self(this);
    ++m_listsLoading;
    showListFailures();
    auto task = CRMService::fetchSalesPersons();
    const CrmList persons = co_await std::move(task);
    if (!self)
        co_return;
    --m_listsLoading;
    if (m_live->isLive() && m_salesPerson) {
        m_salesPersonsFailure = persons.ok ? QString() : persons.error;
        m_salesPerson->setEnabled(persons.ok);
        if (persons.ok)
            m_salesPerson->setItems(optionItems(persons.value, "username"));
    }
    showListFailures();
}

// Brings the failure line up to date with both lists. It is called when a list starts loading, so
// the count above 0 is passed on, and again when its answer is in.
void FilteredReportScreen::showListFailures()
{
    ErrorRetryBlock::showListFailures(
        m_listsFailure, this,
        {{QStringLiteral("Products"), m_productsFailure},
         {QStringLiteral("Sales persons"), m_salesPersonsFailure}},
        m_listsLoading > 0,
        [this] {
            // Retry asks again only for the lists that failed, so one that loaded keeps its
            // choices.
            if (!m_productsFailure.isEmpty())
                detach(loadProducts());
            if (!m_salesPersonsFailure.isEmpty())
                detach(loadSalesPersons());
        },
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("reportListsFailure"));
            m_filterCardLayout->addWidget(line);
        });
}

// Fetches the rows for the filters now set. Several loads can overlap, for instance when two
// filters change quickly; the token from begin lets only the current one put its rows on show. The
// filters are copied at the start, so later changes don't alter what this load stands for.
QCoro::Task<> FilteredReportScreen::load()
{
    QPointer<FilteredReportScreen> self(this);
    CRMService::ReportFilters f;
    f.productId = m_filters.productId;
    // A margin load leaves out the search text, which is applied to the fetched rows afterwards.
    // The other variant sends it and has no sales person or associate status to send.
    if (isMargin()) {
        f.salesPersonId = m_filters.salesPersonId;
        f.baStatus = m_filters.baStatus;
    } else {
        f.search = m_search->text().trimmed();
    }
    f.dateFrom = isoDate(m_filters.from);
    f.dateTo = isoDate(m_filters.to);
    const auto same = [](const CRMService::ReportFilters &a, const CRMService::ReportFilters &b) {
        return a.search == b.search && a.productId == b.productId &&
               a.salesPersonId == b.salesPersonId && a.baStatus == b.baStatus &&
               a.deliveryStatus == b.deliveryStatus && a.dateFrom == b.dateFrom &&
               a.dateTo == b.dateTo;
    };
    // Compares with the filters of the last accepted answer, not of the last request. After a
    // failed load for another product, going back to the product last shown is again a SameView
    // load.
    const bool again = m_shownFilters && same(*m_shownFilters, f);
    const int token = m_state->begin(again ? LoadedStateView::LoadKind::SameView
                                           : LoadedStateView::LoadKind::OtherView);
    // Lowered before the refreshes, so exports go off at once and the summary is marked while the
    // request runs.
    m_current = false;
    refreshExports();
    refreshSummary();
    auto task = m_config.fetch(f);
    const CrmList reply = co_await std::move(task);
    // An answer is dropped if the screen is gone, no longer live or already on a newer load. The
    // order of the tests matters, as the members can be read only once self is known to exist.
    if (!self || !m_live->isLive() || !m_state->isCurrent(token))
        co_return;
    // On failure m_current stays false and neither the rows nor m_shownFilters change, so the rows
    // in the model still belong to m_shownFilters.
    if (!reply.ok) {
        m_state->fail(token, failureText(reply));
        co_return;
    }
    if (isMargin()) {
        // The rows' search texts are made once per load, on the background pool.
        const QList<QJsonObject> loaded = reply.value;
        // The worker gets its own copy of the rows and touches no member, so the screen can be
        // destroyed while it runs.
        std::function<QStringList()> index = [loaded] {
            register_core::enterBackgroundThread();
            QStringList texts;
            texts.reserve(loaded.size());
            for (const QJsonObject &row : loaded)
                texts << searchText(row);
            return texts;
        };
        QFuture<QStringList> indexing =
            QtConcurrent::run(register_core::backgroundPool(), std::move(index));
        const QStringList texts = co_await indexing;
        // Building the texts was a second wait, during which another load may have started, so the
        // same checks are needed again. Rows and texts are stored only after this and both
        // together, because matching uses one index for both lists.
        if (!self || !m_live->isLive() || !m_state->isCurrent(token))
            co_return;
        m_current = true;
        m_shownFilters = f;
        m_allRows = loaded;
        m_searchTexts = texts;
        // The remembered matches are positions in the old rows. Without this reset, a search could
        // narrow from positions that now belong to other sales.
        m_lastQuery.clear();
        m_lastMatches.clear();
        showRows(matching(m_search->text().trimmed().toLower()));
    } else {
        m_current = true;
        m_shownFilters = f;
        showRows(reply.value);
    }
    // The row count comes from the model, so showRows has to run first. With an active search it
    // is the number of matches, not of fetched rows.
    m_state->succeed(token, m_model->rowCount(), reply.skipped);
    refreshExports();
    refreshSummary();
}

// Local search of the Margin variant. Matches come back in the order of the fetched rows, so the
// sort is dropped and its arrow removed from the header.
void FilteredReportScreen::runSearch()
{
    m_sortColumn.reset();
    m_table->setSortIndicator(std::nullopt, m_sortAscending);
    showRows(matching(m_search->text().trimmed().toLower()));
    m_state->setRowCount(m_model->rowCount());
    refreshExports();
    refreshSummary();
}

// Returns the rows whose search text contains the query, in fetched order. The query comes in
// trimmed and in lower case, and contains is case-sensitive, so the search texts have to be in
// lower case as well. m_searchTexts must have one entry for each row of m_allRows.
QList<QJsonObject> FilteredReportScreen::matching(const QString &query)
{
    // A query that grows narrows the last matches; any other starts from every row.
    const bool narrows = !m_lastQuery.isEmpty() && query.contains(m_lastQuery) &&
                         m_lastMatches.size() <= m_allRows.size();
    // Positions are collected instead of rows, since the next call may narrow this list. After
    // "ab", the query "abc" tests only the earlier matches, as a text with "abc" also has "ab".
    // Going back to "ab" tests every row again.
    QList<qsizetype> matches;
    if (query.isEmpty()) {
        matches.reserve(m_allRows.size());
        for (qsizetype i = 0; i < m_allRows.size(); ++i)
            matches << i;
    } else if (narrows) {
        for (const qsizetype i : std::as_const(m_lastMatches)) {
            if (m_searchTexts.at(i).contains(query))
                matches << i;
        }
    } else {
        for (qsizetype i = 0; i < m_searchTexts.size(); ++i) {
            if (m_searchTexts.at(i).contains(query))
                matches << i;
        }
    }
    m_lastQuery = query;
    m_lastMatches = matches;
    QList<QJsonObject> out;
    out.reserve(matches.size());
    for (const qsizetype i : std::as_const(matches))
        out << m_allRows.at(i);
    return out;
}

// Replaces the rows in the model and updates what depends on them: row height, the empty view's
// icon and text, and the cards. It leaves the summary, the exports and the state view's row count
// to the caller.
void FilteredReportScreen::showRows(QList<QJsonObject> rows)
{
    m_model->setRows(std::move(rows));
    applyRowHeight();
    // Only the Margin variant tells a search without matches from a report without rows, because
    // there the search runs on rows already fetched.
    const bool searching = isMargin() && !m_search->text().isEmpty();
    m_emptyIcon->setPixmap(icons::icon(searching ? QStringLiteral("search_off") : m_config.emptyIcon,
                                       report_look::color(report_look::faint),
                                       report_look::emptyIcon)
                               .pixmap(report_look::emptyIcon, report_look::emptyIcon));
    m_emptyText->setText(searching ? QStringLiteral("No results match your search")
                                   : m_config.emptyText);
    rebuildCards();
}

// Gives the model its own rows again after a row was expanded or collapsed. The data is the same,
// but heights and cards depend on the expanded state, which the config holds.
void FilteredReportScreen::refreshRows()
{
    // A copy is taken first, because rows() returns the model's own list and setRows replaces it.
    QList<QJsonObject> rows = m_model->rows();
    m_model->setRows(std::move(rows));
    applyRowHeight();
    rebuildCards();
}

// One height applies to all rows of the table. The config's function works it out from the rows on
// show, and an answer of 0 puts back the header's minimum height. Without such a function the
// height is left alone.
void FilteredReportScreen::applyRowHeight()
{
    if (!m_config.rowHeight)
        return;
    const int height = m_config.rowHeight(m_model->rows());
    QHeaderView *rows = m_table->view()->verticalHeader();
    rows->setDefaultSectionSize(height > 0 ? height : rows->minimumSectionSize());
}

void FilteredReportScreen::rebuildCards()
{
    // Worked out only while the cards show; the wide layout leaves the list empty.
    m_cards->setRows(m_narrow && m_config.card ? m_model->rows() : QList<QJsonObject>());
}

// Recomputes the figures from the rows in the model, so they follow the search as well as the
// load. Does nothing without a bar or a summary function.
void FilteredReportScreen::refreshSummary()
{
    if (!m_summary || !m_config.summary)
        return;
    const QList<QJsonObject> &rows = m_model->rows();
    // The figures of the rows on show (kept under the notice after a failed reload); a first
    // load, another filter's load or its failure has none to tell, never 0 or the last one's.
    const bool known = m_state->showsAnswer();
    m_summary->setSummary(countText(rows.size(), m_config.summaryNoun), m_config.summary(rows),
                          known);
    // The mark is on figures kept; beside a failure that shows none the error block tells it.
    QString stale;
    // Rows kept after a failed reload get the stale text, and a load under way gets "Updating…".
    // Once m_current is true the mark is empty, which also gives the bar its full colours back.
    if (!m_current) {
        const LoadedStateView::Phase phase = m_state->phase();
        if (phase == LoadedStateView::Phase::Stale)
            stale = LoadedStateView::staleText();
        else if (phase != LoadedStateView::Phase::Failed)
            stale = QStringLiteral("Updating…");
    }
    m_summary->setStale(stale);
}

// Exports need an accepted answer, at least one row after searching and a state view that is
// showing rows. The buttons are therefore off during a load, after a failure and when a search
// matches nothing.
void FilteredReportScreen::refreshExports()
{
    const bool on = m_current && m_model->rowCount() > 0 &&
                    m_state->phase() == LoadedStateView::Phase::Rows;
    for (QPushButton *b : {m_excel, m_pdf, m_print}) {
        if (b)
            b->setEnabled(on);
    }
}

// One set date or chosen product is enough to show the button. Margin screens also count the sales
// person, the associate status and the typed search.
void FilteredReportScreen::refreshClearButton()
{
    const bool dates = m_filters.from.isValid() || m_filters.to.isValid();
    bool shown = dates || !m_filters.productId.isEmpty();
    if (isMargin())
        shown = shown || !m_filters.salesPersonId.isEmpty() || !m_filters.baStatus.isEmpty() ||
                !m_search->text().isEmpty();
    m_clear->setVisible(shown);
}

void FilteredReportScreen::refreshDateButtons()
{
    report_frame::showFilterDates(m_from, m_to, m_filters.from, m_filters.to);
}

// Serves both date buttons, with true for the start of the range. A cancelled dialog or a
// destroyed screen ends it without a load.
QCoro::Task<> FilteredReportScreen::pickDate(bool from)
{
    auto task = report_frame::pickFilterEnd(this, from, m_filters.from, m_filters.to);
    if (!co_await std::move(task))
        co_return;
    refreshDateButtons();
    refreshClearButton();
    co_await load();
}

// Resets the stored filters and every control, then loads once.
void FilteredReportScreen::clearFilters()
{
    m_filters = Filters{};
    // Signals are blocked while the controls are reset. Otherwise each dropdown's handler could
    // start a load of its own, and the cleared search box would filter the old rows first. As the
    // handlers don't run, the date and clear buttons are refreshed by hand below.
    const QSignalBlocker a(m_product);
    m_product->setValue(QString());
    if (m_salesPerson) {
        const QSignalBlocker b(m_salesPerson);
        m_salesPerson->setValue(QString());
    }
    if (m_baStatus) {
        const QSignalBlocker c(m_baStatus);
        m_baStatus->setValue(QString());
    }
    {
        const QSignalBlocker d(m_search);
        m_search->clear();
    }
    refreshDateButtons();
    refreshClearButton();
    detach(load());
}

// A first click on a column sorts it ascending, and further clicks on it switch direction.
// Clicking another column starts ascending again. Indexes outside the columns and the action
// column are ignored.
void FilteredReportScreen::onSort(int column)
{
    if (column < 0 || column >= m_config.columns.size() ||
        m_config.columns.at(column).cell == Cell::Action)
        return;
    const bool ascending = m_sortColumn == column ? !m_sortAscending : true;
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_model->sortBy(column, ascending);
    m_table->setSortIndicator(column, ascending);
    // The cards were filled from a list of the model's rows, so they need the new order too.
    rebuildCards();
}

void FilteredReportScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

// Runs on every resize but does its work only when the width crosses narrowBelow. m_laidOut lets
// the first call through, even if the width matches the initial value of m_narrow.
void FilteredReportScreen::applyLayout()
{
    const bool narrow = width() < report_look::narrowBelow;
    if (m_laidOut && narrow == m_narrow)
        return;
    m_laidOut = true;
    m_narrow = narrow;
    m_search->setFixedWidth(narrow ? report_look::searchNarrowWidth
                                   : report_look::searchWideWidth);
    for (SearchableDropdown *d : {m_salesPerson, m_product}) {
        if (d)
            d->setFixedWidth(narrow ? report_look::dropdownNarrowWidth
                                    : report_look::dropdownWideWidth);
    }
    if (m_baStatus)
        m_baStatus->setFixedWidth(narrow ? report_look::dropdownNarrowWidth
                                         : report_look::statusWideWidth);
    rebuildFilterBar();
    m_body->setCurrentIndex(narrow ? 1 : 0);
    // Depends on m_narrow as just set: turning narrow fills the card list, turning wide empties
    // it.
    rebuildCards();
}

// The controls are the same widgets each time and keep their values; only the bar around them is
// new. Controls that the variant doesn't have are skipped.
void FilteredReportScreen::rebuildFilterBar()
{
    QList<QWidget *> controls{m_search};
    if (m_salesPerson)
        controls << m_salesPerson;
    controls << m_product;
    if (m_baStatus)
        controls << m_baStatus;
    controls << m_from << m_to << m_clear;
    auto *bar = new CompactFilterBar(controls, report_look::filterGap, report_look::filterGap,
                                     m_narrow, m_filterCard);
    bar->setObjectName(QStringLiteral("reportFilterBar"));
    // The new bar is built with the controls before the old one is let go, and the old one is
    // removed with deleteLater, so it isn't destroyed in the middle of the current event.
    if (m_filterBar) {
        m_filterCardLayout->removeWidget(m_filterBar);
        m_filterBar->deleteLater();
    }
    m_filterBar = bar;
    m_filterCardLayout->insertWidget(0, bar);
}

// The export holds the rows in view, so a search or sort carries over to it. If the config has a
// row function, each row passes through it before the columns are read. That function runs on a
// background thread and must not touch widgets.
QCoro::Task<QList<QVariantList>> FilteredReportScreen::exportValues() const
{
    // Worked out on a worker from copies: the rows shown, the columns and the row function.
    const QList<QJsonObject> rows = m_model->rows();
    const QList<ExportColumn> columns = m_config.exportColumns;
    const auto rowFn = m_config.exportRow;
    std::function<QList<QVariantList>()> work = [rows, columns, rowFn] {
        register_core::enterBackgroundThread();
        if (!rowFn)
            return exportRows(columns, rows);
        QList<QJsonObject> prepared;
        prepared.reserve(rows.size());
        for (const QJsonObject &row : rows)
            prepared << rowFn(row);
        return exportRows(columns, prepared);
    };
    QFuture<QList<QVariantList>> working =
        QtConcurrent::run(register_core::backgroundPool(), std::move(work));
    // Nothing of the screen is used after this wait, so the coroutine can finish even if the
    // screen has been destroyed; its callers have to check for that.
    const QList<QVariantList> values = co_await working;
    co_return values;
}

// A config with its own excel function gets the rows in view and handles the whole export.
// Otherwise the general path through sendExport is taken.
QCoro::Task<> FilteredReportScreen::exportExcel()
{
    // The buttons are already off in this state; the test also covers a call that reaches the
    // method another way.
    if (!m_current)
        co_return;
    if (m_config.excel) {
        auto own = m_config.excel(this, m_model->rows());
        co_await std::move(own);
        co_return;
    }
    auto task = sendExport([this](QStringList headers, QString title, QList<QVariantList> values) {
        return ReportExportHelper::exportExcel(this, headers, title, values);
    });
    co_await std::move(task);
}

QCoro::Task<> FilteredReportScreen::exportPdf()
{
    if (!m_current)
        co_return;
    auto task = sendExport(&ReportExportHelper::exportPdf);
    co_await std::move(task);
}

QCoro::Task<> FilteredReportScreen::print()
{
    if (!m_current)
        co_return;
    auto task = sendExport(&ReportExportHelper::printReport);
    co_await std::move(task);
}

// Shared path of the Excel, PDF and print exports: values are prepared in the background, then
// handed to the sink with headers and title.
QCoro::Task<> FilteredReportScreen::sendExport(ReportExportSink sink)
{
    QPointer<FilteredReportScreen> self(this);
    auto preparing = exportValues();
    const QList<QVariantList> values = co_await std::move(preparing);
    // Headers and title come from m_config, and the Excel sink uses the screen itself, so an
    // export whose screen closed during the preparation is dropped here.
    if (!self)
        co_return;
    auto task = sink(exportHeaders(m_config.exportColumns), m_config.exportTitle, values);
    co_await std::move(task);
}
