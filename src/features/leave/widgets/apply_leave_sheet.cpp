/*
 * Builds and runs the form on which a user asks for leave. load() fetches the leave types, then
 * the balances, then the days off, and keeps the form hidden until that has ended. The chosen
 * type, portion and dates are kept in members, and refresh() redraws the widgets from them through
 * figures(), which works out the day count, limits and paid part without storing anything.
 * submit() uses the same figures(), so what blocks a request agrees with what the form shows.
 * load(), choose() and submit() can resume after the sheet is gone, so they hold a QPointer and
 * test it before touching members again.
 */
#include "features/leave/widgets/apply_leave_sheet.h"

#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/theme/theme_css.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/widgets/leave_sheet_parts.h"
#include "features/leave/widgets/workforce_send.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

using leave_calendar::daysText;
using leave_calendar::formatDays;
using leave_sheet::Tone;

namespace {

// The portion codes go to the server as they stand in day_portion. A portion other than this one
// is treated as a half day.
const QString kApplyFull = QStringLiteral("FULL");
// The part-unpaid text in refresh() spells this number out as "only 5 continuous days", so the two
// have to change together.
constexpr double kApplyPaidRun = 5;
// How far back the date picker reaches, counted from today. It bounds the picker alone; submit()
// does not test it.
constexpr int kApplyDaysBack = 90;
const QDate kLatestPickable(2100, 1, 1);

// A number under key of a type or balance map: a number or numeric text.
std::optional<double> applyNumberAt(const QJsonObject &o, const char *key)
{
    return leave_record::optNumber(o.value(QLatin1String(key)));
}

} // namespace

// What the sheet shows and checks, from the chosen type, dates and portion.
struct ApplyLeaveSheet::Figures
{
    QString typeName; // empty when the type has none
    bool halfDay = false;
    bool perEvent = false;
    bool emergency = false;
    bool unpaid = false;
    // Zero means the type sets no limit.
    int maxDays = 0;
    // Zero means the type has no paid cap, and the cap panel stays hidden.
    double paidCap = 0;
    QString poolName;
    // Balance of the type that funds this one; none when there is no such type or no balance is
    // listed for it, which is not the same as zero.
    std::optional<double> poolLeft;
    // True when the type's own yearly balance limits the paid days. ownLeft, noBalanceLeft and
    // partUnpaid depend on it.
    bool capped = false;
    // None when the type is not capped or its balance is not listed; an unknown balance does not
    // block a request.
    std::optional<double> ownLeft;
    bool noBalanceLeft = false;
    // Counts both end dates, and is zero when To lies before From.
    int calendarDays = 0;
    // None until both dates are set, so the chip can tell "not chosen yet" from a range with
    // nothing to deduct.
    std::optional<double> days;
    double skipped = 0;
    bool overLimit = false;
    double payable = 0;
    bool partUnpaid = false;
};

