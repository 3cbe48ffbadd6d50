#pragma once

// The upper body of the lead detail pane: the lead's associate, the "Lead details" grid, the
// sub-status strip when the lead has one, and the case-form blocks its products or present
// stage call for (the unlisted-share card, then the recovery section). The blocks are built
// afresh when the case-form generation moves on, or for another lead.

#include "features/leads/models/lead.h"

#include <QWidget>

class LeadFactEdits;
class LeadFactsGrid;
class QVBoxLayout;
class StatusLogging;
class SubStatusStrip;

namespace lead_overview {

// A section caption: the text upper-cased in grey and a rule across the rest of the line,
// with 10 of space under it.
QWidget *sectionLabel(const QString &text, QWidget *parent);

// The lead is Engaged with product held, or a Prospect with product held.
bool holds(const Lead &lead, const QString &product);
// Which case-form blocks the lead calls for.
bool showsUnlistedCard(const Lead &lead);
bool showsRecoverySection(const Lead &lead);

} // namespace lead_overview

class LeadOverview : public QWidget
{
    Q_OBJECT
public:
    // pane: the detail pane. The pane counts as opened on a lost lead while the lead is LOST.
    // gridInSteps: the facts grid is built by buildStep() calls (setLead builds what is left).
    LeadOverview(QWidget *pane, StatusLogging *logging, LeadFactEdits *edits,
                 QWidget *parent = nullptr, bool gridInSteps = false);

    // Builds the next rows of a grid built in steps, or goes on with beginLead; true once the
    // overview shows its lead whole.
    bool buildStep();
    // setLead a step at a time: the facts grid's steps (see LeadFactsGrid::beginLead), then
    // the rest with the last. True once done; setLead does what is left at once.
    bool beginLead(const Lead &lead);

    // Redraws for the lead; the facts grid keeps its expanded state.
    void setLead(const Lead &lead);
    const Lead &lead() const { return m_lead; }

    LeadFactsGrid *factsGrid() const { return m_grid; }
    SubStatusStrip *strip() const { return m_strip; }

signals:
    // From the facts grid.
    void leadPatched(const Lead &lead);
    void activityLogged();

private:
    void refreshAssociate();
    void refreshStrip();
    void refreshCaseBlocks();
    void refreshAll();

    QWidget *m_pane = nullptr;
    StatusLogging *m_logging = nullptr;
    LeadFactEdits *m_edits = nullptr;
    Lead m_lead;
    bool m_hasLead = false;
    bool m_leadPending = false; // begun by beginLead, the grid's steps still to come

    QWidget *m_associate = nullptr; // caption, card and the space under them
    QVBoxLayout *m_associateLayout = nullptr;
    LeadFactsGrid *m_grid = nullptr;
    QWidget *m_stripBox = nullptr; // the space above the strip and the strip
    SubStatusStrip *m_strip = nullptr;
    QVBoxLayout *m_blocksLayout = nullptr;
    QWidget *m_unlisted = nullptr; // the space and the card
    QWidget *m_recovery = nullptr;
    // What the blocks were built for.
    qint64 m_blocksLeadId = -1;
    int m_blocksGeneration = -1;
};
