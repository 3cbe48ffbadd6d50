#pragma once

// "Transfer Shares to Client": the sold shares still to reach the client's demat account, one
// row per sale, with a search and the row's actions: upload the quantity and consideration
// copy or a delivery document, change the delivery status, record a (partial) delivery, read
// the payments, open the CML and the sale. Every accepted change reloads the list.

#include <QJsonObject>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class ResizableDataTable;
class TransferSharesModel;
namespace send {
class SendGuard;
}

class TransferSharesToClientScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "transfer_shares_screen_v3";
    enum Page { LoadingPage, ContentPage, EmptyPage, ErrorPage };

    explicit TransferSharesToClientScreen(QWidget *parent = nullptr);
    ~TransferSharesToClientScreen() override;

    bool isLoading() const;
    int page() const;
    TransferSharesModel *model() const { return m_model; }
    ResizableDataTable *table() const { return m_table; }
    QLineEdit *searchField() const { return m_search; }
    // The status menu while it is open, else null.
    QMenu *statusMenu() const;

    // Loads the rows; the newest load wins.
    QCoro::Task<> fetch();

    // The row actions; row is a transfer object as the list holds it.
    QCoro::Task<> considerationCopy(QJsonObject row);
    QCoro::Task<> uploadDocument(QJsonObject row);
    QCoro::Task<> viewCml(QJsonObject row);
    QCoro::Task<> openPaymentDetails(QJsonObject row);
    // "DELIVERED" records a delivery; "CANCELLED" and "RE_PUNCH" change the status at once.
    QCoro::Task<> chooseStatus(QJsonObject row, QString code);
    QCoro::Task<> changeStatus(QJsonObject row, QString code);
    QCoro::Task<> markDelivered(QJsonObject row);
    void openSaleDetail(const QJsonObject &row);

signals:
    void loadFinished();

private:
    void showNoMatch();
    void showStatusMenu(const QJsonObject &row, const QRect &cellRect);
    void snack(const QString &text, bool isError = false);

    TransferSharesModel *m_model = nullptr;
    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    send::SendGuard *m_statusSend = nullptr;

    CommonAppBar *m_bar = nullptr;
    QStackedWidget *m_tableOrNoMatch = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_noMatch = nullptr;
    ResizableDataTable *m_table = nullptr;
    QMenu *m_statusMenu = nullptr;
};
