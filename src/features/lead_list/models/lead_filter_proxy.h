#pragma once

// The rows of the "My Leads" list: the leads of a LeadListModel that pass every filter, in the
// model's order (newest first). The chain runs again on each change, over every loaded lead, on
// the thread pool; "today" is the India calendar day at that moment. The same pass marks what
// the count bar and the stat strip count, so that their figures need no pass of their own; a
// search that only grows (typing on) tests again only the leads the previous one let through.

#include "core/register/register_proxy.h"
#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/models/lead_record.h"

#include <QDate>
#include <QList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LeadListModel;
class LeadFilterTest;
struct Lead;

class LeadFilterProxy : public RegisterProxy
{
    Q_OBJECT
public:
    explicit LeadFilterProxy(QObject *parent = nullptr);
    ~LeadFilterProxy() override;

    void setSourceModel(QAbstractItemModel *source) override;
    LeadListModel *leadModel() const;

    const LeadFilter &filter() const { return m_filter; }
    bool seesLost() const { return m_seesLost; }
    // Applies filter (seesLost: the user is an administrator) and filters again.
    void setFilter(const LeadFilter &filter, bool seesLost);
    // Takes filter for the pass that the model's reset, called next, makes anyway, so that the
    // new rows are filtered once: call it only right before resetting the model.
    void presetFilter(const LeadFilter &filter, bool seesLost);
    // Filters again with the current filter (a new day, changed leads).
    void refilter();
    // Whether the rows shown are those of filter now: the same filter, the same day, and the
    // rows changed since only through the model's resets, removals and changes (which the
    // proxy follows row by row).
    bool isCurrent(const LeadFilter &filter, bool seesLost) const;

    // The leads shown, in order.
    QList<Lead> visibleLeads() const;
    Lead leadAtRow(int row) const;
    // The record of a row's lead (the same one while the lead is unchanged).
    const LeadRecordPtr &recordAtRow(int row) const;
    // The leads that pass every filter but the "today" quick filter, in order.
    QList<Lead> baseFilteredLeads() const;

    // The figures of the screen's count bar and stat strip, as the last filter pass marked them.
    struct Counts
    {
        int visible = 0;
        int source = 0;        // leads through the status step alone
        int pendingChecks = 0; // open leads of the campaign whose number waits for a check
        int fresh = 0;         // open "NEW" leads of the campaign
        int base = 0;          // through every filter but the quick filter
        int hot = 0;           // of those, category "HOT"
        int todayFollowUp = 0; // of those, follow-up due today
        int todayMeeting = 0;  // of those, meeting today
    };
    Counts counts() const;

    // The day "today" is taken as (tests pin it; invalid: India's date now).
    void setTodayForTesting(const QDate &day);
    // How many leads the last filter pass tested in full (a growing search skips the rest).
    int lastPassTested() const { return m_tested; }

protected:
    bool acceptsRow(int sourceRow) const override;

private:
    // What the pass noted of each lead (bits of Mark).
    enum Mark : std::uint8_t {
        Source = 1,
        PendingCheck = 2,
        Fresh = 4,
        Base = 8,
        Hot = 16,
        TodayFollowUp = 32,
        TodayMeeting = 64,
        Shown = 128,
    };
    // What a full pass was run with: a later filter that differs only by a longer search can
    // narrow from its marks.
    struct Pass
    {
        LeadFilter filter;
        bool seesLost = false;
        QDate today;
        quint64 revision = 0;
    };

    void prepare();
    void sizeMarks(int rows);
    void notePass();
    bool narrowsFrom(const Pass &pass) const;
    std::uint8_t markOf(int sourceRow) const;

    LeadFilter m_filter;
    bool m_seesLost = false;
    QDate m_fixedToday;
    QDate m_today;
    std::unique_ptr<LeadFilterTest> m_test;
    // One entry per source row, written by the pass (each row by one thread).
    mutable std::vector<std::uint8_t> m_marks;
    std::optional<Pass> m_pass;
    bool m_narrowing = false;
    int m_tested = 0;
    QMetaObject::Connection m_beforeReset;
    QMetaObject::Connection m_beforeRemove;
    QMetaObject::Connection m_afterReset;
};
