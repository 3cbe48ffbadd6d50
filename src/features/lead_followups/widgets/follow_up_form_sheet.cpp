/*
 * Collects a note, a date and an optional time, and passes them to a save callback. The pickers
 * run as coroutines and store their result through setDate() and setTime(), which redraw the two
 * buttons from m_date and m_time. save() checks the input, runs the callback through the send
 * guard and either accepts the dialog or shows the reason in m_error. showFollowUpFormSheet()
 * wraps this into one awaitable call.
 */
#include "features/lead_followups/widgets/follow_up_form_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/time_picker_dialog.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

FollowUpFormSheet::FollowUpFormSheet(const QString &leadName, SaveFn onSave, QWidget *parent)
    : GuardedDialog<QDialog>(parent), m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("followUpFormSheet"));
    setWindowTitle(QStringLiteral("Follow-up"));
    setMaximumWidth(500);
    setMinimumWidth(420);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(20, 14, 20, 20);
    root->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Follow-up for ") + leadName, this);
    title->setObjectName(QStringLiteral("followUpFormTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;"));
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(title, 1);
    header->addWidget(close);
    root->addLayout(header);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("followUpNote"));
    m_note->setPlaceholderText(QStringLiteral("Enter follow-up note..."));
    // Three text lines plus 18 pixels: with a line spacing of 17 that is 17 * 3 + 18 = 69.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 3 + 18);
    // An old error goes away as soon as the note is edited.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { showError({}); });
    root->addWidget(m_note);

    auto *pickers = new QHBoxLayout;
    m_dateField = new QPushButton(this);
    m_dateField->setObjectName(QStringLiteral("followUpDateField"));
    m_timeField = new QPushButton(this);
    m_timeField->setObjectName(QStringLiteral("followUpTimeField"));
    for (QPushButton *b : {m_dateField, m_timeField})
        b->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:8px 10px;"
                                        "border:1px solid #CBD5E1;border-radius:8px;"
                                        "background:white;color:#94A3B8;}"));
    // A clicked handler cannot await, so the coroutine is started detached; the same holds for the
    // time and the save button.
    connect(m_dateField, &QPushButton::clicked, this, [this] { detach(pickDate()); });
    connect(m_timeField, &QPushButton::clicked, this, [this] { detach(pickTime()); });
    pickers->addWidget(m_dateField, 3);
    pickers->addWidget(m_timeField, 2);
    root->addLayout(pickers);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("followUpFormError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color:#DC2626;"));
    m_error->hide();
    root->addWidget(m_error);

    m_save = new QPushButton(QStringLiteral("SAVE FOLLOW-UP"), this);
    m_save->setObjectName(QStringLiteral("followUpSave"));
    m_save->setMinimumHeight(40);
    m_save->setStyleSheet(QStringLiteral(
        "QPushButton{background:#004B93;color:white;font-weight:700;border-radius:8px;}"
        "QPushButton:disabled{background:#94A3B8;}"));
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    root->addWidget(m_save);

    m_send = new send::SendGuard(this, {QStringLiteral("the follow-up"), QStringLiteral("saved")});
    // save() writes failures into m_error itself, so the guard is told not to show them as well.
    m_send->setShowsErrors(false);
    m_send->addControl(m_save);
    // The picker buttons have no text until this call gives them their placeholders.
    refreshFields();
    guardInputs();
}

void FollowUpFormSheet::refreshFields()
{
    // The C locale keeps month names and AM/PM in English on any system, for example "05 Mar 2025"
    // and "2:30 PM".
    const QLocale c = QLocale::c();
    // Replaces the button's whole style sheet: dark text for a chosen value, grey for a
    // placeholder.
    const auto look = [](QPushButton *b, bool value) {
        b->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:8px 10px;"
                                        "border:1px solid #CBD5E1;border-radius:8px;"
                                        "background:white;color:%1;}")
                             .arg(value ? QStringLiteral("#0F172A") : QStringLiteral("#94A3B8")));
    };
    look(m_dateField, m_date.has_value());
    look(m_timeField, m_time.has_value());
    m_dateField->setText(QStringLiteral("📅  ") +
                         (m_date ? c.toString(*m_date, QStringLiteral("dd MMM yyyy"))
                                 : QStringLiteral("Select date")));
    m_timeField->setText(QStringLiteral("🕒  ") +
                         (m_time ? c.toString(*m_time, QStringLiteral("h:mm AP"))
                                 : QStringLiteral("Time")));
}

