/*
 * Builds a tabbed screen of a form catalogue and request lists, with two tabs for everyone and two
 * more for approvers. load() fetches into local variables first and copies them into the members
 * only once they are known to be current; syncTabs() and redraw() then draw from those members.
 * The filter handlers work on the lists already fetched and ask the server for nothing. Actions
 * that open a page, a sheet or a dialog are coroutines: they wait for the answer, check through a
 * QPointer that the screen still exists, and call load() again if something changed. What an
 * approver sees and may do hangs on m_meta.canApprove throughout.
 */
#include "features/tasks/forms/forms_hub_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/smart_search_field.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/forms/forms_ui.h"
#include "features/tasks/forms/forms_widgets.h"
#include "features/tasks/forms/submission_list.h"
#include "features/tasks/tasks_routes.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

namespace look = tasks_look;
namespace ar = all_requests;


namespace {

QString chipCss(bool on, QRgb color)
{
    // The fill goes through look::css() because it is a 15% tint, while the border and text use
    // QColor::name(), which writes #rrggbb and drops any alpha.
    return on ? QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %2; border-radius: 12px; padding: 4px 12px; font-weight: 700; }")
                    .arg(look::css(look::tint(color, 0.15)), QColor::fromRgba(color).name())
              : QStringLiteral("QPushButton { background: white; border: 1px solid %1; color: %2; border-radius: 12px; padding: 4px 12px; }")
                    .arg(QColor::fromRgba(look::border).name(), QColor::fromRgba(look::slate).name());
}

// The width of a catalogue tile: as many columns as tiles of at most 360 need, sharing the row.
int tileWidth(int available)
{
    constexpr int kMax = 360;
    constexpr int kGap = 12;
    // A layout can ask before it has a width; the full tile size is the answer then, which also
    // keeps the division below on positive numbers.
    if (available <= 0)
        return kMax;
    // This is (available + 12) / 372 rounded up, since n tiles have only n - 1 gaps between them.
    // For 360 it gives 743 / 372 = 1 column, for 361 it gives 744 / 372 = 2, and for 1000 it gives
    // 1383 / 372 = 3.
    const int columns = std::max(1, (available + kGap + kMax + kGap - 1) / (kMax + kGap));
    // The gaps come off first and the rest is split evenly: 1000 with 3 columns gives (1000 - 24)
    // / 3 = 325. Integer division rounds down, so a row never exceeds the width and the last tile
    // does not wrap.
    return std::max(1, (available - kGap * (columns - 1)) / columns);
}

// A row of the card menu: the icon (17 px), a 10 px gap and the label (13 px), both red for a
// destructive row.
QWidgetAction *menuRow(QMenu *menu, const QString &icon, const QString &label, bool destructive)
{
    const QRgb color = destructive ? look::redAccent : look::ink;
    auto *action = new QWidgetAction(menu);
    // The button below is what the user sees; the action carries the plain label as well, without
    // the two leading spaces.
    action->setText(label);
    auto *row = new QPushButton(menu);
    row->setObjectName(QStringLiteral("menuRow_") + label);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setIcon(icons::icon(icon, QColor::fromRgba(color), 17));
    row->setIconSize(QSize(17, 17));
    row->setText(QStringLiteral("  ") + look::buttonText(label)); // the 10 px gap after the icon
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 8px 16px; font-size: 13px; color: %1; background: transparent; }"
                                      "QPushButton:hover { background: %2; }")
                           .arg(QColor::fromRgba(color).name(), look::css(look::tint(color, 0.08))));
    // A button inside a QWidgetAction neither triggers the action nor closes the menu by itself,
    // so both are wired here. Slots run in the order of connection: the action's handler starts
    // first, then the menu closes.
    QObject::connect(row, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(row, &QPushButton::clicked, menu, &QMenu::close);
    // The action takes ownership of the button, and the action belongs to the menu, so deleting
    // the menu frees the whole row.
    action->setDefaultWidget(row);
    menu->addAction(action);
    return action;
}

} // namespace

namespace {

// Deletes (or retires) a form; message keeps the server's words.
QCoro::Task<send::Outcome> deleteForm(QString slug, std::shared_ptr<QString> message)
{
    // Nothing is thrown to the caller: a failure becomes an Outcome, which is the form SendGuard
    // works with. The message is written only on success, through a shared pointer, so the string
    // stays alive for as long as either side holds it.
    try {
        auto call = FormsService::deleteTemplate(slug);
        QString said = co_await std::move(call);
        *message = said;
    } catch (...) {
        co_return send::Outcome::fromError(std::current_exception());
    }
    co_return send::Outcome::done();
}

// The template in full; the catalogue's copy serves when it cannot be fetched.
QCoro::Task<FormTemplate> templateInFull(FormTemplate form)
{
    // A failed fetch is swallowed and control falls through to the last line, so callers always
    // get a template and need no error path of their own.
    try {
        auto call = FormsService::fetchTemplate(form.slug);
        FormTemplate got = co_await std::move(call);
        co_return got;
    } catch (...) {
    }
    co_return form;
}

} // namespace

