/*
 * Cuts the text of a JSON array into byte ranges and parses single ranges on request.
 * jsonArrayItems() looks only at strings, brackets and commas, so a range can still hold malformed
 * JSON, which parseJsonItem() reports through ok. The ranges are offsets into the body as passed,
 * byte-order mark included, so they are of use only together with those same bytes.
 */
#include "core/register/json_items.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstring>

namespace register_core {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype skipBlanks(const char *data, qsizetype size, qsizetype pos)
{
    while (pos < size && isBlank(data[pos]))
        ++pos;
    return pos;
}

// The position after the string that opens at pos (on its '"'), or -1 when it never closes.
qsizetype skipString(const char *data, qsizetype size, qsizetype pos)
{
    ++pos;
    for (;;) {
        const void *quote = std::memchr(data + pos, '"', std::size_t(size - pos));
        if (!quote)
            return -1;
        const qsizetype at = static_cast<const char *>(quote) - data;
        // A quote is escaped when an odd number of backslashes stands before it: \" goes on with
        // the string, while \\" is an escaped backslash followed by the closing quote. The count
        // stops at pos, so it never reaches back past the opening quote.
        qsizetype slashes = 0;
        while (at - 1 - slashes >= pos && data[at - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return at + 1;
        pos = at + 1;
    }
}

} // namespace

bool isBlank(QByteArrayView text)
{
    // The white space QByteArray::trimmed() removes.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    });
}

std::optional<std::vector<JsonSpan>> jsonArrayItems(QByteArrayView body)
{
    const char *data = body.data();
    const qsizetype size = body.size();
    qsizetype pos = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;
    pos = skipBlanks(data, size, pos);
    if (pos >= size || data[pos] != '[')
        return std::nullopt;
    pos = skipBlanks(data, size, pos + 1);
    std::vector<JsonSpan> items;
    // "[]" needs its own branch because the loop below takes an empty item as a failure.
    if (pos < size && data[pos] == ']') {
        pos = skipBlanks(data, size, pos + 1);
        if (pos != size)
            return std::nullopt;
        return items;
    }
    // One item per turn: up to the ',' or ']' at the array's own depth.
    for (;;) {
        const qsizetype start = pos;
        int depth = 0;
        qsizetype end = -1;
        while (pos < size) {
            const char c = data[pos];
            if (c == '"') {
                // Strings are jumped over whole, so a bracket or comma inside one does not count.
                // pos already stands after the closing quote, hence the continue.
                pos = skipString(data, size, pos);
                if (pos < 0)
                    return std::nullopt;
                continue;
            }
            if (c == '{' || c == '[') {
                // Depth does not tell "{" from "[": in "[{]]" the item "{]" gets a range here and
                // fails when parsed.
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) {
                    if (c != ']')
                        return std::nullopt;
                    end = pos;
                    break;
                }
                --depth;
            } else if (c == ',' && depth == 0) {
                end = pos;
                break;
            }
            ++pos;
        }
        // The text ended before the array closed, as in "[1, 2".
        if (end < 0)
            return std::nullopt;
        qsizetype last = end;
        while (last > start && isBlank(data[last - 1]))
            --last;
        // Reached for "[1,,2]" and also for "[1,]", where the item after the last comma is empty.
        if (last == start)
            return std::nullopt; // an empty item
        // For [1, {"a":2}] the spans are offset 1 length 1, then offset 4 length 7.
        items.push_back({start, last - start});
        if (data[end] == ']') {
            pos = skipBlanks(data, size, end + 1);
            if (pos != size)
                return std::nullopt;
            return items;
        }
        pos = skipBlanks(data, size, end + 1);
    }
}

std::optional<QJsonObject> parseJsonItem(QByteArrayView item, bool *ok)
{
    QJsonParseError error{};
    if (!item.isEmpty() && item.front() == '{') {
        // fromRawData() borrows the bytes without copying, so item must stay alive and unchanged
        // during the parse.
        const QJsonDocument doc =
            QJsonDocument::fromJson(QByteArray::fromRawData(item.data(), item.size()), &error);
        *ok = error.error == QJsonParseError::NoError && doc.isObject();
        if (!*ok)
            return std::nullopt;
        return doc.object();
    }
    // Any other value is checked inside an array of its own.
    QByteArray wrapped;
    wrapped.reserve(item.size() + 2);
    wrapped.append('[').append(item.data(), item.size()).append(']');
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    *ok = error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1;
    return std::nullopt;
}

} // namespace register_core
