/*
 * Keeps the user directory in memory, narrows it by search, portal and status, and runs the row
 * actions on it. loadUsers() fills m_everyone and m_all, applyFilters() derives m_shown from
 * m_all, and render() pushes the result to the table, the cards and the summary. Row actions
 * arrive in onAction() and go on as coroutines that hold copies of the user. Deactivation and the
 * undo of a hand-over are sent through m_send, each with a step that sends and a check that looks
 * up the outcome. A deactivation goes on to reload the list and offer a hand-over of the clients
 * left behind.
 */
#include "features/users/screens/user_access_management_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/smart_search_field.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/shell/widgets/portal_page_shell.h"
#include "features/users/widgets/edit_user_dialog.h"
#include "features/users/widgets/transfer_clients_dialog.h"
#include "features/users/widgets/user_filters_widget.h"
#include "features/users/widgets/user_table_model.h"
#include "features/users/widgets/user_table_widget.h"
#include "features/users/widgets/user_ui.h"
#include "features/users/widgets/users_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The values are the page indexes of m_list. buildContent() inserts the pages in this order, since
// an index past the end of the stack would only append.
enum ListPage { EmptyPage, CardsPage, TablePage };

constexpr int kMovedSnackMs = 8000;

// The object name is also the style sheet's selector, which keeps the border and background on
// this one label. Colours are written with HexArgb because the default form of QColor::name()
// drops the alpha, and the 7% fill would turn solid.
QLabel *statChip(const QString &objectName, QRgb color)
{
    QLabel *l = hr_look::label(QString(), 13, users_look::color(color), theme::weightBold);
    l->setObjectName(objectName);
    l->setContentsMargins(12, 6, 12, 6);
    l->setStyleSheet(QStringLiteral("QLabel#%1 { background: %2; border: 1px solid %3; "
                                    "border-radius: 14px; }")
                         .arg(objectName, hr_look::at(color, 0.07).name(QColor::HexArgb),
                              hr_look::at(color, 0.18).name(QColor::HexArgb)));
    return l;
}

// Reads a JSON number as a whole count. A missing key, null or text such as "3" gives 0, so
// callers can add and compare the result without checking the reply first.
qint64 count(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? qint64(v.toDouble()) : 0;
}

} // namespace

UserAccessManagementScreen::UserAccessManagementScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userAccessManagementScreen"));
    // Made before anything else because isShown() uses it without a null check, and tell() and the
    // coroutines rely on isShown().
    m_live = new LiveState(this, this);
    // The row actions' dialogs, on the first user who may be changed.
    screen_openers::declare(this, QStringLiteral("edit user"), [this] {
        // Goes by what the filters currently show, in that order; when nobody there may be
        // changed, the opener does nothing.
        for (const UserManagementModel &u : std::as_const(m_shown))
            if (!refusalFor(u)) {
                // u refers into m_shown, which a reload replaces. The coroutine takes its user by
                // value, so it keeps a valid one while the dialog is open.
                detach(openEditDialog(u));
                return;
            }
    });
    screen_openers::declare(this, QStringLiteral("hand over clients"), [this] {
        for (const UserManagementModel &u : std::as_const(m_shown))
            if (!refusalFor(u)) {
                detach(openTransfer(u));
                return;
            }
    });
    // The content comes first: the guard below is given its table and cards, and render() writes
    // to its filters, chips and list.
    m_content = buildContent();
    m_send = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    // Both views are handed over, since a resize can swap one for the other while a send is still
    // running.
    m_send->addControls({m_table, m_cards});
    // The guard's messages go through tell(), so they follow the same rule as the screen's own and
    // are dropped once it is no longer live.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        tell(text, send::toldAsFailure(tone));
    });

    PortalPageShell::Options options;
    options.title = QStringLiteral("User Access Management");
    options.showCategoryBar = false;
    QPointer<UserAccessManagementScreen> self(this);
    // The captured pointer is read only before the wait. A capture lives in the lambda object and
    // not in the coroutine, so code added after the co_await should work on a local copy.
    options.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->loadUsers();
    };
    // The builder may run again, and it moves the one content widget into the new slot instead of
    // building another, which keeps the filters and rows. If the content was destroyed with an
    // earlier slot, the pointer is null and the slot stays empty.
    QPointer<QWidget> content = m_content;
    options.builder = [content](bool) -> QWidget * {
        auto *slot = new QWidget;
        auto *v = new QVBoxLayout(slot);
        v->setContentsMargins(0, 0, 0, 0);
        if (content) {
            v->addWidget(content);
            // Qt hides a widget when it gets a new parent, so it has to be shown again.
            content->show();
        }
        return slot;
    };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new PortalPageShell(options, this));
    // Draws the empty state once, so that labels, chips and the current page are set before the
    // first answer arrives.
    render();
    detach(loadUsers());
}

