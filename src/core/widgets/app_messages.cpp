/*
 * Turns failures of several kinds into readable text and shows it, or a success text, as a snack
 * bar. The describeApiError overloads reduce their argument to a string and meet in the QString
 * one, which strips the exception prefix, tries the rest as JSON through JsonReader and flattens
 * the resulting Node tree into lines. The userErrorText functions skip that decoding. The message
 * functions end in the local show(), which needs a Navigator with a host widget.
 */
#include "core/widgets/app_messages.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/snack_bar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QStackedWidget>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Limits only text that was not decoded as JSON; flattened messages are not cut.
constexpr int kMaxPlainLength = 300;

// A decoded JSON value that keeps the order of an object's keys as the server sent them.
struct Node
{
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    // Stays empty for null, arrays and objects.
    QString text; // bool, number (as written) or string
    std::vector<Node> items;
    std::vector<std::pair<QString, Node>> entries;
};

// A strict JSON reader: the whole input must be one value (white space around it allowed).
class JsonReader
{
public:
    explicit JsonReader(const QString &s) : m_s(s) {}

    // Text left over after the value refuses the whole input, so a sentence that merely contains a
    // JSON object followed by more words is not taken for a JSON body.
    std::optional<Node> readDocument()
    {
        std::optional<Node> v = readValue(0);
        skipSpace();
        if (!v || m_pos != m_s.size())
            return std::nullopt;
        return v;
    }

private:
    // Bounds the recursion of the reader, and with it that of flatten(), which walks the finished
    // tree. The outermost value has depth 0.
    static constexpr int kMaxDepth = 256;

