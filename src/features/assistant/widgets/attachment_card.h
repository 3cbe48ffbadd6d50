#pragma once

// A file an answer carries, as a card: the file type's icon, the name, and the extension, size
// and "Tap to open" when it opens; drawn light, or for the user's own dark bubble.

#include "core/services/assistant_service.h"

#include <QFrame>
#include <functional>

class AttachmentCard : public QFrame
{
    Q_OBJECT
public:
    // Without onOpen the card opens nothing and shows neither "Tap to open" nor the download icon.
    AttachmentCard(const AiAttachment &file, bool onDark, std::function<void()> onOpen,
                   QWidget *parent = nullptr);

    // The icon font name for an extension ("PDF" and "pdf" alike): assistant_pieces::fileIcon.
    static QString iconFor(const QString &ext);
    // "PDF · 2 KB · Tap to open", the empty parts left out.
    static QString meta(const AiAttachment &file, bool opens);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onOpen;
};
