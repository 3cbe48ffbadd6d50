#pragma once

// The WhatsApp conversation of the open lead, from the lead list: LeadChatDock is a rail at the
// right edge that unfolds into a chat column; LeadChatButton floats over the mobile layout and
// opens the conversation as a page. Both are empty (zero size) when the lead's phone gives no
// WhatsApp number. The conversation pane itself comes from the WhatsApp area through
// lead_chat::setPaneFactory.

#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

struct Lead;
class QLabel;
class QStackedLayout;

namespace lead_chat {

// The WhatsApp number of a stored phone (digits with the country code, no plus), or empty.
QString waPhoneOf(const QString &phone);

// Builds the conversation pane for a number, a title and the lead mark.
using PaneFactory =
    std::function<QWidget *(const QString &waPhone, const QString &title, bool isLead,
                            QWidget *parent)>;
void setPaneFactory(PaneFactory factory);

// Identity of the dock's pane: a new key means a new pane.
QString paneKey(const QString &waPhone);

} // namespace lead_chat

class LeadChatDock : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRailWidth = 46;
    static constexpr int kColumnWidth = 380;

    explicit LeadChatDock(QWidget *parent = nullptr);
    ~LeadChatDock() override;

    void setLead(const Lead &lead);

    // The open flag every dock shares for the whole run.
    static bool isOpen();
    void toggle();

    QString waPhone() const { return m_waPhone; }
    // The pane shown in the open column, or null (closed, no number, or no pane available).
    QWidget *pane() const { return m_pane; }
    QString paneKey() const { return m_paneKey; }

private:
    void rebuild();
    QWidget *buildRail();
    QWidget *buildColumn();

    QString m_waPhone;
    QString m_title;
    QString m_paneKey;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_rail = nullptr;
    QWidget *m_column = nullptr;
    QWidget *m_paneHolder = nullptr;
    QPointer<QWidget> m_pane;    // the conversation pane
    QPointer<QWidget> m_content; // the pane, or the line saying chat is unavailable
};

class LeadChatButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 48;

    explicit LeadChatButton(QWidget *parent = nullptr);
    void setLead(const Lead &lead);
    QString waPhone() const { return m_waPhone; }

private:
    void openThread();

    QString m_waPhone;
    QString m_title;
};
