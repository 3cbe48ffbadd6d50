/*
 * Tests the associate onboarding page and its controller for lead 9 against a fake backend that
 * records each request. init() signs in and sets default answers; a test replaces those it needs
 * before the step that asks for them. Page tests call openPage(), which pushes the route and
 * returns the task that carries the page's result, then loadedPage(), which waits until the
 * controller has its record. Other tests drive the controller directly with no window, so m_fx can
 * be null at cleanup. Most outcomes are judged by the POSTs recorded: how many, with which parts
 * and which key.
 */
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/window_fixture.h"

#include "core/navigator.h"
#include "core/widgets/error_retry_block.h"
#include "features/clients/clients_routes_lms.h"
#include "features/clients/models/lms_onboarding_associate_controller.h"
#include "features/clients/models/lms_onboarding_controller.h"
#include "features/clients/models/lms_onboarding_associate_form.h"
#include "features/clients/screens/lms_onboarding_associate_screen.h"
#include "features/clients/screens/lms_onboarding_screen.h"
#include "features/clients/widgets/master_fields.h"
#include "features/crm_client/services/client_service.h"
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

// Loading and submitting share one path, so the HTTP method alone separates them. That is why the
// tests count GET and POST requests apart.
const QString kLasRecord = QStringLiteral("/api/lms/associate/9/");
const QString kLasPost = QStringLiteral("/api/lms/associate/9/");
const QString kLasType = QStringLiteral("/api/lms/onboarding-type/9/");

// A won lead on the associate side. localFile: a path on this machine the server's record
// names as a document.
QJsonObject lasRecord(const QString &localFile = {}, const QString &status = "WON")
{
    // pan_file is present in each record built here, while bank_proof appears only when a test
    // passes a path. The default record therefore has one stored document and an empty bank proof
    // box.
    QJsonObject files{{"pan_file", "/media/lms/pan.pdf"}};
    if (!localFile.isEmpty())
        files.insert("bank_proof", localFile);
    // Several values are spelled differently from what the form sends: "b" goes out as "B", "self"
    // as "Self", "mf" as "MF" and "builder / developer" as "Builder / Developer". rm_name is the
    // text "12" and has to meet the manager with the numeric id 12 that init() serves. Changing a
    // spelling here changes what submitClosesWithTrue() proves.
    return QJsonObject{
        {"lead", QJsonObject{{"name", "Ravi Kumar"},
                             {"phone", "+91 98765 43210"},
                             {"email", "ravi@example.com"},
                             {"source", "website"},
                             {"occupation", "builder / developer"},
                             {"status", status},
                             {"client_type", "associate"}}},
        {"associate", QJsonObject{{"products", QJsonArray{"mf"}},
                                  {"rm_name", "12"},
                                  {"introducer", 31},
                                  {"introducer_detail",
                                   QJsonObject{{"name", "Asha"}, {"introducer_code", "IN-31"}}},
                                  {"prefill", QJsonObject{{"category", "individual"},
                                                          {"sub_category", "individual"},
                                                          {"client_management", "self"},
                                                          {"grade", "b"},
                                                          {"files", files}}}}}};
}

QString lasWriteFile(const QTemporaryDir &dir, const QString &name)
{
    // The file lives only as long as the caller's QTemporaryDir, so the directory must stay in
    // scope until the upload has been read. The path is returned even when the file could not be
    // opened. The eight bytes written are compared again in submitClosesWithTrue().
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("%PDF-1.4");
    return path;
}

QStringList lasFileParts(const RecordedRequest &r)
{
    // A part counts as a document when it carries a filename; plain text fields have none. The
    // result keeps the order of the parts in the request.
    QStringList out;
    for (const auto &p : r.parts)
        if (!p.filename.isEmpty())
            out.append(p.name);
    return out;
}

} // namespace

