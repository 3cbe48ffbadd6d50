#pragma once

// The report column of a broadcast: why it stopped, progress with count tiles, failure
// reasons, and its numbers in pages of 50 that the tiles filter and a search narrows.

#include "core/load_guard.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class RecipientModel;
class FlowLayout;
namespace wa_broadcast {
struct Broadcast;
}

class BroadcastReport : public QWidget
{
    Q_OBJECT
public:
    explicit BroadcastReport(qint64 id, QWidget *parent = nullptr);
    ~BroadcastReport() override;

    // Redraws the counts of an adopted broadcast.
    void setBroadcast(const wa_broadcast::Broadcast &b);
    // The first page with the current filter and search; the newest first-page load wins.
    QCoro::Task<> loadRows(bool more = false);

    QString bucket() const { return m_bucket; }
    void setBucket(const QString &key); // a tile's tap: toggles and loads the first page
    RecipientModel *model() const { return m_model; }
    qint64 total() const { return m_total; }
    bool isLoading() const { return m_loading; }

    // "Sent · 75%": the tile's label with its share of base when base is 1 or more.
    static QString tileLabel(const QString &label, qint64 value, std::optional<qint64> base);

private:
    void showTiles();
    void showListState();
    void fitList();

    qint64 m_id = 0;
    std::unique_ptr<wa_broadcast::Broadcast> m_broadcast;
    QString m_bucket;
    QString m_search;
    qint64 m_total = 0;
    // The filter (bucket|search) m_total answers; none before an answer or after a failed one.
    std::optional<QString> m_totalFor;
    bool m_loading = false;
    int m_skipped = 0; // unreadable numbers over the pages on show
    std::optional<QString> m_moreError;
    LoadGuard m_pages;

    QLabel *m_stopped = nullptr;
    QLabel *m_startError = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_done = nullptr;
    QWidget *m_tiles = nullptr;
    FlowLayout *m_tilesLayout = nullptr;
    QWidget *m_reasons = nullptr;
    QVBoxLayout *m_reasonsLayout = nullptr;
    QLabel *m_listTitle = nullptr;
    QLineEdit *m_searchField = nullptr;
    LoadedStateView *m_state = nullptr;
    QListView *m_list = nullptr;
    RecipientModel *m_model = nullptr;
    QPushButton *m_more = nullptr;
    ErrorRetryBlock *m_moreFailed = nullptr;
};
