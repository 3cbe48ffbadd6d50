/*
 * Checks the approval side of recovery deals: the dialog that asks who approves, the dialog that
 * confirms the sending, and the functions that read approval details out of JSON records. The
 * dialog tests share one path: show a context widget, start the dialog as a task, fetch the open
 * dialog by its type, drive its children by object name, then await the task for the answer. The
 * task has to be started before the dialog is looked up, and awaited after the click or key that
 * closes it. The reader tests need no window and compare returned values directly.
 */
#include "support/await.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_recovery_support.h"

#include "features/sheet_kit/widgets/recovery_approval_picker.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_sent_for_approval_dialog.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using namespace recovery_approval_widgets;

namespace {

// Text that does not parse, the empty string included, gives an empty object rather than an error,
// so a typo in a test's JSON shows up as absent keys.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QString labelText(QWidget *root, const QString &name)
{
    return child<QLabel>(root, name)->text();
}

// Chooses the entry of the picker's drop-down that shows text, as a user would.
void chooseOther(RecoveryApprovalPicker *picker, const QString &text)
{
    auto *combo = child<QComboBox>(picker, QStringLiteral("approvalOtherCombo"));
    const int index = combo->findText(text);
    // findText gives -1 for a text that is not offered; stopping here keeps that -1 from reaching
    // setCurrentIndex, where it would clear the selection.
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand; a picker listening to it would otherwise miss the choice.
    emit combo->activated(index);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself
// but supplies the rows for the slot it is named after.
class TstRecoveryApproval : public QObject
{
    Q_OBJECT

private slots:
    // With a default third approver the dialog opens ready to send: the default card is already
    // selected and one click on Send answers with that approver's id.
    void defaultThirdApproverSendsAndAtOnce()
    {
        QWidget context;
        context.show();
        auto task = showRecoveryApprovalPicker(
            &context, parse(R"({"fixed": [{"id": 1, "name": "Asha"}, {"id": 2, "name": "Bala"}],
                                "others": [{"id": 7, "name": "Chitra"}],
                                "default_third": {"id": 5, "name": "Dev"}, "missing": []})"));
        auto *picker = recovery_test::openDialog<RecoveryApprovalPicker>(&context);
        QVERIFY(picker);
        QCOMPARE(picker->windowTitle(), QStringLiteral("Who approves this deal?"));
        QVERIFY(!picker->findChild<QLabel *>(QStringLiteral("approvalMissingNote")));
        // Without "allow_or": true there is no "Any one of them" card to choose.
        QVERIFY(picker->findChild<QWidget *>(QStringLiteral("approvalModeAND")));
        QVERIFY(!picker->findChild<QWidget *>(QStringLiteral("approvalModeOR")));
        auto *defaultCard = child<QWidget>(picker, QStringLiteral("approvalChoiceDefault"));
        QVERIFY(defaultCard->property("selected").toBool());
        QCOMPARE(labelText(defaultCard, QStringLiteral("choiceText")),
                 QStringLiteral("Asha and Bala and Dev"));
        QCOMPARE(labelText(child<QWidget>(picker, QStringLiteral("approvalChoiceOther")),
                           QStringLiteral("choiceText")),
                 QStringLiteral("Asha and Bala and the user you pick"));
        auto *send = child<QPushButton>(picker, QStringLiteral("approvalSend"));
        QVERIFY(send->isEnabled());
        click(send);
        const std::optional<RecoveryApprovalPick> pick = await(std::move(task));
        QVERIFY(pick);
        // The pick carries the mode and the third approver's id: 5 is Dev from default_third. The
        // fixed approvers 1 and 2 appear in the card text but not in the result.
        QCOMPARE(*pick, (RecoveryApprovalPick{QStringLiteral("AND"), 5}));
    }

    // Follows one dialog through a mode change and several card changes, to show that the texts,
    // the selection and the final result stay in step.
    void orModeChangesChainAndResult()
    {
        QWidget context;
        context.show();
        auto task =
            showRecoveryApprovalPicker(&context, parse(R"({"fixed": [{"id": 1, "name": "Asha"}],
                                "others": [{"id": 7, "name": "Chitra"}, {"id": 8, "name": "Esha"}],
                                "default_third": {"id": 5, "name": "Dev"}, "allow_or": true})"));
        auto *picker = recovery_test::openDialog<RecoveryApprovalPicker>(&context);
        QVERIFY(picker);
        QVERIFY(labelText(picker, QStringLiteral("approvalExplanation"))
                    .startsWith(QStringLiteral(
                        "Each case waits until every one of them has approved it.")));
        click(picker, QStringLiteral("approvalModeOR"));
        QVERIFY(child<QWidget>(picker, QStringLiteral("approvalModeOR"))
                    ->property("selected")
                    .toBool());
        // The two mode cards exclude each other, so selecting OR has to clear AND; checking just
        // the new card would miss a dialog showing both as selected.
        QVERIFY(!child<QWidget>(picker, QStringLiteral("approvalModeAND"))
                     ->property("selected")
                     .toBool());
        // The joining word follows the mode: the same two people would read "Asha and Dev" under
        // AND.
        QCOMPARE(labelText(child<QWidget>(picker, QStringLiteral("approvalChoiceDefault")),
                           QStringLiteral("choiceText")),
                 QStringLiteral("Asha or Dev"));
        QCOMPARE(labelText(picker, QStringLiteral("approvalExplanation")),
                 QStringLiteral("The first of them to approve or reject a case decides it."));

        // A user picked in the drop-down selects the second card; going back to the default
        // card and again to the second restores the pick.
        chooseOther(picker, QStringLiteral("Esha"));
        QVERIFY(picker->pickOther());
        click(picker, QStringLiteral("approvalDefaultRow"));
        QVERIFY(!picker->pickOther());
        // thirdApprover follows the selected card, not the drop-down: it is 5 (Dev) here although
        // the drop-down still shows Esha, whose id is 8.
        QCOMPARE(picker->thirdApprover(), std::optional<qint64>(5));
        QCOMPARE(child<QComboBox>(picker, QStringLiteral("approvalOtherCombo"))->currentText(),
                 QStringLiteral("Esha"));
        click(picker, QStringLiteral("approvalOtherRow"));
        QCOMPARE(picker->thirdApprover(), std::optional<qint64>(8));
        click(picker, QStringLiteral("approvalSend"));
        const auto pick = await(std::move(task));
        QVERIFY(pick);
        // Both changes reach the result: OR from the mode card, and 8 from the drop-down pick that
        // came back with the second card.
        QCOMPARE(*pick, (RecoveryApprovalPick{QStringLiteral("OR"), 8}));
    }

    // Without default_third there is no default card, so the drop-down card starts out selected
    // and Send stays disabled until someone is chosen in it. The list also holds entries that
    // cannot be offered.
    void withoutDefaultTheUserMustBePicked()
    {
        QWidget context;
        context.show();
        auto task =
            showRecoveryApprovalPicker(&context, parse(R"({"fixed": [{"id": 1, "name": "Asha"}],
                                "others": [{"id": "9", "name": "Text id"}, {"id": 7.5, "name": "Half"},
                                           {"id": 7, "name": "Chitra"}, "junk"]})"));
        auto *picker = recovery_test::openDialog<RecoveryApprovalPicker>(&context);
        QVERIFY(picker);
        QVERIFY(!picker->findChild<QWidget *>(QStringLiteral("approvalChoiceDefault")));
        QVERIFY(child<QWidget>(picker, QStringLiteral("approvalChoiceOther"))
                    ->property("selected")
                    .toBool());
        auto *combo = child<QComboBox>(picker, QStringLiteral("approvalOtherCombo"));
        QCOMPARE(combo->count(), 1); // a text id and a fraction are not offered
        // Of the four entries just id 7 qualifies: "9" is a string, 7.5 is not whole, and "junk"
        // is not an object at all.
        QCOMPARE(combo->itemText(0), QStringLiteral("Chitra"));
        QCOMPARE(combo->placeholderText(), QStringLiteral("Select user"));
        auto *send = child<QPushButton>(picker, QStringLiteral("approvalSend"));
        QVERIFY(!send->isEnabled());
        chooseOther(picker, QStringLiteral("Chitra"));
        QVERIFY(send->isEnabled());
        // Cancelling after a valid choice still gives an empty optional, so a caller can tell a
        // cancelled dialog from a pick by has_value alone.
        click(picker, QStringLiteral("approvalCancel"));
        QVERIFY(!await(std::move(task)).has_value());
    }

    // A non-empty "missing" list keeps Send disabled whatever is selected, and the note names the
    // people concerned. The empty "others" list also brings out the drop-down's second
    // placeholder.
    void missingPermissionBlocksSending()
    {
        QWidget context;
        context.show();
        auto task = showRecoveryApprovalPicker(
            &context, parse(R"({"fixed": [{"id": 1, "name": "Asha"}], "others": [],
                                "default_third": {"id": 5, "name": "Dev"},
                                "missing": ["Asha", "Dev"], "allow_or": true})"));
        auto *picker = recovery_test::openDialog<RecoveryApprovalPicker>(&context);
        QVERIFY(picker);
        QCOMPARE(labelText(picker, QStringLiteral("approvalMissingNote")),
                 QStringLiteral("Asha, Dev cannot approve Recovery of Shares deals yet. Ask an "
                                "admin to give them the approve permission."));
        QCOMPARE(child<QComboBox>(picker, QStringLiteral("approvalOtherCombo"))->placeholderText(),
                 QStringLiteral("No other approver set up"));
        auto *send = child<QPushButton>(picker, QStringLiteral("approvalSend"));
        QVERIFY(!send->isEnabled());
        // Each of these clicks changes the selection, which is when Send could be enabled again by
        // mistake; the check after them shows that the block outlasts all three.
        click(picker, QStringLiteral("approvalModeOR"));
        click(picker, QStringLiteral("approvalOtherRow"));
        click(picker, QStringLiteral("approvalDefaultRow"));
        QVERIFY(!send->isEnabled());
        QTest::keyClick(picker, Qt::Key_Escape); // dismissing gives nothing
        QVERIFY(!await(std::move(task)).has_value());
    }

    void sentForApprovalDialog_data()
    {
        QTest::addColumn<QString>("approvers");
        QTest::addColumn<QString>("line");
        QTest::newRow("named") << QStringLiteral("Asha and Dev")
                               << QStringLiteral("Sent to Asha and Dev for approval.");
        // With no approver names the sentence drops the "to ..." part instead of leaving a gap in
        // it.
        QTest::newRow("nobody named") << QString() << QStringLiteral("Sent for approval.");
    }
    // Runs once per row and covers the whole life of the dialog: its texts, the key that must not
    // close it, and the button that does.
    void sentForApprovalDialog()
    {
        QFETCH(QString, approvers);
        QFETCH(QString, line);
        QWidget context;
        context.show();
        auto task = showRecoverySentForApproval(&context, approvers, QStringLiteral("D1, D2"),
                                                QStringLiteral("Sent"));
        auto *dialog = recovery_test::openDialog<RecoverySentForApprovalDialog>(&context);
        QVERIFY(dialog);
        QCOMPARE(labelText(dialog, QStringLiteral("sentLine")), line);
        auto *what = child<QLabel>(dialog, QStringLiteral("sentWhat"));
        QCOMPARE(what->text(), QStringLiteral("D1, D2"));
        // The deal codes must stay selectable with the mouse so that a user can copy them out of
        // the dialog.
        QVERIFY(what->textInteractionFlags() & Qt::TextSelectableByMouse);
        QTest::keyClick(dialog, Qt::Key_Escape); // only OK closes it
        QVERIFY(dialog->isVisible());
        click(dialog, QStringLiteral("sentOk"));
        await(std::move(task));
        QVERIFY(!dialog->isVisible());
    }

    // The rows cover the wording recoveryRejectedWhat builds: singular or plural codes, an added
    // agreement, the agreement alone, and the fallback "This deal" when the record yields neither.
    void rejectedWhat_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one code with agreement")
            << R"({"rejected_deal_codes": ["D1"], "agreement_code": "AGR00001"})"
            << QStringLiteral("Deal Code D1 of agreement AGR00001");
        QTest::newRow("blank code dropped") << R"({"rejected_deal_codes": ["D1", "  ", "D2"]})"
                                            << QStringLiteral("Deal Codes D1, D2");
        QTest::newRow("agreement only")
            << R"({"rejected_deal_codes": [], "agreement_code": " AGR00001 "})"
            << QStringLiteral("Agreement AGR00001");
        // A plain string is not read as a one-item list: "D1" is ignored, and with no agreement
        // either the fallback text remains.
        QTest::newRow("not a list")
            << R"({"rejected_deal_codes": "D1"})" << QStringLiteral("This deal");
        QTest::newRow("absent record") << QString() << QStringLiteral("This deal");
    }
    void rejectedWhat()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        // The temporary byte array lives until the end of this statement and parse copies the
        // text, so the pointer passed here stays valid long enough. The absent record is an empty
        // string, which parse turns into an empty object.
        QCOMPARE(recoveryRejectedWhat(parse(record.toUtf8().constData())), expected);
    }