// Every widget used by syncTabs() and redraw() must exist before the calls at the end of the
// constructor, which draw the screen once from the still unloaded members and then start the first
// load.
FormsHubScreen::FormsHubScreen(int initialTab, QWidget *parent) : QWidget(parent), m_initialTab(initialTab)
{
    setObjectName(QStringLiteral("formsHubScreen"));
    m_delete = new send::SendGuard(this, {QStringLiteral("the form"), QStringLiteral("deleted")});
    // What the guard has to tell about a delete appears as a snack on this screen, so
    // deleteTemplate() itself reports only a success.
    m_delete->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        look::snack(this, text, send::toldAsFailure(tone));
    });
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#formsHubScreen { background: %1; }").arg(QColor::fromRgba(look::page).name()));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new TasksPageBar(QStringLiteral("Forms & Requests"), this);
    auto *refresh = look::flatButton(QStringLiteral("Refresh"), look::primary, bar);
    refresh->setObjectName(QStringLiteral("hubRefresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { detach(load()); });
    bar->addAction(refresh);
    col->addWidget(bar);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("formsTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar { background: white; } QTabBar::tab { padding: 10px 16px; color: %1; border: none; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; font-weight: 600; }")
                              .arg(QColor::fromRgba(look::slate).name(), QColor::fromRgba(look::primary).name()));
    col->addWidget(m_tabs);
    m_pages = new QStackedWidget;
    m_state = new LoadedStateView(m_pages, this);
    m_state->setObjectName(QStringLiteral("formsHubState"));
    m_state->setFailureTitle(QStringLiteral("Could not load forms"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // The New form button depends on the loading phase, so it is placed again at each phase change
    // as well as on tab changes and resizes.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { placeNewForm(); });
    col->addWidget(m_state, 1);

    // Forms tab.
    auto *catalogue = new QWidget(m_pages);
    // Pages are added to m_pages in tab order: catalogue 0, own requests 1, approval queue 2, all
    // requests 3. The tab handler uses the tab index directly as the page index, so a new page
    // must go in at the same position as its tab.
    auto *ccol = new QVBoxLayout(catalogue);
    ccol->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QWidget(catalogue);
    filters->setObjectName(QStringLiteral("catalogueFilters"));
    filters->setAttribute(Qt::WA_StyledBackground);
    filters->setStyleSheet(QStringLiteral("#catalogueFilters { background: white; }"));
    auto *fcol = new QVBoxLayout(filters);
    fcol->setContentsMargins(16, 10, 16, 10);
    m_search = new SmartSearchField(QStringLiteral("forms_catalogue"), QStringLiteral("Search forms"), filters);
    m_search->setObjectName(QStringLiteral("formsSearch"));
    connect(m_search, &SmartSearchField::changed, this, [this] { rebuildCatalogue(); });
    connect(m_search, &SmartSearchField::cleared, this, [this] { rebuildCatalogue(); });
    fcol->addWidget(m_search);
    m_chips = new QWidget(filters);
    new FlowLayout(m_chips, 6, 6);
    m_chips->layout()->setContentsMargins(0, 0, 0, 0);
    fcol->addWidget(m_chips);
    ccol->addWidget(filters);
    auto *scroll = new QScrollArea(catalogue);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_catalogueBody = new QWidget;
    m_catalogueLayout = new QVBoxLayout(m_catalogueBody);
    // These margins hold only until fitCatalogue() sets them from the window's width and the
    // user's role.
    m_catalogueLayout->setContentsMargins(16, 12, 16, 88);
    scroll->setWidget(m_catalogueBody);
    ccol->addWidget(scroll, 1);
    m_pages->addWidget(catalogue);

    m_mine = new SubmissionListView(false, m_pages);
    m_mine->setObjectName(QStringLiteral("myRequests"));
    m_mine->setEmpty(QStringLiteral("You haven't raised anything yet"), QStringLiteral("Pick a form from the Forms tab to raise your first request."));
    m_pages->addWidget(m_mine);

    m_queuePage = new QWidget(m_pages);
    auto *qcol = new QVBoxLayout(m_queuePage);
    qcol->setContentsMargins(0, 0, 0, 0);
    m_queueError = look::text(QString(), 13, false, look::redAccent, m_queuePage);
    m_queueError->setObjectName(QStringLiteral("queueError"));
    m_queueError->setWordWrap(true);
    m_queueError->setContentsMargins(16, 12, 16, 0);
    qcol->addWidget(m_queueError);
    m_queueList = new SubmissionListView(true, m_queuePage);
    m_queueList->setObjectName(QStringLiteral("toApprove"));
    m_queueList->setEmpty(QStringLiteral("Nothing waiting"), QStringLiteral("Every request has been decided."));
    qcol->addWidget(m_queueList, 1);
    m_pages->addWidget(m_queuePage);

    m_allPage = new QWidget(m_pages);
    auto *acol = new QVBoxLayout(m_allPage);
    acol->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(m_allPage);
    panel->setObjectName(QStringLiteral("allRequestsFilters"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#allRequestsFilters { background: white; }"));
    auto *pcol = new QVBoxLayout(panel);
    pcol->setContentsMargins(16, 10, 16, 10);
    pcol->setSpacing(10);
    auto *personRow = new QHBoxLayout;
    m_personBar = new QPushButton(panel);
    m_personBar->setObjectName(QStringLiteral("personBar"));
    m_personBar->setMinimumHeight(38);
    // Both places are filled by one arg() call, which replaces them in a single pass, so a percent
    // sign inside the field style would not be taken for a place to fill.
    m_personBar->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: %2; %1 }")
                                   .arg(look::fieldCss(), QColor::fromRgba(look::ink).name()));
    m_personBar->setIcon(icons::icon(QStringLiteral("person_search")));
    connect(m_personBar, &QPushButton::clicked, this, [this] { detach(pickPerson()); });
    personRow->addWidget(m_personBar, 1);
    m_personCount = look::text(QString(), 12, true, look::slate, panel);
    m_personCount->setObjectName(QStringLiteral("personCount"));
    personRow->addWidget(m_personCount);
    pcol->addLayout(personRow);
    auto *period = new QHBoxLayout;
    m_monthBox = new QComboBox(panel);
    m_monthBox->setObjectName(QStringLiteral("monthFilter"));
    // Zero as item data means no restriction, matching the value m_filters.month holds when no
    // month is chosen; the months carry 1 to 12.
    m_monthBox->addItem(QStringLiteral("All months"), 0);
    for (int m = 1; m <= 12; ++m)
        m_monthBox->addItem(ar::monthName(m), m);
    // The activated signal comes only from the user's choice, not from setCurrentIndex().
    // applyFilters() can therefore set both boxes from m_filters without calling itself again;
    // with currentIndexChanged it would loop back into this handler.
    connect(m_monthBox, &QComboBox::activated, this, [this] {
        m_filters.month = m_monthBox->currentData().toInt();
        applyFilters();
    });
    // The year box starts empty, because its entries depend on the requests on hand;
    // applyFilters() fills it.
    m_yearBox = new QComboBox(panel);
    m_yearBox->setObjectName(QStringLiteral("yearFilter"));
    connect(m_yearBox, &QComboBox::activated, this, [this] {
        m_filters.year = m_yearBox->currentData().toInt();
        applyFilters();
    });
    auto *clear = new QPushButton(icons::icon(QStringLiteral("close")), QString(), panel);
    clear->setObjectName(QStringLiteral("clearPeriod"));
    clear->setToolTip(QStringLiteral("Clear period"));
    clear->setFlat(true);
    // Both values are reset before the single applyFilters() call, so the list is not drawn in
    // between with only one of them cleared.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_filters.month = 0;
        m_filters.year = 0;
        applyFilters();
    });
    m_clearPeriod = clear;
    period->addWidget(m_monthBox, 1);
    period->addWidget(m_yearBox, 1);
    period->addWidget(clear);
    pcol->addLayout(period);
    m_statusChips = new QWidget(panel);
    new FlowLayout(m_statusChips, 6, 6);
    m_statusChips->layout()->setContentsMargins(0, 0, 0, 0);
    pcol->addWidget(m_statusChips);
    acol->addWidget(panel);
    m_allError = look::text(QString(), 13, false, look::redAccent, m_allPage);
    m_allError->setObjectName(QStringLiteral("allError"));
    m_allError->setWordWrap(true);
    m_allError->setContentsMargins(16, 12, 16, 0);
    acol->addWidget(m_allError);
    m_allList = new SubmissionListView(true, m_allPage);
    m_allList->setObjectName(QStringLiteral("allRequests"));
    acol->addWidget(m_allList, 1);
    m_pages->addWidget(m_allPage);

    // The three lists share the same handlers. A refresh asked for in one list reloads everything,
    // as the lists and the counts in the tab titles come from the same load().
    for (SubmissionListView *list : {m_mine, m_queueList, m_allList}) {
        connect(list, &SubmissionListView::opened, this, [this](const FormSubmission &s) { detach(openSubmission(s)); });
        connect(list, &SubmissionListView::refreshRequested, this, [this] { detach(load()); });
    }
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        // QTabBar reports -1 when it has no tabs left, so the index is checked before it is used
        // on the pages.
        if (i >= 0 && i < m_pages->count())
            m_pages->setCurrentIndex(i);
        placeNewForm();
    });

    // The button is a direct child of the screen and sits in no layout; placeNewForm() decides
    // where it floats and whether it shows.
    m_newForm = look::filledButton(QStringLiteral("New form"), look::primary, QStringLiteral("add"), this);
    m_newForm->setObjectName(QStringLiteral("newFormButton"));
    m_newForm->setMinimumHeight(44);
    connect(m_newForm, &QPushButton::clicked, this, [this] { detach(editTemplate(std::nullopt)); });
    screen_openers::declare(this, QStringLiteral("person picker"), [this] {
        // The bar counts as visible only while its own tab is on show, so this opener does nothing
        // from another tab.
        if (m_personBar->isVisible())
            m_personBar->click();
    });
    screen_openers::declare(this, QStringLiteral("first form"), [this] {
        const QList<FormTemplate> shown = visibleTemplates();
        if (!shown.isEmpty())
            detach(openForm(shown.first()));
    });
    screen_openers::declare(this, QStringLiteral("first request"), [this] {
        // The approval queue comes first, the user's own requests only if it is empty. Both
        // branches are members of the same type, so this binds a reference and copies no list;
        // openSubmission() then takes its own copy of the row.
        const QList<FormSubmission> &rows = !m_queue.isEmpty() ? m_queue : m_mineRows;
        if (!rows.isEmpty())
            detach(openSubmission(rows.first()));
    });
    syncTabs();
    redraw();
    detach(load());
}

