/*
 * Repeats the location capture until it yields coordinates or the user stops. When a capture has
 * none, resolvePunchLocation awaits askAboutMissingLocation, which shows a MissingLocationPrompt
 * and returns its close code. That code leads to another capture, to the settings followed by a
 * capture, or to an empty result. The prompt itself does no capturing; its buttons only close it
 * with an answer.
 */
#include "features/attendance/widgets/punch_location_prompt.h"

#include "core/widgets/dialog_backdrop.h"
#include "features/attendance/services/punch_location_capture.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

constexpr int kPromptWidth = 400;

// A destroyed widget turns the QPointer null, so a deleted context and a hidden one get the same
// answer.
bool stillShown(const QPointer<QWidget> &context)
{
    return context && context->isVisible();
}

// location and action are copies held in the coroutine frame, so they outlive the suspension while
// the prompt is open.
QCoro::Task<int> askAboutMissingLocation(QWidget *context, PunchLocation location, QString action)
{
    QPointer<MissingLocationPrompt> prompt = new MissingLocationPrompt(location, action, context);
    DialogBackdropOptions backdrop;
    backdrop.dismissOnBackdrop = false;
    DialogBackdrop::setOptions(prompt, backdrop);
    DialogBackdrop::present(prompt, context);
    // finished carries the code given to done. Escape goes through reject, whose code 0 equals
    // Cancel, so it needs no case of its own.
    const int answer = co_await qCoro(prompt.data(), &QDialog::finished);
    // The prompt is a child of context and may have been deleted with it. deleteLater puts the
    // deletion off until the event loop runs, so the prompt is not destroyed inside its own
    // signal.
    if (prompt)
        prompt->deleteLater();
    co_return answer;
}

} // namespace

// An absent source counts as not denied. m_denied selects the advice text and decides whether the
// settings button exists.
MissingLocationPrompt::MissingLocationPrompt(const PunchLocation &location, const QString &action,
                                             QWidget *parent)
    : QDialog(parent), m_denied(location.source.value_or(QString()) == QLatin1String("DENIED"))
{
    setObjectName(QStringLiteral("missingLocationPrompt"));
    setFixedWidth(kPromptWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->addWidget(
        hr_look::iconLabel(QStringLiteral("location_off"), 22, hr_look::color(hr_look::danger)));
    auto *title = hr_look::label(QStringLiteral("Location needed to ") + action, 16, hr_look::ink,
                                 theme::weightBold);
    title->setObjectName(QStringLiteral("punchPromptTitle"));
    title->setWordWrap(true);
    head->addWidget(title, 1);
    column->addLayout(head);

    // An absent note and an empty one both lead to the default sentence, so the label is never
    // blank.
    const QString noteText = location.locationNote.value_or(QString());
    auto *note = hr_look::label(
        noteText.isEmpty() ? QStringLiteral("Your location could not be read.") : noteText, 13.5,
        hr_look::ink, theme::weightSemiBold);
    note->setObjectName(QStringLiteral("punchPromptNote"));
    note->setWordWrap(true);
    column->addWidget(note);

    auto *advice = hr_look::label(
        m_denied ? QStringLiteral("Allow location for this app, then try again.")
                 : QStringLiteral("Attendance records where you clocked in and out from. Turn "
                                  "location on and try again."),
        13, hr_look::slate);
    advice->setWordWrap(true);
    column->addWidget(advice);

    auto *fine = hr_look::label(QStringLiteral("You cannot ") + action +
                                    QStringLiteral(" without it. If you can't get location "
                                                   "working, ask HR."),
                                11.5, hr_look::muted);
    fine->setWordWrap(true);
    column->addWidget(fine);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("punchPromptCancel"));
    cancel->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::slate)));
    connect(cancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    actions->addWidget(cancel);
    // Without this button the Settings answer cannot be given, so resolvePunchLocation opens the
    // settings only after a denial.
    if (m_denied) {
        auto *settings = new QPushButton(QStringLiteral("Open settings"));
        settings->setObjectName(QStringLiteral("punchPromptSettings"));
        workforce_ui::wfSecondaryButton(settings);
        connect(settings, &QPushButton::clicked, this, [this] { done(Settings); });
        actions->addWidget(settings);
    }
    auto *retry = new QPushButton(QStringLiteral("Try again"));
    retry->setObjectName(QStringLiteral("punchPromptRetry"));
    // Enter then chooses another attempt unless another button has the focus.
    retry->setDefault(true);
    workforce_ui::wfPrimaryButton(retry);
    connect(retry, &QPushButton::clicked, this, [this] { done(Retry); });
    actions->addWidget(retry);
    column->addLayout(actions);
}

QCoro::Task<std::optional<PunchLocation>> resolvePunchLocation(QWidget *context, QString action)
{
    QPointer<QWidget> ctx(context);
    // The number of attempts has no limit; the loop ends with coordinates, a closing answer or a
    // context that is no longer shown.
    for (;;) {
        PunchLocation location = co_await capturePunchLocation();
        // Tested before the context, so coordinates are returned even if the widget was closed
        // during the capture.
        if (location.hasCoordinates())
            co_return location;
        if (!stillShown(ctx))
            co_return std::nullopt;
        const int answer = co_await askAboutMissingLocation(ctx, location, action);
        if (answer == MissingLocationPrompt::Settings) {
            // Once this wait ends, the loop captures again at once, without asking first.
            co_await openLocationSettings();
            continue;
        }
        // Retry and Settings are 10 and 11, apart from QDialog's own codes 0 and 1, so a plain
        // accept or reject ends here with no location.
        if (answer != MissingLocationPrompt::Retry)
            co_return std::nullopt;
    }
}
