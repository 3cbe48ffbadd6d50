/*
 * Shows an employee's own leave for one year or one month of it: balances, requests, short leaves
 * and headline figures, with ways to apply, ask for short leave and withdraw. load() fetches three
 * lists together, stores them in members once all have arrived and reports to the LoadedStateView,
 * whose phaseChanged signal calls render() to build a new page from those members. A year change
 * loads again because balances are fetched per year; month and status changes redraw the lists
 * already held. After a wait, the screen's coroutines check a QPointer before touching members,
 * and a load that is no longer current drops its answer. Each pending record gets its own send
 * guard, which outlives the page its button was drawn on.
 */
#include "features/leave/screens/leave_screen.h"

#include "features/hrms_client/widgets/state_holder.h"

#include "core/widgets/app_messages.h"

#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"
#include "features/leave/widgets/apply_leave_sheet.h"
#include "features/leave/widgets/leave_screen_kit.h"
#include "features/leave/widgets/short_leave_sheet.h"
#include "features/leave/widgets/workforce_send.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using leave_calendar::formatDays;
using leave_record::number;

namespace {

const QString kAll = QStringLiteral("ALL");
// Measured after the side margins: from 860 up the balance rail stands beside the lists, below
// that it goes above them. With margins of 16 a side, the switch comes at a screen width of 892.
constexpr int kOwnWideContent = 860;
constexpr int kOwnRailWidth = 300;
// Compared with the width left for the lists. Below it the filter tabs leave the section heading
// for a scrolling strip of their own.
constexpr int kOwnFilterInline = 520;
// Compared with the width of the top-level window, not of this screen.
constexpr int kOwnNarrowWindow = 500;
// Years counted back from the newest one. Both ends are listed, so the picker holds at most 31
// years.
constexpr int kOwnYearSpan = 30;

// The status codes of the filter bar, in order.
const QStringList &filterCodes()
{
    // The ALL entry comes first, so its tab is the leftmost. A request whose status is not listed
    // here gets no tab of its own but is still counted under ALL.
    static const QStringList codes{kAll, QStringLiteral("PENDING"), QStringLiteral("APPROVED"),
                                   QStringLiteral("REJECTED"), QStringLiteral("CANCELLED")};
    return codes;
}

// A span lies in [start, end] when its from-date parses, is not after end, and its to-date
// (the from-date when that does not parse) is not before start.
bool spanIn(const QJsonValue &fromValue, const QJsonValue &toValue, const QDate &start,
            const QDate &end)
{
    // This tests overlap, not containment: leave from 28 January to 3 February lies in both
    // January and February. A from-date that does not parse keeps the record out of every period.
    const QDate from = leave_record::date(fromValue);
    if (!from.isValid() || from > end)
        return false;
    const QDate to = leave_record::date(toValue);
    return (to.isValid() ? to : from) >= start;
}

// Newest first by the text of key.
QJsonArray newestFirst(QList<QJsonObject> list, const QString &key)
{
    // The sort is stable, so records with the same date keep the order they arrived in. Dates are
    // compared as text, which is chronological for a form such as year-month-day.
    std::stable_sort(list.begin(), list.end(), [&key](const QJsonObject &a, const QJsonObject &b) {
        return leave_record::dateText(a.value(key)) > leave_record::dateText(b.value(key));
    });
    QJsonArray out;
    for (const QJsonObject &o : list)
        out.append(o);
    return out;
}

QString ownDaysWord(double n)
{
    return formatDays(n) + leave_calendar::dayWord(n);
}

// A white card with a light border.
QWidget *ownCard(const QString &objectName)
{
    auto *card = new QWidget;
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the border and background do not spread to the labels
    // placed inside the card.
    card->setStyleSheet(hr_look::boxSheet(QLatin1Char('#') + objectName,
                                          hr_look::color(hr_look::white),
                                          hr_look::color(hr_look::line), 1, 14));
    return card;
}

// Centred icon disc and text in a card.
QWidget *ownEmptyState(const QString &objectName, const QString &icon, const QString &text)
{
    QWidget *card = ownCard(objectName);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 30, 16, 30);
    column->setSpacing(10);
    auto *disc = new QLabel;
    disc->setFixedSize(46, 46);
    disc->setAlignment(Qt::AlignCenter);
    disc->setFont(icons::font(21));
    disc->setText(icons::glyph(icon));
    disc->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 23px;")
                            .arg(theme::css(hr_look::at(hr_look::brandBlue, 0.07)),
                                 theme::css(hr_look::at(hr_look::brandBlue, 0.7))));
    column->addWidget(disc, 0, Qt::AlignHCenter);
    auto *words = hr_look::label(text, 12.5, hr_look::slate);
    // The text is named after its card, for example noBalanceText inside noBalance, so each empty
    // state can be found by name.
    words->setObjectName(objectName + QStringLiteral("Text"));
    words->setAlignment(Qt::AlignHCenter);
    words->setWordWrap(true);
    column->addWidget(words);
    return card;
}

// The remaining-days ring of a quota card.
class OwnLeaveRing : public QWidget
{
public:
    // The fraction is clamped but the figure is not: a balance of 15 on an allocation of 12 draws
    // a full ring with 15 in it, and a negative balance draws an empty ring with the negative
    // figure.
    OwnLeaveRing(double fraction, const QColor &accent, const QString &value)
        : m_fraction(std::clamp(fraction, 0.0, 1.0)), m_accent(accent)
    {
        setFixedSize(82, 82);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addStretch();
        auto *figure = hr_look::label(value, 23, hr_look::ink, theme::weightBold);
        figure->setObjectName(QStringLiteral("ringValue"));
        figure->setAlignment(Qt::AlignHCenter);
        column->addWidget(figure);
        auto *left = hr_look::label(QStringLiteral("left"), 10.5, hr_look::slate);
        left->setAlignment(Qt::AlignHCenter);
        column->addWidget(left);
        column->addStretch();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 4 is half the pen width of 8. Without it the outer half of the stroke would
        // be cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        QPen track(hr_look::at(m_accent.rgba(), 0.12), 8, Qt::SolidLine, Qt::RoundCap);
        p.setPen(track);
        p.drawEllipse(r);
        // With round caps even an arc of zero length could leave a dot, so nothing is drawn over
        // the track when no days are left.
        if (m_fraction > 0) {
            QPen arc(m_accent, 8, Qt::SolidLine, Qt::RoundCap);
            p.setPen(arc);
            // Qt measures arcs in sixteenths of a degree, starting at three o'clock and running
            // counter-clockwise. 90 * 16 starts at the top and the minus sign runs clockwise: 9
            // days of 12 give 0.75, so -4320, which is 270 degrees.
            p.drawArc(r, 90 * 16, -int(std::lround(m_fraction * 360 * 16)));
        }
    }

private:
    double m_fraction;
    QColor m_accent;
};

