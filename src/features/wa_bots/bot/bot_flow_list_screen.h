#pragma once

// The home of the WhatsApp lead bot: the saved flows with their counts, the live switch, delete,
// and a new flow from a server template, the sample, an AI draft or a blank page.

#include "features/wa_bots/models/bot_flow.h"

#include <QHash>
#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QPushButton;
class QVBoxLayout;

class BotFlowListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BotFlowListScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    bool isLoading() const;
    const QList<BotFlow> &flows() const { return m_flows; }
    const BotMeta &meta() const { return m_meta; }

    // The editor as a page; the list reloads when it reports a save.
    QCoro::Task<> edit(std::optional<qint64> flowId, bool fromSample = false,
                       std::optional<QJsonObject> templ = std::nullopt, bool ai = false);
    QCoro::Task<> newFlow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *flowCard(const BotFlow &flow, QWidget *parent);
    QCoro::Task<> toggle(qint64 flowId, bool active);
    QCoro::Task<> remove(BotFlow flow);
    // Runs call's request with the flow marked busy: a failure is told in a red snack, a
    // success loads the list again.
    QCoro::Task<> runForFlow(qint64 flowId, std::function<QCoro::Task<>()> call);
    void placeFab();

    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPushButton *m_fab = nullptr;
    QList<BotFlow> m_flows;
    BotMeta m_meta = BotMeta::defaults();
    int m_load = 0;
    QHash<qint64, bool> m_busy; // flows whose switch or delete is running
};
