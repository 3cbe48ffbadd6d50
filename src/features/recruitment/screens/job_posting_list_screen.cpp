/*
 * Shows the job postings as cards, split into hiring and closed, and lets those with edit rights
 * create, close, reopen and delete them. prepare() reads the edit right, and fetch() gathers
 * postings and departments and hands back a function that stores both in the screen. stats(),
 * filters() and content() then draw from m_postings, with m_slice and m_query narrowing what
 * content() shows. Each change asks or validates first, goes out through a send step, and ends in
 * load(), so the lists are read again instead of being patched in place. Because those changes are
 * coroutines, they check a QPointer to the screen after waiting, before touching members.
 */
#include "features/recruitment/screens/job_posting_list_screen.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/smart_search_field.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/recruitment_routes.h"
#include "features/recruitment/widgets/recruit_form.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using recruit_widgets::label;
using recruitment_ui::intOf;
using recruitment_ui::textOf;
using recruitment_ui::str;

// Compares with exactly OPEN, so a posting with any other status, or with none, counts as closed
// throughout the screen: in the groups, the counts, the slices and the wording of the menu.
bool isOpen(const QJsonObject &p)
{
    return str(p, "status") == u"OPEN";
}

} // namespace

JobPostingListScreen::JobPostingListScreen(QWidget *parent)
    : RecruitPage(QStringLiteral("jobPostingListScreen"), QStringLiteral("Job Postings"),
                  QStringLiteral("What the company is hiring for"), QStringLiteral("job_postings"),
                  parent)
{
    // The resulting column count is read back through columns() in content(), where the cards are
    // laid out.
    setTwoColumnsFrom(900);
    auto *fab = new QPushButton(icons::icon(QStringLiteral("add"), Qt::white),
                                QStringLiteral("New posting"));
    fab->setObjectName(QStringLiteral("newPostingButton"));
    workforce_ui::wfPrimaryButton(fab, QColor(0xFF00B853));
    // Starts hidden because the edit right is not known yet at construction; setFloatingAction()
    // below is told which right the button belongs to.
    fab->setVisible(false);
    connect(fab, &QPushButton::clicked, this, [this] { detach(openCreateDialog()); });
    m_fab = fab;
    setFloatingAction(fab, QStringLiteral("job_postings.edit"));
    // Status changes and deletions have a guard each, since their messages name different
    // outcomes. They still block each other: toggleStatus() and deletePosting() test both guards
    // before asking, and each card's menu button is registered with both.
    m_statusSend = new send::SendGuard(this, {QStringLiteral("the posting"), QStringLiteral("changed")});
    m_deleteSend = new send::SendGuard(this, {QStringLiteral("the posting"), QStringLiteral("deleted")});
    // Both guards report through the same snack bar, with the tone deciding whether the text reads
    // as a failure. The send methods can therefore return quietly when an outcome is not ok.
    for (send::SendGuard *g : {m_statusSend, m_deleteSend})
        g->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
            workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
        });
    // This way in does not go through the floating button, so the button being hidden or disabled
    // does not hold it back. It has to test the right and the loaded lists itself, or the form
    // could open without departments to pick from.
    screen_openers::declare(this, QStringLiteral("new posting"), [this] {
        if (m_canManage && m_listsRead)
            detach(openCreateDialog());
    });
}

QCoro::Task<> JobPostingListScreen::prepare()
{
    QPointer<JobPostingListScreen> self(this);
    const bool can = co_await Hrms::canEdit(QStringLiteral("job_postings"));
    // The screen may have been destroyed or have stopped being live while the right was looked up,
    // so the member is written only when both tests pass.
    if (self && live())
        m_canManage = can;
}

