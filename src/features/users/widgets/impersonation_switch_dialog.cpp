#include "features/users/widgets/impersonation_switch_dialog.h"

#include "core/theme/icons.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/users/widgets/impersonation_ui.h"
#include "features/users/widgets/user_ui.h"
#include "features/users/widgets/users_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kSwitchSuperUser = palette::amber700;
constexpr int kSwitchDialogWidth = 440;

QWidget *switchPersonBox(const ImpersonationUser &person)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("switchPerson"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(hr_look::boxSheet(QStringLiteral("#switchPerson"),
                                         hr_look::color(hr_look::page),
                                         hr_look::color(hr_look::line), 1, 12));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    const person_name::Person p = impersonation_ui::personRow(person);
    row->addWidget(
        new WfAvatar(p, 38, person.isSuperuser ? hr_look::color(kSwitchSuperUser) : QColor()));
    row->addWidget(new WfIdentity(p, 13.5), 1);
    return box;
}

} // namespace

ImpersonationPortalOption::ImpersonationPortalOption(const QString &portal, const QString &role,
                                                     std::function<void()> onSelect,
                                                     QWidget *parent)
    : QWidget(parent), m_portal(portal), m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("portalOption_") + portal);
    setAttribute(Qt::WA_StyledBackground, true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(10);
    m_radio = hr_look::iconLabel(QStringLiteral("radio_button_unchecked"), 20,
                                 hr_look::color(hr_look::muted));
    row->addWidget(m_radio);
    row->addWidget(new ImpersonationPortalTag(portal));
    QLabel *roleText =
        role.isEmpty()
            ? hr_look::label(QStringLiteral("No role in ") + portal.toUpper(), 13, hr_look::muted)
            : hr_look::label(role, 13, hr_look::ink, theme::weightSemiBold);
    roleText->setObjectName(QStringLiteral("portalOptionRole"));
    row->addWidget(roleText, 1);
    row->addWidget(
        hr_look::iconLabel(impersonation_ui::portalIcon(portal), 18, UserUi::portalColor(portal)));
    setSelected(false);
}

void ImpersonationPortalOption::setSelected(bool selected)
{
    m_selected = selected;
    const QColor c = UserUi::portalColor(m_portal);
    QColor fill = c;
    fill.setAlphaF(0.07);
    QColor border = c;
    border.setAlphaF(0.5);
    const QString selector = QStringLiteral("#") + objectName();
    setStyleSheet(selected ? hr_look::boxSheet(selector, fill, border, 1.4, 12)
                           : hr_look::boxSheet(selector, hr_look::color(hr_look::white),
                                               hr_look::color(hr_look::line), 1, 12));
    m_radio->setText(icons::glyph(selected ? QStringLiteral("radio_button_checked")
                                           : QStringLiteral("radio_button_unchecked")));
    QPalette pal = m_radio->palette();
    pal.setColor(QPalette::WindowText, selected ? c : hr_look::color(hr_look::muted));
    m_radio->setPalette(pal);
    setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void ImpersonationPortalOption::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !m_selected && rect().contains(event->pos()) &&
        m_onSelect)
        m_onSelect();
}

QStringList ImpersonationSwitchDialog::offeredPortals(const ImpersonationUser &person)
{
    QStringList portals = person.portals;
    std::stable_sort(portals.begin(), portals.end(), [](const QString &a, const QString &b) {
        return impersonation_ui::portalRank(a) < impersonation_ui::portalRank(b);
    });
    return portals;
}

ImpersonationSwitchDialog::ImpersonationSwitchDialog(const ImpersonationUser &person,
                                                     QWidget *parent)
    : WfFormDialog(
          [&person] {
              Options o;
              o.title = QStringLiteral("Sign in as ") + person.displayName;
              o.icon = QStringLiteral("switch_account");
              o.submitLabel = QStringLiteral("Open account");
              o.width = kSwitchDialogWidth;
              o.content = new QWidget;
              o.content->setObjectName(QStringLiteral("switchContent"));
              return o;
          }(),
          parent),
      m_portals(offeredPortals(person))
{
    // The frame's white card is drawn by a sheet keyed to the object name, so it follows here.
    setObjectName(QStringLiteral("impersonationSwitchDialog"));
    setStyleSheet(QStringLiteral(
        "QDialog#impersonationSwitchDialog { background: white; border-radius: 16px; }"));
    m_portal = m_portals.isEmpty() ? QString() : m_portals.first();
    QWidget *content = findChild<QWidget *>(QStringLiteral("switchContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(switchPersonBox(person));
    column->addWidget(hr_look::label(QStringLiteral("OPEN IN"), 11, hr_look::slate, 800));
    if (m_portals.isEmpty()) {
        auto *none =
            new WfNote(QStringLiteral("This account has no portal to open."), WfTone::Warn);
        none->setObjectName(QStringLiteral("switchNoPortal"));
        column->addWidget(none);
    }
    for (const QString &portal : std::as_const(m_portals)) {
        auto *option = new ImpersonationPortalOption(
            portal, impersonation_ui::roleIn(person, portal.toUpper()),
            [this, portal] { selectPortal(portal); });
        m_options << option;
        column->addWidget(option);
    }
    column->addWidget(
        hr_look::label(QStringLiteral("Reason"), 12.5, hr_look::slateDark, theme::weightSemiBold));
    m_reason = new QLineEdit;
    m_reason->setObjectName(QStringLiteral("switchReason"));
    m_reason->setPlaceholderText(QStringLiteral("What are you checking?"));
    m_reason->setMaxLength(kReasonMax);
    m_reason->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    column->addWidget(m_reason);
    column->addWidget(hr_look::label(QStringLiteral("Kept with the record of this switch"), 11.5,
                                     hr_look::slate));
    auto *note = new WfNote(QStringLiteral("You'll stay signed in as ") + person.displayName +
                                QStringLiteral(" until you press “Back to root” on the bar at "
                                               "the top of the screen."),
                            WfTone::Info);
    column->addWidget(note);
    column->addStretch(1);
    connect(m_reason, &QLineEdit::textChanged, this, [this] { sync(); });
    connect(m_reason, &QLineEdit::returnPressed, this, [this] {
        if (choice())
            accept();
    });
    sync();
}

void ImpersonationSwitchDialog::selectPortal(const QString &portal)
{
    if (portal == m_portal || !m_portals.contains(portal))
        return;
    m_portal = portal;
    sync();
}

std::optional<ImpersonationSwitchChoice> ImpersonationSwitchDialog::choice() const
{
    const QString reason = m_reason->text().trimmed();
    if (m_portal.isEmpty() || reason.isEmpty())
        return std::nullopt;
    return ImpersonationSwitchChoice{m_portal, reason};
}

void ImpersonationSwitchDialog::sync()
{
    for (ImpersonationPortalOption *option : std::as_const(m_options))
        option->setSelected(option->portal() == m_portal);
    // Every switch is recorded with its reason: without a portal and a reason there is none.
    if (choice())
        setSubmit(QStringLiteral("Open account"), [this] { accept(); });
    else
        setSubmit(QStringLiteral("Open account"), {});
}

QCoro::Task<std::optional<ImpersonationSwitchChoice>>
ImpersonationSwitchDialog::ask(QWidget *context, ImpersonationUser person)
{
    QPointer<ImpersonationSwitchDialog> dialog = new ImpersonationSwitchDialog(person, context);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    std::optional<ImpersonationSwitchChoice> out;
    if (dialog) {
        if (answer == QDialog::Accepted)
            out = dialog->choice();
        dialog->deleteLater();
    }
    co_return out;
}
