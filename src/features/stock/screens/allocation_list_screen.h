#pragma once

// "User Allocations" / "My Allocations": every allocation of a stock batch to a sales user, as
// the server reports them for the signed-in user, filtered by availability, searched, totalled,
// shown as a table on wide windows and as cards on narrow ones, and exported to a workbook.

#include "core/load_guard.h"
#include "features/stock/models/allocation_list_model.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

class AllocationListScreen : public QWidget
{
    Q_OBJECT
public:
    enum Body { LoadingBody, ErrorBody, EmptyBody, TableBody, CardsBody };

    explicit AllocationListScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool canManageAll() const { return m_canManageAll; }
    AllocationFilter filter() const { return m_filter; }
    void setFilter(AllocationFilter filter);
    QString title() const;
    int body() const;
    QString errorText() const { return m_error.value_or(QString()); }
    QList<QJsonObject> filtered() const;
    // "Total Allocated: 40" and the like, as shown.
    QStringList summaryTexts() const;
    QLineEdit *searchField() const { return m_search; }
    AllocationListModel *model() const { return m_model; }

    QCoro::Task<> load();
    QCoro::Task<> exportToExcel();

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The table's columns at their shares of its width.
    void shareColumns();
    QCoro::Task<> init();
    void rebuild();

    LiveState *m_live = nullptr;
    LoadGuard m_loads;
    QList<QJsonObject> m_allocations;
    bool m_loading = true;
    bool m_exporting = false;
    std::optional<QString> m_error;
    AllocationFilter m_filter = AllocationFilter::available;
    bool m_canManageAll = true;

    QLabel *m_title = nullptr;
    QToolButton *m_export = nullptr;
    QLineEdit *m_search = nullptr;
    QList<QPushButton *> m_chips;
    QWidget *m_summary = nullptr;
    QList<QLabel *> m_summaryLabels;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_body = nullptr;
    AllocationListModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QListView *m_cards = nullptr;
};
