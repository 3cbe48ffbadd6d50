/*
 * Drives the report sheet in a window against a fake server and a fake file saver, and checks what
 * it shows, what it requests and what it saves. init() gives each test a fresh backend and window.
 * A test registers a reply before the step that triggers the request, then waits, because answers
 * arrive through the event loop. A later reply registered for the same path takes over from the
 * earlier one, which lets a test move from one answer to the next.
 */
#include "support/norvane_test.h"

#include "support/fake_file_saver.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "features/meetings/meetings_routes.h"
#include "features/meetings/widgets/meeting_report_sheet.h"
#include "features/meetings/widgets/meetings_filter_employee.h"
#include "features/meetings/widgets/meetings_kit.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/sheet_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QUrlQuery>

using namespace norvane::test;

namespace {
const QString kSheetPreview = QStringLiteral("/api/crm/meetings-followups/report/");
const QString kSheetExport = QStringLiteral("/api/crm/meetings-followups/report/export/");

// Two people who differ in what the team switch depends on: Neha (id 4) has three people under
// her, while Arjun (id 6) keeps the default team size and counts as having no team.
QList<CrmMeetingEmployee> sheetPeople()
{
    CrmMeetingEmployee lead;
    lead.id = 4;
    lead.name = "Neha";
    lead.teamSize = 3;
    CrmMeetingEmployee solo;
    solo.id = 6;
    solo.name = "Arjun";
    return {lead, solo};
}
} // namespace

class TstMeetingReportSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<WindowFixture> fx;

    // Opens the sheet with the given preview as the server's answer and waits until the sheet
    // holds it. The reply is registered first because the sheet asks for its preview on opening,
    // without further action by the test.
    CrmMeetingReportSheet *openSheet(const QJsonObject &preview)
    {
        backend->on("GET", kSheetPreview, FakeBackend::json(200, preview));
        auto *sheet = new CrmMeetingReportSheet(sheetPeople());
        SheetHost::open(fx->window.get(), sheet);
        waitUntil([&] { return sheet->preview().has_value(); });
        return sheet;
    }

