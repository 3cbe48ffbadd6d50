/*
 * Shows the CRM notifications with a type filter, an unread filter and the actions that mark
 * entries read. m_selectedType and m_unreadOnly are applied in memory to the list held by the base
 * page: renderChips() draws the counts, renderList() the rows that pass both filters. Marking goes
 * to the server first; after a success the shared NotificationStore is updated, then, if the page
 * still exists, its own list and view. The constructor builds all parts before buildFrame() and
 * start(), as the base class requires.
 */
#include "features/shell/screens/notification_screen.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/session_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/notification_look.h"
#include "features/shell/services/notification_router.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/notification_briefing_card.h"
#include "features/shell/widgets/notification_chips.h"
#include "features/shell/widgets/notification_list_view.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kPortal = QStringLiteral("CRM");
const QString kIsRead = QStringLiteral("is_read");
} // namespace

// An initialType of nullopt means all types. A type that the loaded list does not contain gets no
// chip, and renderList() then shows the text for an empty category.
NotificationScreen::NotificationScreen(std::optional<QString> initialType, QWidget *parent)
    : NotificationPage(kPortal, NotificationItemDelegate::Look::ScreenCard,
                       QStringLiteral("notificationList"), parent),
      m_selectedType(std::move(initialType))
{
    setObjectName(QStringLiteral("notificationScreen"));
    const QColor white = notif_look::color(notif_look::white);

    // App bar actions: "Unread only" and "Mark All" (a spinner in place of its icon while it
    // runs).
    m_unreadChip = new FilterChip(tr("Unread only"), {white, notif_look::color(notif_look::blue),
                                                      QColor(Qt::transparent), white,
                                                      notif_look::color(notif_look::white, 0.6)});
    m_unreadChip->setObjectName(QStringLiteral("unreadOnlyChip"));
    // Uses clicked rather than toggled: setUnreadOnly() calls setChecked() on this same chip,
    // which does not emit clicked, so the handler is not entered again.
    connect(m_unreadChip, &QPushButton::clicked, this,
            [this](bool checked) { setUnreadOnly(checked); });
    m_markAllSpinner = new Spinner(16, 2, white);
    m_markAllSpinner->setObjectName(QStringLiteral("markAllSpinner"));
    // An explicit hide() keeps the spinner hidden when the app bar is shown; setMarkingAll()
    // reveals it.
    m_markAllSpinner->hide();
    m_markAll = new QPushButton(tr("Mark All"));
    m_markAll->setObjectName(QStringLiteral("markAllButton"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setIcon(icons::icon(QStringLiteral("done_all_rounded"), white, 18));
    m_markAll->setStyleSheet(notif_look::textButtonSheet(white, 13));
    connect(m_markAll, &QPushButton::clicked, this, [this] { detach(markAllRead()); });
    m_markAllSend = notification_ui::markAllGuard(this, m_markAll);
    // The spinner follows the guard's busy state, so the page needs no flag of its own for a
    // running request.
    connect(m_markAllSend, &send::SendGuard::busyChanged, this, &NotificationScreen::setMarkingAll);

    m_briefing = new NotificationBriefingCard(kPortal, notif_look::color(notif_look::blue), this);

    m_contentPage = new QWidget(this);
    auto *chipScroll = new QScrollArea(m_contentPage);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The layout's margins of 8 px above and below leave 32 of these 48 px for the chips while no
    // horizontal scroll bar is shown.
    chipScroll->setFixedHeight(48);
    chipScroll->viewport()->setAutoFillBackground(false);
    m_chipRow = new QWidget(chipScroll);
    m_chipRow->setObjectName(QStringLiteral("typeChipRow"));
    m_chipLayout = new QHBoxLayout(m_chipRow);
    m_chipLayout->setContentsMargins(16, 8, 16, 8);
    m_chipLayout->setSpacing(8);
    chipScroll->setWidget(m_chipRow);

    m_listStack = new QStackedWidget(m_contentPage);
    m_listStack->setMaximumWidth(notif_look::listMaxWidth);
    m_filteredEmpty = notification_ui::textLabel(
        {}, 13.5, theme::weightMedium, notif_look::color(notif_look::textMuted), m_listStack);
    m_filteredEmpty->setObjectName(QStringLiteral("filteredEmpty"));
    m_filteredEmpty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_filteredEmpty);
    // Moves the list, created by the base class as a child of the page, into this stack.
    m_listStack->addWidget(list());

    auto *content = new QVBoxLayout(m_contentPage);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(chipScroll);
    // The stack has the only stretch factor and takes the full width up to listMaxWidth; beyond
    // that the two spacers share the rest. At 1200 px the list gets 900, with 150 on either side.
    auto *centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(m_listStack, 1);
    centred->addStretch(0);
    content->addLayout(centred, 1);

    Frame frame;
    frame.title = tr("Notifications");
    frame.actions = {m_unreadChip, m_markAllSpinner, m_markAll};
    frame.top = m_briefing;
    frame.pages = {m_contentPage};
    // A text here also makes the base page report the row count, so an empty inbox shows this
    // text, while a filter without matches shows m_filteredEmpty.
    frame.emptyText = tr("No Notifications") + QLatin1Char('\n') + tr("You're all caught up.");
    buildFrame(std::move(frame));
    start();
}

NotificationScreen::~NotificationScreen() = default;

bool NotificationScreen::isCompact() const
{
    // The limit itself counts as wide: 699 is compact, 700 is not.
    return width() < notif_look::compactBelow;
}

// An item has to pass both filters, and the loaded order is kept. Without a selected type the
// first test lets everything through.
QList<QJsonObject> NotificationScreen::filteredNotifications() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &item : notifications()) {
        if (m_selectedType && NotificationStore::typeKey(item) != *m_selectedType)
            continue;
        if (m_unreadOnly && NotificationStore::isRead(item))
            continue;
        out.append(item);
    }
    return out;
}

