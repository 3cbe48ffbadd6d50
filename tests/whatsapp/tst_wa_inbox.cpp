/*
 * Checks the WhatsApp inbox from its list model up to its screen, its routes and the contact tools
 * of the chat pane. Single-quoted JSON is parsed into objects that either fill the model directly
 * or are served by a fake backend, from which the screen loads them; the tests then read the
 * model, the widgets and the recorded requests. Answers must be set before a screen or page opens,
 * because opening one starts its first load. Most waits poll for a state, as loads, page changes
 * and dialogs finish later than the call that starts them. Widgets and the navigator are torn down
 * before the backend they talk to.
 */
#include "chat_fixture.h"
#include "json_text.h"
#include "support/await.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/leads/leads_routes.h"
#include "features/shell/models/notification_routes.h"
#include "features/whatsapp/models/wa_inbox_list_model.h"
#include "features/whatsapp/whatsapp_routes.h"
#include "features/whatsapp/widgets/wa_assignment_bar.h"
#include "features/whatsapp/widgets/wa_contact_banners.h"
#include "features/whatsapp/widgets/wa_inbox_delegate.h"
#include "features/whatsapp/widgets/whatsapp_inbox_screen.h"
#include "features/whatsapp/widgets/whatsapp_thread_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::findChildWidget;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// A load of the inbox screen asks both paths: the features answer decides between an open and a
// locked inbox, the inbox answer brings the chats. They are set apart so that one can fail, be
// held back or be counted while the other answers as usual.
const QString kFeatures = QStringLiteral("/api/whatsapp/features/mine/");
const QString kInbox = QStringLiteral("/api/whatsapp/inbox/");

// Four chats: A (mine, unread, waiting, lead, label 1), B (converted, resolved, bot),
// C (from an ad, given to Mira), D (a fresh number with one unread).
const char *kInboxJson = R"({'me':7,'can_assign':true,'can_status':true,
  'labels':[{'id':1,'name':'Hot','color':'#ff0000'},{'id':2,'name':'Cold','color':'#0000ff'}],
  'conversations':[
   {'phone':'919876543210','display_name':'asha rao','last_message':'Need price','unread':3,
    'awaiting_reply':true,'assigned_to':7,'assigned_to_name':'Ravi Kumar','is_lead':true,
    'lead_status':'NEW','labels':[{'id':1,'name':'Hot','color':'#ff0000'}]},
   {'phone':'918888800000','display_name':'Bala','is_lead':true,'lead_status':'CONVERTED',
    'status':'RESOLVED','bot':{'status':'ACTIVE'}},
   {'phone':'917777700000','profile_name':'Chitra','last_message':'Hello','assigned_to':9,
    'assigned_to_name':'Mira','ad':{'channel':'META','label':'Diwali Meta'}},
   {'phone':'096666600000','unread':1}]})";

// Text that does not parse, or whose top level is no object, gives an empty object and no error. A
// typing mistake in a test's JSON therefore shows up as missing rows or rights, not as a parse
// failure.
QJsonObject obj(const char *singleQuoted)
{
    return QJsonDocument::fromJson(jsonText(singleQuoted)).object();
}

// Takes the rows through WaInbox::fromJson instead of filling structs by hand, so the model tests
// also depend on how the fields are read from the server's names.
WaInbox inboxOf(const char *singleQuoted)
{
    return WaInbox::fromJson(obj(singleQuoted));
}

// Reads the rows left after filter, label and search, in the order the model gives them. allRows()
// is the counterpart that is not narrowed by these choices.
QStringList visiblePhones(const WaInboxListModel &m)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.at(i).phone;
    return out;
}

// The smallest features answer that turns the inbox on. An answer with status 200 that lacks this
// key locks the screen, as failuresAndLock shows.
QJsonObject featureOn()
{
    return obj("{'features':[{'key':'lms_two_way_timeline'}]}");
}

} // namespace

// The inbox list: filters, label, search, the open chat's unread count, the phone match of a
// chat to open, and the pills of a row.
class TstWaInboxList : public QObject
{
    Q_OBJECT

private slots:
    // Each row sets one choice, or a pair where their meeting matters, and names the chats of
    // kInboxJson that must remain. The expected order is the order of the JSON, so a filter that
    // reordered rows would fail too.
    void filtersLabelAndSearch_data()
    {
        using F = WaInboxListModel::Filter;
        QTest::addColumn<F>("filter");
        QTest::addColumn<qint64>("label"); // 0: none
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("expected"); // first letters of the phones' owners
        QTest::newRow("all") << F::all << 0LL << ""
                             << "" << QStringList{"A", "B", "C", "D"};
        QTest::newRow("unread") << F::unread << 0LL << ""
                                << "" << QStringList{"A", "D"};
        // A has three unread messages but is the open chat, so it drops out of the filter and only
        // D is left.
        QTest::newRow("unread, A open") << F::unread << 0LL << ""
                                        << "919876543210" << QStringList{"D"};
        QTest::newRow("waiting") << F::waiting << 0LL << ""
                                 << "" << QStringList{"A"};
        // The inbox says me is 7 and only A is assigned to 7; C belongs to 9, while B and D have
        // no assignee and so fall under "unassigned" below.
        QTest::newRow("mine") << F::mine << 0LL << ""
                              << "" << QStringList{"A"};
        QTest::newRow("unassigned") << F::unassigned << 0LL << ""
                                    << "" << QStringList{"B", "D"};
        QTest::newRow("resolved") << F::resolved << 0LL << ""
                                  << "" << QStringList{"B"};
        // B has is_lead set as well, but its lead_status is CONVERTED, so it counts under
        // "converted" and not here. The two filters do not overlap for these chats.
        QTest::newRow("leads") << F::leads << 0LL << ""
                               << "" << QStringList{"A"};
        QTest::newRow("converted") << F::converted << 0LL << ""
                                   << "" << QStringList{"B"};
        QTest::newRow("not leads") << F::fresh << 0LL << ""
                                   << "" << QStringList{"C", "D"};
        QTest::newRow("bot") << F::bot << 0LL << ""
                             << "" << QStringList{"B"};
        QTest::newRow("ads") << F::ads << 0LL << ""
                             << "" << QStringList{"C"};
        QTest::newRow("label") << F::all << 1LL << ""
                               << "" << QStringList{"A"};
        // Label and filter must both hold: label 1 leaves only A, and A is a lead, so the filter
        // for chats that are not leads removes it and nothing remains.
        QTest::newRow("label and chip") << F::fresh << 1LL << ""
                                        << "" << QStringList{};
        // The search ignores the spaces around the text and its case, so this finds the display
        // name "asha rao".
        QTest::newRow("title in capitals") << F::all << 0LL << "  ASHA "
                                           << "" << QStringList{"A"};
        // The digits are matched anywhere in the phone: 917777700000 contains 77777, and no other
        // phone in the list does.
        QTest::newRow("part of a number") << F::all << 0LL << "77777"
                                          << "" << QStringList{"C"};
        QTest::newRow("profile name") << F::all << 0LL << "chitra"
                                      << "" << QStringList{"C"};
        QTest::newRow("last message") << F::all << 0LL << "PRICE"
                                      << "" << QStringList{"A"};
        // The word occurs only in C's ad label "Diwali Meta", so a match shows that the search
        // reads the ad as well as names, phone and last message.
        QTest::newRow("ad label") << F::all << 0LL << "diwali"
                                  << "" << QStringList{"C"};
    }

