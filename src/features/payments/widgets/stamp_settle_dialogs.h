#pragma once

// The stamp-duty desk's two dialogs: the confirmation before a settlement and the list of the
// deals a settlement refused.

#include "features/payments/models/stamp_row.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

namespace stamp_dialogs {

// Asks to settle rows, each shown with its payer text (payerTexts, same order). True only
// for "Settle" / "Settle all"; false for "Cancel", Escape, or when context goes away.
QCoro::Task<bool> confirmSettlement(QWidget *context, QList<stamp_desk::StampRow> rows,
                                    QStringList payerTexts);

// "Could not settle", or "<settled> settled, <n> could not", over each refused result's
// deal_code (else deal_id) and error. Completes when "OK" closes it.
QCoro::Task<> showFailures(QWidget *context, int settled, QList<QJsonObject> refused);

// The titles, for the dialogs and their tests.
QString confirmTitle(const QList<stamp_desk::StampRow> &rows);
QString failuresTitle(int settled, qsizetype refused);

} // namespace stamp_dialogs
