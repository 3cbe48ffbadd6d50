/*
 * Shows the form for a new share sale, recomputes its figures as the user types, and posts the
 * sale after a review dialog. Choices land in members and typed numbers stay in the line edits;
 * calc() turns both into m_figures, and refreshView() copies the state into the widgets, so state
 * changes first and the view follows. Products load at the start, batches once a product is
 * chosen, clients by search. submit() validates and shows the review, then saveSale() posts
 * through the send guard. The loading coroutines check a QPointer to the screen after each wait
 * before they touch members.
 */
#include "features/sales/screens/sale_share_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_combo_box.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/sales/sales_routes.h"
#include "features/sales/services/sale_clients.h"
#include "features/sales/widgets/sale_form_look.h"
#include "features/sales/widgets/sale_menu_picker.h"
#include "features/sales/widgets/sale_review_dialog.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_sheet_widgets.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sa = sale_arithmetic;
using namespace recovery_sheet_widgets;
using recovery_form_widgets::recoveryInput;

namespace {

// Goes out as the deal_note_recipient value and is the fallback when the review returns no
// recipient, so the text itself is part of the request.
const QString kClient = QStringLiteral("CLIENT");

// Takes whole paise, 100 to the rupee: 123450 stands for 1234.50 rupees before formatting.
QString saleFormRupees(qint64 paise)
{
    return recovery_table_widgets::recoveryMoney(money::fromPaise(paise));
}

// Gives nullopt for an absent or null key, so a caller can tell "no value" from a value.
// chooseClient() relies on this to decide whether a client has an associate.
std::optional<QString> saleFormText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return json::text(v);
}

// The short name wins and the full name stands in when it is empty. shownProduct() matches labels
// against the same two keys, so the two functions have to change together.
QString productLabelOf(const QJsonObject &product)
{
    const QString shortName = json::text(product, QStringLiteral("short_name"));
    return shortName.isEmpty() ? json::text(product, QStringLiteral("name")) : shortName;
}

// A product may carry its ISIN under either key; isin_no is preferred when both are filled.
QString isinOf(const QJsonObject &product)
{
    const QString isin = json::text(product, QStringLiteral("isin_no"));
    return isin.isEmpty() ? json::text(product, QStringLiteral("isin")) : isin;
}

// The stock desk's quantity available for sale: qty_available_for_sale when it is a whole
// number, else entity_available less allocated_qty (each 0 when absent or not whole).
qint64 stockAvailable(const QJsonObject &batch)
{
    // Yields no value when the key is absent or does not hold a whole number, which is what lets
    // the steps below choose between the two sources.
    const auto whole = [&batch](const char *key) {
        return purchase_arithmetic::quantityFromJson(batch.value(QLatin1String(key)));
    };
    // Tests whether a value is there, not whether it is above zero: a stated 0 is returned as 0
    // and does not fall through to the subtraction.
    if (const auto available = whole("qty_available_for_sale"))
        return *available;
    // With no usable qty_available_for_sale, an entity_available of 500 and an allocated_qty of
    // 120 give 380.
    return whole("entity_available").value_or(0) - whole("allocated_qty").value_or(0);
}

// Whether a sale of the sales list is the body posted at sentAt: same client, date, quantity
// and client rate (and product where both name one), created no earlier than a few minutes
// before the post (clocks may differ).
bool isSameSale(const QJsonObject &sale, const QJsonObject &body, const QDateTime &sentAt)
{
    using purchase_screens::sameMicros;
    using purchase_screens::sameText;
    // One difference in these four is enough to rule the sale out; product and creation time are
    // looked at only after they agree.
    if (!sameText(sale, body, QStringLiteral("client")) ||
        !sameText(sale, body, QStringLiteral("sale_date")) ||
        !sameMicros(sale, body, QStringLiteral("quantity")) ||
        !sameMicros(sale, body, QStringLiteral("landing_rate_to_client")))
        return false;
    const QString product = QStringLiteral("product");
    // saleBody() sends a null product when it finds none, so the product can rule a sale out only
    // when both sides hold a number. Otherwise the remaining fields decide.
    if (sale.value(product).isDouble() && body.value(product).isDouble() &&
        !sameText(sale, body, product))
        return false;
    return purchase_screens::createdSince(sale, sentAt);
}

// The sender that saveSale() hands to sendAndTell(). The key travels beside the body, and the
// service's reply becomes the send::Outcome the guard works with. Both parameters are taken by
// value so that they live in the coroutine frame across the wait.
QCoro::Task<send::Outcome> postSale(QJsonObject body, QString key)
{
    const CrmOutcome result = co_await CRMService::createShareSale(body, key);
    co_return crm_send::outcome(result, net::Typed::Kept,
                                QStringLiteral("Could not record the sale"));
}

// The check after a time-out: the client's sales searched for the sale posted at sentAt.
QCoro::Task<send::CheckResult> findSale(QJsonObject body, QDateTime sentAt)
{
    // saleBody() writes the client as text, so it is read back into a record id here to narrow the
    // list to that client.
    const std::optional<qint64> client = net::readRecordId(body.value(QStringLiteral("client")));
    const CrmList sales = co_await CRMService::fetchShareSales(false, client);
    // The captured references point at this coroutine's own parameters, which stay alive until it
    // ends.
    const auto isSame = [&body, &sentAt](const QJsonObject &sale) {
        return isSameSale(sale, body, sentAt);
    };
    co_return purchase_screens::findSaved(sales, isSame);
}

// The products whose names or ISIN hold the query.
QCoro::Task<QList<QJsonObject>> matchingProducts(QList<QJsonObject> products, QString query)
{
    QList<QJsonObject> out;
    // The const view keeps the loop from detaching the shared list, which would copy all its
    // elements.
    for (const QJsonObject &p : std::as_const(products)) {
        // Both ISIN keys are offered to the match, since isinOf() may show either of them.
        const QStringList values{
            json::text(p, QStringLiteral("short_name")), json::text(p, QStringLiteral("long_name")),
            json::text(p, QStringLiteral("isin_no")), json::text(p, QStringLiteral("isin")),
            json::text(p, QStringLiteral("name"))};
        if (recovery_form_widgets::recoveryMatches(query, values))
            out.append(p);
    }
    co_return out;
}

// "Batch <number>  ·  Rate ₹<rate>  ·  Stock <quantity>".
QString batchText(const QJsonObject &b)
{
    // A missing quantity, or one that is not whole, shows as stock 0. Batch "B7" with rate
    // "125.50" and quantity 300 reads "Batch B7  ·  Rate ₹125.50  ·  Stock 300".
    const qint64 stock =
        purchase_arithmetic::quantityFromJson(b.value(QStringLiteral("qty_available_for_sale")))
            .value_or(0);
    return QStringLiteral("Batch ") + json::text(b, QStringLiteral("batch_number")) +
           QStringLiteral("  ·  Rate ₹") + json::text(b, QStringLiteral("selling_rate")) +
           QStringLiteral("  ·  Stock ") + QString::number(stock);
}

// The batches whose shown text holds the query.
QCoro::Task<QList<QJsonObject>> matchingBatches(QList<QJsonObject> batches, QString query)
{
    QList<QJsonObject> out;
    for (const QJsonObject &b : std::as_const(batches)) {
        // The match runs over the whole line, so a rate or a stock figure finds a batch as well as
        // its number does.
        if (recovery_form_widgets::recoveryMatches(query, QStringList{batchText(b)}))
            out.append(b);
    }
    co_return out;
}

