#pragma once

// The party ledger ("/ledger"): every party's ledger comes in one answer, grouped by party
// type and name; the user picks a type and a name and reads that account's lines with its
// Total and Closing Balance, and can write them as a PDF or a workbook into the documents
// folder. The "Account Statement" action opens the account statement.

#include "features/accounting/ledger/ledger_book.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class LedgerLinesModel;
class LiveState;
class LoadedStateView;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTableView;

class LedgerScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LedgerScreen(QWidget *parent = nullptr);
    ~LedgerScreen() override;

    // Loads every ledger; the newest load wins. A picked account that the answer still holds
    // stays picked.
    QCoro::Task<> loadLedger();
    // Write the picked account's file into the documents folder and open it; the path
    // written, empty when nothing was (the failure is shown).
    QCoro::Task<QString> exportPdf();
    QCoro::Task<QString> exportExcel();

    const LedgerBook &book() const { return m_book; }
    LoadedStateView *state() const { return m_state; }
    LedgerLinesModel *linesModel() const { return m_lines; }
    QComboBox *typePicker() const { return m_typePicker; }
    QComboBox *namePicker() const { return m_namePicker; }
    QTableView *linesView() const { return m_view; }
    // Whether the exports may run: the last load succeeded.
    bool exportsEnabled() const;
    // The texts of the summary lines: Total Dr, Total Cr, Closing Dr, Closing Cr.
    QStringList summaryTexts() const;
    bool showsNoData() const;

signals:
    void loadFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void fillPickers();
    void fitColumns();
    void setExportsEnabled(bool enabled);
    QCoro::Task<QString> exportFile(bool pdf);

    LedgerBook m_book;
    LiveState *m_live = nullptr;
    bool m_loaded = false; // the last load succeeded
    bool m_filling = false;
    bool m_exporting = false;

    LoadedStateView *m_state = nullptr;
    QComboBox *m_typePicker = nullptr;
    QComboBox *m_namePicker = nullptr;
    LedgerLinesModel *m_lines = nullptr;
    QTableView *m_view = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_totalDebit = nullptr;
    QLabel *m_totalCredit = nullptr;
    QLabel *m_closingDebit = nullptr;
    QLabel *m_closingCredit = nullptr;
    QList<QWidget *> m_summaryCells;
    HeaderIconButton *m_excel = nullptr;
    HeaderIconButton *m_pdf = nullptr;
    HeaderIconButton *m_refresh = nullptr;
};
