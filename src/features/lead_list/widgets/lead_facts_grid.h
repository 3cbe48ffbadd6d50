#pragma once

// The "Lead details" card of the lead detail pane: the lead's facts as cells of an icon, a
// caption and a value, two to a row when the card is wide enough. The first four rows show at
// first; "View more" opens the rest and the remarks row. Editable facts carry an edit button
// that asks the pane for the matching edit; the phone cells mark the primary number and offer
// to make the alternate one primary, which the grid sends itself.

#include "features/lead_list/models/lead_fact_cells.h"
#include "features/leads/models/lead.h"

#include <QPoint>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
namespace send {
class SendGuard;
}
class QVBoxLayout;
class QPropertyAnimation;

class LeadFactsGrid : public QWidget
{
    Q_OBJECT
public:
    // Cards at least this wide hold two cells to a row.
    static constexpr int kTwoColumnWidth = 440;
    // Rows shown while the details are closed.
    static constexpr int kRowsShown = 4;

    // Rows each buildStep() builds.
    static constexpr int kRowsPerStep = 3;

    // InSteps: nothing is built until buildStep(), which builds a few rows a call, so that a
    // pane warmed while the leads load spreads its grid over several event-loop turns.
    enum class Build { AtOnce, InSteps };

    explicit LeadFactsGrid(const Lead &lead, QWidget *parent = nullptr);
    LeadFactsGrid(const Lead &lead, Build build, QWidget *parent = nullptr);

    // Cells of another shape each buildStep() builds for beginLead.
    static constexpr int kCellsPerStep = 4;

    // Builds the next rows of a grid built in steps, then puts the body in place (with its
    // remarks and toggle) on a step of its own, or the next cells for beginLead; true once the
    // grid shows its lead whole. setLead and setExpanded do what is left at once.
    bool buildStep();
    bool isBuilt() const { return m_body && !m_building && !m_refilling; }
    // setLead a step at a time, for a pane filled a step a frame: the cells to build afresh
    // are built hidden a few a buildStep(), and the grid changes whole with the last step (a
    // grid of another shape is built afresh in steps). True once done.
    bool beginLead(const Lead &lead);

    // Redraws the facts of the lead as the pane now has it; expanded and making primary stay.
    void setLead(const Lead &lead);
    const Lead &lead() const { return m_lead; }

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isMakingPrimary() const { return m_makingPrimary; }
    int columns() const { return m_columns; }

    // Makes the alternate number the primary one on the server, then hands on the lead.
    QCoro::Task<> makeAlternatePrimary();

    QSize sizeHint() const override;

signals:
    // An edit button was pressed; globalPos is its bottom-left corner, where menus open.
    void editRequested(LeadFact fact, const QPoint &globalPos);
    // The remarks row was tapped.
    void remarksRequested();
    // The lead as the server now has it, for the list and the pane.
    void leadPatched(const Lead &lead);
    // The primary number changed: the pane reloads its timeline and the list.
    void activityLogged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    // A rebuild in parts: a fresh body for the lead's cells, the next of its rows, then the
    // body in the old one's place.
    void startBody();
    void buildRows(int rows);
    void finishBody();
    // Replaces only the cells (and the remarks) that changed; false when the grid's shape
    // differs and it must be rebuilt.
    bool refill();
    // The same in parts: which cells change (false for another shape), the fresh ones built
    // a few a call, then every change at once (true once done). dropRefill drops a plan.
    bool planRefill();
    bool refillCells(int fresh);
    void dropRefill();
    void applyExpanded(bool animate);
    void setMakingPrimary(bool making);
    QWidget *cellWidget(const LeadFactCell &cell, QWidget *parent);
    QWidget *valueWidget(const LeadFactCell &cell, QWidget *parent);
    QWidget *remarksRow(QWidget *parent);

    Lead m_lead;
    bool m_expanded = false;
    bool m_makingPrimary = false;
    int m_columns = 2;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_moreRows;
    QList<LeadFactCell> m_cells;
    QList<QWidget *> m_cellWidgets;
    QWidget *m_remarks = nullptr;
    QString m_remarksText;
    QWidget *m_toggle = nullptr;
    // The body being built, not yet in the layout, with its cells and the rows built so far.
    QWidget *m_building = nullptr;
    QList<LeadFactCell> m_buildCells;
    QList<QWidget *> m_buildWidgets;
    QList<QWidget *> m_buildMoreRows;
    qsizetype m_buildNext = 0; // the next cell to build
    // A refill under way: the cells it shows, those built afresh and their fresh widgets.
    bool m_refilling = false;
    QList<LeadFactCell> m_refillCells;
    QList<qsizetype> m_refillIndexes;
    QList<QWidget *> m_refillFresh;
    QPropertyAnimation *m_animation = nullptr;
};
