#pragma once

// What "Login as User" and its dialogs share: a person's portals and roles, portal icons and
// ranks, the person record of the avatar and name controls, and the small portal tag.

#include "features/hrms_client/models/person_name.h"

#include <QColor>
#include <QString>
#include <QWidget>

struct ImpersonationUser;

namespace impersonation_ui {

// Whether one of the person's portals, upper-cased, is portal.
bool hasPortal(const ImpersonationUser &person, const QString &portal);
// The person's trimmed role in a portal: CRM, HRMS, else the LMS role; empty when none.
QString roleIn(const ImpersonationUser &person, const QString &portal);
// Material icon of a portal (any case): CRM briefcase, HRMS badge, LMS school, else apps.
QString portalIcon(const QString &portal);
// Place of a portal in CRM, HRMS, LMS; 3 for any other.
int portalRank(const QString &portal);
// The avatar and identity record: "username" the login, "full_name" the display name (empty
// when it is the login).
person_name::Person personRow(const ImpersonationUser &person);
// Icon of a blocked reason: "This is you" a person, "Account is disabled" a blocked sign,
// else a lock.
QString blockedIcon(const QString &reason);

} // namespace impersonation_ui

// The upper-cased portal name in small heavy letters on a 14 % tint of its colour (the
// portal's own colour when none is given).
class ImpersonationPortalTag : public QWidget
{
    Q_OBJECT
public:
    explicit ImpersonationPortalTag(const QString &portal, const QColor &color = {},
                                    QWidget *parent = nullptr);
};
