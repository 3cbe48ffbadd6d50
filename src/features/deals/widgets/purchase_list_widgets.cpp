/*
 * Supplies the purchase screens with their app bar, filter chip, page scaffolding, messages and
 * permission reads, and with the coroutines that take a row action from question to result. An
 * action runs either as a bare request or through a SendGuard, which can check the server's list
 * when the answer is in doubt. Both ways mark the row busy, ask if there is a question, send, then
 * clear the mark. The result goes to a tell function, which picks the snack bar. A screen may
 * close during a wait, so coroutines that use it afterwards watch it through a QPointer.
 */
#include "features/deals/widgets/purchase_list_widgets.h"

#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/page_back.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_result.h"
#include "features/crm_client/services/crm_send.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/shell/widgets/notification_bell.h"
#include "features/shell/widgets/notification_category_bar.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// ---- App bar

PurchaseAppBar::PurchaseAppBar(const QString &title, const QColor &background, QWidget *parent)
    : PurchaseAppBar(title, PurchaseAppBarLook{background}, parent)
{}

// The title column and the action row are kept as members because setSubtitle and addAction add to
// them later. The title column has the only stretch in its row, so it takes the spare width and
// pushes the actions to the far edge.
PurchaseAppBar::PurchaseAppBar(const QString &title, const PurchaseAppBarLook &look,
                               QWidget *parent)
    : QWidget(parent), m_look(look)
{
    setObjectName(QStringLiteral("purchaseAppBar"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::appBarSheet(look.background, look.bottomLine));

    auto *back = new HeaderIconButton(QStringLiteral("arrow_back"), look.foreground, this);
    page_back::attach(back);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Back"));
    // The navigator is looked up at the click, not here, so the bar can be built before it is
    // placed under one. With no navigator the click does nothing.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this);
    });

    m_title = purchase_look::label(title, look.foreground.rgba(), purchase_look::titleText + 4,
                                   theme::weightBold, this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_titles = new QVBoxLayout;
    m_titles->setContentsMargins(0, 0, 0, 0);
    m_titles->setSpacing(2);
    m_titles->addWidget(m_title);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(back);
    row->addLayout(m_titles, 1);
    // The bell goes in first and addAction appends, so later buttons stand after the bell.
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    auto *bell = new NotificationBell(look.background, look.foreground, this);
    bell->setObjectName(QStringLiteral("notificationBell"));
    m_actions->addWidget(bell);
    row->addLayout(m_actions);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(new NotificationCategoryBar(this));
}

// The bar becomes the subtitle's parent and so its owner. A null subtitle leaves the bar as it is,
// and a further call adds another line beneath the earlier ones instead of replacing them.
void PurchaseAppBar::setSubtitle(QWidget *subtitle)
{
    if (!subtitle)
        return;
    subtitle->setParent(this);
    // Aligned, so that a subtitle of fixed width does not hold the title column (and with it
    // the whole bar) to its own width.
    m_titles->addWidget(subtitle, 0, Qt::AlignLeft);
}

// The button belongs to the bar and comes back unconnected, so the caller wires up its click. It
// takes the foreground colour kept in m_look, which matches it to the back button and the bell.
HeaderIconButton *PurchaseAppBar::addAction(const QString &icon, const QString &tooltip,
                                            const QString &objectName)
{
    auto *button = new HeaderIconButton(icon, m_look.foreground, this);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    m_actions->addWidget(button);
    return button;
}

// ---- Date picker

// ---- Filter chip

PurchaseFilterChip::PurchaseFilterChip(const QString &text, QWidget *parent) : QFrame(parent)
{
    setProperty("purchaseRole", QStringLiteral("chip"));
    m_text = purchase_look::label(text, purchase_look::ink, purchase_look::bodyText,
                                  theme::weightMedium, this);
    m_text->setObjectName(QStringLiteral("chipText"));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("chipClose"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(QStringLiteral("Remove filter"));
    close->setIcon(icons::icon(QStringLiteral("close"), purchase_look::color(purchase_look::slate),
                               purchase_look::iconSmall));
    // The chip does not hide or delete itself. It only passes the click on, so its owner has to
    // drop the filter and remove the chip.
    connect(close, &QToolButton::clicked, this, &PurchaseFilterChip::closeRequested);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 4, 2);
    row->setSpacing(2);
    row->addWidget(m_text);
    row->addWidget(close);
}

