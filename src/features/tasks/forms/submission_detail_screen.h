#pragma once

// One raised request: who raised it and when, its status and decision, and every answer and
// file grouped by the form's sections as they stood when it was raised. While it is pending
// an approver may approve or reject it (never their own request), and whoever raised it may
// withdraw it. It closes with whether it changed the request.

#include "features/tasks/forms/forms_service.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QVBoxLayout;
class QWidget;

namespace send {
class SendGuard;
struct Outcome;
}

class SubmissionDetailScreen : public QWidget
{
    Q_OBJECT
public:
    SubmissionDetailScreen(FormSubmission submission, bool canDecide, QWidget *parent = nullptr);

    QCoro::Task<> decide(bool approve);
    QCoro::Task<> withdraw();
    QCoro::Task<> reload();

    const FormSubmission &submission() const { return m_submission; }
    LoadedStateView *state() const { return m_state; }
    bool changed() const { return m_changed; }
    // The action bar's buttons shown, by text; empty when there is no bar.
    QStringList actionTexts() const;
    // The remarks dialog: the trimmed text, none when cancelled.
    static QCoro::Task<std::optional<QString>> askRemarks(QWidget *context, bool approve,
                                                          QString reference, QString formName);

private:
    void rebuild();
    bool handleBack();
    // After a decision or withdrawal was sent: accepted, the request is drawn again and
    // reloaded and done told; refused or failed, the server's words told.
    QCoro::Task<> settle(send::Outcome outcome, QString done);

    FormSubmission m_submission;
    bool m_canDecide = false;
    bool m_isMine = false;
    bool m_changed = false;
    bool m_decided = false; // a decision or withdrawal was accepted
    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_bar = nullptr;
    QVBoxLayout *m_barLayout = nullptr;
    send::SendGuard *m_send = nullptr;
};
