/*
 * Checks how a lead is read from JSON, written back, copied with changes and asked for derived
 * values such as held items, editability and sort order. Most tests start from one full record or
 * from a lead with little more than an id, so that filled and default fields are both covered.
 * Single reads throw AppError on a wrong type, while json::readList drops such a lead and counts
 * it. The phone helpers, LeadPlace and the development backend's lead data are checked as well.
 */
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/leads/models/lead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

// A lead as the list endpoint sends it, every key filled.
QJsonObject leadRecordFull()
{
    // A raw string keeps the record as JSON text, so it passes through the parser as a real answer
    // would. If the text were broken, object() would be empty and the tests would fail on the
    // missing id.
    return QJsonDocument::fromJson(R"({
        "id": 412, "name": "Meera Iyer", "phone": "9876543210", "alternate_phone": "9123456780",
        "alternate_is_primary": true, "status": "INTERESTED", "score": 72,
        "created_at": "2024-03-14T10:15:30.123456+05:30", "email": "meera@example.in",
        "client_type": "ASSOCIATE",
        "associate": {"id": 31, "ba_code": "BA0031", "name": "Kiran Rao"},
        "associate_name": "Kiran Rao", "occupation": "SALARIED", "company_name": "Tarang Labs",
        "address": "12 Lake Road", "city": "Pune", "state": "Maharashtra", "pincode": "411001",
        "remarks": "Call after 6", "lead_category": "HOT", "lead_star": 4, "source": "WEBSITE",
        "products": ["UNLISTED_SHARE", "WEALTH"], "client_id": 9001,
        "assigned_tl": {"id": 5, "username": "tl.anil"},
        "assigned_to": {"id": 8, "username": "user.ravi"},
        "closed_by_name": null, "next_follow_up": "2024-03-20T11:00:00+05:30",
        "next_meeting_at": "2024-03-21T15:30:00+05:30", "label_color": "GREEN",
        "campaign": 3, "campaign_name": "March webinar", "contact_outcome": "CONNECTED",
        "contact_attempts": 2, "next_attempt_at": "2024-03-15T10:00:00+05:30",
        "is_nurture": false, "number_check_pending": false, "is_new": true,
        "engaged_product": "UNLISTED_SHARE", "engaged_detail": "PRICE_SHARED",
        "engaged_items": {"UNLISTED_SHARE": "PRICE_SHARED", "WEALTH": null},
        "prospect_product": "", "prospect_detail": "", "prospect_items": null,
        "lost_product": "IEPF", "lost_detail": "NOT_INTERESTED", "lost_note": "",
        "lost_items": {}, "lost_notes": {}
    })")
        .object();
}

// Builds a lead with nothing but an id and a creation text, which may be empty or no date at all,
// for the ordering test.
Lead leadRecordAt(const QString &createdAt, qint64 id)
{
    return Lead::fromJson(QJsonObject{{"id", id}, {"created_at", createdAt}});
}

} // namespace

