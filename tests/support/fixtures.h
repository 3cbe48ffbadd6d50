#pragma once

// Test data files under tests/fixtures/. A missing or malformed file fails the running test.

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <source_location>

namespace norvane::test {

// Absolute path of tests/fixtures/<relativePath>.
QString fixturePath(const QString &relativePath);
// The file's bytes.
QByteArray fixtureBytes(const QString &relativePath,
                        const std::source_location &where = std::source_location::current());
// The file parsed as JSON (object, array or bare value).
QJsonValue fixture(const QString &relativePath,
                   const std::source_location &where = std::source_location::current());

} // namespace norvane::test
