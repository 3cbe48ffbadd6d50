/*
 * Builds the hub of three tabs, campaign desk, follow-ups and meetings, over two controllers that
 * it owns and publishes through the service locator. User input goes to a controller, whose change
 * signals call the rebuild methods, and these redraw widgets from the controller's state. The
 * width decides the shape: a wide hub shows a party or meeting in a pane beside its list, a narrow
 * one pushes a page for it. Actions open sheets and pickers, and the refresh coroutines at the end
 * reload the tabs after something was saved. The controllers must exist before the tabs are built
 * and must outlive the tab widgets.
 */
#include "features/meetings_hub/screens/meetings_hub_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/service_locator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "features/meetings_hub/widgets/hub_kit.h"
#include "features/meetings_hub/widgets/hub_load_state.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings/models/meeting_ai.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/screens/meeting_detail_screen.h"
#include "features/meetings/screens/meetings_overview_header.h"
#include "features/meetings/widgets/follow_up_form_sheet.h"
#include "features/meetings/widgets/meeting_form_sheet.h"
#include "features/meetings/widgets/meeting_report_sheet.h"
#include "features/meetings/widgets/meetings_filter_employee.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_list_view.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/meetings_hub/models/hub_controller.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/models/party_timeline_controller.h"
#include "features/meetings_hub/screens/campaign_screens.h"
#include "features/meetings_hub/screens/party_timeline_screen.h"
#include "features/meetings_hub/widgets/ai_sheets.h"
#include "features/meetings_hub/widgets/associate_clients.h"
#include "features/meetings_hub/widgets/party_list_body.h"
#include "features/meetings_hub/widgets/party_rows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Adds a plain "s" for each count but 1, so 1 gives "1 meeting" and 3 gives "3 meetings". Words
// with an irregular plural don't fit here.
QString plural(qint64 n, const QString &word)
{
    return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}

// The button is returned without a parent; rebuildHeader hands it to the app bar in its list of
// actions. The icon is coloured here to stand out from the style: white on a filled button, blue
// on an outlined one.
QPushButton *headerButton(const QString &name, const QString &icon, const QString &text, bool filled)
{
    auto *b = new QPushButton(icons::icon(icon, filled ? QColor(Qt::white) : QColor(mtg::brandBlue), 16), text);
    b->setObjectName(name);
    if (filled)
        crm_meetings_ui::mtgFilledButton(b);
    else
        crm_meetings_ui::mtgOutlinedButton(b);
    return b;
}

// The app bar takes its actions as a list of widgets, so the space between two buttons has to be a
// widget as well.
QWidget *gap(int w)
{
    auto *g = new QWidget;
    g->setFixedWidth(w);
    return g;
}

// The open hubs, oldest first: the locator holds the newest one's controllers, and closing
// a hub hands them back to the one before it.
QList<CrmMeetingsHubScreen *> &openHubs()
{
    // Created on first use and shared by the hubs in the process. It holds plain pointers, so a
    // hub has to take itself out in its destructor or the next lookup would reach a dead screen.
    static QList<CrmMeetingsHubScreen *> hubs;
    return hubs;
}

// Waits for the tasks in turn, but a QCoro task starts running when it is created, so the work
// overlaps. Three tasks that wait 1, 2 and 3 seconds are done after about 3, not 6. The vector is
// taken by value because the tasks can only be moved and must live in this coroutine's frame until
// the last one ends.
QCoro::Task<> allOf(std::vector<QCoro::Task<>> tasks)
{
    for (auto &t : tasks)
        co_await std::move(t);
}

} // namespace

