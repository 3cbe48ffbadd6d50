/*
 * Turns a Lead into the compact keys a list row is sorted, filtered and searched on.
 * LeadRowKeys::of reads the lead's fields, lowers and strips the contact texts into a shared byte
 * buffer, and brings the dates to India calendar days through momentOf and istDayOfMs. Repeated
 * texts and lists are stored once per process in two mutex-guarded tables that only grow, so a key
 * is a small id or a pointer valid until the process ends. A LeadKeyPool sits in front of those
 * tables as an unlocked cache, so each pool belongs to one thread at a time.
 */
#include "features/lead_list/models/lead_row_keys.h"

#include "core/register/string_pool.h"
#include "core/utils/date_utils.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/product_options.h"
#include "features/leads/models/status_filter.h"

#include <QDateTime>
#include <QTimeZone>
#include <array>
#include <deque>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr qint64 kMsPerDay = 86400000;
// The Julian day of 1970-01-01; subtracting it turns QDate's day numbers into days since the
// epoch.
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr int kIst = date_utils::kIstOffsetSeconds;

// Reads exactly count ASCII digits from at. The range is checked first, so callers may pass
// positions past the end of a short text. On a failure partway, out holds the digits read so far
// and must not be used.
bool digits(QStringView text, qsizetype at, qsizetype count, int &out)
{
    if (at < 0 || at + count > text.size())
        return false;
    out = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

// The offset of a zone designator ("Z", "+hh", "+hh:mm", "+hhmm"); none when unreadable.
std::optional<int> zoneOffset(QStringView zone)
{
    if (zone == u"Z")
        return 0;
    int oh = 0;
    int om = 0;
    if (zone.isEmpty() || (zone[0] != u'+' && zone[0] != u'-') || !digits(zone, 1, 2, oh))
        return std::nullopt;
    // The size picks the form, so trailing characters are refused: "+05:30" has 6, "+0530" has 5
    // and "+05" has 3. "-03:30" gives -(3 * 3600 + 30 * 60) = -12600 seconds.
    const bool minutes = (zone.size() == 6 && zone[3] == u':' && digits(zone, 4, 2, om)) ||
                         (zone.size() == 5 && digits(zone, 3, 2, om));
    if (zone.size() != 3 && !minutes)
        return std::nullopt;
    return (oh * 3600 + om * 60) * (zone[0] == u'-' ? -1 : 1);
}

// "yyyy-MM-dd" or "yyyy-MM-ddTHH:mm[:ss[.fff]]" with an optional zone designator, as
// milliseconds since the epoch; a date alone is its midnight, a moment without a zone India
// time. Whole lists are read on every load, so the usual forms are read by hand.
std::optional<qint64> readIso(QStringView text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    if (text.size() < 10 || !digits(text, 0, 4, y) || text[4] != u'-' || !digits(text, 5, 2, mo) ||
        text[7] != u'-' || !digits(text, 8, 2, d))
        return std::nullopt;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    qsizetype at = 10;
    if (at < text.size()) {
        // The size test must come before text[at + 3] is read; digits() checks its own range.
        if ((text[at] != u'T' && text[at] != u' ') || !digits(text, at + 1, 2, h) ||
            at + 3 >= text.size() || text[at + 3] != u':' || !digits(text, at + 4, 2, mi))
            return std::nullopt;
        // Past the separator and "hh:mm", six characters; seconds may follow, or the zone
        // directly.
        at += 6;
        if (at < text.size() && text[at] == u':') {
            if (!digits(text, at + 1, 2, sec))
                return std::nullopt;
            at += 3;
            if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
                qsizetype end = at + 1;
                // The first fraction digit counts hundreds of milliseconds: ".5" gives 500 and
                // ".1234" gives 123, as scale has reached 0 by the fourth digit. Further digits
                // are still consumed, so that the zone is found after them.
                int scale = 100;
                while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') {
                    ms += (text[end].unicode() - u'0') * scale;
                    scale /= 10;
                    ++end;
                }
                if (end == at + 1)
                    return std::nullopt;
                at = end;
            }
        }
        if (h > 23 || mi > 59 || sec > 59)
            return std::nullopt;
    }
    int offset = kIst;
    if (at < text.size()) {
        const auto zone = zoneOffset(text.mid(at));
        if (!zone)
            return std::nullopt;
        offset = *zone;
    }
    const qint64 days = date.toJulianDay() - kUnixEpochJulianDay;
    // The offset is subtracted to get from wall-clock time to UTC. "1970-01-02T05:30" without a
    // zone is 86400 + 19800 - 19800 seconds, so 86400000 ms.
    return (days * 86400 + h * 3600 + mi * 60 + sec - offset) * 1000 + ms;
}

