/*
 * Shows one candidate with their stage, notes, resume and booked interviews, and sends stage
 * moves, notes and interview actions. prepare() settles the edit right, fetch() gathers the
 * record, interviews and employees and hands back a closure that stores them, and content() draws
 * the page from those fields. A stage move or a notes save goes through a send guard and then
 * reloads, so the page shows what the server holds. The notes editor is the exception to
 * redrawing: it is kept between loads and passed from one body to the next.
 */
#include "features/recruitment/screens/candidate_detail_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/interview_actions.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using recruit_widgets::label;
using recruitment_ui::intOf;
using recruitment_ui::textOf;
using recruitment_ui::str;

// The guard is kept as a direct child of the holder instead of in a field. A second SendGuard
// under the same holder would make it unclear which one is found.
send::SendGuard *stageGuard(QObject *holder)
{
    return holder->findChild<send::SendGuard *>(QString(), Qt::FindDirectChildrenOnly);
}

// Sends through guard: true once done; a refusal or failure is told over screen, an ignored
// press is quiet.
QCoro::Task<bool> sentOrTold(QWidget *screen, send::SendGuard *guard, QJsonObject print,
                             send::SendStep step)
{
    QPointer<QWidget> self(screen);
    auto sending = guard->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(sending);
    // False here does not prove that nothing was sent: the screen may have closed during a send
    // that succeeded.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return false;
    if (!outcome.ok()) {
        workforce_ui::wfSnack(screen, outcome.message, true);
        co_return false;
    }
    co_return true;
}

} // namespace

// The title comes from the map handed in, before anything is loaded; a name of two spaces gives
// Unnamed applicant. fetch() replaces the map later but needs its id to do so.
CandidateDetailScreen::CandidateDetailScreen(const QJsonObject &candidate, QWidget *parent)
    : RecruitPage(QStringLiteral("candidateDetailScreen"),
                  str(candidate, "name").trimmed().isEmpty() ? QStringLiteral("Unnamed applicant")
                                                            : str(candidate, "name").trimmed(),
                  QStringLiteral("Candidate record"), QStringLiteral("candidates"), parent),
      m_candidate(candidate), m_guardHolder(new QObject(this))
{
    // Belongs to the holder, not to a widget content() makes, so the guard and a send in progress
    // outlive a redraw. Each new Move button is added to it again.
    new send::SendGuard(m_guardHolder, {QStringLiteral("the stage"), QStringLiteral("changed")});
    state()->setNotFoundEndsRecord(true); // a candidate removed meanwhile is gone, not stale
}

// m_canEdit stays false until the answer comes, and it decides both whether fetch() asks for
// employees and whether content() draws the editing controls.
QCoro::Task<> CandidateDetailScreen::prepare()
{
    QPointer<CandidateDetailScreen> self(this);
    const bool can = co_await Hrms::canEdit(QStringLiteral("candidates"));
    if (self)
        m_canEdit = can;
}

