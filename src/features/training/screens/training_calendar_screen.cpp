/*
 * Runs the training area with its tabs for programmes, attendance, feedback and reports,
 * rebuilding the page from member fields whenever state changes. Two reads feed it: load() fetches
 * programmes and rights, while loadReports() fetches reports separately, first when that tab is
 * opened, with its own state frame. The tab builders filter the same programme list, and the month
 * and selected day are shared by the calendar, the list and the default for a new programme.
 * Actions open a page or dialog, wait for it, and then read from the server again instead of
 * changing the lists locally.
 */
#include "features/training/screens/training_calendar_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/control_look.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/shell/models/crm_nav.h"
#include "features/training/models/training_ui.h"
#include "features/training/training_routes.h"
#include "features/training/widgets/training_controls.h"
#include "features/training/widgets/training_state_frame.h"
#include "features/training/widgets/training_month_calendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace training_kit;
namespace tu = training_ui;

namespace {


// Fixed to English so that month and weekday names do not follow the computer's language; 3 March
// 2025 with "dddd, d MMMM" gives "Monday, 3 March".
QString fmtDay(QDate d, const QString &pattern)
{
    return QLocale(QLocale::English).toString(d, pattern);
}

QString phase(const QJsonObject &p)
{
    return tu::text(p, "phase");
}

// Exactly 1 takes the singular; 0 takes the plural, as in "0 programs".
QString plural(int n, const char *one, const char *many)
{
    return QString::fromLatin1(n == 1 ? one : many);
}

} // namespace

// Sets up both frames and the named openers before there is any data, so the openers test the
// current state when they are triggered.
TrainingCalendarScreen::TrainingCalendarScreen(QWidget *parent) : TrainingFramedScreen(parent)
{
    setObjectName(QStringLiteral("trainingCalendarScreen"));
    m_deleteSend = new send::SendGuard(this, {QStringLiteral("the report"), QStringLiteral("deleted")});
    snackNotes(m_deleteSend);
    const QDate today = date_utils::todayIst();
    // m_month is kept as the first day of a month throughout. listed() uses it directly as the
    // start of its range and defaultDay() may return it as a day, so code that sets it has to keep
    // to that.
    m_month = QDate(today.year(), today.month(), 1);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    auto *frame = new TrainingStateFrame(this, QStringLiteral("trainingCalendarState"),
                                         new WfSkeletonList(4, 110));
    // render() uses this frame without a null check, so it has to exist before anything can draw
    // the screen. Being separate, it lets a failed reports read show on its own tab while the
    // programmes stay visible.
    m_reportsFrame = new TrainingStateFrame(this, QStringLiteral("trainingReportsState"), new WfSkeletonList(3, 120));
    followFrame(m_reportsFrame, [this] { detach(loadReports()); });
    startFrame(frame);
    // The lambda copies the tab key, since the loop variable is gone by the time an opener fires.
    // The reports opener is declared for everybody, and switchTab() turns it away when the person
    // may not see that tab.
    for (const QString &tab : {QStringLiteral("attendance"), QStringLiteral("feedback"), QStringLiteral("reports"),
                               QStringLiteral("programs")})
        screen_openers::declare(this, tab + QStringLiteral(" tab"), [this, tab] { switchTab(tab); });
    // Prefers the first programme of the day or month in view and falls back to the first one
    // loaded, so it works even when the visible month is empty. With no programmes it does
    // nothing.
    screen_openers::declare(this, QStringLiteral("first program"), [this] {
        const QList<QJsonObject> shown = listed();
        if (!m_programmes.isEmpty())
            detach(open(shown.isEmpty() ? m_programmes.first() : shown.first(), {}));
    });
}

// Leaves 16 px on both sides up to a content width of 1440: a 900 px screen gives 868, a 1600 px
// one gives 1440. The zero floor covers a widget narrower than 32 px.
int TrainingCalendarScreen::contentWidth() const
{
    const int w = width();
    return w > 1472 ? 1440 : std::max(0, w - 32);
}

// Gathers the width decisions made by the tab builders: calendar beside the list, short tab names,
// card columns for attendance and feedback, columns for reports, and the fixed search width. At
// 900 px of content the part after the first dash is "0-1-21". A new width threshold in a builder
// has to be added here, or crossing it would not redraw the page.
QString TrainingCalendarScreen::layoutKey() const
{
    const int cw = contentWidth();
    return QStringLiteral("%1-%2-%3-%4")
        .arg(sideBySide(cw))
        .arg(cw < 560)
        .arg(cw >= 1380 ? 3 : cw >= 920 ? 2 : 1)
        .arg(cw >= 1320 ? 3 : cw >= 880 ? 2 : 1)
        + QString::number(cw >= 820);
}

void TrainingCalendarScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilding just when the key changes spares the page on small size changes, which the
    // layouts absorb. render() stores the new key, so one crossing causes one rebuild.
    if (layoutKey() != m_layoutKey)
        render();
}

LoadedStateView *TrainingCalendarScreen::reportsState() const
{
    return m_reportsFrame->state();
}

namespace {
// The objects of an answer's "results" and the count of entries that are not objects.
int readResults(const QJsonObject &answer, QList<QJsonObject> &into)
{
    // A reload replaces the list instead of adding to it.
    into.clear();
    int skipped = 0;
    // With results of two objects, a number and a null, the list gets the two objects and 2 is
    // returned. A missing or non-array "results" reads as an empty array, giving an empty list and
    // 0.
    for (const QJsonValue &v : answer.value(QStringLiteral("results")).toArray()) {
        if (v.isObject())
            into << v.toObject();
        else
            ++skipped;
    }
    return skipped;
}
} // namespace

// Unlike loadReports(), a failed read ends here without a render or the loaded() signal, and the
// programmes from the last good read stay in place.
QCoro::Task<> TrainingCalendarScreen::load()
{
    QPointer<TrainingCalendarScreen> self(this);
    auto f = m_frame->fetch([] { return HrmsService::fetchTrainingPrograms(); });
    const std::optional<QJsonObject> got = co_await std::move(f);
    if (!self || !got)
        co_return;
    const int skipped = readResults(*got, m_programmes);
    m_canViewAll = tu::flag(*got, "can_view_all");
    m_canEdit = tu::flag(*got, "can_edit");
    // The right to see reports can be withdrawn between two reads. The tab would then be missing
    // from the bar while still being the current one, so the person is moved to the programmes.
    if (!m_canViewAll && m_tab == u"reports")
        m_tab = QStringLiteral("programs");
    m_frame->succeed(m_programmes.size(), skipped);
    // The new data is already stored at this point; a screen that is not live merely skips drawing
    // and signalling.
    if (!m_live->isLive())
        co_return;
    render();
    emit loaded();
    // Refreshes the reports along with the programmes when they are on view, but leaves the very
    // first read to switchTab().
    if (m_tab == u"reports" && m_reportsLoaded)
        co_await loadReports();
}

