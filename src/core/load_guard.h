#pragma once

// The newest request wins, not the last answer to arrive. A load takes a generation with
// begin() before it sends its request and, after every co_await (and after checking that the
// widget still exists), drops the answer unless isCurrent() still holds for that generation:
//
//     const int gen = m_loads.begin();
//     auto rows = co_await Service::fetch(query);
//     if (!self || !m_loads.isCurrent(gen))
//         co_return;
class LoadGuard
{
public:
    // Starts a new load; every earlier generation becomes stale.
    int begin() { return ++m_generation; }

    // True while no newer load has begun since generation was handed out.
    bool isCurrent(int generation) const { return generation == m_generation; }

    // Makes every pending answer stale without starting a load (screen reset, logout).
    void invalidate() { ++m_generation; }

private:
    int m_generation = 0;
};
