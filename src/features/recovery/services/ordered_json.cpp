/*
 * Reads JSON text into a tree of OrderedJson values by recursive descent, with a cursor that moves
 * forward over the text. Braces, brackets, colons and commas are handled here, while strings,
 * numbers and literals are cut out and passed to QJsonDocument, so escapes and number formats
 * follow Qt's rules. A failure at any depth passes up through readValue as an empty optional, so
 * parse() gives the whole tree or nothing, and member() then looks keys up in that tree.
 */
#include "features/recovery/services/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Bounds the recursion of readValue, so deeply nested text cannot exhaust the stack. The outermost
// value has depth 0; a value at depth 64 is still read, one at depth 65 fails the parse.
constexpr int kOrderedJsonMaxDepth = 64;

class OrderedJsonReader
{
public:
    explicit OrderedJsonReader(const QByteArray &text) : m_text(text) {}

    std::optional<OrderedJson> document()
    {
        auto value = readValue(0);
        skipBlank();
        // Text left after the first value fails the parse: "{} x" gives nothing.
        if (!value || m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipBlank()
    {
        while (m_pos < m_text.size() && QByteArrayView(" \t\r\n").contains(m_text.at(m_pos)))
            ++m_pos;
    }

    // A scalar token handed to Qt's own reader inside a one-element array.
    std::optional<QJsonValue> scalarToken(qsizetype end)
    {
        const QByteArray token = m_text.mid(m_pos, end - m_pos);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson("[" + token + "]", &error);
        // The size check catches an empty token, as after the comma in "[1,]": it becomes "[]",
        // which Qt accepts but which holds no value.
        if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
            return std::nullopt;
        m_pos = end;
        return doc.array().first();
    }

    std::optional<QJsonValue> readString()
    {
        qsizetype i = m_pos + 1;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string. When the text stops right after a backslash, i lands past the end, which the >=
        // below covers.
        while (i < m_text.size() && m_text.at(i) != '"')
            i += m_text.at(i) == '\\' ? 2 : 1;
        if (i >= m_text.size())
            return std::nullopt;
        return scalarToken(i + 1);
    }

    std::optional<OrderedJson> readValue(int depth)
    {
        if (depth > kOrderedJsonMaxDepth)
            return std::nullopt;
        skipBlank();
        if (m_pos >= m_text.size())
            return std::nullopt;
        const char c = m_text.at(m_pos);
        OrderedJson out;
        if (c == '{') {
            out.kind = OrderedJson::Kind::Object;
            ++m_pos;
            skipBlank();
            if (m_pos < m_text.size() && m_text.at(m_pos) == '}') {
                ++m_pos;
                return out;
            }
            while (true) {
                skipBlank();
                if (m_pos >= m_text.size() || m_text.at(m_pos) != '"')
                    return std::nullopt;
                const auto key = readString();
                if (!key)
                    return std::nullopt;
                skipBlank();
                if (m_pos >= m_text.size() || m_text.at(m_pos) != ':')
                    return std::nullopt;
                ++m_pos;
                auto value = readValue(depth + 1);
                if (!value)
                    return std::nullopt;
                // A repeated key is kept as a further entry, not merged.
                out.members.append({key->toString(), *value});
                skipBlank();
                if (m_pos < m_text.size() && m_text.at(m_pos) == ',') {
                    ++m_pos;
                    continue;
                }
                if (m_pos < m_text.size() && m_text.at(m_pos) == '}') {
                    ++m_pos;
                    return out;
                }
                return std::nullopt;
            }
        }
        if (c == '[') {
            out.kind = OrderedJson::Kind::Array;
            ++m_pos;
            skipBlank();
            if (m_pos < m_text.size() && m_text.at(m_pos) == ']') {
                ++m_pos;
                return out;
            }
            while (true) {
                auto value = readValue(depth + 1);
                if (!value)
                    return std::nullopt;
                out.items.append(*value);
                skipBlank();
                if (m_pos < m_text.size() && m_text.at(m_pos) == ',') {
                    ++m_pos;
                    continue;
                }
                if (m_pos < m_text.size() && m_text.at(m_pos) == ']') {
                    ++m_pos;
                    return out;
                }
                return std::nullopt;
            }
        }
        if (c == '"') {
            const auto s = readString();
            if (!s)
                return std::nullopt;
            out.scalar = *s;
            return out;
        }
        qsizetype end = m_pos;
        while (end < m_text.size() && !QByteArrayView(",]} \t\r\n").contains(m_text.at(end)))
            ++end;
        const auto scalar = scalarToken(end);
        if (!scalar)
            return std::nullopt;
        out.scalar = *scalar;
        return out;
    }

    // A reference, so the text must outlive the reader; parse() uses the reader within one
    // expression.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

} // namespace

// Returns the first entry for a repeated key, and null for arrays and scalars, whose members are
// empty. The pointer leads into this value and dies with it.
const OrderedJson *OrderedJson::member(const QString &key) const
{
    for (const auto &entry : members) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

std::optional<OrderedJson> OrderedJson::parse(const QByteArray &text)
{
    return OrderedJsonReader(text).document();
}