// reportsLoaded() is emitted after a failure as well, so a listener is not left waiting. It stays
// silent if the screen was destroyed.
QCoro::Task<> TrainingCalendarScreen::loadReports()
{
    QPointer<TrainingCalendarScreen> self(this);
    auto f = m_reportsFrame->fetch([] { return HrmsService::fetchTrainingReports(); });
    const std::optional<QJsonObject> got = co_await std::move(f);
    if (!self)
        co_return;
    if (got) {
        const int skipped = readResults(*got, m_reports);
        // Set on success alone, so after a failed read the next switch to the reports tab tries
        // again.
        m_reportsLoaded = true;
        m_reportsFrame->succeed(m_reports.size(), skipped);
        if (m_live->isLive())
            render();
    }
    emit reportsLoaded();
}

void TrainingCalendarScreen::switchTab(const QString &key)
{
    if (key == u"reports" && !m_canViewAll)
        return; // the tab is not there for participants
    m_tab = key;
    // Drawn before the read starts, so the tab changes at once and does not wait for the server.
    render();
    // The phase test prevents a second read when someone leaves the tab and returns while the
    // first is still running.
    if (key == u"reports" && !m_reportsLoaded
        && m_reportsFrame->state()->phase() != LoadedStateView::Phase::Loading)
        detach(loadReports());
}

// Works as a toggle: tapping 14 May narrows the list to that day, and tapping it again brings the
// month back.
void TrainingCalendarScreen::tapDay(QDate day)
{
    if (m_selected && *m_selected == day)
        m_selected.reset();
    else
        m_selected = day;
    // The month follows the tapped day, even when the tap clears the selection, so the list falls
    // back to the month that day belongs to.
    m_month = QDate(day.year(), day.month(), 1);
    render();
}

void TrainingCalendarScreen::pageMonth(QDate first)
{
    m_month = QDate(first.year(), first.month(), 1);
    // calendarCard() shows the selected day's month ahead of m_month, so a selection kept here
    // would hold the calendar on the old month.
    m_selected.reset();
    render();
}

// Upcoming and cancelled programmes do not count, and neither does a phase with an unknown name.
bool TrainingCalendarScreen::started(const QJsonObject &p) const
{
    const QString ph = phase(p);
    return ph == u"ONGOING" || ph == u"COMPLETED";
}

// When the record has days_to_mark, that number decides alone: 0 days with a pending_count of 5 is
// closed. pending_count is used just when the field is missing or null.
bool TrainingCalendarScreen::rollOpen(const QJsonObject &p) const
{
    const QJsonValue d = p.value(QStringLiteral("days_to_mark"));
    if (!d.isUndefined() && !d.isNull())
        return tu::number(p, "days_to_mark") > 0;
    return tu::number(p, "pending_count") > 0;
}

// The common source for the attendance tab, the feedback tab and the programmes offered when a
// report is uploaded.
QList<QJsonObject> TrainingCalendarScreen::ran() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &p : m_programmes)
        if (started(p))
            out << p;
    tu::sortByStart(out, true);
    return out;
}

QList<QJsonObject> TrainingCalendarScreen::onDay(QDate day) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &p : m_programmes)
        if (tu::trainingRunsOn(p, day))
            out << p;
    return out;
}

// With a day selected the month range plays no part. Otherwise a programme belongs to the month if
// its run overlaps it, wherever it begins.
QList<QJsonObject> TrainingCalendarScreen::listed() const
{
    QList<QJsonObject> out;
    if (m_selected) {
        out = onDay(*m_selected);
    } else {
        // Going to the next month and one day back gives the right end for any month length: 1
        // February 2024 becomes 1 March, then 29 February.
        const QDate last = m_month.addMonths(1).addDays(-1);
        for (const QJsonObject &p : m_programmes) {
            const auto a = tu::trainingDay(p);
            const auto b = tu::trainingLastDay(p);
            // For May, a run from 28 April to 2 May is listed, since it ends on or after 1 May and
            // starts on or before 31 May. A programme whose first or last day cannot be read is
            // left out of the month.
            if (a && b && *b >= m_month && *a <= last)
                out << p;
        }
    }
    tu::sortByStart(out);
    return out;
}

// Duplicates are matched exactly after trimming, so "Safety" and "safety" both stay, while the
// sort ignores case and puts them side by side. schedule() hands the result to the editor.
QStringList TrainingCalendarScreen::categories() const
{
    QStringList out;
    for (const QJsonObject &p : m_programmes) {
        const QString c = tu::text(p, "category").trimmed();
        if (!c.isEmpty() && !out.contains(c))
            out << c;
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return out;
}

// If today is 10 May, viewing May proposes 11 May, viewing June proposes 1 June, and viewing April
// proposes 11 May again, so a past day is not suggested. On 31 May the May view proposes 1 June.
QDate TrainingCalendarScreen::defaultDay() const
{
    const QDate today = date_utils::todayIst();
    const QDate tomorrow = today.addDays(1);
    if (m_month.year() == today.year() && m_month.month() == today.month())
        return tomorrow;
    if (m_month > today)
        return m_month;
    return tomorrow;
}

// Gives a number just for a selected day inside a run of two or more days. With a first day of 12
// May and 14 May selected, the distance is 2 and the result is 3.
std::optional<int> TrainingCalendarScreen::dayNumber(const QJsonObject &p) const
{
    if (!m_selected)
        return std::nullopt;
    const auto first = tu::trainingDay(p);
    if (!first || tu::trainingDayCount(p) < 2 || !tu::trainingRunsOn(p, *m_selected))
        return std::nullopt;
    return int(first->daysTo(*m_selected)) + 1;
}

QString TrainingCalendarScreen::timeLine(const QJsonObject &p) const
{
    const QJsonValue s = p.value(QStringLiteral("start_at"));
    const QJsonValue e = p.value(QStringLiteral("end_at"));
    const QString ds = date_utils::formatIst(s, QStringLiteral("yMd"));
    // The formatted dates serve as a same-day test in India time. The empty check matters because
    // two unreadable moments would both format to nothing and otherwise look like one day. A
    // single-day programme shows times alone, its date being visible elsewhere on the card.
    if (!ds.isEmpty() && ds == date_utils::formatIst(e, QStringLiteral("yMd")))
        return date_utils::formatIst(s, QStringLiteral("h:mm a")) + QStringLiteral(" – ")
               + date_utils::formatIst(e, QStringLiteral("h:mm a"));
    // A longer programme gets a prefix such as "Day 2 of 3 · " when the selected day falls in its
    // run, followed by that day's slot if there is one, or else by the general schedule text.
    const std::optional<int> n = dayNumber(p);
    QString line;
    if (n)
        line = QStringLiteral("Day %1 of %2 · ").arg(*n).arg(tu::trainingDayCount(p));
    // Reading m_selected without a test is fine here because dayNumber() gives no number unless a
    // day is selected.
    const std::optional<QString> slot = n ? tu::trainingSlotOn(p, *m_selected) : std::nullopt;
    return line + (slot ? *slot : tu::trainingWhen(p));
}

// People who can view everything get totals over the programmes; participants get figures about
// themselves. Most zero counts are dropped, because the if around the count treats 0 as false, but
// "attended" is shown even at 0.
QList<WfStat> TrainingCalendarScreen::stats() const
{
    QList<WfStat> out;
    if (m_programmes.isEmpty())
        return out;
    const auto count = [this](const std::function<bool(const QJsonObject &)> &f) {
        return int(std::count_if(m_programmes.begin(), m_programmes.end(), f));
    };
    const auto inPhase = [&](const char *ph) {
        return count([ph](const QJsonObject &p) { return phase(p) == QLatin1String(ph); });
    };
    if (m_canViewAll) {
        const int n = int(m_programmes.size());
        out << WfStat{QString::number(n), plural(n, "program", "programs"), {}};
        if (const int u = inPhase("UPCOMING"))
            out << WfStat{QString::number(u), QStringLiteral("upcoming"), {}};
        if (const int o = inPhase("ONGOING"))
            out << WfStat{QString::number(o), QStringLiteral("ongoing"), rgb(0xFFFED7AA)};
        if (const int c = inPhase("COMPLETED"))
            out << WfStat{QString::number(c), QStringLiteral("completed"), {}};
        // An open roll counts only once the programme has started, so an upcoming one with pending
        // people does not raise this number.
        const int roll = count([this](const QJsonObject &p) { return started(p) && rollOpen(p); });
        if (roll)
            out << WfStat{QString::number(roll), QStringLiteral("roll to mark"), rgb(0xFFFDE68A)};
    } else {
        if (const int u = inPhase("UPCOMING"))
            out << WfStat{QString::number(u), QStringLiteral("upcoming"), {}};
        const int attended = count([](const QJsonObject &p) { return tu::text(p, "my_attendance") == u"PRESENT"; });
        out << WfStat{QString::number(attended), QStringLiteral("attended"), {}};
        // Counts programmes the person may rate and has not rated yet; a missing my_feedback and a
        // null one mean the same.
        const int toRate = count([](const QJsonObject &p) {
            const QJsonValue f = p.value(QStringLiteral("my_feedback"));
            return tu::flag(p, "can_give_feedback") && (f.isUndefined() || f.isNull());
        });
        if (toRate)
            out << WfStat{QString::number(toRate), QStringLiteral("to rate"), rgb(0xFFFDE68A)};
    }
    return out;
}

// Depends on the edit right and the current tab; attendance and feedback have no floating action,
// and a null result means no button.
QWidget *TrainingCalendarScreen::fab()
{
    if (!m_canEdit)
        return nullptr;
    QPointer<TrainingCalendarScreen> self(this);
    if (m_tab == u"programs") {
        auto *b = new QPushButton(QStringLiteral("Schedule program"));
        b->setObjectName(QStringLiteral("trainingScheduleFab"));
        b->setIcon(icons::icon(QStringLiteral("add"), Qt::white, 18));
        workforce_ui::wfPrimaryButton(b, rgb(kViolet));
        connect(b, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->schedule());
        });
        return b;
    }
    // With no reports the page itself offers an upload button to editors, so the floating one
    // waits until the list has something in it.
    if (m_tab == u"reports" && !m_reports.isEmpty()) {
        auto *b = new QPushButton(QStringLiteral("Upload report"));
        b->setObjectName(QStringLiteral("trainingUploadFab"));
        b->setIcon(icons::icon(QStringLiteral("upload"), Qt::white, 18));
        workforce_ui::wfPrimaryButton(b, rgb(kViolet));
        connect(b, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->uploadReport());
        });
        return b;
    }
    return nullptr;
}

