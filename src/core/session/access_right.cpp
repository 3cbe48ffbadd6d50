#include "core/session/access_right.h"

#include "core/session/token_storage.h"
#include "core/theme/palette.h"
#include "core/widgets/snack_bar.h"

#include <exception>
#include <optional>

namespace {

// The refusal's look: the notifications' orange notice.
constexpr QRgb refusalBackground = palette::orange500;
constexpr QRgb refusalForeground = palette::white;

QCoro::Task<bool> holdsCrmAdminRole()
{
    auto superUser = TokenStorage::isSuperUser();
    if (co_await std::move(superUser))
        co_return true;
    const std::optional<QString> role = co_await TokenStorage::getCRMRole();
    co_return role && role->trimmed().toUpper() == QLatin1String("ADMIN");
}

} // namespace

QCoro::Task<bool> AccessRight::isHeld(AccessRight right)
{
    try {
        switch (right.kind) {
        case Kind::Anyone:
            co_return true;
        case Kind::AdminOnly:
            co_return co_await holdsCrmAdminRole();
        case Kind::Permission:
            co_return co_await TokenStorage::hasCrmPermission(right.permission);
        }
    } catch (const std::exception &) {
    }
    co_return false;
}

QString AccessRight::refusalMessage()
{
    return QStringLiteral("You don't have permission to view this section.");
}

void AccessRight::showRefusal(QWidget *anchor)
{
    if (!anchor)
        return;
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Warning;
    o.background = QColor::fromRgba(refusalBackground);
    o.foreground = QColor::fromRgba(refusalForeground);
    SnackBar::show(anchor, refusalMessage(), o);
}