// Creates the widgets once; afterwards refresh() only changes their text and visibility. Notes
// that depend on the chosen type or dates are therefore created here without a condition.
ApplyLeaveSheet::ApplyLeaveSheet(QWidget *parent)
    : LeaveRequestSheet(QStringLiteral("applyLeaveSheet"), parent)
{
    m_daysChip = hr_look::label({}, 12, hr_look::brandBlue, theme::weightBold);
    m_daysChip->setObjectName(QStringLiteral("leaveDaysChip"));
    m_daysChip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2;"
                                             " border-radius: 10px; padding: 4px 10px; }")
                                  .arg(theme::css(hr_look::color(hr_look::brandBlue)),
                                       theme::css(hr_look::at(hr_look::brandBlue, 0.1))));
    m_daysChip->hide();
    QVBoxLayout *outer = leave_sheet::frame(this, QStringLiteral("Apply for Leave"), m_daysChip);

    m_spinner = new Spinner;
    outer->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_noTypes = leave_sheet::note(QStringLiteral("noLeaveTypes"), Tone::Plain);
    m_noTypes->setText(QStringLiteral("No leave types are configured yet."));
    outer->addWidget(m_noTypes);
    // A failed load of the types or balances: the failure and Retry, never "no types" or a
    // balance of nothing.
    m_failure = new ErrorRetryBlock(this);
    m_failure->setObjectName(QStringLiteral("applyLeaveFailure"));
    // Retry runs the whole load again, types included, so the choice falls back to the first type
    // in the list.
    connect(m_failure, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
    outer->addWidget(m_failure, 1);

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("applyLeaveForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_type = new SearchableDropdown;
    m_type->setObjectName(QStringLiteral("leaveTypeField"));
    m_type->setLabel(QStringLiteral("Leave type"));
    m_type->setCaption(QStringLiteral("Leave type"));
    m_type->setExpanded(true);
    // A cleared field is ignored and the previous type stays chosen.
    connect(m_type, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        if (value.isValid()) {
            // load() sets the first type while m_loading is true. That is not the user's edit and
            // must not make the sheet count as changed.
            if (!m_loading)
                m_leave->markDirty();
            selectType(value.toLongLong());
        }
    });
    column->addWidget(m_type);

    m_perEventNote = leave_sheet::note(QStringLiteral("perEventNote"), Tone::Plain);
    m_unpaidPanel = leave_sheet::note(QStringLiteral("unpaidTypePanel"), Tone::Amber);
    m_poolNote = leave_sheet::note(QStringLiteral("fundingPoolNote"), Tone::Plain);
    m_capPanel = leave_sheet::note(QStringLiteral("paidCapPanel"), Tone::Amber);
    for (QLabel *l : {m_perEventNote, m_unpaidPanel, m_poolNote, m_capPanel})
        column->addWidget(l);

    m_portionRow = new QWidget;
    auto *portions = new QHBoxLayout(m_portionRow);
    portions->setContentsMargins(0, 0, 0, 0);
    portions->setSpacing(6);
    m_portions = new QButtonGroup(this);
    const QList<std::pair<QString, QString>> choices{
        {kApplyFull, QStringLiteral("Full day")},
        {QStringLiteral("FIRST_HALF"), QStringLiteral("1st half")},
        {QStringLiteral("SECOND_HALF"), QStringLiteral("2nd half")}};
    for (const auto &[code, text] : choices) {
        // refresh() finds the button of the current portion by this object name, so the prefix
        // must be the same in both places.
        QPushButton *b = leave_sheet::choiceButton(QStringLiteral("portion_") + code, text);
        b->setChecked(code == kApplyFull);
        m_portions->addButton(b);
        portions->addWidget(b, 1);
        // clicked comes from the user's press and not from setChecked(), so the setChecked() calls
        // in refresh() do not lead back into setDayPortion().
        connect(b, &QPushButton::clicked, this, [this, code] { setDayPortion(code); });
    }
    column->addWidget(m_portionRow);

    auto *dates = new QHBoxLayout;
    dates->setSpacing(10);
    auto *fromBox = new QVBoxLayout;
    m_fromLabel = leave_sheet::caption(QStringLiteral("From"));
    m_fromField = leave_sheet::dateField(QStringLiteral("fromField"));
    fromBox->addWidget(m_fromLabel);
    fromBox->addWidget(m_fromField);
    dates->addLayout(fromBox, 1);
    // A widget rather than a bare layout, so the caption and the field can be hidden together for
    // a half day.
    m_toBox = new QWidget;
    auto *toBox = new QVBoxLayout(m_toBox);
    toBox->setContentsMargins(0, 0, 0, 0);
    m_toField = leave_sheet::dateField(QStringLiteral("toField"));
    toBox->addWidget(leave_sheet::caption(QStringLiteral("To")));
    toBox->addWidget(m_toField);
    dates->addWidget(m_toBox, 1);
    column->addLayout(dates);
    connect(m_fromField, &QPushButton::clicked, this, [this] { detach(choose(true)); });
    connect(m_toField, &QPushButton::clicked, this, [this] { detach(choose(false)); });

    m_skippedLine = leave_sheet::note(QStringLiteral("skippedDaysLine"), Tone::Plain);
    m_limitLine = leave_sheet::note(QStringLiteral("leaveLimitLine"), Tone::Red);
    m_partUnpaidPanel = leave_sheet::note(QStringLiteral("partUnpaidPanel"), Tone::Amber);
    m_backdatedNote = leave_sheet::note(QStringLiteral("backdatedNote"), Tone::Plain);
    m_backdatedNote->setText(QStringLiteral("These dates have already passed. The request goes to "
                                            "HR/root, and on approval those days stop counting "
                                            "as absent."));
    for (QLabel *l : {m_skippedLine, m_limitLine, m_partUnpaidPanel, m_backdatedNote})
        column->addWidget(l);
    // Holidays that failed to load: the failure and Retry, never a count that takes none off.
    m_holidaysFailure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_holidaysFailure->setObjectName(QStringLiteral("applyHolidaysFailure"));
    m_holidaysFailure->hide();
    connect(m_holidaysFailure, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(ensureHolidays()); });
    column->addWidget(m_holidaysFailure);
    m_weekOffFailureLine = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_weekOffFailureLine->setObjectName(QStringLiteral("applyWeekOffFailure"));
    m_weekOffFailureLine->hide();
    // A press during a running load is dropped, so two weekly-off loads do not overlap.
    connect(m_weekOffFailureLine, &ErrorRetryBlock::retryRequested, this, [this] {
        if (!m_weekOffLoading)
            detach(loadWeekOff());
    });
    column->addWidget(m_weekOffFailureLine);

    column->addWidget(leave_sheet::caption(QStringLiteral("Reason (required)")));
    m_reason = leave_sheet::reasonField(QStringLiteral("leaveReason"),
                                        QStringLiteral("e.g. Family function, medical…"));
    // An error about the last attempt goes away as soon as the user types. The test spares the
    // error line an update on each further keystroke.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_error.isEmpty())
            setError({});
    });
    column->addWidget(m_reason);
    addSubmitRow(column, QStringLiteral("applyLeaveError"));

    column->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("applyLeaveScroll"));
    // The selector depends on the object name given to the form above; renaming one without the
    // other brings the form's own background back.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #applyLeaveForm { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);
    // The scroll area is kept, not the inner form, so hiding it takes the fields and the scroll
    // bar away together.
    m_form = scroll;
    // Messages from the send guard share the error line with the form's own checks; their tone is
    // not used.
    guardSends(QStringLiteral("the leave request"),
               [this](const QString &text, send::SendGuard::Tone) { setError(text); });
    // Has to come last, because refresh() writes to the widgets created above without testing
    // whether they exist.
    refresh();
}

