#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <QUrl>
#include <cmath>
#include <functional>

using namespace devserver_test;

namespace {

using Row = QJsonObject;

QString requestKey(const Row &r)
{
    return r.value("kind").toString() + QLatin1Char(':') + r.value("code").toString() +
           QLatin1Char(':') + QString::number(r.value("id").toInteger());
}

QString inboxDay(const QString &at)
{
    return QDateTime::fromString(at, Qt::ISODate)
        .toTimeZone(QTimeZone(19800))
        .date()
        .toString(Qt::ISODate);
}

} // namespace

// The approvals inbox answers the requests its filters keep: each query the screen sends
// narrows the whole inbox exactly as its filter says.
class TstDevServerApprovalsInbox : public QObject
{
    Q_OBJECT

    DevServer m_server;
    QNetworkAccessManager m_nam;
    QList<Row> m_all;

    QList<Row> queue(const QString &query)
    {
        const Answer a =
            call(m_nam, m_server, "crm.admin", "GET", "/api/crm/approvals/queue/?" + query);
        const QJsonObject body = QJsonDocument::fromJson(a.body).object();
        QList<Row> rows;
        for (const QJsonValue &v : body.value("results").toArray())
            rows.append(v.toObject());
        if (body.value("total").toInt() != rows.size())
            qWarning("total %d for %lld rows", body.value("total").toInt(), qlonglong(rows.size()));
        return rows;
    }

