#pragma once

// The attach-documents page: for one deal code of a Recovery of Shares Sale, the holders,
// claimants, share and demat papers, case documents and requests to the client, with their
// files, saved against the deal code and sent for approval; a rejected set is corrected and
// resent here. The state is an AttachDocumentsForm; the page is drawn from it again after
// every change that alters its shape (typing only refreshes the marks and counts).

#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_sheet_screen.h"
#include "features/recovery_tracking/models/attach_documents_form.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>


class AttachDocumentsScreen : public RecoverySheetScreen
{
    Q_OBJECT
public:
    // Opens the attachment report as a picker; the chosen attachment's id, or nothing.
    using ReportPicker = std::function<QCoro::Task<std::optional<qint64>>(QWidget *)>;
    static void setReportPicker(ReportPicker picker);
    static bool hasReportPicker();

    AttachDocumentsScreen(std::optional<qint64> attachmentId, std::optional<QString> dealId,
                          std::optional<QString> dealCode, QWidget *parent = nullptr);
    ~AttachDocumentsScreen() override;

    const AttachDocumentsForm &form() const { return m_form; }
    bool isLoading() const { return m_load.loading; }
    bool isOpening() const { return m_opening; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> loadError() const { return m_load.error; }
    // Typed rows, picked files or placed lead documents would be lost.
    bool hasEdits() const;

    QCoro::Task<> load();
    QCoro::Task<> open(qint64 attachmentId);
    QCoro::Task<> submit();
    QCoro::Task<> reload();
    QCoro::Task<> anotherDeal();
    QCoro::Task<> openReport();

private:
    // Changed since opened or saved, by the form's signature.
    bool holdsChanges() const override { return hasEdits(); }
    struct Ui;
    friend class AttachDocumentsSections;

    bool locked() const { return m_saving || m_opening; }
    void rebuild() override;
    void refreshMarks();
    void markClean();
    void resetAfterSave();
    void leave();
    QCoro::Task<> loadLms();
    QCoro::Task<> loadApprovers();
    void takeApprovers(const recovery_send::Caught<QList<QJsonObject>> &got,
                       const QString &username);
    QCoro::Task<> refreshDeals();
    QCoro::Task<> chooseDeal(std::optional<QJsonObject> entry);
    QCoro::Task<> showSaved(QJsonObject answer, bool update);
    QString failureText(std::exception_ptr error) const override;

    AttachDocumentsForm m_form;
    std::optional<qint64> m_startAttachment;
    std::optional<QString> m_startDeal;
    std::optional<QString> m_startCode;
    bool m_opening = false;
    bool m_saving = false; // the send guard's lock, mirrored for the page's drawing
    bool m_started = false;
    // The approver list is its own request: its failure is told by the approver field.
    std::optional<QString> m_approversFailure;
    bool m_approversLoading = false;
    int m_approverLoads = 0; // the newest approver request wins
    // The lead's documents in the LMS, for the deal of the form's lmsKey: a failure is told.
    std::optional<QString> m_lmsFailure;
    bool m_lmsLoading = false;
    int m_lmsLoads = 0;
    QByteArray m_clean;
    QJsonObject m_opened; // the set as last read
    QPointer<QWidget> m_body;
    std::unique_ptr<Ui> m_ui;
};
