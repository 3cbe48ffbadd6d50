/*
 * Edits the dates, portion and charged days of one leave request and leaves the outcome in
 * m_result. The dates and portion live in m_from, m_to and m_portion, and refresh() redraws their
 * widgets from these members. A user's change goes through pickFrom(), pickTo() or setPortion(),
 * which update the members before they refresh. save() checks the input, stores m_result and only
 * then calls submit(), because the send and ask() both read result().
 */
#include "features/leave/widgets/leave_override_revise_dialog.h"

#include "core/json.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/widgets/leave_override_date_field.h"
#include "features/leave/widgets/leave_override_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The code kept in m_portion, then the text shown. The first entry is the one refresh() selects
// when a code is not in the list.
const QList<QPair<QString, QString>> kPortions{{QStringLiteral("FULL"), QStringLiteral("Full day")},
                                               {QStringLiteral("FIRST_HALF"),
                                                QStringLiteral("First half")},
                                               {QStringLiteral("SECOND_HALF"),
                                                QStringLiteral("Second half")}};

} // namespace

LeaveOverrideReviseDialog::LeaveOverrideReviseDialog(const QJsonObject &request, QWidget *parent)
    : GuardedDialog<WfFormDialog>(WfFormDialog::Options{QStringLiteral("Revise leave"), QStringLiteral("edit_calendar"), new QWidget,
                    QStringLiteral("Save"), {}, {}, 420},
                   parent)
{
    setObjectName(QStringLiteral("reviseDialog"));
    m_from = leave_records::dayOf(request.value(QStringLiteral("from_date")));
    m_to = leave_records::dayOf(request.value(QStringLiteral("to_date")));
    m_portion = json::text(request, QStringLiteral("day_portion"), QStringLiteral("FULL"));

    auto *content = findChild<QScrollArea *>(QStringLiteral("wfFormBody"))->widget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(10);
    m_fromEdit = leave_override_date_field::make(QStringLiteral("reviseFrom"), m_from);
    m_toEdit = leave_override_date_field::make(QStringLiteral("reviseTo"), m_to);
    for (auto [label, edit] : {std::pair{QStringLiteral("From"), m_fromEdit},
                               std::pair{QStringLiteral("To"), m_toEdit}}) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(label));
        box->addWidget(edit);
        dates->addLayout(box);
    }
    col->addLayout(dates);

    m_portionRow = new QWidget;
    auto *portionCol = new QVBoxLayout(m_portionRow);
    portionCol->setContentsMargins(0, 0, 0, 0);
    portionCol->addWidget(new QLabel(QStringLiteral("Day")));
    m_portionBox = new QComboBox;
    m_portionBox->setObjectName(QStringLiteral("revisePortion"));
    for (const auto &[code, text] : kPortions)
        m_portionBox->addItem(text, code);
    portionCol->addWidget(m_portionBox);
    col->addWidget(m_portionRow);

    col->addWidget(new QLabel(QStringLiteral("Days to charge (leave blank to recalculate)")));
    m_days = new QLineEdit;
    m_days->setObjectName(QStringLiteral("reviseDays"));
    col->addWidget(m_days);
    col->addWidget(leave_override_form::helpLine(
        QStringLiteral("Blank counts the working days in the range. A number overrides it.")));
    m_remarks = leave_override_form::addReasonField(col, QStringLiteral("reviseReason"));
    m_error = leave_override_form::addErrorLine(col, QStringLiteral("reviseError"));

    // Setting the date from refresh() can emit this signal too; the flag keeps that from being
    // taken as a user's pick.
    connect(m_fromEdit, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_refreshing)
            pickFrom(d);
    });
    connect(m_toEdit, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_refreshing)
            pickTo(d);
    });
    // activated fires for a user's choice only, so refresh() can set the index without a guard.
    connect(m_portionBox, &QComboBox::activated, this,
            [this](int index) { setPortion(m_portionBox->itemData(index).toString()); });
    setSubmit(QStringLiteral("Save"), [this] { save(); });
    refresh();
    guardInputs();
}

// False while either date is unpicked, which hides the portion row.
bool LeaveOverrideReviseDialog::showsPortion() const
{
    return m_from && m_to && *m_from == *m_to;
}

void LeaveOverrideReviseDialog::pickFrom(const QDate &date)
{
    // The empty slot is not a pick, so m_from keeps the date it had.
    if (!leave_override_date_field::isPicked(m_fromEdit, date))
        return;
    m_from = date;
    // Keeps the start on or before the end by moving the other date: with 10 to 12 May, picking 15
    // May as the start gives 15 to 15 May. An unpicked end stays unpicked.
    if (m_to && *m_to < date)
        m_to = date;
    afterPick();
}

void LeaveOverrideReviseDialog::pickTo(const QDate &date)
{
    if (!leave_override_date_field::isPicked(m_toEdit, date))
        return;
    m_to = date;
    // The mirror case: with 10 to 12 May, an end of 8 May moves the start to 8 May too.
    if (m_from && date < *m_from)
        m_from = date;
    afterPick();
}

void LeaveOverrideReviseDialog::afterPick()
{
    // A half day belongs to a single date, so a range of several days goes back to FULL before
    // refresh() hides the row.
    if (m_portion != u"FULL" && m_from && m_to && *m_from != *m_to)
        m_portion = QStringLiteral("FULL");
    refresh();
}

void LeaveOverrideReviseDialog::setPortion(const QString &portion)
{
    m_portion = portion;
    refresh();
}

QString LeaveOverrideReviseDialog::errorText() const
{
    return leave_override_form::errorOf(m_error);
}

void LeaveOverrideReviseDialog::save()
{
    const QString reason = m_remarks->toPlainText().trimmed();
    // The days text is checked together with the dates and portion. Its error goes before that of
    // a missing reason, so one message shows at a time.
    const leave_records::RevisionResult days =
        leave_records::checkRevisionDays(m_days->text(), m_from, m_to, m_portion);
    QString error = days.error;
    if (error.isEmpty() && reason.isEmpty())
        error = QStringLiteral("Say why this leave is being revised.");
    leave_override_form::setError(m_error, error);
    if (!error.isEmpty())
        return;
    // Dereferencing both dates relies on checkRevisionDays() refusing a missing one.
    m_result = Result{m_from->toString(Qt::ISODate), m_to->toString(Qt::ISODate), m_portion,
                      days.days, reason};
    leave_override_form::submit(this, m_error);
}

void LeaveOverrideReviseDialog::refresh()
{
    m_refreshing = true;
    leave_override_date_field::show(m_fromEdit, m_from);
    leave_override_date_field::show(m_toEdit, m_to);
    m_refreshing = false;
    m_portionRow->setVisible(showsPortion());
    const int index = m_portionBox->findData(m_portion);
    m_portionBox->setCurrentIndex(index < 0 ? 0 : index);
}

// The shared ask() deletes the dialog once it has closed; with an empty send, a Save that passes
// its checks closes it at once.
QCoro::Task<std::optional<LeaveOverrideReviseDialog::Result>>
LeaveOverrideReviseDialog::ask(QWidget *context, QJsonObject request,
                               leave_override_form::Sender<Result> send)
{
    auto *dialog = new LeaveOverrideReviseDialog(request, context);
    co_return co_await leave_override_form::ask(dialog, context, std::move(send));
}
