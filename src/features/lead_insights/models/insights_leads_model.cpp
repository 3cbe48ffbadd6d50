/*
 * Serves one page of leads to a table view. Text and colours are worked out in rowFor() when
 * setPage() runs, and data() then picks the stored value for a column and role. Both data() and
 * headerData() turn the view's column number into a Column through columnAt(), so cells and
 * headers stay in step when the owner column is hidden. Rows and the owner flag change inside a
 * model reset.
 */
#include "features/lead_insights/models/insights_leads_model.h"

#include "core/utils/date_utils.h"
#include "features/lead_insights/models/insights_figures.h"

namespace {
const QColor kDark(0x1E, 0x29, 0x3B);
const QColor kSlate(0x64, 0x74, 0x8B);
const QColor kGrey(0x94, 0xA3, 0xB8);
} // namespace

InsightsLeadsModel::InsightsLeadsModel(QObject *parent) : QAbstractTableModel(parent) {}

InsightsLeadsModel::Row InsightsLeadsModel::rowFor(const LeadInsights &li, const Lead &lead)
{
    Row r;
    r.lead = lead;
    // A missing and an empty source both count as UNKNOWN before the label is looked up.
    r.sourceLabel = li.sourceLabel(lead.source.value_or(QString()).isEmpty()
                                       ? QStringLiteral("UNKNOWN")
                                       : *lead.source);
    r.statusLabel = li.statusLabel(lead.status);
    r.statusColor = insights_figures::statusColor(lead.status);
    r.detail = lead_row_facts::statusDetail(lead);
    r.lostWords = lead_row_facts::lostWords(lead);
    r.next = lead_row_facts::NextStep::of(lead);
    // A lead without an activity entry passes null on. The pointer reaches into li.activity, so it
    // is valid for this call and must not be kept.
    const auto it = li.activity.constFind(lead.id);
    const LeadActivity *activity = it == li.activity.constEnd() ? nullptr : &it.value();
    r.last = lead_row_facts::LastActivity::of(lead, activity, li.idleDays);
    r.created = date_utils::formatIst(lead.createdAt, QStringLiteral("d MMM y"));
    r.assignment = lead_row_facts::assignmentNote(lead, activity);
    return r;
}

void InsightsLeadsModel::setPage(const LeadInsights &insights)
{
    QList<Row> rows;
    rows.reserve(insights.leads.size());
    for (const Lead &lead : insights.leads)
        rows.append(rowFor(insights, lead));
    setRows(std::move(rows));
}

void InsightsLeadsModel::setRows(QList<Row> rows)
{
    // A reset makes views drop their selection and model indexes, which is needed because all rows
    // are replaced at once.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void InsightsLeadsModel::setOwnerColumn(bool shown)
{
    // An unchanged flag returns early, which spares the view a reset and the loss of its
    // selection.
    if (shown == m_owner)
        return;
    beginResetModel();
    m_owner = shown;
    endResetModel();
}

// Relies on the enum order: with the owner column hidden, index 4 is still LastActivityCol, while
// 5 skips OwnerCol and becomes CreatedCol. Code that starts from a view's column number has to
// pass through here.
InsightsLeadsModel::Column InsightsLeadsModel::columnAt(int index) const
{
    if (!m_owner && index >= OwnerCol)
        return static_cast<Column>(index + 1);
    return static_cast<Column>(index);
}

QString InsightsLeadsModel::columnLabel(Column c)
{
    switch (c) {
    case LeadCol: return QStringLiteral("LEAD");
    case SourceCol: return QStringLiteral("SOURCE");
    case StatusCol: return QStringLiteral("STATUS");
    case NextStepCol: return QStringLiteral("NEXT STEP");
    case LastActivityCol: return QStringLiteral("LAST ACTIVITY");
    case OwnerCol: return QStringLiteral("OWNER");
    case CreatedCol: return QStringLiteral("CREATED");
    }
    return {};
}

// Relative weights: they add up to 43 with the owner column and to 38 without it.
int InsightsLeadsModel::columnWeight(Column c)
{
    switch (c) {
    case LeadCol:
    case StatusCol: return 8;
    case NextStepCol:
    case LastActivityCol: return 6;
    default: return 5;
    }
}

// Qt expects a table model to report no rows under a valid index, since its cells have no
// children.
int InsightsLeadsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InsightsLeadsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_owner ? 7 : 6);
}

QVariant InsightsLeadsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnLabel(columnAt(section));
    return {};
}

QVariant InsightsLeadsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    const Column c = columnAt(index.column());
    if (role == LeadIdRole)
        return r.lead.id;
    // Empty main text becomes a dash, whereas an absent second line becomes a null QVariant, so
    // the two cases stay distinct.
    const auto orDash = [](const QString &s) { return s.isEmpty() ? QStringLiteral("—") : s; };
    switch (c) {
    case LeadCol:
        if (role == Qt::DisplayRole) return orDash(r.lead.name);
        if (role == SecondLineRole)
            return r.lead.companyName.value_or(QString()).isEmpty() ? QVariant() : QVariant(*r.lead.companyName);
        if (role == MainToneRole) return kDark;
        if (role == SecondToneRole) return kGrey;
        break;
    case SourceCol:
        if (role == Qt::DisplayRole) return orDash(r.sourceLabel);
        if (role == MainToneRole) return kSlate;
        break;
    case StatusCol:
        if (role == Qt::DisplayRole) return orDash(r.statusLabel);
        if (role == StatusColorRole) return r.statusColor;
        if (role == SecondLineRole) return r.detail ? QVariant(*r.detail) : QVariant();
        if (role == SecondToneRole) return kSlate;
        // TooltipRole equals Qt::ToolTipRole, so standard Qt views ask for it on hover. The lost
        // words are given one per line, and just when the cell also has a detail line.
        if (role == TooltipRole && !r.lostWords.isEmpty() && r.detail)
            return r.lostWords.join(QLatin1Char('\n'));
        break;
    case NextStepCol:
        if (role == Qt::DisplayRole) return orDash(r.next.text);
        if (role == MainToneRole) return r.next.tone;
        if (role == SecondLineRole) return r.next.meeting ? QVariant(*r.next.meeting) : QVariant();
        if (role == SecondToneRole) return r.next.meetingTone;
        break;
    case LastActivityCol:
        if (role == Qt::DisplayRole) return orDash(r.last.text);
        if (role == MainToneRole) return r.last.tone;
        if (role == SecondLineRole) return r.last.byLine ? QVariant(*r.last.byLine) : QVariant();
        if (role == SecondToneRole) return kSlate;
        break;
    case OwnerCol:
        if (role == Qt::DisplayRole) return orDash(r.lead.assignedUserName.value_or(QString()));
        if (role == MainToneRole) return kSlate;
        break;
    case CreatedCol:
        if (role == Qt::DisplayRole) return r.created;
        if (role == MainToneRole) return kGrey;
        if (role == SecondLineRole) return r.assignment.isEmpty() ? QVariant() : QVariant(r.assignment);
        if (role == SecondToneRole) return kSlate;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    // An invalid QVariant tells Qt that the model has nothing for this role, so a standard view
    // uses its default.
    return {};
}
