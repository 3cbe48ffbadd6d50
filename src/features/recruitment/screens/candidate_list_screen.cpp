/*
 * Lists candidates, either of every posting or of one fixed posting, with a filter panel, a count
 * line and a dialog to add someone. The stage, posting and search text are sent with the request,
 * so changing the stage or posting, or submitting a search, loads again and nothing is filtered on
 * the page itself. fetch() returns a closure that stores candidates, postings and employees
 * together; filters() and content() then draw from them. The panel is made once and refreshed,
 * while the list is rebuilt.
 */
#include "features/recruitment/screens/candidate_list_screen.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/smart_search_field.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/recruitment_routes.h"
#include "features/recruitment/widgets/candidate_card.h"
#include "features/recruitment/widgets/recruit_form.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using recruit_widgets::label;
using recruitment_ui::intOf;
using recruitment_ui::str;

} // namespace

// m_pipeline is the posting the page was opened for and is not changed later; m_posting is the
// filter in force and starts equal to it. Without a posting both are empty and the page covers
// everyone.
CandidateListScreen::CandidateListScreen(std::optional<qint64> postingId, const QString &postingTitle,
                                         QWidget *parent)
    : RecruitPage(QStringLiteral("candidateListScreen"),
                  postingId ? postingTitle : QStringLiteral("Candidates"),
                  postingId ? QStringLiteral("Candidate pipeline")
                            : QStringLiteral("Everyone in the funnel, across every posting"),
                  QStringLiteral("candidates"), parent),
      m_pipeline(postingId), m_posting(postingId)
{
    m_fab = new QPushButton(icons::icon(QStringLiteral("person_add"), Qt::white),
                            QStringLiteral("Add candidate"));
    m_fab->setObjectName(QStringLiteral("addCandidateButton"));
    workforce_ui::wfPrimaryButton(m_fab, QColor(0xFF00B853));
    m_fab->setVisible(false);
    setTwoColumnsFrom(900);
    connect(m_fab, &QPushButton::clicked, this, [this] { detach(openAddCandidateDialog()); });
    setFloatingAction(m_fab, QStringLiteral("candidates.edit"));
    screen_openers::declare(this, QStringLiteral("first candidate"), [this] {
        if (!m_candidates.isEmpty())
            openCandidate(m_candidates.first().toObject());
    });
    screen_openers::declare(this, QStringLiteral("add candidate"), [this] {
        if (m_canAdd)
            detach(openAddCandidateDialog());
    });
}

// m_canAdd stays false unless the answer arrives while the page exists and live() holds. It
// governs the empty list's button and wording, the space under the list and the add candidate
// opener.
QCoro::Task<> CandidateListScreen::prepare()
{
    QPointer<CandidateListScreen> self(this);
    const bool can = co_await Hrms::canEdit(QStringLiteral("candidates"));
    if (self && live())
        m_canAdd = can;
}

// A pipeline's own posting does not count as a filter: opened for posting 7 with no stage or
// search this is false, while choosing posting 7 on the general list makes it true. Search text
// counts as soon as it is typed, though the list changes only on submit.
bool CandidateListScreen::isFiltering() const
{
    return !m_stage.isEmpty() || (m_posting && !m_pipeline) ||
           (m_search && !m_search->text().trimmed().isEmpty());
}

void CandidateListScreen::setStageFilter(const QString &stage)
{
    if (stage == m_stage)
        return;
    m_stage = stage;
    detach(load(LoadedStateView::LoadKind::OtherView));
}

// A pipeline page keeps its own posting whatever is passed in; on the general list no value means
// every posting.
void CandidateListScreen::setPostingFilter(std::optional<qint64> postingId)
{
    m_posting = m_pipeline ? m_pipeline : postingId;
    detach(load(LoadedStateView::LoadKind::OtherView));
}

// All three filters are reset before load(), because fetch() builds its request from them. The
// posting goes back to m_pipeline, not to none, so a pipeline page stays on its posting.
void CandidateListScreen::clearFilters()
{
    if (m_search)
        m_search->controller()->clear();
    m_stage.clear();
    m_posting = m_pipeline;
    detach(load(LoadedStateView::LoadKind::OtherView));
}

