/*
 * Turns the batch maps it was given into filtered, sorted rows, shows them in a table under a
 * summary line, and writes the same rows to a workbook. A change of search text runs rebuild(),
 * which works the rows out anew and sets the totals, the model, the visible page and the download
 * button from them. The export takes its rows from the same function, so the file follows the
 * search. The exporting flag blocks a second export while one runs, and rebuild() has to follow a
 * change of it to bring the button up to date.
 */
#include "features/stock/screens/available_stock_report_screen.h"

#include "core/session/live_state.h"
#include "core/theme/palette.h"
#include "core/widgets/snack_bar.h"
#include "features/stock/screens/stock_bar.h"
#include "features/stock/services/stock_export_helper.h"
#include "features/stock/stock_theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace stock_models;

namespace available_stock {

QList<StockBatch> rows(const QList<QJsonObject> &batches, const QString &search)
{
    // A search of blanks alone trims to nothing and then keeps all the available batches.
    const QString query = search.toLower().trimmed();
    QList<StockBatch> kept;
    for (const QJsonObject &map : batches) {
        const StockBatch b(map);
        // Zero and negative availability both drop the batch, whatever the search says.
        if (b.availableForSale() <= 0)
            continue;
        if (!query.isEmpty() && !b.searchHaystack().contains(query) &&
            !b.entity().toLower().contains(query))
            continue;
        kept.append(b);
    }
    // Entities that differ only in case count as one group, so "ABC" and "abc" are ordered by
    // product. The stable sort keeps batches with equal entity and product in the order they came.
    std::stable_sort(kept.begin(), kept.end(), [](const StockBatch &a, const StockBatch &b) {
        const int byEntity = QString::compare(a.entity().toLower(), b.entity().toLower());
        if (byEntity != 0)
            return byEntity < 0;
        return QString::compare(a.product().toLower(), b.product().toLower()) < 0;
    });
    return kept;
}

} // namespace available_stock

void AvailableStockModel::setRows(const QList<StockBatch> &rows)
{
    // The reset pair must enclose the assignment: attached views then drop their old indexes and
    // read the row count again.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int AvailableStockModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent, which is a cell, has no rows under it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AvailableStockModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 10;
}

QVariant AvailableStockModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const StockBatch &b = m_rows.at(index.row());
    const int c = index.column();
    // The tooltip repeats the cell's text, so a value cut off in a narrow column can still be
    // read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (c) {
        case 0:
            return QString::number(index.row() + 1);
        case 1:
            return b.entity();
        case 2:
            return b.product();
        case 3:
            return b.productLongName();
        case 4:
            return b.batchNumber();
        case 5:
            return b.dealCode();
        case 6:
            return QStringLiteral("₹") + twoDecimals(b.landingRate());
        case 7: {
            const QDateTime d = b.batchDate();
            return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
        }
        case 8:
            return QString::number(b.availableForSale());
        default:
            return QString::number(b.totalStock());
        }
    }
    // Right-aligned are the rate (6), available (8) and total (9). The flags are cast to int to be
    // stored in the variant.
    if (role == Qt::TextAlignmentRole)
        return int((c == 6 || c >= 8 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && c == 8)
        return StockTheme::availabilityTone(b.availableForSale());
    // Striping goes by position, not by batch: row 0 is white, row 1 striped, and so on after each
    // search.
    if (role == Qt::BackgroundRole)
        return index.row() % 2 ? StockTheme::stripe() : QColor(Qt::white);
    return {};
}

QVariant AvailableStockModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const labels[] = {"S.No",      "Entity",        "Short Name", "Long Name",
                                         "Batch No",  "Buy/Deal Code", "Rate",       "Batch Date",
                                         "Available", "Total"};
    // The bound of 10 must match the label array, columnCount() and the resize loop in the
    // constructor.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 10)
        return QString::fromLatin1(labels[section]);
    return {};
}

