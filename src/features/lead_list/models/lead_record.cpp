#include "features/lead_list/models/lead_record.h"

#include "core/register/parallel.h"
#include "core/register/string_pool.h"
#include "features/leads/models/lead.h"
#include "features/leads/services/lead_list_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDeadlineTimer>
#include <QtEndian>
#include <QMutex>
#include <QWaitCondition>
#include <deque>
#include <algorithm>
#include <atomic>
#include <limits>
#include <zlib.h>

namespace {

quint32 hashOf(QByteArrayView bytes)
{
    return quint32(qHash(bytes, 0));
}

// A packed block: the size of its bytes (4 bytes, little-endian), then the bytes as one zlib
// stream. Each thread packs and unpacks with a stream of its own, kept: making one takes a
// few hundred KiB, whose freeing would hand pages back to the system (and stall every core
// while their mappings are dropped) block after block.
class Packer
{
public:
    Packer() { m_ok = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Packer()
    {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    Packer(const Packer &) = delete;
    Packer &operator=(const Packer &) = delete;

    // The packed block of bytes; empty when zlib fails.
    QByteArray pack(QByteArrayView bytes)
    {
        if (!m_ok || deflateReset(&m_stream) != Z_OK)
            return {};
        const auto size = quint32(bytes.size());
        QByteArray out(qsizetype(4 + deflateBound(&m_stream, uLong(size))), Qt::Uninitialized);
        qToLittleEndian(size, out.data());
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        m_stream.avail_in = uInt(size);
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data() + 4);
        m_stream.avail_out = uInt(out.size() - 4);
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return {};
        out.truncate(qsizetype(4 + m_stream.total_out));
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

class Unpacker
{
public:
    Unpacker() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~Unpacker()
    {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    Unpacker(const Unpacker &) = delete;
    Unpacker &operator=(const Unpacker &) = delete;

    // The bytes of a packed block; empty when it does not unpack to the size it names.
    QByteArray unpack(QByteArrayView block)
    {
        if (!m_ok || block.size() < 4 || inflateReset(&m_stream) != Z_OK)
            return {};
        const auto size = qFromLittleEndian<quint32>(block.data());
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.data() + 4));
        m_stream.avail_in = uInt(block.size() - 4);
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
        m_stream.avail_out = uInt(size);
        if (inflate(&m_stream, Z_FINISH) != Z_STREAM_END || m_stream.total_out != size)
            return {};
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

// The blocks a thread unpacked lately, newest first, each with a copy of its packed bytes: a
// block is found by its place and its bytes, so that a text gone and another at its address
// is never taken for it.
struct Unpacked
{
    const char *at = nullptr;
    QByteArray packed;
    QByteArray bytes;
};
constexpr std::size_t kUnpackedKept = 16;

const QByteArray &unpacked(const QByteArray &text, quint32 at, quint32 size)
{
    static const QByteArray none;
    if (qsizetype(at) + qsizetype(size) > text.size())
        return none;
    thread_local std::vector<Unpacked> recent;
    thread_local Unpacker unpacker;
    const QByteArrayView block(text.constData() + at, size);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        if (recent[i].at == block.data() && QByteArrayView(recent[i].packed) == block) {
            if (i > 0)
                std::rotate(recent.begin(), recent.begin() + qsizetype(i),
                            recent.begin() + qsizetype(i) + 1);
            return recent.front().bytes;
        }
    }
    if (recent.size() == kUnpackedKept)
        recent.pop_back();
    recent.insert(recent.begin(), Unpacked{block.data(), block.toByteArray(), unpacker.unpack(block)});
    return recent.front().bytes;
}

} // namespace

QByteArray LeadRecord::json() const
{
    if (!text)
        return {};
    const QByteArray &from = packed() ? unpacked(*text, blockAt, blockSize) : *text;
    if (at == 0 && qsizetype(size) == from.size())
        return from;
    if (qsizetype(at) + qsizetype(size) > from.size())
        return {};
    return QByteArray(from.constData() + at, size);
}


Lead LeadRecord::lead() const
{
    try {
        return Lead::fromJson(QJsonDocument::fromJson(json()).object());
    } catch (const std::exception &) {
        Lead bare;
        bare.id = keys.id;
        bare.status = keys.status;
        return bare;
    }
}

namespace lead_records {

namespace {

// Records of a few hundred leads of one answer (or of one lead), with their texts: the
// records' bytes (see LeadRecord::text) and their contact texts one after the other, in the
// records' order (see LeadRowKeys::contact).
struct Part
{
    std::vector<LeadRecord> records;
    QByteArray text;
    QByteArray contacts;
};

// Points the keys of part's records at their contacts, in order.
void pointContacts(Part &part)
{
    const char *at = part.contacts.constData();
    for (LeadRecord &r : part.records) {
        r.keys.contactData = at;
        at += r.keys.contactSize;
    }
}

// The keys of item, or none when it is not a readable lead.
std::optional<LeadRowKeys> keysOf(const QJsonObject &item, LeadKeyPool &pool,
                                  QByteArray &contacts)
{
    try {
        return LeadRowKeys::of(Lead::fromJson(item), contacts, &pool);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The records' texts (plain, each its bytes [at, at + size) of its text) packed in blocks of
// this many leads, each block compressed once (see Packer), all of them in one text the
// records share.
constexpr std::size_t kBlockLeads = 32;

void pack(Part &part)
{
    std::vector<LeadRecord> &records = part.records;
    std::vector<QByteArray> blocks;
    blocks.reserve((records.size() + kBlockLeads - 1) / kBlockLeads);
    qsizetype total = 0;
    QByteArray block;
    for (std::size_t begin = 0; begin < records.size(); begin += kBlockLeads) {
        const std::size_t end = std::min(records.size(), begin + kBlockLeads);
        block.clear();
        for (std::size_t i = begin; i < end; ++i)
            block.append(records[i].text->constData() + records[i].at, records[i].size);
        thread_local Packer packer;
        blocks.push_back(packer.pack(block));
        if (blocks.back().isEmpty())
            return; // left plain
        total += blocks.back().size();
    }
    // One allocation for the part's blocks, made once the others are done with.
    QByteArray text;
    text.reserve(total);
    for (const QByteArray &b : blocks)
        text.append(b);
    quint32 blockAt = 0;
    part.text = text;
    for (std::size_t begin = 0, k = 0; begin < records.size(); begin += kBlockLeads, ++k) {
        const std::size_t end = std::min(records.size(), begin + kBlockLeads);
        const auto blockSize = quint32(blocks[k].size());
        quint32 at = 0;
        for (std::size_t i = begin; i < end; ++i) {
            LeadRecord &r = records[i];
            r.text = &part.text;
            r.at = at;
            r.blockAt = blockAt;
            r.blockSize = blockSize;
            at += r.size;
        }
        blockAt += blockSize;
    }
}

// Packs the texts of part's records, points their keys at their contacts and gives the
// records, in order, as pointers that keep the part.
std::vector<LeadRecordPtr> seal(const std::shared_ptr<Part> &part)
{
    pack(*part);
    part->contacts.squeeze();
    pointContacts(*part);
    std::vector<LeadRecordPtr> out;
    out.reserve(part->records.size());
    for (LeadRecord &r : part->records)
        out.push_back(LeadRecordPtr(part, &r));
    return out;
}

// The shown records by the hash of their bytes, for finding a lead's record by its bytes.
class ShownRecords
{
public:
    explicit ShownRecords(const LeadRecords &records) : m_records(records)
    {
        m_byHash.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            m_byHash.emplace_back(records[i]->hash, quint32(i));
        std::sort(m_byHash.begin(), m_byHash.end());
    }

    // The place among the shown records of the one whose bytes are bytes; none when none.
    std::optional<quint32> find(QByteArrayView bytes) const
    {
        const quint32 hash = hashOf(bytes);
        auto at = std::lower_bound(m_byHash.begin(), m_byHash.end(),
                                   std::pair<quint32, quint32>(hash, 0));
        for (; at != m_byHash.end() && at->first == hash; ++at) {
            const LeadRecord &r = *m_records[at->second];
            if (qsizetype(r.size) == bytes.size() && QByteArrayView(r.json()) == bytes)
                return at->second;
        }
        return std::nullopt;
    }

private:
    const LeadRecords &m_records;
    std::vector<std::pair<quint32, quint32>> m_byHash;
};

// Leads of the answer not read yet: their bytes one after the other.
struct Pending
{
    QByteArray text;
    std::vector<std::pair<quint32, quint32>> ranges; // (offset, length) in text
    std::vector<std::size_t> places;                 // each lead's place in the answer
};

// A part read: its records and their places in the answer.
struct PartRead
{
    std::vector<std::size_t> places;
    std::vector<LeadRecordPtr> records;
};

// The parts waiting for a thread, and those read, shared with the pool's tasks.
struct Work
{
    QMutex lock;
    QWaitCondition idle;
    std::deque<Pending> queue;
    int running = 0;
    std::vector<PartRead> read;
    std::atomic<bool> broken{false};

    // Reads the next waiting part; false when none waits.
    bool runNext()
    {
        Pending pending;
        {
            QMutexLocker locked(&lock);
            if (queue.empty())
                return false;
            pending = std::move(queue.front());
            queue.pop_front();
            ++running;
        }
        PartRead done = readPart(pending);
        QMutexLocker locked(&lock);
        read.push_back(std::move(done));
        if (--running == 0 && queue.empty())
            idle.wakeAll();
        return true;
    }

    PartRead readPart(const Pending &pending)
    {
        LeadKeyPool texts;
        auto part = std::make_shared<Part>();
        part->records.reserve(pending.ranges.size());
        part->text = pending.text; // until packed
        part->contacts.reserve(qsizetype(pending.ranges.size()) * 48);
        PartRead out;
        out.places.reserve(pending.ranges.size());
        for (std::size_t k = 0; k < pending.ranges.size(); ++k) {
            if (broken.load(std::memory_order_relaxed))
                return {};
            const auto [offset, length] = pending.ranges[k];
            const QByteArray element =
                QByteArray::fromRawData(pending.text.constData() + offset, length);
            const std::optional<QJsonObject> object =
                lead_list_reader::elementObject(element, broken);
            if (!object)
                continue;
            std::optional<LeadRowKeys> keys = keysOf(*object, texts, part->contacts);
            if (!keys)
                continue;
            LeadRecord &r = part->records.emplace_back();
            r.keys = std::move(*keys);
            r.text = &part->text;
            r.at = offset;
            r.size = length;
            r.hash = hashOf(element);
            out.places.push_back(pending.places[k]);
        }
        out.records = seal(part);
        return out;
    }
};

// Records of their own for records that hold another answer's texts: the same keys and bytes,
// in parts with texts of their own.
void copyRecords(std::vector<LeadRecordPtr> &records, QThreadPool *pool)
{
    const int count = int(records.size());
    register_core::forEachChunk(
        count, register_core::chunkFor(count, 512),
        [&](int begin, int end) {
            auto part = std::make_shared<Part>();
            part->records.reserve(std::size_t(end - begin));
            qsizetype bytes = 0;
            qsizetype contacts = 0;
            for (int i = begin; i < end; ++i) {
                bytes += records[std::size_t(i)]->size;
                contacts += records[std::size_t(i)]->keys.contactSize;
            }
            QByteArray &text = part->text;
            text.reserve(bytes);
            part->contacts.reserve(contacts);
            for (int i = begin; i < end; ++i) {
                const LeadRecord &was = *records[std::size_t(i)];
                LeadRecord &r = part->records.emplace_back();
                r.keys = was.keys; // its contact pointed at this part's when sealed
                r.text = &text;
                r.at = quint32(text.size());
                r.size = was.size;
                r.hash = was.hash;
                text.append(was.json());
                part->contacts.append(was.keys.contact());
            }
            std::vector<LeadRecordPtr> sealed = seal(part);
            for (int i = begin; i < end; ++i)
                records[std::size_t(i)] = std::move(sealed[std::size_t(i - begin)]);
        },
        pool);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A part is handed to the pool at this many leads or bytes.
constexpr std::size_t kPartLeads = 1024;
constexpr qsizetype kPartBytes = 320 * 1024;

} // namespace

struct Stream::State
{
    // Where the answer's text is: before its array, inside it, after it, or not one array.
    enum class Stage { Before, Items, After, Bad };

    LeadRecords shown;
    QThreadPool *pool = nullptr;
    // The shown records to come from giveShown(), while expecting.
    QMutex shownLock;
    QWaitCondition shownGiven;
    bool expecting = false;
    std::optional<ShownRecords> byBytes;
    std::shared_ptr<Work> work = std::make_shared<Work>();

    Stage stage = Stage::Before;
    int leading = 0; // bytes of a byte order mark that opens the answer; -1 past it
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    bool inElement = false;
    bool afterComma = false;
    qsizetype elementAt = 0; // where the element being read starts in pending.text
    std::size_t count = 0;   // elements so far
    Pending pending;
    // The leads that keep a shown record: (place in the answer, place among the shown).
    std::vector<std::pair<quint32, quint32>> kept;

    void startPart()
    {
        pending.text.reserve(kPartBytes + 4096);
        pending.ranges.reserve(kPartLeads);
        pending.places.reserve(kPartLeads);
    }

    void handOver()
    {
        if (pending.ranges.empty())
            return;
        // The part's text is kept as long as its records: no room left over.
        if (pending.text.capacity() - pending.text.size() > 1024)
            pending.text.squeeze();
        {
            QMutexLocker locked(&work->lock);
            work->queue.push_back(std::move(pending));
        }
        pending = Pending();
        const std::shared_ptr<Work> shared = work;
        QThreadPool *to = pool ? pool : QThreadPool::globalInstance();
        const bool background = to == register_core::backgroundPool();
        to->start([shared, background] {
            if (background)
                register_core::enterBackgroundThread();
            shared->runNext();
        });
    }

    // The element in pending.text from elementAt on is complete.
    void endElement()
    {
        qsizetype end = pending.text.size();
        while (end > elementAt && isSpace(pending.text.at(end - 1)))
            --end;
        const qsizetype length = end - elementAt;
        const std::size_t place = count++;
        if (byBytes) {
            const QByteArrayView bytes(pending.text.constData() + elementAt, length);
            if (const std::optional<quint32> same = byBytes->find(bytes)) {
                if (kept.capacity() == 0)
                    kept.reserve(shown.size());
                kept.emplace_back(quint32(place), *same);
                pending.text.truncate(elementAt);
                return;
            }
        }
        pending.text.truncate(end);
        pending.ranges.emplace_back(quint32(elementAt), quint32(length));
        pending.places.push_back(place);
        if (pending.ranges.size() >= kPartLeads || pending.text.size() >= kPartBytes)
            handOver();
    }

    void feed(const char *text, qsizetype size)
    {
        qsizetype i = 0;
        if (stage == Stage::Before) {
            static constexpr uchar kMark[] = {0xEF, 0xBB, 0xBF}; // UTF-8 byte order mark
            for (; i < size; ++i) {
                const uchar c = uchar(text[i]);
                if (leading >= 0 && leading < 3 && c == kMark[leading]) {
                    ++leading;
                    continue;
                }
                // A mark begun is whole, and comes first.
                if (leading > 0 && leading < 3) {
                    stage = Stage::Bad;
                    return;
                }
                leading = -1;
                if (isSpace(char(c)))
                    continue;
                if (c != '[') {
                    stage = Stage::Bad;
                    return;
                }
                stage = Stage::Items;
                ++i;
                break;
            }
        }
        if (stage == Stage::Items) {
            qsizetype run = inElement ? i : -1; // the element's bytes in this chunk start here
            for (; i < size; ++i) {
                const char c = text[i];
                if (inString) {
                    if (escaped)
                        escaped = false;
                    else if (c == '\\')
                        escaped = true;
                    else if (c == '"')
                        inString = false;
                    continue;
                }
                if (depth == 0 && (c == ',' || c == ']')) {
                    if (!inElement) {
                        // "[]" is the only place an element may be missing.
                        if (c == ']' && count == 0 && !afterComma) {
                            stage = Stage::After;
                            ++i;
                            break;
                        }
                        stage = Stage::Bad;
                        return;
                    }
                    pending.text.append(text + run, i - run);
                    inElement = false;
                    run = -1;
                    endElement();
                    afterComma = c == ',';
                    if (c == ']') {
                        stage = Stage::After;
                        ++i;
                        break;
                    }
                    continue;
                }
                if (isSpace(c))
                    continue;
                if (!inElement) {
                    inElement = true;
                    run = i;
                    if (pending.text.capacity() == 0)
                        startPart();
                    elementAt = pending.text.size();
                }
                if (c == '"') {
                    inString = true;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth < 0) {
                        stage = Stage::Bad;
                        return;
                    }
                }
            }
            if (stage == Stage::Items && inElement)
                pending.text.append(text + run, size - run);
        }
        if (stage == Stage::After) {
            for (; i < size; ++i) {
                if (!isSpace(text[i])) {
                    stage = Stage::Bad;
                    return;
                }
            }
        }
    }

    // Leaves the parts not started yet and waits for the others.
    void settle()
    {
        while (work->runNext()) {
        }
        QMutexLocker locked(&work->lock);
        while (work->running > 0 || !work->queue.empty())
            work->idle.wait(&work->lock);
    }
};

Stream::Stream(LeadRecords shown, QThreadPool *pool) : d(std::make_unique<State>())
{
    d->shown = std::move(shown);
    d->pool = pool;
}

Stream::~Stream()
{
    // Parts still waiting are left unread; those being read end on their own.
    QMutexLocker locked(&d->work->lock);
    d->work->queue.clear();
}

void Stream::expectShown()
{
    QMutexLocker locked(&d->shownLock);
    d->expecting = true;
}

void Stream::giveShown(LeadRecords shown)
{
    QMutexLocker locked(&d->shownLock);
    if (!d->expecting)
        return; // waited out: read without them
    d->shown = std::move(shown);
    d->expecting = false;
    d->shownGiven.wakeAll();
}

void Stream::feed(QByteArrayView bytes)
{
    if (d->stage == State::Stage::Bad || bytes.isEmpty())
        return;
    {
        QMutexLocker locked(&d->shownLock);
        const QDeadlineTimer deadline(std::chrono::seconds(5));
        while (d->expecting && d->shownGiven.wait(&d->shownLock, deadline)) {
        }
        d->expecting = false;
    }
    if (!d->shown.empty() && !d->byBytes)
        d->byBytes.emplace(d->shown);
    d->feed(bytes.data(), bytes.size());
}

std::optional<Read> Stream::finish()
{
    State &s = *d;
    if (s.stage != State::Stage::After) {
        {
            QMutexLocker locked(&s.work->lock);
            s.work->queue.clear();
        }
        s.settle();
        return std::nullopt;
    }
    s.handOver();
    s.settle();
    if (s.work->broken)
        return std::nullopt;
    s.byBytes.reset();

    Read out;
    LeadRecords &found = out.records;
    found.resize(s.count);
    const std::size_t kept = s.kept.size();
    if (kept > 0 && 4 * kept < 3 * s.count) {
        std::vector<LeadRecordPtr> copies;
        copies.reserve(kept);
        for (const auto &[place, shown] : s.kept)
            copies.push_back(s.shown[shown]);
        copyRecords(copies, s.pool);
        for (std::size_t k = 0; k < kept; ++k)
            found[s.kept[k].first] = std::move(copies[k]);
    } else {
        for (const auto &[place, shown] : s.kept)
            found[place] = s.shown[shown];
    }
    // The shown records go, but for those kept.
    std::vector<std::pair<quint32, quint32>>().swap(s.kept);
    LeadRecords().swap(s.shown);
    for (PartRead &part : s.work->read) {
        for (std::size_t k = 0; k < part.places.size(); ++k)
            found[part.places[k]] = std::move(part.records[k]);
    }
    std::vector<PartRead>().swap(s.work->read);
    // The leads left out leave no gap.
    const auto end = std::remove(found.begin(), found.end(), nullptr);
    out.skipped = int(found.end() - end);
    found.erase(end, found.end());
    return out;
}

std::optional<Read> read(const QByteArray &body, QThreadPool *pool, const LeadRecords &shown)
{
    Stream stream(shown, pool);
    stream.feed(body);
    return stream.finish();
}

LeadRecords of(const QList<Lead> &leads, QThreadPool *pool)
{
    LeadRecords out(std::size_t(leads.size()));
    const int count = int(leads.size());
    register_core::forEachChunk(
        count, register_core::chunkFor(count, 512),
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                out[std::size_t(i)] = LeadRecord::of(leads.at(i));
        },
        pool);
    return out;
}

QList<Lead> leadsOf(const LeadRecords &records)
{
    QList<Lead> out;
    out.reserve(qsizetype(records.size()));
    for (const LeadRecordPtr &r : records)
        out.append(r->lead());
    return out;
}

} // namespace lead_records

LeadRecordPtr LeadRecord::of(const Lead &lead)
{
    auto part = std::make_shared<lead_records::Part>();
    part->records.reserve(1);
    // The contact's bytes, as near as their characters tell (most are one byte each).
    part->contacts.reserve(lead.name.size() + lead.phone.size() +
                           lead.email.value_or(QString()).size() + 8);
    LeadRecord &r = part->records.emplace_back();
    r.keys = LeadRowKeys::of(lead, part->contacts);
    part->text = QJsonDocument(lead.toJson()).toJson(QJsonDocument::Compact);
    r.text = &part->text;
    r.size = quint32(part->text.size());
    r.hash = hashOf(part->text);
    lead_records::pointContacts(*part);
    return LeadRecordPtr(part, &r);
}
