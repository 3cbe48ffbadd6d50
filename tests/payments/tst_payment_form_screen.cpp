/*
 * Exercises the payment form in a real window against a fake backend, and its deal table model and
 * static text helpers without a window. Screen tests go through openForm(), which starts the
 * session, sets the answers, opens /home and pushes the form; search() and choose() then bring a
 * party and its deals in. Model tests start the session themselves, build an Entry whose
 * controller feeds a Model, and read cells directly. Both kinds share m_session, whose backend
 * answers must be in place before the step that sends the request. Requests can be held and
 * released, so the loading and submitting states can be looked at while they last.
 */
#include "tst_payment_entry_fixture.h"

#include "support/fake_file_selector.h"
#include "support/norvane_test.h"

#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include <QGraphicsEffect>
#include <QVariantAnimation>

#include "core/async.h"
#include "core/theme/palette.h"
#include "core/utils/date_utils.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/payments/models/payment_form_deal_model.h"
#include "features/payments/payments_routes.h"
#include "features/payments/screens/payment_form_screen.h"
#include "features/payments/widgets/payment_form_deal_table.h"
#include "features/payments/widgets/payment_party_results.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

using namespace payment_entry_test;
using Model = PaymentFormDealModel;
using norvane::test::click;
using norvane::test::typeText;

namespace {

// The floating label a decorated field carries.
QString formFieldLabel(const QWidget *field)
{
    const auto *label = field ? field->findChild<QLabel *>(QStringLiteral("fieldLabel")) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

// Reads the entries in the order the box shows them, so comparing with an expected list checks the
// order as well as the content.
QStringList formComboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Builds the titles from the model's static functions, so no controller or session is needed. The
// same flags go to both calls, because a cell's title depends on role and direction too: the deal
// column reads "Deal Code" or "Deal".
QStringList formHeaders(bool admin, bool receive, bool stamp)
{
    QStringList headers;
    for (const int cell : Model::shownCells(admin, receive, stamp))
        headers.append(Model::headerText(cell, admin, receive));
    return headers;
}

// Ids start at 101 and names at "Test Party 1", so n = 3 gives 101 to 103. The shared name prefix
// lets one search text match the whole list.
QJsonArray formParties(int n)
{
    QJsonArray list;
    for (int i = 1; i <= n; ++i)
        list.append(party(100 + i, QStringLiteral("Test Party %1").arg(i)));
    return list;
}

} // namespace

// Qt Test creates one object for the whole run, so the members outlive a single test function;
// cleanup() brings them back to a closed state between data rows and tests.
class TstPaymentFormScreen : public QObject
{
    Q_OBJECT

    Session m_session;
    // Owns the window and the navigator. A page pointer returned by push() is good until cleanup()
    // closes the window.
    norvane::test::WindowFixture m_fx;

    // Returns null when the window does not open or the form does not start in time, so callers
    // check the result before using it. Leaving parties empty keeps the entity answer that the
    // session start has set up; the tests that search for "meera" without passing parties depend
    // on that.
    PaymentFormScreen *openForm(const QString &role, const QStringList &permissions = {},
                                bool superUser = false, const QJsonObject &parties = {})
    {
        // The session comes first: the answers below are registered on its backend, and the form
        // reads role and rights from it when it opens.
        m_session.start(role, permissions, superUser);
        if (!parties.isEmpty())
            m_session.backend->on("GET", kEntities, FakeBackend::json(200, parties));
        // Matched by prefix, so a request for any path under it gets an empty list, whatever
        // follows the prefix.
        m_session.backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                                    FakeBackend::json(200, QJsonArray{}));
        if (!m_fx.open(
                QSize(1280, 800),
                [](Navigator &n) {
                    // A plain widget is enough for the page underneath. The form needs something
                    // to return to, and the submission test waits for this route once the payment
                    // is saved.
                    n.registerRoute(QStringLiteral("/home"),
                                    [](const QVariantMap &) { return new QWidget; });
                    registerPaymentRoutes(n);
                },
                QStringLiteral("/home")))
            return nullptr;
        auto *screen = m_fx.push<PaymentFormScreen>(payments_routes::paymentForm());
        // Started: the party list of the direction is in.
        const bool ready = screen && QTest::qWaitFor([this, screen] {
                               // The type is empty until the controller has started, and the bank
                               // reply count shows that its requests are being answered. Both are
                               // needed before a test can change answers without racing the first
                               // load.
                               return !screen->controller()->paymentType().isEmpty() &&
                                      m_session.backend->replyCount("GET", kBanks) > 0;
                           });
        return ready ? screen : nullptr;
    }

    // Types text into the party search and waits for the results to show.
    bool search(PaymentFormScreen *screen, const QString &text, int expected)
    {
        typeText(screen, QStringLiteral("partySearch"), text);
        // Size and visibility have to agree: an expected count of 0 also requires the list to be
        // hidden. The wait ends at once if that already holds, so a search for 0 says something
        // only after an earlier search has shown rows.
        return QTest::qWaitFor([screen, expected] {
            return screen->partyResults()->parties().size() == expected &&
                   screen->partyResults()->isVisible() == (expected > 0);
        });
    }

    // Picks a result the way a user does and returns true once its deals have been loaded. The
    // list must already be showing the row, and the deals must be served beforehand, because the
    // click starts their load.
    bool choose(PaymentFormScreen *screen, int row)
    {
        PaymentPartyResults *list = screen->partyResults();
        // visualRect() is in viewport coordinates, which is why the click below goes to the
        // viewport and not to the list itself.
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        PaymentFormController *c = screen->controller();
        // A selected party alone is not enough, as its deals may still be on the way. With both
        // conditions met, callers can read table rows straight after this returns.
        return QTest::qWaitFor([c] { return c->selectedPartyId() && !c->loadingDeals(); });
    }

    // Sets the width of the scroll area, not of the window, since that is the width the layout
    // classes are tested against. A failed QVERIFY in here leaves only this helper; the calling
    // test goes on to its next line.
    void resizeBody(PaymentFormScreen *screen, int width)
    {
        auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("paymentFormScroll"));
        // Whatever surrounds the scroll area is taken as constant. If the window is 1280 wide and
        // the area 1040, extra is 240, and asking for 639 resizes the window to 879.
        const int extra = m_fx.window->width() - scroll->width();
        m_fx.window->resize(width + extra, 800);
        QVERIFY(QTest::qWaitFor([scroll, width] { return scroll->width() == width; }));
    }