QStringList FormsHubScreen::tabTexts() const
{
    QStringList out;
    for (int i = 0; i < m_tabs->count(); ++i)
        out << m_tabs->tabText(i);
    return out;
}

QCoro::Task<> FormsHubScreen::load()
{
    // The screen can be destroyed while a reply is awaited. The results below go into locals,
    // which live in the coroutine's frame, and no member is touched after the first wait until
    // self has been checked.
    QPointer<FormsHubScreen> self(this);
    // Every load asks for the same lists (the filters work on what came): a reload keeps the
    // tabs on show, and a failed one keeps them not current.
    const int generation = m_state->beginReload();
    m_error.clear();
    // The three calls are issued before the first one is awaited, so they can overlap instead of
    // running one after another.
    auto metaCall = FormsService::meta();
    auto templatesCall = FormsService::fetchTemplates();
    auto mineCall = FormsService::fetchMySubmissions();
    std::exception_ptr failure;
    FormsMeta meta;
    FormTemplateList templates;
    FormSubmissionList mine;
    // Each reply has its own try block, so one failure does not skip waiting for the others. The
    // first failure is the one kept and shown.
    try {
        FormsMeta m = co_await std::move(metaCall);
        meta = std::move(m);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        FormTemplateList t = co_await std::move(templatesCall);
        templates = std::move(t);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        FormSubmissionList s = co_await std::move(mineCall);
        mine = std::move(s);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // A newer load started meanwhile makes this generation out of date. Stopping here keeps a slow
    // old reply from overwriting the newer lists.
    if (!self || !m_state->isCurrent(generation))
        co_return;
    // The approval lists only for an approver; their failure stays inside their tabs.
    FormSubmissionList queue, all;
    QString approverError;
    // These calls have to wait for the first three, since only the reply in meta tells whether the
    // user is an approver.
    if (!failure && meta.canApprove) {
        auto queueCall = FormsService::fetchQueue();
        auto allCall = FormsService::fetchAll();
        try {
            FormSubmissionList q = co_await std::move(queueCall);
            queue = std::move(q);
        } catch (...) {
            approverError = look::errorText(std::current_exception());
        }
        try {
            FormSubmissionList a = co_await std::move(allCall);
            all = std::move(a);
        } catch (...) {
            if (approverError.isEmpty())
                approverError = look::errorText(std::current_exception());
        }
        // The second round of waiting needs the same check again, as the screen may have gone or a
        // newer load begun since the last one.
        if (!self || !m_state->isCurrent(generation))
            co_return;
    }
    // On a failure of the basic lists no data member has been changed yet, so the screen still has
    // the lists, role and filters of the last good load.
    if (failure) {
        m_error = look::errorText(failure);
        m_state->fail(generation, m_error);
        co_return;
    }
    m_meta = meta;
    m_templates = templates.items;
    m_mineRows = mine.items;
    m_approverError = approverError;
    int skipped = templates.skipped + mine.skipped;
    // The queue and the full list are replaced together or not at all. If either call failed, both
    // keep their earlier rows and the error text is shown above them. For a user who is not an
    // approver the error is empty and both become empty lists.
    if (approverError.isEmpty()) {
        m_queue = queue.items;
        m_all = all.items;
        skipped += queue.skipped + all.skipped;
    }
    // A chosen person with no request left in m_all could not be found in the picker and would
    // leave the list empty, so the filter goes back to 0, meaning everyone.
    if (m_filters.person) {
        const bool still = std::any_of(m_all.begin(), m_all.end(), [this](const FormSubmission &s) {
            return s.submittedBy == m_filters.person;
        });
        if (!still)
            m_filters.person = 0;
    }
    // Both calls read the members set above, so they must come after all of them; m_meta decides
    // the number of tabs and the lists supply the counts.
    syncTabs();
    redraw();
    // The tabs show their own empty states; unreadable items of every list are counted above.
    m_state->succeed(generation, 1, skipped);
}

bool FormsHubScreen::isLoading() const
{
    // Idle counts as loading too, so the answer is already true before the first load has moved
    // the phase on.
    return m_state->phase() == LoadedStateView::Phase::Idle || m_state->phase() == LoadedStateView::Phase::Loading;
}

void FormsHubScreen::syncTabs()
{
    const int wanted = m_meta.canApprove ? 4 : 2;
    // The tabs are rebuilt only when the role changes their number; an ordinary reload just
    // rewrites the titles and leaves the user's tab selected.
    if (m_tabs->count() != wanted) {
        // Removing and adding tabs moves the current index several times. With signals blocked the
        // handler does not follow those steps, which is why the page is set by hand afterwards.
        m_tabs->blockSignals(true);
        while (m_tabs->count())
            m_tabs->removeTab(0);
        for (int i = 0; i < wanted; ++i)
            m_tabs->addTab(QString());
        // The requested tab is applied again at each rebuild, because it may not exist earlier.
        // With m_initialTab 3, two tabs give clamp(3, 0, 1) = 1, and once an approver's four tabs
        // appear clamp(3, 0, 3) = 3.
        m_tabs->setCurrentIndex(std::clamp(m_initialTab, 0, wanted - 1));
        m_tabs->blockSignals(false);
        m_pages->setCurrentIndex(m_tabs->currentIndex());
    }
    m_tabs->setTabText(0, QStringLiteral("Forms"));
    m_tabs->setTabText(1, m_mineRows.isEmpty() ? QStringLiteral("My Requests")
                                               : QStringLiteral("My Requests (%1)").arg(m_mineRows.size()));
    if (wanted == 4) {
        m_tabs->setTabText(2, QStringLiteral("To Approve"));
        // The queue's count as an orange pill beside the tab's title.
        auto *badge = qobject_cast<PillLabel *>(m_tabs->tabButton(2, QTabBar::RightSide));
        // An existing badge is used again; a tab that has just been added has none, so one is made
        // for it.
        if (!badge) {
            badge = new PillLabel(QString(), m_tabs);
            badge->setObjectName(QStringLiteral("queueBadge"));
            m_tabs->setTabButton(2, QTabBar::RightSide, badge);
        }
        pill::Style style;
        style.background = QColor::fromRgba(look::orange);
        style.foreground = Qt::white;
        style.height = 18;
        style.padding = 6;
        badge->setPillStyle(style);
        badge->setText(QString::number(m_queue.size()));
        // An empty queue hides the badge instead of showing a zero.
        badge->setVisible(!m_queue.isEmpty());
        m_tabs->setTabText(3, QStringLiteral("All Requests"));
    }
}

void FormsHubScreen::redraw()
{
    {
        rebuildCatalogue();
        m_mine->setRows(m_mineRows);
        // One error text serves both approver tabs: it is set here for the queue and in
        // applyFilters() for the full list.
        m_queueError->setText(m_approverError);
        m_queueError->setVisible(!m_approverError.isEmpty());
        m_queueList->setRows(m_queue);
        applyFilters();
    }
    placeNewForm();
}

// Applies the three tests that decide which cards appear: role, category and search text. The
// order of m_templates is kept. An empty category or an empty search lets everything through.
QList<FormTemplate> FormsHubScreen::visibleTemplates() const
{
    // The text is trimmed and lowered once and compared with lowered names and descriptions, so
    // case and outer spaces do not matter.
    const QString q = m_search->text().trimmed().toLower();
    QList<FormTemplate> out;
    for (const FormTemplate &t : m_templates) {
        // Retired forms are the approvers' to see.
        if (!t.isActive && !m_meta.canApprove)
            continue;
        if (!m_category.isEmpty() && t.category != m_category)
            continue;
        if (!q.isEmpty() && !t.name.toLower().contains(q) && !t.description.toLower().contains(q))
            continue;
        out.append(t);
    }
    return out;
}

void FormsHubScreen::setCategoryFilter(const QString &code)
{
    // An empty code stands for all categories; the All chip passes exactly that.
    m_category = code;
    rebuildCatalogue();
}

void FormsHubScreen::rebuildCatalogue()
{
    // Suggestions and chips.
    QList<SearchSuggestion> suggestions;
    // The map gives one chip per category code, sorted by code. If forms of one category carry
    // different labels, the last one read wins.
    std::map<QString, QString> categories;
    // The loop goes over every form the user may see, not just those that pass the filters. The
    // chips of the other categories thus stay in place after one is chosen.
    for (const FormTemplate &t : m_templates) {
        if (!t.isActive && !m_meta.canApprove)
            continue;
        suggestions.append({t.name, t.categoryDisplay.isEmpty() ? t.description : t.categoryDisplay,
                            QStringLiteral("description"),
                            QStringList{t.description, t.category, t.slug}.join(u' ')});
        categories[t.category] = t.categoryDisplay.isEmpty() ? t.category : t.categoryDisplay;
    }
    m_search->setSuggestions(suggestions);
    // A rebuild is often started by a click on one of these very chips. Deleting it at once would
    // destroy a button that is still sending its signal, so the deletion is put off to the event
    // loop.
    clearLayout(m_chips->layout(), LayoutClear::DeleteLater);
    auto addChip = [this](const QString &code, const QString &label, QRgb color) {
        auto *b = new QPushButton(look::buttonText(label), m_chips);
        b->setObjectName(QStringLiteral("category_") + (code.isEmpty() ? QStringLiteral("ALL") : code));
        if (!code.isEmpty()) {
            b->setIcon(forms_ui::colourDot(color, 10));
            b->setIconSize(QSize(10, 10));
        }
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(chipCss(m_category == code, color));
        connect(b, &QPushButton::clicked, this, [this, code] { setCategoryFilter(code); });
        m_chips->layout()->addWidget(b);
    };
    addChip(QString(), QStringLiteral("All"), look::primary);
    for (const auto &[code, label] : categories)
        addChip(code, label, forms_ui::formCategoryColor(code));

    clearLayout(m_catalogueLayout, LayoutClear::DeleteLater);
    // The old grid has just been given up for deletion. fitCatalogue() reads this pointer and
    // skips the cards when it is null, which is also the state left behind when there is nothing
    // to show.
    m_grid = nullptr;
    const QList<FormTemplate> shown = visibleTemplates();
    if (shown.isEmpty()) {
        // Tells an empty catalogue from one hidden by the filters. Suppose two active forms exist
        // and the search matches neither: none is false and Clear filters is offered. With no form
        // the user may see, only an approver gets a button, to add the first one.
        const bool none = std::none_of(m_templates.begin(), m_templates.end(), [this](const FormTemplate &t) {
            return t.isActive || m_meta.canApprove;
        });
        QPushButton *action = nullptr;
        if (!none) {
            action = look::outlinedButton(QStringLiteral("Clear filters"), look::primary);
            action->setObjectName(QStringLiteral("clearFilters"));
            connect(action, &QPushButton::clicked, this, [this] {
                m_search->controller()->clear();
                m_category.clear();
                // The category is not part of the search field, so clearing it needs a rebuild of
                // its own, whatever the field has signalled.
                rebuildCatalogue();
            });
        } else if (m_meta.canApprove) {
            action = look::filledButton(QStringLiteral("Add the first form"), look::primary, QStringLiteral("add"));
            action->setObjectName(QStringLiteral("addFirstForm"));
            connect(action, &QPushButton::clicked, this, [this] { detach(editTemplate(std::nullopt)); });
        }
        m_catalogueLayout->addWidget(new FormsEmptyState(
            QStringLiteral("search_off"), QStringLiteral("No form matches"),
            none ? QStringLiteral("No forms have been published yet.") : QStringLiteral("Try a different search or category."),
            look::primary, action, m_catalogueBody));
        return;
    }
    m_grid = new QWidget(m_catalogueBody);
    m_grid->setObjectName(QStringLiteral("templateGrid"));
    auto *flow = new FlowLayout(m_grid, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    // The rule is asked with the width on hand, so the number of columns follows the window
    // without the cards being built again.
    flow->setWidthRule([](int available, QWidget *) { return tileWidth(available); });
    for (const FormTemplate &t : shown)
        flow->addWidget(templateCard(t));
    m_catalogueLayout->addWidget(m_grid);
    // The stretch takes up the spare height and keeps a short grid at the top.
    m_catalogueLayout->addStretch(1);
    // The new grid and a changed role both affect sizes, and no resize event need follow, so the
    // margins and heights are set at once.
    fitCatalogue();
}

QWidget *FormsHubScreen::templateCard(const FormTemplate &t)
{
    const QRgb color = forms_ui::formCategoryColor(t.category);
    // This handler and those of the menu hold their own copy of the template, because load()
    // replaces m_templates while a card, dialog or page may still be in use.
    auto *card = new FormsCard(14, [this, t] { detach(openForm(t)); });
    card->setObjectName(QStringLiteral("templateCard_") + t.slug);
    // The same breakpoint and heights appear in fitCatalogue(), which sets them again on each
    // resize; the two places must agree.
    card->setFixedHeight(width() >= 1000 ? 152 : 158);
    auto *top = new QHBoxLayout;
    auto *tile = new QLabel(card);
    tile->setFixedSize(34, 34);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(icons::icon(forms_ui::formIcon(t.icon), QColor::fromRgba(color), 18).pixmap(18, 18));
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(look::css(look::tint(color, 0.1))));
    top->addWidget(tile);
    auto *name = look::text(t.name, 14, true, look::ink, card);
    name->setObjectName(QStringLiteral("templateName"));
    name->setWordWrap(true);
    top->addWidget(name, 1);
    if (t.isRestricted()) {
        auto *lock = new QLabel(card);
        lock->setPixmap(icons::icon(QStringLiteral("lock"), look::tint(color, 0.55), 16).pixmap(16, 16));
        lock->setToolTip(t.audienceDisplay);
        top->addWidget(lock);
    }
    // Other users get no menu at all. The three actions also check the role themselves before
    // doing anything.
    if (m_meta.canApprove) {
        auto *menu = new QMenu(card);
        menu->setObjectName(QStringLiteral("manageFormMenu"));
        connect(menuRow(menu, QStringLiteral("edit"), QStringLiteral("Rename"), false), &QAction::triggered, this,
                [this, t] { detach(renameTemplate(t)); });
        connect(menuRow(menu, QStringLiteral("list_alt"), QStringLiteral("Edit questions"), false), &QAction::triggered, this,
                [this, t] { detach(editTemplate(t)); });
        connect(menuRow(menu, QStringLiteral("delete_outline"), QStringLiteral("Delete form"), true), &QAction::triggered, this,
                [this, t] { detach(deleteTemplate(t)); });
        auto *menuButton = look::menuButton(QStringLiteral("more_vert"), QStringLiteral("Manage form"), look::slate,
                                            menu, card);
        menuButton->setObjectName(QStringLiteral("manageForm"));
        top->addWidget(menuButton);
    }
    card->body()->addLayout(top);
    auto *desc = look::text(t.description, 12, false, look::slate, card);
    desc->setWordWrap(true);
    desc->setMaximumHeight(48);
    card->body()->addWidget(desc, 1);
    auto *bottom = new QHBoxLayout;
    if (!t.isActive) {
        auto *retired = look::pill(QStringLiteral("Retired"), look::slate, card);
        retired->setObjectName(QStringLiteral("retiredPill"));
        bottom->addWidget(retired);
    }
    // The line always shows the number of questions and adds the user's own requests only if there
    // are some, for instance " · 2 raised" for a count of 2.
    QString count = forms_ui::formQuestionCount(t.questionCount());
    if (t.mySubmissionCount > 0)
        count += QStringLiteral(" · %1 raised").arg(t.mySubmissionCount);
    bottom->addWidget(look::text(count, 12, true, color, card), 1);
    auto *arrow = new QLabel(card);
    arrow->setPixmap(icons::icon(QStringLiteral("arrow_forward"), QColor::fromRgba(color), 16).pixmap(16, 16));
    bottom->addWidget(arrow);
    card->body()->addLayout(bottom);
    return card;
}

// Redraws the whole All Requests tab from m_filters and m_all: chips, boxes, person bar, rows and
// error. Handlers change m_filters and call this, so the controls are set from the filter values
// and cannot drift from them.
void FormsHubScreen::applyFilters()
{
    // Status chips.
    clearLayout(m_statusChips->layout(), LayoutClear::DeleteLater);
    const QList<QPair<QString, QString>> statuses{{"", "All"}, {"PENDING", "Pending"}, {"APPROVED", "Approved"},
                                                  {"REJECTED", "Rejected"}, {"CANCELLED", "Withdrawn"}};
    for (const auto &[code, label] : statuses) {
        auto *b = new QPushButton(label, m_statusChips);
        b->setObjectName(QStringLiteral("status_") + (code.isEmpty() ? QStringLiteral("ALL") : code));
        b->setStyleSheet(chipCss(m_filters.status == code, forms_ui::formStatusColor(code)));
        const QString c = code;
        // The click only stores the code; the chips are then built anew, which moves the
        // highlight. The empty code of the first chip means every status.
        connect(b, &QPushButton::clicked, this, [this, c] {
            m_filters.status = c;
            applyFilters();
        });
        m_statusChips->layout()->addWidget(b);
    }
    m_yearBox->clear();
    m_yearBox->addItem(QStringLiteral("All years"), 0);
    // The chosen year is handed over along with the requests, as the choice has to be considered
    // besides the years found in the rows.
    for (int y : ar::years(m_all, m_filters.year))
        m_yearBox->addItem(QString::number(y), y);
    // findData() gives -1 for a value that is not in the box; max() turns that into 0, the All
    // entry, so the box never ends up blank.
    m_yearBox->setCurrentIndex(std::max(0, m_yearBox->findData(m_filters.year)));
    m_monthBox->setCurrentIndex(std::max(0, m_monthBox->findData(m_filters.month)));
    m_clearPeriod->setVisible(m_filters.month || m_filters.year);
    rebuildAllBar();
    const QList<FormSubmission> shown = ar::visible(m_all, m_filters);
    // The name of the submitter is shown on the rows only while requests of several people can be
    // mixed.
    m_allList->model()->setShowsWho(m_filters.person == 0);
    // Stays empty if no submitter has the chosen id, and goes into the message for an empty list
    // together with the filters.
    QString personName;
    for (const ar::Submitter &p : ar::submitters(m_all))
        if (p.id == m_filters.person)
            personName = p.name;
    m_allList->setEmpty(QStringLiteral("Nothing here"), ar::emptyMessage(m_all, m_filters, personName));
    m_allList->setRows(shown);
    m_allError->setText(m_approverError);
    m_allError->setVisible(!m_approverError.isEmpty());
}

void FormsHubScreen::rebuildAllBar()
{
    const QList<ar::Submitter> people = ar::submitters(m_all);
    // Points into the local list people, so it is good only inside this method and while that list
    // is left unchanged.
    const ar::Submitter *chosen = nullptr;
    for (const ar::Submitter &p : people)
        if (p.id == m_filters.person)
            chosen = &p;
    // With no match, which includes the value 0 for everyone, the bar names all employees and the
    // count is hidden.
    if (!chosen) {
        m_personBar->setText(QStringLiteral("All employees"));
        m_personCount->hide();
    } else {
        m_personBar->setText(look::buttonText(chosen->code.isEmpty() ? chosen->name : chosen->name + QStringLiteral("  ") + chosen->code));
        // The first number counts the rows that pass all the filters, the second is the
        // submitter's own count. Narrowing the month or status thus lowers the first and leaves
        // the second.
        m_personCount->setText(ar::personCount(int(ar::visible(m_all, m_filters).size()), chosen->count));
        m_personCount->show();
    }
}

QString FormsHubScreen::personCountText() const
{
    // isHidden() tells whether the label itself was hidden by rebuildAllBar(). isVisible() would
    // also be false whenever another tab is in front, and the text would be lost.
    return m_personCount->isHidden() ? QString() : m_personCount->text();
}

QCoro::Task<> FormsHubScreen::pickPerson()
{
    const QList<ar::Submitter> people = ar::submitters(m_all);
    // With no submitters there is nobody to choose, so no sheet is opened.
    if (people.isEmpty())
        co_return;
    QPointer<FormsHubScreen> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("personPicker"));
    content->setMinimumWidth(460);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 14, 16, 16);
    auto *head = new QHBoxLayout;
    head->addWidget(look::text(QStringLiteral("Whose requests?"), 16, true, look::ink, content), 1);
    head->addWidget(look::text(QStringLiteral("%1 %2").arg(people.size()).arg(people.size() == 1 ? QStringLiteral("person") : QStringLiteral("people")),
                               12, false, look::slate, content));
    col->addLayout(head);
    auto *search = new SmartSearchField(QStringLiteral("forms_all_requests_person"), QStringLiteral("Search name, code or department"), content);
    QList<SearchSuggestion> suggestions;
    for (const ar::Submitter &p : people)
        suggestions.append({p.name, p.subtitle(), QStringLiteral("person"), p.code + u' ' + p.department});
    search->setSuggestions(suggestions);
    col->addWidget(search);
    auto *rows = new QWidget(content);
    auto *rcol = new QVBoxLayout(rows);
    rcol->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(rows);
    col->addWidget(scroll, 1);
    SheetOptions options;
    options.heightFactor = 0.72;
    options.width = 560;
    SheetHost *sheet = SheetHost::open(window(), content, options);
    // The current choice and the total are taken when the sheet opens. A reload behind the open
    // sheet changes neither them nor the list of people in it.
    const qint64 current = m_filters.person;
    const int total = int(m_all.size());
    // Captures by value, because the lambda is also stored in the connection to the search field
    // and must not refer to this coroutine's locals. It empties the column and builds the rows
    // again for each new search text.
    auto fill = [rows, rcol, people, sheet, current, total](const QString &text) {
        clearLayout(rcol, LayoutClear::DeleteLater);
        const QString q = text.trimmed().toLower();
        QList<ar::Submitter> matching;
        // An empty search matches everyone; otherwise a hit in the name, the code or the
        // department is enough.
        for (const ar::Submitter &p : people)
            if (q.isEmpty() || p.name.toLower().contains(q) || p.code.toLower().contains(q) || p.department.toLower().contains(q))
                matching.append(p);
        if (matching.isEmpty()) {
            rcol->addWidget(new FormsEmptyState(QStringLiteral("person_off"), QStringLiteral("No one matches"),
                                                QStringLiteral("Try a different name or code."), look::primary, nullptr, rows));
            return;
        }
        auto addRow = [&](qint64 id, const QString &title, const QString &subtitle, int pending) {
            auto *b = new QPushButton(rows);
            b->setObjectName(QStringLiteral("personRow_%1").arg(id));
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            QString text = title + QStringLiteral("\n") + subtitle;
            if (pending > 0)
                text += QStringLiteral("   · %1 pending").arg(pending);
            if (id == current)
                text += QStringLiteral("   ✓");
            b->setText(look::buttonText(text));
            b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; border: none; color: #1E293B; border-bottom: 1px solid %1; font-weight: %2; }")
                                 .arg(QColor::fromRgba(look::border).name())
                                 .arg(id == current ? 700 : 400));
            // The sheet closes with the person's id as its result, which the coroutine waiting
            // below receives.
            QObject::connect(b, &QPushButton::clicked, sheet, [sheet, id] { sheet->done(id); });
            rcol->addWidget(b);
        };
        // This row heads the list whenever someone matches, so the filter can be lifted without
        // clearing the search first. Its total covers all requests, not just the matching
        // people's; 1 reads "1 request", 5 reads "5 requests".
        addRow(0, QStringLiteral("All employees"),
               QStringLiteral("%1 request%2 in the record").arg(total).arg(total == 1 ? QString() : QStringLiteral("s")), 0);
        for (const ar::Submitter &p : matching)
            addRow(p.id, p.name, p.subtitle(), p.pending);
        rcol->addStretch(1);
    };
    fill(QString());
    // The sheet is the context of the connection, so the handler, with its pointers to the rows,
    // is dropped when the sheet is destroyed.
    connect(search, &SmartSearchField::changed, sheet, fill);
    auto waiting = sheet->result();
    const QVariant picked = co_await std::move(waiting);
    // A sheet closed without a choice gives an invalid value and leaves the filter alone. All
    // employees is the valid value 0, so the test must be isValid() and not a comparison with
    // zero.
    if (!self || !picked.isValid())
        co_return;
    m_filters.person = picked.toLongLong();
    applyFilters();
}

