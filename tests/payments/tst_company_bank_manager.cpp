/*
 * Drives the company bank account sheet and its editor dialog through real widgets, and checks
 * both what is shown and what is sent to a fake backend. Each test calls openSheet, which loads
 * the given accounts into a payment form controller and opens the sheet over the window, then
 * finds widgets by object name and clicks or types. Widgets appear and vanish asynchronously, so
 * the tests poll for them with the QTRY macros. Answers must be registered, and held where an
 * intermediate state is checked, before the click that sends the request. The two tests of plain
 * conversion functions need no sheet.
 */
#include "support/norvane_test.h"
#include "support/window_fixture.h"
#include "tst_payment_entry_fixture.h"

#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/payments/widgets/company_bank_manager.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace payment_entry_test;

namespace {

// The path of the account with id 8, which is why the tests that edit or remove an account store
// it under that id.
const QString kBankOne = QStringLiteral("/api/crm/company-banks/8/");

// The id and name are written last and so win over the same keys in more, while the account number
// is only filled in when more has none. For id 8 the default number is "50108".
QJsonObject bankAccount(qint64 id, const QString &name, const QJsonObject &more = {})
{
    QJsonObject o = more;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("bank_name"), name);
    if (!o.contains(QStringLiteral("account_number")))
        o.insert(QStringLiteral("account_number"), QStringLiteral("5010%1").arg(id));
    return o;
}

} // namespace

class TstCompanyBankManager : public QObject
{
    Q_OBJECT

    Session m_session;
    // Shared by all tests of the class but opened in init and closed in cleanup, so no widget
    // lives on from one test to the next.
    norvane::test::WindowFixture m_fx;
    std::unique_ptr<Entry> m_entry;
    // The running task of the open sheet. It is kept so that cleanup can wait for its end, and is
    // empty in tests that never open the sheet.
    std::optional<QCoro::Task<>> m_sheet;

