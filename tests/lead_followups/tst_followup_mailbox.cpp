/*
 * Runs the mailbox page with its compose, conversation and mail sheets in a test window against a
 * fake backend. Most tests register the replies, open the page through openMailbox(), act on the
 * current list or on a sheet found by openSheetContent(), and then compare both the widgets and
 * the requests the backend recorded. Calls that open a sheet are started with detach(), because
 * the test has to work on the sheet while they are still running. The clock, the frame factory,
 * the impersonation state, the reduced-motion setting and the URL launcher are shared by the tests
 * and are put back or cleared around their use.
 */
#include "followups_fixture.h"
#include "support/app_look.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/kept_place.h"
#include "support/loaded_state_phases.h"
#include "support/machine_zone.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/session/session_state.h"
#include "core/widgets/effects.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_followups/lead_followups_routes.h"
#include "features/lead_followups/models/mail_rows.h"
#include "features/lead_followups/screens/mailbox_screen.h"
#include "features/lead_followups/widgets/mail_compose_sheet.h"
#include "features/lead_followups/widgets/mail_reading_sheets.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/nav_dock_config.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>
#include <QVariantAnimation>
#include <QWheelEvent>

using namespace followups_test;
using norvane::test::await;
using norvane::test::signedInBackend;

namespace {

const QString kInbox = QStringLiteral("/api/mailbox/inbox/");
const QString kSpam = QStringLiteral("/api/mailbox/spam/");
const QString kSend = QStringLiteral("/api/mailbox/send/");

// Carries both a lead name and a client name, so that either portal finds its badge. An empty key
// makes a row that is listed but has no conversation to open.
QJsonObject threadRow(qint64 id, const QString &key, const QString &subject, int unread = 0)
{
    return {{"id", id},           {"thread_key", key},        {"subject", subject},
            {"from_email", "asha@client.in"}, {"to_email", "desk@norvane.in"},
            {"unread_count", unread}, {"message_count", 2},   {"lead_name", "Asha Rao"},
            {"client_name", "Rao Traders"},   {"email_date", "2025-06-12T03:35:00Z"}};
}

// Looks through all top-level windows for an open sheet whose content is of the type asked for,
// and tries for up to 3 seconds, as a sheet may open only after a request. Null means that none
// came; a test that expects no sheet therefore waits the whole 3 seconds.
template <typename T> T *openSheetContent()
{
    T *found = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (SheetHost *host : top->findChildren<SheetHost *>())
                if (host->isOpen())
                    if (auto *c = qobject_cast<T *>(host->content()))
                        found = c;
        return found != nullptr;
    }, 3000);
    return found;
}

// Rows with ids and keys from 1 up and no "next", so the list offers no further page.
QJsonObject inboxOf(int rows)
{
    QJsonArray results;
    for (int i = 1; i <= rows; ++i)
        results.append(
            threadRow(i, QStringLiteral("t%1").arg(i), QStringLiteral("Offer %1").arg(i)));
    return {{"results", results}};
}

// The wide LMS frame of the app, with its floating "Ask AI", until the guard ends.
[[nodiscard]] auto wideLmsFrame()
{
    // The factory is static state of the shell and must be set before the page is pushed. The
    // returned guard has to be kept in a variable: dropped, it would end at once and take the
    // factory away again.
    PortalPageShell::setFrameFactory(
        PortalPageShell::Frame::Lms,
        [](const PortalPageShell::Options &o, QWidget *parent) -> QWidget * {
            NavDockConfig config;
            config.assistantButton = true;
            // The handler does nothing, since it is the place of the button that matters here, not
            // its action.
            config.onAskAi = [] {};
            return new NavDockFrame(config, o.builder(true), parent);
        });
    return qScopeGuard([] { PortalPageShell::setFrameFactory(PortalPageShell::Frame::Lms, {}); });
}

// Counts the resizes of a widget; past the bound it stops a layout that feeds itself (the
// scroll bar of the list then stays put) so that the test fails instead of hanging.
class ResizeCounter : public QObject
{
public:
    ResizeCounter(QAbstractScrollArea *list, int bound) : m_list(list), m_bound(bound)
    {
        // Both are watched: a scroll bar that comes or goes changes the viewport while the list
        // itself keeps its size.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    // Resizes of the list and of its viewport, added up.
    int count = 0;
    bool stopped = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The count goes on after the stop as well. With a bound of 40 it is the 41st resize that
        // stops the layout.
        if (event->type() == QEvent::Resize && ++count > m_bound && !stopped) {
            // Set before the policy changes, because that change can resize the viewport at once
            // and lead straight back into this filter.
            stopped = true;
            m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        // The event is passed on, as the list still has to lay itself out.
        return false;
    }

private:
    // Not owned; the list has to live as long as the counter.
    QAbstractScrollArea *m_list;
    int m_bound;
};

} // namespace

// The mailbox screen, its compose and reading sheets against the fake backend.
class TstFollowUpMailbox : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    norvane::test::WindowFixture m_fx;

    // The inbox reply must be registered before this call, as the first tab loads while the page
    // opens. The portal is handed over as a route argument, so the same route also serves the CRM
    // case. The wait ends without a complaint after 5 seconds; the caller's own checks then show
    // what is missing.
    MailboxScreen *openMailbox(const QString &portal = QStringLiteral("LMS"))
    {
        m_fx.open(QSize(1280, 900), [](Navigator &n) { registerLeadFollowUpsRoutes(n); });
        auto *screen = m_fx.push<MailboxScreen>(mailbox_routes::lmsMailbox,
                                                {{mailbox_routes::argPortal, portal}});
        if (screen)
            (void)QTest::qWaitFor([&] { return screen->currentPage() && !screen->currentPage()->isLoading(); }, 5000);
        return screen;
    }

    // Gives an empty query when nothing was sent to the path. Where a test wants to see an item
    // gone, it first waits for the new request by its number, since until then the previous query
    // is still the last one.
    QUrlQuery lastQuery(const QString &path) const
    {
        const auto sent = m_backend->requests("GET", path);
        return sent.isEmpty() ? QUrlQuery() : sent.last().query;
    }

