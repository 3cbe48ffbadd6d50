#pragma once

// The review of one client product: the person, the product, the form groups, the record's
// fields and its documents; a pending (or submitted) one is approved or rejected here, and the
// server decides whether the user may.

#include <QJsonObject>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QPushButton;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class ClientReviewController : public QObject
{
    Q_OBJECT
public:
    ClientReviewController(qint64 clientId, QString product, QObject *parent = nullptr);
    ~ClientReviewController() override;

    // "<client id>-<PRODUCT>": one controller per client and upper-cased product.
    static QString tagOf(qint64 clientId, const QString &product);
    static ClientReviewController *find(const QString &tag);

    // A load over a record on show keeps it when it fails.
    QCoro::Task<> fetchDetail();
    bool isLoading() const { return m_loading; }
    const QJsonObject &detail() const { return m_detail; }
    // The last load's failure ("Failed to load details: ..."), empty after a success.
    QString failure() const { return m_failure; }
    int failureStatus() const { return m_failureStatus; } // 0 when there was no answer
    qint64 clientId() const { return m_clientId; }
    QString product() const { return m_product; }

signals:
    void changed();

private:
    qint64 m_clientId;
    QString m_product; // upper-cased
    bool m_loading = true;
    QJsonObject m_detail;
    QString m_failure;
    int m_failureStatus = 0;
};

class ClientReviewScreen : public QWidget
{
    Q_OBJECT
public:
    ClientReviewScreen(qint64 clientId, QString product, QString status, QWidget *parent = nullptr);

    bool isLoading() const;
    bool hasActionBar() const;
    ClientReviewController *controller() const { return m_controller; }
    QString refusal() const;
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *rejectButton() const { return m_reject; }
    // A decision is under way: both buttons show their spinner in place of their text.
    bool isActing() const;

    // Sends the decision; true when the server took it (the screen then closes with true).
    QCoro::Task<bool> approve();
    QCoro::Task<bool> reject(); // asks "Reject Review" first

    // The documents' lookups: field name to address ("documents", then "core_documents").
    static QList<QPair<QString, QString>> docsByName(const QJsonObject &detail);
    // "CLIENT", "ASSOCIATE", "ASSOCIATE_CLIENT" or "ASSOCIATE_AS_CLIENT".
    static QString resolveType(const QJsonObject &detail);

    bool isWide() const { return m_wide; }
    // The entrance's pace in percent of its durations (0: none, for tests that do not wait).
    static int s_entranceMs;

signals:
    void decided(bool approved);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<bool> decide(bool approve);
    void render();
    void followLoad();
    void setActing(bool acting);

    LiveState *m_live = nullptr;
    ClientReviewController *m_controller = nullptr;
    QString m_status;
    QVBoxLayout *m_column = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_stateLoad = 0;
    bool m_wide = false;
    bool m_entered = false; // the cards of the record shown have made their entrance
    QWidget *m_bar = nullptr;
    QWidget *m_band = nullptr;
    QLabel *m_refusal = nullptr;
    QPushButton *m_approve = nullptr;
    QPushButton *m_reject = nullptr;
    send::SendGuard *m_guard = nullptr;
    QWidget *m_approveSpinner = nullptr;
    QWidget *m_rejectSpinner = nullptr;
    bool m_decided = false;
};
