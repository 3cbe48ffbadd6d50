#include "support/norvane_test.h"

#include "core/widgets/layout_clear.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(LayoutClear)

namespace {

// A shown column: a label, a row holding another label, a spacing, a third label.
struct Column
{
    QWidget host;
    QVBoxLayout *layout = new QVBoxLayout(&host);
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    QPointer<QLabel> nested = new QLabel(QStringLiteral("nested"));
    QPointer<QLabel> last = new QLabel(QStringLiteral("last"));

    Column()
    {
        first->setObjectName(QStringLiteral("first"));
        nested->setObjectName(QStringLiteral("nested"));
        last->setObjectName(QStringLiteral("last"));
        layout->addWidget(first);
        auto *row = new QHBoxLayout;
        row->addWidget(nested);
        layout->addLayout(row);
        layout->addSpacing(8);
        layout->addWidget(last);
        host.show();
    }
};

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TstLayoutClear : public QObject
{
    Q_OBJECT

private slots:
    // Each way of going, for a widget of the layout and one of a nested layout alike.
    void widgetsGoAsAsked_data()
    {
        QTest::addColumn<LayoutClear>("how");
        QTest::addColumn<bool>("goneAtOnce");
        QTest::addColumn<bool>("goneLater");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("onParent");
        QTest::addColumn<bool>("named");
        QTest::newRow("keep") << LayoutClear::Keep << false << false << false << true << true;
        QTest::newRow("delete") << LayoutClear::Delete << true << true << true << false << false;
        QTest::newRow("delete later")
            << LayoutClear::DeleteLater << false << true << false << true << true;
        QTest::newRow("hide, delete later")
            << LayoutClear::HideAndDeleteLater << false << true << true << true << true;
        QTest::newRow("hide, unname, delete later")
            << LayoutClear::HideUnnameAndDeleteLater << false << true << true << true << false;
        QTest::newRow("retire") << LayoutClear::Retire << false << true << true << false << true;
        QTest::newRow("retire page")
            << LayoutClear::RetirePage << false << true << true << true << false;
    }
    void widgetsGoAsAsked()
    {
        QFETCH(LayoutClear, how);
        QFETCH(bool, goneAtOnce);
        QFETCH(bool, goneLater);
        QFETCH(bool, hidden);
        QFETCH(bool, onParent);
        QFETCH(bool, named);
        Column c;
        clearLayout(c.layout, how);
        QCOMPARE(c.layout->count(), 0);
        for (const QPointer<QLabel> &w : {c.first, c.nested}) {
            QCOMPARE(w.isNull(), goneAtOnce);
            if (goneAtOnce)
                continue;
            QCOMPARE(w->isHidden(), hidden);
            QCOMPARE(w->parentWidget() == &c.host, onParent);
            QCOMPARE(!w->objectName().isEmpty(), named);
        }
        QCOMPARE(c.host.findChild<QLabel *>(QStringLiteral("first")) != nullptr,
                 onParent && named);
        runDeferredDeletes();
        QCOMPARE(c.first.isNull(), goneLater);
        QCOMPARE(c.nested.isNull(), goneLater);
    }

    // A kept widget is only taken out; kept items at either end stay in place.
    void keepsWhatItIsTold()
    {
        Column kept;
        clearLayout(kept.layout, LayoutClear::Delete, {kept.last});
        QCOMPARE(kept.layout->count(), 0);
        QVERIFY(kept.first.isNull());
        QVERIFY(!kept.last.isNull());
        QVERIFY(kept.last->isVisible());

        Column ends;
        clearLayoutItems(ends.layout, LayoutClear::Delete, 1, 1);
        QCOMPARE(ends.layout->count(), 2);
        QCOMPARE(ends.layout->itemAt(0)->widget(), ends.first.data());
        QCOMPARE(ends.layout->itemAt(1)->widget(), ends.last.data());
        QVERIFY(ends.nested.isNull());

        clearLayout(nullptr, LayoutClear::Delete); // nothing to empty
    }

    // Emptying a box that holds the focus leaves the focus on the scroll area around it: Qt would
    // hand it to the next control in the chain and the scroll area would scroll to that one. The
    // same for a control in a row nested in the box.
    void focusInTheClearedBoxStaysPut_data()
    {
        QTest::addColumn<LayoutClear>("how");
        QTest::addColumn<bool>("inRow");
        for (bool inRow : {false, true}) {
            const char *where = inRow ? ", in a row" : "";
            QTest::addRow("delete%s", where) << LayoutClear::Delete << inRow;
            QTest::addRow("delete later%s", where) << LayoutClear::DeleteLater << inRow;
            QTest::addRow("hide, delete later%s", where) << LayoutClear::HideAndDeleteLater << inRow;
            QTest::addRow("hide, unname, delete later%s", where)
                << LayoutClear::HideUnnameAndDeleteLater << inRow;
            QTest::addRow("retire%s", where) << LayoutClear::Retire << inRow;
            QTest::addRow("retire page%s", where) << LayoutClear::RetirePage << inRow;
        }
    }
    void focusInTheClearedBoxStaysPut()
    {
        QFETCH(LayoutClear, how);
        QFETCH(bool, inRow);
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *box = new QVBoxLayout;
        column->addLayout(box);
        auto *add = new QPushButton(QStringLiteral("Add"));
        if (inRow) {
            auto *row = new QHBoxLayout;
            row->addWidget(add);
            row->addWidget(new QPushButton(QStringLiteral("Type"))); // next in the row
            box->addLayout(row);
        } else {
            box->addWidget(add);
        }
        for (int i = 0; i < 30; ++i)
            column->addWidget(new QLabel(QStringLiteral("Entry %1").arg(i)));
        column->addWidget(new QPushButton(QStringLiteral("Delete"))); // next in the focus chain
        area.setWidget(page);
        area.resize(300, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        add->setFocus();
        QTRY_VERIFY(add->hasFocus());
        clearLayout(box, how);
        box->addWidget(new QPushButton(QStringLiteral("Add")));
        QCoreApplication::processEvents();
        runDeferredDeletes();
        QCOMPARE(area.verticalScrollBar()->value(), 0);
        QCOMPARE(QApplication::focusWidget(), &area);
    }

    // A card whose own button (by mouse or key) rebuilds the list it sits in: it is not
    // deleted under that event but hidden and nameless at once and deleted once the event
    // is done; the same clear outside any input deletes at once.
    void deletedUnderItsOwnClickGoesAfterTheEvent_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("space key") << true;
    }
    void deletedUnderItsOwnClickGoesAfterTheEvent()
    {
        QFETCH(bool, byKey);
        QWidget host;
        auto *list = new QVBoxLayout(&host);
        QPointer<QWidget> oldCard;
        QPointer<QPushButton> oldButton;
        std::function<void()> build = [&] {
            auto *card = new QFrame;
            card->setObjectName(QStringLiteral("card"));
            card->setStyleSheet(QStringLiteral("QFrame#card { border: 1px solid #E2E8F0; }"));
            auto *row = new QHBoxLayout(card);
            auto *fold = new QPushButton(QStringLiteral("Fold"), card);
            fold->setObjectName(QStringLiteral("fold"));
            row->addWidget(fold);
            QObject::connect(fold, &QPushButton::clicked, &host, [&] {
                clearLayout(list, LayoutClear::Delete);
                build();
            });
            list->addWidget(card);
            card->show();
            oldCard = card;
            oldButton = fold;
        };
        build();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QPointer<QWidget> pressedCard = oldCard;
        const QPointer<QPushButton> pressed = oldButton;
        if (byKey) {
            pressed->setFocus();
            QTest::keyClick(pressed, Qt::Key_Space);
        } else {
            QTest::mouseClick(pressed, Qt::LeftButton);
        }
        QVERIFY2(pressedCard && pressed, "deleted under its own event");
        QVERIFY(pressedCard->isHidden());
        QVERIFY(pressedCard->objectName().isEmpty() && pressed->objectName().isEmpty());
        QCOMPARE(host.findChildren<QWidget *>(QStringLiteral("card")).size(), 1);
        QVERIFY(host.findChild<QWidget *>(QStringLiteral("card")) != pressedCard);
        QTRY_VERIFY(!pressedCard);

        // No input on its way: gone at once.
        QCoreApplication::processEvents();
        const QPointer<QWidget> current = oldCard;
        clearLayout(list, LayoutClear::Delete);
        QVERIFY(!current);
    }

    // The same rebuild from a choice in a menu that the card's button opened: the button's
    // click is still being handled below the menu's own loop, so the card outlives the choice.
    void deletedFromAMenuItsButtonOpenedGoesAfterTheClick()
    {
        QWidget host;
        auto *list = new QVBoxLayout(&host);
        QPointer<QWidget> card;
        QPointer<QPushButton> button;
        bool stillThere = false;
        std::function<void()> build = [&] {
            card = new QFrame;
            card->setObjectName(QStringLiteral("card"));
            card->setStyleSheet(QStringLiteral("QFrame#card { border: 1px solid #E2E8F0; }"));
            auto *row = new QHBoxLayout(card);
            auto *more = new QPushButton(QStringLiteral("More"), card);
            row->addWidget(more);
            QObject::connect(more, &QPushButton::clicked, &host, [&, more] {
                QMenu menu(more);
                menu.addAction(QStringLiteral("Fold"), &host, [&] {
                    clearLayout(list, LayoutClear::Delete);
                    build();
                });
                menu.exec(more->mapToGlobal(QPoint(0, more->height())));
                stillThere = bool(QPointer<QPushButton>(more));
            });
            list->addWidget(card);
            card->show();
            button = more;
        };
        build();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QPointer<QWidget> pressedCard = card;
        const QPointer<QPushButton> pressed = button;
        // The choice comes once the menu's loop has turned, as a person's would.
        QTimer::singleShot(50, &host, [] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                QTest::mouseClick(menu, Qt::LeftButton, {},
                                  menu->actionGeometry(menu->actions().constFirst()).center());
        });
        QTest::mouseClick(pressed, Qt::LeftButton);
        QVERIFY2(pressedCard && pressed && stillThere, "deleted under its own click");
        QVERIFY(pressedCard->isHidden());
        QCOMPARE(host.findChildren<QWidget *>(QStringLiteral("card")).size(), 1);
        QTRY_VERIFY(!pressedCard);
    }
};

NORVANE_TEST(TstLayoutClear)
#include "tst_layout_clear.moc"
