#include "features/assistant/support/support_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "features/assistant/support/support_look.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/assistant/assistant_routes.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

int g_pollMs = 30000;

const QList<QPair<QString, QString>> kFilters{
    {QStringLiteral("unresolved"), QStringLiteral("Unresolved")},
    {QStringLiteral("open"), QStringLiteral("Open")},
    {QStringLiteral("in_progress"), QStringLiteral("Working")},
    {QStringLiteral("resolved"), QStringLiteral("Resolved")},
    {QString(), QStringLiteral("All")},
};


} // namespace

int SupportScreen::pollMs()
{
    return g_pollMs;
}

void SupportScreen::setPollMs(int ms)
{
    g_pollMs = ms > 0 ? ms : 30000;
}

SupportScreen::SupportScreen(QString portal, QWidget *parent)
    : QWidget(parent), m_portal(portal.isEmpty() ? QStringLiteral("crm") : portal.toLower())
{
    setObjectName(QStringLiteral("supportScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#supportScreen { background: #F6F8FB; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Help & Support");
    QPointer<SupportScreen> me(this);
    bar.onRefresh = [me]() -> QCoro::Task<> {
        if (!me)
            co_return;
        auto loading = me->load();
        co_await std::move(loading);
    };
    outer->addWidget(new CommonAppBar(bar, this));
    auto *root = new QVBoxLayout;
    root->setContentsMargins(20, 12, 20, 16);
    root->setSpacing(10);
    outer->addLayout(root, 1);

    auto *head = new QHBoxLayout;
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("supportCounts"));
    m_counts->setStyleSheet(QStringLiteral("color: #5F6B7A;"));
    head->addWidget(m_counts);
    head->addStretch(1);
    m_new = new QPushButton(QStringLiteral("Raise ticket"), this);
    m_new->setObjectName(QStringLiteral("newTicket"));
    m_new->setCursor(Qt::PointingHandCursor);
    m_new->setStyleSheet(QStringLiteral("QPushButton { background: #004B93; color: white; padding: 7px 16px; border-radius: 8px; font-weight: 600; }"));
    connect(m_new, &QPushButton::clicked, this, [this] { detach(openNewTicket()); });
    head->addWidget(m_new);
    root->addLayout(head);


    auto *filters = new QHBoxLayout;
    m_filters = new QButtonGroup(this);
    m_filters->setExclusive(true);
    for (int i = 0; i < kFilters.size(); ++i) {
        auto *b = new QPushButton(kFilters.at(i).second, this);
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("filter_") + (kFilters.at(i).first.isEmpty() ? QStringLiteral("all") : kFilters.at(i).first));
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 12px; border-radius: 14px; border: 1px solid #C9D4E3; background: white; color: #1F2A37; }"
                                        "QPushButton:checked { background: #004B93; color: white; border-color: #004B93; }"));
        b->setChecked(kFilters.at(i).first == m_status);
        m_filters->addButton(b, i);
        filters->addWidget(b);
    }
    connect(m_filters, &QButtonGroup::idClicked, this, [this](int id) { setStatusFilter(kFilters.at(id).first); });
    filters->addStretch(1);
    m_mine = new QCheckBox(QStringLiteral("Mine only"), this);
    m_mine->setObjectName(QStringLiteral("mineOnly"));
    m_mine->hide();
    connect(m_mine, &QCheckBox::toggled, this, [this] { detach(load()); });
    filters->addWidget(m_mine);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("supportSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search tickets"));
    m_search->setFixedWidth(240);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(load()); });
    filters->addWidget(m_search);
    root->addLayout(filters);

    m_errorBar = new QLabel(this);
    m_errorBar->setObjectName(QStringLiteral("supportError"));
    m_errorBar->setWordWrap(true);
    m_errorBar->setStyleSheet(QStringLiteral("background: #FDECEA; color: #8C1D18; padding: 6px 10px; border-radius: 6px;"));
    m_errorBar->hide();
    root->addWidget(m_errorBar);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("ticketList"));
    m_list->setSpacing(4);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; } QListWidget::item { background: white; border: 1px solid #E3E8EF; border-radius: 10px; padding: 10px; color: #1F2A37; } QListWidget::item:selected { border-color: #004B93; }"));
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        detach(openTicket(item->data(Qt::UserRole).toLongLong()));
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        detach(openTicket(item->data(Qt::UserRole).toLongLong()));
    });
    m_state = new LoadedStateView(m_list, this);
    m_state->setEmptyText(QStringLiteral("No tickets yet 🎉\nHit a problem in the app? Raise a ticket and IT is emailed straight away."));
    m_state->setFailureTitle(QStringLiteral("Couldn't load tickets"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    root->addWidget(m_state, 1);

    m_timer = new QTimer(this);
    m_timer->setInterval(g_pollMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(poll()); });
    m_timer->start();

    screen_openers::declare(this, QStringLiteral("new ticket"), [this] { m_new->click(); });
    screen_openers::declare(this, QStringLiteral("first ticket"), [this] {
        if (!m_tickets.isEmpty())
            detach(openTicket(m_tickets.first().id));
    });
    detach(loadMeta());
    detach(load());
}

SupportScreen::~SupportScreen()
{
    m_timer->stop();
}

void SupportScreen::setStatusFilter(const QString &status)
{
    m_status = status;
    for (int i = 0; i < kFilters.size(); ++i)
        if (QAbstractButton *b = m_filters->button(i))
            b->setChecked(kFilters.at(i).first == status);
    detach(load());
}

