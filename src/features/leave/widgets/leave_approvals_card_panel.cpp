/*
 * Shows the pending leave requests as rows with a decision for each, and passes every decision to
 * the operation given to the constructor. The rows are drawn from two pieces of state, the fixed
 * list m_requests and the set m_busy of ids being decided. rebuild() throws the rows away and
 * makes them again from that state, so a change to m_busy shows only after a rebuild. decide()
 * does this before and after it awaits the operation, while openDetail() offers the same operation
 * from a dialog.
 */
#include "features/leave/widgets/leave_approvals_card_panel.h"

#include "core/async.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_register_rows.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/widgets/leave_detail_dialog.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Raises only the first letter, so "team lead" becomes "Team lead"; an empty name becomes a dash.
QString cpCapitalised(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("—") : name.left(1).toUpper() + name.mid(1);
}

// The tappable part of a row; a press opens the detail while the row is not busy.
class CpTapArea : public QWidget
{
public:
    // Left empty for a busy row, which makes the area ignore clicks.
    std::function<void()> onTap;

protected:
    // Acts on the release and only inside the area, so dragging the pointer off the row before
    // letting go cancels the tap.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onTap && rect().contains(event->pos()))
            onTap();
    }
};

} // namespace

QString LeaveApprovalsCardPanel::summaryLine(const QJsonObject &r)
{
    const auto t = [&](const char *key) { return json::text(r, QLatin1String(key)); };
    // Compared as numbers: "1" and "1.0" both read "1 day".
    return t("leave_type_name") + QStringLiteral(" · ") + t("from_date") + QStringLiteral(" → ")
           + t("to_date") + QStringLiteral(" · ") + leave_calendar::daysText(leave_record::days(r));
}

LeaveApprovalsCardPanel::LeaveApprovalsCardPanel(const QJsonArray &requests, Decide decide,
                                                 QWidget *parent)
    : QWidget(parent), m_requests(requests), m_decide(std::move(decide))
{
    setObjectName(QStringLiteral("leaveApprovalsCard"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(wrappedLabel(QStringLiteral("Pending Leave Approvals"),
                                 QStringLiteral("font-weight:700;")));
    head->addStretch();
    // Counted once, which is enough because the panel never changes its list of requests.
    head->addWidget(
        wrappedLabel(QString::number(requests.size()),
                     QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::warning).name()),
                     QStringLiteral("countPill")));
    col->addLayout(head);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    // The rows' layout has to be part of the panel before rebuild() runs, because that is what
    // gives each added row its parent.
    col->addLayout(m_rows);
    rebuild();
}

