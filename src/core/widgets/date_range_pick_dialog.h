#pragma once

// The one date-range picker: a month calendar between first and last where the first click
// sets the start and the next the end (a day before the start starts again from it); the
// chosen days are marked in the primary colour and the two ends read above the calendar;
// a help text heads it ("Select range" unless given); "Cancel" and the confirm text ("Save"
// unless given). Shown over the window through the dialog host.

#include <QColor>
#include <QDate>
#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QCalendarWidget;
class QLabel;
class QPushButton;

struct DateRangePickOptions
{
    QColor primary;
    QString helpText;    // empty: "Select range"
    QString confirmText; // empty: "Save"
    int width = 0;       // > 0 fixes the width
};

class DateRangePickDialog : public QDialog
{
    Q_OBJECT
public:
    // from and to are clamped into first..last (to not before from); an invalid pair starts
    // with nothing chosen.
    DateRangePickDialog(QDate from, QDate to, QDate first, QDate last, QColor primary,
                        QWidget *parent = nullptr);
    DateRangePickDialog(QDate from, QDate to, QDate first, QDate last,
                        const DateRangePickOptions &options, QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    // Takes a day as a click on the calendar does.
    void choose(const QDate &day);
    QDate start() const { return m_start; }
    QDate end() const { return m_end; }

private:
    void refresh();

    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_startText = nullptr;
    QLabel *m_endText = nullptr;
    QPushButton *m_save = nullptr;
    QColor m_primary;
    QDate m_start;
    QDate m_end;
    QDate m_markedFrom; // the days marked now, to clear them on the next change
    QDate m_markedTo;
};

namespace date_pick {

// The range picked (start, end), or none when the picker was dismissed or context went away.
QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pickRange(QWidget *context, QDate from, QDate to, QDate first, QDate last,
          DateRangePickOptions options);
QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pickRange(QWidget *context, QDate from, QDate to, QDate first, QDate last, QColor primary);

} // namespace date_pick
