#pragma once

// A performance page shown for one cycle: it holds the cycles, the one shown and the user's
// pick, draws the cycle picker over the content and an empty view that names the cycle.

#include "features/performance/screens/perf_page.h"

#include <QString>

#include <functional>

struct DropdownItem;

class PerfCyclePage : public PerfPage
{
    Q_OBJECT
public:
    std::optional<qint64> chosenCycle() const { return m_cycle; }
    // Keeps the pick across reloads and loads the cycle (another view: the content of the
    // cycle shown before never stands for it).
    virtual QCoro::Task<> pickCycle(qint64 id);

protected:
    using PerfPage::PerfPage;

    // The cycles read and the one to show: the pick while the list still has it, else the
    // opening choice.
    struct CycleChoice
    {
        QJsonArray cycles;
        std::optional<qint64> shown;
    };
    // Reads the cycles; none when the screen closed or a newer load started meanwhile. The
    // screen takes them with takeCycles once the rest of its load has come, so a failed
    // reload leaves the cycle on show with its content.
    QCoro::Task<std::optional<CycleChoice>> fetchCycles(int run, bool runningFirst);
    void takeCycles(const CycleChoice &choice);
    // The load of a screen shown for one cycle: reads the cycles, then fetchOne's answer for the
    // cycle to show (an empty answer when there is none), and takes the cycles with it; none
    // when the screen closed or a newer load started meanwhile.
    template <typename T>
    QCoro::Task<std::optional<T>> fetchForCycle(bool runningFirst,
                                                QCoro::Task<T> (*fetchOne)(std::optional<qint64>))
    {
        const int run = fetchRun(); // a newer load drops this one's answers
        const std::optional<CycleChoice> choice = co_await fetchCycles(run, runningFirst);
        if (!choice)
            co_return std::nullopt;
        T answer{};
        if (choice->shown) {
            std::optional<T> got = co_await answerFor(run, fetchOne(choice->shown));
            if (!got)
                co_return std::nullopt;
            answer = std::move(*got);
        }
        takeCycles(*choice);
        co_return answer;
    }
    // The picker box over the cycles; a pick other than the shown cycle goes to pickCycle.
    // With unread set (the cycles have not come: their first load runs or failed) it is
    // disabled and its hint says so, never "No cycle".
    QWidget *cyclePicker(const QString &unread = {});
    // A plain, open drop-down named name over items (hint while none is chosen) in a picker box
    // titled label with icon, showing value when valid; a valid pick goes to onPick.
    static QWidget *pickerBox(const QString &name, const QString &label, const QString &icon,
                              const QString &hint, const QList<DropdownItem> &items,
                              const QVariant &value, std::function<void(const QVariant &)> onPick);
    // The picker, once there are cycles.
    QWidget *toolbar() override;
    QString cycleName() const;
    // An empty view whose text names the shown cycle (%1 in withCycle); withoutCycle when none.
    QWidget *cycleEmptyView(const QString &icon, const QString &title, const QString &withCycle,
                            const QString &withoutCycle) const;

    QJsonArray m_cycles;
    std::optional<qint64> m_cycle;
    std::optional<qint64> m_picked; // the user's choice, kept across reloads
};
