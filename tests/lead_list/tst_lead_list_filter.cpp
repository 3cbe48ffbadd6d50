/*
 * Tests which leads the list shows, in which order and with which figures. Leads are loaded into a
 * LeadListModel, a LeadFilterProxy on top of it applies a LeadFilter and the admin flag, and the
 * ids of its visible leads are compared with a written list or with a freshly built model and
 * proxy. The fresh copies matter for the shortcuts, narrowing a search and removing one row, which
 * must give the same result as a full pass. The last tests read the filter options and user counts
 * straight from the model.
 */
#include "lead_list_fixture.h"
#include "support/norvane_test.h"

#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/models/lead_filter_options.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/models/lead_list_model.h"
#include "features/lead_list/models/lead_user_counts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace lead_list_test;

namespace {

// The leads of a small book: open leads of every kind and two lost ones.
QList<Lead> openBook()
{
    // The ids are the names used in the expected lists. Leads 1, 2, 6 and 7 are New and so pass
    // the default filter, 3 needs a wider status, 4 is converted and waits for a number check, and
    // 5 is won and is dropped on loading. Leads 5, 6 and 7 have no assignee, and 6 has no date.
    return {
        lead(1, "NEW", "2025-03-01T10:00:00+05:30",
             {{"assigned_to", person("ravi")}, {"assigned_tl", person("tara")},
              {"lead_category", "HNI"}, {"source", "WEBSITE"}, {"lead_star", 3},
              {"label_color", "RED"}, {"campaign", 7}, {"email", "Asha@Example.com"},
              {"products", QJsonArray{"Mutual Funds"}}}),
        lead(2, "NEW", "2025-03-02T10:00:00+05:30",
             {{"assigned_to", person("meena")}, {"phone", "+91 98765-43210"},
              {"name", "Kiran Rao"}, {"client_type", "ASSOCIATE"}}),
        lead(3, "FOLLOW_UP", "2025-03-03T10:00:00+05:30",
             {{"assigned_to", person("ravi")}, {"campaign", 8}}),
        lead(4, "CONVERTED", "2025-03-04T10:00:00+05:30",
             {{"number_check_pending", true}, {"assigned_to", person("zed")}}),
        lead(5, "WON", "2025-03-05T10:00:00+05:30"),
        lead(6, "NEW", "", {{"name", "Undated \u00C9lodie \u0936\u094D\u0930\u0940"}}),
        lead(7, "NEW", "2025-02-27T10:00:00+05:30", {{"number_check_pending", true}}),
    };
}

// The dates place these two among the open leads instead of at the end: 20 is two hours newer than
// lead 2, and 21 is older than lead 7 but still comes before the undated lead 6.
QList<Lead> lostBook()
{
    return {lead(20, "LOST", "2025-03-02T12:00:00+05:30", {{"assigned_to", person("ravi")}}),
            lead(21, "LOST", "2025-02-20T12:00:00+05:30", {{"assigned_to", person("omar")}})};
}

// The proxy is declared after the model and is therefore destroyed first, while its source still
// exists. It is also connected before the leads are set, so it has to follow the model's change by
// itself.
struct Book
{
    LeadListModel model;
    LeadFilterProxy proxy;

    explicit Book(bool withLost = true)
    {
        proxy.setSourceModel(&model);
        model.setLeads(openBook(), withLost ? lostBook() : QList<Lead>());
    }
    // The filter stays set on the proxy after the call. Tests that call this repeatedly on one
    // Book therefore also check the change from one filter to the next.
    QList<qint64> shown(const LeadFilter &filter, bool admin = false)
    {
        proxy.setFilter(filter, admin);
        return idsOf(proxy.visibleLeads());
    }
};

// An empty StatusFilter lets every status through, whereas a default LeadFilter is set to New.
// Lost leads still need the admin flag in addition.
LeadFilter allStatuses()
{
    LeadFilter f;
    f.status = StatusFilter{};
    return f;
}

} // namespace