QWidget *TrainingCalendarScreen::tabs()
{
    // The same 560 px limit is part of layoutKey(), which is what makes the names switch when the
    // window is resized.
    const bool brief = contentWidth() < 560;
    QList<WfTab> list;
    list << WfTab{QStringLiteral("programs"), brief ? QStringLiteral("Programs") : QStringLiteral("Training Programs"),
                  QStringLiteral("calendar_month"), {}, {}};
    list << WfTab{QStringLiteral("attendance"), brief ? QStringLiteral("Attendance") : QStringLiteral("Training Attendance"),
                  QStringLiteral("how_to_reg"), {}, {}};
    list << WfTab{QStringLiteral("feedback"), brief ? QStringLiteral("Feedback") : QStringLiteral("Training Feedback"),
                  QStringLiteral("reviews"), {}, {}};
    if (m_canViewAll)
        list << WfTab{QStringLiteral("reports"), brief ? QStringLiteral("Reports") : QStringLiteral("Training Reports"),
                      QStringLiteral("summarize"), {}, {}};
    QPointer<TrainingCalendarScreen> self(this);
    // switchTab() redraws the page, and with it the bar that is reporting the click, so it runs
    // after the current event. The second test covers a screen closed in the meantime.
    auto *t = new WfTabs(list, m_tab, [self](const QString &key) {
        if (self)
            QTimer::singleShot(0, self, [self, key] {
                if (self)
                    self->switchTab(key);
            });
    });
    t->setObjectName(QStringLiteral("trainingTabs"));
    return t;
}

// Rebuilds the whole page from the current fields. Before the first answer the body stays null and
// the frame shows its own state, without figures or a floating button in the header.
void TrainingCalendarScreen::render()
{
    // Recorded at the start, so a later resize is compared with the width this build was made for.
    m_layoutKey = layoutKey();
    QPointer<TrainingCalendarScreen> self(this);
    QWidget *body = nullptr;
    const bool answered = m_frame->shown();
    const bool onReports = answered && m_tab == u"reports";
    // The reports frame outlives single renders, and reportsTab() is the one place that puts it
    // into the page. When another tab is drawn, or there is no answer yet, it is parked before the
    // new page is built.
    if (!onReports)
        m_reportsFrame->park();
    if (answered) {
        body = new QWidget;
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        const int gutter = width() > 1472 ? (width() - 1440) / 2 : 16;
        col->addWidget(new WfToolbar(tabs(), gutter, 10));
        // The programmes tab is the fallback, so an unrecognised key still draws a page.
        QWidget *tab = m_tab == u"attendance" ? attendanceTab()
                       : m_tab == u"feedback" ? feedbackTab()
                       : m_tab == u"reports"  ? reportsTab()
                                              : programsTab();
        col->addWidget(tab, 1);
    }
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Training Calendar");
    o.subtitle = m_canViewAll ? QStringLiteral("Programs, attendance, feedback and reports")
                              : QStringLiteral("The trainings you are part of");
    o.actions << reloadButton(QStringLiteral("trainingCalendarReload"), [this] { detach(load()); });
    if (answered) {
        o.stats = stats();
        o.floatingAction = fab();
    }
    o.body = m_frame->place(body);
    m_frame->show(m_root, o);
    // Comes last because the reports view sits inside the body that the main frame has just put
    // up.
    if (onReports)
        m_reportsFrame->state()->show();
}

// Makes a page without cards reloadable by pulling. It calls load() on the reports tab too, and
// load() goes on to read the reports again once they have been read before.
QWidget *TrainingCalendarScreen::emptyList(QWidget *panel)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(16, 24, 16, 32);
    col->addWidget(panel);
    col->addStretch(1);
    QPointer<TrainingCalendarScreen> self(this);
    return training_frame::pullable(w, [self] {
        if (self)
            detach(self->load());
    });
}

