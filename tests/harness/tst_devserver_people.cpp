/*
 * Checks that the fixture files on disk and the answers of a running development server agree with
 * the people table on who a person is. The fixture tests walk the JSON recursively, collect the
 * mismatches in a list and fail once at the end with the whole list, so one run shows all of them.
 * The server tests send requests through call, ask and array, and compare the names that come back
 * with the full_name that peopleTable gives for the same login. Expected values are read from the
 * table at run time, so a renamed person needs no change here. The server is started before each
 * test and dropped after it, because several tests write to it.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QSet>
#include <functional>
#include <memory>

using namespace devserver_test;

namespace {
// The directory comes from a build-time macro. The table, the file walks and the started server
// all take this same path, so expected and actual values rest on one set of files.
const QString kPeopleFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// Walks every fixture file but the people table itself, named by its path under the fixtures;
// answers how many were read (-1 when one could not be opened).
int walkFixtures(const std::function<void(const QJsonValue &, const QString &)> &walk)
{
    // Callers compare the returned count with a minimum, such as more than 100. That one
    // comparison catches a wrong directory, which counts 0, and a file that could not be opened,
    // which gives -1.
    int files = 0;
    // Subdirectories are included, so this covers the answer files as well as those under data.
    QDirIterator it(kPeopleFixtures, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The table is the reference of these checks and holds logins as plain values, so it is
        // left out. The leading "/data/" keeps a people.json in some other directory inside the
        // walk.
        if (path.endsWith("/data/people.json"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        // The root may be an array or an object, and both reach walk as a QJsonValue. Text that
        // does not parse becomes an empty object, which is counted but gives walk nothing to look
        // at.
        walk(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), QDir(kPeopleFixtures).relativeFilePath(path));
        ++files;
    }
    return files;
}
}

// Names and rights the development backend writes or checks come from its people table: a sale
// moved to the recycle bin names who moved it, and the CRM home's totals answer every CRM user.
class TstDevServerPeople : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Shared by all requests of the class, while m_server is replaced for each test.
    QNetworkAccessManager m_nam;

    // Sends a request without a body and returns the whole Answer, so a test can check the status
    // as well as the content. Tests that post a body use call directly.
    Answer ask(const QByteArray &user, const QByteArray &method, const QString &path)
    {
        return call(m_nam, *m_server, user, method, path);
    }
    // The status is dropped here: an error answer or a body that is not a JSON array comes back as
    // an empty array. A test that relies on rows being there has to check the size or look up a
    // particular row.
    QJsonArray array(const QByteArray &user, const QString &path)
    {
        return QJsonDocument::fromJson(ask(user, "GET", path).body).array();
    }

private slots:
    void init()
    {
        // Qt Test runs init() before each test function, so a sale deleted or a ticket resolved in
        // one test does not have to be reckoned with in the next.
        startAfresh(m_server, kPeopleFixtures);
    }
    // Qt Test also runs this after a failed check, so the DevServer object is released whichever
    // way the test ended.
    void cleanup() { m_server.reset(); }

    // Wherever a data file names a person of the people table by username, it gives the
    // table's name.
    void dataFilesNameThePeopleAsTheTable()
    {
        // Keyed by username, which is how a login found in a file is turned into the person it
        // should name.
        const QHash<QString, QJsonObject> table = peopleTable(kPeopleFixtures);
        QSet<QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("full_name").toString());
        // One alternative takes the two capitalised words before a listed verb, as in "Jane Doe
        // rejected DC-7" or "Jane Doe's shared file"; the other takes the two after "by" or
        // "from". A single word, as in "from Finance", matches neither. A notice that uses a new
        // verb is checked only once the verb is added here.
        static const QRegularExpression actor(
            QStringLiteral("\\b([A-Z][a-z]+ [A-Z][a-z]+)(?:'s)? (?:rejected|approved|asked|claimed|wished|moved|assigned|"
                           "reassigned|sent|shared|commented|replied|uploaded|requested|submitted|cancelled|reviewed)\\b|"
                           "\\b(?:by|from) ([A-Z][a-z]+ [A-Z][a-z]+)\\b"));
        QStringList wrong;
        // Held in a std::function because the lambda calls itself by name. It captures by
        // reference, so names, table and wrong must stay alive while the files are walked.
        std::function<void(const QJsonValue &, const QString &)> walk = [&](const QJsonValue &v, const QString &file) {
            if (v.isArray()) {
                for (const QJsonValue &x : v.toArray())
                    walk(x, file);
                return;
            }
            // Strings, numbers, booleans and nulls end the recursion here; the checks below look
            // at the fields of an object.
            if (!v.isObject())
                return;
            const QJsonObject o = v.toObject();
            // A notification or message naming who did something names a person of the table.
            for (const char *key : {"title", "message", "text", "body", "content"}) {
                // A missing or non-string field reads as an empty string, which the pattern cannot
                // match, so the key needs no test of its own.
                const QString text = o.value(QLatin1String(key)).toString();
                for (auto m = actor.globalMatch(text); m.hasNext();) {
                    const QRegularExpressionMatch hit = m.next();
                    // Just one of the two groups takes part in a match and the other is empty. For
                    // "approved by Jane Doe" group 1 is empty and group 2 holds the name.
                    const QString who = hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1);
                    if (!names.contains(who))
                        wrong << file + ": \"" + text + "\"";
                }
            }
            // Who wrote a message or resolved a ticket is a person of the table, never a desk.
            for (const char *key : {"author_name", "resolved_by_name"}) {
                // An empty or absent name passes, as a ticket that nobody has resolved has none to
                // give.
                const QString name = o.value(QLatin1String(key)).toString();
                if (!name.isEmpty() && !names.contains(name))
                    wrong << file + ": " + key + " " + name;
            }
            // Objects whose username is not in the table are left alone here, since there is no
            // table name to hold them to.
            const QString username = o.value("username").toString();
            if (table.contains(username))
                for (const char *key : {"display_name", "full_name", "name"}) {
                    const QString name = o.value(QLatin1String(key)).toString().trimmed();
                    if (!name.isEmpty() && name != table.value(username).value("full_name").toString())
                        wrong << file + ": " + username + " as " + name;
                }
            // A login beside its name ("raised_by_user", "raised_by_name") names the same person.
            for (auto it = o.begin(); it != o.end(); ++it) {
                // Both conditions matter: the key must end in "_user" and its value must be a
                // login of the table. Other values under such a key are skipped.
                if (!it.key().endsWith(QLatin1String("_user")) ||
                    !table.contains(it.value().toString()))
                    continue;
                // Chopping the five characters of "_user" turns "raised_by_user" into "raised_by",
                // and adding "_name" gives the sibling key "raised_by_name". A record without that
                // sibling yields an empty string and passes.
                const QString name =
                    o.value(it.key().chopped(5) + QLatin1String("_name")).toString();
                if (!name.isEmpty() &&
                    name != table.value(it.value().toString()).value("full_name").toString())
                    wrong << file + ": " + it.key() + " " + it.value().toString() + " as " + name;
            }
            // Descends into the values after the object's own fields are checked, so a person
            // nested at any depth is reached.
            for (const QJsonValue &x : o)
                walk(x, file);
        };
        const QDir data(kPeopleFixtures + "/data");
        // Lists the data directory itself without its subdirectories, unlike walkFixtures.
        const QStringList files = data.entryList({"*.json"}, QDir::Files);
        // Without this a wrong path would give an empty list, the loop would not run and the test
        // would pass having read nothing.
        QVERIFY(files.size() > 10);
        for (const QString &name : files) {
            if (name == "people.json")
                continue;
            QFile file(data.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            walk(QJsonDocument::fromJson(file.readAll()).object(), name);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // Every staff reference of every fixture (who requested, decided, made, processed, prepared
    // or manages something, and the staff directories of the answer files) is a person of the
    // table: by the table's name, and by the table's id where it carries one.
    void staffReferencesArePeopleOfTheTable()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kPeopleFixtures);
        // Turned round from the table: the full name leads to the id. This relies on full names
        // being distinct, since a second person of the same name would replace the first one's id.
        QHash<QString, qint64> idOf;
        for (const QJsonObject &p : table)
            idOf.insert(p.value("full_name").toString(), p.value("id").toInteger());
        // Keys are matched whole, not by their ending, so a new staff field is checked only after
        // it is listed here.
        static const QSet<QString> staffKeys{
            "approver", "approver_name", "first_approver_name", "cancelled_by", "created_by", "created_by_name",
            "decided_by", "deleted_by", "delivered_by", "generated_by", "manager", "owner", "owner_name",
            "paid_by_name", "prepared_by", "processed_by_name", "received_by", "requested_by", "service_manager",
            "submitted_by_name", "updated_by", "uploaded_by_name", "verified_by", "sales_person_name", "rm",
            "sales_manager", "sales_manager_name", "account_manager", "operation_executive", "entered_by"};
        // Two or more capitalised words; the later ones may hold further capitals, as in "Ann
        // McKay". A single word such as "System", a login or a code like "DC-7" does not match and
        // is therefore not taken for a person.
        static const QRegularExpression personName(QStringLiteral("^[A-Z][a-z]+( [A-Z][A-Za-z]+)+$"));
        QStringList wrong;
        // Handles the two shapes a staff field takes: a plain string, and an object with a name
        // and perhaps an id. A string is judged by the first test and then leaves at the second,
        // as it is no object.
        const auto check = [&](const QJsonValue &v, const QString &where) {
            if (v.isString() && personName.match(v.toString()).hasMatch() && !idOf.contains(v.toString()))
                wrong << where + " " + v.toString();
            if (!v.isObject() || !v.toObject().value("name").isString() || v.toObject().value("name").toString().isEmpty())
                return;
            const QString name = v.toObject().value("name").toString();
            const QJsonValue id = v.toObject().value("id");
            // The name must be known in any case, while the id is compared only when it is a
            // number. So {"name": "Jane Doe"} is judged by name alone, and {"id": 5, "name": "Jane
            // Doe"} fails if the table gives her 7.
            if (!idOf.contains(name) || (id.isDouble() && id.toInteger() != idOf.value(name)))
                wrong << where + " " + QString::number(id.toInteger()) + " " + name;
        };
        std::function<void(const QJsonValue &, const QString &)> walk = [&](const QJsonValue &v, const QString &file) {
            if (v.isArray()) {
                for (const QJsonValue &x : v.toArray())
                    walk(x, file);
                return;
            }
            // A scalar converts to an empty object, so the loop below runs zero times and the
            // recursion ends without a separate test.
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                // A staff value is checked and then also walked, since an object under a staff key
                // can hold further staff keys.
                if (staffKeys.contains(it.key()))
                    check(it.value(), file + ":" + it.key());
                walk(it.value(), file);
            }
        };
        QVERIFY(walkFixtures(walk) > 100);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // A field that names who someone is or who did something ("..._name", "..._by", a
    // change's actor) holds the person's name, never their login, in every fixture.
    void nameFieldsHoldNamesNotLogins()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kPeopleFixtures);
        QStringList wrong;
        std::function<void(const QJsonValue &, const QString &)> walk = [&](const QJsonValue &v, const QString &file) {
            if (v.isArray()) {
                for (const QJsonValue &x : v.toArray())
                    walk(x, file);
                return;
            }
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                const QString &key = it.key();
                // The underscore is part of the ending, so "username" and "raised_by_user", which
                // rightly hold logins, are not matched. A value that is not a string, such as a
                // numeric id under "..._by", is passed over.
                const bool naming = key.endsWith(QLatin1String("_name")) || key.endsWith(QLatin1String("_by")) ||
                                    key == u"actor";
                if (naming && it.value().isString() && table.contains(it.value().toString()))
                    wrong << file + ":" + key + " " + it.value().toString();
                walk(it.value(), file);
            }
        };
        // The minimum also turns the -1 of an unopened file into a failure.
        QVERIFY(walkFixtures(walk) > 100);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // A write that notes who made it names the signed-in person as the people table does, read
    // back from the list that shows it.
    void writesNameTheWriterByTheTable()
    {
        // One row of the table of writes below: the request to post, who posts it, and how to find
        // the name it left behind.
        struct Write
        {
            // Used only as the label in the failure message, to tell which write was refused.
            const char *what;
            QByteArray user;
            QString path;
            QJsonObject body;
            // Receives the object the POST answered, for writes whose id is known only then, and
            // returns the name that was recorded. Most entries fetch it with a new request rather
            // than believe the POST's own answer.
            std::function<QString(const QJsonObject &made)> readBack;
        };
        // Returns the first row whose field equals the value, or an empty object. A missing row
        // then reads as an empty name and fails the comparison. The match is by JSON type too: the
        // string "4" does not equal the number 4.
        const auto rowOf = [](const QJsonArray &rows, const char *key, const QJsonValue &value) {
            for (const QJsonValue &v : rows)
                if (v.toObject().value(QLatin1String(key)) == value)
                    return v.toObject();
            return QJsonObject();
        };
        // The entries run in this order against one server, so ticket 2 first gets its reply and
        // is then resolved. The read-back lambdas capture rowOf by reference and are called later,
        // inside this same function.
        const QList<Write> writes{
            {"broadcast", "root.admin", "/api/crm/broadcast/", {{"title", "Audit week"}, {"message", "Files ready by Monday."}},
             [&](const QJsonObject &) { return rowOf(array("root.admin", "/api/crm/broadcast/"), "title", "Audit week").value("created_by").toString(); }},
            {"campaign", "crm.admin", "/api/leads/campaigns/", {{"name", "Monsoon Outreach"}},
             [&](const QJsonObject &made) {
                 const QString path = QStringLiteral("/api/leads/campaigns/%1/").arg(made.value("id").toInteger());
                 return QJsonDocument::fromJson(ask("crm.admin", "GET", path).body).object().value("created_by_name").toString();
             }},
            {"review", "hrms.user", "/api/hrms/performance-reviews/", {{"employee", 16}, {"cycle", 9001}},
             [&](const QJsonObject &) { return rowOf(array("hrms.user", "/api/hrms/performance-reviews/?employee=16"), "cycle", 9001).value("reviewer_name").toString(); }},
            {"login access", "root.admin", "/api/auth/login-access/4/", {{"note", "Checked"}},
             [&](const QJsonObject &) {
                 const QJsonObject list = QJsonDocument::fromJson(ask("root.admin", "GET", "/api/auth/login-access/").body).object();
                 return rowOf(list.value("users").toArray(), "id", 4).value("updated_by").toString();
             }},
            {"document status", "crm.admin", "/api/crm/ba-document-status/32/",
             {{"document_status", "FULLY_COMPLETE"}, {"missing_documents", QJsonArray{}}, {"document_remarks", ""}},
             [&](const QJsonObject &) {
                 const QJsonObject list = QJsonDocument::fromJson(ask("crm.admin", "GET", "/api/crm/ba-document-status/").body).object();
                 return rowOf(list.value("rows").toArray(), "id", 32).value("updated_by").toString();
             }},
            {"support ticket", "lms.officer", "/api/support/tickets/",
             {{"subject", "Sync stalls"}, {"body", "The lead list stops at page two."}, {"portal", "lms"}},
             [&](const QJsonObject &made) {
                 const QString path = QStringLiteral("/api/support/tickets/%1/").arg(made.value("id").toInteger());
                 const QJsonObject t = QJsonDocument::fromJson(ask("lms.officer", "GET", path).body).object();
                 // The first message of the new ticket is the one posted here. Its author is
                 // returned only if raised_by_name agrees; otherwise the text starts with "author
                 // ", which no longer equals the expected name. One comparison thus covers both
                 // fields.
                 const QString author = t.value("messages").toArray().first().toObject().value("author_name").toString();
                 return author == t.value("raised_by_name").toString() ? author : "author " + author;
             }},
            {"support reply", "root.admin", "/api/support/tickets/2/reply/", {{"body", "Your account is unlocked now."}},
             [&](const QJsonObject &t) {
                 // The reply is expected at the end of the messages. When it is not marked as a
                 // support reply, a fixed text comes back in place of a name and fails the
                 // comparison.
                 const QJsonObject last = t.value("messages").toArray().last().toObject();
                 return last.value("is_support_reply").toBool() ? last.value("author_name").toString() : "not a support reply";
             }},
            {"support resolve", "crm.admin", "/api/support/tickets/2/resolve/", {},
             [&](const QJsonObject &) {
                 // Read by a different person than the one who resolved the ticket, so a name
                 // taken from the reader would show as a mismatch.
                 return QJsonDocument::fromJson(ask("hrms.user", "GET", "/api/support/tickets/2/").body).object().value("resolved_by_name").toString();
             }},
            {"onboarding", "crm.multi", "/api/hrms/employees/me/onboarding/", {{"phone", "9820099999"}},
             [&](const QJsonObject &) {
                 return rowOf(array("hrms.user", "/api/hrms/employees/onboarding/pending/"), "username", "crm.multi").value("full_name").toString();
             }}};
        const QHash<QString, QJsonObject> table = peopleTable(kPeopleFixtures);
        for (const Write &w : writes) {
            const Answer a = call(m_nam, *m_server, w.user, "POST", w.path, w.body);
            // Both codes count as success because the list mixes writes that create a record with
            // writes that change one.
            QVERIFY2(a.status == 200 || a.status == 201, qPrintable(QString::fromLatin1(w.what) + ": " + a.body));
            QCOMPARE(w.readBack(QJsonDocument::fromJson(a.body).object()), table.value(QString::fromLatin1(w.user)).value("full_name").toString());
        }
    }

    // The sign-in and "me" answers of the sign-in users carry the people table's id and name.
    void signInAnswersArePeopleOfTheTable()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kPeopleFixtures);
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("crm.multi"), QByteArray("hrms.user"),
                                      QByteArray("lms.officer"), QByteArray("lms.tl"), QByteArray("root.admin")}) {
            const QJsonObject person = table.value(QString::fromLatin1(user));
            // The user argument is empty since nobody is signed in yet; the body says who wants to
            // be.
            const Answer login = call(m_nam, *m_server, "", "POST", "/api/auth/login/",
                                      {{"username", QString::fromLatin1(user)}, {"password", "x"}});
            QCOMPARE(login.status, 200);
            const QJsonObject signedIn = QJsonDocument::fromJson(login.body).object().value("user").toObject();
            QCOMPARE(signedIn.value("username").toString(), QString::fromLatin1(user));
            QCOMPARE(signedIn.value("display_name").toString(), person.value("full_name").toString());
            // The id is compared only where the answer carries one. The name checks above have no
            // such condition.
            if (signedIn.contains("id"))
                QCOMPARE(signedIn.value("id").toInteger(), person.value("id").toInteger());
            const QJsonObject me = QJsonDocument::fromJson(ask(user, "GET", "/api/auth/me/").body).object();
            if (me.contains("full_name"))
                QCOMPARE(me.value("full_name").toString(), person.value("full_name").toString());
            if (me.contains("id"))
                QCOMPARE(me.value("id").toInteger(), person.value("id").toInteger());
        }
    }

    // Deletes two different sales as two different people and looks each up in the bin. A fixed
    // name or the name of the reader could match at most one of them.
    void deletedSaleNamesWhoDeletedIt()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kPeopleFixtures);
        QSet<QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("full_name").toString());
        // The seeded bin names people of the table.
        for (const QJsonValue &v : array("crm.admin", "/api/crm/share-sales/deleted/"))
            QVERIFY2(names.contains(v.toObject().value("deleted_by").toString()),
                     qPrintable(v.toObject().value("deleted_by").toString()));

        // Taken once, before anything is deleted. Indexes 0 and 1 therefore stay two distinct
        // sales, even after the first has gone to the bin.
        const QJsonArray sales = array("crm.admin", "/api/crm/share-sales/");
        QVERIFY(sales.size() >= 2);
        // Two holders of the delete right (a CRM ADMIN and a super user).
        const QList<QByteArray> users{"crm.admin", "root.admin"};
        for (int i = 0; i < users.size(); ++i) {
            const qint64 id = sales.at(i).toObject().value("id").toInteger();
            const QString path = QStringLiteral("/api/crm/share-sales/%1/delete_sale/").arg(id);
            QCOMPARE(ask(users.at(i), "POST", path).status, 200);
            // Stays empty if the bin does not list the sale, and the name comparison below then
            // fails.
            QJsonObject row;
            for (const QJsonValue &v : array("crm.admin", "/api/crm/share-sales/deleted/"))
                if (v.toObject().value("id").toInteger() == id)
                    row = v.toObject();
            QCOMPARE(row.value("deleted_by").toString(), table.value(QString::fromLatin1(users.at(i))).value("full_name").toString());
            // A missing or malformed time parses to an invalid QDateTime.
            QVERIFY(QDateTime::fromString(row.value("deleted_at").toString(), Qt::ISODate).isValid());
            // A sale already in the bin is not deleted again under another name.
            QCOMPARE(ask("crm.admin", "POST", path).status, 400);
        }
        // An id that no sale has is answered as not found, apart from the 400 for a sale already
        // deleted.
        QCOMPARE(ask("crm.admin", "POST", "/api/crm/share-sales/999999/delete_sale/").status, 404);
    }

    void homeTotalsAnswerEveryCrmUser()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kPeopleFixtures);
        for (const char *path : {"/api/crm/reports/pending-receivable/total/", "/api/crm/reports/pending-payable/total/"}) {
            // The administrator's total is the reference that the other CRM users' answers are
            // held to below.
            const Answer admin = ask("crm.admin", "GET", QString::fromLatin1(path));
            QCOMPARE(admin.status, 200);
            const QJsonValue total = QJsonDocument::fromJson(admin.body).object().value("total");
            // A positive number is required, since totals missing from all answers would also
            // compare as equal.
            QVERIFY(total.isDouble() && total.toDouble() > 0);
            int crmUsers = 0;
            for (const QJsonObject &p : table) {
                const QByteArray user = p.value("username").toString().toUtf8();
                // Both conditions are needed for access: an inactive person with the CRM portal
                // and an active one without it are each expected to get 403.
                const bool crm = p.value("is_active").toBool() && p.value("portals").toArray().contains("CRM");
                const Answer a = ask(user, "GET", QString::fromLatin1(path));
                QVERIFY2(a.status == (crm ? 200 : 403), user.constData());
                if (crm) {
                    QCOMPARE(QJsonDocument::fromJson(a.body).object().value("total"), total);
                    ++crmUsers;
                }
            }
            // Shows that the equality was tested for several people, not for the administrator
            // alone.
            QVERIFY(crmUsers > 2);
        }
    }
};

// The .moc file is included after the class because a Q_OBJECT class defined in a source file
// needs its generated code compiled where the definition is visible.
NORVANE_TEST(TstDevServerPeople)
#include "tst_devserver_people.moc"