    // The form's controller with these accounts loaded, and the sheet opened over the window.
    PaymentFormController &openSheet(const QJsonArray &banks)
    {
        // The answer is in place before the controller exists, so a load at any later point finds
        // it. The returned reference is valid until cleanup resets m_entry.
        m_session.backend->on("GET", kBanks, FakeBackend::json(200, banks));
        m_entry = std::make_unique<Entry>();
        m_sheet.emplace(company_bank_manager::open(m_fx.window.get(), &m_entry->c()));
        return m_entry->c();
    }
    QWidget *sheet() const
    {
        // Null while no sheet is open. Tests therefore check it before they use rows or rowButton,
        // which dereference it.
        return m_fx.window->findChild<QWidget *>(QStringLiteral("companyBankSheet"));
    }
    QList<QWidget *> rows() const
    {
        QList<QWidget *> shown;
        // Only widgets that carry a bankId count as account rows. isVisibleTo ignores whether the
        // window itself is shown, yet leaves out rows that are hidden within the sheet.
        for (QWidget *row : sheet()->findChildren<QWidget *>(QStringLiteral("companyBankRow")))
            if (!row->property("bankId").isNull() && row->isVisibleTo(sheet()))
                shown.append(row);
        return shown;
    }
    QDialog *editor() const
    {
        // A dialog that is hidden but not yet deleted is still found as a child, so visibility
        // decides whether the editor counts as open.
        QDialog *d = m_fx.window->findChild<QDialog *>(QStringLiteral("companyBankEditor"));
        return d && d->isVisible() ? d : nullptr;
    }
    template <typename T> T *in(QWidget *parent, const char *name) const
    {
        // The warning names the missing widget, which helps because many callers dereference the
        // result directly and would otherwise crash without a hint.
        T *child = parent->findChild<T *>(QLatin1String(name));
        if (!child)
            qWarning() << "missing" << name;
        return child;
    }
    void click(QWidget *parent, const char *name)
    {
        auto *button = in<QAbstractButton>(parent, name);
        QVERIFY(button);
        // A real mouse click, unlike a call to click(), goes through the widget's event handling,
        // the same way a user's would.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void type(QDialog *d, const char *field, const QString &text)
    {
        auto *edit = in<QLineEdit>(d, field);
        QVERIFY(edit);
        // The old text is cleared first, since typed keys would otherwise be added to it. An empty
        // text just leaves the field cleared, which the "balance emptied" case relies on. Sending
        // single keys also lets the field reformat the text while it is typed.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // The first (or only) row's button named name.
    QAbstractButton *rowButton(int row, const char *name) const
    {
        // None while the list is being rebuilt.
        const auto list = rows();
        // The row index starts at 0. Null is returned when the row is not there at the moment, so
        // callers that may meet a rebuild test the pointer inside a QTRY macro.
        return row < list.size() ? list.at(row)->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
    }

private slots:
    void init()
    {
        QVERIFY(m_fx.open(QSize(1280, 800)));
        m_session.start(QStringLiteral("ADMIN"));
    }
    void cleanup()
    {
        // The sheet is closed by its own button so that its task can finish; awaiting it with the
        // sheet still open would wait for a close that nobody makes.
        if (QWidget *s = sheet())
            if (auto *close = s->findChild<QAbstractButton *>(QStringLiteral("companyBankClose")))
                close->click();
        if (m_sheet)
            await(std::move(*m_sheet));
        // Moving the task out leaves the optional engaged, hence the reset. The order matters: the
        // sheet holds a pointer to the entry's controller, so the entry goes only after the sheet
        // has ended, then the window and finally the session.
        m_sheet.reset();
        m_entry.reset();
        m_fx.close();
        m_session.stop();
    }

    void openingText_data()
    {
        // Zero, null, absent and unreadable balances all give an empty text. Others get two
        // decimals, with grouping commas dropped: "1,50,000" becomes "150000.00". The 0.05 row
        // shows that a small amount is not taken for zero.
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << QJsonValue(0) << "";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("not a number") << QJsonValue("abc") << "";
        QTest::newRow("text") << QJsonValue("2500.5") << "2500.50";
        QTest::newRow("grouped text") << QJsonValue("1,50,000") << "150000.00";
        QTest::newRow("overdrawn") << QJsonValue(-1500) << "-1500.00";
        QTest::newRow("paise") << QJsonValue(0.05) << "0.05";
    }
    void openingText()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, text);
        QCOMPARE(company_bank_manager::openingText(stored), text);
    }

