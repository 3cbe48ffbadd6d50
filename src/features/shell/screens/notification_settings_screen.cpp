/*
 * Builds one card per notification event, fills the cards from three server reads made one after
 * another, and writes every event's role and user ids back on one button press. The chosen ids
 * live in two hashes keyed by event type; card signals change them through setRoleSelected() and
 * setUserSelected(), which push the new state to the card and the summary line. loadData() drops
 * m_loadedOk at its start and raises it once all three reads have succeeded, and saveSettings()
 * does nothing without it. A save gives SendGuard a writing step, sendAll(), and a comparing step,
 * checkSaved(), both working on copies of the choices.
 */
#include "features/shell/screens/notification_settings_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/notification_look.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/notification_bell.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/shell/widgets/notification_widgets.h"
#include "features/shell/widgets/settings_event_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kWideMargin = 24;
constexpr int kNarrowMargin = 12;

// Reads a JSON array of ids in its order, dropping repeats and entries that wholeNumber() gives no
// value for: [3, 5, 3] becomes 3, 5. A value that is not an array counts as an empty one, so a
// missing field means nobody is chosen.
QList<qint64> idsOf(const QJsonValue &value)
{
    QList<qint64> ids;
    for (const QJsonValue &v : value.toArray()) {
        const std::optional<qint64> id = NotificationStore::wholeNumber(v);
        if (id && !ids.contains(*id))
            ids.append(*id);
    }
    return ids;
}
} // namespace

