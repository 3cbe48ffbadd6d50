#pragma once

// A date range picked on one month calendar: the first day tapped starts the range, the next
// ends it (a day before the start starts it again); "OK" confirms, "Cancel" keeps what was.

#include <QDate>
#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QCalendarWidget;
class QLabel;
class QPushButton;

class RangePickDialog : public QDialog
{
    Q_OBJECT
public:
    RangePickDialog(std::optional<std::pair<QDate, QDate>> initial, QDate first, QDate last,
                    QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *okButton() const { return m_ok; }
    // Taps a day, as a click on the calendar does.
    void tapDay(const QDate &day);
    std::optional<std::pair<QDate, QDate>> range() const;

private:
    void paintRange();

    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_ok = nullptr;
    QDate m_from;
    QDate m_to;
    QDate m_painted[2];
};

namespace range_pick {
// The range confirmed, or none when the picker was cancelled or context went away.
QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pickRange(QWidget *context, std::optional<std::pair<QDate, QDate>> initial, QDate first,
          QDate last, int width = 420);
} // namespace range_pick
