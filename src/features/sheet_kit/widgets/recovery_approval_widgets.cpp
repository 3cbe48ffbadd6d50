/*
 * Runs the two approval dialogs as coroutines and reads the approval fields of recovery records.
 * The dialog functions await the shared run helper, then collect the answer and dispose of the
 * dialog. The readers keep no state and treat absent or wrongly typed fields as empty, mostly by
 * way of valueText().
 */
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include "core/json.h"
#include "features/sheet_kit/widgets/recovery_approval_picker.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_sent_for_approval_dialog.h"

#include <QPointer>
#include <cmath>
#include <limits>

namespace recovery_approval_widgets {

QString valueText(const QJsonValue &value)
{
    return json::text(value);
}

// 12 and 12.0 give 12, while 12.5 and the text "12" give nothing. Zero and negative whole numbers
// pass.
std::optional<qint64> integerId(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    constexpr double limit = 9007199254740992.0; // 2^53: exact in a JSON number
    // The range check has to come before the cast, because converting a double that does not fit
    // into qint64 is undefined behaviour. The limit itself is still accepted.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > limit)
        return std::nullopt;
    return static_cast<qint64>(d);
}

QCoro::Task<std::optional<RecoveryApprovalPick>> showRecoveryApprovalPicker(QWidget *context,
                                                                            QJsonObject options)
{
    // The dialog is a child of context and may be destroyed with it during the await. QPointer
    // then turns null, and the caller gets the same empty result as after a cancel.
    QPointer<RecoveryApprovalPicker> dialog = new RecoveryApprovalPicker(options, context);
    const int code = co_await recovery_dialogs::run(dialog.data());
    std::optional<RecoveryApprovalPick> result;
    if (dialog) {
        // The pick is copied out before the dialog is scheduled for deletion. Any code other than
        // Accepted leaves the result empty.
        if (code == QDialog::Accepted)
            result = dialog->currentPick();
        dialog->deleteLater();
    }
    co_return result;
}

QCoro::Task<> showRecoverySentForApproval(QWidget *context, QString approvers, QString what,
                                          QString title)
{
    // Guarded like the picker above. The result code is ignored, as there is no answer to return.
    QPointer<RecoverySentForApprovalDialog> dialog =
        new RecoverySentForApprovalDialog(approvers, what, title, context);
    co_await recovery_dialogs::run(dialog.data());
    if (dialog)
        dialog->deleteLater();
}

QString recoveryApproversLabel(const QJsonObject &record)
{
    return valueText(record.value(QStringLiteral("approvers_label"))).trimmed();
}

// Only the presence of entries is checked, not what they contain.
bool recoveryHasApprovers(const QJsonObject &record)
{
    const QJsonValue approvers = record.value(QStringLiteral("approvers"));
    return approvers.isArray() && !approvers.toArray().isEmpty();
}

QString recoveryDealCodes(const QJsonObject &record)
{
    const QJsonValue codes = record.value(QStringLiteral("deal_codes"));
    // List entries are joined as they are, blanks included; only the single fallback code is
    // trimmed. ["D1", "D2"] gives "D1, D2", and an empty list with " D3 " in "deal_code" gives
    // "D3".
    if (codes.isArray() && !codes.toArray().isEmpty()) {
        QStringList texts;
        for (const QJsonValue &code : codes.toArray())
            texts.append(valueText(code));
        return texts.join(QStringLiteral(", "));
    }
    return valueText(record.value(QStringLiteral("deal_code"))).trimmed();
}

std::optional<QJsonObject> recoveryKeptApprover(const QJsonValue &approver, const QJsonArray &list)
{
    if (!approver.isObject())
        return std::nullopt;
    const QJsonValue id = approver.toObject().value(QStringLiteral("id"));
    // Absent and null ids both read as empty text, so without this check, and the same one in the
    // loop, two records without ids would match each other.
    if (id.isUndefined() || id.isNull())
        return std::nullopt;
    // Comparing as text lets the number 7 match the text "7", unlike integerId(). The object
    // returned is the one from the list, not the approver passed in.
    const QString wanted = valueText(id);
    for (const QJsonValue &entry : list) {
        if (!entry.isObject())
            continue;
        const QJsonValue other = entry.toObject().value(QStringLiteral("id"));
        if (!other.isUndefined() && !other.isNull() && valueText(other) == wanted)
            return entry.toObject();
    }
    return std::nullopt;
}

// Order and duplicates are kept.
QStringList recoveryRejectedCodes(const QJsonObject &record)
{
    const QJsonValue codes = record.value(QStringLiteral("rejected_deal_codes"));
    QStringList result;
    if (!codes.isArray())
        return result;
    for (const QJsonValue &code : codes.toArray()) {
        const QString text = valueText(code).trimmed();
        if (!text.isEmpty())
            result.append(text);
    }
    return result;
}

QString recoveryRejectedWhat(const QJsonObject &record)
{
    const QStringList codes = recoveryRejectedCodes(record);
    const QString agreement = valueText(record.value(QStringLiteral("agreement_code"))).trimmed();
    if (codes.isEmpty())
        return agreement.isEmpty() ? QStringLiteral("This deal")
                                   : QStringLiteral("Agreement ") + agreement;
    // The count is taken after blanks are dropped, so ["D1", " "] with agreement AGR1 reads "Deal
    // Code D1 of agreement AGR1", in the singular.
    QString text =
        (codes.size() == 1 ? QStringLiteral("Deal Code ") : QStringLiteral("Deal Codes ")) +
        codes.join(QStringLiteral(", "));
    if (!agreement.isEmpty())
        text += QStringLiteral(" of agreement ") + agreement;
    return text;
}

} // namespace recovery_approval_widgets
