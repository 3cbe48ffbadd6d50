#pragma once

// The one date picker: a month calendar between first and last with "Cancel" and "OK"
// (a double click or Enter on a day also picks it), shown over the window through the dialog
// host.

#include <QDate>
#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class QCalendarWidget;
class QHBoxLayout;

class DatePickDialog : public QDialog
{
    Q_OBJECT
public:
    // initial is clamped into first..last.
    DatePickDialog(const QDate &initial, const QDate &first, const QDate &last,
                   QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    QDate selectedDate() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
};

namespace date_pick {

// The pickers' buttons, right-aligned: a text "Cancel" (datePickerCancel) that rejects dialog
// and, with ok, a default "OK" (datePickerOk) that accepts it. Not the style's stock button box.
QHBoxLayout *buttons(QDialog *dialog, bool ok = true);

// The day picked, or none when the picker was dismissed or context went away meanwhile.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first,
                                           QDate last);

} // namespace date_pick
