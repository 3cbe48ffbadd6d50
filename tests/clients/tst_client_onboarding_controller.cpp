/*
 * Loads a client onboarding controller from a fake HTTP backend and checks the state it ends in
 * and the requests it sends. init() serves a standard master record. A test may then replace
 * single routes, and has to do so before the load or retry that should meet them, because the last
 * reply set for a route is the one served. Controller calls are coroutines, so they are awaited
 * before their results are checked. Tests for refused saves also look at the backend's request
 * log, since a false result alone would not prove that nothing was posted.
 */
#include "client_fixture.h"
#include "support/norvane_test.h"

#include "features/clients/models/client_onboarding_controller.h"

#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using Ctl = ClientOnboardingController;
using T = ClientOnboardingController::Text;
using I = ClientOnboardingController::Id;
using G = ClientOnboardingController::Geo;

// Loading, pinned people, cascades and saving of the client master controller.
class TstClientOnboardingController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Returns the controller only once load() has finished, so routes a test wants to fail must be
    // set before this call. A test that needs signals raised during loading has to build the
    // controller itself, because nobody can connect a spy in time here.
    std::unique_ptr<Ctl> loaded(const QString &product = "ul_pre_ipo", bool review = false)
    {
        auto c = std::make_unique<Ctl>(57, product, review);
        QCoro::Task<> start = c->load();
        await(std::move(start));
        return c;
    }

    // Collects the first argument of every saveFailed raised while act runs. The spy exists only
    // for this call, so act has to await the save itself; a save still running when act returns
    // would go unrecorded. An empty result means no failure was signalled.
    QStringList failuresOf(Ctl &c, const std::function<void()> &act)
    {
        QSignalSpy spy(&c, &Ctl::saveFailed);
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
        client_test::serveMaster(*m_backend);
    }

    void cleanup()
    {
        // The locator outlives a single test, so a counting queue put there by one test would
        // still be found by the next. Removing it here also covers tests that stopped early at a
        // failed check.
        ServiceLocator::remove<PendingClientsQueue>();
        m_backend.reset();
    }

    void appliesRecord()
    {
        auto c = loaded();
        QVERIFY(!c->isLoading());
        QVERIFY(c->loadError().isEmpty());
        QCOMPARE(c->text(T::Name), "Asha Verma");
        QCOMPARE(c->text(T::ContactName), "Asha");
        QCOMPARE(c->relation(), "Father");
        QCOMPARE(c->id(I::HeardFrom), 4);
        QCOMPARE(c->id(I::RecordStatus), 2);
        QCOMPARE(c->accountType(), "Saving");
        QCOMPARE(c->text(T::DpName), "CDSL");
        // The form holds the code as two-character text with its leading zero; the save test below
        // shows the same code posted as "7".
        QCOMPARE(c->text(T::PermStateCode), "07");
        QCOMPARE(c->text(T::CommStateCode), QString());
        QCOMPARE(c->geo(G::PermStates), (QStringList{"Delhi", "Goa"}));
        QCOMPARE(c->geo(G::PermDistricts), QStringList{"New Delhi"});
        QCOMPARE(c->geo(G::PermPincodes), (QStringList{"110001", "110002"}));
        QCOMPARE(c->selectedProducts(), QStringList{"UL_PRE_IPO"});
        QCOMPARE(c->lmsFiles().keys(), QStringList{"cml_file"});
        // The stored value looks like a local path, but it came with the record and was not picked
        // here. It is kept as it stands and must not count as a pick, because picked files are the
        // ones read and uploaded on save.
        QCOMPARE(c->documentFiles().value("aadhaar_front"), "C:\\Windows\\win.ini");
        QVERIFY(!c->isPickedHere("aadhaar_front"));
        // Meera (12) is among the users already; the record's people are kept in every list.
        for (const char *key : {"client_rm", "sales_persons", "client_service_manager",
                                "client_account_manager", "client_reactivation_executive"})
            QCOMPARE(c->options(key).size(), 2);
    }

    // With the people list failing, the options can only hold people taken from the record itself,
    // which makes the pinned entries visible on their own.
    void pinsPeopleAndAssociate()
    {
        m_backend->on("GET", "/api/assignable-users/", FakeBackend::json(500, QJsonObject{}));
        QJsonObject record = client_test::masterRecord();
        // value() hands back a copy of the nested object, so the changed lead has to be inserted
        // into the record again further down.
        QJsonObject lead = record.value("lead").toObject();
        lead.insert("associate_id", 7);
        lead.insert("associate", QJsonObject{{"id", 7}, {"name", "Prakash"}, {"ba_code", "BA7"}});
        lead.insert("client_type", "ASSOCIATE_CLIENT");
        record.insert("lead", lead);
        m_backend->on("GET", client_test::kRecord, FakeBackend::json(200, record));
        auto c = loaded();
        const QVariantMap person = c->options("client_rm").first().toMap();
        // The full name shows where the entry came from: the people list calls the same person
        // just "Meera", as the retry test below expects.
        QCOMPARE(person, (QVariantMap{{"id", 12}, {"name", "Meera Nair"}, {"value", "Meera Nair"}}));
        QCOMPARE(c->options("sales_persons").size(), 1);
        QCOMPARE(c->id(I::Associate), 7);
        QCOMPARE(c->chosenAssociateLabel(), "Prakash (BA7)");
        // One associate comes from the list and one from the lead. The pinned one is appended, so
        // it is the last entry and the list keeps its own order.
        QCOMPARE(c->options("client_ba").size(), 2);
        QCOMPARE(c->options("client_ba").last().toMap().value("value").toString(), "Prakash");
    }

    // The people or associate list that fails to load keeps why, never reads as a list of
    // none; its retry fills it and the failure goes.
    void failedPeopleOrAssociateListSaysWhy_data()
    {
        QTest::addColumn<QString>("path");
        // Chooses which of the two failure accessors and retries the row is about; the other
        // accessor is then checked to be empty.
        QTest::addColumn<bool>("people");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        QTest::newRow("people") << "/api/assignable-users/" << true << "client_rm"
                                << "Meera";
        QTest::newRow("associates") << "/api/crm/associates/" << false << "client_ba"
                                    << "Old BA";
    }
    void failedPeopleOrAssociateListSaysWhy()
    {
        QFETCH(QString, path);
        QFETCH(bool, people);
        QFETCH(QString, key);
        QFETCH(QString, first);
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "List is down"}}));
        auto c = loaded();
        const QString why = people ? c->peopleFailure() : c->associateListFailure();
        QVERIFY2(why.contains("List is down"), qPrintable(why));
        // The two failures are kept apart: a broken people list must not make the associate list
        // look broken, nor the reverse.
        QCOMPARE(people ? c->associateListFailure() : c->peopleFailure(), QString());
        // A missing side list does not count as a failed record, so loadError stays empty. This
        // matters because a load error blocks saving.
        QVERIFY(c->loadError().isEmpty());

        // Serving the master again puts the good replies back over the 500, so the retry meets a
        // working route.
        client_test::serveMaster(*m_backend);
        await(people ? c->retryPeople() : c->retryAssociateList());
        QCOMPARE(people ? c->peopleFailure() : c->associateListFailure(), QString());
        QVERIFY(!c->options(key).isEmpty());
        QCOMPARE(c->options(key).first().toMap().value("value").toString(), first);
    }

    // A record naming its sales person only by name gets the person once the people list
    // that failed with it loads; a chosen sales manager is never replaced.
    void salesPersonByNameIsFoundWhenPeopleLoadLater()
    {
        QJsonObject client = client_test::storedClient();
        client.insert("sales_person_name", "Ravi");
        client_test::serveMaster(*m_backend, client_test::masterRecord(client));
        // Has to come after serveMaster, which sets this route too and would otherwise replace the
        // failure with a good list.
        m_backend->on("GET", "/api/assignable-users/",
                      FakeBackend::json(500, QJsonObject{{"detail", "List is down"}}));
        auto c = loaded();
        QVERIFY(!c->peopleFailure().isEmpty());
        // Without the people list the name "Ravi" cannot be turned into an id, and the field stays
        // unset instead of holding a made-up number.
        QCOMPARE(c->id(I::SalesManager), std::nullopt);

        client_test::serveMaster(*m_backend, client_test::masterRecord(client));
        await(c->retryPeople());
        QCOMPARE(c->peopleFailure(), QString());
        // The retry does more than fill the list: it looks up the record's name again, and "Ravi"
        // now gives id 4.
        QCOMPARE(c->id(I::SalesManager), 4);

        client_test::serveMaster(*m_backend, client_test::masterRecord(client));
        m_backend->on("GET", "/api/assignable-users/",
                      FakeBackend::json(500, QJsonObject{{"detail", "List is down"}}));
        auto chosen = loaded();
        // Picked between the failed load and the retry. The lookup of "Ravi" would give 4, so
        // finding 12 afterwards proves that the late lookup fills only an unset field.
        chosen->setId(I::SalesManager, 12);
        client_test::serveMaster(*m_backend, client_test::masterRecord(client));
        await(chosen->retryPeople());
        QCOMPARE(chosen->id(I::SalesManager), 12);
    }

    // Matching ignores case and returns the option's own spelling, so "father" gives "Father".
    // Blank text, spaces included, becomes "SELF". A value outside the options is passed through,
    // so a stored relation is not lost.
    void relationOption_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("case") << "father" << "Father";
        QTest::newRow("empty") << "  " << "SELF";
        QTest::newRow("unknown kept") << "Cousin" << "Cousin";
    }

    void relationOption()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(Ctl::relationOption(given), expected);
    }

    void relationById()
    {
        QJsonObject client = client_test::storedClient();
        // The record may hold the relation as a number instead of a name; 3 has to be shown as
        // "Mother", not as the text "3".
        client.insert("relation", 3);
        m_backend->on("GET", client_test::kRecord,
                      FakeBackend::json(200, client_test::masterRecord(client)));
        QCOMPARE(loaded()->relation(), "Mother");
    }

    void leadWithoutClient()
    {
        // An empty client object stands for a lead that has no client yet. The name is then the
        // short "Asha", not the stored client's "Asha Verma", and the relation falls back to
        // "SELF".
        m_backend->on("GET", client_test::kRecord,
                      FakeBackend::json(200, client_test::masterRecord(QJsonObject())));
        auto c = loaded();
        QCOMPARE(c->text(T::Name), "Asha");
        QCOMPARE(c->text(T::ContactNumber), "9876543210");
        QCOMPARE(c->category(), "individual");
        QCOMPARE(c->relation(), "SELF");
        QVERIFY(c->documentFiles().isEmpty());
        QVERIFY(c->geo(G::PermDistricts).isEmpty());
        QVERIFY(c->loadError().isEmpty());
    }

    // Review keeps the opener's product; the record's products are not read.
    void reviewKeepsOpenerProduct()
    {
        QJsonObject record = client_test::masterRecord();
        // Outside review both arrays are merged, blanks dropped and codes upper-cased: "a", "" and
        // "b" end as A, B. In review only the opener's " ul_pre_ipo" counts, trimmed and
        // upper-cased.
        record.insert("products", QJsonArray{"a", ""});
        record.insert("approved_products", QJsonArray{"b"});
        m_backend->on("GET", client_test::kRecord, FakeBackend::json(200, record));
        QCOMPARE(loaded(" ul_pre_ipo", true)->selectedProducts(), QStringList{"UL_PRE_IPO"});
        auto entry = loaded(" ul_pre_ipo", false);
        QCOMPARE(entry->selectedProducts(), (QStringList{"A", "B"}));
        // B came from approved_products, and toggling it leaves it selected. The lower-case "b"
        // given here has to match the held "B" as well, or a second entry would appear.
        entry->toggleProduct("b");
        QCOMPARE(entry->selectedProducts(), (QStringList{"A", "B"}));
    }

    // A failed (or partly applied) record shows its error, cannot be saved, and loads again.
    void failedLoadBlocksSaving()
    {
        m_backend->on("GET", client_test::kRecord, FakeBackend::json(500, QJsonObject{}));
        // Built by hand because the notice is raised during load(), so the spy must be connected
        // before loading starts.
        auto c = std::make_unique<Ctl>(57, "UL", false);
        QSignalSpy notices(c.get(), &Ctl::notice);
        await(c->load());
        QCOMPARE(c->loadError(), "Failed to load client data");
        QCOMPARE(notices.first().at(2).toString(), "Failed to load client data");
        QVERIFY(!c->isLoading());
        // The save is refused on this side: one saveFailed and no POST. A failing QVERIFY inside
        // the lambda returns only from the lambda, so the checks after it still run.
        QCOMPARE(failuresOf(*c, [&] { QVERIFY(!await(c->saveOnly())); }).size(), 1);
        QCOMPARE(m_backend->requests("POST", client_test::kRecord).size(), 0);

        QJsonObject bad = client_test::storedClient();
        bad.insert("pan_no", 42); // a text field holding a number: the record stops there
        m_backend->on("GET", client_test::kRecord,
                      FakeBackend::json(200, client_test::masterRecord(bad)));
        await(c->load());
        QCOMPARE(c->loadError(), "Failed to load client data");

        m_backend->on("GET", client_test::kRecord,
                      FakeBackend::json(200, client_test::masterRecord()));
        // The same controller loads for the third time. A good record has to clear the error left
        // by the two loads before it, otherwise saving would stay blocked.
        await(c->load());
        QVERIFY(c->loadError().isEmpty());
    }

    void offlineDropdownsWarning()
    {
        m_backend->on("GET", "/api/dropdown-options/", FakeBackend::json(500, QJsonObject{}));
        m_backend->on("GET", "/api/assignable-users/", FakeBackend::json(500, QJsonObject{}));
        auto c = std::make_unique<Ctl>(57, "UL", false);
        QSignalSpy notices(c.get(), &Ctl::notice);
        await(c->load());
        // Two routes fail, yet one notice is raised: the user is told about the offline dropdowns
        // once, not once per list.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(2).toString(), "Using offline dropdowns");
        // 41 is the number of occupations in the list used when the server gives none; it changes
        // whenever that list does.
        QCOMPARE(c->options("client_occupation").size(), 41);
    }

    void cascades()
    {
        auto c = loaded();
        // Gives the category change a picked file to drop besides the stored ones.
        c->setPickedFile("pan_file", "/tmp/p.pdf");
        // No value means no choice was made, so the category stays as it was instead of being
        // emptied.
        c->onCategoryChanged(std::nullopt);
        QCOMPARE(c->category(), "individual");
        c->onCategoryChanged(QStringLiteral("non_individual"));
        // Changing the category also moves the sub-category to one that fits it. Documents belong
        // to the old category and are dropped, while the LMS files do not depend on it and stay.
        QCOMPARE(c->subCategory(), "huf");
        QVERIFY(c->documentFiles().isEmpty());
        QCOMPARE(c->lmsFiles().size(), 1);

        // Set only after the load, so New Delhi is already listed. The state change has to clear
        // that old list, the district and the pincode even though the new districts never arrive.
        m_backend->on("GET", "/api/crm/geo/districts/", FakeBackend::json(500, QJsonObject{}));
        await(c->onStateChanged("Goa"));
        QCOMPARE(c->text(T::PermStateCode), "30");
        QCOMPARE(c->text(T::PermDistrict), QString());
        QCOMPARE(c->text(T::PermPincode), QString());
        QVERIFY(c->geo(G::PermDistricts).isEmpty());
        // A failed request must also end the loading state, or the field would wait forever.
        QVERIFY(!c->geoLoading(G::PermDistricts));
        await(c->onDistrictChanged("North Goa"));
        // Picking a district fills the city with the same name, and the pincodes are asked for by
        // city, as the query below shows.
        QCOMPARE(c->text(T::PermCity), "North Goa");
        QCOMPARE(m_backend->requests("GET", "/api/crm/geo/pincodes/").last().query.toString(),
                 "city=North Goa");

        // Same address copies all six permanent fields, the state name included.
        c->toggleCommSame(true);
        for (const auto &[perm, comm] : {std::pair{T::PermAddress, T::CommAddress},
                                         std::pair{T::PermState, T::CommState},
                                         std::pair{T::PermStateCode, T::CommStateCode},
                                         std::pair{T::PermDistrict, T::CommDistrict},
                                         std::pair{T::PermCity, T::CommCity},
                                         std::pair{T::PermPincode, T::CommPincode}})
            QCOMPARE(c->text(comm), c->text(perm));
        // Edited while the addresses are linked. Unlinking must neither clear the communication
        // fields nor copy the permanent ones again, so "Kept" survives.
        c->setText(T::CommCity, "Kept");
        c->toggleCommSame(false);
        QCOMPARE(c->text(T::CommCity), "Kept");
    }

    // A list that fails to load keeps why, never reads as a list of none; Retry loads it for
    // the state or district as it stands and the failure goes.
    void failedAddressListSaysWhyAndRetries_data()
    {
        QTest::addColumn<QString>("path");
        // The list id travels as an int and is cast back to the enum in the test body.
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("states") << "/api/crm/geo/states/" << int(G::PermStates)
                                << QStringList{"Delhi", "Goa"};
        QTest::newRow("districts")
            << "/api/crm/geo/districts/" << int(G::PermDistricts) << QStringList{"New Delhi"};
        QTest::newRow("pincodes") << "/api/crm/geo/pincodes/" << int(G::PermPincodes)
                                  << QStringList{"110001", "110002"};
    }
    void failedAddressListSaysWhyAndRetries()
    {
        QFETCH(QString, path);
        QFETCH(int, list);
        QFETCH(QStringList, items);
        const auto which = G(list);
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Geo is down"}}));
        auto c = loaded();
        // States are already requested by load(). For the other two a pick sends the request
        // again, and leaves the state or district that retryGeo has to use.
        if (which == G::PermDistricts)
            await(c->onStateChanged("Delhi"));
        else if (which == G::PermPincodes)
            await(c->onDistrictChanged("New Delhi"));
        QVERIFY(c->geo(which).isEmpty());
        QVERIFY(!c->geoLoading(which));
        QVERIFY2(c->geoFailure(which).contains("Geo is down"), qPrintable(c->geoFailure(which)));
        // Both addresses take their states from the same route, so its failure has to show on the
        // communication side too.
        if (which == G::PermStates)
            QVERIFY(c->geoFailure(G::CommStates).contains("Geo is down"));

        client_test::serveMaster(*m_backend);
        await(c->retryGeo(which));
        QCOMPARE(c->geo(which), items);
        QCOMPARE(c->geoFailure(which), QString());
    }

    // A state picked while the old district's pincodes are still coming: they are dropped,
    // and the pincode list is neither filled from the old district nor left loading.
    void stateChangeDropsPendingPincodes()
    {
        auto c = loaded();
        const QString pincodes = QStringLiteral("/api/crm/geo/pincodes/");
        // Loading has already used this route, so the wait below counts from here. If one reply
        // was sent before, it waits for the second and not for the old one.
        const int answered = m_backend->replyCount("GET", pincodes);
        m_backend->hold("GET", pincodes);
        // A QCoro task starts running at once, so the pincode request goes out without an await
        // and stops at the held reply. The task is kept so that it can be finished below.
        QCoro::Task<> district = c->onDistrictChanged("New Delhi");
        QVERIFY(m_backend->waitForHeld("GET", pincodes, 1));
        QVERIFY(c->geoLoading(G::PermPincodes));
        // The state changes while the pincode reply is still held back; this is the order that
        // could let an old answer fill the new form.
        await(c->onStateChanged("Goa"));
        // The fake backend gives the same districts for any state, so New Delhi under Goa only
        // shows that the district request was answered.
        QCOMPARE(c->geo(G::PermDistricts), QStringList{"New Delhi"});
        m_backend->release("GET", pincodes);
        // The checks below mean something only after the late reply has really gone out; checked
        // earlier, an empty list would prove nothing.
        QVERIFY(m_backend->waitForReplies("GET", pincodes, answered + 1));
        // Lets the first call run to its end while the controller is still alive, so its late
        // result has had its chance to be applied.
        await(std::move(district));
        QCOMPARE(c->text(T::PermDistrict), QString());
        QVERIFY(c->geo(G::PermPincodes).isEmpty());
        QVERIFY(!c->geoLoading(G::PermPincodes));
    }

    void requiredFiles_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<int>("count");
        // The last column counts all files offered, not the mandatory ones; the test body expects
        // exactly one mandatory file in each row.
        QTest::newRow("individual") << "individual" << "sole_proprietor" << 8;
        QTest::newRow("huf") << "non_individual" << "huf" << 9;
        QTest::newRow("partnership") << "non_individual" << "partnership" << 7;
        // A sub-category without a list of its own gets the shortest one, four files.
        QTest::newRow("other") << "non_individual" << "trust" << 4;
    }

    void requiredFiles()
    {
        QFETCH(QString, category);
        QFETCH(QString, sub);
        QFETCH(int, count);
        // Nothing is loaded here: the file list follows from the category and sub-category alone.
        Ctl c(1, {}, false);
        c.onCategoryChanged(category);
        // Must follow the category change, which sets a sub-category itself and would overwrite
        // the one given by the row.
        c.onSubCategoryChanged(sub);
        const QList<QVariantMap> files = c.getRequiredFiles();
        QCOMPARE(files.size(), count);
        int required = 0;
        for (const QVariantMap &f : files)
            required += f.value("required").toBool() ? 1 : 0;
        QCOMPARE(required, 1);
        QCOMPARE(files.last().value("key").toString(), "gst_file");
    }

    // The main save: stored references stay on the server, only the file picked here is read
    // and sent; the state code goes as a number; PAN and IFSC as validated; an emptied field
    // is sent empty; the open pending queue reloads after the save.
    void savesPickedFilesOnly()
    {
        // Shared with the locator, so the test can read the reload count after the controller has
        // used the queue.
        auto queue = std::make_shared<client_test::CountingQueue>();
        ServiceLocator::put<PendingClientsQueue>(queue);
        // Deletes its files when it goes out of scope, so it has to live until the save has read
        // the picked file.
        QTemporaryDir dir;
        const QString bank = client_test::writeFile(dir, "bank.pdf", "BANK");
        auto c = loaded();
        c->setPickedFile("bank_proof", bank);
        c->setText(T::Gst, QString());
        QVERIFY(await(c->saveOnly()));
        QVERIFY(!c->isSaving());
        QCOMPARE(queue->reloads.load(), 1);
        const RecordedRequest r = m_backend->requests("POST", client_test::kRecord).first();
        // Checks both directions in one pass: bank_proof must be there and every other key must be
        // missing, among them aadhaar_front, which holds a stored reference.
        for (const char *key : {"pan_file", "aadhaar_front", "aadhaar_back", "bank_proof",
                                "cml_file", "moa_file", "aoa_file", "gst_file"})
            QCOMPARE(r.part(key) != nullptr, QByteArray(key) == "bank_proof");
        QCOMPARE(r.part("bank_proof")->data, QByteArray("BANK"));
        QCOMPARE(client_test::part(r, "perm_state_code"), "7");
        // All products travel in one part as JSON array text, not as a repeated field.
        QCOMPARE(client_test::part(r, "products"), "[\"UL_PRE_IPO\"]");
        QCOMPARE(client_test::part(r, "pan_no"), "ABCDE1234F");
        QCOMPARE(client_test::part(r, "ifsc_code"), "HDFC0001234");
        // An empty string means the part was sent without content, which is how a cleared field
        // reaches the server. A part that was not sent at all reads as "<absent>", as company_name
        // does below.
        QCOMPARE(client_test::part(r, "gst_no"), QString());
        QCOMPARE(client_test::part(r, "name"), "Asha Verma");
        QCOMPARE(client_test::part(r, "company_name"), "<absent>");
        QCOMPARE(client_test::part(r, "lead"), "57");
        QCOMPARE(c->text(T::Pan), "ABCDE1234F");
    }

    void saveFailureKeepsQueue()
    {
        auto queue = std::make_shared<client_test::CountingQueue>();
        ServiceLocator::put<PendingClientsQueue>(queue);
        m_backend->on("POST", client_test::kRecord, FakeBackend::bytes(500, "down", "text/plain"));
        auto c = loaded();
        QCOMPARE(failuresOf(*c, [&] { QVERIFY(!await(c->saveOnly())); }),
                 QStringList{"Client master save failed (500)"}); // never the raw body
        // The pending queue reloads only after a successful save; a failed one has changed nothing
        // for it to show.
        QCOMPARE(queue->reloads.load(), 0);
        QVERIFY(!c->isSaving());
    }

    void saveChecks_data()
    {
        // A keyword for the one thing the row spoils in an otherwise valid client. The test body
        // turns it into a changed record before loading or a changed field after it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("associate") << "associateClient" << "Please select an Associate";
        QTest::newRow("product") << "noProduct" << "Select at least one product";
        QTest::newRow("cml") << "noLmsCml" << "CML FILE is required";
        QTest::newRow("type") << "exe" << "BANK PROOF: only PDF, JPG, JPEG, PNG, WEBP files are allowed";
        QTest::newRow("pan") << "pan" << "PAN must be 10 characters";
        QTest::newRow("aadhaar") << "aadhaar" << "Aadhaar must be 12 digits";
        QTest::newRow("dp id") << "dpId" << "DP ID must be 8 characters";
        QTest::newRow("client id") << "clientId" << "Client ID must be 8 digits";
    }

    void saveChecks()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QJsonObject record = client_test::masterRecord();
        if (change == "associateClient") {
            QJsonObject lead = record.value("lead").toObject();
            // Marks the lead as an associate's client without naming an associate, which is the
            // combination the save has to refuse.
            lead.insert("client_type", "ASSOCIATE_CLIENT");
            record.insert("lead", lead);
        }
        if (change == "noProduct")
            record.insert("products", QJsonArray{});
        if (change == "noLmsCml") {
            QJsonObject client = client_test::storedClient();
            client.remove("lms_files");
            record.insert("client", client);
        }
        m_backend->on("GET", client_test::kRecord, FakeBackend::json(200, record));
        // The selection can come from the record or from the opener, so this row empties both;
        // with "UL" passed in, a product could still be selected.
        auto c = loaded(change == "noProduct" ? QString() : QStringLiteral("UL"));
        // The changes from here on are user edits, so they are made after loading; made earlier,
        // the record would overwrite them.
        if (change == "exe")
            c->setPickedFile("bank_proof", "/tmp/setup.exe");
        if (change == "pan")
            c->setText(T::Pan, "ABCDE123");
        if (change == "aadhaar")
            c->setText(T::Aadhaar, "1234");
        if (change == "dpId")
            c->setText(T::DpId, "1234567");
        // Nine digits, one too many, while the DP ID above is one short with seven: the lengths
        // must match exactly.
        if (change == "clientId")
            c->setText(T::DematClientId, "123456789");
        // Comparing the whole list also proves that a single message is raised, so a refused save
        // does not report twice.
        QCOMPARE(failuresOf(*c, [&] { QVERIFY(!await(c->saveOnly())); }), QStringList{message});
        QVERIFY(!c->isSaving());
        QCOMPARE(m_backend->requests("POST", client_test::kRecord).size(), 0);
    }

    void reviewNeverSaves()
    {
        auto c = loaded("UL", true);
        // The record is valid and loaded, so review mode alone is what stops this save.
        QVERIFY(!await(c->saveOnly()));
        QCOMPARE(m_backend->requests("POST", client_test::kRecord).size(), 0);
    }

    void associateSearch()
    {
        m_backend->on("GET", "/api/associates/search/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"name", "B&C"}}}));
        Ctl c(57, {}, false);
        c.setText(T::AssociateSearch, "  ");
        await(c.searchAssociates());
        // A query of spaces is blank once trimmed, so no request is made.
        QCOMPARE(m_backend->requests("GET", "/api/associates/search/").size(), 0);
        c.setText(T::AssociateSearch, " b&c ");
        await(c.searchAssociates());
        QCOMPARE(c.associateResults().size(), 1);
        // The ampersand has to be escaped in the URL: sent raw, the query would be cut there and q
        // would read as "b". Full decoding gives back the text as typed, without the outer spaces.
        QCOMPARE(m_backend->requests("GET", "/api/associates/search/").first().query.queryItemValue(
                     "q", QUrl::FullyDecoded),
                 "b&c");
        QCOMPARE(c.associateSearchFailure(), QString());
        // A failed search says why and shows none of the query before; the query stays.
        c.setText(T::AssociateSearch, "zed");
        m_backend->on("GET", "/api/associates/search/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Search is down"}}));
        await(c.searchAssociates());
        QVERIFY(c.associateResults().isEmpty());
        QVERIFY2(c.associateSearchFailure().contains("Search is down"),
                 qPrintable(c.associateSearchFailure()));
        QVERIFY(!c.isSearchingAssociates());
        QCOMPARE(c.text(T::AssociateSearch), "zed");
        // Retry asks again for the same query.
        m_backend->on("GET", "/api/associates/search/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Zed"}}}));
        // Retry is simply the same search call. It works because the failed attempt left "zed" in
        // the search field, and success has to clear the old failure text.
        await(c.searchAssociates());
        QCOMPARE(c.associateResults().size(), 1);
        QCOMPARE(c.associateSearchFailure(), QString());
        QCOMPARE(m_backend->requests("GET", "/api/associates/search/")
                     .last()
                     .query.queryItemValue("q", QUrl::FullyDecoded),
                 "zed");
        // The id arrives as text here and has to end up as the number 9. The label joins name and
        // code in the same form as for an associate taken from the record.
        c.selectAssociate({{"id", "9"}, {"name", "B&C"}, {"ba_code", "BA9"}});
        QCOMPARE(c.id(I::Associate), 9);
        QCOMPARE(c.chosenAssociateLabel(), "B&C (BA9)");
    }
};
NORVANE_TEST(TstClientOnboardingController)

#include "tst_client_onboarding_controller.moc"
