/*
 * Exercises the employee document vault at two levels: the plain functions that read ids, types
 * and groups, and the screens and board driven through a window with a fake backend, file selector
 * and file saver. openVault() opens the user's own file and openDetail() opens that of employee 7;
 * both register the replies before pushing the screen and wait until the board is visible. Tests
 * then swap a reply, act on the board and compare the requests sent, the snacks and the widgets on
 * show. Replies share one shape built by payload(), so a document's label tells which answer is
 * being displayed.
 */
#include "employees/employees_test_support.h"
#include "support/fake_file_saver.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "features/employees/models/document_vault.h"
#include "features/employees/screens/employee_documents_screen.h"
#include "features/employees/widgets/document_board.h"
#include "features/employees/widgets/document_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;
using employees_test::hrms;
namespace vault = document_vault;

namespace {

// The type list sent with each payload. The board takes its labels from it, which is why the PAN
// slot opens a dialog titled "Upload PAN Card".
QJsonArray types()
{
    return QJsonArray{QJsonObject{{"value", "PAN"}, {"label", "PAN Card"}},
                      QJsonObject{{"value", "AADHAAR"}, {"label", "Aadhaar"}},
                      QJsonObject{{"value", "RESUME"}, {"label", "Resume"}},
                      QJsonObject{{"value", "OTHER"}, {"label", "Other"}}};
}

// The id is a JSON value and not a number, so that a test can pass one that cannot be read, such
// as "x". The file path follows the label: "CV" gives /media/docs/CV.pdf.
QJsonObject doc(const QJsonValue &id, const QString &type, const QString &label)
{
    return QJsonObject{{"id", id},
                       {"doc_type", type},
                       {"label", label},
                       {"file", QStringLiteral("/media/docs/%1.pdf").arg(label)},
                       {"file_size", 2048},
                       {"uploaded_at", "2026-03-01T10:00:00Z"}};
}

// The same shape answers both the own file and one employee's file. Id 7 and the name Asha Rao
// match what openDetail() puts in the route and its parameters.
QJsonObject payload(const QJsonArray &documents)
{
    return QJsonObject{{"employee", QJsonObject{{"id", 7}, {"full_name", "Asha Rao"}}},
                       {"documents", documents},
                       {"types", types()},
                       {"corrections", QJsonArray{}}};
}

} // namespace