QString PurchaseFilterChip::text() const
{
    return m_text->text();
}

// ---- Helpers

namespace purchase_list_ui {

// Gives true only when the dialog was accepted and context still exists; any other dialog result
// counts as no. A caller that gets false may therefore have lost its widget and must check that
// before touching it.
QCoro::Task<bool> confirm(QWidget *context, QString title, QString text, QString confirmLabel)
{
    QPointer<QWidget> guard(context);
    // The dialog is a child of context and is destroyed with it, even while the question is open.
    // The QPointer then turns null, which keeps the code after the wait from deleting it twice.
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);
    auto *heading = purchase_look::label(title, purchase_look::ink, purchase_look::titleText,
                                         theme::weightBold, dialog);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    auto *body = purchase_look::label(text, purchase_look::ink, purchase_look::bodyText,
                                      theme::weightRegular, dialog);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    auto *accept = new QPushButton(confirmLabel, dialog);
    accept->setObjectName(QStringLiteral("confirmAccept"));
    // Set before the style sheet, because Qt does not re-evaluate property selectors by itself
    // when a property changes later.
    accept->setProperty("purchaseRole", QStringLiteral("danger"));
    accept->setStyleSheet(purchase_look::styleSheet());
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addLayout(buttons);

    const int result = co_await recovery_dialogs::run(dialog);
    // Deletion is deferred because this coroutine may resume from inside one of the dialog's own
    // signals.
    if (dialog)
        dialog->deleteLater();
    co_return guard &&result == QDialog::Accepted;
}

void showInfo(QWidget *context, const QString &text)
{
    SnackBar::show(context, text, SnackBar::Kind::Info, purchase_screens::kMessageMs);
}

void showError(QWidget *context, const QString &text)
{
    SnackBar::show(context, text, SnackBar::Kind::Error, purchase_screens::kRefusalMs);
}

// A warning rather than an error, since the action may have taken effect on the server.
void showUnknownOutcome(QWidget *context, const QString &text)
{
    SnackBar::show(context, text, SnackBar::Kind::Warning, purchase_screens::kUnknownOutcomeMs);
}

// The server's message wins when it is not blank. Otherwise the fallback is used, with the status
// if there is one: a blank message with status 500 and fallback "Not saved" gives "Not saved
// (500)", while status 0 gives "Not saved" alone.
QString failureText(const CrmOutcome &outcome, const QString &fallback)
{
    const QString message = outcome.message.trimmed();
    if (!message.isEmpty())
        return app_messages::describeApiError(message);
    if (outcome.status > 0)
        return fallback + QStringLiteral(" (") + QString::number(outcome.status) + QLatin1Char(')');
    return fallback;
}

// The loading page is added first, so it has index 0 and is what the stack shows until the caller
// switches. The page at position i in pages therefore has index i + 1: two pages get 1 and 2.
QStackedWidget *screenPages(QWidget *screen, QWidget *bar, const QList<QWidget *> &pages)
{
    auto *loading = new QWidget(screen);
    loading->setObjectName(QStringLiteral("loadingPage"));
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new Spinner(40, 3, theme::color(theme::primary), loading), 0,
                             Qt::AlignCenter);
    auto *stack = new QStackedWidget(screen);
    stack->addWidget(loading);
    for (QWidget *page : pages)
        stack->addWidget(page);

    screen_layout::barOverBody(screen, bar, stack);
    return stack;
}

