#pragma once

// The journal desk: "Open Balances" (deals still carrying a balance due or an excess, where a
// maker raises a journal entry) and "Entries" (the raised entries by status, where a checker
// other than the maker approves or rejects them), under a summary strip. Every figure is the
// server's; the desk filters by asking again, formats, and decides which actions a card
// offers from the journal meta.

#include "core/load_guard.h"
#include "features/accounting/journal/journal_record.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class ErrorRetryBlock;
class LiveState;
class LoadedStateView;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class JournalEntriesScreen : public QWidget
{
    Q_OBJECT
public:
    enum Tab { BalancesTab = 0, EntriesTab = 1 };
    // MessagePage: no access; FailedPage: the meta failed, with Retry.
    enum Page { LoadingPage = 0, MessagePage = 1, DeskPage = 2, FailedPage = 3 };

    explicit JournalEntriesScreen(QWidget *parent = nullptr);
    ~JournalEntriesScreen() override;

    // Any of the three loads still running.
    bool isLoading() const;
    bool isMetaLoading() const { return m_metaLoading; }
    bool isEntriesLoading() const { return m_entriesLoading; }
    bool isBalancesLoading() const { return m_balancesLoading; }
    int page() const;
    int currentTab() const;
    void setCurrentTab(int tab);
    bool isWide() const { return m_wide; }

    const journal::Meta &meta() const { return m_meta; }
    std::optional<QString> metaError() const { return m_metaError; }
    const QList<QJsonObject> &entries() const { return m_entries; }
    const QJsonObject &entrySummary() const { return m_entrySummary; }
    const QList<QJsonObject> &balances() const { return m_balances; }
    const QJsonObject &balanceSummary() const { return m_balanceSummary; }
    QString statusFilter() const { return m_statusFilter; }
    // The chip tap: sets the status filter and reloads the entries.
    void setStatusFilter(const QString &code);
    QString tabText(int tab) const;
    // The summary strip's tiles by label, in order, and its column count.
    QStringList tileLabels() const;
    int stripColumns() const { return m_stripColumns; }

    // Loads; the newest request of each wins.
    QCoro::Task<> loadMeta();
    QCoro::Task<> loadEntries();
    QCoro::Task<> loadBalances();
    // Both lists together (and the meta again when it failed).
    QCoro::Task<> refreshAll();

    QCoro::Task<> openDetail(QJsonObject entry);
    QCoro::Task<> approve(QJsonObject entry);
    QCoro::Task<> reject(QJsonObject entry);
    QCoro::Task<> openSettle(QJsonObject balance);

signals:
    void entriesLoaded();
    void balancesLoaded();
    void metaLoaded();
    void decisionFinished();
    void settleFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Sends the decision on an entry, then reloads or tells the refusal (on the card too). The
    // refusal's text when the entry is still to be decided (refused, failed, or a time-out the
    // check found undecided); none when it went, or may have.
    QCoro::Task<std::optional<QString>> sendDecision(QJsonObject entry, bool approving,
                                                     QString text, QString doneText,
                                                     QString failText);
    QWidget *buildStrip();
    QWidget *buildEntriesTab();
    QWidget *buildBalancesTab();
    void showPage();
    void refreshTabs();
    void refreshStrip();
    void layoutStrip();
    void refreshChips();
    void refreshBalanceFilters();
    void rebuildEntryCards();
    void rebuildBalanceRows();
    QWidget *entryCard(const QJsonObject &entry);
    QWidget *balanceCard(const QJsonObject &record);
    QWidget *balanceTable();
    QWidget *openAmount(const QJsonObject &record, bool big, QWidget *parent);
    QWidget *settleCell(const QJsonObject &record, QWidget *parent);
    void snack(const QString &text, bool error = false);
    void setWide(bool wide);
    int inset() const;

    LiveState *m_live = nullptr;
    LoadGuard m_metaLoads;
    LoadGuard m_entryLoads;
    LoadGuard m_balanceLoads;
    send::SendGuard *m_decide = nullptr;

    // Meta.
    journal::Meta m_meta;
    bool m_metaLoading = true;
    std::optional<QString> m_metaError;
    bool m_metaDenied = false;

    // Entries.
    QList<QJsonObject> m_entries;
    QJsonObject m_entrySummary;
    // A summary of an answer is held (kept after a failed reload of the same view); without
    // one the strip, chip and tabs tell no figure.
    bool m_entriesAnswered = false;
    bool m_entriesLoading = true;
    QString m_statusFilter = journal::kAll;
    QString m_entriesSearch;
    QTimer *m_entriesDebounce = nullptr;

    // Open balances.
    QList<QJsonObject> m_balances;
    QJsonObject m_balanceSummary;
    bool m_balancesAnswered = false;
    bool m_balancesLoading = true;
    QString m_balancesSearch;
    QString m_dealType;
    QString m_direction;
    QString m_bucket;
    QString m_maxAmount;
    QTimer *m_balancesDebounce = nullptr;

    bool m_wide = true;
    int m_stripColumns = 0;

    CommonAppBar *m_bar = nullptr;
    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_messageText = nullptr;
    ErrorRetryBlock *m_metaFailure = nullptr;
    QWidget *m_strip = nullptr;
    QGridLayout *m_stripGrid = nullptr;
    QList<QWidget *> m_tiles;
    QStackedWidget *m_tabs = nullptr;

    QLineEdit *m_entriesSearchField = nullptr;
    QList<QPushButton *> m_statusChips;
    LoadedStateView *m_entriesState = nullptr;
    QWidget *m_entriesList = nullptr;
    QVBoxLayout *m_entriesLayout = nullptr;
    QLabel *m_entriesEmptyText = nullptr;

    QLineEdit *m_balancesSearchField = nullptr;
    QList<QPushButton *> m_amountChips;
    QList<QPushButton *> m_dealTypeSegments;
    QList<QPushButton *> m_directionSegments;
    QComboBox *m_bucketBox = nullptr;
    LoadedStateView *m_balancesState = nullptr;
    QWidget *m_balancesList = nullptr;
    QVBoxLayout *m_balancesLayout = nullptr;
};