QWidget *TrainingCalendarScreen::refreshing(WfCardGrid *grid, bool reports)
{
    QPointer<TrainingCalendarScreen> self(this);
    // The flag selects which list the pull refreshes; the reports grid passes true, while
    // attendance and feedback leave the programmes reload in place.
    pull_to_refresh::attach(grid->scrollArea(), [self, reports] {
        if (self)
            detach(reports ? self->loadReports() : self->load());
    });
    return grid;
}

QWidget *TrainingCalendarScreen::programsTab()
{
    QPointer<TrainingCalendarScreen> self(this);
    // The wording depends on what the person can do: editors are offered the first scheduling,
    // viewers are told HR will do it, and participants are told what will appear once they are
    // named.
    if (m_programmes.isEmpty()) {
        QWidget *action = nullptr;
        QString text;
        if (m_canEdit) {
            text = QStringLiteral("Schedule the first one — pick who attends, and it appears in each of "
                                  "their Training Calendars.");
            auto *b = new QPushButton(QStringLiteral("Schedule a program"));
            b->setObjectName(QStringLiteral("trainingScheduleFirst"));
            b->setIcon(icons::icon(QStringLiteral("add"), Qt::white, 18));
            workforce_ui::wfPrimaryButton(b, rgb(kViolet));
            connect(b, &QPushButton::clicked, this, [self] {
                if (self)
                    detach(self->schedule());
            });
            action = b;
        } else if (m_canViewAll) {
            text = QStringLiteral("When HR schedules a training program it appears here.");
        } else {
            text = QStringLiteral("When HR names you on a training program, it appears here with its "
                                  "date, venue and trainer.");
        }
        return emptyList(new WfEmpty(QStringLiteral("event_note"), QStringLiteral("No training programs yet"),
                                     text, action, rgb(kViolet)));
    }
    auto *content = new QWidget;
    const int gutter = width() > 1472 ? (width() - 1440) / 2 : 16;
    // On wide screens the calendar keeps 380 px and the list takes the rest; on narrow ones they
    // are stacked. The 96 px at the bottom of both keeps the last card clear of the floating
    // button.
    if (sideBySide(contentWidth())) {
        content->setObjectName(QStringLiteral("trainingProgramsSideBySide"));
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(gutter, 16, gutter, 96);
        row->setSpacing(18);
        QWidget *cal = calendarCard();
        cal->setFixedWidth(380);
        row->addWidget(cal, 0, Qt::AlignTop);
        row->addWidget(monthList(), 1, Qt::AlignTop);
    } else {
        content->setObjectName(QStringLiteral("trainingProgramsColumn"));
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(gutter, 16, gutter, 96);
        col->setSpacing(16);
        col->addWidget(calendarCard());
        col->addWidget(monthList());
        col->addStretch(1);
        // The scroll area is kept in a variable here because the pull gesture has to be attached
        // to it before it is returned.
        QScrollArea *scroll = state_page::scrolled(content);
        pull_to_refresh::attach(scroll, [self] {
            if (self)
                detach(self->load());
        });
        return scroll;
    }
    return state_page::scrolled(content);
}

// Gives a day one colour for each programme running on it, in list order, so two programmes on one
// day yield two colours. Days without a programme have no entry.
QHash<QDate, QList<QColor>> TrainingCalendarScreen::markersOfMonth(const QList<QJsonObject> &programmes, QDate first)
{
    QHash<QDate, QList<QColor>> out;
    const QDate last = first.addMonths(1).addDays(-1);
    for (const QJsonObject &p : programmes) {
        const auto a = tu::trainingDay(p);
        const auto b = tu::trainingLastDay(p);
        if (!a || !b || *b < first || *a > last)
            continue;
        const QColor c = tu::trainingPhaseLook(phase(p)).color;
        // The run is cut to the month before it is walked, so a very long programme costs at most
        // 31 steps. For May, a run from 28 April to 2 May marks just the 1st and the 2nd.
        for (QDate d = std::max(*a, first); d <= std::min(*b, last); d = d.addDays(1))
            out[d] << c;
    }
    return out;
}

QWidget *TrainingCalendarScreen::calendarCard()
{
    QPointer<TrainingCalendarScreen> self(this);
    const QDate shown = m_selected ? QDate(m_selected->year(), m_selected->month(), 1) : m_month;
    const QHash<QDate, QList<QColor>> marks = markersOfMonth(m_programmes, shown);
    // The lookup owns a copy of the colours, so it does not reach back into the screen's fields. A
    // day without an entry gives an empty list, because value() returns a default.
    auto *cal = new TrainingMonthCalendar(shown, m_selected, date_utils::todayIst(),
                                          [marks](QDate day) { return marks.value(day); });
    // A tap leads to a render that builds a new calendar, so the work is put off until the
    // calendar has finished emitting its signal. Paging below follows the same pattern.
    connect(cal, &TrainingMonthCalendar::dayTapped, this, [self](QDate d) {
        if (self)
            QTimer::singleShot(0, self, [self, d] {
                if (self)
                    self->tapDay(d);
            });
    });
    connect(cal, &TrainingMonthCalendar::monthPaged, this, [self](QDate d) {
        if (self)
            QTimer::singleShot(0, self, [self, d] {
                if (self)
                    self->pageMonth(d);
            });
    });
    WfCard::Options o;
    o.padding = QMargins(10, 10, 10, 10);
    return new WfCard(cal, o);
}

// Lists what listed() returns for the selected day or the month, with the number of programmes in
// the heading, and a placeholder card when there are none.
QWidget *TrainingCalendarScreen::monthList()
{
    QPointer<TrainingCalendarScreen> self(this);
    const QList<QJsonObject> items = listed();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("trainingMonthList"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    QWidget *whole = nullptr;
    // The way back to the month exists just while a day is selected. It clears the selection and
    // leaves m_month alone, so the list widens to the month in view.
    if (m_selected) {
        auto *b = textButton(QStringLiteral("Whole month"), {}, kViolet);
        b->setObjectName(QStringLiteral("trainingWholeMonth"));
        connect(b, &QPushButton::clicked, this, [self] {
            if (self)
                QTimer::singleShot(0, self, [self] {
                    if (!self)
                        return;
                    self->m_selected.reset();
                    self->render();
                });
        });
        whole = b;
    }
    const QString heading = m_selected ? fmtDay(*m_selected, QStringLiteral("dddd, d MMMM"))
                                       : fmtDay(m_month, QStringLiteral("MMMM yyyy"));
    auto *head = new WfSectionLabel(heading, QString::number(items.size()), rgb(kViolet), {}, whole);
    head->setObjectName(QStringLiteral("trainingMonthHeading"));
    col->addWidget(head);
    if (items.isEmpty()) {
        auto *inner = new QWidget;
        auto *row = new QHBoxLayout(inner);
        auto *icon = new QLabel;
        icon->setPixmap(icons::icon(QStringLiteral("event_busy"), rgb(kSlate), 22).pixmap(22, 22));
        row->addWidget(icon);
        row->addWidget(label(m_selected ? QStringLiteral("Nothing scheduled that day.")
                                        : QStringLiteral("Nothing scheduled this month."),
                             kSlate, 13),
                       1);
        col->addWidget(new WfCard(inner, {}));
    }
    for (const QJsonObject &p : items)
        col->addWidget(programCard(p));
    return w;
}

QWidget *TrainingCalendarScreen::dateBlock(const QJsonObject &p)
{
    std::optional<QDate> d = tu::trainingDay(p);
    // For a programme from 12 to 14 May with the 13th selected, the block shows 13, so it agrees
    // with the heading and the "Day 2 of 3" line. Without a selected day inside the run it shows
    // the first day.
    if (m_selected && tu::trainingRunsOn(p, *m_selected))
        d = m_selected;
    const QColor c = tu::trainingPhaseLook(phase(p)).color;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("trainingDateBlock"));
    w->setFixedWidth(54);
    w->setAttribute(Qt::WA_StyledBackground);
    QColor fill = c, border = c;
    fill.setAlphaF(0.08);
    border.setAlphaF(0.18);
    // The object-name selector limits the border and background to this block; a rule without it
    // would also reach the labels inside.
    w->setStyleSheet(QStringLiteral("#trainingDateBlock { background: %1; border: 1px solid %2; border-radius: 12px; }")
                         .arg(theme::css(fill), theme::css(border)));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(4, 6, 4, 6);
    col->setSpacing(0);
    // Returns the label so that the caller can name the day number.
    const auto add = [&](const QString &t, qreal size, int weight) {
        auto *l = label(t, c.rgba(), size, weight, false);
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
        return l;
    };
    // A programme without a readable date still gets three labels, blank, "–" and blank, so the
    // block keeps its structure.
    add(d ? fmtDay(*d, QStringLiteral("MMM")).toUpper() : QString(), 10.5, 800);
    add(d ? QString::number(d->day()) : QStringLiteral("–"), 20, 800)->setObjectName(QStringLiteral("trainingDateDay"));
    add(d ? fmtDay(*d, QStringLiteral("ddd")) : QString(), 10.5, 600);
    return w;
}