    void skipSpace()
    {
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos);
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_pos;
        }
    }

    // Moves the position only on a full match, so the caller can try one word after another. The
    // view's mid() stops at the end of the input, so a word cut short there simply does not match.
    bool consume(QLatin1String word)
    {
        if (QStringView(m_s).mid(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    // Reads the value at the current position and leaves the position just after it. There is no
    // backtracking: an empty result anywhere inside is passed up and ends the whole reading.
    std::optional<Node> readValue(int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        skipSpace();
        if (m_pos >= m_s.size())
            return std::nullopt;
        const QChar c = m_s.at(m_pos);
        Node n;
        if (c == u'{')
            return readObject(depth);
        if (c == u'[')
            return readArray(depth);
        if (c == u'"') {
            std::optional<QString> s = readString();
            if (!s)
                return std::nullopt;
            n.type = Node::Type::String;
            n.text = *s;
            return n;
        }
        if (consume(QLatin1String("true")) || consume(QLatin1String("false"))) {
            n.type = Node::Type::Bool;
            // c still holds the first letter, which tells which of the two words was consumed.
            n.text = c == u't' ? QStringLiteral("true") : QStringLiteral("false");
            return n;
        }
        if (consume(QLatin1String("null")))
            return n;
        // Whatever begins none of the other kinds is tried as a number, so a stray character is
        // refused there.
        return readNumber();
    }

    // Keeps the digits as written instead of converting them: 1.50 stays "1.50", and a long
    // identifier loses no digits to rounding.
    std::optional<Node> readNumber()
    {
        const qsizetype start = m_pos;
        auto digits = [this] {
            const qsizetype from = m_pos;
            // isDigit() also accepts the digits of other scripts; the bound of 128 leaves only 0
            // to 9.
            while (m_pos < m_s.size() && m_s.at(m_pos).isDigit() && m_s.at(m_pos).unicode() < 128)
                ++m_pos;
            return m_pos > from;
        };
        if (m_pos < m_s.size() && m_s.at(m_pos) == u'-')
            ++m_pos;
        // A leading zero ends the integer part, as JSON demands. For 012 only "0" is read, and the
        // caller then refuses the 1 that follows.
        if (m_pos < m_s.size() && m_s.at(m_pos) == u'0')
            ++m_pos;
        else if (!digits())
            return std::nullopt;
        if (m_pos < m_s.size() && m_s.at(m_pos) == u'.') {
            ++m_pos;
            if (!digits())
                return std::nullopt;
        }
        if (m_pos < m_s.size() && (m_s.at(m_pos) == u'e' || m_s.at(m_pos) == u'E')) {
            ++m_pos;
            if (m_pos < m_s.size() && (m_s.at(m_pos) == u'+' || m_s.at(m_pos) == u'-'))
                ++m_pos;
            if (!digits())
                return std::nullopt;
        }
        Node n;
        n.type = Node::Type::Number;
        n.text = m_s.mid(start, m_pos - start);
        return n;
    }

    // Expects the position on the opening quote, which both callers have checked, and leaves it
    // just after the closing one. Input that ends before the closing quote gives no value.
    std::optional<QString> readString()
    {
        ++m_pos; // opening quote
        QString out;
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos++);
            if (c == u'"')
                return out;
            // JSON allows control characters inside a string only as escapes, so a raw line break
            // is refused.
            if (c.unicode() < 0x20)
                return std::nullopt;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (m_pos >= m_s.size())
                return std::nullopt;
            const QChar e = m_s.at(m_pos++);
            switch (e.unicode()) {
            case '"':
                out.append(u'"');
                break;
            case '\\':
                out.append(u'\\');
                break;
            case '/':
                out.append(u'/');
                break;
            case 'b':
                out.append(u'\b');
                break;
            case 'f':
                out.append(u'\f');
                break;
            case 'n':
                out.append(u'\n');
                break;
            case 'r':
                out.append(u'\r');
                break;
            case 't':
                out.append(u'\t');
                break;
            case 'u': {
                if (m_pos + 4 > m_s.size())
                    return std::nullopt;
                bool ok = false;
                const ushort code = m_s.mid(m_pos, 4).toUShort(&ok, 16);
                if (!ok)
                    return std::nullopt;
                m_pos += 4;
                // Each escape adds one UTF-16 unit. A character beyond the basic plane comes as
                // two escapes in a row, and their units form the surrogate pair in the QString.
                out.append(QChar(code));
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::optional<Node> readArray(int depth)
    {
        ++m_pos;
        Node n;
        n.type = Node::Type::Array;
        skipSpace();
        // The empty array needs its own check because readValue() would refuse the closing
        // bracket. For the same reason a trailing comma, as in [1,], fails.
        if (m_pos < m_s.size() && m_s.at(m_pos) == u']') {
            ++m_pos;
            return n;
        }
        while (true) {
            std::optional<Node> item = readValue(depth + 1);
            if (!item)
                return std::nullopt;
            n.items.push_back(std::move(*item));
            skipSpace();
            if (m_pos >= m_s.size())
                return std::nullopt;
            const QChar c = m_s.at(m_pos++);
            if (c == u']')
                return n;
            if (c != u',')
                return std::nullopt;
        }
    }

    std::optional<Node> readObject(int depth)
    {
        ++m_pos;
        Node n;
        n.type = Node::Type::Object;
        skipSpace();
        if (m_pos < m_s.size() && m_s.at(m_pos) == u'}') {
            ++m_pos;
            return n;
        }
        while (true) {
            // Reached for the first key and again after each comma, so a comma directly before the
            // closing brace fails for want of a quote.
            skipSpace();
            if (m_pos >= m_s.size() || m_s.at(m_pos) != u'"')
                return std::nullopt;
            std::optional<QString> key = readString();
            if (!key)
                return std::nullopt;
            skipSpace();
            // The bounds test must come first: the second half both reads the character and steps
            // past it.
            if (m_pos >= m_s.size() || m_s.at(m_pos++) != u':')
                return std::nullopt;
            std::optional<Node> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated key keeps its first place and takes the later value.
            auto it = std::find_if(n.entries.begin(), n.entries.end(),
                                   [&](const auto &e) { return e.first == *key; });
            if (it != n.entries.end())
                it->second = std::move(*value);
            else
                n.entries.emplace_back(*key, std::move(*value));
            skipSpace();
            if (m_pos >= m_s.size())
                return std::nullopt;
            const QChar c = m_s.at(m_pos++);
            if (c == u'}')
                return n;
            if (c != u',')
                return std::nullopt;
        }
    }

    // A reference, not a copy: the string given to the constructor must outlive the reader.
    const QString &m_s;
    qsizetype m_pos = 0;
};

// Values under these keys are messages in themselves, so flatten() shows them without a label.
bool isMessageKey(const QString &key)
{
    return key == QLatin1String("error") || key == QLatin1String("detail") ||
           key == QLatin1String("message");
}

// "phone_number" -> "Phone Number"; inner capitals stay.
QString keyLabel(const QString &key)
{
    QString spaced = key;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Skipping empty parts drops leading, trailing and doubled underscores: "_first__name" becomes
    // "First Name".
    const QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList out;
    for (const QString &w : words)
        out << w.left(1).toUpper() + w.mid(1);
    return out.join(QLatin1Char(' '));
}

// key is the name the value was found under, or none at the top level. It labels strings only:
// {"phone_number":["Invalid","Too short"]} gives "Phone Number: Invalid" and "Phone Number: Too
// short" on two lines.
QString flatten(const Node &node, const std::optional<QString> &key)
{
    switch (node.type) {
    case Node::Type::Null:
        return {};
    case Node::Type::String:
        if (!key || isMessageKey(*key))
            return node.text;
        return keyLabel(*key) + QStringLiteral(": ") + node.text;
    case Node::Type::Array: {
        QStringList lines;
        for (const Node &item : node.items) {
            // Items inherit the array's key, so each string in a list of field errors carries the
            // field's label.
            const QString s = flatten(item, key);
            if (!s.isEmpty())
                lines << s;
        }
        return lines.join(QLatin1Char('\n'));
    }
    case Node::Type::Object: {
        // The order here ranks the keys, whatever their order in the body, and the first one
        // present decides the whole text. {"code":7,"message":"Not found","detail":"No such
        // order"} gives just "No such order". This holds for nested objects too, where the outer
        // key is dropped: {"email":{"message":"Taken"}} gives "Taken".
        const QStringList messageKeys{QStringLiteral("error"), QStringLiteral("detail"),
                                      QStringLiteral("message")};
        for (const QString &k : messageKeys) {
            for (const auto &[entryKey, value] : node.entries) {
                if (entryKey == k)
                    return flatten(value, k);
            }
        }
        // Without a message key, each entry gives its own text in the order of the body; empty
        // ones, such as nulls, leave no blank line.
        QStringList lines;
        for (const auto &[entryKey, value] : node.entries) {
            const QString s = flatten(value, entryKey);
            if (!s.isEmpty())
                lines << s;
        }
        return lines.join(QLatin1Char('\n'));
    }
    case Node::Type::Bool:
    case Node::Type::Number:
        return node.text;
    }
    return {};
}

// The text form of a decoded value: a string as itself, containers as compact JSON.
QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        // Returned without quotes, so a string that itself holds a JSON body is still decoded by
        // describeApiError().
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d))
                                      : QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        // The order of the keys is QJsonObject's sorted one here, not the order sent; only bodies
        // that arrive as text keep theirs.
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        // Null and undefined give an empty text, which describeApiError() replaces with its
        // general sentence.
        return {};
    }
}

