#include "features/recovery_tracking/widgets/sign_up_list_columns.h"

#include "core/register/register_view.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QTableView>

using recovery_approval_widgets::valueText;
using recovery_table_widgets::CellKind;
namespace look = recovery_tracking_look;

namespace sign_up_list_columns {

namespace {

QString signUpSignedLine(const QJsonObject &row)
{
    const std::optional<QDate> d = sign_up_rows::contractDate(row);
    return d ? QStringLiteral("Signed ") + d->toString(QStringLiteral("dd-MM-yyyy")) : QString();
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
    const auto text = [](const char *key) {
        return [key](const QJsonObject &r) { return valueText(r.value(QLatin1String(key))); };
    };
    const auto wrapped = [](RecoveryColumn column, int maxWidth, int weight = 0) {
        TrackingColumn c{std::move(column), tracking_cells::Look::Text};
        c.maxWidth = maxWidth;
        c.weight = weight;
        return c;
    };
    QList<TrackingColumn> looks;
    looks.append(TrackingColumn{
        {dealTitle(),
         [](const QJsonObject &r) { return recovery_table_widgets::recoveryDealName(r); },
         CellKind::Text, signUpSignedLine},
        tracking_cells::Look::Code});
    looks.append(wrapped({QStringLiteral("Client Name"), text("client_name")}, look::clientNameMax,
                         QFont::Bold));
    looks.append(wrapped({QStringLiteral("Company Name"), text("company")}, look::companyMax));
    // One line: the folio, or a grey "-".
    looks.append(wrapped({QStringLiteral("Folio No."), text("folio_no")}, look::folioMax));
    looks.append(TrackingColumn{{QStringLiteral("No. of Shares"), text("quantity")}});
    if (sawAll)
        looks.append(wrapped({QStringLiteral("Service Manager"),
                              [](const QJsonObject &r) {
                                  return recovery_table_widgets::recoveryPersonName(
                                      r.value(QStringLiteral("service_manager")));
                              }},
                             look::managerMax));
    RecoveryColumn status{statusTitle(), [statuses](const QJsonObject &r) {
                              return sign_up_rows::rowStatusLabel(r, statuses);
                          }};
    status.status = text("case_status");
    const auto busy = [changing](const QJsonObject &r) {
        return changing.contains(sign_up_rows::rowKey(r));
    };
    TrackingColumn pill{status, tracking_cells::Look::StatusPill, {}, busy,
                        [busy](const QJsonObject &r) { return !busy(r); }};
    pill.toolTip = QStringLiteral("Change case status");
    looks.append(pill);
    return looks;
}

void setUpTable(QTableView *table)
{
    table->setFont(register_view::cellFont(table->font()));
}

} // namespace sign_up_list_columns
