/*
 * Tests the product search field at two levels. The static functions for matching and display text
 * are called directly with a small list of records, while the rest works on a live field in an
 * active window, through keys, clicks and focus changes. Typing filters the options into a
 * floating list; a click on a row hands out the record, and further typing reports that no record
 * is chosen. The field also remembers a value apart from the text it shows, and both are checked.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/sheet_kit/widgets/product_autocomplete_field.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using norvane::test::typeText;

namespace {

// The rows differ where matching could go wrong: a code stored as a number, a record without ISIN
// and long name, and a name that ends in a blank. Expected results are row numbers from 0, one
// less than the ids.
QList<QVariantMap> products()
{
    return {
        {{"id", 1},
         {"name", "Alpha Industries"},
         {"isin", "INE123A01011"},
         {"code", "ALPHA"},
         {"long_name", "Alpha Industries Limited"}},
        {{"id", 2},
         {"name", "Beta Corp"},
         {"isin", "INE999B01022"},
         {"code", 7305},
         {"long_name", "Beta Corporation Pvt Ltd"}},
        {{"id", 3}, {"name", "Gamma"}, {"code", "GAM"}},
        {{"id", 4}, {"name", "Delta Bank "}, {"isin", ""}, {"code", "DLT"}},
    };
}

} // namespace

// Lets QList<int> be a column type in the data table. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<int>)

class TstProductAutocomplete : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // Returns null if the window does not become active. Only the active window gives its widgets
    // keyboard focus, and the list opens and closes with focus, so callers have to check the
    // result.
    ProductAutocompleteField *makeField()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(500, 300);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *field = new ProductAutocompleteField(QStringLiteral("Product"));
        field->setOptions(products());
        layout->addWidget(field);
        layout->addStretch();
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return nullptr;
        field->lineEdit()->setFocus();
        return field;
    }

    // QLineEdit makes a tool button of its own for each action added to it. The button is found
    // through its default action, since only the action has a known object name.
    static QToolButton *clearButton(ProductAutocompleteField *field)
    {
        auto *action = field->lineEdit()->findChild<QAction *>(QStringLiteral("productClear"));
        const auto buttons = field->lineEdit()->findChildren<QToolButton *>();
        for (QToolButton *b : buttons) {
            if (b->defaultAction() == action)
                return b;
        }
        return nullptr;
    }

private slots:
    void cleanup() { m_window.reset(); }

    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows");

        QTest::newRow("part of an ISIN in capitals") << "INE" << QList<int>{0, 1};
        QTest::newRow("a numeric code as text") << "7305" << QList<int>{1};
        QTest::newRow("long name") << "corporation" << QList<int>{1};
        // The blank typed at the end is kept and case is ignored: "alpha " fits "Alpha
        // Industries", "gamma " fits nothing because "Gamma" ends there, and "bank " fits the name
        // stored with a blank.
        QTest::newRow("trailing blank after a word") << "alpha " << QList<int>{0};
        QTest::newRow("trailing blank nowhere") << "gamma " << QList<int>{};
        QTest::newRow("trailing blank in the name") << "bank " << QList<int>{3};
        QTest::newRow("empty text: every record") << "" << QList<int>{0, 1, 2, 3};
    }

    void matching()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        QCOMPARE(ProductAutocompleteField::optionsFor(text, products()), rows);
        QVERIFY(ProductAutocompleteField::optionsFor(text, {}).isEmpty());
    }

    void atMostTwentyInListOrder()
    {
        QList<QVariantMap> many;
        for (int i = 0; i < 25; ++i)
            many.append({{"name", QStringLiteral("Item %1").arg(i)}});
        // Still contains "Item", so all 25 records match the first search and the limit cuts it to
        // rows 0 to 19. Row 22 is found by the second search, which shows that the limit applies
        // to matches, not to the records looked at.
        many[22]["name"] = QStringLiteral("Special Item");
        const QList<int> items = ProductAutocompleteField::optionsFor(QStringLiteral("item"), many);
        QCOMPARE(items.size(), 20);
        QCOMPARE(items.last(), 19);
        QCOMPARE(ProductAutocompleteField::optionsFor(QStringLiteral("special"), many),
                 QList<int>{22});
    }

    void displayText()
    {
        const QList<QVariantMap> p = products();
        QCOMPARE(ProductAutocompleteField::displayText(p.at(0)),
                 QStringLiteral("Alpha Industries (INE123A01011)"));
        // A record without ISIN keeps the empty brackets.
        QCOMPARE(ProductAutocompleteField::displayText(p.at(2)), QStringLiteral("Gamma ()"));
    }

    void chooseThenEdit()
    {
        ProductAutocompleteField *field = makeField();
        QVERIFY(field);
        QLineEdit *edit = field->lineEdit();
        QCOMPARE(edit->placeholderText(), QStringLiteral("Search product"));
        QSignalSpy selected(field, &ProductAutocompleteField::selected);
        QSignalSpy cleared(field, &ProductAutocompleteField::selectionCleared);

        typeText(edit, QStringLiteral("ine"));
        QCOMPARE(cleared.size(), 3); // every keystroke reports no record
        QTRY_VERIFY(field->isListOpen());
        QAbstractItemView *list = field->optionsList();
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->window()->findChild<QWidget *>("productOptionsCard")->width(), 320);

        // Enter chooses nothing: it closes the list.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(selected.size(), 0);
        QTRY_VERIFY(!field->isListOpen());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(selected.size(), 0);

        // A click chooses: the field shows name and ISIN, the form gets the record itself.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTRY_VERIFY(field->isListOpen());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, 0)).center());
        QCOMPARE(selected.size(), 1);
        // The signal carries the complete record, with the code still a number, not the text shown
        // in the field.
        QCOMPARE(selected.first().first().toMap(), products().at(1));
        QCOMPARE(edit->text(), QStringLiteral("Beta Corp (INE999B01022)"));
        QCOMPARE(field->rememberedText(), QStringLiteral("Beta Corp"));

        // One more keystroke drops the choice.
        const qsizetype before = cleared.size();
        QTest::keyClick(edit, 'x');
        // Counted from the value just before the key, because the backspace above has also added
        // to the signals since the first three.
        QCOMPARE(cleared.size(), before + 1);
    }

    // Entering the empty field offers the first 20 records at once; so do the clear button and
    // a click on the empty field once Escape closed the list.
    void emptyFieldOffersTheFirstOptions()
    {
        ProductAutocompleteField *field = makeField();
        QVERIFY(field);
        QList<QVariantMap> many;
        for (int i = 0; i < 25; ++i)
            many.append({{"name", QStringLiteral("Item %1").arg(i)}});
        field->setOptions(many);
        QLineEdit *edit = field->lineEdit();
        // makeField() has already given the field focus; it has to lose it before entering can be
        // tested.
        edit->clearFocus();
        QVERIFY(!field->isListOpen());

        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->isListOpen());
        QAbstractItemView *list = field->optionsList();
        QCOMPARE(list->model()->rowCount(), 20);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Item 0"));

        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!field->isListOpen());
        // The field still has focus after Escape, so no focus change can open the list here; the
        // click has to do it.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(field->isListOpen());

        typeText(edit, QStringLiteral("item 2"));
        QTRY_COMPARE(list->model()->rowCount(), 6); // 2, 20 to 24
        norvane::test::click(clearButton(field));
        QTRY_COMPARE(list->model()->rowCount(), 20);
        QVERIFY(field->isListOpen());

        // Leaving the field closes the list; a field with text opens nothing on entry.
        edit->clearFocus();
        QTRY_VERIFY(!field->isListOpen());
        edit->setText(QStringLiteral("Item 3 ()"));
        edit->setFocus(Qt::TabFocusReason);
        // That nothing happens cannot be polled for. The short wait gives a list that opens late
        // the time to show itself.
        QTest::qWait(50);
        QVERIFY(!field->isListOpen());
    }

    // The list floats on a card: a border and a shadow set it off the page under it.
    void listHasBorderAndShadow()
    {
        ProductAutocompleteField *field = makeField();
        QVERIFY(field);
        // A plain white page gives the brightness checks below a known background to compare with.
        m_window->setStyleSheet(QStringLiteral("background: white;"));
        m_window->resize(500, 700); // room below the list for its shadow
        typeText(field->lineEdit(), QStringLiteral("a"));
        QTRY_VERIFY(field->isListOpen());
        auto *card = m_window->findChild<QWidget *>(QStringLiteral("productOptionsCard"));
        QVERIFY(card);
        QVERIFY(!card->graphicsEffect()); // painted behind it, never an effect
        // The card is a child of the window, not a window of its own, so this picture includes it.
        const QImage shot = m_window->grab().toImage();
        const QRect r(card->mapTo(m_window.get(), QPoint(0, 0)), card->size());
        // Far enough to the right of the card to show the bare page, without border or shadow.
        const QPoint pagePoint(r.right() + 40, r.center().y());
        // right() is the last column inside a QRect: a card 320 wide starting at x = 10 gives 329,
        // not 330. The point therefore lies on the border itself.
        const QPoint edgePoint(r.right(), r.center().y());
        const QPoint underPoint(r.center().x(), r.bottom() + 2);
        for (const QPoint &p : {pagePoint, edgePoint, underPoint})
            QVERIFY2(shot.rect().contains(p), "the list lies outside the window");
        const QColor page = shot.pixelColor(pagePoint);
        const QColor edge = shot.pixelColor(edgePoint);
        const QColor under = shot.pixelColor(underPoint);
        // The border has to be clearly darker than the page, by more than 10 steps of lightness;
        // for the soft shadow any darkening will do.
        QVERIFY2(edge.lightness() < page.lightness() - 10, qPrintable(edge.name()));
        QVERIFY2(under.lightness() < page.lightness(), qPrintable(under.name()));
    }

    void formValueOnlyFillsAnEmptyField()
    {
        ProductAutocompleteField *field = makeField();
        QVERIFY(field);
        QLineEdit *edit = field->lineEdit();
        QSignalSpy cleared(field, &ProductAutocompleteField::selectionCleared);

        field->setInitialValue(QStringLiteral("Alpha Industries"));
        QCOMPARE(edit->text(), QStringLiteral("Alpha Industries"));

        typeText(edit, QStringLiteral("be"));
        // The user's text wins over a value from the form, but the value is still remembered. A
        // missing value then empties the memory and again leaves the text alone.
        field->setInitialValue(QStringLiteral("Beta Corp"));
        QCOMPARE(edit->text(), QStringLiteral("be"));
        QCOMPARE(field->rememberedText(), QStringLiteral("Beta Corp"));
        field->setInitialValue(std::nullopt);
        QCOMPARE(edit->text(), QStringLiteral("be"));
        QCOMPARE(field->rememberedText(), QString());

        // The clear button shows only with text; it empties field and memory.
        QToolButton *clear = clearButton(field);
        QVERIFY(clear);
        QVERIFY(clear->isVisible());
        QCOMPARE(clear->toolTip(), QStringLiteral("Clear"));
        const qsizetype before = cleared.size();
        norvane::test::click(clear);
        QVERIFY(edit->text().isEmpty());
        // Emptying the field counts as one change, however many characters were in it.
        QCOMPARE(cleared.size(), before + 1);
        QVERIFY(!clear->isVisible());

        // Once cleared, the field is empty again and takes the next value from the form.
        field->setInitialValue(QStringLiteral("Gamma"));
        QCOMPARE(edit->text(), QStringLiteral("Gamma"));
    }
};

NORVANE_TEST(TstProductAutocomplete)
#include "tst_product_autocomplete.moc"
