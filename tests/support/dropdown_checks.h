#pragma once

// Checks of an open drop-down list (a QComboBox's pop-up) as the user sees it.

#include <QString>

class QComboBox;

namespace norvane::test {

// Opens box's list and reads how it shows: empty when it hangs under the field, as wide as the
// field, with every option whole (none cut, no scroll arrows, no band above the first), and
// inside the screen; otherwise what is wrong. The list is closed again.
QString dropdownListFault(QComboBox *box);

} // namespace norvane::test
