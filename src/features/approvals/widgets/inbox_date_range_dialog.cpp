/*
 * Lets the user choose a first and a last day in a small form and returns them as a pair. pick()
 * finds the navigator, shows the dialog over it and waits, then reads range() if the dialog was
 * accepted. The two date fields hold the state themselves, and a change in either one decides
 * again whether Save can be pressed.
 */
#include "features/approvals/widgets/inbox_date_range_dialog.h"

#include "core/navigator.h"
#include "core/utils/date_utils.h"
#include "features/approvals/approvals_inbox_look.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

InboxDateRangeDialog::InboxDateRangeDialog(const std::optional<QPair<QDate, QDate>> &current,
                                           const QDate &today, QWidget *parent)
    : QDialog(parent)
{
    namespace look = approvals_inbox_look;
    setObjectName(QStringLiteral("inboxDateRangeDialog"));
    setWindowTitle(QStringLiteral("Select dates"));
    // The year steps back whole, whatever the day: when today is 10 June 2025, the first day
    // allowed is 1 January 2022.
    const QDate earliest(today.year() - 3, 1, 1);
    const auto field = [&](const QString &name, const QDate &value) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        // QDateEdit moves a value outside these limits to the nearest one, so an older current
        // range opens at the earliest day.
        edit->setDateRange(earliest, today);
        edit->setDate(value);
        return edit;
    };
    m_first = field(QStringLiteral("rangeFirst"), current ? current->first : today);
    m_last = field(QStringLiteral("rangeLast"), current ? current->second : today);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(look::label(QStringLiteral("Select dates"), look::ink, look::titleText,
                                  theme::weightBold, this));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("From"), m_first);
    form->addRow(QStringLiteral("To"), m_last);
    column->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("rangeCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_apply = new QPushButton(QStringLiteral("Save"), this);
    m_apply->setObjectName(QStringLiteral("rangeSave"));
    m_apply->setDefault(true);
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_apply);
    column->addLayout(buttons);

    // A last day before the first is no range.
    const auto check = [this] { m_apply->setEnabled(m_first->date() <= m_last->date()); };
    connect(m_first, &QDateEdit::dateChanged, this, check);
    connect(m_last, &QDateEdit::dateChanged, this, check);
    // dateChanged reports only later changes, so the starting values need this direct call. Equal
    // days pass, which makes a single day a valid range.
    check();
}

QPair<QDate, QDate> InboxDateRangeDialog::range() const
{
    return {m_first->date(), m_last->date()};
}

QCoro::Task<std::optional<QPair<QDate, QDate>>>
InboxDateRangeDialog::pick(QWidget *parent, std::optional<QPair<QDate, QDate>> current)
{
    Navigator *nav = Navigator::of(parent);
    if (!nav)
        co_return std::nullopt;
    // The dialog can be destroyed while the coroutine waits. The QPointer is then null, and the
    // outcome counts as cancelled instead of range() reading fields that are gone.
    QPointer<InboxDateRangeDialog> dialog = new InboxDateRangeDialog(current, date_utils::todayIst());
    InboxDateRangeDialog *shown = dialog;
    const int code = co_await nav->showDialog(shown);
    if (code != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return dialog->range();
}
