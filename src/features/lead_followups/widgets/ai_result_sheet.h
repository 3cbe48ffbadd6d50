#pragma once

// The answer of one stand-alone question to the assistant: a spinner while it runs, the
// failure with "Try again", or the answer as inert rich text (no remote images, links only
// http(s)) with "Regenerate" and "Copy".

#include <QDialog>
#include <QString>
#include <qcoro/qcorotask.h>

class AiRichText;
class LoadedStateView;
class QScrollArea;

class AiResultSheet : public QDialog
{
    Q_OBJECT
public:
    AiResultSheet(const QString &title, const QString &prompt, QWidget *parent = nullptr);

    QString prompt() const { return m_prompt; }
    QString answerText() const { return m_answer; }
    QString errorText() const;
    bool isAsking() const;
    // The answer shown now; null until one came.
    AiRichText *answerView() const { return m_view; }
    LoadedStateView *state() const { return m_state; }

    QCoro::Task<> ask();
    void copy();

private:
    QString m_prompt;
    QString m_answer;
    LoadedStateView *m_state = nullptr;
    QScrollArea *m_scroll = nullptr;
    AiRichText *m_view = nullptr;
};

namespace ai_result_sheet {
// Opens the sheet over context and asks at once; completes when it is closed.
QCoro::Task<> open(QWidget *context, QString title, QString prompt);
} // namespace ai_result_sheet
