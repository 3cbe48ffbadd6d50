#pragma once

// The profile photo's sheet (choose a new photo or remove it) and its enlarged preview.

#include <qcoro/qcorotask.h>

class QWidget;

// The sheet behind the photo entry of the account menu: "Choose a photo" / "Choose a new
// photo" and, when a photo exists, "Remove photo". True when the photo was changed or removed;
// the outcome is told in a snack bar over context.
QCoro::Task<bool> showProfilePhotoSheet(QWidget *context);

// The account photo enlarged in a dialog over context's window; completes when it is closed.
// Does nothing without a photo.
QCoro::Task<> showProfilePhotoPreview(QWidget *context);
