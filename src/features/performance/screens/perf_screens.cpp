/*
 * Builds the performance screens: goals, KRA scorecards, cycles, templates, assignment and
 * improvement plans. The base page runs fetch(), which awaits the HRMS service and stores JSON in
 * members, then asks content(), toolbar() and emptyView() to draw from those members. After each
 * await a fetch must see whether its load is still the newest before it stores anything, which
 * answerFor() tells by giving none. Taps run coroutines that push another page, wait for its
 * result and load again when it calls for that. Callbacks can fire after a screen has closed, so
 * they hold it through a QPointer and test it first.
 */
#include "features/performance/screens/perf_screens.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "features/performance/performance_routes.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/perf_picker_box.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/performance_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/models/kra_format.h"
#include "features/performance/models/pip_ui.h"
#include "features/performance/widgets/perf_controls.h"
#include "features/performance/widgets/perf_dialog.h"
#include "features/performance/widgets/pip_pieces.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using perf_page::id;
using perf_page::text;

namespace {

namespace pc = performance_common;

QLabel *label(const QString &t, QRgb color, qreal size, int weight)
{
    // Coloured through the palette: a style sheet of its own on every label of a card makes
    // each card slow to build and to show.
    QLabel *l = theme::plainLabel(t, QColor::fromRgba(color), controls::textFont(size, weight));
    // Without wrapping, a long title or description would force its card wider than the column it
    // sits in.
    l->setWordWrap(true);
    return l;
}

// A card: bold title, grey lines, an optional pill at the right and extra widgets below.
QWidget *card(const QString &title, const QStringList &lines, const QString &pill = {},
              const QColor &pillColor = {}, QList<QWidget *> extra = {},
              std::function<void()> onTap = {})
{
    // The pill appears only when it has text, and empty lines are dropped, so callers can hand in
    // optional fields as they come. The extra widgets get their parent from the layout and must
    // not be used in a second card.
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("perfCard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->addWidget(label(title, 0xFF0F172A, 14, theme::weightBold), 1);
    if (!pill.isEmpty())
        top->addWidget(new WfPill(pill, pillColor, {}, true), 0, Qt::AlignTop);
    col->addLayout(top);
    for (const QString &l : lines)
        if (!l.isEmpty())
            col->addWidget(label(l, 0xFF64748B, 12.5, theme::weightRegular));
    for (QWidget *w : extra)
        col->addWidget(w);
    // An empty onTap goes through as it is; a caller that wants a card for reading only leaves it
    // out.
    WfCard::Options o;
    o.onTap = std::move(onTap);
    return new WfCard(inner, o);
}

// Stacks the items from the top in the order given. The stretch at the end takes up spare height,
// so a short list stays at the top and its cards are not pulled apart.
QWidget *column(const QList<QWidget *> &items)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setSpacing(10);
    for (QWidget *i : items)
        col->addWidget(i);
    col->addStretch(1);
    return w;
}

// A filled button with an icon; a click runs act while screen lives.
QPushButton *primaryButton(PerfPage *screen, const QString &icon, const QString &caption,
                           const QString &name, std::function<QCoro::Task<>()> act,
                           const QColor &color = {})
{
    auto *b = new QPushButton(icons::icon(icon, Qt::white, 18), caption);
    b->setObjectName(name);
    workforce_ui::wfPrimaryButton(b, color);
    // The screen is also the connection's context, so closing it ends the connection. The click
    // handler itself cannot await, so it starts the coroutine and returns at once; act has to
    // check for itself that the screen lives after each of its own awaits.
    QPointer<PerfPage> self(screen);
    QObject::connect(b, &QPushButton::clicked, screen, [self, act = std::move(act)] {
        if (self)
            detach(act());
    });
    return b;
}

// A header icon button, off while the screen loads; a click runs act while screen lives.
QWidget *headerButton(PerfPage *screen, const QString &icon, const QString &name,
                      const QString &tip, std::function<QCoro::Task<>()> act)
{
    auto *b = new HeaderIconButton(icon, Qt::white);
    b->setObjectName(name);
    b->setToolTip(tip);
    // Read once, when the button is built. The button follows the start and end of a load only
    // because the header is built again, not through a signal.
    b->setEnabled(!screen->isLoading());
    QPointer<PerfPage> self(screen);
    QObject::connect(b, &QAbstractButton::clicked, screen, [self, act = std::move(act)] {
        if (self)
            detach(act());
    });
    return b;
}

// Opens route over from with args; its result once it closed while from lives, else none.
QCoro::Task<std::optional<QVariant>> pushed(QPointer<PerfPage> from, QString route,
                                            QVariantMap args = {})
{
    // The arguments are taken by value because they must live in the coroutine's frame while the
    // other page is open; references could be gone by then.
    Navigator *nav = from ? Navigator::of(from) : nullptr;
    if (!nav)
        co_return std::nullopt;
    auto t = nav->push(route, args);
    const QVariant result = co_await std::move(t);
    // None means there was no navigator or the opener has closed. A page that closes without a
    // result still gives a value holding an invalid QVariant, so callers can tell "closed with
    // nothing" from "nobody left to tell".
    if (!from)
        co_return std::nullopt;
    co_return result;
}

// The search field of a list, showing text; each change goes to the screen's setSearch.
template <typename Screen>
QLineEdit *searchField(Screen *screen, const QString &name, const QString &hint,
                       const QString &text)
{
    // The text is set in the constructor, before the signal is connected, so building the field
    // does not call setSearch() and start a redraw in the middle of a draw.
    auto *search = new QLineEdit(text);
    // The name matters beyond styling: setSearch() of the list screens finds the field again under
    // it, so the two strings must stay the same.
    search->setObjectName(name);
    search->setPlaceholderText(hint);
    search->addAction(icons::icon(QStringLiteral("search"), QColor::fromRgba(0xFF94A3B8), 18),
                      QLineEdit::LeadingPosition);
    search->setClearButtonEnabled(true);
    QPointer<Screen> self(screen);
    QObject::connect(search, &QLineEdit::textChanged, screen, [self](const QString &t) {
        if (self)
            self->setSearch(t);
    });
    return search;
}

// Tabs over a screen's list; a pick goes to (screen->*pick)(key) while the screen lives.
template <typename Screen>
WfTabs *listTabs(Screen *screen, const QList<WfTab> &tabs, const QString &selected,
                 void (Screen::*pick)(const QString &))
{
    // The tabs keep this callback for as long as they exist, so it holds the screen through a
    // QPointer. The member pointer lets one helper serve setFilter() and setTab() of different
    // screens.
    QPointer<Screen> self(screen);
    return new WfTabs(tabs, selected, [self, pick](const QString &key) {
        if (self)
            (self.data()->*pick)(key);
    });
}

// Reads rows once into records, with each one's searched text (haystack's, lower-cased).
void readSearched(const QJsonArray &rows, QList<QJsonObject> &records, QStringList &haystacks,
                  const std::function<QString(const QJsonObject &)> &haystack)
{
    // Both lists are filled in step, so the text at index i belongs to the record at index i. An
    // entry that is not an object still takes its place as an empty record, which keeps the
    // indexes equal. The searched text is lower-cased here once, and the query has to be
    // lower-cased before it is compared.
    records.clear();
    haystacks.clear();
    records.reserve(rows.size());
    haystacks.reserve(rows.size());
    for (const QJsonValue &v : rows) {
        const QJsonObject r = v.toObject();
        records << r;
        haystacks << haystack(r).toLower();
    }
}

// A grid of the cards make builds over the screen's listed rows, built as they come into view;
// as many columns of at least minWidth as the screen's width holds.
template <typename Screen>
WfCardGrid *listedGrid(Screen *screen, QList<QJsonObject> Screen::*listed, int minWidth,
                       const QMargins &padding, std::function<QWidget *(const QJsonObject &)> make,
                       QWidget *head = nullptr, QWidget *footer = nullptr)
{
    // The card count is taken now while the cards are made later, so the screen's list must be
    // filled before this call and the grid built again after the list changes.
    QPointer<Screen> self(screen);
    // The usable width is the screen's, capped at 1472, less 32 for the side margins of 16. A
    // screen 1600 wide gives 1472 - 32 = 1440, one 1000 wide gives 968.
    const int columns = WfCardGrid::columnsFor(std::min(screen->width(), 1472) - 32, minWidth);
    return new WfCardGrid(
        int((screen->*listed).size()),
        [self, listed, make = std::move(make)](int i) -> QWidget * {
            // A card can be asked for after the screen has closed or its list has become shorter
            // than when the grid was built. An empty widget then stands in, as reading past the
            // end of the list would crash.
            if (!self || i >= (self.data()->*listed).size())
                return new QWidget;
            // A copy, because the card's callbacks may keep the row longer than the list holds it.
            const QJsonObject row = (self.data()->*listed).at(i);
            return make(row);
        },
        columns, padding, head, footer);
}

// Any status other than the two named, an empty one included, reads as not started.
QString goalStatusText(const QString &status)
{
    if (status == u"COMPLETED")
        return QStringLiteral("Completed");
    if (status == u"IN_PROGRESS")
        return QStringLiteral("In progress");
    return QStringLiteral("Not started");
}


QWidget *planCard(const QJsonObject &plan, bool showEmployee, std::function<void()> onTap)
{
    return new PipCard(plan, std::move(onTap), showEmployee);
}

// Opens the plan's own page and loads the list again whenever that page closes, whatever its
// result, since the plan may have been edited there. A plan without a readable id opens nothing.
QCoro::Task<> openPlan(QPointer<PerfPage> from, QJsonObject plan)
{
    const auto planId = id(plan.value(QStringLiteral("id")));
    if (!planId)
        co_return;
    // The id tells the page what to fetch; the record held here goes along so that the page has a
    // plan before its own fetch is answered.
    auto t = pushed(from, performance_routes::pipDetail(),
                    {{QLatin1String(performance_routes::argPlanId), *planId},
                     {QLatin1String(performance_routes::argPlan), plan.toVariantMap()}});
    const std::optional<QVariant> closed = co_await std::move(t);
    if (closed && from)
        co_await from->load();
}

} // namespace

