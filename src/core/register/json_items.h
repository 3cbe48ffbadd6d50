#pragma once

// The items of a JSON array answer, found by one pass over its text without building the
// whole document, so that each item can be parsed on its own (on several threads, and without
// the memory of the full document at once).

#include <QByteArrayView>
#include <QJsonObject>
#include <optional>
#include <vector>

namespace register_core {

struct JsonSpan
{
    qsizetype offset = 0;
    qsizetype length = 0;
};

// Whether text holds nothing but white space (an empty answer).
bool isBlank(QByteArrayView text);

// The byte ranges of the items of the array that body holds (blanks and a UTF-8 byte-order
// mark around it allowed). Nothing when body is not an array whose strings and brackets close;
// an item itself is checked only when parsed.
std::optional<std::vector<JsonSpan>> jsonArrayItems(QByteArrayView body);

// One item parsed: an object, or nothing for any other well-formed value. False in ok when the
// item is not well-formed JSON.
std::optional<QJsonObject> parseJsonItem(QByteArrayView item, bool *ok);

} // namespace register_core
