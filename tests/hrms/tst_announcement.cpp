/*
 * Exercises the announcement dialog and the stored record of which user has seen which occasion.
 * Celebrations are built from JSON rows, and the stored keys are read straight from the fake
 * secure store, so the checks see what was persisted. Keys belong to the signed-in user, which is
 * why tests that look at them sign in first. Tests that show the dialog start its task, wait for
 * the dialog, click its button and await the task last.
 */
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"

#include "hrms_home_test.h"

#include "features/hrms/widgets/announcement_dialog.h"

#include <QJsonDocument>
#include <QPushButton>

using norvane::test::fakeSecureStore;

namespace {

// Rows with the same employee code come back merged: a birthday and an anniversary of E7 plus a
// joiner E9 give two celebrations, not three.
QList<Celebration> day(const QJsonArray &birthdays, const QJsonArray &anniversaries = {},
                       const QJsonArray &joiners = {})
{
    return celebrationsFrom(QJsonObject{
        {"birthdays", birthdays}, {"work_anniversaries", anniversaries}, {"new_joiners", joiners}});
}

// With 0 years the key is left out of the row instead of being written as 0.
QJsonObject person(const QString &code, int years = 0)
{
    QJsonObject r{{"employee_code", code}, {"full_name", "P " + code}};
    if (years)
        r.insert("years", years);
    return r;
}

// The stored value is a JSON array of strings. A user without a value gives text that does not
// parse, hence an empty list, so callers need no separate check for a first visit.
QStringList stored(const QString &user)
{
    const QString raw = fakeSecureStore().values.value(announcement_seen::storageKey(user));
    QStringList keys;
    for (const QJsonValue &v : QJsonDocument::fromJson(raw.toUtf8()).array())
        keys << v.toString();
    return keys;
}

// Gives null while no dialog is open below the window; the polling and the negative checks rely on
// that.
AnnouncementDialog *openDialog(QWidget *window)
{
    return window->findChild<AnnouncementDialog *>(QStringLiteral("announcementDialog"));
}

} // namespace

// The once-only announcement: its headline, who has seen what, and when it is marked.
class TstAnnouncement : public QObject
{
    Q_OBJECT

    hrms_home_test::Backend m_b;

    // Waits until the login is saved, so the next call already works for this user. Calling it
    // again switches the user within a test.
    void signIn(const QString &user)
    {
        LoginRecord login;
        login.accessToken = QStringLiteral("tok");
        login.username = user;
        norvane::test::await(TokenStorage::saveLogin(login));
    }

private slots:
    void init()
    {
        m_b.start();
        // Without this, keys marked in one test could suppress the announcement in the next.
        fakeSecureStore().values.clear();
        QVERIFY(m_b.host(nullptr));
    }
    void cleanup() { m_b.stop(); }

    void headline_data()
    {
        QTest::addColumn<QList<Celebration>>("list");
        QTest::addColumn<QString>("text");
        QTest::newRow("one birthday") << day({person("E1")}) << "It's a birthday today";
        QTest::newRow("one anniversary")
            << day({}, {person("E1", 2)}) << "A work anniversary today";
        QTest::newRow("one joiner") << day({}, {}, {person("E1")}) << "Someone new joined today";
        // Occasions are counted, not people: this list holds one merged celebration and still
        // gives 2.
        QTest::newRow("one person, two occasions")
            << day({person("E1")}, {person("E1", 2)}) << "2 things to celebrate";
        QTest::newRow("three people")
            << day({person("E1"), person("E2")}, {}, {person("E3")}) << "3 things to celebrate";
    }

    void headline()
    {
        QFETCH(QList<Celebration>, list);
        QFETCH(QString, text);
        QCOMPARE(AnnouncementDialog::headline(list), text);
    }

    void emptyListShowsNothing()
    {
        // Nobody clicks here, so the task has to finish by itself for an empty list.
        norvane::test::await(showAnnouncementDialog(m_b.window.get(), {}));
        QVERIFY(!openDialog(m_b.window.get()));
    }

