#pragma once

// "Approvals": every request that waits for a decision, or had one, in one list. The filters
// build the queue's query; the backend answers with the rows and the kinds the user may approve.
// Each row opens the desk that decides its kind, and the inbox loads again when that desk
// closes. "Report" opens the approval report over the query of that moment. The newest load
// wins: an older answer that arrives late is dropped.

#include "features/approvals/models/approvals_inbox_query.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class ErrorRetryBlock;
class InboxListModel;
class InboxRowDelegate;
class LiveState;
class LoadedStateView;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class ApprovalsInboxScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ApprovalsInboxScreen(QWidget *parent = nullptr);
    ~ApprovalsInboxScreen() override;

    const approvals_inbox::InboxFilters &filters() const { return m_filters; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    InboxListModel *rows() const { return m_rows; }
    QListView *rowList() const { return m_list; }
    InboxRowDelegate *rowDelegate() const { return m_delegate; }
    QStringList allowedKinds() const { return m_allowedKinds; }
    bool isTruncated() const { return m_truncated; }
    int total() const { return m_total; }
    const QList<QJsonObject> &people() const { return m_people; }

    QCoro::Task<> load();
    // Opens the desk of the row's item and loads again when it closes.
    QCoro::Task<> openItem(int row);
    // The person picker; a chosen person becomes the filter.
    QCoro::Task<> pickPerson();
    // What the picker and the date dialog hand over.
    void choosePerson(const QJsonObject &person);
    void setDateRange(const QDate &first, const QDate &last);
    // Opens the approval report over the current query.
    void openReport();
    void clearFilters();

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildFilterBar();
    QWidget *buildBody();
    QCoro::Task<> loadPeople();
    void showPeopleFailure();
    QCoro::Task<> pickDates();
    void rebuildKindChips();
    void rebuildActiveChips();
    void refreshFilters();
    void refreshBody();
    void showEmptyState(const QString &icon, const QString &title, const QString &message);
    void changed(bool reload = true);

    approvals_inbox::InboxFilters m_filters;
    bool m_loading = true;
    std::optional<QString> m_error;
    QStringList m_allowedKinds;
    bool m_truncated = false;
    int m_total = 0;
    QList<QJsonObject> m_people;
    // The people list's last failure, told under the person field with its Retry.
    QString m_peopleFailure;
    bool m_peopleLoading = false;
    ErrorRetryBlock *m_peopleFailureLine = nullptr;
    QVBoxLayout *m_filterLines = nullptr;
    int m_generation = 0;
    bool m_opening = false;

    LiveState *m_live = nullptr;
    InboxListModel *m_rows = nullptr;
    CommonAppBar *m_bar = nullptr;
    QPushButton *m_personField = nullptr;
    QToolButton *m_personClear = nullptr;
    QList<QPushButton *> m_roleSegments;
    QLineEdit *m_search = nullptr;
    QAction *m_searchClear = nullptr;
    QComboBox *m_status = nullptr;
    QHBoxLayout *m_kindRow = nullptr;
    QList<QPushButton *> m_kindChips;
    QPushButton *m_dateButton = nullptr;
    QList<QPushButton *> m_basisSegments;
    QList<QPushButton *> m_ageChips;
    QWidget *m_onbBar = nullptr;
    QList<QPushButton *> m_onbChips;
    QWidget *m_activeBar = nullptr;
    QHBoxLayout *m_activeRow = nullptr;
    QWidget *m_banner = nullptr;
    QWidget *m_resultsHeader = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_oldest = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_statePage = nullptr;
    QLabel *m_stateIcon = nullptr;
    QLabel *m_stateTitle = nullptr;
    QLabel *m_stateMessage = nullptr;
    QListView *m_list = nullptr;
    InboxRowDelegate *m_delegate = nullptr;
    QPushButton *m_report = nullptr;
};
