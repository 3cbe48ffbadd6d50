/*
 * Gathers the reminders that are due now, shows them in a dialog over the page in front, and opens
 * the target of the one picked. maybeShow drives it: it loads what was popped before, filters the
 * given notifications through due() and the fetched follow-ups through dueFollowUps(), turns the
 * latter into notification-like cards, records them all as popped and only then runs the dialog.
 * One process-wide State holds the popped lists, the fetched follow-ups and a busy flag that lets
 * in a single run at a time. loadList must come before markList, which writes under the key it
 * found.
 */
#include "features/lms_dashboards/widgets/reminder_popup.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_list/services/follow_up_service.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/leads/services/whatsapp_lead_alerts.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/services/notification_router.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace reminder_pop {

// Each popped list keeps its newest 300 entries: 299 held and 3 added make 302, and the 2 oldest
// go.
constexpr int kKeep = 300;
constexpr qint64 kFollowUpFetchMs = 5 * 60 * 1000;

// Lives as long as the process, so the pointers into it that loadList holds across a co_await stay
// valid.
struct State
{
    bool busy = false;
    // The key that ids was read under; unset until the first loadList, which therefore reads the
    // stored list.
    std::optional<QString> idsKey;
    QStringList ids;
    std::optional<QString> keysKey;
    QStringList keys;
    QList<QJsonObject> followUps;
    int followUpsSkipped = 0; // items of the last answer that could not be read
    QDateTime lastFetch;
    QString followUpsUser; // whose follow-ups are held
    // When set, used in place of the system clock.
    std::function<QDateTime()> now;
    std::function<QCoro::Task<QList<QJsonObject>>(int *skipped)> fetch;
};

State &state()
{
    static State s;
    return s;
}

QDateTime now()
{
    return state().now ? state().now() : QDateTime::currentDateTimeUtc();
}

// The key is worked out on every call, but the stored list is read only when that key differs from
// the held one, so a change of user brings in that user's list. base is taken by value because a
// reference could dangle once the coroutine has suspended.
QCoro::Task<QStringList> loadList(QString base, std::optional<QString> *heldKey, QStringList *held)
{
    QCoro::Task<QString> keying = TokenStorage::userScopedKey(base);
    const QString key = co_await std::move(keying);
    if (*heldKey != key) {
        *heldKey = key;
        *held = Preferences::instance().getStringList(key);
    }
    // The task moves from a non-const lvalue it is handed: the held list must stay.
    co_return std::as_const(*held);
}

// Call loadList on the same list first: it sets the key, and without one the write would go under
// the bare base name. The whole held list is written, not just the added part.
void markList(const QString &base, const std::optional<QString> &heldKey, QStringList *held,
              const QStringList &added)
{
    held->append(added);
    while (held->size() > kKeep)
        held->removeFirst();
    Preferences::instance().setStringList(heldKey.value_or(base), *held);
    Preferences::instance().sync();
}

QCoro::Task<QList<QJsonObject>> todaysFollowUps()
{
    State &s = state();
    QCoro::Task<std::optional<QString>> reading = TokenStorage::getUsername();
    const std::optional<QString> user = co_await std::move(reading);
    // No user name counts as an empty one, and letter case or outer spaces make no difference, so
    // they do not cause the held follow-ups to be dropped.
    const QString who = user.value_or(QString()).trimmed().toLower();
    // Another user's follow-ups are never shown: a change of user starts afresh.
    if (who != s.followUpsUser) {
        s.followUpsUser = who;
        s.followUps.clear();
        s.followUpsSkipped = 0;
        s.lastFetch = QDateTime();
    }
    const QDateTime t = now();
    // Answers from the held list for five minutes: a call 299,999 ms after the last fetch gets
    // that list, one at 300,000 ms fetches again.
    if (s.lastFetch.isValid() && s.lastFetch.msecsTo(t) < kFollowUpFetchMs)
        co_return std::as_const(s.followUps);
    // Noted before the fetch, so a failed one also waits out the five minutes instead of being
    // repeated on the next call.
    s.lastFetch = t;
    QList<QJsonObject> got;
    int skipped = 0;
    try {
        QCoro::Task<QList<QJsonObject>> fetching =
            s.fetch ? s.fetch(&skipped) : FollowUpService::fetchFollowUpReminders(&skipped);
        QList<QJsonObject> answer = co_await std::move(fetching);
        got = answer;
    } catch (const std::exception &) {
        // The fetch may have counted some items before it threw; got is still empty then, so the
        // count goes too. The failure ends here, which lets maybeShow go on with the notifications
        // alone.
        skipped = 0;
    }
    s.followUps = got;
    s.followUpsSkipped = skipped;
    co_return got;
}