    void shownOncePerUserAndMarkedWhenShown()
    {
        signIn(QStringLiteral("asha"));
        const QList<Celebration> today = day({person("E7")}, {person("E7", 3)}, {person("E9")});

        // Nothing stored before the dialog is on screen.
        QVERIFY(stored("asha").isEmpty());
        // The task is kept and not awaited yet, because the click that closes the dialog comes
        // further down.
        QCoro::Task<bool> first = announcement_seen::announceOnce(m_b.window.get(), today, 2026);
        QTRY_VERIFY(openDialog(m_b.window.get()));
        // Checked before the click, so the marking cannot depend on closing. A birthday key
        // carries the year, an anniversary key the years of service, and a joiner key just the
        // code.
        QTRY_COMPARE(stored("asha"), (QStringList{"b:E7:2026", "a:E7:3", "j:E9"}));
        openDialog(m_b.window.get())->findChild<QPushButton *>("announcementGotIt")->click();
        QVERIFY(norvane::test::await(std::move(first)));

        // Seen by asha: not again; ravi on the same machine still gets it.
        QVERIFY(
            !norvane::test::await(announcement_seen::announceOnce(m_b.window.get(), today, 2026)));
        signIn(QStringLiteral("ravi"));
        const auto forRavi = norvane::test::await(announcement_seen::unseen(today, 2026));
        QCOMPARE(forRavi.size(), 2);

        // Next year the birthday is new again; the anniversary and first day are not.
        signIn(QStringLiteral("asha"));
        // For 2027 the birthday key is b:E7:2027, which is not stored, while a:E7:3 and j:E9 are.
        // One new key is enough to bring E7's card back; E9 drops out.
        const auto nextYear = norvane::test::await(announcement_seen::unseen(today, 2027));
        QCOMPARE(nextYear.size(), 1);
        QCOMPARE(nextYear.first().employeeCode(), QStringLiteral("E7"));
    }

    // The card is opaque over its scrim: its body shows white, not the page through black.
    void cardIsOpaqueOverTheScrim()
    {
        QWidget *window = m_b.window.get();
        QCoro::Task<> shown = showAnnouncementDialog(window, day({person("E1")}));
        QTRY_VERIFY(openDialog(window));
        AnnouncementDialog *dialog = openDialog(window);
        QTest::qWait(450); // past the entrance
        // An effect still set on the dialog could alter the pixels sampled below.
        QVERIFY(!dialog->graphicsEffect());
        const QImage shot = window->grab().toImage();
        const QWidget *hint = dialog->findChild<QWidget *>("announcementBody");
        QVERIFY(hint);
        // Beside the body's content, inside the card, and the card's bottom margin.
        const QPoint points[] = {
            hint->mapTo(window, QPoint(6, hint->height() / 2)),
            dialog->mapTo(window, QPoint(dialog->width() / 2, dialog->height() - 6)),
        };
        for (const QPoint &at : points) {
            // The points are in logical coordinates and the image in device pixels: at a ratio of
            // 2, point (10, 20) is read at (20, 40).
            const QColor c = shot.pixelColor(at * shot.devicePixelRatio());
            QVERIFY2(c.lightness() > 235, qPrintable(c.name()));
        }
        dialog->findChild<QPushButton *>("announcementGotIt")->click();
        // Lets the task end before cleanup() destroys the window under it.
        norvane::test::await(std::move(shown));
    }

    void noWindowMarksNothing()
    {
        signIn(QStringLiteral("asha"));
        QVERIFY(!norvane::test::await(
            announcement_seen::announceOnce(nullptr, day({person("E1")}), 2026)));
        QVERIFY(stored("asha").isEmpty());
    }

    void keepsNewestKeys()
    {
        signIn(QStringLiteral("asha"));
        QJsonArray many;
        // Five joiners too many, with distinct codes so that none merge. The oldest five, E0 to
        // E4, are dropped, which leaves E5 up to kMaxKeys + 4, exactly kMaxKeys keys.
        for (int i = 0; i < announcement_seen::kMaxKeys + 5; ++i)
            many.append(person(QStringLiteral("E%1").arg(i)));
        norvane::test::await(announcement_seen::markSeen(day({}, {}, many), 2026));
        const QStringList keys = stored("asha");
        QCOMPARE(keys.size(), announcement_seen::kMaxKeys);
        QCOMPARE(keys.last(), QStringLiteral("j:E%1").arg(announcement_seen::kMaxKeys + 4));
        QCOMPARE(keys.first(), QStringLiteral("j:E5"));
    }
};
NORVANE_TEST(TstAnnouncement)

#include "tst_announcement.moc"
