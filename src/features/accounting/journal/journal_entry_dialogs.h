#pragma once

// The checker's side of the journal desk: the read-only detail of an entry (gist, voucher and
// trail), and the approve and reject dialogs that ask before a decision is posted. The posting
// itself is the screen's.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace journal_dialogs {

// The voucher table: "ACCOUNT", "DEBIT", "CREDIT" and one row per ledger line.
QWidget *ledgerTable(const QJsonArray &lines, QWidget *parent = nullptr);
// The entry's summary block: amount and reason, deal and bucket, party and product, the
// balance when raised and the narration.
QWidget *entryGist(const QJsonObject &entry, QWidget *parent = nullptr);
// The trail lines of the detail, top to bottom: title and subtitle of each.
QList<QPair<QString, QString>> trailLines(const QJsonObject &entry);

// Shows the detail over context's window; completes when it is closed.
QCoro::Task<> showDetail(QWidget *context, QJsonObject entry);
// "Approve <code>": the remarks exactly as typed, or none when it was not confirmed. Shown again
// after a failed send, it holds the remarks typed before (asked about before they go) and says
// why under the title.
QCoro::Task<std::optional<QString>> askApproval(QWidget *context, QJsonObject entry,
                                                QString remarks = {}, QString failure = {});
// "Reject <code>": the reason trimmed (possibly empty), or none when it was cancelled; reason
// and failure as for askApproval.
QCoro::Task<std::optional<QString>> askRejection(QWidget *context, QJsonObject entry,
                                                 QString reason = {}, QString failure = {});

} // namespace journal_dialogs
