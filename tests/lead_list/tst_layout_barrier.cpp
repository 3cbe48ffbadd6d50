#include "support/norvane_test.h"

#include "features/lead_list/widgets/layout_barrier.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

} // namespace

// A change inside a held content lays out the content, not the window around it.
class TstLayoutBarrier : public QObject
{
    Q_OBJECT

private slots:
    void aContentChangeStaysInside_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("held") << true;
        QTest::newRow("not held") << false;
    }
    void aContentChangeStaysInside()
    {
        QFETCH(bool, held);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *content = new QWidget;
        content->setMinimumWidth(120);
        auto *column = new QVBoxLayout(content);
        auto *label = new QLabel(QStringLiteral("short"));
        column->addWidget(label);
        column->addStretch(1);
        if (held) {
            auto *barrier = new LayoutBarrier;
            barrier->setContent(content);
            QCOMPARE(barrier->minimumWidth(), 120);
            row->addWidget(barrier, 1);
        } else {
            row->addWidget(content, 1);
        }
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(content->size(), held ? content->parentWidget()->size() : content->size());

        LayoutRequests requests;
        window.installEventFilter(&requests);
        // The content's hints change (as a pane's do when it is filled for another lead).
        label->setText(QStringLiteral("a far longer text than before"));
        content->setMinimumHeight(200);
        QTest::qWait(20);
        QCOMPARE(requests.count == 0, held);
        QTRY_COMPARE(label->text(), QStringLiteral("a far longer text than before"));
        QTRY_VERIFY(label->width() >= label->sizeHint().width());

        // The window's own resize still reaches the content.
        window.resize(600, 300);
        QTRY_VERIFY(content->width() > 500);
    }
};

NORVANE_TEST(TstLayoutBarrier)
#include "tst_layout_barrier.moc"