    void recordReaders()
    {
        // An empty deal_codes list falls back to the single deal_code, trimmed: " D9 " becomes
        // "D9".
        QCOMPARE(recoveryDealCodes(parse(R"({"deal_codes": [], "deal_code": " D9 "})")),
                 QStringLiteral("D9"));
        // A number in the list is kept and written as text, so 22 is joined like any other code.
        QCOMPARE(recoveryDealCodes(parse(R"({"deal_codes": ["D1", 22]})")),
                 QStringLiteral("D1, 22"));
        QCOMPARE(recoveryDealCodes({}), QString());
        QCOMPARE(recoveryApproversLabel(parse(R"({"approvers_label": " Asha and Dev "})")),
                 QStringLiteral("Asha and Dev"));
        QVERIFY(recoveryHasApprovers(parse(R"({"approvers": [{"id": 1}]})")));
        QVERIFY(!recoveryHasApprovers(parse(R"({"approvers": []})")));
        // Having approvers takes a non-empty array; a name given as plain text does not count.
        QVERIFY(!recoveryHasApprovers(parse(R"({"approvers": "Asha"})")));

        // Two entries share one id, once as text and once as a number, to show how ids are
        // compared and which entry wins.
        const QJsonArray list =
            parse(R"({"l": [{"id": "7", "name": "Text"}, {"id": 7, "name": "Num"}]})")
                .value(QStringLiteral("l"))
                .toArray();
        // The number 7 matches the text "7" as well, so the entry named Text is returned. This is
        // looser than the picker's drop-down, which leaves text ids out.
        const auto kept = recoveryKeptApprover(parse(R"({"id": 7})"), list);
        QVERIFY(kept);
        QCOMPARE(kept->value(QStringLiteral("name")).toString(),
                 QStringLiteral("Text")); // first match
        QVERIFY(!recoveryKeptApprover(parse(R"({"name": "No id"})"), list));
        // The kept approver has to be an object with an id; the bare number 7 is refused even
        // though the list holds that id.
        QVERIFY(!recoveryKeptApprover(QJsonValue(7), list));
        QVERIFY(!recoveryKeptApprover(parse(R"({"id": 8})"), list));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included below it;
// without that the test would not link.
NORVANE_TEST(TstRecoveryApproval)
#include "tst_recovery_approval.moc"
