/*
 * Shows the messages of a payment entry over one context widget: a question about the unpaid
 * balance, a result dialog with an error icon, and a success snack bar. Only the question is
 * awaited, and its answer travels from the clicked button to the coroutine as a property on the
 * dialog. The other two return at once and leave their widgets to close by themselves or by the
 * user. Each method does nothing without a context.
 */
#include "features/payments/widgets/payment_entry_dialogs.h"

#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/snack_bar.h"
#include "features/deals/purchase_list_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The entry's dialog look, by name.
inline constexpr QRgb kPaymentEntryInk = theme::textPrimary;
inline constexpr QRgb kPaymentEntryMuted = palette::grey600;
inline constexpr QRgb kPaymentEntryError = palette::redDeep;
inline constexpr QRgb kPaymentEntrySaved = palette::green800;
inline constexpr QRgb kPaymentEntryOnSaved = palette::white;
inline constexpr int kPaymentEntryBodyPx = theme::bodyMediumSize;
inline constexpr int kPaymentEntryNotePx = theme::bodySmallSize;
inline constexpr int kPaymentEntryIconPx = 24;
inline constexpr int kPaymentEntryDialogWidth = 440;
inline constexpr int kPaymentEntryGap = 12;

// Makes a button owned by the dialog; one that is not raised gets the text variant, a raised one
// keeps the default look.
QPushButton *paymentEntryButton(const QString &text, const char *name, bool raised, QDialog *dialog)
{
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(QLatin1String(name));
    // QDialog makes its push buttons auto-default, so Enter could press one of them; switching
    // this off keeps an answer from being given by accident.
    button->setAutoDefault(false);
    if (!raised)
        button->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    return button;
}

} // namespace

PaymentEntryDialogs::PaymentEntryDialogs(QWidget *context) : m_context(context) {}

// Returns the chosen reason, or nullopt when the dialog was cancelled, was destroyed while open,
// or had no context to open on. The question is taken by value, so the coroutine frame keeps its
// own copy.
QCoro::Task<std::optional<QString>>
PaymentEntryDialogs::askBalanceReason(PaymentBalanceQuestion question)
{
    if (!m_context)
        co_return std::nullopt;
    auto *dialog = new QDialog(m_context);
    dialog->setObjectName(QStringLiteral("paymentBalanceDialog"));
    const auto frame =
        recovery_dialogs::buildFrame(dialog, question.title(), nullptr, kPaymentEntryDialogWidth);
    QLabel *text =
        purchase_look::label(QStringLiteral("What is the rest of this deal's payable?"),
                             kPaymentEntryInk, kPaymentEntryBodyPx, theme::weightRegular, dialog);
    text->setWordWrap(true);
    frame.content->addWidget(text);
    frame.content->addSpacing(kPaymentEntryGap / 2);
    QLabel *note = purchase_look::label(question.note(), kPaymentEntryMuted, kPaymentEntryNotePx,
                                        theme::weightRegular, dialog);
    note->setObjectName(QStringLiteral("paymentBalanceNote"));
    note->setWordWrap(true);
    frame.content->addWidget(note);

    // The chosen reason rides on the dialog, which outlives every click on it.
    static const char *const reasonProperty = "paymentBalanceReason";
    // The property must be set before accept(), since accepting ends the wait and the reason is
    // read right after it. The lambda copies the reason, so it does not depend on the temporary
    // passed in.
    const auto choose = [dialog](QPushButton *button, const QString &reason) {
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, reason] {
            dialog->setProperty(reasonProperty, reason);
            dialog->accept();
        });
    };
    QPushButton *cancel =
        paymentEntryButton(QStringLiteral("Cancel"), "paymentBalanceCancel", false, dialog);
    // Rejecting leaves the property unset, so Cancel yields no answer rather than an empty reason.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    frame.actions->addWidget(cancel);
    // Round-off is shown only when the question allows it; the discount and "Still to be paid"
    // choices are there every time.
    if (question.offersRoundOff()) {
        QPushButton *roundOff = paymentEntryButton(QStringLiteral("Round-off (paise)"),
                                                   "paymentBalanceRoundOff", false, dialog);
        choose(roundOff, payment_balance::roundOff());
        frame.actions->addWidget(roundOff);
    }
    QPushButton *discount = paymentEntryButton(QStringLiteral("Rate discount from vendor"),
                                               "paymentBalanceDiscount", false, dialog);
    choose(discount, payment_balance::discount());
    frame.actions->addWidget(discount);
    QPushButton *toPay =
        paymentEntryButton(QStringLiteral("Still to be paid"), "paymentBalanceToPay", true, dialog);
    choose(toPay, payment_balance::toPay());
    frame.actions->addWidget(toPay);

    // The dialog is a child of the context and is deleted with it, which can happen during the
    // wait. The guard turns null then and the answer stays empty.
    QPointer<QDialog> guard(dialog);
    const int result = co_await recovery_dialogs::run(dialog);
    std::optional<QString> answer;
    if (guard) {
        const QVariant reason = guard->property(reasonProperty);
        // Both tests are needed: an unset property gives an invalid QVariant, so a dialog accepted
        // without a choice also counts as no answer.
        if (result == QDialog::Accepted && reason.isValid())
            answer = reason.toString();
        // This dialog does not delete itself on close, as the reason must still be readable after
        // it; it is released here instead.
        guard->deleteLater();
    }
    co_return answer;
}

