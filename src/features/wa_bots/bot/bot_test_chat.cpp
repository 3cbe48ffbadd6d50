/*
 * Runs one customer turn at a time against the server and rebuilds the whole chat panel from what
 * comes back. The conversation lives in an opaque JSON state that the server returns and the panel
 * hands back with the next message; a reply without a state object ends the test. Typed text and
 * tapped option chips both go through send(), which updates the members and calls redraw(), so the
 * widgets never hold chat data of their own. The busy flag keeps turns from overlapping, and the
 * code after the await first checks that the panel still exists.
 */
#include "features/wa_bots/bot/bot_test_chat.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/scroll_glide.h"
#include "features/wa_bots/models/bot_flow.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/services/wa_tool_error.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bots_look;

namespace {

// Gives an empty list for anything that is not an array, so a missing or null field needs no check
// by the caller.
QStringList textsOf(const QJsonValue &v)
{
    QStringList out;
    if (v.isArray())
        for (const QJsonValue &item : v.toArray())
            out << wa_json::anyText(item);
    return out;
}

// Flattens one answer for display: ["PMS", "AIF"] becomes "PMS, AIF", while any other value goes
// through anyText as it is.
QString valueText(const QJsonValue &v)
{
    if (v.isArray())
        return textsOf(v).join(QStringLiteral(", "));
    return wa_json::anyText(v);
}

} // namespace

// The flow is borrowed, not owned, and is read again at each send, so it must outlive this panel.
BotTestChat::BotTestChat(const BotFlow *flow, QWidget *parent) : QWidget(parent), m_flow(flow)
{
    setObjectName(QStringLiteral("botTestChatPanel"));
    // A QWidget subclass paints a style sheet background only with this attribute set; the id
    // selector below keeps the white, rounded look off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#botTestChatPanel { background: white; border-radius: 14px; }"));
    m_live = new LiveState(this, this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *title = new QWidget(this);
    auto *th = new QHBoxLayout(title);
    th->setContentsMargins(14, 10, 8, 8);
    th->addWidget(iconLabel(QStringLiteral("science"), darkGreen, 22, title), 0, Qt::AlignTop);
    auto *tv = new QVBoxLayout;
    tv->setSpacing(1);
    tv->addWidget(heading(QStringLiteral("Test chat -- the real bot"), title));
    tv->addWidget(
        greyText(QStringLiteral("Uses AI like the live bot. Nothing is sent or saved."), title));
    th->addLayout(tv, 1);
    m_restart = iconButton(QStringLiteral("restart_alt"), QStringLiteral("Start again"), title,
                           QStringLiteral("botTestRestart"));
    connect(m_restart, &QToolButton::clicked, this, [this] { restart(); });
    th->addWidget(m_restart, 0, Qt::AlignTop);
    v->addWidget(title);
    m_statusLabel = text({}, this, QStringLiteral("botTestStatus"));
    m_statusLabel->setContentsMargins(14, 6, 14, 6);
    m_statusLabel->setStyleSheet(QStringLiteral("background: #F0F2F5; color: #54656F;"));
    v->addWidget(m_statusLabel);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("botTestScroll"));
    // Lets the inner widget follow the width of the viewport; with the horizontal bar off, wider
    // content could not be reached.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lines = new QWidget;
    lines->setObjectName(QStringLiteral("botTestLines"));
    lines->setStyleSheet(QStringLiteral("#botTestLines { background: #EFEAE2; }"));
    m_column = new QVBoxLayout(lines);
    m_column->setContentsMargins(10, 10, 10, 10);
    m_column->setSpacing(6);
    m_scroll->setWidget(lines);
    v->addWidget(m_scroll, 1);
    auto *input = new QWidget(this);
    auto *ih = new QHBoxLayout(input);
    ih->setContentsMargins(10, 8, 10, 10);
    m_input = new QLineEdit(input);
    m_input->setObjectName(QStringLiteral("botTestInput"));
    // Enter and the send button take the same path. Neither checks the text, because send() itself
    // drops blank input and input during a running turn.
    connect(m_input, &QLineEdit::returnPressed, this, [this] { detach(send(m_input->text())); });
    ih->addWidget(m_input, 1);
    m_send = new QToolButton(input);
    m_send->setObjectName(QStringLiteral("botTestSend"));
    m_send->setIcon(icons::icon(QStringLiteral("send"), Qt::white, 18));
    m_send->setStyleSheet(
        QStringLiteral("QToolButton { background: #00A884; border-radius: 16px; "
                       "padding: 7px; } QToolButton:disabled { background: #B8C4C9; }"));
    connect(m_send, &QToolButton::clicked, this, [this] { detach(send(m_input->text())); });
    ih->addWidget(m_send);
    v->addWidget(input);
    setMinimumSize(320, 420);
    // Must come last: redraw() uses the status label, both buttons, the input and the column
    // without null checks.
    redraw();
}

