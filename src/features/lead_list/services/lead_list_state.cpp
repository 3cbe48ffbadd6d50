#include "features/lead_list/services/lead_list_state.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/net/record_path.h"
#include "core/session/live_state.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/models/lead_list_model.h"
#include "features/lead_list/services/lead_list_cache.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/whatsapp_lead_alerts.h"

#include "core/register/parallel.h"
#include "core/utils/heap_tuning.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace {

const QString kAdmin = QStringLiteral("ADMIN");

QString failureText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QStringLiteral("Failed to load leads");
}

// Gives the memory freed by the threads back to the system (what receiving the answer and
// reading it on the pool left in their heaps would otherwise stay in use beside the records),
// once what is queued on the pool before (lists released there) has gone.
void releaseFreedMemoryLater()
{
    register_core::backgroundPool()->start([] {
        register_core::enterBackgroundThread();
        heap_tuning::releaseFreed();
    });
}

bool isStatusRow(const QString &status)
{
    if (status.isEmpty())
        return false;
    for (const LeadFieldOption &row : statusFilterRows()) {
        if (row.code == status)
            return true;
    }
    return false;
}

} // namespace

LeadListState::LeadListState(QWidget *screen, std::optional<qint64> openLeadId)
    : QObject(screen), m_screen(screen), m_live(new LiveState(screen, this)),
      m_model(new LeadListModel(this)), m_rows(new LeadFilterProxy(this)),
      m_pendingOpenLeadId(openLeadId)
{
    m_rows->setSourceModel(m_model);
    m_rows->setFilter(m_filter, false);
    connect(WhatsAppLeadAlerts::instance(), &WhatsAppLeadAlerts::freshChanged, this,
            &LeadListState::onWhatsAppLeads);
}

LeadListState::~LeadListState()
{
    if (m_storedKey && m_cacheKey && *m_cacheKey == LeadListCache::key())
        LeadListCache::store(*m_cacheKey, m_model->records(false));
    // The model goes before the proxy; the proxy would then announce a reset, and its
    // listeners (the rows, the view, the row controller) would read this half-destroyed
    // state. Neither announces anything from here on (their destroyed() still goes out).
    m_rows->blockSignals(true);
    m_model->blockSignals(true);
    // The rows and widgets of the screen are freed after this; their memory goes back then.
    QTimer::singleShot(0, qApp, [] { releaseFreedMemoryLater(); });
}

bool LeadListState::isLive() const
{
    return m_live->isLive();
}

bool LeadListState::seesLost() const
{
    return m_role == kAdmin;
}

bool LeadListState::needsLost() const
{
    return seesLost() && m_filter.wantsLost();
}

QList<Lead> LeadListState::leads() const
{
    return m_model->leads();
}

QList<Lead> LeadListState::lostLeads() const
{
    return m_model->lostLeads();
}

bool LeadListState::hasLostLeads() const
{
    return m_model->lostCount() > 0;
}

QList<Lead> LeadListState::visible() const
{
    return m_rows->visibleLeads();
}

QList<Lead> LeadListState::baseFiltered() const
{
    return m_rows->baseFilteredLeads();
}

void LeadListState::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}

