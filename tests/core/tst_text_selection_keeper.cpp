/*
 * Checks that a text field gets its caret or selection back when its window loses and regains the
 * activation. While the window is active the keeper records the focused field's selection; a loss
 * freezes that record, and a return starts a restore that ends in recording again. Some tests
 * switch real windows, others call the keeper's windowLostFocus and windowRegainedFocus directly
 * so that they can step between the two. The fixture reaches the keeper's timers to tell a first
 * attempt from a restore that is waiting for its time limit.
 */
#include "support/norvane_test.h"

#include "core/widgets/selection_keeper.h"
#include "core/widgets/text_selection_keeper.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {

using Selection = std::pair<int, int>; // anchor, caret

const QString kText = QStringLiteral("twenty characters ok"); // 20 characters

// QLineEdit gives its selection as start and end without an anchor, so the anchor is taken as the
// end away from the caret. With the caret at 3 and a selection from 3 to 9, the start equals the
// caret and the anchor is 9. Without a selection both values are the caret. Whatever is not a
// QLineEdit is cast unchecked, so only a QPlainTextEdit may be passed otherwise.
Selection selectionIn(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        const int caret = edit->cursorPosition();
        if (!edit->hasSelectedText())
            return {caret, caret};
        const int start = edit->selectionStart();
        return {caret == start ? edit->selectionEnd() : start, caret};
    }
    const QTextCursor c = static_cast<QPlainTextEdit *>(field)->textCursor();
    return {c.anchor(), c.position()};
}

// Sets a selection with its direction. For a line edit the length is signed: anchor 9 and caret 3
// give -6, which leaves the caret in front of the anchor. Equal values select nothing and just
// place the caret. As in selectionIn, the other kind of field must be a QPlainTextEdit.
void select(QWidget *field, int anchor, int caret)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setCursorPosition(anchor);
        edit->setSelection(anchor, caret - anchor);
        if (anchor == caret)
            edit->setCursorPosition(caret);
        return;
    }
    auto *edit = static_cast<QPlainTextEdit *>(field);
    QTextCursor c = edit->textCursor();
    c.setPosition(anchor);
    c.setPosition(caret, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

// Activation comes from the window system some time after the request, so this waits for it and
// returns false on a timeout. Callers wrap it in QVERIFY, since the steps after it mean nothing in
// a window that is not active.
bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// A page with two line edits, a plain text field and a button, wrapped in a keeper, plus a
// second window that takes the activation away from it.
struct Fixture
{
    // Created without parents; adding them to the page's layout in the constructor makes the page
    // their parent.
    QLineEdit *first = new QLineEdit(kText);
    QLineEdit *second = new QLineEdit(kText);
    QPlainTextEdit *notes = new QPlainTextEdit(kText);
    QPushButton *button = new QPushButton(QStringLiteral("Save"));
    TextSelectionKeeper *window;
    QWidget other;

    Fixture()
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(notes), static_cast<QWidget *>(button)})
            layout->addWidget(w);
        window = new TextSelectionKeeper(page);
        window->resize(320, 240);
        other.resize(100, 100);
    }
    ~Fixture() { delete window; }

    SelectionKeeper *keeper() const { return window->keeper(); }
    // The keeper's timers: the next-frame attempt (no delay) and the restore's time limit.
    QTimer *frameTimer() const { return timer(true); }
    QTimer *limitTimer() const { return timer(false); }
    // Tells the two timers apart by interval alone: 0 is the frame timer, anything else the limit
    // timer. That works only while the limit is not 0, so the tests look a timer up before they
    // call setRestoreLimit(0). Returns nullptr when no direct child matches.
    QTimer *timer(bool frame) const
    {
        for (QTimer *t : keeper()->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
            if ((t->interval() == 0) == frame)
                return t;
        }
        return nullptr;
    }
    QWidget *field(const QString &name) const
    {
        return name == QLatin1String("notes") ? static_cast<QWidget *>(notes) : first;
    }
};

} // namespace