// Unlike products and batches, which are filtered from lists already loaded, clients are searched
// anew for each query.
QCoro::Task<QList<QJsonObject>> matchingClients(QString query)
{
    QCoro::Task<QList<QJsonObject>> searching = sale_clients::search(query);
    QList<QJsonObject> found = co_await std::move(searching);
    co_return found;
}

// Builds a summary row with an empty value; updatePanel() fills it in. The object name goes on the
// row itself, so the row can be found by name.
QWidget *saleFormFigure(const QString &name, const QString &label)
{
    QWidget *row = recoveryPanelFigure(label, QString());
    row->setObjectName(name);
    return row;
}

using purchase_screens::setChildText;
using purchase_screens::setPanelFigure;

} // namespace

// The side panel's parts, built once and brought up to date by updatePanel().
struct SaleShareScreen::Panel
{
    // These are plain pointers: once added to the panel's layout, the widgets belong to the
    // panel's content widget and must not be deleted through this struct.
    QLabel *date = nullptr;
    QLabel *title = nullptr;
    // The batch and client notes stay hidden until a batch number and a client name are known.
    QWidget *batch = nullptr;
    QWidget *client = nullptr;
    QWidget *quantity = nullptr;
    // This row and the margin, associateTds and dueAssociate rows carry figures only for a client
    // that comes through an associate.
    QWidget *associateRate = nullptr;
    QWidget *netSale = nullptr;
    QWidget *stampDuty = nullptr;
    QWidget *grossTotal = nullptr;
    QWidget *tds = nullptr;
    QWidget *due = nullptr;
    QWidget *margin = nullptr;
    QWidget *associateTds = nullptr;
    QWidget *dueAssociate = nullptr;
    // The ready marks of the two form sections, set from entityReady() and pricingReady() at the
    // end of updatePanel().
    purchase_screens::SectionChecks checks;
};

// A stock batch, when given, prefills product label, available quantity and client rate; without
// one the form opens empty. The order matters: the date comes before buildSheet(), buildSheet()
// before the send guard, and the loads come last, because a coroutine runs up to its first wait as
// soon as it is called and touches these widgets.
SaleShareScreen::SaleShareScreen(std::optional<QJsonObject> stockBatch, QWidget *parent)
    : QWidget(parent), m_stockBatch(std::move(stockBatch))
{
    setObjectName(QStringLiteral("saleShareScreen"));
    m_live = new LiveState(this, this);
    // Set before buildSheet(), which copies it into the date input and the panel heading.
    m_saleDate = date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(recovery_form_widgets::recoveryAppBar(QStringLiteral("New Share Sale")));
    m_stack = new QStackedWidget;
    m_loader = new AppLoader(40);
    m_loader->setObjectName(QStringLiteral("saleFormLoader"));
    m_stack->addWidget(m_loader);
    m_stack->addWidget(buildSheet());
    m_stack->setCurrentWidget(m_loader);
    root->addWidget(m_stack, 1);
    sale_form_look::apply(this);

    // Needs the three buttons that buildSheet() created. The callback redraws the form when the
    // guard reports a change, so the submit buttons follow the state of the send.
    m_send = purchase_screens::formSendGuard(
        this, {QStringLiteral("the sale"), QStringLiteral("recorded")},
        {m_panelSubmit, m_barSubmit, m_cancel}, [this] { refreshView(); });
    m_leave = new LeaveGuard(this);

    if (m_stockBatch) {
        const QJsonObject &batch = *m_stockBatch;
        // Only a label is known at this point. Once the products have loaded, shownProduct() uses
        // it to find the full record, and with it the product id for the request.
        m_productLabel = saleFormText(batch, "product");
        m_available = stockAvailable(batch);
        // This already runs calc() through textChanged, so it has to come after the sheet and the
        // guard exist.
        m_clientRate->setText(saleFormText(batch, "selling_rate").value_or(QString()));
    }
    // Needed even after the prefill: QLineEdit sends no textChanged when the text stays the same,
    // for instance when the batch has no rate, and without a stock batch nothing has computed the
    // figures yet.
    calc();
    screen_openers::declare(this, QStringLiteral("product picker"),
                            [this] { detach(m_productPicker->open()); });
    screen_openers::declare(this, QStringLiteral("client picker"),
                            [this] { detach(m_clientPicker->open()); });
    // The two loads run independently. The form waits behind the loader for the products only; the
    // answer about the emergency note just shows or hides a button.
    detach(loadInitialData());
    detach(loadEmergencyDealNoteCap());
}

// Defined here, where Panel is a complete type, because destroying m_panel needs its full
// definition.
SaleShareScreen::~SaleShareScreen() = default;

bool SaleShareScreen::isSaving() const
{
    // Asks the guard and keeps no flag of its own, so the answer cannot drift from the state that
    // blocks submit() and cancel().
    return m_send->isBusy();
}

// Creates a line edit wired to calc(), so each change of its text updates figures, section marks
// and panel. An input made this way must not be written from refreshView(), because calc() ends
// there.
QLineEdit *SaleShareScreen::numberInput(const QString &name, const QString &hint,
                                        const QString &icon, bool whole)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    // These hints only steer on-screen keyboards. Letters can still arrive from a hardware
    // keyboard or by pasting, so the parse functions and validators have to cope with them.
    edit->setInputMethodHints(whole ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
    recoveryInput({.hint = hint, .icon = icon}).apply(edit);
    connect(edit, &QLineEdit::textChanged, this, [this] { calc(); });
    return edit;
}

// Builds both sections first, then the panel whose links scroll to them, then the buttons, and
// joins everything in the layout at the end.
QWidget *SaleShareScreen::buildSheet()
{
    m_emergencyButton = new QPushButton(QStringLiteral("Emergency Deal Note"));
    m_emergencyButton->setObjectName(QStringLiteral("emergencyDealNoteButton"));
    m_emergencyButton->setToolTip(
        QStringLiteral("Generate a watermarked DRAFT note before the sale (does not create a "
                       "sale)"));
    m_emergencyButton->setIcon(
        icons::icon(QStringLiteral("note_add"), QColor::fromRgba(sale_form_look::noteText)));
    m_emergencyButton->setProperty("saleFormRole", QStringLiteral("note"));
    // Stays hidden until loadEmergencyDealNoteCap() learns that the user may generate the note.
    m_emergencyButton->hide();
    connect(m_emergencyButton, &QPushButton::clicked, this, [this] { openEmergencyDealNote(); });
    auto *header = new RecoverySheetHeader(
        QStringLiteral("Transaction"), QStringLiteral("Sell Share"),
        QStringLiteral("New share sale"),
        QStringLiteral("The product, the client it is sold to, and the batch, rates and taxes of "
                       "the sale."),
        {m_emergencyButton});

    m_entitySection = new RecoverySheetSection(
        1, QStringLiteral("Deal Entities"),
        QStringLiteral("Which product is sold, to which client, and when."), buildEntitySection(),
        false);
    m_pricingSection =
        new RecoverySheetSection(2, QStringLiteral("Pricing & Taxes"),
                                 QStringLiteral("Batch, quantity, rates, stamp duty and TDS."),
                                 buildPricingSection(), false);

    auto *panelContent = new QWidget;
    panelContent->setObjectName(QStringLiteral("saleSharePanel"));
    // Must exist before buildPanel(), which adds its widgets to this layout.
    m_panelLayout = new QVBoxLayout(panelContent);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(recovery_look::wrapSpacing);
    buildPanel();

    // The panel and the bottom bar each have a submit button, and both lead to the same submit(),
    // whose own checks stop a second run.
    const purchase_screens::FormPanel side = purchase_screens::formPanel(
        panelContent, QStringLiteral("Review & Submit Sale"), QStringLiteral("panelSubmitButton"),
        QStringLiteral("Submit Sale"), QStringLiteral("barSubmitButton"),
        [this] { detach(submit()); }, [this] { cancel(); });
    m_panelSubmit = side.submit;
    m_cancel = side.cancel;
    m_barSubmit = side.barSubmit;
    m_bar = side.bar;

    // Assigned last on purpose of order: refreshView() reads a null m_sheet as "widgets still
    // missing" and returns. Setting it earlier would let a refresh reach cells or panel parts that
    // do not exist yet.
    m_sheet =
        new RecoverySheetLayout(header, {m_entitySection, m_pricingSection}, side.panel, m_bar);
    m_sheet->setObjectName(QStringLiteral("saleShareSheet"));
    return m_sheet;
}

