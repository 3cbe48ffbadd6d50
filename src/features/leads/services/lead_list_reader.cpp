/*
 * Cuts a JSON array text into element ranges and reads them in parallel into one list of leads.
 * elements finds only the borders and checks no grammar inside an element; elementObject does the
 * real parse on the workers. If the cut fails, or a worker meets text that is not JSON, read drops
 * the partial work and parses the whole body as one document, so that slower path has the last
 * word on whether the answer is valid.
 */
#include "features/leads/services/lead_list_reader.h"

#include "core/register/parallel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <atomic>

namespace lead_list_reader {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The whole body as one document, as small or odd answers were always read.
std::optional<json::ListResult<Lead>> readWhole(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return std::nullopt;
    return json::readList<Lead>(doc.array());
}

} // namespace

std::optional<QJsonObject> elementObject(const QByteArray &element, std::atomic<bool> &broken)
{
    // front() needs at least one byte; elements guarantees it, since a range starts at a non-space
    // character.
    if (element.front() != '{') {
        // Not an object: left out, once it is known to be JSON at all.
        const QByteArray wrapped = '[' + element + ']';
        // QJsonDocument takes only an array or object at the top, so a scalar is tested inside
        // brackets: 12 becomes [12] and is merely left out, while nul fails and sets broken.
        if (!QJsonDocument::fromJson(wrapped).isArray())
            broken = true;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(element, &error);
    if (error.error != QJsonParseError::NoError) {
        broken = true;
        return std::nullopt;
    }
    return doc.object();
}

// Walks the bytes once, tracking strings and bracket depth. For [{"a":1}, 2] it gives (1, 7) and
// (10, 1): offsets count from the start of body, and spaces around an element are outside its
// range.
std::optional<std::vector<std::pair<qsizetype, qsizetype>>> elements(const QByteArray &body)
{
    const char *text = body.constData();
    const qsizetype size = body.size();
    qsizetype i = 0;
    while (i < size && isSpace(text[i]))
        ++i;
    if (i >= size || text[i] != '[')
        return std::nullopt;
    ++i;
    std::vector<std::pair<qsizetype, qsizetype>> out;
    int depth = 0;
    bool inString = false;
    qsizetype start = -1;
    bool closed = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            if (start < 0)
                start = i;
            continue;
        }
        // Must come before the depth count below: at depth 0 a "]" closes the outer array, whose
        // own "[" was never counted.
        if (depth == 0 && (c == ',' || c == ']')) {
            qsizetype end = i;
            while (end > start && start >= 0 && isSpace(text[end - 1]))
                --end;
            if (start < 0) {
                // "[]" is the only place an element may be missing.
                if (c == ']' && out.empty()) {
                    closed = true;
                    ++i;
                    break;
                }
                // A comma with nothing before it, as in [,1] or [1,], is not valid JSON.
                return std::nullopt;
            }
            out.emplace_back(start, end - start);
            start = -1;
            if (c == ']') {
                closed = true;
                ++i;
                break;
            }
            continue;
        }
        if (isSpace(c))
            continue;
        if (start < 0)
            start = i;
        // Both kinds of bracket share one counter, so {] passes here; the parse of that element
        // then sets broken.
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth < 0)
                return std::nullopt;
        }
    }
    // A body cut short ends without the outer "]" and is refused here.
    if (!closed || inString)
        return std::nullopt;
    for (; i < size; ++i) {
        if (!isSpace(text[i]))
            return std::nullopt;
    }
    return out;
}

std::optional<json::ListResult<Lead>> read(const QByteArray &body)
{
    const auto ranges = elements(body);
    if (!ranges)
        return readWhole(body);
    const int count = int(ranges->size());
    json::ListResult<Lead> result;
    // Each part writes its own slots; the leads left out are dropped at the end.
    result.items.resize(count);
    // data() detaches the list once, before the parts start; they write through the plain pointer
    // and never touch the shared container.
    Lead *into = result.items.data();
    // One char per lead, not vector<bool>, whose packed bits would make neighbouring parts write
    // the same byte.
    std::vector<char> kept(std::size_t(count), 0);
    std::atomic<bool> broken{false};
    register_core::forEachChunk(
        count, register_core::chunkFor(count, 512),
        [&](int begin, int end) {
            register_core::enterBackgroundThread();
            // One pool per part, so sharing texts needs no lock.
            TextPool texts;
            for (int i = begin; i < end && !broken.load(std::memory_order_relaxed); ++i) {
                const auto [offset, length] = (*ranges)[std::size_t(i)];
                // Points into body without copying; body outlives the parts because read holds it
                // until they are done.
                const QByteArray element =
                    QByteArray::fromRawData(body.constData() + offset, length);
                const std::optional<QJsonObject> object = elementObject(element, broken);
                if (!object)
                    continue;
                try {
                    Lead &lead = into[i];
                    lead = Lead::fromJson(*object);
                    texts.share(lead);
                    // Set last: a lead that throws on the way stays 0 and is counted as skipped.
                    kept[std::size_t(i)] = 1;
                } catch (const std::exception &) {
                }
            }
        },
        register_core::backgroundPool());
    if (broken)
        return readWhole(body);
    // Closes the gaps in order: with kept 1, 0, 1 the third lead moves to slot 1, skipped is 1 and
    // the list shrinks to 2.
    qsizetype to = 0;
    for (int i = 0; i < count; ++i) {
        if (!kept[std::size_t(i)]) {
            ++result.skipped;
            continue;
        }
        if (to != i)
            result.items[to] = std::move(result.items[i]);
        ++to;
    }
    result.items.resize(to);
    return result;
}

void TextPool::share(QString &text)
{
    if (text.isEmpty())
        return;
    // Assigning the stored QString makes both share one buffer; the text's own copy is then
    // released.
    const auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd())
        text = *it;
    else
        m_texts.insert(text);
}

void TextPool::share(std::optional<QString> &text)
{
    if (text)
        share(*text);
}

void TextPool::share(Lead &lead)
{
    share(lead.status);
    share(lead.clientType);
    share(lead.associateName);
    share(lead.associateBaCode);
    share(lead.occupation);
    share(lead.city);
    share(lead.state);
    share(lead.leadCategory);
    share(lead.source);
    for (QString &product : lead.products)
        share(product);
    share(lead.assignedTlName);
    share(lead.assignedUserName);
    share(lead.closedByName);
    share(lead.nextFollowUp);
    share(lead.labelColor);
    share(lead.campaignName);
    share(lead.contactOutcome);
    share(lead.engagedProduct);
    share(lead.prospectProduct);
    share(lead.lostProduct);
}

} // namespace lead_list_reader