// The LMS associate page through the navigator: load and retry, the type switch between the
// two forms, documents and submission.
class TstLmsOnboardingAssociateScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<norvane::test::WindowFixture> m_fx;

    QCoro::Task<QVariant> openPage()
    {
        // The fixture must sit in m_fx before open() is called, because the route callback adds
        // the blank start page through m_fx itself.
        m_fx = std::make_unique<norvane::test::WindowFixture>();
        m_fx->open(
            QSize(1200, 800),
            [this](Navigator &n) {
                registerLmsOnboardingRoutes(n);
                m_fx->addBlankRoute("/home");
            },
            "/home");
        // The task ends when the page leaves the navigator, so a test can start it here, work on
        // the page, and await the result at the end.
        return m_fx->nav->push(lms_onboarding_routes::associateForm,
                               {{lms_onboarding_routes::argLeadId, 9}});
    }

    AssociateLMSOnboardingScreen *loadedPage()
    {
        // Null covers both a page that never appeared and one that did not load within the default
        // limit of qWaitFor, five seconds. A QVERIFY in a helper cannot end the calling test, so
        // each caller checks the pointer itself.
        auto *screen = m_fx->waitForPage<AssociateLMSOnboardingScreen>();
        if (!screen || !QTest::qWaitFor([&] { return screen->controller()->loaded(); }))
            return nullptr;
        return screen;
    }