// Puts together date block, title with phase pill, time line and chips. Those chips vary with the
// record and the person's rights, and a tap on the card opens the programme without a focus.
QWidget *TrainingCalendarScreen::programCard(const QJsonObject &p)
{
    QPointer<TrainingCalendarScreen> self(this);
    const tu::Look look = tu::trainingPhaseLook(phase(p));
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("trainingProgramCard"));
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(dateBlock(p), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(6);
    auto *head = new QHBoxLayout;
    const bool cancelled = phase(p) == u"CANCELLED";
    auto *title = label(tu::text(p, "title"), cancelled ? 0xFF94A3B8 : kInk, 14, 800);
    title->setObjectName(QStringLiteral("trainingCardTitle"));
    if (cancelled) {
        QFont f = title->font();
        f.setStrikeOut(true);
        title->setFont(f);
    }
    head->addWidget(title, 1);
    head->addWidget(new WfPill(look.label, look.color, look.icon, true), 0, Qt::AlignTop);
    col->addLayout(head);
    auto *when = label(timeLine(p), kSlate, 12.5);
    when->setObjectName(QStringLiteral("trainingCardWhen"));
    col->addWidget(when);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString mode = tu::text(p, "mode");
    const QString room = tu::trainingRoom(p);
    QString modeText;
    // A hybrid programme in "Hall 2" reads "Hall 2 · online too", and without a room "In person &
    // online". For modes other than hybrid and online the room wins, with the server's
    // mode_display as the fallback.
    if (mode == u"HYBRID")
        modeText = room.isEmpty() ? QStringLiteral("In person & online") : room + QStringLiteral(" · online too");
    else if (mode == u"ONLINE")
        modeText = QStringLiteral("Online");
    else
        modeText = room.isEmpty() ? tu::text(p, "mode_display") : room;
    flow->addWidget(new WfMetaChip(modeText, tu::trainingModeIcon(mode)));
    const QString trainer = tu::trainingTrainerNames(p);
    if (!trainer.isEmpty()) {
        auto *chip = new WfMetaChip(trainer, QStringLiteral("co_present"));
        chip->setObjectName(QStringLiteral("trainingTrainerChip"));
        flow->addWidget(chip);
    }
    const QString category = tu::text(p, "category").trimmed();
    if (!category.isEmpty())
        flow->addWidget(new WfMetaChip(category, QStringLiteral("label"), rgb(kViolet)));
    if (m_canViewAll)
        flow->addWidget(new WfMetaChip(QStringLiteral("%1 attending").arg(qint64(tu::number(p, "participant_count"))),
                                       QStringLiteral("group")));
    // The person's own attendance appears after the programme has started; before that there is no
    // result to report, even for someone named on it.
    if (tu::flag(p, "is_participant") && started(p)) {
        const tu::Look mine = tu::trainingAttendanceLook(tu::text(p, "my_attendance"));
        flow->addWidget(new WfMetaChip(QStringLiteral("You: ") + mine.label, mine.icon, mine.color));
    }
    col->addWidget(chips);
    // The button is offered on the server's word. Its callback ignores the record it receives and
    // reloads, so the chips and figures are redrawn from one fresh answer.
    if (tu::flag(p, "can_check_in"))
        col->addWidget(new TrainingCheckInButton(p, [self](QJsonObject) {
            if (self)
                detach(self->load());
        }));
    row->addLayout(col, 1);
    WfCard::Options o;
    o.accent = look.color;
    o.onTap = [self, p] {
        if (self)
            detach(self->open(p, {}));
    };
    return new WfCard(inner, o);
}

// Shared heading of the attendance, roll, feedback and rating cards; the trailing widget is
// optional and is left out when null.
QWidget *TrainingCalendarScreen::cardTitle(const QJsonObject &p, QWidget *trailing)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new AssetIconTile(tu::trainingModeIcon(tu::text(p, "mode")), rgb(kViolet), 40), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(label(tu::text(p, "title"), kInk, 14, 800));
    col->addWidget(label(tu::trainingWhen(p), kSlate, 12));
    row->addLayout(col, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignTop);
    return w;
}

