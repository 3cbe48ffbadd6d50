#pragma once

// Reminder pop-ups of other areas that ride on the CRM bell: the recovery follow-up and the
// recovery rejection pop-ups. Their areas install them at start-up; the bell offers them the
// store's items on every change of the store. Until one is installed nothing is shown.

#include <QJsonObject>
#include <QList>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

class CrmBellPopups
{
public:
    // Given the bell and the current items; answers whether it showed something. Each guards
    // itself against running twice at once.
    using Popup = std::function<QCoro::Task<bool>(QWidget *context, QList<QJsonObject> items)>;

    CrmBellPopups() = delete;

    static void setRecoveryFollowUp(Popup popup);
    static void setRecoveryRejection(Popup popup);

    // Runs the follow-up pop-up and, once it has ended (its dialog closed), the rejection
    // pop-up; the caller does not wait. While a follow-up attempt runs, later offers start
    // nothing. Answers and errors are dropped.
    static void offer(QWidget *context, const QList<QJsonObject> &items);
};
