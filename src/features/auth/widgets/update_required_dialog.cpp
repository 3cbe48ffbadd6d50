/*
 * Builds and runs the dialog that sends the user to a newer app. makeUpdateRequiredDialog() only
 * assembles it, from the message and the two download addresses in the exception;
 * showUpdateRequiredDialog() hands the result to auth_dialogs::run() and waits for that to
 * complete.
 */
#include "features/auth/widgets/update_required_dialog.h"

#include "core/session/auth_service.h"
#include "core/widgets/wrapped_label.h"
#include "features/auth/auth_look.h"
#include "features/auth/widgets/auth_dialogs.h"
#include "features/auth/widgets/download_buttons.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

QDialog *makeUpdateRequiredDialog(const UpdateRequiredException &update)
{
    QDialog *dialog = auth_dialogs::newDialog(QStringLiteral("updateRequiredDialog"),
                                              QStringLiteral("Update Required"));
    QVBoxLayout *layout = auth_dialogs::column(dialog);
    // The parts are added from top to bottom. Each label is a child of the dialog and is deleted
    // with it.
    auto *title = new QLabel(QStringLiteral("Update Required"), dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    auth_dialogs::addTitleRow(layout, dialog, QStringLiteral("system_update"),
                              theme::color(theme::primary), title);

    auto *message = wrappedLabel(update.message(), {}, QStringLiteral("updateMessage"), dialog);
    layout->addWidget(message);

    layout->addWidget(new DownloadButtons(update.mobileUrl(), update.desktopUrl(), dialog));

    auto *note =
        new QLabel(QStringLiteral("Download & install the latest app, then log in again."), dialog);
    note->setObjectName(QStringLiteral("updateNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setProperty("authNote", true);
    layout->addWidget(note);

    auth_dialogs::addCloseButton(layout, dialog);
    return dialog;
}

// The exception is taken by value, so the coroutine keeps its own copy and does not depend on the
// caller's object.
QCoro::Task<> showUpdateRequiredDialog(QWidget *context, UpdateRequiredException update)
{
    co_await auth_dialogs::run(context, makeUpdateRequiredDialog(update));
}
