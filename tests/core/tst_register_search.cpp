#include "support/norvane_test.h"

#include "core/register/narrowing_search.h"
#include "core/register/search_index_store.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <vector>

using register_core::NarrowingSearch;
using register_core::RowSet;
using register_core::SearchIndexStore;

namespace {

QList<QByteArray> tokensOf(const QString &query)
{
    QList<QByteArray> tokens;
    for (const QString &word : query.toLower().simplified().split(' ', Qt::SkipEmptyParts))
        tokens << word.toUtf8();
    return tokens;
}

// The rows whose text holds every token, tested one by one as the list always did.
QList<int> bruteForce(const QStringList &texts, const QString &query)
{
    const QStringList tokens = query.toLower().simplified().split(' ', Qt::SkipEmptyParts);
    QList<int> rows;
    for (int row = 0; row < texts.size(); ++row) {
        if (std::all_of(tokens.begin(), tokens.end(),
                        [&](const QString &t) { return texts.at(row).contains(t); }))
            rows << row;
    }
    return rows;
}

QList<int> rowsOf(const RowSet &set)
{
    QList<int> rows;
    set.forEach([&rows](int row) { rows << row; });
    return rows;
}

// Index texts like a deal list's: codes, names, amounts, dates.
QStringList dealTexts(int count)
{
    static const char *const names[] = {"reliance retail",    "tata capital", "nse india",
                                        "orbit pharma",       "hero fincorp", "सरस्वती ट्रेडर्स",
                                        "chennai super kings"};
    QRandomGenerator random(42);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        texts << QStringLiteral("buy-%1 %2 %3 %4.50 05-03-%5 approved ")
                     .arg(i, 6, 10, QLatin1Char('0'))
                     .arg(QString::fromUtf8(names[random.bounded(7)]))
                     .arg(QString::fromUtf8(names[random.bounded(7)]))
                     .arg(random.bounded(200000))
                     .arg(19 + random.bounded(7));
    }
    return texts;
}

SearchIndexStore storeOf(const QStringList &texts)
{
    SearchIndexStore store;
    for (const QString &text : texts)
        store.append(text);
    return store;
}

} // namespace

// The index texts of a list, kept in blocks, and the substring test that searches them.
class TstSearchIndexStore : public QObject
{
    Q_OBJECT

private slots:
    // The block-wise search agrees with a plain one for needles at every place and of every
    // length around the 16-byte steps, including the very end and repeated first bytes.
    void containsAgreesWithPlainSearch()
    {
        QRandomGenerator random(7);
        for (int round = 0; round < 4000; ++round) {
            const int length = random.bounded(70);
            QByteArray hay(length, Qt::Uninitialized);
            for (char &c : hay)
                c = char('a' + random.bounded(3)); // few letters: many near misses
            QByteArray needle;
            if (length > 0 && random.bounded(2)) {
                const int from = random.bounded(length);
                needle = hay.mid(from, 1 + random.bounded(std::min(20, length - from)));
            } else {
                needle = QByteArray(1 + random.bounded(6), 'a');
                for (char &c : needle)
                    c = char('a' + random.bounded(3));
            }
            QCOMPARE(SearchIndexStore::contains(hay.constData(), std::size_t(hay.size()), needle),
                     hay.contains(needle));
        }
        QVERIFY(SearchIndexStore::contains("abc", 3, QByteArray()));
        QVERIFY(!SearchIndexStore::contains("", 0, "a"));
    }

