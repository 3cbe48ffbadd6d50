/*
 * Builds the form for one keyword reply rule and saves it through WaAutomationService. The
 * constructor lays out the cards from a working copy, m_rule, and the lists in m_record.
 * Drop-downs, the alert switch and the order buttons write into m_rule as the user acts, while the
 * name, keywords and both replies stay in their widgets until save() collects them. render() shows
 * the order and the Save button's state, redrawChips() previews the keywords, and redrawErrors()
 * shows what a failed save left in m_errors. A successful save marks the form clean and closes the
 * route with true.
 */
#include "features/wa_bots/automation/wa_rule_editor.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bots_look;

namespace {

// Returns the card and hands its layout back through body, which must not be null as it is written
// without a check. The heading and help text are already in that layout, so whatever a caller adds
// lands below them.
QWidget *section(const QString &title, const QString &help, QVBoxLayout **body, QWidget *parent,
                 const QString &objectName)
{
    QFrame *box = card(parent, objectName);
    QVBoxLayout *v = cardLayout(box);
    v->addWidget(heading(title, box));
    v->addWidget(greyText(help, box));
    *body = v;
    return box;
}

QPlainTextEdit *area(const QString &value, int minLines, int maxLines, const QString &hint,
                     const QString &objectName, QWidget *parent)
{
    auto *e = new QPlainTextEdit(value, parent);
    e->setObjectName(objectName);
    e->setPlaceholderText(hint);
    // Heights follow the font as it is now, plus 14 pixels. With a line spacing of 16, limits of 3
    // and 8 lines give 62 to 142 pixels; longer text scrolls inside the field.
    const int line = e->fontMetrics().lineSpacing();
    e->setMinimumHeight(line * minLines + 14);
    e->setMaximumHeight(line * maxLines + 14);
    return e;
}

QWidget *captioned(const QString &caption, QWidget *control, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(greyText(caption, w));
    // The wrapper takes ownership here, so callers may pass a control with no parent, as with the
    // name field and the match box, or one first made under another widget.
    control->setParent(w);
    v->addWidget(control);
    return w;
}

QIcon dot(const QColor &color)
{
    QPixmap pix(12, 12);
    // A new pixmap holds undefined pixels, so it must be cleared before painting or the corners
    // around the circle would show garbage.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    // A 10-pixel circle inside the 12-pixel square leaves one pixel on each side for the smoothed
    // edge.
    p.drawEllipse(1, 1, 10, 10);
    return QIcon(pix);
}

// A drop-down of ids: value 0 is "none"; the stored id shows when listed, else the 0 entry.
QComboBox *idBox(const QList<QPair<qint64, QString>> &entries, std::optional<qint64> stored,
                 const QString &objectName, QWidget *parent, const QList<QIcon> &icons = {})
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    // Index 0 stays selected when nothing is stored or the id is not listed, so callers must put
    // their "none" entry first.
    int selected = 0;
    for (int i = 0; i < entries.size(); ++i) {
        // Icons pair with entries by position. The list may be shorter than the entries, and a
        // null icon gives a plain text item.
        if (i < icons.size() && !icons.at(i).isNull())
            box->addItem(icons.at(i), entries.at(i).second, entries.at(i).first);
        else
            box->addItem(entries.at(i).second, entries.at(i).first);
        if (stored && entries.at(i).first == *stored)
            selected = i;
    }
    box->setCurrentIndex(selected);
    return box;
}

} // namespace

qint64 WaRuleEditor::priorityUp(qint64 priority)
{
    // Steps by 10 and stays within 1 to 9999: 50 becomes 40, while 5 would become -5 and is raised
    // to 1. A lower number is tried earlier, so "up" subtracts.
    return std::clamp<qint64>(priority - 10, 1, 9999);
}

QList<QPair<qint64, QString>> WaRuleEditor::cooldowns()
{
    // Minutes paired with their labels. The constructor falls back to position 2 of this list, the
    // 60-minute entry, so adding or moving an entry ahead of it means changing that index too.
    return {{0, QStringLiteral("every time")}, {15, QStringLiteral("15 min")},
            {60, QStringLiteral("1 hour")},    {240, QStringLiteral("4 hours")},
            {720, QStringLiteral("12 hours")}, {1440, QStringLiteral("1 day")}};
}

