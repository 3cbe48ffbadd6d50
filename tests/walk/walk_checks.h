#pragma once

// What the screen walk looks for in a rendered window, as a person would: text that needs more
// room than it has (and is not deliberately elided), buttons and text fields whose padding leaves
// their text less than its height, widgets outside their window, pop-ups
// with nothing painted, sheets cut short without a scroll bar, filled buttons whose text does
// not stand out from their fill, controls under the floating assistant button.

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class Navigator;
class QLineEdit;
class QSize;
class QStackedWidget;
class QWidget;

namespace walk {

struct Finding
{
    QString kind;  // "clipped", "outside", "unpainted", "cut sheet", "low contrast", "covered",
                   // "warning", "not opened", "lost typing", "scroll jump", "no way back",
                   // "back keys", "reload drops rows", "zero under failure", "empty under failure",
                   // "rows wider than list", "window grew", "needs room", "leaves silently",
                   // "leave question", "cut sideways"
    QString where; // object path or text
    QString detail;
    QString key() const { return kind + QLatin1Char('|') + where; }
};

// Only what lies inside within (and within itself), when given. windowShot, when given, is the
// window's picture taken a moment before with no event handled since: it is not taken again.
QList<Finding> inspect(QWidget *window, const QWidget *within = nullptr,
                       const QImage &windowShot = QImage());

// Handles events until done() holds or timeoutMs has passed; whether it holds. Unlike
// QTest::qWaitFor, which sleeps 10 ms between its looks (handling nothing meanwhile), it waits
// for the next event and looks again after each one handled, and at least every 10 ms.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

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
// blocks tried again before it returns. failed, when given, adds what it finds on the page as
// the failed reloads leave it (their notices on show).
QList<Finding> reloadFindings(QWidget *page, const std::function<void(bool)> &down,
                              const std::function<void()> &settle,
                              const std::function<QList<Finding>()> &failed = {});

// A window that is not the size it was given (a page made it grow) is a finding.
QList<Finding> sizeFindings(QWidget *window, const QSize &named);

// Each page of stack, the current one and those left below it, whose minimum size is larger than
// room (the space the window gives its pages) is a finding naming the page and the widget inside
// it that makes it so tall or wide.
QList<Finding> roomFindings(QStackedWidget *stack, const QSize &room);

// What still moves in the application: each running animation (group) that ends of itself (a
// fade, a slide, an entrance still in its delay, a count-up; not one that loops for ever, as a
// spinner does), with its object and the widget it belongs to. Empty when nothing moves.
QStringList animating();

// Waits until nothing animates (see animating()). What still does after capMs is told as a
// warning, a finding of the walk. Returns whether it had to wait.
bool waitForAnimations(int capMs);

// What the presses on a page need from the walk.
struct PressHooks
{
    // Waits until the page has settled (requests answered, animations ended).
    std::function<void()> settle;
    // Takes the picture of what the press named opened (popup: the pop-up window, if it is one);
    // the window's picture.
    std::function<QImage(const QString &press, QWidget *popup)> picture;
    // Opens the page again after a press took it away for good; the page, or null.
    std::function<QWidget *()> reopen;
    int maxPresses = 60;
};

// An opening of a page as the walk opened it with the backend in reach: a press of one of the
// page's controls (its key, and the entry of the menu it drops down), or a declared opener.
struct OpenedBy
{
    QString name;               // "Edit", "More / Delete", a declared opener's name
    QString key;                // the control pressed; empty for a declared opener
    QString entry;              // the menu's entry chosen, if any
    std::function<void()> open; // the declared opener of the page on show
    QSet<QString> asLoaded;     // the keys of what failedLoadFindings found in what it opened
};

struct Presses
{
    int presses = 0;
    int openings = 0;
    QList<OpenedBy> opened; // the presses that opened a sheet or a dialog
    // What was pressed ("Edit", "More / Delete" for a menu's entry) and what it found.
    QList<std::pair<QString, Finding>> findings;
    QWidget *page = nullptr; // the page when the presses ended (opened again, perhaps)
};

// Presses each shown, enabled button, tap area and picker face of page (a menu's entries too,
// each in turn), as a person does, once for each kind of control (those of a row once; one of
// the frame the pages share once in pressedBefore's walk) and never one that signs out,
// switches the portal or stands in for another user. What opens (a sheet, a dialog, a menu or
// another pop-up) is looked at and closed again: a finding when a sheet covers less than the
// page ("partial sheet"), when it lies partly outside the window ("outside"), when a dialog is
// smaller than its layout needs ("squeezed"), for what inspect() finds inside it, when its
// first text field takes no typing ("lost typing"), when Escape leaves it open but its Cancel
// closes it ("no escape") and when neither does ("cannot close"). A confirmation is never
// confirmed. A press that opened another page goes back to page.
Presses pressFindings(QWidget *page, Navigator *nav, const PressHooks &hooks,
                      QSet<QString> *pressedBefore = nullptr);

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

// Looks at page as a first load with the backend out of reach left it: a figure (a count, a sum,
// a rate, a tab's or chip's count) reading zero there is a finding ("zero under failure"), and so
// is a loaded-state block that shows an empty list ("empty under failure"). What tells of the
// failure, and fields the user types or picks in, are not looked at.
QList<Finding> failedLoadFindings(QWidget *page);

// The sheet or dialog open over window (the newest dialog over a sheet), or null when none is
// (a menu or a pop-up alone).
QWidget *sheetOrDialogOver(QWidget *window);

// What failedLoadFindings finds in root, by key.
QSet<QString> failedLoadKeys(QWidget *root);

// What the presses of another view need from the walk.
struct ViewHooks
{
    // Puts the backend out of reach (true) or back (false).
    std::function<void(bool)> down;
    // Waits until the page has settled (requests answered, animations ended).
    std::function<void()> settle;
    // Takes the window's picture after a press that found something, named after the press.
    std::function<void(const QString &press)> picture;
    int maxPresses = 20;
};

struct ViewPresses
{
    int presses = 0;
    // What was pressed ("tab Documents", "Next month", "choose in statusFilter") and what it found.
    QList<std::pair<QString, Finding>> findings;
};

// With the page loaded and then the backend out of reach (hooks.down(true)), presses the
// controls of page that choose what it shows, one at a time as a person does: a filter chip, a
// segment or a tab button not chosen yet, each tab of a tab bar, the previous and next period
// arrows, and another item of its first drop-downs. A press that made the application send GET
// requests that got no answer must tell so: a visible error block, the not-current notice, a
// loaded-state block that failed or a failure snack that was not on show with the page loaded;
// nothing of these is an "untold failure" (a block that showed a failure already with the page
// loaded tells by failing again in the press). What failedLoadFindings finds after such a press
// that it did not find on the page as it loaded is a finding too. A press that sends nothing,
// writes, opens something or goes to another page is no choice of a view: it is not judged
// (what opened is closed, another page gone back from). The backend is back before it returns.
ViewPresses otherViewFindings(QWidget *page, Navigator *nav, const ViewHooks &hooks);

// With the page loaded and then the backend out of reach (hooks.down(true)), opens each of
// openings again (at most hooks.maxPresses), as the walk opened them: a control of the page
// found again by its key (a menu's entry chosen), or a declared opener. An opening that made GET
// requests that got no answer must tell so inside what opened or over the window: an error
// block or failure line, the not-current notice, a loaded-state block that failed, a failure
// snack; nothing of these is an "untold failure" where the opening's name stands. A press that
// opens nothing then must tell it over the page the same way. What failedLoadFindings finds in
// what opened, that it did not find there with the backend in reach, is a finding too. A press
// that writes or goes to another page is not judged; no confirmation is confirmed. What opened
// is closed, and the backend is back before it returns. presses: the openings opened again.
ViewPresses awayOpeningFindings(QWidget *page, Navigator *nav, const QList<OpenedBy> &openings,
                                const ViewHooks &hooks);

} // namespace walk
