/*
 * Drives the employee picker through its real widgets: makeField() puts a field in a window,
 * open() clicks it and waits for the dialog, and the tests then type a search, click rows and read
 * back what onChange reported. The callback appends to m_changes, which makeField() empties, so a
 * test judges a pick by the size of that list and its first entry. makeField() must come before
 * open(), which clicks the stored field. Row numbers count the "none" row as 0, so the first
 * person listed is row 1. One test checks the list model alone, with no window.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "hr_test_support.h"

#include "core/widgets/app_input_decoration.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/models/employee_picker_model.h"
#include "features/hrms_client/widgets/employee_picker_field.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using norvane::test::child;

namespace {

// The id is a raw JSON value so that a row can carry a number or a text id. With no department the
// key is left out altogether, not sent as an empty string.
QJsonObject employee(const QJsonValue &id, const QString &name, const QString &login,
                     const QString &code, const QString &dept = {})
{
    QJsonObject e{{"id", id}, {"full_name", name}, {"username", login}, {"employee_code", code}};
    if (!dept.isEmpty())
        e.insert("department_name", dept);
    return e;
}

// The rows differ on purpose: only the first has a department, the third has no full name and so
// is listed by its login, and the fourth has its id as the text "4". In an unfiltered dialog a
// person's row is the position here plus one.
QList<QJsonObject> staff()
{
    return {employee(1, "Asha Rao", "asha@norvane.in", "EMP-001", "Finance"),
            employee(2, "Ravi Kumar", "ravi.k@norvane.in", "EMP-002"),
            employee(3, "", "neha@norvane.in", "EMP-103"),
            employee("4", "Text Id", "text@norvane.in", "EMP-004"),
            employee(5, "Dev Shah", "dev@norvane.in", "EMP-005")};
}

// The texts of the rows shown (row 0 is the "none" row).
QStringList rowTexts(QDialog *dialog)
{
    auto *list = child<QListView>(dialog, QStringLiteral("employeePickerList"));
    QStringList texts;
    // A hidden list counts as no rows whatever its model holds, which is how a search without
    // matches compares equal to an empty list.
    if (!list->isVisible())
        return texts;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        texts << list->model()->index(r, 0).data().toString();
    return texts;
}

void clickRow(QDialog *dialog, int row)
{
    auto *list = child<QListView>(dialog, QStringLiteral("employeePickerList"));
    // visualRect() answers in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// Picking one employee: search, "none", cancel, and the warning before handing assets twice.
class TstWorkforcePicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Set by makeField() and not reset by cleanup(), so each test that uses a field makes its own
    // first.
    EmployeePickerField *m_field = nullptr;
    // One entry per onChange call. An empty list means that nothing was reported, while a single
    // nullopt means that the choice was reported as cleared.
    QList<std::optional<qint64>> m_changes;

    // Replaces the caller's onChange and title, but keeps a placeholder that is already set. It
    // can be called twice in one test: the second call empties m_changes and swaps the window.
    EmployeePickerField *makeField(EmployeePickerField::Options o)
    {
        m_changes.clear();
        o.onChange = [this](std::optional<qint64> id) { m_changes << id; };
        o.title = QStringLiteral("Assign to");
        if (o.placeholder.isEmpty())
            o.placeholder = QStringLiteral("Nobody yet");
        m_field = new EmployeePickerField(o);
        // The new window is built before the assignment destroys the previous one, and m_field
        // already points at the new field by then. Without a window the result is null, which
        // callers catch with QVERIFY.
        m_window = hr_test::hostWindow(m_field, {700, 700});
        return m_window ? m_field : nullptr;
    }

    // Waits until the dialog is found, so a caller can use the returned pointer at once.
    QDialog *open()
    {
        QTest::mouseClick(m_field->lineEdit(), Qt::LeftButton);
        return norvane::test::waitForDialog(QStringLiteral("employeePickerDialog"));
    }

    // Selecting all and pressing Backspace first makes the text replace an earlier search instead
    // of adding to it. This overload is not a slot, so Qt Test runs only the search() without
    // arguments as a test.
    void search(QDialog *dialog, const QString &text)
    {
        auto *edit = child<QLineEdit>(dialog, QStringLiteral("employeePickerSearch"));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

private slots:
    void cleanup()
    {
        // Snack bars go first, while the window they may have been shown in still exists.
        SnackBar::hideAll();
        m_window.reset();
    }

    void matchesModel()
    {
        EmployeePickerModel model(staff(), "id", 2, {}, "Nobody yet");
        // The tester stays attached to the model, so the change made by setQuery() below is
        // checked for consistency as well as the first state.
        QAbstractItemModelTester tester(&model);
        // Five people plus the "none" row.
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Nobody yet"));
        // The chosen id 2 is the second person, hence row 2 below the "none" row.
        QVERIFY(model.index(2, 0).data(EmployeePickerModel::ChosenRole).toBool());
        QCOMPARE(model.index(1, 0).data(EmployeePickerModel::SubtitleRole).toString(),
                 QStringLiteral("Finance"));
        // A text id is listed but cannot be chosen.
        QCOMPARE(model.index(4, 0).flags() & Qt::ItemIsEnabled, Qt::ItemFlags());
        model.setQuery(QStringLiteral("zzz"));
        // Zero and not one: the "none" row goes too when nobody matches, though it stays above any
        // match.
        QCOMPARE(model.rowCount(), 0);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        const QString none = QStringLiteral("Nobody yet");
        // A query of blanks filters nothing. The third person shows the login in place of the
        // missing full name.
        QTest::newRow("spaces list everyone") << "   "
                                              << QStringList{none,
                                                             "Asha Rao (EMP-001)",
                                                             "Ravi Kumar (EMP-002)",
                                                             "neha@norvane.in (EMP-103)",
                                                             "Text Id (EMP-004)",
                                                             "Dev Shah (EMP-005)"};
        QTest::newRow("case-insensitive name") << "ASHA" << QStringList{none, "Asha Rao (EMP-001)"};
        // Of the five codes only EMP-103 contains "emp-10"; the others go on with "00" after the
        // dash.
        QTest::newRow("by code") << "emp-10" << QStringList{none, "neha@norvane.in (EMP-103)"};
        QTest::newRow("by user name") << "ravi.k" << QStringList{none, "Ravi Kumar (EMP-002)"};
        QTest::newRow("nobody") << "qqq" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, query);
        QVERIFY(makeField({staff()}));
        QDialog *dialog = open();
        QVERIFY(dialog);
        search(dialog, query);
        QTEST(rowTexts(dialog), "rows");
        // An empty list must come with a message, so that the dialog is not simply blank.
        if (rowTexts(dialog).isEmpty())
            QVERIFY(norvane::test::showsText(dialog, QStringLiteral("No matching employee")));
        dialog->reject();
    }

    // A picker turned off while its list is missing looks off, with its hint or a person.
    void offPickerLooksOff_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("everyone") << false;
        QTest::newRow("a person") << true;
    }

    void offPickerLooksOff()
    {
        QFETCH(bool, chosen);
        // Lives until the test returns, so the field is both built and checked inside this scope.
        const norvane::test::AppLookScope look;
        EmployeePickerField::Options o{staff()};
        o.placeholder = QStringLiteral("Everyone");
        o.decoration = app_input_decoration::appInputDecoration(QStringLiteral("Employee"),
                                                                QStringLiteral("Everyone"),
                                                                QStringLiteral("person_search"));
        // Id 1 is in the list, so this case shows a person; without a value the field has only its
        // hint.
        if (chosen)
            o.value = 1;
        QVERIFY(makeField(o));
        m_field->setMinimumWidth(320);
        // The helper returns a description of what looks wrong, and an empty text means a pass.
        // The text becomes the failure message.
        const QString fault = norvane::test::offLookFault(m_field, m_field->lineEdit());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void emptyListDoesNotOpen()
    {
        QVERIFY(makeField({}));
        QTest::mouseClick(m_field->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(SnackBar::current(m_window.get()));
        QCOMPARE(SnackBar::current(m_window.get())->text(),
                 QStringLiteral("Employee list unavailable"));
        // Checked after the snack bar has appeared, when the click is known to have been handled;
        // earlier, a missing dialog would prove nothing.
        QVERIFY(!norvane::test::openDialog(QStringLiteral("employeePickerDialog")));
    }

    void pickNoneAndCancel()
    {
        QVERIFY(makeField({staff()}));
        QCOMPARE(m_field->lineEdit()->placeholderText(), QStringLiteral("Nobody yet"));
        QDialog *dialog = open();
        clickRow(dialog, 0);
        QTRY_COMPARE(m_changes.size(), 1);
        QCOMPARE(m_changes.first(), std::nullopt); // cleared even though it was empty

        // The first dialog must be gone before the field is clicked again, or open() could find
        // the old one.
        QTRY_VERIFY(!norvane::test::openDialog(QStringLiteral("employeePickerDialog")));
        dialog = open();
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("employeePickerCancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(!norvane::test::openDialog(QStringLiteral("employeePickerDialog")));
        // Still the one entry from the first pick: Cancel reports nothing, not even a nullopt.
        QCOMPARE(m_changes.size(), 1);
    }

    void pickPerson()
    {
        QVERIFY(makeField({staff()}));
        QDialog *dialog = open();
        search(dialog, QStringLiteral("dev"));
        // After the search row 1 is the only match, Dev Shah; without it row 1 would be Asha Rao.
        // The id 5 reported below shows that the row maps back to the person and not to a
        // position.
        clickRow(dialog, 1);
        QTRY_COMPARE(m_changes.size(), 1);
        QCOMPARE(m_changes.first(), std::optional<qint64>(5));
    }

    void textIdCannotBeChosen()
    {
        QVERIFY(makeField({staff()}));
        QDialog *dialog = open();
        search(dialog, QStringLiteral("text id"));
        clickRow(dialog, 1);
        // There is no event to wait for when nothing should happen, so a short fixed wait gives a
        // late callback time to show up.
        QTest::qWait(50);
        QVERIFY(m_changes.isEmpty());
        QVERIFY(norvane::test::openDialog(QStringLiteral("employeePickerDialog")));
        dialog->reject();
    }

    void heldAssetsAsk_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<bool>("pickAnyway");
        QTest::addColumn<QString>("title");
        QTest::newRow("one asset, no")
            << QStringList{"Laptop L-7"} << false << "Already has 1 asset";
        QTest::newRow("two assets, yes")
            << QStringList{"Laptop L-7", "Phone P-2"} << true << "Already has 2 assets";
    }

    void heldAssetsAsk()
    {
        QFETCH(QStringList, held);
        QFETCH(bool, pickAnyway);
        EmployeePickerField::Options o{staff()};
        // Maps an employee id to the names of the assets held; only id 1 has any, so only that row
        // leads to the question.
        o.holdings = {{1, held}};
        QVERIFY(makeField(o));
        QDialog *dialog = open();
        clickRow(dialog, 1);
        QDialog *ask = norvane::test::waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(ask);
        QFETCH(QString, title);
        QVERIFY(norvane::test::showsText(ask, title, norvane::test::TextMatch::Exact));
        const QString message =
            held.size() == 1
                ? QStringLiteral("Asha Rao (EMP-001) already has Laptop L-7.\n\nPick them anyway?")
                : QStringLiteral("Asha Rao (EMP-001) already has:\n• Laptop L-7\n• Phone P-2\n\n"
                                 "Pick them anyway?");
        QVERIFY(norvane::test::showsText(ask, message, norvane::test::TextMatch::Exact));
        // Both answers come from the same dialog. Yes reports the pick, and no returns to the
        // picker with nothing reported.
        QTest::mouseClick(child<QPushButton>(ask, pickAnyway ? QStringLiteral("wfConfirmButton")
                                                             : QStringLiteral("wfCancel")),
                          Qt::LeftButton);
        if (pickAnyway) {
            QTRY_COMPARE(m_changes.size(), 1);
            QCOMPARE(m_changes.first(), std::optional<qint64>(1));
        } else {
            QTest::qWait(50);
            QVERIFY(m_changes.isEmpty());
            QVERIFY(dialog->isVisible()); // the picker stays open
            dialog->reject();
        }
    }

    // The person clicked is already the field's value, so holding an asset raises no question, yet
    // the pick is still reported once.
    void currentHolderClosesAtOnce()
    {
        EmployeePickerField::Options o{staff()};
        o.value = 1;
        o.holdings = {{1, {QStringLiteral("Laptop L-7")}}};
        QVERIFY(makeField(o));
        QDialog *dialog = open();
        clickRow(dialog, 1);
        QTRY_COMPARE(m_changes.size(), 1);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("wfConfirmDialog")));
    }

    void valueMissingFromList()
    {
        EmployeePickerField::Options o{staff()};
        o.value = 99;
        QVERIFY(makeField(o));
        // No one in the list has id 99, so the field falls back to the number. With a label given,
        // as below, the label is shown instead.
        QCOMPARE(m_field->shownText(), QStringLiteral("#99"));
        o.valueLabel = QStringLiteral("Former HR");
        QVERIFY(makeField(o));
        QCOMPARE(m_field->lineEdit()->text(), QStringLiteral("Former HR"));
        auto *clear =
            m_field->lineEdit()->findChild<QAction *>(QStringLiteral("employeePickerClear"));
        QVERIFY(clear);
        QCOMPARE(clear->toolTip(), QStringLiteral("Clear"));
        clear->trigger();
        // Compares the whole list, so exactly one report is allowed. It is read straight after
        // trigger(), so the report has to come before that call returns.
        QCOMPARE(m_changes, (QList<std::optional<qint64>>{std::nullopt}));
    }
};
NORVANE_TEST(TstWorkforcePicker)

#include "tst_workforce_picker.moc"
