/*
 * Turns the end of a save into the outcome the send guard works with, rereads a record to tell
 * whether a timed-out save took effect, and reduces request bodies to fingerprints. A save runs
 * through caught, so its failure arrives as a stored exception that is then sorted by error kind
 * and status. The two rereads let a failed read throw on to their caller. Both fingerprints build
 * one byte text, fields or JSON first and file stamps after, and hash it at the end; nothing is
 * kept between calls.
 */
#include "features/recovery/services/recovery_send.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace recovery_send {

// The stored exception is rethrown here only to recover its type. A null error, or one that is not
// an AppError, falls through to the last return with status 0.
send::Outcome outcomeOf(std::exception_ptr error, const QString &text)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError &e) {
        // Tested before the status is used, so a time-out passes on neither the status it carries
        // nor the text.
        if (e.kind() == ErrorKind::Timeout)
            return send::Outcome::fromStatus(0, {}, ErrorKind::Timeout);
        return send::Outcome::fromStatus(e.status(), text, e.kind());
    } catch (...) {
    }
    return send::Outcome::fromStatus(0, text);
}

QCoro::Task<send::Outcome> savedOutcome(Request start, FailureText text)
{
    QCoro::Task<Caught<QJsonObject>> saving = caught<QJsonObject>(std::move(start));
    const Caught<QJsonObject> saved = co_await std::move(saving);
    if (saved.failure)
        co_return outcomeOf(saved.failure, text(saved.failure));
    // caught fills value whenever it leaves failure null, so the dereference holds here.
    co_return send::Outcome::done(*saved.value);
}

QCoro::Task<send::CheckResult> changedSince(Request read, QJsonObject before)
{
    auto awaiting = read();
    const QJsonObject now = co_await std::move(awaiting);
    // Whole objects are compared, so a difference under any key counts, not just under the keys
    // the save sent.
    if (now != before)
        co_return send::CheckResult::found(now);
    co_return send::CheckResult::notFound();
}

QCoro::Task<send::CheckResult> holdingPayload(Request read, QJsonObject payload, QStringList keys)
{
    auto awaiting = read();
    const QJsonObject record = co_await std::move(awaiting);
    if (holdsPayload(record, payload, keys))
        co_return send::CheckResult::found(record);
    co_return send::CheckResult::notFound();
}

QByteArray fileStamp(const RecoveryPickedFile &file)
{
    qint64 size = -1;
    if (file.bytes)
        size = file.bytes->size();
    else if (const QFileInfo info(file.path); info.exists())
        size = info.size();
    return file.name.toUtf8() + '|' + QByteArray::number(size);
}

namespace {

void addPart(QByteArray &text, const QString &part, const RecoveryPickedFile &file)
{
    text += part.toUtf8() + '=' + fileStamp(file) + '\n';
}

} // namespace

QByteArray sheetFingerprint(const RecoverySheetFields &fields, const RecoverySheetFiles &files)
{
    QByteArray text;
    for (const auto &field : fields) {
        const QByteArray value = field.second.toUtf8();
        // The UTF-8 byte count marks where a value ends, since a value may itself hold ':' or a
        // line break. Field a holding "x\nb:y" gives "a:5:x\nb:y", which cannot be mistaken for
        // two fields a and b.
        text += field.first.toUtf8() + ':' + QByteArray::number(value.size()) + ':' + value + '\n';
    }
    if (files.signedAgreement)
        addPart(text, QStringLiteral("signed_agreement"), *files.signedAgreement);
    if (files.auditTrail)
        addPart(text, QStringLiteral("audit_trail"), *files.auditTrail);
    for (const RecoveryPickedFile &f : files.firstParty)
        addPart(text, QStringLiteral("first_party"), f);
    // The index is part of the name, so moving a file from party 0 to party 1 changes the
    // fingerprint.
    for (qsizetype i = 0; i < files.parties.size(); ++i)
        for (const RecoveryPickedFile &f : files.parties[i])
            addPart(text, QStringLiteral("party_%1").arg(i), f);
    for (qsizetype j = 0; j < files.nominees.size(); ++j)
        for (const RecoveryPickedFile &f : files.nominees[j])
            addPart(text, QStringLiteral("nominee_%1").arg(j), f);
    for (const RecoveryPickedFile &f : files.contactPerson)
        addPart(text, QStringLiteral("contact_person"), f);
    return send::fingerprint(text);
}

QByteArray payloadFingerprint(const QJsonObject &payload,
                              const QList<QPair<QString, RecoveryPickedFile>> &files,
                              const QList<QPair<QString, QList<RecoveryPickedFile>>> &fileLists)
{
    // QJsonObject keeps its keys sorted, so the order in which they were inserted does not affect
    // the text.
    QByteArray text = QJsonDocument(payload).toJson(QJsonDocument::Compact) + '\n';
    for (const auto &f : files)
        addPart(text, f.first, f.second);
    for (const auto &list : fileLists)
        for (const RecoveryPickedFile &f : list.second)
            addPart(text, list.first, f);
    return send::fingerprint(text);
}

bool holdsPayload(const QJsonObject &record, const QJsonObject &payload, const QStringList &keys)
{
    for (const QString &key : keys) {
        const QString sent = json::text(payload.value(key)).trimmed();
        QJsonValue held = record.value(key);
        if (held.isObject()) {
            const QJsonObject o = held.toObject();
            held = o.contains(QStringLiteral("deal_code")) ? o.value(QStringLiteral("deal_code"))
                                                           : o.value(QStringLiteral("id"));
        }
        const QString text = json::text(held).trimmed();
        // A sent "2024-05-01" has 10 characters and so matches a held "2024-05-01T09:30:00"; a
        // sent date-time does not match a held plain date.
        if (text != sent && !(sent.size() == 10 && text.startsWith(sent + QLatin1Char('T'))))
            return false;
    }
    return true;
}

} // namespace recovery_send
