#pragma once

// The shared one-line failure and success messages: a floating snack bar of 3 s over the
// application's navigator (nothing when there is none), and the rule that turns any failure,
// including the backend's JSON error bodies, into the text shown.

#include <QString>

#include <exception>

class QJsonValue;

namespace app_messages {

// Shows describeApiError(error) as an error message. Never fails.
void showErrorMessage(const std::exception &error);
void showErrorMessage(std::exception_ptr error);
void showErrorMessage(const QString &error);
void showErrorMessage(const QJsonValue &error);
void showErrorMessage(const char *error); // UTF-8

// Shows text as a success message; a blank text shows nothing.
void showSuccessMessage(const QString &text);

// The text to show for a failure; never empty. The first "Exception: " is removed; a JSON
// body in the text (from its first "{") or a decoded value is flattened to "Field: message"
// lines; otherwise the cleaned text, cut to 300 characters.
QString describeApiError(const std::exception &error);
QString describeApiError(std::exception_ptr error);
QString describeApiError(const QString &error);
QString describeApiError(const QJsonValue &error);
QString describeApiError(const char *error); // UTF-8

// A caught failure's own text with a leading "Exception: " removed, neither flattened nor cut;
// fallback when it is no std::exception (or there is none).
QString userErrorText(std::exception_ptr error,
                      const QString &fallback = QStringLiteral("Something went wrong"));
// The same for a failure already caught: an AppError's message, otherwise its what().
QString userErrorText(const std::exception &error);

// A failure as a screen shows it: an AppError's message as userErrorText reads it (neither
// flattened nor cut), any other failure as describeApiError words it.
QString failureText(const std::exception &error);

} // namespace app_messages
