#pragma once

// One person as a drop-down entry: the display name and, under it, the e-mail when it is not
// the name itself.

#include "features/hrms_client/models/person_name.h"

#include <QWidget>

class PersonNameEmail : public QWidget
{
    Q_OBJECT
public:
    explicit PersonNameEmail(const person_name::Person &person,
                             const QString &nameKey = QStringLiteral("full_name"),
                             const QString &loginKey = QStringLiteral("username"),
                             const QString &fallback = {}, QWidget *parent = nullptr);

    // "name e-mail", or the name alone without an e-mail: the entry's search and display text.
    static QString dropdownSearchText(const person_name::Person &person,
                                      const QString &nameKey = QStringLiteral("full_name"),
                                      const QString &loginKey = QStringLiteral("username"),
                                      const QString &fallback = {});
};
