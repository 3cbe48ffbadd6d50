#include "features/leads/models/recovery_case.h"

#include "core/app_error.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

[[noreturn]] void wrongKind(const QString &key)
{
    throw AppError(QStringLiteral("The recovery case could not be read (%1)").arg(key));
}

bool absent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

QString text(const QJsonObject &o, const QString &key, const QString &fallback = {})
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return fallback;
    if (!v.isString())
        wrongKind(key);
    return v.toString();
}

std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        wrongKind(key);
    return v.toString();
}

qint64 whole(const QJsonValue &v, const QString &key)
{
    if (!v.isDouble())
        wrongKind(key);
    const double d = v.toDouble();
    if (d != double(qint64(d)))
        wrongKind(key);
    return qint64(d);
}

qint64 requiredId(const QJsonObject &o)
{
    const QJsonValue v = o.value(QStringLiteral("id"));
    if (absent(v))
        wrongKind(QStringLiteral("id"));
    return whole(v, QStringLiteral("id"));
}

qint64 integer(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return absent(v) ? 0 : whole(v, key);
}

bool flag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return false;
    if (!v.isBool())
        wrongKind(key);
    return v.toBool();
}

QJsonArray list(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        wrongKind(key);
    return v.toArray();
}

QJsonObject item(const QJsonValue &v, const QString &key)
{
    if (!v.isObject())
        wrongKind(key);
    return v.toObject();
}

} // namespace

RecoveryDocument RecoveryDocument::fromJson(const QJsonObject &o)
{
    RecoveryDocument d;
    d.id = requiredId(o);
    d.documentType = text(o, QStringLiteral("document_type"));
    d.documentTypeDisplay = text(o, QStringLiteral("document_type_display"));
    d.customTypeLabel = optText(o, QStringLiteral("custom_type_label"));
    d.file = text(o, QStringLiteral("file"));
    d.originalName = text(o, QStringLiteral("original_name"));
    d.uploadedByName = optText(o, QStringLiteral("uploaded_by_name"));
    d.uploadedAt = text(o, QStringLiteral("uploaded_at"));
    return d;
}

RecoveryQuestionnaireItem RecoveryQuestionnaireItem::fromJson(const QJsonObject &o)
{
    RecoveryQuestionnaireItem q;
    q.id = requiredId(o);
    q.question = text(o, QStringLiteral("question"));
    q.answer = optText(o, QStringLiteral("answer"));
    q.order = integer(o, QStringLiteral("order"));
    q.createdByName = optText(o, QStringLiteral("created_by_name"));
    q.createdAt = text(o, QStringLiteral("created_at"));
    return q;
}

RecoveryCase RecoveryCase::fromJson(const QJsonObject &o)
{
    RecoveryCase c;
    c.id = requiredId(o);
    const QJsonValue lead = o.value(QStringLiteral("lead"));
    if (lead.isObject()) {
        const QJsonValue id = lead.toObject().value(QStringLiteral("id"));
        c.leadId = absent(id) ? 0 : whole(id, QStringLiteral("lead"));
    } else if (!absent(lead)) {
        c.leadId = whole(lead, QStringLiteral("lead"));
    }
    c.recoveryCode = text(o, QStringLiteral("recovery_code"));
    c.followUpStage =
        text(o, QStringLiteral("follow_up_stage"), QStringLiteral("INITIAL_DISCUSSION"));
    c.followUpStageDisplay = text(o, QStringLiteral("follow_up_stage_display"));
    c.sendToBackend = flag(o, QStringLiteral("send_to_backend"));
    c.backendStatus = text(o, QStringLiteral("backend_status"), QStringLiteral("PENDING"));
    c.backendStatusDisplay = text(o, QStringLiteral("backend_status_display"));
    c.shareValuationSheet = optText(o, QStringLiteral("share_valuation_sheet"));
    c.caseBrief = optText(o, QStringLiteral("case_brief"));
    const QJsonValue quote = o.value(QStringLiteral("quote_amount"));
    if (quote.isDouble()) {
        c.quoteAmount = quote.toDouble();
    } else if (quote.isString()) {
        bool ok = false;
        const double value = quote.toString().trimmed().toDouble(&ok);
        if (ok)
            c.quoteAmount = value;
    } else if (!absent(quote)) {
        wrongKind(QStringLiteral("quote_amount"));
    }
    c.quoteNotes = optText(o, QStringLiteral("quote_notes"));
    const QJsonValue intake = o.value(QStringLiteral("intake_form"));
    if (intake.isObject())
        c.intakeForm = intake.toObject();
    for (const QJsonValue &v : list(o, QStringLiteral("documents")))
        c.documents << RecoveryDocument::fromJson(item(v, QStringLiteral("documents")));
    for (const QJsonValue &v : list(o, QStringLiteral("questionnaire_items")))
        c.questionnaireItems << RecoveryQuestionnaireItem::fromJson(
            item(v, QStringLiteral("questionnaire_items")));
    return c;
}
