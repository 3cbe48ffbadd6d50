#pragma once

// Small text and colour rules of the notification controls.

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace notification_ui {

// The age shown in the drop-downs of the bell and the category bar: "Just now" (under a
// minute, or in the future), "<n> min ago", "<n> hr ago", then "<n> day ago" counted in India
// calendar days (under 7), else "dd MMM" of its India date. Empty when the value does not read
// as a date-time.
QString dropdownAge(const QJsonValue &createdAt);
QString dropdownAge(const QJsonValue &createdAt, const QDateTime &now);

// The colour of a priority pill: "HIGH" rose, "LOW" emerald, anything else amber.
QColor priorityColor(const QString &priority);

// An item's text field as shown: its text, empty when missing or not text.
QString textOf(const QJsonObject &item, const QString &key);

// "Reading your inbox…", "AI Insight" or the briefing text cut to 34 characters and "…".
QString aiTeaser(const QJsonObject *briefing, bool loading);
// "<n> unread notification" with "s" unless n is 1; empty when the briefing has no
// "unread_count".
QString unreadCountLine(const QJsonObject &briefing);

// A bell's tooltip when its count could not be had: "Notifications could not be loaded:
// <why>. Open them to try again."
QString bellFailureTip(QString why);

} // namespace notification_ui
