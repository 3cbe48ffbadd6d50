#include "support/app_look.h"
#include "support/dropdown_checks.h"
#include "support/norvane_test.h"

#include "core/theme/app_theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

// The application's drop-down lists under its theme: every option shows under the field.
class TstDropdownLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<norvane::test::AppLookScope> m_look;
    std::unique_ptr<QWidget> m_window;

    // A field of count options at the window's top, the second option chosen. The window is
    // tall enough for a list of twelve: a list is kept inside the window it opens from.
    QComboBox *field(int count)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(420, 640);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *box = new QComboBox(m_window.get());
        for (int i = 0; i < count; ++i)
            box->addItem(QStringLiteral("Option %1").arg(i + 1));
        box->setCurrentIndex(count > 1 ? 1 : 0);
        layout->addWidget(box);
        layout->addStretch();
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return box;
    }

private slots:
    void initTestCase() { m_look = std::make_unique<norvane::test::AppLookScope>(); }
    void cleanupTestCase() { m_look.reset(); }

    void cleanup() { m_window.reset(); }

    void everyOptionShows_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
        QTest::newRow("more than ten") << 12;
    }
    void everyOptionShows()
    {
        QFETCH(int, count);
        QComboBox *box = field(count);
        QVERIFY(box);
        const QString fault = norvane::test::dropdownListFault(box);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Options beyond the window's height scroll inside a list that stays inside it.
    void longListStaysOnScreen()
    {
        QComboBox *box = field(400);
        QVERIFY(box);
        box->showPopup();
        QWidget *list = box->view()->window();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(box->screen()->availableGeometry().contains(list->geometry()));
        QVERIFY(QRect(m_window->mapToGlobal(QPoint(0, 0)), m_window->size())
                    .contains(list->geometry()));
        QVERIFY(box->view()->verticalScrollBar()->maximum() > 0);
        box->hidePopup();
    }
};

NORVANE_TEST(TstDropdownLists)
#include "tst_dropdown_lists.moc"
