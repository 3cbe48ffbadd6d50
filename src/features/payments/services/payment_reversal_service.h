#pragma once

// Reversal of one approved payment. The server keeps the entry, posts a mirrored contra
// voucher, marks the payment REVERSED and reopens the dues it had settled; the client
// previews the impact, may ask for a written review, and sends the user's reason and
// acknowledgement. Static operations, no state, requests through the CRM client's headers
// (bearer token, one refresh and resend after a 401). Any 2xx answer is success.

#include "features/payments/models/reversal_impact.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PaymentReversalService
{
public:
    PaymentReversalService() = delete;

    // GET "/crm/payments/<id>/reverse/preview/". Throws ReversalException (the reply's
    // "error", else "detail", else "Could not work out what this reversal does", no warnings)
    // when refused, and before sending anything for an id of 0 or below; AppError for an
    // unreadable answer; network errors (net::TimeoutError among them) pass through.
    static QCoro::Task<ReversalImpact> preview(qint64 paymentId);
    // The same preview with "?ai=1": the reply's "ai_note" (trimmed) and "ai_note_source"
    // ("rules" when absent). None when the note is blank or the request fails in any way;
    // never throws.
    static QCoro::Task<std::optional<ReversalNote>> fetchNote(qint64 paymentId);
    // POST "/crm/payments/<id>/reverse/" {"reason", "confirm"}. The reply ("reversal_code",
    // "ledger_lines_posted"); an accepted reversal whose answer cannot be read gives an empty
    // object, so it is never taken for a refusal. Throws ReversalException (the reply's
    // "error", else "detail", else "The reversal was not accepted", with the reply's
    // "warnings"); network errors pass through: after a time-out the reversal may have been
    // posted.
    static QCoro::Task<QJsonObject> reverse(qint64 paymentId, QString reason, bool confirm);

    // "<API root>/crm/payments/<id>/reverse/" + suffix.
    static QString address(qint64 paymentId, const QString &suffix = {});
};
