/*
 * Checks how an edited lead is turned into a save: the JSON of changed fields, the phone errors,
 * the assignee pick, the local copy and the text taken from a failed request. Most tests walk the
 * same path: build a stored Lead, fill LeadEditValues from it with fromLead, alter those values,
 * then pass both to changes, phoneErrors or updatedLead. The stored lead is never altered, since
 * it is what the edited values are compared with. No request is sent; the functions are called
 * directly and their results compared.
 */
#include "lead_list_fixture.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/lead_list/services/lead_edit_save.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace lead_edit_save;

namespace edit_save_test {

// Builds the stored lead that most tests here start from, with id 7, status NEW and every contact
// and assignee field filled. Expected results depend on these defaults: TL 5 and user 9 are the
// stored assignees, so a pick of TL 6 or user 10 counts as a change.
Lead saveCaseLead(const QJsonObject &extra = {})
{
    QJsonObject keys{{"phone", "9876543210"},
                     {"alternate_phone", "9123456780"},
                     {"email", "a@b.in"},
                     {"products", QJsonArray{"IEPF"}},
                     {"lead_category", "WARM"},
                     {"lead_star", 3},
                     {"source", "GOOGLE"},
                     {"assigned_tl", QJsonObject{{"id", 5}, {"username", "tara"}}},
                     {"assigned_to", QJsonObject{{"id", 9}, {"username", "ravi"}}}};
    // Inserting an existing key replaces its value, so a case can override a default such as
    // products as well as add a field such as occupation.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        keys.insert(it.key(), it.value());
    return lead_list_test::lead(7, "NEW", "2025-03-01T10:00:00Z", keys);
}

// Returns its argument unchanged; its parameter type tells the compiler that the nested braces at
// the call are a list of JSON objects.
QList<QJsonObject> users(const QList<QJsonObject> &list)
{
    return list;
}

} // namespace edit_save_test

using namespace edit_save_test;