QDate istDayOfMs(qint64 ms)
{
    const qint64 local = ms + qint64(kIst) * 1000;
    // Division in C++ rounds toward zero, which would put moments just before the epoch on the day
    // after theirs, so negative values are rounded down by hand: local = -1 gives -(86400000 /
    // 86400000) = day -1, 1969-12-31.
    const qint64 day = local >= 0 ? local / kMsPerDay : -((-local + kMsPerDay - 1) / kMsPerDay);
    return QDate::fromJulianDay(day + kUnixEpochJulianDay);
}

// The moment of an ISO 8601 text, one without a zone taken as India wall-clock time; forms
// the quick reader does not know go through Qt's.
std::optional<qint64> momentOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const auto ms = readIso(trimmed))
        return ms;
    const QDateTime moment = date_utils::parseMoment(trimmed);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toMSecsSinceEpoch();
}

// The process's key texts: blocks of a fixed size that never move, so that a text is read
// without a lock while others are added.
class KeyTextTable
{
public:
    static KeyTextTable &instance()
    {
        static KeyTextTable table;
        return table;
    }

    const QString &text(quint32 id) const
    {
        // The acquire pairs with the release in idOf(), so a block seen here has its strings
        // constructed. id must come from idOf(): a number not handed out yet may fall in a block
        // that is still null.
        const QString *block = m_blocks[id / kBlock].load(std::memory_order_acquire);
        return block[id % kBlock];
    }

    // Counts the empty text too, so it is 1 before any other text is added.
    quint32 size()
    {
        const std::lock_guard lock(m_mutex);
        return m_count;
    }

    // Equal texts get the same id, and an id is never reused or given another text, so ids can be
    // compared in place of the texts.
    quint32 idOf(const QString &text)
    {
        if (text.isEmpty())
            return 0;
        const std::lock_guard lock(m_mutex);
        const auto it = m_ids.constFind(text);
        if (it != m_ids.constEnd())
            return *it;
        // Ids run upward without gaps: id 2500 is slot 452 of block 2. The blocks hold 1024 *
        // 16384 = 16777216 ids, the empty text's included; beyond that the process is ended rather
        // than an id reused.
        const quint32 id = m_count;
        if (id / kBlock >= kBlocks)
            qFatal("Too many distinct lead key texts");
        // Relaxed is enough here, because blocks are added only under the mutex held now.
        QString *block = m_blocks[id / kBlock].load(std::memory_order_relaxed);
        if (!block) {
            m_owned.push_back(std::make_unique<QString[]>(kBlock));
            block = m_owned.back().get();
            m_blocks[id / kBlock].store(block, std::memory_order_release);
        }
        // The slot is filled before its id is returned, and not written again, which is what lets
        // text() read it without the lock.
        block[id % kBlock] = text;
        m_ids.insert(text, id);
        ++m_count;
        return id;
    }

private:
    static constexpr quint32 kBlock = 1024;
    static constexpr quint32 kBlocks = 16384;

    KeyTextTable()
    {
        // Number 0 is the empty text.
        m_owned.push_back(std::make_unique<QString[]>(kBlock));
        m_blocks[0].store(m_owned.back().get(), std::memory_order_release);
        m_count = 1;
    }

    std::mutex m_mutex;
    QHash<QString, quint32> m_ids;
    quint32 m_count = 0;
    std::array<std::atomic<QString *>, kBlocks> m_blocks{};
    std::vector<std::unique_ptr<QString[]>> m_owned;
};

// The process's key lists, each kept once and never moved or freed.
class KeyListTable
{
public:
    static KeyListTable &instance()
    {
        static KeyListTable table;
        return table;
    }

    const QStringList *copyOf(const QStringList &list)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_lists.constFind(list);
        if (it != m_lists.constEnd())
            return *it;
        // A deque's emplace_back leaves its elements where they are, so pointers handed out
        // earlier stay valid; a vector would move them as it grew.
        const QStringList *copy = &m_owned.emplace_back(list);
        m_lists.insert(list, copy);
        return copy;
    }

private:
    std::mutex m_mutex;
    QHash<QStringList, const QStringList *> m_lists;
    std::deque<QStringList> m_owned;
};

} // namespace

// An empty list is nullptr and takes no table entry. Order counts: two lists with the same texts
// in a different order are two copies.
const QStringList *LeadKeyList::copyOf(const QStringList &list)
{
    return list.isEmpty() ? nullptr : KeyListTable::instance().copyOf(list);
}

const QStringList &LeadKeyList::empty()
{
    static const QStringList none;
    return none;
}

LeadDay::LeadDay(QDate day)
{
    // Days beyond what 32 bits number (millions of years away) read as none.
    const qint64 jd = day.isValid() ? day.toJulianDay() : qint64(kNone);
    // An invalid date arrives as kNone and fails the first test, so m_day keeps its initial value.
    if (jd > kNone && jd <= std::numeric_limits<qint32>::max())
        m_day = qint32(jd);
}

