#pragma once

// The newest load wins: one race for every list and detail screen. The first load's request
// is held while a second load is answered; the held one then answers with an older answer,
// and the screen must go on showing the newer one.
//
//     const QString failure = norvane::test::olderAnswerLoses(*backend, {
//         "GET", "/api/hrms/payslips/me/",
//         FakeBackend::json(200, olderRows), FakeBackend::json(200, newerRows),
//         [&] { screen->load(); },                     // a load (called twice)
//         [&] { return screen->slips().size() == 2; }, // the newer answer on show
//     });
//     QVERIFY2(failure.isEmpty(), qPrintable(failure));

#include "support/fake_backend.h"

#include <QString>
#include <functional>

class LoadedStateView;

namespace norvane::test {

struct LoadRace
{
    QByteArray method;
    QString path;
    FakeBackend::Response older;
    FakeBackend::Response newer;
    // Starts a load; called for the first and, unless secondLoad is set, the second.
    std::function<void()> load;
    // True while the screen shows the newer answer (and nothing of the older one).
    std::function<bool()> showsNewer;
    // The second load when it differs from the first (another filter, day or record).
    std::function<void()> secondLoad = {};
};

// Runs the race; empty when the newer answer stands, else what went wrong.
QString olderAnswerLoses(FakeBackend &backend, const LoadRace &race, int timeoutMs = 15000);

// A load that outlives its view's time limit has failed: the view says so, the screen shows
// nothing of an earlier answer, and the late answer, when it comes, changes nothing.
struct LimitRace
{
    QByteArray method;
    QString path;
    FakeBackend::Response late;
    LoadedStateView *state = nullptr;
    std::function<void()> load;
    // True while the screen shows nothing of an answer (neither an earlier one nor the late).
    std::function<bool()> showsNoAnswer;
};

QString lateAnswerAfterTheLimitLoses(FakeBackend &backend, const LimitRace &race,
                                     int timeoutMs = 15000);

} // namespace norvane::test
