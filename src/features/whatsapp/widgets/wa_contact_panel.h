#pragma once

// The chat's contact panel: who is behind the number (avatar, name, pretty phone, profile
// name), the AI summary card when the chat offers one, the lead (or "Convert to lead"), the
// ad the customer came from and the bot's qualification (with "Stop bot & take over").
// It converts and stops the bot itself and announces what changed; the chat pane reloads.

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class QVBoxLayout;
struct WaThread;

class WaContactPanel : public QWidget
{
    Q_OBJECT
public:
    // title: the name shown when the thread carries no lead name.
    WaContactPanel(QString phone, QString title, QWidget *parent = nullptr);

    void setThread(const WaThread &thread);
    // The AI summary card, shown under the contact card while the thread allows summaries.
    void setSummaryCard(QWidget *card);

    QCoro::Task<> convert();
    QCoro::Task<> stopBot();

signals:
    void closeRequested();
    void converted(qint64 leadId);
    void botStopped();

private:
    void rebuild(const WaThread &thread);

    QString m_phone;
    QString m_title;
    QString m_shownTitle;
    QWidget *m_summary = nullptr;
    bool m_summaryAllowed = false;
    LiveState *m_live = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_sections = nullptr;
};
