#pragma once

// One client or associate as a profile: who it is, its contact details masked until the user
// asks the server for one (each ask is recorded there), the people and products assigned, the
// work buttons, an associate's clients and the party's history.

#include "features/meetings/models/meeting_party.h"

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmPartyTimelineController;
class LiveState;
class LoadedStateView;
class QScrollArea;
class QVBoxLayout;

class CrmPartyProfilePane : public QWidget
{
    Q_OBJECT
public:
    using ChangedFn = std::function<QCoro::Task<>()>;
    using OpenParty = std::function<void(QString type, qint64 id, QString name)>;

    CrmPartyProfilePane(QString partyType, qint64 partyId, QString partyName,
                        std::function<void()> onClose, std::optional<qint64> campaignId,
                        ChangedFn onChanged, OpenParty openParty = {}, QWidget *parent = nullptr);
    ~CrmPartyProfilePane() override;

    QString tag() const { return m_tag; }
    CrmPartyTimelineController *controller() const { return m_controller.get(); }
    std::optional<CrmPartyProfile> profile() const { return m_profile; }
    QString revealed(const QString &field) const { return m_revealed.value(field); }
    bool isRevealed(const QString &field) const { return m_revealed.contains(field); }
    std::optional<QString> revealing() const { return m_revealing; }
    // Label and value of the information cells, in order (contact cells as shown).
    QList<QPair<QString, QString>> cells() const;

    QCoro::Task<> load();
    QCoro::Task<> reveal(QString field);
    void hide(const QString &field);
    QCoro::Task<> refresh();

private:
    void rebuild();
    QWidget *contactCell(const QString &field, bool exists);
    QCoro::Task<> afterSaved();
    void openParty(const QString &type, qint64 id, const QString &name);

    QString m_partyType;
    qint64 m_partyId = 0;
    QString m_partyName;
    std::function<void()> m_onClose;
    std::optional<qint64> m_campaignId;
    ChangedFn m_onChanged;
    OpenParty m_openParty;
    QString m_tag;
    std::shared_ptr<CrmPartyTimelineController> m_controller;
    std::optional<CrmPartyProfile> m_profile;
    LoadedStateView *m_state = nullptr;
    QMap<QString, QString> m_revealed;
    std::optional<QString> m_revealing;
    LiveState *m_live = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_activity = nullptr;
    QWidget *m_clients = nullptr;
};

class CrmPartyProfileScreen : public QWidget
{
    Q_OBJECT
public:
    CrmPartyProfileScreen(QString partyType, qint64 partyId, QString partyName,
                          std::optional<qint64> campaignId, CrmPartyProfilePane::ChangedFn onChanged,
                          QWidget *parent = nullptr);
    CrmPartyProfilePane *pane() const { return m_pane; }

private:
    CrmPartyProfilePane *m_pane = nullptr;
};
