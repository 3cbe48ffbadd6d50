/*
 * Builds a fixed question with two answers on top of the shared dialog frame. The class keeps no
 * state: the answer is the dialog's result code, accepted for discarding and rejected for keeping.
 */
#include "features/sheet_kit/widgets/recovery_discard_dialog.h"

#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RecoveryDiscardDialog::RecoveryDiscardDialog(QWidget *parent) : QDialog(parent)
{
    using namespace recovery_look;
    setObjectName(QStringLiteral("recoveryDiscard"));
    // Made before the frame because buildFrame() places the icon above the title while it lays the
    // dialog out.
    QLabel *icon =
        iconLabel(QStringLiteral("warning_amber"), color(warningAmber), dialogWarningIcon, this);
    icon->setObjectName(QStringLiteral("discardIcon"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(this, QStringLiteral("Discard changes?"), icon);

    QLabel *text =
        label(QStringLiteral("What you have filled here is not saved yet and will be lost."),
              "dialogText", this);
    text->setObjectName(QStringLiteral("discardText"));
    text->setWordWrap(true);
    frame.content->addWidget(text);

    auto *keep = new QPushButton(QStringLiteral("Keep editing"), this);
    keep->setObjectName(QStringLiteral("discardKeep"));
    keep->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Neither button is auto-default, so Enter does not pick an answer by itself and input is not
    // lost to a stray key press.
    keep->setAutoDefault(false);
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);
    auto *discard = new QPushButton(QStringLiteral("Discard"), this);
    discard->setObjectName(QStringLiteral("discardConfirm"));
    setRole(discard, "dangerButton");
    discard->setAutoDefault(false);
    connect(discard, &QPushButton::clicked, this, &QDialog::accept);
    frame.actions->addWidget(keep);
    frame.actions->addWidget(discard);
}
