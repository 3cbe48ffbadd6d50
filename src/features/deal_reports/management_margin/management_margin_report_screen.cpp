/*
 * Loads the management margin report in one request, then filters, sorts and totals its rows in
 * memory, so a filter or sort change needs no further request. Data runs from load() into m_rows,
 * through rowsInView() into m_shown, and from there to the table, the cards, the tiles and the
 * Excel export. Controls write their choice into m_filters or the sort fields and then call
 * refresh(), which rebuilds that view and sets the controls to match. The width decides between
 * table and cards and how many tiles stand in a row. The load coroutine can outlive the screen or
 * be overtaken by a newer load, so it checks both before it touches any state.
 */
#include "features/deal_reports/management_margin/management_margin_report_screen.h"

#include "core/async.h"
#include "core/export/pro_excel_export.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/fit_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deal_reports/frame/filtered_report_screen.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_card_list.h"
#include "features/deal_reports/frame/report_look.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimeZone>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace report_columns;

namespace {

// Widths of the whole screen in pixels, each the first width of the wider layout: at 900 the table
// shows, at 899 the cards. The two tile limits work independently of this one, so a screen 800
// wide has cards under three tiles in a row.
constexpr int kWideTable = 900;
constexpr int kFiveTiles = 1100;
constexpr int kThreeTiles = 700;
// Shared by the tooltip of the cost column and the last line of a card, so both layouts give the
// same explanation.
const QString kCostNote = QStringLiteral("No allocation rate on record -- buy's default cost used");
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

// Reads a number that may arrive as a JSON number or as text. A missing or null value gives
// nullopt and not 0, which lets callers tell a deal without a margin from one whose margin is
// zero.
std::optional<double> num(const QJsonValue &v)
{
    // An infinite or NaN value counts as missing, so it can't spread through the tile totals or
    // upset the ordering in compareRows().
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? std::optional<double>(v.toDouble()) : std::nullopt;
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    const QString text = v.isString() ? v.toString() : textOf(v);
    return json::parsePlainNumber(text.trimmed());
}

// The id as a whole number, cut towards zero: both 12 and "12" give 12. options() cuts in the same
// way, so an id picked in a dropdown equals the id found here when the rows are filtered.
std::optional<qint64> idOf(const QJsonObject &row, const char *key)
{
    const std::optional<double> n = num(row.value(QLatin1String(key)));
    if (!n)
        return std::nullopt;
    return qint64(std::trunc(*n));
}

// Can be an invalid moment when the row has no usable date; compareRows() and the users of
// saleDay() test for that.
QDateTime saleMoment(const QJsonObject &row)
{
    return date_utils::reportDateValue(row.value(QLatin1String("sale_date")));
}

// The India day of the sale: the day it is filtered by, shown and exported.
QDate saleDay(const QJsonObject &row)
{
    return date_utils::istDate(saleMoment(row));
}

// The symbol goes after the minus sign: a formatted "₹-5.00" becomes "-₹5.00". A missing value
// reads "-", which keeps it apart from a true zero.
QString moneyText(const std::optional<double> &v)
{
    // Rounded once to paise: two decimals.
    return v ? currency_format::formatPaiseSymbol(money::toPaise(*v))
                   .replace(QStringLiteral("₹-"), QStringLiteral("-₹"))
             : QStringLiteral("-");
}

QString moneyOf(double v)
{
    return moneyText(std::optional<double>(v));
}

QString qtyText(const std::optional<double> &v)
{
    if (!v)
        return {};
    // Whole quantities lose their decimals: 12.0 is formatted as the count 12, while 12.5 goes on
    // to formatInr. The 1e15 limit keeps the value well inside qint64, where the cast is exact.
    if (*v == std::trunc(*v) && std::fabs(*v) < 1e15)
        return currency_format::formatCount(qint64(*v));
    return currency_format::formatInr(*v);
}

// Used by both the sort and the search, so neither depends on upper or lower case.
QString lowerText(const QJsonObject &row, const char *key)
{
    return textOf(row, QString::fromLatin1(key)).toLower();
}

// Ascending comparison of two rows by a column (1 to 9): < 0, 0 or > 0.
int compareRows(const QJsonObject &a, const QJsonObject &b, int column)
{
    // Compares two rows by one numeric field, going through num() so that numbers sent as text
    // sort by value: "9" comes before "10".
    const auto numeric = [&](const char *key) {
        const std::optional<double> x = num(a.value(QLatin1String(key)));
        const std::optional<double> y = num(b.value(QLatin1String(key)));
        // With x missing and y present this is 0 - 1 = -1, and with both missing it is 0. A
        // descending sort flips the sign, so rows without a value then come last.
        if (!x || !y)
            return int(bool(x)) - int(bool(y)); // a missing value first
        return *x < *y ? -1 : *x > *y ? 1 : 0;
    };
    // Compares by character code after lower-casing, not by the rules of a language.
    const auto text = [&](const char *key) {
        return lowerText(a, key).compare(lowerText(b, key));
    };
    // The case numbers are the column positions in the model built by the constructor. Column 0,
    // the serial number, has no case and yields 0, which leaves rows in their given order.
    switch (column) {
    case 1: {
        // Stands in for an unusable date, so that valid moments are compared and undated rows come
        // before any sale after 1900 in ascending order. Being static, it is worked out once and
        // not for each comparison.
        static const QDateTime floor = date_utils::istDayStart(QDate(1900, 1, 1));
        QDateTime x = saleMoment(a);
        QDateTime y = saleMoment(b);
        if (!x.isValid())
            x = floor;
        if (!y.isValid())
            y = floor;
        // Compares full moments and not days, so two sales of one day are ordered by their time
        // where the data carries one.
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2:
        return text("buy_code");
    case 3:
        return text("sale_code");
    case 4:
        return text("product");
    case 5:
        return numeric("buy_price");
    case 6:
        return numeric("cost_to_brevanta");
    case 7:
        return numeric("quantity");
    case 8:
        return numeric("margin");
    case 9:
        return text("sales_person");
    default:
        return 0;
    }
}

// A summary tile; the highlighted one is filled with its colour.
class StatTile : public QFrame
{
public:
    // Builds the icon, caption, value and hint from top to bottom. The value and hint start
    // without text, and the screen's refresh() fills them in. A highlighted tile uses white for
    // its icon, caption and value because its background is painted in the tile colour.
    StatTile(const QString &label, const QString &icon, QRgb colour, bool highlighted,
             QWidget *parent)
        : QFrame(parent), m_colour(colour), m_highlighted(highlighted)
    {
        setObjectName(QStringLiteral("marginTile"));
        setMinimumHeight(86);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(14, 12, 14, 12);
        v->setSpacing(4);
        auto *top = new QHBoxLayout;
        auto *iconLabel = new QLabel(this);
        const QColor ink = highlighted ? QColor(Qt::white) : report_look::color(colour);
        iconLabel->setPixmap(icons::icon(icon, ink, 18).pixmap(18, 18));
        top->addWidget(iconLabel);
        top->addWidget(report_look::label(label, highlighted ? report_look::white : report_look::muted,
                                          report_look::captionText, theme::weightMedium, this),
                       1);
        v->addLayout(top);
        // The value shrinks to fit its tile; its tooltip then shows it whole.
        value = new FitLabel(QString(), this);
        value->setObjectName(QStringLiteral("marginTileValue"));
        value->setFont(report_look::font(report_look::summaryValue, theme::weightBold));
        value->setColor(highlighted ? QColor(Qt::white) : report_look::color(report_look::ink));
        v->addWidget(value);
        hint = report_look::label(QString(), 0xFFC2410C, report_look::captionText,
                                  theme::weightMedium, this);
        hint->setObjectName(QStringLiteral("marginTileHint"));
        // Stays hidden, taking no room in the layout, until refresh() has something to say; of the
        // five tiles, the deals tile is the one whose hint is used.
        hint->hide();
        v->addWidget(hint);
    }

    void setColour(QRgb colour)
    {
        m_colour = colour;
        update();
    }

    // Both are child widgets owned by the tile. They are public because the screen keeps its own
    // pointers to them, which are valid as long as the tile lives.
    FitLabel *value = nullptr;
    QLabel *hint = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres, so it is drawn sharp
        // and is not cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_highlighted) {
            // Runs from the tile colour at the top left to a darker shade of it at the bottom
            // right, both taken from m_colour, so setColour() changes the whole fill.
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, report_look::color(m_colour));
            g.setColorAt(1, report_look::color(m_colour).darker(133));
            p.setBrush(g);
            p.setPen(Qt::NoPen);
        } else {
            p.setBrush(Qt::white);
            p.setPen(report_look::color(report_look::divider));
        }
        p.drawRoundedRect(r, report_look::cardRadius, report_look::cardRadius);
    }