    // Rows keep their own texts through changes, removals, insertions and filtering; text
    // outside ASCII comes back as it went in.
    void rowsKeepTheirTexts()
    {
        SearchIndexStore store = storeOf({"alpha ", "₹ 1500 ", "सरस्वती "});
        QCOMPARE(store.text(1), "₹ 1500 ");
        QCOMPARE(store.text(2), "सरस्वती ");
        store.set(0, "beta ");
        store.drop(1);
        QVERIFY(!store.has(1));
        QCOMPARE(store.text(1), QString());
        store.insertRows(1, 2);
        QCOMPARE(store.size(), 5);
        QCOMPARE(store.text(0), "beta ");
        QCOMPARE(store.text(4), "सरस्वती ");
        store.set(2, "gamma ");
        store.removeRows(0, 1);
        QCOMPARE(store.text(1), "gamma ");
        store.keepRows({false, true, false, true});
        QCOMPARE(store.size(), 2);
        QCOMPARE(store.text(0), "gamma ");
        QCOMPARE(store.text(1), "सरस्वती ");
        // A row without an index matches only the empty query.
        store.drop(0);
        QCOMPARE(rowsOf(store.match(tokensOf("gamma"))), QList<int>());
        QCOMPARE(rowsOf(store.match({})), (QList<int>{0, 1}));
        QCOMPARE(rowsOf(store.match(tokensOf("रस"))), QList<int>{1});
    }

    // Stores read in parts line up when joined.
    void joinedStores()
    {
        SearchIndexStore first = storeOf({"one ", "two "});
        SearchIndexStore second = storeOf({"three "});
        second.resize(2);
        first.append(std::move(second));
        QCOMPARE(first.size(), 4);
        QCOMPARE(first.text(2), "three ");
        QVERIFY(!first.has(3));
        QCOMPARE(rowsOf(first.match(tokensOf("t"))), (QList<int>{1, 2}));
    }
};

// Typing narrows the previous result instead of searching every row again, and always finds
// what a full search finds.
class TstNarrowingSearch : public QObject
{
    Q_OBJECT

private slots:
    void sameAsFullSearch_data()
    {
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QList<int>>("narrowed"); // steps that may test only earlier matches
        QStringList typing;
        const QString typed = QStringLiteral("reliance 12");
        for (int i = 1; i <= typed.size(); ++i)
            typing << typed.left(i);
        QStringList back = typing;
        for (int i = typed.size() - 1; i >= 0; --i)
            back << typed.left(i);
        QTest::newRow("typing") << typing << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("typing then backspace") << back << QList<int>{};
        QTest::newRow("edit in the middle")
            << QStringList{"tata", "tata cap", "tota cap", "tata cap", "tata capital"}
            << QList<int>{1, 4};
        QTest::newRow("word added before")
            << QStringList{"pharma", "orbit pharma", "orbit  pharma ", "orbit"} << QList<int>{1};
        QTest::newRow("pasted, then a token dropped")
            << QStringList{"buy-0001 approved", "buy-0001", "buy-00012"} << QList<int>{2};
        QTest::newRow("letters outside ASCII")
            << QStringList{"स", "सर", "सरस्वती", "सरस्वती 05-03"} << QList<int>{1, 2, 3};
        QTest::newRow("nothing found, then more typed")
            << QStringList{"zz", "zzz", "zz", ""} << QList<int>{1};
    }
    void sameAsFullSearch()
    {
        QFETCH(QStringList, queries);
        QFETCH(QList<int>, narrowed);
        // Large enough that matching runs on the thread pool.
        const QStringList texts = dealTexts(30000);
        const SearchIndexStore store = storeOf(texts);
        NarrowingSearch search;
        int previousCount = texts.size();
        for (int step = 0; step < queries.size(); ++step) {
            const QString &query = queries.at(step);
            const RowSet found = search.find(store, tokensOf(query));
            QCOMPARE(rowsOf(found), bruteForce(texts, query));
            if (narrowed.contains(step))
                QVERIFY2(search.lastTested() <= previousCount, qPrintable(query));
            previousCount = found.count();
        }
    }

    // Backspacing to a query seen before is answered from the kept results.
    void backspaceReusesResults()
    {
        const QStringList texts = dealTexts(5000);
        const SearchIndexStore store = storeOf(texts);
        NarrowingSearch search;
        search.find(store, tokensOf("tata"));
        search.find(store, tokensOf("tata c"));
        const RowSet again = search.find(store, tokensOf("tata"));
        QCOMPARE(search.lastTested(), 0);
        QCOMPARE(rowsOf(again), bruteForce(texts, "tata"));
    }

