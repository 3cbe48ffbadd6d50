#include "support/norvane_test.h"

#include "core/widgets/selection_keeper.h"
#include "core/widgets/text_selection_keeper.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest/QtTest>

namespace {

using Selection = std::pair<int, int>; // anchor, caret

const QString kText = QStringLiteral("twenty characters ok"); // 20 characters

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
        QVERIFY(!f.keeper()->isRecording());
        select(edit, 0, 20); // whatever happens to the field meanwhile

        QVERIFY(activate(f.window));
        QTRY_VERIFY(edit->hasFocus());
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
        QVERIFY(!f.keeper()->isRecording());
        select(f.first, 20, 20);
        f.window->setWindowState(Qt::WindowNoState);
        QVERIFY(activate(f.window));

        QTRY_COMPARE(selectionIn(f.first), Selection(3, 9));
        QTRY_VERIFY(f.keeper()->isRecording());
    }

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

        f.keeper()->windowLostFocus();
        select(f.first, 12, 12);
        f.second->setFocus(); // the user clicks into another field
        QElapsedTimer clock;
        clock.start();
        f.keeper()->windowRegainedFocus();
        QVERIFY(f.keeper()->isRestoring());

        QTRY_VERIFY_WITH_TIMEOUT(!f.keeper()->isRestoring(), 2000);
        QVERIFY2(clock.elapsed() >= SelectionKeeper::kRestoreLimitMs - 50,
                 "gave up before the time limit");
        QCOMPARE(selectionIn(f.first), Selection(12, 12));

        // Recording resumed on the field that has the focus now.
        QCOMPARE(f.keeper()->watchedField(), f.second);
        select(f.second, 2, 2);
        QCOMPARE(f.keeper()->savedSelection(), (SelectionKeeper::Selection{2, 2}));
    }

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

    void repeatedReactivationRunsOneRestore()
    {
        Fixture f;
        QVERIFY(activate(f.window));
        f.first->setFocus();
        QTRY_VERIFY(f.first->hasFocus());
        select(f.first, 5, 5);
        f.keeper()->windowLostFocus();
        f.second->setFocus(); // keeps the restore pending until its time limit

        QElapsedTimer clock;
        clock.start();
        f.keeper()->windowRegainedFocus();
        QTest::qWait(300);
        f.keeper()->windowRegainedFocus(); // the same change from the second source
        QTRY_VERIFY_WITH_TIMEOUT(!f.keeper()->isRestoring(), 2000);
        QVERIFY2(clock.elapsed() < SelectionKeeper::kRestoreLimitMs + 250,
                 "the second report started another restore");
    }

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
        QTest::qWait(SelectionKeeper::kRestoreLimitMs + 100);
        QVERIFY(!f.keeper()->isRecording()); // the cancelled limit did not resume recording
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

        QElapsedTimer clock;
        clock.start();
        f.keeper()->windowRegainedFocus();
        delete f.first; // the page holding the field closes
        f.first = nullptr;
        f.second->setFocus();

        QTRY_VERIFY_WITH_TIMEOUT(!f.keeper()->isRestoring(), 2000);
        QVERIFY(clock.elapsed() >= SelectionKeeper::kRestoreLimitMs - 50);
        QVERIFY(f.keeper()->isRecording());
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
            expected = spin->findChild<QLineEdit *>();
        } else {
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
