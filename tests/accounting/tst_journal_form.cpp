#include "support/norvane_test.h"
#include "core/utils/date_utils.h"
#include "tst_journal_support.h"

#include "core/async.h"
#include "features/accounting/journal/journal_entries_screen.h"
#include "features/accounting/journal/journal_entry_form.h"
#include "features/crm_client/services/crm_service.h"

#include <QElapsedTimer>
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace journal_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;

// The entry form against the fake journal server: its opening values, the preview that
// follows the maker's typing, the notes and refusals, the entry date, and raising an entry,
// a time-out included.
class TstJournalForm : public QObject
{
    Q_OBJECT

    JournalFixture fx;
    std::unique_ptr<JournalEntryForm> form;

    JournalEntryForm *makeForm(const QJsonObject &record)
    {
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->balances = {record};
        }
        const journal::Meta m = journal::Meta::fromJson(meta());
        form = std::make_unique<JournalEntryForm>(record, m.reasons, m.narrationRequired);
        form->resize(600, 900);
        form->show();
        return form.get();
    }

    int previews() const { return int(fx.backend->requests("POST", kPreview).size()); }
    QJsonObject lastPreview() const
    {
        return fx.backend->requests("POST", kPreview).last().json().toObject();
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup()
    {
        form.reset();
        CRMService::s_jsonTimeout = CRMService::kJsonTimeout;
        fx.tearDown();
    }

    // The first amount is the whole open balance with two decimals; under one rupee the reason
    // is ROUND_OFF, from one rupee DISCOUNT; the first preview goes at once.
    void opensOnTheWholeBalance_data()
    {
        QTest::addColumn<QJsonValue>("open");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("reason");
        QTest::newRow("0.45") << QJsonValue(0.45) << "0.45" << "ROUND_OFF";
        QTest::newRow("250") << QJsonValue(250) << "250.00" << "DISCOUNT";
        QTest::newRow("1") << QJsonValue("1") << "1.00" << "DISCOUNT";
    }
    void opensOnTheWholeBalance()
    {
        QFETCH(QJsonValue, open);
        QFETCH(QString, amount);
        QFETCH(QString, reason);
        JournalEntryForm *f = makeForm(balance(11, {{"abs_balance", open}}));
        QCOMPARE(child<QLineEdit>(f, "journalFormAmount")->text(), amount);
        QCOMPARE(f->reason(), reason);
        QVERIFY(fx.backend->waitForRequests("POST", kPreview, 1));
        QCOMPARE(lastPreview().value("amount").toString(), amount);
        QCOMPARE(lastPreview().value("reason").toString(), reason);
        QCOMPARE(lastPreview().value("entry_date").toString(),
                 date_utils::todayIst().toString("yyyy-MM-dd"));
    }

    // Typing 1, 2, 5 sends one preview with "125"; "Raise for approval" stays disabled while
    // a preview is due or running; ₹12.50 still open is told.
    void typingPreviewsOnce()
    {
        JournalEntryForm *f = makeForm(balance(11, {{"abs_balance", 137.5}}));
        QSignalSpy done(f, &JournalEntryForm::previewFinished);
        QTRY_COMPARE(done.size(), 1);
        auto *raise = child<QPushButton>(f, "journalFormRaise");
        QVERIFY(raise->isEnabled());

        fx.backend->hold("POST", kPreview);
        typeText(child<QLineEdit>(f, "journalFormAmount"), "125");
        QVERIFY(!raise->isEnabled()); // due
        QVERIFY(fx.backend->waitForHeld("POST", kPreview, 1));
        QVERIFY(!raise->isEnabled()); // running
        QTest::qWait(400);
        QCOMPARE(previews(), 2);
        QCOMPARE(lastPreview().value("amount").toString(), QStringLiteral("125"));
        fx.backend->release("POST", kPreview);
        QTRY_COMPARE(done.size(), 2);
        QVERIFY(raise->isEnabled());
        QCOMPARE(child<QLabel>(f, "journalFormNote")->text(),
                 QStringLiteral("₹12.50 will still be open after this."));

        // "Full" restores the whole balance and previews at once.
        click(child<QPushButton>(f, "journalFormFull"));
        QCOMPARE(child<QLineEdit>(f, "journalFormAmount")->text(), QStringLiteral("137.50"));
        QTRY_COMPARE(done.size(), 3);
        QCOMPARE(previews(), 3);
        QCOMPARE(child<QLabel>(f, "journalFormNote")->text(),
                 QStringLiteral("This closes the balance to ₹0 once approved."));
    }

    // A refused preview shows the server's text (or "Could not preview") and disables raising.
    void refusedPreview()
    {
        JournalEntryForm *f = makeForm(balance(11));
        QSignalSpy done(f, &JournalEntryForm::previewFinished);
        QTRY_COMPARE(done.size(), 1);
        typeText(child<QLineEdit>(f, "journalFormAmount"), "x");
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(f->errorText(), QStringLiteral("Enter an amount above 0."));
        QVERIFY(child<QWidget>(f, "journalFormErrorBox")->isVisible());
        QVERIFY(!child<QPushButton>(f, "journalFormRaise")->isEnabled());

        fx.backend->on("POST", kPreview, FakeBackend::json(400, QJsonObject{}));
        typeText(child<QLineEdit>(f, "journalFormAmount"), "0.40");
        QTRY_COMPARE(done.size(), 3);
        QCOMPARE(f->errorText(), QStringLiteral("Could not preview"));
    }

    // A reason chip previews at once; with OTHER (narration required) each pause in the
    // narration previews, with DISCOUNT none does; a reason the client does not know gets the
    // edit-note icon and no hint.
    void reasonsAndNarration()
    {
        JournalEntryForm *f = makeForm(balance(11));
        QSignalSpy done(f, &JournalEntryForm::previewFinished);
        QTRY_COMPARE(done.size(), 1);
        QPushButton *other = nullptr;
        QPushButton *discount = nullptr;
        QPushButton *goodwill = nullptr;
        for (auto *chip : f->findChildren<QPushButton *>("journalReasonChip")) {
            const QString v = chip->property("reasonValue").toString();
            if (v == "OTHER")
                other = chip;
            else if (v == "DISCOUNT")
                discount = chip;
            else if (v == "GOODWILL")
                goodwill = chip;
        }
        QVERIFY(other && discount && goodwill);
        QCOMPARE(child<QLabel>(goodwill, "journalReasonLabel")->text(), QStringLiteral("Goodwill"));
        QVERIFY(!goodwill->findChild<QLabel *>("journalReasonHint"));
        QCOMPARE(goodwill->property("iconName").toString(), QStringLiteral("edit_note"));
        QCOMPARE(child<QLabel>(discount, "journalReasonHint")->text(),
                 QStringLiteral("Agreed discount"));

        click(discount);
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(lastPreview().value("reason").toString(), QStringLiteral("DISCOUNT"));
        QVERIFY(discount->isChecked());
        typeText(child<QPlainTextEdit>(f, "journalFormNarration"), "note");
        QTest::qWait(450);
        QCOMPARE(previews(), 2);
        QCOMPARE(child<QLabel>(f, "journalFormNarrationLabel")->text(),
                 QStringLiteral("Narration (optional)"));

        // The choice moves between the two looks over 150 ms, not at once.
        QCOMPARE(discount->property("lookProgress").toReal(), 1.0);
        QElapsedTimer clock;
        clock.start();
        click(other);
        QVERIFY(other->isChecked() && !discount->isChecked());
        QVERIFY(other->property("lookProgress").toReal() < 1.0);
        QVERIFY(discount->property("lookProgress").toReal() > 0.0);
        QTRY_COMPARE(other->property("lookProgress").toReal(), 1.0);
        QCOMPARE(discount->property("lookProgress").toReal(), 0.0);
        QVERIFY(clock.elapsed() >= 140);
        QTRY_COMPARE(done.size(), 3);
        QCOMPARE(child<QLabel>(f, "journalFormNarrationLabel")->text(),
                 QStringLiteral("Narration (required)"));
        typeText(child<QPlainTextEdit>(f, "journalFormNarration"), "why");
        QTRY_COMPARE(done.size(), 4);
        QCOMPARE(lastPreview().value("narration").toString(), QStringLiteral("why"));
    }

    // A new entry date sends no preview; the next preview and the create carry it.
    void entryDateTravelsWithTheNextRequest()
    {
        JournalEntryForm *f = makeForm(balance(11));
        QSignalSpy done(f, &JournalEntryForm::previewFinished);
        QTRY_COMPARE(done.size(), 1);
        f->setEntryDate(QDate(2026, 3, 31));
        QCOMPARE(child<QPushButton>(f, "journalFormDate")->text(),
                 QStringLiteral("Entry date: 31-03-2026"));
        QTest::qWait(350);
        QCOMPARE(previews(), 1);
        QSignalSpy submitted(f, &JournalEntryForm::submitFinished);
        click(child<QPushButton>(f, "journalFormRaise"));
        QTRY_COMPARE(submitted.size(), 1);
        QCOMPARE(fx.backend->requests("POST", kEntries).first().json().toObject().value("entry_date"),
                 QJsonValue("2026-03-31"));
    }

    // The date picker runs from 1 January 2015 to today; cancelling keeps the date.
    void datePicker()
    {
        fx.window->resize(1000, 800);
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->balances = {balance(11)};
        }
        auto *screen = fx.push<JournalEntriesScreen>(accounting_routes::journalEntries());
        QVERIFY(screen);
        // The desk shows once its meta is in; the balances may come first.
        QTRY_VERIFY(screen->findChild<QPushButton *>("journalSettle") &&
                    screen->findChild<QPushButton *>("journalSettle")->isVisible());
        click(screen->findChild<QPushButton *>("journalSettle"));
        QVERIFY(norvane::test::waitForDialog("journalFormDialog"));
        JournalEntryForm *f = nullptr;
        QTRY_VERIFY((f = fx.window->findChild<JournalEntryForm *>("journalEntryForm")));
        click(child<QPushButton>(f, "journalFormDate"));
        QDialog *picker = norvane::test::waitForDialog("datePickDialog");
        QVERIFY(picker);
        auto *calendar = child<QCalendarWidget>(picker, "datePickerCalendar");
        QCOMPARE(calendar->minimumDate(), QDate(2015, 1, 1));
        QCOMPARE(calendar->maximumDate(), date_utils::todayIst());
        calendar->setSelectedDate(QDate(2020, 5, 4));
        picker->reject();
        QTRY_VERIFY(!norvane::test::openDialog("datePickDialog"));
        QCOMPARE(f->entryDate(), date_utils::todayIst());
        click(child<QPushButton>(f, "journalFormDate"));
        picker = norvane::test::waitForDialog("datePickDialog");
        QVERIFY(picker);
        child<QCalendarWidget>(picker, "datePickerCalendar")->setSelectedDate(QDate(2020, 5, 4));
        click(child<QPushButton>(picker, "datePickerOk"));
        QTRY_COMPARE(f->entryDate(), QDate(2020, 5, 4));
        QCOMPARE(child<QPushButton>(f, "journalFormDate")->text(),
                 QStringLiteral("Entry date: 04-05-2020"));
    }

    // A refused create keeps the form with the server's text; the button stays enabled.
    void refusedCreate()
    {
        JournalEntryForm *f = makeForm(balance(11));
        QSignalSpy done(f, &JournalEntryForm::previewFinished);
        QTRY_COMPARE(done.size(), 1);
        fx.backend->on("POST", kEntries,
                       FakeBackend::json(400, QJsonObject{{"detail", "Balance already settled."}}));
        QSignalSpy finished(f, &JournalEntryForm::finished);
        QSignalSpy submitted(f, &JournalEntryForm::submitFinished);
        click(child<QPushButton>(f, "journalFormRaise"));
        QTRY_COMPARE(submitted.size(), 1);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(f->errorText(), QStringLiteral("Balance already settled."));
        QVERIFY(child<QPushButton>(f, "journalFormRaise")->isEnabled());
    }

    // A create that times out and is pressed again carries the same idempotency key: the
    // server keeps one pending entry.
    void timedOutCreateRaisesOneEntry()
    {
        CRMService::s_jsonTimeout = std::chrono::milliseconds(400);
        JournalEntryForm *f = makeForm(balance(11));
        QSignalSpy done(f, &JournalEntryForm::previewFinished);
        QTRY_COMPARE(done.size(), 1);
        QSignalSpy finished(f, &JournalEntryForm::finished);
        QSignalSpy submitted(f, &JournalEntryForm::submitFinished);
        fx.backend->hold("POST", kEntries);
        click(child<QPushButton>(f, "journalFormRaise"));
        QVERIFY(fx.backend->waitForHeld("POST", kEntries, 1));
        QTRY_COMPARE_WITH_TIMEOUT(submitted.size(), 1, 5000);
        QCOMPARE(finished.size(), 0);
        QVERIFY(!f->errorText().isEmpty());
        // The check found nothing pending (the held request has not been carried out yet).
        QVERIFY(fx.backend->requests("GET", kEntries).size() >= 1);
        QVERIFY(child<QPushButton>(f, "journalFormRaise")->isEnabled());

        // The first request is carried out late, after the client gave up on it.
        fx.backend->release("POST", kEntries);
        QTRY_COMPARE(fx.server->countWithStatus("PENDING"), 1);

        click(child<QPushButton>(f, "journalFormRaise"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        const auto posts = fx.backend->requests("POST", kEntries);
        QCOMPARE(posts.size(), 2);
        const QByteArray key = posts.at(0).header("Idempotency-Key");
        QVERIFY(!key.isEmpty());
        QCOMPARE(posts.at(1).header("Idempotency-Key"), key);
        QCOMPARE(fx.server->countWithStatus("PENDING"), 1);
    }

    // From 700 wide the form is a dialog; narrower, a bottom sheet; the close button answers
    // false.
    void dialogOrSheet()
    {
        fx.tearDown();
        fx.setUp(QSize(680, 800));
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->balances = {balance(11, {{"associate", "Ravi Shah"}, {"direction", "EXCESS"}})};
        }
        auto *screen = fx.push<JournalEntriesScreen>(accounting_routes::journalEntries());
        QVERIFY(screen);
        // The desk shows once its meta is in; the balances may come first.
        QTRY_VERIFY(screen->findChild<QPushButton *>("journalSettle") &&
                    screen->findChild<QPushButton *>("journalSettle")->isVisible());
        QSignalSpy settled(screen, &JournalEntriesScreen::settleFinished);
        click(screen->findChild<QPushButton *>("journalSettle"));
        JournalEntryForm *f = nullptr;
        QTRY_VERIFY((f = fx.window->findChild<JournalEntryForm *>("journalEntryForm")));
        QVERIFY(!norvane::test::openDialog("journalFormDialog"));
        QCOMPARE(child<QLabel>(f, "journalFormDealParty")->text(),
                 QStringLiteral("Asha Rao  •  via Ravi Shah  •  Orbit Pharma"));
        QCOMPARE(child<QWidget>(f, "journalFormOpenFigure")->findChildren<QLabel *>().first()->text(),
                 QStringLiteral("Excess"));
        click(child<QAbstractButton>(f, "journalFormClose"));
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(fx.backend->requests("POST", kEntries).size(), 0);
        QCOMPARE(screen->currentTab(), int(JournalEntriesScreen::BalancesTab));
    }
};
NORVANE_TEST(TstJournalForm)

#include "tst_journal_form.moc"
