/*
 * Starts this same test program again as a child process, has it run one function of
 * SelfCheckWarnings, and judges it by exit code and output. The failure being tested happens in
 * the child, so it does not count against TstWarningCheck itself. Each data row gives the function
 * to run, the exit code to expect and the text that must appear.
 */
#include "support/norvane_test.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// Logs what a careless test would: run only as the child of TstWarningCheck.
class SelfCheckWarnings : public QObject
{
    Q_OBJECT
private slots:
    void unexpected() { qWarning("QPainter::begin: A paint device can only be painted by one painter at a time."); }
    void expected()
    {
        // This must come before the warning it covers; the function would also fail if the
        // announced message never arrived.
        QTest::ignoreMessage(QtWarningMsg, "an expected warning");
        qWarning("an expected warning");
    }
    void quiet() { QVERIFY(true); }
};

class TstWarningCheck : public QObject
{
    Q_OBJECT
private slots:
    // A class whose every function passes still fails on a warning it did not expect, and
    // names it; an ignored warning is no failure.
    void unexpectedWarningFailsTheClass_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unexpected") << "unexpected" << 1 << "logged 1 unexpected warning(s)";
        QTest::newRow("expected") << "expected" << 0 << "";
        QTest::newRow("quiet") << "quiet" << 0 << "";
    }
    void unexpectedWarningFailsTheClass()
    {
        QFETCH(QString, function);
        QFETCH(int, exitCode);
        QFETCH(QString, shown);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NORVANE_SELF_CHECK"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        // Both output streams end up in one buffer, so readAll below sees the report whichever
        // stream carried it.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("SelfCheckWarnings"), function});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitCode() == exitCode, qPrintable(out));
        // The PASS line shows that the named function ran and passed, so exit code 1 in the first
        // row does not come from a failed check.
        QVERIFY2(out.contains(QLatin1String("PASS   : SelfCheckWarnings::") + function), qPrintable(out));
        if (!shown.isEmpty()) {
            QVERIFY2(out.contains(shown), qPrintable(out));
            QVERIFY2(out.contains(QLatin1String("QPainter::begin")), qPrintable(out));
        } else {
            QVERIFY2(!out.contains(QLatin1String("unexpected warning")), qPrintable(out));
        }
    }
};

NORVANE_SELF_CHECK(SelfCheckWarnings)
NORVANE_TEST(TstWarningCheck)

#include "tst_warning_check.moc"
