#include "features/recovery_tracking/models/sign_up_list_rows.h"

#include "core/utils/date_utils.h"

#include "core/export/xl_sheet.h"
#include "core/json.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cmath>

using recovery_approval_widgets::integerId;

namespace sign_up_rows {

QString fieldText(const QJsonObject &row, const char *key)
{
    const QJsonValue v = row.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return {};
    return json::text(v);
}

namespace {

QString signUpText(const QJsonObject &row, const char *key)
{
    return fieldText(row, key);
}

QString managerName(const QJsonObject &row)
{
    const QJsonValue v = row.value(QStringLiteral("service_manager"));
    return v.isObject() ? json::text(v.toObject().value(QStringLiteral("name"))) : QString();
}

} // namespace

QString rowKey(const QJsonObject &row)
{
    return json::text(row.value(QStringLiteral("id"))) + QLatin1Char('/') +
           signUpText(row, "deal_code");
}

std::optional<QDate> contractDate(const QJsonObject &row)
{
    const QJsonValue v = row.value(QStringLiteral("contract_date"));
    if (!v.isString())
        return std::nullopt;
    const QString text = v.toString().trimmed();
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid()) {
        const QDateTime dt = date_utils::parseMoment(text);
        if (dt.isValid())
            d = date_utils::istDate(dt);
    }
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString searchText(const QJsonObject &row)
{
    QString out;
    for (const char *key :
         {"deal_code", "agreement_code", "client_name", "client_code", "company", "folio_no"}) {
        // One line per field, so that a query never matches across two of them.
        out += signUpText(row, key).toLower();
        out += QLatin1Char('\n');
    }
    return out;
}

int pageCount(int total, int pageSize)
{
    if (total <= 0 || pageSize <= 0)
        return 1;
    return (total + pageSize - 1) / pageSize;
}

int shownPage(int page, int total, int pageSize)
{
    return std::clamp(page, 0, pageCount(total, pageSize) - 1);
}

QString pagerText(int page, int total, int pageSize)
{
    if (total <= 0)
        return QStringLiteral("No sign-ups to show");
    const int shown = shownPage(page, total, pageSize);
    const int first = shown * pageSize + 1;
    const int last = std::min(total, (shown + 1) * pageSize);
    return QStringLiteral("Showing %1\u2013%2 of %3 sign-up%4")
        .arg(first)
        .arg(last)
        .arg(total)
        .arg(total == 1 ? QString() : QStringLiteral("s"));
}

QString statusLabel(const QList<SignUpCaseStatus> &statuses, const QString &value)
{
    for (const SignUpCaseStatus &s : statuses) {
        if (s.value == value)
            return s.label;
    }
    return value;
}

QString rowStatusLabel(const QJsonObject &row, const QList<SignUpCaseStatus> &statuses)
{
    const QString label = signUpText(row, "case_status_label");
    return label.isEmpty() ? statusLabel(statuses, signUpText(row, "case_status")) : label;
}

QStringList exportHeaders(bool sawAll)
{
    QStringList headers{QStringLiteral("Deal Code"),     QStringLiteral("Client Name"),
                        QStringLiteral("Client Code"),   QStringLiteral("Company Name"),
                        QStringLiteral("Folio No."),     QStringLiteral("No. of Shares"),
                        QStringLiteral("Contract Date"), QStringLiteral("Case Status")};
    if (sawAll)
        headers.append(QStringLiteral("Service Manager"));
    return headers;
}

QList<QVariantList> exportRows(const QList<QJsonObject> &rows,
                               const QList<SignUpCaseStatus> &statuses, bool sawAll)
{
    const auto textCell = [](const QString &text) {
        return QVariant::fromValue(XlCell::fromText(text));
    };
    QList<QVariantList> out;
    for (const QJsonObject &row : rows) {
        QVariantList line;
        line << textCell(signUpText(row, "deal_code")) << textCell(signUpText(row, "client_name"))
             << textCell(signUpText(row, "client_code")) << textCell(signUpText(row, "company"))
             << textCell(signUpText(row, "folio_no"));
        const QJsonValue quantity = row.value(QStringLiteral("quantity"));
        line << (quantity.isDouble() ? QVariant(quantity.toDouble())
                                     : QVariant(signUpText(row, "quantity")));
        const std::optional<QDate> d = contractDate(row);
        line << (d ? QVariant(date_utils::istDayStart(*d)) : QVariant());
        line << textCell(rowStatusLabel(row, statuses));
        if (sawAll)
            line << textCell(managerName(row));
        out.append(line);
    }
    return out;
}

} // namespace sign_up_rows