// The page's answer is on show: the last load's, or an earlier one of the same year whose
// reload failed (not current).
bool rowsOnShow(const LoadedStateView *state)
{
    // The stats, the page and the resize handler all ask this one question, so they agree on
    // whether the held lists may be drawn.
    return state_holder::answered(state) || state->phase() == LoadedStateView::Phase::Stale;
}

} // namespace

// Builds the fixed frame (apply button, scroll area, state view, scaffold) and connects the
// signals before the first load is queued. The page inside the scroll area is not made here;
// render() creates it each time.
LeaveScreen::LeaveScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_year(date_utils::todayIst().year())
{
    setObjectName(QStringLiteral("leaveScreen"));
    m_apply = new QPushButton(QStringLiteral("Apply for leave"));
    m_apply->setObjectName(QStringLiteral("applyLeaveButton"));
    m_apply->setIcon(icons::icon(QStringLiteral("add"), hr_look::color(hr_look::brandBlue), 18));
    m_apply->setCursor(Qt::PointingHandCursor);
    m_apply->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1;"
                                          " border: none; border-radius: 10px; padding: 6px 12px;"
                                          " font-weight: 700; }")
                               .arg(theme::css(hr_look::color(hr_look::brandBlue))));
    connect(m_apply, &QPushButton::clicked, this, [this] { detach(applyForLeave()); });

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("leaveScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_state = new LoadedStateView(m_scroll);
    m_state->setObjectName(QStringLiteral("leaveState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Every end of a load (its answer, or the view's time limit) shows through here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // A failed load() does not touch the three lists, so whatever an earlier year left in them
        // has to be emptied here, before render() and the year picker read them again.
        if (phase == LoadedStateView::Phase::Failed) {
            // Never the balances or requests of an earlier year behind the failure.
            m_balances = {};
            m_requests = {};
            m_shortLeaves = {};
        }
        // A reload of the year on show keeps its page as it is until the answer.
        if (phase != LoadedStateView::Phase::Loading || !m_state->showsRows())
            render();
        // Emitted after render(), so a listener finds the new page in place. It means that a load
        // has ended, not that it succeeded: the failed and stale phases emit it too.
        if (phase != LoadedStateView::Phase::Loading)
            emit loaded();
    });

    m_scaffold = leave_kit::fillScreen(
        this, QStringLiteral("Leave"),
        QStringLiteral("Your balance, your requests and your short leave"), m_state, {m_apply});

    auto *reload = new QShortcut(QKeySequence::Refresh, this);
    // The refresh key does nothing while a load runs, so holding it down does not pile up
    // requests. setYear() has no such check, because a new year must replace the load under way.
    connect(reload, &QShortcut::activated, this, [this] {
        if (!isLoading())
            detach(load());
    });
    // The zero timer starts the first load from the event loop, after the constructor has
    // returned, so the creator can connect to loaded() first. The screen may have gone off show by
    // then, hence the check.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

// Lists years from newest to oldest without gaps. With 2025 as the current year, a joining year of
// 2019 and leave in 2018 and 2026, the result runs from 2026 down to 2018. With no joining year
// and no leave it runs from 2025 to 2020.
QList<int> LeaveScreen::yearOptions(int currentYear, int year, std::optional<int> joinYear,
                                    const QSet<int> &yearsWithLeave)
{
    int newest = currentYear;
    int oldest = joinYear.value_or(currentYear - 5);
    if (!yearsWithLeave.isEmpty()) {
        newest = std::max(newest, *std::max_element(yearsWithLeave.begin(), yearsWithLeave.end()));
        oldest = std::min(oldest, *std::min_element(yearsWithLeave.begin(), yearsWithLeave.end()));
    }
    // The year on show is pulled into the range even when it is older than the joining year and
    // all recorded leave.
    oldest = std::min(oldest, year);
    // Keeps the range from being reversed, for example when the joining year is later than the
    // current year; the list then still holds the newest year.
    oldest = std::min(oldest, newest);
    // Applied last, so this limit wins over the steps above: with 2025 as the newest year, nothing
    // before 1995 is listed, whatever a mistyped old date may say.
    oldest = std::max(oldest, newest - kOwnYearSpan);
    QList<int> years;
    for (int y = newest; y >= oldest; --y)
        years.append(y);
    return years;
}

// Collects the years for the picker's range and its dots. Both ends of a request count, so leave
// from 30 December 2024 to 2 January 2025 marks both years. Status is not looked at: a rejected or
// cancelled request marks its year as well. Dates that do not parse are passed over.
QSet<int> LeaveScreen::yearsWithLeave() const
{
    QSet<int> years;
    for (const QJsonValue &v : m_requests) {
        const QJsonObject r = v.toObject();
        for (const char *key : {"from_date", "to_date"}) {
            const QDate d = leave_record::date(r.value(QLatin1String(key)));
            if (d.isValid())
                years.insert(d.year());
        }
    }
    for (const QJsonValue &v : m_shortLeaves) {
        const QDate d = leave_record::date(v.toObject().value(QLatin1String("date")));
        if (d.isValid())
            years.insert(d.year());
    }
    return years;
}

QList<int> LeaveScreen::yearOptions() const
{
    return yearOptions(date_utils::todayIst().year(), m_year, m_joinYear, yearsWithLeave());
}

QString LeaveScreen::periodLabel() const
{
    // Month 0 stands for the whole year throughout this class. The label is then "2025", otherwise
    // in the form "Mar 2025".
    if (m_month == 0)
        return QString::number(m_year);
    return QDate(m_year, m_month, 1).toString(QStringLiteral("MMM yyyy"));
}

// Picks from the full history the requests that touch the period on show, before any status
// filter. The tabs, the section count and the visible list all build on this, so they count the
// same records.
QJsonArray LeaveScreen::periodRequests() const
{
    const QDate start(m_year, m_month == 0 ? 1 : m_month, 1);
    // Stepping a month on and a day back gives the last day whatever the month's length: February
    // 2024 ends on the 29th.
    const QDate end = m_month == 0 ? QDate(m_year, 12, 31) : start.addMonths(1).addDays(-1);
    QList<QJsonObject> in;
    for (const QJsonValue &v : m_requests) {
        const QJsonObject r = v.toObject();
        if (spanIn(r.value(QLatin1String("from_date")), r.value(QLatin1String("to_date")), start,
                   end))
            in.append(r);
    }
    return newestFirst(in, QStringLiteral("from_date"));
}

QJsonArray LeaveScreen::periodShortLeaves() const
{
    const QDate start(m_year, m_month == 0 ? 1 : m_month, 1);
    const QDate end = m_month == 0 ? QDate(m_year, 12, 31) : start.addMonths(1).addDays(-1);
    QList<QJsonObject> in;
    for (const QJsonValue &v : m_shortLeaves) {
        const QJsonObject s = v.toObject();
        const QJsonValue date = s.value(QLatin1String("date"));
        // A short leave has a single date, so it is passed as both ends of the span and the same
        // overlap rule serves.
        if (spanIn(date, date, start, end))
            in.append(s);
    }
    return newestFirst(in, QStringLiteral("date"));
}

// Applies the status filter to the period's requests and keeps their newest-first order. Short
// leaves are not affected by the filter.
QJsonArray LeaveScreen::visibleRequests() const
{
    const QJsonArray period = periodRequests();
    if (m_filter == kAll)
        return period;
    QJsonArray out;
    for (const QJsonValue &v : period) {
        if (leave_record::status(v.toObject()) == m_filter)
            out.append(v);
    }
    return out;
}

// The lists stay in place until the load ends one way or another. The filter goes back to ALL
// because the status chosen for one year may not occur in the next.
void LeaveScreen::setYear(int year)
{
    if (year == m_year)
        return;
    m_year = year;
    m_filter = kAll;
    detach(load());
}

// Takes 0 for the whole year or 1 to 12, and ignores anything else. No load is needed, since
// requests and short leaves are held for all dates and balances belong to the year.
void LeaveScreen::setMonth(int month)
{
    if (month == m_month || month < 0 || month > 12)
        return;
    m_month = month;
    // The tabs are left out when a period offers too few statuses, so a filter carried over from
    // another month could hide rows with no tab on show to undo it.
    m_filter = kAll;
    render();
}

void LeaveScreen::setFilter(const QString &filter)
{
    // The code is not checked here. One that matches nothing in the period leads to the "No ...
    // requests in ..." card in buildRequests().
    m_filter = filter;
    render();
}

void LeaveScreen::message(const QString &text, bool err)
{
    // Loads and withdrawals can end after the user has left the screen, and their messages are
    // then dropped.
    if (m_live->isLive())
        workforce_ui::wfSnack(this, text, err);
}

// Fetches everything for the year on show. It may be started again while an earlier run is still
// waiting: each run keeps the number given by beginView() and gives up once that number is not
// current. Members are written at the end, so a run that gives up or fails leaves the held lists
// alone.
QCoro::Task<> LeaveScreen::load()
{
    QPointer<LeaveScreen> self(this);
    // The same year again is a reload: its failure keeps the page on show, not current.
    const int load = m_state->beginView(QString::number(m_year));
    const std::optional<int> year = m_year;
    // The three lists are asked for together.
    QCoro::Task<QJsonArray> balancesTask = HrmsService::fetchMyLeaveBalances(year);
    // These two calls take no year and bring the history for all years, which is why the period is
    // filtered locally. QCoro tasks begin running when called, so the requests overlap even though
    // they are awaited one after another.
    QCoro::Task<QJsonArray> requestsTask = HrmsService::fetchMyLeaveRequests();
    QCoro::Task<QJsonArray> shortTask = HrmsService::fetchMyShortLeaves();
    QJsonArray balances, requests, shortLeaves;
    QString failure;
    // Keeps the first failure alone, so three calls that fail for the same reason produce one
    // message.
    const auto failed = [&failure](const std::exception &e) {
        if (failure.isEmpty())
            failure = app_messages::describeApiError(e);
    };
    // Each wait has its own try block, so one failing call does not skip the waits for the others.
    // One failure among the three is still enough to fail the whole load.
    try {
        balances = co_await std::move(balancesTask);
    } catch (const std::exception &e) {
        failed(e);
    }
    try {
        requests = co_await std::move(requestsTask);
    } catch (const std::exception &e) {
        failed(e);
    }
    try {
        shortLeaves = co_await std::move(shortTask);
    } catch (const std::exception &e) {
        failed(e);
    }
    // The order matters: if the screen is gone, m_state is gone with it and must not be read. A
    // run that is no longer current ends here without a message, even if it failed.
    if (!self || !m_state->isCurrent(load))
        co_return;
    // The view decides whether this failure replaces the page or leaves it as stale. The run does
    // not return yet, because the profile below is wanted in either case.
    if (!failure.isEmpty()) {
        message(failure, true);
        m_state->fail(load, failure);
    }
    // The own record, also after a failure: its joining year bounds the year picker, and its
    // absence (404) means there is no employee to apply for leave.
    if (!m_joinYear) {
        // Asked for until a joining year is known, so a profile without a readable date is fetched
        // again on the next load. While it is being fetched the new lists are not yet shown.
        try {
            const QJsonObject profile = co_await HrmsService::fetchMyProfile();
            if (!self)
                co_return;
            m_apply->setVisible(true);
            const QDate joined =
                leave_record::date(profile.value(QLatin1String("date_of_joining")));
            if (joined.isValid())
                m_joinYear = joined.year();
        } catch (const AppError &e) {
            if (!self)
                co_return;
            // A 404 alone hides the button. Other errors, such as a lost connection, say nothing
            // about whether the employee exists, so the button stays as it was; a later profile
            // that does arrive shows it again.
            if (e.status() == 404)
                m_apply->setVisible(false);
        } catch (const std::exception &) {
        }
        // Checked a second time because the user may have changed the year, or closed the screen,
        // during the profile request.
        if (!self || !m_state->isCurrent(load))
            co_return;
    }
    // A failed load ends before the lists are written, so a page kept as stale still matches the
    // data behind it.
    if (!failure.isEmpty())
        co_return;
    if (!m_live->isLive())
        co_return;
    // Unreadable entries are counted, not shown: a request or short leave needs its id.
    int skipped = 0;
    // Returns the usable entries of a list and adds the rest to the shared count. Balances need
    // only be objects, since nothing here looks them up by id, while requests and short leaves
    // need one for their withdrawal.
    const auto readable = [&skipped](const QJsonArray &list, bool needsId) {
        QJsonArray out;
        for (const QJsonValue &v : list) {
            if (v.isObject() &&
                (!needsId || net::readRecordId(v.toObject().value(QStringLiteral("id")))))
                out.append(v);
            else
                ++skipped;
        }
        return out;
    };
    // The lists must be stored before succeed() is called, because the change of phase makes
    // render() draw from these members.
    m_balances = readable(balances, false);
    m_requests = readable(requests, true);
    m_shortLeaves = readable(shortLeaves, true);
    // The page shows its balance rail and lists even when they are empty.
    m_state->succeed(load, 1, skipped);
}

bool LeaveScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

void LeaveScreen::updateStats()
{
    // Starts from an empty list, so when no answer is on show the header's figures are cleared
    // rather than left over from the last page.
    QList<WfStat> stats;
    if (rowsOnShow(m_state)) {
        double taken = 0;
        for (const QJsonValue &v : std::as_const(m_balances)) {
            const QJsonObject b = v.toObject();
            // A type funded by another pool is left out of the total: 5 days used on a quota of
            // its own and 2 on a funded type read as 5 days taken.
            if (json::text(b, QStringLiteral("funded_by_name")).isEmpty())
                taken += number(b.value(QLatin1String("used")));
        }
        int awaiting = 0;
        int approvedShort = 0;
        // Each comparison adds 0 or 1. These counts run over the whole lists, so unlike the days
        // taken they do not follow the year, month or status chosen.
        for (const QJsonValue &v : std::as_const(m_requests))
            awaiting += leave_record::status(v.toObject()) == leave_record::pending();
        for (const QJsonValue &v : std::as_const(m_shortLeaves)) {
            const QString s = leave_record::status(v.toObject());
            awaiting += s == leave_record::pending();
            approvedShort += s == leave_record::approved();
        }
        if (taken > 0)
            stats.append({formatDays(taken), QStringLiteral("days taken in %1").arg(m_year), {}});
        if (awaiting > 0)
            stats.append({QString::number(awaiting), QStringLiteral("awaiting a decision"),
                          QColor::fromRgba(0xFFFFC46B)});
        if (approvedShort > 0)
            stats.append({QString::number(approvedShort), QStringLiteral("short leaves"), {}});
    }
    m_scaffold->setStats(stats);
}

void LeaveScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_apply->setText(window()->width() < kOwnNarrowWindow ? QStringLiteral("Apply")
                                                          : QStringLiteral("Apply for leave"));
    // Above 1480 the margins grow to hold the content at about 1440: a width of 1600 gives 80 a
    // side and 1440 inside. At 1000 the margin is 16, which leaves 968.
    const int side = width() > 1480 ? (width() - 1440) / 2 : 16;
    const bool wide = width() - 2 * side >= kOwnWideContent;
    // A resize rebuilds the page when the layout switches between one and two columns, not on each
    // step of a drag. With no answer on show the new layout is just remembered.
    if (wide != m_wide) {
        m_wide = wide;
        if (rowsOnShow(m_state))
            render();
    }
}

