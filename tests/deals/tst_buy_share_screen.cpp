/*
 * Checks a purchase form and its entity section by clicking and typing in a real window while a
 * fake backend plays the server. Both test classes share one pattern: script or hold the backend's
 * answers, open the form, fill it, wait for the preview of the vendor TDS to settle, then save and
 * look at the recorded requests, the panel, the snack bar and whether the page closed. The first
 * class covers figures, refusals, locking and time-outs; the second covers loading the lists,
 * vendor search, the deal date and new entities. Answers and holds must be in place before the
 * step that sends the request, because they decide which state the form is caught in. Waiting for
 * a request proves only that it was sent, so what follows from its answer is polled for.
 */
#include "support/app_look.h"
#include "support/dropdown_checks.h"
#include "support/kept_place.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_purchase_support.h"

#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleFactory>

using namespace purchase_test;
using norvane::test::click;
using norvane::test::typeText;

namespace {

// Same keys, numbers compared by value; the differences otherwise.
QString jsonDiff(const QJsonObject &got, const QJsonObject &want)
{
    // Differences are collected rather than stopping at the first, so one failed row names each
    // wrong field. An empty string means the two objects agree.
    QStringList diff;
    for (auto it = want.begin(); it != want.end(); ++it) {
        // A key missing from the object gives an undefined value, which equals nothing expected,
        // not even null. A field that must be posted as null therefore has to be present.
        const QJsonValue g = got.value(it.key());
        // Numbers are compared with a tolerance, since amounts such as 4998.75 come out of
        // arithmetic. The 1 added to both sides is needed because qFuzzyCompare is relative:
        // against an expected 0 it would reject even a tiny rounding remainder.
        const bool same = g.isDouble() && it->isDouble()
                              ? qFuzzyCompare(1 + g.toDouble(), 1 + it->toDouble())
                              : g == *it;
        // Each value is wrapped in an array because a JSON document takes an array or an object at
        // its top, not a bare number or string.
        if (!same)
            diff << it.key() + QStringLiteral(": got ") +
                        QJsonDocument(QJsonArray{g}).toJson(QJsonDocument::Compact) +
                        QStringLiteral(" want ") +
                        QJsonDocument(QJsonArray{*it}).toJson(QJsonDocument::Compact);
    }
    // The second pass goes the other way: a field that is posted but not expected fails the
    // comparison too, which the first loop cannot see.
    for (auto it = got.begin(); it != got.end(); ++it) {
        if (!want.contains(it.key()))
            diff << QStringLiteral("unexpected ") + it.key();
    }
    return diff.join(QStringLiteral("; "));
}

QString today()
{
    // The form works with the date in India, so the expected date comes from the same helper and
    // not from the machine's local date, which can be a day apart near midnight.
    return date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// The purchase form driven as a user would, against the fake backend.
class TstBuyShareScreen : public QObject
{
    Q_OBJECT

    Fixture fx;

    // The body of the newest post to the purchases address. With no post yet it is an empty
    // object, so a comparison with it reports the expected fields as different instead of crashing
    // on an empty list.
    QJsonObject lastPost() const
    {
        const auto posts = fx.backend->requests("POST", kPurchases);
        return posts.isEmpty() ? QJsonObject() : posts.last().json().toObject();
    }
    qsizetype postCount() const { return fx.backend->requests("POST", kPurchases).size(); }
    // Saves through the panel's button, so the press counts only while that button is enabled.
    // Tests that must get past a locked button call the form's own save() instead.
    void save(BuyShareScreen *form) { click(form, QStringLiteral("panelSaveButton")); }
    QDialog *openDialog(const QString &name) { return norvane::test::waitForDialog(name); }

private slots:
    // Qt Test runs init and cleanup around each test function and, for data-driven ones, around
    // each row. No row sees the backend answers, requests or window of the row before it.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // The worked deals: what the panel shows, what the server is asked for the vendor TDS,
    // and the exact body posted.
    void savesWorkedDeal_data()
    {
        // The first six columns are what the user types or picks, as text, and the last three are
        // what must come out. Quantities and rates stay text so that grouping such as "1,000" goes
        // through the form's own reading of numbers.
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("toAssociate");
        QTest::addColumn<QString>("paidBy");
        QTest::addColumn<QString>("mode");
        // The order in this list matters: the test reads the entries by position, 0 to 4. The last
        // one is empty for a deal bought directly from a vendor.
        QTest::addColumn<QStringList>(
            "panel"); // stamp duty, vendor TDS, total, due vendor, due associate
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QJsonObject>("body");

        // Fields that are the same in each worked deal. The 4900 and 250.5 answer the "4,900" and
        // "250.50" that the test types for each row, and ids are expected as text while amounts
        // are numbers.
        const QJsonObject common{{"entity", "1"},
                                 {"product", "11"},
                                 {"deal_date", today()},
                                 {"cost_to_brevanta", 4900},
                                 {"stamp_duty_percent", 0.015},
                                 {"due_payment_introducer", 250.5}};
        // Lays a row's own fields over a copy of the common ones. A key present in both takes the
        // row's value, and the common object itself is left unchanged for the next row.
        const auto with = [&common](const QJsonObject &own) {
            QJsonObject all = common;
            for (auto it = own.begin(); it != own.end(); ++it)
                all.insert(it.key(), *it);
            // The result is the complete body, not a subset, because the comparison also rejects
            // fields that are not listed.
            return all;
        };

        // 100 shares at 50 make 5,000. Stamp duty is 0.015% of that, 0.75, and does not enter the
        // total because the vendor bears it. The server's TDS of 1.25 comes off what the vendor is
        // due: 5,000 − 1.25 = 4,998.75.
        QTest::newRow("100 at 50, vendor pays stamp duty, auto TDS")
            << "Venkat"
            << "100"
            << "50"
            << ""
            << "Vendor"
            << "Auto (₹50 lakh rule)" << QStringList{"₹0.75", "₹1.25", "₹5,000.00", "₹4,998.75", ""}
            << "0.1% on ₹1,250.00 above ₹50 lakh"
            << with({{"supplier", "21"},
                     {"ba", QJsonValue::Null},
                     {"quantity", 100},
                     {"landing_rate", 50},
                     {"landing_rate_to_ba", QJsonValue::Null},
                     {"stamp_duty_value", 0.75},
                     {"vendor_tds_mode", "AUTO"},
                     {"vendor_tds_percent", 0.1},
                     {"vendor_tds_amount", 1.25},
                     {"stamp_duty_paid_by", "VENDOR"},
                     {"total_buy_payment", 5000},
                     {"due_payment_vendor", 4998.75},
                     {"due_payment_ba", 0}});
        // The same 5,000, but the company bears the stamp duty, so 0.75 is added to both the total
        // and the vendor's due: 5,000.75. With TDS switched off, percent and amount are both
        // posted as 0 and nothing is deducted.
        QTest::newRow("100 at 50, company pays stamp duty, no TDS")
            << "Venkat"
            << "100"
            << "50"
            << ""
            << "Company"
            << "Do not apply" << QStringList{"₹0.75", "₹0.00", "₹5,000.75", "₹5,000.75", ""}
            << "No TDS on this deal (vendor is over ₹50 lakh this year)"
            << with({{"supplier", "21"},
                     {"ba", QJsonValue::Null},
                     {"quantity", 100},
                     {"landing_rate", 50},
                     {"landing_rate_to_ba", QJsonValue::Null},
                     {"stamp_duty_value", 0.75},
                     {"vendor_tds_mode", "NONE"},
                     {"vendor_tds_percent", 0},
                     {"vendor_tds_amount", 0},
                     {"stamp_duty_paid_by", "SELF"},
                     {"total_buy_payment", 5000.75},
                     {"due_payment_vendor", 5000.75},
                     {"due_payment_ba", 0}});
        // Stamp duty and TDS on the vendor's 4,000; the vendor is paid at the associate rate.
        QTest::newRow("through an associate at 40, TDS applied")
            << "Vega"
            << "100"
            << "50"
            << "40"
            << "Vendor"
            << "Apply 0.1%" << QStringList{"₹0.60", "₹4.00", "₹5,000.00", "₹3,996.00", "₹980.00"}
            << "0.1% on the full deal value (vendor under ₹50 lakh this year)"
            << with({{"supplier", "22"},
                     {"ba", "7"},
                     {"quantity", 100},
                     {"landing_rate", 50},
                     {"landing_rate_to_ba", 40},
                     {"stamp_duty_value", 0.6},
                     {"vendor_tds_mode", "APPLY"},
                     {"vendor_tds_percent", 0.1},
                     {"vendor_tds_amount", 4},
                     {"stamp_duty_paid_by", "VENDOR"},
                     {"total_buy_payment", 5000},
                     {"due_payment_vendor", 3996},
                     {"due_payment_ba", 980}});
        // 1,000 × 1,234.50 = 1,234,500, shown with Indian grouping as 12,34,500.00. Stamp duty is
        // 185.175 and must round up to 185.18, so this row also pins the rounding of half a paisa.
        QTest::newRow("grouped numbers read as their value")
            << "Venkat"
            << "1,000"
            << "1,234.50"
            << ""
            << "Vendor"
            << "Do not apply"
            << QStringList{"₹185.18", "₹0.00", "₹12,34,500.00", "₹12,34,500.00", ""}
            << "No TDS on this deal (vendor is over ₹50 lakh this year)"
            << with({{"supplier", "21"},
                     {"ba", QJsonValue::Null},
                     {"quantity", 1000},
                     {"landing_rate", 1234.5},
                     {"landing_rate_to_ba", QJsonValue::Null},
                     {"stamp_duty_value", 185.18},
                     {"vendor_tds_mode", "NONE"},
                     {"vendor_tds_percent", 0},
                     {"vendor_tds_amount", 0},
                     {"stamp_duty_paid_by", "VENDOR"},
                     {"total_buy_payment", 1234500},
                     {"due_payment_vendor", 1234500},
                     {"due_payment_ba", 0}});
    }
    void savesWorkedDeal()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, quantity);
        QFETCH(QString, landing);
        QFETCH(QString, toAssociate);
        QFETCH(QString, paidBy);
        QFETCH(QString, mode);
        QFETCH(QStringList, panel);
        QFETCH(QString, explanation);
        QFETCH(QJsonObject, body);

        // The answer to the post is set before the form opens, so it is ready whenever the save is
        // pressed.
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{{"id", 90}}));
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        // The members are filled by position. The two fixed texts between the associate rate and
        // the payer end up as cost_to_brevanta and due_payment_introducer in the body.
        Deal deal{vendor, quantity, landing, toAssociate, "4,900", "250.50", paidBy, mode};
        QVERIFY(fill(form, deal));
        // Under "Auto" the TDS is the server's figure, so the panel and the body are final only
        // once the preview for these inputs has been accepted.
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);

        // The last preview is the one that counts, since filling the form field by field may ask
        // for more than one.
        const RecordedRequest preview = fx.backend->requests("GET", kPreview).last();
        QCOMPARE(preview.query.queryItemValue("supplier"), QString(body["supplier"].toString()));
        QCOMPARE(preview.query.queryItemValue("deal_date"), today());
        // The quantity goes out as plain digits: "1,000" typed in the form must be asked for as
        // 1000.
        QCOMPARE(preview.query.queryItemValue("quantity"),
                 QString::number(body["quantity"].toInteger()));
        // The associate rate belongs in the query only when there is one. An empty parameter would
        // not do, as the test looks for the presence of the key itself.
        QCOMPARE(preview.query.hasQueryItem("landing_rate_to_ba"), !toAssociate.isEmpty());

        QCOMPARE(panelValue(form, "figureStampDuty"), panel[0]);
        QCOMPARE(panelValue(form, "figureVendorTds"), panel[1]);
        QCOMPARE(panelValue(form, "figureTotal"), panel[2]);
        QCOMPARE(panelValue(form, "figureDueVendor"), panel[3]);
        // In the associate row the spread is (50 − 40) × 100 = 1,000 and the associate is due 980
        // of it. For a direct vendor the panel shows an empty text here, although the body still
        // posts 0.
        QCOMPARE(panelValue(form, "figureDueAssociate"), panel[4]);
        QCOMPARE(child<QLabel>(form, "tdsExplanation")->text(), explanation);

        save(form);
        QVERIFY(fx.backend->waitForRequests("POST", kPurchases, 1));
        // The comparison covers the whole body in both directions, and its text becomes the
        // failure message, so a broken row says which field differs.
        const QString diff = jsonDiff(lastPost(), body);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The page closes only after the answer to the post has been handled, which is later than
        // the request reaching the backend, so this has to be polled for.
        QTRY_VERIFY(fx.closed);
        QCOMPARE(fx.result, QVariant(true));
        QCOMPARE(fx.snackText(), QStringLiteral("Purchase Created Successfully"));
    }

    // Nothing is posted while the preview for the current inputs is still on its way.
    void previewPendingBlocksSave()
    {
        // Holding the preview keeps the form in the pending state for as long as the test needs,
        // with no dependence on timing.
        fx.backend->hold("GET", kPreview);
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{}));
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, Deal{}));
        // Waiting until the request is really held makes sure the press below meets a preview that
        // is under way, not one that has yet to be sent.
        QVERIFY(fx.backend->waitForHeld("GET", kPreview, 1));
        QCOMPARE(form->previewState(), BuyShareScreen::PreviewState::Pending);
        save(form);
        QVERIFY(fx.snackText().contains(QStringLiteral("still being worked out")));
        // The refused press must not leave the form marked as saving, or the second press further
        // down could not post.
        QVERIFY(!form->isSaving());

        fx.backend->release("GET", kPreview);
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        // The refused press is not remembered: when the preview arrives, nothing is posted by
        // itself and the user has to press again.
        QCOMPARE(postCount(), 0);
        save(form);
        QVERIFY(fx.backend->waitForRequests("POST", kPurchases, 1));
        QCOMPARE(lastPost()["vendor_tds_amount"].toDouble(), 1.25);
    }

    // An answer for older inputs arriving late never becomes the vendor TDS.
    void stalePreviewDropped()
    {
        // The two answers carry different amounts, 99 for 100 shares and 2 for any other quantity,
        // so the figure on the form tells which answer was used.
        fx.backend->on("GET", kPreview, [](const RecordedRequest &r) {
            const bool old = r.query.queryItemValue("quantity") == QLatin1String("100");
            return FakeBackend::json(
                200, QJsonObject{{"tds_percent", 0.1}, {"tds_amount", old ? 99 : 2}});
        });
        // Only the preview for 100 shares is held. The one for 200 is answered at once and so
        // overtakes it.
        fx.backend->hold("GET", kPreview, [](const RecordedRequest &r) {
            return r.query.queryItemValue("quantity") == QLatin1String("100");
        });
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{}));
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, Deal{}));
        QVERIFY(fx.backend->waitForHeld("GET", kPreview, 1));
        // Changing the quantity while the first preview is still held makes that preview outdated.
        typeText(form, QStringLiteral("quantityInput"), QStringLiteral("200"));
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        // The form keeps amounts in paise, so the server's 2 rupees are 200 here.
        QCOMPARE(form->figures().vendorTdsPaise, 200);

        // The answer for 100 shares arrives now and is read.
        fx.backend->release("GET", kPreview);
        // Both answers must have been delivered before the checks below. Without this wait they
        // could pass simply because the late answer had not come in yet.
        QVERIFY(fx.backend->waitForReplies("GET", kPreview, 2));
        QCOMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        QCOMPARE(form->figures().vendorTdsPaise, 200);
        QCOMPARE(panelValue(form, "figureVendorTds"), QStringLiteral("₹2.00"));

        save(form);
        QVERIFY(fx.backend->waitForRequests("POST", kPurchases, 1));
        // The posted body is checked as well as the panel, since the late 99 must not reach the
        // server either.
        QCOMPARE(lastPost()["vendor_tds_amount"].toDouble(), 2.0);
        QCOMPARE(lastPost()["quantity"].toInteger(), 200);
    }

    // Under "Auto" a failed preview is not a TDS of 0: saving asks again instead of posting.
    void failedPreviewIsNotSaved()
    {
        fx.backend->on("GET", kPreview, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{}));
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, Deal{}));
        // The failure is awaited before saving, so that the press below meets a failed preview and
        // not a pending one, which is refused with a different message.
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Failed);
        QVERIFY(child<QLabel>(form, "tdsExplanation")->text().contains("could not be worked out"));

        // The backend is repaired before the press, because the press itself asks for the preview
        // again. Left failing, the form could not reach the accepted state below.
        fx.backend->on("GET", kPreview, [](const RecordedRequest &r) {
            return FakeBackend::json(200, previewFor(r.query.queryItemValue("tds_mode")));
        });
        save(form);
        QVERIFY(fx.snackText().startsWith(QStringLiteral("Vendor TDS could not be worked out")));
        QCOMPARE(SnackBar::current(fx.window.get())->kind(), SnackBar::Kind::Error);
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        // The renewed preview only makes the form ready. The press that asked for it does not go
        // on to post, so the user sees the figure before saving.
        QCOMPARE(postCount(), 0);

        save(form);
        QVERIFY(fx.backend->waitForRequests("POST", kPurchases, 1));
        QCOMPARE(lastPost()["vendor_tds_amount"].toDouble(), 1.25);
    }

    // A fixed mode needs no figure from the server: a preview that failed or is still on its
    // way does not hold the save, and the mode's own rate is posted.
    void fixedModeSavesWithoutPreview_data()
    {
        // Each fixed mode is paired with each way a preview can be unavailable. Applying 0.1% to
        // the full 100 × 50 = 5,000 gives 5, unlike the 1.25 the server gives under "Auto", so the
        // amount shows that the mode's own rate was used.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("sentMode");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("amount");
        QTest::newRow("apply, failed") << "Apply 0.1%" << false << "APPLY" << 0.1 << 5.0;
        QTest::newRow("do not apply, failed") << "Do not apply" << false << "NONE" << 0.0 << 0.0;
        QTest::newRow("apply, on its way") << "Apply 0.1%" << true << "APPLY" << 0.1 << 5.0;
        QTest::newRow("do not apply, on its way") << "Do not apply" << true << "NONE" << 0.0 << 0.0;
    }
    void fixedModeSavesWithoutPreview()
    {
        QFETCH(QString, mode);
        QFETCH(bool, held);
        QFETCH(QString, sentMode);
        QFETCH(double, percent);
        QFETCH(double, amount);
        // A held preview stays pending for the whole test, while the 500 answer makes it fail.
        // These are the two states in which "Auto" would refuse to save.
        if (held)
            fx.backend->hold("GET", kPreview);
        else
            fx.backend->on("GET", kPreview,
                           FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{{"id", 90}}));
        // The release sits in a scope guard because a failed check returns from the function
        // early, and the held request must be let go on that path too.
        const auto release = qScopeGuard([&] {
            if (held)
                fx.backend->release("GET", kPreview);
        });
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        Deal deal;
        deal.mode = mode;
        QVERIFY(fill(form, deal));
        // The state is pinned before saving, so the row really tests what its name says and does
        // not pass because a preview was accepted in the meantime.
        if (held) {
            QVERIFY(fx.backend->waitForHeld("GET", kPreview, 1));
            QCOMPARE(form->previewState(), BuyShareScreen::PreviewState::Pending);
        } else {
            QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Failed);
        }

        save(form);
        QVERIFY(fx.backend->waitForRequests("POST", kPurchases, 1));
        const QJsonObject sent = lastPost();
        QCOMPARE(sent["vendor_tds_mode"].toString(), sentMode);
        QCOMPARE(sent["vendor_tds_percent"].toDouble(), percent);
        QCOMPARE(sent["vendor_tds_amount"].toDouble(), amount);
        // Only the TDS comes off the vendor's due: 4,995 with the 0.1% applied and 5,000 without.
        QCOMPARE(sent["due_payment_vendor"].toDouble(), 5000.0 - amount);
        // The save has to complete even while the preview is still held, so the page closes before
        // the scope guard releases it.
        QTRY_VERIFY(fx.closed);
    }

    // Numbers that cannot make a deal and the server's refusals are shown; the form keeps
    // what was typed.
    void refusalsShown_data()
    {
        // One table serves two kinds of refusal. With status 0 the form itself must reject the
        // input and post nothing; with any other status the input is good and the server's answer
        // to the post is the refusal.
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("toAssociate");
        QTest::addColumn<int>("status"); // the server's answer to the post; 0: nothing posted
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");

        QTest::newRow("associate rate above the landing rate")
            << "Vega"
            << "100"
            << "50"
            << "60" << 0 << QByteArray() << "Rate to Associate cannot be above the Landing Rate";
        QTest::newRow("a fraction of a share")
            << "Venkat"
            << "12.5"
            << "50"
            << "" << 0 << QByteArray() << "Quantity must be a whole number of shares, at least 1";
        QTest::newRow("no landing rate")
            << "Venkat"
            << "100"
            << ""
            << "" << 0 << QByteArray() << "Landing Rate must be above 0";
        QTest::newRow("server refuses with its reason")
            << "Venkat"
            << "100"
            << "50"
            << "" << 400 << QByteArray(R"({"error": "Vendor is blocked"})") << "Vendor is blocked";
        // The body is not JSON although it is labelled as such, so no reason can be read from it.
        // The form must fall back to its general message and not show the raw text.
        QTest::newRow("server fails without a reason")
            << "Venkat"
            << "100"
            << "50"
            << "" << 500 << QByteArray("<html>oops</html>") << "Error while saving purchase";
    }
    void refusalsShown()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, quantity);
        QFETCH(QString, landing);
        QFETCH(QString, toAssociate);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);

        // For rows with status 0 no answer is prepared, because no post is expected.
        if (status)
            fx.backend->on("POST", kPurchases,
                           FakeBackend::bytes(status, answer, "application/json"));
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        Deal deal;
        deal.vendor = vendor;
        deal.quantity = quantity;
        deal.landingRate = landing;
        deal.rateToAssociate = toAssociate;
        QVERIFY(fill(form, deal));
        // Valid input has to reach an accepted preview first, otherwise the save would be stopped
        // by the pending preview and never get to the server's refusal. Impossible input must
        // leave all figures at their defaults: a rate of 60 to the associate against a landing
        // rate of 50 would otherwise make a spread of −1,000.
        if (status)
            QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        else
            QCOMPARE(form->figures(), purchase_arithmetic::PurchaseFigures{}); // nothing negative
        save(form);
        if (status)
            QVERIFY(fx.backend->waitForRequests("POST", kPurchases, 1));
        QTRY_COMPARE(fx.snackText(), message);
        QCOMPARE(SnackBar::current(fx.window.get())->kind(), SnackBar::Kind::Error);
        // The count separates the two kinds of refusal: one post when the server refused, none
        // when the form did.
        QCOMPARE(postCount(), status ? 1 : 0);
        // After a refusal the form must be usable again, so the saving state has to be cleared on
        // the failure path as well.
        QVERIFY(!form->isSaving());
        QCOMPARE(child<QLineEdit>(form, "quantityInput")->text(), quantity);
        QVERIFY(!fx.closed);
        // A refusal by the form also stands beside the prices, where it remains readable after the
        // snack bar is gone. A server refusal is not checked there.
        if (!status)
            QCOMPARE(child<QLabel>(form, "pricingRefusal")->text(), message);
    }

    void choicesRequired()
    {
        // The form is opened and saved untouched, then with one choice more. The order of the
        // messages is part of what is checked: the entity is asked for first, product and vendor
        // together after it.
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        save(form);
        QCOMPARE(fx.snackText(), QStringLiteral("Please select Entity"));
        QVERIFY(choose(child<ProductAutocompleteField>(form, "entityField"), "brev"));
        save(form);
        QCOMPARE(fx.snackText(), QStringLiteral("Please select Product and Vendor"));
        QCOMPARE(postCount(), 0);
    }

    // In the application's look, "Stamp Duty Paid By" and "Vendor TDS" open under their field
    // with every option whole.
    void chargeListsShowEveryOption()
    {
        // The look is put in place before the form is created and lasts to the end of the test, so
        // both the form and its opened lists are measured under it.
        const norvane::test::AppLookScope appLook;
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        for (const char *name : {"stampPaidBy", "tdsMode"}) {
            auto *box = child<QComboBox>(form, name);
            // The helper returns a description of what is wrong, or an empty text when the list is
            // fine. The loop adds the field's name so that a failure says which list it was.
            const QString fault = norvane::test::dropdownListFault(box);
            QVERIFY2(fault.isEmpty(), qPrintable(QString::fromLatin1(name) + ": " + fault));
        }
    }

    // Both save controls and Cancel are disabled while the post runs; a second press sends
    // nothing.
    void saveControlsDisabledWhileSaving()
    {
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{}));
        // The answer is ready but held, which keeps the form in its saving state while the
        // controls are looked at.
        fx.backend->hold("POST", kPurchases);
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, Deal{}));
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        save(form);
        // Checked without polling: the form must be locked as soon as the press returns, leaving
        // no gap in which a second press could get through.
        QVERIFY(form->isSaving());
        auto *panelSave = child<RecoverySubmitButton>(form, "panelSaveButton");
        QVERIFY(!panelSave->isEnabled());
        QVERIFY(panelSave->isBusy());
        QVERIFY(!child<RecoverySubmitButton>(form, "barSaveButton")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cancelButton")->isEnabled());
        // Calls save() directly, since a click on a disabled button would be ignored by the button
        // and prove nothing about the form's own guard.
        detach(form->save());
        QVERIFY(fx.backend->waitForHeld("POST", kPurchases, 1));
        fx.backend->release("POST", kPurchases);
        QTRY_VERIFY(fx.closed);
        // Counted after the page has closed, so a second post from the direct call above would
        // have had time to show up.
        QCOMPARE(postCount(), 1);
    }

    // No answer within the client's time limit (shortened here): the user is told the
    // purchase may have been saved, and Save and Cancel stay locked while the buy report is
    // searched for the deal. Found, the form closes as saved after one POST; not found or not
    // checked, a second press posts the same body again under the same Idempotency-Key.
    void timeOutSettledByTheReport_data()
    {
        // The text in this column picks the answer to the report request, and with it one of two
        // endings: the form closes as saved, or it unlocks for another try.
        QTest::addColumn<QString>("report"); // "lists it", "lists another", "fails"
        QTest::newRow("the report lists the deal") << "lists it";
        QTest::newRow("the report lists other deals") << "lists another";
        QTest::newRow("the report cannot be loaded") << "fails";
    }
    void timeOutSettledByTheReport()
    {
        QFETCH(QString, report);
        // The time limit is a static shared by the whole process. The guard puts it back even when
        // a check fails and returns early, so later tests do not run with 100 milliseconds.
        const auto restore =
            qScopeGuard([] { CRMService::s_resultTimeout = CRMService::kResultTimeout; });
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{{"id", 91}}));
        fx.backend->hold("POST", kPurchases); // never answered in time
        // The report is held too, so the form can be examined while the search is still open and
        // the outcome is unknown.
        fx.backend->hold("GET", kPurchases);
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, Deal{}));
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        // Short only for the save: the form's own loads must not time out on a busy machine.
        CRMService::s_resultTimeout = std::chrono::milliseconds(100);
        save(form);

        // Timed out: the report is asked for the vendor's deals; Save is locked meanwhile.
        QVERIFY(fx.backend->waitForHeld("GET", kPurchases, 1));
        // The held report request shows that the post has already timed out, so the short limit
        // has done its work. It must be lifted before the retry at the end, which has to wait for
        // a real answer.
        CRMService::s_resultTimeout = CRMService::kResultTimeout; // later saves are answered
        QVERIFY2(fx.snackText().contains(QStringLiteral("may or may not have been saved")),
                 qPrintable(fx.snackText()));
        QVERIFY(form->isSaving());
        QVERIFY(!child<RecoverySubmitButton>(form, "panelSaveButton")->isEnabled());
        QVERIFY(!child<RecoverySubmitButton>(form, "barSaveButton")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cancelButton")->isEnabled());
        // A direct call gets past the disabled buttons. While the outcome is unknown, the form
        // itself must refuse a second post.
        detach(form->save());
        QCOMPARE(postCount(), 1);
        const RecordedRequest check = fx.backend->requests("GET", kPurchases).first();
        // The search is narrowed to the vendor alone, so telling this deal from the vendor's other
        // deals is left to the form.
        QCOMPARE(check.query.query(), QStringLiteral("supplier_id=21"));
        // Kept for the end of the test, where the repeated post must carry the same key. That is
        // what lets a server recognise the second request as a repeat of the first.
        const QString key =
            fx.backend->requests("POST", kPurchases).first().header("Idempotency-Key");
        QVERIFY(!key.isEmpty());

        const QJsonObject posted = lastPost();
        // The row the server would list for this deal. Its types differ from the posted body on
        // purpose: product and supplier are numbers where text was posted, and the landing rate is
        // the text "50.00" where 50 was posted, so a match has to go by value.
        QJsonObject same{{"id", 90},
                         {"deal_code", "BUY-0090"},
                         {"product", 11},
                         {"supplier", 21},
                         {"deal_date", posted["deal_date"]},
                         {"quantity", 100},
                         {"landing_rate", "50.00"},
                         {"total_buy_payment", 5000},
                         {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        // This decoy keeps vendor, day, rate and total and differs in its quantity, 10 against
        // 100. It is listed first, so a form that simply took the first row of the report would be
        // caught.
        QJsonObject other = same;
        other["id"] = 80;
        other["quantity"] = 10; // another deal of the same vendor and day
        // This one agrees in all figures, and only its creation time, 3,600 seconds back, shows
        // that it cannot come from the post just sent. Accepting it would report a purchase as
        // saved that was not.
        QJsonObject older = same;
        older["id"] = 70; // the same figures bought an hour before
        older["created_at"] = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
        if (report == QLatin1String("lists it"))
            fx.backend->on("GET", kPurchases, FakeBackend::json(200, QJsonArray{other, same}));
        else if (report == QLatin1String("lists another"))
            fx.backend->on("GET", kPurchases, FakeBackend::json(200, QJsonArray{other, older}));
        else
            fx.backend->on("GET", kPurchases,
                           FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        // The report's answer is chosen while its request is still held, so the release ends the
        // search with the outcome this row asks for.
        fx.backend->release("GET", kPurchases);
        fx.backend->release("POST", kPurchases); // later posts are answered

        // Found in the report, the deal counts as saved: the page closes with the same result as
        // after a normal save, and the message names the deal's code.
        if (report == QLatin1String("lists it")) {
            QTRY_VERIFY(fx.closed);
            QCOMPARE(fx.result, QVariant(true));
            QCOMPARE(fx.snackText(), QStringLiteral("The purchase was saved (BUY-0090)."));
            QCOMPARE(postCount(), 1);
            return;
        }
        // The form unlocks only once the search has ended, whether it found nothing or failed.
        QTRY_VERIFY(!form->isSaving());
        // The two messages must stay apart. A report without the deal means that it was not saved,
        // while a report that could not be loaded leaves the question open.
        if (report == QLatin1String("lists another"))
            QCOMPARE(fx.snackText(),
                     QStringLiteral("The purchase was not saved. You can try again."));
        else
            QVERIFY2(fx.snackText().startsWith(
                         QStringLiteral("Whether the purchase was saved could not be checked")),
                     qPrintable(fx.snackText()));
        QVERIFY(child<RecoverySubmitButton>(form, "panelSaveButton")->isEnabled());
        QVERIFY(child<QPushButton>(form, "cancelButton")->isEnabled());
        save(form);
        QVERIFY(fx.backend->waitForRequests("POST", kPurchases, 2));
        QTRY_VERIFY(fx.closed);
        const auto posts = fx.backend->requests("POST", kPurchases);
        QCOMPARE(posts.size(), 2);
        // The retry must send an unchanged body. A key stands for one request, so the same key
        // with different content would no longer describe a repeat.
        QCOMPARE(lastPost(), posted);
        QCOMPARE(posts.last().header("Idempotency-Key"), key);
    }

    // A saved form that has nothing to close to is emptied and Save stays locked: the deal
    // cannot be posted twice.
    void savedFormThatCannotCloseIsLocked()
    {
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{{"id", 90}}));
        // Replacing the whole stack makes the form the only page, so there is no page to go back
        // to after saving.
        detach(fx.nav->pushAndRemoveAll(purchase_routes::buy()));
        BuyShareScreen *form = fx.waitForPage<BuyShareScreen>();
        QVERIFY(form);
        // This test opens the page itself and not through the fixture's openForm(), so it sets the
        // preview delay on its own.
        form->setPreviewDelay(0);
        QVERIFY(fill(form, Deal{}));
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        save(form);
        // The saved state is what to wait for here, because the page never closes.
        QTRY_VERIFY(form->isSaved());
        QCOMPARE(fx.nav->currentPage(), static_cast<QWidget *>(form));
        QCOMPARE(fx.snackText(), QStringLiteral("Purchase Created Successfully"));
        // Emptying covers the choices as well as the typed numbers, so nothing of the saved deal
        // is left to be sent again.
        QVERIFY(!form->entitySection()->entityId());
        QVERIFY(!form->entitySection()->supplierId());
        QCOMPARE(child<QLineEdit>(form, "quantityInput")->text(), QString());
        QCOMPARE(child<QLineEdit>(form, "landingRateInput")->text(), QString());
        QVERIFY(!child<RecoverySubmitButton>(form, "panelSaveButton")->isEnabled());
        QVERIFY(!child<RecoverySubmitButton>(form, "barSaveButton")->isEnabled());

        // Chosen again, the locked form still posts nothing.
        QVERIFY(fill(form, Deal{}));
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        // Called directly because the button is disabled. The count below stays at the single post
        // of the first save.
        detach(form->save());
        QVERIFY(!child<RecoverySubmitButton>(form, "panelSaveButton")->isEnabled());
        QCOMPARE(postCount(), 1);
    }
};

