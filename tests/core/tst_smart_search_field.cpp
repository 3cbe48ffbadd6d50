/*
 * Drives a search field through simulated typing, keys and clicks, and checks its match ranking,
 * inline completion, drop-down list and stored recent searches. The ranking and completion rules
 * are called as static functions with no window. The other tests get a live field from makeField,
 * which types the wanted history in before handing it over. History lives in the shared
 * Preferences under a name holding the signed-in user, so a user must be signed in before a field
 * is built, and the stored keys must go after each test.
 */
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/smart_search_field.h"

#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

using norvane::test::typeText;

namespace {

// Becomes the middle of the stored name: for user asha the history is kept under
// search_history_hrms_employees@asha.
const QString kKey = QStringLiteral("hrms_employees");

// The entries are chosen to hit different ranks for the same query: "emp" stands at the start of
// the last text for Arav and Kumar Ravi, but only in the second text for Ravi Kumar. Changing one
// entry can shift the expected order in several tests.
QList<SearchSuggestion> people()
{
    return {
        {QStringLiteral("Ravi Kumar"),
         QStringLiteral("EMP001 · Sales"),
         {},
         QStringLiteral("ravi.k")},
        {QStringLiteral("Kumar Ravi"), {}, {}, QStringLiteral("EMP002")},
        {QStringLiteral("Ravindra"), {}, {}, {}},
        {QStringLiteral("Arav"), QStringLiteral("Finance"), {}, QStringLiteral("emp003 arav@x")},
        {QStringLiteral("Priya Sharma"),
         QStringLiteral("Accounts · Receivable clerk"),
         {},
         QStringLiteral("login:psharma")},
        {QStringLiteral("Senior C++ Dev"), {}, {}, {}},
    };
}

// Keeps the order of the list, so that comparing the result checks rank as well as membership.
QStringList labels(const QList<SearchSuggestion> &list)
{
    QStringList out;
    for (const SearchSuggestion &s : list)
        out << s.label;
    return out;
}

} // namespace

class TstSmartSearchField : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // Writes the name straight into the fake store, with no login run. Tests that change the user
    // build a new field afterwards.
    void signIn(const QString &user)
    {
        norvane::test::fakeSecureStore().values[TokenStorage::kUsername] = user;
    }

    // A field (and a second control to take the focus) in a shown, active window.
    SmartSearchField *makeField(const QStringList &recent = {})
    {
        // Replacing the window destroys the previous one and its field, so pointers from an
        // earlier makeField call dangle from here on.
        m_window = std::make_unique<QWidget>();
        m_window->resize(600, 500);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *field = new SmartSearchField(kKey, QStringLiteral("Search employees"));
        field->setSuggestions(people());
        layout->addWidget(field);
        auto *next = new QLineEdit;
        next->setObjectName(QStringLiteral("nextControl"));
        layout->addWidget(next);
        layout->addStretch();
        m_window->show();
        m_window->activateWindow();
        // Timeouts come back as null because QVERIFY expands to a bare return, which a function
        // with a result cannot use. Callers therefore verify the pointer before using it.
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return nullptr;
        // The typed searches below have to join the loaded history, so nothing is typed until the
        // field reports it.
        if (!QTest::qWaitFor([&] { return field->isHistoryLoaded(); }))
            return nullptr;
        // Each entry is submitted with Enter as a user would, so the last one typed ends up first:
        // alpha, beta, gamma is later read as gamma, beta, alpha.
        for (const QString &r : recent) {
            field->lineEdit()->setFocus();
            typeText(field->lineEdit(), r);
            QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        }
        // Without this the last submitted text would still stand in the field, and the list of
        // recent searches belongs to an empty one.
        field->controller()->clear();
        // Focus arrives afresh, as when the user clicks into the field.
        m_window->findChild<QLineEdit *>(QStringLiteral("nextControl"))->setFocus();
        // The detour over the other control matters: setFocus on a widget that already has the
        // focus sends no focus event.
        field->lineEdit()->setFocus();
        if (!QTest::qWaitFor([&] { return field->lineEdit()->hasFocus(); }))
            return nullptr;
        return field;
    }

    // Looked up afresh on each call, since makeField swaps the whole window. It needs a window to
    // exist.
    QListView *list() const
    {
        return m_window->findChild<QListView *>(QStringLiteral("smartSearchList"));
    }

