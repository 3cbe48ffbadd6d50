#pragma once

#include "platform/secure_store.h"

#include <QMap>
#include <QStringList>

namespace norvane::test {

// Secure storage in memory. failReads / failWrites make the operations fail with
// failureText (a removal counts as a write).
class FakeSecureStore : public platform::SecureStore
{
public:
    QMap<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    QStringList failWriteKeys; // writes of these keys alone fail
    QString failureText = QStringLiteral("Secure storage is not available on this computer.");

    QStringList calls; // "read:key", "write:key", "remove:key", in order

    QCoro::Task<ReadResult> read(const QString &key) override;
    QCoro::Task<Result> write(const QString &key, const QString &value) override;
    QCoro::Task<Result> remove(const QString &key) override;
};

} // namespace norvane::test
