/*
 * Shows the follow-up page and rebuilds most of it whenever its controller reports a change. The
 * FollowUpController holds the leads, filters, sorting and paging; the controls here call its
 * setters, and its changed signal runs refresh(), which reads the state back and builds the
 * sections, cards and pager anew. The search field, the list container and the LoadedStateView are
 * made once and survive each rebuild. The controller's fetch signals move the LoadedStateView
 * between phases, and refresh() uses the phase to choose what to show. An event filter on the
 * scroll viewport resizes the filters or asks for a rebuild when the width changes.
 */
#include "features/lead_followups/screens/followup_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/screen_openers.h"
#include "core/session/lms_access.h"
#include "core/theme/palette.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/effects.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_followups/models/followup_ai.h"
#include "features/lead_followups/widgets/ai_result_sheet.h"
#include "features/lead_followups/widgets/followup_lead_card.h"
#include "features/lead_followups/widgets/followup_look.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QAbstractAnimation>
#include <QComboBox>
#include <QEvent>
#include <QPropertyAnimation>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace followup_insights;

namespace {

// One status tile. key is the status given to the controller and part of the button's object name,
// while countKey looks up the number in counts(). They are not always the same word: ALL is
// counted under "total".
struct Tile
{
    QString key;
    QString label;
    QString countKey;
    QRgb color;
    QString icon;
};

// Built on the first call and then shared. The order here is the order on screen, and the six
// entries fill either one row of six or two rows of three.
const QList<Tile> &tiles()
{
    static const QList<Tile> t{
        {QStringLiteral("HOT"), QStringLiteral("Hot (AI)"), QStringLiteral("hot"), 0xFFEA580C, QStringLiteral("🔥")},
        {QStringLiteral("OVERDUE"), QStringLiteral("Overdue"), QStringLiteral("overdue"), 0xFFDC2626, QStringLiteral("⚠")},
        {QStringLiteral("TODAY"), QStringLiteral("Due today"), QStringLiteral("today"), 0xFF00B853, QStringLiteral("📅")},
        {QStringLiteral("UPCOMING"), QStringLiteral("Upcoming"), QStringLiteral("upcoming"), 0xFFD97706, QStringLiteral("⏭")},
        {QStringLiteral("FRESH"), QStringLiteral("No date"), QStringLiteral("fresh"), 0xFF7C3AED, QStringLiteral("🆕")},
        {QStringLiteral("ALL"), QStringLiteral("All leads"), QStringLiteral("total"), 0xFF004B93, QStringLiteral("☰")},
    };
    return t;
}

using followup_look::hex;
using followup_look::meetingColor;
using followup_look::rgba;

QFrame *panel(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    // The rule names this one frame. A bare QFrame selector would also draw the border around the
    // labels inside, because QLabel derives from QFrame.
    f->setStyleSheet(QStringLiteral("QFrame#%1{background:white;border:1px solid #E2E8F0;"
                                    "border-radius:12px;}")
                         .arg(name));
    return f;
}

// The first entry doubles as the fallback: resultsBar() selects index 0 when the controller's sort
// key is not found here.
const QList<QPair<QString, QString>> &sorts()
{
    static const QList<QPair<QString, QString>> s{
        {QStringLiteral("PRIORITY"), QStringLiteral("AI priority")},
        {QStringLiteral("DUE"), QStringLiteral("Follow-up date")},
        {QStringLiteral("NEWEST"), QStringLiteral("Newest leads")},
        {QStringLiteral("NAME"), QStringLiteral("Name A–Z")},
    };
    return s;
}

// A drop-down with its label in small type above the value, filled and borderless.
QWidget *labelledField(const QString &label, QComboBox *box, QWidget *parent)
{
    // The box needs its object name before it comes here, since the field's name and style rule
    // are built from it: "followUpTlFilter" gives "followUpTlFilterField". The field then becomes
    // the box's parent and so owns it.
    auto *field = new QFrame(parent);
    field->setObjectName(box->objectName() + QStringLiteral("Field"));
    field->setStyleSheet(QStringLiteral("QFrame#%1{background:#F1F5F9;border:none;border-radius:8px;}")
                             .arg(field->objectName()));
    auto *v = new QVBoxLayout(field);
    v->setContentsMargins(10, 3, 6, 3);
    v->setSpacing(0);
    auto *caption = new QLabel(label, field);
    caption->setStyleSheet(QStringLiteral("color:#64748B;font-size:10px;"));
    v->addWidget(caption);
    box->setParent(field);
    box->setStyleSheet(QStringLiteral("QComboBox{background:transparent;border:none;padding:0;}"));
    v->addWidget(box);
    return field;
}

// Falls back from the full name to the username and then to "Unknown", so an entry in the user
// list never has an empty label.
QString userName(const QJsonObject &u)
{
    QString s = json::text(u, QStringLiteral("full_name"));
    if (s.isEmpty())
        s = json::text(u, QStringLiteral("username"));
    return s.isEmpty() ? QStringLiteral("Unknown") : s;
}

} // namespace

FollowUpScreen::FollowUpScreen(QWidget *parent) : FollowUpScreen(Args(), parent) {}

