/*
 * Exercises the training programmes, their reports and the learning library of the development
 * backend, as HR, as a participant and as a super user. Calls block and return the raw answer;
 * successful reads are parsed into objects whose rows are then picked by id. The slots that only
 * read compare the server's own figures with each other and with known records, while the others
 * write first and read again to see that the change was kept. Since a fresh server is started for
 * each slot, ids such as 901 to 905 and the expected counts hold at the start of every one.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

// The training records of the development backend: HR sees every programme in every phase with
// figures that agree with the roll; a participant sees only their own; roll marks, check-in,
// feedback, cancel and creates change the records; the library refuses a link without a scheme.
class TstDevServerTraining : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // A non-empty key makes a create repeatable: createsAreKeyedAndTheLibraryChecksLinks() sends
    // the same key twice and gets one programme.
    Answer call(const QByteArray &user, const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &key = {})
    {
        // Qualified because the member of the same name hides the namespace's function inside this
        // class.
        return devserver_test::call(m_nam, *m_server, user, method, path, body, key);
    }

    // Any status other than 200 gives an empty object, so the body of an error is not mistaken for
    // a record. Slots that expect a refusal use call() and look at the status.
    QJsonObject get(const QByteArray &user, const QString &path)
    {
        const Answer a = call(user, "GET", path);
        return a.status == 200 ? QJsonDocument::fromJson(a.body).object() : QJsonObject();
    }

    // Gives an empty object when no row has this id, so a check on a missing row compares against
    // an absent value and not against a neighbour's.
    static QJsonObject byId(const QJsonArray &rows, qint64 id)
    {
        for (const QJsonValue &v : rows)
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }

    // The offset is in seconds: 19800 is 5 hours 30 minutes ahead of UTC. At 19:00 UTC it is
    // already 00:30 there, so the next day's date is returned. The time zone of the machine
    // running the tests plays no part.
    static QString today()
    {
        return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date().toString(Qt::ISODate);
    }

private slots:
    void init()
    {
        // No fixture path is passed here, so the server starts on whatever startAfresh() uses by
        // default.
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    void hrSeesEveryPhaseAndFiguresAgreeWithTheRoll()
    {
        const QJsonObject list = get("hrms.user", "/api/hrms/training/programs/");
        QCOMPARE(list.value("can_view_all").toBool(), true);
        QCOMPARE(list.value("can_edit").toBool(), true);
        const QJsonArray rows = list.value("results").toArray();
        // Trainers come as stored: the list of trainers, and "trainer" only on the older record.
        QCOMPARE(byId(rows, 901).value("trainers").toArray().first().toObject().value("name").toString(),
                 QStringLiteral("Chitra Iyer"));
        QVERIFY(!byId(rows, 901).contains("trainer"));
        QCOMPARE(byId(rows, 905).value("trainer").toString(), QStringLiteral("Building safety officer"));
        QSet<QString> phases;
        // The list carries summary figures and the detail the rows behind them, so the detail of
        // each programme is fetched and counted again.
        for (const QJsonValue &v : rows) {
            const QJsonObject p = v.toObject();
            phases.insert(p.value("phase").toString());
            const QJsonObject detail = get("hrms.user", QStringLiteral("/api/hrms/training/programs/%1/").arg(p.value("id").toInteger()));
            QCOMPARE(detail.value("id"), p.value("id"));
            QCOMPARE(detail.value("participants").toArray().size(), p.value("participant_count").toInt());
            // The marks are counted twice, from the days here and from the seats below. A day with
            // 2 present and 1 absent and another with no marks give 3, so the seats must hold
            // exactly three entries that are not PENDING.
            int marked = 0;
            for (const QJsonValue &d : detail.value("days").toArray())
                marked += d.toObject().value("present_count").toInt() + d.toObject().value("absent_count").toInt();
            int onSeats = 0;
            for (const QJsonValue &s : detail.value("participants").toArray()) {
                const QJsonObject days = s.toObject().value("days").toObject();
                // The days of a seat are an object and not an array, with one entry per day, hence
                // the iterator over its values.
                for (auto it = days.begin(); it != days.end(); ++it)
                    onSeats += it.value().toObject().value("attendance").toString() != u"PENDING";
            }
            QCOMPARE(onSeats, marked);
            QCOMPARE(detail.value("feedback").toArray().size(), p.value("feedback_count").toInt());
        }
        // Compared as whole sets: a phase without any programme fails just as an unknown phase
        // would.
        QCOMPARE(phases, (QSet<QString>{"UPCOMING", "ONGOING", "COMPLETED", "CANCELLED"}));
        const QJsonObject posh = byId(rows, 901);
        QCOMPARE(posh.value("present_count").toInt(), 3);
        QCOMPARE(posh.value("absent_count").toInt(), 1);
        QCOMPARE(posh.value("avg_rating").toDouble(), 4.5);
        const QJsonObject week = byId(rows, 902);
        // Each of the four days has its own entry in day_times.
        QCOMPARE(week.value("days").toArray().size(), 4);
        QCOMPARE(week.value("day_times").toArray().size(), 4);
        // Only a lower bound is checked for the days still to be marked, so an exact number is not
        // tied to this record.
        QVERIFY(week.value("days_to_mark").toInt() >= 1);
        // rollCheckInAndFeedbackChangeTheRecords() starts from this state and expects the flag to
        // be false once the check-in is made.
        QCOMPARE(week.value("can_check_in").toBool(), true);
        const QJsonArray reports = get("hrms.user", "/api/hrms/training/reports/").value("results").toArray();
        QCOMPARE(byId(reports, 1).value("program_title").toString(), QStringLiteral("POSH awareness session"));
        const QJsonObject library = get("hrms.user", "/api/hrms/learning-material/");
        // The starting size for the library; one accepted create in a later slot raises it to 5.
        QCOMPARE(library.value("results").toArray().size(), 4);
        QCOMPARE(library.value("categories").toArray().size(), 3);
    }

    void aParticipantSeesOnlyTheirOwn()
    {
        const QJsonObject list = get("crm.admin", "/api/hrms/training/programs/");
        QCOMPARE(list.value("can_view_all").toBool(), false);
        QSet<qint64> ids;
        for (const QJsonValue &v : list.value("results").toArray())
            ids.insert(v.toObject().value("id").toInteger());
        // The exact set is compared, so a programme too many fails as surely as one too few.
        QCOMPARE(ids, (QSet<qint64>{901, 904}));
        // 902 exists, as HR's list shows, but an outsider gets 404 and not 403, which does not
        // tell them that it is there.
        QCOMPARE(call("crm.admin", "GET", "/api/hrms/training/programs/902/").status, 404);
        const QJsonObject mine = get("crm.admin", "/api/hrms/training/programs/901/");
        // The roll is left out of the answer altogether, key included; the participant finds their
        // own mark and feedback under the my_ keys instead.
        QVERIFY(!mine.contains("participants"));
        QCOMPARE(mine.value("my_attendance").toString(), QStringLiteral("PRESENT"));
        QCOMPARE(mine.value("my_feedback").toObject().value("rating").toInt(), 5);
        QCOMPARE(call("crm.admin", "GET", "/api/hrms/training/reports/").status, 403);
        // The body lacks nearly everything a programme needs, yet the answer is 403 and not 400:
        // the right to create is settled before the content is.
        QCOMPARE(call("crm.admin", "POST", "/api/hrms/training/programs/", QJsonObject{{"title", "X"}}).status, 403);
    }

    void rollCheckInAndFeedbackChangeTheRecords()
    {
        const QString path = "/api/hrms/training/programs/902/";
        // The day is named explicitly because a programme over several days keeps a mark per day,
        // and it must be one of the programme's own days.
        const Answer saved = call("hrms.user", "POST", path + "attendance/",
                                  QJsonObject{{"marks", QJsonArray{QJsonObject{{"employee", 14}, {"attendance", "PRESENT"}, {"remarks", ""}}}},
                                              {"day", today()}});
        QCOMPARE(saved.status, 200);
        QJsonObject record = QJsonDocument::fromJson(saved.body).object();
        // Stays empty if none of the days is today; the count then reads 0 and the check below
        // fails.
        QJsonObject todayRow;
        for (const QJsonValue &d : record.value("days").toArray())
            if (d.toObject().value("date").toString() == today())
                todayRow = d.toObject();
        // Read before the check-in that follows, so the count reflects the mark just saved for
        // employee 14.
        QCOMPARE(todayRow.value("present_count").toInt(), 1);
        const Answer checkIn = call("hrms.user", "POST", path + "check-in/", QJsonObject{});
        QCOMPARE(checkIn.status, 200);
        record = QJsonDocument::fromJson(checkIn.body).object();
        // Checking in uses up the offer for the day and records the same mark that HR would have
        // set by hand.
        QCOMPARE(record.value("can_check_in").toBool(), false);
        QCOMPARE(record.value("my_attendance").toString(), QStringLiteral("PRESENT"));
        // An empty QJsonValue is sent as an explicit null, so feedback must be accepted without a
        // rating for the trainer.
        const Answer rated = call("hrms.user", "POST", path + "feedback/",
                                  QJsonObject{{"rating", 4}, {"trainer_rating", QJsonValue()}, {"comments", ""}});
        QCOMPARE(rated.status, 200);
        // Fetched again instead of taken from the answer, to show that the rating was stored.
        QCOMPARE(get("hrms.user", path).value("feedback_count").toInt(), 1);
        // An upcoming programme's roll waits for its day.
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/training/programs/903/attendance/",
                      QJsonObject{{"marks", QJsonArray{}}}).status, 400);
        // Comes after the refused roll, so that the 400 above is given to a programme that is
        // still upcoming and not to a cancelled one. An empty reason is accepted.
        const Answer cancelled = call("hrms.user", "POST", "/api/hrms/training/programs/903/cancel/", QJsonObject{{"reason", ""}});
        QCOMPARE(QJsonDocument::fromJson(cancelled.body).object().value("phase").toString(), QStringLiteral("CANCELLED"));
    }

    void createsAreKeyedAndTheLibraryChecksLinks()
    {
        const QJsonObject body{{"title", "New joiner basics"}, {"category", ""}, {"trainers", QJsonArray{}}, {"mode", "IN_PERSON"},
                               {"venue", "Room 2"}, {"meeting_link", ""}, {"description", ""},
                               {"start_at", "2030-01-10T10:00:00+05:30"}, {"end_at", "2030-01-10T13:00:00+05:30"},
                               {"day_times", QJsonArray{}}, {"participants", QJsonArray{11}}};
        const Answer first = call("hrms.user", "POST", "/api/hrms/training/programs/", body, "key-1");
        // Same body and same key as the first create, as after a lost reply. The server must
        // answer with the programme it already made.
        const Answer again = call("hrms.user", "POST", "/api/hrms/training/programs/", body, "key-1");
        QCOMPARE(first.status, 201);
        const qint64 id = QJsonDocument::fromJson(first.body).object().value("id").toInteger();
        QCOMPARE(QJsonDocument::fromJson(again.body).object().value("id").toInteger(), id);
        // Six programmes from the start plus one; a second copy from the repeated create would
        // make it 8.
        QCOMPARE(get("hrms.user", "/api/hrms/training/programs/").value("results").toArray().size(), 7);
        // Read as crm.admin, who sees only their own programmes, so this also proves that
        // participant 11 was put on the roll. The start lies far ahead, hence the phase.
        QCOMPARE(byId(get("crm.admin", "/api/hrms/training/programs/").value("results").toArray(), id)
                     .value("phase").toString(), QStringLiteral("UPCOMING"));
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/learning-material/",
                      QJsonObject{{"title", "Course"}, {"link", "course.example.com"}}).status, 400);
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/learning-material/",
                      QJsonObject{{"title", "Course"}, {"link", "https://course.example.com"}, {"category", "Product"}}).status, 201);
        // Four materials plus the one with a full link; the refused link must not have left a
        // record behind.
        QCOMPARE(get("hrms.user", "/api/hrms/learning-material/").value("results").toArray().size(), 5);
        QCOMPARE(call("hrms.user", "DELETE", "/api/hrms/training/programs/" + QString::number(id) + "/").status, 200);
        QCOMPARE(call("hrms.user", "GET", "/api/hrms/training/programs/" + QString::number(id) + "/").status, 404);
    }

    // An organiser without an employee record (the super user) is named as a person, not by login.
    void whatAnOrganiserFilesCarriesTheirName()
    {
        const QJsonObject body{{"title", "Data privacy refresher"}, {"category", "Compliance"}, {"trainers", QJsonArray{}},
                               {"mode", "IN_PERSON"}, {"venue", "Board room"}, {"meeting_link", ""}, {"description", ""},
                               {"start_at", "2030-01-10T10:00:00+05:30"}, {"end_at", "2030-01-10T13:00:00+05:30"},
                               {"day_times", QJsonArray{}}, {"participants", QJsonArray{12}}};
        // No key is passed, so this is a plain create that nothing repeats.
        const Answer program = call("root.admin", "POST", "/api/hrms/training/programs/", body);
        QCOMPARE(program.status, 201);
        QCOMPARE(QJsonDocument::fromJson(program.body).object().value("created_by_name").toString(), QStringLiteral("Root Admin"));
        const Answer material = call("root.admin", "POST", "/api/hrms/learning-material/",
                                     QJsonObject{{"title", "Course"}, {"link", "https://course.example.com"}});
        QCOMPARE(material.status, 201);
        // The library has its own field for the person, so the name is checked for both kinds of
        // record.
        QCOMPARE(QJsonDocument::fromJson(material.body).object().value("uploaded_by_name").toString(), QStringLiteral("Root Admin"));
    }

    // A material's uploaded file is served back as it was uploaded, not a stand-in.
    void uploadedMaterialIsServedAsSent()
    {
        // Sent as multipart, unlike the JSON creates above, because a file comes with it under the
        // part name "files".
        const Answer made = sendParts(m_nam, *m_server, "hrms.user", "POST", "/api/hrms/learning-material/",
                                      {{"title", "Handbook"}, {"category", "Policy"}}, {{"files", "handbook.pdf"}});
        QCOMPARE(made.status, 201);
        const QString url = QJsonDocument::fromJson(made.body).object().value("files").toArray().first().toObject().value("file").toString();
        // The address is a path on the server, which is why it can be handed to call() as it
        // stands.
        QCOMPARE(url, QStringLiteral("/media/learning/handbook.pdf"));
        const Answer served = call("hrms.user", "GET", url);
        QCOMPARE(served.status, 200);
        // The slot passes only a file name, so the content comes from sendParts(); these bytes
        // must stay equal to what that helper writes into a file part.
        QCOMPARE(served.body, QByteArray("%PDF-1.4 scan"));
        QCOMPARE(served.contentType, QByteArray("application/pdf"));
    }
};

// The moc include below belongs with the Q_OBJECT class in this .cpp file; without it the class
// would lack its meta-object code at link time.
NORVANE_TEST(TstDevServerTraining)
#include "tst_devserver_training.moc"
