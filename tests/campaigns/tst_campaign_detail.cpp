/*
 * Drives a real CampaignDetailScreen against a FakeBackend that answers by method and path, then
 * checks both what the page shows and which requests it sent. init() makes a new signed-in backend
 * for each test, and open() stores the role, registers the replies for campaign 7 and returns the
 * screen once it has loaded. Tests that need another reply, another size or a failing first load
 * build the screen themselves. Widgets are found by object name, and requests are held and
 * released where a test has to look at the page while a load or a write is still running.
 */
#include "campaigns_fixture.h"
#include "support/app_look.h"
#include "support/fake_secure_store.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/campaigns/screens/campaign_detail_screen.h"
#include "features/campaigns/widgets/people_picker.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace campaigns_test;
using namespace norvane::test;

namespace {


// Children are nested inside their parent's object, so the tree has to be built from the bottom
// up. The login is the name in lower case, and the level doubles as its own label.
QJsonObject person(qint64 id, const QString &name, const QString &level,
                   const QJsonArray &children = {})
{
    return {{"id", id},
            {"name", name},
            {"login", name.toLower()},
            {"level", level},
            {"level_label", level},
            {"children", children}};
}

// Meera (TL) > Om (OFFICER) > Ravi, Sita (USER).
QJsonObject peopleJson(bool isAdmin, const QJsonArray &assignable = {2, 3, 4})
{
    // The default assignable ids leave out 1, so Meera is in the tree but cannot be picked. Tests
    // narrow the list to {3} to leave Ravi as the only choice.
    const QJsonArray executives{person(3, "Ravi", "USER"), person(4, "Sita", "USER")};
    const QJsonObject officer = person(2, "Om", "OFFICER", executives);
    return {{"tree", QJsonArray{person(1, "Meera", "TL", QJsonArray{officer})}},
            {"assignable_ids", assignable},
            {"is_admin", isAdmin}};
}


// Neither the bucket nor campaign 7 itself is a place to move a lead of campaign 7 to, so without
// "Holi" there is no move target at all. The bucket's id, 1, is the campaign a removed lead is
// sent to.
QJsonArray campaignsWith(bool otherTarget)
{
    QJsonObject bucket = campaignJson(1, "No Campaign", 4);
    bucket.insert("is_no_campaign_bucket", true);
    QJsonArray list{bucket, campaignJson(7, "Campaign 7", 3)};
    if (otherTarget)
        list.append(campaignJson(8, "Holi", 0));
    return list;
}

// Campaign 7: leads 700 and 701 in the pool, 702 held by asha.
QJsonObject poolDetail(bool canAssign = true)
{
    // The three entries are the holders of leads 700, 701 and 702. The two id lists below have to
    // name exactly the leads with a blank holder, or the pool counts would not agree with the
    // rows.
    QJsonObject d = detailJson(7, {"", "", "asha"});
    d.insert("pool_lead_ids", QJsonArray{700, 701});
    d.insert("waiting_lead_ids", QJsonArray{700, 701});
    d.insert("can_assign", canAssign);
    return d;
}

// A grab as it shows on a white page (a control's corners are transparent).
QImage onWhite(const QImage &shot)
{
    // A new QImage holds undefined pixels and RGB32 has no transparency, so the image is filled
    // before the shot is painted over it.
    QImage out(shot.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, shot);
    return out;
}

} // namespace

// The campaign detail: pool tabs, ticks, hand-out, back to pool, move and removal.
class TstCampaignDetail : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Opens campaign 7 for a role and returns the screen with its first load done. The role and
    // both replies are set before the screen is built, because the load starts without a further
    // call from the test. otherTarget adds a campaign to move leads to, and canAssign is passed on
    // as the server's can_assign.
    std::unique_ptr<CampaignDetailScreen> open(const QString &role, bool otherTarget = false,
                                               bool canAssign = true)
    {
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, role);
        LmsAccess::resetForTesting();
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, poolDetail(canAssign)));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, campaignsWith(otherTarget)));
        Campaign c;
        c.id = 7;
        c.name = QStringLiteral("Campaign 7");
        auto screen = std::make_unique<CampaignDetailScreen>(c);
        screen->resize(1100, 700);
        screen->show();
        // A spy records only signals sent after it was made. Attaching it after show() works
        // because loaded comes later, from the event loop.
        QSignalSpy loaded(screen.get(), &CampaignDetailScreen::loaded);
        // QVERIFY leaves the enclosing function with a plain return, which does not compile in a
        // function that returns a value. The lambda takes that return, so on a timeout the failure
        // is recorded and the screen is still handed back.
        [&] { QVERIFY(loaded.wait(5000)); }();
        return screen;
    }

