/*
 * Builds a choice dialog and waits for its answer. choiceDialog makes a dialog without a parent
 * whose buttons close it through done() with their own code; run hands it to the navigator found
 * from the context and passes the code back. Until it is given to run the dialog belongs to the
 * caller, who has to delete it if it is never shown.
 */
#include "features/lead_list/widgets/lead_activity_dialogs.h"

#include "core/navigator.h"
#include "features/lead_list/widgets/lead_activity_look.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace look = lead_activity_look;

namespace lead_activity_dialogs {

QDialog *choiceDialog(const QString &objectName, const QString &title, const QString &text,
                      const QList<Choice> &choices, QWidget *body)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(look::sheetPadding, look::sheetPadding, look::sheetPadding,
                               look::sheetPadding);
    layout->setSpacing(look::cardPadding);
    auto *heading =
        look::label(title, look::ink, theme::titleMediumSize, theme::weightBold, dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading);
    if (!text.isEmpty()) {
        auto *message =
            look::label(text, look::muted, look::sheetTextSize, theme::weightRegular, dialog);
        message->setObjectName(QStringLiteral("dialogText"));
        message->setWordWrap(true);
        layout->addWidget(message);
    }
    if (body) {
        // The dialog becomes the owner, so body is deleted along with it.
        body->setParent(dialog);
        layout->addWidget(body);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const Choice &choice : choices) {
        auto *button = new QPushButton(choice.label, dialog);
        button->setObjectName(choice.objectName);
        // Auto-default off keeps a button from becoming the target of Enter merely by getting the
        // focus; the raised choice is made the default instead.
        button->setAutoDefault(false);
        if (choice.raised)
            button->setDefault(true);
        else
            button->setFlat(true);
        // Copied out because the choices list may be gone by the time the button is clicked.
        const int code = choice.code;
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, code] { dialog->done(code); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    return dialog;
}

QCoro::Task<int> run(QWidget *context, QDialog *dialog)
{
    Navigator *nav = Navigator::of(context);
    if (!nav) {
        delete dialog;
        co_return int(QDialog::Rejected);
    }
    // Neither context nor dialog is touched after this wait, so it does not matter whether they
    // still exist then.
    const int code = co_await nav->showDialog(dialog);
    co_return code;
}

} // namespace lead_activity_dialogs
