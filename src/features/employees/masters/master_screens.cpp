/*
 * Shows a master list, departments or designations by the kind given at construction, and lets an
 * editor add and delete entries. load() reads the entries and then the head counts into the
 * fields, and render() redraws the figures, the add panel and, through renderList(), the cards.
 * add() and remove() send through a guard of their own and then load again, so the list comes from
 * the service and is not patched in place. The coroutines can resume after the screen is gone, so
 * they test a QPointer before touching a member.
 */
#include "features/employees/masters/master_screens.h"

#include "core/async.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace employee_ui;
using person_name::text;

namespace masters {

// People are matched by the trimmed text of the name under the given key, with case kept: "Sales"
// and "sales" are counted apart. A person with a blank name there is left out, so the sum can be
// lower than the number of employees. No entry is made for a name nobody holds; readers take 0 for
// it.
QHash<QString, int> headcount(const QJsonArray &employees, const QString &key)
{
    QHash<QString, int> out;
    for (const QJsonValue &v : employees) {
        if (!v.isObject())
            continue;
        const QString name = text(v.toObject().value(key)).trimmed();
        if (!name.isEmpty())
            out[name] += 1;
    }
    return out;
}

// An unset count means the head counts could not be read and must not be worded as nobody; 0 means
// they were read and nobody is there.
QString deleteDepartmentMessage(std::optional<int> count, const QString &name)
{
    if (!count)
        return QStringLiteral("How many people are posted here is not known right now. The department and every "
                              "designation under it are removed. This cannot be undone from here.");
    if (*count < 1)
        return QStringLiteral("The department and every designation under it are removed. This cannot be undone from here.");
    // The three values go in with one arg() call, which fills them in a single pass, so a
    // department name that holds "%1" is printed as it is. A count of 1 on Sales starts "1 person
    // is posted to Sales."
    return QStringLiteral("%1 %2 posted to %3. Deleting the department leaves them without one, and every designation "
                          "under it goes with it.")
        .arg(QString::number(*count), *count == 1 ? QStringLiteral("person is") : QStringLiteral("people are"), name);
}

QString deleteDesignationMessage(std::optional<int> count, const QString &department)
{
    if (!count)
        return QStringLiteral("How many people hold this title is not known right now. The "
                              "designation is removed from %1. This cannot be undone from here.")
            .arg(department.isEmpty() ? QStringLiteral("its department") : department);
    if (*count < 1)
        return QStringLiteral("The designation is removed from %1. This cannot be undone from here.")
            .arg(department.isEmpty() ? QStringLiteral("its department") : department);
    // The count is made by title alone, so it covers holders of the same title in other
    // departments too. That is why this wording says so and does not name the one department.
    return QStringLiteral("%1 %2 this title across every department. Deleting it leaves them "
                          "without a job title on their record.")
        .arg(*count)
        .arg(*count == 1 ? QStringLiteral("person holds") : QStringLiteral("people hold"));
}

// Filters first and groups after, so a department with no matching title gets no group. Groups and
// the rows inside them are sorted without regard to case, and equal names keep the order they
// arrived in.
QList<Group> groupDesignations(const QList<QJsonObject> &rows, const QString &query)
{
    const QString q = query.trimmed().toLower();
    QList<Group> groups;
    for (const QJsonObject &r : rows) {
        const QString dep = text(r.value(QStringLiteral("department_name")));
        // Name and department are searched as one string, so "manager sales" finds the title
        // Manager in Sales.
        if (!q.isEmpty() && !(text(r.value(QStringLiteral("name"))) + QLatin1Char(' ') + dep).toLower().contains(q))
            continue;
        QString key = dep.trimmed();
        if (key.isEmpty())
            key = QStringLiteral("No department");
        // Keys are compared with case kept, so "Sales" and "sales" form two groups; the sort below
        // puts them side by side.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.key == key; });
        if (it == groups.end())
            groups << Group{key, {r}};
        else
            it->rows << r;
    }
    for (Group &g : groups)
        std::stable_sort(g.rows.begin(), g.rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return text(a.value(QStringLiteral("name"))).toLower() < text(b.value(QStringLiteral("name"))).toLower();
        });
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return a.key.toLower() < b.key.toLower(); });
    return groups;
}

} // namespace masters

