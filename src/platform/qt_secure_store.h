#pragma once

#include "platform/secure_store.h"

namespace platform {

// The system keychain through QtKeychain (Credential Manager, Keychain, Secret Service or
// KWallet). Never falls back to a plain file: without a keychain service every operation
// fails with a clear error.
class NORVANE_PLATFORM_EXPORT QtSecureStore : public SecureStore
{
public:
    explicit QtSecureStore(QString service = QStringLiteral("norvane"));

    QCoro::Task<ReadResult> read(const QString &key) override;
    QCoro::Task<Result> write(const QString &key, const QString &value) override;
    QCoro::Task<Result> remove(const QString &key) override;

private:
    QString m_service;
};

} // namespace platform
