/*
 * Runs the controller for lead 58 against canned replies and checks its state after loading and
 * the exact parts it posts. A save goes to kAssociate first, takes the associate id from that
 * answer, posts to the submit address for that id and then reloads the pending queue; the tests
 * stop this chain at different points and check that nothing after the stop has happened. init()
 * puts the backend and the counting queue in place before a controller exists. Replies registered
 * before loaded() shape the first load, later ones affect the next call.
 */
#include "associate_fixture.h"
#include "support/norvane_test.h"

#include "features/clients/models/associate_onboarding_controller.h"

#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using AOC = AssociateOnboardingController;
using AT = AssociateOnboardingController::Text;
using AI = AssociateOnboardingController::Id;
using AK = AssociateAddressBlock::Kind;
using AP = AssociateAddressBlock::Part;
using AL = AssociateAddressBlock::List;

// Loading, address choices and the two-request save of the associate master controller.
class TstAssociateOnboardingController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Shared with the service locator, so the test can read the reload count on the same object
    // the controller reaches.
    std::shared_ptr<client_test::CountingQueue> m_queue;

    // Returns the controller even if the load failed, so callers that expect success look at
    // loadError() themselves.
    std::unique_ptr<AOC> loaded(bool review = false)
    {
        auto c = std::make_unique<AOC>(58, review);
        await(c->load());
        return c;
    }

    // Records the messages sent while act runs, in order. A QVERIFY that fails inside act leaves
    // just that lambda, but the test still counts as failed.
    static QStringList failuresOf(AOC &c, const std::function<void()> &act)
    {
        QSignalSpy spy(&c, &AOC::saveFailed);
        act();
        QStringList out;
        for (const auto &args : spy)
            out.append(args.first().toString());
        return out;
    }