// ---- My goals

MyGoalsScreen::MyGoalsScreen(QWidget *parent)
    : PerfCyclePage(QStringLiteral("myGoalsScreen"), QStringLiteral("My Goals"),
                    QStringLiteral("What you are measured on this cycle"), parent)
{}

// When no goals come back, the ones already held stay as they were, so a dropped load cannot empty
// the list.
QCoro::Task<> MyGoalsScreen::fetch()
{
    const std::optional<QJsonArray> goals =
        co_await fetchForCycle(false, &HrmsService::fetchMyGoals);
    if (goals)
        m_goals = *goals;
}

QWidget *MyGoalsScreen::content()
{
    QList<QWidget *> cards;
    cards << label(cycleName(), 0xFF004B93, 13, theme::weightBold);
    for (const QJsonValue &v : m_goals) {
        const QJsonObject g = v.toObject();
        // A weight that is missing or cannot be read counts as 0, so the card then says "0% of the
        // appraisal".
        const int weight = pc::readRating(g.value(QStringLiteral("weight"))).value_or(0);
        auto *badges = new QWidget;
        auto *row = new QHBoxLayout(badges);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new RatingBadge(g.value(QStringLiteral("self_rating")), QStringLiteral("self")));
        row->addWidget(new RatingBadge(g.value(QStringLiteral("manager_rating")), QStringLiteral("manager")));
        row->addStretch(1);
        cards << card(text(g, "title"),
                      {text(g, "description"), QStringLiteral("%1% of the appraisal").arg(weight)},
                      goalStatusText(text(g, "status")), QColor::fromRgba(0xFF004B93), {badges});
    }
    return column(cards);
}

QWidget *MyGoalsScreen::emptyView()
{
    return cycleEmptyView(QStringLiteral("flag"), QStringLiteral("No goals yet"),
                          QStringLiteral("Goals your manager sets for %1 appear here."),
                          QStringLiteral("No performance cycle is open yet."));
}

// ---- My KRA

MyKraScreen::MyKraScreen(QWidget *parent)
    : PerfCyclePage(QStringLiteral("myKraScreen"), QStringLiteral("My KRA"),
                    QStringLiteral("Your key result areas and their KPIs"), parent)
{}

// Without an answer both the scorecard and its score stay as they were, so the two always come
// from the same load.
QCoro::Task<> MyKraScreen::fetch()
{
    const std::optional<QJsonObject> answer =
        co_await fetchForCycle(false, &HrmsService::fetchMyKra);
    if (!answer)
        co_return;
    m_kras = answer->value(QStringLiteral("kras")).toArray();
    // Cleared first, so that an answer without a score does not leave the score of another cycle
    // in the heading. Only a JSON number counts as a score; null or a text leaves none.
    m_score.reset();
    if (answer->value(QStringLiteral("score")).isDouble())
        m_score = answer->value(QStringLiteral("score")).toDouble();
}

QWidget *MyKraScreen::content()
{
    QList<QWidget *> cards;
    QString head = cycleName();
    // One decimal is shown, so 3.456 reads "score 3.5"; without a score the heading is the cycle's
    // name alone.
    if (m_score)
        head += QStringLiteral(" · score %1").arg(QString::number(*m_score, 'f', 1));
    cards << label(head, 0xFF004B93, 13, theme::weightBold);
    // The meter gets the plain sum of the KRA weights, so 40, 35 and 25 make 100. A sum above or
    // below 100 is passed on as it is and not scaled, so that the meter can show the difference.
    int total = 0;
    for (const QJsonValue &v : m_kras)
        total += pc::readRating(v.toObject().value(QStringLiteral("weight"))).value_or(0);
    cards << new WeightMeter(total, QStringLiteral("complete"), true);
    for (const QJsonValue &v : m_kras) {
        const QJsonObject k = v.toObject();
        // The first line is the KRA's weight and each KPI adds one below it. Target and actual are
        // both formatted with the KPI's own unit, so they can be compared as read.
        QStringList lines{QStringLiteral("Weight %1%").arg(
            pc::readRating(k.value(QStringLiteral("weight"))).value_or(0))};
        for (const QJsonValue &kv : k.value(QStringLiteral("kpis")).toArray()) {
            const QJsonObject kpi = kv.toObject();
            const QString unit = text(kpi, "unit");
            lines << QStringLiteral("%1: target %2, actual %3 · %4")
                         .arg(text(kpi, "name"),
                              kra_format::kraValueLabel(kpi.value(QStringLiteral("target")), unit),
                              kra_format::kraValueLabel(kpi.value(QStringLiteral("actual")), unit),
                              kra_format::kraDirectionLabel(text(kpi, "direction")));
        }
        // The title heads the card; the name is the fallback, so a KRA without a title does not
        // get an empty heading.
        cards << card(text(k, "title").isEmpty() ? text(k, "name") : text(k, "title"), lines);
    }
    return column(cards);
}

