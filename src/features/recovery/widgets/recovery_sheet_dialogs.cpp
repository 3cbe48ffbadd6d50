#include "features/recovery/widgets/recovery_sheet_dialogs.h"

#include "core/widgets/wrapped_label.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace recovery_sheet_dialogs {

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

QPushButton *button(QDialog *dialog, const QString &objectName, const QString &text, int code)
{
    auto *b = new QPushButton(text, dialog);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(code); });
    return b;
}

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName)
{
    return wrappedLabel(text, {}, objectName, parent);
}

QCoro::Task<int> run(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    const int code = co_await recovery_dialogs::run(dialog);
    if (guard)
        guard->deleteLater();
    co_return code;
}

} // namespace recovery_sheet_dialogs