// Clears the error because a missing date is one of its causes. setTime() leaves the error alone,
// since the time is optional.
void FollowUpFormSheet::setDate(const QDate &date)
{
    m_date = date;
    showError({});
    refreshFields();
}

void FollowUpFormSheet::setTime(const QTime &time)
{
    m_time = time;
    refreshFields();
}

QString FollowUpFormSheet::errorText() const
{
    // A label is not visible while its dialog is not shown, so a non-empty text counts as well.
    // Without an error the result is an empty string.
    return m_error->isVisible() || !m_error->text().isEmpty() ? m_error->text() : QString();
}

void FollowUpFormSheet::showError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

QCoro::Task<> FollowUpFormSheet::pickDate()
{
    QPointer<FollowUpFormSheet> self(this);
    const QDate today = date_utils::todayIst();
    // A stored date that has passed is not used as the start: with today 10 March, a stored 8
    // March opens on 10 March, while 15 March stays.
    const QDate initial = (m_date && *m_date >= today) ? *m_date : today;
    auto picking = date_pick::pickDate(this, initial, today, QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled picker gives none and keeps the earlier date.
    if (self && picked)
        setDate(*picked);
}

QCoro::Task<> FollowUpFormSheet::pickTime()
{
    QPointer<FollowUpFormSheet> self(this);
    auto picking = time_picker::pickTime(this, m_time.value_or(date_utils::istTimeNow()), {}, false);
    const std::optional<QTime> picked = co_await std::move(picking);
    if (self && picked)
        setTime(*picked);
}

QCoro::Task<> FollowUpFormSheet::save()
{
    QPointer<FollowUpFormSheet> self(this);
    // Trimmed first, so a note of spaces or line breaks counts as empty.
    const QString note = m_note->toPlainText().trimmed();
    if (note.isEmpty() || !m_date) {
        showError(QStringLiteral("Please enter a note and select a date."));
        co_return;
    }
    showError({});
    // The values are copied before the await; later changes in the form do not reach the running
    // save.
    const QDate date = *m_date;
    const std::optional<QTime> time = m_time;
    // This body only feeds the fingerprint; the callback gets the typed values. A time of 2:30 PM
    // goes in as "14:30", no time as an empty string.
    QJsonObject body{{QStringLiteral("note"), note},
                     {QStringLiteral("date"), date.toString(Qt::ISODate)},
                     {QStringLiteral("time"), time ? time->toString(QStringLiteral("HH:mm")) : QString()}};
    // A copy for the step, which must not depend on the dialog still being there; m_onSave stays
    // usable for another try.
    SaveFn onSave = m_onSave;
    send::SendStep step = [onSave, note, date, time](QString key) {
        return send::outcomeOf(onSave(note, date, time, key));
    };
    auto sending = m_send->run(send::fingerprint(body), step);
    const send::Outcome outcome = co_await std::move(sending);
    // An ignored run neither closes the form nor shows a message.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        accept();
        co_return;
    }
    QString text = QStringLiteral("Could not save the follow-up. Please try again.");
    QString reason = outcome.message;
    // The reason is shown without its technical prefix: "Exception: Timeout" adds the second line
    // "Timeout". A blank reason leaves the general sentence alone. The form stays open with its
    // input, so the user can press save again.
    reason.remove(QStringLiteral("Exception: "));
    if (!reason.trimmed().isEmpty())
        text += QLatin1Char('\n') + reason.trimmed();
    showError(text);
}

QCoro::Task<std::optional<bool>>
follow_up_form_sheet::showFollowUpFormSheet(QWidget *context, QString leadName,
                                            FollowUpFormSheet::SaveFn onSave)
{
    auto *sheet = new FollowUpFormSheet(leadName, std::move(onSave), context);
    // The sheet deletes itself on closing, so after the await just the result is used, not the
    // pointer.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto running = dialog_run::run(sheet, context);
    const int result = co_await std::move(running);
    if (result == QDialog::Accepted)
        co_return true;
    co_return std::nullopt;
}
