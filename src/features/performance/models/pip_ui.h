#pragma once

// How an improvement plan record reads: its state, days line and item colours.

#include <QColor>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace pip_ui {

struct PipState
{
    QString label;
    QColor color;
};

// "ACTIVE" with an integer days_left below 0.
bool pipOverdue(const QJsonObject &plan);
// Draft, Overdue, Active, Completed, Not met or Withdrawn with its colour.
PipState pipState(const QJsonObject &plan);
// "N days left", "Ends today", "N days past the end date" for an active plan; else empty.
QString pipDaysLine(const QJsonObject &plan);
// MET green, NOT_MET red, else blue.
QColor pipItemTint(const QString &status);
// The newest REVIEW check-in's non-empty progress text.
std::optional<QString> pipLastProgress(const QJsonObject &plan);

} // namespace pip_ui

namespace pip_ui {

// An overall check-in verdict's colour: ON_TRACK green, AT_RISK amber, OFF_TRACK red, else grey.
QColor pipProgressTint(const QString &progress);
// Its label: "On track", "At risk", "Off track", else the value itself.
QString progressLabel(const QString &progress);
// The plan's employee as a person record (username, full_name) for the avatar.
QJsonObject pipPerson(const QJsonObject &plan);

} // namespace pip_ui
