#include "features/assistant/widgets/draft_card.h"

#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kDraftGreen(0x00, 0xB8, 0x53);
const QColor kDraftBlue(0x00, 0x4B, 0x93);

QPushButton *draftButton(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(icons::icon(icon, kDraftBlue, 15));
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 8px; border: none; background: transparent; "
                                    "color: #004B93; font-size: 12.5px; }"
                                    "QPushButton:hover { background: #F1F5F9; border-radius: 6px; }"));
    return b;
}

} // namespace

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
    setStyleSheet(QStringLiteral("#draftCard { background: white; border: 1px solid rgba(0, 184, 83, 0.45); "
                                 "border-radius: 12px; }"));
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
    title->setStyleSheet(QStringLiteral("color: #1E293B; font-size: 12px; font-weight: 600;"));
    head->addWidget(title, 1);
    v->addLayout(head);

    if (!draft.subject.isEmpty()) {
        v->addSpacing(6);
        auto *subject = wrappedLabel(QStringLiteral("Subject: ") + draft.subject, QStringLiteral("color: #1E293B; font-size: 12.5px; font-weight: 600;"), QStringLiteral("draftSubject"), this);
        v->addWidget(subject);
    }
    v->addSpacing(6);
    auto *body = wrappedLabel(draft.text, {}, QStringLiteral("draftText"), this);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setStyleSheet(QStringLiteral("color: #1E293B; font-size: 13px;"));
    v->addWidget(body);
    v->addSpacing(4);
    auto *note = new QLabel(QStringLiteral("Not sent yet -- you send it."), this);
    note->setObjectName(QStringLiteral("draftNote"));
    note->setStyleSheet(QStringLiteral("color: #64748B; font-size: 10.5px;"));
    v->addWidget(note);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    QPushButton *copy = draftButton(QStringLiteral("Copy"), QStringLiteral("content_copy"), this);
    copy->setObjectName(QStringLiteral("draftCopy"));
    connect(copy, &QPushButton::clicked, this, [f = callbacks.onCopy] { if (f) f(); });
    buttons->addWidget(copy);
    if (!address.isEmpty()) {
        QPushButton *open = draftButton(kind.open, QStringLiteral("open_in_new"), this);
        open->setObjectName(QStringLiteral("draftOpen"));
        connect(open, &QPushButton::clicked, this, [f = callbacks.onOpen] { if (f) f(); });
        buttons->addWidget(open);
    }
    QPushButton *share = draftButton(QStringLiteral("Share"), QStringLiteral("share"), this);
    share->setObjectName(QStringLiteral("draftShare"));
    connect(share, &QPushButton::clicked, this, [f = callbacks.onShare] { if (f) f(); });
    buttons->addWidget(share);
    buttons->addStretch(1);
    v->addLayout(buttons);
}