class TstTextSelectionKeeper : public QObject
{
    Q_OBJECT

private slots:
    // The backward row has the caret in front of the anchor, which a keeper that stored only start
    // and length would lose.
    void restoresSelectionAfterWindowSwitch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::newRow("caret") << "first" << 5 << 5;
        QTest::newRow("selection") << "first" << 3 << 9;
        QTest::newRow("backward selection") << "first" << 9 << 3;
        QTest::newRow("plain text caret") << "notes" << 5 << 5;
        QTest::newRow("plain text selection") << "notes" << 3 << 9;
    }

    void restoresSelectionAfterWindowSwitch()
    {
        QFETCH(QString, field);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        Fixture f;
        QWidget *edit = f.field(field);
        QVERIFY(activate(f.window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        select(edit, anchor, caret);

        QVERIFY(activate(&f.other));
        // Checked without waiting: recording must already be off when the other window is active,
        // or the select below would replace the saved selection.
        QVERIFY(!f.keeper()->isRecording());
        select(edit, 0, 20); // whatever happens to the field meanwhile

        QVERIFY(activate(f.window));
        QTRY_VERIFY(edit->hasFocus());
        // The restore runs from timers after the activation, so the test polls for the selection
        // and then for recording to resume.
        QTRY_COMPARE(selectionIn(edit), Selection(anchor, caret));
        QTRY_VERIFY(f.keeper()->isRecording() && !f.keeper()->isRestoring());
    }

    void restoresSelectionAfterMinimising()
    {
        Fixture f;
        QVERIFY(activate(f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        select(f.first, 3, 9);

        f.window->setWindowState(Qt::WindowMinimized);
        // Minimising has to stop the recording within the call itself, as the next line moves the
        // caret to the end and that must not be saved.
        QVERIFY(!f.keeper()->isRecording());
        select(f.first, 20, 20);
        f.window->setWindowState(Qt::WindowNoState);
        QVERIFY(activate(f.window));

        QTRY_COMPARE(selectionIn(f.first), Selection(3, 9));
        QTRY_VERIFY(f.keeper()->isRecording());
    }

    // The saved caret 5 would still fit into the new text of 17 characters, so it is the changed
    // text, not a position out of range, that has to stop the restore. The caret stays at 17,
    // where setText left it.
    void changedTextIsLeftAlone()
    {
        Fixture f;
        QVERIFY(activate(f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        select(f.first, 5, 5);

        QVERIFY(activate(&f.other));
        f.first->setText(QStringLiteral("filled by a timer")); // caret moves to the end
        QVERIFY(activate(f.window));

        QTRY_VERIFY(f.keeper()->isRecording() && !f.keeper()->isRestoring());
        QCOMPARE(selectionIn(f.first), Selection(17, 17));
    }

    void otherFieldFocusedWhileReactivating()
    {
        Fixture f;
        QVERIFY(activate(f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        select(f.first, 5, 5);

        // The keeper is told of the loss directly while the window stays active, so the focus can
        // be moved to another field before the return is reported.
        f.keeper()->windowLostFocus();
        select(f.first, 12, 12);
        f.second->setFocus(); // the user clicks into another field
        f.keeper()->windowRegainedFocus();
        QVERIFY(f.keeper()->isRestoring());

        // The restore waits for its field until the limit, then gives up.
        QTRY_VERIFY(!f.frameTimer()->isActive());
        // The frame timer has run out, so the first attempt is over. It found the first field
        // without focus, and only the limit timer can end the restore now.
        QVERIFY(f.keeper()->isRestoring());
        QVERIFY(f.limitTimer()->isActive());
        f.keeper()->setRestoreLimit(0); // the limit is reached now
        QTRY_VERIFY(!f.keeper()->isRestoring());
        // The first field keeps the caret set during the loss, 12, and not the saved 5.
        QCOMPARE(selectionIn(f.first), Selection(12, 12));

        // Recording resumed on the field that has the focus now.
        QCOMPARE(f.keeper()->watchedField(), f.second);
        select(f.second, 2, 2);
        // Compared straight after the select, so the record has to follow a selection change at
        // once.
        QCOMPARE(f.keeper()->savedSelection(), (SelectionKeeper::Selection{2, 2}));
    }

    // With only a button ever focused there is no field to restore. The return therefore turns
    // recording on within the call, without passing through the restoring state that the other
    // tests wait out.
    void noFieldEverFocusedOnlyResumes()
    {
        auto *button = new QPushButton(QStringLiteral("Save"));
        TextSelectionKeeper window(button);
        QVERIFY(activate(&window));
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());

        window.keeper()->windowLostFocus();
        QVERIFY(!window.keeper()->isRecording());
        window.keeper()->windowRegainedFocus();
        QVERIFY(window.keeper()->isRecording());
        QVERIFY(!window.keeper()->isRestoring());
        QCOMPARE(window.keeper()->watchedField(), nullptr);
    }

    // One return of the window can be reported twice. The second report must join the restore
    // under way instead of starting another.
    void repeatedReactivationRunsOneRestore()
    {
        Fixture f;
        QVERIFY(activate(f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        select(f.first, 5, 5);
        f.keeper()->windowLostFocus();
        f.second->setFocus(); // keeps the restore pending until its time limit

        f.keeper()->windowRegainedFocus();
        // The pointers are kept so that the later checks look at the same two timers.
        QTimer *frame = f.frameTimer();
        QTimer *limit = f.limitTimer();
        QVERIFY(frame && limit && frame != limit);
        QVERIFY(frame->isActive() && limit->isActive());
        // The first attempt finds the field without focus: the restore waits for it.
        QTRY_VERIFY(!frame->isActive());
        QVERIFY(f.keeper()->isRestoring());

        f.keeper()->windowRegainedFocus(); // the same change from the second source
        // A second restore would have started the frame timer again, which had already run out.
        QVERIFY(!frame->isActive());       // no second restore was started
        QVERIFY(limit->isActive());
        QVERIFY(f.keeper()->isRestoring());
    }

    // A second loss in the middle of a restore must cancel both timers and go back to the frozen
    // state.
    void lossDuringRestoreFreezesAgain()
    {
        Fixture f;
        QVERIFY(activate(f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        select(f.first, 5, 5);
        f.keeper()->windowLostFocus();
        f.second->setFocus();
        f.keeper()->windowRegainedFocus();
        QVERIFY(f.keeper()->isRestoring());

        f.keeper()->windowLostFocus();
        QVERIFY(!f.keeper()->isRestoring());
        // The limit is cancelled, so it cannot resume recording later.
        QVERIFY(!f.limitTimer()->isActive());
        QVERIFY(!f.frameTimer()->isActive());
        // Gives a timer that was left running the chance to fire before the state is checked.
        QCoreApplication::processEvents();
        QVERIFY(!f.keeper()->isRecording());
        // The second field has the focus, yet the first is still the watched one: the record stays
        // with the field that the next return should restore.
        QCOMPARE(f.keeper()->watchedField(), f.first);
    }

    void watchedFieldClosedDuringRestore()
    {
        Fixture f;
        QVERIFY(activate(f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        select(f.first, 5, 5);
        f.keeper()->windowLostFocus();

        f.keeper()->windowRegainedFocus();
        // Deleting a child widget also takes it out of its parent, so the page will not delete it
        // again. The keeper is left with a pending restore whose field no longer exists.
        delete f.first; // the page holding the field closes
        f.first = nullptr;
        f.second->setFocus();

        // Without its field the restore still runs to the limit.
        QTRY_VERIFY(!f.frameTimer()->isActive());
        QVERIFY(f.keeper()->isRestoring());
        f.keeper()->setRestoreLimit(0);
        QTRY_VERIFY(!f.keeper()->isRestoring());
        QVERIFY(f.keeper()->isRecording());
        // Once the limit ends the restore, recording picks up the field focused at that moment.
        QCOMPARE(f.keeper()->watchedField(), f.second);
    }

    void findsTheFocusedTextField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isTextField");
        QTest::newRow("line edit") << "line" << true;
        QTest::newRow("plain text") << "plain" << true;
        QTest::newRow("editable combo box") << "combo" << true;
        QTest::newRow("spin box") << "spin" << true;
        QTest::newRow("button") << "button" << false;
    }

    // For the combo box and the spin box the outer widget has the focus while the text sits in a
    // line edit inside it. The test therefore keeps the focused widget and the expected one apart.
    void findsTheFocusedTextField()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isTextField);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *focus = nullptr;
        QWidget *expected = nullptr;
        if (kind == "line") {
            focus = expected = new QLineEdit;
        } else if (kind == "plain") {
            focus = expected = new QPlainTextEdit;
        } else if (kind == "combo") {
            auto *box = new QComboBox;
            box->setEditable(true);
            focus = box;
            expected = box->lineEdit();
        } else if (kind == "spin") {
            auto *spin = new QSpinBox;
            focus = spin;
            // The spin box's line edit has no public accessor, so it is found as a child.
            expected = spin->findChild<QLineEdit *>();
        } else {
            // expected stays null, because a focused button must yield no text field.
            focus = new QPushButton(QStringLiteral("OK"));
        }
        layout->addWidget(focus);
        QVERIFY(activate(&window));
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        QCOMPARE(SelectionKeeper::focusedEditable(), isTextField ? expected : nullptr);
    }
};

NORVANE_TEST(TstTextSelectionKeeper)
#include "tst_text_selection_keeper.moc"
