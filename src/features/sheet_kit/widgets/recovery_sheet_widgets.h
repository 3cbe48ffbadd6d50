#pragma once

// The recovery sheet kit: the checklist states, the extra files of a document tile and the
// pieces of the sheet's dark side panel. The page frame is RecoverySheetLayout
// (recovery_sheet_layout.h), the panel parts RecoverySidePanel and friends
// (recovery_side_panel.h) and the document tile RecoveryDocumentTile
// (recovery_document_tile.h).

#include <QColor>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

// The state of one checklist line of the side panel.
enum class RecoveryCheck {
    done,     // complete
    partial,  // begun but not complete
    missing,  // required and not given
    optional, // not required and not given
};

// A further file of a document tile.
struct RecoveryTileFile
{
    QString name{};
    bool saved = false;               // already stored on the server
    std::function<void()> onOpen{};   // opens a stored file
    std::function<void()> onRemove{}; // absent when it may not be removed
};

namespace recovery_sheet_widgets {

// The text in capitals (white 60 %) and, at the right end, the trailing text.
QWidget *recoveryPanelHeading(const QString &text, const QString &trailing = {},
                              QWidget *parent = nullptr);
// The panel's heading, dimmed while it reads a "nothing chosen yet" text.
QLabel *recoveryPanelTitle(const QString &text, bool dim, QWidget *parent = nullptr);
// A line of text with an optional icon before it; the text wraps under itself.
QWidget *recoveryPanelNote(const QString &text, const QString &icon = {},
                           QWidget *parent = nullptr);
// Label at the left, value at the right.
QWidget *recoveryPanelFigure(const QString &label, const QString &value, QWidget *parent = nullptr);
// Label over a large value that shrinks to fit the panel's width, never grows.
QWidget *recoveryPanelTotal(const QString &label, const QString &value, QWidget *parent = nullptr);
QWidget *recoveryPanelDivider(QWidget *parent = nullptr);
// White at that opacity: the panel's one colour.
QColor white(qreal opacity);

} // namespace recovery_sheet_widgets
