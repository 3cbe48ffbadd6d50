/*
 * Drives the vendor list screen through a test window against a fake server and judges it by the
 * text on show, the requests sent and the files saved. A test that opens the screen calls setUp
 * first, then registers the answers for kVendors, then pushes the route, because opening the
 * screen starts the first load. The tests share the fixture fx, which cleanup takes down after
 * each of them. Answers arrive through the event loop, so results that depend on one are awaited
 * with the QTRY macros or a wait helper before plain checks follow. The workbook test also reads
 * back the exported files, and tableCells uses the list model with no screen at all.
 */
#include "core/utils/date_utils.h"
#include "support/fake_file_saver.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"
#include "tst_masters_support.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/register/register_proxy.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "features/masters/vendor/vendor_export_helper.h"
#include "features/masters/vendor/vendor_list_model.h"
#include "features/masters/vendor/vendor_list_screen.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>

using namespace masters_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;

namespace {

// Builds vendors with the ids 1 to count, in that order, so the vendor at index i has the id i +
// 1. Tests lean on this: vendorAt(2) is the vendor whose path ends in "3/".
QJsonArray vendors(int count)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i) {
        QJsonObject extra;
        // Vendors 1 to 3 are the ones a search for "meera" has to find, through their sales
        // person.
        if (i <= 3)
            extra = {{"sales_person_name", "Meera Nair"}};
        // Vendor 4 carries the same word in its city and PAN, two fields the search must pass
        // over. If either were searched, "meera" would count 4 instead of 3.
        if (i == 4)
            extra = {{"city", "Meera Nagar"}, {"pan_no", "MEERA1234F"}};
        out.append(vendorJson(i, extra));
    }
    return out;
}

