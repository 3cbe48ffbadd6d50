/*
 * Checks the salary structure form at two levels: the pure rules for amounts, percentages and
 * dates, and the whole screen in a window served by a fake backend. For each screen test a fresh
 * signed-in backend is set up first, then open() pushes the form onto a navigator and waits for
 * its opening breakup. Edits restart a short timer on the screen, which asks the backend for
 * statutory figures, while a save posts the heads and closes the form with a result. The tests
 * therefore wait on counted replies or signals instead of fixed delays, and most then compare the
 * labels on screen with the recorded requests.
 */
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "wire_amounts.h"

#include "core/net/net.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"

#include "core/session/token_storage.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/elided_label.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/payroll/models/salary_form_rules.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/screens/salary_structure_form_screen.h"
#include "features/payroll/widgets/salary_component_row.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

using namespace norvane::test;

namespace {

const QString kSfBreakupPath = QStringLiteral("/api/hrms/salary-structures/breakup/");
const QString kSfSavePath = QStringLiteral("/api/hrms/salary-structures/");

// The backend's breakup for the query: PF 12% of Basic up to ₹1,800, ESI on Basic up to
// ₹21,000; "basic_seen" tells which request an answer belongs to.
FakeBackend::Response sfBreakupAnswer(const RecordedRequest &r)
{
    // A missing or unreadable basic becomes 0 here, so the breakup asked by an empty form gets
    // zero figures instead of an error.
    const double basic = r.query.queryItemValue(QStringLiteral("basic")).toDouble();
    const bool pf = r.query.queryItemValue(QStringLiteral("pf_applicable")) == "true";
    const bool esi = r.query.queryItemValue(QStringLiteral("esi_applicable")) == "true";
    // The cap sits on the wage, not on the share: Basic 25,000 is cut to 15,000 and gives 1,800,
    // while Basic 10,000 gives 1,200. The result is rounded to whole rupees.
    const double pfShare = pf ? std::round(std::min(basic, 15000.0) * 0.12) : 0;
    // The limit is inclusive, so 21,000 still pays ESI. Basic 20,000 gives 150 for the employee
    // and 650 for the employer; 25,000 gives nothing for either.
    const bool applies = esi && basic <= 21000;
    // Each share depends on Basic and the two flags alone, so other earnings change the gross
    // without moving PF or ESI. Tests that compare net pay before and after adding a row rely on
    // this. employer_contribution holds the PF share only.
    return FakeBackend::json(200, QJsonObject{{"pf_employee", pfShare},
                                              {"pf_employer", pfShare},
                                              {"esi_employee", applies ? basic * 0.0075 : 0},
                                              {"esi_employer", applies ? basic * 0.0325 : 0},
                                              {"esi_wage", basic},
                                              {"esi_applies", applies},
                                              {"employer_contribution", pfShare},
                                              {"basic_seen", basic}});
}

void sfGrant(const QStringList &codes)
{
    // The store keeps strings, so the superuser flag is the word "false" and the codes become one
    // compact JSON array. This must happen before a form is opened if the form is to see these
    // permissions.
    auto &values = fakeSecureStore().values;
    values[TokenStorage::kIsSuperuser] = "false";
    values[TokenStorage::kPermissions] = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
}

QString sfText(const QWidget *root, const QString &name)
{
    return child<QLabel>(root, name)->text();
}

// The text of the WfNote named name, or empty when none shows.
QString sfNoteText(const QWidget *root, const QString &name)
{
    // A note that is absent is a normal outcome here, which lets a test assert that no warning
    // shows by checking for an empty string.
    const QWidget *note = findChildWidget(root, name);
    if (!note)
        return {};
    return child<QLabel>(note, QStringLiteral("wfNoteText"))->text();
}

} // namespace

