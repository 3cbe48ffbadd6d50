/*
 * Shows email change requests and account emails on two tabs, and lets a super user approve,
 * reject, set or remove an address. Entry runs from the constructor through the super user check
 * to the load, which fetches both lists; tabs, filter chips and search then narrow them in memory.
 * Page changes go through a full render, except that typing in the search field replaces just the
 * view under the toolbar. The four actions each confirm first and then meet in one routine, which
 * marks a card busy, sends through the send guard and reloads. Because the work is done in
 * coroutines, the code looks again after a wait whether the screen still exists before it touches
 * members.
 */
#include "features/users/screens/email_link_requests_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/spinner.h"
#include "features/auth/services/account_service.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/users/widgets/user_list_host.h"
#include "features/users/widgets/user_ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kMailAmber = palette::amber700;
constexpr QRgb kMailGreen = 0xFF0E9F6E;
constexpr QRgb kMailBlue = 0xFF2563EB;
constexpr QRgb kMailGrey = 0xFF64748B;
// From this many loaded accounts on, the Accounts tab warns that the list may be cut short. The
// warning's text spells out the same 500, so the two must change together.
constexpr int kMailAccountCap = 500;

// Hands out a reference to one function-local static, so the setter and the reader share the same
// clock. It starts empty, which means the system time is used.
std::function<QDateTime()> &mailClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime mailNow()
{
    return mailClock() ? mailClock()() : QDateTime::currentDateTimeUtc();
}

QString mailText(const QJsonValue &v)
{
    return person_name::str(v);
}

QString mailName(const QJsonObject &o)
{
    return person_name::personName(o, QStringLiteral("full_name"), QStringLiteral("username"),
                                   QStringLiteral("this account"));
}

// The request's linked address: only when the account already has one.
QString mailCurrent(const QJsonObject &request)
{
    // The comparison is strict: a missing field, the number 1 or the text "true" does not count as
    // linked. The request is then treated as a first link, and its current address is left off the
    // card and the dialogs.
    return request.value(QLatin1String("email_linked")) == QJsonValue(true)
               ? mailText(request.value(QLatin1String("current_email")))
               : QString();
}

// Callers use an empty result as the sign that the account has no request waiting, so this one
// field drives the PENDING filter, the card's note and the wording in the dialogs.
QString mailPending(const QJsonObject &account)
{
    return mailText(account.value(QLatin1String("pending_email")));
}

// A missing id, or one that is not a whole JSON number, comes back as 0. The id goes into the
// server calls, the busy keys and the object names of cards and buttons.
qint64 mailId(const QJsonObject &o)
{
    return o.value(QLatin1String("id")).toInteger();
}

// The returned widget has no parent yet; the caller's layout takes it over. The pill passed in
// becomes a child of the header through the row layout, so it must not be used for a second
// header.
QWidget *mailHeader(const QJsonObject &person, QWidget *pill)
{
    auto *head = new QWidget;
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new WfAvatar(person, 40));
    row->addWidget(new WfIdentity(person, 14), 1);
    row->addWidget(pill, 0, Qt::AlignTop);
    return head;
}

QWidget *mailAddressLine(const QString &label, const QString &address, bool bold)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *caption = hr_look::label(label.toUpper(), 10.5, hr_look::slate, theme::weightBold);
    // One fixed caption width makes the addresses of "Current" and "New" start at the same x, one
    // under the other.
    caption->setFixedWidth(64);
    row->addWidget(caption);
    QLabel *value = hr_look::label(address.isEmpty() ? QStringLiteral("—") : address, 13,
                                   hr_look::ink, bold ? theme::weightBold : theme::weightRegular);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(value, 1);
    return line;
}

// Turns a server call without a result into the outcome the send guard works with. An exception
// from the call leaves through the co_await, so "done" is returned only when the call finished
// normally. The callable is taken by value, which keeps it alive in the coroutine frame while the
// call is suspended.
QCoro::Task<send::Outcome> mailSend(std::function<QCoro::Task<>()> call)
{
    co_await call();
    co_return send::Outcome::done();
}

QFrame *mailRule()
{
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(hr_look::color(hr_look::line).name()));
    return rule;
}

} // namespace

// The clock is shared by the whole process, not held per screen. Passing an empty function goes
// back to the system time. It affects the waiting days on request cards from the next time those
// are built.
void EmailLinkRequestsScreen::setClock(std::function<QDateTime()> clock)
{
    mailClock() = std::move(clock);
}

bool EmailLinkRequestsScreen::isEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text.trimmed().toLower()).hasMatch();
}

QString EmailLinkRequestsScreen::accountEmail(const QJsonObject &account)
{
    return mailText(account.value(QLatin1String("email")));
}

// Both the flag and an address are needed. An account that has an address without the flag counts
// as not linked, and its card explains that the address can't be used for sign-in.
bool EmailLinkRequestsScreen::isLinked(const QJsonObject &account)
{
    return account.value(QLatin1String("email_linked")) == QJsonValue(true) &&
           !accountEmail(account).isEmpty();
}

// PENDING looks at the request and the other two at the link, so an account can match two filters:
// a linked one that asked for a change counts under both PENDING and LINKED. The chip counts can
// therefore add up to more than the number of accounts. A value not named here, "ALL" included,
// lets the account through.
bool EmailLinkRequestsScreen::matches(const QJsonObject &account, const QString &filter)
{
    if (filter == u"PENDING")
        return !mailPending(account).isEmpty();
    if (filter == u"LINKED")
        return isLinked(account);
    if (filter == u"UNLINKED")
        return !isLinked(account);
    return true;
}

