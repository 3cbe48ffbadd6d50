/*
 * Keeps one LoadedStateView through all redraws of a screen while the page around it is built
 * anew. fetch() begins a load and hands back its answer, then the caller settles that load with
 * succeed(). For a redraw, place() takes the view out of the old page and fills it, and show()
 * swaps the new page in.
 */
#include "features/training/widgets/training_state_frame.h"

#include "core/app_error.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/training/widgets/training_controls.h"

#include "core/widgets/pull_to_refresh.h"

#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea *training_frame::pullable(QWidget *content, std::function<void()> reload)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // The page's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    pull_to_refresh::attach(scroll, std::move(reload));
    return scroll;
}

TrainingStateFrame::TrainingStateFrame(QWidget *screen, const QString &name, QWidget *loading)
    : QObject(screen), m_screen(screen)
{
    m_rows = state_holder::make(name + QStringLiteral("Rows"));
    m_empty = state_holder::make(name + QStringLiteral("Empty"));
    m_state = new LoadedStateView(m_rows, screen);
    m_state->setObjectName(name);
    m_state->setEmptyWidget(m_empty);
    if (loading)
        m_state->setLoadingWidget(loading);
    m_state->hide();
    connect(m_state, &LoadedStateView::phaseChanged, this, &TrainingStateFrame::changed);
    connect(m_state, &LoadedStateView::retryRequested, this, &TrainingStateFrame::retryRequested);
}

TrainingStateFrame::~TrainingStateFrame()
{
    // After place() the view may have no parent, and then no widget would delete it.
    if (m_state && !m_state->parent())
        delete m_state;
}

// Moves the view under the screen, so deleting the page it sat in does not take it along.
void TrainingStateFrame::park()
{
    m_state->hide();
    m_state->setParent(m_screen);
}

bool TrainingStateFrame::loading() const
{
    return state_holder::loading(m_state);
}

bool TrainingStateFrame::shown() const
{
    // Rows kept on show during a reload count as shown too.
    return state_holder::shown(m_state) || state_holder::reloadRunsOverRows(m_state);
}

std::optional<QString> TrainingStateFrame::failure() const
{
    return state_holder::failure(m_state);
}

// Gives nothing both when the load failed and when a newer load overtook it; only a failure of the
// current load reaches the view.
QCoro::Task<std::optional<QJsonObject>> TrainingStateFrame::fetch(std::function<QCoro::Task<QJsonObject>()> call)
{
    QPointer<TrainingStateFrame> self(this);
    // A frame loads one view (a page's list, or its programme): a load over its answer is a
    // reload of it, which keeps it on show, not current, should it fail.
    const int load = m_state->beginReload();
    // succeed() settles the load noted here, so it has to be called before another fetch() begins.
    m_load = load;
    std::optional<QString> failure;
    QJsonObject answer;
    try {
        auto t = call();
        const QJsonObject a = co_await std::move(t);
        answer = a;
    } catch (const AppError &e) {
        failure = training_kit::failureText(AppError::userText(e.message()));
    } catch (const std::exception &e) {
        failure = training_kit::failureText(app_messages::describeApiError(e));
    }
    // The frame may have been deleted during the wait, so self is tested before any member is
    // touched. Failures pass here too, which keeps an outdated error off the view.
    if (!self || !m_state->isCurrent(load))
        co_return std::nullopt;
    if (failure) {
        m_state->fail(load, *failure);
        co_return std::nullopt;
    }
    co_return answer;
}

void TrainingStateFrame::succeed(qsizetype rows, int skipped)
{
    m_state->succeed(m_load, rows, skipped);
}

QWidget *TrainingStateFrame::place(QWidget *body)
{
    // The state view outlives the pages it sits in.
    m_state->setParent(nullptr);
    // Both holders are emptied, as the previous body may sit in the other one if the phase has
    // changed since.
    state_holder::clear(m_rows);
    state_holder::clear(m_empty);
    // The phase picks the holder, so the load should be settled before this call. A null body
    // leaves both holders empty.
    if (body)
        (m_state->phase() == LoadedStateView::Phase::Empty ? m_empty : m_rows)->layout()->addWidget(body);
    return m_state;
}

// The view must already sit inside the new page through options: it is shown at the end because
// changing its parent hid it, and without a parent it would open as a window of its own.
WorkforceScaffold *TrainingStateFrame::show(QVBoxLayout *root, const WorkforceScaffold::Options &options)
{
    auto *page = new WorkforceScaffold(options, m_screen);
    if (m_page) {
        // Out of the tree at once; deleted later, as a click inside it may be what redraws.
        root->replaceWidget(m_page, page);
        m_page->hide();
        m_page->setParent(nullptr);
        m_page->deleteLater();
    } else {
        root->addWidget(page);
    }
    m_page = page;
    page->show();
    m_state->show();
    return page;
}
