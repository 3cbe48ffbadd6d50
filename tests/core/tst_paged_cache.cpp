#include "support/norvane_test.h"

#include "core/utils/paged_cache.h"

#include <QTest>

// Values are kept for about the last two pages of keys asked for.
class TstPagedCache : public QObject
{
    Q_OBJECT

private slots:
    void keepsTwoPages()
    {
        PagedCache<int, int> cache(3);
        int made = 0;
        const auto get = [&](int key) { return cache.get(key, [&] { return ++made * 100 + key; }); };
        QCOMPARE(get(1), 101);
        QCOMPARE(get(1), 101); // kept: made once
        get(2);
        get(3);
        QCOMPARE(made, 3);
        // A fourth key starts a new page; the first page is still kept beside it.
        get(4);
        QCOMPARE(get(1), 101);
        QCOMPARE(made, 4);
        // Key 1 was kept again in the newest page, so it outlives the rest of its old page.
        get(5);
        get(6); // the page of 4, 1, 5 is full: 6 starts another, that one becomes the page before
        get(7);
        get(8);
        QCOMPARE(get(1), 101);
        QCOMPARE(get(2), 902); // gone two pages ago: made again
    }

    void refusedValuesAreMadeAgain()
    {
        PagedCache<int, int> cache(4);
        int made = 0;
        bool valid = true;
        const auto get = [&](int key) {
            return cache.get(key, [&] { return ++made; }, [&](int) { return valid; });
        };
        QCOMPARE(get(7), 1);
        QCOMPARE(get(7), 1);
        valid = false;
        QCOMPARE(get(7), 2);
        valid = true;
        QCOMPARE(get(7), 2);
        QCOMPARE(made, 2);
    }
};

NORVANE_TEST(TstPagedCache)

#include "tst_paged_cache.moc"
