#pragma once

// The one loaded-state block of every list and detail: loading, failed with Retry, empty, the
// rows, or the rows not current. Its rules:
// - a load of another view (a first load, another page, filter, period or person) that fails
//   never shows the rows of an earlier answer as its own: they are hidden behind the failure
//   until a load succeeds;
// - a reload of the view on show (a refresh, Try again) keeps its rows on show while it runs
//   (or behind the loading state, where the view asks for it); when it fails they stay, or
//   come back, under a notice that they are not current, with Try again;
// - nothing spins forever: a load that neither succeeds nor fails within the limit fails;
// - the newest load wins: an answer to an older begin() is dropped;
// - items of an answer that could not be read are counted and the count is shown;
// - the view is as tall as the page on show (the failure, the spinner, the rows), never as the
//   tallest of its pages; the page around it keeps its scroll place while the answer is away (a
//   load or failure of another view leaves it too short to hold it) and takes it back, as far
//   as the next answer reaches, when one shows, unless its reader scrolled meanwhile.
//
//     const int load = m_state->begin();            // spinner over the list
//     try { rows = co_await Service::fetch(...); }
//     catch (const std::exception &e) { if (self) m_state->fail(load, e); co_return; }
//     if (!self || !m_state->isCurrent(load)) co_return;
//     m_model->setRows(rows.items);
//     m_state->succeed(load, rows.items.size(), rows.skipped);
//
// A refresh of the same view starts with beginReload() instead of begin().
// Connect retryRequested() to the load (it is the same view again).

#include <QList>
#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <exception>

class AppLoader;
class ErrorRetryBlock;
class QFrame;
class QLabel;
class QPixmap;
class QPushButton;
class QScrollBar;
class QStackedLayout;
class QVBoxLayout;
class QTimer;

class LoadedStateView : public QWidget
{
    Q_OBJECT
public:
    // Stale: the last good rows on show under the notice that the reload of them failed.
    enum class Phase { Idle, Loading, Failed, Empty, Rows, Stale };
    Q_ENUM(Phase)
    // What a load asks for: another view than the one on show, or the same one again.
    enum class LoadKind { OtherView, SameView };
    Q_ENUM(LoadKind)

    // content shows the rows; the view takes it over.
    explicit LoadedStateView(QWidget *content, QWidget *parent = nullptr);

    // The longest a load may run before it counts as failed.
    static constexpr std::chrono::seconds kLoadLimit{90};
    void setLoadLimit(std::chrono::milliseconds limit);

    void setEmptyText(const QString &text);
    // A drawn empty state in place of the text; the view takes it over.
    void setEmptyWidget(QWidget *empty);
    void setLoadingText(const QString &text);
    // A drawn loading state (a skeleton) in place of the spinner; the view takes it over.
    void setLoadingWidget(QWidget *loading);
    // A heading over the failure's message ("Couldn't load report"); none by default.
    void setFailureTitle(const QString &title);
    QString failureTitle() const;
    // A drawn icon over the failure (a padlock for a refusal) in place of the error icon.
    void setFailureIcon(const QPixmap &icon);
    // A load started over shown rows keeps them on show until it ends (a day stepped on a
    // dashboard); a failure still hides them. Off by default: a load shows the spinner.
    void setKeepsRowsWhileLoading(bool on);
    // A reload of the same view shows the loading state in place of its rows while it runs (a
    // queue whose every load animates); when it fails the rows come back under the notice.
    // Off by default: a reload keeps its rows on show.
    void setReloadShowsLoading(bool on);
    // The room around the notice over rows not current: by default it stands clear of the
    // view's edges (rows that run edge to edge); a view whose rows bring their own side
    // padding keeps the notice as far in from the page's edges.
    void setNoticeMargins(const QMargins &margins);
    // A view of one record: a failed reload whose answer is 404 (the record is gone) shows the
    // failure alone, never the record under the notice. Off by default: a list's route that
    // answers 404 says nothing of its rows.
    void setNotFoundEndsRecord(bool on);
    // Retry is shown by default; a view whose host cannot load again hides it.
    void setRetryVisible(bool visible);
    // The failure's icon (a Material name) and the Retry button's text, where a screen has its own.
    void setFailureIcon(const QString &iconName);
    void setRetryText(const QString &text);
    // The workforce screens' failure: a cloud-off icon, "Could not load this" and "Try again".
    void setCloudFailureLook();

