/*
 * Exercises the lead case screens against a scripted backend: the recovery intake form, the
 * recovery section, the unlisted case card with its form, and the pure rules beneath them. Screen
 * tests script answers, drive widgets by object name, then compare the messages shown with the
 * requests recorded. A pattern shared by several tests is the send that gets no answer: the
 * request is held, the idle limit shortened, and the screen must find out or admit what it does
 * not know before the action is repeated. The idle limit and the file fakes are shared state, so
 * tests that shorten the limit restore it by scope guard.
 */
#include "core/widgets/elided_label.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/xlsx_reader.h"
#include <QWidgetAction>

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_cases/models/case_rules.h"
#include "features/lead_cases/screens/recovery_intake_form.h"
#include "features/lead_cases/widgets/client_email_dialog.h"
#include "features/lead_cases/widgets/ledger_widgets.h"
#include "features/lead_cases/widgets/recovery_shares_section.h"
#include "features/lead_cases/widgets/unlisted_case_form_card.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/leads/services/recovery_service.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace norvane::test;

namespace {

// Carries the lead's id, the 7 that caseLead() uses by default. The case in caseWith() has id 3,
// so a request built from the case id would miss the answers scripted here.
const QString kCaseUrl = QStringLiteral("/api/recovery/7/");

// Fills the fields that the forms take over from a lead. Passing std::nullopt as the address gives
// a lead without e-mail, which makes the quotation flow ask for one first; passing 8 as the id
// changes the request path as well.
Lead caseLead(qint64 id = 7, const QString &name = QStringLiteral("Asha Rao"),
              std::optional<QString> email = QStringLiteral("asha@example.in"))
{
    Lead l;
    l.id = id;
    l.name = name;
    l.phone = QStringLiteral("9876543210");
    l.email = email;
    l.city = QStringLiteral("Pune");
    l.state = QStringLiteral("Maharashtra");
    l.products = {QStringLiteral("RECOVERY")};
    return l;
}

// An empty file path makes a document with nothing to open, whose view button must be disabled.
// original_name stays empty here; the time-out tests set it when the stored document has to be
// recognised as the file just sent.
QJsonObject doc(qint64 id, const QString &type, const QString &display, const QString &at,
                const QString &file = QStringLiteral("/media/recovery/f.pdf"))
{
    return {{"id", id},          {"document_type", type}, {"document_type_display", display},
            {"file", file},      {"original_name", ""},   {"uploaded_at", at}};
}

// Builds the outer object that the reads and the sheet upload both answer with. A null sheet, the
// default, means that none is stored, while a string is its path. A lead without a case has
// another shape, {"case": null}, which the tests write out themselves.
QJsonObject caseWith(const QJsonArray &docs = {}, const QJsonValue &sheet = QJsonValue())
{
    return {{"case", QJsonObject{{"id", 3}, {"lead", 7}, {"recovery_code", "RC-3"},
                                 {"documents", docs}, {"share_valuation_sheet", sheet}}}};
}

// Returns an empty string when no bar is on show, so callers can compare or search without a null
// check. It sees the current bar alone; a message waiting behind it does not appear here until its
// turn.
QString snackText(QWidget *w)
{
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// Takes the size from the bytes, so empty data gives a file of size 0, which the section must
// treat as unreadable.
platform::PickedFile picked(const QString &name, const QByteArray &data)
{
    platform::PickedFile f;
    f.name = name;
    f.data = data;
    f.size = data.size();
    return f;
}

QAction *entry(LedgerDropdown *menu, const QString &startsWith)
{
    for (QAction *a : menu->menu()->actions())
        if (a->text().startsWith(startsWith))
            return a;
    return nullptr;
}

// Hosts one recovery section in a visible window and counts its callbacks, so that a test can tell
// activity, a pending quote and a shared quote apart. The callbacks capture this, so the object
// has to stay where it was built; tests use it as a local variable.
struct Section
{
    // Owns the section, which is created as a child of this window and destroyed with it. The
    // section pointer below is therefore a plain one that nobody deletes.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    RecoverySharesSection *section = nullptr;
    int activity = 0;
    int pending = 0;
    int shared = 0;
    QString sharedMessage; // what the lead's status change shows, as the lead detail does
    QStringList emails;

    explicit Section(const Lead &lead)
    {
        window->resize(900, 900);
        window->show();
        RecoverySharesSection::Callbacks c;
        c.onActivity = [this] { ++activity; };
        c.onQuotePending = [this] { return count(&pending); };
        c.onQuoteShared = [this] {
            // Shows its own message before the count is raised, so a test can check that this bar
            // waits behind the section's own message. With an empty sharedMessage the snack bar is
            // left alone.
            if (!sharedMessage.isEmpty())
                SnackBar::show(section, sharedMessage, SnackBar::Kind::Success);
            return count(&shared);
        };
        c.onEmailSaved = [this](const QString &e) { emails << e; };
        section = new RecoverySharesSection(lead, c, window.get());
        section->resize(860, 1400);
        section->show();
    }
    // A QCoro task runs at once up to its first suspension, so the count has already gone up when
    // the callback returns. The section still gets a task that it can await, as it would for a
    // real status change.
    static QCoro::Task<> count(int *n)
    {
        ++*n;
        co_return;
    }
    // True once the phase leaves Loading, which includes a failed load. A test that needs the case
    // itself must check the phase or a widget of the case as well; false means that the wait ran
    // out.
    bool loaded() const
    {
        return waitUntil([this] { return section->state()->phase() != LoadedStateView::Phase::Loading; });
    }
    // Gives null when no child has that name, which tests use to show that a widget was not built.
    // The section draws its content anew after a change, so a lookup from before may no longer
    // point at the current widget.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        return section->findChild<T *>(name);
    }
};

} // namespace

