#pragma once

// The page on which an approver creates a request form or changes one: its name, description,
// category, audience, card icon and whether it is on the forms list, and its ordered questions
// broken into blocks by headings. It closes with true once saved; leaving with unsaved
// changes asks "Leave without saving?"; leaving while a save runs waits for its answer.

#include "features/tasks/forms/form_builder_model.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ElidedLabel;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class LeaveGuard;
class TasksPageBar;

namespace send {
class SendGuard;
}

class FormBuilderScreen : public QWidget
{
    Q_OBJECT
public:
    FormBuilderScreen(std::optional<FormTemplate> edited, FormsMeta meta, QWidget *parent = nullptr);

    bool isDirty() const;
    bool isSaving() const;
    QList<BuilderQuestion> &questions() { return m_questions; }
    form_builder::Settings settings() const;
    QString readyNote() const;
    QLineEdit *nameField() const { return m_name; }
    QCheckBox *activeSwitch() const { return m_active; }

    QCoro::Task<> addQuestion(bool heading);
    QCoro::Task<> editQuestion(int index);
    void removeQuestion(int index);
    void moveQuestion(int from, int to);
    QCoro::Task<> addMany();
    QCoro::Task<> save();
    // Cancel, or a back while dirty.
    QCoro::Task<> leave();
    // Redraws after a change of the questions from outside the controls.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<FormChoice> types() const;
    QList<FormChoice> audiences() const;
    QList<FormChoice> categories() const;
    QRgb accent() const;
    void rebuildQuestions();
    void rebuildDetails();
    bool handleBack();

    std::optional<FormTemplate> m_edited;
    FormsMeta m_meta;
    QList<BuilderQuestion> m_questions;
    QString m_category = QStringLiteral("HR");
    QString m_icon = QStringLiteral("description");
    QString m_audience = QStringLiteral("ALL");
    QString m_openedAs;
    bool m_leaveAfterSave = false;

    TasksPageBar *m_bar = nullptr;
    ElidedLabel *m_introTitle = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QComboBox *m_categoryBox = nullptr;
    QComboBox *m_audienceBox = nullptr;
    QLabel *m_audienceNote = nullptr;
    QWidget *m_iconGrid = nullptr;
    QCheckBox *m_active = nullptr;
    QLabel *m_activeNote = nullptr;
    QLabel *m_previewName = nullptr;
    QLabel *m_previewDescription = nullptr;
    QLabel *m_previewCount = nullptr;
    QLabel *m_previewTile = nullptr;
    QLabel *m_previewLock = nullptr;
    QLabel *m_previewArrow = nullptr;
    QFrame *m_activeTile = nullptr;
    QRgb m_tone = 0; // the colour the actions were last drawn in
    QLabel *m_questionsTitle = nullptr;
    QList<QWidget *> m_questionActions; // Question, Heading and paste: shown once there are entries
    QWidget *m_questionRows = nullptr;
    QVBoxLayout *m_questionLayout = nullptr;
    QLabel *m_ready = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QBoxLayout *m_columns = nullptr; // side by side from 1000 wide, else one column
    QVBoxLayout *m_left = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_previewCard = nullptr;
    QLabel *m_introTile = nullptr;
    QBoxLayout *m_barLayout = nullptr; // the ready note above the buttons below 560 // follows the signature: a route change or closing asks
};
