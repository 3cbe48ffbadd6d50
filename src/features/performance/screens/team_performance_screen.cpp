/*
 * Draws the page on which a manager picks a team member and a cycle, sets and rates goals, and
 * writes the review. init() loads the people and cycles; choosePerson() and chooseCycle() then
 * lead to loadForSelection(), which fills m_goals and m_reviews. Widgets are not updated in place:
 * render() builds them anew from the members, so state has to be set before it is called. Each
 * write asks in a dialog first and goes through sendOnce(), which reads the selection again after
 * a success or a time-out. As the screen can be deleted while a coroutine waits, the coroutines
 * hold a QPointer to it and test that before touching members.
 */
#include "features/performance/screens/team_performance_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/control_look.h"
#include "core/screen_openers.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/models/performance_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/perf_picker_box.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/screens/perf_page.h"
#include "features/performance/widgets/perf_controls.h"
#include "features/performance/widgets/perf_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

namespace pc = performance_common;

// A QRgb is laid out as 0xAARRGGBB, so the leading FF makes each of these fully opaque.
constexpr QRgb kTeamBlue = 0xFF004B93;
constexpr QRgb kTeamGreen = 0xFF0E9F6E;
constexpr QRgb kTeamAmber = 0xFFB45309;
constexpr QRgb kTeamGrey = 0xFF94A3B8;
constexpr QRgb kTeamSlate = 0xFF64748B;
constexpr QRgb kTeamOrange = 0xFFEA580C;
constexpr QRgb kTeamHighlight = 0xFFFFE1B0;

QColor c(QRgb v)
{
    // fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
    // goalCard() passes a tint through here as rgba(), so its transparency survives.
    return QColor::fromRgba(v);
}

// A rating picker in a dialog: a tap shows the rating, keeps it in chosen (which outlives the
// dialog's run) and enables the dialog's action.
RatingPicker *dialogRatingPicker(std::optional<int> &chosen, WfFormDialog *dialog, const QString &action,
                                 const QString &caption)
{
    // The callback has to reach the picker, but it is handed to the constructor before the
    // picker's address is known. The shared box starts null and is filled once the constructor
    // returns. The box holds a plain pointer, so a callback kept by the picker makes no ownership
    // cycle.
    auto picker = std::make_shared<RatingPicker *>(nullptr);
    *picker = new RatingPicker(
        chosen,
        [&chosen, picker, dialog, action](int n) {
            // chosen is a reference to a local of the calling coroutine. That frame is suspended,
            // not gone, while the dialog runs, so the write lands in the value the caller reads
            // afterwards.
            chosen = n;
            (*picker)->setValue(n);
            pc::setPerfDialogAction(dialog, action, true);
        },
        caption);
    return *picker;
}

// The first record of list whose key holds id; none without an id.
std::optional<QJsonObject> teamRecordWith(const QJsonArray &list, const char *key, std::optional<qint64> id)
{
    // Two empty optionals compare equal, so without this test a missing id would match the first
    // record whose own id cannot be read.
    if (!id)
        return std::nullopt;
    for (const QJsonValue &v : list)
        if (perf_page::id(v.toObject().value(QLatin1String(key))) == id)
            return v.toObject();
    return std::nullopt;
}

QString str(const QJsonObject &o, const char *key)
{
    return perf_page::text(o, key);
}

// Saves a review: creates it first when it has no id yet (created keeps what the create
// answered), then writes the rating and texts.
QCoro::Task<send::Outcome> saveReview(std::optional<qint64> reviewId, qint64 personId,
                                      qint64 cycleId, int rating, QString strengths, QString areas,
                                      QString key,
                                      std::shared_ptr<std::optional<QJsonObject>> created)
{
    // Both service calls sit in one try block, so a failure of either becomes an Outcome instead
    // of an exception. With a reviewId the create is skipped and only the update runs; without
    // one, key goes to the create. The parameters are taken by value because the coroutine can
    // outlive the caller's variables.
    try {
        if (!reviewId) {
            auto create = HrmsService::createReview(personId, cycleId, key);
            const QJsonObject made = co_await std::move(create);
            reviewId = perf_page::id(made.value(QStringLiteral("id")));
            if (!reviewId)
                throw AppError(QStringLiteral("The server did not return the new review."));
            *created = made;
        }
        auto update = HrmsService::updateReview(*reviewId, rating, strengths, areas);
        co_await std::move(update);
    } catch (...) {
        co_return send::Outcome::fromError(std::current_exception());
    }
    co_return send::Outcome::done();
}

// Takes the colour as a QRgb and wraps by default; reviewCard() turns wrapping off for its short
// captions.
QLabel *text(const QString &t, QRgb color, qreal size, int weight, bool wrap = true)
{
    return pc::perfLabel(t, c(color), size, weight, wrap);
}

QString reviewStatus(const QJsonObject &review)
{
    // An absent status counts as a draft, so the tile, the pill and the actions in reviewCard()
    // agree on such a review.
    const QString s = str(review, "status");
    return s.isEmpty() ? QStringLiteral("DRAFT") : s;
}

struct Look
{
    QString text;
    QColor color;
    QString icon;
};

// Whatever is neither SUBMITTED nor ACKNOWLEDGED gets the draft look. reviewCard() has the same
// fallback, where the Edit and Submit buttons are offered, so a new status needs a branch in both
// places.
Look reviewLook(const QString &status)
{
    if (status == u"SUBMITTED")
        return {QStringLiteral("Submitted"), c(kTeamBlue), QStringLiteral("send")};
    if (status == u"ACKNOWLEDGED")
        return {QStringLiteral("Acknowledged"), c(kTeamGreen), QStringLiteral("verified")};
    return {QStringLiteral("Draft"), c(kTeamAmber), QStringLiteral("edit_note")};
}

// An unknown or absent status falls through to "Not started". The icon is left empty because
// goalCard() shows only the text and colour.
Look goalLook(const QString &status)
{
    if (status == u"COMPLETED")
        return {QStringLiteral("Completed"), c(kTeamGreen), {}};
    if (status == u"IN_PROGRESS")
        return {QStringLiteral("In progress"), c(kTeamBlue), {}};
    return {QStringLiteral("Not started"), c(kTeamGrey), {}};
}

int weightOf(const QJsonObject &goal)
{
    // A weight that cannot be read counts as 0, so it adds nothing to weightTotal() and the card
    // shows 0%.
    return pc::readRating(goal.value(QStringLiteral("weight"))).value_or(0);
}

bool isRated(const QJsonObject &goal)
{
    // A missing key gives an Undefined value and an explicit null gives a Null one, so both have
    // to be tested. This asks only whether a rating is present; it doesn't read the number.
    const QJsonValue v = goal.value(QStringLiteral("manager_rating"));
    return !v.isNull() && !v.isUndefined();
}

// The icon is drawn white, and each caller passes the button on to wfPrimaryButton() for its
// style. The name becomes the object name, not a visible text.
QPushButton *button(const QString &label, const QString &icon, const QString &name)
{
    auto *b = new QPushButton(label);
    b->setObjectName(name);
    b->setIcon(icons::icon(icon, Qt::white, 18));
    return b;
}

} // namespace