// The intake rules and form.
class TstRecoveryIntake : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // A new backend for each test function and data row, so recorded requests count from zero and
    // no scripted answer reaches the next test.
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    // Twenty answers are required at first, and the four triggers together open four follow-ups:
    // 20 + 4 = 24 required, 4 answered. The trigger match is exact, so lower-case "yes" counts as
    // an answer but opens nothing and leaves the total at 20.
    void progress_data()
    {
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<int>("required");
        QTest::addColumn<int>("answered");
        QTest::newRow("empty") << QJsonObject{} << 20 << 0;
        QTest::newRow("all triggers") << QJsonObject{{"joint_holder", "YES"},
                                                     {"certificate_available", "NO"},
                                                     {"investment_proof_available", "YES"},
                                                     {"name_changed", "YES"}}
                                      << 24 << 4;
        QTest::newRow("lower-case yes") << QJsonObject{{"joint_holder", "yes"}} << 20 << 1;
        // An empty list and a text of spaces count as unanswered. The e-mail has a value, yet the
        // row expects 0, since it is not among the required answers.
        QTest::newRow("blank list and spaces")
            << QJsonObject{{"shares_in_name_of", QJsonArray{}}, {"full_name", "  "}, {"email", "x"}}
            << 20 << 0;
    }
    void progress()
    {
        QFETCH(QJsonObject, answers);
        QFETCH(int, required);
        QFETCH(int, answered);
        const auto p = recovery_intake_form::recoveryProgress(answers);
        QCOMPARE(p.required, required);
        QCOMPARE(p.answered, answered);
    }

    // Walks two questions with follow-ups through open and closed. An answer given to a follow-up
    // must not be sent once its question is hidden, or the server would store something the user
    // no longer sees.
    void hiddenFollowUpIsSentAsNull()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        QWidget window;
        window.resize(1000, 900);
        window.show();
        auto *form = new RecoveryIntakeForm(caseLead(), &window);
        form->show();
        QVERIFY(waitUntil([form] { return form->isLoaded(); }));
        // From the lead: name, phone, e-mail, state and city.
        QCOMPARE(form->collect().value("full_name").toString(), QStringLiteral("Asha Rao"));
        // The lead's phone number is not copied into the WhatsApp answer, which starts empty.
        QCOMPARE(form->collect().value("whatsapp").toString(), QString());
        click(form, "pill_joint_holder_YES");
        click(form, "pill_joint_holder_alive_YES");
        QCOMPARE(form->collect().value("joint_holder_alive").toString(), QStringLiteral("YES"));
        click(form, "pill_joint_holder_NO");
        // isNull() is false for a key that is not there, so the hidden answer has to be present as
        // an explicit null. The required count is back at 20 in the next check because the hidden
        // follow-up no longer counts.
        QVERIFY(form->collect().value("joint_holder_alive").isNull());
        QCOMPARE(recovery_intake_form::recoveryProgress(form->collect()).required, 20);
        // NO opens the investment proof question and YES closes it again. For the detail text only
        // emptiness is checked, as toString() gives an empty string for null too.
        click(form, "pill_certificate_available_NO");
        click(form, "pill_certificate_available_YES");
        QVERIFY(form->collect().value("investment_proof_available").isNull());
        QCOMPARE(form->collect().value("investment_proof_detail").toString(), QString());
        // An incomplete form sends nothing.
        click(form, "intakeSave");
        QCOMPARE(snackText(form), QStringLiteral("Fill every field marked * to save the case form"));
        QVERIFY(child<QWidget>(form, "missing_folio_type")->isVisible());
        QCOMPARE(m_backend->requests("POST", kCaseUrl).size(), 0);
        delete form;
    }

    // Save stays locked until a load succeeds, because a form that could not read the case cannot
    // know which stored answers it would replace. The first answer is a 500 and the second serves
    // the retry, which is requested by emitting the state view's signal in place of a press on its
    // button.
    void failedLoadShowsRetryAndPostsNothing()
    {
        m_backend->onSequence("GET", kCaseUrl,
                              {FakeBackend::json(500, QJsonObject{}),
                               FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}})});
        QWidget window;
        window.resize(1000, 900);
        window.show();
        auto *form = new RecoveryIntakeForm(caseLead(), &window);
        form->show();
        QVERIFY(waitUntil([form] { return form->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!child<QPushButton>(form, "intakeSave")->isEnabled());
        QVERIFY(showsText(form, "Failed to load recovery case"));
        click(form, "intakeSave");
        QCOMPARE(m_backend->requests("POST", kCaseUrl).size(), 0);
        emit form->state()->retryRequested();
        QVERIFY(waitUntil([form] { return form->isLoaded(); }));
        QVERIFY(child<QPushButton>(form, "intakeSave")->isEnabled());
        delete form;
    }

    // Loads an answered case, adds one choice and saves. The answers collected before the click
    // must equal both the part that is posted and the form handed back to the caller, and the
    // place must come from the server's reply: the lead lives in Pune, the reply says Nashik.
    void completeFormIsSavedAndHandsBackThePlace()
    {
        QJsonObject stored;
        for (const char *key : {"full_name", "mobile", "whatsapp", "city", "state", "companies_count",
                                "companies_involved", "approx_value"})
            stored.insert(key, "v");
        for (const char *key : {"folio_type", "joint_holder", "certificate_available",
                                "dividend_encashed_7y", "name_changed", "succession_certificate",
                                "legal_heir_certificate", "will_available", "gazette_notification",
                                "old_name_proof", "old_address_proof", "investment_proof_available"})
            stored.insert(key, "NO");
        // Replaces the NO that the loop has just written, since this question has its own set of
        // choices.
        stored.insert("folio_type", "SINGLE");
        stored.insert("shares_in_name_of", QJsonArray{"SELF"});
        m_backend->on("GET", kCaseUrl,
                      FakeBackend::json(200, QJsonObject{{"case", QJsonObject{{"id", 3}, {"intake_form", stored}}}}));
        m_backend->on("POST", kCaseUrl,
                      FakeBackend::json(200, QJsonObject{{"case", QJsonObject{{"id", 3}}},
                                                         {"city", "Nashik"},
                                                         {"state", "Maharashtra"},
                                                         {"pincode", "422001"}}));
        QWidget window;
        window.resize(1000, 900);
        window.show();
        std::optional<recovery_intake_form::Saved> saved;
        // Kept apart from saved, which can also stay empty after the helper has returned.
        bool done = false;
        auto runner = [&]() -> QCoro::Task<> {
            auto showing = lead_cases::showRecoveryIntakeForm(&window, caseLead());
            saved = co_await std::move(showing);
            done = true;
        }();
        auto *form = qobject_cast<RecoveryIntakeForm *>(waitForDialog("recoveryIntakeForm"));
        QVERIFY(form);
        QVERIFY(waitUntil([form] { return form->isLoaded(); }));
        // This question takes several choices: SPOUSE is added after the stored SELF and does not
        // replace it.
        click(form, "pill_shares_in_name_of_SPOUSE");
        const QJsonObject expected = form->collect();
        QCOMPARE(expected.value("shares_in_name_of").toArray(), (QJsonArray{"SELF", "SPOUSE"}));
        // The loops and the two inserts above store 21 keys, yet 28 are collected: questions
        // without a stored answer are sent as well, hidden follow-ups among them as null.
        QCOMPARE(expected.size(), 28);
        // Holding the reply keeps the form in its saving state, which would otherwise pass too
        // fast to be checked.
        m_backend->hold("POST", kCaseUrl);
        click(form, "intakeSave");
        // While it saves: "Saving..." with a running spinner in place of the icon.
        QVERIFY(m_backend->waitForHeld("POST", kCaseUrl, 1));
        auto *saveButton = child<QPushButton>(form, "intakeSave");
        QCOMPARE(saveButton->text(), QStringLiteral("Saving..."));
        QVERIFY(saveButton->icon().isNull());
        auto *spinner = child<QWidget>(form, "intakeSaveSpinner");
        QVERIFY(spinner->isVisible());
        // geometry() is given in the parent's coordinates, so the comparison makes sense because
        // the spinner sits inside the button; it must lie wholly within the button's area.
        QVERIFY(saveButton->rect().contains(spinner->geometry()));
        m_backend->release("POST", kCaseUrl);
        QVERIFY(waitUntil([&done] { return done; }));
        QVERIFY(saved);
        QCOMPARE(saved->place.city, QStringLiteral("Nashik"));
        QCOMPARE(saved->form, expected);
        const RecordedRequest sent = m_backend->requests("POST", kCaseUrl).first();
        // The answers travel as JSON text in one multipart field. They are parsed before the
        // comparison, so the order of keys does not matter.
        QCOMPARE(QJsonDocument::fromJson(sent.part("intake_form")->data).object(), expected);
        QCOMPARE(snackText(&window), QStringLiteral("Case form saved"));
    }

    // Both stored values have an unusual shape: a plain string where a list belongs, and a name
    // made of spaces. The string must not be taken for one chosen entry, and the name collects as
    // empty text.
    void storedSharesThatAreNotAListReadAsNoChoice()
    {
        m_backend->on("GET", kCaseUrl,
                      FakeBackend::json(200, QJsonObject{{"case", QJsonObject{
                                                                     {"id", 3},
                                                                     {"intake_form",
                                                                      QJsonObject{{"shares_in_name_of", "SELF"},
                                                                                  {"full_name", "  "}}}}}}));
        QWidget window;
        window.resize(1000, 900);
        window.show();
        auto *form = new RecoveryIntakeForm(caseLead(), &window);
        form->show();
        QVERIFY(waitUntil([form] { return form->isLoaded(); }));
        QCOMPARE(form->collect().value("shares_in_name_of").toArray(), QJsonArray());
        QCOMPARE(form->collect().value("full_name").toString(), QString()); // spaces stay, trimmed
        delete form;
    }
};
NORVANE_TEST(TstRecoveryIntake)

