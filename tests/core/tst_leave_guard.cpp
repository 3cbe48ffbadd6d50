/*
 * Opens a window on a route that holds a small form, leaves it by each way in turn, and checks
 * whether a question comes up first. Each test starts with openForm, which builds the window in
 * the shared fixture, then types into the field or leaves it alone. leaveBy starts the way out and
 * question waits for the dialog, whose buttons the test then clicks. Outcomes are read off the
 * route, the window's visibility or the sheet, and cleanup closes the window after each test.
 * Further tests read the drawn dialog, and cover a bypass, a form marked clean and a sheet.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page holding one field and a Cancel that leaves through its guard.
QWidget *makeForm()
{
    // The object names set here are how the tests find the field, the button and the guard again;
    // the form owns all three, so they go with it.
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("form"));
    auto *layout = new QVBoxLayout(form);
    auto *field = new QLineEdit(form);
    field->setObjectName(QStringLiteral("field"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), form);
    cancel->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(field);
    layout->addWidget(cancel);
    auto *guard = new LeaveGuard(form);
    guard->setObjectName(QStringLiteral("guard"));
    // With the guard as context object the connection ends when the guard is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(cancel, &QPushButton::clicked, guard, [guard] { guard->leave(); });
    return form;
}

// Waits up to two seconds for the dialog to be on show and returns null when it never is. The
// lookup is repeated on each poll because the dialog may be made only after the way out has
// started.
QDialog *question(QWidget *window)
{
    QDialog *dialog = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            dialog = window->findChild<QDialog *>(QStringLiteral("leaveGuardDialog"));
            return dialog && dialog->isVisible();
        },
        2000);
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

// Typed input is never dropped without asking, whichever way the user leaves; an untouched
// form goes at once.
class TstLeaveGuard : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture m_fx;

    void openForm()
    {
        // Both plain routes hold an empty widget with no guard, so a question can only come from
        // the form.
        QVERIFY(m_fx.open(
            QSize(900, 700),
            [](Navigator &nav) {
                nav.registerRoute(QStringLiteral("/home"),
                                  [](const QVariantMap &) { return new QWidget; });
                nav.registerRoute(QStringLiteral("/other"),
                                  [](const QVariantMap &) { return new QWidget; });
                nav.registerRoute(QStringLiteral("/form"),
                                  [](const QVariantMap &) { return makeForm(); });
            },
            QStringLiteral("/home")));
        LeaveGuard::guardWindow(m_fx.window.get());
        // The form is pushed above /home, which gives back() a page to return to.
        m_fx.pushRoute(QStringLiteral("/form"));
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/form")));
    }

    // Looks up the page on show at each call, so after a route change it gives another widget. A
    // test that follows one page across a leave has to hold its own pointer.
    QWidget *form() const { return m_fx.nav->currentPage(); }

    // Leaves the form the way named; true when the way was taken.
    void leaveBy(const QString &way)
    {
        // The names must match those in waysOut_data: any other string falls through and nothing
        // is left. The two detached navigations are not waited for, so control returns to the
        // test, which still has to answer the question.
        if (way == QLatin1String("cancel"))
            QTest::mouseClick(form()->findChild<QPushButton *>(QStringLiteral("cancel")),
                              Qt::LeftButton);
        else if (way == QLatin1String("back"))
            m_fx.nav->back();
        else if (way == QLatin1String("route change"))
            detach(m_fx.nav->replace(QStringLiteral("/other")));
        else if (way == QLatin1String("portal switch"))
            detach(m_fx.nav->pushAndRemoveAll(QStringLiteral("/other")));
        else if (way == QLatin1String("window close"))
            m_fx.window->close();
    }

private slots:
    // Qt Test runs this after each test function and each data row, also when a check failed and
    // returned early, so no window carries over to the next row.
    void cleanup() { m_fx.close(); }

    void waysOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("discard");
        // Three rows for each of five ways make fifteen. Untouched has no discard variant, since
        // no question is expected there to answer.
        for (const char *way :
             {"cancel", "back", "route change", "portal switch", "window close"}) {
            QTest::addRow("%s, untouched", way) << QString::fromLatin1(way) << false << false;
            QTest::addRow("%s, typed, keep editing", way)
                << QString::fromLatin1(way) << true << false;
            QTest::addRow("%s, typed, discard", way) << QString::fromLatin1(way) << true << true;
        }
    }
    void waysOut()
    {
        QFETCH(QString, way);
        QFETCH(bool, typed);
        QFETCH(bool, discard);
        openForm();
        // A QPointer, because leaving may delete the page: it turns null then instead of dangling.
        QPointer<QWidget> page = form();
        QVERIFY(page);
        if (typed) {
            auto *field = page->findChild<QLineEdit *>(QStringLiteral("field"));
            field->setFocus();
            // Key events take the path of real typing; setText would not emit textEdited.
            QTest::keyClicks(field, QStringLiteral("Meera"));
        }
        leaveBy(way);
        // Closing is judged by the window's visibility, the other four ways by the route.
        const bool windowWay = way == QLatin1String("window close");
        if (!typed) {
            if (windowWay) {
                QTRY_VERIFY(!m_fx.window->isVisible());
            } else {
                QTRY_VERIFY(m_fx.nav->currentRoute() != QLatin1String("/form"));
            }
            // Looked for only after the way out is complete, so a question raised along the way
            // and still there would be found.
            QVERIFY(!m_fx.window->findChild<QDialog *>(QStringLiteral("leaveGuardDialog")));
            return;
        }
        QDialog *asked = question(m_fx.window.get());
        QVERIFY2(asked, "typed input went without asking");
        // While the question is open nothing may have happened yet: the page is alive, its route
        // is on top and the window is still shown.
        QVERIFY(page);
        QCOMPARE(m_fx.nav->pageRoutes().last(), QStringLiteral("/form"));
        QVERIFY(m_fx.window->isVisible());
        QTest::mouseClick(asked->findChild<QPushButton *>(discard
                                                              ? QStringLiteral("leaveGuardDiscard")
                                                              : QStringLiteral("leaveGuardKeep")),
                          Qt::LeftButton);
        if (!discard) {
            // Staying gives no change to wait for, so the event loop gets 50 ms in which a wrong
            // leave would show.
            QTest::qWait(50);
            QCOMPARE(m_fx.nav->pageRoutes().last(), QStringLiteral("/form"));
            QVERIFY(m_fx.window->isVisible());
            QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("field"))->text(),
                     QStringLiteral("Meera"));
            return;
        }
        if (windowWay)
            QTRY_VERIFY(!m_fx.window->isVisible());
        else
            QTRY_VERIFY(m_fx.nav->pageRoutes().last() != QLatin1String("/form"));
    }

    // Under the application's look, Discard is drawn red and Keep editing keeps the brand
    // fill: the two ways out never look alike. Read off the drawn buttons.
    void discardLooksDestructive()
    {
        // Made before the window opens and kept to the end of the test, so the dialog is built and
        // drawn under this look.
        norvane::test::AppLookScope look;
        openForm();
        auto *field = form()->findChild<QLineEdit *>(QStringLiteral("field"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Meera"));
        leaveBy(QStringLiteral("cancel"));
        QDialog *asked = question(m_fx.window.get());
        QVERIFY(asked);
        const auto fill = [](QPushButton *b) {
            // The grabbed image is in device pixels while widget sizes are logical, hence the
            // scaling. At a ratio of 2, a button 36 high is read at x 12, y 36 of an image 72
            // high.
            const QImage shot = b->grab().toImage();
            // Just inside the left end, halfway down: the fill, clear of the text.
            return shot.pixelColor(int(6 * shot.devicePixelRatio()),
                                   int(b->height() / 2 * shot.devicePixelRatio()));
        };
        auto *discard = asked->findChild<QPushButton *>(QStringLiteral("leaveGuardDiscard"));
        auto *keep = asked->findChild<QPushButton *>(QStringLiteral("leaveGuardKeep"));
        QVERIFY(discard && keep);
        QTRY_VERIFY(discard->isVisible());
        const QColor red = theme::color(theme::danger);
        const QColor drawn = fill(discard);
        // The three channel differences are summed: 8 off in each gives 24 and passes, 25 off in
        // one channel alone fails.
        QVERIFY2(qAbs(drawn.red() - red.red()) + qAbs(drawn.green() - red.green()) +
                         qAbs(drawn.blue() - red.blue()) <= 24,
                 qPrintable(drawn.name()));
        QVERIFY2(fill(keep) != drawn, qPrintable(fill(keep).name()));
        // Answers the question, so it is not left waiting when cleanup closes the window.
        QTest::mouseClick(keep, Qt::LeftButton);
    }

    // The question's words and buttons stand clear of its edges, and Keep editing is the quiet
    // way back beside the red Discard.
    void questionStandsClearOfItsEdges()
    {
        norvane::test::AppLookScope look;
        openForm();
        auto *field = form()->findChild<QLineEdit *>(QStringLiteral("field"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Meera"));
        leaveBy(QStringLiteral("cancel"));
        QDialog *asked = question(m_fx.window.get());
        QVERIFY(asked);
        auto *keep = asked->findChild<QPushButton *>(QStringLiteral("leaveGuardKeep"));
        QTRY_VERIFY(keep && keep->isVisible());
        for (const char *name : {"leaveGuardTitle", "leaveGuardText", "leaveGuardKeep",
                                 "leaveGuardDiscard"}) {
            auto *w = asked->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w, name);
            // mapTo gives the position in the dialog's own coordinates, however deeply the widget
            // is nested.
            const QRect r(w->mapTo(asked, QPoint(0, 0)), w->size());
            // Margins of 20 at the sides and 16 above and below: a 400 by 200 dialog leaves 360 by
            // 168 for the contents.
            const QRect inner = asked->rect().adjusted(20, 16, -20, -16);
            QVERIFY2(inner.contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                                       .arg(QLatin1String(name))
                                                       .arg(r.x())
                                                       .arg(r.y())
                                                       .arg(r.width())
                                                       .arg(r.height())
                                                       .arg(asked->width())
                                                       .arg(asked->height())));
        }
        QCOMPARE(keep->property(theme::variantProperty).toString(),
                 QLatin1String(theme::variantText));
        QTest::mouseClick(keep, Qt::LeftButton);
    }

    // A saved form goes at once; a session that ended takes the user to the login unasked.
    void cleanAndBypassed()
    {
        openForm();
        auto *field = form()->findChild<QLineEdit *>(QStringLiteral("field"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("x"));
        auto *guard = form()->findChild<LeaveGuard *>(QStringLiteral("guard"));
        // Shows that the typing was noticed; without this the unasked leave below would prove
        // nothing.
        QVERIFY(guard->isDirty());
        {
            // The bypass lasts for this block only. The route is waited for after it has ended, so
            // the navigation must have taken it into account by then.
            LeaveGuard::Bypass ended;
            detach(m_fx.nav->pushAndRemoveAll(QStringLiteral("/other")));
        }
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/other"));
        QVERIFY(!m_fx.window->findChild<QDialog *>(QStringLiteral("leaveGuardDialog")));

        // This form now lies above /other, so going back ends there and not at /home.
        m_fx.pushRoute(QStringLiteral("/form"));
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/form")));
        field = form()->findChild<QLineEdit *>(QStringLiteral("field"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("y"));
        // The typed text stays in the field; only the guard's state is reset, and that alone must
        // let back() through.
        form()->findChild<LeaveGuard *>(QStringLiteral("guard"))->markClean();
        m_fx.nav->back();
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/other"));
    }

    // A sheet's Escape asks while its form holds typed input.
    void sheetEscape()
    {
        openForm();
        QWidget *content = makeForm();
        SheetHost *sheet = SheetHost::open(m_fx.window.get(), content);
        // The sheet may be deleted once it closes, so the last check accepts either a null pointer
        // or a closed sheet.
        QPointer<SheetHost> alive(sheet);
        // Searched in the sheet's content, because the page beneath holds a form with the same
        // object names.
        auto *field = content->findChild<QLineEdit *>(QStringLiteral("field"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("z"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QDialog *asked = question(m_fx.window.get());
        QVERIFY(asked);
        QVERIFY(alive && alive->isOpen());
        QTest::mouseClick(asked->findChild<QPushButton *>(QStringLiteral("leaveGuardDiscard")),
                          Qt::LeftButton);
        QTRY_VERIFY(!alive || !alive->isOpen());
    }
};

NORVANE_TEST(TstLeaveGuard)

#include "tst_leave_guard.moc"
