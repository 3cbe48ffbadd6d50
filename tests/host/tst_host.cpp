/*
 * Starts a copied host program as a child process, one folder per data row, and checks what it
 * leaves behind: exit status, error output and the echo file. layOut comes before run, which
 * starts the program from the folder layOut returned. The echo library writes its arguments,
 * window and screen to a file named in the environment; run decodes the arguments and keeps the
 * raw text for the other checks.
 */
#include "support/norvane_test.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

// Runs the real host program from a temporary folder laid out as it ships: the program with
// the platform library beside it and data/ holding the application library.
class TstHost : public QObject
{
    Q_OBJECT

    struct Run
    {
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QByteArray stderrText;
        QList<QByteArray> received; // arguments the application got, decoded
        // The whole echo file; empty when the application library never got to write it.
        QByteArray log;
    };

    // Shared by all rows and removed with this object. Each row needs its own folder name in it,
    // because QFile::copy does not overwrite an existing file.
    QTemporaryDir m_dir;

    // Returns the folder to hand to run. The data folder is only named here, not created: fillData
    // decides whether it exists and what it holds.
    QString layOut(const QString &name, const std::function<void(const QString &dataDir)> &fillData)
    {
        const QString root = m_dir.filePath(name);
        QDir().mkpath(root);
        QFile::copy(QStringLiteral(NORVANE_HOST_EXE), root + QStringLiteral("/norvane"));
        QFile::setPermissions(root + QStringLiteral("/norvane"),
                              QFile::permissions(QStringLiteral(NORVANE_HOST_EXE)));
        const QString platformLib = QFileInfo(QStringLiteral(NORVANE_PLATFORM_LIB)).fileName();
        QFile::copy(QStringLiteral(NORVANE_PLATFORM_LIB), root + QLatin1Char('/') + platformLib);
        if (fillData)
            fillData(root + QStringLiteral("/data"));
        return root;
    }

