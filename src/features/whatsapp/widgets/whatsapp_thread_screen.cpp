#include "features/whatsapp/widgets/whatsapp_thread_screen.h"

#include "core/navigator.h"
#include "features/whatsapp/widgets/whatsapp_chat_pane.h"

#include <QPointer>
#include <QVBoxLayout>

WhatsAppThreadScreen::WhatsAppThreadScreen(const QString &phone, const QString &name, bool isLead,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("whatsAppThreadScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#whatsAppThreadScreen { background: #F0F2F5; }"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_pane = new WhatsAppChatPane(phone, name, isLead, this);
    QPointer<WhatsAppThreadScreen> self(this);
    m_pane->setBackAction([self] {
        if (!self)
            return;
        if (Navigator *nav = Navigator::of(self))
            nav->closeRoute(self);
    });
    v->addWidget(m_pane);
}
