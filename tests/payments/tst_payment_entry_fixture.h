/*
 * Gives a test its surroundings in a fixed order: Session::start() first, then the answers to
 * serve, then an Entry, then choose(). The order matters because constructing an Entry already
 * runs the controller's start(), and choose() requests the deals. Session owns the backend, and
 * Entry owns the controller, which in turn owns the prompts. The record builders give plain JSON
 * in rupees that a test adjusts through their last argument.
 */
#pragma once

// What the payment entry tests share: a signed-in session with a CRM role, party lists and
// payable deals on the fake backend, a controller with scripted prompts, and small deal
// records.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/utils/money.h"
#include "features/payments/models/payment_form_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QSignalSpy>
#include <QTest>
#include <deque>
#include <memory>

namespace payment_entry_test {

using norvane::test::await;

// The same constants are used to register an answer, to hold it and to look up the requests that
// came in.
const QString kEntities = QStringLiteral("/api/crm/entities/");
const QString kBanks = QStringLiteral("/api/crm/company-banks/");
const QString kSales = QStringLiteral("/api/crm/share-sales/");
const QString kPurchases = QStringLiteral("/api/crm/share-purchases/");
const QString kCreate = QStringLiteral("/api/crm/payments/create/");

// Answers questions from a script and records what the controller told.
class ScriptedPrompts : public PaymentEntryPrompts
{
public:
    struct Shown
    {
        QString title;
        QString message;
    };
    std::deque<std::optional<QString>> reasons; // answers in turn; empty: cancel
    QList<PaymentBalanceQuestion> questions;
    QList<Shown> shown;
    int saved = 0;

