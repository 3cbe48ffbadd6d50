#include "features/whatsapp/widgets/wa_send_tools.h"

#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include "core/widgets/snack_bar.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/widgets/wa_chat_look.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QDialog>
#include <QHBoxLayout>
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
    options.readData = true;
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile(options);
    if (!picked || !screen)
        co_return false;

    auto *dialog = new QDialog(screen);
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
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    const platform::PickedFile file = *picked;
    QObject::connect(send, &QPushButton::clicked, dialog, [=]() {
        QPointer<QDialog> guard(dialog);
        cancel->setEnabled(false);
        send->setEnabled(false);
        [](QPointer<QDialog> guard, QString phone, QString text, platform::PickedFile file,
           QLabel *error, QPushButton *cancel, QPushButton *send) -> QCoro::Task<> {
            const WaSendResult sent = co_await MetaTemplateService::sendMedia(phone, file, text);
            if (!guard)
                co_return;
            if (sent.ok) {
                guard->accept();
                co_return;
            }
            error->setText(sent.error);
            error->show();
            cancel->setEnabled(true);
            send->setEnabled(true);
        }(guard, phone, caption->text().trimmed(), file, error, cancel, send);
    });

    const int result = co_await wa_dialog_kit::exec(screen, dialog);
    co_return result == QDialog::Accepted;
}
