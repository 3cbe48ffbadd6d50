#include "features/lead_list/models/lead_filter_proxy.h"

#include "core/register/parallel.h"
#include "core/utils/date_utils.h"
#include "features/lead_list/models/lead_list_model.h"

#include <vector>

LeadFilterProxy::LeadFilterProxy(QObject *parent) : RegisterProxy(parent)
{
    prepare();
}

LeadFilterProxy::~LeadFilterProxy() = default;

LeadListModel *LeadFilterProxy::leadModel() const
{
    return static_cast<LeadListModel *>(registerModel());
}

void LeadFilterProxy::setFilter(const LeadFilter &filter, bool seesLost)
{
    m_filter = filter;
    m_seesLost = seesLost;
    refilter();
}

void LeadFilterProxy::refilter()
{
    prepare();
    invalidateRowFilter();
}

void LeadFilterProxy::setTodayForTesting(const QDate &day)
{
    m_fixedToday = day;
    refilter();
}

void LeadFilterProxy::prepare()
{
    const QDate today = m_fixedToday.isValid() ? m_fixedToday : date_utils::todayIst();
    m_test = std::make_unique<LeadFilterTest>(m_filter, m_seesLost, today);
}

LeadFilterProxy::Counts LeadFilterProxy::counts() const
{
    Counts total;
    total.visible = rowCount();
    const LeadListModel *model = leadModel();
    if (!model || !m_test)
        return total;
    const int rows = model->rowCount();
    const int chunk = register_core::chunkFor(rows, 4096);
    std::vector<Counts> parts(std::size_t(rows / chunk + 1));
    const LeadFilterTest &test = *m_test;
    register_core::forEachChunk(rows, chunk, [&](int begin, int end) {
        Counts &c = parts[std::size_t(begin / chunk)];
        for (int row = begin; row < end; ++row) {
            const Lead &lead = model->leadAt(row);
            const LeadRowKeys &keys = model->keysAt(row);
            const LeadOrigin origin = model->originAt(row);
            if (origin != LeadOrigin::Lost && test.inCampaign(lead, keys)) {
                if (lead.numberCheckPending)
                    ++c.pendingChecks;
                if (lead.status == u"NEW")
                    ++c.fresh;
            }
            if (test.passesSource(lead, origin))
                ++c.source;
            if (!test.passesBase(lead, keys, origin))
                continue;
            ++c.base;
            if (keys.category.compare(u"HOT", Qt::CaseInsensitive) == 0)
                ++c.hot;
            if (test.dueToday(keys))
                ++c.todayFollowUp;
            if (test.meetingToday(keys))
                ++c.todayMeeting;
        }
    });
    for (const Counts &c : parts) {
        total.source += c.source;
        total.pendingChecks += c.pendingChecks;
        total.fresh += c.fresh;
        total.base += c.base;
        total.hot += c.hot;
        total.todayFollowUp += c.todayFollowUp;
        total.todayMeeting += c.todayMeeting;
    }
    return total;
}

bool LeadFilterProxy::acceptsRow(int sourceRow) const
{
    const LeadListModel *model = leadModel();
    return m_test->passes(model->leadAt(sourceRow), model->keysAt(sourceRow),
                          model->originAt(sourceRow));
}

const Lead &LeadFilterProxy::leadAtRow(int row) const
{
    return leadModel()->leadAt(sourceRows()[std::size_t(row)]);
}

QList<Lead> LeadFilterProxy::visibleLeads() const
{
    QList<Lead> out;
    const LeadListModel *model = leadModel();
    if (!model)
        return out;
    out.reserve(qsizetype(sourceRows().size()));
    for (int row : sourceRows())
        out.append(model->leadAt(row));
    return out;
}

QList<Lead> LeadFilterProxy::baseFilteredLeads() const
{
    QList<Lead> out;
    const LeadListModel *model = leadModel();
    if (!model)
        return out;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (m_test->passesBase(model->leadAt(row), model->keysAt(row), model->originAt(row)))
            out.append(model->leadAt(row));
    }
    return out;
}
