/*
 * Checks the rules behind both LMS onboarding forms without widgets or a backend. Raw server maps
 * go through apply() of the associate or client state, which returns an empty string on success
 * and a message on failure, and the tests then read the filled fields. The choice helpers that
 * match texts, ids and phone numbers are checked first, since the fills give results of the same
 * kind. The remaining tests work on the client state directly: which documents a type and category
 * ask for, which of them are uploaded, and which problem is reported first.
 */
#include "support/norvane_test.h"

#include "features/clients/models/lms_onboarding_choices.h"
#include "features/clients/models/lms_onboarding_state.h"

#include <QSignalSpy>
#include <QTest>

namespace lch = lms_onboarding_choices;

namespace {

// Builds an associate reply that applies cleanly by default. Its product list is empty and its
// manager id is the text "12", so tests can see the lead's products step in and the id being read
// as a number.
QVariantMap lmsAssocReply(const QVariantMap &prefill, const QVariantMap &leadExtra = {})
{
    QVariantMap lead{{"name", "Ravi Kumar"}, {"phone", "9876543210"}, {"source", "website"}};
    // insert() replaces a value already under the key, so leadExtra can override the default name,
    // phone or source as well as add new keys.
    for (auto it = leadExtra.cbegin(); it != leadExtra.cend(); ++it)
        lead.insert(it.key(), it.value());
    return QVariantMap{{"lead", lead},
                       {"associate", QVariantMap{{"products", QVariantList{}},
                                                 {"rm_name", "12"},
                                                 {"prefill", prefill}}}};
}

} // namespace

// Choice matching, id reading, phone cleaning and the fills of both LMS forms.
class TstLmsOnboardingState : public QObject
{
    Q_OBJECT

private slots:
    void valueRules()
    {
        // Matching ignores case and outer spaces and returns the list's own spelling. An
        // underscore is not taken for a space, so "non_individual" finds nothing on the next line.
        QCOMPARE(lch::pick(lch::categories(), " non individual "), QString("Non Individual"));
        QCOMPARE(lch::pick(lch::categories(), "non_individual"), std::nullopt);
        QCOMPARE(lch::pick(lch::relations(), "father"), QString("Father"));
        QCOMPARE(lch::pick(lch::grades(), QVariant()), std::nullopt);
        QCOMPARE(lch::asId("12"), 12);
        // Text that is no number gives no id, rather than 0, which could be mistaken for a real
        // one.
        QCOMPARE(lch::asId("abc"), std::nullopt);
        QCOMPARE(lch::asId(7), 7);
        QCOMPARE(lch::asId(QVariant()), std::nullopt);
        // Spaces, hyphens and the plus sign go first, then the prefixes. "+9109876543210" loses 91
        // and then 0, leaving 9876543210, so a country code followed by a trunk zero is handled
        // too.
        QCOMPARE(lch::cleanPhone(" +91 98765-43210 "), "9876543210");
        QCOMPARE(lch::cleanPhone("09876543210"), "9876543210");
        QCOMPARE(lch::cleanPhone("+9109876543210"), "9876543210");
        // Works the other way from pick(): the label shown in the form becomes the lower-case code
        // with underscores that is sent.
        QCOMPARE(lch::bodyCode(QString("Non Individual")), QString("non_individual"));
        QCOMPARE(lch::occupations().size(), 41);
        // Checking an entry inside the list pins its order and spelling, which the size alone
        // would not.
        QCOMPARE(lch::occupations().at(17), "Builder / Developer");
        QCOMPARE(lch::relations().size(), 16);
    }