private slots:
    // QTest calls init() before and cleanup() after each test slot, so replies and recorded
    // requests do not carry over from one test to the next.
    void init() { m_backend = signedInBackend(); }
    void cleanup()
    {
        // Snack bars still showing are taken down first, so none is left over for the next test to
        // find.
        SnackBar::hideAll();
        m_backend.reset();
    }

    void poolTabsSplitTheLeads()
    {
        // Of the three leads, 700 and 701 have no holder and 702 is held by asha, hence 3, 2 and
        // 1.
        auto screen = open("TL");
        QCOMPARE(child<QPushButton>(screen.get(), "poolAll")->text(), QStringLiteral("All (3)"));
        QCOMPARE(child<QPushButton>(screen.get(), "poolNotAssigned")->text(),
                 QStringLiteral("Not assigned (2)"));
        click(screen.get(), "poolAssigned");
        QCOMPARE(screen->shown().size(), 1);
        QCOMPARE(screen->shown().first().id, 702);
        click(screen.get(), "poolNotAssigned");
        QCOMPARE(screen->shown().size(), 2);
        QVERIFY(rowOf(screen.get(), 700)->findChild<QWidget *>("notAssignedTag"));
    }

    // The chosen pool chip is drawn apart from the other two, and every chip's text stands out
    // from its own fill.
    void chosenPoolChipShows()
    {
        // The scope object is named so that it lasts to the end of the test; an unnamed temporary
        // would be destroyed at once.
        const AppLookScope look;
        auto screen = open("TL");
        const char *names[] = {"poolAll", "poolNotAssigned", "poolAssigned"};
        for (const char *chosen : names) {
            // Each chip is chosen once, so each is drawn both chosen and not chosen in the course
            // of the test.
            click(screen.get(), chosen);
            QMap<QString, QColor> fills;
            for (const char *name : names) {
                auto *chip = child<QPushButton>(screen.get(), name);
                QCOMPARE(chip->isChecked(), qstrcmp(name, chosen) == 0);
                const QImage shot = onWhite(chip->grab().toImage());
                // A point 5 pixels in from the left at half height lies in the chip's fill, clear
                // of the text, and stands for the background colour.
                const QColor fill = shot.pixelColor(5, shot.height() / 2);
                fills.insert(QString::fromLatin1(name), fill);
                // Counts the pixels whose lightness is more than 80 away from the fill. Only the
                // middle half of the height is scanned, so the top and bottom edges do not count
                // as text.
                int ink = 0;
                for (int x = 0; x < shot.width(); ++x)
                    for (int y = shot.height() / 4; y < shot.height() * 3 / 4; ++y)
                        ink += qAbs(shot.pixelColor(x, y).lightness() - fill.lightness()) > 80;
                QVERIFY2(ink > 20, name); // the text is drawn in a colour of its own
            }
            // The comparison waits until all three fills are collected. The chosen chip is
            // compared with the other two, which may look the same as one another.
            for (const char *name : names) {
                if (qstrcmp(name, chosen) != 0) {
                    QVERIFY2(fills.value(QString::fromLatin1(name)) !=
                                 fills.value(QString::fromLatin1(chosen)),
                             name);
                }
            }
        }
    }

    // A long subtitle stays on one line, cut, inside its row.
    void longSubtitleIsCut()
    {
        // The screen is built by hand here because the test needs its own holder and a narrower
        // window than open() gives.
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        LmsAccess::resetForTesting();
        // 120 letters without a space give no place to break the line, so the text can only be
        // cut.
        const QString holder = QString(120, QLatin1Char('w'));
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, detailJson(7, {holder})));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, campaignsWith(false)));
        Campaign c;
        c.id = 7;
        c.name = QStringLiteral("Campaign 7");
        CampaignDetailScreen screen(c);
        screen.resize(700, 600);
        QSignalSpy loaded(&screen, &CampaignDetailScreen::loaded);
        screen.show();
        QVERIFY(loaded.wait(5000));
        QWidget *row = rowOf(&screen, 700);
        QVERIFY(row);
        // Lets pending layout work finish, so that the widths read below are the final ones.
        QCoreApplication::processEvents();
        auto *sub = row->findChild<QLabel *>("leadSubtitle");
        QVERIFY(sub);
        QVERIFY(row->width() <= screen.width());
        // The label's right edge is mapped into the row's coordinates, since the label may sit in
        // a nested widget.
        QVERIFY(sub->mapTo(row, QPoint(sub->width(), 0)).x() <= row->width());
        // 0x2026 is the single ellipsis character, not three dots.
        QVERIFY(sub->text().endsWith(QChar(0x2026)));
    }

    // The toolbar wraps: at 560 wide every control of a full toolbar stays on the page.
    void toolbarWraps()
    {
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        LmsAccess::resetForTesting();
        QJsonObject d = poolDetail();
        // The import right is added because importExcel and importTemplate are among the buttons
        // checked below.
        d.insert("can_import", true);
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, d));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, campaignsWith(false)));
        Campaign c;
        c.id = 7;
        c.name = QStringLiteral("Campaign 7");
        CampaignDetailScreen screen(c);
        screen.resize(560, 600);
        QSignalSpy loaded(&screen, &CampaignDetailScreen::loaded);
        screen.show();
        QVERIFY(loaded.wait(5000));
        // Ticks one lead, so the toolbar is measured with a selection, when its assign button
        // carries a count.
        QTest::mouseClick(rowOf(&screen, 700), Qt::LeftButton);
        QCoreApplication::processEvents();
        // A window cannot shrink below its minimum size, so a toolbar that did not wrap could push
        // the page wider than asked. The checks against screen.width() mean something only if the
        // page really is 560 wide or less.
        QVERIFY(screen.width() <= 560);
        int lines = 0;
        int lastY = -1;
        // The names are in toolbar order, because a new line is counted whenever the y position
        // differs from that of the button before. Starting lastY at -1 makes the first button open
        // line one.
        for (const char *name : {"assignSelected", "autoAssign", "openFilters", "poolAll",
                                 "poolNotAssigned", "poolAssigned", "selectAll", "importExcel",
                                 "importTemplate"}) {
            auto *b = screen.findChild<QPushButton *>(name);
            QVERIFY2(b && b->isVisible(), name);
            const QPoint at = b->mapTo(&screen, QPoint(0, 0));
            QVERIFY2(at.x() + b->width() <= screen.width(), name);
            if (at.y() != lastY) {
                ++lines;
                lastY = at.y();
            }
        }
        QVERIFY(lines >= 2);
    }

    void backToPoolSendsNoUser()
    {
        // The people reply says is_admin, which is what makes the picker offer backToPool.
        m_backend->on("GET", kPeopleApi, FakeBackend::json(200, peopleJson(true)));
        m_backend->on("POST", detailPath(7) + "assign-leads/",
                      FakeBackend::json(200, QJsonObject{{"updated", 3}}));
        auto screen = open("ADMIN");
        // Ticks the whole pool, the lead held by asha included, so the hand-out has both held and
        // free leads in it.
        click(screen.get(), "selectAll");
        QCOMPARE(screen->selected().size(), 3);
        QCOMPARE(child<QPushButton>(screen.get(), "assignSelected")->text(),
                 QStringLiteral("Assign 3 selected"));
        click(screen.get(), "assignSelected");
        QDialog *picker = waitForDialog("pickAssigneeDialog");
        QVERIFY(picker);
        QCOMPARE(picker->findChild<QLabel *>("pickAssigneeTitle")->text(),
                 QStringLiteral("Assign 3 leads to"));
        QVERIFY(!picker->findChild<QPushButton *>("backToPool")->icon().isNull());
        QCOMPARE(picker->findChild<QPushButton *>("backToPool")->iconSize(), QSize(18, 18));
        click(picker, "backToPool");
        QVERIFY(m_backend->waitForRequests("POST", detailPath(7) + "assign-leads/", 1));
        const QJsonObject sent =
            m_backend->requests("POST", detailPath(7) + "assign-leads/").first().json().toObject();
        // isNull() is false for a key that is missing, so this asks for user_id to be present in
        // the body with an explicit null.
        QVERIFY(sent.value("user_id").isNull());
        QCOMPARE(sent.value("lead_ids").toArray(), (QJsonArray{700, 701, 702}));
        QVERIFY(waitUntil([&] { return snackOver(screen.get()).contains("3 lead(s) back in the pool"); }));
        // Once the hand-out has succeeded the ticks are cleared, so a second click cannot send the
        // same leads again.
        QVERIFY(screen->selected().isEmpty());
    }

    // People that fail to come for a hand-out are told under the toolbar with Retry, and the
    // hand-out buttons are off until they come; Retry brings them and turns the buttons on.
    void failedPeopleAreToldWithRetry()
    {
        // The first request for people gets the 500 and the second, made by Retry, gets the list.
        m_backend->onSequence(
            "GET", kPeopleApi,
            {FakeBackend::json(500, QJsonObject{{"detail", "People are offline"}}),
             FakeBackend::json(200, peopleJson(true))});
        auto screen = open("ADMIN");
        // Lists which hand-out buttons can be used right now. It searches by QAbstractButton
        // because assignLead is a tool button and the others are push buttons. assignLead appears
        // once per row, so duplicates are dropped to leave one entry per name.
        const auto handOutOn = [&screen] {
            QStringList on;
            for (const char *name : {"assignLead", "autoAssign", "assignSelected"})
                for (QAbstractButton *b : screen->findChildren<QAbstractButton *>(name))
                    if (b->isVisible() && b->isEnabled())
                        on << QString::fromLatin1(name);
            on.removeDuplicates();
            return on;
        };
        click(screen.get(), "leadTick");
        // The buttons start out on: people are asked for only when a hand-out begins, so nothing
        // has failed yet.
        QTRY_COMPARE(handOutOn(), (QStringList{"assignLead", "autoAssign", "assignSelected"}));
        click(screen.get(), "assignSelected");
        QVERIFY(m_backend->waitForReplies("GET", kPeopleApi, 1));
        auto *line = screen->findChild<ErrorRetryBlock *>("campaignPeopleFailure");
        QTRY_VERIFY(line && line->isVisible());
        QVERIFY(line->message().startsWith(QStringLiteral("People could not be loaded: ")));
        QTRY_COMPARE(handOutOn(), QStringList());
        // A picker must not open on a failed load. The wait is short because this is the case
        // where none is expected.
        QVERIFY(!waitForDialog("pickAssigneeDialog", 100));

        click(line, "errorRetryButton");
        QTRY_VERIFY(!line->isVisible());
        // Two requests: the failed one and the retry.
        QCOMPARE(m_backend->requests("GET", kPeopleApi).size(), 2);
        QTRY_COMPARE(handOutOn(), (QStringList{"assignLead", "autoAssign", "assignSelected"}));
        click(screen.get(), "assignSelected");
        QDialog *picker = waitForDialog("pickAssigneeDialog");
        QVERIFY(picker);
        QCOMPARE(m_backend->requests("GET", kPeopleApi).size(), 2); // kept, not asked again
        // Closes the picker without a choice, so the test does not end with a dialog still open.
        picker->reject();
    }

    void pickerOffersOnlyAssignablePeople()
    {
        // Not an admin, and only Ravi (3) can be given leads. The rest of the tree is still
        // listed, but cannot be picked.
        m_backend->on("GET", kPeopleApi,
                      FakeBackend::json(200, peopleJson(false, QJsonArray{3})));
        m_backend->on("POST", detailPath(7) + "assign-leads/",
                      FakeBackend::json(200, QJsonObject{{"updated", 1}}));
        auto screen = open("TL");
        // The click goes to the button inside lead 700's row, so one lead is handed out without
        // any tick.
        click(rowOf(screen.get(), 700), "assignLead");
        QDialog *picker = waitForDialog("pickAssigneeDialog");
        QVERIFY(picker);
        QVERIFY(!picker->findChild<QPushButton *>("backToPool")); // not an admin
        QWidget *om = nullptr;
        QWidget *ravi = nullptr;
        // The rows share one object name, so the personId property tells them apart.
        for (QWidget *r : picker->findChildren<QWidget *>("personRow")) {
            if (r->property("personId").toLongLong() == 2)
                om = r;
            if (r->property("personId").toLongLong() == 3)
                ravi = r;
        }
        QVERIFY(om && ravi);
        QVERIFY(!om->property("pickable").toBool());
        // Icons, not text glyphs: a blue chevron on a pickable row only, a turn-down arrow
        // before a row below the top, a search icon in the field.
        const auto chevronOf = [](QWidget *row) { return row->findChild<QLabel *>("pickChevron"); };
        // The chevron label is there on both rows; on a row that cannot be picked it is simply
        // left without a picture.
        QVERIFY(chevronOf(om) && chevronOf(om)->pixmap().isNull() && chevronOf(om)->text().isEmpty());
        QVERIFY(chevronOf(ravi) && !chevronOf(ravi)->pixmap().isNull() &&
                chevronOf(ravi)->text().isEmpty());
        QVERIFY(picker->findChild<QAction *>("peopleSearchIcon"));
        // It is enough that one row has the arrow as a picture. Rows at the top of the tree have
        // none, so it cannot be asked of all of them.
        bool turned = false;
        for (QWidget *r : picker->findChildren<QWidget *>("personRow"))
            if (auto *arrow = r->findChild<QLabel *>("personTurnArrow"))
                turned = turned || (!arrow->pixmap().isNull() && arrow->text().isEmpty());
        QVERIFY(turned);
        // Om is clicked first: had that click been accepted, the picker would have closed and the
        // request below would name 2 instead of 3.
        QTest::mouseClick(om, Qt::LeftButton);
        QVERIFY(picker->isVisible()); // not pickable: nothing happens
        QTest::mouseClick(ravi, Qt::LeftButton);
        QVERIFY(m_backend->waitForRequests("POST", detailPath(7) + "assign-leads/", 1));
        QCOMPARE(m_backend->requests("POST", detailPath(7) + "assign-leads/")
                     .first()
                     .json()["user_id"]
                     .toInt(),
                 3);
        QVERIFY(waitUntil([&] { return snackOver(screen.get()).contains("1 lead(s) assigned to Ravi"); }));
    }

    // A person who cannot be picked has the name and the level badge beside it dimmed; a
    // pickable one of the same level draws both at full strength.
    void unpickableBadgeIsDimmedBesideTheName()
    {
        const AppLookScope look;
        m_backend->on("GET", kPeopleApi, FakeBackend::json(200, peopleJson(false, QJsonArray{3})));
        auto screen = open("TL");
        click(rowOf(screen.get(), 700), "assignLead");
        QDialog *picker = waitForDialog("pickAssigneeDialog");
        QVERIFY(picker);
        // Waits until the window is really on screen before its widgets are grabbed and measured.
        QVERIFY(QTest::qWaitForWindowExposed(picker->window()));
        QMap<qint64, QWidget *> rows;
        for (QWidget *r : picker->findChildren<QWidget *>("personRow"))
            rows.insert(r->property("personId").toLongLong(), r);
        // Ravi and Sita have the same level, so their badges carry the same text and differ only
        // by whether the person can be picked. Om would not do, as his level differs.
        QWidget *ravi = rows.value(3); // USER, pickable
        QWidget *sita = rows.value(4); // USER, not pickable
        QVERIFY(ravi && sita);
        // The darkest pixel of the badge: its text.
        const auto textLightness = [](QWidget *badge) {
            const QImage shot = onWhite(badge->grab().toImage());
            // Starts at 255, the highest lightness, so the first darker pixel replaces it.
            int darkest = 255;
            for (int x = 0; x < shot.width(); ++x)
                for (int y = 0; y < shot.height(); ++y)
                    darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
            return darkest;
        };
        QWidget *full = ravi->findChild<QWidget *>("levelBadge");
        QWidget *dimmed = sita->findChild<QWidget *>("levelBadge");
        QVERIFY(full && dimmed);
        // Dimmed text is lighter, so its darkest pixel has to be more than 40 steps lighter. The
        // message prints both values, which helps when the style changes.
        QVERIFY2(
            textLightness(dimmed) > textLightness(full) + 40,
            qPrintable(
                QStringLiteral("%1 vs %2").arg(textLightness(dimmed)).arg(textLightness(full))));
        for (QWidget *row : {ravi, sita}) {
            QWidget *name = row->findChild<QWidget *>("personName");
            QWidget *badge = row->findChild<QWidget *>("levelBadge");
            // Both positions are relative to the parent widget, so the difference is the gap
            // between the end of the name and the start of the badge, at most 12 pixels.
            QVERIFY(badge->x() - name->geometry().right() <= 12); // beside the name
        }
        click(picker, "pickAssigneeCancel");
    }

    void aMovedTickedLeadLeavesTheCount()
    {
        // The reply for the move is an empty object, so the page cannot take the lead's new place
        // from it.
        m_backend->on("PATCH", "/api/leads/700/", FakeBackend::json(200, QJsonObject{}));
        auto screen = open("USER", true);
        // A click on the row itself ticks the lead, just as its check box does.
        QTest::mouseClick(rowOf(screen.get(), 700), Qt::LeftButton);
        QTest::mouseClick(rowOf(screen.get(), 701), Qt::LeftButton);
        QCOMPARE(child<QPushButton>(screen.get(), "assignSelected")->text(),
                 QStringLiteral("Assign 2 selected"));
        click(rowOf(screen.get(), 700), "moveLead");
        QDialog *targets = waitForDialog("moveTargetDialog");
        QVERIFY(targets);
        auto *list = targets->findChild<QListWidget *>("moveTargets");
        QCOMPARE(list->count(), 1); // neither this campaign nor the bucket
        QCOMPARE(list->item(0)->text(), QStringLiteral("Holi"));
        // Setting the current row does not send itemClicked, so the signal the dialog acts on is
        // sent by hand.
        list->setCurrentRow(0);
        emit list->itemClicked(list->item(0));
        QVERIFY(waitUntil([&] { return screen->leads().size() == 2; }));
        // The body holds the new campaign and nothing else, so no other value of the lead is
        // changed by a move.
        QCOMPARE(m_backend->requests("PATCH", "/api/leads/700/").first().json().toObject(),
                 (QJsonObject{{"campaign", 8}}));
        // Lead 700 was ticked when it left. Its id has to leave the selection too, or the button
        // would go on counting a lead that is no longer here.
        QCOMPARE(screen->selected(), (QList<qint64>{701}));
        QCOMPARE(child<QPushButton>(screen.get(), "assignSelected")->text(),
                 QStringLiteral("Assign 1 selected"));
        QVERIFY(waitUntil([&] { return snackOver(screen.get()).contains("Moved to Holi"); }));
    }

    // While a move runs the rows and the toolbar are locked; an empty 204 is a move done.
    void aRunningMoveLocksThePage()
    {
        m_backend->on("PATCH", "/api/leads/700/", FakeBackend::json(204, QJsonObject{}));
        // The reply is held before the move starts, so the request stays unanswered for as long as
        // the test looks at the locked page.
        m_backend->hold("PATCH", "/api/leads/700/");
        auto screen = open("USER", true);
        click(rowOf(screen.get(), 700), "moveLead");
        QDialog *targets = waitForDialog("moveTargetDialog");
        QVERIFY(targets);
        auto *list = targets->findChild<QListWidget *>("moveTargets");
        list->setCurrentRow(0);
        emit list->itemClicked(list->item(0));
        QVERIFY(m_backend->waitForHeld("PATCH", "/api/leads/700/", 1));
        QVERIFY(screen->isBusy());
        auto *veil = screen->findChild<QWidget *>("busyOverlay");
        QVERIFY(veil && veil->isVisible());
        auto *spinner = veil->findChild<Spinner *>();
        QVERIFY(spinner && spinner->isSpinning());
        // Lead 701 is not the one being moved, which shows that the lock covers the other rows as
        // well.
        QVERIFY(!rowOf(screen.get(), 701)->findChild<QToolButton *>("moveLead")->isEnabled());
        QVERIFY(!child<QPushButton>(screen.get(), "autoAssign")->isEnabled());
        m_backend->release("PATCH", "/api/leads/700/");
        // Waits for both: the lead gone from the list and the page no longer busy.
        QVERIFY(waitUntil([&] { return screen->leads().size() == 2 && !screen->isBusy(); }));
        QVERIFY(rowOf(screen.get(), 701)->findChild<QToolButton *>("moveLead")->isEnabled());
    }

    // Of two loads of the pool, only the newer answer shows.
    void newestLoadWins()
    {
        auto screen = open("TL");
        // Shown now: three leads. The newer answer holds one, the older two.
        const auto withLeads = [](int n) {
            // Cuts the list of leads down to n. The three sizes differ (3 on show, 2 in the older
            // answer, 1 in the newer), so the size alone tells which answer the page took.
            QJsonObject d = poolDetail();
            QJsonArray leads = d.value("leads").toArray();
            while (leads.size() > n)
                leads.removeLast();
            d.insert("leads", leads);
            return d;
        };
        // The helper is given the older answer, the newer answer, the call that starts a load and
        // the check for the newer one. It returns a text that is empty on success, so the verdict
        // is given here.
        const QString failure = olderAnswerLoses(*m_backend, {
            "GET", detailPath(7), FakeBackend::json(200, withLeads(2)), FakeBackend::json(200, withLeads(1)),
            [&] { detach(screen->load()); },
            [&] { return screen->leads().size() == 1; },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void moveShowsOnlyWithATarget()
    {
        // Only the bucket and the campaign itself are in the list. With no target the button is
        // left out of the row, not just disabled.
        auto screen = open("USER", false);
        QVERIFY(!rowOf(screen.get(), 700)->findChild<QToolButton *>("moveLead"));
    }

    void removalAsksFirstNamingTheLead()
    {
        m_backend->on("PATCH", "/api/leads/702/", FakeBackend::json(200, QJsonObject{}));
        auto screen = open("TL");
        click(rowOf(screen.get(), 702), "removeLead");
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        // The lead is named in the question, so the user can see which one is about to go.
        QVERIFY(ask->findChild<QLabel *>("confirmText")->text().contains("Lead 702"));
        click(ask, "confirmCancel");
        // Gives a request sent in spite of Cancel time to arrive; checking for zero at once would
        // prove little.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("PATCH", "/api/leads/702/").size(), 0);
        click(rowOf(screen.get(), 702), "removeLead");
        // The second click opens a new question, so the pointer is fetched again rather than
        // reusing the dialog that was cancelled.
        ask = waitForDialog("confirmDialog");
        click(ask, "confirmOk");
        QVERIFY(waitUntil([&] { return screen->leads().size() == 2; }));
        // Removal is not a delete: the lead is patched over to campaign 1, the "No Campaign"
        // bucket.
        QCOMPARE(m_backend->requests("PATCH", "/api/leads/702/").first().json().toObject(),
                 (QJsonObject{{"campaign", 1}}));
    }

    void noAssignRightShowsNoTicks()
    {
        // The third argument turns can_assign off. Without that right there are no tick boxes, and
        // a click on the row, which would otherwise tick it, selects nothing.
        auto screen = open("USER", false, false);
        QVERIFY(screen->findChildren<QCheckBox *>("leadTick").isEmpty());
        QTest::mouseClick(rowOf(screen.get(), 700), Qt::LeftButton);
        QVERIFY(screen->selected().isEmpty());
    }

    void failedLoadReadsAsAFailure()
    {
        // open() would register a good reply and wait for it, so the failing first load is set up
        // by hand. The campaign list still answers, which leaves the detail request as the only
        // one to fail.
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        m_backend->on("GET", detailPath(7), FakeBackend::json(500, QJsonObject{}));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, campaignsWith(false)));
        Campaign c;
        c.id = 7;
        c.name = "Campaign 7";
        CampaignDetailScreen screen(c);
        screen.show();
        // The phase is polled instead of waiting for the loaded signal, and the view is looked up
        // again on each try, since it may not exist on the first.
        QVERIFY(waitUntil([&] {
            auto *state = screen.findChild<LoadedStateView *>();
            return state && state->phase() == LoadedStateView::Phase::Failed;
        }));
        QVERIFY(screen.findChild<LoadedStateView *>()->message().contains("Failed to load campaign"));
    }

    // A refresh that fails keeps the leads under the not-current notice; the writes that act
    // on them (assign, auto assign, move, remove) wait for Try again, ticking still works.
    void failedRefreshKeepsTheLeads()
    {
        auto screen = open("USER", true);
        CampaignDetailScreen *page = screen.get();
        // The row on show (rows taken down linger hidden until deleted).
        const auto shownRow = [page](qint64 id) -> QWidget * {
            for (QWidget *w : page->findChildren<QWidget *>(QStringLiteral("leadRow")))
                if (w->isVisible() && w->property("leadId").toLongLong() == id)
                    return w;
            return nullptr;
        };
        // True only if the row and all four buttons are there and in the state asked for. A
        // missing row or button gives false either way, so writesEnabled(false) is not the
        // opposite of writesEnabled(true): it asks for all four to be off.
        const auto writesEnabled = [page, shownRow](bool enabled) {
            QWidget *row = shownRow(701);
            if (!row)
                return false;
            for (const char *name : {"assignLead", "moveLead"}) {
                auto *b = row->findChild<QToolButton *>(name);
                if (!b || b->isEnabled() != enabled)
                    return false;
            }
            for (const char *name : {"assignSelected", "autoAssign"}) {
                // Buttons replaced by a redraw may still exist hidden under the same name, so only
                // a visible one is taken.
                QPushButton *b = nullptr;
                for (auto *shown : page->findChildren<QPushButton *>(name))
                    b = shown->isVisible() ? shown : b;
                if (!b || b->isEnabled() != enabled)
                    return false;
            }
            return true;
        };
        // Lead 700 is ticked before the refresh, so the test can also see that the selection
        // survives it.
        QTest::mouseClick(shownRow(700), Qt::LeftButton); // one ticked
        QVERIFY(waitUntil([&] { return writesEnabled(true); }));
        // The helper gets the failing reply, the good reply for the retry and the click that
        // starts the refresh. The last lambda holds this page's own checks, made while the old
        // rows are on show.
        heldReloadKeepsRows(
            *m_backend, "GET", detailPath(7), page->findChild<LoadedStateView *>(),
            [shownRow] { return shownRow(701); },
            FakeBackend::json(500, QJsonObject{{"detail", "Pool down"}}),
            FakeBackend::json(200, poolDetail()), [page] { click(page, "crmPlainRefresh"); },
            [page, shownRow, writesEnabled] {
                QCOMPARE(page->leads().size(), 3);
                QVERIFY(waitUntil([&] { return writesEnabled(false); }));
                QTest::mouseClick(shownRow(701), Qt::LeftButton);
                // Ticking 701 adds to the tick made before the refresh, so the selection reads 700
                // and 701.
                QCOMPARE(page->selected(), (QList<qint64>{700, 701}));
            });
        // The good reply has come by now, so the writes have to be open again.
        QVERIFY(waitUntil([&] { return writesEnabled(true); }));
    }

    // A filter that newly asks for lost leads loads another view: its failure shows alone,
    // never the open leads of the last answer, and offers no write on them; Retry loads that view.
    void failedLoadOfAClosedFilterShowsTheFailure()
    {
        auto screen = open("TL");
        auto *state = screen->findChild<LoadedStateView *>();
        // Set after open(), so the first load succeeded and the page does hold open leads that
        // could wrongly be shown.
        m_backend->on("GET", detailPath(7),
                      FakeBackend::json(500, QJsonObject{{"detail", "Pool down"}}));
        // The pool chips tell no count of the leads held behind the load or its failure (they
        // read "All (0)" for the lost leads that never came).
        const auto chipText = [&](const char *name) {
            for (auto *b : screen->findChildren<QPushButton *>(name))
                if (b->isVisible())
                    return b->text();
            return QString();
        };
        // Held before the filter is set, so the page can be checked first while loading and then,
        // after release(), in its failed state.
        m_backend->hold("GET", detailPath(7));
        CampaignLeadFilter lost;
        lost.statuses.insert(QStringLiteral("LOST"));
        screen->setFilter(lost);
        QVERIFY(m_backend->waitForHeld("GET", detailPath(7), 1));
        QCOMPARE(chipText("poolAll"), QStringLiteral("All"));
        // Returns false when no autoAssign button is visible, so a missing button does not pass
        // for a locked one.
        const auto autoAssignLocked = [&] {
            for (auto *b : screen->findChildren<QPushButton *>("autoAssign"))
                if (b->isVisible())
                    return !b->isEnabled();
            return false;
        };
        QVERIFY(autoAssignLocked()); // nor the open leads held behind the load
        m_backend->release("GET", detailPath(7));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!state->content()->isVisible());
        // The stale notice may never have been built or may exist hidden; both are fine here, as
        // no old rows are on show for it to speak of.
        QVERIFY(!findChildWidget(state, QStringLiteral("loadedStateStale")) ||
                !findChildWidget(state, QStringLiteral("loadedStateStale"))->isVisible());
        QVERIFY(child<QWidget>(state, "loadedStateError")->isVisible());
        QVERIFY(waitUntil([&] { return chipText("poolAll") == "All"; }));
        QCOMPARE(chipText("poolNotAssigned"), QStringLiteral("Not assigned"));
        QCOMPARE(chipText("poolAssigned"), QStringLiteral("Assigned"));
        // The open leads held behind the failure take no auto assignment.
        QVERIFY(waitUntil(autoAssignLocked));
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, poolDetail()));
        click(state, "errorRetryButton");
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        // The last request still carries closed=1, so Retry asked for the lost leads again and did
        // not fall back to the open ones.
        QCOMPARE(m_backend->requests("GET", detailPath(7)).last().query.toString(),
                 QStringLiteral("closed=1"));
        QVERIFY(waitUntil([&] { return chipText("poolAll").startsWith("All ("); }));
    }

    // A refresh keeps the pool chips' counts with the leads on show while it runs (a change
    // meanwhile draws the chips again) and after it fails.
    void poolChipsKeepTheirCountsThroughARefresh()
    {
        auto screen = open("TL");
        CampaignDetailScreen *page = screen.get();
        // The chip is looked up on each use instead of being kept, because a redraw puts new
        // buttons in place of the old ones.
        const auto chip = [page](const char *name) -> QPushButton * {
            for (auto *b : page->findChildren<QPushButton *>(name))
                if (b->isVisible())
                    return b;
            return nullptr;
        };
        const auto texts = [&] {
            QStringList out;
            // A chip that is missing gives an empty text, so the comparison fails with a readable
            // difference instead of using a null pointer.
            for (const char *name : {"poolAll", "poolNotAssigned", "poolAssigned"})
                out << (chip(name) ? chip(name)->text() : QString());
            return out;
        };
        const QStringList counted{"All (3)", "Not assigned (2)", "Assigned (1)"};
        QCOMPARE(texts(), counted);
        auto *state = page->findChild<LoadedStateView *>();
        m_backend->on("GET", detailPath(7),
                      FakeBackend::json(500, QJsonObject{{"detail", "Pool down"}}));
        m_backend->hold("GET", detailPath(7));
        click(page, "crmPlainRefresh");
        QVERIFY(m_backend->waitForHeld("GET", detailPath(7), 1));
        // While the refresh is held the old rows stay on show, which is why the counts may stay as
        // well.
        QVERIFY(state->showsRows());
        // Changing the tab makes the page draw the chips again during the refresh; the new ones
        // have to carry the same counts.
        QTest::mouseClick(chip("poolNotAssigned"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return chip("poolNotAssigned")->isChecked(); }));
        QCOMPARE(texts(), counted);
        m_backend->release("GET", detailPath(7));
        // The refresh has now failed with rows still held, so the phase is Stale, not Failed, and
        // the counts still describe what is shown.
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QCOMPARE(texts(), counted);
    }

    void flattenAndSearchPeople()
    {
        const CampaignPeople p = CampaignPeople::fromJson(peopleJson(true));
        QList<int> depths;
        for (const PeopleRow &r : flattenPeople(p.tree))
            depths.append(r.depth);
        // A parent comes before its children, one level up: Meera 0, Om 1, then Ravi and Sita at
        // 2.
        QCOMPARE(depths, (QList<int>{0, 1, 2, 2}));
        // The query is trimmed and matched without regard to case, so this finds Ravi alone.
        const QList<PeopleRow> found = searchPeople(p.tree, "  RAV ");
        QCOMPARE(found.size(), 1);
        // Ravi sits at depth 2 in the tree, but a search result is a flat list, so he is shown
        // without indent.
        QCOMPARE(found.first().depth, 0);
        // A query of blanks counts as no query and gives all four people.
        QCOMPARE(searchPeople(p.tree, "   ").size(), 4);
        QVERIFY(searchPeople(p.tree, "zz").isEmpty());
    }
};

NORVANE_TEST(TstCampaignDetail)
#include "tst_campaign_detail.moc"
