/*
 * Declares a screen widget that holds one set of filters, the report fetched for them and the
 * widgets that show it. The filter setters and the two pick coroutines stand for the ways a filter
 * changes, while load() fetches rows and takes a flag for asking for more of them. Rows, page
 * number and loading flags are kept beside the widgets, so the view can be rebuilt from state.
 */
#pragma once

// The audit of contact reveals: who viewed which client's or associate's mobile, email or
// address, with filters, totals, the per-viewer-and-party table and each pair's log.

#include "features/meetings/models/meeting_party.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

// Pointers are enough for these types here, so their headers stay out; a file that calls into them
// must include the real ones.
class ContactViewCards;
class ContactViewTable;
class LiveState;
class LoadedStateView;
class MtgKpiTile;
class MtgPickerField;
class MtgToggle;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QTimer;
class QToolButton;
class QVBoxLayout;

class CrmContactViewReportScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CrmContactViewReportScreen(QWidget *parent = nullptr);
    ~CrmContactViewReportScreen() override;

    QCoro::Task<> load(bool more = false);
    void setRange(std::optional<QDate> from, std::optional<QDate> to);
    void setViewer(std::optional<qint64> viewer);
    void setPartyType(std::optional<QString> type);
    void setField(std::optional<QString> field);
    QCoro::Task<> openLog(int row);
    QString rangeText() const;
    QString viewerText() const;
    // Returns a reference to the screen's own list: it follows later loads and ends with the
    // screen, so copy it to keep a snapshot.
    const QList<CrmContactViewRow> &rows() const { return m_rows; }
    QTableView *table() const;
    ContactViewCards *cards() const { return m_cards; }
    QLineEdit *searchField() const { return m_search; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void layoutFilters(bool wide);
    void buildKpis(bool compact);
    QCoro::Task<> pickRange();
    QCoro::Task<> pickViewer();

    QString m_searchText;
    // An empty optional means the filter is unset, which differs from a chosen value such as
    // viewer 0.
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    std::optional<qint64> m_viewer;
    std::optional<QString> m_partyType;
    std::optional<QString> m_field;
    std::optional<CrmContactViewReport> m_report;
    QList<CrmContactViewRow> m_rows;
    int m_page = 1;
    // Empty while no count is known, which is not the same as a count of 0.
    std::optional<int> m_rowCount;
    // Starts true, so a new screen counts as loading before load() has run.
    bool m_loading = true;
    bool m_loadingMore = false;
    int m_request = 0;
    int m_load = 0;

    LiveState *m_live = nullptr;
    QToolButton *m_refresh = nullptr;
    QLineEdit *m_search = nullptr;
    QTimer *m_debounce = nullptr;
    MtgPickerField *m_dateField = nullptr;
    QToolButton *m_clearRange = nullptr;
    MtgPickerField *m_viewerField = nullptr;
    MtgToggle *m_typeToggle = nullptr;
    QList<MtgKpiTile *> m_tiles;
    LoadedStateView *m_state = nullptr;
    QLabel *m_sectionTitle = nullptr;
    ContactViewTable *m_table = nullptr;
    ContactViewCards *m_cards = nullptr;
    bool m_lastWide = true;
    bool m_kpisCompact = false;
    QVBoxLayout *m_col = nullptr;
    QWidget *m_filtersHost = nullptr;
    QVBoxLayout *m_kpiHolder = nullptr;
    QWidget *m_tableCard = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_footerLine = nullptr;
    QPushButton *m_more = nullptr;
    QWidget *m_moreSpinner = nullptr;
};
