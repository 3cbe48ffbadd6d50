#include "harness/devserver_process.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/platform_noise.h"
#include "walk_checks.h"

#include "app/norvane_app.h"
#include "app/routes.h"
#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/screen_openers.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/leads/widgets/lead_chat_dock.h"
#include "features/shell/services/notification_store.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

QStringList &capturedWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler &previousHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !norvane::test::isPlatformNoise(message))
        capturedWarnings() << message;
    if (previousHandler())
        previousHandler()(type, context, message);
}

// The longest an animation may take to end before it counts as one that does not: the walk
// waits for it however slowly the machine runs.
constexpr int kAnimationCapMs = 10000;

// Waits until no request of the application is running, nothing works on the thread pool, no
// shown block loads and nothing animates, and the page has had time to settle.
void settle()
{
    QTest::qWait(60);
    // Whether a wait below had to wait: the condition did not hold at once.
    const auto waitFor = [](const auto &done, int timeout) {
        if (done())
            return false;
        (void)walk::waitUntil(done, timeout);
        return true;
    };
    // What the end of one wait starts (a load's next request, the entrance of the rows an
    // answer brought) is waited for in the next round; a round with nothing to wait for ends it.
    for (int round = 0; round < 6; ++round) {
        bool waited =
            waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 4000);
        waited |= waitFor(
            [] {
                const QList<QNetworkReply *> replies =
                    net::client().findChildren<QNetworkReply *>();
                return std::none_of(replies.cbegin(), replies.cend(),
                                    [](QNetworkReply *r) { return r->isRunning(); });
            },
            4000);
        // A shown loaded-state block that still loads (a load of several requests in turn).
        waited |= waitFor(
            [] {
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    const auto states = top->findChildren<LoadedStateView *>();
                    for (const LoadedStateView *s : states)
                        if (s->isVisible() && s->phase() == LoadedStateView::Phase::Loading)
                            return false;
                }
                return true;
            },
            4000);
        // Entrance fades, slides and typed-in headlines end before the picture is taken; one
        // still running after the cap is told as a warning.
        waited |= walk::waitForAnimations(kAnimationCapMs);
        if (!waited)
            break;
        // What an answer or an animation's end started gets its turns.
        QTest::qWait(60);
    }
    // What the last turns queued (a render a resize asked for, the showing of the widgets it
    // made) runs before the picture, however slowly the machine went through the wait.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// What a person would see as broken and stays so: a finding of a page still changing (a text
// set a moment before its layout ran) must be there again a little later to count.
// shot: the window's picture just taken, if any (see walk::inspect).
QList<walk::Finding> steadyFindings(QWidget *window, const QImage &shot = QImage())
{
    const QList<walk::Finding> first = walk::inspect(window, nullptr, shot);
    if (first.isEmpty())
        return first;
    QTest::qWait(300);
    const QList<walk::Finding> again = walk::inspect(window);
    QSet<QString> keys;
    for (const walk::Finding &f : again)
        keys.insert(f.key());
    QList<walk::Finding> steady;
    for (const walk::Finding &f : first)
        if (keys.contains(f.key()))
            steady.append(f);
    return steady;
}

// A picture saved with the fastest compression: the same pixels in a sixth more room, for a
// third less of the time the saving takes.
void savePicture(const QImage &picture, const QString &path)
{
    picture.save(path, "PNG", 80);
}

QString fileNameOf(const QString &route)
{
    QString name = route;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    return name.isEmpty() ? QStringLiteral("_root") : name;
}

// NORVANE_WALK_SHARD ("2/4") walks the second of four parts of the route list: every fourth
// route from the second on. Without it the whole list is one part.
std::pair<int, int> shardOf()
{
    const QStringList parts = qEnvironmentVariable("NORVANE_WALK_SHARD").split(QLatin1Char('/'));
    const int index = parts.size() == 2 ? parts.at(0).toInt() : 0;
    const int count = parts.size() == 2 ? parts.at(1).toInt() : 0;
    if (count < 1 || index < 1 || index > count)
        return {1, 1};
    return {index, count};
}