    void parseIsoDate_data()
    {
        // Only year-month-day counts, with blanks around it ignored. "2024-02-30" has the right
        // form but names no day of the calendar, so it yields no date either.
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QDate>("date"); // invalid: none
        QTest::newRow("empty") << QJsonValue("") << QDate();
        QTest::newRow("blanks") << QJsonValue("   ") << QDate();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QDate();
        QTest::newRow("not a date") << QJsonValue("01/04/2024") << QDate();
        QTest::newRow("impossible") << QJsonValue("2024-02-30") << QDate();
        QTest::newRow("iso") << QJsonValue(" 2024-04-01 ") << QDate(2024, 4, 1);
    }
    void parseIsoDate()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QDate, date);
        const std::optional<QDate> got = company_bank_manager::parseIsoDate(stored);
        // An invalid expected date stands for "no value", so presence is compared first and the
        // dates only when there is one to read.
        QCOMPARE(got.has_value(), date.isValid());
        if (got)
            QCOMPARE(*got, date);
    }

    void sheetRows()
    {
        // The second account has a blank IFSC and a null branch, two different ways of having
        // nothing to show.
        openSheet(QJsonArray{
            bankAccount(8, "HDFC Bank", {{"ifsc", "HDFC0000001"}, {"branch", "Fort"}}),
            bankAccount(9, "Axis Bank", {{"ifsc", "  "}, {"branch", QJsonValue::Null}})});
        QTRY_VERIFY(sheet() && sheet()->isVisible());
        QCOMPARE(in<QLabel>(sheet(), "companyBankTitle")->text(),
                 QStringLiteral("Company bank accounts"));
        QCOMPARE(rows().size(), 2);
        QCOMPARE(in<QLabel>(rows().at(0), "companyBankRowSubtitle")->text(),
                 QStringLiteral("50108  ·  HDFC0000001  ·  Fort"));
        // No IFSC and branch: the account number alone, no separator.
        QCOMPARE(in<QLabel>(rows().at(1), "companyBankRowSubtitle")->text(),
                 QStringLiteral("50109"));
        QCOMPARE(rowButton(0, "companyBankEdit")->toolTip(), QStringLiteral("Edit"));
        QCOMPARE(rowButton(0, "companyBankRemove")->toolTip(), QStringLiteral("Remove"));
        // The sheet opens at 70 % of the window.
        QWidget *panel = sheet()->parentWidget();
        // The share is measured against the actual window height and cut to a whole pixel: a
        // height of 800 gives 560.
        QCOMPARE(panel->height(), int(m_fx.window->height() * 0.7));

    }

    // The list's load state: a failure (an answer of the wrong shape included) shows the
    // message and Retry, never the earlier rows nor the empty text; unreadable accounts are
    // left out and counted.
    void bankListStates()
    {
        PaymentFormController &c = openSheet(QJsonArray{bankAccount(8, "HDFC Bank")});
        QTRY_VERIFY(sheet() && sheet()->isVisible());
        auto *state = in<LoadedStateView>(sheet(), "companyBankState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(rows().size(), 1);

        m_session.backend->on("GET", kBanks, FakeBackend::json(500, QJsonObject{}));
        // The load is awaited, so the phase can be compared at once. The row widgets may be
        // removed a little later, which is why they are polled.
        await(c.loadCompanyBanks());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QStringLiteral("Failed to load bank accounts"));
        QTRY_VERIFY(rows().isEmpty());
        QVERIFY(!in<QLabel>(sheet(), "companyBankEmpty")->isVisibleTo(sheet()));

        // Retry loads again.
        m_session.backend->on("GET", kBanks,
                              FakeBackend::json(200, QJsonArray{bankAccount(8, "HDFC Bank"),
                                                                bankAccount(9, "Axis Bank")}));
        // Counted just before the retry, so the comparison below proves that it sent exactly one
        // request.
        const qsizetype before = m_session.backend->requests("GET", kBanks).size();
        // The signal is emitted directly, so this covers what the sheet does on a retry and not
        // the button inside the state view.
        emit state->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(m_session.backend->requests("GET", kBanks).size(), before + 1);
        QTRY_COMPARE(rows().size(), 2);

        // An object where the list belongs is a failure, not an empty list.
        m_session.backend->on("GET", kBanks, FakeBackend::json(200, QJsonObject{{"id", 8}}));
        await(c.loadCompanyBanks());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QTRY_VERIFY(rows().isEmpty());

        // An account without a readable id and an entry that is no object are counted.
        m_session.backend->on(
            "GET", kBanks,
            FakeBackend::json(200, QJsonArray{bankAccount(8, "HDFC Bank"),
                                              QJsonObject{{"bank_name", "No id"}}, 5}));
        await(c.loadCompanyBanks());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Of three entries only the first is usable: the object without an id and the bare 5 make
        // two skipped. The list still counts as loaded, and the controller holds just the one
        // account.
        QCOMPARE(state->skipped(), 2);
        QTRY_COMPARE(rows().size(), 1);
        QCOMPARE(c.companyBanks().size(), 1);

        // An empty list: the sheet's own empty text.
        m_session.backend->on("GET", kBanks, FakeBackend::json(200, QJsonArray{}));
        await(c.loadCompanyBanks());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Empty);
        auto *empty = in<QLabel>(sheet(), "companyBankEmpty");
        QVERIFY(empty->isVisibleTo(sheet()));
        QCOMPARE(empty->text(),
                 QStringLiteral("No bank accounts yet.\nTap Add to record the first one."));
    }

    void addChoosesNewAccount_data()
    {
        // In the second case account 3 is chosen beforehand, so the test shows that a new account
        // replaces an existing choice as well as filling an empty one.
        QTest::addColumn<QJsonArray>("before");
        QTest::newRow("first account") << QJsonArray{};
        QTest::newRow("beside another") << QJsonArray{bankAccount(3, "Axis Bank")};
    }
    void addChoosesNewAccount()
    {
        QFETCH(QJsonArray, before);
        PaymentFormController &c = openSheet(before);
        QTRY_VERIFY(sheet() && sheet()->isVisible());
        c.setSelectedBankId(before.isEmpty() ? std::nullopt : std::optional<qint64>(3));
        click(sheet(), "companyBankAdd");
        QDialog *d = nullptr;
        QTRY_VERIFY((d = editor()));
        QCOMPARE(in<QLabel>(d, "dialogTitle")->text(), QStringLiteral("Add bank account"));
        QCOMPARE(in<QPushButton>(d, "bankDateText")->text(), QStringLiteral("Not set"));

        // Blanks only are no bank name.
        type(d, "bankNameField", QStringLiteral("   "));
        type(d, "bankAccountField", QStringLiteral("50100012"));
        click(d, "bankEditorSave");
        // No polling here: the check of the required fields answers within the click, before any
        // request is made.
        QCOMPARE(in<QLabel>(d, "bankEditorError")->text(),
                 QStringLiteral("Bank name and account number are required"));
        QVERIFY(in<QLabel>(d, "bankEditorError")->isVisible());
        QVERIFY(m_session.backend->requests("POST", kBanks).isEmpty());

        // Words capitalised and codes in capitals as typed; the texts are sent trimmed.
        type(d, "bankNameField", QStringLiteral("  state bank "));
        type(d, "bankAccountField", QStringLiteral(" sb0012 "));
        type(d, "bankIfscField", QStringLiteral("sbin0001234"));
        type(d, "bankBranchField", QStringLiteral("fort branch"));
        type(d, "bankBalanceField", QStringLiteral(" 1,50,000.5 "));
        // Capitals appear while typing, but the blanks around the name stay in the field; they are
        // removed only in the body that is sent.
        QCOMPARE(in<QLineEdit>(d, "bankNameField")->text(), QStringLiteral("  State Bank "));
        // The sheet reads its rows from the reloaded list, so the new account has to be in the
        // next GET answer as well as in the POST answer.
        QJsonArray after = before;
        after.append(bankAccount(12, "State Bank"));
        m_session.backend->on("POST", kBanks,
                              FakeBackend::json(201, bankAccount(12, "State Bank")));
        m_session.backend->on("GET", kBanks, FakeBackend::json(200, after));
        click(d, "bankEditorSave");
        QTRY_VERIFY(!editor());
        const QJsonObject body =
            m_session.backend->requests("POST", kBanks).first().json().toObject();
        // The whole body is compared, so an extra or missing key fails too. The balance "
        // 1,50,000.5 " is trimmed, loses its commas and gains a decimal: "150000.50". A date that
        // was never set goes as an empty text.
        QCOMPARE(body, (QJsonObject{{"bank_name", "State Bank"},
                                    {"account_number", "SB0012"},
                                    {"ifsc", "SBIN0001234"},
                                    {"branch", "Fort Branch"},
                                    {"opening_balance", "150000.50"},
                                    {"opening_balance_date", ""}}));
        // Id 12 comes from the backend's answers, since the editor had no id to send.
        QCOMPARE(c.selectedBankId(), std::optional<qint64>(12));
        QTRY_COMPARE(rows().size(), int(after.size()));
    }

    void editSends_data()
    {
        // The shown columns are what the editor displays on opening, the sent ones what the PATCH
        // carries. In typed, "-" leaves the field alone, while an empty text clears it; the two
        // must stay distinct.
        QTest::addColumn<QJsonValue>("balance"); // stored
        QTest::addColumn<QJsonValue>("date");    // stored
        QTest::addColumn<QString>("shownBalance");
        QTest::addColumn<QString>("shownDate");
        QTest::addColumn<QString>("typed"); // "-": left as shown
        QTest::addColumn<bool>("clearDate");
        QTest::addColumn<QString>("sentBalance");
        QTest::addColumn<QString>("sentDate");
        QTest::newRow("unchanged, zero and no date") << QJsonValue(0) << QJsonValue("") << ""
                                                     << "Not set"
                                                     << "-" << false << ""
                                                     << "";
        QTest::newRow("unreadable date sent empty")
            << QJsonValue(-1500) << QJsonValue("31/03/2024") << "-1500.00"
            << "Not set"
            << "-" << false << "-1500.00"
            << "";
        QTest::newRow("date kept") << QJsonValue("2500.5") << QJsonValue("2024-04-01") << "2500.50"
                                   << "01-04-2024"
                                   << "-" << false << "2500.50"
                                   << "2024-04-01";
        QTest::newRow("date cleared")
            << QJsonValue("2500.5") << QJsonValue("2024-04-01") << "2500.50"
            << "01-04-2024"
            << "-" << true << "2500.50"
            << "";
        QTest::newRow("balance emptied") << QJsonValue(900) << QJsonValue("") << "900.00"
                                         << "Not set"
                                         << "" << false << ""
                                         << "";
        // A text that is no number is trimmed but not dropped, so " 12k " reaches the server as
        // "12k" and the server can judge it.
        QTest::newRow("unreadable balance goes as typed") << QJsonValue(0) << QJsonValue("") << ""
                                                          << "Not set"
                                                          << " 12k " << false << "12k"
                                                          << "";
    }
    void editSends()
    {
        QFETCH(QJsonValue, balance);
        QFETCH(QJsonValue, date);
        QFETCH(QString, shownBalance);
        QFETCH(QString, shownDate);
        QFETCH(QString, typed);
        QFETCH(bool, clearDate);
        QFETCH(QString, sentBalance);
        QFETCH(QString, sentDate);
        // The stored name and IFSC carry stray blanks, so the test also shows that saving trims
        // fields the user never touched.
        const QJsonObject stored = bankAccount(
            8, " HDFC Bank ",
            {{"opening_balance", balance}, {"opening_balance_date", date}, {"ifsc", "HDFC01 "}});
        openSheet(QJsonArray{stored});
        QTRY_VERIFY(sheet() && rows().size() == 1);
        QTest::mouseClick(rowButton(0, "companyBankEdit"), Qt::LeftButton);
        QDialog *d = nullptr;
        QTRY_VERIFY((d = editor()));
        QCOMPARE(in<QLabel>(d, "dialogTitle")->text(), QStringLiteral("Edit account"));
        QCOMPARE(in<QLineEdit>(d, "bankBalanceField")->text(), shownBalance);
        QCOMPARE(in<QPushButton>(d, "bankDateText")->text(), shownDate);
        if (typed != QLatin1String("-"))
            type(d, "bankBalanceField", typed);
        if (clearDate) {
            // With a date set, this button clears it; the text then reads as it does for an
            // account without a date.
            click(d, "bankDateButton");
            QCOMPARE(in<QPushButton>(d, "bankDateText")->text(), QStringLiteral("Not set"));
        }
        m_session.backend->on("PATCH", kBankOne, FakeBackend::json(200, stored));
        click(d, "bankEditorSave");
        QTRY_VERIFY(!editor());
        const QJsonObject body =
            m_session.backend->requests("PATCH", kBankOne).first().json().toObject();
        QCOMPARE(body.value("bank_name").toString(), QStringLiteral("HDFC Bank"));
        QCOMPARE(body.value("ifsc").toString(), QStringLiteral("HDFC01"));
        QCOMPARE(body.value("opening_balance").toString(), sentBalance);
        QCOMPARE(body.value("opening_balance_date").toString(), sentDate);
        // An edit must go to the existing account's path; a POST here would create a second
        // account.
        QVERIFY(m_session.backend->requests("POST", kBanks).isEmpty());
    }

    void refusedSaveStaysOpen()
    {
        PaymentFormController &c = openSheet(QJsonArray{bankAccount(3, "Axis Bank")});
        QTRY_VERIFY(sheet() && sheet()->isVisible());
        click(sheet(), "companyBankAdd");
        QDialog *d = nullptr;
        QTRY_VERIFY((d = editor()));
        type(d, "bankNameField", QStringLiteral("Yes Bank"));
        type(d, "bankAccountField", QStringLiteral("77"));
        // The request is held before Save is clicked, so the state in between can be checked for
        // as long as needed.
        m_session.backend->hold("POST", kBanks);
        m_session.backend->on(
            "POST", kBanks,
            FakeBackend::json(400,
                              QJsonObject{{"error", "Exception: Exception: IFSC is invalid"}}));
        click(d, "bankEditorSave");
        QVERIFY(m_session.backend->waitForHeld("POST", kBanks, 1));
        // While it is on its way: "Saving…", neither button usable, Escape does not close it.
        auto *save = in<QPushButton>(d, "bankEditorSave");
        QCOMPARE(save->text(), QStringLiteral("Saving…"));
        QVERIFY(!save->isEnabled());
        QVERIFY(!in<QPushButton>(d, "bankEditorCancel")->isEnabled());
        // reject is what QDialog calls on Escape, so this stands for the key press while the save
        // is running.
        d->reject();
        QVERIFY(editor());
        m_session.backend->release("POST", kBanks);

        QTRY_COMPARE(in<QLabel>(d, "bankEditorError")->text(),
                     QStringLiteral("Exception: IFSC is invalid"));
        QVERIFY(editor());
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QVERIFY(save->isEnabled());
        QCOMPARE(in<QLineEdit>(d, "bankNameField")->text(), QStringLiteral("Yes Bank"));
        // A failed add leaves the chosen account as it was; account 3 is the only one loaded.
        QCOMPARE(c.selectedBankId(), std::optional<qint64>(3));
        // Saved again, the editor sends again.
        m_session.backend->on("POST", kBanks, FakeBackend::json(201, bankAccount(4, "Yes Bank")));
        click(d, "bankEditorSave");
        QTRY_VERIFY(!editor());
        // One refused request and one accepted, so the first failure neither blocked the second
        // save nor repeated itself.
        QCOMPARE(m_session.backend->requests("POST", kBanks).size(), 2);
    }

    // An add that gets no answer in time is looked up in the reloaded list: an account with
    // its number that was not there is the one saved (one POST, chosen); without one, Save sends
    // again under the same Idempotency-Key.
    void timedOutAddIsChecked_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("not saved") << false;
    }
    void timedOutAddIsChecked()
    {
        QFETCH(bool, saved);
        PaymentFormController &c = openSheet(QJsonArray{bankAccount(3, "Axis Bank")});
        QTRY_VERIFY(sheet() && sheet()->isVisible());
        click(sheet(), "companyBankAdd");
        QDialog *d = nullptr;
        QTRY_VERIFY((d = editor()));
        type(d, "bankNameField", QStringLiteral("Yes Bank"));
        type(d, "bankAccountField", QStringLiteral("YB77"));
        // The answer never comes.
        m_session.backend->on("POST", kBanks, FakeBackend::json(201, bankAccount(4, "Yes Bank")));
        m_session.backend->hold("POST", kBanks);
        QJsonArray listed{bankAccount(3, "Axis Bank")};
        if (saved)
            listed.append(bankAccount(4, "Yes Bank", {{"account_number", "YB77"}}));
        m_session.backend->on("GET", kBanks, FakeBackend::json(200, listed));
        // Shortened only now, after the sheet has loaded, so that the held POST runs out of time
        // in a fraction of a second.
        net::setIdleLimit(std::chrono::milliseconds(200));
        click(d, "bankEditorSave");
        QVERIFY(m_session.backend->waitForHeld("POST", kBanks, 1));
        // Taken from the first attempt, to be compared with the header of the repeated one.
        const QByteArray key =
            m_session.backend->requests("POST", kBanks).first().header("Idempotency-Key");
        QVERIFY(!key.isEmpty());
        if (saved) {
            QTRY_VERIFY(!editor());
            QCOMPARE(c.selectedBankId(), std::optional<qint64>(4));
            QCOMPARE(m_session.backend->requests("POST", kBanks).size(), 1);
            QTRY_COMPARE(rows().size(), 2);
        } else {
            QTRY_COMPARE(in<QLabel>(d, "bankEditorError")->text(),
                         QStringLiteral("The bank account was not saved. You can try again."));
            QVERIFY(editor());
            // Both are needed before the second attempt: without the release it would be held
            // again, and with the short limit it could time out again.
            m_session.backend->releaseAll();
            net::setIdleLimit(net::defaultTimeout);
            // A click on a disabled button has no effect, so the test waits until the editor
            // accepts another save.
            QTRY_VERIFY(in<QPushButton>(d, "bankEditorSave")->isEnabled());
            click(d, "bankEditorSave");
            QTRY_VERIFY(!editor());
            const auto posts = m_session.backend->requests("POST", kBanks);
            QCOMPARE(posts.size(), 2);
            // The same key lets a server recognise the repeat as one and the same add, in case the
            // first request did arrive after all.
            QCOMPARE(posts.last().header("Idempotency-Key"), key);
        }
        m_session.backend->releaseAll();
    }

    // The editor asks before typed entries are dropped (Cancel or Escape); untouched, it closes
    // at once; kept, it stays with what was typed.
    void leavingTheEditor_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("escape");
        // Otherwise the object name of the button to press in the question, which the test passes
        // straight to findChild.
        QTest::addColumn<QString>("answer"); // empty: no question
        QTest::newRow("untouched, cancel") << false << false << "";
        QTest::newRow("untouched, escape") << false << true << "";
        QTest::newRow("typed, cancel, keep") << true << false << "leaveGuardKeep";
        QTest::newRow("typed, escape, discard") << true << true << "leaveGuardDiscard";
    }
    void leavingTheEditor()
    {
        QFETCH(bool, typed);
        QFETCH(bool, escape);
        QFETCH(QString, answer);
        openSheet(QJsonArray{bankAccount(3, "Axis Bank")});
        QTRY_VERIFY(sheet() && sheet()->isVisible());
        click(sheet(), "companyBankAdd");
        QDialog *d = nullptr;
        QTRY_VERIFY((d = editor()));
        if (typed)
            type(d, "bankNameField", QStringLiteral("Yes Bank"));
        if (escape)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            click(d, "bankEditorCancel");
        QDialog *asked = nullptr;
        // With nothing typed, the editor has to be gone without the question having been left on
        // screen. The early return still runs cleanup.
        if (answer.isEmpty()) {
            QTRY_VERIFY(!editor());
            QVERIFY(!m_fx.window->findChild<QDialog *>(QStringLiteral("leaveGuardDialog")));
            return;
        }
        QTRY_VERIFY(
            (asked = m_fx.window->findChild<QDialog *>(QStringLiteral("leaveGuardDialog"))) &&
            asked->isVisible());
        QTest::mouseClick(asked->findChild<QPushButton *>(answer), Qt::LeftButton);
        if (answer == QLatin1String("leaveGuardDiscard")) {
            QTRY_VERIFY(!editor());
        } else {
            // Polling would succeed at once, since the editor is open already. The pause gives a
            // wrong close the time to happen before the check.
            QTest::qWait(50);
            QVERIFY(editor());
            QCOMPARE(in<QLineEdit>(d, "bankNameField")->text(), QStringLiteral("Yes Bank"));
        }
        QVERIFY(m_session.backend->requests("POST", kBanks).isEmpty());
    }

    void removal_data()
    {
        // A hidden account is explained with the server's message, a plain deletion passes
        // silently even though it has one. A refusal shows the server's error without its
        // "Exception: " prefix, or a fixed text when the body holds none.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("snack"); // empty: none
        QTest::addColumn<bool>("red");
        QTest::newRow("retired") << 200
                                 << QJsonObject{{"retired", true},
                                                {"message", "Account hidden: payments use it"}}
                                 << "Account hidden: payments use it" << false;
        QTest::newRow("deleted") << 200 << QJsonObject{{"retired", false}, {"message", "Deleted"}}
                                 << "" << false;
        QTest::newRow("refused") << 409 << QJsonObject{{"error", "Exception: Not allowed"}}
                                 << "Not allowed" << true;
        QTest::newRow("refused without text")
            << 500 << QJsonObject{} << "Could not remove the bank account" << true;
    }
    void removal()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, snack);
        QFETCH(bool, red);
        // The display name differs from the bank name, so the confirmation text below shows which
        // of them is used.
        openSheet(QJsonArray{bankAccount(8, "HDFC Bank", {{"display_name", "HDFC current"}})});
        QTRY_VERIFY(sheet() && rows().size() == 1);
        // A snack left from earlier would be mistaken for the outcome of this removal.
        SnackBar::hideAll();
        const int loads = m_session.backend->requests("GET", kBanks).size();

        // Dismissed: nothing is sent.
        QTest::mouseClick(rowButton(0, "companyBankRemove"), Qt::LeftButton);
        QDialog *ask = nullptr;
        QTRY_VERIFY((ask = m_fx.window->findChild<QDialog *>(QStringLiteral("confirmDialog"))) &&
                    ask->isVisible());
        QCOMPARE(in<QLabel>(ask, "confirmTitle")->text(), QStringLiteral("Remove bank account?"));
        QCOMPARE(in<QLabel>(ask, "confirmText")->text(),
                 QStringLiteral("HDFC current\n\nIf any payment already uses this account it will "
                                "be hidden from the list instead of deleted, so those payments "
                                "keep their bank."));
        click(ask, "confirmCancel");
        // The first dialog must be gone, or the next search by the same name could find it instead
        // of the new one.
        QTRY_VERIFY(!m_fx.window->findChild<QDialog *>(QStringLiteral("confirmDialog")));

        m_session.backend->hold("DELETE", kBankOne);
        m_session.backend->on("DELETE", kBankOne, FakeBackend::json(status, answer));
        QTest::mouseClick(rowButton(0, "companyBankRemove"), Qt::LeftButton);
        QTRY_VERIFY((ask = m_fx.window->findChild<QDialog *>(QStringLiteral("confirmDialog"))) &&
                    ask->isVisible());
        QCOMPARE(in<QPushButton>(ask, "confirmAccept")->text(), QStringLiteral("Remove"));
        click(ask, "confirmAccept");
        QVERIFY(m_session.backend->waitForHeld("DELETE", kBankOne, 1));
        // No second removal of the same account while one is on its way.
        QTRY_VERIFY(rowButton(0, "companyBankRemove") && !rowButton(0, "companyBankRemove")->isEnabled());
        m_session.backend->release("DELETE", kBankOne);

        const bool ok = status < 300;
        // Only a successful removal reloads the list: status 200 adds one GET, while 409 and 500
        // leave the count as it was.
        QTRY_COMPARE(m_session.backend->requests("GET", kBanks).size(), loads + (ok ? 1 : 0));
        if (snack.isEmpty()) {
            // Waiting for the button to be usable again makes sure the removal has ended before
            // the absence of a snack is checked.
            QTRY_VERIFY(rowButton(0, "companyBankRemove") && rowButton(0, "companyBankRemove")->isEnabled());
            QCOMPARE(m_fx.snackText(), QString());
        } else {
            QVERIFY(m_fx.waitForSnack(snack));
            QCOMPARE(m_fx.snackText(), snack);
            // The comparison with Error is itself a boolean, matched against red, so a success
            // shown as an error fails just like the reverse.
            QCOMPARE(SnackBar::current(m_fx.window.get())->kind() == SnackBar::Kind::Error, red);
        }
        // One request although the confirmation was opened twice, which also proves that the
        // cancelled one sent nothing.
        QCOMPARE(m_session.backend->requests("DELETE", kBankOne).size(), 1);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header; it must come after the class.
NORVANE_TEST(TstCompanyBankManager)
#include "tst_company_bank_manager.moc"
