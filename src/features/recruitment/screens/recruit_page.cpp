#include "features/recruitment/screens/recruit_page.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/hrms_client/models/hrms_permissions.h"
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
    : QWidget(parent), m_live(new LiveState(this, this)), m_module(module), m_title(title),
      m_subtitle(subtitle)
{
    setObjectName(objectName);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_reload = new QPushButton(QStringLiteral("Reload"));
    m_reload->setObjectName(QStringLiteral("reloadButton"));
    m_reload->setToolTip(QStringLiteral("Reload"));
    m_reload->setEnabled(false);
    connect(m_reload, &QPushButton::clicked, this, [this] { detach(load()); });
    m_actions = {m_reload};
    QTimer::singleShot(0, this, [this] {
        refresh();
        if (!m_started) {
            m_started = true;
            detach(start());
        }
    });
}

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
}

QString RecruitPage::deniedText()
{
    return QStringLiteral("You do not have access to this page (403).");
}

QString RecruitPage::failureText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return AppError::userText(app->message());
    return app_messages::describeApiError(e);
}

bool RecruitPage::live() const
{
    return m_live->isLive();
}

void RecruitPage::setFloatingAction(QWidget *fab)
{
    m_fab = fab;
}

void RecruitPage::addAction(QWidget *action)
{
    m_actions.prepend(action);
}

QCoro::Task<> RecruitPage::start()
{
    QPointer<RecruitPage> self(this);
    if (!m_module.isEmpty()) {
        const bool allowed = co_await Hrms::canView(m_module);
        if (!self)
            co_return;
        if (!allowed) {
            m_denied = true;
            m_loading = false;
            refresh();
            co_return;
        }
    }
    auto prep = prepare();
    co_await std::move(prep);
    if (!self || !live() || !isVisible())
        co_return;
    auto t = load();
    co_await std::move(t);
}

QCoro::Task<> RecruitPage::load()
{
    if (m_denied)
        co_return;
    QPointer<RecruitPage> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_reload->setEnabled(false);
    refresh();
    std::function<void()> apply;
    std::optional<QString> failure;
    try {
        auto t = fetch();
        std::function<void()> got = co_await std::move(t);
        apply = std::move(got);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!self || generation != m_generation)
        co_return;
    if (failure) {
        m_error = failure;
        if (live())
            workforce_ui::wfSnack(this, *failure, true);
    } else {
        m_error.reset();
        m_answered = true;
        if (apply)
            apply();
    }
    m_loading = false;
    m_reload->setEnabled(true);
    refresh();
    emit loaded();
}

int RecruitPage::columns() const
{
    return m_twoColumnsFrom > 0 && width() >= m_twoColumnsFrom ? 2 : 1;
}

void RecruitPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_twoColumnsFrom > 0 && m_drawnColumns != 0 && columns() != m_drawnColumns && !m_loading)
        refresh();
}

QScrollArea *RecruitPage::pullList(const QList<QWidget *> &items, const QMargins &margins, int spacing)
{
    QScrollArea *list = recruit_widgets::scrollList(items, margins, spacing);
    list->setObjectName(QStringLiteral("recruitPullList"));
    QPointer<RecruitPage> self(this);
    pull_to_refresh::attach(list, [self] {
        if (self && !self->m_loading)
            detach(self->load());
    });
    return list;
}

void RecruitPage::refresh()
{
    QPointer<RecruitPage> self(this);
    QWidget *body = nullptr;
    QWidget *filterPanel = nullptr;
    if (m_denied) {
        body = new WfEmpty(QStringLiteral("lock"), QStringLiteral("No access"), deniedText());
        body->setObjectName(QStringLiteral("recruitDenied"));
        m_reload->setEnabled(false);
    } else if (m_loading && m_generation == 0) {
        body = new WfSkeletonList(skeletonRows(), skeletonHeight());
    } else if (m_loading && keepsContentWhileLoading() && m_answered) {
        filterPanel = filters();
        auto *holder = new QWidget;
        auto *col = new QVBoxLayout(holder);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto *line = new QProgressBar;
        line->setObjectName(QStringLiteral("reloadLine"));
        line->setRange(0, 0);
        line->setTextVisible(false);
        line->setFixedHeight(2);
        col->addWidget(line);
        m_drawnColumns = columns();
        col->addWidget(content(), 1);
        body = holder;
    } else if (m_loading) {
        filterPanel = filters();
        body = new WfSkeletonList(skeletonRows(), skeletonHeight());
    } else if (m_error) {
        filterPanel = filters();
        body = new WfError(*m_error, [self] {
            if (self)
                detach(self->load());
        });
        body->setObjectName(QStringLiteral("recruitError"));
    } else {
        filterPanel = filters();
        m_drawnColumns = columns();
        body = content();
    }
    if (!m_scaffold)
        buildScaffold();
    m_scaffold->setStats(m_denied || m_loading || m_error ? QList<WfStat>{} : stats());
    if (m_fab)
        m_fab->setVisible(!m_denied);
    if (m_filters && m_filters != filterPanel) {
        m_column->removeWidget(m_filters);
        m_filters->hide();
    }
    if (m_body && m_body != body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        if (!m_body->property("recruitKeep").toBool())
            m_body->deleteLater();
    }
    m_filters = filterPanel;
    m_body = body;
    if (filterPanel) {
        m_column->insertWidget(0, filterPanel);
        filterPanel->show();
    }
    if (m_column->indexOf(body) < 0)
        m_column->addWidget(body, 1);
    body->show();
}
