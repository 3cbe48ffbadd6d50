#pragma once

// The recovery-of-shares case of a lead: /api/recovery/<lead id>/ and its sub-paths. JSON calls
// go through the network layer (one refresh and resend on 401). Multipart calls are sent once;
// a 401 renews the token so that the user's next send goes through, and fails with a text that
// says so. Every failure is an AppError whose text starts with the operation's own words.

#include "features/leads/models/lead.h"
#include "features/leads/models/recovery_case.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class RecoveryService
{
public:
    RecoveryService() = delete;

    // GET: the answer's "case", none when it is null or missing. Refused: "Failed to load
    // recovery case".
    static QCoro::Task<std::optional<RecoveryCase>> fetchCase(qint64 leadId);

    // Multipart POST with the fields given: "follow_up_stage", "send_to_backend"
    // ("true"/"false") and, when the bytes are not empty, the file "share_valuation_sheet"
    // (named "share_valuation_sheet.xlsx" when the name is blank). Refused: "Failed to save
    // recovery case: " and the server's message.
    static QCoro::Task<RecoveryCase> saveCase(qint64 leadId, std::optional<QString> stage = {},
                                              std::optional<bool> sendToBackend = {},
                                              QByteArray valuationSheetBytes = {},
                                              QString valuationSheetName = {});

    struct IntakeSaved
    {
        RecoveryCase recoveryCase;
        LeadPlace place; // the reply's top-level "city", "state", "pincode"
    };
    // Multipart POST with the one field "intake_form" (the answers as JSON text). Refused:
    // "Failed to save case form: " and the server's message.
    static QCoro::Task<IntakeSaved> saveIntakeForm(qint64 leadId, QJsonObject answers);

    // Multipart POST documents/: "types", "custom_labels" (JSON arrays) and one "files" part
    // each, in the list's order (a blank name sent as "upload"). Refused: "Failed to upload
    // documents: " and the server's message. A key given goes out as the Idempotency-Key header.
    static QCoro::Task<QList<RecoveryDocument>> uploadDocuments(qint64 leadId,
                                                                QList<RecoveryUpload> uploads,
                                                                QString idempotencyKey = {});

    // DELETE documents/<document>/. Refused: "Failed to delete document".
    static QCoro::Task<> deleteDocument(qint64 leadId, qint64 documentId);

    // POST document-email/ {"kind": kind}. Refused: the server's "error", else "Failed to send
    // email".
    static QCoro::Task<RecoveryEmailSent> sendDocumentEmail(qint64 leadId, QString kind);

    // Multipart POST quotation/ with the file "sheet" (blank name: "quotation_sheet.xlsx"): the
    // Word letter's bytes. Refused: the server's "error", else "Failed to generate quotation".
    static QCoro::Task<QByteArray> generateQuotation(qint64 leadId, QByteArray sheet,
                                                     QString fileName);

    // GET quotation-template/ (bearer header only). Refused: "Failed to download quotation
    // template".
    static QCoro::Task<QByteArray> downloadQuotationTemplate(qint64 leadId);

    // What a file sent to a case may be.
    enum class FileKind { Sheet, Document };
    static const QStringList &allowedExtensions(FileKind kind);
    // The largest file sent, and as users read it.
    static constexpr qint64 kMaxFileBytes = 20LL * 1024 * 1024;
    static QString maxFileLabel();
    // Why the file cannot be sent (its type, or its size over the cap), naming it; none when
    // it can. Nothing is sent with a file refused.
    static std::optional<QString> fileRefusal(const QString &fileName, qint64 size, FileKind kind);
};
