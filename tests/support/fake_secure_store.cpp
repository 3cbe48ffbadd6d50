/*
 * Keeps secrets in a map and logs each call before deciding its outcome, so failed calls are in
 * the log too.
 */
#include "support/fake_secure_store.h"

namespace norvane::test {

QCoro::Task<FakeSecureStore::ReadResult> FakeSecureStore::read(const QString &key)
{
    calls << QStringLiteral("read:") + key;
    ReadResult r;
    // Tested before the lookup, so a missing key also gives Error rather than NotFound while reads
    // fail.
    if (failReads) {
        r.status = Status::Error;
        r.error = failureText;
    } else if (values.contains(key)) {
        r.status = Status::Ok;
        r.value = values.value(key);
    } else {
        r.status = Status::NotFound;
    }
    co_return r;
}

QCoro::Task<FakeSecureStore::Result> FakeSecureStore::write(const QString &key,
                                                            const QString &value)
{
    calls << QStringLiteral("write:") + key;
    Result r;
    // A failed write leaves any earlier value in place.
    if (failWrites || failWriteKeys.contains(key)) {
        r.error = failureText;
    } else {
        values.insert(key, value);
        r.ok = true;
    }
    co_return r;
}

QCoro::Task<FakeSecureStore::Result> FakeSecureStore::remove(const QString &key)
{
    calls << QStringLiteral("remove:") + key;
    Result r;
    // failWriteKeys is not consulted here: a key listed there can still be removed. Removing an
    // absent key succeeds.
    if (failWrites) {
        r.error = failureText;
    } else {
        values.remove(key);
        r.ok = true;
    }
    co_return r;
}

} // namespace norvane::test