// The controller, scroll view and kept widgets are built before the page frame, because the
// frame's builder puts m_scroll into its holder and may run while the frame is being made. Loading
// starts last, when all the signals are connected.
FollowUpScreen::FollowUpScreen(Args args, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("followUpScreen"));
    FollowUpController::Options o;
    o.leadId = args.leadId;
    o.initialStatus = args.initialStatus;
    o.openFollowUps = args.openFollowUps;
    o.openMeetings = args.openMeetings;
    m_controller = new FollowUpController(o, this);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("followUpScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("followUpBody"));
    m_body->setMaximumWidth(1200);
    m_sections = new QVBoxLayout(m_body);
    m_sections->setContentsMargins(16, 16, 16, 24);
    m_sections->setSpacing(12);
    auto *centre = new QWidget;
    auto *ch = new QHBoxLayout(centre);
    ch->setContentsMargins(0, 0, 0, 0);
    // The body takes the width until it reaches its 1200 pixel maximum; what is left over goes to
    // the empty stretches on both sides, which keeps it centred.
    ch->addStretch(0);
    ch->addWidget(m_body, 1);
    ch->addStretch(0);
    m_scroll->setWidget(centre);
    // The viewport is watched rather than this widget because its width is what the tiles and
    // filters are laid out by.
    m_scroll->viewport()->installEventFilter(this);
    pull_to_refresh::attach(m_scroll, [this] { detach(m_controller->fetchData()); });

    m_search = new QLineEdit(m_body);
    m_search->setObjectName(QStringLiteral("followUpSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name, phone, company…"));
    m_search->setClearButtonEnabled(true);
    // textChanged also fires when code changes the text, which is why the clear buttons block the
    // field's signals before emptying it.
    connect(m_search, &QLineEdit::textChanged, m_controller, &FollowUpController::setSearchText);

    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(10);
    m_state = new LoadedStateView(m_list, m_body);
    m_state->setObjectName(QStringLiteral("followUpState"));
    m_state->setLoadingText(QStringLiteral("Loading follow-ups…"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load follow-ups"));
    m_state->setEmptyWidget(emptyState());
    connect(m_state, &LoadedStateView::retryRequested, this,
            [this] { detach(m_controller->fetchData()); });

    // A refresh over answered leads keeps them on show; its failure leaves them not current.
    connect(m_controller, &FollowUpController::fetchStarted, this,
            [this](bool first) { m_load = first ? m_state->begin() : m_state->beginReload(); });
    // Success is passed on only while the view is in its Loading phase; otherwise refresh()
    // supplies the row count. The number is that of the filtered leads, so an answer whose leads
    // are all filtered out counts as zero rows.
    connect(m_controller, &FollowUpController::fetchSucceeded, this, [this] {
        if (m_state->phase() == LoadedStateView::Phase::Loading)
            m_state->succeed(m_load, m_controller->filteredLeads().size());
    });
    // fail() must come before refresh(), which tests for the Failed phase to show the state block
    // alone instead of the sections.
    connect(m_controller, &FollowUpController::fetchFailed, this, [this](const QString &message) {
        m_state->fail(m_load, message);
        SnackBar::Options so;
        so.kind = SnackBar::Kind::Error;
        so.title = QStringLiteral("Error");
        SnackBar::show(this, message, so);
        refresh();
    });
    connect(m_controller, &FollowUpController::changed, this, &FollowUpScreen::refresh);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = QStringLiteral("Follow-ups");
    options.showCategoryBar = false;
    QPointer<FollowUpScreen> self(this);
    // The frame calls this builder, so it holds the screen weakly: a call after the screen is gone
    // returns an empty holder. Setting m_holder is also how the code below learns that the builder
    // has run and the scroll view has a place.
    options.builder = [self](bool) -> QWidget * {
        auto *holder = new QWidget;
        auto *v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        if (self) {
            v->addWidget(self->m_scroll);
            self->m_holder = holder;
        }
        return holder;
    };
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, this));
    if (!m_holder) {
        // No frame builder ran (no portal frame registered): the scroll view stands alone.
        root->addWidget(m_scroll);
    }
    // The button is looked up at call time because refresh() replaces it; a pointer kept from here
    // would go stale. A disabled button, meaning no leads pass the filters, makes this do nothing.
    screen_openers::declare(this, QStringLiteral("AI day plan"), [this] {
        if (auto *b = findChild<QPushButton *>(QStringLiteral("followUpDayPlan")); b && b->isEnabled())
            b->click();
    });
    screen_openers::declare(this, QStringLiteral("follow-up form"), [this] {
        if (auto *card = findChild<FollowUpLeadCard *>())
            detach(card->openFollowUpForm());
    });
    // Rights and leads are loaded independently of each other. loadRights() ends with a refresh of
    // its own, so cards drawn before the rights were known are rebuilt with them.
    refresh();
    detach(loadRights());
    detach(m_controller->fetchData());
}

// When m_scroll was added straight to this screen's layout its parent is this, and QWidget deletes
// it with the other children. In any other place it is deleted here.
FollowUpScreen::~FollowUpScreen()
{
    // The scroll view may sit in a holder the frame owns.
    if (m_scroll && m_scroll->parent() != this)
        delete m_scroll;
}

// The screen may be destroyed during either wait, so self is tested after each one before a member
// is written. The page is rebuilt and rightsLoaded emitted once, after both answers.
QCoro::Task<> FollowUpScreen::loadRights()
{
    QPointer<FollowUpScreen> self(this);
    auto asking = LmsAccess::canEditScreen(QStringLiteral("followups"));
    const bool followUps = co_await std::move(asking);
    if (!self)
        co_return;
    m_canEditFollowUps = followUps;
    auto asking2 = LmsAccess::canEditScreen(QStringLiteral("meetings"));
    const bool meetings = co_await std::move(asking2);
    if (!self)
        co_return;
    m_canEditMeetings = meetings;
    refresh();
    emit rightsLoaded();
}

// page counts from zero. With 45 leads, page 2 and size 20, from is 41 and to is 60 clamped to 45,
// giving "Showing 41–45 of 45 leads". With no leads both are 0, so the text never reads "1–0".
QString FollowUpScreen::resultsText(int total, int page, int size)
{
    const int from = total == 0 ? 0 : page * size + 1;
    const int to = std::clamp((page + 1) * size, 0, total);
    return QStringLiteral("Showing %1–%2 of %3 leads").arg(from).arg(to).arg(total);
}