private:
    QRgb m_colour;
    bool m_highlighted;
};

} // namespace

// Decides whether the Clear button shows and which text an empty list gets. A new filter field has
// to be added here as well as in rowsInView().
bool ManagementMarginReportScreen::Filters::any() const
{
    return !search.isEmpty() || from.isValid() || to.isValid() || productId || salesPersonId ||
           kind != MarginKind::All;
}

// Every widget is built before layTiles(), refresh() and load() run at the end, because those
// three use the tiles, filter controls, model, cards and state view without null checks.
ManagementMarginReportScreen::ManagementMarginReportScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    report_look::setUpScreen(this, QStringLiteral("managementMarginReportScreen"));

    m_export = new QPushButton;
    m_export->setObjectName(QStringLiteral("marginExport"));
    m_export->setToolTip(QStringLiteral("Export to Excel"));
    m_export->setIcon(icons::icon(QStringLiteral("table_view"), Qt::white, 20));
    m_export->setFlat(true);
    m_export->setCursor(Qt::PointingHandCursor);
    // detach() starts the coroutine and lets the click handler return at once; the export goes on
    // by itself.
    connect(m_export, &QPushButton::clicked, this, [this] { detach(exportRows()); });
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Management Margin Report");
    bar.onRefresh = [this] { return load(); };
    bar.backgroundColor = report_look::color(report_look::brand);
    bar.leadingActions = {m_export};
    m_bar = new CommonAppBar(bar, this);

    auto *page = new QWidget(this);
    QVBoxLayout *column = report_look::pageColumn(page, report_look::cardGap);

    // Tiles.
    m_tileBox = new QWidget(page);
    m_tileGrid = new QGridLayout(m_tileBox);
    m_tileGrid->setContentsMargins(0, 0, 0, 0);
    m_tileGrid->setSpacing(10);
    // The order is relied on elsewhere by position: refresh() lists its figures in this order and
    // recolours tiles 0 and 4, and the hint about missing margins belongs to tile 1.
    const struct
    {
        const char *label;
        const char *icon;
        QRgb colour;
        bool highlighted;
    } tiles[] = {{"Total Margin", "trending_up", report_look::profit, true},
                 {"Deals", "handshake", report_look::brand, false},
                 {"Total Qty", "inventory_2", 0xFF4F46E5, false},
                 {"Margin / Share", "calculate", 0xFF0D9488, false},
                 {"Loss Deals", "trending_down", report_look::muted, false}};
    for (const auto &t : tiles) {
        auto *tile = new StatTile(QString::fromUtf8(t.label), QString::fromLatin1(t.icon), t.colour,
                                  t.highlighted, m_tileBox);
        m_tiles << tile;
        // Holds the place of this tile's value label. The real pointers are put in near the end of
        // the constructor, before the first refresh() writes through them.
        m_tileValues << nullptr;
    }
    column->addWidget(m_tileBox);

    // Filters.
    auto *filterCard = new QFrame(page);
    filterCard->setObjectName(QStringLiteral("marginFilterCard"));
    filterCard->setProperty("reportRole", QStringLiteral("card"));
    auto *flow = new FlowLayout(filterCard, 10, 10);
    flow->setContentsMargins(12, 12, 12, 12);
    m_search = new QLineEdit(filterCard);
    m_search->setObjectName(QStringLiteral("marginSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search buy code, sale code, product, sales person"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(320);
    // Runs on each keystroke and filters the loaded rows. It also reacts to text set by code,
    // which is why setFilters() blocks the signal.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_filters.search = text;
        refresh();
    });
    flow->addWidget(m_search);
    // Builds one date button with its small clear button and stores both in the members for that
    // end. It is called once for the start and once for the end of the range.
    const auto dateChip = [this, filterCard, flow](bool from) {
        auto *box = new QWidget(filterCard);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        auto *chip = new QPushButton(box);
        chip->setObjectName(from ? QStringLiteral("marginFrom") : QStringLiteral("marginTo"));
        chip->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
        chip->setIcon(icons::icon(QStringLiteral("calendar_today"),
                                  report_look::color(report_look::brand), 16));
        connect(chip, &QPushButton::clicked, this, [this, from] { detach(pickDate(from)); });
        auto *clear = new QToolButton(box);
        clear->setObjectName(from ? QStringLiteral("marginFromClear")
                                  : QStringLiteral("marginToClear"));
        clear->setIcon(icons::icon(QStringLiteral("cancel"), report_look::color(report_look::muted), 16));
        clear->setToolTip(QStringLiteral("Clear"));
        clear->setAutoRaise(true);
        // An invalid QDate means that this end of the range is open.
        connect(clear, &QToolButton::clicked, this, [this, from] {
            (from ? m_filters.from : m_filters.to) = QDate();
            refresh();
        });
        h->addWidget(chip);
        h->addWidget(clear);
        flow->addWidget(box);
        (from ? m_from : m_to) = chip;
        (from ? m_fromClear : m_toClear) = clear;
    };
    dateChip(true);
    dateChip(false);
    // The entry for "all" carries an empty string as its value. That string doesn't parse as a
    // number, so picking it clears the filter in the handlers below.
    const auto dropdown = [filterCard, flow](const QString &all, const QString &name) {
        auto *d = new SearchableDropdown(filterCard);
        d->setObjectName(name);
        d->setLabel(all);
        d->setExpanded(true);
        d->setFixedWidth(200);
        d->setItems({{QString(), all, {}, {}}});
        d->setValue(QString());
        flow->addWidget(d);
        return d;
    };
    m_product = dropdown(QStringLiteral("All products"), QStringLiteral("marginProduct"));
    // A value of "42" sets the filter to product 42; the empty value of the first entry leaves ok
    // false and sets it to nullopt.
    connect(m_product, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        bool ok = false;
        const qint64 id = v.toString().toLongLong(&ok);
        m_filters.productId = ok ? std::optional<qint64>(id) : std::nullopt;
        refresh();
    });
    m_person = dropdown(QStringLiteral("All sales persons"), QStringLiteral("marginSalesPerson"));
    connect(m_person, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        bool ok = false;
        const qint64 id = v.toString().toLongLong(&ok);
        m_filters.salesPersonId = ok ? std::optional<qint64>(id) : std::nullopt;
        refresh();
    });
    auto *segments = new QWidget(filterCard);
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_kind = new QButtonGroup(this);
    m_kind->setExclusive(true);
    const char *kinds[] = {"All", "Profit", "Loss"};
    // The loop index becomes the button id, and the click handler casts that id straight to
    // MarginKind. The order of the names therefore has to follow the enum's values.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(kinds[i]), segments);
        b->setObjectName(QStringLiteral("marginKind") + QString::fromLatin1(kinds[i]));
        b->setCheckable(true);
        b->setChecked(i == 0);
        b->setProperty("reportRole", QStringLiteral("chip"));
        m_kind->addButton(b, i);
        segmentRow->addWidget(b);
    }
    // idClicked comes from a user's click and not from setChecked(), so refreshFilterControls()
    // can set the checked button without coming back here.
    connect(m_kind, &QButtonGroup::idClicked, this, [this](int id) {
        m_filters.kind = MarginKind(id);
        refresh();
    });
    flow->addWidget(segments);
    m_clear = new QPushButton(QStringLiteral("Clear"), filterCard);
    m_clear->setObjectName(QStringLiteral("marginClear"));
    m_clear->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Goes through setFilters() rather than clearing m_filters directly, so the text in the search
    // box is emptied too.
    connect(m_clear, &QPushButton::clicked, this, [this] { setFilters(Filters{}); });
    flow->addWidget(m_clear);
    column->addWidget(filterCard);

    // Body.
    m_model = new ReportRowsModel(
        [] {
            const auto col = [](const char *header, const char *key, Cell cell, int width) {
                Column c = makeColumn(header, key, cell);
                c.width = width;
                return c;
            };
            Column serial = col("Sno.", "", Cell::Serial, 58);
            Column date = col("Date", "sale_date", Cell::Text, 104);
            // Shows the India day, the same one the date filter compares, and leaves the cell
            // blank when the row has no valid date.
            date.derive = [](const QJsonObject &row) {
                const QDate day = saleDay(row);
                return QJsonValue(day.isValid() ? day.toString(kDateFormat) : QString());
            };
            Column buy = col("Buy Code", "buy_code", Cell::Code, 150);
            buy.copyLabel = QStringLiteral("Buy code");
            buy.dashWhenEmpty = true;
            Column sale = col("Sale Code", "sale_code", Cell::Code, 150);
            sale.copyLabel = QStringLiteral("Sale code");
            sale.dashWhenEmpty = true;
            Column product = col("Product", "product", Cell::Text, 160);
            // The cell shows the short product name and the tooltip the long one. An empty
            // QVariant means this column adds nothing for that role.
            product.extra = [](const QJsonObject &row, int role) -> QVariant {
                if (role == Qt::ToolTipRole)
                    return textOf(row, QStringLiteral("product_long_name"));
                return {};
            };
            // Makes a money column: the cell text is derived through moneyText(), so a missing
            // price reads "-" and not zero.
            const auto rate = [col](const char *header, const char *key, int width) {
                Column c = col(header, key, Cell::Text, width);
                const QString k = QString::fromLatin1(key);
                c.derive = [k](const QJsonObject &row) { return QJsonValue(moneyText(num(row.value(k)))); };
                return c;
            };
            Column cost = rate("Cost to Brevanta", "cost_to_brevanta", 150);
            // Marks rows whose cost came from the buy's default with an icon and a tooltip; other
            // rows get neither.
            cost.extra = [](const QJsonObject &row, int role) -> QVariant {
                if (textOf(row, QStringLiteral("cost_source")) != QLatin1String("BUY_DEFAULT"))
                    return {};
                if (role == Qt::DecorationRole)
                    return icons::icon(QStringLiteral("info"), QColor(0xFFEA580C), 14);
                if (role == Qt::ToolTipRole)
                    return kCostNote;
                return {};
            };
            Column qty = col("Qty", "quantity", Cell::Text, 100);
            qty.derive = [](const QJsonObject &row) {
                return QJsonValue(qtyText(num(row.value(QLatin1String("quantity")))));
            };
            Column margin = col("Margin", "margin", Cell::Badge, 140);
            margin.derive = [](const QJsonObject &row) {
                return QJsonValue(moneyText(num(row.value(QLatin1String("margin")))));
            };
            // A column's position here is its sort number in compareRows(), from 1 for the date to
            // 9 for the sales person. Moving or inserting a column means changing that switch and
            // the range check in sortBy(); the export lists its columns in the same order.
            return QList<Column>{serial, date, buy, sale, product,
                                 rate("Buy Price", "buy_price", 120), cost, qty, margin,
                                 col("Sales Person", "sales_person", Cell::Text, 170)};
        }(),
        this);
    ResizableDataTable::Options options;
    for (const Column &c : m_model->columns())
        options.initialWidths << c.width;
    // Gives the header its first sort mark, so it agrees with the order in which refresh() sorts
    // the rows.
    options.sortColumnIndex = m_sortColumn;
    options.sortAscending = m_ascending;
    m_table = new ResizableDataTable(QStringLiteral("management_margin_report"), m_model, options);
    m_table->setObjectName(QStringLiteral("marginTable"));
    auto *cells = new ReportCellDelegate(m_table->sizes(), m_table->view());
    m_table->view()->setItemDelegate(cells);
    // The delegate works with the table's column sizes object. When the table swaps that object
    // for another, the delegate has to be given the new one or it would go on using the old.
    connect(m_table, &ResizableDataTable::sizesReplaced, cells,
            [cells](TableColumnSizes *sizes) { cells->setSizes(sizes); });
    // The key is one leading character followed by the column index, so a key ending in 7 after
    // that character sorts by quantity. Index 0, the serial column, is ignored, as is a key that
    // holds no number.
    connect(m_table->header(), &ResizableHeaderRow::sortTapped, this, [this](const QString &key) {
        bool ok = false;
        const int index = key.mid(1).toInt(&ok);
        if (ok && index >= 1)
            sortBy(index);
    });
    // Cards: one painted list of every row in view, only those in sight drawn.
    auto *cardsBox = new QWidget;
    auto *cardsLayout = new QVBoxLayout(cardsBox);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    // The list asks card() for the content of a row, so it needs no knowledge of this report's
    // fields.
    m_cards = new ReportCardList([this](const QJsonObject &row) { return card(row); }, cardsBox);
    cardsLayout->addWidget(m_cards);
    cardsLayout->addStretch(1);
    // The order of the pages matters: layTiles() selects page 0 for the table and page 1 for the
    // cards.
    m_body = new QStackedWidget;
    m_body->addWidget(m_table);
    m_body->addWidget(cardsBox);
    m_table->setMinimumHeight(420);
    m_state = new LoadedStateView(m_body, page);
    m_state->setObjectName(QStringLiteral("marginState"));
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, report_look::emptyMargin, 0, report_look::emptyMargin);
    auto *emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(icons::icon(QStringLiteral("search_off"),
                                     report_look::color(report_look::faint), report_look::emptyIcon)
                             .pixmap(report_look::emptyIcon, report_look::emptyIcon));
    m_emptyText = report_look::label(QString(), report_look::muted, report_look::bodyText + 2,
                                     theme::weightMedium, empty);
    m_emptyText->setObjectName(QStringLiteral("marginEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyText);
    m_state->setEmptyWidget(empty);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // load() calls refresh() before it reports success, so the phase may change after refresh()
    // has set the export button. This handler applies the same rule again at each phase change.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] {
        m_export->setEnabled(m_state->phase() == LoadedStateView::Phase::Rows && !m_shown.isEmpty());
    });
    column->addWidget(m_state, 1);

    report_frame::scrollPageUnder(this, m_bar, page, m_cards, [this] { detach(load()); });

    // m_tiles holds plain QWidget pointers. The casts are valid because the loop above puts
    // nothing but StatTile objects in it.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tileValues[i] = static_cast<StatTile *>(m_tiles.at(i))->value;
    m_dealsHint = static_cast<StatTile *>(m_tiles.at(1))->hint;
    // Comes after the value pointers are filled in, because layTiles() calls refresh() itself when
    // the screen turns out to be narrow. The refresh() that follows covers the case where it did
    // not.
    layTiles();
    refresh();
    detach(load());
}

