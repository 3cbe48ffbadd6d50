#pragma once

// The AI brief at the top of the role dashboards: the server's headline (typed in), up to four
// signals, the leads to work first (tapping one opens its follow-ups) and, for teams, up to six
// member rows. It computes nothing but each score's colour.

#include "features/leads/models/lead_ai_insights.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

class AiInsightCard : public QWidget
{
    Q_OBJECT
public:
    explicit AiInsightCard(std::function<void()> onLeadClosed, QWidget *parent = nullptr);

    QCoro::Task<> load(bool refresh = false);
    QCoro::Task<> openLead(qint64 leadId);

    bool isLoading() const { return m_loading; }
    const std::optional<LeadAiInsights> &data() const { return m_data; }
    std::optional<QString> error() const { return m_error; }
    QString title() const;
    QToolButton *refreshButton() const { return m_refresh; }
    QLabel *headline() const { return m_headline; }
    QWidget *header() const { return m_header; }
    // The reason line of a focus lead: the owner joins it unless the scope is "USER".
    static QString reasonLine(const LeadAiFocus &focus, const QString &scope);

signals:
    void loaded();

private:
    void rebuild();
    QWidget *content();

    std::function<void()> m_onLeadClosed;
    LiveState *m_live = nullptr;
    std::optional<LeadAiInsights> m_data;
    std::optional<QString> m_error;
    bool m_loading = true;
    quint64 m_request = 0;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_headline = nullptr;
    QToolButton *m_refresh = nullptr;
    QVBoxLayout *m_body = nullptr;
    QVariantAnimation *m_type = nullptr;
    QVariantAnimation *m_sheen = nullptr;
};
