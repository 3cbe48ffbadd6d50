#pragma once

// The load routine of the purchase list screens (buy report, approval queue, recycle bin): the
// newest load wins over an older one still under way, an answer for a screen taken out of view
// is dropped, a failure with nothing shown takes the body's place and is told there only
// (otherwise the last good rows stay and the failure is told in a message over them, or under
// the state's not-current notice), and the records a reply left out are told in one message.

#include "core/load_guard.h"
#include "core/register/row_reader.h"
#include "features/crm_client/services/crm_result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LiveState;
class LoadedStateView;
class QAbstractItemModel;
class QWidget;

class PurchaseListLoader : public QObject
{
    Q_OBJECT
public:
    // The request of one load.
    using Fetch = std::function<QCoro::Task<CrmList>()>;
    // Shows a reply's records; returns how many of them it left out.
    using Apply = std::function<int(const QList<QJsonObject> &records)>;

    // screen: the list screen (its messages show there; it owns the loader). rows: the model
    // of the records shown; a failure takes the body's place only while it is empty. error:
    // the block that shows the failure. live: null when the screen does not follow it. item:
    // what one record is called in the left-out message ("purchase").
    PurchaseListLoader(QWidget *screen, const QAbstractItemModel *rows, ErrorRetryBlock *error,
                       LiveState *live, QString item);

    // Shows every load through state: its spinner, its failure with Retry in place of the rows
    // (never the rows of an earlier answer), its empty state, and the count of the records
    // left out. Without one, the error block and the messages tell them as described above.
    void setState(LoadedStateView *state);
    // Every load asks for the same list (filters work on what came): a load over rows on show
    // keeps them on show, and its failure keeps them under the state's not-current notice.
    // Off by default.
    void setLoadsReloadTheView(bool on) { m_reloads = on; }
    // The next loads ask for the view named by key (a status tab): one of the key of the rows
    // on show reloads them as above, one of another key is another view.
    void setViewKey(const QString &key)
    {
        m_viewKey = key;
        m_keyed = true;
    }

    // Called by a large-list load once its answer is in, before the records are read: a
    // screen whose rows the state hides while loading hands its old rows to the reader there.
    void setBeforeRead(std::function<void()> beforeRead) { m_beforeRead = std::move(beforeRead); }

    // Loading from creation until the first load ends.
    bool isLoading() const { return m_loading; }
    // Set once a load has failed with nothing to show; cleared by the next good load.
    bool hasLoadError() const { return m_loadError; }

    QCoro::Task<> load(Fetch fetch, Apply apply);

    // The request of a load whose answer is read off the UI thread.
    using FetchBody = std::function<QCoro::Task<CrmBody>()>;
    // The same load for a large list: reader turns the answer into records (with their search
    // indexes) on the thread pool, and apply shows them on the UI thread. A newer load stops
    // an older one's reading.
    template <typename Record>
    QCoro::Task<> load(FetchBody fetch, register_core::RowReader<Record> &reader,
                       std::function<void(register_core::ReadRows<Record> &&rows)> apply)
    {
        QPointer<PurchaseListLoader> self(this);
        reader.cancel();
        const int generation = start();
        CrmBody reply = co_await fetch();
        if (!self || !stillWanted(generation))
            co_return;
        if (!reply.ok) {
            fail(reply.error);
            co_return;
        }
        // A reload keeps its rows on show until the new ones are read.
        if (m_beforeRead && !keepsRows())
            m_beforeRead();
        register_core::ReadRows<Record> rows = co_await reader.read(std::move(reply.value));
        if (!self || !stillWanted(generation, rows.stale))
            co_return;
        if (!rows.ok) {
            fail(rows.error);
            co_return;
        }
        const int skipped = rows.skipped;
        m_loadError = false;
        apply(std::move(rows));
        succeed(skipped);
    }

signals:
    void loadingChanged(bool loading);
    // A load's records were applied (after the loading state ended).
    void applied();
    // A load has ended (applied, failed or dropped as stale).
    void finished();

private:
    void setLoading(bool loading);
    // The steps of a load: a new generation; whether its answer is still wanted (else the
    // load ends as dropped); its end after a good answer with unreadable records left out,
    // or after a failure.
    int start();
    bool stillWanted(int generation, bool stale = false);
    void succeed(int unreadable);
    void fail(const QString &error);
    bool keepsRows() const;

    QWidget *m_screen = nullptr;
    const QAbstractItemModel *m_rows = nullptr;
    ErrorRetryBlock *m_error = nullptr;
    LiveState *m_live = nullptr;
    QString m_item;
    LoadGuard m_loads;
    QPointer<LoadedStateView> m_state;
    std::function<void()> m_beforeRead;
    int m_stateLoad = 0;
    bool m_loading = true;
    bool m_loadError = false;
    bool m_reloads = false;
    bool m_keyed = false;
    QString m_viewKey;
};
