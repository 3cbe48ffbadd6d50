#include "features/wa_bots/automation/wa_automation_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/wa_bots/automation/wa_automation_tabs.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/wa_bots/wa_bots_routes.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bots_look;

namespace {

const QStringList kCards{QStringLiteral("pause"), QStringLiteral("hours"), QStringLiteral("away"),
                         QStringLiteral("greeting"), QStringLiteral("ai")};

qint64 wholeOr(const QJsonObject &o, const QString &key, qint64 fallback)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return fallback;
    return qint64(v.toDouble()); // a fraction is cut
}

} // namespace

// ---- the settings copy ----

const QStringList &WaAutomationScreen::cards()
{
    return kCards;
}

QStringList WaAutomationScreen::dayKeys()
{
    return {QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"),
            QStringLiteral("thu"), QStringLiteral("fri"), QStringLiteral("sat"),
            QStringLiteral("sun")};
}

void WaAutomationScreen::Settings::adopt(const QJsonObject &s, const QSet<QString> &which)
{
    if (which.contains(QStringLiteral("hours"))) {
        const QJsonObject h = s.value(QStringLiteral("hours")).toObject();
        hours.clear();
        for (const QString &day : dayKeys()) {
            const QJsonValue v = h.value(day);
            hours.insert(day, v.isArray() ? v : QJsonValue(QJsonValue::Null));
        }
        holidays.clear();
        for (const QJsonValue &d : s.value(QStringLiteral("holidays")).toArray())
            holidays << wa_json::anyText(d);
    }
    if (which.contains(QStringLiteral("away"))) {
        awayText = wa_json::anyText(s, QStringLiteral("away_text"));
        awayTextEn = wa_json::anyText(s, QStringLiteral("away_text_en"));
        awayCooldownHours = wholeOr(s, QStringLiteral("away_cooldown_hours"), 12);
    }
    if (which.contains(QStringLiteral("greeting"))) {
        greetingText = wa_json::anyText(s, QStringLiteral("greeting_text"));
        greetingTextEn = wa_json::anyText(s, QStringLiteral("greeting_text_en"));
        greetingAfterDays = wholeOr(s, QStringLiteral("greeting_after_days"), 14);
        greetingNewNumbers = s.value(QStringLiteral("greeting_new_numbers")) != QJsonValue(false);
    }
    if (which.contains(QStringLiteral("ai"))) {
        aiMode = wa_json::anyText(s, QStringLiteral("ai_mode"), QStringLiteral("off"));
        aiWaitMinutes = wholeOr(s, QStringLiteral("ai_wait_minutes"), 10);
        aiMaxPerDay = wholeOr(s, QStringLiteral("ai_max_per_day"), 3);
        knowledge = wa_json::anyText(s, QStringLiteral("knowledge"));
    }
    if (which.contains(QStringLiteral("pause")))
        pauseMinutes = wholeOr(s, QStringLiteral("pause_minutes"), 60);
}

QJsonObject WaAutomationScreen::Settings::cardMap(const QString &card) const
{
    QJsonObject o;
    if (card == u"pause") {
        o.insert(QStringLiteral("pause_minutes"), pauseMinutes);
    } else if (card == u"hours") {
        QJsonObject h;
        for (const QString &day : dayKeys())
            h.insert(day, hours.value(day, QJsonValue(QJsonValue::Null)));
        o.insert(QStringLiteral("hours"), h);
        o.insert(QStringLiteral("holidays"), QJsonArray::fromStringList(holidays));
    } else if (card == u"away") {
        o.insert(QStringLiteral("away_text"), awayText);
        o.insert(QStringLiteral("away_text_en"), awayTextEn);
        o.insert(QStringLiteral("away_cooldown_hours"), awayCooldownHours);
    } else if (card == u"greeting") {
        o.insert(QStringLiteral("greeting_text"), greetingText);
        o.insert(QStringLiteral("greeting_text_en"), greetingTextEn);
        o.insert(QStringLiteral("greeting_after_days"), greetingAfterDays);
        o.insert(QStringLiteral("greeting_new_numbers"), greetingNewNumbers);
    } else if (card == u"ai") {
        o.insert(QStringLiteral("ai_mode"), aiMode);
        o.insert(QStringLiteral("ai_wait_minutes"), aiWaitMinutes);
        o.insert(QStringLiteral("ai_max_per_day"), aiMaxPerDay);
        o.insert(QStringLiteral("knowledge"), knowledge);
    }
    return o;
}