QLabel *wrapped(const QString &text, const QFont &font, QRgb color, QWidget *parent,
                const QString &name = {})
{
    auto *l = lm_look::label(text, font, color, parent, name);
    l->setWordWrap(true);
    return l;
}

// The dialog: the cards, the count of follow-ups that could not be read, "Later"; closes with
// the index of the item picked (1-based), 0 for none.
QDialog *buildDialog(const QList<QJsonObject> &items, int skipped, QWidget *context)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("reminderDialog"));
    QWidget *window = context ? context->window() : nullptr;
    dialog->setMaximumWidth(440);
    // At most 70 percent of the window's height, so 560 for 800, beyond which the cards scroll;
    // 600 when there is no window.
    dialog->setMaximumHeight(window ? int(window->height() * 0.7) : 600);
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(18, 16, 18, 14);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(lm_look::label(QStringLiteral("🔔"), lm_look::ui(16), lm_look::brandBlue, dialog));
    head->addWidget(lm_look::label(LmsReminderPopup::heading(items), lm_look::display(16), lm_look::ink,
                                   dialog, QStringLiteral("reminderHeading")),
                    1);
    auto *close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("reminderClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Later"));
    // QDialog also gives 0 on Escape, so this button, "Later" and Escape end alike.
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { dialog->done(0); });
    head->addWidget(close);
    col->addLayout(head);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *cards = new QVBoxLayout(inner);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject &item = items.at(i);
        const QString type = notification_style::typeOf(item);
        const QColor tone = notification_style::notifTypeColor(type);
        auto *card = new QFrame(inner);
        card->setObjectName(QStringLiteral("reminderCard"));
        // Selected by object name to keep the border off the labels inside, since a QLabel is a
        // QFrame too.
        card->setStyleSheet(QStringLiteral("QFrame#reminderCard{background:white;border:1px solid %1;"
                                           "border-radius:12px;}")
                                .arg(lm_look::css(tone.rgba(), 0.35)));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        auto *tile = lm_look::label(QStringLiteral("●"), lm_look::ui(12), tone.rgba(), card);
        tile->setFixedSize(30, 30);
        tile->setAlignment(Qt::AlignCenter);
        tile->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;border:none;")
                                .arg(lm_look::css(tone.rgba(), 0.12)));
        row->addWidget(tile, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(wrapped(json::text(item, QStringLiteral("title")), lm_look::ui(13, 700),
                                 lm_look::ink, card, QStringLiteral("reminderTitle")));
        const QString message = json::text(item, QStringLiteral("message"));
        if (!message.isEmpty())
            texts->addWidget(wrapped(message, lm_look::ui(12.5), 0xFF334155, card));
        // Follow-up cards bring their own meta line; an item without one has its age worked out
        // from created_at.
        const QString meta = item.contains(QStringLiteral("meta"))
                                 ? json::text(item, QStringLiteral("meta"))
                                 : notification_style::relativeTime(item.value(QStringLiteral("created_at")));
        texts->addWidget(lm_look::label(meta, lm_look::ui(11.5), lm_look::muted, card,
                                        QStringLiteral("reminderMeta")));
        row->addLayout(texts, 1);
        // A card whose object_id cannot be read as a record id gets no button, so it can be read
        // but not picked.
        if (net::readRecordId(item.value(QStringLiteral("object_id")))) {
            auto *open = lm_look::button(QStringLiteral("Open lead"), QString(), lm_look::brandBlue, false, card,
                                         QStringLiteral("reminderOpenLead"));
            // Counted from 1 because 0 means no pick: the first card closes the dialog with 1.
            QObject::connect(open, &QPushButton::clicked, dialog, [dialog, i] { dialog->done(i + 1); });
            row->addWidget(open, 0, Qt::AlignVCenter);
        }
        cards->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay together at the top.
    cards->addStretch(1);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    if (skipped > 0)
        col->addWidget(wrapped(LoadedStateView::skippedText(skipped), lm_look::ui(12),
                               lm_look::muted, dialog, QStringLiteral("reminderSkipped")));
    auto *foot = new QHBoxLayout;
    foot->addWidget(wrapped(LmsReminderPopup::footerNote(items), lm_look::ui(12), lm_look::muted, dialog,
                            QStringLiteral("reminderNote")),
                    1);
    auto *later = lm_look::textButton(QStringLiteral("Later"), lm_look::brandBlue, dialog,
                                      QStringLiteral("reminderLater"));
    QObject::connect(later, &QPushButton::clicked, dialog, [dialog] { dialog->done(0); });
    foot->addWidget(later);
    col->addLayout(foot);
    return dialog;
}

