/*
 * Implements the product master: a table model that filters in memory, a list screen that loads,
 * searches and exports products, and a form that creates or edits one. A load replaces the model's
 * full list, the search text narrows which rows show, and the body switches between the table and
 * two empty pages from those counts. Clicking a row or the add button pushes the form and waits;
 * the form pops true after a successful save, and that result makes the list load again. Work
 * after each wait first checks that the screen still exists.
 */
#include "features/masters/products/product_screens.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "features/masters/masters_routes.h"
#include "features/masters/products/export_helper.h"
#include "features/masters/products/product_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString productText(const QVariantMap &p, const char *key)
{
    const QVariant v = p.value(QLatin1String(key));
    return v.isNull() ? QString() : v.toString();
}

// The order must match the column cases in data() and the widths in kShares; adding a column means
// changing all three and the literal 6 used as the column count.
const char *const kHeaders[] = {"CODE", "ISIN", "SHORT NAME", "LONG NAME", "CREATED DATE",
                                "CREATED TIME"};
// Relative widths that add up to 16, the divisor in eventFilter; change one and that divisor must
// change too.
const int kShares[] = {2, 3, 3, 4, 2, 2};

// Builds an icon and title page centred by a stretch above and below. The parent owns the page;
// detail, when not null, receives the title label.
QWidget *centred(QWidget *parent, const QString &icon, const QString &title, QLabel **detail)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    auto *i = new QLabel(w);
    i->setPixmap(icons::icon(icon, QColor(0xB0, 0xBE, 0xC5), 52).pixmap(52, 52));
    l->addWidget(i, 0, Qt::AlignCenter);
    auto *t = new QLabel(title, w);
    t->setObjectName(QStringLiteral("emptyTitle"));
    t->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    l->addWidget(t, 0, Qt::AlignCenter);
    if (detail)
        *detail = t;
    l->addStretch();
    return w;
}

} // namespace

// ---- Model

void ProductTableModel::setProducts(QList<QVariantMap> products)
{
    // m_shown holds positions in m_all, in loaded order, so both must change inside one reset or
    // the view could read rows that no longer exist.
    beginResetModel();
    m_all = std::move(products);
    m_shown.clear();
    for (int i = 0; i < m_all.size(); ++i)
        if (matches(m_all.at(i), m_query))
            m_shown.append(i);
    endResetModel();
}

void ProductTableModel::setQuery(const QString &query)
{
    m_query = query;
    // The list goes in by value and is moved back into m_all, so passing the member to its own
    // setter is sound. It refilters everything with the new query.
    setProducts(m_all);
}

bool ProductTableModel::matches(const QVariantMap &p, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // The fields are joined by spaces before the search, so a query may run from one into the
    // next: code "P12" with ISIN "INE0" is found by "p12 ine0". Both sides are lower case, and a
    // query of blanks matches every product.
    const QString joined = QStringList{productText(p, "product_code"), productText(p, "isin_no"),
                                       productText(p, "short_name"), productText(p, "long_name")}
                               .join(QLatin1Char(' '))
                               .toLower();
    return joined.contains(q);
}

QString ProductTableModel::createdDate(const QVariantMap &p)
{
    return date_utils::formatIst(productText(p, "created_at"), QStringLiteral("dd-MM-yy"));
}

QString ProductTableModel::createdTime(const QVariantMap &p)
{
    return date_utils::formatIst(productText(p, "created_at"), QStringLiteral("hh:mm a"));
}

int ProductTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gives zero here and in columnCount.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int ProductTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant ProductTableModel::data(const QModelIndex &index, int role) const
{
    // The tooltip role gives the same text as the cell, which lets the user read a value the table
    // has elided.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QVariantMap &p = shownAt(index.row());
    switch (index.column()) {
    case 0: return productText(p, "product_code");
    case 1: return productText(p, "isin_no");
    case 2: return productText(p, "short_name");
    case 3: return productText(p, "long_name");
    case 4: return createdDate(p);
    default: return createdTime(p);
    }
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6)
        return QLatin1String(kHeaders[section]);
    return {};
}

// ---- List