// Looks the type up by id on each call. An empty object stands for "nothing chosen" or "id not in
// the list", and figures() then falls back to its defaults.
QJsonObject ApplyLeaveSheet::selectedType() const
{
    if (!m_typeId)
        return {};
    for (const QJsonValue &v : m_types) {
        const QJsonObject t = v.toObject();
        // m_typeId is set at this point, so an entry without a readable id cannot match.
        if (json::optInteger(t.value(QLatin1String("id"))) == m_typeId)
            return t;
    }
    return {};
}

// Takes the first balance row of the type. None means there is no row or no readable number, and
// callers treat that differently from a balance of zero.
std::optional<double> ApplyLeaveSheet::ownBalanceOf(qint64 typeId) const
{
    for (const QJsonValue &v : m_balances) {
        const QJsonObject b = v.toObject();
        if (json::optInteger(b.value(QLatin1String("leave_type"))) == typeId)
            return applyNumberAt(b, "balance");
    }
    return std::nullopt;
}

// Pure calculation from the members, done afresh on each call. A new rule belongs here, so that
// refresh() and submit() both follow it.
ApplyLeaveSheet::Figures ApplyLeaveSheet::figures() const
{
    Figures f;
    const QJsonObject type = selectedType();
    const bool hasType = !type.isEmpty();
    f.typeName = json::text(type, QStringLiteral("name"));
    f.halfDay = m_portion != kApplyFull;
    f.perEvent =
        hasType && json::text(type, QStringLiteral("accrual")) == QLatin1String("PER_EVENT");
    f.emergency = type.value(QLatin1String("is_emergency")).toBool(false);
    // Only an explicit false makes a type unpaid; a missing or non-boolean is_paid does not.
    f.unpaid = hasType && type.value(QLatin1String("is_paid")).isBool() &&
               !type.value(QLatin1String("is_paid")).toBool();
    // Fractions are cut off, so a limit of 3.9 becomes 3.
    if (const auto max = applyNumberAt(type, "max_days_per_request"))
        f.maxDays = static_cast<int>(std::trunc(*max));
    f.paidCap = applyNumberAt(type, "max_paid_days_per_request").value_or(0);
    const QJsonValue poolName = type.value(QLatin1String("funded_by_name"));
    if (poolName.isString())
        f.poolName = poolName.toString();
    const QJsonValue fundedBy = type.value(QLatin1String("funded_by"));
    // A whole JSON number is accepted as an id: 4 is looked up, while 4.5 or the text "4" leaves
    // poolLeft empty. The pool can then still have a name with no known balance.
    if (fundedBy.isDouble() && fundedBy.toDouble() == std::trunc(fundedBy.toDouble()))
        f.poolLeft = ownBalanceOf(static_cast<qint64>(fundedBy.toDouble()));
    const std::optional<double> perYear = applyNumberAt(type, "days_per_year");
    // Emergency types and types that draw on a named pool are left out, as their paid days are not
    // limited by a yearly balance of their own.
    f.capped = hasType && json::text(type, QStringLiteral("accrual")) == QLatin1String("ANNUAL") &&
               !f.emergency && f.poolName.isEmpty() && perYear && *perYear > 0;
    // Reading m_typeId directly is fine here: capped needs hasType, and selectedType() gives a
    // non-empty type only when an id is set.
    if (f.capped)
        f.ownLeft = ownBalanceOf(*m_typeId);
    // The fallback of 1 keeps an unlisted balance from looking used up; a listed 0 or a negative
    // balance counts as used up.
    f.noBalanceLeft = f.capped && f.ownLeft.value_or(1) <= 0;

    if (m_from.isValid() && m_to.isValid()) {
        // daysTo() leaves the first day out, hence the + 1: the 3rd to the 5th gives 2 + 1 = 3.
        // From the 5th back to the 3rd gives -1, which is raised to 0.
        f.calendarDays = std::max<qint64>(0, m_from.daysTo(m_to) + 1);
        // Per-event leave runs in calendar days, so weekly offs and holidays inside it count. For
        // other types they are taken into account by leaveDays().
        f.days = f.perEvent ? double(f.calendarDays)
                            : leave_calendar::leaveDays(m_from, m_to, f.halfDay, m_holidays->keys(),
                                                        m_weekOffDay);
        // Seven calendar days with five leave days give 2 skipped. A half day is left out, since
        // its missing fraction is not a day off.
        if (!f.halfDay && !f.perEvent)
            f.skipped = f.calendarDays - std::trunc(*f.days);
    }
    const double d = f.days.value_or(0);
    // Exactly the limit is still allowed: with a limit of 3, three days pass and four do not.
    f.overLimit = f.maxDays > 0 && d > f.maxDays;
    // At most five leave days of one request are paid, and no more than the own balance.
    double p = std::min(d, kApplyPaidRun);
    if (f.ownLeft)
        p = std::min(p, *f.ownLeft);
    // A part-paid request is paid in whole days. Seven days on a balance of 3.5 go from 5 to 3.5
    // to 3 paid, leaving 4 unpaid. A request that is covered in full keeps its fraction, so a half
    // day on a balance of 2 stays 0.5.
    if (p < d)
        p = std::floor(p);
    f.payable = p;
    // With no balance at all the request is refused rather than split, so the two flags are never
    // both true.
    f.partUnpaid = f.capped && !f.noBalanceLeft && p < d;
    return f;
}