// Typed amounts, numbers written back into fields and the effective-date rules.
class TstSalaryFormRules : public QObject
{
    Q_OBJECT

private slots:
    // Expected values are in paise, so 12.5 becomes 1250 and the Indian grouping 1,50,000.50
    // becomes 15000050. A third decimal is refused, not rounded, and so are a sign, an empty text
    // and a point with no digits.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("paise"); // -1: refused
        using P = qint64;
        QTest::newRow("whole") << "25000" << P(2500000);
        QTest::newRow("padded") << " 40 " << P(4000);
        QTest::newRow("real") << "12.5" << P(1250);
        QTest::newRow("grouped") << "1,50,000.50" << P(15000050);
        QTest::newRow("two decimals") << "1500.55" << P(150055);
        QTest::newRow("three decimals") << "1500.555" << P(-1);
        QTest::newRow("two points") << "1.2.3" << P(-1);
        QTest::newRow("lone point") << "." << P(-1);
        QTest::newRow("empty") << "" << P(-1);
        QTest::newRow("sign") << "-5" << P(-1);
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, paise);
        // An empty optional is folded into -1. No accepted amount can collide with that marker,
        // because a signed text is itself refused.
        QCOMPARE(salary_form::typedPaise(typed).value_or(-1), paise);
        // The second function turns each refusal into 0, so it cannot tell "1.2.3" from a typed
        // zero. Code that must reject bad input needs typedPaise instead.
        QCOMPARE(salary_form::typedPaiseOr0(typed), qMax<qint64>(paise, 0));
    }

    // A percentage of Basic is rounded once, to paise.
    void percentOfBasic_data()
    {
        // Basic is in paise and the percentage in hundredths of a percent, so 3333 means 33.33 %.
        // The product is divided by 10,000: 3333300 × 3333 / 10000 = 1110988.89, which rounds to
        // 1110989 paise.
        QTest::addColumn<qint64>("basic");
        QTest::addColumn<qint64>("pct");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("33.33 % of 33,333") << qint64(3333300) << qint64(3333) << qint64(1110989);
        QTest::newRow("40 % of 25,000") << qint64(2500000) << qint64(4000) << qint64(1000000);
        QTest::newRow("half paisa up") << qint64(150) << qint64(5000) << qint64(75);
        // 101 × 1250 / 10000 is 12.625, so this row fails if the fraction is cut off instead of
        // rounded.
        QTest::newRow("12.5 % of 1.01") << qint64(101) << qint64(1250) << qint64(13);
        QTest::newRow("zero") << qint64(0) << qint64(3333) << qint64(0);
    }
    void percentOfBasic()
    {
        QFETCH(qint64, basic);
        QFETCH(qint64, pct);
        QFETCH(qint64, paise);
        QCOMPARE(salary_form::percentOfPaise(basic, pct), paise);
    }

    // Numbers put back into a field carry no trailing zeros and at most two decimals. The sum 0.1
    // + 0.2 is not exactly 0.3 in binary, yet must read as 0.3. Here a third decimal is rounded,
    // whereas the same digits typed by a user are refused.
    void plainNumbers()
    {
        QCOMPARE(salary_form::plain(25000.0), QStringLiteral("25000"));
        QCOMPARE(salary_form::plain(12.5), QStringLiteral("12.5"));
        QCOMPARE(salary_form::plain(0), QStringLiteral("0"));
        QCOMPARE(salary_form::plain(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(salary_form::plain(1500.555), QStringLiteral("1500.56"));
    }

    // Days 1 to 28 belong to the payroll of their own month and later days to the next one. The
    // rows sit on both sides of that edge and also cover the step into a new year and a leap day.
    void payrollMonth_data()
    {
        QTest::addColumn<QDate>("effective");
        QTest::addColumn<QDate>("month");
        QTest::newRow("28 March") << QDate(2025, 3, 28) << QDate(2025, 3, 1);
        QTest::newRow("29 March") << QDate(2025, 3, 29) << QDate(2025, 4, 1);
        QTest::newRow("1 March") << QDate(2025, 3, 1) << QDate(2025, 3, 1);
        QTest::newRow("31 December") << QDate(2025, 12, 31) << QDate(2026, 1, 1);
        QTest::newRow("29 February") << QDate(2024, 2, 29) << QDate(2024, 3, 1);
    }
    void payrollMonth()
    {
        QFETCH(QDate, effective);
        QFETCH(QDate, month);
        QCOMPARE(salary_form::firstPayrollMonth(effective), month);
    }

    // A stored date may carry a time part, which is dropped, and a text that is no date is shown
    // as it stands. isBefore is strict, so the same day is not before. An incomplete or empty
    // stored date compares as not before, which keeps an unreadable value from raising a warning.
    void dates()
    {
        QCOMPARE(salary_form::monthYear(QDate(2026, 3, 1)), QStringLiteral("March 2026"));
        QCOMPARE(salary_form::dayMonthYear(QDate(2026, 3, 5)), QStringLiteral("5 Mar 2026"));
        QCOMPARE(salary_form::storedDateText("2025-04-01T00:00:00"), QStringLiteral("1 Apr 2025"));
        QCOMPARE(salary_form::storedDateText("soon"), QStringLiteral("soon"));
        QVERIFY(salary_form::isBefore(QDate(2025, 3, 31), "2025-04-01"));
        QVERIFY(!salary_form::isBefore(QDate(2025, 4, 1), "2025-04-01"));
        QVERIFY(!salary_form::isBefore(QDate(2025, 3, 1), "2025-04"));
        QVERIFY(!salary_form::isBefore(QDate(2025, 3, 1), ""));
    }
};
NORVANE_TEST(TstSalaryFormRules)

// The salary structure form against the fake backend.
class TstSalaryStructureForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is also destroyed first if the fixture object goes away
    // without cleanup().
    std::unique_ptr<WindowFixture> m_fx;
    // Holds what the form handed back when its route closed. It means something only once m_closed
    // is true.
    QVariant m_result;
    // Set by the callback of the push in open(). It tells a form closed with no result from one
    // that is still open.
    bool m_closed = false;

    // Opens the form and waits for its first breakup.
    SalaryStructureFormScreen *open(const QVariantMap &extra = {}, QSize size = {1400, 900})
    {
        // Each call builds a new window, so a test can open the form twice; pointers to the
        // earlier screen are dead from here on.
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open(size, [](Navigator &n) { registerSalaryStructureFormRoutes(n); }))
            return nullptr;
        // A page must lie under the form, so that going back or closing after a save has somewhere
        // to return to.
        m_fx->addBlankRoute(QStringLiteral("/home"));
        m_fx->pushRoute(QStringLiteral("/home"));
        QVariantMap args{{payroll_routes::argEmployeeId, 4},
                         {payroll_routes::argEmployeeName, "Asha Rao · EMP004"}};
        // The caller's arguments go in last and replace a default with the same key.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            args.insert(it.key(), it.value());
        // Both are cleared before the push, because a second open() in one test would otherwise
        // start out looking closed.
        m_closed = false;
        m_result = {};
        // The push completes only when the route closes, so its result is taken in a callback
        // while this function goes on. The navigator is the context object, which ties the
        // callback to the life of the window.
        QCoro::connect(m_fx->nav->push(payroll_routes::salaryStructureForm(), args), m_fx->nav,
                       [this](const QVariant &r) {
                           m_result = r;
                           m_closed = true;
                       });
        auto *screen = m_fx->waitForPage<SalaryStructureFormScreen>();
        // The opening breakup counts as the first reply. Tests that wait for a total, such as 3, 4
        // or 5, include it, and those counts shift if the form stops asking when it opens.
        if (!screen || !m_backend->waitForReplies("GET", kSfBreakupPath, 1))
            return nullptr;
        return screen;
    }

    // With this organisation the letterhead is settled and both schemes are on. Without it or a
    // recorded format the form asks for a format and refuses to save until one is chosen.
    static QVariantMap brevantaOrg()
    {
        return {{payroll_routes::argOrgName, "Brevanta Capital Financial Services"}};
    }

    // Types into a field key by key and waits for the one breakup that follows.
    bool typeAndSettle(QWidget *field, const QString &text)
    {
        // The count is taken before typing, so a reply that arrives early is still counted. Only a
        // text that starts the breakup timer may be passed, or the wait runs out.
        const int before = m_backend->replyCount("GET", kSfBreakupPath);
        typeText(field, text);
        return m_backend->waitForReplies("GET", kSfBreakupPath, before + 1);
    }

    // Saves and returns the body of the latest POST, whether the server accepted it or not. An
    // empty object means that the save did not finish in time or that nothing was ever posted.
    QJsonObject savedBody(SalaryStructureFormScreen *screen)
    {
        // The spy is attached before the click, because a signal emitted earlier would be missed.
        QSignalSpy finished(screen, &SalaryStructureFormScreen::saveFinished);
        click(screen, QStringLiteral("saveButton"));
        if (!finished.wait())
            return {};
        const auto posts = m_backend->requests("POST", kSfSavePath);
        return posts.isEmpty() ? QJsonObject() : posts.last().json().toObject();
    }

