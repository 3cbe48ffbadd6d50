#pragma once

#include "platform/platform_export.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace platform {

// Secure credential storage (the system keychain). Tokens and passwords live only here.
// A missing entry and a failed read are told apart: only NotFound means "none stored".
class NORVANE_PLATFORM_EXPORT SecureStore
{
public:
    enum class Status { Ok, NotFound, Error };

    struct ReadResult
    {
        Status status = Status::Error;
        QString value;
        QString error; // why the read failed, for Status::Error; never holds the secret
    };

    struct Result
    {
        bool ok = false;
        QString error; // why it failed; never holds the secret
    };

    virtual ~SecureStore();

    virtual QCoro::Task<ReadResult> read(const QString &key) = 0;
    virtual QCoro::Task<Result> write(const QString &key, const QString &value) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QCoro::Task<Result> remove(const QString &key) = 0;
};

} // namespace platform
