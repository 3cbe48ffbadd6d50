#pragma once

// HR's queue of attendance claims waiting on a decision (missed check-out explanations and
// regularisation requests), newest first, each approved or rejected with a reason.


#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LiveState;
class LoadedStateView;
class QVBoxLayout;

class MissedCheckoutApprovalScreen : public QWidget
{
    Q_OBJECT
public:
    explicit MissedCheckoutApprovalScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    std::optional<QString> error() const;
    const QList<QJsonObject> &queue() const { return m_queue; }
    LoadedStateView *state() const { return m_state; }
    std::optional<qint64> deciding() const { return m_deciding; }
    // Cards per row at the current width.
    int columns() const;

    QCoro::Task<> load();
    QCoro::Task<> decide(QJsonObject claim, bool approve);

signals:
    void loadFinished();
    void decisionFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *claimCard(const QJsonObject &claim);

    LiveState *m_live = nullptr;
    send::SendGuard *m_decide = nullptr;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr;  // the claims, inside m_state
    QWidget *m_empty = nullptr; // "Nothing waiting on a decision", inside m_state
    QList<QJsonObject> m_queue;
    std::optional<qint64> m_deciding;
    int m_renderedColumns = 0;
};
