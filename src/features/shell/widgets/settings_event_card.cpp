/*
 * Builds a collapsible card for one notification event: a clickable header that stays, and a body
 * of chip groups created when the card first opens. The chosen role and user ids are kept in the
 * card itself, so a body that was thrown away can be rebuilt from them; a chip toggle first
 * refreshes that copy and then emits a signal with the id. The counts behind the status line come
 * in through setCounts and are not worked out from the selection here. The border is painted by
 * hand and follows the same configured flag as the dot and the status colour.
 */
#include "features/shell/widgets/settings_event_card.h"

#include "core/theme/icons.h"
#include "features/shell/notification_look.h"
#include "features/shell/widgets/chip_group_view.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kDot = 10;
constexpr int kRadius = 14;
} // namespace

SettingsEventCard::SettingsEventCard(const NotificationEvent &event, QWidget *parent)
    : QWidget(parent), m_event(event)
{
    setObjectName(QStringLiteral("eventCard:") + event.type);

    m_headerButton = new QPushButton(this);
    m_headerButton->setObjectName(QStringLiteral("eventHeader"));
    m_headerButton->setCursor(Qt::PointingHandCursor);
    m_headerButton->setFlat(true);
    m_headerButton->setStyleSheet(notif_look::bareButtonSheet());
    m_headerButton->setMinimumHeight(56);
    auto *header = new QHBoxLayout(m_headerButton);
    header->setContentsMargins(14, 8, 12, 8);
    header->setSpacing(12);
    m_dot = new QLabel(m_headerButton);
    m_dot->setFixedSize(kDot, kDot);
    header->addWidget(m_dot, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title =
        notification_ui::textLabel(event.label, 13.5, theme::weightSemiBold,
                                   notif_look::color(notif_look::textDark), m_headerButton);
    title->setObjectName(QStringLiteral("eventTitle"));
    m_status = notification_ui::textLabel({}, 11.5, theme::weightMedium,
                                          notif_look::color(notif_look::textMuted), m_headerButton);
    m_status->setObjectName(QStringLiteral("eventStatus"));
    texts->addWidget(title);
    texts->addWidget(m_status);
    header->addLayout(texts, 1);
    m_arrow = new QLabel(m_headerButton);
    header->addWidget(m_arrow);
    // The labels lie over the button. Letting mouse events through makes a press on the dot, the
    // texts or the arrow a press on the header.
    for (QLabel *l : {m_dot, title, m_status, m_arrow})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A click is the one place that emits expandedChanged. Calling setExpanded from code stays
    // silent, so an owner can set the state without hearing its own change back.
    connect(m_headerButton, &QPushButton::clicked, this, [this] {
        setExpanded(!m_expanded);
        emit expandedChanged(m_expanded);
    });

    auto *layout = new QVBoxLayout(this);
    // The margin of 1 keeps the children off the outermost pixels, where paintEvent draws the
    // border; without it the header and body would cover the line.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_headerButton);

    // These two need the labels made above: setCounts writes to the status and the dot,
    // setExpanded to the arrow. Passing false builds no body.
    setCounts(0, 0);
    setExpanded(false);
}

void SettingsEventCard::setChoices(const QList<QJsonObject> &roles, const QList<QJsonObject> &users,
                                   const QList<qint64> &selectedRoles,
                                   const QList<qint64> &selectedUsers)
{
    m_roles = roles;
    m_users = users;
    m_selectedRoles = selectedRoles;
    m_selectedUsers = selectedUsers;
    // Before the first opening there is nothing to drop; the lists stored above wait for buildBody
    // to read them.
    if (m_body) {
        // Rebuilt with the new choices the next time it opens.
        m_body->deleteLater();
        // deleteLater leaves the old body alive until the event loop runs, so the pointers are
        // cleared now. setSelected must not reach the old chip groups, and a null m_body is what
        // tells setExpanded to build.
        m_body = nullptr;
        m_roleChips = nullptr;
        m_userChips = nullptr;
        if (m_expanded)
            buildBody();
    }
}

void SettingsEventCard::setSelected(const QList<qint64> &roles, const QList<qint64> &users)
{
    // Stored even while there is no body, because buildBody hands these lists to the chip groups.
    m_selectedRoles = roles;
    m_selectedUsers = users;
    // A model that already holds these ids is left alone, for instance when a toggle made here is
    // passed back in. The comparison depends on order: {3, 5} and {5, 3} count as different and
    // are set again.
    if (m_roleChips && m_roleChips->chipModel()->selected() != roles)
        m_roleChips->chipModel()->setSelected(roles);
    if (m_userChips && m_userChips->chipModel()->selected() != users)
        m_userChips->chipModel()->setSelected(users);
}

void SettingsEventCard::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // Closing just hides the body, so a later opening shows the same widgets until setChoices
    // discards them.
    if (expanded && !m_body)
        buildBody();
    if (m_body)
        m_body->setVisible(expanded);
    m_arrow->setPixmap(icons::icon(expanded ? QStringLiteral("expand_less_rounded")
                                            : QStringLiteral("expand_more_rounded"),
                                   notif_look::color(notif_look::textMuted), 20)
                           .pixmap(20, 20));
}

