#pragma once

// "Approval Report": a read-only report over the approvals that matched the inbox's filters
// when "Report" was pressed: who asked and when, summary figures, the self-approval check and
// the table of requests. Where the backend allows it, the report downloads as Excel or PDF
// into the Downloads folder under a bare, unique name. It keeps the query it was opened with.

#include "features/approvals/models/approvals_inbox_query.h"

#include <QJsonObject>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ApprovalReportTableModel;
class CommonAppBar;
class LiveState;
class QLabel;
class QPushButton;
class LoadedStateView;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ResizableDataTable;

class ApprovalReportScreen : public QWidget
{
    Q_OBJECT
public:
    ApprovalReportScreen(approvals_inbox::QueryTexts params, QString scope,
                         QWidget *parent = nullptr);
    ~ApprovalReportScreen() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    bool isDownloadable() const { return m_downloadable; }
    bool isTruncated() const { return m_truncated; }
    QString downloading() const { return m_downloading; }
    bool selfOnly() const { return m_selfOnly; }
    const QJsonObject &summary() const { return m_summary; }
    ApprovalReportTableModel *table() const { return m_rows; }

    QCoro::Task<> load();
    // format: "xlsx" or "pdf".
    QCoro::Task<> download(QString format);
    // Flips "Show only these" / "Show all" and loads again.
    void toggleSelfOnly();

signals:
    void loadFinished();
    void downloadFinished();

private:
    void buildContent();
    void refresh();
    void refreshContent();

    approvals_inbox::QueryTexts m_params;
    QString m_scope;
    bool m_loading = true;
    std::optional<QString> m_error;
    QJsonObject m_summary;
    QString m_generatedAt;
    QString m_generatedBy;
    bool m_truncated = false;
    bool m_downloadable = false;
    QString m_downloading;
    bool m_selfOnly = false;
    int m_generation = 0;

    LiveState *m_live = nullptr;
    ApprovalReportTableModel *m_rows = nullptr;
    CommonAppBar *m_bar = nullptr;
    QToolButton *m_downloadMenu = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_generatedAtLabel = nullptr;
    QLabel *m_generatedByLabel = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_downloadButtons = nullptr;
    QPushButton *m_excelButton = nullptr;
    QPushButton *m_pdfButton = nullptr;
    QWidget *m_stats = nullptr;
    QWidget *m_selfPanel = nullptr;
    QLabel *m_selfIcon = nullptr;
    QLabel *m_selfLine = nullptr;
    QLabel *m_selfNote = nullptr;
    QPushButton *m_selfToggle = nullptr;
    QWidget *m_truncationNote = nullptr;
    QWidget *m_emptyTable = nullptr;
    ResizableDataTable *m_tableView = nullptr;
};
