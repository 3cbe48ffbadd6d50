#pragma once

// The approver's queue of recovery deals: the deals themselves (one row per case) or their
// documents, pending, approved or rejected, with the server's counts per status and an
// on-screen search. A row opens the deal detail; a decision taken there reloads the queue.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLineEdit;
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
    LoadedStateView *loadedState() const { return m_state; }
    // Results of the last answer that could not be read (not shown).
    int skipped() const { return m_skipped; }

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
    void placeActions(const QList<QJsonObject> &rows);
    void fitTable();

    QString m_kind = QStringLiteral("DEAL");
    QString m_status = QStringLiteral("PENDING");
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<QJsonObject> m_rows;
    QMap<QString, int> m_counts;
    int m_skipped = 0;
    int m_load = 0;
    LiveState *m_live = nullptr;
    QWidget *m_appBar = nullptr;
    RecoveryToggle *m_kinds = nullptr;
    RecoveryTabs *m_tabs = nullptr;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_panelHolder = nullptr;
    QPointer<RecoveryPanel> m_panel;
    LoadedStateView *m_state = nullptr;
    QTableView *m_table = nullptr;
    RecoveryRowsModel *m_model = nullptr;
};
