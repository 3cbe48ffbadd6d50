/*
 * Loads test data in steps that build on each other: a path under NORVANE_FIXTURES_DIR, the bytes
 * there, the JSON in them.
 */
#include "support/fixtures.h"

#include "support/test_failure.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace norvane::test {

QString fixturePath(const QString &relativePath)
{
    return QDir(QStringLiteral(NORVANE_FIXTURES_DIR)).filePath(relativePath);
}

QByteArray fixtureBytes(const QString &relativePath, const std::source_location &where)
{
    QFile file(fixturePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        failTest(QStringLiteral("Fixture %1: %2").arg(file.fileName(), file.errorString()), where);
    return file.readAll();
}

QJsonValue fixture(const QString &relativePath, const std::source_location &where)
{
    const QByteArray bytes = fixtureBytes(relativePath, where);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    // A bare value is parsed as the single element of an array: 42 becomes [42] and gives 42. An
    // empty file becomes [] and 1,2 becomes [1,2]; neither has exactly one element, so both fail.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]");
    if (wrapped.isArray() && wrapped.array().size() == 1)
        return wrapped.array().first();
    // The offset comes from the unwrapped parse, so it fits the file's own bytes.
    failTest(QStringLiteral("Fixture %1 is not valid JSON: %2 at offset %3")
                 .arg(relativePath, error.errorString())
                 .arg(error.offset),
             where);
}

} // namespace norvane::test
