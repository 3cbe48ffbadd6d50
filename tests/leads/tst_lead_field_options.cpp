/*
 * Checks the option tables shown for leads, the label lookups over them and the rules that turn a
 * lead's products, engaged product and detail into choices and case forms. Table-driven tests take
 * their rows from a matching data slot, while the rest compare against lists written out in the
 * test body. The product rules read a catalog that lives outside the test object, so init puts the
 * default one back before each run and no result depends on the order of the tests.
 * LeadFieldOptions is used through static calls, so no lead form or window is needed.
 */
#include "support/norvane_test.h"

#include "features/leads/models/lead.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/product_options.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, so the two names must be changed together.
class TstLeadFieldOptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and again before every data row, so each row
    // starts from the default catalog. If the catalog is refused, QVERIFY fails here and the test
    // function is not run against a leftover one.
    void init() { QVERIFY(ProductOptions::applyCatalog(ProductOptions::defaultCatalog())); }

    // The product column matters for the kinds "engaged", "prospect" and "lost", whose tables are
    // kept per product; the other kinds leave it empty because labels() does not pass it on.
    void labels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("source") << "source"
                                << ""
                                << "JUST_DIAL"
                                << "JustDial";
        // TRADE_FAIR is in no table, so its label is made from the code: split at the underscores,
        // each word keeps its first letter and has the rest lowered, which gives "Trade" and
        // "Fair" joined by a space.
        QTest::newRow("source outside") << "source"
                                        << ""
                                        << "TRADE_FAIR"
                                        << "Trade Fair";
        // The two underscores enclose an empty word. It is kept when the words are joined, so "A",
        // "" and "B" give two spaces between the letters.
        QTest::newRow("source empty words stay") << "source"
                                                 << ""
                                                 << "A__B"
                                                 << "A  B";
        // Only the letters after the first are lowered; the first is not raised, so "walk" stays
        // as it is.
        QTest::newRow("source keeps its first letter") << "source"
                                                       << ""
                                                       << "walk_in"
                                                       << "walk in";
        QTest::newRow("outcome") << "outcome"
                                 << ""
                                 << "NOT_IN_SERVICE"
                                 << "Number Not in Service";
        // Outcomes differ from sources here: an unknown code is shown exactly as it came,
        // underscore included.
        QTest::newRow("outcome outside") << "outcome"
                                         << ""
                                         << "HUNG_UP"
                                         << "HUNG_UP";
        QTest::newRow("engaged product") << "product"
                                         << ""
                                         << "IEPF"
                                         << "IEPF";
        QTest::newRow("engaged product outside") << "product"
                                                 << ""
                                                 << "GOLD"
                                                 << "GOLD";
        QTest::newRow("engaged detail") << "engaged"
                                        << "IEPF"
                                        << "QUOTE_SHARED"
                                        << "Quote Shared";
        // The lookup goes by product and code together. QUOTE_SHARED is listed for IEPF but not
        // for UNLISTED_SHARE, so under the latter it counts as unknown and comes back as the code.
        QTest::newRow("engaged detail of another product") << "engaged"
                                                           << "UNLISTED_SHARE"
                                                           << "QUOTE_SHARED"
                                                           << "QUOTE_SHARED";
        QTest::newRow("engaged detail with ampersand") << "engaged"
                                                       << "IEPF"
                                                       << "WAITING_VALUE_QUOTE"
                                                       << "Waiting for Value & Quote";
        QTest::newRow("prospect detail") << "prospect"
                                         << "ASSOCIATE"
                                         << "BA_DOCUMENTS_PENDING"
                                         << "BA Documents Pending";
        // WEALTH has an empty prospect table, so even PAYMENT_AWAITED, which IEPF does list, falls
        // back to its code.
        QTest::newRow("prospect detail of wealth") << "prospect"
                                                   << "WEALTH"
                                                   << "PAYMENT_AWAITED"
                                                   << "PAYMENT_AWAITED";
        QTest::newRow("lost reason") << "lost"
                                     << "IEPF"
                                     << "DUPLICATE_CASE"
                                     << "Duplicate / Existing Case";
        // OTHER closes the lost table of UNLISTED_SHARE with the label "Other", yet ASSOCIATE has
        // no lost table and so returns the bare code.
        QTest::newRow("no lost reasons for associates") << "lost"
                                                        << "ASSOCIATE"
                                                        << "OTHER"
                                                        << "OTHER";
        QTest::newRow("occupation") << "occupation"
                                    << ""
                                    << "SUB_BROKER"
                                    << "Sub-Broker / Equity Dealer";
        // The lower-case code has to find its label, whereas isOccupation, checked further down,
        // refuses a lower-case code.
        QTest::newRow("client type") << "client"
                                     << ""
                                     << "associate_client"
                                     << "Associate's Reference Client";
        // Spaces alone count as nobody assigned, so the fallback text is chosen after trimming and
        // not by testing for an empty name.
        QTest::newRow("assignee blank") << "assignee"
                                        << ""
                                        << "  "
                                        << "Unassigned";
        QTest::newRow("assignee trimmed") << "assignee"
                                          << ""
                                          << " asha "
                                          << "asha";
    }

    // The kind picks the lookup. The last branch takes whatever is left, so a new kind needs a
    // branch of its own or its rows would be compared with assignee names.
    void labels()
    {
        QFETCH(QString, kind);
        QFETCH(QString, product);
        QFETCH(QString, code);
        QFETCH(QString, label);
        using L = LeadFieldOptions;
        QString shown;
        if (kind == u"source")
            shown = L::sourceLabel(code);
        else if (kind == u"outcome")
            shown = L::contactOutcomeLabel(code);
        else if (kind == u"product")
            shown = L::engagedProductLabel(code);
        else if (kind == u"engaged")
            shown = L::engagedDetailLabel(product, code);
        else if (kind == u"prospect")
            shown = L::prospectDetailLabel(product, code);
        else if (kind == u"lost")
            shown = L::lostDetailLabel(product, code);
        else if (kind == u"occupation")
            shown = L::occupationLabel(code);
        else if (kind == u"client")
            shown = L::clientTypeLabel(code);
        else
            shown = L::leadAssigneeName(code);
        QCOMPARE(shown, label);
    }

    // Every table in the order choosers list it, with the number of entries it holds.
    void tablesInChooserOrder()
    {
        // Reduces a table to its codes, so that one comparison covers content, order and length at
        // once. Labels are checked separately, at a few positions.
        auto codes = [](const QList<LeadFieldOption> &options) {
            QStringList out;
            for (const LeadFieldOption &o : options)
                out << o.code;
            return out;
        };
        using L = LeadFieldOptions;
        QCOMPARE(codes(L::sources()),
                 (QStringList{"GOOGLE", "SOCIAL_MEDIA", "REFERENCE", "ADVERTISEMENT", "WEBSITE",
                              "GOOGLE_ADS", "META_ADS", "PICKY_ASSIST", "JUST_DIAL", "WHATSAPP",
                              "OTHER"}));
        // Index 8 counts from zero, so this is the ninth source. Its label has no space, which the
        // word rule for unknown sources would have put in, so it can only come from the table.
        QCOMPARE(L::sources().at(8), (LeadFieldOption{"JUST_DIAL", "JustDial"}));
        QCOMPARE(
            codes(L::contactOutcomes()),
            (QStringList{"NO_RESPONSE", "BUSY", "CALL_DECLINED", "NOT_REACHABLE", "SWITCHED_OFF",
                         "INVALID_NUMBER", "NOT_IN_SERVICE", "WHATSAPP_ONLY"}));
        QCOMPARE(L::contactOutcomes().last(), (LeadFieldOption{"WHATSAPP_ONLY", "WhatsApp Only"}));
        QCOMPARE(codes(L::engagedProducts()),
                 (QStringList{"UNLISTED_SHARE", "IEPF", "WEALTH", "ASSOCIATE"}));
        QCOMPARE(codes(L::engagedDetails("UNLISTED_SHARE")),
                 (QStringList{"REQUIREMENT_CAPTURED", "EXPECTATION_UNDERSTOOD",
                              "AVAILABILITY_CHECK", "QUOTE_PREPARATION"}));
        QCOMPARE(
            codes(L::engagedDetails("IEPF")),
            (QStringList{"INITIAL_DISCUSSION", "DOCUMENTS_AWAITED", "INITIAL_DOCUMENTS_RECEIVED",
                         "WAITING_VALUE_QUOTE", "QUOTE_PENDING", "QUOTE_SHARED"}));
        // A product without details gives an empty list, which a chooser can take as nothing to
        // pick; the label lookup for such a product returns the code.
        QVERIFY(L::engagedDetails("WEALTH").isEmpty());
        QCOMPARE(codes(L::engagedDetails("ASSOCIATE")), QStringList{"BA_DOCUMENTS_PENDING"});
        QCOMPARE(codes(L::prospectDetails("UNLISTED_SHARE")),
                 QStringList{"QUOTE_AVAILABILITY_SHARED"});
        QCOMPARE(codes(L::prospectDetails("IEPF")),
                 (QStringList{"PENDING_AT_CLIENT", "NEGOTIATION_IN_PROGRESS", "DOCUMENTS_RECEIVED",
                              "PAYMENT_AWAITED", "CASE_FINALIZED"}));
        QVERIFY(L::prospectDetails("WEALTH").isEmpty());
        QCOMPARE(codes(L::prospectDetails("ASSOCIATE")), QStringList{"BA_DOCUMENTS_PENDING"});
        // The lost tables are long, so only the size and some entries at fixed places are
        // compared. A reason added in the middle changes the size and can shift the index used
        // below.
        const QList<LeadFieldOption> unlistedLost = L::lostDetails("UNLISTED_SHARE");
        QCOMPARE(unlistedLost.size(), 10);
        QCOMPARE(unlistedLost.first(), (LeadFieldOption{"PRICE_ISSUE", "Price Issue"}));
        QCOMPARE(unlistedLost.last(), (LeadFieldOption{"OTHER", "Other"}));
        const QList<LeadFieldOption> iepfLost = L::lostDetails("IEPF");
        QCOMPARE(iepfLost.size(), 13);
        QCOMPARE(iepfLost.first().code, QStringLiteral("DOCUMENTS_NOT_AVAILABLE"));
        // With 13 entries the last index is 12, so index 11 is the one just before the end.
        QCOMPARE(iepfLost.at(11), (LeadFieldOption{"DUPLICATE_CASE", "Duplicate / Existing Case"}));
        QVERIFY(L::lostDetails("WEALTH").isEmpty());
        QVERIFY(L::lostDetails("ASSOCIATE").isEmpty());
        QVERIFY(L::engagedDetails("iepf").isEmpty()); // codes are exact here
        QCOMPARE(L::leadCategories(), (QStringList{"HOT", "WARM", "COLD"}));

        const QList<LeadFieldOption> jobs = L::occupations();
        QCOMPARE(jobs.size(), 41);
        QCOMPARE(jobs.first(),
                 (LeadFieldOption{"MUTUAL_FUND_DISTRIBUTOR", "Mutual Fund Distributor"}));
        // The entries picked by index have labels that plain word casing would not give: a slash,
        // a hyphen, or capitals as in "IT", which that rule would turn into "It".
        QCOMPARE(jobs.at(5), (LeadFieldOption{"SUB_BROKER", "Sub-Broker / Equity Dealer"}));
        QCOMPARE(jobs.at(19), (LeadFieldOption{"IT_PROFESSIONAL", "IT Professional"}));
        QCOMPARE(jobs.at(38), (LeadFieldOption{"NGO_SOCIAL_WORKER", "NGO / Social Worker"}));
        QCOMPARE(jobs.last(), (LeadFieldOption{"OTHER", "Other"}));
        // A set drops repeated codes, so equal sizes prove that no occupation code occurs twice.
        // One repeat would leave 40 in the set against 41 in the list.
        QSet<QString> distinct;
        for (const LeadFieldOption &o : jobs)
            distinct.insert(o.code);
        QCOMPARE(distinct.size(), jobs.size());
        QVERIFY(L::isOccupation("NGO_SOCIAL_WORKER"));
        // The occupation test is case-sensitive: the same code is accepted above in capitals and
        // refused here.
        QVERIFY(!L::isOccupation("ngo_social_worker"));
    }

    // The forms that take a lead read its products and its assigned user.
    void leadForms()
    {
        // RECOVERY comes before UL_PRE_IPO in the lead, yet the forms are expected as UNLISTED,
        // then RECOVERY. The result has a fixed order that does not follow the products.
        const Lead both =
            Lead::fromJson({{"id", 1},
                            {"products", QJsonArray{"RECOVERY", "UL_PRE_IPO"}},
                            {"assigned_to", QJsonObject{{"id", 4}, {"username", "  meera "}}}});
        QCOMPARE(LeadFieldOptions::caseFormsFor(both, "UNLISTED_SHARE", "AVAILABILITY_CHECK"),
                 (QStringList{"UNLISTED", "RECOVERY"}));
        // The same two products ask for no form once the engaged product is ASSOCIATE, so that
        // choice overrules the products.
        QCOMPARE(LeadFieldOptions::caseFormsFor(both, "ASSOCIATE", "BA_DOCUMENTS_PENDING"),
                 QStringList{});
        QCOMPARE(LeadFieldOptions::leadAssigneeName(both), QStringLiteral("meera"));

        // RECOVERY_MF alone asks for no form under WEALTH. Under IEPF the engaged product brings
        // in the RECOVERY form, except at the detail INITIAL_DISCUSSION, so these three calls
        // differ only in product and detail.
        const Lead bare = Lead::fromJson({{"id", 2}, {"products", QJsonArray{"RECOVERY_MF"}}});
        QCOMPARE(LeadFieldOptions::caseFormsFor(bare, "WEALTH", ""), QStringList{});
        QCOMPARE(LeadFieldOptions::caseFormsFor(bare, "IEPF", "INITIAL_DISCUSSION"), QStringList{});
        QCOMPARE(LeadFieldOptions::caseFormsFor(bare, "IEPF", "QUOTE_PENDING"),
                 QStringList{"RECOVERY"});
        // This lead was read without an assigned_to key, which must end in the same text as a
        // blank name.
        QCOMPARE(LeadFieldOptions::leadAssigneeName(bare), QStringLiteral("Unassigned"));
    }

    void engagedProductsFor_data()
    {
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QString>("clientType");
        QTest::addColumn<QStringList>("engaged");
        // With no products nothing narrows the choice, so the full list is offered. ASSOCIATE is
        // part of it only for the client type ASSOCIATE, as the next row shows by leaving it out.
        QTest::newRow("none, associate")
            << QStringList{} << "ASSOCIATE"
            << QStringList{"UNLISTED_SHARE", "IEPF", "WEALTH", "ASSOCIATE"};
        QTest::newRow("none, client")
            << QStringList{} << "" << QStringList{"UNLISTED_SHARE", "IEPF", "WEALTH"};
        // The product given first is not the one that leads the result: engaged products come out
        // in chooser order.
        QTest::newRow("unlisted and wealth") << QStringList{"RIDAV_MF", "UL_PRE_IPO"} << ""
                                             << QStringList{"UNLISTED_SHARE", "WEALTH"};
        // A typed text in lower case with a hyphen must find its product just as a code does.
        QTest::newRow("typed label")
            << QStringList{"pre-ipo"} << "" << QStringList{"UNLISTED_SHARE"};
        QTest::newRow("retired unlisted")
            << QStringList{"UNLISTED"} << "" << QStringList{"UNLISTED_SHARE"};
        // The client type adds ASSOCIATE after whatever the products gave; it does not replace
        // them.
        QTest::newRow("recovery") << QStringList{"RECOVERY_MF"} << "ASSOCIATE"
                                  << QStringList{"IEPF", "ASSOCIATE"};
        // Two codes go in and WEALTH comes out once.
        QTest::newRow("retired wealth code")
            << QStringList{"MOSFL", "IAP"} << "" << QStringList{"WEALTH"};
        // Codes that match nothing, the empty one included, count as no products at all, so the
        // full list returns instead of an empty chooser. CLIENT withholds ASSOCIATE just as an
        // empty client type does.
        QTest::newRow("unknown codes only") << QStringList{"GOLD_BOND", ""} << "CLIENT"
                                            << QStringList{"UNLISTED_SHARE", "IEPF", "WEALTH"};
    }

    void engagedProductsFor()
    {
        QFETCH(QStringList, products);
        QFETCH(QString, clientType);
        QFETCH(QStringList, engaged);
        QCOMPARE(LeadFieldOptions::engagedProductsFor(products, clientType), engaged);
    }

    void caseFormsFor_data()
    {
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QString>("engaged");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("forms");
        QTest::newRow("both, unlisted share")
            << QStringList{"RECOVERY", "UL_PRE_IPO"} << "UNLISTED_SHARE"
            << "AVAILABILITY_CHECK" << QStringList{"UNLISTED", "RECOVERY"};
        QTest::newRow("associate needs none")
            << QStringList{"RECOVERY", "UL_PRE_IPO"} << "ASSOCIATE"
            << "BA_DOCUMENTS_PENDING" << QStringList{};
        // The product test is for the exact code RECOVERY. RECOVERY_MF, under an engaged product
        // other than IEPF, therefore gives no form.
        QTest::newRow("recovery mf is not RECOVERY") << QStringList{"RECOVERY_MF"} << "WEALTH"
                                                     << "" << QStringList{};
        // The exemption is stronger than the product: even a lead that holds RECOVERY needs no
        // form at this detail.
        QTest::newRow("initial discussion exempt") << QStringList{"RECOVERY"} << "IEPF"
                                                   << "INITIAL_DISCUSSION" << QStringList{};
        QTest::newRow("iepf") << QStringList{"RIDAV_MF"} << "IEPF"
                              << "QUOTE_SHARED" << QStringList{"RECOVERY"};
        // The lead's own product counts whatever it is engaged for, so the UNLISTED form is due
        // under WEALTH too, and the code is recognised in lower case.
        QTest::newRow("unlisted lead under wealth") << QStringList{"ul_exclusive"} << "WEALTH"
                                                    << "" << QStringList{"UNLISTED"};
    }

    void caseFormsFor()
    {
        QFETCH(QStringList, products);
        QFETCH(QString, engaged);
        QFETCH(QString, detail);
        QFETCH(QStringList, forms);
        QCOMPARE(LeadFieldOptions::caseFormsFor(products, engaged, detail), forms);
    }

    void canBeAttempted()
    {
        // The plain C string serves twice: converted as the argument and as the message QVERIFY2
        // prints, which names the status that failed. The empty one stands for a lead without a
        // status, which may be attempted.
        for (const char *status : {"NEW", "NOT_CONNECTED", "LOST", ""})
            QVERIFY2(LeadFieldOptions::canBeAttempted(QString::fromLatin1(status)), status);
        QVERIFY(!LeadFieldOptions::canBeAttempted(QStringLiteral("INTERESTED")));
        QVERIFY(!LeadFieldOptions::canBeAttempted(QStringLiteral("FOLLOW_UP")));
    }
};

// The .moc include must stay below the class. Q_OBJECT in a .cpp file has its meta-object code
// generated there, and without it the test does not link.
NORVANE_TEST(TstLeadFieldOptions)
#include "tst_lead_field_options.moc"