// Runs in a fixed order: controllers, widgets, signal connections, controller start, first
// rebuild. The tab builders already read the controller, for example its active bucket, and the
// start comes after the connections so that signals it raises are heard.
CrmMeetingsHubScreen::CrmMeetingsHubScreen(int initialTab, QString initialBucket, QString initialWhen,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("crmMeetingsHubScreen"));
    // Without this attribute a QWidget subclass doesn't paint the background its style sheet gives
    // it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#crmMeetingsHubScreen{background:#F5F7FA;}"));
    m_live = new LiveState(this, this);
    m_controller = std::make_shared<CrmMeetingsHubController>(initialBucket);
    m_meetings = std::make_shared<CrmMeetingsListController>();
    ServiceLocator::put<CrmMeetingsHubController>(m_controller);
    ServiceLocator::put<CrmMeetingsListController>(m_meetings);
    openHubs().append(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_headerHolder = new QVBoxLayout;
    m_headerHolder->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_headerHolder);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("hubTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    // The order of the tabs is a contract: 0 is the desk, 1 follow-ups and 2 meetings. The pages
    // below are added in the same order, and the indexes are written as plain numbers in the
    // header, the round button and the openers.
    m_tabs->addTab(icons::icon(QStringLiteral("flag"), QColor(mtg::brandBlue), 16), QStringLiteral("Campaign Desk"));
    m_tabs->addTab(icons::icon(QStringLiteral("forum"), QColor(mtg::brandBlue), 16), QStringLiteral("Follow-ups"));
    m_tabs->addTab(icons::icon(QStringLiteral("event"), QColor(mtg::brandBlue), 16), QStringLiteral("Meetings"));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{height:38px;padding:0 14px;color:#64748B;font-weight:600;"
                                         "border:none;border-bottom:2px solid transparent;background:white;}"
                                         "QTabBar::tab:selected{color:#004B93;border-bottom-color:#004B93;}"));
    m_pages = new QStackedWidget(this);
    // The desk gets the refresh that leaves the desk itself out; refreshEverything would call back
    // into the desk's own reload.
    m_desk = new CrmCampaignDeskView([this]() { return refreshBesideDesk(); }, m_pages);
    m_pages->addWidget(m_desk);
    m_pages->addWidget(buildFollowUpsTab());
    // Just an empty holder with a layout. rebuildMeetingsTab fills it and empties it again when
    // the width class or the shown meeting changes.
    m_meetingsTab = new QWidget(m_pages);
    m_meetingsLayout = new QVBoxLayout(m_meetingsTab);
    m_meetingsLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_meetingsTab);
    outer->addWidget(m_pages, 1);

    // A child of the hub that sits in no layout, so it floats over the pages; rebuildFab places it
    // and shows it on a narrow hub.
    m_fab = new QToolButton(this);
    m_fab->setObjectName(QStringLiteral("hubFab"));
    m_fab->setFixedSize(44, 44);
    m_fab->setStyleSheet(QStringLiteral("QToolButton{background:#004B93;border-radius:22px;}"));
    m_fab->setIcon(icons::icon(QStringLiteral("add"), Qt::white, 22));
    m_fab->setIconSize(QSize(22, 22));
    connect(m_fab, &QToolButton::clicked, this, [this] {
        // The tab is read at the time of the click, so this one connection serves the three tabs
        // and needs no reconnecting in rebuildFab.
        const int tab = currentTab();
        if (tab == 2)
            scheduleMeeting();
        else if (tab == 0)
            newCampaign();
        else
            openPartyPicker();
    });

    // An index out of range lands on the nearest tab: -1 opens the desk and 7 opens the meetings.
    const int tab = std::clamp(initialTab, 0, 2);
    // Recorded before the tab bar moves, and tabChanged is connected after it, so opening the hub
    // doesn't count as a tab switch and causes no second load of the desk.
    m_shownTab = tab;
    m_tabs->setCurrentIndex(tab);
    m_pages->setCurrentIndex(tab);
    connect(m_tabs, &QTabBar::currentChanged, this, &CrmMeetingsHubScreen::tabChanged);

    // The header depends on one controller value, the flag that adds the Excel button, so it is
    // rebuilt when that flag differs from the one last drawn. Rebuilding it on each change would
    // replace the buttons during every load.
    connect(m_controller.get(), &CrmMeetingsHubController::changed, this, [this] {
        rebuildFollowUps();
        if (m_headerWholeOrg != m_controller->wholeOrg())
            rebuildHeader();
    });
    // A new selection touches both sides: the highlighted row on the left and the timeline on the
    // right.
    connect(m_controller.get(), &CrmMeetingsHubController::selectionChanged, this, [this] {
        rebuildFollowUps();
        rebuildRightPane();
    });
    // m_meetingDetail is set in the wide layout alone, where a changed selection needs a new
    // detail pane. Comparing with m_shownMeeting lets ordinary list changes pass without throwing
    // away the list and the open detail.
    connect(m_meetings.get(), &CrmMeetingsListController::changed, this, [this] {
        if (m_meetingDetail && m_meetings->selectedId() != m_shownMeeting)
            rebuildMeetingsTab();
    });

    // The width class the first rebuilds are drawn for; resizeEvent compares against it to find a
    // crossing.
    m_lastWide = isWide();
    // From here on resizeEvent may rebuild, because the widgets it touches now exist.
    m_built = true;
    m_controller->onInit();
    m_meetings->onInit(initialWhen);
    // The first drawing is done by hand, so the hub has a header, lists and panes even if the
    // start of the controllers raised no signal.
    rebuildHeader();
    rebuildFollowUps();
    rebuildRightPane();
    rebuildMeetingsTab();
    rebuildFab();

    // Gives names to the ways into this screen. Each opener goes through the same methods as a
    // click, so the tab, the header and the selection stay in step.
    screen_openers::declare(this, QStringLiteral("follow-ups"), [this] { setTab(1); });
    screen_openers::declare(this, QStringLiteral("first due party"), [this] {
        setTab(1);
        // Skips the section headers and taps the first real row. With "Overdue" as row 0, row 1 is
        // tapped. It looks at the rows present at that moment, and an empty list leaves just the
        // tab switch.
        for (int r = 0; r < m_dueList->rows()->rowCount(); ++r)
            if (!m_dueList->rows()->item(r).header) {
                emit m_dueList->rowTapped(r);
                break;
            }
    });
    screen_openers::declare(this, QStringLiteral("never met"), [this] {
        setTab(1);
        m_controller->setActiveBucket(QStringLiteral("NEVER_MET"));
    });
    screen_openers::declare(this, QStringLiteral("meetings"), [this] { setTab(2); });
    screen_openers::declare(this, QStringLiteral("your day"), [this] { showBriefing(); });
    screen_openers::declare(this, QStringLiteral("ask"), [this] { showAsk(); });
    screen_openers::declare(this, QStringLiteral("type it"), [this] { typeIt(); });
    screen_openers::declare(this, QStringLiteral("party picker"), [this] { openPartyPicker(); });
    screen_openers::declare(this, QStringLiteral("new campaign"), [this] {
        setTab(0);
        newCampaign();
    });
}

// Takes the hub apart in order: widgets, then the controller, then the entry in the list of open
// hubs, and last the locator. Left to Qt, the child widgets would go after the members, when the
// hub's hold on the controllers is already released.
CrmMeetingsHubScreen::~CrmMeetingsHubScreen()
{
    // The tabs' views use both controllers: they go first.
    const auto children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children)
        delete w;
    m_controller->onClose();
    // The hub must be out of the list before the previous one is looked up, or the last entry
    // could be this hub and it would hand the controllers to itself.
    openHubs().removeAll(this);
    CrmMeetingsHubScreen *previous = openHubs().isEmpty() ? nullptr : openHubs().last();
    // Hands over only when the locator still holds this hub's controller. With hubs A, B and C
    // open, closing B changes nothing because C's is registered; closing C afterwards registers
    // A's, the last one left. With no hub left the entry is removed.
    if (ServiceLocator::find<CrmMeetingsHubController>() == m_controller) {
        if (previous)
            ServiceLocator::put<CrmMeetingsHubController>(previous->m_controller);
        else
            ServiceLocator::remove<CrmMeetingsHubController>();
    }
    if (ServiceLocator::find<CrmMeetingsListController>() == m_meetings) {
        if (previous)
            ServiceLocator::put<CrmMeetingsListController>(previous->m_meetings);
        else
            ServiceLocator::remove<CrmMeetingsListController>();
    }
}

int CrmMeetingsHubScreen::currentTab() const
{
    return m_tabs->currentIndex();
}

// Moves the tab bar and lets its signal do the rest in tabChanged: page, header and round button.
// Choosing the tab already shown raises no signal and so changes nothing.
void CrmMeetingsHubScreen::setTab(int index)
{
    m_tabs->setCurrentIndex(index);
}

QWidget *CrmMeetingsHubScreen::rightPane() const
{
    return m_right;
}

void CrmMeetingsHubScreen::tabChanged(int index)
{
    m_pages->setCurrentIndex(index);
    // Tells a real switch from a repeated index, so the desk is reloaded when the user returns to
    // it and not when it was already on show.
    if (index != m_shownTab) {
        m_shownTab = index;
        // Coming back to the desk reloads it; its first showing loads by itself.
        if (index == 0 && m_desk)
            detach(m_desk->reloadAll());
    }
    // The main action in the header and the one on the round button both depend on the tab.
    rebuildHeader();
    rebuildFab();
}

// Rebuilds the layout when the width crosses the line between narrow and wide, not on each step of
// a drag. An open party moves with it: widening builds its timeline in the pane, narrowing removes
// it.
void CrmMeetingsHubScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_built && isWide() != m_lastWide) {
        m_lastWide = isWide();
        rebuildHeader();
        rebuildFollowUps();
        rebuildRightPane();
        rebuildMeetingsTab();
    }
    // The round button isn't in a layout, so its corner position has to be worked out again on
    // each resize.
    rebuildFab();
}