std::optional<double> ApplyLeaveSheet::leaveDays() const
{
    return figures().days;
}

// Redraws the whole sheet from the members and starts no loading. Code that changes a member shown
// here has to call it afterwards, or the form keeps showing the old state.
void ApplyLeaveSheet::refresh()
{
    // While a retry is running the spinner shows instead of the old failure.
    const bool failed = !m_loading && !m_loadError.isEmpty();
    m_spinner->setVisible(m_loading);
    m_failure->setVisible(failed);
    m_failure->setMessage(m_loadError);
    const QString holidays = m_holidays->failure();
    if (!holidays.isEmpty())
        m_holidaysFailure->setMessage(QStringLiteral("Holidays could not be loaded: ") + holidays);
    m_holidaysFailure->setVisible(!failed && !m_loading && !holidays.isEmpty());
    if (!m_weekOffFailure.isEmpty())
        m_weekOffFailureLine->setMessage(QStringLiteral("Weekly off could not be loaded: ") +
                                         m_weekOffFailure);
    m_weekOffFailureLine->setVisible(!failed && !m_loading && !m_weekOffFailure.isEmpty());
    // Without the weekly off the count could take the wrong day off: none is shown.
    const bool countKnown = m_weekOffFailure.isEmpty();
    // "No types" is said only after a load that succeeded with an empty list.
    m_noTypes->setVisible(!m_loading && !failed && m_types.isEmpty());
    m_form->setVisible(!m_loading && !failed && !m_types.isEmpty());
    const Figures f = figures();
    const double d = f.days.value_or(0);
    const QString name = f.typeName;

    m_daysChip->setVisible(f.days.has_value() && countKnown);
    m_daysChip->setText(daysText(d));

    // The note quotes the limit, so it is left out for a per-event type without one.
    m_perEventNote->setVisible(f.perEvent && f.maxDays > 0);
    m_perEventNote->setText(QStringLiteral("Up to %1 days per event, counted in calendar days. "
                                           "Doesn't touch your annual balance.")
                                .arg(f.maxDays));
    m_unpaidPanel->setVisible(f.unpaid);
    m_unpaidPanel->setText(
        f.days ? QStringLiteral("Unpaid leave — ") + daysText(d) +
                     QStringLiteral(" will be deducted from your salary. Weekly offs and "
                                    "holidays in the range aren't.")
               : QStringLiteral("Unpaid leave — these days are deducted from your salary. Weekly "
                                "offs and holidays in the range aren't."));
    m_poolNote->setVisible(!f.poolName.isEmpty());
    m_poolNote->setText(QStringLiteral("Comes out of your ") + f.poolName +
                        QStringLiteral(" balance — no prior approval needed, but not extra days. "
                                       "The continuous-leave limit doesn't apply."));

    m_capPanel->setVisible(f.paidCap > 0);
    if (f.paidCap > 0) {
        const double c = f.paidCap;
        // The paid part is the smaller of the cap and the pool's balance; with an unknown balance
        // the cap alone counts. For a cap of 3, a pool of 2 and 4 days asked, 2 are paid and 2 are
        // not. With 5 in the pool it is 3 and 1.
        const double e = f.poolLeft && *f.poolLeft < c ? *f.poolLeft : c;
        const QString t = name.isEmpty() ? QStringLiteral("This leave") : name;
        const QString pool = f.poolName.isEmpty() ? QStringLiteral("leave") : f.poolName;
        QString text;
        if (e <= 0) {
            text = QStringLiteral("Your ") + pool +
                   QStringLiteral(" balance is used up, so once approved these days go in as "
                                  "unpaid leave — unless root approves them as paid.");
        } else if (d > e) {
            // Comparing the doubles exactly works because e is a plain copy of either c or the
            // pool balance. Equal means the policy is what limits the paid days, otherwise the
            // pool is.
            const QString why =
                e == c ? QStringLiteral("that's what the policy pays straight away for one ") + t +
                             QStringLiteral(" application")
                       : QStringLiteral("that's all your ") + pool +
                             QStringLiteral(" balance has left");
            text = QStringLiteral("Once approved, ") + daysText(e) +
                   QStringLiteral(" of this are paid — ") + why + QStringLiteral(". The other ") +
                   formatDays(d - e) +
                   QStringLiteral(" go in as unpaid leave, unless root approves them as paid too.");
        } else {
            // Reached when the request fits, and also while no dates are chosen and d is 0, so the
            // text states the general rule instead of a split.
            QString extra;
            if (!f.poolName.isEmpty())
                extra = f.poolLeft ? QStringLiteral(" (you have ") + formatDays(*f.poolLeft) +
                                         QStringLiteral(" left in your ") + f.poolName +
                                         QStringLiteral(")")
                                   : QStringLiteral(", or if your ") + f.poolName +
                                         QStringLiteral(" runs out");
            text = QStringLiteral("Up to ") + daysText(c) + QStringLiteral(" of one ") + t +
                   QStringLiteral(" application are paid") + extra +
                   QStringLiteral(". Past that the days are still granted, as unpaid leave once "
                                  "approved — unless root approves them as paid.");
        }
        m_capPanel->setText(text);
    }

    m_portionRow->setVisible(!f.perEvent);
    // A QButtonGroup is exclusive by default, so checking the matching button releases the
    // previous one, whichever of them the loop meets first.
    for (QAbstractButton *b : m_portions->buttons())
        b->setChecked(b->objectName() == QStringLiteral("portion_") + m_portion);
    m_fromLabel->setText(f.halfDay ? QStringLiteral("Date") : QStringLiteral("From"));
    m_fromField->setText(leave_sheet::dateFieldText(m_from));
    // The hidden To date still counts: setDayPortion() and pickFrom() keep it equal to From during
    // a half day.
    m_toBox->setVisible(!f.halfDay);
    m_toField->setText(leave_sheet::dateFieldText(m_to));

    m_skippedLine->setVisible(f.skipped > 0 && countKnown);
    m_skippedLine->setText(daysText(f.skipped) + QStringLiteral(" in this range ") +
                           (f.skipped == 1 ? QStringLiteral("is a") : QStringLiteral("are")) +
                           QStringLiteral(" weekly off/holiday — not deducted."));
    // One line serves both obstacles. The limit goes first, in the same order as the checks in
    // submit().
    m_limitLine->setVisible(f.overLimit || f.noBalanceLeft);
    if (f.overLimit)
        m_limitLine->setText(QStringLiteral("Over the %1-day limit for %2.")
                                 .arg(f.maxDays)
                                 .arg(name.isEmpty() ? QStringLiteral("this leave") : name));
    else if (f.noBalanceLeft)
        m_limitLine->setText(
            QStringLiteral("No ") + (name.isEmpty() ? QStringLiteral("paid leave") : name) +
            QStringLiteral(" balance left — apply for Unpaid Leave (LWP) instead."));
    // How a request would be split is of no use when it cannot be sent, so the panel gives way to
    // the limit line.
    const bool partUnpaid = !f.overLimit && !f.noBalanceLeft && f.partUnpaid;
    m_partUnpaidPanel->setVisible(partUnpaid);
    if (partUnpaid) {
        // Names whichever limit applied. Seven days on a balance of 8 are cut to 5 by the run
        // limit; on a balance of 3 they are cut to 3 by the balance. A balance of exactly 5 is put
        // down to the run limit.
        const QString why = !f.ownLeft || *f.ownLeft >= kApplyPaidRun
                                ? QStringLiteral("only 5 continuous days are paid")
                                : QStringLiteral("that's all your balance has left");
        m_partUnpaidPanel->setText(daysText(f.payable) + QStringLiteral(" of this ") +
                                   (f.payable == 1 ? QStringLiteral("is") : QStringLiteral("are")) +
                                   QStringLiteral(" paid — ") + why +
                                   QStringLiteral(". It stays one request; once it is approved, "
                                                  "the other ") +
                                   daysText(d - f.payable) +
                                   QStringLiteral(" go in as unpaid leave and come off your "
                                                  "salary."));
    }
    // From alone decides, so a range that began yesterday and ends tomorrow counts as backdated
    // too.
    m_backdatedNote->setVisible(m_from.isValid() && m_from < leave_sheet::today());
    m_reason->setPlaceholderText(f.emergency ? QStringLiteral("What was the emergency?")
                                             : QStringLiteral("e.g. Family function, medical…"));
    m_errorLine->setVisible(!m_error.isEmpty());
    m_errorLine->setText(m_error);
    leave_sheet::setSubmitting(m_submit, isSubmitting());
}