QString exceptionText(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is ruled out first.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        // Handlers are tried in order, so this one stands before the std::exception one to use
        // message() rather than what().
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

void show(const QString &text, SnackBar::Kind kind, QRgb colour, const QString &iconName)
{
    Navigator *nav = Navigator::instance();
    QWidget *anchor = nav ? nav->host() : nullptr;
    if (!anchor || text.trimmed().isEmpty())
        return;
    // Comes after the checks above, so a blank text leaves a message already on screen alone.
    SnackBar::hideAll();
    SnackBar::Options o;
    o.kind = kind;
    o.durationMs = controls::appMessageMs;
    o.background = tokens::color(colour);
    o.foreground = tokens::color(tokens::textOnDark);
    o.icon = icons::icon(iconName, tokens::color(tokens::textOnDark), tokens::snackIconSize);
    SnackBar::show(anchor, text, o);
}

} // namespace

namespace app_messages {

QString describeApiError(const QString &error)
{
    static const QString prefix = QStringLiteral("Exception: ");
    QString cleaned = error;
    // The prefix is found anywhere, not only at the start: "Login failed: Exception: Bad code"
    // becomes "Login failed: Bad code". Later occurrences stay.
    const qsizetype at = cleaned.indexOf(prefix);
    if (at >= 0)
        cleaned.remove(at, prefix.size());
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return QStringLiteral("Something went wrong. Please try again.");

    // Words before the brace are dropped once the rest decodes: HTTP 400: {"detail":"Wrong code"}
    // gives "Wrong code". Without a brace the whole text is tried, so ["A","B"] becomes two lines.
    const qsizetype brace = cleaned.indexOf(QLatin1Char('{'));
    const QString part = brace >= 0 ? cleaned.mid(brace) : cleaned;
    if (const std::optional<Node> decoded = JsonReader(part).readDocument()) {
        const QString flat = flatten(*decoded, std::nullopt);
        // A body with nothing to say, such as {}, falls through to the plain text, so the result
        // is not empty.
        if (!flat.isEmpty())
            return flat;
    }
    if (cleaned.size() <= kMaxPlainLength)
        return cleaned;
    // The dots come on top of the limit, so a cut text has 303 characters.
    return cleaned.left(kMaxPlainLength) + QStringLiteral("...");
}

QString describeApiError(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        return describeApiError(app->message());
    return describeApiError(QString::fromUtf8(error.what()));
}

QString describeApiError(std::exception_ptr error)
{
    // A null pointer or an exception of a foreign type arrives as empty text and yields the
    // general sentence.
    return describeApiError(exceptionText(error));
}

QString userErrorText(std::exception_ptr error, const QString &fallback)
{
    if (!error)
        return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // e refers to the exception in flight, so the overload's dynamic_cast can still find an
        // AppError behind it.
        return userErrorText(e);
    } catch (...) {
    }
    return fallback;
}

