#pragma once

// Route names of the training screens and their registration.

#include <QString>

class Navigator;

namespace training_routes {

inline QString calendar() { return QStringLiteral("/hrms/training-calendar"); }
inline QString learningMaterial() { return QStringLiteral("/hrms/learning-material"); }
// One programme: argProgramId (whole number), optionally argFocus ("attendance", "feedback").
// Closes with true after a delete.
inline QString program() { return QStringLiteral("/hrms/training-program"); }
// The editor: argProgram (absent for a new one), argCategories, argDay (yyyy-MM-dd, new only).
// Closes with the saved record.
inline QString editor() { return QStringLiteral("/hrms/training-program-editor"); }
// The upload screen: argKind ("report"/"material"), argPrograms, argProgramId, argCategories;
// argLoadPrograms true in place of argPrograms: the screen loads the programmes itself.
// Closes with true once saved.
inline QString upload() { return QStringLiteral("/hrms/training-upload"); }

inline const char *const argProgramId = "programId";
inline const char *const argFocus = "focus";
inline const char *const argProgram = "program";
inline const char *const argCategories = "categories";
inline const char *const argDay = "day";
inline const char *const argKind = "kind";
inline const char *const argPrograms = "programs";
inline const char *const argLoadPrograms = "loadPrograms";

} // namespace training_routes

void registerTrainingRoutes(Navigator &navigator);
