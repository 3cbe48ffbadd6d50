#pragma once

// Choosing a time of day on a clock dial (no text entry): hours first, then minutes, with AM
// and PM in the 12-hour form.

#include <QDialog>
#include <QTime>
#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QToolButton;

class TimePickerDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Hour, Minute };
    Q_ENUM(Mode)

    static const QString kDefaultHelpText; // "Select time"

    TimePickerDialog(const QTime &initialTime, bool use24HourFormat, const QString &helpText = {},
                     QWidget *parent = nullptr);

    QTime time() const { return m_time; }
    void setTime(const QTime &time);
    bool is24Hour() const { return m_24h; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString helpText() const;

signals:
    void timeChanged(const QTime &time);

private:
    void refresh();
    void pickValue(int value, bool innerRing, bool released);

    QTime m_time;
    bool m_24h = false;
    Mode m_mode = Mode::Hour;
    QLabel *m_heading = nullptr;
    QToolButton *m_hour = nullptr;
    QToolButton *m_minute = nullptr;
    QToolButton *m_am = nullptr;
    QToolButton *m_pm = nullptr;
    QWidget *m_dial = nullptr;
};

namespace time_picker {

// Whether the locale of context (the application's when none) writes times in 24 hours.
bool uses24HourFormat(const QWidget *context = nullptr);

// Shows the time picker over context's window, starting at initialTime, with helpText as its
// heading when given. use24HourFormat replaces the window's own 24-hour setting when given.
// Completes with the chosen time, or none when dismissed.
QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QTime initialTime,
                                           QString helpText = {},
                                           std::optional<bool> use24HourFormat = std::nullopt);

} // namespace time_picker
