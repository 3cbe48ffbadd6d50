/*
 * Checks the team list screen against a fake backend and a fake secure store: who gets to see the
 * team, how good, empty, failed and partly unreadable answers look, and which of several loads
 * wins. The screen takes the user's role from the store before it asks for the team, so a test
 * stores the role and sets the answer before showing the screen. Most tests do this through
 * open(); the time limit test sets up by hand, because it needs its hold in place first. Results
 * are read both from the screen's state and members and from the labels on show.
 */
#include "support/norvane_test.h"
#include "support/newest_load.h"
#include "support/fake_secure_store.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/session/token_storage.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/loaded_state.h"
#include "features/users/screens/team_list_screen.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <utility>

using namespace norvane::test;

namespace {

// The Retry of the shown failure.
QWidget *teamRetry(QWidget *root)
{
    // Visibility is judged relative to the root, so hidden leftovers are skipped. The result is
    // null until a failure is on show, which is why tests wait for it before they click.
    for (QWidget *w : root->findChildren<QWidget *>("errorRetryButton"))
        if (w->isVisibleTo(root))
            return w;
    return nullptr;
}

// Keeps the order of the screen's members, so a comparison with a list checks order and count as
// well as names.
QStringList memberNames(const TeamListScreen &screen)
{
    QStringList names;
    for (const QJsonObject &m : screen.members())
        names << m.value("username").toString();
    return names;
}

// The id stays 1 whatever the name, so the name alone tells which answer is on show.
QJsonArray teamOf(const QString &name)
{
    return QJsonArray{QJsonObject{{"id", 1}, {"username", name}, {"role", "USER"}}};
}

// The label's whole text has to match; a label that merely contains the text does not count.
bool teamScreenShows(QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    return false;
}

} // namespace

// The LMS team list: who may see it, its answer's faces and the role colours.
class TstTeamListScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Stores the role before the screen is built, and with std::nullopt stores none. The backend
    // is kept in a member, so it outlives the screen handed to the caller and can be given new
    // answers while the screen is open.
    std::unique_ptr<TeamListScreen> open(const std::optional<QString> &role,
                                         const FakeBackend::Response &answer =
                                             FakeBackend::json(200, QJsonArray{}))
    {
        m_backend = signedInBackend();
        m_backend->on("GET", "/api/auth/team/", answer);
        if (role)
            fakeSecureStore().values.insert(TokenStorage::kLmsRole, *role);
        auto screen = std::make_unique<TeamListScreen>();
        screen->resize(900, 700);
        screen->show();
        return screen;
    }

