#pragma once

// The "Report & AI" tab of the WhatsApp control screen: the server's usage report of the
// features with an AI reading. Rows naming a feature open it on the Features tab. Only the
// newest report or insight answer is shown.

#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;

class WaControlReportTab : public QWidget
{
    Q_OBJECT
public:
    explicit WaControlReportTab(std::function<void(QString)> openFeature,
                                QWidget *parent = nullptr);

    QCoro::Task<> reload();
    QCoro::Task<> loadInsight();
    bool isLoading() const;
    LoadedStateView *loadedState() const { return m_state; }
    bool insightLoading() const { return m_insightLoading; }
    const std::optional<QJsonObject> &report() const { return m_report; }
    const std::optional<QJsonObject> &insight() const { return m_insight; }
    std::optional<QString> error() const { return m_error; }
    void setLanguage(const QString &lang);
    bool twoColumns() const { return m_twoColumns; }

    // "5 Mar, 12:05 AM" in India time; empty for a missing or unreadable time.
    static QString when(const QJsonValue &value);
    static bool failedIsRed(const QJsonValue &failedRate);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *insightCard(QWidget *parent);
    QWidget *usageCard(QWidget *parent);
    QWidget *attentionCard(QWidget *parent);
    QWidget *configCard(QWidget *parent);
    QWidget *liveCard(QWidget *parent);
    QWidget *modulesCard(QWidget *parent);
    QWidget *changesCard(QWidget *parent);

    std::function<void(QString)> m_openFeature;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    std::optional<QJsonObject> m_report;
    std::optional<QJsonObject> m_insight;
    LoadedStateView *m_state = nullptr;
    int m_stateLoad = 0;
    bool m_insightLoading = false;
    bool m_started = false;
    std::optional<QString> m_error;
    std::optional<QString> m_insightError;
    QString m_lang = QStringLiteral("en");
    quint64 m_request = 0; // every report or insight call; only the newest answer is shown
    bool m_twoColumns = false;
};
