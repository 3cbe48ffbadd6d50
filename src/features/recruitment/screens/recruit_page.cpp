/*
 * Runs the shared life of a recruitment page: a first draw, the rights check, the loads and each
 * redraw. The constructor only assembles parts; once the event loop turns, refresh() draws and
 * start() resolves rights, awaits prepare() and calls load(). Each load takes a ticket from the
 * state view, awaits the subclass's fetch() and applies the answer if the ticket is still current.
 * What appears is decided in refresh() alone, from the state's phase and a few flags, so code that
 * changes either must call it afterwards.
 */
#include "features/recruitment/screens/recruit_page.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

RecruitPage::RecruitPage(const QString &objectName, const QString &title,
                         const QString &subtitle, const QString &module, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_title(title), m_subtitle(subtitle),
      m_module(module)
{
    setObjectName(objectName);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The bar's refresh icon, as on the other workforce desks.
    m_reload = WorkforceScaffold::reloadButton(QStringLiteral("reloadButton"), this,
                                               [this] { detach(load()); });
    m_reload->setEnabled(false);
    m_actions = {m_reload};
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("recruitRows"));
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_line = new QProgressBar;
    m_line->setObjectName(QStringLiteral("reloadLine"));
    // An empty range makes the bar a busy indicator with no percentage.
    m_line->setRange(0, 0);
    m_line->setTextVisible(false);
    m_line->setFixedHeight(2);
    m_line->hide();
    rows->addWidget(m_line);
    m_state = new LoadedStateView(m_rows);
    m_state->setObjectName(QStringLiteral("recruitState"));
    m_state->setCloudFailureLook();
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // When a load runs out of time its ticket is no longer current, and load() then returns
    // without drawing. This handler is what puts that failure on the page.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // A load's end by the time limit is drawn too.
        if (phase == LoadedStateView::Phase::Failed || phase == LoadedStateView::Phase::Stale)
            refresh();
    });
    // Drawing calls virtual methods such as content() and skeletonRows(), which do not reach the
    // subclass while this constructor runs. The zero timer waits until the whole object is built,
    // and also until the subclass constructor has added its actions and floating button.
    QTimer::singleShot(0, this, [this] {
        refresh();
        if (!m_started) {
            m_started = true;
            detach(start());
        }
    });
}

// Runs once, from the first refresh(). The actions and the floating button are handed over here,
// so any set later would not reach the scaffold.
void RecruitPage::buildScaffold()
{
    auto *holder = new QWidget;
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    for (QWidget *a : std::as_const(m_actions))
        if (auto *button = qobject_cast<QPushButton *>(a))
            workforce_ui::wfSecondaryButton(button, Qt::white);
    WorkforceScaffold::Options o;
    o.title = m_title;
    o.subtitle = m_subtitle;
    o.body = new WfContent(holder, false);
    o.actions = m_actions;
    o.floatingAction = m_fab;
    m_scaffold = new WorkforceScaffold(o, this);
    m_root->addWidget(m_scaffold);
    m_state->setLoadingWidget(new WfSkeletonList(skeletonRows(), skeletonHeight()));
    m_column->addWidget(m_state, 1);
}

QString RecruitPage::deniedText()
{
    return QStringLiteral("You do not have access to this page (403).");
}

bool RecruitPage::isLoading() const
{
    return !m_denied && state_holder::loading(m_state);
}

std::optional<QString> RecruitPage::error() const
{
    if (m_state->phase() == LoadedStateView::Phase::Stale)
        return m_state->message();
    return state_holder::failure(m_state);
}

bool RecruitPage::live() const
{
    return m_live->isLive();
}

void RecruitPage::openThenReload(const QString &route, const QVariantMap &args)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    QPointer<RecruitPage> self(this);
    // The values go in as parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures would die with this temporary lambda at the first suspension. The
    // navigator pointer is not used after the wait.
    detach([](QPointer<RecruitPage> self, Navigator *nav, QString route,
              QVariantMap args) -> QCoro::Task<> {
        auto t = nav->push(route, args);
        co_await std::move(t);
        if (self && self->live())
            co_await self->load();
    }(self, nav, route, args));
}

void RecruitPage::setFloatingAction(QWidget *fab, const QString &right)
{
    m_fab = fab;
    m_fabRight = right;
}

void RecruitPage::addAction(QWidget *action)
{
    // Each new action goes to the front: adding A and then B gives B, A, Reload.
    m_actions.prepend(action);
}

QCoro::Task<> RecruitPage::start()
{
    QPointer<RecruitPage> self(this);
    QStringList keys;
    if (!m_module.isEmpty())
        keys << m_module;
    // The button's right is asked for in the same request as the page's, and also on a page that
    // needs no right of its own.
    if (m_fab)
        keys << m_fabRight;
    if (!keys.isEmpty()) {
        const QMap<QString, bool> rights = co_await Hrms::resolve(keys);
        if (!self)
            co_return;
        // A key missing from the answer reads as false and so counts as refused. The return comes
        // before prepare() and load(), so a denied page fetches nothing.
        if (!m_module.isEmpty() && !rights.value(m_module)) {
            m_denied = true;
            refresh();
            co_return;
        }
        // Lacking this right hides the button but leaves the page usable.
        m_fabAllowed = m_fab && rights.value(m_fabRight);
    }
    auto prep = prepare();
    co_await std::move(prep);
    // The page may have been destroyed or left during the waits. The pointer must be tested first,
    // since the other two tests read the page itself.
    if (!self || !live() || !isVisible())
        co_return;
    auto t = load();
    co_await std::move(t);
}