// Rebuilds the page from the controller's present state instead of patching it. The filtered list
// is read once, and the cards, results line and pager all derive from it, so they agree with each
// other within one pass.
void FollowUpScreen::refresh()
{
    const QList<QJsonObject> filtered = m_controller->filteredLeads();
    const QMap<QString, int> counts = m_controller->counts();
    const QHash<MeetingState, int> meetingCounts = m_controller->meetingCounts();
    const QList<QJsonObject> page = m_controller->pageOf(filtered);
    const int total = static_cast<int>(filtered.size());
    const int shown = m_controller->shownPage(total);

    // Read before the rows are taken out, since the shorter content can pull the scroll bar up.
    // scrollToList() uses it to restore the position.
    m_keptScroll = m_scroll->verticalScrollBar()->value();
    // The search is kept across the rebuild; moving it out of the old filter row drops its
    // focus, which the person typing in it gets back below with the caret where it was.
    const bool typing = m_search->hasFocus();
    const int caret = m_search->cursorPosition();
    // The search field must leave the old filter row before the loop below disposes of that row,
    // or it would be deleted along with its parent.
    m_search->setParent(m_body);
    clearLayout(m_sections, LayoutClear::Keep);
    // This can be reached from a click on one of these very widgets, by way of the controller.
    // deleteLater() keeps the clicked button alive until control is back in the event loop; hide()
    // takes it off the page at once.
    for (QWidget *w : std::as_const(m_rebuilt)) {
        m_sections->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    m_rebuilt.clear();
    // Identifies which list is on show, for instance "0|20|PRIORITY|HOT|ALL". Search text, dates,
    // leader and user are not part of it, so typing in the search does not by itself start the
    // page animation, while a change of page, size, sorting or status does.
    const QString listKey = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(shown)
                                .arg(m_controller->pageSize())
                                .arg(m_controller->sortBy(), m_controller->activeStatus(),
                                     m_controller->activeMeetingStatus());
    // The very first list has no earlier key and therefore appears without animation, as does one
    // that is hidden or had no rows.
    const bool switching = !m_listKey.isEmpty() && listKey != m_listKey && m_list->isVisible() &&
                           m_listLayout->count() > 0;
    m_listKey = listKey;
    QPixmap before;
    // The picture has to be taken before the layout is cleared on the next step; afterwards there
    // would be no cards left to fade out.
    if (switching)
        before = m_list->grab();
    clearLayout(m_listLayout, LayoutClear::HideAndDeleteLater);

    // Without leads of an answer (a first load, or one that failed) the banner, tiles, strip
    // and results have nothing to count: the block stands alone, never a row of zeros.
    if ((m_controller->isLoading() && m_controller->leads().isEmpty()) ||
        m_state->phase() == LoadedStateView::Phase::Failed) {
        m_sections->addWidget(m_state, 1);
        // The search waits for its filter row (it stood clipped over the page's corner).
        m_search->hide();
        // An Idle view has not been told of any load yet, so it is started here and shows the
        // loading block even when no fetchStarted signal has arrived.
        if (m_state->phase() == LoadedStateView::Phase::Idle)
            m_load = m_state->begin();
        // m_rebuilt is left empty on this path, so the next pass has no old sections to remove.
        return;
    }
    // The order of this chain is the order on the page. filterRow() takes the search field back in
    // and shows it again.
    m_rebuilt << banner(counts, meetingCounts, filtered) << statusTiles(counts)
              << meetingStrip(meetingCounts) << filterRow() << resultsBar(total, shown);
    // Widgets created under a parent that is already visible start out hidden; show() makes them
    // visible within this pass. The cards get the same treatment further down.
    for (QWidget *w : std::as_const(m_rebuilt)) {
        m_sections->addWidget(w);
        w->show();
    }
    m_sections->addWidget(m_state);
    const FollowUpLeadCard::Rights rights{m_canEditFollowUps, m_canEditMeetings};
    // Each card's callback holds the screen weakly, so a late request for a brief does nothing
    // once the screen is gone.
    QPointer<FollowUpScreen> self(this);
    for (const QJsonObject &lead : page)
        m_listLayout->addWidget(new FollowUpLeadCard(lead, m_controller, rights,
                                                     [self](const QJsonObject &l) {
                                                         if (self)
                                                             self->aiBrief(l);
                                                     },
                                                     m_list));
    for (int i = 0; i < m_listLayout->count(); ++i)
        if (QWidget *card = m_listLayout->itemAt(i)->widget())
            card->show();
    // While a load is running its outcome reaches the view through succeed() or fail(); a rebuild
    // in the middle, such as one caused by typing, must not settle it with a row count.
    if (m_state->phase() != LoadedStateView::Phase::Failed &&
        m_state->phase() != LoadedStateView::Phase::Loading)
        m_state->setRowCount(total);
    // An empty new page is not animated: there are no cards to fade in.
    if (switching && !page.isEmpty())
        switchList(before);
    // This button belongs to the kept empty state, not to the rebuilt sections, so its visibility
    // has to be set on every pass. Without active filters it would have nothing to clear.
    if (auto *clear = m_state->findChild<QPushButton *>(QStringLiteral("followUpEmptyClear")))
        clear->setVisible(m_controller->hasActiveFilters());
    // The pager appears only under rows that are on show, current or stale. Adding it to m_rebuilt
    // makes the next pass remove it with the sections.
    if (total > 0 && (m_state->phase() == LoadedStateView::Phase::Rows ||
                      m_state->phase() == LoadedStateView::Phase::Stale)) {
        QWidget *bar = pagination(total, shown);
        m_rebuilt << bar;
        m_sections->addWidget(bar);
        bar->show();
    }
    m_sections->addStretch(0);
    // Done after the filter row is visible again, as a hidden field cannot take the focus.
    // OtherFocusReason does not select the text the way tabbing in does, so the next key typed
    // does not overwrite it.
    if (typing) {
        m_search->setFocus(Qt::OtherFocusReason);
        m_search->setCursorPosition(caret);
    }
    // Last, because scrollToList() needs the new results bar. The controller's own page number is
    // compared, so a rebuild that stays on the same page leaves the view where it is.
    if (m_controller->currentPage() != m_lastPage) {
        m_lastPage = m_controller->currentPage();
        scrollToList();
    }
}

QWidget *FollowUpScreen::banner(const QMap<QString, int> &counts,
                                const QHash<MeetingState, int> &meetingCounts,
                                const QList<QJsonObject> &filtered)
{
    QFrame *f = panel(m_body, QStringLiteral("followUpBanner"));
    f->setStyleSheet(QStringLiteral("QFrame#followUpBanner{background:qlineargradient(x1:0,y1:0,"
                                    "x2:1,y2:0,stop:0 #EFF6FF,stop:1 #F5F3FF);"
                                    "border:1px solid #DBEAFE;border-radius:14px;}"));
    auto *h = new QHBoxLayout(f);
    h->setContentsMargins(16, 12, 16, 12);
    auto *texts = new QVBoxLayout;
    auto *today = new QLabel(QStringLiteral("✨ Today · ") + m_controller->todayLabel(), f);
    today->setStyleSheet(QStringLiteral("color:#004B93;font-weight:700;"));
    texts->addWidget(today);
    auto *headline = new QLabel(FollowUpController::headline(counts, meetingCounts), f);
    headline->setObjectName(QStringLiteral("followUpHeadline"));
    headline->setWordWrap(true);
    headline->setStyleSheet(QStringLiteral("color:#0F172A;font-size:14px;"));
    texts->addWidget(headline);
    const int hot = counts.value(QStringLiteral("hot"));
    if (hot > 0) {
        auto *link = new QPushButton(
            QStringLiteral("🔥 %1 hot lead%2 need action now — show them").arg(hot).arg(hot == 1 ? "" : "s"),
            f);
        link->setObjectName(QStringLiteral("followUpHotLink"));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("QPushButton{color:#EA580C;text-decoration:underline;"
                                           "border:none;text-align:left;padding:0;}"));
        // Sets the sorting as well as the status, so the hot leads are listed by priority whatever
        // order was chosen before.
        connect(link, &QPushButton::clicked, this, [this] {
            m_controller->setSortBy(QStringLiteral("PRIORITY"));
            m_controller->setActiveStatus(QStringLiteral("HOT"));
        });
        texts->addWidget(link, 0, Qt::AlignLeft);
    }
    h->addLayout(texts, 1);
    auto *plan = new QPushButton(QStringLiteral("✨ AI day plan"), f);
    plan->setObjectName(QStringLiteral("followUpDayPlan"));
    // The plan covers the filtered leads, so with none left there is nothing to send. The day plan
    // opener respects this state too.
    plan->setEnabled(!filtered.isEmpty());
    plan->setStyleSheet(QStringLiteral("QPushButton{background:#004B93;color:white;border-radius:8px;"
                                       "padding:8px 14px;font-weight:700;}"
                                       "QPushButton:disabled{background:#94A3B8;}"));
    // The prompt is put together at the click and from filteredLeads(), so it covers the leads of
    // all pages that pass the filters, not just the cards on show.
    connect(plan, &QPushButton::clicked, this, [this] {
        const QString prompt = followup_ai::dayPlanPrompt(
            m_controller->filteredLeads(), m_controller->counts(), m_controller->todayLabel());
        detach(ai_result_sheet::open(this, QStringLiteral("AI day plan"), prompt));
    });
    h->addWidget(plan, 0, Qt::AlignVCenter);
    // From here to the end of the function this local name hides the refresh() method.
    auto *refresh = new QToolButton(f);
    refresh->setObjectName(QStringLiteral("followUpRefresh"));
    refresh->setText(QStringLiteral("⟳"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { detach(m_controller->fetchData()); });
    h->addWidget(refresh, 0, Qt::AlignVCenter);
    return f;
}

QWidget *FollowUpScreen::statusTiles(const QMap<QString, int> &counts)
{
    auto *w = new QWidget(m_body);
    w->setObjectName(QStringLiteral("followUpTiles"));
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    // The 32 is the two 16 pixel side margins of the page. A viewport of 900 leaves 868 and gives
    // six tiles in a row; 880 leaves 848 and gives three. eventFilter() repeats this sum and
    // compares it with m_tilesPerRow, so a change to either number has to be made in both places.
    const int available = m_scroll->viewport()->width() - 32;
    const int perRow = available >= 860 ? 6 : 3;
    m_tilesPerRow = perRow;
    for (int i = 0; i < tiles().size(); ++i) {
        const Tile &t = tiles()[i];
        const bool selected = m_controller->activeStatus() == t.key;
        auto *b = new QPushButton(w);
        b->setObjectName(QStringLiteral("tile_") + t.key);
        b->setCheckable(true);
        b->setChecked(selected);
        b->setMinimumHeight(96);
        b->setCursor(Qt::PointingHandCursor);
        b->setAccessibleName(t.label);
        b->setStyleSheet(
            selected ? QStringLiteral("QPushButton#tile_%3{background:%1;border:1.6px solid %2;border-radius:12px;}")
                           .arg(rgba(t.color, 0.10), hex(t.color), t.key)
                     : QStringLiteral("QPushButton#tile_%1{background:white;border:1px solid #E2E8F0;"
                                      "border-radius:12px;}")
                           .arg(t.key));
        auto *tv = new QVBoxLayout(b);
        tv->setContentsMargins(12, 10, 12, 10);
        tv->setSpacing(2);
        auto *icon = new QLabel(t.icon, b);
        icon->setFixedSize(30, 30);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;font-size:15px;")
                                .arg(rgba(t.color, 0.12)));
        auto *count = new QLabel(QString::number(counts.value(t.countKey)), b);
        count->setObjectName(QStringLiteral("tileCount"));
        count->setStyleSheet(QStringLiteral("color:%1;font-size:22px;font-weight:800;background:transparent;")
                                 .arg(hex(t.color)));
        auto *label = new QLabel(t.label, b);
        label->setStyleSheet(selected ? QStringLiteral("color:%1;font-weight:700;background:transparent;")
                                            .arg(hex(t.color))
                                      : QStringLiteral("color:#475569;background:transparent;"));
        // The labels lie on top of the button, so they let the mouse through; otherwise clicks on
        // the icon, number or text could be kept from it.
        for (QLabel *l : {icon, count, label})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        tv->addWidget(icon);
        tv->addWidget(count);
        tv->addWidget(label);
        const QString key = t.key;
        connect(b, &QPushButton::clicked, this, [this, key] {
            // The controller is asked rather than the button, whose checked flag Qt has already
            // flipped by now. Clicking the active tile goes back to ALL, while clicking ALL keeps
            // ALL.
            const bool sel = m_controller->activeStatus() == key;
            m_controller->setActiveStatus(sel && key != u"ALL" ? QStringLiteral("ALL") : key);
        });
        // With three in a row, the fifth tile (i = 4) lands in row 1, column 1, both counted from
        // zero.
        grid->addWidget(b, i / perRow, i % perRow);
    }
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c, 1);
    return w;
}

