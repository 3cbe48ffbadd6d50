#pragma once

// The "Open Positions" card of the HRMS home: the first three open postings, a count, and
// "View all N" when there are more. It loads nothing itself: the home passes the list, or
// tells it that the list is loading or failed; its LoadedStateView shows the spinner, the
// failure with Retry and the count of unreadable postings. An empty list hides the card.

#include "features/hrms/widgets/dashboard_card_kit.h"

#include <QJsonArray>

class LoadedStateView;
class QLabel;
class QPushButton;
class QVBoxLayout;

class OpenPositionsCard : public DashCard
{
    Q_OBJECT
public:
    static constexpr int kShownRows = 3;

    explicit OpenPositionsCard(QWidget *parent = nullptr);

    void setLoading();
    void setFailed(const QString &message);
    // skipped: items of the answer that could not be read, told under the rows.
    void setPostings(const QJsonArray &postings, int skipped = 0);

    QJsonArray postings() const { return m_postings; }
    int shownRowCount() const;
    // "N open"; empty while loading or failed.
    QString countText() const;
    // The "View all N" button, or null when it is not shown.
    QPushButton *viewAllButton() const;
    LoadedStateView *state() const { return m_state; }

signals:
    void retryRequested();
    void viewAllRequested();

private:
    void clearBody();

    QJsonArray m_postings;
    QLabel *m_count = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_viewAll = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
};
