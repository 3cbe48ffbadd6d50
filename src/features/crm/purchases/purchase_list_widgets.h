#pragma once

// Small controls of the purchase desk's screens: the app bar (title, actions, the CRM
// notification bell and category strip), the date picker dialog, the active-filter chip and
// the row messages.

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class QCalendarWidget;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;
struct CrmOutcome;

// The bar at the top of a purchase screen: back button, title, at the right the notification
// bell and then the screen's actions, and the notification category strip under it.
class PurchaseAppBar : public QWidget
{
    Q_OBJECT
public:
    PurchaseAppBar(const QString &title, const QColor &background, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // An icon button after the bell and the actions added before; objectName names it.
    QToolButton *addAction(const QString &icon, const QString &tooltip, const QString &objectName);

private:
    QLabel *m_title = nullptr;
    QHBoxLayout *m_actions = nullptr;
};

// A month calendar between first and last, starting on initial, with "Cancel" and "OK".
class PurchaseDateDialog : public QDialog
{
    Q_OBJECT
public:
    PurchaseDateDialog(const QDate &initial, const QDate &first, const QDate &last,
                       QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    QDate selectedDate() const;

private:
    QCalendarWidget *m_calendar = nullptr;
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

// Opens the date picker over context; none when it was cancelled or context went away.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first,
                                           QDate last);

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

} // namespace purchase_list_ui
