#pragma once

// A row that scrolls sideways with no scroll bar of its own (a strip of pills or chips): the
// wheel moves it, up and down as well as sideways, so nothing in it is out of reach with a
// mouse. A wheel over a row that fits is passed on to what lies under it.

class QAbstractScrollArea;

namespace side_scroll {

void wheelMoves(QAbstractScrollArea *area);
// Whether area's wheel moves it sideways.
bool wheelMovesSideways(const QAbstractScrollArea *area);

} // namespace side_scroll