// The process table's mutex is taken only the first time this pool meets a list; repeats are
// answered from the pool's own map.
LeadKeyList LeadKeyPool::keyList(const QStringList &list)
{
    if (list.isEmpty())
        return {};
    auto it = lists.constFind(list);
    if (it == lists.constEnd())
        it = lists.insert(list, LeadKeyList::copyOf(list));
    return LeadKeyList::fromCopy(*it);
}

const QString &LeadKeyText::text() const
{
    return KeyTextTable::instance().text(m_id);
}

quint32 LeadKeyText::tableSize()
{
    return KeyTextTable::instance().size();
}

quint32 LeadKeyText::idOf(const QString &text)
{
    return KeyTextTable::instance().idOf(text);
}

// Cached ids are those of the process table, so keys made through different pools, or through
// none, agree.
LeadKeyText LeadKeyPool::keyText(const QString &text)
{
    if (text.isEmpty())
        return {};
    const auto it = keyTexts.constFind(text);
    if (it != keyTexts.constEnd())
        return LeadKeyText::fromId(*it);
    const quint32 id = LeadKeyText::idOf(text);
    keyTexts.insert(text, id);
    return LeadKeyText::fromId(id);
}

// The day is the one in India, whatever zone the text names: "2024-01-31T20:00Z" is 01:30 there on
// 1 February. Unreadable text gives an invalid date.
QDate LeadRowKeys::istDay(const QString &text)
{
    const auto ms = momentOf(text);
    return ms ? istDayOfMs(*ms) : QDate();
}

// Only spaces, '-' and '+' are dropped, so "+91 12-34" becomes "911234"; other characters, such as
// brackets, stay.
QString LeadRowKeys::phoneSearchText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (!ch.isSpace() && ch != u'-' && ch != u'+')
            out.append(ch);
    }
    return out;
}

// Appends the lead's contact bytes to contacts and returns its keys. Where those bytes start is
// not set here: it is contacts.size() before the call.
LeadRowKeys LeadRowKeys::of(const Lead &lead, QByteArray &contacts, LeadKeyPool *pool)
{
    const auto key = [pool](const QString &text) {
        return pool ? pool->keyText(text) : LeadKeyText(text);
    };
    LeadRowKeys k;
    const QByteArray name = lead.name.toLower().toUtf8();
    const QByteArray phone = phoneSearchText(lead.phone).toUtf8();
    const QByteArray email = lead.email.value_or(QString()).toLower().toUtf8();
    k.nameSize = quint32(name.size());
    k.phoneSize = quint32(phone.size());
    // Sizes are in UTF-8 bytes after lowering, and the 2 is for the separating spaces. A 4-byte
    // name, a 10-byte phone and no email give 16, with the phone at offset 5; the append at the
    // end must keep this layout.
    k.contactSize = quint32(name.size() + phone.size() + email.size() + 2);
    QStringList products;
    for (const QString &p : lead.products) {
        const QString code = ProductOptions::canonical(p);
        if (!code.isEmpty())
            products.append(code);
    }
    const auto list = [pool](const QStringList &texts) {
        return pool ? pool->keyList(texts) : LeadKeyList(texts);
    };
    k.products = list(products);
    k.category = key(lead.leadCategory.value_or(QString()));
    k.source = key(lead.source.value_or(QString()));
    // An unset star is the empty text, which keeps it apart from a star of 0, "0".
    k.star = key(lead.leadStar ? QString::number(*lead.leadStar) : QString());
    k.label = key(lead.labelColor.value_or(QString()));
    k.clientType = key(lead.clientType);
    k.assignee = key(LeadFieldOptions::leadAssigneeName(lead.assignedUserName.value_or(QString())));
    k.tl = key(lead.assignedTlName.value_or(QString()));
    k.user = key(lead.assignedUserName.value_or(QString()));
    // Parsed once for both the day and the exact time; when unreadable, both keep their defaults.
    if (const auto created = momentOf(lead.createdAt)) {
        k.createdDay = LeadDay(istDayOfMs(*created));
        k.createdMs = *created;
    }
    k.followUpDay = LeadDay(istDay(lead.nextFollowUp.value_or(QString())));
    k.meetingDay = LeadDay(istDay(lead.nextMeetingAt.value_or(QString())));
    k.id = lead.id;
    k.status = key(lead.status);
    k.subKeys = list(StatusFilter::subKeysOf(lead));
    // campaignId is 0 when there is no campaign, so hasCampaign tells whether it means anything.
    k.hasCampaign = lead.campaign.has_value();
    k.campaignId = lead.campaign.value_or(0);
    k.numberCheckPending = lead.numberCheckPending;
    k.isNew = lead.isNew;
    // Last, so that contacts holds nothing of a lead whose keys were not made.
    contacts.append(name).append(' ').append(phone).append(' ').append(email);
    return k;
}