// Replaces the whole app bar, since its actions depend on the width, the tab and the
// whole-organisation flag. The tab bar is the one part carried over from header to header, so its
// selection and connections survive.
void CrmMeetingsHubScreen::rebuildHeader()
{
    if (m_header) {
        m_headerHolder->removeWidget(m_header);
        // deleteLater waits for the event loop, so the old bar is hidden first or it would still
        // show beside the new one. Deleting it at once could destroy a button whose click is still
        // being handled.
        m_header->hide();
        m_header->deleteLater();
        m_header = nullptr;
    }
    // Keep the tab bar out of the old header's deletion.
    m_tabs->setParent(this);
    const int tab = currentTab();
    QList<QWidget *> actions;
    if (isWide()) {
        auto *day = headerButton(QStringLiteral("hubYourDay"), QStringLiteral("wb_sunny"), QStringLiteral("Your day"), false);
        connect(day, &QPushButton::clicked, this, &CrmMeetingsHubScreen::showBriefing);
        auto *ask = headerButton(QStringLiteral("hubAsk"), QStringLiteral("chat"), QStringLiteral("Ask"), false);
        connect(ask, &QPushButton::clicked, this, &CrmMeetingsHubScreen::showAsk);
        auto *type = headerButton(QStringLiteral("hubTypeIt"), QStringLiteral("auto_awesome"), QStringLiteral("Type it"), false);
        connect(type, &QPushButton::clicked, this, &CrmMeetingsHubScreen::typeIt);
        actions << day << gap(6) << ask << gap(6) << type << gap(6);
        // The button appears for the whole-organisation view; downloadReport checks the flag once
        // more when it is clicked.
        if (m_controller->wholeOrg()) {
            auto *excel = headerButton(QStringLiteral("hubExcel"), QStringLiteral("table_chart"), QStringLiteral("Excel"), false);
            connect(excel, &QPushButton::clicked, this, &CrmMeetingsHubScreen::downloadReport);
            actions << excel << gap(6);
        }
        // The three variants share one object name, so the main action is found under the same
        // name whatever the tab.
        QPushButton *main = nullptr;
        if (tab == 0) {
            main = headerButton(QStringLiteral("hubMainAction"), QStringLiteral("flag"), QStringLiteral("New campaign"), true);
            connect(main, &QPushButton::clicked, this, &CrmMeetingsHubScreen::newCampaign);
        } else if (tab == 1) {
            main = headerButton(QStringLiteral("hubMainAction"), QStringLiteral("add_comment"), QStringLiteral("Log follow-up"), true);
            connect(main, &QPushButton::clicked, this, &CrmMeetingsHubScreen::openPartyPicker);
        } else {
            main = headerButton(QStringLiteral("hubMainAction"), QStringLiteral("add"), QStringLiteral("Schedule meeting"), true);
            connect(main, &QPushButton::clicked, this, &CrmMeetingsHubScreen::scheduleMeeting);
        }
        actions << main << gap(10);
    } else {
        auto *ai = new QToolButton;
        ai->setObjectName(QStringLiteral("hubAiMenu"));
        ai->setToolTip(QStringLiteral("AI"));
        ai->setAutoRaise(true);
        ai->setIcon(icons::icon(QStringLiteral("auto_awesome"), QColor(mtg::brandBlue), 20));
        auto *menu = new QMenu(ai);
        menu->addAction(QStringLiteral("Your day"), this, &CrmMeetingsHubScreen::showBriefing);
        menu->addAction(QStringLiteral("Ask a question"), this, &CrmMeetingsHubScreen::showAsk);
        // The wording follows the same test as typeIt: tab 1 writes a follow-up, the other two a
        // meeting.
        menu->addAction(tab == 1 ? QStringLiteral("Log follow-up by typing") : QStringLiteral("Schedule by typing"),
                        this, &CrmMeetingsHubScreen::typeIt);
        ai->setMenu(menu);
        ai->setPopupMode(QToolButton::InstantPopup);
        ai->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
        actions << ai;
        if (m_controller->wholeOrg()) {
            auto *excel = new QToolButton;
            excel->setObjectName(QStringLiteral("hubExcel"));
            excel->setToolTip(QStringLiteral("Download Excel"));
            excel->setAutoRaise(true);
            excel->setIcon(icons::icon(QStringLiteral("table_chart"), QColor(mtg::brandBlue), 20));
            connect(excel, &QToolButton::clicked, this, &CrmMeetingsHubScreen::downloadReport);
            actions << excel;
        }
        actions << gap(6);
    }
    QWidget *leading = nullptr;
    Navigator *nav = Navigator::of(this);
    // A back button makes sense when the hub itself is the page on top and there is a page below
    // it. A hub placed inside another page, or one with no navigator, gets none.
    if (nav && nav->canPop() && nav->currentPage() == this) {
        auto *back = hub_kit::backButton(this);
        back->setObjectName(QStringLiteral("hubBack"));
        leading = back;
    }
    m_header = crm_meetings_ui::mtgAppBar(QStringLiteral("Meetings & Follow-ups"),
                                          QStringLiteral("Client and associate meetings, calls and visits"),
                                          leading, actions, m_tabs);
    m_headerHolder->addWidget(m_header);
    // Giving a widget a new parent hides it, and the tab bar has changed parents on the way into
    // the new header, so it has to be shown again.
    m_tabs->show();
    // Remembers what was drawn, so the handler of the controller's changes can tell when the
    // header is out of date.
    m_headerWholeOrg = m_controller->wholeOrg();
}

// Shows the round button on a narrow hub, where the header has no main action, and sets its hint
// for the current tab. The cases match those in the click handler, so both have to change
// together.
void CrmMeetingsHubScreen::rebuildFab()
{
    const bool show = !isWide();
    m_fab->setVisible(show);
    if (!show)
        return;
    const int tab = currentTab();
    m_fab->setToolTip(tab == 2 ? QStringLiteral("Schedule meeting")
                      : tab == 0 ? QStringLiteral("New campaign")
                                 : QStringLiteral("Log follow-up"));
    m_fab->setProperty("heroTag", tab == 2 ? QStringLiteral("crm_schedule_meeting")
                                  : tab == 0 ? QStringLiteral("crm_desk_new_campaign")
                                             : QStringLiteral("crm_new_followup"));
    // Keeps 16 pixels to the right and bottom edges: in a hub of 400 by 800 the 44-pixel button
    // goes to 340, 740.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    // Headers are created later than the button and new siblings are stacked above older ones, so
    // it is lifted to the top again.
    m_fab->raise();
}

