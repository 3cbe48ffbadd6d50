#pragma once

// The bank book of one account: every receipt and payment of the account in a period with
// its opening and closing balance, the filters the server applies, and three views of the
// loaded book ("Smart read", the running-balance "Ledger" and a sortable "Table"), with the
// PDF and Excel files of it. Figures are the server's; the screen filters nothing itself.
//
// A failed load hides the earlier rows and leaves the exports off until a load for the filters
// shown has succeeded. The minimum and maximum amounts are read as money: a text that is not
// an amount, or a minimum above the maximum, is refused and nothing is sent.

#include "core/load_guard.h"
#include "features/accounting/bank_book/bank_book_entry.h"
#include "features/accounting/bank_book/bank_book_format.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

struct BankBookDocument;
class BankBookInsightsView;
class BankBookLedgerModel;
class BankBookPeriodBar;
class BankBookTableModel;
class CommonAppBar;
class CompactFilterBar;
class LiveState;
class LoadedStateView;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class ResizableDataTable;
class SearchableDropdown;

class ErrorRetryBlock;
class BankBookDetailScreen : public QWidget
{
    Q_OBJECT
public:
    enum View { SmartRead, Ledger, Table };

    BankBookDetailScreen(const QJsonObject &bank, const QDate &from, const QDate &to,
                         const QString &status, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_error; }
    bank_book::Preset preset() const { return m_preset; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    QString status() const { return m_status; }
    QStringList txnTypes() const { return m_txnTypes; }
    const BankBookReply &book() const { return m_book; }
    QJsonObject bank() const { return m_bank; }
    QString bankId() const;
    QList<QJsonObject> parties() const { return m_parties; }
    bool filtersDirty() const;
    bool isNarrow() const { return m_narrow; }
    int view() const { return m_view; }
    // The view shown: the table falls back to the ledger when narrow.
    int shownView() const;
    std::optional<int> sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    QString title() const;
    QString fileBase() const;

    QToolButton *excelButton() const { return m_excel; }
    QToolButton *pdfButton() const { return m_pdf; }
    LoadedStateView *state() const { return m_state; }
    BankBookInsightsView *insights() const { return m_insights; }
    BankBookLedgerModel *ledgerModel() const { return m_ledgerModel; }
    BankBookTableModel *tableModel() const { return m_tableModel; }
    QTableView *ledgerView() const { return m_ledgerView; }
    ResizableDataTable *table() const { return m_table; }
    QStringList heroTexts() const;

    QCoro::Task<> load();
    void applyPreset(bank_book::Preset preset);
    void setPeriod(const QDate &from, const QDate &to); // a picked period: Custom
    void setTxnType(const QString &type, bool on);
    void setStatus(const QString &status);
    void setPartyType(const QString &type); // empty: all parties
    void setParty(const QString &id);
    void setDealType(const QString &type);
    void setProduct(const QString &id);
    void setMode(const QString &mode);
    void setEnteredBy(const QString &id);
    void clearFilters();
    void setView(int view);
    // A header click on a table column (ascending as the table asks).
    void onSort(int column, bool ascending);
    QCoro::Task<> exportExcel();
    QCoro::Task<> exportPdf();

signals:
    void loadFinished();
    void partiesLoaded();
    void exportFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeTabIndicator(bool animate);
    QWidget *buildHero();
    QWidget *buildFilterBar();
    QWidget *buildViews();
    QWidget *buildEmpty();
    QCoro::Task<> loadParties();
    void refresh();
    void refreshHero(double progress);
    void refreshFilterOptions();
    void refreshViews();
    void fitLedgerRows();
    void refreshActions();
    // The typed amounts as money texts; none (with the reason) when refused.
    std::optional<QPair<QString, QString>> readAmounts(QString *refusal);
    BankBookDocument document() const;

    LiveState *m_live = nullptr;
    LoadGuard m_partyLoads;
    bool m_loading = true;
    bool m_current = false; // the rows belong to the filters shown
    QString m_error;
    QJsonObject m_given, m_bank;
    BankBookReply m_book;
    bank_book::Preset m_preset = bank_book::Preset::Custom;
    QDate m_from, m_to;
    QString m_status;
    QStringList m_txnTypes;
    QString m_partyType, m_party, m_dealType, m_product, m_mode, m_enteredBy;
    QList<QJsonObject> m_parties;
    bool m_partiesLoading = false;
    QString m_partiesFailure; // the last party list's failure, shown under the filters
    ErrorRetryBlock *m_partiesFailureLine = nullptr;
    int m_view = SmartRead;
    std::optional<int> m_sortColumn;
    bool m_sortAscending = true;
    bool m_narrow = false;

    CommonAppBar *m_bar = nullptr;
    QToolButton *m_excel = nullptr;
    QToolButton *m_pdf = nullptr;
    QFrame *m_hero = nullptr;
    QLabel *m_heroTitle = nullptr;
    QLabel *m_heroSub = nullptr;
    QList<QPair<QLabel *, QLabel *>> m_heroStats;
    QFrame *m_noOpening = nullptr;
    QVariantAnimation *m_countUp = nullptr;
    QString m_countKey;
    BankBookPeriodBar *m_periodBar = nullptr;
    QPushButton *m_receipts = nullptr;
    QPushButton *m_payments = nullptr;
    QList<QWidget *> m_filterControls;
    QVBoxLayout *m_filterSlot = nullptr;
    CompactFilterBar *m_filterBar = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_statusBox = nullptr;
    QComboBox *m_partyTypeBox = nullptr;
    QWidget *m_partyBox = nullptr;
    SearchableDropdown *m_partyDrop = nullptr;
    QComboBox *m_dealTypeBox = nullptr;
    QLineEdit *m_dealCode = nullptr;
    QWidget *m_productWrap = nullptr;
    QComboBox *m_productBox = nullptr;
    QWidget *m_modeWrap = nullptr;
    QComboBox *m_modeBox = nullptr;
    QWidget *m_enteredWrap = nullptr;
    SearchableDropdown *m_enteredDrop = nullptr;
    QLineEdit *m_min = nullptr;
    QLineEdit *m_max = nullptr;
    QPushButton *m_clear = nullptr;
    QList<QPushButton *> m_tabs;
    QWidget *m_switcher = nullptr;
    QFrame *m_tabIndicator = nullptr;
    QPropertyAnimation *m_tabSlide = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_views = nullptr;
    BankBookInsightsView *m_insights = nullptr;
    BankBookLedgerModel *m_ledgerModel = nullptr;
    QTableView *m_ledgerView = nullptr;
    QLabel *m_ledgerTitle = nullptr;
    QLabel *m_ledgerPeriod = nullptr;
    BankBookTableModel *m_tableModel = nullptr;
    ResizableDataTable *m_table = nullptr;
    QLabel *m_emptyText = nullptr;
    QLabel *m_emptyHint = nullptr;
    QPushButton *m_emptyClear = nullptr;
};
