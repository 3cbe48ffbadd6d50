/*
 * Builds parentless dialogs with a common look and turns showing one into an awaitable result
 * code. A caller starts with newDialog(), gives it its single layout through column(), adds rows
 * top to bottom and hands the dialog to run(), which shows it and later disposes of it.
 * confirmDialog() does the building part in one call. The buttons only call accept() or reject();
 * that code travels through QDialog::finished to whoever awaits run().
 */
#include "features/auth/widgets/auth_dialogs.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/wrapped_label.h"
#include "features/auth/auth_look.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace auth_dialogs {

namespace {

// Relays the end of a dialog that is shown without a navigator, including its destruction.
class DialogEnd : public QObject
{
    Q_OBJECT
public:
    // Has no parent on purpose: as a child of dialog it would die with it and could not report the
    // destruction. run() deletes it.
    explicit DialogEnd(QDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, &DialogEnd::ended);
        connect(dialog, &QObject::destroyed, this, [this] { emit ended(QDialog::Rejected); });
    }
signals:
    void ended(int code);
};

} // namespace

QDialog *newDialog(const QString &objectName, const QString &title)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    // Set ahead of the style sheet because Qt matches property selectors when a widget is
    // polished, not again on a later property change.
    dialog->setProperty("authDialog", true);
    dialog->setStyleSheet(auth_look::styleSheet());
    dialog->setMinimumWidth(auth_look::dialogWidth);
    return dialog;
}

// Call it once per dialog: the layout installs itself on dialog, and Qt refuses a second one.
QVBoxLayout *column(QDialog *dialog)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(theme::buttonPaddingH, theme::buttonPaddingH, theme::buttonPaddingH,
                               theme::fieldPadding);
    layout->setSpacing(theme::fieldPadding);
    return layout;
}

void setTitleFont(QLabel *title)
{
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(theme::titleLargeSize);
    title->setFont(bold);
}

void addTitleRow(QVBoxLayout *layout, QDialog *dialog, const QString &iconName,
                 const QColor &colour, QLabel *title)
{
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(dialog);
    icon->setPixmap(icons::icon(iconName, colour, auth_look::dialogIconSize)
                        .pixmap(auth_look::dialogIconSize, auth_look::dialogIconSize));
    setTitleFont(title);
    titleRow->addWidget(icon);
    // The stretch of 1 gives the title all spare width, so the icon keeps its own.
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
}

void addCloseButton(QVBoxLayout *layout, QDialog *dialog)
{
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setProperty(theme::variantProperty, theme::variantText);
    actions->addWidget(close);
    layout->addLayout(actions);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
}

QDialog *confirmDialog(const QString &objectName, const QString &title, const QString &text,
                       const QString &rejectLabel, const QString &acceptLabel)
{
    QDialog *dialog = newDialog(objectName, title);
    QVBoxLayout *layout = column(dialog);

    auto *titleLabel = new QLabel(title, dialog);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    // QLabel guesses the format by default, so a title containing tags would otherwise be rendered
    // as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    setTitleFont(titleLabel);
    layout->addWidget(titleLabel);

    auto *textLabel = wrappedLabel(text, {}, QStringLiteral("dialogText"), dialog);
    layout->addWidget(textLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *reject = new QPushButton(rejectLabel, dialog);
    reject->setObjectName(QStringLiteral("rejectButton"));
    reject->setProperty(theme::variantProperty, theme::variantText);
    auto *accept = new QPushButton(acceptLabel, dialog);
    accept->setObjectName(QStringLiteral("acceptButton"));
    accept->setProperty(theme::variantProperty, theme::variantText);
    // Enter triggers this button, while Escape takes QDialog's own route to reject().
    accept->setDefault(true);
    buttons->addWidget(reject);
    buttons->addWidget(accept);
    layout->addLayout(buttons);

    QObject::connect(reject, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

QCoro::Task<int> run(QWidget *context, QDialog *dialog)
{
    if (Navigator *nav = Navigator::of(context))
        co_return co_await nav->showDialog(dialog, dialog->objectName());

    // Qt::Dialog has to be passed along with the parent, otherwise the dialog would be embedded in
    // the window as a plain child widget. As a child it is also destroyed with that window, which
    // then completes run() with Rejected.
    if (context && !dialog->parentWidget())
        dialog->setParent(context->window(), dialog->windowFlags() | Qt::Dialog);
    // Becomes null if the dialog is destroyed during the wait, so that the clean-up below does not
    // touch a dead object.
    QPointer<QDialog> guard(dialog);
    auto *end = new DialogEnd(dialog);
    DialogBackdrop::present(dialog, context);
    const int code = co_await qCoro(end, &DialogEnd::ended);
    // Deferred, because this code may be running from within a signal of the very object being
    // deleted.
    end->deleteLater();
    if (guard)
        guard->deleteLater();
    co_return code;
}

} // namespace auth_dialogs

#include "auth_dialogs.moc"