// The record, interviews and employees held change only in the closure returned, so a load that
// throws leaves the earlier ones standing together. Failures differ by source: the record or the
// interviews failing ends the load, while an employees failure is kept as text and the rest is
// still shown.
QCoro::Task<std::function<void()>> CandidateDetailScreen::fetch()
{
    QPointer<CandidateDetailScreen> self(this);
    // The body drawn before this load goes unless the load keeps it on show: the notes editor
    // stays with the page.
    if (m_notesBox && !state()->showsRows())
        m_notesBox->setParent(this);
    const qint64 id = intOf(m_candidate.value(QStringLiteral("id")));
    auto t = HrmsService::fetchCandidate(id);
    // Started before the record is awaited, so the two requests run side by side.
    auto booked = HrmsService::fetchInterviews(id);
    const QJsonObject record = co_await std::move(t);
    QJsonArray interviews;
    try {
        const QJsonArray got = co_await std::move(booked);
        interviews = got;
    } catch (const AppError &e) {
        // Only the record's own 404 says the candidate is gone.
        if (e.status() == 404)
            throw AppError(e.message(), 0, e.kind());
        throw;
    }
    QJsonArray employees;
    // Three states: no value when employees were not asked for, an empty string when they came,
    // and the error text when they failed.
    std::optional<QString> employeesFailure;
    // Asked for only while none are held, so later reloads skip this request once a list has
    // arrived. It is also skipped for users who may not edit.
    if (self && m_employees.isEmpty() && m_canEdit) {
        try {
            auto e = HrmsService::fetchEmployees();
            const QJsonArray list = co_await std::move(e);
            employees = list;
            employeesFailure = QString();
        } catch (...) {
            employeesFailure = app_messages::userErrorText(std::current_exception());
        }
    }
    co_return [self, record, interviews, employees, employeesFailure] {
        if (!self)
            return;
        self->m_candidate = record;
        // The dialogs name the candidate from the interview.
        QJsonArray named;
        for (const QJsonValue &v : interviews) {
            QJsonObject i = v.toObject();
            if (!i.contains(QStringLiteral("candidate_name")))
                i.insert(QStringLiteral("candidate_name"), record.value(QStringLiteral("name")));
            named.append(i);
        }
        self->m_interviews = named;
        // An empty list here means not asked, failed or nobody returned; none of these may wipe
        // the employees already held.
        if (!employees.isEmpty())
            self->m_employees = employees;
        if (employeesFailure)
            self->m_employeesFailure = *employeesFailure;
    };
}

// Retries the employees alone, without reloading the record. A failure keeps the list held; a
// success brings an empty failure text, so the redraw drops the failure block and enables Details
// again.
QCoro::Task<> CandidateDetailScreen::reloadEmployees()
{
    QPointer<CandidateDetailScreen> self(this);
    auto load = interview_actions::loadPanelPeople();
    const interview_actions::PanelPeople people = co_await std::move(load);
    if (!self)
        co_return;
    if (people.failure.isEmpty())
        m_employees = people.employees;
    m_employeesFailure = people.failure;
    refresh();
}

