/*
 * Shows a person as an elided name with a smaller e-mail line under it, and builds the same two
 * parts into one string for searching. Both take their parts from person_name, so the string
 * matches what is drawn only when the caller passes the same keys and fallback to both.
 */
#include "features/hrms_client/widgets/person_name_email.h"

#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QVBoxLayout>

PersonNameEmail::PersonNameEmail(const person_name::Person &person, const QString &nameKey,
                                 const QString &loginKey, const QString &fallback, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto *name = new ElidedLabel(person_name::personName(person, nameKey, loginKey, fallback));
    name->setObjectName(QStringLiteral("personName"));
    name->setFont(hr_look::font(13.5));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(hr_look::nameText)));
    column->addWidget(name);
    const QString email = person_name::personEmail(person);
    // No second label is made for an empty e-mail, so the entry is then one line high.
    if (!email.isEmpty()) {
        auto *mail = new ElidedLabel(email);
        mail->setObjectName(QStringLiteral("personEmail"));
        mail->setFont(hr_look::font(11.5));
        mail->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(hr_look::greyText)));
        column->addWidget(mail);
    }
}

QString PersonNameEmail::dropdownSearchText(const person_name::Person &person,
                                            const QString &nameKey, const QString &loginKey,
                                            const QString &fallback)
{
    const QString name = person_name::personName(person, nameKey, loginKey, fallback);
    const QString email = person_name::personEmail(person);
    // The test keeps a trailing space off the name when there is no e-mail.
    return email.isEmpty() ? name : name + QLatin1Char(' ') + email;
}
