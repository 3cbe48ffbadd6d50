/*
 * Shows the open job postings as cards, narrowed by department and search text, and opens a
 * posting's brief in a sheet. The base page drives it: fetch() hands back a step that stores the
 * postings, after which filters(), content() and stats() draw from that stored list. The chosen
 * department and the query are the other shared state, and each change to them ends in refresh(),
 * which calls those three again. The details sheet and the compact row are free functions working
 * from one posting object, so they can be used without the board.
 */
#include "features/recruitment/screens/open_positions_board.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/tap_area.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/smart_search_field.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace recruitment {

namespace {

using recruit_widgets::label;
using recruitment_ui::intOf;
using recruitment_ui::str;

// The sheet, the cards and the header figures all read the count through here, so a posting shows
// the same number in each place.
qint64 openingsOf(const QJsonObject &p)
{
    return intOf(p.value(QStringLiteral("openings")), 1);
}

QString postedText(const QJsonObject &p)
{
    return QStringLiteral("Posted ") +
           date_utils::formatIst(p.value(QStringLiteral("posted_on")), QStringLiteral("d MMM y"));
}

// A heading with its text, or nullptr when there is nothing to say, so the caller must test the
// result before adding it. Only a truly empty string counts as nothing: the caller trims first, or
// a text of mere spaces would get a heading over a blank line. The widget has no parent until the
// caller's layout takes it.
QWidget *section(const QString &title, const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 22);
    col->addWidget(new WfSectionLabel(title));
    col->addWidget(label(text, 13, 400, QColor(0xFF334155), true));
    return w;
}

} // namespace

// Builds the sheet from the posting passed in and asks the server for nothing, so it shows what
// the list held when it was last loaded. The context must not be null, as its window is what the
// sheet opens over.
void showJobPostingDetails(QWidget *context, const QJsonObject &posting)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("postingDetails"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(10);
    // Dragged between 35 % and 92 % of the window's height.
    auto *handle = new SheetDragHandle(0.35, 0.92, QColor(0xFFE3E9F2));
    handle->setBarWidth(42);
    col->addWidget(handle);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(icons::icon(QStringLiteral("work"), QColor(0xFF00B853)).pixmap(24, 24));
    head->addWidget(icon);
    head->addWidget(label(str(posting, "title"), 20, 800, QColor(0xFF0F172A), true), 1);
    col->addLayout(head);
    QList<QWidget *> chips{
        new WfMetaChip(recruitment_ui::departmentOf(posting), QStringLiteral("apartment")),
        new WfMetaChip(Recruit::plural(openingsOf(posting), QStringLiteral("opening")),
                       QStringLiteral("confirmation_number")),
        new WfMetaChip(postedText(posting), QStringLiteral("event"))};
    if (recruitment_ui::isNewPosting(posting, date_utils::nowUtc()))
        chips << new WfMetaChip(QStringLiteral("New this week"), QStringLiteral("auto_awesome"), QColor(0xFF00B853));
    col->addWidget(recruit_widgets::flowRow(chips));
    const QString description = str(posting, "description").trimmed();
    const QString requirements = str(posting, "requirements").trimmed();
    if (QWidget *s = section(QStringLiteral("About the role"), description))
        col->addWidget(s);
    if (QWidget *s = section(QStringLiteral("What it asks for"), requirements))
        col->addWidget(s);
    // Either text alone is enough to leave this note out; it stands in only when both are blank
    // after trimming.
    if (description.isEmpty() && requirements.isEmpty())
        col->addWidget(new WfNote(QStringLiteral("No brief has been written for this one yet. HR can tell "
                                                 "you what the role covers."),
                                  WfTone::Info, QStringLiteral("notes")));
    col->addWidget(new WfNote(QStringLiteral("Interested, or know somebody who would be? Talk to HR -- a "
                                             "referral is put on the posting against your name."),
                              WfTone::Ok, QStringLiteral("handshake")));
    col->addStretch(1);
    auto *scroll = recruit_widgets::scrollList({body}, QMargins());
    SheetHost::Options options;
    // The opening height lies between the drag handle's limits of 0.35 and 0.92. Over a window
    // 1000 high that means opening at 620 and dragging between 350 and 920, so change these
    // numbers together.
    options.heightFactor = 0.62;
    options.radius = 20;
    SheetHost::open(context->window(), scroll, options);
}

