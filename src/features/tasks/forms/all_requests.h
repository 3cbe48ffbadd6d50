#pragma once

// The All Requests tab's rules: the people who raised requests, the raise time in India, the
// year menu, matching by status, person, month and year, and the texts that follow.

#include "features/tasks/forms/forms_service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace all_requests {

struct Submitter
{
    qint64 id = 0;
    QString name;
    QString code;
    QString department;
    int count = 0;
    int pending = 0;

    QString subtitle() const;
    QString initials() const;
};

struct Filters
{
    QString status; // "" for all
    qint64 person = 0;
    int month = 0;
    int year = 0;
};

QList<Submitter> submitters(const QList<FormSubmission> &all);
// submitted_on in India time; none when empty or unreadable.
std::optional<QDateTime> raisedIst(const FormSubmission &s);
QList<int> years(const QList<FormSubmission> &all, int yearFilter);
QList<FormSubmission> visible(const QList<FormSubmission> &all, const Filters &f);
QString filterWording(const Filters &f);
QString emptyMessage(const QList<FormSubmission> &all, const Filters &f, const QString &personName);
// "5 requests", or "2 of 5" when other filters hide some.
QString personCount(int listed, int total);
QString monthName(int month);

} // namespace all_requests
