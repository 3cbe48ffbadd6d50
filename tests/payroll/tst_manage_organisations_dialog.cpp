/*
 * Drives the organisations dialog through its widgets and checks both what it shows and what it
 * sends to a fake backend. Each test registers replies, opens the dialog through a coroutine that
 * records its answer in a shared outcome, acts by clicking or typing, and waits on the dialog's
 * own state before checking requests and row order. Closing the dialog ends the coroutine, and
 * only then is the changed flag meaningful. Replies have to be registered before the action that
 * needs them, and the window and backend are rebuilt for each test.
 */
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/payroll/widgets/manage_organisations_dialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <QTimer>
#include <QToolButton>

using namespace norvane::test;

namespace {

const QString kOrgsPath = QStringLiteral("/api/auth/organisations/");

// Ids go after the list path's trailing slash and get one of their own: 2 gives
// /api/auth/organisations/2/.
QString manageOrgPath(qint64 id)
{
    return kOrgsPath + QString::number(id) + QLatin1Char('/');
}

// An empty code leaves the key out altogether instead of sending an empty string.
QJsonObject manageOrg(qint64 id, const QString &name, const QString &code = {})
{
    QJsonObject o{{"id", id}, {"name", name}};
    if (!code.isEmpty())
        o.insert("code", code);
    return o;
}

// Shared by the test and the running coroutine. done tells an answer of false apart from a dialog
// that has not answered yet, since changed starts as false too.
struct ManageOutcome
{
    bool done = false;
    bool changed = false;
};

// The list and the outcome are taken by value so that they live in the coroutine's frame;
// references could dangle, as open() returns while the dialog is still up. The context is a plain
// pointer, so the window has to outlive the dialog.
QCoro::Task<> manageRun(QWidget *context, QList<QJsonObject> orgs,
                        std::shared_ptr<ManageOutcome> out)
{
    out->changed =
        co_await manage_organisations_dialog::showManageOrganisationsDialog(context, orgs);
    // Set last, so that whoever waits for done can read changed at once.
    out->done = true;
}

} // namespace

