/*
 * Shows one month of meetings with filters, figures, a card list and a team breakdown. Changing
 * the month or the people goes through load, which fetches an answer and emits changed, and
 * rebuild then draws the body from m_dashboard. Search, mode, today, tab and outcome only filter
 * the answer already held, and refreshLists swaps the tiles and the list for them. m_year,
 * m_month, m_tl and m_user say what is asked for; the m_loaded fields say what the held answer
 * belongs to. The search field and m_state outlive each body and are moved out before it goes.
 */
#include "features/lead_meetings/screens/meetings_dashboard_screen.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/lms_section_card.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/scroll_place.h"
#include "features/lead_meetings/services/meetings_dashboard_service.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lead_meetings/widgets/meeting_status_chip.h"
#include "features/lead_meetings/widgets/meetings_dashboard_figures.h"
#include "features/lead_meetings/widgets/meetings_dashboard_widgets.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mdw = meetings_dashboard_widgets;

namespace {

// Month and day names stay English whatever the machine's locale is.
const QLocale kEnglish(QLocale::English);

// Uses India's day, so the month can turn before the machine's does: 19:00 UTC on the last of a
// month is already 00:30 on the first there.
QDate currentIstMonth()
{
    const QDate today = date_utils::todayIst();
    return QDate(today.year(), today.month(), 1);
}

// Serves new chips as well as restyling ones on show, so it sets everything that depends on the
// selection: the property, the icon's colour and the sheet. An empty icon name leaves the button
// without an icon.
void styleChip(QPushButton *b, const QString &icon, QRgb color, bool selected)
{
    b->setProperty("selected", selected);
    if (!icon.isEmpty())
        b->setIcon(icons::icon(
            icon, selected ? QColor::fromRgba(color) : QColor::fromRgba(lm_look::muted), 14));
    if (selected)
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %2;"
                                        "border-radius:14px;padding:4px 12px;font-weight:600;}")
                             .arg(lm_look::css(color, 0.10), lm_look::css(color)));
    else
        b->setStyleSheet(QStringLiteral("QPushButton{background:white;color:%1;border:1px solid %2;"
                                        "border-radius:14px;padding:4px 12px;font-weight:500;}")
                             .arg(lm_look::css(lm_look::ink), lm_look::css(lm_look::line)));
}

// Stores the icon's name on the button, because setMode later finds the chip by its object name
// and needs the icon to restyle it.
QPushButton *chip(const QString &text, const QString &icon, QRgb color, bool selected,
                  QWidget *parent, const QString &objectName)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setProperty("chipIcon", icon);
    styleChip(b, icon, color, selected);
    return b;
}

QComboBox *picker(QWidget *parent, const QString &objectName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    // Strong focus takes Tab and clicks but not the wheel, so scrolling over a picker does not
    // pull the keyboard focus to it.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->setStyleSheet(
        QStringLiteral("QComboBox{border:none;background:transparent;padding:4px;}"));
    return combo;
}

// A width of 0 lets the shell grow with its line, as the narrow page wants. The object name is
// used by the sheet here and by the width rule in filterBar, so the three must change together.
QWidget *pickerShell(QWidget *parent, const QString &icon, QComboBox *combo, int width)
{
    auto *shell = new QFrame(parent);
    shell->setObjectName(QStringLiteral("pickerShell"));
    shell->setStyleSheet(QStringLiteral("QFrame#pickerShell{background:%1;border:1px solid %2;"
                                        "border-radius:10px;}")
                             .arg(lm_look::css(lm_look::panel), lm_look::css(lm_look::line)));
    auto *h = new QHBoxLayout(shell);
    h->setContentsMargins(10, 2, 6, 2);
    h->setSpacing(6);
    auto *glyph = new QLabel(shell);
    glyph->setPixmap(icons::icon(icon, QColor::fromRgba(lm_look::muted), 18).pixmap(18, 18));
    h->addWidget(glyph);
    combo->setParent(shell);
    h->addWidget(combo, 1);
    if (width > 0)
        shell->setFixedWidth(width);
    else
        shell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return shell;
}

// One tappable person of the team breakdown.
class TeamRow : public QWidget
{
public:
    // The row is drawn once from the figures and is not updated afterwards; a new answer builds
    // new rows.
    TeamRow(const MeetingUserStat &stat, std::function<void()> tap, QWidget *parent)
        : QWidget(parent), m_tap(std::move(tap))
    {
        setObjectName(QStringLiteral("teamRow"));
        setCursor(Qt::PointingHandCursor);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(4, 6, 4, 6);
        h->setSpacing(10);
        const QString trimmed = stat.name.trimmed();
        // A blank name has no first letter, so the avatar shows "?".
        auto *avatar =
            lm_look::label(trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper(),
                           lm_look::ui(13, 700), lm_look::brandBlue, this);
        avatar->setFixedSize(32, 32);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(QStringLiteral("background:%1;border-radius:16px;")
                                  .arg(lm_look::css(lm_look::brandBlue, 0.10)));
        h->addWidget(avatar);
        auto *col = new QVBoxLayout;
        col->setSpacing(3);
        col->addWidget(lm_look::label(stat.name, lm_look::ui(13, 600), lm_look::ink, this,
                                      QStringLiteral("teamRowName")));
        col->addWidget(lm_look::label(summaryLine(stat), lm_look::ui(11.5, 500), lm_look::muted,
                                      this, QStringLiteral("teamRowSummary")));
        // The bar needs at least one meeting that was completed or missed; without one there is no
        // share to show and the division below would be by zero.
        if (stat.completed + stat.missed > 0) {
            auto *bar = new QProgressBar(this);
            bar->setObjectName(QStringLiteral("teamRowProgress"));
            bar->setTextVisible(false);
            bar->setFixedHeight(4);
            bar->setRange(0, 1000);
            // Counted in thousandths: 3 completed and 1 missed give 750 of 1000. Upcoming, running
            // and cancelled meetings do not enter the share.
            bar->setValue(qRound(1000.0 * stat.completed / (stat.completed + stat.missed)));
            bar->setStyleSheet(
                QStringLiteral("QProgressBar{background:%1;border:none;border-radius:2px;}"
                               "QProgressBar::chunk{background:%2;border-radius:2px;}")
                    .arg(lm_look::css(lm_look::amber, 0.18), lm_look::css(lm_look::green)));
            col->addWidget(bar);
        }
        h->addLayout(col, 1);
        pill::Style s;
        s.background = QColor::fromRgba(lm_look::brandBlue);
        s.background.setAlphaF(0.10);
        s.foreground = QColor::fromRgba(lm_look::brandBlue);
        auto *count = new PillLabel(QString::number(stat.total), s, this);
        count->setObjectName(QStringLiteral("teamRowTotal"));
        h->addWidget(count);
        auto *chevron = new QLabel(this);
        chevron->setPixmap(
            icons::icon(QStringLiteral("chevron_right"), QColor::fromRgba(lm_look::faint), 18)
                .pixmap(18, 18));
        h->addWidget(chevron);
    }

