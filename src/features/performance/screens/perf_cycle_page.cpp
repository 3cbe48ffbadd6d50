#include "features/performance/screens/perf_cycle_page.h"

#include "core/async.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/perf_picker_box.h"
#include "features/hrms_client/widgets/workforce_controls.h"

#include <QPointer>

using perf_page::id;
using perf_page::text;

QCoro::Task<> PerfCyclePage::pickCycle(qint64 cycleId)
{
    m_picked = cycleId;
    co_await load();
}

QCoro::Task<bool> PerfCyclePage::fetchCycles(int run, bool runningFirst)
{
    // The screen may close while an answer is on its way.
    QPointer<QObject> self(this);
    auto cyclesTask = HrmsService::fetchPerformanceCycles();
    const QJsonArray cycles = co_await std::move(cyclesTask);
    if (!self || superseded(run))
        co_return false;
    m_cycles = cycles;
    m_cycle.reset();
    if (m_picked)
        for (const QJsonValue &v : std::as_const(m_cycles))
            if (id(v.toObject().value(QStringLiteral("id"))) == m_picked)
                m_cycle = m_picked;
    if (!m_cycle)
        m_cycle = perf_page::chooseCycle(m_cycles, runningFirst);
    co_return true;
}

QWidget *PerfCyclePage::cyclePicker()
{
    auto *dropdown = new SearchableDropdown;
    dropdown->setObjectName(QStringLiteral("perfCyclePicker"));
    dropdown->setPlain(true);
    dropdown->setExpanded(true);
    dropdown->setHint(QStringLiteral("No cycle"));
    dropdown->setLabel(QStringLiteral("Cycle"));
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
    dropdown->setItems(items);
    if (m_cycle)
        dropdown->setValue(QVariant(qlonglong(*m_cycle)));
    QPointer<PerfCyclePage> self(this);
    QObject::connect(dropdown, &SearchableDropdown::changed, dropdown, [self](const QVariant &v) {
        if (!v.isValid() || !self)
            return;
        const qint64 cycleId = v.toLongLong();
        if (cycleId != self->m_cycle)
            detach(self->pickCycle(cycleId));
    });
    return new PerfPickerBox(QStringLiteral("Cycle"), QStringLiteral("event"), dropdown);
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
    return new WfEmpty(icon, title,
                       m_cycle ? (withCycle.contains(QLatin1String("%1")) ? withCycle.arg(cycleName())
                                                                           : withCycle)
                               : withoutCycle);
}