QCoro::Task<> LeadListState::load()
{
    if (m_loadRunning)
        co_return;
    m_loadRunning = true;
    QPointer<LeadListState> self(this);
    try {
        const std::optional<QString> role = co_await TokenStorage::getLMSRole();
        if (!self)
            co_return;
        m_role = role;
        co_await LmsAccess::load();
        if (!self)
            co_return;
        const std::optional<QString> user = co_await TokenStorage::getUsername();
        if (!self)
            co_return;
        const QString null = QStringLiteral("null");
        m_cacheKey = user.value_or(null) + u'|' + m_role.value_or(null);

        bool cacheShown = false;
        if (m_phase != Phase::Ready) {
            LeadRecords cached = LeadListCache::recordsFor(*m_cacheKey);
            if (!cached.empty()) {
                co_await show(std::move(cached), false);
                if (!self)
                    co_return;
                cacheShown = true;
            }
        }

        int freshSkipped = 0;
        LeadRecords fresh;
        {
            QCoro::Task<LeadRecords> fetching =
                fetchRecords(false, &freshSkipped, m_model);
            fresh = co_await std::move(fetching);
        }
        if (!self)
            co_return;
        if (m_lostStale) {
            m_lostStale = false;
            if (hasLostLeads() || needsLost()) {
                m_lostStale = true; // until the lost leads are read again
                int lostSkipped = 0;
                QCoro::Task<LeadRecords> fetchingLost =
                    fetchRecords(true, &lostSkipped, m_model);
                LeadRecords lost = co_await std::move(fetchingLost);
                if (!self)
                    co_return;
                m_lostStale = false;
                m_lostSkipped = lostSkipped;
                co_await replaceLeads(std::nullopt, std::move(lost));
                if (!self)
                    co_return;
            }
        }
        m_skipped = freshSkipped;
        co_await show(std::move(fresh), true, !cacheShown);
        if (!self)
            co_return;
        // The cache takes the leads when this state goes: held by both meanwhile, every change
        // in place would copy the whole list.
        LeadListCache::store(*m_cacheKey, {});
        m_storedKey = true;
        m_answered = true;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // A failed reload keeps the answered rows (not current); a failed first load has none.
        m_error = failureText(e);
        m_failedReload = m_answered;
        setPhase(Phase::Failed);
    }
    m_loadRunning = false;
    if (m_reloadQueued && isLive()) {
        m_reloadQueued = false;
        detach(load());
    }
}

QCoro::Task<> LeadListState::start()
{
    QCoro::Task<> loading = load();
    detach(WhatsAppLeadAlerts::refresh());
    co_await loading;
}

void LeadListState::retry()
{
    if (m_phase != Phase::Failed || m_loadRunning)
        return;
    setPhase(Phase::Loading);
    detach(load());
}

QCoro::Task<> LeadListState::onLeadAdded(std::optional<qint64> leadId)
{
    if (leadId && !m_filter.search.isEmpty()) {
        m_filter.search.clear();
        applyFilters();
    }
    m_pendingOpenLeadId = leadId;
    co_await load();
}

QCoro::Task<> LeadListState::refreshLost()
{
    co_await fetchLost();
}

QCoro::Task<> LeadListState::fetchLostIfNeeded()
{
    if (!hasLostLeads())
        co_await fetchLost();
}

QCoro::Task<> LeadListState::fetchLost()
{
    QPointer<LeadListState> self(this);
    try {
        int skipped = 0;
        QCoro::Task<LeadRecords> fetching = fetchRecords(true, &skipped, m_model);
        LeadRecords lost = co_await std::move(fetching);
        if (!self)
            co_return;
        m_lostSkipped = skipped;
        co_await replaceLeads(std::nullopt, std::move(lost));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The earlier lost leads are not this answer: the list shows the failure, and Retry
        // reads them again.
        m_error = failureText(e);
        m_lostStale = true;
        m_answered = false;
        m_failedReload = false;
        setPhase(Phase::Failed);
    }
}

std::optional<Lead> LeadListState::findIn(bool lost, qint64 id) const
{
    // Searched by the rows' ids: only the lead found is decoded.
    return m_model->findLead(id, lost);
}

std::optional<Lead> LeadListState::findVisible(qint64 id) const
{
    const LeadListModel *model = m_model;
    for (int row : m_rows->sourceRows()) {
        if (model->idAt(row) == id)
            return model->leadAt(row);
    }
    return std::nullopt;
}

namespace {

// Rows prepared off the UI thread, with the filter options gathered from them.
struct PreparedLeads
{
    LeadListModel::Prepared rows;
    std::optional<LeadFilterOptions> options;
};

} // namespace

