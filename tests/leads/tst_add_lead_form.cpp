/*
 * Drives AddLeadForm without any widget: the tests set its fields directly or through its setters,
 * then compare error texts, choice lists, the JSON body and the result of applying a LeadAiDraft.
 * Two tests are table driven, with Qt Test running the matching _data method first and then the
 * test body once per row. The remaining tests walk a form through a sequence of changes, so the
 * order of statements within them matters. Each test builds its own forms and nothing is shared
 * between tests. The exact message strings are part of what is checked, so rewording one in the
 * form breaks a test here.
 */
#include "support/norvane_test.h"

#include "features/leads/models/add_lead_form.h"
#include "features/leads/models/lead_ai_draft.h"
#include "features/leads/services/leads_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds one team member as JSON. The id and leader are QJsonValue rather than integers so a test
// can pass a number, a numeric string such as "2" or junk such as "x9"; leaving out the leader
// gives a JSON null, not a missing key.
QJsonObject teamEntry(const QJsonValue &id, const QString &name, const QString &role,
                      const QJsonValue &tl = QJsonValue(), bool me = false)
{
    return QJsonObject{
        {"id", id}, {"username", name}, {"lms_role", role}, {"team_leader_id", tl}, {"is_me", me}};
}

// The users list holds the ids the campaign is assigned to. A campaign with bucket set stands for
// "No Campaign" and can be offered to a user who is not in that list.
Campaign formCampaign(qint64 id, const QString &name, QList<qint64> users, bool bucket = false)
{
    Campaign c;
    c.id = id;
    c.name = name;
    c.assignedUserIds = users;
    c.isNoCampaignBucket = bucket;
    return c;
}

} // namespace

