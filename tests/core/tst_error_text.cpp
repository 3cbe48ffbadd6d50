/*
 * Checks the text a user sees when a request is refused or gets no answer at all. A table feeds
 * errorText(): each row holds a status, a raw body, a caller's fallback and the text expected from
 * them. The test builds a net::Response from the first two and compares the result. Two more tests
 * cover a caller's own key list and the fixed text of an unanswered send.
 */
#include "support/norvane_test.h"

#include "core/net/net.h"

#include <QSignalSpy>
#include <QTest>

// The text a refused answer shows: the backend's JSON message, else a short text with the
// status; never an error page or a traceback.
class TstErrorText : public QObject
{
    Q_OBJECT

private slots:
    void errorText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        // error stands last in the body and still wins, so the rank does not come from the order
        // in the JSON.
        QTest::newRow("error before detail and message")
            << 400 << QByteArray(R"({"message":"m","detail":"d","error":"e"})") << QString() << "e";
        // Blanks count as no value, so detail is used, and its own text is trimmed.
        QTest::newRow("blank error gives detail")
            << 400 << QByteArray(R"({"error":"  ","detail":" Not found. "})") << QString()
            << "Not found.";
        QTest::newRow("message") << 409 << QByteArray(R"({"message":"Already approved"})")
                                 << QString() << "Already approved";
        QTest::newRow("first non-field error")
            << 400 << QByteArray(R"({"non_field_errors":["First","Second"]})") << QString()
            << "First";
        QTest::newRow("list joined")
            << 400 << QByteArray(R"({"detail":["one","two"]})") << QString() << "one, two";
        QTest::newRow("number") << 429 << QByteArray(R"({"error":42})") << QString() << "42";
        QTest::newRow("html page")
            << 500 << QByteArray("<!DOCTYPE html><html><body><h1>Server Error (500)</h1>")
            << QString() << "Request failed (500)";
        QTest::newRow("traceback")
            << 500
            << QByteArray("Traceback (most recent call last):\n  File \"views.py\", line 3\n"
                          "KeyError: 'id'")
            << QString() << "Request failed (500)";
        // The body is valid JSON with a detail, so the value itself must be recognised as a page
        // too.
        QTest::newRow("page inside a json field")
            << 502 << QByteArray(R"({"detail":"<html><title>502 Bad Gateway</title></html>"})")
            << QString() << "Request failed (502)";
        QTest::newRow("traceback inside a json field")
            << 500 << QByteArray("{\"error\":\"Traceback (most recent call last):\\n  File x.py\"}")
            << QString() << "Request failed (500)";
        // Counterpart of the page rows: a leading < alone must not turn a plain message into the
        // status text.
        QTest::newRow("a message that starts with a sign")
            << 400 << QByteArray(R"({"error":"< 5 items allowed"})") << QString()
            << "< 5 items allowed";
        // Valid JSON, but an array has no keys to look up.
        QTest::newRow("list body")
            << 400 << QByteArray(R"(["error"])") << QString() << "Request failed (400)";
        QTest::newRow("empty body") << 503 << QByteArray() << QString() << "Request failed (503)";
        QTest::newRow("fallback of the caller")
            << 500 << QByteArray("<html>") << QStringLiteral("Failed to switch role")
            << "Failed to switch role";
    }

    void errorText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        net::Response r;
        r.status = status;
        r.body = body;
        QCOMPARE(net::errorText(r, fallback), expected);
    }

    // A caller's own keys are read in its order, and only those.
    void callerKeys()
    {
        // message comes last here but first in the caller's list below, so "m" shows that the list
        // decides.
        const QByteArray body(R"({"detail":"d","error":"e","message":"m"})");
        QCOMPARE(net::answerMessage(body, {QStringLiteral("message"), QStringLiteral("error")}),
                 QStringLiteral("m"));
        // The default keys are all present, yet none is tried once the caller names its own.
        QCOMPARE(net::answerMessage(body, {QStringLiteral("reason")}), QString());
        net::Response r;
        r.status = 400;
        r.body = body;
        QCOMPARE(net::errorText(r, QStringLiteral("Could not save"), {QStringLiteral("reason")}),
                 QStringLiteral("Could not save"));
    }

    // The one text of a send without an answer says that the typing is kept only when the
    // caller keeps it.
    void unsentText()
    {
        const QString plain = net::unsentText(net::Typed::Nothing);
        QCOMPARE(plain, QStringLiteral("Could not reach the server. Check your connection and "
                                       "try again."));
        // Built from the plain text, so the two may differ only by the added sentence.
        QCOMPARE(net::unsentText(net::Typed::Kept),
                 plain + QStringLiteral(" What you typed is kept."));
    }
};

NORVANE_TEST(TstErrorText)
#include "tst_error_text.moc"