// Clears the busy flag on each way out of maybeShow: an early co_return, an exception or the
// normal end. It may be created only after the flag has been taken, or it would release the hold
// of another run.
struct Busy
{
    ~Busy() { state().busy = false; }
};

} // namespace reminder_pop

// True when context lies within the navigator's current page, that page is the top route and no
// modal dialog is open. The walk goes up through the parents, so a widget deep inside the page
// counts; one that never reaches the current page gives false, as do a null context and a missing
// navigator.
bool isOnTopRoute(const QWidget *context)
{
    if (!context)
        return false;
    Navigator *nav = Navigator::of(context);
    if (!nav)
        return false;
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (w == nav->currentPage())
            return nav->isTopRoute(w) && !QApplication::activeModalWidget();
    }
    return false;
}

// Names a follow-up by lead and date together, so a lead popped once pops again when its follow-up
// moves to another date.
QString LmsReminderPopup::followUpKey(const QJsonObject &reminder)
{
    return json::text(reminder.value(QStringLiteral("lead_id"))) + QLatin1Char('@') +
           json::text(reminder.value(QStringLiteral("follow_up_date")));
}

// Picks the notifications that call for a popup and keeps their order. An item must be of one of
// three kinds, have a whole-number id not popped before, not be read or marked as not for this
// user, and be no older than the window of its kind.
QList<QJsonObject> LmsReminderPopup::due(const QList<QJsonObject> &notifications,
                                         const QSet<qint64> &popped, const std::optional<QString> &me,
                                         const QDateTime &now)
{
    QList<QJsonObject> out;
    for (const QJsonObject &item : notifications) {
        // The WhatsApp test outranks the type, so such a lead gets 48 hours whatever its type
        // says; with no known user it never matches.
        const bool whatsApp = me && WhatsAppLeadAlerts::isFor(item, *me);
        const QString type = json::text(item.value(QStringLiteral("type")));
        qint64 windowSecs = 0;
        if (whatsApp)
            windowSecs = 48 * 3600;
        else if (type == u"LEAD_ATTEMPT_DUE")
            windowSecs = 2 * 3600;
        else if (type == u"LEAD_MEETING_SOON")
            windowSecs = 30 * 60;
        if (windowSecs == 0)
            continue;
        // JSON numbers arrive as doubles: 12 passes, while 12.5 and the text "12" do not.
        // maybeShow relies on this when it casts the ids to store them.
        const QJsonValue id = item.value(QStringLiteral("id"));
        if (!id.isDouble() || std::floor(id.toDouble()) != id.toDouble() || popped.contains(qint64(id.toDouble())))
            continue;
        // Only an explicit is_read of true or for_me of false drops the item; one that lacks these
        // fields is kept.
        if (item.value(QStringLiteral("is_read")) == QJsonValue(true) ||
            item.value(QStringLiteral("for_me")) == QJsonValue(false))
            continue;
        // An unreadable created_at drops the item. A window of two hours is 7,200,000 ms: an item
        // of exactly that age still passes, one of 7,200,001 does not, and a time ahead of now
        // gives a negative age, which passes.
        const QDateTime created = json::dateTime(item, QStringLiteral("created_at"));
        // Milliseconds: an item a fraction of a second past its window has had its window.
        if (!created.isValid() || created.msecsTo(now) > windowSecs * 1000)
            continue;
        // The mark goes on a copy, and heading() and footerNote() read it to choose their words.
        QJsonObject copy = item;
        if (whatsApp)
            copy.insert(QStringLiteral("whatsapp_lead"), true);
        out.append(copy);
    }
    return out;
}

