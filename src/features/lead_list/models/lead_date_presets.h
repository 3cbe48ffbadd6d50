#pragma once

// The preset ranges of the lead list's date filter, counted in calendar days from a given
// "today" (the India calendar day when the date sheet opens), and the label the date chip
// shows for a range.

#include <QDate>
#include <QList>
#include <QString>

struct LeadDatePreset
{
    QString label;     // as listed in the date sheet ("This Financial Year")
    QString chipLabel; // as the chip reads it ("This FY")
    QString icon;      // Material icon name
    QDate from;
    QDate to;
};

class LeadDatePresets
{
public:
    LeadDatePresets() = delete;

    // Today, Yesterday, This Week (Monday to Sunday), This Month, Last Month, This Quarter,
    // This Financial Year (1 April to 31 March) and This Year, in that order.
    static QList<LeadDatePreset> forToday(const QDate &today);

    // Empty with neither end set; "Custom" with one; the first preset whose days match
    // exactly; else both days as "d MMM" joined by " - ".
    static QString rangeLabel(const QDate &from, const QDate &to, const QDate &today);
};