// Builds the tab once, with the list column on the left and the pane on the right. Texts, counts
// and visibility are left to rebuildFollowUps, which runs on each change of the controller, so
// this code sets up structure and connections.
QWidget *CrmMeetingsHubScreen::buildFollowUpsTab()
{
    auto *tab = new QWidget(m_pages);
    auto *row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_listColumn = new QWidget(tab);
    m_listColumn->setObjectName(QStringLiteral("hubListColumn"));
    m_listColumn->setAttribute(Qt::WA_StyledBackground);
    m_listColumn->setStyleSheet(QStringLiteral("#hubListColumn{background:#F5F7FA;}"));
    auto *col = new QVBoxLayout(m_listColumn);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *top = new QWidget(m_listColumn);
    top->setObjectName(QStringLiteral("hubListTop"));
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QStringLiteral("#hubListTop{background:white;border-bottom:1px solid #E2E8F0;}"));
    auto *tc = new QVBoxLayout(top);
    tc->setContentsMargins(12, 10, 12, 10);
    tc->setSpacing(8);
    m_search = mtgSearchField(QStringLiteral("Search client or associate"), top);
    m_search->setObjectName(QStringLiteral("hubSearch"));
    // textEdited fires for typing and not for setText, so rebuildFollowUps can write the
    // controller's text back without starting another search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller->setSearchText(t); });
    tc->addWidget(m_search);
    m_employee = new CrmEmployeeFilter(top);
    m_employee->setOnChanged([this](std::optional<qint64> id) { m_controller->setEmployee(id); });
    m_employee->setOnRetry([this] { m_controller->retryEmployees(); });
    tc->addWidget(m_employee);
    auto *bucketScroll = new QScrollArea(top);
    bucketScroll->setFrameShape(QFrame::NoFrame);
    bucketScroll->setWidgetResizable(true);
    bucketScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bucketScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The buckets and the gaps below are two toggles over one value, the controller's active
    // bucket. rebuildFollowUps passes that value to both, so picking "Never met" also takes the
    // mark off "Overdue".
    m_buckets = new MtgToggle({{QStringLiteral("ALL"), QStringLiteral("All"), {}, 0},
                               {QStringLiteral("OVERDUE"), QStringLiteral("Overdue"), {}, 0},
                               {QStringLiteral("TODAY"), QStringLiteral("Today"), {}, 0},
                               {QStringLiteral("UPCOMING"), QStringLiteral("Upcoming"), {}, 0}},
                              m_controller->activeBucket(), false);
    m_buckets->setObjectName(QStringLiteral("hubBuckets"));
    bucketScroll->setWidget(m_buckets);
    // The strip scrolls sideways only, so its height has to follow the toggle's own; a lower one
    // would cut off the segments with no way to reach the rest.
    bucketScroll->setFixedHeight(m_buckets->sizeHint().height() + 4);
    connect(m_buckets, &MtgToggle::changed, this, [this](const QVariant &v) { m_controller->setActiveBucket(v.toString()); });
    tc->addWidget(bucketScroll);
    m_gaps = new MtgToggle({{QStringLiteral("NEVER_MET"), QStringLiteral("Never met"), QStringLiteral("person_search"), {}},
                            {QStringLiteral("NO_FOLLOWUP"), QStringLiteral("No follow-up"), QStringLiteral("forum"), {}}},
                           m_controller->activeBucket(), true, top);
    m_gaps->setObjectName(QStringLiteral("hubGaps"));
    connect(m_gaps, &MtgToggle::changed, this, [this](const QVariant &v) { m_controller->setActiveBucket(v.toString()); });
    tc->addWidget(m_gaps);
    m_moodRow = new QWidget(top);
    auto *mr = new QHBoxLayout(m_moodRow);
    mr->setContentsMargins(0, 0, 0, 0);
    m_readMoods = new QPushButton(icons::icon(QStringLiteral("auto_awesome"), QColor(mtg::brandBlue), 16),
                                  QStringLiteral("Read moods"), m_moodRow);
    m_readMoods->setObjectName(QStringLiteral("hubReadMoods"));
    crm_meetings_ui::mtgOutlinedButton(m_readMoods);
    connect(m_readMoods, &QPushButton::clicked, this, [this] { detach(readMoods()); });
    mr->addWidget(m_readMoods);
    mr->addStretch();
    m_priorityFirst = new QCheckBox(QStringLiteral("Priority first"), m_moodRow);
    m_priorityFirst->setObjectName(QStringLiteral("hubPriorityFirst"));
    // clicked comes from the user alone, while setChecked raises toggled, so the rebuild can set
    // the box without calling the controller back.
    connect(m_priorityFirst, &QCheckBox::clicked, this, [this](bool on) { m_controller->setPriorityFirst(on); });
    mr->addWidget(m_priorityFirst);
    tc->addWidget(m_moodRow);
    m_gapType = new MtgToggle({{QStringLiteral("client"), QStringLiteral("Clients"), QStringLiteral("person"), {}},
                               {QStringLiteral("associate"), QStringLiteral("Associates"), QStringLiteral("groups"), {}}},
                              QStringLiteral("client"), true, top);
    m_gapType->setObjectName(QStringLiteral("hubGapType"));
    // There may be no gap loader, and then the choice is dropped. The row is visible just while a
    // gap list is active, and the loader is part of that test.
    connect(m_gapType, &MtgToggle::changed, this, [this](const QVariant &v) {
        if (CrmPartyListLoader *l = m_controller->gapLoader())
            l->setType(v.toString());
    });
    tc->addWidget(m_gapType);
    col->addWidget(top);

    m_listStack = new QStackedWidget(m_listColumn);
    m_dueList = new PartyRowsView;
    m_dueList->setObjectName(QStringLiteral("hubDueList"));

    pull_to_refresh::attach(m_dueList, [this] { detach(m_controller->refreshAll()); });
    connect(m_dueList, &PartyRowsView::rowTapped, this, [this](int r) {
        const PartyRowItem &item = m_dueList->rows()->item(r);
        openParty(isWide(), item.partyType, item.partyId, item.name, item.canWork);
    });
    m_dueState = new LoadedStateView(m_dueList, m_listStack);
    m_dueState->setObjectName(QStringLiteral("hubDueState"));
    connect(m_dueState, &LoadedStateView::retryRequested, this, [this] {
        // The gap counts beside the buckets are asked for again with the dashboard.
        detach(m_controller->fetchDashboard(true));
        detach(m_controller->fetchGapCounts());
    });
    m_listStack->addWidget(m_dueState);
    auto *emptyScroll = new QScrollArea;
    emptyScroll->setFrameShape(QFrame::NoFrame);
    emptyScroll->setWidgetResizable(true);
    auto *emptyPage = new QWidget;
    auto *ep = new QVBoxLayout(emptyPage);
    ep->setContentsMargins(16, 48, 16, 16);
    m_dueEmpty = new MtgEmpty(QStringLiteral("event_available"), QStringLiteral("Nothing due"),
                              QStringLiteral("Follow-ups and meetings that are due show up here."), emptyPage);
    m_dueEmpty->setObjectName(QStringLiteral("hubNothingDue"));
    ep->addWidget(m_dueEmpty);
    ep->addStretch();
    emptyScroll->setWidget(emptyPage);
    // The empty page takes the list's place when nothing is due, so it needs its own pull to
    // refresh; the one on the list can't be reached then.
    pull_to_refresh::attach(emptyScroll, [this] { detach(m_controller->refreshAll()); });
    m_dueState->setEmptyWidget(emptyScroll);
    col->addWidget(m_listStack, 1);
    row->addWidget(m_listColumn);

    m_paneDivider = new QFrame(tab);
    m_paneDivider->setFixedWidth(1);
    m_paneDivider->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
    row->addWidget(m_paneDivider);
    m_right = new QStackedWidget(tab);
    m_right->setObjectName(QStringLiteral("hubRightPane"));
    auto *none = new QWidget(m_right);
    auto *nl = new QVBoxLayout(none);
    nl->addWidget(new MtgEmpty(QStringLiteral("person_search"), QStringLiteral("No client or associate selected"),
                               QStringLiteral("Pick one on the left to see their follow-ups and meetings."), none),
                  0, Qt::AlignCenter);
    // Page 0 is the placeholder and page 1 the timeline holder. rebuildRightPane switches by these
    // numbers, so the order of the two addWidget calls matters.
    m_right->addWidget(none);
    m_timelineHolder = new QWidget(m_right);
    auto *th = new QVBoxLayout(m_timelineHolder);
    th->setContentsMargins(0, 0, 0, 0);
    m_right->addWidget(m_timelineHolder);
    row->addWidget(m_right, 1);
    return tab;
}