QCoro::Task<LeadRecords> LeadListState::fetchRecords(bool lost, int *skipped,
                                                     QPointer<LeadListModel> model)
{
    LeadListModel::prepareCatalogue();
    // Read as it arrives, on the pool; the answer is never held whole.
    auto stream = std::make_shared<lead_records::Stream>(LeadRecords(),
                                                         register_core::backgroundPool());
    // The shown records are gathered once the answer begins to arrive (on this thread, while
    // the first bytes wait), not on the turn that asked for it.
    stream->expectShown();
    // Once the application quits, nothing gives them: the first bytes are read without.
    const QMetaObject::Connection quitting = QObject::connect(
        qApp, &QCoreApplication::aboutToQuit, qApp, [stream] { stream->giveShown({}); });
    const auto unhook = qScopeGuard([quitting] { QObject::disconnect(quitting); });
    {
        auto asked = std::make_shared<std::atomic<bool>>(false);
        const auto sink = [stream, model, lost, asked](QByteArrayView bytes) {
            if (!asked->exchange(true)) {
                QMetaObject::invokeMethod(
                    qApp,
                    [stream, model, lost] {
                        stream->giveShown(model ? model->records(lost) : LeadRecords());
                    },
                    Qt::QueuedConnection);
            }
            stream->feed(bytes);
        };
        if (lost) {
            QCoro::Task<> fetching = LeadsService::fetchLostLeadsInto(sink);
            co_await std::move(fetching);
        } else {
            QCoro::Task<> fetching = LeadsService::fetchLeadsInto(sink);
            co_await std::move(fetching);
        }
    }
    // Handed over by pointer, so that the records are never copied out of the future.
    QFuture<std::shared_ptr<std::optional<lead_records::Read>>> work =
        QtConcurrent::run(register_core::backgroundPool(), [stream = std::move(stream)]() mutable {
            register_core::enterBackgroundThread();
            auto out = std::make_shared<std::optional<lead_records::Read>>(stream->finish());
            stream.reset();
            heap_tuning::releaseFreed();
            return out;
        });
    const std::shared_ptr<std::optional<lead_records::Read>> done = co_await work;
    if (!*done)
        throw AppError(QStringLiteral("Unexpected response from the server."));
    *skipped = (*done)->skipped;
    co_return std::move((*done)->records);
}

QCoro::Task<bool> LeadListState::replaceLeads(std::optional<LeadRecords> open,
                                              std::optional<LeadRecords> lost)
{
    QPointer<LeadListState> self(this);
    int &requests = open ? m_openReplaces : m_lostReplaces;
    const int request = ++requests;
    LeadListModel::prepareCatalogue();
    for (;;) {
        const quint64 revision = m_model->revision();
        const QString tl = m_filter.tl;
        LeadRecords openIn = open ? std::move(*open) : m_model->records(false);
        LeadRecords lostIn = lost ? std::move(*lost) : m_model->records(true);
        // Handed over by pointer, so that the rows are never copied out of the future.
        QFuture<std::shared_ptr<PreparedLeads>> work = QtConcurrent::run(
            register_core::backgroundPool(),
            [openIn = std::move(openIn), lostIn = std::move(lostIn), tl]() mutable {
                register_core::enterBackgroundThread();
                auto out = std::make_shared<PreparedLeads>();
                out->rows = LeadListModel::prepare(std::move(openIn), std::move(lostIn),
                                                   register_core::backgroundPool());
                out->options = LeadFilterOptions::from(out->rows.rows, tl);
                return out;
            });
        const std::shared_ptr<PreparedLeads> done = co_await work;
        PreparedLeads &ready = *done;
        if (!self || request != requests) {
            register_core::releaseInBackground(std::move(ready));
            co_return false;
        }
        if (m_model->revision() != revision) {
            // The leads not replaced changed meanwhile: again with them as they are now.
            LeadRecords again[2];
            for (LeadListModel::Row &row : ready.rows.rows)
                again[row.origin == LeadOrigin::Lost].push_back(std::move(row.record));
            if (open)
                open = std::move(again[0]);
            if (lost)
                lost = std::move(again[1]);
            register_core::releaseInBackground(std::move(ready));
            continue;
        }
        // The reset's own pass filters with the filter as it is now: no second pass after it.
        m_rows->presetFilter(m_filter, seesLost());
        m_model->setPrepared(std::move(ready.rows));
        if (tl == m_filter.tl) {
            m_options = std::move(*ready.options);
            m_optionsOf = std::pair(m_model->revision(), tl);
        }
        co_return true;
    }
}