// Rebuilds the whole page from the members instead of updating widgets in place. Whatever changes
// a list, the month or the filter must end in a call to this, and no pointer into the old page may
// be kept across it.
void LeaveScreen::render()
{
    updateStats();
    // takeWidget() hands the old page to the caller, which must delete it. deleteLater() waits for
    // the event loop, since a button on that page may still be handling its click.
    if (!rowsOnShow(m_state)) {
        // The state block shows the spinner or the failure with Retry; no earlier rows behind.
        if (QWidget *old = m_scroll->takeWidget())
            old->deleteLater();
        return;
    }
    // Must use the same margins and threshold as resizeEvent(), which compares its own result with
    // the m_wide set here.
    const int side = width() > 1480 ? (width() - 1440) / 2 : 16;
    const int inner = width() - 2 * side;
    m_wide = inner >= kOwnWideContent;

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("leavePage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(side, 20, side, 40);
    column->setSpacing(16);

    // Scope bar: the year and the month in view.
    auto *scope = new QHBoxLayout;
    scope->setSpacing(8);
    auto *yearChip = new QPushButton(QString::number(m_year));
    yearChip->setObjectName(QStringLiteral("yearChip"));
    yearChip->setIcon(
        icons::icon(QStringLiteral("calendar_today"), hr_look::color(hr_look::slate), 16));
    auto *monthChip =
        new QPushButton(m_month == 0 ? QStringLiteral("All months")
                                     : QDate(m_year, m_month, 1).toString(QStringLiteral("MMMM")));
    monthChip->setObjectName(QStringLiteral("monthChip"));
    monthChip->setIcon(
        icons::icon(QStringLiteral("calendar_month"), hr_look::color(hr_look::slate), 16));
    for (QPushButton *chip : {yearChip, monthChip}) {
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1;"
                                           " border-radius: 10px; padding: 6px 12px;"
                                           " font-weight: 700; color: %2; }")
                                .arg(theme::css(hr_look::color(hr_look::line)),
                                     theme::css(hr_look::color(hr_look::ink))));
        scope->addWidget(chip);
    }
    scope->addStretch();
    connect(yearChip, &QPushButton::clicked, this, [this] { detach(pickYear()); });
    connect(monthChip, &QPushButton::clicked, this, [this] { pickMonth(); });
    column->addLayout(scope);

    QWidget *rail = buildBalanceRail();
    // The rail and the gap of 20 are taken off in the wide layout: 968 inside leaves 648 for the
    // lists, enough for the filter tabs to sit in the heading.
    const int listsWidth = m_wide ? inner - kOwnRailWidth - 20 : inner;
    if (m_wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(20);
        rail->setFixedWidth(kOwnRailWidth);
        row->addWidget(rail, 0, Qt::AlignTop);
        auto *lists = new QVBoxLayout;
        lists->setSpacing(26);
        lists->addWidget(buildRequests(listsWidth));
        lists->addWidget(buildShortLeaves());
        lists->addStretch();
        row->addLayout(lists, 1);
        column->addLayout(row);
    } else {
        column->addWidget(rail);
        column->addSpacing(10);
        column->addWidget(buildRequests(listsWidth));
        column->addSpacing(10);
        column->addWidget(buildShortLeaves());
    }
    column->addStretch();
    // A filter tab or the month chip on the old page may be what asked for this one.
    replaceScrollPage(m_scroll, page);
}