// Touches the error line alone and works out no figures, which keeps it cheap enough to call while
// the user types.
void ApplyLeaveSheet::setError(const QString &error)
{
    m_error = error;
    m_errorLine->setVisible(!m_error.isEmpty());
    m_errorLine->setText(m_error);
}

// Loads step by step and emits loaded() after a failure as well as after success, so whoever waits
// for it is not left hanging when a request fails. It stays silent when the sheet is destroyed
// meanwhile.
QCoro::Task<> ApplyLeaveSheet::load()
{
    QPointer<ApplyLeaveSheet> self(this);
    m_loading = true;
    m_loadError.clear();
    // Shows the spinner and hides the form before the first wait.
    refresh();
    QJsonArray types;
    try {
        types = co_await HrmsService::fetchLeaveTypes();
    } catch (const std::exception &e) {
        // The exception can arrive after the sheet was destroyed, so even storing its text needs
        // the test.
        if (self)
            m_loadError = app_messages::userErrorText(e);
    }
    if (!self)
        co_return;
    // After a failed fetch this is an empty list, so types from an earlier load do not linger
    // behind the failure.
    m_types = types;
    m_typeId.reset();
    if (!m_types.isEmpty())
        m_typeId = json::optInteger(m_types.first().toObject().value(QLatin1String("id")));
    QList<DropdownItem> items;
    for (const QJsonValue &v : std::as_const(m_types)) {
        const QJsonObject t = v.toObject();
        items.append({json::optInteger(t.value(QLatin1String("id"))).value_or(-1),
                      json::text(t, QStringLiteral("name")),
                      {},
                      {}});
    }
    m_type->setItems(items);
    if (m_typeId)
        m_type->setValue(*m_typeId);

    QJsonArray balances;
    // Skipped after a failure of the types, so the first error is the one shown.
    if (m_loadError.isEmpty()) {
        try {
            balances = co_await HrmsService::fetchMyLeaveBalances();
        } catch (const std::exception &e) {
            if (self)
                m_loadError = app_messages::userErrorText(e);
        }
        if (!self)
            co_return;
    }
    m_balances = balances;
    // The days off are not requested when types or balances are missing, because the form stays
    // hidden in that case.
    if (!m_loadError.isEmpty()) {
        m_loading = false;
        refresh();
        emit loaded();
        co_return;
    }

    QCoro::Task<bool> loadingDaysOff = loadDaysOff();
    const bool alive = co_await std::move(loadingDaysOff);
    // Here no member may be touched any more, not even to clear m_loading or emit loaded().
    if (!alive)
        co_return;
    m_loading = false;
    refresh();
    emit loaded();
}