namespace {

constexpr int kAddLineWide = 620;

} // namespace

// The add panel's fields and button: on one line when the panel is wide enough, else stacked
// with the button spanning the width.
class MasterAddLine : public QWidget
{
public:
    MasterAddLine() : m_box(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        setObjectName(QStringLiteral("masterAddLine"));
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->setSpacing(10);
    }
    QBoxLayout *box() const { return m_box; }
    bool isStacked() const { return m_box->direction() == QBoxLayout::TopToBottom; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // At 620 wide the fields stand on one line, at 619 they stack. The direction is set only
        // when it changes, because setting it invalidates the layout and would ask for another
        // pass on each resize.
        const auto direction = width() >= kAddLineWide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_box->direction() != direction)
            m_box->setDirection(direction);
    }

private:
    QBoxLayout *m_box;
};

namespace {

bool deps(MasterScreen::Kind k)
{
    return k == MasterScreen::Kind::Departments;
}

} // namespace

MasterScreen::MasterScreen(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind), m_live(new LiveState(this, this))
{
    setObjectName(deps(kind) ? QStringLiteral("departmentScreen") : QStringLiteral("designationScreen"));
    // Made before any field: it follows the name and code typed, not the search.
    m_leave = new LeaveGuard(this);
    // Adding and deleting have a guard each: add() tests m_send and remove() tests m_delete, so
    // one running does not make the other return early.
    m_send = new send::SendGuard(this, {deps(kind) ? QStringLiteral("the department") : QStringLiteral("the designation"),
                                        QStringLiteral("added")});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        message(text, send::toldAsFailure(tone));
    });
    m_delete = new send::SendGuard(this, {deps(kind) ? QStringLiteral("the department") : QStringLiteral("the designation"),
                                          QStringLiteral("deleted")});
    m_delete->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        message(text, send::toldAsFailure(tone));
    });
    // Two holders for one page: the view shows the first for entries and the second when there are
    // none. render() moves the scroll area to the one that applies.
    auto *rows = new QWidget;
    m_body = new QVBoxLayout(rows);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *none = new QWidget;
    m_noneBody = new QVBoxLayout(none);
    m_noneBody->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(rows);
    m_state->setObjectName(QStringLiteral("masterState"));
    m_state->setEmptyWidget(none);
    m_state->setLoadingWidget(new WfSkeletonList(5, 72));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load that outlives the view's time limit has failed there.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // load() clears m_loading before it reports its own failure to the view, so a phase change
        // from that call returns here and loaded() is not emitted twice. Past this test the view
        // has given up while load() still waits.
        if ((p != LoadedStateView::Phase::Failed && p != LoadedStateView::Phase::Stale) ||
            !m_loading)
            return;
        if (p == LoadedStateView::Phase::Failed)
            m_error = m_state->message();
        m_loading = false;
        render();
        emit loaded();
    });
    WorkforceScaffold::Options o;
    o.title = deps(kind) ? QStringLiteral("Departments") : QStringLiteral("Designations");
    o.subtitle = deps(kind) ? QStringLiteral("How the company is divided up")
                            : QStringLiteral("Job titles, under the department they belong to");
    o.body = m_state;
    m_scaffold = WorkforceScaffold::fill(this, o);
    // Needs m_state and m_scaffold in place, since render() uses both without a null check.
    render();
    QPointer<MasterScreen> self(this);
    // The pointer and the module go in as parameters, which the coroutine frame copies. Captures
    // would live in the temporary lambda and be gone by the time the answer resumes it.
    detach([](QPointer<MasterScreen> self, QString module) -> QCoro::Task<> {
        auto asking = Hrms::canEdit(module);
        const bool editor = co_await std::move(asking);
        if (self && self->m_live->isLive()) {
            self->m_editor = editor;
            self->render();
        }
    }(self, deps(kind) ? QStringLiteral("departments") : QStringLiteral("designations")));
    // The first load starts from the event loop, after the constructor has returned, so whoever
    // creates the screen can connect to loaded() first.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

