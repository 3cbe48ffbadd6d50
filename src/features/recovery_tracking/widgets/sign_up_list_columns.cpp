#include "features/recovery_tracking/widgets/sign_up_list_columns.h"

#include "core/register/register_view.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QTableView>

using recovery_approval_widgets::valueText;
using recovery_table_widgets::CellKind;

namespace sign_up_list_columns {

namespace {

QString signUpSignedLine(const QJsonObject &row)
{
    const std::optional<QDate> d = sign_up_rows::contractDate(row);
    return d ? QStringLiteral("Signed ") + d->toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QString signUpDashIfBlank(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

QString dealTitle()
{
    return QStringLiteral("Deal Code");
}

QString statusTitle()
{
    return QStringLiteral("Action \u00b7 Case Status");
}

QList<TrackingColumn> columns(const QList<SignUpCaseStatus> &statuses,
                              const QSet<QString> &changing, bool sawAll)
{
    QList<RecoveryColumn> columns;
    const auto text = [](const char *key) {
        return [key](const QJsonObject &r) { return valueText(r.value(QLatin1String(key))); };
    };
    columns.append(
        {dealTitle(),
         [](const QJsonObject &r) { return recovery_table_widgets::recoveryDealName(r); },
         CellKind::TwoLine, signUpSignedLine});
    columns.append({QStringLiteral("Client Name"), text("client_name")});
    columns.append({QStringLiteral("Company Name"), text("company"), CellKind::WrapText});
    columns.append({QStringLiteral("Folio No."), [](const QJsonObject &r) {
                        return signUpDashIfBlank(valueText(r.value(QStringLiteral("folio_no"))));
                    }});
    columns.append({QStringLiteral("No. of Shares"), text("quantity")});
    if (sawAll)
        columns.append({QStringLiteral("Service Manager"),
                        [](const QJsonObject &r) {
                            return recovery_table_widgets::recoveryPersonName(
                                r.value(QStringLiteral("service_manager")));
                        },
                        CellKind::WrapText});
    RecoveryColumn status{statusTitle(), [statuses](const QJsonObject &r) {
                              return sign_up_rows::rowStatusLabel(r, statuses);
                          }};
    status.status = text("case_status");
    QList<TrackingColumn> looks;
    for (const RecoveryColumn &c : std::as_const(columns))
        looks.append({c});
    const auto busy = [changing](const QJsonObject &r) {
        return changing.contains(sign_up_rows::rowKey(r));
    };
    looks.append({status, tracking_cells::Look::StatusPill, {}, busy, [busy](const QJsonObject &r) {
                      return !busy(r);
                  }});
    return looks;
}

void setUpTable(QTableView *table)
{
    table->setFont(register_view::cellFont(table->font()));
}

} // namespace sign_up_list_columns