    // Kept results follow a changed, removed or inserted row.
    void keptResultsFollowChanges()
    {
        QStringList texts = dealTexts(300);
        SearchIndexStore store = storeOf(texts);
        NarrowingSearch search;
        search.find(store, tokensOf("orbit"));
        texts[5] = "orbit something ";
        store.set(5, texts[5]);
        search.rowChanged(store, 5);
        texts.removeAt(7);
        store.removeRows(7, 1);
        search.rowsRemoved(7, 1);
        texts.insert(0, "an orbit ");
        store.insertRows(0, 1);
        store.set(0, texts[0]);
        search.rowsInserted(store, 0, 1);
        QCOMPARE(rowsOf(search.find(store, tokensOf("orbit"))), bruteForce(texts, "orbit"));
        QCOMPARE(search.lastTested(), 0);
        QCOMPARE(rowsOf(search.find(store, tokensOf("orbit p"))), bruteForce(texts, "orbit p"));
    }

    void reducedTokens()
    {
        QCOMPARE(NarrowingSearch::reduced({"ab", "x", "abc", "ab", ""}),
                 (QList<QByteArray>{"abc", "x"}));
    }
};

// The row sets that the search and the filters keep, moved a word at a time as rows leave
// and come.
class TstRowSet : public QObject
{
    Q_OBJECT

private slots:
    // Against a plain list of flags: taking rows out and putting rows in at every kind of
    // place (inside a word, on a word's edge, across several words, at either end) keeps each
    // row's membership under its new number, the new rows out and the unused bits clear.
    void removeAndInsertMatchPlainFlags_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::newRow("inside one word") << 50 << 10 << 3;
        QTest::newRow("first row") << 130 << 0 << 1;
        QTest::newRow("last row") << 130 << 129 << 1;
        QTest::newRow("on a word edge") << 200 << 64 << 64;
        QTest::newRow("across words") << 300 << 60 << 70;
        QTest::newRow("all rows") << 129 << 0 << 129;
        QTest::newRow("the tail") << 1000 << 900 << 100;
        QTest::newRow("odd shift, long list") << 5000 << 777 << 131;
        QTest::newRow("none") << 100 << 40 << 0;
    }
    void removeAndInsertMatchPlainFlags()
    {
        QFETCH(int, size);
        QFETCH(int, row);
        QFETCH(int, count);
        QRandomGenerator random(uint(size * 31 + row * 7 + count));
        std::vector<bool> flags(static_cast<std::size_t>(size), false);
        RowSet set(size);
        for (int r = 0; r < size; ++r) {
            flags[std::size_t(r)] = random.bounded(3) == 0;
            set.set(r, flags[std::size_t(r)]);
        }
        const auto same = [](const RowSet &s, const std::vector<bool> &f) {
            if (s.size() != int(f.size()))
                return false;
            int in = 0;
            for (std::size_t r = 0; r < f.size(); ++r) {
                if (s.contains(int(r)) != f[r])
                    return false;
                in += f[r];
            }
            return s.count() == in; // no bit beyond the last row
        };

        RowSet removed = set;
        std::vector<bool> removedFlags = flags;
        removed.removeRows(row, count);
        removedFlags.erase(removedFlags.begin() + row, removedFlags.begin() + row + count);
        QVERIFY(same(removed, removedFlags));

        RowSet inserted = set;
        std::vector<bool> insertedFlags = flags;
        inserted.insertRows(row, count);
        insertedFlags.insert(insertedFlags.begin() + row, std::size_t(count), false);
        QVERIFY(same(inserted, insertedFlags));

        // Put back in and set as they were: the set it started as.
        removed.insertRows(row, count);
        for (int r = row; r < row + count; ++r)
            removed.set(r, flags[std::size_t(r)]);
        QVERIFY(removed == set);
    }
};

NORVANE_TEST(TstSearchIndexStore)
NORVANE_TEST(TstNarrowingSearch)
NORVANE_TEST(TstRowSet)

#include "tst_register_search.moc"
