/*
 * Edits the kind, date and length of one short leave and leaves the outcome in m_result. Clicks
 * and date changes go to setKind(), setMinutes() and pickDate(), which change the members and call
 * refresh() to redraw the controls from them. save() tests the input, stores m_result and then
 * calls submit(), in that order because the send reads result(). m_chips and m_options run in
 * parallel, so the chip at an index stands for the length at the same index.
 */
#include "features/leave/widgets/leave_override_short_dialog.h"

#include "core/json.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"
#include "features/leave/widgets/leave_override_date_field.h"
#include "features/leave/widgets/leave_override_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kLate = QStringLiteral("LATE_ARRIVAL");
const QString kEarly = QStringLiteral("EARLY_DEPARTURE");

QPushButton *toggle(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setCheckable(true);
    // The kind buttons and the length chips share one parent, so auto-exclusive would make a
    // single group of them. refresh() sets the checked states instead.
    b->setAutoExclusive(false);
    return b;
}

} // namespace

LeaveOverrideShortDialog::LeaveOverrideShortDialog(const QJsonObject &s, QWidget *parent)
    : GuardedDialog<WfFormDialog>(WfFormDialog::Options{QStringLiteral("Revise short leave"), QStringLiteral("edit_calendar"),
                    new QWidget, QStringLiteral("Save"), {}, {}, 420},
                   parent)
{
    setObjectName(QStringLiteral("shortReviseDialog"));
    m_date = leave_records::dayOf(s.value(QStringLiteral("date")));
    m_kind = json::text(s, QStringLiteral("kind"), kLate);
    const QJsonValue minutes = s.value(QStringLiteral("minutes"));
    // A missing or null length starts at 60 minutes; a fraction is rounded, so 44.6 becomes 45.
    m_minutes = minutes.isUndefined() || minutes.isNull()
                    ? 60
                    : int(std::lround(leave_record::number(minutes)));
    // Built once from the stored length, before the chips. Later changes to m_minutes do not alter
    // the list.
    m_options = leave_records::minuteOptions(m_minutes);

    auto *content = findChild<QScrollArea *>(QStringLiteral("wfFormBody"))->widget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *kinds = new QHBoxLayout;
    m_late = toggle(QStringLiteral("Arrived late"), QStringLiteral("kindLate"));
    m_early = toggle(QStringLiteral("Left early"), QStringLiteral("kindEarly"));
    kinds->addWidget(m_late);
    kinds->addWidget(m_early);
    kinds->addStretch();
    col->addLayout(kinds);
    col->addWidget(new QLabel(QStringLiteral("Date")));
    m_dateEdit = leave_override_date_field::make(QStringLiteral("shortDate"), m_date);
    col->addWidget(m_dateEdit);
    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("shortCaption"));
    col->addWidget(m_caption);
    auto *chips = new QHBoxLayout;
    for (int value : std::as_const(m_options)) {
        auto *chip = toggle(leave_visuals::shortLeaveLength(value),
                            QStringLiteral("minutes_%1").arg(value));
        // The value is captured by copy, so each chip keeps its own length.
        connect(chip, &QPushButton::clicked, this, [this, value] { setMinutes(value); });
        chips->addWidget(chip);
        m_chips << chip;
    }
    chips->addStretch();
    col->addLayout(chips);
    col->addWidget(leave_override_form::helpLine(QStringLiteral("Up to 2 hr allowed.")));
    m_remarks = leave_override_form::addReasonField(col, QStringLiteral("shortReason"));
    m_error = leave_override_form::addErrorLine(col, QStringLiteral("shortError"));

    connect(m_late, &QPushButton::clicked, this, [this] { setKind(kLate); });
    connect(m_early, &QPushButton::clicked, this, [this] { setKind(kEarly); });
    // refresh() also sets the date, and the flag stops that change from coming back as a pick.
    connect(m_dateEdit, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_refreshing)
            pickDate(d);
    });
    setSubmit(QStringLiteral("Save"), [this] { save(); });
    refresh();
    guardInputs();
}

void LeaveOverrideShortDialog::setKind(const QString &kind)
{
    m_kind = kind;
    // The choice has changed, so the message of the last Save is cleared.
    setError({});
    refresh();
}

void LeaveOverrideShortDialog::setMinutes(int minutes)
{
    m_minutes = minutes;
    setError({});
    refresh();
}

void LeaveOverrideShortDialog::pickDate(const QDate &date)
{
    // Going back to "Pick a date" does not clear a date already held in m_date.
    if (!leave_override_date_field::isPicked(m_dateEdit, date))
        return;
    m_date = date;
    refresh();
}

QString LeaveOverrideShortDialog::errorText() const
{
    return leave_override_form::errorOf(m_error);
}

void LeaveOverrideShortDialog::save()
{
    const QString reason = m_remarks->toPlainText().trimmed();
    // The first failed check ends the save, so messages appear in this order: day, length, reason.
    if (!m_date)
        return setError(QStringLiteral("Pick the day of the short leave."));
    // A length outside the chips (150 from an old record) is never saved unchanged.
    if (!leave_records::shortMinutesAllowed(m_minutes))
        return setError(QStringLiteral("Pick how long: 15 min to 2 hr."));
    if (reason.isEmpty())
        return setError(QStringLiteral("Say why this short leave is being revised."));
    // Reached only past the three checks, so m_date has a value here.
    m_result = Result{m_date->toString(Qt::ISODate), m_kind, m_minutes, reason};
    leave_override_form::submit(this, m_error);
}

void LeaveOverrideShortDialog::refresh()
{
    m_refreshing = true;
    leave_override_date_field::show(m_dateEdit, m_date);
    m_refreshing = false;
    // A click toggles a checkable button by itself, so pressing the selected one would uncheck it;
    // setting the states from the members puts it back.
    m_late->setChecked(m_kind == kLate);
    m_early->setChecked(m_kind != kLate);
    m_caption->setText(m_kind == kLate ? QStringLiteral("Arrived late by")
                                       : QStringLiteral("Left early by"));
    // When no option equals m_minutes, no chip is checked.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(m_options[i] == m_minutes);
}

void LeaveOverrideShortDialog::setError(const QString &error)
{
    leave_override_form::setError(m_error, error);
}

// The result is handed back only if the dialog was accepted, so a failed send followed by Cancel
// answers none.
QCoro::Task<std::optional<LeaveOverrideShortDialog::Result>>
LeaveOverrideShortDialog::ask(QWidget *context, QJsonObject shortLeave,
                              leave_override_form::Sender<Result> send)
{
    auto *dialog = new LeaveOverrideShortDialog(shortLeave, context);
    co_return co_await leave_override_form::ask(dialog, context, std::move(send));
}