// Nests the filters, the summary and the stack of list pages in one widget and puts that inside
// the loaded-state view. Two kinds of empty are kept apart: the view is told the size of the
// directory, while the stack's own empty page answers for filters that match nobody.
QWidget *UserAccessManagementScreen::buildContent()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("userAccessContent"));
    auto *outer = new QVBoxLayout(content);
    auto *main = new QWidget;
    auto *mv = new QVBoxLayout(main);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->setSpacing(12);
    m_filters = new UserFiltersWidget;
    connect(m_filters, &UserFiltersWidget::searchChanged, this,
            &UserAccessManagementScreen::setSearch);
    connect(m_filters, &UserFiltersWidget::portalChanged, this,
            &UserAccessManagementScreen::setPortalFilter);
    connect(m_filters, &UserFiltersWidget::statusChanged, this,
            &UserAccessManagementScreen::setStatusFilter);
    connect(m_filters, &UserFiltersWidget::clearRequested, this,
            &UserAccessManagementScreen::clearFilters);
    mv->addWidget(m_filters);
    mv->addWidget(summaryStrip());

    m_list = new QStackedWidget;
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("usersEmptyState"));
    auto *ev = new QVBoxLayout(m_empty);
    ev->addStretch(1);
    ev->addWidget(hr_look::iconLabel(QStringLiteral("person_search"), 40,
                                     users_look::color(users_look::muted)),
                  0, Qt::AlignCenter);
    m_emptyTitle = hr_look::label(QString(), 16, users_look::ink, theme::weightBold);
    m_emptyTitle->setObjectName(QStringLiteral("usersEmptyTitle"));
    m_emptyText = hr_look::label(QString(), 13, users_look::muted);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyText->setAlignment(Qt::AlignCenter);
    ev->addWidget(m_emptyTitle);
    ev->addWidget(m_emptyText);
    auto *clear = new QPushButton(QStringLiteral("Clear filters"));
    clear->setObjectName(QStringLiteral("usersEmptyClear"));
    clear->setStyleSheet(hr_look::secondaryButtonSheet(users_look::color(users_look::brand)));
    connect(clear, &QPushButton::clicked, this, &UserAccessManagementScreen::clearFilters);
    m_emptyClear = clear;
    ev->addWidget(clear, 0, Qt::AlignCenter);
    ev->addStretch(1);
    m_list->insertWidget(EmptyPage, m_empty);

    // Evaluated whenever a model asks, against m_self and m_everyone as they are then, so it
    // follows each reload without being set again.
    const auto manageable = [this](const UserManagementModel &u) { return !refusalFor(u); };
    m_cards = new UserCardWidget;
    m_cards->model()->setManageable(manageable);
    connect(m_cards, &UserCardWidget::actionRequested, this, &UserAccessManagementScreen::onAction);
    m_list->insertWidget(CardsPage, m_cards);
    m_table = new UserTableWidget;
    m_table->model()->setManageable(manageable);
    connect(m_table, &UserTableWidget::actionRequested, this,
            &UserAccessManagementScreen::onAction);
    m_list->insertWidget(TablePage, m_table);
    mv->addWidget(m_list, 1);
    m_states = new LoadedStateView(main, content);
    m_states->setEmptyText(QStringLiteral("No users yet. Users created for LMS, CRM or HRMS will "
                                          "appear here."));
    connect(m_states, &LoadedStateView::retryRequested, this, [this] { detach(loadUsers()); });
    outer->addWidget(m_states);
    return content;
}

