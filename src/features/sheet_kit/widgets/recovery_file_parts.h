#pragma once

// Pieces shared by the kit's file slots (file box, file strip, document tile).

#include <QString>
#include <functional>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace recovery_file_parts {

// The plain file name of a name, path or address from outside: folders, query and fragment
// dropped, percent escapes of addresses decoded, control characters removed, trimmed.
QString plainFileName(const QString &name);

// An underlined brand-blue file link (one line, cut with an ellipsis) with the tooltip
// tooltipPrefix + name; a click calls onOpen. Inert without onOpen.
QAbstractButton *fileLink(const QString &name, const QString &tooltipPrefix,
                          std::function<void()> onOpen, QWidget *parent);

// A small close button with the tooltip "Remove"; disabled when enabled is false.
QToolButton *removeButton(std::function<void()> onRemove, bool enabled, QWidget *parent,
                          int iconSize);

} // namespace recovery_file_parts
