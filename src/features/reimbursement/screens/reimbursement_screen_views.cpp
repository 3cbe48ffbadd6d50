/*
 * Builds the three list views of the reimbursement screen: the user's own claims, the approval
 * queue and the approved claims awaiting payout. Each view filters a claim list held by the
 * screen, prepares captions and an empty notice, and passes them to claimsPane with a function
 * that makes the buttons for one claim. Period and employee choices live in screen fields, and
 * their handlers update those fields before calling rebuildLater, so the next build reads the new
 * filter. Batch ticks are kept in m_payout and redraw only the batch bar. Approving, paying,
 * exporting and the other claim operations are started from button clicks through detach.
 */
#include "features/reimbursement/screens/reimbursement_screen.h"


#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/widgets/claim_detail.h"
#include "features/reimbursement/widgets/claim_list.h"
#include "features/reimbursement/models/claim_lists.h"
#include "features/reimbursement/widgets/reimb_view_parts.h"
#include "features/reimbursement/widgets/tile_rows.h"
#include "features/reimbursement/widgets/width_switch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using reimb::str;
using namespace reimb_view_parts;
using namespace claim_lists;

// ---- My Claims

bool ReimbursementScreen::inMyPeriod(const QJsonObject &claim) const
{
    // A chosen month wins over a chosen year, so the handlers must not leave a month from another
    // year set. With m_myMonth "2025-03" only that key passes. With just m_myYear 2025, the prefix
    // "2025-" is matched, so "2025-11" passes and "2024-11" does not. A claim without a month key
    // fails the year test and shows when no period is set.
    const QString key = reimb::monthKey(claim);
    if (m_myMonth)
        return key == *m_myMonth;
    if (m_myYear)
        return !key.isEmpty() && key.startsWith(QString::number(*m_myYear) + u'-');
    return true;
}