// The labels start empty; renderSummary() gives them their numbers on every render().
QWidget *UserAccessManagementScreen::summaryStrip()
{
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("userSummary"));
    auto *h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    m_total = statChip(QStringLiteral("userCountTotal"), users_look::brand);
    m_active = statChip(QStringLiteral("userCountActive"), users_look::active);
    m_inactive = statChip(QStringLiteral("userCountInactive"), users_look::danger);
    h->addWidget(m_total);
    h->addWidget(m_active);
    h->addWidget(m_inactive);
    h->addStretch(1);
    m_showing = hr_look::label(QString(), 12.5, users_look::muted);
    m_showing->setObjectName(QStringLiteral("userShowing"));
    h->addWidget(m_showing);
    return strip;
}

bool UserAccessManagementScreen::isShown() const
{
    return m_live->isLive();
}

// A message for a screen that is no longer live is dropped, not queued, so nothing may depend on
// the user having seen it.
void UserAccessManagementScreen::tell(const QString &message, bool error)
{
    if (!isShown())
        return;
    SnackBar::Options o;
    o.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.background = users_look::color(error ? users_look::danger : users_look::active);
    o.foreground = users_look::color(hr_look::white);
    SnackBar::show(this, message, o);
}

// Returns the reason a user may not be changed, or nothing when they may, so !refusalFor(u) reads
// as "allowed". It judges against m_everyone because m_all holds only part of the directory.
std::optional<QString> UserAccessManagementScreen::refusalFor(const UserManagementModel &user) const
{
    return user_admin_rights::refusal(m_self, user, m_everyone);
}

QCoro::Task<> UserAccessManagementScreen::loadUsers()
{
    QPointer<UserAccessManagementScreen> self(this);
    // The directory again (its filters narrow it in memory): a failed reload keeps it, not
    // current.
    const int load = m_states->beginReload();
    m_loading = true;
    try {
        const AdminSelf me = co_await AdminSelf::load();
        // Checked after each wait: the screen may be gone, or a newer reload may have taken over,
        // and then this one must not write its result.
        if (!self || !m_states->isCurrent(load))
            co_return;
        // Stored before the list is asked for, because rendering the new rows asks refusalFor(),
        // which needs the signed-in person's rights.
        m_self = me;
        const UserList list = co_await m_service.getUsers();
        if (!self || !m_states->isCurrent(load) || !isShown())
            co_return;
        m_everyone = list.users;
        m_all.clear();
        for (const UserManagementModel &u : list.users)
            if (u.allowedPortals.isEmpty() || u.hasPortal(QStringLiteral("HRMS")))
                m_all << u;
        m_loading = false;
        // The rows are filtered and drawn before the view is told of success, so what it uncovers
        // is already the new list.
        applyFilters();
        m_states->succeed(load, m_all.size(), list.skipped);
    } catch (const AppError &e) {
        if (!self || !m_states->isCurrent(load) || !isShown())
            co_return;
        m_loading = false;
        m_states->fail(load, e.message());
        // The phase is read after fail(), which settles it. Stale means an earlier list is still
        // on show, so m_all and m_everyone must stay as they are.
        if (m_states->phase() == LoadedStateView::Phase::Stale)
            co_return;
        // A failed first load leaves nothing behind the error block.
        m_all.clear();
        m_everyone.clear();
        // Runs on the emptied lists so that the rows, counts and search suggestions go as well.
        applyFilters();
    }
}

// A search of blanks alone does not count as a filter. "All" is the value for no choice, and the
// setters turn an empty string into it so that this comparison holds.
bool UserAccessManagementScreen::hasActiveFilters() const
{
    return !m_search.trimmed().isEmpty() || m_portal != u"All" || m_status != u"All";
}