QWidget *FollowUpScreen::meetingStrip(const QHash<MeetingState, int> &meetingCounts)
{
    QFrame *outer = panel(m_body, QStringLiteral("followUpMeetingStrip"));
    auto *ov = new QVBoxLayout(outer);
    ov->setContentsMargins(4, 2, 4, 2);
    // The chips scroll sideways when the page is narrow.
    auto *scroll = new QScrollArea(outer);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *f = new QWidget;
    f->setStyleSheet(QStringLiteral("background:transparent;"));
    auto *h = new QHBoxLayout(f);
    h->setContentsMargins(8, 6, 8, 6);
    h->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("👥 Meetings"), f);
    title->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;"));
    h->addWidget(title);
    // Relies on the MeetingState values running without gaps from 0 with none as the last; a state
    // placed after none would get no chip. The meeting drop-down in filterRow() loops the same
    // way.
    for (int i = 0; i <= static_cast<int>(MeetingState::none); ++i) {
        const auto s = static_cast<MeetingState>(i);
        const QString value = filterValue(s);
        const bool selected = m_controller->activeMeetingStatus() == value;
        auto *b = new QPushButton(
            QStringLiteral("%1 · %2").arg(meetingStateLabel(s)).arg(meetingCounts.value(s)), f);
        b->setObjectName(QStringLiteral("meeting_") + value);
        const QRgb c = meetingColor(s);
        b->setStyleSheet(selected ? QStringLiteral("QPushButton{background:%1;color:white;"
                                                   "border-radius:12px;padding:4px 10px;}")
                                        .arg(hex(c))
                                  : QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;"
                                                   "border-radius:12px;padding:4px 10px;}")
                                        .arg(rgba(c, 0.08), hex(c), rgba(c, 0.25)));
        // A second click on the active chip lifts the meeting filter by going back to "ALL".
        connect(b, &QPushButton::clicked, this, [this, value] {
            m_controller->setActiveMeetingStatus(
                m_controller->activeMeetingStatus() == value ? QStringLiteral("ALL") : value);
        });
        h->addWidget(b);
    }
    h->addStretch(1);
    scroll->setWidget(f);
    // Room for the horizontal scroll bar is reserved even when it is not needed, so that its
    // appearance on a narrow page does not cut into the chips.
    scroll->setFixedHeight(f->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    ov->addWidget(scroll);
    return outer;
}

