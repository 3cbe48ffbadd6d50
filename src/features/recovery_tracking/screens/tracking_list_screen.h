#pragma once

// The three tracking lists, each opened as a picker by its entry screen: the whole list loaded
// once, searched on screen (the status update list also by a case-status tab), shown in the
// server's order. Opening a row closes the page with the row's id (qint64) as its result.
//
// TrackingListScreen holds what they share; the three screens below give their service, texts,
// columns and search values.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

struct TrackingColumn;
class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QTableView;
class RecoveryPanel;
class TrackingRowsModel;
class RecoveryTabs;

class TrackingListScreen : public QWidget
{
    Q_OBJECT
public:
    ~TrackingListScreen() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_error; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    QString searchText() const { return m_search; }
    QString tab() const { return m_tab; }
    QList<QJsonObject> visibleRows() const;
    // Rows per tab key over all loaded rows (status update list only).
    QMap<QString, int> counts() const;
    QString panelTitle() const;
    LoadedStateView *loadedState() const { return m_view; }
    // Items of the last answer that could not be read (not shown).
    int skipped() const { return m_skipped; }

    QCoro::Task<> load();
    void setSearchText(const QString &text);
    void setTab(const QString &key);
    // Closes the page with the row's id; nothing for a row without an integer id.
    bool openRow(const QJsonObject &row);

    // The row's "deal" object, or an empty one.
    static QJsonObject dealOf(const QJsonObject &row);

protected:
    struct Texts
    {
        QString objectName;
        QString title;
        QString subtitle;
        QString panelTitle;
        QString searchHint;
        QString nothingLoaded;
        QString nothingMatches;
        QString headerIcon;
        QString emptyIcon;
    };

    TrackingListScreen(Texts texts, bool statusTabs, QWidget *parent);
    // Starts the first load; called by each screen's constructor.
    void start();

    // The rows; items that could not be read are counted in skipped.
    virtual QCoro::Task<QList<QJsonObject>> fetch(int *skipped) = 0;
    virtual QList<TrackingColumn> columns() const = 0;
    // The texts a search looks in, for one row.
    virtual QStringList searchValues(const QJsonObject &row) const = 0;
    // Runs when the link of a cell of the column titled column is clicked; true when it took
    // the click.
    virtual bool cellClicked(const QJsonObject &row, const QString &column);

private:
    // The rows are drawn: the last answer's, or the ones a reload of them runs over.
    bool drawsRows() const;
    void refresh();
    void showRows();

    Texts m_texts;
    bool m_statusTabs = false;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<QJsonObject> m_rows;
    QString m_search;
    QString m_tab = QStringLiteral("ALL");
    int m_skipped = 0;
    int m_load = 0;

    LiveState *m_live = nullptr;
    QWidget *m_appBar = nullptr;
    RecoveryTabs *m_tabs = nullptr;
    RecoveryPanel *m_panel = nullptr;
    QLabel *m_panelTitle = nullptr;
    QLineEdit *m_searchField = nullptr;
    LoadedStateView *m_view = nullptr;
    TrackingRowsModel *m_model = nullptr;
    QTableView *m_table = nullptr;
};

// Every courier entered on a recovery deal, newest first.
class CourierEntryListScreen : public TrackingListScreen
{
    Q_OBJECT
public:
    explicit CourierEntryListScreen(QWidget *parent = nullptr);

protected:
    QCoro::Task<QList<QJsonObject>> fetch(int *skipped) override;
    QList<TrackingColumn> columns() const override;
    QStringList searchValues(const QJsonObject &row) const override;
    bool cellClicked(const QJsonObject &row, const QString &column) override;
};

// Every status update recorded on a recovery deal, newest first, with case-status tabs.
class StatusUpdateListScreen : public TrackingListScreen
{
    Q_OBJECT
public:
    explicit StatusUpdateListScreen(QWidget *parent = nullptr);

    // The tabs in order: key, label.
    static const QList<QPair<QString, QString>> &statusTabs();

protected:
    QCoro::Task<QList<QJsonObject>> fetch(int *skipped) override;
    QList<TrackingColumn> columns() const override;
    QStringList searchValues(const QJsonObject &row) const override;
    bool cellClicked(const QJsonObject &row, const QString &column) override;
};

// Every deal with documents attached, most recently changed first.
class AttachmentReportScreen : public TrackingListScreen
{
    Q_OBJECT
public:
    explicit AttachmentReportScreen(QWidget *parent = nullptr);

protected:
    QCoro::Task<QList<QJsonObject>> fetch(int *skipped) override;
    QList<TrackingColumn> columns() const override;
    QStringList searchValues(const QJsonObject &row) const override;
};
