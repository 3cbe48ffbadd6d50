#pragma once

// A text edit (QPlainTextEdit or QTextEdit) as high as a number of lines of its text under
// whatever look applies: its frame, the style sheet's border and padding and the document's
// margin are taken from the polished widget, not from the font alone (an edit that sets viewport
// margins of its own, as for a line-number gutter, is not one for this).

class QAbstractScrollArea;

// The height at which lines lines of edit's text show in its viewport, edit polished first.
int textLinesHeight(QAbstractScrollArea *edit, int lines);

// Fixes edit's height to textLinesHeight(edit, lines) and keeps it so when its style or font
// changes (a style sheet given to it or a parent later, a move under another parent).
void fixTextLines(QAbstractScrollArea *edit, int lines);