QWidget *MyKraScreen::emptyView()
{
    const QString later = QStringLiteral("Your KRA scorecard appears here once HR assigns it.");
    return cycleEmptyView(QStringLiteral("flag"), QStringLiteral("No KRAs assigned"), later, later);
}

// ---- Performance cycles

PerformanceCycleScreen::PerformanceCycleScreen(QWidget *parent)
    : PerfPage(QStringLiteral("performanceCycleScreen"), QStringLiteral("Performance Cycles"),
               QStringLiteral("The periods goals, KRAs and reviews are filed against"), parent)
{
    // The guard has to exist before resolvePermissions() starts, because drawing the New cycle
    // button uses it. No widget is given to lock; the buttons are handed to the guard one by one
    // in newCycleButton().
    m_send = perf_page::sendGuard(this, nullptr, QStringLiteral("the cycle"),
                                  QStringLiteral("created"));
    // Starts before the first frame; the load runs independently.
    detach(resolvePermissions());
}

// Finds out whether the user may add cycles. Until the answer comes, m_mayEdit decides the drawing
// as it stands, and the answer leads to a new draw, because the button sits in the header or the
// empty view and not in the rows.
QCoro::Task<> PerformanceCycleScreen::resolvePermissions()
{
    QPointer<PerformanceCycleScreen> self(this);
    auto t = Hrms::canEdit(QStringLiteral("performance_cycles"));
    const bool may = co_await std::move(t);
    // While the answer was awaited the screen may have been destroyed or its session may have
    // ended. The pointer is tested first, as live() reads a member of the screen.
    if (!self || !live()->isLive())
        co_return;
    m_mayEdit = may;
    render();
    // Sent after the redraw, so whoever listens finds the page already drawn with its final
    // buttons.
    emit permissionsResolved();
}

QCoro::Task<> PerformanceCycleScreen::fetch()
{
    const int run = fetchRun(); // a newer load drops this one's answers
    const std::optional<QJsonArray> cycles =
        co_await answerFor(run, HrmsService::fetchPerformanceCycles());
    if (cycles)
        m_cycles = *cycles;
}

// Builds a new button at each call, because the header and the empty view can both want one in the
// same draw and a widget can only have one parent. Each is handed to the send guard, so a button
// drawn later is covered like the first.
QWidget *PerformanceCycleScreen::newCycleButton()
{
    QPushButton *b = primaryButton(this, QStringLiteral("add"), QStringLiteral("New cycle"),
                                   QStringLiteral("newCycle"), [this] { return newCycle(); });
    m_send->addControl(b);
    return b;
}

QList<QWidget *> PerformanceCycleScreen::actions()
{
    if (!m_mayEdit)
        return {};
    return {newCycleButton()};
}

QWidget *PerformanceCycleScreen::content()
{
    QList<QWidget *> cards;
    for (const QJsonValue &v : m_cycles) {
        const QJsonObject cy = v.toObject();
        // The pill is worked out from the cycle's dates, while the server's own status is a
        // separate line below; the two can differ. Only a running cycle is green, upcoming and
        // past ones share the grey.
        const pc::PerfWhen when = pc::perfWhen(text(cy, "start_date"), text(cy, "end_date"));
        const QString state = when == pc::PerfWhen::Upcoming  ? QStringLiteral("Upcoming")
                              : when == pc::PerfWhen::Running ? QStringLiteral("Running")
                                                              : QStringLiteral("Over");
        cards << card(text(cy, "name"),
                      {pc::perfSpan(text(cy, "start_date"), text(cy, "end_date")),
                       pc::perfWhenLine(text(cy, "start_date"), text(cy, "end_date")),
                       text(cy, "status")},
                      state,
                      QColor::fromRgba(when == pc::PerfWhen::Running ? 0xFF0E9F6E : 0xFF64748B));
    }
    return column(cards);
}

QWidget *PerformanceCycleScreen::emptyView()
{
    return new WfEmpty(QStringLiteral("event_repeat"), QStringLiteral("No cycles yet"),
                       QStringLiteral("Goals and reviews are filed against a cycle."),
                       m_mayEdit ? newCycleButton() : nullptr);
}

// Asks for name and dates in a dialog, sends the new cycle through the guard, then loads the list
// again. The coroutine is suspended twice before the load, in the dialog and in the send, and the
// screen may close during either, so self is tested after both.
QCoro::Task<> PerformanceCycleScreen::newCycle()
{
    // No dialog is opened while a cycle is still being sent, so nobody fills in a form that could
    // not be sent.
    if (m_send->isBusy())
        co_return;
    QPointer<PerformanceCycleScreen> self(this);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    const auto field = [&](const QString &caption, const QString &name, const QString &hint) {
        col->addWidget(label(caption, 0xFF64748B, 12, theme::weightSemiBold));
        auto *e = new QLineEdit;
        e->setObjectName(name);
        e->setPlaceholderText(hint);
        col->addWidget(e);
        return e;
    };
    QLineEdit *name = field(QStringLiteral("Name"), QStringLiteral("cycleName"),
                            QStringLiteral("e.g. FY 2025-26"));
    QLineEdit *start = field(QStringLiteral("Start date"), QStringLiteral("cycleStart"),
                             QStringLiteral("yyyy-mm-dd"));
    QLineEdit *end = field(QStringLiteral("End date"), QStringLiteral("cycleEnd"),
                           QStringLiteral("yyyy-mm-dd"));
    WfFormDialog *dialog = pc::perfDialog(this, {content, QStringLiteral("Create"),
                                                 QStringLiteral("event_repeat"),
                                                 QStringLiteral("New cycle")});
    // Create is on only with a name that is not blank, two real ISO dates and a start no later
    // than the end. 2025-04-01 to 2025-04-01 passes as a one-day cycle; 2026-03-31 to 2025-04-01
    // does not, nor does 2025-02-30, which is no date.
    const auto check = [=] {
        const QDate s = QDate::fromString(start->text().trimmed(), Qt::ISODate);
        const QDate e = QDate::fromString(end->text().trimmed(), Qt::ISODate);
        pc::setPerfDialogAction(dialog, QStringLiteral("Create"),
                                !name->text().trimmed().isEmpty() && s.isValid() && e.isValid() &&
                                    s <= e);
    };
    for (QLineEdit *e : {name, start, end})
        connect(e, &QLineEdit::textChanged, dialog, check);
    // Run once by hand, since no text has changed yet and Create would otherwise keep its first
    // state over empty fields.
    check();
    // The texts are copied at the moment of acceptance, while the fields surely exist. They are
    // locals of this coroutine, which stays suspended until the dialog ends, so the handler may
    // write to them by reference.
    QString n, s, e;
    connect(dialog, &QDialog::accepted, dialog, [&] {
        n = name->text().trimmed();
        s = start->text().trimmed();
        e = end->text().trimmed();
    });
    auto run = pc::runPerfDialog(dialog, this);
    const bool yes = co_await std::move(run);
    // An empty name means that the acceptance handler never ran or had nothing to give, so nothing
    // is sent.
    if (!self || !yes || n.isEmpty())
        co_return;
    // The values are captured by copy, so the step does not depend on this coroutine's locals. The
    // guard supplies the key, which goes out with the request.
    send::SendStep step = [n, s, e](QString key) {
        return send::outcomeOf(HrmsService::createPerformanceCycle(n, s, e, key));
    };
    // The fingerprint is taken over the same three values that the step sends. A field added to
    // the request has to be added here too, or two different cycles would look like one request to
    // the guard.
    const QJsonObject body{{"name", n}, {"start_date", s}, {"end_date", e}};
    auto sending = m_send->run(send::fingerprint(body), step);
    const send::Outcome sent = co_await std::move(sending);
    // A send that failed or was ignored ends here and the list stays as it is. Success and a
    // time-out both go on to load again, but only success is announced.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    // After a time-out the list read again shows whether the cycle is there.
    if (sent.ok())
        workforce_ui::wfSnack(this, QStringLiteral("Cycle created"));
    co_await load();
}