// The order matters here: render() uses m_holder, m_state and m_root, so all three are made before
// it is called. The first render happens before any data has been asked for, so the page frame is
// there at once.
TeamPerformanceScreen::TeamPerformanceScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("teamPerformanceScreen"));
    m_send = perf_page::sendGuard(this, nullptr, QStringLiteral("the change"),
                                  QStringLiteral("saved"));
    auto *holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(holder);
    m_send->addControl(m_state);
    m_state->setObjectName(QStringLiteral("teamState"));
    // Try again runs the whole opening load, people and cycles alike. detach() lets the slot
    // return while the coroutine goes on.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(init()); });
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    render();
    // The opening load starts after the first frame, only while still shown.
    QTimer::singleShot(0, this, [this] {
        // The timer has this screen as its context object, so it doesn't fire once the screen is
        // destroyed; the test covers a screen that still exists but has been hidden or is no
        // longer live.
        if (m_live->isLive() && isVisible())
            detach(init());
    });
}

std::optional<QJsonObject> TeamPerformanceScreen::cycle() const
{
    // Looked up in m_cycles on each call instead of being stored, so it cannot go out of step with
    // a reloaded list. It is empty when no cycle is chosen or the chosen id is not in the list.
    return teamRecordWith(m_cycles, "id", m_cycleId);
}

std::optional<QJsonObject> TeamPerformanceScreen::member() const
{
    return teamRecordWith(m_members, "id", m_person);
}

std::optional<QJsonObject> TeamPerformanceScreen::cycleReview() const
{
    // m_reviews holds what was fetched for the person without naming a cycle, so the match on the
    // cycle happens here. Goals differ: they are fetched for one cycle already.
    return teamRecordWith(m_reviews, "cycle", m_cycleId);
}

int TeamPerformanceScreen::rated() const
{
    // Recounted from m_goals on each call, so a reload needs no counter to be reset.
    return int(std::count_if(m_goals.begin(), m_goals.end(),
                             [](const QJsonValue &g) { return isRated(g.toObject()); }));
}

int TeamPerformanceScreen::weightTotal() const
{
    // The sum is not held to 100. Goals of 40, 25 and 10 give 75, which highlights the weight tile
    // and makes addGoal() offer 25 for the next goal.
    int total = 0;
    for (const QJsonValue &g : m_goals)
        total += weightOf(g.toObject());
    return total;
}

// Averages only the goals whose manager rating can be read, so an unrated goal doesn't pull the
// figure down: ratings of 4, none and 3 give 7 / 2 = 3.5, not 7 / 3.
std::optional<double> TeamPerformanceScreen::managerAverage() const
{
    double sum = 0;
    int n = 0;
    for (const QJsonValue &g : m_goals) {
        if (const auto r = pc::readRating(g.toObject().value(QStringLiteral("manager_rating")))) {
            sum += *r;
            ++n;
        }
    }
    // Without a single rating there is nothing to divide by; the empty result makes
    // createOrEditReview() leave out its note on the average.
    if (n == 0)
        return std::nullopt;
    return sum / n;
}

QString TeamPerformanceScreen::personName() const
{
    return person_name::personName(member());
}

QList<TeamPerformanceScreen::Tile> TeamPerformanceScreen::tiles() const
{
    // The figures of the page on show, kept while a reload runs and after a failed one.
    if (!m_state->showsRows() || !m_person || !m_selectionShown)
        return {};
    // Reached only when the goals held belong to the person and cycle now chosen, so the figures
    // cannot be those of an earlier choice.
    QList<Tile> out;
    const int count = int(m_goals.size());
    out << Tile{QString::number(count), count == 1 ? QStringLiteral("goal") : QStringLiteral("goals")};
    // Highlighted while some goals still lack a rating: 2 rated of 3 is marked, 3 of 3 is not.
    // With no goals there is nothing to rate, so the zero stays plain.
    out << Tile{QString::number(rated()), QStringLiteral("rated"), count > 0 && rated() < count};
    // Left out when there are no goals, where 0% would look like a mistake in the weights. Any
    // other total than exactly 100 is highlighted, so 90% and 110% are both marked.
    if (count > 0)
        out << Tile{QStringLiteral("%1%").arg(weightTotal()), QStringLiteral("weight"),
                    weightTotal() != 100};
    const auto review = cycleReview();
    if (!review) {
        out << Tile{QStringLiteral("—"), QStringLiteral("no review")};
    } else {
        // A review can exist before it has a readable score; it then shows a dash above its
        // status, while a missing review shows a dash above "no review".
        const auto r = pc::readRating(review->value(QStringLiteral("overall_rating")));
        out << Tile{r ? QString::number(*r) : QStringLiteral("—"), reviewStatus(*review).toLower()};
    }
    return out;
}

// Loads the people and cycles, sorts the people, picks a starting cycle and clears the person. The
// new lists are put in place only when both requests have succeeded; after a failure the old lists
// and the old selection stay as they were. loaded() is emitted in both cases, but not for a load
// that was overtaken or whose screen is no longer live.
QCoro::Task<> TeamPerformanceScreen::init()
{
    QPointer<TeamPerformanceScreen> self(this);
    m_loading = true;
    m_error.reset();
    // The team and its cycles again: a failure keeps what is on show, not current.
    const int load = m_state->beginReload();
    render();
    std::optional<QString> failure;
    QJsonArray members;
    QJsonArray cycles;
    try {
        // Both calls are made before either is awaited. The results are copied to members and
        // cycles after both awaits, so a failure of the second request doesn't leave one list new
        // and the other old.
        auto membersTask = HrmsService::fetchTeamMembers();
        auto cyclesTask = HrmsService::fetchPerformanceCycles();
        const QJsonArray m = co_await std::move(membersTask);
        const QJsonArray cy = co_await std::move(cyclesTask);
        members = m;
        cycles = cy;
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
    }
    // self has to be tested first, because m_live and m_state are members and cannot be read once
    // the screen is deleted. The load number then turns away an answer that a later reload has
    // overtaken.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    if (failure) {
        m_error = failure;
        m_state->fail(load, *failure);
    } else {
        // Sorted in a QList and then written back to a QJsonArray. The stable sort keeps people
        // with equal sort keys in the order the server sent them, so the picker doesn't shuffle
        // them between reloads.
        QList<QJsonObject> sorted;
        for (const QJsonValue &v : members)
            sorted << v.toObject();
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return person_name::personSortKey(a) < person_name::personSortKey(b);
        });
        m_members = {};
        for (const QJsonObject &o : sorted)
            m_members.append(o);
        m_cycles = cycles;
        // The starting cycle is chosen in three steps: the first one running by its dates, else
        // the first whose status is ACTIVE, else the first in the list. With one cycle that is
        // over and a second that is running, the second is taken even if the first is still marked
        // ACTIVE.
        m_cycleId.reset();
        for (const QJsonValue &v : m_cycles) {
            const QJsonObject o = v.toObject();
            if (pc::perfWhen(str(o, "start_date"), str(o, "end_date")) == pc::PerfWhen::Running) {
                m_cycleId = perf_page::id(o.value(QStringLiteral("id")));
                // Ends the search even when the running cycle has no readable id. m_cycleId is
                // then still empty, and the two fallbacks below apply.
                break;
            }
        }
        if (!m_cycleId) {
            for (const QJsonValue &v : m_cycles) {
                if (str(v.toObject(), "status") == u"ACTIVE") {
                    m_cycleId = perf_page::id(v.toObject().value(QStringLiteral("id")));
                    break;
                }
            }
        }
        if (!m_cycleId && !m_cycles.isEmpty())
            m_cycleId = perf_page::id(m_cycles.first().toObject().value(QStringLiteral("id")));
        // A successful reload starts again with nobody chosen. The flag goes with the person, so
        // the goals still held in m_goals are not shown for whoever is picked next.
        m_person.reset();
        m_selectionShown = false;
    }
    // Has to be cleared before render(), which builds the toolbar and person area only when
    // nothing is loading and there is no error.
    m_loading = false;
    if (!failure)
        m_state->succeed(load, 1);
    render();
    if (!m_members.isEmpty()) {
        // Offers the first person of the sorted list to code that opens screens by name. The id is
        // copied into the callback, so it doesn't depend on m_members staying the same. After a
        // failed reload this uses the list still held.
        const auto first = perf_page::id(m_members.first().toObject().value(QStringLiteral("id")));
        if (first)
            screen_openers::declare(this, QStringLiteral("first team member"), [self, id = *first] {
                if (self)
                    detach(self->choosePerson(id));
            });
    }
    emit loaded();
}

