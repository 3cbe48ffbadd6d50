/*
 * Exercises the direct onboarding controller without a form, calling its methods as the form would
 * and awaiting each coroutine before checking. A fake backend serves the lookups and records
 * requests, so a test can compare the controller's state, the messages it emits and the exact
 * parts it sent. Create flows search the PAN first, because the answer decides which types may be
 * onboarded and whether saving is let through. Edit flows load a stored record with deliberately
 * uneven values and check how it is read, compared for changes and sent back. Further tests cover
 * failed lookups, option matching and customer search.
 */
#include "client_fixture.h"
#include "direct_fixture.h"
#include "support/norvane_test.h"

#include "core/net/net.h"
#include "features/clients/models/direct_onboarding_controller.h"

#include "support/fake_secure_store.h"

#include <utility>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using DCtl = DirectOnboardingController;
using DTx = DirectOnboardingController::Text;
using DId = DirectOnboardingController::Id;

namespace direct_test {

using direct_fixture::kCreate;
using direct_fixture::kPan;
using direct_fixture::serveLookups;

// Builds a controller and runs its initial load to the end, lookups included and, when an id is
// given, the stored record. A spy attached afterwards misses what was emitted during the load; a
// test that needs those messages builds the controller itself.
std::unique_ptr<DCtl> started(const QString &mode, const QString &type, std::optional<qint64> id)
{
    auto c = std::make_unique<DCtl>(mode, type, id);
    await(c->initData());
    return c;
}

// Collects the texts of the emitted messages in order. The text is the signal's second argument,
// hence index 1.
QStringList messages(QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out.append(args.at(1).toString());
    return out;
}

// The answer the document status asker gives next; none is a cancel.
std::optional<QVariantMap> g_statusAnswer;
// Stands in for the dialog that asks for the document status. It ignores what it is passed and
// answers at once from the global, so the test sets the answer before calling save().
QCoro::Task<std::optional<QVariantMap>> answerStatus(QWidget *, QVariantMap, QStringList)
{
    // Seen as const, the answer is copied out and stays set for a further call.
    co_return std::as_const(g_statusAnswer);
}

// A stored client whose values each try one reading rule: blank fields with a filled older key
// beside them, an id and a number of the wrong JSON kind, a date that cannot be parsed, a file
// value that is no server path, one document under two spellings, and a person without an id.
// Several tests share it, so a changed value here moves their expectations too.
QJsonObject storedAssociateClient()
{
    return QJsonObject{
        {"onboarding_type", "CLIENT"},
        {"products", QJsonArray{"ul", ""}},
        {"name", "Asha Verma"},
        {"email", "asha@example.com"},
        {"contact_person", "  "},
        {"contact_name", "Ravi"},
        {"dp_name", ""},
        {"depository_name", "NSDL"},
        {"perm_state", "Maharashtra"},
        {"perm_state_code", ""},
        {"perm_district", "Pune"},
        {"bank_name", "Old Town Bank"},
        {"occupation", "4"},
        {"dob", "not a date"},
        {"rm_name", 12},
        {"pan_file", "/media/kyc/pan.pdf"},
        {"aadhaar_front", "C:\\x.exe"},
        {"karta_aadhaar_front", "/media/a.pdf"},
        {"karta_aadhar_front", "/media/b.pdf"},
        {"people", QJsonArray{QJsonObject{{"id", 12}, {"name", "Meera"}},
                              QJsonObject{{"id", "31"}, {"username", "kiran"}},
                              QJsonObject{{"name", "No id"}}}},
    };
}

} // namespace direct_test

