#pragma once

// The scrolling body of a paged report: header widgets, the rows as a list view sized to its
// rows (painted by a delegate), an empty note, and a footer with the further-page spinner or,
// after a failed further page, the error and "Load more". Tells when the user scrolls within
// 400 pixels of the end.

#include "features/attendance/models/report_pages.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>

class HeaderIconButton;
class JsonRowsModel;
class LiveState;
class LoadedStateView;
class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ReportCardDelegate;
class ReportPager;

class ReportListPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNearEnd = 400;

    ReportListPane(JsonRowsModel *model, ReportCardDelegate *delegate, const QString &emptyText,
                   QWidget *parent = nullptr);

    // Rows as widgets made by make in place of the painted list (for rows with their own
    // buttons); built for the loaded rows and for each appended page.
    using RowWidget = std::function<QWidget *(const QJsonObject &row, int index)>;
    void setRowWidgets(RowWidget make);
    QWidget *rowWidgets() const { return m_cards; }

    // Replaces the header (the pane takes it).
    void setHeader(QWidget *header);
    void setFooter(bool loadingMore, const QString &moreError);

    QListView *listView() const { return m_list; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QLabel *emptyLabel() const { return m_empty; }
    QPushButton *loadMoreButton() const { return m_loadMore; }
    QLabel *moreErrorLabel() const { return m_moreError; }

signals:
    void nearEnd();
    void loadMoreRequested();
    void rowActivated(int row);

private:
    void fit();
    void rebuildCards();
    void appendCards(int first, int last);

    JsonRowsModel *m_model = nullptr;
    ReportCardDelegate *m_delegate = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_headerSlot = nullptr;
    QWidget *m_header = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_cards = nullptr;
    RowWidget m_makeRow;
    QWidget *m_spinner = nullptr;
    QLabel *m_moreError = nullptr;
    QPushButton *m_loadMore = nullptr;
};

namespace report_list_pane {

// A white action of a report screen's header bar.
HeaderIconButton *headerAction(const QString &objectName, const QString &icon,
                               const QString &tooltip);

// After a further page: the error in a red snack bar and the footer's "Load more", or the
// plain footer.
void showPageOutcome(ReportListPane *pane, const QString &error);

// The pager's next page: the footer spins meanwhile, then shows the outcome while the screen
// is live, and the page's unreadable entries join the state's count. True when rows came.
QCoro::Task<bool> loadNextPage(ReportListPane *pane, ReportPager *pager, LoadedStateView *state,
                               LiveState *live, report_pages::FetchPage fetch);

// Every page for an export, handed to write; while the screen is live, "Nothing to export for
// this period" when there are none and a failure's text in a red snack bar.
using WritePages = std::function<QCoro::Task<>(report_pages::AllPages all)>;
QCoro::Task<> exportEveryPage(QWidget *screen, LiveState *live, report_pages::FetchPage fetch,
                              WritePages write);

} // namespace report_list_pane
