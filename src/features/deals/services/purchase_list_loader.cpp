/*
 * Runs a list load from its request to its closing signals and keeps late answers off the screen.
 * load() takes a generation from start(), awaits the fetch, asks stillWanted() whether the answer
 * may be used, and ends in succeed() or fail(). The outcome goes to the LoadedStateView when one
 * is set, otherwise to the error block and messages. After a wait the QPointer is checked first,
 * since the loader is destroyed with its screen.
 */
#include "features/deals/services/purchase_list_loader.h"

#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/deals/widgets/purchase_list_widgets.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QWidget>

PurchaseListLoader::PurchaseListLoader(QWidget *screen, const QAbstractItemModel *rows,
                                       ErrorRetryBlock *error, LiveState *live, QString item)
    : QObject(screen), m_screen(screen), m_rows(rows), m_error(error), m_live(live),
      m_item(std::move(item))
{}

void PurchaseListLoader::setState(LoadedStateView *state)
{
    m_state = state;
}

void PurchaseListLoader::setLoading(bool loading)
{
    m_loading = loading;
    emit loadingChanged(loading);
}

int PurchaseListLoader::start()
{
    const int generation = m_loads.begin();
    // A view key takes precedence over the reload setting. A newer load overwrites m_stateLoad,
    // which is why only the load of the current generation may report with it.
    if (m_state)
        m_stateLoad = m_keyed     ? m_state->beginView(m_viewKey)
                      : m_reloads ? m_state->beginReload()
                                  : m_state->begin();
    setLoading(true);
    return generation;
}

bool PurchaseListLoader::stillWanted(int generation, bool stale)
{
    const bool live = !m_live || m_live->isLive();
    if (m_loads.isCurrent(generation) && live && !stale)
        return true;
    // An overtaken load skips this block: the loading flag and m_stateLoad already belong to the
    // newer load, so it only emits finished().
    if (m_loads.isCurrent(generation)) {
        // The screen went out of view: what it showed stays until its next load.
        if (m_state)
            m_state->succeed(m_stateLoad, m_rows->rowCount());
        setLoading(false);
    }
    emit finished();
    return false;
}

void PurchaseListLoader::succeed(int unreadable)
{
    m_loadError = false;
    if (m_state) {
        m_state->succeed(m_stateLoad, m_rows->rowCount(), unreadable);
    } else if (unreadable > 0) {
        const QString told = unreadable == 1
                                 ? QStringLiteral(" could not be read and was left out.")
                                 : QStringLiteral("s could not be read and were left out.");
        purchase_list_ui::showError(m_screen,
                                    QString::number(unreadable) + QLatin1Char(' ') + m_item + told);
    }
    setLoading(false);
    emit applied();
    emit finished();
}

void PurchaseListLoader::fail(const QString &error)
{
    const QString text = QStringLiteral("Error: ") + app_messages::describeApiError(error);
    if (m_state) {
        // Never the earlier rows as this load's answer: hidden, or kept as not current.
        m_state->fail(m_stateLoad, text);
        // Read after fail(), which settles the phase. Stale means that rows are still on show, so
        // this does not count as a load error.
        m_loadError = m_state->phase() != LoadedStateView::Phase::Stale;
        setLoading(false);
        emit finished();
        return;
    }
    m_loadError = m_rows->rowCount() == 0;
    m_error->setMessage(text);
    if (!m_loadError) // rows stay on screen: the failure is told over them
        purchase_list_ui::showError(m_screen, text);
    setLoading(false);
    emit finished();
}

bool PurchaseListLoader::keepsRows() const
{
    return m_state && m_state->showsRows();
}

QCoro::Task<> PurchaseListLoader::load(Fetch fetch, Apply apply)
{
    QPointer<PurchaseListLoader> self(this);
    const int generation = start();
    const CrmList reply = co_await fetch();
    if (!self || !stillWanted(generation))
        co_return;
    if (reply.ok) {
        m_loadError = false;
        // apply runs before succeed(), which reads the model's row count. The two counts add up: 1
        // left out by apply and 2 skipped in the reply are told as 3.
        succeed(apply(reply.value) + reply.skipped);
    } else {
        fail(reply.error);
    }
}
