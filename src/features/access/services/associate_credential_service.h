#pragma once

#include "features/access/models/associate_credential.h"

#include <QList>
#include <qcoro/qcorotask.h>

// The associate logins the CRM staff keep. Failures throw AppError.
class AssociateCredentialService
{
public:
    // Refused: "Failed to load data (<status>)".
    static QCoro::Task<QList<AssociateCredential>> fetch();
    // Sets the login id with a new password. Refused: "Update failed (<status>)".
    static QCoro::Task<> update(qint64 id, QString loginId, QString password);
};
