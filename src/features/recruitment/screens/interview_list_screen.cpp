/*
 * Shows booked interviews under one filter at a time, grouped by IST day, with a card per
 * interview and its actions. m_filter drives everything: pick() changes it and starts a load, and
 * fetch() turns it into server arguments. fetch() writes nothing to the screen itself; it returns
 * a closure that stores the interviews, pending counts and employees together. stats(), filters()
 * and content() then draw from those members. Pending counts and employees can each fail without
 * losing the interview list, and each has its own retry, which reloads that part and calls
 * refresh().
 */
#include "features/recruitment/screens/interview_list_screen.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/not_current_notice.h"
#include "core/widgets/tap_area.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/interview_actions.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using recruit_widgets::label;
using recruitment_ui::intOf;
using recruitment_ui::str;
using F = InterviewListScreen::Filter;

// Chips in display order. ScorecardDue is absent because filters() puts it in front only under a
// condition; NoPanel, NoLink and Scorecards are chosen from the tiles of pendingPanel() instead.
const QList<F> kChips{F::Upcoming, F::Scheduled, F::Completed, F::NoShow, F::Cancelled, F::All};

// Reads a whole number from the pending summary. No summary, a missing key, a non-number and a
// fraction all give 0: 3 gives 3, while 2.5 and "3" give 0. A caller that must tell unknown from
// zero has to test the optional itself, as filters() does for the ScorecardDue chip.
int count(const std::optional<QJsonObject> &pending, const char *key)
{
    if (!pending)
        return 0;
    const QJsonValue v = pending->value(QLatin1String(key));
    return v.isDouble() && v.toDouble() == qint64(v.toDouble()) ? int(v.toDouble()) : 0;
}

// The enum's number as text. The chip callback in filters() reverses it with toInt() and a cast,
// so both ends must keep the same form.
QString filterKey(F f)
{
    return QString::number(int(f));
}

} // namespace

// One table for a filter's chip or tile label, the words that follow a number in stats(), the icon
// name and the tint. With five interviews loaded, Scorecards reads "5 awaiting scorecards".
InterviewListScreen::FilterLook InterviewListScreen::lookOf(Filter f)
{
    const QColor blue(0xFF004B93), amber(0xFFB45309);
    switch (f) {
    case F::Upcoming: return {QStringLiteral("Upcoming"), QStringLiteral("upcoming"), QStringLiteral("upcoming"), blue};
    case F::Scheduled: return {QStringLiteral("Scheduled"), QStringLiteral("scheduled"), QStringLiteral("event_available"), blue};
    case F::Completed: return {QStringLiteral("Completed"), QStringLiteral("completed"), QStringLiteral("task_alt"), QColor(0xFF0E9F6E)};
    case F::NoShow: return {QStringLiteral("No-show"), QStringLiteral("no-show"), QStringLiteral("no_accounts"), QColor(0xFFBE185D)};
    case F::Cancelled: return {QStringLiteral("Cancelled"), QStringLiteral("cancelled"), QStringLiteral("event_busy"), QColor(0xFFDC2626)};
    case F::All: return {QStringLiteral("All"), QStringLiteral("all"), QStringLiteral("list"), blue};
    case F::ScorecardDue: return {QStringLiteral("Scorecard due"), QStringLiteral("to score"), QStringLiteral("rate_review"), amber};
    case F::NoPanel: return {QStringLiteral("No panel yet"), QStringLiteral("no panel yet"), QStringLiteral("person_off"), amber};
    case F::NoLink: return {QStringLiteral("No meeting link"), QStringLiteral("no link yet"), QStringLiteral("link_off"), amber};
    case F::Scorecards: return {QStringLiteral("Scorecards pending"), QStringLiteral("awaiting scorecards"), QStringLiteral("pending_actions"), amber};
    }
    // Reached only when the value matches no case above. The switch has no default, so a compiler
    // that checks enum switches can point out a filter added without a look.
    return {};
}

// Filters for outstanding work get a title that reads as good news, since an empty list there
// means nothing is left to do. The default builds its title from the label: Completed gives "No
// completed interviews".
QString InterviewListScreen::emptyTitle(Filter f)
{
    switch (f) {
    case F::ScorecardDue: return QStringLiteral("You're all caught up");
    case F::NoPanel: return QStringLiteral("Every slot has a panel");
    case F::NoLink: return QStringLiteral("Every online slot has a link");
    case F::Scorecards: return QStringLiteral("No scorecards pending");
    case F::Upcoming: return QStringLiteral("Nothing is booked from here on");
    case F::All: return QStringLiteral("No interviews");
    default: return QStringLiteral("No ") + lookOf(f).label.toLower() + QStringLiteral(" interviews");
    }
}

