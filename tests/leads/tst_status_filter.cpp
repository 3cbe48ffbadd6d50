/*
 * Checks how a lead's status and details turn into sub-status keys, which leads a StatusFilter
 * lets through, and the texts shown for filters and leads. Keys connect the two sides: subKeysOf()
 * derives them from a lead, and a filter holds the picked ones per status in subs. statusLead()
 * and statusPick() build both sides from short literals, so a row names only what matters to it.
 * The tables behind subGroupsOf() are handed out by reference and shared by all callers, so two
 * tests compare addresses as well as contents, one of them from several threads.
 */
#include "support/norvane_test.h"

#include "features/leads/models/lead.h"
#include "features/leads/models/status_filter.h"
#include "features/leads/widgets/ledger_colors.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

// shows_data() keeps whole filters in a test column, which stores them by meta-type. The macro has
// to stand at global scope and before that use.
Q_DECLARE_METATYPE(StatusFilter)

namespace {

// status, then "field=value" pairs; items as "engagedItems=P:D,P:D".
Lead statusLead(const QString &status, const QStringList &fields = {})
{
    // Fields that a row doesn't name keep the defaults of Lead, so each row tests just the fields
    // it lists.
    Lead lead;
    lead.id = 1;
    lead.status = status;
    for (const QString &f : fields) {
        const QString name = f.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so a value may contain further ones.
        const QString value = f.section(QLatin1Char('='), 1);
        LeadItems items;
        // The value is split as items whatever the field is, but the result is used only for the
        // two item fields. "IEPF:QUOTE_SHARED,WEALTH:" gives IEPF with a detail and WEALTH with an
        // empty one.
        for (const QString &pair : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            items.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
        // A name that matches no branch sets nothing, so rows have to spell the field names
        // exactly as here.
        if (name == QLatin1String("contactOutcome"))
            lead.contactOutcome = value;
        else if (name == QLatin1String("engagedProduct"))
            lead.engagedProduct = value;
        else if (name == QLatin1String("engagedDetail"))
            lead.engagedDetail = value;
        else if (name == QLatin1String("engagedItems"))
            lead.engagedItems = items;
        else if (name == QLatin1String("prospectProduct"))
            lead.prospectProduct = value;
        else if (name == QLatin1String("prospectDetail"))
            lead.prospectDetail = value;
        else if (name == QLatin1String("lostProduct"))
            lead.lostProduct = value;
        else if (name == QLatin1String("lostDetail"))
            lead.lostDetail = value;
        else if (name == QLatin1String("lostItems"))
            lead.lostItems = items;
    }
    return lead;
}

// A status in statuses without an entry in subs is picked whole, with any sub-status.
StatusFilter statusPick(const QStringList &statuses, const QMap<QString, QStringList> &subs = {})
{
    StatusFilter f;
    f.statuses = statuses;
    f.subs = subs;
    return f;
}

} // namespace

class TstStatusFilter : public QObject
{
    Q_OBJECT

private slots:
    // The rows show the forms a key can take: PRODUCT/DETAIL, a product alone, a bare call outcome
    // for NOT_CONNECTED, CALL: plus the outcome for LOST, and _NONE when nothing applies.
    void subKeys_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("engaged without product")
            << "INTERESTED" << QStringList() << QStringList{"_NONE"};
        QTest::newRow("engaged product only")
            << "INTERESTED" << QStringList{"engagedProduct=IEPF"} << QStringList{"IEPF"};
        // A detail that the groups don't list still goes into the key, which decides two of the
        // rows in shows_data().
        QTest::newRow("engaged unknown detail kept")
            << "INTERESTED" << QStringList{"engagedProduct=UNLISTED_SHARE", "engagedDetail=FOO"}
            << QStringList{"UNLISTED_SHARE/FOO"};
        QTest::newRow("engaged two held")
            << "INTERESTED" << QStringList{"engagedItems=IEPF:QUOTE_SHARED,WEALTH:"}
            << QStringList{"IEPF/QUOTE_SHARED", "WEALTH"};
        // Held items count only from two entries up. With the single IEPF entry the key comes from
        // engagedProduct, and IEPF does not appear at all.
        QTest::newRow("one held entry: the single fields win")
            << "INTERESTED"
            << QStringList{"engagedItems=IEPF:QUOTE_SHARED", "engagedProduct=WEALTH"}
            << QStringList{"WEALTH"};
        QTest::newRow("prospect") << "FOLLOW_UP"
                                  << QStringList{"prospectProduct=IEPF",
                                                 "prospectDetail=CASE_FINALIZED"}
                                  << QStringList{"IEPF/CASE_FINALIZED"};
        QTest::newRow("attempted busy")
            << "NOT_CONNECTED" << QStringList{"contactOutcome=BUSY"} << QStringList{"BUSY"};
        QTest::newRow("attempted without outcome")
            << "NOT_CONNECTED" << QStringList() << QStringList{"_NONE"};
        // LOST has product keys as well, and the prefix keeps call outcomes apart from them.
        QTest::newRow("lost invalid number")
            << "LOST" << QStringList{"contactOutcome=INVALID_NUMBER"}
            << QStringList{"CALL:INVALID_NUMBER"};
        // For a lost lead only number faults give a key. BUSY does so for NOT_CONNECTED, but here
        // it falls back to _NONE.
        QTest::newRow("lost busy is not listed")
            << "LOST" << QStringList{"contactOutcome=BUSY"} << QStringList{"_NONE"};
        QTest::newRow("lost associate has no block")
            << "LOST" << QStringList{"lostProduct=ASSOCIATE"} << QStringList{"_NONE"};
        QTest::newRow("new") << "NEW" << QStringList{"contactOutcome=BUSY"} << QStringList{"_NONE"};
    }