QCoro::Task<> TeamPerformanceScreen::choosePerson(qint64 id)
{
    // The id is set before loadForSelection() is called, which takes its own copy of it. Picking
    // the same person again also counts as a new choice and shows the placeholder until the answer
    // comes.
    m_person = id;
    m_selectionShown = false; // another choice: the goals held are not its
    // A review kept from a half-finished save belongs to the earlier person and cycle. If it
    // stayed, createOrEditReview() would update that review in place of writing one for the new
    // choice.
    m_createdReview.reset();
    co_await loadForSelection();
}

QCoro::Task<> TeamPerformanceScreen::chooseCycle(qint64 id)
{
    // The person stays chosen, but the goals were fetched for the old cycle, so they are marked as
    // not shown, just as in choosePerson().
    m_cycleId = id;
    m_selectionShown = false;
    m_createdReview.reset();
    co_await loadForSelection();
}

// Reads the goals and reviews of the chosen person and cycle, both for a new choice and to refresh
// the present one. m_selectionShown tells the two apart: false means that nothing held belongs to
// this choice, true that the page stays up while it is read again.
QCoro::Task<> TeamPerformanceScreen::loadForSelection()
{
    if (!m_person) {
        render();
        co_return;
    }
    QPointer<TeamPerformanceScreen> self(this);
    // Each call takes the next number, and only the holder of the latest may change the page. If A
    // is picked as load 1 and B as load 2 before A answers, A's answer finds 1 against 2 and ends
    // without drawing or signalling.
    const int load = ++m_selectionLoad;
    // Copied before the first await, because m_person and m_cycleId may already hold another
    // choice when an answer arrives.
    const qint64 person = *m_person;
    const std::optional<qint64> cycleId = m_cycleId;
    m_busy = true;
    // Only a new choice clears the old error. A refresh of the same choice keeps the error and its
    // notice on show until the new answer settles it.
    if (!m_selectionShown) {
        m_selectionStale = false;
        m_selectionError.reset();
    }
    // Drawn with m_busy set: personArea() shows placeholders for a new choice, or the old cards
    // with a reload running.
    render();
    std::optional<QString> failure;
    QJsonArray goals;
    QJsonArray reviews;
    try {
        auto goalsTask = HrmsService::fetchTeamGoals(person, cycleId);
        const QJsonArray g = co_await std::move(goalsTask);
        // A later choice owns the page.
        if (!self || load != m_selectionLoad)
            co_return;
        goals = g;
        // The reviews are asked for only after the goals have come and the load is still the
        // latest, so a choice already replaced doesn't cause a second request.
        auto reviewsTask = HrmsService::fetchReviewsFor(person);
        const QJsonArray r = co_await std::move(reviewsTask);
        if (!self || load != m_selectionLoad)
            co_return;
        reviews = r;
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
    }
    // An await that throws jumps past the tests inside the try block, so a failed load has to be
    // checked here as well. Without this, the late failure of an earlier choice would be reported
    // on the page of the present one.
    if (!self || load != m_selectionLoad)
        co_return;
    if (m_live->isLive()) {
        if (failure) {
            // The goals and reviews on show stay, not current; those of another choice go.
            workforce_ui::wfSnack(this, *failure, true);
            m_selectionError = failure;
            // If this choice was already on show, its goals stay and are marked as not current. If
            // not, the arrays still hold another choice's data and are emptied, and personArea()
            // shows the failure instead.
            m_selectionStale = m_selectionShown;
            if (!m_selectionStale) {
                m_goals = {};
                m_reviews = {};
            }
        } else {
            m_goals = goals;
            m_reviews = reviews;
            m_selectionShown = true;
            m_selectionStale = false;
            m_selectionError.reset();
        }
    }
    // Cleared before the last render, which would otherwise draw the page as still loading. It is
    // cleared even when the screen is not live, so that later refreshes are not blocked.
    m_busy = false;
    if (m_live->isLive())
        render();
    // Emitted after a failure as well as a success, so a listener has to read the state to know
    // which it was. An overtaken load or a call without a person doesn't emit it.
    emit selectionLoaded();
}

bool TeamPerformanceScreen::picked(const std::optional<QJsonObject> &person,
                                   const std::optional<QJsonObject> &cycle)
{
    // Tests the records found, not the ids, so an id that is no longer in its list is refused too.
    if (person && cycle)
        return true;
    workforce_ui::wfSnack(this, QStringLiteral("Pick a team member and a cycle first"), true);
    return false;
}