// Chooses between the wide and the compact filter layout. filterRow() stores the answer in
// m_filtersWide, and eventFilter() compares against it to notice when the layout has to switch.
bool FollowUpScreen::filtersWide() const
{
    return filterWidth() > kFiltersWideAbove;
}

int FollowUpScreen::filterWidth() const
{
    // The panel's own room: the page's width less the page and panel margins.
    const int page = std::min(m_scroll->viewport()->width(), m_body->maximumWidth());
    // The 32 is the page's side margins and the 24 the panel's, 12 on each side. A viewport of
    // 1400 is first cut to the body's maximum of 1200 and leaves 1144.
    return page - 32 - 24;
}

// Sets the widths of the controls noted in m_filterShares. filterRow() calls it for a new row, and
// eventFilter() calls it on a resize that needs no rebuild, so widths follow the window without
// replacing the controls.
void FollowUpScreen::sizeFilters()
{
    const bool wide = filtersWide();
    const int room = filterWidth() - 36;
    for (const auto &[control, share] : std::as_const(m_filterShares)) {
        // The entries are weak pointers, so a control deleted since the row was built is passed
        // over.
        if (!control)
            continue;
        const int compactWidth = share >= 0.3 ? 180 : share >= 0.22 ? 170 : 150;
        // In the wide layout a width of 1144 gives a room of 1108: the search gets 332, a date
        // button 243 and a drop-down 210, none below 120. In the compact layout the share only
        // picks one of three fixed widths: 180, 170 or 150.
        control->setFixedWidth(wide ? std::max(120, int(room * share)) : compactWidth);
    }
}

