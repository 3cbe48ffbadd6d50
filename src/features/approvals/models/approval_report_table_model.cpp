/*
 * Presents a list of JSON items as a flat, read-only table, working out each cell when the view
 * asks for it. setItems replaces all rows at once; after that, data picks the item by row and the
 * text, colour, font or icon by column and role. The wording comes from the report rules and the
 * inbox item helpers, so this code mostly decides which column uses which. The headings and the
 * Column enum must stay in step, because both are indexed by the same number.
 */
#include "features/approvals/models/approval_report_table_model.h"

#include "core/json.h"
#include "core/theme/icons.h"
#include "features/approvals/approvals_inbox_look.h"
#include "features/approvals/models/approval_report_rules.h"
#include "features/approvals/models/approvals_inbox_item.h"

#include <QFont>

namespace {
namespace report_table_local {

// Position is meaning here: entry n is the heading of column n in the enum. A new column needs an
// entry at the same place, or later headings shift and at() runs past the end.
const QStringList kHeadings{
    QStringLiteral("Type"),         QStringLiteral("Date"),           QStringLiteral("Code"),
    QStringLiteral("Party"),        QStringLiteral("Amount"),         QStringLiteral("Requested by"),
    QStringLiteral("Requested Date"), QStringLiteral("Requested Time"), QStringLiteral("Decided by"),
    QStringLiteral("Decided Date"), QStringLiteral("Decided Time"),   QStringLiteral("TAT"),
    QStringLiteral("Status"),       QStringLiteral("Reason")};

const QString kDatePattern = QStringLiteral("dd-MM-yy");
const QString kTimePattern = QStringLiteral("hh:mm a");

// Accepts a real JSON true; a missing key, the number 1 or the text "true" all count as false.
bool selfApproved(const QJsonObject &item)
{
    const QJsonValue v = item.value(QStringLiteral("self_approved"));
    return v.isBool() && v.toBool();
}

} // namespace report_table_local
} // namespace

ApprovalReportTableModel::ApprovalReportTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// The swap has to sit between the two reset calls so that views drop their old indexes. A reset
// also clears the selection, so callers that need it must restore it.
void ApprovalReportTableModel::setItems(const QList<QJsonObject> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

// A valid parent is a cell, and cells have no children in a table, hence 0.
int ApprovalReportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int ApprovalReportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Missing values come back as display text such as a dash, so the result is for showing, not for
// testing whether a field is set.
QString ApprovalReportTableModel::cellText(const QJsonObject &item, int column) const
{
    namespace local = report_table_local;
    namespace ar = approval_report;
    const auto text = [&](const char *key) {
        return approvals_inbox::orDash(json::text(item, QString::fromLatin1(key)));
    };
    switch (column) {
    case TypeColumn:
        return ar::kindLabel(item);
    // Both columns show the day of requested_at; the time of day has its own column.
    case DateColumn:
    case RequestedDateColumn:
        return ar::istCell(item, QStringLiteral("requested_at"), local::kDatePattern);
    case CodeColumn:
        return text("code");
    case PartyColumn:
        return text("party_name");
    case AmountColumn:
        return approvals_inbox::amountText(item, QStringLiteral("amount"));
    case RequestedByColumn:
        return text("requested_by");
    case RequestedTimeColumn:
        return ar::istCell(item, QStringLiteral("requested_at"), local::kTimePattern);
    case DecidedByColumn:
        return text("decided_by");
    case DecidedDateColumn:
        return ar::istCell(item, QStringLiteral("decided_at"), local::kDatePattern);
    case DecidedTimeColumn:
        return ar::istCell(item, QStringLiteral("decided_at"), local::kTimePattern);
    case TatColumn:
        return ar::tatText(item);
    case StatusColumn:
        return approvals_inbox::orDash(approvals_inbox::shownStatus(item));
    case ReasonColumn:
        return text("reason");
    default:
        return {};
    }
}

QVariant ApprovalReportTableModel::data(const QModelIndex &index, int role) const
{
    namespace look = approvals_inbox_look;
    // An index kept from a longer list can point past the end, and at() must not be reached with
    // it.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const QJsonObject &item = m_items.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(item, column);
    case Qt::ForegroundRole:
        // Waiting time turns deep orange from 4 days, so an age of 5 is orange and 3 is grey.
        // Decided rows match none of these tests and keep the view's own colour.
        if (column == TatColumn && json::text(item, QStringLiteral("status")) == QLatin1String("PENDING"))
            return look::color(approval_report::tatLate(item) ? look::deepOrange : look::grey);
        // The tone comes from the same shown status as the cell's text, so the two agree even
        // where it differs from the raw status.
        if (column == StatusColumn)
            return look::color(look::statusTone(approvals_inbox::shownStatus(item)));
        if (column == ReasonColumn)
            return look::color(json::text(item, QStringLiteral("status")) == QLatin1String("REJECTED")
                                   ? look::darkRed
                                   : look::grey);
        return {};
    case Qt::FontRole:
        if (column == CodeColumn || column == StatusColumn)
            return look::font(look::smallText, theme::weightBold);
        if (column == TatColumn && json::text(item, QStringLiteral("status")) == QLatin1String("PENDING"))
            return look::font(look::smallText, theme::weightSemiBold);
        return {};
    case Qt::TextAlignmentRole:
        // Cast to int because the alignment role is passed as a plain number; the header does the
        // same, so the heading lines up with its amounts.
        if (column == AmountColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::DecorationRole:
        // The tooltip below uses the same test, so each of these icons has its explanation on
        // hover.
        if (column == DecidedByColumn && report_table_local::selfApproved(item))
            return icons::icon(QStringLiteral("gpp_maybe"), look::color(look::orange), 14);
        return {};
    case Qt::ToolTipRole:
        if (column == DecidedByColumn && report_table_local::selfApproved(item))
            return QStringLiteral("Raised and decided by the same person");
        // These texts can be longer than their column, so hovering gives them in full.
        if (column == PartyColumn || column == ReasonColumn)
            return cellText(item, column);
        return {};
    // Gives the whole JSON object from any column, so a click handler needs no separate lookup by
    // row.
    case ItemRole:
        return item;
    case CopyLabelRole: {
        // Either key is enough: a TDS item whose deal_type is SALE is still labelled "Sale code".
        // The answer does not depend on the column.
        const bool sale = json::text(item, QStringLiteral("kind")) == QLatin1String("SALE") ||
                          json::text(item, QStringLiteral("deal_type")) == QLatin1String("SALE");
        return sale ? QStringLiteral("Sale code") : QStringLiteral("Deal code");
    }
    default:
        return {};
    }
}

QVariant ApprovalReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers get nothing from here, and the range check protects the at() below.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return report_table_local::kHeadings.at(section);
    if (role == Qt::TextAlignmentRole && section == AmountColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