// Builds the column of balance cards: types with a quota first, then those without, then the
// year-end reminders. The balances are those of the year on show, so the chosen month changes
// nothing here.
QWidget *LeaveScreen::buildBalanceRail()
{
    auto *rail = new QWidget;
    rail->setObjectName(QStringLiteral("balanceRail"));
    auto *column = new QVBoxLayout(rail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (m_balances.isEmpty()) {
        column->addWidget(
            ownEmptyState(QStringLiteral("noBalance"), QStringLiteral("account_balance_wallet"),
                          QStringLiteral("No leave balance recorded for %1.").arg(m_year)));
        return rail;
    }
    column->addWidget(new WfSectionLabel(QStringLiteral("Your balance")));
    QList<QJsonObject> quota, pools;
    for (const QJsonValue &v : std::as_const(m_balances)) {
        const QJsonObject b = v.toObject();
        // A type goes among the pools when has_quota is explicitly false. When the field is
        // missing or is not a boolean, the type is treated as having a quota.
        const QJsonValue has = b.value(QLatin1String("has_quota"));
        (has.isBool() && !has.toBool() ? pools : quota).append(b);
    }
    for (const QJsonObject &b : std::as_const(quota)) {
        const QString name = json::text(b, QStringLiteral("leave_type_name"));
        const QColor accent = leave_visuals::leaveAccentFor(name);
        const double allocated = number(b.value(QLatin1String("allocated")));
        const double balance = number(b.value(QLatin1String("balance")));
        const double used = number(b.value(QLatin1String("used")));
        const double carried = number(b.value(QLatin1String("carried_forward")));
        const double carry = number(b.value(QLatin1String("carry_forward_days")));
        const double expiring = number(b.value(QLatin1String("expiring_at_year_end")));
        QWidget *card = ownCard(QStringLiteral("quotaCard"));
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(14, 14, 14, 14);
        auto *top = new QHBoxLayout;
        top->setSpacing(12);
        // Without an allocation there is nothing to divide by, so the ring stays empty while the
        // balance is still written in it.
        top->addWidget(
            new OwnLeaveRing(allocated > 0 ? balance / allocated : 0, accent, formatDays(balance)));
        auto *texts = new QVBoxLayout;
        auto *title = hr_look::label(name, 13.5, hr_look::ink, theme::weightSemiBold);
        title->setWordWrap(true);
        texts->addWidget(title);
        QString sub = formatDays(used) + QStringLiteral(" of ") + formatDays(allocated) +
                      QStringLiteral(" days used this year");
        // Carried days are mentioned as part of the allocation, not as an addition to it, and are
        // left out when there are none.
        if (carried > 0)
            sub +=
                QStringLiteral(" · incl. ") + formatDays(carried) + QStringLiteral(" carried over");
        auto *caption = hr_look::label(sub, 11, hr_look::slate);
        caption->setObjectName(QStringLiteral("quotaCaption"));
        caption->setWordWrap(true);
        texts->addWidget(caption);
        top->addLayout(texts, 1);
        inside->addLayout(top);
        // The row is made when at least one figure is above zero, so that a card without either
        // does not end in an empty line.
        if (carry > 0 || expiring > 0) {
            auto *figures = new QHBoxLayout;
            if (carry > 0)
                figures->addWidget(new WfAmount(
                    formatDays(carry), QStringLiteral("carry over to %1").arg(m_year + 1), 15));
            if (expiring > 0)
                figures->addWidget(
                    new WfAmount(formatDays(expiring), QStringLiteral("expire on 31 Dec"), 15));
            inside->addLayout(figures);
        }
        column->addWidget(card);
    }
    for (const QJsonObject &b : std::as_const(pools)) {
        const QString name = json::text(b, QStringLiteral("leave_type_name"));
        const double used = number(b.value(QLatin1String("used")));
        QWidget *card = ownCard(QStringLiteral("poolCounter"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(leave_visuals::leaveIconChip(leave_visuals::leaveIconFor(name),
                                                    leave_visuals::leaveAccentFor(name), 6, 9, 14));
        auto *texts = new QVBoxLayout;
        texts->addWidget(hr_look::label(name, 12.5, hr_look::ink, theme::weightSemiBold));
        const QString pool = json::text(b, QStringLiteral("funded_by_name"));
        const QJsonValue paid = b.value(QLatin1String("is_paid"));
        // The first match wins: a funding pool is named even if the type is also unpaid. Pay is
        // mentioned when is_paid is explicitly false; a missing value falls through to "No annual
        // quota".
        const QString cost = !pool.isEmpty() ? QStringLiteral("Comes out of ") + pool
                             : paid.isBool() && !paid.toBool()
                                 ? QStringLiteral("Unpaid — docked from your pay")
                                 : QStringLiteral("No annual quota");
        auto *costLine = hr_look::label(cost, 10.5, hr_look::slate);
        costLine->setObjectName(QStringLiteral("poolCost"));
        costLine->setWordWrap(true);
        texts->addWidget(costLine);
        row->addLayout(texts, 1);
        auto *figure = hr_look::label(ownDaysWord(used), 15, hr_look::ink, theme::weightBold);
        figure->setObjectName(QStringLiteral("poolUsed"));
        row->addWidget(figure);
        column->addWidget(card);
    }

    // Year-end reminders.
    double shortfall = 0, lapse = 0, minimum = 0, carry = 0;
    for (const QJsonValue &v : std::as_const(m_balances)) {
        const QJsonObject b = v.toObject();
        // Shortfall and expiring days are added up over all balances, so 2 days expiring on one
        // type and 1.5 on another give 3.5 in the reminder.
        shortfall += number(b.value(QLatin1String("mandatory_shortfall")));
        lapse += number(b.value(QLatin1String("expiring_at_year_end")));
        minimum = std::max(minimum, number(b.value(QLatin1String("min_annual_leaves"))));
        carry = std::max(carry, number(b.value(QLatin1String("carry_forward_days"))));
    }
    QList<std::pair<QString, QString>> items;
    // The wording follows the data: a shortfall of exactly 1 gives "leave", other amounts
    // "leaves", and the policy's minimum is quoted when a balance carries one.
    if (shortfall > 0)
        items.append(
            {QStringLiteral("Take ") + formatDays(shortfall) + QStringLiteral(" more leave") +
                 (shortfall == 1 ? QString() : QStringLiteral("s")),
             minimum > 0 ? QStringLiteral("The policy asks for at least ") + formatDays(minimum) +
                               QStringLiteral(" in the year.")
                         : QStringLiteral("The policy asks for a minimum during the year.")});
    if (lapse > 0)
        items.append(
            {formatDays(lapse) + QStringLiteral(" day") +
                 (lapse == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" will lapse"),
             carry > 0
                 ? QStringLiteral("Only %1 carry into %2.").arg(formatDays(carry)).arg(m_year + 1)
                 : QStringLiteral("Nothing carries into %1.").arg(m_year + 1)});
    // The panel and its heading appear when there is at least one reminder to put in them.
    if (!items.isEmpty()) {
        column->addSpacing(8);
        QWidget *panel = ownCard(QStringLiteral("policyPanel"));
        auto *inside = new QVBoxLayout(panel);
        inside->setContentsMargins(14, 12, 14, 12);
        inside->addWidget(hr_look::label(QStringLiteral("BEFORE 31 DECEMBER"), 10.5, hr_look::muted,
                                         theme::weightBold));
        for (const auto &[title, detail] : items) {
            auto *t = hr_look::label(title, 12, hr_look::ink, theme::weightSemiBold);
            t->setObjectName(QStringLiteral("policyTitle"));
            inside->addWidget(t);
            auto *d = hr_look::label(detail, 11, hr_look::slate);
            d->setObjectName(QStringLiteral("policyDetail"));
            d->setWordWrap(true);
            inside->addWidget(d);
        }
        column->addWidget(panel);
    }
    return rail;
}

// Builds the status tabs with their counts, or returns null when they would offer no real choice.
// The widget has no parent yet, so the caller has to place it.
QWidget *LeaveScreen::filterBar()
{
    // Counts come from the period, not from the filtered list; otherwise choosing one tab would
    // remove the others.
    const QJsonArray period = periodRequests();
    QList<std::pair<QString, int>> kept;
    for (const QString &code : filterCodes()) {
        int count = 0;
        for (const QJsonValue &v : period)
            count += code == kAll || leave_record::status(v.toObject()) == code;
        if (count > 0)
            kept.append({code, count});
    }
    // ALL plus a single status would show the same rows twice. Four pending requests give "All 4"
    // and "Pending 4", so no bar; one approved request more makes three entries and the bar
    // appears.
    if (kept.size() < 3)
        return nullptr;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("leaveFilterBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(hr_look::boxSheet(QStringLiteral("#leaveFilterBar"),
                                         hr_look::color(hr_look::page), Qt::transparent, 0, 10));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    for (const auto &[code, count] : kept) {
        const QString label =
            code == kAll ? QStringLiteral("All") : leave_visuals::leaveStatusLabel(code);
        auto *tab = new QPushButton(label + QLatin1Char(' ') + QString::number(count));
        tab->setObjectName(QStringLiteral("filter_") + code);
        tab->setCursor(Qt::PointingHandCursor);
        const bool on = code == m_filter;
        tab->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                           " border-radius: 8px; padding: 5px 10px;"
                           " font-weight: 600; }")
                .arg(on ? QStringLiteral("white") : QStringLiteral("transparent"),
                     theme::css(hr_look::color(on ? hr_look::brandBlue : hr_look::slate))));
        const QString chosen = code;
        connect(tab, &QPushButton::clicked, this, [this, chosen] { setFilter(chosen); });
        row->addWidget(tab);
    }
    return bar;
}

