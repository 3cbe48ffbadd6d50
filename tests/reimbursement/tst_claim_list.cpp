#include "support/norvane_test.h"

#include "features/reimbursement/widgets/claim_list.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace norvane::test;

namespace {

QList<QJsonObject> claims(int count, const QString &title = QStringLiteral("Visit"))
{
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i)
        out << QJsonObject{{"id", i + 1}, {"status", "PENDING"}, {"title", QStringLiteral("%1 %2").arg(title).arg(i)},
                           {"amount", 100 + i}};
    return out;
}

// A list of cards whose bodies are plain boxes of a set height; the rows they were built for
// are kept in order.
struct Fixture
{
    ClaimListModel model;
    std::unique_ptr<ClaimListView> view;
    QList<int> builtRows;
    int bodyHeight = 100; // 0: no body
    int buildMs = 0; // time each body takes to build

    explicit Fixture(bool open = true)
    {
        view = std::make_unique<ClaimListView>(&model);
        view->setCards(nullptr, [open](const QJsonObject &, bool) { return open; },
                       [this](const QJsonObject &c, bool isOpen, bool) -> QWidget * {
                           if (!isOpen || bodyHeight == 0)
                               return nullptr;
                           builtRows << model.rowOfId(c.value("id").toInt());
                           QElapsedTimer spent;
                           spent.start();
                           while (spent.elapsed() < buildMs) {
                           }
                           auto *w = new QWidget;
                           auto *col = new QVBoxLayout(w);
                           col->setContentsMargins(0, 0, 0, 0);
                           auto *inside = new QWidget;
                           inside->setObjectName(QStringLiteral("inside"));
                           inside->setFixedHeight(bodyHeight);
                           col->addWidget(inside);
                           return w;
                       });
        view->resize(600, 500);
        view->show();
    }
    bool settle()
    {
        return waitUntil([this] { return !view->settling(); }, 5000);
    }
    QRect rowRect(int row) const { return view->visualRect(model.index(row, 0)); }
    QImage rowImage(int row) const
    {
        return view->viewport()->grab(ClaimRowDelegate::headRect(rowRect(row))).toImage();
    }
};

} // namespace

// The card list: heights that follow the bodies, bodies built a few per frame with those on
// screen first, and drawn cards that are never shown stale.
class TstClaimList : public QObject
{
    Q_OBJECT
private slots:
    // A body that grows pushes the cards below it down; the rows' kept heights follow.
    void heightsFollowTheBodies()
    {
        Fixture fx;
        fx.model.setClaims(claims(40));
        QVERIFY(fx.settle());
        QWidget *body = fx.view->bodyOf(1);
        QVERIFY(body);
        const int head = ClaimRowDelegate::kHead;
        QTRY_COMPARE(fx.rowRect(0).height(), 4 + head + 100 + 12 + 4);
        QCOMPARE(fx.rowRect(1).top(), fx.rowRect(0).bottom() + 1);
        const int below = fx.rowRect(1).top();
        body->findChild<QWidget *>("inside")->setFixedHeight(220);
        QTRY_COMPARE(fx.rowRect(1).top(), below + 120);
        QCOMPARE(fx.rowRect(0).height(), 4 + head + 220 + 12 + 4);
        // Closing the card leaves the head alone.
        fx.view->setOpen(0, false);
        QTRY_COMPARE(fx.rowRect(0).height(), 4 + head + 4);
        QCOMPARE(fx.rowRect(1).top(), fx.rowRect(0).bottom() + 1);
    }

    // Bodies that take long to build are spread over frames, those on screen before those in
    // the margin around it, and every card near the screen has its body in the end.
    void onScreenBodiesFirst()
    {
        Fixture fx;
        fx.buildMs = 3;
        fx.bodyHeight = 260; // as guessed: the rows stay where they were when built
        fx.model.setClaims(claims(200));
        QVERIFY(fx.settle());
        fx.builtRows.clear();
        fx.view->verticalScrollBar()->setValue(fx.view->verticalScrollBar()->maximum() / 2);
        QVERIFY(fx.settle());
        QList<int> onScreen;
        for (int row : std::as_const(fx.builtRows)) {
            const QRect r = fx.rowRect(row);
            if (r.bottom() >= 0 && r.top() < fx.view->viewport()->height())
                onScreen << row;
        }
        QVERIFY(onScreen.size() >= 2);
        QVERIFY(fx.builtRows.size() > onScreen.size()); // the margin too
        QCOMPARE(fx.builtRows.mid(0, onScreen.size()), onScreen);
        for (int row : std::as_const(fx.builtRows))
            QVERIFY(fx.view->bodyOf(row + 1));
    }

    // A jump past the screen draws the heads there first; their bodies follow in later frames.
    void jumpDrawsHeadsFirst()
    {
        Fixture fx;
        fx.model.setClaims(claims(300));
        QVERIFY(fx.settle());
        fx.builtRows.clear();
        fx.view->verticalScrollBar()->setValue(fx.view->verticalScrollBar()->maximum());
        QVERIFY(fx.builtRows.isEmpty());
        QVERIFY(fx.view->settling());
        QVERIFY(fx.settle());
        QVERIFY(fx.builtRows.contains(299));
        QVERIFY(fx.view->bodyOf(300));
    }

    // A drawn card is drawn again when its rows are replaced or it opens or closes (here with
    // nothing under its head, so only the chevron turns).
    void drawnCardsNeverStale()
    {
        Fixture fx(false);
        fx.bodyHeight = 0;
        fx.model.setClaims(claims(5, QStringLiteral("Pune")));
        QVERIFY(fx.settle());
        QTest::qWait(20);
        const QImage pune = fx.rowImage(0);
        fx.model.setClaims(claims(5, QStringLiteral("Goa")));
        QVERIFY(fx.settle());
        QTest::qWait(20);
        const QImage goa = fx.rowImage(0);
        QVERIFY(goa != pune);
        fx.view->setOpen(0, true);
        QVERIFY(fx.settle());
        QTest::qWait(20);
        QCOMPARE(fx.rowRect(0).height(), 4 + ClaimRowDelegate::kHead + 4);
        QVERIFY(fx.rowImage(0) != goa);
    }
};

NORVANE_TEST(TstClaimList)
#include "tst_claim_list.moc"