// Writes nothing to the screen itself. The returned function stores the results together, so if
// either request throws, no function is returned and the previous postings, departments and
// m_listsRead stay as they were.
QCoro::Task<std::function<void()>> JobPostingListScreen::fetch()
{
    QPointer<JobPostingListScreen> self(this);
    // Both tasks are created before the first co_await, and a QCoro task starts running when it is
    // called, so the two requests overlap instead of the second waiting for the first.
    auto postingsTask = HrmsService::fetchJobPostings();
    auto departmentsTask = HrmsService::fetchDepartments();
    const QJsonArray postings = co_await std::move(postingsTask);
    const QJsonArray departments = co_await std::move(departmentsTask);
    int skipped = 0;
    // Entries that cannot be read are left out and counted, and the count travels with the list so
    // that the page can tell the two apart.
    const QJsonArray readable = readableItems(postings, &skipped);
    co_return [self, readable, skipped, departments] {
        // The function runs after the coroutine has finished, when the screen may be gone, which
        // is why it carries the QPointer and not a bare this.
        if (!self)
            return;
        self->m_postings = readable;
        self->setSkippedItems(skipped);
        self->m_departments = departments;
        // Set only after the departments are stored, and never reset in this code, so a later
        // failed reload does not disable the new posting button again.
        self->m_listsRead = true;
    };
}

void JobPostingListScreen::setSlice(Slice slice)
{
    m_slice = slice;
    refresh();
}

// Applies the slice first and the search second, keeping the order of m_postings. Open and Closed
// are exact opposites through isOpen(), so each posting belongs to one of them and All skips both
// tests.
QList<QJsonObject> JobPostingListScreen::filtered() const
{
    // Trimmed and lowered once for the whole loop: typing "  Sales " searches for "sales".
    const QString q = m_query.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonValue &v : m_postings) {
        const QJsonObject p = v.toObject();
        if (m_slice == Slice::Open && !isOpen(p))
            continue;
        if (m_slice == Slice::Closed && isOpen(p))
            continue;
        if (recruitment_ui::postingMatches(p, q))
            out << p;
    }
    return out;
}

// Counts over all loaded postings, whatever the slice or search. Openings are summed for open
// postings only, but candidates for closed ones too: an open role with 2 openings and 5 candidates
// plus a closed one with 3 openings and 4 candidates gives 1 open, 2 openings and 9 candidates.
QList<WfStat> JobPostingListScreen::stats() const
{
    qint64 open = 0, seats = 0, candidates = 0;
    for (const QJsonValue &v : m_postings) {
        const QJsonObject p = v.toObject();
        if (isOpen(p)) {
            ++open;
            seats += intOf(p.value(QStringLiteral("openings")));
        }
        candidates += intOf(p.value(QStringLiteral("candidate_count")));
    }
    return {{QString::number(open), QStringLiteral("open"), std::nullopt},
            {QString::number(seats), QStringLiteral("openings"), std::nullopt},
            {QString::number(candidates), QStringLiteral("candidates"), QColor(0xFFB9F5DA)}};
}

