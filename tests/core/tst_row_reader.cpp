/*
 * Checks how the body of a JSON list becomes typed records, with a search text and an accept flag
 * for each and, on request, the keys of a sorted column. Tests of the parsing rules call readAll
 * directly on bodies written out by hand; tests of threads, release order and staleness await
 * read() on larger generated bodies. One small record type with its own reader and index function
 * serves both ways. Refused items close up the positions, so expected values are worked out from
 * the ids in the body and the position each kept record moves to.
 */
#include "support/await.h"
#include "support/norvane_test.h"

#include "core/register/json_items.h"
#include "core/register/row_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <stdexcept>

using register_core::ReadRows;
using register_core::RowReader;
using register_core::StringPool;

namespace {

struct Deal
{
    qint64 id = 0;
    QString code;
    QString status;
};

// Throwing is how an item is refused: the row reader leaves it out and adds it to skipped. Only
// the id is required; a missing code or status becomes an empty string.
Deal readDeal(const QJsonObject &o, StringPool &pool)
{
    // toInteger() falls back to 0 for a missing or textual id, so without this test an item
    // without an id would pass as a record with id 0.
    if (!o.value("id").isDouble())
        throw std::runtime_error("no id");
    Deal d{o.value("id").toInteger(), o.value("code").toString(), o.value("status").toString()};
    // Works on the record's own string, so equal statuses end up on one buffer; largeAnswerInOrder
    // compares the data pointers to prove it.
    pool.share(d.status);
    return d;
}

// Each part is followed by a blank, an empty part too: code D-1 with status APPROVED gives "d-1
// approved ", while code A without a status gives "a" and two blanks.
QString dealIndex(const Deal &d)
{
    return d.code.toLower() + ' ' + d.status.toLower() + ' ';
}

using Reader = RowReader<Deal>;

// Ids run upward from the given start without gaps, so dealsJson(2, 500) holds D-500 and D-501.
// Tests rely on this to derive ids from positions.
QByteArray dealsJson(int count, int from = 1)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ",\n ";
        out += QStringLiteral("{\"id\": %1, \"code\": \"D-%1\", \"status\": \"APPROVED\"}")
                   .arg(from + i)
                   .toUtf8();
    }
    return out + "]";
}

QStringList codes(const ReadRows<Deal> &rows)
{
    QStringList out;
    for (const Deal &d : rows.records)
        out << d.code;
    return out;
}

} // namespace

// List answers read into records off the UI thread.
class TstRowReader : public QObject
{
    Q_OBJECT

private slots:
    // Items that are not objects, or that the record reader refuses, are left out and
    // counted; the others keep their order and their own index.
    void badItemsSkippedAndCounted()
    {
        // Seven items, two of them usable: the string, the object without an id, the nested list,
        // null and 7 are the five skipped. The brackets and escaped quotes inside strings would
        // cut an item short if the splitter did not keep track of strings.
        const QByteArray body =
            "[{\"id\": 1, \"code\": \"A\"}, \"junk\", {\"code\": \"no id\"},\n"
            "  [1, {\"x\": \"]\"}], null, {\"id\": 2, \"code\": \"B \\\"quoted\\\" ]\"}, 7]";
        const ReadRows<Deal> rows = Reader::readAll(body, readDeal, dealIndex);
        QVERIFY(rows.ok);
        QCOMPARE(codes(rows), (QStringList{"A", "B \"quoted\" ]"}));
        QCOMPARE(rows.skipped, 5);
        QCOMPARE(rows.indexes.size(), 2);
        // Position 1 is the second kept record, though it is the sixth item of the body. It has no
        // status, hence the two blanks at the end.
        QCOMPARE(rows.indexes.text(1), "b \"quoted\" ]  ");
        // Without an accept test every record passes.
        QCOMPARE(rows.accepted.count(), 2);
    }

    // The accept test's answers line up with the records that were kept.
    void acceptedLineUpWithRecords()
    {
        // Every seventh id is written as the string "x", which readDeal refuses: 428 of 3000 items
        // drop out. From there on positions shift, so id 8, the eighth item, is record 6, and
        // flags numbered by place in the body would no longer match.
        QByteArray body = "[";
        for (int id = 1; id <= 3000; ++id)
            body += (id > 1 ? "," : "") +
                    QStringLiteral("{\"id\": %1, \"status\": \"%2\"}")
                        .arg(id % 7 == 0 ? QStringLiteral("\"x\"") : QString::number(id))
                        .arg(id % 3 == 0 ? "APPROVED" : "PENDING")
                        .toUtf8();
        body += "]";
        const auto approved = [](const Deal &d) { return d.status == "APPROVED"; };
        const ReadRows<Deal> rows =
            Reader::readAll(body, readDeal, dealIndex, {}, nullptr, approved);
        QVERIFY(rows.ok);
        QCOMPARE(rows.skipped, 428);
        QCOMPARE(rows.accepted.size(), rows.records.size());
        for (int i = 0; i < rows.records.size(); ++i)
            QCOMPARE(rows.accepted.contains(i), approved(rows.records.at(i)));
    }

