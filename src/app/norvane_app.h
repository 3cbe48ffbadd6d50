#pragma once

#include <QWidget>

class Navigator;
class QStackedWidget;
class QTimer;

// The root of the application: the routes, the locale, the text scale, the theme, and the
// wrapper around every page (impersonation bar, text selection keeper).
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

    // Registers every route of the application on nav (also used by tests).
    static void registerRoutes(Navigator &nav);

private:
    void wake();

    QStackedWidget *m_stack = nullptr;
    Navigator *m_navigator = nullptr;
    QTimer *m_wakeTimer = nullptr;
    bool m_waking = false;
};