// The recovery section: steps, valuation, documents and quotation.
class TstRecoverySection : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup()
    {
        // The fake selector is shared, so a file left in its queue could be picked by a later
        // test.
        fakeFileSelector().nextFiles.clear();
        m_backend.reset();
    }

    // A null case is a normal state for a lead whose case was not begun. The section must load
    // without an error, show nothing done, and word its actions for a first time: "Fill" for the
    // form and "Upload" for the sheet, with no sheet to view.
    void nullCaseShowsNothingDone()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        Section s(caseLead());
        QVERIFY(s.loaded());
        QCOMPARE(s.section->doneSteps(), 0);
        QVERIFY(showsText(s.section, "0 of 4 done"));
        QVERIFY(showsText(s.section, "Not filled yet"));
        QCOMPARE(s.find<LedgerButton>("caseFormOpen")->label(), QStringLiteral("Fill Case Form"));
        auto *menu = s.find<LedgerDropdown>("valuationMenu");
        QVERIFY(entry(menu, "Upload Share Valuation Sheet"));
        QVERIFY(!s.find<QWidget>("viewSheet"));
        // From 480 px the progress stands beside the title, below that under it.
        QWidget *header = s.find<QWidget>("recoveryHeader");
        QWidget *steps = s.find<QWidget>("stepsDone");
        // Tries both sides of the limit. At 480 the step count must start above 30 px, beside the
        // title; at 479 it must start at 36 px or lower, under it. A top of 30 to 35 fits neither
        // layout and fails at both widths.
        for (const int width : {480, 479}) {
            // heightForWidth() is negative for a widget whose height does not depend on its width,
            // and 120 is used then. Activating the layout by hand puts the children in place
            // before their position is read.
            header->resize(width, header->heightForWidth(width) > 0 ? header->heightForWidth(width) : 120);
            header->layout()->activate();
            QCoreApplication::processEvents();
            const int top = steps->mapTo(header, QPoint(0, 0)).y();
            QVERIFY2(width == 480 ? top < 30 : top >= 36, qPrintable(QString::number(top)));
        }
    }

    // A 502 with an HTML page has neither a good status nor a JSON body, and must end in the
    // failed state. The form button may be missing or merely hidden; both satisfy the last check.
    void failedLoadShowsTheErrorWithRetry()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::bytes(502, "<html>bad gateway</html>", "text/html"));
        Section s(caseLead());
        QVERIFY(s.loaded());
        QCOMPARE(s.section->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!s.find<QWidget>("caseFormOpen") || !s.find<QWidget>("caseFormOpen")->isVisible());
    }

    // The case is read again once its form closes: a failure keeps the case on show under the
    // not-current notice, and Try again brings it back current.
    void failedRefreshKeepsTheCaseNotCurrent()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        Section s(caseLead());
        QVERIFY(s.loaded());
        QCOMPARE(s.section->state()->phase(), LoadedStateView::Phase::Rows);
        m_backend->on("GET", kCaseUrl,
                      FakeBackend::json(500, QJsonObject{{"detail", "Cases are down"}}));
        // The good answer was replaced by a 500 after the first load, so the form opened here
        // meets the failure too, and so does the section's read when the form closes.
        click(s.find<LedgerButton>("caseFormOpen"));
        QDialog *form = waitForDialog("recoveryIntakeForm");
        QVERIFY(form);
        // Closing without saving is enough to make the section read the case again.
        form->reject();
        LoadedStateView *state = s.section->state();
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QWidget *notice = findChildWidget(state, QStringLiteral("loadedStateStale"));
        QVERIFY(waitUntil([notice] { return notice->isVisible(); }));
        QVERIFY(s.find<QWidget>("caseFormOpen")->isVisible());
        QVERIFY(!findChildWidget(state, QStringLiteral("loadedStateError"))->isVisible());
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        // Counted right before the retry, because the form has read the same path as well. The
        // last check then allows exactly one more read for one press.
        const qsizetype asked = m_backend->requests("GET", kCaseUrl).size();
        click(notice, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitUntil([notice] { return !notice->isVisible(); }));
        QVERIFY(waitUntil([&s] {
            QWidget *open = s.find<QWidget>("caseFormOpen"); // drawn anew
            return open && open->isVisible();
        }));
        QCOMPARE(m_backend->requests("GET", kCaseUrl).size(), asked + 1);
    }

    // The reply to the upload carries the whole case, and the section draws itself from it: View
    // and Replace appear and the upload entry goes. The request must not hold a follow_up_stage
    // part, so sending a sheet says nothing about the stage.
    void savedSheetSwapsUploadForViewAndReplace()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        m_backend->on("POST", kCaseUrl,
                      FakeBackend::json(200, caseWith({}, "/media/recovery/sheet.xlsx")));
        Section s(caseLead());
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked("valuation.xlsx", "PK")};
        entry(s.find<LedgerDropdown>("valuationMenu"), "Upload Share Valuation Sheet")->trigger();
        QVERIFY(waitUntil([&s] { return s.find<QWidget>("viewSheet") != nullptr; }));
        QVERIFY(s.find<QWidget>("replaceSheet"));
        QVERIFY(!entry(s.find<LedgerDropdown>("valuationMenu"), "Upload Share Valuation Sheet"));
        QCOMPARE(s.activity, 1);
        const RecordedRequest sent = m_backend->requests("POST", kCaseUrl).first();
        QCOMPARE(sent.part("share_valuation_sheet")->filename, QStringLiteral("valuation.xlsx"));
        QVERIFY(!sent.part("follow_up_stage"));
    }

    // A sheet upload that gets no answer in time is looked up on the case before Upload is
    // offered again.
    void sheetUploadAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("the case holds the sheet") << true;
        QTest::newRow("it does not") << false;
    }
    // The first read loads the case and the second is the check after the time-out; the rows
    // differ in that second answer alone. A sheet found there counts as uploaded and is reported
    // as activity. Otherwise the user is told, and the entry is offered again. Neither row may say
    // "Save failed", since no refusal was received.
    void sheetUploadAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, stored);
        const QJsonObject withSheet = caseWith({}, "/media/recovery/sheet.xlsx");
        m_backend->onSequence("GET", kCaseUrl,
                              {FakeBackend::json(200, caseWith()), FakeBackend::json(200, stored ? withSheet : caseWith())});
        m_backend->on("POST", kCaseUrl, FakeBackend::json(200, withSheet));
        m_backend->hold("POST", kCaseUrl);
        Section s(caseLead());
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked("valuation.xlsx", "PK")};
        // Shortened after the case has loaded, so that the 200 ms bear on the upload and not on
        // the first read. The guard below restores the default even when a failed check leaves the
        // test early.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        entry(s.find<LedgerDropdown>("valuationMenu"), "Upload Share Valuation Sheet")->trigger();
        QVERIFY(m_backend->waitForHeld("POST", kCaseUrl, 1));
        QVERIFY(m_backend->waitForRequests("GET", kCaseUrl, 2)); // the check
        // Back to the default as soon as the check has gone out, so the steps that follow are not
        // cut off at 200 ms.
        net::setIdleLimit(net::defaultTimeout);
        if (stored) {
            QVERIFY(waitUntil([&s] { return s.find<QWidget>("viewSheet") != nullptr; }));
            QCOMPARE(s.activity, 1);
        } else {
            QVERIFY(waitUntil([&s] { return snackText(s.section).contains("was not uploaded"); }));
            QVERIFY(entry(s.find<LedgerDropdown>("valuationMenu"), "Upload Share Valuation Sheet"));
            QCOMPARE(s.activity, 0);
        }
        QVERIFY(!snackText(s.section).contains("Save failed"));
        QCOMPARE(m_backend->requests("POST", kCaseUrl).size(), 1);
    }

    // The two templates have different sources. The valuation sheet is made by the client and must
    // open as a real workbook, with no request beyond the load; the quotation template is fetched
    // and must be saved byte for byte as the server sent it.
    void templatesAreSavedToDownloads()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        m_backend->on("GET", QStringLiteral("/api/recovery/7/quotation-template/"),
                      FakeBackend::bytes(200, "PK-quotation"));
        Section s(caseLead());
        QVERIFY(s.loaded());
        // The saver may already hold entries, so the test counts from this value.
        const qsizetype before = fakeFileSaver().saves.size();
        entry(s.find<LedgerDropdown>("valuationMenu"), "Download Template")->trigger();
        QVERIFY(waitUntil([before] { return fakeFileSaver().saves.size() == before + 1; }));
        QCOMPARE(fakeFileSaver().saves.last().fileName, QStringLiteral("Share Valuation Template.xlsx"));
        QVERIFY(fakeFileSaver().saves.last().bytes.startsWith("PK")); // a workbook of our own
        QVERIFY(fakeFileSaver().saves.last().moved); // written straight to its file
        QVERIFY(readXlsx(fakeFileSaver().saves.last().bytes));
        QCOMPARE(m_backend->requestCount(), 1); // no server call for it
        entry(s.find<LedgerDropdown>("quotationMenu"), "Download Quotation Template")->trigger();
        QVERIFY(waitUntil([before] { return fakeFileSaver().saves.size() == before + 2; }));
        QCOMPARE(fakeFileSaver().saves.last().fileName, QStringLiteral("Quotation Template.xlsx"));
        QCOMPARE(fakeFileSaver().saves.last().bytes, QByteArray("PK-quotation"));
    }

    // A template that cannot be fetched is told, nothing is saved, and the entry is back.
    void templateDownloadFailureIsTold()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        m_backend->on("GET", QStringLiteral("/api/recovery/7/quotation-template/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "No template on file"}}));
        Section s(caseLead());
        QVERIFY(s.loaded());
        const qsizetype before = fakeFileSaver().saves.size();
        entry(s.find<LedgerDropdown>("quotationMenu"), "Download Quotation Template")->trigger();
        QVERIFY(waitUntil(
            [&s] { return snackText(s.section).startsWith("Template download failed: "); }));
        // Waits for the entry to be offered and enabled, which shows that the failure has ended
        // the busy state. The entry is looked up on each try, with null allowed while the menu
        // does not have it.
        QVERIFY(waitUntil([&s] {
            QAction *again =
                entry(s.find<LedgerDropdown>("quotationMenu"), "Download Quotation Template");
            return again && again->isEnabled();
        }));
        QCOMPARE(fakeFileSaver().saves.size(), before);
    }

    // A refused upload or delete is told as what failed, then why (the server's reason for an
    // upload; a delete's own words).
    void refusedSendsAreTold_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("told");
        QTest::newRow("upload") << false
                                << "Upload failed: Failed to upload documents: The case is closed";
        QTest::newRow("delete") << true << "Delete failed: Failed to delete document";
    }
    void refusedSendsAreTold()
    {
        QFETCH(bool, deleting);
        QFETCH(QString, told);
        // Both actions get the same refusal, so the difference between the two expected texts lies
        // in the section and not in what the server said.
        const QJsonObject refusal{{"error", "The case is closed"}};
        const QString document = QStringLiteral("/api/recovery/7/documents/10/");
        m_backend->on(
            "GET", kCaseUrl,
            FakeBackend::json(200, caseWith({doc(10, "RTA_RESPONSE", "RTA Response", "")})));
        m_backend->on("POST", QStringLiteral("/api/recovery/7/documents/"),
                      FakeBackend::json(400, refusal));
        m_backend->on("DELETE", document, FakeBackend::json(400, refusal));
        Section s(caseLead());
        QVERIFY(s.loaded());
        if (deleting) {
            click(s.find<QWidget>("document_10")->findChild<QToolButton *>("documentDelete"));
            QDialog *ask = waitForDialog("confirmDialog");
            QVERIFY(ask);
            click(ask, "confirmOk");
            QVERIFY(m_backend->waitForRequests("DELETE", document, 1));
        } else {
            fakeFileSelector().nextFiles = {picked("a.pdf", "A")};
            entry(s.find<LedgerDropdown>("documentTypeMenu"), "Dividend Warrant")->trigger();
        }
        QVERIFY(waitUntil([&s, told] { return snackText(s.section) == told; }));
    }

    // The documents arrive as 30, 10, 20 and must be numbered 10, 20, 30; ids and upload times
    // rise together in this data. A label that occurs once, such as the one of document 40, gets
    // no number.
    void sameLabelsAreNumberedById()
    {
        const QJsonArray docs{doc(30, "DIVIDEND_WARRANT", "Dividend Warrant", "2025-01-03T10:00:00Z"),
                              doc(10, "DIVIDEND_WARRANT", "Dividend Warrant", "2025-01-01T10:00:00Z"),
                              doc(20, "DIVIDEND_WARRANT", "Dividend Warrant", "2025-01-02T10:00:00Z"),
                              doc(40, "PAN_AADHAAR", "PAN & Aadhaar", "2025-01-02T10:00:00Z", "")};
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith(docs)));
        Section s(caseLead());
        QVERIFY(s.loaded());
        // Returns an empty string when the row or its number badge does not exist, so an
        // unnumbered document can be compared like the others.
        const auto number = [&s](qint64 id) {
            QWidget *row = s.find<QWidget>(QStringLiteral("document_%1").arg(id));
            auto *badge = row ? row->findChild<QLabel *>("documentNumber") : nullptr;
            return badge ? badge->text() : QString();
        };
        QCOMPARE(number(10), QStringLiteral("#1"));
        QCOMPARE(number(20), QStringLiteral("#2"));
        QCOMPARE(number(30), QStringLiteral("#3"));
        QCOMPARE(number(40), QString());
        auto *view = s.find<QWidget>("document_40")->findChild<QToolButton *>("documentView");
        QVERIFY(!view->isEnabled());
    }

    // Three files are picked and b.pdf is empty, so two are sent in the order of the pick and the
    // closing message counts 2. The upload is held so that the notice about the dropped file can
    // be read before the closing message follows.
    void unreadablePicksAreDroppedAndCounted()
    {
        const QString docs = QStringLiteral("/api/recovery/7/documents/");
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        m_backend->on("POST", docs, FakeBackend::json(201, QJsonArray{}));
        m_backend->hold("POST", docs);
        Section s(caseLead());
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked("a.pdf", "A"), picked("b.pdf", ""),
                                        picked("c.jpg", "C")};
        entry(s.find<LedgerDropdown>("documentTypeMenu"), "Dividend Warrant")->trigger();
        QVERIFY(m_backend->waitForHeld("POST", docs, 1));
        QCOMPARE(snackText(s.section), QStringLiteral("Could not read 1 file. Please pick it again."));
        const RecordedRequest sent = m_backend->requests("POST", docs).first();
        QStringList files;
        // Each file is a part of its own under the same field name, so the names are gathered by
        // going through the parts; a lookup by field name gives a single part.
        for (const auto &p : sent.parts)
            if (p.name == QLatin1String("files"))
                files << p.filename;
        QCOMPARE(files, (QStringList{"a.pdf", "c.jpg"}));
        QVERIFY(!s.find<LedgerDropdown>("documentTypeMenu")->isEnabled()); // busy while it runs
        m_backend->release("POST", docs);
        QVERIFY(waitUntil([&s] { return snackText(s.section) == QStringLiteral("2 documents uploaded"); }));
    }

    // A document upload that gets no answer in time is looked up on the case: found there it
    // is uploaded; not found, the same files sent again carry the same key.
    void documentUploadAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("the case holds it") << true;
        QTest::newRow("it does not") << false;
    }
    // Runs the time-out on a document upload. When the second read shows the document, the upload
    // is reported as done after one POST. When it does not, the user is told that it was not
    // received, and the test goes on to send the same file a second time.
    void documentUploadAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, stored);
        const QString docs = QStringLiteral("/api/recovery/7/documents/");
        QJsonObject held = doc(9, "DIVIDEND_WARRANT", "Dividend Warrant", "2025-01-03T10:00:00Z");
        // Gives the stored document the name of the picked file, so that the check can match the
        // two.
        held["original_name"] = "a.pdf";
        m_backend->onSequence("GET", kCaseUrl,
                              {FakeBackend::json(200, caseWith()),
                               FakeBackend::json(200, stored ? caseWith({held}) : caseWith())});
        m_backend->on("POST", docs, FakeBackend::json(201, QJsonArray{held}));
        m_backend->hold("POST", docs);
        Section s(caseLead());
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked("a.pdf", "A")};
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        entry(s.find<LedgerDropdown>("documentTypeMenu"), "Dividend Warrant")->trigger();
        QVERIFY(m_backend->waitForHeld("POST", docs, 1));
        QVERIFY(m_backend->waitForRequests("GET", kCaseUrl, 2)); // the check
        if (stored) {
            QVERIFY(waitUntil([&s] { return snackText(s.section) == QStringLiteral("Document uploaded"); }));
            QCOMPARE(m_backend->requests("POST", docs).size(), 1);
            return;
        }
        QVERIFY(waitUntil([&s] { return snackText(s.section).contains("was not received. You can try again."); }));
        QVERIFY(!snackText(s.section).contains("Upload failed"));
        QCOMPARE(m_backend->requests("POST", docs).size(), 1);
        // The hold and the short limit belong to the first try. Both end here, before the same
        // file is picked again.
        m_backend->releaseAll();
        net::setIdleLimit(net::defaultTimeout);
        fakeFileSelector().nextFiles = {picked("a.pdf", "A")};
        // The menu is locked while an upload is under way, so the second pick has to wait for it.
        QVERIFY(waitUntil([&s] { return s.find<LedgerDropdown>("documentTypeMenu")->isEnabled(); }));
        entry(s.find<LedgerDropdown>("documentTypeMenu"), "Dividend Warrant")->trigger();
        QVERIFY(m_backend->waitForRequests("POST", docs, 2));
        const auto posts = m_backend->requests("POST", docs);
        // Checked first because two absent headers would compare equal in the next line. A
        // repeated key lets a server that did take the first request recognise the second as the
        // same upload.
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.last().header("Idempotency-Key"), posts.first().header("Idempotency-Key"));
    }

    // A draft agreement uploaded to be mailed, under a time-out: found on the case, it is
    // uploaded after one POST.
    void uploadForMailAfterATimeOutIsCheckedFirst()
    {
        const QString docs = QStringLiteral("/api/recovery/7/documents/");
        // The type comes from the same rule that names an upload for mailing, so the stored
        // document matches what the draft button sends. A literal here could drift away from that
        // rule.
        QJsonObject draft = doc(12, case_rules::uploadType(case_rules::MailKind::Draft), "Draft Agreement",
                                "2025-02-01T10:00:00Z");
        draft["original_name"] = "draft.pdf";
        m_backend->onSequence("GET", kCaseUrl, {FakeBackend::json(200, caseWith()), FakeBackend::json(200, caseWith({draft}))});
        m_backend->on("POST", docs, FakeBackend::json(201, QJsonArray{draft}));
        m_backend->hold("POST", docs);
        Section s(caseLead());
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked("draft.pdf", "D")};
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(s.find<LedgerButton>("upload_DRAFT"));
        QVERIFY(m_backend->waitForHeld("POST", docs, 1));
        QVERIFY(m_backend->waitForRequests("GET", kCaseUrl, 2)); // the check
        // The message shown while the check runs may contain the word "uploaded" as well. Leaving
        // out texts with "No answer" makes the wait end at the final message.
        QVERIFY(waitUntil([&s] { return snackText(s.section).contains("uploaded") && !snackText(s.section).contains("No answer"); }));
        QVERIFY(!snackText(s.section).contains("Upload failed"));
        QCOMPARE(m_backend->requests("POST", docs).size(), 1);
        m_backend->releaseAll();
    }

    // A mail that gets no answer in time is told as not confirmed, never as a failure; a second
    // press while it runs sends nothing.
    void mailAfterATimeOutIsToldNotConfirmed()
    {
        const QString mail = QStringLiteral("/api/recovery/7/document-email/");
        // The stored quotation letter is what unlocks the mail button; without it the press below
        // would do nothing.
        m_backend->on("GET", kCaseUrl,
                      FakeBackend::json(200, caseWith({doc(5, "QUOTATION_LETTER", "Quotation Letter",
                                                            "2025-02-01T10:00:00Z")})));
        m_backend->on("POST", mail, FakeBackend::json(200, QJsonObject{{"to_email", "asha@example.in"}}));
        m_backend->hold("POST", mail);
        Section s(caseLead());
        QVERIFY(s.loaded());
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(s.find<LedgerButton>("mail_QUOTATION"));
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        click(ask, "confirmOk");
        QVERIFY(m_backend->waitForHeld("POST", mail, 1));
        // The first mail is still held, so this press must not even open the question again.
        click(s.find<LedgerButton>("mail_QUOTATION"));
        QVERIFY(!openDialog("confirmDialog"));
        QVERIFY(waitUntil([&s] {
            return snackText(s.section).contains("No answer from the server in time: the email may or may not have been sent.");
        }));
        QVERIFY(!snackText(s.section).contains("Email failed"));
        // An unconfirmed mail must not mark the quote as shared, because that would change the
        // lead's status on a guess.
        QCOMPARE(s.shared, 0);
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("POST", mail).size(), 1);
    }

    void refusedFilesAreNamedAndNeverSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("says");
        // The second row is one byte over the limit, the smallest size that has to be refused.
        QTest::newRow("executable") << "setup.exe" << 10 << "not a file type";
        QTest::newRow("too large") << "scan.pdf" << int(RecoveryService::kMaxFileBytes + 1)
                                   << "larger than 20 MB";
    }
    // The filter offered to the picker is not enough on its own. The fake selector returns
    // setup.exe although "exe" is not among the extensions asked for, and the section must still
    // refuse it, name the file in its message and send nothing.
    void refusedFilesAreNamedAndNeverSent()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(QString, says);
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        Section s(caseLead());
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked(name, QByteArray(size, 'x'))};
        entry(s.find<LedgerDropdown>("documentTypeMenu"), "Legal Documents")->trigger();
        QVERIFY(waitUntil([&s, says] { return snackText(s.section).contains(says); }));
        QVERIFY(snackText(s.section).contains(name));
        QVERIFY(fakeFileSelector().requests.last().extensions.contains("pdf"));
        QVERIFY(!fakeFileSelector().requests.last().extensions.contains("exe"));
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/recovery/7/documents/")).size(), 0);
    }

    // Nothing may be sent while the question is open: the one request so far is the load. The
    // delete is held afterwards, so the row can be seen with its button locked, which is what
    // keeps a second press from sending another.
    void deleteAsksAndIsSentOnce()
    {
        const QString path = QStringLiteral("/api/recovery/7/documents/10/");
        m_backend->on("GET", kCaseUrl,
                      FakeBackend::json(200, caseWith({doc(10, "RTA_RESPONSE", "RTA Response", "")})));
        m_backend->hold("DELETE", path);
        m_backend->on("DELETE", path, FakeBackend::empty(204));
        Section s(caseLead());
        QVERIFY(s.loaded());
        click(s.find<QWidget>("document_10")->findChild<QToolButton *>("documentDelete"));
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        QVERIFY(child<QLabel>(ask, "confirmText")->text().contains("RTA Response"));
        QCOMPARE(m_backend->requestCount(), 1); // the load only
        click(ask, "confirmOk");
        QVERIFY(m_backend->waitForHeld("DELETE", path, 1));
        auto *again = s.find<QWidget>("document_10")->findChild<QToolButton *>("documentDelete");
        QVERIFY(!again->isEnabled());
        m_backend->release("DELETE", path);
        QVERIFY(waitUntil([&s] { return snackText(s.section) == QStringLiteral("Document removed"); }));
        QCOMPARE(m_backend->requests("DELETE", path).size(), 1);
    }

    void deleteAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::newRow("the case no longer lists it") << true;
        QTest::newRow("it is still listed") << false;
    }
    // Here the sign of success is absence: a second read that no longer lists document 10 means
    // that the delete went through. If the document is still there, the message says so and its
    // button must work again. One DELETE is sent in either row.
    void deleteAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, gone);
        const QString path = QStringLiteral("/api/recovery/7/documents/10/");
        const QJsonObject with = caseWith({doc(10, "RTA_RESPONSE", "RTA Response", "")});
        m_backend->onSequence("GET", kCaseUrl,
                              {FakeBackend::json(200, with), FakeBackend::json(200, gone ? caseWith() : with)});
        m_backend->on("DELETE", path, FakeBackend::empty(204));
        m_backend->hold("DELETE", path);
        Section s(caseLead());
        QVERIFY(s.loaded());
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(s.find<QWidget>("document_10")->findChild<QToolButton *>("documentDelete"));
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        click(ask, "confirmOk");
        QVERIFY(m_backend->waitForHeld("DELETE", path, 1));
        QVERIFY(m_backend->waitForRequests("GET", kCaseUrl, 2)); // the check
        net::setIdleLimit(net::defaultTimeout);
        if (gone) {
            QVERIFY(waitUntil([&s] { return snackText(s.section) == QStringLiteral("Document removed"); }));
        } else {
            QVERIFY(waitUntil([&s] { return snackText(s.section).contains("was not deleted"); }));
            QVERIFY(waitUntil([&s] {
                auto *b = s.find<QWidget>("document_10")->findChild<QToolButton *>("documentDelete");
                return b && b->isEnabled();
            }));
        }
        QVERIFY(!snackText(s.section).contains("Delete failed"));
        QCOMPARE(m_backend->requests("DELETE", path).size(), 1);
    }

    // The halves of each split button overlap by 1 px; a menu hint is a second, grey line under
    // its entry, not a column beside it.
    void splitButtonsAndMenuHints()
    {
        // Both a generated letter and an uploaded quotation are on the case, so the upload entry
        // reads as a replacement and carries a hint about the generated one.
        m_backend->on("GET", kCaseUrl,
                      FakeBackend::json(200, caseWith({doc(5, "QUOTATION_LETTER", "Quotation Letter",
                                                           "2025-02-01T10:00:00Z"),
                                                       doc(6, "UPLOADED_QUOTATION", "Quotation",
                                                           "2025-02-02T10:00:00Z")})));
        Section s(caseLead());
        QVERIFY(s.loaded());
        const QList<QPair<const char *, const char *>> halves{
            {"quotationMenu", "mail_QUOTATION"}, {"upload_DRAFT", "mail_DRAFT"}, {"upload_FINAL", "mail_FINAL"}};
        for (const auto &[leftName, rightName] : halves) {
            auto *left = s.find<QWidget>(QLatin1String(leftName));
            auto *right = s.find<QWidget>(QLatin1String(rightName));
            QVERIFY2(left && right, leftName);
            // x() and y() are relative to the parent, so the positions compared next mean
            // something only if both halves share one.
            QCOMPARE(left->parentWidget(), right->parentWidget());
            // With the left half at 0 and 120 px wide, the right half must start at 119, so that
            // the two borders fall on the same column of pixels.
            QCOMPARE(right->x(), left->x() + left->width() - 1);
            QCOMPARE(right->y(), left->y());
        }
        auto *menu = s.find<LedgerDropdown>("quotationMenu");
        QAction *replace = entry(menu, "Upload Sheet");
        QVERIFY(replace);
        QCOMPARE(replace->text(), QStringLiteral("Upload Sheet \u2192 Replace Quotation"));
        // The entries are widget actions that draw their own labels. In a plain menu action the
        // text after a tab goes into the shortcut column at the side, which is why the label is
        // also checked for a tab.
        auto *widget = qobject_cast<QWidgetAction *>(replace)->defaultWidget();
        auto *text = widget->findChild<QLabel *>("ledgerMenuText");
        auto *hint = widget->findChild<ElidedLabel *>("ledgerMenuHint");
        QVERIFY(text && hint);
        QVERIFY(hint->fullText().startsWith("Generated "));
        QVERIFY(!text->text().contains('\t'));
        // The menu is opened so that its labels are laid out; their positions are not reliable
        // before that.
        menu->menu()->popup(QPoint(0, 0));
        QVERIFY(waitUntil([menu] { return menu->menu()->isVisible(); }));
        QVERIFY(hint->mapTo(widget, QPoint(0, 0)).y() >= text->mapTo(widget, QPoint(0, text->height())).y());
        menu->menu()->hide();
        QAction *plain = entry(menu, "Download Quotation Template");
        // An entry without a hint must not carry an empty hint label, which would take up a second
        // line.
        QVERIFY(!qobject_cast<QWidgetAction *>(plain)->defaultWidget()->findChild<ElidedLabel *>("ledgerMenuHint"));
    }

    // All three kinds wait for the quotation, the draft and the final agreement included. The
    // tooltip is checked with the locked state, as it tells the user what has to be done first.
    void mailButtonsWaitForAQuotation()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        Section s(caseLead());
        QVERIFY(s.loaded());
        for (const char *kind : {"mail_QUOTATION", "mail_DRAFT", "mail_FINAL"}) {
            auto *b = s.find<LedgerButton>(QLatin1String(kind));
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->toolTip(), QStringLiteral("Generate or upload the quotation first"));
        }
        QVERIFY(s.find<QWidget>("quotationNote"));
    }

    void leadWithoutEmailIsAskedFirst()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        m_backend->on("PATCH", QStringLiteral("/api/leads/7/"), FakeBackend::json(200, QJsonObject{}));
        Section s(caseLead(7, QStringLiteral("a/b"), std::nullopt));
        QVERIFY(s.loaded());
        // With nothing queued the picker counts as cancelled, so the flow ends there once the
        // address is saved and no quotation is posted.
        fakeFileSelector().nextFiles.clear();
        entry(s.find<LedgerDropdown>("quotationMenu"), "Upload Sheet")->trigger();
        QDialog *dialog = waitForDialog("clientEmailDialog");
        QVERIFY(dialog);
        QCOMPARE(fakeFileSelector().requests.size(), 0); // no file asked for yet
        typeText(dialog, "clientEmailField", "a@b");
        click(dialog, "clientEmailSave");
        QVERIFY(waitForText(dialog, "Enter a valid email address"));
        QCOMPARE(m_backend->requests("PATCH", QStringLiteral("/api/leads/7/")).size(), 0);
        typeText(dialog, "clientEmailField", "a@b.in");
        click(dialog, "clientEmailSave");
        QVERIFY(waitUntil([&s] { return s.emails == QStringList{"a@b.in"}; }));
        QCOMPARE(m_backend->requests("PATCH", QStringLiteral("/api/leads/7/")).first().json().toObject(),
                 (QJsonObject{{"email", "a@b.in"}}));
    }

    // Save twice while the first runs: one PATCH; no answer in time is told under the field as
    // not confirmed, never as a failure.
    void addressTimeOutIsNotConfirmed()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        const QString lead = QStringLiteral("/api/leads/7/");
        m_backend->on("PATCH", lead, FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("PATCH", lead);
        Section s(caseLead(7, QStringLiteral("Asha"), std::nullopt));
        QVERIFY(s.loaded());
        entry(s.find<LedgerDropdown>("quotationMenu"), "Upload Sheet")->trigger();
        QDialog *dialog = waitForDialog("clientEmailDialog");
        QVERIFY(dialog);
        typeText(dialog, "clientEmailField", "asha@example.in");
        // Shortened after the address is typed, so the limit covers the save and none of the steps
        // before it.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(dialog, "clientEmailSave");
        QVERIFY(m_backend->waitForHeld("PATCH", lead, 1));
        // Emits the signal itself, because a mouse click on a locked button would be swallowed.
        // The handler must therefore ignore a second call while the first save runs.
        emit child<QPushButton>(dialog, "clientEmailSave")->clicked();
        QVERIFY(waitForText(dialog, "No answer from the server in time: the email address may or may not have been saved."));
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("PATCH", lead).size(), 1);
        // The dialog stays open with the outcome unknown, so the user can decide what to do with
        // the address typed in.
        QVERIFY(dialog->isVisible());
    }

    // The reply lists its messages under the field's name, and that text must appear in the dialog
    // as it is. Save is unlocked for another try, and the callback does not run for an address
    // that was refused.
    void refusedAddressShowsTheFieldMessage()
    {
        m_backend->on("GET", kCaseUrl, FakeBackend::json(200, caseWith()));
        m_backend->on("PATCH", QStringLiteral("/api/leads/7/"),
                      FakeBackend::json(400, QJsonObject{{"email", QJsonArray{"Already used by another lead."}}}));
        Section s(caseLead(7, QStringLiteral("Asha"), std::nullopt));
        QVERIFY(s.loaded());
        entry(s.find<LedgerDropdown>("quotationMenu"), "Upload Sheet")->trigger();
        QDialog *dialog = waitForDialog("clientEmailDialog");
        QVERIFY(dialog);
        typeText(dialog, "clientEmailField", "asha@example.in");
        click(dialog, "clientEmailSave");
        QVERIFY(waitForText(dialog, "Already used by another lead."));
        QVERIFY(child<QPushButton>(dialog, "clientEmailSave")->isEnabled());
        QVERIFY(s.emails.isEmpty());
        QVERIFY(ClientEmailDialog::isEmail("a@b.in"));
        // One bad address for each rule: no dot in the domain, a space, and a second at sign.
        for (const char *bad : {"a@b", "a b@c.in", "a@b@c.in"})
            QVERIFY2(!ClientEmailDialog::isEmail(QString::fromLatin1(bad)), bad);
        click(dialog, "clientEmailCancel");
    }

    // Follows a quotation to the answer No. The sheet is posted, the bytes that come back are
    // saved as the letter, and the share question opens; No must mark the quote as pending once
    // and send no mail.
    void letterIsOneBareFileAndNoMarksPending()
    {
        m_backend->onSequence("GET", kCaseUrl,
                              {FakeBackend::json(200, caseWith()),
                               FakeBackend::json(200, caseWith({doc(5, "QUOTATION_LETTER",
                                                                    "Quotation Letter",
                                                                    "2025-02-01T10:00:00Z")}))});
        m_backend->on("POST", QStringLiteral("/api/recovery/7/quotation/"),
                      FakeBackend::bytes(200, "DOCX-BYTES"));
        Section s(caseLead(7, QStringLiteral("a/b")));
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked("sheet.xlsx", "PK")};
        entry(s.find<LedgerDropdown>("quotationMenu"), "Upload Sheet")->trigger();
        QDialog *share = waitForDialog("shareQuotationDialog");
        QVERIFY(share);
        const auto saves = fakeFileSaver().saves;
        QCOMPARE(saves.size(), 1);
        // The lead is called "a/b", and the slash would name a folder. It becomes an underscore,
        // and the folder check shows that the letter lies directly in downloads. Canonical paths
        // are compared so that symbolic links make no difference.
        const QFileInfo written(saves.first().result.path);
        QCOMPARE(written.fileName(), QStringLiteral("Quotation - a_b.docx"));
        QCOMPARE(QDir(written.absolutePath()).canonicalPath(),
                 QDir(fakeFileSaver().downloadsFolder()).canonicalPath());
        click(share, "shareNo");
        QVERIFY(waitUntil([&s] { return s.pending == 1; }));
        // The wait above ends at the first call, so this pause gives a second one time to show up
        // before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(s.pending, 1);
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/recovery/7/document-email/")).size(), 0);
        // The second read of the case lists the letter, which makes the quotation ready and
        // unlocks the mail buttons, the draft's among them.
        QVERIFY(s.section->quotationReady());
        QVERIFY(s.find<LedgerButton>("mail_DRAFT")->isEnabled());
    }

    // A letter whose generation gets no answer in time is looked up on the case before the
    // sheet may go again.
    void letterAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("made");
        QTest::newRow("the case lists the letter") << true;
        QTest::newRow("it does not") << false;
    }
    // The letter's bytes were in the reply that did not arrive. When the check finds the letter on
    // the case, the share question follows as usual, but there is nothing to save, so the save
    // count must stay as it was in both rows.
    void letterAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, made);
        const QString quote = QStringLiteral("/api/recovery/7/quotation/");
        const QJsonObject withLetter =
            caseWith({doc(5, "QUOTATION_LETTER", "Quotation Letter", "2025-02-01T10:00:00Z")});
        m_backend->onSequence("GET", kCaseUrl,
                              {FakeBackend::json(200, caseWith()), FakeBackend::json(200, made ? withLetter : caseWith())});
        m_backend->on("POST", quote, FakeBackend::bytes(200, "DOCX"));
        m_backend->hold("POST", quote);
        Section s(caseLead());
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked("sheet.xlsx", "PK")};
        const auto savesBefore = fakeFileSaver().saves.size();
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        entry(s.find<LedgerDropdown>("quotationMenu"), "Upload Sheet")->trigger();
        QVERIFY(m_backend->waitForHeld("POST", quote, 1));
        QVERIFY(m_backend->waitForRequests("GET", kCaseUrl, 2)); // the check
        net::setIdleLimit(net::defaultTimeout);
        if (made) {
            QDialog *share = waitForDialog("shareQuotationDialog");
            QVERIFY(share);
            click(share, "shareNo");
            QVERIFY(s.section->quotationReady());
        } else {
            QVERIFY(waitUntil([&s] { return snackText(s.section).contains("was not generated"); }));
            // Sharing must not be offered for a letter that does not exist; the sheet can be
            // uploaded again instead.
            QVERIFY(!openDialog("shareQuotationDialog"));
            QVERIFY(entry(s.find<LedgerDropdown>("quotationMenu"), "Upload Sheet"));
        }
        QCOMPARE(fakeFileSaver().saves.size(), savesBefore); // no letter came back to save
        QCOMPARE(m_backend->requests("POST", quote).size(), 1);
    }

    // Yes in the share question is already the consent, so no confirmation may follow. The request
    // holds the kind alone, neither address nor copy; the copy address in the message can only
    // have come from the server's reply.
    void yesMailsWithoutASecondQuestion()
    {
        m_backend->onSequence("GET", kCaseUrl,
                              {FakeBackend::json(200, caseWith()),
                               FakeBackend::json(200, caseWith({doc(5, "QUOTATION_LETTER",
                                                                    "Quotation Letter",
                                                                    "2025-02-01T10:00:00Z")}))});
        m_backend->on("POST", QStringLiteral("/api/recovery/7/quotation/"),
                      FakeBackend::bytes(200, "DOCX"));
        m_backend->on("POST", QStringLiteral("/api/recovery/7/document-email/"),
                      FakeBackend::json(200, QJsonObject{{"to_email", "asha@example.in"},
                                                         {"cc", QJsonArray{"tl@x.in"}}}));
        Section s(caseLead());
        // Makes the shared callback show a message of its own, so that two messages compete for
        // the same snack bar.
        s.sharedMessage = QStringLiteral("Engaged \u00B7 IEPF \u00B7 Quote Shared");
        QVERIFY(s.loaded());
        fakeFileSelector().nextFiles = {picked("sheet.xlsx", "PK")};
        entry(s.find<LedgerDropdown>("quotationMenu"), "Upload Sheet")->trigger();
        QDialog *share = waitForDialog("shareQuotationDialog");
        QVERIFY(share);
        click(share, "shareYes");
        QVERIFY(waitUntil([&s] { return s.shared == 1; }));
        QVERIFY(!openDialog("confirmDialog"));
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/recovery/7/document-email/"))
                     .first()
                     .json()
                     .toObject(),
                 (QJsonObject{{"kind", "QUOTATION"}}));
        // The lead's status message follows the emailed one instead of replacing it.
        QCOMPARE(snackText(s.section),
                 QStringLiteral("Quotation emailed to asha@example.in \u00B7 cc tl@x.in"));
        QCOMPARE(s.activity, 1);
        // Dismissing the first message brings up the one that waited, which shows that it was
        // queued and not lost.
        SnackBar::current(s.section)->dismiss();
        QCOMPARE(snackText(s.section), QStringLiteral("Engaged \u00B7 IEPF \u00B7 Quote Shared"));
    }
};
NORVANE_TEST(TstRecoverySection)

