/*
 * Runs the form for entering a share purchase, from loading its choice lists to posting the
 * finished deal. Edits lead to calc(), which reads the fields afresh, lets refreshTds() decide
 * whether the vendor TDS must be asked for again, works out m_figures and repaints through
 * refreshView(). The TDS answer arrives later in fetchPreview() and goes back into calc(), so
 * m_preview, m_previewState, m_previewKey and m_tdsPercent have to describe the same inputs.
 * save() repeats calc(), holds back a deal whose TDS is unsettled, and sends a body built from the
 * shared m_figures.
 */
#include "features/deals/screens/buy_share_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_combo_box.h"
#include "features/deals/widgets/purchase_entity_section.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pa = purchase_arithmetic;
using namespace recovery_sheet_widgets;
using recovery_form_widgets::recoveryInput;

namespace {

// Display text for the read-only cell and the side panel. The posted body takes
// pa::kStampDutyPercent instead, so a changed rate has to be entered in both places.
const QString kStampPercentText = QStringLiteral("0.015");

// Takes whole paise, not rupees: 123450 stands for 1,234.50 rupees.
QString rupees(qint64 paise)
{
    return recovery_table_widgets::recoveryMoney(money::fromPaise(paise));
}

// Any value other than kPaidBySelf, an empty one included, reads as the vendor paying.
QString payerLabel(const QString &value)
{
    return value == QLatin1String(pa::kPaidBySelf) ? QStringLiteral("Company")
                                                   : QStringLiteral("Vendor");
}

// Whether a purchase of the buy report is the deal body posted at sentAt: same vendor, date,
// quantity and landing rate, and the same product and total where the report names them,
// created no earlier than a few minutes before the post (clocks may differ).
bool isSameDeal(const QJsonObject &purchase, const QJsonObject &body, const QDateTime &sentAt)
{
    using purchase_screens::sameMicros;
    using purchase_screens::sameText;
    if (!sameText(purchase, body, QStringLiteral("supplier")) ||
        !sameText(purchase, body, QStringLiteral("deal_date")) ||
        !sameMicros(purchase, body, QStringLiteral("quantity")) ||
        !sameMicros(purchase, body, QStringLiteral("landing_rate")))
        return false;
    const QString product = QStringLiteral("product");
    if (purchase.contains(product) && !sameText(purchase, body, product))
        return false;
    // Totals are compared in paise, so how the two sides write the same sum does not decide the
    // match.
    const QString total = QStringLiteral("total_buy_payment");
    if (purchase.contains(total) &&
        money::paiseFromJson(purchase.value(total)) != money::paiseFromJson(body.value(total)))
        return false;
    return purchase_screens::createdSince(purchase, sentAt);
}

// Body and key are taken by value: they then live in the coroutine's frame and outlast the
// caller's copies while the request is awaited.
QCoro::Task<send::Outcome> postPurchase(QJsonObject body, QString key)
{
    const CrmOutcome result = co_await CRMService::createSharePurchase(body, key);
    co_return crm_send::outcome(result, net::Typed::Kept,
                                QStringLiteral("Error while saving purchase"));
}

// The check after a time-out: the vendor's purchases searched for the deal posted at sentAt.
QCoro::Task<send::CheckResult> findPurchase(QJsonObject body, QDateTime sentAt)
{
    // The vendor narrows the list to search. A supplier that is no readable record id gives an
    // empty optional; isSameDeal still compares the supplier, so the match itself does not get
    // looser.
    const std::optional<qint64> supplier =
        net::readRecordId(body.value(QStringLiteral("supplier")));
    const CrmList purchases = co_await CRMService::fetchSharePurchases(false, supplier);
    // Borrows body and sentAt from the coroutine's frame, which is still alive when findSaved
    // applies the lambda.
    const auto isSame = [&body, &sentAt](const QJsonObject &purchase) {
        return isSameDeal(purchase, body, sentAt);
    };
    co_return purchase_screens::findSaved(purchases, isSame);
}

// The figure row of the side panel, named for tests and tools.
QWidget *figure(const QString &name, const QString &label, const QString &value)
{
    QWidget *row = recoveryPanelFigure(label, value);
    row->setObjectName(name);
    return row;
}

} // namespace

// The typed numbers, read leniently: grouping ("1,234.50") reads as its value.
struct BuyShareScreen::Inputs
{
    // Empty when no vendor is chosen; refreshTds() then asks for no preview.
    QString supplierId;
    QString dealDate;
    bool viaAssociate = false;
    // An empty optional means blank or unreadable. dealOf() turns that into 0 and leaves the
    // verdict to pa::refusal.
    std::optional<qint64> quantity; // whole shares
    std::optional<pa::Micros> landingRate;
    // Kept apart from the flag below so that "abc" (typed, no number) can be told from a blank
    // field: the first has to be refused, the second is allowed.
    std::optional<pa::Micros> rateToAssociate; // typed and a number
    bool rateToAssociateTyped = false;         // not blank
    std::optional<qint64> costPaise;
    std::optional<qint64> dueIntroducerPaise;
};

