#include "support/norvane_test.h"

#include "platform/qt_url_launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Stands in for the system: receives what QDesktopServices would hand on.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> received;
public slots:
    void open(const QUrl &url) { received << url; }
};

class TstUrlLauncher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_own;
    QTemporaryDir m_elsewhere;
    UrlSink m_sink;
    const QStringList m_schemes{
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
        QStringLiteral("tel"),  QStringLiteral("file"),  QStringLiteral("javascript"),
        QStringLiteral("ftp"),  QStringLiteral("smb"),   QStringLiteral("whatsapp")};

    static QString makeFile(const QString &path, bool executable = false)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("x");
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }

private slots:
    void initTestCase()
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, &m_sink, "open");
    }

    void cleanupTestCase()
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void allowsOnlyKnownSchemes_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        const QString own = m_own.path();
        const QString report = makeFile(own + QStringLiteral("/report.pdf"));
        const QString script = makeFile(own + QStringLiteral("/run.sh"), true);
        const QString program = makeFile(own + QStringLiteral("/setup.exe"));
        const QString outside = makeFile(m_elsewhere.filePath(QStringLiteral("secret.pdf")));
        QFile::link(outside, own + QStringLiteral("/link.pdf"));

        QTest::newRow("https") << QUrl(QStringLiteral("https://example.com/page?q=1")) << true;
        QTest::newRow("http") << QUrl(QStringLiteral("http://example.com")) << true;
        QTest::newRow("https click-to-chat")
            << QUrl(QStringLiteral("https://wa.me/919876543210?text=Hi")) << true;
        QTest::newRow("https without host") << QUrl(QStringLiteral("https:///path")) << false;
        QTest::newRow("mailto") << QUrl(QStringLiteral("mailto:a@example.com?subject=Hi")) << true;
        QTest::newRow("empty mailto") << QUrl(QStringLiteral("mailto:")) << false;
        QTest::newRow("tel") << QUrl(QStringLiteral("tel:+919876543210")) << true;
        QTest::newRow("tel with text") << QUrl(QStringLiteral("tel:123;phone-context=x")) << false;
        QTest::newRow("tel empty") << QUrl(QStringLiteral("tel:")) << false;
        QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("data") << QUrl(QStringLiteral("data:text/html,<b>x</b>")) << false;
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://example.com/a")) << false;
        QTest::newRow("smb") << QUrl(QStringLiteral("smb://server/share")) << false;
        QTest::newRow("custom scheme") << QUrl(QStringLiteral("whatsapp://send?phone=1")) << false;
        QTest::newRow("own file") << QUrl::fromLocalFile(report) << true;
        QTest::newRow("own script") << QUrl::fromLocalFile(script) << false;
        QTest::newRow("own program") << QUrl::fromLocalFile(program) << false;
        QTest::newRow("missing own file")
            << QUrl::fromLocalFile(own + QStringLiteral("/gone.pdf")) << false;
        QTest::newRow("own folder itself") << QUrl::fromLocalFile(own) << false;
        QTest::newRow("file elsewhere") << QUrl::fromLocalFile(outside) << false;
        QTest::newRow("link leading elsewhere")
            << QUrl::fromLocalFile(own + QStringLiteral("/link.pdf")) << false;
        QTest::newRow("climbing out")
            << QUrl::fromLocalFile(own + QStringLiteral("/../") +
                                   QFileInfo(outside).absoluteDir().dirName() +
                                   QStringLiteral("/secret.pdf"))
            << false;
        QTest::newRow("invalid") << QUrl() << false;
    }

    void allowsOnlyKnownSchemes()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        const QString own = m_own.path();
        platform::QtUrlLauncher launcher([own] { return QStringList{own}; }, [] { return false; });

        m_sink.received.clear();
        QCOMPARE(launcher.canOpen(url), allowed);
        QCOMPARE(launcher.openUrl(url), allowed);
        QCOMPARE(m_sink.received, allowed ? QList<QUrl>{url} : QList<QUrl>{});
    }

    // A system that names no mail program gets no "mailto:" (its opener would fail unseen):
    // the launcher answers false so that the user can be told; other addresses still go.
    void mailWithoutAMailProgramIsNotHandedOver()
    {
        int asked = 0;
        platform::QtUrlLauncher launcher({}, [&asked] {
            ++asked;
            return true;
        });
        const QUrl mail(QStringLiteral("mailto:asha@example.com"));
        const QUrl web(QStringLiteral("https://example.com"));
        m_sink.received.clear();
        QVERIFY(launcher.canOpen(mail));
        QVERIFY(!launcher.openUrl(mail));
        QVERIFY(launcher.openUrl(web));
        QVERIFY(launcher.openUrl(QUrl(QStringLiteral("tel:+919876543210"))));
        QCOMPARE(asked, 1);
        QCOMPARE(m_sink.received.size(), 2);
        QCOMPARE(m_sink.received.first(), web);
    }
};

NORVANE_TEST(TstUrlLauncher)
#include "tst_url_launcher.moc"