// An absent list and an empty one both give empty m_batches; m_hasBatches keeps them apart for the
// empty text, the figures and the download button.
AvailableStockReportScreen::AvailableStockReportScreen(std::optional<QList<QJsonObject>> batches,
                                                       QWidget *parent)
    : QWidget(parent), m_batches(batches.value_or(QList<QJsonObject>())),
      m_hasBatches(batches.has_value())
{
    setObjectName(QStringLiteral("availableStockReport"));
    m_live = new LiveState(this, this);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    QToolButton *back = stock_bar::backButton(this);
    QLabel *title = stock_bar::title(QStringLiteral("Available Stock Report"), this);
    m_download = stock_bar::action(this, QStringLiteral("reportDownload"),
                                   QStringLiteral("download"), QStringLiteral("Download Excel"));
    connect(m_download, &QToolButton::clicked, this, [this] { exportReport(); });
    bar->addWidget(back);
    bar->addWidget(title, 1);
    bar->addWidget(m_download);
    layout->addLayout(bar);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("reportSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    layout->addWidget(m_summary);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("reportSearch"));
    StockTheme::inputDecoration(m_search);
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    layout->addWidget(m_search);

    // The page order matters: the empty label is added first as page 0 and the table as page 1,
    // which rebuild() and isEmptyShown() rely on.
    m_body = new QStackedWidget(this);
    m_empty = new QLabel(m_hasBatches ? QStringLiteral("No available stock found")
                                      : QStringLiteral("The stock list has not loaded. Go back "
                                                       "to the stock desk and try again."),
                         m_body);
    m_empty->setObjectName(QStringLiteral("reportEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_body->addWidget(m_empty);
    m_model = new AvailableStockModel(this);
    auto *table = new QTableView(m_body);
    table->setObjectName(QStringLiteral("reportTable"));
    table->setModel(m_model);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 10; ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    m_body->addWidget(table);
    layout->addWidget(m_body, 1);
    // Comes last because rebuild() uses the search field, summary, model, pages and button made
    // above.
    rebuild();
}

QList<StockBatch> AvailableStockReportScreen::shownRows() const
{
    return available_stock::rows(m_batches, m_search->text());
}

QString AvailableStockReportScreen::summaryText() const
{
    return m_summary->text();
}

bool AvailableStockReportScreen::isEmptyShown() const
{
    return m_body->currentIndex() == 0;
}

void AvailableStockReportScreen::rebuild()
{
    const QList<StockBatch> rows = shownRows();
    qint64 available = 0, total = 0;
    for (const StockBatch &b : rows) {
        available += b.availableForSale();
        total += b.totalStock();
    }
    // Without the desk's batches there is nothing to count, never 0.
    const auto figure = [this](qint64 n) {
        return m_hasBatches ? QString::number(n) : QStringLiteral("—");
    };
    // The totals cover the rows left by the search. Two rows with 30 of 50 and 10 of 10 available
    // give 40 available, 60 total and 2 batches.
    m_summary->setText(figure(available) + QStringLiteral(" Available  •  ") + figure(total) +
                       QStringLiteral(" Total  •  ") + figure(rows.size()) +
                       QStringLiteral(" Batches"));
    m_model->setRows(rows);
    m_body->setCurrentIndex(rows.isEmpty() ? 0 : 1);
    m_download->setEnabled(m_hasBatches && !m_exporting);
}

QCoro::Task<> AvailableStockReportScreen::exportReport()
{
    if (m_exporting || !m_hasBatches)
        co_return;
    // The screen may be closed during the wait below, and this pointer then turns null.
    QPointer<AvailableStockReportScreen> self(this);
    m_exporting = true;
    rebuild();
    QList<QJsonObject> maps;
    // The rows are collected before the wait, so typing in the search during the export does not
    // change the file.
    for (const StockBatch &b : shownRows())
        maps.append(b.raw());
    QString message;
    try {
        // The writer holds its own copy of the maps and nothing of the screen, so it can run after
        // the screen has gone.
        std::function<void(QString)> write = [maps](QString path) {
            StockExportHelper::writeAvailableReport(maps, path);
        };
        QCoro::Task<QString> saving = StockExportHelper::saveStampedWorkbook(
            std::move(write), QStringLiteral("available_stock_report_"), true);
        const QString path = co_await std::move(saving);
        message = QStringLiteral("Downloaded to: ") + path;
    } catch (const std::exception &e) {
        // A failure becomes a message instead of leaving the coroutine, so the flag and the button
        // are still reset below.
        message = QStringLiteral("Export failed: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    m_exporting = false;
    rebuild();
    if (m_live->isLive())
        SnackBar::show(this, message, 5000);
}
