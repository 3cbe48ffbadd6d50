#pragma once

// The editable schedule of a training programme: first and last day, one time for every day
// or a time per day, all India wall-clock values held as plain fields.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>

#include <optional>

class TrainingWhen
{
public:
    using Slot = QPair<QTime, QTime>;
    enum class Edge { Start, End };

    TrainingWhen(QDate startDay, QTime startTime, QDate endDay, QTime endTime);

    // The schedule of a programme record. An unreadable stored start or end is flagged (and
    // blocks saving until set) rather than replaced.
    static TrainingWhen of(const QJsonObject &record);

    // Wall-clock moments (plain values, UTC spec so no zone rule applies).
    QDateTime start() const;
    QDateTime end() const;
    QDate day(int index) const;
    int dayCount() const;
    bool perDay() const;
    std::optional<QString> blocker() const;
    QString summary() const;
    QJsonObject toJson() const;
    bool sameAs(const TrainingWhen &other) const;

    // Editing.
    void setByDay(bool byDay);
    // A new start day moves the whole programme (the day count stays); an end day replaces it.
    void pickDay(Edge edge, QDate day);
    // A new start time keeps the length; an end time replaces it alone.
    void pickTime(Edge edge, QTime time);
    // A new from-time keeps the slot's length (60 min when none), capped at 23:59.
    void pickSlot(int index, Edge edge, QTime time);

    QDate startDay;
    QTime startTime;
    QDate endDay;
    QTime endTime;
    bool byDay = false;
    QList<Slot> daySlots;
    // The stored start or end did not read; cleared once the person sets it.
    bool startUnread = false;
    bool endUnread = false;

private:
    Slot seed() const;
    void fit();
};

namespace training_when {
int minutes(QTime t);
QTime ofMinutes(int m);
} // namespace training_when
