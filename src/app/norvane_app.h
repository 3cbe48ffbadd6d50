#pragma once

#include <QWidget>

class Navigator;
class QStackedWidget;
class QTimer;

// The root of the application: the routes, the locale, the text scale, the theme, the
// wrapper around every page (impersonation bar, text selection keeper), and the repaint nudge
// of the window after its first frame and after page changes.
class NorvaneApp : public QWidget
{
    Q_OBJECT
public:
    explicit NorvaneApp(QWidget *parent = nullptr);
    ~NorvaneApp() override;

    Navigator *navigator() const { return m_navigator; }

    // The pause after the last page change before the window is nudged (450 ms).
    void setWakeDelay(int ms);
    // A nudge is waiting for the pause to end.
    bool isWakePending() const;

    // Maximises, shows and focuses the window through the window manager (a plain maximised
    // show when that fails), then nudges it to redraw once, after its first frame.
    void showWindow();
    // Nudges the window once, after it has drawn its first frame (at once when it already has).
    void wakeAfterFirstFrame();

    // Registers every route of the application on nav (also used by tests).
    static void registerRoutes(Navigator &nav);

signals:
    // A repaint nudge of the window has run.
    void windowNudged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wake();
    void stopFirstFrameWatch();

    QStackedWidget *m_stack = nullptr;
    Navigator *m_navigator = nullptr;
    QTimer *m_wakeTimer = nullptr;
    bool m_waking = false;
    bool m_watchingFirstFrame = false;
};
