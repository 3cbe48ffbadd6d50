/*
 * Drives the LMS client onboarding page as a user would, with a navigator in a test window and a
 * fake backend that answers its requests and records them. init() registers replies that let a
 * plain load and submission succeed, and a test replaces the ones it wants to fail or hold before
 * the page asks for them. openPage() pushes the page and returns a task that finishes when the
 * page closes, while page() waits for the screen itself. Checks then look at widgets by object
 * name, at the controller's state, and at the form parts the backend received. cleanup() takes the
 * window down before the backend.
 */
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/window_fixture.h"

#include "core/navigator.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/section_card.h"
#include "features/clients/clients_routes_lms.h"
#include "features/clients/models/lms_onboarding_controller.h"
#include "features/clients/screens/lms_onboarding_screen.h"
#include "features/clients/widgets/master_fields.h"
#include "features/leads/widgets/onboarding_type_select.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using norvane::test::await;

namespace {

// Loading and submitting share this path and differ by method: GET returns the record, POST takes
// the form. The 9 matches the lead id that openPage() passes to the route.
const QString kLmsScreenRecord = QStringLiteral("/api/lms/client/9/");

// The values are chosen for what they exercise. The phone carries a leading zero and spaces, so a
// submitted number shows whether it was cleaned. The ul_pre_ipo product makes the documents
// optional, which lets tests submit without attaching files. The Individual category gives the
// form its pan_card and bank_proof slots.
QJsonObject lmsScreenRecord()
{
    return QJsonObject{
        {"lead", QJsonObject{{"name", "Kiran Das"}, {"email", "kiran@example.com"},
                             {"phone", "0 98765 43210"}, {"source", "Reference"},
                             {"occupation", "Doctor"}, {"status", "won"}}},
        {"client", QJsonObject{{"products", QJsonArray{"ul_pre_ipo"}},
                               {"prefill", QJsonObject{{"category", "Individual"},
                                                       {"sub_category", "Individual"}}}}}};
}

} // namespace

// The LMS client page through the navigator: load, retry, type switch and submission.
class TstLmsOnboardingScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<norvane::test::WindowFixture> m_fx;

    // Returns the push task without awaiting it, because it does not finish until the page closes.
    // A test keeps the task in a local, works on the open page, and awaits it at the end if it
    // expects the page to close with a result.
    QCoro::Task<QVariant> openPage()
    {
        m_fx = std::make_unique<norvane::test::WindowFixture>();
        m_fx->open(QSize(1200, 800),
                   [this](Navigator &n) {
                       // The client form is the real one under test, while home and the associate
                       // form are blank pages. A hand-over to the associate form can then be
                       // checked by its route alone.
                       registerLmsOnboardingRoutes(n);
                       m_fx->addBlankRoute("/home");
                       m_fx->addBlankRoute(lms_onboarding_routes::associateForm);
                   },
                   "/home");
        return m_fx->nav->push(lms_onboarding_routes::clientForm,
                               {{lms_onboarding_routes::argLeadId, 9}});
    }

    // The push does not put the screen up at once, so this waits for it. Call it after openPage(),
    // since m_fx does not exist before that.
    LMSOnboardingScreen *page() { return m_fx->waitForPage<LMSOnboardingScreen>(); }