// Counts the whole loaded list, read entries included, whatever the filters are. Neither the
// unread filter nor marking something read changes a chip, which is why those paths call
// renderList() alone.
QList<NotificationScreen::TypeChip> NotificationScreen::typeChips() const
{
    const QList<QJsonObject> loaded = notifications();
    QList<TypeChip> chips;
    chips.append({QString(), tr("All"), int(loaded.size()), !m_selectedType});
    QList<TypeChip> types;
    for (const QJsonObject &item : loaded) {
        const QString key = NotificationStore::typeKey(item);
        auto it = std::find_if(types.begin(), types.end(),
                               [&key](const TypeChip &c) { return c.key == key; });
        if (it == types.end())
            types.append({key, notification_style::notifTypeLabel(key), 1,
                          m_selectedType && *m_selectedType == key});
        else
            ++it->count;
    }
    // The stable sort keeps types with equal counts in the order they first appear: a list of
    // types b, a, c, a gives a 2, b 1, c 1. "All" is not part of the sorted list and so stays in
    // front.
    std::stable_sort(types.begin(), types.end(),
                     [](const TypeChip &a, const TypeChip &b) { return a.count > b.count; });
    chips.append(types);
    return chips;
}

void NotificationScreen::setSelectedType(std::optional<QString> type)
{
    m_selectedType = std::move(type);
    // The counts do not depend on the selection, so this moves the checked mark without rebuilding
    // the chips.
    renderChips();
    renderList();
}

void NotificationScreen::setUnreadOnly(bool on)
{
    m_unreadOnly = on;
    // Keeps the chip in step when the filter is set from code; after a click it already has this
    // state.
    m_unreadChip->setChecked(on);
    renderList();
}

// Returns whether the server accepted the mark, even if the page is destroyed in the meantime.
// Nothing local changes on a failure, so the entry stays unread here and in the store.
QCoro::Task<bool> NotificationScreen::markRead(qint64 id)
{
    QPointer<NotificationScreen> self(this);
    const CrmOutcome outcome = co_await CRMService::markNotificationRead(id);
    if (!outcome.ok) {
        if (self && isLive() && !outcome.message.isEmpty())
            app_messages::showErrorMessage(outcome.message);
        co_return false;
    }
    // Done before the test of self: the store is not part of this page and has to learn of the
    // success even when the page is gone.
    NotificationStore::instance()->applyReadLocal(id);
    if (!self)
        co_return true;
    markLoadedRead(id);
    list()->notificationModel()->markRead(id);
    // With the unread filter on, the entry no longer belongs in the list and the rows are filtered
    // again. Otherwise the model's own markRead() is enough and the list is not regrouped.
    if (m_unreadOnly)
        renderList();
    co_return true;
}

// Marks the entry read first, then opens its target. A failed mark does not stop the opening: item
// then keeps its unread state. An entry without an id skips the marking and is opened directly.
QCoro::Task<> NotificationScreen::openNotification(QJsonObject item)
{
    QPointer<NotificationScreen> self(this);
    // An administrator in another person's account opens it without marking it read for them.
    if (!NotificationStore::isRead(item) && !Impersonation::active()) {
        if (const auto id = NotificationStore::idOf(item)) {
            const bool marked = co_await markRead(*id);
            if (marked)
                item.insert(kIsRead, true); // the router need not send it again
        }
    }
    // Needed again after the wait, because the router is given this page.
    if (!self)
        co_return;
    co_await notification_router::openNotificationTarget(this, item);
}