private slots:
    void whoSeesTheTeam_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("sees");
        QTest::newRow("TL") << "TL" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("OFFICER") << "OFFICER" << false;
        QTest::newRow("USER") << "USER" << false;
    }
    void whoSeesTheTeam()
    {
        QFETCH(QString, role);
        QFETCH(bool, sees);
        const QJsonArray team{QJsonObject{{"id", 1}, {"username", "asha"}, {"role", "USER"}},
                              QJsonObject{{"id", 2}, {"username", "ravi"}, {"role", "TL"}}};
        auto screen = open(role, FakeBackend::json(200, team));
        // TL and ADMIN may see the team; for the others the screen has to end in Denied, not in
        // Failed or an empty list.
        const auto wanted = sees ? TeamListScreen::State::Loaded : TeamListScreen::State::Denied;
        QTRY_COMPARE(screen->state(), wanted);
        if (sees) {
            QCOMPARE(screen->members().size(), 2);
            auto *list = screen->findChild<QListView *>("teamList");
            QTRY_VERIFY(list);
            QCOMPARE(list->model()->rowCount(), 2);
            // The second row shows the second member, so the model keeps the order of the answer.
            QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("ravi"));
            QTRY_VERIFY(teamScreenShows(screen.get(), "My Team"));
        } else {
            QTRY_VERIFY(teamScreenShows(screen.get(), "Access Denied"));
            // The refusal comes from the stored role alone; the server is not asked at all.
            QVERIFY(m_backend->requests("GET", "/api/auth/team/").isEmpty());
        }
    }

    // Without a stored role nothing spins forever: a failure with Retry.
    void noStoredRoleFailsWithRetry()
    {
        auto screen = open(std::nullopt);
        QTRY_COMPARE(screen->state(), TeamListScreen::State::Failed);
        // The role is missing, so the load fails before any request is made.
        QVERIFY(m_backend->requests("GET", "/api/auth/team/").isEmpty());
        QTRY_VERIFY(teamRetry(screen.get()));
        // The role is stored only now, so Retry has to read the store again to succeed. The count
        // of 1 below is therefore its request.
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        click(teamRetry(screen.get()));
        QTRY_COMPARE(screen->state(), TeamListScreen::State::Loaded);
        QCOMPARE(m_backend->requests("GET", "/api/auth/team/").size(), 1);
    }

    // A member that cannot be read (no readable id, not an object) is left out and counted
    // aloud.
    void unreadableMembersAreCounted()
    {
        // The first member has no role and still counts as readable. The other two, one with an id
        // that is not a number and one that is no object, make the 2 in the notice.
        const QJsonArray team{QJsonObject{{"id", 1}, {"username", "asha"}},
                              QJsonObject{{"id", "abc"}, {"username", "x"}}, 7};
        auto screen = open(QStringLiteral("TL"), FakeBackend::json(200, team));
        QTRY_COMPARE(screen->state(), TeamListScreen::State::Loaded);
        QCOMPARE(screen->members().size(), 1);
        QTRY_VERIFY(teamScreenShows(screen.get(), LoadedStateView::skippedText(2)));
    }

    void emptyAndFailedAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // An empty list is a good answer with a text of its own, not a failure.
        QTest::newRow("empty list") << 200 << QByteArray("[]") << "No team members found";
        // The body is a valid list, so it is the status alone that makes this a failure.
        QTest::newRow("server error") << 500 << QByteArray("[]") << "Failed to load team";
        // A list wrapped in an object is turned down even with status 200; the answer has to be a
        // bare array.
        QTest::newRow("not a list") << 200 << QByteArray("{\"results\": []}") << "Failed to load team";
    }
    void emptyAndFailedAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        auto screen = open(QStringLiteral("TL"), FakeBackend::bytes(status, body, "application/json"));
        QTRY_VERIFY(teamScreenShows(screen.get(), text));
        // True for the 500 row and for the row whose body starts with a brace. The empty list is
        // already a success and has nothing to retry.
        if (status != 200 || !body.startsWith('[')) {
            // A failure offers Retry.
            m_backend->on("GET", "/api/auth/team/", FakeBackend::json(200, QJsonArray{}));
            QTRY_VERIFY(teamRetry(screen.get()));
            click(teamRetry(screen.get()));
            QTRY_VERIFY(teamScreenShows(screen.get(), "No team members found"));
        }
    }

    // A second load takes over; the first one's answer, arriving last, is dropped.
    void newestLoadWins()
    {
        auto screen = open(QStringLiteral("TL"), FakeBackend::json(200, teamOf("asha")));
        QTRY_COMPARE(screen->state(), TeamListScreen::State::Loaded);
        // Two loads overlap here: the older one is answered with "old", the newer one with "new",
        // and only "new" may remain.
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", "/api/auth/team/", FakeBackend::json(200, teamOf("old")),
                         FakeBackend::json(200, teamOf("new")),
                         [&] { detach(screen->load()); },
                         [&] {
                             return screen->state() == TeamListScreen::State::Loaded &&
                                    memberNames(*screen) == QStringList{"new"};
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A load past the time limit fails with Retry, and Retry loads again at once; the stuck
    // answer, arriving last, changes nothing.
    void retryAfterTheLimit()
    {
        m_backend = signedInBackend();
        // Shared pointers, because the handlers are stored in the backend, which lives on after
        // this function's locals are gone.
        auto stuck = std::make_shared<bool>(true);
        m_backend->onHandler("GET", "/api/auth/team/", [stuck](const RecordedRequest &) {
            return FakeBackend::json(200, teamOf(*stuck ? "old" : "new"));
        });
        auto first = std::make_shared<bool>(true);
        // std::exchange gives true the first time and false from then on, so the first request is
        // held and the one sent by Retry goes straight through.
        m_backend->hold("GET", "/api/auth/team/", [first](const RecordedRequest &) {
            return std::exchange(*first, false);
        });
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        TeamListScreen screen;
        screen.resize(900, 700);
        screen.show();
        QVERIFY(m_backend->waitForHeld("GET", "/api/auth/team/", 1));
        // The page may be built again (a layout switch): every block on show gets the short
        // limit once.
        LoadedStateView *view = nullptr;
        QSet<LoadedStateView *> limited;
        // QTRY_VERIFY runs this function again until it gives true. Each pass shortens the limit
        // of blocks it has not met before and stops at a visible one that has failed.
        QTRY_VERIFY([&] {
            for (LoadedStateView *v : screen.findChildren<LoadedStateView *>("teamLoaded")) {
                if (v->isVisible() && v->phase() == LoadedStateView::Phase::Failed) {
                    view = v;
                    return true;
                }
                // The set keeps the limit from being set again on each pass; a block that turns up
                // later still gets its own.
                if (!limited.contains(v)) {
                    limited.insert(v);
                    v->setLoadLimit(std::chrono::milliseconds(200));
                }
            }
            return false;
        }());
        // The text sets this failure apart from one sent by the server: no answer has come yet.
        QCOMPARE(view->message(), LoadedStateView::timeoutText());

        *stuck = false;
        // The flag is turned before the click, so Retry's answer names "new" while the first
        // request is still held.
        QTRY_VERIFY(teamRetry(&screen));
        click(teamRetry(&screen));
        QTRY_COMPARE(memberNames(screen), QStringList{"new"});
        QCOMPARE(screen.state(), TeamListScreen::State::Loaded);

        // The count is taken before the release, so the wait below ends only when one more reply,
        // the late one, has gone out.
        const int before = m_backend->replyCount("GET", "/api/auth/team/");
        *stuck = true;
        m_backend->release("GET", "/api/auth/team/");
        QVERIFY(m_backend->waitForReplies("GET", "/api/auth/team/", before + 1));
        // Leaves the screen time to act on the late reply; checked at once, the names would be
        // unchanged even if it were about to be taken in.
        QTest::qWait(50);
        QCOMPARE(memberNames(screen), QStringList{"new"});
        QCOMPARE(screen.state(), TeamListScreen::State::Loaded);
    }

    void roleColours()
    {
        QCOMPARE(TeamListScreen::roleColor("TL"), QRgb(0xFF673AB7));
        QCOMPARE(TeamListScreen::roleColor("USER"), theme::primary);
        QCOMPARE(TeamListScreen::roleColor("OFFICER"), theme::primary);
        // ADMIN may see the team but has no colour of its own here: it gets the same grey as an
        // empty role.
        QCOMPARE(TeamListScreen::roleColor("ADMIN"), palette::grey500);
        QCOMPARE(TeamListScreen::roleColor(QString()), palette::grey500);
    }
};
NORVANE_TEST(TstTeamListScreen)
#include "tst_team_list_screen.moc"
