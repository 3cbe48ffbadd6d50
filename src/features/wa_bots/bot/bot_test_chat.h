#pragma once

// The test chat: the server runs the flow being edited (saved or not) against what the user
// types as a customer, with AI where the live bot would use it, and says what would happen at
// the end. Nothing is sent to WhatsApp and nothing is saved.

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

struct BotFlow;
class LiveState;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

class BotTestChat : public QWidget
{
    Q_OBJECT
public:
    struct Line
    {
        bool fromBot = false;
        QString body;
        QStringList options;
        QString kind = QStringLiteral("text");
    };

    explicit BotTestChat(const BotFlow *flow, QWidget *parent = nullptr);

    QCoro::Task<> send(QString text);
    void restart();

    const QList<Line> &lines() const { return m_lines; }
    bool isBusy() const { return m_busy; }
    bool isFinished() const { return m_finished; }
    QString statusText() const;
    QString leadSentence() const;
    QString answersLine() const;

private:
    void redraw();
    QWidget *bubble(int index, QWidget *parent);
    QWidget *summary(QWidget *parent);
    void down();

    const BotFlow *m_flow = nullptr;
    LiveState *m_live = nullptr;
    QList<Line> m_lines;
    std::optional<QJsonObject> m_state;
    bool m_busy = false;
    bool m_finished = false;
    QString m_status;
    QString m_outcome;
    QString m_handoff;
    std::optional<QJsonObject> m_lead;
    QStringList m_alerts;
    QJsonObject m_answers;

    QLabel *m_statusLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QLineEdit *m_input = nullptr;
    QToolButton *m_send = nullptr;
    QToolButton *m_restart = nullptr;
};
