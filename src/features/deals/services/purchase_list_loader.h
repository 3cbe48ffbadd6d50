#pragma once

// The load routine of the purchase list screens (buy report, approval queue, recycle bin): the
// newest load wins over an older one still under way, an answer for a screen taken out of view
// is dropped, a failure with nothing shown takes the body's place (otherwise the last good rows
// stay and the failure is only told), and the records a reply left out are told in one
// message.

#include "core/load_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LiveState;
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

    // Loading from creation until the first load ends.
    bool isLoading() const { return m_loading; }
    // Set once a load has failed with nothing to show; cleared by the next good load.
    bool hasLoadError() const { return m_loadError; }

    QCoro::Task<> load(Fetch fetch, Apply apply);

signals:
    void loadingChanged(bool loading);
    // A load's records were applied (after the loading state ended).
    void applied();
    // A load has ended (applied, failed or dropped as stale).
    void finished();

private:
    void setLoading(bool loading);

    QWidget *m_screen = nullptr;
    const QAbstractItemModel *m_rows = nullptr;
    ErrorRetryBlock *m_error = nullptr;
    LiveState *m_live = nullptr;
    QString m_item;
    LoadGuard m_loads;
    bool m_loading = true;
    bool m_loadError = false;
};
