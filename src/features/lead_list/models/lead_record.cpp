#include "features/lead_list/models/lead_record.h"

#include "core/register/parallel.h"
#include "core/register/string_pool.h"
#include "features/leads/models/lead.h"
#include "features/leads/services/lead_list_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// A record of item, or none when it is not a readable lead; its text is [at, at + size) of
// text.
LeadRecordPtr recordOf(const QJsonObject &item, const QByteArray &text, qsizetype at,
                       qsizetype size, LeadKeyPool &pool)
{
    try {
        const Lead lead = Lead::fromJson(item);
        auto r = std::make_shared<LeadRecord>();
        r->keys = LeadRowKeys::of(lead, &pool);
        r->keys.share(pool);
        r->text = text;
        r->at = quint32(at);
        r->size = quint32(size);
        return r;
    } catch (const std::exception &) {
        return nullptr;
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
        LeadRecordPtr r;
        if (v.isObject()) {
            const QByteArray text = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
            r = recordOf(v.toObject(), text, 0, text.size(), pool);
        }
        if (r)
            out.records.push_back(std::move(r));
        else
            ++out.skipped;
    }
    return out;
}

} // namespace

std::optional<Read> read(const QByteArray &body, QThreadPool *pool)
{
    // Offsets into the answer are 32-bit.
    if (body.size() > qsizetype(std::numeric_limits<quint32>::max()))
        return readWhole(body);
    const auto ranges = lead_list_reader::elements(body);
    if (!ranges)
        return readWhole(body);
    // The records keep their bytes in the answer itself; one that does not own its bytes is
    // copied once, so that no record outlives them.
    QByteArray text = body;
    if (!text.data_ptr().isMutable())
        text = QByteArray(body.constData(), body.size());
    const int count = int(ranges->size());
    std::vector<LeadRecordPtr> found(static_cast<std::size_t>(count));
    std::atomic<bool> broken{false};
    register_core::forEachChunk(
        count, register_core::chunkFor(count, 512),
        [&](int begin, int end) {
            LeadKeyPool texts;
            for (int i = begin; i < end && !broken.load(std::memory_order_relaxed); ++i) {
                const auto [offset, length] = (*ranges)[std::size_t(i)];
                const QByteArray element =
                    QByteArray::fromRawData(body.constData() + offset, length);
                const std::optional<QJsonObject> object =
                    lead_list_reader::elementObject(element, broken);
                if (!object)
                    continue;
                found[std::size_t(i)] = recordOf(*object, text, offset, length, texts);
            }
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
            LeadKeyPool texts;
            for (int i = begin; i < end; ++i) {
                auto r = std::make_shared<LeadRecord>(LeadRecord::of(leads.at(i)));
                r->keys.share(texts);
                out[std::size_t(i)] = std::move(r);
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