QWidget *FollowUpScreen::filterRow()
{
    QFrame *f = panel(m_body, QStringLiteral("followUpFilters"));
    auto *v = new QVBoxLayout(f);
    v->setContentsMargins(12, 10, 12, 10);
    // Drops the entries of the previous row before the new controls are added, so sizeFilters()
    // deals with the present row only.
    m_filterShares.clear();
    QList<QWidget *> controls;
    // Every control goes into the bar, but only one with a positive share has its width managed.
    // The Clear button passes 0 and keeps its natural width.
    auto add = [&](QWidget *w, double share) {
        controls << w;
        if (share > 0)
            m_filterShares.append({QPointer<QWidget>(w), share});
    };
    m_search->setMinimumWidth(0);
    m_search->setFixedHeight(40);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit#followUpSearch{background:white;border:1px solid #CBD5E1;"
                       "border-radius:8px;padding:0 10px;}"
                       "QLineEdit#followUpSearch:focus{border-color:#004B93;}") +
        theme::offFieldRule(QStringLiteral("QLineEdit#followUpSearch")));
    // refresh() may have hidden the field while the state block stood alone, and moving a widget
    // to another parent hides it as well.
    m_search->show();
    add(m_search, 0.30);
    // The C locale keeps the month names in English whatever the system's language is.
    const QLocale c = QLocale::c();
    // Makes one date button and, once a range is set, the cross that clears it. A range counts as
    // set only when both ends are valid; the button then reads like "05 Mar → 12 Mar" instead of
    // its label. The meeting flag decides which of the controller's two ranges is picked or
    // cleared.
    auto range = [&](const QString &name, const QString &label, QRgb color, const QDate &from,
                     const QDate &to, bool meeting) {
        const bool set = from.isValid() && to.isValid();
        auto *b = new QPushButton(f);
        b->setObjectName(name);
        b->setText(set ? c.toString(from, QStringLiteral("dd MMM")) + QStringLiteral(" → ") +
                             c.toString(to, QStringLiteral("dd MMM"))
                       : label);
        // The right padding grows from 10 to 30 pixels when a range is set, so that the text does
        // not run under the cross.
        b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:8px;"
                                        "padding:6px %3px 6px 10px;text-align:left;}")
                             .arg(hex(color), rgba(color, 0.08))
                             .arg(set ? 30 : 10));
        b->setFixedHeight(40);
        connect(b, &QPushButton::clicked, this, [this, meeting] { detach(pickRange(meeting)); });
        if (set) {
            // The cross sits inside the button, at its end.
            auto *x = new QToolButton(b);
            x->setObjectName(name + QStringLiteral("Clear"));
            x->setText(QStringLiteral("✕"));
            x->setToolTip(QStringLiteral("Clear dates"));
            x->setAutoRaise(true);
            x->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;}").arg(hex(color)));
            auto *h = new QHBoxLayout(b);
            h->setContentsMargins(0, 0, 4, 0);
            h->addStretch(1);
            h->addWidget(x);
            // The cross is a button of its own and takes the click, so clearing does not open the
            // date picker as well. Two null dates stand for no range.
            connect(x, &QToolButton::clicked, this, [this, meeting] {
                if (meeting)
                    m_controller->setMeetingDateRange({}, {});
                else
                    m_controller->setDateRange({}, {});
            });
        }
        add(b, 0.22);
    };
    range(QStringLiteral("followUpDates"), QStringLiteral("📅 Follow-up dates"), 0xFF004B93,
          m_controller->dateFrom(), m_controller->dateTo(), false);
    range(QStringLiteral("meetingDates"), QStringLiteral("🗓 Meeting dates"), 0xFF00B853,
          m_controller->meetingDateFrom(), m_controller->meetingDateTo(), true);

    const QList<QJsonObject> &teams = m_controller->teams();
    // With a single team there is no leader to choose between, so this box is left out; the user
    // box below needs just one team.
    if (teams.size() > 1) {
        auto *tl = new QComboBox(f);
        tl->setObjectName(QStringLiteral("followUpTlFilter"));
        // The entry carries an invalid QVariant, which the handler turns into nullopt, meaning no
        // leader filter. The user box works alike.
        tl->addItem(QStringLiteral("All"), QVariant());
        for (const QJsonObject &t : teams) {
            const QString n = json::text(t, QStringLiteral("tl"));
            tl->addItem(n.isEmpty() ? QStringLiteral("Unknown") : n,
                        json::integer(t, QStringLiteral("tl_id")));
        }
        const auto sel = m_controller->selectedTlId();
        // findData() returns -1 for an id that is not in the list, and the max turns that into
        // index 0.
        tl->setCurrentIndex(sel ? std::max(0, tl->findData(*sel)) : 0);
        // activated fires only when the person picks an entry, not on setCurrentIndex(), so
        // filling the box during a rebuild does not write back to the controller.
        connect(tl, &QComboBox::activated, this, [this, tl](int i) {
            const QVariant v = tl->itemData(i);
            m_controller->setSelectedTlId(v.isValid() ? std::optional<qint64>(v.toLongLong())
                                                      : std::nullopt);
        });
        add(labelledField(QStringLiteral("Team Leader"), tl, f), 0.19);
    }
    if (!teams.isEmpty()) {
        auto *user = new QComboBox(f);
        user->setObjectName(QStringLiteral("followUpUserFilter"));
        user->addItem(QStringLiteral("All"), QVariant());
        const auto tlId = m_controller->selectedTlId();
        for (const QJsonObject &t : teams) {
            // With a leader chosen, only that team's users are listed, and the loop ends after it.
            // The optional comparison keeps a team without an id from matching any chosen leader.
            if (tlId && json::optInteger(t, QStringLiteral("tl_id")) != tlId)
                continue;
            for (const QJsonObject &u : json::objects(t.value(QStringLiteral("users"))))
                user->addItem(userName(u), json::integer(u, QStringLiteral("id")));
            if (tlId)
                break;
        }
        const auto sel = m_controller->selectedUserId();
        user->setCurrentIndex(sel ? std::max(0, user->findData(*sel)) : 0);
        connect(user, &QComboBox::activated, this, [this, user](int i) {
            const QVariant v = user->itemData(i);
            m_controller->setSelectedUserId(v.isValid() ? std::optional<qint64>(v.toLongLong())
                                                        : std::nullopt);
        });
        add(labelledField(QStringLiteral("User"), user, f), 0.19);
    }
    auto *meeting = new QComboBox(f);
    meeting->setObjectName(QStringLiteral("followUpMeetingFilter"));
    // Here "All" is the text "ALL" rather than an empty value. The chips of the meeting strip set
    // the same controller value, so strip and drop-down show the same choice after each rebuild.
    meeting->addItem(QStringLiteral("All"), QStringLiteral("ALL"));
    for (int i = 0; i <= static_cast<int>(MeetingState::none); ++i)
        meeting->addItem(meetingStateLabel(static_cast<MeetingState>(i)),
                         filterValue(static_cast<MeetingState>(i)));
    meeting->setCurrentIndex(std::max(0, meeting->findData(m_controller->activeMeetingStatus())));
    connect(meeting, &QComboBox::activated, this, [this, meeting](int i) {
        m_controller->setActiveMeetingStatus(meeting->itemData(i).toString());
    });
    add(labelledField(QStringLiteral("Meeting status"), meeting, f), 0.19);
    if (m_controller->hasActiveFilters()) {
        auto *clear = new QPushButton(QStringLiteral("⊘ Clear"), f);
        clear->setObjectName(QStringLiteral("followUpClear"));
        clear->setStyleSheet(QStringLiteral("QPushButton{color:#DC2626;font-weight:700;border:none;"
                                            "padding:6px 10px;background:transparent;}"
                                            "QPushButton:hover{background:#FEF2F2;}"));
        connect(clear, &QPushButton::clicked, this, [this] {
            // The field outlives the rebuild, so it has to be emptied by hand. Its signals are
            // blocked so that this does not also reach setSearchText() as a separate change ahead
            // of clearFilters().
            const QSignalBlocker block(m_search);
            m_search->clear();
            m_controller->clearFilters();
        });
        add(clear, 0);
    }
    // The layout is fixed when the bar is created, so the mode used is remembered here; when the
    // width later crosses the limit, eventFilter() has the row built again.
    m_filtersWide = filtersWide();
    sizeFilters();
    auto *bar = new CompactFilterBar(controls, 8, 8, !m_filtersWide, f);
    bar->setObjectName(QStringLiteral("followUpFilterBar"));
    v->addWidget(bar);
    return f;
}

