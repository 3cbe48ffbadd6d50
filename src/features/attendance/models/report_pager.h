#pragma once

// The loaded pages of a report list: the rows (a model), the last page, whether the server
// has more, and the failure of the last further page. A first-page load takes a generation;
// an answer of an older generation (first page or further page) is dropped, so overlapping
// loads never show an earlier filter's rows.

#include "core/load_guard.h"
#include "features/attendance/models/report_pages.h"

#include <QObject>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class JsonRowsModel;

class ReportPager : public QObject
{
    Q_OBJECT
public:
    explicit ReportPager(QObject *parent = nullptr);

    JsonRowsModel *rows() const { return m_rows; }
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingMore() const { return m_loadingMore; }
    QString moreError() const { return m_moreError; }
    // Entries of the loaded pages that were not objects: left out and counted.
    int skipped() const { return m_skipped; }

    // Starts a first-page load: page 1, no further page running, no error.
    int begin();
    // Starts a reload of the pages on show: answers of earlier loads are dropped, but the rows,
    // the page count and whether more exist stay until the first page's answer, so that a
    // failed reload keeps them as they were.
    int beginReload();
    bool isCurrent(int generation) const { return m_loads.isCurrent(generation); }
    // The first page's answer (an empty object after a failure): page 1 and its rows.
    void setFirstPage(const QJsonObject &answer);
    // Asks page + 1 through fetch when more pages exist and nothing else runs. Completes with
    // true when the pager changed (an appended page or a failure of the current generation);
    // a failure's text is moreError() and the same page is asked next time.
    QCoro::Task<bool> loadMore(report_pages::FetchPage fetch);

    // Whether an answer announces a further page.
    static bool hasNext(const QJsonObject &answer);
    // Whether a page answer has the report's shape: "results", when present, is a list.
    static bool wellShaped(const QJsonObject &answer);
    static QString wrongShapeText();

private:
    JsonRowsModel *m_rows = nullptr;
    LoadGuard m_loads;
    int m_generation = 0;
    int m_page = 1;
    bool m_hasMore = false;
    bool m_loadingMore = false;
    QString m_moreError;
    int m_skipped = 0;
};