// The save's rules: what is sent, the phone check, the assignee rule, the copy handed back
// and the failure text.
class TstLeadEditSave : public QObject
{
    Q_OBJECT

private slots:
    void sendsOnlyWhatDiffers()
    {
        // One row: leadKeys shape the stored lead, edit plays the user's typing on the values read
        // from it, and expected is the whole object that changes must return.
        struct Case
        {
            const char *name;
            QJsonObject leadKeys;
            std::function<void(LeadEditValues &)> edit;
            QJsonObject expected;
        };
        // Several rows edit nothing and still expect a key, because a stored value that is not in
        // canonical form is sent corrected: "91234 56780" goes out as "9123456780" and "hot" as
        // "HOT". The two numbers are treated differently: a typed phone loses only its outer
        // blanks, while the alternate also loses the blank inside. A new user takes the unchanged
        // TL 5 along, but a new TL goes alone.
        const QList<Case> cases{
            {"untouched", {}, [](LeadEditValues &) {}, {}},
            {"blanks around texts only",
             {},
             [](LeadEditValues &v) { v.name = " " + v.name + " "; },
             {}},
            {"repeated products sent canonical",
             {{"products", QJsonArray{"IEPF", "IEPF"}}},
             [](LeadEditValues &) {},
             {{"products", QJsonArray{"IEPF"}}}},
            {"products reordered",
             {{"products", QJsonArray{"IEPF", "WEALTH"}}},
             [](LeadEditValues &v) {
                 // Order alone is no change, so nothing is sent. The row above shows that a repeat
                 // does count: ["IEPF", "IEPF"] holds the same codes as ["IEPF"] and is still
                 // sent, so comparing the two as plain sets would not be enough.
                 v.products = {"WEALTH", "IEPF"};
             },
             {}},
            {"alternate with characters",
             {{"alternate_phone", "91234 56780"}},
             [](LeadEditValues &) {},
             {{"alternate_phone", "9123456780"}}},
            {"lower-case category",
             {{"lead_category", "hot"}},
             [](LeadEditValues &) {},
             {{"lead_category", "HOT"}}},
            {"phone with prefix sent as typed",
             {},
             [](LeadEditValues &v) { v.phone = " +91 98765 43211 "; },
             {{"phone", "+91 98765 43211"}}},
            {"alternate typed with blanks",
             {},
             [](LeadEditValues &v) { v.alternatePhone = "91234 00000"; },
             {{"alternate_phone", "9123400000"}}},
            {"only the TL",
             {},
             [](LeadEditValues &v) { v.assignedTlId = 6; },
             {{"assigned_tl_id_write", 6}}},
            {"only the user",
             {},
             [](LeadEditValues &v) { v.assignedUserId = 10; },
             {{"assigned_tl_id_write", 5}, {"assigned_user_id_write", 10}}},
            {"cleared occupation",
             {{"occupation", "DOCTOR"}},
             [](LeadEditValues &v) { v.occupation.reset(); },
             {{"occupation", QJsonValue::Null}}},
            {"associate only for ASSOCIATE_CLIENT",
             {},
             [](LeadEditValues &v) { v.associateId = 3; },
             {}},
            {"associate of a reference client",
             {},
             [](LeadEditValues &v) {
                 // The client type must change together with the associate. In the row above
                 // associateId is 3 as well, but without this type it is left out of the result.
                 v.clientType = "ASSOCIATE_CLIENT";
                 v.associateId = 3;
             },
             {{"client_type", "ASSOCIATE_CLIENT"}, {"associate_id_write", 3}}},
            {"status and rating",
             {},
             [](LeadEditValues &v) {
                 v.status = "INTERESTED";
                 v.rating = 5;
             },
             {{"status", "INTERESTED"}, {"lead_star", 5}}},
        };
        // The rows share one test function, so the first failing row ends the run; the message
        // therefore carries the row's name and the JSON that was really produced. Equality is on
        // the whole object, so an unexpected extra key fails just as a missing one does.
        for (const Case &c : cases) {
            const Lead lead = saveCaseLead(c.leadKeys);
            LeadEditValues values = LeadEditValues::fromLead(lead);
            c.edit(values);
            QVERIFY2(changes(lead, values) == c.expected,
                     qPrintable(QStringLiteral("%1: %2").arg(
                         c.name, QString::fromUtf8(QJsonDocument(changes(lead, values))
                                                       .toJson(QJsonDocument::Compact)))));
        }
    }

    void primaryAlternateMapsBack()
    {
        // With this flag set the form shows the numbers swapped: the stored alternate 9123456780
        // appears as "Phone" and the stored phone 9876543210 as the alternate.
        const Lead lead = saveCaseLead({{"alternate_is_primary", true}});
        LeadEditValues values = LeadEditValues::fromLead(lead);
        QCOMPARE(values.phone, QStringLiteral("9123456780"));
        QCOMPARE(values.alternatePhone, QStringLiteral("9876543210"));
        // changes must undo the swap before comparing. If it compared the fields by name, an
        // untouched form would send both numbers exchanged.
        QCOMPARE(changes(lead, values), QJsonObject());
        // Clearing "Phone" empties the stored alternate; that control is optional.
        values.phone.clear();
        QVERIFY(!phoneErrors(lead, values).first());
        // A cleared alternate is sent as an empty string, whereas a cleared occupation is sent as
        // null.
        QCOMPARE(changes(lead, values), (QJsonObject{{"alternate_phone", ""}}));
        // With the alternate gone it can no longer be the primary one, so the copy drops the flag
        // and keeps the stored phone as its only number.
        const Lead copy = updatedLead(lead, values);
        QCOMPARE(copy.alternatePhone, QString());
        QVERIFY(!copy.alternateIsPrimary);
        QCOMPARE(copy.phone, QStringLiteral("9876543210"));
    }

