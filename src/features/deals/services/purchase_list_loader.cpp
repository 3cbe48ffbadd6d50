#include "features/deals/services/purchase_list_loader.h"

#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "features/deals/widgets/purchase_list_widgets.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QWidget>

PurchaseListLoader::PurchaseListLoader(QWidget *screen, const QAbstractItemModel *rows,
                                       ErrorRetryBlock *error, LiveState *live, QString item)
    : QObject(screen), m_screen(screen), m_rows(rows), m_error(error), m_live(live),
      m_item(std::move(item))
{}

void PurchaseListLoader::setLoading(bool loading)
{
    m_loading = loading;
    emit loadingChanged(loading);
}

QCoro::Task<> PurchaseListLoader::load(Fetch fetch, Apply apply)
{
    QPointer<PurchaseListLoader> self(this);
    const int generation = m_loads.begin();
    setLoading(true);
    const CrmList reply = co_await fetch();
    if (!self)
        co_return;
    const bool live = !m_live || m_live->isLive();
    if (!m_loads.isCurrent(generation) || !live) {
        if (m_loads.isCurrent(generation))
            setLoading(false);
        emit finished();
        co_return;
    }
    if (reply.ok) {
        m_loadError = false;
        const int unreadable = apply(reply.value) + reply.skipped;
        if (unreadable > 0) {
            const QString told = unreadable == 1
                                     ? QStringLiteral(" could not be read and was left out.")
                                     : QStringLiteral("s could not be read and were left out.");
            purchase_list_ui::showError(m_screen, QString::number(unreadable) + QLatin1Char(' ') +
                                                      m_item + told);
        }
        setLoading(false);
        emit applied();
    } else {
        const QString text =
            QStringLiteral("Error: ") + app_messages::describeApiError(reply.error);
        m_loadError = m_rows->rowCount() == 0;
        m_error->setMessage(text);
        purchase_list_ui::showError(m_screen, text);
        setLoading(false);
    }
    emit finished();
}
