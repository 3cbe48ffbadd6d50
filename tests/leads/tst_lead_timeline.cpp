/*
 * Follows a lead's timeline from JSON entry to page: parsing one entry, splitting its description
 * into rows, fetching and sorting the list, and showing it in LeadDetailScreen. The fake backend
 * answers a single path, so a test sets the answer first and then fetches or creates the screen,
 * which starts loading by itself. Later loads are started with detach(screen.load()) and watched
 * with QTRY_ macros, since their answers arrive through the event loop. Holding a request at the
 * backend makes the loading state long enough to check.
 */
#include "support/await.h"
#include "core/utils/date_utils.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "features/leads/leads_routes.h"
#include "features/leads/screens/lead_detail_screen.h"
#include "features/leads/services/leads_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using norvane::test::await;

namespace {

// The path contains lead id 41, so fetches and screens must use that id to reach the prepared
// answer.
const QString kTimelinePath = QStringLiteral("/api/lead-detail/41/");

// Builds a well-formed entry. The fixed description has one "label: value" line and one plain
// line, and created_by is null unless a test passes an author.
QJsonObject timelineEntryJson(int id, const QString &createdAt, const QString &title,
                              const QJsonValue &createdBy = QJsonValue::Null)
{
    return QJsonObject{{"id", id},
                       {"event_type", "NOTE"},
                       {"title", title},
                       {"description", "Outcome: Interested\nPlain follow-up line"},
                       {"reference_id", 9},
                       {"created_by", createdBy},
                       {"created_at", createdAt}};
}

// Collects the texts of all labels with this name below root. Hidden labels count too, so tests
// that care about visibility check it separately.
QStringList timelineTexts(const QWidget *root, const QString &objectName)
{
    QStringList texts;
    for (const QLabel *l : root->findChildren<QLabel *>(objectName))
        texts << l->text();
    return texts;
}

} // namespace