ManagementMarginReportScreen::~ManagementMarginReportScreen() = default;

// Each call takes a token from the state view, and a reply whose token is no longer current is
// dropped, so of two overlapping loads the later one decides what is shown.
QCoro::Task<> ManagementMarginReportScreen::load()
{
    // The screen can be destroyed while the request is pending. The pointer then turns null, which
    // the check after co_await sees.
    QPointer<ManagementMarginReportScreen> self(this);
    // The one report again (its filters work on the loaded rows): a failed reload keeps them
    // on show, not current, and not exported.
    const int token = m_state->beginReload();
    m_export->setEnabled(false);
    auto task = CRMService::fetchManagementMarginReport();
    const CrmObject reply = co_await std::move(task);
    // self has to be tested first: if the screen is gone, m_live and m_state are gone with it and
    // must not be read.
    if (!self || !m_live->isLive() || !m_state->isCurrent(token))
        co_return;
    // failureText() takes a CrmList, so the status and error are copied into one. A 403 shows that
    // text alone, and other failures get a prefix.
    if (!reply.ok) {
        CrmList asList;
        asList.status = reply.status;
        asList.error = reply.error;
        const QString text = FilteredReportScreen::failureText(asList);
        m_state->fail(token, reply.status == 403 ? text : QStringLiteral("Failed to load: ") + text);
        // The tiles follow: a failure that keeps no rows takes their figures away.
        refresh();
        co_return;
    }
    QList<QJsonObject> rows;
    // Entries that aren't JSON objects are left out and counted, and the count goes to the state
    // view along with the number of rows shown.
    int skipped = 0;
    for (const QJsonValue &v : reply.value.value(QLatin1String("rows")).toArray()) {
        if (v.isObject())
            rows << v.toObject();
        else
            ++skipped;
    }
    m_rows = std::move(rows);
    m_loaded = true;
    // The choices come from every loaded row.
    const auto fill = [](SearchableDropdown *d, const QString &all,
                         const QList<std::pair<qint64, QString>> &entries) {
        // The entry for "all" comes first, so a filter can still be lifted after the list has been
        // filled from the data.
        QList<DropdownItem> items{{QString(), all, {}, {}}};
        for (const auto &[id, label] : entries)
            items.append({QString::number(id), label, {}, {}});
        d->setItems(items);
    };
    fill(m_product, QStringLiteral("All products"),
         options(m_rows, QStringLiteral("product_id"), QStringLiteral("product")));
    fill(m_person, QStringLiteral("All sales persons"),
         options(m_rows, QStringLiteral("sales_person_id"), QStringLiteral("sales_person")));
    // Runs after the dropdowns are filled, because it looks up the chosen ids among their items,
    // and before succeed(), which needs the size of the new m_shown.
    refresh();
    m_state->succeed(token, m_shown.size(), skipped);
}