// Creates the gap list the first time a gap filter is used and keeps it for later ones. With no
// loader, or with the list already there, it returns without doing anything, so rebuildFollowUps
// can call it each time.
void CrmMeetingsHubScreen::ensureGapBody()
{
    CrmPartyListLoader *loader = m_controller->gapLoader();
    if (!loader || m_gapBody)
        return;
    m_gapBody = new CrmPartyListBody(loader, m_listStack);
    m_gapBody->setObjectName(QStringLiteral("hubGapList"));
    // Whether the user may work on the party is asked of the loader at the moment of opening; with
    // no loader the answer is no.
    m_gapBody->setOnOpen([this](QString type, qint64 id, QString name) {
        CrmPartyListLoader *l = m_controller->gapLoader();
        openParty(isWide(), type, id, name, l ? l->canWorkOn(id) : false);
    });
    // A row is marked only on a wide hub, where the party is open in the pane beside it. Type and
    // id are compared together, since a client and an associate can have the same id.
    m_gapBody->setIsSelected([this](const QString &type, qint64 id) {
        return isWide() && m_controller->selectedPartyType() == type && m_controller->selectedPartyId() == id;
    });
    // The first function names the button on a row and the second does the work; both test the
    // same gap. For "never_met" the button reads "Schedule" and opens the meeting form, for the
    // other gap it reads "Follow up" and opens the follow-up form.
    m_gapBody->setTrailing(
        [this](const QString &, qint64) -> QPair<QString, QString> {
            const auto gap = m_controller->activeGap();
            if (gap == QStringLiteral("never_met"))
                return {QStringLiteral("Schedule"), QStringLiteral("event")};
            return {QStringLiteral("Follow up"), QStringLiteral("add_comment")};
        },
        [this](QString type, qint64 id, QString name) {
            auto saved = [this]() { return refreshEverything(); };
            if (m_controller->activeGap() == QStringLiteral("never_met"))
                detach(meeting_forms::scheduleMeeting(this, type, id, name, saved));
            else
                detach(meeting_forms::logFollowUp(this, type, id, name, saved));
        });
    // The counts on the type toggle come from the loader too, so the whole tab is redrawn and not
    // just the rows.
    connect(loader, &CrmPartyListLoader::changed, this, [this] { rebuildFollowUps(); });
    m_listStack->addWidget(m_gapBody); // 3
}