// Asks for a title, a description and a weight, then creates the goal. The person, cycle, name and
// totals are copied before the dialog opens, so the goal goes to whoever was on the page at that
// moment, even if the selection changes while the dialog waits.
QCoro::Task<> TeamPerformanceScreen::addGoal()
{
    QPointer<TeamPerformanceScreen> self(this);
    const auto person = member();
    const auto cyc = cycle();
    if (!picked(person, cyc))
        co_return;
    const int total = weightTotal();
    const int count = int(m_goals.size());
    const QString name = personName();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(text(QStringLiteral("For %1 · %2").arg(name, str(*cyc, "name")), kTeamSlate,
                           12.5, theme::weightRegular));
    column->addWidget(text(QStringLiteral("Goal"), kTeamSlate, 12, theme::weightSemiBold));
    auto *title = new QLineEdit;
    title->setObjectName(QStringLiteral("goalTitle"));
    title->setPlaceholderText(QStringLiteral("e.g. Close 12 new mandates"));
    column->addWidget(title);
    column->addWidget(
        text(QStringLiteral("What it means (optional)"), kTeamSlate, 12, theme::weightSemiBold));
    auto *description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("goalDescription"));
    description->setPlaceholderText(QStringLiteral("How it will be judged at the end of the cycle"));
    description->setFixedHeight(64);
    column->addWidget(description);
    column->addWidget(text(QStringLiteral("Weight (%)"), kTeamSlate, 12, theme::weightSemiBold));
    // Offers what is left up to 100: with 75 already set the field starts at 25. At 100 or more it
    // starts at 0, which keeps the action disabled until a weight is typed.
    auto *weight = new QLineEdit(QString::number(total < 100 ? 100 - total : 0));
    weight->setObjectName(QStringLiteral("goalWeight"));
    // The hint only affects on-screen keyboards and doesn't stop letters from being typed, so the
    // text is still checked when it is read.
    weight->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(weight);
    // A fixed place in the column for a note that changes: redraw() empties this layout and puts a
    // new note in it, so the note keeps its position between the weight field and the warning.
    auto *noteHolder = new QWidget;
    auto *noteLayout = new QVBoxLayout(noteHolder);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(noteHolder);
    column->addWidget(new WfNote(
        QStringLiteral("A goal cannot be edited once it is set — the title, the wording and the "
                       "weight are fixed from here. Only the ratings against it change."),
        WfTone::Warn));

    WfFormDialog *dialog = pc::perfDialog(
        this, {content, QStringLiteral("Set goal"), QStringLiteral("flag"), QStringLiteral("Set a goal")});
    const auto entered = [weight] {
        bool ok = false;
        const int n = weight->text().trimmed().toInt(&ok);
        // An empty or non-numeric weight reads as 0, which the action's condition refuses.
        return ok ? n : 0;
    };
    // Runs on each change of the title or weight. It captures by value, so its copies in the two
    // connections stay usable after this block; the dialog is the context object of both and ends
    // them when it goes.
    const auto redraw = [=] {
        clearLayout(noteLayout, LayoutClear::Delete);
        QWidget *note = nullptr;
        if (count == 0) {
            note = new WfNote(QStringLiteral("The first goal of the cycle. Weights across all of "
                                             "them are what the appraisal is worked out on."),
                              WfTone::Info);
        } else {
            // With 75 set across 3 goals, a weight of 25 gives 100 and a plain note, while 30
            // gives 105 and a warning. Going over 100 only warns; it doesn't disable the action.
            const int after = total + entered();
            note = new WfNote(QStringLiteral("%1% is already set across %2 goal%3 — this one takes "
                                             "it to %4%.")
                                  .arg(total)
                                  .arg(count)
                                  .arg(count == 1 ? QString() : QStringLiteral("s"))
                                  .arg(after),
                              after <= 100 ? WfTone::Info : WfTone::Warn);
        }
        note->setObjectName(QStringLiteral("goalWeightNote"));
        noteLayout->addWidget(note);
        pc::setPerfDialogAction(dialog, QStringLiteral("Set goal"),
                                !title->text().trimmed().isEmpty() && entered() > 0);
    };
    QObject::connect(title, &QLineEdit::textChanged, dialog, redraw);
    QObject::connect(weight, &QLineEdit::textChanged, dialog, redraw);
    // The field texts are set before the signals are connected, so this first call is what draws
    // the opening note and sets the action's starting state.
    redraw();
    title->setFocus();
    QPointer<QLineEdit> titleField(title);
    QPointer<QLineEdit> weightField(weight);
    QPointer<QPlainTextEdit> descriptionField(description);
    // These live in the coroutine frame, which lasts while the dialog is awaited. The accepted
    // handler can therefore fill them by reference, and they are still there when the dialog and
    // its fields are gone.
    QString goalTitle;
    QString goalDescription;
    int goalWeight = 0;
    // Read the fields when the action is pressed (the dialog is deleted after it closes).
    QObject::connect(dialog, &QDialog::accepted, dialog, [&] {
        goalTitle = titleField->text().trimmed();
        goalDescription = descriptionField->toPlainText().trimmed();
        bool ok = false;
        goalWeight = weightField->text().trimmed().toInt(&ok);
        if (!ok)
            goalWeight = 0;
    });
    auto run = pc::runPerfDialog(dialog, this);
    const bool yes = co_await std::move(run);
    // self is tested before anything else that would need the screen. The title and weight are
    // tested again because they are read at the moment of acceptance, separately from the action's
    // enabled state.
    if (!self || !yes || goalTitle.isEmpty() || goalWeight <= 0)
        co_return;
    // Read without a check: member() and cycle() found these records by matching this same id
    // field, so both ids are present.
    const qint64 personId = *perf_page::id(person->value(QStringLiteral("id")));
    const qint64 cycleId = *perf_page::id(cyc->value(QStringLiteral("id")));
    // The step owns copies of what it sends and may run after this line has passed. The key it is
    // given goes along with the create request; the steps that rate a goal or submit a review
    // leave theirs unused.
    send::SendStep step = [personId, cycleId, goalTitle, goalDescription, goalWeight](QString key) {
        return send::outcomeOf(HrmsService::createTeamGoal(personId, cycleId, goalTitle,
                                                           goalDescription, goalWeight, key));
    };
    // This object is not what is sent. It only feeds the fingerprint, so a field added to the
    // request has to be added here too, or two different goals would give the same fingerprint.
    const QJsonObject body{{"employee", personId}, {"cycle", cycleId}, {"title", goalTitle},
                           {"description", goalDescription}, {"weight", goalWeight}};
    QCoro::Task<bool> sending = sendOnce(send::fingerprint(body), step,
                                         QStringLiteral("Goal set — %1 has been told").arg(name));
    co_await std::move(sending);
}

// The shared path of the writes on this page: run the step through the send guard, tell the
// caller's callback, show the success text and read the selection again. It returns true only for
// a success; an ignored send returns false with no callback, message or reload.
QCoro::Task<bool> TeamPerformanceScreen::sendOnce(QByteArray fingerprint, send::SendStep step,
                                                  QString success, std::function<void(bool)> after)
{
    QPointer<TeamPerformanceScreen> self(this);
    auto sending = m_send->run(std::move(fingerprint), std::move(step));
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return false;
    // Called for failures as well as successes, and before the reload, so that what the callback
    // keeps on the screen is settled when the page is next drawn.
    if (after)
        after(sent.ok());
    if (sent.ok())
        workforce_ui::wfSnack(this, success);
    // After a time-out the person's page read again shows what the server holds.
    if (sent.ok() || sent.timedOut)
        co_await loadForSelection();
    co_return sent.ok();
}

// The goal is taken by value because the card that was pressed may be replaced by a render while
// the dialog is open. A goal without a readable id has nothing to be saved under, so no dialog
// opens.
QCoro::Task<> TeamPerformanceScreen::rateGoal(QJsonObject goal)
{
    QPointer<TeamPerformanceScreen> self(this);
    const auto goalId = perf_page::id(goal.value(QStringLiteral("id")));
    if (!goalId)
        co_return;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(text(str(goal, "title"), 0xFF0F172A, 14, theme::weightBold));
    QString line = QStringLiteral("Weight %1% of the appraisal").arg(weightOf(goal));
    // Named self_ because self is already the pointer to the screen.
    if (const auto self_ = pc::readRating(goal.value(QStringLiteral("self_rating"))))
        line += QStringLiteral(" · they rated themselves %1/5").arg(*self_);
    column->addWidget(text(line, kTeamSlate, 12.5, theme::weightRegular));
    // Starts from the rating already given, so "Change" opens on the present value. It stays empty
    // for an unrated goal.
    std::optional<int> chosen = pc::readRating(goal.value(QStringLiteral("manager_rating")));
    WfFormDialog *dialog = pc::perfDialog(this, {content, QStringLiteral("Save rating"),
                                                 QStringLiteral("star"),
                                                 QStringLiteral("Rate this goal")});
    // Made after the dialog because its callback needs the dialog to enable the action. It is
    // added to a column the dialog already shows.
    RatingPicker *picker =
        dialogRatingPicker(chosen, dialog, QStringLiteral("Save rating"), QStringLiteral("Your rating"));
    column->addWidget(picker);
    column->addWidget(new WfNote(QStringLiteral("The employee sets their own rating on My Goals; "
                                                "this is yours, and it is the one the review is "
                                                "written from."),
                                 WfTone::Info));
    // An existing rating can be saved at once; otherwise the action waits until the picker has
    // been tapped.
    pc::setPerfDialogAction(dialog, QStringLiteral("Save rating"), chosen.has_value());
    auto run = pc::runPerfDialog(dialog, this);
    const bool yes = co_await std::move(run);
    if (!self || !yes || !chosen)
        co_return;
    // A plain copy for the step, which must not refer to chosen: that local ends with this
    // coroutine.
    const int rating = *chosen;
    const qint64 id = *goalId;
    send::SendStep step = [id, rating](QString) {
        return send::outcomeOf(HrmsService::setManagerRating(id, rating));
    };
    QCoro::Task<bool> sending =
        sendOnce(send::fingerprint(QJsonObject{{"goal", id}, {"rating", rating}}), step,
                 QStringLiteral("Rated %1 %2/5").arg(str(goal, "title")).arg(rating));
    co_await std::move(sending);
}

