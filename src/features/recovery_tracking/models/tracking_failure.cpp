#include "features/recovery_tracking/models/tracking_failure.h"

#include "core/net/error_text.h"

#include "features/recovery_tracking/services/attach_documents_service.h"
#include "features/recovery_tracking/services/courier_entry_service.h"
#include "features/recovery_tracking/services/sign_up_list_service.h"
#include "features/recovery_tracking/services/status_update_service.h"
#include "features/recovery_tracking/services/tracking_http.h"

namespace {

// The tracking client's own message, else fallback.
QString ownMessageOr(std::exception_ptr error, const QString &fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const SignUpListException &e) {
        return e.message();
    } catch (const AttachDocumentsException &e) {
        return e.message();
    } catch (const CourierEntryException &e) {
        return e.message();
    } catch (const StatusUpdateException &e) {
        return e.message();
    } catch (const tracking_http::TrackingUploadRefused &e) {
        return e.message();
    } catch (const tracking_http::TrackingUnreadable &e) {
        return e.message();
    } catch (...) {
        return fallback;
    }
}

} // namespace

QString trackingFailureText(std::exception_ptr error)
{
    return ownMessageOr(error, kTrackingGenericFailure);
}

QString trackingSaveFailureText(std::exception_ptr error, net::Typed typed)
{
    return ownMessageOr(error, net::unsentText(typed));
}
