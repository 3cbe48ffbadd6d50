#pragma once

// One WhatsApp chat as a full page: the chat pane with a back arrow that closes the page. The
// page closes without a result; an opener learns of changes by reloading.

#include <QString>
#include <QWidget>

class WhatsAppChatPane;

class WhatsAppThreadScreen : public QWidget
{
    Q_OBJECT
public:
    WhatsAppThreadScreen(const QString &phone, const QString &name, bool isLead,
                         QWidget *parent = nullptr);

    WhatsAppChatPane *pane() const { return m_pane; }

private:
    WhatsAppChatPane *m_pane = nullptr;
};
