#pragma once

// What the purchase form and approval detail tests share: a window with a navigator, the fake
// backend with the form's lists and a vendor TDS preview worked out from the query, and the
// steps a user takes on the form.

#include "tst_purchase_fixture.h"

#include "support/await.h"
#include "support/widget_helpers.h"

#include "features/deals/purchase_routes.h"
#include "features/deals/screens/buy_share_screen.h"
#include "features/deals/widgets/purchase_entity_section.h"
#include "features/sheet_kit/widgets/product_autocomplete_field.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>

namespace purchase_test {

using norvane::test::child;

inline const QString kProducts = QStringLiteral("/api/crm/share-purchases/products/");
inline const QString kVendors = QStringLiteral("/api/crm/share-purchases/vendors/");
inline const QString kEntities = QStringLiteral("/api/crm/share-entities/");
inline const QString kPreview = QStringLiteral("/api/crm/vendor-tds-preview/");
inline const QString kPurchases = QStringLiteral("/api/crm/share-purchases/");

inline QJsonArray entities()
{
    return {QJsonObject{
        {"id", 1}, {"name", "Brevanta Capital"}, {"code", "BC"}, {"isin", "INE000E01011"}}};
}

inline QJsonArray products()
{
    return {QJsonObject{{"id", 11},
                        {"name", "Orbit Pharma"},
                        {"code", "ORB"},
                        {"isin", "INE111P01011"},
                        {"long_name", "Orbit Pharma Limited"}}};
}

// A direct vendor (empty associate id, with an introducer) and one through associate 7.
inline QJsonArray vendors()
{
    return {QJsonObject{{"id", 21},
                        {"name", "Venkat Traders"},
                        {"code", "VT01"},
                        {"ba_id", ""},
                        {"introducer_name", "Ravi Iyer"},
                        {"introducer_code", "IN9"}},
            QJsonObject{{"id", 22},
                        {"name", "Vega Holdings"},
                        {"code", "VG02"},
                        {"ba_id", 7},
                        {"ba_name", "Meera Shah"}}};
}

// The server's preview: "APPLY" 0.1 % without an amount, "NONE" nothing, "AUTO" 1.25 on the
// part above the threshold.
inline QJsonObject previewFor(const QString &mode)
{
    if (mode == QLatin1String("APPLY"))
        return {{"tds_percent", 0.1},  {"tds_amount", QJsonValue::Null}, {"over_limit", false},
                {"tds_applies", true}, {"taxable_value", 5000},          {"deal_value", 5000}};
    if (mode == QLatin1String("NONE"))
        return {{"tds_percent", 0},     {"tds_amount", 0},    {"over_limit", true},
                {"tds_applies", false}, {"taxable_value", 0}, {"deal_value", 5000}};
    return {{"tds_percent", 0.1},  {"tds_amount", 1.25},    {"over_limit", true},
            {"tds_applies", true}, {"taxable_value", 1250}, {"deal_value", 5000}};
}

class Fixture : public PurchaseWindowFixture
{
public:
    QVariant result; // what the form route was closed with
    bool closed = false;

    void setUp()
    {
        auto &store = startSession();
        store[TokenStorage::kDisplayName] = QStringLiteral("Asha Rao");

        backend->on("GET", kProducts, FakeBackend::json(200, products()));
        backend->on("GET", kVendors, FakeBackend::json(200, vendors()));
        backend->on("GET", kEntities, FakeBackend::json(200, entities()));
        backend->on("GET", kPreview, [](const RecordedRequest &r) {
            return FakeBackend::json(200, previewFor(r.query.queryItemValue("tds_mode")));
        });
        openWindow(QSize(1300, 900), [](Navigator &n) { registerPurchaseFormRoutes(n); });
        result = {};
        closed = false;
    }

    // Opens "/buy" over the home page and waits for its lists.
    BuyShareScreen *openForm()
    {
        QCoro::connect(nav->push(purchase_routes::buy()), window.get(), [this](const QVariant &r) {
            result = r;
            closed = true;
        });
        BuyShareScreen *form = waitForPage<BuyShareScreen>();
        if (form)
            form->setPreviewDelay(0); // asked once the typed keys have been taken in
        return form;
    }
};

// Chooses the first option of a type-ahead field for text, with a click as a user would.
inline bool choose(ProductAutocompleteField *field, const QString &text)
{
    norvane::test::typeText(field->lineEdit(), text);
    if (!QTest::qWaitFor([field] { return field->isListOpen(); }))
        return false;
    QAbstractItemView *list = field->optionsList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    return true;
}

// Searches the vendors for text and clicks the first match.
inline bool chooseVendor(QWidget *form, const QString &text)
{
    auto *search = child<QLineEdit>(form, QStringLiteral("vendorSearch"));
    norvane::test::typeText(search, text);
    QTest::keyClick(search, Qt::Key_Return);
    auto *matches = child<QListView>(form, QStringLiteral("vendorMatches"));
    if (!matches->isVisible() || matches->model()->rowCount() == 0)
        return false;
    QTest::mouseClick(matches->viewport(), Qt::LeftButton, {},
                      matches->visualRect(matches->model()->index(0, 0)).center());
    return true;
}

struct Deal
{
    QString vendor = QStringLiteral("Venkat");
    QString quantity = QStringLiteral("100");
    QString landingRate = QStringLiteral("50");
    QString rateToAssociate; // typed only for a vendor through an associate
    QString cost;
    QString dueIntroducer;
    QString paidBy = QStringLiteral("Vendor"); // or "Company"
    QString mode = QStringLiteral("Auto (₹50 lakh rule)");
};

// Fills the whole form as a user would.
inline bool fill(BuyShareScreen *form, const Deal &deal)
{
    using norvane::test::typeText;
    if (!choose(child<ProductAutocompleteField>(form, QStringLiteral("entityField")),
                QStringLiteral("brev")))
        return false;
    if (!choose(child<ProductAutocompleteField>(form, QStringLiteral("productField")),
                QStringLiteral("orbit")))
        return false;
    if (!chooseVendor(form, deal.vendor))
        return false;
    typeText(form, QStringLiteral("quantityInput"), deal.quantity);
    typeText(form, QStringLiteral("landingRateInput"), deal.landingRate);
    if (!deal.rateToAssociate.isEmpty())
        typeText(form, QStringLiteral("rateToAssociateInput"), deal.rateToAssociate);
    if (!deal.cost.isEmpty())
        typeText(form, QStringLiteral("costInput"), deal.cost);
    if (!deal.dueIntroducer.isEmpty())
        typeText(form, QStringLiteral("dueIntroducerInput"), deal.dueIntroducer);
    auto *paidBy = child<QComboBox>(form, QStringLiteral("stampPaidBy"));
    paidBy->setCurrentIndex(paidBy->findText(deal.paidBy));
    auto *mode = child<QComboBox>(form, QStringLiteral("tdsMode"));
    mode->setCurrentIndex(mode->findText(deal.mode));
    return true;
}

// The value shown by a figure of the side panel; empty when the figure is not shown.
inline QString panelValue(QWidget *form, const QString &name)
{
    QLayout *rows = child<QWidget>(form, QStringLiteral("buySharePanel"))->layout();
    for (int i = 0; i < rows->count(); ++i) {
        QWidget *row = rows->itemAt(i)->widget();
        if (!row || row->isHidden() || row->objectName() != name)
            continue;
        for (const char *value : {"panelFigureValue", "panelTotalValue"}) {
            if (auto *label = row->findChild<QLabel *>(QLatin1String(value)))
                return label->text();
        }
    }
    return {};
}

} // namespace purchase_test
