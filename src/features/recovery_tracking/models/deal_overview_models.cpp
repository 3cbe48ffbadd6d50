#include "features/recovery_tracking/models/deal_overview_models.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/recovery_tracking/models/deal_overview.h"
#include "features/recovery_tracking/models/status_update_values.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include <QFont>

using recovery_table_widgets::CellKind;
using namespace status_update_values;

namespace {

QVariant kindValue(CellKind kind)
{
    return static_cast<int>(kind);
}

QString shownOrDash(const QJsonValue &value)
{
    const QString d = shownDate(value);
    return d.isEmpty() ? QStringLiteral("-") : d;
}

QVariant fileValue(const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    return QVariant::fromValue(value.toObject());
}

} // namespace

DealOverviewRowsModel::DealOverviewRowsModel(QStringList titles, QList<QJsonObject> rows,
                                             QObject *parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles)), m_rows(std::move(rows))
{}

int DealOverviewRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DealOverviewRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant DealOverviewRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_titles.size())
        return {};
    return m_titles.at(section);
}

QVariant DealOverviewRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_titles.size())
        return {};
    return cell(m_rows.at(index.row()), index.row(), index.column(), role);
}

// ---- people

DealOverviewPeopleModel::DealOverviewPeopleModel(const QJsonObject &summary, QObject *parent)
    : DealOverviewRowsModel({QStringLiteral("Role"), QStringLiteral("Holder No."),
                             QStringLiteral("Name"), QStringLiteral("Alive / Deceased"),
                             QStringLiteral("Citizenship"), QStringLiteral("Holding %"),
                             QStringLiteral("Address Proof"), QStringLiteral("Document"),
                             QStringLiteral("Bank Proof")},
                            people(summary), parent)
{}

QList<QJsonObject> DealOverviewPeopleModel::people(const QJsonObject &summary)
{
    QList<QJsonObject> out;
    const auto add = [&out, &summary](const char *key, const QString &role) {
        for (QJsonObject person : json::objects(summary.value(QLatin1String(key)))) {
            person.insert(QStringLiteral("_role"), role);
            out.append(person);
        }
    };
    add("holders", QStringLiteral("Holder"));
    add("claimants", QStringLiteral("Claimant"));
    return out;
}

QVariant DealOverviewPeopleModel::cell(const QJsonObject &row, int, int column, int role) const
{
    static const char *const proofKeys[][2] = {{"life_status", "death_certificate_file"},
                                               {"address_proof", "address_proof_file"},
                                               {"document_type", "document_file"},
                                               {"bank_proof", "bank_proof_file"}};
    int proof = -1;
    if (column == 3)
        proof = 0;
    else if (column >= 6 && column <= 8)
        proof = column - 5;
    if (proof >= 0) {
        const auto c = deal_overview::proofCell(row, QLatin1String(proofKeys[proof][0]),
                                                QLatin1String(proofKeys[proof][1]));
        if (role == Qt::DisplayRole)
            return c.text;
        if (role == deal_overview_roles::FileRole && c.file)
            return QVariant::fromValue(*c.file);
        if (role == recovery_table_widgets::CellKindRole)
            return kindValue(CellKind::WrapText);
        return {};
    }
    if (role == recovery_table_widgets::CellKindRole)
        return kindValue(column == 4 ? CellKind::WrapText : CellKind::Text);
    if (role == Qt::FontRole && column == 2) {
        QFont f;
        f.setWeight(QFont::DemiBold);
        return f;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0:
        return text(row.value(QStringLiteral("_role")));
    case 1:
        return text(row.value(QStringLiteral("holder_no")));
    case 2:
        return text(row.value(QStringLiteral("name")));
    case 4:
        return text(row.value(QStringLiteral("citizenship")));
    case 5:
        return deal_overview::holdingText(row);
    default:
        return {};
    }
}

// ---- couriers

DealOverviewCourierModel::DealOverviewCourierModel(const QList<QJsonObject> &couriers,
                                                   QObject *parent)
    : DealOverviewRowsModel({QStringLiteral("Courier Code"), QStringLiteral("Courier Date"),
                             QStringLiteral("Courier Company"), QStringLiteral("Tracking ID"),
                             QStringLiteral("Proof of Delivery / Attachment (Scan Copy / POD)"),
                             QStringLiteral("Remarks / Notes")},
                            couriers, parent)
{}