std::optional<int> EmailLinkRequestsScreen::waitingDays(const QString &text, const QDateTime &now)
{
    // India calendar days, as the asset requests count them; a time without a zone is India's.
    const std::optional<int> offset = date_utils::istDayOffset(date_utils::parseMoment(text), now);
    if (!offset)
        return std::nullopt;
    // The offset runs from now to the moment, so a request made three days ago arrives as -3 and
    // is returned as 3. One made today gives 0, which the card does not show.
    return -*offset;
}

bool EmailLinkRequestsScreen::maySave(const QJsonObject &account, const QString &typed)
{
    const QString t = typed.trimmed().toLower();
    if (!isEmail(t))
        return false;
    return !isLinked(account) || t != accountEmail(account).toLower();
}

// The order matters: the root layout, the list host and the search field must exist before the
// first render, which uses them. The super user check is put off to the event loop, so the
// constructor returns with a page already in place.
EmailLinkRequestsScreen::EmailLinkRequestsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("emailLinkRequestsScreen"));
    m_send =
        new send::SendGuard(this, {QStringLiteral("the email change"), QStringLiteral("saved")});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
    });
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The lists' loaded states; the page around them is rebuilt on every render.
    m_lists = std::make_unique<UserListHost>(this, QStringLiteral("No accounts or requests yet"),
                                             [this] { detach(load()); });
    m_listState = m_lists->state();
    // The field is made once and belongs to the screen, hidden until the Accounts toolbar takes it
    // in. That way its text outlives the pages that are rebuilt around it. A change in it
    // refreshes the tab view only.
    m_search = new AssetSearchField(
        QStringLiteral("Search name, login or email"), [this](const QString &) { refreshTab(); },
        this);
    m_search->setObjectName(QStringLiteral("emailSearch"));
    m_search->hide();
    auto *reload = new QShortcut(QKeySequence::Refresh, this);
    // The refresh key does nothing while a load is running, in line with the header's reload
    // button, which is built with the same loading flag.
    connect(reload, &QShortcut::activated, this, [this] {
        if (!m_loading)
            detach(load());
    });
    render();
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(enter());
    });
}

// Settles who may use the screen before any list is asked for. The flag starts out false and a
// failed read is swallowed, so an error while reading it ends in the Access Denied page rather
// than in an open one.
QCoro::Task<> EmailLinkRequestsScreen::enter()
{
    QPointer<EmailLinkRequestsScreen> self(this);
    bool superUser = false;
    try {
        superUser = co_await TokenStorage::isSuperUser();
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    // Must be cleared before the load below, which returns at once while the check is still marked
    // as running.
    m_checking = false;
    m_denied = !superUser;
    if (m_denied) {
        m_loading = false;
        render();
        co_return;
    }
    co_await load();
}

EmailLinkRequestsScreen::~EmailLinkRequestsScreen() = default;

// Choosing the current tab again is ignored, which spares a rebuild. Otherwise the whole page is
// rendered, because the toolbar differs between tabs: only Accounts has the search field and the
// chips.
void EmailLinkRequestsScreen::setTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    render();
}

void EmailLinkRequestsScreen::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    render();
}

// An account has to pass both the chip and the search, and the order of the loaded list is kept.
// The query is looked up as one piece of text, without case, in the person's search text, the
// address and the pending address. An empty query lets through what the chip allows.
QList<QJsonObject> EmailLinkRequestsScreen::visibleAccounts() const
{
    const QString query = m_search->text().trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &a : m_accounts) {
        if (!matches(a, m_filter))
            continue;
        const QString hay = (person_name::personHaystack(a) + QLatin1Char(' ') + accountEmail(a) +
                             QLatin1Char(' ') + mailPending(a))
                                .toLower();
        if (query.isEmpty() || hay.contains(query))
            out << a;
    }
    return out;
}

