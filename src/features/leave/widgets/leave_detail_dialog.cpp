/*
 * Shows one leave request in full and, while it is pending, offers to approve or reject it. The
 * constructor does nearly all the work: it collects label and text pairs in m_rows, lays them out
 * as a grid, and adds cards for the remarks and the balances when the request carries them. The
 * dialog never changes the request; choose() closes it first and then starts the operation it was
 * given. showLeaveDetailDialog() opens the dialog, waits for it to close and deletes it.
 */
#include "features/leave/widgets/leave_detail_dialog.h"

#include "core/async.h"
#include "core/json.h"
#include "core/utils/date_utils.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_register_rows.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString ddCapitalised(const QString &t)
{
    return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1);
}

// Anything that is not a JSON number, including a missing value, counts as 0.
QString ddFigure(const QJsonValue &v)
{
    return leave_calendar::formatDays(v.isDouble() ? v.toDouble() : 0);
}

// The applicant's balance of the type, or the pool that funds it.
QWidget *ddBalanceCard(const QJsonObject &b, bool isPool)
{
    auto *w = new QWidget;
    w->setObjectName(isPool ? QStringLiteral("poolCard") : QStringLiteral("balanceCard"));
    auto *col = new QVBoxLayout(w);
    // A missing flag counts as true, so a balance without it shows allocated, used and remaining
    // days. Only an explicit false reduces the card to the days taken.
    const bool quota = b.value(QStringLiteral("has_quota")).toBool(true);
    QString caption = isPool ? QStringLiteral("Comes out of ")
                                   + json::text(b, QStringLiteral("leave_type_name"))
                             : (quota ? QStringLiteral("Their balance")
                                      : QStringLiteral("Taken so far"));
    const QJsonValue year = b.value(QStringLiteral("year"));
    // Without a year the caption simply ends after its first part.
    if (!year.isUndefined() && !year.isNull())
        caption += QStringLiteral(" · ") + json::text(year);
    col->addWidget(
        wrappedLabel(caption, QStringLiteral("color:grey;"), QStringLiteral("balanceCaption")));
    auto *stats = new QHBoxLayout;
    const auto stat = [&](const QString &label, const QJsonValue &v, QRgb tone) {
        auto *box = new QVBoxLayout;
        box->addWidget(wrappedLabel(ddFigure(v),
                                    QStringLiteral("font-size:18px;font-weight:700;color:%1;")
                                        .arg(QColor::fromRgba(tone).name()),
                                    QStringLiteral("stat_") + label));
        box->addWidget(wrappedLabel(label, QStringLiteral("color:grey;")));
        stats->addLayout(box);
    };
    if (quota) {
        stat(QStringLiteral("Allocated"), b.value(QStringLiteral("allocated")), hr_look::ink);
        stat(QStringLiteral("Used"), b.value(QStringLiteral("used")), hr_look::warning);
        stat(QStringLiteral("Remaining"), b.value(QStringLiteral("remaining")), hr_look::success);
    } else {
        stat(QStringLiteral("Days taken"), b.value(QStringLiteral("used")), hr_look::warning);
    }
    col->addLayout(stats);
    return w;
}

// The approver's decision or remark.
QWidget *ddRemarksCard(const QJsonObject &r, const QString &status)
{
    const QString remarks = json::text(r, QStringLiteral("approver_remarks")).trimmed();
    const QJsonValue nameValue = r.value(QStringLiteral("approver_name"));
    // The username stands in only when the name is missing or null; a name that is present but
    // empty stays empty and counts as no approver below.
    const QString approver =
        (nameValue.isUndefined() || nameValue.isNull()
             ? json::text(r, QStringLiteral("approver_username"))
             : json::text(nameValue))
            .trimmed();
    const bool pending = status == u"PENDING";
    // A card needs something to say. A remark is always enough; an approver alone is enough only
    // once the request is no longer pending, because a pending one has no decision to report. The
    // caller has to expect null.
    if (remarks.isEmpty() && (pending || approver.isEmpty()))
        return nullptr;
    // Stays "Note" for a pending request and for any status not listed below.
    QString word = QStringLiteral("Note");
    if (status == u"APPROVED")
        word = QStringLiteral("Approved");
    else if (status == u"REJECTED")
        word = QStringLiteral("Rejected");
    else if (status == u"CANCELLED")
        word = QStringLiteral("Cancelled");
    // An approved request with the approver "manager" gives "Approved by Manager", followed by the
    // decision time if there is one. A remark on a pending request gives "Note from Manager" and
    // no time.
    QString heading = word;
    if (!approver.isEmpty())
        heading += (word == u"Note" ? QStringLiteral(" from ") : QStringLiteral(" by "))
                   + ddCapitalised(approver);
    if (word != u"Note") {
        const QString at = date_utils::formatIst(r.value(QStringLiteral("decided_on")));
        if (!at.isEmpty())
            heading += QStringLiteral(" · ") + at + QStringLiteral(" IST");
    }
    // Only a rejection is red; every other status, cancelled included, uses the success colour.
    const QColor tone =
        QColor::fromRgba(status == u"REJECTED" ? hr_look::redAccent : hr_look::success);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("remarksCard"));
    auto *col = new QVBoxLayout(w);
    col->addWidget(wrappedLabel(heading,
                                QStringLiteral("font-weight:700;color:%1;").arg(tone.name()),
                                QStringLiteral("remarksHeading")));
    if (!remarks.isEmpty())
        col->addWidget(wrappedLabel(remarks));
    return w;
}

} // namespace

