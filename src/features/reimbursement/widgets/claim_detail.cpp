#include "features/reimbursement/widgets/claim_detail.h"

#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/reimbursement/models/claim_rules.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using reimb::str;

namespace {

QJsonObject lastEvent(const QJsonObject &claim, const QString &action)
{
    QJsonObject found;
    for (const QJsonValue &v : claim.value(QStringLiteral("events")).toArray())
        if (v.toObject().value(QStringLiteral("action")).toString() == action)
            found = v.toObject();
    return found;
}

bool has(const QJsonObject &c, const char *key)
{
    const QJsonValue v = c.value(QLatin1String(key));
    return !v.isNull() && !v.isUndefined();
}

QLabel *label(const QString &text, const QString &style, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

QString trimNumber(const QJsonValue &v)
{
    const auto n = reimb::amountOf(v);
    return n ? reimb::plain(*n) : QString();
}

QString meetingBlock(const QJsonObject &m)
{
    QStringList head;
    for (const char *k : {"party", "title"})
        if (!str(m.value(QLatin1String(k))).isEmpty())
            head << str(m.value(QLatin1String(k)));
    QString text = head.join(QStringLiteral(" -- "));
    QString second = str(m.value(QStringLiteral("source"))) + QStringLiteral(" meeting");
    const QString when = date_utils::formatIst(m.value(QStringLiteral("when")));
    if (!when.isEmpty())
        second += QStringLiteral(" · ") + when + QStringLiteral(" IST");
    text += u'\n' + second;
    if (!str(m.value(QStringLiteral("location"))).isEmpty())
        text += u'\n' + str(m.value(QStringLiteral("location")));
    if (reimb::amountOf(m.value(QStringLiteral("straight_km"))))
        text += QStringLiteral("\nGPS: ~") + trimNumber(m.value(QStringLiteral("straight_km"))) +
                QStringLiteral(" km from the day's check-in (round trip up to ~") +
                m.value(QStringLiteral("max_km")).toVariant().toString() + QStringLiteral(" km)");
    return text;
}

QString lineRow(const QJsonObject &item, bool showFlags)
{
    QString title = str(item.value(QStringLiteral("category_display")));
    if (title.isEmpty())
        title = reimb::categoryLabel(item.value(QStringLiteral("category")));
    const QString description = str(item.value(QStringLiteral("description")));
    if (!description.isEmpty())
        title += QStringLiteral(" · ") + description;
    QStringList detail;
    const QString spent = reimb::spentOn(item.value(QStringLiteral("expense_date")));
    if (!spent.isEmpty())
        detail << spent;
    if (reimb::amountOf(item.value(QStringLiteral("distance_km")))) {
        QString km = trimNumber(item.value(QStringLiteral("distance_km"))) + QStringLiteral(" km");
        if (reimb::amountOf(item.value(QStringLiteral("rate_per_km"))))
            km += QStringLiteral(" × ₹") + trimNumber(item.value(QStringLiteral("rate_per_km")));
        const QString vehicle = str(item.value(QStringLiteral("vehicle")));
        if (!vehicle.isEmpty())
            km += QStringLiteral(" (") + reimb::vehicleLabel(vehicle) + u')';
        detail << km;
    }
    QStringList bill;
    if (!str(item.value(QStringLiteral("vendor_name"))).isEmpty())
        bill << str(item.value(QStringLiteral("vendor_name")));
    if (!str(item.value(QStringLiteral("invoice_number"))).isEmpty())
        bill << QStringLiteral("Inv ") + str(item.value(QStringLiteral("invoice_number")));
    if (!str(item.value(QStringLiteral("gstin"))).isEmpty())
        bill << QStringLiteral("GSTIN ") + str(item.value(QStringLiteral("gstin")));
    if (has(item, "gst_amount"))
        bill << QStringLiteral("GST ") + reimb::moneyOf(item.value(QStringLiteral("gst_amount")));
    if (!bill.isEmpty())
        detail << bill.join(QStringLiteral(" · "));
    QString text = title + QStringLiteral("   ") + reimb::moneyOf(item.value(QStringLiteral("amount")));
    if (!detail.isEmpty())
        text += u'\n' + detail.join(QStringLiteral(" · "));
    if (showFlags)
        for (const QJsonValue &f : item.value(QStringLiteral("flags")).toArray())
            if (f.isObject())
                text += QStringLiteral("\n⚑ ") + reimb::flagText(f.toObject());
    return text;
}

} // namespace

namespace claim_detail {

QStringList breakdownLines(const QJsonObject &claim, bool showFlags)
{
    QStringList out;
    if (claim.value(QStringLiteral("meeting")).isObject())
        out << meetingBlock(claim.value(QStringLiteral("meeting")).toObject());
    QJsonValue previous;
    bool first = true;
    const QJsonValue items = claim.value(QStringLiteral("items"));
    for (const QJsonValue &v : items.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject item = v.toObject();
        const QJsonValue meeting = item.value(QStringLiteral("meeting"));
        if (meeting.isObject() && (first || !reimb::sameMeeting(meeting, previous)))
            out << meetingBlock(meeting.toObject());
        previous = meeting;
        first = false;
        out << lineRow(item, showFlags);
    }
    const double advance = reimb::amount(claim.value(QStringLiteral("advance_amount")));
    if (advance > 0)
        out << QStringLiteral("Advance ") + reimb::money(advance) + QStringLiteral(" taken · ") +
                   reimb::money(reimb::payable(claim)) + QStringLiteral(" still owed");
    if (showFlags)
        for (const QJsonValue &f : claim.value(QStringLiteral("flags")).toArray())
            if (f.toObject().value(QStringLiteral("kind")).toString() == u"LATE")
                out << QStringLiteral("⚑ ") + reimb::flagText(f.toObject());
    return out;
}

bool timelineShows(const QJsonObject &claim)
{
    static const QStringList shown{"PENDING", "RETURNED", "APPROVED", "PAID", "REJECTED"};
    return shown.contains(claim.value(QStringLiteral("status")).toString());
}

QStringList timelineCaptions(const QJsonObject &claim)
{
    const reimb::RoadPosition pos = reimb::roadPosition(claim);
    const QString status = claim.value(QStringLiteral("status")).toString();
    const QString stage = claim.value(QStringLiteral("stage")).toString();
    QStringList out;
    for (int i = 0; i < 5; ++i) {
        const bool done = i < pos.position || pos.position == 5 || i == 0;
        const bool current = i == pos.position && pos.position < 5 && i != 0;
        if (i == 0) {
            QString at;
            QJsonObject e = lastEvent(claim, QStringLiteral("RESUBMITTED"));
            if (e.isEmpty())
                e = lastEvent(claim, QStringLiteral("SUBMITTED"));
            const QJsonValue when = !e.isEmpty()            ? e.value(QStringLiteral("at"))
                                    : has(claim, "submitted_on") ? claim.value(QStringLiteral("submitted_on"))
                                                                 : claim.value(QStringLiteral("applied_on"));
            at = date_utils::formatIst(when);
            out << at.section(u',', 0, 0);
            continue;
        }
        if (current && pos.stopped) {
            out << (status == u"REJECTED" ? QStringLiteral("Rejected") : QStringLiteral("Sent back"));
        } else if (current) {
            out << (stage == u"FINANCE" || i == 3 ? QStringLiteral("Paying") : QStringLiteral("Waiting"));
        } else if (!done) {
            out << QString();
        } else if (i == 1) {
            const QJsonObject e = lastEvent(claim, QStringLiteral("MANAGER_APPROVED"));
            out << (e.isEmpty() ? QStringLiteral("Skipped")
                                : (str(e.value(QStringLiteral("actor_name"))).isEmpty()
                                       ? QStringLiteral("Approved")
                                       : str(e.value(QStringLiteral("actor_name")))));
        } else if (i == 2) {
            const QString who = str(lastEvent(claim, QStringLiteral("ADMIN_APPROVED")).value(QStringLiteral("actor_name")));
            out << (who.isEmpty() ? QStringLiteral("Approved") : who);
        } else {
            const QString who = str(lastEvent(claim, QStringLiteral("PAID")).value(QStringLiteral("actor_name")));
            out << (who.isEmpty() ? QStringLiteral("Paid") : who);
        }
    }
    return out;
}

static QString approver(const QJsonObject &c)
{
    return person_name::personName(c, QStringLiteral("approver_name"),
                                   QStringLiteral("approver_username"));
}

bool decisionShows(const QJsonObject &claim)
{
    const QString status = claim.value(QStringLiteral("status")).toString();
    if (status == u"DRAFT")
        return false;
    if (has(claim, "first_approver") && status != u"CANCELLED")
        return true;
    static const QStringList decided{"APPROVED", "PAID", "REJECTED", "RETURNED"};
    return decided.contains(status) &&
           (status == u"PAID" || !approver(claim).isEmpty() ||
            !str(claim.value(QStringLiteral("approver_remarks"))).isEmpty());
}

QStringList decisionLines(const QJsonObject &claim)
{
    QStringList out;
    const QString status = claim.value(QStringLiteral("status")).toString();
    const auto withTime = [](QString text, const QJsonValue &at) {
        const QString t = date_utils::formatIst(at);
        if (!t.isEmpty())
            text += QStringLiteral(" · ") + t + QStringLiteral(" IST");
        return text;
    };
    const bool first = has(claim, "first_approver");
    if (first) {
        QString t = status == u"PENDING" ? QStringLiteral("Approved") : QStringLiteral("First approval");
        const QString who = person_name::personName(claim, QStringLiteral("first_approver_name"),
                                                    QStringLiteral("first_approver_username"));
        if (!who.isEmpty())
            t += QStringLiteral(" by ") + who;
        if (has(claim, "first_approved_amount") &&
            reimb::amount(claim.value(QStringLiteral("first_approved_amount"))) !=
                reimb::amount(claim.value(QStringLiteral("amount"))))
            t += QStringLiteral(" for ") + reimb::moneyOf(claim.value(QStringLiteral("first_approved_amount")));
        out << withTime(t, claim.value(QStringLiteral("first_approved_on")));
        const QString remark = str(claim.value(QStringLiteral("first_approver_remarks")));
        if (!remark.isEmpty())
            out << QStringLiteral("“") + remark + QStringLiteral("”");
        if (status == u"PENDING")
            out << QStringLiteral("Awaiting final approval");
    }
    const QString who = approver(claim);
    const bool noDecision = status == u"PENDING" ||
                            (status == u"PAID" && who.isEmpty() &&
                             date_utils::formatIst(claim.value(QStringLiteral("decided_on"))).isEmpty());
    if (!noDecision) {
        QString t = status == u"REJECTED"   ? QStringLiteral("Rejected")
                    : status == u"RETURNED" ? QStringLiteral("Sent back")
                    : first                 ? QStringLiteral("Final approval")
                                            : QStringLiteral("Approved");
        if (!who.isEmpty())
            t += QStringLiteral(" by ") + who;
        out << withTime(t, claim.value(QStringLiteral("decided_on")));
        const QString remark = str(claim.value(QStringLiteral("approver_remarks")));
        if (!remark.isEmpty())
            out << QStringLiteral("“") + remark + QStringLiteral("”");
    }
    if (status == u"PAID") {
        QString t = QStringLiteral("Paid ") + reimb::money(reimb::payable(claim));
        const QString payer = person_name::personName(claim, QStringLiteral("paid_by_name"),
                                                      QStringLiteral("paid_by_username"));
        if (!payer.isEmpty())
            t += QStringLiteral(" by ") + payer;
        const QString ref = str(claim.value(QStringLiteral("payment_reference")));
        if (!ref.isEmpty())
            t += QStringLiteral(" · ref ") + ref;
        out << withTime(t, claim.value(QStringLiteral("paid_on")));
    }
    return out;
}

QString monthLine(const QJsonObject &claim)
{
    const double total = reimb::amount(claim.value(QStringLiteral("month_total")));
    const QDate d = QDate::fromString(str(claim.value(QStringLiteral("expense_date"))).left(10), Qt::ISODate);
    if (total <= 0 || !d.isValid())
        return {};
    return reimb::claimant(claim, QStringLiteral("They")) + QStringLiteral(" claimed ") +
           reimb::money(total) + QStringLiteral(" in ") +
           QLocale(QLocale::English).toString(d, QStringLiteral("MMM yyyy")) + QStringLiteral(" in all");
}

} // namespace claim_detail

ClaimDetailPane::ClaimDetailPane(const QJsonObject &claim, const claim_detail::Options &options,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("claimDetail"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    const QString status = claim.value(QStringLiteral("status")).toString();
    const QColor tint = reimb::statusColor(status);

    auto *head = new QHBoxLayout;
    auto *title = label(reimb::str(claim.value(QStringLiteral("title"))),
                        QStringLiteral("font-size:16px;font-weight:600;color:#0F172A;"));
    title->setObjectName(QStringLiteral("claimTitle"));
    head->addWidget(title, 1);
    auto *amount = label(reimb::moneyOf(claim.value(QStringLiteral("amount"))),
                         QStringLiteral("font-size:16px;font-weight:700;color:#0F172A;"));
    amount->setObjectName(QStringLiteral("claimAmount"));
    amount->setWordWrap(false);
    head->addWidget(amount, 0, Qt::AlignTop);
    col->addLayout(head);
    if (options.showStatus || options.approverCard) {
        auto *pillRow = new QHBoxLayout;
        pillRow->addWidget(new WfPill(reimb::statusLabel(claim), tint, reimb::statusIcon(status), true));
        if (options.approverCard) {
            const QString who = reimb::claimant(claim);
            if (!who.isEmpty())
                pillRow->addWidget(label(who, QStringLiteral("color:#64748B;")));
        }
        pillRow->addStretch(1);
        col->addLayout(pillRow);
    }

    QStringList grey;
    if (options.approverCard) {
        for (const char *k : {"employee_designation", "employee_department"})
            if (!str(claim.value(QLatin1String(k))).isEmpty())
                grey << str(claim.value(QLatin1String(k)));
        grey << reimb::submittedLabel(claim);
    } else {
        grey << (status == u"DRAFT" ? QStringLiteral("Draft -- not submitted")
                                    : reimb::submittedLabel(claim));
    }
    col->addWidget(label(grey.join(QStringLiteral(" · ")), QStringLiteral("color:#64748B;")));
    const QString description = str(claim.value(QStringLiteral("description")));
    if (!description.isEmpty())
        col->addWidget(label(description, QStringLiteral("color:#1E293B;")));

    if (reimb::breakdownShows(claim)) {
        auto *toggle = new QPushButton(QStringLiteral("View details"), this);
        toggle->setObjectName(QStringLiteral("detailsToggle"));
        toggle->setFlat(true);
        toggle->setStyleSheet(QStringLiteral("color:#004B93;text-align:left;font-weight:600;"));
        QString head2 = reimb::detailsSummary(claim);
        const int flagged = reimb::flaggedCount(claim);
        if (options.approverCard && flagged > 0)
            head2 += QStringLiteral(" · ") + QString::number(flagged) + QStringLiteral(" flagged");
        col->addWidget(label(head2, QStringLiteral("color:#334155;font-weight:600;")));
        auto *body = label(claim_detail::breakdownLines(claim, options.approverCard).join(QStringLiteral("\n\n")),
                           QStringLiteral("color:#334155;background:#F8FAFC;border-radius:8px;padding:8px;"));
        body->setObjectName(QStringLiteral("breakdown"));
        body->hide();
        col->addWidget(toggle);
        col->addWidget(body);
        // A map button for each meeting with a map link, shown with the breakdown.
        QList<QWidget *> maps;
        QList<QJsonObject> meetings;
        if (claim.value(QStringLiteral("meeting")).isObject())
            meetings.append(claim.value(QStringLiteral("meeting")).toObject());
        for (const QJsonObject &item : reimb::itemsOf(claim))
            if (item.value(QStringLiteral("meeting")).isObject())
                meetings.append(item.value(QStringLiteral("meeting")).toObject());
        QList<QJsonObject> distinct;
        for (const QJsonObject &m : meetings)
            if (std::none_of(distinct.begin(), distinct.end(), [&](const QJsonObject &d) { return reimb::sameMeeting(d, m); }))
                distinct.append(m);
        for (const QJsonObject &m : distinct) {
            const QString url = reimb::str(m.value(QStringLiteral("map_url")));
            if (url.isEmpty())
                continue;
            QString who = reimb::str(m.value(QStringLiteral("party")));
            if (who.isEmpty())
                who = reimb::str(m.value(QStringLiteral("title")));
            auto *map = new QPushButton(QStringLiteral("Map: ") + who, this);
            map->setObjectName(QStringLiteral("meetingMap"));
            map->setToolTip(QStringLiteral("Open on the map"));
            map->setFlat(true);
            map->setStyleSheet(QStringLiteral("color:#004B93;text-align:left;"));
            connect(map, &QPushButton::clicked, map, [url] { link_helper::openWebLink(url); });
            map->hide();
            col->addWidget(map);
            maps.append(map);
        }
        connect(toggle, &QPushButton::clicked, body, [toggle, body, maps] {
            for (QWidget *m : maps)
                m->setVisible(!body->isVisible());
            body->setVisible(!body->isVisible());
            toggle->setText(body->isVisible() ? QStringLiteral("Hide details")
                                              : QStringLiteral("View details"));
        });
    }
    if (options.approverCard) {
        const QString month = claim_detail::monthLine(claim);
        if (!month.isEmpty())
            col->addWidget(label(month, QStringLiteral("color:#64748B;")));
    }
    if (claim_detail::timelineShows(claim)) {
        const reimb::RoadPosition pos = reimb::roadPosition(claim);
        const QStringList captions = claim_detail::timelineCaptions(claim);
        auto *road = new QHBoxLayout;
        road->setSpacing(6);
        for (int i = 0; i < 5; ++i) {
            const bool done = i < pos.position || pos.position == 5 || i == 0;
            const bool current = i == pos.position && pos.position < 5 && i != 0;
            QColor c = current && pos.stopped
                           ? (status == u"REJECTED" ? QColor(0xFFDC2626) : QColor(0xFFD97706))
                       : done    ? QColor(0xFF00B853)
                       : current ? QColor(0xFF004B93)
                                 : QColor(0xFFCBD5E1);
            auto *step = label(reimb::roadSteps().at(i) + u'\n' + captions.value(i),
                               QStringLiteral("border-top:3px solid %1;padding-top:4px;color:%2;")
                                   .arg(c.name(), done || current ? "#0F172A" : "#94A3B8"));
            step->setObjectName(QStringLiteral("roadStep%1").arg(i));
            road->addWidget(step, 1);
        }
        col->addLayout(road);
    }
    if (claim_detail::decisionShows(claim)) {
        QColor bg = tint;
        bg.setAlphaF(0.05);
        auto *note = label(claim_detail::decisionLines(claim).join(u'\n'),
                           QStringLiteral("background:%1;border:1px solid %2;border-radius:8px;padding:8px;color:#0F172A;")
                               .arg(bg.name(QColor::HexArgb), tint.name()));
        note->setObjectName(QStringLiteral("decisionNote"));
        col->addWidget(note);
    }
    auto *bottom = new QHBoxLayout;
    QString mode = str(claim.value(QStringLiteral("payment_mode_display")));
    if (mode.isEmpty())
        mode = str(claim.value(QStringLiteral("payment_mode")));
    if (!mode.isEmpty())
        bottom->addWidget(new WfMetaChip(mode, QStringLiteral("account_balance_wallet")));
    bottom->addStretch(1);
    col->addLayout(bottom);
    if (options.actions) {
        options.actions->setParent(this);
        col->addWidget(options.actions);
    }
    col->addStretch(1);
}