// Works from its arguments alone. A row has to pass every filter that is set, and the rows that
// remain are then sorted.
QList<QJsonObject> ManagementMarginReportScreen::rowsInView(const QList<QJsonObject> &rows,
                                                            const Filters &f, int sortColumn,
                                                            bool ascending)
{
    QList<QJsonObject> out;
    const QString query = f.search.trimmed().toLower();
    for (const QJsonObject &row : rows) {
        // A row without an id gives nullopt, which differs from any chosen id, so it is dropped
        // while this filter is on.
        if (f.productId && idOf(row, "product_id") != f.productId)
            continue;
        if (f.salesPersonId && idOf(row, "sales_person_id") != f.salesPersonId)
            continue;
        if (f.from.isValid() || f.to.isValid()) {
            // Whole India days at both ends.
            const QDate day = saleDay(row);
            // Both ends are inclusive: with the same day as start and end, the sales of that day
            // remain. A row without a valid date drops out as soon as either end is set and stays
            // in when both are open.
            if (!day.isValid() || (f.from.isValid() && day < f.from) ||
                (f.to.isValid() && day > f.to))
                continue;
        }
        if (f.kind != MarginKind::All) {
            const std::optional<double> m = num(row.value(QLatin1String("margin")));
            // A margin of zero counts as Profit: 0 < 0 is false, so Profit keeps it, while 0 >= 0
            // is true, so Loss drops it. A row without a margin appears under All alone.
            if (!m || (f.kind == MarginKind::Profit ? *m < 0 : *m >= 0))
                continue;
        }
        if (!query.isEmpty()) {
            // The fields are joined by spaces and searched as one text, so a query may run across
            // neighbours: "b12 s7" finds a row with buy code B12 and sale code S7. The long
            // product name and the client name are searched although the table has no column for
            // them.
            const QString hay = QStringList{lowerText(row, "buy_code"), lowerText(row, "sale_code"),
                                            lowerText(row, "product"),
                                            lowerText(row, "product_long_name"),
                                            lowerText(row, "sales_person"),
                                            lowerText(row, "client_name")}
                                    .join(QLatin1Char(' '));
            if (!hay.contains(query))
                continue;
        }
        out << row;
    }
    // Descending order flips the comparison instead of reversing the result, so rows that compare
    // equal keep their loaded order in both directions.
    std::stable_sort(out.begin(), out.end(), [=](const QJsonObject &a, const QJsonObject &b) {
        const int c = compareRows(a, b, sortColumn);
        return ascending ? c < 0 : c > 0;
    });
    return out;
}