// Leaves out follow-ups without a whole-number lead_id, those popped before and those whose time
// is still ahead. follow_up_date is not compared with now, so the day has to be settled by whoever
// supplies the list.
QList<QJsonObject> LmsReminderPopup::dueFollowUps(const QList<QJsonObject> &reminders,
                                                  const QSet<QString> &popped, const QDateTime &now)
{
    QList<QJsonObject> out;
    for (const QJsonObject &r : reminders) {
        const QJsonValue lead = r.value(QStringLiteral("lead_id"));
        if (!lead.isDouble() || std::floor(lead.toDouble()) != lead.toDouble())
            continue;
        if (popped.contains(followUpKey(r)))
            continue;
        const QDateTime dueAt = json::dateTime(r, QStringLiteral("due_at"));
        // A follow-up with no readable due_at has no hour to wait for and passes at once; a due_at
        // equal to now passes too.
        if (dueAt.isValid() && dueAt > now)
            continue;
        out.append(r);
    }
    return out;
}

// Reshapes a follow-up into the fields of a notification, so that buildDialog and the notification
// router can take both kinds alike. lead_id becomes object_id, which is what gives the card its
// button.
QJsonObject LmsReminderPopup::followUpCard(const QJsonObject &r)
{
    QStringList lines;
    // Blank fields are left out; with neither phone nor note the message is empty and buildDialog
    // adds no line for it.
    for (const char *key : {"phone", "note"}) {
        const QString t = json::text(r.value(QLatin1String(key))).trimmed();
        if (!t.isEmpty())
            lines.append(t);
    }
    QString setNote;
    // set_by is used only beside a set_at, so a name without a time is not shown.
    const QString setAt = date_utils::formatIst(r.value(QStringLiteral("set_at")), QStringLiteral("d MMM"));
    if (!setAt.isEmpty()) {
        setNote = QStringLiteral("Set ") + setAt;
        const QString by = json::text(r.value(QStringLiteral("set_by"))).trimmed();
        if (!by.isEmpty())
            setNote += QStringLiteral(" by ") + by;
    }
    const QString dueAt = date_utils::formatIst(r.value(QStringLiteral("due_at")), QStringLiteral("h:mm a"));
    // With both times the line joins "Due" and "Set" with a dot, with one of them it shows that
    // part alone, and with neither it reads "Due today".
    QString meta;
    if (!dueAt.isEmpty())
        meta = QStringLiteral("Due ") + dueAt + (setNote.isEmpty() ? QString() : QStringLiteral(" · ") + setNote);
    else
        meta = setNote.isEmpty() ? QStringLiteral("Due today") : setNote;
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("FOLLOWUP_DUE")},
                       {QStringLiteral("title"), QStringLiteral("Follow up with ") +
                                                     json::text(r.value(QStringLiteral("name")))},
                       {QStringLiteral("message"), lines.join(QLatin1Char('\n'))},
                       {QStringLiteral("object_id"), r.value(QStringLiteral("lead_id"))},
                       {QStringLiteral("is_read"), true},
                       {QStringLiteral("meta"), meta}};
}