QWidget *JobPostingListScreen::filters()
{
    if (m_fab) {
        // Off until the departments have come: the new posting picks one, and their failure
        // is the page's, told with Try again.
        m_fab->setEnabled(m_listsRead);
    }
    // Has to come after the button update above, because an empty list is just when the first
    // posting needs to be created. With nothing to filter, the panel is left out altogether.
    if (m_postings.isEmpty())
        return nullptr;
    // Built on the first call that has postings and reused afterwards, so redrawing while someone
    // types does not replace the search field under the cursor. The call also fills m_search and
    // m_chipHolder, which the rest of this method relies on.
    if (!m_filterPanel) {
        m_filterPanel = recruit_widgets::searchFilterCard(
            QStringLiteral("hrms_job_postings"),
            QStringLiteral("Search roles, departments or the brief"),
            QStringLiteral("postingSearch"), this,
            [this](const QString &t) {
                m_query = t;
                refresh();
            },
            m_search, m_chipHolder);
        m_filterPanel->setObjectName(QStringLiteral("postingFilters"));
    }
    // Measured on the whole list and not on the filtered one, so narrowing a search can't make its
    // own field disappear: 5 postings hide it, 6 show it.
    m_search->setVisible(m_postings.size() >= 6);
    // Suggestions are rebuilt on each call so that they follow a reload. A posting with one
    // opening in Sales reads "Sales · 1 opening", and one whose department is null or missing
    // reads "No department".
    QList<SearchSuggestion> suggestions;
    for (const QJsonValue &v : m_postings) {
        const QJsonObject p = v.toObject();
        const QJsonValue dept = p.value(QStringLiteral("department_name"));
        const qint64 n = intOf(p.value(QStringLiteral("openings")));
        suggestions << SearchSuggestion{
            str(p, "title"),
            (dept.isNull() || dept.isUndefined() ? QStringLiteral("No department") : textOf(dept)) +
                QStringLiteral(" · ") + QString::number(n) +
                (n == 1 ? QStringLiteral(" opening") : QStringLiteral(" openings")),
            QStringLiteral("work"), str(p, "description")};
    }
    m_search->setSuggestions(suggestions);
    // m_sliceBar is named here and passed on to filterBar() below, so the existing bar can be
    // carried over while the rest of the row is cleared.
    clearLayout(m_chipHolder, LayoutClear::Delete, {m_sliceBar});
    // The counts ignore the search text and the current slice, so they show what each choice holds
    // in total. With 5 postings of which 2 are open, the bar reads 5, 2 and 3; closed is the
    // remainder, which matches how filtered() divides them.
    int open = 0;
    for (const QJsonValue &v : m_postings)
        open += isOpen(v.toObject()) ? 1 : 0;
    const int all = int(m_postings.size());
    const QString selected = m_slice == Slice::Open     ? QStringLiteral("open")
                             : m_slice == Slice::Closed ? QStringLiteral("closed")
                                                        : QStringLiteral("all");
    auto *bar = recruit_widgets::filterBar(
        m_sliceBar,
        {{QStringLiteral("all"), QStringLiteral("All roles"), all, QColor(0xFF004B93), QStringLiteral("list")},
         {QStringLiteral("open"), QStringLiteral("Open"), open, QColor(0xFF0E9F6E), QStringLiteral("campaign")},
         {QStringLiteral("closed"), QStringLiteral("Closed"), all - open, QColor(0xFF64748B), QStringLiteral("lock")}},
        selected, [this](const QString &value) {
            const Slice s = value == u"open"     ? Slice::Open
                            : value == u"closed" ? Slice::Closed
                                                 : Slice::All;
            // Queued so that the bar's own callback returns before setSlice() refreshes the page
            // that holds the bar. With this as the context object, Qt drops the call if the screen
            // is destroyed first.
            QMetaObject::invokeMethod(this, [this, s] { setSlice(s); }, Qt::QueuedConnection);
        });
    m_chipHolder->addWidget(bar);
    return m_filterPanel;
}

QWidget *JobPostingListScreen::content()
{
    const int m_columns = columns();
    const QList<QJsonObject> shown = filtered();
    // Reached both when there are no postings at all and when the slice or search leaves none;
    // emptyState() tells the two cases apart.
    if (shown.isEmpty())
        return recruit_widgets::emptyList(emptyState());
    // The cards are sorted into two lists in the order filtered() gives, and a group without cards
    // gets no heading. Under the Open slice, for instance, only "Hiring now" appears.
    QList<QWidget *> hiring, closed;
    for (const QJsonObject &p : shown)
        (isOpen(p) ? hiring : closed) << postingCard(p);
    QList<QWidget *> items;
    if (!hiring.isEmpty()) {
        items << new WfSectionLabel(QStringLiteral("Hiring now"), QString::number(hiring.size()),
                                    QColor(0xFF0E9F6E),
                                    QStringLiteral("Live on the Open Positions board."));
        items << recruit_widgets::cardLines(hiring, m_columns);
    }
    if (!closed.isEmpty()) {
        auto *head = new WfSectionLabel(QStringLiteral("Closed"), QString::number(closed.size()), {},
                                        QStringLiteral("No longer hiring. The candidates stay on record."));
        // The extra space separates the two groups, so it is added only when there is a hiring
        // group above.
        if (!hiring.isEmpty())
            head->setContentsMargins(0, 20, 0, 0);
        items << head << recruit_widgets::cardLines(closed, m_columns);
    }
    // Managers get the deeper bottom margin, 96 instead of 24, which leaves room to scroll the
    // last card clear of the floating button.
    return pullList(items, QMargins(16, 12, 16, m_canManage ? 96 : 24));
}

