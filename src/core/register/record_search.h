#pragma once

// The one-string search index of a record and the token match of free-text searches. A list
// builds each record's index once (every shown value in the forms a user may type) and
// filters on each keystroke by plain substring tests.

#include <QString>
#include <QVariantList>

namespace record_search {

// Lower-case, without "," and "₹", "_" as a blank, runs of white space as one blank, trimmed.
QString normalizeSearchText(const QString &text);

// The index of a record's values (text, integers, reals, anything with a text form, or
// nothing), each piece followed by a blank. Numbers are indexed as digits (12.5 also as
// 12.50), amounts typed with grouping ("1,50,000") by their value, and ISO dates also as
// dd/MM/yyyy, dd-MM-yyyy and d MMM yyyy of their India date.
QString buildSearchIndex(const QVariantList &values);

// True when every blank-separated token of the normalised query occurs in the index; an
// empty query matches every record.
bool matchesSearchIndex(const QString &index, const QString &query);

} // namespace record_search