// The width is what the layout leaves for the lists, passed in because the new section has not
// been laid out and cannot tell its own. It decides where the filter tabs go.
QWidget *LeaveScreen::buildRequests(int width)
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("requestsSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QJsonArray period = periodRequests();
    QWidget *bar = filterBar();
    // The bar must end up in exactly one place, the heading or the strip below, since it has no
    // other owner.
    const bool inlineBar = bar && width >= kOwnFilterInline;
    const QString count = period.isEmpty()
                              ? QString()
                              : QStringLiteral("%1 in %2").arg(period.size()).arg(periodLabel());
    column->addWidget(
        new WfSectionLabel(QStringLiteral("Requests"), count, {}, {}, inlineBar ? bar : nullptr));
    auto *hint = hr_look::label(QStringLiteral("Newest first. A pending request can be withdrawn "
                                               "until an approver acts on it."),
                                11.5, hr_look::muted);
    hint->setWordWrap(true);
    column->addWidget(hint);
    if (bar && !inlineBar) {
        auto *strip = new QScrollArea;
        strip->setFrameShape(QFrame::NoFrame);
        strip->setWidget(bar);
        // The height comes from the finished bar, with a little room added, and vertical scrolling
        // is off, so a narrow window moves the tabs sideways only.
        strip->setFixedHeight(bar->sizeHint().height() + 6);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->addWidget(strip);
        column->addSpacing(4);
    }
    // Two cases share this card: no request at all, which invites the user to apply, and none in
    // the chosen period, which names that period.
    if (period.isEmpty()) {
        column->addWidget(ownEmptyState(
            QStringLiteral("noRequests"), QStringLiteral("event_busy"),
            m_requests.isEmpty() ? QStringLiteral("No leave requests yet.\nTap Apply to raise one.")
                                 : QStringLiteral("No leave requests in %1.").arg(periodLabel())));
        return section;
    }
    const QJsonArray visible = visibleRequests();
    // Reached when the period has requests but none of the chosen status, for example after the
    // last pending one is withdrawn with the pending filter on. A reload keeps the filter.
    if (visible.isEmpty()) {
        column->addWidget(ownEmptyState(
            QStringLiteral("noFilteredRequests"), QStringLiteral("filter_alt_off"),
            QStringLiteral("No %1 requests in %2.")
                .arg(leave_visuals::leaveStatusLabel(m_filter).toLower(), periodLabel())));
        return section;
    }
    QList<QWidget *> rows;
    for (const QJsonValue &v : visible)
        rows.append(leaveRow(v.toObject()));
    column->addWidget(leave_visuals::leaveRowCard(rows));
    return section;
}

