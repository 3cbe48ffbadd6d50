/*
 * Lists leave requests with two buttons each and passes a click on to the callback given at
 * construction. setRequests() stores the data and rebuild() draws it, either as its own rows or
 * through a widget from the home hooks. In the card's own rows a click goes through run(), which
 * marks the id in m_busy, redraws, awaits the callback and redraws again. The card does not remove
 * a decided request; it stays until setRequests() brings a new list.
 */
#include "features/hrms/widgets/leave_approvals_card.h"

#include "features/hrms/models/hrms_lists.h"

#include "core/async.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/layout_clear.h"
#include "features/hrms/screens/hrms_home_hooks.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Joins person, leave type and dates, for example "Asha · Sick · 2025-03-03 → 2025-03-05". If both
// dates are equal or the end is missing, the start stands alone; without a start no date is shown.
QString requestLine(const QJsonObject &r)
{
    QString who = r.value(QStringLiteral("employee_name")).toString();
    if (who.isEmpty())
        who = r.value(QStringLiteral("employee")).toVariant().toString();
    // The employee value may be a number, which toVariant() turns into text. It can still be
    // empty, and the removeAll() below then prevents a leading separator.
    QStringList parts{who};
    const QString type = r.value(QStringLiteral("leave_type_name")).toString();
    if (!type.isEmpty())
        parts << type;
    const QString from = r.value(QStringLiteral("start_date")).toString();
    const QString to = r.value(QStringLiteral("end_date")).toString();
    if (!from.isEmpty())
        parts << (to.isEmpty() || to == from ? from : from + QStringLiteral(" → ") + to);
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

} // namespace

LeaveApprovalsCard::LeaveApprovalsCard(const QJsonArray &requests, Decide decide, QWidget *parent)
    : DashCard(nullptr, 16, parent), m_decide(std::move(decide))
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel;
    m_title->setStyleSheet(QStringLiteral("font-weight:700;"));
    col->addWidget(m_title);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    col->addLayout(m_rows);
    setContent(content);
    // Comes last because it draws at once and needs both m_title and m_rows.
    setRequests(requests);
}

// Leaves m_busy as it is, so a refresh during a running decision keeps that request's buttons
// disabled.
void LeaveApprovalsCard::setRequests(const QJsonArray &requests, int skipped)
{
    m_requests = requests;
    m_skipped = skipped;
    rebuild();
}

void LeaveApprovalsCard::rebuild()
{
    m_title->setText(QStringLiteral("Pending Leave Approvals (%1)").arg(m_requests.size()));
    // Deletion is deferred because run() gets here from the clicked signal of a button in these
    // rows, which must survive until its handler returns.
    clearLayout(m_rows, LayoutClear::DeleteLater);
    // The leave area's card, when wired, shows the queue instead of these rows.
    if (const auto &build = hrms_home::hooks().leaveApprovals) {
        m_title->hide();
        // The hook's widget gets the callback itself, not run(), so decisions made there do not
        // pass through m_busy.
        m_rows->addWidget(build(m_requests, m_decide));
        addSkippedNote();
        return;
    }
    for (const QJsonValue &v : m_requests) {
        const QJsonObject r = v.toObject();
        const qint64 id = r.value(QStringLiteral("id")).toInteger();
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("leave_%1").arg(id));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *line = new ElidedLabel(requestLine(r));
        h->addWidget(line, 1);
        for (const bool approve : {true, false}) {
            auto *b = new QPushButton(approve ? tr("Approve") : tr("Reject"));
            b->setObjectName(approve ? QStringLiteral("approve") : QStringLiteral("reject"));
            b->setEnabled(!m_busy.contains(id));
            // The handler holds the id rather than the row, since rows are replaced at each
            // redraw. detach() starts the task without waiting, as a slot can't await it.
            connect(b, &QPushButton::clicked, this,
                    [this, id, approve] { detach(run(id, approve)); });
            h->addWidget(b);
        }
        m_rows->addWidget(row);
    }
    addSkippedNote();
}

void LeaveApprovalsCard::addSkippedNote()
{
    if (m_skipped <= 0)
        return;
    auto *note = new QLabel(hrms_lists::skippedNote(m_skipped));
    note->setObjectName(QStringLiteral("leaveApprovalsSkipped"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    m_rows->addWidget(note);
}

QPushButton *LeaveApprovalsCard::button(qint64 id, bool approve) const
{
    auto *row = findChild<QWidget *>(QStringLiteral("leave_%1").arg(id));
    if (!row)
        return nullptr;
    return row->findChild<QPushButton *>(approve ? QStringLiteral("approve")
                                                 : QStringLiteral("reject"));
}

QCoro::Task<> LeaveApprovalsCard::run(qint64 id, bool approve)
{
    // Stops a second decision for an id whose first one is still running.
    if (m_busy.contains(id) || !m_decide)
        co_return;
    QPointer<LeaveApprovalsCard> self(this);
    m_busy.insert(id);
    rebuild();
    // The copy stays in the coroutine's frame. If the card is destroyed during the wait, m_decide
    // goes with it, but the callback and its captures must last until its task has ended.
    Decide decide = m_decide;
    co_await decide(id, approve);
    if (!self)
        co_return;
    // Enables the buttons again if the request is still in the list.
    m_busy.remove(id);
    rebuild();
}
