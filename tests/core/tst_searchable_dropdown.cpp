/*
 * Drives a dropdown whose list opens in a sheet inside the same window, from ranking and custom
 * text as plain functions up to clicks and keys on the real widgets. The widget tests share one
 * window per run: it is built with five cities, searched by object name for the open sheet and its
 * parts, and destroyed after each test. A choice travels from the sheet back to the dropdown and
 * out through its signals, partly by way of the event loop, so several checks wait for the
 * dropdown itself and not just for the sheet.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/sheet_host.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using norvane::test::child;
using norvane::test::typeText;

namespace {

// The order matters: tests address Pune as row 2 and Nagpur as index 3, and expect "2 of 5" as a
// count. Details stay empty here, so only labels and keywords can match a search.
QList<DropdownItem> cities()
{
    return {
        {QStringLiteral("BOM"), QStringLiteral("Mumbai"), {}, {}},
        {QStringLiteral("NMB"), QStringLiteral("Navi Mumbai"), {}, {}},
        {QStringLiteral("PUN"), QStringLiteral("Pune"), {}, {}},
        {QStringLiteral("NAG"), QStringLiteral("Nagpur"), {}, {}},
        {QStringLiteral("THN"), QStringLiteral("Thane"), {}, {}},
    };
}

// Gives extra search words that are not part of the label. Thane can match "mum" only through
// them, which lets the ranking rows tell a keyword match from a label match; cities without
// keywords return an empty string.
QString keywordsOf(const QVariant &value)
{
    const QString code = value.toString();
    if (code == QLatin1String("BOM"))
        return QStringLiteral("MH-01");
    if (code == QLatin1String("PUN"))
        return QStringLiteral("MH-12 west");
    if (code == QLatin1String("THN"))
        return QStringLiteral("near mumbai");
    return {};
}

} // namespace

class TstSearchableDropdown : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // Returns null when the window does not become active, so callers verify the result before
    // using it. The layout makes the dropdown a child of the window, and m_window owns both;
    // calling this again destroys the earlier pair. The window has to be active because the search
    // field's focus is checked later.
    SearchableDropdown *makeDropdown()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(700, 600);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *dropdown = new SearchableDropdown;
        dropdown->setItems(cities());
        dropdown->setLabel(QStringLiteral("City"));
        dropdown->setItemKeywords(keywordsOf);
        layout->addWidget(dropdown);
        layout->addStretch();
        m_window->show();
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get()) ? dropdown : nullptr;
    }

    // Closed sheets may still be children of the window, so the first one that is open is taken,
    // or null if none is. It needs the window that makeDropdown creates.
    SheetHost *openSheetNow() const
    {
        const auto sheets = m_window->findChildren<SheetHost *>();
        for (SheetHost *sheet : sheets) {
            if (sheet->isOpen())
                return sheet;
        }
        return nullptr;
    }

    // Null means that the click opened nothing, which some tests expect. A pointer from an earlier
    // opening should not be reused: each opening is looked up afresh.
    SheetHost *openSheet(SearchableDropdown *dropdown)
    {
        norvane::test::click(dropdown);
        return openSheetNow();
    }

    // Reads the list's model, so rows scrolled out of view are included. An empty result can mean
    // no match as well as a missing or hidden list.
    QStringList shownRows() const
    {
        QStringList rows;
        auto *list = m_window->findChild<QListView *>(QStringLiteral("dropdownList"));
        if (!list || !list->isVisible())
            return rows;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            rows << list->model()->index(r, 0).data().toString();
        return rows;
    }

private slots:
    // Qt Test runs this after every test function and every data row, also when a check failed and
    // returned early, so no open sheet reaches the next one.
    void cleanup() { m_window.reset(); }

    void ranking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        // Mumbai starts with the query, Navi Mumbai has it at the start of a later word, and Thane
        // has it only in its keywords "near mumbai".
        QTest::newRow("start, word start, inside keywords")
            << "mum" << QStringList{"Mumbai", "Navi Mumbai", "Thane"};
        // Mumbai and Pune both have keywords that begin with MH and so score alike; their labels
        // then decide the order.
        QTest::newRow("keywords start, ties by text") << "MH" << QStringList{"Mumbai", "Pune"};
        QTest::newRow("inside keywords scores as inside text") << "west" << QStringList{"Pune"};
        // The words are looked for separately: Nagpur holds both "na" and "pur", while Navi Mumbai
        // holds only the first.
        QTest::newRow("every word somewhere") << "na pur" << QStringList{"Nagpur"};
        QTest::newRow("blank query keeps the list's order")
            << "  " << QStringList{"Mumbai", "Navi Mumbai", "Pune", "Nagpur", "Thane"};
        QTest::newRow("nothing") << "goa" << QStringList{};
    }

    void ranking()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QStringList labels;
        QStringList keywords;
        // Labels and keywords are parallel lists: rank() returns positions that are valid for
        // both, and they are turned back into labels for the comparison.
        for (const DropdownItem &item : cities()) {
            labels << item.text;
            keywords << keywordsOf(item.value);
        }
        QStringList ranked;
        for (int i : SearchableDropdown::rank(query, labels, keywords))
            ranked << labels.at(i);
        QCOMPARE(ranked, expected);
    }

    // An empty expected text means that no custom value is offered.
    void customText_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("custom");

        QTest::newRow("not allowed") << false << "Goa"
                                     << "";
        QTest::newRow("allowed, trimmed") << true << "  Goa "
                                          << "Goa";
        // Trimmed and compared without regard to case, this is the existing item Pune, which
        // should be chosen as an item and not entered as new text.
        QTest::newRow("an item's text in other case and blanks") << true << " pUNE  "
                                                                 << "";
        QTest::newRow("blank") << true << "   "
                               << "";
    }

    void customText()
    {
        QFETCH(bool, allowed);
        QFETCH(QString, query);
        QFETCH(QString, custom);
        QStringList labels;
        for (const DropdownItem &item : cities())
            labels << item.text;
        QCOMPARE(SearchableDropdown::customText(query, labels, allowed), custom);
    }

    void searchCompleteAndChoose()
    {
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        QVERIFY(norvane::test::showsText(dropdown, QStringLiteral("Select City")));
        QSignalSpy changed(dropdown, &SearchableDropdown::changed);

        SheetHost *sheet = openSheet(dropdown);
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("dropdownTitle"))->text(),
                 QStringLiteral("City"));
        auto *search = child<QLineEdit>(sheet, QStringLiteral("dropdownSearch"));
        QCOMPARE(search->placeholderText(), QStringLiteral("Search City"));
        QTRY_VERIFY(search->hasFocus());

        // Pune starts with "pu" and Nagpur only contains it, hence the order.
        typeText(search, QStringLiteral("pu"));
        QCOMPARE(shownRows(), (QStringList{"Pune", "Nagpur"}));
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("dropdownCount"))->text(),
                 QStringLiteral("2 of 5"));
        // Tab takes the ghost; Enter chooses the first match.
        QTest::keyClick(search, Qt::Key_Tab);
        // The ghost adds just the missing "ne" to what was typed, so the text keeps its small p
        // although the item is "Pune".
        QCOMPARE(search->text(), QStringLiteral("pune"));
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("PUN"));
        QCOMPARE(dropdown->currentValue().toString(), QStringLiteral("PUN"));
        QVERIFY(norvane::test::showsText(dropdown, QStringLiteral("Pune")));

        // Choosing the current item again reports nothing.
        sheet = openSheet(dropdown);
        QVERIFY(sheet);
        auto *list = child<QListView>(sheet, QStringLiteral("dropdownList"));
        // Row 2 is Pune only in the full list, so this also relies on the search starting out
        // blank when the sheet opens again.
        const QRect pune = list->visualRect(list->model()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pune.center());
        QTRY_VERIFY(!sheet->isOpen());
        QTRY_VERIFY(!dropdown->isListOpen()); // the dropdown has taken the sheet's answer
        QCOMPARE(changed.size(), 1);
    }

    void customValueOnlyWhereAllowed()
    {
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        QSignalSpy changed(dropdown, &SearchableDropdown::changed);
        QSignalSpy custom(dropdown, &SearchableDropdown::customChosen);

        // Not allowed: nothing matches and Enter leaves the sheet open.
        SheetHost *sheet = openSheet(dropdown);
        QVERIFY(sheet);
        auto *search = child<QLineEdit>(sheet, QStringLiteral("dropdownSearch"));
        typeText(search, QStringLiteral("Goa"));
        QVERIFY(!child<QPushButton>(sheet, QStringLiteral("dropdownCustom"))->isVisible());
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("dropdownEmpty"))->text(),
                 QStringLiteral("Nothing matches \"Goa\""));
        // The events are processed before the check, so that a close merely queued by Enter would
        // still be noticed.
        QTest::keyClick(search, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(sheet->isOpen());
        sheet->dismiss();

        // Allowed: the typed text is offered, and only the custom value is reported.
        dropdown->setCustomAllowed(true);
        // The sheet and its search field are looked up again, since the pointers above belong to
        // the opening that was dismissed.
        sheet = openSheet(dropdown);
        QVERIFY(sheet);
        search = child<QLineEdit>(sheet, QStringLiteral("dropdownSearch"));
        // Typed with blanks around it, yet both the offered text and the reported value are the
        // trimmed "Goa".
        typeText(search, QStringLiteral(" Goa "));
        auto *useIt = child<QPushButton>(sheet, QStringLiteral("dropdownCustom"));
        QVERIFY(useIt->isVisible());
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("dropdownCustomText"))->text(),
                 QStringLiteral("\u201CGoa\u201D"));
        QVERIFY(!child<QLabel>(sheet, QStringLiteral("dropdownEmpty"))->isVisible());
        norvane::test::click(useIt);
        QTRY_COMPARE(custom.size(), 1);
        QCOMPARE(custom.first().first().toString(), QStringLiteral("Goa"));
        // A custom value has its own signal; reporting it through changed as well would make a
        // listener handle one choice twice.
        QCOMPARE(changed.size(), 0);

        // An item's own text is no custom value.
        sheet = openSheet(dropdown);
        QVERIFY(sheet);
        typeText(child<QLineEdit>(sheet, QStringLiteral("dropdownSearch")),
                 QStringLiteral("THANE"));
        QVERIFY(!child<QPushButton>(sheet, QStringLiteral("dropdownCustom"))->isVisible());
    }

    void opensOnlyWhenItCanChoose()
    {
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        // No texts for an empty list have been set here, so there is nothing to open for;
        // screenOwnEmptyTexts shows the other case.
        dropdown->setItems({});
        QVERIFY(!openSheet(dropdown));

        // The items are put back first, so that being disabled is the only reason left for the
        // sheet to stay shut.
        dropdown->setItems(cities());
        dropdown->setEnabled(false);
        QVERIFY(!openSheet(dropdown));

        // initialValue shows as the choice while no value is given.
        dropdown->setEnabled(true);
        dropdown->setInitialValue(QStringLiteral("NAG"));
        QCOMPARE(dropdown->selectedIndex(), 3);
        QVERIFY(norvane::test::showsText(dropdown, QStringLiteral("Nagpur")));
    }

    void screenOwnEmptyTexts()
    {
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        // The first text is for a search without a match, with %1 replaced by the trimmed query;
        // the second is for a dropdown without items, and having it lets the sheet open even then.
        dropdown->setEmptyTexts(
            {QStringLiteral("No city matches \u201C%1\u201D"), QStringLiteral("No cities")});
        SheetHost *sheet = openSheet(dropdown);
        QVERIFY(sheet);
        typeText(child<QLineEdit>(sheet, QStringLiteral("dropdownSearch")),
                 QStringLiteral(" Goa "));
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("dropdownEmpty"))->text(),
                 QStringLiteral("No city matches \u201CGoa\u201D"));
        sheet->dismiss();

        // Without items the list still opens, to say there are none.
        dropdown->setItems({});
        sheet = openSheet(dropdown);
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, QStringLiteral("dropdownEmpty"))->text(),
                 QStringLiteral("No cities"));
    }

    void fieldCanLeaveTheDetailToTheSheet()
    {
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        // Unlike the cities above, this item has a detail, which the field shows next to the label
        // until it is told not to.
        dropdown->setItems(
            {{QStringLiteral("PUN"), QStringLiteral("Pune"), QStringLiteral("Maharashtra"), {}}});
        dropdown->setValue(QStringLiteral("PUN"));
        QVERIFY(norvane::test::showsText(dropdown, QStringLiteral("Maharashtra")));
        dropdown->setDetailInField(false);
        QVERIFY(norvane::test::showsText(dropdown, QStringLiteral("Pune")));
        QVERIFY(!norvane::test::showsText(dropdown, QStringLiteral("Maharashtra")));
    }

    void suffixClearButton_data()
    {
        QTest::addColumn<bool>("clearable");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("shown");

        QTest::newRow("clearable, chosen") << true << QVariant(QStringLiteral("PUN")) << true;
        QTest::newRow("clearable, nothing chosen") << true << QVariant() << false;
        // GOA belongs to no item, so the field shows no choice and there is nothing to clear.
        QTest::newRow("clearable, unknown value")
            << true << QVariant(QStringLiteral("GOA")) << false;
        QTest::newRow("not clearable") << false << QVariant(QStringLiteral("PUN")) << false;
    }

    void suffixClearButton()
    {
        QFETCH(bool, clearable);
        QFETCH(QVariant, value);
        QFETCH(bool, shown);
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        auto *clear = child<QToolButton>(dropdown, QStringLiteral("dropdownClear"));
        // A value is chosen first, so that a hidden button here can only come from the default
        // suffix.
        dropdown->setValue(QStringLiteral("PUN"));
        QVERIFY(!clear->isVisible()); // the default suffix has none

        DropdownSuffix suffix;
        suffix.clearable = clearable;
        suffix.buttonBox = 30;
        dropdown->setSuffix(suffix);
        // Replaces the PUN set above; an invalid QVariant takes the choice away.
        dropdown->setValue(value);
        QCOMPARE(clear->isVisible(), shown);
        // Tooltip and size are checked in the rows with a hidden button too: they follow the
        // suffix, not the visibility.
        QCOMPARE(clear->toolTip(), QStringLiteral("Clear"));
        QCOMPARE(clear->size(), QSize(30, 30));
        // A disabled dropdown cannot be cleared, so the button goes even in the row that showed
        // it.
        dropdown->setEnabled(false);
        QVERIFY(!clear->isVisible());
    }

    void clearButtonEmptiesTheChoice()
    {
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        DropdownSuffix suffix;
        suffix.clearable = true;
        dropdown->setSuffix(suffix);
        // A choice that stands only as the initial value is cleared too.
        dropdown->setInitialValue(QStringLiteral("NAG"));
        QSignalSpy changed(dropdown, &SearchableDropdown::changed);

        norvane::test::click(dropdown, QStringLiteral("dropdownClear"));
        QCOMPARE(changed.size(), 1);
        // An invalid QVariant tells the listener that the choice was emptied. The initial value
        // must not step back in afterwards, hence the index of -1.
        QVERIFY(!changed.first().first().isValid());
        QCOMPARE(dropdown->selectedIndex(), -1);
        QVERIFY(!dropdown->currentValue().isValid());
        QVERIFY(norvane::test::showsText(dropdown, QStringLiteral("Select City")));
        QVERIFY(!child<QToolButton>(dropdown, QStringLiteral("dropdownClear"))->isVisible());
        // The press did not open the list.
        QCoreApplication::processEvents();
        QVERIFY(!dropdown->isListOpen());
    }

    // An optional icon before the shown item: drawn at the field's start, the text after it,
    // and gone again when unset.
    void prefixIconDrawnAtTheStart()
    {
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        auto *prefix = child<QLabel>(dropdown, QStringLiteral("dropdownPrefix"));
        auto *value = child<QLabel>(dropdown, QStringLiteral("dropdownValue"));
        QVERIFY(!prefix->isVisible());
        // Taken in the dropdown's coordinates before the icon is set, as the base for how far the
        // text has to move.
        const int textBefore = value->mapTo(dropdown, QPoint()).x();

        dropdown->setPrefixIcon(QStringLiteral("apartment"));
        QCOMPARE(dropdown->prefixIcon(), QStringLiteral("apartment"));
        QTRY_VERIFY(prefix->isVisible());
        QCOMPARE(prefix->property("icon").toString(), QStringLiteral("apartment"));
        QTRY_VERIFY(value->mapTo(dropdown, QPoint()).x() >= textBefore + prefix->width());
        QVERIFY(prefix->mapTo(dropdown, QPoint()).x() < value->mapTo(dropdown, QPoint()).x());
        // Painted: the icon's place holds more than the field's background.
        const QImage shot =
            dropdown->grab(QRect(prefix->mapTo(dropdown, QPoint()), prefix->size())).toImage();
        // One pixel from the middle of the field, just below its top edge, stands for the
        // background.
        const QRgb field =
            dropdown->grab(QRect(dropdown->width() / 2, 1, 1, 1)).toImage().pixel(0, 0);
        int inked = 0;
        // Counts pixels at least 41 grey levels darker than the field: on a background of 250,
        // those below 210. More than ten are needed, so a few stray pixels do not pass for an
        // icon.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                inked += qGray(shot.pixel(x, y)) + 40 < qGray(field) ? 1 : 0;
        QVERIFY2(inked > 10, qPrintable(QString::number(inked)));

        dropdown->setPrefixIcon({});
        QTRY_VERIFY(!prefix->isVisible());
    }

    void arrowFlipsWhileTheListIsOpen()
    {
        SearchableDropdown *dropdown = makeDropdown();
        QVERIFY(dropdown);
        auto *arrow = child<QLabel>(dropdown, QStringLiteral("dropdownArrow"));
        QCOMPARE(arrow->property("icon").toString(), QStringLiteral("expand_more"));

        DropdownSuffix suffix;
        suffix.arrowIcon = QStringLiteral("arrow_drop_down");
        suffix.arrowOpenIcon = QStringLiteral("arrow_drop_up");
        suffix.arrowIconSize = 24;
        suffix.buttonBox = 30;
        dropdown->setSuffix(suffix);
        QCOMPARE(arrow->property("icon").toString(), QStringLiteral("arrow_drop_down"));
        QCOMPARE(arrow->size(), QSize(30, 30));

        SheetHost *sheet = openSheet(dropdown);
        QVERIFY(sheet);
        QVERIFY(dropdown->isListOpen());
        QCOMPARE(arrow->property("icon").toString(), QStringLiteral("arrow_drop_up"));
        sheet->dismiss();
        // The arrow turns back only once the dropdown knows that its sheet has closed, so this
        // waits for the dropdown before looking at the icon.
        QTRY_VERIFY(!dropdown->isListOpen());
        QCOMPARE(arrow->property("icon").toString(), QStringLiteral("arrow_drop_down"));

        // The keyboard opens it too: Space, and Alt+Down.
        for (const auto &[key, modifiers] :
             {std::pair{Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}}) {
            // Focus is given back before each key, as the sheet of the round before may have taken
            // it.
            dropdown->setFocus();
            QTest::keyClick(dropdown, key, modifiers);
            QTRY_VERIFY(dropdown->isListOpen());
            QVERIFY(openSheetNow());
            openSheetNow()->dismiss();
            // The next key has to meet a closed list; otherwise the second round could pass on the
            // sheet opened by the first.
            QTRY_VERIFY(!dropdown->isListOpen());
        }
    }
};

NORVANE_TEST(TstSearchableDropdown)
#include "tst_searchable_dropdown.moc"
