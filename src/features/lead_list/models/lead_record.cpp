#include "features/lead_list/models/lead_record.h"

#include "core/register/parallel.h"
#include "core/register/string_pool.h"
#include "features/leads/models/lead.h"
#include "features/leads/services/lead_list_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <limits>

LeadRecord LeadRecord::of(const Lead &lead)
{
    LeadRecord r;
    r.keys = LeadRowKeys::of(lead);
    r.text = QJsonDocument(lead.toJson()).toJson(QJsonDocument::Compact);
    r.size = quint32(r.text.size());
    return r;
}

Lead LeadRecord::lead() const
{
    try {
        const QByteArrayView bytes = json();
        return Lead::fromJson(
            QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size())).object());
    } catch (const std::exception &) {
        Lead bare;
        bare.id = keys.id;
        bare.status = keys.status;
        return bare;
    }
}

namespace lead_records {

namespace {

// Records of a few hundred leads of one answer, with their contact texts one after the other:
// the records' keys borrow them.
struct Part
{
    std::vector<LeadRecord> records;
    QByteArray contacts;
};

// The keys of item, or none when it is not a readable lead.
std::optional<LeadRowKeys> keysOf(const QJsonObject &item, LeadKeyPool &pool)
{
    try {
        return LeadRowKeys::of(Lead::fromJson(item), &pool);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Puts the records of part in into[k] (k = each record's place), their contacts moved into
// one text of the part.
void seal(const std::shared_ptr<Part> &part, const std::vector<std::size_t> &places,
          std::vector<LeadRecordPtr> &into)
{
    qsizetype bytes = 0;
    for (const LeadRecord &r : part->records)
        bytes += r.keys.contact.size();
    part->contacts.reserve(bytes);
    for (const LeadRecord &r : part->records)
        part->contacts.append(r.keys.contact);
    qsizetype at = 0;
    for (std::size_t k = 0; k < part->records.size(); ++k) {
        QByteArray &contact = part->records[k].keys.contact;
        const qsizetype size = contact.size();
        contact = QByteArray::fromRawData(part->contacts.constData() + at, size);
        at += size;
        into[places[k]] = LeadRecordPtr(part, &part->records[k]);
    }
}

// The whole body as one document, as small or odd answers were always read.
std::optional<Read> readWhole(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return std::nullopt;
    Read out;
    LeadKeyPool pool;
    for (const QJsonValue &v : doc.array()) {
        std::optional<LeadRowKeys> keys;
        if (v.isObject())
            keys = keysOf(v.toObject(), pool);
        if (!keys) {
            ++out.skipped;
            continue;
        }
        auto r = std::make_shared<LeadRecord>();
        r->keys = std::move(*keys);
        r->text = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
        r->size = quint32(r->text.size());
        out.records.push_back(std::move(r));
    }
    return out;
}

// The shown records by the hash of their bytes, for finding a lead's record by its bytes.
class ShownRecords
{
public:
    ShownRecords(const LeadRecords &records, QThreadPool *pool) : m_records(records)
    {
        const int count = int(records.size());
        m_byHash.resize(records.size());
        register_core::forEachChunk(
            count, register_core::chunkFor(count, 2048),
            [&](int begin, int end) {
                for (int i = begin; i < end; ++i)
                    m_byHash[std::size_t(i)] = {hashOf(records[std::size_t(i)]->json()),
                                                quint32(i)};
            },
            pool);
        std::sort(m_byHash.begin(), m_byHash.end());
    }

    // The shown record whose bytes are bytes; null when none.
    LeadRecordPtr find(QByteArrayView bytes) const
    {
        const std::size_t hash = hashOf(bytes);
        auto at = std::lower_bound(m_byHash.begin(), m_byHash.end(),
                                   std::pair<std::size_t, quint32>(hash, 0));
        for (; at != m_byHash.end() && at->first == hash; ++at) {
            const LeadRecordPtr &r = m_records[at->second];
            if (r->json() == bytes)
                return r;
        }
        return nullptr;
    }

private:
    static std::size_t hashOf(QByteArrayView bytes) { return qHash(bytes, 0); }

    const LeadRecords &m_records;
    std::vector<std::pair<std::size_t, quint32>> m_byHash;
};

} // namespace

std::optional<Read> read(const QByteArray &body, QThreadPool *pool, const LeadRecords &shown)
{
    // Offsets into the answer are 32-bit.
    if (body.size() > qsizetype(std::numeric_limits<quint32>::max()))
        return readWhole(body);
    const auto ranges = lead_list_reader::elements(body);
    if (!ranges)
        return readWhole(body);
    const int count = int(ranges->size());
    std::vector<LeadRecordPtr> found(static_cast<std::size_t>(count));
    // The leads unchanged since shown keep their records.
    std::atomic<int> kept{0};
    if (!shown.empty() && count > 0) {
        const ShownRecords byBytes(shown, pool);
        register_core::forEachChunk(
            count, register_core::chunkFor(count, 2048),
            [&](int begin, int end) {
                int here = 0;
                for (int i = begin; i < end; ++i) {
                    const auto [offset, length] = (*ranges)[std::size_t(i)];
                    found[std::size_t(i)] =
                        byBytes.find(QByteArrayView(body.constData() + offset, length));
                    here += found[std::size_t(i)] != nullptr;
                }
                kept.fetch_add(here, std::memory_order_relaxed);
            },
            pool);
    }
    // The records keep their bytes in the answer itself; one that does not own its bytes is
    // copied once, so that no record outlives them. When most leads (three in four) kept their
    // records, the others copy their own bytes instead and the answer can go; otherwise every
    // lead is read afresh, so that the records never hold the earlier answer beside this one.
    const bool ownTexts = 4 * qint64(kept.load()) >= 3 * qint64(count) && count > 0;
    if (!ownTexts && kept.load() > 0)
        std::fill(found.begin(), found.end(), nullptr);
    QByteArray text;
    if (!ownTexts) {
        text = body;
        if (!text.data_ptr().isMutable())
            text = QByteArray(body.constData(), body.size());
    }
    std::atomic<bool> broken{false};
    register_core::forEachChunk(
        count, register_core::chunkFor(count, 512),
        [&](int begin, int end) {
            LeadKeyPool texts;
            auto part = std::make_shared<Part>();
            // Room for the leads of this range that have no record yet.
            const std::size_t fresh =
                std::size_t(std::count(found.begin() + begin, found.begin() + end, nullptr));
            part->records.reserve(fresh);
            std::vector<std::size_t> places;
            places.reserve(fresh);
            for (int i = begin; i < end && !broken.load(std::memory_order_relaxed); ++i) {
                if (found[std::size_t(i)])
                    continue;
                const auto [offset, length] = (*ranges)[std::size_t(i)];
                const QByteArray element =
                    QByteArray::fromRawData(body.constData() + offset, length);
                const std::optional<QJsonObject> object =
                    lead_list_reader::elementObject(element, broken);
                if (!object)
                    continue;
                std::optional<LeadRowKeys> keys = keysOf(*object, texts);
                if (!keys)
                    continue;
                LeadRecord &r = part->records.emplace_back();
                r.keys = std::move(*keys);
                if (ownTexts) {
                    r.text = QByteArray(element.constData(), element.size());
                } else {
                    r.text = text;
                    r.at = quint32(offset);
                }
                r.size = quint32(length);
                places.push_back(std::size_t(i));
            }
            seal(part, places, found);
        },
        pool);
    if (broken)
        return readWhole(body);
    Read out;
    out.records.reserve(std::size_t(count));
    for (LeadRecordPtr &slot : found) {
        if (slot)
            out.records.push_back(std::move(slot));
        else
            ++out.skipped;
    }
    return out;
}

LeadRecords of(const QList<Lead> &leads, QThreadPool *pool)
{
    LeadRecords out(std::size_t(leads.size()));
    const int count = int(leads.size());
    register_core::forEachChunk(
        count, register_core::chunkFor(count, 512),
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                out[std::size_t(i)] = std::make_shared<LeadRecord>(LeadRecord::of(leads.at(i)));
            }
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
