#pragma once

// Routes of the task and request-form screens and their registration.

#include <QString>

class Navigator;

namespace tasks_routes {
// TasksScreen: argPortal ("crm", "lms", "hrms"); the notification router opens it too.
inline const QString tasks = QStringLiteral("/tasks");
// TaskDetailScreen: argTaskId.
inline const QString taskDetail = QStringLiteral("/tasks/detail");
// AssignTaskScreen; closes with true once a task was created.
inline const QString assignTask = QStringLiteral("/tasks/assign");
// FormsHubScreen: argInitialTab (0 Forms, 1 My Requests, 2 To Approve, 3 All Requests).
inline const QString formsHub = QStringLiteral("/hrms/forms");
// FormFillScreen: argTemplate (a FormTemplate); closes with true once a request was raised.
inline const QString formFill = QStringLiteral("/forms/fill");
// FormBuilderScreen: argTemplate (none for a new form) and argMeta; true once saved.
inline const QString formBuilder = QStringLiteral("/forms/builder");
// SubmissionDetailScreen: argSubmission, argCanDecide; closes with whether it changed it.
inline const QString submissionDetail = QStringLiteral("/forms/submission");

inline const QString argPortal = QStringLiteral("portal");
inline const QString argTaskId = QStringLiteral("taskId");
inline const QString argInitialTab = QStringLiteral("initialTab");
inline const QString argTemplate = QStringLiteral("template");
inline const QString argMeta = QStringLiteral("meta");
inline const QString argSubmission = QStringLiteral("submission");
inline const QString argCanDecide = QStringLiteral("canDecide");
} // namespace tasks_routes

void registerTaskRoutes(Navigator &navigator);
void registerFormRoutes(Navigator &navigator);
