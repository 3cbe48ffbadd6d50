#pragma once

// The period of the attendance reports: a day, the Monday-to-Sunday week of an anchor, a
// month or a picked range; its dates for the server, its label and its steps.

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class ReportPeriod
{
public:
    enum class Kind { Day, Week, Month, Custom };

    ReportPeriod(Kind kind, const QDate &today);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    std::optional<std::pair<QDate, QDate>> customRange() const { return m_custom; }
    // Makes the period a range.
    void setCustomRange(const std::pair<QDate, QDate> &range);

    // First and last day; a range not picked yet is today alone.
    std::pair<QDate, QDate> range() const;
    QString label() const;
    // One day, seven days or one month back (-1) or on (+1); a range does not move.
    void shift(int step);

    // "yyyy-MM-dd" of a date.
    static QString apiDate(const QDate &date);

private:
    Kind m_kind;
    QDate m_today;
    QDate m_day;
    QDate m_weekOf;
    QDate m_month;
    std::optional<std::pair<QDate, QDate>> m_custom;
};