QWidget *ReimbursementScreen::myClaimsView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("myClaimsView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // The tiles, the caption and the list all use this filtered copy, so their figures agree with
    // each other. The banner and the month counts below read m_mine instead.
    QList<QJsonObject> period;
    for (const QJsonObject &c : m_mine)
        if (inMyPeriod(c))
            period.append(c);
    const QString periodLabel = m_myMonth ? reimb::monthLabel(*m_myMonth)
                                : m_myYear ? QString::number(*m_myYear)
                                           : QString();
    // Pending money is summed from "amount", the figure claimed, while the other two tiles sum
    // "approved_amount". The same claim can therefore add a different sum once it moves from
    // Pending to Awaiting payout.
    QList<QWidget *> tiles{
        tile(QStringLiteral("tilePending"), QStringLiteral("Pending"),
             reimb::money(sumOf(period, {QStringLiteral("PENDING")}, "amount")),
             QString::number(countStatus(period, QStringLiteral("PENDING"))) +
                 QStringLiteral(" claim(s) awaiting a decision"),
             QColor(0xFFFF9800), QStringLiteral("hourglass_empty")),
        tile(QStringLiteral("tileAwaiting"), QStringLiteral("Awaiting payout"),
             reimb::money(sumOf(period, {QStringLiteral("APPROVED")}, "approved_amount")),
             QString::number(countStatus(period, QStringLiteral("APPROVED"))) +
                 QStringLiteral(" approved, not paid yet"),
             QColor(0xFF004B93), QStringLiteral("update")),
        tile(QStringLiteral("tileReimbursed"), QStringLiteral("Reimbursed"),
             reimb::money(sumOf(period, {QStringLiteral("PAID")}, "approved_amount")),
             QStringLiteral("paid to you") +
                 (periodLabel.isEmpty() ? QString() : QStringLiteral(" in ") + periodLabel),
             QColor(0xFF00B853), QStringLiteral("check_circle")),
    };
    col->addWidget(new TileRows(tiles));

    // Counted over m_mine rather than the chosen period, so a draft or returned claim from another
    // month still raises the banner. Two returned and one draft give "Waiting on you: 2 sent back
    // to correct, 1 draft not submitted."
    const int returned = countStatus(m_mine, QStringLiteral("RETURNED"));
    const int drafts = countStatus(m_mine, QStringLiteral("DRAFT"));
    if (returned + drafts > 0) {
        QStringList parts;
        if (returned > 0)
            parts << QString::number(returned) + QStringLiteral(" sent back to correct");
        if (drafts > 0)
            parts << QString::number(drafts) + QStringLiteral(" draft") + (drafts == 1 ? "" : "s") +
                         QStringLiteral(" not submitted");
        auto *banner = text(QStringLiteral("Waiting on you: ") + parts.join(QStringLiteral(", ")) + u'.',
                            QStringLiteral("background:#FFF7E8;border:1px solid #F5D9A8;color:#92400E;border-radius:10px;padding:8px 12px;"));
        banner->setObjectName(QStringLiteral("needsYouBanner"));
        col->addWidget(banner);
    }

    // The period bar.
    auto *year = new SearchableDropdown;
    year->setObjectName(QStringLiteral("myYear"));
    year->setLabel(QStringLiteral("Year"));
    const int thisYear = date_utils::todayIst().year();
    // Next year down to two years back are offered even with no claims in them. Years found in the
    // claims are added once: if this year is 2025 and m_mineYears holds 2024 and 2021, only 2021
    // is new, and the sorted list is 2026, 2025, 2024, 2023, 2021.
    QList<int> years{thisYear + 1, thisYear, thisYear - 1, thisYear - 2};
    for (int y : m_mineYears)
        if (!years.contains(y))
            years.append(y);
    std::sort(years.begin(), years.end(), std::greater<int>());
    QList<DropdownItem> yearItems{{kAllYears, QStringLiteral("All years"), {}, {}}};
    for (int y : years)
        yearItems.append({y, QString::number(y), {}, {}});
    year->setItems(yearItems);
    // The current value is set before the handler is connected, so filling the control cannot run
    // the handler and ask for another rebuild. The month dropdown keeps the same order.
    year->setValue(m_myYear ? QVariant(*m_myYear) : QVariant(kAllYears));
    connect(year, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        m_myYear = chosenYear(v);
        // Drops a month that does not belong to the new year. With "2024-03" set and 2025 picked,
        // the month would otherwise still decide in inMyPeriod and the year choice would have no
        // effect. Picking all years clears the month too.
        if (m_myMonth && (!m_myYear || !m_myMonth->startsWith(QString::number(*m_myYear) + u'-')))
            m_myMonth.reset();
        rebuildLater();
    });
    auto *month = new SearchableDropdown;
    month->setObjectName(QStringLiteral("myMonth"));
    month->setLabel(QStringLiteral("Month"));
    // The twelve entries need one year to belong to: that of the chosen month, else the chosen
    // year, else the current one. With "2024-03" chosen this is 2024; with all years shown it is
    // the current year.
    const int monthYear = m_myMonth ? m_myMonth->left(4).toInt() : m_myYear.value_or(thisYear);
    QList<DropdownItem> monthItems{{kAllMonths, QStringLiteral("All months"), {}, {}}};
    for (int m = 1; m <= 12; ++m) {
        // Cutting the ISO date to seven characters drops the day and leaves the year-month form
        // that monthKey gives, so March 2025 becomes "2025-03". This string is also the item's
        // value and ends up in m_myMonth.
        const QString key = reimb::iso(monthYear, m, 1).left(7);
        // Counts come from all of the user's claims, so the other months keep their numbers while
        // one month is selected. A month with none gets the plain label without a count.
        const int n = int(std::count_if(m_mine.begin(), m_mine.end(), [&](const QJsonObject &c) {
            return reimb::monthKey(c) == key;
        }));
        QString label = reimb::monthLabel(key);
        if (n >= 1)
            label += QStringLiteral(" · ") + QString::number(n) + QStringLiteral(" claim") + (n == 1 ? "" : "s");
        monthItems.append({key, label, {}, {}});
    }
    month->setItems(monthItems);
    month->setValue(m_myMonth ? QVariant(*m_myMonth) : QVariant(kAllMonths));
    connect(month, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        if (chosenMonth(v)) {
            m_myMonth = v.toString();
            // The year follows the month, because the month list may have been showing the current
            // year while no year was chosen. Both dropdowns then agree after the rebuild.
            m_myYear = m_myMonth->left(4).toInt();
        } else {
            // Choosing all months clears the month but leaves m_myYear alone, so the view widens
            // from "2025-03" to the whole of 2025 and not to every year.
            m_myMonth.reset();
        }
        rebuildLater();
    });
    // Stays null when no period is set, since there is nothing to clear. The layout function below
    // captures the pointer, so both of its branches have to test it.
    QPushButton *allTime = nullptr;
    if (m_myYear || m_myMonth) {
        allTime = actionButton(QStringLiteral("myAllTime"), QStringLiteral("All time"), QColor(0xFF004B93));
        allTime->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF004B93)));
        connect(allTime, &QPushButton::clicked, this, [this] {
            m_myYear.reset();
            m_myMonth.reset();
            rebuildLater();
        });
    }
    QList<QWidget *> parts{year, month};
    if (allTime)
        parts << allTime;
    // Side by side from 520 wide (the month twice the year), else one under the other.
    auto *bar = new WidthSwitch(520, [year, month, allTime](bool wide, QWidget *host) {
        if (wide) {
            auto *row = new QHBoxLayout(host);
            row->setContentsMargins(12, 10, 12, 10);
            row->addWidget(year, 1);
            row->addWidget(month, 2);
            if (allTime)
                row->addWidget(allTime);
        } else {
            auto *col = new QVBoxLayout(host);
            col->setContentsMargins(12, 10, 12, 10);
            col->addWidget(year);
            col->addWidget(month);
            if (allTime)
                col->addWidget(allTime, 0, Qt::AlignRight);
        }
    }, parts);
    bar->setObjectName(QStringLiteral("myPeriodBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#myPeriodBar{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
    col->addWidget(bar);
    // The total on record is added only when the period hides something. With 3 of 12 claims in
    // the period the note says 12 are on record; when all 12 are shown it is left blank.
    col->addWidget(new WfSectionLabel(
        periodLabel.isEmpty() ? QStringLiteral("My claims") : QStringLiteral("My claims in ") + periodLabel,
        QString::number(period.size()), {},
        period.size() != m_mine.size()
            ? QString::number(m_mine.size()) + QStringLiteral(" claim(s) on record in total")
            : QString()));

    // Two different situations need different notices. With no claims at all the button opens a
    // new form. With claims on record it clears the period, as an empty list can then only come
    // from the filter. The notice is built on each pass, even when the period has claims to show.
    QWidget *empty = nullptr;
    if (m_mine.isEmpty()) {
        auto *button = actionButton(QStringLiteral("emptyNewClaim"), QStringLiteral("New claim"),
                                    QColor(0xFF00B853), true);
        connect(button, &QPushButton::clicked, this, [this] { detach(openForm(std::nullopt)); });
        empty = new WfEmpty(QStringLiteral("receipt_long"), QStringLiteral("No claims yet"),
                            QStringLiteral("Raise one and it goes to your approver for a decision."), button);
    } else {
        auto *button = actionButton(QStringLiteral("showAllClaims"), QStringLiteral("Show all claims"),
                                    QColor(0xFF004B93));
        connect(button, &QPushButton::clicked, this, [this] {
            m_myYear.reset();
            m_myMonth.reset();
            rebuildLater();
        });
        empty = new WfEmpty(QStringLiteral("event_busy"),
                            periodLabel.isEmpty() ? QStringLiteral("Nothing to show")
                                                  : QStringLiteral("Nothing claimed in ") + periodLabel,
                            QStringLiteral("You have %1 claim(s) on record. Pick another month, or clear the period to see all of them.")
                                .arg(m_mine.size()),
                            button);
    }
    // The function builds the buttons for one claim. Each click handler keeps its own copy of the
    // claim, so it does not depend on the reference passed in, which need not outlive the call.
    return claimsPane(kMine, view, {CardSection{period, true, nullptr}}, empty, false, true,
                      [this](const QJsonObject &c) -> QWidget * {
        const QString status = str(c.value(QStringLiteral("status")));
        auto *actions = new QWidget;
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        if (QWidget *receipts = receiptsAction(c, true))
            row->addWidget(receipts);
        // What the owner can do narrows as the claim moves on: a draft can be withdrawn, edited
        // and submitted, a returned claim withdrawn and corrected, and a pending one only
        // withdrawn. Other statuses get the receipts button at most.
        if (status == u"DRAFT" || status == u"RETURNED" || status == u"PENDING") {
            auto *b = claim_detail::cardAction(QStringLiteral("remove_circle_outline"), QStringLiteral("Withdraw"), QColor(0xFFDC2626));
            b->setObjectName(QStringLiteral("withdrawButton"));
            connect(b, &QPushButton::clicked, this, [this, c] { detach(withdraw(c)); });
            row->addWidget(b);
        }
        if (status == u"DRAFT" || status == u"RETURNED") {
            auto *b = claim_detail::cardAction(QStringLiteral("edit"),
                                               status == u"RETURNED" ? QStringLiteral("Correct") : QStringLiteral("Edit"));
            b->setObjectName(QStringLiteral("editButton"));
            connect(b, &QPushButton::clicked, this, [this, c] { detach(openForm(c)); });
            row->addWidget(b);
        }
        if (status == u"DRAFT") {
            auto *b = claim_detail::cardAction(QStringLiteral("send"), QStringLiteral("Submit"), QColor(0xFF00B853));
            b->setObjectName(QStringLiteral("submitButton"));
            connect(b, &QPushButton::clicked, this, [this, c] { detach(submitDraft(c)); });
            row->addWidget(b);
        }
        // A claim with no buttons returns null instead of an empty row. The holder widget has no
        // parent at this point, so it must be deleted here or nothing would free it; its layout
        // goes with it.
        if (row->count() == 0) {
            delete actions;
            return nullptr;
        }
        return actions;
    });
}

// ---- Approvals

QList<QJsonObject> ReimbursementScreen::forQueueEmployee(const QList<QJsonObject> &claims) const
{
    // No chosen employee means no filtering. Otherwise the ids are compared as optionals, so a
    // claim whose employee id cannot be read holds no value and never matches a chosen employee.
    if (!m_queueEmployee)
        return claims;
    QList<QJsonObject> out;
    for (const QJsonObject &c : claims)
        if (reimb::idOf(c.value(QStringLiteral("employee"))) == m_queueEmployee)
            out.append(c);
    return out;
}

QWidget *ReimbursementScreen::queuePicker()
{
    // Returns null when there is nobody to pick, and callers test for that. The picker is still
    // built for an empty list while a filter is active, so that the user can see the filter and
    // change it.
    if (m_queuePeople.isEmpty() && !m_queueEmployee)
        return nullptr;
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("queuePickerCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#queuePickerCard{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 12);
    auto *picker = new EmployeePicker(m_queuePeople, m_queueEmployee);
    picker->setObjectName(QStringLiteral("queueEmployee"));
    connect(picker, &EmployeePicker::chosen, this, [this](std::optional<qint64> id) { setQueueEmployee(id); });
    col->addWidget(picker);
    return card;
}

void ReimbursementScreen::setQueueEmployee(std::optional<qint64> employee)
{
    // One field serves both the approval and the payout view, so an employee picked in one also
    // filters the other. An empty optional removes the filter.
    m_queueEmployee = employee;
    rebuildLater();
}

QWidget *ReimbursementScreen::queueEmpty(const QString &only, const QString &lacking,
                                         const QString &title, const QString &text)
{
    // Without a filter the queue really is empty and the caller's title and text are used. With
    // one, other employees may still have claims, so the notice offers to show everyone instead.
    if (!m_queueEmployee)
        return new WfEmpty(QStringLiteral("task_alt"), title, text);
    auto *all = actionButton(QStringLiteral("showAllEmployees"), QStringLiteral("Show all employees"), QColor(0xFF004B93));
    connect(all, &QPushButton::clicked, this, [this] { setQueueEmployee(std::nullopt); });
    // The lacking text must start with a space, because it is joined straight to the name. If no
    // name was found, the sentence starts with "That employee", as in "That employee has no
    // approved claim awaiting payout."
    return new WfEmpty(QStringLiteral("filter_alt_off"), QStringLiteral("Nothing here for them"),
                       (only.isEmpty() ? QStringLiteral("That employee") : only) + lacking, all);
}

QWidget *ReimbursementScreen::approveView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("approveView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    if (QWidget *picker = queuePicker())
        col->addWidget(picker);
    // Only pending claims are split here. One that already has its first approval waits for
    // somebody else, so it goes to the second list, unless m_approveAll is set: then this user can
    // give the final approval and it stays in the first. With m_approveAll the waiting list is
    // thus always empty.
    QList<QJsonObject> decide, waiting;
    for (const QJsonObject &c : m_queue) {
        if (c.value(QStringLiteral("status")).toString() != u"PENDING")
            continue;
        if (!m_approveAll && reimb::isFirstApproved(c))
            waiting.append(c);
        else
            decide.append(c);
    }
    decide = forQueueEmployee(decide);
    waiting = forQueueEmployee(waiting);
    // The name is looked up in the whole queue and not in the two filtered lists, so it can still
    // be found when the employee has claims of another status but none in this view.
    const QString only = m_queueEmployee ? nameInList(m_queue, *m_queueEmployee) : QString();
    const QString sub = only.isEmpty() ? QString() : QStringLiteral("Showing ") + only + QStringLiteral(" only");
    auto *decideCaption = new WfSectionLabel(QStringLiteral("Waiting on your decision"),
                                             QString::number(decide.size()), {}, sub);
    decideCaption->setObjectName(QStringLiteral("decideSection"));
    auto *waitingCaption = new WfSectionLabel(QStringLiteral("Approved by you, awaiting final approval"),
                                              QString::number(waiting.size()), {}, sub);
    waitingCaption->setObjectName(QStringLiteral("waitingSection"));
    QWidget *empty = queueEmpty(only, QStringLiteral(" has no claim waiting on your decision."),
                                QStringLiteral("Nothing to approve"),
                                QStringLiteral("Every claim that came to you has been decided."));
    return claimsPane(kApprove, view,
                      {CardSection{decide, true, decideCaption}, CardSection{waiting, false, waitingCaption}},
                      empty, true, false, [this](const QJsonObject &c) -> QWidget * {
        const QString own = reimb::ownStage(c);
        const bool first = reimb::isFirstApproved(c);
        // The label names the stage the click completes. The user's own claim follows ownStage;
        // for someone else's claim, a user with m_approveAll sees "Approve as manager" before the
        // first approval and "Final approval" after it; others see plain "Approve". Every variant
        // calls the same approve(), so only the wording differs here.
        const QString approveLabel = own == u"MANAGER" ? QStringLiteral("Approve as manager")
                                     : !own.isEmpty()   ? QStringLiteral("Final approval")
                                     : m_approveAll     ? (first ? QStringLiteral("Final approval")
                                                                 : QStringLiteral("Approve as manager"))
                                                        : QStringLiteral("Approve");
        auto *ok = actionButton(QStringLiteral("approveButton"), approveLabel, QColor(0xFF00B853), true);
        ok->setIcon(icons::icon(QStringLiteral("check"), Qt::white));
        connect(ok, &QPushButton::clicked, this, [this, c] { detach(approve(c)); });
        // The user's own claim returns early with a note and the approve button alone. The reject,
        // send back and to manager buttons below are never made for it.
        if (!own.isEmpty()) {
            auto *info = new QLabel(icons::glyph(QStringLiteral("info_outline")));
            info->setFont(icons::font(16));
            info->setStyleSheet(QStringLiteral("color:#64748B;"));
            auto *note = text(own == u"MANAGER"
                                  ? QStringLiteral("Your own claim. You have no manager, so you give it the manager-stage approval, then the final one.")
                                  : QStringLiteral("Your own claim, approved at the manager stage. Give it the final approval."),
                              QStringLiteral("color:#64748B;"));
            note->setObjectName(QStringLiteral("ownClaimNote"));
            return new WidthSwitch(460, [info, note, ok](bool wide, QWidget *host) {
                // The icon has no place in the narrow layout, so it is hidden there; otherwise it
                // would stay visible at a stale position on the host. It has to be shown again
                // when the wide layout returns.
                info->setVisible(wide);
                if (wide) {
                    auto *row = new QHBoxLayout(host);
                    row->setContentsMargins(0, 0, 0, 0);
                    row->addWidget(info, 0, Qt::AlignTop);
                    row->addWidget(note, 1);
                    row->addWidget(ok);
                } else {
                    auto *col = new QVBoxLayout(host);
                    col->setContentsMargins(0, 0, 0, 0);
                    col->addWidget(note);
                    col->addWidget(ok);
                }
            }, {info, note, ok});
        }
        // These buttons all go through turnBack, which is told the outcome by its second argument.
        // They are kept in a list so that the layouts below need not know whether there are two or
        // three.
        QList<QPushButton *> outlined;
        auto *reject = actionButton(QStringLiteral("rejectButton"), QStringLiteral("Reject"), QColor(0xFFDC2626));
        reject->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFFDC2626)));
        connect(reject, &QPushButton::clicked, this, [this, c] { detach(turnBack(c, QStringLiteral("REJECTED"))); });
        outlined << reject;
        auto *back = actionButton(QStringLiteral("sendBackButton"), QStringLiteral("Send back"), QColor(0xFFD97706));
        back->setIcon(icons::icon(QStringLiteral("reply"), QColor(0xFFD97706)));
        connect(back, &QPushButton::clicked, this, [this, c] { detach(turnBack(c, QStringLiteral("RETURNED"))); });
        outlined << back;
        // Returning a claim to the manager stage makes sense only after the first approval, and is
        // offered only to users with m_approveAll.
        if (m_approveAll && first) {
            auto *manager = actionButton(QStringLiteral("toManagerButton"), QStringLiteral("To manager"), QColor(0xFFD97706));
            manager->setIcon(icons::icon(QStringLiteral("undo"), QColor(0xFFD97706)));
            connect(manager, &QPushButton::clicked, this, [this, c] { detach(turnBack(c, QStringLiteral("RETURN_TO_MANAGER"))); });
            outlined << manager;
        }
        QList<QWidget *> all(outlined.begin(), outlined.end());
        all << ok;
        // When wide, approve gets twice the stretch of each other button: 2 parts of 4 beside two
        // buttons, 2 of 5 beside three. When narrow, the others share a flow layout and approve
        // gets its own line below.
        return new WidthSwitch(460, [outlined, ok](bool wide, QWidget *host) {
            if (wide) {
                auto *row = new QHBoxLayout(host);
                row->setContentsMargins(0, 0, 0, 0);
                for (QPushButton *b : outlined)
                    row->addWidget(b, 1);
                row->addWidget(ok, 2);
            } else {
                auto *col = new QVBoxLayout(host);
                col->setContentsMargins(0, 0, 0, 0);
                // Created without a parent widget because addLayout below nests it in the column,
                // and a host widget can have only one top-level layout.
                auto *wrap = new FlowLayout(nullptr, 6, 6);
                for (QPushButton *b : outlined)
                    wrap->addWidget(b);
                col->addLayout(wrap);
                col->addWidget(ok);
            }
        }, all);
    });
}