QWidget *emptyState(const QString &icon, const QList<EmptyLine> &lines, QWidget *parent)
{
    auto *empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *layout = new QVBoxLayout(empty);
    auto *iconLabel = new QLabel(empty);
    iconLabel->setPixmap(
        icons::icon(icon, purchase_look::color(purchase_look::grey), purchase_look::emptyIconSize)
            .pixmap(purchase_look::emptyIconSize, purchase_look::emptyIconSize));
    // This stretch and the equal one at the end keep the icon and lines centred vertically.
    layout->addStretch(1);
    layout->addWidget(iconLabel, 0, Qt::AlignHCenter);
    for (const EmptyLine &line : lines)
        layout->addWidget(
            purchase_look::label(line.text, line.color, line.nominalPx, line.weight, empty), 0,
            Qt::AlignHCenter);
    layout->addStretch(1);
    return empty;
}

// Named first throughout: temporaries inside a co_await expression are not safe with every
// compiler.
QCoro::Task<bool> mayDeleteDeals()
{
    // A super user passes without the permission being read. An exception from either read leaves
    // this coroutine, so a caller has to catch it, as readRowRights does.
    QCoro::Task<bool> superUser = TokenStorage::isSuperUser();
    const bool isSuperUser = co_await std::move(superUser);
    if (isSuperUser)
        co_return true;
    QCoro::Task<bool> permitted = TokenStorage::hasPermission(QStringLiteral("delete_deal"));
    const bool held = co_await std::move(permitted);
    co_return held;
}

// An empty result comes either from the storage itself or from a read that threw; the caller
// cannot tell the two apart.
QCoro::Task<std::optional<QString>> readCrmRole()
{
    std::optional<QString> role;
    try {
        QCoro::Task<std::optional<QString>> reading = TokenStorage::getCRMRole();
        role = co_await std::move(reading);
    } catch (const std::exception &) {
        role.reset();
    }
    co_return role;
}

QCoro::Task<RowRights> readRowRights()
{
    RowRights rights;
    try {
        QCoro::Task<bool> reverse = TokenStorage::hasCrmPermission(QStringLiteral("reverse_deal"));
        rights.canReverse = co_await std::move(reverse);
        QCoro::Task<bool> remove = mayDeleteDeals();
        rights.canDelete = co_await std::move(remove);
    } catch (const std::exception &) {
        // The first right may already be set when the second read throws. Resetting the whole
        // struct keeps a half-read set from being returned.
        rights = {};
    }
    co_return rights;
}

// After a yes the busy mark stays on, so that it covers the work that follows, and the caller must
// clear it. After a no it is cleared here. If context is gone, setBusy is not called again, as it
// may reach into destroyed widgets.
QCoro::Task<bool> askWhileBusy(QWidget *context, std::function<void(bool)> setBusy,
                               std::function<QCoro::Task<bool>()> ask)
{
    QPointer<QWidget> guard(context);
    setBusy(true);
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<bool> asking = ask();
    const bool yes = co_await std::move(asking);
    if (!guard)
        co_return false;
    if (!yes)
        setBusy(false);
    co_return yes;
}

// An empty result means there is nothing to tell: the question was declined or context has gone.
// The row is marked busy before the question, so the mark covers both the dialog and the request.
QCoro::Task<std::optional<CrmOutcome>> rowRequest(QWidget *context,
                                                  std::function<void(bool)> setBusy,
                                                  std::function<QCoro::Task<CrmOutcome>()> request,
                                                  std::optional<Question> question)
{
    QPointer<QWidget> guard(context);
    setBusy(true);
    if (question) {
        const bool yes =
            co_await confirm(context, question->title, question->text, question->confirmLabel);
        if (!guard)
            co_return std::nullopt;
        if (!yes) {
            setBusy(false);
            co_return std::nullopt;
        }
    }
    const CrmOutcome outcome = co_await request();
    // The request has been answered by now and may have changed the server's data, even though
    // nobody is left to tell.
    if (!guard)
        co_return std::nullopt;
    setBusy(false);
    co_return outcome;
}

