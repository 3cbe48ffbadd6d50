#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

// Where a report screen's export goes: the column headings, the export's title and the rows
// (ReportExportHelper's Excel, PDF and print each take these).
using ReportExportSink =
    std::function<QCoro::Task<>(QStringList headers, QString title, QList<QVariantList> rows)>;
