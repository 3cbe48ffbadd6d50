#pragma once

// The approver's queue of recovery deals: the deals themselves (one row per case) or their
// documents, pending, approved or rejected, with the server's counts per status and an
// on-screen search. A row opens the deal detail; a decision taken there reloads the queue.

#include "core/load_guard.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class RecoveryPanel;
class RecoveryRowsModel;
class RecoveryTabs;
class RecoveryToggle;

class PhysicalShareSaleApprovalScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PhysicalShareSaleApprovalScreen(QWidget *parent = nullptr);
    ~PhysicalShareSaleApprovalScreen() override;

    bool isLoading() const { return m_loading; }
    QString kind() const { return m_kind; }
    QString status() const { return m_status; }
    std::optional<QString> loadError() const { return m_error; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    QList<QJsonObject> visibleRows() const;
    RecoveryRowsModel *model() const { return m_model; }

    QCoro::Task<> load();
    void setKind(const QString &kind);
    void setStatus(const QString &status);
    // Opens the detail of a visible row and reloads after a decision there.
    QCoro::Task<> open(QJsonObject row);

private:
    bool documents() const { return m_kind == QLatin1String("DOCUMENTS"); }
    void refresh();
    void rebuildPanel();
    void showRows();

    QString m_kind = QStringLiteral("DEAL");
    QString m_status = QStringLiteral("PENDING");
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<QJsonObject> m_rows;
    QMap<QString, int> m_counts;
    LoadGuard m_loads;
    LiveState *m_live = nullptr;
    QWidget *m_appBar = nullptr;
    RecoveryToggle *m_kinds = nullptr;
    RecoveryTabs *m_tabs = nullptr;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_panelHolder = nullptr;
    QPointer<RecoveryPanel> m_panel;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loader = nullptr;
    QPointer<QWidget> m_message;
    QTableView *m_table = nullptr;
    RecoveryRowsModel *m_model = nullptr;
};
