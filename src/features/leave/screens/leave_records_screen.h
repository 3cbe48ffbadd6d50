#pragma once

// HR's "Leave Records": with no employee chosen, the whole company's leave of one month (the
// register, narrowed by status and employee); with an employee chosen, that employee's leave
// year for a year, month or day: banner, summary tiles, balances with their allocation
// history, requests by status and short leaves. Allocation changes, status overrides and
// revisions are offered only to holders of the leave edit right, and only on a record that
// has loaded for the employee on show.

#include "core/load_guard.h"
#include "core/send/send_guard.h"
#include "features/leave/models/leave_register_rows.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AssetFilterBar;
class LoadedStateView;
class GhostTextController;
class LeaveRegisterModel;
class LiveState;
class QLineEdit;
class QListView;
class QProgressBar;
class QScrollArea;
class QStringListModel;
class QTableView;
class QToolButton;
class QVBoxLayout;
class WorkforceScaffold;

class LeaveRecordsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LeaveRecordsScreen(QWidget *parent = nullptr);

    bool canEdit() const { return m_canEdit; }
    bool isLoading() const;
    bool isSaving() const { return m_saving; }
    bool isRegisterLoading() const { return m_registerLoading; }
    LoadedStateView *recordState() const { return m_recordState; }
    const QList<QJsonObject> &employees() const { return m_employees; }
    std::optional<qint64> employeeId() const { return m_employeeId; }
    // The record on show and the employee it was loaded for.
    std::optional<QJsonObject> record() const { return m_record; }
    std::optional<qint64> recordEmployeeId() const { return m_recordEmployeeId; }
    int year() const { return m_year; }
    std::optional<int> month() const { return m_month; }
    std::optional<int> day() const { return m_day; }
    QString requestFilter() const { return m_requestFilter; }
    QDate registerMonth() const { return m_registerMonth; }
    QString registerStatus() const { return m_registerStatus; }
    std::optional<qint64> registerEmployeeId() const { return m_registerEmployeeId; }
    std::optional<QJsonObject> registerAnswer() const { return m_register; }
    LoadedStateView *registerState() const { return m_registerState; }
    QList<LeaveRegisterRow> registerRows() const;
    // The employees the search field's text matches, in list order.
    QList<QJsonObject> searchMatches() const;
    QLineEdit *searchField() const { return m_search; }
    // Corrections are offered: the edit right, nothing sent or loading, and a record loaded for
    // the employee on show.
    bool correctionsOffered() const;

    QCoro::Task<> loadEmployees();
    QCoro::Task<> loadRecord();
    QCoro::Task<> loadRegister();

    void pick(const QJsonObject &employee);
    void clearEmployee();
    void setYear(int year);
    void setMonth(std::optional<int> month);
    void setDay(std::optional<int> day);
    void wholeYear();
    void setRequestFilter(const QString &status);
    void setRegisterStatus(const QString &status);
    void setRegisterEmployee(std::optional<qint64> id);
    void stepMonth(int months);
    void openFromRegister(const LeaveRegisterRow &row);

    QCoro::Task<> editAllocation(QJsonObject balanceRow);
    QCoro::Task<> changeStatus(QJsonObject record, bool isShort);
    QCoro::Task<> revise(QJsonObject request);
    QCoro::Task<> reviseShortLeave(QJsonObject shortLeave);

