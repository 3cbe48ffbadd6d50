#include "features/users/widgets/impersonation_ui.h"

#include "features/hrms_client/widgets/hr_look.h"
#include "features/users/models/impersonation_records.h"
#include "features/users/widgets/user_ui.h"

#include <QHBoxLayout>
#include <QLabel>

namespace impersonation_ui {

bool hasPortal(const ImpersonationUser &person, const QString &portal)
{
    for (const QString &p : person.portals)
        if (p.toUpper() == portal)
            return true;
    return false;
}

QString roleIn(const ImpersonationUser &person, const QString &portal)
{
    const std::optional<QString> &role = portal == u"CRM"    ? person.crmRole
                                         : portal == u"HRMS" ? person.hrmsRole
                                                             : person.lmsRole;
    return role.value_or(QString()).trimmed();
}

QString portalIcon(const QString &portal)
{
    const QString p = portal.toUpper();
    if (p == u"CRM")
        return QStringLiteral("business_center");
    if (p == u"HRMS")
        return QStringLiteral("badge");
    if (p == u"LMS")
        return QStringLiteral("school");
    return QStringLiteral("apps");
}

int portalRank(const QString &portal)
{
    static const QStringList order{QStringLiteral("CRM"), QStringLiteral("HRMS"),
                                   QStringLiteral("LMS")};
    const qsizetype i = order.indexOf(portal.toUpper());
    return i < 0 ? 3 : int(i);
}

person_name::Person personRow(const ImpersonationUser &person)
{
    const bool same = person.displayName.trimmed() == person.username.trimmed();
    return QJsonObject{{QStringLiteral("username"), person.username},
                       {QStringLiteral("full_name"), same ? QString() : person.displayName}};
}

QString blockedIcon(const QString &reason)
{
    if (reason == u"This is you")
        return QStringLiteral("person");
    if (reason == u"Account is disabled")
        return QStringLiteral("block");
    return QStringLiteral("lock");
}

} // namespace impersonation_ui

ImpersonationPortalTag::ImpersonationPortalTag(const QString &portal, const QColor &color,
                                               QWidget *parent)
    : QWidget(parent)
{
    const QColor c = color.isValid() ? color : UserUi::portalColor(portal);
    setObjectName(QStringLiteral("portalTag"));
    setAttribute(Qt::WA_StyledBackground, true);
    QColor fill = c;
    fill.setAlphaF(0.14);
    setStyleSheet(hr_look::boxSheet(QStringLiteral("#portalTag"), fill, Qt::transparent, 0, 5));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    QLabel *text = hr_look::label(portal.toUpper(), 9.5, c, 800);
    QFont f = text->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    text->setFont(f);
    row->addWidget(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