// Redraws the tab from the controller's state and keeps none of its own. It runs on each change,
// even while the user types, so it mustn't send anything back to the controller or disturb the
// cursor and the scroll position.
void CrmMeetingsHubScreen::rebuildFollowUps()
{
    const bool wide = isWide();
    // A fixed width sets the minimum as well as the maximum. Without this reset, a hub that was
    // wide once would keep a column at least 400 pixels wide after it got narrow.
    m_listColumn->setMinimumWidth(0);
    m_listColumn->setMaximumWidth(wide ? 400 : QWIDGETSIZE_MAX);
    if (wide)
        m_listColumn->setFixedWidth(400);
    m_paneDivider->setVisible(wide);
    m_right->setVisible(wide);

    CrmMeetingsHubController *c = m_controller.get();
    // setText moves the cursor to the end, so the field is written only when it differs from the
    // controller, for example after the search was changed from elsewhere.
    if (m_search->text() != c->searchText())
        m_search->setText(c->searchText());
    // A failed load keeps the filter in view even when there is nobody to choose from, because the
    // retry sits on it.
    m_employee->setVisible(c->canFilter() || !c->employeesFailure().isEmpty());
    m_employee->setState(c->employees(), c->wholeOrg(), true, c->employeeId());
    m_employee->setFailure(c->employeesFailure());
    // Done here for the gap branch, which returns early, and again at the end, once the state of
    // the due list is known.
    showBucketCounts();
    m_buckets->setSelected(c->activeBucket());
    const QList<QPair<QString, std::optional<int>>> gapCounts{{QStringLiteral("Never met"), c->neverMetCount()},
                                                             {QStringLiteral("No follow-up"), c->noFollowupCount()}};
    // An unknown count leaves the bare label. A count of 3 gives "Never met  3", and a known 0 is
    // shown as a number too. The list has the order of the segments in m_gaps.
    for (int i = 0; i < gapCounts.size(); ++i)
        m_gaps->segment(i)->setText(gapCounts[i].second ? gapCounts[i].first + QStringLiteral("  ") +
                                                              QString::number(*gapCounts[i].second)
                                                        : gapCounts[i].first);
    m_gaps->setSelected(c->activeBucket());

    // Both parts are needed: a bucket that is a gap and a loader to fill the list. If either is
    // missing, the due list is shown. The mood row and the client or associate toggle take turns
    // on the same test.
    const bool gapActive = c->activeGap() && c->gapLoader();
    m_moodRow->setVisible(!gapActive);
    m_gapType->setVisible(gapActive);
    // The button is locked while moods are being read, so a second click can't start another run.
    m_readMoods->setEnabled(!c->readingMoods());
    m_readMoods->setText(c->readingMoods() ? QStringLiteral("Reading...") : QStringLiteral("Read moods"));
    crm_meetings_ui::setButtonBusy(m_readMoods, c->readingMoods(), QColor(mtg::brandBlue));
    m_priorityFirst->setChecked(c->priorityFirst());

    if (gapActive) {
        ensureGapBody();
        CrmPartyListLoader *l = c->gapLoader();
        m_gapType->setSelected(l->type());
        // Index 0 is clients and 1 is associates, the order in which the toggle was built. A type
        // the loader has no count for keeps its bare label.
        for (int i = 0; i < 2; ++i) {
            const QString key = i == 0 ? QStringLiteral("client") : QStringLiteral("associate");
            const QString label = i == 0 ? QStringLiteral("Clients") : QStringLiteral("Associates");
            m_gapType->segment(i)->setText(l->counts().contains(key)
                                               ? label + QStringLiteral("  ") + QString::number(l->counts().value(key))
                                               : label);
        }
        m_gapBody->refresh();
        m_listStack->setCurrentWidget(m_gapBody);
        // The due list stays as it was and is filled again by the rebuild that follows leaving the
        // gap.
        return;
    }
    m_listStack->setCurrentWidget(m_dueState);
    struct Section
    {
        QString title;
        QColor color;
        QStringList buckets;
        QList<QJsonObject> rows;
    };
    // Each section names the buckets it belongs to. "ALL" is in the three of them, while "TODAY"
    // picks the middle one alone. The order here is the order on screen, with the most urgent
    // first.
    const QList<Section> sections{
        {QStringLiteral("Overdue"), QColor(mtg::redAccent), {QStringLiteral("ALL"), QStringLiteral("OVERDUE")}, c->filteredOverdue()},
        {QStringLiteral("Today"), QColor(mtg::brandBlue), {QStringLiteral("ALL"), QStringLiteral("TODAY")}, c->filteredToday()},
        {QStringLiteral("Upcoming"), QColor(mtg::green), {QStringLiteral("ALL"), QStringLiteral("UPCOMING")}, c->filteredUpcoming()}};
    QList<PartyRowItem> items;
    for (const Section &s : sections) {
        // An empty section is skipped together with its header, so a header always has rows below
        // it.
        if (!s.buckets.contains(c->activeBucket()) || s.rows.isEmpty())
            continue;
        PartyRowItem header;
        header.header = true;
        header.title = s.title;
        header.count = int(s.rows.size());
        header.color = s.color;
        items.append(header);
        for (const QJsonObject &row : s.rows) {
            PartyRowItem item;
            item.partyType = row.value(QLatin1String("party_type")).toString();
            item.partyId = row.value(QLatin1String("party_id")).toInteger();
            const QJsonValue name = row.value(QLatin1String("party_name"));
            // A missing or null name becomes "Unknown"; an empty string is still a string and
            // stays empty.
            item.name = name.isString() ? name.toString() : QStringLiteral("Unknown");
            // Whatever isn't "client" is shown as an associate, in icon and label alike.
            const bool client = item.partyType == QLatin1String("client");
            item.icon = client ? QStringLiteral("person") : QStringLiteral("groups");
            item.color = s.color;
            // A row without a mood that has a style simply gets no pill.
            if (const auto style = crmMoodStyle(row.value(QLatin1String("mood")).toString())) {
                item.pillText = style->label.toUpper();
                item.pillColor = QColor::fromRgba(style->color);
                item.pillTip = row.value(QLatin1String("mood_reason")).toString();
            }
            item.metaWrapped = true;
            item.meta.append({item.icon, client ? QStringLiteral("Client") : QStringLiteral("Associate")});
            // A missing count reads as 0, and a zero isn't shown, so a party with no follow-ups
            // has no such entry instead of "0 follow-ups".
            const qint64 fu = row.value(QLatin1String("followup_count")).toInteger();
            if (fu > 0)
                item.meta.append({QStringLiteral("forum"), plural(fu, QStringLiteral("follow-up"))});
            const qint64 mc = row.value(QLatin1String("meeting_count")).toInteger();
            if (mc > 0)
                item.meta.append({QStringLiteral("event"), plural(mc, QStringLiteral("meeting"))});
            const QString owner = row.value(QLatin1String("owner")).toString();
            // The owner is of use to someone who can filter by employee; for others the entry is
            // left out.
            if (c->canFilter() && !owner.isEmpty())
                item.meta.append({QStringLiteral("badge"), owner});
            // Only an explicit false locks the row. If the field is missing or null the comparison
            // holds and the party can be worked on.
            item.canWork = row.value(QLatin1String("can_work")) != QJsonValue(false);
            item.selected = isWide() && c->selectedPartyType() == item.partyType && c->selectedPartyId() == item.partyId;
            items.append(item);
        }
    }
    // Counts the headers as well. With 2 overdue, none today and 1 upcoming, "ALL" gives 5 items.
    // It is still 0 exactly when there is no party, since no header is added without rows.
    const qsizetype shown = items.size();
    // Replacing the items can move the view, so the position is read before and put back after. If
    // the list got shorter, the scroll bar limits the value to its new range.
    const int scroll = m_dueList->verticalScrollBar()->value();
    m_dueList->rows()->setItems(std::move(items));
    m_dueList->verticalScrollBar()->setValue(scroll);
    // The list is the chosen person's: another person's load is another view.
    hub_load_state::follow(m_dueState, m_dueLoad, m_dueLoadKey, c->loading(), c->dashboardError(), shown, 0,
                           c->employeeId() ? QString::number(*c->employeeId()) : QString());
    // The call above may have changed whether the list shows an answer, and the counts depend on
    // that, so they are written a second time.
    showBucketCounts();
}

void CrmMeetingsHubScreen::showBucketCounts()
{
    // Counts of the answer on show (kept under the not-current notice after a failed reload);
    // a first load, another person's or a failed one has none to tell, never 0.
    CrmMeetingsHubController *c = m_controller.get();
    const bool answered =
        m_dueState->showsAnswer();
    // Must keep the order of the segments in m_buckets, as text is assigned by index. With an
    // answer on show the second one reads "Overdue  4", without it just "Overdue".
    const QList<QPair<QString, int>> counts{{QStringLiteral("All"), c->totalCount()},
                                            {QStringLiteral("Overdue"), c->overdueCount()},
                                            {QStringLiteral("Today"), c->todayCount()},
                                            {QStringLiteral("Upcoming"), c->upcomingCount()}};
    for (int i = 0; i < counts.size(); ++i)
        m_buckets->segment(i)->setText(answered ? counts[i].first + QStringLiteral("  ") +
                                                      QString::number(counts[i].second)
                                                : counts[i].first);
}

// Brings the pane in line with the selection: placeholder, the timeline already there, or a new
// one. The key joins type and id, such as "client-42", so client 42 and associate 42 count as
// different parties.
void CrmMeetingsHubScreen::rebuildRightPane()
{
    CrmMeetingsHubController *c = m_controller.get();
    const bool has = c->selectedPartyType() && c->selectedPartyId();
    const QString key = has ? *c->selectedPartyType() + QLatin1Char('-') + QString::number(*c->selectedPartyId())
                            : QString();
    // With no selection, or on a narrow hub, the timeline is dropped and its key cleared. If the
    // key stayed, choosing the same party again would show an empty holder.
    if (!has || !isWide()) {
        if (!m_shownPartyKey.isEmpty()) {
            // This can run from the timeline's own close callback, through clearSelection and the
            // selection signal, so the widget is hidden now and deleted later.
            clearLayout(m_timelineHolder->layout(), LayoutClear::HideAndDeleteLater);
            m_shownPartyKey.clear();
        }
        m_right->setCurrentIndex(0);
        return;
    }
    // Selecting the same party again keeps the timeline as it is, with what it has loaded and
    // where it was scrolled.
    if (key == m_shownPartyKey) {
        m_right->setCurrentIndex(1);
        return;
    }
    clearLayout(m_timelineHolder->layout(), LayoutClear::HideAndDeleteLater);
    m_shownPartyKey = key;
    // The callback belongs to the timeline, whose deletion may be deferred, so it holds a guarded
    // pointer and does nothing once the hub is gone.
    QPointer<CrmMeetingsHubScreen> self(this);
    auto *timeline = new CrmPartyTimelineScreen(
        *c->selectedPartyType(), *c->selectedPartyId(), c->selectedPartyName().value_or(QStringLiteral("Unknown")),
        c->selectedCanWork(), [self] {
            if (self)
                self->m_controller->clearSelection();
        });
    timeline->setObjectName(QStringLiteral("hubTimeline"));
    m_timelineHolder->layout()->addWidget(timeline);
    m_right->setCurrentIndex(1);
}

