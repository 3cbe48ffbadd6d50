/*
 * Follows the controller from its start until the deals of a party are loaded: the rights read
 * from the stored sign-in, the party and bank lists, the party search and the deal requests. Where
 * timing matters, a test holds an answer on the fake backend, starts the request without awaiting
 * it, acts in the meantime and then releases the answer. Several tests replace the fixture's
 * default answers, which must be done before the request in question goes out.
 */
#include "tst_payment_entry_fixture.h"

#include "core/async.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "core/utils/date_utils.h"

#include <QDate>

using namespace payment_entry_test;

namespace {

// Keeps the order of the list, so the comparisons check the order as well.
QStringList paymentStartupNames(const QList<PaymentParty> &parties)
{
    QStringList names;
    for (const PaymentParty &p : parties)
        names.append(p.name);
    return names;
}

// The whole query is compared as text, so an extra parameter or another order fails too.
QString paymentStartupQuery(const RecordedRequest &r)
{
    return r.query.query(QUrl::FullyEncoded);
}

// Sales answered by the client_id or ba_id asked for.
FakeBackend::Response paymentStartupSalesOf(const RecordedRequest &r)
{
    // Only client_id is looked at. Without it, or with a client other than 41 and 42, the answer
    // is an empty list with status 200.
    const QString client = r.query.queryItemValue(QStringLiteral("client_id"));
    QJsonArray rows;
    // Of these five rows only 7 and 5 are kept. Sale 5 shows that the status is matched in any
    // case; 6 is pending, 4 belongs to client 42, and the last has an id that isn't a number.
    if (client == QLatin1String("41"))
        rows = {sale(7, 1000), sale(5, 100, 0, 0, {{"status", "approved"}}),
                sale(6, 100, 0, 0, {{"status", "PENDING"}}), sale(4, 100, 0, 0, {{"client", 42}}),
                QJsonObject{{"id", "x"}}};
    else if (client == QLatin1String("42"))
        rows = {sale(9, 700, 0, 0, {{"client", 42}})};
    return FakeBackend::json(200, rows);
}

} // namespace

class TstPaymentEntryStartup : public QObject
{
    Q_OBJECT

    Session m_session;

private slots:
    void cleanup() { m_session.stop(); }