// ---- KRA templates

KraTemplateScreen::KraTemplateScreen(QWidget *parent)
    : PerfPage(QStringLiteral("kraTemplateScreen"), QStringLiteral("KRA Templates"),
               QStringLiteral("Scorecards by department or designation"), parent)
{}

// Asks for the three lists one after the other and stores them only once all have come. A failure
// or a newer load part-way leaves the earlier set whole, so templates are never shown beside
// departments of another load.
QCoro::Task<> KraTemplateScreen::fetch()
{
    const int run = fetchRun(); // a newer load drops this one's answers
    const std::optional<QJsonArray> departments =
        co_await answerFor(run, HrmsService::fetchDepartments());
    if (!departments)
        co_return;
    const std::optional<QJsonArray> designations =
        co_await answerFor(run, HrmsService::fetchDesignations());
    if (!designations)
        co_return;
    const std::optional<QJsonArray> templates =
        co_await answerFor(run, HrmsService::fetchKraTemplates());
    if (!templates)
        co_return;
    m_departments = *departments;
    m_designations = *designations;
    m_templates = *templates;
    // Nothing here sets it back, so after one complete load the editor stays within reach even
    // when a later reload fails; it then picks from the lists held.
    m_listsRead = true;
}

QWidget *KraTemplateScreen::content()
{
    QList<QWidget *> cards;
    for (const QJsonValue &v : m_templates) {
        const QJsonObject t = v.toObject();
        const QJsonArray kras = t.value(QStringLiteral("kras")).toArray();
        // Weights are summed for each template on its own; one that cannot be read adds 0.
        int total = 0;
        for (const QJsonValue &k : kras)
            total += pc::readRating(k.toObject().value(QStringLiteral("weight"))).value_or(0);
        // Only DESIGNATION takes the designation's name; any other scope shows the department's,
        // which may be empty, and then the line is left out.
        QString scope = text(t, "scope") == u"DESIGNATION" ? text(t, "designation_name")
                                                           : text(t, "department_name");
        QPointer<KraTemplateScreen> self(this);
        // The plural follows the count: 1 gives "1 KRA", 0 and 3 give "0 KRAs" and "3 KRAs". The
        // tap handler keeps its own copy of the template, since m_templates may be replaced while
        // the card is still there.
        cards << card(text(t, "name"),
                      {scope, QStringLiteral("%1 KRA%2").arg(kras.size()).arg(kras.size() == 1 ? "" : "s")},
                      text(t, "scope"), QColor::fromRgba(0xFF004B93),
                      {new WeightMeter(total, QStringLiteral("saved"), true)}, [self, t] {
                          if (self)
                              detach(self->openEditor(t));
                      });
    }
    return column(cards);
}

QList<QWidget *> KraTemplateScreen::actions()
{
    // headerButton() already turns the button off during a load. The check on the lists can only
    // turn it off as well, never on again, so both conditions have to hold before it can be
    // clicked.
    QWidget *add =
        headerButton(this, QStringLiteral("add"), QStringLiteral("newKraTemplate"),
                     QStringLiteral("New template"), [this] { return openEditor(std::nullopt); });
    // Off until the departments and designations have come: the editor picks from them, and
    // their failure is the page's, told with Try again.
    if (!m_listsRead)
        add->setEnabled(false);
    return {add};
}

// With a template the editor opens on it, with none it starts a new one. The argument for the
// template is left out altogether in that case, not sent empty.
QCoro::Task<> KraTemplateScreen::openEditor(std::optional<QJsonObject> tmpl)
{
    QVariantMap args{{QLatin1String(performance_routes::argDepartments), m_departments.toVariantList()},
                     {QLatin1String(performance_routes::argDesignations), m_designations.toVariantList()}};
    if (tmpl)
        args.insert(QLatin1String(performance_routes::argTemplate), tmpl->toVariantMap());
    auto t = pushed(this, performance_routes::kraTemplateEditor(), args);
    const std::optional<QVariant> result = co_await std::move(t);
    // Only a true result loads again. Closing the editor without a result gives an invalid
    // QVariant, which reads as false, so the list is left alone.
    if (result && result->toBool())
        co_await load();
}

QWidget *KraTemplateScreen::emptyView()
{
    return new WfEmpty(QStringLiteral("dashboard_customize"), QStringLiteral("No KRA templates yet"),
                       QStringLiteral("A template gives a department or designation its KRAs."));
}

// ---- KRA assignment

AssignKraScreen::AssignKraScreen(QWidget *parent)
    : PerfCyclePage(QStringLiteral("assignKraScreen"), QStringLiteral("Assign KRA"),
                    QStringLiteral("Who has a scorecard for the cycle"), parent)
{}

// The order matters: the cycles give m_cycle, which the last request needs, and the departments
// fill the picker even when there is no cycle. Only the rows are asked for at each load.
QCoro::Task<> AssignKraScreen::fetch()
{
    const int run = fetchRun(); // a newer load drops this one's answers
    // Each list is kept once it has come, so a failure of the other asks only for that one
    // again and the picker of the list that came is not said to have failed.
    if (m_cycles.isEmpty()) {
        // Asked for while the list is empty and not by m_cyclesRead, so an answer without cycles
        // is asked for again at the next load and a cycle created meanwhile is found.
        const std::optional<CycleChoice> cycles = co_await fetchCycles(run, true);
        if (!cycles)
            co_return;
        takeCycles(*cycles);
        m_cyclesRead = true;
    }
    if (!m_departmentsRead) {
        const std::optional<QJsonArray> departments =
            co_await answerFor(run, HrmsService::fetchDepartments());
        if (!departments)
            co_return;
        m_departments = *departments;
        m_departmentsRead = true;
    }
    // Without a cycle there is nothing to ask the status for, and the rows held are left as they
    // are.
    if (!m_cycle)
        co_return;
    // An empty m_department asks for all departments; the picker's "All departments" leads to
    // this.
    const std::optional<QJsonObject> answer =
        co_await answerFor(run, HrmsService::fetchKraAssignStatus(*m_cycle, m_department));
    if (!answer)
        co_return;
    const QJsonObject &status = *answer;
    m_rows = status.value(QStringLiteral("rows")).toArray();
    // The fields are joined with line breaks, which a single-line search field cannot contain, so
    // a query never matches across the end of a name and the start of a code.
    readSearched(m_rows, m_rowRecords, m_rowHaystacks, [](const QJsonObject &r) {
        return rowName(r) + QLatin1Char('\n') + text(r, "employee_code") + QLatin1Char('\n') +
               text(r, "department_name");
    });
    m_assigned = status.value(QStringLiteral("assigned_count")).toInt();
}

