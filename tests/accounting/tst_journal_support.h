/*
 * Answers the journal routes from lists held in memory and opens an application window wired to
 * them. Builder functions make the JSON records; a test seeds the lists with these, drives the
 * window, then checks the recorded requests or the lists themselves. A create turns a draft and
 * its matching balance into a pending entry, a decision changes that entry's status, and an
 * approval also drops the balance. The fixture's set-up has to run first, since it makes the
 * backend and the server and installs the handlers before the window opens.
 */
#pragma once

// The journal desk against the fake backend: a small journal server that keeps its entries and
// open balances, answers the meta of the signed-in user, previews from the draft, and refuses
// what a server must (a decision by the maker, without the right, or on an entry that is not
// pending); and the window the desk runs in.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "features/accounting/accounting_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrlQuery>
#include <memory>

namespace journal_test {

inline const QString kMeta = QStringLiteral("/api/crm/journal/meta/");
// decisionPath builds on the trailing slash here. The patterns in install and decide spell the
// path out again, so a change of path has to be made in all of them.
inline const QString kEntries = QStringLiteral("/api/crm/journal/entries/");
inline const QString kBalances = QStringLiteral("/api/crm/journal/open-balances/");
inline const QString kPreview = QStringLiteral("/api/crm/journal/preview/");

// decisionPath(100, "approve") gives /api/crm/journal/entries/100/approve/. Only "approve" and
// "reject" match the patterns that install sets up.
inline QString decisionPath(int id, const QString &what)
{
    return kEntries + QString::number(id) + QLatin1Char('/') + what + QLatin1Char('/');
}

// The merge is shallow: an override replaces the whole value under its key. Overriding "deal" with
// just a code therefore loses the party and product, while a key the base lacks is added.
inline QJsonObject with(QJsonObject base, const QJsonObject &overrides)
{
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), *it);
    return base;
}

inline QJsonArray reasons()
{
    return {QJsonObject{{"value", "ROUND_OFF"}, {"label", "Round off"}},
            QJsonObject{{"value", "DISCOUNT"}, {"label", "Discount"}},
            QJsonObject{{"value", "OTHER"}, {"label", "Other"}},
            QJsonObject{{"value", "GOODWILL"}, {"label", "Goodwill"}}};
}

// User 9 is not the maker of a default entry (7), so with can_approve true the signed-in user may
// decide what entry() builds. Overriding user_id with 7 makes that user the maker, and decide
// refuses.
inline QJsonObject meta(const QJsonObject &overrides = {})
{
    return with({{"can_approve", true},
                 {"can_create", true},
                 {"user_id", 9},
                 {"reasons", reasons()},
                 {"narration_required", QJsonArray{"OTHER"}},
                 {"buckets", QJsonArray{QJsonObject{{"value", "SALE_CLIENT"},
                                                    {"label", "Client (sale)"},
                                                    {"deal_type", "SALE"}},
                                        QJsonObject{{"value", "SALE_BA"},
                                                    {"label", "Associate (sale)"},
                                                    {"deal_type", "SALE"}},
                                        QJsonObject{{"value", "BUY_VENDOR"},
                                                    {"label", "Vendor (buy)"},
                                                    {"deal_type", "BUY"}}}}},
                overrides);
}

// The deal code is "SL-1" followed by the id, so entry(1) carries SL-11, the code of balance(11),
// and approving it removes that balance. Overriding the amount does not recompute the ledger or
// balance_at_entry.
inline QJsonObject entry(int id, const QJsonObject &overrides = {})
{
    return with({{"id", id},
                 {"entry_code", "JE-" + QString::number(id)},
                 {"status", "PENDING"},
                 {"entry_date", "2026-04-03"},
                 {"deal", QJsonObject{{"code", "SL-1" + QString::number(id)},
                                      {"deal_type", "SALE"},
                                      {"party", "Asha Rao"},
                                      {"product", "Orbit Pharma"}}},
                 {"bucket", "SALE_CLIENT"},
                 {"bucket_label", "Client (sale)"},
                 {"direction", "SHORT"},
                 {"reason", "ROUND_OFF"},
                 {"reason_label", "Round off"},
                 {"narration", ""},
                 {"amount", 0.45},
                 {"balance_at_entry", -0.45},
                 {"created_by_id", 7.0},
                 {"created_by", "Maya Maker"},
                 {"created_at", "03-04-2026 10:15"},
                 {"ledger", QJsonArray{QJsonObject{{"account", "Round off"}, {"debit", 0.45},
                                                   {"credit", 0}},
                                       QJsonObject{{"account", "Asha Rao"}, {"debit", 0},
                                                   {"credit", 0.45}}}}},
                overrides);
}