    void subKeys()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, keys);
        QCOMPARE(StatusFilter::subKeysOf(statusLead(status, fields)), keys);
    }

    // A lead passes if the filter is empty, or if its status is picked and either no sub-statuses
    // are given for it or at least one of the lead's keys matches a picked one.
    void shows_data()
    {
        QTest::addColumn<StatusFilter>("filter");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("passes");
        QTest::newRow("empty filter, unknown status")
            << StatusFilter() << "SOMETHING_ELSE" << QStringList() << true;
        QTest::newRow("status not picked")
            << statusPick({"NEW"}) << "LOST" << QStringList() << false;
        QTest::newRow("engaged whole")
            << statusPick({"INTERESTED"}) << "INTERESTED"
            << QStringList{"engagedProduct=IEPF", "engagedDetail=QUOTE_SHARED"} << true;
        QTest::newRow("no sub-status picked")
            << statusPick({"INTERESTED"}, {{"INTERESTED", {"_NONE"}}}) << "INTERESTED"
            << QStringList() << true;
        // The lead's key is UNLISTED_SHARE/FOO. Picking the bare product covers every detail under
        // it, including one that no group lists.
        QTest::newRow("unknown detail, whole product picked")
            << statusPick({"INTERESTED"}, {{"INTERESTED", {"UNLISTED_SHARE"}}}) << "INTERESTED"
            << QStringList{"engagedProduct=UNLISTED_SHARE", "engagedDetail=FOO"} << true;
        // Picking details one by one is therefore not the same as picking their product: FOO
        // equals neither of them.
        QTest::newRow("unknown detail, listed details picked")
            << statusPick({"INTERESTED"}, {{"INTERESTED",
                                            {"UNLISTED_SHARE/REQUIREMENT_CAPTURED",
                                             "UNLISTED_SHARE/AVAILABILITY_CHECK"}}})
            << "INTERESTED" << QStringList{"engagedProduct=UNLISTED_SHARE", "engagedDetail=FOO"}
            << false;
        QTest::newRow("second held key matches")
            << statusPick({"INTERESTED"}, {{"INTERESTED", {"WEALTH"}}}) << "INTERESTED"
            << QStringList{"engagedItems=IEPF:QUOTE_SHARED,WEALTH:"} << true;
        // The lead's keys are IEPF/QUOTE_SHARED and WEALTH; the pick matches the product part of
        // the first.
        QTest::newRow("held key's product picked")
            << statusPick({"INTERESTED"}, {{"INTERESTED", {"IEPF"}}}) << "INTERESTED"
            << QStringList{"engagedItems=IEPF:QUOTE_SHARED,WEALTH:"} << true;
        QTest::newRow("neither held key")
            << statusPick({"INTERESTED"}, {{"INTERESTED", {"ASSOCIATE"}}}) << "INTERESTED"
            << QStringList{"engagedItems=IEPF:QUOTE_SHARED,WEALTH:"} << false;
        QTest::newRow("lost number fault")
            << statusPick({"LOST"}, {{"LOST", {"CALL:INVALID_NUMBER"}}}) << "LOST"
            << QStringList{"contactOutcome=INVALID_NUMBER"} << true;
        // A lost lead with BUSY has the key _NONE, which was not picked.
        QTest::newRow("lost busy fails a number fault")
            << statusPick({"LOST"}, {{"LOST", {"CALL:INVALID_NUMBER"}}}) << "LOST"
            << QStringList{"contactOutcome=BUSY"} << false;
    }

    void shows()
    {
        QFETCH(StatusFilter, filter);
        QFETCH(QString, status);
        QFETCH(QStringList, fields);
        QFETCH(bool, passes);
        QCOMPARE(filter.shows(statusLead(status, fields)), passes);
    }

    void labels()
    {
        QCOMPARE(StatusFilter().label(), QStringLiteral("All"));
        // The number counts statuses here, but sub-statuses once a single status is picked with
        // several of them, as in "Lost (2)" below.
        QCOMPARE(statusPick({"NEW", "LOST"}).label(), QStringLiteral("Status (2)"));
        QCOMPARE(statusPick({"LOST"}, {{"LOST", {"CALL:NOT_IN_SERVICE"}}}).label(),
                 QStringLiteral("Lost · Number Not in Service"));
        QCOMPARE(statusPick({"INTERESTED"}, {{"INTERESTED", {"UNLISTED_SHARE"}}}).label(),
                 QStringLiteral("Engaged · Unlisted Share"));
        QCOMPARE(statusPick({"LOST"}, {{"LOST", {"IEPF", "_NONE"}}}).label(),
                 QStringLiteral("Lost (2)"));
        QCOMPARE(statusPick({"NOT_CONNECTED"}, {{"NOT_CONNECTED", {"_NONE"}}}).label(),
                 QStringLiteral("Attempted · No sub-status"));
        // A status that has no filter label of its own falls back to the text of the empty filter.
        QCOMPARE(statusFilterLabel(QStringLiteral("CONVERTED")), QStringLiteral("All"));

        // Without picked sub-statuses there is no description at all, as opposed to an empty one,
        // even with two statuses picked.
        QVERIFY(!statusPick({"NEW", "LOST"}).description());
        // Lines in row order, whatever the picking order; sub-labels in group
        // order.
        const StatusFilter f =
            statusPick({"INTERESTED", "NEW"},
                       {{"INTERESTED", {"IEPF", "UNLISTED_SHARE/REQUIREMENT_CAPTURED"}}});
        // NEW comes first although it was picked last, and Requirement Captured precedes IEPF
        // because the UNLISTED_SHARE group does. A missing description becomes an empty string and
        // fails the comparison instead of being dereferenced.
        QCOMPARE(f.description().value_or(QString()),
                 QStringLiteral("New\nEngaged: Requirement Captured, IEPF"));
    }

    void sameAs()
    {
        QVERIFY(statusPick({"NEW", "LOST"}).sameAs(statusPick({"LOST", "NEW"})));
        // Checked in both directions, because a comparison that walked only one side's subs would
        // miss an entry present on the other.
        QVERIFY(!statusPick({"LOST"}, {{"LOST", {"IEPF"}}}).sameAs(statusPick({"LOST"})));
        QVERIFY(!statusPick({"LOST"}).sameAs(statusPick({"LOST"}, {{"LOST", {"IEPF"}}})));
        QVERIFY(statusPick({"LOST"}, {{"LOST", {"IEPF", "_NONE"}}})
                    .sameAs(statusPick({"LOST"}, {{"LOST", {"_NONE", "IEPF"}}})));
    }

    void groups()
    {
        // Held by reference, because the address is compared further down and a copy would never
        // match.
        const QList<StatusSubGroup> &lost = StatusFilter::subGroupsOf(QStringLiteral("LOST"));
        QStringList shape;
        for (const StatusSubGroup &g : lost)
            shape << (g.product ? g.product->code : QStringLiteral("-")) + QLatin1Char(':') +
                         QString::number(g.items.size());
        // No ASSOCIATE block; the number faults, then the none block, come last.
        QCOMPARE(shape.size(), 5);
        // Only the order of the three product groups is fixed here; their numbers of details are
        // left open.
        QVERIFY(shape[0].startsWith(QStringLiteral("UNLISTED_SHARE:")));
        QVERIFY(shape[1].startsWith(QStringLiteral("IEPF:")));
        QVERIFY(shape[2].startsWith(QStringLiteral("WEALTH:")));
        // A group without a product is written as "-". The two number faults form one such group,
        // and the single none entry forms the last.
        QCOMPARE(shape[3], QStringLiteral("-:2"));
        QCOMPARE(shape[4], QStringLiteral("-:1"));
        QCOMPARE(lost[3].items[1].label, QStringLiteral("Number Not in Service"));
        // Built once: the same list every time.
        QCOMPARE(&StatusFilter::subGroupsOf(QStringLiteral("LOST")), &lost);
        QVERIFY(StatusFilter::subGroupsOf(QStringLiteral("NEW")).isEmpty());
        const QList<StatusSubGroup> &engaged =
            StatusFilter::subGroupsOf(QStringLiteral("INTERESTED"));
        QCOMPARE(engaged.size(), 5);         // four products and the none block
        QVERIFY(engaged[2].items.isEmpty()); // WEALTH has no details
    }

    // Unknown statuses add nothing to the table, so lists handed out earlier stay valid, and
    // readers on several threads see the same lists.
    void groupsStayPutForEveryCaller()
    {
        // The reference is taken before the unknown lookups on purpose. A table that stored each
        // unknown status could move its lists while growing, and this reference would then dangle.
        const QList<StatusSubGroup> &lost = StatusFilter::subGroupsOf(QStringLiteral("LOST"));
        for (int i = 0; i < 500; ++i)
            QVERIFY(StatusFilter::subGroupsOf(QStringLiteral("ODD_%1").arg(i)).isEmpty());
        QCOMPARE(&StatusFilter::subGroupsOf(QStringLiteral("LOST")), &lost);
        QCOMPARE(lost.size(), 5);

        // WON is the one status here without groups, and the check inside the threads relies on
        // that.
        const QStringList statuses{"NOT_CONNECTED", "INTERESTED", "FOLLOW_UP", "LOST", "WON"};
        std::vector<std::thread> readers;
        // The threads only count failures and the main thread compares the total, since a failing
        // QVERIFY inside the lambda would merely return from the lambda.
        std::atomic<int> mismatches = 0;
        for (int t = 0; t < 4; ++t) {
            // t is captured by value because the loop goes on changing it. The other two are
            // captured by reference, which holds because the threads are joined before the
            // function ends.
            readers.emplace_back([&statuses, &mismatches, t] {
                for (int i = 0; i < 200; ++i) {
                    // The offset t makes the threads ask for different statuses in the same round:
                    // in round 0, thread 0 reads NOT_CONNECTED and thread 1 INTERESTED.
                    const QString status = statuses[(i + t) % statuses.size()];
                    const QList<StatusSubGroup> &groups = StatusFilter::subGroupsOf(status);
                    // Two calls have to return the same object, and the list has to be empty
                    // exactly for WON.
                    if (&groups != &StatusFilter::subGroupsOf(status) ||
                        groups.isEmpty() != (status == u"WON"))
                        ++mismatches;
                    // Each thread and round asks for a name of its own, such as T1_7, so any
                    // growth of the table would happen while other threads are reading it.
                    StatusFilter::subGroupsOf(QStringLiteral("T%1_%2").arg(t).arg(i));
                }
            });
        }
        // Joining makes the count final, and destroying a thread that is still joinable would end
        // the program.
        for (std::thread &reader : readers)
            reader.join();
        QCOMPARE(mismatches.load(), 0);
    }

    void statusLine_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("line");
        // IEPF has no detail and shows its product label, while UNLISTED_SHARE shows only the
        // label of its detail. Sorting by code would put IEPF first.
        QTest::newRow("engaged held in table order")
            << "INTERESTED" << QStringList{"engagedItems=UNLISTED_SHARE:REQUIREMENT_CAPTURED,IEPF:"}
            << "Engaged · Requirement Captured, IEPF";
        QTest::newRow("attempted busy")
            << "NOT_CONNECTED" << QStringList{"contactOutcome=BUSY"} << "Attempted · Busy";
        // Without a sub-status the line is the status name alone, with no separator and no "No
        // sub-status" as in the filter's label.
        QTest::newRow("attempted alone") << "NOT_CONNECTED" << QStringList() << "Attempted";
        QTest::newRow("lost by outcome")
            << "LOST" << QStringList{"contactOutcome=SWITCHED_OFF"} << "Lost · Switched Off";
        // A single held entry is enough here, and its detail takes precedence over the call
        // outcome.
        QTest::newRow("lost held detail")
            << "LOST" << QStringList{"lostItems=IEPF:DUPLICATE_CASE", "contactOutcome=BUSY"}
            << "Lost · Duplicate / Existing Case";
        QTest::newRow("new with outcome") << "NEW" << QStringList{"contactOutcome=BUSY"} << "New";
        QTest::newRow("prospect product")
            << "FOLLOW_UP" << QStringList{"prospectProduct=WEALTH"} << "Prospect · Wealth";
        // Neither PMS nor MF is an engaged product, so two held entries still add nothing to the
        // line.
        QTest::newRow("engaged, no engaged product held")
            << "INTERESTED" << QStringList{"engagedItems=PMS:X,MF:Y"} << "Engaged";
    }

    void statusLine()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, fields);
        QFETCH(QString, line);
        QCOMPARE(LedgerColors::statusWithSub(statusLead(status, fields)), line);
    }
};

NORVANE_TEST(TstStatusFilter)
#include "tst_status_filter.moc"