// Builds a new body on each call from the fields fetch() filled; the notes box is the one widget
// carried over. Stage picker, Move, booking and the employees failure appear only with m_canEdit.
QWidget *CandidateDetailScreen::content()
{
    const QString stage = str(m_candidate, "status");
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    auto *name = label(str(m_candidate, "name").trimmed().isEmpty() ? QStringLiteral("Unnamed applicant")
                                                                   : str(m_candidate, "name"),
                       18, 800);
    head->addWidget(name, 1);
    auto *pill = new WfPill(Recruit::titleCase(stage), Recruit::stageColor(stage), Recruit::stageIcon(stage), true);
    pill->setObjectName(QStringLiteral("candidateStage"));
    head->addWidget(pill);
    col->addLayout(head);
    QList<QWidget *> chips;
    for (const auto &[key, icon] : QList<QPair<const char *, const char *>>{
             {"job_title", "work"}, {"email", "mail"}, {"phone", "phone"}, {"referred_by_name", "handshake"}})
        if (!str(m_candidate, key).trimmed().isEmpty())
            chips << new WfMetaChip(str(m_candidate, key), QString::fromLatin1(icon));
    const QString applied = date_utils::formatIst(m_candidate.value(QStringLiteral("applied_on")),
                                                  QStringLiteral("d MMM y"));
    if (!applied.isEmpty())
        chips << new WfMetaChip(QStringLiteral("Applied ") + applied, QStringLiteral("event"));
    col->addWidget(recruit_widgets::flowRow(chips));
    const QString notes = str(m_candidate, "notes").trimmed();
    if (m_canEdit)
        col->addWidget(notesBox());
    else if (!notes.isEmpty())
        col->addWidget(label(notes, 13, 400, QColor(0xFF475569), true));
    const QString resume = str(m_candidate, "resume").trimmed();
    if (!resume.isEmpty()) {
        auto *open = new QPushButton(icons::icon(QStringLiteral("description")), QStringLiteral("Resume"));
        open->setObjectName(QStringLiteral("openResume"));
        workforce_ui::wfSecondaryButton(open, QColor(0xFF004B93));
        QPointer<CandidateDetailScreen> self(this);
        connect(open, &QPushButton::clicked, this, [self, resume] {
            if (self)
                detach(media_auth::openRemoteDocument(self, resume));
        });
        col->addWidget(open, 0, Qt::AlignLeft);
    }
    if (m_canEdit) {
        auto *row = new QHBoxLayout;
        auto *pick = new SearchableDropdown;
        pick->setObjectName(QStringLiteral("stagePick"));
        pick->setLabel(QStringLiteral("Move to"));
        QList<DropdownItem> items;
        // The present stage is left out: a candidate at APPLIED is offered the others but not
        // APPLIED. A status that is not in stages() hides nothing, so the whole list is offered.
        for (const QString &s : Recruit::stages())
            if (s != stage)
                items << DropdownItem{s, Recruit::titleCase(s), {}, Recruit::stageIcon(s)};
        pick->setItems(items);
        auto *move = new QPushButton(QStringLiteral("Move"));
        move->setObjectName(QStringLiteral("moveStage"));
        workforce_ui::wfPrimaryButton(move);
        stageGuard(m_guardHolder)->addControl(move);
        connect(move, &QPushButton::clicked, this, [this, pick] {
            const QString to = pick->currentValue().toString();
            if (!to.isEmpty())
                detach(moveTo(to));
        });
        row->addWidget(pick, 1);
        row->addWidget(move);
        col->addLayout(row);
    }
    col->addStretch(1);
    WfCard::Options o;
    o.accent = Recruit::stageColor(stage);
    auto *card = new WfCard(inner, o);
    QList<QWidget *> items{card};
    QWidget *book = nullptr;
    if (m_canEdit) {
        auto *b = new QPushButton(icons::icon(QStringLiteral("event_available")), QStringLiteral("Book an interview"));
        b->setObjectName(QStringLiteral("bookInterview"));
        workforce_ui::wfSecondaryButton(b, QColor(0xFF004B93));
        QPointer<CandidateDetailScreen> self(this);
        const qint64 id = intOf(m_candidate.value(QStringLiteral("id")));
        connect(b, &QPushButton::clicked, this, [self, id] {
            // The screen and id are passed as parameters because those are copied into the
            // coroutine's frame. Captures would live in the temporary lambda, which is gone by the
            // time bookInterview() answers.
            detach([](QPointer<CandidateDetailScreen> self, qint64 id) -> QCoro::Task<> {
                auto t = interview_actions::bookInterview(self, id, self->m_employees);
                const bool changed = co_await std::move(t);
                if (changed && self)
                    co_await self->load();
            }(self, id));
        });
        book = b;
    }
    items << new WfSectionLabel(QStringLiteral("Interviews"), QString::number(m_interviews.size()), {}, {}, book);
    if (m_canEdit && !m_employeesFailure.isEmpty()) {
        auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                            QStringLiteral("Employees could not be loaded: ") +
                                                m_employeesFailure);
        failure->setObjectName(QStringLiteral("candidateEmployeesFailure"));
        connect(failure, &ErrorRetryBlock::retryRequested, this, [this, failure] {
            // Blocks a second retry while this one runs; the refresh() at the end of
            // reloadEmployees() draws a new block or none.
            failure->setRetryEnabled(false);
            detach(reloadEmployees());
        });
        items << failure;
    }
    if (m_interviews.isEmpty())
        items << label(QStringLiteral("No interview is booked yet."), 13, 400, QColor(0xFF64748B));
    for (const QJsonValue &v : std::as_const(m_interviews))
        items << interviewRow(v.toObject());
    return recruit_widgets::scrollList(items, QMargins(16, 16, 16, 24));
}