    void filtersLabelAndSearch()
    {
        QFETCH(WaInboxListModel::Filter, filter);
        QFETCH(qint64, label);
        QFETCH(QString, search);
        QFETCH(QString, selected);
        QFETCH(QStringList, expected);
        const WaInbox inbox = inboxOf(kInboxJson);
        // Turns phones into the letters of the expected lists. A phone that is not in the table
        // would give an empty string, which no expected list holds, so a stray row fails the
        // comparison.
        const QHash<QString, QString> owner{{"919876543210", "A"},
                                            {"918888800000", "B"},
                                            {"917777700000", "C"},
                                            {"096666600000", "D"}};
        WaInboxListModel m;
        m.setRows(inbox.conversations, inbox.me);
        m.setFilter(filter);
        // The table writes 0 for no label, while the model wants an empty optional. Passing 0
        // itself would ask for a label with that id.
        m.setLabelId(label ? std::optional<qint64>(label) : std::nullopt);
        m.setSearch(search);
        m.setSelectedPhone(selected);
        QStringList shown;
        for (const QString &phone : visiblePhones(m))
            shown << owner.value(phone);
        QCOMPARE(shown, expected);
    }

    // The open chat is treated as read without its stored count being touched. A has 3 and D has
    // 1, so two rows are unread; opening A leaves one.
    void openChatIsNotUnread()
    {
        const WaInbox inbox = inboxOf(kInboxJson);
        WaInboxListModel m;
        m.setRows(inbox.conversations, inbox.me);
        QCOMPARE(m.unreadRows(), 2);
        m.setSelectedPhone("919876543210");
        QCOMPARE(m.unreadRows(), 1);
        QCOMPARE(m.unreadOf(inbox.conversations.first()), 0);
        // The server keeps sending the count; the open chat still shows none.
        m.setRows(inbox.conversations, inbox.me);
        QCOMPARE(m.unreadOf(inbox.conversations.first()), 0);
        m.setSelectedPhone("917777700000");
        // With C open instead, A shows its 3 again: the count was only masked while A was
        // selected, not erased.
        QCOMPARE(m.unreadOf(inbox.conversations.first()), 3);
    }

