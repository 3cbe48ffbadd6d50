/*
 * Builds a card for one attached file: a type icon, the name, a line of details and, when there is
 * something to call, a download icon. Whether an open callback was given decides the cursor, the
 * "Tap to open" text and that icon together. A left click released inside the card runs the
 * callback, which may destroy the card.
 */
#include "features/assistant/widgets/attachment_card.h"

#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "features/assistant/widgets/assistant_pieces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

QString AttachmentCard::iconFor(const QString &ext)
{
    return assistant_pieces::fileIcon(ext);
}

// Joins just the parts that exist: "pdf" without a size label, on a card that opens, gives "PDF ·
// Tap to open". With no parts the result is empty, and the constructor then leaves the line out.
QString AttachmentCard::meta(const AiAttachment &file, bool opens)
{
    QStringList parts;
    if (!file.ext.isEmpty())
        parts << file.ext.toUpper();
    if (!file.sizeLabel().isEmpty())
        parts << file.sizeLabel();
    if (opens)
        parts << QStringLiteral("Tap to open");
    return parts.join(QStringLiteral(" · "));
}

AttachmentCard::AttachmentCard(const AiAttachment &file, bool onDark, std::function<void()> onOpen,
                               QWidget *parent)
    : QFrame(parent), m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("attachment"));
    setProperty("onDark", onDark);
    // Tests the member because the onOpen parameter has already been moved from.
    const bool opens = bool(m_onOpen);
    if (opens)
        setCursor(Qt::PointingHandCursor);
    const QColor iconInk = onDark ? QColor(Qt::white) : QColor(0x00, 0x4B, 0x93);
    const QString nameInk = onDark ? QStringLiteral("white") : QStringLiteral("#1E293B");
    const QString metaInk = onDark ? QStringLiteral("rgba(255, 255, 255, 0.7)") : QStringLiteral("#64748B");
    // The id selector limits the background and border to the card, so its child labels do not get
    // boxes of their own.
    setStyleSheet(QStringLiteral("#attachment { background: %1; border: 1px solid %2; border-radius: 9px; }")
                      .arg(onDark ? QStringLiteral("rgba(255, 255, 255, 0.1)") : QStringLiteral("#F8F9FA"),
                           onDark ? QStringLiteral("rgba(255, 255, 255, 0.24)") : QStringLiteral("#E2E8F0")));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(10, 9, 10, 9);
    h->setSpacing(9);
    const QString iconName = iconFor(file.ext);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("attachmentIcon"));
    icon->setProperty("icon", iconName);
    icon->setPixmap(icons::icon(iconName, iconInk, 18).pixmap(18, 18));
    icon->setFixedSize(18, 18);
    h->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new ElidedLabel(file.name, this);
    name->setObjectName(QStringLiteral("attachmentName"));
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 12.5px; font-weight: 600; background: transparent;").arg(nameInk));
    texts->addWidget(name);
    const QString metaText = meta(file, opens);
    if (!metaText.isEmpty()) {
        auto *line = new QLabel(metaText, this);
        line->setObjectName(QStringLiteral("attachmentMeta"));
        line->setStyleSheet(QStringLiteral("color: %1; font-size: 10.5px; background: transparent;").arg(metaInk));
        texts->addWidget(line);
    }
    // The stretch gives the texts the spare width, which pushes the download icon to the right
    // edge.
    h->addLayout(texts, 1);
    if (opens) {
        auto *download = new QLabel(this);
        download->setObjectName(QStringLiteral("attachmentDownload"));
        // An alpha of 178 out of 255 is about 0.7, the same strength as the details text on dark.
        const QColor ink = onDark ? QColor(255, 255, 255, 178) : QColor(0x64, 0x74, 0x8B);
        download->setPixmap(icons::icon(QStringLiteral("download"), ink, 17).pixmap(17, 17));
        download->setFixedSize(17, 17);
        h->addWidget(download);
    }
}

void AttachmentCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, while the card is sure to exist.
    QFrame::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the rectangle test lets the user cancel by dragging off.
    if (event->button() == Qt::LeftButton && m_onOpen && rect().contains(event->position().toPoint())) {
        const auto open = m_onOpen; // the open may rebuild the list and delete this card
        // Has to stay the last step: once it returns, this card and its m_onOpen may be gone. The
        // local copy keeps the function alive while it runs.
        open();
    }
}