// Which leads the list shows for each filter, in which order.
class TstLeadListFilter : public QObject
{
    Q_OBJECT

private slots:
    void opensOnNewLeadsNewestFirst()
    {
        Book book;
        // The testers stay attached to both models and fail the test if the structure or the
        // signals of a model break Qt's rules while the filter changes.
        QAbstractItemModelTester modelTester(&book.model);
        QAbstractItemModelTester proxyTester(&book.proxy);
        // Undated leads come last; WON is dropped; held and lost leads are not rows.
        QCOMPARE(book.shown(LeadFilter{}), (QList<qint64>{2, 1, 7, 6}));
        // Lead 4 is kept by the model although the filter above doesn't show it, since the number
        // check view needs it. Lead 5 is missing from both.
        QCOMPARE(idsOf(book.model.leads()), (QList<qint64>{4, 3, 2, 1, 7, 6}));
    }

    // The rows hold compact records: each lead read back is the lead put in, and a changed
    // creation time moves the lead to its place.
    void rowsReadBackWholeAndMoveWithTheirTime()
    {
        Book book;
        const QList<Lead> open = openBook();
        for (int row = 0; row < book.model.rowCount(); ++row) {
            const Lead read = book.model.leadAt(row);
            const auto same = std::find_if(open.cbegin(), open.cend(),
                                           [&](const Lead &l) { return l.id == read.id; });
            // A row whose id isn't in the open book is passed over, so the comparison covers the
            // open leads alone.
            if (same != open.cend())
                QVERIFY(read == *same);
        }
        QCOMPARE(book.model.findLead(1, false)->email, std::optional<QString>("Asha@Example.com"));
        QVERIFY(!book.model.findLead(1, true));
        QCOMPARE(book.shown(LeadFilter{}), (QList<qint64>{2, 1, 7, 6}));
        Lead older = *book.model.findLead(2, false);
        // The first of February is earlier than lead 7's 27 February, so lead 2 moves from the
        // front to the place behind 7. It still stays ahead of lead 6, which has no date.
        older.createdAt = QStringLiteral("2025-02-01T10:00:00+05:30");
        QVERIFY(book.model.replaceLead(older));
        QCOMPARE(book.shown(LeadFilter{}), (QList<qint64>{1, 7, 2, 6}));
        QCOMPARE(book.model.findLead(2, false)->createdAt, older.createdAt);
    }

    void statusAllAddsLostOnlyForAdmin()
    {
        Book book;
        // Lost leads are merged in by creation time, not appended: 20 falls between 3 and 2, and
        // 21 between 7 and 6. The same filter without the admin flag gives the same order without
        // them.
        QCOMPARE(book.shown(allStatuses(), true), (QList<qint64>{3, 20, 2, 1, 7, 21, 6}));
        QCOMPARE(book.shown(allStatuses(), false), (QList<qint64>{3, 2, 1, 7, 6}));
        LeadFilter lost;
        lost.status = StatusFilter{{"LOST"}, {}};
        QCOMPARE(book.shown(lost, true), (QList<qint64>{20, 21}));
        QVERIFY(lost.onlyLostSelected());
    }

    void numberCheckReplacesTheStatusFilter()
    {
        Book book;
        LeadFilter f;
        f.numberCheckOnly = true;
        // The converted lead waits for a check although the status filter is on New.
        QCOMPARE(book.shown(f, true), (QList<qint64>{4, 7}));
        // The check view sets aside the status but not the search, so the text still narrows its
        // two leads to one.
        f.search = "lead 7";
        QCOMPARE(book.shown(f, true), (QList<qint64>{7}));
    }

