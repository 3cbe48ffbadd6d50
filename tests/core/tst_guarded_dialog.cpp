/*
 * Drives one dialog per data row through a single way out and checks three things: whether a
 * question was raised, whether the dialog was still open while it was, and how the dialog ended.
 * The dialog holds one text field and a Cancel button, and the row decides whether text is typed
 * first. Both kinds share all steps except how the guard is installed and what Cancel calls.
 * Because the question can hold up the very call that triggers it, a timer started beforehand
 * gives the answer.
 */
#include "support/norvane_test.h"

#include "core/widgets/dialog_leave.h"
#include "core/widgets/guarded_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// A dialog with typed input asks before any way out but accepting drops it; an untouched one,
// or an accepted one, closes at once. The dialog class and the functions for a plain dialog
// behave alike.
class TstGuardedDialog : public QObject
{
    Q_OBJECT

private slots:
    // The loops give 2 x (3 x 3 + 1) = 20 rows, and the two rows after them run for the class
    // only. An empty answer means that no question may appear. The result -1 cannot clash with a
    // real one, as Rejected is 0 and Accepted is 1.
    void waysOut_data()
    {
        QTest::addColumn<QString>("kind"); // "class": GuardedDialog; "plain": dialog_leave
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("answer"); // "", "keep" or "discard"
        QTest::addColumn<int>("result");     // -1: still open
        for (const char *kind : {"class", "plain"}) {
            const QString k = QString::fromLatin1(kind);
            for (const char *way : {"cancel", "escape", "close"}) {
                const QString w = QString::fromLatin1(way);
                QTest::addRow("%s, %s, untouched", kind, way)
                    << k << w << false << QString() << int(QDialog::Rejected);
                QTest::addRow("%s, %s, typed, keep", kind, way)
                    << k << w << true << QStringLiteral("keep") << -1;
                QTest::addRow("%s, %s, typed, discard", kind, way)
                    << k << w << true << QStringLiteral("discard") << int(QDialog::Rejected);
            }
            QTest::addRow("%s, accept, typed", kind)
                << k << QStringLiteral("accept") << true << QString() << int(QDialog::Accepted);
        }
        // A click beside the dialog (its host rejects it) is a way out like the others.
        QTest::newRow("class, done(Rejected), typed, keep")
            << QStringLiteral("class") << QStringLiteral("done") << true << QStringLiteral("keep")
            << -1;
        // A field made after the guard is watched from the first show.
        QTest::newRow("class, field added later, typed, discard")
            << QStringLiteral("class") << QStringLiteral("late") << true
            << QStringLiteral("discard") << int(QDialog::Rejected);
    }
    void waysOut()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(bool, typed);
        QFETCH(QString, answer);
        QFETCH(int, result);
        const bool late = way == QLatin1String("late");
        // Stays null for the plain kind; the steps below use that to choose between the two
        // setups.
        auto *guarded = kind == QLatin1String("class") ? new GuardedDialog<QDialog> : nullptr;
        QPointer<QDialog> dialog = guarded ? guarded : new QDialog;
        // The dialog must outlive its closing, because its visibility and the guard's state are
        // read afterwards.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        // In the "late" row the guard is installed while the dialog has no children yet, so the
        // field can only be found afterwards.
        if (guarded && late)
            guarded->guardInputs();
        auto *layout = new QVBoxLayout(dialog);
        auto *field = new QLineEdit(dialog);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
        // Buttons in a QDialog are auto-default unless told otherwise, which would let Enter in
        // the field press Cancel.
        cancel->setAutoDefault(false);
        layout->addWidget(field);
        layout->addWidget(cancel);
        if (guarded) {
            if (!late)
                guarded->guardInputs();
            QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        } else {
            dialog_leave::guard(dialog);
            // The dialog is also the context object, so the connection ends with it and the
            // captured pointer is not used after that.
            QObject::connect(cancel, &QPushButton::clicked, dialog,
                             [d = dialog.data()] { dialog_leave::cancel(d); });
        }
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (typed) {
            field->setFocus();
            // Key events make the line edit emit textEdited, which setText would not do.
            QTest::keyClicks(field, QStringLiteral("Meera"));
        }
        // Without a navigator the question runs its own loop: it is answered from a timer.
        bool asked = false;
        bool openWhileAsked = false;
        QTimer answering;
        answering.setInterval(10);
        // Looks for the question by object name every 10 ms. The flag is set before the click, so
        // later ticks return early and one answer at most is given.
        QObject::connect(&answering, &QTimer::timeout, dialog, [&] {
            auto *q = dialog->findChild<QDialog *>(QStringLiteral("leaveGuardDialog"));
            if (!q || !q->isVisible() || asked)
                return;
            asked = true;
            // Sampled before the click, since answering may close the dialog and hide a finish
            // that came too early.
            openWhileAsked = dialog->isVisible() && finished.isEmpty();
            q->findChild<QPushButton *>(answer == QLatin1String("discard")
                                            ? QStringLiteral("leaveGuardDiscard")
                                            : QStringLiteral("leaveGuardKeep"))
                ->click();
        });
        // Has to run before the way out is taken: that call may not return until the question is
        // answered.
        answering.start();
        if (way == QLatin1String("cancel") || late)
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (way == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (way == QLatin1String("close"))
            dialog->close();
        else if (way == QLatin1String("done"))
            dialog->done(QDialog::Rejected);
        else if (way == QLatin1String("accept"))
            dialog->accept();
        // Leaves room for about three ticks, so that a question nobody expects is noticed too.
        QTest::qWait(30);
        answering.stop();
        QCOMPARE(asked, !answer.isEmpty()); // typed input never goes without asking
        if (asked)
            QVERIFY(openWhileAsked);
        // The extra wait gives a delayed close time to show itself before the dialog is declared
        // still open with its text intact.
        if (result < 0) {
            QTest::qWait(50);
            QVERIFY(dialog->isVisible());
            QCOMPARE(finished.count(), 0);
            QCOMPARE(field->text(), QStringLiteral("Meera"));
        } else {
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(finished.first().first().toInt(), result);
            QVERIFY(!dialog->isVisible());
        }
        // Accepting has to leave the guard with nothing unsaved, although text was typed in this
        // row.
        if (guarded && result == QDialog::Accepted)
            QVERIFY(!guarded->leaveGuard()->isDirty());
        delete dialog;
    }
};

NORVANE_TEST(TstGuardedDialog)

#include "tst_guarded_dialog.moc"
