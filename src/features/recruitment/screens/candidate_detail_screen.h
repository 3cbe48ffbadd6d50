#pragma once

// A candidate's own record: who they are, the posting, the stage with a move to another stage
// (for users who may edit candidates), and the resume.

#include "features/recruitment/screens/recruit_page.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace send {
class SendGuard;
}

class LeaveGuard;
class QPlainTextEdit;
class QPushButton;
class SearchableDropdown;

class CandidateDetailScreen : public RecruitPage
{
    Q_OBJECT
public:
    explicit CandidateDetailScreen(const QJsonObject &candidate, QWidget *parent = nullptr);

    const QJsonObject &candidate() const { return m_candidate; }
    // Sends the stage move; completes once the answer is shown and the record reloaded.
    QCoro::Task<> moveTo(QString stage);
    // Sends the notes typed (with the stage and referrer as they stand).
    QCoro::Task<> saveNotes();

protected:
    QCoro::Task<> prepare() override;
    QCoro::Task<std::function<void()>> fetch() override;
    QWidget *content() override;

private:
    QWidget *interviewRow(const QJsonObject &interview);
    // The notes editor: made once, so that what is typed outlives a reload.
    QWidget *notesBox();
    void act(int which, const QJsonObject &interview);
    QCoro::Task<> reloadEmployees();

    QJsonObject m_candidate;
    QJsonArray m_interviews;
    QJsonArray m_employees;
    QString m_employeesFailure; // their last load failed: no panel dialog of nobody
    bool m_canEdit = false;
    class QObject *m_guardHolder = nullptr;
    QPointer<QWidget> m_notesBox;
    QPlainTextEdit *m_notes = nullptr;
    QString m_notesLoaded; // the notes as last loaded into the editor
    QPushButton *m_saveNotes = nullptr;
    LeaveGuard *m_notesLeave = nullptr;
    send::SendGuard *m_notesGuard = nullptr;
};
