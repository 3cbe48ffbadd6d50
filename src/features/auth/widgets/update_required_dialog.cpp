#include "features/auth/widgets/update_required_dialog.h"

#include "core/session/auth_service.h"
#include "core/theme/icons.h"
#include "core/widgets/wrapped_label.h"
#include "features/auth/auth_look.h"
#include "features/auth/widgets/auth_dialogs.h"
#include "features/auth/widgets/download_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QDialog *makeUpdateRequiredDialog(const UpdateRequiredException &update)
{
    QDialog *dialog = auth_dialogs::newDialog(QStringLiteral("updateRequiredDialog"),
                                              QStringLiteral("Update Required"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(theme::buttonPaddingH, theme::buttonPaddingH, theme::buttonPaddingH,
                               theme::fieldPadding);
    layout->setSpacing(theme::fieldPadding);

    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(dialog);
    icon->setPixmap(icons::icon(QStringLiteral("system_update"), theme::color(theme::primary),
                                auth_look::dialogIconSize)
                        .pixmap(auth_look::dialogIconSize, auth_look::dialogIconSize));
    auto *title = new QLabel(QStringLiteral("Update Required"), dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(theme::titleLargeSize);
    title->setFont(bold);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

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

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setProperty(theme::variantProperty, theme::variantText);
    actions->addWidget(close);
    layout->addLayout(actions);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

QCoro::Task<> showUpdateRequiredDialog(QWidget *context, UpdateRequiredException update)
{
    co_await auth_dialogs::run(context, makeUpdateRequiredDialog(update));
}
