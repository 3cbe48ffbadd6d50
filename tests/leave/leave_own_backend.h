#pragma once

// The fake backend of the own leave tests: a signed-in user and the HRMS paths.

#include "leave_desk_support.h"
#include "support/fake_backend.h"
#include "support/signed_in_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace leave_own_test {

using leave_test::hrms;

// Holidays served only for the year asked for: year -> list of holiday maps.
inline void serveHolidaysByYear(FakeBackend &backend, const QHash<int, QJsonArray> &byYear)
{
    backend.onHandler("GET", hrms("/holidays/"), [byYear](const RecordedRequest &r) {
        const int year = r.query.queryItemValue(QStringLiteral("year")).toInt();
        return FakeBackend::json(200, byYear.value(year));
    });
}

} // namespace leave_own_test
