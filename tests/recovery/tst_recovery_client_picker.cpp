#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/recovery/widgets/recovery_client_picker.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <memory>

using norvane::test::click;
using norvane::test::typeText;
using norvane::test::waitUntil;

namespace {

// A search that answers from a fixed book and records what it was asked.
struct Book
{
    QStringList asked;
    bool fails = false;

    RecoveryClientPicker::Search search()
    {
        return [this](QString q) -> QCoro::Task<QList<QJsonObject>> {
            asked.append(q);
            if (fails)
                throw std::runtime_error("offline");
            if (q.trimmed().size() < 2)
                co_return QList<QJsonObject>();
            QList<QJsonObject> found;
            for (const QJsonObject &c : {QJsonObject{{"id", 2}, {"name", "Meera"}, {"client_code", "C2"}},
                                         QJsonObject{{"id", 1}, {"name", "Amit"}}}) {
                if (c.value("name").toString().contains(q.trimmed(), Qt::CaseInsensitive))
                    found.append(c);
            }
            co_return found;
        };
    }
};

} // namespace

class RecoveryClientPickerTest : public QObject
{
    Q_OBJECT

private slots:
    // A press opens a menu at the field with its own search box; the list is asked when it
    // opens and again after the typing pauses, in the server's order; a pick closes it.
    void aMenuWithItsOwnSearchThatLoadsWhenOpened()
    {
        Book book;
        QWidget host;
        auto *picker = new RecoveryClientPicker(std::nullopt, book.search(), false, &host);
        host.resize(500, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(picker->field()->isReadOnly());
        QCOMPARE(picker->field()->placeholderText(), QStringLiteral("Search by name, client code or PAN"));
        QVERIFY(!picker->menu());

        click(picker->field());
        QVERIFY(waitUntil([&] { return picker->isMenuOpen(); }));
        QCOMPARE(book.asked, QStringList{QString()}); // asked as it opens
        QVERIFY(picker->menu()->height() <= RecoveryClientPicker::kMenuMaxHeight);
        QVERIFY(picker->menu()->geometry().top() >= picker->field()->mapToGlobal(QPoint(0, 0)).y());
        QCOMPARE(picker->searchBox()->placeholderText(), QStringLiteral("Type at least 2 characters"));
        QVERIFY(waitUntil([&] { return picker->note() == QStringLiteral("Type at least 2 characters"); }));

        typeText(picker->searchBox(), "zz");
        QVERIFY(waitUntil([&] { return picker->note() == QStringLiteral("No client found"); }));
        QCOMPARE(book.asked.last(), QStringLiteral("zz"));

        typeText(picker->searchBox(), "e");
        QVERIFY(waitUntil([&] { return picker->note() == QStringLiteral("Type at least 2 characters"); }));
        typeText(picker->searchBox(), "me");
        QVERIFY(waitUntil([&] { return picker->results().size() == 1; }));
        auto *list = picker->menu()->findChild<QListWidget *>("clientPickerList");
        QCOMPARE(list->item(0)->text(), QStringLiteral("Meera (C2)"));

        QList<std::optional<QJsonObject>> picked;
        connect(picker, &RecoveryClientPicker::picked, this,
                [&picked](const std::optional<QJsonObject> &c) { picked.append(c); });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first()->value("id").toInt(), 2);
        QVERIFY(!picker->isMenuOpen());
    }

    // A failed search shows its failure with Retry, never "No client found"; Retry asks
    // again. A locked picker never opens.
    void failedSearchesAndLockedPickers()
    {
        Book book;
        book.fails = true;
        QWidget host;
        auto *picker = new RecoveryClientPicker(
            QJsonObject{{"id", 5}, {"name", "Ravi"}}, book.search(), false, &host);
        auto *locked = new RecoveryClientPicker(std::nullopt, book.search(), true, &host);
        locked->move(0, 60);
        host.resize(500, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(picker->field()->text(), QStringLiteral("Ravi (-)"));
        picker->openMenu();
        typeText(picker->searchBox(), "Ra");
        QVERIFY(waitUntil([&] { return book.asked.size() == 2; }));
        QVERIFY(waitUntil([&] { return !picker->failure().isEmpty(); }));
        QCOMPARE(picker->note(), QString());
        QVERIFY(picker->results().isEmpty());
        book.fails = false;
        auto *failure = picker->menu()->findChild<QWidget *>("clientPickerFailure");
        QVERIFY(failure);
        click(failure->findChild<QWidget *>("errorRetryButton"));
        QVERIFY(waitUntil([&] { return picker->results().size() == 1; }));
        QCOMPARE(book.asked.last(), QStringLiteral("Ra"));
        QCOMPARE(picker->failure(), QString());

        QTest::mouseClick(locked->field(), Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(!locked->isMenuOpen());
        QVERIFY(!locked->findChild<QWidget *>("clientPickerClear"));
    }
};
NORVANE_TEST(RecoveryClientPickerTest)

#include "tst_recovery_client_picker.moc"