const QList<WaAutomationScreen::Idea> &WaAutomationScreen::ideas()
{
    static const QList<Idea> list{
        {QStringLiteral("Price / rate"),
         QStringLiteral("price, rate, kitne ka, kya rate, share price"),
         QStringLiteral(
             "Aaj ka rate hamari team aapko turant bhej degi. Kis company ke shares chahiye?"),
         QStringLiteral(
             "Our team will share today's rate right away. Which company's shares are you "
             "looking for?")},
        {QStringLiteral("Office address"), QStringLiteral("address, office, kahan ho, location"),
         QStringLiteral(
             "Hamara office: Brevanta Capital. Milne se pehle ek call kar lijiye \U0001F64F"),
         QStringLiteral("Our office: Brevanta Capital. Please call before you visit \U0001F64F")},
        {QStringLiteral("Timings"), QStringLiteral("timing, time, kab khulta, open, hours"),
         QStringLiteral("Hum Mon-Sat 10 AM - 7 PM khule hain. Aap apna sawaal yahin likh dijiye."),
         QStringLiteral("We are open Mon-Sat, 10 AM - 7 PM. Please leave your question here.")},
        {QStringLiteral("Documents"),
         QStringLiteral("documents, document, kya chahiye, papers, kyc"),
         QStringLiteral(
             "Zaroori documents: PAN, Aadhaar, cancelled cheque aur demat statement. Team "
             "aapko poori list bhejegi."),
         QStringLiteral(
             "You'll need PAN, Aadhaar, a cancelled cheque and a demat statement. The team "
             "will send the full list.")},
        {QStringLiteral("Talk to an expert"), QStringLiteral("expert, advisor, advice, consult"),
         QStringLiteral("Zaroor! Hamare expert jald hi aapko call karenge \U0001F4DE"),
         QStringLiteral("Sure! One of our experts will call you shortly \U0001F4DE")},
    };
    return list;
}

AutoReplyRule WaAutomationScreen::newRule(const std::optional<Idea> &idea)
{
    AutoReplyRule r;
    if (idea) {
        r.name = idea->name;
        r.keywords = idea->keywords;
        r.replyText = idea->reply;
        r.replyTextEn = idea->replyEn;
    }
    return r;
}