namespace {

// A refused row request: texts' failure with the server's message after it, or the server's
// message alone, as texts ask.
void tellRefusal(QWidget *context, const CrmOutcome &outcome, const RowTexts &texts)
{
    // With failure "Not deleted." and message "Deal is locked", failureThenDetail gives "Not
    // deleted. Deal is locked". Without it, failureText shows the described message alone. The
    // status number can appear only on that second path.
    const QString detail = outcome.message.trimmed();
    if (texts.failureThenDetail)
        showError(context, detail.isEmpty() ? texts.failure : texts.failure + u' ' + detail);
    else
        showError(context, failureText(outcome, texts.failure));
}

} // namespace

RowOutcome tellOutcome(QWidget *context, const CrmOutcome &outcome, const RowTexts &texts)
{
    if (outcome.ok) {
        showInfo(context, texts.success);
        return RowOutcome::Done;
    }
    // Tested before the refusal, because a request that timed out may still have been carried out
    // and must not be reported as failed.
    if (outcome.timedOut()) {
        showUnknownOutcome(context, purchase_screens::unknownOutcomeText(texts.what, texts.done));
        return RowOutcome::Unknown;
    }
    tellRefusal(context, outcome, texts);
    return RowOutcome::Refused;
}

// The screen is the parent, and the guards are children of this object, so they are all destroyed
// along with the screen.
RowSendGuards::RowSendGuards(QWidget *screen) : QObject(screen), m_screen(screen) {}

send::SendGuard *rowActionGuard(QWidget *screen, const QString &what, const QString &done,
                                LiveState *live)
{
    auto *guard = new send::SendGuard(screen, {what, done});
    // Refused and failed sends are worded by tellRefusal from the caller's RowTexts, so the guard
    // is told not to show errors itself.
    guard->setShowsErrors(false);
    // A null live means messages are shown regardless; otherwise they are dropped once it is no
    // longer live. It is held as a bare pointer and must last as long as the guard.
    guard->setNotifier([screen, live](const QString &text, send::SendGuard::Tone tone) {
        if (live && !live->isLive())
            return;
        if (send::toldUnconfirmed(tone))
            showUnknownOutcome(screen, text);
        else
            showError(screen, text);
    });
    return guard;
}

// There is one guard per action and record: action "delete" on id 42 has the key "delete/42". A
// repeated click finds the same guard, and so its busy state, while other rows can send
// independently. The texts are used only when the guard is created; later calls with the same key
// keep the first wording.
send::SendGuard *RowSendGuards::guard(qint64 id, const QString &action, const RowTexts &texts)
{
    const QString key = action + u'/' + QString::number(id);
    if (send::SendGuard *g = m_guards.value(key))
        return g;
    auto *g = new send::SendGuard(this, {texts.what, texts.done});
    g->setShowsErrors(false);
    g->setNotifier(
        [screen = QPointer<QWidget>(m_screen)](const QString &text, send::SendGuard::Tone tone) {
            if (!screen)
                return;
            // The order matters: an unconfirmed send gets the warning before the failure test is
            // reached, and what is neither is shown as information.
            if (send::toldUnconfirmed(tone))
                showUnknownOutcome(screen, text);
            else if (send::toldAsFailure(tone))
                showError(screen, text);
            else
                showInfo(screen, text);
        });
    m_guards.insert(key, g);
    return g;
}

namespace {

QCoro::Task<send::CheckResult> checkList(std::function<QCoro::Task<CrmList>()> fetch,
                                         std::function<bool(const QList<QJsonObject> &)> isDone)
{
    QCoro::Task<CrmList> task = fetch();
    const CrmList records = co_await std::move(task);
    // A failed read proves nothing about the action, so it is reported as unknown and not as not
    // found.
    if (!records.ok)
        co_return send::CheckResult::unknown(records.error);
    if (isDone(records.value))
        co_return send::CheckResult::found();
    co_return send::CheckResult::notFound();
}

} // namespace

