#pragma once

// "Client & BA Edit Approval": the profile edits of clients and associates that wait for (or
// had) a decision, filtered by status, party type and a search text. A card opens the edit's
// detail, where an allowed approver approves or rejects it. The newest filters win: an answer
// to an older query is dropped.

#include "core/load_guard.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class DeskCardDelegate;
class DeskCardModel;
class LiveState;
class LoadedStateView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

class EditApprovalScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 350;
    static constexpr int kWideFrom = 900; // wider margins from this page width

    // editRequestId: the edit whose detail opens as soon as the screen shows.
    explicit EditApprovalScreen(std::optional<qint64> editRequestId = {},
                                QWidget *parent = nullptr);
    ~EditApprovalScreen() override;

    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_error; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    QString statusFilter() const { return m_status; }
    QString partyFilter() const { return m_partyType; }
    DeskCardModel *model() const { return m_model; }
    QListView *cardList() const { return m_list; }
    // The search's debounce timer (its timeout applies the typed text).
    QTimer *searchTimer() const { return m_debounce; }

    QCoro::Task<> load();
    void setStatusFilter(const QString &status);
    void setPartyFilter(const QString &partyType);
    // Shows the detail of the edit and reloads when a decision was made in it.
    QCoro::Task<> openDetail(qint64 id);

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void rebuildChips();
    void snack(const QString &text, bool error);

    LiveState *m_live = nullptr;
    LoadGuard m_loads;
    CommonAppBar *m_bar = nullptr;
    QLineEdit *m_search = nullptr;
    QTimer *m_debounce = nullptr;
    QWidget *m_chips = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QVBoxLayout *m_column = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_message = nullptr;
    DeskCardModel *m_model = nullptr;
    DeskCardDelegate *m_delegate = nullptr;

    QList<QJsonObject> m_rows;
    QString m_error;
    bool m_loading = true;
    bool m_canClients = false;
    bool m_canAssociates = false;
    QString m_status = QStringLiteral("PENDING");
    QString m_partyType;
    QString m_query;
};
