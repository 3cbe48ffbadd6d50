/*
 * Checks whether departed colleagues still hold leads, shows the dialog that hands them over and
 * records who was left unsettled. A check first passes a limit shared by the whole process, then
 * fetches the people and drops those snoozed for the day; the assignees are fetched only if
 * somebody remains. Inside the dialog, choices, errors and results go into maps keyed by person
 * id, and the cards are rebuilt from those maps. When the dialog ends, the people still waiting
 * are stored under a per-user key with the day's date, so later checks that day leave them out.
 */
#include "features/lms_dashboards/widgets/departed_leads_popup.h"

#include "core/async.h"
#include "core/json.h"
#include "core/net/record_path.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/leads/services/leads_service.h"
#include "features/lms_dashboards/widgets/reminder_popup.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace departed_pop {

constexpr qint64 kEveryMs = 5 * 60 * 1000;

// One copy serves the whole process, so the limit on attempts holds across callers, whatever
// widget they pass.
struct State
{
    bool busy = false;
    QDateTime lastAttempt;
    // While empty, the real UTC clock is used. A clock set here drives both the five-minute limit
    // and the day in the snooze entries.
    std::function<QDateTime()> now;
};

State &state()
{
    static State s;
    return s;
}

QDateTime now()
{
    return state().now ? state().now() : date_utils::nowUtc();
}

// Accepts a JSON number without a fraction: 7 and 7.0 give 7, while 7.5, the text "7" and a
// missing id give nothing.
std::optional<qint64> wholeId(const QJsonObject &o)
{
    const QJsonValue v = o.value(QStringLiteral("id"));
    if (v.isDouble() && std::floor(v.toDouble()) == v.toDouble())
        return qint64(v.toDouble());
    return std::nullopt;
}

// Reading in maybeShow() and writing in snooze() both get the key here, so the two cannot drift
// apart.
QCoro::Task<QString> snoozeStoreKey()
{
    QCoro::Task<QString> keying = TokenStorage::userScopedKey(QStringLiteral("lms_departed_snoozed"));
    const QString key = co_await std::move(keying);
    co_return key;
}

// Takes the list by value because the coroutine can suspend before it reads it, and a reference
// might then outlive the caller's list.
QCoro::Task<> snooze(QList<QJsonObject> people)
{
    const QString key = co_await snoozeStoreKey();
    // The day is read after the dialog has closed, not when the check began. A dialog opened on 3
    // March and closed on 4 March writes entries for 4 March.
    const QDate today = date_utils::istDate(now());
    const QString suffix = QLatin1Char('@') + today.toString(Qt::ISODate);
    QStringList kept;
    // Entries of other days are dropped, so the stored list does not grow from day to day. On 3
    // March 2026, "42@2026-03-03" stays and "42@2026-03-02" goes.
    for (const QString &entry : Preferences::instance().getStringList(key))
        if (entry.endsWith(suffix))
            kept.append(entry);
    for (const QJsonObject &p : people) {
        const QString k = DepartedLeadsPopup::snoozeKey(p, today);
        // Keeps a key from being stored twice, whether it was there already or the person is
        // repeated in the list.
        if (!kept.contains(k))
            kept.append(k);
    }
    Preferences::instance().setStringList(key, kept);
    Preferences::instance().sync();
}

// Clears the busy flag on leaving scope, so an early co_return or an exception also frees the
// check. As a local of the coroutine it lives until the dialog has closed and the snooze is
// written.
struct Busy
{
    ~Busy() { state().busy = false; }
};

} // namespace departed_pop

// Filtering and storing must both use this form, because entries are compared as plain text.
QString DepartedLeadsPopup::snoozeKey(const QJsonObject &person, const QDate &day)
{
    return json::text(person.value(QStringLiteral("id"))) + QLatin1Char('@') + day.toString(Qt::ISODate);
}

void DepartedLeadsPopup::setClock(std::function<QDateTime()> now)
{
    departed_pop::state().now = std::move(now);
}

// A clock given to setClock() stays in place.
void DepartedLeadsPopup::resetForTests()
{
    departed_pop::state().busy = false;
    departed_pop::state().lastAttempt = QDateTime();
}