// Turns one request into the fields of a LeaveRow. The subtitle looks into m_balances, so the
// balances must be stored before rows are built.
QWidget *LeaveScreen::leaveRow(const QJsonObject &r)
{
    const bool half = leave_record::isHalfDay(r);
    const double days = leave_record::days(r);
    LeaveRow::Fields f;
    f.title = leave_record::typeName(r);
    // A half day passes its from-date as both ends, so it reads as one date whatever its to_date
    // holds.
    f.dateLabel = leave_visuals::leaveDateRangeLabelIn(
        r.value(QLatin1String("from_date")), r.value(QLatin1String(half ? "from_date" : "to_date")),
        m_year);
    f.lengthLabel = half ? formatDays(days) + QStringLiteral(" day") : ownDaysWord(days);
    if (half) {
        f.subtitle = leave_record::halfDayLabel(r);
    } else {
        // Finds the balance whose type name equals the row's title and names the pool it draws on.
        // The first match ends the search, and without a match the subtitle stays empty. Half days
        // use the subtitle for their own label instead.
        for (const QJsonValue &v : std::as_const(m_balances)) {
            const QJsonObject b = v.toObject();
            if (json::text(b, QStringLiteral("leave_type_name")) != f.title)
                continue;
            const QString pool = json::text(b, QStringLiteral("funded_by_name"));
            if (!pool.isEmpty())
                f.subtitle = QStringLiteral("from ") + pool;
            break;
        }
    }
    f.reason = leave_record::trimmed(r, QStringLiteral("reason"));
    f.status = leave_record::status(r);
    const QString overflow = json::text(r, QStringLiteral("unpaid_overflow_of_name"));
    // Leave past the paid days gets this note, worded by whether a decision is still open, and it
    // takes the place of the general note on unpaid leave.
    if (!overflow.isEmpty())
        f.note = overflow + (f.status == leave_record::pending()
                                 ? QStringLiteral(" past the days paid outright — granted; your "
                                                  "approver decides whether these are paid.")
                                 : QStringLiteral(" past the days paid outright — granted, but "
                                                  "not paid."));
    else
        f.note = leave_calendar::unpaidOnApprovalNote(r, true);
    f.decision = LeaveDecisionNote::of(r);
    if (QWidget *action = withdrawAction(r, false))
        f.actions.append(action);
    return new LeaveRow(f);
}