void MasterScreen::followTyping()
{
    // Blanks alone do not count as typing, and emptying both fields makes the page clean again. A
    // department picked on its own does not mark it dirty.
    if (!m_name.trimmed().isEmpty() || !m_code.trimmed().isEmpty())
        m_leave->markDirty();
    else
        m_leave->markClean();
}

void MasterScreen::message(const QString &t, bool error)
{
    // Word that arrives once the screen is no longer live is dropped.
    if (m_live->isLive())
        workforce_ui::wfSnack(this, t, error);
}

// Reached both from the search field and from outside. The equality test and the signal blocker
// keep the field and this method from calling each other in a loop. The list alone is redrawn, so
// the field keeps its cursor while someone types. Before the page exists the query is just stored,
// and render() gives it to the new field.
void MasterScreen::setQuery(const QString &q)
{
    if (q == m_query)
        return;
    m_query = q;
    if (m_search && m_search->text() != q) {
        const QSignalBlocker quiet(m_search);
        m_search->setText(q);
    }
    renderList();
}

void MasterScreen::setDepartment(std::optional<qint64> id)
{
    m_department = id;
    // The picker is rebuilt from m_department in addPanel(), so the whole page is drawn and not
    // the list alone.
    render();
}

// Works in two stages: the entries must be read, the head counts may fail. Answers stay in locals
// until both stages are over, so the list on show is not replaced by a half-read one.
QCoro::Task<> MasterScreen::load()
{
    QPointer<MasterScreen> self(this);
    // The one list again: a failed reload keeps it on show, not current.
    const int run = m_state->beginReload();
    m_loading = true;
    m_error.reset();
    render();
    std::optional<QString> failure;
    QList<QJsonObject> rows, departments;
    int skipped = 0;
    try {
        if (deps(m_kind)) {
            auto fetching = HrmsService::fetchDepartments();
            const QJsonArray answer = co_await std::move(fetching);
            rows = net::objectsWithIds(answer, &skipped);
        } else {
            // Both requests are under way before the first wait, so they run side by side. Each is
            // awaited even if the other failed; the first exception caught is kept and thrown once
            // both are over. A designation list without its departments counts as a failed load,
            // because the add panel needs them.
            auto a = HrmsService::fetchDesignations();
            auto b = HrmsService::fetchDepartments();
            std::exception_ptr first;
            QJsonArray answer, known;
            try { answer = co_await std::move(a); } catch (...) { first = std::current_exception(); }
            try { known = co_await std::move(b); } catch (...) { if (!first) first = std::current_exception(); }
            if (first)
                std::rethrow_exception(first);
            rows = net::objectsWithIds(answer, &skipped);
            int unused = 0;
            departments = net::objectsWithIds(known, &unused);
        }
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // A load overtaken by a newer one leaves here without touching m_loading or m_error and
    // without emitting loaded(); those now belong to the newer run. The pointer is tested first
    // because m_state is a member.
    if (!self || !m_state->isCurrent(run))
        co_return;
    if (failure) {
        // Never the entries of an earlier answer as this one's: hidden behind the failure, or
        // kept, not current.
        m_loading = false;
        m_state->fail(run, *failure);
        // Read after fail(), which settles the phase. Stale means the earlier rows stay on show,
        // so m_error stays empty and render() goes on drawing them; with any other phase the error
        // is set and render() stops before the list.
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_error = failure;
        if (m_live->isLive())
            render();
        emit loaded();
        co_return;
    }
    // Unset stands for counts that could not be read, an empty table for counts that were read and
    // found nobody. The cards, the figures and the delete messages tell the two apart.
    std::optional<QHash<QString, int>> counts;
    QString countsFailure;
    try {
        auto fetching = HrmsService::fetchEmployees();
        const QJsonArray employees = co_await std::move(fetching);
        counts = masters::headcount(employees, deps(m_kind) ? QStringLiteral("department_name")
                                                            : QStringLiteral("designation_name"));
    } catch (...) {
        counts.reset(); // unknown, not zero
        countsFailure = failureText(std::current_exception());
    }
    // Tested again because the second wait gave the screen time to close and another load time to
    // start.
    if (!self || !m_state->isCurrent(run))
        co_return;
    // No wait lies between these assignments and render(), so entries, departments and counts on
    // show come from the same run.
    m_rows = rows;
    if (!deps(m_kind))
        m_departments = departments;
    m_counts = counts;
    m_countsFailure = countsFailure;
    m_loading = false;
    m_state->succeed(run, m_rows.size(), skipped);
    if (m_live->isLive())
        render();
    emit loaded();
}

namespace {

// After a time-out: whether the master now lists an entry of this name (and code).
QCoro::Task<send::CheckResult> findEntry(bool departments, QString name, QString code)
{
    try {
        auto fetching = departments ? HrmsService::fetchDepartments() : HrmsService::fetchDesignations();
        const QJsonArray rows = co_await std::move(fetching);
        for (const QJsonValue &v : rows) {
            // A value that is not an object becomes an empty one here and cannot match, because
            // add() refuses an empty name. The name and code passed in are already trimmed, so
            // just the listed side is trimmed; case is ignored, and " ops" in the list matches
            // "OPS".
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("name")).toString().trimmed().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (departments &&
                o.value(QStringLiteral("code")).toString().trimmed().compare(code, Qt::CaseInsensitive) != 0)
                continue;
            co_return send::CheckResult::found(o);
        }
        co_return send::CheckResult::notFound();
    } catch (...) {
        // A list that could not be read says nothing about the entry, so this is unknown and not
        // notFound().
        co_return send::CheckResult::unknown(failureText(std::current_exception()));
    }
}

} // namespace

