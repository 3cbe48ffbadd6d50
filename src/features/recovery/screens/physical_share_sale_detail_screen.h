#pragma once

// One recovery deal read-only, or focused on one of its cases: summary with the approval state,
// parties, agreement, nominees, case brief, payments, documents and approval history, and for
// an approver the decision bar (approve or reject the deal, the case or its documents). Closes
// with true after a decision.

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}

class LiveState;
class LoadedStateView;
class QVBoxLayout;

namespace recovery_deal_view {
class DealView;
}

class PhysicalShareSaleDetailScreen : public QWidget
{
    Q_OBJECT
public:
    PhysicalShareSaleDetailScreen(qint64 dealId, std::optional<qint64> caseId = {},
                                  std::optional<qint64> attachmentId = {},
                                  QWidget *parent = nullptr);
    ~PhysicalShareSaleDetailScreen() override;

    bool isLoading() const { return m_loading; }
    bool isDeciding() const { return m_deciding; }
    const QJsonObject &deal() const { return m_deal; }
    std::optional<QString> loadError() const { return m_error; }

    QCoro::Task<> load();
    LoadedStateView *loadedState() const { return m_state; }
    QCoro::Task<> decide(bool approve);

private:
    recovery_deal_view::DealView view() const;
    void rebuild();
    void updateAppBar();
    // The note a decision is sent with, and the note field's text as typed.
    struct Note
    {
        QString note;
        QString typed;
    };
    // The decision's note; none when it was cancelled. typed and failure as for a dialog shown
    // again after a failed send.
    QCoro::Task<std::optional<Note>> askNote(bool approve, QString typed = {},
                                             QString failure = {});
    QCoro::Task<> openAttachDocuments(QJsonObject group);
    QCoro::Task<> checkAttachRight();
    bool attachShown() const;
    void openFile(const QJsonValue &file);

    QWidget *buildPage();
    QWidget *summary(const recovery_deal_view::DealView &v);
    QWidget *clientInfo(const recovery_deal_view::DealView &v);
    QWidget *agreementDetails();
    QWidget *nomineeDetails();
    QWidget *caseBrief(const recovery_deal_view::DealView &v);
    QWidget *paymentDetails(const recovery_deal_view::DealView &v);
    QWidget *documentsSection(const recovery_deal_view::DealView &v);
    QWidget *documentList(const QJsonObject &documents, const QJsonObject &group);
    QWidget *noDocuments(const QJsonObject &group, int shown);
    QWidget *historySection();
    QWidget *decisionBar(const recovery_deal_view::DealView &v);

    // Cells: a value ("-" when blank), a file, a list of files, a person card.
    QWidget *field(const QString &label, const QString &value);
    QWidget *fileField(const QString &label, const QJsonValue &file);
    QList<QWidget *> filesField(const QString &label, const QJsonValue &files);
    QWidget *personCard(const QJsonObject &person);

    qint64 m_dealId;
    std::optional<qint64> m_caseId;
    std::optional<qint64> m_attachmentId;
    QJsonObject m_deal;
    bool m_loading = true;
    bool m_deciding = false; // the send guard's lock, mirrored for the page's drawing
    send::SendGuard *m_send = nullptr;
    bool m_canAttach = false;
    std::optional<QString> m_error;
    QString m_title;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_root = nullptr;
    QPointer<QWidget> m_appBar;
    LoadedStateView *m_state = nullptr; // loading, failed with Retry, or the deal
    QVBoxLayout *m_pageHolder = nullptr;
    QPointer<QWidget> m_body;
    int m_load = 0;
};