    void associatePrefill_data()
    {
        QTest::addColumn<QVariantMap>("prefill");
        QTest::addColumn<QVariant>("category");
        QTest::addColumn<QVariant>("sub");
        QTest::addColumn<QVariant>("grade");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("partner");
        // An invalid QVariant marks "nothing chosen" in the expected columns; the test turns an
        // empty optional into the same value before comparing.
        auto none = QVariant();
        QTest::newRow("lower case non individual, huf")
            << QVariantMap{{"category", "non individual"}, {"sub_category", "huf"}}
            << QVariant("Non Individual") << QVariant("HUF") << none << "SELF" << "Remiser";
        // The category and sub-category are matched separately here: HUF is kept although the
        // category was not recognised.
        QTest::newRow("snake category matches nothing")
            << QVariantMap{{"category", "non_individual"}, {"sub_category", "huf"}} << none
            << QVariant("HUF") << none << "SELF" << "Remiser";
        // Sole Proprietor is not offered under Non Individual, so with the category known the
        // sub-category is left unchosen instead of keeping a pair the form cannot show.
        QTest::newRow("sole proprietor under non individual")
            << QVariantMap{{"category", "Non Individual"}, {"sub_category", "Sole Proprietor"}}
            << QVariant("Non Individual") << none << none << "SELF" << "Remiser";
        // A grade must be in its list, so "E" is dropped. The partner type is free text, so an
        // unlisted " Franchise " is trimmed and kept. With no values given, the other rows show
        // the defaults, SELF and Remiser.
        QTest::newRow("grade outside A-D, relation lower, free partner type")
            << QVariantMap{{"grade", "E"}, {"relation", "spouse"}, {"partner_type", " Franchise "}}
            << none << none << none << "Spouse" << "Franchise";
        QTest::newRow("grade in list") << QVariantMap{{"grade", "b"}} << none << none
                                       << QVariant("B") << "SELF" << "Remiser";
    }

