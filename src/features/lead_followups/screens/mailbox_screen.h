#pragma once

// The mailbox of one portal ("LMS" or "CRM"): Inbox, Sent, Spam and Drafts, each a filtered
// list of mails; a row opens its conversation or mail, and Compose writes a new one.

#include "features/lead_followups/services/mail_service.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace mailbox_routes {
inline const QString lmsMailbox = QStringLiteral("/lms/mailbox");
inline const QString crmMailbox = QStringLiteral("/mailbox");
inline const QString argPortal = QStringLiteral("portal");
} // namespace mailbox_routes

// The rows of one folder, as their mail objects.
class MailRowModel : public QAbstractListModel
{
    Q_OBJECT
public:
    MailRowModel(MailService::Folder folder, const QString &portal, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setRows(QList<QJsonObject> rows);
    void appendRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    void markRead(int row);
    MailService::Folder folder() const { return m_folder; }
    QString portal() const { return m_portal; }

private:
    MailService::Folder m_folder;
    QString m_portal;
    QList<QJsonObject> m_rows;
};

class MailListPage : public QWidget
{
    Q_OBJECT
public:
    MailListPage(MailService::Folder folder, const QString &portal, QWidget *parent = nullptr);

    MailService::Folder folder() const { return m_folder; }
    const MailFilters &filters() const { return m_filters; }
    MailRowModel *model() const { return m_model; }
    LoadedStateView *state() const { return m_state; }
    QLineEdit *searchField() const { return m_search; }
    QPushButton *moreButton() const { return m_more; }
    QString emptyText() const;
    bool isLoading() const { return m_loading; }
    bool hasStarted() const { return m_started; }

    // Loads the first page unless it has loaded before.
    void start();
    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    QCoro::Task<> openRow(int row);

    void setReadFilter(std::optional<bool> value);
    void toggleAttachmentFilter();
    void setDateRange(const QDate &from, const QDate &to);
    void clearDateRange();
    QCoro::Task<> pickDateRange();

private:
    void rebuildChips();
    MailFilters requestFilters() const;

    MailService::Folder m_folder;
    QString m_portal;
    MailFilters m_filters;
    MailFilters m_shownFilters; // of the shown rows, for further pages
    int m_page = 1;
    int m_listLoad = 0; // counts loads of the first page; a further page belongs to one
    bool m_hasMore = false;
    bool m_loading = false;
    bool m_started = false;
    QLineEdit *m_search = nullptr;
    QWidget *m_chips = nullptr;
    MailRowModel *m_model = nullptr;
    QListView *m_list = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_more = nullptr;
};

class MailboxScreen : public QWidget
{
    Q_OBJECT
public:
    explicit MailboxScreen(const QString &portal, QWidget *parent = nullptr);

    QString portal() const { return m_portal; }
    QTabBar *tabs() const { return m_tabs; }
    // The page of a tab (created when the tab is first shown); null before.
    MailListPage *page(int tab) const;
    MailListPage *currentPage() const;
    QPushButton *composeButton() const { return m_compose; }
    // The current tab's underline; it moves to a new tab with the page, over kTabSwitchMs.
    QWidget *tabMarker() const { return m_tabMarker; }
    bool isLoading() const;

    QCoro::Task<> compose();

    // A tab change slides the new page in from the side it lies on, fading in, over this.
    static constexpr int kTabSwitchMs = 300;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTab(int tab);
    void slideIn(QWidget *page, int direction);
    void placeCompose();

    QString m_portal;
    QTabBar *m_tabs = nullptr;
    QWidget *m_tabMarker = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<MailListPage *> m_made;
    int m_shown = -1; // the tab whose page shows
    QWidget *m_body = nullptr; // the page under the frame's bar, beside the rail
    QPushButton *m_compose = nullptr;
};

void registerMailboxRoutes(class Navigator &navigator);
