#include "features/sheet_kit/widgets/recovery_sent_for_approval_dialog.h"

#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RecoverySentForApprovalDialog::RecoverySentForApprovalDialog(const QString &approvers,
                                                             const QString &what,
                                                             const QString &title, QWidget *parent)
    : QDialog(parent)
{
    using namespace recovery_look;
    setObjectName(QStringLiteral("recoverySentForApproval"));
    QLabel *icon = iconLabel(QStringLiteral("check_circle"), color(sentGreen), sentIcon, this);
    icon->setObjectName(QStringLiteral("sentIcon"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(this, title, icon, sentWidth);

    QLabel *whatLabel = label(what, "sentWhat", "sentWhat", this);
    whatLabel->setAlignment(Qt::AlignHCenter);
    whatLabel->setWordWrap(true);
    whatLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    frame.content->addWidget(whatLabel);
    frame.content->addSpacing(cardGap);

    const QString line = approvers.isEmpty() ? QStringLiteral("Sent for approval.")
                                             : QStringLiteral("Sent to ") + approvers +
                                                   QStringLiteral(" for approval.");
    QLabel *text = label(line, "sentLine", "sentLine", this);
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    frame.content->addWidget(text);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("sentOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    frame.actions->addWidget(ok);
}

void RecoverySentForApprovalDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
