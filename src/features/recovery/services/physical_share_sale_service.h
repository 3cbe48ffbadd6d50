#pragma once

// The recovery deal desk's one backend client: static operations, one per endpoint under
// "/api/crm/physical-share-sales/", "/api/crm/physical-share-attachments/" and
// "/api/auth/organisations/". Every request carries the signed-in user's bearer header; JSON
// calls go through the network layer (one refresh and resend after a 401), the agreement sheet
// and the agreement scan go as multipart uploads (never resent). Any 2xx answer is success; a
// refused request throws PhysicalShareSaleException with a message ready to show: the server's
// own message, or its field errors written with the sheet's labels, one per line. Ids placed in
// paths must be whole numbers above 0; others fail before anything is sent.

#include "core/app_error.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PhysicalShareSaleException : public AppError
{
public:
    explicit PhysicalShareSaleException(const QString &message, int status = 0)
        : AppError(message, status)
    {}
};

// A file chosen with the platform's file picker: sent from bytes when the picker holds them,
// else read from its path when the request is sent.
struct RecoveryPickedFile
{
    QString name;
    QString path;
    std::optional<QByteArray> bytes{};

    bool operator==(const RecoveryPickedFile &) const = default;
};

// The text fields of the agreement sheet, in the order they are sent.
using RecoverySheetFields = QList<QPair<QString, QString>>;

// The files sent beside the sheet's fields; parties[i] and nominees[j] belong to the i-th sent
// party and the j-th sent nominee.
struct RecoverySheetFiles
{
    std::optional<RecoveryPickedFile> signedAgreement{};
    std::optional<RecoveryPickedFile> auditTrail{};
    QList<RecoveryPickedFile> firstParty{};
    QList<QList<RecoveryPickedFile>> parties{};
    QList<QList<RecoveryPickedFile>> nominees{};
    QList<RecoveryPickedFile> contactPerson{};
};

// An approval queue answer: counts by tab, the rows, and how many results could not be read
// (not an object, or without the ids the row opens with).
struct RecoveryApprovalList
{
    QMap<QString, qint64> counts;
    QList<QJsonObject> rows;
    int skipped = 0;
};

class PhysicalShareSaleService
{
public:
    PhysicalShareSaleService() = delete;

    // The failure of an answer that is not of the expected shape.
    static inline const QString kUnreadableAnswer =
        QStringLiteral("The server's answer could not be read. Try again.");

    static QCoro::Task<QJsonObject> fetchOptions();
    static QCoro::Task<QList<QJsonObject>> fetchOrganisations();
    // The stored agreement sheet, by deal id or by Agreement Code (trimmed).
    static QCoro::Task<QJsonObject> fetchSheet(qint64 dealId);
    static QCoro::Task<QJsonObject> fetchByAgreement(QString code);
    // Creates the deal (multipart). idempotencyKey goes as the "Idempotency-Key" header, so a
    // retry after an unclear outcome never makes a second deal.
    static QCoro::Task<QJsonObject> create(RecoverySheetFields fields, RecoverySheetFiles files,
                                           QString idempotencyKey);
    static QCoro::Task<QJsonObject> fillIn(qint64 dealId, RecoverySheetFields fields,
                                           RecoverySheetFiles files);
    static QCoro::Task<QJsonObject> scanAgreement(RecoveryPickedFile file);
    // Fewer than 2 characters after trimming: no request, an empty list.
    static QCoro::Task<QList<QJsonObject>> searchClients(QString query);
    static QCoro::Task<QList<QJsonObject>> searchCompanies(QString query);
    static QCoro::Task<QJsonObject> fetchCompanyPrice(QString name);
    static QCoro::Task<QJsonObject> fetchCaseOptions();
    static QCoro::Task<QJsonObject> fetchCase(qint64 dealId);
    static QCoro::Task<QJsonObject> saveCase(qint64 dealId, QJsonObject body);
    // Limited to 120 s (a time-out is net::TimeoutError).
    static QCoro::Task<QJsonObject> fetchCaseFromAgreement(qint64 dealId);
    static QCoro::Task<QJsonObject> fetchApprovalOptions();
    static QCoro::Task<QList<QJsonObject>> fetchApprovers();
    // An answer that is not an object with a "results" list fails (kUnreadableAnswer).
    static QCoro::Task<RecoveryApprovalList> fetchApprovals(QString status);
    static QCoro::Task<RecoveryApprovalList> fetchDocumentApprovals(QString status);
    static QCoro::Task<QJsonObject> fetchDeal(qint64 dealId, std::optional<qint64> attachmentId = {},
                                              std::optional<qint64> caseId = {});
    static QCoro::Task<QJsonObject> approve(qint64 dealId, std::optional<qint64> caseId,
                                            QString remarks);
    static QCoro::Task<QJsonObject> reject(qint64 dealId, QString reason,
                                           std::optional<qint64> caseId = {});
    static QCoro::Task<QJsonObject> approveDocuments(qint64 attachmentId, QString remarks);
    static QCoro::Task<QJsonObject> rejectDocuments(qint64 attachmentId, QString reason);
    // An answer that is not a list fails (kUnreadableAnswer); items that are not objects or
    // have no whole-number "id" are left out and counted in skipped when given (the caller
    // awaits the list).
    static QCoro::Task<QList<QJsonObject>> fetchReport(std::optional<QDate> from, QString status,
                                                       std::optional<QDate> to,
                                                       int *skipped = nullptr);

    // The user's message for a refused answer (body and status).
    static QString errorText(const QByteArray &body, int status);
    // The label of a field key in those messages (the key itself when it has none).
    static QString fieldLabel(const QString &key);
};