InterviewListScreen::InterviewListScreen(bool scorecardDue, QWidget *parent)
    : RecruitPage(QStringLiteral("interviewListScreen"), QStringLiteral("Interviews"),
                  QStringLiteral("Every slot booked, across every candidate"), QStringLiteral("interviews"), parent),
      m_filter(scorecardDue ? F::ScorecardDue : F::Upcoming)
{
    setTwoColumnsFrom(940);
    // Runs the first action offered by the first interview that has one, without going through a
    // card's button. It therefore relies on act() for any check that card() makes by disabling a
    // button.
    screen_openers::declare(this, QStringLiteral("interview action"), [this] {
        const QStringList order{"Details", "Move or cancel", "Fill scorecard", "No-show", "Close"};
        for (const QJsonValue &v : std::as_const(m_interviews)) {
            const QStringList actions = actionsFor(v.toObject());
            if (!actions.isEmpty()) {
                // act() takes a position in order. "Your scorecard" isn't in that list and would
                // give -1, so it is mapped to 2, the same action as "Fill scorecard".
                const int which = actions.first() == u"Your scorecard" ? 2 : int(order.indexOf(actions.first()));
                act(which, v.toObject());
                return;
            }
        }
    });
}

// Looks up the two rights that the rest of the screen reads: m_canEdit gates the editing actions
// and the employee failure, m_canView the pending panel and its failure. A key missing from the
// answer counts as false.
QCoro::Task<> InterviewListScreen::prepare()
{
    QPointer<InterviewListScreen> self(this);
    QStringList keys;
    keys << QStringLiteral("interviews.edit") << QStringLiteral("interviews");
    auto resolving = Hrms::resolve(keys);
    const QMap<QString, bool> rights = co_await std::move(resolving);
    // The screen can be destroyed during the wait, which turns self null; members may be touched
    // only after this test.
    if (!self || !live())
        co_return;
    m_canEdit = rights.value(QStringLiteral("interviews.edit"));
    m_canView = rights.value(QStringLiteral("interviews"));
}

// Choosing the current filter again does nothing, so it does not reload. m_filter has to change
// before load() is called because fetch() reads it to build the request.
void InterviewListScreen::pick(Filter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    detach(load(LoadedStateView::LoadKind::OtherView));
}

// Gathers all the screen needs and returns the step that applies it. A failed interview list
// throws out of here and fails the load, whereas failures of the pending summary or the employees
// are caught and carried along as text.
QCoro::Task<std::function<void()>> InterviewListScreen::fetch()
{
    QPointer<InterviewListScreen> self(this);
    // Started before the list request and awaited after it, so the two run side by side rather
    // than one after the other.
    auto pendingTask = loadPending();
    QString status, pending;
    bool upcoming = false, due = false;
    // Each filter sets at most one of the four arguments: NoPanel sends pending "panel", NoShow
    // sends status "NO_SHOW", and All leaves every one at its default. This runs before the first
    // wait, so a later change of m_filter can't alter the request.
    switch (m_filter) {
    case F::Upcoming: upcoming = true; break;
    case F::Scheduled: status = QStringLiteral("SCHEDULED"); break;
    case F::Completed: status = QStringLiteral("COMPLETED"); break;
    case F::NoShow: status = QStringLiteral("NO_SHOW"); break;
    case F::Cancelled: status = QStringLiteral("CANCELLED"); break;
    case F::All: break;
    case F::ScorecardDue: due = true; break;
    case F::NoPanel: pending = QStringLiteral("panel"); break;
    case F::NoLink: pending = QStringLiteral("link"); break;
    case F::Scorecards: pending = QStringLiteral("scorecards"); break;
    }
    auto listTask = HrmsService::fetchInterviews(std::nullopt, pending, due, status, upcoming);
    const QJsonArray list = co_await std::move(listTask);
    const Pending summary = co_await std::move(pendingTask);
    QJsonArray employees;
    // Three outcomes: unset means no request was made and the stored failure stays, an empty
    // string means the list came and clears it, and text replaces it.
    std::optional<QString> employeesFailure;
    // Employees are requested only while none are held, so changing filter doesn't fetch them
    // again. After a failure or an empty answer the next load tries once more.
    if (self && m_employees.isEmpty()) {
        try {
            auto t = HrmsService::fetchEmployees();
            const QJsonArray e = co_await std::move(t);
            employees = e;
            employeesFailure = QString();
        } catch (...) {
            employeesFailure = app_messages::userErrorText(std::current_exception());
        }
    }
    int skipped = 0;
    const QJsonArray readable = readableItems(list, &skipped);
    // Everything is captured by value because the coroutine's locals are gone once this runs. self
    // is tested again, as the screen may have been destroyed in between.
    co_return [self, readable, skipped, summary, employees, employeesFailure] {
        if (!self)
            return;
        self->m_interviews = readable;
        self->setSkippedItems(skipped);
        self->applyPending(summary);
        // An empty array also stands for "not requested" or "failed", so it must not overwrite
        // employees already held.
        if (!employees.isEmpty())
            self->m_employees = employees;
        if (employeesFailure)
            self->m_employeesFailure = *employeesFailure;
    };
}

