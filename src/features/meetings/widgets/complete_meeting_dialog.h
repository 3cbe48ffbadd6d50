#pragma once

// "Complete Meeting": the meeting notes, an AI tidy of them with one level of undo, and the AI's
// suggested next follow-up as a tick box. Sends nothing itself but the tidy request.

#include "features/meetings/models/meeting_ai.h"

#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

struct CompleteMeetingResult
{
    QString notes;                       // trimmed, never empty
    std::optional<CrmAiSummary> summary; // only with a next date and the box ticked
};

// What the dialog holds: kept for the meeting until its completion has gone through, so that
// a cancelled dialog, location question or failed send loses nothing.
struct CompleteMeetingDraft
{
    QString notes;
    std::optional<QString> before; // the notes before the AI tidied them
    std::optional<CrmAiSummary> summary;
    bool ticked = true;
};

class CompleteMeetingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CompleteMeetingDialog(qint64 meetingId, QWidget *parent = nullptr);

    // Set once CONTINUE closed the dialog.
    std::optional<CompleteMeetingResult> outcome() const { return m_result; }

    QCoro::Task<> tidy();
    void undo();
    void submit();
    // Closes, keeping what was entered for the next opening.
    void reject() override;

    CompleteMeetingDraft draft() const;
    static void keepDraft(qint64 meetingId, const CompleteMeetingDraft &draft);
    static void dropDraft(qint64 meetingId);
    static std::optional<CompleteMeetingDraft> keptDraft(qint64 meetingId);

private:
    void refresh();

    qint64 m_meetingId = 0;
    QPlainTextEdit *m_notes = nullptr;
    QLabel *m_missing = nullptr;
    QPushButton *m_tidy = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_undo = nullptr;
    QLabel *m_aiMessage = nullptr;
    QFrame *m_suggestion = nullptr;
    QCheckBox *m_tick = nullptr;
    QLabel *m_suggestionText = nullptr;
    QLabel *m_reason = nullptr;
    bool m_tidying = false;
    std::optional<QString> m_before;
    std::optional<CrmAiSummary> m_summary;
    std::optional<CompleteMeetingResult> m_result;
};

// "Call", "WhatsApp", "Message", "Email", "Visit"; anything else "Follow up".
QString followUpChannelLabel(const QString &code);
