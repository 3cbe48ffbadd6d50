#include "features/whatsapp/widgets/wa_send_tools.h"

#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/wa_send.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/widgets/wa_chat_look.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

TemplateSendSheet::Presenter &presenter()
{
    static TemplateSendSheet::Presenter p;
    return p;
}

const QStringList kFileTypes{"jpg",  "jpeg", "png", "pdf", "doc", "docx", "xls", "xlsx", "ppt",
                             "pptx", "txt",  "mp4", "3gp", "mp3", "aac",  "ogg", "m4a"};

// The file dialog: no way out (Escape, the backdrop) while its send runs, so the caller
// hears the real outcome.
class FileSendDialog : public QDialog
{
public:
    using QDialog::QDialog;
    ::send::SendGuard *guard = nullptr;
    void done(int result) override
    {
        if (result == QDialog::Rejected && guard && guard->isBusy())
            return;
        QDialog::done(result);
    }
};

QCoro::Task<send::Outcome> fileStep(QString phone, platform::PickedFile file, QString caption)
{
    const WaSendResult sent = co_await MetaTemplateService::sendMedia(phone, file, caption);
    co_return wa_send::outcomeOf(sent, QStringLiteral("Couldn't send"));
}

QCoro::Task<> sendFileOnce(QPointer<QDialog> dialog, send::SendGuard *guard, QString phone,
                           QString caption, platform::PickedFile file, QLabel *error)
{
    send::SendStep step = [phone, file, caption](QString) {
        return fileStep(phone, file, caption);
    };
    QJsonObject printed;
    printed.insert(QStringLiteral("phone"), phone);
    printed.insert(QStringLiteral("caption"), caption);
    printed.insert(QStringLiteral("file"),
                   QString::fromLatin1(send::fingerprint(file.data).toHex()) + file.name +
                       file.path);
    QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(printed), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!dialog || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        if (auto *leave = dialog->findChild<LeaveGuard *>())
            leave->markClean();
        dialog->accept();
        co_return;
    }
    error->setText(outcome.message);
    error->show();
}

} // namespace

void TemplateSendSheet::setPresenter(Presenter p)
{
    presenter() = std::move(p);
}

bool TemplateSendSheet::isAvailable()
{
    return bool(presenter());
}

QCoro::Task<bool> TemplateSendSheet::show(QWidget *context, QString phone, QString name,
                                          bool canSchedule)
{
    if (!presenter()) {
        SnackBar::show(context, QStringLiteral("Approved templates are not available here yet."),
                       SnackBar::Kind::Error);
        co_return false;
    }
    const Presenter run = presenter();
    co_return co_await run(context, phone, name, canSchedule);
}

QCoro::Task<bool> pickAndSendWhatsAppFile(QWidget *context, QString phone)
{
    QPointer<QWidget> screen(context);
    platform::PickOptions options;
    options.extensions = kFileTypes;
    options.readData = false; // the upload streams the file from disk
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile(options);
    if (!picked || !screen)
        co_return false;

    auto *dialog = new FileSendDialog(screen);
    dialog->setObjectName(QStringLiteral("waSendFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Send file on WhatsApp"));
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Send file on WhatsApp"), dialog);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(title);
    auto *name = new QLabel(dialog);
    name->setTextFormat(Qt::PlainText);
    const qint64 size = picked->size >= 0 ? picked->size : picked->data.size();
    name->setText(picked->name + QStringLiteral("  ·  ") +
                  QString::number(size / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB"));
    layout->addWidget(name);
    auto *caption = new QLineEdit(dialog);
    caption->setObjectName(QStringLiteral("waFileCaption"));
    caption->setPlaceholderText(QStringLiteral("Caption (optional)"));
    layout->addWidget(caption);
    auto *error = new QLabel(dialog);
    error->setObjectName(QStringLiteral("waFileError"));
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor::fromRgba(wa_chat_look::errorRed).name()));
    error->hide();
    layout->addWidget(error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto *send = new QPushButton(QStringLiteral("Send"), dialog);
    send->setObjectName(QStringLiteral("waFileSend"));
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    layout->addLayout(buttons);
    // A typed caption is not dropped without asking.
    auto *leave = new LeaveGuard(dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog,
                     [dialog, leave] { leave->leave([dialog] { dialog->reject(); }); });

    const platform::PickedFile file = *picked;
    ::send::SendGuard *guard =
        wa_send::makeGuard(dialog, dialog, {QStringLiteral("the file"), QStringLiteral("sent")});
    guard->setShowsErrors(false); // shown in the dialog
    guard->addControls({cancel, send});
    dialog->guard = guard;
    QObject::connect(send, &QPushButton::clicked, dialog, [=]() {
        detach(sendFileOnce(QPointer<QDialog>(dialog), guard, phone, caption->text().trimmed(),
                            file, error));
    });

    const int result = co_await wa_dialog_kit::exec(screen, dialog);
    co_return result == QDialog::Accepted;
}