void UserAccessManagementScreen::setSearch(const QString &text)
{
    m_search = text;
    applyFilters();
}

void UserAccessManagementScreen::setPortalFilter(const QString &portal)
{
    m_portal = portal.isEmpty() ? QStringLiteral("All") : portal;
    applyFilters();
}

void UserAccessManagementScreen::setStatusFilter(const QString &status)
{
    m_status = status.isEmpty() ? QStringLiteral("All") : status;
    applyFilters();
}

void UserAccessManagementScreen::clearFilters()
{
    // The search box has to be cleared here because render() hands the filter bar only the portal
    // and the status; those two controls follow from the fields below.
    m_filters->clearSearch();
    m_search.clear();
    m_portal = QStringLiteral("All");
    m_status = QStringLiteral("All");
    applyFilters();
}

// Rebuilds m_shown from m_all each time, so loosening a filter brings users back without asking
// the server. The filters combine: with portal "CRM" and status "Active", an inactive CRM user is
// dropped by the status test. The search accepts a match in either the username or the full name.
void UserAccessManagementScreen::applyFilters()
{
    const QString needle = m_search.toLower();
    const bool searching = !m_search.trimmed().isEmpty();
    QList<UserManagementModel> out;
    for (const UserManagementModel &u : m_all) {
        if (searching && !u.username.toLower().contains(needle) &&
            !u.fullName.toLower().contains(needle))
            continue;
        if (m_portal != u"All" && !u.allowedPortals.contains(m_portal))
            continue;
        // Any status other than these two words lets everyone through, which is how "All" works.
        if (m_status == u"Active" && !u.isActive)
            continue;
        if (m_status == u"Inactive" && u.isActive)
            continue;
        out << u;
    }
    m_shown = out;

    // Suggestions come from m_all and not from m_shown, so a user hidden by the current filters
    // can still be suggested.
    QList<SearchSuggestion> suggestions;
    for (const UserManagementModel &u : m_all) {
        SearchSuggestion s;
        s.label = u.displayName();
        // Only the parts that exist are joined. An inactive user "rk7" with a full name, the
        // portals LMS and CRM and the role text "TL" gets "rk7 — LMS · CRM — TL — Inactive";
        // without a full name the username is left out, and the role text "-" counts as none.
        QStringList second;
        if (!u.fullName.trimmed().isEmpty())
            second << u.username;
        if (!u.allowedPortals.isEmpty())
            second << u.allowedPortals.join(QStringLiteral(" \u00B7 "));
        if (u.roleText() != u"-")
            second << u.roleText();
        if (!u.isActive)
            second << QStringLiteral("Inactive");
        s.subtitle = second.join(QStringLiteral(" \u2014 "));
        s.icon = QStringLiteral("person_outline");
        // Carries names the suggestion does not display, such as those of the manager and the
        // officer; absent ones become empty strings.
        s.keywords =
            QStringList{u.username, u.roleText(), u.reportsToName.value_or(QString()),
                        u.managerName.value_or(QString()), u.officerName.value_or(QString())}
                .join(QLatin1Char(' '));
        suggestions << s;
    }
    m_filters->setSuggestions(suggestions);
    render();
}

// Draws from the fields alone and filters nothing, so updateLayoutMode() can call it after a
// change of width. Callers that change a filter or the directory must go through applyFilters()
// first, or m_shown is out of date.
void UserAccessManagementScreen::render()
{
    const bool active = hasActiveFilters();
    m_filters->showState(m_portal, m_status, active);
    renderSummary();
    // Both views get the rows although only one is visible, so the hidden one is up to date when
    // the layout flips.
    m_table->setUsers(m_shown);
    m_cards->setUsers(m_shown);
    if (m_shown.isEmpty()) {
        m_emptyTitle->setText(active ? QStringLiteral("No users match these filters")
                                     : QStringLiteral("No users yet"));
        m_emptyText->setText(active ? QStringLiteral("Try a different name, portal or status.")
                                    : QStringLiteral("Users created for LMS, CRM or HRMS will "
                                                     "appear here."));
        // Clearing is offered only when a filter is the reason for the empty list.
        m_emptyClear->setVisible(active);
        m_list->setCurrentIndex(EmptyPage);
    } else {
        m_list->setCurrentIndex(m_mobile ? CardsPage : TablePage);
    }
}