// Fetches both lists and puts them in place together, so the tabs never show one new list beside
// one old one. It refuses to run before the super user check is over or after it was denied. The
// outcome goes to the members, not to the caller: an error is left in m_error, where checkSettled
// reads it.
QCoro::Task<> EmailLinkRequestsScreen::load()
{
    if (m_checking || m_denied)
        co_return;
    QPointer<EmailLinkRequestsScreen> self(this);
    // Both lists again (tabs and search narrow them in memory): a failed reload keeps them on
    // show, not current.
    const int load = m_listState->beginReload();
    m_loading = true;
    render();
    // Both at once; either failing fails the load.
    auto requestsTask = AccountService::listEmailRequests();
    auto accountsTask = AccountService::listEmailManage();
    QList<QJsonObject> requests;
    QList<QJsonObject> accounts;
    QString failure;
    // A QCoro task starts when it is created, so both requests are already under way here and
    // awaiting them in turn costs no extra time. The second is awaited even when the first has
    // failed.
    try {
        json::ListResult<QJsonObject> got = co_await std::move(requestsTask);
        requests = std::move(got.items);
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    try {
        json::ListResult<QJsonObject> got = co_await std::move(accountsTask);
        accounts = std::move(got.items);
    } catch (const std::exception &e) {
        // The first failure's text is kept; the accounts' error is used only when the requests
        // came through.
        if (failure.isEmpty())
            failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    // Leaves without touching the loading flag or the lists: a newer run has set them for itself,
    // and a destroyed screen has none. The pointer has to be tested first, since the other two
    // tests read members.
    if (!self || !m_listState->isCurrent(load) || !m_live->isLive())
        co_return;
    if (failure.isEmpty()) {
        // Sorted once here, so the views can use the list as it comes. The stable sort keeps
        // accounts with equal keys in the order the server sent them, and they don't swap places
        // between reloads.
        std::stable_sort(accounts.begin(), accounts.end(),
                         [](const QJsonObject &a, const QJsonObject &b) {
                             return person_name::personSortKey(a) < person_name::personSortKey(b);
                         });
        m_requests = requests;
        m_accounts = accounts;
        m_error.reset();
        // The toolbar leaves out a chip with no matches. If the last waiting request was just
        // approved while PENDING was chosen, the list would be empty with no chip shown as
        // selected, so the filter goes back to ALL.
        if (m_filter != u"ALL" &&
            std::none_of(m_accounts.begin(), m_accounts.end(),
                         [this](const QJsonObject &a) { return matches(a, m_filter); }))
            m_filter = QStringLiteral("ALL");
        m_loading = false;
        render();
        // The count covers both lists, so it is zero only when there are neither requests nor
        // accounts.
        m_listState->succeed(load, m_requests.size() + m_accounts.size());
        co_return;
    }
    m_error = failure;
    m_loading = false;
    // Reported before the phase is read below, because the phase after the failure tells whether
    // earlier lists are still on show. The render comes last, so it sees both the phase and the
    // lists as they now stand.
    m_listState->fail(load, failure);
    // A failed first load leaves no lists behind the error block.
    if (m_listState->phase() != LoadedStateView::Phase::Stale) {
        m_requests.clear();
        m_accounts.clear();
    }
    render();
}

// Answers the send guard's question whether a change took effect, by loading the lists again and
// looking at them. For a request, found means that its id is no longer waiting. For an account,
// the address must now be as wanted. When the lists can't tell, the answer is unknown, which is
// kept apart from not found.
QCoro::Task<send::CheckResult> EmailLinkRequestsScreen::checkSettled(Settled settled, qint64 id,
                                                                     QString email)
{
    QPointer<EmailLinkRequestsScreen> self(this);
    // Cleared first so that an error seen after the load comes from this load and not from an
    // earlier one.
    m_error.reset();
    co_await load();
    if (!self)
        co_return send::CheckResult::unknown(QString());
    if (m_error)
        co_return send::CheckResult::unknown(*m_error);
    if (settled == Settled::RequestGone) {
        const bool waiting = std::any_of(m_requests.begin(), m_requests.end(),
                                         [id](const QJsonObject &r) { return mailId(r) == id; });
        if (waiting)
            co_return send::CheckResult::notFound();
        co_return send::CheckResult::found();
    }
    for (const QJsonObject &a : std::as_const(m_accounts)) {
        if (mailId(a) != id)
            continue;
        // An empty address stands for a removal, so the account must now be unlinked. Otherwise it
        // must be linked to exactly this address; only the listed side is lower-cased here, so the
        // caller has to pass the address in lower case already, as setEmail does.
        const bool now =
            email.isEmpty() ? !isLinked(a) : isLinked(a) && accountEmail(a).toLower() == email;
        if (now)
            co_return send::CheckResult::found(a);
        co_return send::CheckResult::notFound();
    }
    co_return send::CheckResult::unknown(QStringLiteral("the account is no longer listed"));
}

// The shared path of the four actions. The key, such as "request:12" or "account:7", names the
// card that shows a spinner, and while it is set the buttons on the other cards are disabled.
// Arguments are taken by value because they must last through the waits. The success text appears
// only when the outcome is good.
QCoro::Task<> EmailLinkRequestsScreen::act(QString key, std::function<QCoro::Task<>()> call,
                                           QString success, Settled settled, qint64 id,
                                           QString email)
{
    if (m_send->isBusy() || m_denied || m_checking)
        co_return;
    QPointer<EmailLinkRequestsScreen> self(this);
    m_busy = key;
    render();
    // The step and the check hold copies of what they need, so neither depends on the card or
    // dialog that started the action.
    const send::SendStep step = [call](QString) { return mailSend(call); };
    const send::CheckStep check = [this, settled, id, email] {
        return checkSettled(settled, id, email);
    };
    // The address is part of the print, so setting one address and then another on the same
    // account gives two different prints, although the key is the same.
    const QByteArray print = send::fingerprint(key.toUtf8() + '\n' + email.toUtf8());
    const send::Outcome outcome = co_await m_send->run(print, step, check);
    if (!self)
        co_return;
    if (outcome.ok()) {
        workforce_ui::wfSnack(this, success);
        // When the outcome was confirmed by the check, checkSettled has already loaded the lists,
        // and a second load would only repeat it.
        if (!outcome.confirmedByCheck)
            co_await load();
    }
    // Tested again because the load above is one more wait in which the screen can go away.
    if (!self || !m_live->isLive())
        co_return;
    // Cleared after good and failed outcomes alike; until the render that follows, the buttons
    // stay disabled.
    m_busy.reset();
    render();
}

// Takes the request by value: the list it came from may be replaced by a reload while the dialog
// is open. After the answer both the screen and its live state are tested, so a dialog that
// outlasts the page sends nothing.
QCoro::Task<> EmailLinkRequestsScreen::approve(QJsonObject request)
{
    if (m_send->isBusy())
        co_return;
    QPointer<EmailLinkRequestsScreen> self(this);
    const QString name = mailName(request);
    const QString wanted = mailText(request.value(QLatin1String("requested_email")));
    const QString current = mailCurrent(request);
    workforce_ui::ConfirmOptions o;
    o.title = QStringLiteral("Approve this email?");
    o.confirmLabel = QStringLiteral("Approve & link");
    o.icon = QStringLiteral("mark_email_read");
    o.tint = hr_look::color(kMailGreen);
    // A first link and a replacement have different effects, so the text follows whether the
    // account already has a linked address, and names the old one if it does.
    o.message = current.isEmpty()
                    ? wanted + QStringLiteral(" becomes the email for ") + name +
                          QStringLiteral(". They can sign in with it and reset their password "
                                         "through it, HRMS mail goes there, and a confirmation "
                                         "is sent to it.")
                    : wanted + QStringLiteral(" replaces ") + current +
                          QStringLiteral(" as the email for ") + name +
                          QStringLiteral(". Sign-in by email, password reset codes and HRMS mail "
                                         "move to the new address, and a confirmation is sent "
                                         "to it.");
    const bool yes = co_await workforce_ui::wfConfirm(this, o);
    if (!yes || !self || !m_live->isLive())
        co_return;
    const qint64 id = mailId(request);
    // Named first: temporaries in a co_await argument list are not safe with this compiler.
    const QString actKey = QStringLiteral("request:") + QString::number(id);
    std::function<QCoro::Task<>()> actCall = [id] { return AccountService::approveEmailRequest(id); };
    const QString actSuccess =
        wanted + QStringLiteral(" is linked to ") + name + QStringLiteral(".");
    const QString noEmail;
    co_await act(actKey, actCall, actSuccess, Settled::RequestGone, id, noEmail);
}

// Takes the same course as approve, down to the key, so the same card shows the spinner. The
// linked address is not changed, and the question says which one stays.
QCoro::Task<> EmailLinkRequestsScreen::reject(QJsonObject request)
{
    if (m_send->isBusy())
        co_return;
    QPointer<EmailLinkRequestsScreen> self(this);
    const QString name = mailName(request);
    const QString current = mailCurrent(request);
    workforce_ui::ConfirmOptions o;
    o.title = QStringLiteral("Reject this request?");
    o.confirmLabel = QStringLiteral("Reject request");
    o.icon = QStringLiteral("block");
    o.tint = hr_look::color(hr_look::danger);
    o.message = current.isEmpty()
                    ? name + QStringLiteral(" stays without a linked email.")
                    : name + QStringLiteral(" keeps ") + current + QStringLiteral(".");
    const bool yes = co_await workforce_ui::wfConfirm(this, o);
    if (!yes || !self || !m_live->isLive())
        co_return;
    const qint64 id = mailId(request);
    // Named first: temporaries in a co_await argument list are not safe with this compiler.
    const QString actKey = QStringLiteral("request:") + QString::number(id);
    std::function<QCoro::Task<>()> actCall = [id] { return AccountService::rejectEmailRequest(id); };
    const QString actSuccess = QStringLiteral("Request rejected.");
    const QString noEmail;
    co_await act(actKey, actCall, actSuccess, Settled::RequestGone, id, noEmail);
}

// Takes the address off the account. The question also mentions the pending request when there is
// one, as that is rejected along with it.
QCoro::Task<> EmailLinkRequestsScreen::removeEmail(QJsonObject account)
{
    if (m_send->isBusy())
        co_return;
    QPointer<EmailLinkRequestsScreen> self(this);
    const QString name = mailName(account);
    const QString message =
        accountEmail(account) + QStringLiteral(" is taken off the account for ") + name +
        (mailPending(account).isEmpty()
             ? QString()
             : QStringLiteral(" and their pending request is rejected")) +
        QStringLiteral(". They can no longer sign in with it or reset their password through it, "
                       "and are asked to link a new one at their next login.");
    const bool yes = co_await workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Remove this email?"), message, QStringLiteral("Remove email"));
    if (!yes || !self || !m_live->isLive())
        co_return;
    const qint64 id = mailId(account);
    // Named first: temporaries in a co_await argument list are not safe with this compiler.
    const QString actKey = QStringLiteral("account:") + QString::number(id);
    std::function<QCoro::Task<>()> actCall = [id] { return AccountService::removeEmailForUser(id); };
    const QString actSuccess = QStringLiteral("Email removed from ") + name + QStringLiteral(".");
    // An empty address tells checkSettled that the account is expected to end up without a link.
    const QString noEmail;
    co_await act(actKey, actCall, actSuccess, Settled::AccountEmail, id, noEmail);
}

// Goes through two dialogs: the first takes the address, the second names the person and the
// effect. Nothing is sent until both are accepted, and leaving either one ends the action without
// a message.
QCoro::Task<> EmailLinkRequestsScreen::setEmail(QJsonObject account)
{
    if (m_send->isBusy())
        co_return;
    QPointer<EmailLinkRequestsScreen> self(this);
    const QString name = mailName(account);
    const QString old = accountEmail(account);
    const QString pending = mailPending(account);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    QLabel *lead = hr_look::label(
        QStringLiteral(
            "Linked straight away — no code and no request. They can sign in with it and "
            "reset their password through it, and a confirmation is sent to it."),
        12.5, hr_look::slate);
    lead->setWordWrap(true);
    col->addWidget(lead);
    col->addWidget(
        hr_look::label(QStringLiteral("Email"), 12.5, hr_look::slateDark, theme::weightSemiBold));
    auto *field = new QLineEdit(old);
    field->setObjectName(QStringLiteral("emailField"));
    field->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    field->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    col->addWidget(field);
    if (!pending.isEmpty()) {
        QLabel *note =
            hr_look::label(QStringLiteral("Saving also settles their pending request for ") +
                               pending + QStringLiteral("."),
                           12, hr_look::warning);
        note->setWordWrap(true);
        col->addWidget(note);
    }
    WfFormDialog::Options o;
    o.title =
        (old.isEmpty() ? QStringLiteral("Set email for ") : QStringLiteral("Change email for ")) +
        name;
    o.icon = old.isEmpty() ? QStringLiteral("add_link") : QStringLiteral("edit");
    o.content = content;
    // Qt reads a single "&" in button text as a shortcut marker, so it is doubled to show one. The
    // same text is given again by sync and has to match.
    o.submitLabel = QStringLiteral("Save && link");
    // The dialog is a child of the screen and can be destroyed with it during the wait. The
    // guarded pointer turns null then, which also tells that the field inside it is gone.
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, this);
    dialog->setObjectName(QStringLiteral("setEmailDialog"));
    // The frame's white card is drawn by a sheet keyed to the object name.
    dialog->setStyleSheet(
        QStringLiteral("QDialog#setEmailDialog { background: white; border-radius: 16px; }"));
    // Runs on each edit and once before the dialog opens. The submit handler is set only while the
    // typed address may be saved; otherwise an empty one is passed. An account that is linked
    // therefore opens without a handler until its address is changed.
    const auto sync = [dialog, field, account] {
        if (!dialog)
            return;
        if (maySave(account, field->text()))
            dialog->setSubmit(QStringLiteral("Save && link"), [dialog] { dialog->accept(); });
        else
            dialog->setSubmit(QStringLiteral("Save && link"), {});
    };
    connect(field, &QLineEdit::textChanged, dialog, sync);
    // The Return key does not go through the submit handler, so it makes the same test itself.
    connect(field, &QLineEdit::returnPressed, dialog, [dialog, field, account] {
        if (dialog && maySave(account, field->text()))
            dialog->accept();
    });
    sync();
    field->setFocus();
    const int answer = co_await workforce_ui::wfShowDialog(dialog, this);
    QString typed;
    // The field is read before the dialog is released. If the dialog is gone, the text stays empty
    // and the maySave test below ends the action.
    if (dialog) {
        typed = field->text();
        dialog->deleteLater();
    }
    if (answer != QDialog::Accepted || !self || !m_live->isLive() || !maySave(account, typed))
        co_return;
    // Brought to the form that maySave has judged; checkSettled relies on the lower case when it
    // compares.
    const QString email = typed.trimmed().toLower();
    // Another person's sign-in address changes here: say whose, and that the old one is told.
    const QString login = mailText(account.value(QLatin1String("username")));
    workforce_ui::ConfirmOptions c;
    c.title = QStringLiteral("Link this email to ") + name + QStringLiteral("?");
    c.confirmLabel = QStringLiteral("Link email");
    c.icon = QStringLiteral("alternate_email");
    // The login follows in brackets only if it adds something: "Ann Lee (alee)", but just "alee"
    // when the name shown is the login itself. The sentence about the old address is left out when
    // there was none or when only the case differs.
    c.message =
        email + QStringLiteral(" becomes the sign-in email of ") + name +
        (login.isEmpty() || login == name ? QString()
                                          : QStringLiteral(" (") + login + QStringLiteral(")")) +
        QStringLiteral(".") +
        (old.isEmpty() || old.toLower() == email
             ? QString()
             : QStringLiteral(" The server tells ") + old +
                   QStringLiteral(" that the address has changed."));
    const bool yes = co_await workforce_ui::wfConfirm(this, c);
    if (!yes || !self || !m_live->isLive())
        co_return;
    const qint64 id = mailId(account);
    // Named first: temporaries in a co_await argument list are not safe with this compiler.
    const QString actKey = QStringLiteral("account:") + QString::number(id);
    std::function<QCoro::Task<>()> actCall = [id, email] {
        return AccountService::setEmailForUser(id, email);
    };
    const QString actSuccess =
        email + QStringLiteral(" is linked to ") + name + QStringLiteral(".");
    co_await act(actKey, actCall, actSuccess, Settled::AccountEmail, id, email);
}

int EmailLinkRequestsScreen::sideMargin() const
{
    return m_lists->sideMargin();
}

int EmailLinkRequestsScreen::innerWidth() const
{
    return m_lists->innerWidth();
}

// Sums up what in the layout depends on the width: the number of card columns, whether tabs and
// search share a row, the long or short tab title, and the side margin. The limits 1320, 880, 820
// and 480 are repeated where those parts are built, so a limit changed in one place must be
// changed here too, or a resize past it would not redraw.
QString EmailLinkRequestsScreen::layoutKey() const
{
    const int w = innerWidth();
    return QStringLiteral("%1/%2/%3/%4")
        .arg(w >= 1320  ? 3
             : w >= 880 ? 2
                        : 1)
        .arg(w >= 820)
        .arg(w >= 480)
        .arg(sideMargin());
}

// Renders only when a limit is crossed. Going from 900 to 1000 wide at the same margin leaves the
// key as it is and the page stands; going on to 1320 changes two columns to three and rebuilds it.
void EmailLinkRequestsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (layoutKey() != m_layoutKey)
        render();
}

