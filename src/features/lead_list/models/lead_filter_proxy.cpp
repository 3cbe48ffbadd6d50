/*
 * Filters the rows of a LeadListModel and, while testing a row, notes in one byte per source row
 * which figures its lead counts towards. A new filter or day goes through prepare(), which builds
 * the test; the base class then asks acceptsRow(), which stores what markOf() finds. notePass()
 * records the filter, day and model revision the marks belong to, so that refilter() can tell
 * whether the next search may skip leads already kept out. counts() sums the marks afterwards, so
 * they must stay one to one with the model's rows.
 */
#include "features/lead_list/models/lead_filter_proxy.h"

#include "core/register/parallel.h"
#include "core/utils/date_utils.h"
#include "features/lead_list/models/lead_list_model.h"

#include <bit>
#include <cstring>
#include <vector>

LeadFilterProxy::LeadFilterProxy(QObject *parent) : RegisterProxy(parent)
{
    // The test has to exist before the first row is asked for: acceptsRow() and markOf() use
    // m_test without checking it.
    prepare();
}

LeadFilterProxy::~LeadFilterProxy() = default;

void LeadFilterProxy::setSourceModel(QAbstractItemModel *source)
{
    // The old source is let go first, so that a late signal from it cannot resize or cut marks
    // that belong to the new one.
    disconnect(m_beforeReset);
    disconnect(m_beforeRemove);
    disconnect(m_afterReset);
    m_pass.reset();
    // The marks fit the new rows before the base class filters them (connected first, so
    // called first), and the pass is noted once it has.
    if (source) {
        m_beforeReset = connect(source, &QAbstractItemModel::modelReset, this, [this, source] {
            m_pass.reset();
            sizeMarks(source->rowCount());
        });
        // A row taken out takes its marks along; the next filter tests every row again.
        m_beforeRemove = connect(source, &QAbstractItemModel::rowsRemoved, this,
                                 [this](const QModelIndex &parent, int first, int last) {
                                     if (parent.isValid() || last >= int(m_marks.size()))
                                         return;
                                     m_pass.reset();
                                     // Keeps marks and rows lined up: with five marks and rows 2
                                     // to 3 removed, the mark of old row 4 moves to place 2.
                                     m_marks.erase(m_marks.begin() + first,
                                                   m_marks.begin() + last + 1);
                                 });
    }
    sizeMarks(source ? source->rowCount() : 0);
    // Comes after the sizing, since acceptsRow() stores marks only for rows that have an entry.
    RegisterProxy::setSourceModel(source);
    if (source)
        m_afterReset =
            connect(source, &QAbstractItemModel::modelReset, this, [this] { notePass(); });
    notePass();
}

LeadListModel *LeadFilterProxy::leadModel() const
{
    // The cast is unchecked, so the source has to be a LeadListModel.
    return static_cast<LeadListModel *>(registerModel());
}

void LeadFilterProxy::setFilter(const LeadFilter &filter, bool seesLost)
{
    m_filter = filter;
    m_seesLost = seesLost;
    refilter();
}

void LeadFilterProxy::presetFilter(const LeadFilter &filter, bool seesLost)
{
    m_filter = filter;
    m_seesLost = seesLost;
    prepare();
}

void LeadFilterProxy::refilter()
{
    prepare();
    const LeadListModel *model = leadModel();
    const int rows = model ? model->rowCount() : 0;
    // Narrowing needs a noted pass, a filter that differs at most by a tighter search, and one
    // mark per row; failing any of these, every row is tested in full.
    m_narrowing = m_pass && narrowsFrom(*m_pass) && int(m_marks.size()) == rows;
    if (m_narrowing) {
        // Leads hidden by the quick filter alone are tested again too, as markOf() sets Base
        // before it looks at that filter.
        m_tested = int(std::count_if(m_marks.cbegin(), m_marks.cend(),
                                     [](std::uint8_t m) { return m & Base; }));
    } else {
        sizeMarks(rows);
        m_tested = rows;
    }
    invalidateRowFilter();
    // The flag holds for this pass only: left on, the pass after a model reset would go by marks
    // made for other rows.
    m_narrowing = false;
    notePass();
}

