#pragma once

// One page of insights leads as a table model. The row facts (status detail, next step, last
// activity, assignment note) are worked out once per row when the page is set, so painting and
// scrolling only read them.

#include "features/lead_insights/models/lead_insights.h"
#include "features/lead_insights/models/lead_row_facts.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

class InsightsLeadsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { LeadCol, SourceCol, StatusCol, NextStepCol, LastActivityCol, OwnerCol, CreatedCol };
    enum Role {
        SecondLineRole = Qt::UserRole + 1, // text or null
        MainToneRole,                       // QColor of the main line
        SecondToneRole,
        StatusColorRole, // StatusCol: the pill's colour
        LeadIdRole,
        TooltipRole = Qt::ToolTipRole,
    };

    struct Row
    {
        Lead lead;
        QString sourceLabel;
        QString statusLabel;
        QColor statusColor;
        std::optional<QString> detail;
        QStringList lostWords;
        lead_row_facts::NextStep next;
        lead_row_facts::LastActivity last;
        QString created;
        QString assignment;
    };

    explicit InsightsLeadsModel(QObject *parent = nullptr);
    void setPage(const LeadInsights &insights);
    void setRows(QList<Row> rows);
    // The facts of one lead as the row shows them.
    static Row rowFor(const LeadInsights &insights, const Lead &lead);
    void setOwnerColumn(bool shown);
    bool ownerColumn() const { return m_owner; }
    // The column shown at index (OWNER left out when hidden).
    Column columnAt(int index) const;
    static QString columnLabel(Column column);
    static int columnWeight(Column column);
    const Row &rowAt(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Row> m_rows;
    bool m_owner = true;
};
