#pragma once

// What the chat shows and does about the person behind the number outside the contact panel:
// the opt-out and bot banners, the bot badge, and the opt-out and bot-stop actions they share
// with the panel and the chat's header.

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class QLabel;
class WaPill;
struct WaBotBrief;
struct WaOptOut;

namespace wa_contact {

// "Replied STOP" or "Marked opted out[ by <who>]", then " on d/M/yyyy" (local date) when the
// time reads, then ". Marketing templates and broadcasts are blocked; replies still go."
QString optOutText(const WaOptOut &optOut);

// Asks before opting the number out (optedOut false) or back in (true), then sends it. False
// when the user said no. Otherwise true, also when the server refused: that refusal is shown
// in red over context, and the chat should reload either way.
QCoro::Task<bool> toggleOptOut(QWidget *context, QString phone, bool optedOut);

// Asks the server to stop the bot; true when it did. Refusals are silent (false); a time-out is
// told over context and checked against the chat's bot.
QCoro::Task<bool> stopBot(QWidget *context, QString phone);

// The bot's badge: its status label behind a robot; blue while active, else green when
// qualified, else grey.
WaPill *botPill(const WaBotBrief &bot, QWidget *parent = nullptr);

} // namespace wa_contact

// The light red bar shown while the number is opted out, with "Opt back in".
class WaOptOutBanner : public QWidget
{
    Q_OBJECT
public:
    explicit WaOptOutBanner(QString phone, QWidget *parent = nullptr);
    void setOptOut(const WaOptOut &optOut);
    QCoro::Task<> optBackIn();

signals:
    // The opt-in was sent (accepted or not): reload the chat.
    void optOutChanged();

private:
    QString m_phone;
    bool m_optedOut = true;
    QLabel *m_text = nullptr;
    LiveState *m_live = nullptr;
};

// The amber bar shown while the bot is qualifying the number, with "Stop bot".
class WaBotBanner : public QWidget
{
    Q_OBJECT
public:
    explicit WaBotBanner(QString phone, QWidget *parent = nullptr);
    QCoro::Task<> stopBot();

signals:
    // The server stopped the bot; a refusal is silent.
    void botStopped();

private:
    QString m_phone;
    LiveState *m_live = nullptr;
};
