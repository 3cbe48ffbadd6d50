#pragma once

// The reimbursement page: the user's claims, the approval queue and the claim record, loaded
// together; the views the user's rights and lists allow (My Claims, To Approve, Approved,
// Everyone / My Team) behind a switcher; decisions, payouts, the records export and the rate
// policy. Every successful change reloads the three lists.

#include "core/send/send_guard.h"
#include "features/reimbursement/widgets/employee_picker.h"

#include <QByteArray>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct DropdownItem;
class LoadedStateView;
class QHBoxLayout;
class QVBoxLayout;
class WorkforceScaffold;

class ReimbursementScreen : public QWidget
{
    Q_OBJECT
public:
    enum class PeriodMode { Month, Quarter, FinancialYear };

    explicit ReimbursementScreen(QWidget *parent = nullptr);
    ~ReimbursementScreen() override;

    bool isLoading() const { return m_loading; }
    // The loads of the user's claims, of the approval queue and of the whole record.
    LoadedStateView *mineState() const { return m_mineState; }
    LoadedStateView *queueState() const { return m_queueState; }
    LoadedStateView *recordsState() const { return m_allState; }
    // The keys of the views shown ("mine", "approve", "approved", "records"), in order.
    QStringList viewKeys() const;
    QString selectedView() const { return m_view; }
    void selectView(const QString &key);
    QString subtitle() const;

    // The records view's period: first and last day (yyyy-MM-dd), none for all time.
    std::optional<std::pair<QString, QString>> periodRange() const;
    QString periodLabel() const;
    QList<QJsonObject> shownRecords() const;
    QString recordsFileBase() const;
    QStringList periodMonths(const QList<QJsonObject> &claims) const;

    // The records filters, as the records view sets them.
    void setPeriodMode(PeriodMode mode);
    void setRecordMonth(std::optional<QString> month);
    void setRecordYear(std::optional<int> year);
    void setFy(int startYear, int quarter);
    void setRecordStatus(std::optional<QString> status);
    void setRecordEmployee(std::optional<qint64> employee);
    void setQueueEmployee(std::optional<qint64> employee);

    QCoro::Task<> reload() { return load(); }

private:
    QCoro::Task<> resolvePermission();
    QCoro::Task<> load();
    void rebuild();
    // Draws the page again once the current event is handled.
    void rebuildLater();
    void rebuildScaffold();
    void msg(const QString &text, bool err = false);

    bool canApprove() const;
    bool canSeeEveryone() const;
    bool everyoneScope() const;

    QWidget *buildView(const QString &key);
    QWidget *myClaimsView();
    QWidget *approveView();
    QWidget *approvedView();
    QWidget *recordsView();
    // A run of cards in a view's list, under an optional caption row.
    struct CardSection
    {
        QList<QJsonObject> claims;
        bool actionable = true; // the cards get the view's actions
        QWidget *caption = nullptr;
    };
    // The view as one scrolling list: head (tiles, filters, caption), the sections' cards, or
    // empty when no section has a claim. actionsFor gives the claimant's buttons (in the open
    // card) or the approver's (at the card's foot, open or closed).
    QWidget *claimsPane(const QString &key, QWidget *head, const QList<CardSection> &sections,
                        QWidget *empty, bool approverLook, bool showStatus,
                        std::function<QWidget *(const QJsonObject &)> actionsFor);
    QWidget *receiptsAction(const QJsonObject &claim, bool claimantWords);
    QWidget *queuePicker();
    // A queue view's empty state: with an employee picked, "<name><lacking>" and a way back to
    // everyone; else title and text.
    QWidget *queueEmpty(const QString &only, const QString &lacking, const QString &title,
                        const QString &text);
    QWidget *batchBar(const QList<QJsonObject> &claims);
    // Draws the batch bar of the approved view again, after a card's tick changed.
    void refreshBatchBar();
    QList<QJsonObject> forQueueEmployee(const QList<QJsonObject> &claims) const;
    bool inMyPeriod(const QJsonObject &claim) const;
    bool inRecordPeriod(const QJsonObject &claim) const;
    QList<QJsonObject> periodRecords() const;