// Builds all widgets once; a later load only refills the cards made here. The first load starts at
// the very end, when everything it touches exists.
NotificationSettingsScreen::NotificationSettingsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("notificationSettingsScreen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, notif_look::color(notif_look::pageBackground));
    setPalette(pal);
    const QColor white = notif_look::color(notif_look::white);

    m_expandButton = new QPushButton;
    m_expandButton->setObjectName(QStringLiteral("expandAllButton"));
    m_expandButton->setCursor(Qt::PointingHandCursor);
    m_expandButton->setStyleSheet(notif_look::textButtonSheet(white, 13));
    connect(m_expandButton, &QPushButton::clicked, this,
            &NotificationSettingsScreen::toggleExpandAll);
    // The blue bar makes the bell's badge ring blue.
    CommonAppBar::Options bar;
    bar.title = tr("Notification Settings");
    bar.backgroundColor = notif_look::color(notif_look::blue);
    bar.titleFont = notif_look::appBarTitleFont();
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.trailingActions = {m_expandButton};
    m_appBar = new CommonAppBar(std::move(bar), this);
    m_bell = m_appBar->notificationBell();
    m_bar = m_appBar->categoryBar();
    m_expandButton->hide(); // until loaded

    m_content = new QWidget;
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(8);
    summaryRow->addWidget(
        notification_ui::iconLabel(QStringLiteral("notifications_active_outlined"),
                                   notif_look::color(notif_look::blue), 18, m_content));
    m_summary = notification_ui::textLabel({}, 13, theme::weightSemiBold,
                                           notif_look::color(notif_look::textDark), m_content);
    m_summary->setObjectName(QStringLiteral("settingsSummary"));
    summaryRow->addWidget(m_summary, 1);

    m_scroll = new QScrollArea(m_content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cards = new QWidget(m_scroll);
    cards->setObjectName(QStringLiteral("eventCards"));
    m_cardLayout = new QVBoxLayout(cards);
    m_cardLayout->setSpacing(8);
    for (const NotificationEvent &event : notification_settings::events()) {
        auto *card = new SettingsEventCard(event, cards);
        // The handlers below outlive this loop, so they capture their own copy of the type rather
        // than the loop's reference to the event.
        const QString type = event.type;
        connect(card, &SettingsEventCard::expandedChanged, this, [this, type](bool open) {
            // The screen keeps its own record of open cards, because the label of the expand
            // button depends on all of them together.
            m_expanded[type] = open;
            render();
        });
        connect(card, &SettingsEventCard::roleToggled, this,
                [this, type](qint64 id, bool on) { setRoleSelected(type, id, on); });
        connect(card, &SettingsEventCard::userToggled, this,
                [this, type](qint64 id, bool on) { setUserSelected(type, id, on); });
        m_cards.insert(type, card);
        m_cardLayout->addWidget(card);
    }
    // Takes up the spare height below the last card, so it has to be added after the loop.
    m_cardLayout->addStretch(1);
    m_scroll->setWidget(cards);

    m_save = new QPushButton(tr("Save Settings"), m_content);
    m_save->setObjectName(QStringLiteral("saveSettingsButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumHeight(44);
    m_save->setIcon(icons::icon(QStringLiteral("save_outlined"), white, 18));
    connect(m_save, &QPushButton::clicked, this, [this] { detach(saveSettings()); });
    m_send = new send::SendGuard(this, {tr("the notification settings"), tr("saved")});
    // The guard controls this button while a save runs, which is why render() enables it only when
    // the guard is not busy.
    m_send->addControl(m_save);
    // Refusals are told below, naming the events.
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (m_live->isLive())
            SnackBar::show(this, text, send::snackKind(tone));
    });
    connect(m_send, &send::SendGuard::busyChanged, this, &NotificationSettingsScreen::setSaving);
    m_saveSpinner = new Spinner(16, 2, notif_look::color(notif_look::blue), m_content);
    m_saveSpinner->hide();
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(m_saveSpinner);
    saveRow->addWidget(m_save, 1);

    auto *content = new QVBoxLayout(m_content);
    content->setSpacing(10);
    content->addLayout(summaryRow);
    content->addWidget(m_scroll, 1);
    content->addLayout(saveRow);

    m_state = new LoadedStateView(m_content, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(loadData()); });
    // The screen's name for its load failure.
    if (auto *error = m_state->findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError")))
        error->setObjectName(QStringLiteral("settingsLoadError"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_state, 1);

    // m_loading starts out true, so this first call just keeps the expand button hidden.
    // loadData() runs inside the constructor up to its first suspension and already uses m_state
    // and m_live, so it must stay after their creation.
    render();
    detach(loadData());
}

// Walks the known events rather than the hashes, so a stored setting whose type has no event here
// is not counted. A type without an entry reads as an empty list and passes 0 for both sizes.
int NotificationSettingsScreen::configuredCount() const
{
    int n = 0;
    for (const NotificationEvent &event : notification_settings::events()) {
        if (notification_settings::isConfigured(int(m_selectedRoles.value(event.type).size()),
                                                int(m_selectedUsers.value(event.type).size())))
            ++n;
    }
    return n;
}

// Keeps each id at most once in the event's list: with 3 and 5 chosen, selecting 5 again changes
// nothing and deselecting 3 leaves 5. A type not seen before gets an empty list first. Only the
// local choice changes; the server hears of it in saveSettings().
void NotificationSettingsScreen::setRoleSelected(const QString &type, qint64 id, bool selected)
{
    QList<qint64> &ids = m_selectedRoles[type];
    if (selected && !ids.contains(id))
        ids.append(id);
    else if (!selected)
        ids.removeAll(id);
    renderCounts(type);
}

void NotificationSettingsScreen::setUserSelected(const QString &type, qint64 id, bool selected)
{
    QList<qint64> &ids = m_selectedUsers[type];
    if (selected && !ids.contains(id))
        ids.append(id);
    else if (!selected)
        ids.removeAll(id);
    renderCounts(type);
}

// One closed card among several is enough to open them all; only when every card is open does the
// click close them. A type without an entry in m_expanded counts as closed, so the first click
// after a load opens everything.
void NotificationSettingsScreen::toggleExpandAll()
{
    bool anyClosed = false;
    for (const NotificationEvent &event : notification_settings::events())
        anyClosed = anyClosed || !m_expanded.value(event.type);
    for (const NotificationEvent &event : notification_settings::events()) {
        m_expanded[event.type] = anyClosed;
        // The lookup is used without a null check, which holds because the constructor made a card
        // for each event; events() must keep giving the same types.
        m_cards.value(event.type)->setExpanded(anyClosed);
    }
    render();
}

QCoro::Task<> NotificationSettingsScreen::loadData()
{
    // The screen can be destroyed while a request is pending, so the code after the awaits asks
    // this pointer before it touches any member.
    QPointer<NotificationSettingsScreen> self(this);
    // The number identifies this load. A retry gets another one, and an answer that is no longer
    // current is dropped below.
    const int load = m_state->begin();
    m_loading = true;
    // Cleared before the first request, so saving is blocked during a reload too, not just after a
    // failed one.
    m_loadedOk = false;
    m_loadError.clear();
    render();

    CrmList roles;
    CrmList users;
    CrmList settings;
    QString failure;
    try {
        roles = co_await CRMService::fetchRoles();
        if (!roles.ok) {
            failure = roles.error;
        } else {
            users = co_await CRMService::fetchCRMUsers();
            if (users.ok)
                settings = co_await CRMService::fetchNotificationSettings();
            // The users' result is tested first, because the settings were never fetched when it
            // failed. A failure of the roles skips both later requests.
            failure = !users.ok ? users.error : settings.ok ? QString() : settings.error;
        }
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // The order matters: m_live and m_state are members and may be read only once self is known to
    // be alive.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    m_loading = false;
    if (!failure.isEmpty()) {
        // Without a complete load the settings cannot be saved.
        m_loadError = app_messages::describeApiError(failure);
        render();
        m_state->fail(load, m_loadError);
        co_return;
    }

    m_roles = roles.value;
    m_users = users.value;
    // The old choices go before the new ones come in; otherwise an event missing from the answer
    // would keep its earlier ids. After this it reads as empty.
    m_selectedRoles.clear();
    m_selectedUsers.clear();
    m_expanded.clear();
    for (const QJsonObject &entry : settings.value) {
        const QJsonValue type = entry.value(QStringLiteral("notification_type"));
        if (!type.isString())
            continue;
        // A second entry for the same type replaces the first. Types without a card are kept in
        // the hashes too, but are neither shown nor sent.
        m_selectedRoles.insert(type.toString(), idsOf(entry.value(QStringLiteral("role_ids"))));
        m_selectedUsers.insert(type.toString(), idsOf(entry.value(QStringLiteral("user_ids"))));
    }
    for (const NotificationEvent &event : notification_settings::events()) {
        SettingsEventCard *card = m_cards.value(event.type);
        // Matches the cleared m_expanded. m_loadedOk is still false here, so a render() set off by
        // a card's signal during this loop returns early.
        card->setExpanded(false);
        card->setChoices(m_roles, m_users, m_selectedRoles.value(event.type),
                         m_selectedUsers.value(event.type));
        card->setCounts(int(m_selectedRoles.value(event.type).size()),
                        int(m_selectedUsers.value(event.type).size()));
    }
    m_loadedOk = true;
    render();
    // The events are the rows; unreadable roles, users or settings are counted.
    m_state->succeed(load, qsizetype(notification_settings::events().size()),
                     roles.skipped + users.skipped + settings.skipped);
}

bool NotificationSettingsScreen::isSaving() const
{
    return m_send->isBusy();
}

// Sends the events one after another and goes on after a refusal, so one rejected event does not
// hold back the rest; a time-out or an exception ends the run at once. It is static and takes its
// arguments by value, so the coroutine owns its data and needs no living screen.
QCoro::Task<send::Outcome> NotificationSettingsScreen::sendAll(Choices roles, Choices users)
{
    QStringList refusals;
    int refused = 0;
    try {
        for (const NotificationEvent &event : notification_settings::events()) {
            const QList<qint64> roleIds = roles.value(event.type);
            const QList<qint64> userIds = users.value(event.type);
            QCoro::Task<CrmOutcome> saving =
                CRMService::saveNotificationSetting(event.type, roleIds, userIds);
            const CrmOutcome outcome = co_await std::move(saving);
            // No answer: whether this and the rest were saved is for the check to say.
            if (outcome.timedOut())
                co_return send::Outcome::fromStatus(0, outcome.message, outcome.kind);
            if (!outcome.ok) {
                ++refused;
                const QString why = outcome.message.isEmpty()
                                        ? QStringLiteral("Request failed (%1)").arg(outcome.status)
                                        : outcome.message;
                refusals << event.label + QStringLiteral(": ") + why;
            }
        }
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("Error: ") + app_messages::describeApiError(e);
        co_return send::Outcome::fromStatus(0, text);
    }
    if (refused == 0)
        co_return send::Outcome::done();
    // Name what the server refused.
    const QString text = refused == 1 ? refusals.first()
                                      : QStringLiteral("%1 of %2 events were not saved. ")
                                                .arg(refused)
                                                .arg(notification_settings::events().size()) +
                                            refusals.first();
    co_return send::Outcome::fromStatus(400, text);
}

// Answers "found" only if every event holds exactly the sent roles and users; a single difference
// gives "not found". When the settings cannot be read the result is unknown, since a failed read
// proves neither.
QCoro::Task<send::CheckResult> NotificationSettingsScreen::checkSaved(Choices roles, Choices users)
{
    QCoro::Task<CrmList> loading = CRMService::fetchNotificationSettings();
    const CrmList settings = co_await std::move(loading);
    if (!settings.ok)
        co_return send::CheckResult::unknown(settings.error);
    // Only membership counts, not order: 5, 2 as sent and 2, 5 as returned are equal after
    // sorting. The lambda takes the list by value, so the caller's order stays as it was.
    const auto sorted = [](QList<qint64> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    Choices heldRoles;
    Choices heldUsers;
    for (const QJsonObject &entry : settings.value) {
        const QString type = entry.value(QStringLiteral("notification_type")).toString();
        heldRoles.insert(type, sorted(idsOf(entry.value(QStringLiteral("role_ids")))));
        heldUsers.insert(type, sorted(idsOf(entry.value(QStringLiteral("user_ids")))));
    }
    for (const NotificationEvent &event : notification_settings::events()) {
        // An event missing from the answer reads as an empty list, so it matches when nothing was
        // chosen for it and differs otherwise.
        if (heldRoles.value(event.type) != sorted(roles.value(event.type)) ||
            heldUsers.value(event.type) != sorted(users.value(event.type)))
            co_return send::CheckResult::notFound();
    }
    co_return send::CheckResult::found();
}

// Leaves at once without a complete load or while a save is running. Otherwise it awaits the guard
// and then reports success, a refusal or a failure itself, since the guard's own error messages
// are switched off.
QCoro::Task<> NotificationSettingsScreen::saveSettings()
{
    if (!m_loadedOk || m_send->isBusy())
        co_return;
    QPointer<NotificationSettingsScreen> self(this);
    // The sets as they are when the requests are built.
    const Choices roles = m_selectedRoles;
    const Choices users = m_selectedUsers;
    // Both lambdas hold copies and pass copies on, so a chip clicked during the save changes the
    // screen but neither the requests nor the later comparison.
    const send::SendStep step = [roles, users](QString) { return sendAll(roles, users); };
    const send::CheckStep check = [roles, users] { return checkSaved(roles, users); };
    // Describes the content of this save as one line per choice, such as "type r3" for role 3 and
    // "type u3" for user 3. The letter keeps a role and a user with the same number apart, and
    // events without choices add no line.
    QByteArray print;
    for (const NotificationEvent &event : notification_settings::events()) {
        for (qint64 id : roles.value(event.type))
            print += event.type.toUtf8() + " r" + QByteArray::number(id) + '\n';
        for (qint64 id : users.value(event.type))
            print += event.type.toUtf8() + " u" + QByteArray::number(id) + '\n';
    }
    QCoro::Task<send::Outcome> running = m_send->run(send::fingerprint(print), step, check);
    const send::Outcome outcome = co_await std::move(running);
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.ok()) {
        SnackBar::show(this, tr("Notification settings saved successfully."),
                       SnackBar::Kind::Success);
        co_return;
    }
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        SnackBar::show(this, outcome.message, SnackBar::Kind::Error);
}

// Follows the guard's busyChanged signal, so label and spinner return to rest however the save
// ends. The icon is taken off while the spinner stands beside the button.
void NotificationSettingsScreen::setSaving(bool saving)
{
    m_save->setText(saving ? tr("Saving...") : tr("Save Settings"));
    m_save->setIcon(saving ? QIcon()
                           : icons::icon(QStringLiteral("save_outlined"),
                                         notif_look::color(notif_look::white), 18));
    m_saveSpinner->setVisible(saving);
}

// Brings one card in line with the hashes after a toggle, without rebuilding its choices. The
// summary is refreshed as well, because the first id added to an event or the last one removed can
// change the configured count.
void NotificationSettingsScreen::renderCounts(const QString &type)
{
    if (SettingsEventCard *card = m_cards.value(type)) {
        card->setSelected(m_selectedRoles.value(type), m_selectedUsers.value(type));
        card->setCounts(int(m_selectedRoles.value(type).size()),
                        int(m_selectedUsers.value(type).size()));
    }
    renderSummary();
}

void NotificationSettingsScreen::renderSummary()
{
    m_summary->setText(notification_settings::summaryText(
        configuredCount(), int(notification_settings::events().size())));
}

// Updates what depends on all cards together; the card contents are set in loadData() and
// renderCounts(). Until a load has succeeded it only hides the expand button and leaves the
// summary alone.
void NotificationSettingsScreen::render()
{
    if (m_loading || !m_loadedOk) {
        m_expandButton->hide();
        return;
    }
    bool anyClosed = false;
    for (const NotificationEvent &event : notification_settings::events())
        anyClosed = anyClosed || !m_expanded.value(event.type);
    m_expandButton->setText(anyClosed ? tr("Expand") : tr("Collapse"));
    m_expandButton->setIcon(
        icons::icon(anyClosed ? QStringLiteral("unfold_more") : QStringLiteral("unfold_less"),
                    notif_look::color(notif_look::white), 18));
    m_expandButton->show();
    // A card can be opened or closed during a save and lands here; without the check that click
    // would enable the button again while the requests still run.
    if (!m_send->isBusy())
        m_save->setEnabled(true);
    renderSummary();
}

void NotificationSettingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width of exactly compactBelow gets the wide margin. Only the sides change; top and bottom
    // stay at 12.
    const int margin = width() >= notif_look::compactBelow ? kWideMargin : kNarrowMargin;
    m_content->layout()->setContentsMargins(margin, 12, margin, 12);
}