// Nothing is stored until the returned closure runs, so a load that fails keeps the old list with
// its postings. A candidates or postings error leaves as an exception, while an employees error
// comes back as text and does not fail the load.
QCoro::Task<std::function<void()>> CandidateListScreen::fetch()
{
    QPointer<CandidateListScreen> self(this);
    // Postings are asked for only while none are held. If the server has none, each load asks
    // again, so the first posting created shows up at the next one.
    const bool needPostings = m_postings.isEmpty();
    const QString q = m_search ? m_search->text() : QString();
    // Holds the postings request so that it can start before the candidates are awaited; both then
    // run at the same time. No value means not asked.
    std::optional<QCoro::Task<QJsonArray>> postingsTask;
    if (needPostings)
        postingsTask.emplace(HrmsService::fetchJobPostings());
    // The service sends job_posting, status and q in that order.
    auto candidatesTask = HrmsService::fetchCandidates(m_posting, q, m_stage);
    const QJsonArray candidates = co_await std::move(candidatesTask);
    if (!self)
        co_return std::function<void()>{};
    QJsonArray postings = m_postings;
    if (postingsTask) {
        const QJsonArray fetched = co_await std::move(*postingsTask);
        postings = fetched;
    }
    // No value means the employees were not asked for, which the closure must not mistake for an
    // empty answer.
    std::optional<EmployeesAnswer> employees;
    if (self && m_employees.isEmpty()) {
        auto t = fetchEmployees();
        employees = co_await std::move(t);
    }
    int skipped = 0;
    const QJsonArray readable = readableItems(candidates, &skipped);
    co_return [self, readable, skipped, postings, employees] {
        if (!self)
            return;
        self->m_candidates = readable;
        self->setSkippedItems(skipped);
        self->m_postings = postings;
        // Set even when the postings came back empty, so it tells an empty answer from none at
        // all; the posting filter and the add button are enabled by it.
        self->m_postingsRead = true;
        if (employees)
            self->takeEmployees(*employees);
    };
}

// Turns any exception into text, so callers get an answer either way: an empty failure means
// success, even with no employees in it.
QCoro::Task<CandidateListScreen::EmployeesAnswer> CandidateListScreen::fetchEmployees()
{
    EmployeesAnswer out;
    try {
        auto t = HrmsService::fetchEmployees();
        out.employees = co_await std::move(t);
    } catch (...) {
        out.failure = app_messages::userErrorText(std::current_exception());
    }
    co_return out;
}

void CandidateListScreen::takeEmployees(const EmployeesAnswer &answer)
{
    // A failure keeps the list held, and the referrer picker tells it.
    if (answer.failure.isEmpty())
        m_employees = answer.employees;
    m_employeesFailure = answer.failure;
}

// Fills the picker and settles the failure line under it. The line is passed by reference: it is
// null on the first call from the dialog, and the block already shown on a call after a retry. The
// picker must already sit in a parent with a QVBoxLayout, since the line's place is found through
// it.
void CandidateListScreen::showReferrers(SearchableDropdown *referrer, ErrorRetryBlock *&line)
{
    QList<DropdownItem> people{{qint64(0), QStringLiteral("-- No referral --"), {}, {}}};
    for (const QJsonValue &v : std::as_const(m_employees)) {
        const QJsonObject e = v.toObject();
        people << DropdownItem{
            intOf(e.value(QStringLiteral("id"))), person_name::personLabel(e), {}, {}};
    }
    referrer->setItems(people);
    // Each fill goes back to no referral, the value 0, which the dialog's submit reads as no
    // referrer.
    referrer->setValue(qint64(0));
    // Off without people to pick; a failed list is told under it with Retry.
    referrer->setHint(m_employees.isEmpty() ? QStringLiteral("Employee list unavailable")
                                            : QString());
    referrer->setEnabled(!m_employees.isEmpty());
    QPointer<CandidateListScreen> self(this);
    QPointer<SearchableDropdown> field(referrer);
    ErrorRetryBlock::showLine(
        line, referrer->parentWidget(),
        m_employeesFailure.isEmpty()
            ? QString()
            : QStringLiteral("Employees could not be loaded: ") + m_employeesFailure,
        [self, field](ErrorRetryBlock *made) {
            made->setObjectName(QStringLiteral("candidateReferrerFailure"));
            auto *col = static_cast<QVBoxLayout *>(field->parentWidget()->layout());
            // Puts the block directly under the picker. When the dialog is first built the picker
            // is at index 10 of the column, so the block goes in at 11, and the note and the
            // refusal line are added after it.
            col->insertWidget(col->indexOf(field) + 1, made);
            QPointer<ErrorRetryBlock> shown(made);
            connect(made, &ErrorRetryBlock::retryRequested, made, [self, field, shown] {
                if (!self || !shown)
                    return;
                shown->setRetryEnabled(false);
                detach(self->reloadReferrers(field, shown));
            });
        });
    if (line)
        line->setRetryEnabled(true);
}

