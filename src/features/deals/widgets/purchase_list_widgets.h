#pragma once

// Small controls of the purchase desk's screens: the app bar (title, actions, the CRM
// notification bell and category strip), the date picker dialog, the active-filter chip, the
// loading page and empty state of the lists, and the row requests and their messages.

#include "core/send/send_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class HeaderIconButton;
class LiveState;
class QCalendarWidget;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The colours of a PurchaseAppBar: text and icons in foreground on background, with a thin
// line under the bar when bottomLine is set (for light bars on a light page).
struct PurchaseAppBarLook
{
    QColor background;
    QColor foreground = QColor(Qt::white);
    bool bottomLine = false;
};

// The bar at the top of a purchase screen: back button, title (with an optional line of its
// own under it), at the right the notification bell and then the screen's actions, and the
// notification category strip under it. The back button, the bell and the actions are the
// round header buttons with a translucent hover wash.
class PurchaseAppBar : public QWidget
{
    Q_OBJECT
public:
    PurchaseAppBar(const QString &title, const QColor &background, QWidget *parent = nullptr);
    PurchaseAppBar(const QString &title, const PurchaseAppBarLook &look, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // Puts subtitle under the title, at its natural width; the bar takes ownership.
    void setSubtitle(QWidget *subtitle);
    // An icon button after the bell and the actions added before; objectName names it.
    HeaderIconButton *addAction(const QString &icon, const QString &tooltip,
                                const QString &objectName);

private:
    PurchaseAppBarLook m_look;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_titles = nullptr;
    QHBoxLayout *m_actions = nullptr;
};

// A chip of the active-filter strip: its text and a close button ("chipClose").
class PurchaseFilterChip : public QFrame
{
    Q_OBJECT
public:
    PurchaseFilterChip(const QString &text, QWidget *parent = nullptr);
    QString text() const;

signals:
    void closeRequested();

private:
    QLabel *m_text = nullptr;
};

namespace purchase_list_ui {

// Asks a yes/no question with a red "Delete"-style confirm button; false when dismissed.
QCoro::Task<bool> confirm(QWidget *context, QString title, QString text, QString confirmLabel);

// Messages at the foot of the screen: plain (4 s), refusals and errors in red (5 s), and the
// unknown outcome of an unanswered request (10 s).
void showInfo(QWidget *context, const QString &text);
void showError(QWidget *context, const QString &text);
void showUnknownOutcome(QWidget *context, const QString &text);

// The text of a refused or failed request: the server's message, else fallback with the
// status.
QString failureText(const CrmOutcome &outcome, const QString &fallback);

// Lays a list screen out as bar over a stack of the page shown while it loads (the spinner
// alone, "loadingPage", index 0) and then pages, in order; returns the stack.
QStackedWidget *screenPages(QWidget *screen, QWidget *bar, const QList<QWidget *> &pages);

// A line of an empty state: text in colour, size and weight.
struct EmptyLine
{
    QString text;
    QRgb color;
    int nominalPx;
    int weight;
};
// A list's empty state ("emptyState"): the icon over the lines, in the middle.
QWidget *emptyState(const QString &icon, const QList<EmptyLine> &lines, QWidget *parent);

// A register's row rights: reversing a deal (the CRM right reverse_deal) and deleting one (a
// super user, or the right delete_deal).
struct RowRights
{
    bool canReverse = false;
    bool canDelete = false;
};
// Reads them from the session; none held when it cannot be read.
QCoro::Task<RowRights> readRowRights();
// Whether the signed-in user may delete deals; throws what the session read throws.
QCoro::Task<bool> mayDeleteDeals();
// The signed-in user's CRM role; none when the session cannot be read.
QCoro::Task<std::optional<QString>> readCrmRole();

// The question asked before a row request.
struct Question
{
    QString title;
    QString text;
    QString confirmLabel;
};
// Marks a row busy (setBusy) and awaits ask (a question, a right read afresh): true to go on.
// False when context went away, or when the answer is no (the row freed then).
QCoro::Task<bool> askWhileBusy(QWidget *context, std::function<void(bool)> setBusy,
                               std::function<QCoro::Task<bool>()> ask);
// Runs request for one row, the row busy meanwhile (setBusy) and, with a question, while it is
// asked. None when the question was dismissed or context went away.
QCoro::Task<std::optional<CrmOutcome>> rowRequest(QWidget *context,
                                                  std::function<void(bool)> setBusy,
                                                  std::function<QCoro::Task<CrmOutcome>()> request,
                                                  std::optional<Question> question);

// How a row request ended, as told by tellOutcome: success, no answer in time (the action
// may or may not have been carried out; the list is to be reloaded) or a refusal.
enum class RowOutcome { Done, Unknown, Refused };
struct RowTexts
{
    QString success; // told on success
    QString what;    // "<what> may or may not have been <done>"
    QString done;
    QString failure; // told for a refusal without the server's own message
    // A refusal tells failure followed by the server's message (when it gives one) instead of
    // the server's message alone.
    bool failureThenDetail = false;
};
RowOutcome tellOutcome(QWidget *context, const CrmOutcome &outcome, const RowTexts &texts);

// The send guards of a list's row actions, one per record and action: a second press on a row
// sends nothing while its first runs, and a time-out is checked before the action is offered
// again. The guards tell time-outs and their checks at the foot of the screen.
class RowSendGuards : public QObject
{
public:
    explicit RowSendGuards(QWidget *screen);
    // The guard of action on record id, texts naming what it sends.
    send::SendGuard *guard(qint64 id, const QString &action, const RowTexts &texts);

private:
    QWidget *m_screen = nullptr;
    QHash<QString, send::SendGuard *> m_guards;
};

// The send guard of one row action of a list, naming what it sends and how that ends: errors
// are left to the screen, a time-out and its check are told at the foot of screen. With live,
// nothing is told while the screen is not shown.
send::SendGuard *rowActionGuard(QWidget *screen, const QString &what, const QString &done,
                                LiveState *live = nullptr);

// Runs request for one row through guard, the row busy meanwhile (setBusy) and, with a
// question, while it is asked; check runs after a time-out. None when the question was
// dismissed, the guard was still sending, or context went away.
QCoro::Task<std::optional<send::Outcome>>
guardedRowRequest(QWidget *context, send::SendGuard *guard, std::function<void(bool)> setBusy,
                  std::function<QCoro::Task<CrmOutcome>()> request, send::CheckStep check,
                  std::optional<Question> question);
// Tells a guarded row request's outcome: success and refusals here, time-outs (Unknown) by
// the guard itself.
RowOutcome tellOutcome(QWidget *context, const send::Outcome &outcome, const RowTexts &texts);
// The same with the refusal as the caller reads it; true when the rows are to be read again
// (done, or not confirmed), false for a send not made or refused.
bool tellRowSend(QWidget *context, const send::Outcome &outcome, const RowTexts &texts,
                 const CrmOutcome &refusal);
// The check of a row action after a time-out: the list fetched again, the action done when
// isDone says so of its records; a failed fetch leaves it unknown.
send::CheckStep listCheck(std::function<QCoro::Task<CrmList>()> fetch,
                          std::function<bool(const QList<QJsonObject> &)> isDone);
// Whether records hold one whose "id" is id.
bool holdsRecord(const QList<QJsonObject> &records, qint64 id);

} // namespace purchase_list_ui
