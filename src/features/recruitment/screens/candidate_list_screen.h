#pragma once

// The candidate list: everyone in the funnel across every posting (or one posting's pipeline),
// narrowed by stage, posting and a search the server runs, as a grid of candidate cards built
// as they come into view; users who may edit candidates add one against a posting.

#include "features/recruitment/screens/recruit_page.h"

#include <QJsonArray>
#include <optional>

class AssetFilterBar;
class ErrorRetryBlock;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WfCardGrid;
class SearchableDropdown;
class SmartSearchField;

class CandidateListScreen : public RecruitPage
{
    Q_OBJECT
public:
    // With a posting: that posting's pipeline (title the posting's title).
    explicit CandidateListScreen(std::optional<qint64> postingId = {}, const QString &postingTitle = {},
                                 QWidget *parent = nullptr);

    const QJsonArray &candidates() const { return m_candidates; }
    WfCardGrid *grid() const { return m_grid; }
    bool isFiltering() const;
    void setStageFilter(const QString &stage); // empty: every stage
    void setPostingFilter(std::optional<qint64> postingId);
    SmartSearchField *searchField() const { return m_search; }
    QString countLine() const;
    void clearFilters();
    QCoro::Task<> openAddCandidateDialog();
    void openCandidate(const QJsonObject &candidate);

protected:
    QCoro::Task<> prepare() override;
    QCoro::Task<std::function<void()>> fetch() override;
    QWidget *content() override;
    QWidget *filters() override;
    QList<WfStat> stats() const override;

private:
    struct EmployeesAnswer
    {
        QJsonArray employees;
        QString failure; // empty: the list came
    };
    QCoro::Task<EmployeesAnswer> fetchEmployees();
    void takeEmployees(const EmployeesAnswer &answer);
    // Fills the add dialog's referrer picker from the employees held; a failed list is told
    // in line under it with Retry, which loads it again.
    void showReferrers(SearchableDropdown *referrer, ErrorRetryBlock *&line);
    QCoro::Task<> reloadReferrers(QPointer<SearchableDropdown> referrer,
                                  QPointer<ErrorRetryBlock> line);
    void updateFilterPanel();
    QWidget *countLineRow();
    void showCountLine();

    std::optional<qint64> m_pipeline;
    QJsonArray m_candidates;
    QJsonArray m_postings;
    bool m_postingsRead = false; // the postings have come
    QJsonArray m_employees;
    QString m_employeesFailure; // the employee list's last failure
    bool m_canAdd = false;
    QString m_stage;
    std::optional<qint64> m_posting;
    QPointer<WfCardGrid> m_grid;
    QWidget *m_filterPanel = nullptr;
    SmartSearchField *m_search = nullptr;
    SearchableDropdown *m_postingPick = nullptr;
    QVBoxLayout *m_chipHolder = nullptr;
    QPointer<AssetFilterBar> m_stageBar; // kept across redraws
    QPointer<QLabel> m_count;
    QPointer<QPushButton> m_clear;
    QPushButton *m_fab = nullptr;
};