    // Blocks until the child ends, then gathers its results. The optional parameters reach the
    // child only through environment variables.
    Run run(const QString &root, const QStringList &args, bool failInApp = false,
            const QString &platform = QStringLiteral("offscreen"), bool tallPage = false)
    {
        Run r;
        const QString echo = root + QStringLiteral("/echo.txt");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("NORVANE_ECHO_FILE"), echo);
        // Keeps whatever the child stores under the home folder inside the temporary folder, away
        // from the real user's files.
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        // The echo library asks only whether the variable is set, so a value of 0 would count as
        // yes too; it is inserted only when wanted.
        if (failInApp)
            env.insert(QStringLiteral("NORVANE_ECHO_FAIL"), QStringLiteral("1"));
        if (tallPage)
            env.insert(QStringLiteral("NORVANE_ECHO_TALL"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(root + QStringLiteral("/norvane"), args);
        // A child that hangs is killed after 30 seconds. The second wait lets QProcess record that
        // end, which then shows up as CrashExit.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitCode();
        r.status = p.exitStatus();
        r.stderrText = p.readAllStandardError();
        QFile f(echo);
        if (f.open(QIODevice::ReadOnly)) {
            r.log = f.readAll();
            const QList<QByteArray> lines = r.log.split('\n');
            const int count = lines.value(0).mid(6).toInt();
            for (int i = 1; i <= count; ++i)
                r.received << QByteArray::fromHex(lines.value(i));
        }
        return r;
    }

    static void withEcho(const QString &dataDir)
    {
        QDir().mkpath(dataDir);
        QFile::copy(QStringLiteral(NORVANE_ECHO_APP), dataDir + QStringLiteral("/libapp.so"));
    }

private slots:
    void passesArgumentsUnchanged_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList();
        QTest::newRow("quoted blanks and non-ASCII") << QStringList{
            QStringLiteral("first"), QStringLiteral("two words"), QString::fromUtf8("\xC3\xA4")};
        // Qt's application classes remove options such as these from the argument list they parse;
        // all four must still reach the application.
        QTest::newRow("options Qt would take")
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                           QStringLiteral("-platform"), QStringLiteral("offscreen")};
        QTest::newRow("empty argument") << QStringList{QString(), QStringLiteral("x")};
    }

    void passesArgumentsUnchanged()
    {
        QFETCH(QStringList, args);
        // The tag becomes part of the folder name, with blanks replaced: "empty argument" gives
        // ok_empty_argument.
        const QString root = layOut(
            QStringLiteral("ok_%1").arg(QTest::currentDataTag()).replace(' ', '_'), withEcho);
        const Run r = run(root, args);
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 0);
        // The echo library writes "end" only if the argument array is closed by a null pointer, as
        // with main.
        QVERIFY2(r.log.contains("end\n"), r.log.constData());
        QVERIFY(r.log.contains("title norvane\n"));
        // Compared before the loop, since at() must not be called beyond the end of the list.
        QCOMPARE(r.received.size(), args.size());
        for (int i = 0; i < args.size(); ++i)
            QCOMPARE(r.received.at(i), args.at(i).toUtf8());
        if (args.size() == 3 && args.at(2) == QString::fromUtf8("\xC3\xA4"))
            QCOMPARE(r.received.at(2), QByteArray("\xC3\xA4"));
    }

    // The window lies whole on a screen of any size, even where nothing maximises it; on a
    // screen with room it keeps its first place and size.
    void windowLiesOnTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("tallPage");
        QTest::newRow("as large as the window")
            << QSize(1280, 720) << QRect(0, 0, 1280, 720) << false;
        QTest::newRow("smaller") << QSize(1024, 600) << QRect(0, 0, 1024, 600) << false;
        // Placed at 10,10 the window ends at 1290 by 730, which fits here. On the 1280x720 screen
        // it would stick out, so 0,0 is expected there, and on 1024x600 it has to shrink as well.
        QTest::newRow("with room") << QSize(1600, 1000) << QRect(10, 10, 1280, 720) << false;
        // A page needing more room than the screen has leaves the window as it was.
        QTest::newRow("1280x720, a page too large")
            << QSize(1280, 720) << QRect(0, 0, 1280, 720) << true;
        QTest::newRow("1366x768, a page too large")
            << QSize(1366, 768) << QRect(10, 10, 1280, 720) << true;
    }

    void windowLiesOnTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, window);
        QFETCH(bool, tallPage);
        const QString root = layOut(
            QStringLiteral("place_%1").arg(QTest::currentDataTag()).replace(' ', '_'), withEcho);
        // The offscreen platform reads its screen from this file, so the size does not depend on
        // the machine running the test.
        const QString config = root + QStringLiteral("/screens.json");
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": %1,)"
                               R"( "height": %2, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})")
                    .arg(screen.width())
                    .arg(screen.height())
                    .toUtf8());
        // Closing writes out buffered text, so the child finds the complete file.
        f.close();
        const Run r =
            run(root, {}, false, QStringLiteral("offscreen:configfile=") + config, tallPage);
        QCOMPARE(r.exitCode, 0);
        // Finds a line made of a key and four numbers: "window 10 10 1280 720" gives QRect(10, 10,
        // 1280, 720). Without such a line the result is a null rectangle, which matches no
        // expected value.
        auto rectOf = [&r](const QByteArray &key) {
            for (const QByteArray &line : r.log.split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 5 && parts.first() == key)
                    return QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(),
                                 parts[4].toInt());
            }
            return QRect();
        };
        // Confirms that the configured screen took effect; without that the window's place would
        // prove nothing.
        QCOMPARE(rectOf("screen"), QRect(QPoint(0, 0), screen));
        QCOMPARE(rectOf("window"), window);
        // Only the size is compared once the page is shown, not the position.
        if (tallPage)
            QCOMPARE(rectOf("shown").size(), window.size());
    }

    void failsClearlyWithoutApplication_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no data folder") << QStringLiteral("missing") << QByteArray("is missing");
        QTest::newRow("broken library") << QStringLiteral("broken") << QByteArray("cannot load");
        QTest::newRow("no entry point")
            << QStringLiteral("noentry") << QByteArray("has no entry point");
        QTest::newRow("application refuses")
            << QStringLiteral("refuses") << QByteArray("could not be started");
    }

    void failsClearlyWithoutApplication()
    {
        QFETCH(QString, layout);
        QFETCH(QByteArray, message);
        const QString root = layOut(QStringLiteral("fail_") + layout, [&](const QString &dataDir) {
            // Leaving before mkpath is what makes the data folder missing.
            if (layout == u"missing")
                return;
            QDir().mkpath(dataDir);
            const QString lib = dataDir + QStringLiteral("/libapp.so");
            // The file object goes out of scope with this block, so the text is on disk before the
            // host starts.
            if (layout == u"broken") {
                QFile f(lib);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("this is not a library");
            } else if (layout == u"noentry") {
                // A real shared library without the entry symbol.
                QVERIFY(QFile::copy(QStringLiteral(NORVANE_NO_ENTRY_LIB), lib));
            } else {
                // Here the library loads normally, and the failure comes from its entry function
                // returning 1.
                withEcho(dataDir);
            }
        });
        const Run r = run(root, {}, layout == u"refuses");
        // The host must end by itself with code 1; a crash or a killed child does not pass as a
        // clear failure.
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.stderrText.contains(message), r.stderrText.constData());
    }
};

NORVANE_TEST(TstHost)
#include "tst_host.moc"