// Sums up the rows it is given; refresh() passes the filtered ones, so the tiles follow the
// filters.
ManagementMarginReportScreen::Tiles
ManagementMarginReportScreen::tilesOf(const QList<QJsonObject> &rows)
{
    Tiles t;
    t.deals = rows.size();
    for (const QJsonObject &row : rows) {
        const std::optional<double> m = num(row.value(QLatin1String("margin")));
        // Such a row counts as a deal but adds neither margin nor quantity, which keeps the margin
        // per share honest. With margins 100, -40 and none on quantities 10, 5 and 20, there are 3
        // deals, a total margin of 60, a total quantity of 15 and a margin per share of 4.
        if (!m) {
            ++t.withoutMargin;
            continue;
        }
        t.totalMargin += *m;
        t.totalQty += num(row.value(QLatin1String("quantity"))).value_or(0.0);
        if (*m < 0)
            ++t.lossDeals;
    }
    // A total quantity of zero, as with no rows, gives 0 instead of a division by zero.
    t.marginPerShare = t.totalQty == 0 ? 0.0 : t.totalMargin / t.totalQty;
    return t;
}

// Collects the distinct ids with their labels for a dropdown, sorted by label. Rows (7, Beta), (3,
// alpha), (7, Gamma) give alpha for 3, then Gamma for 7: the last label seen for an id wins.
QList<std::pair<qint64, QString>>
ManagementMarginReportScreen::options(const QList<QJsonObject> &rows, const QString &idKey,
                                      const QString &labelKey)
{
    QHash<qint64, QString> byId;
    QList<qint64> order;
    for (const QJsonObject &row : rows) {
        const std::optional<double> n = num(row.value(idKey));
        const QString label = textOf(row, labelKey);
        // A row lacking the id or the label can't be offered as a choice.
        if (!n || label.isEmpty())
            continue;
        const qint64 id = qint64(std::trunc(*n));
        // QHash has no fixed order, so the order of first appearance is kept separately. Through
        // the stable sort it also decides between entries with equal labels.
        if (!byId.contains(id))
            order << id;
        byId.insert(id, label);
    }
    QList<std::pair<qint64, QString>> out;
    for (qint64 id : order)
        out.append({id, byId.value(id)});
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    return out;
}