QWidget *FollowUpScreen::resultsBar(int total, int page)
{
    auto *w = new QWidget(m_body);
    w->setObjectName(QStringLiteral("followUpResults"));
    // Renewed on each rebuild, because scrollToList() measures its target from the bar that is now
    // on the page.
    m_resultsBar = w;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(4, 0, 4, 0);
    const int size = m_controller->pageSize();
    const int from = total == 0 ? 0 : page * size + 1;
    const int to = std::clamp((page + 1) * size, 0, total);
    // The visible text carries bold markup, so the plain sentence from resultsText() is set as the
    // accessible name. The range is worked out in both places and has to stay the same in both.
    auto *text = new QLabel(QStringLiteral("Showing <b>%1–%2</b> of <b>%3</b> leads").arg(from).arg(to).arg(total), w);
    text->setTextFormat(Qt::RichText);
    text->setAccessibleName(resultsText(total, page, size));
    text->setObjectName(QStringLiteral("followUpResultsText"));
    text->setStyleSheet(QStringLiteral("color:#334155;"));
    h->addWidget(text, 1);
    auto *sortIcon = new QLabel(QStringLiteral("⇅"), w);
    h->addWidget(sortIcon);
    auto *sort = new QComboBox(w);
    sort->setObjectName(QStringLiteral("followUpSort"));
    for (const auto &[key, label] : sorts())
        sort->addItem(label, key);
    sort->setCurrentIndex(std::max(0, sort->findData(m_controller->sortBy())));
    connect(sort, &QComboBox::activated, this,
            [this, sort](int i) { m_controller->setSortBy(sort->itemData(i).toString()); });
    h->addWidget(sort);
    return w;
}

// Called once by the constructor, which hands the result to the LoadedStateView. It is not rebuilt
// with the page, so refresh() finds its clear button by name to show or hide it.
QWidget *FollowUpScreen::emptyState()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("followUpEmpty"));
    auto *v = new QVBoxLayout(w);
    v->setAlignment(Qt::AlignCenter);
    auto *icon = new QLabel(QStringLiteral("✔"), w);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(72, 72);
    icon->setStyleSheet(QStringLiteral("background:#EFF6FF;color:#004B93;border-radius:36px;font-size:30px;"));
    v->addWidget(icon, 0, Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("No leads match"), w);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;"));
    v->addWidget(title);
    auto *hint = new QLabel(QStringLiteral("Try another tab or clear the filters."), w);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color:#64748B;"));
    v->addWidget(hint);
    auto *clear = new QPushButton(QStringLiteral("Clear filters"), w);
    clear->setObjectName(QStringLiteral("followUpEmptyClear"));
    connect(clear, &QPushButton::clicked, this, [this] {
        const QSignalBlocker block(m_search);
        m_search->clear();
        m_controller->clearFilters();
    });
    v->addWidget(clear, 0, Qt::AlignCenter);
    return w;
}

QWidget *FollowUpScreen::pagination(int total, int page)
{
    auto *w = new QWidget(m_body);
    w->setObjectName(QStringLiteral("followUpPagination"));
    auto *flow = new FlowLayout(w, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const int pages = m_controller->pageCountFor(total);
    // Goes by the width of the whole window, not of the viewport. eventFilter() makes the same
    // test and compares it with m_compactPages to know when the pager needs building again.
    const bool compact = window()->width() < 600;
    m_compactPages = compact;
    // Without a target the button is disabled and left unconnected. On page 0 of 3, first and
    // previous have none, next leads to 1 and last to 2.
    auto nav = [&](const QString &name, const QString &glyph, const QString &tip,
                   std::optional<int> target) {
        auto *b = new QToolButton(w);
        b->setObjectName(name);
        b->setText(glyph);
        b->setToolTip(tip);
        b->setEnabled(target.has_value());
        if (target) {
            const int t = *target;
            connect(b, &QToolButton::clicked, this, [this, t] { m_controller->goToPage(t); });
        }
        flow->addWidget(b);
    };
    if (!compact)
        nav(QStringLiteral("firstPage"), QStringLiteral("⏮"), QStringLiteral("First page"),
            page >= 1 ? std::optional<int>(0) : std::nullopt);
    nav(QStringLiteral("previousPage"), QStringLiteral("◀"), QStringLiteral("Previous page"),
        page >= 1 ? std::optional<int>(page - 1) : std::nullopt);
    if (compact) {
        auto *l = new QLabel(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages), w);
        l->setObjectName(QStringLiteral("pageOfText"));
        flow->addWidget(l);
    } else {
        // Entries are page numbers from zero, shown one higher; a negative entry marks a gap and
        // becomes an ellipsis that cannot be clicked.
        for (int n : FollowUpController::pageWindow(page, pages)) {
            if (n < 0) {
                auto *gap = new QLabel(QStringLiteral("…"), w);
                gap->setObjectName(QStringLiteral("pageGap"));
                gap->setStyleSheet(QStringLiteral("color:#94A3B8;"));
                flow->addWidget(gap);
                continue;
            }
            auto *b = new QPushButton(QString::number(n + 1), w);
            b->setObjectName(QStringLiteral("pageEntry"));
            b->setFixedSize(34, 30);
            // Own padding and colours: the application's button padding would leave the number
            // no room, and its white text would vanish on the white of the other pages.
            b->setStyleSheet(n == page ? QStringLiteral("QPushButton{background:#004B93;color:white;"
                                                        "border-radius:6px;padding:0;}")
                                       : QStringLiteral("QPushButton{background:white;color:#0F172A;"
                                                        "border:1px solid #CBD5E1;border-radius:6px;"
                                                        "padding:0;}"));
            connect(b, &QPushButton::clicked, this, [this, n] { m_controller->goToPage(n); });
            flow->addWidget(b);
        }
    }
    nav(QStringLiteral("nextPage"), QStringLiteral("▶"), QStringLiteral("Next page"),
        page < pages - 1 ? std::optional<int>(page + 1) : std::nullopt);
    if (!compact)
        nav(QStringLiteral("lastPage"), QStringLiteral("⏭"), QStringLiteral("Last page"),
            page < pages - 1 ? std::optional<int>(pages - 1) : std::nullopt);
    flow->addWidget(new QLabel(QStringLiteral("Per page"), w));
    auto *size = new QComboBox(w);
    size->setObjectName(QStringLiteral("followUpPageSize"));
    // A page size that is not one of these shows as 10, the first entry, because a failed lookup
    // falls back to index 0.
    for (int s : {10, 20, 50})
        size->addItem(QString::number(s), s);
    size->setCurrentIndex(std::max(0, size->findData(m_controller->pageSize())));
    connect(size, &QComboBox::activated, this,
            [this, size](int i) { m_controller->setPageSize(size->itemData(i).toInt()); });
    flow->addWidget(size);
    return w;
}

