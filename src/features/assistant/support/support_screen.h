#pragma once

// The support desk: the user's own tickets ("Help & Support"), or the support queue for those
// who work it ("Support Queue", as the server says), filtered and searched; polled every 30 s
// while shown.

#include "features/assistant/support/support_service.h"

#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LoadedStateView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class SupportEmptyState;
class SupportPill;

class SupportScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SupportScreen(QString portal, QWidget *parent = nullptr);
    ~SupportScreen() override;

    // A full load (with the loading state) or a silent one (the poll: rows stay on failure).
    QCoro::Task<> load(bool silent = false);
    QCoro::Task<> poll();
    // The list read again quietly, then the counts (pulling the shown list down).
    QCoro::Task<> pullRefresh();
    QCoro::Task<> openNewTicket();
    QCoro::Task<> openTicket(qint64 id);

    const QList<SupportTicket> &tickets() const { return m_tickets; }
    const SupportMeta &meta() const { return m_meta; }
    QString errorText() const { return m_error; }
    QString title() const;
    QString statusFilter() const { return m_status; }
    QString categoryFilter() const { return m_category; }
    QString priorityFilter() const { return m_priority; }
    void setStatusFilter(const QString &status);
    void setCategoryFilter(const QString &category);
    void setPriorityFilter(const QString &priority);
    void setMineOnly(bool on);
    void setSearch(const QString &text);
    void clearFilters();
    // Whether any filter differs from the default (the search box counts before Enter).
    bool hasFilters() const;
    // The cards built so far (they are built as the list scrolls).
    int builtCards() const;
    static int pollMs();
    static void setPollMs(int ms);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void renderFilters();
    void renderHero();
    void renderCards();
    void buildMoreCards();
    QCoro::Task<> loadMeta();

    QString m_portal;
    SupportMeta m_meta;
    QString m_metaError; // the meta's last load failed: its counts are not known
    QList<SupportTicket> m_tickets;
    QString m_error;
    QString m_status = QStringLiteral("unresolved");
    QString m_category;
    QString m_priority;
    bool m_mine = false;
    bool m_loading = false;
    int m_load = 0;
    QSet<qint64> m_entered; // cards that made their entrance
    QMap<QString, int> m_shownCounts;

    QWidget *m_hero = nullptr;
    ErrorRetryBlock *m_metaFailure = nullptr;
    LoadedStateView *m_state = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_cards = nullptr;
    int m_built = 0;
    QLabel *m_errorBar = nullptr;
    QLineEdit *m_search = nullptr;
    QHBoxLayout *m_pills = nullptr;
    SupportEmptyState *m_empty = nullptr;
    SupportEmptyState *m_failure = nullptr;
    class QStackedWidget *m_body = nullptr;
    QPushButton *m_new = nullptr;
    QTimer *m_timer = nullptr;
};
