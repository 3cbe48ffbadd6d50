#include "features/access/screens/access_failure.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/snack_bar.h"

namespace access_failure {

QString failureText(const std::exception &error)
{
    return app_messages::describeApiError(error);
}

void showSaveError(QWidget *screen, const std::exception &error)
{
    SnackBar::show(screen, QStringLiteral("Error: ") + failureText(error), SnackBar::Kind::Error);
}

void closeSaved(QWidget *screen, const QString &message)
{
    SnackBar::show(screen, message, SnackBar::Kind::Success, 4000);
    if (Navigator *nav = Navigator::of(screen))
        nav->closeRoute(screen, true);
}

QCoro::Task<send::Outcome> sendSave(std::function<QCoro::Task<>()> call)
{
    QString text;
    int status = 0;
    ErrorKind kind = ErrorKind::Other;
    try {
        QCoro::Task<> calling = call();
        co_await std::move(calling);
        co_return send::Outcome::done();
    } catch (const AppError &e) {
        if (e.isTimeout())
            throw;
        text = QStringLiteral("Error: ") + failureText(e);
        status = e.status();
        kind = e.kind();
    } catch (const std::exception &e) {
        text = QStringLiteral("Error: ") + failureText(e);
    }
    co_return send::Outcome::fromStatus(status, text, kind);
}

} // namespace access_failure
