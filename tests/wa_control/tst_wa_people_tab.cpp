/*
 * Checks the people tab, which loads one person's feature access and changes it, both on its own
 * and inside the WhatsApp control screen. Choosing a person sends a GET to that person's address,
 * and acting on a feature sends a POST to the same address. Holding and releasing requests fixes
 * the order in which answers arrive, so the races run the same way each time. After a change the
 * control screen treats its feature lists as stale until the admin list has been read again.
 */
#include "wa_control_fixture.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/snack_bar.h"
#include "features/wa_control/people/wa_control_people_tab.h"
#include "features/wa_control/screens/whatsapp_control_screen.h"
#include "features/wa_control/wa_control_routes.h"

#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitUntil;

namespace {

const QString kPeopleAdmin = QStringLiteral("/api/whatsapp/features/admin/");

// Builds the access reply for one person with a single granted feature, k. The id is 1 whatever
// the name. Both arguments are pasted in as they are, so extra must begin with a comma:
// ",'blocked':false" lands right after 'granted':true, inside the feature object.
QJsonObject accessFor(const char *name, const char *extra = "")
{
    QByteArray text = QByteArray("{'person':{'id':1,'name':'") + name +
                      "'},'role_labels':[],'features':[{'key':'k','name':'K','source':'person',"
                      "'allowed':true,'granted':true" + extra + "}]}";
    return jobj(text.constData());
}

} // namespace