QCoro::Task<> RecruitPage::load(LoadedStateView::LoadKind kind)
{
    if (m_denied)
        co_return;
    QPointer<RecruitPage> self(this);
    m_loadStarted = true;
    m_state->setKeepsRowsWhileLoading(keepsContentWhileLoading());
    const int ticket = m_state->begin(kind);
    // Read after begin(), so that it describes this load and not the one before.
    m_keeping = m_state->showsRows();
    refresh();
    std::function<void()> apply;
    std::optional<QString> failure;
    int status = 0;
    // The failure is kept and dealt with after the ticket check below, so a load that has been
    // overtaken neither replaces the page nor shows a message. If load A is still waiting when
    // load B begins, A's answer or error is dropped.
    try {
        auto t = fetch();
        std::function<void()> got = co_await std::move(t);
        apply = std::move(got);
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
        status = LoadedStateView::statusOf(e);
    }
    if (!self || !m_state->isCurrent(ticket))
        co_return; // a later load owns the page, or this one ran out of time
    if (failure) {
        if (live())
            workforce_ui::wfSnack(this, *failure, true);
        m_state->fail(ticket, *failure, status);
    } else {
        m_answered = true;
        // Reset before the apply step, which may set it through setSkippedItems(); otherwise a
        // count from the previous answer would carry over.
        m_skippedItems = 0;
        if (apply)
            apply();
        m_state->succeed(ticket, 1, m_skippedItems); // the page draws its own empty state
    }
    refresh();
    // A dropped load has already returned above and emits nothing.
    emit loaded();
}

QJsonArray RecruitPage::readableItems(const QJsonArray &list, int *skipped)
{
    QJsonArray out;
    int left = 0;
    for (const QJsonValue &v : list) {
        if (v.isObject())
            out.append(v);
        else
            ++left;
    }
    if (skipped)
        *skipped = left;
    return out;
}

int RecruitPage::columns() const
{
    // A threshold of 0 means one column at any width. With 900, a width of 899 gives one column
    // and 900 gives two.
    return m_twoColumnsFrom > 0 && width() >= m_twoColumnsFrom ? 2 : 1;
}

void RecruitPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Redraws only when the column count changes: at a threshold of 900, going from 950 to 920
    // does nothing, and from 920 to 880 rebuilds the body. A drawn count of 0 means no answer has
    // been drawn yet. A resize during a load is left to the redraw at that load's end.
    if (m_twoColumnsFrom > 0 && m_drawnColumns != 0 && columns() != m_drawnColumns && !isLoading())
        refresh();
}

QScrollArea *RecruitPage::pullList(const QList<QWidget *> &items, const QMargins &margins, int spacing)
{
    QScrollArea *list = recruit_widgets::scrollList(items, margins, spacing);
    list->setObjectName(QStringLiteral("recruitPullList"));
    QPointer<RecruitPage> self(this);
    pull_to_refresh::attach(list, [self] {
        // A pull during a running load is ignored, as a new ticket would make the running one's
        // answer worthless.
        if (self && !self->isLoading())
            detach(self->load());
    });
    return list;
}

// Picks the new body and filter panel first, then swaps out the old ones. Denial outranks
// everything, then come the placeholders before the first load, then an answer on show. In the
// remaining case the body stays null and the state view presents the loading or failure itself.
void RecruitPage::refresh()
{
    if (!m_scaffold)
        buildScaffold();
    QWidget *body = nullptr;
    QWidget *filterPanel = nullptr;
    const LoadedStateView::Phase phase = m_state->phase();
    const bool loading = state_holder::loading(m_state);
    // An answer on show: fresh, not current after a failed reload, or kept while one runs.
    const bool shown = state_holder::answered(m_state) || phase == LoadedStateView::Phase::Stale ||
                       (phase == LoadedStateView::Phase::Loading && m_keeping);
    if (m_denied) {
        if (!m_deniedBody) {
            m_deniedBody = new WfEmpty(QStringLiteral("lock"), QStringLiteral("No access"), deniedText());
            m_deniedBody->setObjectName(QStringLiteral("recruitDenied"));
            m_column->addWidget(m_deniedBody, 1);
        }
        m_state->hide();
        m_deniedBody->show();
    } else if (!m_loadStarted) {
        body = new WfSkeletonList(skeletonRows(), skeletonHeight());
    } else if (shown) {
        filterPanel = filters();
        // Recorded before the body is built, so that resizeEvent() can compare against what was
        // actually drawn.
        m_drawnColumns = columns();
        body = content();
    } else {
        filterPanel = filters(); // over the placeholders or the failure
    }
    m_line->setVisible(!m_denied && phase == LoadedStateView::Phase::Loading && m_keeping);
    m_reload->setEnabled(!m_denied && !loading);
    m_scaffold->setStats(m_denied || !shown ? QList<WfStat>{} : stats());
    // After the page's own filters: the button never shows without its right.
    if (m_fab)
        m_fab->setVisible(!m_denied && m_fabAllowed);
    // Only taken out and hidden, because the subclass owns the panel and may return the same one
    // on the next draw.
    if (m_filters && m_filters != filterPanel) {
        m_column->removeWidget(m_filters);
        m_filters->hide();
    }
    auto *rows = static_cast<QVBoxLayout *>(m_rows->layout());
    if (m_body && m_body != body) {
        rows->removeWidget(m_body);
        m_body->hide();
        // Deletion is deferred because a redraw can be started from a handler of a widget inside
        // the old body.
        if (!m_body->property("recruitKeep").toBool())
            m_body->deleteLater();
    }
    m_filters = filterPanel;
    m_body = body;
    if (filterPanel) {
        m_column->insertWidget(0, filterPanel);
        filterPanel->show();
    }
    if (body) {
        // A body the subclass keeps may still be in the layout from the last draw, and must not be
        // added a second time.
        if (rows->indexOf(body) < 0)
            rows->addWidget(body, 1);
        body->show();
    }
}