// The timeline entries, their detail rows, the fetch and the timeline page.
class TstLeadTimeline : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // The old token is cleared before a new one is stored, so each test starts with exactly the
    // token made here. The base URL must point to this test's backend before any request goes out.
    void init()
    {
        net::setOnRefreshToken(nullptr);
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::clear());
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
    }
    void cleanup() { m_backend.reset(); }

    // Each row gives a description and the label and value lists expected from it, matched by
    // position. A line splits only where a short label is followed by a colon and a blank;
    // otherwise the whole line is the value.
    void detailRows_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("labels"); // "-" for none
        QTest::addColumn<QStringList>("values");
        // The middle line holds only spaces and yields no row. The blanks around "call on Monday"
        // are trimmed.
        QTest::newRow("label, blank, plain")
            << "Next step:   call on Monday  \n   \nSpoke to the father"
            << QStringList{"Next step", "-"}
            << QStringList{"call on Monday", "Spoke to the father"};
        QTest::newRow("no blank after colon")
            << "Status:LOST" << QStringList{"-"} << QStringList{"Status:LOST"};
        // 10 + 1 + 10 + 1 + 9 characters make 31, the longest label accepted. The next row has one
        // letter more, 32, and stays a plain line with its colon.
        QTest::newRow("label of 31 characters")
            << "Abcdefghij abcdefghij abcdefghi: x"
            << QStringList{"Abcdefghij abcdefghij abcdefghi"} << QStringList{"x"};
        QTest::newRow("label of 32 characters")
            << "Abcdefghij abcdefghij abcdefghij: x" << QStringList{"-"}
            << QStringList{"Abcdefghij abcdefghij abcdefghij: x"};
        QTest::newRow("label starts with a digit")
            << "2nd call: done" << QStringList{"-"} << QStringList{"2nd call: done"};
        // "&", "/" and "-" may stand in a label. The split is at the first colon followed by a
        // blank, so the colon in "https:" stays in the value.
        QTest::newRow("signs in label")
            << "Docs & KYC/PAN-card: https://x.in/a" << QStringList{"Docs & KYC/PAN-card"}
            << QStringList{"https://x.in/a"};
        // The carriage return must not end up in the value: "1\r" would fail the comparison with
        // "1".
        QTest::newRow("windows line ends")
            << "A: 1\r\nB: 2" << QStringList{"A", "B"} << QStringList{"1", "2"};
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
    }
    void detailRows()
    {
        QFETCH(QString, description);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        // Only the description is filled in, as details() is expected to work from that field
        // alone.
        LeadTimelineEntry entry;
        entry.description = description;
        QStringList gotLabels;
        QStringList gotValues;
        for (const LeadTimelineDetail &d : entry.details()) {
            gotLabels << d.label.value_or(QStringLiteral("-"));
            gotValues << d.value;
        }
        QCOMPARE(gotLabels, labels);
        QCOMPARE(gotValues, values);
    }

    void links()
    {
        QVERIFY((LeadTimelineDetail{std::nullopt, "https://files.example.in/k.pdf"}).isLink());
        QVERIFY((LeadTimelineDetail{std::nullopt, "http://x.in"}).isLink());
        QVERIFY(!(LeadTimelineDetail{std::nullopt, "www.example.in"}).isLink());
        QVERIFY(!(LeadTimelineDetail{std::nullopt, "ftp://x.in"}).isLink());
    }

    void readsEntries()
    {
        const LeadTimelineEntry e = LeadTimelineEntry::fromJson(
            timelineEntryJson(1, "2024-03-14T10:15:00Z", "Note added",
                              QJsonObject{{"full_name", "  Meera Iyer "}, {"username", "meera"}}));
        QCOMPARE(e.eventType, QStringLiteral("NOTE"));
        QCOMPARE(e.referenceId, 9);
        QCOMPARE(e.byName, QStringLiteral("Meera Iyer"));
        // Compares the moment itself, while the next check looks at the zone it is kept in. An
        // offset of 19800 seconds is 5 h 30 min, so 10:15 UTC is held as 15:45.
        QCOMPARE(e.createdAt.toUTC(), QDateTime(QDate(2024, 3, 14), QTime(10, 15), Qt::UTC));
        QCOMPARE(e.createdAt.offsetFromUtc(), 19800); // India time, never the machine's

        // The name is chosen in steps: a full_name that is not blank, then the username, otherwise
        // no value. A full_name of three spaces therefore falls back to "meera".
        const auto byName = [](const QJsonValue &createdBy) {
            return LeadTimelineEntry::fromJson(
                       timelineEntryJson(1, "2024-03-14T10:15:00Z", "", createdBy))
                .byName;
        };
        QCOMPARE(byName(QJsonObject{{"full_name", "   "}, {"username", "meera"}}),
                 QStringLiteral("meera"));
        QCOMPARE(byName(QJsonObject{{"username", "ravi"}}), QStringLiteral("ravi"));
        QVERIFY(!byName(QJsonValue::Null));
        QVERIFY(!byName(QJsonObject{}));

        // The least an entry needs is an id and a time, and a date without a clock time is enough.
        // A missing event type reads as SYSTEM, and the other fields stay empty or unset.
        const LeadTimelineEntry bare =
            LeadTimelineEntry::fromJson(QJsonObject{{"id", 3}, {"created_at", "2024-01-01"}});
        QCOMPARE(bare.eventType, QStringLiteral("SYSTEM"));
        QVERIFY(bare.title.isEmpty() && bare.description.isEmpty() && !bare.referenceId);
    }

    // Each row breaks one thing only. The short date "2024-01-01" is accepted by the parser, so in
    // the rows that use it the fault lies in the id, title or created_by. Values of the wrong type
    // are rejected, not converted: the id "3" as text fails.
    void malformedEntries_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << QByteArray(R"({"created_at":"2024-01-01T00:00:00Z"})");
        QTest::newRow("id as text") << QByteArray(R"({"id":"3","created_at":"2024-01-01"})");
        QTest::newRow("no time") << QByteArray(R"({"id":3})");
        QTest::newRow("bad time") << QByteArray(R"({"id":3,"created_at":"last week"})");
        QTest::newRow("title number")
            << QByteArray(R"({"id":3,"created_at":"2024-01-01","title":4})");
        QTest::newRow("created_by text")
            << QByteArray(R"({"id":3,"created_at":"2024-01-01","created_by":"meera"})");
    }
    void malformedEntries()
    {
        QFETCH(QByteArray, json);
        // The row's text must itself be valid JSON. Broken text would give an empty object, which
        // throws for its missing id and would hide what the row means to test.
        QVERIFY_THROWS_EXCEPTION(
            AppError, LeadTimelineEntry::fromJson(QJsonDocument::fromJson(json).object()));
    }

    // The ids run 1, 3, 4 but the expected order is 3, 4, 1, so sorting goes by time and not by id
    // or arrival. Entry 2 has no created_at and is dropped alone; it does not fail the whole
    // fetch. The March time carries its own offset and equals 03:30 UTC.
    void fetchSortsNewestFirstAndSkipsMalformed()
    {
        m_backend->on(
            "GET", kTimelinePath,
            FakeBackend::json(
                200, QJsonObject{{"timeline",
                                  QJsonArray{
                                      timelineEntryJson(1, "2024-01-05T09:00:00Z", "January"),
                                      QJsonObject{{"id", 2}},
                                      timelineEntryJson(3, "2024-03-05T09:00:00+05:30", "March"),
                                      timelineEntryJson(4, "2024-02-05T09:00:00Z", "February"),
                                  }}}));
        const QList<LeadTimelineEntry> entries = await(LeadsService::fetchLeadTimeline(41));
        QStringList titles;
        for (const LeadTimelineEntry &e : entries)
            titles << e.title;
        QCOMPARE(titles, QStringList({"March", "February", "January"}));

        // A new on() for the same path replaces the earlier answer. An object without "timeline",
        // or with a null there, counts as an empty timeline and not as an error.
        m_backend->on("GET", kTimelinePath, FakeBackend::json(200, QJsonObject{{"lead", 41}}));
        QVERIFY(await(LeadsService::fetchLeadTimeline(41)).isEmpty());
        m_backend->on("GET", kTimelinePath,
                      FakeBackend::json(200, QJsonObject{{"timeline", QJsonValue::Null}}));
        QVERIFY(await(LeadsService::fetchLeadTimeline(41)).isEmpty());
    }

    // The development backend's timeline of lead 412: newest first, the malformed entry left out.
    void devBackendTimeline()
    {
        // Lead 412's events as the development backend keeps them.
        QFile file(QStringLiteral(NORVANE_FIXTURES_DIR
                                  "/../../tools/devserver/fixtures/data/leads.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonArray events;
        const QJsonArray all = QJsonDocument::fromJson(file.readAll())
                                   .object()
                                   .value(QStringLiteral("collections"))
                                   .toObject()
                                   .value(QStringLiteral("leads_events"))
                                   .toArray();
        // The data file dates its records from the day the server starts ("@day-2T10:15"):
        // read them as the server answers them.
        const auto served = [](QJsonObject o) {
            // The groups are the day offset, hour, minute and second. "@day-2T10:15" gives -2, 10,
            // 15 and no second; an absent group converts to 0, so a plain "@day" means today.
            static const QRegularExpression day(QStringLiteral("^@day([+-]\\d+)?(?:T(\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
            for (auto it = o.begin(); it != o.end(); ++it) {
                // A value that is not a string gives an empty string here, does not match, and
                // stays as it is in the object.
                const QRegularExpressionMatch m = day.match(it.value().toString());
                if (!m.hasMatch())
                    continue;
                // The day is counted from today in India, matching the +05:30 zone given to the
                // time below. A machine date from another zone could be one day off around
                // midnight.
                const QDate date = date_utils::todayIst().addDays(m.captured(1).toInt());
                // Without an hour the marker becomes a date alone; with one it becomes a full time
                // with its offset.
                it.value() = m.captured(2).isEmpty()
                                 ? date.toString(Qt::ISODate)
                                 : QDateTime(date, QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()),
                                             QTimeZone(19800))
                                       .toString(Qt::ISODate);
            }
            return o;
        };
        for (const QJsonValue &v : all) {
            if (v.toObject().value(QStringLiteral("lead")).toInteger() == 412)
                events.append(served(v.toObject()));
        }
        // Stops here if the data file holds no events for this lead, before the checks below read
        // entries by position.
        QVERIFY(!events.isEmpty());
        // Lead 412's events are served under the path for lead 41, which is why the fetch asks for
        // 41.
        m_backend->on("GET", kTimelinePath,
                      FakeBackend::json(200, QJsonObject{{"lead", 412}, {"timeline", events}}));
        const QList<LeadTimelineEntry> entries = await(LeadsService::fetchLeadTimeline(41));
        QStringList titles;
        // An entry without a title is listed by its event type, which is where "DOCUMENT" in the
        // expected list comes from.
        for (const LeadTimelineEntry &e : entries)
            titles << (e.title.isEmpty() ? e.eventType : e.title);
        QCOMPARE(titles, QStringList({"DOCUMENT", "Note added", "Status changed", "Lead created"}));
        QVERIFY(entries.first().details().first().isLink());
        QCOMPARE(entries.at(2).byName, QStringLiteral("lms.officer"));
    }

    void titles()
    {
        QCOMPARE(LeadDetailScreen::titleFor("Meera Iyer"),
                 QStringLiteral("Lead Timeline · Meera Iyer"));
        // With an empty name the separator goes as well, so the title does not end in a dangling
        // dot.
        QCOMPARE(LeadDetailScreen::titleFor(""), QStringLiteral("Lead Timeline"));
    }

    // The second entry has an empty title, no description and no author. It shows its event type
    // as title, adds no description label, so only one text is expected there, and its meta line
    // is the time alone. 04:45 UTC plus 5 h 30 min gives the 10:15 AM shown.
    void pageShowsEntries()
    {
        m_backend->on(
            "GET", kTimelinePath,
            FakeBackend::json(
                200,
                QJsonObject{{"timeline",
                             QJsonArray{timelineEntryJson(1, "2024-03-14T04:45:00Z", "Note added",
                                                          QJsonObject{{"username", "meera"}}),
                                        QJsonObject{{"id", 2},
                                                    {"event_type", "SYSTEM"},
                                                    {"title", ""},
                                                    {"created_at", "2024-03-13T04:45:00Z"}}}}}));
        LeadDetailScreen screen(41, "Meera Iyer", QStringLiteral("user.ravi"));
        // The constructor has already started the load, but the answer needs the event loop, so
        // the loading page is certain at this point.
        QCOMPARE(screen.page(), LeadDetailScreen::LoadingPage);
        QTRY_COMPARE(screen.page(), LeadDetailScreen::ListPage);
        QCOMPARE(screen.title(), QStringLiteral("Lead Timeline · Meera Iyer"));
        QCOMPARE(timelineTexts(&screen, "timelineEntryTitle"),
                 QStringList({"Note added", "SYSTEM"}));
        QCOMPARE(timelineTexts(&screen, "timelineEntryDescription"),
                 QStringList({"Outcome: Interested\nPlain follow-up line"}));
        // India time, whatever the machine's zone; no " · " without a name.
        QCOMPARE(timelineTexts(&screen, "timelineEntryMeta"),
                 QStringList({"14 Mar 2024, 10:15 AM · meera", "13 Mar 2024, 10:15 AM"}));
        const QLabel *description = screen.findChild<QLabel *>("timelineEntryDescription");
        // The description comes from the server and is shown as typed, line break included, and
        // the user can select it with the mouse to copy it.
        QCOMPARE(description->textFormat(), Qt::PlainText);
        QVERIFY(description->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    // The status and body decide the page: 200 with no timeline is empty, 403 is denied, and a 500
    // or a body that cannot be parsed is an error even under status 200. The denied text names the
    // owner only when there is a name, so an empty owner reads the same as none.
    void pageEmptyAndRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("owner"); // "<none>" for no owner
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 200 << QByteArray("{}") << "<none>"
                               << int(LeadDetailScreen::EmptyPage) << "timelineEmpty"
                               << "Nothing on this lead's timeline yet.";
        QTest::newRow("denied with owner")
            << 403 << QByteArray(R"({"detail":"no"})") << "Ravi"
            << int(LeadDetailScreen::DeniedPage) << "errorRetryMessage"
            << "You can't open this lead -- it is with Ravi. Only its owner, their team leaders "
               "and Admins can see its timeline.";
        QTest::newRow("denied from insights")
            << 403 << QByteArray("{}") << "<none>" << int(LeadDetailScreen::DeniedPage)
            << "errorRetryMessage"
            << "You can't open this lead. Only its owner, their team leaders and Admins can see "
               "its timeline.";
        QTest::newRow("denied, empty owner")
            << 403 << QByteArray("{}") << "" << int(LeadDetailScreen::DeniedPage)
            << "errorRetryMessage"
            << "You can't open this lead. Only its owner, their team leaders and Admins can see "
               "its timeline.";
        QTest::newRow("server error")
            << 500 << QByteArray("<html></html>") << "Ravi" << int(LeadDetailScreen::ErrorPage)
            << "errorRetryMessage"
            << "The lead's timeline could not be loaded. Check the connection and try again.";
        QTest::newRow("unreadable answer")
            << 200 << QByteArray("{not json") << "<none>" << int(LeadDetailScreen::ErrorPage)
            << "errorRetryMessage"
            << "The lead's timeline could not be loaded. Check the connection and try again.";
    }
    void pageEmptyAndRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, owner);
        QFETCH(int, page);
        QFETCH(QString, objectName);
        QFETCH(QString, text);
        m_backend->on("GET", kTimelinePath, FakeBackend::bytes(status, body, "application/json"));
        LeadDetailScreen screen(41, "",
                                owner == u"<none>" ? std::nullopt : std::optional<QString>(owner));
        QTRY_COMPARE(int(screen.page()), page);
        QCOMPARE(timelineTexts(&screen, objectName), QStringList{text});
        const auto *retry = screen.findChild<QPushButton *>("errorRetryButton");
        // isVisibleTo(&screen) is used because the screen is never shown here, and isVisible()
        // would be false for every child. The button is expected exactly in the rows that end on
        // the error page.
        QCOMPARE(retry->isVisibleTo(&screen) && screen.page() == LeadDetailScreen::ErrorPage,
                 page == LeadDetailScreen::ErrorPage);
        QCOMPARE(screen.title(), QStringLiteral("Lead Timeline"));
    }

    // Opened without a lead, the page says so, offers no Retry and sends nothing.
    void withoutALeadSaysSo()
    {
        // Id 0 is turned down before any request is made, which the request count of 0 at the end
        // confirms. Trying again could not help, so the button stays hidden.
        LeadDetailScreen screen(0, "");
        QTRY_COMPARE(screen.page(), LeadDetailScreen::ErrorPage);
        QCOMPARE(timelineTexts(&screen, "errorRetryMessage"),
                 QStringList{"This record has no valid id; nothing was sent."});
        QVERIFY(!screen.findChild<QPushButton *>("errorRetryButton")->isVisibleTo(&screen));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void tryAgainShowsSpinnerThenEntries()
    {
        m_backend->on("GET", kTimelinePath, FakeBackend::json(502, QJsonObject{}));
        LeadDetailScreen screen(41, "Meera Iyer");
        screen.show();
        QTRY_COMPARE(screen.page(), LeadDetailScreen::ErrorPage);
        auto *retry = screen.findChild<QPushButton *>("errorRetryButton");
        QCOMPARE(retry->text(), QStringLiteral("Try again"));

        m_backend->on("GET", kTimelinePath,
                      FakeBackend::json(
                          200, QJsonObject{{"timeline", QJsonArray{timelineEntryJson(
                                                            1, "2024-03-14T04:45:00Z", "Call")}}}));
        // The hold must be in place before the click. Otherwise the answer could arrive while the
        // loading page is still being checked.
        m_backend->hold("GET", kTimelinePath);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(screen.page(), LeadDetailScreen::LoadingPage);
        QVERIFY(screen.isLoading());
        QVERIFY(screen.findChild<QWidget *>("loadedStateLoading")->isVisibleTo(&screen));
        QVERIFY(!retry->isVisibleTo(&screen));
        // Waits until the second request has reached the backend, so that release() has something
        // to let go.
        QVERIFY(m_backend->waitForHeld("GET", kTimelinePath, 1));
        m_backend->release("GET", kTimelinePath);
        QTRY_COMPARE(screen.page(), LeadDetailScreen::ListPage);
        QCOMPARE(screen.entries().size(), 1);
        // One request from the constructor, which failed with 502, and one from the button: a
        // single click sends a single request.
        QCOMPARE(m_backend->requests("GET", kTimelinePath).size(), 2);
    }

    // Loading, the entries, a failed reload that keeps them under the not-current notice,
    // Try again.
    void loadPhases()
    {
        // The same answer serves the first load and is passed to the walk, which needs a good
        // answer as well as failures.
        const auto entries = FakeBackend::json(
            200, QJsonObject{{"timeline",
                              QJsonArray{timelineEntryJson(1, "2024-03-14T04:45:00Z", "Call")}}});
        m_backend->on("GET", kTimelinePath, entries);
        // Held before the screen exists, because creating the screen sends the request and the
        // walk begins with the loading phase.
        m_backend->hold("GET", kTimelinePath);
        LeadDetailScreen screen(41, "Meera Iyer");
        screen.resize(800, 600);
        screen.show();
        norvane::test::walkLoadedStatePhases(
            *m_backend, "GET", kTimelinePath, screen.findChild<LoadedStateView *>("timelineState"),
            screen.findChild<QWidget *>("timelineScroll"), entries, [&] { detach(screen.load()); },
            norvane::test::FailedReload::KeepsRows);
        QCOMPARE(timelineTexts(&screen, "timelineEntryTitle"), QStringList{"Call"});
    }

    // A failed reload keeps the entries on show and in entries(), under the notice with the
    // failure's text; a refusal on reload hides them behind the padlock, with no Retry.
    void failedReloadKeepsTheEntries()
    {
        m_backend->on("GET", kTimelinePath,
                      FakeBackend::json(
                          200, QJsonObject{{"timeline", QJsonArray{timelineEntryJson(
                                                            1, "2024-03-14T04:45:00Z", "Call")}}}));
        LeadDetailScreen screen(41, "Meera Iyer", QStringLiteral("Ravi"));
        screen.resize(800, 600);
        screen.show();
        QTRY_COMPARE(screen.page(), LeadDetailScreen::ListPage);
        auto *state = screen.findChild<LoadedStateView *>("timelineState");

        m_backend->on("GET", kTimelinePath, FakeBackend::bytes(500, "<html></html>", "text/html"));
        detach(screen.load());
        // The page stays ListPage after the failure, so the change can only be waited for through
        // the state view's phase.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen.page(), LeadDetailScreen::ListPage);
        QCOMPARE(screen.entries().size(), 1);
        // Only direct children are searched, so a notice of the same name deeper in the content
        // cannot be picked up by mistake.
        auto *notice = state->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);
        QVERIFY(notice && notice->isVisibleTo(&screen));
        QCOMPARE(
            timelineTexts(notice, "loadedStateStaleMessage"),
            QStringList{
                "The lead's timeline could not be loaded. Check the connection and try again."});
        QCOMPARE(timelineTexts(&screen, "timelineEntryTitle"), QStringList{"Call"});
        QVERIFY(!state->findChild<QWidget *>("loadedStateError")->isVisibleTo(&screen));

        // A refusal differs from a failure: the user may no longer see this lead, so the entries
        // are emptied and not just covered. The notice found earlier is the same widget, now
        // hidden.
        m_backend->on("GET", kTimelinePath, FakeBackend::json(403, QJsonObject{}));
        detach(screen.load());
        QTRY_COMPARE(screen.page(), LeadDetailScreen::DeniedPage);
        QVERIFY(screen.entries().isEmpty());
        QVERIFY(!notice->isVisibleTo(&screen));
        QVERIFY(!screen.findChild<QWidget *>("timelineScroll")->isVisibleTo(&screen));
        QVERIFY(!screen.findChild<QPushButton *>("errorRetryButton")->isVisibleTo(&screen));
        QCOMPARE(timelineTexts(&screen, "errorRetryMessage"),
                 QStringList{LeadDetailScreen::deniedText(QStringLiteral("Ravi"))});
    }

    // A refusal after a failure offers no Retry; a failure after a refusal offers it again.
    void refusalThenFailure()
    {
        // Both loads use one screen, and so one button. The denied page hides it, and the error
        // page has to bring it back, since a failure may pass on a second try.
        m_backend->on("GET", kTimelinePath, FakeBackend::json(403, QJsonObject{}));
        LeadDetailScreen screen(41, "Meera Iyer");
        screen.show();
        QTRY_COMPARE(screen.page(), LeadDetailScreen::DeniedPage);
        auto *retry = screen.findChild<QPushButton *>("errorRetryButton");
        QVERIFY(!retry->isVisibleTo(&screen));
        m_backend->on("GET", kTimelinePath, FakeBackend::json(500, QJsonObject{}));
        detach(screen.load());
        QTRY_COMPARE(screen.page(), LeadDetailScreen::ErrorPage);
        QVERIFY(retry->isVisibleTo(&screen));
    }

    void newestLoadWins()
    {
        const auto answer = [](const QString &title) {
            return FakeBackend::json(
                200, QJsonObject{{"timeline", QJsonArray{timelineEntryJson(
                                                  1, "2024-03-14T04:45:00Z", title)}}});
        };
        // The first load is finished before the overlap begins, so only the two loads started by
        // the helper compete.
        m_backend->on("GET", kTimelinePath, answer("First"));
        LeadDetailScreen screen(41, "Meera Iyer");
        QTRY_COMPARE(screen.page(), LeadDetailScreen::ListPage);
        // The helper starts two loads through the first callback and checks the end state with the
        // second: the list page with "Newer" as its only title. It returns an empty string on
        // success, otherwise the reason for the failure.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend, {"GET", kTimelinePath, answer("Older"), answer("Newer"),
                         [&] { detach(screen.load()); },
                         [&] {
                             return screen.page() == LeadDetailScreen::ListPage &&
                                    timelineTexts(&screen, "timelineEntryTitle") ==
                                        QStringList{"Newer"};
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void routeOpensThePage()
    {
        // Declared before the navigator that points to it, so it is destroyed after it.
        QStackedWidget host;
        Navigator navigator(&host);
        registerLeadRoutes(navigator);
        QVERIFY(navigator.hasRoute(leads_routes::leadTimeline));
        // Must be set before the push, as the page starts loading when it is created. An empty
        // object leads to the empty page checked at the end.
        m_backend->on("GET", kTimelinePath, FakeBackend::json(200, QJsonObject{}));
        navigator.push(leads_routes::leadTimeline, {{leads_routes::argLeadId, 41},
                                                    {leads_routes::argLeadName, "Meera Iyer"},
                                                    {leads_routes::argOwner, "Ravi"}});
        LeadDetailScreen *screen = nullptr;
        // The assignment is repeated on each try until the current page is a LeadDetailScreen, and
        // the pointer is then ready for the checks below. A page of another type gives null and
        // the wait goes on.
        QTRY_VERIFY((screen = qobject_cast<LeadDetailScreen *>(navigator.currentPage())));
        QCOMPARE(screen->leadId(), 41);
        QCOMPARE(screen->title(), QStringLiteral("Lead Timeline · Meera Iyer"));
        QTRY_COMPARE(screen->page(), LeadDetailScreen::EmptyPage);
    }
};

// The class is declared in this .cpp file, so its generated meta-object code has to be included
// here as well.
NORVANE_TEST(TstLeadTimeline)
#include "tst_lead_timeline.moc"
