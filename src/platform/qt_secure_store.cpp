/*
 * Reads, writes and removes secrets in the system keychain, using a new QtKeychain job for each
 * call. Each method configures its job through makeJob, suspends in run until the job has finished
 * and then turns its error code into a result value. A missing entry is kept apart from a failure:
 * read reports NotFound.
 */
#include "platform/qt_secure_store.h"

#include <QCoreApplication>
#include <memory>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace platform {
namespace {

// The coroutine can resume inside the job's own finished signal. Deleting the job directly would
// destroy it while it is still emitting, so this is left to the event loop.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename Job>
std::unique_ptr<Job, DeleteLater> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<Job, DeleteLater> job(new Job(service));
    // The unique_ptr owns the job, whose error and data are read after finished; a job that
    // deleted itself would break both.
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // secrets never go to a plain settings file
    job->setKey(key);
    return job;
}

// Starts the job and waits for it to end.
QCoro::Task<> run(QKeychain::Job *job)
{
    // Takes a bare pointer, so the caller has to keep the job alive until this task is done.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
}

const QString kUnavailable = QStringLiteral("Secure storage is not available on this computer.");

QString errorText(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return kUnavailable;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return QStringLiteral("Access to secure storage was denied.");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("Could not remove the entry from secure storage.");
    default:
        break;
    }
    // Any other failure means the keychain service could not be used (no session bus, a
    // wallet that would not open, ...). The backend's text names the cause, never the secret.
    const QString detail = job.errorString().simplified();
    // simplified() has put the backend's text on one line. A detail of "no session bus" is added
    // in brackets after the general message; an empty one leaves that message alone.
    return detail.isEmpty() ? kUnavailable : QStringLiteral("%1 (%2)").arg(kUnavailable, detail);
}

} // namespace

QtSecureStore::QtSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<SecureStore::ReadResult> QtSecureStore::read(const QString &key)
{
    // key is a reference and may be gone after the wait, so it is used only before the co_await.
    // The same holds for write and remove.
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    ReadResult result;
    // Only Ok carries a value, so an empty stored secret can be told from a missing one by the
    // status.
    if (job->error() == QKeychain::NoError) {
        result.status = Status::Ok;
        result.value = job->textData();
    } else if (job->error() == QKeychain::EntryNotFound) {
        result.status = Status::NotFound;
    } else {
        result.status = Status::Error;
        result.error = errorText(*job);
    }
    co_return result;
}

QCoro::Task<SecureStore::Result> QtSecureStore::write(const QString &key, const QString &value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    Result result;
    result.ok = job->error() == QKeychain::NoError;
    if (!result.ok)
        result.error = errorText(*job);
    co_return result;
}

QCoro::Task<SecureStore::Result> QtSecureStore::remove(const QString &key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    Result result;
    // Removing what is not there succeeds.
    result.ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    if (!result.ok)
        result.error = errorText(*job);
    co_return result;
}

} // namespace platform