ProductListScreen::ProductListScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productListScreen"));
    m_model = new ProductTableModel(this);
    m_excel = new HeaderIconButton(QStringLiteral("table_chart"), QColor(0x2E, 0x7D, 0x32));
    m_excel->setObjectName(QStringLiteral("exportExcelButton"));
    m_excel->setToolTip(QStringLiteral("Export Excel"));
    m_pdf = new HeaderIconButton(QStringLiteral("picture_as_pdf"), QColor(0xC6, 0x28, 0x28));
    m_pdf->setObjectName(QStringLiteral("exportPdfButton"));
    m_pdf->setToolTip(QStringLiteral("Export PDF"));
    connect(m_excel, &QAbstractButton::clicked, this,
            [this] { detach(ExportHelper::exportProductsToExcel(this, m_model->products())); });
    connect(m_pdf, &QAbstractButton::clicked, this,
            [this] { detach(ExportHelper::exportProductsToPdf(this, m_model->products())); });
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Products");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.trailingActions = {m_excel, m_pdf};
    auto *appBar = new CommonAppBar(bar, this);

    auto *content = new QWidget(this);
    auto *cl = new QVBoxLayout(content);
    cl->setContentsMargins(12, 10, 12, 0);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("productSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search by code, ISIN, short/long name..."));
    m_search->setMinimumHeight(36);
    searchRow->addWidget(m_search, 1);
    m_clear = new QToolButton(content);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setIcon(icons::icon(QStringLiteral("close")));
    m_clear->setAutoRaise(true);
    m_clear->hide();
    searchRow->addWidget(m_clear);
    cl->addLayout(searchRow);
    m_body = new QStackedWidget(content);
    m_table = new QTableView(m_body);
    m_table->setObjectName(QStringLiteral("productTable"));
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->setDefaultSectionSize(40);
    QFont bold = m_table->horizontalHeader()->font();
    bold.setBold(true);
    m_table->horizontalHeader()->setFont(bold);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The screen watches the table's resize and show events to set the column widths, since Fixed
    // mode leaves them to the code.
    m_table->installEventFilter(this);
    // The order of these three pages is fixed by refreshBody: 0 is the table, 1 is no products at
    // all, 2 is no match for the search.
    m_body->addWidget(m_table);
    QLabel *emptyTitle = nullptr;
    m_body->addWidget(centred(m_body, QStringLiteral("inventory_2"), QStringLiteral("No products found"),
                              &emptyTitle));
    m_body->addWidget(centred(m_body, QStringLiteral("search_off"),
                              QStringLiteral("No matching products"), nullptr));
    cl->addWidget(m_body, 1);

    m_state = new LoadedStateView(content, this);
    m_state->setFailureTitle(QStringLiteral("Couldn't load products"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // The export buttons depend on the load phase as well as on the rows, so each phase change has
    // to refresh them.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { refreshBody(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(m_state, 1);

    // The button is a child of the screen but in no layout, so it floats over the list;
    // resizeEvent places it.
    m_add = new QPushButton(QStringLiteral("+  Add Product"), this);
    m_add->setObjectName(QStringLiteral("addProductButton"));
    m_add->setStyleSheet(QStringLiteral(
        "QPushButton { background: #3949ab; color: white; border-radius: 22px; padding: 0 20px;"
        " font-weight: 600; }"));
    m_add->setFixedHeight(44);
    connect(m_add, &QPushButton::clicked, this,
            [this] { detach(openForm(masters_routes::createProducts(), {})); });
    connect(m_table, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The clicked row counts filtered rows, so the product is taken through shownAt and not by
        // position in the full list.
        detach(openForm(masters_routes::editProduct(),
                        {{QLatin1String(masters_routes::argProduct), m_model->shownAt(index.row())}}));
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_clear->setVisible(!t.isEmpty());
        m_model->setQuery(t);
        refreshBody();
    });
    connect(m_clear, &QToolButton::clicked, m_search, &QLineEdit::clear);
    // Before the first load the model is empty, so this disables both exports and selects the page
    // without products.
    refreshBody();
    detach(load());
}

bool ProductListScreen::isLoading() const
{
    // Idle counts as loading too, so the time before a load has begun is not taken for a finished
    // one.
    return m_state->phase() == LoadedStateView::Phase::Idle ||
           m_state->phase() == LoadedStateView::Phase::Loading;
}