// Words the title by what the items have in common: two WhatsApp leads give "2 new WhatsApp
// leads", while one of them beside a follow-up gives "2 reminders". all_of is true for an empty
// list, so the list must hold something; maybeShow returns early when nothing is due.
QString LmsReminderPopup::heading(const QList<QJsonObject> &items)
{
    const int n = int(items.size());
    const bool allWa = std::all_of(items.begin(), items.end(), [](const QJsonObject &i) {
        return i.value(QStringLiteral("whatsapp_lead")) == QJsonValue(true);
    });
    const bool allFollowUps = std::all_of(items.begin(), items.end(), [](const QJsonObject &i) {
        return json::text(i.value(QStringLiteral("type"))) == u"FOLLOWUP_DUE";
    });
    if (allWa)
        return n == 1 ? QStringLiteral("New WhatsApp lead") : QString::number(n) + QStringLiteral(" new WhatsApp leads");
    if (allFollowUps)
        return n == 1 ? QStringLiteral("Follow-up today") : QString::number(n) + QStringLiteral(" follow-ups today");
    // A single item from due() that gets this far is either a meeting or an attempt, so whatever
    // is not LEAD_MEETING_SOON reads as an attempt.
    if (n == 1)
        return json::text(items.first().value(QStringLiteral("type"))) == u"LEAD_MEETING_SOON"
                   ? QStringLiteral("Meeting coming up")
                   : QStringLiteral("Next attempt due");
    return QString::number(n) + QStringLiteral(" reminders");
}

// Uses the same tests in the same order as heading(), so title and note agree; a new kind of item
// with its own wording has to be added to both.
QString LmsReminderPopup::footerNote(const QList<QJsonObject> &items)
{
    const bool one = items.size() == 1;
    const bool allWa = std::all_of(items.begin(), items.end(), [](const QJsonObject &i) {
        return i.value(QStringLiteral("whatsapp_lead")) == QJsonValue(true);
    });
    const bool allFollowUps = std::all_of(items.begin(), items.end(), [](const QJsonObject &i) {
        return json::text(i.value(QStringLiteral("type"))) == u"FOLLOWUP_DUE";
    });
    if (allWa)
        return one ? QStringLiteral("It is highlighted in your lead list.")
                   : QStringLiteral("They are highlighted in your lead list.");
    if (allFollowUps)
        return one ? QStringLiteral("It stays under Today F/U on My Leads.")
                   : QStringLiteral("They stay under Today F/U on My Leads.");
    return one ? QStringLiteral("It stays in your notifications.")
               : QStringLiteral("The rest stay in your notifications.");
}

// An empty function brings back the system clock.
void LmsReminderPopup::setClock(std::function<QDateTime()> now)
{
    reminder_pop::state().now = std::move(now);
}

// An empty function brings back FollowUpService. Follow-ups already held are still served until
// their five minutes are over, unless resetForTests or a change of user clears them first.
void LmsReminderPopup::setFollowUpFetch(
    std::function<QCoro::Task<QList<QJsonObject>>(int *skipped)> fetch)
{
    reminder_pop::state().fetch = std::move(fetch);
}

// Clearing the keys makes the next loadList read the stored lists again; the stored lists
// themselves, the clock and the fetch function are left as they were.
void LmsReminderPopup::resetForTests()
{
    reminder_pop::State &s = reminder_pop::state();
    s.busy = false;
    s.idsKey.reset();
    s.ids.clear();
    s.keysKey.reset();
    s.keys.clear();
    s.followUps.clear();
    s.followUpsSkipped = 0;
    s.lastFetch = QDateTime();
    s.followUpsUser.clear();
}