// Replaces all filters at once and brings the controls into line with them.
void ManagementMarginReportScreen::setFilters(const Filters &filters)
{
    m_filters = filters;
    {
        // Without the blocker, setText() would run the search handler and refresh the screen once
        // more than needed. The other controls are set by refresh().
        const QSignalBlocker block(m_search);
        m_search->setText(filters.search);
    }
    refresh();
}

void ManagementMarginReportScreen::sortBy(int column)
{
    // Turns away the serial column and anything else that compareRows() has no case for.
    if (column < 1 || column > 9)
        return;
    // Tapping the current column reverses its direction, and a new column starts ascending. This
    // has to be worked out before m_sortColumn is overwritten.
    m_ascending = column == m_sortColumn ? !m_ascending : true;
    m_sortColumn = column;
    m_table->setSortIndicator(m_sortColumn, m_ascending);
    refresh();
}

// The single place where a change becomes visible. It has to be called after any change to the
// rows, the filters, the sort or the narrow flag.
void ManagementMarginReportScreen::refresh()
{
    // The table, cards, tiles and export all read this one list, so they agree on which rows are
    // in view and in what order.
    m_shown = rowsInView(m_rows, m_filters, m_sortColumn, m_ascending);
    m_model->setRows(m_shown);
    const Tiles t = tilesOf(m_shown);
    auto *first = static_cast<StatTile *>(m_tiles.at(0));
    // A total of exactly zero keeps the profit colour.
    first->setColour(t.totalMargin < 0 ? report_look::loss : report_look::profit);
    const QStringList values{moneyOf(t.totalMargin), currency_format::formatCount(t.deals),
                             qtyText(t.totalQty).isEmpty() ? QStringLiteral("0") : qtyText(t.totalQty),
                             moneyOf(t.marginPerShare), currency_format::formatCount(t.lossDeals)};
    // Before an answer (loading first) or beside a failure (a first load's, or a reload's over
    // no rows on show) the tiles read "—", never ₹0.00; a failed reload over rows keeps them
    // and their figures under the not-current notice.
    const bool known = m_loaded && m_state->phase() != LoadedStateView::Phase::Failed;
    // Pairs labels and figures by index, so the values above have to stay in the order of the
    // tiles.
    for (int i = 0; i < m_tileValues.size(); ++i) {
        m_tileValues.at(i)->setText(known ? values.at(i) : QStringLiteral("—"));
    }
    auto *loss = static_cast<StatTile *>(m_tiles.at(4));
    loss->setColour(t.lossDeals == 0 ? report_look::muted : report_look::loss);
    m_dealsHint->setText(QString::number(t.withoutMargin) + QStringLiteral(" without buy link"));
    // Shown from one row without a margin upwards, and hidden while the figures themselves are
    // unknown.
    m_dealsHint->setVisible(known && t.withoutMargin >= 1);
    // Tells an empty result caused by the filters from a report that has no rows at all.
    m_emptyText->setText(m_filters.any() ? QStringLiteral("No deals match these filters")
                                         : QStringLiteral("No approved deals yet"));
    refreshFilterControls();
    // The card list gets rows only while it is the visible page. Switching to the narrow layout
    // calls refresh(), which fills it then.
    m_cards->setRows(m_narrow ? m_shown : QList<QJsonObject>());
    m_state->setRowCount(m_shown.size());
    m_export->setEnabled(m_state->phase() == LoadedStateView::Phase::Rows && !m_shown.isEmpty());
}