// One dialog for both writing and editing. noReviewCard() passes no review and reviewCard() passes
// its own; after the dialog, the presence of an id decides whether saveReview() creates first.
QCoro::Task<> TeamPerformanceScreen::createOrEditReview(std::optional<QJsonObject> review)
{
    QPointer<TeamPerformanceScreen> self(this);
    const auto person = member();
    const auto cyc = cycle();
    if (!picked(person, cyc))
        co_return;
    // A review made by an earlier save whose update failed is the one to update.
    if (!review && m_createdReview)
        review = m_createdReview;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(text(QStringLiteral("%1 · %2").arg(personName(), str(*cyc, "name")),
                           kTeamSlate, 12.5, theme::weightRegular));
    // Stays empty for a new review, which keeps "Save draft" disabled until a rating is tapped.
    // The texts may be left empty.
    std::optional<int> chosen;
    if (review)
        chosen = pc::readRating(review->value(QStringLiteral("overall_rating")));
    // Decided after the kept review has been considered, so a second try after a half-finished
    // save says "Edit" even though it was opened from the "Write" button.
    const QString title = review ? QStringLiteral("Edit the review") : QStringLiteral("Write the review");
    WfFormDialog *dialog = pc::perfDialog(this, {content, QStringLiteral("Save draft"),
                                                 QStringLiteral("rate_review"), title});
    RatingPicker *picker =
        dialogRatingPicker(chosen, dialog, QStringLiteral("Save draft"), QStringLiteral("Overall rating"));
    column->addWidget(picker);
    // A guide beside the picker, not a value filled in for the manager. The average is shown to
    // one decimal, so ratings of 4, 4 and 3 read as 3.7.
    if (const auto avg = managerAverage()) {
        const int n = int(m_goals.size());
        column->addWidget(new WfNote(QStringLiteral("Your goal ratings average %1 across %2 of %3 %4.")
                                         .arg(QString::number(*avg, 'f', 1))
                                         .arg(rated())
                                         .arg(n)
                                         .arg(n == 1 ? QStringLiteral("goal") : QStringLiteral("goals")),
                                     WfTone::Info));
    }
    column->addWidget(text(QStringLiteral("Strengths"), kTeamSlate, 12, theme::weightSemiBold));
    auto *strengths = new QPlainTextEdit(review ? str(*review, "strengths") : QString());
    strengths->setObjectName(QStringLiteral("reviewStrengths"));
    strengths->setPlaceholderText(QStringLiteral("What they did well this cycle"));
    strengths->setFixedHeight(72);
    column->addWidget(strengths);
    column->addWidget(text(QStringLiteral("Areas to improve"), kTeamSlate, 12, theme::weightSemiBold));
    auto *areas = new QPlainTextEdit(review ? str(*review, "improvement_areas") : QString());
    areas->setObjectName(QStringLiteral("reviewAreas"));
    areas->setPlaceholderText(QStringLiteral("What the next cycle should look different on"));
    areas->setFixedHeight(72);
    column->addWidget(areas);
    column->addWidget(new WfNote(QStringLiteral("Saving keeps it as a draft. The employee sees "
                                                "nothing until it is submitted."),
                                 WfTone::Info));
    pc::setPerfDialogAction(dialog, QStringLiteral("Save draft"), chosen.has_value());
    QString strengthsText;
    QString areasText;
    QPointer<QPlainTextEdit> s(strengths);
    QPointer<QPlainTextEdit> a(areas);
    // The texts are copied out on acceptance, while the editors still exist. A cancelled dialog
    // leaves both strings empty, and they are not used.
    QObject::connect(dialog, &QDialog::accepted, dialog, [&] {
        strengthsText = s->toPlainText().trimmed();
        areasText = a->toPlainText().trimmed();
    });
    auto run = pc::runPerfDialog(dialog, this);
    const bool yes = co_await std::move(run);
    if (!self || !yes || !chosen)
        co_return;
    const int rating = *chosen;
    const qint64 personId = *perf_page::id(person->value(QStringLiteral("id")));
    const qint64 cycleId = *perf_page::id(cyc->value(QStringLiteral("id")));
    // Left empty for a review that doesn't exist yet, which is what tells saveReview() to create
    // one.
    std::optional<qint64> reviewId;
    if (review)
        reviewId = perf_page::id(review->value(QStringLiteral("id")));
    // The review a create made, kept even when the update after it fails.
    auto created = std::make_shared<std::optional<QJsonObject>>();
    // created is shared with the callback below: the step fills it and the callback reads it. A
    // copy in each would leave the callback with an empty one.
    send::SendStep step = [reviewId, personId, cycleId, rating, strengthsText, areasText,
                           created](QString key) {
        return saveReview(reviewId, personId, cycleId, rating, strengthsText, areasText, key,
                          created);
    };
    // A new review is written as null here. If its create gave id 41 and the update failed, the
    // next try carries 41, so its fingerprint is built from different content.
    const QJsonObject body{{"review", reviewId ? QJsonValue(*reviewId) : QJsonValue()},
                           {"employee", personId}, {"cycle", cycleId}, {"rating", rating},
                           {"strengths", strengthsText}, {"areas", areasText}};
    QPointer<TeamPerformanceScreen> screen(this);
    QCoro::Task<bool> sending =
        sendOnce(send::fingerprint(body), step,
                 QStringLiteral("Saved as a draft — not visible to the employee yet"),
                 [screen, created](bool ok) {
                     if (!screen)
                         return;
                     // A success ends the need for the kept review. A failure keeps one only if
                     // the create got through; when it created nothing, an already kept review
                     // stays in place, so the next try still updates that one.
                     if (ok)
                         screen->m_createdReview.reset();
                     else if (*created)
                         screen->m_createdReview = **created;
                 });
    co_await std::move(sending);
}

// Confirms first, because submitting cannot be taken back from this page: reviewCard() offers no
// actions on a submitted review. The review is taken by value, as its card may be redrawn while
// the question is open.
QCoro::Task<> TeamPerformanceScreen::submitReview(QJsonObject review)
{
    QPointer<TeamPerformanceScreen> self(this);
    const auto id = perf_page::id(review.value(QStringLiteral("id")));
    if (!id)
        co_return;
    const QString name = personName();
    workforce_ui::ConfirmOptions o{QStringLiteral("Submit this review?"),
                                   QStringLiteral("%1 will be able to read it, and it cannot be "
                                                  "edited afterwards — a submitted review can "
                                                  "only be acknowledged.")
                                       .arg(name),
                                   QStringLiteral("Submit"), QStringLiteral("send"), c(kTeamBlue)};
    auto ask = workforce_ui::wfConfirm(this, o);
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    const qint64 reviewId = *id;
    send::SendStep step = [reviewId](QString) {
        return send::outcomeOf(HrmsService::submitReview(reviewId));
    };
    // The id alone identifies this action, so no JSON object is built for the fingerprint.
    QCoro::Task<bool> sending = sendOnce(send::fingerprint(QByteArray::number(reviewId)), step,
                                         QStringLiteral("Review submitted to %1").arg(name));
    co_await std::move(sending);
}