QCoro::Task<> MasterScreen::add()
{
    if (m_send->isBusy())
        co_return;
    QPointer<MasterScreen> self(this);
    // Copies of what was typed: the fields can change while the request is out, and the sending,
    // the check and the closing message must speak of the same entry.
    const QString name = m_name.trimmed();
    const QString code = m_code.trimmed();
    // A department needs a name and a code, a designation a name and a chosen department. When one
    // is missing nothing is sent and the typed text stays.
    if (deps(m_kind) ? (name.isEmpty() || code.isEmpty()) : (name.isEmpty() || !m_department)) {
        message(deps(m_kind) ? QStringLiteral("A department needs both a name and a code.")
                             : QStringLiteral("A designation needs a name and a department."),
                true);
        co_return;
    }
    const bool departments = deps(m_kind);
    const std::optional<qint64> department = m_department;
    // Works on copies and not on the screen, so it does not depend on the widget still being
    // there. Exceptions are turned into an outcome here, with the message replaced by the wording
    // of failureText().
    send::SendStep step = [departments, name, code, department](QString key) -> QCoro::Task<send::Outcome> {
        try {
            auto call = departments ? HrmsService::createDepartment(name, code, key)
                                    : HrmsService::createDesignation(name, department, key);
            co_await std::move(call);
        } catch (...) {
            send::Outcome failed = send::Outcome::fromError(std::current_exception());
            failed.message = failureText(std::current_exception());
            co_return failed;
        }
        co_return send::Outcome::done();
    };
    send::CheckStep check = [departments, name, code]() { return findEntry(departments, name, code); };
    // The parts that identify this entry: code is null for a designation, and department is null
    // when none is chosen.
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("code"), departments ? QJsonValue(code) : QJsonValue()},
                           {QStringLiteral("department"), department ? QJsonValue(*department) : QJsonValue()}};
    // Set before render(), which rebuilds the button as "Adding…" and disabled. The typed name and
    // code survive the rebuild because the new fields are filled from m_name and m_code.
    m_saving = true;
    render();
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        // The strings are cleared directly and not through the fields, so textChanged does not
        // fire and followTyping() has to be called by hand to make the page clean. After a failure
        // they are kept for another try.
        m_name.clear();
        m_code.clear();
        followTyping();
        // Waited for before the message, so the list has been read again when the word "added"
        // appears. m_saving is still true meanwhile, which keeps the rebuilt Add button disabled.
        auto reload = load();
        co_await std::move(reload);
        if (!self)
            co_return;
        message(name + QStringLiteral(" added."), false);
    }
    m_saving = false;
    if (m_live->isLive())
        render();
    // Also emitted after a failed add, so a listener must not take it as proof that an entry was
    // added.
    emit changed();
}

