#pragma once

// The date window of a meetings list: this week, one calendar month, or a range of days.

#include <QDate>
#include <QString>

class CrmMeetingPeriod
{
public:
    // Monday to Sunday of the week holding today (India time by default).
    static CrmMeetingPeriod thisWeek(const QDate &today = todayInIndia());
    static CrmMeetingPeriod month(int year, int month);
    static CrmMeetingPeriod range(const QDate &first, const QDate &last);
    static QDate todayInIndia();

    QString kind() const { return m_kind; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    // "yyyy-MM-dd" of the first and last day.
    QString fromParam() const;
    QString toParam() const;
    // "This week · 3 – 9 Mar", "Mar 2025", "28 Feb – 6 Mar 2025".
    QString label() const;
    bool isThisMonth(const QDate &today = todayInIndia()) const;
    bool isLastMonth(const QDate &today = todayInIndia()) const;

    bool operator==(const CrmMeetingPeriod &other) const = default;

private:
    CrmMeetingPeriod(QString kind, QDate from, QDate to);
    QString span(bool withYear) const;

    QString m_kind;
    QDate m_from;
    QDate m_to;
};
