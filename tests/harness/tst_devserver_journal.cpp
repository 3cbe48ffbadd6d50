/*
 * Runs the journal endpoints of a development backend as different users and checks that the
 * answers agree with each other. A test usually reads a balance row, turns it into a request with
 * draft, posts that as the maker crm.multi or decides as the checker crm.admin, then reads the
 * entries and balances again to see the effect. Unlike a signed-in session, the user is an
 * argument of the request, so one test can switch between both sides freely. The tests lean on
 * fixture codes such as SL-101 and JE-1, and init starts the server anew because several of them
 * change records.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>
#include <memory>

using namespace devserver_test;

namespace {

const QString kJournalFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// Returns the first row whose field equals the value, or an empty object when none does, so
// callers use isEmpty to ask whether a row is there. Only text fields can be searched: toString
// gives an empty string for a number, so looking up an id this way would find nothing.
QJsonObject findRow(const QJsonArray &rows, const QString &key, const QString &value)
{
    for (const QJsonValue &v : rows)
        if (v.toObject().value(key).toString() == value)
            return v.toObject();
    return {};
}

} // namespace

// The journal desk of the development backend: the meta of the maker and of the checker,
// entries in every status with summaries that count their rows, open balances worked out from
// due and settled amounts, the preview from the draft, and creates and decisions that change
// the records, refused where the server must refuse.
class TstDevServerJournal : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // The key marks a create request so that a resend can be recognised; reads, previews and
    // decisions leave it empty.
    Answer fetch(const QByteArray &user, const QByteArray &method, const QString &path,
                 const QJsonObject &body = {}, const QByteArray &key = {})
    {
        return devserver_test::call(m_nam, *m_server, user, method, path, body, key);
    }

    // Drops the status: a body that is not a JSON object becomes an empty object. Refusals are
    // therefore checked through fetch.
    QJsonObject object(const QByteArray &user, const QString &path)
    {
        return QJsonDocument::fromJson(fetch(user, "GET", path).body).object();
    }

    // Balances are read as the checker, also in tests where the maker then acts on them.
    QJsonObject balances(const QString &query = {})
    {
        return object("crm.admin", QStringLiteral("/api/crm/journal/open-balances/") + query);
    }
    QJsonObject entries(const QByteArray &user = "crm.admin", const QString &query = {})
    {
        return object(user, QStringLiteral("/api/crm/journal/entries/") + query);
    }

    // Builds the request body for an entry against a balance row. The deal fields are copied as
    // JSON values, so they go back in the type the server sent. The amount stays text, which lets
    // a test send "250.00" or "abc" as it stands. The narration is empty, so a reason that demands
    // one is refused.
    static QJsonObject draft(const QJsonObject &balance, const QString &amount,
                             const QString &reason = QStringLiteral("ROUND_OFF"))
    {
        return {{"deal_type", balance.value("deal_type")},
                {"deal_id", balance.value("deal_id")},
                {"bucket", balance.value("bucket")},
                {"amount", amount},
                {"reason", reason},
                {"narration", ""},
                {"entry_date", QDateTime::currentDateTimeUtc()
                                   .toTimeZone(QTimeZone(19800))
                                   .date()
                                   .toString("yyyy-MM-dd")}};
    }

private slots:
    void init()
    {
        startAfresh(m_server, kJournalFixtures);
    }
    void cleanup() { m_server.reset(); }

    // A maker and a checker sign in with their own meta; someone else has no access.
    void makerAndChecker()
    {
        const QJsonObject checker = object("crm.admin", "/api/crm/journal/meta/");
        // The id matters further on: entriesAgreeWithTheirSummary takes 1 as the checker's own id
        // when it works out what awaits them.
        QCOMPARE(checker.value("user_id").toInt(), 1);
        QVERIFY(checker.value("can_approve").toBool());
        const QJsonObject maker = object("crm.multi", "/api/crm/journal/meta/");
        QCOMPARE(maker.value("user_id").toInt(), 4);
        QVERIFY(!maker.value("can_approve").toBool());
        QVERIFY(maker.value("can_create").toBool());
        QVERIFY(!maker.value("reasons").toArray().isEmpty());
        QVERIFY(!maker.value("buckets").toArray().isEmpty());
        // Signed in but without access to the desk, hence 403 and not an empty meta.
        QCOMPARE(fetch("hrms.user", "GET", "/api/crm/journal/meta/").status, 403);
    }

    // Entries in every status; the summary counts the rows it stands for; filters narrow.
    void entriesAgreeWithTheirSummary()
    {
        const QJsonObject all = entries();
        const QJsonArray rows = all.value("rows").toArray();
        QSet<QString> statuses;
        double pendingAmount = 0;
        int pending = 0, awaiting = 0;
        for (const QJsonValue &v : rows) {
            const QJsonObject e = v.toObject();
            statuses.insert(e.value("status").toString());
            if (e.value("status") == "PENDING") {
                ++pending;
                pendingAmount += e.value("amount").toDouble();
                // The comparison adds 1 or 0. Entries the checker raised are left out, since
                // nobody may approve their own: with three pending and one of them the checker's,
                // two are awaiting.
                awaiting += e.value("created_by_id").toInt() != 1;
            }
            // The time must come in a form without the ISO "T" between date and time.
            QVERIFY(!e.value("created_at").toString().contains('T'));
        }
        // Compared as a whole set, so a missing status fails, and so does an unknown one.
        QCOMPARE(statuses, (QSet<QString>{"PENDING", "APPROVED", "REJECTED", "REVERSED"}));
        const QJsonObject summary = all.value("summary").toObject();
        QCOMPARE(summary.value("pending_count").toInt(), pending);
        QCOMPARE(summary.value("pending_amount").toDouble(), pendingAmount);
        QCOMPARE(summary.value("awaiting_me").toInt(), awaiting);
        QVERIFY(summary.value("approved_month_count").toInt() >= 1);
        // The filtered list has to give the same number as the count made by hand from the
        // unfiltered rows.
        QCOMPARE(entries("crm.admin", "?status=PENDING").value("rows").toArray().size(), pending);
        QCOMPARE(entries("crm.admin", "?search=SL-104").value("rows").toArray().size(), 1);
        // The maker may not approve: nothing waits on them.
        QCOMPARE(entries("crm.multi").value("summary").toObject().value("awaiting_me").toInt(), 0);
    }

    // Open balances: the open amount is |due − settled|, pending entries block their balance,
    // the filters narrow and the summary sums the rows.
    void openBalancesAgreeWithTheirRows()
    {
        const QJsonObject all = balances();
        const QJsonArray rows = all.value("rows").toArray();
        double shortTotal = 0;
        int shortCount = 0;
        for (const QJsonValue &v : rows) {
            const QJsonObject b = v.toObject();
            const double open = b.value("abs_balance").toDouble();
            QVERIFY(open > 0);
            // The sign is dropped on both sides: due 1000 with settled 750 or 1250 both leave 250
            // open. The margin of 0.005 is half of the smallest step of 0.01, enough for binary
            // rounding but not for a wrong digit.
            QVERIFY(std::fabs(open - std::fabs(b.value("due").toDouble() -
                                               b.value("settled").toDouble())) < 0.005);
            if (b.value("direction") == "SHORT") {
                ++shortCount;
                shortTotal += open;
            }
        }
        const QJsonObject summary = all.value("summary").toObject();
        QCOMPARE(summary.value("count").toInt(), rows.size());
        QCOMPARE(summary.value("short_count").toInt(), shortCount);
        // The total is summed here in floating point, so it gets the same margin instead of an
        // exact comparison.
        QVERIFY(std::fabs(summary.value("short_total").toDouble() - shortTotal) < 0.005);
        QCOMPARE(findRow(rows, "code", "SL-104").value("pending_entry").toString(),
                 QStringLiteral("JE-1"));
        // A balance can be blocked without naming a pending entry, so blocked has to be read by
        // itself and not derived from pending_entry.
        QVERIFY(findRow(rows, "code", "BY-202").value("blocked").toBool());
        QCOMPARE(findRow(rows, "code", "BY-202").value("pending_entry").toString(), QString());
        // Three filters at once must all hold for a row. The limit is inclusive, so a balance of
        // exactly 100 may appear.
        for (const QJsonValue &v :
             balances("?deal_type=SALE&direction=SHORT&max_amount=100").value("rows").toArray()) {
            const QJsonObject b = v.toObject();
            QCOMPARE(b.value("deal_type").toString(), QStringLiteral("SALE"));
            QCOMPARE(b.value("direction").toString(), QStringLiteral("SHORT"));
            QVERIFY(b.value("abs_balance").toDouble() <= 100);
        }
        // The limit also takes fractions: cut down to 0, it would match no row, as open amounts
        // are above 0.
        QCOMPARE(balances("?max_amount=0.99").value("rows").toArray().size(), 1);
    }

    // The preview works out the voucher from the draft; a part leaves the rest open.
    void previewFromTheDraft()
    {
        const QJsonObject b = findRow(balances().value("rows").toArray(), "code", "SL-102");
        const Answer part = fetch("crm.multi", "POST", "/api/crm/journal/preview/",
                                  draft(b, "125", "DISCOUNT"));
        QCOMPARE(part.status, 200);
        const QJsonObject p = QJsonDocument::fromJson(part.body).object();
        QVERIFY(!p.value("closes_balance").toBool());
        // The balance keeps its sign: 250 is open on the short side, so -250 plus 125 leaves -125.
        QCOMPARE(p.value("balance_after").toDouble(), -125.0);
        const QJsonArray ledger = p.value("ledger").toArray();
        // Two lines of equal size, the debit first and then the credit, so the voucher balances.
        QCOMPARE(ledger.size(), 2);
        QCOMPARE(ledger.at(0).toObject().value("debit").toDouble(), 125.0);
        QCOMPARE(ledger.at(1).toObject().value("credit").toDouble(), 125.0);
        // Sent with decimals, "250.00" has to count as the full open amount and close the balance.
        const Answer whole = fetch("crm.multi", "POST", "/api/crm/journal/preview/",
                                   draft(b, "250.00", "DISCOUNT"));
        QVERIFY(QJsonDocument::fromJson(whole.body).object().value("closes_balance").toBool());
        // 300 is more than the 250 that closes this balance.
        QCOMPARE(fetch("crm.multi", "POST", "/api/crm/journal/preview/", draft(b, "300")).status,
                 400);
        QCOMPARE(fetch("crm.multi", "POST", "/api/crm/journal/preview/", draft(b, "abc")).status,
                 400);
        QCOMPARE(fetch("crm.multi", "POST", "/api/crm/journal/preview/",
                       draft(b, "10", "OTHER")).status,
                 400); // a narration is required
    }

    // The maker raises an entry (a resend with the same key answers the same entry); the
    // maker's own approval is refused; the checker approves and the balance is settled.
    void createAndApprove()
    {
        const QJsonObject b = findRow(balances().value("rows").toArray(), "code", "SL-101");
        // Taken before the create, as the later check compares against it.
        const int pendingBefore =
            entries().value("summary").toObject().value("pending_count").toInt();
        const Answer created = fetch("crm.multi", "POST", "/api/crm/journal/entries/",
                                     draft(b, "0.45"), "key-1");
        QCOMPARE(created.status, 201);
        const QJsonObject entry = QJsonDocument::fromJson(created.body).object();
        // Same user, draft and key as before. The id must be the same, and the count below may
        // rise by one only, which shows that the resend stored nothing new.
        const Answer again = fetch("crm.multi", "POST", "/api/crm/journal/entries/",
                                   draft(b, "0.45"), "key-1");
        QCOMPARE(QJsonDocument::fromJson(again.body).object().value("id"), entry.value("id"));
        QCOMPARE(entries().value("summary").toObject().value("pending_count").toInt(),
                 pendingBefore + 1);
        // The balance now names the entry that holds it, by its entry_code and not by its id.
        QCOMPARE(findRow(balances().value("rows").toArray(), "code", "SL-101")
                     .value("pending_entry")
                     .toString(),
                 entry.value("entry_code").toString());
        // A second entry on a blocked balance is refused.
        QCOMPARE(fetch("crm.multi", "POST", "/api/crm/journal/entries/", draft(b, "0.45"), "key-2")
                     .status,
                 409);

        const QString approve =
            QStringLiteral("/api/crm/journal/entries/%1/approve/").arg(entry.value("id").toInt());
        // The refusal must leave the entry pending, or the checker's approval next would not
        // succeed.
        QCOMPARE(fetch("crm.multi", "POST", approve, {{"remarks", ""}}).status, 403);
        const Answer done = fetch("crm.admin", "POST", approve, {{"remarks", ""}});
        QCOMPARE(done.status, 200);
        QCOMPARE(QJsonDocument::fromJson(done.body).object().value("status").toString(),
                 QStringLiteral("APPROVED"));
        // The draft covered the whole open amount, so the approved balance leaves the list instead
        // of staying with 0.
        QVERIFY(findRow(balances().value("rows").toArray(), "code", "SL-101").isEmpty());
        // An entry is decided once; the second approval meets an entry that is no longer pending
        // and gets 409, not 200.
        QCOMPARE(fetch("crm.admin", "POST", approve, {{"remarks", ""}}).status, 409);
    }

    // The checker rejects with a reason; the maker's own entry raised by the checker is refused.
    void rejectAndRefusals()
    {
        // Both entries are looked up while still pending, before the first decision changes the
        // list.
        const QJsonArray pending = entries("crm.admin", "?status=PENDING").value("rows").toArray();
        const QJsonObject byMaker = findRow(pending, "entry_code", "JE-1");
        const QJsonObject byChecker = findRow(pending, "entry_code", "JE-3");
        QVERIFY(!byMaker.isEmpty() && !byChecker.isEmpty());
        const QString rejectMaker =
            QStringLiteral("/api/crm/journal/entries/%1/reject/").arg(byMaker.value("id").toInt());
        // A reason of blanks counts as none. The entry has to stay pending after this 400, because
        // the next line rejects the same one.
        QCOMPARE(fetch("crm.admin", "POST", rejectMaker, {{"reason", "  "}}).status, 400);
        QCOMPARE(fetch("crm.admin", "POST", rejectMaker, {{"reason", "Wrong amount"}}).status, 200);
        QCOMPARE(findRow(entries().value("rows").toArray(), "entry_code", "JE-1")
                     .value("rejection_reason")
                     .toString(),
                 QStringLiteral("Wrong amount"));
        // The balance is open to a new entry again.
        QVERIFY(!findRow(balances().value("rows").toArray(), "code", "SL-104")
                     .value("blocked")
                     .toBool());
        const QString approveOwn = QStringLiteral("/api/crm/journal/entries/%1/approve/")
                                       .arg(byChecker.value("id").toInt());
        // JE-3 is still pending and crm.admin may approve in general, so the 403 comes from the
        // checker having raised it.
        QCOMPARE(fetch("crm.admin", "POST", approveOwn, {{"remarks", ""}}).status, 403);
        // An id that no entry has gives 404, distinct from the 403 for an entry the user may not
        // decide.
        QCOMPARE(fetch("crm.admin", "POST", "/api/crm/journal/entries/999/approve/",
                       {{"remarks", ""}})
                     .status,
                 404);
    }
};
NORVANE_TEST(TstDevServerJournal)

#include "tst_devserver_journal.moc"