// Stores the answer before checking the dialog, so a list that arrives after the dialog closed
// still serves the next one. The picker and line belong to the dialog and may be gone while the
// page lives, hence the separate checks.
QCoro::Task<> CandidateListScreen::reloadReferrers(QPointer<SearchableDropdown> referrer,
                                                   QPointer<ErrorRetryBlock> line)
{
    QPointer<CandidateListScreen> self(this);
    auto t = fetchEmployees();
    const EmployeesAnswer answer = co_await std::move(t);
    if (!self)
        co_return;
    takeEmployees(answer);
    if (!referrer || !line)
        co_return;
    ErrorRetryBlock *shown = line;
    showReferrers(referrer, shown);
}

// The total counts every candidate listed, whatever the stage, and a named stage appears only
// above 0: 12 candidates with 3 in INTERVIEW, 1 HIRED and none OFFERED give 12 candidates, 3
// interviewing and 1 hired. The numbers cover the list as filtered, not the whole funnel.
QList<WfStat> CandidateListScreen::stats() const
{
    QHash<QString, int> at;
    for (const QJsonValue &v : m_candidates)
        at[str(v.toObject(), "status")] += 1;
    QList<WfStat> out{{QString::number(m_candidates.size()), QStringLiteral("candidates"), std::nullopt}};
    if (at.value("INTERVIEW") > 0)
        out.append({QString::number(at.value("INTERVIEW")), QStringLiteral("interviewing"), std::nullopt});
    if (at.value("OFFERED") > 0)
        out.append({QString::number(at.value("OFFERED")), QStringLiteral("offered"), std::nullopt});
    if (at.value("HIRED") > 0)
        out.append({QString::number(at.value("HIRED")), QStringLiteral("hired"), QColor(0xFFB9F5DA)});
    return out;
}

QString CandidateListScreen::countLine() const
{
    const QString n = Recruit::plural(m_candidates.size(), QStringLiteral("candidate"));
    return (isFiltering() ? QStringLiteral("Showing ") + n : n).toUpper();
}

