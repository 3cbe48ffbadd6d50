/*
 * Turns the report's JSON summary and items into finished texts, tones and flags, with no state
 * and no access to widgets. Summary functions serve the figure cards and the self-approval panel,
 * item functions serve the table cells, and the rest shape the request and the download's file
 * name. A missing key and a null are treated alike throughout, and they end in a dash, a zero or a
 * card left out, depending on what the figure means.
 */
#include "features/approvals/models/approval_report_rules.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "features/approvals/approvals_inbox_look.h"
#include "features/approvals/models/approvals_inbox_item.h"
#include "platform/file_saver.h"

#include <QRegularExpression>

namespace approval_report {

namespace {

const QString kReportDash = QStringLiteral("—");
const QString kReportFallbackName = QStringLiteral("approval_report");

// An absent key reads as undefined, which is distinct from null in Qt, so both are tested. A 0 or
// an empty string still counts as a value.
bool hasValue(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

QString figure(const QJsonObject &summary, const QString &key)
{
    return hasValue(summary, key) ? json::text(summary.value(key)) : QStringLiteral("0");
}

} // namespace

// Works on a copy, so the caller's query stays free of the extra pair. With selfOnly off, no pair
// is sent at all, rather than one saying "false".
QueryTexts requestParams(const QueryTexts &params, bool selfOnly)
{
    QueryTexts p = params;
    if (selfOnly)
        p.append({QStringLiteral("self_approved"), QStringLiteral("true")});
    return p;
}

// A query for settleable kinds shows the card even at 0. The codes are compared whole after
// splitting at commas: "SALE,TDS" gives true, "SALE,PURCHASE" gives false.
bool showSettled(const QJsonObject &summary, const QueryTexts &params)
{
    if (json::decimal(summary, QStringLiteral("settled"), 0) > 0)
        return true;
    for (const auto &[key, value] : params) {
        if (key != QLatin1String("kind"))
            continue;
        const QStringList kinds = value.split(QLatin1Char(','));
        if (kinds.contains(QStringLiteral("STAMP_DUTY")) || kinds.contains(QStringLiteral("TDS")))
            return true;
    }
    return false;
}

// The order of the appends is the order of the cards. Six are always there; Settled and Oldest
// pending come and go, so a card's position must not be used to identify it.
QList<StatCard> statCards(const QJsonObject &summary, const QueryTexts &params)
{
    namespace look = approvals_inbox_look;
    QList<StatCard> cards;
    cards.append({QStringLiteral("Total"), figure(summary, QStringLiteral("total")), look::navy});
    cards.append({QStringLiteral("Approved"), figure(summary, QStringLiteral("approved")), look::green});
    if (showSettled(summary, params))
        cards.append({QStringLiteral("Settled"), figure(summary, QStringLiteral("settled")), look::teal});
    cards.append({QStringLiteral("Rejected"), figure(summary, QStringLiteral("rejected")), look::red});
    cards.append({QStringLiteral("Pending"), figure(summary, QStringLiteral("pending")), look::orange});
    // No average is not the same as an average of zero hours, so a missing one shows a dash where
    // the counts above show 0.
    cards.append({QStringLiteral("Avg TAT"),
                  hasValue(summary, QStringLiteral("avg_turnaround_hours"))
                      ? json::text(summary.value(QStringLiteral("avg_turnaround_hours"))) +
                            QStringLiteral(" h")
                      : kReportDash,
                  look::deepPurple});
    // Left out when the key is missing or null; a value of 0 still gives a "0 d" card.
    if (hasValue(summary, QStringLiteral("oldest_pending_days")))
        cards.append({QStringLiteral("Oldest pending"),
                      json::text(summary.value(QStringLiteral("oldest_pending_days"))) +
                          QStringLiteral(" d"),
                      look::brown});
    cards.append({QStringLiteral("Value"),
                  currency_format::formatInrSymbol(
                      json::decimal(summary, QStringLiteral("total_amount"), 0)),
                  look::darkSlate});
    return cards;
}

// Reads a missing count as 0 and cuts off any fraction. The line and the note below both start
// from this number, so they switch to the all-clear together.
qint64 selfApprovedCount(const QJsonObject &summary)
{
    const std::optional<double> n = json::optDecimal(summary, QStringLiteral("self_approved"));
    return n ? qint64(*n) : 0;
}

// With self_approved 3 and self_approved_pct 12 the line is "3 self-approved · 12% of decided";
// without the percentage it stops after the count.
QString selfApprovalLine(const QJsonObject &summary)
{
    const qint64 n = selfApprovedCount(summary);
    if (n <= 0)
        return QStringLiteral("No self-approvals in this period");
    QString line = QString::number(n) + QStringLiteral(" self-approved");
    if (hasValue(summary, QStringLiteral("self_approved_pct")))
        line += QStringLiteral(" · ") + json::text(summary.value(QStringLiteral("self_approved_pct"))) +
                QStringLiteral("% of decided");
    return line;
}

// The amount is added just when it is above 0, and the full stop comes last so that it closes the
// sentence in both forms.
QString selfApprovalNote(const QJsonObject &summary)
{
    if (selfApprovedCount(summary) <= 0)
        return QStringLiteral(
            "Every decision here was taken by someone other than the person who raised it.");
    QString note = QStringLiteral("Raised and decided by the same person");
    const double amount = json::decimal(summary, QStringLiteral("self_approved_amount"), 0);
    if (amount > 0)
        note += QStringLiteral(" · ") + currency_format::formatInrSymbol(amount);
    return note + QLatin1Char('.');
}

// A TDS label depends on more than the code, so the whole item is passed on. Codes outside the
// list become "Payment" here without asking the inbox's kindLabel.
QString kindLabel(const QJsonObject &item)
{
    const QString kind = json::text(item, QStringLiteral("kind"));
    if (kind == QLatin1String("TDS"))
        return approvals_inbox::rowKindLabel(item);
    static const QStringList known{QStringLiteral("SALE"), QStringLiteral("PURCHASE"),
                                   QStringLiteral("ONBOARDING"), QStringLiteral("PROFILE_EDIT"),
                                   QStringLiteral("STAMP_DUTY")};
    return known.contains(kind) ? approvals_inbox::kindLabel(kind) : QStringLiteral("Payment");
}

// Pending items are measured in days from age_days, decided ones in hours from turnaround_hours;
// neither falls back on the other's key.
QString tatText(const QJsonObject &item)
{
    if (json::text(item, QStringLiteral("status")) == QLatin1String("PENDING"))
        return hasValue(item, QStringLiteral("age_days"))
                   ? QStringLiteral("waiting ") + json::text(item.value(QStringLiteral("age_days"))) +
                         QLatin1Char('d')
                   : kReportDash;
    return hasValue(item, QStringLiteral("turnaround_hours"))
               ? json::text(item.value(QStringLiteral("turnaround_hours"))) + QStringLiteral(" h")
               : kReportDash;
}

// The age must be a JSON number: one sent as text is not late, whatever it says. The limit is
// inclusive, so 4 is late and 3.9 is not.
bool tatLate(const QJsonObject &item)
{
    const QJsonValue age = item.value(QStringLiteral("age_days"));
    return json::text(item, QStringLiteral("status")) == QLatin1String("PENDING") &&
           age.isDouble() && age.toDouble() >= 4;
}

QString istCell(const QJsonObject &item, const QString &key, const QString &pattern)
{
    const QString text = date_utils::formatIst(item.value(key), pattern);
    return text.isEmpty() ? kReportDash : text;
}

// The format is passed without its dot. For filename="may.xlsx" and "xlsx", the capture is
// may.xlsx, the ending is stripped to leave may, and the result is may.xlsx. A header without a
// name leaves the text empty, which leads to the fallback name.
QString downloadFileName(const QByteArray &contentDisposition, const QString &format)
{
    static const QRegularExpression named(QStringLiteral("filename=\"?([^\"]*)"));
    QString name;
    const QRegularExpressionMatch m = named.match(QString::fromUtf8(contentDisposition));
    if (m.hasMatch())
        name = m.captured(1);
    name.remove(QLatin1Char('.') + format);
    // Folders, drive letters and characters a file system refuses never reach the disk.
    name = platform::plainFileName(name, kReportFallbackName);
    // Cleaning may have changed the name since the first removal, so the ending is taken out again
    // before it is added back.
    name.remove(QLatin1Char('.') + format);
    // A name made of nothing but the ending, or of spaces, would otherwise be saved as a bare
    // extension.
    if (name.trimmed().isEmpty())
        name = kReportFallbackName;
    return name + QLatin1Char('.') + format;
}

} // namespace approval_report