// Gives the rows that pass both the tab and the search, in the server's order. A blank search lets
// every row through, and the query is trimmed and lower-cased to fit the stored texts.
QList<QJsonObject> AssignKraScreen::shown() const
{
    const QString q = m_search.trimmed().toLower();
    QList<QJsonObject> out;
    out.reserve(m_rowRecords.size());
    for (qsizetype i = 0; i < m_rowRecords.size(); ++i) {
        const QJsonObject &r = m_rowRecords.at(i);
        // Only a true boolean counts as assigned. A missing field, null or the text "true" puts
        // the row under Missing.
        const bool assigned = r.value(QStringLiteral("assigned")) == QJsonValue(true);
        if ((m_filter == u"ASSIGNED" && !assigned) || (m_filter == u"MISSING" && assigned))
            continue;
        if (!q.isEmpty() && !m_rowHaystacks.at(i).contains(q))
            continue;
        out << r;
    }
    return out;
}

// The toolbar is not built again by a redraw of the rows, so the tabs are told of the choice here;
// m_tabs is empty until the toolbar has been drawn once.
void AssignKraScreen::setFilter(const QString &filter)
{
    m_filter = filter;
    if (m_tabs)
        m_tabs->setSelectedKey(filter);
    renderRows();
}

// The text is stored before the redraw, because content() filters by m_search and not by the
// field. Before the first toolbar there is no field, and null is passed.
void AssignKraScreen::setSearch(const QString &search)
{
    m_search = search;
    renderKeepingField(m_toolbar ? m_toolbar->findChild<QLineEdit *>(QStringLiteral("assignSearch")) : nullptr,
                       search);
}

QCoro::Task<> AssignKraScreen::pickDepartment(std::optional<qint64> departmentId)
{
    // Set before the load, as fetch() reads it for its request. The load counts as another view
    // because the rows held belong to the department picked before and must not be shown under the
    // new one.
    m_department = departmentId;
    co_await load(LoadedStateView::LoadKind::OtherView);
}

QWidget *AssignKraScreen::toolbar()
{
    QPointer<AssignKraScreen> self(this);
    if (!m_toolbar) {
        // Kept across redraws so that the search field keeps its focus while typing.
        m_toolbar = new QWidget;
        auto *col = new QVBoxLayout(m_toolbar);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        // The pickers and tabs have a container of their own, so they can be thrown away and
        // rebuilt at each draw while the search field beside them stays the same widget.
        m_pickers = new QWidget;
        m_pickers->setLayout(new QHBoxLayout);
        m_pickers->layout()->setContentsMargins(0, 0, 0, 0);
        col->addWidget(m_pickers);
        col->addWidget(searchField(this, QStringLiteral("assignSearch"),
                                   QStringLiteral("Search name, code or department"), m_search));
    }
    // Pickers and tabs follow the last answer.
    QLayout *row = m_pickers->layout();
    clearLayout(row, LayoutClear::Delete);
    // The cast relies on the layout having been created as a QHBoxLayout where m_pickers was made;
    // change both together.
    static_cast<QHBoxLayout *>(row)->setSpacing(10);
    // Until the cycles and departments have come, the pickers say they are loading or could
    // not be loaded (the failure's Try again is below), never a choice.
    const bool failed = !isLoading() && error();
    // Each picker tells its own state. When the cycles came and the departments failed, this one
    // offers its choices while the other says that it could not be loaded. An error counts only
    // once the load has ended, so a retry reads as loading again.
    row->addWidget(cyclePicker(m_cyclesRead ? QString()
                               : failed    ? QStringLiteral("Cycles could not be loaded")
                                           : QStringLiteral("Loading cycles…")));
    QList<DropdownItem> items;
    // 0 stands for "All departments", as a dropdown item needs a value and "no department" has
    // none. The item appears only once the list has come, so it is never the only choice during a
    // load.
    if (m_departmentsRead)
        items << DropdownItem{QVariant(qlonglong(0)), QStringLiteral("All departments")};
    for (const QJsonValue &v : m_departments) {
        const QJsonObject d = v.toObject();
        // A department without a readable id is left out, since picking it could not be told from
        // another choice.
        if (const auto did = id(d.value(QStringLiteral("id"))))
            items << DropdownItem{QVariant(qlonglong(*did)), text(d, "name")};
    }
    QWidget *departments =
        pickerBox(QStringLiteral("assignDepartmentPicker"), QStringLiteral("Department"),
                  QStringLiteral("apartment"),
                  m_departmentsRead ? QString()
                  : failed          ? QStringLiteral("Departments could not be loaded")
                                    : QStringLiteral("Loading departments…"),
                  items,
                  m_departmentsRead ? QVariant(qlonglong(m_department.value_or(0))) : QVariant(),
                  [self](const QVariant &v) {
                      if (!self)
                          return;
                      // Turns the item's value back into a filter: 0 becomes none, 7 becomes
                      // department 7. Picking the one already chosen does nothing, which spares a
                      // load that would replace the rows with placeholders.
                      const qlonglong d = v.toLongLong();
                      const std::optional<qint64> next =
                          d ? std::optional<qint64>(d) : std::nullopt;
                      if (next != self->m_department)
                          detach(self->pickDepartment(next));
                  });
    departments->setEnabled(m_departmentsRead);
    row->addWidget(departments);
    // Counted over all rows held, whatever the search or tab. With 12 rows and 5 of them assigned
    // the tabs say All 12, Missing 7 and Assigned 5.
    int assigned = 0;
    for (const QJsonValue &v : m_rows)
        assigned += v.toObject().value(QStringLiteral("assigned")) == QJsonValue(true) ? 1 : 0;
    // Counts of the rows on show; without them (a first load, another pick's load or failure)
    // the tabs' names alone.
    const bool counted = answerOnShow();
    // An int would show 0 during a first load, which reads as an answer; none leaves the number
    // off the tab.
    const auto count = [counted](int n) { return counted ? std::optional<int>(n) : std::nullopt; };
    WfTabs *tabs = listTabs(
        this,
        {WfTab{QStringLiteral("ALL"), QStringLiteral("All"), {}, {}, count(int(m_rows.size()))},
         WfTab{QStringLiteral("MISSING"),
               QStringLiteral("Missing"),
               {},
               {},
               count(int(m_rows.size()) - assigned)},
         WfTab{QStringLiteral("ASSIGNED"), QStringLiteral("Assigned"), {}, {}, count(assigned)}},
        m_filter, &AssignKraScreen::setFilter);
    tabs->setObjectName(QStringLiteral("assignFilter"));
    row->addWidget(tabs);
    // The earlier tabs went with the cleared layout, so the member has to point to the new ones
    // before setFilter() uses it again.
    m_tabs = tabs;
    return m_toolbar;
}