// The unlisted case card and form.
class TstUnlistedCase : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    // "1,000" times 12.5 ignores the comma and gives 12500 without decimals, and 3 times 2.25
    // keeps both places as 6.75. The row with 1.001 expects "1.0", the result of rounding to 1.00
    // and taking off a single trailing zero.
    void amounts_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::newRow("whole") << "1,000" << "12.5" << "12500";
        QTest::newRow("one decimal") << "3" << "2.5" << "7.5";
        QTest::newRow("two decimals") << "3" << "2.25" << "6.75";
        QTest::newRow("trailing zeros") << "1" << "1.001" << "1.0";
        QTest::newRow("not a number") << "abc" << "2" << "";
    }
    void amounts()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        // A result without a value becomes the empty text that the last row expects, so "no
        // amount" is told apart from an amount of zero.
        QCOMPARE(case_rules::investmentAmount(quantity, rate).value_or(QString()), amount);
    }

    void onlyTheSevenRequiredGateTheSave()
    {
        QJsonObject answers{{"company_share_name", "Acme"}, {"quantity", "10"},
                            {"rate", "2"},                  {"investment_amount", "20"},
                            {"buying_selling", "BUYING"},   {"city", "Pune"},
                            {"state", "Maharashtra"}};
        QVERIFY(unlisted_case_form::unlistedFormComplete(answers));
        // Swaps a required answer for an optional one. There are still seven answers, so a rule
        // that merely counted them would pass; the form must check which ones they are.
        answers.remove("rate");
        answers.insert("other_details", "x");
        QVERIFY(!unlisted_case_form::unlistedFormComplete(answers));

        const QString path = QStringLiteral("/api/unlisted-case/7/");
        m_backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{}}}));
        QWidget window;
        window.resize(1000, 900);
        window.show();
        // The dialog starts with one optional answer. City and state are not typed anywhere in
        // this test, yet Pune is in the request, because the form takes them over from the lead.
        auto *dialog = new UnlistedCaseFormDialog(caseLead(), {{"other_details", "x"}}, &window);
        dialog->show();
        click(dialog, "unlistedSave");
        QCOMPARE(snackText(dialog), QStringLiteral("Fill every field marked * to save the case form"));
        QVERIFY(child<QWidget>(dialog, "error_buying_selling")->isVisible());
        QCOMPARE(m_backend->requests("POST", path).size(), 0);
        typeText(dialog, "field_company_share_name", "Acme");
        typeText(dialog, "field_quantity", "1,000");
        typeText(dialog, "field_rate", "12.5");
        // Nothing is typed into this field: it is worked out from quantity and rate, 1,000 times
        // 12.5.
        QCOMPARE(child<QLineEdit>(dialog, "field_investment_amount")->text(), QStringLiteral("12500"));
        click(dialog, "pill_SELLING");
        click(dialog, "unlistedSave");
        QVERIFY(m_backend->waitForRequests("POST", path, 1));
        const QJsonObject sent =
            m_backend->requests("POST", path).first().json().toObject().value("case_form").toObject();
        QCOMPARE(sent.value("buying_selling").toString(), QStringLiteral("SELLING"));
        QCOMPARE(sent.value("city").toString(), QStringLiteral("Pune"));
        // The seven required answers and the three optional ones are all sent, even those left
        // blank.
        QCOMPARE(sent.size(), 10);
        QTRY_VERIFY(!dialog->isVisible());
        delete dialog;
    }

    // Save runs once per press with Save and Cancel locked; after a time-out the stored form is
    // read, and only a form that does not hold the answers offers Save again.
    void saveAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("the server holds the answers") << true;
        QTest::newRow("it does not") << false;
    }
    void saveAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, stored);
        const QString path = QStringLiteral("/api/unlisted-case/7/");
        const QJsonObject answers{{"company_share_name", "Acme"}, {"quantity", "10"}, {"rate", "2"},
                                  {"investment_amount", "20"}, {"buying_selling", "BUYING"},
                                  {"city", "Pune"}, {"state", "Maharashtra"}};
        auto *dialog = new UnlistedCaseFormDialog(caseLead(), answers, nullptr);
        // The dialog has no parent, so the guard deletes it on each way out, a failed check
        // included.
        const auto drop = qScopeGuard([dialog] { delete dialog; });
        dialog->show();
        // The form sends the three optional answers as empty text, so the stored form is given the
        // same ten keys. It can then match what was posted, and it is also what saved() must
        // return.
        QJsonObject full = answers;
        for (const char *k : {"product_requirement", "customer_expectations", "other_details"})
            full.insert(k, "");
        // In the second row the stored form is empty, as if the save had not reached the server.
        // The check must then unlock Save, leave the dialog open and say that nothing was saved.
        m_backend->on("GET", path, FakeBackend::json(200, QJsonObject{{"case_form", stored ? full : QJsonObject{}}}));
        m_backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"case_form", full}}));
        m_backend->hold("POST", path);
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(dialog, "unlistedSave");
        QVERIFY(m_backend->waitForHeld("POST", path, 1));
        QVERIFY(!child<QPushButton>(dialog, "unlistedSave")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "unlistedCancel")->isEnabled());
        click(dialog, "unlistedSave"); // locked: nothing more is sent
        QVERIFY(m_backend->waitForRequests("GET", path, 1)); // the check
        net::setIdleLimit(net::defaultTimeout);
        if (stored) {
            QTRY_VERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(dialog->saved().caseForm, full);
        } else {
            QTRY_VERIFY(child<QPushButton>(dialog, "unlistedSave")->isEnabled());
            QVERIFY(dialog->isVisible());
            QVERIFY(waitUntil([&] { return snackText(dialog).contains("was not saved"); }));
        }
        QCOMPARE(m_backend->requests("POST", path).size(), 1);
    }

    // The reply to the save supplies both the new card content and the lead's place: "by Ravi" and
    // Nagpur appear without another read. Seven of ten answers are enough for the chip to be done,
    // since the other three are optional.
    void savedFormReplacesTheCardsAndHandsBackThePlace()
    {
        const QString path = QStringLiteral("/api/unlisted-case/7/");
        const QJsonObject stored{{"company_share_name", "Acme"}, {"quantity", "10"},
                                 {"rate", "2"},                  {"investment_amount", "20"},
                                 {"buying_selling", "BUYING"},   {"city", "Pune"},
                                 {"state", "Maharashtra"}};
        m_backend->on("GET", path, FakeBackend::json(200, QJsonObject{{"case_form", stored}}));
        QJsonObject changed = stored;
        changed.insert("city", "Nagpur");
        m_backend->on("POST", path,
                      FakeBackend::json(200, QJsonObject{{"case_form", changed},
                                                         {"updated_by", "Ravi"},
                                                         {"city", "Nagpur"}}));
        QWidget window;
        window.resize(1000, 900);
        window.show();
        // Collects each place that the card hands back, so a repeated call would show up as a
        // second entry.
        QList<LeadPlace> places;
        auto *card = new UnlistedCaseFormCard(caseLead(), [&places](const LeadPlace &p) { places << p; },
                                              &window);
        card->resize(900, 300);
        card->show();
        QVERIFY(waitForText(card, "7 of 10 answered"));
        QVERIFY(showsText(card, "Buying"));
        QVERIFY(card->card()->chip()->isDone());
        click(card->card()->openButton());
        QDialog *dialog = waitForDialog("unlistedCaseFormDialog");
        QVERIFY(dialog);
        QVERIFY(child<QPushButton>(dialog, "pill_BUYING")->isChecked());
        click(dialog, "unlistedSave");
        QVERIFY(waitUntil([&places] { return places.size() == 1; }));
        QCOMPARE(places.first().city, QStringLiteral("Nagpur"));
        QVERIFY(waitForText(card, "by Ravi"));
        QCOMPARE(m_backend->requests("GET", path).size(), 1); // no reload
    }

    // A failed load must not look like an empty form. "Not filled yet" would invite the user to
    // fill in a form whose stored answers could simply not be read.
    void failedLoadShowsTheError()
    {
        m_backend->on("GET", QStringLiteral("/api/unlisted-case/7/"),
                      FakeBackend::json(500, QJsonObject{}));
        QWidget window;
        window.show();
        auto *card = new UnlistedCaseFormCard(caseLead(), {}, &window);
        card->show();
        QVERIFY(waitUntil([card] { return card->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(showsText(card, "Failed to load the case form"));
        QVERIFY(!showsText(card, "Not filled yet"));
    }

    // Try again over the lead's answers is that form again: they stay on show while it runs and
    // under the not-current notice when it fails, with editing locked (the form would send the
    // old answers back); another lead's failed load shows the failure alone.
    void failedReloadKeepsTheAnswers()
    {
        const QString path = QStringLiteral("/api/unlisted-case/7/");
        const auto answer = FakeBackend::json(
            200, QJsonObject{{"case_form", QJsonObject{{"company_share_name", "Acme"}}}});
        m_backend->on("GET", path, answer);
        QWidget window;
        window.resize(1000, 600);
        window.show();
        auto *card = new UnlistedCaseFormCard(caseLead(7), {}, &window);
        card->resize(900, 300);
        card->show();
        QVERIFY(waitForText(card, "Acme"));
        QVERIFY(card->card()->openButton()->isEnabled());
        LoadedStateView *state = card->state();
        // Hands the reload to the shared helper: which widget has to stay on show, a failing and a
        // good answer, how to start the reload, and an extra check. That last callback looks for
        // the company name and for the locked form button.
        heldReloadKeepsRows(
            *m_backend, "GET", path, state, [card] { return card->card(); },
            FakeBackend::json(500, QJsonObject{{"detail", "Cases are down"}}), answer,
            [state] { emit state->retryRequested(); },
            [card] {
                QVERIFY(waitForText(card, "Acme")); // the facts are drawn anew
                QVERIFY(!card->card()->openButton()->isEnabled());
            });
        // The lock lasts as long as the answers are not current; after a good reload the form can
        // be opened again.
        QTRY_VERIFY(card->card()->openButton()->isEnabled());

        m_backend->on("GET", QStringLiteral("/api/unlisted-case/8/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Cases are down"}}));
        // Moving to another lead is not a refresh. What is known of lead 7 says nothing about lead
        // 8, so the old answers go and the phase is Failed, not the not-current state used above.
        card->setLead(caseLead(8));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!showsText(card, "Acme"));
        QVERIFY(!showsText(card, LoadedStateView::staleText()));
    }

    void lateAnswerOfAnotherLeadIsDropped()
    {
        const QString a = QStringLiteral("/api/unlisted-case/7/");
        const QString b = QStringLiteral("/api/unlisted-case/8/");
        // Keeps lead 7's answer back so that it arrives after the card has moved on to lead 8,
        // which is the order this test needs.
        m_backend->hold("GET", a);
        m_backend->on("GET", a,
                      FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{{"company_share_name", "LeadA Co"}}}}));
        m_backend->on("GET", b,
                      FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{{"company_share_name", "LeadB Co"}}}}));
        QWidget window;
        window.show();
        auto *card = new UnlistedCaseFormCard(caseLead(7), {}, &window);
        card->show();
        QVERIFY(m_backend->waitForHeld("GET", a, 1));
        card->setLead(caseLead(8));
        QVERIFY(waitForText(card, "LeadB Co"));
        m_backend->release("GET", a);
        // Makes sure that the late reply has really gone out; the pause after it gives the card
        // time to act on it. Without both, the checks could pass before the reply had any chance
        // to do harm.
        QVERIFY(m_backend->waitForReplies("GET", a, 1));
        QTest::qWait(50);
        QVERIFY(showsText(card, "LeadB Co"));
        QVERIFY(!showsText(card, "LeadA Co"));
        QVERIFY(showsText(card, "1 of 10 answered"));
    }
};
NORVANE_TEST(TstUnlistedCase)

