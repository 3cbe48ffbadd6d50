#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "app/mouse_drag_scroller.h"
#include "app/norvane_app.h"
#include "core/api_config.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

// Dragging with the mouse scrolls lists and scroll views, app-wide, but not text fields.
class TstMouseDragScroller : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<NorvaneApp> m_app;
    std::unique_ptr<QWidget> m_window;

    // Presses at from on w, moves up by dy in steps of 10 and releases there.
    static void drag(QWidget *w, QPoint from, int dy)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        const int steps = std::abs(dy) / 10;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(w, from + QPoint(0, dy * i / steps));
        QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(0, dy));
    }

    QWidget *showWindow(QWidget *content)
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->addWidget(content);
        m_window->resize(400, 300);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return content;
    }

    // A scroll area 300 high over a column of 40 buttons and, at the top, a line edit.
    QScrollArea *formArea()
    {
        auto *area = new QScrollArea;
        area->setObjectName(QStringLiteral("form"));
        area->setWidgetResizable(true);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        auto *field = new QLineEdit(QStringLiteral("some text to select"));
        field->setObjectName(QStringLiteral("field"));
        layout->addWidget(field);
        for (int i = 0; i < 40; ++i) {
            auto *b = new QPushButton(QStringLiteral("Button %1").arg(i));
            b->setObjectName(QStringLiteral("button%1").arg(i));
            layout->addWidget(b);
        }
        area->setWidget(column);
        return area;
    }

private slots:
    void initTestCase()
    {
        // The root component installs the behaviour for the process.
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        QVERIFY(!MouseDragScroller::isInstalled());
        m_app = std::make_unique<NorvaneApp>();
        QVERIFY(MouseDragScroller::isInstalled());
    }

    void cleanup() { m_window.reset(); }

    void cleanupTestCase()
    {
        m_app.reset();
        m_backend.reset();
    }

    // A list created after the installation follows the pointer; the drag clicks nothing,
    // while a click without a drag still does.
    void listFollowsTheDrag()
    {
        auto *model = new QStringListModel;
        QStringList rows;
        for (int i = 0; i < 200; ++i)
            rows << QStringLiteral("Row %1").arg(i);
        model->setStringList(rows);
        auto *view = new QListView;
        model->setParent(view);
        view->setModel(model);
        QVERIFY(showWindow(view));
        int clicks = 0;
        connect(view, &QListView::clicked, this, [&clicks] { ++clicks; });

        QWidget *viewport = view->viewport();
        const QPoint from(viewport->width() / 2, viewport->height() - 20);
        drag(viewport, from, -150);
        const int scrolled = view->verticalScrollBar()->value();
        QVERIFY2(scrolled >= 100 && scrolled <= 150, qPrintable(QString::number(scrolled)));
        QCOMPARE(clicks, 0);

        // Dragging back down returns to the top; a plain click selects its row.
        drag(viewport, QPoint(from.x(), 20), 200);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, view->visualRect(model->index(2)).center());
        QCOMPARE(clicks, 1);
        QCOMPARE(view->currentIndex().row(), 2);
    }

    // A drag that starts on a button scrolls the page and leaves the button unclicked and up.
    void scrollAreaScrollsFromAButton()
    {
        QScrollArea *area = formArea();
        QVERIFY(showWindow(area));
        auto *button = norvane::test::child<QPushButton>(area, QStringLiteral("button3"));
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });

        drag(button, QPoint(10, button->height() / 2), -120);
        QVERIFY(area->verticalScrollBar()->value() > 50);
        QCOMPARE(clicks, 0);
        QVERIFY(!button->isDown());
    }

    // A drag on a line edit selects its text; in a text edit it selects text: neither scrolls.
    void textFieldsKeepTheirDrag()
    {
        QScrollArea *area = formArea();
        QVERIFY(showWindow(area));
        auto *field = norvane::test::child<QLineEdit>(area, QStringLiteral("field"));
        const int y = field->height() / 2;
        QTest::mousePress(field, Qt::LeftButton, {}, QPoint(4, y));
        for (int x = 14; x <= 104; x += 10)
            QTest::mouseMove(field, QPoint(x, y + (x - 4) / 4)); // slanting down
        QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(104, y + 25));
        QCOMPARE(area->verticalScrollBar()->value(), 0);
        QVERIFY(field->hasSelectedText());

        auto *edit = new QTextEdit;
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        edit->setPlainText(lines.join(QLatin1Char('\n')));
        QVERIFY(showWindow(edit));
        QVERIFY(edit->verticalScrollBar()->maximum() > 0);
        drag(edit->viewport(), QPoint(40, edit->viewport()->height() - 30), -120);
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
        QVERIFY(edit->textCursor().hasSelection());
        QVERIFY(!MouseDragScroller::scrollsByDrag(edit));
    }
};

NORVANE_TEST(TstMouseDragScroller)
#include "tst_mouse_drag_scroller.moc"