// The lines of a list file, without its comments; a line's own "   #" reason is cut off.
QSet<QString> listLines(const QString &path)
{
    QSet<QString> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.insert(line.section(QStringLiteral("   #"), 0, 0).trimmed());
    }
    return lines;
}

QSet<QString> knownFindings()
{
    return listLines(QStringLiteral(NORVANE_WALK_KNOWN));
}

// What a failed first load may leave on show (route|kind|where), each with its reason.
QSet<QString> allowedAfterFailure()
{
    return listLines(QStringLiteral(NORVANE_WALK_FAILED_ALLOWED));
}

// What a press of another view, or a sheet or dialog opened again, may leave untold with the
// backend out of reach (route > another view press|kind|where, route > opened with the backend
// away opening|kind|where), each with its reason.
QSet<QString> allowedForOtherViews()
{
    return listLines(QStringLiteral(NORVANE_WALK_OTHER_VIEW_ALLOWED));
}

// Closes the menus, sheets and dialogs an opener showed.
void closeWhatOpened(QWidget &window, Navigator *nav)
{
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (SheetHost *sheet : window.findChildren<SheetHost *>())
        if (sheet->isOpen())
            sheet->done();
    while (!nav->isTopRoute(nav->currentPage()) && nav->pop()) {
    }
    for (QDialog *dialog : window.findChildren<QDialog *>())
        if (dialog->isVisible())
            dialog->reject();
    QTest::qWait(30);
}

} // namespace

// Signs a development user in against the development backend and opens every registered
// route at two window sizes, saving each picture under the build folder and failing on what a
// person would see as broken that is not already listed in known_findings.txt (and on a listed
// finding that is gone, so that the list only shrinks).
class ScreenWalk : public QObject
{
    Q_OBJECT

protected:
    virtual QString user() const = 0;
    virtual QString portal() const = 0;

private:
    devserver_test::DevServer m_server;
    QNetworkAccessManager m_nam;
    qsizetype m_noRouteSeen = 0;

    // The requests answered "no route" since the last look, named by the screen that sent them.
    void takeNoRoutes(const QString &screen, QStringList *into)
    {
        const QStringList all = devserver_test::noRouteRequests(m_nam, m_server);
        for (qsizetype i = m_noRouteSeen; i < all.size(); ++i)
            into->append(screen + QStringLiteral(": ") + all.at(i));
        m_noRouteSeen = all.size();
    }

    QString home() const
    {
        if (portal() == QLatin1String("HRMS"))
            return routes::hrmsHome;
        if (portal() == QLatin1String("LMS"))
            return routes::lmsHome;
        return routes::crmHome;
    }

    // The portals' roots: every other page is opened from one of them and has a way back.
    static bool isRoot(const QString &route)
    {
        return route == routes::crmHome || route == routes::hrmsHome || route == routes::lmsHome;
    }

    // The page a menu, link or card opens a page from: a blank one stands for it (the portal's
    // home would keep loading under every page and slow each picture down).
    static inline const QString below = QStringLiteral("/walk/below");

    // The smallest window every page must fit.
    static constexpr QSize smallest{1280, 720};

    // Only the page below on the stack.
    static void belowAlone(Navigator *nav)
    {
        if (nav->pageRoutes() == QStringList{below})
            return;
        LeaveGuard::Bypass quiet;
        detach(nav->pushAndRemoveAll(below));
        QTest::qWait(30);
    }

    // The backend out of reach (down) or back.
    void setDown(bool down)
    {
        ApiConfig::setBaseUrl(down ? QStringLiteral("http://127.0.0.1:1")
                                   : QStringLiteral("http://127.0.0.1:%1").arg(m_server.port));
    }

    // A root opens alone; any other page over another, as its menu opens it.
    void openRoute(Navigator *nav, const QString &route)
    {
        if (nav->routeKind(route) == Navigator::RouteKind::Page && isRoot(route)) {
            LeaveGuard::Bypass quiet;
            detach(nav->pushAndRemoveAll(route));
        } else {
            belowAlone(nav);
            capturedWarnings().clear();
            detach(nav->push(route));
        }
    }