// Refreshes the kept panel from the fields: suggestions, postings and stage chips. filters() has
// to have made the panel first; without it this returns.
void CandidateListScreen::updateFilterPanel()
{
    if (!m_filterPanel)
        return;
    QList<SearchSuggestion> suggestions;
    for (const QJsonValue &v : m_candidates) {
        const QJsonObject c = v.toObject();
        QStringList second;
        for (const char *key : {"email", "phone", "job_title"})
            if (!str(c, key).isEmpty())
                second << str(c, key);
        suggestions << SearchSuggestion{str(c, "name"), second.join(QStringLiteral(" · ")),
                                        QStringLiteral("person_search"),
                                        str(c, "email") + QLatin1Char(' ') + str(c, "phone")};
    }
    m_search->setSuggestions(suggestions);
    QList<DropdownItem> items{{qint64(0), QStringLiteral("All postings"), {}, {}}};
    for (const QJsonValue &v : m_postings) {
        const QJsonObject p = v.toObject();
        items << DropdownItem{intOf(p.value(QStringLiteral("id"))), str(p, "title"), {}, {}};
    }
    m_postingPick->setItems(items);
    m_postingPick->setValue(QVariant(m_posting.value_or(0)));
    m_postingPick->setVisible(!m_pipeline);
    // Off until the postings have come, never "All postings" alone over their failure.
    m_postingPick->setEnabled(m_postingsRead);
    clearLayout(m_chipHolder, LayoutClear::Delete, {m_stageBar});
    QList<AssetFilter> chips{{QString(), QStringLiteral("Every stage"), std::nullopt, QColor(0xFF004B93),
                              QStringLiteral("filter_list")}};
    for (const QString &stage : Recruit::stages())
        chips << AssetFilter{stage, Recruit::titleCase(stage), std::nullopt, Recruit::stageColor(stage),
                             Recruit::stageIcon(stage)};
    m_chipHolder->addWidget(recruit_widgets::filterBar(m_stageBar, chips, m_stage, [this](const QString &value) {
        // Queued, because setStageFilter() starts a load that can end in rebuilding these chips
        // while the pressed one is still running its own handler. With this as the context, the
        // call is dropped if the page is gone by then.
        QMetaObject::invokeMethod(this, [this, value] { setStageFilter(value); }, Qt::QueuedConnection);
    }));
    showCountLine();
}

// Called while typing too, so it changes only this text and the Clear button and leaves the list
// alone. Without a label to fill it does nothing.
void CandidateListScreen::showCountLine()
{
    if (!m_count)
        return;
    m_count->setText(countLine());
    m_clear->setVisible(isFiltering());
}

QWidget *CandidateListScreen::countLineRow()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    m_count = label(QString(), 11, 700, QColor(0xFF64748B));
    m_count->setObjectName(QStringLiteral("candidateCount"));
    m_clear = new QPushButton(icons::icon(QStringLiteral("close")), QStringLiteral("Clear"));
    m_clear->setObjectName(QStringLiteral("clearCandidateFilters"));
    m_clear->setFlat(true);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearFilters(); });
    line->addWidget(m_count, 1);
    line->addWidget(m_clear);
    showCountLine();
    return row;
}

QWidget *CandidateListScreen::filters()
{
    // A candidate is added against a posting: off until the postings have come.
    m_fab->setEnabled(m_postingsRead);
    // Built on the first call only, so the search text outlives a reload; later calls go straight
    // to updateFilterPanel().
    if (!m_filterPanel) {
        auto *inner = new QWidget;
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        m_search = new SmartSearchField(QStringLiteral("hrms_candidates"),
                                        QStringLiteral("Search name, email or phone"));
        m_search->setObjectName(QStringLiteral("candidateSearch"));
        m_search->setDense(true);
        connect(m_search, &SmartSearchField::changed, this, [this] { showCountLine(); });
        connect(m_search, &SmartSearchField::submitted, this,
                [this] { detach(load(LoadedStateView::LoadKind::OtherView)); });
        connect(m_search, &SmartSearchField::cleared, this,
                [this] { detach(load(LoadedStateView::LoadKind::OtherView)); });
        col->addWidget(m_search);
        m_postingPick = new SearchableDropdown;
        m_postingPick->setObjectName(QStringLiteral("candidatePostingFilter"));
        m_postingPick->setLabel(QStringLiteral("Posting"));
        connect(m_postingPick, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            setPostingFilter(v.toLongLong() > 0 ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
        });
        col->addWidget(m_postingPick);
        auto *chips = new QWidget;
        m_chipHolder = new QVBoxLayout(chips);
        m_chipHolder->setContentsMargins(0, 0, 0, 0);
        col->addWidget(chips);
        m_filterPanel = recruit_widgets::filterCard(inner);
    }
    updateFilterPanel();
    return m_filterPanel;
}

