#include "features/recovery/models/recovery_failure.h"

#include "core/net/error_text.h"
#include "features/recovery/services/physical_share_sale_service.h"

QString recoveryFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PhysicalShareSaleException &e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("Something went wrong. Please check your connection and try again.");
    }
}

QString recoverySaveFailureText(std::exception_ptr error, net::Typed typed)
{
    try {
        std::rethrow_exception(error);
    } catch (const PhysicalShareSaleException &e) {
        return e.message();
    } catch (...) {
        return net::unsentText(typed);
    }
}