// Copies m_filters into the controls and never the other way round, so m_filters remains the one
// source of what is selected.
void ManagementMarginReportScreen::refreshFilterControls()
{
    m_from->setText(m_filters.from.isValid()
                        ? QStringLiteral("From: ") + m_filters.from.toString(kDateFormat)
                        : QStringLiteral("From"));
    m_to->setText(m_filters.to.isValid() ? QStringLiteral("To: ") + m_filters.to.toString(kDateFormat)
                                         : QStringLiteral("To"));
    m_fromClear->setVisible(m_filters.from.isValid());
    m_toClear->setVisible(m_filters.to.isValid());
    m_clear->setVisible(m_filters.any());
    // Selects an id only if the dropdown holds it, and otherwise the entry for "all"; before the
    // first load that entry is the only one there.
    const auto show = [](SearchableDropdown *d, const std::optional<qint64> &id) {
        const QString value = id ? QString::number(*id) : QString();
        bool known = false;
        for (const DropdownItem &item : d->items())
            known = known || item.value.toString() == value;
        // Without this, setting the value could emit changed, whose handler writes to m_filters
        // and calls refresh() again from within refresh().
        const QSignalBlocker block(d);
        d->setValue(known ? value : QString());
    };
    show(m_product, m_filters.productId);
    show(m_person, m_filters.salesPersonId);
    if (QAbstractButton *b = m_kind->button(int(m_filters.kind)))
        b->setChecked(true);
}

// No date is assigned here: both ends of the range are handed to pickFilterEnd(), and a true
// result means the view has to be rebuilt. On false nothing is refreshed.
QCoro::Task<> ManagementMarginReportScreen::pickDate(bool from)
{
    auto task = report_frame::pickFilterEnd(this, from, m_filters.from, m_filters.to);
    if (!co_await std::move(task))
        co_return;
    refresh();
}

// Has to match excelRow() cell by cell. exportRows() also names the Qty and Margin columns by
// these texts, so renaming either means changing both places.
QStringList ManagementMarginReportScreen::excelHeaders()
{
    return {QStringLiteral("Sno."),      QStringLiteral("Date"),         QStringLiteral("Buy Code"),
            QStringLiteral("Sale Code"), QStringLiteral("Product"),      QStringLiteral("Buy Price"),
            QStringLiteral("Cost to Brevanta"), QStringLiteral("Qty"),   QStringLiteral("Margin"),
            QStringLiteral("Sales Person")};
}

QList<XlCell> ManagementMarginReportScreen::excelRow(const QJsonObject &row, int serial)
{
    // A missing number becomes an empty text cell and not a zero, so a gap in the data stays
    // visible in the sheet.
    const auto number = [&row](const char *key, const QString &format) {
        const std::optional<double> v = num(row.value(QLatin1String(key)));
        return v ? XlCell::fromNumber(*v, format) : XlCell::fromText(QString());
    };
    // The India day, as on screen: a sale at 20:00 UTC on the 3rd falls at 01:30 on the 4th in
    // India and is exported as the 4th. The cell holds that day at midnight UTC.
    const QDate day = saleDay(row);
    // At least two decimals and up to six: 12.5 reads 12.50, and 0.123456 keeps all its digits,
    // whereas the screen rounds to paise.
    const QString money = QStringLiteral("0.00####");
    return {XlCell::fromNumber(serial, QStringLiteral("0")),
            day.isValid() ? XlCell::fromDate(QDateTime(day, QTime(0, 0), QTimeZone::utc()),
                                             QStringLiteral("dd-mm-yyyy"))
                          : XlCell::fromText(QString()),
            XlCell::fromText(textOf(row, QStringLiteral("buy_code"))),
            XlCell::fromText(textOf(row, QStringLiteral("sale_code"))),
            XlCell::fromText(textOf(row, QStringLiteral("product"))),
            number("buy_price", money),
            number("cost_to_brevanta", money),
            number("quantity", QStringLiteral("0")),
            number("margin", money),
            XlCell::fromText(textOf(row, QStringLiteral("sales_person")))};
}