    void rights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("settle");
        QTest::addColumn<int>("parties");
        // An admin starts on PAY, where the parties depend on a category; none is chosen yet, so
        // the list is empty. The roles that receive see the three readable clients at once.
        QTest::newRow("admin pays, no category yet")
            << "ADMIN" << QStringList() << false << "PAY" << true << false << 0;
        // The role must match exactly: another case, or the leading space in the next row, gives
        // no admin rights.
        QTest::newRow("lower-case admin receives")
            << "admin" << QStringList() << false << "RECEIVE" << false << false << 3;
        QTest::newRow("padded admin receives")
            << " ADMIN" << QStringList() << false << "RECEIVE" << false << false << 3;
        QTest::newRow("no role") << "" << QStringList() << false << "RECEIVE" << false << false
                                 << 3;
        // Settling and admin rights are separate. A super user with the SALES role may settle but
        // still can't pay, while the next row's admin may settle because of the permission.
        QTest::newRow("super user settles without the code")
            << "SALES" << QStringList() << true << "RECEIVE" << false << true << 3;
        QTest::newRow("the code settles")
            << "ADMIN" << QStringList{"settle_stamp_duty"} << false << "PAY" << true << true << 0;
    }
    void rights()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, superUser);
        QFETCH(QString, type);
        QFETCH(bool, admin);
        QFETCH(bool, settle);
        QFETCH(int, parties);
        m_session.start(role, permissions, superUser);
        Entry entry;
        PaymentFormController &c = entry.c();
        QCOMPARE(c.paymentType(), type);
        QCOMPARE(c.isAdmin(), admin);
        QCOMPARE(c.canSettleStamp(), settle);
        QCOMPARE(c.parties().size(), parties); // unreadable party entries are left out
        QVERIFY(c.payToCategory().isEmpty());
        // Without admin rights the switch to PAY is ignored and the type stays as it was.
        if (!admin) {
            c.setPaymentType(PaymentFormController::pay());
            QCOMPARE(c.paymentType(), QStringLiteral("RECEIVE"));
        }
    }

    void categoryChoosesParties()
    {
        m_session.start(QStringLiteral("ADMIN"));
        Entry entry;
        PaymentFormController &c = entry.c();
        c.setPayToCategory(PaymentFormController::categoryVendor());
        QCOMPARE(paymentStartupNames(c.parties()), QStringList{"Kiran Traders"});
        // A new category replaces the list and doesn't add to it.
        c.setPayToCategory(PaymentFormController::categoryBa());
        QCOMPARE(paymentStartupNames(c.parties()), QStringList{"Sanjay Kulkarni"});
        // Receiving lists the clients, whatever category was chosen for paying.
        c.setPaymentType(PaymentFormController::receive());
        QCOMPARE(c.parties().size(), 3);
    }

    void entitiesFailSilently()
    {
        m_session.start(QStringLiteral("SALES"));
        // These replace the answers that start() registered, and must be in place before c.start()
        // asks for them.
        m_session.backend->on("GET", kEntities,
                              FakeBackend::json(500, QJsonObject{{"detail", "boom"}}));
        m_session.backend->on("GET", kBanks,
                              FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}}}));
        // Built by hand because Entry would already have awaited start(), and the date has to be
        // seen before anything loads.
        auto prompts = std::make_unique<ScriptedPrompts>();
        // Taken before the prompts move into the controller, which keeps them alive for as long as
        // c exists.
        ScriptedPrompts *told = prompts.get();
        PaymentFormController c(std::move(prompts));
        // Today's date shows before anything has loaded.
        QCOMPARE(c.paymentDateText(),
                 date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd")));
        await(c.start());
        QVERIFY(c.parties().isEmpty());
        // The banks load although the parties failed, and a single bank is chosen without being
        // asked for. The failure itself reaches no prompt.
        QCOMPARE(c.selectedBankId(), std::optional<qint64>(3));
        QVERIFY(told->shown.isEmpty());
    }

    void banks()
    {
        m_session.start(QStringLiteral("SALES"));
        Entry entry;
        PaymentFormController &c = entry.c();
        const QJsonObject hdfc{{"id", 3}, {"bank_name", "HDFC"}};
        const QJsonObject icici{{"id", 4}, {"bank_name", "ICICI"}};

        m_session.backend->on("GET", kBanks, FakeBackend::json(200, QJsonArray{hdfc, icici}));
        await(c.loadCompanyBanks());
        // With two banks and no earlier choice, none is picked.
        QCOMPARE(c.selectedBankId(), std::nullopt);
        c.setSelectedBankId(4);
        await(c.loadCompanyBanks());
        QCOMPARE(c.selectedBankId(), std::optional<qint64>(4)); // still there: kept

        m_session.backend->on("GET", kBanks, FakeBackend::json(200, QJsonArray{hdfc}));
        await(c.loadCompanyBanks());
        QCOMPARE(c.selectedBankId(), std::optional<qint64>(3)); // the only one, over the choice

        m_session.backend->on("GET", kBanks, FakeBackend::json(200, QJsonArray{icici, hdfc}));
        // The choice is checked against the new list. Bank 9 isn't in it, and with two banks there
        // is no single one to fall back on.
        c.setSelectedBankId(9);
        await(c.loadCompanyBanks());
        QCOMPARE(c.selectedBankId(), std::nullopt); // gone

        // A refused request empties the list and clears the choice, although bank 3 was on the
        // list before.
        m_session.backend->on("GET", kBanks, FakeBackend::json(403, QJsonObject{}));
        c.setSelectedBankId(3);
        await(c.loadCompanyBanks());
        QVERIFY(c.companyBanks().isEmpty());
        QCOMPARE(c.selectedBankId(), std::nullopt);
    }

    void partySearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // One letter is too short to search for. Meera Iyer contains an m, so a search would have
        // found her.
        QTest::newRow("one character after trimming") << " m " << QStringList();
        // The text may stand anywhere in the name: at the start of Arjun, inside Farah.
        QTest::newRow("name, any case") << "AR" << QStringList{"Arjun Nair", "Farah Khan"};
        QTest::newRow("client code") << "cl-4" << QStringList{"Meera Iyer"};
        QTest::newRow("mobile") << "98765" << QStringList{"Meera Iyer"};
        QTest::newRow("e-mail") << "@example" << QStringList{"Arjun Nair"};
        QTest::newRow("PAN") << "pk12" << QStringList{"Farah Khan"};
        QTest::newRow("type") << "huf" << QStringList{"Arjun Nair"};
    }
    void partySearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        m_session.start(QStringLiteral("SALES"));
        Entry entry;
        PaymentFormController &c = entry.c();
        // Set up before the first keystroke, so that no signal is missed.
        QSignalSpy results(&c, &PaymentFormController::partyResultsChanged);
        // Several keystrokes within the wait run one search, for the last text.
        c.filterParty(QStringLiteral("x"));
        c.filterParty(QStringLiteral("xyz"));
        c.filterParty(text);
        QVERIFY(results.wait(2000));
        // One signal for three calls shows that the earlier texts were never searched for. The row
        // with the short text has to signal as well, with an empty result.
        QCOMPARE(results.size(), 1);
        QCOMPARE(paymentStartupNames(c.partyResults()), names);
    }

    // Deals asked for one client, then another picked before they came: the earlier
    // client's deals, answering last, never show.
    void dealsOfTheLastChosenPartyWin()
    {
        m_session.start(QStringLiteral("SALES"));
        Entry entry;
        PaymentFormController &c = entry.c();
        const auto partyOf = [&c](qint64 id) {
            for (const PaymentParty &p : c.parties())
                if (p.id == id)
                    return p;
            // An id that isn't listed gives an empty party, which would make the check on the
            // chosen party fail.
            return PaymentParty{};
        };
        const auto codes = [&c] {
            QStringList out;
            for (const ShareSale &s : c.payableSales())
                out << s.saleCode;
            return out;
        };
        // Passes the request, the older and the newer answer, the older choice, the state to end
        // in, and the newer choice. detach() starts a load without waiting for it, so both can be
        // under way together. An empty text means the newer choice won.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_session.backend,
            {"GET", kSales, FakeBackend::json(200, QJsonArray{sale(1, 500), sale(2, 500)}),
             FakeBackend::json(200, QJsonArray{sale(3, 700, 0, 0, {{"client", 42}})}),
             [&] { detach(c.selectParty(partyOf(41))); },
             [&] {
                 // All three must hold: loading has ended, client 42 is chosen, and only that
                 // client's sale is listed.
                 return !c.loadingDeals() && c.selectedPartyId() == 42
                        && codes() == QStringList{"SALE-3"};
             },
             [&] { detach(c.selectParty(partyOf(42))); }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void receiveDealsOfTheClient()
    {
        m_session.start(QStringLiteral("SALES"));
        m_session.backend->on("GET", kSales, paymentStartupSalesOf);
        Entry entry;
        QVERIFY(entry.choose(41));
        PaymentFormController &c = entry.c();
        const QList<RecordedRequest> asked = m_session.backend->requests("GET", kSales);
        // Receiving needs one request, for sales alone.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(paymentStartupQuery(asked.first()), QStringLiteral("payable=1&client_id=41"));
        QStringList codes;
        for (const ShareSale &s : c.payableSales())
            codes.append(s.saleCode);
        // The order is the one served, not sorted by id; the pending sale, the other client's and
        // the unreadable one are gone.
        QCOMPARE(codes, (QStringList{"SALE-7", "SALE-5"}));
        QCOMPARE(c.selectedPartyName(), QStringLiteral("Meera Iyer"));
        QCOMPARE(c.selectedPartyType(), QStringLiteral("Client"));
        QVERIFY(!c.loadingDeals());
        QVERIFY(c.dealsError().isEmpty());
    }

    // An answer for a party no longer chosen is dropped.
    void staleDealAnswerDropped()
    {
        m_session.start(QStringLiteral("SALES"));
        m_session.backend->on("GET", kSales, paymentStartupSalesOf);
        // The condition holds back client 41's answer alone, so the request for 42 on the same
        // path is answered meanwhile.
        m_session.backend->hold("GET", kSales, [](const RecordedRequest &r) {
            return r.query.queryItemValue(QStringLiteral("client_id")) == QLatin1String("41");
        });
        Entry entry;
        PaymentFormController &c = entry.c();
        auto first = c.selectParty(c.parties().at(0));
        // Makes sure the first request has reached the backend before the second choice. Otherwise
        // the first might not be under way yet when the other party is picked.
        QVERIFY(m_session.backend->waitForHeld("GET", kSales, 1));
        QVERIFY(c.loadingDeals());
        QVERIFY(await(c.selectParty(c.parties().at(1))));
        m_session.backend->release("GET", kSales);
        // The older task still finishes, but with false, and the party, deals and loading state of
        // the newer choice stay as they are.
        QVERIFY(!await(std::move(first)));
        QCOMPARE(c.selectedPartyId(), std::optional<qint64>(42));
        QCOMPARE(c.payableSales().size(), 1);
        QCOMPARE(c.payableSales().first().saleCode, QStringLiteral("SALE-9"));
        QVERIFY(!c.loadingDeals());
    }

    // An associate's purchases and sales are asked for at the same time; both must arrive.
    void associateDealsTogether()
    {
        m_session.start(QStringLiteral("ADMIN"));
        // Purchase 102 belongs to associate 32 and is served all the same, so the controller has
        // to leave it out.
        m_session.servePurchases({purchase(101, 0, {{"ba", 31}, {"remaining_ba", 49}}),
                                  purchase(102, 0, {{"ba", 32}, {"remaining_ba", 10}})});
        m_session.serveSales({sale(7, 0, 0, 0, {{"ba", 31}, {"remaining_ba", 200}})});
        // With both answers held, a controller that waited for the purchases before asking for the
        // sales would never send the second request, and the wait for it below would fail.
        m_session.backend->hold("GET", kPurchases);
        m_session.backend->hold("GET", kSales);
        Entry entry;
        PaymentFormController &c = entry.c();
        c.setPayToCategory(PaymentFormController::categoryBa());
        // Not awaited here, since it can't finish until the answers are released.
        auto loading = c.selectParty(c.parties().first());
        QVERIFY(m_session.backend->waitForHeld("GET", kPurchases, 1));
        QVERIFY(m_session.backend->waitForHeld("GET", kSales, 1));
        QCOMPARE(paymentStartupQuery(m_session.backend->requests("GET", kPurchases).first()),
                 QStringLiteral("payable=1&ba_id=31"));
        QCOMPARE(paymentStartupQuery(m_session.backend->requests("GET", kSales).first()),
                 QStringLiteral("payable=1&ba_id=31"));
        m_session.backend->releaseAll();
        QVERIFY(await(std::move(loading)));
        QCOMPARE(c.payablePurchases().size(), 1);
        QCOMPARE(c.payablePurchases().first().id, qint64(101));
        QCOMPARE(c.payableSales().size(), 1);
    }

    // One of the two fails: neither list is filled and the failure is told, not shown as empty.
    void associateDealsFailTogether()
    {
        m_session.start(QStringLiteral("ADMIN"));
        // This half succeeds, so the empty purchase list below shows that a good answer is dropped
        // when the other one fails.
        m_session.servePurchases({purchase(101, 0, {{"ba", 31}, {"remaining_ba", 49}})});
        m_session.backend->on("GET", kSales,
                              FakeBackend::json(500, QJsonObject{{"detail", "Sales are down"}}));
        Entry entry;
        QVERIFY(!entry.choose(31, PaymentFormController::categoryBa()));
        PaymentFormController &c = entry.c();
        QVERIFY(c.payablePurchases().isEmpty());
        QVERIFY(c.payableSales().isEmpty());
        // The text comes from the detail entry of the server's answer.
        QCOMPARE(c.dealsError(), QStringLiteral("Sales are down"));
        QVERIFY(!c.loadingDeals());
    }

    void reloadDropsTicksAndAmounts()
    {
        m_session.start(QStringLiteral("SALES"));
        m_session.serveSales({sale(7, 1000)});
        Entry entry;
        QVERIFY(entry.choose(41));
        PaymentFormController &c = entry.c();
        c.setDealTicked(PaymentDealKey::sale(7), true);
        // Comes after the tick, so that the spread has a deal to put the 500 on.
        c.setTotalAmountText(QStringLiteral("500"));
        c.setStampSettlement(PaymentDealKey::sale(7), QStringLiteral("100.456"));
        // 100.456 rupees are 10045.6 paise, rounded to 10046.
        QCOMPARE(c.stampSettlements().value(PaymentDealKey::sale(7)), qint64(10046));
        // The same sale comes back, so its key is still valid, yet its tick, amount and stamp
        // settlement are dropped and the total field is emptied.
        QVERIFY(await(c.loadDeals()));
        QVERIFY(c.selectedDealKeys().isEmpty());
        QVERIFY(c.allocations().isEmpty());
        QVERIFY(c.stampSettlements().isEmpty());
        QCOMPARE(c.allocatedTotal(), qint64(0));
        QVERIFY(c.totalAmountText().isEmpty());
        QCOMPARE(c.payableSales().size(), 1);
    }
};

NORVANE_TEST(TstPaymentEntryStartup)

#include "tst_payment_entry_startup.moc"
