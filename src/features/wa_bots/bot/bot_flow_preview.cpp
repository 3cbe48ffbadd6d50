/*
 * Plays a bot flow as a chat on the spot, so its wording and branches can be tried out.
 * BotPreviewRun holds the conversation: restart() opens it, enter() speaks a step and makes it
 * current, type() and pick() store an answer and enter the next step, and close() says goodbye and
 * ends it. BotFlowPreview is the panel around it; its handlers change the run and then call
 * redraw(), which rebuilds all bubbles from the run. Both read the same BotFlow through a pointer
 * they do not own, so it must outlive them, and a change to the flow counts from the next step
 * entered.
 */
#include "features/wa_bots/bot/bot_flow_preview.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/scroll_glide.h"
#include "core/widgets/sheet_host.h"
#include "features/leads/models/product_options.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/models/wa_automation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bots_look;

namespace {

// Borrows the keyword splitting of the auto-reply rules, so a product's keyword text is cut up in
// the same way as theirs.
QStringList keywordPieces(const QString &keywords)
{
    AutoReplyRule split;
    split.keywords = keywords;
    return split.keywordList();
}

QString productLabels(const QStringList &codes)
{
    QStringList labels;
    for (const QString &c : codes)
        labels << ProductOptions::label(c);
    return labels.join(QStringLiteral(", "));
}

// A string list among the answers holds product codes, so it is shown as labels joined by commas.
// An unset answer is an invalid value and gives an empty string.
QString answerText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QStringList)
        return productLabels(v.toStringList());
    return v.toString();
}

} // namespace

BotPreviewRun::BotPreviewRun(const BotFlow *flow, QMap<QString, QString> defaultThankYou)
    : m_flow(flow), m_thanks(std::move(defaultThankYou))
{}

