#include "features/sales/widgets/sale_delivery_attachment_dialog.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/sale_register_look.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace look = sale_register_look;

SaleDeliveryAttachmentDialog::SaleDeliveryAttachmentDialog(qint64 saleId, QWidget *messages,
                                                           QWidget *parent)
    : QDialog(parent), m_saleId(saleId), m_messages(messages)
{
    setObjectName(QStringLiteral("deliveryAttachmentDialog"));
    setWindowTitle(QStringLiteral("Upload Attachment"));
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(QStringLiteral("local_shipping"), look::color(look::indigo), 22)
                        .pixmap(22, 22));
    auto *title = new QLabel(QStringLiteral("Upload Attachment"), this);
    title->setObjectName(QStringLiteral("attachmentTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPixelSize(16);
    title->setFont(f);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);

    auto *noteLabel = new QLabel(QStringLiteral("Attachment Note"), this);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("attachmentNote"));
    m_note->setPlaceholderText(QStringLiteral("Enter attachment remarks"));
    m_note->setFixedHeight(QFontMetrics(m_note->font()).lineSpacing() * 2 + 16);

    m_pick = new QPushButton(QStringLiteral("Select Attachment"), this);
    m_pick->setObjectName(QStringLiteral("selectAttachment"));
    m_pick->setIcon(icons::icon(QStringLiteral("upload"), look::color(look::indigo), 18));
    connect(m_pick, &QPushButton::clicked, this, [this] { detach(pickFile()); });
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(QStringLiteral("attachmentFileName"));
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->hide();

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("attachmentCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("attachmentSave"));
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addWidget(noteLabel);
    layout->addWidget(m_note);
    layout->addWidget(m_pick);
    layout->addWidget(m_fileName);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

QCoro::Task<> SaleDeliveryAttachmentDialog::pickFile()
{
    QPointer<SaleDeliveryAttachmentDialog> self(this);
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile({});
    if (!self || !picked || picked->path.isEmpty())
        co_return;
    m_filePath = picked->path;
    m_pick->setText(QStringLiteral("Change Attachment"));
    m_fileName->setText(m_filePath.section(QLatin1Char('/'), -1));
    m_fileName->show();
}

QCoro::Task<> SaleDeliveryAttachmentDialog::save()
{
    if (m_saving)
        co_return;
    QPointer<SaleDeliveryAttachmentDialog> self(this);
    QPointer<QWidget> messages(m_messages);
    m_saving = true;
    m_save->setEnabled(false);
    const CrmOutcome outcome =
        co_await CRMService::uploadDeliveryAttachment(m_saleId, m_note->toPlainText(), m_filePath);
    if (!self)
        co_return;
    m_saving = false;
    m_save->setEnabled(true);
    if (outcome.ok) {
        if (messages)
            purchase_list_ui::showInfo(messages, QStringLiteral("Attachment Uploaded"));
        accept();
        co_return;
    }
    if (messages) {
        const QString detail = outcome.message.trimmed();
        purchase_list_ui::showError(messages, detail.isEmpty()
                                                  ? QStringLiteral("Upload Failed")
                                                  : QStringLiteral("Upload Failed: ") + detail);
    }
}
