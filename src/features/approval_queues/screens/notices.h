#pragma once

// Notices of the customer desk: a bold title over the text, at the bottom of the window.

#include <QString>

class QWidget;

namespace aq_notice {

inline constexpr int kFailureMs = 5000;

void success(QWidget *anchor, const QString &title, const QString &text);
// "Update Failed" over the failure's readable text (no "Exception: "), for 5 seconds.
void updateFailed(QWidget *anchor, const QString &failure);

} // namespace aq_notice
