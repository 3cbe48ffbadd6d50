#pragma once

// The plumbing the recovery sheets share around their page: rebuilding it in place with its
// scroll kept, the leave guard following the sheet's changes, closing, tinted labels, and the
// dialog a failed save opens.

#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
struct Outcome;
class SendGuard;
}

class LeaveGuard;
class LiveState;
class LoadedStateView;
class QDialog;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class QObject;
class RecoveryPanelCheck;
class RecoverySidePanel;
class RecoverySheetLayout;

namespace recovery_sheet_dialogs {
class ModalDialog;
}

namespace recovery_sheet_page {

struct Frame
{
    QVBoxLayout *root = nullptr;
    QVBoxLayout *pageColumn = nullptr; // the page goes here
    LoadedStateView *view = nullptr;   // loading, the failure with Retry, or the page
};
// Lays screen out: the app bar titled title, and under it the loaded state (named stateName)
// over the column the page goes in.
Frame frame(QWidget *screen, const QString &title, const QString &stateName);

// Where a sheet's load stands: loading (placeholders) or failed (the failure alone).
struct LoadState
{
    bool loading = true;
    std::optional<QString> error;

    // Starts a load in view: loading, no failure; the ticket the load runs under.
    int begin(LoadedStateView *view);
    // The load under ticket failed with message: it ends, and view shows the failure.
    void fail(LoadedStateView *view, int ticket, const QString &message);
    // The load under ticket came with the page (view shows it): it ends.
    void succeed(LoadedStateView *view, int ticket);
};
// Whether the load under ticket still has the last word: the screen shown (live) and no newer
// load begun in view.
bool stillCurrent(const LiveState *live, const LoadedStateView *view, int ticket);
template <typename Screen>
bool current(const QPointer<Screen> &screen, const LiveState *live, const LoadedStateView *view,
             int ticket)
{
    return screen && stillCurrent(live, view, ticket);
}

// How far the sheet of layout is scrolled; 0 without one.
int scrolled(const RecoverySheetLayout *layout);
// Scrolls the sheet of layout back to value once it is laid out; nothing without one.
void keepScroll(const RecoverySheetLayout *layout, int value);
// Replaces page in column by what build makes (nullptr: none). The old page goes at once,
// unnamed, behind the new one, so nothing finds it, and is deleted once idle; page is empty
// while build runs.
void replace(QVBoxLayout *column, QPointer<QWidget> &page, const std::function<QWidget *()> &build);

// The send guard of a sheet that saves what ("the documents"): its end reads "saved", and a
// failed save opens the sheet's own dialog rather than the guard's message.
send::SendGuard *saveGuard(QWidget *screen, const QString &what);

// The leave guard holds whether the sheet has changes.
void syncLeave(LeaveGuard *leave, bool dirty);
// Whether the sheet may drop what it holds: asks first when dirty.
QCoro::Task<bool> confirmDrop(LeaveGuard *leave, bool dirty);
// Closes screen's route with result, the guard marked clean first so that nothing asks.
void close(QWidget *screen, LeaveGuard *leave, const QVariant &result = {});

// Sets the text colour of label to the theme colour rgb.
void tint(QLabel *label, QRgb rgb);

// The side panel's "Sections" heading reading "0 of <ready> ready" (that label goes to count),
// then a check for each of labels (into checks); a tap on check i runs onTap(i).
void addSectionChecks(QList<QWidget *> &items, const QStringList &labels, int ready,
                      QPointer<QLabel> &count, QList<QPointer<RecoveryPanelCheck>> &checks,
                      const std::function<void(int)> &onTap);

// The side panel over items, submit and a Cancel ("panelCancel", off while saving) at its
// foot; Cancel runs onCancel while context lives.
RecoverySidePanel *sidePanel(const QList<QWidget *> &items, QWidget *submit, bool saving,
                             QObject *context, std::function<void()> onCancel);

// A row of dialog showing code after label: the code in bold, selectable, named codeName, and
// a Copy button (copyName) that puts it on the clipboard.
QHBoxLayout *codeRow(QDialog *dialog, QWidget *label, const QString &code, const QString &codeName,
                     const QString &copyName);

// Whether a save came to its end: a refusal or a failure opens "Could not save" (done once it
// is closed); an unconfirmed one, which the send guard has told of, leaves the sheet as typed.
QCoro::Task<bool> savedOrShown(QWidget *parent, send::Outcome outcome);

// The end of a save that sending runs through the sheet's guard: its reply once it came to its
// end while screen is shown (live); none when the screen closed, the save was refused or failed
// (savedOrShown's "Could not save", done once it is closed) or is not confirmed.
QCoro::Task<std::optional<QJsonObject>> settled(QWidget *screen, LiveState *live,
                                                QCoro::Task<send::Outcome> sending);

// The dialog over parent, named name, telling a save's end: a green tick by title.
struct DoneDialog
{
    recovery_sheet_dialogs::ModalDialog *dialog = nullptr;
    recovery_dialogs::Frame frame;
};
DoneDialog doneDialog(QWidget *parent, const QString &name, const QString &title);

// "Could not save" with message (scrolled when long) and OK; done once it is closed.
QCoro::Task<> showCouldNotSave(QWidget *parent, QString message);

} // namespace recovery_sheet_page