QWidget *AssignKraScreen::content()
{
    // Kept in a member because the grid comes back for its rows by index while the user scrolls.
    // It has to be filled before listedGrid() takes its size.
    m_listed = shown();
    QPointer<AssignKraScreen> self(this);
    // The numbers here cover the whole cycle and department, not the search: the server's assigned
    // count over all rows held. The label then goes into one of the two layouts below, which takes
    // it over.
    auto *head = label(QStringLiteral("%1 · %2 of %3 assigned")
                           .arg(cycleName())
                           .arg(m_assigned)
                           .arg(m_rows.size()),
                       0xFF004B93, 13, theme::weightBold);
    // There are rows, but the search or the tab leaves none of them. This is drawn as content and
    // not as the empty view, so the heading with its counts stays in place.
    if (m_listed.isEmpty()) {
        auto *none = new QWidget;
        auto *col = new QVBoxLayout(none);
        col->setContentsMargins(16, 16, 16, 16);
        col->addWidget(head);
        col->addWidget(new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nobody matches"),
                                   QStringLiteral("Change the search or the filter.")));
        // The grid on the other path scrolls its cards itself; this path has no grid and brings a
        // scroll area of its own.
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(none);
        auto *holder = new QWidget;
        auto *hl = new QVBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(scroll);
        return holder;
    }
    if (!m_listed.isEmpty()) {
        // The opener gets a copy of the first row as listed at this draw, so the search and filter
        // in force decide whose scorecard it opens.
        const QJsonObject first = m_listed.first();
        screen_openers::declare(this, QStringLiteral("scorecard"), [self, first] {
            if (self)
                detach(self->openEditor(first));
        });
    }
    // Columns are at least 420 wide here, and the heading goes in as the grid's head, so it
    // belongs to the grid and not to a layout around it.
    auto *grid = listedGrid(
        this, &AssignKraScreen::m_listed, 420, QMargins(16, 12, 16, 32),
        [self](const QJsonObject &r) -> QWidget * {
            const bool assigned = r.value(QStringLiteral("assigned")) == QJsonValue(true);
            return card(rowName(r), {text(r, "employee_code"), text(r, "department_name")},
                        assigned ? QStringLiteral("Assigned") : QStringLiteral("Missing"),
                        QColor::fromRgba(assigned ? 0xFF0E9F6E : 0xFFB45309), {}, [self, r] {
                            if (self)
                                detach(self->openEditor(r));
                        });
        },
        head);
    grid->setObjectName(QStringLiteral("assignGrid"));
    return grid;
}

// Takes the first name that is not blank: display name, full name, then the employee code. The
// card, the search text and the editor's title argument all use this, so what is read on the card
// is also what a search finds.
QString AssignKraScreen::rowName(const QJsonObject &r)
{
    QString name = text(r, "display_name").trimmed();
    if (name.isEmpty())
        name = text(r, "full_name").trimmed();
    if (name.isEmpty())
        name = text(r, "employee_code");
    return name;
}

QCoro::Task<> AssignKraScreen::openEditor(QJsonObject row)
{
    const auto employee = id(row.value(QStringLiteral("employee")));
    // Nothing opens without a navigator, a readable employee id and a chosen cycle; the ids are
    // dereferenced below, so this test has to come first.
    if (!Navigator::of(this) || !employee || !m_cycle)
        co_return;
    // The cycle's name is looked up by id for the editor and stays empty when no cycle matches.
    // m_cycle is known to be set here, so a cycle without an id cannot match by both being empty.
    QString cycle;
    for (const QJsonValue &v : m_cycles)
        if (id(v.toObject().value(QStringLiteral("id"))) == m_cycle)
            cycle = text(v.toObject(), "name");
    const QVariantMap args{{QLatin1String(performance_routes::argEmployeeId), qlonglong(*employee)},
                           {QLatin1String(performance_routes::argFullName), rowName(row)},
                           {QLatin1String(performance_routes::argCycleId), qlonglong(*m_cycle)},
                           {QLatin1String(performance_routes::argCycleName), cycle}};
    auto t = pushed(this, performance_routes::employeeKraEditor(), args);
    const std::optional<QVariant> result = co_await std::move(t);
    if (result && result->toBool())
        co_await load();
}

QWidget *AssignKraScreen::emptyView()
{
    return cycleEmptyView(QStringLiteral("assignment_ind"), QStringLiteral("Nobody to assign"),
                          QStringLiteral("No employees match this cycle and department."),
                          QStringLiteral("No performance cycle exists yet."));
}

// ---- My PIP

MyPipScreen::MyPipScreen(QWidget *parent)
    : PerfPage(QStringLiteral("myPipScreen"), QStringLiteral("My PIP"),
               QStringLiteral("Improvement plans for you and the ones you review"), parent)
{}

// Stores both lists from one answer and then settles which tab can be shown.
QCoro::Task<> MyPipScreen::fetch()
{
    const int run = fetchRun(); // a newer load drops this one's answers
    const std::optional<QJsonObject> answer = co_await answerFor(run, HrmsService::fetchMyPips());
    if (!answer)
        co_return;
    m_mine = answer->value(QStringLiteral("mine")).toArray();
    m_reviewing = answer->value(QStringLiteral("reviewing")).toArray();
    // Somebody with no plan of their own but 2 to review starts on Reviewing. This happens at the
    // first answered load only; later the same numbers leave the tab where the user put it.
    if (m_firstLoad && m_mine.isEmpty() && !m_reviewing.isEmpty())
        m_tab = QStringLiteral("reviewing");
    // Without plans to review the toolbar draws no tabs, so a screen left on Reviewing could not
    // be switched back by hand.
    if (m_reviewing.isEmpty())
        m_tab = QStringLiteral("mine");
    // Reached only when an answer was stored. A load that fails or is overtaken leaves the choice
    // of the first tab to the next one.
    m_firstLoad = false;
}

// Draws the whole page, not just the rows: the tabs are built anew at each draw, and the new tab
// may need the empty view where the old one had cards.
void MyPipScreen::setTab(const QString &tab)
{
    m_tab = tab;
    render();
}

// Looks only at the list of the chosen tab. Mine can be empty while Reviewing is not, and the page
// then shows the empty view under the tabs.
bool MyPipScreen::hasContent() const
{
    return !(m_tab == u"reviewing" ? m_reviewing : m_mine).isEmpty();
}

QWidget *MyPipScreen::toolbar()
{
    if (m_reviewing.isEmpty())
        return nullptr;
    return listTabs(
        this,
        {WfTab{QStringLiteral("mine"), QStringLiteral("Mine"), {}, {}, int(m_mine.size())},
         WfTab{QStringLiteral("reviewing"),
               QStringLiteral("Reviewing"),
               {},
               {},
               int(m_reviewing.size())}},
        m_tab, &MyPipScreen::setTab);
}

QWidget *MyPipScreen::content()
{
    QList<QWidget *> cards;
    // The employee is named on the card only for plans under review; on one's own plans it would
    // be the reader each time.
    const bool reviewing = m_tab == u"reviewing";
    QPointer<PerfPage> self(this);
    for (const QJsonValue &v : reviewing ? m_reviewing : m_mine) {
        const QJsonObject plan = v.toObject();
        cards << planCard(plan, reviewing, [self, plan] { detach(openPlan(self, plan)); });
    }
    return column(cards);
}

QWidget *MyPipScreen::emptyView()
{
    return new WfEmpty(QStringLiteral("trending_up"), QStringLiteral("No improvement plans"),
                       QStringLiteral("Nothing is open for you right now."));
}

// ---- Manage PIP

ManagePipScreen::ManagePipScreen(QWidget *parent)
    : PerfPage(QStringLiteral("managePipScreen"), QStringLiteral("Manage PIPs"),
               QStringLiteral("Performance Improvement Plans across the company"), parent)
{}

// A count that is missing or not a number reads as 0, so the figures can be drawn before the first
// answer.
int ManagePipScreen::count(const char *key) const
{
    const QJsonValue v = m_counts.value(QLatin1String(key));
    return v.isDouble() ? v.toInt() : 0;
}