// Returns as soon as the dialog is presented, and the caller learns nothing about when it is
// dismissed.
void PaymentEntryDialogs::showResult(const QString &title, const QString &message)
{
    if (!m_context)
        return;
    auto *dialog = new QDialog(m_context);
    dialog->setObjectName(QStringLiteral("paymentResultDialog"));
    // Nobody waits for this dialog, so it frees itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto frame =
        recovery_dialogs::buildFrame(dialog, title, nullptr, kPaymentEntryDialogWidth);
    frame.title->setObjectName(QStringLiteral("paymentResultTitle"));
    // The red error icon sits in the title's row.
    if (auto *root = qobject_cast<QVBoxLayout *>(dialog->layout())) {
        // The index must be read before the title is removed, as indexOf gives -1 afterwards. The
        // new row goes in at the same index: a title at 0 is replaced by icon and title at 0. If
        // the dialog's layout is not a QVBoxLayout, the title stays where it was, without an icon.
        const int at = root->indexOf(frame.title);
        root->removeWidget(frame.title);
        auto *heading = new QHBoxLayout;
        heading->setSpacing(kPaymentEntryGap);
        auto *icon = new QLabel(dialog);
        icon->setPixmap(icons::icon(QStringLiteral("error"), theme::color(kPaymentEntryError),
                                    kPaymentEntryIconPx)
                            .pixmap(kPaymentEntryIconPx, kPaymentEntryIconPx));
        heading->addWidget(icon);
        // removeWidget took the title out of the layout but not out of the dialog, so the same
        // label is reused here and takes the rest of the row.
        heading->addWidget(frame.title, 1);
        root->insertLayout(at, heading);
    }
    QLabel *text = purchase_look::label(message, kPaymentEntryInk, kPaymentEntryBodyPx,
                                        theme::weightRegular, dialog);
    text->setObjectName(QStringLiteral("paymentResultMessage"));
    text->setWordWrap(true);
    // Lets the user select and copy the message with the mouse.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    frame.content->addWidget(text);
    QPushButton *ok = paymentEntryButton(QStringLiteral("OK"), "paymentResultOk", false, dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    frame.actions->addWidget(ok);

    DialogBackdropOptions options;
    // There is no choice to lose here, so a click outside the dialog may close it just as OK does.
    options.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(dialog, options);
    DialogBackdrop::present(dialog, m_context);
}

// Uses a passing notice instead of a dialog, so a successful save asks for no click.
void PaymentEntryDialogs::showSaved()
{
    if (!m_context)
        return;
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Success;
    options.title = QStringLiteral("Success");
    options.background = theme::color(kPaymentEntrySaved);
    options.foreground = theme::color(kPaymentEntryOnSaved);
    options.position = SnackBar::Position::Bottom;
    SnackBar::show(m_context, QStringLiteral("Payment saved successfully"), options);
}
