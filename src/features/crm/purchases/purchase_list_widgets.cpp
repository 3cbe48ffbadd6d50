/*
 * Builds the purchase screens' shared controls and wraps two modal questions as coroutines.
 * pickDate shows a PurchaseDateDialog and confirm assembles a plain QDialog; both suspend in
 * recovery_dialogs::run, and both must check their QPointers again on resuming, because the
 * context and its child dialog can be destroyed during the wait. The bar's extra actions and the
 * chip only expose clicks, leaving the reaction to the screen that owns them. failureText turns a
 * CrmOutcome into text that a caller can pass on to one of the snack bar helpers.
 */
#include "features/crm/purchases/purchase_list_widgets.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/snack_bar.h"
#include "features/crm/notifications/ui/notification_bell.h"
#include "features/crm/notifications/ui/notification_category_bar.h"
#include "features/crm/purchases/purchase_list_look.h"
#include "features/crm/purchases/purchase_screen_support.h"
#include "features/crm/recovery/recovery_dialog_support.h"
#include "features/crm/services/crm_result.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// ---- App bar

PurchaseAppBar::PurchaseAppBar(const QString &title, const QColor &background, QWidget *parent)
    : QWidget(parent)
{
    // The object name must match the id selector in the style sheet below. The id selector keeps
    // the background from spreading to child widgets, and WA_StyledBackground is needed because a
    // plain QWidget subclass does not otherwise paint a style sheet background.
    setObjectName(QStringLiteral("purchaseAppBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#purchaseAppBar { background: %1; }").arg(background.name()));

    const QColor white = purchase_look::color(purchase_look::white);
    auto *back = new HeaderIconButton(QStringLiteral("arrow_back"), white, this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Back"));
    // The navigator is looked up at click time, so the bar can be built before it is placed inside
    // one. Without a navigator, or with nothing to pop, the click does nothing.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this); nav && nav->canPop())
            nav->pop();
    });

    m_title = purchase_look::label(title, purchase_look::white, purchase_look::titleText + 4,
                                   theme::weightBold, this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(back);
    // The stretch gives the title all spare width, which pushes the bell and the actions to the
    // right edge.
    row->addWidget(m_title, 1);
    // Kept as a member so that addAction can append to it later; the bell goes in first and
    // therefore stays leftmost.
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    auto *bell = new NotificationBell(background, white, this);
    bell->setObjectName(QStringLiteral("notificationBell"));
    m_actions->addWidget(bell);
    row->addLayout(m_actions);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(new NotificationCategoryBar(this));
}

// The bar owns the returned button. No click handler is attached here, so the caller has to
// connect it.
QToolButton *PurchaseAppBar::addAction(const QString &icon, const QString &tooltip,
                                       const QString &objectName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    button->setIcon(icons::icon(icon, purchase_look::color(purchase_look::white), 22));
    button->setIconSize(QSize(22, 22));
    m_actions->addWidget(button);
    return button;
}

// ---- Date picker

PurchaseDateDialog::PurchaseDateDialog(const QDate &initial, const QDate &first, const QDate &last,
                                       QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("purchaseDateDialog"));
    setWindowTitle(QStringLiteral("Select date"));
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    // The range is set before the selection so that initial is held within it: with first at 1
    // May, an initial of 20 April ends up selecting 1 May.
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setGridVisible(false);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("datePickerOk"));
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Activating a day, by double-click or the Enter key, accepts the dialog just as OK does.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
}

QDate PurchaseDateDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

// ---- Filter chip

