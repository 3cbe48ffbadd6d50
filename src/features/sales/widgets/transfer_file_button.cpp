/*
 * Lets the user choose one file and keeps its path. A click starts pick(), which waits for the
 * platform's file selector, stores the path, redraws the texts through refresh() and then emits
 * picked().
 */
#include "features/sales/widgets/transfer_file_button.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/upload_files.h"
#include "features/sales/transfer_look.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TransferFileButton::TransferFileButton(bool storedCopy, QWidget *parent)
    : QWidget(parent), m_stored(storedCopy)
{
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("transferFileButton"));
    m_button->setIcon(
        icons::icon(QStringLiteral("attach_file"), transfer_look::color(transfer_look::brand), 16));
    m_name = transfer_look::label(QString(), transfer_look::muted, transfer_look::smallText,
                                  theme::weightRegular, this);
    m_name->setObjectName(QStringLiteral("transferFileName"));
    m_name->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_button);
    layout->addWidget(m_name);
    connect(m_button, &QPushButton::clicked, this, [this] { detach(pick()); });
    refresh();
}

QCoro::Task<> TransferFileButton::pick()
{
    // The widget may be destroyed while the picker is open, so it is checked before any member is
    // touched. No file or an empty path leaves m_path as it was and emits nothing.
    QPointer<TransferFileButton> self(this);
    const std::optional<platform::PickedFile> file = co_await platform::fileSelector().pickFile({});
    if (!self || !file || file->path.isEmpty())
        co_return;
    m_path = file->path;
    refresh();
    // Comes last, so that a slot already finds the new path and button text.
    emit picked(m_path);
}

void TransferFileButton::refresh()
{
    // A picked file counts before a stored copy: the button then says "Change File" in both cases.
    if (!m_path.isEmpty())
        m_button->setText(QStringLiteral("Change File"));
    else
        m_button->setText(m_stored ? QStringLiteral("Replace File")
                                   : QStringLiteral("Select File"));
    m_name->setText(upload_file_utils::lastPathPart(m_path));
    m_name->setVisible(!m_path.isEmpty());
}
