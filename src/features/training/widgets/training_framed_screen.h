#pragma once

// The plumbing of a training screen that loads into a TrainingStateFrame: its live state, the
// frame's redraws and Retry, the first load once shown, and its snack messages.

#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class LiveState;
class LoadedStateView;
class TrainingStateFrame;
namespace send {
class SendGuard;
}

class TrainingFramedScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TrainingFramedScreen(QWidget *parent = nullptr);

    virtual QCoro::Task<> load() = 0;
    bool isLoading() const;
    LoadedStateView *loadedState() const;

protected:
    virtual void render() = 0;

    // Takes frame as the screen's own: its phase changes redraw the live screen, its Retry
    // reloads. Then draws, and loads once the constructor has run, when shown and live.
    void startFrame(TrainingStateFrame *frame);
    // Another frame of the screen: its phase changes redraw the live screen, its Retry runs retry.
    void followFrame(TrainingStateFrame *frame, std::function<void()> retry);
    // The header's Reload button, out of use while loading.
    HeaderIconButton *reloadButton(const QString &objectName, std::function<void()> reload);
    // A snack while the screen is live and shown.
    void msg(const QString &text, bool err = false);
    // The guard's notes as snacks (its failure text without "Exception: ").
    void snackNotes(send::SendGuard *guard);

    LiveState *m_live = nullptr;
    TrainingStateFrame *m_frame = nullptr;
};