QWidget *JobPostingListScreen::emptyState()
{
    // Nothing loaded at all: only those who may edit are offered a button, and the text for others
    // doesn't suggest that they can post. In the other case below, postings exist but are filtered
    // away, so the button resets the filters.
    if (m_postings.isEmpty()) {
        QPushButton *button = nullptr;
        if (m_canManage) {
            button = new QPushButton(icons::icon(QStringLiteral("add"), QColor(0xFF00B853)),
                                     QStringLiteral("Post the first role"));
            workforce_ui::wfSecondaryButton(button, QColor(0xFF00B853));
            connect(button, &QPushButton::clicked, this, [this] { detach(openCreateDialog()); });
        }
        return new WfEmpty(QStringLiteral("work"), QStringLiteral("Nothing is being hired for yet"),
                           m_canManage ? QStringLiteral("Post a role and it goes on the Open Positions "
                                                        "board every employee can see. Candidates "
                                                        "and interviews hang off it.")
                                       : QStringLiteral("Nothing has been posted yet."),
                           button);
    }
    const QString q = m_query.trimmed();
    auto *button = new QPushButton(icons::icon(QStringLiteral("refresh"), QColor(0xFF004B93)),
                                   QStringLiteral("Show every posting"));
    button->setObjectName(QStringLiteral("showEveryPosting"));
    workforce_ui::wfSecondaryButton(button, QColor(0xFF004B93));
    connect(button, &QPushButton::clicked, this, [this] {
        // Queued because this button is part of the content that the refresh replaces, so its
        // click handler should be finished before the redraw starts.
        QMetaObject::invokeMethod(this, [this] {
            if (m_search)
                m_search->controller()->clear();
            // Cleared here as well as through the field, so the reset does not depend on the
            // field's change callback having run. Both the text and the slice must go, since
            // either one alone can leave the list empty.
            m_query.clear();
            setSlice(Slice::All);
        }, Qt::QueuedConnection);
    });
    return new WfEmpty(QStringLiteral("filter_alt_off"), QStringLiteral("No postings match that"),
                       q.isEmpty() ? QStringLiteral("Nothing is in this group right now.")
                                   : QStringLiteral("Nothing found for \"") + q +
                                         QStringLiteral("\". Titles, departments and the brief are all searchable."),
                       button);
}

// Builds one card from a copy of the posting's data. The handlers capture that JSON by value, so
// they act on the posting as it was drawn, even if m_postings is replaced later.
QWidget *JobPostingListScreen::postingCard(const QJsonObject &posting)
{
    const QString status = str(posting, "status");
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addLayout(recruit_widgets::postingNames(posting, QStringLiteral("postingTitle")), 1);
    top->addWidget(new WfPill(Recruit::titleCase(status), Recruit::postingColor(status),
                              Recruit::postingIcon(status), true),
                   0, Qt::AlignTop);
    if (m_canManage) {
        auto *menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("postingMenu"));
        menuButton->setToolTip(QStringLiteral("Posting actions"));
        menuButton->setIcon(icons::icon(QStringLiteral("more_vert")));
        menuButton->setAutoRaise(true);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        // Parented to the button, so the menu and its actions are deleted with the card.
        auto *menu = new QMenu(menuButton);
        QAction *toggle = menu->addAction(
            icons::icon(isOpen(posting) ? QStringLiteral("lock") : QStringLiteral("lock_open")),
            isOpen(posting) ? QStringLiteral("Close posting") : QStringLiteral("Reopen posting"));
        connect(toggle, &QAction::triggered, this, [this, posting] { detach(toggleStatus(posting)); });
        QAction *del = menu->addAction(icons::icon(QStringLiteral("delete"), QColor(0xFFDC2626)),
                                       QStringLiteral("Delete posting"));
        connect(del, &QAction::triggered, this, [this, posting] { detach(deletePosting(posting)); });
        menuButton->setMenu(menu);
        // Registered with both guards, so that a send of either kind governs the menus of all
        // cards and not just the one that started it.
        m_statusSend->addControl(menuButton);
        m_deleteSend->addControl(menuButton);
        top->addWidget(menuButton, 0, Qt::AlignTop);
    }
    col->addLayout(top);
    // A posting may have no brief to show, in which case the helper returns null and the card has
    // no row for it.
    if (QLabel *brief = recruit_widgets::postingBrief(posting))
        col->addWidget(brief);
    QList<QWidget *> chips;
    chips << new WfMetaChip(Recruit::plural(intOf(posting.value(QStringLiteral("openings"))),
                                            QStringLiteral("opening")),
                            QStringLiteral("confirmation_number"));
    chips << new WfMetaChip(QStringLiteral("Posted ") +
                                date_utils::formatIst(posting.value(QStringLiteral("posted_on")),
                                                      QStringLiteral("d MMM y")),
                            QStringLiteral("event"));
    const QJsonValue nameValue = posting.value(QStringLiteral("posted_by_name"));
    // The username stands in only when the name is null or missing. If the chosen text is blank
    // after trimming, the chip is left out, so the card never shows a bare "by".
    const QString poster = (nameValue.isNull() || nameValue.isUndefined()
                                ? str(posting, "posted_by_username")
                                : textOf(nameValue))
                               .trimmed();
    if (!poster.isEmpty())
        chips << new WfMetaChip(QStringLiteral("by ") + poster, QStringLiteral("person"));
    col->addWidget(recruit_widgets::flowRow(chips));
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E3E9F2;"));
    col->addWidget(line);
    auto *footer = new QHBoxLayout;
    const qint64 count = intOf(posting.value(QStringLiteral("candidate_count")));
    auto *who = count != 0
                    ? label(Recruit::plural(count, QStringLiteral("candidate")), 12, 700, QColor(0xFF004B93))
                    : label(QStringLiteral("Nobody has applied yet"), 12, 400, QColor(0xFF94A3B8));
    who->setObjectName(QStringLiteral("candidateLine"));
    footer->addWidget(who, 1);
    footer->addWidget(label(QStringLiteral("Open pipeline ›"), 12, 600, QColor(0xFF004B93)));
    col->addLayout(footer);
    WfCard::Options o;
    o.accent = Recruit::postingColor(status);
    o.onTap = [this, posting] { openPipeline(posting); };
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("postingCard"));
    card->setProperty("postingId", intOf(posting.value(QStringLiteral("id"))));
    return card;
}