void LeaveApprovalsCardPanel::rebuild()
{
    clearLayout(m_rows, LayoutClear::Retire);
    for (const QJsonValue &v : std::as_const(m_requests)) {
        const QJsonObject r = v.toObject();
        const qint64 id = json::integer(r, QStringLiteral("id"));
        // Decided per row, so one running decision leaves the other requests usable.
        const bool busy = m_busy.contains(id);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("request_%1").arg(id));
        auto *col = new QVBoxLayout(row);
        auto *tap = new CpTapArea;
        tap->setObjectName(QStringLiteral("openDetail"));
        // The request is captured by value because the tap comes long after this loop has ended.
        if (!busy)
            tap->onTap = [this, r] { detach(openDetail(r)); };
        auto *top = new QHBoxLayout(tap);
        top->setContentsMargins(0, 0, 0, 0);
        const QString name = person_name::personName(r);
        QLabel *badge =
            wrappedLabel(leave_register::initial(name),
                         QStringLiteral("font-weight:700;color:%1;background:%2;"
                                        "border-radius:16px;")
                             .arg(QColor::fromRgba(hr_look::brandBlue).name(),
                                  QColor::fromRgba(hr_look::brandBlue).lighter(185).name()));
        badge->setFixedSize(32, 32);
        badge->setAlignment(Qt::AlignCenter);
        top->addWidget(badge);
        auto *who = new QVBoxLayout;
        who->addWidget(wrappedLabel(cpCapitalised(name), QStringLiteral("font-weight:600;")));
        const QString email = person_name::personEmail(r);
        if (!email.isEmpty())
            who->addWidget(wrappedLabel(email, QStringLiteral("color:grey;")));
        who->addWidget(
            wrappedLabel(summaryLine(r), QStringLiteral("color:grey;"), QStringLiteral("summary")));
        top->addLayout(who, 1);
        top->addWidget(wrappedLabel(QStringLiteral("›")));
        col->addWidget(tap);
        const QString reason = json::text(r, QStringLiteral("reason"));
        if (!reason.isEmpty())
            col->addWidget(wrappedLabel(reason));
        const QString amber = QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::warning).name());
        const QString overflow = json::text(r, QStringLiteral("unpaid_overflow_of_name"));
        if (!overflow.isEmpty())
            col->addWidget(
                wrappedLabel(overflow + QStringLiteral(" past the days paid outright — approving "
                                                       "leaves them unpaid; root can pay for them "
                                                       "from Leave Approvals."),
                             amber));
        if (const auto note = leave_calendar::unpaidOnApprovalNote(r, false))
            col->addWidget(wrappedLabel(*note, amber, QStringLiteral("unpaidNote")));
        auto *buttons = new QHBoxLayout;
        // The order of the two values puts "Reject" before "Approve". Both are disabled while the
        // row is busy, but only "Approve" changes its text, to "…".
        for (const bool approve : {false, true}) {
            auto *b = new QPushButton(approve ? (busy ? QStringLiteral("…") : QStringLiteral("Approve"))
                                              : QStringLiteral("Reject"));
            b->setObjectName(approve ? QStringLiteral("approve") : QStringLiteral("reject"));
            b->setEnabled(!busy);
            // "Reject" white with a red accent, "Approve" filled green.
            const QString accent = QColor::fromRgba(approve ? hr_look::success : hr_look::danger).name();
            b->setStyleSheet(approve ? QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                                      "border-radius:8px;padding:8px;font-weight:600;}")
                                           .arg(accent)
                                     : QStringLiteral("QPushButton{background:white;color:%1;border:1px solid %1;"
                                                      "border-radius:8px;padding:8px;font-weight:600;}")
                                           .arg(accent));
            // The id is captured instead of a row or button pointer, since the next rebuild
            // replaces those widgets.
            connect(b, &QPushButton::clicked, this,
                    [this, id, approve] { detach(decide(id, approve)); });
            buttons->addWidget(b, 1);
        }
        col->addLayout(buttons);
        m_rows->addWidget(row);
        // Shows the row at once instead of waiting for the layout to do so later. It must come
        // after addWidget(): without a parent the row would open as a window of its own.
        row->show();
    }
}

// Looks the button up by the object names set in rebuild(); null when no row carries the id. Ask
// again after a rebuild, as the earlier button has been replaced.
QPushButton *LeaveApprovalsCardPanel::button(qint64 id, bool approve) const
{
    auto *row = findChild<QWidget *>(QStringLiteral("request_%1").arg(id));
    return row ? row->findChild<QPushButton *>(approve ? QStringLiteral("approve")
                                                       : QStringLiteral("reject"))
               : nullptr;
}

QCoro::Task<> LeaveApprovalsCardPanel::decide(qint64 id, bool approve)
{
    // The busy set is the real lock against deciding twice: a second call for the same id returns
    // here even if it does not come from a button. Without an operation nothing is marked busy.
    if (m_busy.contains(id) || !m_decide)
        co_return;
    QPointer<LeaveApprovalsCardPanel> self(this);
    m_busy.insert(id);
    rebuild();
    // The copy lives in the coroutine, so the operation stays valid even if the panel and its
    // m_decide are destroyed during the wait.
    Decide run = m_decide;
    co_await run(id, approve);
    // The operation may lead to this panel being replaced, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    // The request itself stays in m_requests, so if the panel is still there its row comes back
    // with working buttons.
    m_busy.remove(id);
    rebuild();
}

QCoro::Task<> LeaveApprovalsCardPanel::openDetail(QJsonObject request)
{
    Decide run = m_decide;
    co_await showLeaveDetailDialog(this, request, run);
}