QCoro::Task<> FormsHubScreen::openForm(FormTemplate form)
{
    // A retired form cannot be filled in, so its card leads to the editor. Only approvers get
    // further there, as editTemplate() returns at once for others.
    if (!form.isActive) {
        co_await editTemplate(form);
        co_return;
    }
    QPointer<FormsHubScreen> self(this);
    QCoro::Task<FormTemplate> fetching = templateInFull(form);
    const FormTemplate full = co_await std::move(fetching);
    if (!self)
        co_return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto page = nav->push(tasks_routes::formFill, {{tasks_routes::argTemplate, QVariant::fromValue(full)},
                                                   {tasks_routes::argMeta, QVariant::fromValue(m_meta)}});
    const QVariant result = co_await std::move(page);
    // A false or missing result means nothing was sent, so the lists need no reload.
    if (!self || !result.toBool())
        co_return;
    co_await load();
    // The switch to My Requests comes after the reload, since syncTabs() may rebuild the tabs and
    // go back to m_initialTab.
    if (self)
        m_tabs->setCurrentIndex(1);
}

QCoro::Task<> FormsHubScreen::editTemplate(std::optional<FormTemplate> form)
{
    // The role is checked here as well as in the widgets, because the method is also reached from
    // openForm().
    if (!m_meta.canApprove)
        co_return;
    QPointer<FormsHubScreen> self(this);
    std::optional<FormTemplate> full = form;
    if (form) {
        QCoro::Task<FormTemplate> fetching = templateInFull(*form);
        full = co_await std::move(fetching);
    }
    if (!self)
        co_return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args{{tasks_routes::argMeta, QVariant::fromValue(m_meta)}};
    // An empty optional means a new form. The template argument is then left out entirely, and the
    // builder page gets only the meta data.
    if (full)
        args.insert(tasks_routes::argTemplate, QVariant::fromValue(*full));
    auto page = nav->push(tasks_routes::formBuilder, args);
    const QVariant result = co_await std::move(page);
    if (self && result.toBool())
        co_await load();
}

