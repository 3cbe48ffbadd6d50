#pragma once

// The lead list column of the "My Leads" screen: the selection bar (selection mode), the
// header strip (wide form: the filter chips with "More filters" and "Select", or the column
// captions in selection mode), the count bar (not in selection mode), and the body: a spinner
// while lost leads load, else the rows of the visible leads, else the empty state. Pulling
// past the top of the rows or of the empty state asks for a refresh.
//
// The rows are painted by LedgerRowDelegate over LeadListState::rows(); their taps go to the
// LeadRowsController, the star and label edits included.

#include <QWidget>
#include <array>

class LeadRowsController;
class LedgerRowDelegate;
class QLabel;
class UniformRowsView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class Spinner;

class LeadRows : public QWidget
{
    Q_OBJECT
public:
    // mobile: the compact form, without the header strip.
    LeadRows(LeadRowsController *controller, bool mobile, QWidget *parent = nullptr);

    LeadRowsController *controller() const { return m_controller; }
    LedgerRowDelegate *delegate() const { return m_delegate; }
    UniformRowsView *view() const { return m_view; }

    // The filter controls of the header strip (wide form), owned from now on: the status chip
    // and the quick-filter chips.
    void setFilterChips(QWidget *statusChip, QWidget *quickChips);
    // The count bar, owned from now on; shown while selection mode is off.
    void setCountBar(QWidget *countBar);
    // While a bulk action runs its buttons stay disabled.
    void setBulkBusy(bool busy);
    // The scale the header's filter row is drawn at (below 1 where the column is too narrow).
    qreal filterRowScale() const { return m_filterScale; }

signals:
    // Pull-to-refresh.
    void refreshRequested();
    void filtersPanelRequested();
    void bulkAddToCampaignRequested();
    void bulkSetLabelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitFilterRow();
    QWidget *buildSelectionBar();
    QWidget *buildHeader();
    QWidget *buildEmptyState();
    void sync();
    void syncMarks();
    void syncSelectAll();
    void syncEmptyState();
    void showFailure(const QString &message);

    LeadRowsController *m_controller = nullptr;
    bool m_mobile = false;
    bool m_bulkBusy = false;

    QWidget *m_selectionBar = nullptr;
    QPushButton *m_selectAll = nullptr;
    QToolButton *m_addToCampaign = nullptr;
    QToolButton *m_setLabel = nullptr;
    QWidget *m_header = nullptr;
    QStackedWidget *m_headerPages = nullptr;
    QWidget *m_filterRow = nullptr;
    qreal m_filterScale = 1;
    // The room and the natural widths the filter row was last fitted for.
    std::array<int, 3> m_filterFitFor{-1, -1, -1};
    Spinner *m_headerSpinner = nullptr;
    QToolButton *m_select = nullptr;
    QWidget *m_countBarSlot = nullptr;
    QWidget *m_countBar = nullptr;
    QStackedWidget *m_body = nullptr;
    UniformRowsView *m_view = nullptr;
    LedgerRowDelegate *m_delegate = nullptr;
    QScrollArea *m_empty = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyHint = nullptr;
};