// Builds the pickers for product and client, the date input and the read-only cells. The cells
// start empty; refreshView() fills them and decides which are visible.
QWidget *SaleShareScreen::buildEntitySection()
{
    m_productPicker =
        new SaleMenuPicker(QStringLiteral("productPicker"), QStringLiteral("Search product"),
                           QStringLiteral("inventory_2"), QStringLiteral("Name or ISIN"));
    // The lambda only forwards to a member coroutine. If it were a coroutine itself, its captured
    // this would live in the lambda object and not in the coroutine frame, and could be gone after
    // a wait.
    m_productPicker->setProvider(
        [this](QString query) { return productOptions(std::move(query)); });
    m_productPicker->setDescribe([](const QJsonObject &p) {
        SaleMenuPicker::Row row{productLabelOf(p), {}};
        const QString longName = json::text(p, QStringLiteral("long_name"));
        // The long name gets a line only when there is one, while the ISIN line is always present
        // and shows "-" when empty.
        if (!longName.isEmpty())
            row.lines << longName;
        const QString isin = isinOf(p);
        row.lines << QStringLiteral("ISIN: ") + (isin.isEmpty() ? QStringLiteral("-") : isin);
        return row;
    });
    m_productPicker->setEmptyText(
        [](const QString &) { return QStringLiteral("No product found"); });
    connect(m_productPicker, &SaleMenuPicker::chosen, this, [this](const QJsonObject &product) {
        // Choosing the same product again changes nothing. Without this return, chooseProduct()
        // would drop the chosen batch and load the batches a second time.
        if (m_product && json::text(*m_product, QStringLiteral("id")) ==
                             json::text(product, QStringLiteral("id")))
            return;
        chooseProduct(product);
        // A choice made during the first load does not count as an unsaved change;
        // loadInitialData() marks the form clean at its end.
        if (!m_loading)
            m_leave->markDirty();
    });
    auto *productCell =
        new RecoveryField(QStringLiteral("Product"), m_productPicker, {.required = true});

    m_clientPicker = new SaleMenuPicker(
        QStringLiteral("clientPicker"), QStringLiteral("Search by name, PAN, mobile or code"),
        QStringLiteral("person_search"), QStringLiteral("Type at least 2 characters"));
    m_clientPicker->setSearchDelay(sale_clients::kSearchDelayMs);
    m_clientPicker->setProvider([](QString query) { return matchingClients(std::move(query)); });
    m_clientPicker->setDescribe([](const QJsonObject &c) {
        // Keeps the second line in one shape: a client with code "C10" and no PAN reads "C10  ·
        // PAN -".
        const auto orDash = [&c](const char *key) {
            const QString text = json::text(c, QLatin1String(key));
            return text.isEmpty() ? QStringLiteral("-") : text;
        };
        SaleMenuPicker::Row row{
            json::text(c, QStringLiteral("name")),
            {orDash("client_code") + QStringLiteral("  ·  PAN ") + orDash("pan_no")}};
        const QString associate = json::text(c, QStringLiteral("associate_name"));
        if (!associate.isEmpty())
            row.lines << QStringLiteral("Associate: ") + associate;
        return row;
    });
    // Follows the two-character minimum named in the picker's hint: for "a" the text still
    // explains what to type, for "ab" it says that nothing was found. Surrounding spaces do not
    // count.
    m_clientPicker->setEmptyText([](const QString &query) {
        return query.trimmed().size() > 1
                   ? QStringLiteral("No client found")
                   : QStringLiteral("Search client by name, PAN, mobile or code");
    });
    connect(m_clientPicker, &SaleMenuPicker::chosen, this, [this](const QJsonObject &client) {
        chooseClient(client);
        m_leave->markDirty();
    });
    auto *clientCell =
        new RecoveryField(QStringLiteral("Client"), m_clientPicker, {.required = true});
    // Looks at m_client, not at the text in the picker, so only a client that was really chosen
    // passes.
    clientCell->setValidator(
        [this] { return m_client ? QString() : QStringLiteral("Select a client"); });

    m_dateInput = new QLineEdit(m_saleDate);
    m_dateInput->setObjectName(QStringLiteral("saleDateInput"));
    // The input cannot be typed into; it works as a button. The event filter installed below opens
    // the date dialog, and setSaleDate() writes the text, so the field holds only dates in the one
    // format.
    m_dateInput->setReadOnly(true);
    recoveryInput({.icon = QStringLiteral("calendar_today"), .readOnly = true}).apply(m_dateInput);
    m_dateInput->installEventFilter(this);
    auto *dateCell = new RecoveryField(QStringLiteral("Sale Date"), m_dateInput);
    dateCell->setValidator([this] {
        return m_dateInput->text().trimmed().isEmpty() ? QStringLiteral("Req") : QString();
    });

    const RecoveryReadOnlyOptions autoValue{.autoValue = true};
    m_isinCell = new RecoveryReadOnly(QStringLiteral("ISIN"), {}, autoValue);
    m_isinCell->setObjectName(QStringLiteral("isinCell"));
    m_longNameCell = new RecoveryReadOnly(QStringLiteral("Long Name"), {}, autoValue);
    m_longNameCell->setObjectName(QStringLiteral("longNameCell"));
    m_stockCell = new RecoveryReadOnly(QStringLiteral("Available Stock"), {}, autoValue);
    m_stockCell->setObjectName(QStringLiteral("availableStockCell"));
    m_clientCodeCell = new RecoveryReadOnly(QStringLiteral("Client Code"), {}, autoValue);
    m_clientCodeCell->setObjectName(QStringLiteral("clientCodeCell"));
    m_panCell = new RecoveryReadOnly(QStringLiteral("PAN"), {}, autoValue);
    m_panCell->setObjectName(QStringLiteral("panCell"));
    m_associateCell = new RecoveryReadOnly(QStringLiteral("Linked Associate"), {}, autoValue);
    m_associateCell->setObjectName(QStringLiteral("linkedAssociateCell"));
    m_introducerCell = new RecoveryReadOnly(QStringLiteral("Introducer"), {}, autoValue);
    m_introducerCell->setObjectName(QStringLiteral("introducerCell"));

    auto *entity = new QWidget;
    // Kept as a member because refreshView() inserts the product failure line at index 0, above
    // the grid.
    m_entityLayout = new QVBoxLayout(entity);
    m_entityLayout->setContentsMargins(0, 0, 0, 0);
    m_entityLayout->setSpacing(8);
    // The spans come in groups of 12: 4+5+3, then 3+6+3, then four cells of 3. Keep the sums when
    // a cell is added or resized.
    m_entityLayout->addWidget(new RecoveryGrid({{productCell, 4},
                                                {clientCell, 5},
                                                {dateCell, 3},
                                                {m_isinCell, 3},
                                                {m_longNameCell, 6},
                                                {m_stockCell, 3},
                                                {m_clientCodeCell, 3},
                                                {m_panCell, 3},
                                                {m_associateCell, 3},
                                                {m_introducerCell, 3}}));
    return entity;
}

