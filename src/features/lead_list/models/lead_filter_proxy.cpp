#include "features/lead_list/models/lead_filter_proxy.h"

#include "core/utils/date_utils.h"
#include "features/lead_list/models/lead_list_model.h"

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
    Counts c;
    c.visible = rowCount();
    const LeadListModel *model = leadModel();
    if (!model || !m_test)
        return c;
    for (int row = 0, n = model->rowCount(); row < n; ++row) {
        const Lead &lead = model->leadAt(row);
        const LeadRowKeys &keys = model->keysAt(row);
        const LeadOrigin origin = model->originAt(row);
        if (origin != LeadOrigin::Lost && m_test->inCampaign(lead, keys)) {
            if (lead.numberCheckPending)
                ++c.pendingChecks;
            if (lead.status == u"NEW")
                ++c.fresh;
        }
        if (m_test->passesSource(lead, origin))
            ++c.source;
        if (!m_test->passesBase(lead, keys, origin))
            continue;
        ++c.base;
        if (keys.category.toUpper() == u"HOT")
            ++c.hot;
        if (m_test->dueToday(keys))
            ++c.todayFollowUp;
        if (m_test->meetingToday(keys))
            ++c.todayMeeting;
    }
    return c;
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