QWidget *postingRow(const QJsonObject &posting, QWidget *parent)
{
    // The tap can come long after this function returns, so the parent is held by a guarded
    // pointer and the posting is captured by copy. The row does not depend on the caller's list
    // staying alive.
    QPointer<QWidget> anchor(parent);
    auto *row = new TapArea([anchor, posting] {
        if (anchor)
            showJobPostingDetails(anchor, posting);
    }, parent);
    row->setObjectName(QStringLiteral("openPositionRow"));
    // The selector names the row by its object name, which keeps the background and border off the
    // widgets inside it. Renaming the object without the selector would lose the look.
    row->setStyleSheet(QStringLiteral("#openPositionRow { background: #F7F9FC; "
                                      "border: 1px solid #EDF1F7; border-radius: 12px; }"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = label(str(posting, "title"), 13, 700, QColor(0xFF1E293B));
    title->setObjectName(QStringLiteral("openPositionTitle"));
    title->setStyleSheet(QStringLiteral("border: none;"));
    texts->addWidget(title);
    auto *sub = label(recruitment_ui::jobPostingSubtitle(posting), 12, 400, QColor(0xFF64748B));
    sub->setStyleSheet(QStringLiteral("border: none;"));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    auto *chevron = new QLabel(row);
    chevron->setStyleSheet(QStringLiteral("border: none;"));
    chevron->setPixmap(icons::icon(QStringLiteral("chevron_right"), QColor(0xFF94A3B8), 18).pixmap(18, 18));
    line->addWidget(chevron);
    return row;
}

// The empty module, with no floating button set, leaves start() no right to resolve, so the page
// goes straight on to its first load for every employee.
OpenPositionsBoard::OpenPositionsBoard(QWidget *parent)
    : RecruitPage(QStringLiteral("openPositionsScreen"), QStringLiteral("Open Positions"),
                  QStringLiteral("What the company is hiring for"), QString(), parent)
{
    setTwoColumnsFrom(900);
    // Opens the first posting of the list as loaded, not as filtered, and does nothing while the
    // list is empty.
    screen_openers::declare(this, QStringLiteral("posting details"), [this] {
        if (!m_postings.isEmpty())
            showJobPostingDetails(this, m_postings.first().toObject());
    });
}

// Writes no member itself. The base runs the returned step for the newest load alone, so a slow
// earlier answer cannot overwrite a later one. The page may be destroyed during the wait, hence
// the guarded pointer tested inside the step.
QCoro::Task<std::function<void()>> OpenPositionsBoard::fetch()
{
    QPointer<OpenPositionsBoard> self(this);
    auto t = HrmsService::fetchJobPostings(QStringLiteral("OPEN"));
    const QJsonArray answer = co_await std::move(t);
    int skipped = 0;
    // Entries that are not objects are dropped and counted: an answer of two objects and a bare
    // number gives two postings and a skipped count of 1.
    const QJsonArray postings = readableItems(answer, &skipped);
    co_return [self, postings, skipped] {
        if (!self)
            return;
        self->m_postings = postings;
        // content() draws its own note from this count. The base's separate count is not set by
        // this page and stays 0.
        self->m_skipped = skipped;
    };
}

// Distinct departments in the order they first appear: Sales, IT, Sales gives Sales, IT. It reads
// every loaded posting, not the filtered ones, so choosing a department does not make the other
// chips vanish.
QStringList OpenPositionsBoard::departments() const
{
    QStringList out;
    for (const QJsonValue &v : m_postings) {
        const QString d = recruitment_ui::departmentOf(v.toObject());
        if (!out.contains(d))
            out << d;
    }
    return out;
}

bool OpenPositionsBoard::showsFilters() const
{
    // Four postings in two departments show no filters, while three postings in three departments
    // do. content() asks the same question for its top margin, so both follow this one rule.
    return m_postings.size() >= 5 || departments().size() >= 3;
}

// A posting must pass both the department and the text. The query is trimmed and lowercased once
// here, before the loop, and the loaded order is kept.
QList<QJsonObject> OpenPositionsBoard::filtered() const
{
    const QString q = m_query.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonValue &v : m_postings) {
        const QJsonObject p = v.toObject();
        if (!m_department.isEmpty() && recruitment_ui::departmentOf(p) != m_department)
            continue;
        if (recruitment_ui::postingMatches(p, q))
            out << p;
    }
    return out;
}

// Counts the whole loaded list, so the figures stay put while the user filters. Three postings
// with 2, 1 and 4 openings read as 3 roles and 7 openings. The time is taken once so that all
// postings are judged against the same moment.
QList<WfStat> OpenPositionsBoard::stats() const
{
    qint64 seats = 0;
    int fresh = 0;
    const QDateTime now = date_utils::nowUtc();
    for (const QJsonValue &v : m_postings) {
        seats += openingsOf(v.toObject());
        fresh += recruitment_ui::isNewPosting(v.toObject(), now) ? 1 : 0;
    }
    QList<WfStat> out{{QString::number(m_postings.size()), QStringLiteral("roles"), std::nullopt},
                      {QString::number(seats), QStringLiteral("openings"), std::nullopt}};
    if (fresh > 0)
        out.append({QString::number(fresh), QStringLiteral("new this week"), QColor(0xFFB9F5DA)});
    return out;
}

void OpenPositionsBoard::chooseDepartment(const QString &department)
{
    m_department = department;
    refresh();
}

void OpenPositionsBoard::clearFilters()
{
    // The search field exists only after filters() has built the panel, so it can still be null
    // here. The query is cleared separately below, which keeps the result independent of whether
    // clearing the field reports a change.
    if (m_search)
        m_search->controller()->clear();
    m_query.clear();
    m_department.clear();
    refresh();
}

// The panel is built once and then updated on each draw, so the search field survives a redraw
// made while the user types in it. Returning nullptr lets refresh() take the panel out of the
// column without deleting it, ready for a later, longer list.
QWidget *OpenPositionsBoard::filters()
{
    if (!showsFilters())
        return nullptr;
    if (!m_filterPanel) {
        // This call also fills m_search and m_chipHolder, which the lines below use without a
        // test.
        m_filterPanel = recruit_widgets::searchFilterCard(
            QStringLiteral("hrms_open_positions"),
            QStringLiteral("Search roles or what they ask for"),
            QStringLiteral("openPositionSearch"), this,
            [this](const QString &t) {
                m_query = t;
                refresh();
            },
            m_search, m_chipHolder);
    }
    // The panel can appear before the search field does: five postings in two departments get the
    // chips alone, and the sixth posting brings the field.
    m_search->setVisible(m_postings.size() >= 6);
    QList<SearchSuggestion> suggestions;
    for (const QJsonValue &v : m_postings) {
        const QJsonObject p = v.toObject();
        suggestions << SearchSuggestion{str(p, "title"), recruitment_ui::jobPostingSubtitle(p),
                                        QStringLiteral("work"), str(p, "description")};
    }
    m_search->setSuggestions(suggestions);
    // The department bar is exempted from the clearing so that the same bar can be handed to
    // filterBar() again below.
    clearLayout(m_chipHolder, LayoutClear::Delete, {m_departmentBar});
    const QStringList depts = departments();
    // With a single department a chip would narrow nothing, so the bar needs at least two.
    if (depts.size() >= 2) {
        // The first chip's key is the empty string, the value m_department holds when no
        // department is chosen.
        QList<AssetFilter> chips{{QString(), QStringLiteral("Everywhere"), int(m_postings.size()),
                                  QColor(0xFF004B93), QStringLiteral("grid_view")}};
        for (const QString &d : depts) {
            // Counts ignore the search text. With IT, IT, Sales, IT, Sales the chips read
            // Everywhere 5, IT 3 and Sales 2, whatever is typed.
            int n = 0;
            for (const QJsonValue &v : m_postings)
                n += recruitment_ui::departmentOf(v.toObject()) == d ? 1 : 0;
            chips << AssetFilter{d, d, n, QColor(0xFF004B93), QStringLiteral("apartment")};
        }
        m_chipHolder->addWidget(recruit_widgets::filterBar(m_departmentBar, chips, m_department, [this](const QString &v) {
            // Choosing a department redraws the page and comes back through filters(), which
            // reworks the very bar that is reporting the choice. Queuing the call lets the bar
            // finish its own handler first.
            QMetaObject::invokeMethod(this, [this, v] { chooseDepartment(v); }, Qt::QueuedConnection);
        }));
    } else {
        // Deleting the bar also resets its guarded pointer to null, so a later draw with two
        // departments starts without a stale one. Deleting null does nothing.
        delete m_departmentBar;
    }
    return m_filterPanel;
}

// Returns a card without a parent; the list that content() builds takes it in. Cards are made anew
// on each draw and hold their own copy of the posting for the tap.
QWidget *OpenPositionsBoard::positionCard(const QJsonObject &posting)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addLayout(recruit_widgets::postingNames(posting), 1);
    if (recruitment_ui::isNewPosting(posting, date_utils::nowUtc())) {
        auto *pill = new WfPill(QStringLiteral("New"), QColor(0xFF00B853), QStringLiteral("auto_awesome"), true);
        pill->setObjectName(QStringLiteral("newPill"));
        top->addWidget(pill, 0, Qt::AlignTop);
    }
    col->addLayout(top);
    if (QLabel *brief = recruit_widgets::postingBrief(posting))
        col->addWidget(brief);
    QList<QWidget *> chips{new WfMetaChip(Recruit::plural(openingsOf(posting), QStringLiteral("opening")),
                                          QStringLiteral("confirmation_number")),
                           new WfMetaChip(postedText(posting), QStringLiteral("event"))};
    if (!str(posting, "requirements").trimmed().isEmpty())
        chips << new WfMetaChip(QStringLiteral("Requirements listed"), QStringLiteral("checklist"));
    col->addWidget(recruit_widgets::flowRow(chips));
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    // This is a plain label, not a button: the tap is handled by the whole card through onTap
    // below.
    footer->addWidget(label(QStringLiteral("Read the brief ›"), 12, 600, QColor(0xFF004B93)));
    col->addLayout(footer);
    WfCard::Options o;
    o.accent = QColor(0xFF00B853);
    QPointer<OpenPositionsBoard> self(this);
    o.onTap = [self, posting] {
        if (self)
            showJobPostingDetails(self, posting);
    };
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("positionCard"));
    return card;
}

