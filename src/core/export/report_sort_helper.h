#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

// Comparison keys with which report tables sort their rows when a heading is clicked.
class ReportSortHelper
{
public:
    // Sorts list in place by key(row) in the keys' natural order (numbers by value, texts by
    // character codes), reversed when ascending is false. Rows with equal keys keep their
    // order. Each key is computed once per row.
    template <typename T, typename KeyFn>
    static void sort(QList<T> &list, KeyFn key, bool ascending)
    {
        using Key = std::decay_t<std::invoke_result_t<KeyFn &, const T &>>;
        std::vector<std::pair<Key, qsizetype>> keyed;
        keyed.reserve(std::size_t(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            keyed.emplace_back(key(std::as_const(list).at(i)), i);
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto &a, const auto &b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        QList<T> sorted;
        sorted.reserve(list.size());
        for (const auto &entry : keyed)
            sorted.append(std::move(list[entry.second]));
        list = std::move(sorted);
    }

    // The value read as a number: amounts with grouping ("1,50,000", "₹ 1,200.50") read as
    // their value; nothing or anything unreadable sorts as 0.
    static double number(const QVariant &value);
    // The value's text in lower case; nothing gives the empty text.
    static QString text(const QVariant &value);
    // A date or date-time, or a text a report shows as one (ISO, "dd-MM-yy",
    // "dd-MM-yy, hh:mm a", "dd MMM yyyy"), as milliseconds since the epoch. Anything that is
    // not a real date (blank, text, 31-02-24) sorts before every date.
    static double date(const QVariant &value);
};