    void associatePrefill()
    {
        QFETCH(QVariantMap, prefill);
        QFETCH(QVariant, category);
        QFETCH(QVariant, sub);
        QFETCH(QVariant, grade);
        QFETCH(QString, relation);
        QFETCH(QString, partner);
        LmsAssociateFormState s;
        QCOMPARE(s.apply(lmsAssocReply(prefill)), QString());
        // QCOMPARE needs both sides of one type, so the optional becomes a QVariant, invalid when
        // empty.
        const auto asVar = [](const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); };
        QCOMPARE(asVar(s.categoryChoice), category);
        QCOMPARE(asVar(s.subCategoryChoice), sub);
        QCOMPARE(asVar(s.gradeChoice), grade);
        QCOMPARE(s.relationChoice, relation);
        QCOMPARE(s.partnerTypeChoice, partner);
        // These two do not depend on the row: the text "12" is read as the id 12, and the lead's
        // "website" is matched to the listed "Website".
        QCOMPARE(s.rmId, 12);
        QCOMPARE(s.howHeardChoice, QString("Website"));
    }

    void associateFillRest()
    {
        LmsAssociateFormState s;
        // The two sides of the reply compete here. The prefill holds an unlisted occupation and a
        // blank contact number, so the lead's "doctor" and phone fill those fields. The lead's
        // product list has an empty entry that must not become a product.
        QVariantMap reply = lmsAssocReply(
            QVariantMap{{"occupation", "nobody"}, {"contact_number", "  "},
                        {"files", QVariantMap{{"pan_file", "/media/p.pdf"},
                                              {"cml_file", "C:\\x.exe"}}}},
            QVariantMap{{"products", QVariantList{"ul_pre_ipo", ""}},
                        {"occupation", "doctor"},
                        {"client_type", "associate as client"}});
        QVERIFY(s.apply(reply).isEmpty());
        QCOMPARE(s.products, QStringList{"UL_PRE_IPO"}); // empty associate list: the lead's
        QCOMPARE(s.occupationChoice, QString("Doctor"));   // prefill unmatched keeps the lead's
        QCOMPARE(s.contactNumber, "9876543210");
        // The type came as "associate as client" under client_type: case and spaces are
        // normalised, and client_type serves when no onboarding_type is given.
        QCOMPARE(s.selectedType, "ASSOCIATE_AS_CLIENT");
        QCOMPARE(s.documents.stored.value("pan_file"), "/media/p.pdf");
        QVERIFY(!s.documents.has("cml_file")); // a server value that is no stored file
        // A stored file is already on the server, so it counts as present but is not sent again.
        QVERIFY(s.documents.uploads().isEmpty());

        LmsAssociateFormState unknown;
        // "partner" is no known type. The reply is still accepted, and the form opens as
        // ASSOCIATE.
        reply = lmsAssocReply({}, {{"onboarding_type", "partner"}});
        QVERIFY(unknown.apply(reply).isEmpty());
        QCOMPARE(unknown.selectedType, "ASSOCIATE");
    }

    // Each form holds the types of its own side: a record naming the other side's type opens
    // as the form's own first type, so the title and the chosen option match the layout.
    void recordTypeStaysOnTheFormsSide_data()
    {
        // Each row gives one lead and the type that either form should open with. For INTRODUCER,
        // the client form keeps it while the associate form falls back to ASSOCIATE.
        QTest::addColumn<QVariantMap>("lead");
        QTest::addColumn<QString>("associateForm");
        QTest::addColumn<QString>("clientForm");
        QTest::newRow("stored client, client_type client")
            << QVariantMap{{"onboarding_type", "CLIENT"}} << "ASSOCIATE" << "CLIENT";
        QTest::newRow("only client_type, a client")
            << QVariantMap{{"client_type", "CLIENT"}} << "ASSOCIATE" << "CLIENT";
        QTest::newRow("reference client")
            << QVariantMap{{"onboarding_type", "ASSOCIATE_CLIENT"}} << "ASSOCIATE"
            << "ASSOCIATE_CLIENT";
        QTest::newRow("introducer") << QVariantMap{{"onboarding_type", "INTRODUCER"}}
                                    << "ASSOCIATE" << "INTRODUCER";
        QTest::newRow("stored associate over client_type client")
            << QVariantMap{{"onboarding_type", "ASSOCIATE"}, {"client_type", "CLIENT"}}
            << "ASSOCIATE" << "CLIENT";
        // Hyphens and lower case are accepted in the stored type, which becomes
        // ASSOCIATE_AS_CLIENT.
        QTest::newRow("associate as client")
            << QVariantMap{{"onboarding_type", "associate-as-client"}} << "ASSOCIATE_AS_CLIENT"
            << "CLIENT";
    }
    void recordTypeStaysOnTheFormsSide()
    {
        QFETCH(QVariantMap, lead);
        QFETCH(QString, associateForm);
        QFETCH(QString, clientForm);
        LmsAssociateFormState associate;
        QVERIFY(associate.apply(lmsAssocReply({}, lead)).isEmpty());
        QCOMPARE(associate.selectedType, associateForm);
        // The client reply is built by hand, without the defaults of lmsAssocReply(), so the name
        // is added here. It has no "client" part at all, and apply() must still accept it.
        lead.insert("name", "Ravi Kumar");
        LmsClientFormState client;
        QVERIFY(client.apply(QVariantMap{{"lead", lead}}).isEmpty());
        QCOMPARE(client.onboardingType, clientForm);
    }

    void associateBadReplies()
    {
        // In order: no lead at all, a lead that is text instead of a map, a lead e-mail that is a
        // list, and a prefill name that is a map. One value of the wrong shape is enough to refuse
        // the whole reply.
        const QList<QVariantMap> bad{
            QVariantMap{{"detail", "Not found"}},
            QVariantMap{{"lead", "x"}},
            lmsAssocReply({}, {{"email", QVariantList{"a"}}}),
            lmsAssocReply({{"name", QVariantMap{{"a", 1}}}}),
        };
        for (const QVariantMap &reply : bad) {
            LmsAssociateFormState s;
            // The typed name shows that a refused reply changes nothing: apply() has to check the
            // values before it writes fields, or the form would be left half filled.
            s.name = "typed";
            QVERIFY(!s.apply(reply).isEmpty());
            QVERIFY(!s.leadRecord);
            QCOMPARE(s.name, "typed");
        }
    }

    void userChoicesById()
    {
        // Four entries give three choices. The id may be a number or numeric text, but "x" drops
        // the entry. The username in brackets tells the two Ashas apart, and "value" serves as the
        // label where "name" is absent.
        const auto choices = lms_onboarding_state::userChoices(
            {{{"id", 4}, {"name", "Asha"}, {"username", "asha.k"}},
             {{"id", "5"}, {"name", "Asha"}, {"username", "asha.m"}},
             {{"id", "x"}, {"name", "Bad"}},
             {{"id", 6}, {"value", "Ravi"}}});
        QCOMPARE(choices.size(), 3);
        QCOMPARE(choices[0].label, "Asha (asha.k)");
        QCOMPARE(choices[1].id, 5);
        QCOMPARE(choices[1].label, "Asha (asha.m)");
        QCOMPARE(choices[2].label, "Ravi");
    }

    void clientDocuments()
    {
        LmsClientFormState s;
        // The category is chosen before the sub-category, because the sub-categories on offer
        // depend on it.
        s.chooseCategory("Non Individual");
        s.chooseSubCategory("HUF");
        s.products = {"MF"};
        QList<LmsDocument> docs = s.requiredFiles();
        QCOMPARE(docs.at(1).key, "karta_aadhar_front");
        QVERIFY(docs.at(1).required);
        QCOMPARE(docs.last().key, "gst_file");
        s.products = {"UL_PRE_IPO"};
        // With UL_PRE_IPO the same slots are still listed, but none is required; with MF the
        // karta's Aadhaar was.
        for (const LmsDocument &d : s.requiredFiles())
            QVERIFY(!d.required);

        s.documents.stored.insert("pan_card", "/media/pan.pdf");
        s.documents.picked.insert("bank_proof", "/tmp/b.pdf");
        // Choosing the same sub-category again must not clear the documents. Changing to
        // Partnership drops both stored and picked files, since the required set is another one.
        s.chooseSubCategory("HUF");
        QCOMPARE(s.documents.stored.size(), 1);
        s.chooseSubCategory("Partnership");
        QVERIFY(!s.documents.has("pan_card"));
        QVERIFY(!s.documents.has("bank_proof"));

        // Only documents of the current type and category are uploaded.
        s.documents.picked.insert("registration_proof", "/tmp/r.pdf");
        // A Partnership has no board_resolution slot, so this pick stays in the state but is left
        // out of uploads().
        s.documents.picked.insert("board_resolution", "/tmp/br.pdf");
        QCOMPARE(s.uploads().size(), 1);
        QCOMPARE(s.uploads().first().first, "registration_proof");
        // The assignment leaves the picks where they are. uploads() is empty because neither
        // picked key is among the three slots an introducer has.
        s.onboardingType = "INTRODUCER";
        QCOMPARE(s.requiredFiles().first().key, "pan_card");
        QCOMPARE(s.requiredFiles().size(), 3);
        QVERIFY(s.uploads().isEmpty());
    }

    void clientChecksInOrder()
    {
        // Starts with the plain fields valid, then mends one problem at a time, so each check
        // shows the next one in the order firstProblem() reports them.
        LmsClientFormState s;
        s.chooseCategory("Individual");
        s.name = "A";
        s.contactName = "A";
        s.occupation = "Doctor";
        s.heardFrom = "Google";
        s.contactEmail = "a@b.co";
        s.contactNumber = "9876543210";
        s.onboardingType = "ASSOCIATE_CLIENT";
        QCOMPARE(s.firstProblem(), "Please select an Associate"); // before missing products
        s.associateId = 3;
        QCOMPARE(s.firstProblem(), "Select at least one product");
        s.products = {"MF"};
        QCOMPARE(s.firstProblem(), "PAN CARD is required");
        for (const char *k : {"pan_card", "aadhar_front", "aadhar_back"})
            s.documents.stored.insert(k, "/media/f.pdf");
        // The file type is checked by extension on picked files, even when the documents asked for
        // so far are present. The insert two lines below replaces this pick under the same key.
        s.documents.picked.insert("bank_proof", "/tmp/run.exe");
        QCOMPARE(s.firstProblem(), "Only PDF, JPG, JPEG, PNG, WEBP files are allowed");
        s.documents.picked.insert("bank_proof", "/tmp/b.pdf");
        QCOMPARE(s.firstProblem(), QString());
        s.contactNumber = "12345";
        QCOMPARE(s.firstProblem(), "Contact Number: Enter valid 10 digit number");
        s.products = {"UL_PRE_IPO"}; // contact e-mail and number are then not checked
        // The number is still "12345" here, so both contact values are wrong and the form passes
        // all the same.
        s.contactEmail = "nope";
        QCOMPARE(s.firstProblem(), QString());
    }
};

NORVANE_TEST(TstLmsOnboardingState)
#include "tst_lms_onboarding_state.moc"