private slots:
    void init()
    {
        // Runs before each test slot, so no answer or recorded request carries over. These answers
        // make a plain load and submit succeed; a later on() for the same method and path takes
        // the place of the one set here.
        m_backend = norvane::test::signedInBackend();
        m_backend->on("GET", kLasRecord, FakeBackend::json(200, lasRecord()));
        m_backend->on(
            "GET", "/api/assignable-users/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 12}, {"value", "Meera"}}}));
        m_backend->on("POST", kLasPost, FakeBackend::json(201, QJsonObject{}));
    }

    void cleanup()
    {
        // The limit is set through a static call and would outlast the test that shortened it, so
        // it is reset even where a test stopped halfway at a failed check.
        ClientService::setLmsLimitOverride(std::chrono::milliseconds(0));
        if (m_fx)
            m_fx->close();
        // The window goes before the backend, so the page is gone by the time the server it talks
        // to is destroyed.
        m_fx.reset();
        m_backend.reset();
    }

    // The occupation is a suggestion field: a typed text that is no option is refused under
    // the field and nothing is sent; empty document boxes tell the types allowed.
    void occupationAndUploadHint()
    {
        QTemporaryDir dir;
        const QString picked = lasWriteFile(dir, "aadhaar.pdf");
        QCoro::Task<QVariant> result = openPage();
        auto *screen = loadedPage();
        QVERIFY(screen);
        auto *aadhaar =
            screen->findChild<master_fields::MasterFileField *>("lmsDoc_aadhaar_front");
        QCOMPARE(aadhaar->statusText(), "Allowed: PDF, JPG, JPEG, PNG, WEBP");
        // Everything else is in order: only the occupation stops the submit.
        norvane::test::fakeFileSelector().nextFiles = {
            norvane::test::FakeFileSelector::fileAt(picked)};
        // Stands in for the tap on the box. The file selector hands out nextFiles when asked, so
        // the list has to be filled before this signal; the pick may finish later, hence the wait
        // for the controller's state.
        emit aadhaar->pickRequested();
        QVERIFY(QTest::qWaitFor([&] {
            return screen->controller()->state().documents.picked.contains("aadhaar_front");
        }));
        auto *occupation = screen->findChild<QLineEdit *>("lmsOccupation");
        QVERIFY(occupation);
        QVERIFY(occupation->completer());
        // Proves the form has no problem at this point. Without this check the refusal below could
        // come from another field and the test would still see no POST.
        QCOMPARE(lms_associate_form::firstProblem(screen->controller()->state()), QString());
        occupation->setText("Astronaut");
        // setText() does not emit textEdited, which Qt keeps for typing by the user. The signal is
        // sent by hand so that the page reacts as it would to a keystroke.
        emit occupation->textEdited(occupation->text());
        screen->findChild<QPushButton *>("lmsSubmit")->click();
        auto *error = screen->findChild<QLabel *>("lmsOccupationError");
        QVERIFY(error->isVisibleTo(screen));
        QCOMPARE(error->text(), "Select from dropdown only");
        // A request sent by mistake could leave only after control returns to the event loop. The
        // pause gives it time to show up before the list is checked for being empty.
        QTest::qWait(300);
        QVERIFY(m_backend->requests("POST", kLasPost).isEmpty());
        m_fx->nav->closeRoute(screen, false);
        Q_UNUSED(result);
    }

    // Each failed check shows its message under its own field, all at once, and nothing is
    // sent; fixing a field takes its message away.
    void fieldErrorsUnderTheirFields()
    {
        QCoro::Task<QVariant> result = openPage();
        auto *screen = loadedPage();
        QVERIFY(screen);
        const auto clearText = [screen](const char *name) {
            auto *edit = screen->findChild<QLineEdit *>(QLatin1String(name));
            QVERIFY(edit);
            // clear() changes the text without emitting textEdited, so the edit is announced
            // separately, as for typed text.
            edit->clear();
            emit edit->textEdited(QString());
        };
        clearText("lmsName");
        clearText("lmsContactName");
        // Entry 0 of both drop-downs stands for no choice, which is why the expected message asks
        // to select an option and is not the one for an empty text field.
        screen->findChild<QComboBox *>("lmsGrade")->setCurrentIndex(0);
        screen->findChild<QComboBox *>("lmsClientManagement")->setCurrentIndex(0);
        const auto error = [screen](const char *field) -> QString {
            // The label's object name is the field's name plus "Error", so "lmsName" leads to
            // "lmsNameError". A missing label and a hidden one both give an empty string, so an
            // empty result means only that no message is showing.
            auto *line = screen->findChild<QLabel *>(QLatin1String(field) + QStringLiteral("Error"));
            return line && line->isVisibleTo(screen) ? line->text() : QString();
        };
        QCOMPARE(error("lmsName"), QString()); // nothing before the first press
        screen->findChild<QPushButton *>("lmsSubmit")->click();
        QCOMPARE(error("lmsName"), "This field is required");
        QCOMPARE(error("lmsContactName"), "This field is required");
        QCOMPARE(error("lmsGrade"), "Please select an option");
        QCOMPARE(error("lmsClientManagement"), "Please select an option");
        // Category and contact number still hold the values from the record, so they must stay
        // without a message while their neighbours complain.
        QCOMPARE(error("lmsCategory"), QString());
        QCOMPARE(error("lmsContactNumber"), QString());
        QTest::qWait(300);
        QVERIFY(m_backend->requests("POST", kLasPost).isEmpty());

        auto *name = screen->findChild<QLineEdit *>("lmsName");
        name->setText("Asha Rao");
        emit name->textEdited(name->text());
        QCOMPARE(error("lmsName"), QString());
        // Only the name was corrected. The grade's message has to survive, which shows that an
        // edit clears its own field's message and not the whole set.
        QCOMPARE(error("lmsGrade"), "Please select an option");
        m_fx->nav->closeRoute(screen, false);
        Q_UNUSED(result);
    }

    // Takes the page from load to closing: one text edit, one picked document, one press of
    // submit. The parts of the single POST are then compared with the record from lasRecord(), so
    // each expected value below is either typed here, converted from that record or filled in by
    // the form.
    void submitClosesWithTrue()
    {
        QTemporaryDir dir;
        const QString picked = lasWriteFile(dir, "aadhaar.pdf");
        QCoro::Task<QVariant> result = openPage();
        auto *screen = loadedPage();
        QVERIFY(screen);
        QCOMPARE(screen->findChild<QLabel *>("lmsOnboardingTitle")->text(),
                 "Direct Associate Onboarding");
        auto *name = screen->findChild<QLineEdit *>("lmsName");
        QCOMPARE(name->text(), "Ravi Kumar");
        name->setText("Ravi K");
        emit name->textEdited(name->text());
        norvane::test::fakeFileSelector().nextFiles = {
            norvane::test::FakeFileSelector::fileAt(picked)};
        emit screen->findChild<master_fields::MasterFileField *>("lmsDoc_aadhaar_front")
            ->pickRequested();
        QVERIFY(QTest::qWaitFor([&] {
            return screen->controller()->state().documents.picked.contains("aadhaar_front");
        }));

        screen->findChild<QPushButton *>("lmsSubmit")->click();
        // The task cannot be copied, so it is moved into await() and must not be used afterwards.
        // The page closes itself with true on success.
        QCOMPARE(await(std::move(result)), QVariant(true));
        QVERIFY(m_fx->waitForSnack("Submitted Successfully"));
        const auto posts = m_backend->requests("POST", kLasPost);
        QCOMPARE(posts.size(), 1);
        const RecordedRequest &r = posts.first();
        QCOMPARE(r.part("name")->data, "Ravi K");
        QCOMPARE(r.part("category")->data, "individual");
        QCOMPARE(r.part("occupation")->data, "Builder / Developer");
        QCOMPARE(r.part("contact_number")->data, "+91 98765 43210"); // taken as loaded
        QCOMPARE(r.part("client_management")->data, "Self");
        QCOMPARE(r.part("grade")->data, "B");
        // The record names no partner type, so this value is supplied by the form and not read
        // from the server.
        QCOMPARE(r.part("partner_type")->data, "Remiser");
        QCOMPARE(r.part("introducer")->data, "31");
        QCOMPARE(r.part("rm_name")->data, "12");
        QCOMPARE(r.part("products")->data, "MF");
        QCOMPARE(r.part("onboarding_type")->data, "ASSOCIATE");
        QVERIFY(!r.part("sales_person_name"));
        QVERIFY(!r.part("login_password"));
        // The record also names pan_file, but that document is already on the server. Only the box
        // with a new pick adds a file part.
        QCOMPARE(lasFileParts(r), QStringList{"aadhaar_front"});
        QCOMPARE(r.part("aadhaar_front")->data, "%PDF-1.4");
    }

    // Documents named by the server are remote only: a local path in the record is dropped,
    // a stored one is viewed through the server and never uploaded.
    void serverDocumentsStayRemote()
    {
        QTemporaryDir dir;
        const QString local = lasWriteFile(dir, "secret.pdf");
        // Replaces the answer from init() before the page is opened; after the load it would come
        // too late. The path points to a file that really exists, so an upload of it would be
        // possible and the check at the end means something.
        m_backend->on("GET", kLasRecord, FakeBackend::json(200, lasRecord(local)));
        m_backend->on("GET", "/media/lms/pan.pdf",
                      FakeBackend::json(200, QJsonObject{{"detail", "pdf"}}));
        QCoro::Task<QVariant> result = openPage();
        auto *screen = loadedPage();
        QVERIFY(screen);
        auto *bank = screen->findChild<master_fields::MasterFileField *>("lmsDoc_bank_proof");
        QVERIFY(bank->menuEntries().isEmpty()); // empty box: a tap picks
        auto *pan = screen->findChild<master_fields::MasterFileField *>("lmsDoc_pan_file");
        QCOMPARE(pan->statusText(), "Uploaded - tap to view or replace");
        pan->runEntry("View File");
        QVERIFY(QTest::qWaitFor(
            [&] { return m_backend->requests("GET", "/media/lms/pan.pdf").size() == 1; }));

        screen->findChild<QPushButton *>("lmsSubmit")->click();
        QCOMPARE(await(std::move(result)), QVariant(true));
        // The request is copied out, because the list returned by requests() is a temporary and a
        // reference into it would dangle after this statement.
        const RecordedRequest post = m_backend->requests("POST", kLasPost).first();
        QVERIFY(lasFileParts(post).isEmpty());
        // The lists of file parts cannot show a path sent as plain text, so both names are also
        // checked for being absent altogether.
        QVERIFY(!post.part("pan_file"));
        QVERIFY(!post.part("bank_proof"));
    }

    void wrongKindPrefillOffersRetry()
    {
        // QJsonObject has value semantics: toObject() returns a copy, so the nested object is
        // changed first and then put back. The grade becomes an array where the form needs text,
        // which makes an HTTP 200 answer count as a failed load.
        QJsonObject bad = lasRecord();
        QJsonObject associate = bad["associate"].toObject();
        associate["prefill"] = QJsonObject{{"grade", QJsonArray{"A"}}};
        bad["associate"] = associate;
        m_backend->onSequence("GET", kLasRecord,
                              {FakeBackend::json(200, bad), FakeBackend::json(200, lasRecord())});
        QCoro::Task<QVariant> result = openPage();
        // loadedPage() would be wrong here, since it waits for a load that is meant to fail and
        // would return null after its time limit.
        auto *screen = m_fx->waitForPage<AssociateLMSOnboardingScreen>();
        QVERIFY(screen);
        auto *retry = screen->findChild<ErrorRetryBlock *>("loadedStateError");
        QVERIFY(QTest::qWaitFor([&] { return retry->isVisible(); }));
        QVERIFY(retry->message().contains("grade"));
        auto *submit = screen->findChild<QPushButton *>("lmsSubmit");
        QVERIFY(!submit->isVisible());
        // The hidden button cannot be pressed, so submit() is called on the controller directly.
        // It has to refuse by itself while nothing is loaded.
        await(screen->controller()->submit());
        QVERIFY(m_backend->requests("POST", kLasPost).isEmpty());

        emit retry->retryRequested();
        QVERIFY(QTest::qWaitFor([&] { return screen->controller()->loaded(); }));
        QVERIFY(submit->isVisible());
        QVERIFY(submit->isEnabled());
        QCOMPARE(screen->controller()->state().gradeChoice, QString("B"));
    }

    // The relationship managers fail to load: their failure with Retry stands in the
    // drop-down's place; Retry lists them.
    void failedManagersOfferRetryNotAnEmptyList()
    {
        m_backend->onSequence(
            "GET", "/api/assignable-users/",
            {FakeBackend::json(500, QJsonObject{{"detail", "Managers are down"}}),
             FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 12}, {"value", "Meera"}}})});
        QCoro::Task<QVariant> result = openPage();
        // The page counts as loaded although the managers failed: the record and the list of
        // managers are separate requests, and only the first one decides loaded().
        auto *screen = loadedPage();
        QVERIFY(screen);
        auto *failure = screen->findChild<ErrorRetryBlock *>("lmsRmFailure");
        auto *rm = screen->findChild<QComboBox *>("lmsRm");
        QVERIFY(failure && rm);
        QVERIFY(QTest::qWaitFor([&] { return failure->isVisible(); }));
        QVERIFY(failure->message().contains("Managers are down"));
        QVERIFY(!rm->isVisible());
        emit failure->retryRequested();
        QVERIFY(QTest::qWaitFor([&] { return rm->isVisible(); }));
        QVERIFY(!failure->isVisible());
        // The manager is looked for at index 1, because entry 0 is not a manager.
        QCOMPARE(rm->itemText(1), QString("Meera"));
    }

    // Client and introducer types hand over to the client form, and back again.
    void typeSwitchSwapsForms()
    {
        m_backend->on("POST", kLasType, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", "/api/lms/client/9/",
                      FakeBackend::json(200, QJsonObject{{"lead", QJsonObject{{"name", "Ravi"}}}}));
        QCoro::Task<QVariant> result = openPage();
        auto *screen = loadedPage();
        QVERIFY(screen);
        emit screen->findChild<OnboardingTypeSelect *>()->changed("CLIENT");
        auto *client = m_fx->waitForPage<LMSOnboardingScreen>();
        QVERIFY(client);
        QCOMPARE(await(std::move(result)), QVariant()); // replaced without a result
        // The client form must have its own record before the type is changed again.
        QVERIFY(QTest::qWaitFor([&] { return client->controller()->loaded(); }));

        emit client->findChild<OnboardingTypeSelect *>()->changed("ASSOCIATE_AS_CLIENT");
        auto *back = m_fx->waitForPage<AssociateLMSOnboardingScreen>();
        QVERIFY(back);
        const auto saved = m_backend->requests("POST", kLasType);
        // One save for each switch, in the order they were made. The type is stored on the server
        // on both ways, not only when leaving the associate side.
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].json()["onboarding_type"].toString(), "CLIENT");
        QCOMPARE(saved[1].json()["onboarding_type"].toString(), "ASSOCIATE_AS_CLIENT");
    }

    // Moved here from the client form while the record still names a client type: the page
    // shows its own side's type in its title and its choice, never the client's.
    void clientTypeOnRecordShowsAsAssociate()
    {
        QJsonObject record = lasRecord();
        QJsonObject lead = record["lead"].toObject();
        lead["client_type"] = "CLIENT";
        record["lead"] = lead;
        m_backend->on("GET", kLasRecord, FakeBackend::json(200, record));
        QCoro::Task<QVariant> result = openPage();
        auto *screen = loadedPage();
        QVERIFY(screen);
        QCOMPARE(screen->findChild<QLabel *>("lmsOnboardingTitle")->text(),
                 "Direct Associate Onboarding");
        QCOMPARE(screen->findChild<OnboardingTypeSelect *>()->selected(), "ASSOCIATE");
        QCOMPARE(screen->controller()->state().selectedType, "ASSOCIATE");
    }

    // A type of the same side stays on this page; a failed save keeps the type.
    void typeChangeOnThisSide()
    {
        m_backend->on(
            "POST", kLasType,
            FakeBackend::json(200, QJsonObject{{"onboarding_type", "associate as client"}}));
        LmsAssociateOnboardingController c(9);
        await(c.load());
        // The spy must exist before the call, since it records only signals emitted after its
        // creation. Here it has to stay empty: both types belong to the associate side.
        QSignalSpy swap(&c, &LmsAssociateOnboardingController::switchToClientForm);
        await(c.changeType("ASSOCIATE_AS_CLIENT"));
        QCOMPARE(c.state().selectedType, "ASSOCIATE_AS_CLIENT");
        QCOMPARE(swap.size(), 0);

        m_backend->on("POST", kLasType, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        QSignalSpy problems(&c, &LmsAssociateOnboardingController::problem);
        await(c.changeType("ASSOCIATE"));
        // The earlier successful change is the value to fall back on, not the type from the first
        // load, so the state still reads ASSOCIATE_AS_CLIENT.
        QCOMPARE(c.state().selectedType, "ASSOCIATE_AS_CLIENT");
        QVERIFY(
            problems.first().first().toString().startsWith("Could not change onboarding type: "));
        QVERIFY(!c.isChangingType());
        QCOMPARE(swap.size(), 0);
    }

    // A time-out is settled by reloading the lead: once it waits in the onboarding hub the
    // submission counts as done, with the one POST.
    void timeoutFoundOnRecord()
    {
        LmsAssociateOnboardingController c(9);
        await(c.load());
        // Shortened only after load(), so that the 300 ms apply to the submission and the check
        // that follows it. The held POST gets no answer, which turns the limit into a time-out.
        ClientService::setLmsLimitOverride(std::chrono::milliseconds(300));
        m_backend->hold("POST", kLasPost);
        m_backend->on("GET", kLasRecord,
                      FakeBackend::json(200, lasRecord({}, "PENDING_ONBOARDING")));
        QSignalSpy done(&c, &LmsAssociateOnboardingController::submitted);
        QSignalSpy problems(&c, &LmsAssociateOnboardingController::problem);
        await(c.submit());
        QCOMPARE(done.size(), 1);
        QVERIFY(problems.isEmpty());
        QCOMPARE(m_backend->requests("POST", kLasPost).size(), 1);
        // One GET from load() and one from the check after the time-out. A second POST would risk
        // submitting the lead twice.
        QCOMPARE(m_backend->requests("GET", kLasRecord).size(), 2);
        m_backend->releaseAll();
    }

    // A 502 leaves open whether the server took the form. Sending the unchanged form again with
    // the same key lets a server recognise the repeat.
    void resubmitKeepsKey()
    {
        LmsAssociateOnboardingController c(9);
        await(c.load());
        m_backend->on("POST", kLasPost, FakeBackend::json(502, QJsonObject{}));
        await(c.submit());
        m_backend->on("POST", kLasPost, FakeBackend::json(201, QJsonObject{}));
        QSignalSpy done(&c, &LmsAssociateOnboardingController::submitted);
        await(c.submit());
        QCOMPARE(done.size(), 1);
        const auto posts = m_backend->requests("POST", kLasPost);
        QCOMPARE(posts.size(), 2);
        // Checked first, because two missing headers would compare as equal and the next line
        // would pass without any key.
        QVERIFY(!posts[0].header("Idempotency-Key").isEmpty());
        QCOMPARE(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
    }
};

NORVANE_TEST(TstLmsOnboardingAssociateScreen)
#include "tst_lms_onboarding_associate_screen.moc"