// Runs one check from the limit to the stored snooze. When the dialog is shown, the task completes
// only after it has closed.
QCoro::Task<bool> DepartedLeadsPopup::maybeShow(QWidget *context)
{
    using namespace departed_pop;
    State &s = state();
    const QDateTime t = departed_pop::now();
    // An attempt at 10:00:00 blocks others until 10:05:00, when the difference reaches 300000 ms
    // and is no longer below the limit. An invalid lastAttempt means that there is nothing to wait
    // for.
    if (s.busy || (s.lastAttempt.isValid() && s.lastAttempt.msecsTo(t) < kEveryMs))
        co_return false;
    s.busy = true;
    // Must stay below the early return: a refused call would otherwise clear the flag of the check
    // that is still running.
    const Busy release;
    // Set before the fetch, so a failed fetch or an empty answer also counts as an attempt and
    // waits out the interval.
    s.lastAttempt = t;
    QPointer<QWidget> guard(context);
    std::optional<QList<QJsonObject>> list;
    try {
        QCoro::Task<QList<QJsonObject>> fetching = LeadsService::fetchDepartedHandover();
        QList<QJsonObject> got = co_await std::move(fetching);
        list = got;
    } catch (const std::exception &) {
    }
    if (!list)
        co_return false;
    const QString key = co_await snoozeStoreKey();
    const QStringList snoozedList = Preferences::instance().getStringList(key);
    const QSet<QString> snoozed(snoozedList.begin(), snoozedList.end());
    QList<QJsonObject> people;
    // People without a whole id are left out, since the dialog keys its maps by id and sends that
    // id with the hand-over. The day comes from t, the time at which this check began.
    for (const QJsonObject &p : *list)
        if (wholeId(p) && !snoozed.contains(snoozeKey(p, date_utils::istDate(t))))
            people.append(p);
    if (people.isEmpty())
        co_return false;
    QList<QJsonObject> assignees;
    bool assigneesFailed = false;
    try {
        QCoro::Task<QList<QJsonObject>> fetching = LeadsService::fetchLmsAssignees();
        QList<QJsonObject> got = co_await std::move(fetching);
        assignees = got;
    } catch (const std::exception &) {
        // This failure does not stop the pop-up: the dialog still opens, with nobody to choose and
        // a way to load the list again.
        assigneesFailed = true;
    }
    QCoro::Task<std::optional<QString>> naming = TokenStorage::getUsername();
    const std::optional<QString> stored = co_await std::move(naming);
    std::optional<QString> me;
    // Lower case is what findMyId() compares against. A blank name counts as unknown, and the
    // dialog then offers no "Me" entry.
    if (stored && !stored->trimmed().isEmpty())
        me = stored->trimmed().toLower();
    // During the awaits above the widget may have been deleted or another page may have come on
    // top. The attempt is then forgotten, so the next call can check at once instead of waiting
    // five minutes.
    if (!guard || !isOnTopRoute(guard)) {
        s.lastAttempt = QDateTime();
        co_return false;
    }
    auto *dialog = new DepartedLeadsDialog(people, assignees, me, assigneesFailed,
                                           &LeadsService::handOverDepartedLeads,
                                           &LeadsService::fetchLmsAssignees);
    // Starts as the full list, which is what counts if finished() is never emitted.
    QList<QJsonObject> waiting = people;
    // The lambda writes through a reference into this coroutine's frame, which stays alive while
    // the dialog is awaited. The list is copied out at finished() because the dialog pointer is
    // not used after run() returns.
    QObject::connect(dialog, &DepartedLeadsDialog::finished, dialog,
                     [dialog, &waiting](int) { waiting = dialog->waiting(); });
    QCoro::Task<int> running = dialog_run::run(dialog, guard);
    co_await std::move(running);
    // Only unsettled people are snoozed. An empty list still has a use, as it clears the entries
    // of other days.
    QCoro::Task<> snoozing = snooze(waiting);
    co_await std::move(snoozing);
    co_return true;
}

