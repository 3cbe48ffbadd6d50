/*
 * Runs the development backend over HTTP and cross-checks its party accounts for arithmetic
 * consistency. Each test starts with a server set up from the ledger fixtures, fetches JSON as one
 * admin user, and recomputes totals and running balances from the individual lines. Amounts are
 * converted to whole paise before any comparison, and a net balance is debit minus credit. The
 * second test uses the ledger's last balances as the reference for the party statements, so two
 * separate endpoints have to agree.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>
#include <memory>

using namespace devserver_test;

namespace {

const QString kLedgerFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// Converts a rupee amount to integer paise so that sums compare exactly. Rounding matters: 0.29 *
// 100 is slightly below 29 as a double, and plain truncation would give 28. A missing or
// non-numeric value counts as 0.
qint64 paise(const QJsonValue &v)
{
    return qint64(std::llround(v.toDouble() * 100));
}

// A two-digit year parses into the 1900s, so a century is added: "05-03-24" is read as 1924-03-05
// and becomes 2024-03-05. Text that does not parse stays an invalid date.
QDate ledgerDay(const QString &shown)
{
    return QDate::fromString(shown, QStringLiteral("dd-MM-yy")).addYears(100);
}

} // namespace

// The party books of the development backend: every ledger's running balances agree with its
// lines; each statement's opening plus its movements is its closing; a statement over all
// dates closes on the party's last ledger balance; the party lists name the parties of the
// ledger.
class TstDevServerLedger : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // Blocks until the reply arrives and returns its body as an object. A body that is not a JSON
    // object yields an empty one, so callers interested in errors pass status. It dereferences
    // m_server, so it can run only between init() and cleanup().
    QJsonObject get(const QString &path, int *status = nullptr)
    {
        QNetworkRequest request = requestAs(*m_server, "crm.admin", path);
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        if (status)
            *status = a.status;
        return QJsonDocument::fromJson(a.body).object();
    }

    QJsonArray ledger()
    {
        return get(QStringLiteral("/api/crm/ledger/")).value("ledger").toArray();
    }

    // Replays one statement from its opening, row by row, and compares each printed figure with
    // the recomputed one. The debit and credit sums cover the rows alone, while running also
    // includes the opening.
    static void checkStatementAdds(const QJsonObject &s)
    {
        const QJsonObject opening = s.value("opening").toObject();
        const QJsonObject sub = s.value("sub_total").toObject();
        const QJsonObject current = s.value("current_total").toObject();
        const QJsonObject closing = s.value("closing").toObject();
        qint64 debit = 0;
        qint64 credit = 0;
        qint64 running = paise(opening.value("debit")) - paise(opening.value("credit"));
        for (const QJsonValue &v : s.value("rows").toArray()) {
            const QJsonObject r = v.toObject();
            debit += paise(r.value("debit"));
            credit += paise(r.value("credit"));
            running += paise(r.value("debit")) - paise(r.value("credit"));
            const qint64 shown = paise(r.value("balance"));
            // Statement rows show a balance without a sign and name its side separately. An
            // opening debit of 100.00 followed by a credit of 150.00 makes running -5000, which
            // the row shows as 50.00 with side "Cr".
            QCOMPARE(r.value("balance_side").toString() == QLatin1String("Cr") ? -shown : shown,
                     running);
        }
        QCOMPARE(paise(sub.value("debit")), debit);
        QCOMPARE(paise(sub.value("credit")), credit);
        // The current total is the opening plus the rows on each side separately, not netted.
        QCOMPARE(paise(current.value("debit")), paise(opening.value("debit")) + debit);
        QCOMPARE(paise(current.value("credit")), paise(opening.value("credit")) + credit);
        QCOMPARE(paise(closing.value("debit")) - paise(closing.value("credit")), running);
        // The closing is netted, so at most one side may be non-zero.
        QVERIFY(paise(closing.value("debit")) == 0 || paise(closing.value("credit")) == 0);
    }

private slots:
    void init()
    {
        startAfresh(m_server, kLedgerFixtures);
    }
    void cleanup() { m_server.reset(); }

    // Every kind of party has a ledger; running balances are the lines' debits less credits;
    // two clients share a name and keep their own groups.
    void ledgerBalancesAgreeWithTheirLines()
    {
        const QJsonArray groups = ledger();
        QSet<QString> types;
        int rahul = 0;
        for (const QJsonValue &g : groups) {
            const QJsonObject group = g.toObject();
            types.insert(group.value("type").toString());
            if (group.value("type") == QLatin1String("Client") &&
                group.value("name") == QLatin1String("Rahul Mehta"))
                ++rahul;
            const QJsonArray lines = group.value("ledger").toArray();
            QVERIFY(!lines.isEmpty());
            qint64 running = 0;
            QDate previous;
            for (const QJsonValue &l : lines) {
                const QJsonObject line = l.toObject();
                running += paise(line.value("debit")) - paise(line.value("credit"));
                // Unlike statement rows, ledger balances carry their own sign and are compared
                // directly.
                QCOMPARE(paise(line.value("balance")), running);
                const QDate raw = QDate::fromString(line.value("raw_date").toString(), Qt::ISODate);
                QVERIFY(raw.isValid());
                QCOMPARE(ledgerDay(line.value("date").toString()), raw);
                // Lines must be in date order, though several may share a day. The first line has
                // no predecessor, so previous is still invalid there.
                QVERIFY(!previous.isValid() || previous <= raw);
                previous = raw;
            }
        }
        // Comparing whole sets makes an unexpected extra type fail as well as a missing one.
        QCOMPARE(types, (QSet<QString>{"Client", "Vendor", "Associate", "Stamp Duty", "TDS"}));
        QCOMPARE(rahul, 2);
    }

    // The party lists, and each party's statement: it adds up, and over all dates it closes on
    // the party's last ledger balance; a period's opening is the balance before it.
    void statementsAddUpAndAgreeWithTheLedger()
    {
        QHash<QString, qint64> lastBalance; // "Type/name/n" -> last balance
        QHash<QString, int> seen;
        for (const QJsonValue &g : ledger()) {
            const QJsonObject group = g.toObject();
            const QString key =
                group.value("type").toString() + '/' + group.value("name").toString();
            // Names can repeat within a type, so a running number completes the key: the two
            // clients become "Client/Rahul Mehta/0" and "Client/Rahul Mehta/1".
            const int n = seen[key]++;
            lastBalance.insert(
                key + '/' + QString::number(n),
                paise(group.value("ledger").toArray().last().toObject().value("balance")));
        }
        // Maps the type codes used in requests to the type names used in the ledger.
        const QHash<QString, QString> labels{
            {"CLIENT", "Client"}, {"VENDOR", "Vendor"}, {"BA", "Associate"}};
        for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
            const QJsonArray parties =
                get(QStringLiteral("/api/crm/statement-parties/?type=") + it.key())
                    .value("parties")
                    .toArray();
            QVERIFY2(!parties.isEmpty(), qPrintable(it.key()));
            QHash<QString, int> names;
            for (const QJsonValue &p : parties) {
                const QJsonObject party = p.toObject();
                QVERIFY(party.value("id").toInteger() > 0);
                QVERIFY(!party.value("code").toString().isEmpty());
                const QString name = party.value("name").toString();
                const QJsonObject s = get(QStringLiteral("/api/crm/party-statement/?type=%1&id=%2")
                                              .arg(it.key())
                                              .arg(party.value("id").toInteger()));
                checkStatementAdds(s);
                const QJsonObject closing = s.value("closing").toObject();
                // Rebuilds the ledger key by counting repeats of a name in list order. Same-named
                // parties therefore match only if the list and the ledger give them in the same
                // order.
                const QString key = it.value() + '/' + name + '/' + QString::number(names[name]++);
                QVERIFY2(lastBalance.contains(key), qPrintable(key));
                QCOMPARE(paise(closing.value("debit")) - paise(closing.value("credit")),
                         lastBalance.value(key));
            }
        }
        // These two types are requested without an id, and only their internal arithmetic is
        // checked.
        for (const char *type : {"STAMP_DUTY", "TDS"}) {
            const QJsonObject s =
                get(QStringLiteral("/api/crm/party-statement/?type=") + QString::fromLatin1(type));
            QVERIFY(!s.value("rows").toArray().isEmpty());
            checkStatementAdds(s);
        }

        // A period: the opening carries what came before it.
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
        const QString from = today.addDays(-65).toString(Qt::ISODate);
        const QString to = today.addDays(-1).toString(Qt::ISODate);
        const QJsonObject s =
            get(QStringLiteral("/api/crm/party-statement/?type=CLIENT&id=501&from=%1&to=%2")
                    .arg(from, to));
        checkStatementAdds(s);
        // The amount is in paise, so the expected opening debit is 125000.00.
        QCOMPARE(paise(s.value("opening").toObject().value("debit")), 12500000);
        QCOMPARE(s.value("period_from").toString(), today.addDays(-65).toString("dd-MM-yy"));

        // A client statement without an id must answer 400, and one with an unknown id 404.
        int status = 0;
        get(QStringLiteral("/api/crm/party-statement/?type=CLIENT"), &status);
        QCOMPARE(status, 400);
        get(QStringLiteral("/api/crm/party-statement/?type=CLIENT&id=999"), &status);
        QCOMPARE(status, 404);
    }
};
NORVANE_TEST(TstDevServerLedger)

#include "tst_devserver_ledger.moc"
