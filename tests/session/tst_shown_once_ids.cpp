#include "support/await.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"

#include "core/preferences.h"
#include "core/session/session_state.h"
#include "core/session/shown_once_ids.h"
#include "core/session/token_storage.h"

#include <QTest>

using norvane::test::await;

// Once-only notices: per signed-in user, capped, and never stored for the person an
// administrator is working as.
class TstShownOnceIds : public QObject
{
    Q_OBJECT

    static const QString &base()
    {
        static const QString key = QStringLiteral("tst_shown_once_ids");
        return key;
    }

    static void signInAs(const QString &user)
    {
        norvane::test::fakeSecureStore().values.insert(TokenStorage::kUsername, user);
    }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        Impersonation::setActive(std::nullopt);
        for (const QString &user : {QStringLiteral("asha"), QStringLiteral("ravi")})
            Preferences::instance().setStringList(base() + QLatin1Char('@') + user, {});
    }
    void cleanup() { Impersonation::setActive(std::nullopt); }

    void keptPerUserNewestLastAndCapped()
    {
        signInAs(QStringLiteral("asha"));
        ShownOnceIds ids(base(), 3);
        await(ids.add({1, 2}));
        await(ids.add({3, 4}));
        for (int i = 0; i < 3; ++i) // what was read is kept, however often it is asked for
            QCOMPARE(await(ids.load()), (QList<qint64>{2, 3, 4}));
        QCOMPARE(Preferences::instance().getStringList(base() + QStringLiteral("@asha")),
                 (QStringList{"2", "3", "4"}));

        // Another user on the same machine starts with nothing of Asha's.
        signInAs(QStringLiteral("ravi"));
        QCOMPARE(await(ids.load()), QList<qint64>());

        // A restart reads what was stored.
        signInAs(QStringLiteral("asha"));
        ShownOnceIds again(base(), 3);
        QCOMPARE(await(again.load()), (QList<qint64>{2, 3, 4}));
    }

    void notStoredWhileImpersonating()
    {
        signInAs(QStringLiteral("ravi"));
        Impersonation::setActive(
            ImpersonationBadge{QStringLiteral("Root"), QStringLiteral("Ravi"), QStringLiteral("root")});
        ShownOnceIds ids(base());
        await(ids.add({7}));
        // Held for this run, so the notice does not pop again at once...
        QCOMPARE(await(ids.load()), QList<qint64>{7});
        // ...but not written as the person's.
        QCOMPARE(Preferences::instance().getStringList(base() + QStringLiteral("@ravi")),
                 QStringList());
        ids.forget();
        QCOMPARE(await(ids.load()), QList<qint64>());
    }
};
NORVANE_TEST(TstShownOnceIds)

#include "tst_shown_once_ids.moc"
