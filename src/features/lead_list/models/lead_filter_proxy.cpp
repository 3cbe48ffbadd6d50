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