    // The rows that must match write the same ten digits, 9876543210, with 91, with 0 or with
    // nothing in front, and the given number also has a plus sign and spaces. The last two cases
    // make sure that an input without digits matches no row instead of the first one.
    void phoneToOpen_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("rowPhone");
        QTest::addColumn<bool>("found");
        QTest::newRow("country code on the row") << "+91 98765 43210"
                                                 << "919876543210" << true;
        QTest::newRow("leading 0 on the row") << "+91 98765 43210"
                                              << "09876543210" << true;
        QTest::newRow("bare row") << "+91 98765 43210"
                                  << "9876543210" << true;
        QTest::newRow("other number") << "+91 98765 43211"
                                      << "919876543210" << false;
        QTest::newRow("no digits") << "phone"
                                   << "919876543210" << false;
        QTest::newRow("nothing given") << ""
                                       << "919876543210" << false;
    }

    void phoneToOpen()
    {
        QFETCH(QString, given);
        QFETCH(QString, rowPhone);
        QFETCH(bool, found);
        // An unrelated chat stands first, so a correct match has index 1. A search that simply
        // returned the first row would give 0 and fail; no match is -1.
        WaConversation other;
        other.phone = "911111111111";
        WaConversation row;
        row.phone = rowPhone;
        QCOMPARE(WaInboxListModel::findPhone({other, row}, given), found ? 1 : -1);
    }

    // Follows two chats through the pill builders. The number given to teamLine is the viewer's
    // id, and it decides whether an owner or assignee is written as "You".
    void rowPills()
    {
        const WaInbox inbox = inboxOf(R"({'conversations':[
            {'phone':'1','is_lead':true,'lead_owner_id':7,'lead_owner':'Me','status':'PENDING',
             'assigned_to':9,'assigned_to_name':'Mira','opted_out':true,'awaiting_reply':true,
             'bot':{'status':'HANDOFF','handoff_reason':'ASKED_PERSON'},
             'labels':[{'id':1,'name':'a'},{'id':2,'name':'b'},{'id':3,'name':'c'},
                       {'id':4,'name':'d'},{'id':5,'name':'e'}]},
            {'phone':'2','assigned_to':7,'assigned_to_name':'Ravi Kumar',
             'bot':{'status':'ACTIVE','outcome':'QUALIFIED'}}]})");
        const auto texts = [](const QList<wa_inbox_tile::Badge> &badges) {
            QStringList out;
            for (const auto &b : badges)
                out << b.text;
            return out;
        };
        const WaConversation &one = inbox.conversations[0];
        // The handoff reason ASKED_PERSON becomes "Wants a call" and opted_out becomes "STOP".
        // That the chat also awaits a reply adds no pill here.
        QCOMPARE(texts(wa_inbox_tile::messageBadges(one)), (QStringList{"Wants a call", "STOP"}));
        const QStringList team = texts(wa_inbox_tile::teamLine(one, 7));
        // The lead's owner id 7 equals the viewer's 7, so the first pill ends in "You" although
        // the JSON gives the owner's name as "Me".
        QVERIFY(team.first().endsWith(" · You"));
        // After the lead pill come the status, the assignee and at most three labels. The chat has
        // five labels, so a, b and c are written out and the other two are summed up as "+2".
        QCOMPARE(team.mid(1), (QStringList{"Pending", "Mira", "a", "b", "c", "+2"}));
        const WaConversation &two = inbox.conversations[1];
        QCOMPARE(texts(wa_inbox_tile::messageBadges(two)), QStringList{"Bot"});
        // The same chat seen by two viewers: assigned_to is 7, so viewer 7 reads "You", while
        // viewer 8 reads "Ravi", the first word of "Ravi Kumar". The lead pill in front is skipped
        // by mid(1).
        QCOMPARE(texts(wa_inbox_tile::teamLine(two, 7)).mid(1), QStringList{"You"});
        QCOMPARE(texts(wa_inbox_tile::teamLine(two, 8)).mid(1), QStringList{"Ravi"});
        // 99 is the highest count written out; from 100 on the text stays "99+", which keeps the
        // badge narrow.
        QCOMPARE(wa_inbox_tile::unreadText(99), "99");
        QCOMPARE(wa_inbox_tile::unreadText(100), "99+");
    }

    // A pill as wide as pillWidth makes it shows its whole text; a narrower one cuts it.
    void pillShowsItsWholeText_data()
    {
        // The cases vary what the width depends on: the length of the text, an icon beside it, the
        // font size, and a script whose glyphs combine, where adding up single characters would
        // measure wrongly.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<qreal>("points");
        QTest::newRow("lead") << "Not a lead" << true << 10.5;
        QTest::newRow("owner") << "Lead · You" << true << 10.5;
        QTest::newRow("short label") << "Hot" << true << 10.5;
        QTest::newRow("count") << "+2" << false << 10.5;
        QTest::newRow("large") << "Callback" << true << 13.0;
        QTest::newRow("Hindi name") << QString::fromUtf8("आशा") << true << 10.5;
    }
    // pillWidth and pillText must agree on the same font metrics: one says how much room the pill
    // needs, the other what fits in a given room. If their margins or icon space drifted apart,
    // pills would be cut at their own full width.
    void pillShowsItsWholeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, icon);
        QFETCH(qreal, points);
        QFont font;
        font.setPointSizeF(points);
        font.setBold(true);
        const QFontMetrics fm(font);
        wa_inbox_tile::Badge b{text, Qt::red, icon ? QStringLiteral("label") : QString()};
        QCOMPARE(wa_inbox_tile::pillText(b, fm, wa_inbox_tile::pillWidth(b, fm)), text);
        // One average character less must already cut the text. This bounds the other side:
        // pillWidth may not hide a mismatch by handing out a character's worth of spare room.
        const QString cut =
            wa_inbox_tile::pillText(b, fm, wa_inbox_tile::pillWidth(b, fm) - fm.averageCharWidth());
        QVERIFY2(cut != text, qPrintable(cut));
    }
};
NORVANE_TEST(TstWaInboxList)

// The inbox screen against the fake backend: loads, the silent reload that keeps what the user
// chose, dropped loads, failures and the lock, and opening a chat.
class TstWaInboxScreen : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    // Owns the screen through the Qt parent link, so resetting it destroys the screen and whatever
    // the screen holds.
    std::unique_ptr<QWidget> window;

    // Returns once the first load has ended, whether it succeeded or not, so tests of failures can
    // use it too. The screen belongs to the window: a second call, or cleanup, destroys it and
    // leaves earlier pointers dangling. The default width of 1200 gives room for list and chat
    // side by side.
    WhatsAppInboxScreen *openScreen(const QString &phone = {}, int width = 1200)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 760);
        auto *screen = new WhatsAppInboxScreen(phone, window.get());
        screen->resize(width, 760);
        window->show();
        waitUntil([&] { return !screen->isBusy() && !screen->isLoading(); });
        return screen;
    }

    // Only the inbox answer takes the given status; the features list always answers 200 with the
    // feature on. Call it before openScreen, since the screen loads by itself on opening, and call
    // it again later to replace the answers for the next load.
    void serve(const char *inbox, int inboxStatus = 200)
    {
        backend->on("GET", kFeatures, FakeBackend::json(200, featureOn()));
        backend->on("GET", kInbox, FakeBackend::json(inboxStatus, obj(inbox)));
    }

    // Counts since the backend was made, the first load included, so tests compare it with a
    // number taken earlier.
    int inboxRequests() const { return int(backend->requests("GET", kInbox).size()); }