// An empty list has two meanings: with a filter on, the page offers to clear the filters;
// otherwise it says there are no candidates yet and offers the first add to users with the right.
QWidget *CandidateListScreen::content()
{
    if (m_candidates.isEmpty()) {
        if (isFiltering()) {
            auto *button = new QPushButton(icons::icon(QStringLiteral("refresh"), QColor(0xFF004B93)),
                                           QStringLiteral("Show everyone"));
            workforce_ui::wfSecondaryButton(button, QColor(0xFF004B93));
            connect(button, &QPushButton::clicked, this, [this] { clearFilters(); });
            return recruit_widgets::emptyList(new WfEmpty(QStringLiteral("person_search"), QStringLiteral("Nobody matches those filters"),
                               QStringLiteral("Try a wider stage, another posting, or a different search."),
                               button));
        }
        QPushButton *button = nullptr;
        if (m_canAdd) {
            button = new QPushButton(icons::icon(QStringLiteral("person_add"), QColor(0xFF00B853)),
                                     QStringLiteral("Add the first candidate"));
            workforce_ui::wfSecondaryButton(button, QColor(0xFF00B853));
            connect(button, &QPushButton::clicked, this, [this] { detach(openAddCandidateDialog()); });
        }
        return recruit_widgets::emptyList(new WfEmpty(QStringLiteral("groups"), QStringLiteral("No candidates yet"),
                           m_canAdd ? QStringLiteral("Add an applicant against a posting and they start "
                                                     "at Applied. Everything after that -- screening, "
                                                     "interviews, an offer -- happens on their record.")
                                    : QStringLiteral("Nobody has been put forward for a posting yet."),
                           button));
    }
    QPointer<CandidateListScreen> self(this);
    // The grid's builder keeps its own copy, so its indexes go on matching the item count it was
    // given even after a load replaces m_candidates.
    const QJsonArray shown = m_candidates;
    auto *end = new QWidget;
    end->setFixedHeight(m_canAdd ? 96 - 10 : 24 - 10);
    m_grid = new WfCardGrid(
        int(shown.size()),
        [self, shown](int i) -> QWidget * {
            if (!self)
                return nullptr;
            const QJsonObject c = shown.at(i).toObject();
            return new CandidateCard(c, [self, c] {
                if (self)
                    self->openCandidate(c);
            }, true);
        },
        columns(), QMargins(16, 8, 16, 0), countLineRow(), end);
    m_grid->setObjectName(QStringLiteral("candidateGrid"));
    QScrollArea *area = m_grid->scrollArea();
    pull_to_refresh::attach(area, [self] {
        if (self && !self->isLoading())
            detach(self->load());
    });
    return m_grid;
}

// The record is passed as a map under argCandidate, and the detail route turns it back into JSON.
// An empty object opens nothing.
void CandidateListScreen::openCandidate(const QJsonObject &candidate)
{
    if (!candidate.isEmpty())
        openThenReload(recruitment_routes::candidateDetail(),
                       {{recruitment_routes::argCandidate, candidate.toVariantMap()}});
}