// Turns any exception into text, so that fetch() and reloadPending() can await it without a try of
// their own. One of summary and failure is filled in, depending on the outcome. It touches no
// member and needs no check that the screen still exists.
QCoro::Task<InterviewListScreen::Pending> InterviewListScreen::loadPending()
{
    Pending out;
    try {
        auto t = HrmsService::fetchInterviewPending();
        const QJsonObject p = co_await std::move(t);
        out.summary = p;
    } catch (...) {
        out.failure = app_messages::userErrorText(std::current_exception());
    }
    co_return out;
}

void InterviewListScreen::applyPending(const Pending &pending)
{
    // A failure keeps the counts of the last answer, under the failure.
    if (pending.summary)
        m_pending = pending.summary;
    // Assigned on success too, where it is empty, so a good answer removes the earlier error.
    m_pendingFailure = pending.failure;
}

// Retry for the counts alone; the interviews on screen are not fetched again. The refresh is
// needed after a second failure as well, because the clicked retry button was disabled and
// filters() replaces it with a fresh one.
QCoro::Task<> InterviewListScreen::reloadPending()
{
    QPointer<InterviewListScreen> self(this);
    auto load = loadPending();
    const Pending pending = co_await std::move(load);
    if (!self)
        co_return;
    applyPending(pending);
    refresh();
}

// Retry for the employee list alone. Unlike fetch(), it accepts an empty list as an answer; on
// failure the employees held stay and only the message changes. Once the message is empty, act()
// and card() allow "Details" again.
QCoro::Task<> InterviewListScreen::reloadEmployees()
{
    QPointer<InterviewListScreen> self(this);
    auto load = interview_actions::loadPanelPeople();
    const interview_actions::PanelPeople people = co_await std::move(load);
    if (!self)
        co_return;
    if (people.failure.isEmpty())
        m_employees = people.employees;
    m_employeesFailure = people.failure;
    refresh();
}

// Counts loaded interviews that are still SCHEDULED and fall on today's date in IST. One completed
// this morning is left out, and the figure depends on the current filter since only its interviews
// are loaded.
int InterviewListScreen::todayCount() const
{
    const QDate today = date_utils::todayIst();
    int n = 0;
    for (const QJsonValue &v : m_interviews) {
        const QJsonObject i = v.toObject();
        if (str(i, "status") == u"SCHEDULED" && recruitment_ui::istDateOf(i) == today)
            ++n;
    }
    return n;
}

QList<WfStat> InterviewListScreen::stats() const
{
    QList<WfStat> out{{QString::number(m_interviews.size()), lookOf(m_filter).counted, std::nullopt}};
    if (todayCount() > 0)
        out.append({QString::number(todayCount()), QStringLiteral("today"), QColor(0xFFB9F5DA)});
    // Left out under ScorecardDue, where the first figure already counts that list. Under another
    // filter, a my_scorecards_due of 2 adds "2 yours to score".
    const int mine = count(m_pending, "my_scorecards_due");
    if (mine > 0 && m_filter != F::ScorecardDue)
        out.append({QString::number(mine), QStringLiteral("yours to score"), QColor(0xFFFFC38A)});
    return out;
}

