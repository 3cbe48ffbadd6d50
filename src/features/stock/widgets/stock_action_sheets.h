#pragma once

// The three stock movement sheets: allocate part of a batch to a user, transfer a user's stock
// to another user, return a user's stock to the entity. Each checks its fields, sends the
// desk's action through its send guard, shows a failure and closes on success. After a
// time-out the desk's check looks at the user's stock in the batch before the sheet offers the
// movement again.

#include "core/send/send_guard.h"
#include "features/stock/models/stock_models.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class SheetHost;
class Spinner;

namespace stock_sheets {

// The movement's send: Done on success, else the failure with the text to show. key is the send
// guard's idempotency key for the run.
using Answer = QCoro::Task<send::Outcome>;
using AllocateAction = std::function<Answer(qint64 batchId, qint64 userId, qint64 quantity,
                                            std::optional<double> rate, QString key)>;
using TransferAction =
    std::function<Answer(qint64 batchId, qint64 fromUserId, qint64 toUserId, qint64 quantity,
                         std::optional<double> rate, QString key)>;
using ReturnAction =
    std::function<Answer(qint64 batchId, qint64 userId, qint64 quantity, QString key)>;
using UserLookup = std::function<std::optional<QJsonObject>(qint64 id)>;
// After a time-out: found when userId's current stock in the batch reads expected.
using MoveCheck =
    std::function<QCoro::Task<send::CheckResult>(qint64 batchId, qint64 userId, qint64 expected)>;

// Each opens a bottom sheet over context and returns at once.
SheetHost *showAllocationBottomSheet(QWidget *context, const StockBatch &batch, UserLookup userById,
                                     AllocateAction onAllocate, const QList<QJsonObject> &users,
                                     MoveCheck check = {});
SheetHost *showTransferBottomSheet(QWidget *context, const StockBatch &batch,
                                   const StockUserAllocation &allocation, UserLookup userById,
                                   TransferAction onTransfer, const QList<QJsonObject> &users,
                                   MoveCheck check = {});
SheetHost *showReturnBottomSheet(QWidget *context, const StockBatch &batch,
                                 const StockUserAllocation &allocation, ReturnAction onReturn,
                                 MoveCheck check = {});

} // namespace stock_sheets

// The content of one stock sheet (object name "stockActionSheet").
class StockActionSheet : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Allocate, Transfer, Return };

    struct Setup
    {
        Mode mode = Mode::Allocate;
        StockBatch batch;
        StockUserAllocation allocation; // transfer and return
        QList<QJsonObject> users;
        stock_sheets::UserLookup userById;
        stock_sheets::AllocateAction onAllocate;
        stock_sheets::TransferAction onTransfer;
        stock_sheets::ReturnAction onReturn;
        stock_sheets::MoveCheck check;
    };

    explicit StockActionSheet(Setup setup, QWidget *parent = nullptr);

    // The candidates shown in the user list (ids), after the search.
    QList<qint64> shownCandidates() const { return m_shown; }
    void chooseUser(qint64 id);
    std::optional<qint64> chosenUser() const { return m_chosen; }
    bool isBusy() const;
    send::SendGuard *sendGuard() const { return m_send; }
    // The first failed check's message, or none.
    std::optional<QString> check() const;
    // The live error under the rate field; empty when none.
    QString rateError() const;

    // Presses the button: checks, then calls the action.
    QCoro::Task<> submit();

private:
    void applySearch();
    void refresh();
    QString landingText() const;
    // The user whose stock the movement changes, and by how much.
    qint64 movedUser() const;
    qint64 movedBy(qint64 quantity) const;

    Setup m_setup;
    qint64 m_limit = 0;
    double m_landing = 0;
    QList<qint64> m_candidates;
    QList<qint64> m_shown;
    std::optional<qint64> m_chosen;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;

    QLineEdit *m_search = nullptr;
    QListWidget *m_userList = nullptr;
    QLabel *m_chosenLabel = nullptr;
    QPushButton *m_userField = nullptr;
    QWidget *m_userMenu = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_rate = nullptr;
    QLabel *m_rateError = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_submit = nullptr;
    QString m_submitText;
    Spinner *m_spinner = nullptr;
    QTimer *m_searchDelay = nullptr;
};