QString userErrorText(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        return AppError::userText(app->message());
    return AppError::userText(QString::fromUtf8(error.what()));
}

QString failureText(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        return AppError::userText(app->message());
    return describeApiError(error);
}

QString describeApiError(const QJsonValue &error)
{
    // Goes through text and is parsed again by JsonReader, so decoded values and raw bodies follow
    // the same flattening rules.
    return describeApiError(textForm(error));
}

// A string literal can convert to both QString and QJsonValue; without this overload such a call
// would be ambiguous.
QString describeApiError(const char *error)
{
    return describeApiError(QString::fromUtf8(error));
}

void showErrorMessage(const char *error)
{
    showErrorMessage(QString::fromUtf8(error));
}

void showErrorMessage(const QString &error)
{
    show(describeApiError(error), SnackBar::Kind::Error, theme::danger,
         QStringLiteral("error_outline"));
}

void showErrorMessage(const std::exception &error)
{
    show(describeApiError(error), SnackBar::Kind::Error, theme::danger,
         QStringLiteral("error_outline"));
}

void showErrorMessage(std::exception_ptr error)
{
    show(describeApiError(error), SnackBar::Kind::Error, theme::danger,
         QStringLiteral("error_outline"));
}

void showErrorMessage(const QJsonValue &error)
{
    show(describeApiError(error), SnackBar::Kind::Error, theme::danger,
         QStringLiteral("error_outline"));
}

void showSuccessMessage(const QString &text)
{
    // The text is shown as given, with no prefix removed, no JSON decoding and no cut.
    show(text, SnackBar::Kind::Success, tokens::snackSuccess, QStringLiteral("check_circle"));
}

} // namespace app_messages
