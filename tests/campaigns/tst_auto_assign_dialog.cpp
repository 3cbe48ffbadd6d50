/*
 * Drives the auto-assign dialog through a fake backend and checks what it shows, what it sends and
 * how it ends. Some tests go the whole way: they open the campaign detail, tick two rows, press
 * the auto-assign button and follow the POST and the reload of the detail after it. The others
 * build the dialog directly from hand-made inputs and look at its split, labels and layout. A new
 * backend is made before each test, and replies must be registered on it before the action that
 * asks for them. Campaign 7 and persons 2, 3 and 4 tie the JSON, the paths and the widget names
 * together.
 */
#include "campaigns_fixture.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/campaigns/screens/campaign_detail_screen.h"
#include "features/campaigns/widgets/auto_assign_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace campaigns_test;
using namespace norvane::test;

namespace {

// The path carries campaign id 7, so the inputs and the detail JSON must keep that id or the POST
// would miss this reply.
const QString kAutoApi = QStringLiteral("/api/leads/campaigns/7/auto-assign/");

// One TL with two USER children, all three assignable. The ids return in widget names such as
// pick_3 and in the request body, so changing one here means changing it there.
QJsonObject peopleJson()
{
    const QJsonArray kids{QJsonObject{{"id", 3}, {"name", "Ravi"}, {"level", "USER"}},
                          QJsonObject{{"id", 4}, {"name", "Sita"}, {"level", "USER"}}};
    return {{"tree", QJsonArray{QJsonObject{{"id", 2}, {"name", "Om"}, {"level", "TL"},
                                            {"children", kids}}}},
            {"assignable_ids", QJsonArray{2, 3, 4}},
            {"is_admin", true}};
}

// Campaign 7 with the people of peopleJson() and waiting leads 100, 101, ...
AutoAssignInputs inputsWithWaiting(int leads)
{
    // The name and startSource are left at their defaults; tests that depend on them set them
    // afterwards.
    AutoAssignInputs in;
    in.campaign.id = 7;
    in.people = CampaignPeople::fromJson(peopleJson());
    for (int i = 0; i < leads; ++i) {
        Lead l;
        l.id = 100 + i;
        in.waitingLeads.append(l);
    }
    return in;
}

// Ticks Ravi (3) and Sita (4).
void tickRaviAndSita(AutoAssignDialog &dialog)
{
    // The ids must match those in peopleJson(), since shares are later read and written by person
    // id.
    CampaignPerson ravi, sita;
    ravi.id = 3;
    ravi.name = QStringLiteral("Ravi");
    sita.id = 4;
    sita.name = QStringLiteral("Sita");
    dialog.toggle(ravi);
    dialog.toggle(sita);
}

// Leads 700 (NEW), 701 (CONVERTED), 702 (NEW), all waiting in the pool.
QJsonObject autoDetail()
{
    // detailJson() numbers leads as campaign id times 100 plus the index, so campaign 7 with three
    // holders gives 700, 701 and 702. The empty holder names leave out assigned_to.
    QJsonObject d = detailJson(7, {"", "", ""});
    QJsonArray leads = d.value("leads").toArray();
    // Qt's JSON values come out as copies, so the changed lead has to be put back into the array
    // and the array back into the object.
    QJsonObject converted = leads.at(1).toObject();
    converted.insert("status", "CONVERTED");
    leads.replace(1, converted);
    d.insert("leads", leads);
    d.insert("pool_lead_ids", QJsonArray{700, 701, 702});
    d.insert("waiting_lead_ids", QJsonArray{700, 701, 702});
    d.insert("can_assign", true);
    return d;
}

} // namespace