QCoro::Task<> LeadListState::show(LeadRecords leads, bool fromServer, bool fade)
{
    QPointer<LeadListState> self(this);
    auto replacing = replaceLeads(std::move(leads), std::nullopt);
    if (!co_await std::move(replacing) || !self)
        co_return;

    std::optional<Lead> pending;
    if (m_pendingOpenLeadId)
        pending = findIn(false, *m_pendingOpenLeadId);
    if (pending || fromServer)
        m_pendingOpenLeadId.reset();
    if (pending) {
        detach(WhatsAppLeadAlerts::seen(pending->id));
        markOpened(*pending);
        if (isStatusRow(pending->status))
            m_filter.status = StatusFilter{{pending->status}, {}};
    }
    applyChangedFilters();
    if (!isLive())
        co_return;
    // The new rows are laid out and painted on this turn of the event loop; the bars and the
    // pane follow on the next, and the ready state with its fade on the one after, so that no
    // single turn holds the screen for all of it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self || !isLive())
        co_return;

    std::optional<Lead> restored;
    if (m_restoredId && m_selected && m_selected->id == *m_restoredId)
        restored = findIn(false, *m_restoredId);
    std::optional<Lead> kept;
    if (m_selected) {
        kept = findVisible(m_selected->id);
        if (!kept)
            kept = findIn(false, m_selected->id);
        if (!kept)
            kept = findIn(true, m_selected->id);
        if (!kept && m_selected->status == u"LOST")
            kept = m_selected;
    }
    if (pending) {
        m_selected = pending;
        m_mobileDetailOpen = true;
    } else if (restored) {
        m_selected = restored;
    } else if (kept) {
        m_selected = kept;
    } else {
        m_selected = m_rows->rowCount() > 0 ? std::optional<Lead>(m_rows->leadAtRow(0))
                                            : std::nullopt;
    }
    emit stateChanged();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    setPhase(Phase::Ready);
    if (fade)
        emit fadeIn();
}


void LeadListState::applyFilters()
{
    m_rows->setFilter(m_filter, seesLost());
}

void LeadListState::applyChangedFilters()
{
    // The rows followed the model's change already: a pass over every lead only when the
    // filter or the day is not theirs.
    if (!m_rows->isCurrent(m_filter, seesLost()))
        applyFilters();
}

void LeadListState::selectFirstVisible()
{
    m_selected =
        m_rows->rowCount() > 0 ? std::optional<Lead>(m_rows->leadAtRow(0)) : std::nullopt;
    emit stateChanged();
}

const LeadFilterOptions &LeadListState::options() const
{
    recomputeFilterOptions();
    return m_options;
}

void LeadListState::recomputeFilterOptions() const
{
    // Gathered again only when the leads or the team leader changed since.
    const std::pair<quint64, QString> of(m_model->revision(), m_filter.tl);
    if (m_optionsOf == of)
        return;
    m_options = LeadFilterOptions::from(*m_model, m_filter.tl);
    m_optionsOf = of;
}

void LeadListState::setFilter(const LeadFilter &filter)
{
    const StatusFilter status = m_filter.status;
    const std::optional<qint64> campaign = m_filter.campaignId;
    const QSet<QString> users = m_filter.pickedUsers;
    m_filter = filter;
    m_filter.status = status;
    m_filter.campaignId = campaign;
    m_filter.pickedUsers = users;
    applyFilters();
    emit stateChanged();
}

QCoro::Task<> LeadListState::selectStatusFilter(StatusFilter status)
{
    if (status.sameAs(m_filter.status))
        co_return;
    m_filter.status = std::move(status);
    m_mobileDetailOpen = false;
    m_selected.reset();
    const bool fetching = needsLost() && !hasLostLeads();
    // Without a fetch to wait for, the screen is synced once, below, with the new rows.
    if (fetching || !isLive())
        emit stateChanged();
    QPointer<LeadListState> self(this);
    if (fetching) {
        m_lostLoading = true;
        emit lostLoadingChanged(true);
        co_await fetchLostIfNeeded();
        if (!self || !isLive())
            co_return;
        // The rows took the lost leads (and were filtered) on this turn; the list shows them on
        // the next, so that the two never share a turn.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self || !isLive())
            co_return;
        m_lostLoading = false;
        emit lostLoadingChanged(false);
    }
    if (!isLive())
        co_return;
    applyChangedFilters();
    // The new rows are painted on this turn and the list fits its scroll bar to them on the
    // next (its own timer, started by the reset); the first of them fills the pane on the turn
    // after, unless a lead was opened meanwhile, so that the list and the pane never share a
    // turn.
    const quint64 picks = ++m_statusPicks;
    for (int turn = 0; turn < 2; ++turn) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self || picks != m_statusPicks || m_selected)
            co_return;
    }
    selectFirstVisible();
}