    // A large answer is read in parts on several threads; the result is the same as one
    // read in order.
    void largeAnswerInOrder()
    {
        QThread *uiThread = QThread::currentThread();
        // Written from whichever thread builds a record, hence atomic; it only ever goes from 0 to
        // 1.
        QAtomicInt offThread = 0;
        const auto read = [&](const QJsonObject &o, StringPool &pool) {
            if (QThread::currentThread() != uiThread)
                offThread.storeRelaxed(1);
            // Refuses ids 1000, 2000 and so on up to 20000, which makes 20 skipped and spreads the
            // gaps over the whole body, so a part joined in the wrong place shows up in the ids.
            if (o.value("id").toInt() % 1000 == 0)
                throw std::runtime_error("unreadable");
            return readDeal(o, pool);
        };
        Reader reader(read, dealIndex);
        const ReadRows<Deal> rows = norvane::test::await(reader.read(dealsJson(20000)));
        QVERIFY(rows.ok);
        QVERIFY(!rows.stale);
        QCOMPARE(rows.skipped, 20);
        QCOMPARE(rows.records.size(), 19980);
        QCOMPARE(rows.indexes.size(), 19980);
        QVERIFY(offThread.loadRelaxed());
        QCOMPARE(rows.sortColumn, -1);
        for (qsizetype i = 0; i < rows.records.size(); ++i) {
            // Each run of 999 kept records is followed by one gap: position 998 holds id 999, and
            // position 999 holds 999 + 1 + 1 = 1001.
            const qint64 id = i + 1 + i / 999;
            QCOMPARE(rows.records.at(i).id, id);
            QCOMPARE(rows.indexes.text(int(i)), QStringLiteral("d-%1 approved ").arg(id));
        }
        // Repeated texts are shared, not copied per record.
        QVERIFY(rows.records.at(0).status.constData() == rows.records.at(1).status.constData());
    }