    // Running meetings count as upcoming, in line with the tab they are listed under: 2 upcoming,
    // 1 running, 4 completed and none missed read "3 upcoming · 4 done · 0 missed". The cancelled
    // part appears only when there is one.
    static QString summaryLine(const MeetingUserStat &s)
    {
        if (s.total == 0)
            return QStringLiteral("No meetings this month");
        QString text = QStringLiteral("%1 upcoming · %2 done · %3 missed")
                           .arg(s.upcoming + s.inProgress)
                           .arg(s.completed)
                           .arg(s.missed);
        if (s.cancelled >= 1)
            text += QStringLiteral(" · %1 cancelled").arg(s.cancelled);
        return text;
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the row calls the tap off. The tap can rebuild the page and retire
        // this row, so nothing after it uses the row's members.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_tap)
            m_tap();
        event->accept();
    }

private:
    std::function<void()> m_tap;
};

} // namespace

MeetingsDashboardScreen::MeetingsDashboardScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("meetingsDashboardScreen"));
    m_live = new LiveState(this, this);
    // The first load asks for the running month in India, with no leader or person chosen.
    const QDate month = currentIstMonth();
    m_year = month.year();
    m_month = month.month();
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("meetingsSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search lead, agenda, place, phone"));
    m_search->setClearButtonEnabled(true);
    m_search->setStyleSheet(lm_look::fieldSheet(QStringLiteral("QLineEdit"), lm_look::line, 10,
                                                QStringLiteral("6px 10px")));
    m_search->hide();
    // Typing, the clear button and setSearch all arrive here, so m_searchText follows the field
    // and the lists are filtered at one place.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchText = text;
        refreshLists();
    });

    // This widget goes into the state block, not into a body. buildBody fills its layout and
    // rebuild empties it again.
    m_rows = new QWidget;
    auto *rowsCol = new QVBoxLayout(m_rows);
    rowsCol->setContentsMargins(0, 0, 0, 0);
    rowsCol->setSpacing(16);
    m_state = new LoadedStateView(m_rows, this);
    m_state->setObjectName(QStringLiteral("meetingsState"));
    m_state->hide();
    // A retry asks again for the month and people chosen now, since load reads them from the
    // members.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = QStringLiteral("Meetings");
    // The callbacks below are held by the frame and by timers, so each checks this pointer, which
    // turns null once the screen is destroyed.
    QPointer<MeetingsDashboardScreen> self(this);
    // Hands the frame an empty holder for the given width class. The body follows from rebuild,
    // which finds the holder and the width in m_holder and m_wide.
    options.builder = [self](bool wide) -> QWidget * {
        auto *holder = new QWidget;
        auto *v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        if (!self)
            return holder;
        if (self->m_holder) {
            // The frame builds a new holder when the width class changes.
            self->m_search->setParent(self);
            self->m_search->hide();
            self->m_state->setParent(self);
            self->m_state->hide();
        }
        self->m_holder = holder;
        self->m_wide = wide;
        // Waits for the next turn of the event loop, so that the frame has the holder before it is
        // filled. With the holder as context the call is dropped if that holder is gone by then.
        QTimer::singleShot(0, holder, [self] {
            if (self)
                self->rebuild();
        });
        return holder;
    };
    // Awaits the load instead of detaching it, so the refresh ends only when the load has.
    options.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    };
    // The frame's add-lead panel (and its menu's pages) closing reloads the month.
    options.onReturn = [self] {
        if (self)
            detach(self->load());
    };
    // The builder uses m_search and m_state, so both have to exist before the frame is made.
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, this));
    connect(this, &MeetingsDashboardScreen::changed, this, &MeetingsDashboardScreen::rebuild);
    screen_openers::declare(this, QStringLiteral("person picker"), [this] {
        if (auto *combo = findChild<QComboBox *>(QStringLiteral("personPicker")))
            combo->showPopup();
    });
    // Opens the details of the first card found; without a card it does nothing.
    screen_openers::declare(this, QStringLiteral("meeting details"), [this] {
        if (auto *card = findChild<DashboardMeetingCard *>())
            openDetails(card->meeting());
    });
    detach(load());
}

MeetingsDashboardScreen::~MeetingsDashboardScreen() = default;

QString MeetingsDashboardScreen::monthLabel(int year, int month)
{
    return kEnglish.toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
}

int MeetingsDashboardScreen::kpiColumns(int width)
{
    return MeetingKpiGrid::columnsFor(width);
}

// Runs in the caller as far as the first wait, so the loading look is drawn before the caller goes
// on. Loads may overlap: begin gives each a request number, and only the current one may write its
// result.
QCoro::Task<> MeetingsDashboardScreen::load()
{
    // A reload of the month and people on show keeps their figures under a thin progress
    // line, and under the not-current notice when it fails; another month or person shows the
    // block's loading in their place.
    const bool sameView = m_dashboard && m_year == m_loadedYear && m_month == m_loadedMonth &&
                          m_tl == m_loadedTl && m_user == m_loadedUser;
    const int request = m_state->begin(sameView ? LoadedStateView::LoadKind::SameView
                                                : LoadedStateView::LoadKind::OtherView);
    // Read after begin and before rebuild: begin decides whether the old rows stay on show, and
    // buildBody asks showsReloadLine for the thin line.
    m_reloadingShown = m_state->showsRows();
    m_error.clear();
    rebuild();
    QPointer<MeetingsDashboardScreen> self(this);
    // The filters are copied because the members can change during the wait, and the answer must
    // be labelled with what was asked for.
    const int year = m_year, month = m_month;
    const std::optional<qint64> tl = m_tl, user = m_user;
    std::optional<MeetingsDashboard> answer;
    QString failure;
    try {
        QCoro::Task<MeetingsDashboard> fetching =
            MeetingsDashboardService::fetch(year, month, tl, user);
        MeetingsDashboard got = co_await std::move(fetching);
        answer = std::move(got);
    } catch (const AppError &e) {
        // The catches only note the text. The members are touched after the check below, because
        // the screen may have gone during the wait.
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The order matters: self is tested first, since m_live and m_state are members of the screen.
    // A late answer to an earlier request ends here without changing anything.
    if (!self || !m_live->isLive() || !m_state->isCurrent(request))
        co_return;
    m_reloadingShown = false;
    if (answer) {
        // The answer and the four values it belongs to are set together, so the titles and month
        // names drawn from them fit the figures. A failure changes none of them and leaves the
        // earlier answer in place.
        m_dashboard = std::move(answer);
        m_loadedYear = year;
        m_loadedMonth = month;
        m_loadedTl = tl;
        m_loadedUser = user;
        // The tiles and sections show their own empty states.
        m_state->succeed(request, 1);
    } else {
        // An exception can carry an empty text, so a general sentence takes its place.
        m_error = failure.isEmpty() ? QStringLiteral("Could not load meetings") : failure;
        m_state->fail(request, m_error);
    }
    // Sent after a success and after a failure, once all members are set, because rebuild runs on
    // it and reads them.
    emit changed();
}

bool MeetingsDashboardScreen::showsReloadLine() const
{
    return m_reloadingShown && m_state->phase() == LoadedStateView::Phase::Loading;
}

// Idle counts as loading too: before the first request there is nothing to show yet either.
bool MeetingsDashboardScreen::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Idle || m_state->phase() == LoadedStateView::Phase::Loading;
}

