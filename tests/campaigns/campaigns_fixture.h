#pragma once

// The campaigns tests' backend: a fake backend that the services point at, with a fresh
// access token stored; and the JSON the backend answers with.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace campaigns_test {

inline const QString kCampaignsApi = QStringLiteral("/api/leads/campaigns/");
inline const QString kTargetsApi = QStringLiteral("/api/targets/mine/");

inline QString detailPath(qint64 id)
{
    return QStringLiteral("/api/leads/campaigns/%1/").arg(id);
}

// token: receives the stored access token when given.
inline std::unique_ptr<FakeBackend> signedInBackend(QString *token = nullptr)
{
    norvane::test::installFakePlatform();
    net::setOnRefreshToken(nullptr);
    net::setOnForceLogout({});
    auto backend = std::make_unique<FakeBackend>();
    ApiConfig::setBaseUrl(backend->baseUrl());
    norvane::test::await(TokenStorage::clear());
    const QString jwt = norvane::test::makeJwt(3600);
    norvane::test::await(TokenStorage::saveAccessToken(jwt));
    if (token)
        *token = jwt;
    return backend;
}

inline QJsonObject campaignJson(qint64 id, const QString &name, qint64 leadCount)
{
    return {{"id", id}, {"name", name}, {"lead_count", leadCount}};
}

// A lead held by holder (none: nobody holds it).
inline QJsonObject heldLead(qint64 id, const QString &holder = {})
{
    QJsonObject lead{{"id", id}, {"name", QStringLiteral("Lead %1").arg(id)}, {"status", "NEW"}};
    if (!holder.isEmpty())
        lead.insert("assigned_to", QJsonObject{{"id", id + 100}, {"username", holder}});
    return lead;
}

// A campaign detail whose leads are held by holders, in order ("" for nobody).
inline QJsonObject detailJson(qint64 id, const QStringList &holders)
{
    QJsonArray leads;
    for (int i = 0; i < holders.size(); ++i)
        leads.append(heldLead(id * 100 + i, holders.at(i)));
    QJsonObject o = campaignJson(id, QStringLiteral("Campaign %1").arg(id), holders.size());
    o.insert("leads", leads);
    return o;
}

inline QJsonObject targetJson(const QString &metric, double target, double achieved,
                              const QString &role = QStringLiteral("USER"))
{
    return {{"assignee_role", role},
            {"metric", metric},
            {"target_value", target},
            {"achieved_value", achieved}};
}

} // namespace campaigns_test