// Lets the person pick one of the two date ranges and hands it to the controller; the widgets are
// not touched here.
QCoro::Task<> FollowUpScreen::pickRange(bool meeting)
{
    QPointer<FollowUpScreen> self(this);
    const int year = date_utils::todayIst().year();
    const QDate from = meeting ? m_controller->meetingDateFrom() : m_controller->dateFrom();
    const QDate to = meeting ? m_controller->meetingDateTo() : m_controller->dateTo();
    // The picker starts with a selection only if both ends are set; a half-set range is opened as
    // an empty one.
    const bool both = from.isValid() && to.isValid();
    const int windowWidth = window()->width();
    // Above 500 pixels the dialog has a fixed width of 420; below that it takes 95 % of the
    // window, so a window of 400 gives 380.
    const int width = windowWidth > 500 ? 420 : int(windowWidth * 0.95);
    auto picking = date_pick::pickRange(this, both ? from : QDate(), both ? to : QDate(),
                                        QDate(year - 3, 1, 1), QDate(year + 2, 1, 1),
                                        DateRangePickOptions{QColor(palette::brandBlue), {}, {}, width});
    const auto picked = co_await std::move(picking);
    // The screen may have gone while the picker was open, so self is tested before m_controller is
    // used. Without a picked range the present one stays as it is.
    if (!self || !picked)
        co_return;
    if (meeting)
        m_controller->setMeetingDateRange(picked->first, picked->second);
    else
        m_controller->setDateRange(picked->first, picked->second);
}

void FollowUpScreen::switchList(const QPixmap &before)
{
    // The old page fades out over the new one, which fades in while rising from 1.5 % of its
    // height; both stay aligned to the top.
    QWidget *host = m_list->parentWidget();
    if (!host)
        return;
    if (!before.isNull()) {
        auto *old = new QLabel(host);
        old->setObjectName(QStringLiteral("followUpOldPage"));
        // The picture lies over the new cards while it fades, so it must let clicks through to
        // them.
        old->setAttribute(Qt::WA_TransparentForMouseEvents);
        old->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        old->setPixmap(before);
        // The size is taken in device independent units: on a display with a scale of 2, a grab
        // 1600 pixels wide covers 800 units. The raw pixel size would make the label twice too
        // large there.
        old->setGeometry(QRect(m_list->geometry().topLeft(), before.deviceIndependentSize().toSize()));
        old->show();
        old->raise();
        QAbstractAnimation *out = effects::fade(old, 1, 0, kListSwitchMs, QEasingCurve::InCubic);
        // fade() may return no animation. The picture is then removed straight away, since no
        // finished signal would come to take it off the list.
        if (out)
            connect(out, &QAbstractAnimation::finished, old, &QObject::deleteLater);
        else
            old->deleteLater();
    }
    QPointer<QWidget> list(m_list);
    QVBoxLayout *layout = m_listLayout;
    // The layout belongs to m_list, so testing the list alone is enough to know that both are
    // still there.
    effects::fade(m_list, 0, 1, kListSwitchMs, QEasingCurve::OutCubic, [list, layout](qreal p) {
        if (!list)
            return;
        // For a list 800 high the top margin starts at 12 pixels, is 6 at p = 0.5 and ends at 0,
        // so the cards finish at their normal place.
        const int rise = qRound((1 - p) * 0.015 * list->height());
        layout->setContentsMargins(0, rise, 0, 0);
    });
}

void FollowUpScreen::aiBrief(const QJsonObject &lead)
{
    QString name = json::text(lead, QStringLiteral("name"));
    if (name.isEmpty())
        name = QStringLiteral("Lead");
    detach(ai_result_sheet::open(this, QStringLiteral("AI brief · ") + name,
                                 followup_ai::briefPrompt(lead, m_controller->todayLabel())));
}

void FollowUpScreen::scrollToList()
{
    QPointer<FollowUpScreen> self(this);
    // Runs from the event loop, after the refresh() that asked for it has finished. Because this
    // is the timer's context object, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_resultsBar || !self->m_resultsBar->isVisible())
            return;
        QWidget *content = self->m_scroll->widget();
        // Qt would lay the new cards out later on its own. Activating both layouts and resizing
        // the content now makes the scroll bar's maximum and the position of the results bar right
        // for the steps below.
        if (QLayout *l = self->m_body->layout())
            l->activate();
        if (QLayout *l = content->layout())
            l->activate();
        content->resize(self->m_scroll->viewport()->width(),
                        std::max(self->m_scroll->viewport()->height(), content->sizeHint().height()));
        QScrollBar *bar = self->m_scroll->verticalScrollBar();
        // The rebuild may have pulled the view up while the new page was not yet laid out.
        if (bar->value() < self->m_keptScroll)
            bar->setValue(std::min(self->m_keptScroll, bar->maximum()));
        // With the view at 900 and the results bar at 420 the page glides from 900 to 420; with
        // the view at 300 it stays there.
        const int y = self->m_resultsBar->mapTo(content, QPoint(0, 0)).y();
        // Only back up to the results bar, never down to it.
        if (y >= bar->value())
            return;
        // Two animations at once would both write to the scroll bar. Stopping the earlier one also
        // frees it, since it was started with DeleteWhenStopped.
        if (self->m_scrollBack)
            self->m_scrollBack->stop();
        auto *back = new QPropertyAnimation(bar, "value", self);
        back->setDuration(420);
        back->setEasingCurve(QEasingCurve::OutCubic);
        back->setStartValue(bar->value());
        back->setEndValue(y);
        self->m_scrollBack = back;
        back->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

bool FollowUpScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only a crossing of one of the three width limits calls for a full rebuild; any other resize
    // just adjusts the filter widths, which keeps dragging the window edge cheap.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        const int tilesPerRow = m_scroll->viewport()->width() - 32 >= 860 ? 6 : 3;
        const bool compactPages = window()->width() < 600;
        if (filtersWide() != m_filtersWide || tilesPerRow != m_tilesPerRow ||
            compactPages != m_compactPages) {
            // The rebuild replaces widgets inside this very viewport, so it is put off until the
            // resize event has been dealt with.
            QTimer::singleShot(0, this, [self = QPointer<FollowUpScreen>(this)] {
                if (self)
                    self->refresh();
            });
        } else {
            sizeFilters();
        }
    }
    // The event is passed on after being looked at, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