// Empties the tab and builds it anew for the current width: one list with the overview as its
// header, or the overview on top with list and detail side by side below it.
void CrmMeetingsHubScreen::rebuildMeetingsTab()
{
    clearLayout(m_meetingsLayout, LayoutClear::HideAndDeleteLater);
    // The old stack was just cleared away. Null also marks the narrow layout, and the handler of
    // the list's changes relies on that.
    m_meetingDetail = nullptr;
    CrmMeetingsListController *mc = m_meetings.get();
    const QString heading = crmMeetingsHeading(mc->seesOthers(), mc->wholeOrg());
    if (!isWide()) {
        auto *list = new CrmMeetingsListView(mc, false, m_meetingsTab);
        auto *overview = new CrmMeetingsOverview(mc, false, heading, crmMeetingsSubtitle());
        list->setHeader(overview);
        list->setOnChanged([this]() { return m_controller->refreshAll(); });
        connect(list, &CrmMeetingsListView::openRequested, this,
                [this](const CrmMeeting &m) { openMeeting(false, m); });
        // The overview is the context of the connection, so Qt drops it when the overview is
        // deleted. With the hub as context, each rebuild would add one more handler holding a dead
        // pointer.
        connect(mc, &CrmMeetingsListController::changed, overview, [overview, mc] {
            overview->setHeading(crmMeetingsHeading(mc->seesOthers(), mc->wholeOrg()),
                                 crmMeetingsSubtitle());
        });
        m_meetingsLayout->addWidget(list);
        return;
    }
    auto *overview =
        new CrmMeetingsOverview(mc, true, heading, crmMeetingsSubtitle(), nullptr, m_meetingsTab);
    connect(mc, &CrmMeetingsListController::changed, overview, [overview, mc] {
        overview->setHeading(crmMeetingsHeading(mc->seesOthers(), mc->wholeOrg()),
                             crmMeetingsSubtitle());
    });
    auto *topWrap = new QWidget(m_meetingsTab);
    auto *tw = new QVBoxLayout(topWrap);
    tw->setContentsMargins(16, 12, 16, 8);
    tw->addWidget(overview);
    m_meetingsLayout->addWidget(topWrap);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 16);
    row->setSpacing(12);
    auto *listCard = new MtgCard(0, m_meetingsTab);
    auto *lc = new QVBoxLayout(listCard);
    lc->setContentsMargins(0, 0, 0, 0);
    auto *list = new CrmMeetingsListView(mc, true, listCard);
    list->setOnChanged([this]() { return refreshEverything(); });
    connect(list, &CrmMeetingsListView::openRequested, this, [this](const CrmMeeting &m) { openMeeting(true, m); });
    lc->addWidget(list);
    // The width is picked when the tab is built: a hub 1500 pixels wide gets a list of 520, one of
    // 1200 gets 440. The detail takes the rest.
    listCard->setFixedWidth(width() >= 1400 ? 520 : 440);
    row->addWidget(listCard);
    auto *detailCard = new MtgCard(0, m_meetingsTab);
    auto *dc = new QVBoxLayout(detailCard);
    dc->setContentsMargins(0, 0, 0, 0);
    m_meetingDetail = new QStackedWidget(detailCard);
    dc->addWidget(m_meetingDetail);
    // Records which meeting this build is for; the handler of the list's changes compares against
    // it and rebuilds when they differ.
    m_shownMeeting = mc->selectedId();
    if (!m_shownMeeting) {
        auto *none = new QWidget;
        auto *nl = new QVBoxLayout(none);
        nl->addWidget(new MtgEmpty(QStringLiteral("event_note"), QStringLiteral("No meeting selected"),
                                   QStringLiteral("Pick a meeting on the left to see its details."), none),
                      0, Qt::AlignCenter);
        m_meetingDetail->addWidget(none);
    } else {
        // Passes along the copy from the list when the meeting is in it. A meeting opened by id
        // may not be in the current list, and then the detail screen is given the id alone.
        std::optional<CrmMeeting> loaded;
        for (const CrmMeeting &m : mc->meetings()) {
            if (m.id == *m_shownMeeting)
                loaded = m;
        }
        QPointer<CrmMeetingsHubScreen> self(this);
        // The first callback reloads the tabs after a change made in the detail. The second clears
        // the selection, and when the list controller reports that, the handler in the constructor
        // rebuilds the tab with the placeholder.
        auto *detail = new CrmMeetingDetailScreen(
            *m_shownMeeting, loaded, [self]() -> QCoro::Task<> {
                if (self)
                    co_await self->refreshEverything();
            },
            [self] {
                if (self)
                    self->m_meetings->setSelectedId(std::nullopt);
            });
        m_meetingDetail->addWidget(detail);
    }
    row->addWidget(detailCard, 1);
    m_meetingsLayout->addLayout(row, 1);
}

// ---- actions

void CrmMeetingsHubScreen::showBriefing()
{
    // The sheet reports what was picked through two callbacks, one for meetings and one for
    // parties. They lead back to the hub, which decides between pane and page by its width.
    auto *sheet = new CrmAiBriefingSheet([this](qint64 id) { openMeetingById(id); },
                                         [this](QString t, qint64 id, QString n) { openPartyFromAi(t, id, n); });
    detach(crm_ai::showAiSheet(this, sheet));
}

void CrmMeetingsHubScreen::showAsk()
{
    auto *sheet = new CrmAiAskSheet([this](qint64 id) { openMeetingById(id); },
                                    [this](QString t, qint64 id, QString n) { openPartyFromAi(t, id, n); });
    detach(crm_ai::showAiSheet(this, sheet));
}

void CrmMeetingsHubScreen::typeIt()
{
    CrmAiComposeArgs args;
    // Decided once, when the sheet opens. The same flag sets the kind and later picks the refresh,
    // so the saved item is treated as what it was written as even if the tab has changed since.
    const bool followup = currentTab() == 1;
    args.kind = followup ? QStringLiteral("followup") : QStringLiteral("meeting");
    QPointer<CrmMeetingsHubScreen> self(this);
    CrmSavedFn saved = [self, followup]() -> QCoro::Task<> {
        if (!self)
            co_return;
        // A follow-up leaves the meeting list's filter alone; a new meeting goes through
        // afterMeetingSaved, which also turns the list to upcoming meetings.
        if (followup)
            co_await self->refreshEverything();
        else
            co_await self->afterMeetingSaved();
    };
    detach(openCrmAiCompose(this, saved, args));
}