class TstWaPeopleTab : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    norvane::test::WindowFixture window;

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        window.open(QSize(1280, 900), [](Navigator &n) { registerWaControlRoutes(n); });
    }
    void cleanup()
    {
        // Snack bars are cleared through a static call, not through the window, so a message from
        // one test cannot be read by the next.
        SnackBar::hideAll();
        window.close();
        backend.reset();
    }

    void menusFollowTheFlagsAndFailuresReadOnce()
    {
        struct Case { bool granted, blocked; QStringList want; };
        // All four flag pairs are covered. A state already set is not offered again, and "clear"
        // appears once either flag is set. With both set, only "clear" is left.
        for (const Case &c : QList<Case>{
                 {true, false, {QStringLiteral("block"), QStringLiteral("clear")}},
                 {false, true, {QStringLiteral("grant"), QStringLiteral("clear")}},
                 {false, false, {QStringLiteral("grant"), QStringLiteral("block")}},
                 {true, true, {QStringLiteral("clear")}}}) {
            WaPersonFeature f;
            f.granted = c.granted;
            f.blocked = c.blocked;
            QCOMPARE(WaControlPeopleTab::actionsFor(f), c.want);
        }
        // A message that already is the prefix is not prefixed again, while any other text goes
        // after "Save failed: ".
        QCOMPARE(WaControlPeopleTab::saveFailedText(QStringLiteral("Save failed")),
                 QStringLiteral("Save failed"));
        QCOMPARE(WaControlPeopleTab::saveFailedText(QStringLiteral("Nope")),
                 QStringLiteral("Save failed: Nope"));
        // An unknown source falls back to the label for having no access, not to the raw word.
        QCOMPARE(WaControlPeopleTab::sourceLabel(QStringLiteral("weird")), QStringLiteral("No access"));
        // The picker leaves out system features and those already listed, on-and-live first.
        QList<WaFeature> all;
        // a is switched off, b is on and live, c has system scope, and d is the one passed below
        // as already listed.
        for (const char *o : {"{'key':'a','name':'A','is_active':false,'live':false}",
                              "{'key':'b','name':'B','is_active':true,'live':true,'category':'Cat'}",
                              "{'key':'c','name':'C','scope':'system'}", "{'key':'d','name':'D'}"})
            all.append(WaFeature::fromJson(jobj(o)));
        QStringList keys;
        for (const WaFeature &f : WaControlPeopleTab::pickable(all, {QStringLiteral("d")}, {}))
            keys << f.key;
        // c goes by its scope and d by the list of keys. b then moves ahead of a, although a came
        // first in the input.
        QCOMPARE(keys, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        // Only b matches: its category 'Cat' is compared without regard to case, and neither its
        // key nor its name contains the search text.
        QCOMPARE(WaControlPeopleTab::pickable(all, {}, QStringLiteral("CAT")).size(), 1);
    }

    void theNewestPersonWins()
    {
        // The tab stands alone here, so its two callbacks supply nothing and do nothing.
        auto *tab = new WaControlPeopleTab([] { return nullptr; }, [] {}, window.window.get());
        tab->show();
        const QString a = QStringLiteral("/api/whatsapp/features/person/1/");
        const QString b = QStringLiteral("/api/whatsapp/features/person/2/");
        backend->on("GET", a, FakeBackend::json(200, accessFor("Anu")));
        backend->on("GET", b, FakeBackend::json(200, accessFor("Bala")));
        WaPerson pa; pa.id = 1; pa.name = QStringLiteral("Anu");
        WaPerson pb; pb.id = 2; pb.name = QStringLiteral("Bala");
        // A's answer after B's, then before it: B's access stays either way.
        for (const bool aLast : {true, false}) {
            // Replies are counted from the start of the test, so each address has answered once
            // after the first pass and twice after the second.
            const int round = aLast ? 1 : 2;
            backend->hold("GET", a);
            backend->hold("GET", b);
            tab->choose(pa);
            // A's request must be out before B is chosen, so that two requests really are open at
            // once.
            QVERIFY(backend->waitForHeld("GET", a, 1));
            tab->choose(pb);
            QVERIFY(backend->waitForHeld("GET", b, 1));
            // In the first pass B answers and then A, so the outdated answer comes last. The
            // second pass turns the order round.
            const QString first = aLast ? b : a;
            const QString second = aLast ? a : b;
            backend->release("GET", first);
            QVERIFY(backend->waitForReplies("GET", first, round));
            backend->release("GET", second);
            QVERIFY(backend->waitForReplies("GET", second, round));
            // An ignored answer gives no signal, so the pause leaves room for a wrong overwrite to
            // happen before the check.
            QTest::qWait(30);
            QVERIFY(tab->access().has_value());
            QCOMPARE(tab->access()->person.name, QStringLiteral("Bala"));
        }

        // A refused action reads "Save failed: " once.
        backend->on("POST", b, FakeBackend::json(400, jobj("{'other':1}")));
        norvane::test::await(tab->act(QStringLiteral("k"), QStringLiteral("block")));
        QVERIFY(window.waitForSnack(QStringLiteral("Save failed")));
        QCOMPARE(window.snackText(), QStringLiteral("Save failed"));
    }

    void aPeopleChangeHoldsTheFeatureListsUntilReadBack()
    {
        backend->on("GET", kPeopleAdmin, FakeBackend::json(200, jobj(
            "{'modules':{'LMS':[{'key':'k','name':'K','module':'LMS','live':true,'is_active':true,"
            "'allowed_users':[{'id':7,'name':'Asha'}]}]},'counts':{'total':1,'active':1}}")));
        auto *s = window.push<WhatsAppControlScreen>(wa_control_routes::control);
        // The first admin load has to finish before the hold below, so that the request caught
        // there is the read-back and not this one.
        QVERIFY(waitUntil([s] { return s->adminData() != nullptr; }));
        backend->on("POST", QStringLiteral("/api/whatsapp/features/person/7/"),
                    FakeBackend::json(200, accessFor("Asha", ",'blocked':false")));
        // From here on, the next read of the admin list stays unanswered, which keeps the screen
        // in its stale state long enough to inspect.
        backend->hold("GET", kPeopleAdmin);
        WaPerson p; p.id = 7; p.name = QStringLiteral("Asha");
        backend->on("GET", QStringLiteral("/api/whatsapp/features/person/7/"),
                    FakeBackend::json(200, accessFor("Asha")));
        s->peopleTab()->choose(p);
        QVERIFY(waitUntil([s] { return s->peopleTab()->access().has_value(); }));
        norvane::test::await(s->peopleTab()->act(QStringLiteral("k"), QStringLiteral("block")));
        // Stale is already set when the action finishes, while the read-back is still waiting.
        QVERIFY(s->peopleStale());
        QVERIFY(backend->waitForHeld("GET", kPeopleAdmin, 1));
        // The old list would undo the block: the cross does nothing until the read-back.
        child<QTabWidget>(s, QStringLiteral("waControlTabs"))->setCurrentIndex(0);
        QVERIFY(waitUntil([s] { return s->findChild<QPushButton *>(QStringLiteral("waControlPerson_granted_7")); }));
        QVERIFY(!child<QPushButton>(s, QStringLiteral("waControlPerson_granted_7"))->isEnabled());
        backend->release("GET", kPeopleAdmin);
        QVERIFY(waitUntil([s] { return !s->peopleStale(); }));
        // The block went out as a POST for the person alone, and nothing wrote the feature's own
        // list of users from the old data.
        QCOMPARE(backend->requests("PATCH", kPeopleAdmin).size(), 0);
    }
};

NORVANE_TEST(TstWaPeopleTab)
#include "tst_wa_people_tab.moc"