// ---- Payouts

QWidget *ReimbursementScreen::batchBar(const QList<QJsonObject> &claims)
{
    // Claims without a readable id are left out, so they cannot enter the batch through select
    // all.
    QSet<qint64> inView;
    for (const QJsonObject &c : claims)
        if (const auto id = reimb::idOf(c.value(QStringLiteral("id"))))
            inView.insert(*id);
    // Building the bar also prunes the selection: ticks on claims no longer listed are dropped, so
    // a batch never pays a claim the user cannot see. If claims 4 and 7 are ticked and the
    // employee filter leaves only 7, the tick on 4 is lost and does not return when the filter is
    // cleared.
    m_payout.intersect(inView);
    QList<QJsonObject> selected;
    for (const QJsonObject &c : claims)
        if (m_payout.contains(reimb::idOf(c.value(QStringLiteral("id"))).value_or(0)))
            selected.append(c);
    // With nothing ticked, the total and the two exports cover every listed claim; with ticks,
    // just those. Given five claims and two ticked, both exports take two. Payment does not use
    // this fallback.
    const QList<QJsonObject> scope = selected.isEmpty() ? claims : selected;
    double total = 0;
    for (const QJsonObject &c : scope)
        total += reimb::payable(c);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("batchBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#batchBar{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    auto *all = new QCheckBox;
    all->setObjectName(QStringLiteral("selectAll"));
    all->setTristate(true);
    // The empty selection is tested first, so a bar with no claims shows an unticked box and not a
    // full one.
    all->setCheckState(selected.isEmpty() ? Qt::Unchecked
                       : selected.size() == claims.size() ? Qt::Checked
                                                          : Qt::PartiallyChecked);
    // The click ignores the box's new state, since a tristate box would also step through the
    // partial one. It goes by the selection at the time the bar was built: if everything was
    // ticked it clears, otherwise, even with some ticked, it selects all ids in view.
    connect(all, &QCheckBox::clicked, this, [this, inView, everyone = selected.size() == claims.size()] {
        if (everyone)
            m_payout.clear();
        else
            m_payout = inView;
        // Like a card's tick: the bar is drawn again and the built cards' ticks follow, while
        // the list (and where it is scrolled to) stays. Cards built later read the selection.
        if (auto *list = findChild<ClaimListView *>(QStringLiteral("claimList_") + kApproved)) {
            for (qint64 id : inView) {
                QWidget *foot = list->bodyOf(id);
                auto *tick = foot ? foot->findChild<QCheckBox *>(QStringLiteral("batchTick")) : nullptr;
                if (!tick)
                    continue;
                // Without blocking signals, each changed tick would run its own toggled handler
                // and queue another redraw of the bar. One redraw is queued after the loop
                // instead.
                const QSignalBlocker quiet(tick);
                tick->setChecked(m_payout.contains(id));
            }
        }
        // Queued because the clicked box belongs to the bar being replaced, and the bar should not
        // be torn down while its own signal is still being handled.
        QMetaObject::invokeMethod(this, &ReimbursementScreen::refreshBatchBar, Qt::QueuedConnection);
    });
    row->addWidget(all);
    auto *words = new QVBoxLayout;
    words->addWidget(text(QStringLiteral("Payment batch"), QStringLiteral("font-weight:700;color:#0F172A;")));
    auto *line = text(selected.isEmpty()
                          ? QStringLiteral("%1 claim(s) · %2 -- tick the ones to pay")
                                .arg(claims.size())
                                .arg(reimb::money(total))
                          : QStringLiteral("%1 selected · %2 payable").arg(selected.size()).arg(reimb::money(total)),
                      QStringLiteral("color:#64748B;"));
    line->setObjectName(QStringLiteral("batchLine"));
    words->addWidget(line);
    row->addLayout(words, 1);
    auto *bank = actionButton(QStringLiteral("bankFileButton"), QStringLiteral("Bank file"), QColor(0xFF004B93));
    connect(bank, &QPushButton::clicked, this, [this, scope] { detach(exportBank(scope)); });
    row->addWidget(bank);
    auto *vouchers = actionButton(QStringLiteral("vouchersButton"), QStringLiteral("Journal vouchers"), QColor(0xFF004B93));
    connect(vouchers, &QPushButton::clicked, this, [this, scope] { detach(exportVouchers(scope)); });
    row->addWidget(vouchers);
    auto *pay = actionButton(QStringLiteral("payBatchButton"),
                             selected.isEmpty() ? QStringLiteral("Mark batch paid")
                                                : QStringLiteral("Mark %1 paid").arg(selected.size()),
                             QColor(0xFF00B853), true);
    // Paying needs an explicit choice, so the button is disabled while nothing is ticked, unlike
    // the exports. The handler holds a copy of the selection, which stays current because every
    // tick change builds a new bar.
    pay->setEnabled(!selected.isEmpty());
    connect(pay, &QPushButton::clicked, this, [this, selected] { detach(payBatch(selected)); });
    row->addWidget(pay);
    return bar;
}

void ReimbursementScreen::refreshBatchBar()
{
    // A queued call can arrive after the view was built again without a bar, in which case there
    // is nothing to redraw.
    if (!m_batchSlot)
        return;
    QLayout *box = m_batchSlot->layout();
    clearLayout(box, LayoutClear::HideAndDeleteLater);
    // Reuses the claims stored by approvedView, so the bar covers the same filtered list as the
    // cards. That field has to be set together with the slot.
    box->addWidget(batchBar(m_batchClaims));
}

QWidget *ReimbursementScreen::approvedView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("approvedView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    if (QWidget *picker = queuePicker())
        col->addWidget(picker);
    QList<QJsonObject> approved;
    for (const QJsonObject &c : m_queue)
        if (c.value(QStringLiteral("status")).toString() == u"APPROVED")
            approved.append(c);
    approved = forQueueEmployee(approved);
    // Cleared before the test below, so a build that makes no bar does not leave refreshBatchBar
    // pointing at the slot of an earlier view.
    m_batchSlot = nullptr;
    if (m_edit && !approved.isEmpty()) {
        // The bar alone is drawn again when a card's tick changes; the list stays as it is.
        auto *slot = new QWidget;
        slot->setObjectName(QStringLiteral("batchSlot"));
        auto *slotBox = new QVBoxLayout(slot);
        slotBox->setContentsMargins(0, 0, 0, 0);
        // Runs before claimsPane is called, so the selection is already pruned when the cards read
        // m_payout for their ticks.
        slotBox->addWidget(batchBar(approved));
        m_batchSlot = slot;
        m_batchClaims = approved;
        col->addWidget(slot);
    }
    const QString only = m_queueEmployee ? nameInList(m_queue, *m_queueEmployee) : QString();
    auto *caption = new WfSectionLabel(QStringLiteral("Approved, awaiting payout"),
                                       QString::number(approved.size()), {},
                                       only.isEmpty() ? QString() : QStringLiteral("Showing ") + only + QStringLiteral(" only"));
    QWidget *empty = queueEmpty(only, QStringLiteral(" has no approved claim awaiting payout."),
                                QStringLiteral("Nothing awaiting payout"),
                                QStringLiteral("Every approved claim has been paid out."));
    const bool payer = m_edit;
    const bool amounts = m_approveAll;
    // Stays an empty function when the user can neither pay nor change amounts. When it is set, at
    // least one of the two rights holds, so the row always has a button and needs no null result.
    std::function<QWidget *(const QJsonObject &)> payAction;
    if (payer || amounts)
        payAction = [this, payer, amounts](const QJsonObject &c) -> QWidget * {
        auto *actions = new QWidget;
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        if (payer) {
            const std::optional<qint64> id = reimb::idOf(c.value(QStringLiteral("id")));
            auto *tick = new QCheckBox(QStringLiteral("In batch"));
            tick->setObjectName(QStringLiteral("batchTick"));
            tick->setStyleSheet(QStringLiteral("QCheckBox{color:#64748B;}"));
            // Set before the handler is connected, so showing the stored state does not count as a
            // tick. A card built after a select all picks up its tick here.
            tick->setChecked(id && m_payout.contains(*id));
            // A claim without an id cannot be ticked, which is what allows the handler below to
            // dereference id without testing it.
            tick->setEnabled(id.has_value());
            connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
                if (on)
                    m_payout.insert(*id);
                else
                    m_payout.remove(*id);
                // Redraws the bar after this handler returns. The list is not rebuilt, so the card
                // holding this tick stays in place.
                QMetaObject::invokeMethod(this, &ReimbursementScreen::refreshBatchBar, Qt::QueuedConnection);
            });
            row->addWidget(tick);
        }
        if (amounts) {
            auto *b = actionButton(QStringLiteral("editAmountButton"), QStringLiteral("Edit amount"), QColor(0xFF004B93));
            connect(b, &QPushButton::clicked, this, [this, c] { detach(editAmount(c)); });
            row->addWidget(b, 1);
        }
        // Pays this one claim directly, whether or not it is ticked for the batch.
        if (payer) {
            auto *b = actionButton(QStringLiteral("markPaidButton"), QStringLiteral("Mark as paid"), QColor(0xFF00B853), true);
            connect(b, &QPushButton::clicked, this, [this, c] { detach(markPaid(c)); });
            row->addWidget(b, 1);
        }
        return actions;
    };
    return claimsPane(kApproved, view, {CardSection{approved, true, caption}}, empty, true, false,
                      payAction);
}