// The default figures agree: 1000 due less 999.55 settled leaves 0.45 open. Nothing is derived, so
// overriding abs_balance leaves due and settled as they were. The amount has no sign; direction
// tells short from excess.
inline QJsonObject balance(int dealId, const QJsonObject &overrides = {})
{
    return with({{"deal_id", dealId},
                 {"deal_type", "SALE"},
                 {"code", "SL-" + QString::number(dealId)},
                 {"date", "2026-03-28"},
                 {"party", "Asha Rao"},
                 {"associate", ""},
                 {"product", "Orbit Pharma"},
                 {"bucket", "SALE_CLIENT"},
                 {"bucket_label", "Client (sale)"},
                 {"due", 1000},
                 {"settled", 999.55},
                 {"abs_balance", 0.45},
                 {"direction", "SHORT"},
                 {"side", "receivable"},
                 {"blocked", false},
                 {"pending_entry", ""}},
                overrides);
}

// The journal server. Every handler takes the lock; the test reads under it too.
class JournalServer
{
public:
    // Mutable so that const readers can lock it. It is not recursive: a test that holds it must
    // not call countWithStatus or statusOf, which would then wait for ever.
    mutable QMutex lock;
    // Serves both as the meta answer and as the server's idea of who is signed in: decide takes
    // its rights and user id from here, and a create takes the maker's id.
    QJsonObject metaReply = meta();
    QList<QJsonObject> entries;
    QList<QJsonObject> balances;
    // Holds ids rather than list positions, because each create prepends and so shifts the
    // positions of the older entries.
    QHash<QString, int> createdByKey; // Idempotency-Key -> entry id
    QString makerName = QStringLiteral("Maya Maker");
    // Starts at 100 so that entries a test seeds with smaller ids do not clash with raised ones.
    int nextId = 100;

    // The caller must hold the lock. With one pending entry by user 7 and one by user 9, and user
    // 9 signed in, pending_count is 2 and awaiting_me is 1, since makers do not wait on their own
    // entries. Approved entries count whatever their date.
    QJsonObject summary() const
    {
        int pending = 0;
        double pendingAmount = 0;
        int approved = 0;
        double approvedAmount = 0;
        int awaiting = 0;
        const int me = metaReply.value("user_id").toInt();
        for (const QJsonObject &e : entries) {
            const QString s = e.value("status").toString();
            if (s == "PENDING") {
                ++pending;
                pendingAmount += e.value("amount").toDouble();
                if (e.value("created_by_id").toInt() != me)
                    ++awaiting;
            } else if (s == "APPROVED") {
                ++approved;
                approvedAmount += e.value("amount").toDouble();
            }
        }
        return {{"pending_count", pending},
                {"pending_amount", pendingAmount},
                {"awaiting_me", awaiting},
                {"approved_month_count", approved},
                {"approved_month_amount", approvedAmount}};
    }

    // The caller must hold the lock. Any direction other than EXCESS, a missing one included,
    // counts as short.
    QJsonObject balanceSummary() const
    {
        int shortCount = 0, excessCount = 0;
        double shortTotal = 0, excessTotal = 0;
        for (const QJsonObject &b : balances) {
            if (b.value("direction").toString() == "EXCESS") {
                ++excessCount;
                excessTotal += b.value("abs_balance").toDouble();
            } else {
                ++shortCount;
                shortTotal += b.value("abs_balance").toDouble();
            }
        }
        return {{"count", int(balances.size())},
                {"short_count", shortCount},
                {"short_total", shortTotal},
                {"excess_count", excessCount},
                {"excess_total", excessTotal}};
    }

