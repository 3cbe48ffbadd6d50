#pragma once

// The backend's table of states and their cities, loaded once per run for the place fields.
// A failed load leaves the table as it was and is tried again by the next caller.

#include <QMap>
#include <QStringList>
#include <qcoro/qcorotask.h>

class LeadGeo
{
public:
    static const QString kPath; // "/api/leads/geo/"

    // Fetches the table unless it is loaded; callers meanwhile share the one request. Never
    // fails.
    static QCoro::Task<> load();
    static bool isLoaded();

    // State names in table order.
    static QStringList states();
    // The cities of the state named text (trimmed, any case); every city of every state, once
    // and sorted, when no state has that name.
    static QStringList citiesOf(const QString &state);

    // Replaces the table from a reply body; false (table unchanged) when it is no JSON object.
    static bool applyBody(const QByteArray &body);
    // Forgets the table (tests).
    static void reset();
};