PurchaseFilterChip::PurchaseFilterChip(const QString &text, QWidget *parent) : QFrame(parent)
{
    setProperty("purchaseRole", QStringLiteral("chip"));
    m_text = purchase_look::label(text, purchase_look::ink, purchase_look::bodyText,
                                  theme::weightMedium, this);
    m_text->setObjectName(QStringLiteral("chipText"));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("chipClose"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(QStringLiteral("Remove filter"));
    close->setIcon(icons::icon(QStringLiteral("close"), purchase_look::color(purchase_look::slate),
                               purchase_look::iconSmall));
    // The chip does not hide or delete itself. Whoever listens to closeRequested must drop the
    // filter and remove the chip.
    connect(close, &QToolButton::clicked, this, &PurchaseFilterChip::closeRequested);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 4, 2);
    row->setSpacing(2);
    row->addWidget(m_text);
    row->addWidget(close);
}

QString PurchaseFilterChip::text() const
{
    return m_text->text();
}

// ---- Helpers

namespace purchase_list_ui {

// The dates are taken by value because the coroutine frame outlives the call expression;
// references to temporaries would dangle after the first suspension.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first, QDate last)
{
    QPointer<QWidget> guard(context);
    // The dialog is a child of context, so destroying context destroys it too. The QPointer then
    // reads null and the steps after the wait are skipped.
    QPointer<PurchaseDateDialog> dialog = new PurchaseDateDialog(initial, first, last, context);
    // The dialog must survive being closed, since its selected date is read only after run
    // returns. It is disposed of explicitly below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const int result = co_await recovery_dialogs::run(dialog);
    std::optional<QDate> picked;
    if (dialog) {
        if (result == QDialog::Accepted && guard)
            picked = dialog->selectedDate();
        // Deletion is deferred to the event loop, which also holds if the coroutine is resumed
        // from inside one of the dialog's own signals.
        dialog->deleteLater();
    }
    co_return picked;
}

// Uses the same lifetime scheme as pickDate: strings by value, guarded pointers across the wait,
// deferred deletion at the end.
QCoro::Task<bool> confirm(QWidget *context, QString title, QString text, QString confirmLabel)
{
    QPointer<QWidget> guard(context);
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);
    auto *heading = purchase_look::label(title, purchase_look::ink, purchase_look::titleText,
                                         theme::weightBold, dialog);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    auto *body = purchase_look::label(text, purchase_look::ink, purchase_look::bodyText,
                                      theme::weightRegular, dialog);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    auto *accept = new QPushButton(confirmLabel, dialog);
    accept->setObjectName(QStringLiteral("confirmAccept"));
    accept->setProperty("purchaseRole", QStringLiteral("danger"));
    // The sheet is set after purchaseRole, so selectors on that property see its value. Changing a
    // dynamic property later does not restyle a widget by itself.
    accept->setStyleSheet(purchase_look::styleSheet());
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addLayout(buttons);

    const int result = co_await recovery_dialogs::run(dialog);
    if (dialog)
        dialog->deleteLater();
    // An accepted dialog still yields false once context is gone, so a caller that gets true knows
    // the widget existed when the coroutine resumed.
    co_return guard &&result == QDialog::Accepted;
}

void showInfo(QWidget *context, const QString &text)
{
    SnackBar::show(context, text, SnackBar::Kind::Info, purchase_screens::kMessageMs);
}

void showError(QWidget *context, const QString &text)
{
    SnackBar::show(context, text, SnackBar::Kind::Error, purchase_screens::kRefusalMs);
}

void showUnknownOutcome(QWidget *context, const QString &text)
{
    SnackBar::show(context, text, SnackBar::Kind::Warning, purchase_screens::kUnknownOutcomeMs);
}

// A message of only whitespace counts as missing. For the fallback "Could not delete", status 409
// gives "Could not delete (409)", while a status of 0 or less gives the fallback alone.
QString failureText(const CrmOutcome &outcome, const QString &fallback)
{
    const QString message = outcome.message.trimmed();
    if (!message.isEmpty())
        return app_messages::describeApiError(message);
    if (outcome.status > 0)
        return fallback + QStringLiteral(" (") + QString::number(outcome.status) + QLatin1Char(')');
    return fallback;
}

} // namespace purchase_list_ui