void ProductListScreen::refreshBody()
{
    const bool any = m_model->loadedCount() > 0;
    const bool rows = m_state->phase() == LoadedStateView::Phase::Rows ||
                      m_state->phase() == LoadedStateView::Phase::Empty;
    m_excel->setEnabled(rows && any);
    m_pdf->setEnabled(rows && any);
    // The loaded count is tested before the filtered one: 0 loaded gives page 1 whatever the
    // search says, 40 loaded with 0 matching gives page 2, and 40 with 3 matching gives the table.
    m_body->setCurrentIndex(!any ? 1 : (m_model->rowCount() == 0 ? 2 : 0));
}

void ProductListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_add->resize(std::max(m_add->sizeHint().width(), 150), 44);
    // Keeps the button 20 pixels from the right and bottom edges. It must be raised as well,
    // because it overlaps the list area.
    m_add->move(width() - m_add->width() - 20, height() - m_add->height() - 20);
    m_add->raise();
}

bool ProductListScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The columns share the table's width 2 : 3 : 3 : 4 : 2 : 2, without horizontal scrolling.
    if (watched == m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        const int width = m_table->viewport()->width();
        int used = 0;
        for (int c = 0; c < 6; ++c) {
            // Integer division drops fractions, so the last column takes the remainder. A width of
            // 1000 gives 125, 187, 187, 250 and 125, which is 874, and leaves 126 for the sixth.
            const int w = c == 5 ? width - used : width * kShares[c] / 16;
            m_table->setColumnWidth(c, w);
            used += w;
        }
    }
    // The event is passed on, not consumed, so the table still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> ProductListScreen::load()
{
    QPointer<ProductListScreen> self(this);
    // One view: the search narrows the rows in memory, so every load is the list again.
    const int load = m_state->beginReload();
    try {
        QCoro::Task<QList<QVariantMap>> fetching = ProductService::fetchProducts();
        const QList<QVariantMap> products = co_await std::move(fetching);
        // The screen may have closed or a newer load begun during the fetch. The number from
        // beginReload tells an overtaken answer apart, so it can't replace newer rows.
        if (!self || !m_state->isCurrent(load))
            co_return;
        // The model is filled before success is reported, because a phase change runs refreshBody,
        // which reads the model's counts.
        m_model->setProducts(products);
        // An empty master still shows the search bar and "No products found".
        m_state->succeed(load, std::max<qsizetype>(1, products.size()));
    } catch (const std::exception &e) {
        // Only the newest load's failure shows; an overtaken one says nothing.
        if (!self || !m_state->isCurrent(load))
            co_return;
        // The model is left alone on failure, so products from an earlier load stay in memory
        // while refreshBody keeps the exports disabled.
        m_state->fail(load, e);
        app_messages::showErrorMessage(e);
    }
    // Success and failure both end here, so the page and buttons follow the new counts even if no
    // phase change was signalled.
    if (self)
        refreshBody();
}

QCoro::Task<> ProductListScreen::openForm(QString route, QVariantMap args)
{
    QPointer<ProductListScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QCoro::Task<QVariant> pushing = nav->push(route, args);
    const QVariant result = co_await std::move(pushing);
    // A form closed without a result gives an invalid QVariant, which reads as false, so backing
    // out does not fetch the list again.
    if (self && result.toBool()) {
        QCoro::Task<> reloading = load();
        co_await std::move(reloading);
    }
}

// ---- Forms

