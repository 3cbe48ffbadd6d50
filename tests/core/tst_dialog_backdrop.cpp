#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/dialog_leave.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/leave_guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using norvane::test::clickInWindow;
using norvane::test::openDialog;

namespace {

// A dialog as the screens build them: a field, a note that may appear, Cancel and a default OK.
QDialog *makeDialog(QWidget *parent, const QString &name = QStringLiteral("askDialog"))
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(name);
    auto *layout = new QVBoxLayout(dialog);
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("answer"));
    auto *note =
        new QLabel(QStringLiteral("A longer note that shows up later\nover two lines"), dialog);
    note->setObjectName(QStringLiteral("note"));
    note->hide();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    layout->addWidget(field);
    layout->addWidget(note);
    layout->addWidget(cancel);
    layout->addWidget(ok);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

bool inside(const QWidget *outer, const QWidget *w)
{
    return outer && w && (outer == w || outer->isAncestorOf(w));
}

int brightness(const QColor &c)
{
    return c.red() + c.green() + c.blue();
}

} // namespace

class TstDialogBackdrop : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    QWidget *m_page = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_button = nullptr;
    int m_clicks = 0;
    int m_shortcuts = 0;

private slots:
    void init()
    {
        m_clicks = 0;
        m_shortcuts = 0;
        m_window = std::make_unique<QWidget>();
        m_window->setStyleSheet(QStringLiteral("background: white;"));
        auto *layout = new QVBoxLayout(m_window.get());
        m_page = new QWidget(m_window.get());
        m_page->setObjectName(QStringLiteral("page"));
        layout->addWidget(m_page);
        auto *pageLayout = new QVBoxLayout(m_page);
        m_search = new QLineEdit(m_page);
        m_search->setObjectName(QStringLiteral("search"));
        m_button = new QPushButton(QStringLiteral("Reload"), m_page);
        m_button->setObjectName(QStringLiteral("reload"));
        pageLayout->addWidget(m_search);
        pageLayout->addWidget(m_button);
        pageLayout->addStretch(1);
        connect(m_button, &QPushButton::clicked, this, [this] { ++m_clicks; });
        auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), m_page);
        connect(find, &QShortcut::activated, this, [this] { ++m_shortcuts; });
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_search->setFocus();
        QVERIFY(m_search->hasFocus());
    }

    void cleanup() { m_window.reset(); }

    // The dialog is a child of the window, centred over a backdrop that covers it all and
    // dims it, with a shadow around the dialog; the focus moves into the dialog.
    void showsInsideTheWindowCentredOverADimmedPage()
    {
        const QImage before = m_window->grab().toImage();
        QDialog *dialog = makeDialog(m_page);
        DialogBackdrop *backdrop = DialogBackdrop::present(dialog, m_page);
        QVERIFY(backdrop);
        QCOMPARE(openDialog(QStringLiteral("askDialog")), dialog);
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->window(), m_window.get());
        QCOMPARE(DialogBackdrop::of(dialog), backdrop);
        QVERIFY(backdrop->isVisible());
        QCOMPARE(backdrop->geometry(), m_window->rect());
        QVERIFY(qAbs(dialog->geometry().center().x() - m_window->rect().center().x()) <= 1);
        QVERIFY(qAbs(dialog->geometry().center().y() - m_window->rect().center().y()) <= 1);
        QVERIFY(dialog->width() >= dialog->minimumSizeHint().width());
        QVERIFY(dialog->width() >= tokens::dialogMinWidth); // no narrow column of wrapped text
        QVERIFY(inside(dialog, QApplication::focusWidget()));

        const QImage shot = m_window->grab().toImage();
        const QPoint corner(5, m_window->height() - 5);
        QVERIFY(brightness(shot.pixelColor(corner)) < brightness(before.pixelColor(corner)) / 2);
        // Just below the dialog the shadow darkens the backdrop further.
        const QPoint underEdge(dialog->geometry().center().x(), dialog->geometry().bottom() + 4);
        QVERIFY(brightness(shot.pixelColor(underEdge)) < brightness(shot.pixelColor(corner)));
        // The dialog paints its own background, not the backdrop through it.
        QCOMPARE(shot.pixelColor(dialog->geometry().topLeft() + QPoint(2, 2)),
                 dialog->palette().color(QPalette::Window));
        dialog->reject();
    }

    // Clicks beside the dialog, the page's keys and shortcuts go nowhere; a click beside it
    // closes it only when asked to.
    void isModal_data()
    {
        QTest::addColumn<bool>("dismissOnBackdrop");
        QTest::newRow("backdrop keeps the dialog") << false;
        QTest::newRow("backdrop dismisses it") << true;
    }

    void isModal()
    {
        QFETCH(bool, dismissOnBackdrop);
        QDialog *dialog = makeDialog(m_page);
        DialogBackdrop::Options options;
        options.dismissOnBackdrop = dismissOnBackdrop;
        DialogBackdrop::setOptions(dialog, options);
        QSignalSpy finished(dialog, &QDialog::finished);
        DialogBackdrop::present(dialog);

        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("answer"));
        QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(m_shortcuts, 0);
        // Tab past the last button comes back to the first field, not to the page.
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("ok"));
        ok->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ok, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), ok);

        clickInWindow(m_button);
        QCOMPARE(m_clicks, 0);
        QCOMPARE(finished.size(), dismissOnBackdrop ? 1 : 0);
        if (dismissOnBackdrop)
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        else
            QVERIFY(dialog->isVisible());
        // A click on the dialog's own label never dismisses it.
        if (!dismissOnBackdrop) {
            clickInWindow(dialog, QPoint(2, 2));
            QVERIFY(dialog->isVisible());
            dialog->reject();
        }
    }

    // However it closes, the result arrives, the focus returns where it was and the very next
    // click lands on the page.
    void closingGivesTheResultBackTheFocusAndTheNextClick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("Enter presses the default button") << "enter" << int(QDialog::Accepted);
        QTest::newRow("Escape rejects") << "escape" << int(QDialog::Rejected);
        QTest::newRow("Cancel clicked") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("done() from code") << "done" << 7;
    }

    void closingGivesTheResultBackTheFocusAndTheNextClick()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        QPointer<QDialog> dialog = makeDialog(m_page);
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        QPointer<DialogBackdrop> backdrop = DialogBackdrop::present(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("answer"));
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("42"));

        if (how == QLatin1String("enter"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else if (how == QLatin1String("cancel"))
            clickInWindow(dialog->findChild<QPushButton *>(QStringLiteral("cancel")));
        else
            dialog->done(code);

        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), code);
        QCOMPARE(dialog->result(), code);
        QCOMPARE(field->text(), QStringLiteral("42")); // still there to be read
        QVERIFY(!openDialog());
        QVERIFY(backdrop && !backdrop->isVisible());
        QCOMPARE(QApplication::focusWidget(), m_search);
        QCOMPARE(m_window->childAt(m_button->mapTo(m_window.get(), m_button->rect().center())),
                 m_button);
        clickInWindow(m_button);
        QCOMPARE(m_clicks, 1);
        QTest::keyClick(m_search, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(m_shortcuts, 1);

        delete dialog.data();
        QTRY_VERIFY(backdrop.isNull());
    }

    // A plain dialog whose inputs a leave guard watches: Escape, a click beside it, its Cancel
    // through dialog_leave or wired straight to reject(), and a close() ask before typed input
    // goes; an untouched one closes at once.
    void typedInputIsAskedAboutBeforeItGoes_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("answer"); // "", "keep" or "discard"
        for (const char *way : {"escape", "beside", "cancel", "reject", "close"}) {
            QTest::addRow("%s, untouched", way) << QString::fromLatin1(way) << false << QString();
            QTest::addRow("%s, typed, keep", way)
                << QString::fromLatin1(way) << true << QStringLiteral("keep");
            QTest::addRow("%s, typed, discard", way)
                << QString::fromLatin1(way) << true << QStringLiteral("discard");
        }
    }
    void typedInputIsAskedAboutBeforeItGoes()
    {
        QFETCH(QString, way);
        QFETCH(bool, typed);
        QFETCH(QString, answer);
        QPointer<QDialog> dialog = makeDialog(m_page);
        DialogBackdrop::setOptions(dialog, DialogBackdropOptions{.dismissOnBackdrop = true});
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancel"));
        if (way == QLatin1String("cancel")) {
            QObject::disconnect(cancel, nullptr, dialog, nullptr);
            QObject::connect(cancel, &QPushButton::clicked, dialog,
                             [d = dialog.data()] { dialog_leave::cancel(d); });
        }
        new LeaveGuard(dialog);
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        QSignalSpy rejected(dialog.data(), &QDialog::rejected);
        DialogBackdrop::present(dialog, m_page);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("answer"));
        QCOMPARE(QApplication::focusWidget(), field);
        if (typed)
            QTest::keyClicks(field, QStringLiteral("Meera"));
        // Without a navigator the question runs its own loop: it is answered from a timer.
        bool asked = false;
        bool openWhileAsked = false;
        QTimer answering;
        answering.setInterval(10);
        QObject::connect(&answering, &QTimer::timeout, dialog, [&] {
            auto *q = dialog->findChild<QDialog *>(QStringLiteral("leaveGuardDialog"));
            if (!q || !q->isVisible() || asked)
                return;
            asked = true;
            openWhileAsked = dialog->isVisible() && finished.isEmpty();
            q->findChild<QPushButton *>(answer == QLatin1String("discard")
                                            ? QStringLiteral("leaveGuardDiscard")
                                            : QStringLiteral("leaveGuardKeep"))
                ->click();
        });
        answering.start();
        if (way == QLatin1String("escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else if (way == QLatin1String("beside"))
            QTest::mouseClick(DialogBackdrop::of(dialog), Qt::LeftButton, {}, QPoint(4, 4));
        else if (way == QLatin1String("close"))
            dialog->close();
        else
            QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::qWait(30);
        answering.stop();
        QCOMPARE(asked, typed); // typed input never goes without asking
        if (asked)
            QVERIFY(openWhileAsked);
        if (answer == QLatin1String("keep")) {
            QTest::qWait(50);
            QVERIFY(dialog->isVisible());
            QCOMPARE(finished.size(), 0);
            QCOMPARE(rejected.size(), 0);
            QCOMPARE(field->text(), QStringLiteral("Meera"));
            dialog->done(QDialog::Accepted);
            QCOMPARE(finished.size(), 1); // its signals are its own again
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        } else {
            QTRY_COMPARE(finished.size(), 1);
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
            QCOMPARE(rejected.size(), 1);
            QVERIFY(!dialog->isVisible());
        }
        delete dialog.data();
    }

    // Two leave guards over the dialog's inputs (the dialog's own and its form's): leaving asks
    // once, and a discard lets the dialog go, whatever way it is left.
    void twoGuardsAskOnce_data()
    {
        QTest::addColumn<bool>("guardedDialog");
        QTest::addColumn<bool>("escape");
        QTest::newRow("plain, escape") << false << true;
        QTest::newRow("plain, cancel to reject") << false << false;
        QTest::newRow("guarded, escape") << true << true;
        QTest::newRow("guarded, cancel to reject") << true << false;
    }
    void twoGuardsAskOnce()
    {
        QFETCH(bool, guardedDialog);
        QFETCH(bool, escape);
        QPointer<QDialog> dialog;
        if (guardedDialog) {
            auto *guarded = new GuardedDialog<QDialog>(m_page);
            dialog = guarded;
            auto *layout = new QVBoxLayout(guarded);
            auto *field = new QLineEdit(guarded);
            field->setObjectName(QStringLiteral("answer"));
            auto *cancel = new QPushButton(QStringLiteral("Cancel"), guarded);
            cancel->setObjectName(QStringLiteral("cancel"));
            layout->addWidget(field);
            layout->addWidget(cancel);
            QObject::connect(cancel, &QPushButton::clicked, guarded, &QDialog::reject);
            guarded->guardInputs();
        } else {
            dialog = makeDialog(m_page);
            dialog_leave::guard(dialog);
        }
        new LeaveGuard(dialog); // the form's own
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        DialogBackdrop::present(dialog, m_page);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("answer"));
        QTest::keyClicks(field, QStringLiteral("Meera"));
        int asked = 0;
        QTimer answering;
        answering.setInterval(10);
        QObject::connect(&answering, &QTimer::timeout, dialog, [&] {
            auto *q = dialog->findChild<QDialog *>(QStringLiteral("leaveGuardDialog"));
            if (!q || !q->isVisible() || q->property("answered").toBool())
                return;
            ++asked;
            q->setProperty("answered", true);
            q->findChild<QPushButton *>(QStringLiteral("leaveGuardDiscard"))->click();
        });
        answering.start();
        if (escape)
            QTest::keyClick(field, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancel")),
                              Qt::LeftButton);
        QTRY_COMPARE(finished.size(), 1);
        QTest::qWait(50);
        answering.stop();
        QCOMPARE(asked, 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!LeaveGuard::dirtyWithin(dialog));
        delete dialog.data();
    }

    // The backdrop follows the window's size, and the dialog its content's.
    // Sized by its screen before it showed or not, a dialog grows when a field error or a
    // note appears, and the note is inside it.
    void followsTheWindowAndTheContent_data()
    {
        QTest::addColumn<bool>("sizedBefore");
        QTest::newRow("own size") << false;
        QTest::newRow("resized before it showed") << true;
    }
    void followsTheWindowAndTheContent()
    {
        QFETCH(bool, sizedBefore);
        QDialog *dialog = makeDialog(m_page);
        if (sizedBefore)
            dialog->resize(420, dialog->sizeHint().height());
        DialogBackdrop *backdrop = DialogBackdrop::present(dialog);
        m_window->resize(700, 500);
        QTRY_COMPARE(backdrop->geometry(), m_window->rect());
        QVERIFY(qAbs(dialog->geometry().center().x() - m_window->rect().center().x()) <= 1);

        const int height = dialog->height();
        dialog->findChild<QLabel *>(QStringLiteral("note"))->show();
        QTRY_VERIFY(dialog->height() > height);
        QVERIFY(qAbs(dialog->geometry().center().y() - m_window->rect().center().y()) <= 1);
        QVERIFY(dialog->rect().contains(
            dialog->findChild<QPushButton *>(QStringLiteral("ok"))->geometry()));
        dialog->reject();
    }

    // A dialog with a scroll area stands as tall as the scroll area's content needs, up to the
    // window and its own maximum, and grows when a field error inside the scroll area shows.
    void fitsTheContentOfItsScrollArea_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("capped");
        QTest::newRow("two wrapped cards") << 2 << false;
        QTest::newRow("twenty wrapped cards") << 20 << true;
    }
    void fitsTheContentOfItsScrollArea()
    {
        QFETCH(int, cards);
        QFETCH(bool, capped);
        auto *dialog = new QDialog(m_page);
        dialog->setMaximumWidth(440);
        dialog->setMaximumHeight(490);
        auto *layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLabel(QStringLiteral("Reminders"), dialog));
        auto *scroll = new QScrollArea(dialog);
        scroll->setWidgetResizable(true);
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        for (int i = 0; i < cards; ++i) {
            auto *card = new QLabel(QStringLiteral("Follow up with Kavita Menon about the revised "
                                                   "quote for the family portfolio before Friday"),
                                    inner);
            card->setWordWrap(true);
            column->addWidget(card);
        }
        auto *error = new QLabel(QStringLiteral("Pick a time first"), inner);
        error->hide();
        column->addWidget(error);
        scroll->setWidget(inner);
        layout->addWidget(scroll, 1);
        layout->addWidget(new QPushButton(QStringLiteral("Later"), dialog));
        DialogBackdrop::present(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QScrollBar *bar = scroll->verticalScrollBar();
        if (capped) {
            QTRY_COMPARE(dialog->height(), 490);
            QVERIFY(bar->maximum() > 0);
        } else {
            QTRY_COMPARE(bar->maximum(), 0); // every card shows whole
            const int height = dialog->height();
            error->show();
            QTRY_VERIFY(dialog->height() > height);
            QTRY_COMPARE(bar->maximum(), 0);
            const QRect shown(error->mapTo(scroll->viewport(), QPoint(0, 0)), error->size());
            QVERIFY(scroll->viewport()->rect().contains(shown));
        }
        dialog->reject();
    }

    // Content that fits the scroll area only without its scroll bar (as wrapped lines that take
    // one more line once the bar narrows them): the dialog stands tall enough that no bar shows.
    void fitsContentThatTheScrollBarWouldWrap()
    {
        // Taller by one line at any width narrower than its scroll area's whole inside.
        class Wrapping : public QWidget
        {
        public:
            QScrollArea *area = nullptr;
            bool hasHeightForWidth() const override { return true; }
            int heightForWidth(int w) const override
            {
                const int whole = area ? area->width() - 2 * area->frameWidth() : 0;
                return w >= whole ? 170 : 186;
            }
            QSize sizeHint() const override { return {300, 170}; }
        };
        auto *dialog = new QDialog(m_page);
        dialog->setMaximumWidth(440);
        dialog->setMaximumHeight(490);
        auto *layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLabel(QStringLiteral("2 follow-ups today"), dialog));
        auto *scroll = new QScrollArea(dialog);
        scroll->setWidgetResizable(true);
        auto *inner = new Wrapping;
        inner->area = scroll;
        QSizePolicy policy = inner->sizePolicy();
        policy.setHeightForWidth(true);
        inner->setSizePolicy(policy);
        scroll->setWidget(inner);
        layout->addWidget(scroll, 1);
        layout->addWidget(new QPushButton(QStringLiteral("Later"), dialog));
        DialogBackdrop::present(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QTest::qWait(50);
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(scroll->viewport()->height() >= inner->heightForWidth(scroll->viewport()->width()));
        dialog->reject();
    }

    // Content deep inside the dialog that needs more room later (an address a look-up fills in,
    // a larger font, a part that shows): the dialog fits it as soon as the content's own layout
    // request is handled, not several turns of the event loop later, and stays so. A paint of
    // the window that comes before any of the posted layout requests already shows it fitted
    // and centred.
    void fitsContentThatGrowsLaterAtOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a look-up fills in a longer text") << "text";
        QTest::newRow("a longer text of the dialog's own label") << "title";
        QTest::newRow("a larger font") << "font";
        QTest::newRow("a part inside shows") << "show";
        QTest::newRow("a row of the dialog itself shows") << "row";
        QTest::newRow("a field error in its scroll area") << "scrolled";
    }
    void fitsContentThatGrowsLaterAtOnce()
    {
        QFETCH(QString, change);
        auto *dialog = new QDialog(m_page);
        auto *layout = new QVBoxLayout(dialog);
        auto *title = new QLabel(QStringLiteral("Confirm location"), dialog);
        layout->addWidget(title);
        // dialog > body > box > address, and a part in box that shows later.
        auto *body = new QWidget(dialog);
        auto *bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(0, 0, 0, 0);
        auto *box = new QWidget(body);
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        auto *address = new QLabel(QStringLiteral("Finding the address..."), box);
        boxColumn->addWidget(address);
        auto *part = new QLabel(QStringLiteral("Meeting venue\nClient office"), box);
        part->hide();
        boxColumn->addWidget(part);
        bodyColumn->addWidget(box);
        layout->addWidget(body);
        auto *scroll = new QScrollArea(dialog);
        scroll->setWidgetResizable(true);
        auto *inner = new QWidget;
        auto *innerColumn = new QVBoxLayout(inner);
        auto *error = new QLabel(QStringLiteral("Pick a time first\nfrom the list"), inner);
        error->hide();
        for (const char *time : {"10:00 AM", "11:30 AM", "02:00 PM", "04:30 PM"})
            innerColumn->addWidget(new QLabel(QString::fromLatin1(time), inner));
        innerColumn->addWidget(error);
        scroll->setWidget(inner);
        layout->addWidget(scroll);
        auto *row = new QPushButton(QStringLiteral("Send a file"), dialog);
        row->setMinimumHeight(40);
        row->hide();
        layout->addWidget(row);
        layout->addWidget(new QPushButton(QStringLiteral("START MEETING"), dialog));
        DialogBackdrop::present(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QTest::qWait(50);
        const int before = dialog->height();
        const QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_COMPARE(bar->maximum(), 0);

        if (change == QLatin1String("title")) {
            title->setText(QStringLiteral("Confirm the location\nof the meeting with\nthe client"));
        } else if (change == QLatin1String("text")) {
            address->setText(QStringLiteral("12, MG Road\nBengaluru 560001\nnear the metro"));
        } else if (change == QLatin1String("font")) {
            QFont font = address->font();
            font.setPointSize(font.pointSize() * 3);
            address->setFont(font);
        } else if (change == QLatin1String("show")) {
            part->show();
        } else if (change == QLatin1String("row")) {
            row->show();
        } else {
            error->show();
        }
        const auto fits = [dialog] {
            const int need = dialog->layout()->minimumSize().height();
            return dialog->height() >= need
                       ? QString()
                       : QStringLiteral("needs %1, has %2").arg(need).arg(dialog->height());
        };
        // When the window paints before any posted event comes, and after one turn of the event
        // loop's layout requests (those posted until then).
        QEvent paint(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(m_window.get(), &paint);
        const QRect painted = dialog->geometry();
        QVERIFY2(fits().isEmpty(), qPrintable(fits()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY2(fits().isEmpty(), qPrintable(fits()));
        if (change == QLatin1String("scrolled"))
            QCOMPARE(bar->maximum(), 0);
        QVERIFY(dialog->height() > before);
        // Settled, it still fits, centred in the window.
        QTest::qWait(50);
        QVERIFY2(fits().isEmpty(), qPrintable(fits()));
        QVERIFY(qAbs(dialog->geometry().center().y() - m_window->rect().center().y()) <= 1);
        QTRY_COMPARE(bar->maximum(), 0);
        QCOMPARE(painted, dialog->geometry());
        dialog->reject();
    }

    // A dialog built in a locale whose weeks start on Sunday, shown over a window whose weeks
    // start on Monday (the window was made before the India locale became the default): its
    // month calendar keeps the highlight on the selected day.
    void calendarKeepsItsHighlightUnderTheWindowsLocale()
    {
        const QLocale before;
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        m_window->setLocale(QLocale::c());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::India));
        auto *dialog = new QDialog(m_page);
        auto *layout = new QVBoxLayout(dialog);
        auto *calendar = new QCalendarWidget(dialog);
        calendar->setSelectedDate(QDate(2026, 12, 28));
        layout->addWidget(calendar);
        DialogBackdrop::present(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        auto *days =
            calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        QCOMPARE(days->currentIndex().data().toInt(), 28);
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 28));
        dialog->reject();
    }

    // A dialog opened from a dialog lies over it; closing it gives the focus back to the first
    // dialog, and the page only gets it back when that one closes too.
    void dialogOverDialog()
    {
        QDialog *first = makeDialog(m_page, QStringLiteral("first"));
        DialogBackdrop::present(first);
        auto *ok = first->findChild<QPushButton *>(QStringLiteral("ok"));
        ok->setFocus();
        QDialog *second = makeDialog(first, QStringLiteral("second"));
        DialogBackdrop::present(second);
        QCOMPARE(openDialog(), second);
        QVERIFY(inside(second, QApplication::focusWidget()));
        // Clicks on the first dialog go nowhere while the second is up.
        QSignalSpy firstDone(first, &QDialog::finished);
        clickInWindow(first->findChild<QPushButton *>(QStringLiteral("cancel")));
        QCOMPARE(firstDone.size(), 0);

        second->reject();
        QCOMPARE(openDialog(), first);
        QCOMPARE(QApplication::focusWidget(), ok);
        first->reject();
        QCOMPARE(QApplication::focusWidget(), m_search);
    }

    // The dialog still dies with the widget it was created under, and the backdrop with it;
    // code inside it still sees that widget as its parent.
    void diesWithItsCreator()
    {
        auto *panel = new QWidget(m_page);
        panel->setStyleSheet(QStringLiteral("QPushButton#ok { color: rgb(1, 2, 3); }"));
        panel->show();
        QPointer<QDialog> dialog = makeDialog(panel);
        QPointer<DialogBackdrop> backdrop = DialogBackdrop::present(dialog);
        QCOMPARE(DialogBackdrop::logicalParent(backdrop), panel);
        // The creator's style sheet still reaches the dialog.
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("ok"));
        QCOMPARE(ok->palette().color(QPalette::ButtonText), QColor(1, 2, 3));

        delete panel;
        QVERIFY(dialog.isNull());
        QTRY_VERIFY(backdrop.isNull());
        QCOMPARE(QApplication::focusWidget(), m_search);
        clickInWindow(m_button);
        QCOMPARE(m_clicks, 1);
    }

    // Without a shown window there is nothing to show it in: it opens as a window of its own.
    void withoutAWindowItIsAWindow()
    {
        QWidget hidden;
        QDialog *dialog = makeDialog(&hidden);
        QVERIFY(!DialogBackdrop::present(dialog));
        QVERIFY(dialog->isWindow());
        QVERIFY(dialog->isVisible());
        QCOMPARE(openDialog(QStringLiteral("askDialog")), dialog);
        dialog->reject();
    }
};

NORVANE_TEST(TstDialogBackdrop)
#include "tst_dialog_backdrop.moc"
