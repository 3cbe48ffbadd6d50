/*
 * Joins a training screen to its state frame: the frame's changes redraw the screen, and its retry
 * signal starts the load again. startFrame must set the frame before the loading state is read, by
 * isLoading or by reloadButton.
 */
#include "features/training/widgets/training_framed_screen.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/widgets/header_icon_button.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/training/widgets/training_controls.h"
#include "features/training/widgets/training_state_frame.h"

#include <QPointer>
#include <QTimer>

TrainingFramedScreen::TrainingFramedScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{}

bool TrainingFramedScreen::isLoading() const
{
    return m_frame->loading();
}

LoadedStateView *TrainingFramedScreen::loadedState() const
{
    return m_frame->state();
}

void TrainingFramedScreen::followFrame(TrainingStateFrame *frame, std::function<void()> retry)
{
    connect(frame, &TrainingStateFrame::changed, this, [this] {
        if (m_live->isLive())
            render();
    });
    connect(frame, &TrainingStateFrame::retryRequested, this, std::move(retry));
}

// Draws once straight away, then leaves the first load to the next turn of the event loop, so the
// caller can finish showing the screen; if it is still hidden by then, this load is skipped.
void TrainingFramedScreen::startFrame(TrainingStateFrame *frame)
{
    m_frame = frame;
    followFrame(frame, [this] { detach(load()); });
    render();
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive() && isVisible())
            detach(load());
    });
}

void TrainingFramedScreen::msg(const QString &text, bool err)
{
    if (m_live->isLive() && isVisible())
        workforce_ui::wfSnack(this, text, err);
}

// The guard may report after the screen is destroyed; the QPointer is then null and the note is
// dropped.
void TrainingFramedScreen::snackNotes(send::SendGuard *guard)
{
    guard->setNotifier([guarded = QPointer<TrainingFramedScreen>(this)](
                           const QString &t, send::SendGuard::Tone tone) {
        if (guarded)
            guarded->msg(training_kit::failureText(t), send::toldAsFailure(tone));
    });
}

HeaderIconButton *TrainingFramedScreen::reloadButton(const QString &objectName,
                                                     std::function<void()> reload)
{
    HeaderIconButton *button = WorkforceScaffold::reloadButton(objectName, this, std::move(reload));
    // Read once, at creation: a later change in loading does not update this button by itself.
    button->setEnabled(!isLoading());
    return button;
}
