#pragma once

// "Deleted Sales": the sales deleted from the sales register, for admins (the CRM roles ROOT
// and ADMIN, and super users; anyone else is told so and nothing is loaded). One card per
// sale: its code and product, the client, the quantity and who deleted it. A card's sale is
// restored, or deleted for good after a confirmation naming the sale; each success reloads the
// list. A card's buttons do nothing while its request runs; refusals and failed loads are shown.

#include <QWidget>
#include <qcoro/qcorotask.h>

class DeletedSalesModel;
class LiveState;
class LoadedStateView;
class QFrame;
class QVBoxLayout;
namespace send {
class SendGuard;
struct Outcome;
} // namespace send

class DeletedSaleScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DeletedSaleScreen(QWidget *parent = nullptr);
    ~DeletedSaleScreen() override;

    DeletedSalesModel *model() const { return m_model; }
    LoadedStateView *state() const { return m_state; }
    // The card of the sale with that id ("deletedSaleCard"), null when none.
    QFrame *card(qint64 id) const;
    bool isLoading() const;
    bool hasLoadError() const;
    // The user lacks the admin right: the refusal shows instead of the list.
    bool isRefused() const { return m_refused; }

    // Checks the right, then loads.
    QCoro::Task<> start();
    QCoro::Task<> load();
    QCoro::Task<> restore(qint64 id);
    // Asks first; deletes the sale for good on yes.
    QCoro::Task<> deleteForever(qint64 id);

    // Whether the signed-in user may manage deleted sales.
    static QCoro::Task<bool> holdsRight();

signals:
    void loadFinished();

private:
    void rebuildCards();
    void refreshButtons();
    // Awaits a row's send, the row busy till it ends, then tells the end and reads the list
    // again when that says so.
    QCoro::Task<> finishRowSend(qint64 id, QCoro::Task<send::Outcome> sending, QString success,
                                QString failure);
    // Tells a row request's end; true when the list is to be read again.
    bool tellOutcome(const send::Outcome &outcome, const QString &success, const QString &failure);

    DeletedSalesModel *m_model = nullptr;
    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    send::SendGuard *m_restoreSend = nullptr;
    send::SendGuard *m_purgeSend = nullptr;
    bool m_checking = true;
    bool m_refused = false;
};
