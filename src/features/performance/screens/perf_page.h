#pragma once

// The frame of the simpler performance screens: a workforce page that draws its initial state,
// loads after the first frame while still shown, and shows placeholders, the failure (the
// server's text) with a retry, an empty view or what the screen builds from its load; a failed
// reload keeps what it built under the notice that it is not current.

#include "core/widgets/loaded_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <QPointer>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct WfStat;
class LiveState;
class QLineEdit;
class QVBoxLayout;
class WorkforceScaffold;
namespace send {
class SendGuard;
struct Outcome;
}

class PerfPage : public QWidget
{
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    // The last load's failure, shown alone or over the content kept not current.
    std::optional<QString> error() const { return m_error; }
    // Runs the screen's load; the newest load wins. A reload of the view on show (a refresh,
    // Try again, back to the page, after a save) keeps the content on show while it runs, and
    // when it fails keeps it under the notice that it is not current. A load of another view
    // (another cycle or department) shows placeholders, and its failure the failure alone:
    // what is held stays in memory, hidden until a load succeeds.
    QCoro::Task<> load(LoadedStateView::LoadKind kind = LoadedStateView::LoadKind::SameView);

signals:
    void loaded();

protected:
    PerfPage(const QString &objectName, const QString &title, const QString &subtitle,
             QWidget *parent = nullptr);

    // Fetches and stores the screen's records; throws on failure.
    virtual QCoro::Task<> fetch() = 0;
    // True when there is something to show.
    virtual bool hasContent() const = 0;
    // The loaded body (inside a scroll area).
    virtual QWidget *content() = 0;
    virtual QWidget *emptyView() = 0;
    virtual QList<QWidget *> actions() { return {}; }
    // Controls over the content (pickers, tabs), also shown when it is empty. A screen may
    // hand back the same widget each time (a search field keeps its focus); it is kept.
    virtual QWidget *toolbar() { return nullptr; }
    // The page header's figures.
    virtual QList<WfStat> stats();
    virtual QWidget *floatingAction() { return nullptr; }
    // True when content() scrolls itself (a lazily built grid); otherwise it is put in a
    // scroll area. Either way pulling it down past its top loads again.
    virtual bool contentScrolls() const { return false; }

    void render();
    // Draws only the rows again (a search or a filter changed), the page, its toolbar and
    // header staying; the whole page while the load's state shows no rows.
    void renderRows();
    // Shows text in the search field (quietly), draws the rows again and, when the field had
    // the focus, keeps it there with its caret, so typing goes on. The field may be null.
    void renderKeepingField(QLineEdit *field, const QString &text);
    LiveState *live() const { return m_live; }
    // An answer of the view on show is on show (kept while a reload runs and after a failed
    // one): its counts may be told, outside the content too.
    bool answerOnShow() const { return !rowsBare(); }
    // The load a fetch runs for; a fetch stores nothing once a newer load has started.
    int fetchRun() const { return m_run; }
    bool superseded(int run) const { return run != m_run; }
    // The answer of fetching, awaited for the load run; none when the screen closed or a newer
    // load started meanwhile (the fetch then stores nothing).
    template <typename T> QCoro::Task<std::optional<T>> answerFor(int run, QCoro::Task<T> fetching)
    {
        QPointer<QObject> self(this);
        T answer = co_await std::move(fetching);
        if (!self || superseded(run))
            co_return std::nullopt;
        co_return answer;
    }

private:
    bool rowsBare() const;
    QWidget *buildRows();

    LiveState *m_live = nullptr;
    QPointer<QWidget> m_rowsSlot;
    bool m_rowsSlotBare = true; // the slot was drawn with none of the content
    QPointer<QWidget> m_bar;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    QString m_title;
    QString m_subtitle;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_heldIsShown = true;   // what is held belongs to the view on show
    bool m_heldAnswered = false; // ... and is an answer to a load of it
    bool m_stale = false;        // the failure keeps the held content on show, not current
    int m_run = 0;
};

namespace perf_page {
QString text(const QJsonObject &o, const char *key);
std::optional<qint64> id(const QJsonValue &value);
// The cycle chosen at opening: first running today (when runningFirst), else first ACTIVE,
// else the first; none without cycles.
std::optional<qint64> chooseCycle(const QJsonArray &cycles, bool runningFirst);
// The send guard of a performance screen: locks locked while a send runs, its texts in the
// screen's snack ("No answer from the server in time: <what> may or may not have been <done>.").
send::SendGuard *sendGuard(QWidget *screen, QWidget *locked, const QString &what,
                           const QString &done);
// A save's outcome on a screen still open: true when it went through. An ignored send (one
// already running) changes nothing; otherwise saving ends, and a failed one draws the page
// again.
bool saveWent(const send::Outcome &sent, bool &saving, const std::function<void()> &render);
// Puts page in place of the one on show in root (hidden, deleted later), or adds it when
// there is none yet; page is then the one on show.
void showPage(QVBoxLayout *root, WorkforceScaffold *&shown, WorkforceScaffold *page);
} // namespace perf_page