    // Starts a load of another view (or a first load) and returns its number; every earlier
    // load is dropped.
    int begin();
    // A load of the given kind. SameView over rows of an answer of the view (on show, fresh or
    // not current, or held behind the loading state of a reload) keeps them; its failure shows
    // them under the notice. Over no rows it is a plain begin().
    int begin(LoadKind kind);
    int beginReload() { return begin(LoadKind::SameView); }
    // A load of the view named by key (its filter, period, person, page): the same view again
    // when the key is the one of the last answered load, another view otherwise.
    int beginView(const QString &viewKey);
    bool isCurrent(int load) const { return load == m_load && m_phase == Phase::Loading; }
    // The load's answer: rows (or empty when rowCount is 0); skipped items are counted aloud.
    void succeed(int load, qsizetype rowCount, int skipped = 0);
    // The load failed: the message and Retry, never the earlier rows; a failed reload of the
    // same view keeps them, not current (Stale).
    void fail(int load, const QString &message);
    void fail(int load, const std::exception &error);
    // As fail(load, message), with the answer's HTTP status (0 when there was none).
    void fail(int load, const QString &message, int status);
    // A change of the shown rows without a load (a filter applied in memory); rows not current
    // stay so.
    void setRowCount(qsizetype rowCount);
    // A further page of the shown answer changed the count of unreadable items.
    void setSkipped(int skipped);

    Phase phase() const { return m_phase; }
    // One of four values by the phase: loading (idle included), failed, empty, or rows (not
    // current included); a screen's page number for tests and callers.
    template <typename T> T byPhase(T loading, T failed, T empty, T rows) const
    {
        switch (m_phase) {
        case Phase::Idle:
        case Phase::Loading:
            return loading;
        case Phase::Failed:
            return failed;
        case Phase::Empty:
            return empty;
        case Phase::Rows:
        case Phase::Stale:
            return rows;
        }
        return loading;
    }
    // The rows are on show: an answer's, ones not current, or ones a reload keeps while it runs.
    bool showsRows() const;
    // An answer is on show: its rows (current, kept or not current) or its empty page.
    bool showsAnswer() const { return showsRows() || m_phase == Phase::Empty; }
    QString message() const { return m_message; }
    int skipped() const { return m_skipped; }
    QWidget *content() const { return m_content; }

    // "1 item could not be read and is not shown." / "3 items ...".
    static QString skippedText(int skipped);
    static QString timeoutText();
    // The notice over rows not current: "Not current: the last load failed".
    static QString staleText();
    // The HTTP status a failure carries (an AppError's), 0 when none.
    static int statusOf(const std::exception &error);
    static int statusOf(const std::exception_ptr &error);

signals:
    void phaseChanged(LoadedStateView::Phase phase);
    void retryRequested();

private:
    void setPhase(Phase phase);
    void makeStaleNotice();
    void keepScrollPlaces();
    void restoreScrollPlaces();
    void dropScrollPlaces();

    QWidget *m_content = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loadingPage = nullptr;
    AppLoader *m_loader = nullptr;
    QLabel *m_loadingLabel = nullptr;
    ErrorRetryBlock *m_error = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_emptyWidget = nullptr;
    QWidget *m_loadingWidget = nullptr;
    QWidget *m_rowsPage = nullptr;
    QLabel *m_skippedNote = nullptr;
    QFrame *m_staleNotice = nullptr;
    QVBoxLayout *m_staleBox = nullptr;
    QMargins m_noticeMargins;
    QLabel *m_staleMessage = nullptr;
    QPushButton *m_staleRetry = nullptr;
    QTimer *m_limit = nullptr;
    // The scroll places of the pages around the view, taken as its rows went away.
    struct KeptPlace
    {
        QPointer<QScrollBar> bar;
        int value = 0;
        QMetaObject::Connection moved;
    };
    QList<KeptPlace> m_keptPlaces;
    QList<QPointer<QObject>> m_puttingBack; // places being put back while the answer lays out
    Phase m_phase = Phase::Idle;
    QString m_message;
    int m_load = 0;
    int m_skipped = 0;
    bool m_keepsRows = false;
    bool m_reloadShowsLoading = false;
    bool m_notFoundEnds = false;
    bool m_reloadKeeps = false; // the running load is a reload over rows of the view
    bool m_staleShown = false;
    QString m_pendingKey;  // the key of the running load, when it has one
    QString m_answeredKey; // the key of the rows on show
    bool m_pendingKeyed = false;
    bool m_answeredKeyed = false;
};
