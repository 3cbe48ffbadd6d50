/*
 * Checks the mailbox service without a screen: the wording helpers, the turning of filters into a
 * query, the path of a conversation, and how folder, read-mark and send calls treat the server's
 * answers. Calls are awaited to their end, after which the test reads what the fake backend
 * recorded. The backend is new for each test, so the request counts start from nothing.
 */
#include "followups_fixture.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/lead_followups/services/mail_service.h"

#include <QJsonDocument>
#include <QTest>

using norvane::test::await;
using norvane::test::signedInBackend;

// The mailbox calls and texts against the fake backend.
class TstFollowUpMail : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void texts()
    {
        QCOMPARE(mail_text::replySubject("Offer"), QString("Re: Offer"));
        // An existing prefix is recognised in any case and kept as it was written, so replies do
        // not pile up prefixes.
        QCOMPARE(mail_text::replySubject("RE: Offer"), QString("RE: Offer"));
        // The unit changes at exactly 1024: 1023 stays in bytes, 1536 / 1024 gives 1.5 KB, and
        // 1024 * 1024 already reads as MB.
        QCOMPARE(mail_text::fileSize(1023), QString("1023 B"));
        QCOMPARE(mail_text::fileSize(1024), QString("1.0 KB"));
        QCOMPARE(mail_text::fileSize(1536), QString("1.5 KB"));
        QCOMPARE(mail_text::fileSize(1024 * 1024), QString("1.0 MB"));
        QVERIFY(mail_text::isOutgoing({{"direction", "DRAFT"}}));
        QVERIFY(mail_text::isOutgoing({{"direction", "SENT"}}));
        QVERIFY(!mail_text::isOutgoing({{"direction", "RECEIVED"}}));
    }

    // copyWith() returns a new set of filters and leaves its source alone. The order of the query
    // items is compared too: portal first, then the filters that are set.
    void filterCopies()
    {
        MailFilters f;
        QCOMPARE(f.portal, QString("CRM"));
        f = f.copyWith({.isRead = true, .hasAttachment = true, .dateFrom = QDate(2025, 3, 5),
                        .dateTo = QDate(2025, 3, 9), .portal = QString("LMS")});
        QCOMPARE(f.toQuery(), (QList<QPair<QString, QString>>{{"portal", "LMS"}, {"is_read", "true"},
                                                              {"has_attachment", "true"},
                                                              {"date_from", "2025-03-05"},
                                                              {"date_to", "2025-03-09"}}));
        // An absent value keeps the field; a clear flag wins over a value for the same field.
        const MailFilters kept = f.copyWith({.search = QString("offer")});
        QCOMPARE(kept.isRead, std::optional<bool>(true));
        QCOMPARE(kept.dateFrom, QDate(2025, 3, 5));
        // Each of the three fields is given a clear flag, two of them beside a new value; the
        // query ends up with the portal and the search kept from before.
        const MailFilters cleared =
            kept.copyWith({.isRead = false, .dateFrom = QDate(2025, 4, 1), .clearIsRead = true,
                           .clearHasAttachment = true, .clearDateRange = true});
        QCOMPARE(cleared.toQuery(),
                 (QList<QPair<QString, QString>>{{"portal", "LMS"}, {"search", "offer"}}));
        QCOMPARE(f.isRead, std::optional<bool>(true)); // the original is unchanged
    }

    // A thread key comes from the server and may contain slashes or dots. It has to stay one path
    // segment, or the request would reach another address.
    void threadKeyIsOneSegment()
    {
        m_backend->onPrefix("GET", "/api/mailbox/thread/", FakeBackend::json(200, QJsonArray{}));
        await(MailService::fetchThread("a/../b", "LMS"));
        // The backend records the path decoded, which is why the slashes are back here while
        // threadPath() shows them as %2F.
        const auto sent = m_backend->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(MailService::threadPath("a/../b"), QString("/mailbox/thread/a%2F..%2Fb/"));
        // Sent unescaped, the address would have been folded to ".../thread/b/".
        QCOMPARE(sent.first().path, QString("/api/mailbox/thread/a/../b/"));
        QCOMPARE(sent.first().query.toString(), QString("portal=LMS"));
        QVERIFY_THROWS_EXCEPTION(AppError, await(MailService::fetchThread("  ", "LMS")));
        QCOMPARE(m_backend->requests().size(), 1); // nothing sent for a blank key
        // Escaping cannot help here: a dot is written the same way in a URL, and a segment of one
        // or two dots is folded away. Such keys are refused and have an empty path; three dots are
        // an ordinary name.
        for (const char *dots : {".", ".."}) {
            QVERIFY_THROWS_EXCEPTION(AppError, await(MailService::fetchThread(dots, "LMS")));
            QCOMPARE(MailService::threadPath(dots), QString());
        }
        QCOMPARE(m_backend->requests().size(), 1); // nor for a key that names a folder
        QCOMPARE(MailService::threadPath("..."), QString("/mailbox/thread/.../"));
    }

    void foldersQueriesAndPages()
    {
        m_backend->on("GET", "/api/mailbox/inbox/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}}}},
                                                         {"next", "http://x/api/mailbox/inbox/?page=2"}}));
        MailFilters f;
        f.portal = "LMS";
        f.isRead = false;
        // An empty search is left out of the query, while is_read=false is sent: not set and false
        // are different things.
        f.search = "";
        const MailList list = await(MailService::fetchFolder(MailService::Folder::inbox, f));
        QCOMPARE(m_backend->requests().last().query.toString(), QString("portal=LMS&is_read=false"));
        QCOMPARE(list.rows.size(), 1);
        QVERIFY(list.hasMore);
        // A null in place of the list counts as an empty folder, not as an error.
        m_backend->on("GET", "/api/mailbox/spam/", FakeBackend::json(200, QJsonObject{{"results", QJsonValue()}}));
        QVERIFY(await(MailService::fetchFolder(MailService::Folder::spam, f)).rows.isEmpty());
        m_backend->on("GET", "/api/mailbox/sent/",
                      FakeBackend::bytes(500, "<html>Server Error</html>", "text/html"));
        // The server's HTML error page must not reach the user as a message.
        try {
            await(MailService::fetchFolder(MailService::Folder::sent, f));
            QFAIL("must fail");
        } catch (const AppError &e) {
            QVERIFY(!e.message().contains("<html"));
        }
    }

    void readMarkAndSend()
    {
        m_backend->on("PATCH", "/api/mailbox/5/read/", FakeBackend::json(404, QJsonObject{}));
        // A refused read mark comes back as false and is not thrown, so a caller can go on and
        // open the mail.
        QVERIFY(!await(MailService::markRead(5, "CRM")));
        m_backend->on("PATCH", "/api/mailbox/5/read/", FakeBackend::json(200, QJsonObject{}));
        QVERIFY(await(MailService::markRead(5, "CRM")));
        m_backend->on("POST", "/api/mailbox/send/", FakeBackend::json(200, QJsonObject{}));
        await(MailService::sendMail("a@b.in", "Re: Offer", "Thanks", "LMS"));
        QCOMPARE(QJsonDocument::fromJson(m_backend->requests("POST", "/api/mailbox/send/").first().body)
                     .object()
                     .value("portal")
                     .toString(),
                 QString("LMS"));
    }
};

NORVANE_TEST(TstFollowUpMail)

#include "tst_followup_mail.moc"