// The organisations list: add, rename and delete against the fake backend.
class TstManageOrganisationsDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QWidget> m_window;
    std::shared_ptr<ManageOutcome> m_out;

    // Opens the dialog over the server's list and waits for its first refresh.
    ManageOrganisationsDialog *open(const QJsonArray &serverList)
    {
        // The same list serves as the reply to the first refresh and as the rows passed in, so the
        // refresh does not alter what a test starts with.
        m_backend->on("GET", kOrgsPath, FakeBackend::json(200, serverList));
        m_out = std::make_shared<ManageOutcome>();
        QList<QJsonObject> input;
        for (const QJsonValue &v : serverList)
            input << v.toObject();
        // The task object goes away when open() returns, but the coroutine runs on and reports
        // through m_out.
        QCoro::Task<> task = manageRun(m_window.get(), input, m_out);
        auto *dialog = qobject_cast<ManageOrganisationsDialog *>(
            waitForDialog(QStringLiteral("manageOrganisationsDialog")));
        // Waiting for the refresh keeps a late list reply from overwriting what the test does
        // next. A null return means the dialog did not come up or settle, so callers check it
        // first.
        if (!dialog || !waitUntil([&] { return !dialog->isRefreshing(); }))
            return nullptr;
        return dialog;
    }

    // Keeps the dialog's row order, which several tests compare.
    static QStringList names(ManageOrganisationsDialog *dialog)
    {
        QStringList out;
        for (const QJsonObject &o : dialog->organisations())
            out << o.value("name").toString();
        return out;
    }

    // Presses the row's Delete and confirms in the delete dialog once it may.
    static bool confirmDelete(ManageOrganisationsDialog *dialog, qint64 id)
    {
        // Callers register a GET reply with the organisation's users beforehand. The result is a
        // bool because a QVERIFY failing in here would leave just this helper and not the test.
        click(dialog, QStringLiteral("orgDelete_%1").arg(id));
        QDialog *ask = waitForDialog(QStringLiteral("organisationDeleteDialog"));
        if (!ask)
            return false;
        auto *confirm = child<QPushButton>(ask, "orgDeleteConfirm");
        if (!waitUntil([&] { return confirm->isEnabled(); }))
            return false;
        click(confirm);
        return true;
    }

    // Closes the dialog by the named button and waits for the coroutine to end. Read
    // m_out->changed after this, not before.
    bool finish(const QString &button)
    {
        click(openDialog(QStringLiteral("manageOrganisationsDialog")), button);
        return waitUntil([&] { return m_out->done; });
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window goes first, so that it is torn down while the backend still exists.
        m_window.reset();
        m_backend.reset();
    }

    void addKeepsNameOrderAndRefusalKeepsTheText()
    {
        auto *dialog = open({manageOrg(1, "Zeta Labs"), manageOrg(2, "alpha works")});
        QVERIFY(dialog);
        QCOMPARE(names(dialog), (QStringList{"Zeta Labs", "alpha works"})); // server's order
        auto *field = child<QLineEdit>(dialog, "orgsNewName");

        // A name of spaces alone must not start an add.
        typeText(field, "   ");
        click(dialog, "orgsAdd");
        QCOMPARE(m_backend->pendingReplies("POST", kOrgsPath), 0);

        m_backend->on("POST", kOrgsPath,
                      FakeBackend::json(400, QJsonObject{{"error", "That name is taken"}}));
        // The refused text stays in the field so that the user can correct it.
        typeText(field, "Zeta Labs");
        click(dialog, "orgsAdd");
        QVERIFY(waitUntil([&] { return dialog->error().has_value(); }));
        QVERIFY(waitForText(dialog, "That name is taken"));
        QCOMPARE(field->text(), QStringLiteral("Zeta Labs"));

        m_backend->on("POST", kOrgsPath, FakeBackend::json(201, manageOrg(9, "Beta Co")));
        typeText(field, "  Beta Co ");
        QTest::keyClick(field, Qt::Key_Return);
        // Checked before any waiting, because the old error has to go when the add starts and not
        // when its reply arrives.
        QVERIFY(!dialog->error().has_value()); // cleared when the add starts
        QVERIFY(waitUntil([&] { return !dialog->isAdding(); }));
        // last() skips the refused request made earlier. The spaces typed around the name are not
        // sent.
        QCOMPARE(m_backend->requests("POST", kOrgsPath).last().json().toObject(),
                 (QJsonObject{{"name", "Beta Co"}}));
        // The add sorts the whole list and ignores case: a case-sensitive order would put "alpha
        // works" after "Zeta Labs".
        QCOMPARE(names(dialog), (QStringList{"alpha works", "Beta Co", "Zeta Labs"}));
        QVERIFY(field->text().isEmpty());
        QVERIFY(finish("orgsDone"));
        QVERIFY(m_out->changed);
    }

    // An add that times out is settled by the list: the name there is a success, with one POST;
    // not there, the next press sends the same body under the same key.
    void timedOutAddIsCheckedInTheList_data()
    {
        QTest::addColumn<bool>("landed");
        QTest::newRow("landed") << true;
        QTest::newRow("lost") << false;
    }

    void timedOutAddIsCheckedInTheList()
    {
        QFETCH(bool, landed);
        auto *dialog = open({manageOrg(1, "Zeta Labs")});
        QVERIFY(dialog);
        QJsonArray after{manageOrg(1, "Zeta Labs")};
        if (landed)
            after.append(manageOrg(9, "Beta Co"));
        // Registered after open(), which sets its own GET reply. This one answers the check that
        // follows the timeout, with or without the new name.
        m_backend->on("GET", kOrgsPath, FakeBackend::json(200, after));
        m_backend->on("POST", kOrgsPath, FakeBackend::json(201, manageOrg(9, "Beta Co")));
        m_backend->hold("POST", kOrgsPath);
        // The idle limit is global, so it has to be restored even when a failed check returns
        // early; otherwise later tests would run with 200 ms.
        const auto restore = qScopeGuard([this] {
            net::setIdleLimit(net::defaultTimeout);
            m_backend->releaseAll();
        });
        typeText(dialog, "orgsNewName", "Beta Co");
        // Shortened only now, so that opening the dialog ran under the normal limit. The held POST
        // gets no reply and runs into it.
        net::setIdleLimit(std::chrono::milliseconds(200));
        click(dialog, "orgsAdd");
        // The button is disabled during the add, so a second press cannot send a second POST.
        QVERIFY(!child<QPushButton>(dialog, "orgsAdd")->isEnabled());
        QVERIFY(waitUntil([&] { return !dialog->isAdding(); }));
        net::setIdleLimit(net::defaultTimeout);
        QCOMPARE(m_backend->requests("POST", kOrgsPath).size(), 1);
        const QByteArray key = m_backend->requests("POST", kOrgsPath).first().header("Idempotency-Key");
        QVERIFY(!key.isEmpty());
        if (landed) {
            QCOMPARE(names(dialog), (QStringList{"Beta Co", "Zeta Labs"}));
            return;
        }
        // The name is not in the list, so the add counts as failed and the text is kept for
        // another try.
        QCOMPARE(names(dialog), QStringList{"Zeta Labs"});
        QCOMPARE(child<QLineEdit>(dialog, "orgsNewName")->text(), QStringLiteral("Beta Co"));
        m_backend->releaseAll();
        click(dialog, "orgsAdd");
        QVERIFY(m_backend->waitForRequests("POST", kOrgsPath, 2));
        QVERIFY(waitUntil([&] { return !dialog->isAdding(); }));
        // The same key lets a server recognise the retry as the same add, should the first request
        // have arrived after all.
        QCOMPARE(m_backend->requests("POST", kOrgsPath).at(1).header("Idempotency-Key"), key);
        // The GET reply still lacks Beta Co, so the row does not come from the list this time.
        QCOMPARE(names(dialog), (QStringList{"Beta Co", "Zeta Labs"}));
    }

    void renameSendsOnlyANewNameAndKeepsThePlace()
    {
        m_backend->on("PATCH", manageOrgPath(2),
                      FakeBackend::json(200, manageOrg(2, "Quellmar Consultancy", "QC")));
        auto *dialog = open({manageOrg(1, "Brevanta Capital"), manageOrg(2, "Quellmar"),
                             manageOrg(3, "Atlas")});
        QVERIFY(dialog);

        // Cancel, the same name and a blank name send nothing.
        const QList<QPair<QString, QString>> noOps{
            {"wfCancel", "Other"}, {"wfSubmit", "Quellmar"}, {"wfSubmit", " "}};
        for (const auto &[button, text] : noOps) {
            click(dialog, "orgRename_2");
            QDialog *ask = waitForDialog(QStringLiteral("wfFormDialog"));
            QVERIFY(ask);
            typeText(ask, "orgRenameField", text);
            // A typed name is not dropped without asking (the question runs its own loop here).
            auto asked = std::make_shared<bool>(false);
            if (button == QLatin1String("wfCancel")) {
                // The click on Cancel below does not return until the question is answered, so a
                // timer started beforehand has to answer it. As a child of the form it goes away
                // with it.
                auto *answer = new QTimer(ask);
                answer->setInterval(20);
                QObject::connect(answer, &QTimer::timeout, answer, [answer, asked] {
                    if (QDialog *guard = openDialog(QStringLiteral("leaveGuardDialog"))) {
                        // Stopped before the click, so that a further tick cannot answer the same
                        // question twice.
                        answer->stop();
                        *asked = true;
                        click(guard, QStringLiteral("leaveGuardDiscard"));
                    }
                });
                answer->start();
            }
            click(ask, button);
            QVERIFY(waitUntil([] { return !openDialog(QStringLiteral("wfFormDialog")); }));
            // Only Cancel with a changed name asks; submitting the same or a blank name closes the
            // form without a question.
            QCOMPARE(*asked, button == QLatin1String("wfCancel"));
            QCOMPARE(m_backend->pendingReplies("PATCH", manageOrgPath(2)), 0);
        }

        click(dialog, "orgRename_2");
        QDialog *ask = waitForDialog(QStringLiteral("wfFormDialog"));
        QVERIFY(ask);
        typeText(ask, "orgRenameField", " Quellmar Consultancy ");
        QTest::keyClick(child<QLineEdit>(ask, "orgRenameField"), Qt::Key_Return);
        // Wait for the request first: before the rename starts busyId() may still be empty, and
        // the next wait would pass too early.
        QVERIFY(m_backend->waitForRequests("PATCH", manageOrgPath(2), 1));
        QVERIFY(waitUntil([&] { return !dialog->busyId(); }));
        QCOMPARE(m_backend->requests("PATCH", manageOrgPath(2)).first().json().toObject(),
                 (QJsonObject{{"name", "Quellmar Consultancy"}}));
        // Unlike an add, a rename does not sort: sorted, Atlas would come first.
        QCOMPARE(names(dialog), (QStringList{"Brevanta Capital", "Quellmar Consultancy", "Atlas"}));
        // The row was opened without a code, so this text can only come from the PATCH reply.
        QVERIFY(waitForText(dialog, "QC"));
        QVERIFY(finish("orgsClose"));
        QVERIFY(m_out->changed);
    }

    void deleteMovesPeopleToTheChosenOrganisation()
    {
        m_backend->on("GET", manageOrgPath(1),
                      FakeBackend::json(200, QJsonObject{{"users", QJsonArray{}}}));
        m_backend->on(
            "GET", manageOrgPath(2),
            FakeBackend::json(200, QJsonObject{{"users", QJsonArray{QJsonObject{
                                                             {"full_name", "Asha Rao"},
                                                             {"username", "asha"}}}}}));
        // Two forms of success are covered: 204 with no body here, and 200 with an empty object
        // for the second organisation.
        m_backend->on("DELETE", manageOrgPath(1), FakeBackend::empty(204));
        m_backend->on("DELETE", manageOrgPath(2), FakeBackend::json(200, QJsonObject{}));
        auto *dialog = open({manageOrg(1, "Empty Co"), manageOrg(2, "Quellmar"),
                             manageOrg(3, "Brevanta Capital")});
        QVERIFY(dialog);

        // Nobody in it: no target.
        QVERIFY(confirmDelete(dialog, 1));
        QVERIFY(m_backend->waitForRequests("DELETE", manageOrgPath(1), 1));
        QVERIFY(waitUntil([&] { return !dialog->busyId(); }));
        // reassign_to is sent as an explicit null and not left out.
        QCOMPARE(m_backend->requests("DELETE", manageOrgPath(1)).first().json().toObject(),
                 (QJsonObject{{"reassign_to", QJsonValue::Null}}));
        QCOMPARE(names(dialog), (QStringList{"Quellmar", "Brevanta Capital"}));

        // With people: the only other organisation is the target. While it runs the row
        // spins, the other rows wait, and adding still works.
        m_backend->hold("DELETE", manageOrgPath(2));
        m_backend->on("POST", kOrgsPath, FakeBackend::json(201, manageOrg(4, "New Co")));
        QVERIFY(confirmDelete(dialog, 2));
        // The DELETE has to be held at the backend before the checks below, which look at the
        // dialog while it is running.
        QVERIFY(m_backend->waitForHeld("DELETE", manageOrgPath(2), 1));
        QVERIFY(waitUntil([&] { return findChildWidget<QWidget>(dialog, "orgBusy_2"); }));
        QVERIFY(!child<QToolButton>(dialog, "orgDelete_3")->isEnabled());
        QVERIFY(!child<QToolButton>(dialog, "orgRename_3")->isEnabled());
        typeText(dialog, "orgsNewName", "New Co");
        click(dialog, "orgsAdd");
        QVERIFY(m_backend->waitForRequests("POST", kOrgsPath, 1));
        QVERIFY(waitUntil([&] { return !dialog->isAdding(); }));
        m_backend->release("DELETE", manageOrgPath(2));
        QVERIFY(waitUntil([&] { return !dialog->busyId(); }));
        // After the first delete, organisation 3 was the only one left besides 2. New Co arrived
        // once the request was already out, so it does not affect the target.
        QCOMPARE(m_backend->requests("DELETE", manageOrgPath(2)).first().json().toObject(),
                 (QJsonObject{{"reassign_to", 3}}));
        QCOMPARE(names(dialog), (QStringList{"Brevanta Capital", "New Co"}));
    }

    void failedDeleteShowsTheTextAndNoChangeAnswersFalse()
    {
        m_backend->on("GET", manageOrgPath(1),
                      FakeBackend::json(200, QJsonObject{{"users", QJsonArray{}}}));
        // The error body carries no text, so the dialog falls back to its own message.
        m_backend->on("DELETE", manageOrgPath(1), FakeBackend::json(500, QJsonObject{}));
        auto *dialog = open({manageOrg(1, "Empty Co")});
        QVERIFY(dialog);
        QVERIFY(confirmDelete(dialog, 1));
        QVERIFY(waitUntil([&] { return dialog->error().has_value(); }));
        QCOMPARE(*dialog->error(), QStringLiteral("Failed to delete organisation"));
        QCOMPARE(names(dialog), QStringList{"Empty Co"});
        // The row is usable again after the failure, so the delete can be retried.
        QVERIFY(child<QToolButton>(dialog, "orgDelete_1")->isEnabled());
        QVERIFY(finish("orgsDone"));
        QVERIFY(!m_out->changed);
    }

    // A list that fails to load is told under the rows the page gave, with Retry, and never
    // reads "No organisations yet."; Retry brings the server's list and the line goes.
    void failedLoadIsToldWithRetry()
    {
        // open() is not used here because it would register a successful list. The sequence fails
        // the first load and answers the retry.
        m_backend->onSequence(
            "GET", kOrgsPath,
            {FakeBackend::json(500, QJsonObject{{"detail", "Directory is offline"}}),
             FakeBackend::json(200, QJsonArray{manageOrg(1, "Acme Ltd")})});
        m_out = std::make_shared<ManageOutcome>();
        QCoro::Task<> task = manageRun(m_window.get(), {}, m_out);
        auto *dialog = qobject_cast<ManageOrganisationsDialog *>(
            waitForDialog(QStringLiteral("manageOrganisationsDialog")));
        QVERIFY(dialog);
        QVERIFY(waitUntil([&] { return !dialog->isRefreshing(); }));
        auto *line = dialog->findChild<ErrorRetryBlock *>("orgsLoadFailure");
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        QVERIFY(line->message().startsWith("Organisations could not be loaded: "));
        QVERIFY(line->message().contains("Directory is offline"));
        // An empty list that failed to load must not look like one that is really empty, so the
        // label must not exist at all.
        QVERIFY(!dialog->findChild<QLabel *>("orgsEmpty"));
        click(line, "errorRetryButton");
        QVERIFY(waitUntil([&] { return names(dialog) == QStringList{"Acme Ltd"}; }));
        QTRY_VERIFY(!line->isVisible());
        QVERIFY(finish("orgsClose"));
    }

    void emptyListSaysSo()
    {
        auto *dialog = open({});
        QVERIFY(dialog);
        // The same empty rows as in the failed load, but the server confirmed them, so the text is
        // right here.
        QVERIFY(waitForText(dialog, "No organisations yet."));
        QVERIFY(finish("orgsClose"));
        QVERIFY(!m_out->changed);
    }
};
NORVANE_TEST(TstManageOrganisationsDialog)
#include "tst_manage_organisations_dialog.moc"