private slots:
    void init() { backend = norvane::test::signedInBackend(); }
    void cleanup()
    {
        // The screen goes first, because its timer and running loads still use the backend.
        window.reset();
        backend.reset();
    }

    // Every filter chip shows whole inside its row, whatever the row's scroll bar takes.
    void chipsFitTheirRow()
    {
        serve(kInboxJson);
        WhatsAppInboxScreen *s = openScreen();
        auto *all = child<QWidget>(s->content(), "waChip_all");
        QVERIFY(waitUntil([&] { return all->isVisible(); }));
        auto *row = child<QWidget>(s->content(), "waInboxChips");
        // The row lies inside a scroll area and its parent is the viewport, the part that is
        // really seen. Measuring against the row itself would miss chips hidden by the scroll bar.
        auto *viewport = row->parentWidget();
        // Only direct children are chips; a deeper search would also measure the labels and icons
        // inside them.
        for (QWidget *chip : row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!chip->isVisible())
                continue;
            const QRect shown = QRect(chip->mapTo(viewport, QPoint(0, 0)), chip->size());
            // Only top and bottom are checked, as chips may lie beyond the sides and be scrolled
            // to. QRect::bottom() is the last row inside the rectangle: a chip 30 high at top 0
            // has bottom 29 and fits a viewport of height 30, hence the strict comparison.
            QVERIFY2(shown.top() >= 0 && shown.bottom() < viewport->height(),
                     qPrintable(chip->objectName()));
        }
    }

    // The app's fonts are set in pixels: the inbox scales them without a "Point size" warning.
    void pixelFontsScaleWithoutWarnings()
    {
        // A font set in pixels reports a point size of -1. Code that scales the point size would
        // pass a negative value back to Qt, which then warns and ignores it.
        const QFont before = QApplication::font();
        QFont pixel = before;
        pixel.setPixelSize(14);
        QApplication::setFont(pixel);
        // Turns a matching Qt warning into a test failure. It has to be in place before the screen
        // is built, since fonts may be scaled while widgets are made.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size")));
        serve(kInboxJson);
        WhatsAppInboxScreen *s = openScreen();
        QCOMPARE(s->model()->allRows().size(), 4);
        // Forces a paint, so that the fonts scaled while rows are drawn are exercised too and not
        // only those set on widgets.
        window->grab();
        auto *title = child<QLabel>(s->content(), "waInboxTitle");
        QVERIFY(title->font().pixelSize() > 14);
        QApplication::setFont(before);
    }

    // Sets a filter, a search, a label and an open chat, then reloads silently with an answer that
    // changes the rows and labels. What the user chose must survive unless the new answer no
    // longer offers it.
    void silentReloadKeepsChoices()
    {
        serve(kInboxJson);
        WhatsAppInboxScreen *s = openScreen();
        QVERIFY(s->featureOn());
        QCOMPARE(s->reloadTimer()->interval(), 15000);
        QVERIFY(s->reloadTimer()->isActive());
        QCOMPARE(s->model()->allRows().size(), 4);
        QVERIFY(waitUntil([&] { return findChildWidget<QWidget>(s->content(), "waInboxNoChat"); }));

        QVERIFY(
            waitUntil([&] { return child<QWidget>(s->content(), "waChip_unread")->isVisible(); }));
        click(s->content(), "waChip_unread");
        QCOMPARE(s->model()->filter(), WaInboxListModel::Filter::unread);
        child<QLineEdit>(s->content(), "waInboxSearch")->setText("a");
        s->model()->setLabelId(2);
        // allRows() ignores the filter, the search and the label, so its first entry is A even
        // though no chat carries label 2 and the visible list is empty. The true asks for the chat
        // beside the list rather than on a page of its own.
        await(s->open(s->model()->allRows().first(), true));
        QVERIFY(waitUntil([&] { return s->chatPane(); }));
        WhatsAppChatPane *pane = s->chatPane();
        QCOMPARE(pane->phone(), "919876543210");

        // The next inbox no longer lists label 2 and has a new row.
        backend->on("GET", kInbox, FakeBackend::json(200, obj(R"({'me':7,
            'labels':[{'id':1,'name':'Hot'}],'conversations':[
            {'phone':'919876543210','display_name':'asha rao','unread':9},
            {'phone':'915555500000','display_name':'Esha','unread':2}]})")));
        // Under "unread" with the search "a" both new rows match the text, but A's nine unread
        // messages do not count while it is open. Only Esha, with two, stays visible.
        await(s->load(true));
        QCOMPARE(s->model()->allRows().size(), 2);
        QCOMPARE(s->model()->selectedPhone(), "919876543210");
        QCOMPARE(s->model()->filter(), WaInboxListModel::Filter::unread);
        QCOMPARE(s->model()->search(), "a");
        // Label 2 is missing from the new answer, so the choice is dropped. Kept, it would go on
        // narrowing the list by a label the inbox no longer offers.
        QCOMPARE(s->model()->labelId(), std::nullopt);
        // The same pane object must still be there. A rebuilt one would show the same chat but
        // lose its scroll position and any text being typed.
        QCOMPARE(s->chatPane(), pane);
        // The open chat counts as read; only Esha shows under "Unread".
        QCOMPARE(visiblePhones(*s->model()), QStringList{"915555500000"});
    }

    // One load at a time: while the first is held, the refresh button, the timer tick and a direct
    // call must each end without sending a request.
    void loadWhileOneRunsIsDropped()
    {
        serve(kInboxJson);
        WhatsAppInboxScreen *s = openScreen();
        const int before = inboxRequests();
        backend->hold("GET", kFeatures);
        // The load is started but not awaited, as it cannot finish while its answer is held.
        // Waiting for the held request makes sure that it is under way before the other three are
        // tried.
        auto running = s->load(true);
        QVERIFY(backend->waitForHeld("GET", kFeatures, 1));
        click(s->content(), "waInboxRefresh");
        s->reloadTick();
        await(s->load(false));
        QVERIFY(!s->isLoading()); // the dropped visible load showed no spinner
        backend->releaseAll();
        await(std::move(running));
        QCOMPARE(inboxRequests(), before + 1);
        // One features request comes from opening the screen and one from the held load. The three
        // dropped loads did not get as far as asking for the features.
        QCOMPARE(backend->requests("GET", kFeatures).size(), 2);
    }

    // Walks one screen through its states in order, each step starting from what the former left:
    // failed first load, recovery, stale after silent failures, current again, stale after a
    // visible failure, and locked at the end. Moving a step changes what the following ones prove.
    void failuresAndLock()
    {
        serve("{'detail':'x'}", 500);
        WhatsAppInboxScreen *s = openScreen();
        QCOMPARE(s->error(), "Failed to load inbox");
        auto *state = child<LoadedStateView>(s->content(), "waInboxState");
        auto *block = state->findChild<ErrorRetryBlock *>();
        QVERIFY(block && block->isVisible());
        QCOMPARE(block->message(), "Failed to load inbox");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // The feature is not known to be on: the 15-second tick does nothing.
        const int failed = inboxRequests();
        s->reloadTick();
        QCOMPARE(inboxRequests(), failed);

        // Retry recovers.
        serve(kInboxJson);
        await(s->load(false));
        QCOMPARE(s->error(), std::nullopt);
        QCOMPARE(s->model()->allRows().size(), 4);

        // A silent failure keeps the rows under the not-current notice, no error block.
        backend->on("GET", kInbox, FakeBackend::json(500, QJsonObject{}));
        await(s->load(true));
        QCOMPARE(s->error(), std::nullopt);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(!block->isVisible());
        QVERIFY(findChildWidget<QWidget>(s->content(), "waInbox")->isVisible());
        QCOMPARE(s->model()->allRows().size(), 4);
        serve(kInboxJson);
        await(s->load(true));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // A feature check that fails during a silent reload neither locks the working inbox
        // nor stops the ticks.
        for (const int status : {500, 403}) {
            // Even a 403 is only a failed check, not an answer that the feature is off, so it is
            // handled like the 500: the rows stay and are marked as not current.
            backend->on("GET", kFeatures, FakeBackend::json(status, QJsonObject{}));
            await(s->load(true));
            QVERIFY(s->featureOn());
            QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
            QVERIFY(findChildWidget<QWidget>(s->content(), "waInbox")->isVisible());
            QCOMPARE(s->model()->allRows().size(), 4);
        }
        // The new answer has one chat where the screen holds four, so the row count can reach 1
        // only if the tick really loaded.
        backend->on("GET", kFeatures, FakeBackend::json(200, featureOn()));
        backend->on("GET", kInbox, FakeBackend::json(200, obj(R"({'me':7,'conversations':[
            {'phone':'915555500000','display_name':'Esha'}]})")));
        s->reloadTick();
        QVERIFY(waitUntil([&] { return s->model()->allRows().size() == 1; }));

        // Try again over the inbox whose feature check fails keeps it not current, unlocked.
        backend->on("GET", kFeatures, FakeBackend::json(500, QJsonObject{}));
        await(s->load(false));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(state->message(), "Failed to load inbox");
        QVERIFY(!findChildWidget<QWidget>(s->content(), "waInboxLocked")->isVisible());
        QVERIFY(findChildWidget<QWidget>(s->content(), "waInbox")->isVisible());
        QCOMPARE(s->model()->allRows().size(), 1);

        // Only an answer without the feature locks the screen, and ticks stop loading.
        backend->on("GET", kFeatures, FakeBackend::json(200, obj("{'features':[{'key':'x'}]}")));
        await(s->load(false));
        QVERIFY(!s->featureOn());
        QVERIFY(findChildWidget<QWidget>(s->content(), "waInboxLocked")->isVisible());
        // Counts the features requests, as every load asks for them; an unchanged number shows
        // that the tick started no load.
        const int locked = int(backend->requests("GET", kFeatures).size());
        s->reloadTick();
        QCOMPARE(backend->requests("GET", kFeatures).size(), locked);
    }

    // The refresh button and the 15-second tick over the inbox on show: the chats stay while
    // the reload runs, its failure keeps them under the not-current notice with the chosen
    // filter and the open chat, and Try again brings them back current.
    void failedReloadKeepsTheInbox_data()
    {
        // The button and the timer start the reload in different ways but must fail alike. The 403
        // case makes sure that a refusal by the inbox is not taken for a missing feature.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("status");
        QTest::newRow("refresh button, server error") << "refresh" << 500;
        QTest::newRow("timer tick, server error") << "tick" << 500;
        QTest::newRow("timer tick, refused") << "tick" << 403;
    }
    void failedReloadKeepsTheInbox()
    {
        QFETCH(QString, how);
        QFETCH(int, status);
        serve(kInboxJson);
        WhatsAppInboxScreen *s = openScreen();
        auto *state = child<LoadedStateView>(s->content(), "waInboxState");
        QVERIFY(
            waitUntil([&] { return child<QWidget>(s->content(), "waChip_unread")->isVisible(); }));
        click(s->content(), "waChip_unread");
        await(s->open(s->model()->allRows().first(), true));
        QVERIFY(waitUntil([&] { return s->chatPane(); }));
        WhatsAppChatPane *pane = s->chatPane();
        // The helper gets a failing answer, the good one that follows, a function that starts the
        // reload and one with further checks for the time the failure is on show. The row widget
        // is passed as a function so that it is looked up afresh each time.
        norvane::test::heldReloadKeepsRows(
            *backend, "GET", kInbox, state,
            [s] { return findChildWidget<QWidget>(s->content(), "waInboxRows"); },
            FakeBackend::json(status, QJsonObject{{"detail", "Inbox is down"}}),
            FakeBackend::json(200, obj(kInboxJson)),
            [s, how] {
                if (how == u"tick")
                    s->reloadTick();
                else
                    click(s->content(), "waInboxRefresh");
            },
            [&] {
                // The notice carries the screen's own text; the server's "Inbox is down" is not
                // shown in its place.
                QCOMPARE(state->message(), "Failed to load inbox");
                QCOMPARE(s->error(), std::nullopt);
                QCOMPARE(s->model()->filter(), WaInboxListModel::Filter::unread);
                QCOMPARE(s->model()->allRows().size(), 4);
                QCOMPARE(s->chatPane(), pane);
                QVERIFY(s->reloadTimer()->isActive());
            });
    }

    // A chat that cannot be read (no phone, a phone that is no text, no object) is skipped,
    // and the count shows under the inbox.
    void unreadableChatsAreCounted()
    {
        // Five entries, one of them readable: the second has no phone, the third has a number as
        // its phone, the fourth is a bare 7 and the last phone is only blanks. That leaves one row
        // and four skipped.
        serve(R"({'me':7,'conversations':[{'phone':'919876543210','display_name':'Asha'},
            {'display_name':'No phone'},{'phone':5},7,{'phone':'  '}]})");
        WhatsAppInboxScreen *s = openScreen();
        QCOMPARE(s->model()->allRows().size(), 1);
        auto *state = child<LoadedStateView>(s->content(), "waInboxState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(state->skipped(), 4);
        QVERIFY(child<QLabel>(state, "loadedStateSkipped")->isVisible());
    }

    void givenPhoneOpensItsChat()
    {
        // Opening the chat makes its pane read the thread, so that path needs an answer as well.
        backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({})));
        serve(kInboxJson);
        WhatsAppInboxScreen *s = openScreen("+91 66666 00000");
        QVERIFY(waitUntil([&] { return s->chatPane(); }));
        // The pane takes the phone as the row writes it, with its leading 0, not as it was given.
        // Once the chat is open the pending phone is cleared, so a later reload has nothing left
        // to open.
        QCOMPARE(s->chatPane()->phone(), "096666600000");
        QVERIFY(s->pendingPhone().isEmpty());
    }
};
NORVANE_TEST(TstWaInboxScreen)

