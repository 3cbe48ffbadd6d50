/*
 * Checks that the server's lists, records, sign-ins and menus describe people as the people table
 * does, and that HR answers agree with the employee directory. Most tests fetch an answer with
 * get, shape the people in it into id and name pairs, and pass them to strangers, which returns
 * those that do not match the table. Since an empty list has no strangers, the tests usually ask
 * for a minimum number of rows as well. Tests that write use call for its status and then read the
 * record back, often as another person. Each test, and each row of a data-driven one, gets its own
 * server, so writes and opened sessions do not carry over.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <functional>

using namespace devserver_test;

namespace {
// Used both to start the server and to read files and the table directly, so the two sides are
// compared on the same data.
const QString kViewFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);
}

// Answers that once were fixed files and are now views of the records and the people table.
class TstDevServerPeopleViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Used by all requests of the class and, unlike m_server, kept from one test to the next.
    QNetworkAccessManager m_nam;

    // Gives back only the parsed document. Callers pick object() or array(), and the wrong shape
    // reads as empty, so tests that care about the status go through call.
    QJsonDocument get(const QByteArray &user, const QString &path)
    {
        return getJson(m_nam, *m_server, user, path);
    }

    // Each person map names a person of the table by its id and name.
    static QStringList strangers(const QHash<QString, QJsonObject> &table, const QJsonArray &people)
    {
        // Indexed by id, since the id decides who an entry is and the name is then held to it. The
        // check does not need the username, so callers may pass any list once it is shaped as id
        // and name.
        QHash<qint64, QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("id").toInteger(), p.value("full_name").toString());
        QStringList wrong;
        for (const QJsonValue &v : people) {
            const QJsonObject p = v.toObject();
            // An unknown id gives "?" and not an empty string. An entry with neither id nor name
            // looks up id 0, gets "?" and differs from its empty name, so it is reported instead
            // of passing as a match.
            if (names.value(p.value("id").toInteger(), QStringLiteral("?")) != p.value("name").toString())
                wrong << QString::number(p.value("id").toInteger()) + " " + p.value("name").toString();
        }
        return wrong;
    }

private slots:
    void init()
    {
        // Qt Test calls this before each test function and each data row. Fixed record numbers
        // used below, such as deal 103 or campaign 32, thus meet the same starting data.
        startAfresh(m_server, kViewFixtures);
    }
    // Drops the server together with the meetings, sessions and decisions the test made on it.
    void cleanup() { m_server.reset(); }

    // The recovery desk's approver choices are the active CRM people of the table; the
    // signed-in person is never offered as an approver of their own deal.
    void recoveryApproversArePeopleOfTheTable()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        // Asked as crm.multi, who must therefore be absent from the choices checked below.
        const QJsonObject options = get("crm.multi", "/api/crm/physical-share-sales/approval-options/").object();
        const QJsonArray fixed = options.value("fixed").toArray();
        const QJsonArray others = options.value("others").toArray();
        // Both lists must have entries, because strangers returns nothing wrong for an empty list.
        QVERIFY(!fixed.isEmpty() && !others.isEmpty());
        QVERIFY2(strangers(table, fixed).isEmpty(), qPrintable(strangers(table, fixed).join(", ")));
        QVERIFY2(strangers(table, others).isEmpty(), qPrintable(strangers(table, others).join(", ")));
        QVERIFY(strangers(table, QJsonArray{options.value("default_third")}).isEmpty());
        // Compares the whole JSON object, not just its id. The default third approver has to be
        // one of the offered choices with the same fields and values.
        QVERIFY(others.contains(options.value("default_third")));
        for (const QJsonValue &v : others) {
            // Looked up by username. A login the table does not know gives an empty object, whose
            // is_active reads as false, so the next check fails.
            const QJsonObject p = table.value(v.toObject().value("username").toString());
            QVERIFY(p.value("is_active").toBool());
            QVERIFY(p.value("portals").toArray().contains("CRM"));
            QVERIFY(v.toObject().value("username").toString() != QStringLiteral("crm.multi"));
        }
        // Searches the serialised answer as text, so the placeholder is found in whatever field it
        // stands.
        QVERIFY(!QJsonDocument(options).toJson().contains("CRM Admin"));

        const QJsonArray approvers = get("crm.admin", "/api/crm/physical-share-sales/approvers/").array();
        QVERIFY(!approvers.isEmpty());
        QVERIFY2(strangers(table, approvers).isEmpty(), qPrintable(strangers(table, approvers).join(", ")));
        // The same rule on the second list, by id this time: crm.admin asks and must not be
        // offered.
        for (const QJsonValue &v : approvers)
            QVERIFY(v.toObject().value("id").toInteger() != table.value("crm.admin").value("id").toInteger());
    }

    // The meetings' employee filter is the CRM people of the table as a reporting tree: the
    // administrator sees everyone, a manager their own team; the meetings name their owners
    // and attendees as the table does.
    void meetingEmployeeOptionsAreTheTablesReportingTree()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        const QJsonObject admin = get("crm.admin", "/api/crm/meetings/employee-options/").object();
        QVERIFY(admin.value("whole_org").toBool());
        QVERIFY(admin.value("can_filter").toBool());
        const QJsonArray everyone = admin.value("employees").toArray();
        QVERIFY2(strangers(table, everyone).isEmpty(), qPrintable(strangers(table, everyone).join(", ")));
        // The conversion of the condition to 0 or 1 makes the sum a head count: of three people,
        // two active with the CRM portal and one inactive, it gives 2.
        int crm = 0;
        for (const QJsonObject &p : table)
            crm += p.value("is_active").toBool() && p.value("portals").toArray().contains("CRM");
        // The check for strangers shows that those listed belong to the table; the equal count
        // shows that the list is as long as it should be. Either one alone would let a shortened
        // or a padded list through.
        QCOMPARE(everyone.size(), crm);
        // Stays empty when no row is marked is_me. Its id then reads as 0 and does not match the
        // administrator's.
        QJsonObject mine;
        for (const QJsonValue &v : everyone)
            if (v.toObject().value("is_me").toBool())
                mine = v.toObject();
        QCOMPARE(mine.value("id").toInteger(), table.value("crm.admin").value("id").toInteger());

        const QJsonObject manager = get("priya.manager", "/api/crm/meetings/employee-options/").object();
        QVERIFY(!manager.value("whole_org").toBool());
        const QJsonArray team = manager.value("employees").toArray();
        QVERIFY(team.size() >= 2);
        // The manager's own row has to come first, at depth 0, as the root of the tree. The loop
        // below starts at 1 for that reason and wants the rest of the team at depth 1 or more.
        QCOMPARE(team.first().toObject().value("id").toInteger(), table.value("priya.manager").value("id").toInteger());
        QCOMPARE(team.first().toObject().value("depth").toInt(), 0);
        for (int i = 1; i < team.size(); ++i)
            QVERIFY(team.at(i).toObject().value("depth").toInt() >= 1);

        QSet<QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("full_name").toString());
        const QJsonValue page = get("crm.admin", "/api/crm/meetings/").object();
        // The meetings come in a page object with the rows under "results", so the document is not
        // read as an array.
        QJsonArray meetings = page.toObject().value("results").toArray();
        QVERIFY(!meetings.isEmpty());
        for (const QJsonValue &v : meetings) {
            const QJsonObject m = v.toObject();
            QVERIFY2(names.contains(m.value("owner_name").toString()), qPrintable(m.value("owner_name").toString()));
            // An owner is given by name alone, while attendees carry an id too and can go through
            // strangers. A meeting without attendees passes.
            QVERIFY2(strangers(table, m.value("attendee_details").toArray()).isEmpty(),
                     qPrintable(strangers(table, m.value("attendee_details").toArray()).join(", ")));
        }
    }

    // Every token a fixture hands out (sign-ins, impersonation) carries its person's id of the
    // people table.
    void tokensCarryTheTablesIds()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        // Finds tokens of three parts joined by dots and captures the middle one, the payload.
        // "eyJ" is how base64 text begins when the data starts with an opening brace and a quote,
        // as a JSON object does. The last part may be empty, so unsigned fixture tokens match as
        // well.
        static const QRegularExpression jwt(QStringLiteral("eyJ[\\w-]+\\.(eyJ[\\w-]+)\\.[\\w-]*"));
        QStringList wrong;
        int tokens = 0;
        QDirIterator it(kViewFixtures, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The file is searched as text and not parsed, so a token is found under any key and
            // at any depth.
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = jwt.globalMatch(text); m.hasNext();) {
                // Token parts use the URL alphabet, with "-" and "_" in place of "+" and "/", and
                // leave off the "=" padding. The decoder must be told so to read them.
                const QByteArray payload = QByteArray::fromBase64(m.next().captured(1).toLatin1(),
                                                                  QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
                const QJsonObject claims = QJsonDocument::fromJson(payload).object();
                const QString username = claims.value("username").toString();
                // A payload that does not decode to JSON gives an empty username and is skipped
                // here too. Skipped tokens do not count towards the minimum below.
                if (!table.contains(username))
                    continue;
                ++tokens;
                if (claims.value("user_id").toInteger() != table.value(username).value("id").toInteger())
                    wrong << QFileInfo(file.fileName()).fileName() + ": " + username + " as " +
                                 QString::number(claims.value("user_id").toInteger());
            }
        }
        // Guards the pattern and the path: if either stopped matching, no token would be compared
        // and the list of wrong ones would be empty.
        QVERIFY(tokens >= 10);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // The CRM roles a person may take are the people table's: the same as their sign-in offers,
    // and none for someone without the CRM portal.
    void crmRolesAreTheTablesAndTheSignInsOwn()
    {
        // Run for two people, so that the comparison of multiple_roles below is made for more than
        // one list of roles.
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("crm.multi")}) {
            const Answer login = call(m_nam, *m_server, "", "POST", "/api/auth/login/",
                                      {{"username", QString::fromLatin1(user)}, {"password", "x"}});
            QCOMPARE(login.status, 200);
            // The roles stand beside the "user" object in the sign-in answer, not inside it.
            const QJsonArray offered = QJsonDocument::fromJson(login.body).object().value("available_roles").toArray();
            const QJsonObject mine = get(user, "/api/auth/my-crm-roles/").object();
            // Array equality includes the order, so both answers must list the roles alike and not
            // merely hold the same ones.
            QCOMPARE(mine.value("available_roles").toArray(), offered);
            // The flag has to follow from the list: one role gives false, two give true.
            QCOMPARE(mine.value("multiple_roles").toBool(), offered.size() > 1);
        }
        // The counter-case, a person outside the CRM: no roles to take, and no choice between
        // several.
        const QJsonObject none = get("hrms.user", "/api/auth/my-crm-roles/").object();
        QVERIFY(none.value("available_roles").toArray().isEmpty());
        QVERIFY(!none.value("multiple_roles").toBool());
    }

    // A person reads alike on every answer that names them: the sign-in, the profile, the CRM
    // users, the user directory, the impersonation directory and the e-mail accounts.
    void signedInPersonReadsAlikeEverywhere()
    {
        // The table's row is the single source of the expected values; the answers are compared
        // with it and not with one another.
        const QJsonObject person = peopleTable(kViewFixtures).value("crm.multi");
        const QString name = person.value("full_name").toString();
        const QString email = person.value("email").toString();
        // The level sits in the nested "directory" object of the row. Reading it from the row
        // itself would give an empty string.
        const QString level = person.value("directory").toObject().value("level").toString();
        const Answer login = call(m_nam, *m_server, "", "POST", "/api/auth/login/",
                                  {{"username", "crm.multi"}, {"password", "x"}});
        QCOMPARE(login.status, 200);
        const QJsonObject signedIn = QJsonDocument::fromJson(login.body).object().value("user").toObject();
        QCOMPARE(signedIn.value("display_name").toString(), name);
        QCOMPARE(signedIn.value("email").toString(), email);
        QCOMPARE(signedIn.value("level").toString(), level);
        QCOMPARE(signedIn.value("crm_role").toString(), QStringLiteral("SALES_MANAGER"));

        const QJsonObject me = get("crm.multi", "/api/auth/me/").object();
        QCOMPARE(me.value("display_name").toString(), name);
        QCOMPARE(me.value("email").toString(), email);
        QCOMPARE(me.value("level").toString(), level);

        // Compares the field as a string, which suits the usernames looked up here. A row that is
        // not found comes back as an empty object, so the name comparison after it fails.
        const auto rowOf = [](const QJsonArray &rows, const char *key, const QString &value) {
            for (const QJsonValue &v : rows)
                if (v.toObject().value(QLatin1String(key)).toString() == value)
                    return v.toObject();
            return QJsonObject();
        };
        const QJsonObject user = rowOf(get("crm.admin", "/api/assignable-users/").array(), "username", "crm.multi");
        QCOMPARE(user.value("name").toString(), name);
        // This list gives the person's level under the key "role".
        QCOMPARE(user.value("role").toString(), level);
        // The directory may come as a page with "results" or as a bare array. The value is not an
        // array when the key is missing, and the document is then read again in the other shape.
        QJsonValue directory = get("crm.admin", "/api/auth/users-management/").object().value("results");
        if (!directory.isArray())
            directory = get("crm.admin", "/api/auth/users-management/").array();
        QCOMPARE(rowOf(directory.toArray(), "username", "crm.multi").value("full_name").toString(), name);
        const QJsonObject account = rowOf(get("root.admin", "/api/auth/email/manage/").array(), "username", "crm.multi");
        QCOMPARE(account.value("full_name").toString(), name);
        QCOMPARE(account.value("email").toString(), email);
        const QJsonDocument imp = get("root.admin", "/api/auth/impersonate/users/");
        // Accepts three shapes in turn: a bare array, rows under "users" and rows under "results".
        // If none of them holds rows, the lookups below find nobody and fail.
        QJsonArray impRows = imp.isArray() ? imp.array() : imp.object().value("users").toArray();
        if (impRows.isEmpty())
            impRows = imp.object().value("results").toArray();
        QCOMPARE(rowOf(impRows, "username", "crm.multi").value("display_name").toString(), name);
        QCOMPARE(rowOf(impRows, "username", "crm.multi").value("email").toString(), email);

        // After a linked address changes, the sign-in and the profile read the new one.
        const qint64 id = person.value("id").toInteger();
        // The super user makes the change and the person reads it back in the next check, so the
        // new address has to reach the person's own profile and not just the administrator's list.
        QCOMPARE(call(m_nam, *m_server, "root.admin", "POST",
                      QStringLiteral("/api/auth/email/manage/%1/set/").arg(id), {{"email", "vm@norvane.test"}}).status, 200);
        QCOMPARE(get("crm.multi", "/api/auth/me/").object().value("email").toString(), QStringLiteral("vm@norvane.test"));
    }

    // A session opened in another account is that person of the table as their sign-in gives
    // them: name, e-mail, level, roles, portals and permissions alike, under tokens naming them;
    // the way back is the super user's own sign-in. Every person the directory offers opens.
    void impersonatedSessionIsTheSignInOfThePerson()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        // Cuts out the middle part of a token: section('.', 1, 1) of "aaa.bbb.ccc" is "bbb". An
        // empty or malformed token ends as an empty object, whose username and user_id then fail
        // the comparisons.
        const auto claims = [](const QString &token) {
            return QJsonDocument::fromJson(QByteArray::fromBase64(token.section('.', 1, 1).toLatin1(),
                                                                  QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)).object();
        };
        // Returns an empty object when the sign-in is refused. The loop below uses that to tell
        // people who can sign in by themselves from those who can only be opened by the super
        // user.
        const auto signIn = [&](const QString &username) {
            const Answer a = call(m_nam, *m_server, "", "POST", "/api/auth/login/", {{"username", username}, {"password", "x"}});
            return a.status == 200 ? QJsonDocument::fromJson(a.body).object() : QJsonObject();
        };
        // Taken before any session is opened, as the reference for what ending a session must lead
        // back to.
        const QJsonObject root = signIn("root.admin");
        QVERIFY(!root.isEmpty());
        // Many checks in the loop depend on conditions, so the number of sessions opened and of
        // sign-ins compared is kept and held to a minimum afterwards.
        int opened = 0, compared = 0;
        for (const QJsonValue &v : get("root.admin", "/api/auth/impersonate/users/").object().value("users").toArray()) {
            const QJsonObject row = v.toObject();
            const QString username = row.value("username").toString();
            const QJsonObject person = table.value(username);
            const QString path = QStringLiteral("/api/auth/impersonate/%1/").arg(row.value("id").toInteger());
            // The first portal the table gives the person, or an empty string for somebody without
            // one. The check of the session's portal below is skipped in that case.
            const QString portal = person.value("portals").toArray().isEmpty() ? QString() : person.value("portals").toArray().first().toString();
            // Sent for each row, before looking at whether it may be opened, so the refusals are
            // tried as well as the successes.
            const Answer started = call(m_nam, *m_server, "root.admin", "POST", path, {{"portal", portal}, {"reason", "Support call"}});
            // A row marked as not open to impersonation, or inactive, must be refused with 400.
            // There is no session to inspect or end then, so the loop moves on.
            if (!row.value("can_impersonate").toBool() || !row.value("is_active").toBool()) {
                QVERIFY2(started.status == 400, qPrintable(username));
                continue;
            }
            QVERIFY2(started.status == 200, qPrintable(username + " " + started.body));
            ++opened;
            const QJsonObject session = QJsonDocument::fromJson(started.body).object();
            const QJsonObject user = session.value("user").toObject();
            QCOMPARE(user.value("username").toString(), username);
            QCOMPARE(user.value("display_name").toString(), person.value("full_name").toString());
            QCOMPARE(user.value("id").toInteger(), person.value("id").toInteger());
            // The record of the session names both sides: "target" is the person opened and "by"
            // the super user who opened it.
            QCOMPARE(session.value("impersonation").toObject().value("target").toString(), person.value("full_name").toString());
            QCOMPARE(session.value("impersonation").toObject().value("by").toString(), table.value("root.admin").value("full_name").toString());
            // Both tokens must carry the opened person's login and id; a refresh token naming the
            // super user would not pass.
            for (const char *token : {"access", "refresh"}) {
                QCOMPARE(claims(session.value(QLatin1String(token)).toString()).value("username").toString(), username);
                QCOMPARE(claims(session.value(QLatin1String(token)).toString()).value("user_id").toInteger(), person.value("id").toInteger());
            }
            if (!portal.isEmpty())
                QCOMPARE(user.value("portal").toString(), portal);
            // The person's own sign-in is made while the session is open and serves as the model
            // for it.
            const QJsonObject own = signIn(username);
            if (!own.isEmpty()) {
                ++compared;
                // Values are compared as JSON, so a field missing on both sides counts as equal
                // and one missing on a single side does not. A new field that should match a
                // sign-in has to be added to this list.
                for (const char *key : {"display_name", "email", "email_linked", "level", "designation", "crm_role", "lms_role",
                                        "hrms_role", "allowed_portals", "permissions", "is_superuser"})
                    QVERIFY2(user.value(QLatin1String(key)) == own.value("user").toObject().value(QLatin1String(key)),
                             qPrintable(username + ": " + key));
                // The roles stand at the top of both answers, outside "user", and are compared on
                // their own.
                QCOMPARE(session.value("available_roles"), own.value("available_roles"));
            }
            // The profile is asked for as the opened person and has to agree with the session on
            // the level.
            const QJsonObject me = get(username.toUtf8(), "/api/auth/me/").object();
            QCOMPARE(me.value("level"), user.value("level"));

            // Sent under the opened person's login, since that is who the session acts as while it
            // lasts.
            const Answer back = call(m_nam, *m_server, username.toUtf8(), "POST", "/api/auth/impersonate/stop/");
            QCOMPARE(back.status, 200);
            const QJsonObject mine = QJsonDocument::fromJson(back.body).object().value("user").toObject();
            // What comes back must be the super user as first signed in, not a trace of the person
            // just left. The name, address and rights are compared with the answer kept from the
            // start.
            for (const char *key : {"username", "display_name", "email", "level", "is_superuser", "permissions"})
                QCOMPARE(mine.value(QLatin1String(key)), root.value("user").toObject().value(QLatin1String(key)));
            QCOMPARE(claims(QJsonDocument::fromJson(back.body).object().value("access").toString()).value("username").toString(),
                     QStringLiteral("root.admin"));
            // A second stop finds no session to end. It also shows that the loop enters its next
            // turn with the earlier session closed.
            QCOMPARE(call(m_nam, *m_server, username.toUtf8(), "POST", "/api/auth/impersonate/stop/").status, 400);
        }
        // The lower bounds show that the conditional checks above were really reached, and for a
        // fair number of people.
        QVERIFY(opened >= 15);
        QVERIFY(compared >= 4);
        // Names the disabled account directly, so this refusal is tested even if the directory
        // does not list it.
        QCOMPARE(call(m_nam, *m_server, "root.admin", "POST",
                      QStringLiteral("/api/auth/impersonate/%1/").arg(table.value("disabled.user").value("id").toInteger()),
                      {{"portal", "CRM"}, {"reason", "x"}}).status, 400);
        // An administrator who is not the super user gets 403, for lack of the right, where the
        // disabled account above gets 400.
        QCOMPARE(call(m_nam, *m_server, "crm.admin", "POST",
                      QStringLiteral("/api/auth/impersonate/%1/").arg(table.value("hrms.user").value("id").toInteger()),
                      {{"portal", "HRMS"}, {"reason", "x"}}).status, 403);
    }

    // The history names who opened each session and whose account it was by the table's names,
    // the stored sessions and a new one alike.
    void impersonationHistoryNamesBothPeople()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        // Opens one more session before the history is read, so that it holds a new entry beside
        // the stored ones.
        QCOMPARE(call(m_nam, *m_server, "root.admin", "POST",
                      QStringLiteral("/api/auth/impersonate/%1/")
                          .arg(table.value("lms.tl").value("id").toInteger()),
                      {{"portal", "LMS"}, {"reason", "Team question"}})
                     .status,
                 200);
        const QJsonArray history = get("root.admin", "/api/auth/impersonate/history/").array();
        QVERIFY(history.size() >= 4);
        QSet<QString> targets;
        for (const QJsonValue &v : history) {
            const QJsonObject row = v.toObject();
            const QString login = row.value("target_username").toString();
            // Checked before the names, because an unknown login would give an empty expected name
            // and a less telling message.
            QVERIFY2(table.contains(login), qPrintable(login));
            QCOMPARE(row.value("target").toString(),
                     table.value(login).value("full_name").toString());
            // The opener is the super user in all rows, the stored ones included, and must be
            // given by full name.
            QCOMPARE(row.value("by").toString(),
                     table.value("root.admin").value("full_name").toString());
            // Collected so that particular logins can be asked for after the loop, wherever they
            // stand in the list.
            targets << login;
        }
        // The team leader's login is the session opened above; the other one comes from the stored
        // history.
        QVERIFY(targets.contains("hrms.user") && targets.contains("lms.tl"));
        // The session opened in this test is expected at the front, so the history runs from the
        // newest to the oldest.
        QCOMPARE(history.first().toObject().value("target").toString(),
                 QStringLiteral("Neha Iyer"));
    }

    // The sign-up list's manager is the signed-in person of the table, and each deal's service
    // manager is the table's person of its id; a manager's own list is the deals they manage.
    void signUpManagersArePeopleOfTheTable()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        // Gathered over both users' lists, to show at the end that more than one manager was seen.
        QSet<qint64> managers;
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("crm.multi")}) {
            const QJsonObject person = table.value(QString::fromLatin1(user));
            const QJsonObject list = get(user, "/api/crm/physical-share-signups/").object();
            QCOMPARE(list.value("manager").toObject().value("id").toInteger(), person.value("id").toInteger());
            QCOMPARE(list.value("manager").toObject().value("name").toString(), person.value("full_name").toString());
            // The service manager of each row is put into one array, so that strangers can check
            // them together. A row without one adds an entry that strangers reports.
            QJsonArray people;
            for (const QJsonValue &v : list.value("rows").toArray())
                people.append(v.toObject().value("service_manager"));
            QVERIFY(!people.isEmpty());
            QVERIFY2(strangers(table, people).isEmpty(), qPrintable(strangers(table, people).join(", ")));
            for (const QJsonValue &p : people) {
                managers.insert(p.toObject().value("id").toInteger());
                // A list with scope "all" may show deals of several managers. With another scope
                // it is the asker's own, so each service manager in it must be the asker.
                if (list.value("scope") != QJsonValue("all"))
                    QCOMPARE(p.toObject().value("id").toInteger(), person.value("id").toInteger());
            }
        }
        // If all deals carried the same manager, the name checks above would prove little about
        // how a manager is chosen.
        QVERIFY(managers.size() >= 2);
    }

    // A person reads alike across answers: the rejection notice names who the deal says
    // decided it, a recovery deal's maker and a document preparer are people of the table, and a
    // meeting someone creates is theirs under their table name.
    void notificationsAndRecordsNameTheSamePerson()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        const QJsonObject deal = get("crm.admin", "/api/crm/physical-share-sales/103/").object();
        // Taken from the deal and used below to build the expected start of the notice. The next
        // check ties the name to the table, so an empty one does not get through.
        const QString decider = deal.value("decided_by").toObject().value("name").toString();
        QVERIFY(strangers(table, QJsonArray{deal.value("decided_by"), deal.value("created_by")}).isEmpty());
        QJsonObject notice;
        // Both the type and the object id are compared, because other notices can concern the same
        // deal and other kinds of object can have the id 103.
        for (const QJsonValue &v : get("crm.admin", "/api/crm/notifications/").array())
            if (v.toObject().value("type") == QJsonValue("PHYSICAL_SHARE_SALE_REJECTED") && v.toObject().value("object_id").toInteger() == 103)
                notice = v.toObject();
        // Also fails when no notice was found, since its message is then empty.
        QVERIFY(notice.value("message").toString().startsWith(decider + " rejected DC-103"));

        const QJsonArray preparers = get("crm.admin", "/api/crm/physical-share-attachments/options/").object().value("employees").toArray();
        QVERIFY(preparers.size() >= 3);
        QVERIFY2(strangers(table, preparers).isEmpty(), qPrintable(strangers(table, preparers).join(", ")));

        // Two people create the same meeting, so an owner name that was fixed or taken from the
        // first request would fail for one of them.
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("crm.multi")}) {
            const Answer made = call(m_nam, *m_server, user, "POST", "/api/crm/meetings/",
                                     {{"title", "Review"}, {"scheduled_datetime", "2026-12-22T10:00:00+05:30"}});
            QCOMPARE(made.status, 201);
            const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
            // Read from the stored meeting with a new request; the POST's answer is used only for
            // its id.
            QCOMPARE(get(user, QStringLiteral("/api/crm/meetings/%1/").arg(id)).object().value("owner_name").toString(),
                     table.value(QString::fromLatin1(user)).value("full_name").toString());
        }
    }

    // The lead meetings dashboard's people are the LMS people of the table under the table's
    // team leaders: an officer sees every team, a team leader their own, and every meeting's
    // attendee is one of them.
    void leadMeetingPeopleAreTheTablesTeams()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        // Maps a login to its id. The table names a team leader by login, while the dashboard
        // gives an id, so one has to be turned into the other.
        QHash<QString, qint64> idOf;
        for (const QJsonObject &p : table)
            idOf.insert(p.value("username").toString(), p.value("id").toInteger());
        // Gives the year and month in the form 2026-03, which both requests below share.
        const QString month = QDate::currentDate().toString("yyyy-MM");
        const QJsonObject all = get("lms.officer", "/api/lms/meetings-dashboard/?month=" + month).object();
        const QJsonArray members = all.value("members").toArray();
        QVERIFY(members.size() >= 5);
        QVERIFY2(strangers(table, members).isEmpty(), qPrintable(strangers(table, members).join(", ")));
        for (const QJsonValue &v : members) {
            // Goes back from an id to the login with key(), which searches the hash by value, and
            // from there to the row. The check for strangers before it means that each id is known
            // by now.
            const QJsonObject person = table.value(idOf.key(v.toObject().value("id").toInteger()));
            const QString leader = person.value("lms_team_leader").toString();
            // The value -1 stands for "no leader" on both sides: toInteger(-1) gives it when the
            // field is null or absent, and the right side gives it for an empty login. Reading a
            // missing leader as 0 would not match.
            QCOMPARE(v.toObject().value("team_leader").toInteger(-1), leader.isEmpty() ? -1 : idOf.value(leader));
        }
        const QJsonArray team = get("lms.tl", "/api/lms/meetings-dashboard/?month=" + month).object().value("members").toArray();
        QVERIFY(team.size() >= 2);
        // The leader's own row counts as part of the team, though it need not name the leader as
        // its team_leader.
        for (const QJsonValue &v : team)
            QVERIFY(v.toObject().value("id").toInteger() == idOf.value("lms.tl") ||
                    v.toObject().value("team_leader").toInteger() == idOf.value("lms.tl"));
        QJsonArray attendees;
        // Gathers attendees from the coming and the past meetings, so that both lists are covered
        // by one check.
        for (const char *list : {"upcoming", "previous"})
            for (const QJsonValue &m : all.value(QLatin1String(list)).toArray())
                attendees.append(m.toObject().value("attendee"));
        QVERIFY(!attendees.isEmpty());
        QVERIFY2(strangers(table, attendees).isEmpty(), qPrintable(strangers(table, attendees).join(", ")));
    }

    // The sales persons offered by the reports are the CRM people of the table, and each
    // associate deal names its sales person as the table does under that id.
    void reportSalesPersonsAreTheTables()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        const QJsonArray offered = get("crm.admin", "/api/crm/crm-users-dropdown/").array();
        QVERIFY(offered.size() >= 3);
        QVERIFY2(strangers(table, offered).isEmpty(), qPrintable(strangers(table, offered).join(", ")));
        // The ids on offer, kept so that the deals below can be held to the same set of people.
        QSet<qint64> ids;
        QJsonArray labels; // as the report filters label a choice: its username, else its name
        for (const QJsonValue &v : offered) {
            const QJsonObject o = v.toObject();
            ids.insert(o.value("id").toInteger());
            const QString login = o.value("username").toString();
            // strangers compares with the table's full name. Putting the username in the name's
            // place means that a filled username must itself read as the full name; where it is
            // empty, the ordinary name is checked again.
            labels.append(QJsonObject{{"id", o.value("id")}, {"name", login.isEmpty() ? o.value("name") : login}});
        }
        QVERIFY2(strangers(table, labels).isEmpty(), qPrintable(strangers(table, labels).join(", ")));
        const QJsonDocument doc = get("crm.admin", "/api/crm/reports/ba-payable/detail/");
        // The report may answer with a bare array or with a page that has its rows under
        // "results".
        const QJsonArray rows = doc.isArray() ? doc.array() : doc.object().value("results").toArray();
        QVERIFY(rows.size() >= 3);
        QJsonArray named;
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            // A deal's sales person has to be among the choices offered, or the report could not
            // be filtered by that person.
            QVERIFY(ids.contains(r.value("sales_person_id").toInteger()));
            // The report keeps the id and the name in two fields of the row. They are paired here
            // under the keys that strangers reads.
            named.append(QJsonObject{{"id", r.value("sales_person_id")}, {"name", r.value("sale_buy_person")}});
        }
        QVERIFY2(strangers(table, named).isEmpty(), qPrintable(strangers(table, named).join(", ")));
    }

    // Who holds a lead is named as the people table names them: the refusal of a claim on
    // another's lead and the records a new lead's number already belongs to.
    void leadHoldersAreNamed()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        QStringList names;
        for (const QJsonObject &p : table)
            names << p.value("full_name").toString();
        // The lead is already held by somebody else, so the claim is refused as a conflict and not
        // carried out.
        const Answer refused = call(m_nam, *m_server, "lms.officer", "POST", "/api/leads/414/claim/", QJsonObject{});
        QCOMPARE(refused.status, 409);
        const QString detail = QJsonDocument::fromJson(refused.body).object().value("detail").toString();
        // The whole sentence is compared, with the name filled in from the table, so a login or an
        // id in its place fails.
        QCOMPARE(detail, QStringLiteral("This lead is already assigned to %1.")
                             .arg(table.value("exec.meera").value("full_name").toString()));
        // The number already belongs to existing records, so nothing is created, and the 409 lists
        // those records under "duplicates".
        const Answer duplicate = call(m_nam, *m_server, "lms.officer", "POST", "/api/leads/",
                                      QJsonObject{{"name", "Arjun"}, {"phone", "+919988776655"}});
        QCOMPARE(duplicate.status, 409);
        const QJsonArray entries = QJsonDocument::fromJson(duplicate.body).object().value("duplicates").toArray();
        QVERIFY(!entries.isEmpty());
        for (const QJsonValue &v : entries) {
            const QString holder = v.toObject().value("assigned_to").toString();
            // A record that is assigned to nobody has an empty holder and passes; any other holder
            // must be a full name of the table.
            QVERIFY2(holder.isEmpty() || names.contains(holder), qPrintable(holder));
        }
    }

    // Performance reads the employee master: a manager's team is the people reporting to them,
    // and the team, the KRA status rows and the improvement plans give each person the
    // directory's name and code.
    void performancePeopleAreTheEmployeeDirectory()
    {
        // Here the reference is the employee directory as the server answers it, not the people
        // table. It is keyed by employee id, which the other HR answers refer to.
        QHash<qint64, QJsonObject> directory;
        for (const QJsonValue &v : get("hrms.user", "/api/hrms/employees/").array())
            directory.insert(v.toObject().value("id").toInteger(), v.toObject());
        // The directory gives a person's manager by name, so the signed-in person's own name is
        // needed to find who reports to them.
        const QString mine = get("hrms.user", "/api/hrms/employees/me/").object().value("full_name").toString();
        // The first set is worked out from the directory and the second is read from the team
        // answer, so the two come by separate ways.
        QSet<qint64> reports, team;
        for (const QJsonObject &e : directory)
            if (e.value("reporting_manager_name").toString() == mine)
                reports.insert(e.value("id").toInteger());
        QStringList wrong;
        // Looks the employee up by id and holds both the name and the code to the directory's. The
        // label in front says which of the three answers a mismatch came from.
        const auto same = [&](const QString &where, qint64 id, const QJsonValue &name, const QJsonValue &code) {
            if (!directory.contains(id) || directory.value(id).value("full_name") != name ||
                directory.value(id).value("employee_code") != code)
                wrong << where + " " + QString::number(id) + " " + name.toString() + " " + code.toString();
        };
        for (const QJsonValue &v : get("hrms.user", "/api/hrms/employees/team/").array()) {
            team.insert(v.toObject().value("id").toInteger());
            same("team", v.toObject().value("id").toInteger(), v.toObject().value("full_name"), v.toObject().value("employee_code"));
        }
        QVERIFY(team.size() >= 2);
        // Comparing sets catches both a report missing from the team and a member who reports to
        // somebody else.
        QCOMPARE(team, reports);
        const QJsonArray status = get("hrms.user", "/api/hrms/kra/assign/status/?cycle=9001").object().value("rows").toArray();
        // The status list must have as many rows as the directory, so nobody is dropped for having
        // no KRA assigned.
        QCOMPARE(status.size(), directory.size());
        // In these rows, as in the plans below, the employee's id stands under "employee" and not
        // under "id".
        for (const QJsonValue &v : status)
            same("kra", v.toObject().value("employee").toInteger(), v.toObject().value("full_name"), v.toObject().value("employee_code"));
        const QJsonArray plans = get("hrms.user", "/api/hrms/pips/").object().value("results").toArray();
        QVERIFY(plans.size() >= 3);
        for (const QJsonValue &v : plans)
            same("plan", v.toObject().value("employee").toInteger(), v.toObject().value("employee_name"), v.toObject().value("employee_code"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // The training roll and its employee trainers are the employee master's people: the same
    // name, code and department as the directory, and the signed-in employee is one of them.
    void trainingPeopleAreTheEmployeeDirectory()
    {
        QHash<qint64, QJsonObject> directory;
        for (const QJsonValue &v : get("hrms.user", "/api/hrms/employees/").array())
            directory.insert(v.toObject().value("id").toInteger(), v.toObject());
        QStringList wrong;
        // Counts the participants of both programmes, so that the loop cannot pass on empty rolls.
        int rows = 0;
        for (const qint64 program : {901, 902}) {
            const QJsonObject p = get("hrms.user", QStringLiteral("/api/hrms/training/programs/%1/").arg(program)).object();
            for (const QJsonValue &v : p.value("participants").toArray()) {
                const QJsonObject r = v.toObject();
                // An unknown id gives an empty object, whose missing fields differ from the names
                // and codes in the row, and the row is reported.
                const QJsonObject e = directory.value(r.value("employee").toInteger());
                ++rows;
                if (e.value("full_name") != r.value("employee_name") || e.value("employee_code") != r.value("employee_code") ||
                    e.value("department_name") != r.value("department_name"))
                    wrong << r.value("employee_name").toString() + " " + r.value("employee_code").toString();
            }
            // Trainers not marked as employees are passed over, since the directory is the
            // reference for employees alone. For trainers the address is compared in place of the
            // code and department.
            for (const QJsonValue &v : p.value("trainers").toArray())
                if (v.toObject().value("is_employee").toBool()) {
                    const QJsonObject e = directory.value(v.toObject().value("employee").toInteger());
                    if (e.value("full_name") != v.toObject().value("name") || e.value("email") != v.toObject().value("email"))
                        wrong << "trainer " + v.toObject().value("name").toString();
                }
        }
        QVERIFY(rows >= 8);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        // Asha Rao signs in as crm.admin and sees the programme she sits in.
        const QJsonArray mine = get("crm.admin", "/api/hrms/training/programs/").object().value("results").toArray();
        // Set once any programme in the list has the id 901, whatever its place in the list.
        bool seated = false;
        for (const QJsonValue &v : mine)
            seated = seated || v.toObject().value("id").toInteger() == 901;
        QVERIFY(seated);
    }

    // The campaign owners' tree is the table's LMS people: each node is a person of the table
    // at their LMS role, under the team leader the table gives them; campaign owners are named
    // as the table names them.
    void campaignPeopleAreTheTablesTeams()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        QStringList wrong;
        // Carries the login of the nearest team leader above down the tree. An empty leader means
        // that none is known yet, and the check for it is then left out.
        std::function<void(const QJsonArray &, const QString &)> walk = [&](const QJsonArray &nodes, const QString &leader) {
            for (const QJsonValue &v : nodes) {
                const QJsonObject n = v.toObject();
                const QJsonObject p = table.value(n.value("login").toString());
                // The table's spelling of the role is raised to capitals to match the node's
                // level; "tl" becomes "TL".
                const QString role = p.value("directory").toObject().value("lms_role").toString().toUpper();
                // An unknown login gives an empty row, whose id 0 and missing name do not match
                // the node. The leader is not compared for a TL, who heads a team and does not sit
                // in one.
                if (p.value("id").toInteger() != n.value("id").toInteger() || p.value("full_name") != n.value("name") ||
                    role != n.value("level").toString() ||
                    (!leader.isEmpty() && role != "TL" && p.value("lms_team_leader").toString() != leader))
                    wrong << n.value("login").toString() + " " + n.value("name").toString();
                // Below a TL, that TL's login becomes the leader: a child of the node "lms.tl"
                // must have lms_team_leader "lms.tl" in the table. Below any other node the leader
                // from above is handed on unchanged.
                walk(n.value("children").toArray(), role == "TL" ? n.value("login").toString() : leader);
            }
        };
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("lms.officer")}) {
            const QJsonArray tree = get(user, "/api/leads/campaigns/people/").object().value("tree").toArray();
            QVERIFY(!tree.isEmpty());
            // The administrator's tree starts with no leader known. The officer's starts inside a
            // team, so the officer's own leader from the table is passed in for the top nodes.
            walk(tree, user == "lms.officer" ? table.value("lms.officer").value("lms_team_leader").toString() : QString());
        }
        for (const QJsonValue &v : get("crm.admin", "/api/leads/campaigns/").array()) {
            // The list carries the owners' ids; an owner change answers their names too.
            QJsonArray owners;
            for (const QJsonValue &id : v.toObject().value("assigned_user_ids").toArray()) {
                // Stays empty when no person has the id, and strangers then reports the owner.
                QString name;
                for (const QJsonObject &p : table)
                    if (p.value("id").toInteger() == id.toInteger())
                        name = p.value("full_name").toString();
                owners.append(QJsonObject{{"id", id}, {"name", name}});
            }
            wrong << strangers(table, owners);
        }
        // Adds an owner to a campaign, whose answer carries the owners' names beside their ids.
        const Answer added = call(m_nam, *m_server, "crm.admin", "POST", "/api/leads/campaigns/32/assign-user/",
                                  {{"user_id", table.value("exec.meera").value("id")}});
        QCOMPARE(added.status, 200);
        const QJsonObject campaign = QJsonDocument::fromJson(added.body).object();
        QJsonArray owners;
        // The ids and names come as two arrays matched by position. If the names are the shorter
        // one, the missing name reads as empty and is reported.
        for (int i = 0; i < campaign.value("assigned_user_ids").toArray().size(); ++i)
            owners.append(QJsonObject{{"id", campaign.value("assigned_user_ids").toArray().at(i)},
                                      {"name", campaign.value("assigned_user_names").toArray().at(i)}});
        // The new owner has joined the one already there and has not replaced them.
        QCOMPARE(owners.size(), 2);
        wrong << strangers(table, owners);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // The recovery approvers, the masters' relationship managers and sales persons and the
    // meetings hub's authors are people of the table, under the table's names.
    void approversMastersAndAuthorsAreTheTables()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        QHash<qint64, QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("id").toInteger(), p.value("full_name").toString());

        // Read straight from the file, as the approvers are stored there, and not through the
        // server.
        QFile file(kViewFixtures + "/data/recovery.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList wrong;
        int named = 0;
        std::function<void(const QJsonValue &)> walk = [&](const QJsonValue &v) {
            if (v.isArray()) {
                for (const QJsonValue &x : v.toArray())
                    walk(x);
                return;
            }
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                // The three keys under which the records keep approvers. A further one would have
                // to be added here to be checked.
                if (it.key() == u"approved_by" || it.key() == u"waiting_on" || it.key() == u"decided_by") {
                    // A field may hold one person or a list of them. A single value is wrapped
                    // into an array, so that the loop serves both.
                    const QJsonArray people = it.value().isArray() ? it.value().toArray() : QJsonArray{it.value()};
                    for (const QJsonValue &p : people) {
                        ++named;
                        const QJsonObject who = p.toObject();
                        if (names.value(who.value("id").toInteger(), "?") != who.value("name").toString())
                            wrong << QString::number(who.value("id").toInteger()) + " " + who.value("name").toString();
                    }
                } else {
                    // Only other fields are walked further; a person's own object has been dealt
                    // with and is not entered.
                    walk(it.value());
                }
            }
        };
        walk(QJsonDocument::fromJson(file.readAll()).object());
        QVERIFY(named >= 6);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
        int labelled = 0;
        // Goes through the six deals and checks the label by taking it apart: once the table's
        // names and the joining words are removed, nothing may be left. "Jane Doe and John Roe"
        // becomes " and " and then empty, while a name the table does not have stays behind.
        for (int deal = 101; deal <= 106; ++deal) {
            const QString label = get("crm.admin", QStringLiteral("/api/crm/physical-share-sales/%1/case-payment/").arg(deal))
                                      .object().value("deal").toObject().value("approvers_label").toString();
            // A deal may have no approvers to show. The count after the loop makes sure that at
            // least one label was examined.
            if (label.isEmpty())
                continue;
            ++labelled;
            QString rest = label;
            for (const QString &n : names)
                rest.remove(n);
            // The separators go after the names, when only the joining text is left. Both forms
            // are removed, so a list such as "A, B and C" is covered.
            rest.remove(" and ").remove(", ");
            QVERIFY2(rest.trimmed().isEmpty(), qPrintable(label));
        }
        QVERIFY(labelled > 0);

        const QJsonArray rms = get("crm.admin", "/api/crm/crm-rms/").array();
        const QJsonArray sellers = get("crm.admin", "/api/crm/lms-sales-persons/").array();
        QVERIFY(!rms.isEmpty() && !sellers.isEmpty());
        QVERIFY2(strangers(table, rms).isEmpty(), qPrintable(strangers(table, rms).join(", ")));
        QVERIFY2(strangers(table, sellers).isEmpty(), qPrintable(strangers(table, sellers).join(", ")));
        int vendorsNamed = 0;
        for (const QJsonValue &v : get("crm.admin", "/api/crm/crm-vendors/").array()) {
            const QJsonObject vendor = v.toObject();
            // Runs the same check for both roles of a vendor, pairing the field that holds the id
            // with the one that holds the name.
            for (const auto &[id, name] : {std::pair{"rm", "rm_name"}, std::pair{"sales_person", "sales_person_name"}}) {
                // A vendor without a manager or a sales person has no number there, and so no name
                // to compare.
                if (!vendor.value(QLatin1String(id)).isDouble())
                    continue;
                ++vendorsNamed;
                QCOMPARE(vendor.value(QLatin1String(name)).toString(), names.value(vendor.value(QLatin1String(id)).toInteger()));
            }
        }
        // Makes sure that enough of the vendors carried an id for the comparison to mean
        // something.
        QVERIFY(vendorsNamed > 4);

        // The note and the campaign below are written by two different people, and each answer
        // must name its own writer.
        const Answer note = call(m_nam, *m_server, "crm.multi", "POST", "/api/crm/parties/client/604/timeline/",
                                 {{"note", "Call after the results"}});
        QCOMPARE(note.status, 201);
        QCOMPARE(QJsonDocument::fromJson(note.body).object().value("created_by_name").toString(),
                 table.value("crm.multi").value("full_name").toString());
        const Answer campaign = call(m_nam, *m_server, "crm.admin", "POST", "/api/crm/meeting-campaigns/",
                                     {{"name", "Year-end reviews"}});
        QCOMPARE(campaign.status, 201);
        QCOMPARE(QJsonDocument::fromJson(campaign.body).object().value("created_by_name").toString(),
                 table.value("crm.admin").value("full_name").toString());
        QFile hub(kViewFixtures + "/data/meetings_hub.json");
        QVERIFY(hub.open(QIODevice::ReadOnly));
        // Searches the raw bytes of the file, so the name, which must not appear, is found in any
        // field.
        QVERIFY(!hub.readAll().contains("Asha Verma"));
    }

    // The menus follow each person's portals and roles in the table.
    void menusFollowTheTable_data()
    {
        // Qt Test runs menusFollowTheTable() once for each row added here. The names and types of
        // the columns must match the QFETCH lines there.
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("holds");
        QTest::newRow("HRMS employee of the table") << QByteArray("priya.manager") << "HRMS" << 200 << "/leave";
        QTest::newRow("CRM member of the table") << QByteArray("omar.officer") << "CRM" << 200 << "/buy";
        // For refused requests the last column is empty and is not looked at. The three rows cover
        // a person without the portal, an inactive one and a login that nobody has.
        QTest::newRow("no CRM portal") << QByteArray("pm.unlisted") << "CRM" << 403 << QString();
        QTest::newRow("inactive") << QByteArray("disabled.user") << "HRMS" << 403 << QString();
        QTest::newRow("unknown") << QByteArray("nobody.here") << "HRMS" << 403 << QString();
        // The super user is expected to find a route of the HRMS menu.
        QTest::newRow("super user in HRMS") << QByteArray("root.admin") << "HRMS" << 200 << "/employees";
        QTest::newRow("CRM member's client connect") << QByteArray("crm.multi") << "CRM" << 200 << "/client-connect";
    }

    void menusFollowTheTable()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, portal);
        QFETCH(int, status);
        QFETCH(QString, holds);
        const Answer a = call(m_nam, *m_server, user, "GET", "/api/auth/menu/?portal=" + portal);
        QCOMPARE(a.status, status);
        // A refused request has no menu to look into, so the status is all there is to check.
        if (status != 200)
            return;
        const QByteArray body = a.body;
        // The route is searched with its quotes, so that it has to match as a whole: "/buy" is not
        // found merely because "/buy-approval" is there. The message shows no more than the first
        // 300 bytes of the answer.
        QVERIFY2(body.contains(("\"" + holds + "\"").toUtf8()), body.left(300).constData());
        // Holds for the successful CRM rows, whose people must not be shown this route.
        if (portal == u"CRM")
            QVERIFY(!body.contains("\"/buy-approval\""));
    }

    // An HRMS employee who holds HR rights finds the desks of those rights in the menu; an
    // employee without them does not.
    void hrRightsBringTheirDesksIntoTheMenu()
    {
        // The two menus come from the same request made by two people, so a difference between
        // them is due to who asks.
        const QByteArray hr = call(m_nam, *m_server, "hrms.user", "GET", "/api/auth/menu/?portal=HRMS").body;
        const QByteArray plain = call(m_nam, *m_server, "ravi.menon@firm.in", "GET", "/api/auth/menu/?portal=HRMS").body;
        for (const char *route : {"/assets", "/asset-requests", "/asset-policies", "/kra-templates", "/manage-pip"}) {
            // With the quotes included, a longer route that begins the same way does not count as
            // this one.
            const QByteArray quoted = QByteArray("\"") + route + '"';
            QVERIFY2(hr.contains(quoted), route);
            QVERIFY2(!plain.contains(quoted), route);
        }
        // Shows that the second employee did get a menu. Without it, an empty or refused answer
        // would also pass as having none of the desks.
        QVERIFY(plain.contains("\"/my-assets\""));
    }

    // The sales name their relationship and sales managers as people of the table.
    void salesNameTheirManagersAsTheTable()
    {
        // The sales give their managers by name without an id, so a set of the table's names is
        // compared with and not strangers.
        QSet<QString> names;
        for (const QJsonObject &p : peopleTable(kViewFixtures))
            names.insert(p.value("full_name").toString());
        const QJsonArray sales = get("crm.admin", "/api/crm/share-sales/").array();
        QVERIFY(sales.size() > 10);
        QStringList wrong;
        for (const QJsonValue &v : sales)
            for (const char *key : {"rm_name", "sales_manager_name"}) {
                // Spaces around the name are dropped, and a sale without such a manager passes.
                // Mismatches are listed with the sale's code to make the record easy to find.
                const QString name = v.toObject().value(QLatin1String(key)).toString().trimmed();
                if (!name.isEmpty() && !names.contains(name))
                    wrong << v.toObject().value("sale_code").toString() + " " + key + " " + name;
            }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // The tasks' people are people of the table under the table's ids, and every task names
    // its assignee and assigner by them.
    void taskPeopleAreTheTablesPeople()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        const QJsonArray people = get("crm.admin", "/api/tasks/assignable-users/").object().value("results").toArray();
        QVERIFY(people.size() >= 4);
        QVERIFY2(strangers(table, people).isEmpty(), qPrintable(strangers(table, people).join(", ")));
        // Used to work out the name that should stand beside each id in a task.
        QHash<qint64, QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("id").toInteger(), p.value("full_name").toString());
        // The scope asks for the tasks of all people, not just those of the signed-in
        // administrator.
        const QJsonArray tasks = get("crm.admin", "/api/tasks/tasks/?scope=all").object().value("results").toArray();
        QVERIFY(!tasks.isEmpty());
        for (const QJsonValue &v : tasks) {
            const QJsonObject t = v.toObject();
            // Needed before the comparison: an unknown id looks up an empty name, and that would
            // equal an empty name in the task.
            QVERIFY(!t.value("assigned_to_name").toString().isEmpty());
            QCOMPARE(t.value("assigned_to_name").toString(), names.value(t.value("assigned_to").toInteger()));
            QCOMPARE(t.value("assigned_by_name").toString(), names.value(t.value("assigned_by").toInteger()));
        }
    }

    // The CRM users (the relationship-manager choices) are the active CRM people of the table,
    // and every onboarding record's relationship manager is one of them.
    void crmUsersAreTheTablesAndHoldEveryRecordsManager()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        const QJsonArray users = get("crm.admin", "/api/assignable-users/").array();
        QVERIFY(users.size() >= 3);
        QVERIFY2(strangers(table, users).isEmpty(), qPrintable(strangers(table, users).join(", ")));
        // Filled from the list of choices and used below as the set that a record's manager must
        // belong to.
        QSet<qint64> ids;
        for (const QJsonValue &v : users) {
            ids.insert(v.toObject().value("id").toInteger());
            // The choice's value is the name itself, not the id, and the two fields must not drift
            // apart.
            QCOMPARE(v.toObject().value("value").toString(), v.toObject().value("name").toString());
        }
        QStringList wrong;
        std::function<void(const QJsonValue &, const QString &)> walk = [&](const QJsonValue &v, const QString &file) {
            // After its elements are walked, an array falls through to the next test and leaves
            // there, as it is not an object.
            if (v.isArray())
                for (const QJsonValue &x : v.toArray())
                    walk(x, file);
            if (!v.isObject())
                return;
            const QJsonObject o = v.toObject();
            // In these records "rm_name" can hold the manager's numeric id in spite of its key.
            // Just the numeric form is checked; text under the key is passed over.
            if (o.value("rm_name").isDouble() && !ids.contains(o.value("rm_name").toInteger()))
                wrong << file + ": " + QString::number(o.value("rm_name").toInteger());
            for (const QJsonValue &x : o)
                walk(x, file);
        };
        for (const QString &name : {QStringLiteral("master_onboarding.json"), QStringLiteral("direct_parties.json")}) {
            QFile file(kViewFixtures + "/data/" + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            walk(QJsonDocument::fromJson(file.readAll()).object(), name);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // Who approved, rejected or deleted is the signed-in person of the table, never a fixed
    // name; no data file names a "CRM Admin".
    void decisionsNameWhoMadeThem()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kViewFixtures);
        // A super user and a CRM ADMIN decide and delete deals.
        const QString root = table.value("root.admin").value("full_name").toString();
        const QString asha = table.value("crm.admin").value("full_name").toString();
        // The super user decides and crm.admin reads the result in the next line. A name taken
        // from the reader would therefore be the wrong one.
        QCOMPARE(call(m_nam, *m_server, "root.admin", "POST", "/api/crm/share-purchases/102/approve/").status, 200);
        QCOMPARE(get("crm.admin", "/api/crm/share-purchases/102/").object().value("decided_by").toString(), root);
        // The roles are turned round here: crm.admin decides, so the expected name changes with
        // the person who makes the request.
        QCOMPARE(call(m_nam, *m_server, "crm.admin", "POST", "/api/crm/share-purchases/103/reject/",
                      {{"reason", "Wrong rate"}}).status, 200);
        QCOMPARE(get("crm.admin", "/api/crm/share-purchases/103/").object().value("decided_by").toString(), asha);
        QCOMPARE(call(m_nam, *m_server, "root.admin", "POST", "/api/crm/share-purchases/104/delete_purchase/").status, 200);
        // The deleted purchase can still be fetched by its id, and it says who deleted it.
        QCOMPARE(get("crm.admin", "/api/crm/share-purchases/104/").object().value("deleted_by").toString(), root);

        const QJsonArray pending = get("crm.admin", "/api/crm/payments/?status=PENDING").array();
        QVERIFY(!pending.isEmpty());
        // The payment is picked from the pending list at run time, and its id is kept to find it
        // again among the approved ones.
        const qint64 payment = pending.first().toObject().value("id").toInteger();
        // Payments are decided by a payment_approval holder: here the super user.
        QCOMPARE(call(m_nam, *m_server, "root.admin", "POST",
                      QStringLiteral("/api/crm/payments/%1/approve/").arg(payment))
                     .status,
                 200);
        // The name is compared inside a condition, so a payment missing from the approved list
        // would skip the check. This flag turns that into a failure.
        bool seen = false;
        for (const QJsonValue &v : get("crm.admin", "/api/crm/payments/?status=APPROVED").array())
            if (v.toObject().value("id").toInteger() == payment) {
                seen = true;
                QCOMPARE(v.toObject().value("approved_by_name").toString(), root);
            }
        QVERIFY(seen);

        QDirIterator it(kViewFixtures + "/data", {QStringLiteral("*.json")}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The quotes make this a search for the whole string value; a longer text that merely
            // contains the words does not match. The failure names the file.
            QVERIFY2(!file.readAll().contains("\"CRM Admin\""), qPrintable(file.fileName()));
        }
    }

    // The HR home's day figures are its breakdown's people counted, and those people are the
    // employee records: everyone working is in, on leave or not marked, once.
    void hrHomeFiguresAreTheirBreakdownsPeople()
    {
        const QJsonObject summary = get("hrms.user", "/api/hrms/dashboard/").object().value("attendance_summary").toObject();
        // Pairs the metric asked of the breakdown with the key of the same figure in the summary.
        // The two are spelled alike except for the last: "total_staff" there is "total_employees"
        // here.
        const QList<QPair<QString, QString>> figures{{"on_leave", "on_leave"}, {"on_work", "on_work"},
                                                     {"clocked_in", "clocked_in"}, {"clocked_out", "clocked_out"},
                                                     {"not_marked", "not_marked"}, {"total_staff", "total_employees"}};
        // Keeps the ids behind each figure, so that the groups can be compared after the loop as
        // sets of people and not just as numbers.
        QHash<QString, QSet<qint64>> people;
        for (const auto &[metric, key] : figures) {
            const QJsonObject b = get("hrms.user", "/api/hrms/dashboard/breakdown/?metric=" + metric).object();
            const QJsonArray items = b.value("items").toArray();
            // The breakdown's own count and the home's figure must both equal the number of people
            // actually listed.
            QCOMPARE(b.value("count").toInt(), int(items.size()));
            QCOMPARE(summary.value(key).toInt(), int(items.size()));
            for (const QJsonValue &v : items) {
                QVERIFY(!v.toObject().value("full_name").toString().isEmpty());
                // A set holds each id once. Somebody listed twice would make it smaller than the
                // count and can upset the sums below.
                people[metric].insert(v.toObject().value("id").toInteger());
            }
        }
        QVERIFY(people.value("total_staff").size() >= 3);
        QVERIFY(!people.value("clocked_in").isEmpty());
        // The three groups together must make up the whole staff: with 2 on leave, 5 clocked in
        // and 1 not marked, the total has to be 8.
        QCOMPARE(people.value("on_leave").size() + people.value("clocked_in").size() + people.value("not_marked").size(),
                 people.value("total_staff").size());
        // Those who clocked in include the ones who have left again. With 5 clocked in, 4 at work
        // and 1 clocked out add up; the clocked-out person is not a group of its own in the sum
        // above.
        QCOMPARE(people.value("on_work").size() + people.value("clocked_out").size(), people.value("clocked_in").size());
        // Equal sums alone would not show that somebody is counted under two headings while
        // another is left out, so the overlap of these two groups is tested directly.
        QVERIFY(!people.value("on_leave").intersects(people.value("clocked_in")));
    }

    // A new purchase's code carries the year of its deal date.
    void purchaseCodeCarriesThePurchasesYear()
    {
        // A fixed date in 2024 tells the year of the deal apart from the year in which the test
        // runs.
        const Answer older = call(m_nam, *m_server, "crm.admin", "POST", "/api/crm/share-purchases/",
                                  {{"deal_date", "2024-11-05"}, {"quantity", 10}});
        QCOMPARE(older.status, 201);
        QVERIFY2(QJsonDocument::fromJson(older.body).object().value("deal_code").toString().startsWith("BUY-2024-"),
                 older.body.constData());
        // No deal date is sent this time, so the code is expected to carry the current year.
        const Answer today = call(m_nam, *m_server, "crm.admin", "POST", "/api/crm/share-purchases/",
                                  {{"quantity", 10}});
        QCOMPARE(today.status, 201);
        // The year is taken at UTC+05:30, which is 5.5 x 3600 = 19800 seconds, and not in the
        // machine's own zone. The difference shows at the turn of the year: 20:00 UTC on 31
        // December is already 01:30 on 1 January there.
        const QString year = QString::number(QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date().year());
        QVERIFY2(QJsonDocument::fromJson(today.body).object().value("deal_code").toString().startsWith("BUY-" + year + "-"),
                 today.body.constData());
    }
};

// The generated .moc is included below the class, since the code for a Q_OBJECT class defined in a
// source file needs to see its definition.
NORVANE_TEST(TstDevServerPeopleViews)
#include "tst_devserver_people_views.moc"
