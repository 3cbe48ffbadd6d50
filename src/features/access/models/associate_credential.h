#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// An associate's login as the credentials list shows it. It holds no password: the list
// answer's "login_password" is never read.
struct AssociateCredential
{
    qint64 id = 0;
    QString baCode;
    QString name;
    std::optional<QString> email;
    std::optional<QString> mobile;
    std::optional<QString> loginId;

    // Throws AppError when "id" is not a whole number or a text key holds another type.
    static AssociateCredential fromJson(const QJsonObject &o);
    // Whether the lower-cased, trimmed query is in the code, name, e-mail, mobile or login id.
    bool matches(const QString &query) const;
};