void MeetingsDashboardScreen::changeMonth(int delta)
{
    // Starting from the first of the month, addMonths never has to shorten a day, and the year
    // follows by itself: one step back from January gives December of the year before.
    QDate d = QDate(m_year, m_month, 1).addMonths(delta);
    m_year = d.year();
    m_month = d.month();
    // Today lies in a single month, so this filter would leave the lists of other months empty.
    m_todayOnly = false;
    detach(load());
}

// Works the month out anew on each call, so a screen left open past the turn of a month goes to
// the new one. The other filters stay.
void MeetingsDashboardScreen::goToCurrentMonth()
{
    const QDate d = currentIstMonth();
    m_year = d.year();
    m_month = d.month();
    detach(load());
}

void MeetingsDashboardScreen::selectTl(std::optional<qint64> id)
{
    // Picking the same leader again changes nothing and starts no load.
    if (id == m_tl)
        return;
    m_tl = id;
    // The chosen person may not belong to the new leader's team, so the choice goes along with its
    // remembered name.
    m_user.reset();
    m_userName.reset();
    detach(load());
}

void MeetingsDashboardScreen::selectUser(std::optional<qint64> id, std::optional<QString> name)
{
    if (id == m_user)
        return;
    m_user = id;
    // The name is kept because the next answer may list this person nowhere, and nameFor then
    // falls back to it.
    m_userName = name;
    detach(load());
}

// Clears both filters before one load; going through selectTl and selectUser could start two.
void MeetingsDashboardScreen::clearPeopleFilters()
{
    if (!m_tl && !m_user)
        return;
    m_tl.reset();
    m_user.reset();
    m_userName.reset();
    detach(load());
}

// The bucket matters only for the Previous tab, where none means every outcome. Going to Upcoming
// leaves m_outcome as it was, so it applies again on the way back.
void MeetingsDashboardScreen::showTab(Tab tab, std::optional<QString> bucket)
{
    m_tab = tab;
    if (tab == Tab::Previous)
        m_outcome = bucket;
    refreshLists();
}

// Follows a meeting to the place it moved to: a started one is listed under Upcoming, any other
// bucket under Previous with that outcome chosen. The lists and figures come from a fresh load,
// and the tab is set first so that its redraws use it.
void MeetingsDashboardScreen::showMoved(const QString &bucket)
{
    if (bucket == QLatin1String("in_progress")) {
        m_tab = Tab::Upcoming;
    } else {
        m_tab = Tab::Previous;
        m_outcome = bucket;
    }
    detach(load());
}

void MeetingsDashboardScreen::toggleTodayOnly()
{
    m_todayOnly = !m_todayOnly;
    refreshLists();
}

void MeetingsDashboardScreen::setMode(const QString &mode)
{
    m_mode = mode;
    // The mode chips sit in the filter bar, which refreshLists leaves alone, so they are restyled
    // here. These values have to match the ones filterBar builds its chips from.
    for (const char *value : {"ALL", "OFFLINE", "ONLINE"})
        for (auto *b :
             findChildren<QPushButton *>(QStringLiteral("modeChip_") + QLatin1String(value)))
            styleChip(b, b->property("chipIcon").toString(), lm_look::brandBlue,
                      m_mode == QLatin1String(value));
    refreshLists();
}

// Replaces the tiles and the meetings section and nothing else. The scroll area and the search
// field stay, so the field keeps its focus while the user types.
void MeetingsDashboardScreen::refreshLists()
{
    // Without an answer or a body there is nothing to swap, so the whole page is drawn instead.
    if (!m_section || !m_tiles || !m_dashboard) {
        rebuild();
        return;
    }
    const auto swap = [](QPointer<QWidget> &slot, QWidget *fresh) {
        QWidget *old = slot;
        // replaceWidget hands back the old layout item, which the caller has to delete. The search
        // is recursive because the wide page keeps the section in a row nested inside the layout.
        delete old->parentWidget()->layout()->replaceWidget(old, fresh,
                                                            Qt::FindChildrenRecursively);
        old->hide();
        // Without a parent the old widget is no longer found by findChildren. It is deleted later,
        // not now, because the click being handled may come from a chip inside it.
        old->setParent(nullptr);
        old->deleteLater();
        slot = fresh;
    };
    // The card state belongs to the section about to go. It is cleared first, and meetingsSection
    // sets it again for the new one.
    m_pendingCards.clear();
    m_cardHost = nullptr;
    swap(m_tiles, kpiTiles());
    swap(m_section, meetingsSection());
}

void MeetingsDashboardScreen::setSearch(const QString &text)
{
    // Goes through the field, whose textChanged does the filtering; the text already there changes
    // nothing.
    m_search->setText(text);
}

// The tab and the outcome are not counted here. A search of blanks is no filter, just as matches
// treats it.
bool MeetingsDashboardScreen::hasListFilters() const
{
    return m_todayOnly || m_mode != QLatin1String("ALL") || !m_searchText.trimmed().isEmpty();
}

QList<DashboardMeeting> MeetingsDashboardScreen::filtered(const QList<DashboardMeeting> &list) const
{
    // Taken once, so every meeting of the list is compared with the same day even around midnight.
    const QDate today = date_utils::todayIst();
    QList<DashboardMeeting> out;
    for (const DashboardMeeting &m : list) {
        if (m_mode != QLatin1String("ALL") && m.meetingType != m_mode)
            continue;
        // A meeting whose date does not read has no day. None never equals today, so it drops out
        // while this filter is on.
        if (m_todayOnly && m.scheduledDayIst() != today)
            continue;
        if (!m.matches(m_searchText))
            continue;
        out.append(m);
    }
    return out;
}

// The list behind the cards. The outcome is applied here and not in filtered, so the counts on the
// tabs and the outcome chips do not depend on the outcome chosen.
QList<DashboardMeeting> MeetingsDashboardScreen::shownList() const
{
    if (!m_dashboard)
        return {};
    if (m_tab == Tab::Upcoming)
        return filtered(m_dashboard->upcoming);
    QList<DashboardMeeting> out;
    for (const DashboardMeeting &m : filtered(m_dashboard->previous))
        if (!m_outcome || m.bucket == *m_outcome)
            out.append(m);
    return out;
}

