#include "features/sales/widgets/transfer_upload_dialog.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/snack_bar.h"
#include "features/sales/transfer_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TransferUploadDialog::TransferUploadDialog(const QString &title, const QString &icon,
                                           QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setMinimumWidth(transfer_look::dialogWidth - 80);

    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(
        icons::icon(icon, transfer_look::color(transfer_look::brand), 22).pixmap(22, 22));
    auto *titleLabel = transfer_look::label(title, transfer_look::ink, transfer_look::titleText,
                                            theme::weightBold, this);
    titleLabel->setObjectName(QStringLiteral("transferDialogTitle"));
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel);
    head->addWidget(titleLabel, 1);

    m_body = new QVBoxLayout;
    m_body->setSpacing(10);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("transferDialogCancel"));
    m_cancel->setProperty(theme::variantProperty, theme::variantText);
    connect(m_cancel, &QPushButton::clicked, this, &TransferUploadDialog::reject);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("transferDialogSave"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(14);
    layout->addLayout(head);
    layout->addLayout(m_body);
    layout->addLayout(buttons);
}

void TransferUploadDialog::reject()
{
    if (!m_sending)
        QDialog::reject();
}

QCoro::Task<> TransferUploadDialog::save()
{
    if (m_sending)
        co_return;
    if (const std::optional<QString> refused = refusal()) {
        SnackBar::show(this, *refused, SnackBar::Kind::Error);
        co_return;
    }
    QPointer<TransferUploadDialog> self(this);
    m_sending = true;
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    const CrmOutcome outcome = co_await send();
    if (!self)
        co_return;
    m_sending = false;
    m_outcome = outcome;
    done(outcome.ok ? int(QDialog::Accepted) : Failed);
}