signals:
    void employeesLoaded();
    void recordLoaded();
    void registerLoaded();
    void correctionFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> start();
    bool stillShowing(qint64 employee) const;
    // A correction asked for: the employee and year on show when its dialog opened, the id of
    // the record it changes and the dialog's answer.
    template <typename Answer> struct Correction
    {
        qint64 employee = 0;
        int year = 0;
        qint64 id = 0;
        Answer answer;
    };
    // What a correction sends: the body, the send and its check after a time-out, and the
    // message on success.
    struct CorrectionSend
    {
        QJsonObject body;
        send::SendStep step;
        send::CheckStep check;
        QString success;
    };
    // What came of a correction's sends while its dialog was open.
    struct CorrectionRun
    {
        bool done = false;    // it went through: the dialog closed
        bool dropped = false; // the record on show changed: nothing was sent
        QString success;
    };
    // Sends one correction for the record on show from its open dialog, saving while it runs:
    // none when the dialog may close, else the failure the dialog shows (the record is read
    // again when it may have gone through).
    QCoro::Task<std::optional<QString>> sendCorrection(CorrectionSend sent, qint64 employee,
                                                       std::shared_ptr<CorrectionRun> run);
    // When corrections are offered and id is a record id (else missing is told), asks given the
    // year on show; its Save sends what plan makes of the answer while the dialog stays open.
    // Once it went through the success is told and the record read again.
    template <typename Answer>
    QCoro::Task<>
    correct(std::function<QCoro::Task<std::optional<Answer>>(
                int year, std::function<QCoro::Task<std::optional<QString>>(Answer)> send)>
                ask,
            QJsonValue id, QString missing,
            std::function<CorrectionSend(const Correction<Answer> &)> plan);
    // The register waits for an answer with no rows of it on show (not a reload over them).
    bool registerWaits() const;
    void msg(const QString &text, bool err = false);
    QString registerEmployeeName() const;
    void onSearchChanged(const QString &text);
    void refreshSuggestions();
    void render();
    void applySideMargins();
    void renderBars();
    // A page column in inner, its side margins following the page's.
    QVBoxLayout *marginedColumn(QWidget *inner);
    QWidget *employeeView();
    QWidget *landing();
    QWidget *periodBar();
    QWidget *registerMonthBar();
    QWidget *registerFilterBar();
    QWidget *balancesCard();
    QWidget *summaryTiles();
    QWidget *requestList();
    // The request cards the chosen status shows, in the list's card box.
    void fillRequestCards();
    QWidget *shortLeaveList();

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    QToolButton *m_reload = nullptr;
    QToolButton *m_clear = nullptr;
    QLineEdit *m_search = nullptr;
    GhostTextController *m_ghost = nullptr;
    QListView *m_suggestions = nullptr;
    QStringListModel *m_suggestionModel = nullptr;
    QList<QJsonObject> m_matches;
    QWidget *m_bars = nullptr;
    QVBoxLayout *m_barsLayout = nullptr;
    QProgressBar *m_progress = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    QPointer<QScrollArea> m_landing; // the register's page, kept across renders
    LeaveRegisterModel *m_registerModel = nullptr;
    QTableView *m_registerTable = nullptr;
    QPointer<AssetFilterBar> m_requestChips; // the employee's request chips, when shown
    QPointer<QWidget> m_requestCards;        // the cards under them
    // Content columns that follow the page's side margins.
    QList<QPointer<QWidget>> m_marginedColumns;
    int m_renderedMargin = -1;

    bool m_canEdit = false;
    QList<QJsonObject> m_employees;
    std::optional<QJsonObject> m_record;
    std::optional<qint64> m_recordEmployeeId;
    QString m_recordView; // the employee and period the record on show was loaded for
    std::optional<qint64> m_employeeId;
    int m_year = 0;
    std::optional<int> m_month;
    std::optional<int> m_day;
    bool m_showSuggestions = false;
    QString m_requestFilter = QStringLiteral("ALL");
    QDate m_registerMonth;
    std::optional<QJsonObject> m_register;
    LoadedStateView *m_registerState = nullptr;
    QWidget *m_registerRowsBox = nullptr;  // the month's table or cards, inside the state
    QWidget *m_registerEmptyBox = nullptr; // the month's empty note, inside the state
    bool m_registerLoading = true;
    QString m_registerStatus = QStringLiteral("APPROVED");
    std::optional<qint64> m_registerEmployeeId;
    bool m_loading = true; // the employee list
    bool m_employeesFailed = false; // the employee list could not be loaded
    QString m_employeesFailure;     // its failure, told under the search with Retry
    class ErrorRetryBlock *m_employeesFailureLine = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
    LoadedStateView *m_recordState = nullptr; // the employee's year
    QWidget *m_recordBox = nullptr;           // the year's view, inside the state
    bool m_saving = false;
    LoadGuard m_recordLoads;
    LoadGuard m_registerLoads;
    int m_renderedWide = -1;
};