// Groups by day without sorting: days appear in the order they are first met, and interviews keep
// their order within a day. Days 3, 3, 5, 3 give a group of three for the 3rd, then one for the
// 5th. Interviews whose date is invalid share a group, as invalid dates compare equal.
QList<QPair<QDate, QList<QJsonObject>>> InterviewListScreen::groups() const
{
    QList<QPair<QDate, QList<QJsonObject>>> out;
    for (const QJsonValue &v : m_interviews) {
        const QJsonObject i = v.toObject();
        const QDate day = recruitment_ui::istDateOf(i);
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &g) { return g.first == day; });
        if (it == out.end())
            out.append({day, {i}});
        else
            it->second.append(i);
    }
    return out;
}

// Labels of the actions open to this user on this interview. The order counts, since the screen
// opener takes the first one, and so does the wording: apart from "Your scorecard", a label must
// also stand in the order lists of the constructor and card(). Filing a scorecard does not depend
// on m_canEdit.
QStringList InterviewListScreen::actionsFor(const QJsonObject &i) const
{
    QStringList out;
    const bool scheduled = str(i, "status") == u"SCHEDULED";
    if (scheduled && m_canEdit)
        out << QStringLiteral("Details") << QStringLiteral("Move or cancel");
    // A my_scorecard object means one is already filed; null or absent means it is still to be
    // filled in. Both labels lead to action 2.
    if (Recruit::canFileScorecard(i))
        out << (i.value(QStringLiteral("my_scorecard")).isObject() ? QStringLiteral("Your scorecard")
                                                                  : QStringLiteral("Fill scorecard"));
    if (m_canEdit && Recruit::canMarkNoShow(i))
        out << QStringLiteral("No-show");
    if (scheduled && m_canEdit && Recruit::started(i))
        out << QStringLiteral("Close");
    return out;
}

// which is a position in the order lists, 0 being "Details". That one needs the employees, so it
// is refused while their last load stands as failed; card() disables the button too, but the
// screen opener comes straight here. load is passed along so that the action can bring the list up
// to date.
void InterviewListScreen::act(int which, const QJsonObject &interview)
{
    if (which == 0 && !m_employeesFailure.isEmpty())
        return;
    detach(interview_actions::runInterviewAction(this, which, interview, m_employees,
                                                 [this] { return load(); }));
}

