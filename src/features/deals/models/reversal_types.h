#pragma once

// Types shared by the reversal of a deal and the reversal of a payment: the server's warnings,
// the lines of a contra voucher and the refusal carrying both a message and its warnings.

#include "core/app_error.h"

#include <QJsonObject>
#include <QList>
#include <QString>

struct ReversalWarning
{
    QString code;
    // "LOW", "MEDIUM" or "HIGH".
    QString severity = QStringLiteral("LOW");
    QString message;

    static ReversalWarning fromJson(const QJsonObject &json);
    // A warning of severity "HIGH" or "MEDIUM" stands in the way of the reversal.
    bool blocks() const;
};

// One line of a contra voucher; amounts in paise.
struct ReversalLedgerLine
{
    QString account;
    qint64 debit = 0;
    qint64 credit = 0;

    static ReversalLedgerLine fromJson(const QJsonObject &json);
};

// The server refused a reversal (or its preview).
class ReversalException : public AppError
{
public:
    explicit ReversalException(const QString &message, QList<ReversalWarning> warnings = {},
                               int status = 0);

    const QList<ReversalWarning> &warnings() const { return m_warnings; }

private:
    QList<ReversalWarning> m_warnings;
};