// Creates the inputs that deal() reads. Cells that depend on the client or on the loaded batches
// are kept as members so that refreshView() can show and hide them.
QWidget *SaleShareScreen::buildPricingSection()
{
    const QString rupee = QStringLiteral("currency_rupee");

    m_batchPicker =
        new SaleMenuPicker(QStringLiteral("batchPicker"), QStringLiteral("Select batch"),
                           QStringLiteral("layers"), QStringLiteral("Batch number"));
    m_batchPicker->setProvider([this](QString query) { return batchOptions(std::move(query)); });
    m_batchPicker->setDescribe([](const QJsonObject &b) {
        return SaleMenuPicker::Row{batchText(b), {}};
    });
    m_batchPicker->setEmptyText([](const QString &) { return QStringLiteral("No batch found"); });
    connect(m_batchPicker, &SaleMenuPicker::chosen, this,
            [this](const QJsonObject &batch) { chooseBatch(batch); });
    m_batchCell = new RecoveryField(QStringLiteral("Batch"), m_batchPicker, {.required = true});
    // Passes only once chooseBatch() has stored an allocation id; choosing another product clears
    // that id, so a batch must then be picked again.
    m_batchCell->setValidator(
        [this] { return m_allocationId ? QString() : QStringLiteral("Select a batch"); });

    m_quantity = numberInput(QStringLiteral("quantityInput"), QStringLiteral("Enter quantity"),
                             QStringLiteral("numbers"), true);
    // Only the starting text: refreshView() looks up the note's label and rewrites it with the
    // current stock.
    m_quantityCell = new RecoveryField(QStringLiteral("Quantity"), m_quantity,
                                       {.required = true, .note = QStringLiteral("0 in stock")});
    // Reads m_available when the check runs, so the limit is the total of all batches until one is
    // picked and that batch's own quantity afterwards.
    m_quantityCell->setValidator(
        [this] { return sa::quantityError(m_quantity->text(), m_available); });

    m_clientRate =
        numberInput(QStringLiteral("clientRateInput"), QStringLiteral("Enter rate"), rupee);
    auto *clientRateCell =
        new RecoveryField(QStringLiteral("Client Rate"), m_clientRate, {.required = true});
    clientRateCell->setValidator(
        [this] { return m_clientRate->text().isEmpty() ? QStringLiteral("Req") : QString(); });

    m_associateRate =
        numberInput(QStringLiteral("associateRateInput"), QStringLiteral("Enter rate"), rupee);
    auto *associateRateCell =
        new RecoveryField(QStringLiteral("Associate Rate"), m_associateRate, {.required = true});
    // The client rate goes into the check too, so the associate rate is judged against what the
    // client pays at that moment.
    associateRateCell->setValidator(
        [this] { return sa::associateRateError(m_associateRate->text(), m_clientRate->text()); });
    m_associateRateCell = associateRateCell;

    auto *stampCell =
        new RecoveryReadOnly(QStringLiteral("Stamp Duty %"),
                             sa::decimalText(sa::kStampDutyPercent) + QStringLiteral(" %"));

    m_tdsBox = new PurchaseComboBox;
    m_tdsBox->setObjectName(QStringLiteral("tdsPercent"));
    // Each item carries its percentage as data, so the handler below reads the exact number and
    // never parses the label. The items go in before the signal is connected, so filling the box
    // does not run calc().
    for (const sa::Micros percent : {sa::kNoTdsPercent, sa::kTdsPercent})
        m_tdsBox->addItem(sa::decimalText(percent) + QLatin1Char('%'), QVariant(percent));
    recoveryInput({.dropdown = true, .icon = QStringLiteral("percent")}).apply(m_tdsBox);
    connect(m_tdsBox, &QComboBox::currentIndexChanged, this, [this] {
        m_tdsPercent = m_tdsBox->currentData().toLongLong();
        calc();
    });
    auto *tdsCell = new RecoveryField(QStringLiteral("TDS %"), m_tdsBox);

    m_associateTdsCell =
        new RecoveryReadOnly(QStringLiteral("Associate TDS %"),
                             sa::decimalText(sa::kAssociateTdsPercent) + QStringLiteral(" %"));
    m_commitment = numberInput(QStringLiteral("associateCommitmentInput"),
                               QStringLiteral("Enter amount"), rupee);
    amount_field::install(m_commitment);
    // This runs calc() while the sheet is still being built. It works because the quantity and
    // rate inputs that deal() reads already exist, and refreshView() returns early.
    m_commitment->setText(QStringLiteral("0"));
    auto *commitmentCell = new RecoveryField(QStringLiteral("Associate Commitment"), m_commitment);
    commitmentCell->setValidator(
        [this] { return m_commitment->text().isEmpty() ? QStringLiteral("Req") : QString(); });
    m_commitmentCell = commitmentCell;

    // The spans again make groups of 12: 4+2+3+3 and four cells of 3.
    return new RecoveryGrid({{m_batchCell, 4},
                             {m_quantityCell, 2},
                             {clientRateCell, 3},
                             {associateRateCell, 3},
                             {stampCell, 3},
                             {tdsCell, 3},
                             {m_associateTdsCell, 3},
                             {commitmentCell, 3}});
}

// Creates the rows in the order they appear, with empty or starting values. updatePanel() later
// changes texts and visibility but never adds or removes a row.
void SaleShareScreen::buildPanel()
{
    m_panel = std::make_unique<Panel>();
    Panel &p = *m_panel;
    const auto add = [this](QWidget *w) {
        m_panelLayout->addWidget(w);
        return w;
    };
    QWidget *heading = add(recoveryPanelHeading(QStringLiteral("Deal summary"), m_saleDate));
    // Null if the heading holds no label of this name. updatePanel() writes through the pointer
    // without a check, so the name here must match the one recoveryPanelHeading() gives its
    // trailing label.
    p.date = heading->findChild<QLabel *>(QStringLiteral("panelHeadingTrailing"));
    p.title = recoveryPanelTitle(QStringLiteral("No product chosen yet"), true);
    p.title->setObjectName(QStringLiteral("panelTitle"));
    add(p.title);
    p.batch = add(recoveryPanelNote(QString(), QStringLiteral("inventory_2")));
    p.batch->setObjectName(QStringLiteral("panelBatch"));
    p.client = add(recoveryPanelNote(QString(), QStringLiteral("person")));
    p.client->setObjectName(QStringLiteral("panelClient"));
    add(recoveryPanelDivider());
    p.quantity = add(
        saleFormFigure(QStringLiteral("figureQuantity"), QStringLiteral("Quantity × Client Rate")));
    p.associateRate = add(
        saleFormFigure(QStringLiteral("figureAssociateRate"), QStringLiteral("Associate Rate")));
    p.netSale = add(saleFormFigure(QStringLiteral("figureNetSale"), QStringLiteral("Net Sale")));
    p.stampDuty =
        add(saleFormFigure(QStringLiteral("figureStampDuty"),
                           QStringLiteral("+ Stamp Duty ") +
                               sa::decimalText(sa::kStampDutyPercent) + QLatin1Char('%')));
    p.grossTotal =
        add(saleFormFigure(QStringLiteral("figureGrossTotal"), QStringLiteral("Gross Total")));
    // The percentage in this label is only a start value; updatePanel() rewrites the label from
    // m_tdsPercent.
    p.tds = add(saleFormFigure(QStringLiteral("figureTds"), QStringLiteral("− TDS 0.0%")));
    add(recoveryPanelDivider());
    p.due = add(recoveryPanelTotal(QStringLiteral("Due From Client"), saleFormRupees(0)));
    p.due->setObjectName(QStringLiteral("figureDueFromClient"));
    p.margin = add(saleFormFigure(QStringLiteral("figureAssociateMargin"),
                                  QStringLiteral("Associate Margin (before TDS)")));
    p.associateTds = add(
        saleFormFigure(QStringLiteral("figureAssociateTds"), QStringLiteral("Associate TDS (2%)")));
    p.dueAssociate = add(saleFormFigure(QStringLiteral("figureDueToAssociate"),
                                        QStringLiteral("Net Due to Associate")));
    add(recoveryPanelDivider());
    // m_sheet is not assigned yet at this point. The lambdas capture this and read m_sheet only
    // when clicked, by which time it is set.
    p.checks = purchase_screens::addSectionChecks(
        m_panelLayout, QStringLiteral("Deal Entities"), QStringLiteral("checkEntities"),
        [this] { m_sheet->scrollToSection(m_entitySection); },
        [this] { m_sheet->scrollToSection(m_pricingSection); });
    // The stretch takes up spare height, so the rows stay together at the top.
    m_panelLayout->addStretch(1);
}

