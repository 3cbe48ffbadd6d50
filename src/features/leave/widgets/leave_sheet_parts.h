#pragma once

// Pieces the two leave request sheets share: the sheet frame, note panels, date fields, the
// reason field, the submit button and the years a date range touches.

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QDate;
class QJsonObject;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace leave_sheet {

enum class Tone { Plain, Amber, Red };

// Lays out sheet as a rounded white sheet with a drag handle and the title (trailing, when
// given, at its right); returns the column to fill below the title.
QVBoxLayout *frame(QWidget *sheet, const QString &title, QWidget *trailing = nullptr);
// A word-wrapped note: plain grey, an amber panel or a red line.
QLabel *note(const QString &objectName, Tone tone);
// A caption over a field.
QLabel *caption(const QString &text);
// A checkable choice (a day portion, a short-leave kind or length), filled blue when checked.
QPushButton *choiceButton(const QString &objectName, const QString &text);
// A field button showing "Select" or the date ("5 Mar 2025").
QPushButton *dateField(const QString &objectName);
QString dateFieldText(const QDate &date);
// A two-line reason field with its caption.
QPlainTextEdit *reasonField(const QString &objectName, const QString &hint);
// The full-width "Submit request" button; setSubmitting shows "Submitting…" and disables it.
QPushButton *submitButton();
void setSubmitting(QPushButton *button, bool submitting);
// Every year from the start's to the end's (the start's alone when the end is not set).
QList<int> yearsOf(const QDate &from, const QDate &to);
// Today in India.
QDate today();

// Opens sheet over context's window and starts load; true when the sheet closed itself with
// true (a request was sent), false when it was dismissed.
QCoro::Task<bool> open(QWidget *context, QWidget *sheet, std::function<QCoro::Task<>()> load);

// The checks after a request timed out: an own request of that type and dates, or an own short
// leave of that date and kind, that was not cancelled or rejected.
std::function<bool(const QJsonObject &)> isOwnRequest(qint64 type, QString from, QString to);
std::function<bool(const QJsonObject &)> isOwnShortLeave(QString date, QString kind);

// The signed-in employee's weekly off from the profile (none when the profile names none), or
// why the profile could not be loaded.
struct WeekOff
{
    std::optional<int> day;
    QString failure;
};
QCoro::Task<WeekOff> fetchWeekOffDay();

} // namespace leave_sheet

// The company holidays of the years a sheet needs, loaded a year at a time and kept as day
// keys. A year whose load failed is asked for again next time.
class LeaveHolidayYears : public QObject
{
    Q_OBJECT
public:
    explicit LeaveHolidayYears(QObject *parent = nullptr) : QObject(parent) {}

    const QSet<QString> &keys() const { return m_keys; }
    const QSet<int> &years() const { return m_years; }
    // Why a year of the last ensure() failed to load; empty when all of them are loaded.
    QString failure() const { return m_failure; }
    // Loads the years not loaded yet, one after another; emits loaded() when keys came in or
    // the failure changed.
    QCoro::Task<> ensure(QList<int> years);

signals:
    void loaded();

private:
    QSet<QString> m_keys;
    QSet<int> m_years;
    QString m_failure;
};