QWidget *InterviewListScreen::card(const QJsonObject &i)
{
    const QString status = str(i, "status");
    const QColor tint = Recruit::interviewStatusColor(status);
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    const QString when = date_utils::formatIst(i.value(QStringLiteral("scheduled_at")), QStringLiteral("hh:mm a"));
    top->addWidget(label(when.isEmpty() ? QStringLiteral("--") : when, 14, 800, tint));
    auto *names = new QVBoxLayout;
    const QString candidate = str(i, "candidate_name").trimmed();
    names->addWidget(label(candidate.isEmpty() ? QStringLiteral("Candidate") : candidate, 14, 700));
    if (!str(i, "job_title").isEmpty())
        names->addWidget(label(str(i, "job_title"), 12, 400, QColor(0xFF64748B)));
    top->addLayout(names, 1);
    top->addWidget(new WfPill(Recruit::interviewStatusLabel(status), tint, {}, true), 0, Qt::AlignTop);
    col->addLayout(top);
    QList<QWidget *> chips;
    if (!Recruit::roundOf(i).isEmpty())
        chips << new WfMetaChip(Recruit::roundOf(i), QStringLiteral("layers"));
    if (!str(i, "mode").isEmpty())
        chips << new WfMetaChip(Recruit::titleCase(str(i, "mode").replace('_', ' ')), QStringLiteral("videocam"));
    if (!str(i, "venue").isEmpty())
        chips << new WfMetaChip(str(i, "venue"), QStringLiteral("place"));
    const QList<QJsonObject> panel = Recruit::panelOf(i);
    int filed = 0;
    for (const QJsonObject &m : panel) {
        // Only a JSON true counts as filed; a 1 or a missing value does not. With three members
        // and two filed, the chip below reads "2/3 scorecards".
        filed += m.value(QStringLiteral("has_scorecard")) == QJsonValue(true) ? 1 : 0;
        chips << new WfMetaChip(Recruit::memberLabel(m) +
                                    (m.value(QStringLiteral("is_lead")) == QJsonValue(true) ? QStringLiteral(" · lead") : QString()),
                                QStringLiteral("person"));
    }
    if (!panel.isEmpty())
        chips << new WfMetaChip(QStringLiteral("%1/%2 scorecards").arg(filed).arg(panel.size()), QStringLiteral("rate_review"));
    const QString link = str(i, "meeting_link").trimmed();
    // The link was trimmed, so one made only of spaces counts as missing and gets this chip rather
    // than the Join button below.
    if (str(i, "mode") == u"ONLINE" && link.isEmpty())
        chips << new WfMetaChip(QStringLiteral("No meeting link"), QStringLiteral("link_off"), QColor(0xFFB45309));
    col->addWidget(recruit_widgets::flowRow(chips));
    QList<QWidget *> buttons;
    if (status == u"SCHEDULED" && str(i, "mode") == u"ONLINE" && !link.isEmpty()) {
        auto *join = new QPushButton(icons::icon(QStringLiteral("videocam")), QStringLiteral("Join"));
        join->setObjectName(QStringLiteral("joinInterview"));
        QPointer<InterviewListScreen> self(this);
        connect(join, &QPushButton::clicked, this, [self, link] {
            // self is tested after the attempt to open the link, because the message needs a
            // screen that still exists.
            if (!link_helper::openWebLink(link) && self)
                workforce_ui::wfSnack(self, QStringLiteral("That meeting link can't be opened"), true);
        });
        buttons << join;
    }
    const QString resume = str(i, "candidate_resume").trimmed();
    if (!resume.isEmpty()) {
        auto *open = new QPushButton(icons::icon(QStringLiteral("description")), QStringLiteral("Resume"));
        QPointer<InterviewListScreen> self(this);
        connect(open, &QPushButton::clicked, this, [self, resume] {
            if (self)
                detach(media_auth::openRemoteDocument(self, resume));
        });
        buttons << open;
    }
    const QStringList actions = actionsFor(i);
    // The position here is the number given to act(), so this list must stay the same as the one
    // in the constructor. "Your scorecard" is again absent and gets 2 below.
    const QStringList order{"Details", "Move or cancel", "Fill scorecard", "No-show", "Close"};
    for (const QString &a : actions) {
        auto *b = new QPushButton(a);
        b->setObjectName(QStringLiteral("action_") + QString(a).remove(' '));
        int which = int(order.indexOf(a));
        if (a == u"Your scorecard")
            which = 2;
        // The interview is captured by value, so the button acts on the data its card was drawn
        // from, even if m_interviews has been replaced since.
        connect(b, &QPushButton::clicked, this, [this, which, i] { act(which, i); });
        if (which == 0 && !m_employeesFailure.isEmpty())
            b->setEnabled(false); // the panel needs the employees
        buttons << b;
    }
    for (QWidget *b : buttons)
        workforce_ui::wfSecondaryButton(qobject_cast<QPushButton *>(b), tint);
    if (!buttons.isEmpty())
        col->addWidget(recruit_widgets::flowRow(buttons));
    WfCard::Options o;
    o.accent = tint;
    auto *c = new WfCard(inner, o);
    c->setObjectName(QStringLiteral("interviewCard"));
    c->setProperty("interviewId", intOf(i.value(QStringLiteral("id"))));
    return c;
}