    // The question is recorded before the script is looked at, so one that ends in a cancel is
    // counted too. It is taken by value and so lives as long as the coroutine. A nullopt in the
    // script also means cancel.
    QCoro::Task<std::optional<QString>> askBalanceReason(PaymentBalanceQuestion q) override
    {
        questions.append(q);
        if (reasons.empty())
            co_return std::nullopt;
        // Copied before pop_front(), which destroys the element that front() refers to.
        const std::optional<QString> answer = reasons.front();
        reasons.pop_front();
        co_return answer;
    }
    void showResult(const QString &title, const QString &message) override
    {
        shown.append({title, message});
    }
    void showSaved() override { ++saved; }
};

inline QJsonObject party(qint64 id, const QString &name, const QJsonObject &more = {})
{
    // id and name are written last and win over the same keys in more, the other way round from
    // sale() and purchase().
    QJsonObject o = more;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    return o;
}

// An approved sale of client 41 with these amounts (rupees).
inline QJsonObject sale(qint64 id, double duePaymentClient, double alreadyReceived = 0,
                        double remainingStamp = 0, const QJsonObject &more = {})
{
    QJsonObject o{{"id", id},
                  {"sale_code", QStringLiteral("SALE-%1").arg(id)},
                  {"status", "APPROVED"},
                  {"client", 41},
                  {"due_payment_client", duePaymentClient},
                  {"already_received", alreadyReceived},
                  {"remaining_stamp", remainingStamp}};
    // insert() replaces an existing key, so more can override any default: {"client", 42} gives
    // the sale to another client.
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// An approved purchase of vendor 21 with these amounts (rupees).
inline QJsonObject purchase(qint64 id, double remainingVendor, const QJsonObject &more = {})
{
    // With VENDOR as the default, a test for a stamp borne by the company must pass another
    // stamp_duty_paid_by in more.
    QJsonObject o{{"id", id},
                  {"deal_code", QStringLiteral("BUY-%1").arg(id)},
                  {"status", "APPROVED"},
                  {"supplier", 21},
                  {"remaining_vendor", remainingVendor},
                  {"stamp_duty_paid_by", "VENDOR"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The last two clients can't be read as parties, one being a bare string and the other having no
// id, so five entries give three clients. Tests rely on these ids and on 41 coming before 42.
inline QJsonObject entities()
{
    return QJsonObject{
        {"vendors", QJsonArray{party(21, "Kiran Traders", {{"code", "V-21"}})}},
        {"associates", QJsonArray{party(31, "Sanjay Kulkarni")}},
        {"clients",
         QJsonArray{party(41, "Meera Iyer", {{"client_code", "CL-41"}, {"mobile", "98765 43210"}}),
                    party(42, "Arjun Nair", {{"email", "arjun@example.in"}, {"type", "HUF"}}),
                    party(43, "Farah Khan", {{"pan_no", "ABCPK1234F"}}), QJsonValue("bad"),
                    QJsonObject{{"name", "No id"}}}}};
}

// The session and backend of one test.
struct Session
{
    // Null before start() and after stop(), so deals can be served only in between.
    std::unique_ptr<FakeBackend> backend;
    // Lives as long as the Session, not just one test; start() writes the proof file to the same
    // path each time.
    QTemporaryDir dir;
    QString proof;

    // role: the stored CRM role (none when empty); permissions and super user as given.
    void start(const QString &role, const QStringList &permissions = {}, bool superUser = false)
    {
        auto &store = norvane::test::startSignedIn(backend);
        store[TokenStorage::kUsername] = QStringLiteral("meera.k");
        if (!role.isEmpty())
            store[TokenStorage::kCrmRole] = role;
        // The store holds text, so the list is kept as a JSON array; no permissions give "[]" and
        // not an empty string.
        store[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(permissions)).toJson(QJsonDocument::Compact));
        store[TokenStorage::kIsSuperuser] = superUser ? QStringLiteral("true") : QString();
        // Default answers. A test may register another for the same path, as long as it does so
        // before the request it is meant for.
        backend->on("GET", kEntities, FakeBackend::json(200, entities()));
        backend->on("GET", kBanks, FakeBackend::json(200, QJsonArray{}));
        proof = dir.filePath(QStringLiteral("receipt.pdf"));
        QFile f(proof);
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4 proof");
    }

    void stop()
    {
        // The idle limit is set outside this object and would otherwise carry over from a test
        // that changed it into the next one.
        net::setIdleLimit(net::defaultTimeout);
        backend.reset();
    }

    // Sales (or purchases) answered for every party query.
    void serveSales(const QJsonArray &rows)
    {
        // The rows are sent whichever party was asked for, so a row of another party shows whether
        // the controller filters them itself.
        backend->on("GET", kSales, FakeBackend::json(200, rows));
    }
    void servePurchases(const QJsonArray &rows)
    {
        backend->on("GET", kPurchases, FakeBackend::json(200, rows));
    }
};

// A started controller with its prompts.
struct Entry
{
    // Not owned: valid only while the controller lives.
    ScriptedPrompts *prompts = nullptr;
    std::unique_ptr<PaymentFormController> controller;

    Entry()
    {
        auto scripted = std::make_unique<ScriptedPrompts>();
        // Taken before the move below, which leaves scripted null.
        prompts = scripted.get();
        controller = std::make_unique<PaymentFormController>(std::move(scripted));
        // Waits for the start to finish, so the lists are loaded when the constructor returns.
        await(controller->start());
    }
    PaymentFormController &c() { return *controller; }

    // PAY to category (admins only) and choose party id, loading its deals.
    bool choose(qint64 id, const QString &category = {})
    {
        // The category decides which parties are listed, so it has to be set before the id is
        // looked for.
        if (!category.isEmpty())
            controller->setPayToCategory(category);
        for (const PaymentParty &p : controller->parties()) {
            if (p.id == id)
                return await(controller->selectParty(p));
        }
        // The id is not in the list. A load that failed gives false as well, through the return
        // above.
        return false;
    }

    // Fills the details that every submission needs.
    void fillDetails(const QString &proof)
    {
        controller->setPaymentMode(QStringLiteral("NEFT"));
        controller->setUtrText(QStringLiteral("UTR123"));
        controller->setProofFile(proof);
    }
};

inline QString field(const RecordedRequest &r, const QString &name)
{
    // A part that wasn't sent reads as "<absent>", so it can't be mistaken for one that was sent
    // empty.
    const auto *part = r.part(name);
    return part ? QString::fromUtf8(part->data) : QStringLiteral("<absent>");
}

} // namespace payment_entry_test