private slots:
    // Runs after each test function and each data row, also when one fails half way. The window
    // goes before the session because the screen in it works against that session's backend. Tests
    // that build only a model have already stopped the session and opened no window, so both calls
    // must cope with having nothing left to do.
    void cleanup()
    {
        m_fx.close();
        m_session.stop();
    }

    // ---- The parties' load

    // A failed load of the parties shows the failure with Retry at once (never parties of an
    // earlier answer); a list of the wrong shape fails too; unreadable parties are counted.
    void partyLoadStates()
    {
        // Two readable clients and one without an id. The bad row is left out and counted as
        // skipped, and the load as a whole still succeeds.
        QJsonArray clients = formParties(2);
        clients.append(QJsonObject{{"name", "No id"}});
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"), {}, false,
                                             QJsonObject{{"clients", clients}});
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>(QStringLiteral("partyState"));
        QVERIFY(state);
        QVERIFY(search(screen, QStringLiteral("Test Party"), 2));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(state->skipped(), 1);
        QVERIFY(state->isVisible());

        // A failed load hides the parties found before and shows the failure at once.
        m_session.backend->on("GET", kEntities, FakeBackend::json(500, QJsonObject{}));
        // detach() lets the load run without waiting for it, so the result is polled for below.
        detach(screen->controller()->reloadParties());
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(state->isVisible());
        QCOMPARE(state->message(), QStringLiteral("Failed to load entities"));
        // Checked in the controller as well as in the widget: hiding the list while keeping the
        // old parties would leave stale rows to come back with the next show.
        QVERIFY(screen->controller()->partyResults().isEmpty());
        QVERIFY(!screen->partyResults()->isVisible());

        // Clients that are no list: a failure, not "no party found".
        m_session.backend->on("GET", kEntities,
                              FakeBackend::json(200, QJsonObject{{"clients", QJsonObject{}}}));
        // The phase is still Failed from the load before, so comparing it straight after the retry
        // would pass on the old state. Waiting for one more reply makes sure that the new answer
        // is the one being judged.
        const qsizetype before = m_session.backend->replyCount("GET", kEntities);
        emit state->retryRequested();
        QTRY_VERIFY(m_session.backend->replyCount("GET", kEntities) > before);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(state->isVisible());

        // Retry with a good answer: nothing shows until a search finds parties.
        m_session.backend->on("GET", kEntities,
                              FakeBackend::json(200, QJsonObject{{"clients", formParties(3)}}));
        emit state->retryRequested();
        // A successful load without a search leaves nothing to show, so the whole state view goes,
        // not just the error.
        QTRY_VERIFY(!state->isVisible());
        QVERIFY(search(screen, QStringLiteral("Test Party"), 3));
        // The count belongs to the latest load. The 1 from the first answer must not be carried
        // over.
        QCOMPARE(state->skipped(), 0);
        QVERIFY(state->isVisible());
    }

    // ---- Start and rights

    void rightsShapeTheForm_data()
    {
        // The desks column covers both the TDS and the stamp desk button, which appear and
        // disappear together in these cases.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<bool>("desks");
        QTest::newRow("sales, no right")
            << "SALES" << QStringList() << false << QStringList{"RECEIVE"} << false;
        QTest::newRow("sales with settle_stamp_duty") << "SALES" << QStringList{"settle_stamp_duty"}
                                                      << false << QStringList{"RECEIVE"} << true;
        // A super user gets the desks without holding the permission, while the ADMIN role by
        // itself does not. The role decides the payment types and the right decides the desks,
        // independently of each other.
        QTest::newRow("super user")
            << "SALES" << QStringList() << true << QStringList{"RECEIVE"} << true;
        QTest::newRow("admin without the right")
            << "ADMIN" << QStringList() << false << QStringList{"PAY", "RECEIVE"} << false;
    }
    // Opens the form per row and compares the parts that depend on role or rights. Whether the
    // user counts as an admin is taken from the expected types, so the wording and the category
    // field are tied to PAY being offered.
    void rightsShapeTheForm()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, superUser);
        QFETCH(QStringList, types);
        QFETCH(bool, desks);
        PaymentFormScreen *screen = openForm(role, permissions, superUser);
        QVERIFY(screen);
        // The first check is polled because the buttons may settle after the form has started; by
        // the time it passes, the second button can be compared directly.
        QTRY_COMPARE(screen->findChild<QToolButton *>(QStringLiteral("tdsDeskButton"))->isVisible(),
                     desks);
        QCOMPARE(screen->findChild<QToolButton *>(QStringLiteral("stampDeskButton"))->isVisible(),
                 desks);
        auto *type = screen->findChild<QComboBox *>(QStringLiteral("paymentTypeField"));
        QCOMPARE(formComboItems(type), types);
        const bool admin = types.contains(QStringLiteral("PAY"));
        // PAY is preselected where it is offered, and it is also the first entry of the list.
        QCOMPARE(type->currentText(), admin ? QStringLiteral("PAY") : QStringLiteral("RECEIVE"));
        QCOMPARE(screen->findChild<QComboBox *>(QStringLiteral("categoryField"))->isVisible(),
                 admin);
        QCOMPARE(formFieldLabel(screen->findChild<QLineEdit *>(QStringLiteral("partySearch"))),
                 admin ? QStringLiteral("Search Party") : QStringLiteral("Search Client"));
        QCOMPARE(formFieldLabel(screen->findChild<QComboBox *>(QStringLiteral("bankField"))),
                 admin ? QStringLiteral("Bank (paid from)") : QStringLiteral("Bank (received in)"));
        // No company bank: the line that says how to add one.
        QVERIFY(screen->findChild<QLabel *>(QStringLiteral("bankEmptyLine"))->isVisible());
        // The expected day comes from the same IST helper and not from the local clock, so a
        // machine in another time zone agrees with the form even when its own date differs.
        QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("paymentDateField"))->text(),
                 date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A failed account list is told under the bank field with Retry and the field is off
    // (never "No bank accounts yet"); Retry with an answer brings the accounts and the field.
    void bankListFailure()
    {
        PaymentFormScreen *screen = openForm(QStringLiteral("ADMIN"));
        QVERIFY(screen);
        auto *bank = screen->findChild<QComboBox *>(QStringLiteral("bankField"));
        auto *empty = screen->findChild<QLabel *>(QStringLiteral("bankEmptyLine"));
        QVERIFY(bank && empty);

        // The form has opened with a good answer by now; the answer is swapped afterwards so that
        // a list already loaded turns into a failure.
        m_session.backend->on("GET", kBanks,
                              FakeBackend::json(500, QJsonObject{{"error", "Banks are down"}}));
        detach(screen->controller()->loadCompanyBanks());
        ErrorRetryBlock *line = nullptr;
        // The block is looked up again on each try, since it may not exist until the failure
        // arrives. The assignment inside the condition leaves line pointing at it for the checks
        // that follow.
        QTRY_VERIFY(
            (line = screen->findChild<ErrorRetryBlock *>(QStringLiteral("bankListError"))) &&
            line->isVisible());
        QVERIFY(line->message().startsWith(QStringLiteral("Bank accounts could not be loaded: ")));
        // Some reason has to follow the prefix, but its exact wording is left open.
        QVERIFY(line->message().size() >
                QStringLiteral("Bank accounts could not be loaded: ").size());
        // An empty account list and a failed one are different states. Telling the user that there
        // are no accounts would be wrong when the list simply did not arrive.
        QVERIFY(!empty->isVisible());
        QVERIFY(!bank->isEnabled());

        m_session.backend->on(
            "GET", kBanks,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"bank_name", "HDFC"}}}));
        // Taken before the retry so that the wait below sees a fresh reply; the count and the
        // enabled field are then judged on the new answer.
        const qsizetype before = m_session.backend->replyCount("GET", kBanks);
        emit line->retryRequested();
        QTRY_VERIFY(m_session.backend->replyCount("GET", kBanks) > before);
        QTRY_VERIFY(!line->isVisible());
        QVERIFY(bank->isEnabled());
        QCOMPARE(bank->count(), 1);
        QVERIFY(!empty->isVisible());
    }

    // The alias is pushed on top of a form that is already open. The type of the current page
    // would therefore match from the start, which is why the current route is compared as well.
    void bothRoutesOpenTheForm()
    {
        QVERIFY(openForm(QStringLiteral("SALES")));
        m_fx.pushRoute(payments_routes::paymentFormAlias());
        QVERIFY(QTest::qWaitFor([this] {
            return qobject_cast<PaymentFormScreen *>(m_fx.nav->currentPage()) &&
                   m_fx.nav->currentRoute() == payments_routes::paymentFormAlias();
        }));
    }

    // ---- Party search

    void resultListHeight_data()
    {
        // A row is 54 high and the list is capped at 220. Four rows need 216 and fit without
        // scrolling; five would need 270, so the list stays at 220 and the scroll bar appears.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("one") << 1 << 54 << false;
        QTest::newRow("four") << 4 << 216 << false;
        QTest::newRow("five") << 5 << 220 << true;
        QTest::newRow("nine") << 9 << 220 << true;
    }
    void resultListHeight()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"), {}, false,
                                             QJsonObject{{"clients", formParties(count)}});
        QVERIFY(screen);
        // The parties are named "Test Party 1" and so on; the lower-case text finds them because
        // the search ignores case.
        QVERIFY(search(screen, QStringLiteral("test party"), count));
        PaymentPartyResults *list = screen->partyResults();
        QCOMPARE(list->height(), height);
        QCOMPARE(list->verticalScrollBar()->isVisible(), scrolls);
        // One character matches nothing: the list goes.
        QVERIFY(search(screen, QStringLiteral("t"), 0));
    }

    void resultRowDetails_data()
    {
        // Pure text cases without a window: the line under a party's name and the letter in its
        // avatar.
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("letter");
        // The parts come out in a fixed order of code, mobile, pan, email and type, joined by
        // bullets. The letter is upper-cased from "meera".
        QTest::newRow("every value") << party(1, "meera",
                                              {{"code", "C-1"},
                                               {"mobile", "98765"},
                                               {"pan", "ABCPM1234F"},
                                               {"email", "m@x.in"},
                                               {"type", "HUF"}})
                                     << "C-1 • 98765 • ABCPM1234F • m@x.in • HUF"
                                     << "M";
        // client_code and contact_no step in when code and mobile are missing. An email of spaces
        // counts as missing, so no bullet is left hanging at the end of "CL-2 • 99".
        QTest::newRow("fallback keys, blanks dropped")
            << party(2, "Arjun", {{"client_code", "CL-2"}, {"contact_no", "99"}, {"email", "  "}})
            << "CL-2 • 99"
            << "A";
        QTest::newRow("name only") << party(3, "Farah") << ""
                                   << "F";
        // An id is enough for a party to be read. Without a name the avatar falls back to "P"
        // instead of staying empty.
        QTest::newRow("no name") << QJsonObject{{"id", 4}} << ""
                                 << "P";
    }
    void resultRowDetails()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, line);
        QFETCH(QString, letter);
        // fromJson() gives no value for a row it cannot read, so it is checked before being
        // dereferenced.
        const std::optional<PaymentParty> p = PaymentParty::fromJson(row);
        QVERIFY(p);
        QCOMPARE(PaymentPartyResults::detailLine(*p), line);
        QCOMPARE(PaymentPartyResults::avatarLetter(*p), letter);
    }

    void choosingAPartyFillsTheSearchAndLoadsItsDeals_data()
    {
        // The text is what the search field holds after the choice: the name followed by the code
        // in brackets. A party without a type is reported as "Client".
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        // Only "code" fills the brackets; a client_code does not.
        QTest::newRow("client code only") << "meera"
                                          << "Meera Iyer ()"
                                          << "Client";
        QTest::newRow("code and type") << "arjun"
                                       << "Arjun Nair (C-42)"
                                       << "HUF";
    }
    void choosingAPartyFillsTheSearchAndLoadsItsDeals()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(QString, type);
        const QJsonObject parties{
            {"clients", QJsonArray{party(41, "Meera Iyer", {{"client_code", "CL-41"}}),
                                   party(42, "Arjun Nair", {{"code", "C-42"}, {"type", "HUF"}})}}};
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"), {}, false, parties);
        QVERIFY(screen);
        QJsonArray sales{sale(7, 1000, 0, 150), sale(8, 500, 500, 0), sale(9, 2000)};
        // The sales are given to whichever party this data row chooses. toObject() returns a copy,
        // so the changed object has to be written back through the reference or the array would
        // keep the old client.
        for (QJsonValueRef row : sales) {
            QJsonObject o = row.toObject();
            o.insert("client", query == QLatin1String("meera") ? 41 : 42);
            row = o;
        }
        // Must come before choose(), because the click there requests the sales.
        m_session.serveSales(sales);
        QVERIFY(search(screen, query, 1));
        QVERIFY(choose(screen, 0));

        auto *field = screen->findChild<QLineEdit *>(QStringLiteral("partySearch"));
        QCOMPARE(field->text(), text);
        QCOMPARE(screen->controller()->selectedPartyType(), type);
        // It closes with its 220 ms motion.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->partyResults()->isVisible(), 2000);
        // The search text is not searched again.
        QTest::qWait(PaymentFormController::kPartySearchMs + 50);
        // Filling in the name changes the field's text, which could start a search of its own. The
        // wait is 50 ms longer than the search delay, so such a search would have had its chance
        // to put results here.
        QVERIFY(screen->controller()->partyResults().isEmpty());
        // Sale 8 owes nothing: two rows.
        PaymentFormDealTable *table = screen->dealTable();
        QCOMPARE(table->page(), PaymentFormDealTable::TablePage);
        // Sales 7 and 9 remain. Sale 8 has 500 due and 500 paid with no stamp, so nothing is
        // pending on it.
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(table->model()->cellText(0, Model::DealCell), QStringLiteral("SALE-7"));
        QCOMPARE(table->model()->cellText(1, Model::DealCell), QStringLiteral("SALE-9"));

        // The clear button drops the party and its deals.
        QAction *clear = field->actions().constLast();
        // The clear action is found as the last one on the field; adding another action after it
        // would make this test trigger the wrong one.
        QVERIFY(clear->isVisible());
        clear->trigger();
        QVERIFY(field->text().isEmpty());
        QVERIFY(!screen->controller()->selectedPartyId());
        QCOMPARE(table->page(), PaymentFormDealTable::EmptyPage);
        QVERIFY(!clear->isVisible());
    }

    // Typed amounts keep at most two decimals, in the total and in a deal's row; anything
    // typed makes leaving ask first.
    void typedAmountsAndLeaving()
    {
        const QJsonObject parties{{"clients", QJsonArray{party(41, "Meera Iyer")}}};
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"), {}, false, parties);
        QVERIFY(screen);
        // Read before the first key press, so that the dirty state further down can be put down to
        // input and not to the form filling in its own defaults.
        QVERIFY(!screen->leaveGuard()->isDirty());
        m_session.serveSales({sale(7, 1000), sale(9, 2000)});
        QVERIFY(search(screen, QStringLiteral("meera"), 1));
        QVERIFY(choose(screen, 0));
        QTRY_COMPARE(screen->dealTable()->page(), PaymentFormDealTable::TablePage);

        auto *total = screen->findChild<QLineEdit *>(QStringLiteral("totalAmountField"));
        // The keys go in one at a time, so the field can refuse single characters: after "1500.45"
        // the final 6 is turned away and the rest stays.
        QTest::keyClicks(total, QStringLiteral("1500.456"));
        QCOMPARE(total->text(), QStringLiteral("1500.45"));
        QVERIFY(screen->leaveGuard()->isDirty());
        // The row editors are found by object name, which the rows share, so there may be several;
        // the first one found is used.
        QTRY_VERIFY(!screen->findChildren<QLineEdit *>(QStringLiteral("payAmountField")).isEmpty());
        QLineEdit *row =
            screen->findChildren<QLineEdit *>(QStringLiteral("payAmountField")).first();
        // Emptied first so that an amount already in the row cannot mix with the typed one. Of
        // "12.3456" the 5 and the 6 are refused.
        row->clear();
        QTest::keyClicks(row, QStringLiteral("12.3456"));
        QCOMPARE(row->text(), QStringLiteral("12.34"));
    }

    // ---- Layout

    void bodyWidthClasses_data()
    {
        // The values sit on both sides of the two limits. Below 640 the fields are stacked with a
        // padding of 10, from 640 they share a row with 20, and from 1024 the padding is 28.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("padding");
        QTest::newRow("639") << 639 << false << 10;
        QTest::newRow("640") << 640 << true << 20;
        QTest::newRow("1023") << 1023 << true << 20;
        QTest::newRow("1024") << 1024 << true << 28;
    }
    void bodyWidthClasses()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QFETCH(int, padding);
        // ADMIN is used because the category field is hidden from the sales role, and a hidden
        // field has no useful position to compare.
        PaymentFormScreen *screen = openForm(QStringLiteral("ADMIN"));
        QVERIFY(screen);
        resizeBody(screen, width);
        QCOMPARE(screen->sidePadding(), padding);
        QCOMPARE(screen->isNarrow(), !sideBySide);
        auto *type = screen->findChild<QWidget *>(QStringLiteral("paymentTypeField"));
        auto *category = screen->findChild<QWidget *>(QStringLiteral("categoryField"));
        auto *date = screen->findChild<QWidget *>(QStringLiteral("paymentDateField"));
        // Equal y means the same row. The first comparison is polled since the layout may follow
        // the resize a little later; the others are read once it has settled.
        QTRY_COMPARE(type->y() == date->y(), sideBySide);
        QCOMPARE(type->y() == category->y(), sideBySide);
        if (sideBySide) {
            QVERIFY(type->x() < category->x());
            QVERIFY(category->x() < date->x());
        } else {
            QVERIFY(type->y() < category->y());
            QVERIFY(category->y() < date->y());
        }
    }

    // ---- Deal table

    void dealTableColumns_data()
    {
        // The three flags are those that choose the cells and their titles. The lists are compared
        // as a whole, so a moved column fails just like a missing one.
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("receive");
        QTest::addColumn<bool>("stamp");
        QTest::addColumn<QStringList>("headers");
        // This receiving view has no Party column and ends with the settle column. The paying view
        // below has Party, uses shorter titles and, without the stamp flag, ends at "Pay Amount".
        QTest::newRow("non-admin receiving, stamp right")
            << false << true << true
            << QStringList{"Select",        "Deal Code",    "Date",         "Product",
                           "Quantity",      "Landing Rate", "Stamp Duty",   "TDS Amount",
                           "Total Payment", "Due Client",   "Already Paid", "Pending Amount",
                           "Total Balance", "Stamp / TDS",  "Pay Amount",   "Settle Stamp Duty"};
        QTest::newRow("admin paying an associate")
            << true << false << false
            << QStringList{"Select",        "Deal",         "Party",          "Date",
                           "Product",       "Qty",          "Landing",        "Associate Rate",
                           "Stamp %",       "Stamp",        "TDS %",          "Due TDS",
                           "Total Payment", "Already Paid", "Pending Amount", "Balance",
                           "Pay Amount"};
    }
    void dealTableColumns()
    {
        QFETCH(bool, admin);
        QFETCH(bool, receive);
        QFETCH(bool, stamp);
        QFETCH(QStringList, headers);
        QCOMPARE(formHeaders(admin, receive, stamp), headers);
    }

    void stampColumnFollowsRightAndDirection_data()
    {
        // The settle column needs the right and a vendor at the same time. An associate does not
        // get it even when the user holds the right.
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("settle");
        QTest::newRow("vendor, right") << QStringList{"settle_stamp_duty"} << "VENDOR" << true;
        QTest::newRow("vendor, no right") << QStringList() << "VENDOR" << false;
        QTest::newRow("associate, right") << QStringList{"settle_stamp_duty"} << "BA" << false;
    }
    void stampColumnFollowsRightAndDirection()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, category);
        QFETCH(bool, settle);
        m_session.start(QStringLiteral("ADMIN"), permissions);
        Entry entry;
        // The category is set before the model is built, so the model starts out with the columns
        // of that category.
        entry.c().setPayToCategory(category);
        Model model(&entry.c());
        // The tester watches the model for as long as it lives and reports broken rules, such as
        // inconsistent row or column counts, as test failures.
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.hasStampColumn(), settle);
        // columnOf() is negative for a cell that is not shown. Going through it keeps these checks
        // free of fixed column numbers, which shift with role and category.
        QCOMPARE(model.columnOf(Model::SettleCell) >= 0, settle);
        QCOMPARE(model.headerData(model.columnOf(Model::PartyCell), Qt::Horizontal).toString(),
                 QStringLiteral("Party"));
        m_session.stop();
    }

    void receiveBalanceSplitsSharesAndStamp_data()
    {
        // The sale has 1000 in shares and 150 in stamp. A payment covers the shares first: 1100
        // clears the 1000 and takes 100 off the stamp, leaving 50. With 1300 both parts stop at
        // zero while the balance itself goes on to 1150 - 1300 = -150 and turns red.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("red");
        QTest::newRow("nothing yet") << ""
                                     << "₹1150.00"
                                     << "Shares ₹1000.00 + Stamp ₹150.00" << false;
        QTest::newRow("into the stamp") << "1100"
                                        << "₹50.00"
                                        << "Shares ₹0.00 + Stamp ₹50.00" << false;
        QTest::newRow("beyond everything") << "1300"
                                           << "₹-150.00"
                                           << "Shares ₹0.00 + Stamp ₹0.00" << true;
    }
    void receiveBalanceSplitsSharesAndStamp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, balance);
        QFETCH(QString, line);
        QFETCH(bool, red);
        m_session.start(QStringLiteral("SALES"));
        // The 200 waiting for approval is included to show that it is displayed beside the pending
        // amount and not subtracted from it.
        m_session.serveSales(QJsonArray{sale(7, 1000, 0, 150,
                                             {{"stamp_duty_value", 150},
                                              {"pending_approval_amount", 200},
                                              {"client_name", "Meera Iyer"}})});
        Entry entry;
        QVERIFY(entry.choose(41));
        Model model(&entry.c());
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.rowCount(), 1);
        // The amount goes to the controller, keyed by the deal and not by the row. The model is
        // then told to refresh, and the cells are read after that.
        entry.c().updateAllocation(PaymentDealKey::sale(7), typed);
        model.refreshAmounts();
        QCOMPARE(model.cellText(0, Model::BalanceCell), balance);
        QCOMPARE(model.subLine(0, Model::BalanceCell), line);
        // With no colour set the role yields an invalid QColor, which differs from the red, so the
        // rows that expect a normal colour pass without naming one.
        const QColor colour = model.index(0, model.columnOf(Model::BalanceCell))
                                  .data(Qt::ForegroundRole)
                                  .value<QColor>();
        QCOMPARE(colour == QColor::fromRgba(palette::red600), red);
        // Total and pending describe the deal and stay the same for the three typed amounts; only
        // the balance reacts to what is being entered.
        QCOMPARE(model.cellText(0, Model::TotalCell), QStringLiteral("₹1150.00"));
        QCOMPARE(model.subLine(0, Model::TotalCell), QStringLiteral("incl. stamp ₹150.00"));
        QCOMPARE(model.cellText(0, Model::PendingCell),
                 QStringLiteral("₹1000.00 (-₹200.00 pending)"));
        m_session.stop();
    }

    void purchaseRowsByCategory_data()
    {
        // Both categories read the same purchase. For the vendor the total is the pending 1000
        // plus the 300 paid, with the 50 of stamp on its own line. For the associate the total is
        // 800 and 600 is pending, so 800 - 600 = 200 counts as paid, and there is no stamp line.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("stampLine");
        QTest::newRow("vendor") << "VENDOR"
                                << "₹1300.00"
                                << "₹300.00"
                                << "₹1000.00 (-₹200.00 pending)"
                                << "incl. stamp ₹50.00";
        QTest::newRow("associate") << "BA"
                                   << "₹800.00"
                                   << "₹200.00"
                                   << "₹600.00 (-₹200.00 pending)"
                                   << "";
    }
    void purchaseRowsByCategory()
    {
        QFETCH(QString, category);
        QFETCH(QString, total);
        QFETCH(QString, paid);
        QFETCH(QString, pending);
        QFETCH(QString, stampLine);
        m_session.start(QStringLiteral("ADMIN"));
        // One row carries the figures for both sides: already_paid and remaining_stamp feed the
        // vendor view, remaining_ba and due_payment_ba the associate view.
        m_session.servePurchases(QJsonArray{purchase(9, 1000,
                                                     {{"already_paid", 300},
                                                      {"remaining_stamp", 50},
                                                      {"stamp_duty_paid_by", "SELF"},
                                                      {"pending_approval_amount", 200},
                                                      {"ba", 31},
                                                      {"remaining_ba", 600},
                                                      {"due_payment_ba", 800},
                                                      {"supplier_name", "Kiran Traders"}})});
        // Sales are answered with an empty list so that the purchase is the single row in the
        // model.
        m_session.serveSales(QJsonArray{});
        Entry entry;
        // The party id has to match the category: 31 is the associate in the row's ba field, and
        // 21 is the vendor that the purchase belongs to.
        QVERIFY(entry.choose(category == QLatin1String("BA") ? 31 : 21, category));
        Model model(&entry.c());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.cellText(0, Model::TotalCell), total);
        QCOMPARE(model.cellText(0, Model::PaidCell), paid);
        QCOMPARE(model.cellText(0, Model::PendingCell), pending);
        QCOMPARE(model.subLine(0, Model::PendingCell), stampLine);
        // The supplier's name is in the row in both cases, yet it is shown for the vendor only.
        QCOMPARE(model.cellText(0, Model::PartyCell), category == QLatin1String("BA")
                                                          ? QStringLiteral("-")
                                                          : QStringLiteral("Kiran Traders"));
        // A purchase row owing something is tinted.
        QVERIFY(model.index(0, 0).data(Qt::BackgroundRole).isValid());
        m_session.stop();
    }

    // The stamp rate keeps its own decimals (never rounded to two, never fewer than two).
    void stampRateKeepsItsDecimals_data()
    {
        // Two decimals are the minimum, not the limit: 0.1 is padded to "0.10%", while 0.00125
        // keeps its five places. Rounding to two would show 0.00125 as zero.
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three decimals") << 0.015 << "0.015%";
        QTest::newRow("two decimals") << 0.25 << "0.25%";
        QTest::newRow("one decimal") << 0.1 << "0.10%";
        QTest::newRow("whole") << 1.0 << "1.00%";
        QTest::newRow("five decimals") << 0.00125 << "0.00125%";
    }
    void stampRateKeepsItsDecimals()
    {
        QFETCH(double, rate);
        QFETCH(QString, shown);
        m_session.start(QStringLiteral("ADMIN"));
        m_session.servePurchases(
            QJsonArray{purchase(9, 1000, {{"stamp_duty_percent", rate}, {"supplier_name", "K"}})});
        m_session.serveSales(QJsonArray{});
        Entry entry;
        QVERIFY(entry.choose(21, QStringLiteral("VENDOR")));
        Model model(&entry.c());
        QCOMPARE(model.rowCount(), 1);
        // The cell is compared as text, since the padding and the kept digits are lost once the
        // value is a number again.
        QCOMPARE(model.cellText(0, Model::StampPercentCell), shown);
        m_session.stop();
    }

    void dealLoadStates()
    {
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"));
        QVERIFY(screen);
        PaymentFormDealTable *table = screen->dealTable();
        QCOMPARE(table->page(), PaymentFormDealTable::EmptyPage);

        // Loading, then a failure with its retry.
        m_session.backend->on("GET", kSales,
                              FakeBackend::json(500, QJsonObject{{"error", "Sales are down"}}));
        // Holding the request keeps the table in its loading state until release(), so that state
        // can be checked without depending on timing.
        m_session.backend->hold("GET", kSales);
        QVERIFY(search(screen, QStringLiteral("meera"), 1));
        PaymentFormController *c = screen->controller();
        PaymentPartyResults *list = screen->partyResults();
        // choose() cannot be used here: it waits for the deals to finish loading, which does not
        // happen while the request is held.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        // Waiting for the held request shows that the load has really begun; before that the table
        // may still be on its empty page.
        QVERIFY(m_session.backend->waitForHeld("GET", kSales, 1));
        QCOMPARE(table->page(), PaymentFormDealTable::LoadingPage);
        QVERIFY(norvane::test::visibleTexts(table).contains(QStringLiteral("Loading deals...")));
        m_session.backend->release("GET", kSales);
        QTRY_COMPARE(table->page(), PaymentFormDealTable::ErrorPage);
        QVERIFY(norvane::test::visibleTexts(table).join('\n').contains(
            QStringLiteral("Sales are down")));

        // Retry: the party owes nothing.
        m_session.serveSales(QJsonArray{sale(8, 500, 500, 0)});
        // The retry goes through the button inside the error block, so the wiring from button to
        // controller is covered too. The new answer is already in place, as the click sends the
        // request.
        auto *retry = table->findChild<ErrorRetryBlock *>()->findChild<QPushButton *>();
        click(retry);
        // The one sale returned is fully paid, so the table goes to its empty page and not to a
        // grid without rows.
        QTRY_COMPARE(table->page(), PaymentFormDealTable::EmptyPage);
        QVERIFY(norvane::test::visibleTexts(table).contains(
            QStringLiteral("No pending deals to show")));
        QVERIFY(!c->loadingDeals());
    }

    // The screen's motion and its times: the form enters over 420 ms, the result list opens
    // over 220 ms, a card follows its content's new height over 200 ms, the allocated figure
    // cross-fades over 200 ms.
    void motionTimes()
    {
        // Gives the duration of the first running animation below the owner, or -1 when none runs.
        // It sees only animations that have the owner among their ancestors, so the caller has to
        // pass the right object: the entrance, for one, is looked for under the graphics effect
        // and not under the widget.
        const auto running = [](QObject *owner) -> int {
            for (auto *a : owner->findChildren<QVariantAnimation *>())
                if (a->state() == QAbstractAnimation::Running)
                    return a->duration();
            return -1;
        };
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"));
        QVERIFY(screen);
        QWidget *body = screen->findChild<QWidget *>(QStringLiteral("paymentFormBody"));
        QVERIFY(body);
        if (body->graphicsEffect()) // the entrance may be over by now
            QCOMPARE(running(body->graphicsEffect()), 420);
        // The effect is removed when the entrance ends, which makes its absence the sign that the
        // motion is over.
        QTRY_VERIFY(!body->graphicsEffect());

        m_session.serveSales(QJsonArray{sale(7, 1000)});
        typeText(screen, QStringLiteral("partySearch"), QStringLiteral("meera"));
        // Typed directly instead of through search(), whose wait could use up part of the 220 ms
        // before the animation is looked at.
        QTRY_VERIFY(running(screen->partyResults()) == 220);
        QVERIFY(search(screen, QStringLiteral("meera"), 1));
        QTRY_COMPARE(running(screen->partyResults()), -1);
        QWidget *card = screen->dealTable();
        // The card is an ancestor of the table marked by a formRole property. The loop ends with
        // null if there is none, which the check after it catches.
        while (card && card->property("formRole").toString() != u"card")
            card = card->parentWidget();
        QVERIFY(card);
        QVERIFY(choose(screen, 0));
        // The deals card grows to its rows in steps, then takes its content's height.
        QTRY_COMPARE(running(card), 200);
        // Taken during the motion: the card is still shorter than its content asks for, so it
        // grows towards the new height and does not jump there.
        QVERIFY(card->height() < card->layout()->totalSizeHint().height());
        QTRY_COMPARE(running(card), -1);
        QTRY_COMPARE(card->height(), card->layout()->totalSizeHint().height());
        // QWIDGETSIZE_MAX is Qt's value for no limit. A maximum height left over from the motion
        // would keep the card from growing with later content.
        QCOMPARE(card->maximumHeight(), QWIDGETSIZE_MAX);
        PaymentFormDealTable *table = screen->dealTable();
        click(table->cellWidget(0, Model::SelectCell)->findChild<QCheckBox *>());
        QLabel *allocated = screen->findChild<QLabel *>(QStringLiteral("allocatedTotal"));
        typeText(table->cellWidget(0, Model::PayAmountCell)->findChild<QLineEdit *>(),
                 QStringLiteral("5"));
        // The label holds the new figure at once; the cross-fade affects how it is painted, not
        // what text() returns.
        QCOMPARE(allocated->text(), QStringLiteral("₹5.00"));
        // Read straight after the key press without polling, so the 200 ms fade is still under
        // way.
        QCOMPARE(running(allocated), 200);
    }

    // While the result list opens, a picture of the window never shows it darkened.
    void resultListOpeningIsPainted()
    {
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"));
        QVERIFY(screen);
        QWidget *body = screen->findChild<QWidget *>(QStringLiteral("paymentFormBody"));
        QTRY_VERIFY(!body->graphicsEffect()); // the entrance is over
        typeText(screen, QStringLiteral("partySearch"), QStringLiteral("meera"));
        PaymentPartyResults *list = screen->partyResults();
        // A height above 20 makes sure that the sampled point, 10 below the top edge, lies inside
        // the list while it is still growing.
        QTRY_VERIFY(list->isVisible() && list->height() > 20);
        QVERIFY(list->graphicsEffect()); // still opening
        const QImage shot = m_fx.window->grab().toImage();
        // Sampled near the right edge, 30 in from it, and mapped to the window because the picture
        // is of the whole window.
        const QPoint inside = list->mapTo(m_fx.window.get(), QPoint(list->width() - 30, 10));
        // The picture is in device pixels while the point is in logical ones. At a ratio of 2, a
        // point at (100, 50) is found at (200, 100).
        const QColor pixel = shot.pixelColor(inside * shot.devicePixelRatio());
        // Lightness runs from 0 to 255, so anything above 200 is a light background; the colour's
        // name is printed on failure.
        QVERIFY2(pixel.lightness() > 200, qPrintable(pixel.name()));
    }

    // Follows one deal through tick, typed amount, typed total, overpayment and untick, comparing
    // the controller, the row and the summary labels after the steps. The values build on each
    // other, so the order of the steps matters.
    void tickingAndTypingFollowTheController()
    {
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"));
        QVERIFY(screen);
        m_session.serveSales(QJsonArray{sale(7, 1000), sale(9, 600)});
        QVERIFY(search(screen, QStringLiteral("meera"), 1));
        QVERIFY(choose(screen, 0));
        PaymentFormDealTable *table = screen->dealTable();
        auto *badge = screen->findChild<QLabel *>(QStringLiteral("dealsCountBadge"));
        QCOMPARE(badge->text(), QStringLiteral("0 selected"));

        auto *check = table->cellWidget(0, Model::SelectCell)->findChild<QCheckBox *>();
        click(check);
        QCOMPARE(badge->text(), QStringLiteral("1 selected"));
        QVERIFY(screen->controller()->isTicked(PaymentDealKey::sale(7)));
        // Ticking alone allocates nothing, so progress starts at zero.
        QCOMPARE(screen->progressText(), QStringLiteral("0.00%"));

        // A third decimal cannot be typed; the amount is stored as typed so far.
        auto *field = table->cellWidget(0, Model::PayAmountCell)->findChild<QLineEdit *>();
        // This field and the check box are used until the end of the test, so changing amounts
        // must not rebuild the row's widgets.
        typeText(field, QStringLiteral("625.505"));
        QCOMPARE(field->text(), QStringLiteral("625.50"));
        // Amounts are kept as whole paise: 625.50 is stored as 62550, which avoids rounding errors
        // in the sums.
        QCOMPARE(screen->controller()->allocation(PaymentDealKey::sale(7)), 62550);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("allocatedTotal"))->text(),
                 QStringLiteral("₹625.50"));
        // The total field follows the row here; further down the direction is reversed and a typed
        // total fills the row.
        QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("totalAmountField"))->text(),
                 QStringLiteral("625.50"));
        // 1000.00 - 625.50 = 374.50.
        QCOMPARE(table->model()->cellText(0, Model::BalanceCell), QStringLiteral("₹374.50"));

        // A total typed in the form is spread and shows in the row fields.
        typeText(screen, QStringLiteral("totalAmountField"), QStringLiteral("625"));
        QCOMPARE(field->text(), QStringLiteral("625.00"));
        // Only ticked deals count. Sale 9 with its 600 is in the table but not in this sum.
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("dealTotalText"))->text(),
                 QStringLiteral("Deal Total: ₹1000.00"));
        // 625 of 1000 is 62.50%, and the ratio is the same value on a scale from 0 to 1.
        QCOMPARE(screen->progressText(), QStringLiteral("62.50%"));
        QCOMPARE(screen->progressRatio(), 0.625);

        // More than the deal total: full.
        typeText(field, QStringLiteral("1500"));
        // 1500 of 1000 would be 150%; both the text and the ratio stop at full.
        QCOMPARE(screen->progressText(), QStringLiteral("100.00%"));
        QCOMPARE(screen->progressRatio(), 1.0);

        click(check);
        QCOMPARE(badge->text(), QStringLiteral("0 selected"));
        // With no deal ticked there is no deal total to divide by, and progress reads zero.
        QCOMPARE(screen->progressText(), QStringLiteral("0.00%"));
    }

    // ---- Proof

    void proofName_data()
    {
        // Both kinds of slash separate folders whatever system the test runs on, and the last one
        // of either kind counts. The case of the extension is kept.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("slashes") << "/home/meera/receipt.PDF"
                                 << "receipt.PDF";
        QTest::newRow("backslashes") << "C:\\Users\\meera\\receipt.PDF"
                                     << "receipt.PDF";
        QTest::newRow("mixed") << "C:\\Users/meera\\scan.png"
                               << "scan.png";
        QTest::newRow("bare") << "proof.jpg"
                              << "proof.jpg";
    }
    void proofName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(PaymentFormScreen::proofName(path), name);
    }

    void proofPickerShowsWhatWasPicked()
    {
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"));
        QVERIFY(screen);
        auto *name = screen->findChild<QLabel *>(QStringLiteral("proofName"));
        auto *image = screen->findChild<QLabel *>(QStringLiteral("proofImage"));
        QCOMPARE(name->text(), QStringLiteral("Tap to upload screenshot or PDF"));

        // An upper-case extension is still a PDF.
        const QString pdf = m_session.dir.filePath(QStringLiteral("receipt.PDF"));
        // Opening for writing creates an empty file, and the temporary QFile closes it again. With
        // no content to look at, the file is recognised as a PDF by its name.
        QFile(pdf).open(QIODevice::WriteOnly);
        auto &files = norvane::test::fakeFileSelector();
        // Sets what the next picker returns; it has to be in place before the click.
        files.nextFiles = {norvane::test::FakeFileSelector::fileAt(pdf)};
        click(screen, QStringLiteral("proofPicker"));
        QTRY_COMPARE(screen->controller()->proofFile(), pdf);
        QVERIFY(screen->controller()->isPdfAttachment());
        QCOMPARE(name->text(), QStringLiteral("receipt.PDF"));
        QVERIFY(!image->isVisible());
        // The picker is asked for lower-case extensions, although a file ending in .PDF is
        // accepted when it comes back.
        QCOMPARE(files.requests.last().extensions, QStringList({"jpg", "jpeg", "png", "pdf"}));

        // An image shows itself.
        const QString png = m_session.dir.filePath(QStringLiteral("scan.png"));
        // A real picture is written because the preview must be able to load it; an empty file
        // would leave the pixmap null.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(png));
        files.nextFiles = {norvane::test::FakeFileSelector::fileAt(png)};
        click(screen, QStringLiteral("proofPicker"));
        QTRY_COMPARE(screen->controller()->proofFile(), png);
        QVERIFY(image->isVisible());
        QVERIFY(!image->pixmap().isNull());
        // Preview and file name take turns: the name shows for a PDF, the picture for an image.
        QVERIFY(!name->isVisible());

        // A cancelled picker keeps the file.
        files.nextFiles.clear();
        click(screen, QStringLiteral("proofPicker"));
        // A cancelled pick causes no change that could be waited for, so a fixed pause gives a
        // wrong change the time to appear.
        QTest::qWait(50);
        QCOMPARE(screen->controller()->proofFile(), png);
    }

    // ---- Submission

    void submitIsDisabledWhileSubmitting()
    {
        PaymentFormScreen *screen = openForm(QStringLiteral("SALES"));
        QVERIFY(screen);
        m_session.serveSales(QJsonArray{sale(7, 1000)});
        m_session.backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 1}}));
        QVERIFY(search(screen, QStringLiteral("meera"), 1));
        QVERIFY(choose(screen, 0));
        PaymentFormController *c = screen->controller();
        // The fields not under test are filled through the controller. The UTR is typed into its
        // field, and the check further down shows that the text reaches the controller.
        c->setDealTicked(PaymentDealKey::sale(7), true);
        c->updateAllocation(PaymentDealKey::sale(7), QStringLiteral("400"));
        c->setPaymentMode(QStringLiteral("UPI"));
        typeText(screen, QStringLiteral("utrField"), QStringLiteral("UTR77"));
        c->setProofFile(m_session.proof);
        QCOMPARE(c->utrText(), QStringLiteral("UTR77"));

        // Keeps the request open so that the state of the button during submission can be
        // examined.
        m_session.backend->hold("POST", kCreate);
        auto *submit = screen->findChild<QPushButton *>(QStringLiteral("submitPayment"));
        QCOMPARE(submit->text(), QStringLiteral("SUBMIT PAYMENT"));
        click(submit);
        QVERIFY(m_session.backend->waitForHeld("POST", kCreate, 1));
        QVERIFY(!submit->isEnabled());
        // The caption is gone while the request runs, in addition to the button being disabled.
        QVERIFY(submit->text().isEmpty());
        // A second press is refused while the first runs.
        QTest::mouseClick(submit, Qt::LeftButton);
        // One held request after two presses: the second did not queue another payment.
        QCOMPARE(m_session.backend->heldCount("POST", kCreate), 1);

        // Saved: the form closes with true.
        m_session.backend->release("POST", kCreate);
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/home")));
        // Counted again after the release, to rule out a second request that was sent late.
        QCOMPARE(m_session.backend->requests("POST", kCreate).size(), 1);
    }
};

// The class is declared in a .cpp file, so the moc output is included below; without it the
// meta-object that Q_OBJECT declares would be undefined when linking.
NORVANE_TEST(TstPaymentFormScreen)
#include "tst_payment_form_screen.moc"
