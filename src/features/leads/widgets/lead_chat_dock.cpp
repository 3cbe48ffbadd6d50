/*
 * Shows a lead's WhatsApp conversation in a foldable side dock, or pushes it as a page from a
 * floating button. Both widgets take a Lead through setLead, derive the number with waPhoneOf and
 * hide when it comes out empty. In the dock, setLead and toggle only change state and then call
 * rebuild, which alone creates and deletes the pane and picks the rail or the column. The open
 * flag and the pane factory are shared by every dock, so the factory should be set before a dock
 * opens.
 */
#include "features/leads/widgets/lead_chat_dock.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "features/leads/leads_routes.h"
#include "features/leads/models/lead.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace lead_chat {
namespace {

const QColor kGreen(0x00, 0xA8, 0x84);
const QColor kBorder(0xE2, 0xE8, 0xF0);
const QColor kGrey(0x64, 0x74, 0x8B);
const QString kGlyph = QStringLiteral("whatsapp");

PaneFactory &factory()
{
    static PaneFactory f;
    return f;
}

// Text drawn a quarter turn clockwise, for the rail's label.
class TurnedLabel : public QWidget
{
public:
    TurnedLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        m_font = font();
        m_font.setPixelSize(11);
        m_font.setWeight(QFont::DemiBold);
        const QFontMetrics fm(m_font);
        setFixedSize(fm.height(), fm.horizontalAdvance(m_text));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
    }
    QString text() const { return m_text; }
    std::function<void()> onTap;

protected:
    // Moves the origin to the top right corner and turns the axes, so a text point (x, y) lands at
    // (width - y, x). In a widget 14 wide and 80 tall, the far end of the text, (80, 0), lands at
    // (14, 80). The rectangle is therefore given as height by width.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(kGrey);
        p.translate(width(), 0);
        p.rotate(90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, m_text);
    }
    // A tap needs the left button let go inside the label, so dragging off cancels it.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && onTap)
            onTap();
    }

private:
    QString m_text;
    QFont m_font;
};

QWidget *glyphLabel(int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icons::icon(kGlyph, color, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// Kept in memory only, so each run starts folded. A change notifies no other dock; each reads the
// flag at its next rebuild.
bool openFlag = false;

} // namespace

// Keeps ASCII digits only, then fills in the country code: 098765 43210 loses its leading 0, and
// the 10 digits left get 91 in front, giving 919876543210. +1 202 555 0123 already has 11 digits
// without a leading 0 and passes as 12025550123.
QString waPhoneOf(const QString &phone)
{
    QString digits;
    for (const QChar c : phone)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    // Must come before the test for 10 digits, because dropping the zero is what brings such a
    // number to that length.
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() == 10)
        digits.prepend(QStringLiteral("91"));
    return digits.size() >= 11 && digits.size() <= 15 ? digits : QString();
}

// Affects only panes built later. A dock already showing the unavailable notice keeps it until it
// is reopened or gets another number, because its key has not changed.
void setPaneFactory(PaneFactory f)
{
    factory() = std::move(f);
}

QString paneKey(const QString &waPhone)
{
    return QStringLiteral("lead_chat_") + waPhone;
}

} // namespace lead_chat

using namespace lead_chat;

LeadChatDock::LeadChatDock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("leadChatDock"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_rail = buildRail();
    m_column = buildColumn();
    m_stack->addWidget(m_rail);
    m_stack->addWidget(m_column);
    // Needs both pages and the pane holder, which it uses without null checks. With no lead set
    // the number is empty, so the dock starts hidden.
    rebuild();
}

LeadChatDock::~LeadChatDock() = default;

bool LeadChatDock::isOpen()
{
    return openFlag;
}

// The pane key holds only the number, so setting the same lead again while open keeps the running
// conversation. The title is read only when a pane is built.
void LeadChatDock::setLead(const Lead &lead)
{
    m_waPhone = waPhoneOf(lead.primaryPhone());
    m_title = lead.name;
    rebuild();
}

void LeadChatDock::toggle()
{
    openFlag = !openFlag;
    rebuild();
}