QString WaAutomationScreen::clock(const QString &time)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    bool ok = false;
    int hour = parts.value(0).toInt(&ok);
    if (!ok)
        hour = 0;
    const QString minutes = parts.size() > 1 ? parts.at(1) : QStringLiteral("00");
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(minutes, hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// ---- the screen ----

WaAutomationScreen::WaAutomationScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("waAutomationScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#waAutomationScreen { background: #F0F2F5; }"));
    m_live = new LiveState(this, this);
    m_leave = new LeaveGuard(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new BotPageBar(QStringLiteral("Auto-replies"), this);
    m_testButton = new QPushButton(QStringLiteral("Test a message"), bar);
    m_testButton->setObjectName(QStringLiteral("waAutoTest"));
    m_testButton->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    m_testButton->setIcon(icons::icon(QStringLiteral("science"), QColor::fromRgba(darkGreen), 18));
    m_testButton->hide();
    connect(m_testButton, &QPushButton::clicked, this, [this] { openTester(); });
    bar->addAction(m_testButton);
    auto *refreshButton = iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), bar,
                                     QStringLiteral("waAutoRefresh"));
    connect(refreshButton, &QToolButton::clicked, this, [this] { detach(refresh()); });
    bar->addAction(refreshButton);
    root->addWidget(bar);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("waAutoTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_state = new LoadedStateView(m_tabs, this);
    m_state->setObjectName(QStringLiteral("waAutoState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(refresh()); });
    root->addWidget(m_state, 1);
    for (const QString &t :
         {QStringLiteral("Keyword replies"), QStringLiteral("Hours && away"),
          QStringLiteral("Greeting"), QStringLiteral("AI assistant"), QStringLiteral("Labels")})
        m_tabs->addTab(new QWidget, t);

    screen_openers::declare(this, QStringLiteral("test a message"), [this] {
        if (m_testButton->isVisible())
            m_testButton->click();
    });
    for (int i = 1; i < 5; ++i)
        screen_openers::declare(this, QStringLiteral("tab %1").arg(i),
                                [this, i] { m_tabs->setCurrentIndex(i); });
    detach(load());
}

bool WaAutomationScreen::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Loading;
}

void WaAutomationScreen::markCardDirty(const QString &card)
{
    if (m_rendering)
        return;
    m_dirty.insert(card);
    m_leave->markDirty();
}

void WaAutomationScreen::toast(const QString &message, bool error)
{
    wa_bots_look::toast(this, message, error ? 0xFFC0392B : darkGreen);
}

QCoro::Task<> WaAutomationScreen::refresh()
{
    QPointer<WaAutomationScreen> self(this);
    if (!m_dirty.isEmpty()) {
        QCoro::Task<bool> asking = m_leave->confirm();
        const bool discard = co_await std::move(asking);
        if (!self || !discard)
            co_return;
        m_dirty.clear();
    }
    {
        QCoro::Task<> next = load();
        co_await std::move(next);
    }
}

QCoro::Task<> WaAutomationScreen::load(bool keepEdits)
{
    QPointer<WaAutomationScreen> self(this);
    // One view: a refresh or Try again keeps the cards (and any edits) on show, not current
    // if it fails.
    const int load = m_state->beginReload();
    try {
        QCoro::Task<WaAutomation> reading = WaAutomationService::automation();
        const WaAutomation record = co_await std::move(reading);
        if (!self || !m_live->isLive() || !m_state->isCurrent(load))
            co_return;
        QSet<QString> which(kCards.begin(), kCards.end());
        if (keepEdits)
            which.subtract(m_dirty);
        else
            m_dirty.clear();
        take(record, which);
    } catch (const std::exception &e) {
        if (self && m_live->isLive() && m_state->isCurrent(load))
            m_state->fail(load, botFailureText(e));
        co_return;
    }
    m_state->succeed(load, 1);
}

void WaAutomationScreen::take(const WaAutomation &record, const QSet<QString> &which)
{
    m_record = record;
    m_edit.adopt(record.settings, which);
    for (const QString &c : which)
        m_dirty.remove(c);
    if (m_dirty.isEmpty())
        m_leave->markClean();
    m_testButton->show();
    render();
}

QWidget *WaAutomationScreen::page(QWidget *content)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = centredColumn(nullptr, 880, &column);
    content->setParent(column->parentWidget());
    column->addWidget(content);
    column->addSpacing(60);
    column->addStretch(1);
    return scroll;
}

