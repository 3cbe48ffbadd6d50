#pragma once

// The statement of account ("/statement", "/account-statement"): the statement of a client,
// vendor or associate, or of stamp duty or TDS, for an optional period, exactly as the server
// works it out, under the firm's letterhead, with a PDF and a workbook of it. Opening it loads
// the client list only; a statement loads when a party is picked or Load is pressed.

#include <QDate>
#include <QJsonObject>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class EntitySearchField;
class HeaderIconButton;
class LiveState;
class LoadedStateView;
class QComboBox;
class ErrorRetryBlock;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableView;
class QToolButton;
class StatementTableModel;

class AccountStatementScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AccountStatementScreen(QWidget *parent = nullptr);
    ~AccountStatementScreen() override;

    // The party list of the kind (nothing is asked for a kind without parties).
    QCoro::Task<> loadParties();
    // The statement for the kind, the party and the dates shown; the newest load wins.
    QCoro::Task<> load();

    // What the user can do on the filters.
    void chooseKind(const QString &code);
    void chooseParty(const std::optional<QString> &id);
    void setFromDate(const std::optional<QDate> &date);
    void setToDate(const std::optional<QDate> &date);

    // The files of the statement shown, written into the documents folder and opened; the
    // path written, empty when nothing was (a failure is shown).
    QCoro::Task<QString> exportPdf();
    QCoro::Task<QString> exportExcel();

    QString kind() const { return m_kind; }
    std::optional<QString> selectedParty() const { return m_party; }
    bool isLoadingParties() const { return m_partiesLoading; }
    // The failure of the party list, empty when it loaded.
    QString partyError() const { return m_partyError; }
    const std::optional<QJsonObject> &statement() const { return m_statement; }
    // Dates changed since the statement shown was loaded.
    bool filterDirty() const;
    bool exportsShown() const;
    LoadedStateView *state() const { return m_state; }
    EntitySearchField *partyField() const { return m_partyField; }
    StatementTableModel *tableModel() const { return m_model; }
    QTableView *tableView() const { return m_table; }
    QString emptyText() const;
    // The Particulars column's width for a viewport width.
    static int particularsWidth(int available);

signals:
    void partiesLoaded();
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyFilter();
    void clearStatement();
    void showStatement();
    void refreshFilters();
    void refreshActions();
    void fitTable();
    QCoro::Task<> pickDate(bool from);
    QCoro::Task<QString> exportFile(bool pdf);

    LiveState *m_live = nullptr;
    QString m_kind = QStringLiteral("CLIENT");
    std::optional<QString> m_party;
    bool m_partiesLoading = false;
    int m_partyLoad = 0;
    QString m_partyError;
    int m_partySkipped = 0;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    std::optional<QDate> m_loadedFrom;
    std::optional<QDate> m_loadedTo;
    bool m_loading = false;
    bool m_errorShown = false;
    bool m_exporting = false;
    std::optional<QJsonObject> m_statement;

    HeaderIconButton *m_excel = nullptr;
    HeaderIconButton *m_pdf = nullptr;
    QComboBox *m_kindPicker = nullptr;
    EntitySearchField *m_partyField = nullptr;
    ErrorRetryBlock *m_partyFailure = nullptr;
    QLabel *m_partySkippedLabel = nullptr;
    QPushButton *m_fromButton = nullptr;
    QPushButton *m_toButton = nullptr;
    QToolButton *m_fromClear = nullptr;
    QToolButton *m_toClear = nullptr;
    QPushButton *m_loadButton = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyNote = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_sheet = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_period = nullptr;
    QTableView *m_table = nullptr;
    StatementTableModel *m_model = nullptr;
};
