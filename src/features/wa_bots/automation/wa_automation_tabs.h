#pragma once

// Pieces of the automation screen: the tap filter of its cards, the reply tester sheet and the
// AI try card.

#include <QObject>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class LiveState;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace wa_automation_tabs {

// Runs onTap on a left click released inside the watched widget.
class TapFilter : public QObject
{
public:
    TapFilter(QObject *parent, std::function<void()> onTap);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onTap;
};

// Opens "Test a message" in a sheet over parent.
void openReplyTester(QWidget *parent);

} // namespace wa_automation_tabs

// What a message would get: the keyword rule that answers, the away and the greeting text.
class WaReplyTester : public QWidget
{
    Q_OBJECT
public:
    explicit WaReplyTester(QWidget *parent = nullptr);
    QCoro::Task<> run();

private:
    LiveState *m_live = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_test = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_error = nullptr;
    QVBoxLayout *m_result = nullptr;
    bool m_busy = false;
    int m_run = 0;
};

// "Try the AI": asks the server's AI with the saved knowledge base.
class WaAiTryCard : public QWidget
{
    Q_OBJECT
public:
    WaAiTryCard(bool aiAvailable, QWidget *parent = nullptr);
    QCoro::Task<> ask();
    QString answer() const;

private:
    LiveState *m_live = nullptr;
    bool m_available = false;
    bool m_busy = false;
    QLineEdit *m_field = nullptr;
    QPushButton *m_ask = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_answer = nullptr;
};