DepartedLeadsDialog::DepartedLeadsDialog(QList<QJsonObject> people, QList<QJsonObject> assignees,
                                         std::optional<QString> me, bool assigneesFailed,
                                         HandOver handOver, FetchAssignees fetchAssignees,
                                         QWidget *parent)
    : QDialog(parent), m_people(std::move(people)), m_assignees(std::move(assignees)),
      m_me(std::move(me)), m_assigneesFailed(assigneesFailed), m_handOver(std::move(handOver)),
      m_fetchAssignees(std::move(fetchAssignees))
{
    setObjectName(QStringLiteral("departedLeadsDialog"));
    setMaximumWidth(480);
    // Needs m_me and m_assignees, and must come before render(), whose choices put the user's own
    // entry first.
    findMyId();
    // One person gives "<name> has left", three give "3 people have left". The title is set once
    // and does not follow later hand-overs.
    m_title = m_people.size() == 1
                  ? json::text(m_people.first().value(QStringLiteral("name"))) + QStringLiteral(" has left")
                  : QString::number(m_people.size()) + QStringLiteral(" people have left");
    auto *col = new QVBoxLayout(this);
    m_column = col;
    col->setContentsMargins(18, 16, 18, 14);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(lm_look::label(QStringLiteral("👤"), lm_look::ui(16), lm_look::red, this));
    head->addWidget(lm_look::label(m_title, lm_look::display(16), lm_look::ink, this,
                                   QStringLiteral("departedTitle")),
                    1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("departedClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Later"));
    // Closing goes through done(), which emits finished(); that is where maybeShow() picks up the
    // people still waiting.
    connect(close, &QToolButton::clicked, this, [this] { done(0); });
    head->addWidget(close);
    col->addLayout(head);
    auto *intro = lm_look::label(QStringLiteral("Their leads have nobody working them. Hand them to someone "
                                                "else, or keep them yourself."),
                                 lm_look::ui(12.5), lm_look::muted, this);
    intro->setWordWrap(true);
    col->addWidget(intro);
    // Must come after the header and the intro have been added, because the failure line is
    // inserted at index 2, just below them.
    if (m_assigneesFailed)
        showAssigneesFailure(QStringLiteral("The list of people could not be loaded, so nobody "
                                            "can be chosen now."));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    m_cards = new QVBoxLayout(inner);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(8);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    auto *foot = new QHBoxLayout;
    m_note = lm_look::label(QString(), lm_look::ui(12), lm_look::muted, this, QStringLiteral("departedNote"));
    foot->addWidget(m_note, 1);
    m_close = lm_look::button(QString(), QString(), lm_look::brandBlue, false, this,
                              QStringLiteral("departedLater"));
    connect(m_close, &QPushButton::clicked, this, [this] { done(0); });
    foot->addWidget(m_close);
    col->addLayout(foot);
    // Comes last, since it fills m_cards and sets the texts of m_note and m_close.
    render();
}

void DepartedLeadsDialog::findMyId()
{
    // Reset first, so a reloaded list without the user's login does not leave an old id behind.
    m_myId.reset();
    if (!m_me)
        return;
    for (const QJsonObject &a : m_assignees) {
        if (json::text(a.value(QStringLiteral("login"))).trimmed().toLower() == *m_me) {
            // The first matching login ends the search, even if it has no whole id and m_myId
            // stays empty.
            m_myId = departed_pop::wholeId(a);
            return;
        }
    }
}

// The failed people list under the intro; Retry (off while it runs) asks for it again.
void DepartedLeadsDialog::showAssigneesFailure(const QString &why)
{
    ErrorRetryBlock::showLine(m_assigneesLine, this, why, [this](ErrorRetryBlock *line) {
        line->setObjectName(QStringLiteral("departedAssigneesFailed"));
        // Index 0 is the header row and 1 the intro, so the line lands above the cards.
        m_column->insertWidget(2, line);
        connect(line, &ErrorRetryBlock::retryRequested, this,
                [this] { detach(reloadAssignees()); });
    });
    // Retry is offered only with a fetch function and is off while m_assigneesLoading is set.
    // Callers must therefore update that flag before they call this method.
    if (m_assigneesLine) {
        m_assigneesLine->setRetryVisible(bool(m_fetchAssignees));
        m_assigneesLine->setRetryEnabled(!m_assigneesLoading);
    }
}

QCoro::Task<> DepartedLeadsDialog::reloadAssignees()
{
    // A second request during a running one is dropped, so two answers cannot overwrite each
    // other.
    if (!m_fetchAssignees || m_assigneesLoading)
        co_return;
    QPointer<DepartedLeadsDialog> self(this);
    m_assigneesLoading = true;
    // Shows the same message again just to turn Retry off while the fetch runs.
    showAssigneesFailure(m_assigneesLine ? m_assigneesLine->message() : QString());
    std::optional<QList<QJsonObject>> got;
    QString failure;
    try {
        QCoro::Task<QList<QJsonObject>> fetching = m_fetchAssignees();
        QList<QJsonObject> list = co_await std::move(fetching);
        got = list;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    // The dialog may have been deleted during the await, so no member is touched before this
    // check.
    if (!self)
        co_return;
    m_assigneesLoading = false;
    if (got) {
        m_assignees = *got;
        m_assigneesFailed = false;
        // After a failed first load the user's id was unknown; it has to be found before render()
        // builds the choices.
        findMyId();
        showAssigneesFailure(QString());
    } else {
        showAssigneesFailure(QStringLiteral("The list of people could not be loaded: ") + failure);
    }
    render();
    emit changed();
}

// Only an entry in m_done settles a person, so somebody whose hand-over failed or is still running
// counts as waiting and will be snoozed.
QList<QJsonObject> DepartedLeadsDialog::waiting() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &p : m_people)
        if (!m_done.contains(departed_pop::wholeId(p).value_or(0)))
            out.append(p);
    return out;
}

