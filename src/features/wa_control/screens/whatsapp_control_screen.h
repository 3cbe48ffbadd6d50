#pragma once

// The owner's page of the WhatsApp features: a header of counts, and the Features tab that
// lists every feature by module with its switch, the roles that get it and the people granted
// or blocked. The server serves it to the root account only; anyone else sees "Owner-only
// screen". Every change is sent alone and shown once the server has answered.

#include "features/wa_control/models/wa_feature_model.h"
#include "features/wa_control/services/whatsapp_control_service.h"

#include <QPointer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QHBoxLayout;
class QVBoxLayout;
class WaWelcomeSetting;
class WaControlPeopleTab;
class WaControlReportTab;

namespace send {
class SendGuard;
}

class WhatsAppControlScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Show { useful, live, planned, on, off, attention, all };

    explicit WhatsAppControlScreen(QWidget *parent = nullptr);
    ~WhatsAppControlScreen() override;

    const WaAdminData *adminData() const { return m_data.get(); }
    Show filter() const { return m_filter; }
    void setFilter(Show filter);
    QString focusedKey() const { return m_focused; }
    bool isSaving(const QString &key) const { return m_saving.contains(key); }
    // A People-tab change has not been read back yet: person lists are not sent till it is.
    bool peopleStale() const { return m_peopleStale; }
    WaControlPeopleTab *peopleTab() const { return m_peopleTab; }
    WaControlReportTab *reportTab() const { return m_reportTab; }
    // The features the Features tab lists, module by module.
    QStringList shownKeys() const;
    // Opens one feature's card: Features tab, filter All, its name searched, its module open.
    void openFeature(const QString &key);

    static bool needsLook(const WaFeature &f, const WaAdminData &data);
    static QString chipLabel(Show filter);
    static qint64 chipCount(Show filter, const WaAdminData &data);
    // "1 person can use this (root always can)." and the like.
    static QString reachText(qint64 reach);

    QCoro::Task<> load();
    LoadedStateView *loadedState() const { return m_state; }
    QCoro::Task<> refreshAll();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBody();
    void render();
    void renderHeader();
    void renderFeatures();
    QWidget *featureCard(const WaFeature &f, QWidget *parent);
    void showFailure(int ticket, const QString &error);
    bool matches(const WaFeature &f) const;
    QCoro::Task<> save(QString key, WaFeaturePatch values);
    void toggleRole(const WaFeature &f, const QString &token);
    QCoro::Task<> addPerson(WaFeature f, bool block);
    void removePerson(const WaFeature &f, qint64 personId, bool blocked);
    void snack(const QString &text);

    std::unique_ptr<WaAdminData> m_data;
    quint64 m_loadSeq = 0; // every load; only the newest answer is shown
    Show m_filter = Show::useful;
    QString m_search;
    QString m_focused;
    QSet<QString> m_collapsed;
    QSet<QString> m_saving;
    QHash<QString, send::SendGuard *> m_sends; // one per feature key
    bool m_wideHeader = true;
    bool m_peopleStale = false;
    quint64 m_peopleChanges = 0;

    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_header = nullptr;
    QTabWidget *m_tabs = nullptr;
    WaControlPeopleTab *m_peopleTab = nullptr;
    WaControlReportTab *m_reportTab = nullptr;
    QLineEdit *m_searchField = nullptr;
    QWidget *m_chips = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QScrollArea *m_featureScroll = nullptr;
    // Kept across redraws so it loads once.
    QPointer<WaWelcomeSetting> m_welcome;
};
