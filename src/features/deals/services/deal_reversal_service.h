#pragma once

// Reversal of one approved share sale or share purchase. The server decides and posts
// everything (the deal is marked REVERSED, mirrored contra vouchers are posted, shares may
// return to their batch); the client previews the impact and sends the user's reason and
// acknowledgement. Amounts are in paise.

#include "features/deals/models/reversal_types.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QJsonValue;

// The deal as summarised by the preview.
struct ReversalDealCard
{
    QString code;
    QString kind = QStringLiteral("SALE");
    QString party; // client of a sale, vendor of a purchase
    QString product;
    qint64 quantity = 0;
    double rate = 0.0;
    qint64 amount = 0;
    QString date;
    QString createdBy;
    QString approvedBy;
    QString associate;

    static ReversalDealCard fromJson(const QJsonObject &json);
};

// What happens to the shares.
struct ReversalStock
{
    // "RETURN_TO_BATCH", "NONE", or another movement without a return.
    QString action = QStringLiteral("NONE");
    qint64 quantity = 0;
    QString batch;
    QString note;

    static ReversalStock fromJson(const QJsonObject &json);
    bool moves() const;
};

// One contra voucher that the reversal posts.
struct ReversalBlock
{
    QString label;
    QString refType;
    qint64 amount = 0;
    QList<ReversalLedgerLine> ledger;

    static ReversalBlock fromJson(const QJsonObject &json);
};

struct DealReversalImpact
{
    QString kind = QStringLiteral("SALE");
    QString dealCode;
    bool canReverse = false;
    QStringList blockers;
    QList<ReversalWarning> warnings;
    QString riskLevel = QStringLiteral("LOW");
    // The user must tick an acknowledgement before reversing.
    bool requiresConfirmation = false;
    QList<ReversalBlock> legs;
    qint64 totalAmount = 0;
    ReversalDealCard deal;
    ReversalStock stock;
    qint64 approvedPaymentCount = 0;
    qint64 approvedPaymentAmount = 0;
    qint64 pendingPaymentCount = 0;
    QString postingDate;
    int minReasonLength = 6;

    // Numbers may come as numeric text; a true/false, list, map or count of the wrong type
    // makes the whole preview unreadable (AppError), so no partial impact is shown.
    static DealReversalImpact fromJson(const QJsonObject &json);
};

class DealReversalService
{
public:
    DealReversalService() = delete;

    // GET "<family>/<id>/reverse/preview/". kind "SALE" is a share sale, anything else a
    // share purchase. Throws ReversalException (the reply's "error", else "detail", else
    // "Could not work out what this reversal does") when refused, and before sending anything
    // for an id of 0 or below; AppError for an unreadable answer; network errors pass through.
    static QCoro::Task<DealReversalImpact> preview(qint64 id, QString kind);
    // POST "<family>/<id>/reverse/" {"reason", "confirm"}: confirm is the user's own
    // acknowledgement. The server's reply ("reversal_code", "stock"); an accepted reversal
    // whose answer cannot be read gives an empty object. Throws ReversalException (message as
    // above with the fallback "The reversal was not accepted", and the refusal's warnings).
    static QCoro::Task<QJsonObject> reverse(qint64 id, QString kind, QString reason, bool confirm);

    // POST {"reason", "confirm"} to a reversal url and read the answer as reverse() does
    // (payment reversals share it).
    static QCoro::Task<QJsonObject> postReversal(QString url, QString reason, bool confirm);

    // The API root, "/crm/", "share-sales" for "SALE" else "share-purchases", "/".
    static QString base(const QString &kind);
    // The reply's "error", else "detail" (the first present, not null and not blank), else
    // fallback.
    static QString errorFrom(const QByteArray &body, const QString &fallback);
};

namespace deal_reversal_service {
// A number or numeric text (grouping allowed); anything else 0.
double toDouble(const QJsonValue &value);
} // namespace deal_reversal_service