QList<MeetingMember> MeetingsDashboardScreen::pickablePeople() const
{
    if (!m_dashboard)
        return {};
    if (!m_tl)
        return m_dashboard->members;
    QList<MeetingMember> out;
    // m_tl holds a value here, so a member without a leader cannot equal it. The test on the id
    // keeps the leaders themselves in their own team's list.
    for (const MeetingMember &m : m_dashboard->members)
        if (m.teamLeader == m_tl || m.id == *m_tl)
            out.append(m);
    return out;
}

// Looks in the members, then in the team figures, then at the name remembered from the tap. The
// last helps only for the person chosen now; otherwise a general wording is returned.
QString MeetingsDashboardScreen::nameFor(qint64 id) const
{
    if (m_dashboard) {
        for (const MeetingMember &m : m_dashboard->members)
            if (m.id == id)
                return m.name;
        for (const MeetingUserStat &u : m_dashboard->byUser)
            if (u.id == id)
                return u.name;
    }
    if (m_userName && id == m_user.value_or(-1))
        return *m_userName;
    return QStringLiteral("Selected person");
}

// Leaders come first, because a leader need not be among the members that nameFor searches.
QString MeetingsDashboardScreen::leaderNameFor(qint64 id) const
{
    if (m_dashboard)
        for (const MeetingMember &m : m_dashboard->leaders)
            if (m.id == id)
                return m.name;
    return nameFor(id);
}

QString MeetingsDashboardScreen::dayLabel(const std::optional<QDate> &day, const QDate &today)
{
    if (!day)
        return QStringLiteral("No date");
    const QString text = kEnglish.toString(*day, QStringLiteral("dddd, d MMM"));
    // Counted from today to the day, so the past is negative: yesterday gives -1 and tomorrow 1.
    const qint64 diff = today.daysTo(*day);
    if (diff == 0)
        return QStringLiteral("Today · ") + text;
    if (diff == -1)
        return QStringLiteral("Yesterday · ") + text;
    if (diff == 1)
        return QStringLiteral("Tomorrow · ") + text;
    return text;
}

// Draws the whole body anew from the members. It runs when a load starts, when it ends and when
// the frame gives a new holder; without a holder it does nothing.
void MeetingsDashboardScreen::rebuild()
{
    if (!m_holder)
        return;
    // A body built for a load's spinner or failure is too short to hold the place: the rows
    // take it back when they return.
    if (m_scroll && m_bodyShowsRows)
        m_scrollPlace = m_scroll->verticalScrollBar()->value();
    // Asked before the field is moved, because hiding it takes its focus away. The end of the
    // method gives the focus back.
    const bool searchFocused = m_search->hasFocus();
    m_search->setParent(this);
    m_search->hide();
    // The block outlives every body built around it.
    m_state->setParent(this);
    m_state->hide();
    // m_rows belongs to the state block and survives the holder, so the former rows in its layout
    // have to be cleared separately.
    for (QLayout *layout : {m_holder->layout(), m_rows->layout()})
        clearLayout(layout, LayoutClear::Retire, {m_state});
    QLayout *layout = m_holder->layout();
    // The pointers into the old body are reset before buildBody sets them. Until then fillViewport
    // and appendCards find null and return.
    m_scroll = nullptr;
    m_cardHost = nullptr;
    m_pendingCards.clear();
    layout->addWidget(buildBody(m_wide));
    m_bodyShowsRows = m_scroll && m_state->showsRows();
    // The new scroll bar gets its range only once the layout has run, and a place set now would be
    // cut to the range it has. The place is copied, so a later rebuild cannot change it under the
    // timer.
    if (m_bodyShowsRows)
        QTimer::singleShot(0, m_scroll, [scroll = m_scroll, place = m_scrollPlace] {
            if (scroll)
                scroll_place::restore(scroll->verticalScrollBar(), place);
        });
    // The field may have found no place in the new body: before a first answer there is no filter
    // bar and it stays hidden.
    if (searchFocused && m_search->isVisible())
        m_search->setFocus();
}