// ---- Drawing

void TeamPerformanceScreen::render()
{
    // During a load, or after one failed, the body is not rebuilt: m_state keeps the last one. The
    // frame below with its title, subtitle and figures is still drawn anew each time.
    if (!m_loading && !m_error) {
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(16, 12, 16, 0);
        column->setSpacing(8);
        column->addWidget(toolbar());
        column->addWidget(personArea(), 1);
        auto *centred = new WfContent(body, false);
        // 1440 of content between 16-point gutters: wider windows centre it.
        body->setMaximumWidth(1472);
        if (m_loadedBody) {
            m_holder->replaceWidget(m_loadedBody, centred);
            // Hidden at once but deleted later, because a render can be started from inside this
            // old body: picking a person in its dropdown reaches render() before the dropdown's
            // signal has returned. Deleting it here would destroy a widget whose code is still
            // running.
            m_loadedBody->hide();
            m_loadedBody->deleteLater();
        } else {
            m_holder->addWidget(centred);
        }
        m_loadedBody = centred;
    }
    // The loaded state outlives the page frame, which is drawn anew.
    m_state->setParent(nullptr);
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Team Performance");
    if (!m_person) {
        o.subtitle = QStringLiteral("Goals, ratings and the review that closes a cycle");
    } else {
        // The chosen cycle may be missing or have no name; either way the subtitle says "no cycle"
        // instead of ending in a bare separator.
        const auto cyc = cycle();
        const QString cycleName = cyc ? str(*cyc, "name") : QString();
        o.subtitle = QStringLiteral("%1 · %2").arg(
            personName(), cycleName.isEmpty() ? QStringLiteral("no cycle") : cycleName);
    }
    for (const Tile &t : tiles())
        o.stats << WfStat{t.value, t.label,
                          t.highlighted ? std::optional<QColor>(c(kTeamHighlight)) : std::nullopt};
    // The same m_state is handed to each new frame, so its loaded, failed or reloading state
    // carries over from one render to the next.
    o.body = m_state;
    auto *page = new WorkforceScaffold(o, this);
    page->setObjectName(QStringLiteral("teamPerformancePage"));
    // Changing a widget's parent hides it in Qt, so the reused state has to be shown again in its
    // new frame.
    m_state->show();
    perf_page::showPage(m_root, m_page, page);
}

// Builds both pickers from the members on each render. Their choices come from m_person and
// m_cycleId, so nothing is lost when the old toolbar is thrown away.
QWidget *TeamPerformanceScreen::toolbar()
{
    QPointer<TeamPerformanceScreen> self(this);
    auto *people = new SearchableDropdown;
    people->setObjectName(QStringLiteral("teamMemberPicker"));
    people->setPlain(true);
    people->setExpanded(true);
    people->setHint(QStringLiteral("Pick someone"));
    people->setLabel(QStringLiteral("Team member"));
    QList<DropdownItem> items;
    for (const QJsonValue &v : m_members) {
        const QJsonObject p = v.toObject();
        items << DropdownItem{QVariant(qlonglong(perf_page::id(p.value(QStringLiteral("id"))).value_or(0))),
                              person_name::personLabel(p)};
    }
    people->setItems(items);
    // Lets the search match on more than the visible label. The person is looked up in m_members
    // when the search asks, and an id that is not there gives no keywords.
    people->setItemKeywords([this](const QVariant &value) {
        for (const QJsonValue &v : m_members)
            if (perf_page::id(v.toObject().value(QStringLiteral("id"))).value_or(0) == value.toLongLong())
                return person_name::personHaystack(v.toObject());
        return QString();
    });
    // Set before the signal is connected. Otherwise restoring the choice could count as a new
    // pick, start a load and render again from within this render.
    if (m_person)
        people->setValue(QVariant(qlonglong(*m_person)));
    connect(people, &SearchableDropdown::changed, this, [self](const QVariant &value) {
        // An invalid value stands for no choice and is ignored, so the person on show stays.
        if (self && value.isValid())
            detach(self->choosePerson(value.toLongLong()));
    });

    auto *cycles = new SearchableDropdown;
    cycles->setObjectName(QStringLiteral("teamCyclePicker"));
    cycles->setPlain(true);
    cycles->setExpanded(true);
    cycles->setHint(QStringLiteral("No cycle"));
    cycles->setLabel(QStringLiteral("Cycle"));
    QList<DropdownItem> cycleItems;
    for (const QJsonValue &v : m_cycles) {
        const QJsonObject cy = v.toObject();
        QString label = str(cy, "name");
        if (str(cy, "status") == u"CLOSED")
            label += QStringLiteral(" (closed)");
        cycleItems << DropdownItem{QVariant(qlonglong(perf_page::id(cy.value(QStringLiteral("id"))).value_or(0))), label};
    }
    cycles->setItems(cycleItems);
    // Also set before connecting, for the same reason as the person above.
    if (m_cycleId)
        cycles->setValue(QVariant(qlonglong(*m_cycleId)));
    connect(cycles, &SearchableDropdown::changed, this, [self](const QVariant &value) {
        if (self && value.isValid())
            detach(self->chooseCycle(value.toLongLong()));
    });

    auto *bar = new QWidget;
    // Measures the room for content: the width capped at 1472, less two gutters of 16. A screen
    // 732 wide leaves 700 and puts the pickers side by side; at 731 they are stacked.
    const bool wide = std::min(width(), 1472) - 32 >= 700;
    // The two branches have different pointer types, so each is cast to the common base to let the
    // conditional pick one.
    QBoxLayout *layout = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(bar))
                              : static_cast<QBoxLayout *>(new QVBoxLayout(bar));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new PerfPickerBox(QStringLiteral("Team member"), QStringLiteral("person"), people), 1);
    layout->addWidget(new PerfPickerBox(QStringLiteral("Cycle"), QStringLiteral("event"), cycles), 1);
    return bar;
}

