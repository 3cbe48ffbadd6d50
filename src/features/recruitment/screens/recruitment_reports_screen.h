#pragma once

// The recruitment reports: how hiring went over a chosen period, for all postings or one --
// the funnel, how long it takes, what became of interview slots, where candidates came from,
// and each posting and interviewer. The server computes every figure.

#include "features/recruitment/screens/recruit_page.h"

#include <QDate>
#include <QJsonObject>
#include <optional>

class AssetFilterBar;
class QVBoxLayout;

class RecruitmentReportsScreen : public RecruitPage
{
    Q_OBJECT
public:
    enum class Range { Month, Quarter, Year, All, Custom };
    explicit RecruitmentReportsScreen(QWidget *parent = nullptr);

    std::optional<QJsonObject> report() const { return m_report; }
    void setRange(Range range, QDate from = {}, QDate to = {});
    void setPosting(std::optional<qint64> postingId);
    QString periodLabel() const;
    std::optional<QString> postingTitle() const;
    // The first six referrers as chip texts.
    static QStringList referrerChips(const QJsonObject &report);
    QCoro::Task<> exportReport();

protected:
    QCoro::Task<std::function<void()>> fetch() override;
    QWidget *content() override;
    QWidget *filters() override;
    QList<WfStat> stats() const override;
    bool keepsContentWhileLoading() const override { return true; }
    int skeletonRows() const override { return 4; }
    int skeletonHeight() const override { return 150; }

private:
    QWidget *card(const QString &title, const QString &subtitle, const QString &icon, QWidget *body);
    QWidget *table(const QStringList &titles, const QList<QList<QWidget *>> &rows, const QList<int> &widths);
    QWidget *sourcesCard();
    QWidget *funnelCard();
    QWidget *speedCard();
    QWidget *interviewsCard();
    void updateSubtitle();

    Range m_range = Range::Quarter;
    QDate m_from, m_to;
    std::optional<qint64> m_posting;
    std::optional<QJsonObject> m_report;
    bool m_exporting = false;
    QWidget *m_filterPanel = nullptr;
    QVBoxLayout *m_filterColumn = nullptr;
    QPointer<AssetFilterBar> m_rangeBar; // kept across redraws
    class QPushButton *m_export = nullptr;
};
