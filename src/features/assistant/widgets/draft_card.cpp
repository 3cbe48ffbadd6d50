/*
 * Builds a card showing a drafted message with its recipient, optional subject, text and a row of
 * buttons. The draft's channel picks the icon, the label and the wording of the open button
 * through kindOf(). The card sends nothing itself: each button just runs the callback the caller
 * supplied. Colours and style sheets come from card_look.
 */
#include "features/assistant/widgets/draft_card.h"

#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "features/assistant/widgets/card_look.h"
#include "core/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kDraftGreen = QColor::fromRgba(card_look::green);
const QColor kDraftBlue = QColor::fromRgba(card_look::blue);
const QColor kDraftInk = QColor::fromRgba(card_look::ink);

QPushButton *draftButton(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(icons::icon(icon, kDraftBlue, 15));
    b->setStyleSheet(card_look::textButton(kDraftBlue, 12.5, 400));
    return b;
}

} // namespace

// Any channel other than exactly "email" or "sms", an empty one included, is treated as WhatsApp.
// The comparison is case-sensitive, so "SMS" would also end up there.
DraftCard::Kind DraftCard::kindOf(const AiDraft &draft)
{
    if (draft.channel == QLatin1String("email"))
        return {QStringLiteral("email"), QStringLiteral("Email"), QStringLiteral("Open mail")};
    if (draft.channel == QLatin1String("sms"))
        return {QStringLiteral("sms"), QStringLiteral("SMS"), QStringLiteral("Open SMS")};
    return {QStringLiteral("chat"), QStringLiteral("WhatsApp"), QStringLiteral("Open WhatsApp")};
}

QString DraftCard::header(const AiDraft &draft)
{
    QStringList parts{kindOf(draft).label + QStringLiteral(" draft")};
    if (!draft.toName.isEmpty())
        parts << draft.toName;
    // Drops a leading plus before adding one, so "4455" and "+4455" both show as "+4455".
    if (!draft.phone.isEmpty())
        parts << QStringLiteral("+") + (draft.phone.startsWith(QLatin1Char('+')) ? draft.phone.mid(1) : draft.phone);
    if (!draft.email.isEmpty())
        parts << draft.email;
    return parts.join(QStringLiteral(" · "));
}

DraftCard::DraftCard(const AiDraft &draft, const QString &address, Callbacks callbacks, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("draftCard"));
    // The frame's rule selects #draftCard, so it depends on the object name set just above.
    setStyleSheet(card_look::draftFrame());
    const Kind kind = kindOf(draft);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 6);
    v->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("draftIcon"));
    icon->setPixmap(icons::icon(kind.icon, kDraftGreen, 16).pixmap(16, 16));
    icon->setProperty("icon", kind.icon);
    icon->setFixedSize(16, 16);
    head->addWidget(icon);
    auto *title = new ElidedLabel(header(draft), this);
    title->setObjectName(QStringLiteral("draftHeader"));
    title->setStyleSheet(card_look::text(kDraftInk, 12, 600));
    head->addWidget(title, 1);
    v->addLayout(head);

    // The spacing is added together with the subject, so a draft without one leaves no double gap.
    if (!draft.subject.isEmpty()) {
        v->addSpacing(6);
        auto *subject = wrappedLabel(QStringLiteral("Subject: ") + draft.subject, card_look::text(kDraftInk, 12.5, 600), QStringLiteral("draftSubject"), this);
        v->addWidget(subject);
    }
    v->addSpacing(6);
    auto *body = wrappedLabel(draft.text, {}, QStringLiteral("draftText"), this);
    // Lets the user mark part of the text with the mouse, besides the Copy button.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setStyleSheet(card_look::text(kDraftInk, 13));
    v->addWidget(body);
    v->addSpacing(4);
    auto *note = new QLabel(QStringLiteral("Not sent yet -- you send it."), this);
    note->setObjectName(QStringLiteral("draftNote"));
    note->setStyleSheet(card_look::text(QColor::fromRgba(card_look::slate), 10.5));
    v->addWidget(note);

    // A wrapping row: in a narrow bubble the buttons go onto a second line, each whole.
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("draftButtons"));
    auto *buttons = new FlowLayout(holder, 2, 2);
    buttons->setContentsMargins(0, 0, 0, 0);
    QPushButton *copy = draftButton(QStringLiteral("Copy"), QStringLiteral("content_copy"), holder);
    copy->setObjectName(QStringLiteral("draftCopy"));
    // The lambda holds its own copy of the callback, since the callbacks parameter ends with the
    // constructor. An empty callback makes the click do nothing, and having the card as context
    // ends the connection when the card is destroyed.
    connect(copy, &QPushButton::clicked, this, [f = callbacks.onCopy] { if (f) f(); });
    buttons->addWidget(copy);
    // The address is tested for being empty and not used further here; without one there is no
    // open button, while Copy and Share remain.
    if (!address.isEmpty()) {
        QPushButton *open = draftButton(kind.open, QStringLiteral("open_in_new"), holder);
        open->setObjectName(QStringLiteral("draftOpen"));
        connect(open, &QPushButton::clicked, this, [f = callbacks.onOpen] { if (f) f(); });
        buttons->addWidget(open);
    }
    QPushButton *share = draftButton(QStringLiteral("Share"), QStringLiteral("share"), holder);
    share->setObjectName(QStringLiteral("draftShare"));
    connect(share, &QPushButton::clicked, this, [f = callbacks.onShare] { if (f) f(); });
    buttons->addWidget(share);
    v->addWidget(holder);
}
