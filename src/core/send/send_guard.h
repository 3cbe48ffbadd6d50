#pragma once

// The one way a control sends a request (save, submit, approve, reject, delete, settle, clock
// in, schedule, send, upload ...):
//
//     m_send = new send::SendGuard(this, {QStringLiteral("the meeting"), QStringLiteral("saved")});
//     m_send->addControl(m_save);
//     ...
//     const QJsonObject body = form.toJson();
//     send::SendStep step = [body](QString key) -> QCoro::Task<send::Outcome> {
//         co_return send::Outcome::fromResponse(co_await Service::create(body, key));
//     };
//     send::CheckStep check = [this, body]() { return findMeeting(body); };
//     QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), step, check);
//     const send::Outcome outcome = co_await std::move(sending); // named: see below
//     if (!self) co_return;
//     if (outcome.ok()) ...
//
// The task is named before it is awaited: GCC 12 destroys some temporaries built inside a
// co_await expression twice (the copies of step and check among them).
//
// Its rules:
// - From the press until the request (and, after a time-out, its check) has ended, the
//   controls are locked and a second run sends nothing (Outcome::Ignored).
// - Each run offers an idempotency key (sent by creates as the "Idempotency-Key" header). A
//   resend of the same body after a time-out, a transport error or a 5xx carries the same key;
//   any definite answer (2xx, 4xx) or a changed body gets a new one.
// - A time-out is never a failure: the user is told the outcome is not confirmed and the check
//   runs. A record found is a success; only a record not found offers the action again.
// - Every failure is shown, through the notifier (the message bar unless a screen sets its own).

#include "core/app_error.h"

#include <QJsonObject>
#include <QVariantMap>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace net {
struct Response;
}

namespace send {

inline constexpr char kKeyHeader[] = "Idempotency-Key";

struct Outcome
{
    enum class Kind {
        Done,        // a 2xx answer, or a time-out whose check found the record
        Refused,     // a definite answer other than 2xx (a 4xx)
        Failed,      // no definite answer: a transport error or a 5xx
        NotDone,     // a time-out whose check did not find the record: it may be sent again
        Unconfirmed, // a time-out that no check settled (no check, or the check failed)
        Ignored,     // a send of this guard was still running: nothing was sent
    };
    Kind kind = Kind::Failed;
    int status = 0;
    QString message;   // the user's text for a failure
    QJsonObject reply; // the answer's object (Done), or the record the check found
    bool confirmedByCheck = false;
    bool timedOut = false; // the send itself got no answer in time

    bool ok() const { return kind == Kind::Done; }
    // Whether the server gave a definite answer (Done without a check, or Refused).
    bool definite() const
    {
        return (kind == Kind::Done && !confirmedByCheck) || kind == Kind::Refused;
    }

    static Outcome done(const QJsonObject &reply = {}, int status = 200);
    // A status with its user text: 2xx is Done, 5xx and 0 Failed, every other Refused.
    static Outcome fromStatus(int status, const QString &message,
                              ErrorKind kind = ErrorKind::Other);
    // An HTTP answer: its status and, on failure, the backend's message (net::errorText).
    static Outcome fromResponse(const net::Response &response, const QString &fallback = {});
    // An exception: time-outs and transport errors as such, AppError by its status, anything
    // else Failed with its text.
    static Outcome fromError(std::exception_ptr error);
};

struct CheckResult
{
    enum class Kind { Found, NotFound, Unknown };
    Kind kind = Kind::Unknown;
    QJsonObject record; // the record found
    QString failure;    // why the check could not tell (Unknown)

    static CheckResult found(const QJsonObject &record = {});
    static CheckResult notFound();
    static CheckResult unknown(const QString &failure);
};

using SendStep = std::function<QCoro::Task<Outcome>(QString idempotencyKey)>;

// The outcome of one write: Done when the call ends (with the object it answers as the reply),
// else Outcome::fromError of what it threw. A step that is one service call is
// `[=](QString) { return send::outcomeOf(Service::call(...)); }`.
QCoro::Task<Outcome> outcomeOf(QCoro::Task<> call);
QCoro::Task<Outcome> outcomeOf(QCoro::Task<QJsonObject> call);
QCoro::Task<Outcome> outcomeOf(QCoro::Task<QVariantMap> call);

// An area's own words for an error.
using ErrorText = QString (*)(const std::exception &error);
// An error as an outcome in an area's words: an AppError keeps its status and kind.
Outcome failureOf(const std::exception &error, ErrorText text);
// Awaits call: Done when it ends, else failureOf what it threw, in text's words.
QCoro::Task<Outcome> outcomeOf(QCoro::Task<> call, ErrorText text);
using CheckStep = std::function<QCoro::Task<CheckResult>()>;

// A fingerprint of a body: equal bodies, equal fingerprints.
QByteArray fingerprint(const QJsonObject &body);
QByteArray fingerprint(const QByteArray &bytes);

// The words of the guard's texts: "No answer from the server in time: the meeting may or may
// not have been saved."
struct Texts
{
    QString what = QStringLiteral("the request");
    QString done = QStringLiteral("sent");
};

class SendGuard : public QObject
{
    Q_OBJECT
public:
    enum class Tone { Info, Error, Success };
    using Notifier = std::function<void(const QString &text, Tone tone)>;

    explicit SendGuard(QObject *parent, Texts texts = {});
    ~SendGuard() override;

    // Controls locked while a send runs; each gets its enabled state back after it.
    void addControl(QWidget *control);
    void addControls(std::initializer_list<QWidget *> controls);
    // The controls it locks; one that is destroyed leaves the list.
    int controlCount() const { return int(m_controls.size()); }

    // Where the guard's texts go; empty restores the message bar.
    void setNotifier(Notifier notifier);
    // Whether the guard shows a Refused or Failed outcome's message itself (default true). A
    // screen that shows errors at its fields turns it off and shows outcome.message.
    void setShowsErrors(bool shows);

    bool isBusy() const { return m_busy; }
    // The key the next run of a body with this fingerprint would carry.
    QString keyFor(const QByteArray &fingerprint) const;
    // Forgets the key: the next send is a new request whatever its body (another record, a
    // cleared form).
    void reset();

    // Sends once, as described above. check runs only after a time-out; without one the outcome
    // of a time-out is Unconfirmed.
    QCoro::Task<Outcome> run(QByteArray fingerprint, SendStep send, CheckStep check = {});

    // The texts shown after a time-out.
    QString timeoutText(bool checking) const;
    QString notDoneText() const;
    QString uncheckedText(const QString &failure) const;

signals:
    void busyChanged(bool busy);

private:
    // Takes the key for a body and locks the controls.
    QString begin(const QByteArray &fingerprint);
    // Classifies the step's outcome and tells it; true when a check is to run.
    bool afterSend(Outcome &outcome, bool canCheck);
    void afterCheck(Outcome &outcome, const CheckResult &found);
    void setBusy(bool busy);
    void notify(const QString &text, Tone tone) const;

    Texts m_texts;
    Notifier m_notifier;
    bool m_showsErrors = true;
    bool m_busy = false;
    QList<QPointer<QWidget>> m_controls;
    QList<QPointer<QWidget>> m_lockedByUs;
    QString m_key;
    QByteArray m_keyFingerprint;
    bool m_keyOpen = false; // the last send with m_key had no definite answer
};

} // namespace send
