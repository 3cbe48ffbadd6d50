#pragma once

// The five things done to a booked interview: close it, mark it a no-show, file (or revise)
// one's scorecard, cancel or move it, and change its details. Each opens its dialog, reports
// the outcome in a snack bar over context and completes with true when the server changed
// something. A refused request keeps the dialog open with what was typed.

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace interview_actions {

// The names of the panel members who have not filed, in panel order.
QStringList stillToFile(const QJsonObject &interview);
// The close dialog's note for those names.
QString closeNote(const QStringList &names);
// The no-show dialog's grey line: "<name> didn't turn up • <round> • <time>".
QString noShowLine(const QJsonObject &interview);
// A meeting link the panel dialog accepts: http or https with a host.
bool isMeetingLink(const QString &text);

// The employees a panel is picked from, or why they could not be loaded (failure empty when
// they were).
struct PanelPeople
{
    QJsonArray employees;
    QString failure;
};
QCoro::Task<PanelPeople> loadPanelPeople();

QCoro::Task<bool> closeInterview(QWidget *context, QJsonObject interview);
QCoro::Task<bool> markInterviewNoShow(QWidget *context, QJsonObject interview);
QCoro::Task<bool> fileInterviewScorecard(QWidget *context, QJsonObject interview);
QCoro::Task<bool> cancelOrRescheduleInterview(QWidget *context, QJsonObject interview);
QCoro::Task<bool> editInterviewPanel(QWidget *context, QJsonObject interview, QJsonArray employees);
// Books a slot for the candidate (the time picked in India time); a reported clash asks first.
QCoro::Task<bool> bookInterview(QWidget *context, qint64 candidateId, QJsonArray employees);
// Action which of an interview card (0 details, 1 move or cancel, 2 scorecard, 3 no-show, else
// close); when it changed something and context still lives, reload runs.
QCoro::Task<> runInterviewAction(QWidget *context, int which, QJsonObject interview,
                                 QJsonArray employees, std::function<QCoro::Task<>()> reload);

} // namespace interview_actions