void WaAutomationScreen::render()
{
    m_rendering = true;
    const int current = m_tabs->currentIndex();
    const QStringList titles{QStringLiteral("Keyword replies"), QStringLiteral("Hours && away"),
                             QStringLiteral("Greeting"), QStringLiteral("AI assistant"),
                             QStringLiteral("Labels")};
    QList<QWidget *> pages{rulesTab(nullptr), hoursTab(nullptr), greetingTab(nullptr),
                           aiTab(nullptr), labelsTab(nullptr)};
    m_tabs->blockSignals(true);
    while (m_tabs->count() > 0) {
        QWidget *old = m_tabs->widget(0);
        m_tabs->removeTab(0);
        retireWidget(old);
    }
    for (int i = 0; i < pages.size(); ++i) {
        QWidget *p = page(pages.at(i));
        p->setObjectName(QStringLiteral("waAutoPage_%1").arg(i));
        m_tabs->addTab(p, titles.at(i));
    }
    m_tabs->setCurrentIndex(current < 0 ? 0 : current);
    m_tabs->blockSignals(false);
    m_rendering = false;
}

QWidget *WaAutomationScreen::switchBanner(const QString &key, const QString &feature,
                                          QWidget *parent)
{
    const bool on = m_record && m_record->switches.value(key);
    QFrame *box = card(parent, QStringLiteral("waAutoBanner_") + key, on ? 0xFFE5F6F2 : amberFill,
                       on ? 0xFFBFE8DD : 0xFFF1D78A);
    auto *h = new QHBoxLayout;
    h->addWidget(iconLabel(on ? QStringLiteral("check_circle") : QStringLiteral("toggle_off"),
                           on ? green : 0xFFB45309, 20, box),
                 0, Qt::AlignTop);
    h->addWidget(
        text(on ? QStringLiteral("Live -- \"%1\" is switched on in WhatsApp Control.").arg(feature)
                : QStringLiteral("Off -- nothing goes out until root switches on \"%1\" in "
                                 "WhatsApp Control. You can set it all up now.")
                      .arg(feature),
             box, QStringLiteral("waAutoBannerText")),
        1);
    cardLayout(box)->addLayout(h);
    return box;
}

QWidget *WaAutomationScreen::stepper(const QString &label, qint64 *target, const QString &cardKey,
                                     qint64 min, qint64 max, const QString &unit,
                                     const QString &objectName, QWidget *parent)
{
    const auto changed = [this, target, cardKey](qint64 value) {
        *target = value;
        markCardDirty(cardKey);
    };
    auto *row = new QWidget(parent);
    row->setObjectName(objectName);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(text(label, row), 1);
    auto *minus = iconButton(QStringLiteral("remove_circle_outline"), QStringLiteral("Less"), row,
                             objectName + QStringLiteral("Minus"));
    QLabel *shown = text({}, row, objectName + QStringLiteral("Value"));
    shown->setWordWrap(false);
    shown->setMinimumWidth(70);
    shown->setAlignment(Qt::AlignCenter);
    auto *plus = iconButton(QStringLiteral("add_circle_outline"), QStringLiteral("More"), row,
                            objectName + QStringLiteral("Plus"));
    // The row keeps its own value; the page is not rebuilt for a step.
    auto current = std::make_shared<qint64>(*target);
    const auto show = [minus, plus, shown, current, min, max, unit] {
        shown->setText(QString::number(*current) + unit);
        minus->setEnabled(*current > min);
        plus->setEnabled(*current < max);
    };
    show();
    connect(minus, &QToolButton::clicked, this, [changed, current, show] {
        changed(--*current);
        show();
    });
    connect(plus, &QToolButton::clicked, this, [changed, current, show] {
        changed(++*current);
        show();
    });
    h->addWidget(minus);
    h->addWidget(shown);
    h->addWidget(plus);
    return row;
}

QWidget *WaAutomationScreen::saveButton(const QString &cardKey, const QString &message,
                                        const QString &label, QWidget *parent)
{
    QPushButton *b = filledButton(label, parent, QStringLiteral("waAutoSave_") + cardKey, green,
                                  QStringLiteral("save"));
    b->setEnabled(!m_saving);
    setButtonBusy(b, m_saving, QStringLiteral("save"));
    connect(b, &QPushButton::clicked, this,
            [this, cardKey, message] { detach(saveCard(cardKey, message)); });
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 0);
    h->addStretch(1);
    h->addWidget(b);
    return row;
}

