#pragma once

// What the screen walk looks for in a rendered window, as a person would: text that needs more
// room than it has (and is not deliberately elided), buttons and text fields whose padding leaves
// their text less than its height, widgets outside their window, pop-ups
// with nothing painted, sheets cut short without a scroll bar, filled buttons whose text does
// not stand out from their fill, controls under the floating assistant button.

#include <QString>
#include <QStringList>

#include <functional>

class Navigator;
class QLineEdit;
class QWidget;

namespace walk {

struct Finding
{
    QString kind;  // "clipped", "outside", "unpainted", "cut sheet", "low contrast", "covered",
                   // "warning", "not opened", "lost typing", "scroll jump", "no way back",
                   // "back keys", "reload drops rows",
                   // "rows wider than list", "leaves silently", "leave question"
    QString where; // object path or text
    QString detail;
    QString key() const { return kind + QLatin1Char('|') + where; }
};

QList<Finding> inspect(QWidget *window);

// The search fields of page as a person finds them: shown, enabled, editable line edits whose
// object name, hint or floating label says "search", or whose hint or label starts with "Find".
QList<QLineEdit *> searchFields(QWidget *page);

// Types a few characters key by key into each search field of page; a field that does not hold
// them all with its focus and caret kept is a finding, and so is one that will not take the
// focus once the pop-ups and dialogs that came up over the page are closed.
QList<Finding> typingFindings(QWidget *page);

// Makes a choice in the first drop-downs (QComboBox or SearchableDropdown) of page that stand
// in its scrolled page, the page scrolled down to each first; a page that has moved from that
// place after the choice, though it could still hold it, is a finding. settle runs after each
// choice; a choice that opens another route is closed again through nav.
QList<Finding> choiceFindings(QWidget *page, Navigator *nav, const std::function<void()> &settle);

// A page that is not a portal's root (it stands above another page) without the frame's
// back control on show is a finding; with it, Escape must go back. The page is left.
QList<Finding> backFindings(QWidget *page, Navigator *nav, const std::function<void()> &settle);

// The page is reloaded as a person reloads it (its Refresh or Reload buttons, the wheel pulled past
// the top of a list that refreshes so) with the backend out of reach (down(true)); a loaded-state
// block that showed an answer's rows and then shows the failure alone, an empty list or a spinner,
// in place of its rows under the not-current notice, is a finding, and so is one whose notice's
// Try again, failing again, then hides them. The backend is back (down(false)) and the failed
// blocks tried again before it returns.
QList<Finding> reloadFindings(QWidget *page, const std::function<void(bool)> &down,
                              const std::function<void()> &settle);

// The first field of page a person types a form's input into: a shown, enabled, editable text
// field (line edit or text box) of the page itself that is no search or filter field and lies in
// no search, filter or pagination panel; null when the page has none.
QWidget *formField(QWidget *page);

// Types a few letters into page's form field and goes back as a person would, through the
// frame's back control and then Escape. A way back that leaves the page without asking
// "Discard changes?" is a finding. The question is answered Keep editing after the back
// control (the page and its typing stay) and Discard after Escape (the page goes); a page
// that does not then stay or go is a finding too. settle runs after each step. The page is
// left when it asked.
QList<Finding> leaveFindings(QWidget *page, Navigator *nav, const std::function<void()> &settle);

} // namespace walk