// The chips count the whole of m_all and only the last label reflects the filters. With 12 users,
// 9 of them active, and filters that leave 4, it reads "12 Total", "9 Active", "3 Inactive" and
// "Showing 4 of 12"; without filters the last one is "12 users".
void UserAccessManagementScreen::renderSummary()
{
    const auto active = std::count_if(m_all.cbegin(), m_all.cend(),
                                      [](const UserManagementModel &u) { return u.isActive; });
    m_total->setText(QStringLiteral("%1 Total").arg(m_all.size()));
    m_active->setText(QStringLiteral("%1 Active").arg(active));
    m_inactive->setText(QStringLiteral("%1 Inactive").arg(m_all.size() - active));
    m_showing->setText(
        hasActiveFilters()
            ? QStringLiteral("Showing %1 of %2").arg(m_shown.size()).arg(m_all.size())
            : QStringLiteral("%1 users").arg(m_all.size()));
    m_showing->setVisible(!m_mobile);
}

void UserAccessManagementScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
}

void UserAccessManagementScreen::updateLayoutMode()
{
    // Measured on the window and not on this widget, so space taken by the surrounding shell does
    // not change the mode.
    const bool mobile = ResponsiveHelper::isMobile(window()->width());
    const int pad = ResponsiveHelper::horizontalPadding(window()->width());
    // Set before the early return, because the padding can change with the width while the mode
    // stays the same.
    m_content->layout()->setContentsMargins(pad, pad, pad, pad);
    m_filters->setCompact(mobile);
    // Resize events come in quick succession; the rows are drawn again only when the mode really
    // flips between cards and table.
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    render();
}

void UserAccessManagementScreen::onAction(const UserManagementModel &user, UserAction action)
{
    switch (action) {
    case UserAction::Edit:
        detach(openEditDialog(user));
        break;
    case UserAction::Transfer:
        detach(openTransfer(user));
        break;
    case UserAction::Deactivate:
        detach(deactivateUser(user));
        break;
    }
}

QCoro::Task<> UserAccessManagementScreen::openEditDialog(UserManagementModel user)
{
    // Asked again here although the rows are already marked by the same rule, so a caller that did
    // not check gets the reason as an error message instead of the dialog.
    if (const auto refused = refusalFor(user)) {
        tell(*refused, true);
        co_return;
    }
    QPointer<UserAccessManagementScreen> self(this);
    // The dialog decides when to call this, which may be after the screen has gone, so it holds a
    // guarded pointer and does nothing then.
    const std::function<void()> reload = [self] {
        if (self)
            detach(self->loadUsers());
    };
    co_await EditUserDialog::ask(this, m_service, user.id, m_self, reload);
}