// The routes: the thread page with its arguments and back, and a narrow inbox that opens a
// chat as that page and reloads when it closes.
class TstWaInboxRoutes : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    // The navigator puts its pages into this widget and works on it by a plain pointer, so host
    // must outlive nav; cleanup resets them in that order.
    std::unique_ptr<QStackedWidget> host;
    std::unique_ptr<Navigator> nav;

    // The inbox opened from its route, loaded with the feature on (null when it is not).
    WhatsAppInboxScreen *openInbox()
    {
        // Signals failure with null because QVERIFY ends a failing function with a plain return,
        // which does not compile in one that returns a pointer. Callers must check the result
        // before they use it.
        nav->push(notification_routes::whatsAppInbox);
        if (!waitUntil([&] { return nav->currentRoute() == notification_routes::whatsAppInbox; }))
            return nullptr;
        auto *inbox = qobject_cast<WhatsAppInboxScreen *>(nav->currentPage());
        if (!inbox || !waitUntil([&] { return !inbox->isLoading() && inbox->featureOn(); }))
            return nullptr;
        return inbox;
    }

private slots:
    // The host is 600 wide, the narrow layout; a test of the wide one resizes it before opening
    // the inbox. The answers are set first and the routes registered before any push.
    void init()
    {
        backend = norvane::test::signedInBackend();
        backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({})));
        backend->on("GET", kFeatures, FakeBackend::json(200, featureOn()));
        backend->on("GET", kInbox, FakeBackend::json(200, obj(kInboxJson)));
        host = std::make_unique<QStackedWidget>();
        host->resize(600, 760);
        nav = std::make_unique<Navigator>(host.get());
        registerWhatsAppRoutes(*nav);
        host->show();
    }
    void cleanup()
    {
        nav.reset();
        host.reset();
        backend.reset();
    }

    void threadPageTakesItsArguments()
    {
        nav->push(leads_routes::whatsAppThread, {{leads_routes::argWaPhone, "919876543210"},
                                                 {leads_routes::argLeadName, "Asha"},
                                                 {leads_routes::argIsLead, true}});
        QVERIFY(waitUntil([&] { return nav->currentRoute() == leads_routes::whatsAppThread; }));
        auto *page = qobject_cast<WhatsAppThreadScreen *>(nav->currentPage());
        QVERIFY(page);
        QCOMPARE(page->pane()->phone(), "919876543210");
        QCOMPARE(page->pane()->title(), "Asha");
        QVERIFY(page->pane()->isLead());
        // isVisibleTo asks whether the widget would show if the page did, so the check does not
        // depend on the page or its window being on screen yet.
        QVERIFY(child<QWidget>(page, "waBack")->isVisibleTo(page));
        QVERIFY(!child<QWidget>(page, "waConvert")->isVisibleTo(page));
    }

    void narrowInboxOpensThreadAndReloadsAfter()
    {
        WhatsAppInboxScreen *inbox = openInbox();
        QVERIFY(inbox);
        const auto before = backend->requests("GET", kInbox).size();

        // Row 2 is Chitra's chat. The call is detached because the test must go on and press back
        // while the thread page is still open. The false asks for a page of its own instead of a
        // pane beside the list.
        detach(inbox->open(inbox->model()->allRows().at(2), false));
        QVERIFY(waitUntil([&] { return nav->currentRoute() == leads_routes::whatsAppThread; }));
        auto *page = qobject_cast<WhatsAppThreadScreen *>(nav->currentPage());
        QVERIFY(page);
        QCOMPARE(page->pane()->phone(), "917777700000");
        QCOMPARE(page->pane()->title(), "917777700000"); // no display or lead name
        QVERIFY(!page->pane()->isLead());
        QCOMPARE(inbox->model()->selectedPhone(), "917777700000");

        click(page, "waBack");
        QVERIFY(
            waitUntil([&] { return nav->currentRoute() == notification_routes::whatsAppInbox; }));
        // Exactly one more inbox request: closing the page reloads the list once, so read messages
        // and changed leads show up.
        QVERIFY(waitUntil([&] { return backend->requests("GET", kInbox).size() == before + 1; }));
        // With no chat open the selection has to go, or that row would keep counting as read.
        QVERIFY(inbox->model()->selectedPhone().isEmpty());
    }

    // A message typed into a thread's composer and not sent is asked about before the thread
    // closes, by its back control or the navigator's back: keeping it stays with the typing,
    // discarding it leaves. A composer emptied again leaves at once.
    void aTypedMessageAsksBeforeTheThreadCloses_data()
    {
        QTest::addColumn<bool>("byBackControl");
        QTest::addColumn<bool>("erased");
        QTest::newRow("back control") << true << false;
        QTest::newRow("navigator back") << false << false;
        QTest::newRow("back control, typing erased") << true << true;
    }
    void aTypedMessageAsksBeforeTheThreadCloses()
    {
        QFETCH(bool, byBackControl);
        QFETCH(bool, erased);
        // An empty page beneath the thread gives back somewhere to go, and its route tells clearly
        // whether the thread was left.
        nav->registerRoute(QStringLiteral("/below"),
                           [](const QVariantMap &) { return new QWidget; });
        detach(nav->push(QStringLiteral("/below")));
        detach(nav->push(leads_routes::whatsAppThread, {{leads_routes::argWaPhone, "919876543210"},
                                                        {leads_routes::argLeadName, "Asha"},
                                                        {leads_routes::argIsLead, true}}));
        QVERIFY(waitUntil([&] { return nav->currentRoute() == leads_routes::whatsAppThread; }));
        auto *page = qobject_cast<WhatsAppThreadScreen *>(nav->currentPage());
        QVERIFY(page && waitUntil([&] { return !page->pane()->isLoading(); }));
        auto *composer = child<QPlainTextEdit>(page, "waComposer");
        // A real click gives the composer the focus, which the next check confirms, so the typing
        // goes in as a user's would.
        norvane::test::clickInWindow(composer);
        QCOMPARE(QApplication::focusWidget(), composer);
        QTest::keyClicks(composer, QStringLiteral("Tam"));
        QCOMPARE(composer->toPlainText(), QStringLiteral("Tam"));
        const auto goBack = [&] {
            if (byBackControl)
                norvane::test::clickInWindow(child<QWidget>(page, "waBack"));
            else
                nav->back();
        };
        // Three backspaces remove the three letters of "Tam". The guard goes by the text that is
        // there now, not by whether something was once typed, so no question may appear.
        if (erased) {
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(composer, Qt::Key_Backspace);
            goBack();
            QVERIFY(waitUntil([&] { return nav->currentRoute() == QLatin1String("/below"); }));
            QVERIFY(!norvane::test::openDialog(QStringLiteral("leaveGuardDialog")));
            return;
        }

        goBack();
        QDialog *question = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(question);
        QVERIFY(norvane::test::showsText(question, QStringLiteral("has not been sent")));
        QCOMPARE(nav->currentRoute(), leads_routes::whatsAppThread);
        click(question, "leaveGuardKeep");
        QVERIFY(waitUntil([] { return !norvane::test::openDialog(); }));
        QCOMPARE(nav->currentRoute(), leads_routes::whatsAppThread);
        QCOMPARE(composer->toPlainText(), QStringLiteral("Tam"));
        QTest::qWait(50); // the question's answer is taken in

        // Going back a second time must ask again: choosing to keep the message answers one
        // attempt and does not switch the question off.
        goBack();
        question = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(question);
        click(question, "leaveGuardDiscard");
        QVERIFY(waitUntil([&] { return nav->currentRoute() == QLatin1String("/below"); }));
    }

    // The wide inbox: another chat picked while the shown chat's composer holds a message not
    // sent asks first; keeping it stays on that chat with the message, discarding it opens the
    // other chat.
    void anotherChatAsksOverAnUnsentMessage()
    {
        // Wide enough for list and chat side by side, so choosing another chat replaces the pane
        // instead of pushing a page.
        host->resize(1200, 760);
        WhatsAppInboxScreen *inbox = openInbox();
        QVERIFY(inbox);
        const QList<WaConversation> rows = inbox->model()->allRows();
        QVERIFY(rows.size() >= 2);
        detach(inbox->open(rows.at(0), true));
        QVERIFY(waitUntil([&] { return inbox->chatPane() && !inbox->chatPane()->isLoading(); }));
        auto *composer = child<QPlainTextEdit>(inbox->chatPane(), "waComposer");
        norvane::test::clickInWindow(composer);
        QTest::keyClicks(composer, QStringLiteral("Tam"));

        // Not awaited, since the call cannot finish before the question is answered, and the test
        // answers it below.
        detach(inbox->open(rows.at(1), true));
        QDialog *question = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(question);
        click(question, "leaveGuardKeep");
        QVERIFY(waitUntil([] { return !norvane::test::openDialog(); }));
        QCOMPARE(inbox->chatPane()->phone(), rows.at(0).phone);
        QCOMPARE(composer->toPlainText(), QStringLiteral("Tam"));
        QTest::qWait(50); // the question's answer is taken in

        detach(inbox->open(rows.at(1), true));
        question = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(question);
        click(question, "leaveGuardDiscard");
        // The pane is fetched anew on every check, as discarding replaces it. The composer
        // belonged to the old pane and must not be used from here on.
        QVERIFY(waitUntil(
            [&] { return inbox->chatPane() && inbox->chatPane()->phone() == rows.at(1).phone; }));
    }

    // A tool whose screen no area registers stays listed but disabled, saying why.
    void toolsWithoutScreensAreDisabled()
    {
        // The answer grants every right the tools need, so a disabled tool can only be due to its
        // missing screen.
        backend->on("GET", kInbox,
                    FakeBackend::json(200, obj("{'conversations':[],'can_manage_bot':true,"
                                               "'can_automate':true,'can_insights':true,"
                                               "'can_ads':true,'can_link':true}")));
        // Registered before the inbox opens, so that the bot tool has a screen; nothing is
        // registered here for auto, insights and ads.
        nav->registerRoute(whatsapp_routes::botFlows,
                           [](const QVariantMap &) { return new QWidget; });
        WhatsAppInboxScreen *inbox = openInbox();
        QVERIFY(inbox);

        const QString missing = QStringLiteral("This screen is not available yet.");
        QVERIFY(child<QWidget>(inbox, "waInboxBot")->isEnabled());
        auto *tools = child<QToolButton>(inbox, "waInboxTools");
        // Keyed by object name, because the shown texts may change. Indexing a QHash with an
        // unknown name adds a null entry, so the names used below must be ones the menu really
        // has.
        QHash<QString, QAction *> actions;
        for (QAction *a : tools->menu()->actions())
            actions.insert(a->objectName(), a);
        QCOMPARE(actions.size(), 5);
        QVERIFY(actions["bot"]->isEnabled());
        QVERIFY(actions["link"]->isEnabled());
        for (const char *name : {"auto", "insights", "ads"}) {
            QVERIFY2(!actions[name]->isEnabled(), name);
            QCOMPARE(actions[name]->toolTip(), missing);
        }
    }
};
NORVANE_TEST(TstWaInboxRoutes)

