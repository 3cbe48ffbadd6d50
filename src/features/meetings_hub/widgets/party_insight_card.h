#pragma once

// The AI's stored reading of one party (mood, why, summary, next step, suggested action), read
// afresh only when the user asks.

#include "features/meetings/models/meeting_ai.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;

class CrmPartyInsightCard : public QWidget
{
    Q_OBJECT
public:
    CrmPartyInsightCard(QString partyType, qint64 partyId, QWidget *parent = nullptr);

    QCoro::Task<> reload();
    QCoro::Task<> read();
    std::optional<CrmPartyInsight> insight() const { return m_insight; }
    bool isLoading() const { return m_loading; }
    QString error() const { return m_error; }
    LoadedStateView *loadedState() const { return m_state; }
    // The suggested action's button text, "" for none.
    static QString actionText(const CrmPartyInsight &insight);
    // "Read <time>" or the stale text.
    static QString freshnessText(const CrmPartyInsight &insight);

signals:
    void actionRequested(const CrmPartyInsight &insight);

private:
    void rebuild();
    QString m_partyType;
    qint64 m_partyId = 0;
    std::optional<CrmPartyInsight> m_insight;
    bool m_loading = true;
    bool m_reading = false;
    QString m_error;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_layout = nullptr;
    LoadedStateView *m_state = nullptr;
};
