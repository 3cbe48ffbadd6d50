/*
 * Tests the approval detail of a purchase: its computed payments, approving, rejecting with a
 * reason, and editing the charges, all against a fake backend. open() pushes the detail route with
 * a shared record and stores the page's result in the fixture; row() and visible() then read what
 * is displayed. The record is shared on purpose, since a saved charge edit is written into it and
 * checked there. Permissions are put into the fake secure store before the page opens. Timeout
 * tests shorten a global limit and put it back through a scope guard.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "tst_purchase_support.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/screens/purchase_approve_detail.h"

#include "core/theme/app_theme.h"
#include "core/widgets/copyable_code.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>

using namespace purchase_test;
using norvane::test::click;
using norvane::test::typeText;

namespace {

// The 42 in these paths is the id in pending(). unreadIdSendsNothing() takes that id away.
const QString kApprove = QStringLiteral("/api/crm/share-purchases/42/approve/");
const QString kReject = QStringLiteral("/api/crm/share-purchases/42/reject/");
const QString kCharges = QStringLiteral("/api/crm/share-purchases/42/edit-charges/");

// A pending purchase as the approval queue holds it.
QJsonObject pending(const QJsonObject &overrides = {})
{
    // Amounts are numbers in some fields and text in others, so the screen has to read both. The
    // figures expected below follow from quantity 100, landing rate 50, associate rate 40, duty
    // 7.5 and vendor TDS 5.
    QJsonObject record{{"id", 42},
                       {"deal_code", "BUY-0042"},
                       {"status", "PENDING"},
                       {"supplier_name", "Vega Holdings"},
                       {"quantity", 100},
                       {"landing_rate", "50.00"},
                       {"landing_rate_to_ba", "40"},
                       {"cost_to_brevanta", 4900},
                       {"stamp_duty_percent", 0.015},
                       {"stamp_duty_paid_by", "VENDOR"},
                       {"stamp_duty_value", "7.5"},
                       {"vendor_tds_mode", "APPLY"},
                       {"vendor_tds_amount", 5},
                       {"due_payment_introducer", 0}};
    // Replaces whole keys. A null override stays in the record as null, which is a different input
    // from a missing key; a test that needs the key gone removes it itself.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        record.insert(it.key(), *it);
    return record;
}

} // namespace

// The approval detail: its net payments (the form's arithmetic), the charge edit, approval
// and rejection against the fake backend.
class TstPurchaseApprovalDetail : public QObject
{
    Q_OBJECT

    Fixture fx;

    // Opens the detail route for record, shared with the test as the queue shares it.
    PurchaseApproveDetail *open(const SharedPurchaseRecord &record)
    {
        // The callback runs when the page leaves the navigator, so fx.closed also serves the tests
        // as the sign that the detail is still open.
        QCoro::connect(fx.nav->push(purchase_routes::approvalDetail(),
                                    purchase_routes::approvalDetailArgs(record)),
                       fx.window.get(), [this](const QVariant &r) {
                           fx.result = r;
                           fx.closed = true;
                       });
        // The outcome of the wait is ignored because the pointer tells it: null if the detail did
        // not become the current page in time.
        PurchaseApproveDetail *detail = nullptr;
        (void)QTest::qWaitFor([&] {
            detail = qobject_cast<PurchaseApproveDetail *>(fx.nav->currentPage());
            return detail != nullptr;
        });
        return detail;
    }

    // The value shown in a card row (the newest body's, older ones wait for deletion).
    static QString row(QWidget *detail, const QString &label)
    {
        // Returns an empty text when no visible label has this name, and tests use that to check
        // that a row is absent.
        const auto labels = detail->findChildren<QLabel *>(QStringLiteral("infoValue:") + label);
        // Searched from the end because a redraw can leave the old body among the children for a
        // while. Taking the first match could return a value from before the change.
        for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
            if ((*it)->isVisibleTo(detail))
                return (*it)->text();
        }
        return {};
    }

    // Returns null when no widget of that name is visible within root, so it doubles as the check
    // that something is not offered. qobject_cast on that null gives null again, so callers can
    // cast before they check.
    static QWidget *visible(QWidget *root, const QString &name)
    {
        for (QWidget *w : root->findChildren<QWidget *>(name)) {
            if (w->isVisibleTo(root))
                return w;
        }
        return nullptr;
    }

    // Fills the store the permission check reads, with the codes as JSON text. It has to run
    // before open(), because the page looks up the permission as it opens.
    void setPermissions(const QStringList &codes, bool superUser = false)
    {
        auto &store = norvane::test::fakeSecureStore().values;
        store[TokenStorage::kPermissions] =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codes)).toJson());
        store[TokenStorage::kIsSuperuser] =
            superUser ? QStringLiteral("true") : QStringLiteral("false");
        store[TokenStorage::kCrmRole] = superUser ? QStringLiteral("ADMIN") : QStringLiteral("RM");
    }

private slots:
    // Set up before each test and data row, so unlike a fixture filled by open(), replies can be
    // registered before the page exists.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // The net payments of a stored purchase; the vendor is paid at the associate rate, as the
    // form computes it.
    void netPayments_data()
    {
        QTest::addColumn<QJsonObject>("overrides");
        QTest::addColumn<QStringList>(
            "rows"); // total, net due vendor, associate TDS, net due associate

        // Total 100 × 50 = 5,000. The vendor is paid at 40: 4,000 less TDS 5 is 3,995. The
        // difference of 10 a share is the associate's 1,000, less 20 TDS (2%), which leaves 980.
        QTest::newRow("vendor pays")
            << QJsonObject{} << QStringList{"₹5,000.00", "₹3,995.00", "₹20.00", "₹980.00"};
        // The duty of 7.50 is added to both the total and the vendor's due: 5,000 + 7.50 and 3,995
        // + 7.50. When the vendor pays it, neither figure changes.
        QTest::newRow("company pays") << QJsonObject{{"stamp_duty_paid_by", "SELF"}}
                                      << QStringList{"₹5,007.50", "₹4,002.50", "₹20.00", "₹980.00"};
        // Without an associate rate the vendor is paid at the landing rate: 5,000 - 5 = 4,995, and
        // the associate rows are left out. Rate 0 below means the same as null.
        QTest::newRow("no associate rate") << QJsonObject{{"landing_rate_to_ba", QJsonValue::Null}}
                                           << QStringList{"₹5,000.00", "₹4,995.00", "", ""};
        QTest::newRow("associate rate 0") << QJsonObject{{"landing_rate_to_ba", 0}}
                                          << QStringList{"₹5,000.00", "₹4,995.00", "", ""};
        // The commas must not cut the numbers short: 1,000 × 1,234.50 = 12,34,500, less TDS
        // 1,234.50 gives 12,33,265.50. The duty of 185.18 is the vendor's and does not count.
        QTest::newRow("grouped text amounts")
            << QJsonObject{{"quantity", "1,000"},
                           {"landing_rate", "1,234.50"},
                           {"landing_rate_to_ba", QJsonValue::Null},
                           {"stamp_duty_value", "185.18"},
                           {"vendor_tds_amount", "1,234.50"}}
            << QStringList{"₹12,34,500.00", "₹12,33,265.50", "", ""};
    }
    void netPayments()
    {
        QFETCH(QJsonObject, overrides);
        QFETCH(QStringList, rows);
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending(overrides)));
        QVERIFY(detail);
        QCOMPARE(row(detail, "Total Purchase"), rows[0]);
        QCOMPARE(row(detail, "Net Due Vendor"), rows[1]);
        QCOMPARE(row(detail, "Associate TDS"), rows[2]);
        QCOMPARE(row(detail, "Net Due Associate"), rows[3]);
        // The rate row comes and goes with the associate's TDS row, so an associate is displayed
        // completely or not at all.
        QCOMPARE(row(detail, "Rate To Associate").isEmpty(), rows[2].isEmpty());
        // This figure is read from the record and not computed, so it is the same in all data
        // rows.
        QCOMPARE(row(detail, "Cost To Brevanta"), QStringLiteral("₹4,900.00"));
    }

    // Opened without a purchase (no arguments), the net payments have no figures to tell:
    // each row reads "-", never ₹0.00.
    void noPurchaseNoFigures()
    {
        // The page's result is not needed here, so the task is detached and the page is awaited by
        // its type instead of through open().
        detach(fx.nav->push(purchase_routes::approvalDetail()));
        auto *detail = fx.waitForPage<PurchaseApproveDetail>();
        QVERIFY(detail);
        for (const char *name :
             {"Cost To Brevanta", "Total Purchase", "Net Due Vendor", "Due Introducer"})
            QCOMPARE(row(detail, QString::fromLatin1(name)), QStringLiteral("-"));
    }

    // Amounts of the record show in the one money form, whatever form they were sent in.
    void recordAmounts_data()
    {
        QTest::addColumn<QJsonObject>("overrides");
        QTest::addColumn<QStringList>("rows"); // landing rate, stamp duty value, vendor TDS
        QTest::newRow("as numbers and text")
            << QJsonObject{} << QStringList{"₹50.00", "₹7.50", "₹5.00"};
        // The third decimal is rounded, 1,26,000.005 to ₹1,26,000.01, and the plain number 1260000
        // gets the same Indian grouping as the text values.
        QTest::newRow("grouped text") << QJsonObject{{"landing_rate", "1,260"},
                                                     {"stamp_duty_value", "1,26,000.005"},
                                                     {"vendor_tds_amount", 1260000}}
                                      << QStringList{"₹1,260.00", "₹1,26,000.01", "₹12,60,000.00"};
        // A null amount reads "-", so that an unknown value cannot be taken for a zero.
        QTest::newRow("missing") << QJsonObject{{"stamp_duty_value", QJsonValue::Null}}
                                 << QStringList{"₹50.00", "-", "₹5.00"};
    }
    void recordAmounts()
    {
        QFETCH(QJsonObject, overrides);
        QFETCH(QStringList, rows);
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending(overrides)));
        QVERIFY(detail);
        QCOMPARE(row(detail, "Landing Rate"), rows[0]);
        QCOMPARE(row(detail, "Stamp Duty Value"), rows[1]);
        QCOMPARE(row(detail, "Vendor TDS Amount"), rows[2]);
        QCOMPARE(row(detail, "Rate To Associate"), QStringLiteral("₹40.00"));
    }

    // A stored rate to the associate above the landing rate is named, not shown as negative
    // associate amounts.
    void associateAboveLandingRefused()
    {
        // With 60 against a landing rate of 50 the associate's share would be 100 × (50 - 60) =
        // -1,000. The refusal note takes the place of these rows.
        PurchaseApproveDetail *detail =
            open(std::make_shared<QJsonObject>(pending({{"landing_rate_to_ba", 60}})));
        QVERIFY(detail);
        QVERIFY(row(detail, "Associate TDS").isEmpty());
        QVERIFY(row(detail, "Net Due Associate").isEmpty());
        auto *note = qobject_cast<QLabel *>(visible(detail, "paymentRefusal"));
        QVERIFY(note);
        QCOMPARE(note->text(),
                 QStringLiteral("Rate to Associate cannot be above the Landing Rate"));
    }

    // The deal the form posts, opened in the detail: the same Net Due Vendor and total.
    void agreesWithTheForm_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("toAssociate");
        QTest::addColumn<QString>("paidBy");
        QTest::newRow("through an associate, company pays") << "Vega"
                                                            << "40"
                                                            << "Company";
        QTest::newRow("through an associate, vendor pays") << "Vega"
                                                           << "42.5"
                                                           << "Vendor";
        QTest::newRow("direct") << "Venkat"
                                << ""
                                << "Vendor";
    }
    void agreesWithTheForm()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, toAssociate);
        QFETCH(QString, paidBy);
        fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{{"id", 42}}));
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        Deal deal;
        // The associate cases use a quantity and rates that do not give round products, such as
        // 137 × 51.35 = 7,034.95, so that a difference in rounding between form and detail can
        // show.
        deal.vendor = vendor;
        deal.quantity = QStringLiteral("137");
        deal.landingRate = QStringLiteral("51.35");
        deal.rateToAssociate = toAssociate;
        deal.paidBy = paidBy;
        QVERIFY(fill(form, deal));
        // The panel's figures are read only after the preview is accepted, and before saving,
        // because the form closes once the save succeeds.
        QTRY_COMPARE(form->previewState(), BuyShareScreen::PreviewState::Accepted);
        const QString formDue = panelValue(form, "figureDueVendor");
        const QString formTotal = panelValue(form, "figureTotal");
        click(form, QStringLiteral("panelSaveButton"));
        QVERIFY(fx.backend->waitForRequests("POST", kPurchases, 1));
        QTRY_VERIFY(fx.closed);

        // The detail gets exactly what the form posted, with just the id and status added that a
        // stored pending purchase has. A field that the two screens read differently would make
        // the figures differ.
        QJsonObject record = fx.backend->requests("POST", kPurchases).last().json().toObject();
        record.insert(QStringLiteral("id"), 42);
        record.insert(QStringLiteral("status"), QStringLiteral("PENDING"));
        // The form and the detail report through the same flag, and closing the form has just set
        // it.
        fx.closed = false;
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(record));
        QVERIFY(detail);
        // Compared as numbers, because the panel and the card need not write an amount in the same
        // form.
        QCOMPARE(json::parseNumber(row(detail, "Net Due Vendor")), json::parseNumber(formDue));
        QCOMPARE(json::parseNumber(row(detail, "Total Purchase")), json::parseNumber(formTotal));
        // Empty texts on both sides could compare equal as well, so this makes sure there was a
        // figure to compare.
        QVERIFY(!formDue.isEmpty());
    }

    void approveRoundTrip()
    {
        // The first press gets the 403, the second the 200. The hold is set between the two, so
        // the refusal comes through at once and just the second press is caught half-way.
        fx.backend->onSequence("POST", kApprove,
                               {FakeBackend::json(403, QJsonObject{{"detail", "Not your deal"}}),
                                FakeBackend::json(200, QJsonObject{{"ok", true}})});
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        QSignalSpy decided(detail, &PurchaseApproveDetail::decided);
        auto *approve = child<QPushButton>(detail, "approveButton");
        auto *reject = child<QPushButton>(detail, "rejectButton");

        // A refusal is shown and the buttons come back.
        click(approve);
        QTRY_COMPARE(fx.snackText(), QStringLiteral("Not your deal"));
        QVERIFY(approve->isEnabled());
        QVERIFY(!fx.closed);

        fx.backend->hold("POST", kApprove);
        click(approve);
        // Checked without waiting: the page has to be busy by the time the click returns, or a
        // quick second press could send the approval twice.
        QVERIFY(detail->isBusy());
        QVERIFY(!approve->isEnabled());
        QVERIFY(!reject->isEnabled());
        QVERIFY(fx.backend->waitForHeld("POST", kApprove, 1));
        fx.backend->release("POST", kApprove);
        QTRY_VERIFY(fx.closed);
        QCOMPARE(fx.result, QVariant(true));
        // One signal for two presses, so the refusal did not count as a decision.
        QCOMPARE(decided.size(), 1);
        QCOMPARE(fx.snackText(), QStringLiteral("Purchase Approved"));
        QCOMPARE(fx.backend->requests("POST", kApprove).size(), 2);
        QVERIFY(fx.backend->requests("POST", kApprove).last().body.isEmpty());
    }

    // No answer in time: the user is told the purchase may or may not have been approved, the
    // screen stays, and the buttons come back once the guard has ended.
    void approveTimeOutIsNotConfirmed()
    {
        fx.backend->on("POST", kApprove, FakeBackend::json(200, QJsonObject{{"ok", true}}));
        fx.backend->hold("POST", kApprove);
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        // Shortened only after the page is open, so that opening it is not subject to the 200 ms
        // limit.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(detail, "approveButton");
        QVERIFY(detail->isBusy());
        QVERIFY(fx.waitForSnack(
            QStringLiteral("No answer from the server in time: the purchase may or may not have "
                           "been approved.")));
        QTRY_VERIFY(!detail->isBusy());
        QVERIFY(child<QPushButton>(detail, "approveButton")->isEnabled());
        QVERIFY(!fx.closed);
        // One request: the page does not repeat an approval of unknown outcome by itself. The user
        // decides with the buttons that have come back.
        QCOMPARE(fx.backend->requests("POST", kApprove).size(), 1);
        fx.backend->releaseAll();
    }

    // A record whose id was never read is not approved or rejected as record 0: nothing is
    // sent and the refusal is shown.
    void unreadIdSendsNothing()
    {
        // With the key missing the id reads as 0, the number named in the refusal.
        QJsonObject record = pending();
        record.remove("id");
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(record));
        QVERIFY(detail);
        click(detail, "approveButton");
        QTRY_COMPARE(fx.snackText(), QStringLiteral("Invalid record id (0): nothing was sent."));
        QVERIFY(!fx.closed);
        QVERIFY(child<QPushButton>(detail, "approveButton")->isEnabled());
        // Looks at all recorded requests and not just those for kApprove, because a wrong request
        // would go to a path with another id in it.
        for (const RecordedRequest &sent : fx.backend->requests())
            QVERIFY2(sent.method != "POST", qPrintable(sent.path));
    }

    // The white bar spans the window: back at its left with the title beside it and the deal
    // code under the title, the bell at its right.
    void appBarAtTheEdges()
    {
        fx.window->resize(1280, 800);
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        // Waited for, because the page takes the new window width only when the layout has been
        // processed.
        QTRY_COMPARE(detail->width(), 1280);
        // Maps each widget into the detail's coordinates. The widgets can have different parents,
        // so their own positions could not be compared.
        const auto place = [detail](const char *name) {
            auto *w = child<QWidget>(detail, name);
            return QRect(w->mapTo(detail, QPoint(0, 0)), w->size());
        };
        const QRect back = place("backButton");
        const QRect title = place("appBarTitle");
        const QRect code = place("detailDealCode");
        const QRect bell = place("notificationBell");
        QVERIFY2(back.left() <= 16, qPrintable(QString::number(back.left())));
        // QRect::right() is left + width - 1. With a width of 1280, a margin of 16 pixels puts the
        // bell's right edge at 1263, which is 1280 - 17.
        QVERIFY2(bell.right() >= 1280 - 17, qPrintable(QString::number(bell.right())));
        QVERIFY(title.left() > back.right() && title.left() - back.right() <= 16);
        QVERIFY(code.top() >= title.bottom());
        QCOMPARE(code.left(), title.left());
        QCOMPARE(child<CopyableCode>(detail, "detailDealCode")->shownText(),
                 QStringLiteral("BUY-0042"));
        QCOMPARE(child<QLabel>(detail, "appBarTitle")->text(), QStringLiteral("Purchase Details"));
    }

    // In the application's look, "Cancel" of the reject dialog is a plain text button and
    // "Reject" the red filled one.
    void rejectDialogButtons()
    {
        // Created before the page so that the page and its dialog are built in this look. It is a
        // local object, so the look ends with the test.
        const norvane::test::AppLookScope appLook;
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        click(detail, "rejectButton");
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("rejectPurchaseDialog"));
        QVERIFY(dialog);
        const QImage shot = dialog->grab().toImage();
        // Samples a point 4 pixels in from the button's left edge at half its height, which hits
        // the button's filling and not its text.
        const auto inside = [&](const char *name) {
            auto *button = child<QPushButton>(dialog, name);
            const QPoint at = button->mapTo(dialog, QPoint(4, button->height() / 2));
            return shot.pixelColor(at);
        };
        const QColor page = shot.pixelColor(2, 2);
        // The same colour as the dialog's corner means that Cancel has no filling of its own.
        QCOMPARE(inside("rejectCancel"), page);
        const QColor reject = inside("rejectConfirm");
        QVERIFY2(reject.red() > 150 && reject.blue() < 100, qPrintable(reject.name()));
        // Dismissed: the dialog goes once the detail has gone on, having sent nothing.
        QPointer<QDialog> dismissed(dialog);
        dialog->reject();
        QTRY_VERIFY(dismissed.isNull());
        QCOMPARE(fx.backend->pendingReplies("POST", kReject), 0);
        QCOMPARE(fx.backend->requests("POST", kReject).size(), 0);
    }

    void rejectRoundTrip()
    {
        fx.backend->on("POST", kReject, FakeBackend::json(201, QJsonObject{}));
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        click(detail, "rejectButton");
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("rejectPurchaseDialog"));
        QVERIFY(dialog);

        // A reason of blanks only cannot be sent.
        typeText(dialog, "rejectReason", QStringLiteral("   "));
        click(dialog, "rejectConfirm");
        QVERIFY(dialog->isVisible());
        // Blanks trim to nothing, so the press sends no request and the dialog stays for another
        // try.
        QCOMPARE(fx.backend->pendingReplies("POST", kReject), 0);
        QCOMPARE(fx.backend->requests("POST", kReject).size(), 0);

        typeText(dialog, "rejectReason", QStringLiteral("  Rate too high  "));
        click(dialog, "rejectConfirm");
        QTRY_VERIFY(fx.closed);
        QCOMPARE(fx.result, QVariant(true));
        // The blanks around the reason are trimmed before sending, and nothing but the reason is
        // in the body.
        QCOMPARE(fx.backend->requests("POST", kReject).last().json().toObject(),
                 (QJsonObject{{"reason", "Rate too high"}}));
        QCOMPARE(fx.snackText(), QStringLiteral("Purchase Rejected"));
    }

    // A refused or unsent reject brings the reason dialog back with what was typed and why it
    // failed; leaving it then asks first, and a resend that goes through closes the detail.
    void failedRejectComesBackWithTheReason_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("failure");
        // "refused" reaches the backend and is answered with 400. "unsent" never gets a
        // connection, so its text comes from the application itself and not from a reply.
        QTest::newRow("refused") << true << QStringLiteral("Purchase is locked");
        QTest::newRow("unsent") << false << net::unsentText(net::Typed::Kept);
    }
    void failedRejectComesBackWithTheReason()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, failure);
        fx.backend->on("POST", kReject,
                       FakeBackend::json(400, QJsonObject{{"error", "Purchase is locked"}}));
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        click(detail, "rejectButton");
        QPointer<QDialog> dialog =
            norvane::test::waitForDialog(QStringLiteral("rejectPurchaseDialog"));
        QVERIFY(dialog);
        typeText(dialog, "rejectReason", QStringLiteral("Rate too high"));
        QTcpServer closed;
        const QString base = fx.backend->baseUrl();
        if (!reachable) {
            // Listening once and closing again yields a local port with nobody behind it, so the
            // connection is refused quickly instead of running into a timeout.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        // The base address is global. The guard restores it even if a check below fails before the
        // explicit reset.
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        click(dialog, "rejectConfirm");
        QTRY_COMPARE(fx.snackText(), failure);
        // The first dialog has to be gone before the next lookup. Both have the same object name,
        // and the old one could be found instead of the new one.
        QTRY_VERIFY(!dialog);
        dialog = norvane::test::waitForDialog(QStringLiteral("rejectPurchaseDialog"));
        QVERIFY2(dialog, "the reason dialog did not come back");
        QCOMPARE(norvane::test::child<QPlainTextEdit>(dialog, "rejectReason")->toPlainText(),
                 QStringLiteral("Rate too high"));
        QCOMPARE(norvane::test::child<QLabel>(dialog, "rejectFailure")->text(), failure);

        // What came back counts as typed: Cancel asks before it goes.
        click(dialog, "rejectCancel");
        QDialog *ask = norvane::test::waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, "leaveGuardKeep");
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog && dialog->isVisible());

        // The address and the 201 are both put in place before the resend, so that it succeeds in
        // either data row.
        ApiConfig::setBaseUrl(base);
        fx.backend->on("POST", kReject, FakeBackend::json(201, QJsonObject{}));
        // The backend has recorded one request in the "refused" row and none in the "unsent" row,
        // so the check below compares with this count and not with a fixed number.
        const int sentBefore = fx.backend->requests("POST", kReject).size();
        click(dialog, "rejectConfirm");
        QTRY_VERIFY(fx.closed);
        QCOMPARE(fx.result, QVariant(true));
        QCOMPARE(fx.backend->requests("POST", kReject).size(), sentBefore + 1);
        QCOMPARE(fx.backend->requests("POST", kReject).last().json().toObject(),
                 (QJsonObject{{"reason", "Rate too high"}}));
    }

    // The reason is typed input: Cancel and Escape ask before dropping it (Keep editing keeps
    // the dialog and the words), an untouched dialog closes at once; nothing is sent either way.
    void rejectReasonIsNotDroppedUnasked_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        // The empty answer in the untouched rows is never clicked, since no question is expected
        // there.
        QTest::newRow("cancel, untouched") << false << "" << "" << false << true;
        QTest::newRow("escape, untouched") << true << "" << "" << false << true;
        QTest::newRow("cancel, typed, keep") << false << "Rate" << "leaveGuardKeep" << true << false;
        QTest::newRow("cancel, typed, discard")
            << false << "Rate" << "leaveGuardDiscard" << true << true;
        QTest::newRow("escape, typed, keep") << true << "Rate" << "leaveGuardKeep" << true << false;
        QTest::newRow("escape, typed, discard")
            << true << "Rate" << "leaveGuardDiscard" << true << true;
    }

    void rejectReasonIsNotDroppedUnasked()
    {
        QFETCH(bool, escape);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        fx.backend->on("POST", kReject, FakeBackend::json(201, QJsonObject{}));
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        click(detail, "rejectButton");
        QPointer<QDialog> dialog =
            norvane::test::waitForDialog(QStringLiteral("rejectPurchaseDialog"));
        QVERIFY(dialog);
        auto *reason = norvane::test::child<QPlainTextEdit>(dialog, "rejectReason");
        if (!typed.isEmpty()) {
            reason->setFocus();
            QTest::keyClicks(reason, typed);
        }
        // Answers the "Discard changes?" question once it shows.
        auto wasAsked = std::make_shared<bool>(false);
        // The timer is a child of the dialog and goes with it. In the rows where no question comes
        // it therefore does not run on into the next test.
        auto *answerer = new QTimer(dialog.data());
        answerer->setInterval(20);
        connect(answerer, &QTimer::timeout, answerer, [answerer, answer, wasAsked] {
            QDialog *ask = norvane::test::openDialog(QStringLiteral("leaveGuardDialog"));
            if (!ask)
                return;
            // Stopped before the click, so that a further tick cannot click the answer again while
            // the question is closing.
            answerer->stop();
            *wasAsked = true;
            click(ask, answer);
        });
        answerer->start();
        if (escape)
            QTest::keyClick(reason, Qt::Key_Escape);
        else
            click(dialog, "rejectCancel");
        // Only the rows that expect the question can wait for it. The others rely on the pause
        // below: 80 ms leave room for several ticks of the 20 ms timer to find an unwanted
        // question.
        if (asked)
            QTRY_VERIFY(*wasAsked);
        QTest::qWait(80);
        QCOMPARE(*wasAsked, asked);
        if (closed) {
            // The null check comes first because the closed dialog may already have been deleted.
            QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
        } else {
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(reason->toPlainText(), typed);
        }
        QCOMPARE(fx.backend->requests("POST", kReject).size(), 0);
        // Leaving the reason dialog, in whichever way, leaves the detail itself open.
        QVERIFY(!fx.closed);
    }

    // Only holders of the code see the edit button, and only on a pending purchase.
    void editPermission_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("editable");
        QTest::newRow("holder, pending")
            << QStringList{"edit_pending_buy_charges"} << false << "PENDING" << true;
        // Being a super user does not stand in for the code: the button needs the code itself.
        QTest::newRow("super user without the code") << QStringList{} << true << "PENDING" << false;
        QTest::newRow("holder, approved")
            << QStringList{"edit_pending_buy_charges"} << false << "APPROVED" << false;
        // The status is compared with its case, so "pending" is not the "PENDING" that allows
        // editing.
        QTest::newRow("holder, lower-case pending")
            << QStringList{"edit_pending_buy_charges"} << false << "pending" << false;
    }
    void editPermission()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, superUser);
        QFETCH(QString, status);
        QFETCH(bool, editable);
        setPermissions(codes, superUser);
        PurchaseApproveDetail *detail =
            open(std::make_shared<QJsonObject>(pending({{"status", status}})));
        QVERIFY(detail);
        // Without this wait the rows that expect no button would pass simply because the check had
        // not answered yet.
        norvane::test::await(detail->loadEditChargesPermission()); // the check has answered
        QCOMPARE(visible(detail, "editChargesButton") != nullptr, editable);
    }

    // A saved charge edit is written into the shared record and redrawn; a refusal keeps the
    // form open with the chosen values.
    void chargeEdit()
    {
        setPermissions({QStringLiteral("edit_pending_buy_charges")});
        // The 200 reply holds only part of a purchase, without deal_code. It therefore has to be
        // merged into the record, and the check on deal_code further down shows that nothing was
        // lost.
        fx.backend->onSequence(
            "PATCH", kCharges,
            {FakeBackend::json(400, QJsonObject{{"error", "Charges are locked"}}),
             FakeBackend::json(200, QJsonObject{{"id", 42},
                                                {"stamp_duty_paid_by", "SELF"},
                                                {"vendor_tds_mode", "NONE"},
                                                {"vendor_tds_amount", 0},
                                                {"status", "PENDING"}})});
        // Two irregular inputs at once: the mode is in lower case and the payer is missing. The
        // form has to open with AUTO and VENDOR chosen, matching what the cards display.
        auto record = std::make_shared<QJsonObject>(pending({{"vendor_tds_mode", "auto"}}));
        record->remove(QStringLiteral("stamp_duty_paid_by"));
        PurchaseApproveDetail *detail = open(record);
        QVERIFY(detail);
        QCOMPARE(row(detail, "Vendor TDS"), QStringLiteral("Auto (₹50 lakh rule)"));
        QCOMPARE(row(detail, "Stamp Duty Paid By"), QStringLiteral("Vendor"));
        QTRY_VERIFY(visible(detail, "editChargesButton"));
        click(visible(detail, "editChargesButton"));
        QCOMPARE(detail->chosenPayer(), QStringLiteral("VENDOR"));
        QCOMPARE(detail->chosenMode(), QStringLiteral("AUTO"));

        auto *payer = qobject_cast<QComboBox *>(visible(detail, "chargePayer"));
        auto *mode = qobject_cast<QComboBox *>(visible(detail, "chargeMode"));
        QVERIFY(payer && mode);
        // findText() gives -1 for a text that is not in the list, which would clear the choice, so
        // these words must match the entries exactly.
        payer->setCurrentIndex(payer->findText(QStringLiteral("Company")));
        mode->setCurrentIndex(mode->findText(QStringLiteral("Do not apply")));

        click(visible(detail, "chargesSave"));
        QTRY_COMPARE(fx.snackText(), QStringLiteral("Charges are locked"));
        QVERIFY(detail->isEditing());
        QCOMPARE(detail->chosenPayer(), QStringLiteral("SELF"));
        // The refused edit has not touched the shared record: it still has the lower-case "auto"
        // it came with.
        QCOMPARE(record->value("vendor_tds_mode").toString(), QStringLiteral("auto"));

        // Attached after the refusal, so the count of 1 is for the successful save alone.
        QSignalSpy changed(detail, &PurchaseApproveDetail::recordChanged);
        click(visible(detail, "chargesSave"));
        QTRY_COMPARE(fx.snackText(), QStringLiteral("Charges updated"));
        QVERIFY(!detail->isEditing());
        QCOMPARE(changed.size(), 1);
        const auto patches = fx.backend->requests("PATCH", kCharges);
        QCOMPARE(patches.size(), 2);
        QCOMPARE(patches.last().json().toObject(),
                 (QJsonObject{{"stamp_duty_paid_by", "SELF"}, {"vendor_tds_mode", "NONE"}}));
        // The queue's own object holds the reply; the cards are drawn from it.
        QCOMPARE(record->value("stamp_duty_paid_by").toString(), QStringLiteral("SELF"));
        QCOMPARE(record->value("deal_code").toString(), QStringLiteral("BUY-0042"));
        QCOMPARE(row(detail, "Stamp Duty Paid By"), QStringLiteral("Company"));
        QCOMPARE(row(detail, "Vendor TDS"), QStringLiteral("Do not apply"));
        // 100 × 40 = 4,000, with no TDS to take off now, plus the duty of 7.50 that the company
        // pays from here on.
        QCOMPARE(row(detail, "Net Due Vendor"), QStringLiteral("₹4,007.50"));
    }

    // A charge edit that gets no answer in time is looked up: a purchase that reads the
    // chosen charges was saved (one PATCH); one that does not lets Save send again.
    void chargeEditTimeOutIsChecked_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("not saved") << false;
    }
    void chargeEditTimeOutIsChecked()
    {
        QFETCH(bool, saved);
        setPermissions({QStringLiteral("edit_pending_buy_charges")});
        fx.backend->on("PATCH", kCharges, FakeBackend::json(200, QJsonObject{{"id", 42}}));
        // What the lookup finds after the timeout. The test chooses Company, stored as SELF, so a
        // record that still reads VENDOR means the edit did not arrive.
        const QJsonObject held = pending({{"stamp_duty_paid_by", saved ? "SELF" : "VENDOR"}});
        fx.backend->on("GET", QStringLiteral("/api/crm/share-purchases/"),
                       FakeBackend::json(200, QJsonArray{held}));
        // The PATCH is answered with 200 but held, so the page cannot get the outcome from that
        // reply and has to look the purchase up.
        fx.backend->hold("PATCH", kCharges);
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        QTRY_VERIFY(visible(detail, "editChargesButton"));
        click(visible(detail, "editChargesButton"));
        auto *payer = qobject_cast<QComboBox *>(visible(detail, "chargePayer"));
        QVERIFY(payer);
        payer->setCurrentIndex(payer->findText(QStringLiteral("Company")));
        // A static value shared by the whole process, lowered only once the form is open. The
        // guard resets it also when a check fails.
        CRMService::s_resultTimeout = std::chrono::milliseconds(200);
        const auto restore =
            qScopeGuard([] { CRMService::s_resultTimeout = CRMService::kResultTimeout; });
        click(visible(detail, "chargesSave"));
        QVERIFY(fx.backend->waitForHeld("PATCH", kCharges, 1));
        if (saved) {
            QTRY_VERIFY(!detail->isEditing());
            QCOMPARE(fx.snackText(), QStringLiteral("Charges updated"));
            QVERIFY(!detail->isEditing());
            QCOMPARE(row(detail, "Stamp Duty Paid By"), QStringLiteral("Company"));
        } else {
            QTRY_COMPARE(fx.snackText(),
                         QStringLiteral("The charge change was not saved. You can try again."));
            QVERIFY(detail->isEditing());
            // The hold and the short limit are lifted before the second save, and Save has to be
            // enabled again, or the press would have no effect.
            fx.backend->releaseAll();
            CRMService::s_resultTimeout = CRMService::kResultTimeout;
            QTRY_VERIFY(visible(detail, "chargesSave") &&
                        visible(detail, "chargesSave")->isEnabled());
            click(visible(detail, "chargesSave"));
            QTRY_COMPARE(fx.backend->requests("PATCH", kCharges).size(), 2);
        }
        // A saved edit must not be sent twice, while one found unsaved goes out again through the
        // user's second press.
        QCOMPARE(fx.backend->requests("PATCH", kCharges).size(), saved ? 1 : 2);
        fx.backend->releaseAll();
    }

    // The body's fade never nests an effect: inside a widget that has one, the body gets
    // none (a nested effect leaves it unpainted).
    void fadeNeverNestsAnEffect()
    {
        // The host takes ownership of the effect and is the detail's parent, so both go when this
        // local object ends. The page is built directly, without the navigator, to give it a
        // parent with an effect.
        QWidget host;
        host.setGraphicsEffect(new QGraphicsOpacityEffect(&host));
        auto *detail = new PurchaseApproveDetail(pending(), &host);
        host.show();
        // All descendants are checked and not just the body, since an effect on any of them would
        // be nested in the host's.
        for (const QWidget *w : detail->findChildren<QWidget *>())
            QVERIFY2(!w->graphicsEffect(), qPrintable(w->objectName()));
        QVERIFY(!detail->graphicsEffect());
    }

    // While the body fades in, a picture of the window never shows it darkened by an
    // unpainted page under it.
    void fadeInIsPainted()
    {
        PurchaseApproveDetail *detail = open(std::make_shared<QJsonObject>(pending()));
        QVERIFY(detail);
        // Long enough for the fade to have begun, so that the picture is taken while the body is
        // being blended in.
        QTest::qWait(60); // under way
        auto *body = child<QWidget>(detail, "detailScroll");
        const QImage shot = fx.window->grab().toImage();
        const QPoint corner = body->mapTo(fx.window.get(), QPoint(4, body->height() - 4));
        // The picture is in device pixels and the point in logical ones. At a ratio of 2, the
        // point (4, 700) is pixel (8, 1400).
        const QColor pixel = shot.pixelColor(corner * shot.devicePixelRatio());
        // Lightness runs to 255. A half-faded body over an unpainted, dark ground would fall well
        // below 200, while one over a painted light page stays above it.
        QVERIFY2(pixel.lightness() > 200, qPrintable(pixel.name()));
    }
};

NORVANE_TEST(TstPurchaseApprovalDetail)
#include "tst_purchase_approval_detail.moc"
