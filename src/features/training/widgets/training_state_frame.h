#pragma once

// The frame of a training screen: one LoadedStateView (loading, failed with Retry, empty, the
// body, the body not current after a failed reload) inside a workforce page that is rebuilt on
// every render, and the load of its JSON answer.
//
//     auto f = m_frame->fetch([] { return HrmsService::fetchX(); });
//     const std::optional<QJsonObject> a = co_await std::move(f);
//     if (!a) co_return;                        // failed (shown) or overtaken by a newer load
//     ...take the answer...
//     m_frame->succeed(rows, skipped);          // rows 0 shows the empty body
//
//     // render(): the body of the answer on show, or null while loading or failed
//     o.body = m_frame->place(m_frame->shown() ? buildBody() : nullptr);
//     m_frame->show(m_root, o);

#include "features/hrms_client/widgets/workforce_ui.h"

#include <QJsonObject>
#include <QObject>
#include "core/widgets/loaded_state.h"
#include <QPointer>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QScrollArea;
class QVBoxLayout;

namespace training_frame {
// A frameless scrolling area holding content whose pull-down runs reload.
QScrollArea *pullable(QWidget *content, std::function<void()> reload);
} // namespace training_frame

class TrainingStateFrame : public QObject
{
    Q_OBJECT
public:
    // screen owns the frame; name names the state view; loading is a drawn skeleton (taken over).
    TrainingStateFrame(QWidget *screen, const QString &name, QWidget *loading);
    ~TrainingStateFrame() override;

    LoadedStateView *state() const { return m_state; }
    // Loading until the first load has ended too.
    bool loading() const;
    // An answer is on show (its rows or its empty body): the last load's, the one a reload
    // keeps while it runs, or the one kept not current after a reload failed.
    bool shown() const;
    std::optional<QString> failure() const;
    WorkforceScaffold *page() const { return m_page; }

    // Starts a load (a reload of the answer on show); its answer when it is the newest, none
    // when it failed (shown with Retry, or the answer kept not current) or a newer load began.
    QCoro::Task<std::optional<QJsonObject>> fetch(std::function<QCoro::Task<QJsonObject>()> call);
    // The newest load's answer was taken: rows 0 shows the body as the empty state.
    void succeed(qsizetype rows, int skipped = 0);

    // The state view holding body (null while not answered), to go into the page's options.
    QWidget *place(QWidget *body);
    // The state view out of sight, kept by the screen (a tab that is not shown).
    void park();
    // Replaces the page in root with a new one made of options.
    WorkforceScaffold *show(QVBoxLayout *root, const WorkforceScaffold::Options &options);

signals:
    // A phase change (a load begun, answered, failed or timed out): redraw.
    void changed();
    void retryRequested();

private:
    QWidget *m_screen = nullptr;
    QPointer<LoadedStateView> m_state;
    QWidget *m_rows = nullptr;
    QWidget *m_empty = nullptr;
    QPointer<WorkforceScaffold> m_page;
    int m_load = 0;
};
