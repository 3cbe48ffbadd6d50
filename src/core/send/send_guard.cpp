/*
 * Sends one request at a time for a group of controls and sorts what came back into an Outcome.
 * run() takes a key and locks the controls in begin(), awaits the step, lets afterSend() classify
 * the result and, after a time-out, awaits the check and lets afterCheck() settle it before
 * unlocking. The key, its fingerprint and m_keyOpen tie a resend to the earlier attempt. The
 * outcomeOf() overloads turn service calls that throw into outcomes, so a step need not catch
 * those errors itself.
 */
#include "core/send/send_guard.h"

#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/widgets/app_messages.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUuid>
#include <QWidget>
#include <memory>

namespace send {

namespace {

QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

Outcome Outcome::done(const QJsonObject &reply, int status)
{
    Outcome o;
    o.kind = Kind::Done;
    o.status = status;
    o.reply = reply;
    return o;
}

// A time-out is decided first, whatever status came with it. After that 204 is Done, 302 and 409
// are Refused, and 0 or 503 is Failed; a transport error is Failed even with another status. A
// blank failure text is replaced, as in "Request failed (409)".
Outcome Outcome::fromStatus(int status, const QString &message, ErrorKind errorKind)
{
    Outcome o;
    o.status = status;
    o.message = message;
    if (errorKind == ErrorKind::Timeout) {
        o.kind = Kind::Unconfirmed;
        o.timedOut = true;
        o.message = message.isEmpty() ? net::TimeoutError::timeoutMessage() : message;
        return o;
    }
    if (errorKind == ErrorKind::Transport || status == 0 || status >= 500)
        o.kind = Kind::Failed;
    else if (status >= 200 && status < 300)
        o.kind = Kind::Done;
    else
        o.kind = Kind::Refused;
    if (o.kind != Kind::Done && o.message.trimmed().isEmpty())
        o.message = status > 0 ? QStringLiteral("Request failed (%1)").arg(status)
                               : QStringLiteral("The request failed.");
    return o;
}

Outcome Outcome::fromResponse(const net::Response &response, const QString &fallback)
{
    // A success with an empty or non-object body still counts as Done, with an empty reply.
    if (response.isSuccess()) {
        const QJsonDocument doc = QJsonDocument::fromJson(response.body);
        return done(doc.isObject() ? doc.object() : QJsonObject(), response.status);
    }
    return fromStatus(response.status, net::errorText(response, fallback));
}

QCoro::Task<Outcome> outcomeOf(QCoro::Task<> call)
{
    try {
        co_await std::move(call);
        co_return Outcome::done();
    } catch (...) {
        co_return Outcome::fromError(std::current_exception());
    }
}

QCoro::Task<Outcome> outcomeOf(QCoro::Task<QVariantMap> call)
{
    try {
        const QVariantMap reply = co_await std::move(call);
        co_return Outcome::done(QJsonObject::fromVariantMap(reply));
    } catch (...) {
        co_return Outcome::fromError(std::current_exception());
    }
}

QCoro::Task<Outcome> outcomeOf(QCoro::Task<QJsonObject> call)
{
    try {
        const QJsonObject reply = co_await std::move(call);
        co_return Outcome::done(reply);
    } catch (...) {
        co_return Outcome::fromError(std::current_exception());
    }
}

Outcome failureOf(const std::exception &error, ErrorText text)
{
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        return Outcome::fromStatus(app->status(), text(error), app->kind());
    // Status 0 makes this Failed, so a resend of the same body keeps its key.
    return Outcome::fromStatus(0, text(error));
}

QCoro::Task<Outcome> outcomeOf(QCoro::Task<> call, ErrorText text)
{
    try {
        co_await std::move(call);
    } catch (const std::exception &e) {
        co_return failureOf(e, text);
    }
    co_return Outcome::done();
}

// Rethrows the stored exception to sort it by type. AppError is caught before std::exception,
// which would lose its status and kind. A null pointer throws nothing and ends at the last return.
Outcome Outcome::fromError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError &e) {
        return fromStatus(e.status(), app_messages::describeApiError(e), e.kind());
    } catch (const std::exception &e) {
        return fromStatus(0, app_messages::describeApiError(e));
    } catch (...) {
        return fromStatus(0, QStringLiteral("The request failed."));
    }
    return fromStatus(0, QStringLiteral("The request failed."));
}

CheckResult CheckResult::found(const QJsonObject &record)
{
    CheckResult r;
    r.kind = Kind::Found;
    r.record = record;
    return r;
}