bool LeadFilterProxy::isCurrent(const LeadFilter &filter, bool seesLost) const
{
    // The day is worked out anew unless one is pinned, so the same filter stops being current once
    // midnight passes in India.
    const QDate today = m_fixedToday.isValid() ? m_fixedToday : date_utils::todayIst();
    return seesLost == m_seesLost && today == m_today && filter.sameButSearch(m_filter) &&
           filter.search == m_filter.search;
}

void LeadFilterProxy::setTodayForTesting(const QDate &day)
{
    m_fixedToday = day;
    refilter();
}

void LeadFilterProxy::prepare()
{
    // The day is read once per pass, so that rows tested before and after midnight are judged
    // alike.
    m_today = m_fixedToday.isValid() ? m_fixedToday : date_utils::todayIst();
    m_test = std::make_unique<LeadFilterTest>(m_filter, m_seesLost, m_today);
}

void LeadFilterProxy::sizeMarks(int rows)
{
    // Marks of the right number are kept, even after a reset with new leads; it is the cleared
    // m_pass that stops refilter() from narrowing by them.
    if (int(m_marks.size()) != rows)
        m_marks.assign(std::size_t(rows), 0);
}

void LeadFilterProxy::notePass()
{
    const LeadListModel *model = leadModel();
    if (!model || int(m_marks.size()) != model->rowCount()) {
        m_pass.reset();
        return;
    }
    m_pass = Pass{m_filter, m_seesLost, m_today, model->revision()};
}

bool LeadFilterProxy::narrowsFrom(const Pass &pass) const
{
    // A lead that matches a search also matches every part of it: only the leads through the
    // earlier search need testing again, when nothing else changed.
    const LeadListModel *model = leadModel();
    if (!model || pass.revision != model->revision() || pass.seesLost != m_seesLost ||
        pass.today != m_today || !pass.filter.sameButSearch(m_filter))
        return false;
    // After "ra", a search for "rav" narrows. Going back from "rav" to "ra" does not, since leads
    // kept out may match again. An empty search is contained in any text, so the first letters
    // typed narrow as well.
    const QString before = pass.filter.search.trimmed().toLower();
    const QString now = m_filter.search.trimmed().toLower();
    return now.contains(before);
}

std::uint8_t LeadFilterProxy::markOf(int sourceRow) const
{
    const LeadListModel *model = leadModel();
    const LeadRowKeys &keys = model->keysAt(sourceRow);
    const LeadOrigin origin = model->originAt(sourceRow);
    const LeadFilterTest &test = *m_test;
    std::uint8_t m = 0;
    // Lost leads stay out of these two figures, while Held ones count although they have no row of
    // their own in the list.
    if (origin != LeadOrigin::Lost && test.inCampaign(keys)) {
        if (keys.numberCheckPending)
            m |= PendingCheck;
        if (keys.status.text() == u"NEW")
            m |= Fresh;
    }
    // Noted before the full test, so a lead that fails a later filter still counts as Source.
    if (test.passesSource(keys, origin))
        m |= Source;
    // Without Base none of the marks below is set, which makes hot and the two "today" figures
    // subsets of base.
    if (!test.passesBase(keys, origin))
        return m;
    m |= Base;
    if (keys.category.text().compare(u"HOT", Qt::CaseInsensitive) == 0)
        m |= Hot;
    if (test.dueToday(keys))
        m |= TodayFollowUp;
    if (test.meetingToday(keys))
        m |= TodayMeeting;
    // With no "today" quick filter every Base lead is shown. With kTodayMeeting, a hot lead that
    // has only Source, Base and Hot gets 1 + 8 + 16 = 25 and stays hidden, yet still counts in
    // base and hot.
    if (m_filter.quickFilter == LeadFilter::kTodayFollowUp  ? (m & TodayFollowUp) != 0
        : m_filter.quickFilter == LeadFilter::kTodayMeeting ? (m & TodayMeeting) != 0
                                                            : true)
        m |= Shown;
    return m;
}