    Row firstWhere(const std::function<bool(const Row &)> &test) const
    {
        for (const Row &r : m_all)
            if (test(r))
                return r;
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)),
                 m_server.err.constData());
        m_all = queue("status=ALL&date_basis=requested");
        QVERIFY(m_all.size() > 10);
    }

    void filtersKeepWhatTheySay()
    {
        const Row decided =
            firstWhere([](const Row &r) { return !r.value("decided_at").toString().isEmpty(); });
        const Row onboarding =
            firstWhere([](const Row &r) { return r.value("kind") == "ONBOARDING"; });
        const Row partyRow = firstWhere([](const Row &r) { return r.value("kind") == "SALE"; });
        QVERIFY(!decided.isEmpty() && !onboarding.isEmpty() && !partyRow.isEmpty());
        const QString decidedDay = inboxDay(decided.value("decided_at").toString());
        const QString onbType = onboarding.value("onboarding_type").toString();
        const QString code = partyRow.value("code").toString();
        const QString party = partyRow.value("party_name").toString();

        // A requester of the person picker, by the table id the screen sends.
        const Answer peopleAnswer =
            call(m_nam, m_server, "crm.admin", "GET", "/api/crm/approvals/people/");
        QJsonObject requester;
        for (const QJsonValue &v : QJsonDocument::fromJson(peopleAnswer.body).array())
            if (v.toObject().value("is_requester").toBool() && requester.isEmpty())
                requester = v.toObject();
        QVERIFY2(!requester.isEmpty(), peopleAnswer.body.constData());
        const QString requesterName = requester.value("name").toString();

        const auto is = [](const char *field, const QString &value) {
            return [field, value](const Row &r) { return r.value(field).toString() == value; };
        };
        const auto pending = [](const Row &r) { return r.value("status") == "PENDING"; };
        const struct
        {
            QString query;
            std::function<bool(const Row &)> keeps;
        } cases[] = {
            {"status=PENDING&date_basis=requested&kind=PAYMENT",
             [&](const Row &r) { return pending(r) && r.value("kind") == "PAYMENT"; }},
            {"status=PENDING&date_basis=requested&kind=SALE,TDS",
             [&](const Row &r) {
                 return pending(r) && (r.value("kind") == "SALE" || r.value("kind") == "TDS");
             }},
            {"status=APPROVED&date_basis=requested", is("status", "APPROVED")},
            {"status=PENDING&date_basis=requested&kind=ONBOARDING&onb_type=" + onbType,
             [&](const Row &r) {
                 return pending(r) && r.value("kind") == "ONBOARDING" &&
                        r.value("onboard_as").toString().isEmpty() &&
                        r.value("onboarding_type") == onbType;
             }},
            {"status=ALL&date_basis=requested&q=" +
                 QString::fromLatin1(QUrl::toPercentEncoding(code)),
             [&](const Row &r) {
                 return r.value("code").toString().contains(code, Qt::CaseInsensitive);
             }},
            {"status=ALL&date_basis=requested&party_q=" +
                 QString::fromLatin1(QUrl::toPercentEncoding(party)),
             [&](const Row &r) {
                 return r.value("party_name").toString().contains(party, Qt::CaseInsensitive);
             }},
            {"status=ALL&date_basis=requested&requester_id=" +
                 requester.value("id").toVariant().toString(),
             is("requested_by", requesterName)},
            {"status=ALL&date_basis=decided&date_from=" + decidedDay + "&date_to=" + decidedDay,
             [&](const Row &r) {
                 return !r.value("decided_at").toString().isEmpty() &&
                        inboxDay(r.value("decided_at").toString()) == decidedDay;
             }},
            {"status=PENDING&date_basis=requested&age_max_days=1",
             [&](const Row &r) {
                 return pending(r) && r.contains("age_days") && r.value("age_days").toInt() <= 1;
             }},
            {"status=PENDING&date_basis=requested&age_min_days=8",
             [&](const Row &r) { return pending(r) && r.value("age_days").toInt() >= 8; }},
        };
        for (const auto &c : cases) {
            QSet<QString> expected;
            for (const Row &r : m_all)
                if (c.keeps(r))
                    expected.insert(requestKey(r));
            QSet<QString> answered;
            for (const Row &r : queue(c.query))
                answered.insert(requestKey(r));
            // Each case keeps some requests and leaves others, so the filter is seen at work.
            QVERIFY2(!expected.isEmpty() && expected.size() < m_all.size(), qPrintable(c.query));
            QVERIFY2(answered == expected,
                     qPrintable(c.query + QStringLiteral(": %1 answered, %2 expected")
                                              .arg(answered.size())
                                              .arg(expected.size())));
        }
    }

    // Every request was raised within the last weeks, a pending one waits the whole India days
    // since it was raised and a decided one took the hours between its dates; a payment group
    // waits as long as the payments the approval screen lists for it.
    void waitingFollowsTheDates()
    {
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
        for (const Row &r : m_all) {
            const QString key = requestKey(r);
            const QDate raised = QDate::fromString(inboxDay(r.value("requested_at").toString()), Qt::ISODate);
            QVERIFY2(raised.isValid() && raised <= today && raised.daysTo(today) <= 60,
                     qPrintable(key + " raised " + r.value("requested_at").toString()));
            if (r.value("status") == "PENDING") {
                QVERIFY2(r.value("age_days").toInteger(-1) == raised.daysTo(today),
                         qPrintable(key + QStringLiteral(" waits %1").arg(r.value("age_days").toInteger())));
                continue;
            }
            const QDateTime from = QDateTime::fromString(r.value("requested_at").toString(), Qt::ISODate);
            const QDateTime to = QDateTime::fromString(r.value("decided_at").toString(), Qt::ISODate);
            QVERIFY2(to.isValid() && from <= to, qPrintable(key));
            QCOMPARE(r.value("turnaround_hours").toDouble(), std::round(from.secsTo(to) / 360.0) / 10.0);
        }

        const Answer groups =
            call(m_nam, m_server, "crm.admin", "GET", "/api/crm/payments/?status=PENDING");
        QHash<QString, qint64> oldest; // group code -> days its oldest payment waits
        for (const QJsonValue &v : QJsonDocument::fromJson(groups.body).array()) {
            const QJsonObject p = v.toObject();
            const QString at = p.value("created_at").toString().isEmpty() ? p.value("payment_date").toString()
                                                                           : p.value("created_at").toString();
            const qint64 days = QDate::fromString(inboxDay(at), Qt::ISODate).daysTo(today);
            const QString code = p.value("group_code").toString();
            oldest[code] = std::max(oldest.value(code, 0), days);
        }
        QVERIFY2(!oldest.isEmpty(), groups.body.constData());
        int payments = 0;
        for (const Row &r : m_all) {
            if (r.value("kind") != "PAYMENT" || r.value("status") != "PENDING")
                continue;
            ++payments;
            const QString code = r.value("code").toString();
            QVERIFY2(oldest.contains(code), qPrintable(code));
            QCOMPARE(r.value("age_days").toInteger(), oldest.value(code));
        }
        QCOMPARE(payments, int(oldest.size()));
    }
};
NORVANE_TEST(TstDevServerApprovalsInbox)

#include "tst_devserver_approvals_inbox.moc"
