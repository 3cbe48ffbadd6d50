#pragma once

// A message the assistant has drafted, as a card: its kind and recipients, the subject, the
// text, "Not sent yet -- you send it." and Copy, the kind's Open button and Share. Nothing is
// sent from here; the card hands each press back.

#include "core/services/assistant_service.h"

#include <QFrame>
#include <functional>

class DraftCard : public QFrame
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onCopy;
        std::function<void()> onOpen; // shown only with an address to open
        std::function<void()> onShare;
    };
    // address: what Open opens; empty shows no Open button.
    DraftCard(const AiDraft &draft, const QString &address, Callbacks callbacks,
              QWidget *parent = nullptr);

    struct Kind
    {
        QString icon;
        QString label;  // "WhatsApp"
        QString open;   // "Open WhatsApp"
    };
    static Kind kindOf(const AiDraft &draft);
    // "WhatsApp draft · Asha · +919876543210 · asha@example.in"; each recipient part only when
    // it is there.
    static QString header(const AiDraft &draft);
};
