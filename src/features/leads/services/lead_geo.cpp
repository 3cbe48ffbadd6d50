/*
 * Keeps one table of states and cities for the whole process and answers the place fields from it.
 * load goes through a shared flight to geoFetch, which passes a 2xx body to applyBody; the readers
 * look only at the table and never start a request. Before a successful load they therefore give
 * empty lists.
 */
#include "features/leads/services/lead_geo.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/single_flight.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <optional>

const QString LeadGeo::kPath = QStringLiteral("/api/leads/geo/");

namespace {

struct GeoTable
{
    QStringList states;
    QList<QStringList> cities; // per state, in the order of states
    // Sorted union of all cities, built by the first citiesOf that needs it. It belongs to this
    // one table, so replacing the table drops it too.
    std::optional<QStringList> allCities;
    bool loaded = false;
};

GeoTable &geoTable()
{
    static GeoTable table;
    return table;
}

SingleFlight<bool> &geoFlight()
{
    static SingleFlight<bool> flight;
    return flight;
}

QCoro::Task<bool> geoFetch()
{
    const std::optional<QString> token = co_await TokenStorage::getAccessToken();
    net::Headers headers;
    // A missing token does not stop the request: the header then carries nothing after "Bearer ".
    headers.insert(QStringLiteral("Authorization"),
                   QStringLiteral("Bearer ") + token.value_or(QString()));
    const net::Response r = co_await net::get(ApiConfig::baseUrl() + LeadGeo::kPath, headers);
    co_return r.isSuccess() && LeadGeo::applyBody(r.body);
}

} // namespace

QCoro::Task<> LeadGeo::load()
{
    if (geoTable().loaded)
        co_return;
    try {
        co_await geoFlight().run(&geoFetch);
    } catch (...) {
        // The fields stay plain text fields; the next one to start tries again.
    }
}

bool LeadGeo::isLoaded()
{
    return geoTable().loaded;
}

bool LeadGeo::applyBody(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // Filled aside and assigned whole at the end, so a body that is refused above leaves the old
    // table and its flag untouched.
    GeoTable table;
    // QJsonObject iterates by sorted key, so states come out in key order, not in the order of the
    // body. A value that is no array gives a state with no cities.
    for (auto it = o.begin(); it != o.end(); ++it) {
        QStringList cities;
        for (const QJsonValue &city : it.value().toArray())
            cities.append(json::text(city));
        table.states.append(it.key());
        table.cities.append(cities);
    }
    table.loaded = true;
    geoTable() = table;
    return true;
}

void LeadGeo::reset()
{
    geoTable() = GeoTable();
}

QStringList LeadGeo::states()
{
    return geoTable().states;
}

QStringList LeadGeo::citiesOf(const QString &state)
{
    GeoTable &t = geoTable();
    const QString key = state.trimmed().toLower();
    // Blank text matches no state and falls through to the full list.
    if (!key.isEmpty()) {
        for (qsizetype i = 0; i < t.states.size(); ++i) {
            if (t.states[i].toLower() == key)
                return t.cities[i];
        }
    }
    if (!t.allCities) {
        QSet<QString> seen;
        QStringList all;
        for (const QStringList &cities : std::as_const(t.cities)) {
            for (const QString &c : cities) {
                if (!seen.contains(c)) {
                    seen.insert(c);
                    all.append(c);
                }
            }
        }
        std::sort(all.begin(), all.end());
        t.allCities = all;
    }
    return *t.allCities;
}
