#pragma once

// The open positions board every employee sees: the open postings with what they cover and ask
// for, new ones marked, narrowed by department and text; a card opens the posting's brief.

#include "features/recruitment/screens/recruit_page.h"

#include <QJsonArray>

class AssetFilterBar;
class QVBoxLayout;
class SmartSearchField;

namespace recruitment {

// A tall sheet with the posting's brief over context's window.
void showJobPostingDetails(QWidget *context, const QJsonObject &posting);
// One tappable row of a short list (the HRMS home card): the title, the posting's one-line
// summary and a chevron; a tap opens the brief.
QWidget *postingRow(const QJsonObject &posting, QWidget *parent);

class OpenPositionsBoard : public RecruitPage
{
    Q_OBJECT
public:
    explicit OpenPositionsBoard(QWidget *parent = nullptr);

    const QJsonArray &postings() const { return m_postings; }
    // Items of the last answer that were not postings (left out, and said so).
    int skipped() const { return m_skipped; }
    QList<QJsonObject> filtered() const;
    QStringList departments() const;
    bool showsFilters() const;
    void chooseDepartment(const QString &department); // empty: every department
    SmartSearchField *searchField() const { return m_search; }

protected:
    QCoro::Task<std::function<void()>> fetch() override;
    QWidget *content() override;
    QWidget *filters() override;
    QList<WfStat> stats() const override;
    int skeletonHeight() const override { return 118; }

private:
    QWidget *positionCard(const QJsonObject &posting);
    void clearFilters();

    QJsonArray m_postings;
    int m_skipped = 0;
    QString m_department;
    QString m_query;
    QWidget *m_filterPanel = nullptr;
    SmartSearchField *m_search = nullptr;
    QVBoxLayout *m_chipHolder = nullptr;
    QPointer<AssetFilterBar> m_departmentBar; // kept across redraws
};

} // namespace recruitment
