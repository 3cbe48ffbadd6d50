/*
 * Tests the editing of a single lead fact, first on plain LeadTextEdit values (cleaning, validity,
 * refusal, apply) and then through LeadTextEditSheet against a fake backend. A sheet test opens
 * the sheet, keeps the pending task, types and clicks, and awaits the task last. A saved text
 * comes back as the task's result, while closing without a save gives an invalid QVariant. The
 * PATCH requests recorded by the backend show what was really sent, and init and cleanup give each
 * test its own backend and window.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "features/lead_list/widgets/lead_inline_edit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kPatch = QStringLiteral("/api/leads/41/");

// The id 41 has to agree with the path in kPatch, or the sheet tests would count requests on the
// wrong address. The two numbers differ in the last digit, so a mix-up of the slots shows in the
// compared text, and the mixed-case e-mail differs from its cleaned form.
Lead twoNumbers(bool alternateIsPrimary = false)
{
    return lead_list_test::lead(41, "NEW", "2025-03-01T10:00:00Z",
                                {{"phone", "9876500001"},
                                 {"alternate_phone", "9876500002"},
                                 {"alternate_is_primary", alternateIsPrimary},
                                 {"email", "Old@Mail.in"}});
}

} // namespace

// The one-field edits of the facts: phone slots and their rules, and the sheet's save.
class TstLeadInlineEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QWidget> m_window;

    // The task must be kept by the caller and awaited after the clicks, since its result is known
    // once the sheet has closed.
    QCoro::Task<QVariant> open(LeadTextEditSheet *sheet)
    {
        return lead_sheet::showLeadSheet(m_window.get(), sheet);
    }
    static QPushButton *primary(QWidget *sheet)
    {
        return child<QPushButton>(sheet, "leadSheetPrimary");
    }

private slots:
    void init()
    {
        m_backend = lead_activity_test::signedInBackend();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
    }
    void cleanup()
    {
        // The time-out test shortens this global limit. Restoring it here rather than at the end
        // of that test also covers a failed check, which leaves the test function early.
        net::setIdleLimit(net::defaultTimeout);
        m_window.reset();
        m_backend.reset();
    }

    // A cell is what the user sees, a key is the slot on the lead. With alternateIsPrimary set,
    // the mobile cell edits alternate_phone, and the refusal text and the permission to be empty
    // follow the key, not the cell.
    void phoneCellsEditTheirSlot_data()
    {
        QTest::addColumn<bool>("alternateIsPrimary");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("emptyValid");
        const int mobile = int(LeadFact::Mobile), other = int(LeadFact::AlternateMobile);
        QTest::newRow("mobile edits phone") << false << mobile << "phone"
                                            << "9876500001"
                                            << "This is already the alternate number" << false;
        QTest::newRow("alternate edits alternate_phone")
            << false << other << "alternate_phone"
            << "9876500002"
            << "This is already the primary number" << true;
        QTest::newRow("swapped: mobile edits alternate_phone")
            << true << mobile << "alternate_phone"
            << "9876500002"
            << "This is already the primary number" << true;
        QTest::newRow("swapped: alternate edits phone")
            << true << other << "phone"
            << "9876500001"
            << "This is already the alternate number" << false;
    }
    void phoneCellsEditTheirSlot()
    {
        QFETCH(bool, alternateIsPrimary);
        QFETCH(int, cell);
        QFETCH(QString, refusal);
        QFETCH(bool, emptyValid);
        const Lead lead = twoNumbers(alternateIsPrimary);
        const LeadTextEdit e = lead_inline_edit::phoneEdit(lead, LeadFact(cell));
        QTEST(e.key, "key");
        QTEST(e.current, "current");
        // The number of the slot not being edited, which is the one the edit has to refuse. It is
        // typed with a country code below, so the comparison must work on the cleaned digits.
        const QString otherNumber = e.key == "phone" ? lead.alternatePhone : lead.phone;
        QCOMPARE(e.refuse(e.cleaned("+91 " + otherNumber)).value_or(QString()), refusal);
        // An empty text is not refused in either slot. Whether it may be saved is decided by
        // isValid, which takes blanks for empty and accepts that for alternate_phone but not for
        // phone.
        QVERIFY(!e.refuse(e.cleaned("")));
        QCOMPARE(e.isValid("  "), emptyValid);
        QVERIFY(!e.isValid("98765"));
        QVERIFY(e.isValid("+91 98765 00009"));
        // Clearing the alternate number must also drop alternateIsPrimary. In the swapped rows the
        // flag would otherwise go on naming an empty slot as the primary number.
        const Lead cleared = e.apply(lead, QString());
        if (e.key == "alternate_phone")
            QVERIFY(!cleared.alternateIsPrimary && cleared.alternatePhone.isEmpty());
    }

    void placeAndEmailCleaning()
    {
        const Lead lead = twoNumbers();
        const LeadTextEdit pin = lead_inline_edit::placeEdit(lead, "pincode");
        // Cleaning takes out the blank but doesn't judge the length: "560 01" becomes the five
        // digits 56001 and is invalid, "560 001" has six and is valid. Empty is valid for a PIN
        // code, unlike for an e-mail.
        QCOMPARE(pin.cleaned("560 01"), QStringLiteral("56001"));
        QVERIFY(!pin.isValid("560 01"));
        QVERIFY(pin.isValid("560 001"));
        QVERIFY(pin.isValid(""));
        const LeadTextEdit mail = lead_inline_edit::emailEdit(lead);
        QCOMPARE(mail.cleaned("  A@B.Co "), QStringLiteral("a@b.co"));
        QVERIFY(!mail.isValid(""));
        QVERIFY(!mail.isValid("a@b"));
        QVERIFY(!mail.isValid("a b@c.d"));
        QCOMPARE(mail.apply(lead, "a@b.co").email, QStringLiteral("a@b.co"));
    }

    void unchangedTextClosesWithoutSending()
    {
        auto *sheet = new LeadTextEditSheet(
            twoNumbers(), lead_inline_edit::phoneEdit(twoNumbers(), LeadFact::Mobile));
        QCoro::Task<QVariant> shown = open(sheet);
        // The same number as the stored 9876500001, written differently. The sheet has to compare
        // cleaned texts, or this would go out as a change.
        typeText(sheet, "inlineEditField", "+91 98765 00001");
        click(primary(sheet));
        QVERIFY(!norvane::test::await(std::move(shown)).isValid());
        QCOMPARE(m_backend->requests("PATCH", kPatch).size(), 0);
    }

    void refusalStaysInTheSheet()
    {
        auto *sheet = new LeadTextEditSheet(
            twoNumbers(), lead_inline_edit::phoneEdit(twoNumbers(), LeadFact::AlternateMobile));
        QCoro::Task<QVariant> shown = open(sheet);
        QCOMPARE(child<QLabel>(sheet, "inlineEditHelper")->text(),
                 QStringLiteral("Clear it to remove the number."));
        typeText(sheet, "inlineEditField", "98765");
        // Two kinds of bad input behave differently: an incomplete number disables the button,
        // while a complete but refused one leaves it enabled and is answered with an error on the
        // press. The next typed text hides that error again.
        QVERIFY(!primary(sheet)->isEnabled());
        typeText(sheet, "inlineEditField", "9876500001");
        click(primary(sheet));
        QCOMPARE(child<QLabel>(sheet, "leadSheetError")->text(),
                 QStringLiteral("This is already the primary number"));
        typeText(sheet, "inlineEditField", "987650000");
        QVERIFY(!child<QWidget>(sheet, "leadSheetErrorRow")->isVisibleTo(sheet));
        QCOMPARE(m_backend->requests("PATCH", kPatch).size(), 0);
        // Typed input asks before it goes.
        lead_activity_test::answerLeaveQuestion();
        // The answer to the leave question is arranged before this click, because the click is
        // what brings the question up.
        click(sheet, "leadSheetCancel");
        QVERIFY(!norvane::test::await(std::move(shown)).isValid());
    }

    void saveSendsTheCleanedKeyOnly()
    {
        // The reply holds just the id, so the address returned by the sheet must come from the
        // cleaned input and not from the server.
        m_backend->on("PATCH", kPatch, FakeBackend::json(200, QJsonObject{{"id", 41}}));
        auto *sheet =
            new LeadTextEditSheet(twoNumbers(), lead_inline_edit::emailEdit(twoNumbers()));
        QCoro::Task<QVariant> shown = open(sheet);
        typeText(sheet, "inlineEditField", "  New@Mail.IN ");
        click(primary(sheet));
        QCOMPARE(norvane::test::await(std::move(shown)).toString(), QStringLiteral("new@mail.in"));
        const auto sent = m_backend->requests("PATCH", kPatch);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), QJsonObject({{"email", "new@mail.in"}}));
    }

    // No answer in time: the sheet stays open with the guard's text, a second press while the
    // first is out sends nothing, and the resend after the time-out goes through.
    void timeOutIsToldInTheSheet()
    {
        net::setIdleLimit(std::chrono::milliseconds(200));
        m_backend->on("PATCH", kPatch, FakeBackend::json(200, QJsonObject{{"id", 41}}));
        m_backend->hold("PATCH", kPatch);
        auto *sheet =
            new LeadTextEditSheet(twoNumbers(), lead_inline_edit::emailEdit(twoNumbers()));
        QCoro::Task<QVariant> shown = open(sheet);
        typeText(sheet, "inlineEditField", "new@mail.in");
        click(primary(sheet));
        QVERIFY(sheet->isSaving());
        // Calls save directly instead of clicking, so that the sheet's own check for a running
        // save is tested whatever state the button is in. The count of one request below proves
        // that this call sent nothing.
        QMetaObject::invokeMethod(sheet, [sheet] { detach(sheet->save()); });
        QVERIFY(waitUntil([sheet] { return !sheet->isSaving(); }));
        QVERIFY(child<QLabel>(sheet, "leadSheetError")
                    ->text()
                    .startsWith("No answer from the server in time"));
        QCOMPARE(m_backend->requests("PATCH", kPatch).size(), 1);
        // Must come before the second press, or the resend would be held as well and run into the
        // same time-out.
        m_backend->release("PATCH", kPatch);
        click(primary(sheet));
        QCOMPARE(norvane::test::await(std::move(shown)).toString(), QStringLiteral("new@mail.in"));
        QCOMPARE(m_backend->requests("PATCH", kPatch).size(), 2);
    }

    void failureKeepsTheSheetOpen()
    {
        m_backend->on("PATCH", kPatch,
                      FakeBackend::json(400, QJsonObject{{"pincode", "Unknown PIN code"}}));
        auto *sheet = new LeadTextEditSheet(twoNumbers(),
                                            lead_inline_edit::placeEdit(twoNumbers(), "pincode"));
        QCoro::Task<QVariant> shown = open(sheet);
        typeText(sheet, "inlineEditField", "110 0012");
        // Seven digits were typed: the field keeps the first six and groups them as "110 001",
        // while the request further down carries 110001 without the blank.
        QCOMPARE(child<QLineEdit>(sheet, "inlineEditField")->text(), QStringLiteral("110 001"));
        click(primary(sheet));
        // The reply arrives through the event loop after the click has returned, so the test waits
        // until the error is shown and the save has ended. Checking the button earlier could catch
        // it in the middle of the save.
        QVERIFY(waitUntil([&] {
            return child<QWidget>(sheet, "leadSheetErrorRow")->isVisibleTo(sheet) &&
                   !sheet->isSaving();
        }));
        QVERIFY(child<QLabel>(sheet, "leadSheetError")->text().contains("Unknown PIN code"));
        QCOMPARE(m_backend->requests("PATCH", kPatch).first().json(),
                 QJsonObject({{"pincode", "110001"}}));
        QVERIFY(primary(sheet)->isEnabled());
        lead_activity_test::answerLeaveQuestion();
        click(sheet, "leadSheetCancel");
        QVERIFY(!norvane::test::await(std::move(shown)).isValid());
    }
};
NORVANE_TEST(TstLeadInlineEdit)

#include "tst_lead_inline_edit.moc"