// The auto-assign dialog from the campaign detail: candidates, the request and a time-out.
class TstAutoAssignDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is destroyed first if the members go by default; cleanup()
    // keeps the same order.
    std::unique_ptr<CampaignDetailScreen> m_screen;

    // Registers the replies before the screen exists, then returns once the first load has
    // finished, so that callers can work on filled rows.
    void openDetail()
    {
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "ADMIN");
        LmsAccess::resetForTesting();
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, autoDetail()));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, QJsonArray{campaignJson(7, "Campaign 7", 3)}));
        m_backend->on("GET", kPeopleApi, FakeBackend::json(200, peopleJson()));
        Campaign c;
        c.id = 7;
        c.name = QStringLiteral("Campaign 7");
        m_screen = std::make_unique<CampaignDetailScreen>(c);
        m_screen->resize(1100, 700);
        // The spy has to exist before show(), or a load signal sent early would be missed and the
        // wait would run out.
        QSignalSpy loaded(m_screen.get(), &CampaignDetailScreen::loaded);
        m_screen->show();
        QVERIFY(loaded.wait(5000));
    }

    // Converted leads show only when the filter asks for them.
    AutoAssignDialog *openDialogWithTwoTicked()
    {
        // Row 701 is CONVERTED and can be clicked only after the filtered load has finished, hence
        // a second wait here. A load that doesn't finish gives nullptr, which callers check before
        // using the dialog.
        CampaignLeadFilter withConverted;
        withConverted.statuses = {"NEW", "CONVERTED"};
        QSignalSpy loaded(m_screen.get(), &CampaignDetailScreen::loaded);
        m_screen->setFilter(withConverted);
        if (!loaded.wait(5000))
            return nullptr;
        QTest::mouseClick(rowOf(m_screen.get(), 700), Qt::LeftButton);
        QTest::mouseClick(rowOf(m_screen.get(), 701), Qt::LeftButton);
        click(m_screen.get(), "autoAssign");
        return qobject_cast<AutoAssignDialog *>(waitForDialog("autoAssignDialog"));
    }

