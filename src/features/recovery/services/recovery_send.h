#pragma once

// What the recovery desks' sends give the send guard: the end of a save read as an Outcome, and
// the fingerprints of multipart bodies (text fields, then each file's part, name and size, so a
// changed or re-picked file is a changed body).

#include "core/send/send_guard.h"
#include "features/recovery/services/physical_share_sale_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace recovery_send {

// The end of a save that threw, shown as text (the screen's own wording of the failure): a
// time-out is left for the guard to settle, a lost connection or 5xx fails (the same key next
// time), any other answer with a status is refused, anything else fails.
send::Outcome outcomeOf(std::exception_ptr error, const QString &text);

// Starts a request and waits for its answer.
using Request = std::function<QCoro::Task<QJsonObject>()>;
// A failure in the screen's own words.
using FailureText = std::function<QString(std::exception_ptr)>;

// The save that start makes, read as an Outcome: done with its answer, else outcomeOf with
// text's wording of what it threw (a throw while starting counts the same).
QCoro::Task<send::Outcome> savedOutcome(Request start, FailureText text);

// A request's answer, or what it threw.
template <typename T> struct Caught
{
    std::optional<T> value;
    std::exception_ptr failure;
};

// What start gives, or what it throws (a throw while starting counts the same).
template <typename T> QCoro::Task<Caught<T>> caught(std::function<QCoro::Task<T>()> start)
{
    Caught<T> out;
    try {
        auto awaiting = start();
        auto awaited = co_await std::move(awaiting);
        out.value = std::move(awaited);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

// The answer of a request whose failure changes nothing for the screen; none when it failed.
template <typename T> QCoro::Task<std::optional<T>> quietly(std::function<QCoro::Task<T>()> start)
{
    QCoro::Task<Caught<T>> asking = caught<T>(std::move(start));
    Caught<T> got = co_await std::move(asking);
    co_return std::move(got.value);
}

// After a save timed out: the record read again is found when it differs from before.
QCoro::Task<send::CheckResult> changedSince(Request read, QJsonObject before);

// After a save timed out: the record read again is found when it holds payload under keys
// (as holdsPayload reads it).
QCoro::Task<send::CheckResult> holdingPayload(Request read, QJsonObject payload, QStringList keys);

// "name|size" of a picked file (size from its bytes, else from the file on disk; -1 unknown).
QByteArray fileStamp(const RecoveryPickedFile &file);

// The agreement sheet's fields in order and its files by slot.
QByteArray sheetFingerprint(const RecoverySheetFields &fields, const RecoverySheetFiles &files);

// A JSON payload with files under part names.
QByteArray
payloadFingerprint(const QJsonObject &payload,
                   const QList<QPair<QString, RecoveryPickedFile>> &files,
                   const QList<QPair<QString, QList<RecoveryPickedFile>>> &fileLists = {});

// Whether record holds payload's value under each of keys, compared as texts (a date-time in the
// record matches the date sent). A key whose record value is an object is compared by that
// object's "deal_code", else its "id".
bool holdsPayload(const QJsonObject &record, const QJsonObject &payload, const QStringList &keys);

} // namespace recovery_send
