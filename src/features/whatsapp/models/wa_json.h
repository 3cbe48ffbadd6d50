#pragma once

// The strict reading rules of the WhatsApp answers. A key that must hold text, a whole-number
// id, a list or an object and holds another kind of value makes the read fail with AppError;
// every other odd value falls back to its default.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace wa_json {

// Thrown (as AppError) when an answer has a value of the wrong kind under key.
[[noreturn]] void fail(const QString &key);

// Whether v is a JSON number with no fraction that fits in 64 bits.
bool isWhole(const QJsonValue &v);

// Text: missing or null gives fallback; text gives itself; another kind fails.
QString text(const QJsonObject &o, const QString &key, const QString &fallback = {});
// Text or none: missing or null gives none; another kind than text fails.
std::optional<QString> optText(const QJsonObject &o, const QString &key);
// Any value as text ("5" for 5); missing or null gives fallback.
QString anyText(const QJsonValue &v, const QString &fallback = {});
QString anyText(const QJsonObject &o, const QString &key, const QString &fallback = {});
// True only for the JSON value true.
bool flag(const QJsonObject &o, const QString &key);
// A whole number, else fallback.
qint64 count(const QJsonObject &o, const QString &key, qint64 fallback = 0);
// A whole number, else none.
std::optional<qint64> optId(const QJsonObject &o, const QString &key);
// A whole number; anything else (missing and null too) fails.
qint64 id(const QJsonObject &o, const QString &key);
// Missing or null gives none; an object gives itself; another kind fails.
std::optional<QJsonObject> strictObject(const QJsonObject &o, const QString &key);
// Missing or null gives an empty list; another kind than a list fails.
QJsonArray list(const QJsonObject &o, const QString &key);
// Every item of a list as text.
QStringList textList(const QJsonObject &o, const QString &key);

// The keys of o, the object under member of the top-level object of raw, in the order the
// text gives them (QJsonObject sorts them); keys the text does not show follow, sorted.
QStringList keysInOrder(const QJsonObject &o, const QByteArray &raw, const QString &member);
// The keys of the object under member of the top-level object of raw, in the text's order;
// empty when raw holds no such object.
QStringList rawMemberKeys(const QByteArray &raw, const QString &member);

} // namespace wa_json