CheckResult CheckResult::notFound()
{
    CheckResult r;
    r.kind = Kind::NotFound;
    return r;
}

CheckResult CheckResult::unknown(const QString &failure)
{
    CheckResult r;
    r.kind = Kind::Unknown;
    r.failure = failure.trimmed();
    return r;
}

namespace {

// The step and the check each run in a coroutine of their own that writes its result where
// run() keeps it and hands back nothing; they take only pointers, to objects that live in
// run()'s frame while it awaits them. With GCC 12, results handed back by value, and shared
// or copied parameters of these small coroutines, were read after they were freed once a
// time-out's check had run (valgrind; crashes on several screens).
QCoro::Task<> sendInto(const SendStep *step, const QString *key, Outcome *out)
{
    // Calling the step is inside the try too, so an exception thrown before it hands back a task
    // also becomes an outcome. run() therefore goes on after a failed step and can unlock the
    // controls.
    try {
        QCoro::Task<Outcome> task = (*step)(*key);
        Outcome got = co_await task;
        *out = std::move(got);
    } catch (...) {
        *out = Outcome::fromError(std::current_exception());
    }
}

QCoro::Task<> checkInto(const CheckStep *check, CheckResult *out)
{
    // A check that throws says nothing about the record, so it ends as Unknown; NotFound would
    // offer the action again.
    try {
        QCoro::Task<CheckResult> task = (*check)();
        CheckResult got = co_await task;
        *out = std::move(got);
    } catch (...) {
        *out = CheckResult::unknown(app_messages::describeApiError(std::current_exception()));
    }
}

} // namespace

