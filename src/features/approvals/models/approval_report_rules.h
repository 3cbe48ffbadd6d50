#pragma once

// What the approval report makes of its answer: the request parameters, the summary figures,
// the self-approval panel's lines, the table's cell texts and the name a download is saved
// under.

#include "features/approvals/models/approvals_inbox_query.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QRgb>
#include <QString>

namespace approval_report {

using approvals_inbox::QueryTexts;

// The inbox's query, plus "self_approved" = "true" while only self-approvals are shown.
QueryTexts requestParams(const QueryTexts &params, bool selfOnly);

// One figure card of the summary strip.
struct StatCard
{
    QString label;
    QString value;
    QRgb tone = 0;
};
// "Settled" shows when settled is above 0 or the query's kinds hold STAMP_DUTY or TDS.
bool showSettled(const QJsonObject &summary, const QueryTexts &params);
QList<StatCard> statCards(const QJsonObject &summary, const QueryTexts &params);

// The self-approval panel: n = 0 is the all-clear.
qint64 selfApprovedCount(const QJsonObject &summary);
QString selfApprovalLine(const QJsonObject &summary);
QString selfApprovalNote(const QJsonObject &summary);

// Table cells.
QString kindLabel(const QJsonObject &item);
// "waiting 5d" for a pending item, else the turnaround with " h"; "—" when missing.
QString tatText(const QJsonObject &item);
// Pending and waiting 4 days or more.
bool tatLate(const QJsonObject &item);
// A date-time key in India time with pattern; "—" when missing or unreadable.
QString istCell(const QJsonObject &item, const QString &key, const QString &pattern);

// The bare file name a download is saved under: the name in content-disposition ("filename="),
// every ".<format>" removed, reduced to a plain file name ("approval_report" when none is
// left), then "." and the format.
QString downloadFileName(const QByteArray &contentDisposition, const QString &format);

} // namespace approval_report
