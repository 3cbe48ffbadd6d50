/*
 * Reads the performance cycles, decides which one a page shows and builds the drop-down that
 * changes it. fetchCycles only returns its result; takeCycles stores it in m_cycles and m_cycle,
 * which the picker, cycleName and the empty view read. A pick goes from the drop-down through
 * pickCycle into the base class's load. m_picked is the user's choice and m_cycle the cycle in
 * use, and the two differ once the picked cycle has left the list.
 */
#include "features/performance/screens/perf_cycle_page.h"

#include "core/async.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/perf_picker_box.h"
#include "features/hrms_client/widgets/workforce_controls.h"

#include <QPointer>

using perf_page::id;
using perf_page::text;

// m_picked must be set before load, because fetchCycles reads it to choose the cycle. With
// OtherView the base class no longer counts the held content as current, so a failure shows the
// error and not the former cycle's rows.
QCoro::Task<> PerfCyclePage::pickCycle(qint64 cycleId)
{
    m_picked = cycleId;
    m_cycle = cycleId; // the picker names the pick while it loads
    co_await load(LoadedStateView::LoadKind::OtherView);
}

QCoro::Task<std::optional<PerfCyclePage::CycleChoice>> PerfCyclePage::fetchCycles(int run,
                                                                                  bool runningFirst)
{
    const std::optional<QJsonArray> cycles =
        co_await answerFor(run, HrmsService::fetchPerformanceCycles());
    if (!cycles)
        co_return std::nullopt;
    CycleChoice choice{*cycles, std::nullopt};
    // A pick missing from the new list gives way to chooseCycle, but m_picked is not cleared, so
    // it counts again if a later list has it. An empty list leaves shown without a value.
    if (m_picked)
        for (const QJsonValue &v : *cycles)
            if (id(v.toObject().value(QStringLiteral("id"))) == m_picked)
                choice.shown = m_picked;
    if (!choice.shown)
        choice.shown = perf_page::chooseCycle(*cycles, runningFirst);
    co_return choice;
}

void PerfCyclePage::takeCycles(const CycleChoice &choice)
{
    m_cycles = choice.cycles;
    m_cycle = choice.shown;
}

QWidget *PerfCyclePage::pickerBox(const QString &name, const QString &label, const QString &icon,
                                  const QString &hint, const QList<DropdownItem> &items,
                                  const QVariant &value,
                                  std::function<void(const QVariant &)> onPick)
{
    auto *dropdown = new SearchableDropdown;
    dropdown->setObjectName(name);
    dropdown->setPlain(true);
    dropdown->setExpanded(true);
    if (!hint.isEmpty())
        dropdown->setHint(hint);
    dropdown->setLabel(label);
    dropdown->setItems(items);
    if (value.isValid())
        dropdown->setValue(value);
    // Connected after setValue, so putting in the current value cannot be taken for a pick and
    // start a load.
    QObject::connect(dropdown, &SearchableDropdown::changed, dropdown,
                     [onPick = std::move(onPick)](const QVariant &v) {
                         if (v.isValid())
                             onPick(v);
                     });
    return new PerfPickerBox(label, icon, dropdown);
}

QWidget *PerfCyclePage::cyclePicker(const QString &unread)
{
    QList<DropdownItem> items;
    for (const QJsonValue &v : std::as_const(m_cycles)) {
        const QJsonObject c = v.toObject();
        const auto cid = id(c.value(QStringLiteral("id")));
        if (!cid)
            continue;
        QString name = text(c, "name");
        if (text(c, "status") == u"CLOSED")
            name += QStringLiteral(" (closed)");
        items << DropdownItem{QVariant(qlonglong(*cid)), name};
    }
    QPointer<PerfCyclePage> self(this);
    QWidget *box = pickerBox(
        QStringLiteral("perfCyclePicker"), QStringLiteral("Cycle"), QStringLiteral("event"),
        unread.isEmpty() ? QStringLiteral("No cycle") : unread, items,
        m_cycle ? QVariant(qlonglong(*m_cycle)) : QVariant(), [self](const QVariant &v) {
            if (!self)
                return;
            const qint64 cycleId = v.toLongLong();
            // Choosing the cycle already shown loads nothing. With no cycle shown the two compare
            // unequal, so the pick goes ahead.
            if (cycleId != self->m_cycle)
                detach(self->pickCycle(cycleId));
        });
    box->setEnabled(unread.isEmpty());
    return box;
}

QWidget *PerfCyclePage::toolbar()
{
    if (m_cycles.isEmpty())
        return nullptr;
    return cyclePicker();
}

QString PerfCyclePage::cycleName() const
{
    for (const QJsonValue &v : m_cycles)
        if (id(v.toObject().value(QStringLiteral("id"))) == m_cycle)
            return text(v.toObject(), "name");
    return {};
}

QWidget *PerfCyclePage::cycleEmptyView(const QString &icon, const QString &title,
                                       const QString &withCycle,
                                       const QString &withoutCycle) const
{
    // arg is called only when the text holds %1, since QString::arg logs a warning when there is
    // no marker to replace.
    return new WfEmpty(icon, title,
                       m_cycle ? (withCycle.contains(QLatin1String("%1")) ? withCycle.arg(cycleName())
                                                                           : withCycle)
                               : withoutCycle);
}
