/*
 * Fills in the vendor form in a test window and checks what reaches the fake server, what the form
 * shows and whether it closes. init sets up the shared fixture before each test and data row, so a
 * test just registers the answers it needs and opens the form, either empty or with a vendor
 * passed as a route argument. Choices are made by emitting a drop-down's changed signal, which
 * starts the look-ups that hang on it. A save sends the vendor as JSON first and then its picked
 * documents as separate PATCH requests, so the tests count and sort the recorded requests.
 * Reaching "/home" is the sign that the form has closed.
 */
#include "support/norvane_test.h"
#include "tst_masters_support.h"

#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/masters/vendor/vendor_form_screen.h"
#include "features/masters/vendor/vendor_service.h"
#include <QDialog>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace masters_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using norvane::test::await;

namespace {

// Long enough to need several lines under a narrow field, which the check on the label's height
// relies on. A short text would fit on one line and prove nothing about cutting.
const QString kLookupDown = QStringLiteral(
    "The look-up service is down for maintenance; it is back after the evening batch");

// Tells the PATCH with the vendor's fields from the ones that upload a document, which go to the
// same path. The start of the header is compared, so a charset after the type does no harm.
bool isJsonPatch(const RecordedRequest &r)
{
    return r.header("Content-Type").startsWith("application/json");
}

} // namespace

// The vendor form against the fake vendor server: the body of a save, the checks, the
// cascades, the documents after a refused upload, and an edited vendor's stored values.
class TstVendorForm : public QObject
{
    Q_OBJECT

    Fixture fx;
    // Holds the files the tests pick and is deleted with the test object. It is shared by all
    // tests of the class, so a file of the same name is overwritten.
    QTemporaryDir dir;

    // Writes a file of the given size and returns its path. The content is just the letter x,
    // whatever the extension says, so tests that hold such a file depend on its name and size and
    // not on real PDF or image data.
    QString file(const QString &name, qint64 size = 100)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
        return path;
    }

    VendorFormScreen *openNew()
    {
        return fx.window.push<VendorFormScreen>(masters_routes::createVendors());
    }

    // The vendor travels to the form as a route argument, built from JSON by the same fromJson
    // that tableCells in the directory test uses. Values the form should find as stored therefore
    // have to be in this JSON.
    VendorFormScreen *openEdit(const QJsonObject &json)
    {
        return fx.window.push<VendorFormScreen>(
            masters_routes::editVendor(),
            {{QLatin1String(masters_routes::argVendor), QVariant::fromValue(Vendor::fromJson(json))}});
    }