// Builds the page anew from the members, so callers set their state first and then call this. The
// list state view and the search field are taken out of the old page before it is replaced, and
// the search field's focus is carried over to the new one.
void EmailLinkRequestsScreen::render()
{
    // The loaded states outlive the page.
    const bool searchFocused = m_lists->takePage(m_page, m_search);
    // The host belongs to the page being replaced. With it null, refreshTab does nothing until
    // content() has set the new one.
    m_tabHost = nullptr;
    // Records the layout being drawn, which is what resizeEvent compares against.
    m_layoutKey = layoutKey();
    WorkforceScaffold::Options options;
    options.title = QStringLiteral("Email Management");
    options.subtitle =
        QStringLiteral("Approve address changes and keep every account's email right");
    HeaderIconButton *reload = m_lists->reloadButton(!m_loading, [this] { detach(load()); });
    if (!m_denied)
        options.actions = {reload};
    else
        reload->deleteLater();
    const bool hasData = !m_requests.isEmpty() || !m_accounts.isEmpty();
    // The figures are left out when there is nothing loaded to count, during a first load or after
    // it failed. After a good load of two empty lists they do appear, as zeros.
    if (!m_denied && !(m_loading && !hasData) && !(m_error && !hasData)) {
        const int linked = int(std::count_if(m_accounts.begin(), m_accounts.end(),
                                             [](const QJsonObject &a) { return isLinked(a); }));
        const int total = int(m_accounts.size());
        options.stats << WfStat{
            QString::number(m_requests.size()), QStringLiteral("awaiting approval"),
            m_requests.isEmpty() ? std::optional<QColor>() : hr_look::color(palette::amber400)};
        options.stats << WfStat{QString::number(linked), QStringLiteral("linked"), {}};
        options.stats << WfStat{QString::number(total - linked), QStringLiteral("not linked"), {}};
        options.stats << WfStat{QString::number(total),
                                total == 1 ? QStringLiteral("account") : QStringLiteral("accounts"),
                                {}};
    }
    options.body = content();
    UserUi::showPage(m_page, new WorkforceScaffold(options), m_root, m_search, this, searchFocused);
    emit rendered();
}