private slots:
    // Qt Test runs this before every test function and every data row, so rows share no requests,
    // counts or windows. The default answers are a computed breakup and an accepted save; a test
    // replaces them by registering its own.
    void init()
    {
        m_backend = signedInBackend();
        sfGrant({"hrms_salary_structure_edit"});
        m_backend->on("GET", kSfBreakupPath, sfBreakupAnswer);
        m_backend->on("POST", kSfSavePath, FakeBackend::json(201, QJsonObject{{"id", 77}}));
    }
    void cleanup()
    {
        // The window goes first, so that no live screen or timer is left to call a backend that is
        // already destroyed.
        m_fx.reset();
        m_backend.reset();
    }

    // A percentage head travels both as its rupee amount and as its percentage under standard_pct.
    // The first lets the figures add up, the second lets a later revision restore the percentage.
    void percentHraShowsItsAmountAndIsSentTwice()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        QVERIFY(showsText(screen, QStringLiteral("New Salary Structure")));
        // The warning stands while Basic is empty and goes once an amount is typed.
        QVERIFY(findChildWidget(screen, QStringLiteral("basicWarning"))->isVisible());
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("25000")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("basicWarning"))->isVisible());

        SalaryComponentRow *hra = screen->row(QStringLiteral("hra"));
        // The mode is switched before typing, so 40 is read as 40 % of 25,000, which is 10,000.
        click(hra, QStringLiteral("percentMode"));
        QVERIFY(typeAndSettle(hra->valueField(), QStringLiteral("40")));
        QCOMPARE(sfText(hra, QStringLiteral("equalsLine")), QStringLiteral("= ₹10,000"));
        QVERIFY(findChildWidget(hra, QStringLiteral("equalsLine"))->isVisible());
        // The breakup was asked with the HRA in rupees and the gross.
        const QUrlQuery q = m_backend->requests("GET", kSfBreakupPath).last().query;
        QCOMPARE(q.queryItemValue("hra"), QStringLiteral("10000"));
        QCOMPARE(q.queryItemValue("gross"), QStringLiteral("35000"));
        // A raise to Basic carries the percentage head with it.
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("30000")));
        QCOMPARE(sfText(hra, QStringLiteral("equalsLine")), QStringLiteral("= ₹12,000"));
        // 30,000 Basic plus 40 % of it, 12,000, without the HRA field being touched again.
        QCOMPARE(screen->grossEarnings(), 42000.0);
        // PF from the server, capped at ₹1,800 as its label says.
        QCOMPARE(sfText(screen, QStringLiteral("pfTileAmount")), QStringLiteral("₹1,800"));
        QCOMPARE(sfText(screen, QStringLiteral("pfTileNote")),
                 QStringLiteral("12% of Basic, capped at ₹1,800"));
        // 42,000 less PF of 1,800. ESI is nil, because a Basic of 30,000 is over the limit. The
        // yearly cost in the summary below is (42,000 + 1,800) × 12 = 5,25,600.
        QCOMPARE(sfText(screen, QStringLiteral("netLabel")), QStringLiteral("₹40,200"));
        QCOMPARE(child<ElidedLabel>(screen, QStringLiteral("summaryLine"))->fullText(),
                 QStringLiteral("Gross ₹42,000  ·  Deductions -₹1,800  ·  CTC / yr ₹5,25,600"));

        // Basic goes back to 25,000, so the saved HRA of 10,000 also shows that the amount is
        // worked out again when Basic falls.
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("25000")));
        const QJsonObject body = savedBody(screen);
        QCOMPARE(body.value("employee"), QJsonValue(4));
        QCOMPARE(body.value("basic"), QJsonValue(25000));
        QCOMPARE(body.value("hra"), QJsonValue(10000.0));
        // Only heads in percentage mode appear here; the others are sent as plain amounts, with 0
        // for an empty field.
        QCOMPARE(body.value("standard_pct"), QJsonValue(QJsonObject{{"hra", 40}}));
        QCOMPARE(body.value("dearness_allowance"), QJsonValue(0));
        QCOMPARE(body.value("payslip_format"), QJsonValue("BREVANTA"));
        QCOMPARE(body.value("pf_applicable"), QJsonValue(true));
        QCOMPARE(body.value("esi_applicable"), QJsonValue(true));
        QCOMPARE(body.value("extra_earnings"), QJsonValue(QJsonArray()));
        // Ten characters is the length of a date such as 2025-04-01, so no time part is sent.
        QCOMPARE(body.value("effective_from").toString().size(), 10);
        // No statutory figure or total is sent.
        QVERIFY(!body.contains("pf_employee") && !body.contains("net_pay"));
        // Closing is waited for on its own, since savedBody() returns at saveFinished and the
        // route's result is delivered through the navigator.
        QVERIFY(QTest::qWaitFor([this] { return m_closed; }));
        QCOMPARE(m_result, QVariant(true));
    }

    // Every amount sent is rounded once to paise: 33.33 % of ₹33,333 goes as 11109.89, not
    // 11109.888899999999, and a third decimal cannot be typed.
    void sentAmountsHaveAtMostTwoDecimals()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("33333")));
        SalaryComponentRow *hra = screen->row(QStringLiteral("hra"));
        click(hra, QStringLiteral("percentMode"));
        QVERIFY(typeAndSettle(hra->valueField(), QStringLiteral("33.33")));
        // 33.33 % of 33,333 is 11,109.8889. The line on screen already shows the rounded figure,
        // the same one that goes into the body and the breakup query.
        QCOMPARE(sfText(hra, QStringLiteral("equalsLine")), QStringLiteral("= ₹11,109.89"));
        SalaryComponentRow *conveyance = screen->row(QStringLiteral("conveyance_allowance"));
        QVERIFY(typeAndSettle(conveyance->valueField(), QStringLiteral("1500.555")));
        // Typing goes key by key, so the last 5 is turned away and the first two decimals stay.
        QCOMPARE(conveyance->valueField()->text(), QStringLiteral("1500.55"));
        // The argument picks the list: false adds a custom earning, true a custom deduction.
        SalaryComponentRow *bonus = screen->addCustom(false);
        typeText(bonus->nameField(), QStringLiteral("Bonus"));
        click(bonus, QStringLiteral("percentMode"));
        QVERIFY(typeAndSettle(bonus->valueField(), QStringLiteral("12.34")));

        const QJsonObject body = savedBody(screen);
        // The raw bytes are checked too, because comparing doubles with QCOMPARE is tolerant:
        // 11109.890000000001 would pass there as 11109.89.
        const QByteArray raw = m_backend->requests("POST", kSfSavePath).last().body;
        QVERIFY2(wire_amounts::overlong(raw).isEmpty(),
                 qPrintable(wire_amounts::overlong(raw).join(", ")));
        QCOMPARE(body.value("basic"), QJsonValue(33333));
        QCOMPARE(body.value("hra").toDouble(), 11109.89);
        QCOMPARE(body.value("standard_pct").toObject().value("hra").toDouble(), 33.33);
        QCOMPARE(body.value("conveyance_allowance").toDouble(), 1500.55);
        const QJsonObject extra = body.value("extra_earnings").toArray().first().toObject();
        QCOMPARE(extra.value("amount").toDouble(), 4113.29); // 12.34 % of 33,333 = 4113.2922
        QCOMPARE(extra.value("pct").toDouble(), 12.34);
        // The breakup was asked with the same rounded figures.
        const QUrlQuery q = m_backend->requests("GET", kSfBreakupPath).last().query;
        QCOMPARE(q.queryItemValue("hra"), QStringLiteral("11109.89"));
    }

    // A text with a third decimal that got past the field (pasted into a field without its
    // validator's help) is refused before anything is sent.
    void overlongAmountIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("basic") << "basic";
        QTest::newRow("head") << "hra";
    }
    void overlongAmountIsRefused()
    {
        QFETCH(QString, field);
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        // A valid Basic is set first so that the row for the head gets past the Basic check and
        // reaches the check on the other amounts. In the row for Basic this text is overwritten
        // below.
        screen->basicField()->setText(QStringLiteral("20000"));
        QLineEdit *edit =
            field == "basic" ? screen->basicField() : screen->row(field)->valueField();
        // setText() does not consult the validator, which is how the third decimal gets in here.
        edit->setText(QStringLiteral("1500.555"));
        click(screen, QStringLiteral("saveButton"));
        // The two messages differ, which proves that the fault is tied to the right field and not
        // merely that the save stopped.
        QVERIFY(m_fx->waitForSnack(
            field == "basic" ? QStringLiteral("Enter a valid Basic amount")
                             : QStringLiteral("Enter amounts with at most two decimals")));
        QCOMPARE(m_backend->requests("POST", kSfSavePath).size(), 0);
    }

    // A save that times out is not confirmed; the employee's structures are read again, and
    // only a version not found there offers the save again (with one POST so far).
    void timedOutSaveIsChecked_data()
    {
        QTest::addColumn<bool>("landed");
        QTest::newRow("saved after all") << true;
        QTest::newRow("not saved") << false;
    }
    void timedOutSaveIsChecked()
    {
        QFETCH(bool, landed);
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        typeText(screen->basicField(), QStringLiteral("20000"));
        screen->setEffectiveFrom(QDate(2026, 5, 1));
        // The landed version agrees with the typed Basic and the effective date, although its
        // Basic arrives as the text "20000.00". A match must therefore compare values, not
        // spellings. The other version differs in both, as an older structure would.
        const QJsonArray versions =
            landed ? QJsonArray{QJsonObject{
                         {"id", 9}, {"basic", "20000.00"}, {"effective_from", "2026-05-01"}}}
                   : QJsonArray{QJsonObject{
                         {"id", 8}, {"basic", 18000}, {"effective_from", "2025-01-01"}}};
        m_backend->on("GET", kSfSavePath, FakeBackend::json(200, versions));
        // The POST is recorded but left unanswered, so the client sees silence and cannot know
        // whether the save took effect.
        m_backend->hold("POST", kSfSavePath);
        // Runs even when a failed check returns early. The idle limit is set for the whole
        // process, so a limit of 200 ms left behind would time out requests in later tests.
        const auto release = qScopeGuard([this] {
            net::setIdleLimit(net::defaultTimeout);
            m_backend->releaseAll();
        });
        net::setIdleLimit(std::chrono::milliseconds(200));
        QSignalSpy finished(screen, &SalaryStructureFormScreen::saveFinished);
        click(screen, QStringLiteral("saveButton"));
        QVERIFY(!child<QPushButton>(screen, "saveButton")->isEnabled());
        // The 5 seconds cover the 200 ms of silence plus the read of the employee's structures
        // that follows. The result is kept in a variable so that the normal limit is back before
        // any check can leave the function.
        const bool ended = finished.wait(5000);
        net::setIdleLimit(net::defaultTimeout);
        QVERIFY(ended);
        QCOMPARE(finished.first().first().toBool(), landed);
        QVERIFY(m_backend->requests("GET", kSfSavePath).size() >= 1);
        // The form must not repeat the POST by itself, since a first one that did land would then
        // be saved twice.
        QCOMPARE(m_backend->requests("POST", kSfSavePath).size(), 1);
        if (landed) {
            QVERIFY(QTest::qWaitFor([this] { return m_closed; }));
        } else {
            QVERIFY(m_fx->waitForSnack(QStringLiteral("was not saved")));
            QVERIFY(!m_closed);
            // After a confirmed miss the user decides on another attempt, so the button that was
            // disabled during the save has to work again.
            QVERIFY(child<QPushButton>(screen, "saveButton")->isEnabled());
        }
        m_backend->releaseAll();
    }

    // Typed figures are not dropped without asking; an untouched form closes at once.
    void leavingAsksOnlyWhenTyped()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        // Filling in defaults and receiving the opening breakup must not count as edits, or each
        // visit would end with a question.
        QVERIFY(!screen->leaveGuard()->isDirty());
        m_fx->nav->back();
        QVERIFY(QTest::qWaitFor([this] { return m_closed; }));
        QVERIFY(!m_fx->window->findChild<QDialog *>(QStringLiteral("leaveGuardDialog")));

        screen = open(brevantaOrg());
        QVERIFY(screen);
        typeText(screen->basicField(), QStringLiteral("20000"));
        QVERIFY(screen->leaveGuard()->isDirty());
        m_fx->nav->back();
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardKeep"));
        // The event loop runs for a moment, so that a close wrongly set off by the keep button
        // would show up before the next check.
        QTest::qWait(50);
        QVERIFY(!m_closed);
        QCOMPARE(m_fx->nav->currentPage(), screen);
        // Going back again must ask again: choosing to keep the form does not use up the guard or
        // mark the typed figures as saved.
        m_fx->nav->back();
        ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardDiscard"));
        QVERIFY(QTest::qWaitFor([this] { return m_closed; }));
        QCOMPARE(m_backend->requests("POST", kSfSavePath).size(), 0);
    }

    // One single-shot timer gathers the keystrokes. Each key starts its 300 ms afresh, so five
    // quick keys lead to one request that carries the final text.
    void quickKeystrokesMakeOneBreakupCall()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        // The requests recorded at opening are dropped, so the exact count at the end covers the
        // typing alone. The reply count is read after this and used as the base for the wait.
        m_backend->clear();
        const int replies = m_backend->replyCount("GET", kSfBreakupPath);
        QTimer *timer = screen->breakupTimer();
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 300);
        QVERIFY(!timer->isActive());
        screen->basicField()->setFocus();
        for (const QChar c : QStringLiteral("25000")) {
            QTest::keyClicks(screen->basicField(), QString(c));
            // Every keystroke (re)starts the one timer; nothing is sent yet.
            QVERIFY(timer->isActive());
            // A request sent on a keystroke would be seen here as pending, even if a later one
            // replaced it.
            QCOMPARE(m_backend->pendingReplies("GET", kSfBreakupPath), 0);
        }
        QVERIFY(m_backend->waitForReplies("GET", kSfBreakupPath, replies + 1));
        QVERIFY(!timer->isActive());
        const auto calls = m_backend->requests("GET", kSfBreakupPath);
        // The single call carries 25000, so it was sent after the last key and not after the
        // first.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().query.queryItemValue("basic"), QStringLiteral("25000"));
    }

    // Replies can come back out of order. The form has to match an answer to its latest question,
    // or the figures for 10,000 would replace those for 20,000.
    void onlyTheNewestBreakupCounts()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        // Only the request for Basic 10,000 is held; the later one is answered at once, which
        // reverses the order of arrival.
        m_backend->hold("GET", kSfBreakupPath, [](const RecordedRequest &r) {
            return r.query.queryItemValue("basic") == "10000";
        });
        typeText(screen->basicField(), QStringLiteral("10000"));
        // The older request must be on its way before the next typing starts. Otherwise the timer
        // would merge both edits into one call and nothing would overtake.
        QVERIFY(m_backend->waitForHeld("GET", kSfBreakupPath, 1));
        QSignalSpy applied(screen, &SalaryStructureFormScreen::breakupApplied);
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("20000")));
        QCOMPARE(applied.size(), 1);
        QCOMPARE(screen->breakup()->value("basic_seen"), QJsonValue(20000));
        // The older answer arrives last and is dropped.
        m_backend->release("GET", kSfBreakupPath);
        // The three replies are the one at opening, the one for 20,000 and the late one for
        // 10,000. Waiting for the third shows that the old answer really came in before the checks
        // that it changed nothing.
        QVERIFY(m_backend->waitForReplies("GET", kSfBreakupPath, 3));
        QCOMPARE(applied.size(), 1);
        QCOMPARE(screen->breakup()->value("basic_seen"), QJsonValue(20000));
    }

    void rupeePercentSwitchAsksForANewBreakup()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("20000")));
        SalaryComponentRow *hra = screen->row(QStringLiteral("hra"));
        // Still in rupee mode, so 50 means ₹50 and is sent as such.
        QVERIFY(typeAndSettle(hra->valueField(), QStringLiteral("50")));
        QCOMPARE(m_backend->requests("GET", kSfBreakupPath).last().query.queryItemValue("hra"),
                 QStringLiteral("50"));
        // The typed number keeps its text, only its meaning changes, and the server is asked.
        click(hra, QStringLiteral("percentMode"));
        QCOMPARE(hra->valueField()->text(), QStringLiteral("50"));
        QVERIFY(screen->breakupTimer()->isActive());
        // The fourth reply follows the opening, the Basic and the HRA. The same text 50 now means
        // 50 % of 20,000, hence the 10000 in the query.
        QVERIFY(m_backend->waitForReplies("GET", kSfBreakupPath, 4));
        QCOMPARE(m_backend->requests("GET", kSfBreakupPath).last().query.queryItemValue("hra"),
                 QStringLiteral("10000"));
        // Tapping the active segment again changes nothing.
        click(hra, QStringLiteral("percentMode"));
        // Without a change of mode the timer stays idle, so repeated taps cost no requests.
        QVERIFY(!screen->breakupTimer()->isActive());
    }

    void customRowCountsOnlyOnceNamed()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("20000")));
        // With Basic 20,000 the deductions are PF 1,800 and ESI 150, which leaves 18,050.
        const double baseNet = screen->net();
        click(screen, QStringLiteral("addEarning"));
        click(screen, QStringLiteral("addDeduction"));
        SalaryComponentRow *bonus = screen->earningRows().last();
        SalaryComponentRow *loan = screen->deductionRows().last();
        QVERIFY(bonus->isCustom() && loan->isCustom());
        // A value in an unnamed row still starts a breakup call, although it adds nothing to the
        // gross. This call and the next one are part of the five counted below.
        QVERIFY(typeAndSettle(bonus->valueField(), QStringLiteral("1500")));
        QVERIFY(typeAndSettle(loan->valueField(), QStringLiteral("700")));
        QCOMPARE(screen->grossEarnings(), 20000.0);
        QCOMPARE(screen->net(), baseNet);
        typeText(bonus->nameField(), QStringLiteral("  festival bonus "));
        // Words are capitalised as they are typed, but the outer spaces stay in the field so that
        // the cursor is not disturbed. They are trimmed only in the saved label.
        QCOMPARE(bonus->nameField()->text(), QStringLiteral("  Festival Bonus "));
        QCOMPARE(screen->grossEarnings(), 21500.0);
        // The breakup follows the new gross.
        QVERIFY(m_backend->waitForReplies("GET", kSfBreakupPath, 5));
        QCOMPARE(m_backend->requests("GET", kSfBreakupPath).last().query.queryItemValue("gross"),
                 QStringLiteral("21500"));
        const double shownNet = screen->net();
        // The whole 1,500 reaches the net, since PF and ESI follow Basic here and Basic has not
        // moved: 18,050 becomes 19,550.
        QCOMPARE(shownNet, baseNet + 1500);

        const QJsonObject body = savedBody(screen);
        QCOMPARE(
            body.value("extra_earnings"),
            QJsonValue(QJsonArray{QJsonObject{{"label", "Festival Bonus"}, {"amount", 1500}}}));
        // The 700 typed into the unnamed deduction is left out of the body, just as it was left
        // out of the net.
        QCOMPARE(body.value("extra_deductions"), QJsonValue(QJsonArray()));
        // What is saved prices to the net on screen.
        double earned = body.value("basic").toDouble();
        // The net is built again from the saved body, so a head that is shown but not sent, or
        // sent but not shown, breaks the equality at the end.
        for (const char *k : {"hra", "dearness_allowance", "conveyance_allowance",
                              "medical_allowance", "lta", "special_allowance", "other_allowance"})
            earned += body.value(QLatin1String(k)).toDouble();
        for (const QJsonValue &e : body.value("extra_earnings").toArray())
            earned += e.toObject().value("amount").toDouble();
        // The statutory shares come from the screen's breakup, because the saved body does not
        // carry them. Here 21,500 earned less 1,950 deducted gives 19,550.
        double deducted = screen->breakup()->value("pf_employee").toDouble() +
                          screen->breakup()->value("esi_employee").toDouble();
        for (const char *k : {"professional_tax", "income_tax"})
            deducted += body.value(QLatin1String(k)).toDouble();
        for (const QJsonValue &e : body.value("extra_deductions").toArray())
            deducted += e.toObject().value("amount").toDouble();
        QCOMPARE(earned - deducted, shownNet);
    }

    void removedRowNoLongerCounts()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("20000")));
        SalaryComponentRow *row = screen->addCustom(true);
        typeText(row->nameField(), QStringLiteral("Loan"));
        QVERIFY(typeAndSettle(row->valueField(), QStringLiteral("2000")));
        const double withLoan = screen->totalDeductions();
        click(row, QStringLiteral("removeRow"));
        QCOMPARE(screen->totalDeductions(), withLoan - 2000);
        // Only the pointer's value is compared. The row itself must not be used after its remove
        // button was clicked.
        QVERIFY(!screen->deductionRows().contains(row));
        // Removing a row counts as an edit like typing does, so a fresh breakup is due.
        QVERIFY(screen->breakupTimer()->isActive());
    }

    void organisationDecidesTheLetterhead_data()
    {
        // recorded is the format already stored for the employee. chosen is the one the form will
        // send; an empty value means there is nothing to change. schemes is the expected state of
        // both PF and ESI.
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("schemes");
        QTest::addColumn<bool>("changeNote");
        // Nothing was recorded before, so a format is chosen but no note about a change appears.
        QTest::newRow("another organisation") << "Quellmar Consultancy"
                                              << ""
                                              << "QUELLMAR" << false << false;
        QTest::newRow("another organisation, recorded BREVANTA") << "Northwind Traders"
                                                                 << "BREVANTA"
                                                                 << "QUELLMAR" << false << true;
        // The firm is recognised despite small letters, extra spaces and a shortened name. Its
        // format brings both schemes back on.
        QTest::newRow("the firm, recorded QUELLMAR") << "  brevanta  capital financial"
                                                     << "QUELLMAR"
                                                     << "BREVANTA" << true << true;
        // The recorded format is compared without regard to case, so it already agrees with the
        // organisation and no format is sent.
        QTest::newRow("the firm, recorded alike") << "Brevanta Capital"
                                                  << "brevanta"
                                                  << "" << true << false;
    }
    void organisationDecidesTheLetterhead()
    {
        QFETCH(QString, org);
        QFETCH(QString, recorded);
        QFETCH(QString, chosen);
        QFETCH(bool, schemes);
        QFETCH(bool, changeNote);
        auto *screen = open(
            {{payroll_routes::argOrgName, org}, {payroll_routes::argRecordedFormat, recorded}});
        QVERIFY(screen);
        QCOMPARE(screen->chosenFormat(), chosen);
        QCOMPARE(screen->inPf(), schemes);
        QCOMPARE(screen->inEsi(), schemes);
        QCOMPARE(child<QCheckBox>(screen, "pfSwitch")->isEnabled(), schemes);
        QCOMPARE(child<QCheckBox>(screen, "esiSwitch")->isEnabled(), schemes);
        QCOMPARE(child<QCheckBox>(screen, "pfSwitch")->isChecked(), schemes);
        QVERIFY(findChildWidget(screen, "formatLocked"));
        // The organisation's letterhead cannot be changed here.
        click(screen, QStringLiteral("formatTile"));
        QVERIFY(!m_fx->window->findChild<QWidget *>(QStringLiteral("formatSheet")));
        QVERIFY(!findChildWidget(screen, "formatPanel"));
        QVERIFY(sfNoteText(screen, "orgNote").startsWith("Set by their organisation, "));
        QCOMPARE(!sfNoteText(screen, "formatChangeNote").isEmpty(), changeNote);
        // This is the opening request, so the scheme state was settled before the first breakup
        // was asked and not corrected afterwards.
        const QUrlQuery q = m_backend->requests("GET", kSfBreakupPath).last().query;
        QCOMPARE(q.queryItemValue("pf_applicable"), QString(schemes ? "true" : "false"));
        // The disabled switch alone does not protect the state, so the setter is called directly
        // to show that it refuses as well.
        if (!schemes) {
            QCOMPARE(sfNoteText(screen, "schemesNote"),
                     QStringLiteral("No PF or ESI is deducted on the Quellmar Consultancy payslip "
                                    "format."));
            QCOMPARE(sfText(screen, "pfTileNote"), QStringLiteral("Not in the PF scheme"));
            // A locked scheme cannot be switched on.
            screen->setPf(true);
            QVERIFY(!screen->inPf());
        }
        // The save follows without waiting for a breakup, which it can do because the body holds
        // no statutory figures.
        typeText(screen->basicField(), QStringLiteral("20000"));
        const QJsonObject body = savedBody(screen);
        QCOMPARE(body.value("pf_applicable"), QJsonValue(schemes));
        QCOMPARE(body.value("esi_applicable"), QJsonValue(schemes));
        // The key is missing altogether when the format stays the same, instead of being sent as
        // an empty text.
        QCOMPARE(body.contains("payslip_format"), !chosen.isEmpty());
        if (!chosen.isEmpty())
            QCOMPARE(body.value("payslip_format"), QJsonValue(chosen));
    }

    // With neither an organisation nor a recorded format the form shows a choice panel. Each
    // choice sets both schemes: one format turns them off and locks them, the other turns them on
    // and leaves them open to change.
    void askedFormatPicksTheSchemes()
    {
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(screen->isAsking());
        QVERIFY(findChildWidget(screen, "formatPanel"));
        QVERIFY(!findChildWidget(screen, "letterheadPanel"));
        QVERIFY(child<QCheckBox>(screen, "pfSwitch")->isEnabled());
        typeText(screen->basicField(), QStringLiteral("20000"));
        click(screen, QStringLiteral("saveButton"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Choose the payslip format for this employee")));
        // A valid Basic is not enough; the save stops before any request while the format is
        // undecided.
        QCOMPARE(m_backend->requests("POST", kSfSavePath).size(), 0);

        click(screen, QStringLiteral("formatChoice_QUELLMAR"));
        // The choice is waited for, as it need not take effect within the click itself.
        QVERIFY(QTest::qWaitFor([screen] { return screen->chosenFormat() == "QUELLMAR"; }));
        QVERIFY(!screen->inPf() && !screen->inEsi());
        QVERIFY(!child<QCheckBox>(screen, "esiSwitch")->isEnabled());
        QVERIFY(child<QWidget>(screen, "formatChoice_QUELLMAR")->property("selected").toBool());
        click(screen, QStringLiteral("formatChoice_BREVANTA"));
        QVERIFY(QTest::qWaitFor([screen] { return screen->chosenFormat() == "BREVANTA"; }));
        QVERIFY(screen->inPf() && screen->inEsi());
        // HR may still take one scheme off.
        click(screen, QStringLiteral("esiSwitch"));
        QVERIFY(!screen->inEsi());
        QCOMPARE(sfText(screen, "esiTileNote"), QStringLiteral("Not in the ESI scheme"));
        const QJsonObject body = savedBody(screen);
        QCOMPARE(body.value("payslip_format"), QJsonValue("BREVANTA"));
        QCOMPARE(body.value("esi_applicable"), QJsonValue(false));
        QCOMPARE(body.value("pf_applicable"), QJsonValue(true));
    }

    void revisionKeepsStoredSchemes_data()
    {
        // pf and esi are the states expected after opening a revision. Stored schemes are kept
        // unless the letterhead moves away from a recorded one; then the new format's own defaults
        // apply.
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<bool>("pf");
        QTest::addColumn<bool>("esi");
        // Stored: PF off, ESI on.
        QTest::newRow("no organisation, recorded BREVANTA") << ""
                                                            << "BREVANTA" << false << true;
        QTest::newRow("the firm, recorded BREVANTA") << "Brevanta Capital"
                                                     << "BREVANTA" << false << true;
        QTest::newRow("the firm, nothing recorded") << "Brevanta Capital"
                                                    << "" << false << true;
        // The move from the other format discards the stored PF off and turns both schemes on.
        QTest::newRow("letterhead changes to BREVANTA") << "Brevanta Capital"
                                                        << "QUELLMAR" << true << true;
        QTest::newRow("letterhead changes to QUELLMAR") << "Quellmar Consultancy"
                                                        << "BREVANTA" << false << false;
        QTest::newRow("nothing decided") << ""
                                         << "" << false << true;
    }
    void revisionKeepsStoredSchemes()
    {
        QFETCH(QString, org);
        QFETCH(QString, recorded);
        QFETCH(bool, pf);
        QFETCH(bool, esi);
        // esi_applicable is left out on purpose: a missing flag counts as on, which is why ESI is
        // expected on wherever the stored values are kept.
        const QJsonObject current{
            {"basic", 20000}, {"pf_applicable", false}, {"effective_from", "2025-01-01"}};
        QVariantMap args{{payroll_routes::argPrefill, QVariant::fromValue(current)},
                         {payroll_routes::argRecordedFormat, recorded}};
        if (!org.isEmpty())
            args.insert(payroll_routes::argOrgName, org);
        auto *screen = open(args);
        QVERIFY(screen);
        QCOMPARE(screen->inPf(), pf);
        QCOMPARE(screen->inEsi(), esi);
        // While the format is still open a save would be refused, so the state on screen is all
        // that can be checked for that row.
        if (screen->isAsking())
            return;
        const QJsonObject body = savedBody(screen);
        QCOMPARE(body.value("pf_applicable"), QJsonValue(pf));
        QCOMPARE(body.value("esi_applicable"), QJsonValue(esi));
    }

    // The stored version mixes texts and numbers, a zero head and an entry in the extras that is
    // no object. The form has to read them all, skip that entry and send the rest back unchanged
    // as a new POST.
    void revisionIsPrefilledAndSavedAsANewVersion()
    {
        const QJsonObject current{
            {"basic", "25000"},
            {"hra", 10000},
            {"standard_pct", QJsonObject{{"hra", 40}}},
            {"conveyance_allowance", 1600},
            {"lta", 0},
            {"professional_tax", "200"},
            {"extra_earnings",
             QJsonArray{QJsonObject{{"label", "Shift"}, {"amount", 500}}, "junk",
                        QJsonObject{{"label", "Site"}, {"amount", 1250}, {"pct", 5}}}},
            {"extra_deductions", QJsonArray{QJsonObject{{"label", "Canteen"}, {"amount", 300}}}},
            {"effective_from", "2025-04-01"},
            {"net_pay", 36750.5}};
        auto *screen = open({{payroll_routes::argPrefill, QVariant::fromValue(current)},
                             {payroll_routes::argRecordedFormat, "BREVANTA"}});
        QVERIFY(screen);
        QVERIFY(showsText(screen, QStringLiteral("Revise Salary")));
        QCOMPARE(screen->basicField()->text(), QStringLiteral("25000"));
        SalaryComponentRow *hra = screen->row("hra");
        QVERIFY(hra->isPercent());
        QCOMPARE(hra->valueField()->text(), QStringLiteral("40"));
        // A stored 0 leaves the field empty instead of showing a zero, yet 0 is sent again on
        // save.
        QCOMPARE(screen->row("lta")->valueField()->text(), QString());
        QCOMPARE(screen->row("professional_tax")->valueField()->text(), QStringLiteral("200"));
        // Seven standard heads apart from Basic, plus Shift and Site. The text entry between those
        // two made no row.
        QCOMPARE(screen->earningRows().size(), 9);
        QCOMPARE(screen->earningRows().last()->nameField()->text(), QStringLiteral("Site"));
        QVERIFY(screen->earningRows().last()->isPercent());
        // The net shown is the stored net_pay of the current version, not a sum of the heads in
        // the form.
        QCOMPARE(sfText(screen, "revisionSince"),
                 QStringLiteral("On ₹36,750.50 / month since 1 Apr 2025."));
        // The first of next month, after the current version: no warning.
        QCOMPARE(screen->effectiveFrom().day(), 1);
        QVERIFY(sfNoteText(screen, "revisionWarning").isEmpty());
        screen->setEffectiveFrom(QDate(2025, 3, 15));
        QCOMPARE(sfNoteText(screen, "revisionWarning"),
                 QStringLiteral("The effective date is before 1 Apr 2025, so this will not change "
                                "what the employee is paid now."));
        // The current version starts on this very day. Equal is not earlier, so the warning goes
        // away.
        screen->setEffectiveFrom(QDate(2025, 4, 1));
        QVERIFY(sfNoteText(screen, "revisionWarning").isEmpty());

        const QJsonObject body = savedBody(screen);
        QCOMPARE(body.value("hra"), QJsonValue(10000.0));
        QCOMPARE(body.value("standard_pct"), QJsonValue(QJsonObject{{"hra", 40}}));
        QCOMPARE(body.value("conveyance_allowance"), QJsonValue(1600));
        QCOMPARE(body.value("lta"), QJsonValue(0));
        QCOMPARE(body.value("effective_from"), QJsonValue("2025-04-01"));
        // Shift has only an amount. Site keeps its 5 % as well, and 5 % of 25,000 gives the same
        // 1,250 that was stored.
        QCOMPARE(
            body.value("extra_earnings"),
            QJsonValue(QJsonArray{QJsonObject{{"label", "Shift"}, {"amount", 500}},
                                  QJsonObject{{"label", "Site"}, {"amount", 1250.0}, {"pct", 5}}}));
        QCOMPARE(body.value("extra_deductions"),
                 QJsonValue(QJsonArray{QJsonObject{{"label", "Canteen"}, {"amount", 300}}}));
        // The recorded format stands and no organisation overrules it, so there is no change to
        // send.
        QVERIFY(!body.contains("payslip_format"));
    }

    // The two dates lie on either side of the cut after the 28th. The later one needs the longer
    // text, because the salary then starts in a month other than the one picked.
    void effectiveDateNamesThePayrollMonth_data()
    {
        QTest::addColumn<QDate>("effective");
        QTest::addColumn<QString>("note");
        QTest::newRow("28 March") << QDate(2025, 3, 28)
                                  << "Starts at the March 2025 payroll, and every month after it "
                                     "until a newer structure replaces it.";
        QTest::newRow("29 March")
            << QDate(2025, 3, 29)
            << "Starts at the April 2025 payroll. A date after the 28th takes effect the following "
               "month — payroll prices a whole month off one structure, so it will not reprice "
               "March 2025 for its last few days.";
    }
    void effectiveDateNamesThePayrollMonth()
    {
        QFETCH(QDate, effective);
        QFETCH(QString, note);
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        // The count is taken before the date is set, so the comparison further down covers that
        // one action.
        const int breakups = m_backend->requests("GET", kSfBreakupPath).size();
        screen->setEffectiveFrom(effective);
        QCOMPARE(sfNoteText(screen, "payrollMonthNote"), note);
        // The tone goes with the rule: a neutral note up to and including the 28th, a warning from
        // the 29th on.
        QCOMPARE(child<WfNote>(screen, "payrollMonthNote")->tone(),
                 effective.day() > 28 ? WfTone::Warn : WfTone::Ok);
        QCOMPARE(sfText(screen, "effectiveText"), salary_form::dayMonthYear(effective));
        // A date asks the server nothing.
        QVERIFY(!screen->breakupTimer()->isActive());
        QCOMPARE(m_backend->requests("GET", kSfBreakupPath).size(), breakups);
        typeText(screen->basicField(), QStringLiteral("20000"));
        // The body carries the picked date itself, 2025-03-29 for instance, not the first day of
        // the payroll month named in the note.
        QCOMPARE(savedBody(screen).value("effective_from"),
                 QJsonValue(effective.toString(Qt::ISODate)));
    }

    void saveChecksAndFailures_data()
    {
        QTest::addColumn<QString>("basic");
        QTest::newRow("empty") << "";
        QTest::newRow("lone point") << ".";
        QTest::newRow("zero") << "0";
        QTest::newRow("two points") << "1.2.3";
    }
    // Each text is refused, zero included, although typedPaise reads "0" as a valid amount. The
    // rule that Basic must be above zero therefore lies in the save check.
    void saveChecksAndFailures()
    {
        QFETCH(QString, basic);
        // Basic is checked before the missing format.
        auto *screen = open();
        QVERIFY(screen);
        // Set directly, since the field's validator could keep some of these texts from being
        // typed.
        screen->basicField()->setText(basic);
        click(screen, QStringLiteral("saveButton"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Enter a valid Basic amount")));
        QCOMPARE(m_backend->requests("POST", kSfSavePath).size(), 0);
    }

    // A refusal has to leave the typed figures, the open form and a usable button, so that the
    // same form can be saved again. The answers are used in order: first the 400, then the 201.
    void refusedSaveKeepsTheFormOpen()
    {
        m_backend->onSequence("POST", kSfSavePath,
                              {FakeBackend::json(400, QJsonObject{{"error", "Basic too low"}}),
                               FakeBackend::json(201, QJsonObject{{"id", 78}})});
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        typeText(screen->basicField(), QStringLiteral("20000"));
        // Holding the POST keeps the form in its saving state long enough to inspect it.
        m_backend->hold("POST", kSfSavePath);
        click(screen, QStringLiteral("saveButton"));
        QVERIFY(m_backend->waitForHeld("POST", kSfSavePath, 1));
        // No second save while the first runs.
        QVERIFY(screen->isSaving());
        QVERIFY(!child<QPushButton>(screen, "saveButton")->isEnabled());
        // Called directly, because the disabled button would swallow a click. The single POST
        // counted below shows that save() itself ignores a call while one is running.
        screen->save();
        QSignalSpy finished(screen, &SalaryStructureFormScreen::saveFinished);
        m_backend->release("POST", kSfSavePath);
        QVERIFY(finished.wait());
        QCOMPARE(finished.first().first().toBool(), false);
        // The server's own words are shown, not a general message.
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Basic too low")));
        QCOMPARE(m_backend->requests("POST", kSfSavePath).size(), 1);
        QVERIFY(!screen->isSaving());
        QCOMPARE(screen->basicField()->text(), QStringLiteral("20000"));
        QVERIFY(!m_closed);
        // The second save meets the 201, which closes the form with true.
        savedBody(screen);
        QVERIFY(QTest::qWaitFor([this] { return m_closed; }));
        QCOMPARE(m_result, QVariant(true));
    }

    // The note names the wage and the reason from the latest answer: 25,000 is over the limit and
    // gives nil, while 20,000 gives 0.75 %, which is 150.
    void esiNoteFollowsTheBreakup()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("25000")));
        QCOMPARE(sfText(screen, "esiTileNote"),
                 QStringLiteral("Nil - ESI wage ₹25,000 is over the ₹21,000 limit"));
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("20000")));
        QCOMPARE(sfText(screen, "esiTileNote"), QStringLiteral("0.75% of ₹20,000 (Basic)"));
        QCOMPARE(sfText(screen, "esiTileAmount"), QStringLiteral("₹150"));
    }

    // A failed breakup leaves the figures of the last answer, told as not current by them;
    // Try again asks again, and the typed value and the focus stay throughout.
    void failedBreakupIsToldNotCurrent()
    {
        auto *screen = open(brevantaOrg());
        QVERIFY(screen);
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("20000")));
        QCOMPARE(sfText(screen, "esiTileAmount"), QStringLiteral("₹150"));
        // Both notices exist from the start and are only hidden, so the pointers stay usable
        // through the failure and the retry.
        auto *notice = child<QWidget>(screen, "breakupNotCurrent");
        // The employer's figures come from the same answer and stand in their own panel.
        auto *costNotice = child<QWidget>(screen, "costNotCurrent");
        QVERIFY(child<QWidget>(screen, "deductionsPanel")->isAncestorOf(notice));
        QVERIFY(child<QWidget>(screen, "employerPanel")->isAncestorOf(costNotice));
        QVERIFY(!notice->isVisible());
        QVERIFY(!costNotice->isVisible());
        // Registering the path again replaces its answer, so breakups from here on fail until the
        // normal answer is put back.
        m_backend->on("GET", kSfBreakupPath,
                      FakeBackend::json(500, QJsonObject{{"detail", "Breakup is down"}}));
        screen->basicField()->setFocus();
        QVERIFY(typeAndSettle(screen->basicField(), QStringLiteral("25000")));
        // The reply is counted when the backend answers, which may be just before the screen has
        // handled it, so visibility is polled.
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(costNotice->isVisible());
        for (QWidget *shown : {notice, costNotice}) {
            QVERIFY(norvane::test::showsText(shown, LoadedStateView::staleText()));
            QVERIFY(norvane::test::showsText(shown, "Breakup is down"));
        }
        QVERIFY(norvane::test::showsText(costNotice, "the cost to company"));
        // The amount for Basic 20,000 stays although the field now holds 25,000; that gap is what
        // the notice explains.
        QCOMPARE(sfText(screen, "esiTileAmount"), QStringLiteral("₹150")); // the last answer's
        QCOMPARE(screen->basicField()->text(), QStringLiteral("25000"));
        // The window's focus widget is compared, which does not depend on the window being active
        // on the desktop.
        QCOMPARE(screen->window()->focusWidget(), screen->basicField());

        m_backend->on("GET", kSfBreakupPath, sfBreakupAnswer);
        const int before = m_backend->replyCount("GET", kSfBreakupPath);
        // The retry in one panel asks the one breakup behind both, so both notices have to
        // disappear.
        click(costNotice, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(m_backend->waitForReplies("GET", kSfBreakupPath, before + 1));
        QTRY_VERIFY(!notice->isVisible());
        QVERIFY(!costNotice->isVisible());
        QCOMPARE(sfText(screen, "esiTileNote"),
                 QStringLiteral("Nil - ESI wage ₹25,000 is over the ₹21,000 limit"));
        QCOMPARE(screen->basicField()->text(), QStringLiteral("25000"));
        QCOMPARE(screen->window()->focusWidget(), screen->basicField());
    }

    // Positions are mapped into the screen, because the panels need not share a parent and their
    // own coordinates could not be compared. Stacked means the same left edge and a lower top.
    void narrowWindowStacksThePanels()
    {
        auto *screen = open(brevantaOrg(), {700, 900});
        QVERIFY(screen);
        const QWidget *earnings = child<QWidget>(screen, "earningsPanel");
        const QWidget *deductions = child<QWidget>(screen, "deductionsPanel");
        QVERIFY(deductions->mapTo(screen, QPoint()).y() > earnings->mapTo(screen, QPoint()).y());
        QCOMPARE(deductions->mapTo(screen, QPoint()).x(), earnings->mapTo(screen, QPoint()).x());
        m_fx->window->resize(1500, 900);
        // The new arrangement follows the resize through the event loop, so it is waited for
        // instead of read at once.
        QVERIFY(QTest::qWaitFor([&] {
            return deductions->mapTo(screen, QPoint()).x() > earnings->mapTo(screen, QPoint()).x();
        }));
    }

    // With a recorded format and no organisation the letterhead can be edited, unlike the locked
    // case. The tile opens a sheet on which the recorded format is already marked.
    void recordedLetterheadChangesThroughTheSheet()
    {
        const QJsonObject current{{"basic", 20000}, {"effective_from", "2025-01-01"}};
        auto *screen = open({{payroll_routes::argRecordedFormat, "BREVANTA"},
                             {payroll_routes::argPrefill, QVariant::fromValue(current)}});
        QVERIFY(screen);
        QVERIFY(findChildWidget(screen, "formatEdit"));
        QVERIFY(sfNoteText(screen, "formatChangeNote").isEmpty());
        click(screen, QStringLiteral("formatTile"));
        QWidget *sheet = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            sheet = m_fx->window->findChild<QWidget *>(QStringLiteral("formatSheet"));
            return sheet && sheet->isVisible();
        }));
        QVERIFY(child<QWidget>(sheet, "formatChoice_BREVANTA")->property("selected").toBool());
        click(sheet, QStringLiteral("formatChoice_QUELLMAR"));
        QVERIFY(QTest::qWaitFor([screen] { return screen->chosenFormat() == "QUELLMAR"; }));
        // The stored version names no schemes, so both counted as on; the new format turns them
        // off.
        QVERIFY(!screen->inPf() && !screen->inEsi());
        QCOMPARE(sfNoteText(screen, "formatChangeNote"),
                 QStringLiteral("Saving moves them off the Brevanta Capital letterhead. Payslips "
                                "already generated keep the one they went out on."));
        // Changed schemes change the deductions, so the figures on screen are out of date until a
        // new breakup arrives.
        QVERIFY(screen->breakupTimer()->isActive());
        // The date picker sets the effective date; cancelling it changes nothing.
        click(screen, QStringLiteral("effectiveTile"));
        // The one date picker, its Cancel and OK plain words.
        auto *dialog =
            qobject_cast<DatePickDialog *>(waitForDialog(QStringLiteral("datePickDialog")));
        QVERIFY(dialog);
        QCOMPARE(child<QPushButton>(dialog, "datePickerOk")->text(), QStringLiteral("OK"));
        QVERIFY(child<QPushButton>(dialog, "datePickerOk")->icon().isNull());
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
        // 30 June lies after the 28th, so the note has to name July.
        dialog->calendar()->setSelectedDate(QDate(2025, 6, 30));
        click(dialog, QStringLiteral("datePickerOk"));
        QVERIFY(
            QTest::qWaitFor([screen] { return screen->effectiveFrom() == QDate(2025, 6, 30); }));
        QVERIFY(
            sfNoteText(screen, "payrollMonthNote").startsWith("Starts at the July 2025 payroll."));
    }

    // The preview is a separate page that answers through its route result. A result of true makes
    // the previewed format the chosen one, with the same effect on the schemes as a direct choice.
    void previewConfirmsAChoice()
    {
        auto *screen = open();
        QVERIFY(screen);
        // The test registers a small page of its own for this route. It keeps the format it was
        // given as a property, so the argument can be checked, and closes its route with true when
        // clicked.
        m_fx->nav->registerRoute(payroll_routes::letterheadPreview(), [](const QVariantMap &a) {
            auto *page = new QPushButton(QStringLiteral("Use this format"));
            page->setObjectName(QStringLiteral("previewPage"));
            page->setProperty("format", a.value(payroll_routes::argFormat));
            QObject::connect(page, &QPushButton::clicked, page,
                             [page] { Navigator::of(page)->closeRoute(page, true); });
            return page;
        });
        click(screen, QStringLiteral("preview_QUELLMAR"));
        QVERIFY(m_fx->waitForRoute(payroll_routes::letterheadPreview()));
        QCOMPARE(m_fx->nav->currentPage()->property("format"), QVariant("QUELLMAR"));
        click(m_fx->nav->currentPage());
        QVERIFY(QTest::qWaitFor([screen] { return screen->chosenFormat() == "QUELLMAR"; }));
        QVERIFY(!screen->inPf());
    }
};
NORVANE_TEST(TstSalaryStructureForm)

#include "tst_salary_structure_form.moc"