ProductFormScreen::ProductFormScreen(std::optional<QVariantMap> product, QWidget *parent)
    : QWidget(parent), m_product(std::move(product))
{
    // The parameter has been moved into m_product, so from here on the member must be read.
    // Whether it holds a value decides between edit and create throughout the form.
    setObjectName(m_product ? QStringLiteral("editProductScreen")
                            : QStringLiteral("createProductScreen"));
    CommonAppBar::Options bar;
    bar.title = m_product ? productText(*m_product, "product_code") : QStringLiteral("Create Product");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    auto *appBar = new CommonAppBar(bar, this);

    auto *body = new QWidget(this);
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(24, 20, 24, 20);
    form->setSpacing(6);
    // Adds a label with its line edit and returns the edit, so the caller can keep those that
    // save() reads. Read-only ones are grey and their pointers are dropped.
    const auto field = [&](const QString &name, const QString &label, const QString &value,
                           bool readOnly) {
        form->addWidget(new QLabel(label, body));
        auto *edit = new QLineEdit(value, body);
        edit->setObjectName(name);
        edit->setReadOnly(readOnly);
        edit->setMinimumHeight(36);
        if (readOnly)
            edit->setStyleSheet(QStringLiteral("background: #eeeeee;"));
        form->addWidget(edit);
        form->addSpacing(8);
        return edit;
    };
    if (m_product) {
        field(QStringLiteral("productCode"), QStringLiteral("Product Code"),
              productText(*m_product, "product_code"), true);
        field(QStringLiteral("createDate"), QStringLiteral("Create Date"),
              productText(*m_product, "created_at"), true);
        m_isin = field(QStringLiteral("isin"), QStringLiteral("ISIN"), productText(*m_product, "isin_no"), false);
    } else {
        // This date is for display; save() does not send it.
        field(QStringLiteral("createDate"), QStringLiteral("Create Date"),
              date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd")), true);
        m_isin = field(QStringLiteral("isin"), QStringLiteral("ISIN No"), {}, false);
    }
    m_short = field(QStringLiteral("shortName"), QStringLiteral("Short Name"),
                    m_product ? productText(*m_product, "short_name") : QString(), false);
    m_long = field(QStringLiteral("longName"), QStringLiteral("Long Name"),
                   m_product ? productText(*m_product, "long_name") : QString(), false);
    m_save = new QPushButton(m_product ? QStringLiteral("UPDATE PRODUCT")
                                       : QStringLiteral("SAVE PRODUCT"),
                             body);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(44);
    form->addWidget(m_save);
    form->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(body, 1);

    m_leave = new LeaveGuard(this);
    m_send = new send::SendGuard(this, {QStringLiteral("the product"), QStringLiteral("saved")});
    // save() shows the outcome's message itself, so the guard's own display is off and a failure
    // isn't reported twice.
    m_send->setShowsErrors(false);
    m_send->addControl(m_save);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
}

QCoro::Task<> ProductFormScreen::save()
{
    QPointer<ProductFormScreen> self(this);
    // The texts are read once, so the check, the fingerprint and the request all use the same
    // values even if a field changes during the send.
    const QString isin = m_isin->text().trimmed();
    const QString shortName = m_short->text().trimmed();
    const QString longName = m_long->text().trimmed();
    // A field of blanks is as empty as an untouched one.
    if (isin.isEmpty() || shortName.isEmpty() || longName.isEmpty()) {
        app_messages::showErrorMessage(QStringLiteral("All fields required"));
        co_return;
    }
    std::optional<qint64> id;
    if (m_product) {
        bool ok = false;
        const qint64 read = m_product->value(QStringLiteral("id")).toLongLong(&ok);
        // An edit with a missing, unreadable or non-positive id stops here. Leaving id unset
        // instead would turn the update into a create, since an empty id selects that branch
        // below.
        if (!ok || read <= 0) {
            app_messages::showErrorMessage(QStringLiteral("This product has no readable id."));
            co_return;
        }
        id = read;
    }
    // The separator keeps the field borders in the fingerprint: without it, "AB" followed by "C"
    // and "A" followed by "BC" would give the same bytes.
    const QByteArray print = (isin + QChar(1) + shortName + QChar(1) + longName).toUtf8();
    // A coroutine lambda reads its captures from the closure, not from its own frame, so the
    // closure must live until the request ends. It captures values and not the screen, so closing
    // the form leaves them intact.
    send::SendStep step = [id, isin, shortName, longName](QString key) -> QCoro::Task<send::Outcome> {
        try {
            if (id) {
                QCoro::Task<> updating = ProductService::updateProduct(*id, isin, shortName, longName);
                co_await std::move(updating);
            } else {
                // The key from the guard goes with a create; an update is addressed by its id and
                // doesn't use it.
                QCoro::Task<QVariantMap> creating =
                    ProductService::createProduct(isin, shortName, longName, key);
                co_await std::move(creating);
            }
        } catch (...) {
            // Exceptions of any type become an outcome here, so the code after the send handles
            // failure by its result.
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done();
    };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (!outcome.ok()) {
        // An ignored send ends silently. After any failure the form stays open with the typed
        // values, ready for another try.
        if (outcome.kind != send::Outcome::Kind::Ignored && !outcome.message.isEmpty())
            app_messages::showErrorMessage(outcome.message);
        co_return;
    }
    // Marked clean before the pop, so the values just saved don't count as unsaved changes when
    // the page closes.
    m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->pop(true);
}
