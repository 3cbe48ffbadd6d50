/*
 * Checks that settings written through one Preferences object are read back unchanged by a second
 * one opened on the same path. The write happens in an inner scope, because the file is written
 * when the first object is destroyed, and the second object is created only after that. The tests
 * use differently named files in one temporary directory, so none reads what another stored.
 * Prefix lookup, fallback values and the change signal are checked on a single live object.
 */
#include "support/norvane_test.h"

#include "core/preferences.h"

#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

class TstPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives a path inside the temporary directory, which QTemporaryDir deletes with the test
    // object. Tests that need separate stores must pass different names.
    QString file(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void valuesSurviveARestart()
    {
        const QString path = file("restart.ini");
        {
            Preferences prefs(path);
            prefs.setString(QStringLiteral("name"), QStringLiteral("Asha, Ravi; \"quoted\" = x"));
            prefs.setString(QStringLiteral("unicode"),
                            QStringLiteral("\u20b9 1,50,000 \u0928\u092e\u0938\u094d\u0924\u0947"));
            // This is 2^53 + 1, the first whole number a double cannot hold: a detour through
            // double would bring back 9007199254740992.
            prefs.setInt(QStringLiteral("count"), 9007199254740993LL);
            prefs.setBool(QStringLiteral("flag"), true);
            prefs.setBool(QStringLiteral("off"), false);
            prefs.setDouble(QStringLiteral("ratio"), 0.1);
            prefs.setStringList(QStringLiteral("recent"),
                                {QStringLiteral("a, b"), QStringLiteral("c")});
            // Lists of one entry and of none are checked apart from longer ones, and the comma
            // inside "Pune, MH" must not split that single entry into two.
            prefs.setStringList(QStringLiteral("one"), {QStringLiteral("only")});
            prefs.setStringList(QStringLiteral("oneWithComma"), {QStringLiteral("Pune, MH")});
            prefs.setStringList(QStringLiteral("none"), {});
        } // the destructor writes the file

        Preferences again(path);
        QCOMPARE(again.getString(QStringLiteral("name")),
                 QStringLiteral("Asha, Ravi; \"quoted\" = x"));
        QCOMPARE(again.getString(QStringLiteral("unicode")),
                 QStringLiteral("\u20b9 1,50,000 \u0928\u092e\u0938\u094d\u0924\u0947"));
        QCOMPARE(again.getInt(QStringLiteral("count")), 9007199254740993LL);
        QCOMPARE(again.getBool(QStringLiteral("flag")), true);
        // The fallback is the opposite of the stored value, so a lost key would give true and fail
        // here.
        QCOMPARE(again.getBool(QStringLiteral("off"), true), false);
        QCOMPARE(again.getDouble(QStringLiteral("ratio")), 0.1);
        QCOMPARE(again.getStringList(QStringLiteral("recent")), (QStringList{"a, b", "c"}));
        QCOMPARE(again.getStringList(QStringLiteral("one")), QStringList{"only"});
        QCOMPARE(again.getStringList(QStringLiteral("oneWithComma")), QStringList{"Pune, MH"});
        QCOMPARE(again.getStringList(QStringLiteral("none")), QStringList());
    }

    void keysWithSeparatorsRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("slash") << QStringLiteral("recent_searches/user/42");
        QTest::newRow("backslash") << QStringLiteral("dir\\file");
        QTest::newRow("percent") << QStringLiteral("100%");
        // This key already looks percent-escaped and must come back as it is, not as "a/b".
        QTest::newRow("escaped-looking") << QStringLiteral("a%2Fb");
        QTest::newRow("percent then slash") << QStringLiteral("%/%25/");
        QTest::newRow("blank and equals") << QStringLiteral("seen popup = 1");
        QTest::newRow("non-latin") << QStringLiteral("\u0928\u092e/\u20b9");
    }

    void keysWithSeparatorsRoundTrip()
    {
        QFETCH(QString, key);
        const QString path = file("keys.ini");
        // The data rows share one file name, so the file is removed first; otherwise a row would
        // start with the keys left by the rows before it.
        QFile::remove(path);
        {
            Preferences prefs(path);
            prefs.setString(key, QStringLiteral("v1"));
            prefs.setString(QStringLiteral("other"), QStringLiteral("v2"));
            QCOMPARE(prefs.getString(key), QStringLiteral("v1"));
        }
        Preferences again(path);
        QVERIFY(again.contains(key));
        QCOMPARE(again.getString(key), QStringLiteral("v1"));
        // The whole key serves as its own prefix, which also shows that keys are listed in the
        // spelling the caller used. "other" begins with none of the tested keys, so one result is
        // expected.
        QCOMPARE(again.keysWithPrefix(key), QStringList{key});
        again.remove(key);
        QVERIFY(!again.contains(key));
        QCOMPARE(again.getString(QStringLiteral("other")), QStringLiteral("v2"));
    }

    void prefixesAndFallbacks()
    {
        Preferences prefs(file("prefix.ini"));
        prefs.setString(QStringLiteral("user/7/recent"), QStringLiteral("x"));
        prefs.setString(QStringLiteral("user/7/seen"), QStringLiteral("y"));
        // "user/70/seen" begins with "user/7" but not with "user/7/", so the closing slash of the
        // prefix must keep it out.
        prefs.setString(QStringLiteral("user/70/seen"), QStringLiteral("z"));
        QStringList keys = prefs.keysWithPrefix(QStringLiteral("user/7/"));
        keys.sort();
        QCOMPARE(keys, (QStringList{"user/7/recent", "user/7/seen"}));

        // A value that is present but is not a number gives the caller's fallback, just as a
        // missing key does.
        prefs.setString(QStringLiteral("word"), QStringLiteral("abc"));
        QCOMPARE(prefs.getInt(QStringLiteral("word"), 5), qint64(5));
        QCOMPARE(prefs.getDouble(QStringLiteral("word"), 1.5), 1.5);
        QCOMPARE(prefs.getInt(QStringLiteral("missing"), 3), qint64(3));
        QCOMPARE(prefs.getBool(QStringLiteral("missing"), true), true);

        // The spy starts after the earlier writes, so it counts two signals: one for setting the
        // key and one for removing it. The signal's first argument is the key.
        QSignalSpy changed(&prefs, &Preferences::changed);
        prefs.setInt(QStringLiteral("user/7/count"), 1);
        prefs.remove(QStringLiteral("user/7/count"));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("user/7/count"));
    }
};

NORVANE_TEST(TstPreferences)
#include "tst_preferences.moc"