// Picks one of three bodies: the denied notice, the skeleton while loading with the list state
// still idle, or the list state view with toolbar and tab. Only the last one sets m_tabHost.
QWidget *EmailLinkRequestsScreen::content()
{
    if (m_denied) {
        auto *denied = new WfEmpty(QStringLiteral("lock"), QStringLiteral("Access Denied"),
                                   QStringLiteral("Only a super user can manage account emails."));
        denied->setObjectName(QStringLiteral("emailManagementDenied"));
        return denied;
    }
    if (m_loading && m_listState->phase() == LoadedStateView::Phase::Idle)
        return new WfSkeletonList(4, 150);
    // Has to come before refreshTab, which puts the tab's view into this host.
    m_tabHost = m_lists->restack([this] { return toolbar(); });
    refreshTab();
    m_listState->show();
    return m_listState;
}

// Built anew with each render, so its counts are those of the lists at that time. On the requests
// tab it holds the tab bar alone, and the search field stays out of the page.
QWidget *EmailLinkRequestsScreen::toolbar()
{
    const int w = innerWidth();
    QList<WfTab> tabs{
        WfTab{QStringLiteral("requests"),
              w >= 480 ? QStringLiteral("Awaiting approval") : QStringLiteral("Requests"),
              {},
              {},
              int(m_requests.size())},
        WfTab{QStringLiteral("accounts"),
              QStringLiteral("Accounts"),
              {},
              {},
              int(m_accounts.size())}};
    auto *tabBar = new WfTabs(tabs, m_tab, [this](const QString &key) {
        // Put off to the event loop because setTab rebuilds the page, and with it the tab bar
        // whose callback is still running. The filter chips below do the same.
        QTimer::singleShot(0, this, [this, key] { setTab(key); });
    });
    tabBar->setObjectName(QStringLiteral("emailTabs"));
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    if (m_tab != u"accounts") {
        col->addWidget(tabBar);
        return new WfToolbar(inner, sideMargin(), 12);
    }
    QList<AssetFilter> chips{
        AssetFilter{QStringLiteral("ALL"), QStringLiteral("All"), int(m_accounts.size()), {}, {}}};
    const struct
    {
        const char *value;
        const char *label;
        QRgb color;
        const char *icon;
    } kinds[] = {{"PENDING", "Awaiting approval", kMailAmber, "hourglass_top"},
                 {"LINKED", "Linked", kMailGreen, "verified"},
                 {"UNLINKED", "Not linked", kMailGrey, "link_off"}};
    for (const auto &k : kinds) {
        const QString value = QString::fromLatin1(k.value);
        // Counted over the whole list, not over the search result, so the numbers stay the same
        // while someone types.
        const int n = int(std::count_if(m_accounts.begin(), m_accounts.end(),
                                        [&](const QJsonObject &a) { return matches(a, value); }));
        if (n > 0)
            chips << AssetFilter{value, QString::fromLatin1(k.label), n, hr_look::color(k.color),
                                 QString::fromLatin1(k.icon)};
    }
    auto *bar = new AssetFilterBar(chips, m_filter, [this](const QString &v) {
        QTimer::singleShot(0, this, [this, v] { setFilter(v); });
    });
    bar->setObjectName(QStringLiteral("emailFilters"));
    m_search->setParent(inner);
    if (w >= 820) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        tabBar->setFixedWidth(440);
        m_search->setFixedWidth(340);
        row->addWidget(tabBar);
        row->addWidget(m_search);
        row->addStretch(1);
        col->addLayout(row);
    } else {
        // The one search field is used in both layouts. The wide one fixes it at 340 by setting
        // its minimum and maximum, so both limits are lifted here; otherwise it would stay 340
        // wide after the window was narrowed.
        m_search->setMinimumWidth(0);
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
        col->addWidget(tabBar);
        col->addWidget(m_search);
    }
    col->addWidget(bar);
    return new WfToolbar(inner, sideMargin(), 12);
}