// Chooses what stands under the toolbar, and the order of the tests matters: nobody in the team,
// nobody picked, first load of a choice, failure with nothing to show, and last the full page. By
// the time the cards are built, a person is known to exist.
QWidget *TeamPerformanceScreen::personArea()
{
    if (m_members.isEmpty())
        return new WfEmpty(QStringLiteral("groups"), QStringLiteral("Nobody reports to you yet"),
                           QStringLiteral("This screen shows the people whose reporting manager "
                                          "you are. HR sets that on the employee's record."));
    const auto person = member();
    if (!person)
        return new WfEmpty(QStringLiteral("person_search"), QStringLiteral("Pick a team member"),
                           QStringLiteral("Their goals for the cycle, the ratings against each and "
                                          "the review that closes it all appear here."));
    // Placeholders are only for a choice with no data yet. A refresh goes past this test and keeps
    // the cards.
    if (m_busy && !m_selectionShown)
        return new WfSkeletonList(4, 100);
    // The person's page: the failure with Try again, or the goals and reviews (kept while a
    // reload runs, and under the not-current notice after a failed one).
    QPointer<TeamPerformanceScreen> self(this);
    const auto inState = [self](QWidget *content) {
        auto *state = new LoadedStateView(content);
        state->setObjectName(QStringLiteral("teamSelectionState"));
        state->setCloudFailureLook();
        // Try again reads only this selection, not the whole team. While a load is running the
        // press is ignored.
        QObject::connect(state, &LoadedStateView::retryRequested, state, [self] {
            if (self && !self->m_busy)
                detach(self->loadForSelection());
        });
        return state;
    };
    // An error that is not stale means no goals of this choice are held, so the state wraps an
    // empty widget and shows only the failure.
    if (m_selectionError && !m_selectionStale) {
        auto *state = inState(new QWidget);
        state->fail(state->begin(), *m_selectionError);
        return state;
    }

    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 16, 0, 32);
    column->setSpacing(10);
    column->addWidget(personCard(*person));
    const int count = int(m_goals.size());
    QWidget *trailing = nullptr;
    // Without a cycle a goal has nothing to be filed under, so the button is not made and the
    // heading stands alone.
    if (m_cycleId) {
        auto *set = new QPushButton(icons::icon(QStringLiteral("add"), c(kTeamBlue), 18),
                                    QStringLiteral("Set a goal"));
        set->setObjectName(QStringLiteral("setGoal"));
        set->setFlat(true);
        set->setStyleSheet(controls::textColorSheet(c(kTeamBlue)));
        connect(set, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->addGoal());
        });
        trailing = set;
    }
    column->addWidget(new WfSectionLabel(
        QStringLiteral("Goals"), QString::number(count), c(kTeamBlue),
        count ? QStringLiteral("%1 of %2 rated · weights total %3%").arg(rated()).arg(count).arg(weightTotal())
              : QString(),
        trailing));
    if (count == 0) {
        column->addWidget(noGoalsCard());
    } else {
        // Asks the grid helper for the number of columns, using the same capped width as the
        // toolbar and 460 as the card width.
        const int columns = WfCardGrid::columnsFor(std::min(width(), 1472) - 32, 460);
        for (int i = 0; i < count; i += columns) {
            QList<QWidget *> cells;
            // Runs to the end of the row, not of the list, and fills the gap with null cells. Five
            // goals in two columns give a third row of one card and one null, so each row has the
            // same number of cells.
            for (int j = i; j < i + columns; ++j)
                cells << (j < count ? goalCard(m_goals.at(j).toObject()) : nullptr);
            column->addWidget(new WfLine(cells, 12));
        }
    }
    column->addWidget(new WfSectionLabel(
        QStringLiteral("Review"), {}, c(kTeamOrange),
        QStringLiteral("One per person per cycle — the thing the goals above add up to.")));
    const auto review = cycleReview();
    column->addWidget(review ? reviewCard(*review) : noReviewCard());
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("teamPersonScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    // Pulling does the same as Try again and is likewise ignored while a load runs.
    pull_to_refresh::attach(scroll, [self] {
        if (self && !self->m_busy)
            detach(self->loadForSelection());
    });
    auto *state = inState(scroll);
    // The state is new on each render, so its condition is replayed: first the content is marked
    // as loaded, then a stale error is laid over it, then a running reload. Failing it before the
    // success would leave no content to keep under the notice.
    const int shown = state->begin();
    state->succeed(shown, 1);
    if (m_selectionStale && m_selectionError)
        state->fail(state->beginReload(), *m_selectionError);
    if (m_busy)
        state->beginReload();
    return state;
}

QWidget *TeamPerformanceScreen::personCard(const QJsonObject &person)
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new WfAvatar(person, 46), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->addWidget(new WfIdentity(person, 15));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    // Chips are made only for values that are not blank, so a record with no code or designation
    // doesn't leave an empty chip.
    if (!str(person, "employee_code").trimmed().isEmpty())
        chips->addWidget(new WfMetaChip(str(person, "employee_code"), QStringLiteral("badge")));
    if (!str(person, "designation_name").trimmed().isEmpty())
        chips->addWidget(new WfMetaChip(str(person, "designation_name")));
    const auto cyc = cycle();
    if (cyc)
        chips->addWidget(new WfMetaChip(pc::perfSpan(str(*cyc, "start_date"), str(*cyc, "end_date")),
                                        QStringLiteral("date_range")));
    chips->addStretch(1);
    col->addLayout(chips);
    row->addLayout(col, 1);
    if (cyc) {
        const pc::PerfWhen when = pc::perfWhen(str(*cyc, "start_date"), str(*cyc, "end_date"));
        // Whatever is neither upcoming nor running is shown as over. This goes by the cycle's
        // dates and not by its status, the same reading init() tries first when it picks a cycle.
        const Look look = when == pc::PerfWhen::Upcoming
                              ? Look{QStringLiteral("Upcoming"), c(kTeamBlue), {}}
                          : when == pc::PerfWhen::Running
                              ? Look{QStringLiteral("Running"), c(kTeamGreen), {}}
                              : Look{QStringLiteral("Over"), c(kTeamSlate), {}};
        row->addWidget(new WfPill(look.text, look.color, {}, true), 0, Qt::AlignTop);
    }
    return new WfCard(inner, {});
}

QWidget *TeamPerformanceScreen::goalCard(const QJsonObject &goal)
{
    // One test decides the wording, the button label and the accent colour, so the three cannot
    // disagree on a card.
    const bool rated_ = isRated(goal);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("goalCard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addWidget(text(str(goal, "title"), 0xFF0F172A, 14, theme::weightBold), 1);
    const Look look = goalLook(str(goal, "status"));
    top->addWidget(new WfPill(look.text, look.color, {}, true), 0, Qt::AlignTop);
    col->addLayout(top);
    if (!str(goal, "description").isEmpty())
        col->addWidget(text(str(goal, "description"), kTeamSlate, 12.5, theme::weightRegular));
    auto *mid = new QHBoxLayout;
    mid->addWidget(new WfMetaChip(QStringLiteral("%1% of the appraisal").arg(weightOf(goal)),
                                  QStringLiteral("percent")));
    mid->addStretch(1);
    mid->addWidget(new RatingBadge(goal.value(QStringLiteral("self_rating")), QStringLiteral("self")));
    mid->addSpacing(14);
    mid->addWidget(new RatingBadge(goal.value(QStringLiteral("manager_rating")), QStringLiteral("yours")));
    col->addLayout(mid);
    auto *bottom = new QHBoxLayout;
    const QJsonValue mr = goal.value(QStringLiteral("manager_rating"));
    // A rated goal shows the word and tint for its rating; an unrated one shows an amber reminder.
    QLabel *line = rated_ ? text(pc::perfRatingWord(mr), pc::perfRatingTint(mr).rgba(), 12.5,
                                 theme::weightSemiBold)
                          : text(QStringLiteral("You have not rated this one yet"), kTeamAmber, 12.5,
                                 theme::weightSemiBold);
    // Caps the line at two rows of text plus 2 pixels: with a line spacing of 18 that is 38. It is
    // a maximum, so a one-row text takes less.
    line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 2);
    bottom->addWidget(line, 1);
    auto *rate = new QPushButton(icons::icon(QStringLiteral("star"), c(kTeamBlue), 16),
                                 rated_ ? QStringLiteral("Change") : QStringLiteral("Rate"));
    rate->setObjectName(QStringLiteral("rateGoal"));
    workforce_ui::wfSecondaryButton(rate, c(kTeamBlue));
    QPointer<TeamPerformanceScreen> self(this);
    // The goal is copied into the slot, so the dialog opens on the values this card showed.
    connect(rate, &QPushButton::clicked, this, [self, goal] {
        if (self)
            detach(self->rateGoal(goal));
    });
    bottom->addWidget(rate);
    col->addLayout(bottom);
    WfCard::Options o;
    o.accent = rated_ ? c(kTeamGreen) : c(kTeamBlue);
    return new WfCard(inner, o);
}