QWidget *OpenPositionsBoard::content()
{
    const QList<QJsonObject> shown = filtered();
    // Trimmed as in filtered(), so a query of spaces alone does not count as filtering and cannot
    // lead to the message about a failed search.
    const bool filtering = !m_department.isEmpty() || !m_query.trimmed().isEmpty();
    if (shown.isEmpty()) {
        QWidget *empty = nullptr;
        if (!filtering) {
            empty = new WfEmpty(QStringLiteral("work_off"), QStringLiteral("Nothing is open right now"),
                                QStringLiteral("When the company opens a role it appears here, with what "
                                               "it covers and what it asks for. Worth checking back."),
                                nullptr, QColor(0xFF00B853));
        } else {
            auto *button = new QPushButton(icons::icon(QStringLiteral("refresh"), QColor(0xFF004B93)),
                                           QStringLiteral("Show every opening"));
            workforce_ui::wfSecondaryButton(button, QColor(0xFF004B93));
            connect(button, &QPushButton::clicked, this, [this] {
                // Clearing the filters redraws the page and retires the body this button sits in,
                // so the call is queued until the click has been handled.
                QMetaObject::invokeMethod(this, [this] { clearFilters(); }, Qt::QueuedConnection);
            });
            const QString q = m_query.trimmed();
            // When both a department and a text are set, the message names the text.
            empty = new WfEmpty(QStringLiteral("filter_alt_off"), QStringLiteral("Nothing open matches that"),
                                q.isEmpty() ? QStringLiteral("No role is open in that department right now.")
                                            : QStringLiteral("Nothing found for \"") + q + QStringLiteral("\"."),
                                button);
        }
        return recruit_widgets::emptyList(empty, 28);
    }
    QList<QWidget *> items;
    if (m_skipped > 0) {
        auto *note = label(LoadedStateView::skippedText(m_skipped), 12, 600, QColor(0xFFB45309), true);
        note->setObjectName(QStringLiteral("openPositionsSkipped"));
        items << note;
    }
    QList<QWidget *> cards;
    for (const QJsonObject &p : shown)
        cards << positionCard(p);
    items << recruit_widgets::cardLines(cards, columns());
    // With the filter panel above, the list starts flush under it; without the panel it keeps its
    // own 16 pixels at the top.
    return pullList(items, QMargins(16, showsFilters() ? 0 : 16, 16, 28));
}

} // namespace recruitment
