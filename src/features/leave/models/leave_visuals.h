#pragma once

// How every leave screen draws a leave request or short leave: status labels and colours,
// date-range and minutes texts, the look of a leave type, the list row LeaveRow with its card
// and action buttons, and the approver's note LeaveDecisionNote. The status and note readers
// accept any record carrying "status" and the approver keys.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QJsonValue;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace leave_visuals {

// "PENDING" gives "Pending"; empty stays empty; underscores stay ("On_hold").
QString leaveStatusLabel(const QString &status);
// The status's fill colour and its darker text colour; an unknown code takes the pending ones.
QColor leaveStatusColor(const QString &status);
QColor leaveStatusInk(const QString &status);
// A compact dot-and-label chip for rows, and the larger pill for request cards.
QWidget *leaveStatusChip(const QString &status, QWidget *parent = nullptr);
QWidget *leaveStatusPill(const QString &status, QWidget *parent = nullptr);

// "3 – 5 Mar 2025", "28 Feb – 2 Mar 2025", "30 Dec 2024 – 2 Jan 2025", "5 Mar 2025"; raw
// texts joined when either does not parse.
QString leaveDateRangeLabel(const QJsonValue &from, const QJsonValue &to);
// The same without a trailing year when the range lies in year.
QString leaveDateRangeLabelIn(const QJsonValue &from, const QJsonValue &to, int year);
// "45 min", "1 hr", "1h 30m".
QString shortLeaveLength(int minutes);

// Icon name and accent of a leave type, by words in its name.
QString leaveIconFor(const QString &typeName);
QColor leaveAccentFor(const QString &typeName);
QWidget *leaveIconChip(const QString &icon, const QColor &color, int pad = 7, int radius = 10,
                       int size = 15, QWidget *parent = nullptr);
// A flat text button with a leading icon ("Withdraw", HR actions).
QPushButton *leaveCardAction(const QColor &color, const QString &icon, const QString &label,
                             std::function<void()> action, QWidget *parent = nullptr);
// The rows in one white card with thin dividers between them; an empty list gives an empty box.
QWidget *leaveRowCard(const QList<QWidget *> &rows, QWidget *parent = nullptr);

} // namespace leave_visuals

// The approver's decision, or a remark left on an undecided record.
class LeaveDecisionNote : public QWidget
{
    Q_OBJECT
public:
    struct Content
    {
        QString heading; // "Approved by Asha", "Note from hr.admin", "Rejected"
        QString time;    // "d MMM y, hh:mm a IST" of decided_on; empty when none
        QString remarks;
        QColor tone;
        QString icon;
    };

    // What the note of record shows; none when nothing is to be shown.
    static std::optional<Content> contentOf(const QJsonValue &record);
    // The note of record, or null when nothing is to be shown.
    static LeaveDecisionNote *of(const QJsonValue &record, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }

private:
    LeaveDecisionNote(const Content &content, QWidget *parent);
    Content m_content;
};

// One request in a list: status stripe, date and length, title and subtitle, reason, an amber
// note, the decision note, action buttons and the status chip. Narrower than 430 it puts the
// date and length on a line above the title.
class LeaveRow : public QWidget
{
    Q_OBJECT
public:
    struct Fields
    {
        QString dateLabel;
        QString lengthLabel;
        QString title;
        std::optional<QString> subtitle;
        QString reason;
        QString status;
        std::optional<QString> note;
        LeaveDecisionNote *decision = nullptr; // taken over
        QList<QWidget *> actions;              // taken over
    };

    static constexpr int compactBelow = 430;

    explicit LeaveRow(const Fields &fields, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    const Fields &fields() const { return m_fields; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setCompact(bool compact);

    Fields m_fields;
    bool m_compact = false;
    QWidget *m_dateColumn = nullptr;
    QLabel *m_compactLine = nullptr;
};