// Swaps the view under the toolbar and leaves the toolbar alone, so the search field keeps its
// focus and cursor while the results change. Without a host, as on the denied page or the
// skeleton, there is nothing to fill.
void EmailLinkRequestsScreen::refreshTab()
{
    if (!m_tabHost)
        return;
    retireWidget(m_tabView);
    m_tabView = m_tab == u"accounts" ? accountsTab() : requestsTab();
    m_tabHost->addWidget(m_tabView, 1);
}

QWidget *EmailLinkRequestsScreen::requestsTab()
{
    if (m_requests.isEmpty()) {
        auto *empty =
            new WfEmpty(QStringLiteral("mark_email_read"), QStringLiteral("Nothing waiting on you"),
                        QStringLiteral("When someone links an email or asks to change "
                                       "theirs, the request lands here for you to "
                                       "approve."),
                        nullptr, hr_look::color(kMailGreen));
        empty->setObjectName(QStringLiteral("requestsEmpty"));
        return UserUi::plainScroll(empty);
    }
    // The grid's builder keeps its own copy of the rows, so an index it asks for still fits after
    // m_requests has been replaced.
    const QList<QJsonObject> rows = m_requests;
    const int w = innerWidth();
    const int m = sideMargin();
    return new WfCardGrid(
        int(rows.size()), [this, rows](int i) { return requestCard(rows.at(i)); },
        w >= 1320  ? 3
        : w >= 880 ? 2
                   : 1,
        QMargins(m, 12, m, 24));
}