QWidget *TeamPerformanceScreen::noGoalsCard()
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    // Two reasons for an empty list need different advice: without any cycle the manager cannot
    // act, so no button is offered; with one, the first goal can be set from here.
    if (m_cycles.isEmpty()) {
        col->addWidget(new WfNote(QStringLiteral("No performance cycle exists yet. Goals and reviews "
                                                 "are both filed against one, so HR has to open a "
                                                 "cycle first under Performance Cycles."),
                                  WfTone::Warn));
    } else {
        col->addWidget(new WfNote(QStringLiteral("No goals for this cycle yet. Until there are, there "
                                                 "is nothing to rate and the review has nothing to "
                                                 "summarise."),
                                  WfTone::Info));
        auto *first = button(QStringLiteral("Set the first goal"), QStringLiteral("add"),
                             QStringLiteral("setFirstGoal"));
        workforce_ui::wfPrimaryButton(first);
        // Cycles can be present while none is chosen, if their ids cannot be read; the button then
        // shows but cannot be pressed.
        first->setEnabled(m_cycleId.has_value());
        QPointer<TeamPerformanceScreen> self(this);
        connect(first, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->addGoal());
        });
        col->addWidget(first, 0, Qt::AlignLeft);
    }
    return new WfCard(inner, {});
}

QWidget *TeamPerformanceScreen::noReviewCard()
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    const auto cyc = cycle();
    const QString cycleName = cyc ? str(*cyc, "name") : QString();
    // Falls back to "this cycle" when the cycle is missing or has no name, so the sentence still
    // reads whole.
    col->addWidget(text(QStringLiteral("No review for %1 yet")
                            .arg(cycleName.isEmpty() ? QStringLiteral("this cycle") : cycleName),
                        0xFF0F172A, 14, theme::weightBold));
    col->addWidget(text(QStringLiteral("A review is one overall score plus what went well and what "
                                       "has to change. It stays a draft until you submit it — "
                                       "nothing reaches the employee before that."),
                        kTeamSlate, 12.5, theme::weightRegular));
    auto *write = button(QStringLiteral("Write the review"), QStringLiteral("rate_review"),
                         QStringLiteral("writeReview"));
    workforce_ui::wfPrimaryButton(write);
    // A review is filed under a cycle, so writing one needs a chosen cycle, as with setting a
    // goal.
    write->setEnabled(m_cycleId.has_value());
    QPointer<TeamPerformanceScreen> self(this);
    connect(write, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->createOrEditReview(std::nullopt));
    });
    col->addWidget(write, 0, Qt::AlignLeft);
    return new WfCard(inner, {});
}

// Shows the score, the two passages and a footer that depends on the status. Only the last branch,
// for drafts, has buttons, so a submitted or acknowledged review is read-only here.
QWidget *TeamPerformanceScreen::reviewCard(const QJsonObject &review)
{
    const QString status = reviewStatus(review);
    const Look look = reviewLook(status);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("reviewCard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->addWidget(new RatingBadge(review.value(QStringLiteral("overall_rating")),
                                   QStringLiteral("overall"), true));
    top->addStretch(1);
    top->addWidget(new WfPill(look.text, look.color, look.icon), 0, Qt::AlignTop);
    col->addLayout(top);
    // Adds one captioned passage to the card. It captures by reference, which holds because it is
    // called only inside this method and is not kept.
    const auto passage = [&](const QString &caption, QRgb tint, const QString &icon,
                             const QString &body) {
        const QString t = body.trimmed();
        // A blank passage, including one of spaces only, gets a grey caption and icon to match its
        // italic "Nothing written".
        const QRgb capColor = t.isEmpty() ? kTeamGrey : tint;
        auto *head = new QHBoxLayout;
        auto *i = new QLabel;
        i->setPixmap(icons::icon(icon, c(capColor), 15).pixmap(15));
        head->addWidget(i);
        head->addWidget(text(caption.toUpper(), capColor, 11, theme::weightBold, false));
        head->addStretch(1);
        col->addLayout(head);
        QLabel *l = t.isEmpty() ? text(QStringLiteral("Nothing written"), kTeamGrey, 12.5,
                                       theme::weightRegular)
                                : text(t, 0xFF334155, 12.5, theme::weightRegular);
        if (t.isEmpty()) {
            // font() returns a copy, so the italic flag takes effect only when the changed font is
            // set back on the label.
            QFont f = l->font();
            f.setItalic(true);
            l->setFont(f);
        }
        col->addWidget(l);
    };
    passage(QStringLiteral("Strengths"), kTeamGreen, QStringLiteral("thumb_up"),
            str(review, "strengths"));
    passage(QStringLiteral("Areas to improve"), kTeamOrange, QStringLiteral("trending_up"),
            str(review, "improvement_areas"));
    const QString name = personName();
    QPointer<TeamPerformanceScreen> self(this);
    if (status == u"SUBMITTED") {
        QString on;
        const QString when = date_utils::formatIst(str(review, "submitted_on"), QStringLiteral("d MMM y"));
        // The date is added only when the field is filled and could be formatted. Otherwise the
        // text stays empty and the sentence reads "Submitted — waiting for" without a gap.
        if (!str(review, "submitted_on").isEmpty() && !when.isEmpty())
            on = QStringLiteral(" on ") + when;
        // Giving both values to one arg() call fills the places in a single pass, so a percent
        // sign followed by a digit inside the name is not taken for a place to fill.
        col->addWidget(new WfNote(QStringLiteral("Submitted%1 — waiting for %2 to acknowledge it. A "
                                                 "submitted review can no longer be edited.")
                                      .arg(on, name),
                                  WfTone::Info));
    } else if (status == u"ACKNOWLEDGED") {
        QString on;
        const QString when =
            date_utils::formatIst(str(review, "acknowledged_on"), QStringLiteral("d MMM y"));
        if (!str(review, "acknowledged_on").isEmpty() && !when.isEmpty())
            on = QStringLiteral(" on ") + when;
        col->addWidget(new WfNote(
            QStringLiteral("Read and acknowledged by %1%2.").arg(name, on), WfTone::Ok));
    } else {
        col->addWidget(new WfNote(
            QStringLiteral("Still a draft — the employee cannot see any of this yet."), WfTone::Warn));
        auto *row = new QHBoxLayout;
        auto *edit = new QPushButton(icons::icon(QStringLiteral("edit"), c(kTeamBlue), 16),
                                     QStringLiteral("Edit"));
        edit->setObjectName(QStringLiteral("editReview"));
        workforce_ui::wfSecondaryButton(edit, c(kTeamBlue));
        // The review is copied into both slots, so editing and submitting act on the record this
        // card was drawn from.
        connect(edit, &QPushButton::clicked, this, [self, review] {
            if (self)
                detach(self->createOrEditReview(review));
        });
        auto *submit = button(QStringLiteral("Submit"), QStringLiteral("send"),
                              QStringLiteral("submitReview"));
        workforce_ui::wfPrimaryButton(submit, c(kTeamGreen));
        connect(submit, &QPushButton::clicked, this, [self, review] {
            if (self)
                detach(self->submitReview(review));
        });
        row->addStretch(1);
        row->addWidget(edit);
        row->addWidget(submit);
        col->addLayout(row);
    }
    WfCard::Options o;
    // The edge of the card takes the colour of the status pill, so the two change together.
    o.accent = look.color;
    return new WfCard(inner, o);
}
