/*
 * Rethrows the captured exception inside a try block so that its type can choose the text; any
 * other type gets a fixed sentence.
 */
#include "features/attendance/services/attendance_failure.h"

#include "core/app_error.h"

QString attendanceFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return AppError::userText(e.message());
    } catch (const std::exception &e) {
        return AppError::userText(QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("Something went wrong");
    }
}