void SettingsEventCard::setCounts(int roleCount, int userCount)
{
    m_configured = notification_settings::isConfigured(roleCount, userCount);
    m_status->setText(notification_settings::statusText(m_event, roleCount, userCount));
    const QColor statusColor = m_configured ? notif_look::color(notif_look::blue)
                                            : notif_look::color(notif_look::textMuted);
    QPalette pal = m_status->palette();
    pal.setColor(QPalette::WindowText, statusColor);
    m_status->setPalette(pal);
    // A radius of kDot / 2 = 5 on a label of 10 by 10 turns the square into a circle.
    m_dot->setStyleSheet(
        notif_look::roundedFillSheet(m_configured ? notif_look::color(notif_look::success)
                                                  : notif_look::color(notif_look::textFaint),
                                     kDot / 2));
    // The border colour also depends on m_configured but is read in paintEvent, so a repaint has
    // to be requested.
    update();
}

QString SettingsEventCard::statusText() const
{
    return m_status->text();
}

// Returns a titled box and hands its chip group back through view. With no entries the box holds a
// "None available" label and view is set to null, so the caller must test it before connecting.
// The box is a child of m_body, which therefore has to exist first.
QWidget *SettingsEventCard::section(const QString &name, const QString &hint,
                                    const QList<QJsonObject> &entries,
                                    const QList<qint64> &selected, int maxHeight,
                                    ChipGroupView **view)
{
    auto *box = new QWidget(m_body);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    auto *label = new QHBoxLayout;
    label->setSpacing(0);
    label->addWidget(notification_ui::textLabel(name, 12.5, theme::weightBold,
                                                notif_look::color(notif_look::textDark), box));
    label->addWidget(notification_ui::textLabel(QStringLiteral("  (") + hint + QLatin1Char(')'), 11,
                                                theme::weightRegular,
                                                notif_look::color(notif_look::textMuted), box));
    label->addStretch(1);
    layout->addLayout(label);
    if (entries.isEmpty()) {
        QLabel *none = notification_ui::textLabel(tr("None available"), 12, theme::weightRegular,
                                                  notif_look::color(notif_look::textMuted), box);
        none->setObjectName(QStringLiteral("noneAvailable"));
        layout->addWidget(none);
        *view = nullptr;
        return box;
    }
    auto *chips = new ChipGroupView(maxHeight, box);
    // The model is filled before buildBody connects to toggled, so this setup cannot reach the
    // card's handlers.
    chips->chipModel()->setEntries(entries);
    chips->chipModel()->setSelected(selected);
    layout->addWidget(chips);
    *view = chips;
    return box;
}

void SettingsEventCard::buildBody()
{
    // Callers make sure m_body is null before coming here: the pointer is overwritten, and an
    // earlier body would stay in the card's layout.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("eventBody"));
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(16, 0, 16, 14);
    layout->setSpacing(10);
    QLabel *description =
        notification_ui::textLabel(m_event.description, 12.5, theme::weightRegular,
                                   notif_look::color(notif_look::textMuted), m_body);
    description->setWordWrap(true);
    layout->addWidget(description);

    // People-involved events get a note in place of the role section, so m_roleChips stays null
    // and roleToggled is not emitted for them.
    if (m_event.peopleInvolved) {
        auto *note = new QWidget(m_body);
        note->setObjectName(QStringLiteral("peopleInvolvedNote"));
        note->setAttribute(Qt::WA_StyledBackground, true);
        note->setStyleSheet(notif_look::roundedFillSheet(
            note->objectName(), notif_look::color(notif_look::chipGrey), 10));
        auto *row = new QHBoxLayout(note);
        row->setContentsMargins(10, 8, 10, 8);
        row->addWidget(notification_ui::iconLabel(QStringLiteral("lock_outline"),
                                                  notif_look::color(notif_look::textMuted), 16,
                                                  note),
                       0, Qt::AlignTop);
        QLabel *text = notification_ui::textLabel(
            tr("Sent only to the people involved (the person it happened to, whoever did it, "
               "and root). Roles can't be added -- that would send it to everyone in the role."),
            11.5, theme::weightRegular, notif_look::color(notif_look::greyChipText), note);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        layout->addWidget(note);
    } else {
        layout->addWidget(section(tr("Roles"), tr("any user in these roles gets it"), m_roles,
                                  m_selectedRoles, 0, &m_roleChips));
        if (m_roleChips) {
            connect(m_roleChips->chipModel(), &ChipListModel::toggled, this,
                    [this](qint64 id, bool on) {
                        // The whole selection is read back from the model before the signal goes
                        // out, so slots run with the stored copy up to date and a body rebuilt
                        // later starts from the current choice.
                        m_selectedRoles = m_roleChips->chipModel()->selected();
                        emit roleToggled(id, on);
                    });
        }
    }
    layout->addWidget(section(tr("Specific users"), tr("always get it regardless of role"), m_users,
                              m_selectedUsers, notif_look::settingsChipMaxHeight, &m_userChips));
    if (m_userChips) {
        connect(m_userChips->chipModel(), &ChipListModel::toggled, this,
                [this](qint64 id, bool on) {
                    m_selectedUsers = m_userChips->chipModel()->selected();
                    emit userToggled(id, on);
                });
    }
    // The cast relies on the constructor having installed a QVBoxLayout; another layout type there
    // would make it invalid.
    static_cast<QVBoxLayout *>(this->layout())->addWidget(m_body);
}

void SettingsEventCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the pen of width 1 on whole pixels. For a width of 300 the path
    // runs from 0.5 to 299.5 and the stroke covers 0 to 300, so nothing is cut off at the edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(path, notif_look::color(notif_look::white));
    p.setPen(QPen(m_configured ? notif_look::color(notif_look::blue, 0.35)
                               : notif_look::color(notif_look::cardBorder),
                  1));
    p.drawPath(path);
}