QWidget *WaAutomationScreen::textArea(QString *target, const QString &cardKey, const QString &label,
                                      const QString &hint, int lines, const QString &objectName,
                                      QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(greyText(label, w));
    auto *e = new QPlainTextEdit(*target, w);
    e->setObjectName(objectName);
    e->setPlaceholderText(hint);
    const int line = e->fontMetrics().lineSpacing();
    e->setMinimumHeight(line * lines + 14);
    e->setMaximumHeight(line * (lines + 6) + 14);
    connect(e, &QPlainTextEdit::textChanged, this, [this, e, target, cardKey] {
        *target = e->toPlainText();
        markCardDirty(cardKey);
    });
    v->addWidget(e);
    return w;
}

QCoro::Task<> WaAutomationScreen::saveCard(QString cardKey, QString message)
{
    if (m_saving)
        co_return;
    QPointer<WaAutomationScreen> self(this);
    m_saving = true;
    for (QPushButton *b : m_tabs->findChildren<QPushButton *>())
        if (b->objectName().startsWith(QStringLiteral("waAutoSave_"))) {
            b->setEnabled(false);
            setButtonBusy(b, true, QStringLiteral("save"));
        }
    const QJsonObject map = m_edit.cardMap(cardKey);
    try {
        QCoro::Task<WaAutomation> saving = WaAutomationService::saveSettings(map);
        const WaAutomation record = co_await std::move(saving);
        if (!self || !m_live->isLive())
            co_return;
        m_saving = false;
        take(record, {cardKey});
        toast(message);
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive())
            co_return;
        m_saving = false;
        render();
        toast(botFailureText(e), true);
    }
}

// ---- keyword replies ----

QWidget *WaAutomationScreen::rulesTab(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(switchBanner(QStringLiteral("rules"), QStringLiteral("Keyword auto-reply"), w));
    QFrame *box = card(w, QStringLiteral("waAutoRulesCard"));
    QVBoxLayout *cv = cardLayout(box);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Keyword replies"), box), 1);
    QPushButton *add = outlinedButton(QStringLiteral("New rule"), box,
                                      QStringLiteral("waAutoNewRule"), QStringLiteral("add"));
    connect(add, &QPushButton::clicked, this, [this] { detach(editRule(newRule(std::nullopt))); });
    head->addWidget(add);
    cv->addLayout(head);
    cv->addWidget(greyText(
        QStringLiteral("When a message names a keyword, it gets your reply at once -- and the rule "
                       "can also start a bot flow, put a label on the chat, give it to an agent or "
                       "alert the team. Rules are tried top to bottom; the first match wins. Each "
                       "rule answers the same number once per cooldown."),
        box));
    const QList<AutoReplyRule> rules = m_record ? m_record->rules : QList<AutoReplyRule>();
    if (rules.isEmpty())
        cv->addWidget(greyText(QStringLiteral("No rules yet. Start from an idea:"), box,
                               QStringLiteral("waAutoNoRules")));
    auto *chips = new QWidget(box);
    auto *flow = new FlowLayout(chips, 8, 8);
    int n = 0;
    for (const Idea &idea : ideas()) {
        const bool taken = std::any_of(rules.begin(), rules.end(), [&idea](const AutoReplyRule &r) {
            return r.name == idea.name;
        });
        if (taken)
            continue;
        QPushButton *chip = outlinedButton(
            idea.name, chips, QStringLiteral("waAutoIdea_%1").arg(n++), QStringLiteral("add"));
        connect(chip, &QPushButton::clicked, this,
                [this, idea] { detach(editRule(newRule(idea))); });
        flow->addWidget(chip);
    }
    cv->addWidget(chips);
    for (const AutoReplyRule &r : rules)
        cv->addWidget(ruleCard(r, box));
    v->addWidget(box);

    QFrame *pause = card(w, QStringLiteral("waAutoPauseCard"));
    QVBoxLayout *pv = cardLayout(pause);
    pv->addWidget(heading(QStringLiteral("Stay out of the team's way"), pause));
    pv->addWidget(greyText(QStringLiteral("After a person on the team replies to a customer, no "
                                          "automatic message (keyword, away, greeting, AI) goes to "
                                          "that customer for this long."),
                           pause));
    pv->addWidget(stepper(QStringLiteral("Pause automation after a team reply"),
                          &m_edit.pauseMinutes, QStringLiteral("pause"), 0, 1440,
                          QStringLiteral(" min"), QStringLiteral("waAutoPause"), pause));
    pv->addWidget(saveButton(QStringLiteral("pause"), QStringLiteral("Saved"),
                             QStringLiteral("Save"), pause));
    v->addWidget(pause);
    return w;
}