QCoro::Task<> NotificationScreen::markAllRead()
{
    QPointer<NotificationScreen> self(this);
    QCoro::Task<bool> marking = notification_ui::markAllRead(m_markAllSend, portal());
    const bool done = co_await std::move(marking);
    // The store is updated as soon as the request has succeeded, before the page is checked, since
    // closing the page does not undo the mark on the server.
    if (done)
        NotificationStore::instance()->applyAllReadLocal();
    if (!self || !isLive() || !done)
        co_return;
    markAllLoadedRead();
    // With the unread filter on, this empties the list and shows the text for no unread entries.
    renderList();
    SnackBar::show(this, tr("All notifications marked as read"), SnackBar::Kind::Success);
}

bool NotificationScreen::isMarkingAll() const
{
    return m_markAllSend->isBusy();
}

// Called through the guard's busyChanged; it changes the look and starts nothing. The empty icon
// makes room for the spinner while the button keeps its text.
void NotificationScreen::setMarkingAll(bool on)
{
    m_markAll->setIcon(on ? QIcon()
                          : icons::icon(QStringLiteral("done_all_rounded"),
                                        notif_look::color(notif_look::white), 18));
    m_markAllSpinner->setVisible(on);
}

void NotificationScreen::renderContent()
{
    if (notifications().isEmpty())
        return; // the loaded states show the empty inbox
    showPage(m_contentPage);
    renderChips();
    renderList();
}

// Rebuilds the chips when a key or a count has changed, then sets the checked marks in any case.
// With three entries of type a and two of type b the signature is "=5", "a=3", "b=2"; selecting a
// type leaves it equal, so the existing buttons stay.
void NotificationScreen::renderChips()
{
    const QList<TypeChip> chips = typeChips();
    QStringList signature;
    for (const TypeChip &chip : chips)
        signature << chip.key + QLatin1Char('=') + QString::number(chip.count);
    if (signature != m_chipSignature) {
        m_chipSignature = signature;
        // Possibly the chip whose click got us here: out of the tree now, gone later.
        clearLayout(m_chipLayout, LayoutClear::Retire);
        for (const TypeChip &chip : chips) {
            const QColor color = chip.key.isEmpty() ? notif_look::color(notif_look::blue)
                                                    : notification_style::notifTypeColor(chip.key);
            auto *button = new CountChip(chip.label, chip.count, color, m_chipRow);
            button->setObjectName(chip.key.isEmpty() ? QStringLiteral("typeChipAll")
                                                     : QStringLiteral("typeChip:") + chip.key);
            // Lets the loop below match a button to the selection without taking its object name
            // apart; an empty key stands for "All".
            button->setProperty("typeKey", chip.key);
            const QString key = chip.key;
            connect(button, &QAbstractButton::clicked, this, [this, key] {
                // The empty key of "All" becomes nullopt, the value for which the filter lets all
                // types through.
                setSelectedType(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
            });
            m_chipLayout->addWidget(button);
            button->show();
        }
        m_chipLayout->addStretch(1);
    }
    for (int i = 0; i < m_chipLayout->count(); ++i) {
        // The stretch at the end of the row has no widget, so the cast gives null and the item is
        // skipped.
        auto *button = qobject_cast<CountChip *>(m_chipLayout->itemAt(i)->widget());
        if (!button)
            continue;
        const QString key = button->property("typeKey").toString();
        // Set from m_selectedType for each chip, which overrides what the click itself did to the
        // button: clicking the selected chip again leaves it checked.
        button->setChecked(key.isEmpty() ? !m_selectedType
                                         : (m_selectedType && *m_selectedType == key));
    }
}

// Needed after a change of the list or of either filter. If nothing passes, the model is cleared
// too, so no old rows remain behind the text.
void NotificationScreen::renderList()
{
    const QList<QJsonObject> filtered = filteredNotifications();
    if (filtered.isEmpty()) {
        list()->notificationModel()->clear();
        m_filteredEmpty->setText(m_unreadOnly ? tr("No unread notifications in this category.")
                                              : tr("No notifications in this category."));
        m_listStack->setCurrentWidget(m_filteredEmpty);
        return;
    }
    showGroups(filtered);
    m_listStack->setCurrentWidget(list());
}

void NotificationScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool compact = isCompact();
    NotificationItemDelegate *delegate = list()->notificationDelegate();
    // Acts when the width crosses the limit, not on every resize: 720 to 690 switches the
    // delegate, 690 to 650 does nothing. The view is then told to lay out its items again, because
    // the delegate's mode changed without any change in the model.
    if (delegate->isCompact() != compact) {
        delegate->setCompact(compact);
        list()->doItemsLayout();
    }
}
