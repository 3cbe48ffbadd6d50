/*
 * Runs the document upload screen in a test window against a fake backend, from the field checks
 * through the request it posts to what the user sees of the reply. Each test sets up the backend
 * first, then the window, then pushes the screen, and cleanup() takes the two down in the opposite
 * order. Further tests cover the switch between side-by-side and stacked sections and the question
 * asked when a typed title would be lost.
 */
#include "employees/employees_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "features/employees/library/document_upload_screen.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace norvane::test;
using employees_test::hrms;

class TstDocumentUpload : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The window goes first, so that no screen is left alive with its backend gone.
        m_fx.reset();
        m_backend.reset();
    }

    void publishesTrimmedFieldsOrShowsAShortRefusal_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("published") << false;
        QTest::newRow("refused with a page") << true;
    }
    void publishesTrimmedFieldsOrShowsAShortRefusal()
    {
        QFETCH(bool, refused);
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        // The refusal carries an HTML page instead of JSON, so the test can show that markup from
        // a reply does not end up on screen.
        m_backend->on("POST", hrms("/documents/"),
                      refused ? FakeBackend::bytes(413, "<html><body><h1>413 Request Entity Too Large</h1></body></html>", "text/html")
                              : FakeBackend::json(201, QJsonObject{}));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<DocumentUploadScreen>(employees_routes::documentUpload());
        QVERIFY(screen);
        // Both fields carry their label at rest and their hint once the label floats.
        {
            auto *titleField = findChildWidget<QLineEdit>(screen, "uploadTitle");
            auto *descField = findChildWidget<QPlainTextEdit>(screen, "uploadDescription");
            QVERIFY(titleField && descField);
            QCOMPARE(child<QLabel>(titleField, "fieldLabel")->text(), QStringLiteral("Document title"));
            QCOMPARE(titleField->placeholderText(), QStringLiteral("Document title"));
            QCOMPARE(child<QLabel>(descField, "fieldLabel")->text(), QStringLiteral("Description"));
            QCOMPARE(descField->placeholderText(), QStringLiteral("Description"));
            // Setting text is enough to float the label, without focus; the placeholder then
            // changes from the label's words to the hint.
            descField->setPlainText(QStringLiteral("x"));
            QCOMPARE(descField->placeholderText(), QStringLiteral("One or two lines on what it covers"));
            titleField->setText(QStringLiteral("x"));
            QCOMPARE(titleField->placeholderText(), QStringLiteral("e.g. Leave Policy 2026"));
        }
        // Clears both probe values. The description stays empty through to the upload, while three
        // spaces in the title must count as no title.
        screen->setDescription({});
        screen->setTitle("   ");
        QVERIFY(!screen->isReady());
        QCOMPARE(screen->note(), QStringLiteral("Give the document a title to publish it."));
        // The note names the first thing still lacking: with a title present it moves on to the
        // file.
        screen->setTitle("  Leave Policy  ");
        QCOMPARE(screen->note(), QStringLiteral("Attach the PDF or Word file people will open."));
        // The folder is deleted when this object goes out of scope, so it has to outlive the save
        // that reads the file.
        QTemporaryDir dir;
        QFile f(dir.filePath("leave.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        f.close();
        platform::PickedFile file;
        file.name = "leave.pdf";
        file.path = f.fileName();
        // Matches the eight bytes of "%PDF-1.4" written above; close() has flushed them to disk by
        // now.
        file.size = 8;
        screen->setFile(file);
        QVERIFY(screen->isReady());
        QSignalSpy done(screen, &DocumentUploadScreen::saveFinished);
        // save() is started without being awaited. The wait below counts signals that arrive once
        // it has begun, so the save must finish from the event loop.
        detach(screen->save());
        QVERIFY(done.wait(5000));
        const auto posts = m_backend->requests("POST", hrms("/documents/"));
        QCOMPARE(posts.size(), 1);
        const auto &sent = posts.first();
        QVERIFY(sent.part("title") && sent.part("category") && sent.part("description") && sent.part("document"));
        // "  Leave Policy  " was typed and the outer spaces are gone. The category was not set
        // here, so POLICY is the screen's own default, and the empty description still travels as
        // a part.
        QCOMPARE(sent.part("title")->data, QByteArray("Leave Policy"));
        QCOMPARE(sent.part("category")->data, QByteArray("POLICY"));
        QCOMPARE(sent.part("description")->data, QByteArray());
        QCOMPARE(sent.part("document")->filename, QStringLiteral("leave.pdf"));
        if (refused) {
            QVERIFY(m_fx->waitForSnack("413"));
            QVERIFY(!showsText(m_fx->window.get(), "<html"));
            QVERIFY(!showsText(m_fx->window.get(), "Exception"));
            // After a refusal the title and file are still in place, so the user can publish again
            // without filling in the form anew.
            QVERIFY(screen->isReady());
        }
    }

    void sectionsStandSideBySideFrom980()
    {
        // The switch lies exactly at 1012: that width is side by side, 1011 is stacked.
        QVERIFY(document_upload::sideBySide(1012));
        QVERIFY(!document_upload::sideBySide(1011));
        QVERIFY(document_upload::sideBySide(3000));
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<DocumentUploadScreen>(employees_routes::documentUpload());
        QVERIFY(screen);
        // Both positions are mapped to the screen, so they compare even if the sections have
        // different parents. Beside means equal tops, with the document starting right of the
        // middle of the details.
        auto beside = [screen] {
            auto *details = screen->findChild<QWidget *>("uploadDetails");
            auto *doc = screen->findChild<QWidget *>("uploadDocument");
            return details && doc && details->isVisible() &&
                   doc->mapTo(screen, QPoint()).y() == details->mapTo(screen, QPoint()).y() &&
                   doc->mapTo(screen, QPoint()).x() > details->mapTo(screen, QPoint()).x() + details->width() / 2;
        };
        QVERIFY(waitUntil(beside));
        // 900 is under the 1012 limit, so the document section must start at or below the bottom
        // edge of the details.
        m_fx->window->resize(900, 900);
        QVERIFY(waitUntil([screen] {
            auto *details = screen->findChild<QWidget *>("uploadDetails");
            auto *doc = screen->findChild<QWidget *>("uploadDocument");
            return details && doc &&
                   doc->mapTo(screen, QPoint()).y() >= details->mapTo(screen, QPoint()).y() + details->height();
        }));
        m_fx->window->resize(1300, 900);
        QVERIFY(waitUntil(beside));
    }

    // A title typed asks before Back drops it; erased again, the page leaves at once.
    void typedDocumentAsksBeforeLeaving()
    {
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<DocumentUploadScreen>(employees_routes::documentUpload());
        QVERIFY(screen);
        auto *title = findChildWidget<QLineEdit>(screen, "uploadTitle");
        QVERIFY(title);
        title->setFocus();
        // Real key events go through the field as a user's typing would, unlike setText(), which
        // does not emit textEdited.
        QTest::keyClicks(title, "Leave Policy");
        m_fx->nav->back();
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        click(ask, "leaveGuardKeep");
        QVERIFY(waitUntil([] { return !openDialog("leaveGuardDialog"); }));
        QTest::qWait(50); // the answer reaches the guard
        QCOMPARE(m_fx->nav->currentPage(), screen);
        // The field is looked up again instead of trusting the pointer from before the dialog.
        title = findChildWidget<QLineEdit>(screen, "uploadTitle");
        title->setFocus();
        title->selectAll();
        QTest::keyClick(title, Qt::Key_Backspace);
        m_fx->nav->back();
        QVERIFY(m_fx->waitForRoute("/home"));
        QVERIFY(!openDialog("leaveGuardDialog"));
    }

private:
    // Members are destroyed in reverse order, so even without cleanup() the window would go before
    // the backend.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstDocumentUpload)
#include "tst_document_upload.moc"