QWidget *WaAutomationScreen::ruleCard(const AutoReplyRule &rule, QWidget *parent)
{
    const qint64 id = rule.id.value_or(0);
    auto *box = new QFrame(parent);
    const QString name = QStringLiteral("waAutoRule_%1").arg(id);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(rule.isActive
                           ? QStringLiteral("#%1 { background: white; border: 1px solid #E9EDEF; "
                                            "border-radius: 10px; }")
                                 .arg(name)
                           : QStringLiteral("#%1 { background: #F0F2F5; border: 1px solid "
                                            "rgba(233,237,239,128); border-radius: 10px; }")
                                 .arg(name));
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(12, 10, 8, 10);
    auto *v = new QVBoxLayout;
    QLabel *title = heading(rule.name, box, QStringLiteral("waAutoRuleName"));
    if (!rule.isActive)
        title->setStyleSheet(QStringLiteral("color: #8696A0;"));
    v->addWidget(title);
    auto *words = new QWidget(box);
    auto *wf = new FlowLayout(words, 6, 4);
    const QStringList list = rule.keywordList();
    for (int i = 0; i < std::min<qsizetype>(6, list.size()); ++i) {
        auto *chip = new WaPill(list.at(i), QColor::fromRgba(grey), {}, words);
        chip->setObjectName(QStringLiteral("waAutoRuleKeyword"));
        wf->addWidget(chip);
    }
    if (list.size() > 6) {
        auto *more = new WaPill(QStringLiteral("+%1").arg(list.size() - 6), QColor::fromRgba(grey),
                                {}, words);
        more->setObjectName(QStringLiteral("waAutoRuleMore"));
        wf->addWidget(more);
    }
    v->addWidget(words);
    auto *badges = new QWidget(box);
    auto *bf = new FlowLayout(badges, 6, 4);
    const auto badge = [&](const QString &t, const QColor &c, const QString &objectName) {
        auto *p = new WaPill(t, c, {}, badges);
        p->setObjectName(objectName);
        bf->addWidget(p);
    };
    if (!rule.replyText.isEmpty())
        badge(QStringLiteral("Reply"), QColor::fromRgba(darkGreen),
              QStringLiteral("waAutoBadgeReply"));
    if (rule.startFlow)
        badge(QStringLiteral("Flow: ") + rule.startFlowName, QColor::fromRgba(blue),
              QStringLiteral("waAutoBadgeFlow"));
    if (rule.addLabel && m_record)
        for (const WaLabel &l : m_record->labels)
            if (l.id == *rule.addLabel) {
                badge(l.name, waColorFromHex(l.color), QStringLiteral("waAutoBadgeLabel"));
                break;
            }
    if (rule.assignTo)
        badge(rule.assignToName, QColor(0xA1, 0x7F, 0xE0), QStringLiteral("waAutoBadgeAgent"));
    if (rule.notifyTeam)
        badge(QStringLiteral("Alert team"), QColor(0xE6, 0x7E, 0x22),
              QStringLiteral("waAutoBadgeAlert"));
    QLabel *hits = greyText(QStringLiteral("  %1 times").arg(rule.hits), badges,
                            QStringLiteral("waAutoRuleHits"));
    hits->setWordWrap(false);
    bf->addWidget(hits);
    v->addWidget(badges);
    h->addLayout(v, 1);
    const bool idle = !m_ruleBusy.contains(id);
    h->addWidget(rowSwitch(box, QStringLiteral("waAutoRuleSwitch"), rule.isActive, idle,
                           [this, id](bool on) { detach(setRuleActive(id, on)); }),
                 0, Qt::AlignTop);
    h->addWidget(editDeleteMenu(
                     box, QStringLiteral("waAutoRule"), idle,
                     [this, rule] { detach(editRule(rule)); },
                     [this, rule] { detach(deleteRule(rule)); }),
                 0, Qt::AlignTop);
    box->setCursor(Qt::PointingHandCursor);
    box->installEventFilter(
        new wa_automation_tabs::TapFilter(box, [this, rule] { detach(editRule(rule)); }));
    return box;
}