// Has two forms: a participant sees their own result for programmes that have started, while
// someone who can view everything sees the rolls with a filter for unfinished ones.
QWidget *TrainingCalendarScreen::attendanceTab()
{
    QPointer<TrainingCalendarScreen> self(this);
    const int cw = contentWidth();
    const int columns = cw >= 1380 ? 3 : cw >= 920 ? 2 : 1;
    const int gutter = width() > 1472 ? (width() - 1440) / 2 : 16;
    QList<QJsonObject> all = ran();
    if (!m_canViewAll) {
        QList<QJsonObject> mine;
        for (const QJsonObject &p : all)
            if (tu::flag(p, "is_participant"))
                mine << p;
        if (mine.isEmpty())
            return emptyList(new WfEmpty(QStringLiteral("how_to_reg"), QStringLiteral("No attendance yet"),
                                         QStringLiteral("On the day a training program you are named on runs, "
                                                        "mark yourself present here once the session starts.")));
        // The captured list keeps index and programme matched even if a reload replaces
        // m_programmes. The screen is tested first because the builder uses its helpers.
        return refreshing(new WfCardGrid(int(mine.size()), [self, mine](int i) -> QWidget * {
            if (!self)
                return nullptr;
            const QJsonObject p = mine.at(i);
            const tu::Look look = tu::trainingAttendanceLook(tu::text(p, "my_attendance"));
            auto *inner = new QWidget;
            auto *col = new QVBoxLayout(inner);
            col->setContentsMargins(0, 0, 0, 0);
            col->addWidget(self->cardTitle(p, new WfPill(look.label, look.color, look.icon)));
            if (tu::flag(p, "can_check_in"))
                col->addWidget(new TrainingCheckInButton(p, [self](QJsonObject) {
                    if (self)
                        detach(self->load());
                }));
            WfCard::Options o;
            // An open check-in overrides the attendance colour, so a card that needs action stands
            // out.
            o.accent = tu::flag(p, "can_check_in") ? rgb(kViolet) : look.color;
            o.onTap = [self, p] {
                if (self)
                    detach(self->open(p, {}));
            };
            return new WfCard(inner, o);
        }, columns, QMargins(gutter, 16, gutter, 32)));
    }
    if (all.isEmpty())
        return emptyList(new WfEmpty(QStringLiteral("how_to_reg"), QStringLiteral("No program has run yet"),
                                     QStringLiteral("Once a program starts, its roll can be marked here — "
                                                    "present or absent for each person named on it.")));
    QList<QJsonObject> pending;
    for (const QJsonObject &p : all)
        if (rollOpen(p))
            pending << p;
    // With no roll left to mark, the full list is shown though the stored choice stays on pending.
    // The pending view therefore returns by itself once a roll is open again.
    const bool showPending = m_rollPending && !pending.isEmpty();
    const QList<QJsonObject> shown = showPending ? pending : all;
    QList<AssetFilter> chips{
        {QStringLiteral("pending"), QStringLiteral("Roll to mark"), int(pending.size()), rgb(kAmber),
         QStringLiteral("pending_actions")},
        {QStringLiteral("all"), QStringLiteral("All programs"), int(all.size()), {}, {}}};
    auto *band = new AssetFilterBar(chips, showPending ? QStringLiteral("pending") : QStringLiteral("all"),
                                    [self](const QString &v) {
                                        if (!self)
                                            return;
                                        QTimer::singleShot(0, self, [self, v] {
                                            if (!self)
                                                return;
                                            self->m_rollPending = v == u"pending";
                                            self->render();
                                        });
                                    });
    band->setObjectName(QStringLiteral("trainingRollFilter"));
    // The previous bar's choice is used for the animation before it is replaced. It is taken from
    // the bar as shown, which can differ from m_rollPending when the pending list is empty.
    if (m_shownRollFilter)
        band->animateFrom(*m_shownRollFilter);
    m_shownRollFilter = band->selected();
    auto *header = new QWidget;
    // A fixed vertical policy keeps the filter at its own height instead of sharing spare space
    // with the cards.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *hl = new QVBoxLayout(header);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(band);
    return refreshing(new WfCardGrid(int(shown.size()), [self, shown](int i) -> QWidget * {
        return self ? self->rollCard(shown.at(i)) : nullptr;
    }, columns, QMargins(gutter, 12, gutter, 32), header));
}

QWidget *TrainingCalendarScreen::rollCard(const QJsonObject &p)
{
    QPointer<TrainingCalendarScreen> self(this);
    const bool open = rollOpen(p);
    const QColor accent = rgb(open ? kAmber : kGreen);
    const double participants = tu::number(p, "participant_count");
    const double present = tu::number(p, "present_count");
    const double absent = tu::number(p, "absent_count");
    const double pendingCount = tu::number(p, "pending_count");
    const double daysToMark = tu::number(p, "days_to_mark");
    const QJsonArray days = p.value(QStringLiteral("days")).toArray();
    const bool multi = days.size() > 1;
    QList<QJsonObject> startedDays;
    // Days that have not started are kept out of the progress, because nobody can be expected to
    // be marked on them yet.
    for (const QJsonValue &d : days)
        if (tu::flag(d.toObject(), "started"))
            startedDays << d.toObject();
    double fraction = 0;
    // Without participants the fraction stays 0, which avoids a division by zero.
    if (participants > 0) {
        if (multi && !startedDays.isEmpty()) {
            double marked = 0;
            for (const QJsonObject &d : startedDays)
                marked += tu::number(d, "present_count") + tu::number(d, "absent_count");
            // Ten people over two started days make 20 marks to collect; 10 on the first day and 5
            // on the second give 0.75.
            fraction = marked / (participants * startedDays.size());
        } else {
            // Used for a single day, and for longer programmes with no started day: 6 present and
            // 2 absent out of 10 give 0.8.
            fraction = (present + absent) / participants;
        }
    }
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("trainingRollCard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(cardTitle(p));
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("trainingRollProgress"));
    bar->setRange(0, 1000);
    // The bar runs from 0 to 1000, so 0.75 becomes 750. Clamping covers counts that exceed the
    // number of people, such as 12 marks for 10.
    bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: #E3E9F2; border: none; border-radius: 3px; }"
                                      "QProgressBar::chunk { background: %1; border-radius: 3px; }")
                           .arg(theme::css(accent)));
    col->addWidget(bar);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new WfMetaChip(QStringLiteral("%1 present").arg(qint64(present)), QStringLiteral("check"), rgb(kGreen)));
    flow->addWidget(new WfMetaChip(QStringLiteral("%1 absent").arg(qint64(absent)), QStringLiteral("cancel"), rgb(kRed)));
    // A programme of several days counts the days still to mark, "1 day" or "3 days", while a
    // single day counts the people not marked. The two chips exclude each other.
    if (multi && daysToMark > 0) {
        const qint64 n = qint64(daysToMark);
        flow->addWidget(new WfMetaChip(QStringLiteral("%1 %2 to mark").arg(n).arg(n == 1 ? "day" : "days"),
                                       QStringLiteral("pending_actions"), rgb(kAmber)));
    } else if (!multi && pendingCount >= 1) {
        flow->addWidget(new WfMetaChip(QStringLiteral("%1 not marked").arg(qint64(pendingCount)),
                                       QStringLiteral("radio_button_unchecked"), rgb(kAmber)));
    }
    if (participants == 0)
        flow->addWidget(new WfMetaChip(QStringLiteral("Nobody named on it"), QStringLiteral("group_off")));
    col->addWidget(chips);
    // The button needs the edit right and at least one person named. Tapping the card opens the
    // same attendance view without either condition.
    if (m_canEdit && participants > 0) {
        auto *b = textButton(open ? QStringLiteral("Mark attendance") : QStringLiteral("Review attendance"),
                             QStringLiteral("checklist"), kBrand);
        b->setObjectName(QStringLiteral("trainingRollOpen"));
        connect(b, &QPushButton::clicked, this, [self, p] {
            if (self)
                detach(self->open(p, QStringLiteral("attendance")));
        });
        col->addWidget(b, 0, Qt::AlignLeft);
    }
    WfCard::Options o;
    o.accent = accent;
    o.onTap = [self, p] {
        if (self)
            detach(self->open(p, QStringLiteral("attendance")));
    };
    return new WfCard(inner, o);
}