QString BotTestChat::statusText() const
{
    // The status is empty until a first turn succeeds, and again after restart(), so the hint for
    // starting shows then.
    if (m_status.isEmpty())
        return QStringLiteral(
            "Type what a new customer would send -- e.g. \"Hi\" or \"Tell me about PMS\".");
    if (m_status == u"ACTIVE")
        return QStringLiteral("The bot is waiting for the customer's answer.");
    if (m_status == u"COMPLETED") {
        if (m_outcome == u"QUALIFIED")
            return QStringLiteral("Finished -- qualified.");
        if (m_outcome == u"NOT_QUALIFIED")
            return QStringLiteral("Finished -- not qualified (no lead).");
        return QStringLiteral("Finished.");
    }
    // Every status other than empty, ACTIVE or COMPLETED ends up here and reads as a handover; a
    // reason not listed gets the general sentence.
    if (m_handoff == u"ASKED_PERSON")
        return QStringLiteral("Handed to the team -- the customer asked for a person.");
    if (m_handoff == u"UNCLEAR")
        return QStringLiteral("Handed to the team -- the bot couldn't understand.");
    return QStringLiteral("Handed to the team.");
}

QString BotTestChat::leadSentence() const
{
    if (!m_lead)
        return QStringLiteral("No lead is made (no owner set on the flow, or not qualified).");
    // The two values go into one arg() call, so a "%2" inside the lead's name is not taken for a
    // placeholder. Name "PMS enquiry", owner "Sales" and products ["PMS", "AIF"] give: A lead "PMS
    // enquiry" goes to Sales for PMS, AIF.
    QString s = QStringLiteral("A lead \"%1\" goes to %2")
                    .arg(wa_json::anyText(*m_lead, QStringLiteral("name")),
                         wa_json::anyText(*m_lead, QStringLiteral("owner")));
    const QStringList products = textsOf(m_lead->value(QStringLiteral("products")));
    if (!products.isEmpty())
        s += QStringLiteral(" for ") + products.join(QStringLiteral(", "));
    return s + QLatin1Char('.');
}

QString BotTestChat::answersLine() const
{
    if (m_answers.isEmpty())
        return {};
    QStringList entries;
    // QJsonObject iterates in key order, not in the order the customer answered. {"products":
    // ["PMS", "AIF"], "city": "Pune"} reads "Answers: city: Pune · products: PMS, AIF".
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it)
        entries << it.key() + QStringLiteral(": ") + valueText(it.value());
    return QStringLiteral("Answers: ") + entries.join(QStringLiteral(" \u00B7 "));
}

// Forgets everything the last turns left behind. With the state gone, the next send() passes null
// and the server starts a new conversation. The text in the input field stays.
void BotTestChat::restart()
{
    m_lines.clear();
    m_state.reset();
    m_lead.reset();
    m_finished = false;
    m_status.clear();
    m_outcome.clear();
    m_handoff.clear();
    m_alerts.clear();
    m_answers = QJsonObject();
    redraw();
}

