#pragma once

// The date picker of the tracking screens: a month calendar limited to the days offered,
// opening on the given day; "OK" takes the selected day, "Cancel" or closing gives nothing.

#include <QDate>
#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class QCalendarWidget;

class TrackingDateDialog : public QDialog
{
    Q_OBJECT
public:
    TrackingDateDialog(const QString &title, QDate first, QDate last, QDate initial,
                           QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    QDate selectedDate() const;

    // Opens the dialog over context and completes with the picked day, or nothing.
    static QCoro::Task<std::optional<QDate>> pick(QWidget *context, QString title, QDate first,
                                                  QDate last, QDate initial);

private:
    QCalendarWidget *m_calendar = nullptr;
};