// Loads the product list and turns both a refused reply and an exception into text for
// m_productsError. It refreshes the view at the start, to show the load, but not at the end;
// reloadProducts() and loadInitialData() do that once it has returned.
QCoro::Task<> SaleShareScreen::fetchProducts()
{
    // Becomes null when the screen is destroyed. Results are collected in locals during the wait
    // and copied to members only after the check below.
    QPointer<SaleShareScreen> self(this);
    m_productsLoading = true;
    refreshView();
    QString failure;
    QList<QJsonObject> products;
    try {
        const CrmList reply = co_await CRMService::fetchPurchaseProducts();
        if (reply.ok)
            products = reply.value;
        else
            failure = reply.error;
    } catch (const std::exception &error) {
        failure = app_messages::describeApiError(error);
    }
    if (!self)
        co_return;
    m_productsLoading = false;
    // After a failure the local list is empty, so an older list is not kept beside the error.
    m_products = products;
    m_productsError = failure.isEmpty() ? std::nullopt : std::optional<QString>(failure.trimmed());
    if (m_productsError && m_productsError->isEmpty())
        m_productsError = QStringLiteral("Could not load the products.");
}

// Run by Retry on the failure line. The check for a load in progress keeps repeated clicks from
// starting further requests.
QCoro::Task<> SaleShareScreen::reloadProducts()
{
    if (m_productsLoading)
        co_return;
    QPointer<SaleShareScreen> self(this);
    QCoro::Task<> fetching = fetchProducts();
    co_await std::move(fetching);
    if (self)
        refreshView();
}

// Serves the picker from the loaded list, filtered locally. If the last load failed it first loads
// again; if that fails too, it throws, and the error reaches whoever awaits the options, instead
// of an empty list that would look like "no match".
QCoro::Task<QList<QJsonObject>> SaleShareScreen::productOptions(QString query)
{
    QPointer<SaleShareScreen> self(this);
    if (m_productsError) {
        QCoro::Task<> fetching = fetchProducts();
        co_await std::move(fetching);
        if (!self)
            co_return {};
    }
    if (m_productsError)
        throw AppError(*m_productsError);
    QCoro::Task<QList<QJsonObject>> matching = matchingProducts(m_products, std::move(query));
    QList<QJsonObject> found = co_await std::move(matching);
    co_return found;
}

// Works as productOptions() does, but a repeat load also needs a product id, because batches are
// fetched per product.
QCoro::Task<QList<QJsonObject>> SaleShareScreen::batchOptions(QString query)
{
    QPointer<SaleShareScreen> self(this);
    if (m_batchesError && m_productId) {
        // The id is copied into the coroutine's parameter, so a product chosen during the wait
        // cannot change it halfway through.
        QCoro::Task<> loading = loadBatches(*m_productId);
        co_await std::move(loading);
        if (!self)
            co_return {};
    }
    // loadBatches() clears the error when it succeeds, so an error still set here means there is
    // no list to offer.
    if (m_batchesError)
        throw AppError(*m_batchesError);
    QCoro::Task<QList<QJsonObject>> matching = matchingBatches(m_batches, std::move(query));
    QList<QJsonObject> found = co_await std::move(matching);
    co_return found;
}

// Keeps the loader on screen until the products have arrived or failed. The sheet appears in both
// cases; after a failure it carries the line with Retry. While m_loading is set, submit() does
// nothing.
QCoro::Task<> SaleShareScreen::loadInitialData()
{
    QPointer<SaleShareScreen> self(this);
    m_loading = true;
    m_stack->setCurrentWidget(m_loader);
    QCoro::Task<> fetching = fetchProducts();
    co_await std::move(fetching);
    if (!self)
        co_return;
    if (m_productsError)
        showMessage(QStringLiteral("Error: ") + *m_productsError, MessageKind::Error);
    // Cleared before the refresh below, because refreshView() withholds the failure text as long
    // as m_loading is set.
    m_loading = false;
    m_stack->setCurrentWidget(m_sheet);
    // Values filled in while opening, such as those from a stock batch, are not edits of the user
    // and should not trigger the leave question.
    m_leave->markClean();
    refreshView();
}

QCoro::Task<> SaleShareScreen::loadEmergencyDealNoteCap()
{
    QPointer<SaleShareScreen> self(this);
    bool allowed = false;
    try {
        const CrmReply<bool> reply = co_await CRMService::canGenerateEmergencyDealNote();
        // Both must hold: a failed reply counts as "no", whatever its value says.
        allowed = reply.ok && reply.value;
    } catch (const std::exception &) {
        allowed = false; // a failure counts as not allowed
    }
    if (!self)
        co_return;
    m_canEmergencyNote = allowed;
    m_emergencyButton->setVisible(allowed);
}

// A product picked here wins. Otherwise the label from the stock batch is looked up in the loaded
// list, and the first product with that short_name or name is returned: label "ABC" finds the
// product whose short_name is "ABC". Until the list has loaded there is no match and the result is
// nullopt.
std::optional<QJsonObject> SaleShareScreen::shownProduct() const
{
    if (m_product)
        return m_product;
    if (!m_productLabel)
        return std::nullopt;
    for (const QJsonObject &p : m_products) {
        if (json::text(p, QStringLiteral("short_name")) == *m_productLabel ||
            json::text(p, QStringLiteral("name")) == *m_productLabel)
            return p;
    }
    return std::nullopt;
}

// Drops all that hung on the previous product (batch, batch list, error, stock) before loading the
// new batches, so a batch of one product is never shown with another. nullopt clears the choice
// and starts no load.
void SaleShareScreen::chooseProduct(const std::optional<QJsonObject> &product)
{
    m_product = product;
    m_productId =
        product ? std::optional<QString>(json::text(*product, QStringLiteral("id"))) : std::nullopt;
    m_productLabel = product ? std::optional<QString>(productLabelOf(*product)) : std::nullopt;
    m_allocationId.reset();
    m_batchNumber.reset();
    m_batches.clear();
    m_batchesError.reset();
    // An open menu would still list the batches of the previous product.
    m_batchPicker->close();
    m_available = 0;
    m_batchLoads.invalidate(); // batches on their way belong to the product before
    refreshView();
    // Comes after the clearing and the invalidation, so the load starts a new generation and its
    // result is not wiped.
    if (m_productId)
        detach(loadBatches(*m_productId));
}

