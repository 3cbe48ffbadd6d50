#pragma once

// "AI Insights" of the LMS home: the server's summary of the user's pipeline for a chosen
// period, six figures, the per-person breakdown when sent, and the link to the role dashboard.
// The figures sit in the loaded-state block: a failed first load, or one for another period,
// shows the failure with Retry (never an earlier period's figures); a failed refresh keeps the
// figures on show, not current.

#include <QJsonObject>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class LmsInsightCard : public QWidget
{
    Q_OBJECT
public:
    explicit LmsInsightCard(QWidget *parent = nullptr);

    QCoro::Task<> load(bool refresh = false);
    void selectPeriod(const QString &period);
    QCoro::Task<> openFullDashboard();

    QString period() const { return m_period; }
    QString role() const { return m_role; }
    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &data() const { return m_data; }
    QString subtitle() const;
    QString headlineText() const;
    // "+ more on the full dashboard" etc. are part of the shown rows.
    QStringList figureTexts() const;
    static QStringList periods();
    LoadedStateView *state() const { return m_state; }

signals:
    void loaded();

private:
    // The header and the period chips; the figures only after an answer.
    void rebuildTop();
    void rebuildFigures();

    LiveState *m_live = nullptr;
    QString m_period = QStringLiteral("month");
    QString m_role = QStringLiteral("USER");
    bool m_loading = true;
    std::optional<QJsonObject> m_data;
    QVBoxLayout *m_top = nullptr;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_figures = nullptr;
};