private slots:
    // Qt Test runs this before each test function, so replies changed by one test do not reach the
    // next. The empty manager list is a valid answer, not a failure, and leaves the form usable.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        m_backend->on("GET", kLmsScreenRecord, FakeBackend::json(200, lmsScreenRecord()));
        m_backend->on("GET", "/api/assignable-users/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("POST", "/api/lms/client/9/", FakeBackend::json(201, QJsonObject{}));
    }

    // Runs after each test function, also when a QVERIFY has returned early. m_fx is null if the
    // test stopped before openPage(), hence the check. The window goes first so that the page is
    // gone before the backend it talks to.
    void cleanup()
    {
        if (m_fx)
            m_fx->close();
        m_fx.reset();
        m_backend.reset();
    }

    void submitClosesWithTrue()
    {
        QCoro::Task<QVariant> result = openPage();
        auto *screen = page();
        QVERIFY(screen);
        // Finding the screen is not enough: the fields are filled when the record arrives, so
        // reading them before loaded() could see an empty form.
        QVERIFY(QTest::qWaitFor([&] { return screen->controller()->loaded(); }));
        auto *name = screen->findChild<QLineEdit *>("lmsName");
        QCOMPARE(name->text(), "Kiran Das");
        name->setText("Kiran Das HUF");
        // QLineEdit emits textEdited for typing but not for setText(), so the test emits it by
        // hand. Without it the new text would stand in the field but the form would not be told of
        // an edit.
        emit name->textEdited(name->text());
        screen->findChild<QPushButton *>("lmsSubmit")->click();
        // Awaiting the task also waits for the POST to be answered, so the request list below is
        // complete. The true is the value the page closed with.
        QCOMPARE(await(std::move(result)), QVariant(true));
        const auto posts = m_backend->requests("POST", "/api/lms/client/9/");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().part("name")->data, "Kiran Das HUF");
        // The record's "0 98765 43210" goes out as ten digits, with the spaces and the leading
        // zero dropped. The lead's source likewise goes out under another name, heard_from.
        QCOMPARE(posts.first().part("contact_number")->data, "9876543210");
        QCOMPARE(posts.first().part("heard_from")->data, "Reference");
    }

    // The form's sections and notes, the errors under their fields, "Allowed: ..." on empty
    // document boxes, the occupation's "Select from dropdown only", and the submitting layer.
    void formSectionsErrorsAndOverlay()
    {
        QCoro::Task<QVariant> result = openPage();
        auto *screen = page();
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([&] { return screen->controller()->loaded(); }));
        QStringList titles;
        for (SectionCard *card : screen->findChildren<SectionCard *>())
            titles << card->title();
        for (const char *title : {"Onboarding As", "Basic Information", "Other Details",
                                  "Assignment", "Contact Details", "Documents"})
            QVERIFY2(titles.contains(QLatin1String(title)), title);
        QCOMPARE(screen->findChild<QLabel *>("lmsTypeNote")->text(),
                 "Choosing an Associate option moves this onboarding to the Associate form.");
        auto *pan = screen->findChild<master_fields::MasterFileField *>("lmsDoc_pan_card");
        QVERIFY(pan);
        QCOMPARE(pan->statusText(), "Allowed: PDF, JPG, JPEG, PNG, WEBP");

        auto *name = screen->findChild<QLineEdit *>("lmsName");
        name->clear();
        // clear() emits no textEdited either, so the empty text is announced explicitly.
        emit name->textEdited(QString());
        auto *occupation = screen->findChild<QLineEdit *>("lmsOccupation");
        QCOMPARE(occupation->text(), "Doctor");
        occupation->setText("Astronaut");
        emit occupation->textEdited(occupation->text());
        auto *submit = screen->findChild<QPushButton *>("lmsSubmit");
        submit->click();
        auto *nameError = screen->findChild<QLabel *>("lmsNameError");
        QVERIFY(nameError->isVisibleTo(screen));
        QCOMPARE(nameError->text(), "This field is required");
        auto *occupationError = screen->findChild<QLabel *>("lmsOccupationError");
        QCOMPARE(occupationError->text(), "Select from dropdown only");
        // Clearing the name leaves the contact name alone: that field keeps its own value and
        // shows no error, although both can start from the same lead.
        QVERIFY(!screen->findChild<QLabel *>("lmsContactNameError")->isVisibleTo(screen));
        // A request that must not happen gives no signal to wait for. The pause lets a wrongly
        // started POST reach the backend before the list is checked for being empty.
        QTest::qWait(300);
        QVERIFY(m_backend->requests("POST", "/api/lms/client/9/").isEmpty());
        // With the name given, the occupation typed as no option still stops the submit.
        name->setText("Kiran Das");
        emit name->textEdited(name->text());
        submit->click();
        QTest::qWait(300);
        QVERIFY(m_backend->requests("POST", "/api/lms/client/9/").isEmpty());
        QCOMPARE(occupationError->text(), "Select from dropdown only");

        // Corrected, the form goes out under the layer, and the errors are gone.
        name->setText("Kiran Das");
        emit name->textEdited(name->text());
        occupation->setText("Doctor");
        emit occupation->textEdited(occupation->text());
        // Holding the reply keeps the submission in flight, so the layer can be examined. Without
        // the hold, the page could close before the checks below ran.
        m_backend->hold("POST", "/api/lms/client/9/");
        submit->click();
        QVERIFY(m_backend->waitForHeld("POST", "/api/lms/client/9/", 1));
        auto *layer = screen->findChild<QWidget *>("lmsSubmittingOverlay");
        QTRY_VERIFY(layer->isVisible());
        // A widget's geometry() is in its parent's coordinates, so equality with the screen's
        // rect() means the layer starts at 0,0 and covers the whole page, leaving no field
        // reachable by mouse.
        QCOMPARE(layer->geometry(), screen->rect());
        QCOMPARE(screen->findChild<QLabel *>("lmsSubmittingText")->text(),
                 "Uploading documents...\nThis can take a minute on a slow connection.");
        QVERIFY(!nameError->isVisibleTo(screen));
        m_backend->release("POST", "/api/lms/client/9/");
        QCOMPARE(await(std::move(result)), QVariant(true));
    }

    void failedLoadOffersRetry()
    {
        // Replaces the reply from init() with two in order: the first GET fails with 500, and the
        // one sent by Retry gets the record. It has to be set before the page opens, because
        // opening sends the first GET.
        m_backend->onSequence("GET", kLmsScreenRecord,
                              {FakeBackend::json(500, QJsonObject{{"detail", "down"}}),
                               FakeBackend::json(200, lmsScreenRecord())});
        QCoro::Task<QVariant> result = openPage();
        auto *screen = page();
        QVERIFY(screen);
        auto *retry = screen->findChild<ErrorRetryBlock *>("loadedStateError");
        QVERIFY(QTest::qWaitFor([&] { return retry->isVisible(); }));
        QVERIFY(retry->message().contains("500"));
        QVERIFY(!screen->findChild<QPushButton *>("lmsSubmit")->isVisible());
        // Emits the block's signal rather than clicking its button, so this checks the screen's
        // side of the retry. The page stays open at the end, and cleanup() closes it.
        emit retry->retryRequested();
        QVERIFY(QTest::qWaitFor([&] { return screen->controller()->loaded(); }));
        QVERIFY(screen->findChild<QPushButton *>("lmsSubmit")->isEnabled());
    }

    // The relationship managers fail to load: the failure shows with Retry in the drop-down's
    // place, never an empty drop-down; Retry brings them to choose from.
    void failedManagersOfferRetryNotAnEmptyList()
    {
        m_backend->on("GET", "/api/assignable-users/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Managers are down"}}));
        QCoro::Task<QVariant> result = openPage();
        auto *screen = page();
        // The record counts as loaded even though the managers request fails, so one failing list
        // does not block the whole form.
        QVERIFY(QTest::qWaitFor([&] { return screen->controller()->loaded(); }));
        auto *failure = screen->findChild<ErrorRetryBlock *>("lmsRmFailure");
        QVERIFY(failure);
        QVERIFY(QTest::qWaitFor([&] { return failure->isVisible(); }));
        QVERIFY(failure->message().contains("Managers are down"));
        auto *rm = screen->findChild<QComboBox *>("lmsRm");
        QVERIFY(rm && !rm->isVisible());

        // The good reply must be in place before Retry is emitted, since the retry sends the
        // request again.
        m_backend->on(
            "GET", "/api/assignable-users/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"name", "Meera Iyer"}}}));
        emit failure->retryRequested();
        QVERIFY(QTest::qWaitFor([&] { return rm->isVisible(); }));
        QVERIFY(!failure->isVisible());
        // One manager gives two rows: row 0 is not a manager, and Meera Iyer with id 7 sits at row
        // 1. Code that maps rows to managers by index has to allow for that.
        QCOMPARE(rm->count(), 2);
        QCOMPARE(rm->itemData(1).toLongLong(), 7);
    }

    void associateTypeHandsOver()
    {
        // Choosing a type is saved on the server through its own endpoint, so this reply is needed
        // for the switch to succeed. The test expects both the route change and exactly one such
        // POST.
        m_backend->on("POST", "/api/lms/onboarding-type/9/", FakeBackend::json(200, QJsonObject{}));
        QCoro::Task<QVariant> result = openPage();
        auto *screen = page();
        QVERIFY(QTest::qWaitFor([&] { return screen->controller()->loaded(); }));
        emit screen->findChild<OnboardingTypeSelect *>()->changed("ASSOCIATE");
        QVERIFY(m_fx->waitForRoute(lms_onboarding_routes::associateForm));
        QCOMPARE(m_backend->requests("POST", "/api/lms/onboarding-type/9/").size(), 1);
    }

    // A picked document goes with its type; after a switch to introducer it is not sent.
    void pickedDocumentFollowsType()
    {
        // The directory deletes itself with its contents when it goes out of scope. Declared at
        // the top of the test, it keeps the picked file on disk until the submission is over.
        QTemporaryDir dir;
        const QString path = dir.filePath("bank.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();
        m_backend->on("POST", "/api/lms/onboarding-type/9/", FakeBackend::json(200, QJsonObject{}));
        QCoro::Task<QVariant> result = openPage();
        auto *screen = page();
        QVERIFY(QTest::qWaitFor([&] { return screen->controller()->loaded(); }));
        // Queues the file that the fake selector hands back, so it must be set before
        // pickRequested is emitted. The pick ends asynchronously, which is why the state is polled
        // afterwards.
        norvane::test::fakeFileSelector().nextFiles = {norvane::test::FakeFileSelector::fileAt(path)};
        auto *tile = screen->findChild<master_fields::MasterFileField *>("lmsDoc_bank_proof");
        QVERIFY(tile);
        emit tile->pickRequested();
        QVERIFY(QTest::qWaitFor(
            [&] { return screen->controller()->state().documents.picked.contains("bank_proof"); }));
        QCOMPARE(screen->controller()->state().uploads().size(), 1);

        emit screen->findChild<OnboardingTypeSelect *>()->changed("INTRODUCER");
        QVERIFY(QTest::qWaitFor(
            [&] { return screen->controller()->state().onboardingType == "INTRODUCER"; }));
        // The slot's widget is gone after the switch, so tile must not be used from here on. The
        // parts checked below show that the picked file and the products stay out of the request
        // too.
        QVERIFY(!screen->findChild<master_fields::MasterFileField *>("lmsDoc_bank_proof"));
        screen->findChild<QPushButton *>("lmsSubmit")->click();
        QCOMPARE(await(std::move(result)), QVariant(true));
        const RecordedRequest post = m_backend->requests("POST", "/api/lms/client/9/").first();
        QVERIFY(!post.part("bank_proof"));
        QVERIFY(!post.part("products"));
        QCOMPARE(post.part("onboarding_type")->data, "INTRODUCER");
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file, where its
// meta-object code has to be compiled in.
NORVANE_TEST(TstLmsOnboardingScreen)
#include "tst_lms_onboarding_screen.moc"