// Each entry pairs a label with the user id that handOver() receives. With the user as 5, the
// departed person as 9 and assignees 5, 7 and 9, the result is "Me (keep them)" for 5, then the
// name of 7.
QList<QPair<QString, qint64>> DepartedLeadsDialog::itemsFor(const QJsonObject &person) const
{
    QList<QPair<QString, qint64>> out;
    if (m_assigneesFailed)
        return out;
    const std::optional<qint64> departed = departed_pop::wholeId(person);
    if (m_myId)
        out.append({QStringLiteral("Me (keep them)"), *m_myId});
    for (const QJsonObject &a : m_assignees) {
        const std::optional<qint64> id = departed_pop::wholeId(a);
        // The user already stands first, and the departed person cannot take over their own leads.
        // An unknown m_myId excludes nobody here, because id is known to hold a value by then.
        if (!id || id == m_myId || id == departed)
            continue;
        QString label = json::text(a.value(QStringLiteral("name")));
        if (label.isEmpty())
            label = json::text(a.value(QStringLiteral("username")));
        out.append({label, *id});
    }
    return out;
}

QString DepartedLeadsDialog::whenText(const QJsonObject &person)
{
    // Only a JSON true counts, and it wins over the date; 1 or "true" goes on to the date below.
    if (person.value(QStringLiteral("leaving_today")) == QJsonValue(true))
        return QStringLiteral("Last working day today");
    // The first ten characters are enough for a timestamp: "2026-03-03T09:00:00" gives 3 Mar 2026.
    // A missing or malformed date falls through to the last text.
    const QDate d = QDate::fromString(json::text(person.value(QStringLiteral("last_working_day"))).left(10),
                                      Qt::ISODate);
    if (d.isValid())
        return QStringLiteral("Last working day ") + QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy"));
    return QStringLiteral("Has left");
}

// Sends one person's leads to toUser and files the outcome in m_done or m_errors, from which
// render() draws the card.
QCoro::Task<> DepartedLeadsDialog::handOver(qint64 personId, qint64 toUser)
{
    QPointer<DepartedLeadsDialog> self(this);
    // Set before the first render, which turns both controls of the card off, so a second click
    // cannot send the same hand-over again.
    m_busy[personId] = true;
    m_errors.remove(personId);
    render();
    // The name is settled before the await, so a reload of the assignees in the meantime does not
    // change it. "them" remains when the id is not in the list or has no name.
    QString name = QStringLiteral("them");
    if (m_myId && toUser == *m_myId) {
        name = QStringLiteral("you");
    } else {
        for (const QJsonObject &a : m_assignees) {
            if (departed_pop::wholeId(a) == toUser) {
                QString n = json::text(a.value(QStringLiteral("name")));
                if (n.isEmpty())
                    n = json::text(a.value(QStringLiteral("username")));
                if (!n.isEmpty())
                    name = n;
                break;
            }
        }
    }
    std::optional<qint64> moved;
    QString failure;
    try {
        QCoro::Task<qint64> sending = m_handOver(personId, toUser);
        const qint64 got = co_await std::move(sending);
        moved = got;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self)
        co_return;
    m_busy[personId] = false;
    // A count of 0 is still an answer and settles the person, as "0 leads handed to you".
    if (moved)
        m_done[personId] = (*moved == 1 ? QStringLiteral("1 lead") : QString::number(*moved) + QStringLiteral(" leads")) +
                           QStringLiteral(" handed to ") + name;
    else
        m_errors[personId] = failure;
    render();
    emit changed();
}

