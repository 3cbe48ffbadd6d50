/*
 * Turns one displayed table value into a sort key: a finite number, a lower-case text or
 * milliseconds since the epoch. number() and date() take typed content first and parse text only
 * when there is none, while text() goes straight to textOf(), the shared reading of a value as
 * text. An unreadable value still gets a fixed key, so a sort can place every row.
 */
#include "core/export/report_sort_helper.h"

#include "core/export/report_export_helper.h"
#include "core/export/xl_sheet.h"
#include "core/json.h"
#include "core/utils/date_utils.h"
#include "core/utils/variant_kinds.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

QString textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == qMetaTypeId<XlCell>()) {
        const XlCell cell = value.value<XlCell>();
        // Seventeen significant digits tell any two different doubles apart.
        if (cell.number)
            return QString::number(*cell.number, 'g', 17);
        return cell.text;
    }
    return value.toString();
}

} // namespace

double ReportSortHelper::number(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<XlCell>()) {
        const XlCell cell = value.value<XlCell>();
        // NaN and infinities become 0: a NaN compares false with everything and would break the
        // ordering std::stable_sort relies on.
        if (cell.number)
            return std::isfinite(*cell.number) ? *cell.number : 0.0;
    } else if (variant_kinds::isNumber(value)) {
        const double d = value.toDouble();
        return std::isfinite(d) ? d : 0.0;
    }
    return json::parseNumber(textOf(value)).value_or(0.0);
}

QString ReportSortHelper::text(const QVariant &value)
{
    return textOf(value).toLower();
}

double ReportSortHelper::date(const QVariant &value)
{
    constexpr double none = -std::numeric_limits<double>::infinity();
    QDateTime read;
    if (value.typeId() == QMetaType::QDateTime) {
        read = value.toDateTime();
    } else if (value.typeId() == QMetaType::QDate) {
        read = date_utils::istDayStart(value.toDate());
    } else if (value.typeId() == qMetaTypeId<XlCell>()) {
        const XlCell cell = value.value<XlCell>();
        if (cell.date.isValid())
            read = cell.date;
        else if (const auto parsed = ReportExportHelper::parseDate(cell.text.trimmed()))
            read = *parsed;
    } else if (const auto parsed = ReportExportHelper::parseDate(textOf(value).trimmed())) {
        read = *parsed;
    }
    return read.isValid() ? double(read.toMSecsSinceEpoch()) : none;
}