QCoro::Task<> FormsHubScreen::renameTemplate(FormTemplate form)
{
    if (!m_meta.canApprove)
        co_return;
    QPointer<FormsHubScreen> self(this);
    // The dialog is a child of the screen and goes when the screen does, so a QPointer is needed
    // to notice this after the wait.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("renameDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->addWidget(look::text(QStringLiteral("Rename form"), 17, true, look::ink, dialog));
    col->addWidget(look::text(QStringLiteral("Form name *"), 12, true, look::slate, dialog));
    auto *name = new QLineEdit(form.name, dialog);
    name->setObjectName(QStringLiteral("renameName"));
    name->setMaxLength(150);
    col->addWidget(name);
    col->addWidget(look::text(QStringLiteral("Description"), 12, true, look::slate, dialog));
    auto *desc = new QPlainTextEdit(form.description, dialog);
    desc->setObjectName(QStringLiteral("renameDescription"));
    desc->setFixedHeight(70);
    col->addWidget(desc);
    auto *note = look::text(QStringLiteral("The questions on this form are not changed, and requests already raised keep their own wording."),
                            11, false, look::slate, dialog);
    note->setWordWrap(true);
    col->addWidget(note);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = look::flatButton(QStringLiteral("Cancel"), look::slate, dialog);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *save = look::filledButton(QStringLiteral("Save"), look::primary, {}, dialog);
    save->setObjectName(QStringLiteral("renameSave"));
    connect(name, &QLineEdit::textChanged, save, [save](const QString &t) { save->setEnabled(!t.trimmed().isEmpty()); });
    // The text given to the constructor sends no textChanged, so the starting state of Save is set
    // by hand with the same rule as in the handler.
    save->setEnabled(!form.name.trimmed().isEmpty());
    connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(save);
    col->addLayout(row);
    auto run = dialog_run::run(dialog, this);
    const int answer = co_await std::move(run);
    // The two input fields belong to the dialog and are gone with it, so this check must come
    // before their text is read.
    if (!dialog)
        co_return;
    // The texts are read before the dialog is given up for deletion; after that the coroutine
    // works only with its own strings.
    const QString newName = name->text().trimmed();
    const QString newDesc = desc->toPlainText().trimmed();
    dialog->deleteLater();
    // Nothing is sent if the user cancelled, if the name is blank after trimming, or if neither
    // text differs from the form's present ones.
    if (!self || answer != QDialog::Accepted || newName.isEmpty() ||
        (newName == form.name && newDesc == form.description))
        co_return;
    try {
        auto call = FormsService::updateTemplate(form.slug, newName, newDesc);
        FormTemplate saved = co_await std::move(call);
        if (!self)
            co_return;
        // The message uses the name that came back in the reply, not the text that was typed.
        const QString shown = saved.name;
        co_await load();
        if (self)
            look::snack(this, QStringLiteral("Renamed to \"%1\"").arg(shown), false);
    } catch (...) {
        // load() turns failed requests into its own error state, so what arrives here is in the
        // main a failed update.
        if (self)
            look::snack(this, look::errorText(std::current_exception()), true);
    }
}

