/*
 * Checks that pinned links, recent links and the rail state are stored in Preferences under fixed
 * keys and read back unchanged. NavPrefs works on the shared Preferences instance, so init()
 * installs one on a new file in m_dir before each test. restart() swaps in another object on the
 * same file, so what is read after it comes from disk and not from memory. The path in use before
 * the tests is kept by initTestCase() and put back by cleanupTestCase().
 */
#include "support/norvane_test.h"

#include "core/preferences.h"
#include "features/shell/models/nav_prefs.h"

#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace {
// Keeps the order of the pairs, which matters because the lists are compared element by element.
// The literals are read as UTF-8 so that names such as "Bēta" arrive intact.
QList<NavLink> links(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QList<NavLink> out;
    for (const auto &[route, name] : pairs)
        out.append(NavLink{QString::fromUtf8(route), QString::fromUtf8(name)});
    return out;
}
} // namespace

Q_DECLARE_METATYPE(NavLink)

class TstNavPrefs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_originalFile;
    // Set by init() and reused by restart(), which must open the same file again.
    QString m_file;

    // A new Preferences object on the same file, as after a restart of the application.
    void restart()
    {
        // Passing null first releases the held instance before the next one is built. With a
        // single call, the new object would be constructed on the file while the old one was still
        // installed.
        Preferences::setInstance(nullptr); // the old one writes its file as it goes
        Preferences::setInstance(std::make_shared<Preferences>(m_file));
    }

