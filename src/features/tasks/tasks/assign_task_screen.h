#pragma once

// The page on which a user with the right to assign creates a task for one or more people,
// once or on a schedule with a reminder, with AI help: a sentence fills the form (Generate),
// the title is sharpened, or the task broken into steps. It closes with true once created.

#include "features/tasks/tasks/assign_task_form.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace send {
class SendGuard;
}

class AssignTaskScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AssignTaskScreen(QWidget *parent = nullptr);

    QCoro::Task<> loadUsers();
    QCoro::Task<> submit();
    QCoro::Task<> runParse();
    QCoro::Task<> runAssist();
    QCoro::Task<> runSteps();
    QCoro::Task<> openAssigneeSheet();
    // The day-of-month sheet: a grid of the days 1 to 31.
    QCoro::Task<> pickDayOfMonth();

    AssignTaskForm &form() { return m_form; }
    // Applies the form's values to the page after a change from outside the controls.
    void refresh();
    bool isLoadingPeople() const { return m_loadingPeople; }
    QList<AssignableUser> people() const { return m_people; }
    QString aiNote() const;
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QPlainTextEdit *promptField() const { return m_prompt; }
    QPushButton *submitButton() const { return m_submit; }
    QWidget *scheduleBox() const { return m_schedule; }
    QString assigneeTileText() const;

private:
    void readFields();
    void rebuildSchedule();
    void rebuildSelectors();
    QCoro::Task<> showSteps(QStringList steps);
    // An AI suggestion asked with busy set (and the selectors drawn so) while it runs; none
    // when it failed (told in a snack) or the screen has closed.
    QCoro::Task<std::optional<TaskAiSuggestion>> askAi(bool &busy,
                                                        std::function<QCoro::Task<TaskAiSuggestion>()> call);

    AssignTaskForm m_form;
    QList<AssignableUser> m_people;
    int m_skippedPeople = 0; // people of the answer that could not be read
    bool m_loadingPeople = true;
    bool m_parsing = false;
    bool m_assisting = false;
    bool m_stepping = false;
    QString m_note;

    QPlainTextEdit *m_prompt = nullptr;
    QPushButton *m_generate = nullptr;
    QLabel *m_noteLabel = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPushButton *m_sharpen = nullptr;
    QPushButton *m_steps = nullptr;
    QWidget *m_priorityRow = nullptr;
    QPushButton *m_assigneeTile = nullptr;
    QWidget *m_chips = nullptr;
    QWidget *m_recurrenceRow = nullptr;
    QWidget *m_schedule = nullptr;
    QVBoxLayout *m_scheduleLayout = nullptr;
    QPushButton *m_submit = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr; // what was typed, not yet sent
};
