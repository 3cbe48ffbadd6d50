#pragma once

// The LMS bell's reminder pop-up: due contact attempts, meetings starting soon, WhatsApp leads
// just assigned to the user and today's follow-ups interrupt the user once each. What was
// shown is recorded per user before the dialog opens; nothing is marked read by showing it.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class LmsReminderPopup
{
public:
    LmsReminderPopup() = delete;

    // True when reminders were recorded as popped (and shown unless the screen closed first).
    static QCoro::Task<bool> maybeShow(QWidget *context, QList<QJsonObject> notifications);

    // The notifications that qualify at now; WhatsApp leads of me come back marked
    // "whatsapp_lead".
    static QList<QJsonObject> due(const QList<QJsonObject> &notifications, const QSet<qint64> &popped,
                                  const std::optional<QString> &me, const QDateTime &now);
    static QList<QJsonObject> dueFollowUps(const QList<QJsonObject> &reminders,
                                           const QSet<QString> &popped, const QDateTime &now);
    // lead_id "@" follow_up_date.
    static QString followUpKey(const QJsonObject &reminder);
    // The notification-shaped card of a follow-up reminder.
    static QJsonObject followUpCard(const QJsonObject &reminder);
    static QString heading(const QList<QJsonObject> &items);
    static QString footerNote(const QList<QJsonObject> &items);

    // Tests: the clock and the follow-up fetch (it counts unreadable items in *skipped); the
    // cached follow-ups are forgotten.
    static void setClock(std::function<QDateTime()> now);
    static void
    setFollowUpFetch(std::function<QCoro::Task<QList<QJsonObject>>(int *skipped)> fetch);
    static void resetForTests();
};

// Whether context's page is the navigator's top route, with nothing over it.
bool isOnTopRoute(const QWidget *context);
