#pragma once

// The sign-up list of recovery deal codes and the change of a deal code's case status, under
// "/api/crm/physical-share-signups/". A refused answer throws SignUpListException with the
// message to show.

#include "core/app_error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

class SignUpListException : public AppError
{
public:
    explicit SignUpListException(const QString &message, int status = 0) : AppError(message, status)
    {}
};

class SignUpListService
{
public:
    SignUpListService() = delete;

    // The whole list answer: scope, can_export, manager, case_statuses, rows.
    static QCoro::Task<QJsonObject> fetch();
    // POST {"case_status", "deal_code"} to "<id>/case-status/"; the sign-up row after the change.
    static QCoro::Task<QJsonObject> setCaseStatus(qint64 id, QString dealCode, QString caseStatus);

    // "error", else "detail", else one line per entry holding its value; else
    // "Request failed (<status>).".
    static QString errorText(const QByteArray &body, int status);
};
