#pragma once

// The one date picker: a month calendar between first and last with "Cancel" and "OK"
// (a double click or Enter on a day also picks it), shown over the window through the dialog
// host. A help line may head the calendar, and the days offered may be narrowed further.

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QCalendarWidget;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

struct DatePickOptions
{
    QString helpText; // a line above the calendar (datePickerHelp) when given
    // When set, only days it allows can be picked: the others are greyed and "OK" is disabled
    // on them.
    std::function<bool(const QDate &)> allowed;
};

class DatePickDialog : public QDialog
{
    Q_OBJECT
public:
    // initial is clamped into first..last; last is raised to first when it lies before it.
    DatePickDialog(const QDate &initial, const QDate &first, const QDate &last,
                   QWidget *parent = nullptr);
    DatePickDialog(const QDate &initial, const QDate &first, const QDate &last,
                   const DatePickOptions &options, QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    // The selected day, or an invalid date when it is not one allowed.
    QDate selectedDate() const;
    // Puts widget under the calendar, above the buttons.
    void addBelowCalendar(QWidget *widget);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QCalendarWidget *m_calendar = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPushButton *m_ok = nullptr;
    std::function<bool(const QDate &)> m_allowed;
};

namespace date_pick {

// The pickers' buttons, right-aligned: a text "Cancel" (datePickerCancel) that rejects dialog
// and, with ok, a default "OK" (datePickerOk) that accepts it. Not the style's stock button box.
QHBoxLayout *buttons(QDialog *dialog, bool ok = true);

// The day picked, or none when the picker was dismissed or context went away meanwhile.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first, QDate last,
                                           DatePickOptions options = {});

} // namespace date_pick
