#pragma once

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/theme/core_tokens.h"

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// A floating message over the anchor's window: one per window, a new one replaces the one
// shown unless that one holds the next (it then waits its turn). It closes by itself after its
// duration. Texts are shown as plain text.
// Tests find it by objectName "snackBar" and read the label "snackBarText".
class SnackBar : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Info, Success, Error, Warning };
    Q_ENUM(Kind)
    enum class Position { Bottom, Top };
    Q_ENUM(Position)

    struct Options
    {
        Kind kind = Kind::Info;
        int durationMs = tokens::snackDefaultMs; // 0 or less: stays until dismissed
        QString actionLabel;                     // a button at the end, when given with onAction
        std::function<void()> onAction;
        QString title; // a bold line above the text
        QIcon icon;
        QColor background; // overrides the kind's colours when valid
        QColor foreground;
        QColor actionColor; // the action's text colour when valid
        Position position = Position::Bottom;
        int maxWidth = 0; // 0: the theme's width
        int margin = -1;  // distance from the window's edges; -1: the theme's margin
        bool holdsNext = false; // a later message waits until this one has closed
    };

    static SnackBar *show(QWidget *anchor, const QString &text,
                          int durationMs = tokens::snackDefaultMs, const QString &actionLabel = {},
                          std::function<void()> onAction = {});
    static SnackBar *show(QWidget *anchor, const QString &text, Kind kind,
                          int durationMs = tokens::snackDefaultMs);
    // Shows text over anchor's window; nothing (null) without an anchor. Over a message that
    // holds the next, the new one shows once that has closed (the newest waiting one wins).
    static SnackBar *show(QWidget *anchor, const QString &text, const Options &options);

    // The snack bar shown over anchor's window, or null.
    static SnackBar *current(const QWidget *anchor);
    // Closes the snack bar over anchor's window, if any.
    static void hideCurrent(const QWidget *anchor);
    // Closes every snack bar of the application.
    static void hideAll();
    // A bar at the foot of a page (a form's Cancel / Save row): a message at the bottom of
    // the window stands above it while it is on show. A message never lies over a button near
    // the window's foot either, marked or not.
    static void keepClear(QWidget *bar);

    QString text() const;
    Kind kind() const { return m_options.kind; }
    // Closes it now.
    void dismiss();

signals:
    void dismissed();
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &text, const Options &options);
    void appear();
    void setPartNamesFound(bool found);
    void place();
    // The top of box moved up until it covers no foot bar and no button at the window's foot.
    int clearOfTheFoot(QWidget *window, QRect box, int margin) const;
    QColor backgroundColor() const;
    QColor foregroundColor() const;

    Options m_options;
    QLabel *m_text = nullptr;
    QPushButton *m_action = nullptr;
    QTimer *m_timer = nullptr;
    bool m_dismissed = false;
    QPointer<SnackBar> m_next; // waiting for this one to close
};
