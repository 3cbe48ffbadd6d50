/*
 * Sends the opt-out switch and the bot stop to the server, and builds the coloured bars and the
 * pill that show those two states. Each action pairs a step that sends with a check that fetches
 * the thread again, and hands both to a send guard along with a fingerprint of the request. A
 * banner's button starts a coroutine that awaits the shared action, then emits a signal only if
 * the banner still exists and its LiveState is live. The banners reload nothing themselves.
 */
#include "features/whatsapp/widgets/wa_contact_banners.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "features/whatsapp/models/wa_conversation.h"
#include "features/whatsapp/models/wa_thread.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/wa_send.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// These are 0xAARRGGBB values. QColor built from a QRgb ignores the alpha byte, so 0xFF1565C0 ends
// up as #1565c0.
constexpr QRgb kBotActive = 0xFF1565C0;
constexpr QRgb kBotQualified = 0xFF2E7D32;
constexpr QRgb kBotOther = 0xFF667781;
constexpr QRgb kOptOutBack = 0xFFFDECEA;
constexpr QRgb kOptOutInk = 0xFFC62828;
constexpr QRgb kBotBack = 0xFFFFF3CD;
constexpr QRgb kBotInk = 0xFF8A6D00;
constexpr int kBannerIcon = 18;

// A full-width bar: icon, text and a text button on a tinted background.
QPushButton *bannerFrame(QWidget *bar, const QString &icon, QRgb back, QRgb ink, QLabel *text,
                         const QString &action)
{
    // A QWidget subclass paints no style sheet background without this attribute.
    bar->setAttribute(Qt::WA_StyledBackground, true);
    // The rule selects the bar by object name, so the caller must name the bar before this runs.
    // It also keeps the tint off the labels and the button inside.
    bar->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(bar->objectName(), QColor(back).name()));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 6, 8, 6);
    auto *mark = new QLabel(bar);
    mark->setPixmap(icons::icon(icon, QColor(ink), kBannerIcon).pixmap(kBannerIcon));
    layout->addWidget(mark);
    // The opt-out text can carry a name taken from the thread; as plain text, angle brackets in it
    // are shown rather than read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(ink).name()));
    layout->addWidget(text, 1);
    auto *button = new QPushButton(action, bar);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QColor(ink).name()));
    layout->addWidget(button);
    return button;
}

// Turns the three ways the call can end into one Outcome: no error text means done, an error text
// is a refusal, and an exception goes through wa_send::failure.
QCoro::Task<send::Outcome> optOutStep(QString phone, bool optOut)
{
    std::optional<QString> error;
    try {
        error = co_await WhatsAppInboxService::setOptOut(phone, optOut);
    } catch (const std::exception &e) {
        co_return wa_send::failure(e);
    }
    if (!error)
        co_return send::Outcome::done();
    // A refusal that arrives as text is given status 400 (HTTP bad request), so the guard handles
    // it like any other refused request.
    co_return send::Outcome::fromStatus(400, *error);
}