// Pure rules of the documents and letters.
class TstCaseRules : public QObject
{
    Q_OBJECT
private slots:
    // 10:00 at +05:30 is 04:30 UTC, so 05:00Z is half an hour later although its text sorts first.
    // Comparing the stored strings would pick document 1 instead of 2.
    void latestByInstant()
    {
        RecoveryDocument early;
        early.id = 1;
        early.documentType = "QUOTATION_LETTER";
        early.uploadedAt = "2025-03-01T10:00:00+05:30";
        RecoveryDocument late = early;
        late.id = 2;
        late.uploadedAt = "2025-03-01T05:00:00Z"; // later instant, smaller text
        QCOMPARE(case_rules::latestDocument({early, late}, {"QUOTATION_LETTER"})->id, qint64(2));
        // Same instant and a higher id. Document 1 must win the tie; here it is both the first in
        // the list and the lower in id.
        RecoveryDocument same = early;
        same.id = 3;
        QCOMPARE(case_rules::latestDocument({early, same}, {"QUOTATION_LETTER"})->id, qint64(1));
        // No document of the wanted type means no result, not the latest of another type.
        QVERIFY(!case_rules::latestDocument({early}, {"DRAFT_AGREEMENT"}));
    }

    // A lead's name is free text, so it is turned into something a file can be called. A slash,
    // colon, asterisk or line break becomes an underscore, "../x" loses its dots and ends up as
    // "_x", and a blank name falls back to "Recovery".
    void letterNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("slash") << "a/b" << "Quotation - a_b.docx";
        QTest::newRow("dots") << "../x" << "Quotation - _x.docx";
        QTest::newRow("blank") << "  " << "Quotation - Recovery.docx";
        QTest::newRow("control") << QString("a\nb") << "Quotation - a_b.docx";
        QTest::newRow("reserved") << "a:b*c" << "Quotation - a_b_c.docx";
    }
    void letterNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(case_rules::letterFileName(name), file);
    }

    void fileNamesAndKinds()
    {
        // The URL's percent code is decoded, so %20 reads as a space. A URL that ends in a slash
        // has no file name and gives no value.
        QCOMPARE(case_rules::fileNameFromUrl("/media/a%20b.pdf").value_or(""), QStringLiteral("a b.pdf"));
        QVERIFY(!case_rules::fileNameFromUrl("/media/"));
        // The kind is found from the extension in any letter case, as XLSX shows. A path without
        // one gets the general document icon.
        QCOMPARE(case_rules::fileKind("/m/x.XLSX").icon, QStringLiteral("table_chart"));
        QCOMPARE(case_rules::fileKind("/m/x.pdf").icon, QStringLiteral("picture_as_pdf"));
        QCOMPARE(case_rules::fileKind("/m/x.heic").icon, QStringLiteral("image"));
        QCOMPARE(case_rules::fileKind("").icon, QStringLiteral("description"));
    }
};
NORVANE_TEST(TstCaseRules)

#include "tst_case_screens.moc"