// Option lists, PAN rules, loading, the request body and saving of the direct onboarding form.
class TstDirectOnboardingController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Serves working lookups to start with; a test replaces single answers afterwards with on().
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        direct_test::serveLookups(*m_backend);
    }

    void cleanup() { m_backend.reset(); }

    // A row holds the lookup answer, the type chosen beforehand, the types still allowed and the
    // type selected after the search. A choice that is no longer allowed moves to the first
    // allowed one: for an existing associate, ASSOCIATE becomes CLIENT. With nothing allowed the
    // choice stays as it was, and an unknown type such as VENDOR restricts nothing.
    void panLookupDecidesTypes_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QString>("typeAfter");
        const QStringList all{"CLIENT", "ASSOCIATE_CLIENT", "ASSOCIATE", "ASSOCIATE_AS_CLIENT",
                              "INTRODUCER"};
        QTest::newRow("new PAN") << QJsonObject{{"exists", false}} << "INTRODUCER" << all
                                 << "INTRODUCER";
        QTest::newRow("client") << QJsonObject{{"exists", true}, {"type", "CLIENT"}} << "CLIENT"
                                << QStringList{"ASSOCIATE"} << "ASSOCIATE";
        QTest::newRow("associate")
            << QJsonObject{{"exists", true}, {"type", "ASSOCIATE"}} << "ASSOCIATE"
            << QStringList{"CLIENT", "ASSOCIATE_CLIENT"} << "CLIENT";
        QTest::newRow("both") << QJsonObject{{"exists", true}, {"both", true}} << "CLIENT"
                              << QStringList{} << "CLIENT";
        QTest::newRow("other type")
            << QJsonObject{{"exists", true}, {"type", "VENDOR"}} << "CLIENT" << all << "CLIENT";
    }

    // Searches with a padded, lower-case PAN and expects it trimmed and in capitals in the query.
    void panLookupDecidesTypes()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, chosen);
        QFETCH(QStringList, allowed);
        QFETCH(QString, typeAfter);
        m_backend->on("GET", direct_test::kPan, FakeBackend::json(200, answer));
        auto c = direct_test::started("CREATE", chosen, std::nullopt);
        c->setText(DTx::Pan, " abcde1234f ");
        await(c->searchPan());
        QCOMPARE(m_backend->requests("GET", direct_test::kPan).first().query.queryItemValue("pan"),
                 "ABCDE1234F");
        QCOMPARE(c->allowedOnboardTypes(), allowed);
        QCOMPARE(c->onboardingType(), typeAfter);
        // One more character asks for a new search.
        c->setText(DTx::Pan, "ABCDE1234FX");
        // A search result holds for the PAN it was made with. Changing the text drops it and opens
        // the full list of five types again, whatever the row had allowed.
        QVERIFY(!c->panSearched());
        QCOMPARE(c->allowedOnboardTypes().size(), 5);
    }

    // Walks one controller through the refusals of a create in turn. The exact message list also
    // shows that the successful PAN searches in between say nothing.
    void createRefusals()
    {
        auto c = direct_test::started("CREATE", "CLIENT", std::nullopt);
        QSignalSpy spy(c.get(), &DCtl::message);
        // Picks UL so that the missing product does not get in the way of the PAN refusals; the
        // toggle further down takes it off again.
        c->toggleProduct("ul");
        await(c->save(nullptr));
        c->setText(DTx::Pan, "");
        await(c->searchPan());
        m_backend->on("GET", direct_test::kPan,
                      FakeBackend::json(200, QJsonObject{{"exists", true}, {"type", "CLIENT"}}));
        c->setText(DTx::Pan, "ABCDE1234F");
        await(c->searchPan());
        // The search has just moved the type to ASSOCIATE, so CLIENT is put back to reach the
        // refusal in save().
        c->setOnboardingType("CLIENT");
        await(c->save(nullptr));
        m_backend->on("GET", direct_test::kPan,
                      FakeBackend::json(200, QJsonObject{{"exists", true}, {"both", true}}));
        // The PAN text is unchanged, yet searching again replaces the earlier result with the new
        // answer.
        await(c->searchPan());
        await(c->save(nullptr));
        QCOMPARE(direct_test::messages(spy),
                 (QStringList{"Please search PAN before submitting", "Enter PAN first",
                              "This PAN is already onboarded as CLIENT. You can onboard as "
                              "ASSOCIATE instead.",
                              "This PAN is already onboarded as both a Client and an Associate. "
                              "It cannot be onboarded again."}));

        m_backend->on("GET", direct_test::kPan,
                      FakeBackend::json(200, QJsonObject{{"exists", false}}));
        await(c->searchPan());
        // The same product in capitals counts as the one toggled as "ul" above, so this removes it
        // and leaves no product chosen.
        c->toggleProduct("UL");
        await(c->save(nullptr));
        QCOMPARE(direct_test::messages(spy).last(), "Select at least one product");
        QVERIFY(m_backend->requests("POST", direct_test::kCreate).isEmpty());
    }

    // Only the fields and documents of the current type and category go; the form is then
    // cleared for the next customer, keeping the type and products.
    void createSendsCurrentFormAndClears()
    {
        QTemporaryDir dir;
        auto c = direct_test::started("CREATE", "ASSOCIATE", std::nullopt);
        QSignalSpy spy(c.get(), &DCtl::message);
        m_backend->on("GET", direct_test::kPan,
                      FakeBackend::json(200, QJsonObject{{"exists", false}}));
        c->setText(DTx::Pan, "abcde1234f");
        await(c->searchPan());
        // Filled while the type is ASSOCIATE and kept out of the request once the type is CLIENT,
        // so a password typed for one type does not travel with another.
        c->setText(DTx::LoginPassword, "s3cret");
        c->setOnboardingType("CLIENT");
        c->setText(DTx::Name, "  Asha ");
        // Company name and CIN file do not belong to the current category; both are filled so that
        // their absence from the request means something.
        c->setText(DTx::CompanyName, "Hidden Pvt Ltd");
        c->setText(DTx::Phone, "9876543210");
        c->toggleProduct(" ul ");
        c->toggleProduct("pe");
        c->setPickedFile("pan_file", client_test::writeFile(dir, "pan.pdf"));
        c->setPickedFile("cin_file", client_test::writeFile(dir, "cin.pdf"));
        QVERIFY(c->hasUnsavedChanges());
        await(c->save(nullptr));

        const auto sent = m_backend->requests("POST", direct_test::kCreate);
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &r = sent.first();
        // Values are cleaned on the way out: "  Asha " goes as "Asha", the two products as one
        // comma-separated text, and the PAN in capitals. The phone goes under the key
        // contact_number.
        QCOMPARE(client_test::part(r, "name"), "Asha");
        QCOMPARE(client_test::part(r, "contact_number"), "9876543210");
        QCOMPARE(client_test::part(r, "products"), "UL,PE");
        QCOMPARE(client_test::part(r, "pan_no"), "ABCDE1234F");
        QCOMPARE(client_test::part(r, "comm_address_same"), "false");
        QCOMPARE(client_test::part(r, "pan_file"), "DATA");
        // The password, company name and CIN file were filled but are hidden for this type and
        // category; the other three were not filled at all. Neither kind may appear, not even as
        // an empty part.
        for (const char *absent : {"login_password", "login_id", "company_name", "cin_file",
                                   "sales_person_name", "alternate_phone"})
            QCOMPARE(client_test::part(r, absent), "<absent>");

        QCOMPARE(direct_test::messages(spy).last(), "Direct Client created successfully (CL9)");
        QCOMPARE(c->text(DTx::Name), QString());
        QCOMPARE(c->text(DTx::Pan), QString());
        QVERIFY(c->files().isEmpty());
        // With the PAN cleared its search result is gone as well, so the next customer needs a new
        // search.
        QVERIFY(!c->panSearched());
        QCOMPARE(c->onboardingType(), "CLIENT");
        // The list keeps the blanks of the toggled text, in capitals; they are removed only when
        // the request is built, which is why the body above reads "UL,PE".
        QCOMPARE(c->products(), (QStringList{" UL ", "PE"}));
        // The type and products kept for the next customer form the new starting point and do not
        // count as changes, whereas a single typed letter does.
        QVERIFY(!c->hasUnsavedChanges());
        c->setText(DTx::Name, "A");
        QVERIFY(c->hasUnsavedChanges());
    }

    // A create that got no answer is looked up by its PAN: onboarded now as this type counts
    // as created (one POST, the form cleared); not onboarded keeps the form to send again.
    void createTimeoutSettledByPan_data()
    {
        QTest::addColumn<bool>("onRecord");
        QTest::newRow("found: PAN onboarded as a client") << true;
        QTest::newRow("not found: PAN still free") << false;
    }
    // The create is held without an answer until the client gives up, after which the controller
    // asks for the PAN again to learn what became of it.
    void createTimeoutSettledByPan()
    {
        QFETCH(bool, onRecord);
        auto c = direct_test::started("CREATE", "CLIENT", std::nullopt);
        QSignalSpy spy(c.get(), &DCtl::message);
        const QJsonObject free{{"exists", false}};
        const QJsonObject taken{{"exists", true}, {"type", "CLIENT"}};
        // The first answer serves the user's own search, which has to find the PAN free; the
        // second serves the check after the timeout.
        m_backend->onSequence(
            "GET", direct_test::kPan,
            {FakeBackend::json(200, free), FakeBackend::json(200, onRecord ? taken : free)});
        c->setText(DTx::Pan, "abcde1234f");
        await(c->searchPan());
        c->setText(DTx::Name, "Asha");
        c->setText(DTx::Phone, "9876543210");
        c->toggleProduct("ul");
        m_backend->hold("POST", direct_test::kCreate);
        // Shortens the wait to 200 ms for this one save. The limit outlives the controller, so it
        // is put back straight after; no check stands between the two calls, because a failing one
        // returns at once and would leave the short limit to later tests.
        net::setIdleLimit(std::chrono::milliseconds(200));
        await(c->save(nullptr));
        net::setIdleLimit(net::defaultTimeout);
        QVERIFY(!c->isSaving());
        // The create is not repeated on its own, since a second POST could make a second client if
        // the first did arrive.
        QCOMPARE(m_backend->requests("POST", direct_test::kCreate).size(), 1);
        // Two lookups: the search before saving and the check after the timeout.
        QCOMPARE(m_backend->requests("GET", direct_test::kPan).size(), 2);
        const QStringList shown = direct_test::messages(spy);
        QVERIFY(shown.first().startsWith("No answer from the server in time"));
        if (onRecord) {
            // No reply to the create was read, so this message lacks the client code that follows
            // in brackets after an ordinary create.
            QCOMPARE(shown.last(), "Direct Client created successfully");
            QCOMPARE(c->text(DTx::Name), QString());
        } else {
            QVERIFY2(shown.last().contains("was not saved"), qPrintable(shown.last()));
            QCOMPARE(c->text(DTx::Name), "Asha");
        }
        // Lets the held request go before the backend is torn down.
        m_backend->releaseAll();
    }

    // Follows the uneven stored record through loading, then checks what counts as a change to it.
    void loadsStoredRecord()
    {
        m_backend->on("GET", "/api/direct-edit/CLIENT/5/",
                      FakeBackend::json(200, direct_test::storedAssociateClient()));
        auto c = direct_test::started("EDIT", "CLIENT", 5);
        QVERIFY(!c->isLoading());
        // The stored list ["ul", ""] loses its empty entry and is put in capitals.
        QCOMPARE(c->products(), QStringList{"UL"});
        // contact_person holds just blanks, so contact_name is used; an empty dp_name gives way to
        // depository_name in the same manner.
        QCOMPARE(c->text(DTx::ContactPerson), "Ravi");
        QCOMPARE(c->text(DTx::DpName), "NSDL");
        // The record has no state code. It is found from the name Maharashtra in the loaded
        // states, and the stored district then brings its pincodes.
        QCOMPARE(c->text(DTx::PermStateCode), "27");
        QCOMPARE(c->geo(DCtl::Geo::PermPincodes), QStringList{"411001"});
        // Text that is no date is kept as it came while the parsed date stays empty, so the two
        // have to be read separately.
        QCOMPARE(c->text(DTx::Dob), "not a date");
        QVERIFY(!c->date(DCtl::DateField::Dob));
        // The id was stored as the text "4" and is read as a number.
        QCOMPARE(c->id(DId::Occupation), 4);
        // Not a bank from the lists, yet the stored name is still shown instead of an empty
        // picker.
        QCOMPARE(c->bankLabel(), "Old Town Bank");
        // Both spellings of the document key end up under one name, and here the value stored as
        // karta_aadhar_front is the one kept.
        QCOMPARE(c->files().value("karta_aadhaar_front"), "/media/b.pdf");
        // A file from the record is told apart from one picked in the form; that difference
        // decides whether it is uploaded on save.
        QVERIFY(!c->isPickedHere("aadhaar_front"));
        // Meera is there already; kiran's text id is read as a number; the row without id is
        // skipped.
        QCOMPARE(c->crmUsers().size(), 2);
        QCOMPARE(c->salesManagers().last().value("id").toLongLong(), 31);
        QCOMPARE(c->allowedOnboardTypes(), (QStringList{"CLIENT", "ASSOCIATE_CLIENT"}));

        QVERIFY(!c->hasUnsavedChanges());
        c->setText(DTx::Email, "x@example.com");
        QVERIFY(c->hasUnsavedChanges());
        // The comparison with the stored value ignores blanks at the ends, so returning to the old
        // address, even padded, leaves nothing to save.
        c->setText(DTx::Email, " asha@example.com ");
        QVERIFY(!c->hasUnsavedChanges());

        // A stored value that is no server path is never opened as a local file.
        QSignalSpy spy(c.get(), &DCtl::message);
        await(c->previewFile(nullptr, "aadhaar_front"));
        QCOMPARE(direct_test::messages(spy), QStringList{"Unable to open file"});
    }

    // Failed states, and a stored address whose pincodes fail to load, keep why instead of
    // reading as lists of none; Retry loads them.
    void failedAddressListsSayWhyAndRetry()
    {
        m_backend->on("GET", "/api/direct-edit/CLIENT/5/",
                      FakeBackend::json(200, direct_test::storedAssociateClient()));
        const QJsonObject down{{"detail", "Geo is down"}};
        m_backend->on("GET", "/api/crm/geo/states/", FakeBackend::json(500, down));
        m_backend->on("GET", "/api/crm/geo/pincodes/", FakeBackend::json(500, down));
        // A lookup that fails does not stop the load: the controller is still usable and keeps a
        // reason for each list that is missing.
        auto c = direct_test::started("EDIT", "CLIENT", 5);
        QVERIFY(c->states().isEmpty());
        QVERIFY2(c->statesFailure().contains("Geo is down"), qPrintable(c->statesFailure()));
        QVERIFY(c->geo(DCtl::Geo::PermPincodes).isEmpty());
        QVERIFY(c->geoFailure(DCtl::Geo::PermPincodes).contains("Geo is down"));

        // Puts the working answers back in place of the two failing ones before anything is
        // retried.
        direct_test::serveLookups(*m_backend);
        await(c->loadStates());
        QCOMPARE(c->states(), (QStringList{"Maharashtra", "Delhi"}));
        QCOMPARE(c->statesFailure(), QString());
        // States and pincodes are loaded again separately, and each success clears its own failure
        // text.
        await(c->retryGeo(DCtl::Geo::PermPincodes));
        QCOMPARE(c->geo(DCtl::Geo::PermPincodes), QStringList{"411001"});
        QCOMPARE(c->geoFailure(DCtl::Geo::PermPincodes), QString());
        QVERIFY(!c->geoLoading(DCtl::Geo::PermPincodes));
    }

    // An object where text belongs fails the whole load and names the key, instead of reading the
    // email as empty and perhaps saving it that way.
    void wrongKindInDetailIsShown()
    {
        QJsonObject detail = direct_test::storedAssociateClient();
        detail.insert("email", QJsonObject{{"a", 1}});
        m_backend->on("GET", "/api/direct-edit/CLIENT/5/", FakeBackend::json(200, detail));
        auto c = std::make_unique<DCtl>("EDIT", "CLIENT", 5);
        // Attached before initData(), as the check below is that the load emits no message.
        QSignalSpy spy(c.get(), &DCtl::message);
        await(c->initData());
        // The load failed: the form's frame shows why (and offers Retry), not a passing notice.
        QCOMPARE(c->loadError(), "Unexpected value of \"email\"");
        QVERIFY(direct_test::messages(spy).isEmpty());
        QVERIFY(!c->isLoading());
    }

    // A number stored under a text key: a whole one in full, any other to six significant digits.
    void storedNumberShownAsText_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << QJsonValue(qint64(9876543210)) << "9876543210";
        QTest::newRow("whole as real") << QJsonValue(411001.0) << "411001";
        QTest::newRow("fraction") << QJsonValue(1234.5678) << "1234.57";
    }

    // Uses a text key to try the three kinds of number. Six significant digits would turn the
    // phone-like 9876543210 into 9.87654e+09, which is why whole numbers are written in full,
    // while 1234.5678 becomes 1234.57.
    void storedNumberShownAsText()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, shown);
        QJsonObject detail = direct_test::storedAssociateClient();
        detail.insert("ridav_code", stored);
        m_backend->on("GET", "/api/direct-edit/CLIENT/5/", FakeBackend::json(200, detail));
        auto c = direct_test::started("EDIT", "CLIENT", 5);
        QCOMPARE(c->loadError(), QString());
        QCOMPARE(c->text(DTx::RidavCode), shown);
    }

    // A failed associate search says why and drops the results of the query before; the
    // query stays and a search again fills the list.
    void failedAssociateSearchSaysWhy()
    {
        const QString path = "/api/associates/search/";
        m_backend->on("GET", path,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"name", "Old"}}}));
        auto c = direct_test::started("CREATE", "ASSOCIATE_CLIENT", std::nullopt);
        c->setText(DTx::AssociateSearch, "old");
        await(c->searchAssociates());
        QCOMPARE(c->associateResults().size(), 1);
        QCOMPARE(c->associateSearchFailure(), QString());

        m_backend->on("GET", path,
                      FakeBackend::json(500, QJsonObject{{"detail", "Search is down"}}));
        c->setText(DTx::AssociateSearch, "new");
        await(c->searchAssociates());
        // The entry found for "old" must not remain beneath the query "new", where it could be
        // picked by mistake.
        QVERIFY(c->associateResults().isEmpty());
        QVERIFY2(c->associateSearchFailure().contains("Search is down"),
                 qPrintable(c->associateSearchFailure()));
        // The busy flag has to drop after a failure as well, or the search would look as if it
        // were still running.
        QVERIFY(!c->associateSearching());
        QCOMPARE(c->text(DTx::AssociateSearch), "new");

        m_backend->on("GET", path,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", "New"}}}));
        // Searches without typing the query again, which works because the failure left it in
        // place.
        await(c->searchAssociates());
        QCOMPARE(c->associateResults().size(), 1);
        QCOMPARE(c->associateResults().first().value("name").toString(), "New");
        QCOMPARE(c->associateSearchFailure(), QString());
    }

    // Changes the type of a stored client while editing and checks what the update carries,
    // including values the user did not touch.
    void editSendsAssociateClientAndClearsEmptiedField()
    {
        m_backend->on("GET", "/api/direct-edit/CLIENT/5/",
                      FakeBackend::json(200, direct_test::storedAssociateClient()));
        // The path names the type being saved, not the one the record was loaded under: it is read
        // from CLIENT and written to ASSOCIATE_CLIENT.
        const QString put = "/api/direct-edit/ASSOCIATE_CLIENT/5/";
        m_backend->on("PUT", put, FakeBackend::json(200, QJsonObject{}));
        auto c = direct_test::started("EDIT", "CLIENT", 5);
        QSignalSpy closed(c.get(), &DCtl::closeRequested);
        c->setOnboardingType("ASSOCIATE_CLIENT");
        c->selectAssociate({{"id", 9}, {"name", "Prakash"}, {"ba_code", "BA9"}});
        // The picker shows the name with the associate's code in brackets, while the request below
        // carries the id 9.
        QCOMPARE(c->associatePickerLabel(), "Prakash (BA9)");
        c->setText(DTx::Email, "");
        await(c->save(nullptr));
        const auto sent = m_backend->requests("PUT", put);
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &r = sent.first();
        QCOMPARE(client_test::part(r, "associate_id"), "9");
        QCOMPARE(client_test::part(r, "onboarding_type"), "ASSOCIATE_CLIENT");
        // An emptied field is sent as an empty part so that the server clears the stored address.
        // Leaving it out, as a create does with unfilled fields, would keep the old one.
        QCOMPARE(client_test::part(r, "email"), "");
        QCOMPARE(client_test::part(r, "bank_name"), "Old Town Bank");
        // The stored number 12 was read as text and goes back as such.
        QCOMPARE(client_test::part(r, "rm_name"), "12");
        QCOMPARE(client_test::part(r, "dob"), ""); // unparsable text: no date
        // These files came with the record and were not picked here, so they are not uploaded
        // again.
        for (const char *file : {"pan_file", "aadhaar_front", "karta_aadhaar_front"})
            QCOMPARE(client_test::part(r, file), "<absent>");
        QCOMPARE(closed.size(), 1);
        // True tells whoever opened the form that something was saved.
        QCOMPARE(closed.first().first().toBool(), true);
    }

    // For an associate whose record permits it, save() asks for the document status first. Without
    // an answer nothing is sent; with one, its values travel in the same update.
    void associateEditAsksDocumentStatus()
    {
        m_backend->on(
            "GET", "/api/direct-edit/ASSOCIATE/7/",
            FakeBackend::json(200, QJsonObject{{"onboarding_type", "ASSOCIATE"},
                                               {"products", QJsonArray{"UL"}},
                                               {"login_id", "ba7"},
                                               {"can_edit_document_status", true},
                                               {"document_status_info",
                                                QJsonObject{{"options", QJsonArray{"PAN"}}}}}));
        const QString put = "/api/direct-edit/ASSOCIATE/7/";
        m_backend->on("PUT", put, FakeBackend::json(200, QJsonObject{{"message", "Saved"}}));
        auto c = direct_test::started("EDIT", "ASSOCIATE", 7);
        // Replaces the asker before the first save, which lets the test pass a null parent widget
        // and open no dialog.
        c->setStatusAsker(direct_test::answerStatus);
        QCOMPARE(c->allowedOnboardTypes(), QStringList{"ASSOCIATE"});

        // No value stands for a cancelled question.
        direct_test::g_statusAnswer.reset();
        await(c->save(nullptr));
        QVERIFY(m_backend->requests("PUT", put).isEmpty());

        direct_test::g_statusAnswer =
            QVariantMap{{"document_status", "PARTIAL"},
                        {"missing_documents", QVariantList{"PAN", "Aadhaar"}},
                        {"document_remarks", "later"}};
        // The cancel left the controller ready, so the same form can be saved again straight away.
        await(c->save(nullptr));
        const auto sent = m_backend->requests("PUT", put);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(client_test::part(sent.first(), "document_status"), "PARTIAL");
        // The list of missing documents is sent as one text joined by commas.
        QCOMPARE(client_test::part(sent.first(), "missing_documents"), "PAN,Aadhaar");
        QCOMPARE(client_test::part(sent.first(), "login_id"), "ba7");
        // No password was typed, so none is sent and the update cannot blank the existing one.
        QCOMPARE(client_test::part(sent.first(), "login_password"), "<absent>");
    }

    // Covers how picked or typed text turns into an id, a plain name or nothing, and how a change
    // of state or district affects the address fields that depend on it.
    void optionsBanksAndAddress()
    {
        auto c = direct_test::started("CREATE", "", std::nullopt);
        // An empty type falls back to CLIENT.
        QCOMPARE(c->onboardingType(), "CLIENT");
        QCOMPARE(c->optionChoices("occupation"), QStringList{"Business"});
        // Matching ignores case and blanks at the ends, so this finds Business and its id 4.
        c->pickOption("occupation", "  business ", DCtl::Choice::Occupation);
        QCOMPARE(c->id(DId::Occupation), 4);
        c->pickOption("occupation", " Farmer ", DCtl::Choice::Occupation);
        // Farmer matches no option: the earlier id 4 has to go, and the trimmed text is kept in
        // its place. A leftover id would send the wrong occupation.
        QVERIFY(!c->id(DId::Occupation));
        QCOMPARE(c->choiceText(DCtl::Choice::Occupation), "Farmer");
        QCOMPARE(c->operationExecutiveOptions().size(), 1);

        const QStringList banks = c->bankChoices();
        QVERIFY(banks.contains("Zeta Co-op Bank"));
        QVERIFY(banks.size() > 1);
        // Takes a bank other than the served one. Where Zeta stands in the list does not matter,
        // as one of the first two names must be a different bank.
        const QString fixedName = banks.first() == "Zeta Co-op Bank" ? banks.at(1) : banks.first();
        c->pickBank(fixedName);
        QVERIFY(!c->id(DId::Bank));
        // Reads the bank as the request would carry it, or gives an invalid value when the key is
        // not there.
        auto bankSent = [&] {
            for (const auto &[key, value] : c->payload())
                if (key == "bank_name")
                    return value;
            return QVariant();
        };
        // A bank without an id is sent by name, whereas the served bank, matched without regard to
        // case, is sent as its number 1.
        QCOMPARE(bankSent().toString(), fixedName);
        c->pickBank("zeta co-op bank");
        QCOMPARE(bankSent().toLongLong(), 1);

        await(c->onStateChanged("Maharashtra"));
        QCOMPARE(c->text(DTx::PermStateCode), "27");
        QCOMPARE(c->geo(DCtl::Geo::PermDistricts), QStringList{"Pune"});
        // An unknown state has no code, so the code 27 of the previous state must not stay behind.
        await(c->onStateChanged("Atlantis"));
        QCOMPARE(c->text(DTx::PermStateCode), QString());
        // Set before the district changes, to show that a pincode from the old district is dropped
        // while the city is filled from the new one.
        c->setText(DTx::PermPincode, "411001");
        await(c->onDistrictChanged("Pune"));
        QCOMPARE(c->text(DTx::PermCity), "Pune");
        QCOMPARE(c->text(DTx::PermPincode), QString());
    }

    // Names that differ just in case look alike in a list, so Ravi and ravi both get their user
    // name added; Meera is unique and stays plain. The ids remain with their own entries.
    void userChoicesKeepNamesapart()
    {
        const QList<QVariantMap> users{{{"id", 1}, {"name", "Ravi"}, {"username", "ravi.k"}},
                                       {{"id", 2}, {"name", "ravi"}, {"username", "ravi.s"}},
                                       {{"id", 3}, {"name", "Meera"}, {"username", "meera"}}};
        const auto choices = DCtl::userChoices(users);
        QCOMPARE(choices.at(0).value("label").toString(), "Ravi (ravi.k)");
        QCOMPARE(choices.at(1).value("label").toString(), "ravi (ravi.s)");
        QCOMPARE(choices.at(2).value("label").toString(), "Meera");
        QCOMPARE(choices.at(1).value("id").toInt(), 2);
    }

    // Search is limited to a PAN for a user who has view_onboarding and is neither an admin nor a
    // super user. The padded " admin " shows that the role is compared without regard to blanks
    // and case.
    void panOnlyRule_data()
    {
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("panOnly");
        QTest::newRow("viewer") << false << "RM" << QStringList{"view_onboarding"} << true;
        QTest::newRow("no permission") << false << "RM" << QStringList{} << false;
        QTest::newRow("admin role")
            << false << " admin " << QStringList{"view_onboarding"} << false;
        QTest::newRow("super user") << true << "RM" << QStringList{"view_onboarding"} << false;
    }

    void panOnlyRule()
    {
        QFETCH(bool, superUser);
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, panOnly);
        auto &store = norvane::test::fakeSecureStore().values;
        // The rule reads the signed-in user's rights from storage, where they are text: the
        // permissions as a JSON array and the super user flag as "true" or "false". The values are
        // therefore written in that form.
        store[TokenStorage::kPermissions] =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(permissions)).toJson());
        store[TokenStorage::kIsSuperuser] = superUser ? "true" : "false";
        store[TokenStorage::kCrmRole] = role;
        QCOMPARE(await(DCtl::searchIsPanOnly()), panOnly);
    }

    void customerSearch()
    {
        const QString path = "/api/crm/customer-search/";
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}}}));
        // Built without the initial load, since the search does not depend on the lookups.
        auto c = std::make_unique<DCtl>("EDIT", "", std::nullopt);
        QSignalSpy spy(c.get(), &DCtl::message);
        c->setPanOnlySearch(true);
        // Under the PAN-only rule a name is turned away before any request is made.
        await(c->searchCustomer("Asha"));
        QVERIFY(m_backend->requests("GET", path).isEmpty());
        await(c->searchCustomer(" abcde1234f "));
        QCOMPARE(c->customerResults().size(), 1);
        const auto q = m_backend->requests("GET", path).first().query;
        QCOMPARE(q.queryItemValue("q"), "ABCDE1234F");
        QCOMPARE(q.queryItemValue("scope"), "onboarding_edit");

        m_backend->on("GET", path, FakeBackend::json(403, QJsonObject{{"detail", "PAN only"}}));
        // A refused search reports the server's reason and leaves the earlier result standing,
        // unlike the associate search, which empties its list on failure.
        await(c->searchCustomer("ABCDE1234F"));
        QVERIFY(direct_test::messages(spy).last().contains("PAN only"));
        QCOMPARE(c->customerResults().size(), 1);
        // A blank query asks for nothing and clears the results.
        await(c->searchCustomer("   "));
        QVERIFY(c->customerResults().isEmpty());

        QSignalSpy open(c.get(), &DCtl::openEditRequested);
        // The id "x" is not a number, so there is no record to open and no signal is sent.
        c->selectCustomer({{"id", "x"}, {"type", "client"}});
        QCOMPARE(open.size(), 0);
        c->selectCustomer({{"id", 3}, {"type", " associate "}});
        // The type is trimmed and put in capitals before it is handed on, in the form the
        // controller's mode and type arguments use.
        QCOMPARE(open.first().at(0).toString(), "ASSOCIATE");
        QCOMPARE(open.first().at(1).toLongLong(), 3);
    }
};

NORVANE_TEST(TstDirectOnboardingController)

#include "tst_direct_onboarding_controller.moc"