// Finds a button by its exact text among all descendants of the dialog, skipping hidden ones. The
// result is null when none matches, so check it before a click.
QAbstractButton *dialogButton(QDialog *dialog, const QString &text)
{
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

// The vendor directory against the fake vendor server: loading and its failure, the search
// with its count, deleting, the narrow cards and the workbook.
class TstVendorDirectory : public QObject
{
    Q_OBJECT

    Fixture fx;

    VendorListScreen *open(QSize size = QSize(1300, 860))
    {
        fx.setUp(size);
        return fx.window.push<VendorListScreen>(masters_routes::vendors());
    }

private slots:
    // Qt Test calls this after each test function and after each data row, also when a check
    // failed and the test returned early. It runs after tableCells too, which never calls setUp,
    // so tearDown has to cope with a fixture that was not set up.
    void cleanup() { fx.tearDown(); }

    // "3 of 120": the search looks in party name, code, associate, sales person and RM only.
    void searchCounts()
    {
        fx.setUp();
        // The answer has to be registered before the push: the screen asks for its vendors as it
        // opens.
        fx.backend->on("GET", kVendors, FakeBackend::json(200, vendors(120)));
        VendorListScreen *screen = fx.window.push<VendorListScreen>(masters_routes::vendors());
        QVERIFY(screen);
        auto *count = child<PillLabel>(screen, "vendorCount");
        QCOMPARE(count->text(), QStringLiteral("120 vendors"));
        typeText(screen, "vendorSearch", "meera");
        QTRY_COMPARE(count->text(), QStringLiteral("3 of 120"));
        // setText replaces the earlier search as a whole, where more typing could add to it. The
        // code VEN0007 belongs to one vendor, so the count falls to 1.
        child<QLineEdit>(screen, "vendorSearch")->setText("VEN0007");
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 120"));
        // Blanks alone filter nothing, so the label returns to the plain total instead of "120 of
        // 120". The clear button still shows, because the box is not empty.
        child<QLineEdit>(screen, "vendorSearch")->setText("   ");
        QTRY_COMPARE(count->text(), QStringLiteral("120 vendors"));
        QVERIFY(child<QWidget>(screen, "clearButton")->isVisible());
        child<QLineEdit>(screen, "vendorSearch")->setText("nobody here");
        QTRY_COMPARE(count->text(), QStringLiteral("0 of 120"));
        QCOMPARE(child<QLabel>(screen, "noMatchText")->text(), QStringLiteral("No vendors match \"nobody here\""));
        // This button belongs to the no-match message and is not the clearButton in the search
        // box; it must empty the search as well.
        click(screen, "clearSearchButton");
        QTRY_COMPARE(count->text(), QStringLiteral("120 vendors"));
        // The singular is checked on the static function directly, with one vendor shown out of
        // one.
        QCOMPARE(VendorListScreen::countText(1, 1), QStringLiteral("1 vendor"));
    }

    // A 500 on the first load shows the failure with Retry, never "No vendors found".
    void failedLoadIsNoEmptyDirectory()
    {
        fx.setUp();
        // The sequence hands out its answers in order: the first load gets the 500 and the retry
        // gets the two vendors.
        fx.backend->onSequence("GET", kVendors, {FakeBackend::json(500, QJsonObject{{"detail", "Server error"}}),
                                                 FakeBackend::json(200, vendors(2))});
        // The route is pushed without waiting for a loaded page, and waitForPage then fetches the
        // screen, since this first load is meant to fail.
        fx.window.pushRoute(masters_routes::vendors(), {});
        auto *screen = fx.window.waitForPage<VendorListScreen>();
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!norvane::test::showsText(screen, "No vendors found"));
        QVERIFY(norvane::test::showsText(screen, "Server error"));
        // With no vendors read there is nothing to export, so the button stays off until a load
        // succeeds.
        QVERIFY(!child<QWidget>(screen, "exportExcelButton")->isEnabled());
        // Emitting the signal stands in for a press on Retry; the view must then go from Failed to
        // Rows with the second answer.
        emit state->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->proxy()->rowCount(), 2);
    }

    // A refresh that fails keeps the directory under the not-current notice, its exports off
    // until Try again brings it back current.
    void failedRefreshKeepsTheVendorsNotCurrent()
    {
        fx.setUp();
        fx.backend->on("GET", kVendors, FakeBackend::json(200, vendors(3)));
        VendorListScreen *screen = fx.window.push<VendorListScreen>(masters_routes::vendors());
        QVERIFY(screen);
        // The helper gets the reload's failing answer, the good answer after it, the action that
        // starts the refresh and the checks for the time in between. The table is looked up
        // through a lambda, so it is found afresh whenever the helper asks for it.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kVendors, screen->findChild<LoadedStateView *>(),
            [screen] { return child<QWidget>(screen, "vendorTable"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Server error"}}),
            FakeBackend::json(200, vendors(3)), [screen] { click(screen, "refreshButton"); },
            [screen] {
                // The old rows and their count must survive the failed refresh, while both exports
                // are off so that no file is written from a list that may be out of date.
                QCOMPARE(screen->proxy()->rowCount(), 3);
                QCOMPARE(child<PillLabel>(screen, "vendorCount")->text(),
                         QStringLiteral("3 vendors"));
                QVERIFY(!child<QWidget>(screen, "exportExcelButton")->isEnabled());
                QVERIFY(!child<QWidget>(screen, "exportPdfButton")->isEnabled());
            });
        // Back here the good answer has been taken in, so the export must be on again without the
        // screen being reopened.
        QVERIFY(child<QWidget>(screen, "exportExcelButton")->isEnabled());
    }

    void emptyDirectory()
    {
        fx.setUp();
        fx.backend->on("GET", kVendors, FakeBackend::json(200, QJsonArray{}));
        VendorListScreen *screen = fx.window.push<VendorListScreen>(masters_routes::vendors());
        QVERIFY(screen);
        // An empty array with status 200 is a real answer, so here the text "No vendors found" is
        // right. With no rows there is nothing to export or search, hence the disabled button and
        // the hidden search box.
        QTRY_VERIFY(norvane::test::showsText(screen, "No vendors found"));
        QVERIFY(!child<QWidget>(screen, "exportPdfButton")->isEnabled());
        QVERIFY(!child<QWidget>(screen, "vendorSearch")->isVisible());
    }

    // A delete answered 200 or 204 counts as done and reloads; a refusal keeps the list.
    void deleteReloads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("done");
        QTest::newRow("204") << 204 << true;
        QTest::newRow("200") << 200 << true;
        QTest::newRow("403") << 403 << false;
    }
    void deleteReloads()
    {
        QFETCH(int, status);
        QFETCH(bool, done);
        fx.setUp();
        // The second answer has one vendor fewer, so a row count of 2 can only come from a reload.
        // In the 403 row it is never asked for.
        fx.backend->onSequence("GET", kVendors, {FakeBackend::json(200, vendors(3)), FakeBackend::json(200, vendors(2))});
        // A 204 has no body and a 200 carries JSON, so the two successful rows check that the
        // screen accepts either form. For 403 the detail text is what the user must be told.
        fx.backend->on("DELETE", kVendors + "3/",
                       status == 204 ? FakeBackend::empty(204)
                                     : FakeBackend::json(status, QJsonObject{{"detail", status == 200 ? "ok" : "Not allowed"}}));
        VendorListScreen *screen = fx.window.push<VendorListScreen>(masters_routes::vendors());
        QVERIFY(screen);
        QTRY_COMPARE(screen->proxy()->rowCount(), 3);
        // confirmDelete waits for the user's choice in the dialog, so it is detached; awaiting it
        // here would keep the test from ever reaching the click on Delete.
        detach(screen->confirmDelete(screen->model()->vendorAt(2)));
        QDialog *dialog = norvane::test::waitForDialog();
        QVERIFY(dialog);
        QVERIFY(norvane::test::showsText(dialog, "Are you sure you want to delete 'Party 3'? This action cannot be undone."));
        QAbstractButton *del = dialogButton(dialog, "Delete");
        QVERIFY(del);
        click(del);
        QVERIFY(fx.backend->waitForRequests("DELETE", kVendors + "3/", 1));
        if (done) {
            QVERIFY(fx.window.waitForSnack("Vendor deleted successfully"));
            QTRY_COMPARE(screen->proxy()->rowCount(), 2);
            // Two GETs are the first load and the one reload after the delete. After a refusal the
            // count stays at 1, which shows that the list was kept and not merely read again.
            QCOMPARE(fx.backend->requests("GET", kVendors).size(), 2);
        } else {
            QVERIFY(fx.window.waitForSnack("Not allowed"));
            QCOMPARE(screen->proxy()->rowCount(), 3);
            QCOMPARE(fx.backend->requests("GET", kVendors).size(), 1);
        }
    }

    // A second delete while one runs sends nothing; a time-out is told as not confirmed and
    // the list read again.
    void deleteTimeOutReadsTheListAgain()
    {
        fx.setUp();
        fx.backend->onSequence("GET", kVendors, {FakeBackend::json(200, vendors(3)), FakeBackend::json(200, vendors(2))});
        fx.backend->on("DELETE", kVendors + "3/", FakeBackend::empty(204));
        // The held request gets no answer, so the delete keeps running until the idle limit ends
        // it.
        fx.backend->hold("DELETE", kVendors + "3/");
        VendorListScreen *screen = fx.window.push<VendorListScreen>(masters_routes::vendors());
        QVERIFY(screen);
        QTRY_COMPARE(screen->proxy()->rowCount(), 3);
        // The limit is shortened after the first load has finished, so 300 ms applies to the
        // delete and not to that load. It is a global setting, and the guard restores it even when
        // a failed QVERIFY returns early; otherwise later tests would run with the short limit.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // Both presses have to come while the first delete is still held. On the second one
        // waitForHeld is already satisfied by the first request, so the proof that nothing more
        // was sent is the count of 1 at the end.
        for (int press = 0; press < 2; ++press) {
            detach(screen->confirmDelete(screen->model()->vendorAt(2)));
            QDialog *dialog = norvane::test::waitForDialog();
            QVERIFY(dialog);
            click(dialogButton(dialog, "Delete"));
            QVERIFY(fx.backend->waitForHeld("DELETE", kVendors + "3/", 1));
        }
        QVERIFY(fx.window.waitForSnack("No answer from the server in time: the vendor may or may not have been deleted."));
        // The row count drops to 2 through the second GET, which is how the user learns what
        // became of the delete.
        QTRY_COMPARE(screen->proxy()->rowCount(), 2);
        fx.backend->releaseAll();
        QCOMPARE(fx.backend->requests("DELETE", kVendors + "3/").size(), 1);
    }

    // Cards below 720, the table from 720.
    void narrowShowsCards()
    {
        // A width of 719 is the widest that still gives cards. The later resize to 1000 checks
        // that an open screen changes its layout without being pushed again.
        fx.setUp(QSize(719, 800));
        fx.backend->on("GET", kVendors, FakeBackend::json(200, vendors(5)));
        VendorListScreen *screen = fx.window.push<VendorListScreen>(masters_routes::vendors());
        QVERIFY(screen);
        QTRY_VERIFY(screen->isNarrow());
        QVERIFY(child<QWidget>(screen, "vendorCards")->isVisible());
        QCOMPARE(child<QLineEdit>(screen, "vendorSearch")->placeholderText(), QStringLiteral("Search vendors"));
        fx.window.window->resize(1000, 800);
        QTRY_VERIFY(!screen->isNarrow());
        QVERIFY(child<QWidget>(screen, "vendorTable")->isVisible());
    }

    // Every loaded vendor, whatever the search: 27 columns (the creation split in two), codes,
    // pincodes and phones as text, the time in India time.
    void workbook()
    {
        fx.setUp();
        QJsonArray list = vendors(3);
        // The leading zeros in the code, pincode and phone would vanish if a cell were written as
        // a number: "0001" would read back as 1. The two introducer names differ so that the test
        // can tell which one a column takes.
        list[0] = vendorJson(1, {{"vendor_code", "0001"}, {"pincode", "060001"}, {"contact_phone", "0987654321"},
                                 {"introducer_name", "Kiran"}, {"introducer_display_name", "Kiran K"},
                                 {"created_at", "2024-03-31T20:00:00Z"}});
        // A time that cannot be parsed must leave both creation cells empty and not stop the
        // export. This vendor is third in the list, so it lands in sheet row 4, below the header
        // row.
        list[2] = vendorJson(3, {{"created_at", "not a date"}});
        fx.backend->on("GET", kVendors, FakeBackend::json(200, list));
        VendorListScreen *screen = fx.window.push<VendorListScreen>(masters_routes::vendors());
        QVERIFY(screen);
        typeText(screen, "vendorSearch", "Party 2");
        // The search must have taken effect before the export; only then do the four sheet rows, a
        // header and three vendors, show that the filter is ignored.
        QTRY_COMPARE(screen->proxy()->rowCount(), 1);
        auto &saver = norvane::test::fakeFileSaver();
        // The saver is shared between tests, so saves left from earlier ones are dropped before
        // counting.
        saver.saves.clear();
        click(screen, "exportExcelButton");
        QTRY_COMPARE(saver.saves.size(), 1);
        QVERIFY(saver.saves.first().fileName.startsWith("Vendors_"));
        const auto book = norvane::test::readXlsx(saver.saves.first().bytes);
        QVERIFY(book);
        const norvane::test::XlsxSheet &sheet = book->sheets.first();
        QCOMPARE(sheet.lastColumn(), 27);
        QCOMPARE(sheet.lastRow(), 4);
        QCOMPARE(sheet.cell(1, 26).text, QStringLiteral("Created Date"));
        QCOMPARE(sheet.cell(1, 27).text, QStringLiteral("Created Time"));
        QVERIFY(sheet.cell(2, 1).isString());
        QCOMPARE(sheet.cell(2, 1).text, QStringLiteral("0001"));
        QCOMPARE(sheet.cell(2, 11).text, QStringLiteral("060001"));
        QCOMPARE(sheet.cell(2, 21).text, QStringLiteral("0987654321"));
        // The workbook takes introducer_name, "Kiran", while the table on screen shows the display
        // name "Kiran K".
        QCOMPARE(sheet.cell(2, 6).text, QStringLiteral("Kiran"));
        // 2024-03-31T20:00:00Z is 1 April 2024, 01:30 in India.
        QCOMPARE(int(sheet.cell(2, 26).number), int(QDate(1899, 12, 30).daysTo(QDate(2024, 4, 1))));
        // A time of day is a fraction of a day: 01:30 is 0.0625, and 0.0625 * 24 * 60 is 90
        // minutes. Rounding absorbs the error of the floating-point value.
        QCOMPARE(qRound(sheet.cell(2, 27).number * 24 * 60), 90);
        QCOMPARE(sheet.cell(4, 26).type, norvane::test::XlsxCell::Type::Empty);
        QCOMPARE(sheet.cell(4, 27).type, norvane::test::XlsxCell::Type::Empty);

        // The PDF: every loaded vendor too, 19 columns.
        saver.saves.clear();
        click(screen, "exportPdfButton");
        QTRY_COMPARE(saver.saves.size(), 1);
        QVERIFY(saver.saves.first().fileName.startsWith("Vendors_"));
        QVERIFY(saver.saves.first().fileName.endsWith(".pdf"));
        QVERIFY(saver.saves.first().bytes.startsWith("%PDF"));
        {
            // 10-point margins, the date at the right end of the title line, 5-point cells.
            QByteArray bytes = saver.saves.first().bytes;
            // The document reads from the buffer and the buffer from the bytes, so both are
            // declared before the document and outlive it.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QPdfDocument pdf;
            pdf.load(&buffer);
            QVERIFY(pdf.pageCount() >= 1);
            const QString text = pdf.getAllText(0).text();
            // Finds the needle in the page's text and returns the rectangle around those
            // characters, in points. A text that is missing gives an empty rectangle with zeros,
            // which fails the range checks below: a left edge of 0 is not above 8, and a height of
            // 0 is not above 2.
            const auto box = [&](const QString &needle) {
                const qsizetype at = text.indexOf(needle);
                return at < 0 ? QRectF()
                              : pdf.getSelectionAtIndex(0, int(at), int(needle.size()))
                                    .boundingRectangle();
            };
            const QRectF title = box(QStringLiteral("Vendor Master Directory"));
            const QRectF date = box(QStringLiteral("Date: ") +
                                    date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd")));
            const QRectF cell = box(QStringLiteral("Party Name"));
            const double pageWidth = pdf.pagePointSize(0).width();
            // The range of 8 to 14 points leaves room around the 10-point margin for the space a
            // glyph has at its side.
            QVERIFY2(title.left() > 8 && title.left() < 14, qPrintable(QString::number(title.left())));
            QVERIFY2(pageWidth - date.right() > 8 && pageWidth - date.right() < 14,
                     qPrintable(QString::number(pageWidth - date.right())));
            // The middle of the date has to lie between the top and bottom of the title, which
            // holds when both stand on one line.
            QVERIFY(date.center().y() > title.top() && date.center().y() < title.bottom());
            QVERIFY2(cell.height() > 2 && cell.height() < 6.5, qPrintable(QString::number(cell.height())));
        }
        QCOMPARE(VendorExportHelper::pdfHeaders().size(), 19);
        // The model is not filtered by the search for "Party 2", which is still active, so index 0
        // is the vendor with the code "0001".
        const QStringList row = VendorExportHelper::pdfRow(screen->model()->vendorAt(0));
        QCOMPARE(row.size(), 19);
        QCOMPARE(row.at(0), QStringLiteral("0001"));
        QCOMPARE(row.at(7), QStringLiteral("060001"));
    }

    // Reads the cells straight from a model filled by hand. An empty profile gives no pill text,
    // and the files come as a flat list of label and path, with nothing for documents the vendor
    // lacks. The creation date and email are the ones vendorJson fills in itself.
    void tableCells()
    {
        VendorListModel model;
        model.setVendors({Vendor::fromJson(vendorJson(1, {{"profile", ""}, {"gst_file", "/media/g.pdf"},
                                                          {"introducer_name", "Kiran"},
                                                          {"introducer_display_name", "Kiran K"}}))});
        QCOMPARE(model.index(0, VendorListModel::Introducer).data().toString(), QStringLiteral("Kiran K"));
        QCOMPARE(model.index(0, VendorListModel::Profile).data(VendorListModel::PillRole).toString(), QString());
        QCOMPARE(model.index(0, VendorListModel::Files).data(VendorListModel::FilesRole).toStringList(),
                 QStringList({"GST", "/media/g.pdf"}));
        QCOMPARE(model.index(0, VendorListModel::Created).data().toString(), QStringLiteral("1 Jun 2025"));
        QCOMPARE(model.index(0, VendorListModel::Email).data().toString(), QStringLiteral("—"));
    }

    // An older load answering after a newer one leaves the newer directory.
    void newestLoadWins()
    {
        fx.setUp();
        fx.backend->on("GET", kVendors, FakeBackend::json(200, QJsonArray{vendorJson(1)}));
        auto *screen = fx.window.push<VendorListScreen>(masters_routes::vendors());
        QVERIFY(screen);
        // The opening load has to be over first, or its answer could mix with the two loads under
        // test.
        QTRY_VERIFY(!screen->isLoading());
        const auto ids = [screen] {
            QList<qint64> out;
            for (const Vendor &v : screen->model()->vendors())
                out << v.id;
            return out;
        };
        // The two answers share no id, so ending with just vendor 3 shows that the other list
        // neither replaced nor joined it. The helper returns an empty text on success and
        // otherwise the reason, which QVERIFY2 prints.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kVendors, FakeBackend::json(200, QJsonArray{vendorJson(2), vendorJson(4)}),
             FakeBackend::json(200, QJsonArray{vendorJson(3)}), [&] { detach(screen->load()); },
             [&] { return !screen->isLoading() && ids() == QList<qint64>{3}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};
NORVANE_TEST(TstVendorDirectory)

#include "tst_vendor_directory.moc"
