/*
 * Builds a dialog that puts one fixed prompt to the assistant and shows the reply. The constructor
 * only lays out the widgets; ask() sends the prompt and drives the LoadedStateView through
 * loading, failure or success. ai_result_sheet::open starts the first ask(), and "Regenerate" and
 * "Try again" start later ones. Each run gets a request number from the state view, so that only
 * the current run may change what is shown.
 */
#include "features/lead_followups/widgets/ai_result_sheet.h"

#include "core/async.h"
#include "core/services/assistant_service.h"
#include "core/widgets/dialog_run.h"
#include "features/assistant/widgets/ai_rich_text.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_followups/widgets/lead_send_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

AiResultSheet::AiResultSheet(const QString &title, const QString &prompt, QWidget *parent)
    : QDialog(parent), m_prompt(prompt)
{
    setObjectName(QStringLiteral("aiResultSheet"));
    setWindowTitle(title);
    setMinimumWidth(560);
    setMaximumWidth(720);
    // The sheet takes at most 82% of the parent window's height, 820 of 1000 pixels; without a
    // parent no such limit is set.
    if (parent && parent->window())
        setMaximumHeight(static_cast<int>(parent->window()->height() * 0.82));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 12, 18, 16);
    auto *header = new QHBoxLayout;
    auto *t = new QLabel(QStringLiteral("✨ ") + title, this);
    t->setObjectName(QStringLiteral("aiResultTitle"));
    t->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#004B93;"));
    header->addWidget(t, 1);
    addCloseButton(this, header);
    root->addLayout(header);

    // The spinner while a request runs, the failure with "Try again" (never an earlier
    // answer), or the answer.
    auto *done = new QWidget;
    auto *dv = new QVBoxLayout(done);
    dv->setContentsMargins(0, 0, 0, 0);
    // The answer as the assistant's rich text, selectable, in a scroller.
    m_scroll = new QScrollArea(done);
    m_scroll->setObjectName(QStringLiteral("aiAnswerScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(260);
    dv->addWidget(m_scroll, 1);
    auto *note = new QLabel(QStringLiteral("AI can be wrong — check before you act."), done);
    note->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;"));
    dv->addWidget(note);
    auto *buttons = new QHBoxLayout;
    auto *regen = new QPushButton(QStringLiteral("Regenerate"), done);
    regen->setObjectName(QStringLiteral("aiRegenerate"));
    // The click handler cannot await, so the task is detached; ask() catches the request's
    // standard exceptions itself and shows them in the sheet.
    connect(regen, &QPushButton::clicked, this, [this] { detach(ask()); });
    auto *copyButton = new QPushButton(QStringLiteral("Copy"), done);
    copyButton->setObjectName(QStringLiteral("aiCopy"));
    connect(copyButton, &QPushButton::clicked, this, &AiResultSheet::copy);
    buttons->addStretch(1);
    buttons->addWidget(regen);
    buttons->addWidget(copyButton);
    dv->addLayout(buttons);
    m_state = new LoadedStateView(done, this);
    m_state->setObjectName(QStringLiteral("aiState"));
    m_state->setLoadingText(QStringLiteral("Reading the lead history…"));
    m_state->setRetryText(QStringLiteral("Try again"));
    // The assistant's own limit (180 s) ends a request first.
    m_state->setLoadLimit(std::chrono::seconds(200));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(ask()); });
    root->addWidget(m_state, 1);
}

// The message counts only in the Failed phase; in any other phase the result is empty.
QString AiResultSheet::errorText() const
{
    return m_state->phase() == LoadedStateView::Phase::Failed ? m_state->message() : QString();
}

bool AiResultSheet::isAsking() const
{
    return m_state->phase() == LoadedStateView::Phase::Loading;
}

// May be called again while an earlier run is still waiting: begin() hands out a new request
// number, and the run holding the old one leaves without touching the sheet.
QCoro::Task<> AiResultSheet::ask()
{
    // The sheet can be closed and deleted during the await, so self has to be tested before any
    // member is used afterwards.
    QPointer<AiResultSheet> self(this);
    const int request = m_state->begin();
    QString failure;
    AssistantReply reply;
    try {
        auto asking = AssistantService::ask(m_prompt, {}, true);
        AssistantReply answer = co_await std::move(asking);
        reply = std::move(answer);
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
        failure.remove(QStringLiteral("Exception: "));
        // An empty failure means success further down, so a blank exception text must be replaced
        // or the error would be shown as an empty answer.
        if (failure.trimmed().isEmpty())
            failure = QStringLiteral("Something went wrong. Please try again.");
    }
    // A replaced request's answer is no longer shown.
    if (!self || !m_state->isCurrent(request))
        co_return;
    if (!failure.isEmpty()) {
        m_state->fail(request, failure);
        co_return;
    }
    // Set only on success, so after a later failure answerText() and answerView() still give the
    // previous answer.
    m_answer = reply.text;
    m_view = new AiRichText(reply.text, QColor(0x1E, 0x29, 0x3B));
    m_view->setObjectName(QStringLiteral("aiAnswer"));
    m_scroll->setWidget(m_view); // the earlier answer's view goes with it
    // Comes last, once the new view is in the scroller, so the answer page is not reported ready
    // with the old content.
    m_state->succeed(request, 1);
}

// Copies the reply's text as received, not the rendered rich text.
void AiResultSheet::copy()
{
    QApplication::clipboard()->setText(m_answer);
    SnackBar::show(this, QStringLiteral("Copied"), 1000);
}

// The strings are taken by value so that they live in the coroutine's own frame. A null context
// gives a sheet without a parent.
QCoro::Task<> ai_result_sheet::open(QWidget *context, QString title, QString prompt)
{
    auto *sheet = new AiResultSheet(title, prompt, context ? context->window() : nullptr);
    // The sheet deletes itself on closing, so nothing after the await below may use the pointer.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Detached rather than awaited, so the dialog opens while the request is running and can be
    // closed before the answer comes.
    detach(sheet->ask());
    auto running = dialog_run::run(sheet, context);
    co_await std::move(running);
}
