#pragma once

// The "Recovery of Shares" block of a lead's overview: the case's four steps (case form,
// documents, valuation sheet, quotation) and the controls of each. A failed load shows its error
// with Retry and keeps every control that writes to the case away until the case has loaded.

#include "features/lead_cases/models/case_rules.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/recovery_case.h"

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CaseFormCard;
class LedgerButton;
class LedgerCard;
class LedgerDropdown;
class LoadedStateView;
class QLabel;
class QVBoxLayout;

namespace send {
class SendGuard;
}

class RecoverySharesSection : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onActivity;
        std::function<void(const LeadPlace &)> onPlaceSaved;
        std::function<void(const QString &)> onEmailSaved;
        // Awaited: the lead detail logs the status before the section goes on.
        std::function<QCoro::Task<>()> onQuotePending;
        std::function<QCoro::Task<>()> onQuoteShared;
    };

    RecoverySharesSection(const Lead &lead, Callbacks callbacks, QWidget *parent = nullptr);

    const std::optional<RecoveryCase> &recoveryCase() const { return m_case; }
    bool isLoaded() const { return m_loaded; }
    LoadedStateView *state() const { return m_state; }
    // Done steps, of four.
    int doneSteps() const;
    bool quotationReady() const;

    QCoro::Task<> load();

private:
    struct PickedFile
    {
        QString name;
        QByteArray bytes;
    };

    QCoro::Task<> refreshCase();
    void rebuild();
    QWidget *header();
    QWidget *caseFormCard();
    QWidget *valuationCard();
    QWidget *documentsCard();
    QWidget *quotationCard();
    QWidget *documentRow(const RecoveryDocument &document, int number);

    QCoro::Task<> openCaseForm();
    QCoro::Task<> downloadValuationTemplate();
    QCoro::Task<> pickValuationSheet();
    QCoro::Task<> uploadDocument(QString type);
    QCoro::Task<std::optional<QString>> promptCustomLabel();
    QCoro::Task<> deleteDocument(RecoveryDocument document);
    QCoro::Task<> uploadForMail(case_rules::MailKind kind);
    QCoro::Task<> mailDocument(case_rules::MailKind kind, bool confirm);
    QCoro::Task<> generateQuotation();
    QCoro::Task<bool> ensureClientEmail();
    QCoro::Task<> askToShareQuotation();
    QCoro::Task<> downloadQuotationTemplate();
    // Saves the template that fetch gives as name, busy set while it runs; a failure is told.
    // Without fetch, write(path) writes the template straight to its file off the UI thread.
    QCoro::Task<> saveTemplate(bool &busy, std::function<QCoro::Task<QByteArray>()> fetch,
                               std::function<void(QString)> write, QString name);

    QCoro::Task<std::optional<PickedFile>> pickFile(bool sheet);
    QCoro::Task<QList<PickedFile>> pickFiles();
    std::optional<RecoveryDocument> latest(const QStringList &types) const;
    void snack(const QString &text, bool error = false);
    QList<RecoveryDocument> documents() const;
    QJsonObject intake() const;

    Lead m_lead;
    Callbacks m_callbacks;
    bool m_loaded = false;
    std::optional<RecoveryCase> m_case;
    std::optional<QString> m_valuationSheet;
    bool m_savingSheet = false;
    send::SendGuard *m_sheetSend = nullptr; // the valuation sheet upload
    bool m_uploadingDocs = false;
    bool m_downloadingSheetTemplate = false;
    bool m_downloadingQuoteTemplate = false;
    bool m_generating = false;
    send::SendGuard *m_quoteSend = nullptr; // the quotation letter
    send::SendGuard *m_docSend = nullptr;        // the documents' upload
    send::SendGuard *m_mailUploadSend = nullptr; // a file uploaded to be mailed
    send::SendGuard *m_mailSend = nullptr;       // the document emails
    send::SendGuard *guardFor(send::SendGuard *&slot, const QString &what, const QString &done);
    std::optional<case_rules::MailKind> m_uploadingKind;
    std::optional<case_rules::MailKind> m_mailingKind;
    QSet<qint64> m_deleting;
    int m_loadNumber = 0;

    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
};