// The overdue figure is left out at 0. With 5 active, none overdue and 1 draft the header shows "5
// active" and "1 draft"; 2 overdue would add "2 past end date" between them in its own colour.
QList<WfStat> ManagePipScreen::stats()
{
    QList<WfStat> out{WfStat{QString::number(count("ACTIVE")), QStringLiteral("active"), {}}};
    if (count("overdue") > 0)
        out << WfStat{QString::number(count("overdue")), QStringLiteral("past end date"),
                      QColor::fromRgba(0xFFFFB4B4)};
    out << WfStat{QString::number(count("DRAFT")),
                  count("DRAFT") == 1 ? QStringLiteral("draft") : QStringLiteral("drafts"), {}};
    return out;
}

// The right to edit comes with the plans' answer in fetch(), so it is the last stored answer that
// decides whether the button is drawn.
QWidget *ManagePipScreen::floatingAction()
{
    if (!m_mayEdit)
        return nullptr;
    return primaryButton(
        this, QStringLiteral("add"), QStringLiteral("New PIP"), QStringLiteral("newPip"),
        [this] { return newPlan(); }, QColor::fromRgba(0xFF004B93));
}

// Everything taken from the answer is stored in one go after the only await, so plans, counts and
// the right to edit belong together, and a draw never meets lists of different lengths.
QCoro::Task<> ManagePipScreen::fetch()
{
    const int run = fetchRun(); // a newer load drops this one's answers
    const std::optional<QJsonObject> got = co_await answerFor(run, HrmsService::fetchPips());
    if (!got)
        co_return;
    const QJsonObject &answer = *got;
    m_plans = answer.value(QStringLiteral("results")).toArray();
    readSearched(m_plans, m_planRecords, m_planHaystacks, [](const QJsonObject &p) {
        QStringList parts;
        for (const char *key : {"employee_name", "employee_code", "username", "department_name", "reviewer_name"})
            parts << text(p, key);
        return parts.join(QLatin1Char('\n'));
    });
    // Status and end date are read out once per plan, at the same index as the record and its
    // search text. All four lists must be rebuilt together, as hasContent() and shown() use one
    // index for them all.
    m_planStatuses.clear();
    m_planEnds.clear();
    // Looping over a const view keeps Qt from copying the shared list.
    for (const QJsonObject &p : std::as_const(m_planRecords)) {
        m_planStatuses << text(p, "status");
        m_planEnds << text(p, "end_date");
    }
    m_counts = answer.value(QStringLiteral("counts")).toObject();
    // Only a true boolean gives the right to edit; a missing field means no.
    m_mayEdit = answer.value(QStringLiteral("can_edit")) == QJsonValue(true);
}

// As the tabs stay in place when the rows are drawn again, the chosen key is passed on to them by
// hand.
void ManagePipScreen::setTab(const QString &tab)
{
    m_tab = tab;
    if (m_tabs)
        m_tabs->setSelectedKey(tab);
    renderRows();
}

void ManagePipScreen::setSearch(const QString &search)
{
    m_search = search;
    renderKeepingField(m_toolbar ? m_toolbar->findChild<QLineEdit *>(QStringLiteral("pipSearch")) : nullptr,
                       search);
}

// Applies the same tab and search test as shown() but stops at the first match. The two must
// change together, or the page would draw a grid without cards or hide plans that match.
bool ManagePipScreen::hasContent() const
{
    const QString q = m_search.trimmed().toLower();
    for (qsizetype i = 0; i < m_planRecords.size(); ++i)
        if ((m_tab == u"ALL" || m_planStatuses.at(i) == m_tab) && (q.isEmpty() || m_planHaystacks.at(i).contains(q)))
            return true;
    return false;
}

// Works on indexes and copies the records only at the end, because the sort needs the end dates,
// which sit in a parallel list under the original index.
QList<QJsonObject> ManagePipScreen::shown() const
{
    const QString q = m_search.trimmed().toLower();
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < m_planRecords.size(); ++i) {
        if (m_tab != u"ALL" && m_planStatuses.at(i) != m_tab)
            continue;
        // One text per plan holds the searched fields, apart, so a match never spans two.
        if (!q.isEmpty() && !m_planHaystacks.at(i).contains(q))
            continue;
        kept << i;
    }
    // Active plans by end date, soonest first, undated ones last.
    if (m_tab == u"ACTIVE")
        std::stable_sort(kept.begin(), kept.end(), [this](qsizetype a, qsizetype b) {
            // When just one of the two has no end date, the dated one goes first; otherwise the
            // texts are compared, which follows the calendar for yyyy-mm-dd. Ends of 2025-09-30,
            // none and 2025-06-15 come out as June, September, none. Plans with the same date keep
            // the server's order, the sort being stable.
            const QString &ea = m_planEnds.at(a);
            const QString &eb = m_planEnds.at(b);
            if (ea.isEmpty() != eb.isEmpty())
                return eb.isEmpty();
            return ea < eb;
        });
    QList<QJsonObject> out;
    out.reserve(kept.size());
    for (const qsizetype i : kept)
        out << m_planRecords.at(i);
    return out;
}

