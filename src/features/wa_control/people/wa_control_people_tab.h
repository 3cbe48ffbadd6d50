#pragma once

// The People tab of the WhatsApp control screen: one person's access to every feature and why,
// with a grant, a block or a return to the role rules per feature. Answers for a person no
// longer chosen are dropped.

#include "features/wa_control/models/wa_feature_model.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QVBoxLayout;

class WaControlPeopleTab : public QWidget
{
    Q_OBJECT
public:
    using DataGetter = std::function<const WaAdminData *()>;
    WaControlPeopleTab(DataGetter data, std::function<void()> onChange, QWidget *parent = nullptr);

    const std::optional<WaPerson> &person() const { return m_person; }
    const std::optional<WaPersonAccess> &access() const { return m_access; }
    bool isLoading() const { return m_loading; }

    // The menu items one feature offers: grant, block, clear in that order.
    static QStringList actionsFor(const WaPersonFeature &f);
    static QString sourceLabel(const QString &source);
    // "Save failed: " and the failure's text, the words "Save failed" only once.
    static QString saveFailedText(const QString &error);
    // The features the grant picker offers, ordered on-and-live first.
    static QList<WaFeature> pickable(const QList<WaFeature> &all, const QSet<QString> &leaveOut,
                                     const QString &search);

    void choose(const WaPerson &person);
    QCoro::Task<> act(QString key, QString action);

private:
    QCoro::Task<> choosePerson();
    QCoro::Task<> load();
    QCoro::Task<> grantFeature();
    void render();
    QWidget *row(const WaPersonFeature &f, QWidget *parent);

    DataGetter m_data;
    std::function<void()> m_onChange;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    std::optional<WaPerson> m_person;
    std::optional<WaPersonAccess> m_access;
    bool m_loading = false;
    std::optional<QString> m_error;
    QSet<QString> m_inFlight;
};