// The lead as read from the server, copied and shown.
class TstLeadRecord : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryField()
    {
        const Lead l = Lead::fromJson(leadRecordFull());
        QCOMPARE(l.id, 412);
        QCOMPARE(l.name, QStringLiteral("Meera Iyer"));
        QCOMPARE(l.alternatePhone, QStringLiteral("9123456780"));
        QVERIFY(l.alternateIsPrimary);
        QCOMPARE(l.score, 72);
        QCOMPARE(l.email, QStringLiteral("meera@example.in"));
        QCOMPARE(l.clientType, QStringLiteral("ASSOCIATE"));
        // The id and code come from the nested "associate" object, while the record also has a
        // flat "associate_name" key.
        QCOMPARE(l.associateId, 31);
        QCOMPARE(l.associateBaCode, QStringLiteral("BA0031"));
        QCOMPARE(l.associateName, QStringLiteral("Kiran Rao"));
        QCOMPARE(l.pincode, QStringLiteral("411001"));
        QCOMPARE(l.leadStar, 4);
        QCOMPARE(l.products, QStringList({"UNLISTED_SHARE", "WEALTH"}));
        QCOMPARE(l.clientId, 9001);
        QCOMPARE(l.assignedTlId, 5);
        QCOMPARE(l.assignedTlName, QStringLiteral("tl.anil"));
        QCOMPARE(l.assignedUserId, 8);
        QCOMPARE(l.assignedUserName, QStringLiteral("user.ravi"));
        // A JSON null leaves the optional unset; it does not become an empty text.
        QVERIFY(!l.closedByName);
        QCOMPARE(l.campaign, 3);
        QCOMPARE(l.campaignName, QStringLiteral("March webinar"));
        QCOMPARE(l.contactAttempts, 2);
        QCOMPARE(l.nextAttemptAt, QStringLiteral("2024-03-15T10:00:00+05:30"));
        QVERIFY(l.isNew);
        // A product whose detail is null stays in the map with an empty text, so that the lead
        // still counts as engaged for it.
        QCOMPARE(l.engagedItems,
                 LeadItems({{"UNLISTED_SHARE", "PRICE_SHARED"}, {"WEALTH", QString()}}));
        // The key is there with null as its value, which reads as an empty map and not as an
        // error.
        QVERIFY(l.prospectItems.isEmpty());
        QCOMPARE(l.lostDetail, QStringLiteral("NOT_INTERESTED"));

        // India time; fractions beyond milliseconds read.
        const QDateTime created = l.createdAtTime();
        QVERIFY(created.isValid());
        // +05:30 is 19800 seconds. The clock time checked next stays 10:15:30, and .123456 is cut
        // to 123 milliseconds.
        QCOMPARE(created.offsetFromUtc(), 5 * 3600 + 30 * 60);
        QCOMPARE(created.time(), QTime(10, 15, 30, 123));

        // What goes out reads back as the same lead.
        QCOMPARE(Lead::fromJson(l.toJson()), l);
    }

    // The id is the one key given here. Texts, numbers, flags and lists fall back to plain values,
    // while the optional fields stay unset, so code can tell "not sent" from "sent empty".
    void defaultsOfABareLead()
    {
        const Lead l = Lead::fromJson(QJsonObject{{"id", 7}});
        QCOMPARE(l.id, 7);
        QVERIFY(l.name.isEmpty() && l.phone.isEmpty() && l.status.isEmpty());
        QCOMPARE(l.score, 0);
        // A missing client type is read as CLIENT, not as an empty text.
        QCOMPARE(l.clientType, QStringLiteral("CLIENT"));
        QVERIFY(l.products.isEmpty());
        QCOMPARE(l.contactAttempts, 0);
        QVERIFY(!l.alternateIsPrimary && !l.isNurture && !l.numberCheckPending && !l.isNew);
        QVERIFY(l.engagedItems.isEmpty() && l.prospectItems.isEmpty() && l.lostItems.isEmpty() &&
                l.lostNotes.isEmpty());
        QVERIFY(!l.email && !l.associateId && !l.associateBaCode && !l.pincode && !l.leadStar &&
                !l.assignedTlId && !l.assignedUserName && !l.campaign && !l.nextAttemptAt &&
                !l.labelColor);
        QVERIFY(!l.createdAtTime().isValid());
        // Writing a bare lead must not turn unset fields into values that read back differently.
        QCOMPARE(Lead::fromJson(l.toJson()), l);
    }

    void lenientWhereTheRecordAllows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("check");
        // The text "true" is not taken as true, and it does not make the read fail either: the
        // flag simply stays off. The number 1 in the next row is treated alike.
        QTest::newRow("flag as text")
            << QByteArray(R"({"id":1,"alternate_is_primary":"true"})") << "primary false";
        QTest::newRow("flag as 1") << QByteArray(R"({"id":1,"is_new":1})") << "new false";
        // A number among the products is turned into text, so 3 becomes "3" and keeps its place,
        // where a number in place of the name would fail the read.
        QTest::newRow("products mixed")
            << QByteArray(R"({"id":1,"products":[3,"UNLISTED_SHARE"]})") << "products";
        QTest::newRow("associate null")
            << QByteArray(R"({"id":1,"associate":null})") << "no associate";
        // 12.0 has no fraction and is accepted as a whole number. The failing rows further down
        // have 2.5 as a star count, which is refused.
        QTest::newRow("integral double id") << QByteArray(R"({"id":12.0})") << "id 12";
    }
    // The check column names the one property that matters in a row; the last branch takes the id
    // row, so a new row with another text needs a branch before it.
    void lenientWhereTheRecordAllows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, check);
        const Lead l = Lead::fromJson(QJsonDocument::fromJson(json).object());
        if (check == u"primary false")
            QVERIFY(!l.alternateIsPrimary);
        else if (check == u"new false")
            QVERIFY(!l.isNew);
        else if (check == u"products")
            QCOMPARE(l.products, QStringList({"3", "UNLISTED_SHARE"}));
        else if (check == u"no associate")
            QVERIFY(!l.associateId && !l.associateBaCode);
        else
            QCOMPARE(l.id, 12);
    }

    // Every row has exactly one fault, and the second column is the key that the error message
    // must name.
    void wrongTypesFailTheRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        // The id is the one field here whose absence, and not its type, fails the read; a lead
        // with only an id is valid.
        QTest::newRow("no id") << QByteArray(R"({"name":"A"})") << "id";
        QTest::newRow("id as text") << QByteArray(R"({"id":"7"})") << "id";
        // Lead insists on a text for the pincode, so a number fails the read, whereas LeadPlace
        // takes a number and turns it into text.
        QTest::newRow("pincode number") << QByteArray(R"({"id":1,"pincode":411001})") << "pincode";
        QTest::newRow("name number") << QByteArray(R"({"id":1,"name":5})") << "name";
        QTest::newRow("score text") << QByteArray(R"({"id":1,"score":"5"})") << "score";
        QTest::newRow("star fraction") << QByteArray(R"({"id":1,"lead_star":2.5})") << "lead_star";
        QTest::newRow("items array")
            << QByteArray(R"({"id":1,"engaged_items":["A"]})") << "engaged_items";
        QTest::newRow("associate text")
            << QByteArray(R"({"id":1,"associate":"BA1"})") << "associate";
        // For a nested object the message names the inner key, so "id" is expected and not
        // "assigned_tl".
        QTest::newRow("tl id text") << QByteArray(R"({"id":1,"assigned_tl":{"id":"5"}})") << "id";
        QTest::newRow("products object")
            << QByteArray(R"({"id":1,"products":{"A":1}})") << "products";
    }
    void wrongTypesFailTheRead()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        try {
            Lead::fromJson(QJsonDocument::fromJson(json).object());
            // Reached only if nothing was thrown; without it a read that wrongly succeeds would
            // let the row pass.
            QFAIL("the read should have failed");
        } catch (const AppError &e) {
            // The key is looked for with its quotes, so "id" cannot be satisfied by a longer key
            // such as "client_id".
            QVERIFY2(e.message().contains(QLatin1Char('"') + field + QLatin1Char('"')),
                     qPrintable(e.message()));
        }
    }

    void malformedLeadIsSkippedAndCounted()
    {
        // Two good leads enclose one with a number as pincode and an element that is no object at
        // all. The last two thus cover both ways of being skipped, and the good one after them
        // shows that reading goes on.
        QJsonArray list{leadRecordFull(), QJsonObject{{"id", 2}, {"pincode", 560001}},
                        QJsonValue(5), QJsonObject{{"id", 3}, {"name", "Arun"}}};
        const json::ListResult<Lead> read = json::readList<Lead>(list);
        QCOMPARE(read.items.size(), 2);
        QCOMPARE(read.items.at(0).id, 412);
        QCOMPARE(read.items.at(1).name, QStringLiteral("Arun"));
        // Four elements went in and two came out, so the skipped count accounts for the rest.
        QCOMPARE(read.skipped, 2);
    }

    // The held views join two forms of the same data: a map with an entry per product, and the
    // single product, detail and note fields. The map wins when it has entries; otherwise the
    // single fields are shown as a map of one.
    void heldViews()
    {
        Lead l = Lead::fromJson(QJsonObject{{"id", 1}});
        l.engagedProduct = QStringLiteral("WEALTH");
        // With a product but no detail the view still has its entry, with an empty text as the
        // value.
        QCOMPARE(l.engagedHeld(), LeadItems({{"WEALTH", QString()}}));
        l.engagedItems = {{"IEPF", "CALL_BACK"}};
        // engagedProduct is still WEALTH at this point, but the filled map hides it.
        QCOMPARE(l.engagedHeld(), LeadItems({{"IEPF", "CALL_BACK"}}));
        QVERIFY(l.prospectHeld().isEmpty());

        l.lostProduct = QStringLiteral("IEPF");
        l.lostDetail = QStringLiteral("PRICE");
        QCOMPARE(l.lostHeld(), LeadItems({{"IEPF", "PRICE"}}));
        // The lost product and detail are set, yet the notes view stays empty until there is a
        // note to go with them.
        QVERIFY(l.lostNotesHeld().isEmpty()); // no note
        l.lostNote = QStringLiteral("Went elsewhere");
        QCOMPARE(l.lostNotesHeld(), LeadItems({{"IEPF", "Went elsewhere"}}));
        l.lostNotes = {{"WEALTH", "Later"}};
        // The single note for IEPF is still set but no longer shown, because the notes map now has
        // an entry of its own.
        QCOMPARE(l.lostNotesHeld(), LeadItems({{"WEALTH", "Later"}}));
    }

    void copyWithKeepsSetsAndClears()
    {
        const Lead l = Lead::fromJson(leadRecordFull());
        // The argument is filled by designated initializers, which C++ requires in the order the
        // fields are declared. This also fixes the order in the calls with two fields below.
        const Lead lost = l.copyWith({.status = QStringLiteral("LOST")});
        QCOMPARE(lost.status, QStringLiteral("LOST"));
        // Putting the old status back must make the copy equal to the source again, which proves
        // that the status was the only compared field to change.
        Lead back = lost;
        back.status = l.status;
        QCOMPARE(back, l); // nothing else moved, associate code and isNew included
        QVERIFY(lost.isNew);
        QCOMPARE(lost.associateBaCode, QStringLiteral("BA0031"));

        // When a field is both cleared and set, clearing wins, so RED is dropped. The flag is
        // needed because a field left out means "keep", which leaves no other way to ask for an
        // unset colour.
        QVERIFY(
            !l.copyWith({.clearLabelColor = true, .labelColor = QStringLiteral("RED")}).labelColor);
        QVERIFY(!l.copyWith({.clearNextAttemptAt = true}).nextAttemptAt);
        QCOMPARE(l.copyWith({.labelColor = QStringLiteral("RED")}).labelColor,
                 QStringLiteral("RED"));

        // An empty product that is given differs from one left out: it empties the items map too.
        // Otherwise engagedHeld would go on showing the old entries, since the map goes before the
        // single product.
        QVERIFY(l.copyWith({.engagedProduct = QString()}).engagedItems.isEmpty());
        // Changing to another product that is not empty leaves the map as it was; a caller who
        // wants new entries has to pass them.
        QCOMPARE(l.copyWith({.engagedProduct = QStringLiteral("WEALTH")}).engagedItems,
                 l.engagedItems);
        // The full record has empty lost maps, so they are filled first; otherwise the clearing
        // below would pass without having done anything.
        Lead withNotes = l;
        withNotes.lostItems = {{"IEPF", "PRICE"}};
        withNotes.lostNotes = {{"IEPF", "x"}};
        const Lead cleared = withNotes.copyWith({.lostProduct = QString()});
        QVERIFY(cleared.lostItems.isEmpty() && cleared.lostNotes.isEmpty());
        // Items given in the same call go before the clearing that the empty product causes, so
        // the new map survives.
        QCOMPARE(withNotes.copyWith({.lostItems = LeadItems{{"A", "B"}}, .lostProduct = QString()})
                     .lostItems,
                 LeadItems({{"A", "B"}}));

        // A changed creation text is never read from the copied cache.
        Lead moved = l;
        // The field is assigned directly, without copyWith, so createdAtTime has to notice the new
        // text by itself. Midnight UTC is 05:30 in India on the same day, so the expected date
        // holds in either zone.
        moved.createdAt = QStringLiteral("2025-01-01T00:00:00Z");
        QCOMPARE(moved.createdAtTime().date(), QDate(2025, 1, 1));
    }

    // Four statuses lock a lead. Others stay editable, as the unknown one shows, so a new status
    // that should lock has to be added to the rule and to these rows.
    void editableAndConverted_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("editable");
        QTest::newRow("lost") << "LOST" << true;
        QTest::newRow("new") << "NEW" << true;
        QTest::newRow("unknown") << "SOMETHING_ELSE" << true;
        QTest::newRow("pending onboarding") << "PENDING_ONBOARDING" << false;
        QTest::newRow("pending approval") << "PENDING_APPROVAL" << false;
        QTest::newRow("lms onboarding") << "LMS_ONBOARDING" << false;
        QTest::newRow("converted") << "CONVERTED" << false;
    }
    void editableAndConverted()
    {
        QFETCH(QString, status);
        QFETCH(bool, editable);
        const Lead l = Lead::fromJson(QJsonObject{{"id", 1}, {"status", status}});
        QCOMPARE(l.isEditable(), editable);
        // All four locked statuses make a lead read-only, but CONVERTED alone also counts as
        // converted.
        QCOMPARE(l.isConverted(), status == u"CONVERTED");
    }

    // newestFirst is a three-way comparison: -1 puts the first lead ahead, 1 puts the second ahead
    // and 0 leaves them undecided.
    void newestFirst()
    {
        const Lead jan = leadRecordAt(QStringLiteral("2024-01-10T09:00:00Z"), 1);
        const Lead none = leadRecordAt(QString(), 2);
        const Lead bad = leadRecordAt(QStringLiteral("yesterday"), 3);
        const Lead mar = leadRecordAt(QStringLiteral("2024-03-02T09:00:00+05:30"), 4);
        // 09:00 at +05:30 is 03:30 UTC on 2 March, which is later than 10 January, so the March
        // lead goes first; swapping the arguments gives 1.
        QCOMPARE(Lead::newestFirst(mar, jan), -1);
        QCOMPARE(Lead::newestFirst(jan, mar), 1);
        // A missing creation text gives 0, as does one that is no date, so such a lead is neither
        // older nor newer than the other.
        QCOMPARE(Lead::newestFirst(none, jan), 0);
        QCOMPARE(Lead::newestFirst(mar, bad), 0);
        QList<Lead> leads{jan, mar};
        // std::sort expects a yes or no to "goes before", so only a negative result counts as yes.
        // January starts in front, which means the sort really has to move March ahead.
        std::sort(leads.begin(), leads.end(),
                  [](const Lead &a, const Lead &b) { return Lead::newestFirst(a, b) < 0; });
        QCOMPARE(leads.first().id, 4);
    }

    void phoneDigitsAndErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("error");
        // Separators are dropped first, which leaves the twelve digits 919876543210; the last ten
        // of them are the number. The rows with eleven and thirteen digits end the same way.
        QTest::newRow("country code") << "+91 98765-43210" << true << "9876543210" << QString();
        QTest::newRow("trunk zero") << "098765 43210" << true << "9876543210" << QString();
        // Too few digits are kept as they are. The number is optional here, but that excuses only
        // an empty one, so the error still comes.
        QTest::newRow("five digits") << "98765" << false << "98765"
                                     << "Enter a valid 10-digit mobile number";
        QTest::newRow("empty required") << "" << true << ""
                                        << "Mobile number is required";
        // A text of spaces and a dash has no digits, so it counts as empty and is accepted where
        // no number is required.
        QTest::newRow("blank optional") << "  - " << false << "" << QString();
        QTest::newRow("thirteen digits") << "0919876543210" << true << "9876543210" << QString();
        // Unicode knows these characters as digits, and QChar::isDigit would accept them. Only 0
        // to 9 may count, so nothing is left and the number is reported as missing.
        QTest::newRow("non-ascii digits") << "٩٨٧" << true << ""
                                          << "Mobile number is required";
    }
    void phoneDigitsAndErrors()
    {
        QFETCH(QString, text);
        QFETCH(bool, required);
        QFETCH(QString, digits);
        QFETCH(QString, error);
        QCOMPARE(lead_model::phoneDigits(text), digits);
        // No error is an unset optional; value_or turns it into an empty text, so that one column
        // can hold both outcomes.
        QCOMPARE(lead_model::phoneError(text, required).value_or(QString()), error);
    }

    // A place fills in what it knows and leaves the rest. Its null state is read as an empty text,
    // and applyTo then keeps the state the lead already has.
    void placeApplies()
    {
        const LeadPlace place = LeadPlace::fromJson(
            QJsonObject{{"city", "Nashik"}, {"state", QJsonValue::Null}, {"pincode", 422001}});
        // The pincode comes as a number here and must end up as text, the type the lead holds.
        QCOMPARE(place.pincode, QStringLiteral("422001"));
        QVERIFY(place.state.isEmpty());
        const Lead moved = place.applyTo(Lead::fromJson(leadRecordFull()));
        QCOMPARE(moved.city, QStringLiteral("Nashik"));
        QCOMPARE(moved.pincode, QStringLiteral("422001"));
        QCOMPARE(moved.state, QStringLiteral("Maharashtra"));
    }

    // The development backend's lead lists: every good lead readable, the malformed one left out.
    void devBackendLeads()
    {
        // The development backend's leads of the users other than the officer.
        QFile file(QStringLiteral(NORVANE_FIXTURES_DIR
                                  "/../../tools/devserver/fixtures/data/leads.json"));
        // The path starts from a directory set at build time. A file that cannot be opened stops
        // the test here, not later as an empty list.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonArray others;
        // A missing key on the way down gives an empty object or array instead of an error, so a
        // changed layout would show up only in the counts and names compared below.
        const QJsonArray all = QJsonDocument::fromJson(file.readAll())
                                   .object()
                                   .value(QStringLiteral("collections"))
                                   .toObject()
                                   .value(QStringLiteral("leads"))
                                   .toArray();
        QJsonArray lostOnes;
        for (const QJsonValue &v : all) {
            if (v.toObject().value(QStringLiteral("list_owner")).toString() == QLatin1String("lms.officer"))
                continue;
            // The lost leads are served apart from the list.
            if (v.toObject().value(QStringLiteral("status")).toString() == QLatin1String("LOST"))
                lostOnes.append(v);
            else
                others.append(v);
        }
        const json::ListResult<Lead> read = json::readList<Lead>(others);
        // One lead of the data is malformed on purpose of the check; it must be counted here and
        // be missing from the names.
        QCOMPARE(read.skipped, 1);
        QStringList names;
        for (const Lead &l : read.items)
            names << l.name;
        // The names are compared in file order, with repeats, because separate leads may have the
        // same name.
        QCOMPARE(names,
                 QStringList({"Meera Iyer", "Arjun Nair", "Sunita Deshpande", "Vikram Shah",
                              "Meera Iyer", "Arjun Nair", "Farah Khan", "Suresh Pai", "Lalita Rao",
                              "Imran Sheikh"}));
        QCOMPARE(lead_model::phoneDigits(read.items.at(1).phone), QStringLiteral("9988776655"));
        // The lead at index 3 has one of the locked statuses, so the data also covers a lead that
        // cannot be edited.
        QVERIFY(!read.items.at(3).isEditable());

        const json::ListResult<Lead> lostRead = json::readList<Lead>(lostOnes);
        QCOMPARE(lostRead.skipped, 0);
        QCOMPARE(lostRead.items.size(), 1);
        // The one lost lead has notes for two products, which the single note field could not
        // hold, so this reads them from the notes map.
        QCOMPARE(lostRead.items.first().lostNotesHeld().size(), 2);
    }
};

NORVANE_TEST(TstLeadRecord)
#include "tst_lead_record.moc"
