#pragma once

// The e-mail link requests waiting for approval and every sign-in account's e-mail, with the
// administrator's approve, reject, set and remove.

#include <QJsonObject>
#include <QList>

#include <qcoro/qcorotask.h>

class EmailLinkService
{
public:
    EmailLinkService() = delete;

    static QCoro::Task<QList<QJsonObject>> listRequests();
    static QCoro::Task<QList<QJsonObject>> listAccounts();
    static QCoro::Task<> approve(qint64 requestId);
    static QCoro::Task<> reject(qint64 requestId);
    // Links email to the account at once.
    static QCoro::Task<> setEmail(qint64 accountId, QString email);
    static QCoro::Task<> removeEmail(qint64 accountId);
};
