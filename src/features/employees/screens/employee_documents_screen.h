#pragma once

// The employee document vault: every user's own file ("My documents"); with the document
// rights also every employee's file ("All employees") and the correction requests
// ("Corrections"). EmployeeDocumentsDetailScreen shows one employee's file.

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CorrectionQueue;
class QJsonArray;
class DocumentBoard;
class RosterTab;
class LiveState;
class LoadedStateView;
class QVBoxLayout;
class WorkforceScaffold;

class EmployeeDocumentsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EmployeeDocumentsScreen(QWidget *parent = nullptr);

    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    bool isLoading() const { return m_mineLoading || !m_rightsKnown; }
    bool canView() const { return m_view; }
    bool canEdit() const { return m_edit; }
    bool canApprove() const { return m_approve; }
    std::optional<QJsonObject> ownPayload() const { return m_mine; }
    std::optional<QString> ownError() const { return m_mineError; }
    // The own file answered 404: the user has no employee record.
    bool noRecord() const { return m_noRecord; }
    const QList<QJsonObject> &roster() const { return m_roster; }
    const QList<QJsonObject> &queue() const { return m_queue; }
    int pendingInQueue() const;
    DocumentBoard *board() const { return m_board; }
    RosterTab *rosterTab() const { return m_rosterTab; }
    CorrectionQueue *queueTab() const { return m_queueTab; }
    LoadedStateView *mineState() const { return m_mineState; }
    LoadedStateView *rosterState() const { return m_rosterState; }

    QCoro::Task<> start();
    QCoro::Task<> loadMine();
    QCoro::Task<> loadRoster();
    QCoro::Task<> loadQueue();
    QCoro::Task<> reload();

signals:
    void loaded();

private:
    void render();
    void showNoRecord();
    // One list under its state block: the fetched rows (each with an id), or the failure.
    QCoro::Task<> loadList(LoadedStateView *state, int run, bool &loading, std::optional<QString> &error,
                           QList<QJsonObject> &rows, std::function<QCoro::Task<QJsonArray>()> fetch);

    LiveState *m_live = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    QVBoxLayout *m_body = nullptr;
    // Each tab's page lives as long as the screen and is taken out before the body is cleared.
    DocumentBoard *m_board = nullptr;
    LoadedStateView *m_mineState = nullptr;
    QVBoxLayout *m_noRecordBox = nullptr; // inside m_mineState
    RosterTab *m_rosterTab = nullptr;
    LoadedStateView *m_rosterState = nullptr;
    CorrectionQueue *m_queueTab = nullptr;
    QString m_tab = QStringLiteral("mine");
    bool m_rightsKnown = false;
    bool m_view = false;
    bool m_edit = false;
    bool m_approve = false;
    std::optional<QJsonObject> m_mine;
    std::optional<QString> m_mineError;
    bool m_noRecord = false;
    bool m_mineLoading = true;
    QList<QJsonObject> m_roster;
    std::optional<QString> m_rosterError;
    bool m_rosterLoading = false;
    QList<QJsonObject> m_queue;
    QString m_queueStatus = QStringLiteral("PENDING");
    std::optional<QString> m_queueError;
    bool m_queueLoading = false;
};

class EmployeeDocumentsDetailScreen : public QWidget
{
    Q_OBJECT
public:
    EmployeeDocumentsDetailScreen(qint64 employeeId, const QString &name, bool canEdit,
                                  QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QJsonObject> payload() const { return m_payload; }
    DocumentBoard *board() const { return m_board; }
    LoadedStateView *state() const { return m_state; }
    QCoro::Task<> load();

signals:
    void loaded();

private:
    void render();

    qint64 m_id;
    QString m_name;
    bool m_canEdit;
    LiveState *m_live = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    QVBoxLayout *m_body = nullptr;
    DocumentBoard *m_board = nullptr;
    LoadedStateView *m_state = nullptr;
    std::optional<QJsonObject> m_payload;
    std::optional<QString> m_error;
    bool m_loading = true;
};
