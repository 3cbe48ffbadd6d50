#pragma once

// Asks for one name (a new organisation, a new name for one, a new sub-role) and runs the
// caller's action with the trimmed text. A blank name does nothing; the dialog closes only
// when the action reports success, so a refused name stays in the field for another try.

#include <QDialog>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLineEdit;
class QPushButton;

class NameEntryDialog : public QDialog
{
    Q_OBJECT
public:
    struct Options
    {
        QString objectName;
        QString title;
        QString label;
        QString hint;
        QString icon;
        QString initial;
        QString actionText;
        // Runs with the trimmed name; true closes the dialog.
        std::function<QCoro::Task<bool>(QString)> action;
    };

    explicit NameEntryDialog(Options options, QWidget *parent = nullptr);

    // While busy the main button shows a spinner mark and cannot be pressed.
    void setBusy(bool busy);
    // Cancel, Escape and a click beside it ask first when a name was typed.
    void reject() override;

    // Shows the dialog over context's window and waits until it closes; true when the action
    // succeeded.
    static QCoro::Task<bool> ask(QWidget *context, Options options,
                                 std::function<void(NameEntryDialog *)> onShown = {});

private:
    QCoro::Task<> submit();

    Options m_options;
    QLineEdit *m_field = nullptr;
    LeaveGuard *m_leave = nullptr;
    QPushButton *m_main = nullptr;
    QWidget *m_spinner = nullptr;
    bool m_busy = false;
    bool m_running = false;
};
