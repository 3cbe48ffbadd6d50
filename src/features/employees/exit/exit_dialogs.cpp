/*
 * Builds two modal forms as coroutines that suspend while the dialog runs and then return a value,
 * or none when nothing was confirmed. The offboarding form only collects and checks input and
 * leaves sending to its caller, while the revising form sends the new date itself and closes only
 * after a successful reply. Button handlers outlive the statement that made them, so dates and
 * results sit in shared pointers, and widgets that may vanish during a wait are held through
 * QPointer.
 */
#include "features/employees/exit/exit_dialogs.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace employee_ui;

namespace {

// Accepts whole numbers from 0 to 365 with blanks around them: " 30 " gives 30, while "", "12.5",
// "-1" and "366" give none. Zero is valid and means an immediate exit, so callers must test the
// optional and not the number.
std::optional<int> wholeDays(const QString &days)
{
    bool ok = false;
    const int n = days.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 365)
        return std::nullopt;
    return n;
}

// Starts hidden and empty; the submit handlers fill and show it. Both dialogs use the same object
// name for it.
QLabel *errorLine()
{
    auto *l = label({}, 12, QColor::fromRgba(kRed), 400, true);
    l->setObjectName(QStringLiteral("exitError"));
    l->hide();
    return l;
}

// Comes back without text, so the caller has to set the date on it.
QPushButton *dateButton(const QString &name)
{
    auto *b = new QPushButton;
    b->setObjectName(name);
    workforce_ui::wfSecondaryButton(b, QColor::fromRgba(kBrand));
    return b;
}

} // namespace

namespace offboard_dialog {

// The reason is checked first, so with both fields wrong only the reason is mentioned. A reason
// made of blanks counts as empty. None also guarantees that wholeDays(days) has a value, which the
// submit handler relies on.
std::optional<QString> refusal(const QString &reason, const QString &days)
{
    if (reason.trimmed().isEmpty())
        return QStringLiteral("Give a reason -- it's what explains this later.");
    if (!wholeDays(days))
        return QStringLiteral("Notice period must be 0 to 365 days.");
    return std::nullopt;
}

// Adds the notice to the start day, in calendar days: 1 Mar 2024 with "60" gives 30 Apr 2024, and
// with "0" the start day itself. This is the same sum as OffboardDetails::lastWorkingDay, so the
// form shows the date its result will carry.
QString lastDayText(const QDate &start, const QString &days)
{
    const std::optional<int> n = wholeDays(days);
    if (!n || !start.isValid())
        return QStringLiteral("--");
    return start.addDays(*n).toString(QStringLiteral("d MMM yyyy"));
}

// The strings are taken by value because the coroutine still needs them after it has been
// suspended. Nothing is sent from here; the caller acts on the returned details.
QCoro::Task<std::optional<OffboardDetails>> showOffboardDialog(QWidget *context, QString name, QString status,
                                                               QString initialReason)
{
    // Only the exact text "TERMINATED" selects the termination wording; another status gets the
    // resignation wording, yet is handed back unchanged in the details.
    const bool terminate = status == u"TERMINATED";
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(label(name, 13, QColor::fromRgba(kSlate), 600));
    col->addWidget(label(QStringLiteral("Reason"), 12, QColor::fromRgba(kSlate)));
    auto *reason = new QPlainTextEdit;
    reason->setObjectName(QStringLiteral("offboardReason"));
    reason->setPlainText(initialReason);
    reason->setFixedHeight(70);
    col->addWidget(reason);
    col->addWidget(label(QStringLiteral("Notice period"), 12, QColor::fromRgba(kSlate)));
    auto *days = new QLineEdit(QStringLiteral("60"));
    days->setObjectName(QStringLiteral("offboardDays"));
    col->addWidget(days);
    auto *quick = new QHBoxLayout;
    for (const auto &[text, value] : {std::pair{"60", 60}, {"30", 30}, {"15", 15}, {"Immediate", 0}}) {
        auto *b = linkButton(QLatin1String(text), {}, QColor::fromRgba(kBrand),
                             QStringLiteral("offboardQuick_%1").arg(value));
        // Setting the text fires textChanged, which runs refresh below, so a quick choice updates
        // the last working day just as typing does.
        QObject::connect(b, &QPushButton::clicked, days, [days, value] { days->setText(QString::number(value)); });
        quick->addWidget(b);
    }
    quick->addStretch();
    col->addLayout(quick);
    col->addWidget(label(QStringLiteral("Notice starts"), 12, QColor::fromRgba(kSlate)));
    // Shared because refresh, the date picker and the submit handler each hold a copy of the
    // pointer. A plain QDate would be copied into each lambda and a picked date would never reach
    // the others.
    auto start = std::make_shared<QDate>(date_utils::todayIst());
    auto *startButton = dateButton(QStringLiteral("offboardStart"));
    col->addWidget(startButton, 0, Qt::AlignLeft);
    auto *lastDay = label({}, 13, QColor(0, 0, 0, 222), 700);
    lastDay->setObjectName(QStringLiteral("offboardLastDay"));
    col->addWidget(lastDay);
    auto *error = errorLine();
    col->addWidget(error);
    auto refresh = [=] {
        startButton->setText(start->toString(QStringLiteral("d MMM yyyy")));
        lastDay->setText(QStringLiteral("Last working day: ") + lastDayText(*start, days->text()));
    };
    // Fills the button and the last day line once by hand, since no signal has fired yet.
    refresh();
    QObject::connect(days, &QLineEdit::textChanged, content, refresh);
    QObject::connect(startButton, &QPushButton::clicked, content, [=] {
        // Everything the coroutine needs is passed as a parameter, because parameters are copied
        // into its frame. Captures would live in this temporary lambda, which is gone by the time
        // the picker completes.
        detach([](QWidget *context, std::shared_ptr<QDate> start, std::function<void()> refresh) -> QCoro::Task<> {
            QPointer<QWidget> guard(context);
            const QDate today = date_utils::todayIst();
            // The picker gets the past 365 days up to today, so a notice may be backdated but not
            // start in the future.
            auto pick = date_pick::pickDate(context, *start, today.addDays(-365), today);
            const std::optional<QDate> picked = co_await std::move(pick);
            // The form may have been destroyed while the picker was open, and refresh writes to
            // its widgets. A cancelled pick leaves the earlier date in place.
            if (guard && picked) {
                *start = *picked;
                refresh();
            }
        }(startButton, start, refresh));
    });

    WfFormDialog::Options o;
    o.title = terminate ? QStringLiteral("Terminate employment") : QStringLiteral("Record resignation");
    o.icon = terminate ? QStringLiteral("gavel") : QStringLiteral("logout");
    o.content = content;
    o.submitLabel = terminate ? QStringLiteral("Terminate") : QStringLiteral("Start notice");
    o.tint = terminate ? QColor::fromRgba(kRed) : QColor::fromRgba(kOrange);
    auto *dialog = new WfFormDialog(o, context);
    dialog->setObjectName(QStringLiteral("offboardDialog"));
    // Stays none unless the submit handler fills it, which is how cancelling is told apart from
    // confirming.
    auto result = std::make_shared<std::optional<OffboardDetails>>();
    QPointer<WfFormDialog> d(dialog);
    dialog->setSubmit(o.submitLabel, [=] {
        // A refusal keeps the dialog open with the input intact. Past this point the days are
        // known to parse, so the dereference of wholeDays below cannot hit an empty optional. The
        // result has to be stored before accept(), which ends the run awaited further down.
        if (const auto why = refusal(reason->toPlainText(), days->text())) {
            error->setText(*why);
            error->show();
            return;
        }
        *result = OffboardDetails{status, reason->toPlainText().trimmed(), *wholeDays(days->text()), *start};
        if (d)
            d->accept();
    });
    auto run = dialog_run::run(dialog, context);
    co_await std::move(run);
    // The dialog may already have been deleted along with its parent during the wait. The result
    // is held apart from the widgets, so it can be returned either way.
    if (d)
        d->deleteLater();
    co_return *result;
}

} // namespace offboard_dialog

