#pragma once

// The prompts of the follow-up dashboard's AI aids, made from the fetched leads alone: the
// day plan over the most urgent leads and one lead's brief.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

namespace followup_ai {

inline constexpr int kDayPlanLeads = 25;

// The leads by score, highest first, at most 25.
QList<QJsonObject> mostUrgent(const QList<QJsonObject> &leads);
// "- name | score 92 | follow-up: Due today | ... | last note: …".
QString dayPlanLine(const QJsonObject &lead);
QString dayPlanPrompt(const QList<QJsonObject> &filtered, const QMap<QString, int> &counts,
                      const QString &todayLabel);
QString leadContext(const QJsonObject &lead);
QString briefPrompt(const QJsonObject &lead, const QString &todayLabel);

} // namespace followup_ai