QCoro::Task<> ApplyLeaveSheet::ensureHolidays()
{
    // This year's holidays, and those of every year the chosen range touches.
    QList<int> years = leave_sheet::yearsOf(m_from, m_to);
    const int thisYear = leave_sheet::today().year();
    // The current year is added once, and only if the range does not already touch it. A range
    // from 30 December to 2 January touches two years.
    if (!years.contains(thisYear))
        years.prepend(thisYear);
    co_await m_holidays->ensure(years);
}

// Serves both date fields; start tells From from To. The dates change only once the user has
// picked one, through pickFrom() or pickTo().
QCoro::Task<> ApplyLeaveSheet::choose(bool start)
{
    QPointer<ApplyLeaveSheet> self(this);
    const QDate today = leave_sheet::today();
    const QDate earliest = today.addDays(-kApplyDaysBack);
    QDate first = earliest;
    QDate initial = today;
    if (start) {
        if (m_from.isValid())
            initial = m_from;
    } else {
        // To cannot be picked before From. Without a From date it has the same lower bound as
        // From.
        if (m_from.isValid())
            first = m_from;
        // Opens on the present To date, else on From, else on today.
        initial = m_to.isValid() ? m_to : m_from.isValid() ? m_from : today;
    }
    const QString help =
        start ? (m_portion == kApplyFull ? QStringLiteral("From") : QStringLiteral("Date"))
              : QStringLiteral("To");
    auto picking = date_pick::pickDate(this, initial, first, kLatestPickable, {help, {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    // Cancelling leaves the dates as they were and does not mark the sheet as changed.
    if (!self || !picked)
        co_return;
    if (start)
        pickFrom(*picked);
    else
        pickTo(*picked);
}

// Keeps To from falling behind From. With 10 to 12 chosen, moving From to 15 moves To to 15 as
// well, while moving it to 11 leaves To at 12. For a full day, a To that was not set stays unset.
void ApplyLeaveSheet::pickFrom(const QDate &date)
{
    m_leave->markDirty();
    m_from = date;
    if (m_portion != kApplyFull)
        m_to = date;
    else if (m_to.isValid() && m_to < date)
        m_to = date;
    // Draws the new date at once with the holidays known so far, instead of waiting for those of a
    // newly touched year.
    refresh();
    detach(ensureHolidays());
}

// Takes the date as given. The order of the dates is kept by the picker's lower bound and checked
// again in submit().
void ApplyLeaveSheet::pickTo(const QDate &date)
{
    m_leave->markDirty();
    m_to = date;
    refresh();
    detach(ensureHolidays());
}

void ApplyLeaveSheet::setDayPortion(const QString &portion)
{
    m_leave->markDirty();
    m_portion = portion;
    // A half day is one date, so To follows From at once and the count is right without another
    // pick. Going back to a full day keeps this one-day range.
    if (portion != kApplyFull && m_from.isValid())
        m_to = m_from;
    refresh();
}

// Leaves marking the sheet as changed to the dropdown's handler, since load() also chooses a type.
void ApplyLeaveSheet::selectType(qint64 id)
{
    m_typeId = id;
    // The dropdown's handler calls this method too. Setting the value only when it differs keeps
    // the two from calling each other again.
    if (m_type->currentValue().toLongLong() != id)
        m_type->setValue(id);
    // The portion buttons are hidden for per-event leave, so a half day chosen earlier could no
    // longer be undone by the user.
    if (json::text(selectedType(), QStringLiteral("accrual")) == QLatin1String("PER_EVENT"))
        m_portion = kApplyFull;
    refresh();
}

namespace {

// The texts are taken by value because a coroutine can outlive the caller's strings; references
// could dangle after the first wait.
QCoro::Task<send::Outcome> alApply(qint64 type, QString from, QString to, QString reason,
                                   QString portion)
{
    const QJsonObject answer = co_await HrmsService::applyLeave(type, from, to, reason, portion);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: whether the own requests now hold one of that type and those dates.
QCoro::Task<send::CheckResult> alFindApplied(qint64 type, QString from, QString to)
{
    // Type and dates identify the request; reason and portion are not part of the comparison.
    const workforce_send::Match match = leave_sheet::isOwnRequest(type, from, to);
    const QJsonArray mine = co_await HrmsService::fetchMyLeaveRequests();
    const send::CheckResult verdict = workforce_send::findIn(mine, match);
    co_return verdict;
}

} // namespace

// Checks the form in a fixed order, stops at the first problem with its message, and sends only
// when none is left. Days that would go unpaid are no obstacle; the panels merely announce them.
QCoro::Task<> ApplyLeaveSheet::submit()
{
    if (isSubmitting())
        co_return;
    QPointer<ApplyLeaveSheet> self(this);
    // The days are counted with the holidays of every year the range touches.
    co_await ensureHolidays();
    // Tested a second time because two presses can both get past the first test while the holidays
    // are loading.
    if (!self || isSubmitting())
        co_return;
    // Computed after the wait, as the user may have changed the form meanwhile. From here until
    // the values are copied nothing suspends, so what is checked is what is sent.
    const Figures f = figures();
    const QString name = f.typeName;
    // Has to precede the other checks: the later reads of m_typeId and the comparison of the dates
    // rely on it.
    if (!m_typeId || !m_from.isValid() || !m_to.isValid()) {
        setError(QStringLiteral("Pick a leave type and both dates."));
        co_return;
    }
    if (m_to < m_from) {
        setError(QStringLiteral("The end date can't be before the start date."));
        co_return;
    }
    // Written as "not above zero" so that a missing count is refused along with a count of 0.
    if (!(f.days.value_or(0) > 0)) {
        setError(f.halfDay ? QStringLiteral("That date is a weekly off or holiday — nothing to "
                                            "apply for.")
                           : QStringLiteral("Those dates are all weekly offs or holidays — "
                                            "nothing to apply for."));
        co_return;
    }
    if (f.overLimit) {
        setError((name.isEmpty() ? QStringLiteral("This leave") : name) +
                 QStringLiteral(" is up to %1 days.").arg(f.maxDays));
        co_return;
    }
    if (f.noBalanceLeft) {
        setError(QStringLiteral("No ") + (name.isEmpty() ? QStringLiteral("paid leave") : name) +
                 QStringLiteral(" balance left. Apply for Unpaid Leave (LWP) instead."));
        co_return;
    }
    // Trimmed first, so a reason of nothing but spaces or line breaks counts as empty.
    const QString reason = m_reason->toPlainText().trimmed();
    if (reason.isEmpty()) {
        setError(f.emergency ? QStringLiteral("Say what the emergency was — it's what your "
                                              "approver has to go on.")
                             : QStringLiteral("Give a reason for the leave — your approver "
                                              "decides on it."));
        co_return;
    }
    m_error.clear();
    // Copies the values out of the members, so that sending and checking do not depend on the
    // form, which may change or be gone by then.
    const QString from = leave_calendar::dayKey(m_from);
    const QString to = leave_calendar::dayKey(f.halfDay ? m_from : m_to);
    const qint64 type = *m_typeId;
    const QString portion = m_portion;
    // Holds the same five values that the step passes to applyLeave(). A new field has to be added
    // in both places.
    const QJsonObject body{{QStringLiteral("leave_type"), type},
                           {QStringLiteral("from_date"), from},
                           {QStringLiteral("to_date"), to},
                           {QStringLiteral("reason"), reason},
                           {QStringLiteral("day_portion"), portion}};
    // The step's own text argument is not used. The captured values are copied into the
    // coroutine's parameters, so the task does not lean on the lambda afterwards.
    const send::SendStep step = [type, from, to, reason, portion](QString) {
        return workforce_send::caught(alApply(type, from, to, reason, portion));
    };
    const send::CheckStep check = [type, from, to]() { return workforce_send::caught(alFindApplied(type, from, to)); };
    QCoro::Task<bool> sending = sendRequest(body, step, check);
    const bool sent = co_await std::move(sending);
    // Returns before touching any member, and the sheet is finished only for a request that went
    // through.
    if (!sent)
        co_return;
    finishSent();
}

namespace apply_leave_sheet {

// Creates the sheet without a parent and hands it to leave_sheet::open() together with its load
// step. The step holds a plain pointer, so it may run only while the sheet exists.
QCoro::Task<bool> showApplyLeaveSheet(QWidget *context)
{
    auto *sheet = new ApplyLeaveSheet;
    const std::function<QCoro::Task<>()> load = [sheet] { return sheet->load(); };
    co_return co_await leave_sheet::open(context, sheet, load);
}

} // namespace apply_leave_sheet