// The entity section: vendor search and what comes with a vendor, the deal date, new entities.
class TstPurchaseEntitySection : public QObject
{
    Q_OBJECT

    Fixture fx;

    // Asks whether the widget is visible relative to the form, so the answer depends on what the
    // section shows or hides and not on whether the window itself is on screen.
    bool shown(QWidget *form, const QString &name)
    {
        return child<QWidget>(form, name)->isVisibleTo(form);
    }

    // The dialog opens some time after the click, so it is waited for by its object name. Callers
    // check the pointer before using it.
    QDialog *openDialog(const QString &name) { return norvane::test::waitForDialog(name); }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // The lists load behind the spinner; a failed first load shows its error with Retry and
    // never the form; Retry brings the form back. A failed load of the lists over the form
    // keeps it, and what was typed, under the not-current notice; Try again keeps it unsaved.
    void listsLoadPhases()
    {
        // The product list is held before the page is pushed, because the first load starts with
        // the page and the test needs to see it unfinished.
        fx.backend->hold("GET", kProducts);
        // The page is pushed directly so that the loading state can be observed. The value it
        // would return on closing is of no interest here, hence the empty callback.
        QCoro::connect(fx.nav->push(purchase_routes::buy()), fx.window.get(),
                       [](const QVariant &) {});
        BuyShareScreen *form = nullptr;
        // The page appears only after the push has been processed. The assignment sits inside the
        // polled condition, so the pointer is set on the first try that finds the form.
        QTRY_VERIFY((form = qobject_cast<BuyShareScreen *>(fx.nav->currentPage())));
        QVERIFY(form->isLoading());
        // The shared helper walks the state view through its phases, using the given action for
        // each reload. KeepsRows tells it that a failed reload must leave the form in view.
        norvane::test::walkLoadedStatePhases(
            *fx.backend, "GET", kProducts, child<LoadedStateView>(form, "buyShareState"),
            child<QWidget>(form, "buyShareSheet"), FakeBackend::json(200, products()),
            [&] { detach(form->loadDropdowns()); }, norvane::test::FailedReload::KeepsRows);
        // A failed check inside the helper returns only from the helper. Without this test the
        // function would carry on from an unknown state and bury the first failure under others.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!form->isLoading());

        // Any of the three lists failing fails the load, in the server's words.
        typeText(form, QStringLiteral("quantityInput"), QStringLiteral("200"));
        // The typed quantity makes the form dirty. That is the state the failed reload must not
        // disturb, since leaving would then have to be confirmed.
        QVERIFY(form->leaveGuard()->isDirty());
        // Only the vendor request fails while the other lists still load, which shows that one
        // failure is enough and that the server's own text is passed on.
        fx.backend->on("GET", kVendors, FakeBackend::json(500, QJsonObject{{"detail", "Vendors down"}}));
        detach(form->loadDropdowns());
        auto *state = child<LoadedStateView>(form, "buyShareState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(state->message(),
                 QStringLiteral("Could not load products, vendors and entities: Vendors down"));
        auto *notice = child<QWidget>(state, "loadedStateStale");
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(norvane::test::showsText(notice, state->message()));
        // With a form already on screen the full error view must stay away, because it would take
        // the place of what the user is typing.
        QVERIFY(!child<QWidget>(state, "loadedStateError")->isVisible());
        QVERIFY(child<QWidget>(form, "buyShareSheet")->isVisibleTo(form));
        QCOMPARE(child<QLineEdit>(form, "quantityInput")->text(), QStringLiteral("200"));

        // The vendors answer again before the retry is pressed, so the reload can succeed and the
        // notice can go.
        fx.backend->on("GET", kVendors, FakeBackend::json(200, vendors()));
        click(notice, QStringLiteral("loadedStateStaleRetry"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!notice->isVisible());
        QCOMPARE(child<QLineEdit>(form, "quantityInput")->text(), QStringLiteral("200"));
        // A successful reload must not reset the form: the text is still there and still counts as
        // unsaved.
        QVERIFY(form->leaveGuard()->isDirty());
    }

    // A second load of the lists wins: the first one's failure, arriving last, hides nothing.
    void listsNewestLoadWins()
    {
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        auto *state = child<LoadedStateView>(form, "buyShareState");
        // The first load must be finished before the contest begins, otherwise it would be a third
        // load among the two that are compared.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The helper runs the load twice, with the failing answer for the older load and the good
        // one for the newer. The last function states what must hold afterwards: the rows phase
        // with the form visible.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kProducts, FakeBackend::json(500, QJsonObject{{"detail", "late"}}),
             FakeBackend::json(200, products()), [&] { detach(form->loadDropdowns()); },
             [&] {
                 return state->phase() == LoadedStateView::Phase::Rows &&
                        child<QWidget>(form, "buyShareSheet")->isVisibleTo(form);
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The entity and product fields offer their records as soon as the user enters them empty.
    void entityAndProductOfferOptionsOnEntry()
    {
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        auto *entity = child<ProductAutocompleteField>(form, "entityField");
        auto *product = child<ProductAutocompleteField>(form, "productField");
        QVERIFY(!entity->isListOpen());
        QVERIFY(!product->isListOpen());

        // A click into the empty field is enough. No text is typed in this test, so an open list
        // can only come from entering the field.
        QTest::mouseClick(entity->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(entity->isListOpen());
        QAbstractItemView *list = entity->optionsList();
        QCOMPARE(list->model()->rowCount(), 1);
        // The row's rectangle is in the coordinates of the viewport, so the click has to go to the
        // viewport and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(form->entitySection()->entityName(), std::optional<QString>("Brevanta Capital"));

        QTest::mouseClick(product->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(product->isListOpen());
        // Only one list may be open at a time; choosing the entity and moving on to the product
        // must have closed the first.
        QVERIFY(!entity->isListOpen());
        QCOMPARE(product->optionsList()->model()->index(0, 0).data().toString(),
                 QStringLiteral("Orbit Pharma"));
    }

    // The three searches take a click and several typed letters, keep them and the focus, and
    // their lists narrow: the entity and product options as typed, the vendors on Enter.
    void searchesTakeAClickAndTyping_data()
    {
        // The vendor field has no list of its own that opens while typing, so the test treats it
        // apart from the two picker fields.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("entity") << "entityField"
                                << "brev" << QStringList{"Brevanta Capital"};
        QTest::newRow("product") << "productField"
                                 << "orb" << QStringList{"Orbit Pharma"};
        QTest::newRow("vendor") << "vendorSearch"
                                << "vega" << QStringList{"Vega Holdings"};
    }
    void searchesTakeAClickAndTyping()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        // A second record is added to the entities, and likewise to the products, because
        // narrowing cannot be seen in a list of one: the expected single name would be there
        // without any filtering.
        fx.backend->on("GET", kEntities,
                       FakeBackend::json(200, QJsonArray{entities().first(),
                                                         QJsonObject{{"id", 2},
                                                                     {"name", "Kestrel Holdings"},
                                                                     {"code", "KH"}}}));
        fx.backend->on("GET", kProducts,
                       FakeBackend::json(
                           200, QJsonArray{products().first(), QJsonObject{{"id", 12},
                                                                           {"name", "Zircon Steel"},
                                                                           {"code", "ZIR"}}}));
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        QTRY_VERIFY(!form->isLoading());
        // The vendor search is a plain line edit, while the other two are pickers that contain
        // one. Picker is null in the vendor case and must not be used there.
        const bool vendor = field == QLatin1String("vendorSearch");
        auto *picker = vendor ? nullptr : child<ProductAutocompleteField>(form, field);
        QLineEdit *edit = vendor ? child<QLineEdit>(form, field) : picker->lineEdit();
        QVERIFY(edit->isVisible());
        const QString fault = norvane::test::clickTypingFault(edit, typed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QStringList names;
        if (vendor) {
            // Vendors are searched on Enter only, so the key comes after the typing check and the
            // matches are read from the section, not from an option list.
            QTest::keyClick(edit, Qt::Key_Return);
            for (const QJsonObject &v : form->entitySection()->vendorMatches())
                names << v.value("name").toString();
        } else {
            QTRY_VERIFY(picker->isListOpen());
            const QAbstractItemModel *rows = picker->optionsList()->model();
            for (int r = 0; r < rows->rowCount(); ++r)
                names << rows->index(r, 0).data().toString();
        }
        // The whole list is compared, so a record that should have been filtered out fails the row
        // just as a missing one does.
        QCOMPARE(names, shown);
        // Opening or refreshing the list must neither replace the typed text with a completed name
        // nor take the focus, or the next letter would go astray.
        QCOMPARE(edit->text(), typed);
        QVERIFY(edit->hasFocus());
    }

    void vendorSearch()
    {
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        PurchaseEntitySection *section = form->entitySection();
        auto *search = child<QLineEdit>(form, "vendorSearch");

        // Two letters are below the minimum, so the search must not run at all: the user gets the
        // message and the matches stay empty.
        typeText(search, QStringLiteral("ve"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(fx.snackText(), QStringLiteral("Minimum 3 characters required"));
        QVERIFY(section->vendorMatches().isEmpty());

        // Blanks around three letters: the three letters are searched, by name or code.
        typeText(search, QStringLiteral("  ven  "));
        // Started through the search action this time, so both ways of searching, Enter and the
        // action, are covered.
        child<QAction>(form, "vendorSearchAction")->trigger();
        QCOMPARE(section->vendorMatches().size(), 1);
        QVERIFY(shown(form, "vendorMatches"));

        // A direct vendor (empty associate id) with an introducer.
        QVERIFY(chooseVendor(form, QStringLiteral("VT0")));
        // Ids are held as text whatever type the server used, which is why the posted supplier is
        // "21" and not 21.
        QCOMPARE(section->supplierId(), std::optional<QString>("21"));
        QVERIFY(!section->viaAssociate());
        QVERIFY(!shown(form, "linkedAssociate"));
        QVERIFY(!shown(form, "rateToAssociateInput"));
        QCOMPARE(child<RecoveryReadOnly>(form, "introducer")->value(),
                 QStringLiteral("Ravi Iyer (IN9)"));
        QVERIFY(shown(form, "dealDate"));
        QCOMPARE(child<RecoveryReadOnly>(form, "loggedUser")->value(), QStringLiteral("Asha Rao"));
        QVERIFY(!shown(form, "vendorMatches"));

        // A vendor through associate 7 (a number) holds its id as text.
        QVERIFY(chooseVendor(form, QStringLiteral("vega")));
        QVERIFY(section->viaAssociate());
        QCOMPARE(section->associateId(), std::optional<QString>("7"));
        QCOMPARE(child<RecoveryReadOnly>(form, "linkedAssociate")->value(),
                 QStringLiteral("Meera Shah"));
        QVERIFY(shown(form, "rateToAssociateInput"));
        QVERIFY(!shown(form, "introducer"));

        // One more character drops the vendor and all that came with it.
        QTest::keyClick(search, 'x');
        QVERIFY(!section->supplierId());
        QVERIFY(!section->viaAssociate());
        QVERIFY(!section->associateId());
        QVERIFY(!shown(form, "dealDate"));
        QVERIFY(!shown(form, "loggedUser"));
        QVERIFY(!shown(form, "rateToAssociateInput"));
    }

    void dealDatePicked()
    {
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, Deal{}));
        // The preview for today's date is settled first, so that the later request for the new
        // date can be told from it.
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        auto *dateInput = child<QLineEdit>(form, "dealDateInput");
        QCOMPARE(dateInput->text(), today());
        click(dateInput);
        QDialog *picker = openDialog(QStringLiteral("datePickDialog"));
        QVERIFY(picker);
        auto *calendar = child<QCalendarWidget>(picker, "datePickerCalendar");
        // The calendar opens on the deal date already in the field, here today, and not on an
        // arbitrary day.
        QCOMPARE(calendar->selectedDate(), date_utils::todayIst());
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        // Selecting a day in the calendar is not yet a choice; the date reaches the form with the
        // OK button below.
        calendar->setSelectedDate(QDate(2024, 3, 5));
        click(picker, "datePickerOk");
        QTRY_COMPARE(form->entitySection()->dealDate(), QStringLiteral("2024-03-05"));
        QCOMPARE(dateInput->text(), QStringLiteral("2024-03-05"));
        // A new date is a new preview.
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        QCOMPARE(fx.backend->requests("GET", kPreview).last().query.queryItemValue("deal_date"),
                 QStringLiteral("2024-03-05"));
    }

    // The deal date is a boxed read-only field like "Logged User" beside it, not a bare line;
    // a click or Enter opens the picker, typing does not change it.
    void dealDateLooksLikeAField()
    {
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(chooseVendor(form, QStringLiteral("VT0")));
        auto *dateInput = child<QLineEdit>(form, "dealDateInput");
        // The comparison is with the inner box of the read-only field, because the outer widget is
        // not the part that is drawn as a box.
        QWidget *userBox = child<RecoveryReadOnly>(form, "loggedUser")->child();
        // Height and appearance mean something only once both widgets are laid out and shown, so
        // the measurements wait for that.
        QTRY_VERIFY(dateInput->isVisible() && userBox->isVisible());
        // As high as the boxes beside it (text fields and read-only boxes differ by a pixel).
        QVERIFY2(
            qAbs(dateInput->height() - userBox->height()) <= 1,
            qPrintable(QStringLiteral("%1 vs %2").arg(dateInput->height()).arg(userBox->height())));
        // The same fill inside the box, and a border round it.
        const QImage date = dateInput->grab().toImage();
        const QImage user = userBox->grab().toImage();
        // The point is taken from the size of the grabbed image, not of the widget, because the
        // two differ on screens with a scale factor. It lies 40 pixels in from the right edge at
        // half height, clear of the border.
        const QPoint inside(date.width() - 40, date.height() / 2);
        QCOMPARE(date.pixelColor(inside), user.pixelColor(user.width() - 40, user.height() / 2));
        QCOMPARE(date.pixelColor(0, date.height() / 2), user.pixelColor(0, user.height() / 2));
        // Column 0 is the edge of the box. It must differ from the fill, because two fields
        // without any border would pass the comparisons above.
        QVERIFY(date.pixelColor(0, date.height() / 2) != date.pixelColor(inside));

        // The field takes the keyboard focus but not the characters, so the date can change only
        // through the picker.
        QTest::keyClicks(dateInput, QStringLiteral("99"));
        QCOMPARE(dateInput->text(), today());
        dateInput->setFocus();
        QTest::keyClick(dateInput, Qt::Key_Return);
        QDialog *picker = openDialog(QStringLiteral("datePickDialog"));
        QVERIFY(picker);
        // Cancelling must leave the date alone, which the last check confirms.
        click(picker, "datePickerCancel");
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(form->entitySection()->dealDate(), today());
    }

    // The matches list is as high as its rows, up to 220; beyond that it scrolls.
    void vendorMatchesFitTheirRows()
    {
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        PurchaseEntitySection *section = form->entitySection();
        QList<QJsonObject> vendors;
        // The numbers are padded to two digits, "Vendor 01" to "Vendor 30", so that each search
        // below matches a known number of rows.
        for (int i = 1; i <= 30; ++i)
            vendors << QJsonObject{
                {"id", 100 + i},
                {"name", QStringLiteral("Vendor %1").arg(i, 2, 10, QLatin1Char('0'))},
                {"code", QStringLiteral("V%1").arg(i)}};
        // The generated vendors go straight into the section, with its entities kept and no
        // products, since only the vendor search matters here.
        section->setOptions(section->entities(), {}, vendors);
        auto *search = child<QLineEdit>(form, "vendorSearch");
        auto *matches = child<QListView>(form, "vendorMatches");

        const auto heightFor = [&](const QString &text) {
            typeText(search, text);
            QTest::keyClick(search, Qt::Key_Return);
            // Lets pending layout work finish before the height is read. A hidden list gives −1,
            // so it cannot be mistaken for a list of some height.
            QCoreApplication::processEvents();
            return matches->isVisible() ? matches->height() : -1;
        };
        const int one = heightFor(QStringLiteral("Vendor 07"));
        QCOMPARE(section->vendorMatches().size(), 1);
        // No empty room for a second row.
        QVERIFY2(one < 2 * matches->sizeHintForRow(0), qPrintable(QString::number(one)));
        // The one row is shown whole, with no room to scroll.
        QVERIFY(matches->viewport()->rect().contains(
            matches->visualRect(matches->model()->index(0, 0))));
        QCOMPARE(matches->verticalScrollBar()->maximum(), 0);

        const int several = heightFor(QStringLiteral("Vendor 1"));
        // "Vendor 1" matches 10 to 19, ten rows. Thanks to the padding "Vendor 01" is not among
        // them; unpadded names would have given eleven.
        QCOMPARE(section->vendorMatches().size(), 10);
        QVERIFY(several > one);
        QVERIFY(several <= 220);

        // Thirty rows need more than the limit, so the height must be exactly 220 and the rest has
        // to be reachable by scrolling.
        QCOMPARE(heightFor(QStringLiteral("Vendor")), 220);
        QCOMPARE(section->vendorMatches().size(), 30);
        QVERIFY(matches->verticalScrollBar()->maximum() > 0);
    }

    void createEntity()
    {
        // The answers are used up in order, a refusal first and then a created entity, so an
        // unexpected post for the empty name would take the refusal and upset the steps after it.
        fx.backend->onSequence(
            "POST", kEntities,
            {FakeBackend::json(400, QJsonObject{{"error", "Name already used"}}),
             FakeBackend::json(201, QJsonObject{{"id", 5}, {"name", "New Co"}})});
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        auto *button = child<QPushButton>(form, "createEntityButton");

        // An empty name sends nothing.
        click(button);
        QDialog *dialog = openDialog(QStringLiteral("createEntityDialog"));
        QVERIFY(dialog);
        // The dialog may be deleted once it closes. The guarded pointer then turns null, where the
        // plain one would be left pointing at freed memory, so the check below accepts either gone
        // or hidden.
        QPointer<QDialog> empty(dialog);
        click(dialog, "createEntityConfirm");
        QTRY_VERIFY(!empty || !empty->isVisible());

        // A refusal is shown; it answers the only post (the empty name sent nothing).
        click(button);
        dialog = openDialog(QStringLiteral("createEntityDialog"));
        QVERIFY(dialog);
        typeText(dialog, "entityNameInput", QStringLiteral("New Co"));
        click(dialog, "createEntityConfirm");
        QTRY_COMPARE(fx.snackText(), QStringLiteral("Name already used"));
        QCOMPARE(fx.backend->requests("POST", kEntities).size(), 1);
        // A refused creation must choose nothing, and the button has to be usable again for the
        // next try.
        QVERIFY(!form->entitySection()->entityId());
        QVERIFY(button->isEnabled());

        // The created entity becomes the chosen one.
        click(button);
        dialog = openDialog(QStringLiteral("createEntityDialog"));
        QVERIFY(dialog);
        // Blanks are typed around the name on purpose; the posted name must come without them.
        typeText(dialog, "entityNameInput", QStringLiteral("  New Co "));
        click(dialog, "createEntityConfirm");
        // The id 5 arrives as a number and is held as text, like the ids that come with the loaded
        // lists.
        QTRY_COMPARE(form->entitySection()->entityId(), std::optional<QString>("5"));
        QCOMPARE(fx.backend->requests("POST", kEntities).last().json()["name"].toString(),
                 QStringLiteral("New Co"));
        // The new entity joins the one already loaded, so it can be offered again without
        // reloading the lists.
        QCOMPARE(form->entitySection()->entities().size(), 2);
        QCOMPARE(child<ProductAutocompleteField>(form, "entityField")->lineEdit()->text(),
                 QStringLiteral("New Co ()"));
    }
};

// Both classes are declared in a .cpp file with Q_OBJECT, so the output of moc has to be included
// here, after their definitions. Without it their meta-object code would be missing at link time.
NORVANE_TEST(TstBuyShareScreen)
NORVANE_TEST(TstPurchaseEntitySection)
#include "tst_buy_share_screen.moc"