// Takes the text by value because the coroutine outlives the call: callers pass temporaries, or a
// label held by a chip that the redraw below removes.
QCoro::Task<> BotTestChat::send(QString typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || m_busy)
        co_return;
    // Has to run before the new line is appended, since restart() empties the line list. Typing
    // after the end thus opens a new test with that message as its first line.
    if (m_finished)
        restart();
    QPointer<BotTestChat> self(this);
    m_lines.append({false, text, {}, QStringLiteral("text")});
    // Set before the redraw and the await, so that the buttons turn off, the spinner shows and a
    // second send() returns at once.
    m_busy = true;
    m_input->clear();
    redraw();
    // Serialised anew on every turn, so an edit made in the middle of a test counts from the next
    // message.
    const QJsonObject flow = m_flow->toJson();
    const QJsonValue state = m_state ? QJsonValue(*m_state) : QJsonValue(QJsonValue::Null);
    try {
        QCoro::Task<QJsonObject> turn = WaAutomationService::botTestChat(flow, state, text);
        const QJsonObject answer = co_await std::move(turn);
        // The panel may have been destroyed during the await. The self test must come first,
        // because m_live is itself a member of the panel.
        if (!self || !m_live->isLive())
            co_return;
        const QJsonValue replies = answer.value(QStringLiteral("replies"));
        if (replies.isArray())
            for (const QJsonValue &r : replies.toArray()) {
                if (!r.isObject())
                    continue;
                const QJsonObject o = r.toObject();
                m_lines.append(
                    {true, wa_json::anyText(o, QStringLiteral("body")),
                     textsOf(o.value(QStringLiteral("options"))),
                     wa_json::anyText(o, QStringLiteral("kind"), QStringLiteral("text"))});
            }
        const QJsonValue st = answer.value(QStringLiteral("state"));
        // Anything but an object clears the state, and that alone marks the test as finished
        // below. "state": null ends it, while an empty object {} still counts as running.
        m_state = st.isObject() ? std::optional<QJsonObject>(st.toObject()) : std::nullopt;
        m_status = wa_json::anyText(answer, QStringLiteral("status"));
        m_outcome = wa_json::anyText(answer, QStringLiteral("outcome"));
        m_handoff = wa_json::anyText(answer, QStringLiteral("handoff_reason"));
        const QJsonValue lead = answer.value(QStringLiteral("lead"));
        m_lead = lead.isObject() ? std::optional<QJsonObject>(lead.toObject()) : std::nullopt;
        m_alerts = textsOf(answer.value(QStringLiteral("alerts")));
        const QJsonValue answers = answer.value(QStringLiteral("answers"));
        m_answers = answers.isObject() ? answers.toObject() : QJsonObject();
        m_finished = !m_state.has_value();
    } catch (const std::exception &e) {
        // A failed call also resumes after the await, so the same check is needed before members
        // are touched. On failure the state stays as it was, and the next message continues from
        // the last good turn.
        if (!self || !m_live->isLive())
            co_return;
        const auto *tool = dynamic_cast<const WaToolError *>(&e);
        const QString message = tool ? tool->messages().join(QLatin1Char('\n')) : botFailureText(e);
        m_lines.append(
            {true, QStringLiteral("\u26A0\uFE0F ") + message, {}, QStringLiteral("text")});
    }
    // Reached after success and after a reported failure alike; without it the panel would refuse
    // all further input.
    m_busy = false;
    redraw();
}

