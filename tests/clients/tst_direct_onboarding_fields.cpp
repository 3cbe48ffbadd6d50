/*
 * Runs the direct form's rules and small helpers without a page or a backend. The field checks are
 * table driven: a row gives a value and the message it must yield, and an empty message means the
 * value passes. The helpers for choices, columns and user labels are called directly with small
 * inputs. The search pick is handed its state from outside and driven by emitting its dropdown's
 * signals, then read back through its hint, its choices and a spy on what it picked.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "features/clients/models/direct_onboarding_controller.h"
#include "features/clients/widgets/direct_onboarding_dialogs.h"
#include "features/clients/widgets/direct_onboarding_fields.h"
#include "features/clients/widgets/master_fields.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The direct form's field checks and controls on their own.
class TstDirectOnboardingFields : public QObject
{
    Q_OBJECT

private slots:
    void checks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("message");
        // The create flag decides whether an absent PAN is an error. It does not excuse a wrong
        // one: "ABCD1234F" below has nine characters and fails on an edit too.
        QTest::newRow("pan empty create") << "pan" << "" << true << "PAN required";
        QTest::newRow("pan blank edit") << "pan" << "   " << false << "";
        QTest::newRow("pan lower case") << "pan" << "abcde1234f" << true << "";
        // Small letters are accepted but a blank in front is not, while the email and IFSC rows
        // below pass with blanks on both sides.
        QTest::newRow("pan leading blank") << "pan" << " ABCDE1234F" << true << "Invalid PAN";
        QTest::newRow("pan wrong edit") << "pan" << "ABCD1234F" << false << "Invalid PAN";
        QTest::newRow("aadhaar blank") << "aadhaar" << " " << true << "";
        QTest::newRow("aadhaar eleven") << "aadhaar" << "12345678901" << true << "Must be 12 digits";
        QTest::newRow("email ok") << "email" << " a.b@x.co " << true << "";
        QTest::newRow("email bad") << "email" << "a@b" << true << "Invalid email";
        QTest::newRow("name create") << "name" << "  " << true << "Name is required";
        QTest::newRow("name edit") << "name" << "" << false << "";
        // The introducer check takes no create flag, so a blank name fails on an edit as well,
        // where a customer's empty name passes.
        QTest::newRow("introducer edit") << "introducer" << " " << false << "Name required";
        QTest::newRow("phone required") << "phone" << "" << true << "Phone is required";
        QTest::newRow("phone optional") << "phone" << "" << false << "";
        // An optional phone may be left empty, but once something is typed it must be complete.
        QTest::newRow("phone nine") << "phone" << "987654321" << false
                                    << "Enter valid 10 digit number";
        QTest::newRow("ifsc small and blanks") << "ifsc" << " hdfc0001234 " << true << "";
        QTest::newRow("ifsc fifth not zero") << "ifsc" << "HDFC1001234" << true << "Invalid IFSC";
        QTest::newRow("ifsc blank") << "ifsc" << "" << true << "";
    }

    void checks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, create);
        QFETCH(QString, message);
        QString got;
        // A field name without a branch of its own falls through to the IFSC check, so a new kind
        // of row needs a new branch here.
        if (field == "pan")
            got = direct_checks::pan(value, create);
        else if (field == "aadhaar")
            got = direct_checks::aadhaar(value);
        else if (field == "email")
            got = direct_checks::email(value);
        else if (field == "name")
            got = direct_checks::customerName(value, create);
        else if (field == "introducer")
            got = direct_checks::introducerName(value);
        else if (field == "phone")
            got = direct_checks::phone(value, "Phone", create);
        else
            got = direct_checks::ifsc(value);
        QCOMPARE(got, message);
    }

    void choicesRowsAndUsers()
    {
        // The current value comes first even though it is not among the offered ones; blanks are
        // dropped, the second "Pune" is dropped, and the rest keep their order.
        QCOMPARE(direct_fields::pickChoices({"Pune", " ", "Pune", "Mumbai", ""}, "Nashik"),
                 (QStringList{"Nashik", "Pune", "Mumbai"}));
        QCOMPARE(direct_fields::pickChoices({"Pune"}, "Pune"), QStringList{"Pune"});
        // The width sets how many columns fit and the second number caps them: 900 gives 3 for
        // five but 2 for two, and 500 gives 1 even for two.
        QCOMPARE(direct_fields::rowColumns(900, 5), 3);
        QCOMPARE(direct_fields::rowColumns(900, 2), 2);
        QCOMPARE(direct_fields::rowColumns(600, 3), 2);
        QCOMPARE(direct_fields::rowColumns(500, 2), 1);

        // Two users of one name can each be told apart and found by id.
        const QList<QVariantMap> labels = DirectOnboardingController::userChoices(
            {{{"id", 1}, {"name", "Ravi"}, {"username", "ravi.k"}},
             {{"id", 2}, {"name", "Ravi"}, {"username", "ravi.s"}},
             {{"id", 3}, {"username", "meera"}}});
        // The username goes in brackets behind the name and stands alone when there is no name. No
        // id, or an id that is not listed, gives an empty label.
        QCOMPARE(direct_fields::selectedUserLabel(labels, 2), "Ravi (ravi.s)");
        QCOMPARE(direct_fields::selectedUserLabel(labels, 3), "meera");
        QCOMPARE(direct_fields::selectedUserLabel(labels, std::nullopt), QString());
        QCOMPARE(direct_fields::selectedUserLabel(labels, 9), QString());
    }

    // Hints by state; a typed text equal to the value does not pick again; a refused typed text
    // picks nothing.
    void searchPick()
    {
        QWidget host;
        host.resize(600, 200);
        DirectSearchPick::Options o;
        o.label = "Pincode";
        o.waitingFor = "a district";
        // The length is tested first, so front() is not reached for an empty text.
        o.acceptCustom = [](const QString &t) { return t.size() == 6 && t.front() != '0'; };
        o.customError = "Enter a valid 6-digit pincode";
        auto *pick = new DirectSearchPick(o, &host);
        host.show();
        QSignalSpy picked(pick, &DirectSearchPick::picked);
        // The last two flags mean loading and waiting for the field before: waiting disables the
        // dropdown and names what is missing.
        pick->setState({}, {}, false, true);
        QCOMPARE(pick->hintText(), "Select a district first");
        QVERIFY(!pick->dropdown()->isEnabled());
        pick->setState({}, {}, true, false);
        QCOMPARE(pick->hintText(), "Loading…");
        pick->setState({}, {}, false, false);
        QCOMPARE(pick->hintText(), "Type Pincode");
        // The value is not among the offered choices, so it is put in front of them.
        pick->setState("411001", {"411002"});
        QCOMPARE(pick->hintText(), "Select Pincode");
        QCOMPARE(pick->choices(), (QStringList{"411001", "411002"}));
        // Without its blanks the first text equals the value already set, and the second starts
        // with 0, so neither may reach the spy.
        emit pick->dropdown()->customChosen(" 411001 ");
        emit pick->dropdown()->customChosen("012345");
        QCOMPARE(picked.size(), 0);
        emit pick->dropdown()->customChosen("560001");
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toString(), "560001");
    }

    void pendingEditLine()
    {
        // A missing name turns into a dash and an unreadable time into nothing, so the sentence
        // still comes out whole.
        QCOMPARE(direct_onboarding_dialogs::pendingEditLine({{"requested_at", "bad"}}),
                 "By — on . The form shows the details as they are now; a new edit can be sent "
                 "once that one is approved or rejected.");
        // No time is given here, which leaves two blanks after "on"; the changed fields follow,
        // joined by commas.
        QVERIFY(direct_onboarding_dialogs::pendingEditLine(
                    {{"requested_by", "meera"}, {"changed_fields", QVariantList{"email", "phone"}}})
                    .startsWith("By meera on  -- email, phone. "));
    }
};

NORVANE_TEST(TstDirectOnboardingFields)

#include "tst_direct_onboarding_fields.moc"