// People who can view everything see programmes with someone marked present; participants see
// those they attended themselves. Both start from ran(), so an upcoming programme cannot appear.
QWidget *TrainingCalendarScreen::feedbackTab()
{
    QPointer<TrainingCalendarScreen> self(this);
    const int cw = contentWidth();
    const int columns = cw >= 1380 ? 3 : cw >= 920 ? 2 : 1;
    const int gutter = width() > 1472 ? (width() - 1440) / 2 : 16;
    QList<QJsonObject> list;
    for (const QJsonObject &p : ran()) {
        if (m_canViewAll ? tu::number(p, "present_count") > 0 : tu::text(p, "my_attendance") == u"PRESENT")
            list << p;
    }
    if (list.isEmpty())
        return emptyList(m_canViewAll
                             ? new WfEmpty(QStringLiteral("reviews"), QStringLiteral("No feedback to read yet"),
                                           QStringLiteral("Everyone marked present on a program can rate it and "
                                                          "the trainer. Their ratings collect here."))
                             : new WfEmpty(QStringLiteral("reviews"), QStringLiteral("Nothing to rate yet"),
                                           QStringLiteral("After a training you were marked present at, you can "
                                                          "rate it and the trainer here.")));
    if (m_canViewAll)
        return refreshing(new WfCardGrid(int(list.size()), [self, list](int i) -> QWidget * {
            return self ? self->ratingCard(list.at(i)) : nullptr;
        }, columns, QMargins(gutter, 16, gutter, 32)));
    return refreshing(new WfCardGrid(int(list.size()), [self, list](int i) -> QWidget * {
        if (!self)
            return nullptr;
        const QJsonObject p = list.at(i);
        const QJsonValue mine = p.value(QStringLiteral("my_feedback"));
        auto *inner = new QWidget;
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(self->cardTitle(p));
        // my_feedback is an object once a rating exists; then stars, date and a non-blank comment
        // are shown. Otherwise the card has just its heading and button, with an amber edge
        // instead of the star colour.
        if (mine.isObject()) {
            const QJsonObject m = mine.toObject();
            auto *row = new QHBoxLayout;
            row->addWidget(new TrainingStars(tu::number(m, "rating"), 18));
            row->addWidget(label(QStringLiteral("Rated ") + date_utils::formatIst(m.value(QStringLiteral("updated_at")),
                                                                                  QStringLiteral("d MMM")),
                                 kSlate, 12), 1);
            col->addLayout(row);
            const QString c = tu::text(m, "comments").trimmed();
            if (!c.isEmpty())
                col->addWidget(label(c, 0xFF334155, 12.5));
        }
        auto *b = feedbackButton(mine.isObject(), QStringLiteral("star_outline"));
        // The screen is the context object, so Qt drops the connection when the screen is
        // destroyed. The programme is copied because the card builder has returned long before a
        // click.
        QObject::connect(b, &QPushButton::clicked, self, [self, p] {
            if (self)
                detach(self->feedback(p));
        });
        col->addWidget(b, 0, Qt::AlignLeft);
        WfCard::Options o;
        o.accent = rgb(mine.isObject() ? kStar : kAmber);
        return new WfCard(inner, o);
    }, columns, QMargins(gutter, 16, gutter, 32)));
}

QWidget *TrainingCalendarScreen::ratingCard(const QJsonObject &p)
{
    QPointer<TrainingCalendarScreen> self(this);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("trainingRatingCard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(cardTitle(p));
    const double count = tu::number(p, "feedback_count");
    if (count != 0) {
        auto *row = new QHBoxLayout;
        // An average that is not a number is shown as "–" with no star value, which keeps "not
        // rated" apart from a rating of 0.
        const auto average = [&](const QString &caption, const QJsonValue &v) {
            auto *box = new QVBoxLayout;
            const bool has = v.isDouble();
            box->addWidget(label(has ? oneDecimal(v.toDouble()) : QStringLiteral("–"), kInk, 20, 800, false));
            box->addWidget(new TrainingStars(has ? std::optional<double>(v.toDouble()) : std::nullopt, 14));
            box->addWidget(label(caption, kSlate, 11.5, 600, false));
            row->addLayout(box);
        };
        average(QStringLiteral("Program"), p.value(QStringLiteral("avg_rating")));
        const QJsonValue t = p.value(QStringLiteral("avg_trainer_rating"));
        // The programme average always has its column, with a dash if need be, whereas the trainer
        // column is dropped when the value is missing or null.
        if (!t.isUndefined() && !t.isNull())
            average(QStringLiteral("Trainer"), t);
        row->addStretch(1);
        col->addLayout(row);
    } else {
        col->addWidget(label(QStringLiteral("No feedback yet."), kSlate, 12.5));
    }
    const qint64 present = qint64(tu::number(p, "present_count"));
    const qint64 n = qint64(count);
    // 5 answers from 8 people present read "5 of 8 responded" in amber; the chip turns green once
    // the answers reach the number present.
    col->addWidget(new WfMetaChip(QStringLiteral("%1 of %2 responded").arg(n).arg(present), QStringLiteral("forum"),
                                  rgb(n < present ? kAmber : kGreen)),
                   0, Qt::AlignLeft);
    WfCard::Options o;
    o.accent = rgb(kStar);
    o.onTap = [self, p] {
        if (self)
            detach(self->open(p, QStringLiteral("feedback")));
    };
    return new WfCard(inner, o);
}

QWidget *TrainingCalendarScreen::reportsTab()
{
    // The body is built only when the reports frame has an answer to show; until then null is
    // passed and the frame stands in for it.
    return m_reportsFrame->place(m_reportsFrame->shown() ? reportsBody() : nullptr);
}

QWidget *TrainingCalendarScreen::reportsBody()
{
    QPointer<TrainingCalendarScreen> self(this);
    if (m_reports.isEmpty()) {
        QWidget *action = nullptr;
        QString text = QStringLiteral("Reports HR files on training programs appear here.");
        if (m_canEdit) {
            text = QStringLiteral("File a program's report in whatever form it came — the trainer's PDF, "
                                  "photos from the room, the sign-in sheet in Excel.");
            auto *b = new QPushButton(QStringLiteral("Upload the first report"));
            b->setObjectName(QStringLiteral("trainingUploadFirst"));
            b->setIcon(icons::icon(QStringLiteral("upload"), Qt::white, 18));
            workforce_ui::wfPrimaryButton(b, rgb(kViolet));
            connect(b, &QPushButton::clicked, this, [self] {
                if (self)
                    detach(self->uploadReport());
            });
            action = b;
        }
        return emptyList(new WfEmpty(QStringLiteral("summarize"), QStringLiteral("No training reports filed"), text,
                                     action, rgb(kViolet)));
    }
    const int cw = contentWidth();
    const int columns = cw >= 1320 ? 3 : cw >= 880 ? 2 : 1;
    const int gutter = width() > 1472 ? (width() - 1440) / 2 : 16;
    // Trimmed, so a query of blanks counts as no search and keeps the whole list. The placeholder
    // below uses the text with its original capitals.
    const QString query = m_reportSearch.trimmed().toLower();
    QList<QJsonObject> shown;
    for (const QJsonObject &r : m_reports) {
        if (query.isEmpty()) {
            shown << r;
            continue;
        }
        // File names are part of the searched text, so a report can be found by an attachment even
        // when its title and description do not mention the word.
        QStringList hay{tu::text(r, "title"), tu::text(r, "program_title"), tu::text(r, "description")};
        for (const QJsonObject &f : tu::trainingFiles(r))
            hay << tu::text(f, "file_name");
        if (hay.join(QLatin1Char(' ')).toLower().contains(query))
            shown << r;
    }
    auto *search = new AssetSearchField(QStringLiteral("Search reports"), [self](const QString &t) {
        if (!self)
            return;
        // Stored at once and drawn later, since the redraw replaces the field that is calling. The
        // new field is then looked up by name and focused, so typing can go on.
        self->m_reportSearch = t;
        QTimer::singleShot(0, self, [self] {
            if (!self)
                return;
            self->render();
            if (auto *f = self->findChild<AssetSearchField *>(QStringLiteral("trainingReportSearch")))
                f->lineEdit()->setFocus();
        });
    });
    search->setObjectName(QStringLiteral("trainingReportSearch"));
    search->setTextQuietly(m_reportSearch);
    if (cw >= 820)
        search->setFixedWidth(360);
    auto *header = new QWidget;
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *hl = new QHBoxLayout(header);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(search);
    hl->addStretch(1);
    // The search field is placed above the message as well, because without it there would be no
    // way to change a query that found nothing.
    if (shown.isEmpty()) {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(gutter, 16, gutter, 32);
        col->addWidget(header);
        col->addWidget(new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nothing matches"),
                                   QStringLiteral("No report mentions “%1”.").arg(m_reportSearch.trimmed())));
        col->addStretch(1);
        return w;
    }
    const bool canEdit = m_canEdit;
    return refreshing(new WfCardGrid(int(shown.size()), [self, shown, canEdit](int i) -> QWidget * {
        if (!self)
            return nullptr;
        const QJsonObject r = shown.at(i);
        const QString program = tu::text(r, "program_title");
        // Left empty without the edit right; otherwise it holds its own copy of the report for the
        // deletion.
        std::function<void()> del;
        if (canEdit)
            del = [self, r] {
                if (self)
                    detach(self->deleteReport(r));
            };
        return new TrainingFileCard(r, program.isEmpty() ? QStringLiteral("Training in general") : program, del);
    }, columns, QMargins(gutter, 16, gutter, canEdit ? 96 : 32), header), true);
}