class TstDocumentVault : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void idsAndTypes()
    {
        // Numbers and fully numeric strings are read as ids; "1a", null and an empty string all
        // give 0, which the board treats as having no id.
        QCOMPARE(vault::idOf(12), 12);
        QCOMPARE(vault::idOf("12"), 12);
        QCOMPARE(vault::idOf("1a"), 0);
        QCOMPARE(vault::idOf(QJsonValue::Null), 0);
        QCOMPARE(vault::idOf(""), 0);
        // PAN is listed twice. The later label wins but the entry keeps its first place, so the
        // result is PAN with "PAN Card", then NDA.
        const vault::Labels labels = vault::labelsOf(QJsonArray{
            QJsonObject{{"value", "PAN"}, {"label", "PAN"}}, QJsonObject{{"value", "NDA"}, {"label", "NDA"}},
            QJsonObject{{"value", "PAN"}, {"label", "PAN Card"}}});
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.first(), qMakePair(QStringLiteral("PAN"), QStringLiteral("PAN Card")));
        const QList<vault::Group> groups = vault::groupsFor(labels);
        // Four groups come back for two labels: a group without a listed type stays in place,
        // empty, and a code that no other group claims, here NDA, lands in the last one.
        QCOMPARE(groups.size(), 4);
        QVERIFY(groups.at(0).codes.isEmpty()); // no education type listed
        QCOMPARE(groups.at(1).codes, QStringList{"PAN"});
        QCOMPARE(groups.at(3).title, QStringLiteral("More"));
        QCOMPARE(groups.at(3).codes, QStringList{"NDA"});
        QCOMPARE(vault::typeIcon("NDA"), QStringLiteral("insert_drive_file"));
    }

    void fileSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        // 10 x 1024 x 1024 = 10485760, and the limit is inclusive: that size is taken and one byte
        // more is refused.
        QTest::newRow("exactly 10 MB") << qint64(10485760) << true;
        QTest::newRow("one byte more") << qint64(10485761) << false;
    }
    void fileSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        m_backend = employees_test::backendWith({});
        m_fx = employees_test::window();
        platform::PickedFile f;
        f.name = "scan.webp";
        f.path = "/tmp/scan.webp";
        // No file is written for this test; the two rows differ in nothing but this reported size,
        // so it decides the outcome.
        f.size = size;
        fakeFileSelector().nextFiles = {f};
        // The outer optional tells whether the coroutine has finished, the inner one whether it
        // returned a file. A refused file thus ends as a set outer value holding an empty inner
        // one. It is shared because a failed check returns early and may leave the coroutine
        // running.
        auto result = std::make_shared<std::optional<std::optional<platform::PickedFile>>>();
        // Takes parameters instead of captures: parameters are copied into the coroutine's frame,
        // while captures stay in the lambda object and would dangle once it is gone.
        auto run = [](QWidget *w, decltype(result) out) -> QCoro::Task<> {
            *out = co_await document_actions::pickDocument(w);
        };
        detach(run(m_fx->window.get(), result));
        QVERIFY(waitUntil([&] { return result->has_value(); }));
        QCOMPARE(result->value().has_value(), taken);
        QVERIFY(fakeFileSelector().requests.last().extensions.contains("webp"));
        if (!taken)
            QVERIFY(m_fx->waitForSnack("That file is larger than 10 MB."));
    }

    void panSlotUploadsTypeTitleAndFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pan.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 pan");
        file.close();
        auto *screen = openVault({}, payload({}));
        DocumentBoard *board = screen->board();
        m_backend->on("POST", hrms("/employee-documents/mine/"), FakeBackend::json(201, QJsonObject{{"id", 1}}));
        click(board, "documentUpload_PAN");
        QDialog *dialog = waitForDialog("newDocumentDialog");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "Upload PAN Card"));
        // The slot already fixes the type, so the dialog offers no field to choose one.
        QVERIFY(!findChildWidget<QWidget>(dialog, "documentType"));
        QVERIFY(!child<QPushButton>(dialog, "documentUpload")->isEnabled());
        // The fake selector hands out what is queued here, so this must be set before Browse is
        // clicked.
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(path)};
        click(dialog, "filePickBrowse");
        QVERIFY(waitUntil([&] { return child<QPushButton>(dialog, "documentUpload")->isEnabled(); }));
        click(dialog, "documentUpload");
        QVERIFY(m_backend->waitForRequests("POST", hrms("/employee-documents/mine/"), 1));
        const RecordedRequest r = m_backend->requests("POST", hrms("/employee-documents/mine/")).first();
        QCOMPARE(r.part("doc_type")->data, QByteArray("PAN"));
        // The title was left untouched and is still sent, as an empty part; the type comes from
        // the slot that was pressed.
        QCOMPARE(r.part("title")->data, QByteArray(""));
        QCOMPARE(r.part("file")->filename, QStringLiteral("pan.pdf"));
        QVERIFY(m_fx->waitForSnack("Document added."));
    }

    // An upload under a time-out: the board stays locked and a second add sends nothing; the
    // wait is told as not confirmed, never as a failure, and the file read again settles it
    // (the new PAN there: added; not there: offered again, and the resend keeps its key).
    void uploadTimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("arrived");
        QTest::newRow("the file arrived") << true;
        QTest::newRow("it did not") << false;
    }
    void uploadTimeOutIsCheckedFirst()
    {
        QFETCH(bool, arrived);
        QTemporaryDir dir;
        const QString path = dir.filePath("pan.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 pan");
        file.close();
        auto *screen = openVault({}, payload({doc(5, "RESUME", "CV")}));
        DocumentBoard *board = screen->board();
        const QString post = hrms("/employee-documents/mine/");
        m_backend->on("POST", post, FakeBackend::json(201, QJsonObject{{"id", 6}}));
        // The request reaches the backend but its reply is kept back until releaseAll(), which
        // makes the client run into its time limit.
        m_backend->hold("POST", post);
        // Shortened after the vault has opened, so the first loads ran under the normal limit. The
        // guard below puts the normal value back even when a failed check leaves the test early;
        // otherwise later tests would inherit 300 ms.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        const QJsonObject after = arrived ? payload({doc(5, "RESUME", "CV"), doc(6, "PAN", "PAN Card")})
                                          : payload({doc(5, "RESUME", "CV")});
        // Replaces the reply the vault was opened with, so the read that follows the time-out sees
        // either documents 5 and 6 or still just 5.
        m_backend->on("GET", post, FakeBackend::json(200, after));
        click(board, "documentUpload_PAN");
        QDialog *dialog = waitForDialog("newDocumentDialog");
        QVERIFY(dialog);
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(path)};
        click(dialog, "filePickBrowse");
        QVERIFY(waitUntil([&] { return child<QPushButton>(dialog, "documentUpload")->isEnabled(); }));
        click(dialog, "documentUpload");
        // Waiting for the held request makes sure the upload is really under way before the lock
        // is checked.
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        QVERIFY(board->isBusy());
        QVERIFY(!findChildWidget<QPushButton>(board, "documentAdd")->isEnabled());
        // Calls the board directly, since the button is disabled. The count of one POST further
        // down shows that this call sent nothing.
        detach(board->add("PAN")); // a second press
        // The order matters: first the open outcome is told, then the second snack gives the
        // verdict once the file has been read again.
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the change may or may not have been saved."));
        QVERIFY(m_fx->waitForSnack(arrived ? "Document added." : "The change was not saved. You can try again."));
        QVERIFY(waitUntil([&] { return !board->isBusy(); }));
        // Lets the late reply go after the verdict is in. One recorded POST then means that
        // nothing was resent by itself.
        m_backend->releaseAll();
        QVERIFY(m_backend->waitForReplies("POST", post, 1));
        auto posts = m_backend->requests("POST", post);
        QCOMPARE(posts.size(), 1);
        const QByteArray key = posts.first().header("Idempotency-Key");
        QVERIFY(!key.isEmpty());
        if (arrived) {
            // The check is on visibility and covers every widget of that name, since a slot may be
            // hidden without being deleted.
            QVERIFY(waitUntil([&] {
                const auto uploads = board->findChildren<QWidget *>("documentUpload_PAN");
                return std::none_of(uploads.begin(), uploads.end(), [](QWidget *w) { return w->isVisible(); });
            }));
            return;
        }
        // Offered again: the same upload goes out under the same key.
        net::setIdleLimit(net::defaultTimeout);
        // Several buttons may carry this name, so the search picks one that is both visible and
        // enabled; a lookup by name alone could return one that cannot be clicked.
        QPushButton *again = nullptr;
        QVERIFY(waitUntil([&] {
            for (auto *b : board->findChildren<QPushButton *>("documentUpload_PAN"))
                if (b->isVisible() && b->isEnabled())
                    again = b;
            return again != nullptr;
        }));
        click(again);
        dialog = waitForDialog("newDocumentDialog");
        QVERIFY(dialog);
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(path)};
        click(dialog, "filePickBrowse");
        QVERIFY(waitUntil([&] { return child<QPushButton>(dialog, "documentUpload")->isEnabled(); }));
        click(dialog, "documentUpload");
        QVERIFY(m_backend->waitForRequests("POST", post, 2));
        posts = m_backend->requests("POST", post);
        // With the same key, a server that did store the first upload can recognise the second as
        // a repeat and not file the document twice.
        QCOMPARE(posts.last().header("Idempotency-Key"), key);
        QVERIFY(m_fx->waitForSnack("Document added."));
    }

    // Wider than 1472 each width has its own gutter: a resize there moves the sides in and keeps
    // the board's widgets on show (rebuilt at each step, it stood blank until the last one).
    void wideResizeKeepsTheBoardOnShow()
    {
        auto *screen = openVault({}, payload({doc(5, "RESUME", "CV")}));
        m_fx->window->resize(1600, 1000);
        DocumentBoard *board = screen->board();
        // The board must be past 1500 before measuring, which puts it in the range above 1472
        // where the gutter depends on the width.
        QVERIFY(waitUntil([&] { return board->width() > 1500; }));
        QTest::qWait(50); // the render the resize queued runs first
        // A QPointer turns null when its widget is deleted. The last check on it therefore proves
        // that this very caption survived the resize, not that a new one took its place.
        QPointer<QWidget> caption;
        QVERIFY(waitUntil([&] {
            caption = board->findChild<QWidget *>(QStringLiteral("documentCaption"));
            return caption && caption->isVisible();
        }));
        const int before = board->width();
        m_fx->window->resize(1640, 1000);
        QVERIFY(waitUntil([&] { return board->width() > before; }));
        // Runs what the resize queued, so that a rebuild, if there were one, would show before the
        // caption is checked.
        QCoreApplication::processEvents();
        QVERIFY(caption && caption->isVisible());
        const QWidget *bar = findChildWidget<QWidget>(board, "wfToolbar");
        QVERIFY(bar);
        // The widgets were kept, yet the margin must still follow the new width.
        QCOMPARE(bar->layout()->contentsMargins().left(), DocumentBoard::gutterFor(board->width()));
    }

    void zipNameFromTheServerIsMadeSafe()
    {
        auto *screen = openVault({}, payload({doc(5, "PAN", "PAN Card"), doc(6, "RESUME", "CV")}));
        auto zip = FakeBackend::bytes(200, "PK\x03\x04zip", "application/zip");
        // The name tries to step out of the target folder: "../x.zip" must be saved as "x.zip".
        zip.headers.append(std::make_pair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"../x.zip\"")));
        m_backend->on("POST", hrms("/employee-documents/download/"), zip);
        // The fake saver is reached through a global function and not through the fixture, so it
        // may still list earlier saves; the test waits for the count to grow.
        const int before = int(fakeFileSaver().saves.size());
        click(screen->board(), "documentDownloadAll");
        QVERIFY(waitUntil([&] { return fakeFileSaver().saves.size() > before; }));
        const auto save = fakeFileSaver().saves.last();
        QCOMPARE(save.fileName, QStringLiteral("x.zip"));
        QVERIFY(save.result.path.endsWith("/x.zip"));
        QVERIFY(save.result.path.startsWith(fakeFileSaver().downloadsFolder()));
        const QJsonObject sent = m_backend->requests("POST", hrms("/employee-documents/download/")).first().json().toObject();
        // Downloading all names each document by id, 5 and 6, and leaves the employee list empty.
        QCOMPARE(sent["ids"].toArray(), (QJsonArray{5, 6}));
        QCOMPARE(sent["employee_ids"].toArray(), QJsonArray{});
    }

    void twoOfATypeBothShowAndUnreadableIdsAreInert()
    {
        // The id "x" reads as 0. That document is still shown and counted, giving three on file,
        // but documentIds() returns just 5 and 6.
        auto *screen = openVault({}, payload({doc(5, "PAN", "PAN old"), doc(6, "PAN", "PAN new"),
                                              doc("x", "RESUME", "CV")}));
        DocumentBoard *board = screen->board();
        QVERIFY(showsText(board, "PAN old"));
        QVERIFY(showsText(board, "PAN new"));
        QVERIFY(showsText(board, "3 documents on file"));
        QCOMPARE(board->documentIds(), (QList<qint64>{5, 6}));
        // The document without an id cannot be opened or selected.
        QPushButton *openCv = nullptr;
        // The card without a readable id is found by its property value of 0.
        for (auto *card : board->findChildren<QWidget *>("documentCard"))
            if (card->property("documentId").toLongLong() == 0)
                openCv = card->findChild<QPushButton *>("documentOpen");
        QVERIFY(openCv);
        QVERIFY(!openCv->isEnabled());
        board->toggle(0);
        QVERIFY(board->selected().isEmpty());
        // Selected ids that leave the file are dropped.
        board->setSelecting(true);
        board->toggle(5);
        board->toggle(6);
        // The selection was {5, 6} and the new payload holds 6 alone, so {6} remains: the
        // surviving choice is kept and not cleared along with the other.
        board->setPayload(payload({doc(6, "PAN", "PAN new")}));
        QCOMPARE(board->selected(), QSet<qint64>{6});
    }

    void replaceAsksFirst()
    {
        auto *screen = openDetail(true, payload({doc(5, "PAN", "PAN Card")}));
        DocumentBoard *board = screen->board();
        click(board, "documentReplace");
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Replace this file?"));
        // Counted while the question is open, so the comparison after the rejection covers the
        // picks made from then on.
        const int picks = int(fakeFileSelector().requests.size());
        ask->reject();
        // That nothing happens cannot be waited for, so a short pause gives an unwanted file pick
        // or request time to appear.
        QTest::qWait(50);
        QCOMPARE(int(fakeFileSelector().requests.size()), picks);
        QCOMPARE(m_backend->requests("POST", hrms("/employee-documents/5/")).size(), 0);
    }

    // A refused delete shows the server's text and reloads nothing; an allowed one reloads.
    void deleteAsksThenReportsTheServer_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("refused") << 403;
        QTest::newRow("done") << 200;
    }
    void deleteAsksThenReportsTheServer()
    {
        QFETCH(int, status);
        auto *screen = openDetail(true, payload({doc(5, "PAN", "PAN Card")}));
        // Both rows send the same detail text, but it is shown for the 403 alone; the 200 brings
        // the board's own message.
        m_backend->on("DELETE", hrms("/employee-documents/5/"),
                      FakeBackend::json(status, QJsonObject{{"detail", "Documents of a leaver are locked."}}));
        click(screen->board(), "documentDelete");
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        // The question names both the document and its owner, so the user can see whose file is
        // about to change.
        QVERIFY(showsText(ask, "PAN Card is taken off Asha Rao's file"));
        QSignalSpy done(screen->board(), &DocumentBoard::actionFinished);
        click(ask, "wfConfirmButton");
        QVERIFY(done.wait(10000));
        QCOMPARE(m_backend->requests("DELETE", hrms("/employee-documents/5/")).size(), 1);
        // Opening the screen made one load. A refusal leaves it at 1; a delete makes it 2, which
        // requires the reload to have been requested by the time actionFinished arrives.
        const int loads = int(m_backend->requests("GET", hrms("/employee-documents/employees/7/")).size());
        if (status == 403) {
            QVERIFY(m_fx->waitForSnack("Documents of a leaver are locked."));
            QCOMPARE(loads, 1);
        } else {
            QVERIFY(m_fx->waitForSnack("Document deleted."));
            QCOMPARE(loads, 2);
        }
        QVERIFY(!screen->board()->isBusy());
    }

    void rightsDecideTheTabs_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("tabBar");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("corrections");
        // Without a right there is no tab bar at all. The team right adds the list of all
        // employees, and the corrections tab needs the full approve right.
        QTest::newRow("no right") << QStringList{} << false << false << false;
        QTest::newRow("approve team") << QStringList{"hrms_employee_documents_approve_team"} << true << true << false;
        QTest::newRow("approve") << QStringList{"hrms_employee_documents_approve"} << true << true << true;
    }
    void rightsDecideTheTabs()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, tabBar);
        QFETCH(bool, all);
        QFETCH(bool, corrections);
        auto *screen = openVault(permissions, payload({}));
        // A missing widget gives a null pointer and so false. openVault() has waited for the board
        // by then, so absence is not judged on a half-built screen.
        QCOMPARE(bool(findChildWidget<QWidget>(screen, "wfTabs")), tabBar);
        QCOMPARE(bool(findChildWidget<QWidget>(screen, "wfTab_all")), all);
        QCOMPARE(bool(findChildWidget<QWidget>(screen, "wfTab_corrections")), corrections);
        if (all)
            QVERIFY(waitForText(screen, "All employees"));
    }

    void noEmployeeRecordOnlyOn404_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }
    void noEmployeeRecordOnlyOn404()
    {
        QFETCH(int, status);
        // Set up by hand because openVault() answers 200 and waits for the board, while this test
        // needs the first load to fail.
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/employee-documents/mine/"),
                      FakeBackend::json(status, QJsonObject{{"detail", "No file for you."}}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<EmployeeDocumentsScreen>(employees_routes::employeeDocuments());
        QVERIFY(screen);
        // A 404 is taken as an answer, that the user has no employee record, and gets its own
        // view. Any other status tested here is a failure that offers Retry. The server's detail
        // text appears in both.
        if (status == 404) {
            QVERIFY(waitUntil([&] { return findChildWidget<QWidget>(screen, "documentsNoRecord"); }));
            QVERIFY(waitForText(screen, "No employee record"));
        } else {
            QVERIFY(waitUntil([&] { return screen->mineState()->phase() == LoadedStateView::Phase::Failed; }));
            QVERIFY(!showsText(screen, "No employee record"));
            QVERIFY(waitForText(screen, "Retry"));
        }
        QVERIFY(showsText(screen, "No file for you."));
    }

    // Of the own file and of one employee's file: a failed reload keeps the documents shown
    // before under the not-current notice, never the error block; Try again loads again; of
    // two overlapping loads the newer answer wins.
    void failedReloadKeepsTheFileNotCurrentAndNewestWins_data()
    {
        QTest::addColumn<bool>("own");
        QTest::newRow("own file") << true;
        QTest::newRow("one employee's file") << false;
    }
    void failedReloadKeepsTheFileNotCurrentAndNewestWins()
    {
        QFETCH(bool, own);
        // Each answer holds one document with the same id and another label, so the label on
        // screen tells which answer was applied.
        const auto file = [](const QString &label) { return payload(QJsonArray{doc(1, "OTHER", label)}); };
        const QString path = own ? hrms("/employee-documents/mine/") : hrms("/employee-documents/employees/7/");
        // The two screens are of different classes, so each branch reduces them to a widget, a
        // state and a load function, and the steps below run unchanged for both.
        QWidget *screen = nullptr;
        LoadedStateView *state = nullptr;
        std::function<void()> load;
        if (own) {
            auto *vaultScreen = openVault({}, file("Earlier scan"));
            screen = vaultScreen;
            state = vaultScreen->mineState();
            load = [vaultScreen] { detach(vaultScreen->loadMine()); };
        } else {
            auto *detail = openDetail(false, file("Earlier scan"));
            screen = detail;
            state = detail->state();
            load = [detail] { detach(detail->load()); };
        }
        QVERIFY(screen && waitForText(screen, "Earlier scan"));

        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "The vault is offline"}}));
        load();
        // The phase is Stale and not Failed because documents from the earlier load are there to
        // keep showing.
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitForText(screen, LoadedStateView::staleText()));
        QVERIFY(showsText(screen, "Earlier scan"));

        // The good reply has to be in place before the click, as the retry sends its request
        // straight to this path.
        m_backend->on("GET", path, FakeBackend::json(200, file("Retried scan")));
        click(screen, "loadedStateStaleRetry");
        QVERIFY(waitForText(screen, "Retried scan"));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // Passes the path, the two answers, the way to load and the wanted end state. An empty
        // string means success; any other text is printed as the reason for the failure.
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", path, FakeBackend::json(200, file("Older scan")),
                         FakeBackend::json(200, file("Newer scan")), load, [&] {
                             // Showing the newer scan is not enough: the older one must be absent
                             // as well, and the phase must be back to Rows.
                             return state->phase() == LoadedStateView::Phase::Rows &&
                                    showsText(screen, "Newer scan") && !showsText(screen, "Older scan");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private:
    // Opens the own file with the given permissions. The employee list and the corrections are
    // answered too, so rows that grant those tabs find a reply.
    EmployeeDocumentsScreen *openVault(const QStringList &permissions, const QJsonObject &mine)
    {
        m_backend = employees_test::backendWith(permissions);
        m_backend->on("GET", hrms("/employee-documents/mine/"), FakeBackend::json(200, mine));
        m_backend->on("GET", hrms("/employee-documents/employees/"),
                      FakeBackend::json(200, QJsonObject{{"employees", QJsonArray{QJsonObject{{"id", 7}, {"doc_count", 2}}}}}));
        m_backend->on("GET", hrms("/employee-documents/corrections/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<EmployeeDocumentsScreen>(employees_routes::employeeDocuments());
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // pointer; qFail() records the failure instead.
        if (!screen || !waitUntil([&] { return screen->board()->isVisible(); }))
            QTest::qFail("the vault did not open", __FILE__, __LINE__);
        return screen;
    }

    // The edit permission is granted in every call, while canEdit travels as a route parameter, so
    // callers vary that parameter and not the user's rights.
    EmployeeDocumentsDetailScreen *openDetail(bool canEdit, const QJsonObject &file)
    {
        m_backend = employees_test::backendWith({"hrms_employee_documents_edit"});
        m_backend->on("GET", hrms("/employee-documents/employees/7/"), FakeBackend::json(200, file));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<EmployeeDocumentsDetailScreen>(
            employees_routes::employeeFile(), {{"employeeId", 7}, {"name", "Asha Rao"}, {"canEdit", canEdit}});
        if (!screen || !waitUntil([&] { return screen->board()->isVisible(); }))
            QTest::qFail("the file did not open", __FILE__, __LINE__);
        return screen;
    }

    // Kept above the window, so that implicit destruction, which runs in reverse, also removes the
    // window first.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstDocumentVault)
#include "tst_document_vault.moc"
