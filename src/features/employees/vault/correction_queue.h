#pragma once

// "Corrections" of the document vault: the employees' correction requests with both files,
// approved (the sent file replaces the one on file) or rejected with a reason.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class LiveState;
class LoadedStateView;
namespace send {
class SendGuard;
}

class CorrectionQueue : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        QList<QJsonObject> requests;
        QString status = QStringLiteral("PENDING");
        std::function<void(QString)> onStatus;
        std::function<void()> afterDecision;
    };

    explicit CorrectionQueue(QWidget *parent = nullptr);
    void setInputs(Inputs inputs);
    // The requests' loaded state under the status chips; the shell runs the loads through it.
    LoadedStateView *state() const { return m_state; }
    // Whether the decision on this request is being sent (or, after a time-out, checked).
    bool isSending(qint64 id) const;
    QCoro::Task<> decide(QJsonObject request, bool approve);

    // The reason the user gave, trimmed; none when cancelled.
    static QCoro::Task<std::optional<QString>> askReason(QWidget *context, QString docLabel);

signals:
    void decided();

private:
    void render();
    QWidget *card(const QJsonObject &request);
    // Each request's decision has a guard of its own: decisions on different requests may run
    // side by side.
    send::SendGuard *guardFor(qint64 id);

    Inputs m_in;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_body = nullptr;  // the status chips
    QVBoxLayout *m_cards = nullptr; // the requests, inside m_state
    LoadedStateView *m_state = nullptr;
    QHash<qint64, send::SendGuard *> m_guards;
};