// An empty result means there is nothing to tell: no guard, a guard already sending, a declined
// question, a lost widget or an ignored send. A null or busy guard is turned away before setBusy
// is called, so a second click does not disturb the mark of the send in progress.
QCoro::Task<std::optional<send::Outcome>>
guardedRowRequest(QWidget *context, send::SendGuard *guard, std::function<void(bool)> setBusy,
                  std::function<QCoro::Task<CrmOutcome>()> request, send::CheckStep check,
                  std::optional<Question> question)
{
    QPointer<QWidget> alive(context);
    QPointer<send::SendGuard> sender(guard);
    if (!guard || guard->isBusy())
        co_return std::nullopt;
    setBusy(true);
    if (question) {
        const bool yes =
            co_await confirm(context, question->title, question->text, question->confirmLabel);
        // The guard can be destroyed while the question is open, just like the widget, so both are
        // checked before it is used.
        if (!alive || !sender)
            co_return std::nullopt;
        if (!yes) {
            setBusy(false);
            co_return std::nullopt;
        }
    }
    // The step holds its own copy of request and calls it when the guard runs the step, not here.
    // The string it is handed is ignored.
    send::SendStep step = [request](QString) { return crm_send::outcomeOf(request()); };
    // The fingerprint is the same for every request, so it does not tell rows apart. That is left
    // to the choice of guard, as with the keys of RowSendGuards.
    QCoro::Task<send::Outcome> sending =
        guard->run(send::fingerprint(QByteArray("row")), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!alive)
        co_return std::nullopt;
    setBusy(false);
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return std::nullopt;
    co_return outcome;
}

RowOutcome tellOutcome(QWidget *context, const send::Outcome &outcome, const RowTexts &texts)
{
    using Kind = send::Outcome::Kind;
    if (outcome.ok()) {
        showInfo(context, texts.success);
        return RowOutcome::Done;
    }
    if (outcome.kind == Kind::Refused || outcome.kind == Kind::Failed) {
        // Carries the message and status over into a CrmOutcome, so that both kinds of send share
        // the wording in tellRefusal.
        CrmOutcome failed;
        failed.message = outcome.message;
        failed.status = outcome.status;
        tellRefusal(context, failed, texts);
        return RowOutcome::Refused;
    }
    return RowOutcome::Unknown; // the guard has told the time-out and its check
}

// True means the rows may have changed: the action was done, or its outcome stayed unconfirmed.
// The text of a refusal comes from the separate refusal argument, not from the message in outcome.
bool tellRowSend(QWidget *context, const send::Outcome &outcome, const RowTexts &texts,
                 const CrmOutcome &refusal)
{
    using Kind = send::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::Done:
        showInfo(context, texts.success);
        return true;
    case Kind::Unconfirmed:
        return true; // told by the guard; the rows show what the server holds
    // No message is shown here for these two, and the caller is told that nothing changed.
    case Kind::NotDone:
    case Kind::Ignored:
        return false;
    case Kind::Refused:
    case Kind::Failed:
        tellRefusal(context, refusal, texts);
        return false;
    }
    return false;
}

// Nothing is fetched until the returned step is called, and each call starts a new read. checkList
// takes both functions by value, so a running check does not depend on the step that started it.
send::CheckStep listCheck(std::function<QCoro::Task<CrmList>()> fetch,
                          std::function<bool(const QList<QJsonObject> &)> isDone)
{
    return [fetch, isDone]() { return checkList(fetch, isDone); };
}

// True means the record is present, so a check that a deletion took effect must negate it: ids 3
// and 7 still hold 7, while an empty list holds nothing.
bool holdsRecord(const QList<QJsonObject> &records, qint64 id)
{
    for (const QJsonObject &record : records)
        if (net::readRecordId(record.value(QStringLiteral("id"))) == id)
            return true;
    return false;
}

} // namespace purchase_list_ui