// Takes the row by value: a load can replace m_rows while the question is open, and the name and
// id must stay those of the card that was pressed.
QCoro::Task<> MasterScreen::remove(QJsonObject row)
{
    if (m_delete->isBusy())
        co_return;
    QPointer<MasterScreen> self(this);
    const QString name = text(row.value(QStringLiteral("name")));
    QString body;
    if (deps(m_kind)) {
        std::optional<int> count;
        // With the counts read, a name without an entry is 0 people; with no counts at all the
        // value stays unset and the message says the number is not known.
        if (m_counts)
            count = m_counts->value(name, 0);
        body = masters::deleteDepartmentMessage(count, name);
    } else {
        body = masters::deleteDesignationMessage(
            m_counts ? std::optional<int>(m_counts->value(name, 0)) : std::nullopt,
            text(row.value(QStringLiteral("department_name"))).trimmed());
    }
    auto ask = workforce_ui::wfConfirmDelete(this, QStringLiteral("Delete ") + name + QLatin1Char('?'), body,
                                             deps(m_kind) ? QStringLiteral("Delete department")
                                                          : QStringLiteral("Delete designation"));
    const bool ok = co_await std::move(ask);
    // The guard is tested a second time because another delete may have started while the question
    // was open.
    if (!self || !ok || m_delete->isBusy())
        co_return;
    const qint64 id = net::readRecordId(row.value(QStringLiteral("id"))).value_or(0);
    const bool departments = deps(m_kind);
    // The key is left unused, as the delete calls take just the id. No check step is passed
    // either; a time-out is settled by loading the list again below.
    send::SendStep step = [departments, id](QString) {
        return departments ? send::outcomeOf(HrmsService::deleteDepartment(id))
                           : send::outcomeOf(HrmsService::deleteDesignation(id));
    };
    auto sending = m_delete->run(send::fingerprint(QByteArray::number(id)), step);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the list read again shows whether it went.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    auto reload = load();
    co_await std::move(reload);
    if (!self)
        co_return;
    // A delete that timed out reloads and emits changed() as well, but is not announced as
    // deleted.
    if (sent.ok())
        message(name + QStringLiteral(" deleted."), false);
    emit changed();
}

// Draws from the fields alone and may be called at any time after construction. During a first
// load, or with m_error set, the figures are cleared and the method stops before the page, which
// is then neither built nor changed.
void MasterScreen::render()
{
    const bool d = deps(m_kind);
    QList<WfStat> stats;
    // A reload of the list on show keeps it drawn until its answer.
    const bool drawn = !m_error && (!m_loading || m_state->showsRows());
    if (drawn) {
        stats << WfStat{QString::number(m_rows.size()), d ? QStringLiteral("departments") : QStringLiteral("designations"), {}};
        if (d) {
            // Unread head counts are "—", never left out as if there were none to tell.
            int placed = 0;
            // Sums the heads over the departments named on employee records: Sales 4 and
            // Operations 3 make 7. People without a department are not in it, as headcount() skips
            // them.
            if (m_counts)
                for (int n : *m_counts)
                    placed += n;
            stats << WfStat{m_counts ? QString::number(placed) : QStringLiteral("—"),
                            QStringLiteral("people placed"),
                            {}};
        } else {
            stats << WfStat{QString::number(m_departments.size()), QStringLiteral("departments"), {}};
        }
    }
    m_scaffold->setStats(stats);
    // Loading and failure are the view's; the list (or, with no entries, the add panel and
    // the empty note) is drawn into the page the view shows.
    if (!drawn)
        return;
    if (!m_scroll) {
        // One page for the screen's life: a rebuild keeps its scroll place and the search field.
        m_scroll = new QScrollArea;
        m_scroll->setObjectName(QStringLiteral("masterScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        col->setContentsMargins(16, 16, 16, 32);
        col->setSpacing(10);
        // The add panel and the list have a box each with the search field between them, so either
        // can be cleared and filled again without touching the field.
        m_addBox = new QVBoxLayout;
        m_addBox->setContentsMargins(0, 0, 0, 0);
        col->addLayout(m_addBox);
        m_search = new QLineEdit(m_query);
        m_search->setObjectName(QStringLiteral("masterSearch"));
        workforce_ui::wfField(d ? QStringLiteral("Find a department") : QStringLiteral("Find a designation"),
                              d ? QString() : QStringLiteral("Title or department"), QStringLiteral("search"))
            .apply(m_search);
        connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) { setQuery(t); });
        col->addWidget(m_search);
        m_listBox = new QVBoxLayout;
        m_listBox->setContentsMargins(0, 0, 0, 0);
        m_listBox->setSpacing(10);
        col->addLayout(m_listBox);
        col->addStretch();
        m_scroll->setWidget(page);
        pull_to_refresh::attach(m_scroll, [this] { detach(load()); });
    }
    // With no entries the view shows its empty page: the same scroll page moves there.
    QVBoxLayout *box = m_rows.isEmpty() ? m_noneBody : m_body;
    // A negative index means the page is not in the box it belongs in, as on the first draw or
    // when the list becomes empty or gets its first entry. It is taken out of the old layout
    // first; a new scroll area has no parent yet, hence the test on the holder.
    if (box->indexOf(m_scroll) < 0) {
        if (QWidget *holder = m_scroll->parentWidget(); holder && holder->layout())
            holder->layout()->removeWidget(m_scroll);
        box->addWidget(m_scroll, 1);
    }
    // The panel cleared here can hold the button whose click is being handled, since pressing Add
    // runs add() up to its render() inside that signal. Destroying it on the spot would remove the
    // sender under its own signal.
    clearLayout(m_addBox, LayoutClear::Retire);
    if (m_editor)
        m_addBox->addWidget(addPanel());
    // A short list needs no search: the field appears from 7 departments or 9 designations.
    m_search->setVisible(m_rows.size() > (d ? 6 : 8));
    renderList();
}