// The add-lead form as data: validators, role rules, the request body and the AI fill.
class TstAddLeadForm : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the validator to run, the value for that field, and the phone, client type
    // and product it is judged against. An empty error column means the input must be accepted.
    void validators_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("clientType");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("error");
        QTest::newRow("name blanks") << "name"
                                     << "   "
                                     << ""
                                     << "CLIENT"
                                     << ""
                                     << "Full name is required";
        // Surrounding blanks do not count towards the length: " Al " is trimmed to two characters,
        // one short of the minimum. The next row sits exactly on the limit with three.
        QTest::newRow("name two") << "name"
                                  << " Al "
                                  << ""
                                  << "CLIENT"
                                  << ""
                                  << "Enter at least 3 characters";
        QTest::newRow("name ok") << "name"
                                 << "Ali"
                                 << ""
                                 << "CLIENT"
                                 << ""
                                 << "";
        // The dial code by itself counts as no number at all, so the message is the "required" one
        // and not the "valid 10-digit" one.
        QTest::newRow("dial code only") << "phone"
                                        << ""
                                        << "+91"
                                        << "CLIENT"
                                        << ""
                                        << "Mobile number is required";
        // Same phone as the row above; only the client type differs, and that alone lifts the
        // requirement.
        QTest::newRow("optional for associate client") << "phone"
                                                       << ""
                                                       << "+91"
                                                       << "ASSOCIATE_CLIENT"
                                                       << ""
                                                       << "";
        // Here the client type still asks for a number, but the chosen product makes it optional.
        QTest::newRow("optional for pre-IPO") << "phone"
                                              << ""
                                              << ""
                                              << "CLIENT"
                                              << "UL_PRE_IPO"
                                              << "";
        // Taking +91 off leaves 98765, five digits, so the number is present but too short.
        QTest::newRow("short phone") << "phone"
                                     << ""
                                     << "+9198765"
                                     << "CLIENT"
                                     << ""
                                     << "Enter a valid 10-digit mobile number";
        QTest::newRow("phone ok") << "phone"
                                  << ""
                                  << "+919876543210"
                                  << "CLIENT"
                                  << ""
                                  << "";
        // The two numbers are compared by their national digits, not as text: 09876543210 without
        // its leading zero and +919876543210 without +91 are both 9876543210.
        QTest::newRow("alt same with trunk zero") << "alt"
                                                  << "09876543210"
                                                  << "+919876543210"
                                                  << "CLIENT"
                                                  << ""
                                                  << "Same as the mobile number";
        QTest::newRow("alt short") << "alt"
                                   << "98765"
                                   << ""
                                   << "CLIENT"
                                   << ""
                                   << "Enter a valid 10-digit mobile number";
        QTest::newRow("alt other") << "alt"
                                   << "9123456780"
                                   << "+919876543210"
                                   << "CLIENT"
                                   << ""
                                   << "";
        // Has an @ but no dot in the domain, which is enough to be refused.
        QTest::newRow("email bad") << "email"
                                   << "ravi@mail"
                                   << ""
                                   << "CLIENT"
                                   << ""
                                   << "Enter a valid email address";
        // The email is optional, and blanks alone count as leaving it out.
        QTest::newRow("email blank") << "email"
                                     << "  "
                                     << ""
                                     << "CLIENT"
                                     << ""
                                     << "";
        QTest::newRow("email ok") << "email"
                                  << " ravi@mail.in "
                                  << ""
                                  << "CLIENT"
                                  << ""
                                  << "";
    }
    // The value column is used for name, alt and email rows; phone rows take their input from the
    // phone column. A field name that matches none of the first three branches is run as an email,
    // so a new kind of row needs its own branch.
    void validators()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, phone);
        QFETCH(QString, clientType);
        QFETCH(QString, product);
        QFETCH(QString, error);
        AddLeadForm f;
        f.phone = phone;
        f.setClientType(clientType);
        // An empty product column means no product is chosen, so the toggle is skipped for it.
        if (!product.isEmpty())
            f.toggleProduct(product);
        QString got;
        if (field == "name") {
            f.fullName = value;
            got = f.validateName();
        } else if (field == "phone") {
            got = f.validatePhone();
        } else if (field == "alt") {
            f.altPhone = value;
            got = f.validateAltPhone();
        } else {
            f.email = value;
            got = f.validateEmail();
        }
        QCOMPARE(got, error);
    }

    // Each role's first choices, and the choices that follow.
    void rolesAndChoices()
    {
        // Id 2 comes twice, first as a string and then as a number, and "x9" cannot be read as a
        // number. Ravi reports to leader 1 and meena to leader 8, which lets the administrator
        // case tell the two teams apart.
        const QList<QJsonObject> team{teamEntry(1, "asha", "TL", QJsonValue(), true),
                                      teamEntry("2", "ravi", "USER", 1),
                                      teamEntry(2, "ravi again", "OFFICER", 1),
                                      teamEntry("x9", "broken", "USER", 1),
                                      teamEntry(3, "meena", "OFFICER", 8),
                                      teamEntry(8, "kiran", "TL")};
        // User 2 has campaign 10, user 3 has campaign 11, and 12 is the bucket with no assigned
        // users.
        const QList<Campaign> campaigns{formCampaign(10, "Diwali", {2}),
                                        formCampaign(11, "Bonds", {3}),
                                        formCampaign(12, "None", {}, true)};

        // A team leader without executives assigns to himself, without a campaign.
        AddLeadForm lone;
        lone.applyContext("TL", {teamEntry(1, "asha", "TL", QJsonValue(), true)}, campaigns);
        QCOMPARE(AddLeadForm::idItems(lone.userChoices), QList<AddLeadIdItem>({{1, "asha (Me)"}}));
        QCOMPARE(lone.chosenUserId, 1);
        QVERIFY(!lone.showsUserCampaign());
        QVERIFY(!lone.errors().isEmpty()); // name, phone and products still missing
        QCOMPARE(lone.validateCampaign(), QString());
        // The lambda changes lone as well as returning its body, so the empty errors() checked
        // next depends on it having run. Before it, the same form had errors.
        const QJsonObject body = [&] {
            lone.fullName = "Ravi Kumar";
            lone.phone = "+919876543210";
            lone.toggleProduct("RECOVERY");
            return lone.toNewLead().toJson();
        }();
        QVERIFY(lone.errors().isEmpty());
        QCOMPARE(body.value("assigned_user_id_write").toInteger(), 1);
        QVERIFY(!body.contains("campaign"));
        QVERIFY(!body.contains("assigned_tl_id_write"));

        // A team leader choosing an executive: that executive's campaigns, then the bucket;
        // repeated and non-numeric ids appear once or not at all.
        AddLeadForm tl;
        tl.applyContext("TL", team, campaigns);
        // Of the two entries with id 2 the first wins, so the label is "ravi" and not "ravi
        // again". Meena is offered although her leader is 8, so a team leader's list is not
        // narrowed by team_leader_id; the other leader, kiran, is left out.
        QCOMPARE(AddLeadForm::idItems(tl.userChoices),
                 QList<AddLeadIdItem>({{1, "asha (Me)"}, {2, "ravi"}, {3, "meena"}}));
        QVERIFY(!tl.chosenUserId);
        tl.chooseUser(2);
        QVERIFY(tl.showsUserCampaign());
        // For user 2 these are campaign 10 and the bucket 12; campaign 11 belongs to user 3 and is
        // dropped.
        QCOMPARE(tl.campaignsForSelectedUser().size(), 2);
        QCOMPARE(tl.campaignsForSelectedUser().last().id, 12);
        QCOMPARE(tl.validateCampaign(), QStringLiteral("Select a campaign (or No Campaign)"));
        tl.chosenCampaignId = 12;
        // Choosing a user clears the campaign even when it is the same user again, so a campaign
        // has to be set after the user.
        tl.chooseUser(2);
        QVERIFY(!tl.chosenCampaignId);

        // An administrator: every executive first, then the chosen leader's only.
        AddLeadForm admin;
        admin.applyContext("ADMIN", team, campaigns);
        // Four matches the distinct numeric ids in the team: 1, 2, 3 and 8, leaders included.
        QCOMPARE(admin.userChoices.size(), 4);
        QCOMPARE(admin.validateTl(), QStringLiteral("Select team leader"));
        admin.chooseUser(3);
        admin.chosenCampaignId = 11;
        admin.chooseTl(8);
        QCOMPARE(AddLeadForm::idItems(admin.userChoices), QList<AddLeadIdItem>({{3, "meena"}}));
        // User 3 is still in the narrowed list, yet the choice is dropped: changing the leader
        // resets both user and campaign whether or not they would still fit.
        QVERIFY(!admin.chosenUserId && !admin.chosenCampaignId);
        QCOMPARE(admin.validateUser(), QStringLiteral("Select user"));

        // An executive: one campaign is taken without asking, two must be chosen.
        AddLeadForm one;
        // The campaign is assigned to user 2 while the entry marked as "me" is user 1, and it is
        // taken all the same: an executive's campaigns are not matched against assignedUserIds
        // here.
        one.applyContext("OFFICER", team, {formCampaign(10, "Diwali", {2})});
        QCOMPARE(one.chosenCampaignId, 10);
        QVERIFY(!one.showsCampaignSection() && !one.showsAssignment());
        AddLeadForm two;
        two.applyContext("USER", team, campaigns);
        QVERIFY(two.showsCampaignSection());
        QCOMPARE(two.validateCampaign(),
                 QStringLiteral("Select which campaign this lead belongs to"));
        two.chosenCampaignId = 11;
        QCOMPARE(two.claimCampaign(), 11);
        QVERIFY(!tl.claimCampaign());
        // An executive does not assign leads, so the body has no assignee key at all.
        QVERIFY(!two.toNewLead().toJson().contains("assigned_user_id_write"));
        AddLeadForm none;
        none.applyContext("USER", team, {});
        QVERIFY(none.showsNoCampaignNotice());
    }

    // Follows one form through three client types in turn. Each change drops only the fields the
    // new type does not use, so the checks depend on the values left by the steps before.
    void clientTypeClearsItsFields()
    {
        AddLeadForm f;
        f.occupation = "DOCTOR";
        f.companyName = "Acme";
        f.setClientType("ASSOCIATE_CLIENT");
        QVERIFY(!f.occupation && !f.showsOccupation() && f.showsAssociate());
        QCOMPARE(f.validateAssociate(), QStringLiteral("Select associate"));
        f.associateId = 4;
        f.associateName = "Sunil";
        QCOMPARE(f.toNewLead().toJson().value("associate_id_write").toInteger(), 4);
        f.setClientType("ASSOCIATE");
        QVERIFY(!f.associateId && !f.associateName);
        // The company name entered at the start has survived two changes of type; it goes only
        // with the change to CLIENT, which does not show the company field.
        QCOMPARE(f.companyName, QStringLiteral("Acme"));
        f.setClientType("CLIENT");
        QVERIFY(f.companyName.isEmpty() && !f.showsCompany());
    }

    // The body has three ways to say "nothing": an empty string for free texts, a missing key for
    // contacts and campaign, and a JSON null for the choices.
    void bodyKeepsEmptyTextsAndLeavesOutBlankContacts()
    {
        AddLeadForm f;
        f.fullName = " Ravi Kumar ";
        f.phone = "+91";
        f.altPhone = "  ";
        f.email = " ";
        f.toggleProduct("UNLISTED_SHARE");
        const QJsonObject body = f.toNewLead().toJson();
        // toString() returns its default when the value is missing or null, so "<null>" would show
        // up here unless the key is present with an empty string.
        for (const char *key : {"company_name", "address", "city", "state", "pincode", "remarks"})
            QCOMPARE(body.value(key).toString("<null>"), QString());
        for (const char *key : {"phone", "alternate_phone", "email", "campaign"})
            QVERIFY2(!body.contains(key), key);
        QCOMPARE(body.value("name").toString(), QStringLiteral("Ravi Kumar"));
        // isNull() is false for a missing key, so these two keys must be in the body with an
        // explicit null.
        QVERIFY(body.value("occupation").isNull() && body.value("lead_star").isNull());
    }

    // Applies drafts to a form with typed values, to one whose client type limits the fields, and
    // to one filled with a name only, checking the values, the touched sections and the note to
    // the user.
    void draftFill()
    {
        AddLeadForm f;
        f.toggleProduct("UNLISTED_SHARE");
        f.remarks = "Met at expo";
        // Mixes usable values with ones to be refused: unknown occupation and source codes, a star
        // of 6, a blank and an unknown product. The confidence is sent as a string to show that
        // "80" is still read as a percentage.
        LeadAiDraft d = LeadAiDraft::fromJson(
            QJsonObject{{"salutation", "DR"},
                        {"name", " Meera Shah "},
                        {"phone", "9876543210"},
                        {"occupation", "ASTRONAUT_X"},
                        {"source", "CARRIER_PIGEON"},
                        {"lead_star", 6},
                        {"products", QJsonArray{"UNLISTED_SHARE", " ", "NOT_A_PRODUCT"}},
                        {"remarks", "Wants a call"},
                        {"confidence", "80"},
                        {"assumptions", "Mumbai"},
                        {"engine", "ai"}});
        const AddLeadDraftFill fill = f.applyDraft(d);
        QCOMPARE(f.salutation, QStringLiteral("DR"));
        QCOMPARE(f.fullName, QStringLiteral("Meera Shah"));
        QCOMPARE(f.phone, QStringLiteral("+919876543210"));
        QCOMPARE(f.phoneInitial, QStringLiteral("9876543210"));
        QVERIFY(fill.phoneChanged);
        QVERIFY(!f.occupation && !f.source && !f.leadStar);
        QCOMPARE(f.remarks, QStringLiteral("Met at expo")); // typed remarks stay
        // The product was already chosen before the draft named it. It must stay chosen once, so
        // the fill cannot simply toggle what the draft lists, as that would switch it off.
        QCOMPARE(f.products, QStringList({"UNLISTED_SHARE"}));
        QCOMPARE(fill.sections, QSet<QString>({AddLeadForm::kBasic}));
        // The note is not a list of changed fields: occupation, source and remarks are named
        // although the form kept its own values for them, while the star of 6 is not.
        QCOMPARE(fill.note, QStringLiteral("Filled name, mobile, occupation, source, products, "
                                           "remarks · 80% sure · assumed Mumbai. Check it "
                                           "before saving."));
        QVERIFY(d.isAi());

        AddLeadForm g;
        g.setClientType("ASSOCIATE_CLIENT");
        const AddLeadDraftFill second =
            g.applyDraft(LeadAiDraft::fromJson(QJsonObject{{"name", "Om"},
                                                           {"occupation", "FINANCIAL_ADVISOR"},
                                                           {"lead_star", 4},
                                                           {"lead_category", "WARM"},
                                                           {"company_name", "Om Co"}}));
        // This client type has no occupation field, so the draft's occupation is not stored; the
        // star of 4 and the category are.
        QVERIFY(!g.occupation);
        QCOMPARE(g.leadStar, 4);
        QCOMPARE(g.leadCategory, QStringLiteral("WARM"));
        QCOMPARE(second.sections,
                 QSet<QString>({AddLeadForm::kBasic, AddLeadForm::kClient, AddLeadForm::kDetails}));

        AddLeadForm h;
        const AddLeadDraftFill nameOnly = h.applyDraft(LeadAiDraft::fromJson({{"name", "Om"}}));
        QCOMPARE(nameOnly.note, QStringLiteral("Filled name. Check it before saving."));
        // A draft without an engine entry does not count as an AI one, unlike the first draft
        // above.
        QVERIFY(!LeadAiDraft::fromJson({{"name", "Om"}}).isAi());
        // A star of 0 counts as no value. The form still holds "Om" from the draft before, so the
        // empty sections show that the result covers the current draft only.
        const AddLeadDraftFill nothing = h.applyDraft(LeadAiDraft::fromJson({{"lead_star", 0}}));
        QVERIFY(nothing.sections.isEmpty());
        QCOMPARE(nothing.note,
                 QStringLiteral("Nothing recognisable in that text -- fill it in by hand."));
    }

    // The phone field gets national digits under India, or a whole number of another
    // country; the form's number never holds a second dial code.
    void draftPhone_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("phone");
        QTest::newRow("national") << "98765 43210"
                                  << "9876543210"
                                  << "+919876543210";
        QTest::newRow("with +91") << "+91 98765-43210"
                                  << "9876543210"
                                  << "+919876543210";
        QTest::newRow("91 prefix") << "919876543210"
                                   << "9876543210"
                                   << "+919876543210";
        QTest::newRow("trunk zero") << "098765 43210"
                                    << "9876543210"
                                    << "+919876543210";
        QTest::newRow("abroad") << "+44 7700 900123"
                                << "+447700900123"
                                << "+447700900123";
        QTest::newRow("no digits") << "call me"
                                   << ""
                                   << "";
    }
    // Checks the two outputs separately: phoneInitial is what the input field should show, phone
    // is the full number the form keeps. For +44 7700 900123 both are +447700900123, while an
    // Indian number loses +91 in the first only.
    void draftPhone()
    {
        QFETCH(QString, read);
        QFETCH(QString, initial);
        QFETCH(QString, phone);
        AddLeadForm f;
        const AddLeadDraftFill fill = f.applyDraft(LeadAiDraft::fromJson({{"phone", read}}));
        QCOMPARE(f.phoneInitial, initial);
        QCOMPARE(f.phone, phone);
        // Text without digits must leave the phone empty, not a lone +91, and must not report the
        // basic section as filled.
        QCOMPARE(fill.phoneChanged, !phone.isEmpty());
        QCOMPARE(fill.sections.contains(AddLeadForm::kBasic), !phone.isEmpty());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included below, after
// the class; without it the meta-object code would be missing at link time.
NORVANE_TEST(TstAddLeadForm)

#include "tst_add_lead_form.moc"