// Fetches the batches and takes the result only if no newer load or product change came in
// between. Choose product 5 and then 9: the reply for 5 arrives with an outdated generation and is
// dropped, whether it succeeded or failed.
QCoro::Task<> SaleShareScreen::loadBatches(QString productId)
{
    QPointer<SaleShareScreen> self(this);
    const int generation = m_batchLoads.begin();
    bool ok = false;
    const qint64 id = productId.toLongLong(&ok);
    // An id that is not a whole number cannot be asked for, so no request goes out.
    if (!ok)
        co_return;
    CrmList reply;
    try {
        // Awaited into a local of the try: an assignment from co_await here is not safe with
        // every compiler.
        CrmList got = co_await CRMService::fetchSaleBatches(id);
        reply = std::move(got);
    } catch (const std::exception &e) {
        reply.ok = false;
        reply.error = app_messages::describeApiError(e);
    }
    // The test on self must come first, as m_batchLoads is a member of a screen that may be gone.
    if (!self || !m_batchLoads.isCurrent(generation))
        co_return;
    if (!reply.ok) {
        // No stock of 0 and no hidden batch field: the batch picker shows the failure with
        // Retry.
        m_batches.clear();
        m_available = 0;
        // A blank error would leave the user with an empty message, so a general text takes its
        // place.
        m_batchesError = reply.error.trimmed().isEmpty()
                             ? QStringLiteral("Could not load the batches.")
                             : reply.error.trimmed();
        refreshView();
        co_return;
    }
    m_batchesError.reset();
    // Until a batch is picked, the stock is the sum over all batches: quantities of 100, 250 and
    // one unreadable give 350. chooseBatch() then narrows it to the picked batch, for example to
    // 250.
    qint64 total = 0;
    for (const QJsonObject &b : std::as_const(reply.value))
        total +=
            purchase_arithmetic::quantityFromJson(b.value(QStringLiteral("qty_available_for_sale")))
                .value_or(0);
    m_available = total;
    m_batches = reply.value;
    refreshView();
}

// Takes over the id, number, stock and rate of the batch. The batch's selling rate replaces
// whatever stands in the client rate input, and the user can still change it afterwards.
void SaleShareScreen::chooseBatch(const std::optional<QJsonObject> &batch)
{
    if (!batch) {
        m_allocationId.reset();
        refreshView();
        calc();
        return;
    }
    // Stays text here; allocation() turns it into a number when the sale is sent.
    m_allocationId = json::text(*batch, QStringLiteral("allocation_id"));
    m_batchNumber = json::text(*batch, QStringLiteral("batch_number"));
    m_available = purchase_arithmetic::quantityFromJson(
                      batch->value(QStringLiteral("qty_available_for_sale")))
                      .value_or(0);
    m_batchRate = purchase_arithmetic::microsFromJson(batch->value(QStringLiteral("selling_rate")))
                      .value_or(0);
    m_clientRate->setText(sa::decimalText(m_batchRate)); // runs calc
    // Still needed after setText(): if the batch has the rate already shown, textChanged does not
    // fire, and the new batch number and stock would not appear.
    refreshView();
}

// An associate_id on the client decides whether the sale runs through an associate. That one flag
// then controls the associate cells, the panel rows, the figures and the associate fields of the
// request.
void SaleShareScreen::chooseClient(const QJsonObject &client)
{
    m_client = client;
    m_clientId = saleFormText(client, "id");
    m_clientName = json::text(client, QStringLiteral("name"));
    const auto associateId = saleFormText(client, "associate_id");
    m_viaAssociate = associateId.has_value();
    m_associateId = associateId;
    // For a direct client the names are dropped even if the record holds some, so nothing of an
    // associate or introducer shows up later.
    m_associateName = m_viaAssociate ? saleFormText(client, "associate_name") : std::nullopt;
    m_introducerName = m_viaAssociate ? saleFormText(client, "introducer_name") : std::nullopt;
    m_introducerCode = m_viaAssociate ? saleFormText(client, "introducer_code") : std::nullopt;
    m_clientPicker->setShownText(sale_clients::chosenText(client));
    // Not just a refresh: the associate rate enters or leaves the calculation with the client, so
    // the figures must be computed again.
    calc();
}

// Turns a mouse release on the read-only date input into opening the date dialog. Returning true
// ends the handling of that event; other events take the normal path.
bool SaleShareScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dateInput && event->type() == QEvent::MouseButtonRelease &&
        m_dateInput->isEnabled()) {
        detach(pickSaleDate());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps m_saleDate and the input's text in step and ignores an invalid date. It does not mark the
// form as changed; pickSaleDate() does that for a choice of the user.
void SaleShareScreen::setSaleDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_saleDate = date.toString(QStringLiteral("yyyy-MM-dd"));
    m_dateInput->setText(m_saleDate);
    refreshView();
}