void LeadListState::onCampaignSelected(std::optional<qint64> campaignId)
{
    m_filter.campaignId = campaignId;
    if (!seesLost())
        m_filter.pickedUsers.clear();
    m_selected.reset();
    applyFilters();
    selectFirstVisible();
}

void LeadListState::onCampaignUsersChanged(QSet<QString> users)
{
    m_filter.pickedUsers = std::move(users);
    const auto counts = userCampaignCounts();
    if (counts && m_filter.campaignId && !counts->contains(*m_filter.campaignId)) {
        m_filter.campaignId.reset();
        m_campaignName.reset();
    }
    applyFilters();
    if (m_selected && findVisible(m_selected->id)) {
        emit stateChanged();
        return;
    }
    selectFirstVisible();
}

QList<LeadUserCount> LeadListState::campaignUserOptions() const
{
    return LeadUserCounts::userOptions(*m_model, m_filter, seesLost());
}

std::optional<int> LeadListState::userLeadTotal() const
{
    return LeadUserCounts::userLeadTotal(*m_model, m_filter, seesLost());
}

std::optional<QMap<qint64, int>> LeadListState::userCampaignCounts() const
{
    return LeadUserCounts::userCampaignCounts(*m_model, m_filter, seesLost());
}

void LeadListState::patchLead(const Lead &lead)
{
    patchLeads({lead});
}

void LeadListState::patchLeads(const QList<Lead> &leads)
{
    if (leads.isEmpty())
        return;
    if (m_loadRunning)
        m_reloadQueued = true;
    for (const Lead &lead : leads) {
        if (lead.status == u"LOST")
            m_lostStale = true;
        m_model->replaceLead(lead);
        if (m_selected && m_selected->id == lead.id)
            m_selected = lead;
    }
    applyChangedFilters();
    emit stateChanged();
}

void LeadListState::applyRestored(const Lead &restored)
{
    m_model->removeLostLead(restored.id);
    if (m_selected && m_selected->id == restored.id) {
        m_selected = restored;
        m_restoredId = restored.id;
    }
    applyChangedFilters();
    emit stateChanged();
    detach(load());
}

void LeadListState::closeMobileDetail()
{
    if (!m_mobileDetailOpen)
        return;
    m_mobileDetailOpen = false;
    emit stateChanged();
}

void LeadListState::openLead(const Lead &lead, bool compact)
{
    m_selected = lead;
    m_restoredId.reset();
    if (compact)
        m_mobileDetailOpen = true;
    emit stateChanged();
}

std::optional<Lead> LeadListState::leadById(qint64 id) const
{
    if (auto open = findIn(false, id))
        return open;
    if (auto lost = findIn(true, id))
        return lost;
    if (m_selected && m_selected->id == id)
        return m_selected;
    return std::nullopt;
}

bool LeadListState::flashes(const Lead &lead) const
{
    return flashes(lead.isNew, lead.id);
}

bool LeadListState::flashes(bool isNew, qint64 id) const
{
    return isNew && !m_openedNew.contains(id);
}

void LeadListState::markOpened(const Lead &lead)
{
    if (!flashes(lead))
        return;
    m_openedNew.insert(lead.id);
    if (net::isRecordId(lead.id))
        detach(LeadsService::markSeen(lead.id));
}

void LeadListState::onWhatsAppLeads(const QMap<qint64, qint64> &alerts)
{
    if (!isLive())
        return;
    QSet<qint64> loaded;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->originAt(row) != LeadOrigin::Lost)
            loaded.insert(m_model->idAt(row));
    }
    bool fresh = false;
    for (auto it = alerts.cbegin(); it != alerts.cend(); ++it) {
        if (!loaded.contains(it.key()) && !m_knownWhatsAppLeads.contains(it.key())) {
            m_knownWhatsAppLeads.insert(it.key());
            fresh = true;
        }
    }
    if (!fresh) {
        emit whatsAppMarksChanged();
        return;
    }
    if (m_loadRunning)
        m_reloadQueued = true;
    else
        detach(load());
}
