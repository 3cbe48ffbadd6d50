#pragma once

// The job postings desk: every posting of any status, split into hiring and closed, searched
// and sliced; managers create, close, reopen and delete postings, and a card opens the
// posting's candidate pipeline.

#include "features/recruitment/screens/recruit_page.h"

#include <QJsonArray>

class AssetFilterBar;
class SmartSearchField;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class JobPostingListScreen : public RecruitPage
{
    Q_OBJECT
public:
    enum class Slice { All, Open, Closed };
    explicit JobPostingListScreen(QWidget *parent = nullptr);

    const QJsonArray &postings() const { return m_postings; }
    bool canManage() const { return m_canManage; }
    Slice slice() const { return m_slice; }
    void setSlice(Slice slice);
    SmartSearchField *searchField() const { return m_search; }
    // The held postings after the slice and the query, in the server's order.
    QList<QJsonObject> filtered() const;

    QCoro::Task<> openCreateDialog();
    QCoro::Task<> toggleStatus(QJsonObject posting);
    QCoro::Task<> deletePosting(QJsonObject posting);

protected:
    QCoro::Task<> prepare() override;
    QCoro::Task<std::function<void()>> fetch() override;
    QWidget *content() override;
    QWidget *filters() override;
    QList<WfStat> stats() const override;
    int skeletonHeight() const override { return 130; }

private:
    QWidget *postingCard(const QJsonObject &posting);
    QWidget *emptyState();
    void openPipeline(const QJsonObject &posting);

    QJsonArray m_postings;
    QJsonArray m_departments;
    bool m_listsRead = false; // the postings and departments have come
    bool m_canManage = false;
    Slice m_slice = Slice::All;
    QString m_query;
    QWidget *m_filterPanel = nullptr;
    SmartSearchField *m_search = nullptr;
    QVBoxLayout *m_chipHolder = nullptr;
    QPointer<AssetFilterBar> m_sliceBar; // kept across redraws
    QWidget *m_fab = nullptr;
    // Status changes and deletes: each card's menu is locked while one runs.
    send::SendGuard *m_statusSend = nullptr;
    send::SendGuard *m_deleteSend = nullptr;
};