// On later calls the same box comes back, and addWidget() in content() moves it into the new body.
// m_notesBox is a QPointer, so a box destroyed with an old body reads as null and the editor,
// button and guards are made anew. Their plain pointers are valid only while the box exists.
QWidget *CandidateDetailScreen::notesBox()
{
    if (!m_notesBox) {
        m_notesBox = new QWidget;
        auto *col = new QVBoxLayout(m_notesBox);
        col->setContentsMargins(0, 4, 0, 4);
        col->setSpacing(6);
        col->addWidget(label(QStringLiteral("Notes"), 12, 600));
        m_notes = new QPlainTextEdit;
        m_notes->setObjectName(QStringLiteral("candidateNotes"));
        m_notes->setPlaceholderText(QStringLiteral("What the team should know about this candidate"));
        m_notes->setFixedHeight(90);
        col->addWidget(m_notes);
        m_saveNotes = new QPushButton(QStringLiteral("Save notes"));
        m_saveNotes->setObjectName(QStringLiteral("saveCandidateNotes"));
        workforce_ui::wfSecondaryButton(m_saveNotes, QColor(0xFF004B93));
        col->addWidget(m_saveNotes, 0, Qt::AlignRight);
        m_notesGuard = new send::SendGuard(m_notesBox, {QStringLiteral("the notes"), QStringLiteral("saved")});
        // sentOrTold() shows the error itself, so the guard's own showing is turned off to avoid
        // telling it twice.
        m_notesGuard->setShowsErrors(false);
        m_notesGuard->addControl(m_saveNotes);
        connect(m_saveNotes, &QPushButton::clicked, this, [this] { detach(saveNotes()); });
        m_notesLoaded = str(m_candidate, "notes");
        m_notes->setPlainText(m_notesLoaded);
        m_notesLeave = new LeaveGuard(m_notesBox);
    } else if (m_notes->toPlainText() == m_notesLoaded && !m_notesGuard->isBusy()) {
        // Nothing typed since: the editor follows the record as reloaded.
        m_notesLoaded = str(m_candidate, "notes");
        // setPlainText() drops the cursor position and undo history, so it is called only when the
        // text really changed.
        if (m_notes->toPlainText() != m_notesLoaded)
            m_notes->setPlainText(m_notesLoaded);
        m_notesLeave->markClean();
    }
    return m_notesBox;
}

// The text, stage and referrer are read before the first wait, so typing during the send does not
// alter what goes out. A failed or ignored send returns before the reload, leaving the typed text
// in the editor.
QCoro::Task<> CandidateDetailScreen::saveNotes()
{
    QPointer<CandidateDetailScreen> self(this);
    const qint64 id = intOf(m_candidate.value(QStringLiteral("id")));
    const QString status = str(m_candidate, "status");
    const QString notes = m_notes->toPlainText().trimmed();
    const QJsonValue ref = m_candidate.value(QStringLiteral("referred_by"));
    const std::optional<qint64> referredBy = ref.isDouble() ? std::optional<qint64>(intOf(ref)) : std::nullopt;
    send::SendStep step = [id, status, notes, referredBy](QString) {
        return send::outcomeOf(HrmsService::updateCandidateRecord(id, status, notes, referredBy));
    };
    auto sending = sentOrTold(this, m_notesGuard, QJsonObject{{"id", id}, {"notes", notes}}, step);
    const bool done = co_await std::move(sending);
    if (!done || !self)
        co_return;
    m_notesLeave->markClean();
    m_notesLoaded = m_notes->toPlainText();
    workforce_ui::wfSnack(this, QStringLiteral("Notes saved"));
    co_await load();
}