// Follows the pattern of buildRequests() but without status tabs: rows of every status in the
// period are listed.
QWidget *LeaveScreen::buildShortLeaves()
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("shortLeaveSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QJsonArray period = periodShortLeaves();
    auto *request = new QPushButton(QStringLiteral("Request"));
    request->setObjectName(QStringLiteral("requestShortLeave"));
    request->setIcon(icons::icon(QStringLiteral("add"), hr_look::color(hr_look::brandBlue), 16));
    request->setCursor(Qt::PointingHandCursor);
    request->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::brandBlue), true));
    connect(request, &QPushButton::clicked, this, [this] { detach(requestShortLeave()); });
    const QString count = period.isEmpty()
                              ? QString()
                              : QStringLiteral("%1 in %2").arg(period.size()).arg(periodLabel());
    column->addWidget(new WfSectionLabel(QStringLiteral("Short leave"), count, {}, {}, request));
    auto *hint = hr_look::label(QStringLiteral("Come in up to 2 hours late, or leave up to 2 hours "
                                               "early. Not deducted from your balance."),
                                11.5, hr_look::muted);
    hint->setWordWrap(true);
    column->addWidget(hint);
    if (period.isEmpty()) {
        column->addWidget(ownEmptyState(
            QStringLiteral("noShortLeaves"), QStringLiteral("schedule"),
            m_shortLeaves.isEmpty() ? QStringLiteral("No short leave requests yet.")
                                    : QStringLiteral("No short leave in %1.").arg(periodLabel())));
        return section;
    }
    QList<QWidget *> rows;
    for (const QJsonValue &v : period)
        rows.append(shortLeaveRow(v.toObject()));
    column->addWidget(leave_visuals::leaveRowCard(rows));
    return section;
}

// The single date is given as both ends of the range, and a record without a readable kind falls
// back to a general title.
QWidget *LeaveScreen::shortLeaveRow(const QJsonObject &s)
{
    LeaveRow::Fields f;
    const QString kind = json::text(s, QStringLiteral("kind_display"));
    f.title = kind.isEmpty() ? QStringLiteral("Short Leave") : kind;
    const QJsonValue date = s.value(QLatin1String("date"));
    f.dateLabel = leave_visuals::leaveDateRangeLabelIn(date, date, m_year);
    f.lengthLabel = leave_visuals::shortLeaveLength(leave_record::minutes(s));
    f.reason = leave_record::trimmed(s, QStringLiteral("reason"));
    f.status = leave_record::status(s);
    f.decision = LeaveDecisionNote::of(s);
    if (QWidget *action = withdrawAction(s, true))
        f.actions.append(action);
    return new LeaveRow(f);
}

namespace {

QCoro::Task<send::Outcome> lsWithdraw(qint64 id, bool shortLeave)
{
    // The id is checked before either call goes out. Exceptions are not handled here but left to
    // workforce_send::caught, which wraps this in withdraw().
    net::requireId(id, shortLeave ? QStringLiteral("the short leave")
                                  : QStringLiteral("the leave request"));
    if (shortLeave)
        co_await HrmsService::cancelShortLeave(id);
    else
        co_await HrmsService::cancelLeaveRequest(id);
    const send::Outcome outcome = send::Outcome::done();
    co_return outcome;
}

// After a time-out: withdrawn once the record is no longer pending (or gone).
QCoro::Task<send::CheckResult> lsWithdrawn(qint64 id, bool shortLeave)
{
    // Both conditions are needed. If record 41 is still listed but cancelled, matching by id alone
    // would find it and report the withdrawal as not made.
    const workforce_send::Match pending = [id](const QJsonObject &o) {
        return workforce_send::idIs(id)(o) && leave_record::status(o) == leave_record::pending();
    };
    QJsonArray mine;
    if (shortLeave)
        mine = co_await HrmsService::fetchMyShortLeaves();
    else
        mine = co_await HrmsService::fetchMyLeaveRequests();
    const send::CheckResult verdict = workforce_send::goneFrom(mine, pending);
    co_return verdict;
}

} // namespace

// Returns the one guard for this record and creates it on the first request. Keeping it in
// m_withdrawals lets a withdrawal under way stay tied to its record when render() replaces the row
// and its button.
send::SendGuard *LeaveScreen::withdrawGuard(qint64 id, bool shortLeave)
{
    // The two kinds of record have ids of their own that may coincide, so the sign keeps them
    // apart: request 12 uses key 12 and short leave 12 uses key -12.
    const qint64 key = shortLeave ? -id : id;
    send::SendGuard *guard = m_withdrawals.value(key);
    if (!guard) {
        guard = workforce_send::makeGuard(this, QStringLiteral("the withdrawal"),
                                          QStringLiteral("made"));
        m_withdrawals.insert(key, guard);
    }
    return guard;
}

// Returns null for a record that cannot be withdrawn, and both row builders then leave the action
// out.
QWidget *LeaveScreen::withdrawAction(const QJsonObject &record, bool shortLeave)
{
    // Only a record with a readable id can be withdrawn.
    const std::optional<qint64> id = net::readRecordId(record.value(QLatin1String("id")));
    if (leave_record::status(record) != leave_record::pending() || !id)
        return nullptr;
    const qint64 recordId = *id;
    QPushButton *button =
        leave_visuals::leaveCardAction(QColor::fromRgba(hr_look::redAccent),
                                       QStringLiteral("close"), QStringLiteral("Withdraw"), {});
    button->setObjectName(
        (shortLeave ? QStringLiteral("withdrawShort_%1") : QStringLiteral("withdrawLeave_%1"))
            .arg(recordId));
    // Each new button joins the record's existing guard, so a row redrawn during a withdrawal is
    // not left with a button the guard knows nothing about.
    withdrawGuard(recordId, shortLeave)->addControl(button);
    connect(button, &QPushButton::clicked, this,
            [this, recordId, shortLeave] { detach(withdraw(recordId, shortLeave)); });
    return button;
}

// Runs one withdrawal through the record's guard, then brings the page up to date. The guard gets
// both the send and the check that settles whether a timed-out send went through.
QCoro::Task<> LeaveScreen::withdraw(qint64 id, bool shortLeave)
{
    QPointer<LeaveScreen> self(this);
    send::SendGuard *guard = withdrawGuard(id, shortLeave);
    // This object is not sent to the server. It feeds the fingerprint, and the short flag keeps a
    // request and a short leave with the same id from looking alike.
    const QJsonObject body{{QStringLiteral("withdraw"), id}, {QStringLiteral("short"), shortLeave}};
    // Id and kind are captured by value, so the steps do not depend on the row or its record,
    // which a redraw may have replaced by the time they run.
    const send::SendStep step = [id, shortLeave](QString) { return workforce_send::caught(lsWithdraw(id, shortLeave)); };
    const send::CheckStep check = [id, shortLeave]() { return workforce_send::caught(lsWithdrawn(id, shortLeave)); };
    QCoro::Task<send::Outcome> running = guard->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(running);
    // An ignored run has nothing to report, so it neither shows a message nor reloads.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // After a refusal or failure the page is redrawn from the lists already held. The remaining
    // outcomes go on to a reload.
    if (outcome.kind == send::Outcome::Kind::Refused ||
        outcome.kind == send::Outcome::Kind::Failed) {
        render(); // the row gets its "Withdraw" back
        co_return;
    }
    // Success is announced for an ok outcome alone, but the reload below also runs for an outcome
    // that is neither ok nor failed, so the list shows what the server holds.
    if (outcome.ok())
        message(shortLeave ? QStringLiteral("Short leave cancelled")
                           : QStringLiteral("Leave request cancelled"),
                false);
    co_await load();
}

