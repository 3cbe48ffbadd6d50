#include "features/recovery/models/recovery_deal_view.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QJsonArray>

namespace recovery_deal_view {

namespace {

using recovery_approval_widgets::integerId;
using recovery_approval_widgets::valueText;
using recovery_table_widgets::recoveryMoney;
using recovery_table_widgets::recoveryPersonName;

const QString kViewStamp = QStringLiteral("dd-MM-yy, hh:mm a");

QString viewJoin(const QStringList &parts, const QString &sep)
{
    QStringList kept;
    for (const QString &p : parts) {
        if (!p.isEmpty())
            kept.append(p);
    }
    return kept.join(sep);
}

bool viewIsTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

} // namespace

QString names(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return {};
    for (const QJsonValue &item : value.toArray()) {
        const QString name = recoveryPersonName(item).trimmed();
        if (!name.isEmpty())
            out.append(name);
    }
    return out.join(QStringLiteral(", "));
}

QString lines(const QJsonValue &value)
{
    if (!value.isArray())
        return {};
    QStringList out;
    for (const QJsonValue &item : value.toArray()) {
        const QString t = valueText(item).trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out.join(QLatin1Char('\n'));
}

QString textOf(const QJsonObject &o, const QString &key)
{
    return valueText(o.value(key)).trimmed();
}

DealView::DealView(QJsonObject deal, std::optional<qint64> caseId) : m_deal(std::move(deal))
{
    std::optional<QString> focusId;
    if (caseId) {
        focusId = QString::number(*caseId);
    } else if (canDecide() && m_deal.value(QStringLiteral("decision_case")).isObject()) {
        focusId = valueText(m_deal.value(QStringLiteral("decision_case")).toObject().value(
            QStringLiteral("id")));
    }
    if (!focusId || focusId->isEmpty())
        return;
    for (const QJsonObject &c : allCases()) {
        if (valueText(c.value(QStringLiteral("id"))) == *focusId) {
            m_focus = c;
            return;
        }
    }
}

QList<QJsonObject> DealView::allCases() const
{
    return json::objects(m_deal.value(QStringLiteral("cases")));
}

QList<QJsonObject> DealView::cases() const
{
    return m_focus ? QList<QJsonObject>{*m_focus} : allCases();
}

bool DealView::paidPerCase() const
{
    return textOf(m_deal, QStringLiteral("payment_mode")) == QLatin1String("PER_CASE") &&
           allCases().size() > 1;
}

QList<QJsonObject> DealView::byCase() const
{
    return json::objects(m_deal.value(QStringLiteral("documents_by_case")));
}

QList<QJsonObject> DealView::shownByCase() const
{
    const QString code = m_focus ? textOf(*m_focus, QStringLiteral("deal_code")) : QString();
    if (code.isEmpty())
        return byCase();
    QList<QJsonObject> out;
    for (const QJsonObject &g : byCase()) {
        if (valueText(g.value(QStringLiteral("deal_code"))) == code)
            out.append(g);
    }
    return out;
}

QString DealView::dealName() const
{
    const QString code = m_focus ? textOf(*m_focus, QStringLiteral("deal_code")) : QString();
    return code.isEmpty() ? recovery_table_widgets::recoveryDealName(m_deal) : code;
}

QString DealView::documentsCode() const
{
    const QString id =
        valueText(m_deal.value(QStringLiteral("documents")).toObject().value(QStringLiteral("id")));
    if (!id.isEmpty()) {
        for (const QJsonObject &g : byCase()) {
            if (valueText(g.value(QStringLiteral("attachment_id"))) == id)
                return valueText(g.value(QStringLiteral("deal_code")));
        }
    }
    return recovery_table_widgets::recoveryDealName(m_deal);
}

QString DealView::clientText() const
{
    const QString name = textOf(m_deal, QStringLiteral("client_name"));
    const QString code = textOf(m_deal, QStringLiteral("client_code"));
    return code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')');
}

QString DealView::summaryCompany() const
{
    return m_focus ? textOf(*m_focus, QStringLiteral("current_company_name"))
                   : textOf(m_deal, QStringLiteral("company"));
}

QString DealView::summaryTotal() const
{
    const QJsonObject &from = m_focus && paidPerCase() ? *m_focus : m_deal;
    return recoveryMoney(from.value(QStringLiteral("total_payment")));
}

QJsonObject DealView::statusRecord() const
{
    return m_focus ? *m_focus : m_deal;
}

QString DealView::status() const
{
    return textOf(statusRecord(), QStringLiteral("status"));
}

QString DealView::chipLabel() const
{
    const QString label = textOf(statusRecord(), QStringLiteral("status_label"));
    if (!label.isEmpty())
        return label;
    const QString s = status();
    if (s == QLatin1String("APPROVED"))
        return QStringLiteral("Approved");
    if (s == QLatin1String("REJECTED"))
        return QStringLiteral("Rejected");
    if (s == QLatin1String("AWAITING_CASE"))
        return QStringLiteral("Awaiting Case & Payment");
    return QStringLiteral("Pending");
}

QString DealView::headline() const
{
    const QJsonObject m = statusRecord();
    const QString s = status();
    const QString decider = recoveryPersonName(m.value(QStringLiteral("decided_by"))).trimmed();
    if (s == QLatin1String("APPROVED"))
        return decider.isEmpty() ? QStringLiteral("Approved") : QStringLiteral("Approved by ") + decider;
    if (s == QLatin1String("REJECTED"))
        return decider.isEmpty() ? QStringLiteral("Rejected") : QStringLiteral("Rejected by ") + decider;
    if (s == QLatin1String("AWAITING_CASE"))
        return QStringLiteral("Waiting for its Case and Payment Details");
    const QString approved = names(m.value(QStringLiteral("approved_by")));
    const QString waiting = names(m.value(QStringLiteral("waiting_on")));
    if (s == QLatin1String("PENDING") && !approved.isEmpty() && !waiting.isEmpty())
        return QStringLiteral("Waiting on ") + waiting;
    return QStringLiteral("Waiting for approval");
}

QString DealView::documentsLine(const QJsonObject &group, int shownCount) const
{
    const QJsonObject approval = group.value(QStringLiteral("approval")).toObject();
    QString line = QStringLiteral("Documents");
    if (shownCount > 1)
        line += QStringLiteral(" of ") + valueText(group.value(QStringLiteral("deal_code")));
    QString label = valueText(approval.value(QStringLiteral("status_label")));
    if (!approval.contains(QStringLiteral("status_label")) ||
        approval.value(QStringLiteral("status_label")).isNull())
        label = valueText(approval.value(QStringLiteral("status")));
    line += QStringLiteral(": ") + label;
    const QString approver = recoveryPersonName(approval.value(QStringLiteral("approver"))).trimmed();
    if (!approver.isEmpty())
        line += QStringLiteral(" (") + approver + QLatin1Char(')');
    const QString remarks = textOf(approval, QStringLiteral("decision_remarks"));
    if (!remarks.isEmpty())
        line += QStringLiteral(" -- ") + remarks;
    return line;
}

QStringList DealView::detailLines() const
{
    const QJsonObject m = statusRecord();
    const QString s = status();
    QStringList out;
    QStringList submitted{QStringLiteral("Submitted")};
    const QString by = recoveryPersonName(m_deal.value(QStringLiteral("created_by"))).trimmed();
    if (!by.isEmpty())
        submitted.append(QStringLiteral("by ") + by);
    submitted.append(QStringLiteral("on ") +
                     date_utils::formatIst(m_deal.value(QStringLiteral("created_at")), kViewStamp));
    out.append(submitted.join(QLatin1Char(' ')));
    const QString approvers = recovery_approval_widgets::recoveryApproversLabel(m_deal);
    if (!approvers.isEmpty() && s != QLatin1String("AWAITING_CASE"))
        out.append(QStringLiteral("Sent to ") + approvers + QStringLiteral(" for approval"));
    const QString approved = names(m.value(QStringLiteral("approved_by")));
    if (s == QLatin1String("PENDING") && !approved.isEmpty())
        out.append(QStringLiteral("Approved so far by ") + approved);
    if (cases().size() > 1)
        out.append(QStringLiteral("Deal Codes: ") +
                   recovery_approval_widgets::recoveryDealCodes(m_deal));
    const QList<QJsonObject> groups = shownByCase();
    for (const QJsonObject &g : groups) {
        const QJsonValue approval = g.value(QStringLiteral("approval"));
        if (!approval.isObject())
            continue;
        const QJsonValue gs = approval.toObject().value(QStringLiteral("status"));
        if (gs.isUndefined() || gs.isNull() || valueText(gs) == QLatin1String("DRAFT"))
            continue;
        out.append(documentsLine(g, int(groups.size())));
    }
    if (s == QLatin1String("APPROVED") || s == QLatin1String("REJECTED"))
        out.append(QStringLiteral("Decided on ") +
                   date_utils::formatIst(m.value(QStringLiteral("decided_at")), kViewStamp));
    const QString remarks = textOf(m, QStringLiteral("decision_remarks"));
    if (!remarks.isEmpty())
        out.append((s == QLatin1String("REJECTED") ? QStringLiteral("Reason") : QStringLiteral("Remarks")) +
                   QStringLiteral(": ") + remarks);
    return out;
}

QString DealView::caseTitle(int position, const QJsonObject &c) const
{
    int n = position + 1;
    const QString id = valueText(c.value(QStringLiteral("id")));
    const QList<QJsonObject> all = allCases();
    for (int i = 0; i < all.size(); ++i) {
        if (valueText(all[i].value(QStringLiteral("id"))) == id) {
            n = i + 1;
            break;
        }
    }
    QStringList parts{QStringLiteral("Case %1").arg(n), textOf(c, QStringLiteral("deal_code")),
                      textOf(c, QStringLiteral("current_company_name"))};
    if (textOf(m_deal, QStringLiteral("status")) != QLatin1String("AWAITING_CASE"))
        parts.append(textOf(c, QStringLiteral("status_label")));
    const QString approved = names(c.value(QStringLiteral("approved_by")));
    if (textOf(c, QStringLiteral("status")) == QLatin1String("PENDING") && !approved.isEmpty())
        parts.append(QStringLiteral("Approved by ") + approved);
    return viewJoin(parts, QStringLiteral("  ·  "));
}

bool DealView::canDecide() const
{
    return viewIsTrue(m_deal.value(QStringLiteral("can_decide")));
}

bool DealView::decidesDocuments() const
{
    if (canDecide())
        return false;
    const QJsonValue approval = m_deal.value(QStringLiteral("documents_approval"));
    return approval.isObject() && viewIsTrue(approval.toObject().value(QStringLiteral("can_decide")));
}

std::optional<QJsonObject> DealView::decisionCase() const
{
    const QJsonValue c = m_deal.value(QStringLiteral("decision_case"));
    if (!c.isObject())
        return std::nullopt;
    return c.toObject();
}

QString DealView::decisionName() const
{
    if (const auto c = decisionCase()) {
        const QString code = textOf(*c, QStringLiteral("deal_code"));
        if (!code.isEmpty())
            return code;
    }
    return recovery_table_widgets::recoveryDealName(m_deal);
}

QString DealView::buttonLabel(bool approve) const
{
    const QString verb = approve ? QStringLiteral("Approve") : QStringLiteral("Reject");
    if (decidesDocuments())
        return verb + QStringLiteral(" Documents");
    if (decisionCase())
        return verb + QLatin1Char(' ') + decisionName();
    return verb;
}

QString DealView::noteTitle(bool approve) const
{
    QString title = approve ? QStringLiteral("Approve") : QStringLiteral("Reject");
    if (decidesDocuments())
        title += QStringLiteral(" the documents of ") + documentsCode();
    else
        title += QLatin1Char(' ') + decisionName();
    return title + QLatin1Char('?');
}

QString DealView::noteSummary() const
{
    const std::optional<QJsonObject> c = decidesDocuments() ? std::nullopt : decisionCase();
    QString company = c ? textOf(*c, QStringLiteral("company")) : QString();
    if (company.isEmpty())
        company = textOf(m_deal, QStringLiteral("company"));
    QString amount = c ? recoveryMoney(c->value(QStringLiteral("total_payment"))) : QString();
    if (amount.isEmpty())
        amount = recoveryMoney(m_deal.value(QStringLiteral("total_payment")));
    return viewJoin({textOf(m_deal, QStringLiteral("client_name")), company,
                         amount.isEmpty() ? QString() : QStringLiteral("Total Payment ") + amount},
                        QStringLiteral("\n"));
}

DecisionPlan planDecision(const DealView &view, qint64 dealId)
{
    DecisionPlan plan;
    if (view.decidesDocuments()) {
        plan.documents = true;
        const auto id = integerId(
            view.deal().value(QStringLiteral("documents")).toObject().value(QStringLiteral("id")));
        if (!id || *id <= 0) {
            plan.problem = QStringLiteral("These documents have no record number, so they cannot "
                                          "be decided. Refresh the deal and try again.");
            return plan;
        }
        plan.id = *id;
        return plan;
    }
    plan.id = dealId;
    if (const auto c = view.decisionCase()) {
        const auto caseId = integerId(c->value(QStringLiteral("id")));
        bool known = false;
        if (caseId) {
            for (const QJsonObject &dealCase : view.allCases())
                known = known || valueText(dealCase.value(QStringLiteral("id"))) ==
                                     QString::number(*caseId);
        }
        if (!known) {
            plan.problem = QStringLiteral("The case put to you is not one of this deal's cases, "
                                          "so nothing was sent. Refresh the deal and try again.");
            return plan;
        }
        plan.caseId = caseId;
    }
    return plan;
}

QString decisionMessage(const QJsonObject &answer, bool approve, bool documents)
{
    QString name;
    if (answer.contains(QStringLiteral("decided_deal_code")) &&
        !answer.value(QStringLiteral("decided_deal_code")).isNull())
        name = valueText(answer.value(QStringLiteral("decided_deal_code")));
    else if (answer.contains(QStringLiteral("deal_code")) &&
             !answer.value(QStringLiteral("deal_code")).isNull())
        name = valueText(answer.value(QStringLiteral("deal_code")));
    else
        name = QStringLiteral("The deal");
    const QString verb = approve ? QStringLiteral("approved") : QStringLiteral("rejected");
    if (documents)
        return QStringLiteral("The documents of ") + name + QStringLiteral(" were ") + verb +
               QLatin1Char('.');
    QStringList waiting;
    const QJsonValue fin = answer.value(QStringLiteral("final"));
    if (fin.isBool() && !fin.toBool()) {
        for (const QJsonValue &p : answer.value(QStringLiteral("waiting_on")).toArray()) {
            const QString n = valueText(p.toObject().value(QStringLiteral("name")));
            if (!n.isEmpty())
                waiting.append(n);
        }
    }
    if (approve && !waiting.isEmpty())
        return QStringLiteral("You approved ") + name + QStringLiteral(". It now waits for ") +
               waiting.join(QStringLiteral(" and ")) + QLatin1Char('.');
    return name + QLatin1Char(' ') + verb + QLatin1Char('.');
}

QString historyFirstLine(const QJsonObject &entry)
{
    QStringList parts{valueText(entry.value(QStringLiteral("stage_label"))) + QLatin1Char(':'),
                      valueText(entry.value(QStringLiteral("action_label")))};
    const QString code = valueText(entry.value(QStringLiteral("deal_code")));
    if (!code.isEmpty())
        parts.append(code);
    const QString by = recoveryPersonName(entry.value(QStringLiteral("by")));
    if (!by.isEmpty())
        parts.append(QStringLiteral("by ") + by);
    const QString to = recoveryPersonName(entry.value(QStringLiteral("to")));
    if (!to.isEmpty())
        parts.append(QStringLiteral("to ") + to);
    return parts.join(QLatin1Char(' '));
}

QString historySecondLine(const QJsonObject &entry)
{
    QString line = date_utils::formatIst(entry.value(QStringLiteral("at")), kViewStamp);
    const QString note = valueText(entry.value(QStringLiteral("note")));
    if (!note.isEmpty())
        line += QStringLiteral("  ·  ") + note;
    return line;
}

} // namespace recovery_deal_view