private slots:
    // Qt Test calls this before each test function and each data row, so recorded requests start
    // from zero every time.
    void init() { m_backend = signedInBackend(); }
    void cleanup()
    {
        // The time limit is static and outlives the dialog, so the 300 ms of one test must not
        // carry over to the next.
        AutoAssignDialog::setTimeLimit({});
        // The screen goes before the backend it talks to.
        m_screen.reset();
        SnackBar::hideAll();
        m_backend.reset();
    }

    // Ticks 700 (NEW) and 701 (CONVERTED): the header counts both ticks, while the split offers
    // and sends only 700. With one person picked, that person's share is the full 100 percent.
    void tickedConvertedLeadIsLeftOut()
    {
        openDetail();
        m_backend->on("POST", kAutoApi,
                      FakeBackend::json(200, QJsonObject{{"assigned", 1},
                                                         {"per_user", QJsonArray{QJsonObject{{"name", "Ravi"}, {"count", 1}}}}}));
        AutoAssignDialog *dialog = openDialogWithTwoTicked();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLabel *>("autoAssignHeader")->text().contains("Only the 2 lead(s) you ticked"));
        QCOMPARE(dialog->split().available(), 1); // the converted lead is not offered
        QCOMPARE(dialog->split().requestLeadIds(), (QList<qint64>{700}));
        click(dialog, "pick_3");
        QCOMPARE(dialog->findChild<QPushButton *>("autoAssignSubmit")->text(),
                 QStringLiteral("Assign 1 lead"));
        click(dialog, "autoAssignSubmit");
        QVERIFY(waitForText(dialog, "1 lead assigned"));
        const QByteArray body = m_backend->requests("POST", kAutoApi).first().body;
        // Raw bytes are compared, so the order of the keys counts as well as their values. A body
        // written through QJsonObject, which sorts its keys, would start with count and fail here.
        QCOMPARE(body, QByteArray(R"({"shares":[{"user_id":3,"percent":100}],"count":1,"source":"waiting","lead_ids":[700]})"));
        // Opening the screen and changing the filter have already loaded this path, so only a
        // count taken now can show that Done causes a further load.
        const int loadsBefore = m_backend->requests("GET", detailPath(7)).size();
        click(dialog, "autoAssignSubmit"); // Done
        QVERIFY(m_backend->waitForRequests("GET", detailPath(7), loadsBefore + 1));
        QVERIFY(waitUntil([&] { return m_screen->selected().isEmpty(); }));
    }

    // The backend holds the POST unanswered, so the dialog can leave its busy state only through
    // the time limit. Afterwards the notice shows, the dialog is gone, the detail is loaded again
    // and the ticks are cleared.
    void hungRequestEndsInTheTimeOutNotice()
    {
        openDetail();
        m_backend->on("POST", kAutoApi, FakeBackend::json(200, QJsonObject{{"assigned", 1}}));
        m_backend->hold("POST", kAutoApi);
        AutoAssignDialog::setTimeLimit(std::chrono::milliseconds(300));
        AutoAssignDialog *dialog = openDialogWithTwoTicked();
        QVERIFY(dialog);
        click(dialog, "pick_3");
        // The dialog may be deleted when it closes. The QPointer then turns null, and the wait
        // below accepts either a deleted or a hidden dialog.
        QPointer<AutoAssignDialog> watch(dialog);
        const int loadsBefore = m_backend->requests("GET", detailPath(7)).size();
        click(dialog, "autoAssignSubmit");
        QVERIFY(dialog->isBusy());
        QVERIFY(!dialog->findChild<QPushButton *>("autoAssignSubmit")->isEnabled());
        // click() on a disabled button does nothing, so the POST count further down must still be
        // 1.
        dialog->findChild<QPushButton *>("autoAssignSubmit")->click(); // a second press
        QVERIFY(waitUntil([&] { return snackOver(m_screen.get()).contains("outcome unknown"); }));
        QVERIFY(waitUntil([&] { return !watch || !watch->isVisible(); }));
        QVERIFY(m_backend->waitForRequests("GET", detailPath(7), loadsBefore + 1));
        QCOMPARE(m_backend->requests("POST", kAutoApi).size(), 1);
        QVERIFY(m_screen->selected().isEmpty());
        m_backend->releaseAll();
    }

    // Five assigned leads have four holders. The note names the first three with their counts
    // (asha 2, ravi 1, om 1) and folds the fourth, sita, into "1 more 1".
    void countRowAndSourceNote()
    {
        AutoAssignInputs in = inputsWithWaiting(12);
        in.campaign.name = QStringLiteral("Campaign 7");
        for (const char *holder : {"asha", "asha", "ravi", "om", "sita"}) {
            Lead l;
            // The size is read before the append, giving ids 200 to 204, clear of the waiting
            // leads 100 to 111.
            l.id = 200 + in.assignedLeads.size();
            l.assignedUserName = QString::fromLatin1(holder);
            in.assignedLeads.append(l);
        }
        in.startSource = QStringLiteral("assigned");
        AutoAssignDialog dialog(std::move(in));
        dialog.show();
        QCOMPARE(dialog.split().source, QStringLiteral("assigned"));
        QCOMPARE(dialog.findChild<QLabel *>("sourceNote")->text(),
                 QStringLiteral("These are taken back from whoever has them now and shared again.\n"
                                "Now with: asha 2  ·  ravi 1  ·  om 1  ·  1 more 1"));
        dialog.setSource(QStringLiteral("waiting"));
        // Changing the source sets the count to everything that source has, here 12, so there is
        // no button for choosing all.
        QCOMPARE(dialog.split().countText, QStringLiteral("12"));
        QVERIFY(!dialog.findChild<QPushButton *>("countAll"));
        // Typing goes on in the same field while the dialog redraws after each key.
        dialog.activateWindow();
        // QApplication::focusWidget() needs an active window; without this wait the keys below
        // could have no target.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *count = dialog.findChild<QLineEdit *>("autoAssignCount");
        count->setFocus();
        // With the text selected, the 1 replaces "12" instead of being added to it, and the 0 then
        // makes "10".
        count->selectAll();
        QTest::keyClick(count, Qt::Key_1);
        // Lets a pending redraw run before the next key. That key goes to whichever widget has the
        // focus by then, not to the pointer found earlier, so a redraw that dropped the focus
        // would fail the test.
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.split().countText, QStringLiteral("10"));
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        // Takes "10" to "1", to empty and then to "5", so the field must also keep the focus while
        // it is empty. Of 12 leads, 7 are then left over.
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_5}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCoreApplication::processEvents();
        }
        QCOMPARE(dialog.split().countText, QStringLiteral("5"));
        // The label is looked up on every try, because a redraw may add or replace it.
        QVERIFY(waitUntil([&] {
            auto *rest = dialog.findChild<QLabel *>("countRest");
            return rest && rest->text() == QStringLiteral("The other 7 leads stay as they are for now.");
        }));
        QCOMPARE(dialog.findChild<QPushButton *>("countAll")->text(), QStringLiteral("All 12"));
        click(&dialog, "countAll");
        QCOMPARE(dialog.split().countText, QStringLiteral("12"));
    }

    // In a window of 900 or more the dialog is 1060 wide with the people beside the split;
    // below, it fills the window with the steps one under the other.
    void layoutFollowsTheWindow_data()
    {
        // 899 and 900 sit on either side of the switch, so moving the limit by one pixel fails a
        // row.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("wide");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
        QTest::newRow("1280") << 1280 << true;
    }
    void layoutFollowsTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, wide);
        QWidget window;
        window.resize(windowWidth, 800);
        AutoAssignInputs in = inputsWithWaiting(1);
        AutoAssignDialog dialog(std::move(in), &window);
        // Neither widget has been shown, so the size must already be set when the constructor
        // returns. In the window 800 high, the wide dialog is 752 high, 48 less.
        QCOMPARE(dialog.width(), wide ? 1060 : windowWidth);
        QCOMPARE(dialog.height(), wide ? 752 : 800);
    }

    // The frame around the steps: the header's close button, numbered steps, the source tiles
    // (a row 470 wide beside the note when wide), step 2's Clear, and Cancel in the wide footer
    // only, with the person list 320 high when narrow.
    void frameFollowsTheLayout_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void frameFollowsTheLayout()
    {
        QFETCH(int, windowWidth);
        const bool wide = windowWidth >= 900;
        QWidget window;
        window.resize(windowWidth, 800);
        window.show();
        AutoAssignInputs in = inputsWithWaiting(3);
        in.campaign.name = QStringLiteral("Campaign 7");
        in.startSource = QStringLiteral("waiting");
        // Made on the heap because closing may delete it, which an object on the stack would not
        // survive.
        auto *dialog = new AutoAssignDialog(std::move(in), &window);
        QPointer<AutoAssignDialog> watch(dialog);
        dialog->show();
        QStringList numbers;
        for (auto *n : dialog->findChildren<QLabel *>("stepNumber"))
            numbers << n->text();
        QCOMPARE(numbers, (QStringList{"1", "2", "3"}));
        auto *assigned = dialog->findChild<QAbstractButton *>("source_assigned");
        QVERIFY(assigned);
        QVERIFY(!assigned->isEnabled()); // no assigned lead: dimmed, not choosable
        QVERIFY(dialog->findChild<QAbstractButton *>("source_waiting")->isChecked());
        auto *tiles = dialog->findChild<QWidget *>("sourceTiles");
        auto *note = dialog->findChild<QWidget *>("sourceNoteBox");
        if (wide) {
            QCOMPARE(tiles->width(), 470);
            // mapTo() puts both positions into the dialog's coordinates, so they compare even if
            // the two widgets have different parents. The note must start beyond the right edge of
            // the tiles.
            QVERIFY(note->mapTo(dialog, QPoint(0, 0)).x() > tiles->mapTo(dialog, QPoint(0, 0)).x() + 470);
        } else {
            QVERIFY(note->mapTo(dialog, QPoint(0, 0)).y() > tiles->mapTo(dialog, QPoint(0, 0)).y());
        }
        auto *list = dialog->findChild<QScrollArea *>("autoAssignPeopleList");
        QVERIFY(list);
        if (!wide)
            QCOMPARE(list->height(), 320);
        QCOMPARE(dialog->findChild<QPushButton *>("autoAssignCancel")->isVisible(), wide);
        // Clear exists only while somebody is picked; the same button is found and clicked after
        // two picks.
        QVERIFY(!dialog->findChild<QPushButton *>("clearPicked"));
        click(dialog, "pick_3");
        click(dialog, "pick_4");
        QCOMPARE(dialog->split().picked.size(), 2);
        click(dialog, "clearPicked");
        QVERIFY(dialog->split().picked.isEmpty());
        QVERIFY(dialog->findChild<QLabel *>("noPicksBox"));
        // A tap on the tile away from its box ticks the person too.
        QWidget *tile = nullptr;
        for (QWidget *w : dialog->findChildren<QWidget *>("personTile"))
            if (w->property("personId").toLongLong() == 4 && w->isVisible())
                tile = w;
        QVERIFY(tile);
        // 6 pixels in from the right edge and halfway down.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() - 6, tile->height() / 2));
        QVERIFY(waitUntil([&] { return dialog->split().picked.size() == 1; }));
        QCOMPARE(dialog->split().picked.first().id, 4);
        auto *close = dialog->findChild<QToolButton *>("autoAssignClose");
        QVERIFY(close);
        QCOMPARE(close->toolTip(), QStringLiteral("Close"));
        // Closing by the header button must finish the dialog exactly once, and as rejected.
        QSignalSpy finished(dialog, &QDialog::finished);
        close->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        // If closing has already deleted the dialog, the pointer is null and this delete does
        // nothing.
        delete watch.data();
    }

    // Each share row has a bar filled to its share; the total row reads the percentages in
    // green at 100 and in red otherwise.
    void shareBarsAndTotalRow()
    {
        AutoAssignInputs in = inputsWithWaiting(4);
        AutoAssignDialog dialog(std::move(in));
        dialog.show();
        tickRaviAndSita(dialog);
        dialog.setMode(AutoAssignSplit::Mode::Percent);
        // Shares are texts keyed by person id. Writing them straight into the split redraws
        // nothing, so rebuild() has to follow before any widget is read.
        dialog.split().shares[3] = QStringLiteral("75");
        dialog.split().shares[4] = QStringLiteral("25");
        dialog.rebuild();
        QList<double> bars;
        for (auto *bar : dialog.findChildren<QWidget *>("shareBar"))
            bars << bar->property("share").toDouble();
        QCOMPARE(bars, (QList<double>{0.75, 0.25}));
        auto *pct = dialog.findChild<QLabel *>("sharePercentTotal");
        QVERIFY(pct);
        QCOMPARE(pct->text(), QStringLiteral("100%"));
        QVERIFY(pct->styleSheet().contains("#047857"));
        dialog.split().shares[4] = QStringLiteral("15");
        dialog.rebuild();
        // Looked up again because rebuild() may have replaced the label. 75 and 15 make 90, so the
        // total must turn red.
        pct = dialog.findChild<QLabel *>("sharePercentTotal");
        QCOMPARE(pct->text(), QStringLiteral("90%"));
        QVERIFY(pct->styleSheet().contains("#DC2626"));
    }

    // The level filter leaves Ravi and Sita, so ticking all shown picks 2 of the 3 assignable
    // people, and percent mode gives each 100 / 2 = 50.
    void searchAndTickAllShown()
    {
        AutoAssignInputs in = inputsWithWaiting(10);
        in.startSource = QStringLiteral("waiting");
        AutoAssignDialog dialog(std::move(in));
        dialog.setMode(AutoAssignSplit::Mode::Percent);
        dialog.show();
        QVERIFY(dialog.findChild<QPushButton *>("level_USER")); // Managers and Executives
        click(&dialog, "level_USER");
        auto *tickAll = dialog.findChild<QCheckBox *>("tickAll");
        QCOMPARE(tickAll->text(), QStringLiteral("Tick all 2 shown"));
        tickAll->click();
        QCOMPARE(dialog.split().picked.size(), 2);
        QCOMPARE(dialog.split().shares.value(3), QStringLiteral("50")); // evened out
        // A fresh lookup, since the tick may have redrawn the list; the same box now offers the
        // reverse.
        QCOMPARE(dialog.findChild<QCheckBox *>("tickAll")->text(), QStringLiteral("Untick all 2 shown"));
        QVERIFY(!dialog.findChild<QCheckBox *>("pick_2")); // the manager is not shown
    }

    // Shares that come to one lead more than there are leave Assign disabled with the reason,
    // and a submit sends nothing; one lead less makes it ready.
    void oneLeadTooManyIsRefused()
    {
        AutoAssignInputs in = inputsWithWaiting(4);
        AutoAssignDialog dialog(std::move(in));
        dialog.show();
        tickRaviAndSita(dialog);
        dialog.setMode(AutoAssignSplit::Mode::Number);
        // 3 + 2 = 5 against 4 waiting leads.
        dialog.split().shares[3] = QStringLiteral("3");
        dialog.split().shares[4] = QStringLiteral("2");
        dialog.rebuild();
        auto *assign = dialog.findChild<QPushButton *>("autoAssignSubmit");
        QVERIFY(!assign->isEnabled());
        QCOMPARE(dialog.findChild<QLabel *>("autoAssignStatus")->text(),
                 QStringLiteral("That makes 5 leads, but only 4 are here"));
        QCOMPARE(dialog.findChild<QLabel *>("shareTotal")->text(), QStringLiteral("5 of 4 leads"));
        // Calls submit() directly, past the disabled button, so the refusal has to come from
        // submit() itself.
        await(dialog.submit());
        QVERIFY(m_backend->requests("POST", kAutoApi).isEmpty());

        dialog.split().shares[4] = QStringLiteral("1");
        dialog.rebuild();
        // The pointer dates from before the second rebuild(), so this test relies on rebuild()
        // keeping the submit button and only updating it. 3 + 1 = 4 now fits.
        QVERIFY(assign->isEnabled());
        QCOMPARE(assign->text(), QStringLiteral("Assign 4 leads"));
    }

    // After a 403 the dialog stays open with the reply's detail text as its status, and the submit
    // button is enabled again so that another try is possible.
    void refusalShowsTheServerText()
    {
        openDetail();
        m_backend->on("POST", kAutoApi,
                      FakeBackend::json(403, QJsonObject{{"detail", "Ravi is not below you"}}));
        AutoAssignDialog *dialog = openDialogWithTwoTicked();
        QVERIFY(dialog);
        click(dialog, "pick_3");
        click(dialog, "autoAssignSubmit");
        QVERIFY(waitUntil([&] {
            return dialog->findChild<QLabel *>("autoAssignStatus")->text() == "Ravi is not below you";
        }));
        QVERIFY(dialog->findChild<QPushButton *>("autoAssignSubmit")->isEnabled());
        click(dialog, "autoAssignCancel");
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included in this same file,
// after the class.
NORVANE_TEST(TstAutoAssignDialog)
#include "tst_auto_assign_dialog.moc"
