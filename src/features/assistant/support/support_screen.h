#pragma once

// The support desk: the user's own tickets, or the support queue for those who work it,
// filtered by state and searched; polled every 30 s while shown.

#include "features/assistant/support/support_service.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class SupportScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SupportScreen(QString portal, QWidget *parent = nullptr);
    ~SupportScreen() override;

    // A full load (with the loading state) or a silent one (the poll: rows stay on failure).
    QCoro::Task<> load(bool silent = false);
    QCoro::Task<> poll();
    QCoro::Task<> openNewTicket();
    QCoro::Task<> openTicket(qint64 id);

    const QList<SupportTicket> &tickets() const { return m_tickets; }
    const SupportMeta &meta() const { return m_meta; }
    QString errorText() const { return m_error; }
    QString statusFilter() const { return m_status; }
    void setStatusFilter(const QString &status);
    void setSearch(const QString &text);
    static int pollMs();
    static void setPollMs(int ms);

private:
    void render();
    QCoro::Task<> loadMeta();

    QString m_portal;
    SupportMeta m_meta;
    QList<SupportTicket> m_tickets;
    QString m_error;
    QString m_status = QStringLiteral("unresolved");
    bool m_loading = false;
    int m_load = 0;

    LoadedStateView *m_state = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_errorBar = nullptr;
    QLabel *m_counts = nullptr;
    QLineEdit *m_search = nullptr;
    QCheckBox *m_mine = nullptr;
    QButtonGroup *m_filters = nullptr;
    QPushButton *m_new = nullptr;
    QTimer *m_timer = nullptr;
};