    // Failing rows expect 0 records even where the first item is good: a broken list hands out
    // nothing of what was read before the break.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("records");
        QTest::newRow("empty body: empty list") << QByteArray("  \n") << true << 0;
        QTest::newRow("empty list") << QByteArray(" [ ] ") << true << 0;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[{\"id\": 1}]") << true << 1;
        QTest::newRow("an object") << QByteArray("{\"detail\": \"x\"}") << false << 0;
        QTest::newRow("cut short") << QByteArray("[{\"id\": 1}, {\"id\": 2") << false << 0;
        QTest::newRow("unclosed string")
            << QByteArray("[{\"id\": 1, \"code\": \"x]}]") << false << 0;
        QTest::newRow("trailing comma") << QByteArray("[{\"id\": 1},]") << false << 0;
        QTest::newRow("broken item") << QByteArray("[{\"id\": 1}, {\"id\" 2}]") << false << 0;
        QTest::newRow("broken scalar") << QByteArray("[{\"id\": 1}, tru]") << false << 0;
        QTest::newRow("text after the list") << QByteArray("[{\"id\": 1}] x") << false << 0;
        QTest::newRow("garbage") << QByteArray("<html>") << false << 0;
    }
    // A body that is not a JSON list fails as a whole, like a full parse would.
    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(int, records);
        const ReadRows<Deal> rows = Reader::readAll(body, readDeal, dealIndex);
        QCOMPARE(rows.ok, ok);
        QCOMPARE(rows.records.size(), records);
        if (!ok)
            QCOMPARE(rows.error, "Unexpected response from the server.");
        // The same verdict as the full document parser.
        QJsonParseError error{};
        // Blank bodies are left out of the comparison, since QJsonDocument reports an error for
        // them while the row reader takes them as an empty list.
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (!body.trimmed().isEmpty())
            QCOMPARE(error.error == QJsonParseError::NoError && doc.isArray(), ok);
    }

    // The item ranges are the items a full parse finds.
    void itemsMatchFullParse()
    {
        // Holds commas, brackets, an escaped quote and an escaped backslash inside strings, nested
        // lists and uneven blanks: the places where a plain search for separators would split
        // wrongly.
        const QByteArray body = " [ {\"a\": \"x,y]\"}, [1, [2, {\"b\": \"\\\\\"}]] , \"s\\\"\", "
                                "12.5e3, true, null, {} ] ";
        const auto spans = register_core::jsonArrayItems(body);
        QVERIFY(spans);
        const QJsonArray full = QJsonDocument::fromJson(body).array();
        QCOMPARE(qsizetype(spans->size()), full.size());
        for (std::size_t i = 0; i < spans->size(); ++i) {
            const QByteArray item = body.mid((*spans)[i].offset, (*spans)[i].length);
            // The item is wrapped in a list of its own because QJsonDocument holds only an object
            // or an array at the top, not a bare number or string.
            const QJsonArray alone = QJsonDocument::fromJson("[" + item + "]").array();
            QCOMPARE(alone.first(), full.at(qsizetype(i)));
        }
    }

    // The keys of the sorted column come with the records.
    void sortKeysRead()
    {
        Reader reader(readDeal, dealIndex);
        // The negated id turns the order round: the last record, id 5000 at position 4999, has the
        // smallest key, -5000, and so comes first in ascending order.
        reader.setSortKey(1, [](const Deal &d, int column) -> QVariant {
            return column == 1 ? QVariant(double(-d.id)) : QVariant();
        });
        const ReadRows<Deal> rows = norvane::test::await(reader.read(dealsJson(5000)));
        QCOMPARE(rows.sortColumn, 1);
        QCOMPARE(rows.sortKeys.size(), 5000);
        const std::vector<int> order = rows.sortKeys.order(Qt::AscendingOrder);
        QCOMPARE(order.front(), 4999);
        QCOMPARE(order.back(), 0);
    }

    // Rows handed over for release are let go on the reader's thread before any record of the
    // next read is built, and only by that read.
    void heldRowsReleasedBeforeReading()
    {
        // Atomic because the deleter and the record reader run off this thread while the test
        // waits.
        std::atomic<bool> released{false};
        std::atomic<bool> builtBeforeRelease{false};
        std::atomic<QThread *> releasedOn{nullptr};
        Reader reader(
            [&](const QJsonObject &o, StringPool &pool) {
                if (!released.load())
                    builtBeforeRelease = true;
                return readDeal(o, pool);
            },
            dealIndex);
        std::shared_ptr<void> held(new QList<Deal>(100), [&](void *rows) {
            delete static_cast<QList<Deal> *>(rows);
            // Stored before released is set, so whoever sees released as true can also read the
            // thread.
            releasedOn = QThread::currentThread();
            released = true;
        });
        // Moved, not copied: a reference kept here would hold the rows alive, and the deleter
        // would not run during the read.
        reader.releaseBeforeNextRead(std::move(held));
        QVERIFY(!released.load());
        const ReadRows<Deal> rows = norvane::test::await(reader.read(dealsJson(3000)));
        QCOMPARE(rows.records.size(), 3000);
        QVERIFY(released.load());
        QVERIFY(!builtBeforeRelease.load());
        QVERIFY(releasedOn.load() != QThread::currentThread());
    }

    // The newest read wins: an earlier one comes back stale, also when the reader is gone
    // before it ends.
    void staleReadDropped()
    {
        auto reader = std::make_unique<Reader>(readDeal, dealIndex);
        // Both reads are started before either is awaited. Awaiting the older one first would let
        // it finish as the newest read, and it would not be stale.
        QCoro::Task<ReadRows<Deal>> older = reader->read(dealsJson(30000));
        QCoro::Task<ReadRows<Deal>> newer = reader->read(dealsJson(2, 500));
        const ReadRows<Deal> first = norvane::test::await(std::move(older));
        const ReadRows<Deal> second = norvane::test::await(std::move(newer));
        QVERIFY(first.stale);
        QVERIFY(first.records.isEmpty());
        QVERIFY(!second.stale);
        QCOMPARE(codes(second), (QStringList{"D-500", "D-501"}));

        // The task outlives its reader here: it must still finish, and report stale, without the
        // object that started it.
        QCoro::Task<ReadRows<Deal>> orphan = reader->read(dealsJson(30000));
        reader.reset();
        QVERIFY(norvane::test::await(std::move(orphan)).stale);
    }
};

NORVANE_TEST(TstRowReader)

#include "tst_row_reader.moc"