    // Presses what opens something on page (see walk::pressFindings), its pictures beside the
    // page's; a press that took the page away opens it again as the walk opened it.
    walk::Presses pressAll(QWidget *page, const QString &route, Navigator *nav, QWidget &window,
                           const QString &out, QSet<QString> &pressedBefore)
    {
        walk::PressHooks hooks;
        hooks.settle = settle;
        hooks.picture = [&](const QString &press, QWidget *popup) {
            const QString shot = out + QLatin1Char('/') + fileNameOf(route) +
                                 QStringLiteral("__pressed_") + fileNameOf(press);
            const QImage picture = window.grab().toImage();
            savePicture(picture, shot + QStringLiteral(".png"));
            if (popup)
                savePicture(popup->grab().toImage(), shot + QStringLiteral("_popup.png"));
            return picture;
        };
        hooks.reopen = [&]() -> QWidget * {
            if (isRoot(route)) {
                LeaveGuard::Bypass quiet;
                detach(nav->pushAndRemoveAll(route));
            } else {
                belowAlone(nav);
                detach(nav->push(route));
            }
            settle();
            return nav->currentRoute() == route ? nav->currentPage() : nullptr;
        };
        // The lead chat's open flag is shared by every page of the run: put back as it was.
        const bool chatOpen = LeadChatDock::isOpen();
        walk::Presses presses = walk::pressFindings(page, nav, hooks, &pressedBefore);
        if (LeadChatDock::isOpen() != chatOpen) {
            LeadChatDock flag;
            flag.toggle();
        }
        return presses;
    }

private slots:
    void initTestCase()
    {
        // Answers at once: the made-up delays of the fixtures are waits for nothing here.
        QVERIFY(m_server.start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES),
                               {QStringLiteral("--no-delays")}));
        norvane::test::installFakePlatform();
        AppTheme::apply(*qApp); // as the application looks
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.port));
        norvane::test::await(TokenStorage::clear());
        norvane::test::await(AuthService::login(user(), QStringLiteral("walk"), portal()));
        previousHandler() = qInstallMessageHandler(recordWarnings);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler());
        LmsAccess::resetForTesting();
        NotificationStore::instance()->clear();
        crmShellActive = false;
    }

    void everyRoute_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void everyRoute()
    {
        QFETCH(QSize, size);
        QWidget window;
        window.setObjectName(QStringLiteral("walkWindow"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *stack = new QStackedWidget(&window);
        layout->addWidget(stack);
        auto *nav = new Navigator(stack, &window);
        Navigator::setInstance(nav);
        NorvaneApp::registerRoutes(*nav);
        nav->registerRoute(below, [](const QVariantMap &) { return new QWidget; });
        // The window keeps the size it names: a page needing more room than it gives is a
        // finding, never a larger window for the pages after it.
        window.setFixedSize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QString out = QStringLiteral(NORVANE_WALK_OUT "/%1/%2x%3")
                                .arg(user())
                                .arg(size.width())
                                .arg(size.height());
        QDir().mkpath(out);
        const QSet<QString> known = knownFindings();
        const QSet<QString> allowed = allowedAfterFailure();
        const QSet<QString> allowedViews = allowedForOtherViews();
        QStringList fresh;
        QSet<QString> seen;
        QStringList unopened;
        QStringList noRoute;
        const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        // A finding of a place (a route, or a route and what was pressed or opened in it) is told
        // once per user and size, unless it is a known one.
        const auto tell = [&](const QString &place, const walk::Finding &f) {
            const QString key = user() + QLatin1Char('|') + sizeName + QLatin1Char('|') + place +
                                QLatin1Char('|') + f.key();
            if (seen.contains(key))
                return;
            seen.insert(key);
            if (!known.contains(key))
                fresh << key + QStringLiteral("   (") + f.detail + QLatin1Char(')');
        };
        // Every page fits the room a 1280x720 window gives it, at the larger size too (a page
        // that takes all a larger window gives keeps it from shrinking).
        const QSize room = stack->size().boundedTo(stack->size() - (size - smallest));
        // A window that grew is a finding, and is put back to its size before the next look.
        const auto roomFindings = [&] {
            QList<walk::Finding> out = walk::sizeFindings(&window, size);
            window.setFixedSize(size);
            return out + walk::roomFindings(stack, room);
        };
        const auto [shard, shards] = shardOf();
        int walkable = 0;
        // The controls of the frames the pages share are pressed on the first page that shows them.
        QSet<QString> pressedBefore;
        struct
        {
            int pages = 0;
            int presses = 0;
            int openings = 0;
            qint64 ms = 0;
            qint64 failedMs = 0; // the pages opened again with the backend out of reach
            int viewPresses = 0; // presses of another view, the backend out of reach
            qint64 viewMs = 0;
            int awayOpenings = 0; // sheets and dialogs opened again, the backend out of reach
            qint64 awayMs = 0;
        } pressed;
        QElapsedTimer walkClock;
        walkClock.start();

        detach(nav->pushAndRemoveAll(home()));
        settle();
        // NORVANE_WALK_ROUTES (a pattern) walks only the routes it matches.
        const QRegularExpression only(qEnvironmentVariable("NORVANE_WALK_ROUTES"));
        QSet<QString> walked;
        for (const QString &route : nav->routeNames()) {
            if (route == routes::splash || route == routes::login || route == below)
                continue;
            if (walkable++ % shards != shard - 1)
                continue;
            if (!only.pattern().isEmpty() && !only.match(route).hasMatch())
                continue;
            walked.insert(route);
            // Told as it opens, so a walk that dies names the route it died on.
            qInfo().noquote() << "walk:" << route;
            capturedWarnings().clear();
            // A message of the screen before is not this screen's.
            SnackBar::hideAll();
            const Navigator::RouteKind kind = nav->routeKind(route);
            openRoute(nav, route);
            settle();
            const bool opened =
                kind == Navigator::RouteKind::Page ? nav->currentRoute() == route : nav->canPop();
            const QString picture = out + QLatin1Char('/') + fileNameOf(route) + QStringLiteral(".png");
            // A route that opened nothing leaves the page before on show: no picture of it.
            // The picture is the one the checks look at, unless putting back a window that grew
            // changes what they see.
            QImage shot;
            if (opened) {
                shot = window.grab().toImage();
                savePicture(shot, picture);
            } else {
                unopened << route;
                QFile::remove(picture);
            }
            if (window.size() != size)
                shot = QImage();
            QList<walk::Finding> findings = roomFindings();
            findings += steadyFindings(&window, shot);
            for (const QString &w : std::as_const(capturedWarnings()))
                findings.append({QStringLiteral("warning"), w.left(160), QString()});
            for (const walk::Finding &f : std::as_const(findings)) {
                tell(route, f);
            }
            // The openings that opened a sheet or a dialog, with what they showed: opened again
            // with the backend out of reach below, at the first size.
            QHash<QString, QSet<QString>> declaredOpened;
            QList<walk::OpenedBy> pressedOpened;
            // Then every sheet, dialog and menu the screen declares, opened as a user would.
            if (opened) {
                const auto openers = screen_openers::of(nav->currentPage());
                for (const auto &[name, open] : openers) {
                    capturedWarnings().clear();
                    open();
                    settle();
                    const QString shot =
                        fileNameOf(route) + QStringLiteral("__") + fileNameOf(name);
                    QImage picture = window.grab().toImage();
                    savePicture(picture, out + QLatin1Char('/') + shot + QStringLiteral(".png"));
                    for (QWidget *popup : QApplication::topLevelWidgets())
                        if (popup != &window && popup->isVisible() &&
                            (popup->windowFlags() & Qt::Popup))
                            savePicture(popup->grab().toImage(),
                                        out + QLatin1Char('/') + shot + QStringLiteral("_popup.png"));
                    if (window.size() != size)
                        picture = QImage();
                    QList<walk::Finding> more = roomFindings();
                    more += steadyFindings(&window, picture);
                    for (const QString &w : std::as_const(capturedWarnings()))
                        more.append({QStringLiteral("warning"), w.left(160), QString()});
                    for (const walk::Finding &f : std::as_const(more)) {
                        tell(route + QStringLiteral(" > ") + name, f);
                    }
                    takeNoRoutes(route + QStringLiteral(" > ") + name, &noRoute);
                    if (size == smallest)
                        if (QWidget *what = walk::sheetOrDialogOver(&window))
                            declaredOpened.insert(name, walk::failedLoadKeys(what));
                    closeWhatOpened(window, nav);
                }
            }
            // Then what the user does on the page: typing in a search, a choice in a drop-down
            // and the way back keep what they should.
            if (opened && kind == Navigator::RouteKind::Page) {
                // A check may take the page away (a choice that replaces it): the next one
                // then has no page to look at.
                QPointer<QWidget> page = nav->currentPage();
                QList<walk::Finding> kept;
                // A failed reload keeps the rows on show, its notices within the room: looked
                // at once, at the first size.
                if (size == QSize(1280, 720))
                    kept += walk::reloadFindings(
                        page, [this](bool down) { setDown(down); }, settle, roomFindings);
                // What opens something is pressed on the page as it loaded, before a search or a
                // choice narrows it: at the first size, where it has the least room (the presses
                // take as long as the rest of the walk at a size).
                if (size == QSize(1280, 720) && page && nav->currentPage() == page) {
                    capturedWarnings().clear();
                    QElapsedTimer pressClock;
                    pressClock.start();
                    const walk::Presses presses =
                        pressAll(page, route, nav, window, out, pressedBefore);
                    pressed.ms += pressClock.elapsed();
                    page = presses.page;
                    ++pressed.pages;
                    pressed.presses += presses.presses;
                    pressed.openings += presses.openings;
                    pressedOpened = presses.opened;
                    QList<std::pair<QString, walk::Finding>> found = presses.findings;
                    for (const QString &w : std::as_const(capturedWarnings()))
                        found.append({QStringLiteral("(a press)"),
                                      {QStringLiteral("warning"), w.left(160), QString()}});
                    for (const auto &[press, f] : std::as_const(found)) {
                        tell(route + QStringLiteral(" > pressed ") + press, f);
                    }
                    takeNoRoutes(route + QStringLiteral(" > pressed"), &noRoute);
                    // What the presses wrote is undone before the next page.
                    if (presses.presses > 0)
                        QCOMPARE(devserver_test::call(m_nam, m_server, user().toUtf8(), "POST",
                                                      QStringLiteral("/__devserver/reset"))
                                     .status,
                                 200);
                }
                if (page && nav->currentPage() == page)
                    kept += walk::typingFindings(page);
                settle();
                if (page && nav->currentPage() == page)
                    kept += walk::choiceFindings(page, nav, settle);
                if (!isRoot(route) && page && !page_back::isRoot(page) && nav->currentPage() == page) {
                    // Looked at once, at the first size: typed input is asked about before it
                    // goes, on the page opened again.
                    const bool form = size == QSize(1280, 720) && walk::formField(page);
                    kept += walk::backFindings(page, nav, settle);
                    if (form) {
                        while (!nav->isTopRoute(nav->currentPage()) && nav->pop()) {
                        }
                        belowAlone(nav);
                        detach(nav->push(route));
                        settle();
                        if (nav->currentRoute() == route)
                            kept += walk::leaveFindings(nav->currentPage(), nav, settle);
                    }
                }
                for (const walk::Finding &f : std::as_const(kept)) {
                    tell(route, f);
                }
            }
            takeNoRoutes(route, &noRoute);
            // Dialogs and pop-ups close before the next route.
            while (!nav->isTopRoute(nav->currentPage()) && nav->pop()) {
            }
            // The page opened again and loaded, then the backend out of reach: a press that
            // asks for another view (a chip, a tab, the next period) tells when its load fails.
            // Looked at once, at the first size.
            if (opened && kind == Navigator::RouteKind::Page && size == QSize(1280, 720)) {
                QElapsedTimer viewClock;
                viewClock.start();
                SnackBar::hideAll();
                openRoute(nav, route);
                settle();
                if (nav->currentRoute() == route) {
                    walk::ViewHooks hooks;
                    hooks.down = [this](bool down) { setDown(down); };
                    hooks.settle = settle;
                    hooks.picture = [&](const QString &press) {
                        savePicture(window.grab().toImage(),
                                    out + QLatin1Char('/') + fileNameOf(route) +
                                        QStringLiteral("__another_view_") + fileNameOf(press) +
                                        QStringLiteral(".png"));
                    };
                    const walk::ViewPresses views =
                        walk::otherViewFindings(nav->currentPage(), nav, hooks);
                    pressed.viewPresses += views.presses;
                    QList<std::pair<QString, walk::Finding>> found;
                    for (const auto &[press, f] : std::as_const(views.findings))
                        found.append({QStringLiteral(" > another view ") + press, f});
                    pressed.viewMs += viewClock.elapsed();
                    // Then each sheet and dialog the page opened, opened again with the backend
                    // out of reach: a list of its own that fails tells it. On the page as it
                    // loaded: opened again when another view was chosen.
                    QElapsedTimer awayClock;
                    awayClock.start();
                    if (views.presses > 0 &&
                        (!declaredOpened.isEmpty() || !pressedOpened.isEmpty())) {
                        setDown(false);
                        SnackBar::hideAll();
                        openRoute(nav, route);
                        settle();
                    }
                    if (nav->currentRoute() == route) {
                        QList<walk::OpenedBy> openings;
                        for (const auto &[name, open] : screen_openers::of(nav->currentPage()))
                            if (declaredOpened.contains(name))
                                openings.append({name, {}, {}, open, declaredOpened.value(name)});
                        openings += pressedOpened;
                        hooks.maxPresses = 30;
                        hooks.picture = [&](const QString &opening) {
                            savePicture(window.grab().toImage(),
                                        out + QLatin1Char('/') + fileNameOf(route) +
                                            QStringLiteral("__away_") + fileNameOf(opening) +
                                            QStringLiteral(".png"));
                        };
                        const walk::ViewPresses away =
                            walk::awayOpeningFindings(nav->currentPage(), nav, openings, hooks);
                        pressed.awayOpenings += away.presses;
                        for (const auto &[opening, f] : std::as_const(away.findings))
                            found.append(
                                {QStringLiteral(" > opened with the backend away ") + opening, f});
                    }
                    pressed.awayMs += awayClock.elapsed();
                    for (const auto &[what, f] : std::as_const(found)) {
                        const QString place = route + what;
                        if (allowed.contains(route + QLatin1Char('|') + f.key()) ||
                            allowedViews.contains(place + QLatin1Char('|') + f.key()))
                            continue;
                        tell(place, f);
                    }
                } else {
                    pressed.viewMs += viewClock.elapsed();
                }
                setDown(false);
                while (!nav->isTopRoute(nav->currentPage()) && nav->pop()) {
                }
            }
            // The page opened again with the backend out of reach: what its first load leaves
            // on show never reads as an answer. Looked at once, at the first size.
            if (opened && kind == Navigator::RouteKind::Page && size == QSize(1280, 720)) {
                QElapsedTimer failedClock;
                failedClock.start();
                setDown(true);
                SnackBar::hideAll();
                openRoute(nav, route);
                settle();
                QList<walk::Finding> failed;
                if (nav->currentRoute() == route) {
                    failed = walk::failedLoadFindings(nav->currentPage());
                    if (!failed.isEmpty())
                        savePicture(window.grab().toImage(),
                                    out + QLatin1Char('/') + fileNameOf(route) +
                                        QStringLiteral("__failed_first_load.png"));
                }
                for (const walk::Finding &f : std::as_const(failed)) {
                    if (allowed.contains(route + QLatin1Char('|') + f.key()))
                        continue;
                    tell(route + QStringLiteral(" > failed first load"), f);
                }
                // Its loads fail before the backend is back; the next route takes it away.
                setDown(false);
                while (!nav->isTopRoute(nav->currentPage()) && nav->pop()) {
                }
                belowAlone(nav);
                settle();
                pressed.failedMs += failedClock.elapsed();
            }
            // Without the backend every picture after this one is of an error.
            if (!m_server.running()) {
                Navigator::setInstance(nullptr);
                QFAIL(qPrintable(QStringLiteral("the development backend stopped by %1: %2")
                                     .arg(route, m_server.ending())));
            }
        }
        Navigator::setInstance(nullptr);

        QStringList gone;
        const QString prefix = user() + QLatin1Char('|') + sizeName + QLatin1Char('|');
        for (const QString &k : known) {
            const QString route = k.section(QLatin1Char('|'), 2, 2).section(QStringLiteral(" > "), 0, 0);
            if (k.startsWith(prefix) && walked.contains(route) && !seen.contains(k))
                gone << k;
        }
        gone.sort();
        fresh.sort();
        const QString pressCounts =
            QStringLiteral("%1 pages, %2 presses, %3 openings, %4 presses of another view, %5 "
                           "openings with the backend away; %6 s of presses, %7 s of other views, "
                           "%8 s of openings with the backend away and %9 s of failed first "
                           "loads in a walk of %10 s")
                .arg(pressed.pages)
                .arg(pressed.presses)
                .arg(pressed.openings)
                .arg(pressed.viewPresses)
                .arg(pressed.awayOpenings)
                .arg(pressed.ms / 1000)
                .arg(pressed.viewMs / 1000)
                .arg(pressed.awayMs / 1000)
                .arg(pressed.failedMs / 1000)
                .arg(walkClock.elapsed() / 1000);
        QFile report(out + (shards == 1
                                ? QStringLiteral("/findings.txt")
                                : QStringLiteral("/findings-%1-of-%2.txt").arg(shard).arg(shards)));
        if (report.open(QIODevice::WriteOnly | QIODevice::Text)) {
            report.write(("Pressed: " + pressCounts + "\n\nNot opened with the fixtures:\n  " +
                          unopened.join(QStringLiteral("\n  ")) + "\n\nNew findings:\n" +
                          fresh.join(QLatin1Char('\n')) + "\n\nListed findings that are gone:\n" +
                          gone.join(QLatin1Char('\n')) +
                          "\n\nRequests the backend has no route for:\n" +
                          noRoute.join(QLatin1Char('\n')) + "\n")
                             .toUtf8());
        }
        qInfo().noquote() << "Pressed for" << user() << sizeName << ":" << pressCounts;
        qInfo().noquote() << "Routes not opened with the fixtures for" << user() << sizeName << ":"
                          << unopened.join(QStringLiteral(", "));
        QVERIFY2(noRoute.isEmpty(),
                 qPrintable(QStringLiteral("requests the development backend has no route for:\n") +
                            noRoute.join(QLatin1Char('\n'))));
        QVERIFY2(fresh.isEmpty(),
                 qPrintable(QStringLiteral("new findings (pictures in %1):\n").arg(out) +
                            fresh.join(QLatin1Char('\n'))));
        QVERIFY2(gone.isEmpty(),
                 qPrintable(QStringLiteral("mended: remove from known_findings.txt:\n") +
                            gone.join(QLatin1Char('\n'))));
    }
};

#define NORVANE_WALK_USER(Class, name, portalName)                                                 \
    class Class : public ScreenWalk                                                                \
    {                                                                                              \
    protected:                                                                                     \
        QString user() const override { return QStringLiteral(name); }                             \
        QString portal() const override { return QStringLiteral(portalName); }                     \
    };                                                                                             \
    NORVANE_TEST(Class)

NORVANE_WALK_USER(WalkCrmAdmin, "crm.admin", "CRM")
NORVANE_WALK_USER(WalkCrmMulti, "crm.multi", "CRM")
NORVANE_WALK_USER(WalkRootAdmin, "root.admin", "CRM")
NORVANE_WALK_USER(WalkHrmsUser, "hrms.user", "HRMS")
NORVANE_WALK_USER(WalkLmsOfficer, "lms.officer", "LMS")

#include "tst_screen_walk.moc"