QString BotPreviewRun::norm(const QString &text)
{
    static const QRegularExpression other(QStringLiteral("[^\\w\\s\u20B9]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString t = text.toLower();
    t.replace(other, QStringLiteral(" "));
    t.replace(spaces, QStringLiteral(" "));
    return t.trimmed();
}

// Fills each {key} with the saved answer. The result is built in a separate string, so braces
// inside an answer are not expanded in turn.
QString BotPreviewRun::render(const QString &text) const
{
    static const QRegularExpression var(QStringLiteral("\\{(\\w+)\\}"));
    static const QRegularExpression beforeMark(QStringLiteral("\\s+([!?.,])"));
    QString out;
    qsizetype last = 0;
    auto it = var.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += answerText(answer(m.captured(1)));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    // A missing answer leaves a gap before the punctuation. "Hi {name}, welcome" without a name
    // first gives "Hi , welcome", and this turns it into "Hi, welcome".
    out.replace(beforeMark, QStringLiteral("\\1"));
    return out.trimmed();
}

// Finds the products a free text mentions by keyword, label or code. The result follows the order
// of the flow's product list, not the order in the text.
QList<BotProduct> BotPreviewRun::productsIn(const QString &text) const
{
    // The spaces at both ends make the search match whole words, even at the start and end: " gold
    // loan " contains " gold ", while " golden " does not.
    const QString t = QStringLiteral(" ") + norm(text) + QStringLiteral(" ");
    QList<BotProduct> out;
    for (const BotProduct &p : m_flow->products) {
        if (p.product.isEmpty())
            continue;
        QStringList words = keywordPieces(p.keywords);
        words << ProductOptions::label(p.product) << p.product;
        for (const QString &w : std::as_const(words)) {
            const QString n = norm(w);
            // Keywords that shrink to nothing or to a single character are ignored, as they would
            // match far too easily.
            if (n.size() < 2)
                continue;
            if (t.contains(QStringLiteral(" ") + n + QStringLiteral(" "))) {
                out.append(p);
                // One matching word is enough; without the break a product would be listed once
                // for each of its words that occur.
                break;
            }
        }
    }
    return out;
}

// Goes through the saved products in the order they were given, and the first one with an owner of
// its own decides. With products A and B saved and only B having an owner, B's owner is named. The
// flow's own setting is looked at only after that.
std::optional<QString> BotPreviewRun::ownerName() const
{
    for (const QString &code : savedProducts())
        for (const BotProduct &p : m_flow->products)
            if (p.product == code && p.assignTo)
                return p.assignToName.isEmpty() ? QStringLiteral("User #%1").arg(*p.assignTo)
                                                : p.assignToName;
    if (!m_flow->assignTo || !m_flow->assignTl)
        return std::nullopt;
    return m_flow->assignToName.isEmpty() ? QStringLiteral("the lead owner") : m_flow->assignToName;
}

// Returns a pointer into the flow's step list, or null for an unknown key. It is good only while
// that list is unchanged, which is why callers that go on to use a step for longer copy it. With
// duplicate keys the first step wins.
const BotStep *BotPreviewRun::step(const QString &key) const
{
    for (const BotStep &s : m_flow->steps)
        if (s.key == key)
            return &s;
    return nullptr;
}

QVariant BotPreviewRun::answer(const QString &key) const
{
    for (const auto &[k, v] : m_answers)
        if (k == key)
            return v;
    return {};
}

// Overwrites in place, so a changed answer keeps its position and the finished card lists the
// answers in the order they were first given.
void BotPreviewRun::setAnswer(const QString &key, const QVariant &value)
{
    for (auto &entry : m_answers)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    m_answers.append({key, value});
}

QStringList BotPreviewRun::savedProducts() const
{
    return answer(QStringLiteral("products")).toStringList();
}

// A bubble given a step carries its own copy of it and can offer that step's options; one without
// a step is plain text.
void BotPreviewRun::say(const QString &text, std::optional<BotStep> step, bool logo)
{
    m_bubbles.append({true, text, std::move(step), logo});
}

void BotPreviewRun::hear(const QString &text)
{
    m_bubbles.append({false, text, std::nullopt, false});
}

// Returns every part of the state to its start, so it serves for the first start and for a restart
// in mid-chat. The customer's greeting is added first because the bot only answers a message.
void BotPreviewRun::restart()
{
    m_bubbles.clear();
    m_answers.clear();
    m_current.reset();
    m_outcome.clear();
    m_finished = false;
    m_started = true;
    m_language = QStringLiteral("hi");
    // The language question is asked only if the flow wants it and has English text as well;
    // otherwise the run goes straight to the first step in "hi".
    m_askingLanguage = m_flow->askLanguage && m_flow->hasEnglish();
    hear(QStringLiteral("Hi"));
    if (m_askingLanguage)
        say(QStringLiteral(
            "Please choose your language \U0001F447\nKripya apni bhasha chuniye \U0001F447"));
    else if (!m_flow->steps.isEmpty())
        enter(m_flow->steps.first().key);
}

// The one way to move on. An empty or unknown key is not an error but the end of the chat, so an
// option without a next step closes it with the general thanks.
void BotPreviewRun::enter(const QString &key)
{
    const BotStep *s = key.isEmpty() ? nullptr : step(key);
    if (!s) {
        close({});
        return;
    }
    if (s->type == u"END") {
        // Stored before close(), which reads the outcome to decide on the owner line.
        m_outcome = s->outcome;
        close(render(s->messageIn(m_language)));
        return;
    }
    const BotStep copy = *s;
    say(render(copy.messageIn(m_language)), copy);
    m_current = copy.key;
}

// Works only while the question is open, so a late second tap has no effect. Text the customer
// typed is echoed as written; a tap on a button shows the language's name.
void BotPreviewRun::pickLanguage(const QString &language, const QString &typed)
{
    if (!m_askingLanguage)
        return;
    m_askingLanguage = false;
    m_language = language;
    hear(!typed.isEmpty() ? typed
                          : (language == u"en" ? QStringLiteral("English")
                                               : QStringLiteral("\u0939\u093F\u0902\u0926\u0940")));
    if (!m_flow->steps.isEmpty())
        enter(m_flow->steps.first().key);
}

// Returns true when the text was taken into the chat, which tells the panel to clear the input and
// redraw. Blank text, or text with no step waiting for it, returns false and stays in the input.
bool BotPreviewRun::type(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return false;
    if (m_askingLanguage) {
        // Naming a product is accepted in place of a language. The question is then dropped, the
        // language stays at the "hi" set by restart(), and the first step follows as the place to
        // go on from.
        const QList<BotProduct> named = productsIn(text);
        if (!named.isEmpty()) {
            hear(text);
            m_askingLanguage = false;
            answerProducts(named, m_flow->steps.isEmpty()
                                      ? std::nullopt
                                      : std::optional<QString>(m_flow->steps.first().key));
            return true;
        }
        const QString n = norm(text);
        // Only "1" or "english", in any case and with punctuation ignored, selects English; all
        // other text counts as "hi".
        pickLanguage(n == u"1" || n == u"english" ? QStringLiteral("en") : QStringLiteral("hi"),
                     text);
        return true;
    }
    if (!m_current)
        return false;
    const BotStep *found = step(*m_current);
    if (!found)
        return false;
    // A copy, so the rest of the method does not depend on the flow's step list staying as it is.
    const BotStep current = *found;
    hear(text);
    // A text step has no options to match, so any text is its answer.
    if (current.type == u"TEXT") {
        save(current, text);
        enter(current.next);
        return true;
    }
    const BotOption *chosen = nullptr;
    bool isNumber = false;
    const int n = text.toInt(&isNumber);
    // Typed numbers count from 1 while the list counts from 0: "2" takes options.at(1). With three
    // options, "9" is out of range and goes on to be compared with the labels.
    if (isNumber && n >= 1 && n <= current.options.size())
        chosen = &current.options.at(n - 1);
    if (!chosen) {
        const QString t = norm(text);
        // Both language versions of a label are accepted, whichever language the chat is in.
        for (const BotOption &o : current.options)
            if (norm(o.label) == t || (!o.labelEn.isEmpty() && norm(o.labelEn) == t)) {
                chosen = &o;
                break;
            }
    }
    // Tried only after numbers and labels, so an option that carries a product's name still works
    // as an option and follows its own branch.
    if (!chosen) {
        const QList<BotProduct> named = productsIn(text);
        if (!named.isEmpty()) {
            answerProducts(named, current.key);
            return true;
        }
        const QString miss =
            m_language == u"en"
                ? QStringLiteral("Please pick one of the options below \U0001F447")
                : QStringLiteral("Kripya neeche diye options mein se ek chuniye \U0001F447");
        // The question is repeated with its step attached. That makes the new bubble the one that
        // can be tapped and retires the earlier one, while the current step stays the same.
        say(miss + QStringLiteral("\n\n") + render(current.messageIn(m_language)), current);
        return true;
    }
    const BotOption option = *chosen;
    save(current, option.value.isEmpty() ? option.label : option.value);
    enter(option.next);
    return true;
}

// Only the latest question can be answered. If bubble 1 asks a step, bubble 2 is an unclear reply
// and bubble 3 repeats the step, both 1 and 3 carry the current key, but the search from the end
// stops at 3, so only 3 is active.
bool BotPreviewRun::canAct(int bubbleIndex) const
{
    if (bubbleIndex < 0 || bubbleIndex >= m_bubbles.size() || m_finished)
        return false;
    const Bubble &b = m_bubbles.at(bubbleIndex);
    if (!b.step || !m_current || b.step->key != *m_current)
        return false;
    for (int i = int(m_bubbles.size()) - 1; i >= 0; --i)
        if (m_bubbles.at(i).step)
            return i == bubbleIndex;
    return false;
}

void BotPreviewRun::pick(int bubbleIndex, int optionIndex)
{
    if (!canAct(bubbleIndex))
        return;
    // Copied because hear() below appends to the bubble list, which may move its elements in
    // memory.
    const BotStep s = *m_bubbles.at(bubbleIndex).step;
    if (optionIndex < 0 || optionIndex >= s.options.size())
        return;
    const BotOption o = s.options.at(optionIndex);
    hear(o.labelIn(m_language));
    // The chat shows the label in the customer's language, but the stored answer is the option's
    // value, or the main label if it has none, so it does not depend on the language.
    save(s, o.value.isEmpty() ? o.label : o.value);
    enter(o.next);
}

// A step with an empty saveAs leaves no answer behind. Products add up without duplicates, while
// any other key keeps just its latest value.
void BotPreviewRun::save(const BotStep &s, const QString &value)
{
    if (s.saveAs.isEmpty())
        return;
    if (s.saveAs == u"products") {
        QStringList list = savedProducts();
        if (!list.contains(value))
            list.append(value);
        setAnswer(QStringLiteral("products"), list);
        return;
    }
    setAnswer(s.saveAs, value);
}

// Presents each named product, adds it to the saved ones and picks the step to follow. stepKey is
// where the chat returns to if the flow's product step is missing or has its answer already.
void BotPreviewRun::answerProducts(const QList<BotProduct> &products,
                                   std::optional<QString> stepKey)
{
    QStringList list = savedProducts();
    for (const BotProduct &p : products) {
        // Picks the details in the chat's language and falls back to the other one if they are
        // blank: in "en" with only the main text filled in, that text is shown. With both blank
        // the product is saved without a message.
        const bool english = m_language == u"en" && !p.detailsEn.trimmed().isEmpty();
        const QString details =
            (english || p.details.trimmed().isEmpty() ? p.detailsEn : p.details).trimmed();
        if (!details.isEmpty())
            say(details);
        if (!list.contains(p.product))
            list.append(p.product);
    }
    // Saved before the next step is looked at: if that step itself stores products, it now counts
    // as answered and is not asked again.
    setAnswer(QStringLiteral("products"), list);
    const BotStep *next = step(m_flow->productNext);
    bool answered = false;
    if (next && !next->saveAs.isEmpty())
        for (const auto &entry : std::as_const(m_answers))
            answered = answered || (entry.first == next->saveAs && entry.second.isValid());
    // Skips a question the customer has already answered. With no stepKey either, nothing more is
    // said.
    if (!next || answered) {
        if (stepKey)
            enter(*stepKey);
        return;
    }
    enter(next->key);
}

// Builds the last message from the end text, the owner line and the thanks, in that order. The
// flow's own thanks take precedence over the default for the language.
void BotPreviewRun::close(const QString &endText)
{
    const bool english = m_language == u"en";
    QString thanks = (english ? m_flow->thankYouEn : m_flow->thankYou).trimmed();
    if (thanks.isEmpty())
        thanks = m_thanks.value(m_language);
    QString ownerLine;
    const std::optional<QString> owner = ownerName();
    // The owner is named only if the flow shares it and the lead was not turned down. The <mobile>
    // mark is shown as it is, since the preview fills in no number.
    if (owner && m_flow->shareOwner && m_outcome != u"NOT_QUALIFIED")
        ownerLine = english
                        ? QStringLiteral("Your enquiry has been assigned to *%1*, who will get "
                                         "in touch with you shortly.\n\U0001F4DE Their number: "
                                         "<mobile>")
                              .arg(*owner)
                        : QStringLiteral("Aapki enquiry hamare *%1* ko di gayi hai. Woh jald hi "
                                         "aapse sampark karenge.\n\U0001F4DE Unka number: <mobile>")
                              .arg(*owner);
    QStringList parts;
    // Blank parts are left out, so no empty paragraphs appear between the others.
    for (const QString &p : {endText, ownerLine, thanks})
        if (!p.trimmed().isEmpty())
            parts << p;
    say(parts.join(QStringLiteral("\n\n")), std::nullopt, m_flow->sendLogo);
    m_finished = true;
    // With no current step and the finished flag set, type() refuses text and canAct() refuses
    // every earlier bubble.
    m_current.reset();
}

// ---- the panel ----

BotFlowPreview::BotFlowPreview(const BotFlow *flow, QMap<QString, QString> defaultThankYou,
                               QWidget *parent)
    : QWidget(parent), m_flow(flow), m_run(flow, std::move(defaultThankYou))
{
    setObjectName(QStringLiteral("botFlowPreview"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#botFlowPreview { background: #EFEAE2; border-radius: 14px; }"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("botPreviewHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("#botPreviewHeader { background: #008069; "
                       "border-top-left-radius: 14px; border-top-right-radius: 14px; }"));
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(12, 8, 8, 8);
    h->addWidget(iconLabel(QStringLiteral("smart_toy"), 0xFFFFFFFF, 22, header));
    auto *title = new QLabel(QStringLiteral("Preview -- customer's phone"), header);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    h->addWidget(title, 1);
    auto *restart = new QToolButton(header);
    restart->setObjectName(QStringLiteral("botPreviewRestart"));
    restart->setToolTip(QStringLiteral("Restart"));
    restart->setAutoRaise(true);
    restart->setIcon(icons::icon(QStringLiteral("restart_alt"), Qt::white, 20));
    connect(restart, &QToolButton::clicked, this, [this] {
        m_run.restart();
        redraw();
    });
    h->addWidget(restart);
    v->addWidget(header);

    // The start page and the chat share the same space in the layout; redraw() shows one and hides
    // the other, depending on whether the run has started.
    m_startPage = new QWidget(this);
    auto *sv = new QVBoxLayout(m_startPage);
    sv->addStretch(1);
    m_start =
        filledButton(QStringLiteral("Send \"Hi\" as a new number"), m_startPage,
                     QStringLiteral("botPreviewStart"), darkGreen, QStringLiteral("play_arrow"));
    connect(m_start, &QPushButton::clicked, this, [this] {
        m_run.restart();
        redraw();
    });
    sv->addWidget(m_start, 0, Qt::AlignCenter);
    sv->addStretch(1);
    v->addWidget(m_startPage, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("botPreviewScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #botPreviewLines { background: #EFEAE2; }"));
    auto *lines = new QWidget;
    lines->setObjectName(QStringLiteral("botPreviewLines"));
    m_lines = new QVBoxLayout(lines);
    m_lines->setContentsMargins(10, 10, 10, 10);
    m_lines->setSpacing(6);
    m_scroll->setWidget(lines);
    v->addWidget(m_scroll, 1);

    m_inputBar = new QWidget(this);
    m_inputBar->setObjectName(QStringLiteral("botPreviewInputBar"));
    auto *ih = new QHBoxLayout(m_inputBar);
    ih->setContentsMargins(8, 6, 8, 8);
    m_input = new QLineEdit(m_inputBar);
    m_input->setObjectName(QStringLiteral("botPreviewInput"));
    m_input->setPlaceholderText(QStringLiteral("Type as the customer"));
    connect(m_input, &QLineEdit::returnPressed, this, [this] { send(); });
    ih->addWidget(m_input, 1);
    auto *sendButton = new QToolButton(m_inputBar);
    sendButton->setObjectName(QStringLiteral("botPreviewSend"));
    sendButton->setIcon(icons::icon(QStringLiteral("send"), QColor::fromRgba(darkGreen), 20));
    sendButton->setAutoRaise(true);
    connect(sendButton, &QToolButton::clicked, this, [this] { send(); });
    ih->addWidget(sendButton);
    v->addWidget(m_inputBar);
    setMinimumHeight(360);
    // Sets the first visibility of the pages. Until then the start page, the chat and the input
    // bar would all be shown.
    redraw();
}

void BotFlowPreview::send()
{
    if (m_run.type(m_input->text())) {
        m_input->clear();
        redraw();
    }
}

// Must follow every change to the run, as the run sends no signal of its own. The list is rebuilt
// in full, which also greys out the buttons of questions that are no longer current.
void BotFlowPreview::redraw()
{
    m_start->setEnabled(!m_flow->steps.isEmpty());
    m_startPage->setVisible(!m_run.started());
    m_scroll->setVisible(m_run.started());
    m_inputBar->setVisible(m_run.started() && !m_run.finished());
    // Often called from a click on a button inside these very bubbles, so they cannot be deleted
    // at once. Hiding them keeps the old ones from showing beside the new until the event loop
    // removes them.
    clearLayout(m_lines, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_lines->parentWidget();
    for (int i = 0; i < m_run.bubbles().size(); ++i)
        m_lines->addWidget(bubble(i, host));
    if (m_run.askingLanguage()) {
        auto *row = new QWidget(host);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        for (const auto &[code, label] :
             {QPair<QString, QString>{QStringLiteral("en"), QStringLiteral("English")},
              QPair<QString, QString>{QStringLiteral("hi"),
                                      QStringLiteral("\u0939\u093F\u0902\u0926\u0940")}}) {
            auto *b = new QPushButton(label, row);
            b->setObjectName(QStringLiteral("botPreviewLanguage_") + code);
            b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #027EB5; "
                                            "border-radius: 8px; padding: 6px 10px; }"));
            // The handler needs its own copy, because the loop variables are gone by the time the
            // button is clicked.
            const QString c = code;
            connect(b, &QPushButton::clicked, this, [this, c] {
                m_run.pickLanguage(c);
                redraw();
            });
            h->addWidget(b);
        }
        m_lines->addWidget(row);
    }
    if (m_run.finished())
        m_lines->addWidget(finishedChip(host));
    m_lines->addStretch(1);
    toBottom();
}

QWidget *BotFlowPreview::bubble(int index, QWidget *parent)
{
    // A reference into the run's list, used only while the bubble is being built. The handlers
    // keep the index instead and look the bubble up again when clicked.
    const BotPreviewRun::Bubble &b = m_run.bubbles().at(index);
    const ChatBubble chat = chatBubble(parent, QStringLiteral("botPreviewBubble"), 260, b.fromBot);
    QFrame *box = chat.box;
    QVBoxLayout *v = chat.column;
    if (b.logo) {
        auto *logo = new QLabel(box);
        logo->setObjectName(QStringLiteral("botPreviewLogo"));
        const QPixmap pix(QStringLiteral(":/assets/images/kestrom_payslip_logo.png"));
        // If the image cannot be loaded, a name in text takes its place, so the spot is not left
        // empty.
        if (!pix.isNull())
            logo->setPixmap(pix.scaledToHeight(130, Qt::SmoothTransformation));
        else
            logo->setText(QStringLiteral("Brevanta Capital"));
        logo->setAlignment(Qt::AlignCenter);
        logo->setStyleSheet(QStringLiteral("background: white;"));
        v->addWidget(logo);
    }
    QLabel *t = text(b.text.isEmpty() ? QStringLiteral("(empty message)") : b.text, box,
                     QStringLiteral("botPreviewText"));
    v->addWidget(t);
    if (b.step) {
        // Decides only the colour. Buttons of old questions stay clickable, but pick() and
        // showList() ask canAct() again and ignore them.
        const bool acts = m_run.canAct(index);
        const QString color = acts ? QStringLiteral("#027EB5") : QStringLiteral("#8696A0");
        const auto button = [&](const QString &label, const QString &icon, const QString &name) {
            auto *btn = new QPushButton(label, box);
            btn->setObjectName(name);
            btn->setIcon(icons::icon(icon, QColor(color), 16));
            btn->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; "
                                              "border: 1px solid #E9EDEF; border-radius: 6px; "
                                              "padding: 4px 8px; text-align: center; }")
                                   .arg(color));
            v->addWidget(btn);
            return btn;
        };
        // A list step gets a single button that opens its options in a sheet, and none if it has
        // no options; a buttons step shows each option directly. Other types are answered by
        // typing.
        if (b.step->type == u"LIST" && !b.step->options.isEmpty()) {
            QPushButton *open =
                button(b.step->buttonText.isEmpty() ? QStringLiteral("Choose") : b.step->buttonText,
                       QStringLiteral("list"), QStringLiteral("botPreviewList"));
            connect(open, &QPushButton::clicked, this, [this, index] { showList(index); });
        } else if (b.step->type == u"BUTTONS") {
            for (int j = 0; j < b.step->options.size(); ++j) {
                const QString label = b.step->options.at(j).labelIn(m_run.language());
                QPushButton *opt =
                    button(label.isEmpty() ? QStringLiteral("(no text)") : label,
                           QStringLiteral("reply"), QStringLiteral("botPreviewOption_%1").arg(j));
                connect(opt, &QPushButton::clicked, this, [this, index, j] {
                    m_run.pick(index, j);
                    redraw();
                });
            }
        }
    }
    return chat.row;
}

