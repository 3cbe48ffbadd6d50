#pragma once

// Readers shared by the AI fill and briefing records.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lead_ai_read {

// The value's text form, trimmed; empty for null or missing.
QString text(const QJsonObject &o, const QString &key);
// A whole number, also from its text form; 0 otherwise.
qint64 number(const QJsonObject &o, const QString &key);
// The key's list; empty for null or missing. Throws AppError for anything else.
QJsonArray list(const QJsonObject &o, const QString &key);

} // namespace lead_ai_read
