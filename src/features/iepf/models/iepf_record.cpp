/*
 * Parses the list reply into records and describes how the grid shows them. fromReply() reads the
 * body twice: Qt's JSON parser supplies and checks the values, then a small scanner over the same
 * bytes recovers the key order, which QJsonObject loses because it sorts its keys. A wrong type
 * raises AppError with one shared message, while an unreadable key order merely falls back to the
 * sorted keys. The column table drives visibility, widths and sort keys, and cellText() maps a
 * column's name to the reply's fields.
 */
#include "features/iepf/models/iepf_record.h"

#include "core/app_error.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

QString invalidReply()
{
    return QStringLiteral("The server sent an unreadable IEPF page.");
}

// Missing and null give the fallback; anything else must be a whole number. A non-number reads as
// -1.5 and would fail the whole-number test as well: 3.0 gives 3, while 3.5 and "3" throw.
int intField(const QJsonObject &o, const QString &key, int fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    const double d = v.toDouble(-1.5);
    if (!v.isDouble() || d != static_cast<double>(static_cast<qint64>(d)))
        throw AppError(invalidReply());
    return static_cast<int>(d);
}

// A small scanner over JSON text that reads the key order of the records.
class KeyScanner
{
public:
    explicit KeyScanner(const QByteArray &text) : m_s(text) {}

    // Walks the top-level object once and skips the values of all keys but "results". Commas are
    // eaten where present, not required, as fromReply() calls this on text the JSON parser has
    // already accepted. Once m_ok has dropped, the result is empty rather than partial.
    QList<QStringList> results()
    {
        QList<QStringList> out;
        skipWs();
        if (!eat('{'))
            return {};
        while (true) {
            skipWs();
            if (eat('}'))
                break;
            const QString key = readString();
            skipWs();
            if (!m_ok || !eat(':'))
                return {};
            skipWs();
            if (key == QLatin1String("results") && peek() == '[') {
                ++m_i;
                while (m_ok) {
                    skipWs();
                    if (eat(']'))
                        break;
                    skipWs();
                    if (peek() == '{')
                        out.append(objectKeys());
                    else {
                        // The empty entry keeps this list in step with the array, since
                        // fromReply() pairs the two by position.
                        out.append(QStringList());
                        skipValue();
                    }
                    skipWs();
                    eat(',');
                }
            } else {
                skipValue();
            }
            skipWs();
            eat(',');
            if (!m_ok)
                return {};
        }
        return m_ok ? out : QList<QStringList>{};
    }

private:
    // The null character stands for the end of the text, so eat() for a real token fails there
    // instead of reading past the last byte.
    char peek() const { return m_i < m_s.size() ? m_s.at(m_i) : '\0'; }
    bool eat(char c)
    {
        if (peek() != c)
            return false;
        ++m_i;
        return true;
    }
    void skipWs()
    {
        while (m_i < m_s.size() && (m_s.at(m_i) == ' ' || m_s.at(m_i) == '\n' ||
                                    m_s.at(m_i) == '\r' || m_s.at(m_i) == '\t'))
            ++m_i;
    }
    QString readString()
    {
        const qsizetype start = m_i;
        if (!eat('"')) {
            m_ok = false;
            return {};
        }
        while (m_i < m_s.size() && m_s.at(m_i) != '"') {
            if (m_s.at(m_i) == '\\')
                ++m_i;
            ++m_i;
        }
        if (!eat('"')) {
            m_ok = false;
            return {};
        }
        // Let the real parser undo the escapes.
        const QByteArray quoted = "[" + m_s.mid(start, m_i - start) + "]";
        return QJsonDocument::fromJson(quoted).array().at(0).toString();
    }
    // Collects this object's own keys and leaves nested ones out, as skipValue() passes over them
    // whole: {"a":{"b":1},"c":2} gives a and c.
    QStringList objectKeys()
    {
        QStringList keys;
        eat('{');
        while (m_ok) {
            skipWs();
            if (eat('}'))
                break;
            keys.append(readString());
            skipWs();
            if (!eat(':')) {
                m_ok = false;
                break;
            }
            skipValue();
            skipWs();
            eat(',');
        }
        return keys;
    }
    // Moves to just behind the value. A number or a word runs up to the next comma or closing
    // bracket, which stays unread for the caller.
    void skipValue()
    {
        skipWs();
        const char c = peek();
        if (c == '"') {
            readString();
            return;
        }
        if (c == '{' || c == '[') {
            // Braces and brackets share one counter, which is enough when the nesting is known to
            // be valid: [1,{"a":2}] counts 1, 2, 1, 0 and stops there.
            int depth = 0;
            while (m_i < m_s.size()) {
                const char d = m_s.at(m_i);
                if (d == '"') {
                    // Strings are read whole, so a bracket inside one does not change the depth.
                    readString();
                    continue;
                }
                if (d == '{' || d == '[')
                    ++depth;
                else if (d == '}' || d == ']') {
                    if (--depth == 0) {
                        ++m_i;
                        return;
                    }
                }
                ++m_i;
            }
            m_ok = false;
            return;
        }
        while (m_i < m_s.size() && m_s.at(m_i) != ',' && m_s.at(m_i) != '}' &&
               m_s.at(m_i) != ']')
            ++m_i;
    }

    // A reference, not a copy: the text must outlive the scanner, as it does in resultKeyOrders(),
    // where the scanner lives for one expression.
    const QByteArray &m_s;
    qsizetype m_i = 0;
    bool m_ok = true;
};

} // namespace

