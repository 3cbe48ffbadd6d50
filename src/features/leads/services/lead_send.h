#pragma once

// Steps for send::SendGuard over the lead services' calls, which throw AppError with the
// user's text: a refusal keeps that text, a time-out or transport error its kind.
//
//     send::SendStep step = lead_send::step([id, note] { return LeadsService::addNote(id, note);
//     }); QCoro::Task<send::Outcome> sending = m_send->run(std::move(fp), std::move(step)); const
//     send::Outcome outcome = co_await sending;

#include "core/send/send_guard.h"

#include <QJsonObject>
#include <functional>
#include <qcoro/qcorotask.h>

namespace lead_send {

using Call = std::function<QCoro::Task<>()>;
using ObjectCall = std::function<QCoro::Task<QJsonObject>()>;

// A step that runs call once per send (the key is not sent: these calls are not creates).
send::SendStep step(Call call);
// The same for a call that answers an object: Done carries it as reply.
send::SendStep objectStep(ObjectCall call);

// The outcome of an error the way the services word it.
send::Outcome outcomeOf(std::exception_ptr error);

// The fingerprint of the record id and what is sent for it.
QByteArray fingerprint(qint64 id, const QJsonObject &body = {});

} // namespace lead_send
