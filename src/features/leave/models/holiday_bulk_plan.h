#pragma once

// What the year's holiday editor holds: the chosen dates of one year by month, each with its
// name and note, the server ids of the holidays taken out, and whether anything changed. It
// builds the request of the one save that sends the whole year.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class HolidayBulkPlan
{
public:
    struct Row
    {
        std::optional<qint64> id; // set for a holiday that came from the server
        QDate date;
        QString name;
        QString note;
    };

    // The holidays of year from the given list (others, and undated ones, are left out), each
    // month in date order. When none falls in the year, the current month opens when year is
    // today's year, else January.
    HolidayBulkPlan(int year, const QList<QJsonObject> &holidays, const QDate &today);

    int year() const { return m_year; }
    const QList<Row> &rows(int month) const;
    int rowCount() const;
    const QSet<int> &openMonths() const { return m_open; }
    void setOpen(int month, bool open);
    const QList<qint64> &deletedIds() const { return m_deleted; }
    bool isChanged() const { return m_changed; }

    // The month's row on that day, or -1.
    int indexOn(const QDate &date) const;
    // Removes the day's row, or adds an unnamed one.
    void toggleDay(const QDate &date);
    // Takes the row out; a server holiday's id goes to the deleted ids.
    void removeRow(int month, int index);
    void clearMonth(int month);
    void setName(int month, int index, const QString &name);
    void setNote(int month, int index, const QString &note);

    // Every row, January to December and by date: id (when known), name (trimmed, "Holiday"
    // when blank), date "yyyy-MM-dd", description (trimmed).
    QJsonArray payload() const;

    // "<year>: 2 added, 1 updated, 3 removed" from the save's answer, counts of 0 left out;
    // "Nothing to save" when none is left.
    static QString outcome(int year, const QJsonObject &answer);
    // "<n> holiday(s) selected".
    static QString selectedText(int count);

private:
    int m_year;
    QList<Row> m_months[12];
    QSet<int> m_open;
    QList<qint64> m_deleted;
    bool m_changed = false;
};
