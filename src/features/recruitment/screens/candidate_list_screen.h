#pragma once

// The candidate list: everyone in the funnel across every posting (or one posting's pipeline),
// narrowed by stage, posting and a search the server runs, in a table that holds thousands of
// rows; users who may edit candidates add one against a posting.

#include "features/recruitment/screens/recruit_page.h"

#include <QAbstractTableModel>
#include <QJsonArray>
#include <optional>

class AssetFilterBar;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ResizableDataTable;
class SearchableDropdown;
class SmartSearchField;

// The candidates as table rows: name, stage, posting, department, e-mail, phone, applied,
// referred by, interviews and score.
class CandidateTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const QJsonArray &rows);
    QJsonObject rowAt(int row) const { return m_rows.value(row); }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QJsonObject> m_rows;
};

class CandidateListScreen : public RecruitPage
{
    Q_OBJECT
public:
    // With a posting: that posting's pipeline (title the posting's title).
    explicit CandidateListScreen(std::optional<qint64> postingId = {}, const QString &postingTitle = {},
                                 QWidget *parent = nullptr);

    const QJsonArray &candidates() const { return m_candidates; }
    CandidateTableModel *model() const { return m_model; }
    bool isFiltering() const;
    void setStageFilter(const QString &stage); // empty: every stage
    void setPostingFilter(std::optional<qint64> postingId);
    SmartSearchField *searchField() const { return m_search; }
    QString countLine() const;
    void clearFilters();
    QCoro::Task<> openAddCandidateDialog();
    void openCandidate(int row);

protected:
    QCoro::Task<> prepare() override;
    QCoro::Task<std::function<void()>> fetch() override;
    QWidget *content() override;
    QWidget *filters() override;
    QList<WfStat> stats() const override;

private:
    void updateFilterPanel();

    std::optional<qint64> m_pipeline;
    QJsonArray m_candidates;
    QJsonArray m_postings;
    QJsonArray m_employees;
    bool m_canAdd = false;
    QString m_stage;
    std::optional<qint64> m_posting;
    CandidateTableModel *m_model = nullptr;
    QWidget *m_table = nullptr;
    QWidget *m_filterPanel = nullptr;
    SmartSearchField *m_search = nullptr;
    SearchableDropdown *m_postingPick = nullptr;
    QVBoxLayout *m_chipHolder = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_fab = nullptr;
};