QVariant DealOverviewCourierModel::cell(const QJsonObject &row, int, int column, int role) const
{
    if (role == recovery_table_widgets::CellKindRole) {
        if (column == 0)
            return kindValue(CellKind::PellitonCode);
        if (column == 2 || column == 5)
            return kindValue(CellKind::WrapText);
        return kindValue(CellKind::Text);
    }
    if (role == deal_overview_roles::FileRole && column == 4)
        return fileValue(row.value(QStringLiteral("pod")));
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0:
        return text(row.value(QStringLiteral("code")));
    case 1:
        return date_utils::reportDate(row.value(QStringLiteral("courier_date")));
    case 2:
        return text(row.value(QStringLiteral("courier_company")));
    case 3:
        return text(row.value(QStringLiteral("tracking_id")));
    case 4:
        return row.value(QStringLiteral("pod")).isObject() ? QStringLiteral("View attachment")
                                                           : QStringLiteral("-");
    case 5:
        return text(row.value(QStringLiteral("remarks")));
    default:
        return {};
    }
}

// ---- history

DealOverviewHistoryModel::DealOverviewHistoryModel(const QList<QJsonObject> &updates,
                                                   QString dealName,
                                                   std::optional<qint64> correctingId,
                                                   QObject *parent)
    : DealOverviewRowsModel({QStringLiteral("Entry Code"),
                             QStringLiteral("Deal Code"),
                             QStringLiteral("Entry Date"),
                             QStringLiteral("RTA Status"),
                             QStringLiteral("DCRF/EL"),
                             QStringLiteral("Final Status"),
                             QStringLiteral("SRN No."),
                             QStringLiteral("SEBI Complaint Ref. No."),
                             QStringLiteral("IEPF / Non IEPF"),
                             QStringLiteral("Case Type"),
                             QStringLiteral("Attachments"),
                             QStringLiteral("Update From RTA"),
                             QStringLiteral("Client Update"),
                             QStringLiteral("Brief of Attachment"),
                             QStringLiteral("Case Status"),
                             QStringLiteral("Expected Date of LOC"),
                             QStringLiteral("Exact Date of EL/LOC"),
                             QStringLiteral("Follow-up Date"),
                             QStringLiteral("Status"),
                             QStringLiteral("Updated By")},
                            updates, parent),
      m_dealName(std::move(dealName)), m_correctingId(correctingId)
{}

QVariant DealOverviewHistoryModel::cell(const QJsonObject &row, int rowIndex, int column,
                                        int role) const
{
    static const char *const wrapped[] = {nullptr,         nullptr,
                                          nullptr,         "rta_level_status",
                                          "loc_el_label",  "final_level_status",
                                          "srn_no",        "sebi_complaint_ref_no",
                                          nullptr,         "case_type_label",
                                          nullptr,         "update_from_rta",
                                          "client_update", "brief_of_attachment"};
    const bool wrapColumn = column < 14 && wrapped[column] != nullptr;
    if (role == recovery_table_widgets::CellKindRole) {
        if (column == EntryCode || column == 19)
            return kindValue(CellKind::TwoLine);
        if (column == CaseStatus)
            return kindValue(CellKind::StatusChip);
        return kindValue(wrapColumn ? CellKind::WrapText : CellKind::Text);
    }
    if (role == recovery_table_widgets::SecondLineRole) {
        if (column == EntryCode) {
            const auto id = json::optInteger(row.value(QStringLiteral("id")));
            return m_correctingId && id && *id == *m_correctingId
                       ? QStringLiteral("Being corrected")
                       : QString();
        }
        if (column == 19)
            return date_utils::formatIst(row.value(QStringLiteral("updated_at")),
                                         QStringLiteral("dd-MM-yy, hh:mm a"));
        return {};
    }
    if (role == recovery_table_widgets::StatusRole && column == CaseStatus)
        return text(row.value(QStringLiteral("case_status")));
    if (role == deal_overview_roles::FileRole && column == Attachments)
        return fileValue(row.value(QStringLiteral("attachment")));
    if (role == deal_overview_roles::CurrentRole && column == Status)
        return rowIndex == 0;
    if (role != Qt::DisplayRole)
        return {};
    if (wrapColumn)
        return text(row.value(QLatin1String(wrapped[column])));
    switch (column) {
    case EntryCode:
        return text(row.value(QStringLiteral("code")));
    case 1:
        return m_dealName;
    case 2:
        return date_utils::reportDate(row.value(QStringLiteral("entry_date")));
    case 8:
        return text(row.value(QStringLiteral("iepf_type_label")));
    case Attachments:
        return row.value(QStringLiteral("attachment")).isObject()
                   ? QStringLiteral("View attachment")
                   : QStringLiteral("-");
    case CaseStatus:
        return text(row.value(QStringLiteral("case_status_label")));
    case 15:
        return shownOrDash(row.value(QStringLiteral("expected_loc_date")));
    case 16:
        return shownOrDash(row.value(QStringLiteral("exact_el_loc_date")));
    case 17:
        return shownOrDash(row.value(QStringLiteral("follow_up_date")));
    case Status:
        return rowIndex == 0 ? QStringLiteral("Current") : QStringLiteral("Previous");
    case 19:
        return recovery_table_widgets::recoveryPersonName(row.value(QStringLiteral("updated_by")));
    default:
        return {};
    }
}