IepfPage IepfPage::fromReply(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppError(invalidReply());
    const QJsonObject o = doc.object();
    IepfPage page;
    page.page = intField(o, QStringLiteral("page"), 1);
    page.pages = intField(o, QStringLiteral("pages"), 1);
    page.count = intField(o, QStringLiteral("count"), 0);
    // Missing or null counts as not root; a value such as 1 or "true" is refused, not converted.
    const QJsonValue root = o.value(QStringLiteral("is_root"));
    if (!root.isUndefined() && !root.isNull() && !root.isBool())
        throw AppError(invalidReply());
    page.isRoot = root.toBool(false);
    const QJsonValue results = o.value(QStringLiteral("results"));
    // A reply without "results", or with null there, is a valid empty page.
    if (!results.isUndefined() && !results.isNull() && !results.isArray())
        throw AppError(invalidReply());
    const QJsonArray rows = results.toArray();
    const QList<QStringList> orders = iepf_json::resultKeyOrders(body);
    page.results.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).isObject())
            throw AppError(invalidReply());
        IepfRecord record;
        record.values = rows.at(i).toObject();
        // The scanned order is taken when it has as many keys as the parsed object. A key sent
        // twice is scanned twice but stored once, so 3 against 2 falls back to the object's sorted
        // keys and no column is written double.
        record.keys = i < orders.size() && orders.at(i).size() == record.values.size()
                          ? orders.at(i)
                          : record.values.keys();
        page.results.append(std::move(record));
    }
    return page;
}

namespace iepf_columns {

// Each entry gives name, header, width, sort key and whether a non-root user sees it. The name is
// also what cellText() looks up and what the screen remembers widths by, so a renamed column must
// be renamed in cellText() too. The list is built on the first call and shared from then on.
const QList<IepfColumn> &all()
{
    static const QList<IepfColumn> columns = {
        {"symbol", "Symbol", 110, "symbol", false},
        {"company", "Company", 240, "company", true},
        {"type", "Type", 110, {}, false},
        {"investor", "Investor", 200, "investor", true},
        {"fh", "Father/Husband", 200, {}, true},
        {"address", "Address", 350, {}, true},
        {"country", "Country", 120, {}, true},
        {"state", "State", 120, {}, true},
        {"district", "District", 120, {}, true},
        {"pincode", "Pincode", 100, "pincode", true},
        {"folio", "Folio", 160, {}, false},
        {"dp", "DP Client ID", 160, {}, false},
        {"shares", "Shares", 100, "shares", true},
        {"nominal", "Nominal Value", 120, {}, false},
        {"consolidated", "Consolidated Shares", 140, {}, false},
        {"value", "Value", 120, "value", true},
        {"consolidatedValue", "Consolidated Value", 140, {}, false},
        {"transferDate", "Transfer Date", 130, "transfer_date", false},
        {"reference", "Reference", 220, {}, false},
    };
    return columns;
}

QList<IepfColumn> visible(bool root)
{
    if (root)
        return all();
    QList<IepfColumn> out;
    for (const IepfColumn &c : all()) {
        if (c.nonRoot)
            out.append(c);
    }
    return out;
}

// An unknown name gets the same empty answer as a column without a sort key, so callers need a
// single test.
QString sortKeyFor(const QString &columnName)
{
    for (const IepfColumn &c : all()) {
        if (c.name == columnName)
            return c.sortKey;
    }
    return {};
}

QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // A whole number below 1e15 prints with neither point nor exponent, so 20.0 gives 20. The
        // rest use up to 15 significant digits, so 0.1 reads 0.1 and not its longer binary value.
        if (d == static_cast<double>(static_cast<qint64>(d)) && qAbs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(
            QJsonDocument(value.isArray() ? QJsonDocument(value.toArray())
                                          : QJsonDocument(value.toObject()))
                .toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

QString cellText(const QJsonObject &r, const QString &name)
{
    // The blanks stay even where a part is missing: A, nothing and C give A, two blanks and C.
    const auto joined = [&r](const char *a, const char *b, const char *c) {
        return valueText(r.value(QLatin1String(a))) + QLatin1Char(' ') +
               valueText(r.value(QLatin1String(b))) + QLatin1Char(' ') +
               valueText(r.value(QLatin1String(c)));
    };
    // From column name to reply field. investor and fh are absent because each is put together
    // from three fields below.
    static const QHash<QString, QString> keys = {
        {"symbol", "symbol"},
        {"company", "company_name"},
        {"type", "data_type"},
        {"address", "address"},
        {"country", "country"},
        {"state", "state"},
        {"district", "district"},
        {"pincode", "pin_code"},
        {"folio", "folio_number"},
        {"dp", "dp_client_id"},
        {"shares", "shares"},
        {"nominal", "nominal_value"},
        {"consolidated", "consolidated_shares"},
        {"value", "value"},
        {"consolidatedValue", "consolidated_value"},
        {"transferDate", "transfer_date"},
        {"reference", "data_source_reference"},
    };
    if (name == QLatin1String("investor"))
        return joined("investor_first_name", "investor_middle_name", "investor_last_name");
    if (name == QLatin1String("fh"))
        return joined("fh_first_name", "fh_middle_name", "fh_last_name");
    return valueText(r.value(keys.value(name)));
}

} // namespace iepf_columns

namespace iepf_json {

QList<QStringList> resultKeyOrders(const QByteArray &body)
{
    return KeyScanner(body).results();
}

} // namespace iepf_json
