/*
 * Checks the reversal of share purchases on a development backend, always as the same
 * administrator account. One test walks the whole purchase list and compares each purchase with
 * its preview, without changing anything. The other takes a single purchase through refusal,
 * reversal and a repeated attempt, so its steps depend on their order. Both build their paths with
 * preview and reverse, and send through fetch, or through object when only the JSON matters.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <memory>

using namespace devserver_test;

// The purchase reversal of the development backend: every approved purchase of the list has a
// preview worked out from it, whose legs balance; a blocked one is refused; a reversal asks for
// the acknowledgement the preview names and then takes the purchase out of the approved ones.
class TstDevServerPurchaseReversal : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, "crm.admin", method, path, body);
    }
    // The status is dropped here, and a body that is not a JSON object becomes an empty one.
    // Checks of a refusal therefore use fetch.
    QJsonObject object(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return QJsonDocument::fromJson(fetch(method, path, body).body).object();
    }
    static QString preview(int id) { return QStringLiteral("/api/crm/share-purchases/%1/reverse/preview/").arg(id); }
    static QString reverse(int id) { return QStringLiteral("/api/crm/share-purchases/%1/reverse/").arg(id); }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    void everyApprovedPurchaseHasABalancedPreview()
    {
        const QJsonArray purchases =
            QJsonDocument::fromJson(fetch("GET", "/api/crm/share-purchases/").body).array();
        int approved = 0, blocked = 0;
        for (const QJsonValue &v : purchases) {
            const QJsonObject p = v.toObject();
            const int id = p.value("id").toInt();
            const Answer a = fetch("GET", preview(id));
            // A purchase in any other state must be refused a preview, so the list also covers the
            // negative case.
            if (p.value("status") != "APPROVED") {
                QCOMPARE(a.status, 400);
                continue;
            }
            ++approved;
            QCOMPARE(a.status, 200);
            const QJsonObject impact = QJsonDocument::fromJson(a.body).object();
            QCOMPARE(impact.value("deal_code").toString(), p.value("deal_code").toString());
            // A blocked purchase still answers 200: the preview says why it cannot be reversed,
            // and its legs are not checked.
            if (!impact.value("can_reverse").toBool()) {
                ++blocked;
                QVERIFY(!impact.value("blockers").toArray().isEmpty());
                continue;
            }
            for (const QJsonValue &leg : impact.value("legs").toArray()) {
                // The sums restart for each leg, so an excess in one leg cannot hide a shortfall
                // in another.
                double debit = 0, credit = 0;
                for (const QJsonValue &l : leg.toObject().value("ledger").toArray()) {
                    debit += l.toObject().value("debit").toDouble();
                    credit += l.toObject().value("credit").toDouble();
                }
                // Amounts are added as doubles, so the sides are compared within half a hundredth:
                // 0.1 + 0.2 against 0.3 passes, a difference of 0.01 does not.
                QVERIFY2(std::abs(debit - credit) < 0.005, qPrintable(p.value("deal_code").toString()));
            }
        }
        // These minimums keep the loop from passing on an empty list or one without a blocked
        // purchase.
        QVERIFY(approved >= 2);
        QVERIFY(blocked >= 1);
    }

    void reversalFollowsThePreview()
    {
        const QJsonObject impact = object("GET", preview(101));
        QVERIFY(impact.value("requires_confirmation").toBool());
        // Both refusals must come before the accepted request. Each differs from it in one field:
        // first the confirmation is missing, then the reason is only "dup".
        QCOMPARE(fetch("POST", reverse(101), {{"reason", "Entered twice"}, {"confirm", false}}).status, 400);
        QCOMPARE(fetch("POST", reverse(101), {{"reason", "dup"}, {"confirm", true}}).status, 400);
        const Answer done = fetch("POST", reverse(101), {{"reason", "Entered twice"}, {"confirm", true}});
        QCOMPARE(done.status, 200);
        QVERIFY(QJsonDocument::fromJson(done.body).object().value("reversal_code").toString().startsWith("RV-"));
        QCOMPARE(object("GET", "/api/crm/share-purchases/101/").value("status").toString(), QStringLiteral("REVERSED"));
        // The purchase is no longer approved, so its preview is refused with 400, while a second
        // reversal answers 409.
        QCOMPARE(fetch("GET", preview(101)).status, 400);
        QCOMPARE(fetch("POST", reverse(101), {{"reason", "Entered twice"}, {"confirm", true}}).status, 409);

        // A purchase whose shares were sold cannot be reversed.
        QCOMPARE(fetch("POST", reverse(104), {{"reason", "Entered twice"}, {"confirm", true}}).status, 400);
    }
};

NORVANE_TEST(TstDevServerPurchaseReversal)
#include "tst_devserver_purchase_reversal.moc"