private slots:
    // Runs before each test function and each data row. Answers are registered after it, on the
    // fixture's fresh state.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // A party name alone: "Unlisted Share", "0.00" and nulls in the form's key order, then the
    // form closes with the directory's reload result.
    void partyNameAloneSaves()
    {
        fx.backend->on("POST", kVendors, FakeBackend::json(201, QJsonObject{{"id", 41}}));
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        // The trailing blank is deliberate: the account holder copies the name exactly as typed,
        // while the saved party_name comes out trimmed.
        typeText(form, "partyName", "Acme Traders ");
        QCOMPARE(child<QLineEdit>(form, "accountHolder")->text(), QStringLiteral("Acme Traders "));
        click(form, "saveButton");
        QVERIFY(fx.backend->waitForRequests("POST", kVendors, 1));
        const RecordedRequest post = fx.backend->requests("POST", kVendors).first();
        // The raw bytes are compared because QJsonObject sorts its keys, so a parsed body could no
        // longer show the order in which they were sent.
        QVERIFY(post.body.startsWith("{\"sales_person\":null,\"rm\":null,\"party_name\":\"Acme Traders\","
                                     "\"profile\":null,\"product_name\":\"Unlisted Share\",\"ba\":null,"));
        QVERIFY(post.body.contains("\"fy_opening_purchases\":\"0.00\",\"fy_opening_from\":null,"));
        // A vendor type that was not chosen is left out altogether, unlike the other unset fields,
        // which go as null.
        QVERIFY(!post.body.contains("vendor_type"));
        QVERIFY(post.body.endsWith("\"depository_name\":null,\"client_id\":null}"));
        QVERIFY(fx.window.waitForRoute("/home"));
        QVERIFY(fx.window.waitForSnack("Vendor saved successfully"));
    }

    // The opening figure goes as typed, in paise rounded once: never through a binary double.
    void openingFigureSentAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // As a binary double 2.675 is slightly below its decimal value and would round to 2.67;
        // 1.005 would likewise become 1.00. Rounding the typed decimal text half up gives 2.68 and
        // 1.01.
        QTest::newRow("2.675") << "2.675" << "2.68";
        QTest::newRow("12.345") << "12.345" << "12.35";
        QTest::newRow("1.005") << "1.005" << "1.01";
        QTest::newRow("0.285") << "0.285" << "0.29";
        // Grouping commas, here in the Indian style, are dropped before the figure is read:
        // 1,50,000.5 becomes 150000.50.
        QTest::newRow("grouped") << "1,50,000.5" << "150000.50";
        QTest::newRow("whole") << "9000" << "9000.00";
        QTest::newRow("dot first") << ".5" << "0.50";
    }
    void openingFigureSentAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        fx.backend->on("POST", kVendors, FakeBackend::json(201, QJsonObject{{"id", 41}}));
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        typeText(form, "partyName", "Acme");
        typeText(form, "purchases", typed);
        // The field must keep the text as typed; the rounding shows up in the request alone.
        QCOMPARE(child<QLineEdit>(form, "purchases")->text(), typed);
        click(form, "saveButton");
        QVERIFY(fx.backend->waitForRequests("POST", kVendors, 1));
        const QJsonObject body = fx.backend->requests("POST", kVendors).first().json().toObject();
        // The amount is sent as a JSON string. Were it a number, toString would return an empty
        // text and the comparison would fail.
        QCOMPARE(body.value("fy_opening_purchases").toString(), sent);
        QVERIFY(fx.window.waitForRoute("/home"));
    }

    void checksRefuseBeforeSending_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("pan of 9") << "pan" << "abcde1234" << "Enter a valid PAN (ABCDE1234F)";
        // This GSTIN has the right length of 15, so it is refused for its shape: it begins with a
        // letter where a digit belongs.
        QTest::newRow("gst starting with a letter") << "gst" << "A9AAAAA1234A1Z5" << "Enter a valid 15-character GSTIN";
        QTest::newRow("short phone") << "phone" << "+98765" << "Enter a valid phone number";
        QTest::newRow("two decimal points") << "purchases" << "1.2.3" << "Enter a valid amount";
        // Blanks alone count as no name at all.
        QTest::newRow("blank party") << "partyName" << "   " << "Party Name is required";
    }
    void checksRefuseBeforeSending()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        // The party name is required, so it is filled in for the other rows; otherwise its own
        // error would join the one being tested. In the "blank party" row the blanks must be the
        // only text in the field.
        if (field != QLatin1String("partyName"))
            typeText(form, "partyName", "Acme");
        typeText(form, field, typed);
        // Lower-case letters turn into capitals while typing, so the PAN is refused for its
        // missing tenth character and not for its case.
        if (field == QLatin1String("pan"))
            QCOMPARE(child<QLineEdit>(form, "pan")->text(), QStringLiteral("ABCDE1234"));
        click(form, "saveButton");
        // Each error label is named after its field with "Error" added, so the data rows need no
        // column for it.
        QTRY_COMPARE(child<QLabel>(form, field + "Error")->text(), message);
        QVERIFY(fx.window.waitForSnack("Please fix the highlighted fields"));
        // The snack has already appeared by now, so the save has run its checks and a count of 0
        // means that it stopped there.
        QCOMPARE(fx.backend->requests("POST", kVendors).size(), 0);
    }

    // An error under PAN leaves GST beside it in line: both boxes keep their top.
    void anErrorKeepsTheRowInLine()
    {
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        typeText(form, "partyName", "Acme");
        typeText(form, "pan", "abcde1234");
        auto *pan = child<QLineEdit>(form, "pan");
        auto *gst = child<QLineEdit>(form, "gst");
        // The two fields may have different parents, so their positions are compared in the form's
        // own coordinates.
        const auto top = [form](QWidget *w) { return w->mapTo(form, QPoint(0, 0)).y(); };
        QCOMPARE(top(pan), top(gst));
        // Different x positions show that the fields really stand side by side.
        QVERIFY(pan->mapTo(form, QPoint(0, 0)).x() != gst->mapTo(form, QPoint(0, 0)).x());
        click(form, "saveButton");
        // The error label has to be on show first, since it is the extra height under PAN that
        // could push the row out of line.
        QTRY_VERIFY(child<QLabel>(form, "panError")->isVisible());
        // Once the layout has settled, the fields stand the same height and top.
        QTRY_COMPARE(pan->height(), gst->height());
        QCOMPARE(top(gst), top(pan));
        QVERIFY(!child<QLabel>(form, "gstError")->isVisible());
    }

    // States A then B quickly: the districts of B show, whichever answer arrives last.
    void laterStateWins()
    {
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        auto *state = child<SearchableDropdown>(form, "state");
        auto *district = child<SearchableDropdown>(form, "district");
        // The two signals follow each other with no event loop in between, so the second state is
        // chosen before the answer for the first can be handled.
        emit state->changed(QStringLiteral("Kerala"));
        emit state->changed(QStringLiteral("Karnataka"));
        QVERIFY(fx.backend->waitForReplies("GET", "/api/crm/geo/districts/", 2, 3000));
        // The server having replied twice does not mean that the form has handled both replies;
        // the short wait gives a late one the chance to do its damage before the check.
        QTest::qWait(50);
        QCOMPARE(district->items().size(), 2);
        QCOMPARE(district->items().at(0).text, QStringLiteral("Karnataka North"));
    }

    // A bank picked, then a branch: its IFSC fills in; the bank "A+B" arrives whole.
    void bankCascade()
    {
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        // An IFSC typed by hand must survive the choice of a bank. It is replaced once a branch is
        // picked, as the last lines check.
        typeText(form, "ifsc", "OLDB0000001");
        emit child<SearchableDropdown>(form, "bank")->changed(QStringLiteral("A+B"));
        QVERIFY(fx.backend->waitForReplies("GET", "/api/crm/banks/branches/", 1));
        // Form decoding reads a bare plus sign as a blank, so a bank name that contains one shows
        // whether the name keeps its characters on the way into the query.
        QCOMPARE(fx.backend->requests("GET", "/api/crm/banks/branches/").first().query.queryItemValue("bank", QUrl::FullyDecoded),
                 QStringLiteral("A+B"));
        QCOMPARE(child<QLineEdit>(form, "ifsc")->text(), QStringLiteral("OLDB0000001"));
        auto *branch = child<SearchableDropdown>(form, "branchChoice");
        // The branch can be picked only after its list has arrived; the IFSC look-up then uses
        // both the bank and the branch.
        QTRY_COMPARE(branch->items().size(), 1);
        emit branch->changed(QStringLiteral("Main"));
        QTRY_COMPARE(child<QLineEdit>(form, "ifsc")->text(), QStringLiteral("ABCD0123456"));
    }

    // A look-up that fails says why with Retry under its field, which still takes typed text;
    // Retry asks again for the state, district, bank or branch as it stands.
    void failedLookupSaysWhyAndRetries_data()
    {
        // The look-up is carried as an int and cast back to the enum in the test. The path is the
        // request that fails, and the third column names the widget that must stay usable.
        QTest::addColumn<int>("lookup");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("typed"); // the field that stays typeable
        using L = VendorFormScreen::Lookup;
        QTest::newRow("states") << int(L::States) << "/api/crm/geo/states/"
                                << "state";
        QTest::newRow("districts") << int(L::Districts) << "/api/crm/geo/districts/"
                                   << "district";
        QTest::newRow("pincodes") << int(L::Pincodes) << "/api/crm/geo/pincodes/"
                                  << "pincode";
        QTest::newRow("banks") << int(L::Banks) << "/api/crm/banks/"
                               << "bank";
        QTest::newRow("branches") << int(L::Branches) << "/api/crm/banks/branches/"
                                  << "branch";
        QTest::newRow("IFSC") << int(L::Ifsc) << "/api/crm/banks/ifsc/"
                              << "ifsc";
    }
    void failedLookupSaysWhyAndRetries()
    {
        QFETCH(int, lookup);
        QFETCH(QString, path);
        QFETCH(QString, typed);
        using L = VendorFormScreen::Lookup;
        const auto which = L(lookup);
        // This failing answer takes the place of the fixture's working one for a single path, so
        // the look-ups that lead up to it still succeed. It is set before the form opens because
        // some lists are read at once.
        fx.backend->on("GET", path,
                       FakeBackend::json(500, QJsonObject{{"detail", kLookupDown}}));
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        QTRY_VERIFY(!form->isLoading());
        // Districts are asked for once a state is chosen, and pincodes once a district is chosen
        // too. With the pincodes failing, the two districts must arrive first; with the districts
        // failing, their list stays at 0.
        if (which == L::Districts || which == L::Pincodes) {
            emit child<SearchableDropdown>(form, "state")->changed(QStringLiteral("Karnataka"));
            QTRY_COMPARE(child<SearchableDropdown>(form, "district")->items().size(),
                         which == L::Districts ? 0 : 2);
            if (which == L::Pincodes)
                emit child<SearchableDropdown>(form, "district")
                    ->changed(QStringLiteral("Karnataka North"));
        }
        // In the same way branches need a bank, and the IFSC needs a bank and a branch.
        if (which == L::Branches || which == L::Ifsc) {
            emit child<SearchableDropdown>(form, "bank")->changed(QStringLiteral("A+B"));
            if (which == L::Ifsc) {
                QTRY_COMPARE(child<SearchableDropdown>(form, "branchChoice")->items().size(), 1);
                emit child<SearchableDropdown>(form, "branchChoice")
                    ->changed(QStringLiteral("Main"));
            }
        }
        // The number of requests up to the failure; Retry must bring the answered ones to one more
        // than this.
        const int asked = int(fx.backend->requests("GET", path).size());
        QTRY_VERIFY(form->lookupFailureBlock(which) &&
                    form->lookupFailureBlock(which)->isVisible());
        // The form may put words of its own around the server's reason, so the test asks whether
        // the reason is contained and not whether the texts are equal.
        QVERIFY2(form->lookupFailure(which).contains(kLookupDown),
                 qPrintable(form->lookupFailure(which)));
        // Under a field as narrow as half the form the whole reason is on show, not cut.
        auto *shown =
            form->lookupFailureBlock(which)->findChild<QLabel *>("errorRetryMessage");
        QVERIFY(shown);
        // Lets the layout settle, so that the label has its final width and height before they are
        // measured.
        QTest::qWait(50);
        QCOMPARE(shown->text(), form->lookupFailureBlock(which)->message());
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // smaller label would cut off its last lines.
        QVERIFY(shown->height() >= shown->heightForWidth(shown->width()));
        auto *field = child<QWidget>(form, typed);
        QVERIFY(field->isVisible() && field->isEnabled());

        // Puts the working look-up answers back, so the next request for this path succeeds.
        addLookups(*fx.backend);
        click(form->lookupFailureBlock(which), "errorRetryButton");
        QTRY_COMPARE(fx.backend->replyCount("GET", path), asked + 1);
        // Success must hide the block and also clear the stored reason, or the form would go on
        // reporting a failure that is over.
        QTRY_VERIFY(!form->lookupFailureBlock(which)->isVisible());
        QCOMPARE(form->lookupFailure(which), QString());
        // Checks that the retried answer reached the right place. Retry must use the state,
        // district, bank or branch still chosen in the form, since the test does not choose it
        // again.
        switch (which) {
        case L::States:
            QTRY_COMPARE(child<SearchableDropdown>(form, "state")->items().size(), 2);
            break;
        case L::Districts:
            QTRY_COMPARE(child<SearchableDropdown>(form, "district")->items().size(), 2);
            QCOMPARE(child<SearchableDropdown>(form, "district")->items().at(0).text,
                     "Karnataka North");
            break;
        case L::Pincodes:
            QTRY_COMPARE(child<SearchableDropdown>(form, "pincodeChoice")->items().size(), 1);
            break;
        case L::Banks:
            break;
        case L::Branches:
            QTRY_COMPARE(child<SearchableDropdown>(form, "branchChoice")->items().size(), 1);
            break;
        // This look-up fills a text field and not a list, so the value itself is compared.
        case L::Ifsc:
            QTRY_COMPARE(child<QLineEdit>(form, "ifsc")->text(), "ABCD0123456");
            break;
        default:
            break;
        }
    }

    // A people list that fails on a new vendor says why with Retry under its drop-down, never
    // an empty greyed choice alone; Retry with the server back fills it, and the pick is saved.
    void failedPeopleListSaysWhyAndRetries_data()
    {
        // Beside the look-up and its path, a row names the drop-down, the text of its one choice,
        // the key in the saved body and the id expected under that key. For example, picking
        // "BA007 - Asha Rao" must save "ba": 7.
        QTest::addColumn<int>("lookup");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("item"); // the one choice once the list loads
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        using L = VendorFormScreen::Lookup;
        QTest::newRow("associates") << int(L::Associates) << "/api/crm/associates/"
                                    << "associate" << "BA007 - Asha Rao" << "ba" << 7;
        QTest::newRow("sales persons") << int(L::SalesPersons) << "/api/crm/lms-sales-persons/"
                                       << "salesPerson" << "Sam" << "sales_person" << 3;
        QTest::newRow("RMs") << int(L::Rms) << "/api/crm/crm-rms/"
                             << "rm" << "Rita" << "rm" << 4;
    }
    void failedPeopleListSaysWhyAndRetries()
    {
        QFETCH(int, lookup);
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, item);
        QFETCH(QString, key);
        QFETCH(int, id);
        const auto which = VendorFormScreen::Lookup(lookup);
        fx.backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", kLookupDown}}));
        fx.backend->on("POST", kVendors, FakeBackend::json(201, QJsonObject{{"id", 80}}));
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        QTRY_VERIFY(!form->isLoading());
        typeText(form, "partyName", "Acme");
        // The associate is asked for on a B2B vendor only.
        emit child<SearchableDropdown>(form, "vendorType")->changed(QStringLiteral("B2B"));
        auto *dd = child<SearchableDropdown>(form, field);
        QVERIFY(dd->isVisible());
        QCOMPARE(dd->items().size(), 0);
        ErrorRetryBlock *block = form->lookupFailureBlock(which);
        QVERIFY(block);
        QTRY_VERIFY(block->isVisible());
        QVERIFY2(block->message().contains(kLookupDown), qPrintable(block->message()));
        QVERIFY(block->isAncestorOf(child<QWidget>(block, "errorRetryButton")));
        // The line stands under its own drop-down.
        QVERIFY(block->parentWidget()->isAncestorOf(dd));
        QVERIFY(block->mapTo(form, QPoint(0, 0)).y() > dd->mapTo(form, QPoint(0, 0)).y());

        const int asked = int(fx.backend->requests("GET", path).size());
        addLookups(*fx.backend);
        click(block, "errorRetryButton");
        QTRY_COMPARE(fx.backend->replyCount("GET", path), asked + 1);
        QTRY_VERIFY(!block->isVisible());
        QCOMPARE(form->lookupFailure(which), QString());
        // The retried list must fill the drop-down that is already on show, without the form being
        // opened again.
        QTRY_COMPARE(dd->items().size(), 1);
        QCOMPARE(dd->items().at(0).text, item);
        QVERIFY(dd->isEnabled());

        // The drop-down's value is the person's id as a qint64, not the text of the choice. The
        // save then shows that a pick made after a retry counts like any other.
        emit dd->changed(QVariant(qint64(id)));
        click(form, "saveButton");
        QVERIFY(fx.backend->waitForRequests("POST", kVendors, 1));
        const QJsonObject sent = fx.backend->requests("POST", kVendors).first().json().toObject();
        QCOMPARE(sent.value(key).toInt(), id);
        QVERIFY(fx.window.waitForRoute("/home"));
    }

    // A refused GST upload, then Save again: the new vendor is updated (one PATCH), the GST
    // certificate resent, and no second vendor is created.
    void secondSaveUpdatesTheNewVendor()
    {
        fx.backend->on("POST", kVendors, FakeBackend::json(201, QJsonObject{{"id", 55}}));
        int gstTries = 0;
        fx.backend->onHandler("PATCH", kVendors + "55/", [&gstTries](const RecordedRequest &r) {
            // The count rises just for requests that carry the GST file, so the first of those is
            // refused while the PAN upload and the JSON PATCH go through.
            if (r.part("gst_file") && ++gstTries == 1)
                return FakeBackend::json(400, QJsonObject{{"detail", "File too large"}});
            return FakeBackend::json(200, QJsonObject{{"id", 55}});
        });
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        typeText(form, "partyName", "Acme");
        QVERIFY(form->holdFile("pan_file", file("pan.pdf")));
        QVERIFY(form->holdFile("gst_file", file("gst.png")));
        click(form, "saveButton");
        QVERIFY(fx.window.waitForSnack("Error: File too large"));
        // The POST had succeeded before the upload failed, so the form must keep the new id 55.
        // Without it, the next Save would create the vendor a second time.
        QCOMPARE(form->vendorId().value_or(0), 55);
        // A document that was uploaded is no longer held, while the refused one stays picked for
        // the next Save.
        QCOMPARE(form->pickedFile("pan_file"), QString());
        QVERIFY(!form->pickedFile("gst_file").isEmpty());
        click(form, "saveButton");
        QVERIFY(fx.window.waitForRoute("/home"));
        QCOMPARE(fx.backend->requests("POST", kVendors).size(), 1);
        int jsonPatches = 0, panUploads = 0, gstUploads = 0;
        for (const RecordedRequest &r : fx.backend->requests("PATCH", kVendors + "55/")) {
            jsonPatches += isJsonPatch(r) ? 1 : 0;
            panUploads += r.part("pan_file") ? 1 : 0;
            gstUploads += r.part("gst_file") ? 1 : 0;
        }
        // The first Save sends a POST, the PAN file and the refused GST file; the second sends the
        // JSON PATCH and the GST file. That makes one JSON PATCH, one PAN upload and two GST
        // uploads.
        QCOMPARE(jsonPatches, 1);
        QCOMPARE(panUploads, 1);
        QCOMPARE(gstUploads, 2);
    }

    // An upload answered 401 renews the session and asks for another Save, which sends the
    // file again with the new token (uploads are not resent on their own).
    void uploadAfter401IsSentAgain()
    {
        // A stored refresh token is needed for the renewal; it must be in place before the upload
        // meets the 401.
        await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
        const QString renewed = norvane::test::makeJwt(3600);
        fx.backend->on("POST", "/api/auth/refresh/", FakeBackend::json(200, QJsonObject{{"access", renewed}}));
        fx.backend->on("POST", kVendors, FakeBackend::json(201, QJsonObject{{"id", 70}}));
        // The vendor itself is created by POST, so the first PATCH, which gets the 401, is the
        // upload.
        fx.backend->onSequence("PATCH", kVendors + "70/",
                               {FakeBackend::json(401, QJsonObject{{"detail", "Token expired"}}),
                                FakeBackend::json(200, QJsonObject{{"id", 70}})});
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        typeText(form, "partyName", "Acme");
        QVERIFY(form->holdFile("dp_file", file("cml.pdf")));
        click(form, "saveButton");
        QVERIFY(fx.window.waitForSnack(VendorService::sessionRenewedText()));
        QCOMPARE(fx.backend->requests("POST", "/api/auth/refresh/").size(), 1);
        // The file must still be held after the 401, or the second Save would close the form
        // without having sent it.
        QVERIFY(!form->pickedFile("dp_file").isEmpty());
        click(form, "saveButton");
        QVERIFY(fx.window.waitForRoute("/home"));
        QCOMPARE(fx.backend->requests("POST", kVendors).size(), 1);
        const auto patches = fx.backend->requests("PATCH", kVendors + "70/");
        // The list is kept in a variable so that the reference into it stays valid. Its last entry
        // is the document, which goes after the vendor's own fields.
        const RecordedRequest &resent = patches.last();
        QVERIFY(resent.part("dp_file"));
        // The renewed token must be on this request; with the old one the server would refuse the
        // file again.
        QCOMPARE(resent.header("Authorization"), QByteArray("Bearer ") + renewed.toUtf8());
    }

    // Cancel on an untouched form closes at once; after a pick it asks first.
    void cancelAsksOnlyAfterChanges()
    {
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        click(form, "cancelButton");
        QVERIFY(fx.window.waitForRoute("/home"));
        form = openNew();
        QVERIFY(form);
        // One choice in a drop-down is enough to count as a change, even with no text typed.
        emit child<SearchableDropdown>(form, "depository")->changed(QStringLiteral("CDSL"));
        click(form, "cancelButton");
        QDialog *ask = norvane::test::waitForDialog();
        QVERIFY(ask);
        QVERIFY(norvane::test::showsText(ask, LeaveGuard::title()));
        // Turning down the question means staying. The short wait gives a wrong close time to
        // happen before the current page is compared.
        ask->reject();
        QTest::qWait(50);
        QCOMPARE(fx.window.nav->currentPage(), form);
    }

    // Checks which files the form agrees to hold: the extension must be an allowed one in either
    // case, so "scan.JPG" passes, and a size one byte above kMaxDocumentBytes is refused even for
    // a PDF. The status label then shows the name of the accepted file.
    void documentsAreAllowListed()
    {
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        QVERIFY(!form->holdFile("pan_file", file("setup.exe")));
        QVERIFY(!form->holdFile("pan_file", file("huge.pdf", VendorFormScreen::kMaxDocumentBytes + 1)));
        QVERIFY(form->holdFile("pan_file", file("scan.JPG")));
        QCOMPARE(child<QLabel>(form, "pan_fileStatus")->text(), QStringLiteral("scan.JPG"));
    }

    // An edited B2C vendor stays B2C; its earlier year's opening figure is not overwritten.
    void editKeepsStoredValues()
    {
        VendorFormScreen *form = openEdit(vendorJson(9, {{"vendor_type", "B2C"},
                                                         {"introducer_name", "Kiran"},
                                                         {"fy_opening_purchases", "9000.00"},
                                                         {"fy_opening_from", "2019-04-01"}}));
        QVERIFY(form);
        fx.backend->on("PATCH", kVendors + "9/", FakeBackend::json(200, QJsonObject{{"id", 9}}));
        // The stored figure belongs to the year that began in April 2019, so the form leaves the
        // field blank and does not offer it as the present year's opening figure.
        QCOMPARE(child<QLineEdit>(form, "purchases")->text(), QString());
        click(form, "saveButton");
        QVERIFY(fx.backend->waitForRequests("PATCH", kVendors + "9/", 1));
        const QJsonObject sent = fx.backend->requests("PATCH", kVendors + "9/").first().json().toObject();
        QCOMPARE(sent.value("vendor_type").toString(), QStringLiteral("B2C"));
        QCOMPARE(sent.value("introducer_name").toString(), QStringLiteral("Kiran"));
        // Both keys must be missing from the PATCH. Sending the "0.00" and null that a new vendor
        // gets would wipe out the stored 9000.00 and its date.
        QVERIFY(!sent.contains("fy_opening_purchases"));
        QVERIFY(!sent.contains("fy_opening_from"));
        // isNull is false for a key that is absent, so this also checks that "ba" is sent, as an
        // explicit null.
        QVERIFY(sent.value("ba").isNull());
    }

    // An edit whose stored associate, sales person or RM could not be looked up cannot be
    // saved, with its note; the same failure on a vendor without that choice leaves Save on
    // and says why under the field instead.
    void aFailedFillCannotBeSaved_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("lookup");
        using L = VendorFormScreen::Lookup;
        // The stored column decides what the failed list means. With a stored id the form cannot
        // show whom it stands for, so saving is barred; without one nothing can be lost, so the
        // failure is shown under the field.
        QTest::newRow("associate stored") << "/api/crm/associates/" << "ba" << true << int(L::Associates);
        QTest::newRow("sales person stored") << "/api/crm/lms-sales-persons/" << "sales_person" << true << int(L::SalesPersons);
        QTest::newRow("RM stored") << "/api/crm/crm-rms/" << "rm" << true << int(L::Rms);
        QTest::newRow("associate not stored") << "/api/crm/associates/" << "ba" << false << int(L::Associates);
        QTest::newRow("RM not stored") << "/api/crm/crm-rms/" << "rm" << false << int(L::Rms);
    }
    void aFailedFillCannotBeSaved()
    {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(bool, stored);
        QFETCH(int, lookup);
        fx.backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        fx.backend->on("PATCH", kVendors + "9/", FakeBackend::json(200, QJsonObject{{"id", 9}}));
        VendorFormScreen *form =
            openEdit(vendorJson(9, {{key, stored ? QJsonValue(7) : QJsonValue(QJsonValue::Null)}}));
        QVERIFY(form);
        auto *save = child<QPushButton>(form, "saveButton");
        // Once the party name is visible, the form has finished filling itself and its Save button
        // has its final state.
        QTRY_VERIFY(child<QWidget>(form, "partyName")->isVisible());
        QCOMPARE(save->isEnabled(), !stored);
        QCOMPARE(child<QLabel>(form, "fillFailedNote")->isVisible(), stored);
        // With a stored choice the note stands for the whole form, so the look-up gives no reason
        // of its own; without one the reason must be there.
        QCOMPARE(form->lookupFailure(VendorFormScreen::Lookup(lookup)).isEmpty(), stored);
        if (stored) {
            QCOMPARE(child<QLabel>(form, "fillFailedNote")->text(),
                     QStringLiteral("This vendor could not be read; it cannot be saved."));
            // The button is disabled and a click would do nothing, so save is called directly to
            // show that it refuses by itself and sends no PATCH.
            norvane::test::await(form->save());
            QCOMPARE(fx.backend->requests("PATCH", kVendors + "9/").size(), 0);
        }
    }

    // Switching B2B with an associate to B2C clears the associate and the name it set.
    void b2cClearsTheAssociatesName()
    {
        fx.backend->on("POST", kVendors, FakeBackend::json(201, QJsonObject{{"id", 60}}));
        VendorFormScreen *form = openNew();
        QVERIFY(form);
        typeText(form, "partyName", "Acme");
        emit child<SearchableDropdown>(form, "vendorType")->changed(QStringLiteral("B2B"));
        // Picking the associate also sets the introducer's name, and the switch to B2C below must
        // undo both. If the name stayed, the vendor would be saved with an introducer it no longer
        // has.
        emit child<SearchableDropdown>(form, "associate")->changed(qint64(7));
        emit child<SearchableDropdown>(form, "vendorType")->changed(QStringLiteral("B2C"));
        click(form, "saveButton");
        QVERIFY(fx.backend->waitForRequests("POST", kVendors, 1));
        const QJsonObject sent = fx.backend->requests("POST", kVendors).first().json().toObject();
        QVERIFY(sent.value("ba").isNull());
        QVERIFY(sent.value("introducer_name").isNull());
        QCOMPARE(sent.value("vendor_type").toString(), QStringLiteral("B2C"));
    }
};
NORVANE_TEST(TstVendorForm)

#include "tst_vendor_form.moc"