QString LeaveDetailDialog::daysText(const QJsonValue &days)
{
    return leave_calendar::daysText(leave_record::number(days));
}

// Builds everything once from the request; no later step refreshes the contents. The decide
// operation may be empty, in which case the buttons only close the dialog.
LeaveDetailDialog::LeaveDetailDialog(const QJsonObject &r, Decide decide, QWidget *parent)
    : QDialog(parent), m_request(r), m_decide(std::move(decide))
{
    setObjectName(QStringLiteral("leaveDetailDialog"));
    setMaximumSize(440, 620);
    QString status = leave_record::status(r);
    // A request without a status is treated as pending, so it gets the Approve and Reject buttons
    // too.
    if (status.isEmpty())
        status = QStringLiteral("PENDING");
    const bool pending = status == u"PENDING";
    const bool halfDay = leave_record::isHalfDay(r);

    auto *col = new QVBoxLayout(this);
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("detailHeader"));
    header->setStyleSheet(QStringLiteral("#detailHeader{background:%1;border-radius:12px;}"
                                         "#detailHeader QLabel{color:white;}")
                              .arg(QColor::fromRgba(hr_look::brandBlue).name()));
    auto *head = new QHBoxLayout(header);
    const QString name = person_name::personName(r);
    head->addWidget(
        wrappedLabel(leave_register::initial(name), QStringLiteral("font-weight:700;")));
    auto *who = new QVBoxLayout;
    who->addWidget(
        wrappedLabel(name.isEmpty() ? QStringLiteral("Leave request") : ddCapitalised(name),
                     QStringLiteral("font-weight:700;"), QStringLiteral("detailName")));
    const QString email = person_name::personEmail(r);
    if (!email.isEmpty())
        who->addWidget(wrappedLabel(email));
    QString codeLine = json::text(r, QStringLiteral("employee_code"));
    const QString designation = json::text(r, QStringLiteral("employee_designation"));
    if (!designation.isEmpty())
        codeLine += QStringLiteral(" · ") + designation;
    who->addWidget(wrappedLabel(codeLine));
    head->addLayout(who, 1);
    head->addWidget(
        wrappedLabel(ddCapitalised(status.toLower()), {}, QStringLiteral("statusChip")));
    col->addWidget(header);

    const auto t = [&](const char *key) { return json::text(r, QLatin1String(key)); };
    // The order of these appends is the order on screen, and the first text of each pair also goes
    // into the name given to its value label, such as "row_Duration". Renaming a caption therefore
    // changes that name.
    m_rows << qMakePair(QStringLiteral("Leave type"), t("leave_type_name"));
    const QString overflow = t("unpaid_overflow_of_name");
    // The part about approving is added only while a decision is still open; afterwards the row
    // just gives the reason.
    if (!overflow.isEmpty())
        m_rows << qMakePair(QStringLiteral("Why unpaid"),
                            overflow + QStringLiteral(" past the days the policy pays outright")
                                + (pending ? QStringLiteral(" — approving leaves them unpaid "
                                                            "unless root approves them as paid")
                                           : QString()));
    if (const auto note = leave_calendar::unpaidOnApprovalNote(r, false))
        m_rows << qMakePair(QStringLiteral("On approval"), *note);
    // A half day lies on one date, so a single "Date" row takes the place of "From" and "To", and
    // the duration below names the half in brackets.
    if (halfDay) {
        m_rows << qMakePair(QStringLiteral("Date"), t("from_date"));
    } else {
        m_rows << qMakePair(QStringLiteral("From"), t("from_date"));
        m_rows << qMakePair(QStringLiteral("To"), t("to_date"));
    }
    m_rows << qMakePair(QStringLiteral("Duration"),
                        daysText(r.value(QStringLiteral("days")))
                            + (halfDay ? QStringLiteral(" (") + leave_record::halfDayLabel(r)
                                             + QStringLiteral(")")
                                       : QString()));
    const QJsonValue applied = r.value(QStringLiteral("applied_on"));
    if (!applied.isUndefined() && !applied.isNull())
        m_rows << qMakePair(QStringLiteral("Applied on"), date_utils::formatIst(applied));
    const QString reason = t("reason");
    // This row is always present, with a dash for an empty reason, whereas department and phone
    // are left out when empty.
    m_rows << qMakePair(QStringLiteral("Reason"), reason.isEmpty() ? QStringLiteral("—") : reason);
    if (!t("employee_department").isEmpty())
        m_rows << qMakePair(QStringLiteral("Department"), t("employee_department"));
    if (!t("employee_phone").isEmpty())
        m_rows << qMakePair(QStringLiteral("Phone"), t("employee_phone"));

    // Only the middle part scrolls. The dialog's height is capped at 620, so a long reason or
    // several cards would otherwise compete with the header and the buttons for space.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *bodyCol = new QVBoxLayout(body);
    auto *grid = new QGridLayout;
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *label = wrappedLabel(m_rows[i].first, QStringLiteral("color:grey;"));
        label->setFixedWidth(92);
        grid->addWidget(label, i, 0, Qt::AlignTop);
        grid->addWidget(
            wrappedLabel(m_rows[i].second, {}, QStringLiteral("row_") + m_rows[i].first), i, 1);
    }
    bodyCol->addLayout(grid);
    // The cards follow the grid in a fixed order: remarks, the applicant's own balance, then the
    // pool that pays for the leave. A balance that is absent or not an object gets no card.
    if (QWidget *remarks = ddRemarksCard(r, status))
        bodyCol->addWidget(remarks);
    if (r.value(QStringLiteral("applicant_balance")).isObject())
        bodyCol->addWidget(ddBalanceCard(r.value(QStringLiteral("applicant_balance")).toObject(), false));
    if (r.value(QStringLiteral("funding_balance")).isObject())
        bodyCol->addWidget(ddBalanceCard(r.value(QStringLiteral("funding_balance")).toObject(), true));
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch();
    // Any status other than pending, even an unknown one, leaves only "Close".
    if (pending) {
        auto *reject = new QPushButton(QStringLiteral("Reject"));
        reject->setObjectName(QStringLiteral("detailReject"));
        workforce_ui::wfSecondaryButton(reject, QColor::fromRgba(hr_look::redAccent));
        auto *approve = new QPushButton(QStringLiteral("Approve"));
        approve->setObjectName(QStringLiteral("detailApprove"));
        workforce_ui::wfPrimaryButton(approve, QColor::fromRgba(hr_look::success));
        connect(reject, &QPushButton::clicked, this, [this] { choose(false); });
        connect(approve, &QPushButton::clicked, this, [this] { choose(true); });
        footer->addWidget(reject);
        footer->addWidget(approve);
    } else {
        auto *close = new QPushButton(QStringLiteral("Close"));
        close->setObjectName(QStringLiteral("detailClose"));
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        footer->addWidget(close);
    }
    col->addLayout(footer);
}

// Both buttons end here, and both close the dialog through reject(), so the dialog's result code
// says nothing about the decision. The decision travels only through the operation's approve
// argument.
void LeaveDetailDialog::choose(bool approve)
{
    // The id and the operation are taken from the members before the dialog closes, so nothing
    // after reject() reads the dialog again.
    const qint64 id = json::integer(m_request, QStringLiteral("id"));
    Decide run = m_decide;
    reject();
    // Closed first; the home's operation reports the outcome.
    if (run)
        detach(run(id, approve));
}

// Request and operation are taken by value because a coroutine keeps its own copies of such
// parameters across the wait. It returns once the dialog has closed and does not wait for the
// operation that choose() starts.
QCoro::Task<> showLeaveDetailDialog(QWidget *context, QJsonObject request,
                                    LeaveDetailDialog::Decide decide)
{
    QPointer<LeaveDetailDialog> dialog = new LeaveDetailDialog(request, decide, context);
    co_await workforce_ui::wfShowDialog(dialog, context);
    // The dialog is already gone if its parent was destroyed while it was open; the guarded
    // pointer is then null and there is nothing left to delete.
    if (dialog)
        dialog->deleteLater();
}