// Rebuilds every card from the members. Whatever must survive a rebuild has to be kept in a
// member, not in a widget.
void DepartedLeadsDialog::render()
{
    // Deletion is deferred because this can run inside the click of a button that sits in one of
    // the old cards.
    clearLayout(m_cards, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_cards->parentWidget();
    for (const QJsonObject &p : m_people) {
        // Falls back to 0 just as waiting() does, so both look a person up under the same key.
        const qint64 id = departed_pop::wholeId(p).value_or(0);
        const bool done = m_done.contains(id);
        auto *card = new QFrame(host);
        card->setObjectName(QStringLiteral("departedCard"));
        card->setProperty("personId", id);
        card->setStyleSheet(QStringLiteral("QFrame#departedCard{background:%1;border:1px solid %2;border-radius:12px;}")
                                .arg(done ? QStringLiteral("#F0FDF4") : QStringLiteral("#FEF2F2"),
                                     done ? QStringLiteral("#BBF7D0") : QStringLiteral("#FECACA")));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(12, 10, 12, 10);
        auto *top = new QHBoxLayout;
        top->addWidget(lm_look::label(done ? QStringLiteral("✓") : QStringLiteral("👤"), lm_look::ui(14, 700),
                                      done ? lm_look::green : lm_look::red, card));
        QString title = json::text(p.value(QStringLiteral("name")));
        const QString code = json::text(p.value(QStringLiteral("employee_code")));
        if (!code.isEmpty())
            title += QStringLiteral(" · ") + code;
        auto *texts = new QVBoxLayout;
        texts->addWidget(lm_look::label(title, lm_look::ui(13, 700), lm_look::ink, card));
        if (done) {
            texts->addWidget(lm_look::label(m_done.value(id), lm_look::ui(12, 600), lm_look::green, card,
                                            QStringLiteral("departedDone")));
        } else {
            const qint64 open = qint64(json::decimal(p, QStringLiteral("open_leads")));
            texts->addWidget(lm_look::label(whenText(p) + QStringLiteral(" · ") +
                                                (open == 1 ? QStringLiteral("1 open lead")
                                                           : QString::number(open) + QStringLiteral(" open leads")),
                                            lm_look::ui(12), lm_look::muted, card, QStringLiteral("departedWhen")));
        }
        top->addLayout(texts, 1);
        col->addLayout(top);
        if (!done) {
            auto *row = new QHBoxLayout;
            auto *choice = new QComboBox(card);
            choice->setObjectName(QStringLiteral("departedChoice"));
            choice->setPlaceholderText(QStringLiteral("Hand over to…"));
            for (const auto &[label, value] : itemsFor(p))
                choice->addItem(label, value);
            // Brings back the choice made before the rebuild; -1 shows the placeholder. The
            // handlers are connected further down, so restoring the choice does not set them off.
            choice->setCurrentIndex(m_chosen.contains(id) ? choice->findData(m_chosen.value(id)) : -1);
            const bool busy = m_busy.value(id);
            // Also off when there is nobody to offer, as after a failed load of the assignees.
            choice->setEnabled(!busy && choice->count() > 0);
            connect(choice, &QComboBox::currentIndexChanged, this, [this, id, choice](int) {
                if (choice->currentData().isValid())
                    m_chosen[id] = choice->currentData().toLongLong();
            });
            row->addWidget(choice, 1);
            auto *go = lm_look::button(busy ? QStringLiteral("…") : QStringLiteral("Hand over"), QString(),
                                       lm_look::brandBlue, true, card, QStringLiteral("departedHandOver"));
            go->setEnabled(!busy && m_chosen.contains(id));
            // Choosing an entry does not call render(), so this connection is what turns the
            // button on.
            connect(choice, &QComboBox::currentIndexChanged, go, [go, busy](int i) { go->setEnabled(!busy && i >= 0); });
            connect(go, &QPushButton::clicked, this, [this, id] {
                if (m_chosen.contains(id))
                    detach(handOver(id, m_chosen.value(id)));
            });
            row->addWidget(go);
            col->addLayout(row);
            if (m_errors.contains(id))
                col->addWidget(lm_look::label(m_errors.value(id), lm_look::ui(12, 600), lm_look::red, card,
                                              QStringLiteral("departedError")));
        }
        m_cards->addWidget(card);
    }
    m_cards->addStretch(1);
    // The button says "Done" only once each person has an entry in m_done; a failed hand-over
    // keeps it at "Later".
    const bool anyWaiting = !waiting().isEmpty();
    m_note->setText(anyWaiting ? QStringLiteral("Later asks again tomorrow.") : QStringLiteral("All handed over."));
    m_close->setText(anyWaiting ? QStringLiteral("Later") : QStringLiteral("Done"));
}