    // The answer of a fetch or an export; none when the screen closed or it failed (the failure
    // is shown).
    template <typename T>
    QCoro::Task<std::optional<T>> awaitOrSay(QCoro::Task<T> task);
    // Opens a claim action's prompt unless another action runs, holding m_acting while it is
    // open and after it was answered; none (m_acting let go) when dismissed or the screen closed.
    template <typename T>
    QCoro::Task<std::optional<T>> askFirst(std::function<QCoro::Task<std::optional<T>>()> ask);
    // Sends a claim action (the screen's m_acting held), then, once it went through, runs onSent,
    // shows done and loads the lists again. False when it did not go through or the screen closed.
    QCoro::Task<bool> sendThenReload(QByteArray key, send::SendStep step, QString done,
                                     std::function<void()> onSent = {});
    QCoro::Task<> openForm(std::optional<QJsonObject> claim);
    QCoro::Task<> submitDraft(QJsonObject claim);
    QCoro::Task<> withdraw(QJsonObject claim);
    QCoro::Task<> approve(QJsonObject claim);
    QCoro::Task<> turnBack(QJsonObject claim, QString decision);
    QCoro::Task<> editAmount(QJsonObject claim);
    QCoro::Task<> markPaid(QJsonObject claim);
    QCoro::Task<> payBatch(QList<QJsonObject> claims);
    QCoro::Task<> exportVouchers(QList<QJsonObject> claims);
    QCoro::Task<> exportBank(QList<QJsonObject> claims);
    QCoro::Task<> exportRecords();
    QCoro::Task<> editPolicy();
    QCoro::Task<> openReceipts(QJsonObject claim);

    WorkforceScaffold *m_scaffold = nullptr;
    QString m_scaffoldKey; // what the scaffold was built for (see rebuild())
    QVBoxLayout *m_body = nullptr;
    QWidget *m_current = nullptr;
    QStringList m_shownViews;
    send::SendGuard *m_send = nullptr;
    bool m_acting = false; // a decision or payment is between its press and its answer

    QList<QJsonObject> m_mine;
    QList<QJsonObject> m_queue;
    QList<QJsonObject> m_all;
    QList<EmployeePicker::Entry> m_queuePeople;
    QList<EmployeePicker::Entry> m_allPeople;
    QList<int> m_allYears;
    QList<int> m_allFyStarts;
    QList<int> m_mineYears;
    LoadedStateView *m_mineState = nullptr;
    QWidget *m_mineRows = nullptr;
    QWidget *m_mineEmpty = nullptr;
    LoadedStateView *m_queueState = nullptr;
    QWidget *m_queueRows = nullptr;
    QWidget *m_queueEmpty = nullptr;
    LoadedStateView *m_allState = nullptr;
    QWidget *m_allRows = nullptr;
    QWidget *m_allEmpty = nullptr;
    QString m_queueError;
    QString m_allError;
    bool m_loading = true;
    int m_loadGeneration = 0;
    bool m_approveAll = false;
    bool m_approveTeam = false;
    bool m_viewAll = false;
    bool m_edit = false;
    QString m_view = QStringLiteral("mine");
    // Per view, by claim id; shared with the view's list.
    QHash<QString, std::shared_ptr<QHash<qint64, bool>>> m_openCards;

    std::optional<int> m_myYear;
    std::optional<QString> m_myMonth;
    std::optional<qint64> m_queueEmployee;
    std::optional<qint64> m_recordEmployee;
    std::optional<int> m_recordYear;
    std::optional<QString> m_recordMonth;
    std::optional<QString> m_recordStatus;
    PeriodMode m_periodMode = PeriodMode::Month;
    int m_fyStart = 0;
    int m_fyQuarter = 1;
    bool m_exporting = false;
    QSet<qint64> m_payout;
    QPointer<QWidget> m_batchSlot;       // holds the approved view's batch bar
    QList<QJsonObject> m_batchClaims;    // the claims that bar covers
};

void registerReimbursementRoutes(class Navigator &navigator);

namespace reimbursement_routes {
inline QString screen() { return QStringLiteral("/hrms/reimbursements"); }
inline QString claimForm() { return QStringLiteral("/hrms/reimbursement-claim"); }
inline const char *const argClaim = "claim";
} // namespace reimbursement_routes