private slots:
    // Qt Test runs this before the first init(), so the path is read before the instance is
    // replaced.
    void initTestCase() { m_originalFile = Preferences::instance().filePath(); }

    void init()
    {
        // The counter is static and keeps counting across tests and data rows, so no row sees
        // values stored by an earlier one.
        static int n = 0;
        m_file = m_dir.filePath(QStringLiteral("prefs%1.ini").arg(++n));
        Preferences::setInstance(std::make_shared<Preferences>(m_file));
    }

    // An empty or blank portal falls back to CRM. The keys are built from the cleaned code, so "
    // lms " and "LMS" both use "nav_pinned_v2_LMS".
    void portalCodesAndKeys_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("code");
        QTest::newRow("lower with blanks") << " lms "
                                           << "LMS";
        QTest::newRow("empty") << ""
                               << "CRM";
        QTest::newRow("blank") << "   "
                               << "CRM";
        QTest::newRow("hrms") << "HRMS"
                              << "HRMS";
    }

    void portalCodesAndKeys()
    {
        QFETCH(QString, portal);
        QFETCH(QString, code);
        QCOMPARE(NavPrefs::portalOf(portal), code);
        QCOMPARE(NavPrefs::pinnedKey(portal), "nav_pinned_v2_" + code);
        QCOMPARE(NavPrefs::recentKey(portal), "nav_recent_v2_" + code);
    }

    // Pins and recents survive a restart, per portal, under plain (machine-wide) keys; text
    // with commas, quotes and non-ASCII letters round-trips.
    void pinsAndRecentsSurviveARestartPerPortal()
    {
        const QList<NavLink> crmPins = links({{"/a", "Alpha, \"quoted\""}, {"/b", "Bēta"}});
        NavPrefs::savePinned("crm", crmPins);
        NavPrefs::savePinned("LMS", links({{"/l", "Leads"}}));
        NavPrefs::pushRecent("HRMS", "/h1", "Leave");
        NavPrefs::pushRecent("HRMS", "/h2", "Payslip");
        NavPrefs::saveRailExpanded(true);
        restart();
        QCOMPARE(NavPrefs::loadPinned("CRM"), crmPins);
        QCOMPARE(NavPrefs::loadPinned(" lms"), links({{"/l", "Leads"}}));
        // HRMS has recents but no pins: the two lists are stored apart, even for one portal.
        QCOMPARE(NavPrefs::loadPinned("HRMS"), QList<NavLink>());
        QCOMPARE(NavPrefs::loadRecent("hrms"), links({{"/h2", "Payslip"}, {"/h1", "Leave"}}));
        QCOMPARE(NavPrefs::loadRecent("CRM"), QList<NavLink>());
        QVERIFY(NavPrefs::loadRailExpanded());
        // The keys are spelled out because saved data is found by them; a renamed key would leave
        // existing pins unread. The rail key carries no portal, so its state is shared by all
        // portals.
        QVERIFY(Preferences::instance().contains("nav_pinned_v2_CRM"));
        QVERIFY(Preferences::instance().contains("crm_nav_rail_expanded_v1"));
    }

    void railExpandedDefaultsToCollapsed()
    {
        QCOMPARE(NavPrefs::loadRailExpanded(), false);
        NavPrefs::saveRailExpanded(false);
        restart();
        QCOMPARE(NavPrefs::loadRailExpanded(), false);
    }

    void recentsMoveToTheFrontAndKeepSix()
    {
        for (int i = 1; i <= 6; ++i)
            NavPrefs::pushRecent("CRM", QStringLiteral("/r%1").arg(i),
                                 QStringLiteral("R%1").arg(i));
        // Newest first: r6 r5 r4 r3 r2 r1; r3 is fourth.
        NavPrefs::pushRecent("CRM", "/r3", "Renamed");
        // Links are matched by route, so the push moved "/r3" to the front and replaced its name
        // without adding a seventh entry: r3 r6 r5 r4 r2 r1.
        QList<NavLink> recent = NavPrefs::loadRecent("CRM");
        QCOMPARE(recent.size(), 6);
        QCOMPARE(recent.first(), (NavLink{"/r3", "Renamed"}));
        QCOMPARE(recent.count(NavLink{"/r3", "R3"}), 0);
        // A new route does lengthen the list, so the last one is cut: r7 r3 r6 r5 r4 r2.
        NavPrefs::pushRecent("CRM", "/r7", "R7");
        recent = NavPrefs::loadRecent("CRM");
        QCOMPARE(recent.size(), 6);
        QCOMPARE(recent.first().route, QStringLiteral("/r7"));
        QCOMPARE(recent.last().route, QStringLiteral("/r2")); // r1, the oldest, dropped
        // A link with an empty route is ignored even when it has a name, so the list stays as it
        // was.
        NavPrefs::pushRecent("CRM", "", "Nothing");
        QCOMPARE(NavPrefs::loadRecent("CRM"), recent);
    }

    void legacyCrmPinsAreReadUntilNewPinsAreSaved()
    {
        Preferences::instance().setString("crm_nav_pinned_v1",
                                          R"([{"route": "/old", "name": "Old"}])");
        QCOMPARE(NavPrefs::loadPinned("CRM"), links({{"/old", "Old"}}));
        QCOMPARE(NavPrefs::loadPinned("HRMS"), QList<NavLink>());
        QCOMPARE(NavPrefs::loadPinned("LMS"), QList<NavLink>());
        // The older key is consulted only while the new one is absent. If an empty list did not
        // count, removing the last pin would bring "Old" back.
        NavPrefs::savePinned("CRM", {});
        QCOMPARE(NavPrefs::loadPinned("CRM"), QList<NavLink>()); // an empty list counts as saved
        QVERIFY(Preferences::instance().contains("crm_nav_pinned_v1")); // never removed
    }

    void unreadableListsReadAsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<NavLink>>("expected");
        QTest::newRow("not json") << "{{" << QList<NavLink>();
        QTest::newRow("object") << R"({"route": "/a"})" << QList<NavLink>();
        // One element that is not an object discards the whole list, including the valid link
        // before it. Missing or null members are milder: they become the text "null" and the link
        // stays.
        QTest::newRow("non-object element")
            << R"([{"route": "/a", "name": "A"}, 3])" << QList<NavLink>();
        QTest::newRow("empty text") << "" << QList<NavLink>();
        QTest::newRow("missing members read as null")
            << R"([{"route": "/a"}, {"name": "B", "route": null}, {"route": 5, "name": true}])"
            << links({{"/a", "null"}, {"null", "B"}, {"5", "true"}});
    }

    void unreadableListsReadAsEmpty()
    {
        QFETCH(QString, stored);
        QFETCH(QList<NavLink>, expected);
        // Writes the text directly under the key of the CRM recents, since pushRecent() takes a
        // route and a name and could not store such malformed content.
        Preferences::instance().setString("nav_recent_v2_CRM", stored);
        QCOMPARE(NavPrefs::loadRecent("CRM"), expected);
    }

    void cleanupTestCase()
    {
        // Moves the shared instance off the files in m_dir, which QTemporaryDir deletes when the
        // test object is destroyed.
        Preferences::setInstance(std::make_shared<Preferences>(m_originalFile));
    }
};

NORVANE_TEST(TstNavPrefs)
#include "tst_nav_prefs.moc"