void BotTestChat::redraw()
{
    m_statusLabel->setText(statusText());
    // Off during a turn, since the pending reply would otherwise write its lines and state into a
    // chat that was just cleared.
    m_restart->setEnabled(!m_busy);
    m_send->setEnabled(!m_busy);
    m_input->setPlaceholderText(m_finished ? QStringLiteral("Type to start a new test")
                                           : QStringLiteral("Type as the customer"));
    // Everything is rebuilt from m_lines on each call. This can run inside the click handler of a
    // chip that is being removed, so deletion has to be deferred.
    clearLayout(m_column, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_column->parentWidget();
    for (int i = 0; i < m_lines.size(); ++i)
        m_column->addWidget(bubble(i, host));
    if (m_busy) {
        auto *spin = new AppLoader(20, {}, host);
        spin->setObjectName(QStringLiteral("botTestWaiting"));
        m_column->addWidget(spin, 0, Qt::AlignLeft);
    }
    if (m_finished)
        m_column->addWidget(summary(host));
    // Takes up the spare height so that a short chat stays at the top; it is cleared with the rest
    // on the next redraw.
    m_column->addStretch(1);
    down();
}

QWidget *BotTestChat::bubble(int index, QWidget *parent)
{
    const Line &line = m_lines.at(index);
    const ChatBubble chat = chatBubble(parent, QStringLiteral("botTestBubble"), 300, line.fromBot);
    QFrame *box = chat.box;
    QVBoxLayout *v = chat.column;
    if (line.fromBot && line.kind == u"logo") {
        auto *tag = new QWidget(box);
        tag->setObjectName(QStringLiteral("botTestLogoTag"));
        auto *tagRow = new QHBoxLayout(tag);
        tagRow->setContentsMargins(0, 0, 0, 0);
        tagRow->addWidget(iconLabel(QStringLiteral("image"), grey, 14, tag));
        tagRow->addWidget(greyText(QStringLiteral("Brevanta Capital logo"), tag));
        tagRow->addStretch(1);
        v->addWidget(tag);
    }
    v->addWidget(text(line.body, box, QStringLiteral("botTestText")));
    if (!line.options.isEmpty()) {
        int newestBot = -1;
        for (int i = int(m_lines.size()) - 1; i >= 0; --i)
            if (m_lines.at(i).fromBot) {
                newestBot = i;
                break;
            }
        const bool acts = !m_busy && index == newestBot;
        for (int j = 0; j < line.options.size(); ++j) {
            auto *chip = new QPushButton(line.options.at(j), box);
            chip->setObjectName(QStringLiteral("botTestOption_%1").arg(j));
            chip->setEnabled(acts);
            // Copied into the handler, so a click needs neither the line list nor the index to be
            // unchanged. The label is sent just as if it had been typed.
            const QString label = line.options.at(j);
            connect(chip, &QPushButton::clicked, this, [this, label] { detach(send(label)); });
            v->addWidget(chip);
        }
    }
    return chat.row;
}

// Built only once the test has finished, from the values of the last turn. The alerts and the
// answers take no room when there are none.
QWidget *BotTestChat::summary(QWidget *parent)
{
    QFrame *box = card(parent, QStringLiteral("botTestSummary"));
    QVBoxLayout *v = cardLayout(box);
    v->addWidget(heading(QStringLiteral("What would happen"), box));
    v->addWidget(text(leadSentence(), box, QStringLiteral("botTestLead")));
    for (const QString &alert : std::as_const(m_alerts)) {
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel(QStringLiteral("notifications"), 0xFFE67E22, 16, box));
        row->addWidget(text(QStringLiteral("Alert: ") + alert, box, QStringLiteral("botTestAlert")),
                       1);
        v->addLayout(row);
    }
    const QString answers = answersLine();
    if (!answers.isEmpty())
        v->addWidget(text(answers, box, QStringLiteral("botTestAnswers")));
    return box;
}

void BotTestChat::down()
{
    QPointer<QScrollArea> scroll(m_scroll);
    // The zero delay lets the event loop lay out the new bubbles first; scrolling at once would
    // aim at the old end of the range.
    QTimer::singleShot(0, this, [scroll] {
        if (!scroll)
            return;
        scroll_glide::toEnd(scroll->verticalScrollBar());
    });
}