// The row offers only the actions its interview allows, as pairs of label and number. The numbers
// go through act() to interview_actions::runInterviewAction(), so both sides must agree on them: 0
// for details, 1 to move or cancel, 2 for the scorecard, 3 for a no-show and 4 to close.
QWidget *CandidateDetailScreen::interviewRow(const QJsonObject &i)
{
    const QString status = str(i, "status");
    const QColor tint = Recruit::interviewStatusColor(status);
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    const QString when = date_utils::formatIst(i.value(QStringLiteral("scheduled_at")));
    top->addWidget(label(when.isEmpty() ? QStringLiteral("No date on record") : when + QStringLiteral(" IST"), 13, 700), 1);
    top->addWidget(new WfPill(Recruit::interviewStatusLabel(status), tint, {}, true));
    col->addLayout(top);
    if (!Recruit::roundOf(i).isEmpty())
        col->addWidget(label(Recruit::roundOf(i), 12, 400, QColor(0xFF64748B)));
    QList<QPair<QString, int>> actions;
    // For example, an editor sees Details and Move or cancel on a SCHEDULED interview still to
    // come, and Close joins them once Recruit::started() is true.
    const bool scheduled = status == u"SCHEDULED";
    if (scheduled && m_canEdit)
        actions << qMakePair(QStringLiteral("Details"), 0) << qMakePair(QStringLiteral("Move or cancel"), 1);
    // Not tied to m_canEdit: whoever may file a scorecard gets this without the right to edit
    // candidates. When my_scorecard holds an object only the label changes, not the action.
    if (Recruit::canFileScorecard(i))
        actions << qMakePair(i.value(QStringLiteral("my_scorecard")).isObject() ? QStringLiteral("Your scorecard")
                                                                                 : QStringLiteral("Fill scorecard"), 2);
    if (m_canEdit && Recruit::canMarkNoShow(i))
        actions << qMakePair(QStringLiteral("No-show"), 3);
    if (scheduled && m_canEdit && Recruit::started(i))
        actions << qMakePair(QStringLiteral("Close"), 4);
    QList<QWidget *> buttons;
    for (const auto &[text, which] : actions) {
        auto *b = new QPushButton(text);
        workforce_ui::wfSecondaryButton(b, tint);
        // C++17 lambdas cannot capture a structured binding directly, so the number is copied
        // under the same name. The interview is copied too, as the reference i does not outlast
        // this call.
        connect(b, &QPushButton::clicked, this, [this, which = which, i] { act(which, i); });
        if (which == 0 && !m_employeesFailure.isEmpty())
            b->setEnabled(false); // the panel needs the employees
        buttons << b;
    }
    if (!buttons.isEmpty())
        col->addWidget(recruit_widgets::flowRow(buttons));
    WfCard::Options o;
    o.accent = tint;
    return new WfCard(inner, o);
}

void CandidateDetailScreen::act(int which, const QJsonObject &interview)
{
    if (which == 0 && !m_employeesFailure.isEmpty())
        return;
    detach(interview_actions::runInterviewAction(this, which, interview, m_employees,
                                                 [this] { return load(); }));
}

// The stage on show is not changed here: after a success the reload brings it from the server. A
// refusal, a closed page or an ignored press stops before that.
QCoro::Task<> CandidateDetailScreen::moveTo(QString stage)
{
    QPointer<CandidateDetailScreen> self(this);
    const qint64 id = intOf(m_candidate.value(QStringLiteral("id")));
    send::SendGuard *guard = stageGuard(m_guardHolder);
    guard->setShowsErrors(false);
    send::SendStep step = [id, stage](QString) {
        return send::outcomeOf(HrmsService::setCandidateStage(id, stage));
    };
    auto sending = sentOrTold(this, guard, QJsonObject{{"id", id}, {"status", stage}}, step);
    const bool done = co_await std::move(sending);
    if (!done || !self)
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Moved to ") + Recruit::titleCase(stage));
    co_await load();
}
