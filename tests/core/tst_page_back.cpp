#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/page_back.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page with a bar holding its back control, and a field.
QWidget *makePage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *bar = new QWidget;
    auto *row = new QVBoxLayout(bar);
    auto *back = new HeaderIconButton(QStringLiteral("arrow_back"), Qt::black);
    back->setObjectName(QStringLiteral("back"));
    QObject::connect(back, &QAbstractButton::clicked, page, [page] { Navigator::of(page)->back(); });
    row->addWidget(back);
    page_back::attach(back, true);
    column->addWidget(bar);
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    column->addWidget(field);
    // A scrolled part, as most pages have: the scroll area takes the arrow keys too.
    auto *scroll = new QScrollArea;
    auto *content = new QWidget;
    auto *lines = new QVBoxLayout(content);
    auto *action = new QPushButton(QStringLiteral("Delete"));
    action->setObjectName(QStringLiteral("action"));
    lines->addWidget(action);
    auto *plain = new QWidget;
    plain->setObjectName(QStringLiteral("plain"));
    plain->setFocusPolicy(Qt::StrongFocus);
    lines->addWidget(plain);
    scroll->setWidget(content);
    column->addWidget(scroll);
    return page;
}

} // namespace

// The frame's back control shows while its page stands above another, and the back keys that
// reach the window unused go back through it.
class TstPageBack : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture m_fx;

    QWidget *openPage()
    {
        m_fx.pushRoute(QStringLiteral("/page"));
        if (!m_fx.waitForRoute(QStringLiteral("/page")))
            return nullptr;
        QWidget *page = m_fx.nav->currentPage();
        auto *field = page->findChild<QLineEdit *>(QStringLiteral("field"));
        field->setFocus();
        (void)QTest::qWaitFor([&] { return field->hasFocus(); }, 2000);
        return page;
    }

private slots:
    void init()
    {
        QVERIFY(m_fx.open(
            QSize(800, 600),
            [](Navigator &nav) {
                nav.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
                nav.registerRoute(QStringLiteral("/page"), [](const QVariantMap &) { return makePage(); });
            },
            QStringLiteral("/home")));
        m_fx.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_fx.window.get()));
    }
    void cleanup() { m_fx.close(); }

    void backKeysGoBack_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("escape") << 0;
        QTest::newRow("alt+left") << 1;
        QTest::newRow("back key") << 2;
        QTest::newRow("mouse back button") << 3;
    }
    void backKeysGoBack()
    {
        QFETCH(int, way);
        QWidget *page = openPage();
        QVERIFY(page);
        QCOMPARE(page_back::backControl(page), page->findChild<QAbstractButton *>(QStringLiteral("back")));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (way == 0)
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (way == 1)
            QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
        else if (way == 2)
            QTest::keyClick(focus, Qt::Key_Back);
        else
            QTest::mouseClick(focus, Qt::BackButton);
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/home")));
    }

    // A button or a scroll area on the way up takes the arrow keys whatever the modifiers: for
    // them Alt+Left is still the way back.
    void altLeftInAScrolledPartGoesBack_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("button") << QStringLiteral("action");
        QTest::newRow("plain widget") << QStringLiteral("plain");
    }
    void altLeftInAScrolledPartGoesBack()
    {
        QFETCH(QString, focus);
        QWidget *page = openPage();
        QVERIFY(page);
        auto *holder = page->findChild<QWidget *>(focus);
        holder->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return holder->hasFocus(); }, 2000));
        QTest::keyClick(holder, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/home")));
    }

    // Alone on the stack the page has no back control; a dialog over it takes Escape for
    // itself; a plain Left or a key a field uses is no way back.
    void keysOthersTakeStay()
    {
        detach(m_fx.nav->pushAndRemoveAll(QStringLiteral("/page")));
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/page")));
        QWidget *alone = m_fx.nav->currentPage();
        QVERIFY(QTest::qWaitFor([&] { return alone->isVisible(); }, 2000));
        QVERIFY(!page_back::backControl(alone));

        detach(m_fx.nav->pushAndRemoveAll(QStringLiteral("/home")));
        QWidget *page = openPage();
        QVERIFY(page);
        auto *field = page->findChild<QLineEdit *>(QStringLiteral("field"));
        QTest::keyClicks(field, QStringLiteral("ab"));
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("b"));
        auto *dialog = new QDialog;
        QCoro::Task<int> shown = m_fx.nav->showDialog(dialog);
        QVERIFY(QTest::qWaitFor([&] { return dialog->isVisible(); }, 2000));
        dialog->activateWindow();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return m_fx.nav->isTopRoute(page); }, 2000));
        QTest::qWait(50);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/page"));
    }
};

NORVANE_TEST(TstPageBack)
#include "tst_page_back.moc"