QWidget *EmailLinkRequestsScreen::accountsTab()
{
    const QList<QJsonObject> rows = visibleAccounts();
    const int w = innerWidth();
    const int m = sideMargin();
    QWidget *header = nullptr;
    // A list of exactly 500 can't be told from one that was cut at 500, so the note appears from
    // that number on. It is shown above the cards and above the empty panel alike, since a search
    // without a match may be due to the cut.
    if (m_accounts.size() >= kMailAccountCap) {
        auto *note = new WfNote(QStringLiteral("Only the first 500 accounts are loaded, by login — "
                                               "anyone further down the list will not show here."),
                                WfTone::Warn);
        note->setObjectName(QStringLiteral("accountCapNote"));
        header = note;
    }
    if (rows.isEmpty()) {
        QWidget *panel = nullptr;
        // Keeps "there are no accounts" apart from "none fits the search or chip"; the second text
        // is told whether a chip is narrowing the list.
        if (m_accounts.isEmpty()) {
            panel = new WfEmpty(QStringLiteral("people"), QStringLiteral("No accounts yet"));
        } else {
            const QString text = UserUi::noMatchText(
                m_search->text().trimmed(),
                QStringLiteral("No account's name, login or email mentions "), m_filter != u"ALL");
            panel =
                new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nothing matches"), text);
        }
        panel->setObjectName(QStringLiteral("accountsEmpty"));
        auto *box = new QWidget;
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(m, 12, m, 12);
        if (header)
            col->addWidget(header);
        col->addWidget(panel, 1);
        return UserUi::plainScroll(box);
    }
    return new WfCardGrid(
        int(rows.size()), [this, rows](int i) { return accountCard(rows.at(i)); },
        w >= 1320  ? 3
        : w >= 880 ? 2
                   : 1,
        QMargins(m, 12, m, 24), header);
}

// One card for one request: the person, the address or the change from old to new, how long it has
// waited, and the two answers. Whether a linked address exists decides the pill, the "Current"
// line with its arrow, and the caption of the wanted address.
QWidget *EmailLinkRequestsScreen::requestCard(const QJsonObject &request)
{
    const qint64 id = mailId(request);
    const QString current = mailCurrent(request);
    const QString wanted = mailText(request.value(QLatin1String("requested_email")));
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(mailHeader(
        request, current.isEmpty()
                     ? new WfPill(QStringLiteral("First link"), hr_look::color(kMailGreen),
                                  QStringLiteral("link"), true)
                     : new WfPill(QStringLiteral("Change"), hr_look::color(kMailBlue),
                                  QStringLiteral("swap_horiz"), true)));
    if (!current.isEmpty()) {
        col->addWidget(mailAddressLine(QStringLiteral("Current"), current, false));
        col->addWidget(hr_look::iconLabel(QStringLiteral("arrow_downward"), 16,
                                          hr_look::color(hr_look::muted)));
    }
    col->addWidget(mailAddressLine(
        current.isEmpty() ? QStringLiteral("Link") : QStringLiteral("New"), wanted, true));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    const QJsonValue created = request.value(QLatin1String("created_at"));
    const QString asked = date_utils::formatIst(created, QStringLiteral("d MMM y, h:mm a"));
    if (!asked.isEmpty())
        chips->addWidget(
            new WfMetaChip(QStringLiteral("Asked ") + asked, QStringLiteral("schedule")));
    const std::optional<int> days = waitingDays(mailText(created), mailNow());
    // Calendar days are counted, not spans of 24 hours: a request made at 23:50 India time reads
    // "Waiting 1 day" twenty minutes later. Requests of the same day get no chip, and from the
    // third day on it turns amber. A date that can't be read gives no chip either.
    if (days && *days >= 1) {
        auto *chip = new WfMetaChip(
            QStringLiteral("Waiting ") + QString::number(*days) +
                (*days == 1 ? QStringLiteral(" day") : QStringLiteral(" days")),
            QStringLiteral("hourglass_top"), *days >= 3 ? hr_look::color(kMailAmber) : QColor());
        chip->setObjectName(QStringLiteral("waitingChip"));
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    col->addWidget(mailRule());
    // Must be built the same way as in approve and reject, or the spinner would not find its card.
    const QString key = QStringLiteral("request:") + QString::number(id);
    auto *actions = new QHBoxLayout;
    if (m_busy == key) {
        actions->addStretch(1);
        actions->addWidget(new Spinner(18, 2.4, hr_look::color(hr_look::brandBlue)));
        actions->addStretch(1);
    } else {
        auto *rejectButton = new QPushButton(QStringLiteral("Reject"));
        rejectButton->setObjectName(QStringLiteral("reject_") + QString::number(id));
        workforce_ui::wfSecondaryButton(rejectButton, hr_look::color(hr_look::danger));
        auto *approveButton = new QPushButton(QStringLiteral("Approve"));
        approveButton->setObjectName(QStringLiteral("approve_") + QString::number(id));
        workforce_ui::wfPrimaryButton(approveButton, hr_look::color(kMailGreen));
        // Reached on the cards that are not the busy one: a change running elsewhere disables
        // them, since act refuses a second one until the first is over.
        rejectButton->setEnabled(!m_busy);
        approveButton->setEnabled(!m_busy);
        connect(rejectButton, &QPushButton::clicked, this,
                [this, request] { detach(reject(request)); });
        connect(approveButton, &QPushButton::clicked, this,
                [this, request] { detach(approve(request)); });
        actions->addWidget(rejectButton, 1);
        actions->addWidget(approveButton, 1);
    }
    col->addLayout(actions);
    WfCard::Options o;
    o.accent = hr_look::color(kMailAmber);
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("requestCard_") + QString::number(id));
    return card;
}

