#pragma once

// The sign-up list: every recovery deal code in the user's scope with its case status, counted
// by status in tiles, narrowed by client, company, status and contract date, searched and paged
// on screen. A row's status is changed from its pill; its code opens its status update and the
// rest of the row the deal. The visible rows can be exported to Excel when the server allows it.

#include "features/recovery_tracking/models/sign_up_list_rows.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}

class LiveState;
class LoadedStateView;
class PellitonBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;
class TrackingRowsModel;
class RecoveryTapField;
class SearchableDropdown;
class SignUpListIndex;
struct DropdownItem;

class SignUpListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SignUpListScreen(QWidget *parent = nullptr);
    ~SignUpListScreen() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_error; }
    QString scope() const { return m_scope; }
    bool sawAll() const { return m_scope == QLatin1String("all"); }
    bool exportAllowed() const { return m_canExport; }
    const QList<QJsonObject> &rows() const;
    const QList<SignUpCaseStatus> &caseStatuses() const { return m_statuses; }
    SignUpFilters pendingFilters() const { return m_pending; }
    SignUpFilters appliedFilters() const { return m_applied; }
    QList<QJsonObject> visibleRows() const;
    // The rows on the page shown.
    QList<QJsonObject> pageRows() const;
    int page() const { return m_page; }
    int pageSize() const { return m_pageSize; }
    bool isChanging(const QJsonObject &row) const;

    QCoro::Task<> load();
    // Rows of the last answer that could not be read (not shown, counted aloud).
    int skipped() const { return m_skipped; }
    void setPendingFilters(const SignUpFilters &filters);
    // "Search": applies the pending filters (refused when From lies after To).
    void search();
    void reset();
    void pickTile(const QString &status);
    void setSearchText(const QString &text);
    void setPageSize(int size);
    void nextPage();
    void previousPage();
    QCoro::Task<> changeStatus(QJsonObject row, QString status);
    QCoro::Task<> openDeal(QJsonObject row, std::optional<QString> caseStatus = {});
    QCoro::Task<> openAgreement(QJsonObject row);
    QCoro::Task<> exportList();

private:
    QCoro::Task<bool> ask(QString confirmLabel, QString message, QString title);
    QCoro::Task<> pickDate(bool fromEnd);
    QCoro::Task<> showStatusMenu(QJsonObject row, QPoint at);
    void buildContent();
    // The rows are drawn: the last answer's, or the ones a reload of them runs over.
    bool drawsRows() const;
    void refresh();
    void showTiles();
    void showFilterBox();
    // The client and company drop-downs' options (made with the rows, off the UI thread).
    struct FilterItems;
    void fillFilterOptions(const FilterItems &items);
    void fillStatusOptions();
    void showRows();
    void layoutTiles();
    void applyAnswer(const QJsonObject &answer, QList<SignUpCaseStatus> statuses,
                     std::unique_ptr<SignUpListIndex> index, const FilterItems &items);

    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_scope = QStringLiteral("own");
    QString m_managerName;
    bool m_canExport = false;
    QList<SignUpCaseStatus> m_statuses;
    std::unique_ptr<SignUpListIndex> m_index; // the rows, with their search and filter fields
    int m_loadGeneration = 0;
    SignUpFilters m_pending;
    SignUpFilters m_applied;
    int m_pickerGeneration = 0;
    QString m_searchText;
    int m_pageSize = 10;
    int m_page = 0;
    QSet<QString> m_changing;
    QHash<QString, send::SendGuard *> m_rowSends; // one per row: rows change side by side

    LiveState *m_live = nullptr;
    QWidget *m_appBar = nullptr;
    LoadedStateView *m_view = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_export = nullptr;
    QWidget *m_tilesBox = nullptr;
    QGridLayout *m_tilesGrid = nullptr;
    QList<QWidget *> m_tiles;
    SearchableDropdown *m_clientBox = nullptr;
    SearchableDropdown *m_companyBox = nullptr;
    QComboBox *m_statusBox = nullptr;
    QToolButton *m_statusClear = nullptr;
    RecoveryTapField *m_fromField = nullptr;
    RecoveryTapField *m_toField = nullptr;
    QComboBox *m_pageSizeBox = nullptr;
    QLineEdit *m_searchField = nullptr;
    QStackedWidget *m_listBody = nullptr;
    QPointer<QWidget> m_empty;
    TrackingRowsModel *m_model = nullptr;
    QTimer *m_spin = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_pager = nullptr;
    QLabel *m_skippedNote = nullptr;
    int m_skipped = 0;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