private slots:
    void initTestCase() { fixClock(); }
    void cleanupTestCase() { date_utils::setClockForTesting({}); }
    void init()
    {
        m_backend = signedInBackend();
        // The fake launcher outlives a single test, so addresses opened by an earlier one are
        // removed before the next starts.
        norvane::test::fakeUrlLauncher().opened.clear();
        norvane::test::fakeUrlLauncher().refused.clear();
    }
    void cleanup()
    {
        // Window before backend: the page and its sheets must be gone before the object that
        // answers them is destroyed.
        m_fx.close();
        m_backend.reset();
    }

    // Each row gives a folder, a portal and a mail, and the look expected from them. Outgoing mail
    // shows its recipient, other mail its sender; LMS takes the lead's name as badge, CRM the
    // client's; the count is 1 when the mail names none.
    void rowLooks_data()
    {
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QJsonObject>("mail");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("unread");
        const QJsonObject base{{"from_email", "in@x.in"}, {"to_email", "out@x.in"},
                               {"lead_name", "Asha"},     {"client_name", "Rao Traders"}};
        // Copies the base mail and adds fields to it, replacing those already there, so each case
        // shows just what sets it apart.
        auto with = [&](std::initializer_list<QPair<QString, QJsonValue>> more) {
            QJsonObject o = base;
            for (const auto &[k, v] : more)
                o.insert(k, v);
            return o;
        };
        using F = MailService::Folder;
        // The mail has no direction, so the folder decides: in sent and in drafts it counts as
        // outgoing.
        QTest::newRow("sent without direction") << int(F::sent) << "LMS" << base << "out@x.in" << "Asha" << 1 << false;
        QTest::newRow("drafts are outgoing") << int(F::drafts) << "CRM" << base << "out@x.in" << "Rao Traders" << 1 << false;
        QTest::newRow("inbox unread_count 0 reads as read")
            << int(F::inbox) << "LMS" << with({{"unread_count", 0}, {"is_read", false}}) << "in@x.in" << "Asha" << 1 << false;
        // The number of unread mails makes the row unread but is not the count shown, which comes
        // from message_count and stays 1 here.
        QTest::newRow("inbox with unread") << int(F::inbox) << "LMS" << with({{"unread_count", 3}}) << "in@x.in" << "Asha" << 1 << true;
        QTest::newRow("spam without is_read is unread") << int(F::spam) << "CRM" << base << "in@x.in" << "Rao Traders" << 1 << true;
        // The fraction is cut off; rounding would give 3.
        QTest::newRow("count 2.7 is 2") << int(F::inbox) << "LMS" << with({{"message_count", 2.7}}) << "in@x.in" << "Asha" << 2 << false;
        // A direction in the mail itself wins over the folder: received, it shows its sender even
        // among the sent mails.
        QTest::newRow("received direction in sent") << int(F::sent) << "LMS" << with({{"direction", "RECEIVED"}}) << "in@x.in" << "Asha" << 1 << false;
    }

    void rowLooks()
    {
        QFETCH(int, folder);
        QFETCH(QString, portal);
        QFETCH(QJsonObject, mail);
        const mail_rows::Look look = mail_rows::lookOf(mail, MailService::Folder(folder), portal);
        QTEST(look.address, "address");
        QTEST(look.badge, "badge");
        QTEST(look.count, "count");
        QTEST(look.unread, "unread");
        // No case gives a subject, so the placeholder is expected in all of them.
        QCOMPARE(look.subject, QString("(no subject)"));
    }

    void linksAndTexts()
    {
        using mail_rows::textParts;
        auto parts = textParts("Read https://norvane.in/offer. Then (www.x.in) now");
        // Plain text and links take turns: "Read ", the first address, ". Then (", the second
        // address, ") now". The full stop and the bracket that touch an address belong to the text
        // after it, or the link would lead to a wrong page.
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[1].text, QString("https://norvane.in/offer"));
        QVERIFY(parts[1].link);
        QCOMPARE(parts[2].text, QString(". Then ("));
        QCOMPARE(parts[3].text, QString("www.x.in"));
        QCOMPARE(parts[4].text, QString(") now"));
        // file: and script addresses never become links; markup stays text.
        for (const auto &p : textParts("file:///etc/passwd javascript:alert(1) <img src=http://evil/x.png>"))
            QVERIFY(!p.link || p.text.startsWith("http://evil"));
        QVERIFY(!mail_rows::richText(textParts("<img src=\"http://evil/x.png\">"), "#000").contains("<img"));
        // An address without a scheme is given https; one that names http keeps it.
        QCOMPARE(mail_rows::linkTarget("www.x.in"), QUrl("https://www.x.in"));
        QCOMPARE(mail_rows::linkTarget("http://x.in/a"), QUrl("http://x.in/a"));

        // The prefix is recognised in small letters and without a space after it.
        QCOMPARE(mail_text::replySubject("re:Offer"), QString("re:Offer"));
        QCOMPARE(mail_text::replySubject(""), QString("Re: "));
        // The size may arrive as a string as well as a number; a missing one reads as 0 B.
        QCOMPARE(mail_text::fileSizeOf(QJsonValue("2048")), QString("2.0 KB"));
        QCOMPARE(mail_text::fileSizeOf(QJsonValue()), QString("0 B"));
        // 10:00 India time on 12 June 2025.
        QCOMPARE(mail_text::mailTime("2025-06-12T03:35:00Z"), QString("9:05 AM"));
        QCOMPARE(mail_text::mailTime("2025-06-11T03:35:00Z"), QString("Yesterday"));
        QCOMPARE(mail_text::mailTime("2025-03-05T03:35:00Z"), QString("5 Mar"));
        QCOMPARE(mail_text::mailTime("2024-03-05T03:35:00Z"), QString("5 Mar 2024"));
        QCOMPARE(mail_text::mailTime(QJsonValue()), QString());
        {
            // A zone-less time is India's, not the machine's.
            norvane::test::MachineZone zone;
            QCOMPARE(mail_text::mailTime("2025-06-12T09:05:00"), QString("9:05 AM"));
        }
        // A reply goes to the other side: the recipient of a mail we sent, the sender of one we
        // received. Without a direction the mail counts as received.
        QCOMPARE(mail_text::replyAddress({{"direction", "SENT"}, {"to_email", "a@x.in"}, {"from_email", "me@x.in"}}),
                 QString("a@x.in"));
        QCOMPARE(mail_text::replyAddress({{"from_email", "b@x.in"}, {"to_email", "me@x.in"}}), QString("b@x.in"));
    }

    void linkOpensOnlyWebAddresses()
    {
        MailLinkText text("See www.x.in or file:///etc/passwd", 13);
        // The file address is not among the links to begin with; openLink() checks again by
        // itself, as it can be called with any address.
        QCOMPARE(text.links(), QStringList{"www.x.in"});
        QVERIFY(text.openLink("www.x.in"));
        QVERIFY(!text.openLink("file:///etc/passwd"));
        // Exactly one address reached the launcher, so the refused one was stopped before it.
        QCOMPARE(norvane::test::fakeUrlLauncher().opened, QList<QUrl>{QUrl("https://www.x.in")});
    }

    // A folder item that is no mail is left out and counted; the mails beside it are listed.
    void unreadableItemIsCountedNotFatal()
    {
        m_backend->on(
            "GET", kInbox,
            FakeBackend::json(
                200, QJsonObject{{"results",
                                  QJsonArray{QJsonObject{{"id", 4}, {"subject", "Folio"}}, "oops",
                                             QJsonObject{{"id", 5}, {"subject", "Dividend"}}}}}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QTRY_COMPARE(page->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(page->model()->rowCount(), 2);
        QCOMPARE(page->state()->skipped(), 1);
        auto *note = page->state()->findChild<QLabel *>("loadedStateSkipped");
        QVERIFY(note && note->isVisibleTo(page));
        // Compared with the view's own wording for one skipped item, so a change of wording does
        // not break this test.
        QCOMPARE(note->text(), LoadedStateView::skippedText(1));
    }

    // Typing in the search keeps the field, its focus and every character.
    void searchKeepsTheFocusWhileTyping()
    {
        m_backend->on("GET", kInbox, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QTRY_COMPARE(page->state()->phase(), LoadedStateView::Phase::Empty);
        // The helper returns a description of what went wrong, and an empty text when nothing did;
        // the description becomes the failure message.
        const QString fault = norvane::test::typingFault(page->searchField(), "ram");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Under the application's button padding the square search button beside the field has
    // room for its arrow.
    void searchGoHasRoomForItsArrow()
    {
        // The look has to be in place before the page is built and stays until the test ends, so
        // that the button is measured with the padding it has in the application.
        const norvane::test::AppLookScope look;
        m_backend->on("GET", kInbox, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        auto *go = screen->findChild<QPushButton *>("mailSearchGo");
        QVERIFY(go);
        QTRY_VERIFY(go->isVisible());
        const QString fault = norvane::test::buttonTextRoomFault(go);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Goes through the filters one after another and keeps count of the loads: 1 on opening, 2 for
    // the search made of spaces, 3 and 4 for the attachment filter on and off, 5 for unread, 6 for
    // the dates and 7 when the dates are cleared. Emptying the search field starts no load by
    // itself.
    void inboxLoadsAndFilters()
    {
        m_backend->on("GET", kInbox, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QCOMPARE(lastQuery(kInbox).toString(), QString("portal=LMS"));
        // Compose floats inside the screen, clear of its edges.
        QVERIFY(screen->rect().contains(screen->composeButton()->geometry().adjusted(-24, -24, 24, 24)));
        QCOMPARE(page->state()->phase(), LoadedStateView::Phase::Empty);
        QCOMPARE(page->emptyText(), QString("No mail yet"));
        // Spaces in the search: no "search" key, but the empty text says filters hold.
        page->searchField()->setText("   ");
        await(page->load());
        QVERIFY(!lastQuery(kInbox).hasQueryItem("search"));
        // The field is not empty, so the page speaks of filters although the query it sent holds
        // none.
        QCOMPARE(page->emptyText(), QString("No mail matches these filters"));
        page->searchField()->clear();
        page->toggleAttachmentFilter();
        QTRY_COMPARE(lastQuery(kInbox).queryItemValue("has_attachment"), QString("true"));
        page->toggleAttachmentFilter();
        // Waits for the fourth request by number: until it is sent, the last query is the one that
        // still has the attachment filter.
        QTRY_COMPARE(m_backend->requests("GET", kInbox).size(), 4);
        QVERIFY(!lastQuery(kInbox).hasQueryItem("has_attachment"));
        page->setReadFilter(false);
        QTRY_COMPARE(lastQuery(kInbox).queryItemValue("is_read"), QString("false"));
        page->setDateRange(QDate(2025, 6, 1), QDate(2025, 6, 10));
        QTRY_COMPARE(lastQuery(kInbox).queryItemValue("date_to"), QString("2025-06-10"));
        QCOMPARE(page->findChild<QPushButton *>("mailChipRange")->text(), QString("📅 01 Jun - 10 Jun"));
        page->findChild<QPushButton *>("mailChipRangeClear")->click();
        QTRY_COMPARE(m_backend->requests("GET", kInbox).size(), 7);
        QVERIFY(!lastQuery(kInbox).hasQueryItem("date_from"));
        // Clearing the dates leaves the other filters as they are.
        QCOMPARE(lastQuery(kInbox).queryItemValue("is_read"), QString("false"));
        // Other tabs load only when first shown.
        QVERIFY(!screen->page(2));
        QVERIFY(m_backend->requests("GET", kSpam).isEmpty());
    }

    void furtherPagesAreOffered()
    {
        // Answers by the page asked for: page 2 gives another row and a null "next", which ends
        // the list.
        m_backend->on("GET", kInbox, [](const RecordedRequest &r) {
            const bool second = r.query.queryItemValue("page") == "2";
            return FakeBackend::json(200, QJsonObject{
                {"results", QJsonArray{threadRow(second ? 2 : 1, second ? "t2" : "t1", "Offer")}},
                {"next", second ? QJsonValue() : QJsonValue("http://x/api/mailbox/inbox/?page=2")}});
        });
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QCOMPARE(page->model()->rowCount(), 1);
        QVERIFY(page->moreButton()->isVisible());
        await(page->loadMore());
        // The link in "next" only says that there is more: it names no portal, yet the request
        // carries it. The next page is asked for with the list's own filters and a page number.
        QCOMPARE(lastQuery(kInbox).queryItemValue("page"), QString("2"));
        QCOMPARE(lastQuery(kInbox).queryItemValue("portal"), QString("LMS"));
        QCOMPARE(page->model()->rowCount(), 2);
        QVERIFY(!page->moreButton()->isVisible());
        // The room below the rows moved on to the new last one.
        auto *list = page->findChild<QListView *>("mailRows");
        // The last row is 90 taller than the others, which leaves free room under it. Once a
        // second row follows, the first must give up that extra height and the second take it on.
        QTRY_COMPARE(list->visualRect(page->model()->index(0, 0)).height() + 90,
                     list->visualRect(page->model()->index(1, 0)).height());
        // Pulling past the top reloads the first page.
        const int before = m_backend->requests("GET", kInbox).size();
        QWidget *rows = page->findChild<QListView *>("mailRows")->viewport();
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(10, 10), rows->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(rows, &wheel);
        }
        QTRY_COMPARE(m_backend->requests("GET", kInbox).size(), before + 1);
        // A reload asks without a page number, and its answer replaces both rows instead of being
        // added to them.
        QVERIFY(!lastQuery(kInbox).hasQueryItem("page"));
        QTRY_COMPARE(page->model()->rowCount(), 1);
    }

    // A reload of the folder's own view (the same filters and search) that fails keeps the
    // rows under the not-current notice, with no spinner over them while it runs.
    void failedReloadKeepsTheMailRows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("search again") << "go";
        QTest::newRow("pull past the top") << "pull";
        QTest::newRow("filtered, search again") << "filtered";
    }
    // The three ways of reloading leave filters and search as they were, which is what entitles
    // the rows to stay while the answer is bad.
    void failedReloadKeepsTheMailRows()
    {
        QFETCH(QString, how);
        m_backend->on("GET", kInbox, FakeBackend::json(200, inboxOf(2)));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        if (how == "filtered") {
            // Setting the text alone loads nothing; the read filter after it starts one load that
            // takes both along.
            page->searchField()->setText("offer");
            page->setReadFilter(false);
            QTRY_COMPARE(lastQuery(kInbox).queryItemValue("is_read"), QString("false"));
        }
        QTRY_COMPARE(page->state()->phase(), LoadedStateView::Phase::Rows);
        auto *list = page->findChild<QListView *>("mailRows");
        const auto reload = [&] {
            if (how == "pull") {
                QWidget *rows = list->viewport();
                for (int i = 0; i < 3; ++i) {
                    QWheelEvent wheel(QPointF(10, 10), rows->mapToGlobal(QPointF(10, 10)), QPoint(),
                                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                      Qt::NoScrollPhase, false);
                    QCoreApplication::sendEvent(rows, &wheel);
                }
            } else {
                norvane::test::click(page, QStringLiteral("mailSearchGo"));
            }
        };
        // The helper is given the failing answer and the good one of three rows, together with the
        // way to reload. The last block runs on the failed state: still two rows, and the server's
        // message beside them. Afterwards the good answer has brought the list to three.
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", kInbox, page->state(), [&]() -> QWidget * { return list; },
            FakeBackend::json(500, QJsonObject{{"error", "Mail server down"}}),
            FakeBackend::json(200, inboxOf(3)), reload,
            [&] {
                QCOMPARE(page->model()->rowCount(), 2);
                QCOMPARE(page->state()->message(), QString("Mail server down"));
            });
        QCOMPARE(page->model()->rowCount(), 3);
        if (how == "filtered")
            QCOMPARE(lastQuery(kInbox).queryItemValue("search"), QString("offer"));
    }

    // A load for other filters or another search that fails shows the failure alone, never
    // the rows of the earlier filters.
    void failedLoadOfOtherFiltersShowsTheFailureAlone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("unread") << "unread";
        QTest::newRow("attachment") << "attachment";
        QTest::newRow("date range") << "range";
        QTest::newRow("search text") << "search";
    }
    void failedLoadOfOtherFiltersShowsTheFailureAlone()
    {
        QFETCH(QString, change);
        m_backend->on("GET", kInbox, FakeBackend::json(200, inboxOf(2)));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QTRY_COMPARE(page->state()->phase(), LoadedStateView::Phase::Rows);
        // Replaces the good reply after the rows are shown, so that the next load fails with rows
        // on the page.
        m_backend->on("GET", kInbox,
                      FakeBackend::json(500, QJsonObject{{"error", "Mail server down"}}));
        if (change == "unread")
            page->setReadFilter(false);
        else if (change == "attachment")
            page->toggleAttachmentFilter();
        else if (change == "range")
            page->setDateRange(QDate(2025, 6, 1), QDate(2025, 6, 10));
        else {
            // Typing alone does not search; Return starts the load.
            norvane::test::typeText(page->searchField(), "asha");
            QTest::keyClick(page->searchField(), Qt::Key_Return);
        }
        QTRY_COMPARE(page->state()->phase(), LoadedStateView::Phase::Failed);
        QTRY_VERIFY(norvane::test::findChildWidget(page->state(), "loadedStateError")->isVisible());
        QVERIFY(!page->findChild<QListView *>("mailRows")->isVisible());
        const auto *notice = page->state()->findChild<QWidget *>("loadedStateStale");
        // The notice may not have been built at all, which is as good as hidden.
        QVERIFY(!notice || !notice->isVisible());
        QCOMPARE(page->state()->message(), QString("Mail server down"));
    }

    // The conversation: its first load's failure is the error block with Retry, and no Reply;
    // a reload that fails (after a reply, Try again) keeps its mails, not current, Reply kept.
    void failedReloadKeepsTheConversation()
    {
        const QString path = QStringLiteral("/api/mailbox/thread/t1/");
        const QJsonArray thread{QJsonObject{{"id", 10},
                                            {"subject", "Offer"},
                                            {"direction", "RECEIVED"},
                                            {"from_email", "asha@client.in"},
                                            {"body", "Hello"}}};
        m_backend->on("GET", kInbox, FakeBackend::json(200, inboxOf(1)));
        // The first answer is a failure on purpose: with no mails yet there is nothing to keep,
        // and nothing to reply to.
        m_backend->on("GET", path,
                      FakeBackend::json(500, QJsonObject{{"error", "Thread store down"}}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QCOMPARE(page->model()->rowCount(), 1);
        // Started without waiting for it, since the sheet it opens is worked on below while it is
        // up.
        detach(page->openRow(0));
        auto *sheet = openSheetContent<MailThreadSheet>();
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(sheet->state()->message(), QString("Thread store down"));
        QWidget *error = norvane::test::findChildWidget(sheet->state(), "loadedStateError");
        QTRY_VERIFY(error->isVisible());
        QVERIFY(!sheet->replyButton()->isVisible());
        // The good reply must be in place before Retry is pressed, as the press sends the request.
        m_backend->on("GET", path, FakeBackend::json(200, thread));
        norvane::test::click(error, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(sheet->state()->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(sheet->replyButton()->isVisible());
        QCOMPARE(sheet->mails().size(), 1);

        // The same check as for the list, now with the mail bubble as the thing that has to stay.
        // It is looked up on each call, because a reload may build the bubbles anew.
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", path, sheet->state(),
            [&]() -> QWidget * { return sheet->findChild<QWidget *>("mailBubble"); },
            FakeBackend::json(500, QJsonObject{{"error", "Thread store down"}}),
            FakeBackend::json(200, thread), [&] { detach(sheet->load()); },
            [&] {
                QCOMPARE(sheet->mails().size(), 1);
                QVERIFY(sheet->replyButton()->isVisible());
            });
        // Closes the sheet, so that the opening call can end before the window is taken down.
        SheetHost::of(sheet)->done();
    }

    void listReachesTheFoot_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("rows");
        QTest::newRow("1280x720, one row") << QSize(1280, 720) << 1;
        QTest::newRow("1280x720, twelve rows") << QSize(1280, 720) << 12;
        QTest::newRow("1600x1000, twelve rows") << QSize(1600, 1000) << 12;
    }
    // In the app's frame the rows run down to the page's foot (the strip of "Ask AI" below it
    // is the frame's), as wide as the list with no sideways scroll bar; at the end of the
    // scroll the last row stands clear of the floating Compose, and the room below it is on
    // no row.
    void listReachesTheFoot()
    {
        QFETCH(QSize, window);
        QFETCH(int, rows);
        // Look and frame are both set before the window opens; set later, they would miss the
        // widgets already built.
        const norvane::test::AppLookScope look;
        const auto frame = wideLmsFrame();
        m_backend->on("GET", kInbox, FakeBackend::json(200, inboxOf(rows)));
        QVERIFY(m_fx.open(window, [](Navigator &n) { registerLeadFollowUpsRoutes(n); }));
        auto *screen = m_fx.push<MailboxScreen>(mailbox_routes::lmsMailbox,
                                                {{mailbox_routes::argPortal, "LMS"}});
        QVERIFY(screen);
        QTRY_VERIFY(screen->currentPage() && !screen->currentPage()->isLoading());
        MailListPage *page = screen->currentPage();
        QCOMPARE(page->model()->rowCount(), rows);
        auto *list = page->findChild<QListView *>("mailRows");
        QTRY_VERIFY(list->isVisible() && screen->findChild<NavDockFrame *>()->isWide());
        QWidget *body = screen->findChild<QWidget *>("mailboxBody");
        // The lower edge of the list, in the coordinates of the page's body, falls on the body's
        // own lower edge.
        QTRY_COMPARE(list->mapTo(body, QPoint(0, list->height())).y(), body->height());
        // Guards against a body that is itself too short: at 720 it must be more than 600 high, at
        // 1000 more than 880.
        QTRY_VERIFY(body->height() > window.height() - 120);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // A hidden bar could still have a range, and the rows could then be moved sideways; so the
        // range must be 0 too.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        const QRect first = list->visualRect(page->model()->index(0, 0));
        // The row ends inside the viewport and leaves less than 20 of its width unused.
        QVERIFY2(first.right() < list->viewport()->width() &&
                     first.width() > list->viewport()->width() - 20,
                 qPrintable(QDebug::toString(first)));

        QScrollBar *bar = list->verticalScrollBar();
        // One row fits at the tested size and must not scroll; twelve do not fit and must.
        QCOMPARE(bar->maximum() > 0, rows > 1);
        bar->setValue(bar->maximum());
        const QModelIndex lastIndex = page->model()->index(rows - 1, 0);
        QTRY_VERIFY(list->visualRect(lastIndex).bottom() < list->viewport()->height());
        const QRect last = list->visualRect(lastIndex);
        // The Compose button's place is turned into viewport coordinates, the ones visualRect()
        // uses; only then can the two rectangles be compared.
        const QPoint corner = list->viewport()->mapTo(body, QPoint(0, 0));
        const QRect composeInList = screen->composeButton()->geometry().translated(-corner);
        // The last row's rectangle includes the 90 of free room below it. Without them the
        // rectangle is the card itself, which Compose must not touch.
        const QRect card = last.adjusted(0, 0, 0, -90);
        QVERIFY2(!card.intersects(composeInList),
                 qPrintable(QDebug::toString(card) + " under " + QDebug::toString(composeInList)));
        QCOMPARE(list->indexAt(card.center()), lastIndex);
        // A point 40 below the card still lies in the last row's rectangle, but must belong to no
        // mail: a click into the free room opens nothing.
        QVERIFY(!list->indexAt(QPoint(card.center().x(), card.bottom() + 40)).isValid());
    }

    // Row counts about as tall as the list at one of the sizes: where a scroll bar would come
    // and go.
    void listLayoutSettles_data()
    {
        QTest::addColumn<int>("rows");
        for (int rows = 1; rows <= 9; ++rows)
            QTest::addRow("%d rows", rows) << rows;
        QTest::newRow("14 rows") << 14;
    }
    // Shown and resized, the list settles: a few rounds of events leave its geometry still,
    // with no resize feeding another.
    void listLayoutSettles()
    {
        QFETCH(int, rows);
        const norvane::test::AppLookScope look;
        const auto frame = wideLmsFrame();
        m_backend->on("GET", kInbox, FakeBackend::json(200, inboxOf(rows)));
        QVERIFY(m_fx.open(QSize(1280, 720), [](Navigator &n) { registerLeadFollowUpsRoutes(n); }));
        auto *screen = m_fx.push<MailboxScreen>(mailbox_routes::lmsMailbox,
                                                {{mailbox_routes::argPortal, "LMS"}});
        QVERIFY(screen);
        QTRY_VERIFY(screen->currentPage() && !screen->currentPage()->isLoading());
        auto *list = screen->currentPage()->findChild<QListView *>("mailRows");
        QTRY_VERIFY(list->isVisible());
        // The first size is the one the window already has, the next ones make the list taller and
        // then shorter, and the last returns to the start, so the scroll bar has to come and go
        // both ways.
        for (const QSize size :
             {QSize(1280, 720), QSize(1600, 1000), QSize(1000, 600), QSize(1280, 720)}) {
            // A new counter for each size; it takes its filters off the list when it is destroyed
            // at the end of the round.
            ResizeCounter counter(list, 40);
            m_fx.window->resize(size);
            // Enough rounds for the layout to come to rest. The loop breaks off once the counter
            // has stepped in, so a layout that feeds itself cannot hold the test.
            for (int i = 0; i < 200 && !counter.stopped; ++i)
                QCoreApplication::processEvents();
            const QRect settled = list->geometry();
            const QSize viewport = list->viewport()->size();
            const int resizes = counter.count;
            // A second run of events over the settled list. It must bring no further resize, nor
            // change the geometry taken before.
            for (int i = 0; i < 100 && !counter.stopped; ++i)
                QCoreApplication::processEvents();
            QVERIFY2(!counter.stopped, qPrintable(QString("the list kept resizing at %1x%2")
                                                      .arg(size.width())
                                                      .arg(size.height())));
            QCOMPARE(counter.count, resizes);
            QCOMPARE(list->geometry(), settled);
            QCOMPARE(list->viewport()->size(), viewport);
            QVERIFY(!list->horizontalScrollBar()->isVisible());
        }
    }

    void failedLoadShowsTheServersMessage()
    {
        // The technical word before the server's message is dropped; the user sees what follows
        // it.
        m_backend->on("GET", kInbox, FakeBackend::json(500, QJsonObject{{"error", "Exception: Mail server down"}}));
        MailboxScreen *screen = openMailbox("CRM");
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QCOMPARE(page->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(page->state()->message(), QString("Mail server down"));
        QCOMPARE(lastQuery(kInbox).queryItemValue("portal"), QString("CRM"));
    }

    void threadOpensAndReplies()
    {
        // The folder answers with a bare array here and with an object holding "results" in other
        // tests; both are read. The first key contains slashes, the second row has no key.
        m_backend->on("GET", kInbox, FakeBackend::json(200, QJsonArray{threadRow(1, "a/../b", "Offer", 1),
                                                                     threadRow(2, "", "No key")}));
        const QJsonArray thread{
            QJsonObject{{"id", 10}, {"subject", "Offer"}, {"direction", "SENT"}, {"to_email", "asha@client.in"},
                        {"from_email", "desk@norvane.in"}, {"body", "Please see https://norvane.in/offer."}},
            QStringLiteral("not a mail"), // left out and counted; the conversation stays
            QJsonObject{{"id", 11}, {"subject", "Offer"}, {"direction", "RECEIVED"}, {"from_email", "asha@client.in"},
                        {"to_email", "desk@norvane.in"}, {"body", "Thanks"}, {"created_at", "2025-06-12T03:35:00Z"},
                        {"attachments", QJsonArray{QJsonObject{{"url", "/media/mail/x.exe"}, {"filename", "x.exe"}, {"size", 1536}}}}}};
        m_backend->onPrefix("GET", "/api/mailbox/thread/", FakeBackend::json(200, thread));
        m_backend->on("POST", kSend, FakeBackend::json(201, QJsonObject{{"id", 12}}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QCOMPARE(page->model()->rowCount(), 2);

        // A row without a key says so and sends nothing.
        m_backend->clear();
        // This call can be awaited, because it opens no sheet and ends with the notice. The
        // requests recorded so far were cleared before it, while the registered replies stay in
        // force.
        await(page->openRow(1));
        QVERIFY(m_fx.waitForSnack("cannot be opened"));
        QVERIFY(m_backend->requests().isEmpty());

        detach(page->openRow(0));
        auto *sheet = openSheetContent<MailThreadSheet>();
        QVERIFY(sheet);
        QTRY_VERIFY(!sheet->isLoading());
        // One request, and the key reached the backend whole, with its slashes and dots.
        const auto fetched = m_backend->requests("GET", "/api/mailbox/thread/a/../b/");
        QCOMPARE(fetched.size(), 1);
        QCOMPARE(fetched.first().query.toString(), QString("portal=LMS"));
        QVERIFY(m_backend->requests("PATCH", "/api/mailbox/1/read/").isEmpty()); // no read mark
        QCOMPARE(sheet->title(), QString("Offer"));
        // Three items came: two are mails, and the string between them is counted as skipped
        // without costing the rest.
        QCOMPARE(sheet->mails().size(), 2);
        QCOMPARE(sheet->skipped(), 1);
        QCOMPARE(sheet->findChild<QLabel *>("loadedStateSkipped")->text(),
                 LoadedStateView::skippedText(1));
        QVERIFY(sheet->replyButton()->isVisible());
        // Each mail has its attachment block, but only the second mail has a file, so there is a
        // single tile. Its 1536 bytes read as 1.5 KB.
        QCOMPARE(sheet->findChildren<MailAttachments *>().size(), 2);
        const auto tiles = sheet->findChildren<QPushButton *>("mailAttachmentTile");
        QCOMPARE(tiles.size(), 1);
        QCOMPARE(tiles.first()->findChild<QLabel *>("mailAttachmentSize")->text(), QString("1.5 KB"));

        // Reply to the last, received mail.
        detach(sheet->reply());
        auto *compose = openSheetContent<MailComposeSheet>();
        QVERIFY(compose);
        QCOMPARE(compose->title(), QString("Reply"));
        // The last mail was received, so the reply goes to its sender; had it been the sent one,
        // its recipient would stand here, which is the same address.
        QCOMPARE(compose->toField()->text(), QString("asha@client.in"));
        QCOMPARE(compose->subjectField()->text(), QString("Re: Offer"));
        compose->messageField()->setPlainText("\n\n  Noted, thanks.  \n\n");
        compose->sendButton()->click();
        QTRY_COMPARE(m_backend->requests("POST", kSend).size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(m_backend->requests("POST", kSend).first().body).object();
        // The whole body is compared, so an extra field would fail as well. The blank lines and
        // spaces around the message are gone.
        QCOMPARE(body, (QJsonObject{{"to_email", "asha@client.in"}, {"subject", "Re: Offer"},
                                    {"message", "Noted, thanks."}, {"portal", "LMS"}}));
        // The conversation reloads after the reply; the folder after the sheet closes.
        QTRY_COMPARE(m_backend->requests("GET", "/api/mailbox/thread/a/../b/").size(), 2);
        QTRY_VERIFY(!sheet->isLoading());
        // Counted while the sheet is still open, so that the one request added afterwards can be
        // laid to its closing.
        const int before = m_backend->requests("GET", kInbox).size();
        SheetHost::of(sheet)->done();
        QTRY_COMPARE(m_backend->requests("GET", kInbox).size(), before + 1);
    }

    void spamOpensWhateverTheReadMark()
    {
        // Three rows for three courses: a mail whose read mark fails, one whose mark succeeds, and
        // one whose id is no number, which is listed but cannot be opened.
        m_backend->on("GET", kSpam, FakeBackend::json(200, QJsonArray{
            QJsonObject{{"id", 5}, {"subject", "Win"}, {"from_email", "x@spam.in"}, {"client_name", "Rao Traders"},
                        {"lead_name", "Asha"}},
            QJsonObject{{"id", 6}, {"subject", "Again"}, {"from_email", "y@spam.in"}},
            QJsonObject{{"id", "seven"}, {"subject", "Odd"}}}));
        m_backend->on("PATCH", "/api/mailbox/5/read/", FakeBackend::json(500, QJsonObject{}));
        m_backend->on("PATCH", "/api/mailbox/6/read/", FakeBackend::json(200, QJsonObject{}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        // The page of this tab is built when the tab is first selected, so page(2) can be asked
        // for only after this line.
        screen->tabs()->setCurrentIndex(2);
        MailListPage *page = screen->page(2);
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading() && page->model()->rowCount() == 3);

        detach(page->openRow(0));
        auto *detail = openSheetContent<MailDetailSheet>();
        QVERIFY(detail); // opens although the read mark failed
        QCOMPARE(detail->title(), QString("Win"));
        QCOMPARE(detail->rows(), (QList<QPair<QString, QString>>{
                                     {"From", "x@spam.in"}, {"Client", "Rao Traders ()"}, {"Lead", "Asha"}}));
        QCOMPARE(QJsonDocument::fromJson(m_backend->requests("PATCH", "/api/mailbox/5/read/").first().body).object(),
                 (QJsonObject{{"is_read", true}, {"portal", "LMS"}}));
        // The server refused the mark, so the row must not pretend that the mail is read.
        QVERIFY(page->model()->rows().at(0).value("is_read") != QJsonValue(true));
        SheetHost::of(detail)->done();

        detach(page->openRow(1));
        detail = openSheetContent<MailDetailSheet>();
        QVERIFY(detail);
        // Here the mark was accepted, and the row is changed in place without loading the folder
        // again.
        QCOMPARE(page->model()->rows().at(1).value("is_read"), QJsonValue(true));
        SheetHost::of(detail)->done();
        QTest::qWait(50);

        m_backend->clear();
        await(page->openRow(2));
        QVERIFY(m_fx.waitForSnack("cannot be opened"));
        QVERIFY(m_backend->requests().isEmpty());

        // The mailbox left while the read mark runs: no sheet opens over what came next.
        m_backend->hold("PATCH", "/api/mailbox/5/read/");
        detach(page->openRow(0));
        // Makes sure that the request is on its way before the page is hidden; hidden earlier, the
        // test would look at another case.
        QVERIFY(m_backend->waitForHeld("PATCH", "/api/mailbox/5/read/", 1));
        screen->hide();
        m_backend->releaseAll();
        QVERIFY(m_backend->waitForReplies("PATCH", "/api/mailbox/5/read/", 1));
        QTest::qWait(100);
        // The mark fails here as it did the first time, when the sheet opened all the same; what
        // keeps it closed now is the hidden page.
        QVERIFY(!openSheetContent<MailDetailSheet>());
    }

    // The "all required" error of an empty compose sheet shows where the user looks: inside the
    // visible part of every scroll area around it and inside the window.
    void composeErrorIsInView_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x720: the sheet grows to it") << QSize(1280, 720);
        QTest::newRow("1280x420: the form scrolls to it") << QSize(1280, 420);
    }
    void composeErrorIsInView()
    {
        QFETCH(QSize, window);
        const norvane::test::AppLookScope look;
        // No routes are needed: the sheet is opened right on the window.
        QVERIFY(m_fx.open(window));
        // The widget is a parameter and not a capture: a coroutine keeps its parameters, whereas
        // captures live in the lambda object, which is gone when this statement ends.
        detach([](QWidget *w) -> QCoro::Task<> {
            auto composing = MailComposeSheet::open(w, "LMS");
            co_await std::move(composing);
        }(m_fx.window.get()));
        auto *compose = openSheetContent<MailComposeSheet>();
        QVERIFY(compose);
        QTest::qWait(50);
        QTest::mouseClick(compose->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(compose->errorText(), QString("To, subject and message are all required"));
        auto *error = compose->findChild<QLabel *>("mailComposeError");
        QVERIFY(error);
        QTest::qWait(100); // the sheet grows and scrolls once its layout has settled
        QVERIFY(error->isVisible());
        // Climbs through all the parents, since scroll areas can lie one inside another and each
        // may cut the error off.
        for (QWidget *w = error->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(w);
            if (!area)
                continue;
            // The label's rectangle in the coordinates of the viewport. It has to fit completely;
            // a partly visible line is not enough.
            const QRect inViewport(error->mapTo(area->viewport(), QPoint(0, 0)), error->size());
            QVERIFY2(area->viewport()->rect().contains(inViewport),
                     qPrintable(QDebug::toString(inViewport) + " outside " +
                                QDebug::toString(area->viewport()->rect())));
        }
        const QRect inWindow(error->mapTo(m_fx.window.get(), QPoint(0, 0)), error->size());
        QVERIFY(m_fx.window->rect().contains(inWindow));
        compose->closeButton()->click();
    }

    void composeStaysClearOfAskAi_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    // Framed as the wide portal pages are, Compose stands whole in the page, above the
    // floating "Ask AI" and clear of it.
    void composeStaysClearOfAskAi()
    {
        QFETCH(QSize, window);
        PortalPageShell::setFrameFactory(
            PortalPageShell::Frame::Lms,
            [](const PortalPageShell::Options &o, QWidget *parent) -> QWidget * {
                NavDockConfig config;
                config.assistantButton = true;
                config.onAskAi = [] {};
                return new NavDockFrame(config, o.builder(true), parent);
            });
        // The guard also runs when a check fails, because a failing QVERIFY returns from the
        // function; the factory must not stay for the tests that follow.
        auto restore =
            qScopeGuard([] { PortalPageShell::setFrameFactory(PortalPageShell::Frame::Lms, {}); });
        m_backend->on("GET", kInbox,
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        QVERIFY(m_fx.open(window, [](Navigator &n) { registerLeadFollowUpsRoutes(n); }));
        auto *screen = m_fx.push<MailboxScreen>(mailbox_routes::lmsMailbox,
                                                {{mailbox_routes::argPortal, "LMS"}});
        QVERIFY(screen);
        NavDockFrame *frame = nullptr;
        // The comparison makes sense only when the wide frame stands and its button is shown, so
        // both are awaited first.
        QVERIFY(QTest::qWaitFor(
            [&] {
                frame = screen->findChild<NavDockFrame *>();
                return frame && frame->isWide() && frame->assistantButton() &&
                       frame->assistantButton()->isVisible();
            },
            3000));
        QPushButton *compose = screen->composeButton();
        QTRY_VERIFY(compose->isVisible());
        QTest::qWait(50);
        QWidget *top = m_fx.window.get();
        // The two buttons have different parents, so their places are compared in the coordinates
        // of the window.
        const auto inWindow = [top](QWidget *w) {
            return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
        };
        const QRect ask = inWindow(frame->assistantButton());
        QVERIFY2(
            !inWindow(compose).intersects(ask),
            qPrintable(QDebug::toString(inWindow(compose)) + " under " + QDebug::toString(ask)));
        QVERIFY(inWindow(compose).bottom() < ask.top());
        QVERIFY(top->rect().contains(inWindow(compose)));
        // Still clear once the window is made smaller.
        top->resize(window - QSize(0, 120));
        // Both rectangles are measured again on each try, as the buttons move once the new size
        // has been laid out.
        QTRY_VERIFY(!inWindow(compose).intersects(inWindow(frame->assistantButton())));
    }

    // While another person's account is open, an unread mail opens and stays unread: no read
    // mark is sent for them.
    void noReadMarkWhileImpersonating()
    {
        m_backend->on("GET", kSpam, FakeBackend::json(200, QJsonArray{
            QJsonObject{{"id", 5}, {"subject", "Quote"}, {"from_email", "x@client.in"}}}));
        m_backend->on("PATCH", "/api/mailbox/5/read/", FakeBackend::json(200, QJsonObject{}));
        Impersonation::setActive(ImpersonationBadge{"Root", "Asha Rao", "root.admin"});
        // Ends the impersonation even if a check below fails and returns early; left on, it would
        // keep later tests from sending read marks.
        const auto back = qScopeGuard([] { Impersonation::setActive(std::nullopt); });
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        screen->tabs()->setCurrentIndex(2);
        MailListPage *page = screen->page(2);
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading() && page->model()->rowCount() == 1);
        detach(page->openRow(0));
        auto *detail = openSheetContent<MailDetailSheet>();
        QVERIFY(detail);
        QCOMPARE(detail->title(), QString("Quote"));
        // Leaves time for a read mark sent late to show up before its absence is checked.
        QTest::qWait(50);
        QVERIFY(m_backend->requests("PATCH", "/api/mailbox/5/read/").isEmpty());
        QVERIFY(page->model()->rows().at(0).value("is_read") != QJsonValue(true));
        SheetHost::of(detail)->done();
    }

    void composeSendsOnceAndMovesToSent()
    {
        m_backend->on("GET", kInbox, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/mailbox/sent/", FakeBackend::json(200, QJsonArray{}));
        // The first request that really goes out is refused, the second accepted. The try with a
        // blank recipient uses up neither, as it is stopped in the sheet.
        m_backend->onSequence("POST", kSend, {FakeBackend::json(400, QJsonObject{{"error", "Invalid recipient"}}),
                                              FakeBackend::json(201, QJsonObject{})});
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        detach(screen->compose());
        auto *compose = openSheetContent<MailComposeSheet>();
        QVERIFY(compose);
        QCOMPARE(compose->title(), QString("New Mail"));
        compose->toField()->setText("   ");
        compose->subjectField()->setText("Hello");
        compose->messageField()->setPlainText("Body");
        await(compose->send());
        QCOMPARE(compose->errorText(), QString("To, subject and message are all required"));
        QVERIFY(m_backend->requests("POST", kSend).isEmpty());

        compose->toField()->setText("bad");
        await(compose->send());
        QCOMPARE(compose->errorText(), QString("Invalid recipient"));
        QVERIFY(compose->isVisible());
        // After a refusal the sheet stays open with what was typed, so the user can correct it and
        // send again.
        QCOMPARE(compose->toField()->text(), QString("bad"));

        // Holding the answer keeps the sheet in its sending state for as long as the next checks
        // need it.
        m_backend->hold("POST", kSend);
        compose->toField()->setText("asha@client.in");
        compose->sendButton()->click();
        QVERIFY(m_backend->waitForHeld("POST", kSend, 1));
        QVERIFY(!compose->sendButton()->isEnabled());
        // Called directly, past the disabled button, so send() itself has to notice that a mail is
        // on its way.
        detach(compose->send()); // a second press while sending sends nothing
        m_backend->releaseAll();
        QVERIFY(m_fx.waitForSnack("Mail sent"));
        // One request that was refused and one that was accepted; the second press added none.
        QCOMPARE(m_backend->requests("POST", kSend).size(), 2);
        QCOMPARE(screen->tabs()->currentIndex(), 1);
        QTRY_COMPARE(m_backend->requests("GET", "/api/mailbox/sent/").size(), 1);
    }

    // A tab change slides the new page in from its side over 300 ms (leftwards for a later
    // tab, rightwards for an earlier one) and lands it in place; reduced motion makes it instant.
    void tabChangeSlidesThePageIn()
    {
        m_backend->on("GET", kInbox, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", kSpam, FakeBackend::json(200, QJsonArray{}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        // Searches the direct children alone, so that an effect deeper in the page is not taken
        // for the slide. Null means that no slide is there, which is also the sign that it has
        // ended.
        const auto slideOf = [](QWidget *page) {
            return page->findChild<QVariantAnimation *>(QStringLiteral("effectsFade"), Qt::FindDirectChildrenOnly);
        };
        // The tab's underline lies under Inbox and moves to Spam with the page, over its time.
        QWidget *marker = screen->tabMarker();
        QTabBar *bar = screen->tabs();
        // True when the line has the tab's left edge, its width and its bottom edge.
        const auto under = [&](int tab) {
            const QRect r = bar->tabRect(tab);
            return marker->x() == r.x() && marker->width() == r.width() && marker->geometry().bottom() == r.bottom();
        };
        QTRY_VERIFY(marker->isVisible() && under(0));
        // The tabs must already have their places, or the check for a line between two of them
        // would have nothing to lie between.
        QVERIFY(bar->tabRect(2).x() > bar->tabRect(0).x());
        bar->setCurrentIndex(2);
        MailListPage *spam = screen->page(2);
        QVERIFY(spam && spam->isVisible());
        QVariantAnimation *slide = slideOf(spam);
        QVERIFY(slide);
        QCOMPARE(slide->duration(), MailboxScreen::kTabSwitchMs);
        auto *move = marker->findChild<QVariantAnimation *>(QStringLiteral("mailboxTabMarkerMove"));
        QVERIFY(move && move->state() == QAbstractAnimation::Running);
        QCOMPARE(move->duration(), MailboxScreen::kTabSwitchMs);
        QVERIFY(!under(2));
        QTRY_VERIFY(spam->x() > 0); // comes from the right
        // Strictly between the two tabs: neither still at the start nor already at the end.
        QVERIFY(marker->x() > bar->tabRect(0).x() && marker->x() < bar->tabRect(2).x()); // on its way
        QTRY_VERIFY(!slideOf(spam));
        QCOMPARE(spam->x(), 0);
        QTRY_VERIFY(under(2));

        screen->tabs()->setCurrentIndex(0);
        MailListPage *inbox = screen->page(0);
        QVERIFY(slideOf(inbox));
        QTRY_VERIFY(inbox->x() < 0); // comes from the left
        QTRY_VERIFY(!slideOf(inbox));
        QCOMPARE(inbox->x(), 0);

        effects::setReduceMotion(true);
        const auto restore = qScopeGuard([] { effects::clearReduceMotion(); });
        screen->tabs()->setCurrentIndex(2);
        // Looked at right after the change and without waiting: page and line must already be in
        // place.
        QVERIFY(!slideOf(spam));
        QCOMPARE(spam->x(), 0);
        QVERIFY(spam->isVisible());
        QVERIFY(under(2));
    }

    void closingComposeGivesNoResult()
    {
        m_backend->on("GET", kInbox, FakeBackend::json(200, QJsonArray{}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        bool done = false;
        // Starts as true, so the false expected at the end can only have been put there by the
        // closed sheet.
        bool sent = true;
        // The coroutine takes pointers to the two variables as parameters and reports through
        // them: first the result, then that it is finished.
        detach([](MailboxScreen *s, bool *done, bool *sent) -> QCoro::Task<> {
            auto composing = MailComposeSheet::open(s, "LMS");
            *sent = co_await std::move(composing);
            *done = true;
        }(screen, &done, &sent));
        auto *compose = openSheetContent<MailComposeSheet>();
        QVERIFY(compose);
        compose->closeButton()->click();
        QTRY_VERIFY(done);
        QVERIFY(!sent);
        QCOMPARE(screen->tabs()->currentIndex(), 0);
    }

    void attachmentsOpenOnlyThroughTheOpener()
    {
        m_backend->on("GET", "/media/mail/x.exe", FakeBackend::bytes(200, "MZ...", "application/octet-stream"));
        QWidget host;
        host.resize(600, 400);
        host.show();
        // A program is fetched but never handed to the system.
        await(mail_reading::openAttachment(&host, {{"url", "/media/mail/x.exe"}, {"filename", "x.exe"}}));
        // Fetching is allowed, opening is not: the launcher must have received nothing.
        QVERIFY(norvane::test::fakeUrlLauncher().opened.isEmpty());
        // A file: address goes nowhere, not even to the backend.
        m_backend->clear();
        // The content type claims a harmless document here and a picture next; the address is what
        // decides, so neither claim helps.
        await(mail_reading::openAttachment(&host, {{"url", "file:///etc/passwd"}, {"content_type", "application/pdf"}}));
        await(mail_reading::openAttachment(&host, {{"url", "file:///tmp/a.png"}, {"content_type", "image/png"}}));
        await(mail_reading::openAttachment(&host, {{"url", ""}}));
        QVERIFY(m_backend->requests().isEmpty());
        QVERIFY(norvane::test::fakeUrlLauncher().opened.isEmpty());
        // A picture opens in the viewer; one that cannot be loaded shows the broken mark.
        m_backend->on("GET", "/media/mail/p.png", FakeBackend::bytes(404, "", "text/plain"));
        detach(mail_reading::openAttachment(&host, {{"url", "/media/mail/p.png"}, {"content_type", "image/png"}}));
        QDialog *picture = nullptr;
        // The dialog is shown before the picture has arrived, and stays up when the loading fails.
        QTRY_VERIFY((picture = host.findChild<QDialog *>("mailPictureDialog")) && picture->isVisible());
        QTRY_VERIFY(picture->findChild<QLabel *>("mailPictureBroken")->isVisible());
        // The failed picture was asked for once and not tried again.
        QCOMPARE(m_backend->requests("GET", "/media/mail/p.png").size(), 1);
        picture->reject();
    }

    // An older answer arriving last never replaces the newer list: a reload overtaken by
    // another, or a further page still on its way when the first page loads again (a new
    // search, or a reload of the same filters).
    void newestLoadWins_data()
    {
        QTest::addColumn<bool>("moreFirst");
        QTest::addColumn<QString>("search");
        QTest::newRow("reload, then a search") << false << "Dues";
        QTest::newRow("further page, then a search") << true << "Dues";
        QTest::newRow("further page, then a reload") << true << "";
    }
    void newestLoadWins()
    {
        QFETCH(bool, moreFirst);
        QFETCH(QString, search);
        // The link to a second page gives loadMore() something to fetch in the cases that begin
        // with it.
        m_backend->on("GET", kInbox, FakeBackend::json(200, QJsonObject{
            {"results", QJsonArray{threadRow(1, "t1", "Offer")}},
            {"next", "http://x/api/mailbox/inbox/?page=2"}}));
        MailboxScreen *screen = openMailbox();
        QVERIFY(screen);
        MailListPage *page = screen->currentPage();
        QCOMPARE(page->model()->rowCount(), 1);
        // The keys of the rows in list order, which tell the answers apart: t1 from opening, t2
        // and t4 from the older request, t3 from the newer.
        const auto keys = [page] {
            QStringList out;
            for (const QJsonObject &row : page->model()->rows())
                out << row.value("thread_key").toString();
            return out;
        };
        // The helper starts the older request, then the newer one, and lets the older answer
        // arrive last. The list must end as exactly t3: had a late reload won, t2 and t4 would
        // stand there; had a late further page been added, they would follow t3. Two old rows
        // against one new one make the row counts differ as well.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kInbox,
             FakeBackend::json(200, QJsonObject{{"results", QJsonArray{threadRow(2, "t2", "Old"),
                                                                      threadRow(4, "t4", "Old")}},
                                                {"next", QJsonValue()}}),
             FakeBackend::json(200, QJsonObject{{"results", QJsonArray{threadRow(3, "t3", "Dues")}},
                                                {"next", QJsonValue()}}),
             [&] { detach(moreFirst ? page->loadMore() : page->load()); },
             [&] { return !page->isLoading() && keys() == QStringList{"t3"}; },
             [&] {
                 // An empty text changes nothing in the filters, which makes this the plain reload
                 // of the third case.
                 page->searchField()->setText(search);
                 detach(page->load());
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(TstFollowUpMailbox)

#include "tst_followup_mailbox.moc"