namespace revise_exit_dialog {

// Adds the shortfall only when it is above zero: 1 gives " - 1 day short of the agreed notice", 3
// gives "3 days", and 0 leaves just the date.
QString confirmation(const QDate &day, int shortfall)
{
    QString text = QStringLiteral("Last working day is now ") + day.toString(QStringLiteral("d MMM yyyy"));
    if (shortfall > 0)
        text += QStringLiteral(" - %1 day%2 short of the agreed notice").arg(shortfall).arg(shortfall == 1 ? "" : "s");
    return text;
}

QCoro::Task<std::optional<QString>> showReviseExitDialog(QWidget *context, qint64 employeeId, QString name)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(label(name, 13, QColor::fromRgba(kSlate), 600));
    col->addWidget(label(QStringLiteral("New last working day"), 12, QColor::fromRgba(kSlate)));
    // Starts at today, as the caller passes no current last working day.
    auto day = std::make_shared<QDate>(date_utils::todayIst());
    auto *dayButton = dateButton(QStringLiteral("reviseDay"));
    dayButton->setText(day->toString(QStringLiteral("d MMM yyyy")));
    col->addWidget(dayButton, 0, Qt::AlignLeft);
    QObject::connect(dayButton, &QPushButton::clicked, content, [=] {
        detach([](QPushButton *b, std::shared_ptr<QDate> day) -> QCoro::Task<> {
            QPointer<QPushButton> guard(b);
            const QDate today = date_utils::todayIst();
            // Reaches 365 days to both sides of today, because an exit can be brought forward as
            // well as extended.
            auto pick = date_pick::pickDate(b, *day, today.addDays(-365), today.addDays(365));
            const std::optional<QDate> picked = co_await std::move(pick);
            if (guard && picked) {
                *day = *picked;
                b->setText(day->toString(QStringLiteral("d MMM yyyy")));
            }
        }(dayButton, day));
    });
    auto *type = new SearchableDropdown;
    type->setObjectName(QStringLiteral("reviseType"));
    type->setCaption(QStringLiteral("What happened"));
    // The first text of each entry is the code sent to the server as the revision type; the second
    // is what the user reads. The codes must stay as they are even if the wording changes, and
    // notice_card.cpp tests for two of them.
    type->setItems({{QStringLiteral("WAIVED"), QStringLiteral("Released early, shortfall waived"), {}, {}},
                    {QStringLiteral("RECOVERED"), QStringLiteral("Released early, shortfall recovered"), {}, {}},
                    {QStringLiteral("ABSCONDED"), QStringLiteral("Absconded"), {}, {}},
                    {QStringLiteral("EXTENDED"), QStringLiteral("Notice extended"), {}, {}}});
    type->setValue(QStringLiteral("WAIVED"));
    col->addWidget(type);
    col->addWidget(label(QStringLiteral("Reason"), 12, QColor::fromRgba(kSlate)));
    auto *reason = new QPlainTextEdit;
    reason->setObjectName(QStringLiteral("reviseReason"));
    reason->setFixedHeight(60);
    col->addWidget(reason);
    auto *error = errorLine();
    col->addWidget(error);

