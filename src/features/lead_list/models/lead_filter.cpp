/*
 * Holds the list's filter rules and tests leads against them using their prepared row keys.
 * LeadFilterTest copies the filter and prepares the search text once; its tests then only read
 * that state. passes() runs passesBase(), which starts with the source and campaign steps, and
 * applies the quick filter last. Separate filters must all match, while within one filter's picked
 * values a single match is enough.
 */
#include "features/lead_list/models/lead_filter.h"

#include "features/lead_list/models/lead_row_keys.h"
#include "features/leads/models/lead.h"

const QString LeadFilter::kTodayFollowUp = QStringLiteral("today_followup");
const QString LeadFilter::kTodayMeeting = QStringLiteral("today_meeting");

int LeadFilter::activeCount() const
{
    // Two products, one star and a range with both ends set count as 4. Status, search, campaign,
    // picked users, the number-check view and the quick filter are not counted.
    qsizetype count = clientTypes.size() + products.size() + categories.size() + stars.size() +
                      sources.size() + labels.size();
    if (!tl.isEmpty())
        ++count;
    if (!user.isEmpty())
        ++count;
    if (from.isValid() || to.isValid())
        ++count;
    return int(count);
}

bool LeadFilter::onlyLostSelected() const
{
    return status.statuses.size() == 1 && status.statuses.first() == u"LOST";
}

bool LeadFilter::wantsLost() const
{
    return status.statuses.isEmpty() || status.statuses.contains(QStringLiteral("LOST"));
}

bool LeadFilter::sameButSearch(const LeadFilter &o) const
{
    // A field missing here would let two filters that differ in it pass as equal.
    return status.sameAs(o.status) && numberCheckOnly == o.numberCheckOnly &&
           campaignId == o.campaignId && pickedUsers == o.pickedUsers && tl == o.tl &&
           user == o.user && clientTypes == o.clientTypes && products == o.products &&
           categories == o.categories && sources == o.sources && stars == o.stars &&
           labels == o.labels && from == o.from && to == o.to && quickFilter == o.quickFilter;
}

LeadFilterTest::LeadFilterTest(const LeadFilter &filter, bool seesLost, const QDate &today)
    : m_filter(filter), m_needsLost(seesLost && filter.wantsLost()),
      m_query(filter.search.trimmed().toLower().toUtf8()), m_today(today)
{
    // The phone has its own form of the search: "98-76" is looked for as typed in names and
    // emails, but as "9876" in phones.
    m_digits = LeadRowKeys::phoneSearchText(filter.search.trimmed().toLower()).toUtf8();
}

bool LeadFilterTest::passesSource(const LeadRowKeys &k, LeadOrigin origin) const
{
    // This view replaces the status step: held leads can appear here, lost ones cannot, and the
    // picked statuses are ignored.
    if (m_filter.numberCheckOnly)
        return origin != LeadOrigin::Lost && k.numberCheckPending;
    // Held leads fail here whatever their status; lost ones need both the right to see them and a
    // status filter that lets them in.
    const bool source =
        origin == LeadOrigin::Listable || (origin == LeadOrigin::Lost && m_needsLost);
    return source && m_filter.status.shows(k.status, k.subKeys);
}

bool LeadFilterTest::inCampaign(const LeadRowKeys &k) const
{
    if (m_filter.campaignId && k.campaign() != m_filter.campaignId)
        return false;
    return m_filter.pickedUsers.isEmpty() || m_filter.pickedUsers.contains(k.assignee);
}

bool LeadFilterTest::passesBase(const LeadRowKeys &k, LeadOrigin origin) const
{
    const LeadFilter &f = m_filter;
    if (!passesSource(k, origin) || !inCampaign(k))
        return false;
    if (!f.tl.isEmpty() && k.tl != f.tl)
        return false;
    if (!f.user.isEmpty() && k.user != f.user)
        return false;
    // A hit in the name, phone or email is enough.
    if (!m_query.isEmpty() && !k.name().contains(m_query) && !k.phone().contains(m_digits) &&
        !k.email().contains(m_query))
        return false;
    if (!f.clientTypes.isEmpty() && !f.clientTypes.contains(k.clientType))
        return false;
    // One shared product is enough. A lead with no products fails once a product is picked.
    if (!f.products.isEmpty() &&
        std::none_of(k.products.cbegin(), k.products.cend(),
                     [&](const QString &p) { return f.products.contains(p); }))
        return false;
    if (!f.categories.isEmpty() && !f.categories.contains(k.category))
        return false;
    if (!f.sources.isEmpty() && !f.sources.contains(k.source))
        return false;
    if (!f.stars.isEmpty() && !f.stars.contains(k.star))
        return false;
    if (!f.labels.isEmpty() && !f.labels.contains(k.label))
        return false;
    // A lead whose creation cannot be read stays.
    if (k.createdDay.isValid()) {
        // Both ends are inclusive, so the same day as from and to keeps the leads created that
        // day.
        if (f.from.isValid() && k.createdDay < f.from)
            return false;
        if (f.to.isValid() && k.createdDay > f.to)
            return false;
    }
    return true;
}

bool LeadFilterTest::passes(const LeadRowKeys &k, LeadOrigin origin) const
{
    if (!passesBase(k, origin))
        return false;
    // Any other quick filter text, empty included, adds no further condition.
    if (m_filter.quickFilter == LeadFilter::kTodayFollowUp)
        return dueToday(k);
    if (m_filter.quickFilter == LeadFilter::kTodayMeeting)
        return meetingToday(k);
    return true;
}

bool LeadFilterTest::dueToday(const LeadRowKeys &k) const
{
    // Two invalid QDates compare equal, so the validity check keeps a lead with no date from
    // matching an invalid today.
    return k.followUpDay.isValid() && k.followUpDay == m_today;
}

bool LeadFilterTest::meetingToday(const LeadRowKeys &k) const
{
    return k.meetingDay.isValid() && k.meetingDay == m_today;
}
