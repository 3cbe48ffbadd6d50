#pragma once

// "Corrections" of the document vault: the employees' correction requests with both files,
// approved (the sent file replaces the one on file) or rejected with a reason.

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class LiveState;
class LoadedStateView;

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
    bool isSending(qint64 id) const { return m_sending.contains(id); }
    QCoro::Task<> decide(QJsonObject request, bool approve);

    // The reason the user gave, trimmed; none when cancelled.
    static QCoro::Task<std::optional<QString>> askReason(QWidget *context, QString docLabel);

signals:
    void decided();

private:
    void render();
    QWidget *card(const QJsonObject &request);

    Inputs m_in;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_body = nullptr;  // the status chips
    QVBoxLayout *m_cards = nullptr; // the requests, inside m_state
    LoadedStateView *m_state = nullptr;
    QSet<qint64> m_sending;
};