// Three tiles that show outstanding work and also act as filters. A count of zero turns the accent
// green, greys the number and swaps the icon for a check mark.
QWidget *InterviewListScreen::pendingPanel()
{
    const QList<QPair<F, int>> tiles{{F::NoPanel, count(m_pending, "panel")},
                                     {F::NoLink, count(m_pending, "link")},
                                     {F::Scorecards, count(m_pending, "scorecards")}};
    QList<QWidget *> cells;
    for (const auto &[f, n] : tiles) {
        const FilterLook look = lookOf(f);
        const bool clear = n < 1;
        const QColor c = clear ? QColor(0xFF0E9F6E) : look.tint;
        QString caption;
        if (f == F::NoPanel)
            caption = Recruit::plural(n, QStringLiteral("interview"));
        else if (f == F::NoLink)
            caption = QStringLiteral("online, coming up");
        else {
            // The caption uses a different count from the tile's number: scorecards 3 with
            // scorecard_interviews 2 shows 3 above a caption made from 2. Zero interviews gives
            // "none owed".
            const int of = count(m_pending, "scorecard_interviews");
            caption = of != 0 ? QStringLiteral("on ") + Recruit::plural(of, QStringLiteral("interview"))
                              : QStringLiteral("none owed");
        }
        auto *inner = new QWidget;
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        auto *row = new QHBoxLayout;
        row->addWidget(label(QString::number(n), 22, 800, clear ? QColor(0xFF94A3B8) : c), 1);
        auto *icon = new QLabel;
        icon->setPixmap(icons::icon(clear ? QStringLiteral("check_circle") : look.icon,
                                    clear ? QColor(0xFF94A3B8) : c).pixmap(20, 20));
        row->addWidget(icon);
        col->addLayout(row);
        col->addWidget(label(look.label, 12, 700, QColor(0xFF0F172A), true));
        col->addWidget(label(caption, 11, 400, QColor(0xFF64748B), true));
        WfCard::Options o;
        o.padding = QMargins(12, 10, 12, 10);
        o.accent = c;
        o.ticked = m_filter == f;
        // A plain copy for the lambda: C++17 does not allow a structured binding to be captured.
        const F target = f;
        o.onTap = [this, target] {
            // Tapping the ticked tile goes back to Upcoming, so the tiles work as toggles. The
            // call is queued because pick() leads to a redraw in which filters() deletes the
            // tiles; the tile's own tap handler has to return first.
            QMetaObject::invokeMethod(this, [this, target] { pick(m_filter == target ? F::Upcoming : target); },
                                      Qt::QueuedConnection);
        };
        auto *tile = new WfCard(inner, o);
        tile->setObjectName(QStringLiteral("pendingTile") + filterKey(f));
        cells << tile;
    }
    auto *line = new WfLine(cells, 10);
    line->setObjectName(QStringLiteral("pendingPanel"));
    return line;
}

// The panel and its column are created once, and the contents are rebuilt on every call. The order
// of the additions is the order on screen: pending failure, tiles, employee failure, chips.
QWidget *InterviewListScreen::filters()
{
    if (!m_filterPanel) {
        m_filterPanel = new QWidget;
        m_filterColumn = new QVBoxLayout(m_filterPanel);
        m_filterColumn->setContentsMargins(16, 12, 16, 4);
        m_filterColumn->setSpacing(10);
    }
    // Must come before anything is added, or each redraw would stack a second set. m_filterBar is
    // named as the widget to spare, since filterBar() is given it again below and it goes back
    // into the column.
    clearLayout(m_filterColumn, LayoutClear::Delete, {m_filterBar});
    if (m_canView && !m_pendingFailure.isEmpty()) {
        const QString why = QStringLiteral("Pending work could not be loaded: ") + m_pendingFailure;
        QWidget *failure = nullptr;
        // With counts from an earlier answer, the notice says they are not current and the tiles
        // still follow it. With none, the error block stands alone and no tiles are drawn.
        if (m_pending) {
            auto *notice = new NotCurrentNotice;
            notice->setMessage(why);
            connect(notice, &NotCurrentNotice::retryRequested, this, [this, notice] {
                // Disabled at once so that a second click can't start another reload while this
                // one is running.
                notice->retryButton()->setEnabled(false);
                detach(reloadPending());
            });
            failure = notice;
        } else {
            auto *block = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, why);
            connect(block, &ErrorRetryBlock::retryRequested, this, [this, block] {
                block->setRetryEnabled(false);
                detach(reloadPending());
            });
            failure = block;
        }
        failure->setObjectName(QStringLiteral("interviewPendingFailure"));
        m_filterColumn->addWidget(failure);
    }
    if (m_canView && m_pending)
        m_filterColumn->addWidget(pendingPanel());
    // Shown only to users with edit rights, because "Details", the action held back by this
    // failure, is offered only to them.
    if (m_canEdit && !m_employeesFailure.isEmpty()) {
        auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                            QStringLiteral("Employees could not be loaded: ") +
                                                m_employeesFailure);
        failure->setObjectName(QStringLiteral("interviewEmployeesFailure"));
        connect(failure, &ErrorRetryBlock::retryRequested, this, [this, failure] {
            failure->setRetryEnabled(false);
            detach(reloadEmployees());
        });
        m_filterColumn->addWidget(failure);
    }
    QList<AssetFilter> chips;
    // Offered to users who sit on a panel, and also whenever it is the current filter, so that a
    // screen opened on ScorecardDue has its chip even if the summary failed. The number is left
    // unset without a summary, so an unknown count doesn't appear as 0.
    if ((m_pending && m_pending->value(QStringLiteral("on_a_panel")) == QJsonValue(true)) || m_filter == F::ScorecardDue)
        chips << AssetFilter{filterKey(F::ScorecardDue), lookOf(F::ScorecardDue).label,
                             m_pending ? std::optional<int>(count(m_pending, "my_scorecards_due")) : std::nullopt,
                             lookOf(F::ScorecardDue).tint, lookOf(F::ScorecardDue).icon};
    for (F f : kChips)
        chips << AssetFilter{filterKey(f), lookOf(f).label, std::nullopt, lookOf(f).tint, lookOf(f).icon};
    // Under NoPanel, NoLink or Scorecards the selected key matches no chip; the ticked tile marks
    // the choice instead. The callback is queued for the same reason as the tile's tap: the redraw
    // should not happen inside the bar's own handler.
    auto *bar = recruit_widgets::filterBar(m_filterBar, chips, filterKey(m_filter), [this](const QString &v) {
        const F f = F(v.toInt());
        QMetaObject::invokeMethod(this, [this, f] { pick(f); }, Qt::QueuedConnection);
    });
    bar->setObjectName(QStringLiteral("interviewFilters"));
    m_filterColumn->addWidget(bar);
    return m_filterPanel;
}