QByteArray fingerprint(const QJsonObject &body)
{
    // QJsonObject keeps its keys sorted, so bodies with the same members filled in a different
    // order give the same bytes and the same hash.
    return fingerprint(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QByteArray fingerprint(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

SendGuard::SendGuard(QObject *parent, Texts texts) : QObject(parent), m_texts(std::move(texts)) {}

SendGuard::~SendGuard() = default;

void SendGuard::addControl(QWidget *control)
{
    if (!control || m_controls.contains(control))
        return;
    m_controls.append(control);
    // Screens that rebuild their buttons would otherwise leave an entry for each one gone.
    // (A widget tells it before its QPointers are cleared.)
    connect(control, &QObject::destroyed, this, [this](QObject *dying) {
        const auto gone = [dying](const QPointer<QWidget> &c) {
            return c.isNull() || static_cast<QObject *>(c.data()) == dying;
        };
        m_controls.removeIf(gone);
        m_lockedByUs.removeIf(gone);
    });
    // A control added in the middle of a send is locked at once and noted, so the end of the run
    // enables it again.
    if (m_busy && control->isEnabled()) {
        control->setEnabled(false);
        m_lockedByUs.append(control);
    }
}

void SendGuard::addControls(std::initializer_list<QWidget *> controls)
{
    for (QWidget *c : controls)
        addControl(c);
}

void SendGuard::setNotifier(Notifier notifier)
{
    m_notifier = std::move(notifier);
}

void SendGuard::setShowsErrors(bool shows)
{
    m_showsErrors = shows;
}

QString SendGuard::keyFor(const QByteArray &fp) const
{
    // The same test as in begin(), turned round: an empty result means the next run would make a
    // new key.
    if (!m_key.isEmpty() && m_keyOpen && fp == m_keyFingerprint)
        return m_key;
    return {};
}

void SendGuard::reset()
{
    m_key.clear();
    m_keyFingerprint.clear();
    m_keyOpen = false;
}

void SendGuard::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (busy) {
        m_lockedByUs.clear();
        for (const QPointer<QWidget> &c : std::as_const(m_controls)) {
            // Only controls that were enabled are noted, so one the screen had disabled before the
            // send stays disabled after it.
            if (c && c->isEnabled()) {
                c->setEnabled(false);
                m_lockedByUs.append(c);
            }
        }
    } else {
        for (const QPointer<QWidget> &c : std::as_const(m_lockedByUs))
            if (c)
                c->setEnabled(true);
        m_lockedByUs.clear();
    }
    // Emitted after the controls have changed, so a slot that sets them itself has the last word.
    emit busyChanged(busy);
}

void SendGuard::notify(const QString &text, Tone tone) const
{
    if (text.trimmed().isEmpty())
        return;
    if (m_notifier) {
        m_notifier(text, tone);
        return;
    }
    if (tone == Tone::Success)
        app_messages::showSuccessMessage(text);
    else
        app_messages::showErrorMessage(text);
}

QString SendGuard::timeoutText(bool checking) const
{
    QString text =
        QStringLiteral("No answer from the server in time: %1 may or may not have been %2.")
            .arg(m_texts.what, m_texts.done);
    text += checking ? QStringLiteral(" Checking…") : QStringLiteral(" Check before trying again.");
    return text;
}

QString SendGuard::notDoneText() const
{
    return QStringLiteral("%1 was not %2. You can try again.")
        .arg(capitalised(m_texts.what), m_texts.done);
}

QString SendGuard::uncheckedText(const QString &failure) const
{
    QString text =
        QStringLiteral("Whether %1 was %2 could not be checked").arg(m_texts.what, m_texts.done);
    if (!failure.trimmed().isEmpty())
        text += QStringLiteral(" (") + failure.trimmed() + QLatin1Char(')');
    return text + QStringLiteral(". Check before trying again.");
}

QCoro::Task<Outcome> SendGuard::run(QByteArray fp, SendStep sendStep, CheckStep check)
{
    if (m_busy) {
        Outcome ignored;
        ignored.kind = Outcome::Kind::Ignored;
        co_return ignored;
    }
    // The guard may be destroyed during either await. The frame keeps sendStep, key and sent
    // alive, but the members are gone, so self is tested after each await before a member is used.
    QPointer<SendGuard> self(this);
    const QString key = begin(fp);
    Outcome sent;
    QCoro::Task<> sending = sendInto(&sendStep, &key, &sent);
    co_await sending;
    if (!self)
        co_return sent;
    const bool checking = afterSend(sent, bool(check));
    if (checking) {
        CheckResult found;
        QCoro::Task<> looking = checkInto(&check, &found);
        co_await looking;
        if (!self)
            co_return sent;
        afterCheck(sent, found);
    }
    // The controls stay locked through the check as well; a press before its answer could send the
    // request twice.
    setBusy(false);
    co_return sent;
}

QString SendGuard::begin(const QByteArray &fp)
{
    // Say body A times out under key K1: sending A again reuses K1, while a changed body B gets
    // K2. Once a 200 or a 409 has closed a key, even the same body gets a new one.
    if (m_key.isEmpty() || !m_keyOpen || fp != m_keyFingerprint) {
        m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_keyFingerprint = fp;
    }
    m_keyOpen = true; // until a definite answer comes
    setBusy(true);
    return m_key;
}

bool SendGuard::afterSend(Outcome &outcome, bool canCheck)
{
    // A step may report a time-out through its kind alone, so the flag is brought in line first.
    // From here timedOut decides, and the kind is Unconfirmed until a check has spoken.
    if (outcome.kind == Outcome::Kind::Unconfirmed || outcome.kind == Outcome::Kind::NotDone)
        outcome.timedOut = true;
    if (outcome.timedOut) {
        outcome.kind = Outcome::Kind::Unconfirmed;
        // Shown even when m_showsErrors is off; that switch covers the Refused and Failed messages
        // below.
        notify(timeoutText(canCheck), Tone::Info);
        return canCheck;
    }
    // A definite answer closes the key. Failed leaves it open, so the same body is resent under
    // the same key.
    if (outcome.kind == Outcome::Kind::Done || outcome.kind == Outcome::Kind::Refused) {
        m_keyOpen = false;
        if (outcome.kind == Outcome::Kind::Refused && m_showsErrors)
            notify(outcome.message, Tone::Error);
    } else if (outcome.kind == Outcome::Kind::Failed && m_showsErrors) {
        notify(outcome.message, Tone::Error);
    }
    return false;
}

void SendGuard::afterCheck(Outcome &outcome, const CheckResult &found)
{
    switch (found.kind) {
    case CheckResult::Kind::Found:
        // The check stands in for the lost answer: timedOut stays true beside confirmedByCheck,
        // and the key closes as it does after a 2xx.
        outcome.kind = Outcome::Kind::Done;
        outcome.confirmedByCheck = true;
        outcome.reply = found.record;
        outcome.message.clear();
        m_keyOpen = false;
        break;
    // The key stays open, so a resend of this body carries the same key as the request that may
    // still arrive late.
    case CheckResult::Kind::NotFound:
        outcome.kind = Outcome::Kind::NotDone;
        outcome.message = notDoneText();
        notify(outcome.message, Tone::Info);
        break;
    // The kind stays Unconfirmed, as afterSend() left it, and the key stays open.
    case CheckResult::Kind::Unknown:
        outcome.message = uncheckedText(found.failure);
        notify(outcome.message, Tone::Error);
        break;
    }
}

} // namespace send