QCoro::Task<> LeaveScreen::applyForLeave()
{
    QPointer<LeaveScreen> self(this);
    const bool sent = co_await apply_leave_sheet::showApplyLeaveSheet(this);
    // A sheet closed without sending returns false and causes no reload. The screen may also be
    // gone by the time the sheet answers.
    if (!self || !sent)
        co_return;
    message(QStringLiteral("Leave request submitted"), false);
    co_await load();
}

QCoro::Task<> LeaveScreen::requestShortLeave()
{
    QPointer<LeaveScreen> self(this);
    const bool sent = co_await apply_short_leave_sheet::showApplyShortLeaveSheet(this);
    if (!self || !sent)
        co_return;
    // Shown before the reload, so the confirmation does not have to wait for the lists.
    message(QStringLiteral("Short leave request submitted"), false);
    co_await load();
}

QCoro::Task<> LeaveScreen::pickYear()
{
    QPointer<LeaveScreen> self(this);
    // Both lists are taken before the dialog opens, so a load that ends meanwhile does not change
    // the tiles on show.
    const QList<int> options = yearOptions();
    const QSet<int> withLeave = yearsWithLeave();
    // The dialog is a child of the screen and is destroyed along with it, possibly during the wait
    // below. The QPointer then turns null, so the cleanup does not touch a deleted dialog.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("yearGridDialog"));
    dialog->setMaximumSize(300, 430);
    auto *column = new QVBoxLayout(dialog);
    auto *head = new QHBoxLayout;
    head->addWidget(
        hr_look::label(QStringLiteral("Pick a year"), 15, hr_look::ink, theme::weightBold), 1);
    auto *close = new QPushButton;
    close->setIcon(icons::icon(QStringLiteral("close"), hr_look::color(hr_look::slate), 18));
    close->setToolTip(QStringLiteral("Close"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    head->addWidget(close);
    column->addLayout(head);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *grid = new QWidget;
    auto *tiles = new QGridLayout(grid);
    tiles->setSpacing(8);
    // Zero means that no year was picked. The tiles write to this local by reference, which works
    // because the coroutine's frame keeps it alive while the dialog is awaited.
    int chosen = 0;
    for (int i = 0; i < options.size(); ++i) {
        const int y = options.at(i);
        const bool on = y == m_year;
        // The year and its dot are laid out inside the tile: a two-line button text is cut
        // at the tile's height.
        auto *tile = new QPushButton;
        tile->setObjectName(QStringLiteral("yearTile_%1").arg(y));
        tile->setAccessibleName(QString::number(y));
        tile->setFixedSize(82, 52);
        tile->setStyleSheet(
            QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3;"
                           " border-radius: 10px; }")
                .arg(tile->objectName(),
                     on ? theme::css(hr_look::color(hr_look::brandBlue)) : QStringLiteral("white"),
                     theme::css(hr_look::color(hr_look::line))));
        auto *inside = new QVBoxLayout(tile);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->setSpacing(3);
        inside->addStretch(1);
        QLabel *year = hr_look::label(QString::number(y), 14,
                                      on ? QColor(Qt::white) : hr_look::color(hr_look::ink),
                                      on ? theme::weightBold : theme::weightRegular);
        year->setObjectName(QStringLiteral("yearTileYear"));
        year->setAlignment(Qt::AlignCenter);
        // Lets clicks and hovering over the text go straight to the tile below. The dot gets the
        // same treatment.
        year->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(year, 0, Qt::AlignHCenter);
        if (withLeave.contains(y)) {
            QColor dotColor = on ? QColor(Qt::white) : hr_look::color(hr_look::brandBlue);
            dotColor.setAlphaF(on ? 0.7 : 0.45);
            auto *dot = new QWidget;
            dot->setObjectName(QStringLiteral("yearTileDot"));
            dot->setFixedSize(4, 4);
            dot->setAttribute(Qt::WA_TransparentForMouseEvents);
            dot->setAttribute(Qt::WA_StyledBackground);
            // HexArgb keeps the transparency set above; the default form of name() would drop it
            // and draw a solid dot.
            dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                                   .arg(dotColor.name(QColor::HexArgb)));
            inside->addWidget(dot, 0, Qt::AlignHCenter);
        }
        inside->addStretch(1);
        connect(tile, &QPushButton::clicked, dialog, [dialog, y, &chosen] {
            chosen = y;
            dialog->accept();
        });
        // Three tiles to a row: index 4 lands in row 1, column 1. Three tiles of 82 and two gaps
        // of 8 take 262, inside the dialog's limit of 300.
        tiles->addWidget(tile, i / 3, i % 3);
    }
    scroll->setWidget(grid);
    column->addWidget(scroll, 1);
    column->addWidget(hr_look::label(QStringLiteral("• has leave on record"), 11, hr_look::slate));
    const int answer = co_await workforce_ui::wfShowDialog(dialog, this);
    if (dialog)
        dialog->deleteLater();
    // Closing the dialog by its button or the Escape key is not an acceptance and leaves the year
    // as it is. Picking the year already on show is accepted, but setYear() then does nothing.
    if (!self || answer != QDialog::Accepted || chosen == 0)
        co_return;
    setYear(chosen);
}

// Offers the whole year and the twelve months at the month chip. Unlike the year dialog it is not
// a coroutine: exec() returns once the menu has closed.
void LeaveScreen::pickMonth()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("monthMenu"));
    for (int m = 0; m <= 12; ++m) {
        QAction *a = menu.addAction(m == 0 ? QStringLiteral("All months")
                                           : QDate(m_year, m, 1).toString(QStringLiteral("MMMM")));
        a->setCheckable(true);
        a->setChecked(m == m_month);
        // The entry carries its month number, so the choice does not have to be read back from a
        // translated month name.
        a->setData(m);
    }
    // The chip is looked up by name because render() makes a new one each time and no member
    // points to it. Without a chip the menu opens at the cursor.
    auto *chip = findChild<QPushButton *>(QStringLiteral("monthChip"));
    const QPoint at = chip ? chip->mapToGlobal(QPoint(0, chip->height())) : QCursor::pos();
    QAction *picked = menu.exec(at);
    // exec() returns null when the menu is dismissed. This must be tested on the pointer, since 0
    // is a valid choice that means all months.
    if (picked)
        setMonth(picked->data().toInt());
}
