/*
 * Builds the frame shared by the kit's dialogs and passes the awaiting of a dialog on to
 * dialog_run. A dialog calls buildFrame() once in its constructor, then adds its own widgets to
 * the returned content and actions layouts.
 */
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/dialog_run.h"
#include "features/sheet_kit/recovery_look.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace recovery_dialogs {

QCoro::Task<int> run(QDialog *dialog)
{
    return dialog_run::run(dialog);
}

// The dialog must not have a layout yet, as a QWidget accepts only one. The returned pointers
// belong to the dialog's object tree and are valid only as long as it lives.
Frame buildFrame(QDialog *dialog, const QString &title, QWidget *icon, int contentWidth)
{
    using namespace recovery_look;
    recovery_look::apply(dialog);
    setRole(dialog, "dialog");
    dialog->setWindowTitle(title);

    auto *root = new QVBoxLayout(dialog);
    root->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    root->setSpacing(wrapSpacing * 2);
    if (icon)
        root->addWidget(icon, 0, Qt::AlignHCenter);

    Frame frame;
    frame.title = label(title, "dialogTitle", dialog);
    frame.title->setObjectName(QStringLiteral("dialogTitle"));
    frame.title->setWordWrap(true);
    if (icon)
        frame.title->setAlignment(Qt::AlignHCenter);
    root->addWidget(frame.title);

    auto *content = new QWidget(dialog);
    content->setObjectName(QStringLiteral("dialogContent"));
    if (contentWidth > 0)
        content->setFixedWidth(contentWidth);
    frame.content = new QVBoxLayout(content);
    frame.content->setContentsMargins(0, 0, 0, 0);
    frame.content->setSpacing(0);
    root->addWidget(content, 1);

    frame.actions = new QHBoxLayout;
    frame.actions->setSpacing(wrapSpacing);
    // The stretch comes first, so buttons added later sit at the right end in the order they are
    // added.
    frame.actions->addStretch(1);
    root->addLayout(frame.actions);
    return frame;
}

} // namespace recovery_dialogs