private slots:
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        associate_test::serveAssociate(*m_backend);
        m_queue = std::make_shared<client_test::CountingQueue>();
        ServiceLocator::put<PendingClientsQueue>(m_queue);
    }

    void cleanup()
    {
        // The locator outlives a single test, so the queue is taken out again before the next
        // init() puts in a new one.
        ServiceLocator::remove<PendingClientsQueue>();
        m_backend.reset();
    }

    void appliesRecord()
    {
        auto c = loaded();
        QVERIFY(!c->isLoading());
        QVERIFY(c->loadError().isEmpty());
        // This is the lead's name; the associate's own name is "Kiran Rao".
        QCOMPARE(c->leadDisplayName(), "Kiran");
        // Stored as "ul_pre_ipo" and an empty string: the code is put in upper case and the empty
        // one dropped.
        QCOMPARE(c->selectedProducts(), QStringList{"UL_PRE_IPO"});
        // Stored as a real number, which must come out as plain digits and not in exponent form.
        QCOMPARE(c->text(AT::ContactNumber), "9876543210");
        // Stored choices count only when their list offers them; ids may come as text.
        QCOMPARE(c->id(AI::Occupation), 5);
        // The stored 99 is not in the served list, so nothing is chosen and a later save sends no
        // partner_type.
        QCOMPARE(c->id(AI::PartnerType), std::nullopt);
        QCOMPARE(c->id(AI::HeardFrom), 2);
        QCOMPARE(c->id(AI::Relation), 3);
        // The record stores the name "Ravi Kumar"; the id 4 is found by looking that name up in
        // the sales person list.
        QCOMPARE(c->id(AI::SalesManager), 4);
        QCOMPARE(c->id(AI::ServiceManager), 17);
        QCOMPARE(c->date(AOC::DateField::Dob), QDate(1984, 3, 5));
        // The stored code is empty, so 32 is derived from the state name Kerala.
        QCOMPARE(c->address()->text(AK::Perm, AP::StateCode), "32");
        QCOMPARE(c->address()->text(AK::Perm, AP::Pincode), "682001");
        QCOMPARE(c->address()->list(AK::Perm, AL::Districts), QStringList{"Ernakulam"});
        QCOMPARE(c->address()->list(AK::Comm, AL::States), (QStringList{"Kerala", "Goa"}));
        QVERIFY(!c->commSame()); // only the boolean true turns it on
        // A stored password is never kept.
        QCOMPARE(c->text(AT::LoginPassword), QString());
        QCOMPARE(c->file("pan_file"), "/media/kyc/pan.pdf");
        // A stored reference, even one that looks like a path on this machine, is not a file
        // picked here.
        QVERIFY(!c->isPickedHere("aadhaar_front"));
        // Users 8 twice leave one option; person "17" is pinned in all five people lists.
        for (const char *key : {"rm", "account_manager", "service_manager", "reactivation_executive"}) {
            const QVariantList list = c->options(key);
            // User 8 once plus person 17 added last makes two; the person without an id adds
            // nothing.
            QCOMPARE(list.size(), 2);
            QCOMPARE(list.last().toMap().value("id").toLongLong(), 17);
        }
        QCOMPARE(c->options("sales_persons").size(), 2);
        // The served option lists hold no grades, so these four come from the controller itself.
        QCOMPARE(c->options("grade").size(), 4);
    }

    void recordWithoutAssociateKeepsStartValues()
    {
        // Replaces the record that init() registered, and must therefore come before loaded().
        m_backend->on("GET", associate_test::kAssociate,
                      FakeBackend::json(200, associate_test::associateRecord(QJsonValue::Null)));
        auto c = loaded();
        QVERIFY(c->loadError().isEmpty());
        QCOMPARE(c->category(), "individual");
        QCOMPARE(c->text(AT::IndividualName), QString());
        // The products stand beside the associate in the record, not inside it, so they are
        // applied even when the associate is null. The people lists are filled as well.
        QCOMPARE(c->selectedProducts(), QStringList{"UL_PRE_IPO"});
        QCOMPARE(c->options("rm").size(), 2);
    }

    // A number stored under a text key: a whole one in full, any other to fifteen significant
    // digits.
    void storedNumberShownAsText_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << QJsonValue(qint64(9876543210)) << "9876543210";
        QTest::newRow("whole as real") << QJsonValue(411001.0) << "411001";
        // Eleven significant digits, within the fifteen, so the number comes back unchanged.
        QTest::newRow("fraction") << QJsonValue(1234.5678901) << "1234.5678901";
    }

    void storedNumberShownAsText()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, shown);
        QJsonObject associate = associate_test::storedAssociate();
        // The sample associate has no account number, so this value is the only source of the text
        // checked below.
        associate.insert("account_no", stored);
        m_backend->on("GET", associate_test::kAssociate,
                      FakeBackend::json(200, associate_test::associateRecord(associate)));
        auto c = loaded();
        QCOMPARE(c->loadError(), QString());
        QCOMPARE(c->text(AT::AccountNo), shown);
    }

    void handlers()
    {
        auto c = loaded();
        // Codes match in any letter case: "iepf" adds IEPF and the call with "IEPF" removes that
        // same entry.
        c->toggleProduct("iepf");
        QCOMPARE(c->selectedProducts(), (QStringList{"UL_PRE_IPO", "IEPF"}));
        c->toggleProduct("IEPF");
        QCOMPARE(c->selectedProducts(), QStringList{"UL_PRE_IPO"});

        c->onCategoryChanged(QStringLiteral("non_individual"));
        // The stored sub category "individual" does not belong to the new category, so it moves to
        // "huf" and the name label follows.
        QCOMPARE(c->subCategory(), "huf");
        QCOMPARE(c->getNameLabel(), "HUF Name");
        // No value leaves the category as it was, so a cleared selection cannot empty it.
        c->onCategoryChanged(std::nullopt);
        QCOMPARE(c->category(), "non_individual");

        // The id comes as text and is read as the number 6.
        c->pickIntroducer({{"id", "6"}, {"name", "Dev"}, {"introducer_code", "IN-6"}});
        QCOMPARE(c->id(AI::Introducer), 6);
        c->clearIntroducer();
        QCOMPARE(c->id(AI::Introducer), std::nullopt);
        // Clearing removes the id but leaves the name in its text field.
        QCOMPARE(c->text(AT::IntroducerName), "Dev");

        // A district choice keeps the pincode text; a state choice empties the address below it.
        await(c->address()->onDistrictChanged(AK::Perm, "Kochi"));
        // The city follows the district. "Kochi" is not in the served district list and is
        // accepted all the same.
        QCOMPARE(c->address()->text(AK::Perm, AP::City), "Kochi");
        QCOMPARE(c->address()->text(AK::Perm, AP::Pincode), "682001");
        await(c->address()->onStateChanged(AK::Perm, "Goa"));
        // The code is derived again from the new state, while the district and pincode of the old
        // state are emptied.
        QCOMPARE(c->address()->text(AK::Perm, AP::StateCode), "30");
        QCOMPARE(c->address()->text(AK::Perm, AP::District), QString());
        QCOMPARE(c->address()->text(AK::Perm, AP::Pincode), QString());
        QVERIFY(!c->address()->isLoading(AK::Perm, AL::Districts));

        // Same address copies all six texts, the state name included.
        c->toggleCommSame(true);
        // The communication state was "Atlantis" before, so finding Goa with its code shows that
        // the copy replaced the stored values.
        QCOMPARE(c->address()->text(AK::Comm, AP::State), "Goa");
        QCOMPARE(c->address()->text(AK::Comm, AP::StateCode), "30");
    }

    // A list that fails to load keeps why, never reads as a list of none; Retry loads it for
    // the state or district as it stands and the failure goes.
    void failedAddressListSaysWhyAndRetries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("items");
        // The list kind travels as an int, a type test data can hold without registration, and the
        // test turns it back into the enum.
        QTest::newRow("states") << "/api/crm/geo/states/" << int(AL::States)
                                << QStringList{"Kerala", "Goa"};
        QTest::newRow("districts")
            << "/api/crm/geo/districts/" << int(AL::Districts) << QStringList{"Ernakulam"};
        QTest::newRow("pincodes") << "/api/crm/geo/pincodes/" << int(AL::Pincodes)
                                  << QStringList{"682001"};
    }
    void failedAddressListSaysWhyAndRetries()
    {
        QFETCH(QString, path);
        QFETCH(int, list);
        QFETCH(QStringList, items);
        const auto which = AL(list);
        // Registered before loaded(), so the states list already fails during the first load.
        // Districts and pincodes are asked for again below by choosing the value they depend on.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Geo is down"}}));
        auto c = loaded();
        AssociateAddressBlock *a = c->address();
        if (which == AL::Districts)
            await(a->onStateChanged(AK::Perm, "Kerala"));
        else if (which == AL::Pincodes)
            await(a->onDistrictChanged(AK::Perm, "Ernakulam"));
        // A failed list is empty, is no longer loading and has a reason. The reason is what tells
        // it from a list that really has no entries.
        QVERIFY(a->list(AK::Perm, which).isEmpty());
        QVERIFY(!a->isLoading(AK::Perm, which));
        QVERIFY2(a->failure(AK::Perm, which).contains("Geo is down"),
                 qPrintable(a->failure(AK::Perm, which)));

        // Restores the look-ups without touching the chosen state or district, so the retry has to
        // work from the values already there.
        associate_test::serveLookups(*m_backend);
        await(a->retry(AK::Perm, which));
        QCOMPARE(a->list(AK::Perm, which), items);
        QCOMPARE(a->failure(AK::Perm, which), QString());
    }

    // The first request carries the map, the second the numbered fields and only the file
    // picked here; the queue reloads after success.
    void savesInTwoRequests()
    {
        QTemporaryDir dir;
        const QString bank = client_test::writeFile(dir, "bank.pdf", "BANK");
        auto c = loaded();
        c->setPickedFile("bank_proof", bank);
        // The spaces around the password are removed before it is sent.
        c->setText(AT::LoginPassword, " s3cret ");
        c->setText(AT::ContactEmail, QString());
        c->toggleProduct("IEPF");
        c->toggleCommSame(true);
        // Changed after the same address option was switched on, so the communication address must
        // follow later edits and not just the first copy. The first request is expected to carry
        // "9 New Street" as comm_address.
        c->address()->setText(AK::Perm, AP::Address, "9 New Street");
        QVERIFY(await(c->saveOnly()));
        QCOMPARE(m_queue->reloads.load(), 1);

        const RecordedRequest first = m_backend->requests("POST", associate_test::kAssociate).first();
        using client_test::part;
        QCOMPARE(part(first, "lead"), "58");
        QCOMPARE(part(first, "dob"), "1984-03-05");
        QCOMPARE(part(first, "pan_no"), "ABCDE1234F");
        QCOMPARE(part(first, "ifsc_code"), "HDFC0001234");
        QCOMPARE(part(first, "login_password"), "s3cret");
        // An emptied text is sent as an empty part. A value that was never set, such as dp_id, is
        // left out, and the helper reports "<absent>".
        QCOMPARE(part(first, "contact_email"), QString()); // emptied: cleared, not kept
        QCOMPARE(part(first, "products"), "UL_PRE_IPO,IEPF");
        QCOMPARE(part(first, "comm_address"), "9 New Street");
        QCOMPARE(part(first, "comm_state"), "Kerala");
        QCOMPARE(part(first, "comm_address_same"), "true");
        QCOMPARE(part(first, "sales_person_name"), "Ravi Kumar");
        QCOMPARE(part(first, "relation"), "3");
        QCOMPARE(part(first, "introducer"), "<absent>");
        QCOMPARE(part(first, "dp_id"), "<absent>");
        QCOMPARE(part(first, "partner_type"), "<absent>");
        // The first request carries no files, neither the picked one nor the stored references.
        for (const auto &p : first.parts)
            QVERIFY2(p.filename.isEmpty(), qPrintable(p.name));

        const RecordedRequest second = m_backend->requests("POST", associate_test::kSubmit).first();
        const auto fields = associate_test::fieldList(second);
        QList<int> ids;
        for (const auto &f : fields)
            ids.append(f.first);
        // The order counts too, because the checks below go by position: index 1 is field 60,
        // index 2 is field 83, index 9 is field 73 and index 11 is field 78.
        QCOMPARE(ids, (QList<int>{59, 60, 83, 61, 62, 64, 65, 66, 72, 73, 74, 78, 80}));
        QCOMPARE(fields.at(11).second, "HDFC0001234");
        QCOMPARE(fields.at(1).second, "1984-03-05");
        QCOMPARE(fields.at(2).second, "ABCDE1234F");
        QCOMPARE(fields.at(9).second, "3");
        // The two parts are "fields" and "bank_proof"; the stored pan_file adds none, as it was
        // not picked here.
        QCOMPARE(client_test::partNames(second).size(), 2);
        QCOMPARE(second.part("bank_proof")->data, QByteArray("BANK"));
    }

    void emptyPasswordSendsNeitherKey()
    {
        // The record does hold a password, but loading drops it, so saving without typing one must
        // leave the stored one alone.
        auto c = loaded();
        QVERIFY(await(c->saveOnly()));
        const RecordedRequest first = m_backend->requests("POST", associate_test::kAssociate).first();
        QCOMPARE(client_test::part(first, "login_password"), "<absent>");
        const RecordedRequest second = m_backend->requests("POST", associate_test::kSubmit).first();
        for (const auto &f : associate_test::fieldList(second))
            QVERIFY(f.first != 81);
    }

    void secondRequestFailureThenRetry()
    {
        // The first submit fails with a plain text body, which becomes the end of the error
        // message, and the second one succeeds.
        m_backend->onSequence("POST", associate_test::kSubmit,
                              {FakeBackend::bytes(500, "disk full", "text/plain"),
                               FakeBackend::json(200, QJsonObject{})});
        auto c = loaded();
        QCOMPARE(failuresOf(*c, [&] { QVERIFY(!await(c->saveOnly())); }),
                 QStringList{"Associate submit failed: disk full"});
        QVERIFY(!c->isSaving());
        // The queue reloads only after both requests have gone through, so a failure halfway
        // leaves the count at zero.
        QCOMPARE(m_queue->reloads.load(), 0);
        QVERIFY(await(c->saveOnly()));
        // A retry starts again from the first request instead of resuming at the second, hence two
        // posts here.
        QCOMPARE(m_backend->requests("POST", associate_test::kAssociate).size(), 2);
        QCOMPARE(m_queue->reloads.load(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("noProducts");
        QTest::addColumn<QString>("message");
        // How many first requests are expected: a missing product is refused before anything is
        // sent, while a bad id shows up only in the answer to the first request.
        QTest::addColumn<int>("creates");
        QTest::newRow("no product") << QJsonObject{{"associate_id", 301}} << true
                                    << "Select at least one product" << 0;
        QTest::newRow("no id") << QJsonObject{{"ok", true}} << false
                               << "Associate ID not returned from backend" << 1;
        // The id is accepted under "id" as well as "associate_id". That is why "x1" is reported as
        // invalid and not as missing.
        QTest::newRow("id as text") << QJsonObject{{"id", "x1"}} << false
                                    << "Invalid associate ID returned from backend" << 1;
    }

    void refusals()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, noProducts);
        QFETCH(QString, message);
        QFETCH(int, creates);
        m_backend->on("POST", associate_test::kAssociate, FakeBackend::json(201, reply));
        auto c = loaded();
        // The record has this one product, so switching it off leaves none selected.
        if (noProducts)
            c->toggleProduct("UL_PRE_IPO");
        QCOMPARE(failuresOf(*c, [&] { QVERIFY(!await(c->saveOnly())); }), QStringList{message});
        QCOMPARE(m_backend->requests("POST", associate_test::kAssociate).size(), creates);
        // Without a usable id there is no address for the second request, so none may be sent.
        QCOMPARE(m_backend->requests("POST", associate_test::kSubmit).size(), 0);
        QVERIFY(!c->isSaving());
    }

    void failedLoadBlocksSaveUntilRetry()
    {
        m_backend->on("GET", associate_test::kAssociate, FakeBackend::bytes(500, "down", "text/plain"));
        auto c = loaded();
        QCOMPARE(c->loadError(), "Failed to load associate data");
        // A save after a failed load reports one failure and posts nothing, so start values cannot
        // overwrite a record that was never read.
        QCOMPARE(failuresOf(*c, [&] { QVERIFY(!await(c->saveOnly())); }).size(), 1);
        QCOMPARE(m_backend->requests("POST", associate_test::kAssociate).size(), 0);
        // A record whose texts hold the wrong kind of value is a failed load too.
        QJsonObject odd = associate_test::storedAssociate();
        // An object under a text key makes the whole load fail; it is not taken as empty text,
        // which a later save would send on.
        odd.insert("contact_email", QJsonObject{{"x", 1}});
        m_backend->on("GET", associate_test::kAssociate,
                      FakeBackend::json(200, associate_test::associateRecord(odd)));
        await(c->load());
        QVERIFY(!c->loadError().isEmpty());
        associate_test::serveAssociate(*m_backend);
        // A good load on the same controller clears the error and allows saving again.
        await(c->load());
        QVERIFY(c->loadError().isEmpty());
        QVERIFY(await(c->saveOnly()));
    }

    void doublePressMakesOneSave()
    {
        auto c = loaded();
        // A QCoro task starts running when it is called, so the first save is already under way
        // when the second is requested.
        QCoro::Task<bool> first = c->saveOnly();
        QCoro::Task<bool> second = c->saveOnly();
        // The second call is refused with false and does not wait for the first to finish. Tasks
        // can only be moved, hence std::move.
        QVERIFY(!await(std::move(second)));
        QVERIFY(await(std::move(first)));
        QCOMPARE(m_backend->requests("POST", associate_test::kAssociate).size(), 1);
    }

    void reviewNeverSaves()
    {
        // The record loads as usual in review mode; the save is turned down before any request is
        // made.
        auto c = loaded(true);
        QVERIFY(!await(c->saveOnly()));
        QCOMPARE(m_backend->requests("POST", associate_test::kAssociate).size(), 0);
    }
};

NORVANE_TEST(TstAssociateOnboardingController)

#include "tst_associate_onboarding_controller.moc"
