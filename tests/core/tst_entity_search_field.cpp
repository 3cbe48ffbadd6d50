/*
 * Drives a search field that picks one record from a list held in a sheet, from its ranking and
 * initials rules up to real clicks and typing. The widget tests build a field in a shown window,
 * open its sheet by clicking, and then read labels by object name and the ids carried by the
 * changed signal. The ranking and initials tests need no window and call the plain functions
 * directly. Most expectations rest on the same five options, so an edit to those shifts counts,
 * row numbers and ranked ids together.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/entity_search_field.h"
#include "core/widgets/sheet_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

using norvane::test::child;
using norvane::test::typeText;

namespace {

// The names and codes overlap on purpose: "cl" is the whole code of 4, starts the codes of 1 and
// 3, and starts only the name of 2. Option 5 has no code and a name that looks like markup. The
// order is not alphabetical (Ravi stands before Mohan), which lets a test tell the given order
// from a sorted one.
QList<EntityOption> parties()
{
    return {
        {QStringLiteral("1"), QStringLiteral("Asha Rao"), QStringLiteral("CL-100")},
        {QStringLiteral("2"), QStringLiteral("Clara Dsouza"), QStringLiteral("AS-7")},
        {QStringLiteral("3"), QStringLiteral("Ravi Clark"), QStringLiteral("CL-200")},
        {QStringLiteral("4"), QStringLiteral("Mohan"), QStringLiteral("cl")},
        {QStringLiteral("5"), QStringLiteral("<b>Bold</b> & Co"), QString()},
    };
}

} // namespace

class TstEntitySearchField : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // Returns null if the window never becomes active, so callers check the result before using
    // it. The window owns the field through its layout; a second call in one test would destroy
    // the first window and leave the earlier field pointer dangling.
    EntitySearchField *makeField()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(700, 700);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *field = new EntitySearchField;
        field->setLabel(QStringLiteral("Client"));
        field->setHint(QStringLiteral("Choose a client"));
        field->setEmptyText(QStringLiteral("No clients yet"));
        field->setOptions(parties());
        layout->addWidget(field);
        layout->addStretch();
        m_window->show();
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get()) ? field : nullptr;
    }

    // Clicks the field as a user would, then looks through the window's sheets for an open one,
    // since a closed host may still be among its children. Null means that the click opened
    // nothing, which is the expected result while the field is loading.
    SheetHost *openSheet(EntitySearchField *field)
    {
        norvane::test::click(field);
        const auto sheets = m_window->findChildren<SheetHost *>();
        for (SheetHost *sheet : sheets) {
            if (sheet->isOpen())
                return sheet;
        }
        return nullptr;
    }

private slots:
    // Runs after every test function and data row, also after a failed one, so no window or open
    // sheet carries over into the next.
    void cleanup() { m_window.reset(); }

    // A caller may set its own object name to find the field later. Size and rendered pixels are
    // compared with an unrenamed twin, so any styling that hung on the default name would show up
    // here.
    void keepsItsBoxWhenACallerRenamesIt()
    {
        EntitySearchField *named = makeField();
        QVERIFY(named);
        auto *renamed = new EntitySearchField;
        renamed->setLabel(QStringLiteral("Client"));
        renamed->setHint(QStringLiteral("Choose a client"));
        renamed->setOptions(parties());
        renamed->setObjectName(QStringLiteral("statementParty"));
        m_window->layout()->addWidget(renamed);
        // Retried because the added field gets its size only once the layout has run; the pictures
        // are comparable only after that.
        QTRY_COMPARE(renamed->size(), named->size());
        QCOMPARE(renamed->grab().toImage(), named->grab().toImage());
    }

    void ranking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");

        // An exact code comes first (4), then codes starting with the query (1, 3), then a name
        // starting with it (2). Option 3 also has a name word starting with "cl", yet its code
        // decides its place.
        QTest::newRow("code before name") << "cl" << QStringList{"4", "1", "3", "2"};
        QTest::newRow("code in other case") << "cl-100" << QStringList{"1"};
        QTest::newRow("word start in the name") << "clark" << QStringList{"3"};
        QTest::newRow("inside names, by name") << "lar" << QStringList{"2", "3"};
        // Each word may match a different part: "rao" is found in the name and "cl-1" in the code
        // CL-100. Option 3 has a CL code too but satisfies neither word.
        QTest::newRow("surname and part of a code") << "rao cl-1" << QStringList{"1"};
        QTest::newRow("blank keeps the order") << " " << QStringList{"1", "2", "3", "4", "5"};
    }

    void ranking()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        const QList<EntityOption> options = parties();
        QStringList ranked;
        // The ranking yields positions in the list, not ids, and leaves out options that do not
        // match.
        for (int i : EntitySearchField::rankOptions(query, options))
            ranked << options.at(i).id;
        QCOMPARE(ranked, ids);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("blank") << "   "
                               << "?";
        QTest::newRow("one word") << "asha"
                                  << "A";
        // The first two words count, not the first and last: "asha rao kumar" gives AR, not AK.
        // Leading and doubled spaces add no empty word.
        QTest::newRow("three words") << " asha  rao kumar"
                                     << "AR";
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(entityInitials(name), initials);
    }

    void pickFromTheSheetAndClear()
    {
        EntitySearchField *field = makeField();
        QVERIFY(field);
        QSignalSpy changed(field, &EntitySearchField::changed);
        QVERIFY(norvane::test::showsText(field, QStringLiteral("Choose a client")));
        QVERIFY(!child<QToolButton>(field, QStringLiteral("entityClear"))->isVisible());

        SheetHost *sheet = openSheet(field);
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("entityPickerTitle"))->text(),
                 QStringLiteral("Select Client"));
        auto *search = child<QLineEdit>(sheet, QStringLiteral("entitySearch"));
        typeText(search, QStringLiteral("CL-2"));
        // Of the five options only CL-200 contains "CL-2", so Return has a single candidate, id 3.
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("entityPickerCount"))->text(),
                 QStringLiteral("1 of 5"));
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("3"));
        QCOMPARE(field->selectedId(), std::optional<QString>(QStringLiteral("3")));
        QVERIFY(norvane::test::showsText(field, QStringLiteral("Ravi Clark")));

        // The field's clear button clears the choice.
        norvane::test::click(field, QStringLiteral("entityClear"));
        // Clearing is checked without waiting, so the signal must come during the click. It
        // carries an empty id, while selectedId() holds no value at all.
        QCOMPARE(changed.size(), 2);
        QVERIFY(changed.last().first().toString().isEmpty());
        QVERIFY(!field->selectedId());
        QVERIFY(norvane::test::showsText(field, QStringLiteral("Choose a client")));

        // Names from the server are shown as they are, never as markup.
        sheet = openSheet(field);
        QVERIFY(sheet);
        auto *list = child<QListView>(sheet, QStringLiteral("entityList"));
        // With no query the list keeps the given order, so row 4 is the fifth option. The
        // rectangle is in viewport coordinates, which is why the click goes to the viewport and
        // not to the list.
        const QRect bold = list->visualRect(list->model()->index(4, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bold.center());
        QTRY_COMPARE(changed.size(), 3);
        auto *name = child<QLabel>(field, QStringLiteral("entityName"));
        // The text comparison alone would not prove this, as a label returns its source string
        // even when it renders it as rich text.
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(name->text(), QStringLiteral("<b>Bold</b> & Co"));
    }

    void sheetMessagesAndItsClearButton()
    {
        EntitySearchField *field = makeField();
        QVERIFY(field);
        QSignalSpy changed(field, &EntitySearchField::changed);

        // An id that names no option: the field shows the hint, the sheet still offers Clear.
        field->setSelectedId(QStringLiteral("99"));
        QVERIFY(norvane::test::showsText(field, QStringLiteral("Choose a client")));
        QVERIFY(!child<QToolButton>(field, QStringLiteral("entityClear"))->isVisible());
        SheetHost *sheet = openSheet(field);
        QVERIFY(sheet);
        typeText(child<QLineEdit>(sheet, QStringLiteral("entitySearch")), QStringLiteral(" zz "));
        // The message quotes the query trimmed (" zz " becomes "zz") and uses the label "Client"
        // in lower case.
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("entityEmptyText"))->text(),
                 QStringLiteral("No client matches \"zz\""));
        norvane::test::click(sheet, QStringLiteral("entityPickerClear"));
        // Dropping an id that matched no option still counts as a change and is announced once.
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(changed.first().first().toString().isEmpty());

        // No options at all.
        field->setOptions({});
        sheet = openSheet(field);
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("entityPickerCount"))->text(),
                 QStringLiteral("0 of 0"));
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("entityEmptyText"))->text(),
                 QStringLiteral("No clients yet"));
        // With the stale id cleared and no options left, the sheet has no Clear button.
        QVERIFY(!sheet->findChild<QPushButton *>(QStringLiteral("entityPickerClear")));
    }

    void loadingBlocksThePicker()
    {
        EntitySearchField *field = makeField();
        QVERIFY(field);
        field->setSelectedId(QStringLiteral("1"));
        QVERIFY(child<QToolButton>(field, QStringLiteral("entityClear"))->isVisible());
        field->setLoading(true);
        QVERIFY(!child<QToolButton>(field, QStringLiteral("entityClear"))->isVisible());
        QVERIFY(child<QWidget>(field, QStringLiteral("entitySpinner"))->isVisible());
        // The choice stays set during loading, but it can be neither cleared nor replaced: the
        // clear button is hidden and a click opens no sheet.
        QVERIFY(!openSheet(field));

        field->setSelectedId(std::nullopt);
        // With nothing chosen, the loading text takes the place of the hint.
        QVERIFY(norvane::test::showsText(field, QStringLiteral("Loading...")));
    }
};

NORVANE_TEST(TstEntitySearchField)
#include "tst_entity_search_field.moc"