QCoro::Task<> WaAutomationScreen::editRule(AutoReplyRule rule)
{
    QPointer<WaAutomationScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !m_record)
        co_return;
    QVariantMap args;
    args.insert(wa_bots_routes::argRule,
                QVariant::fromValue(AutoReplyRulePtr(std::make_shared<const AutoReplyRule>(rule))));
    args.insert(
        wa_bots_routes::argAutomation,
        QVariant::fromValue(WaAutomationPtr(std::make_shared<const WaAutomation>(*m_record))));
    QCoro::Task<QVariant> opening = nav->push(wa_bots_routes::ruleEditor, args);
    const QVariant saved = co_await std::move(opening);
    if (self && m_live->isLive() && saved.toBool()) {
        QCoro::Task<> next = load(true);
        co_await std::move(next);
    }
}

QCoro::Task<> WaAutomationScreen::setRuleActive(qint64 ruleId, bool active)
{
    if (m_ruleBusy.contains(ruleId))
        co_return;
    QCoro::Task<> running = runForRule(
        ruleId, [ruleId, active] { return WaAutomationService::setRuleActive(ruleId, active); });
    co_await std::move(running);
}

QCoro::Task<> WaAutomationScreen::runForRule(qint64 ruleId, std::function<QCoro::Task<>()> call)
{
    QPointer<WaAutomationScreen> self(this);
    m_ruleBusy.insert(ruleId);
    render();
    try {
        QCoro::Task<> sending = call();
        co_await std::move(sending);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_ruleBusy.remove(ruleId);
        render();
        toast(botFailureText(e), true);
        co_return;
    }
    if (!self)
        co_return;
    m_ruleBusy.remove(ruleId);
    if (m_live->isLive()) {
        QCoro::Task<> next = load(true);
        co_await std::move(next);
    }
}

QCoro::Task<> WaAutomationScreen::deleteRule(AutoReplyRule rule)
{
    const qint64 id = rule.id.value_or(0);
    if (m_ruleBusy.contains(id))
        co_return;
    QPointer<WaAutomationScreen> self(this);
    QCoro::Task<bool> asking =
        ask(this, QStringLiteral("Delete rule?"),
            QStringLiteral("\"%1\" will be removed.").arg(rule.name), QStringLiteral("Cancel"),
            QStringLiteral("Delete"), QStringLiteral("waAutoDeleteRule"), red);
    const bool yes = co_await std::move(asking);
    if (!self || !yes || m_ruleBusy.contains(id))
        co_return;
    QCoro::Task<> running = runForRule(id, [id] { return WaAutomationService::deleteRule(id); });
    co_await std::move(running);
}

void WaAutomationScreen::openTester()
{
    wa_automation_tabs::openReplyTester(this);
}