// Exports the rows in view, in their current order, and not the whole report.
QCoro::Task<> ManagementMarginReportScreen::exportRows()
{
    if (m_shown.isEmpty())
        co_return;
    // The cells are built in full before the coroutine first waits, so a filter changed during the
    // export doesn't affect the sheet. Serial numbers start at 1 in the order of the view.
    QList<QList<XlCell>> cells;
    cells.reserve(m_shown.size());
    for (int i = 0; i < m_shown.size(); ++i)
        cells << excelRow(m_shown.at(i), i + 1);
    auto task = ProExcelExport::exportTable(this, QStringLiteral("management_margin_report"),
                                            excelHeaders(), std::move(cells),
                                            QStringLiteral("Management Margin"),
                                            {QStringLiteral("Qty"), QStringLiteral("Margin")});
    co_await std::move(task);
}

// The narrow layout's counterpart of a table row, using the same formatting helpers so that both
// show the same figures.
ReportCard ManagementMarginReportScreen::card(const QJsonObject &row) const
{
    ReportCard c;
    c.title = textOf(row, QStringLiteral("product"));
    const std::optional<double> margin = num(row.value(QLatin1String("margin")));
    c.badge = margin ? moneyText(margin) : QStringLiteral("-");
    // Zero gets the muted colour here, though the Profit filter includes it. Without a margin the
    // badge is a dash and its colour is left at the default.
    if (margin)
        c.badgeColour = *margin < 0 ? report_look::loss : *margin > 0 ? report_look::profit : report_look::muted;
    const QDate day = saleDay(row);
    c.lines << ReportCard::Line{(day.isValid() ? day.toString(kDateFormat) : QString()) +
                                    QStringLiteral("  •  ") + textOf(row, QStringLiteral("sales_person")),
                                report_look::muted};
    // A present code is passed twice, once to show and once to copy, along with its copy label. A
    // blank one becomes a faint dash with nothing to copy.
    const auto code = [&](const char *key, const QString &caption, const QString &label) {
        const QString value = textOf(row, QString::fromLatin1(key)).trimmed();
        if (value.isEmpty())
            return ReportCard::Figure{caption, QStringLiteral("-"), report_look::faint};
        return ReportCard::Figure{caption, value, report_look::ink, value, label};
    };
    c.figures = {code("buy_code", QStringLiteral("Buy Code"), QStringLiteral("Buy code")),
                 code("sale_code", QStringLiteral("Sale Code"), QStringLiteral("Sale code"))};
    c.arrange = ReportCard::Arrange::Columns;
    // The card puts a dash where the quantity is missing, since qtyText() returns an empty text.
    const QString qty = qtyText(num(row.value("quantity")));
    c.figuresBelow = {{QStringLiteral("Buy Price"), moneyText(num(row.value("buy_price")))},
                      {QStringLiteral("Cost to Brevanta"), moneyText(num(row.value("cost_to_brevanta")))},
                      {QStringLiteral("Qty"), qty.isEmpty() ? QStringLiteral("-") : qty}};
    if (textOf(row, QStringLiteral("cost_source")) == QLatin1String("BUY_DEFAULT"))
        c.tail << ReportCard::Line{kCostNote, 0xFFC2410C, true};
    return c;
}

// Runs on every size change; layTiles() does real work only when a width limit has been crossed.
void ManagementMarginReportScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layTiles();
}

void ManagementMarginReportScreen::layTiles()
{
    const int w = width();
    // A width of 1200 gives five columns, 900 gives three and 600 gives two.
    const int columns = w >= kFiveTiles ? 5 : w >= kThreeTiles ? 3 : 2;
    const bool narrow = w < kWideTable;
    // m_narrow is set before refresh(), which reads it to decide whether the card list gets rows.
    if (narrow != m_narrow) {
        m_narrow = narrow;
        m_body->setCurrentIndex(narrow ? 1 : 0);
        refresh();
    }
    // Stands after the switch between table and cards because the limits differ: going from 950 to
    // 850 changes to cards but keeps three tile columns.
    if (columns == m_tileColumns)
        return;
    m_tileColumns = columns;
    // Takes the tiles out of the grid without deleting them; they stay children of the tile box
    // and are added again below.
    for (QWidget *tile : std::as_const(m_tiles))
        m_tileGrid->removeWidget(tile);
    // The grid remembers the stretch of columns no longer in use. Going from five to three,
    // columns 3 and 4 would otherwise still claim a share of the width.
    for (int c = 0; c < 5; ++c)
        m_tileGrid->setColumnStretch(c, 0);
    // The first tile spans the whole top row and the other four fill two rows below it: tile 3
    // goes to row 1 + 2 / 2 = 2, column 2 % 2 = 0.
    if (columns == 2) {
        m_tileGrid->addWidget(m_tiles.at(0), 0, 0, 1, 2);
        for (int i = 1; i < m_tiles.size(); ++i)
            m_tileGrid->addWidget(m_tiles.at(i), 1 + (i - 1) / 2, (i - 1) % 2);
    } else {
        // Fills row by row: with three columns, tile 4 lands in row 1, column 1.
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tileGrid->addWidget(m_tiles.at(i), i / columns, i % columns);
    }
    for (int c = 0; c < columns; ++c)
        m_tileGrid->setColumnStretch(c, 1);
}