    // The default status applies here too, so the answers are drawn from leads 2, 1, 7 and 6. Lead
    // 2's number is stored as "+91 98765-43210", and blanks, dashes and the plus sign must not
    // matter on either side.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("phone typed with a blank") << "98765 43210" << QList<qint64>{2};
        QTest::newRow("phone with country code") << "+91 98765" << QList<qint64>{2};
        QTest::newRow("name any case") << "  KIRAN " << QList<qint64>{2};
        QTest::newRow("e-mail") << "asha@example" << QList<qint64>{1};
        // Once the signs are ignored there is nothing left to look for, and that must act like an
        // empty search instead of matching no lead.
        QTest::newRow("only signs find all") << "+ -" << QList<qint64>{2, 1, 7, 6};
        QTest::newRow("nothing") << "zzz" << QList<qint64>{};
        // Compared as characters, whatever their encoding: an accent in either case, a
        // conjunct.
        QTest::newRow("accented name") << "\u00E9LOD" << QList<qint64>{6};
        QTest::newRow("accented capital") << "\u00C9lodie" << QList<qint64>{6};
        QTest::newRow("conjunct") << "\u0936\u094D\u0930" << QList<qint64>{6};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, ids);
        Book book;
        LeadFilter f;
        f.search = query;
        QCOMPARE(book.shown(f), ids);
    }

    void panelFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("category drops leads without one") << "categories" << QStringList{"HNI"}
                                                          << QList<qint64>{1};
        // The lead was stored with "Mutual Funds" and is found under the short form "MF", so the
        // product names have to be brought to one form before they are compared.
        QTest::newRow("product made canonical") << "products" << QStringList{"MF"}
                                                << QList<qint64>{1};
        QTest::newRow("star") << "stars" << QStringList{"3"} << QList<qint64>{1};
        // Several values in one filter are alternatives: the lead labelled RED passes although
        // BLUE is picked as well.
        QTest::newRow("label") << "labels" << QStringList{"RED", "BLUE"} << QList<qint64>{1};
        QTest::newRow("client type") << "clientTypes" << QStringList{"ASSOCIATE"}
                                     << QList<qint64>{2};
        QTest::newRow("source") << "sources" << QStringList{"WEBSITE"} << QList<qint64>{1};
        QTest::newRow("team leader") << "tl" << QStringList{"tara"} << QList<qint64>{1};
        QTest::newRow("user") << "user" << QStringList{"meena"} << QList<qint64>{2};
        // The picked user is compared as it is, without trimming, so a leading blank finds nobody.
        QTest::newRow("user untrimmed") << "user" << QStringList{" meena"} << QList<qint64>{};
        // "Unassigned" stands for leads with no assignee. Lead 5 has none either, but it isn't in
        // the model.
        QTest::newRow("picked users") << "pickedUsers" << QStringList{"Unassigned"}
                                      << QList<qint64>{7, 6};
        QTest::newRow("campaign") << "campaign" << QStringList{"7"} << QList<qint64>{1};
    }
    void panelFilters()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, values);
        QFETCH(QList<qint64>, ids);
        Book book;
        LeadFilter f;
        if (field == "categories")
            f.categories = values;
        else if (field == "products")
            f.products = values;
        else if (field == "stars")
            f.stars = values;
        else if (field == "labels")
            f.labels = values;
        else if (field == "clientTypes")
            f.clientTypes = values;
        else if (field == "sources")
            f.sources = values;
        else if (field == "tl")
            f.tl = values.first();
        else if (field == "user")
            f.user = values.first();
        else if (field == "pickedUsers")
            f.pickedUsers = QSet<QString>(values.cbegin(), values.cend());
        else if (field == "campaign")
            f.campaignId = values.first().toLongLong();
        QCOMPARE(book.shown(f), ids);
    }

    // Created days are India calendar days whatever the machine's zone.
    void createdRange_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<bool>("kept");
        // In this POSIX notation the sign is turned round: "IST-5:30" lies five and a half hours
        // east of UTC. The set has zones on both sides of India, so a day taken from the machine's
        // clock would fail in at least one of them.
        for (const QByteArray zone : {"UTC0", "EST5EDT", "IST-5:30", "NZST-12"}) {
            const auto row = [&](const char *name, const char *at, bool kept) {
                QTest::addRow("%s %s", name, zone.constData()) << zone << at << kept;
            };
            row("first day start", "2025-03-01T00:00:00+05:30", true);
            row("day before", "2025-02-28T23:59:59+05:30", false);
            row("last day late", "2025-03-03T23:59:30+05:30", true);
            // The last day runs up to, but not into, the next midnight. A limit of 23:59:59 would
            // lose this half second.
            row("last half second", "2025-03-03T23:59:59.500+05:30", true);
            row("next day", "2025-03-04T00:00:00+05:30", false);
            // 18:29:59 UTC is 23:59:59 in India and still the third of March. One second later it
            // is midnight there, so the next row falls outside the range.
            row("utc still last day", "2025-03-03T18:29:59Z", true);
            row("utc next india day", "2025-03-03T18:30:00Z", false);
            row("no zone is india time", "2025-03-03T23:00:00", true);
            // A creation time that is empty or can't be read doesn't hide the lead. The today
            // filters further down do the opposite and leave such a lead out.
            row("empty stays", "", true);
            row("unreadable stays", "soon", true);
        }
    }
    void createdRange()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, createdAt);
        QFETCH(bool, kept);
        // A named local, so the zone object lives until the end of the test. It is made before the
        // model, so that the dates are read and compared with it in place.
        const MachineZone machine(zone);
        LeadListModel model;
        LeadFilterProxy proxy;
        proxy.setSourceModel(&model);
        model.setLeads({lead(1, "NEW", createdAt)}, {});
        LeadFilter f;
        f.from = QDate(2025, 3, 1);
        f.to = QDate(2025, 3, 3);
        proxy.setFilter(f, false);
        QCOMPARE(proxy.rowCount() == 1, kept);
    }

    // "Today" is India's calendar day, for follow-ups and meetings alike.
    void todayFilters_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("quick");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("today");
        for (const QByteArray zone : {"UTC0", "PST8PDT", "IST-5:30"}) {
            const auto row = [&](const char *name, const QString &quick, const char *due,
                                 bool today) {
                QTest::addRow("%s %s", name, zone.constData()) << zone << quick << due << today;
            };
            const QString f = LeadFilter::kTodayFollowUp;
            const QString m = LeadFilter::kTodayMeeting;
            row("follow-up date", f, "2025-03-03", true);
            // 20:00 UTC on the second is 01:30 on the third in India, which is the test's today.
            // The 18:00 UTC row is 23:30 on the second and so is still yesterday.
            row("follow-up utc evening before", f, "2025-03-02T20:00:00Z", true);
            row("meeting utc evening before", m, "2025-03-02T20:00:00Z", true);
            row("meeting earlier utc", m, "2025-03-02T18:00:00Z", false);
            row("follow-up no zone", f, "2025-03-03T09:00:00", true);
            row("follow-up yesterday", f, "2025-03-02", false);
            row("follow-up unreadable", f, "tomorrow", false);
            row("follow-up empty", f, "", false);
        }
    }
    void todayFilters()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, quick);
        QFETCH(QString, due);
        QFETCH(bool, today);
        const MachineZone machine(zone);
        LeadListModel model;
        LeadFilterProxy proxy;
        proxy.setSourceModel(&model);
        const QString key = quick == LeadFilter::kTodayFollowUp ? "next_follow_up"
                                                                 : "next_meeting_at";
        model.setLeads({lead(1, "NEW", "2025-01-01T10:00:00Z", {{key, due}}),
                        lead(2, "NEW", "2025-01-02T10:00:00Z")},
                       {});
        // Fixes the day, since the due dates in the rows are written out and would otherwise match
        // on one real date only.
        proxy.setTodayForTesting(QDate(2025, 3, 3));
        LeadFilter f;
        f.quickFilter = quick;
        proxy.setFilter(f, false);
        QCOMPARE(idsOf(proxy.visibleLeads()), today ? QList<qint64>{1} : QList<qint64>{});
        // The stat strip's list leaves the quick filter out.
        QCOMPARE(idsOf(proxy.baseFilteredLeads()), (QList<qint64>{2, 1}));
    }

    // The count bar's and the stat strip's figures: the quick filter narrows the rows but not
    // the base; the check and new figures follow only the campaign; held leads count as open.
    void counts()
    {
        LeadListModel model;
        LeadFilterProxy proxy;
        proxy.setSourceModel(&model);
        proxy.setTodayForTesting(QDate(2025, 3, 3));
        const QString today = QStringLiteral("2025-03-03T11:00:00+05:30");
        model.setLeads({lead(1, "NEW", "2025-03-01T10:00:00+05:30",
                             {{"lead_category", "hot"}, {"next_follow_up", today}, {"campaign", 5}}),
                        lead(2, "NEW", "2025-03-01T10:00:00+05:30",
                             {{"lead_category", "HOT"}, {"next_meeting_at", today}}),
                        lead(3, "NEW", "2025-03-01T10:00:00+05:30"),
                        lead(4, "FOLLOW_UP", "2025-03-01T10:00:00+05:30",
                             {{"lead_category", "HOT"}, {"number_check_pending", true}}),
                        lead(5, "CONVERTED", "2025-03-01T10:00:00+05:30",
                             {{"number_check_pending", true}, {"campaign", 5}})},
                       {});
        using C = LeadFilterProxy::Counts;
        // The figures go into a list in a fixed order: visible, source, pendingChecks, fresh,
        // base, hot, todayFollowUp, todayMeeting. The expected lists below have to be read in that
        // order.
        const auto figures = [&](const LeadFilter &f) {
            proxy.setFilter(f, false);
            const C c = proxy.counts();
            return QList<int>{c.visible, c.source, c.pendingChecks, c.fresh,
                              c.base,    c.hot,    c.todayFollowUp, c.todayMeeting};
        };
        LeadFilter f;
        // The category is compared in any case, so "hot" and "HOT" make two. Lead 4 is HOT too but
        // is on FOLLOW_UP, which the New status leaves out, and yet it counts with lead 5 among
        // the two pending checks.
        QCOMPARE(figures(f), (QList<int>{3, 3, 2, 3, 3, 2, 1, 1}));
        f.quickFilter = LeadFilter::kTodayFollowUp;
        QCOMPARE(figures(f), (QList<int>{1, 3, 2, 3, 3, 2, 1, 1}));
        f.quickFilter.clear();
        f.search = QStringLiteral("lead 3");
        // The search cuts visible and base to 1 and empties the figures taken from the base, while
        // pendingChecks and fresh keep their values. The campaign below does change those two, to
        // 1 each, and source stays at 3 throughout.
        QCOMPARE(figures(f), (QList<int>{1, 3, 2, 3, 1, 0, 0, 0}));
        f.search.clear();
        f.campaignId = 5;
        QCOMPARE(figures(f), (QList<int>{1, 3, 1, 1, 1, 1, 1, 0}));
    }

    // A search typed on narrows from the previous rows: each step gives the rows and the
    // figures a fresh pass over every lead gives, whatever changed in between.
    void growingSearchNarrows_data()
    {
        QTest::addColumn<QStringList>("steps"); // queries; "#source" picks a source between
        QTest::addColumn<bool>("narrowed");     // the last step tested fewer leads than all
        QTest::newRow("name typed on") << QStringList{"l", "le", "lead", "lead 2"} << true;
        // "+91" doesn't continue "98765 4", so the previous rows can't be reused and the last step
        // has to test every lead.
        QTest::newRow("phone typed on") << QStringList{"9", "98765", "98765 4", "+91"} << false;
        QTest::newRow("a second word") << QStringList{"kiran", "kiran ", "kiran r"} << true;
        // Going back from "lead 1" to "lead" widens the search and needs a full pass. Typing on to
        // "lead 7" may narrow again from that new result.
        QTest::newRow("backspace, then on") << QStringList{"lead 1", "lead", "lead 7"} << true;
        QTest::newRow("a filter between keys")
            << QStringList{"lead", "#source", "lead 1"} << false;
        QTest::newRow("a changed lead between keys")
            << QStringList{"lead", "#rename", "lead"} << false;
    }
    void growingSearchNarrows()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, narrowed);
        Book book;
        LeadFilter f = allStatuses();
        using C = LeadFilterProxy::Counts;
        const auto figures = [](const C &c) {
            return QList<int>{c.visible, c.source, c.pendingChecks, c.fresh,
                              c.base,    c.hot,    c.todayFollowUp, c.todayMeeting};
        };
        for (const QString &step : steps) {
            // The two marked steps change the filter or the model without running a search. The
            // next query therefore meets a proxy whose earlier rows are out of date and must not
            // be narrowed.
            if (step == u"#source") {
                f.sources = {"WEBSITE"};
                continue;
            }
            if (step == u"#rename") {
                Lead renamed = *book.model.leads().begin();
                for (const Lead &l : book.model.leads()) {
                    if (l.id == 3)
                        renamed = l;
                }
                renamed.name = QStringLiteral("Lead three");
                QVERIFY(book.model.replaceLead(renamed));
                continue;
            }
            f.search = step;
            const QList<qint64> ids = book.shown(f, true);
            // This proxy has seen no earlier query, so its rows and figures come from a full pass
            // and serve as the measure for the reused one.
            LeadFilterProxy fresh;
            fresh.setSourceModel(&book.model);
            fresh.setFilter(f, true);
            QCOMPARE(ids, idsOf(fresh.visibleLeads()));
            QCOMPARE(figures(book.proxy.counts()), figures(fresh.counts()));
        }
        // Checked after the last step alone. Equal results can't tell a narrowed pass from a full
        // one, so the number of leads tested has to be compared too.
        QCOMPARE(book.proxy.lastPassTested() < book.model.rowCount(), narrowed);
    }

    // A lead marked lost, or restored from the lost leads, leaves its row alone: the other
    // rows, their order, the filtered rows and the figures are what a fresh load gives.
    void leadLeavingTakesOnlyItsRow_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("marked lost") << false;
        QTest::newRow("restored") << true;
    }
    void leadLeavingTakesOnlyItsRow()
    {
        QFETCH(bool, restore);
        Book book;
        LeadFilter f = allStatuses();
        f.search = QStringLiteral("lead");
        // Fills the proxy before the change, so that it has rows to correct. Without this it would
        // filter for the first time afterwards and the test would miss the update.
        book.shown(f, true);
        // The rows the server calls new follow the row taken out.
        for (const Lead &l : book.model.leads()) {
            // Lead 7 lies below the row removed in both cases, lead 3 or lead 20. Its entry in
            // newRows must move up by one when that row goes.
            if (l.id == 7) {
                Lead fresh = l;
                fresh.isNew = true;
                QVERIFY(book.model.replaceLead(fresh));
            }
        }
        QCOMPARE(book.model.newRows().size(), std::size_t(1));
        // The spies are set up after lead 7 was marked new, so they count the signals of the
        // removal alone.
        QSignalSpy resets(&book.model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&book.model, &QAbstractItemModel::rowsRemoved);
        QList<Lead> open = book.model.leads();
        QList<Lead> lost = book.model.lostLeads();
        QVERIFY(open.size() > 2 && !lost.isEmpty());
        if (restore) {
            const qint64 id = lost.at(0).id;
            QVERIFY(book.model.removeLostLead(id));
            lost.removeFirst();
        } else {
            // The second open lead is number 3, as the order is 4, 3, 2, 1, 7, 6. Replacing it
            // with status LOST takes it out of the open leads, but it is not added to the lost
            // ones: that list is expected unchanged below.
            Lead gone = open.at(1);
            gone.status = QStringLiteral("LOST");
            QVERIFY(book.model.replaceLead(gone));
            open.removeAt(1);
        }
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 1);
        QVERIFY(book.model.leads() == open);
        QVERIFY(book.model.lostLeads() == lost);

        // Loaded from the expected lists in one go, to give the row order, origins and new rows
        // that the model changed in place has to match.
        LeadListModel fresh;
        fresh.setLeads(open, lost);
        QCOMPARE(book.model.rowCount(), fresh.rowCount());
        for (int row = 0; row < fresh.rowCount(); ++row) {
            QCOMPARE(book.model.leadAt(row).id, fresh.leadAt(row).id);
            QCOMPARE(book.model.originAt(row), fresh.originAt(row));
        }
        QCOMPARE(book.model.newRows(), fresh.newRows());
        LeadFilterProxy freshRows;
        freshRows.setSourceModel(&fresh);
        // The first search is the one the proxy already held, the empty one widens it again. A
        // removed lead left in remembered rows would show up in one of them.
        for (const QString &search : {QStringLiteral("lead"), QString()}) {
            f.search = search;
            QCOMPARE(book.shown(f, true), idsOf([&] {
                         freshRows.setFilter(f, true);
                         return freshRows.visibleLeads();
                     }()));
            QCOMPARE(book.proxy.counts().visible, freshRows.counts().visible);
            QCOMPARE(book.proxy.counts().fresh, freshRows.counts().fresh);
        }
    }

    void activeCount_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("count");
        QTest::newRow("nothing") << 0 << 0;
        QTest::newRow("a label alone") << 1 << 1;
        QTest::newRow("an end date alone") << 2 << 1;
        QTest::newRow("a whole range") << 3 << 1;
        // Two stars count as two and each of the product, team leader and user as one, which makes
        // five. The search text adds nothing, and a date range counts once whether one end or both
        // are set.
        QTest::newRow("picks, team leader and user") << 4 << 5;
    }
    void activeCount()
    {
        QFETCH(int, which);
        QFETCH(int, count);
        LeadFilter f;
        if (which == 1)
            f.labels = {"RED"};
        if (which == 2)
            f.to = QDate(2025, 3, 3);
        if (which == 3) {
            f.from = QDate(2025, 3, 1);
            f.to = QDate(2025, 3, 3);
        }
        if (which == 4) {
            f.products = {"NSE"};
            f.stars = {"3", "4"};
            f.tl = "tara";
            f.user = "ravi";
            f.search = "not counted";
        }
        QCOMPARE(f.activeCount(), count);
    }

    void optionLists()
    {
        Book book;
        const LeadFilterOptions all = LeadFilterOptions::from(book.model, {});
        // The value lists begin with "ALL", while the team leader and user lists hold just names.
        QCOMPARE(all.categories, (QStringList{"ALL", "HNI"}));
        QCOMPARE(all.stars, (QStringList{"ALL", "3"}));
        QCOMPARE(all.sources, (QStringList{"ALL", "WEBSITE"}));
        QCOMPARE(all.products, (QStringList{"ALL", "MF"}));
        QCOMPARE(all.tls, (QStringList{"tara"}));
        // Held leads (zed's converted lead) offer nothing; lost leads do.
        QCOMPARE(all.users, (QStringList{"meena", "omar", "ravi"}));
        // The second argument limits the users to those found under that team leader. Only lead 1
        // has tara, and it is assigned to ravi.
        QCOMPARE(LeadFilterOptions::from(book.model, "tara").users, (QStringList{"ravi"}));
    }

    // Values that differ only in blanks are one option; every product list is offered however
    // the rows repeat and alternate them, a held lead's alone is not.
    void optionListsMergeRepeatsAndAlternations()
    {
        LeadListModel model;
        QList<Lead> open;
        const QList<std::pair<const char *, QJsonObject>> rows = {
            {"NEW", {{"products", QJsonArray{"PMS"}}, {"lead_category", " HNI "}}},
            {"NEW", {{"products", QJsonArray{"PMS"}}, {"lead_category", "HNI"}}},
            {"NEW", {{"products", QJsonArray{"MF"}}, {"source", "WEBSITE "}}},
            {"NEW", {{"products", QJsonArray{"IAP", "PMS"}}, {"source", "WEBSITE"}}},
            {"NEW", {{"products", QJsonArray{"RIDAV_MF"}}}},
            {"NEW", {{"products", QJsonArray{"RIDAV_PMS"}}}},
            {"NEW", {{"products", QJsonArray{"PRUDENT_MF"}}}},
            {"NEW", {{"products", QJsonArray{"MF"}}}},
            {"CONVERTED", {{"products", QJsonArray{"KESTROM_MF"}}, {"lead_category", "HOT"}}},
        };
        // Each lead gets its own id and a day of its own from 10 to 18 March, so the order of the
        // rows is fixed and the same product lists turn up again with others between them.
        for (int i = 0; i < rows.size(); ++i)
            open << lead(i + 1, rows[i].first,
                         QStringLiteral("2025-03-%1T10:00:00+05:30").arg(10 + i), rows[i].second);
        model.setLeads(open, {});
        const LeadFilterOptions o = LeadFilterOptions::from(model, {});
        QCOMPARE(o.categories, (QStringList{"ALL", "HNI"}));
        QCOMPARE(o.sources, (QStringList{"ALL", "WEBSITE"}));
        // Sorted copies are compared, as this test is about which products are offered and not
        // about their order.
        QStringList products = o.products;
        std::sort(products.begin(), products.end());
        QCOMPARE(products, (QStringList{"ALL", "IAP", "MF", "PMS", "PRUDENT_MF", "RIDAV_MF",
                                        "RIDAV_PMS"}));
    }

    void userMenuCounts()
    {
        Book book;
        LeadFilter f; // New leads only
        f.campaignId = 8;
        // A picked name must stay in the menu even when no lead has it, or the user couldn't take
        // the pick back. It appears with the count 0.
        f.pickedUsers = {"nobody"};
        // An administrator sees every assignee whatever the campaign; "Unassigned" is last
        // although it counts the most.
        const QList<LeadUserCount> admin = LeadUserCounts::userOptions(book.model, f, true);
        // Higher counts come first and equal ones go by name. Ravi has 1 from lead 1, as lead 3 is
        // not New, and omar comes from a lost lead with 0. The two unassigned leads are 7 and 6.
        QCOMPARE(admin, (QList<LeadUserCount>{{"meena", 1},
                                              {"ravi", 1},
                                              {"nobody", 0},
                                              {"omar", 0},
                                              {"Unassigned", 2}}));
        // Others see the chosen campaign's assignees only.
        QCOMPARE(LeadUserCounts::userOptions(book.model, f, false),
                 (QList<LeadUserCount>{{"nobody", 0}, {"ravi", 0}}));
        QVERIFY(!LeadUserCounts::userCampaignCounts(book.model, f, false));
        f.pickedUsers = {"ravi"};
        // These counts pass over the status filter: lead 3 in campaign 8 is on FOLLOW_UP and is
        // counted all the same. The total of 2 is leads 1 and 3, without ravi's lost lead 20.
        QCOMPARE(*LeadUserCounts::userCampaignCounts(book.model, f, true),
                 (QMap<qint64, int>{{7, 1}, {8, 1}}));
        QCOMPARE(*LeadUserCounts::userLeadTotal(book.model, f, true), 2);
    }
};
NORVANE_TEST(TstLeadListFilter)

#include "tst_lead_list_filter.moc"
