#pragma once

// Shared bits of the holiday and loss-of-pay tests: signing in with or without a right, and a
// window whose navigator knows the holiday and loss-of-pay routes.

#include "support/fake_platform.h"
#include "support/fake_secure_store.h"

#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace leave_test {

inline void grant(const QStringList &codes, bool superUser = false)
{
    auto &values = norvane::test::fakeSecureStore().values;
    values[TokenStorage::kIsSuperuser] = superUser ? "true" : "false";
    values[TokenStorage::kPermissions] = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
}

} // namespace leave_test