LeadFilterProxy::Counts LeadFilterProxy::counts() const
{
    Counts total;
    total.visible = rowCount();
    const LeadListModel *model = leadModel();
    if (!model || !m_test)
        return total;
    const int rows = model->rowCount();
    if (int(m_marks.size()) != rows) {
        // Not filtered since the rows changed: marked afresh.
        m_marks.resize(std::size_t(rows));
        // Each row is marked by one thread, so the writes need no lock.
        register_core::forEachChunk(rows, register_core::chunkFor(rows, 4096),
                                    [&](int begin, int end) {
                                        for (int row = begin; row < end; ++row)
                                            m_marks[std::size_t(row)] = markOf(row);
                                    });
    }
    // Eight marks a word: each mark bit counted across them by one popcount.
    int bits[7] = {};
    const std::size_t words = m_marks.size() / 8;
    constexpr quint64 kLowBit = 0x0101010101010101ULL;
    for (std::size_t w = 0; w < words; ++w) {
        quint64 eight;
        std::memcpy(&eight, m_marks.data() + w * 8, 8);
        // Shifting by 3, for example, brings the Base bit of each byte to its lowest place, and
        // the mask drops what slid in from the neighbours. Byte order does not matter, as only the
        // number of bits is used.
        for (int bit = 0; bit < 7; ++bit)
            bits[bit] += std::popcount((eight >> bit) & kLowBit);
    }
    // The marks that fill no whole word: of 20 marks, two words cover 16 and this loop the last 4.
    for (std::size_t at = words * 8; at < m_marks.size(); ++at) {
        for (int bit = 0; bit < 7; ++bit)
            bits[bit] += (m_marks[at] >> bit) & 1;
    }
    // The places in bits[] below follow from these values, so a changed Mark has to stop the
    // build. Shown is not summed, as visible comes from rowCount().
    static_assert(Source == 1 && PendingCheck == 2 && Fresh == 4 && Base == 8 && Hot == 16 &&
                  TodayFollowUp == 32 && TodayMeeting == 64);
    total.source = bits[0];
    total.pendingChecks = bits[1];
    total.fresh = bits[2];
    total.base = bits[3];
    total.hot = bits[4];
    total.todayFollowUp = bits[5];
    total.todayMeeting = bits[6];
    return total;
}

bool LeadFilterProxy::acceptsRow(int sourceRow) const
{
    const std::size_t at = std::size_t(sourceRow);
    // A row without a mark is tested directly and nothing is stored; counts() marks all rows later
    // if the sizes still differ.
    if (at >= m_marks.size()) {
        const LeadListModel *model = leadModel();
        return m_test->passes(model->keysAt(sourceRow), model->originAt(sourceRow));
    }
    // Narrowing: a lead the earlier search kept out stays out, its other marks as they were.
    if (m_narrowing && !(m_marks[at] & Base))
        return false;
    const std::uint8_t m = markOf(sourceRow);
    m_marks[at] = m;
    return (m & Shown) != 0;
}

Lead LeadFilterProxy::leadAtRow(int row) const
{
    // row is a place in the filtered list and must be in range; sourceRows() turns it into the
    // model's row.
    return leadModel()->leadAt(sourceRows()[std::size_t(row)]);
}

const LeadRecordPtr &LeadFilterProxy::recordAtRow(int row) const
{
    // The reference points into the model's rows: copy the pointer to keep the record past a reset
    // or removal.
    return leadModel()->recordAt(sourceRows()[std::size_t(row)]);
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
        // Tested afresh instead of read from the marks, so the result holds even when no pass has
        // marked the current rows.
        if (m_test->passesBase(model->keysAt(row), model->originAt(row)))
            out.append(model->leadAt(row));
    }
    return out;
}