    // The caller must hold the lock. The position is good only until the list next changes; an
    // unknown id gives -1.
    int indexOf(int id) const
    {
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).value("id").toInt() == id)
                return i;
        return -1;
    }

    // The order of the checks decides which refusal a test sees: unknown entry, missing right, own
    // entry, entry not pending, and for a rejection an empty reason. A maker without the right is
    // thus told about the right, not about being the maker.
    FakeBackend::Response decide(const RecordedRequest &r, bool approving)
    {
        QMutexLocker locked(&lock);
        static const QRegularExpression idIn(QStringLiteral("/entries/(\\d+)/"));
        const int id = idIn.match(r.path).captured(1).toInt();
        const int at = indexOf(id);
        if (at < 0)
            return FakeBackend::json(404, QJsonObject{{"detail", "No such entry."}});
        // A copy, written back only at the end, so a refusal after this point leaves the stored
        // entry unchanged.
        QJsonObject e = entries.at(at);
        if (!metaReply.value("can_approve").toBool())
            return FakeBackend::json(403, QJsonObject{{"detail", "You may not approve journal "
                                                                 "entries."}});
        if (e.value("created_by_id").toInt() == metaReply.value("user_id").toInt())
            return FakeBackend::json(403, QJsonObject{{"detail", "The maker of an entry cannot "
                                                                 "decide it."}});
        if (e.value("status").toString() != "PENDING")
            return FakeBackend::json(409, QJsonObject{{"detail", "Only a pending entry can be "
                                                                 "decided."}});
        const QJsonObject body = r.json().toObject();
        if (approving) {
            e["status"] = "APPROVED";
            e["approved_by"] = "Chetan Checker";
            e["approved_at"] = "04-04-2026 11:00";
            e["approval_remarks"] = body.value("remarks");
            // The balance it settles is gone.
            const QString code = e.value("deal").toObject().value("code").toString();
            // Runs from the end because removeAt moves later items down; going forwards would skip
            // the item after each removal.
            for (int i = balances.size() - 1; i >= 0; --i)
                if (balances.at(i).value("code").toString() == code)
                    balances.removeAt(i);
        } else {
            // A reason of spaces alone is refused, but an accepted one is stored as sent,
            // untrimmed.
            if (body.value("reason").toString().trimmed().isEmpty())
                return FakeBackend::json(400, QJsonObject{{"detail", "A reason is required."}});
            e["status"] = "REJECTED";
            e["rejected_by"] = "Chetan Checker";
            e["rejected_at"] = "04-04-2026 11:00";
            e["rejection_reason"] = body.value("reason");
        }
        entries[at] = e;
        return FakeBackend::json(200, e);
    }

    // An empty object means the draft was refused, and the handler turns it into a 400. With 137.5
    // open, "125" gives closes_balance false and balance_after -12.5, which the form words as
    // ₹12.50 still open.
    static QJsonObject previewOf(const QJsonObject &draft, double open)
    {
        bool ok = false;
        // The amount must travel as a string: a JSON number makes toString() empty, the conversion
        // fails and the draft is refused just as "x" is.
        const double amount = draft.value("amount").toString().toDouble(&ok);
        if (!ok || amount <= 0)
            return {};
        return {{"ledger", QJsonArray{QJsonObject{{"account", draft.value("reason").toString()},
                                                  {"debit", amount},
                                                  {"credit", 0}},
                                      QJsonObject{{"account", "Asha Rao"},
                                                  {"debit", 0},
                                                  {"credit", amount}}}},
                {"closes_balance", std::abs(open - amount) < 0.005},
                {"balance_after", amount - open}};
    }

    // The handlers keep a plain pointer to this server, so it must live as long as the backend can
    // still call them.
    void install(FakeBackend &backend)
    {
        backend.on("GET", kMeta, [this](const RecordedRequest &) {
            QMutexLocker locked(&lock);
            return FakeBackend::json(200, metaReply);
        });
        backend.on("GET", kEntries, [this](const RecordedRequest &r) {
            QMutexLocker locked(&lock);
            const QString status = r.query.queryItemValue("status");
            const QString search = r.query.queryItemValue("search", QUrl::FullyDecoded);
            QJsonArray rows;
            for (const QJsonObject &e : entries) {
                // An absent or empty parameter does not filter; when both are given, an entry has
                // to pass both.
                if (!status.isEmpty() && e.value("status").toString() != status)
                    continue;
                // Searches the entry's whole JSON text, case-sensitively and with the key names
                // included, so "amount" matches each entry that has that field.
                if (!search.isEmpty() &&
                    !QJsonDocument(e).toJson().contains(search.toUtf8()))
                    continue;
                rows.append(e);
            }
            // The summary covers the full list, not just the rows that passed the filters.
            return FakeBackend::json(200, QJsonObject{{"rows", rows}, {"summary", summary()}});
        });
        backend.on("GET", kBalances, [this](const RecordedRequest &) {
            QMutexLocker locked(&lock);
            QJsonArray rows;
            for (const QJsonObject &b : balances)
                rows.append(b);
            return FakeBackend::json(200,
                                     QJsonObject{{"rows", rows}, {"summary", balanceSummary()}});
        });
        backend.on("POST", kPreview, [this](const RecordedRequest &r) {
            QMutexLocker locked(&lock);
            const QJsonObject draft = r.json().toObject();
            // Stays 0 when no balance has the draft's deal_id. The ids are compared as JSON
            // values, so the string "11" does not match the number 11.
            double open = 0;
            for (const QJsonObject &b : balances)
                if (b.value("deal_id") == draft.value("deal_id"))
                    open = b.value("abs_balance").toDouble();
            const QJsonObject preview = previewOf(draft, open);
            if (preview.isEmpty())
                return FakeBackend::json(400, QJsonObject{{"detail", "Enter an amount above 0."}});
            return FakeBackend::json(200, preview);
        });
        backend.on("POST", kEntries, [this](const RecordedRequest &r) {
            QMutexLocker locked(&lock);
            const QString key = QString::fromUtf8(r.header("Idempotency-Key"));
            // A repeated key answers with the entry already made and uses up no id. If a first
            // POST made entry 100 after its client gave up, the retry gets entry 100 back and one
            // pending entry remains.
            if (!key.isEmpty() && createdByKey.contains(key)) {
                const int at = indexOf(createdByKey.value(key));
                return FakeBackend::json(201, entries.at(at));
            }
            const QJsonObject draft = r.json().toObject();
            QJsonObject record;
            for (const QJsonObject &b : balances)
                if (b.value("deal_id") == draft.value("deal_id"))
                    record = b;
            const int id = nextId++;
            QJsonObject e = entry(
                id, {{"deal", QJsonObject{{"code", record.value("code")},
                                          {"deal_type", record.value("deal_type")},
                                          {"party", record.value("party")},
                                          {"product", record.value("product")}}},
                     {"bucket", draft.value("bucket")},
                     {"amount", draft.value("amount").toString().toDouble()},
                     {"reason", draft.value("reason")},
                     {"narration", draft.value("narration")},
                     {"entry_date", draft.value("entry_date")},
                     {"created_by_id", metaReply.value("user_id")},
                     {"created_by", makerName}});
            entries.prepend(e);
            // Stored under the same lock as the entry, so a retry cannot find the key before its
            // entry exists.
            if (!key.isEmpty())
                createdByKey.insert(key, id);
            return FakeBackend::json(201, e);
        });
        // These two handlers must not lock, since decide takes the lock itself.
        backend.onRegex("POST", QRegularExpression(QStringLiteral("^/api/crm/journal/entries/\\d+/approve/$")),
                        [this](const RecordedRequest &r) { return decide(r, true); });
        backend.onRegex("POST", QRegularExpression(QStringLiteral("^/api/crm/journal/entries/\\d+/reject/$")),
                        [this](const RecordedRequest &r) { return decide(r, false); });
    }

    // Takes the lock itself, so a test can poll it while requests are still being answered.
    int countWithStatus(const QString &status) const
    {
        QMutexLocker locked(&lock);
        int n = 0;
        for (const QJsonObject &e : entries)
            n += e.value("status").toString() == status;
        return n;
    }
    // An unknown id gives an empty string, which sets it apart from any entry that has a status.
    QString statusOf(int id) const
    {
        QMutexLocker locked(&lock);
        const int at = indexOf(id);
        return at < 0 ? QString() : entries.at(at).value("status").toString();
    }
};

class JournalFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<JournalServer> server;

    // The width chooses the layout under test: the default 1300 gives the form as a dialog, 680 a
    // bottom sheet. A test that needs another size calls tearDown first and then this again.
    void setUp(QSize size = QSize(1300, 860))
    {
        // startSignedIn fills backend, so nothing may use that pointer earlier. The session values
        // are written to the store before the window opens, so they are in place when its pages
        // start.
        auto &store = norvane::test::startSignedIn(backend);
        server = std::make_unique<JournalServer>();
        store[TokenStorage::kIsSuperuser] = QStringLiteral("false");
        store[TokenStorage::kPermissions] = QStringLiteral("[]");
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        // Has to come before open, so that the routes already answer when the first page sends its
        // requests.
        server->install(*backend);
        open(
            size,
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerJournalRoutes(n);
            },
            QStringLiteral("/home"));
    }

    // The window goes first, while the backend its pages talk to still exists; then the backend,
    // whose handlers point into the server; and the server last.
    void tearDown()
    {
        close();
        backend.reset();
        server.reset();
    }
};

} // namespace journal_test
