/*
 * Runs the onboarding approvals desk against a fake backend whose answers each test scripts
 * beforehand. The record readers and the card builder are called directly with JSON records, while
 * the rest opens the real screen through the fixture, which also records requests, opened forms
 * and snack messages. A typical test scripts answers, pushes the screen, acts by click or method
 * call, then compares the visible rows with the requests sent. Timing cases hold an answer in the
 * backend, look at the screen while it waits, and then release it. The fixture is shared by the
 * whole class, so each test sets it up afresh and cleanup tears it down.
 */
#include "support/await.h"
#include "support/machine_zone.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_onboarding_support.h"

#include "features/approvals/models/onboarding_approval_card_model.h"
#include "features/approvals/models/onboarding_approval_records.h"
#include "features/approvals/screens/onboarding_approval_screen.h"
#include "features/approvals/widgets/onboarding_approval_card.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/backdrop_blur.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>
#include <utility>

using namespace onboarding_test;
using norvane::test::await;
using norvane::test::child;
using norvane::test::click;

namespace {

// Answers are scripted, held and counted under this one path, so a count of zero here means that
// the desk asked for no list.
const QString kApprovalsPath = QStringLiteral("/api/admin/onboarding-approvals/");

// Builds a waiting record as the list endpoint would send it. The lead id is kept apart from the
// record id, 500 higher (id 7 gives lead 507), so a mix-up of the two shows in a comparison.
QJsonObject pending(const QString &type, qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject r{{"type", type},
                  {"lead_name", QStringLiteral("Lead %1").arg(id)},
                  {"pan_no", "ABCDE1234F"},
                  {"lead_id", 500 + id},
                  {"submitted_at", "2024-05-01T10:00:00Z"}};
    // The id goes under the key that belongs to the type, and types other than these two fall back
    // to client_id. A record for ASSOCIATE 7 therefore has associate_id 7 and no client_id unless
    // a test adds one.
    if (type == "ASSOCIATE")
        r.insert("associate_id", id);
    else if (type == "INTRODUCER")
        r.insert("introducer_id", id);
    else
        r.insert("client_id", id);
    // Overrides come last so that they replace the defaults, the id included. Passing QJsonValue()
    // stores a null under the key; it does not remove the key.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        r.insert(it.key(), *it);
    return r;
}

// Reads the rows left after the type filter and the search, in the order shown, so one comparison
// checks both the content and the order.
QStringList approvalNames(OnboardingApprovalScreen *screen)
{
    QStringList out;
    for (const QJsonObject &r : screen->visibleRows())
        out << r.value("lead_name").toString();
    return out;
}

// Gives an empty text while the label is hidden, so a message left over in a hidden label is not
// taken for one on show.
QString approvalEmptyText(OnboardingApprovalScreen *screen)
{
    auto *label = child<QLabel>(screen, "emptyMessage");
    return label->isVisible() ? label->text() : QString();
}

// Names of the type chips shown, the checked one marked with "*".
QStringList approvalChips(OnboardingApprovalScreen *screen)
{
    // The order is that of the child search, and the tests compare whole lists, so chips created
    // in another order would fail them.
    QStringList out;
    for (QPushButton *b : screen->findChildren<QPushButton *>()) {
        // Hidden chips are passed over, which lets an empty list stand for "no chips on show" even
        // when the buttons still exist.
        if (b->objectName().startsWith("typeChip:") && b->isVisible())
            out << b->text() + (b->isChecked() ? "*" : "");
    }
    return out;
}

} // namespace

// The onboarding approvals desk: its record readers, the right check on entry, the type chips
// and search, and the decisions sent through the review form's hooks.
class TstOnboardingApproval : public QObject
{
    Q_OBJECT

    OnboardingDeskFixture fx;