BuyShareScreen::BuyShareScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("buyShareScreen"));
    m_live = new LiveState(this, this);
    // The handlers of the two boxes are connected after their items are added, so filling the
    // boxes does not set these members. The values here are those of each box's first entry and
    // must change with the order of the entries.
    m_stampPaidBy = QLatin1String(pa::kPaidByVendor);
    m_tdsMode = QLatin1String(pa::kTdsAuto);

    m_previewTimer = new QTimer(this);
    // Single shot and restarted on every new key, so a run of keystrokes leads to one preview
    // request after the typing pauses, not one per character.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(kPreviewDelayMs);
    connect(m_previewTimer, &QTimer::timeout, this, [this] { detach(fetchPreview()); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(recovery_form_widgets::recoveryAppBar(QStringLiteral("New Purchase Deal")));

    // buildSheet() has to run before the guard below is made, because it fills in the buttons the
    // guard is given, and before calc(), which reads the fields.
    m_state = new LoadedStateView(buildSheet(), this);
    m_state->setObjectName(QStringLiteral("buyShareState"));
    m_state->setFailureIcon(QStringLiteral("cloud_off"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(loadDropdowns()); });
    root->addWidget(m_state, 1);

    m_send = purchase_screens::formSendGuard(
        this, {QStringLiteral("the purchase"), QStringLiteral("saved")},
        {m_panelSubmit, m_barSubmit, m_cancel}, [this] { refreshView(); });
    m_leave = new LeaveGuard(this);

    // Brings the labels and the panel in line with the empty form before any list has arrived. The
    // two loads after it run independently, so the user name may come before or after the lists.
    calc();
    detach(loadDropdowns());
    detach(loadUser());
}

BuyShareScreen::~BuyShareScreen() = default;

bool BuyShareScreen::isSaving() const
{
    return m_send->isBusy();
}

// Qt restarts a running timer when its interval is set, so a preview already waiting is put off by
// the new delay.
void BuyShareScreen::setPreviewDelay(int ms)
{
    m_previewTimer->setInterval(ms);
}

// The field is created into the member passed by reference and returned as a plain widget, so that
// it can be nested straight into a RecoveryField.
QWidget *BuyShareScreen::numberField(QLineEdit *&edit, const QString &name, const QString &hint,
                                     const QString &icon)
{
    edit = new QLineEdit;
    edit->setObjectName(name);
    // Merely a hint to on-screen keyboards. It rejects nothing, so the parsers in readInputs()
    // must still cope with any text.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    recoveryInput({.hint = hint, .icon = icon}).apply(edit);
    // textChanged also fires for changes made by code, so clearing a field in finishSaved()
    // recalculates just as typing does.
    connect(edit, &QLineEdit::textChanged, this, [this] { calc(); });
    return edit;
}

namespace {

// Amounts typed in rupees: at most two decimals.
QWidget *amountField(QWidget *field)
{
    // The cast is unchecked: the argument must be a QLineEdit, as numberField() returns. It is
    // used for the fields read as paise; the rate fields go without it because they are read as
    // micros.
    amount_field::install(static_cast<QLineEdit *>(field));
    return field;
}

} // namespace

// Creates the widgets the other methods rely on and stores them in members. The order matters: the
// entity section comes first because buildPanel() reads its deal date.
QWidget *BuyShareScreen::buildSheet()
{
    auto *header = new RecoverySheetHeader(
        QStringLiteral("Transaction"), QStringLiteral("Buy Share"),
        QStringLiteral("New purchase deal"),
        QStringLiteral("The entity, the product and the vendor it is bought from, with its rates "
                       "and taxes."));

    // Section 1: entity, product, vendor.
    m_entity = new PurchaseEntitySection;
    connect(m_entity, &PurchaseEntitySection::changed, this, [this] { calc(); });
    m_entitySectionFrame =
        new RecoverySheetSection(1, QStringLiteral("Entity Details"),
                                 QStringLiteral("Who buys, which product, and from which vendor."),
                                 m_entity, false, {m_entity->createEntityButton()});

    // Section 2: pricing and taxes.
    const QString rupee = QStringLiteral("currency_rupee");
    auto *quantityCell =
        new RecoveryField(QStringLiteral("Quantity"),
                          numberField(m_quantity, QStringLiteral("quantityInput"),
                                      QStringLiteral("Enter quantity"), QStringLiteral("numbers")));
    auto *associateCell =
        new RecoveryField(QStringLiteral("Rate to Associate"),
                          numberField(m_rateToAssociate, QStringLiteral("rateToAssociateInput"),
                                      QStringLiteral("Enter rate"), rupee));
    // Kept so that refreshView() can hide the whole cell when no associate is involved. Hiding
    // leaves the typed text in place; dealOf() is what keeps it out of the deal.
    m_rateToAssociateCell = associateCell;
    auto *landingCell =
        new RecoveryField(QStringLiteral("Landing Rate"),
                          numberField(m_landingRate, QStringLiteral("landingRateInput"),
                                      QStringLiteral("Enter rate"), rupee));
    auto *costCell =
        new RecoveryField(QStringLiteral("Cost to Brevanta"),
                          amountField(numberField(m_cost, QStringLiteral("costInput"),
                                                  QStringLiteral("Enter cost"), rupee)));
    auto *stampCell = new RecoveryReadOnly(QStringLiteral("Stamp Duty %"),
                                           kStampPercentText + QStringLiteral(" %"));

    const auto dropdownLook = recoveryInput({.dropdown = true, .icon = QStringLiteral("percent")});
    m_paidBy = new PurchaseComboBox;
    m_paidBy->setObjectName(QStringLiteral("stampPaidBy"));
    m_paidBy->addItem(QStringLiteral("Vendor"), QString::fromLatin1(pa::kPaidByVendor));
    m_paidBy->addItem(QStringLiteral("Company"), QString::fromLatin1(pa::kPaidBySelf));
    dropdownLook.apply(m_paidBy);
    // The payer is not part of the preview key, so a change here recomputes the figures without
    // asking the server for the TDS again.
    connect(m_paidBy, &QComboBox::currentIndexChanged, this, [this] {
        m_stampPaidBy = m_paidBy->currentData().toString();
        calc();
    });
    auto *paidByCell = new RecoveryField(QStringLiteral("Stamp Duty Paid By"), m_paidBy);

    auto *tdsBox = new QWidget;
    auto *tdsColumn = new QVBoxLayout(tdsBox);
    tdsColumn->setContentsMargins(0, 0, 0, 0);
    tdsColumn->setSpacing(4);
    m_tdsModeBox = new PurchaseComboBox;
    m_tdsModeBox->setObjectName(QStringLiteral("tdsMode"));
    m_tdsModeBox->addItem(QStringLiteral("Auto (₹50 lakh rule)"),
                          QString::fromLatin1(pa::kTdsAuto));
    m_tdsModeBox->addItem(QStringLiteral("Apply 0.1%"), QString::fromLatin1(pa::kTdsApply));
    m_tdsModeBox->addItem(QStringLiteral("Do not apply"), QString::fromLatin1(pa::kTdsNone));
    dropdownLook.apply(m_tdsModeBox);
    connect(m_tdsModeBox, &QComboBox::currentIndexChanged, this, [this] {
        const QString mode = m_tdsModeBox->currentData().toString();
        // With no current entry the data is empty, and the mode falls back to Auto.
        m_tdsMode = mode.isEmpty() ? QString::fromLatin1(pa::kTdsAuto) : mode;
        // The held answer was given for the previous mode. It is dropped here, and as the mode is
        // part of the key, calc() then looks for a new one.
        m_preview.reset();
        // A fixed mode has its percent at once. Auto has none, so the last percent stays in the
        // figures until refreshTds() or the outcome of the preview replaces it; save() does not
        // let a pending one go out.
        if (const auto percent = pa::tdsPercentForMode(m_tdsMode))
            m_tdsPercent = *percent;
        calc();
    });
    m_tdsLabel = new QLabel;
    m_tdsLabel->setObjectName(QStringLiteral("tdsExplanation"));
    m_tdsLabel->setTextFormat(Qt::PlainText);
    m_tdsLabel->setWordWrap(true);
    recovery_look::setRole(m_tdsLabel, "fieldNote");
    tdsColumn->addWidget(m_tdsModeBox);
    tdsColumn->addWidget(m_tdsLabel);
    auto *tdsCell = new RecoveryField(QStringLiteral("Vendor TDS (194Q)"), tdsBox);

    auto *introducerCell = new RecoveryField(
        QStringLiteral("Due Introducer"),
        amountField(numberField(m_dueIntroducer, QStringLiteral("dueIntroducerInput"),
                                QStringLiteral("Enter amount"), rupee)));

    auto *pricingBody = new QWidget;
    auto *pricingColumn = new QVBoxLayout(pricingBody);
    pricingColumn->setContentsMargins(0, 0, 0, 0);
    pricingColumn->addWidget(new RecoveryGrid({{quantityCell, 3},
                                               {associateCell, 3},
                                               {landingCell, 3},
                                               {costCell, 3},
                                               {stampCell, 3},
                                               {paidByCell, 3},
                                               {tdsCell, 3},
                                               {introducerCell, 3}}));
    m_refusalLabel = new QLabel;
    m_refusalLabel->setObjectName(QStringLiteral("pricingRefusal"));
    m_refusalLabel->setTextFormat(Qt::PlainText);
    m_refusalLabel->setWordWrap(true);
    recovery_look::setRole(m_refusalLabel, "fieldError");
    pricingColumn->addWidget(m_refusalLabel);
    m_pricingSection = new RecoverySheetSection(
        2, QStringLiteral("Pricing & Taxes"),
        QStringLiteral("Quantity, rates, stamp duty and Vendor TDS."), pricingBody, false);

    // Side panel and bottom bar.
    m_panelContent = new QWidget;
    m_panelContent->setObjectName(QStringLiteral("buySharePanel"));
    m_panelLayout = new QVBoxLayout(m_panelContent);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(recovery_look::wrapSpacing);
    // Needs m_panelLayout and m_entity. The section frames are reached through this when a check
    // is clicked, not copied now.
    buildPanel();

    const purchase_screens::FormPanel side = purchase_screens::formPanel(
        m_panelContent, QStringLiteral("Confirm & Save Purchase"),
        QStringLiteral("panelSaveButton"), QStringLiteral("Save Purchase"),
        QStringLiteral("barSaveButton"), [this] { detach(save()); }, [this] { cancel(); });
    // Stored for the send guard and for refreshView(), which brings both submit buttons up to date
    // together.
    m_panelSubmit = side.submit;
    m_cancel = side.cancel;
    m_barSubmit = side.barSubmit;
    m_bar = side.bar;

    m_sheet = new RecoverySheetLayout(header, {m_entitySectionFrame, m_pricingSection}, side.panel,
                                      m_bar);
    m_sheet->setObjectName(QStringLiteral("buyShareSheet"));
    return m_sheet;
}

// Fetches the three lists one after the other and hands them over together, so the form does not
// get a mix of new and old lists. Between the awaits only locals are touched; that is why a single
// check of self after the last one is enough.
QCoro::Task<> BuyShareScreen::loadDropdowns()
{
    QPointer<BuyShareScreen> self(this);
    // The same lists again: a form on show stays, with what was typed in it, and a failed
    // load keeps it under the not-current notice with the lists it had.
    const bool formShown = m_state->showsRows();
    // The token marks this run. A later beginReload() makes it outdated, and the check after the
    // awaits then drops this run's result.
    const int load = m_state->beginReload();
    // save() does nothing while this is set.
    m_loading = true;
    QString failure;
    QList<QJsonObject> products, vendors, entities;
    // Named tasks, awaited into locals of the try (GCC 12).
    try {
        auto productsTask = CRMService::fetchPurchaseProducts();
        const CrmList p = co_await std::move(productsTask);
        // A failed reply is turned into an exception so that it skips the remaining requests and
        // gets its wording in the same handler as a thrown error.
        if (!p.ok)
            throw std::runtime_error(p.error.toStdString());
        products = p.value;
        auto vendorsTask = CRMService::fetchPurchaseVendors();
        const CrmList v = co_await std::move(vendorsTask);
        if (!v.ok)
            throw std::runtime_error(v.error.toStdString());
        vendors = v.value;
        auto entitiesTask = CRMService::fetchEntities();
        const CrmList e = co_await std::move(entitiesTask);
        if (!e.ok)
            throw std::runtime_error(e.error.toStdString());
        entities = e.value;
    } catch (const std::exception &error) {
        failure = app_messages::describeApiError(error);
    }
    // A newer load (Retry) or the time limit took over.
    if (!self || !m_state->isCurrent(load))
        co_return;
    // Reached by the current load alone: an outdated one returns above and leaves the flag to the
    // run that replaced it.
    m_loading = false;
    if (!failure.isEmpty()) {
        m_state->fail(load,
                      QStringLiteral("Could not load products, vendors and entities: ") + failure);
        co_return;
    }
    // The lists go in before succeed() puts the form on show.
    m_entity->setOptions(entities, products, vendors);
    m_state->succeed(load, 1);
    // What was typed in a form on show stays unsaved.
    if (!formShown) {
        // First showing only. Calling markClean() on a later reload would make the guard take the
        // user's unsaved entries for the starting state.
        m_leave->watch(m_sheet);
        m_leave->markClean();
    }
    refreshView();
}

// Detached from the constructor, so the screen may be gone when the name arrives; self is checked
// before m_entity is touched.
QCoro::Task<> BuyShareScreen::loadUser()
{
    QPointer<BuyShareScreen> self(this);
    const QString name = co_await AuthService::resolveDisplayName();
    if (self)
        m_entity->setUserName(name);
}

// Reads the widgets anew on each call and judges nothing. The associate rate is read even while
// its cell is hidden, so callers must look at viaAssociate before using it.
BuyShareScreen::Inputs BuyShareScreen::readInputs() const
{
    Inputs in;
    in.supplierId = m_entity->supplierId().value_or(QString());
    in.dealDate = m_entity->dealDate();
    in.viaAssociate = m_entity->viaAssociate();
    in.quantity = pa::parseQuantity(m_quantity->text());
    in.landingRate = pa::parseMicros(m_landingRate->text());
    in.rateToAssociateTyped = !m_rateToAssociate->text().trimmed().isEmpty();
    in.rateToAssociate = pa::parseMicros(m_rateToAssociate->text());
    in.costPaise = money::parsePaise(m_cost->text());
    in.dueIntroducerPaise = money::parsePaise(m_dueIntroducer->text());
    return in;
}

// The result depends on more than its argument: the payer, m_tdsPercent and a held preview are
// members. Cost and due introducer are left out, so they influence neither the refusal nor the
// computed total.
pa::PurchaseDeal BuyShareScreen::dealOf(const Inputs &in) const
{
    pa::PurchaseDeal deal;
    deal.quantity = in.quantity.value_or(0);
    deal.landingRate = in.landingRate.value_or(0);
    // Through an associate a typed rate must be a number above 0; a blank one leaves the
    // vendor on the landing rate.
    if (in.viaAssociate && in.rateToAssociateTyped)
        deal.rateToAssociate = in.rateToAssociate.value_or(0);
    // Compares with the constant for the company, so any other value counts as the vendor paying,
    // the same rule as in payerLabel().
    deal.companyPaysStampDuty = m_stampPaidBy == QLatin1String(pa::kPaidBySelf);
    deal.vendorTdsPercent = m_tdsPercent;
    // The server's amount travels beside the percent. If the preview names no readable amount,
    // vendorTdsPaise keeps its default and the percent is what the deal carries.
    if (m_preview) {
        if (const auto amount =
                money::paiseFromJson(m_preview->value(QStringLiteral("tds_amount"))))
            deal.vendorTdsPaise = *amount;
    }
    return deal;
}

// The single path from changed input to screen. Calling it again with unchanged inputs is
// harmless, since refreshTds() returns early on the same key.
void BuyShareScreen::calc()
{
    const Inputs in = readInputs();
    // Must come before dealOf(): it may drop the preview and reset the percent, and the deal would
    // otherwise be computed with the TDS of the previous inputs.
    refreshTds(in);
    const pa::PurchaseDeal deal = dealOf(in);
    m_refusal = pa::refusal(deal);
    // An untouched form shows no error. The message waits until quantity, landing rate or rate to
    // associate holds some text; cost and due introducer do not count.
    m_showRefusal = !m_refusal.isEmpty() &&
                    (!m_quantity->text().trimmed().isEmpty() ||
                     !m_landingRate->text().trimmed().isEmpty() || in.rateToAssociateTyped);
    // A refused deal gets default figures, so no sums from the last valid deal stay on screen.
    m_figures = m_refusal.isEmpty() ? pa::compute(deal) : pa::PurchaseFigures{};
    refreshView();
}

// Decides whether the TDS on hand still fits. The key holds what the preview depends on; when it
// changes, the old answer is discarded and, for a usable deal, a new request is scheduled.
void BuyShareScreen::refreshTds(const Inputs &in)
{
    const pa::PurchaseDeal deal = dealOf(in);
    const bool usable = !in.supplierId.isEmpty() && pa::refusal(deal).isEmpty();
    // Numbers of a usable deal enter in their parsed form, so changing "1000" to "1,000" gives the
    // same key and no new request. Unusable ones enter as typed, so that a correction still
    // changes the key.
    const QStringList parts{
        in.supplierId,
        in.dealDate,
        usable ? QString::number(deal.quantity) : m_quantity->text().trimmed(),
        usable ? pa::microsText(deal.landingRate) : m_landingRate->text().trimmed(),
        in.viaAssociate ? (deal.rateToAssociate ? pa::microsText(*deal.rateToAssociate)
                                                : m_rateToAssociate->text().trimmed())
                        : QString(),
        m_tdsMode};
    const QString key = parts.join(QLatin1Char('|'));
    // This early return is also what ends the loop: fetchPreview() calls calc(), which comes back
    // here with the same key and leaves the fresh answer, or the recorded failure, in place.
    if (key == m_previewKey)
        return;
    m_previewKey = key;
    m_previewTimer->stop();
    m_previewLoads.invalidate(); // an answer still on its way is for other inputs
    m_preview.reset();
    m_previewError.clear();
    if (usable) {
        m_previewState = PreviewState::Pending;
        m_previewTimer->start();
    } else {
        m_previewState = PreviewState::None;
        // No request will be made, so the percent is settled here: the fixed one for a fixed mode,
        // 0 for Auto.
        m_tdsPercent = pa::tdsPercentForMode(m_tdsMode).value_or(0);
    }
}

// Asks for the TDS of the current inputs and ends in one of three ways: outdated and ignored,
// accepted, or failed. The last two go through calc() to reach the screen.
QCoro::Task<> BuyShareScreen::fetchPreview()
{
    QPointer<BuyShareScreen> self(this);
    // Taken before the request. refreshTds() invalidates it as soon as the key changes, which is
    // how a late answer is recognised.
    const int generation = m_previewLoads.begin();
    // What is sent is copied into locals before the await, as the fields may change or the screen
    // may close meanwhile.
    const Inputs in = readInputs();
    const pa::PurchaseDeal deal = dealOf(in);
    const QString quantity = QString::number(deal.quantity);
    const QString landing = pa::microsText(deal.landingRate);
    const QString toAssociate =
        in.viaAssociate && deal.rateToAssociate ? pa::microsText(*deal.rateToAssociate) : QString();
    const QString mode = m_tdsMode;

    bool idOk = false;
    // The id is held as text. If it is no whole number, no request is made and the case ends like
    // any other failed preview.
    const qint64 supplierId = in.supplierId.toLongLong(&idOk);

    std::optional<QJsonObject> preview;
    QString failure;
    if (!idOk) {
        failure = QStringLiteral("the vendor has no valid id");
    } else {
        try {
            const CrmObject reply = co_await CRMService::fetchVendorTdsPreview(
                supplierId, in.dealDate, quantity, landing, toAssociate, mode);
            if (reply.ok)
                preview = reply.value;
            else
                failure = reply.error;
        } catch (const std::exception &error) {
            failure = app_messages::describeApiError(error);
        }
    }
    // self is tested first because m_previewLoads is itself a member. An outdated run leaves
    // without touching the state, which by now belongs to a newer key.
    if (!self || !m_previewLoads.isCurrent(generation))
        co_return; // a newer key asked again: this answer is stale
    // A preview that names neither a rate nor an amount cannot stand for the vendor TDS.
    if (preview && !json::optDecimal(preview->value(QStringLiteral("tds_percent"))) &&
        !json::optDecimal(preview->value(QStringLiteral("tds_amount")))) {
        // One of the two values is enough to get past this point. Either may therefore be missing
        // from an accepted preview, and later readers have to allow for that.
        preview.reset();
        failure = QStringLiteral("the server's answer named no TDS");
    }
    // A rate or amount beyond any real deal makes the answer unreadable.
    for (const char *key : {"tds_percent", "tds_amount"}) {
        // Once the first key has emptied preview, the second pass finds no value and the failure
        // text stays as set.
        const auto value = preview ? json::optDecimal(preview->value(QLatin1String(key)))
                                   : std::optional<double>();
        if (value && !money::isDealAmount(*value)) {
            preview.reset();
            failure = QStringLiteral("the server's answer was unreadable");
        }
    }
    if (!preview) {
        // Set before setPreviewFailed(). The calc() in there meets an unchanged key and so keeps
        // the text for save() to quote.
        m_previewError = failure;
        setPreviewFailed();
        co_return;
    }
    // Preview, state and percent are set before calc(), which reads all three for the figures and
    // the explanation.
    m_preview = preview;
    m_previewState = PreviewState::Accepted;
    // An answer with tds_amount 1500 and no percent gives 0 here, while dealOf() still passes on
    // the 150000 paise.
    m_tdsPercent = pa::microsFromJson(preview->value(QStringLiteral("tds_percent"))).value_or(0);
    calc();
}

void BuyShareScreen::setPreviewFailed()
{
    m_preview.reset();
    m_previewState = PreviewState::Failed;
    // A fixed mode still has its percent without the server. Auto falls to 0 for display, and
    // save() refuses to send it.
    m_tdsPercent = pa::tdsPercentForMode(m_tdsMode).value_or(0);
    calc();
}

// Turns mode and preview into one sentence. The order of the tests counts: a failure hides the
// mode texts, and the last part is reached under Auto alone.
QString BuyShareScreen::tdsExplanation() const
{
    if (m_previewState == PreviewState::Failed)
        return QStringLiteral(
            "Vendor TDS could not be worked out; it is asked again when you save");
    const bool held = m_preview.has_value();
    const bool overLimit = held && json::boolean(*m_preview, QStringLiteral("over_limit"));
    if (m_tdsMode == QLatin1String(pa::kTdsApply)) {
        if (held && !overLimit)
            return QStringLiteral("0.1% on the full deal value (vendor under ₹50 lakh this year)");
        return QStringLiteral("0.1% on the full deal value");
    }
    if (m_tdsMode == QLatin1String(pa::kTdsNone)) {
        if (overLimit)
            return QStringLiteral("No TDS on this deal (vendor is over ₹50 lakh this year)");
        return QStringLiteral("No TDS on this deal");
    }
    // Covers both a request under way and inputs too incomplete to ask about.
    if (!held)
        return QStringLiteral("Worked out from the vendor's purchases");
    if (!json::boolean(*m_preview, QStringLiteral("tds_applies")))
        return QStringLiteral("Nil — vendor under ₹50 lakh this year");
    const double taxable = json::decimal(*m_preview, QStringLiteral("taxable_value"));
    const double dealValue = json::decimal(*m_preview, QStringLiteral("deal_value"));
    // Example: taxable_value 800000 with deal_value 800000 means the whole deal is taxed and gives
    // the short text; 300000 of 800000 means part of it is, and the text names the 300000.
    if (taxable >= dealValue)
        return QStringLiteral("0.1% (vendor over ₹50 lakh this year)");
    return QStringLiteral("0.1% on ") + currency_format::formatInrSymbol(taxable) +
           QStringLiteral(" above ₹50 lakh");
}

// Copies the current state into the widgets and computes no money, so the send guard and
// loadDropdowns() can call it without starting a preview request.
void BuyShareScreen::refreshView()
{
    const bool entityReady = m_entity->isReady();
    const bool pricingReady = m_refusal.isEmpty();
    // Counts the finished sections, 0 to 2, for the bottom bar.
    const int ready = (entityReady ? 1 : 0) + (pricingReady ? 1 : 0);
    m_entitySectionFrame->setDone(entityReady);
    m_pricingSection->setDone(pricingReady);

    m_rateToAssociateCell->setVisible(m_entity->viaAssociate());
    m_tdsLabel->setText(tdsExplanation());
    m_refusalLabel->setText(m_showRefusal ? m_refusal : QString());
    m_refusalLabel->setVisible(m_showRefusal);

    purchase_screens::showBar(m_bar, QStringLiteral("Total Purchase Payment"), ready,
                              rupees(m_figures.totalPaise));
    // The null test covers a call made before the constructor has stored the guard. m_saved is
    // passed along so that the buttons take account of a finished save.
    purchase_screens::followSend(m_panelSubmit, m_barSubmit, m_send && m_send->isBusy(), m_saved);
    updatePanel();
}

// The side panel's parts, built once and brought up to date by updatePanel().
struct BuyShareScreen::Panel
{
    // These pointers own nothing: the widgets belong to the panel's widget tree, and deleting them
    // is Qt's task.
    QLabel *date = nullptr;
    QLabel *title = nullptr;
    QWidget *entity = nullptr;
    QWidget *vendor = nullptr;
    QWidget *refusal = nullptr;
    QWidget *quantity = nullptr;
    QWidget *rateToAssociate = nullptr;
    QWidget *stampDuty = nullptr;
    QWidget *vendorTds = nullptr;
    QWidget *associateTds = nullptr;
    QWidget *total = nullptr;
    QWidget *dueVendor = nullptr;
    QWidget *dueAssociate = nullptr;
    QWidget *dueIntroducer = nullptr;
    purchase_screens::SectionChecks checks;
};

namespace {

using purchase_screens::setChildText;
using purchase_screens::setPanelFigure;

} // namespace

// Creates the rows for every case at once, those for an associate or introducer too. updatePanel()
// then changes texts and visibility, so no row is rebuilt while the user types.
void BuyShareScreen::buildPanel()
{
    m_panel = std::make_unique<Panel>();
    Panel &p = *m_panel;
    const auto add = [this](QWidget *w) {
        m_panelLayout->addWidget(w);
        return w;
    };
    QWidget *heading =
        add(recoveryPanelHeading(QStringLiteral("Deal summary"), m_entity->dealDate()));
    // Found by object name. findChild() gives null for an unknown name and updatePanel() uses the
    // label directly, so the name must stay the one recoveryPanelHeading() assigns.
    p.date = heading->findChild<QLabel *>(QStringLiteral("panelHeadingTrailing"));
    p.title = recoveryPanelTitle(QStringLiteral("No product chosen yet"), true);
    add(p.title);
    p.entity = add(recoveryPanelNote(QString(), QStringLiteral("business_center")));
    p.entity->setObjectName(QStringLiteral("panelEntity"));
    p.vendor = add(recoveryPanelNote(QString(), QStringLiteral("store")));
    p.vendor->setObjectName(QStringLiteral("panelVendor"));
    add(recoveryPanelDivider());
    p.refusal = add(recoveryPanelNote(QString(), QStringLiteral("error_outline")));
    p.refusal->setObjectName(QStringLiteral("panelRefusal"));
    p.quantity = add(
        figure(QStringLiteral("figureQuantity"), QStringLiteral("Quantity × Landing Rate"), {}));
    p.rateToAssociate = add(
        figure(QStringLiteral("figureRateToAssociate"), QStringLiteral("Rate to Associate"), {}));
    p.stampDuty = add(figure(QStringLiteral("figureStampDuty"), QStringLiteral("Stamp Duty"), {}));
    p.vendorTds = add(figure(QStringLiteral("figureVendorTds"), QStringLiteral("Vendor TDS"), {}));
    // The 2% is label text; the amount in the row comes from pa::compute.
    p.associateTds =
        add(figure(QStringLiteral("figureAssociateTds"), QStringLiteral("Associate TDS (2%)"), {}));
    add(recoveryPanelDivider());
    p.total = add(recoveryPanelTotal(QStringLiteral("Total Purchase Payment"), rupees(0)));
    p.total->setObjectName(QStringLiteral("figureTotal"));
    p.dueVendor =
        add(figure(QStringLiteral("figureDueVendor"), QStringLiteral("Net Due to Vendor"), {}));
    p.dueAssociate = add(
        figure(QStringLiteral("figureDueAssociate"), QStringLiteral("Net Due to Associate"), {}));
    p.dueIntroducer =
        add(figure(QStringLiteral("figureDueIntroducer"), QStringLiteral("Due to Introducer"), {}));
    add(recoveryPanelDivider());
    p.checks = purchase_screens::addSectionChecks(
        m_panelLayout, QStringLiteral("Entity Details"), QStringLiteral("checkEntity"),
        [this] { goTo(m_entitySectionFrame); }, [this] { goTo(m_pricingSection); });
    m_panelLayout->addStretch(1);
}

// Takes the sums from m_figures and the typed values from the fields, so the two agree only when
// calc() has run since the last edit.
void BuyShareScreen::updatePanel()
{
    Panel &p = *m_panel;
    const Inputs in = readInputs();
    const pa::PurchaseFigures &f = m_figures;
    const bool via = m_entity->viaAssociate();

    p.date->setText(m_entity->dealDate());
    const QString product = m_entity->productName().value_or(QString());
    p.title->setText(product.isEmpty() ? QStringLiteral("No product chosen yet") : product);
    recovery_look::setState(p.title, "dim", product.isEmpty());
    p.entity->setVisible(m_entity->entityId().has_value());
    setChildText(p.entity, "panelNoteText", m_entity->entityName().value_or(QString()));
    QString vendor = m_entity->vendorName().value_or(QString());
    const QString associate = m_entity->associateName().value_or(QString());
    if (via && !associate.isEmpty())
        vendor += QStringLiteral("  ·  via ") + associate;
    p.vendor->setVisible(m_entity->supplierId().has_value());
    setChildText(p.vendor, "panelNoteText", vendor);
    p.refusal->setVisible(m_showRefusal);
    setChildText(p.refusal, "panelNoteText", m_refusal);

    // A quantity such as 2.5 is no whole number of shares, so in.quantity is empty; the second
    // parser still shows the fraction instead of a misleading 0. Unreadable text shows as 0.
    const QString quantity = in.quantity
                                 ? QString::number(*in.quantity)
                                 : pa::microsText(pa::parseMicros(m_quantity->text()).value_or(0));
    setPanelFigure(
        p.quantity, true,
        quantity + QStringLiteral(" × ") +
            recovery_table_widgets::recoveryMoney(pa::fromMicros(in.landingRate.value_or(0))));
    // True only when a value is present, which is what permits the dereference in the call below.
    const bool rateShown = via && in.rateToAssociate && *in.rateToAssociate > 0;
    setPanelFigure(p.rateToAssociate, rateShown,
                   rateShown
                       ? recovery_table_widgets::recoveryMoney(pa::fromMicros(*in.rateToAssociate))
                       : QString());
    setPanelFigure(p.stampDuty, true, rupees(f.stampDutyPaise),
                   QStringLiteral("Stamp Duty ") + kStampPercentText + QStringLiteral("%  ·  ") +
                       payerLabel(m_stampPaidBy));
    setPanelFigure(p.vendorTds, true, rupees(f.vendorTdsPaise));
    setPanelFigure(p.associateTds, via, rupees(f.associateTdsPaise));

    purchase_screens::setPanelTotal(p.total, rupees(f.totalPaise));
    setPanelFigure(p.dueVendor, true, rupees(f.dueVendorPaise));
    setPanelFigure(p.dueAssociate, via, rupees(f.dueAssociatePaise));
    // Shown for information when above 0; it is not added to the total.
    const qint64 introducer = in.dueIntroducerPaise.value_or(0);
    setPanelFigure(p.dueIntroducer, introducer > 0, rupees(introducer));

    purchase_screens::showSectionChecks(p.checks, m_entity->isReady(), m_refusal.isEmpty());
}

void BuyShareScreen::goTo(QWidget *section)
{
    if (section)
        m_sheet->scrollToSection(section);
}

// Does nothing during a send, so the user does not leave before the outcome is known.
void BuyShareScreen::cancel()
{
    if (!m_send->isBusy())
        m_leave->leave();
}

void BuyShareScreen::showMessage(const QString &text, MessageKind kind, int durationMs)
{
    const bool error = kind == MessageKind::Error;
    // A duration of 0 or less means the default for the kind; refusals have their own.
    if (durationMs <= 0)
        durationMs = error ? purchase_screens::kRefusalMs : purchase_screens::kMessageMs;
    const SnackBar::Kind look = error                          ? SnackBar::Kind::Error
                                : kind == MessageKind::Success ? SnackBar::Kind::Success
                                                               : SnackBar::Kind::Info;
    SnackBar::show(this, text, look, durationMs);
}

// Takes the sums from m_figures without recomputing them, so calc() must have run on the same
// inputs. isSameDeal() later compares supplier, deal_date, quantity, landing_rate, product and
// total_buy_payment of this body, so renaming one of them breaks the check after a time-out.
QJsonObject BuyShareScreen::purchaseBody() const
{
    const Inputs in = readInputs();
    const pa::PurchaseDeal deal = dealOf(in);
    const pa::PurchaseFigures &f = m_figures;
    const bool via = m_entity->viaAssociate();
    QJsonObject body;
    body.insert(QStringLiteral("entity"), m_entity->entityId().value_or(QString()));
    body.insert(QStringLiteral("product"), m_entity->productId().value_or(QString()));
    body.insert(QStringLiteral("supplier"), m_entity->supplierId().value_or(QString()));
    // Without an associate the key is sent as an explicit null, not left out.
    body.insert(QStringLiteral("ba"), via ? QJsonValue(m_entity->associateId().value_or(QString()))
                                          : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("deal_date"), m_entity->dealDate());
    body.insert(QStringLiteral("quantity"), deal.quantity);
    body.insert(QStringLiteral("landing_rate"), pa::fromMicros(deal.landingRate));
    body.insert(QStringLiteral("cost_to_brevanta"), money::jsonFromPaise(in.costPaise.value_or(0)));
    // Null also for a purchase through an associate whose rate was left blank, which means the
    // landing rate applies.
    body.insert(QStringLiteral("landing_rate_to_ba"),
                via && deal.rateToAssociate ? QJsonValue(pa::fromMicros(*deal.rateToAssociate))
                                            : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("stamp_duty_percent"), pa::fromMicros(pa::kStampDutyPercent));
    body.insert(QStringLiteral("stamp_duty_value"), money::jsonFromPaise(f.stampDutyPaise));
    body.insert(QStringLiteral("vendor_tds_mode"), m_tdsMode);
    body.insert(QStringLiteral("vendor_tds_percent"), pa::fromMicros(m_tdsPercent));
    body.insert(QStringLiteral("vendor_tds_amount"), money::jsonFromPaise(f.vendorTdsPaise));
    body.insert(QStringLiteral("stamp_duty_paid_by"), m_stampPaidBy);
    body.insert(QStringLiteral("total_buy_payment"), money::jsonFromPaise(f.totalPaise));
    body.insert(QStringLiteral("due_payment_vendor"), money::jsonFromPaise(f.dueVendorPaise));
    body.insert(QStringLiteral("due_payment_ba"), money::jsonFromPaise(f.dueAssociatePaise));
    body.insert(QStringLiteral("due_payment_introducer"),
                money::jsonFromPaise(in.dueIntroducerPaise.value_or(0)));
    return body;
}

// Checks run from cheap to costly: state of the screen, chosen records, refusal of the numbers,
// then the TDS. Each failed one tells the user and ends the attempt, apart from the first, which
// returns silently.
QCoro::Task<> BuyShareScreen::save()
{
    if (m_loading || m_saved || m_send->isBusy())
        co_return;
    if (!m_entity->entityId()) {
        showMessage(QStringLiteral("Please select Entity"), MessageKind::Info);
        co_return;
    }
    if (!m_entity->productId() || !m_entity->supplierId()) {
        showMessage(QStringLiteral("Please select Product and Vendor"), MessageKind::Info);
        co_return;
    }
    calc();
    if (!m_refusal.isEmpty()) {
        // Set after calc(), which would overwrite it. It makes the refusal visible even when no
        // pricing field has been touched.
        m_showRefusal = true;
        refreshView();
        showMessage(m_refusal, MessageKind::Error);
        co_return;
    }
    // Under "Auto" only the server's preview for exactly these inputs may go out as the vendor
    // TDS; a fixed mode ("Apply 0.1%", "Do not apply") sets it without the server.
    const std::optional<pa::Micros> fixedPercent = pa::tdsPercentForMode(m_tdsMode);
    if (fixedPercent) {
        // An accepted preview keeps the server's figures. In any other state the fixed percent is
        // enough, so a slow or failed preview does not block the save.
        if (m_previewState != PreviewState::Accepted) {
            m_tdsPercent = *fixedPercent;
            calc();
        }
    } else if (m_previewState == PreviewState::Pending) {
        showMessage(QStringLiteral("Vendor TDS is still being worked out. Save again once it is "
                                   "shown."),
                    MessageKind::Info);
        co_return;
    } else if (m_previewState != PreviewState::Accepted) {
        // Copied before calc(), because the renewed request clears m_previewError.
        const QString reason = m_previewError.trimmed();
        // An empty key never equals a joined one, which contains separators, so calc() is certain
        // to see a change and start a new request.
        m_previewKey.clear(); // ask again
        calc();
        showMessage(
            QStringLiteral("Vendor TDS could not be worked out") +
                (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')) +
                QStringLiteral(". It is being asked again; save once it is shown."),
            MessageKind::Error);
        co_return;
    }

    // After a time-out the guard has told the user and run the check; Save sends the same key.
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<> sending = purchase_screens::sendAndTell(
        this, m_live, m_send, purchaseBody(), postPurchase, findPurchase,
        {QStringLiteral("deal_code"), QStringLiteral("The purchase was saved"),
         QStringLiteral("Purchase Created Successfully")},
        [this](const QString &text, bool error) {
            showMessage(text, error ? MessageKind::Error : MessageKind::Success);
        },
        [this] { finishSaved(); });
    co_await std::move(sending);
}

void BuyShareScreen::finishSaved()
{
    if (purchase_screens::closeSaved(m_leave, this))
        return;
    // Nothing to close to: the form is emptied and Save stays locked, so the deal cannot go
    // out twice.
    m_saved = true;
    // m_saved is set before the clearing, because every field that changes runs calc() and
    // refreshes the buttons.
    m_entity->clear();
    for (QLineEdit *edit : {m_quantity, m_landingRate, m_rateToAssociate, m_cost, m_dueIntroducer})
        edit->clear();
    // Still needed after the clearing: a field that was already empty sends no textChanged, so a
    // recalculation is not certain otherwise.
    calc();
}