QWidget *BotFlowPreview::finishedChip(QWidget *parent)
{
    QFrame *box = card(parent, QStringLiteral("botPreviewFinished"), amberFill, 0xFFF1D78A);
    QVBoxLayout *v = cardLayout(box);
    const QString outcome = m_run.outcome();
    v->addWidget(heading(outcome == u"QUALIFIED" ? QStringLiteral("Flow finished -- QUALIFIED")
                         : outcome == u"NOT_QUALIFIED"
                             ? QStringLiteral("Flow finished -- NOT QUALIFIED")
                             : QStringLiteral("Flow finished"),
                         box, QStringLiteral("botPreviewFinishedTitle")));
    // Shows the answers under the keys they were saved by, which are the names that {key} in a
    // message refers to.
    for (const auto &[key, value] : m_run.answers())
        v->addWidget(text(key + QStringLiteral(": ") + answerText(value), box,
                          QStringLiteral("botPreviewAnswer")));
    return box;
}

void BotFlowPreview::showList(int bubbleIndex)
{
    if (!m_run.canAct(bubbleIndex))
        return;
    const BotStep s = *m_run.bubbles().at(bubbleIndex).step;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("botPreviewListSheet"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(16, 12, 16, 16);
    v->addWidget(
        heading(s.buttonText.isEmpty() ? QStringLiteral("Choose") : s.buttonText, content));
    // Opened before its rows are added, because each row's handler needs the sheet to close it
    // with the row's index.
    SheetHost *sheet = SheetHost::open(this, content);
    for (int j = 0; j < s.options.size(); ++j) {
        const QString label = s.options.at(j).labelIn(m_run.language());
        auto *row = new QPushButton(label.isEmpty() ? QStringLiteral("(no text)") : label, content);
        row->setObjectName(QStringLiteral("botPreviewRow_%1").arg(j));
        row->setIcon(
            icons::icon(QStringLiteral("radio_button_unchecked"), QColor::fromRgba(grey), 18));
        row->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
        connect(row, &QPushButton::clicked, sheet, [sheet, j] { sheet->done(j); });
        v->addWidget(row);
    }
    QPointer<BotFlowPreview> self(this);
    // An invalid value means the sheet was closed without a choice. The chat may have moved on or
    // been restarted while it was open, so pick() tests the bubble again before it takes the
    // option.
    QCoro::connect(sheet->result(), this, [self, bubbleIndex](const QVariant &picked) {
        if (!self || !picked.isValid())
            return;
        self->m_run.pick(bubbleIndex, picked.toInt());
        self->redraw();
    });
}

void BotFlowPreview::toBottom()
{
    QPointer<QScrollArea> scroll(m_scroll);
    // The new bubbles have no final height yet, so the scroll bar still has its old range. Waiting
    // for the next turn of the event loop lets the layout settle, and the glide then reaches the
    // real end.
    QTimer::singleShot(0, this, [scroll] {
        if (!scroll || !scroll->isVisible())
            return;
        scroll_glide::toEnd(scroll->verticalScrollBar());
    });
}