void MasterScreen::renderList()
{
    // setQuery() can come before the first load has been drawn, when there is no list box yet.
    if (!m_listBox)
        return;
    clearLayout(m_listBox, LayoutClear::Retire);
    const bool d = deps(m_kind);
    QVBoxLayout *col = m_listBox;
    const QString q = m_query.trimmed().toLower();
    int shown = 0;
    if (!m_countsFailure.isEmpty()) {
        // The entries stand by name alone; why their head counts are missing, with Retry.
        auto *failed = new ErrorRetryBlock(
            ErrorRetryBlock::Style::Compact,
            QStringLiteral("How many people are on each could not be read. ") + m_countsFailure);
        failed->setObjectName(QStringLiteral("masterCountsFailure"));
        // Retry reads the entries and the counts again, since load() does both; it is off while a
        // load is running.
        failed->setRetryEnabled(!m_loading);
        connect(failed, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
        col->addWidget(failed);
    }
    if (d) {
        QList<QJsonObject> list;
        // Departments are searched by name and code together, so "ops" finds Operations by its
        // code OPS. Designations leave the filtering to groupDesignations().
        for (const QJsonObject &r : m_rows)
            if (q.isEmpty() || (text(r.value(QStringLiteral("name"))) + QLatin1Char(' ') + text(r.value(QStringLiteral("code"))))
                                   .toLower()
                                   .contains(q))
                list << r;
        shown = int(list.size());
        col->addWidget(new WfSectionLabel(QStringLiteral("Departments"), QString::number(list.size())));
        for (const QJsonObject &r : list)
            col->addWidget(card(r));
    } else {
        const QList<masters::Group> groups = masters::groupDesignations(m_rows, m_query);
        for (const masters::Group &g : groups) {
            auto *caption = new WfSectionLabel(g.key, QString::number(g.rows.size()), Wf::tint(g.key));
            caption->setObjectName(QStringLiteral("designationGroup"));
            caption->setProperty("groupKey", g.key);
            col->addWidget(caption);
            for (const QJsonObject &r : g.rows)
                col->addWidget(card(r));
            shown += int(g.rows.size());
            col->addSpacing(8);
        }
    }
    // Two different empties: no entries at all, or none that match the query. The first is worded
    // by m_editor, because the add panel it points to "above" is drawn for editors alone.
    if (shown == 0) {
        WfEmpty *empty = nullptr;
        if (m_rows.isEmpty())
            empty = new WfEmpty(d ? QStringLiteral("apartment") : QStringLiteral("badge"),
                                d ? QStringLiteral("No departments yet") : QStringLiteral("No designations yet"),
                                m_editor ? (d ? QStringLiteral("Add the first one above. Designations, the org chart and the "
                                                               "employee master list all hang off this list.")
                                              : QStringLiteral("Add the first job title above. Employees are given one "
                                                               "when their record is created."))
                                         : (d ? QStringLiteral("Nobody has set the company's departments up yet.")
                                              : QStringLiteral("Nobody has set the company's job titles up yet.")));
        else
            empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nothing matches that"),
                                (d ? QStringLiteral("No department is called \"") : QStringLiteral("No designation or department is called \"")) +
                                    m_query.trimmed() + QStringLiteral("\"."));
        empty->setObjectName(QStringLiteral("masterEmpty"));
        col->addWidget(empty);
    }
}

