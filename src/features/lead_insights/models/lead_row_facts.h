#pragma once

// The short facts of one insights lead row: the status detail, the last activity with the
// idle warning, and the next step. Days are India calendar days whatever the machine's zone.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

struct Lead;
struct LeadActivity;

namespace lead_row_facts {

namespace tone {
inline const QColor red{0xDC, 0x26, 0x26};
inline const QColor amber{0xB4, 0x53, 0x09};
inline const QColor dark{0x1E, 0x29, 0x3B};
inline const QColor slate{0x64, 0x74, 0x8B};
inline const QColor grey{0x94, 0xA3, 0xB8};
} // namespace tone

// A lead's lost notes (LOST only), trimmed, blanks left out.
QStringList lostWords(const Lead &lead);
// The status detail: held details (with lost words), attempts, "Nurture"; none when empty.
std::optional<QString> statusDetail(const Lead &lead);

struct LastActivity
{
    QString text;
    QColor tone;
    std::optional<QString> byLine;
    // "—" grey without an activity record.
    static LastActivity of(const Lead &lead, const LeadActivity *activity, qint64 idleDays);
    // "Today, 10:05 AM", "Yesterday", "5d ago", "3 Jan 2024".
    static QString ago(const QDateTime &moment);
};

// Whether the lead has been left idle strictly longer than idleDays × 24 h.
bool isIdle(const Lead &lead, const LeadActivity &activity, qint64 idleDays);

struct NextStep
{
    QString text;
    QColor tone;
    std::optional<QString> meeting;
    QColor meetingTone = tone::slate;
    static NextStep of(const Lead &lead);
};

// The business day of a follow-up text: a date-only text as written, a zoned time on its
// India date; invalid when it does not parse.
QDate followUpDay(const std::optional<QString> &text);

// "Assigned 3 Jan" when the assignment fell on another India day than the creation (or the
// creation is unreadable); empty otherwise.
QString assignmentNote(const Lead &lead, const LeadActivity *activity);

} // namespace lead_row_facts