// After a time-out: whether the chat now reads as opted out (or in) as asked.
QCoro::Task<send::CheckResult> optOutReached(QString phone, bool optOut)
{
    // An exception from this fetch is not caught here; it passes to whoever awaits the check.
    const WaThread thread = co_await WhatsAppInboxService::fetchThreadFull(phone);
    if (thread.optOut.optedOut != optOut)
        co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

// The service answers only yes or no, so a "no" gets a fixed text here instead of the server's own
// words.
QCoro::Task<send::Outcome> stopBotStep(QString phone)
{
    bool stopped = false;
    try {
        stopped = co_await WhatsAppInboxService::stopBot(phone);
    } catch (const std::exception &e) {
        co_return wa_send::failure(e);
    }
    if (stopped)
        co_return send::Outcome::done();
    co_return send::Outcome::fromStatus(400, QStringLiteral("The bot was not stopped."));
}

// Counts as stopped when the thread has no bot at all, and also when it has one that is no longer
// active.
QCoro::Task<send::CheckResult> botStopped(QString phone)
{
    const WaThread thread = co_await WhatsAppInboxService::fetchThreadFull(phone);
    if (thread.bot && thread.bot->isActive())
        co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

// The flag keeps opting out and opting back in apart for the same phone: the two requests differ
// only in that value and must not share a fingerprint. The bot stop leaves it false.
QByteArray phonePrint(const char *what, const QString &phone, bool flag = false)
{
    QJsonObject o;
    o.insert(QStringLiteral("what"), QLatin1String(what));
    o.insert(QStringLiteral("phone"), phone);
    o.insert(QStringLiteral("flag"), flag);
    return send::fingerprint(o);
}

} // namespace

namespace wa_contact {

// For a KEYWORD source the "by" name is ignored. Any other source with by "admin" and a date of 5
// March 2024 gives "Marked opted out by admin on 5/3/2024" before the closing sentence; an
// unreadable time just drops the date.
QString optOutText(const WaOptOut &optOut)
{
    QString text;
    if (optOut.source == QLatin1String("KEYWORD")) {
        text = QStringLiteral("Replied STOP");
    } else {
        text = QStringLiteral("Marked opted out");
        if (!optOut.by.isEmpty())
            text += QStringLiteral(" by ") + optOut.by;
    }
    const QDateTime at = date_utils::parseMoment(optOut.at);
    if (at.isValid())
        text +=
            QStringLiteral(" on ") + date_utils::istDate(at).toString(QStringLiteral("d/M/yyyy"));
    return text +
           QStringLiteral(". Marketing templates and broadcasts are blocked; replies still go.");
}

// optedOut is the state now, and the request is for its opposite: true gives target false and the
// question "Opt back in?".
QCoro::Task<bool> toggleOptOut(QWidget *context, QString phone, bool optedOut)
{
    const bool target = !optedOut;
    const QString title =
        target ? QStringLiteral("Mark as opted out?") : QStringLiteral("Opt back in?");
    const QString text =
        target ? QStringLiteral("No marketing template or broadcast will go to this number "
                                "until it is opted back in.")
               : QStringLiteral("Marketing messages can go to this number again. Do this only "
                                "if the customer asked for it.");
    // The question below suspends this coroutine, and the widget can be destroyed meanwhile. The
    // QPointer then reads null, where the raw context pointer would dangle.
    QPointer<QWidget> anchor(context);
    const send::Texts words{QStringLiteral("the opt-out"), QStringLiteral("changed")};
    // Tested before asking, so the user is not made to confirm a change while another is still
    // being sent.
    if (wa_send::guardOn(context, QStringLiteral("waOptOutGuard"), words)->isBusy())
        co_return false;
    const bool yes = co_await wa_dialog_kit::confirm(context, title, text);
    if (!yes || !anchor)
        co_return false;
    // Fetched anew through the anchor instead of being kept across the question, under the same
    // name and words as above.
    send::SendGuard *guard = wa_send::guardOn(anchor, QStringLiteral("waOptOutGuard"), words);
    // The lambda holds copies and is not a coroutine itself; optOutStep takes its arguments by
    // value, so the running task does not depend on the lambda or on this frame. The string handed
    // to the step is not used.
    send::SendStep step = [phone, target](QString) { return optOutStep(phone, target); };
    send::CheckStep check = [phone, target]() { return optOutReached(phone, target); };
    const QByteArray print = phonePrint("opt-out", phone, target);
    QCoro::Task<send::Outcome> sending = guard->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // Refused or not, the chat reloads; only a press while one ran sent nothing.
    co_return outcome.kind != send::Outcome::Kind::Ignored;
}

// Unlike the opt-out it asks nothing first. The context is not touched after the wait, so no
// QPointer is needed here; callers guard their own widget.
QCoro::Task<bool> stopBot(QWidget *context, QString phone)
{
    send::SendGuard *guard =
        wa_send::guardOn(context, QStringLiteral("waStopBotGuard"),
                         {QStringLiteral("the bot"), QStringLiteral("stopped")});
    guard->setShowsErrors(false); // a refused stop stays silent
    send::SendStep step = [phone](QString) { return stopBotStep(phone); };
    send::CheckStep check = [phone]() { return botStopped(phone); };
    const QByteArray print = phonePrint("stop bot", phone);
    QCoro::Task<send::Outcome> sending = guard->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    co_return outcome.ok();
}

WaPill *botPill(const WaBotBrief &bot, QWidget *parent)
{
    const QRgb color = bot.isActive() ? kBotActive : bot.isQualified() ? kBotQualified : kBotOther;
    auto *pill = new WaPill(bot.statusLabel(), QColor(color), QStringLiteral("smart_toy"), parent);
    pill->setObjectName(QStringLiteral("waBotPill"));
    return pill;
}

} // namespace wa_contact

WaOptOutBanner::WaOptOutBanner(QString phone, QWidget *parent)
    : QWidget(parent), m_phone(std::move(phone)), m_live(new LiveState(this, this))
{
    // Set before bannerFrame, whose style sheet reads the name.
    setObjectName(QStringLiteral("waOptOutBanner"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("waOptOutText"));
    QPushButton *button = bannerFrame(this, QStringLiteral("block"), kOptOutBack, kOptOutInk,
                                      m_text, QStringLiteral("Opt back in"));
    button->setObjectName(QStringLiteral("waOptBackIn"));
    // Passing this as the connection's context ties the lambda to the banner's lifetime; detach
    // starts the task without anything awaiting it.
    connect(button, &QPushButton::clicked, this, [this] { detach(optBackIn()); });
}

// Updates the flag and the text together, so the next press acts on the state being shown. It does
// not show or hide the bar. Until the first call the text is empty and the flag is true.
void WaOptOutBanner::setOptOut(const WaOptOut &optOut)
{
    m_optedOut = optOut.optedOut;
    m_text->setText(wa_contact::optOutText(optOut));
}

QCoro::Task<> WaOptOutBanner::optBackIn()
{
    QPointer<WaOptOutBanner> self(this);
    // The flag is passed by value, so a setOptOut that arrives while the question is open does not
    // turn the request round.
    const bool sent = co_await wa_contact::toggleOptOut(this, m_phone, m_optedOut);
    // self must be tested before m_live: once the banner is gone, reading its member would touch
    // freed memory.
    if (sent && self && m_live->isLive())
        emit optOutChanged();
}

WaBotBanner::WaBotBanner(QString phone, QWidget *parent)
    : QWidget(parent), m_phone(std::move(phone)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("waBotBanner"));
    auto *text = new QLabel(
        QStringLiteral("The bot is qualifying this number. Sending a reply takes the chat over."),
        this);
    QPushButton *button = bannerFrame(this, QStringLiteral("smart_toy"), kBotBack, kBotInk, text,
                                      QStringLiteral("Stop bot"));
    button->setObjectName(QStringLiteral("waBannerStopBot"));
    connect(button, &QPushButton::clicked, this, [this] { detach(stopBot()); });
}

// Emits only when the stop succeeded, with the same existence test before m_live as in optBackIn.
QCoro::Task<> WaBotBanner::stopBot()
{
    QPointer<WaBotBanner> self(this);
    const bool stopped = co_await wa_contact::stopBot(this, m_phone);
    if (stopped && self && m_live->isLive())
        emit botStopped();
}