// Reached in two ways: from a row with no intro or preview, and from
// offerTransferAfterDeactivate() with both, so that the dialog opens with the reason and the
// counts already read.
QCoro::Task<> UserAccessManagementScreen::openTransfer(UserManagementModel user, QString intro,
                                                       std::optional<QJsonObject> preview)
{
    QPointer<UserAccessManagementScreen> self(this);
    const QString name = user.displayName();
    const std::optional<QJsonObject> answer =
        co_await TransferClientsDialog::ask(this, m_service, user.id, name, preview, intro);
    // No answer means the dialog ended without a hand-over, and nothing is announced.
    if (!self || !answer || !isShown())
        co_return;
    const QString moved = transferCountText(count(*answer, QStringLiteral("clients")),
                                            count(*answer, QStringLiteral("associates")));
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Success;
    o.background = users_look::color(users_look::active);
    o.foreground = users_look::color(hr_look::white);
    o.durationMs = kMovedSnackMs;
    const QJsonValue transferId = answer->value(QStringLiteral("transfer_id"));
    // Undo needs the number of the transfer. A reply without a numeric "transfer_id" still gets
    // its success message, only without the button.
    if (transferId.isDouble()) {
        const qint64 id = qint64(transferId.toDouble());
        o.actionLabel = QStringLiteral("Undo");
        o.actionColor = users_look::color(hr_look::white);
        // The snack bar lives on by itself for 8 seconds, so the action keeps its own copy of the
        // user and a guarded pointer to the screen.
        o.onAction = [self, id, user] {
            if (self)
                detach(self->undoTransfer(id, user));
        };
    }
    SnackBar::show(this, QStringLiteral("Moved ") + moved + QStringLiteral(" from ") + name, o);
}

// Works only on its arguments, with the service passed by value, so the request does not depend on
// the screen once it has started. An exception from the service is not caught here and reaches
// whoever awaits the step.
QCoro::Task<send::Outcome> UserAccessManagementScreen::sendUndo(UserManagementService service,
                                                                qint64 transferId)
{
    const QJsonObject answer = co_await service.undoTransfer(transferId);
    co_return send::Outcome::done(answer);
}

// Looks for the undo's effect by asking what the user looks after now. With 3 clients and 0
// associates the sum is 3 and the answer is found; with none at all it is not found.
QCoro::Task<send::CheckResult> UserAccessManagementScreen::checkUndone(qint64 userId)
{
    const QJsonObject preview = co_await m_service.getTransferPreview(userId);
    const qint64 back = count(preview, QStringLiteral("total_clients")) +
                        count(preview, QStringLiteral("total_associates"));
    if (back <= 0)
        co_return send::CheckResult::notFound();
    // Renames the preview's "total_" keys to "clients" and "associates", the names undoTransfer()
    // reads from a reply.
    const QJsonObject record{
        {QStringLiteral("clients"), count(preview, QStringLiteral("total_clients"))},
        {QStringLiteral("associates"), count(preview, QStringLiteral("total_associates"))}};
    co_return send::CheckResult::found(record);
}

QCoro::Task<> UserAccessManagementScreen::undoTransfer(qint64 transferId, UserManagementModel user)
{
    QPointer<UserAccessManagementScreen> self(this);
    const UserManagementService service = m_service;
    const send::SendStep step = [service, transferId](QString) {
        return sendUndo(service, transferId);
    };
    const qint64 userId = user.id;
    const send::CheckStep check = [this, userId] { return checkUndone(userId); };
    // The prefix keeps the two kinds of send apart: undoing transfer 42 and deactivating user 42
    // share a number but not a fingerprint.
    const QByteArray print = send::fingerprint("undo:" + QByteArray::number(transferId));
    const send::Outcome outcome = co_await m_send->run(print, step, check);
    // An outcome that is not ok gets no message here, as the guard has its own notifier.
    if (!self || !outcome.ok())
        co_return;
    const QString back = transferCountText(count(outcome.reply, QStringLiteral("clients")),
                                           count(outcome.reply, QStringLiteral("associates")));
    // An empty count text is a success too: the undo went through but there was nobody left to
    // move back.
    tell(back.isEmpty()
             ? QStringLiteral("Nothing to put back -- they were all re-assigned since")
             : QStringLiteral("Put ") + back + QStringLiteral(" back with ") + user.displayName(),
         false);
}

QCoro::Task<send::Outcome> UserAccessManagementScreen::sendDeactivate(UserManagementService service,
                                                                      qint64 id)
{
    // A refusal by the server comes back as a result and not as an exception. It is passed on with
    // its status and message, and a stock sentence fills in when the message is empty.
    const DeactivateResult result = co_await service.deleteUser(id);
    if (result.ok)
        co_return send::Outcome::done(QJsonObject(), result.status);
    const QString message =
        result.message.isEmpty() ? QStringLiteral("Failed to deactivate user") : result.message;
    co_return send::Outcome::fromStatus(result.status, message);
}