// Answers true once items have been recorded as popped, and false when another run is busy,
// nothing is due or the page is covered. notifications is taken by value, as the caller's list may
// be gone after the first co_await.
QCoro::Task<bool> LmsReminderPopup::maybeShow(QWidget *context, QList<QJsonObject> notifications)
{
    using namespace reminder_pop;
    State &s = state();
    if (s.busy)
        co_return false;
    // Stays set through the awaits and while the dialog is open, so a call in that time returns
    // false instead of opening a second dialog.
    s.busy = true;
    const Busy release;
    // The page may be destroyed during any of the awaits below; the guard then turns null.
    QPointer<QWidget> guard(context);
    QCoro::Task<std::optional<QString>> naming = WhatsAppLeadAlerts::me();
    const std::optional<QString> me = co_await std::move(naming);
    QCoro::Task<QStringList> loadingIds =
        loadList(QStringLiteral("lms_reminder_popped_ids"), &s.idsKey, &s.ids);
    const QStringList idTexts = co_await std::move(loadingIds);
    QSet<qint64> popped;
    for (const QString &t : idTexts) {
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        // Stored text that is not a number is passed over.
        if (ok)
            popped.insert(id);
    }
    // One moment serves both filters, however long the fetch between them takes.
    const QDateTime t = reminder_pop::now();
    const QList<QJsonObject> dueItems = due(notifications, popped, me, t);
    QCoro::Task<QList<QJsonObject>> fetching = todaysFollowUps();
    const QList<QJsonObject> followUps = co_await std::move(fetching);
    QCoro::Task<QStringList> loadingKeys =
        loadList(QStringLiteral("lms_followup_popped"), &s.keysKey, &s.keys);
    const QStringList keyTexts = co_await std::move(loadingKeys);
    const QSet<QString> poppedKeys(keyTexts.begin(), keyTexts.end());
    const QList<QJsonObject> dueFu = dueFollowUps(followUps, poppedKeys, t);
    if (dueItems.isEmpty() && dueFu.isEmpty())
        co_return false;
    // Covered by another page or a dialog: nothing is recorded, the next poll tries again.
    if (!guard || !isOnTopRoute(guard))
        co_return false;
    QStringList ids;
    for (const QJsonObject &i : dueItems)
        ids.append(QString::number(qint64(i.value(QStringLiteral("id")).toDouble())));
    QStringList keys;
    // Notifications come first, then follow-ups; the dialog's answer is a position in this very
    // list, so its order must not change afterwards.
    QList<QJsonObject> items = dueItems;
    for (const QJsonObject &r : dueFu) {
        keys.append(followUpKey(r));
        items.append(followUpCard(r));
    }
    // Recorded before the dialog opens, so what counts as popped does not depend on how, or
    // whether, the user closes it.
    markList(QStringLiteral("lms_reminder_popped_ids"), s.idsKey, &s.ids, ids);
    markList(QStringLiteral("lms_followup_popped"), s.keysKey, &s.keys, keys);
    if (!guard)
        co_return true;
    // The count of unreadable follow-ups is passed on only when there are follow-ups among the
    // cards.
    QDialog *dialog = buildDialog(items, dueFu.isEmpty() ? 0 : s.followUpsSkipped, guard);
    QCoro::Task<int> running = dialog_run::run(dialog, guard);
    const int picked = co_await std::move(running);
    // An answer of 3 means items.at(2). The guard is tested again because the page can go away
    // while the dialog is open.
    if (picked > 0 && picked <= items.size() && guard) {
        const QJsonObject item = items.at(picked - 1);
        // Not awaited, so maybeShow returns and frees the busy flag without waiting for the target
        // to open.
        detach(notification_router::openNotificationTarget(guard, item));
    }
    co_return true;
}