QWidget *MeetingsDashboardScreen::buildBody(bool wide)
{
    // Before a first answer the block is the whole body.
    if (!m_dashboard) {
        m_state->show();
        return m_state;
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("meetingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("meetingsPage"));
    auto *col = new QVBoxLayout(page);
    const int side = wide ? 28 : 14;
    col->setContentsMargins(side, 16, side, 24);
    col->setSpacing(16);
    // The header and the filters stand above the state block, so another month or person can be
    // chosen while a load runs or after it failed.
    col->addWidget(header());
    col->addWidget(filterBar(wide));
    if (showsReloadLine()) {
        auto *line = new QProgressBar(page);
        line->setObjectName(QStringLiteral("meetingsProgressLine"));
        // A range from 0 to 0 makes Qt draw a bar without a known end, as the load reports no
        // progress.
        line->setRange(0, 0);
        line->setTextVisible(false);
        line->setFixedHeight(2);
        line->setStyleSheet(QStringLiteral("QProgressBar{border:none;background:%1;}"
                                           "QProgressBar::chunk{background:%2;}")
                                .arg(lm_look::css(lm_look::line), lm_look::css(lm_look::brandBlue)));
        col->addWidget(line);
    }
    col->addWidget(m_state);
    m_state->show();
    // A failure while a team leader or person is chosen offers the whole scope again.
    if (m_state->phase() == LoadedStateView::Phase::Failed && (m_tl || m_user)) {
        auto *everyone = lm_look::button(QStringLiteral("Show everyone"), QStringLiteral("people"),
                                         lm_look::brandBlue, false, page,
                                         QStringLiteral("showEveryoneButton"));
        connect(everyone, &QPushButton::clicked, this, [this] { clearPeopleFilters(); });
        col->addWidget(everyone, 0, Qt::AlignHCenter);
    }
    // The rows of the answer, behind the block while a load runs or after one failed.
    auto *body = new QWidget(m_rows);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    m_rows->layout()->addWidget(body);
    m_tiles = kpiTiles();
    rows->addWidget(m_tiles);
    // The breakdown needs someone who may see other people's meetings and an answer that is not
    // already narrowed to one person.
    const bool team = m_dashboard->canFilterUsers && !m_dashboard->selectedUser;
    // The wide page puts the list beside the summary and the team at 3 to 2. The narrow one stacks
    // them: team, list, summary.
    if (wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        m_section = meetingsSection();
        row->addWidget(m_section, 3, Qt::AlignTop);
        auto *side2 = new QVBoxLayout;
        side2->setSpacing(16);
        side2->addWidget(glanceSection());
        if (team)
            side2->addWidget(teamSection());
        side2->addStretch(1);
        row->addLayout(side2, 2);
        rows->addLayout(row);
    } else {
        if (team)
            rows->addWidget(teamSection());
        m_section = meetingsSection();
        rows->addWidget(m_section);
        rows->addWidget(glanceSection());
    }
    col->addStretch(1);
    scroll->setWidget(page);
    QPointer<MeetingsDashboardScreen> self(this);
    pull_to_refresh::attach(scroll, [self] {
        if (self)
            detach(self->load());
    });
    // Set before the connections below, because fillViewport measures through m_scroll.
    m_scroll = scroll;
    // The rest of a long list is built as the end of the page comes near.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { fillViewport(); });
    // New cards lengthen the page and change the range, which asks for the next chunk. This goes
    // on until more than a view's height lies below or no card is left, so a tall window fills
    // without scrolling.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { fillViewport(); });
    return scroll;
}

// Needs an answer in m_dashboard. The title uses the loaded leader and person, so it goes on
// naming the answer held while another one is fetched.
QWidget *MeetingsDashboardScreen::header()
{
    const MeetingsDashboard &d = *m_dashboard;
    QString title;
    if (!d.canFilterUsers)
        title = QStringLiteral("My Meetings");
    else if (m_loadedUser)
        title = nameFor(*m_loadedUser) + QStringLiteral("'s Meetings");
    else if (m_loadedTl)
        title = leaderNameFor(*m_loadedTl) + QStringLiteral("'s Team Meetings");
    else
        title =
            d.canFilterTl ? QStringLiteral("Everyone's Meetings") : QStringLiteral("Team Meetings");
    // Only a total of 1 takes the singular; 0 reads "0 meetings".
    const int total = d.summary.total;
    // Counts only for the answer shown; a load that runs or failed names the month asked for.
    const QString subtitle = !m_state->showsRows()
        ? monthLabel(m_year, m_month)
        : monthLabel(m_loadedYear, m_loadedMonth) + QStringLiteral(" · ") +
              QString::number(total) + QStringLiteral(" meeting") +
              (total == 1 ? QString() : QStringLiteral("s")) +
              QStringLiteral(" · who it's with, why and where");
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(lm_look::label(title, lm_look::display(24), lm_look::ink, box,
                                QStringLiteral("meetingsHeaderTitle")));
    auto *sub = lm_look::label(subtitle, lm_look::ui(13, 500), lm_look::muted, box,
                               QStringLiteral("meetingsHeaderSubtitle"));
    sub->setWordWrap(true);
    v->addWidget(sub);
    return box;
}

QWidget *MeetingsDashboardScreen::filterBar(bool wide)
{
    const MeetingsDashboard &d = *m_dashboard;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("meetingsFilterBar"));
    auto *flow = new FlowLayout(bar, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    // On the narrow page the pickers and the search field take a line each. They are recognised by
    // object name, so renaming one of them here changes the layout.
    if (!wide)
        flow->setWidthRule([](int available, QWidget *w) {
            return w->objectName() == QLatin1String("pickerShell") ||
                           w->objectName() == QLatin1String("meetingsSearch")
                       ? available
                       : -1;
        });

    auto *switcher = new QFrame(bar);
    switcher->setObjectName(QStringLiteral("monthSwitcher"));
    switcher->setStyleSheet(
        QStringLiteral("QFrame#monthSwitcher{background:white;border:1px solid %1;"
                       "border-radius:10px;}")
            .arg(lm_look::css(lm_look::line)));
    auto *sh = new QHBoxLayout(switcher);
    sh->setContentsMargins(4, 2, 4, 2);
    sh->setSpacing(4);
    auto *prev = new QToolButton(switcher);
    prev->setObjectName(QStringLiteral("prevMonthButton"));
    prev->setToolTip(QStringLiteral("Previous month"));
    prev->setIcon(icons::icon(QStringLiteral("chevron_left"), QColor::fromRgba(lm_look::ink), 20));
    prev->setAutoRaise(true);
    connect(prev, &QToolButton::clicked, this, [this] { changeMonth(-1); });
    sh->addWidget(prev);
    auto *cal = new QLabel(switcher);
    cal->setPixmap(
        icons::icon(QStringLiteral("calendar_month"), QColor::fromRgba(lm_look::brandBlue), 16)
            .pixmap(16, 16));
    sh->addWidget(cal);
    // Shows the month asked for, so the label moves with the click and does not wait for the
    // answer.
    sh->addWidget(
        lm_look::label(kEnglish.toString(QDate(m_year, m_month, 1), QStringLiteral("MMM yyyy")),
                       lm_look::ui(13, 600), lm_look::ink, switcher, QStringLiteral("monthLabel")));
    auto *next = new QToolButton(switcher);
    next->setObjectName(QStringLiteral("nextMonthButton"));
    next->setToolTip(QStringLiteral("Next month"));
    next->setIcon(icons::icon(QStringLiteral("chevron_right"), QColor::fromRgba(lm_look::ink), 20));
    next->setAutoRaise(true);
    connect(next, &QToolButton::clicked, this, [this] { changeMonth(1); });
    sh->addWidget(next);
    // The way back is offered only while another month than India's present one is chosen.
    const QDate current = currentIstMonth();
    if (current.year() != m_year || current.month() != m_month) {
        auto *now = lm_look::textButton(QStringLiteral("This month"), lm_look::brandBlue, switcher,
                                        QStringLiteral("thisMonthButton"));
        connect(now, &QPushButton::clicked, this, [this] { goToCurrentMonth(); });
        sh->addWidget(now);
    }
    flow->addWidget(switcher);

    if (d.canFilterTl) {
        QComboBox *combo = picker(bar, QStringLiteral("tlPicker"));
        // An item with an invalid QVariant stands for everyone; the handler below turns it back
        // into none.
        combo->addItem(QStringLiteral("All team leaders"), QVariant());
        bool found = !m_tl;
        for (const MeetingMember &m : d.leaders) {
            combo->addItem(m.name + (m.isSelf ? QStringLiteral(" (me)") : QString()), m.id);
            if (m_tl && m.id == *m_tl)
                found = true;
        }
        // The chosen leader may be missing from this answer's list. Adding the entry lets findData
        // hit it; without it the index would be -1 and the picker blank.
        if (!found)
            combo->addItem(leaderNameFor(*m_tl), *m_tl);
        combo->setCurrentIndex(m_tl ? combo->findData(*m_tl) : 0);
        // activated comes only from a choice of the user, so setting the index from code starts no
        // load.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            const QVariant v = combo->itemData(index);
            selectTl(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
        });
        flow->addWidget(
            pickerShell(bar, QStringLiteral("supervisor_account"), combo, wide ? 220 : 0));
    }
    if (d.canFilterUsers) {
        QComboBox *combo = picker(bar, QStringLiteral("personPicker"));
        // "All users" fits only someone who can filter by leader and has not; for others the first
        // entry covers one team.
        combo->addItem(!m_tl && d.canFilterTl ? QStringLiteral("All users")
                                              : QStringLiteral("Whole team"),
                       QVariant());
        bool found = !m_user;
        for (const MeetingMember &m : pickablePeople()) {
            QString text = m.name;
            // The mark for oneself wins over the leader mark, which appears only while a leader is
            // chosen.
            if (m.isSelf)
                text += QStringLiteral(" (me)");
            else if (m.role == QLatin1String("TL") && m_tl)
                text += QStringLiteral(" (TL)");
            combo->addItem(text, m.id);
            if (m_user && m.id == *m_user)
                found = true;
        }
        // The same rescue as in the leader picker: a chosen person outside the list gets an entry
        // of their own.
        if (!found)
            combo->addItem(nameFor(*m_user), *m_user);
        combo->setCurrentIndex(m_user ? combo->findData(*m_user) : 0);
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            const QVariant v = combo->itemData(index);
            selectUser(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
        });
        flow->addWidget(pickerShell(bar, QStringLiteral("people"), combo, wide ? 240 : 0));
    }
    // Each value is used twice: it is compared with a meeting's type in filtered, and it ends the
    // chip's object name that setMode looks for.
    const struct
    {
        const char *value;
        const char *label;
        const char *icon;
    } modes[] = {{"ALL", "All modes", "all_inclusive"},
                 {"OFFLINE", "Offline", "place"},
                 {"ONLINE", "Online", "videocam"}};
    for (const auto &m : modes) {
        const QString value = QString::fromLatin1(m.value);
        auto *b =
            chip(QString::fromLatin1(m.label), QString::fromLatin1(m.icon), lm_look::brandBlue,
                 m_mode == value, bar, QStringLiteral("modeChip_") + value);
        connect(b, &QPushButton::clicked, this, [this, value] { setMode(value); });
        flow->addWidget(b);
    }
    // The one search field moves into each new bar with its text; rebuild takes it out before the
    // bar goes.
    m_search->setParent(bar);
    if (wide)
        m_search->setFixedWidth(280);
    else {
        // Undoes the fixed width of an earlier wide bar, which had set the minimum and the maximum
        // on this same field.
        m_search->setMinimumWidth(0);
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_search->show();
    flow->addWidget(m_search);
    return bar;
}

// The numbers are those of the answer's summary, so search and mode do not change them. The tiles
// are still redrawn on a filter change, because the active marks and the "Today" caption depend on
// it.
QWidget *MeetingsDashboardScreen::kpiTiles()
{
    const MeetingsSummary &s = m_dashboard->summary;
    auto *grid = new MeetingKpiGrid;
    const bool prevWith = m_tab == Tab::Previous;
    // Captures by reference, which is fine only because it is called within this method. The tap
    // functions outlive it and hold just the screen.
    const auto tile = [&](const QString &key, const QString &label, int value,
                          const QString &caption, QRgb color, const QString &icon, bool active,
                          std::function<void()> tap) {
        auto *t = new MeetingKpiTile(label, value, caption, QColor::fromRgba(color), icon, active,
                                     std::move(tap));
        t->setObjectName(QStringLiteral("kpiTile_") + key);
        grid->addTile(t);
    };
    tile(QStringLiteral("upcoming"), QStringLiteral("Upcoming"), s.upcoming,
         QStringLiteral("Scheduled and still ahead"), lm_look::sky,
         QStringLiteral("event_available"), false, [this] { showTab(Tab::Upcoming); });
    tile(QStringLiteral("today"), QStringLiteral("Today"), s.today,
         m_todayOnly ? QStringLiteral("Showing today only") : QStringLiteral("Scheduled for today"),
         lm_look::brandBlue, QStringLiteral("today"), m_todayOnly, [this] { toggleTodayOnly(); });
    // Running meetings have no tab of their own, so this tile opens Upcoming, as showMoved does
    // for a meeting just started.
    tile(QStringLiteral("in_progress"), QStringLiteral("In progress"), s.inProgress,
         QStringLiteral("Started, not yet closed"), lm_look::violet,
         QStringLiteral("play_circle_filled"), false, [this] { showTab(Tab::Upcoming); });
    // The outcome is kept while Upcoming is open, so a tile lights up only if the Previous tab is
    // open as well. With no outcome chosen none of these three is lit.
    tile(QStringLiteral("missed"), QStringLiteral("Missed"), s.missed,
         QStringLiteral("Time passed, never started"), lm_look::amber, QStringLiteral("event_busy"),
         prevWith && m_outcome == QStringLiteral("missed"),
         [this] { showTab(Tab::Previous, QStringLiteral("missed")); });
    tile(QStringLiteral("completed"), QStringLiteral("Completed"), s.completed,
         QStringLiteral("Held and closed"), lm_look::green, QStringLiteral("task_alt"),
         prevWith && m_outcome == QStringLiteral("completed"),
         [this] { showTab(Tab::Previous, QStringLiteral("completed")); });
    tile(QStringLiteral("cancelled"), QStringLiteral("Cancelled"), s.cancelled,
         QStringLiteral("Called off"), lm_look::muted, QStringLiteral("cancel"),
         prevWith && m_outcome == QStringLiteral("cancelled"),
         [this] { showTab(Tab::Previous, QStringLiteral("cancelled")); });
    return grid;
}

// Builds the tabs, the outcome chips, the removable filters and the first cards. It also restarts
// the card state that appendCards works on.
QWidget *MeetingsDashboardScreen::meetingsSection()
{
    const MeetingsDashboard &d = *m_dashboard;
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    // Filtered once, without the outcome, for both the tab's count and the counts on the outcome
    // chips.
    const QList<DashboardMeeting> prevPassing = filtered(d.previous);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(6);
    const auto segment = [&](Tab tab, const QString &name, const QString &text, const QString &icon,
                             int count) {
        const bool on = m_tab == tab;
        auto *b = chip(text + QStringLiteral("  ") + QString::number(count), icon,
                       lm_look::brandBlue, on, body, name);
        b->setMinimumHeight(34);
        // Runs only when the tab differs from the one drawn last, so neither the first drawing nor
        // a change of filter sets it off.
        if (on && m_drawnTab && *m_drawnTab != tab) {
            // The newly chosen segment lights up over 180 ms.
            auto *grow = new QVariantAnimation(b);
            grow->setStartValue(0.0);
            // Ends at the fill styleChip gives a selected chip, so nothing jumps when the
            // animation stops.
            grow->setEndValue(0.10);
            grow->setDuration(180);
            connect(grow, &QVariantAnimation::valueChanged, b, [b](const QVariant &v) {
                b->setStyleSheet(
                    QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %2;"
                                   "border-radius:14px;padding:4px 12px;font-weight:600;}")
                        .arg(lm_look::css(lm_look::brandBlue, v.toReal()),
                             lm_look::css(lm_look::brandBlue)));
            });
            grow->start(QAbstractAnimation::DeleteWhenStopped);
        }
        // A tap on a tab keeps the outcome chosen before, unlike a tile, which sets its own.
        connect(b, &QPushButton::clicked, this, [this, tab] {
            m_tab = tab;
            refreshLists();
        });
        tabs->addWidget(b, 1);
    };
    segment(Tab::Upcoming, QStringLiteral("tabUpcoming"), QStringLiteral("Upcoming"),
            QStringLiteral("event_available"), int(filtered(d.upcoming).size()));
    segment(Tab::Previous, QStringLiteral("tabPrevious"), QStringLiteral("Previous"),
            QStringLiteral("history"), int(prevPassing.size()));
    col->addLayout(tabs);
    // Noted after both segments are made, because each compares itself with the tab drawn before.
    m_drawnTab = m_tab;

    if (m_tab == Tab::Previous) {
        auto *chips = new QWidget(body);
        auto *flow = new FlowLayout(chips, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        const struct
        {
            std::optional<QString> code;
            QString label;
        } outcomes[] = {{std::nullopt, QStringLiteral("All")},
                        {QStringLiteral("completed"), QStringLiteral("Completed")},
                        {QStringLiteral("missed"), QStringLiteral("Missed")},
                        {QStringLiteral("cancelled"), QStringLiteral("Cancelled")}};
        for (const auto &o : outcomes) {
            // With 5 meetings that pass the filters, 3 completed, 1 missed and 1 cancelled, the
            // chips read 5, 3, 1 and 1, whichever of them is chosen.
            int count = 0;
            for (const DashboardMeeting &m : prevPassing)
                if (!o.code || m.bucket == *o.code)
                    ++count;
            const QRgb color =
                o.code ? MeetingBucketStyle::of(*o.code).color.rgba() : lm_look::brandBlue;
            // Two empty optionals are equal, so "All" is the lit chip when no outcome is chosen.
            auto *b = chip(o.label + QStringLiteral("  ") + QString::number(count), {}, color,
                           m_outcome == o.code, chips,
                           QStringLiteral("outcomeChip_") + o.code.value_or(QStringLiteral("all")));
            // Copied for the click handler, because the table is a local of this method and is
            // gone by the time of a click.
            const std::optional<QString> code = o.code;
            connect(b, &QPushButton::clicked, this, [this, code] {
                m_outcome = code;
                refreshLists();
            });
            flow->addWidget(b);
        }
        col->addWidget(chips);
    }

    if (hasListFilters()) {
        auto *active = new QWidget(body);
        active->setObjectName(QStringLiteral("activeFilters"));
        auto *flow = new FlowLayout(active, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        const auto add = [&](const QString &text, std::function<void()> remove) {
            auto *b = chip(text, QStringLiteral("close"), lm_look::brandBlue, true, active,
                           QStringLiteral("activeFilterChip"));
            // Puts the closing cross after the text; Qt draws a button's icon on the leading side.
            b->setLayoutDirection(Qt::RightToLeft);
            connect(b, &QPushButton::clicked, this, std::move(remove));
            flow->addWidget(b);
        };
        if (m_todayOnly)
            add(QStringLiteral("Today only"), [this] {
                m_todayOnly = false;
                refreshLists();
            });
        if (m_mode != QLatin1String("ALL"))
            add(m_mode == QLatin1String("ONLINE") ? QStringLiteral("Online")
                                                  : QStringLiteral("Offline"),
                [this] { setMode(QStringLiteral("ALL")); });
        // Clearing the field fires textChanged, which refreshes the lists, so no call is needed
        // here.
        if (!m_searchText.trimmed().isEmpty())
            add(QStringLiteral("“") + m_searchText.trimmed() + QStringLiteral("”"),
                [this] { m_search->clear(); });
        col->addWidget(active);
    }

    const QList<DashboardMeeting> shown = shownList();
    if (shown.isEmpty()) {
        auto *empty = new QWidget(body);
        empty->setObjectName(QStringLiteral("emptyList"));
        auto *v = new QVBoxLayout(empty);
        v->setContentsMargins(0, 24, 0, 24);
        auto *glyph = new QLabel(empty);
        glyph->setPixmap(
            icons::icon(QStringLiteral("event_note"), QColor::fromRgba(lm_look::faint), 36)
                .pixmap(36, 36));
        v->addWidget(glyph, 0, Qt::AlignHCenter);
        v->addWidget(lm_look::label(m_tab == Tab::Upcoming ? QStringLiteral("No upcoming meetings")
                                                           : QStringLiteral("No previous meetings"),
                                    lm_look::ui(14, 700), lm_look::ink, empty,
                                    QStringLiteral("emptyListTitle")),
                     0, Qt::AlignHCenter);
        // An outcome can empty the list too, though hasListFilters leaves it out, so it is added
        // before the choice between the two texts.
        const bool filteredOut = hasListFilters() || (m_tab == Tab::Previous && m_outcome);
        auto *text = lm_look::label(
            filteredOut ? QStringLiteral("Nothing matches these filters. Clear them to see more.")
                        : QStringLiteral("Nothing in ") + monthLabel(m_loadedYear, m_loadedMonth) +
                              QLatin1Char('.'),
            lm_look::ui(12.5, 500), lm_look::muted, empty, QStringLiteral("emptyListText"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        v->addWidget(text);
        col->addWidget(empty);
    } else {
        auto *host = new QWidget(body);
        host->setObjectName(QStringLiteral("meetingCards"));
        auto *cards = new QVBoxLayout(host);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(8);
        col->addWidget(host);
        // The state is complete before appendCards runs: the host, the cards to come, and a fresh
        // start for the day headings. The first chunk is built now and fillViewport asks for the
        // rest.
        m_cardHost = host;
        m_pendingCards = shown;
        // Needs its own flag, because an empty m_lastDay is also the day of a meeting without a
        // readable date, and such a first card must still get its heading.
        m_firstCard = true;
        m_lastDay.reset();
        appendCards(kCardChunk);
    }
    return new LmsSectionCard(QStringLiteral("Meetings"), QStringLiteral("event_note"), body);
}

// Drawn from the summary and the daily counts of the answer, so the list filters do not touch it
// and refreshLists need not rebuild it.
QWidget *MeetingsDashboardScreen::glanceSection()
{
    const MeetingsSummary &s = m_dashboard->summary;
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto *stats = new QHBoxLayout;
    stats->setSpacing(12);
    const auto stat = [&](const QString &key, const QString &label, const QString &value,
                          const QString &caption) {
        auto *box = new QWidget(body);
        box->setObjectName(QStringLiteral("glanceStat_") + key);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(lm_look::label(value, lm_look::display(20, 800), lm_look::ink, box,
                                    QStringLiteral("glanceValue")));
        v->addWidget(lm_look::label(label, lm_look::ui(12, 700), lm_look::ink, box,
                                    QStringLiteral("glanceLabel")));
        auto *c = lm_look::label(caption, lm_look::ui(11, 500), lm_look::muted, box,
                                 QStringLiteral("glanceCaption"));
        c->setWordWrap(true);
        // Leaves room for two lines of the caption's font, so a narrow column cannot make one
        // figure much taller than its neighbours.
        c->setMaximumHeight(c->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(c);
        v->addStretch(1);
        stats->addWidget(box, 1);
    };
    const QString dash = QStringLiteral("—");
    // A missing rate shows the dash, while a real 0 shows "0%".
    stat(QStringLiteral("rate"), QStringLiteral("Completion rate"),
         s.completionRate ? QString::number(*s.completionRate) + QLatin1Char('%') : dash,
         QStringLiteral("of meetings whose time came"));
    stat(QStringLiteral("length"), QStringLiteral("Avg. length"),
         s.avgDurationMinutes ? mdw::formatMeetingMinutes(s.avgDurationMinutes) : dash,
         QStringLiteral("per completed meeting"));
    stat(QStringLiteral("total"), QStringLiteral("Total"), QString::number(s.total),
         QStringLiteral("in ") + monthLabel(m_loadedYear, m_loadedMonth));
    col->addLayout(stats);
    col->addWidget(lm_look::label(QStringLiteral("Offline vs online"), lm_look::ui(12.5, 700),
                                  lm_look::ink, body));
    // The two counts serve as stretch factors: 6 offline and 2 online share the bar at three
    // quarters to one quarter. Without either count there is no bar, only a line of text.
    if (s.offline + s.online > 0) {
        auto *split = new QWidget(body);
        split->setObjectName(QStringLiteral("modeSplit"));
        split->setFixedHeight(10);
        auto *h = new QHBoxLayout(split);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // A mode with no meetings gets no part, so the other one fills the bar.
        if (s.offline > 0) {
            auto *part = new QWidget(split);
            part->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;")
                                    .arg(lm_look::css(lm_look::brandBlue)));
            h->addWidget(part, s.offline);
        }
        if (s.online > 0) {
            auto *part = new QWidget(split);
            part->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;")
                                    .arg(lm_look::css(lm_look::green)));
            h->addWidget(part, s.online);
        }
        col->addWidget(split);
        auto *legend = new QHBoxLayout;
        legend->setSpacing(16);
        const auto entry = [&](QRgb color, const QString &text) {
            auto *sw = new QLabel(body);
            sw->setFixedSize(10, 10);
            sw->setStyleSheet(
                QStringLiteral("background:%1;border-radius:2px;").arg(lm_look::css(color)));
            legend->addWidget(sw);
            legend->addWidget(lm_look::label(text, lm_look::ui(12, 500), lm_look::muted, body,
                                             QStringLiteral("legendText")));
        };
        entry(lm_look::brandBlue, QStringLiteral("Offline ") + QString::number(s.offline));
        entry(lm_look::green, QStringLiteral("Online ") + QString::number(s.online));
        legend->addStretch(1);
        col->addLayout(legend);
    } else {
        col->addWidget(lm_look::label(QStringLiteral("No meetings yet"), lm_look::ui(12.5, 500),
                                      lm_look::muted, body, QStringLiteral("noModeSplit")));
    }
    col->addWidget(lm_look::label(QStringLiteral("Meetings per day"), lm_look::ui(12.5, 700),
                                  lm_look::ink, body));
    col->addWidget(new MeetingDayBars(m_dashboard->byDay, 90, body));
    return new LmsSectionCard(QStringLiteral("Month at a Glance"), QStringLiteral("insights"),
                              body);
}

QWidget *MeetingsDashboardScreen::teamSection()
{
    const MeetingsDashboard &d = *m_dashboard;
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(lm_look::label(QStringLiteral("Tap a person to see only their meetings."),
                                  lm_look::ui(12, 500), lm_look::muted, body));
    if (d.byUser.isEmpty()) {
        col->addWidget(lm_look::label(
            QStringLiteral("No meetings in ") + monthLabel(m_loadedYear, m_loadedMonth) +
                QLatin1Char('.'),
            lm_look::ui(12.5, 500), lm_look::muted, body, QStringLiteral("teamEmpty")));
    }
    for (const MeetingUserStat &u : d.byUser) {
        // Copied, because u refers into m_dashboard and the next answer replaces it while the row
        // may still be there.
        const qint64 id = u.id;
        const QString name = u.name;
        col->addWidget(new TeamRow(
            u, [this, id, name] { selectUser(id, name); }, body));
    }
    const QString title =
        d.canFilterTl && !m_loadedTl ? QStringLiteral("People") : QStringLiteral("Team Breakdown");
    return new LmsSectionCard(title, QStringLiteral("groups"), body);
}

// Builds up to count cards from the front of m_pendingCards and adds them under the ones on show.
// It can be called again and again: m_firstCard and m_lastDay carry the headings across chunks.
void MeetingsDashboardScreen::appendCards(int count)
{
    if (!m_cardHost || !m_dashboard)
        return;
    auto *cards = static_cast<QVBoxLayout *>(m_cardHost->layout());
    const QDate today = date_utils::todayIst();
    // Whose meeting it is needs saying only while the list covers several people.
    const bool showAttendee = m_dashboard->canFilterUsers && !m_loadedUser;
    for (int i = 0; i < count && !m_pendingCards.isEmpty(); ++i) {
        const DashboardMeeting m = m_pendingCards.takeFirst();
        const std::optional<QDate> day = m.scheduledDayIst();
        // A heading comes before the first card and at each change of day: days 3, 3 and 4 give
        // headings before the first and the third card. Only neighbours are compared, so a day
        // that returns later in the list is headed again.
        if (m_firstCard || day != m_lastDay)
            cards->addWidget(lm_look::label(dayLabel(day, today), lm_look::ui(12.5, 700),
                                            lm_look::muted, m_cardHost,
                                            QStringLiteral("dayHeading")));
        m_firstCard = false;
        m_lastDay = day;
        auto *card = new DashboardMeetingCard(m, showAttendee, m_cardHost);
        // The handler holds its own copy of the meeting, so it does not depend on the pending list
        // or on m_dashboard.
        connect(card, &DashboardMeetingCard::tapped, this, [this, m] { openDetails(m); });
        connect(card, &DashboardMeetingCard::moved, this,
                [this](const QString &bucket) { showMoved(bucket); });
        cards->addWidget(card);
    }
}

// Adds a chunk once less than a view's height is left below. With a view of 800 and a maximum of
// 3000, a value of 2100 leaves 900 and adds nothing, while 2300 leaves 700 and adds cards.
void MeetingsDashboardScreen::fillViewport()
{
    if (!m_scroll || m_pendingCards.isEmpty())
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->maximum() - bar->value() < m_scroll->viewport()->height())
        appendCards(kCardChunk);
}

// The details run as a detached task with callbacks, and the screen may close before they are
// called, so both check self. One follows the meeting to its new bucket, the other only loads
// again.
void MeetingsDashboardScreen::openDetails(const DashboardMeeting &meeting)
{
    QPointer<MeetingsDashboardScreen> self(this);
    const bool owner = m_dashboard && m_dashboard->canFilterUsers;
    detach(mdw::showMeetingDetails(
        this, meeting,
        [self](const QString &bucket) {
            if (self)
                self->showMoved(bucket);
        },
        true,
        [self] {
            if (self)
                detach(self->load());
        },
        owner));
}

// Lets a caller wait until the reload is over, where the other actions detach it.
QCoro::Task<> MeetingsDashboardScreen::reloadAfter()
{
    co_await load();
}