private slots:
    // Qt Test runs this before each test function and each data row, so every one starts signed in
    // as asha.
    void init()
    {
        norvane::test::installFakePlatform();
        signIn(QStringLiteral("asha"));
    }

    void cleanup()
    {
        // The field is destroyed before its stored history is removed, so no live field is left
        // holding entries while the keys go.
        m_window.reset();
        Preferences &prefs = Preferences::instance();
        // The prefix alone finds the keys of all users, which covers a test that signs in as
        // vikram too. The names are collected first, so removing them does not disturb the loop.
        const QStringList keys = prefs.keysWithPrefix(SmartSearchField::kHistoryKeyPrefix);
        for (const QString &k : keys)
            prefs.remove(k);
    }

    void ranking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        // "Ravi Kumar" and "Ravindra" both start with the query and are ordered by label, the
        // blank sorting before the n. "Kumar Ravi" has it only at its second word and follows.
        // "Arav" lacks the i and is left out.
        QTest::newRow("label starts, ties by label, then a word start")
            << "ravi" << QStringList{"Ravi Kumar", "Ravindra", "Kumar Ravi"};
        QTest::newRow("capitals and blanks around")
            << "  RAVI " << QStringList{"Ravi Kumar", "Ravindra", "Kumar Ravi"};
        // Arav (emp003) and Kumar Ravi (EMP002) have it at the start of their keywords and are
        // ordered by label. Ravi Kumar has EMP001 only in the second text, so it comes last.
        QTest::newRow("keywords start before haystack hits")
            << "emp" << QStringList{"Arav", "Kumar Ravi", "Ravi Kumar"};
        // The keywords are "login:psharma", so the query is neither at their start nor in the
        // label, where a blank parts the P from Sharma.
        QTest::newRow("inside keywords only") << "psharma" << QStringList{"Priya Sharma"};
        // "acc" and "rec" are looked for separately and both occur in "Accounts · Receivable
        // clerk"; as one string "acc rec" occurs nowhere.
        QTest::newRow("every word somewhere") << "acc rec" << QStringList{"Priya Sharma"};
        // Taken as a regular expression, the query would also hit the plain c in "Finance" and
        // "Accounts".
        QTest::newRow("special characters are literal") << "c++" << QStringList{"Senior C++ Dev"};
        // Blanks leave no word to look for, which must give no match instead of every entry.
        QTest::newRow("only blanks") << "   " << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }

    void ranking()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(labels(SmartSearchField::matchesFor(query, people())), expected);
    }

    void atMostEightMatches()
    {
        // The items go in from 12 down to 1 and all rank alike, so the result shows that sorting
        // comes before the cut to eight. Cutting first would keep 12 to 05 and start with "Item
        // 05". The zero padding makes text order equal number order.
        QList<SearchSuggestion> many;
        for (int i = 12; i >= 1; --i)
            many.append({QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')), {}, {}, {}});
        const QStringList shown =
            labels(SmartSearchField::matchesFor(QStringLiteral("item"), many));
        QCOMPARE(shown.size(), 8);
        QCOMPARE(shown.first(), QStringLiteral("Item 01"));
        QCOMPARE(shown.last(), QStringLiteral("Item 08"));
    }

    void completionRule_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("ghost");

        // The expected value is only the part still to be added: "Accounts" beats the longer
        // label, and taking off the three typed letters leaves "ounts".
        QTest::newRow("shortest wins")
            << "acc" << QStringList{"Accounts Receivable", "Accounts"} << "ounts";
        // The rest is cut from the label, so it stays in lower case after a typed "ACC".
        QTest::newRow("label's own case") << "ACC" << QStringList{"AcCounts"} << "ounts";
        // Both candidates have three letters, so the first in the list is kept.
        QTest::newRow("equal length: earliest") << "a" << QStringList{"Abc", "Axy"} << "bc";
        // The candidate equals the input but for case, so nothing remains to be added.
        QTest::newRow("not longer than input") << "Accounts" << QStringList{"accounts"} << "";
        // An empty input is a prefix of every candidate and needs its own rule, or a ghost would
        // stand in an untouched field.
        QTest::newRow("empty input") << "" << QStringList{"Accounts"} << "";
    }

    void completionRule()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, candidates);
        QFETCH(QString, ghost);
        QCOMPARE(GhostTextController::completionFor(input, candidates), ghost);
    }

    void tabAndRightAcceptTheGhost()
    {
        SmartSearchField *field = makeField();
        QVERIFY(field);
        QLineEdit *edit = field->lineEdit();
        // Made after makeField, so signals from the typed setup are not recorded.
        QSignalSpy changed(field, &SmartSearchField::changed);

        // The shortest label that starts with the text gives the ghost, in its own case.
        typeText(edit, QStringLiteral("RAV"));
        // "Ravindra" has 8 letters against the 10 of "Ravi Kumar", so it gives the ghost although
        // it ranks second in the list.
        QCOMPARE(field->controller()->ghost(), QStringLiteral("indra"));
        QVERIFY(field->isListOpen());
        QTest::keyClick(edit, Qt::Key_Tab);
        // Accepting appends the ghost to what was typed, RAV plus indra, and does not swap in the
        // label's own spelling.
        QCOMPARE(edit->text(), QStringLiteral("RAVindra"));
        QVERIFY(edit->hasFocus());
        // The screen filters on the completed text.
        QCOMPARE(changed.last().first().toString(), QStringLiteral("RAVindra"));

        // Right accepts only with the caret at the end.
        typeText(edit, QStringLiteral("rav"));
        // Left puts the caret at 2 of 3. The first Right only brings it back to the end, and the
        // second, pressed at the end, accepts the ghost.
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Right);
        QCOMPARE(edit->text(), QStringLiteral("rav"));
        QTest::keyClick(edit, Qt::Key_Right);
        QCOMPARE(edit->text(), QStringLiteral("ravindra"));
        QVERIFY(field->controller()->ghost().isEmpty());

        // With no ghost, Tab moves the focus on.
        typeText(edit, QStringLiteral("zzz"));
        QVERIFY(field->controller()->ghost().isEmpty());
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(m_window->findChild<QLineEdit *>(QStringLiteral("nextControl"))->hasFocus());
        QVERIFY(field->controller()->ghost().isEmpty());
        // Once the focus has gone to the next control, the list must not stay open over the
        // window.
        QVERIFY(!field->isListOpen());
    }

    void recentSearchesArePerUserAndCapped()
    {
        // Six entries are kept. After "seven" the list is seven, six, five, four, three, two, with
        // "one" dropped. " FIVE " is then trimmed, matched to "five" without regard to case, and
        // moved to the front in its new spelling, so nothing else falls off.
        const QStringList typed{"one", "two", "three", "four", "five", "six", "seven", " FIVE "};
        SmartSearchField *field = makeField(typed);
        QVERIFY(field);
        const QStringList expected{"FIVE", "seven", "six", "four", "three", "two"};
        QCOMPARE(field->recentSearches(), expected);

        Preferences &prefs = Preferences::instance();
        QCOMPARE(prefs.getStringList(QStringLiteral("search_history_hrms_employees@asha")),
                 expected);
        // A name without the user would share one history between everyone on the machine.
        QVERIFY(!prefs.contains(QStringLiteral("search_history_hrms_employees")));

        // The empty, focused field lists them.
        QTRY_VERIFY(field->isListOpen());
        QCOMPARE(field->rows(), expected);
        // The model holds nothing but the searches; the header over them is not a row.
        QCOMPARE(list()->model()->rowCount(), 6);

        // Another user on the same machine starts with none of them.
        signIn(QStringLiteral("vikram"));
        field = makeField();
        QVERIFY(field);
        QVERIFY(field->recentSearches().isEmpty());
        // An empty, focused field opens its list only when there is something to show.
        QVERIFY(!field->isListOpen());

        signIn(QStringLiteral("asha"));
        // The field that recorded these searches is long destroyed, so they can only come from the
        // stored preferences.
        field = makeField();
        QVERIFY(field);
        QCOMPARE(field->recentSearches(), expected);
    }

    void keyboardWorksTheList()
    {
        SmartSearchField *field = makeField({"alpha", "beta", "gamma"});
        QVERIFY(field);
        QLineEdit *edit = field->lineEdit();
        QSignalSpy submitted(field, &SmartSearchField::submitted);
        QTRY_VERIFY(field->isListOpen());
        QCOMPARE(field->rows(), (QStringList{"gamma", "beta", "alpha"}));

        QTest::keyClick(edit, Qt::Key_Up); // from none to the last
        QCOMPARE(field->highlightedRow(), 2);
        QTest::keyClick(edit, Qt::Key_Down); // from the last to the first
        QCOMPARE(field->highlightedRow(), 0);
        // Moves the highlight from row 0 to row 1, so Enter takes "beta" instead of the empty
        // text, submits it and brings it to the front of the history.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("beta"));
        QCOMPARE(submitted.last().first().toString(), QStringLiteral("beta"));
        QCOMPARE(field->recentSearches().first(), QStringLiteral("beta"));
        QVERIFY(!field->isListOpen());

        // Enter with nothing highlighted submits the typed text.
        typeText(edit, QStringLiteral("  Kumar "));
        QVERIFY(field->isListOpen());
        QTest::keyClick(edit, Qt::Key_Return);
        // The signal carries the text exactly as typed, blanks included, while the history entry
        // is trimmed.
        QCOMPARE(submitted.last().first().toString(), QStringLiteral("  Kumar "));
        QCOMPARE(field->recentSearches().first(), QStringLiteral("Kumar"));

        // Escape closes the list; the next keystroke opens it again.
        typeText(edit, QStringLiteral("ra"));
        QVERIFY(field->isListOpen());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!field->isListOpen());
        QVERIFY(field->controller()->ghost().isEmpty());
        QTest::keyClick(edit, 'v');
        QVERIFY(field->isListOpen());
        // A click on a row takes it.
        const QRect row = list()->visualRect(list()->model()->index(1, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
        // The text is now "rav", which ranks Ravi Kumar at row 0 and Ravindra at row 1.
        QCOMPARE(edit->text(), QStringLiteral("Ravindra"));
        QCOMPARE(submitted.last().first().toString(), QStringLiteral("Ravindra"));
    }

    void removingARecentSearchAndClearing()
    {
        SmartSearchField *field = makeField({"alpha", "beta", "gamma"});
        QVERIFY(field);
        QLineEdit *edit = field->lineEdit();
        QTRY_VERIFY(field->isListOpen());
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(field->highlightedRow(), 2);

        // The remove button at the end of the highlighted last row.
        const QRect last = list()->visualRect(list()->model()->index(2, 0));
        // The point lies 16 px in from the row's right end. A click further left would take the
        // row as a search, which the check for an empty text would show.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          QPoint(last.right() - 16, last.center().y()));
        QCOMPARE(field->recentSearches(), (QStringList{"gamma", "beta"}));
        // Row 2 no longer exists, so the highlight drops to the new last row and stays in range.
        QCOMPARE(field->highlightedRow(), 1);
        QVERIFY(edit->text().isEmpty());
        // The removal reaches the preferences at once, with no wait and no closing of the field.
        QCOMPARE(Preferences::instance().getStringList(
                     QStringLiteral("search_history_hrms_employees@asha")),
                 (QStringList{"gamma", "beta"}));

        // The clear button reports an empty text, then the clearing.
        QSignalSpy changed(field, &SmartSearchField::changed);
        QSignalSpy cleared(field, &SmartSearchField::cleared);
        typeText(edit, QStringLiteral("zzz"));
        norvane::test::click(m_window.get(), QStringLiteral("smartSearchClear"));
        QCOMPARE(changed.last().first().toString(), QString());
        QCOMPARE(cleared.size(), 1);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(field->isListOpen()); // back on the recent searches

        norvane::test::click(m_window.get(), QStringLiteral("smartSearchClearAll"));
        QVERIFY(field->recentSearches().isEmpty());
        QVERIFY(!field->isListOpen());
        // The key itself is removed; an empty list is not stored in its place.
        QVERIFY(!Preferences::instance().contains(
            QStringLiteral("search_history_hrms_employees@asha")));
    }

    void listFloatsUnderTheFieldAndClosesOnAClickOutside()
    {
        SmartSearchField *field = makeField({"alpha"});
        QVERIFY(field);
        QLineEdit *edit = field->lineEdit();
        QTRY_VERIFY(field->isListOpen());
        auto *popup = m_window->findChild<QWidget *>(QStringLiteral("smartSearchPopup"));
        QVERIFY(popup);
        // Expects the popup's top left corner 4 px beneath the field, in the window's coordinates,
        // and the popup as wide as the field.
        const auto under = [&] {
            const QPoint at = field->mapTo(m_window.get(), QPoint(0, field->height() + 4));
            return popup->geometry().topLeft() == at && popup->width() == field->width();
        };
        QVERIFY(under());

        // It follows the field when the window is resized.
        m_window->resize(400, 500);
        // The layout takes the new size in its own time, so the field's width is waited for before
        // the popup is compared with it.
        QTRY_COMPARE(field->width(), 400 - m_window->layout()->contentsMargins().left() -
                                         m_window->layout()->contentsMargins().right());
        QVERIFY(under());

        // A click in the list, its header included, is not outside; a click on the window
        // is, and the field keeps its focus.
        auto *header = m_window->findChild<QWidget *>(QStringLiteral("smartSearchHistoryHeader"));
        QVERIFY(header && header->isVisible());
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(4, header->height() / 2));
        QVERIFY(field->isListOpen());
        // Press and release are sent apart to check the list in between, since a completed click
        // on a row takes it.
        QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(field->isListOpen());
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        typeText(edit, QStringLiteral("ra"));
        QVERIFY(field->isListOpen());
        // The point is 5 px above the window's foot, where the layout has only its stretch.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          QPoint(m_window->width() / 2, m_window->height() - 5));
        QVERIFY(!field->isListOpen());
        QVERIFY(field->controller()->ghost().isEmpty());
        QVERIFY(edit->hasFocus());
        QTest::keyClick(edit, 'v');
        QVERIFY(field->isListOpen());
        QVERIFY(under());
    }
};

// Q_OBJECT in a .cpp needs the moc output included after the class, which is why that include
// stands last.
NORVANE_TEST(TstSmartSearchField)
#include "tst_smart_search_field.moc"
