#pragma once

// The interview list: every slot booked across every candidate, one filter at a time, grouped
// by India-time day, with the hiring team's open queues above it and each card's actions.

#include "features/recruitment/screens/recruit_page.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <optional>

class AssetFilterBar;
class QVBoxLayout;

class InterviewListScreen : public RecruitPage
{
    Q_OBJECT
public:
    enum class Filter { Upcoming, Scheduled, Completed, NoShow, Cancelled, All, ScorecardDue, NoPanel, NoLink, Scorecards };

    struct FilterLook
    {
        QString label;
        QString counted;
        QString icon;
        QColor tint;
    };
    static FilterLook lookOf(Filter filter);
    static QString emptyTitle(Filter filter);

    explicit InterviewListScreen(bool scorecardDue = false, QWidget *parent = nullptr);

    Filter filter() const { return m_filter; }
    void pick(Filter filter);
    const QJsonArray &interviews() const { return m_interviews; }
    std::optional<QJsonObject> pending() const { return m_pending; }
    int todayCount() const;
    // The day groups in the order of their first interview: (IST day, interviews).
    QList<QPair<QDate, QList<QJsonObject>>> groups() const;
    // The action buttons a card gets, by label, under the screen's rights.
    QStringList actionsFor(const QJsonObject &interview) const;
    bool canEdit() const { return m_canEdit; }

protected:
    QCoro::Task<> prepare() override;
    QCoro::Task<std::function<void()>> fetch() override;
    QWidget *content() override;
    QWidget *filters() override;
    QList<WfStat> stats() const override;
    int skeletonHeight() const override { return 122; }

private:
    struct Pending
    {
        std::optional<QJsonObject> summary;
        QString failure;
    };
    static QCoro::Task<Pending> loadPending();
    void applyPending(const Pending &pending);
    QWidget *card(const QJsonObject &interview);
    QWidget *pendingPanel();
    QWidget *emptyState();
    void act(int which, const QJsonObject &interview);
    // The employees for the panel dialog again, after their load failed.
    QCoro::Task<> reloadEmployees();
    // The open queues' counts again, after their load failed.
    QCoro::Task<> reloadPending();

    bool m_canEdit = false;
    bool m_canView = false;
    Filter m_filter = Filter::Upcoming;
    QJsonArray m_interviews;
    QJsonArray m_employees;
    QString m_employeesFailure; // their last load failed: no panel dialog of nobody
    std::optional<QJsonObject> m_pending;
    QString m_pendingFailure; // their last load failed: shown with Retry, never as zeros
    QWidget *m_filterPanel = nullptr;
    QVBoxLayout *m_filterColumn = nullptr;
    QPointer<AssetFilterBar> m_filterBar; // kept across redraws
};