void CrmMeetingsHubScreen::downloadReport()
{
    // The download is the whole organisation's: the flag is read again at the moment of asking.
    if (!m_controller->wholeOrg())
        return;
    detach(showCrmMeetingReportSheet(this, m_controller->employees()));
}

void CrmMeetingsHubScreen::newCampaign()
{
    if (m_desk)
        detach(m_desk->createCampaign());
}

void CrmMeetingsHubScreen::openPartyPicker()
{
    QPointer<CrmMeetingsHubScreen> self(this);
    // The pointer is a parameter and not a capture for a reason: parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone when this method
    // returns and the picker is still open.
    auto run = [](QPointer<CrmMeetingsHubScreen> self) -> QCoro::Task<> {
        auto pick = party_sheets::pickParty(self, QStringLiteral("Log follow-up"));
        const std::optional<CrmPickedParty> party = co_await std::move(pick);
        // Ends quietly when the picker was closed without a choice, when the hub was destroyed
        // meanwhile or when it is no longer live. The pointer is tested before m_live is read
        // through it.
        if (!party || !self || !self->m_live->isLive())
            co_return;
        self->openParty(self->isWide(), party->type, party->id, party->name);
    };
    detach(run(self));
}

void CrmMeetingsHubScreen::scheduleMeeting()
{
    QPointer<CrmMeetingsHubScreen> self(this);
    auto run = [](QPointer<CrmMeetingsHubScreen> self) -> QCoro::Task<> {
        // Two steps follow each other: pick the party, then fill in the form for it. Closing the
        // picker ends the whole action before the form opens.
        auto pick = party_sheets::pickParty(self, QStringLiteral("Schedule meeting"));
        const std::optional<CrmPickedParty> party = co_await std::move(pick);
        if (!party || !self || !self->m_live->isLive())
            co_return;
        MeetingSavedCallback saved = [self]() -> QCoro::Task<> {
            if (self)
                co_await self->afterMeetingSaved();
        };
        auto scheduling = meeting_forms::scheduleMeeting(self, party->type, party->id, party->name, saved);
        co_await std::move(scheduling);
    };
    detach(run(self));
}

QCoro::Task<> CrmMeetingsHubScreen::readMoods()
{
    QPointer<CrmMeetingsHubScreen> self(this);
    auto task = m_controller->readMoods();
    const std::optional<QString> message = co_await std::move(task);
    // The hub may have gone while the moods were read, so self is tested before m_live, a member,
    // is touched. No message means there is nothing to tell.
    if (message && self && m_live->isLive())
        crm_meetings_ui::snack(this, *message);
}

// Selects the party in both layouts. In a wide hub that is enough, because the selection signal
// makes rebuildRightPane show the timeline; a narrow one pushes a page as well.
void CrmMeetingsHubScreen::openParty(bool inlinePane, const QString &type, qint64 id, const QString &name,
                                     bool canWork)
{
    m_controller->selectParty(type, id, name, canWork);
    if (inlinePane)
        return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    QPointer<CrmMeetingsHubScreen> self(this);
    // The selection lasts as long as the page: it is cleared when the page is popped. Otherwise
    // widening the hub later would open a party the user has already left.
    QCoro::connect(nav->push(meetings_hub_routes::partyTimeline(), {{QStringLiteral("partyType"), type},
                                                                    {QStringLiteral("partyId"), id},
                                                                    {QStringLiteral("partyName"), name},
                                                                    {QStringLiteral("mayWork"), canWork}}),
                   this, [self](const QVariant &) {
                       if (self)
                           self->m_controller->clearSelection();
                   });
}

void CrmMeetingsHubScreen::openPartyFromAi(const QString &type, qint64 id, const QString &name)
{
    // The pane for a party is on the follow-ups tab, so a wide hub goes there first. On a narrow
    // hub the pushed page covers whatever tab is showing.
    if (isWide())
        setTab(1);
    openParty(isWide(), type, id, name);
}

void CrmMeetingsHubScreen::openMeetingById(qint64 id)
{
    // Can be called from any tab, so a wide hub first moves to the meetings tab, where the detail
    // pane is. The explicit rebuild then draws the detail for the new id without waiting for a
    // signal.
    if (isWide()) {
        setTab(2);
        m_meetings->setSelectedId(id);
        rebuildMeetingsTab();
        return;
    }
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(meetings_routes::detail(), {{QLatin1String(meetings_routes::argMeetingId), id}}));
}

// The counterpart of openMeetingById for a meeting tapped in the list. The meetings tab is already
// on show, so it doesn't switch tabs.
void CrmMeetingsHubScreen::openMeeting(bool inlinePane, const CrmMeeting &meeting)
{
    if (inlinePane) {
        m_meetings->setSelectedId(meeting.id);
        rebuildMeetingsTab();
        return;
    }
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(meetings_routes::detail(), {{QLatin1String(meetings_routes::argMeetingId), meeting.id}}));
}

// Reloads what lies outside the desk: the meeting list, its campaigns, the follow-ups and the open
// timelines. The tasks are created first and awaited together, so they run side by side.
QCoro::Task<> CrmMeetingsHubScreen::refreshBesideDesk()
{
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(m_meetings->refreshList());
    tasks.push_back(m_meetings->loadCampaigns());
    tasks.push_back(m_controller->refreshAll());
    tasks.push_back(CrmPartyTimelineController::refreshOpen());
    co_await allOf(std::move(tasks));
}

// Adds the desk to refreshBesideDesk. The desk itself is given the smaller one, which keeps the
// two from calling each other in a circle.
QCoro::Task<> CrmMeetingsHubScreen::refreshEverything()
{
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(refreshBesideDesk());
    if (m_desk)
        tasks.push_back(m_desk->reloadAll());
    co_await allOf(std::move(tasks));
}

// After a new meeting the list should stand on upcoming, where the meeting is expected. If it does
// already, a full refresh is enough.
QCoro::Task<> CrmMeetingsHubScreen::afterMeetingSaved()
{
    if (m_meetings->when() == QLatin1String("upcoming")) {
        co_await refreshEverything();
        co_return;
    }
    // Another filter was active, so it is switched here in place of the refreshList call. The
    // tasks below are the rest of what refreshEverything does.
    m_meetings->setWhen(QStringLiteral("upcoming"));
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(m_meetings->loadCampaigns());
    tasks.push_back(m_controller->refreshAll());
    tasks.push_back(CrmPartyTimelineController::refreshOpen());
    if (m_desk)
        tasks.push_back(m_desk->reloadAll());
    co_await allOf(std::move(tasks));
}