// Offers dates from 1 January 2020 to 1 January 2100. Closing the dialog without a choice gives
// nullopt and leaves date and change mark alone.
QCoro::Task<> SaleShareScreen::pickSaleDate()
{
    QPointer<SaleShareScreen> self(this);
    auto picking = date_pick::pickDate(
        this, QDate::fromString(m_saleDate, QStringLiteral("yyyy-MM-dd")), QDate(2020, 1, 1),
        QDate(2100, 1, 1), {QStringLiteral("Sale Date"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    setSaleDate(*picked);
    m_leave->markDirty();
}

// Gathers the inputs for the calculation. Text that cannot be parsed counts as 0, so figures can
// be shown while a field is empty or half typed; refusing such input is the task of the
// validators.
sa::SaleDeal SaleShareScreen::deal() const
{
    sa::SaleDeal d;
    d.quantity = sa::parseQuantity(m_quantity->text()).value_or(0);
    d.clientRate = sa::parseRate(m_clientRate->text()).value_or(0);
    // Stays unset for a direct client. Text typed earlier may remain in the hidden input, and this
    // test keeps it out of the figures.
    if (m_viaAssociate)
        d.associateRate = sa::parseRate(m_associateRate->text()).value_or(0);
    d.tdsPercent = m_tdsPercent;
    return d;
}

// Computes the figures anew from the current inputs and then redraws. Panel, bottom bar and review
// all read m_figures, so they show the same amounts.
void SaleShareScreen::calc()
{
    m_figures = sa::compute(deal());
    refreshView();
}

bool SaleShareScreen::entityReady() const
{
    return (m_productId || m_stockBatch) && m_client;
}

// Drives the section's ready mark and the count in the bar, nothing more. Quantity 10 with rate 0
// is not ready; the associate rate counts only for a sale through an associate. submit() depends
// on the validators instead.
bool SaleShareScreen::pricingReady() const
{
    const bool quantity = sa::parseQuantity(m_quantity->text()).value_or(0) > 0;
    const bool rate = sa::parseRate(m_clientRate->text()).value_or(0) > 0;
    const bool associate =
        !m_viaAssociate || sa::parseRate(m_associateRate->text()).value_or(0) > 0;
    return quantity && rate && associate;
}

// Copies the current state into the widgets and can be called after any change, as it works out
// everything afresh. It must not set an input wired to calc(), because calc() calls back into this
// method.
void SaleShareScreen::refreshView()
{
    if (!m_sheet)
        return; // still being built
    const bool entity = entityReady();
    const bool pricing = pricingReady();
    // Between 0 and 2, passed to the bottom bar as the number of finished sections.
    const int ready = (entity ? 1 : 0) + (pricing ? 1 : 0);
    m_entitySection->setDone(entity);
    m_pricingSection->setDone(pricing);

    // The picker shows the product picked here, else the one the stock desk names.
    const std::optional<QJsonObject> shown = shownProduct();
    // Before the products have loaded, a stock batch's label finds no record, so the picker stays
    // empty while the panel title already shows the label.
    m_productPicker->setShownText(shown ? productLabelOf(*shown) : QString());
    // Without its list the picker would offer nothing: off, the failure told over it.
    m_productPicker->setEnabled(!m_productsError);
    ErrorRetryBlock::showListFailures(
        m_productsFailureLine, m_entityLayout->parentWidget(),
        {{QStringLiteral("Products"), m_loading ? QString() : m_productsError.value_or(QString())}},
        m_productsLoading, [this] { detach(reloadProducts()); },
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("saleProductsFailure"));
            m_entityLayout->insertWidget(0, line);
        });
    // Looks the chosen batch up in the current list, so the picker shows nothing once that list no
    // longer holds the chosen id.
    std::optional<QJsonObject> batch;
    for (const QJsonObject &b : std::as_const(m_batches)) {
        if (m_allocationId && json::text(b, QStringLiteral("allocation_id")) == *m_allocationId)
            batch = b;
    }
    m_batchPicker->setShownText(batch ? batchText(*batch) : QString());

    const bool productHeld = m_productId || m_stockBatch;
    const QString isin = m_product ? isinOf(*m_product) : QString();
    const QString longName =
        m_product ? json::text(*m_product, QStringLiteral("long_name")) : QString();
    m_isinCell->setValue(isin);
    m_isinCell->setVisible(productHeld && !isin.isEmpty());
    m_longNameCell->setValue(longName);
    m_longNameCell->setVisible(productHeld && !isin.isEmpty());
    // After a failed load m_available is 0, which would read as "sold out", so words replace the
    // number.
    m_stockCell->setValue(m_batchesError ? QStringLiteral("Not loaded")
                                         : QString::number(m_available));
    m_stockCell->setVisible(productHeld);

    const bool clientHeld = m_client.has_value();
    // Also gives "-" when no client is chosen; the cells are hidden then, so the text only has to
    // be valid.
    const auto orDash = [this](const char *key) {
        const QString text = m_client ? json::text(*m_client, QLatin1String(key)) : QString();
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    m_clientCodeCell->setValue(orDash("client_code"));
    m_clientCodeCell->setVisible(clientHeld);
    m_panCell->setValue(orDash("pan_no"));
    m_panCell->setVisible(clientHeld);
    m_associateCell->setValue(m_viaAssociate ? m_associateName.value_or(QString())
                                             : QStringLiteral("Direct client"));
    m_associateCell->setVisible(clientHeld);
    // The name decides whether the cell appears. Name "Desk" with code "I12" reads "Desk (I12)"; a
    // code without a name stays hidden.
    const bool introducer = m_introducerName && !m_introducerName->isEmpty();
    QString introducerText = m_introducerName.value_or(QString());
    if (m_introducerCode && !m_introducerCode->isEmpty())
        introducerText += QStringLiteral(" (") + *m_introducerCode + QLatin1Char(')');
    m_introducerCell->setValue(introducerText);
    m_introducerCell->setVisible(clientHeld && m_viaAssociate && introducer);

    // Shown after a failed load too, so that the picker with its error and Retry can be reached.
    m_batchCell->setVisible(!m_batches.isEmpty() || m_batchesError);
    // Through the elided label's own text, so its size follows the text.
    if (auto *note = m_quantityCell->findChild<ElidedLabel *>(QStringLiteral("fieldNote")))
        note->setFullText(m_batchesError ? QStringLiteral("  stock not loaded")
                                         : QStringLiteral("  ") + QString::number(m_available) +
                                               QStringLiteral(" in stock"));
    m_associateRateCell->setVisible(m_viaAssociate);
    m_associateTdsCell->setVisible(m_viaAssociate);
    m_commitmentCell->setVisible(m_viaAssociate);

    purchase_screens::showBar(m_bar, QStringLiteral("Due From Client"), ready,
                              saleFormRupees(m_figures.dueFromClientPaise));
    // m_send is created after the sheet, so a refresh in between has to cope with a null pointer.
    // m_saved keeps the buttons locked after the sale has been recorded.
    purchase_screens::followSend(m_panelSubmit, m_barSubmit, m_send && m_send->isBusy(), m_saved);
    updatePanel();
}

// Refills the rows made by buildPanel() from the state and m_figures. Called from refreshView()
// only, after its check that the sheet is complete.
void SaleShareScreen::updatePanel()
{
    Panel &p = *m_panel;
    const sa::SaleFigures &f = m_figures;
    p.date->setText(m_saleDate);
    const QString label = m_productLabel.value_or(QString());
    p.title->setText(label.isEmpty() ? QStringLiteral("No product chosen yet") : label);
    recovery_look::setState(p.title, "dim", label.isEmpty());
    p.batch->setVisible(m_batchNumber.has_value());
    setChildText(p.batch, "panelNoteText",
                 QStringLiteral("Batch ") + m_batchNumber.value_or(QString()));
    QString client = m_clientName.value_or(QString());
    if (m_viaAssociate && m_associateName && !m_associateName->isEmpty())
        client += QStringLiteral("  ·  via ") + *m_associateName;
    p.client->setVisible(m_clientName.has_value());
    setChildText(p.client, "panelNoteText", client);

    // Parsed as a decimal so that the row repeats what was typed: "12" leaves no remainder and
    // shows as 12, while "12.5" leaves one and goes through microsText().
    const auto quantityMicros = sa::parseRate(m_quantity->text()).value_or(0);
    const QString quantity =
        quantityMicros % purchase_arithmetic::kMicrosPerUnit == 0
            ? QString::number(quantityMicros / purchase_arithmetic::kMicrosPerUnit)
            : purchase_arithmetic::microsText(quantityMicros);
    const auto money = [](sa::Micros rate) {
        return recovery_table_widgets::recoveryMoney(purchase_arithmetic::fromMicros(rate));
    };
    const sa::SaleDeal d = deal();
    setPanelFigure(p.quantity, true, quantity + QStringLiteral(" × ") + money(d.clientRate));
    // The tests run left to right, so the rate is read only when it is set. A rate of 0 hides the
    // row, as nothing has been entered yet.
    const bool rateShown = m_viaAssociate && d.associateRate && *d.associateRate > 0;
    setPanelFigure(p.associateRate, rateShown, rateShown ? money(*d.associateRate) : QString());
    setPanelFigure(p.netSale, true, saleFormRupees(f.netSalePaise));
    setPanelFigure(p.stampDuty, true, saleFormRupees(f.stampDutyPaise));
    setPanelFigure(p.grossTotal, true, saleFormRupees(f.grossTotalPaise));
    setPanelFigure(p.tds, true, saleFormRupees(f.tdsPaise),
                   QStringLiteral("− TDS ") + sa::decimalText(m_tdsPercent) + QLatin1Char('%'));
    purchase_screens::setPanelTotal(p.due, saleFormRupees(f.dueFromClientPaise));
    setPanelFigure(p.margin, m_viaAssociate, saleFormRupees(f.associateMarginPaise));
    setPanelFigure(p.associateTds, m_viaAssociate, saleFormRupees(f.associateTdsPaise));
    setPanelFigure(p.dueAssociate, m_viaAssociate, saleFormRupees(f.dueToAssociatePaise));

    purchase_screens::showSectionChecks(p.checks, entityReady(), pricingReady());
}

// The id of a batch picked here comes first, then the batch_id of the stock batch the form was
// opened with. Surrounding spaces are accepted, so " 42 " gives 42; empty or other text gives
// nullopt, which makes saveSale() stop.
std::optional<qint64> SaleShareScreen::allocation() const
{
    const QString text =
        m_allocationId
            ? *m_allocationId
            : (m_stockBatch ? json::text(*m_stockBatch, QStringLiteral("batch_id")) : QString());
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Builds the request from the current state. isSameSale() compares client, sale_date, quantity,
// landing_rate_to_client and product with saved sales, so a change to one of these keys also
// affects the check after a time-out.
QJsonObject SaleShareScreen::saleBody() const
{
    // Text that is not a number goes out as null and not as 0, so "no rate" and "a rate of zero"
    // stay distinct.
    const auto decimalOrNull = [](const QString &text) {
        const auto micros = sa::parseRate(text);
        return micros ? QJsonValue(purchase_arithmetic::fromMicros(*micros))
                      : QJsonValue(QJsonValue::Null);
    };
    // With no text, ok remains false, so an absent id and one that is not a whole number both
    // become null.
    const auto idOrNull = [](const std::optional<QString> &text) {
        bool ok = false;
        const qint64 id = text ? text->toLongLong(&ok) : 0;
        return ok ? QJsonValue(id) : QJsonValue(QJsonValue::Null);
    };
    // The product the picker shows goes out, also when it only came from the stock desk.
    const std::optional<QJsonObject> product = shownProduct();
    const auto productId =
        product ? std::optional<QString>(json::text(*product, QStringLiteral("id"))) : std::nullopt;
    const auto alloc = allocation();
    QJsonObject body;
    body.insert(QStringLiteral("product"), idOrNull(productId));
    body.insert(QStringLiteral("allocation"),
                alloc ? QJsonValue(*alloc) : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("client"), m_clientId.value_or(QString()));
    body.insert(QStringLiteral("ba"), m_viaAssociate && m_associateId
                                          ? QJsonValue(*m_associateId)
                                          : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("sale_date"), m_saleDate);
    body.insert(QStringLiteral("quantity"), sa::parseQuantity(m_quantity->text()).value_or(0));
    body.insert(QStringLiteral("landing_rate_to_client"), decimalOrNull(m_clientRate->text()));
    body.insert(QStringLiteral("landing_rate_to_ba"), m_viaAssociate
                                                          ? decimalOrNull(m_associateRate->text())
                                                          : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("ba_commitment"),
                money::jsonFromPaise(money::parsePaise(m_commitment->text()).value_or(0)));
    body.insert(QStringLiteral("stamp_duty_percent"),
                purchase_arithmetic::fromMicros(sa::kStampDutyPercent));
    body.insert(QStringLiteral("tds_percent"), purchase_arithmetic::fromMicros(m_tdsPercent));
    body.insert(QStringLiteral("ba_tds_percent"),
                m_viaAssociate
                    ? QJsonValue(purchase_arithmetic::fromMicros(sa::kAssociateTdsPercent))
                    : QJsonValue(QJsonValue::Null));
    // A direct sale always names the client. The recipient remembered from an earlier review
    // applies only when an associate is involved.
    body.insert(QStringLiteral("deal_note_recipient"), m_viaAssociate ? m_recipient : kClient);
    body.insert(QStringLiteral("status"), QStringLiteral("PENDING"));
    return body;
}

// The first half of sending: check the fields, show the review, remember the recipient, and go on
// to saveSale() only after a confirmation.
QCoro::Task<> SaleShareScreen::submit()
{
    // Each test blocks a different second start: the form still loading, a review already open, a
    // sale already recorded, a send under way.
    if (m_loading || m_reviewOpen || m_saved || m_send->isBusy())
        co_return;
    QPointer<SaleShareScreen> self(this);
    if (!RecoveryField::validateAll(m_sheet))
        co_return;

    const auto percent = [](sa::Micros value) { return sa::decimalText(value) + QLatin1Char('%'); };
    // A copy of the values as they stand now. Amounts come from m_figures, so the review shows
    // what the panel shows; quantity, rates and commitment are the texts as typed.
    SaleReview review;
    review.viaAssociate = m_viaAssociate;
    review.product = m_productLabel.value_or(QString());
    review.client = m_clientName.value_or(QString());
    review.associate = m_associateName.value_or(QString());
    review.quantity = m_quantity->text();
    review.clientRate = m_clientRate->text();
    review.associateRate = m_associateRate->text();
    review.saleDate = m_saleDate;
    review.stampDutyPercent = percent(sa::kStampDutyPercent);
    review.tdsPercent = percent(m_tdsPercent);
    review.associateTdsPercent = percent(sa::kAssociateTdsPercent);
    review.associateCommitment = m_commitment->text();
    review.grossTotalPaise = m_figures.grossTotalPaise;
    review.stampDutyPaise = m_figures.stampDutyPaise;
    review.tdsPaise = m_figures.tdsPaise;
    review.dueFromClientPaise = m_figures.dueFromClientPaise;
    review.associateTdsPaise = m_figures.associateTdsPaise;
    review.dueToAssociatePaise = m_figures.dueToAssociatePaise;
    review.recipient = m_recipient;

    // Set before the wait and cleared after it, so the other submit button cannot open a second
    // review meanwhile.
    m_reviewOpen = true;
    const SaleReviewResult result = co_await sale_review::showSaleReview(this, review);
    if (!self)
        co_return;
    m_reviewOpen = false;
    // Kept even when the review is not confirmed, so the next review starts with the same
    // recipient.
    m_recipient = result.recipient.isEmpty() ? kClient : result.recipient;
    if (result.confirmed)
        co_await saveSale();
}

// The second half of sending. The checks of submit() are repeated because time has passed while
// the review was open, and the body is built only after they succeed.
QCoro::Task<> SaleShareScreen::saveSale()
{
    if (m_saved || m_send->isBusy())
        co_return;
    if (!RecoveryField::validateAll(m_sheet))
        co_return;
    // saleBody() would send a null allocation in this case, so the user is asked for a batch
    // instead.
    if (!allocation()) {
        showMessage(QStringLiteral("Please select a batch."), MessageKind::Info);
        co_return;
    }
    // After a time-out the guard has told the user and run the check; submit sends the same key.
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<> sending = purchase_screens::sendAndTell(
        this, m_live, m_send, saleBody(), postSale, findSale,
        {QStringLiteral("sale_code"), QStringLiteral("The sale was recorded"),
         QStringLiteral("Sale Recorded Successfully!")},
        [this](const QString &text, bool error) {
            showMessage(text, error ? MessageKind::Error : MessageKind::Success);
        },
        [this] { finishSaved(); });
    co_await std::move(sending);
}

// Run after the sale has been recorded. Normally the screen closes here, and then no member may be
// touched, hence the immediate return.
void SaleShareScreen::finishSaved()
{
    if (purchase_screens::closeSaved(m_leave, this))
        return;
    // Nothing to close to: submit stays locked so the sale cannot go out twice.
    m_saved = true;
    refreshView();
}

// Does nothing when the screen is not inside a navigator, as when it is shown by itself.
void SaleShareScreen::openEmergencyDealNote()
{
    if (Navigator *navigator = Navigator::of(this))
        detach(navigator->push(sales_routes::emergencyDealNote()));
}

void SaleShareScreen::showMessage(const QString &text, MessageKind kind, int durationMs)
{
    // Zero or a negative duration stands for the usual length of the sale and purchase forms.
    if (durationMs <= 0)
        durationMs = purchase_screens::kMessageMs;
    const SnackBar::Kind look = kind == MessageKind::Error     ? SnackBar::Kind::Error
                                : kind == MessageKind::Success ? SnackBar::Kind::Success
                                                               : SnackBar::Kind::Info;
    SnackBar::show(this, text, look, durationMs);
}

// Ignored while a send is running, so the form is not left before the outcome is known. Otherwise
// the leave guard takes over, which knows whether there are unsaved changes.
void SaleShareScreen::cancel()
{
    if (!m_send->isBusy())
        m_leave->leave();
}
