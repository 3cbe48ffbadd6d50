#pragma once

// Typed input is never discarded without asking. A form makes one LeaveGuard over its widgets;
// whatever the user edits in them marks it changed, and every way out asks "Discard changes?"
// first while it is: the form's Cancel (leave()), the navigator's back, a route change or portal
// switch (replace, pushAndRemoveAll), a sheet's scrim or Escape, and closing the window. An
// untouched form, or one marked clean after a save, closes at once.
//
//     m_leave = new LeaveGuard(this);      // watches the inputs inside this widget
//     connect(cancel, &QPushButton::clicked, this, [this] { m_leave->leave(); });
//     ... after a save: m_leave->markClean(); closeMe();

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

class LeaveGuard : public QObject
{
    Q_OBJECT
public:
    // Watches the input controls inside form now (call watch() again for controls added later).
    explicit LeaveGuard(QWidget *form);
    ~LeaveGuard() override;

    // Connects the user-edit signals of every input control inside root.
    void watch(QWidget *root);

    bool isDirty() const { return m_dirty; }
    // A change the guard cannot see (a file picked, a row added).
    void markDirty();
    // The form holds nothing unsaved (loaded, saved, reset).
    void markClean();
    QWidget *form() const { return m_form; }
    // The question's text for this form (text() when empty).
    void setQuestionText(const QString &text) { m_questionText = text; }
    // The question's title and discard button for this form (title() and "Discard" when empty).
    void setQuestionTitle(const QString &title, const QString &discardLabel = {})
    {
        m_questionTitle = title;
        m_discardLabel = discardLabel;
    }

    // Asks when changed; true when the form may go (nothing typed, or the user discards).
    QCoro::Task<bool> confirm();
    // The form's Cancel: asks when changed, then closes the form's route or sheet (or runs
    // closer when given).
    void leave(std::function<void()> closer = {});

    // The changed guard whose form is widget or lies inside it; null when none.
    static LeaveGuard *dirtyWithin(const QWidget *widget);
    // Every changed guard in the window (or anywhere when window is null).
    static QList<LeaveGuard *> dirtyGuards(const QWidget *window = nullptr);
    // Asks once for all the changed forms inside widget; true when they may go. Marks them clean
    // on discard.
    static QCoro::Task<bool> confirmWithin(QWidget *widget);
    // Closing the window asks first while a form in it holds changes.
    static void guardWindow(QWidget *window);

    // While one lives, nothing asks (a forced sign-out, the end of a session).
    class Bypass
    {
    public:
        Bypass();
        ~Bypass();
        Bypass(const Bypass &) = delete;
        Bypass &operator=(const Bypass &) = delete;
    };
    static bool bypassed();

    // The question's texts.
    static QString title() { return QStringLiteral("Discard changes?"); }
    static QString text()
    {
        return QStringLiteral("What you entered has not been saved. Leave and discard it?");
    }

signals:
    void dirtyChanged(bool dirty);

private:
    void setDirty(bool dirty);
    static QCoro::Task<> leaveTask(QPointer<LeaveGuard> self, std::function<void()> closer);

    QPointer<QWidget> m_form;
    bool m_dirty = false;
    bool m_asking = false;
    QString m_questionText;
    QString m_questionTitle;
    QString m_discardLabel;
};
