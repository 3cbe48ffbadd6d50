/*
 * Passes an error that ended a detached task to the installed reporter, or to the log and message
 * bar when none is set.
 */
#include "core/async.h"

#include "core/widgets/app_messages.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcTask, "norvane.task")

async::ErrorReporter &reporter()
{
    static async::ErrorReporter r;
    return r;
}
} // namespace

namespace async {

void setErrorReporter(ErrorReporter r)
{
    reporter() = std::move(r);
}

void reportError(std::exception_ptr error)
{
    if (!error)
        return;
    if (const ErrorReporter &r = reporter()) {
        r(error);
        return;
    }
    // Described once, so the log and the message bar carry the same words.
    const QString text = app_messages::describeApiError(error);
    qCWarning(lcTask).noquote() << "A started task ended with an error:" << text;
    app_messages::showErrorMessage(text);
}

} // namespace async