QWidget *ManagePipScreen::toolbar()
{
    if (!m_toolbar) {
        // Kept across redraws so that the search field keeps its focus while typing.
        m_toolbar = new QWidget;
        QLineEdit *search =
            searchField(this, QStringLiteral("pipSearch"),
                        QStringLiteral("Search name, code, department, reviewer"), m_search);
        // The tabs get a slot of their own, so that replacing them at each draw leaves the search
        // field alone.
        m_tabsSlot = new QWidget;
        auto *slot = new QVBoxLayout(m_tabsSlot);
        slot->setContentsMargins(0, 0, 0, 0);
        // A plain QBoxLayout and not a QVBoxLayout, because its direction is switched below when
        // the screen is wide enough.
        auto *row = new QBoxLayout(QBoxLayout::TopToBottom, m_toolbar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(m_tabsSlot);
        row->addStretch(1);
        row->addWidget(search);
        m_tabsSlot->setObjectName(QStringLiteral("pipTabsSlot"));
        search->setMaximumWidth(QWIDGETSIZE_MAX);
        m_toolbar->setProperty("wideLayout", false);
    }
    // The tabs carry the counts of the answer on show; without one, their names alone.
    auto *slot = static_cast<QVBoxLayout *>(m_tabsSlot->layout());
    // The old tabs are removed before new ones are added, since this runs at each toolbar draw and
    // they would pile up in the slot.
    clearLayout(slot, LayoutClear::Delete);
    const bool counted = answerOnShow();
    const auto told = [counted](int n) { return counted ? std::optional<int>(n) : std::nullopt; };
    WfTabs *tabs = listTabs(
        this,
        {WfTab{QStringLiteral("ACTIVE"), QStringLiteral("Active"), {}, {}, told(count("ACTIVE"))},
         WfTab{QStringLiteral("DRAFT"), QStringLiteral("Drafts"), {}, {}, told(count("DRAFT"))},
         WfTab{QStringLiteral("CLOSED"), QStringLiteral("Closed"), {}, {}, told(count("CLOSED"))},
         WfTab{QStringLiteral("ALL"), QStringLiteral("All"), {}, {}, told(int(m_plans.size()))}},
        m_tab, &ManagePipScreen::setTab);
    tabs->setObjectName(QStringLiteral("pipTabs"));
    slot->addWidget(tabs);
    m_tabs = tabs;
    // Tabs left and search right from 860 of content.
    auto *row = static_cast<QBoxLayout *>(m_toolbar->layout());
    // The same width the grid reckons with: a screen 892 wide leaves 860 and puts tabs and search
    // side by side, one of 891 leaves 859 and stacks them. It is measured when the toolbar is
    // drawn, so a new width takes effect at the next draw.
    const bool wide = std::min(width(), 1472) - 32 >= 860;
    row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_tabsSlot->setFixedWidth(wide ? 460 : QWIDGETSIZE_MAX);
    if (wide)
        m_tabsSlot->setMinimumWidth(460);
    if (QWidget *search = m_toolbar->findChild<QLineEdit *>(QStringLiteral("pipSearch"))) {
        // Tabs of 460 and a search of 340 make 800, which leaves 60 of the smallest wide layout
        // for the gaps. Both limits are set in either case, because the field is kept and would
        // otherwise hold on to the width of the other layout.
        search->setMinimumWidth(wide ? 340 : 0);
        search->setMaximumWidth(wide ? 340 : QWIDGETSIZE_MAX);
    }
    return m_toolbar;
}

QWidget *ManagePipScreen::content()
{
    // Filled before the grid is made, which takes its size from this list and reads the plans from
    // it by index later.
    m_listed = shown();
    QPointer<ManagePipScreen> self(this);
    auto *footer = new QWidget;
    // The grid's own bottom margin is 0; this blank strip gives the space after the last card and
    // scrolls along with the cards.
    footer->setFixedHeight(96);
    auto *grid = listedGrid(
        this, &ManagePipScreen::m_listed, 480, QMargins(16, 16, 16, 0),
        [self](const QJsonObject &plan) -> QWidget * {
            return new PipCard(plan, [self, plan] {
                if (self)
                    detach(openPlan(QPointer<PerfPage>(self.data()), plan));
            }, true);
        },
        nullptr, footer);
    grid->setObjectName(QStringLiteral("pipGrid"));
    return grid;
}

QList<QWidget *> ManagePipScreen::actions()
{
    return {headerButton(this, QStringLiteral("refresh"), QStringLiteral("managePipReload"),
                         QStringLiteral("Reload"), [this] { return load(); })};
}

// Opens the editor without a plan. Its result is the saved plan's status as text, and an empty one
// means there is nothing to show, so neither tab nor list changes.
QCoro::Task<> ManagePipScreen::newPlan()
{
    auto t = pushed(this, performance_routes::pipEditor());
    const std::optional<QVariant> result = co_await std::move(t);
    if (!result || result->toString().isEmpty())
        co_return;
    // The tab is switched before the load, so the page is drawn on the list where the new plan
    // belongs: ACTIVE goes to Active, any other result to Drafts.
    m_tab = result->toString() == u"ACTIVE" ? QStringLiteral("ACTIVE") : QStringLiteral("DRAFT");
    co_await load();
}

QWidget *ManagePipScreen::emptyView()
{
    // A search comes before the tab: with text in the field the list may be empty only because
    // nothing matches, and "No drafts" could then be untrue.
    QString title;
    if (!m_search.trimmed().isEmpty())
        title = QStringLiteral("No plans match");
    else if (m_tab == u"DRAFT")
        title = QStringLiteral("No drafts");
    else if (m_tab == u"CLOSED")
        title = QStringLiteral("No closed plans");
    else if (m_tab == u"ACTIVE")
        title = QStringLiteral("Nobody is on a PIP");
    else
        title = QStringLiteral("No plans yet");
    // The hint names the New PIP button, so it is given only to those who have that button, and
    // not under Closed, where a new plan would not appear.
    return new WfEmpty(QStringLiteral("trending_up"), title,
                       m_mayEdit && m_tab != u"CLOSED"
                           ? QStringLiteral("Start one with New PIP. It stays a draft, unseen by the employee, until you issue it.")
                           : QString());
}

// ---- One plan

PipDetailScreen::PipDetailScreen(qint64 planId, std::optional<QJsonObject> plan, QWidget *parent)
    : PerfPage(QStringLiteral("pipDetailScreen"), QStringLiteral("Improvement Plan"), {}, parent),
      m_id(planId), m_plan(std::move(plan))
{}

// An answer replaces the plan given at opening; an overtaken load leaves the held one as it is.
QCoro::Task<> PipDetailScreen::fetch()
{
    const int run = fetchRun(); // a newer load drops this one's answers
    const std::optional<QJsonObject> plan = co_await answerFor(run, HrmsService::fetchPip(m_id));
    if (plan)
        m_plan = *plan;
}

QWidget *PipDetailScreen::content()
{
    // Must only be called while a plan is held, as an empty optional is dereferenced here
    // otherwise. The copy keeps the drawing on one plan throughout.
    const QJsonObject plan = *m_plan;
    QList<QWidget *> parts;
    if (!text(plan, "title").trimmed().isEmpty())
        parts << label(text(plan, "title"), 0xFF0F172A, 16, theme::weightBold);
    // The card gets no tap handler, since this page is already the plan it would open.
    parts << planCard(plan, true, {});
    parts << pip_ui::fieldLabel(QStringLiteral("Why this plan"));
    parts << pip_ui::body(text(plan, "reason"));
    parts << pip_ui::fieldLabel(QStringLiteral("Support"));
    parts << pip_ui::body(text(plan, "support"));
    const QJsonArray items = plan.value(QStringLiteral("items")).toArray();
    if (!items.isEmpty())
        parts << pip_ui::fieldLabel(QStringLiteral("Items"));
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        // The pill takes the server's display text, then the raw status, then "Open" when both are
        // empty. The tint is chosen from the raw status, so a change of wording does not change
        // the colour.
        const QString status = text(item, "status");
        const QString due = text(item, "due_date");
        // An item without a due date hands over an empty line, which card() drops, so no bare "Due
        // by" is left.
        parts << card(text(item, "title"),
                      {text(item, "target"), due.isEmpty() ? QString() : QStringLiteral("Due by ") + PipDateField::dateText(due)},
                      text(item, "status_display").isEmpty() ? (status.isEmpty() ? QStringLiteral("Open") : status)
                                                             : text(item, "status_display"),
                      pip_ui::pipItemTint(status));
    }
    const QJsonArray checkIns = plan.value(QStringLiteral("check_ins")).toArray();
    if (!checkIns.isEmpty())
        parts << pip_ui::fieldLabel(QStringLiteral("Timeline"));
    for (const QJsonValue &v : checkIns)
        parts << new PipTimelineEntry(v.toObject());
    // Editing is offered for drafts only; once the plan has any other status the page is for
    // reading.
    if (text(plan, "status") == u"DRAFT") {
        parts << primaryButton(this, QStringLiteral("edit"), QStringLiteral("Edit draft"),
                               QStringLiteral("editPipDraft"), [this] { return editDraft(); });
    }
    return column(parts);
}

// Opens the editor on the plan held here. The test comes first because the plan is passed on by
// dereferencing it.
QCoro::Task<> PipDetailScreen::editDraft()
{
    if (!m_plan)
        co_return;
    auto t = pushed(this, performance_routes::pipEditor(),
                    {{QLatin1String(performance_routes::argPlan), m_plan->toVariantMap()}});
    const std::optional<QVariant> result = co_await std::move(t);
    // Covers both a screen closed meanwhile and an editor left without a result; the plan is
    // fetched again only after a real one, so the page shows what the server now holds.
    if (!result || result->toString().isEmpty())
        co_return;
    m_changed = true;
    co_await load();
}

QWidget *PipDetailScreen::emptyView()
{
    // A failed load shows in the page's loaded-state block; this is a load that found no plan.
    return new WfEmpty(QStringLiteral("search_off"), QStringLiteral("PIP not found"));
}