// Both arguments are taken by value, so they outlive the card that started the call. The list is
// read again after the page closes, since attendance or feedback may have changed there.
QCoro::Task<> TrainingCalendarScreen::open(QJsonObject programme, QString focus)
{
    QPointer<TrainingCalendarScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args{{QLatin1String(training_routes::argProgramId), programme.value(QStringLiteral("id")).toInteger()}};
    // The focus is sent along just when there is one, so the page can tell "no preference" from a
    // named section.
    if (!focus.isEmpty())
        args.insert(QLatin1String(training_routes::argFocus), focus);
    auto page = crmNavPageRoute(nav, training_routes::program(), args);
    co_await std::move(page);
    if (!self)
        co_return;
    // Emitted before the reload and whether or not the screen is live, so it marks the return
    // itself and not fresh data.
    emit returned();
    if (m_live->isLive())
        co_await load();
}

QCoro::Task<> TrainingCalendarScreen::schedule()
{
    QPointer<TrainingCalendarScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // A selected day beats the default, even a past one, because the person picked it.
    const QDate start = m_selected.value_or(defaultDay());
    QVariantMap args{{QLatin1String(training_routes::argCategories), categories()},
                     {QLatin1String(training_routes::argDay), start.toString(Qt::ISODate)}};
    auto page = crmNavPageRoute(nav, training_routes::editor(), args);
    const QVariant result = co_await std::move(page);
    // An invalid or null result means the editor closed without saving, and the view then stays as
    // it was.
    if (!self || !result.isValid() || result.isNull())
        co_return;
    const QJsonObject saved = QJsonObject::fromVariantMap(result.toMap());
    msg(QStringLiteral("Program scheduled."));
    // Moves to the month of the new programme so that it is in view after the reload; an old
    // selection would hide it unless it ran that day. If the saved record has no readable first
    // day, the view does not move.
    if (const auto first = tu::trainingDay(saved)) {
        m_month = QDate(first->year(), first->month(), 1);
        m_selected.reset();
    }
    co_await load();
}

QCoro::Task<> TrainingCalendarScreen::uploadReport()
{
    QPointer<TrainingCalendarScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantList programs;
    // Offers programmes that have started and sends three fields of each, which keeps the route
    // arguments small.
    for (const QJsonObject &p : ran())
        programs << QVariantMap{{"id", p.value(QStringLiteral("id")).toVariant()},
                                {"title", p.value(QStringLiteral("title")).toVariant()},
                                {"start_at", p.value(QStringLiteral("start_at")).toVariant()}};
    QVariantMap args{{QLatin1String(training_routes::argKind), QStringLiteral("report")},
                     {QLatin1String(training_routes::argPrograms), programs},
                     {QLatin1String(training_routes::argCategories), QStringList()}};
    auto page = crmNavPageRoute(nav, training_routes::upload(), args);
    const QVariant result = co_await std::move(page);
    if (!self || result.toBool() != true)
        co_return;
    msg(QStringLiteral("Report uploaded."));
    // The two reads are started without waiting for each other, so a slow or failed one does not
    // hold up the other.
    detach(loadReports());
    detach(load());
}

QCoro::Task<> TrainingCalendarScreen::deleteReport(QJsonObject report)
{
    // While one deletion is under way a second request ends here, before a confirmation is even
    // asked.
    if (m_deleteSend->isBusy())
        co_return;
    QPointer<TrainingCalendarScreen> self(this);
    QString title = tu::text(report, "title");
    // Gives the confirmation text something to name when the title is missing or null.
    if (!report.contains(QStringLiteral("title")) || report.value(QStringLiteral("title")).isNull())
        title = QStringLiteral("This report");
    auto ask = workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Delete this report?"),
        QStringLiteral("“%1” and its files are removed. This can't be undone.").arg(title));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    const qint64 id = report.value(QStringLiteral("id")).toInteger();
    send::SendStep step = [id](QString) { return send::outcomeOf(HrmsService::deleteTrainingReport(id)); };
    auto sending = m_deleteSend->run(send::fingerprint(QByteArray::number(id)), step);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the list read again shows whether it went.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    if (sent.ok())
        msg(QStringLiteral("Report deleted."));
    co_await loadReports();
}

// A stored rating brings thanks and a reload. A dialog closed in mid-send has an unknown result,
// so the list is read again without a message. Plain cancelling changes nothing and costs no
// request.
QCoro::Task<> TrainingCalendarScreen::feedback(QJsonObject programme)
{
    QPointer<TrainingCalendarScreen> self(this);
    auto dialog = tu::showTrainingFeedbackDialog(this, programme);
    const tu::DialogResult result = co_await std::move(dialog);
    if (!self)
        co_return;
    if (result.record) {
        msg(QStringLiteral("Thank you — your feedback is in."));
        co_await load();
    } else if (result.closedWhileSending) {
        co_await load();
    }
}