void SupportScreen::setSearch(const QString &text)
{
    m_search->setText(text);
}

QCoro::Task<> SupportScreen::loadMeta()
{
    QPointer<SupportScreen> self(this);
    try {
        auto loading = SupportService::meta();
        const SupportMeta meta = co_await std::move(loading);
        if (!self)
            co_return;
        self->m_meta = meta;
        self->render();
    } catch (...) {
        // The meta only adds counts and filters; the list stands without it.
    }
}

QCoro::Task<> SupportScreen::load(bool silent)
{
    QPointer<SupportScreen> self(this);
    const int load = silent ? m_load : ++m_load;
    const int viewLoad = silent ? -1 : m_state->begin();
    if (!silent)
        m_loading = true;
    try {
        auto loading = SupportService::list(m_status, QString(), QString(),
                                            m_mine->isVisible() && m_mine->isChecked(), m_search->text());
        const SupportList got = co_await std::move(loading);
        if (!self || load != self->m_load)
            co_return;
        self->m_tickets = got.tickets;
        self->m_meta = self->m_meta.copyWith(got.canManage);
        self->m_error.clear(); // any successful load clears an old error
        if (!silent)
            self->m_state->succeed(viewLoad, got.tickets.size());
        else
            self->m_state->setRowCount(got.tickets.size());
    } catch (const std::exception &e) {
        if (!self || load != self->m_load)
            co_return;
        const QString text = AppError::userText(dynamic_cast<const AppError *>(&e)
                                                    ? static_cast<const AppError &>(e).message()
                                                    : QString::fromUtf8(e.what()));
        self->m_error = text;
        if (!silent)
            self->m_state->fail(viewLoad, text);
    }
    if (!self)
        co_return;
    if (!silent)
        self->m_loading = false;
    self->render();
}

QCoro::Task<> SupportScreen::poll()
{
    if (m_loading)
        co_return;
    QPointer<SupportScreen> self(this);
    auto listing = load(true);
    co_await std::move(listing);
    if (!self)
        co_return;
    auto meta = self->loadMeta();
    co_await std::move(meta);
}

void SupportScreen::render()
{
    m_mine->setVisible(m_meta.canManage);
    QStringList counts;
    if (!m_meta.counts.isEmpty())
        counts << QStringLiteral("Open %1").arg(m_meta.counts.value(QStringLiteral("open")))
               << QStringLiteral("Working %1").arg(m_meta.counts.value(QStringLiteral("in_progress")))
               << QStringLiteral("Resolved %1").arg(m_meta.counts.value(QStringLiteral("resolved")));
    if (m_meta.unreadTickets > 0)
        counts << QStringLiteral("%1 with new replies").arg(m_meta.unreadTickets);
    m_counts->setText(counts.join(QStringLiteral("  ·  ")));
    m_counts->setVisible(!counts.isEmpty());
    // A failed poll keeps the tickets shown and says so above them.
    const bool showBar = !m_error.isEmpty() && m_state->phase() != LoadedStateView::Phase::Failed;
    m_errorBar->setText(m_error);
    m_errorBar->setVisible(showBar);

    m_list->clear();
    for (const SupportTicket &t : m_tickets) {
        QStringList line1{t.code, t.subject};
        line1.removeAll(QString());
        QStringList line2;
        line2 << (t.statusDisplay.isEmpty() ? t.status : t.statusDisplay);
        if (!t.priorityDisplay.isEmpty())
            line2 << t.priorityDisplay;
        if (!t.categoryDisplay.isEmpty())
            line2 << t.categoryDisplay;
        if (m_meta.canManage && !t.raisedByName.isEmpty())
            line2 << t.raisedByName;
        if (t.isOverdue)
            line2 << QStringLiteral("Overdue");
        const QString when = supportAgo(t.lastActivityAt ? t.lastActivityAt : t.createdAt);
        if (!when.isEmpty())
            line2 << when;
        if (t.unreadCount > 0)
            line2 << QStringLiteral("%1 new").arg(t.unreadCount);
        QString text = line1.join(QStringLiteral(" · ")) + QStringLiteral("\n") + line2.join(QStringLiteral(" · "));
        if (!t.lastMessage.isEmpty())
            text += QStringLiteral("\n") + t.lastMessage.simplified().left(140);
        auto *item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, t.id);
        if (t.unreadCount > 0) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
    }
}

QCoro::Task<> SupportScreen::openNewTicket()
{
    QPointer<SupportScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto pushing = nav->push(assistant_routes::newTicket(), {{assistant_routes::argPortal(), m_portal}});
    const QVariant result = co_await std::move(pushing);
    if (!self || !result.isValid())
        co_return;
    SnackBar::show(self, QStringLiteral("Ticket ") + result.toMap().value(QStringLiteral("code")).toString() +
                             QStringLiteral(" raised — IT has been emailed. 🚀"),
                   SnackBar::Kind::Success, 3000);
    auto reloading = self->load(true);
    co_await std::move(reloading);
    if (self)
        detach(self->loadMeta());
}

QCoro::Task<> SupportScreen::openTicket(qint64 id)
{
    QPointer<SupportScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || id <= 0)
        co_return;
    auto pushing = nav->push(assistant_routes::ticket(), {{assistant_routes::argTicket(), id}, {QStringLiteral("meta"), QVariant::fromValue(m_meta)}});
    const QVariant changed = co_await std::move(pushing);
    if (!self)
        co_return;
    if (changed.toBool()) {
        auto reloading = self->load(true);
        co_await std::move(reloading);
        if (self)
            detach(self->loadMeta());
    }
}