void JobPostingListScreen::openPipeline(const QJsonObject &posting)
{
    openThenReload(recruitment_routes::candidatePipeline(),
                   {{recruitment_routes::argPostingId, intOf(posting.value(QStringLiteral("id")))},
                    {recruitment_routes::argPostingTitle, str(posting, "title")}});
}

// Takes the posting by value because a coroutine outlives the statement that called it: a
// reference could dangle once the dialog is awaited and the card is redrawn.
QCoro::Task<> JobPostingListScreen::toggleStatus(QJsonObject posting)
{
    QPointer<JobPostingListScreen> self(this);
    const bool open = isOpen(posting);
    const QJsonValue titleValue = posting.value(QStringLiteral("title"));
    const QString name = QLatin1Char('"') +
                         (titleValue.isNull() || titleValue.isUndefined() ? QStringLiteral("this posting")
                                                                          : textOf(titleValue)) +
                         QLatin1Char('"');
    workforce_ui::ConfirmOptions o;
    o.title = open ? QStringLiteral("Close this posting?") : QStringLiteral("Reopen this posting?");
    o.message = name + (open ? QStringLiteral(" will be marked closed and drop off the Open Positions "
                                              "board. The candidates on it stay where they are -- the "
                                              "role just stops reading as hiring.")
                             : QStringLiteral(" will be marked open again and go back on the Open "
                                              "Positions board."));
    o.confirmLabel = open ? QStringLiteral("Close posting") : QStringLiteral("Reopen posting");
    o.icon = open ? QStringLiteral("lock") : QStringLiteral("lock_open");
    o.tint = open ? QColor(0xFFB45309) : QColor(0xFF00B853);
    // Checked before the question is put, so nobody is asked to confirm a change while another
    // status change or deletion is still being sent.
    if (m_statusSend->isBusy() || m_deleteSend->isBusy())
        co_return;
    auto ask = workforce_ui::wfConfirm(this, o);
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    // The target is the opposite of the status the card was drawn with, in step with the wording
    // just confirmed: OPEN becomes CLOSED, anything else becomes OPEN.
    const QString status = open ? QStringLiteral("CLOSED") : QStringLiteral("OPEN");
    const qint64 id = intOf(posting.value(QStringLiteral("id")));
    send::SendStep step = [id, status](QString) {
        return send::outcomeOf(HrmsService::updateJobPostingStatus(id, status));
    };
    // The fingerprint covers the target status as well as the id, so closing posting 7 and then
    // reopening it count as two different sends.
    QCoro::Task<send::Outcome> sending = m_statusSend->run(
        send::fingerprint(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("status"), status}}), step);
    const send::Outcome outcome = co_await std::move(sending);
    // Stops without a message of its own; what the guard has to say goes through the notifier set
    // in the constructor.
    if (!self || !outcome.ok())
        co_return;
    workforce_ui::wfSnack(this, open ? QStringLiteral("Posting closed") : QStringLiteral("Posting reopened"));
    co_await load();
}

