#pragma once

// The frame of the recruitment pages: a workforce page that checks the user's view right on
// entry (a page the user may not see says so with 403 and loads nothing), loads after the
// first frame while shown, and shows placeholders, a failure with "Try again", or what the
// page builds from its last answer. A failed reload of the view on show keeps that answer
// under the notice that it is not current (unless the page is one record's and the reload
// answered 404: the record is gone); a failed first load or load of another filter shows the
// failure alone, never the rows of an earlier answer. Only the newest load's answer
// is applied.

#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QJsonArray>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QProgressBar;
class QAbstractButton;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class RecruitPage : public QWidget
{
    Q_OBJECT
public:
    bool isLoading() const;
    bool isDenied() const { return m_denied; }
    // The last load's failure, shown alone or over the answer kept not current.
    std::optional<QString> error() const;
    LoadedStateView *state() const { return m_state; }
    // Runs a load; completes once its answer (or failure) is applied or dropped as stale.
    // SameView (Reload, Try again, a pull, after a save) keeps the answer on show while it
    // runs and, when it fails, under the notice; OtherView (a filter or period changed) does
    // not.
    QCoro::Task<> load(LoadedStateView::LoadKind kind = LoadedStateView::LoadKind::SameView);
    QAbstractButton *reloadButton() const { return m_reload; }

    static QString deniedText();

signals:
    void loaded();

protected:
    // module: the HRMS module whose view right the page needs; empty for every employee.
    RecruitPage(const QString &objectName, const QString &title, const QString &subtitle,
                const QString &module, QWidget *parent = nullptr);

    // Resolves the page's own flags before the first load.
    virtual QCoro::Task<> prepare() { co_return; }
    // Fetches; the answer is applied by the returned step, run only for the newest load.
    virtual QCoro::Task<std::function<void()>> fetch() = 0;
    // The body after a good load (an empty state included). A body with the property
    // "recruitKeep" set is kept by the page and shown again later.
    virtual QWidget *content() = 0;
    // Above the body after the first answer (filters); the page keeps it, never deletes it.
    virtual QWidget *filters() { return nullptr; }
    virtual QList<WfStat> stats() const { return {}; }
    // While a reload runs, the last answer stays under a thin progress line (not placeholders).
    virtual bool keepsContentWhileLoading() const { return false; }
    virtual int skeletonRows() const { return 6; }
    virtual int skeletonHeight() const { return 110; }
    // Set in the constructor: the page's floating button and extra actions (before Reload).
    // right: what the button's action needs, as a key of Hrms::resolve ("module.action"); the
    // button shows only once the signed-in user is found to hold it.
    void setFloatingAction(QWidget *fab, const QString &right);
    void addAction(QWidget *action);
    WorkforceScaffold *scaffold() const { return m_scaffold; }

    // Cards stand two a line once the page is at least width wide (one below); the page draws
    // again when a resize crosses it.
    void setTwoColumnsFrom(int width) { m_twoColumnsFrom = width; }
    int columns() const;
    // A scrolling list of the items that reloads the page when pulled down past its top.
    QScrollArea *pullList(const QList<QWidget *> &items, const QMargins &margins, int spacing = 10);
    void resizeEvent(QResizeEvent *event) override;

    // The objects of a list answer; anything else is left out and counted in *skipped.
    static QJsonArray readableItems(const QJsonArray &list, int *skipped);
    // Items of the answer being applied that could not be read, for the note under the list.
    void setSkippedItems(int skipped) { m_skippedItems = skipped; }

    // Draws the page again from what it holds.
    void refresh();
    // Opens the route over the page and loads again once it is closed (while still shown).
    void openThenReload(const QString &route, const QVariantMap &args);
    bool live() const;

private:
    QCoro::Task<> start();
    void buildScaffold();

    LiveState *m_live = nullptr;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    QString m_title;
    QString m_subtitle;
    QList<QWidget *> m_actions;
    QWidget *m_fab = nullptr;
    QString m_fabRight;
    bool m_fabAllowed = false;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_filters;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr;          // what the state shows as its rows: the line and the body
    QProgressBar *m_line = nullptr;     // over the last answer while a reload runs
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_deniedBody;
    QAbstractButton *m_reload = nullptr;
    QString m_module;
    int m_twoColumnsFrom = 0;
    int m_drawnColumns = 0; // columns of the body last drawn
    bool m_started = false;
    bool m_denied = false;
    int m_skippedItems = 0;
    bool m_loadStarted = false;
    bool m_answered = false; // a load has succeeded
    bool m_keeping = false;  // the running load keeps the last answer on show
};