QWidget *LeadChatDock::buildRail()
{
    auto *rail = new QWidget(this);
    rail->setObjectName(QStringLiteral("leadChatRail"));
    rail->setAttribute(Qt::WA_StyledBackground);
    rail->setStyleSheet(
        QStringLiteral("#leadChatRail { background: white; border-left: 1px solid %1; }")
            .arg(kBorder.name()));
    auto *col = new QVBoxLayout(rail);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(10);

    auto *tile = new QToolButton(rail);
    tile->setObjectName(QStringLiteral("leadChatOpen"));
    tile->setFixedSize(34, 34);
    tile->setIcon(icons::icon(kGlyph, Qt::white, 18));
    tile->setIconSize(QSize(18, 18));
    tile->setToolTip(QStringLiteral("Open WhatsApp chat"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 10px; }")
            .arg(kGreen.name()));
    connect(tile, &QToolButton::clicked, this, &LeadChatDock::toggle);
    col->addWidget(tile, 0, Qt::AlignHCenter);

    auto *label = new TurnedLabel(QStringLiteral("WhatsApp chat"), rail);
    label->setObjectName(QStringLiteral("leadChatRailLabel"));
    label->onTap = [this] { toggle(); };
    col->addWidget(label, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return rail;
}

QWidget *LeadChatDock::buildColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("leadChatColumn"));
    column->setAttribute(Qt::WA_StyledBackground);
    column->setStyleSheet(
        QStringLiteral("#leadChatColumn { background: #F0F2F5; border-left: 1px solid %1; }")
            .arg(kBorder.name()));
    auto *col = new QVBoxLayout(column);
    // The 1 pixel on the left keeps the header and the pane from covering the column's border.
    col->setContentsMargins(1, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QWidget(column);
    header->setObjectName(QStringLiteral("leadChatHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(36);
    header->setStyleSheet(
        QStringLiteral("#leadChatHeader { background: white; border-bottom: 1px solid %1; }")
            .arg(kBorder.name()));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(8);
    row->addWidget(glyphLabel(14, kGreen, header));
    auto *title = new QLabel(QStringLiteral("WhatsApp chat"), header);
    QFont f = title->font();
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    title->setFont(f);
    row->addWidget(title);
    row->addStretch(1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("leadChatClose"));
    close->setIcon(icons::icon(QStringLiteral("chevron_right"), kGrey, 20));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close chat"));
    connect(close, &QToolButton::clicked, this, &LeadChatDock::toggle);
    row->addWidget(close);
    col->addWidget(header);

    m_paneHolder = new QWidget(column);
    auto *holder = new QVBoxLayout(m_paneHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_paneHolder, 1);
    return column;
}

// Brings the widgets in line with the number and the shared flag. The key is empty while closed or
// without a number, so closing counts as a change and deletes the pane: for 919876543210 it goes
// from empty to lead_chat_919876543210 and back. Testing m_content also catches a pane deleted
// elsewhere, which QPointer turns to null.
void LeadChatDock::rebuild()
{
    const bool shown = !m_waPhone.isEmpty();
    const bool open = shown && openFlag;
    const QString key = open ? lead_chat::paneKey(m_waPhone) : QString();

    // A closed dock or another number drops the pane; an opened one gets a fresh pane.
    if (key != m_paneKey || (open && !m_content)) {
        // The pane dies at once, so code running inside it must not call setLead or toggle
        // directly. On the first pass the pointer is null and the delete does nothing.
        delete m_content.data();
        m_pane = nullptr;
        m_paneKey = key;
        if (open) {
            // An unset factory and one that returns null end alike: m_pane stays null while
            // m_content holds the notice.
            if (factory())
                m_pane = factory()(m_waPhone, m_title, true, m_paneHolder);
            if (m_pane) {
                m_content = m_pane;
            } else {
                auto *missing = new QLabel(
                    QStringLiteral("WhatsApp chat is not available in this build."), m_paneHolder);
                missing->setObjectName(QStringLiteral("leadChatUnavailable"));
                missing->setAlignment(Qt::AlignCenter);
                missing->setWordWrap(true);
                m_content = missing;
            }
            m_paneHolder->layout()->addWidget(m_content);
        }
    }

    if (!shown) {
        setFixedSize(0, 0);
        setVisible(false);
        return;
    }
    // Lifts the zero fixed size left by a lead without a number. Otherwise the height would stay
    // at 0, as setFixedWidth pins only the width.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedWidth(open ? kColumnWidth : kRailWidth);
    m_stack->setCurrentWidget(open ? m_column : m_rail);
    setVisible(true);
}

LeadChatButton::LeadChatButton(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("leadChatButton"));
    setIcon(icons::icon(lead_chat::kGlyph, Qt::white, 22));
    setIconSize(QSize(22, 22));
    setToolTip(QStringLiteral("WhatsApp chat"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
            .arg(lead_chat::kGreen.name())
            .arg(kSize / 2));
    effects::Shadow shadow;
    shadow.blur = 8;
    shadow.offset = QPoint(0, 4);
    shadow.color = QColor(0, 0, 0, 70);
    shadow.radius = kSize / 2;
    effects::addShadow(this, shadow);
    connect(this, &QToolButton::clicked, this, &LeadChatButton::openThread);
    setLead(Lead{});
}

void LeadChatButton::setLead(const Lead &lead)
{
    m_waPhone = lead_chat::waPhoneOf(lead.primaryPhone());
    m_title = lead.name;
    const bool shown = !m_waPhone.isEmpty();
    setFixedSize(shown ? QSize(kSize, kSize) : QSize(0, 0));
    setVisible(shown);
}

// The empty check also covers clicks triggered from code while the button is hidden. Without a
// Navigator nothing happens.
void LeadChatButton::openThread()
{
    if (m_waPhone.isEmpty())
        return;
    if (Navigator *nav = Navigator::of(this))
        nav->push(leads_routes::whatsAppThread, {{leads_routes::argWaPhone, m_waPhone},
                                                 {leads_routes::argLeadName, m_title},
                                                 {leads_routes::argIsLead, true}});
}