    void phoneCheck_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("phoneError");
        QTest::addColumn<QString>("alternateError");
        // An empty text in the two error columns stands for no error, which is how phoneCheck
        // reads an unset optional.
        const QString required = "Mobile number is required";
        const QString invalid = "Enter a valid 10-digit mobile number";
        QTest::newRow("fine") << "9876543210"
                              << "" << QStringList{} << "NEW"
                              << ""
                              << "";
        QTest::newRow("empty phone") << ""
                                     << "" << QStringList{} << "NEW" << required << "";
        // UL_PRE_IPO lifts only the demand for a number. The next row has the same product with
        // nine digits and is still refused, so the format check applies as soon as something is
        // typed.
        QTest::newRow("pre-IPO accepts empty") << ""
                                               << "" << QStringList{"UL_PRE_IPO"} << "NEW"
                                               << ""
                                               << "";
        QTest::newRow("nine digits always refused")
            << "987654321"
            << "" << QStringList{"UL_PRE_IPO"} << "NEW" << invalid << "";
        QTest::newRow("short alternate") << "9876543210"
                                         << "12345" << QStringList{} << "NEW"
                                         << "" << invalid;
        QTest::newRow("prefixed phone") << "+91 98765 43210"
                                        << "" << QStringList{} << "NEW"
                                        << ""
                                        << "";
        QTest::newRow("converted skips the check") << ""
                                                   << "12" << QStringList{} << "CONVERTED"
                                                   << ""
                                                   << "";
    }
    void phoneCheck()
    {
        QFETCH(QString, phone);
        QFETCH(QString, alternate);
        QFETCH(QStringList, products);
        QFETCH(QString, status);
        QFETCH(QString, phoneError);
        QFETCH(QString, alternateError);
        // The status goes into the stored lead, not just into the form values, while the phones
        // and products replace what fromLead read. Without that, the default alternate 9123456780
        // and product IEPF would leak into each row.
        const Lead lead = saveCaseLead({{"status", status}});
        LeadEditValues values = LeadEditValues::fromLead(lead);
        values.phone = phone;
        values.alternatePhone = alternate;
        values.products = products;
        const PhoneErrors errors = phoneErrors(lead, values);
        QCOMPARE(errors.phone.value_or(QString()), phoneError);
        QCOMPARE(errors.alternate.value_or(QString()), alternateError);
    }

    void assigneeRule()
    {
        const Lead lead = saveCaseLead();
        LeadEditValues v = LeadEditValues::fromLead(lead);
        v.tls = users({{{"id", 5}, {"username", "tara"}}});
        // Each user covers one way to find a TL: 11 names TL 12, who is in this list but not in
        // tls; 13 has no TL and role USER; 14 is an ADMIN; 15 names 99, who is in neither list.
        // The picks below run on the same values, so each starts from the TL the one before left.
        v.assignees = users({{{"id", 11}, {"username", "mira"}, {"team_leader_id", 12}},
                             {{"id", 12}, {"username", "kabir"}, {"lms_role", "TL"}},
                             {{"id", 13}, {"username", "noor"}, {"lms_role", "USER"}},
                             {{"id", 14}, {"username", "amit"}, {"lms_role", "ADMIN"}},
                             {{"id", 15}, {"username", "zoe"}, {"team_leader_id", "99"}}});
        // A TL missing from the TL list is taken from the assignees and selected.
        v.pickAssignee(11);
        QCOMPARE(v.assignedUserId, 11);
        QCOMPARE(v.assignedTlId, 12);
        QCOMPARE(v.tls.size(), 2);
        // The stored lead has tara as TL, so the name kabir can only come from the entry that the
        // pick took over into the choices.
        QCOMPARE(updatedLead(lead, v).assignedTlName, QStringLiteral("kabir"));
        // No TL and role USER: the TL stays, and is still sent with the user.
        v.assignedTlId = 5;
        v.pickAssignee(13);
        QCOMPARE(v.assignedTlId, 5);
        QCOMPARE(changes(lead, v),
                 (QJsonObject{{"assigned_tl_id_write", 5}, {"assigned_user_id_write", 13}}));
        // An ADMIN is their own TL; an unknown TL changes nothing.
        v.pickAssignee(14);
        QCOMPARE(v.assignedTlId, 14);
        // The user still becomes 15; only the TL stays at 14, left by the previous pick.
        v.pickAssignee(15);
        QCOMPARE(v.assignedTlId, 14);
        QCOMPARE(v.assignedUserId, 15);
    }

    void idItemsKeepThePresentOne()
    {
        // Ids may be numbers or numeric text. The first entry of a repeated id wins, entries whose
        // id is "x" or absent are dropped, and an absent username becomes an empty name, so six
        // entries give three items.
        const QList<QJsonObject> list{{{"id", 1}, {"username", "a"}},
                                      {{"id", "2"}, {"username", "b"}},
                                      {{"id", 1}, {"username", "again"}},
                                      {{"id", "x"}, {"username", "bad"}},
                                      {{"username", "none"}},
                                      {{"id", 3}}};
        QCOMPARE(idItems(list, 2, QString("b")), (QList<LeadIdItem>{{1, "a"}, {2, "b"}, {3, ""}}));
        // Id 8 is not in the list, so it is added at the end with the given name, or as "Unknown"
        // when there is none. Id 2 above was present and adds nothing.
        QCOMPARE(idItems(list, 8, QString("gone")).last(), (LeadIdItem{8, "gone"}));
        QCOMPARE(idItems(list, 8, std::nullopt).last(), (LeadIdItem{8, "Unknown"}));
        QCOMPARE(idItems(list, std::nullopt, std::nullopt).size(), 3);
    }

    void statusChangeDropsTheOldStage()
    {
        const Lead lead = lead_list_test::lead(7, "NOT_CONNECTED", "2025-03-01T10:00:00Z",
                                               {{"contact_outcome", "BUSY"},
                                                {"contact_attempts", 2},
                                                {"is_nurture", true},
                                                {"number_check_pending", true},
                                                {"next_attempt_at", "2025-06-05T10:30:00Z"},
                                                {"engaged_product", "IEPF"},
                                                {"engaged_detail", "QUOTE_SHARED"},
                                                {"prospect_product", "IEPF"},
                                                {"prospect_detail", "PAYMENT_AWAITED"}});
        LeadEditValues v = LeadEditValues::fromLead(lead);
        // While the status is unchanged the copy keeps the outcome, so the clearing below is due
        // to the new status and not to copying.
        QCOMPARE(updatedLead(lead, v).contactOutcome, QStringLiteral("BUSY"));
        v.status = "FOLLOW_UP";
        const Lead copy = updatedLead(lead, v);
        QCOMPARE(copy.status, QStringLiteral("FOLLOW_UP"));
        QCOMPARE(copy.contactOutcome, QString());
        QCOMPARE(copy.contactAttempts, 0);
        QVERIFY(!copy.isNurture);
        QVERIFY(!copy.numberCheckPending);
        QVERIFY(!copy.nextAttemptAt);
        // Joining the four texts checks them at once: the sum is empty only if each of them is.
        QCOMPARE(copy.engagedProduct + copy.engagedDetail + copy.prospectProduct +
                     copy.prospectDetail,
                 QString());
    }

    void serverMessageReadsTheFirstKey_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "Exception: Request failed (500)"
                               << "Request failed (500)";
        QTest::newRow("first key's list")
            << R"({"phone": ["Phone taken", "other"], "email": ["Bad"]})"
            << "Phone taken";
        // QJsonObject hands out its keys sorted, so taking its first key would give alpha's "A".
        // The message has to follow the order in the text itself.
        QTest::newRow("order as sent, not sorted") << R"({"zeta": ["Z first"], "alpha": ["A"]})"
                                                   << "Z first";
        QTest::newRow("text value") << R"(Exception: {"detail": "You do not have permission"})"
                                    << "You do not have permission";
        // With no entry to show, the list itself is shown as text, and an empty object likewise,
        // so the user never gets a blank message.
        QTest::newRow("empty list") << R"({"phone": []})"
                                    << "[]";
        QTest::newRow("empty object") << "{}"
                                      << "{}";
    }
    void serverMessageReadsTheFirstKey()
    {
        QFETCH(QString, error);
        QFETCH(QString, message);
        QCOMPARE(serverMessage(error), message);
        // The AppError overload must give the same message as the plain text it was made from.
        QCOMPARE(serverMessage(AppError(error)), message);
    }
};
// The .moc include below brings in the meta-object code that Q_OBJECT needs for a class declared
// in a .cpp file.
NORVANE_TEST(TstLeadEditSave)

#include "tst_lead_edit_save.moc"