// Opens the form, waits for it to close and reloads only after an accepted add. The early return
// without postings matters further down too: items.first() needs at least one entry.
QCoro::Task<> CandidateListScreen::openAddCandidateDialog()
{
    QPointer<CandidateListScreen> self(this);
    if (m_postings.isEmpty()) {
        workforce_ui::wfSnack(this, QStringLiteral("Create a job posting first -- a candidate hangs off one"), true);
        co_return;
    }
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto *posting = new SearchableDropdown;
    posting->setObjectName(QStringLiteral("candidatePosting"));
    posting->setLabel(QStringLiteral("Applying for"));
    QList<DropdownItem> items;
    for (const QJsonValue &v : m_postings) {
        const QJsonObject p = v.toObject();
        items << DropdownItem{intOf(p.value(QStringLiteral("id"))), str(p, "title"), {}, {}};
    }
    posting->setItems(items);
    posting->setValue(m_posting ? QVariant(*m_posting) : items.first().value);
    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("candidateName"));
    auto *nameError = label(QStringLiteral("A name is required"), 11, 400, QColor(0xFFDC2626));
    nameError->setObjectName(QStringLiteral("candidateNameError"));
    nameError->hide();
    auto *email = new QLineEdit;
    email->setObjectName(QStringLiteral("candidateEmail"));
    auto *phone = new QLineEdit;
    phone->setObjectName(QStringLiteral("candidatePhone"));
    auto *referrer = new SearchableDropdown;
    referrer->setObjectName(QStringLiteral("candidateReferrer"));
    referrer->setLabel(QStringLiteral("Referred by"));
    auto *refusal = label(QString(), 12, 600, QColor(0xFFDC2626), true);
    refusal->setObjectName(QStringLiteral("candidateRefusal"));
    refusal->hide();
    col->addWidget(label(QStringLiteral("Applying for"), 12, 600));
    col->addWidget(posting);
    col->addWidget(label(QStringLiteral("Name"), 12, 600));
    col->addWidget(name);
    col->addWidget(nameError);
    col->addWidget(label(QStringLiteral("Email"), 12, 600));
    col->addWidget(email);
    col->addWidget(label(QStringLiteral("Phone"), 12, 600));
    col->addWidget(phone);
    col->addWidget(label(QStringLiteral("Referred by"), 12, 600));
    col->addWidget(referrer);
    ErrorRetryBlock *referrerFailure = nullptr;
    // Comes after col->addWidget(referrer), which gives the picker the parent and layout that
    // showReferrers() looks up.
    showReferrers(referrer, referrerFailure);
    col->addWidget(new WfNote(QStringLiteral("They start at Applied. Moving them on and booking "
                                             "interviews happens on their own record."),
                              WfTone::Info));
    col->addWidget(refusal);
    WfFormDialog::Options o;
    o.title = QStringLiteral("Add a candidate");
    o.icon = QStringLiteral("person_add");
    o.content = content;
    o.submitLabel = QStringLiteral("Add candidate");
    o.tint = QColor(0xFF00B853);
    const recruit_form::Form form =
        recruit_form::create(o, QStringLiteral("addCandidateDialog"),
                             {QStringLiteral("the candidate"), QStringLiteral("added")}, this);
    WfFormDialog *dialog = form.dialog;
    // Shared, so the submit and the name field's handler see the same flag; a plain bool captured
    // by value would give each its own copy. It keeps the name error hidden until the first try,
    // after which the error follows the typing.
    auto tried = std::make_shared<bool>(false);
    connect(name, &QLineEdit::textChanged, dialog,
            [=] { nameError->setVisible(*tried && name->text().trimmed().isEmpty()); });
    // Only the name is checked here: a name of spaces is refused before sending, while email and
    // phone go as typed without outer spaces and may be empty.
    auto submit = [=]() {
        *tried = true;
        if (name->text().trimmed().isEmpty()) {
            nameError->show();
            return;
        }
        const qint64 postingId = posting->currentValue().toLongLong();
        const QString n = name->text().trimmed();
        const QString e = email->text().trimmed();
        const QString ph = phone->text().trimmed();
        const QVariant rv = referrer->currentValue();
        const std::optional<qint64> ref = rv.toLongLong() > 0 ? std::optional<qint64>(rv.toLongLong()) : std::nullopt;
        // Built from the same locals as the step, so both must change together when a field is
        // added. A referrer with id 42 gives referred_by 42, and no referral gives null.
        const QJsonObject body{{"job_posting", postingId}, {"name", n}, {"email", e}, {"phone", ph},
                               {"referred_by", ref ? QJsonValue(*ref) : QJsonValue()}};
        // Captures values rather than widgets, so what is sent does not depend on the dialog still
        // standing, and passes on the key it is given.
        send::SendStep step = [postingId, n, e, ph, ref](QString key) {
            return send::outcomeOf(HrmsService::createCandidateOnce(postingId, n, e, ph, ref, key));
        };
        recruit_form::send(form, body, step, refusal);
    };
    dialog->setSubmit(QStringLiteral("Add candidate"), submit);
    name->setFocus();
    auto shown = recruit_form::show(dialog, this);
    const int result = co_await std::move(shown);
    // A cancelled dialog or a closed page ends here, without snack or reload.
    if (!self || result != QDialog::Accepted)
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Candidate added"));
    co_await load();
}