QCoro::Task<> FormsHubScreen::deleteTemplate(FormTemplate form)
{
    if (!m_meta.canApprove)
        co_return;
    QPointer<FormsHubScreen> self(this);
    // The count concerns the user's own requests. Above zero it is certain that the form will be
    // retired; at zero other people may still have raised some, so the text leaves both outcomes
    // open.
    const QString text = QStringLiteral("Remove \"%1\" from the forms list?\n\n").arg(form.name) +
                         (form.mySubmissionCount > 0
                              ? QStringLiteral("Requests have already been raised on this form, so it will be retired rather than deleted -- every request raised on it stays exactly as it is.")
                              : QStringLiteral("If any requests have been raised on it, the form is retired instead of deleted, so nothing on record is lost. Nobody will be able to raise a new one either way."));
    auto ask = confirm_dialog::ask(this, QStringLiteral("Delete form"), text, QStringLiteral("Delete"));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    // The step and this coroutine share the string: deleteForm() writes the server's words into
    // it, and they are read below after the reload.
    auto message = std::make_shared<QString>();
    // The step owns its slug and its share of the message, so it does not depend on this
    // coroutine's frame and can be run at any time by the guard.
    send::SendStep step = [slug = form.slug, message](QString) { return deleteForm(slug, message); };
    // The fingerprint is made from the slug alone, so a second attempt at the same form has the
    // same fingerprint and another form has a different one.
    auto sending = m_delete->run(send::fingerprint(form.slug.toUtf8()), step);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the list read again shows whether it went.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    co_await load();
    // After a time-out the result is unknown and message may be empty, so the lists are reloaded
    // but no success is announced.
    if (self && sent.ok())
        look::snack(this, *message, false);
}