// One card for one account. Whether there is an address and whether it is linked are looked at
// separately: the first decides the wording of the button and whether removal is offered, the
// second the pill and the accent.
QWidget *EmailLinkRequestsScreen::accountCard(const QJsonObject &account)
{
    const qint64 id = mailId(account);
    const QString email = accountEmail(account);
    const bool linked = isLinked(account);
    const QString pending = mailPending(account);
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(mailHeader(
        account, linked ? new WfPill(QStringLiteral("Linked"), hr_look::color(kMailGreen),
                                     QStringLiteral("verified"), true)
                        : new WfPill(QStringLiteral("Not linked"), hr_look::color(kMailGrey),
                                     QStringLiteral("link_off"), true)));
    QLabel *line = email.isEmpty() ? hr_look::label(QStringLiteral("No email on the account"), 13,
                                                    hr_look::muted)
                                   : hr_look::label(email, 13, hr_look::ink, theme::weightBold);
    line->setObjectName(QStringLiteral("accountEmail"));
    col->addWidget(line);
    if (!email.isEmpty() && !linked) {
        QLabel *note =
            hr_look::label(QStringLiteral("On the account but not linked — it can't sign in "
                                          "or reset a password."),
                           12, hr_look::slate);
        note->setWordWrap(true);
        col->addWidget(note);
    }
    if (!pending.isEmpty()) {
        // A wrapping link: the address can be long and a button would cut it.
        const QString text = QStringLiteral("Asked to ") +
                             (linked ? QStringLiteral("change to") : QStringLiteral("link")) +
                             QLatin1Char(' ') + pending +
                             QStringLiteral(" — review it under Awaiting approval.");
        // The pending address is data placed into rich text, so it is escaped; a "<" in it would
        // otherwise be read as markup.
        auto *note = new QLabel(QStringLiteral("<a href=\"requests\" style=\"color: %1; "
                                               "text-decoration: none; font-weight: 600;\">%2</a>")
                                    .arg(hr_look::color(kMailAmber).name(), text.toHtmlEscaped()));
        note->setObjectName(QStringLiteral("pendingNote_") + QString::number(id));
        note->setTextFormat(Qt::RichText);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        note->setCursor(Qt::PointingHandCursor);
        connect(note, &QLabel::linkActivated, this, [this] {
            // Put off because setTab rebuilds the page, which would retire this label while its
            // signal is still being handled.
            QTimer::singleShot(0, this, [this] { setTab(QStringLiteral("requests")); });
        });
        col->addWidget(note);
    }
    col->addWidget(mailRule());
    auto *actions = new QHBoxLayout;
    auto *setButton = hr_look::textButton(
        email.isEmpty() ? QStringLiteral("Set email") : QStringLiteral("Change email"),
        QStringLiteral("setEmail_") + QString::number(id), hr_look::color(hr_look::brandBlue));
    setButton->setIcon(
        icons::icon(email.isEmpty() ? QStringLiteral("add_link") : QStringLiteral("edit"),
                    hr_look::color(hr_look::brandBlue)));
    setButton->setEnabled(!m_busy);
    connect(setButton, &QPushButton::clicked, this, [this, account] { detach(setEmail(account)); });
    actions->addWidget(setButton);
    actions->addStretch(1);
    // The spinner takes the place of the remove button, while the set button stays visible but
    // disabled. With no address and nothing running on this account, the place stays empty.
    if (m_busy == QStringLiteral("account:") + QString::number(id)) {
        actions->addWidget(new Spinner(18, 2.4, hr_look::color(hr_look::brandBlue)));
    } else if (!email.isEmpty()) {
        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removeEmail_") + QString::number(id));
        remove->setIcon(
            icons::icon(QStringLiteral("delete_outline"), hr_look::color(hr_look::danger)));
        remove->setToolTip(QStringLiteral("Remove email"));
        remove->setAutoRaise(true);
        remove->setEnabled(!m_busy);
        connect(remove, &QToolButton::clicked, this,
                [this, account] { detach(removeEmail(account)); });
        actions->addWidget(remove);
    }
    col->addLayout(actions);
    WfCard::Options o;
    // A waiting request outranks the link state, so a linked account that asked for a change gets
    // the amber edge and keeps its green pill.
    o.accent = !pending.isEmpty() ? hr_look::color(kMailAmber)
                                  : hr_look::color(linked ? kMailGreen : kMailGrey);
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("accountCard_") + QString::number(id));
    return card;
}