    WfFormDialog::Options o;
    o.title = QStringLiteral("Revise exit");
    o.icon = QStringLiteral("edit_calendar");
    o.content = content;
    o.submitLabel = QStringLiteral("Save date");
    o.tint = QColor::fromRgba(kOrange);
    auto *dialog = new WfFormDialog(o, context);
    dialog->setObjectName(QStringLiteral("reviseExitDialog"));
    auto result = std::make_shared<std::optional<QString>>();
    QPointer<WfFormDialog> d(dialog);
    // One save at a time; a time-out is told under the form and the record read to see
    // whether the new date was taken.
    QPointer<send::SendGuard> guard = new send::SendGuard(dialog, {QStringLiteral("the new date"), QStringLiteral("saved")});
    // Routes the guard's messages into the form's own error line, whatever their tone.
    guard->setNotifier([error](const QString &text, send::SendGuard::Tone) {
        error->setText(text);
        error->show();
    });
    std::function<void()> submit;
    submit = [=]() {
        // A second press while a save is running is dropped here, before validation can touch the
        // error line.
        if (!guard || guard->isBusy())
            return;
        if (reason->toPlainText().trimmed().isEmpty()) {
            error->setText(QStringLiteral("Give a reason -- it's what explains this later."));
            error->show();
            return;
        }
        error->hide();
        // The date, type and reason are copied at the moment of the press, so edits made while the
        // request runs change neither what is sent nor what is checked.
        detach([](QPointer<WfFormDialog> d, QPointer<send::SendGuard> guard, qint64 id, QDate day, QString kind,
                  QString why, std::shared_ptr<std::optional<QString>> result) -> QCoro::Task<> {
            // One ISO text such as 2024-03-07 serves the request, the check and the fingerprint,
            // so that they compare like with like.
            const QString dayText = day.toString(Qt::ISODate);
            send::SendStep step = [id, dayText, kind, why](QString) {
                return send::outcomeOf(HrmsService::reviseExit(id, dayText, kind, why));
            };
            // Reads the employee record again and compares the first ten characters of its last
            // working day, so a stored "2024-03-07T00:00:00" still matches "2024-03-07". A failed
            // read answers unknown and not notFound, since it says nothing about whether the date
            // was saved.
            send::CheckStep check = [id, dayText]() -> QCoro::Task<send::CheckResult> {
                try {
                    auto call = HrmsService::fetchEmployee(id);
                    const QJsonObject record = co_await std::move(call);
                    if (record.value(QStringLiteral("last_working_day")).toString().left(10) == dayText)
                        co_return send::CheckResult::found(record);
                    co_return send::CheckResult::notFound();
                } catch (...) {
                    co_return send::CheckResult::unknown(failureText(std::current_exception()));
                }
            };
            // Identical input gives identical bytes, and a change to the date, type or reason
            // gives different ones. The array keeps the three values apart, which plain joining
            // would not.
            const QByteArray print = QJsonDocument(QJsonArray{dayText, kind, why}).toJson(QJsonDocument::Compact);
            auto sending = guard->run(print, step, check);
            const send::Outcome sent = co_await std::move(sending);
            // After a failure the dialog stays open with its input, ready for another try; if the
            // dialog is gone there is nothing left to close.
            if (!d || !sent.ok())
                co_return;
            // A reply with no numeric shortfall counts as 0, which leaves the shortfall out of the
            // confirmation.
            const QJsonValue s = sent.reply.value(QStringLiteral("notice_shortfall_days"));
            *result = confirmation(day, s.isDouble() ? s.toInt() : 0);
            d->accept();
        }(d, guard, employeeId, *day, type->currentValue().toString(), reason->toPlainText().trimmed(), result));
    };
    dialog->setSubmit(o.submitLabel, submit);
    // Found by object name, so renaming that button in the dialog would drop it from the guard's
    // controls without an error.
    if (auto *save = dialog->findChild<QPushButton *>(QStringLiteral("wfSubmit")))
        guard->addControl(save);
    auto run = dialog_run::run(dialog, context);
    co_await std::move(run);
    if (d)
        d->deleteLater();
    co_return *result;
}

} // namespace revise_exit_dialog
