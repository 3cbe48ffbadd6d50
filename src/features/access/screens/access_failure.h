#pragma once

#include <QString>
#include <exception>

class QWidget;

namespace access_failure {

// A failure as the access screens show it: the full text with the "Exception: " prefix.
QString fullText(const std::exception &error);
// A red snack bar over screen: "Error: " and the full text.
void showSaveError(QWidget *screen, const std::exception &error);
// A green snack bar over screen for 4 s, then the screen's route closes with true.
void closeSaved(QWidget *screen, const QString &message);

} // namespace access_failure