// Built anew on each render() for an editor. Nothing typed is lost, because the fields write to
// m_name, m_code and m_department as they change and the next panel starts from those.
QWidget *MasterScreen::addPanel()
{
    const bool d = deps(m_kind);
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The card's icon beside its title and line.
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *icon = new AssetIconTile(d ? QStringLiteral("domain_add") : QStringLiteral("badge"),
                                   QColor::fromRgba(kBrand), 36);
    icon->setObjectName(QStringLiteral("masterAddIcon"));
    head->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        label(d ? QStringLiteral("Add a department") : QStringLiteral("Add a designation"), 14,
              QColor(0x0F172A), 700));
    titles->addWidget(
        label(d ? QStringLiteral("The code is what payroll and the master list print.")
                : QStringLiteral("A job title always belongs to one department."),
              12, QColor::fromRgba(kSlate)));
    head->addLayout(titles, 1);
    col->addLayout(head);
    // A designation cannot be added without a department, so the note takes the place of the whole
    // form.
    if (!d && m_departments.isEmpty()) {
        col->addWidget(new WfNote(QStringLiteral("There are no departments yet. Create one under Workforce > Departments "
                                                 "first -- a designation has nowhere to sit without it."),
                                  WfTone::Warn, QStringLiteral("info_outline")));
    } else {
        auto *holder = new MasterAddLine;
        QBoxLayout *line = holder->box();
        auto *name = new QLineEdit(m_name);
        name->setObjectName(QStringLiteral("masterName"));
        workforce_ui::wfField(d ? QStringLiteral("Department name") : QStringLiteral("Designation name"),
                              d ? QStringLiteral("Operations") : QStringLiteral("Relationship Manager"),
                              d ? QStringLiteral("apartment") : QStringLiteral("work"))
            .apply(name);
        // Connected after the field has its starting text, so rebuilding the panel does not count
        // as typing.
        connect(name, &QLineEdit::textChanged, this, [this](const QString &t) {
            m_name = t;
            followTyping();
        });
        line->addWidget(name, 3);
        if (d) {
            auto *code = new QLineEdit(m_code);
            code->setObjectName(QStringLiteral("masterCode"));
            workforce_ui::wfField(QStringLiteral("Code"), QStringLiteral("OPS"), QStringLiteral("sell")).apply(code);
            connect(code, &QLineEdit::textChanged, this, [this](const QString &t) {
                m_code = t;
                followTyping();
            });
            connect(code, &QLineEdit::returnPressed, this, [this] {
                detach(add());
            });
            // Enter moves from name to code and sends from the code field; a designation has no
            // code, so there Enter in the name sends at once. The code field is the context
            // object, so the connection ends with it.
            connect(name, &QLineEdit::returnPressed, code, [code] { code->setFocus(); });
            line->addWidget(code, 2);
        } else {
            auto *picker = new SearchableDropdown;
            picker->setObjectName(QStringLiteral("masterDepartment"));
            picker->setLabel(QStringLiteral("Department"));
            picker->setCaption(QStringLiteral("Department"));
            picker->setPrefixIcon(QStringLiteral("apartment"));
            QList<DropdownItem> items;
            // Item values are made as qint64, the same type setValue() is given below, so the
            // chosen department can be matched when the panel is rebuilt.
            for (const QJsonObject &dep : m_departments)
                items << DropdownItem{QVariant::fromValue(qint64(dep.value(QStringLiteral("id")).toDouble())),
                                      text(dep.value(QStringLiteral("name"))), {}, {}};
            picker->setItems(items);
            if (m_department)
                picker->setValue(QVariant::fromValue(*m_department));
            connect(picker, &SearchableDropdown::changed, this, [this](const QVariant &v) {
                // A cleared pick arrives as an invalid variant and unsets the department, which
                // add() then refuses.
                m_department = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
            });
            connect(name, &QLineEdit::returnPressed, this, [this] {
                detach(add());
            });
            line->addWidget(picker, 2);
        }
        auto *go = new QPushButton(m_saving ? QStringLiteral("Adding…") : QStringLiteral("Add"));
        go->setObjectName(QStringLiteral("masterAdd"));
        workforce_ui::wfPrimaryButton(go, QColor::fromRgba(kBrand));
        go->setEnabled(!m_saving);
        // The button is new on each rebuild, so it has to be handed to the guard again each time.
        m_send->addControl(go);
        connect(go, &QPushButton::clicked, this, [this] { detach(add()); });
        line->addWidget(go);
        col->addWidget(holder);
    }
    WfCard::Options o;
    return new WfCard(box, o);
}

