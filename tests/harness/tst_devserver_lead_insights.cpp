/*
 * Asks a development server for its lead insights and checks them against figures counted
 * independently from the same user's lead lists. The requests pass through get(), which turns any
 * answer other than 200 into a null value; insights(), listed() and allPages() build on it and
 * then yield empty results. Because two empty results would agree with each other, several tests
 * first require that there are rows. The server is set up before and dropped after each test
 * function, and the tests only read from it.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrlQuery>
#include <QTimeZone>
#include <QDateTime>
#include <memory>

using namespace devserver_test;

namespace {

const QString kInsightsFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// Finds the count of one value in a breakdown such as by_status. A value without a row counts as
// 0, so the sums in the filter test also hold for a source that no lead has.
qint64 countIn(const QJsonArray &rows, const QString &value)
{
    for (const QJsonValue &v : rows)
        if (v.toObject().value("value").toString() == value)
            return v.toObject().value("count").toInteger();
    return 0;
}

} // namespace

// The development backend's lead insights are worked out from the lead records the user's
// lead list shows: counts agree with the rows, filters narrow them, pages cover them.
class TstDevServerLeadInsights : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // Some paths answer with an array and others with an object, hence the common QJsonValue
    // return. Callers convert it with toArray() or toObject(), which give an empty container for
    // the null value of a failed request.
    QJsonValue get(const QString &path, const QByteArray &user)
    {
        QNetworkRequest request = requestAs(*m_server, user, path);
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        if (a.status != 200)
            return {};
        const QJsonDocument doc = QJsonDocument::fromJson(a.body);
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    // The query is appended directly after the question mark, so it starts without an ampersand,
    // as in "range=ALL&status=NEW".
    QJsonObject insights(const QString &query, const QByteArray &user = "lms.tl")
    {
        return get(QStringLiteral("/api/leads/insights/?") + query, user).toObject();
    }
    // The readable leads of the user's lead list.
    // The user's leads: the lead list and the lost leads, which the list leaves out.
    QList<QJsonObject> listed(const QByteArray &user)
    {
        // Both lists are needed for the totals to agree, as the insights count lost leads too.
        // Rows whose id is not a number are left out, because the tests match leads by numeric id.
        QList<QJsonObject> out;
        for (const char *path : {"/api/leads/?month=ALL", "/api/leads/lost/"})
            for (const QJsonValue &v : get(path, user).toArray())
                if (v.toObject().value("id").isDouble())
                    out.append(v.toObject());
        return out;
    }
    // Every lead of every page of the query.
    QList<QJsonObject> allPages(const QString &query, const QByteArray &user)
    {
        // The first request serves only to learn page_count; page 1 is then fetched again with the
        // rest, numbered from 1. With a count of 3, "range=ALL" is sent once plain and then with
        // "&page=1" to "&page=3". If the request fails the count is 0 and the list stays empty.
        QList<QJsonObject> out;
        const QJsonObject first = insights(query, user);
        const qint64 pages = first.value("page_count").toInteger();
        for (qint64 p = 1; p <= pages; ++p)
            for (const QJsonValue &v :
                 insights(query + QStringLiteral("&page=%1").arg(p), user).value("leads").toArray())
                out.append(v.toObject());
        return out;
    }

private slots:
    void init()
    {
        startAfresh(m_server, kInsightsFixtures);
    }
    void cleanup() { m_server.reset(); }

    // Lead dates follow the day the server starts, so "This Month" has rows on any day and
    // counts the listed leads created since the first of the month.
    void thisMonthHasTheMonthsLeads()
    {
        // The offset is in seconds: 19800 is 5 hours 30 minutes ahead of UTC. Both today and the
        // creation times are moved to it before the date is taken, since a lead created at 19:00
        // UTC on the last day of a month falls at 00:30 on the first of the next.
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
        const QDate first(today.year(), today.month(), 1);
        int expected = 0;
        for (const QJsonObject &lead : listed("lms.tl")) {
            const QDate created = QDateTime::fromString(lead.value("created_at").toString(), Qt::ISODate)
                                      .toTimeZone(QTimeZone(19800))
                                      .date();
            // The comparison adds 1 or 0. Both ends count, so a lead created on the first of the
            // month or today is included.
            expected += created >= first && created <= today;
        }
        // Without this, a month with no leads would pass as 0 equal to 0.
        QVERIFY(expected >= 1);
        const QJsonObject month = insights("range=MONTH");
        QCOMPARE(month.value("summary").toObject().value("total").toInt(), expected);
    }

    // A lead on the insights' page names its holder and team leader as the lead list does.
    void leadsNameTheirHolderAsTheListDoes()
    {
        for (const QByteArray &user : {QByteArray("lms.tl"), QByteArray("root.admin")}) {
            // Indexed by id, as the insights pages and the lead lists need not come in the same
            // order.
            QHash<qint64, QJsonObject> list;
            for (const QJsonObject &l : listed(user))
                list.insert(l.value("id").toInteger(), l);
            const QList<QJsonObject> page = allPages("range=ALL", user);
            QVERIFY(!page.isEmpty());
            for (const QJsonObject &l : page) {
                const QJsonObject inList = list.value(l.value("id").toInteger());
                // An id the lists do not hold gives an empty object. This catches an insights lead
                // that the user's own lists do not show, and names it in the failure message.
                QVERIFY2(!inList.isEmpty(), qPrintable(l.value("name").toString()));
                for (const char *field : {"assigned_to", "assigned_tl"})
                    QCOMPARE(l.value(QLatin1String(field)).toObject().value("username").toString(),
                             inList.value(QLatin1String(field)).toObject().value("username").toString());
            }
        }
    }

    void figuresAgreeWithTheLeadList()
    {
        for (const QByteArray &user : {QByteArray("lms.officer"), QByteArray("lms.tl")}) {
            const QList<QJsonObject> leads = listed(user);
            QVERIFY(!leads.isEmpty());
            const QJsonObject a = insights("range=ALL", user);
            const QJsonObject summary = a.value("summary").toObject();
            QCOMPARE(summary.value("total").toInteger(), leads.size());
            QCOMPARE(a.value("leads_total").toInteger(), leads.size());
            // Each breakdown has to add up to the number of listed leads, so a lead that is
            // missing from one or counted twice in it breaks the sum.
            qint64 byStatus = 0, bySource = 0, converted = 0, open = 0;
            for (const QJsonValue &v : a.value("by_status").toArray())
                byStatus += v.toObject().value("count").toInteger();
            for (const QJsonValue &v : a.value("by_source").toArray())
                bySource += v.toObject().value("count").toInteger();
            // Won and converted leads are closed and count as converted, as the lead views
            // count them.
            for (const QJsonObject &l : leads) {
                const QString status = l.value("status").toString();
                converted += status == "CONVERTED" || status == "WON";
                // Open is whatever is not converted, won or lost. With statuses NEW, WON, LOST and
                // CONVERTED the figures are 1 open and 2 converted, and the lost lead is in
                // neither.
                open += status != "CONVERTED" && status != "WON" && status != "LOST";
            }
            QCOMPARE(byStatus, leads.size());
            QCOMPARE(bySource, leads.size());
            QCOMPARE(summary.value("converted").toInteger(), converted);
            QCOMPARE(summary.value("open").toInteger(), open);
            qint64 matrix = 0;
            const QJsonObject m = a.value("matrix").toObject();
            // The matrix is an object of objects whose innermost values are counts. Only their sum
            // matters here, so the keys of both levels are ignored.
            for (auto it = m.begin(); it != m.end(); ++it)
                for (const QJsonValue &n : it.value().toObject())
                    matrix += n.toInteger();
            QCOMPARE(matrix, leads.size());
            // The points of the trend must cover the whole range: a lead older than the first
            // point would leave the sum short.
            qint64 trend = 0;
            for (const QJsonValue &p : a.value("trend").toObject().value("points").toArray())
                trend += p.toObject().value("count").toInteger();
            QCOMPARE(trend, leads.size());
            // The pages hold every listed lead once.
            QSet<qint64> paged;
            for (const QJsonObject &l : allPages("range=ALL", user))
                paged.insert(l.value("id").toInteger());
            QSet<qint64> ids;
            for (const QJsonObject &l : leads)
                ids.insert(l.value("id").toInteger());
            // Compared as sets of ids, so the order in which the pages deliver the leads plays no
            // part.
            QCOMPARE(paged, ids);
        }
    }

    void severalPagesTwoOwnersAndEmptyLists()
    {
        const QJsonObject a = insights("range=ALL");
        // A guard on the fixtures: with a single page or a single owner, the paging and owner
        // checks of the other tests would prove little.
        QVERIFY(a.value("page_count").toInteger() >= 2);
        QVERIFY(a.value("options").toObject().value("users").toArray().size() >= 2);
        QVERIFY(a.value("by_owner").toArray().size() >= 2);
        // Owners read by their names, never their logins.
        QSet<QString> names;
        // Collects the full names from the people table in the fixtures; a label that is a login
        // would not be among them and is shown in the failure message.
        for (const QJsonObject &p : peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)))
            names.insert(p.value("full_name").toString());
        for (const char *list : {"by_owner"})
            for (const QJsonValue &v : a.value(QLatin1String(list)).toArray())
                QVERIFY2(names.contains(v.toObject().value("label").toString()), qPrintable(v.toObject().value("label").toString()));
        for (const QJsonValue &v : a.value("options").toObject().value("users").toArray())
            QVERIFY2(names.contains(v.toObject().value("label").toString()), qPrintable(v.toObject().value("label").toString()));
        // A range in which no lead was created. The answer still has its usual shape, with a total
        // of 0, no source rows and one page, not zero pages.
        const QJsonObject none = insights("range=CUSTOM&from=2019-01-01&to=2019-01-31");
        QCOMPARE(none.value("summary").toObject().value("total").toInteger(), 0);
        QVERIFY(none.value("leads").toArray().isEmpty());
        QVERIFY(none.value("by_source").toArray().isEmpty());
        QCOMPARE(none.value("page_count").toInteger(), 1);
    }

    void filtersNarrowTheRows()
    {
        const QJsonObject all = insights("range=ALL");
        const QJsonObject web = insights("range=ALL&source=WEBSITE,REFERRAL");
        // Values separated by a comma widen the filter: leads from either source match, so the
        // total is the sum of the two counts taken from the unfiltered answer.
        QCOMPARE(web.value("summary").toObject().value("total").toInteger(),
                 countIn(all.value("by_source").toArray(), "WEBSITE")
                     + countIn(all.value("by_source").toArray(), "REFERRAL"));
        const QJsonObject fresh = insights("range=ALL&status=NEW");
        QCOMPARE(fresh.value("summary").toObject().value("total").toInteger(),
                 countIn(all.value("by_status").toArray(), "NEW"));
        // The owner is taken from the answer itself, so the test depends on no particular user.
        // The value is the user's id as text, which is why the loop below turns the numeric id of
        // assigned_to into a string before comparing.
        const QString owner =
            all.value("by_owner").toArray().first().toObject().value("value").toString();
        const QJsonObject mine = insights("range=ALL&user=" + owner);
        // Owner rows carry their number of leads as "total", where the status and source rows use
        // "count".
        QCOMPARE(mine.value("summary").toObject().value("total").toInteger(),
                 all.value("by_owner").toArray().first().toObject().value("total").toInteger());
        for (const QJsonObject &l : allPages("range=ALL&user=" + owner, "lms.tl"))
            QCOMPARE(QString::number(l.value("assigned_to").toObject().value("id").toInteger()),
                     owner);
        // Only the first page of each order is needed, as it starts with the extreme. Without a
        // sort parameter the newest lead comes first.
        const QJsonArray oldest = insights("range=ALL&sort=OLDEST").value("leads").toArray();
        const QJsonArray newest = insights("range=ALL").value("leads").toArray();
        // The times are compared as text, which follows time order as long as both are ISO strings
        // of the same form and offset. The strict comparison also requires that the two leads
        // differ in age.
        QVERIFY(oldest.first().toObject().value("created_at").toString()
                < newest.first().toObject().value("created_at").toString());
    }
};

NORVANE_TEST(TstDevServerLeadInsights)

#include "tst_devserver_lead_insights.moc"
