#pragma once

// Which LMS notifications announce the signed-in user's WhatsApp leads: unread "LEAD_ASSIGNED"
// or "LEAD_REASSIGNED" notifications with whole-number "id" and "object_id" whose
// "redirect_url" query carries source=whatsapp and owner=<the user name>. The LMS bell hands
// every polled list to update() and the lead list asks for refresh(); lead screens follow
// fresh() (lead id to notification id) through freshChanged(). A sign-out empties it.

#include "core/load_guard.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class WhatsAppLeadAlerts : public QObject
{
    Q_OBJECT
public:
    // Lead id ("object_id") to notification id ("id").
    using Alerts = QMap<qint64, qint64>;

    // The object that announces changes of fresh().
    static WhatsAppLeadAlerts *instance();
    static Alerts fresh();

    // Reads the signed-in user name and rebuilds fresh() from notifications; freshChanged is
    // emitted only when the map differs. When updates overlap, the newest one wins.
    static QCoro::Task<> update(QList<QJsonObject> notifications);
    // Fetches the LMS notifications and updates from them. A failed fetch leaves fresh() as
    // it was: a list that could not be read is not an empty one.
    static QCoro::Task<> refresh();
    // Forgets the lead's alert (listeners are told at once) and marks its notification read;
    // the outcome of that is not looked at. Nothing is sent for a lead without an alert.
    static QCoro::Task<> seen(qint64 leadId);

    // The stored user name, trimmed and in lower case; none when there is none.
    static QCoro::Task<std::optional<QString>> me();
    // Whether item announces a WhatsApp lead of userName (trimmed, compared in lower case).
    // No user name matches nothing.
    static bool isFor(const QJsonObject &item, const QString &userName);
    static Alerts alertsFor(const QList<QJsonObject> &notifications, const QString &userName);

signals:
    void freshChanged(const WhatsAppLeadAlerts::Alerts &alerts);

private:
    WhatsAppLeadAlerts();
    void setFresh(const Alerts &alerts);

    Alerts m_fresh;
    LoadGuard m_loads;
};