private slots:
    void init()
    {
        backend = signedInBackend();
        fx = std::make_unique<WindowFixture>();
        // A failed check in init() makes Qt Test skip the test function, so the tests can use the
        // window without checking it again.
        QVERIFY(fx->open(QSize(1000, 800)));
    }
    void cleanup()
    {
        // The window goes first, so no widget in it outlives the server it talks to.
        fx.reset();
        backend.reset();
    }

    void downloadSavesAPlainWorkbookName()
    {
        // The file name in the preview is a path to a program. It passes through the sheet to the
        // saver, which must receive only the cleaned name.
        auto *sheet = openSheet({{"meetings", 2},
                                 {"followups", 1},
                                 {"filename", "..\\x.exe"},
                                 {"period_label", "FY 2025-26"},
                                 {"scope_label", "Everyone"}});
        QVERIFY(showsText(sheet, "2 meetings · 1 follow-up"));
        QVERIFY(showsText(sheet, "Everyone"));
        // The export has a path of its own, so the preview's reply does not cover it. It has to be
        // registered before the click that asks for it.
        backend->on("GET", kSheetExport, FakeBackend::bytes(200, "PK\x03\x04workbook"));
        QVERIFY(child<QPushButton>(sheet, "reportDownload")->isEnabled());
        click(sheet, "reportDownload");
        // The click only starts the download. The saver has a record once the reply has come back,
        // so first() must not be called before this wait ends.
        QVERIFY(waitUntil([&] { return !fakeFileSaver().saves.isEmpty(); }));
        QCOMPARE(fakeFileSaver().saves.first().fileName, QStringLiteral("x.xlsx"));
        QVERIFY(fakeFileSaver().openedFiles.size() == 1);
        QVERIFY(fakeFileSaver().openedFiles.first().endsWith(".xlsx"));
        // A new sheet starts on the financial year, so an export with nothing changed sends
        // period=fy.
        const QUrlQuery sent = backend->requests("GET", kSheetExport).first().query;
        QCOMPARE(sent.queryItemValue("period"), QStringLiteral("fy"));
    }

    void downloadNeedsAPreviewWithRows_data()
    {
        QTest::addColumn<QJsonObject>("preview");
        QTest::addColumn<QString>("verdict");
        // The flag from the server decides here, not the size of the count: the model tests refuse
        // 9 meetings in the same way when too_many is set.
        QTest::newRow("too many")
            << QJsonObject{{"meetings", 9000}, {"too_many", true}}
            << "Too many rows for one file – pick a shorter period or fewer people.";
        QTest::newRow("nothing") << QJsonObject{{"meetings", 0}, {"followups", 0}}
                                 << "Nothing in this period.";
    }
    void downloadNeedsAPreviewWithRows()
    {
        QFETCH(QJsonObject, preview);
        auto *sheet = openSheet(preview);
        QFETCH(QString, verdict);
        QCOMPARE(child<QLabel>(sheet, "reportVerdict")->text(), verdict);
        QVERIFY(!child<QPushButton>(sheet, "reportDownload")->isEnabled());
    }

    void previewErrorDisablesDownload()
    {
        backend->on("GET", kSheetPreview,
                    FakeBackend::bytes(502, "<html>Bad gateway</html>", "text/html"));
        // openSheet() does not fit here, since it waits for a preview and a 502 answer brings
        // none.
        auto *sheet = new CrmMeetingReportSheet(sheetPeople());
        SheetHost::open(fx->window.get(), sheet);
        QVERIFY(waitUntil([&] { return showsText(sheet, "Could not build the report"); }));
        QVERIFY(!sheet->canDownload());
        // The body of the error page must not reach the user; the sheet shows its own wording
        // instead.
        QVERIFY(!showsText(sheet, "Bad gateway"));
    }

    void customPeriodWaitsForBothDates()
    {
        auto *sheet = openSheet({{"meetings", 1}});
        // Opening the sheet has already sent a preview request, so later counts are measured from
        // this number and not from zero.
        const int before = backend->requests("GET", kSheetPreview).size();
        sheet->setKind(fy_period::Kind::Custom);
        QVERIFY(showsText(sheet, "Pick both dates to see what the file will hold."));
        // The preview loaded on opening no longer allows a download: it belongs to the old period,
        // and the new choice has no query yet.
        QVERIFY(!sheet->canDownload());
        sheet->setCustomFrom(QDate(2026, 3, 5));
        sheet->setCustomTo(QDate(2026, 3, 1));
        // The second date completes the choice, so one more request than before must arrive. To
        // was picked last and lies before From, yet both are sent as picked.
        QVERIFY(backend->waitForRequests("GET", kSheetPreview, before + 1));
        const QUrlQuery sent = backend->requests("GET", kSheetPreview).last().query;
        QCOMPARE(sent.queryItemValue("from"), QStringLiteral("2026-03-05"));
        QCOMPARE(sent.queryItemValue("to"), QStringLiteral("2026-03-01"));
        // A later From clears To again.
        sheet->setCustomFrom(QDate(2026, 3, 9));
        QVERIFY(!sheet->choice().to.isValid());
    }

    void quickChangesSendOneRequestAndTheNewestAnswerWins()
    {
        auto *sheet = openSheet({{"meetings", 1}});
        const int before = backend->requests("GET", kSheetPreview).size();
        // The answer depends on the request, so the count reveals which period was asked for: 7
        // for a month, 3 for anything else.
        backend->on("GET", kSheetPreview, [](const RecordedRequest &r) {
            const QString kind = r.query.queryItemValue("period");
            return FakeBackend::json(200, QJsonObject{{"meetings", kind == "month" ? 7 : 3}});
        });
        sheet->setKind(fy_period::Kind::Quarter);
        // Both changes happen before control returns to the event loop, so the sheet can merge
        // them into one request that carries the last kind.
        sheet->setKind(fy_period::Kind::Month);
        // This works as a wait for the new answer only because canDownload() turns false as soon
        // as the period changes. Otherwise the old preview with 1 meeting would satisfy it at once
        // and the check for 7 would fail.
        QVERIFY(waitUntil([&] { return sheet->canDownload(); }));
        QCOMPARE(backend->requests("GET", kSheetPreview).size(), before + 1);
        QCOMPARE(sheet->preview()->value("meetings").toInt(), 7);
    }

    void teamSwitchFollowsThePickedPerson()
    {
        auto *sheet = openSheet({{"meetings", 1}});
        sheet->setEmployee(4);
        auto *team = child<QCheckBox>(sheet, "reportTeam");
        QVERIFY(team->isVisible());
        QCOMPARE(team->text(), QStringLiteral("Include their team (3 under them)"));
        QCOMPARE(valueOf(*sheet->choice().query(), "include_team"), QStringLiteral("1"));
        sheet->setEmployee(6);
        // Nobody has unticked the switch. Picking a person without a team hides it and brings the
        // query to "0" all the same.
        QVERIFY(!team->isVisible());
        QCOMPARE(valueOf(*sheet->choice().query(), "include_team"), QStringLiteral("0"));
    }

    // The sheet's body fits a narrow sheet: nothing forces a sideways scroll that would hide
    // the preview under it.
    void bodyFitsANarrowSheet()
    {
        auto *sheet = openSheet(QJsonObject{{"meetings", 3}, {"followups", 2},
                                            {"period_label", "FY 2026-27"},
                                            {"scope_label", "All employees"}});
        auto *scroll = sheet->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // The minimum size hint is the least width the layout asks for, so a value up to 400 lets
        // the body shrink that far. On failure the message prints the measured width.
        QVERIFY2(scroll->widget()->minimumSizeHint().width() <= 400,
                 qPrintable(QString::number(scroll->widget()->minimumSizeHint().width())));
    }

    void reportRouteOpensTheSheetWithTheServersEmployees()
    {
        backend->on("GET", kSheetPreview, FakeBackend::json(200, QJsonObject{{"meetings", 1}}));
        backend->on("GET", "/api/crm/meetings/employee-options/",
                    FakeBackend::json(
                        200, QJsonObject{{"employees",
                                          QJsonArray{QJsonObject{
                                              {"id", 4}, {"name", "Neha"}, {"team_size", 2},
                                              {"is_me", true}}}}}));
        // The window from init() was opened without routes, so it is replaced by one that
        // registers the meetings routes while it opens.
        fx->close();
        fx = std::make_unique<WindowFixture>();
        QVERIFY(fx->open(QSize(1000, 800), [](Navigator &n) { registerMeetingsDetailRoutes(n); }));
        fx->pushRoute(meetings_routes::report());
        QDialog *dialog = waitForDialog();
        QVERIFY(dialog);
        auto *sheet = dialog->findChild<CrmMeetingReportSheet *>();
        QVERIFY(sheet);
        // The employee filter is the searchable one of the meetings screens.
        auto *filter = child<CrmEmployeeFilter>(sheet, "reportEmployee");
        QCOMPARE(filter->text(), QStringLiteral("All employees"));
        QVERIFY(backend->waitForReplies("GET", "/api/crm/meetings/employee-options/", 1));
        // The reply may be delivered a moment before the filter has taken it in, so each try picks
        // employee 4 again until the name shows. The "(me)" comes from is_me in the answer.
        QVERIFY(waitUntil([&] {
            sheet->setEmployee(4);
            return filter->text() == QStringLiteral("Neha (me)");
        }));
        click(sheet, "mtgSheetClose");
        QVERIFY(waitUntil([] { return openDialog() == nullptr; }));
    }

    // The employee choices fail to load: the filter says why with Retry, never a silent
    // "All employees" with nobody to pick; Retry brings them.
    void failedEmployeeChoicesOfferRetry()
    {
        const QString options = QStringLiteral("/api/crm/meetings/employee-options/");
        backend->on("GET", kSheetPreview, FakeBackend::json(200, QJsonObject{{"meetings", 1}}));
        backend->on("GET", options,
                    FakeBackend::json(500, QJsonObject{{"detail", "People are down"}}));
        // With an empty list and true, the sheet loads the employees itself, unlike in
        // openSheet(), which hands them in.
        auto *sheet = new CrmMeetingReportSheet({}, true);
        SheetHost::open(fx->window.get(), sheet);
        auto *failure = child<ErrorRetryBlock>(sheet, "employeeFilterFailure");
        QVERIFY(waitUntil([&] { return failure->isVisible(); }));
        QVERIFY2(failure->message().contains(QStringLiteral("People are down")),
                 qPrintable(failure->message()));

        // The good answer must be in place before the click, because Retry sends the same request
        // again.
        backend->on("GET", options,
                    FakeBackend::json(
                        200, QJsonObject{{"employees",
                                          QJsonArray{QJsonObject{{"id", 4}, {"name", "Neha"}}}}}));
        click(failure, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([&] { return !failure->isVisible(); }));
        sheet->setEmployee(4);
        QCOMPARE(child<CrmEmployeeFilter>(sheet, "reportEmployee")->text(), QStringLiteral("Neha"));
    }

private:
    // A missing key gives an empty string here, without the marker used in the model tests. The
    // callers compare with "0" or "1", so a missing key still fails.
    static QString valueOf(const ReportQuery &query, const QString &key)
    {
        for (const auto &p : query)
            if (p.first == key)
                return p.second;
        return {};
    }
};

NORVANE_TEST(TstMeetingReportSheet)
#include "tst_meeting_report_sheet.moc"
