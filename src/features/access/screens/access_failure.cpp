#include "features/access/screens/access_failure.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/widgets/snack_bar.h"

namespace access_failure {

QString fullText(const std::exception &error)
{
    const auto *app = dynamic_cast<const AppError *>(&error);
    return QStringLiteral("Exception: ") + (app ? app->message() : QString::fromUtf8(error.what()));
}

void showSaveError(QWidget *screen, const std::exception &error)
{
    SnackBar::show(screen, QStringLiteral("Error: ") + fullText(error), SnackBar::Kind::Error);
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
        co_await call();
        co_return send::Outcome::done();
    } catch (const AppError &e) {
        if (e.isTimeout())
            throw;
        text = QStringLiteral("Error: ") + fullText(e);
        status = e.status();
        kind = e.kind();
    } catch (const std::exception &e) {
        text = QStringLiteral("Error: ") + fullText(e);
    }
    co_return send::Outcome::fromStatus(status, text, kind);
}

} // namespace access_failure