    // Opens the desk with scripted list answers: the first serves the load made on entry, the
    // following ones serve the reloads in turn. The default session is no admin and holds one
    // approval right, enough to be let in.
    OnboardingApprovalScreen *
    openDesk(const QList<FakeBackend::Response> &answers, const QVariantMap &args = {},
             const DeskSession &session = {QStringLiteral("SALES"),
                                           {QStringLiteral("approve_client_onboarding")}})
    {
        // The order matters. The backend belongs to the fixture and exists only after setUp, and
        // the answers must be in place before the push, because entering the screen already sends
        // the first request.
        fx.setUp(session);
        fx.backend->onSequence("GET", kApprovalsPath, answers);
        return fx.push<OnboardingApprovalScreen>(notification_routes::onboardingApproval, args);
    }

private slots:
    // Qt Test calls this after every test function and every data row, failed ones too, so no
    // screen or held answer carries over into the next.
    void cleanup() { fx.tearDown(); }

    void typeCode_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("code");
        // The onboarding type is put into code form before it is compared: upper case, with the
        // hyphen and the blank both turned into underscores. It then beats the plain type.
        QTest::newRow("onboarding type wins")
            << QJsonObject{{"type", "ASSOCIATE"}, {"onboarding_type", "associate-as client"}}
            << "ASSOCIATE_AS_CLIENT";
        // A code that is not known is not passed through; the record is read as a client.
        QTest::newRow("unknown onboarding type")
            << QJsonObject{{"onboarding_type", "VENDOR"}} << "CLIENT";
        QTest::newRow("associate row") << QJsonObject{{"type", "ASSOCIATE"}} << "ASSOCIATE";
        // The associate's reference is told by the flag alone, as the type still says CLIENT.
        QTest::newRow("associate's client")
            << QJsonObject{{"type", "CLIENT"}, {"is_associate_client", true}} << "ASSOCIATE_CLIENT";
        // Only a JSON true sets the flag. The text "true" leaves the record a plain client.
        QTest::newRow("flag as text does not count")
            << QJsonObject{{"is_associate_client", "true"}} << "CLIENT";
        // The plain type does not make an introducer here: with nothing else in the record the
        // code is CLIENT.
        QTest::newRow("introducer without type") << QJsonObject{{"type", "INTRODUCER"}} << "CLIENT";
    }
    void typeCode()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, code);
        QCOMPARE(onboarding_records::typeCode(record), code);
    }

    // India-time texts, ids and keys, products and the search.
    void recordReaders()
    {
        using namespace onboarding_records;
        // India is 5 hours 30 minutes ahead of UTC, so 10:00Z becomes 15:30, shown as 03:30 PM on
        // the same day.
        QCOMPARE(istDateTime(QJsonValue("2024-05-01T10:00:00Z")), "01 May 2024, 03:30 PM IST");
        QCOMPARE(istShortDate(QJsonValue("2024-05-01T10:00:00Z")), "01-05-24");
        // A time that brings its own offset is converted once. Adding the 5:30 again would give
        // 04:30 AM on 2 May.
        QCOMPARE(istDateTime(QJsonValue("2024-05-01T23:00:00+05:30")), "01 May 2024, 11:00 PM IST");
        // Text that is no date comes back unchanged in the long form, so the approver still sees
        // what was sent. The short form below gives an empty text for it instead.
        QCOMPARE(istDateTime(QJsonValue("soon")), "soon");
        {
            // A zone-less time is India's, on a machine in New York too.
            norvane::test::MachineZone zone;
            // Read as New York time, 23:00 on 1 May would be 03:00Z on 2 May and show as 08:30 AM
            // IST, with 02-05-24 as the short date. The zone object has to outlive both
            // comparisons, hence the inner block.
            QCOMPARE(istDateTime(QJsonValue("2024-05-01T23:00:00")), "01 May 2024, 11:00 PM IST");
            QCOMPARE(istShortDate(QJsonValue("2024-05-01T23:00:00")), "01-05-24");
        }
        QCOMPARE(istShortDate(QJsonValue("soon")), "");
        // Null and empty text both count as no time and give the dash, unlike unreadable text.
        QCOMPARE(istDateTime(QJsonValue()), "—");
        QCOMPARE(istDateTime(QJsonValue("")), "—");

        // The type decides which id is read: the associate id 7 wins although a client id 9 is
        // present too.
        QCOMPARE(rowId(pending("ASSOCIATE", 7, {{"client_id", 9}})), 7);
        QCOMPARE(rowId(pending("INTRODUCER", 8)), 8);
        // An id has to be a positive whole JSON number. A fraction, digits sent as text, zero and
        // a negative number each give no id, which is why the desk leaves such records out.
        QVERIFY(!rowId(QJsonObject{{"type", "CLIENT"}, {"client_id", 2.5}}));
        QVERIFY(!rowId(QJsonObject{{"type", "CLIENT"}, {"client_id", "12"}}));
        QVERIFY(!rowId(QJsonObject{{"type", "CLIENT"}, {"client_id", 0}}));
        QVERIFY(!rowId(QJsonObject{{"type", "CLIENT"}, {"client_id", -1}}));
        // The key joins type, id and product, so the same client waiting with two products makes
        // two separate entries. Approval drops rows by this key.
        QCOMPARE(rowKey(pending("CLIENT", 3, {{"product", "UL_PRE_IPO"}})), "CLIENT|3|UL_PRE_IPO");

        // Codes are trimmed and upper-cased before duplicates are removed, so the first two
        // entries become one. The empty entry goes, and the number 5 is kept as text.
        QCOMPARE(productsOf(QJsonArray{" ul_pre_ipo", "UL_PRE_IPO", "", 5}, false),
                 (QStringList{"UL_PRE_IPO", "5"}));
        // The second argument says whether a single text may stand for a list: with false it
        // yields nothing, with true it yields one code.
        QCOMPARE(productsOf(QJsonValue("ul_exclusive"), false), QStringList());
        QCOMPARE(productsOf(QJsonValue("ul_exclusive "), true), QStringList{"UL_EXCLUSIVE"});

        // The query is trimmed and matched without regard to case against parts of fields, here a
        // product code and the PAN. It is compared with the code, so wording that is not part of
        // "UL_PRE_IPO" finds nothing, and a blank query matches the record.
        const QJsonObject withProducts =
            pending("CLIENT", 1, {{"products", QJsonArray{"UL_PRE_IPO"}}});
        QVERIFY(matchesApprovalQuery(withProducts, "  ul_pre "));
        QVERIFY(matchesApprovalQuery(withProducts, "abcde"));
        QVERIFY(!matchesApprovalQuery(withProducts, "pre-ipo shares"));
        QVERIFY(matchesApprovalQuery(withProducts, "   "));
    }

    // Without an approval right nothing is loaded; either right (or the ADMIN role) lets in.
    void rightCheckedOnEntry_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("no right") << "SALES" << QStringList{"view_onboarding"} << false;
        QTest::newRow("client approver")
            << "SALES" << QStringList{"approve_client_onboarding"} << true;
        QTest::newRow("associate approver")
            << "SALES" << QStringList{"approve_associate_onboarding"} << true;
        // The role is compared trimmed and without regard to case, and it needs no permission
        // beside it.
        QTest::newRow("admin role") << " admin " << QStringList{} << true;
    }
    void rightCheckedOnEntry()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, allowed);
        // The list answer is scripted for the refused rows too. No request and no card then mean
        // that the screen did not ask, not that there was nothing to get.
        auto *screen = openDesk({FakeBackend::json(200, QJsonArray{pending("CLIENT", 1)})}, {},
                                {role, permissions});
        QVERIFY(screen);
        QCOMPARE(screen->isRefused(), !allowed);
        // Exactly one request for an allowed user also catches an entry that would load twice.
        QCOMPARE(fx.backend->requests("GET", kApprovalsPath).size(), allowed ? 1 : 0);
        QCOMPARE(child<QLabel>(screen, "refusalMessage")->isVisible(), !allowed);
        QCOMPARE(screen->model()->cards().size(), allowed ? 1 : 0);
    }

    // Chips appear with two types or more and count every loaded row; the initial type filter
    // selects its chip, or none when no chip has its code.
    void typeChips()
    {
        // Two clients and one introducer: enough types for chips to appear, with counts that
        // differ from each other.
        const QJsonArray rows{pending("CLIENT", 1), pending("INTRODUCER", 2), pending("CLIENT", 3)};
        auto *screen = openDesk({FakeBackend::json(200, rows)},
                                {{crm_desk_routes::argOnboardingType, "INTRODUCER"}});
        QVERIFY(screen);
        // The counts stay those of all three rows although the filter shows only one of them.
        QCOMPARE(approvalChips(screen),
                 (QStringList{"All (3)", "Clients (2)", "Introducers (1)*"}));
        QCOMPARE(approvalNames(screen), QStringList{"Lead 2"});

        QTest::mouseClick(child<QPushButton>(screen, "typeChip:All"), Qt::LeftButton);
        QTRY_COMPARE(approvalNames(screen), (QStringList{"Lead 1", "Lead 2", "Lead 3"}));
        QCOMPARE(approvalChips(screen).first(), "All (3)*");

        // No loaded row gives this code a chip, yet the filter takes it and both client rows show.
        // With no chip to mark, none may stay checked.
        screen->setTypeFilter(QStringLiteral("ASSOCIATE_CLIENT"));
        QCOMPARE(approvalNames(screen), (QStringList{"Lead 1", "Lead 3"}));
        QVERIFY(!approvalChips(screen).join(",").contains('*'));

        // Search narrows within the filter; the message quotes the query as typed.
        child<QLineEdit>(screen, "deskSearch")->setText("Lead 2");
        // A "Lead 2" is loaded, but it is the introducer, which the filter hides. The search must
        // not bring it back.
        QCOMPARE(approvalNames(screen), QStringList());
        QCOMPARE(approvalEmptyText(screen), "No matches for \"Lead 2\".");
    }

    // The card rows take the list's width: with its scroll bar on show they end before it.
    void cardRowsFitBesideTheScrollBar()
    {
        // 24 cards are meant to be taller than the list, since the test needs the scroll bar to
        // appear.
        QJsonArray rows;
        for (int i = 1; i <= 24; ++i)
            rows.append(pending("CLIENT", i));
        auto *screen = openDesk({FakeBackend::json(200, rows)});
        QVERIFY(screen);
        auto *list = child<QListView>(screen, "deskCards");
        QTRY_VERIFY(list->model()->rowCount() > 0);
        // The bar takes width from the viewport once it shows, so measuring before that would
        // compare against the wider list.
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        // QRect::right() is the last pixel inside the rectangle. A row that starts at 0 and fills
        // a viewport 300 wide ends at 299, which is still below 300, while one pixel more fails.
        QTRY_VERIFY2(list->visualRect(list->model()->index(0, 0)).right() < list->viewport()->width(),
                     qPrintable(QStringLiteral("row %1 wide in %2")
                                    .arg(list->visualRect(list->model()->index(0, 0)).width())
                                    .arg(list->viewport()->width())));
    }

    void emptyStates()
    {
        // The first answer is empty and the second brings one associate, so both empty messages
        // can be told apart on one screen.
        auto *screen = openDesk({FakeBackend::json(200, QJsonArray{}),
                                 FakeBackend::json(200, QJsonArray{pending("ASSOCIATE", 4)})});
        QVERIFY(screen);
        QCOMPARE(approvalEmptyText(screen), "No pending approvals.");
        QVERIFY(approvalChips(screen).isEmpty());

        // One type only: no chips, and an initial filter still hides the rows.
        screen->setTypeFilter(QStringLiteral("CLIENT"));
        // The filter was set while there were no rows and has to survive this load.
        await(screen->load());
        QCOMPARE(approvalNames(screen), QStringList());
        QVERIFY(approvalChips(screen).isEmpty());
        // A row is loaded but hidden by the filter, so the text speaks of matches, not of an empty
        // desk. The quotes are empty because nothing was typed.
        QCOMPARE(approvalEmptyText(screen), "No matches for \"\".");
    }

    // A failed reload keeps the cards under the notice that they are not current, with Try
    // again, which brings the rows of its answer.
    void failedReloadKeepsRows()
    {
        // Entry succeeds, the reload fails, the retry succeeds. The rows of the two good answers
        // differ, so it shows which of them is on the screen.
        auto *screen = openDesk({FakeBackend::json(200, QJsonArray{pending("CLIENT", 1)}),
                                 FakeBackend::json(500, QJsonObject{{"detail", "boom"}}),
                                 FakeBackend::json(200, QJsonArray{pending("CLIENT", 2)})});
        QVERIFY(screen);
        await(screen->load());
        auto *state = child<LoadedStateView>(screen, "loadedState");
        // Stale, not Failed: the phase after a failure depends on whether earlier rows are there
        // to be kept.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        // The message is a fixed text; the server's "boom" is not passed on.
        QCOMPARE(state->message(), "Error: Failed to load pending onboarding approvals");
        QVERIFY(child<QListView>(screen, "deskCards")->isVisibleTo(screen));
        QCOMPARE(approvalNames(screen), QStringList{"Lead 1"});
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisibleTo(screen));
        // The notice has its own retry button. The one of the full error view must stay hidden, or
        // two would be on offer.
        QVERIFY(!child<QWidget>(screen, "errorRetryButton")->isVisibleTo(screen));
        QVERIFY(!child<QWidget>(screen, "loadVeil")->isVisible());
        click(screen, "loadedStateStaleRetry");
        QTRY_COMPARE(approvalNames(screen), QStringList{"Lead 2"});
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisibleTo(screen));
    }

    // A failed first load shows its error with Retry and no rows; Retry brings the rows.
    void failedFirstLoadShowsTheError()
    {
        auto *screen = openDesk({FakeBackend::json(500, QJsonObject{{"detail", "boom"}}),
                                 FakeBackend::json(200, QJsonArray{pending("CLIENT", 2)})});
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "loadedState");
        // With no earlier rows to keep, the same 500 answer leads to Failed, where the reload
        // above led to Stale.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!child<QListView>(screen, "deskCards")->isVisibleTo(screen));
        QVERIFY(!norvane::test::findChildWidget(screen, "loadedStateStale")); // never made: nothing not current
        QVERIFY(approvalNames(screen).isEmpty());
        click(screen, "errorRetryButton");
        QTRY_COMPARE(approvalNames(screen), QStringList{"Lead 2"});
    }

    // While a reload runs the cards stay on show under a blurred white veil with a spinner on a
    // white card; the veil lifts with the answer.
    void reloadVeilsTheListItKeeps()
    {
        auto *screen = openDesk({FakeBackend::json(200, QJsonArray{pending("CLIENT", 1)}),
                                 FakeBackend::json(200, QJsonArray{pending("CLIENT", 2)})});
        QVERIFY(screen);
        auto *veil = qobject_cast<BackdropBlur *>(screen->findChild<QWidget *>("loadVeil"));
        QVERIFY(veil);
        QVERIFY(!veil->isVisible());
        // From here the list answers wait in the backend. Without this the reload could finish
        // before the veil is looked at.
        fx.backend->hold("GET", kApprovalsPath);
        // The load is started and not awaited, because its answer comes only after the release
        // further down.
        detach(screen->load());
        QVERIFY(fx.backend->waitForHeld("GET", kApprovalsPath, 1));
        QTRY_VERIFY(veil->isVisible());
        QVERIFY(veil->blurRadius() > 0);
        QVERIFY(child<QWidget>(veil, "busyVeilCard")->isVisible());
        // Both rectangles are relative to the parent widget, so this comparison means something
        // only while the veil and the list have the same parent.
        QVERIFY(veil->geometry().contains(child<QListView>(screen, "deskCards")->geometry()));
        QVERIFY(child<QListView>(screen, "deskCards")->isVisible());
        QCOMPARE(approvalNames(screen), QStringList{"Lead 1"});
        fx.backend->release("GET", kApprovalsPath);
        QTRY_COMPARE(approvalNames(screen), QStringList{"Lead 2"});
        // Checked without waiting, so the veil has to be gone by the time the new rows are seen.
        QVERIFY(!veil->isVisible());
    }

    // A reload started while one runs takes over; the older answer, arriving last, is dropped.
    void newestLoadWins()
    {
        // Entry brings Lead 1, the older reload Lead 2 and the newer one Lead 3, so the name on
        // show tells which load won.
        auto *screen = openDesk({FakeBackend::json(200, QJsonArray{pending("CLIENT", 1)})});
        QVERIFY(screen);
        // The helper reports back a text, empty on success, which makes the reason part of the
        // failed check.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend, {"GET", kApprovalsPath,
                          FakeBackend::json(200, QJsonArray{pending("CLIENT", 2)}),
                          FakeBackend::json(200, QJsonArray{pending("CLIENT", 3)}),
                          [&] { detach(screen->load()); },
                          [&] { return approvalNames(screen) == QStringList{"Lead 3"}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A reload past the time limit fails, keeping the cards not current; Try again then loads
    // again at once (the stuck load does not block it), and the stuck answer, arriving last,
    // changes nothing.
    void retryAfterTheLimit()
    {
        auto *screen = openDesk({FakeBackend::json(200, QJsonArray{pending("CLIENT", 1)})});
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "loadedState");
        // Shortened only now, after the entry load, which had the normal limit. The stuck reload
        // then runs into it after 200 ms.
        state->setLoadLimit(std::chrono::milliseconds(200));
        // Shared pointers, because the backend stores the handlers that use these flags and
        // cleanup runs after the locals of this function are gone.
        auto stuck = std::make_shared<bool>(false);
        // The handler looks at the flag when it runs: Lead 3 while it is false, Lead 2 once it is
        // true. A late answer that got through would thus show as Lead 2.
        fx.backend->onHandler("GET", kApprovalsPath, [stuck](const RecordedRequest &) {
            return FakeBackend::json(
                200, QJsonArray{pending("CLIENT", *stuck ? 2 : 3)});
        });
        auto first = std::make_shared<bool>(true);
        // std::exchange gives true on the first call and false from then on, so only the first
        // reload is held and the retry passes.
        fx.backend->hold("GET", kApprovalsPath, [first](const RecordedRequest &) {
            return std::exchange(*first, false);
        });
        detach(screen->load());
        QVERIFY(fx.backend->waitForHeld("GET", kApprovalsPath, 1));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(state->message(), LoadedStateView::timeoutText());
        QCOMPARE(approvalNames(screen), QStringList{"Lead 1"});
        QVERIFY(!child<QWidget>(screen, "loadVeil")->isVisible());

        // The retry has the whole limit: on a loaded machine its answer may take over 200 ms.
        state->setLoadLimit(LoadedStateView::kLoadLimit);
        click(screen, "loadedStateStaleRetry");
        QTRY_COMPARE(approvalNames(screen), QStringList{"Lead 3"});
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // The count is taken before the release, so the wait below is for the stuck answer and is
        // not satisfied by the retry's own reply.
        const int before = fx.backend->replyCount("GET", kApprovalsPath);
        *stuck = true;
        fx.backend->release("GET", kApprovalsPath);
        QVERIFY(fx.backend->waitForReplies("GET", kApprovalsPath, before + 1));
        // A dropped answer gives no signal to wait for. The short wait runs the event loop, so
        // that a wrongly accepted answer would have time to change the list.
        QTest::qWait(50);
        QCOMPARE(approvalNames(screen), QStringList{"Lead 3"});
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
    }

    // The card shows the record as the approver reads it.
    void card()
    {
        // The product and its lower-case twin in the list are one code, so three mentions give two
        // chips, the first of them strong.
        const DeskCard client = OnboardingApprovalScreen::cardOf(pending(
            "CLIENT", 1,
            {{"product", "UL_PRE_IPO"}, {"products", QJsonArray{"ul_pre_ipo", "UL_EXCLUSIVE"}}}));
        QCOMPARE(client.pill.text, "Direct Client");
        QCOMPARE(client.lines.size(), 3);
        QCOMPARE(client.lines.at(0).text, "Date: 01-05-24");
        // Only the start is compared, which leaves the display text of the product open.
        QVERIFY(client.lines.at(1).text.startsWith("PAN: ABCDE1234F  •  Product: "));
        QCOMPARE(client.lines.at(2).text, "Came for approval: 01 May 2024, 03:30 PM IST");
        QCOMPARE(client.chips.size(), 2);
        QVERIFY(client.chips.at(0).strong);
        QVERIFY(!client.chips.at(1).strong);

        // An associate's card leaves the product out although the record has one. Without a time
        // the date line is dropped, so the PAN moves up to the first place, while the line about
        // the approval stays and shows a dash.
        const DeskCard associate =
            OnboardingApprovalScreen::cardOf(pending("ASSOCIATE", 2,
                                                     {{"product", "UL_PRE_IPO"},
                                                      {"submitted_at", QJsonValue()},
                                                      {"lead_name", QJsonValue()}}));
        QCOMPARE(associate.title, "-");
        QCOMPARE(associate.lines.at(0).text, "PAN: ABCDE1234F");
        QCOMPARE(associate.lines.at(1).text, "Came for approval: —");
    }

    // Review opens the form by type with the review arguments; its approve hook sends the
    // decision with the document status, drops every record with the same key, closes the form
    // and shows the welcome note.
    void approveThroughForm()
    {
        // The same associate is listed twice to show that one decision clears both entries, and
        // the client stays as the row that must survive.
        const QJsonObject associate =
            pending("ASSOCIATE", 7, {{"product", "UL_PRE_IPO"}, {"lead_id", 70}});
        const QJsonArray rows{associate, associate, pending("CLIENT", 8, {{"product", "UL_X"}})};
        auto *screen = openDesk({FakeBackend::json(200, rows)});
        QVERIFY(screen);
        // The address has the associate's record id 7, not the lead id 70, and uses the clients
        // path for an associate as well.
        fx.backend->on(
            "POST", "/api/admin/clients/7/approve/",
            FakeBackend::json(
                200, QJsonObject{{"welcome_email", QJsonObject{{"detail", " Mail sent "}}}}));

        // A click on the first card's button.
        QListView *list = screen->cardList();
        const QModelIndex first = list->model()->index(0, 0);
        // The button is painted by the delegate and is no widget of its own, so its place is asked
        // for. The rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the list.
        const QRect button = screen->delegate()->buttonRect(list->visualRect(first), first);
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
        QTRY_COMPARE(fx.forms->size(), 1);
        // A copy, so the arguments and hooks stay at hand after the form has closed. Its page
        // pointer turns null when the page is gone.
        const OpenedForm form = fx.forms->first();
        QCOMPARE(form.route, crm_desk_routes::associateOnboardingForm);
        QCOMPARE(form.args.value(notification_routes::argLeadId).toLongLong(), 70);
        QCOMPARE(form.args.value(crm_desk_routes::argReviewMode).toBool(), true);
        // The associate form gets no product, although this record has one.
        QVERIFY(!form.args.contains(crm_desk_routes::argProduct));

        const QVariantMap status{{"document_status", "PARTIALLY_COMPLETE"},
                                 {"missing_documents", QStringList{"PAN"}},
                                 {"document_remarks", "later"}};
        await(form.hooks().approve(status));
        const auto sent = fx.backend->requests("POST", "/api/admin/clients/7/approve/");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json().toObject();
        // For an associate the type is sent in the product field, in place of the record's
        // UL_PRE_IPO.
        QCOMPARE(body.value("product").toString(), "ASSOCIATE");
        QCOMPARE(body.value("document_status").toString(), "PARTIALLY_COMPLETE");
        QCOMPARE(body.value("missing_documents").toArray(), QJsonArray{"PAN"});
        // The note from the answer is trimmed and put after "Approved.".
        QVERIFY(fx.waitForSnack("Approved. Mail sent"));
        QCOMPARE(approvalNames(screen), QStringList{"Lead 8"});
        QTRY_VERIFY(form.page.isNull());
    }

    // The client form gets the record's product; a refused rejection keeps the form and the row;
    // an accepted one drops the row.
    void rejectThroughForm()
    {
        auto *screen = openDesk({FakeBackend::json(
            200, QJsonArray{pending("CLIENT", 9, {{"product", "UL_PRE_IPO"}})})});
        QVERIFY(screen);
        // The first attempt is refused and the second accepted, so one form serves both outcomes.
        fx.backend->onSequence("POST", "/api/admin/clients/9/reject/",
                               {FakeBackend::json(403, QJsonObject{{"error", "Not yours"}}),
                                FakeBackend::json(200, QJsonObject{})});
        screen->review(0);
        QTRY_COMPARE(fx.forms->size(), 1);
        const OpenedForm form = fx.forms->first();
        QCOMPARE(form.route, crm_desk_routes::clientOnboardingForm);
        QCOMPARE(form.args.value(crm_desk_routes::argProduct).toString(), "UL_PRE_IPO");

        await(form.hooks().reject("Blurred PAN"));
        // Here the server's own error text is shown, unlike a failed list load, which has a fixed
        // message.
        QVERIFY(fx.waitForSnack("Error: Not yours"));
        QVERIFY(!form.page.isNull());
        QCOMPARE(approvalNames(screen), QStringList{"Lead 9"});

        await(form.hooks().reject("Blurred PAN"));
        QVERIFY(fx.waitForSnack("Rejected"));
        const auto sent = fx.backend->requests("POST", "/api/admin/clients/9/reject/");
        // Two requests show that a refused decision does not block the next one.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().json().toObject(),
                 (QJsonObject{{"product", "UL_PRE_IPO"}, {"reason", "Blurred PAN"}}));
        QCOMPARE(approvalNames(screen), QStringList());
        QTRY_VERIFY(form.page.isNull());
    }

    // A decision pressed again while the first is on its way sends nothing more: one request,
    // one outcome.
    void decisionPressedTwiceSendsOne()
    {
        const QString approvePath = "/api/admin/clients/9/approve/";
        auto *screen = openDesk({FakeBackend::json(
            200, QJsonArray{pending("CLIENT", 9, {{"product", "UL_PRE_IPO"}})})});
        QVERIFY(screen);
        fx.backend->on("POST", approvePath, FakeBackend::json(200, QJsonObject{}));
        // Keeps the first decision on its way, so the later presses meet a decision that is still
        // running.
        fx.backend->hold("POST", approvePath);
        screen->review(0);
        QTRY_COMPARE(fx.forms->size(), 1);
        const OpenedForm form = fx.forms->first();
        // The task is kept instead of awaited, since it cannot finish before the release. It
        // starts running at the call, which is what lets the request arrive at the backend.
        QCoro::Task<void> first = form.hooks().approve({});
        QVERIFY(fx.backend->waitForHeld("POST", approvePath, 1));
        QVERIFY(screen->decisionGuard()->isBusy());
        // Both calls have to come back while the first decision is still held. If they waited for
        // it, this line would never reach the release below.
        await(form.hooks().approve({}));
        await(form.hooks().reject("Blurred PAN"));
        QCOMPARE(fx.backend->pendingReplies("POST"), 1);
        fx.backend->release("POST", approvePath);
        // The task has a single owner, so it is moved into the wait.
        await(std::move(first));
        QVERIFY(fx.waitForSnack("Approved"));
        QCOMPARE(fx.backend->requests("POST", approvePath).size(), 1);
        // One guard covers both decisions: a rejection cannot slip in beside a running approval.
        QVERIFY(fx.backend->requests("POST", "/api/admin/clients/9/reject/").isEmpty());
        QCOMPARE(approvalNames(screen), QStringList());
    }

    // A record without a usable id sends nothing; one without a lead opens no form.
    void unusableRecords()
    {
        // Three ways to be unusable: no id at all, a good id with an unreadable lead, and an id
        // sent as text. Together with the bare 42 in the list, three entries are skipped and only
        // the one with the bad lead (id 4) stays.
        const QJsonObject noId{{"type", "CLIENT"}, {"lead_name", "No id"}, {"lead_id", 3}};
        const QJsonObject noLead = pending("CLIENT", 4, {{"lead_id", "x"}});
        const QJsonObject textId = pending("CLIENT", 5, {{"client_id", "abc"}});
        auto *screen = openDesk({FakeBackend::json(200, QJsonArray{noId, noLead, textId, 42})});
        QVERIFY(screen);
        // The records without a readable id (and the entry that is no record) are counted.
        QCOMPARE(approvalNames(screen).size(), 1);
        QCOMPARE(child<LoadedStateView>(screen, "loadedState")->skipped(), 3);
        QCOMPARE(child<QLabel>(screen, "loadedStateSkipped")->text(),
                 LoadedStateView::skippedText(3));
        // Row 0 is the record with the unreadable lead. It is listed because its own id is good,
        // but there is no lead to open a form for.
        screen->review(0);
        QVERIFY(fx.forms->isEmpty());
        for (const RecordedRequest &r : fx.backend->requests())
            QCOMPARE(r.method, QByteArray("GET"));
    }
};

// The .moc include has to stay below the class: Q_OBJECT is used in a source file, so the
// meta-object code gets compiled in only this way.
NORVANE_TEST(TstOnboardingApproval)
#include "tst_onboarding_approval.moc"