// The contact tools in the chat pane: the assignment bar by rights, conversion, opt-out.
class TstWaPaneTools : public QObject
{
    Q_OBJECT
    ChatPaneFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    // Either the right to assign or labels already on the chat is enough to show the bar; the last
    // case has labels but no rights.
    void assignmentBarByRights_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no rights") << "{}" << false;
        QTest::newRow("may assign") << "{'can_assign':true}" << true;
        QTest::newRow("labels on the chat")
            << "{'team':{'labels':[{'id':1,'name':'Hot'}]}}" << true;
    }

    void assignmentBarByRights()
    {
        QFETCH(QString, extra);
        QFETCH(bool, shown);
        WhatsAppChatPane *pane = f.open(waThreadJson({}, obj(extra.toUtf8().constData())));
        auto *slot = child<QWidget>(pane, "waTeamSlot");
        QCOMPARE(slot->isVisibleTo(pane), shown);
        // The bar exists even when the user sees nothing of it: the slot around it is what gets
        // hidden.
        QVERIFY(slot->findChild<WaAssignmentBar *>());
    }

    // Goes through the dialog as a user does: pick a team lead, wait for that team's users, pick
    // one, create. The pane must then count as a lead, report one change and read the thread
    // again.
    void convertMarksTheChatALead()
    {
        WhatsAppChatPane *pane = f.open(waThreadJson({}));
        QSignalSpy changed(pane, &WhatsAppChatPane::changed);
        const QString assignable = QStringLiteral("/api/whatsapp/assignable-users/");
        // One path serves both lists: without team_of it returns the team leads, with it the users
        // of the chosen one. The second box therefore fills only after a choice in the first.
        f.backend->onHandler("GET", assignable, [](const RecordedRequest &r) {
            return r.query.hasQueryItem("team_of")
                       ? FakeBackend::json(200, obj("{'users':[{'id':17,'name':'Ravi'}]}"))
                       : FakeBackend::json(200, obj("{'tls':[{'id':3,'name':'TL'}]}"));
        });
        f.backend->on("POST", "/api/whatsapp/convert-to-lead/",
                      FakeBackend::json(201, QJsonObject{{"lead_id", 77}}));
        const auto before = f.threadRequests().size();
        QVERIFY(child<QWidget>(pane, "waConvert")->isVisibleTo(pane));
        click(pane, "waConvert");
        QDialog *d = waitForDialog("waConvertDialog");
        QVERIFY(d);
        QVERIFY(waitUntil([&] { return child<QComboBox>(d, "waConvertTl")->count() == 1; }));
        child<QComboBox>(d, "waConvertTl")->setCurrentIndex(0);
        QVERIFY(waitUntil([&] { return child<QComboBox>(d, "waConvertUser")->count() == 1; }));
        child<QComboBox>(d, "waConvertUser")->setCurrentIndex(0);
        click(d, "waConvertCreate");
        QVERIFY(waitUntil([&] { return pane->isLead(); }));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!child<QWidget>(pane, "waConvert")->isVisibleTo(pane));
        QVERIFY(waitUntil([&] { return f.threadRequests().size() > before; }));
        QVERIFY(!f.threadRequests().last().query.hasQueryItem("after_id"));
    }

    // While the contact is opted out the banner stands in for the opt-out button; opting back in
    // has to swap them again.
    void optOutBannerOptsBackIn()
    {
        WhatsAppChatPane *pane =
            f.open(waThreadJson({}, obj("{'opt_out':{'opted_out':true,'source':'STOP'}}")));
        QVERIFY(!child<QWidget>(pane, "waOptOut")->isVisibleTo(pane));
        auto *banner = pane->findChild<WaOptOutBanner *>();
        QVERIFY(banner && banner->isVisibleTo(pane));
        QSignalSpy changed(pane, &WhatsAppChatPane::changed);
        f.backend->on("POST", "/api/whatsapp/opt-out/", FakeBackend::json(200, QJsonObject{}));
        // Set before the click, because the pane reads the thread again after the change. The new
        // answer has no opt_out, which is what lets the banner go.
        f.backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({})));
        const auto before = f.threadRequests().size();
        click(banner, "waOptBackIn");
        QDialog *ask = waitForDialog("waConfirmDialog");
        QVERIFY(ask);
        click(ask, "waConfirmYes");
        QVERIFY(waitUntil([&] { return changed.size() == 1; }));
        QCOMPARE(f.backend->requests("POST", "/api/whatsapp/opt-out/").size(), 1);
        QVERIFY(waitUntil([&] { return f.threadRequests().size() > before; }));
        // Looks the banner up again by type, since it must be removed and not merely hidden. The
        // earlier pointer is no longer valid once this holds.
        QVERIFY(waitUntil([&] { return !pane->findChild<WaOptOutBanner *>(); }));
        QVERIFY(child<QWidget>(pane, "waOptOut")->isVisibleTo(pane));
    }
};
NORVANE_TEST(TstWaPaneTools)

#include "tst_wa_inbox.moc"