QWidget *MasterScreen::card(const QJsonObject &r)
{
    const bool d = deps(m_kind);
    const QString name = text(r.value(QStringLiteral("name")));
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    if (d) {
        const QString code = text(r.value(QStringLiteral("code")));
        // The tint follows the code, or the name when there is no code. Codes of five or more
        // characters get the smaller type to fit the 44 square: OPS is set at 12.5, ADMIN at 10.
        const QColor tint = Wf::tint(code.isEmpty() ? name : code);
        auto *badge = label(code.isEmpty() ? QStringLiteral("—") : code.toUpper(), code.size() >= 5 ? 10 : 12.5, tint, 800);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(44, 44);
        badge->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,0.12);border-radius:10px;")
                                 .arg(tint.red()).arg(tint.green()).arg(tint.blue()));
        line->addWidget(badge);
    } else {
        line->addWidget(iconLabel(QStringLiteral("badge"), 20, QColor::fromRgba(kBrand)));
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(label(name, 14, QColor(0x0F172A), 700));
    // Known counts give a chip such as "1 person" or "4 people", or a plain line for nobody. With
    // the counts unread a department shows its code instead and a designation shows nothing, so a
    // missing count is not mistaken for zero.
    if (m_counts) {
        const int n = m_counts->value(name, 0);
        // The two branches make different widget types, so both are cast to QWidget for the
        // conditional to have one type.
        auto *count = n > 0 ? static_cast<QWidget *>(new WfMetaChip(QStringLiteral("%1 %2").arg(n).arg(n == 1 ? "person" : "people"),
                                                                   QStringLiteral("groups")))
                            : static_cast<QWidget *>(label(d ? QStringLiteral("Nobody posted here")
                                                             : QStringLiteral("Nobody holds this yet"),
                                                           12, QColor(0x94A3B8)));
        count->setObjectName(QStringLiteral("masterCount"));
        texts->addWidget(count, 0, Qt::AlignLeft);
    } else if (d) {
        auto *code = label(QStringLiteral("Code ") + text(r.value(QStringLiteral("code"))), 12, QColor::fromRgba(kSlate));
        code->setObjectName(QStringLiteral("masterCount"));
        texts->addWidget(code);
    }
    line->addLayout(texts, 1);
    if (m_editor) {
        auto *del = new QToolButton;
        del->setObjectName(QStringLiteral("masterDelete"));
        del->setToolTip(QStringLiteral("Delete ") + name);
        del->setAutoRaise(true);
        del->setIcon(icons::icon(QStringLiteral("delete"), QColor::fromRgba(kRed), 20));
        // The row is captured by copy, so the button still deletes the entry it was drawn for if
        // m_rows has been replaced since.
        connect(del, &QToolButton::clicked, this, [this, r] { detach(remove(r)); });
        // The delete buttons of the cards are all handed to the same guard, the one whose busy
        // state remove() tests.
        m_delete->addControl(del);
        line->addWidget(del);
    }
    WfCard::Options o;
    auto *c = new WfCard(content, o);
    c->setObjectName(QStringLiteral("masterCard"));
    return c;
}
