#pragma once

// One client or associate as a history of follow-ups, meetings and notes, with the actions
// that add to it (follow-up, meeting, AI compose and message) when the user may work it.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class CrmPartyTimelineController;
class LiveState;
class LoadedStateView;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

class CrmPartyTimelineScreen : public QWidget
{
    Q_OBJECT
public:
    // An associate's client chosen in the timeline, with the right to work it its row gave.
    using OpenParty = std::function<void(QString type, qint64 id, QString name, bool canWork)>;

    CrmPartyTimelineScreen(QString partyType, qint64 partyId, QString partyName, bool mayWork,
                           std::function<void()> onClose = {}, OpenParty openParty = {},
                           QWidget *parent = nullptr);
    ~CrmPartyTimelineScreen() override;

    QString tag() const { return m_tag; }
    CrmPartyTimelineController *controller() const { return m_controller.get(); }
    bool mayWork() const { return m_mayWork; }

    void openFollowUp();
    void openMeeting();
    void openCompose();
    void openMessage();

private:
    void rebuild();
    void openParty(const QString &type, qint64 id, const QString &name);

    QString m_partyType;
    qint64 m_partyId = 0;
    QString m_partyName;
    bool m_mayWork = true;
    std::function<void()> m_onClose;
    OpenParty m_openParty;
    QString m_tag;
    std::shared_ptr<CrmPartyTimelineController> m_controller;
    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
    QString m_loadKey;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_insight = nullptr;
    QWidget *m_clients = nullptr;
};