QCoro::Task<send::CheckResult> UserAccessManagementScreen::checkDeactivated(qint64 id)
{
    QPointer<UserAccessManagementScreen> self(this);
    // Asks the service directly instead of calling loadUsers(), so the rows on show and their
    // filters are left alone while the check runs.
    const UserList list = co_await m_service.getUsers();
    if (!self)
        co_return send::CheckResult::unknown(QString());
    for (const UserManagementModel &u : list.users)
        if (u.id == id)
            if (u.isActive)
                co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
    co_return send::CheckResult::unknown(QStringLiteral("the user is no longer listed"));
}

// Runs in a fixed order: permission, confirmation, send, reload, offer of a hand-over. The screen
// may be destroyed during any of the waits, so self is tested after each one before a member is
// used.
QCoro::Task<> UserAccessManagementScreen::deactivateUser(UserManagementModel user)
{
    if (const auto refused = refusalFor(user)) {
        tell(*refused, true);
        co_return;
    }
    // Tested before the dialog, so nobody is asked to confirm a change while another one is still
    // being sent.
    if (m_send->isBusy())
        co_return;
    QPointer<UserAccessManagementScreen> self(this);
    workforce_ui::ConfirmOptions ask;
    ask.title = QStringLiteral("Deactivate user");
    ask.message = user.displayName() +
                  QStringLiteral(" will lose access to every portal they are on. Their record and "
                                 "history stay -- you can activate them again from the same "
                                 "screen.");
    ask.confirmLabel = QStringLiteral("Deactivate");
    ask.icon = QStringLiteral("person_off");
    ask.tint = users_look::color(users_look::danger);
    const bool yes = co_await workforce_ui::wfConfirm(this, ask);
    if (!self || !yes)
        co_return;
    const UserManagementService service = m_service;
    const qint64 id = user.id;
    const send::SendStep step = [service, id](QString) { return sendDeactivate(service, id); };
    const send::CheckStep check = [this, id] { return checkDeactivated(id); };
    const QByteArray print = send::fingerprint("deactivate:" + QByteArray::number(id));
    const send::Outcome outcome = co_await m_send->run(print, step, check);
    if (!self || !outcome.ok() || !isShown())
        co_return;
    tell(QStringLiteral("User deactivated successfully"), false);
    // The list is reloaded before the offer, so the row behind the next dialog already shows the
    // new status. The user held here is the copy from before the change; from now on only its id
    // and name are used.
    co_await loadUsers();
    if (!self)
        co_return;
    co_await offerTransferAfterDeactivate(user);
}

// Reads what the deactivated user still looks after and opens the hand-over dialog only if there
// is something. The deactivation itself is already done, so a failure here undoes nothing.
QCoro::Task<> UserAccessManagementScreen::offerTransferAfterDeactivate(UserManagementModel user)
{
    QPointer<UserAccessManagementScreen> self(this);
    QJsonObject preview;
    try {
        preview = co_await m_service.getTransferPreview(user.id);
    } catch (const AppError &e) {
        // Never read as "nothing to hand over": the user is told, the row's Transfer asks again.
        if (self)
            tell(user.displayName() +
                     QStringLiteral(" is deactivated, but the clients they look "
                                    "after could not be checked: ") +
                     e.message(),
                 true);
        co_return;
    }
    if (!self || !isShown())
        co_return;
    const QString what = transferCountText(count(preview, QStringLiteral("total_clients")),
                                           count(preview, QStringLiteral("total_associates")));
    // Nobody left to hand over, so the flow ends quietly after the earlier success message.
    if (what.isEmpty())
        co_return;
    const QString intro = user.displayName() +
                          QStringLiteral(" is deactivated but still looks after ") + what +
                          QStringLiteral(". Pick who takes over each role -- a role left blank "
                                         "stays with them.");
    co_await openTransfer(user, intro, preview);
}