QWidget *InterviewListScreen::emptyState()
{
    // For these four an empty list means the work is done, so the message is positive and the
    // button leads to Upcoming. The other filters explain how an interview gets booked.
    const bool allClear = m_filter == F::ScorecardDue || m_filter == F::NoPanel || m_filter == F::NoLink ||
                          m_filter == F::Scorecards;
    if (allClear) {
        QString text;
        switch (m_filter) {
        case F::ScorecardDue: text = QStringLiteral("Every interview you have sat on has your scorecard."); break;
        case F::NoPanel: text = QStringLiteral("No scheduled interview is waiting on who will take it."); break;
        case F::NoLink: text = QStringLiteral("No upcoming online interview is missing its meeting link."); break;
        // Within this branch, default can only be Scorecards.
        default: text = QStringLiteral("Everyone on a panel has filed on the interviews that have started."); break;
        }
        auto *b = new QPushButton(icons::icon(QStringLiteral("upcoming"), QColor(0xFF004B93)),
                                  QStringLiteral("Show what's coming up"));
        workforce_ui::wfSecondaryButton(b, QColor(0xFF004B93));
        connect(b, &QPushButton::clicked, this, [this] {
            QMetaObject::invokeMethod(this, [this] { pick(F::Upcoming); }, Qt::QueuedConnection);
        });
        return new WfEmpty(QStringLiteral("check_circle"), emptyTitle(m_filter), text, b);
    }
    // Stays null under All: no wider list exists to offer, so the empty state has no button there.
    QPushButton *b = nullptr;
    if (m_filter != F::All) {
        b = new QPushButton(icons::icon(QStringLiteral("history"), QColor(0xFF004B93)), QStringLiteral("Show every interview"));
        workforce_ui::wfSecondaryButton(b, QColor(0xFF004B93));
        connect(b, &QPushButton::clicked, this, [this] {
            QMetaObject::invokeMethod(this, [this] { pick(F::All); }, Qt::QueuedConnection);
        });
    }
    return new WfEmpty(m_filter == F::Upcoming ? QStringLiteral("event_available") : QStringLiteral("event_note"),
                       emptyTitle(m_filter),
                       QStringLiteral("An interview is booked from a candidate's own record -- open them from "
                                      "Candidates and schedule a slot there."),
                       b);
}

QWidget *InterviewListScreen::content()
{
    if (m_interviews.isEmpty())
        return recruit_widgets::emptyList(emptyState());
    // Read once, so that the highlight and the label of every group agree even if midnight passes
    // while the list is being built.
    const QDate today = date_utils::todayIst();
    QList<QWidget *> items;
    for (const auto &[day, list] : groups()) {
        // Only a valid date equal to today gets the blue heading; the group of interviews without
        // a valid date never does.
        const bool isToday = day.isValid() && day == today;
        items << new WfSectionLabel(recruitment_ui::dayLabel(day, today), QString::number(list.size()),
                                    isToday ? QColor(0xFF004B93) : QColor());
        QList<QWidget *> cards;
        for (const QJsonObject &i : list)
            cards << card(i);
        items << recruit_widgets::cardLines(cards, columns());
    }
    return pullList(items, QMargins(16, 8, 16, 24), 14);
}