// Follows the same course as toggleStatus(): busy check, question, guarded send, reload. The id
// alone makes the fingerprint, since deleting a posting has no further values that could differ.
QCoro::Task<> JobPostingListScreen::deletePosting(QJsonObject posting)
{
    if (m_statusSend->isBusy() || m_deleteSend->isBusy())
        co_return;
    QPointer<JobPostingListScreen> self(this);
    auto ask = workforce_ui::wfConfirmDelete(this, QStringLiteral("Delete this posting?"),
                                             recruitment_ui::deletePostingMessage(posting),
                                             QStringLiteral("Delete posting"));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    const qint64 id = intOf(posting.value(QStringLiteral("id")));
    send::SendStep step = [id](QString) {
        return send::outcomeOf(HrmsService::deleteJobPosting(id));
    };
    QCoro::Task<send::Outcome> sending =
        m_deleteSend->run(send::fingerprint(QJsonObject{{QStringLiteral("id"), id}}), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !outcome.ok())
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Posting deleted"));
    co_await load();
}

// Builds the form, waits for the dialog to close, and reloads only if it was accepted. The sending
// happens inside the submit handler while the dialog is still open, so a refusal can be shown in
// the form with the typed text intact.
QCoro::Task<> JobPostingListScreen::openCreateDialog()
{
    QPointer<JobPostingListScreen> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("newPostingForm"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *title = new QLineEdit;
    title->setObjectName(QStringLiteral("postingTitleField"));
    title->setPlaceholderText(QStringLiteral("e.g. Relationship Manager"));
    auto *titleError = label(QString(), 11, 400, QColor(0xFFDC2626));
    titleError->setObjectName(QStringLiteral("postingTitleError"));
    titleError->hide();
    auto *department = new SearchableDropdown;
    department->setObjectName(QStringLiteral("postingDepartment"));
    department->setLabel(QStringLiteral("Department"));
    QList<DropdownItem> items;
    // The choices are fixed when the dialog opens; departments loaded afterwards appear the next
    // time. The item value is the id, which submit reads back through currentValue().
    for (const QJsonValue &v : m_departments) {
        const QJsonObject d = v.toObject();
        items << DropdownItem{intOf(d.value(QStringLiteral("id"))), str(d, "name"), {}, {}};
    }
    department->setItems(items);
    auto *openings = new QLineEdit(QStringLiteral("1"));
    openings->setObjectName(QStringLiteral("postingOpenings"));
    auto *openingsError = label(QString(), 11, 400, QColor(0xFFDC2626));
    openingsError->setObjectName(QStringLiteral("postingOpeningsError"));
    openingsError->hide();
    auto *description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("postingDescription"));
    description->setPlaceholderText(QStringLiteral("Shown on the Open Positions board"));
    description->setFixedHeight(70);
    auto *requirements = new QPlainTextEdit;
    requirements->setObjectName(QStringLiteral("postingRequirements"));
    requirements->setPlaceholderText(QStringLiteral("Experience, qualifications, must-haves"));
    requirements->setFixedHeight(70);
    auto *refusal = label(QString(), 12, 600, QColor(0xFFDC2626), true);
    refusal->setObjectName(QStringLiteral("postingRefusal"));
    refusal->hide();
    col->addWidget(label(QStringLiteral("Role title"), 12, 600));
    col->addWidget(title);
    col->addWidget(titleError);
    auto *pair = new QHBoxLayout;
    auto *deptCol = new QVBoxLayout;
    deptCol->addWidget(label(QStringLiteral("Department"), 12, 600));
    deptCol->addWidget(department);
    auto *openCol = new QVBoxLayout;
    openCol->addWidget(label(QStringLiteral("Openings"), 12, 600));
    openCol->addWidget(openings);
    openCol->addWidget(openingsError);
    pair->addLayout(deptCol, 3);
    pair->addLayout(openCol, 2);
    col->addLayout(pair);
    col->addWidget(label(QStringLiteral("What the role is"), 12, 600));
    col->addWidget(description);
    col->addWidget(label(QStringLiteral("What it asks for"), 12, 600));
    col->addWidget(requirements);
    col->addWidget(new WfNote(QStringLiteral("The posting opens straight away and appears on the Open "
                                             "Positions board every employee can see."),
                              WfTone::Info));
    col->addWidget(refusal);

    WfFormDialog::Options o;
    o.title = QStringLiteral("New job posting");
    o.icon = QStringLiteral("campaign");
    o.content = content;
    o.submitLabel = QStringLiteral("Post the role");
    o.tint = QColor(0xFF00B853);
    const recruit_form::Form form =
        recruit_form::create(o, QStringLiteral("newPostingDialog"),
                             {QStringLiteral("the posting"), QStringLiteral("created")}, this);
    WfFormDialog *dialog = form.dialog;
    // Says whether submit has been pressed yet. It is shared because the lambdas below capture by
    // copy, and a plain bool would give each its own flag, so the one set by submit would never
    // reach the checks run while typing.
    auto tried = std::make_shared<bool>(false);
    // Returns whether the form can be sent and updates both error lines as it goes. The errors
    // stay hidden until the first attempt, then follow each edit: a title of only spaces counts as
    // blank, and its error disappears as soon as a letter is typed.
    auto check = [=] {
        const bool blank = title->text().trimmed().isEmpty();
        titleError->setText(QStringLiteral("A posting needs a title"));
        titleError->setVisible(*tried && blank);
        const bool badOpenings = !recruitment_ui::openingsFrom(openings->text()).has_value();
        openingsError->setText(QStringLiteral("Openings must be a whole number of at least 1"));
        openingsError->setVisible(*tried && badOpenings);
        return !blank && !badOpenings;
    };
    // The dialog is the context object, so the connections end with it and check() isn't called on
    // fields that have gone.
    connect(title, &QLineEdit::textChanged, dialog, [=] { check(); });
    connect(openings, &QLineEdit::textChanged, dialog, [=] { check(); });
    auto submit = [=]() {
        *tried = true;
        if (!check())
            return;
        const QString t = title->text().trimmed();
        const QVariant dv = department->currentValue();
        // No choice is a valid answer: it becomes an empty optional for the service call and a
        // JSON null in the body.
        const std::optional<qint64> dept = dv.isValid() ? std::optional<qint64>(dv.toLongLong()) : std::nullopt;
        const QString desc = description->toPlainText().trimmed();
        const QString req = requirements->toPlainText().trimmed();
        // The optional holds a value here because check() has just tested the same text and
        // returned true.
        const int n = *recruitment_ui::openingsFrom(openings->text());
        const QJsonObject body{{"title", t}, {"department", dept ? QJsonValue(*dept) : QJsonValue()},
                               {"description", desc}, {"requirements", req}, {"openings", n}};
        // Holds copies of the checked values, so if it runs again it sends what was submitted and
        // not what the fields contain by then. Unlike the status and delete steps, it passes the
        // key on to the service, because repeating a create could otherwise add a second posting.
        send::SendStep step = [t, dept, desc, req, n](QString key) {
            return send::outcomeOf(HrmsService::createJobPostingOnce(t, dept, desc, req, n, key));
        };
        recruit_form::send(form, body, step, refusal);
    };
    dialog->setSubmit(QStringLiteral("Post the role"), submit);
    title->setFocus();
    auto shown = recruit_form::show(dialog, this);
    const int result = co_await std::move(shown);
    // A cancelled dialog ends here without a reload, since nothing was created.
    if (!self || result != QDialog::Accepted)
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Posting created"));
    co_await load();
}