WaRuleEditor::WaRuleEditor(const AutoReplyRule &rule, const WaAutomation &record, QWidget *parent)
    : QWidget(parent), m_rule(rule.editableCopy()), m_record(record)
{
    setObjectName(QStringLiteral("waRuleEditor"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the grey set on the next line would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#waRuleEditor { background: #F0F2F5; }"));
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new BotPageBar(m_rule.id ? QStringLiteral("Edit keyword reply")
                                         : QStringLiteral("New keyword reply"),
                               this);
    m_saveButton = filledButton(QStringLiteral("Save"), bar, QStringLiteral("waRuleSave"), green,
                                QStringLiteral("save"));
    // save() is a coroutine, so the click starts it and returns at once; detach() takes the task,
    // since nothing here waits for it.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { detach(save()); });
    bar->addAction(m_saveButton);
    root->addWidget(bar);

    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = centredColumn(this, 760, &column, QStringLiteral("waRuleScroll"));
    // The widget that carries the column layout; the cards and their controls are created under it
    // so that they scroll together.
    QWidget *host = column->parentWidget();
    root->addWidget(scroll, 1);

    // Sits above the first card and stays empty until a save fails; redrawErrors() fills and
    // clears it.
    m_errorBox = new QWidget(host);
    m_errorBox->setLayout(new QVBoxLayout);
    m_errorBox->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_errorBox);

    QVBoxLayout *when = nullptr;
    column->addWidget(section(QStringLiteral("When"),
                              QStringLiteral("The customer's message must name one of these words "
                                             "(Hinglish and English both)."),
                              &when, host, QStringLiteral("waRuleWhen")));
    m_name = new QLineEdit(m_rule.name);
    m_name->setObjectName(QStringLiteral("waRuleName"));
    when->addWidget(captioned(QStringLiteral("Rule name (for you)"), m_name, host));
    m_keywords = area(m_rule.keywords, 1, 4, QStringLiteral("price, rate, kitne ka"),
                      QStringLiteral("waRuleKeywords"), host);
    // m_chips does not exist yet at this point. That works because the starting text was set
    // before this connection, so the first signal comes from a later edit; the first chips are
    // drawn by the call at the end of the constructor.
    connect(m_keywords, &QPlainTextEdit::textChanged, this, [this] { redrawChips(); });
    when->addWidget(captioned(QStringLiteral("Keywords, separated by commas"), m_keywords, host));
    m_chips = new QWidget(host);
    m_chips->setObjectName(QStringLiteral("waRuleChips"));
    new FlowLayout(m_chips, 6, 6);
    when->addWidget(m_chips);
    QList<QPair<QString, QString>> matches;
    auto *match = new QComboBox;
    match->setObjectName(QStringLiteral("waRuleMatch"));
    // Stays -1 when the rule's match type is not among those offered, which leaves the box blank
    // instead of showing a type the rule does not have. If a key is listed twice, the first one is
    // selected.
    int matchIndex = -1;
    for (const WaAutomation::MatchType &m : std::as_const(m_record.matchTypes)) {
        if (m.key == m_rule.matchType && matchIndex < 0)
            matchIndex = match->count();
        match->addItem(m.label, m.key);
    }
    match->setCurrentIndex(matchIndex);
    // activated fires on a user's choice and not on setCurrentIndex, so filling the box neither
    // changes the rule nor touches m_leave, which is created at the end of the constructor. The
    // other drop-downs here rely on the same thing.
    connect(match, &QComboBox::activated, this, [this, match](int i) {
        const QString key = match->itemData(i).toString();
        // An item with an empty key is stored as CONTAINS, so picking it never leaves the rule
        // without a match type.
        m_rule.matchType = key.isEmpty() ? QStringLiteral("CONTAINS") : key;
        m_leave->markDirty();
    });
    when->addWidget(captioned(QStringLiteral("How it matches"), match, host));

    QVBoxLayout *reply = nullptr;
    column->addWidget(
        section(QStringLiteral("Reply"),
                QStringLiteral("Sent at once, in the customer's language. {name} = "
                               "their first name. Leave both blank if the rule should "
                               "only start a flow, label, assign or alert."),
                &reply, host, QStringLiteral("waRuleReplyCard")));
    m_reply = area(m_rule.replyText, 3, 8, {}, QStringLiteral("waRuleReply"), host);
    reply->addWidget(captioned(QStringLiteral("Reply (Hindi / Hinglish)"), m_reply, host));
    m_replyEn = area(m_rule.replyTextEn, 2, 8, {}, QStringLiteral("waRuleReplyEn"), host);
    reply->addWidget(
        captioned(QStringLiteral("Reply in English (blank = the Hindi one)"), m_replyEn, host));

    QVBoxLayout *also = nullptr;
    column->addWidget(section(QStringLiteral("Also"),
                              QStringLiteral("Optional -- what else happens when it matches."),
                              &also, host, QStringLiteral("waRuleAlso")));
    QList<QPair<qint64, QString>> flows{{0, QStringLiteral("No flow")}};
    for (const WaAutomation::Flow &f : std::as_const(m_record.flows))
        flows.append({f.id, f.isActive ? f.name + QStringLiteral(" (live)") : f.name});
    QComboBox *flow = idBox(flows, m_rule.startFlow, QStringLiteral("waRuleFlow"), host);
    connect(flow, &QComboBox::activated, this, [this, flow](int i) {
        const qint64 id = flow->itemData(i).toLongLong();
        // Id 0 is the "No flow" entry and must become an empty optional, so that the rule holds no
        // flow instead of a flow numbered 0. Label and agent below work the same way.
        m_rule.startFlow = id ? std::optional<qint64>(id) : std::nullopt;
        m_leave->markDirty();
    });
    also->addWidget(captioned(QStringLiteral("Start a bot flow"), flow, host));
    QList<QPair<qint64, QString>> labels{{0, QStringLiteral("No label")}};
    // The leading null icon belongs to "No label" and keeps the dots in step with the labels;
    // without it each colour would sit one entry too early.
    QList<QIcon> dots{QIcon()};
    for (const WaLabel &l : std::as_const(m_record.labels)) {
        labels.append({l.id, l.name});
        dots.append(dot(waColorFromHex(l.color)));
    }
    QComboBox *label = idBox(labels, m_rule.addLabel, QStringLiteral("waRuleLabel"), host, dots);
    connect(label, &QComboBox::activated, this, [this, label](int i) {
        const qint64 id = label->itemData(i).toLongLong();
        m_rule.addLabel = id ? std::optional<qint64>(id) : std::nullopt;
        m_leave->markDirty();
    });
    also->addWidget(captioned(QStringLiteral("Put a label on the chat"), label, host));
    QList<QPair<qint64, QString>> agents{{0, QStringLiteral("Nobody")}};
    for (const WaAutomation::Agent &a : std::as_const(m_record.agents))
        agents.append({a.id, a.name});
    QComboBox *agent = idBox(agents, m_rule.assignTo, QStringLiteral("waRuleAgent"), host);
    connect(agent, &QComboBox::activated, this, [this, agent](int i) {
        const qint64 id = agent->itemData(i).toLongLong();
        m_rule.assignTo = id ? std::optional<qint64>(id) : std::nullopt;
        m_leave->markDirty();
    });
    also->addWidget(captioned(QStringLiteral("Give the chat to"), agent, host));
    auto *alertRow = new QHBoxLayout;
    auto *alertText = new QVBoxLayout;
    alertText->addWidget(text(QStringLiteral("Alert the team"), host));
    alertText->addWidget(
        greyText(QStringLiteral("The chat's agent / lead owner, else the Admins and "
                                "Managers on the inbox."),
                 host));
    alertRow->addLayout(alertText, 1);
    auto *notify = new AppSwitch(host);
    notify->setObjectName(QStringLiteral("waRuleNotify"));
    notify->setChecked(m_rule.notifyTeam);
    connect(notify, &AppSwitch::toggled, this, [this](bool on) { m_rule.notifyTeam = on; });
    alertRow->addWidget(notify);
    also->addLayout(alertRow);

    QVBoxLayout *limits = nullptr;
    column->addWidget(section(QStringLiteral("Limits"),
                              QStringLiteral("Keeps a rule from repeating itself."), &limits, host,
                              QStringLiteral("waRuleLimits")));
    auto *coolRow = new QHBoxLayout;
    coolRow->addWidget(text(QStringLiteral("Answer the same number again after"), host), 1);
    auto *cool = new QComboBox(host);
    cool->setObjectName(QStringLiteral("waRuleCooldown"));
    int coolIndex = 2; // "1 hour" for a value not offered
    const auto choices = cooldowns();
    for (int i = 0; i < choices.size(); ++i) {
        cool->addItem(choices.at(i).second, choices.at(i).first);
        if (choices.at(i).first == m_rule.cooldownMinutes)
            coolIndex = i;
    }
    cool->setCurrentIndex(coolIndex);
    connect(cool, &QComboBox::activated, this, [this, cool](int i) {
        const QVariant v = cool->itemData(i);
        // isValid() tests whether the item has data, not whether it is zero, so "every time" is
        // kept as 0; 60 is used just for an item without data.
        m_rule.cooldownMinutes = v.isValid() ? v.toLongLong() : 60;
        m_leave->markDirty();
    });
    coolRow->addWidget(cool);
    limits->addLayout(coolRow);
    auto *orderRow = new QHBoxLayout;
    orderRow->addWidget(text(QStringLiteral("Order (lower is tried first)"), host), 1);
    auto *up = iconButton(QStringLiteral("arrow_upward"), QStringLiteral("Earlier"), host,
                          QStringLiteral("waRuleUp"));
    // Kept as a member because render() disables it once the priority reaches 1.
    m_up = up;
    m_priority = text(QString::number(m_rule.priority), host, QStringLiteral("waRulePriority"));
    m_priority->setWordWrap(false);
    auto *down = iconButton(QStringLiteral("arrow_downward"), QStringLiteral("Later"), host,
                            QStringLiteral("waRuleDown"));
    connect(up, &QToolButton::clicked, this, [this] {
        m_rule.priority = priorityUp(m_rule.priority);
        m_leave->markDirty();
        render();
    });
    connect(down, &QToolButton::clicked, this, [this] {
        m_rule.priority = priorityDown(m_rule.priority);
        m_leave->markDirty();
        render();
    });
    orderRow->addWidget(up);
    orderRow->addWidget(m_priority);
    orderRow->addWidget(down);
    limits->addLayout(orderRow);
    column->addStretch(1);

    // The handlers above read m_leave when they run, not when they are connected, so creating it
    // here is early enough: no user action can arrive before the constructor returns.
    m_leave = new LeaveGuard(this);
    redrawChips();
    render();
}

// Call this after changing the priority or m_saving, as neither updates the widgets by itself. It
// needs the priority label, the up button and the Save button to exist, so the constructor calls
// it last.
void WaRuleEditor::render()
{
    m_priority->setText(QString::number(m_rule.priority));
    m_up->setEnabled(m_rule.priority > 1);
    m_saveButton->setEnabled(!m_saving);
    setButtonBusy(m_saveButton, m_saving, QStringLiteral("save"));
}

void WaRuleEditor::redrawChips()
{
    QLayout *flow = m_chips->layout();
    clearLayout(flow, LayoutClear::HideAndDeleteLater);
    // A throwaway rule splits the text, so the chips follow the same keywordList() parsing as a
    // real rule while m_rule.keywords stays untouched until save().
    AutoReplyRule words;
    words.keywords = m_keywords->toPlainText();
    const QStringList list = words.keywordList();
    for (const QString &w : list) {
        auto *chip = new WaPill(w, QColor::fromRgba(grey), {}, m_chips);
        chip->setObjectName(QStringLiteral("waRuleChip"));
        flow->addWidget(chip);
    }
    // With no keywords the empty row is hidden, so that it takes no space in the card.
    m_chips->setVisible(!list.isEmpty());
}

void WaRuleEditor::redrawErrors()
{
    QLayout *l = m_errorBox->layout();
    // Old lines are cleared before the empty check, so calling this with no errors is how save()
    // removes the messages of an earlier attempt.
    clearLayout(l, LayoutClear::HideAndDeleteLater);
    if (m_errors.isEmpty())
        return;
    QFrame *box = card(m_errorBox, QStringLiteral("waRuleErrors"), paleRed, 0xFFF5C6C1);
    for (const QString &e : std::as_const(m_errors)) {
        QLabel *line = text(QStringLiteral("\u2022 ") + e, box, QStringLiteral("waRuleErrorLine"));
        line->setStyleSheet(QStringLiteral("color: #922B21;"));
        cardLayout(box)->addWidget(line);
    }
    l->addWidget(box);
}

QCoro::Task<> WaRuleEditor::save()
{
    if (m_saving)
        co_return;
    // The editor can be closed and deleted while the request is running. The coroutine goes on
    // regardless, so it checks this pointer before touching a member again.
    QPointer<WaRuleEditor> self(this);
    m_rule.name = m_name->text();
    m_rule.keywords = m_keywords->toPlainText();
    m_rule.replyText = m_reply->toPlainText();
    m_rule.replyTextEn = m_replyEn->toPlainText();
    // Set before the first wait, so a second click during the request returns at the check above,
    // and render() shows the button busy and disabled.
    m_saving = true;
    m_errors.clear();
    redrawErrors();
    render();
    // This copy lives in the coroutine, so it outlasts the editor if that is deleted during the
    // wait, and changes made to m_rule meanwhile do not alter what is sent.
    const AutoReplyRule sending = m_rule;
    try {
        QCoro::Task<AutoReplyRule> saving = WaAutomationService::saveRule(sending);
        co_await std::move(saving);
    } catch (const std::exception &e) {
        // The order matters: m_live is a member, so it may be read only after self has shown that
        // the editor still exists.
        if (!self || !m_live->isLive())
            co_return;
        m_saving = false;
        // A WaToolError can carry several messages, each shown as its own line; other exceptions
        // give one general text. That text also stands in when the message list is empty, so a
        // failure is never silent.
        const auto *tool = dynamic_cast<const WaToolError *>(&e);
        m_errors = tool ? tool->messages() : QStringList{botFailureText(e)};
        if (m_errors.isEmpty())
            m_errors << botFailureText(e);
        redrawErrors();
        render();
        co_return;
    }
    // Reached on success alone, as the catch block returns in each of its paths.
    if (!self)
        co_return;
    m_saving = false;
    // Clean comes before the close, so the route is not left while the form still counts as having
    // unsaved changes.
    m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}
