#pragma once

// What the rows of the "My Leads" list do: a row tap (select in selection mode, else open the
// lead), the multi-select mode and its selected ids, and the two edits made straight from a
// row, the star rating and the colour label. Edits are sent first; the lead changes in the
// lists only once the server has accepted them (LeadListState::patchLead).

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class LeadListState;
class LiveState;
namespace send {
class SendGuard;
}
class QWidget;
struct Lead;

class LeadRowsController : public QObject
{
    Q_OBJECT
public:
    // screen: the list screen (sheets open over it; failures are shown only while it is).
    LeadRowsController(QWidget *screen, LeadListState *state);

    LeadListState *state() const { return m_state; }

    // The narrow layout: an opened lead also opens the detail page.
    void setCompact(bool compact) { m_compact = compact; }
    bool isCompact() const { return m_compact; }

    // A tap on the row of lead.
    void tapRow(const Lead &lead);

    bool selectionMode() const { return m_selectionMode; }
    const QSet<qint64> &selectedIds() const { return m_selectedIds; }
    // Leaving selection mode clears the selection.
    void toggleSelectionMode();
    void toggleLeadSelected(qint64 id);
    // There are visible leads and every one of them is selected.
    bool allVisibleSelected() const;
    // Deselects every visible lead when all are selected, else selects them all; selected
    // leads that are not visible stay selected.
    void toggleSelectAll();

    // PATCH {"lead_star": stars}, then the lead with its new rating.
    QCoro::Task<> setLeadStar(Lead lead, int stars);
    // The label sheet for one lead, then setLeadLabel with its answer (nothing when dismissed).
    QCoro::Task<> pickLabelForLead(Lead lead);
    // PATCH {"label_color": label} (null for none), then the lead with its new label.
    QCoro::Task<> setLeadLabel(Lead lead, std::optional<QString> label);

signals:
    // The selection mode or the selected ids changed.
    void selectionChanged();
    // A failed edit, as the user sees it (shown on red).
    void failed(const QString &message);

private:
    bool isLive() const;
    // PATCH {field: value} of a lead. True once the server has accepted it and no newer edit
    // of the same field has begun (the newest edit wins); a refusal is reported as failure
    // followed by the error.
    QCoro::Task<bool> sendEdit(qint64 leadId, QString field, QJsonValue value, QString failure);

    QWidget *m_screen = nullptr;
    LeadListState *m_state = nullptr;
    LiveState *m_live = nullptr;
    bool m_compact = false;
    bool m_selectionMode = false;
    QSet<qint64> m_selectedIds;
    QHash<QString, send::SendGuard *> m_sends; // "field#id"
};
