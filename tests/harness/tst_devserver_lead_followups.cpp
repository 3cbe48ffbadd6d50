/*
 * Compares what the development server works out about follow-ups, briefings, templates,
 * recordings and mailboxes with the records behind those answers. Many slots fetch the same facts
 * through two endpoints, recount or join them in the test and require both to agree. Requests go
 * out through call as a chosen user, and dashboard, folder, thread and threadKeys unwrap the
 * answers. The user matters throughout, because one path answers differently according to whose
 * desk, team or mailbox is asked for. Slots that write then read the outcome back with a further
 * request, so the order of their steps matters.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

namespace {

const QString kFollowUpFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// The calendar day at a fixed offset of 19800 seconds, 5 h 30 min ahead of UTC, whatever zone the
// machine runs in. At 20:00 UTC on 1 March it gives 2 March; using the local date instead could
// shift leads between today and overdue around midnight.
QDate indiaToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
}

} // namespace

// The development backend's follow-up dashboard is worked out from the lead list's records: its
// counts agree with the leads' dates, its leads and teams are the lead list's and the people
// table's, a lead is served alone, the meetings come from the meeting records, and a logged
// follow-up changes the lead.
class TstDevServerLeadFollowUps : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // An empty object is sent as no body at all, which is what the GET and DELETE calls here rely
    // on. It also means that this helper cannot post a literal "{}".
    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &user = "lms.officer")
    {
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        return QCoro::waitFor(send(m_nam, request, method,
                                   body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
    }
    // The query is appended as it stands, so the caller includes the question mark, as in
    // "?lead=801". An answer that is not an object comes back empty.
    QJsonObject dashboard(const QString &query = {}, const QByteArray &user = "lms.officer")
    {
        const Answer a = call("GET", "/api/followups/dashboard/" + query, {}, user);
        return QJsonDocument::fromJson(a.body).object();
    }

private slots:
    // Runs before each slot, so follow-ups, templates and mails written by one slot do not count
    // in the comparisons of the next.
    void init()
    {
        startAfresh(m_server, kFollowUpFixtures);
    }
    void cleanup() { m_server.reset(); }

    // The quick texts and e-mail templates name their writer by the table's name, a new one too.
    void templatesNameTheirWriter()
    {
        for (const char *path : {"/api/whatsapp-templates/", "/api/email-templates/"}) {
            // One body serves both kinds of template, and root.admin posts it because the default
            // user is refused such writes.
            const Answer made =
                call("POST", path, {{"name", "New"}, {"subject", "Hi"}, {"content", "Hello"}},
                     "root.admin");
            QCOMPARE(made.status, 201);
            // The field is called username, yet it has to carry the person's full name.
            QCOMPARE(QJsonDocument::fromJson(made.body)
                         .object()
                         .value("created_by")
                         .toObject()
                         .value("username")
                         .toString(),
                     QStringLiteral("Root Admin"));
            QStringList names;
            // Rows whose created_by is not an object have no writer to name and are passed over.
            for (const QJsonValue &v : QJsonDocument::fromJson(call("GET", path).body).array())
                if (v.toObject().value("created_by").isObject())
                    names
                        << v.toObject().value("created_by").toObject().value("username").toString();
            // One name comes from a template already in the fixtures, the other from the one just
            // made, so both sources are covered.
            QVERIFY2(names.contains("Neha Iyer") && names.contains("Root Admin"),
                     qPrintable(names.join(", ")));
            // Logins here have the form root.admin, so a dot gives away a login that was served in
            // place of a name.
            for (const QString &n : names)
                QVERIFY2(!n.contains(u'.'), qPrintable(n));
        }
    }

    // Recounts the desk's leads by due date and compares the result with the dashboard's own
    // counters.
    void countsAgreeWithTheLeads()
    {
        const QJsonObject d = dashboard();
        const QJsonArray leads = d.value("leads").toArray();
        QVERIFY(leads.size() >= 10);
        int today = 0, overdue = 0, upcoming = 0, fresh = 0;
        for (const QJsonValue &v : leads) {
            // The first ten characters are the date, so "2025-03-04T10:00" is read as 2025-03-04.
            // A missing or null value becomes an empty string and then an invalid date, which is
            // counted as fresh.
            const QDate due =
                QDate::fromString(v.toObject().value("next_follow_up").toString().left(10), Qt::ISODate);
            if (!due.isValid())
                ++fresh;
            else if (due == indiaToday())
                ++today;
            else if (due < indiaToday())
                ++overdue;
            else
                ++upcoming;
        }
        QCOMPARE(d.value("today").toInt(), today);
        QCOMPARE(d.value("overdue").toInt(), overdue);
        QCOMPARE(d.value("upcoming").toInt(), upcoming);
        // Leads without a date have no counter of their own in this check; they enter through the
        // total, which must equal the number of rows.
        QCOMPARE(d.value("total").toInt(), leads.size());
        QVERIFY(today > 0 && overdue > 0 && upcoming > 0 && fresh > 0); // every state has a row
    }

    // The desk's leads are the lead list's open leads, named and teamed by the people table.
    void deskLeadsAreTheLeadListsLeads()
    {
        // Leads by id, gathered from two users' lists, since neither list needs to hold every lead
        // on the desk. A lead found in both is stored once.
        QHash<qint64, QJsonObject> listed;
        for (const QByteArray user : {"lms.officer", "crm.admin"}) // each sees its own lists
            for (const QJsonValue &v : QJsonDocument::fromJson(call("GET", "/api/leads/?month=ALL", {}, user).body).array())
                listed.insert(v.toObject().value("id").toInteger(), v.toObject());
        QVERIFY(!listed.isEmpty());
        // Full names by user id, from the team endpoint; the names in the teams and in the rows
        // are held against these.
        QHash<qint64, QString> names;
        for (const QJsonValue &v : QJsonDocument::fromJson(call("GET", "/api/auth/team/").body).array())
            names.insert(v.toObject().value("id").toInteger(), v.toObject().value("full_name").toString());
        const QJsonObject d = dashboard();
        // Filled from the dashboard's teams and used further down to check that a lead's team
        // leader is the leader of its holder's team.
        QHash<qint64, qint64> tlOf; // user -> team leader, by the teams
        for (const QJsonValue &t : d.value("teams").toArray()) {
            const QJsonObject team = t.toObject();
            QCOMPARE(team.value("tl").toString(), names.value(team.value("tl_id").toInteger()));
            for (const QJsonValue &u : team.value("users").toArray()) {
                QCOMPARE(u.toObject().value("full_name").toString(), names.value(u.toObject().value("id").toInteger()));
                tlOf.insert(u.toObject().value("id").toInteger(), team.value("tl_id").toInteger());
            }
        }
        QVERIFY(d.value("teams").toArray().size() >= 2);
        int teamed = 0;
        for (const QJsonValue &v : d.value("leads").toArray()) {
            const QJsonObject row = v.toObject();
            const qint64 id = row.value("id").toInteger();
            // Must come before the comparisons, because value() on an unknown id would return an
            // empty object and make them fail less clearly.
            QVERIFY2(listed.contains(id), qPrintable(QString::number(id)));
            const QJsonObject lead = listed.value(id);
            QCOMPARE(row.value("name"), lead.value("name"));
            QCOMPARE(row.value("status"), lead.value("status"));
            // Only open leads belong on the desk, so neither closing status may appear.
            QVERIFY(row.value("status") != QJsonValue("LOST") && row.value("status") != QJsonValue("WON"));
            // An unassigned lead has no object here and reads as id 0, so the checks on its holder
            // are skipped.
            const qint64 user = lead.value("assigned_to").toObject().value("id").toInteger();
            if (!user)
                continue;
            QCOMPARE(row.value("assigned_user_id").toInteger(), user);
            QCOMPARE(row.value("assigned_to").toString(), names.value(user));
            // The leader is checked from two sides: against the lead's own assigned_tl where it
            // has one, and against the teams where the holder is in one. When both apply, both
            // must give the same id.
            if (lead.value("assigned_tl").isObject())
                QCOMPARE(row.value("assigned_tl_id").toInteger(), lead.value("assigned_tl").toObject().value("id").toInteger());
            if (tlOf.contains(user)) {
                QCOMPARE(row.value("assigned_tl_id").toInteger(), tlOf.value(user));
                ++teamed;
            }
        }
        // The team check above runs only for holders found in a team. This floor keeps the slot
        // from passing when hardly any row reached it.
        QVERIFY(teamed >= 5);
    }

    // The desk and the reminders are the viewer's: an officer's own leads, a team leader's
    // team's, an administrator's every open lead; the reminders are the desk's due today.
    void deskAndRemindersAreTheViewers()
    {
        // User ids that may hold the leads on each viewer's desk. root.admin has no entry, which
        // the check below takes as no restriction.
        const QHash<QByteArray, QSet<qint64>> holders{{"lms.officer", {3}}, {"lms.tl", {3, 15, 16, 19}}};
        int previous = 0;
        // The order is part of the test: each viewer must see strictly more rows than the one
        // before. Starting from 0 also requires the officer's desk to hold at least one lead.
        for (const QByteArray user : {"lms.officer", "lms.tl", "root.admin"}) {
            const QJsonObject d = dashboard({}, user);
            const QJsonArray rows = d.value("leads").toArray();
            QVERIFY2(rows.size() > previous, user.constData());
            previous = int(rows.size());
            for (const QJsonValue &v : rows) {
                const qint64 holder = v.toObject().value("assigned_user_id").toInteger();
                QVERIFY2(!holders.contains(user) || holders.value(user).contains(holder),
                         qPrintable(user + ' ' + QByteArray::number(holder)));
            }
            // Reminders are compared by number with the same viewer's count for today, so a list
            // built for another user would stand out when the numbers differ.
            const QJsonArray due = QJsonDocument::fromJson(call("GET", "/api/followups/reminders/", {}, user).body).array();
            QCOMPARE(due.size(), d.value("today").toInt());
        }
    }

    // Every lead of a viewer's desk and of its reminders is in the viewer's lead list, so that
    // each opens there: an administrator's list (and that of the officer's team leader) holds
    // both owners' leads, and every lost lead; another team leader's, the leads of the team.
    void deskLeadsOpenInTheViewersList()
    {
        // Collects the ids found under the given key of an array answer. The key varies because
        // the lead lists call it "id" and the reminders "lead_id".
        const auto idsAt = [&](const QString &path, const QByteArray &user, const char *key) {
            QSet<qint64> ids;
            for (const QJsonValue &v : QJsonDocument::fromJson(call("GET", path, {}, user).body).array())
                ids.insert(v.toObject().value(QLatin1String(key)).toInteger());
            return ids;
        };
        for (const QByteArray user : {"crm.admin", "root.admin", "lms.tl", "lms.officer", "tl.anil"}) {
            const QSet<qint64> listed = idsAt("/api/leads/?month=ALL", user, "id");
            const QSet<qint64> lost = idsAt("/api/leads/lost/", user, "id");
            // True for crm.admin, root.admin and lms.tl. The other two see a narrower list, so the
            // fixed ids below are not demanded of them.
            const bool everyLead = user != "lms.officer" && user != "tl.anil";
            if (everyLead) {
                QVERIFY2(listed.contains(801) && listed.contains(412), user.constData()); // both lists
                QVERIFY(lost.contains(430) && lost.contains(390));
            }
            // A lead is either in the main list or among the lost ones, never in both.
            QVERIFY(!listed.intersects(lost));
            const QJsonArray desk = dashboard({}, user).value("leads").toArray();
            QVERIFY(!desk.isEmpty());
            for (const QJsonValue &v : desk)
                QVERIFY2(listed.contains(v.toObject().value("id").toInteger()), user.constData());
            const QSet<qint64> due = idsAt("/api/followups/reminders/", user, "lead_id");
            // An empty set of reminders is accepted for the two narrower viewers. The subset check
            // that follows holds for an empty set, so this line is what makes it meaningful for
            // the others.
            QVERIFY(!everyLead || !due.isEmpty());
            QVERIFY2(listed.contains(due), user.constData());
        }
    }

    // The dashboard's briefing is worked out from the viewer's desk: its overdue and today's
    // counts, its leads to work first among the desk's due ones, and a team leader's people
    // holding the desk's leads between them.
    void briefingIsTheDesks()
    {
        // Its scope is the viewer's LMS standing, never their username.
        const QList<QPair<QByteArray, QString>> viewers{{"lms.officer", "USER"}, {"lms.tl", "TL"}};
        for (const auto &[user, scope] : viewers) {
            const QJsonObject d = dashboard({}, user);
            const QJsonObject b = QJsonDocument::fromJson(call("GET", "/api/leads/ai/insights/", {}, user).body).object();
            QCOMPARE(b.value("scope").toString(), scope);
            // A title such as "3 overdue follow-ups" is cut at its first space into the key
            // "overdue follow-ups" and the number 3. A signal that is absent reads as 0, which
            // agrees with a dashboard count of 0.
            QHash<QString, int> counted; // by the signal's title, less its number
            for (const QJsonValue &v : b.value("signals").toArray()) {
                const QString title = v.toObject().value("title").toString();
                counted.insert(title.section(' ', 1), title.section(' ', 0, 0).toInt());
            }
            QCOMPARE(counted.value("overdue follow-ups"), d.value("overdue").toInt());
            QCOMPARE(counted.value("follow-ups due today"), d.value("today").toInt());
            // Due dates of the desk's leads by id; a lead without a date is kept with an invalid
            // one.
            QHash<qint64, QDate> due;
            for (const QJsonValue &v : d.value("leads").toArray())
                due.insert(v.toObject().value("id").toInteger(),
                           QDate::fromString(v.toObject().value("next_follow_up").toString().left(10), Qt::ISODate));
            const QJsonArray focus = b.value("focus").toArray();
            QVERIFY(!focus.isEmpty());
            for (const QJsonValue &v : focus) {
                const qint64 id = v.toObject().value("lead_id").toInteger();
                // The validity check is needed beside the comparison, because an invalid QDate
                // sorts before real dates and would pass as overdue.
                QVERIFY2(due.contains(id) && due.value(id).isValid() && due.value(id) <= indiaToday(),
                         qPrintable(QString::number(id)));
            }
            // Sums the open leads over the team rows. For the leader the sum must equal the desk's
            // total, so no lead is left out or counted twice; for the officer it must be 0.
            int held = 0;
            QSet<QString> people;
            for (const QJsonValue &v : b.value("team").toArray()) {
                held += v.toObject().value("open").toInt();
                people.insert(v.toObject().value("name").toString());
            }
            // A leader's rows name who holds each lead as the team rows do: a person, not a login.
            if (user == "lms.tl")
                for (const QJsonValue &v : focus) {
                    const QString owner = v.toObject().value("owner").toString();
                    QVERIFY2(people.contains(owner), qPrintable(owner));
                }
            QCOMPARE(held, user == "lms.tl" ? d.value("total").toInt() : 0);
        }
        // The administrator is asked separately, as only the scope is checked for this viewer.
        const QJsonObject admin =
            QJsonDocument::fromJson(call("GET", "/api/leads/ai/insights/", {}, "crm.admin").body)
                .object();
        QCOMPARE(admin.value("scope").toString(), QStringLiteral("ADMIN"));
    }

    // The team leader signs in as the application does; under the token the sign-in hands out,
    // the briefing is the team's (scope TL) and names each lead's holder and each team row by
    // the people table's name, never by login.
    void teamLeaderSignsInToTheTeamsBriefing()
    {
        // Built by hand and not through call, since the sign-in is sent before there is a token
        // and names its user in the body.
        QNetworkRequest login(m_server->url("/api/auth/login/"));
        login.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const Answer signedIn = QCoro::waitFor(send(m_nam, login, "POST", R"({"username":"lms.tl","password":"any"})"));
        QCOMPARE(signedIn.status, 200);
        const QJsonObject session = QJsonDocument::fromJson(signedIn.body).object();
        QCOMPARE(session.value("user").toObject().value("lms_role").toString(), QStringLiteral("TL"));
        QVERIFY(session.value("user").toObject().value("allowed_portals").toArray().contains("LMS"));
        // The rest of the slot depends on this token, so an empty one stops it here and not at a
        // confusing later comparison.
        const QByteArray token = session.value("access").toString().toLatin1();
        QVERIFY(!token.isEmpty());

        // The request carries only the token from the sign-in, so the scope in the answer has to
        // follow from that session.
        QNetworkRequest asking(m_server->url("/api/leads/ai/insights/"));
        asking.setRawHeader("Authorization", "Bearer " + token);
        const QJsonObject brief = QJsonDocument::fromJson(QCoro::waitFor(send(m_nam, asking, "GET", {})).body).object();
        QCOMPARE(brief.value("scope").toString(), QStringLiteral("TL"));

        const QHash<QString, QJsonObject> table = peopleTable(kFollowUpFixtures);
        QSet<QString> names;
        // The table is keyed by login and its rows hold the full names. Each name below must be
        // among the names and must not be a key, which rules out a login.
        for (const QJsonObject &p : table)
            names.insert(p.value("full_name").toString());
        const QJsonArray focus = brief.value("focus").toArray();
        const QJsonArray team = brief.value("team").toArray();
        // More than one team row is required, so a briefing that covers the leader alone does not
        // pass.
        QVERIFY(!focus.isEmpty() && team.size() > 1);
        for (const QJsonValue &v : focus) {
            const QString owner = v.toObject().value("owner").toString();
            QVERIFY2(names.contains(owner) && !table.contains(owner), qPrintable(owner));
        }
        for (const QJsonValue &v : team) {
            const QString name = v.toObject().value("name").toString();
            QVERIFY2(names.contains(name) && !table.contains(name), qPrintable(name));
        }
        // The holders are the leader's people: Neha Iyer's team and herself.
        for (const QJsonValue &v : team)
            QVERIFY2(QSet<QString>({"Neha Iyer", "Rahul Menon", "Meera Joshi", "Priya Nambiar"})
                         .contains(v.toObject().value("name").toString()),
                     qPrintable(v.toObject().value("name").toString()));
    }

    void oneLeadWithItsMeetings()
    {
        // Asking for one lead must return that lead's row alone, with its meetings inside it.
        const QJsonArray leads = dashboard("?lead=801").value("leads").toArray();
        QCOMPARE(leads.size(), 1);
        const QJsonArray meetings = leads.first().toObject().value("meetings").toArray();
        const Answer listed = call("GET", "/api/lead-meetings/801/");
        QCOMPARE(meetings.size(), QJsonDocument::fromJson(listed.body).array().size());
        // Without this, two empty lists would agree and the comparison above would show nothing.
        QVERIFY(!meetings.isEmpty());
    }

    // Logs a follow-up with a note, a date and a time, then reads the lead again to see that all
    // three reached it.
    void loggedFollowUpChangesTheLead()
    {
        // Two days ahead in the same calendar the other date checks use, so the lead becomes an
        // upcoming one.
        const QString date = indiaToday().addDays(2).toString(Qt::ISODate);
        const Answer a = call("POST", "/api/lead-followups/803/",
                              {{"note", "Spoke, will visit"}, {"follow_up_date", date},
                               {"follow_up_time", "09:05"}});
        QCOMPARE(a.status, 201);
        const QJsonObject lead =
            dashboard("?lead=803").value("leads").toArray().first().toObject();
        QCOMPARE(lead.value("next_follow_up").toString(), date);
        QCOMPARE(lead.value("last_note").toString(), QString("Spoke, will visit"));
        // The entry just logged is expected at the head of the list. Its time was sent as "09:05"
        // and comes back with seconds, "09:05:00".
        const QJsonObject first = lead.value("followups").toArray().first().toObject();
        QCOMPARE(first.value("follow_up_time").toString(), QString("09:05:00"));

        // A note of blanks alone counts as empty and is refused with an error text.
        const Answer refused = call("POST", "/api/lead-followups/803/", {{"note", " "}});
        QCOMPARE(refused.status, 400);
        QVERIFY(QJsonDocument::fromJson(refused.body).object().contains("error"));

        // The reminders have to agree with the dashboard after the write as well, whatever the new
        // date did to today's count.
        const Answer reminders = call("GET", "/api/followups/reminders/");
        QCOMPARE(reminders.status, 200);
        QCOMPARE(QJsonDocument::fromJson(reminders.body).array().size(),
                 dashboard().value("today").toInt());
    }

    // The default user can read the quick texts but neither add nor delete one; root.admin can do
    // both.
    void quickTextWritesNeedTheEditRight()
    {
        // The doubled braces are part of the text, a placeholder, and not C++ initialisation.
        const QJsonObject text{{"name", "Thanks"}, {"content", "Thank you {{name}}"}};
        QCOMPARE(call("POST", "/api/whatsapp-templates/", text).status, 403);
        QCOMPARE(call("DELETE", "/api/whatsapp-templates/1/").status, 403);
        const Answer made = call("POST", "/api/whatsapp-templates/", text, "root.admin");
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        // Read after the new text is added and before it is deleted, so the last comparison
        // expects exactly one row fewer than here.
        const QJsonArray listed =
            QJsonDocument::fromJson(call("GET", "/api/whatsapp-templates/").body).array();
        bool found = false;
        for (const QJsonValue &v : listed)
            found = found || v.toObject().value("id").toInteger() == id;
        QVERIFY(found);
        QCOMPARE(call("DELETE", QString("/api/whatsapp-templates/%1/").arg(id), {}, "root.admin").status,
                 204);
        QCOMPARE(QJsonDocument::fromJson(call("GET", "/api/whatsapp-templates/").body).array().size(),
                 listed.size() - 1);
    }

    void leadFromARecordingNeedsTheRight()
    {
        // The refusal is tried first, on the same recording and with the same body, so that only
        // the user differs between the 403 and the 200.
        QCOMPARE(call("POST", "/api/call-recordings/2/create-lead/", {{"name", "Ravi"}}).status, 403);
        QCOMPARE(call("POST", "/api/call-recordings/2/create-lead/", {{"name", "Ravi"}}, "root.admin").status,
                 200);
        // Reads the recordings again as the default user: the link to the new lead shows through
        // its name.
        for (const QJsonValue &v : QJsonDocument::fromJson(call("GET", "/api/call-recordings/").body).array())
            if (v.toObject().value("id").toInt() == 2)
                QCOMPARE(v.toObject().value("lead_name").toString(), QString("Ravi"));
    }

    // The portal's mailbox people of the fixtures: Rahul Menon's LMS one, Asha Rao's CRM one.
    static QByteArray mailboxOf(const QString &query)
    {
        // Chooses by the text of the query: "portal=CRM" anywhere in it gives crm.admin, anything
        // else lms.officer.
        return query.contains("portal=CRM") ? "crm.admin" : "lms.officer";
    }
    // The helpers here stand among the private slots, but they take parameters and return values,
    // so Qt Test does not run them as tests. Unlike dashboard, this one adds the question mark
    // itself. An empty user means the portal's default mailbox holder.
    QJsonObject folder(const QString &name, const QString &query, QByteArray user = {})
    {
        const Answer a = call("GET", "/api/mailbox/" + name + "/?" + query, {},
                              user.isEmpty() ? mailboxOf(query) : user);
        return QJsonDocument::fromJson(a.body).object();
    }
    // Takes the bare portal name and builds the query from it, so that mailboxOf can pick the same
    // user as folder does. The answer is the array of the conversation's mails.
    QJsonArray thread(const QString &key, const QString &portal, QByteArray user = {})
    {
        const QString query = "portal=" + portal;
        return QJsonDocument::fromJson(call("GET", "/api/mailbox/thread/" + key + "/?" + query, {},
                                            user.isEmpty() ? mailboxOf(query) : user)
                                           .body)
            .array();
    }
    // The user has to be given here, as the callers compare mailboxes of different people on the
    // same portal.
    QSet<QString> threadKeys(const QString &name, const QString &query, const QByteArray &user)
    {
        QSet<QString> keys;
        for (const QJsonValue &v : folder(name, query, user).value("results").toArray())
            keys.insert(v.toObject().value("thread_key").toString());
        return keys;
    }

    // Recomputes each listed conversation's figures from its own mails, for both portals and both
    // the inbox and sent folders.
    void mailboxCountsAgreeWithTheConversations()
    {
        for (const QString portal : {"LMS", "CRM"}) {
            for (const QString name : {"inbox", "sent"}) {
                const QJsonArray rows = folder(name, "portal=" + portal).value("results").toArray();
                QVERIFY(!rows.isEmpty());
                for (const QJsonValue &v : rows) {
                    const QJsonObject row = v.toObject();
                    const QJsonArray mails = thread(row.value("thread_key").toString(), portal);
                    QCOMPARE(row.value("message_count").toInt(), mails.size());
                    int unread = 0;
                    bool files = false;
                    for (const QJsonValue &m : mails) {
                        const QJsonObject mail = m.toObject();
                        // The condition adds 0 or 1. Only received mail can be unread: of two
                        // received mails, one of them read, and one sent mail, the count is 1.
                        unread += mail.value("direction") == QJsonValue("RECEIVED") && !mail.value("is_read").toBool();
                        files = files || !mail.value("attachments").toArray().isEmpty();
                    }
                    QCOMPARE(row.value("unread_count").toInt(), unread);
                    // One attachment on any mail of the conversation is enough to set the flag for
                    // the whole row.
                    QCOMPARE(row.value("has_attachment").toBool(), files);
                }
            }
            // These folders are only checked for having rows; their entries are not matched
            // against conversations.
            for (const QString name : {"spam", "drafts"})
                QVERIFY(!folder(name, "portal=" + portal).value("results").toArray().isEmpty());
        }
        // The filters keep what they name; the other portal's mail is never listed.
        for (const QJsonValue &v : folder("inbox", "portal=LMS&is_read=false").value("results").toArray())
            QVERIFY(v.toObject().value("unread_count").toInt() > 0);
        for (const QJsonValue &v : folder("spam", "portal=LMS&has_attachment=true").value("results").toArray())
            QVERIFY(v.toObject().value("has_attachment").toBool());
        for (const QJsonValue &v :
             folder("inbox", "portal=CRM", "crm.admin").value("results").toArray())
            QVERIFY(!v.toObject().value("thread_key").toString().startsWith("lms-"));
        // The space is percent-encoded because the query goes into the path as it stands. The
        // search must narrow the inbox to a single conversation.
        const QJsonArray found = folder("inbox", "portal=LMS&search=price%20list").value("results").toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().toObject().value("thread_key").toString(), QString("lms-offer-asha"));
    }

    // Each person reads their own mailbox of a portal they work: Neha Iyer and Rahul Menon hold
    // different LMS conversations, Vikram Menon and Asha Rao different CRM ones; another's mail
    // answers 404, a portal the person does not work 403.
    void everyoneReadsTheirOwnMailbox()
    {
        // Compared as a whole set, so an extra conversation from someone else's mailbox fails just
        // as a missing one does.
        QCOMPARE(threadKeys("inbox", "portal=LMS", "lms.tl"), QSet<QString>{"lms-demo-bala"});
        QVERIFY(!threadKeys("inbox", "portal=LMS", "lms.officer").contains("lms-demo-bala"));
        QVERIFY(threadKeys("inbox", "portal=LMS", "lms.officer").contains("lms-offer-asha"));
        QCOMPARE(threadKeys("inbox", "portal=CRM", "crm.multi"),
                 QSet<QString>{"crm-payment-kaveri"});
        QVERIFY(!threadKeys("inbox", "portal=CRM", "crm.admin").contains("crm-payment-kaveri"));
        QVERIFY(threadKeys("inbox", "portal=CRM", "root.admin").isEmpty());
        // Pairs of a user and a portal that user does not work. Both a folder and a conversation
        // are asked for, and both must answer 403, even where the conversation would not be found
        // under that portal.
        for (const auto &[user, query] :
             {std::pair{"hrms.user", "portal=LMS"}, std::pair{"hrms.user", "portal=CRM"},
              std::pair{"lms.officer", "portal=CRM"}, std::pair{"lms.tl", "portal=CRM"}}) {
            QVERIFY2(
                call("GET", QStringLiteral("/api/mailbox/inbox/?%1").arg(query), {}, user).status ==
                    403,
                user);
            QVERIFY2(call("GET",
                          QStringLiteral("/api/mailbox/thread/lms-offer-asha/?%1").arg(query), {},
                          user)
                             .status == 403,
                     user);
        }
        // Shows that the conversation exists for its holder, so the 404 on the next request is due
        // to who is asking.
        QVERIFY(!thread("lms-offer-asha", "LMS").isEmpty());
        QCOMPARE(call("GET", "/api/mailbox/thread/lms-offer-asha/?portal=LMS", {}, "lms.tl").status,
                 404);
        QCOMPARE(call("PATCH", "/api/mailbox/29503/read/", {{"is_read", true}, {"portal", "LMS"}},
                      "lms.tl")
                     .status,
                 404);
        // The refused mark must have left no trace: read by its holder, the last mail of the
        // conversation is still unread.
        QVERIFY(!thread("lms-offer-asha", "LMS").last().toObject().value("is_read").toBool());

        // What Neha Iyer sends leaves from her address into her Sent, never Rahul Menon's.
        QCOMPARE(call("POST", "/api/mailbox/send/",
                      {{"to_email", "asha.rao@raotraders.in"},
                       {"subject", "Re: Offer"},
                       {"message", "Hi"},
                       {"portal", "LMS"}},
                      "lms.tl")
                     .status,
                 201);
        // The Sent folder lists the latest first, so its first row is the mail just posted.
        const QJsonObject top =
            folder("sent", "portal=LMS", "lms.tl").value("results").toArray().first().toObject();
        QCOMPARE(top.value("from_email").toString(), QString("lms.tl@norvane.test"));
        // Recipient and subject fit a conversation in another person's mailbox, but the mail must
        // not join it: conversations are matched within the sender's own mailbox.
        QVERIFY(top.value("thread_key").toString() != "lms-offer-asha");
        QVERIFY(!threadKeys("sent", "portal=LMS", "lms.officer")
                     .contains(top.value("thread_key").toString()));
    }

    // One long sequence on the same mailbox, in which later counts build on the mails sent
    // earlier.
    void readMarksAndSendingChangeTheMailbox()
    {
        // Reading the unread mail of a conversation clears its unread count.
        const QJsonArray before = thread("lms-offer-asha", "LMS");
        // Stays 0 when nothing is unread, which the check after the loop catches. With several
        // unread mails the last would win, but the count of 0 expected below needs there to be
        // just one.
        qint64 unreadId = 0;
        for (const QJsonValue &m : before)
            if (!m.toObject().value("is_read").toBool())
                unreadId = m.toObject().value("id").toInteger();
        QVERIFY(unreadId > 0);
        // Tried under the wrong portal before the right one, so that the refusal is seen while the
        // mail is still unread.
        QCOMPARE(call("PATCH", QString("/api/mailbox/%1/read/").arg(unreadId), {{"is_read", true}, {"portal", "CRM"}}).status,
                 404); // not this portal's mail
        QCOMPARE(call("PATCH", QString("/api/mailbox/%1/read/").arg(unreadId), {{"is_read", true}, {"portal", "LMS"}}).status,
                 200);
        for (const QJsonValue &v : folder("inbox", "portal=LMS").value("results").toArray())
            if (v.toObject().value("thread_key") == QJsonValue("lms-offer-asha"))
                QCOMPARE(v.toObject().value("unread_count").toInt(), 0);

        // A reply joins its conversation and heads the Sent folder; a new subject starts one.
        const QJsonObject reply{{"to_email", "asha.rao@raotraders.in"}, {"subject", "Re: Offer"},
                                {"message", "Noted."}, {"portal", "LMS"}};
        QCOMPARE(call("POST", "/api/mailbox/send/", reply).status, 201);
        // Measured against the size taken before the reply. Mails run from oldest to newest within
        // a conversation, so the reply is the last, while folders put the newest first.
        QCOMPARE(thread("lms-offer-asha", "LMS").size(), before.size() + 1);
        QCOMPARE(thread("lms-offer-asha", "LMS").last().toObject().value("body").toString(), QString("Noted."));
        const QJsonArray sent = folder("sent", "portal=LMS").value("results").toArray();
        QCOMPARE(sent.first().toObject().value("thread_key").toString(), QString("lms-offer-asha"));
        // The name was not in the request; the conversation supplies it.
        QCOMPARE(sent.first().toObject().value("lead_name").toString(), QString("Asha Rao"));
        const QJsonObject fresh{{"to_email", "new.lead@example.in"}, {"subject", "Hello"},
                                {"message", "Welcome"}, {"portal", "LMS"}};
        QCOMPARE(call("POST", "/api/mailbox/send/", fresh).status, 201);
        const QJsonObject top = folder("sent", "portal=LMS").value("results").toArray().first().toObject();
        QCOMPARE(top.value("subject").toString(), QString("Hello"));
        // A subject and recipient that match nothing start a conversation holding this one mail.
        QCOMPARE(thread(top.value("thread_key").toString(), "LMS").size(), 1);
        // The CRM folder is read by its own default user, and its stated count must equal the rows
        // it returns.
        QCOMPARE(folder("sent", "portal=CRM").value("results").toArray().size(),
                 folder("sent", "portal=CRM").value("count").toInt());

        // Two addresses in one field do not make a valid address, and the whole mail is refused
        // with this exact text.
        const Answer bad = call("POST", "/api/mailbox/send/",
                                {{"to_email", "a@x.in, b@y.in"}, {"subject", "Hi"}, {"message", "x"}, {"portal", "LMS"}});
        QCOMPARE(bad.status, 400);
        QCOMPARE(QJsonDocument::fromJson(bad.body).object().value("error").toString(),
                 QString("Enter a valid email address."));
        // A spam mail read stays read.
        const QJsonObject spam = folder("spam", "portal=LMS&is_read=false").value("results").toArray().first().toObject();
        // Spam rows carry the mail's own id, so it can be marked directly without fetching a
        // conversation first.
        QCOMPARE(call("PATCH", QString("/api/mailbox/%1/read/").arg(spam.value("id").toInteger()),
                      {{"is_read", true}, {"portal", "LMS"}}).status, 200);
        // The mail must have dropped out of the unread filter when the folder is asked for again.
        for (const QJsonValue &v : folder("spam", "portal=LMS&is_read=false").value("results").toArray())
            QVERIFY(v.toObject().value("id") != spam.value("id"));
    }
};

NORVANE_TEST(TstDevServerLeadFollowUps)

#include "tst_devserver_lead_followups.moc"
