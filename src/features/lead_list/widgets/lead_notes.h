#pragma once

// The add-note sheet of the lead detail pane: one text field for a note that goes on the
// lead's activity timeline.

#include <QString>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class LeadSheet;
class QWidget;

namespace lead_notes {

inline constexpr int maxLength = 2000;

// The sheet for the lead named leadName, its field holding draft (a note whose save failed).
// "Save note" is enabled only while the trimmed text is not empty and closes the sheet with
// that text.
LeadSheet *noteSheet(const QString &leadName, const QString &draft = {});

// Shows the sheet opened from context: the trimmed note, or none when it was closed without one.
QCoro::Task<std::optional<QString>> askNote(QWidget *context, QString leadName, QString draft = {});

// "Failed to add note: " and the error's text without any "Exception: ".
QString failureText(const std::exception &error);

} // namespace lead_notes