// Takes the request by value: the reference sent by a list, or a row of m_queue, need not last
// until the detail page is closed.
QCoro::Task<> FormsHubScreen::openSubmission(FormSubmission submission)
{
    QPointer<FormsHubScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto page = nav->push(tasks_routes::submissionDetail, {{tasks_routes::argSubmission, QVariant::fromValue(submission)},
                                                           {tasks_routes::argCanDecide, m_meta.canApprove}});
    const QVariant result = co_await std::move(page);
    // Only a true result from the page causes a reload; just looking at a request leaves the lists
    // and the scroll position as they are.
    if (self && result.toBool())
        co_await load();
}

void FormsHubScreen::placeNewForm()
{
    const LoadedStateView::Phase phase = m_state->phase();
    // Stale is included so that the button stays while older rows are on show after a failed
    // reload.
    const bool listed =
        phase == LoadedStateView::Phase::Rows || phase == LoadedStateView::Phase::Stale;
    // All three must hold: the user is an approver, the lists are on show, and the Forms tab,
    // index 0, is in front.
    const bool shown = m_meta.canApprove && listed && m_tabs->currentIndex() == 0;
    m_newForm->setVisible(shown);
    // The position is worked out from the screen's present size, so this has to run again at each
    // resize.
    look::placeFloating(m_newForm, this, QSize(130, 44));
}

void FormsHubScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitCatalogue();
    placeNewForm();
}

void FormsHubScreen::fitCatalogue()
{
    const bool wide = width() >= 1000;
    const int side = wide ? 20 : 12;
    // For approvers the bottom margin is 88 instead of 24, so the last cards can be scrolled clear
    // of the 44 px high New form button floating over them.
    m_catalogueLayout->setContentsMargins(side, 12, side, m_meta.canApprove ? 88 : 24);
    if (!m_grid)
        return;
    // Looks only at direct children, so the cards must sit straight in the grid; one wrapped in
    // another widget would keep its old height.
    for (QWidget *card : m_grid->findChildren<FormsCard *>(Qt::FindDirectChildrenOnly))
        card->setFixedHeight(wide ? 152 : 158);
}
