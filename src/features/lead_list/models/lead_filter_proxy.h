#pragma once

// The rows of the "My Leads" list: the leads of a LeadListModel that pass every filter, in the
// model's order (newest first). The whole chain runs again on each change, over every loaded
// lead, on the thread pool; "today" is the India calendar day at that moment.

#include "core/register/register_proxy.h"
#include "features/lead_list/models/lead_filter.h"

#include <QList>
#include <memory>

class LeadListModel;
class LeadFilterTest;
struct Lead;

class LeadFilterProxy : public RegisterProxy
{
    Q_OBJECT
public:
    explicit LeadFilterProxy(QObject *parent = nullptr);
    ~LeadFilterProxy() override;

    LeadListModel *leadModel() const;

    const LeadFilter &filter() const { return m_filter; }
    bool seesLost() const { return m_seesLost; }
    // Applies filter (seesLost: the user is an administrator) and filters again.
    void setFilter(const LeadFilter &filter, bool seesLost);
    // Filters again with the current filter (a new day, changed leads).
    void refilter();

    // The leads shown, in order.
    QList<Lead> visibleLeads() const;
    const Lead &leadAtRow(int row) const;
    // The leads that pass every filter but the "today" quick filter, in order.
    QList<Lead> baseFilteredLeads() const;

    // The figures of the screen's count bar and stat strip, counted in one pass.
    struct Counts
    {
        int visible = 0;
        int source = 0;         // leads through the status step alone
        int pendingChecks = 0;  // open leads of the campaign whose number waits for a check
        int fresh = 0;          // open "NEW" leads of the campaign
        int base = 0;           // through every filter but the quick filter
        int hot = 0;            // of those, category "HOT"
        int todayFollowUp = 0;  // of those, follow-up due today
        int todayMeeting = 0;   // of those, meeting today
    };
    Counts counts() const;

    // The day "today" is taken as (tests pin it; invalid: India's date now).
    void setTodayForTesting(const QDate &day);

protected:
    bool acceptsRow(int sourceRow) const override;

private:
    void prepare();

    LeadFilter m_filter;
    bool m_seesLost = false;
    QDate m_fixedToday;
    std::unique_ptr<LeadFilterTest> m_test;
};
