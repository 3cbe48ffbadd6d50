#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

namespace {

const QString kFollowUpFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

QDate indiaToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
}

} // namespace

// The development backend's follow-up dashboard is worked out from the lead records: its
// counts agree with the leads' dates, a lead is served alone, the meetings come from the
// meeting records, and a logged follow-up changes the lead.
class TstDevServerLeadFollowUps : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &user = "lms.officer")
    {
        QNetworkRequest request(m_server->url(path));
        request.setRawHeader("Authorization", bearerFor(user));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return QCoro::waitFor(send(m_nam, request, method,
                                   body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
    }
    QJsonObject dashboard(const QString &query = {})
    {
        const Answer a = call("GET", "/api/followups/dashboard/" + query);
        return QJsonDocument::fromJson(a.body).object();
    }

private slots:
    void init()
    {
        m_server = std::make_unique<DevServer>();
        QVERIFY2(m_server->start(kFollowUpFixtures, {QStringLiteral("--no-delays")}),
                 m_server->err.constData());
    }
    void cleanup() { m_server.reset(); }

    void countsAgreeWithTheLeads()
    {
        const QJsonObject d = dashboard();
        const QJsonArray leads = d.value("leads").toArray();
        QVERIFY(leads.size() >= 10);
        int today = 0, overdue = 0, upcoming = 0, fresh = 0;
        for (const QJsonValue &v : leads) {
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
        QCOMPARE(d.value("total").toInt(), leads.size());
        QVERIFY(today > 0 && overdue > 0 && upcoming > 0 && fresh > 0); // every state has a row
        QCOMPARE(d.value("teams").toArray().size(), 2);
    }

    void oneLeadWithItsMeetings()
    {
        const QJsonArray leads = dashboard("?lead=801").value("leads").toArray();
        QCOMPARE(leads.size(), 1);
        const QJsonArray meetings = leads.first().toObject().value("meetings").toArray();
        const Answer listed = call("GET", "/api/lead-meetings/801/");
        QCOMPARE(meetings.size(), QJsonDocument::fromJson(listed.body).array().size());
        QVERIFY(!meetings.isEmpty());
    }

    void loggedFollowUpChangesTheLead()
    {
        const QString date = indiaToday().addDays(2).toString(Qt::ISODate);
        const Answer a = call("POST", "/api/lead-followups/2904/",
                              {{"note", "Spoke, will visit"}, {"follow_up_date", date},
                               {"follow_up_time", "09:05"}});
        QCOMPARE(a.status, 201);
        const QJsonObject lead =
            dashboard("?lead=2904").value("leads").toArray().first().toObject();
        QCOMPARE(lead.value("next_follow_up").toString(), date);
        QCOMPARE(lead.value("last_note").toString(), QString("Spoke, will visit"));
        const QJsonObject first = lead.value("followups").toArray().first().toObject();
        QCOMPARE(first.value("follow_up_time").toString(), QString("09:05:00"));

        const Answer refused = call("POST", "/api/lead-followups/2904/", {{"note", " "}});
        QCOMPARE(refused.status, 400);
        QVERIFY(QJsonDocument::fromJson(refused.body).object().contains("error"));

        const Answer reminders = call("GET", "/api/followups/reminders/");
        QCOMPARE(reminders.status, 200);
        QCOMPARE(QJsonDocument::fromJson(reminders.body).array().size(),
                 dashboard().value("today").toInt());
    }

    void quickTextWritesNeedTheEditRight()
    {
        const QJsonObject text{{"name", "Thanks"}, {"content", "Thank you {{name}}"}};
        QCOMPARE(call("POST", "/api/whatsapp-templates/", text).status, 403);
        QCOMPARE(call("DELETE", "/api/whatsapp-templates/1/").status, 403);
        const Answer made = call("POST", "/api/whatsapp-templates/", text, "root.admin");
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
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
        QCOMPARE(call("POST", "/api/call-recordings/2/create-lead/", {{"name", "Ravi"}}).status, 403);
        QCOMPARE(call("POST", "/api/call-recordings/2/create-lead/", {{"name", "Ravi"}}, "root.admin").status,
                 200);
        for (const QJsonValue &v : QJsonDocument::fromJson(call("GET", "/api/call-recordings/").body).array())
            if (v.toObject().value("id").toInt() == 2)
                QCOMPARE(v.toObject().value("lead_name").toString(), QString("Ravi"));
    }
};

NORVANE_TEST(TstDevServerLeadFollowUps)

#include "tst_devserver_lead_followups.moc"
