/*
 * Builds the cards of the bot flow editor from the flow held in m_flow: errors, settings,
 * knowledge, closing, products, steps with their options, and the bar that adds steps. Each card
 * is filled from the stored values, and its handlers write back through touch(), which receives a
 * small function that changes the flow. Typed text and switches pass false as the second argument,
 * while adding, removing or picking products and changing a step's saved field leave it out.
 * Handlers find their step, option or product by the index it had when its row was built, so rows
 * have to be rebuilt once positions shift. Loads and dialogs run as detached coroutines, and
 * refreshes asked for by a drop-down wait for the event loop.
 */
#include "features/wa_bots/bot/bot_flow_editor_parts.h"
#include "features/wa_bots/bot/bot_flow_editor_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/leads/models/product_options.h"
#include "features/wa_bots/bot/bot_flow_preview.h"
#include "features/wa_bots/bot/bot_test_chat.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bots_look;
using namespace bot_flow_editor_parts;

// ---- drop-downs ----

QComboBox *BotFlowEditorScreen::dropdown(const QList<QPair<QString, QString>> &entries,
                                         const QString &current, QWidget *parent,
                                         const QString &objectName,
                                         std::function<void(const QString &)> changed)
{
    // Shared builder for the drop-downs that store a text key. The label is what the user sees,
    // the value travels as item data, and changed receives that value, never the label or the row
    // number.
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    // Sizes the box by the minimum length below instead of by its longest entry, so a long step or
    // product label does not push the card wider.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    int selected = -1;
    for (const auto &[value, label] : entries) {
        // box->count() is read before the item is added, so it is the row this entry is about to
        // get. If two entries carry the same value, the first one wins.
        if (value == current && selected < 0)
            selected = box->count();
        box->addItem(label, value);
    }
    // Set even when it is -1, because a combo box selects its first row by itself when items are
    // added to an empty one. A stored value that is not among the entries then shows as a blank
    // box and not as a wrong choice.
    box->setCurrentIndex(selected);
    // activated fires only when the user picks something, so filling the box or setting its index
    // from code never reaches changed. It also fires when the user picks the row that was already
    // selected.
    connect(box, &QComboBox::activated, this,
            [box, changed](int index) { changed(box->itemData(index).toString()); });
    return box;
}

// The same as dropdown() for people, whose item data is a numeric id. The entry for nobody reports
// id 0, which the callers turn into an empty optional before storing it.
QComboBox *BotFlowEditorScreen::personDropdown(const QList<QPair<qint64, QString>> &entries,
                                               std::optional<qint64> current, QWidget *parent,
                                               const QString &objectName,
                                               std::function<void(qint64)> changed)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    // Filling is left to a helper shared with the editor's parts, since the people lists arrive
    // later than the card and the boxes may need filling again.
    fillPersonBox(box, entries, current);
    connect(box, &QComboBox::activated, this,
            [box, changed](int index) { changed(box->itemData(index).toLongLong()); });
    return box;
}

// Choices for where a step or one of its options leads. The empty key ends the chat, and the step
// itself is left out so it cannot be picked as its own successor.
QList<QPair<QString, QString>> BotFlowEditorScreen::nextItems(int stepIndex) const
{
    QList<QPair<QString, QString>> out{{QString(), QStringLiteral("\u2713 Finish the chat")}};
    for (int i = 0; i < m_flow.steps.size(); ++i)
        if (i != stepIndex)
            out.append({m_flow.steps.at(i).key, stepChoiceLabel(i + 1, m_flow.steps.at(i))});
    return out;
}

// Choices for the field an answer is saved under: the ones from the metadata, then the step's own
// key if it is not one of them, then the entry that asks for a new name.
QList<QPair<QString, QString>> BotFlowEditorScreen::saveAsItems(const BotStep &step) const
{
    QList<QPair<QString, QString>> out;
    bool known = false;
    for (const BotMeta::SaveAsOption &o : m_args.meta.saveAsOptions) {
        out.append({o.key, o.label});
        known = known || o.key == step.saveAs;
    }
    // Without this entry a custom key would leave the box blank. A step saved as "branch", with no
    // such option in the metadata, gets "Custom: branch"; an empty key adds nothing.
    if (!step.saveAs.isEmpty() && !known)
        out.append({step.saveAs, QStringLiteral("Custom: ") + step.saveAs});
    // kCustom is a marker for an action, not a field name. The handler in stepCard() catches it
    // before anything is stored.
    out.append({kCustom, QStringLiteral("Custom field...")});
    return out;
}

// ---- cards above the steps ----

QFrame *BotFlowEditorScreen::errorCard(QWidget *parent)
{
    // Lists m_errors as they stand when the card is built, one bullet for each. It does not look
    // at the flow itself, so a new set of errors needs a new card.
    QFrame *box = card(parent, QStringLiteral("botErrorCard"), paleRed, 0xFFF5C6C1);
    QVBoxLayout *v = cardLayout(box);
    QLabel *title = heading(QStringLiteral("Fix these before saving:"), box);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(hexOf(darkRed)));
    v->addWidget(title);
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const QString &e : std::as_const(m_errors)) {
        QLabel *line = text(QStringLiteral("\u2022 ") + e, box, QStringLiteral("botErrorLine"));
        line->setStyleSheet(QStringLiteral("color: %1;").arg(hexOf(darkRed)));
        v->addWidget(line);
    }
    return box;
}

QFrame *BotFlowEditorScreen::settingsCard(QWidget *parent)
{
    // Holds the flow's own fields and the people a qualified chat is assigned to. It also sets the
    // member pointers for the language note, both people boxes, the owner caption and the failure
    // block, so these point into the card built last.
    QFrame *box = card(parent, QStringLiteral("botSettingsCard"));
    QVBoxLayout *v = cardLayout(box);
    QLineEdit *name = lineEdit(m_flow.name, 0, QStringLiteral("e.g. New number welcome"),
                               QStringLiteral("botFlowNameField"));
    // Connected after the field has been given its text, so showing the stored name does not count
    // as an edit. The other fields and switches here follow the same order.
    connect(name, &QLineEdit::textChanged, this,
            [this](const QString &t) { touch([t](BotFlow &f) { f.name = t; }, false); });
    v->addWidget(labelled(QStringLiteral("Flow name"), name, {}, box));
    QLineEdit *description =
        lineEdit(m_flow.description, 0, {}, QStringLiteral("botFlowDescField"));
    connect(description, &QLineEdit::textChanged, this,
            [this](const QString &t) { touch([t](BotFlow &f) { f.description = t; }, false); });
    v->addWidget(labelled(QStringLiteral("Description (optional)"), description, {}, box));
    // The metadata only decides which explanation stands under the switch. The stored isActive
    // value is shown either way, even when the bot feature is off.
    AppSwitch *live = switchRow(
        v, QStringLiteral("Live -- new numbers get this flow"),
        m_args.meta.featureEnabled
            ? QStringLiteral(
                  "Only one flow is live at a time; switching this on turns the others off.")
            : QStringLiteral(
                  "The bot feature is off in WhatsApp Control, so nothing runs until root "
                  "turns it on."),
        m_flow.isActive, QStringLiteral("botLiveSwitch"), box);
    connect(live, &AppSwitch::toggled, this,
            [this](bool on) { touch([on](BotFlow &f) { f.isActive = on; }, false); });
    AppSwitch *useAi = switchRow(
        v, QStringLiteral("Let AI understand typed replies"),
        m_args.meta.aiAvailable
            ? QStringLiteral("If the customer types instead of tapping (\"yes, I want a mutual "
                             "fund\"), AI picks the matching option and cleans up names/cities.")
            : QStringLiteral("No AI key is configured on the server, so typed replies are matched "
                             "by number / text only."),
        m_flow.useAi, QStringLiteral("botUseAiSwitch"), box);
    connect(useAi, &AppSwitch::toggled, this,
            [this](bool on) { touch([on](BotFlow &f) { f.useAi = on; }, false); });
    // The subtitle goes in empty and its label comes back through m_languageSubtitle. switchRow()
    // has to set that pointer even for an empty text, because it is used right after the
    // connection below.
    AppSwitch *askLanguage = switchRow(
        v, QStringLiteral("Ask the language first (English / \u0939\u093F\u0902\u0926\u0940)"), {},
        m_flow.askLanguage, QStringLiteral("botAskLanguageSwitch"), box, &m_languageSubtitle);
    connect(askLanguage, &AppSwitch::toggled, this,
            [this](bool on) { touch([on](BotFlow &f) { f.askLanguage = on; }, false); });
    // The note depends on whether the flow has any English text, which can change while other
    // cards are edited; that is why the label is kept as a member and not only filled once.
    m_languageSubtitle->setText(languageNote(m_flow.hasEnglish()));

    auto *line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E9EDEF;"));
    v->addWidget(line);
    v->addWidget(heading(QStringLiteral("Auto-create the lead (optional)"), box));
    v->addWidget(
        greyText(QStringLiteral("Pick a TL and owner and a qualified chat becomes a lead on "
                                "its own, with the name, product and score the bot "
                                "collected. Leave empty to convert chats by hand from the "
                                "inbox."),
                 box));
    auto *people = new QWidget(box);
    auto *pf = new FlowLayout(people, 12, 8);
    QComboBox *tl =
        personDropdown(personChoices(m_tls, QStringLiteral("-- none --"), m_flow.assignTl,
                                     m_flow.assignTlName, QStringLiteral("TL #")),
                       m_flow.assignTl, nullptr, QStringLiteral("botFlowTl"), [this](qint64 id) {
                           touch(
                               [this, id](BotFlow &f) {
                                   // Id 0 is the "-- none --" entry and is stored as no value, so
                                   // assignTl is never set to 0 from here.
                                   f.assignTl = id ? std::optional<qint64>(id) : std::nullopt;
                                   // Owners are offered from the chosen TL's team, so a new TL
                                   // drops the owner picked under the old one. The member list
                                   // goes too, or the old team could still be offered while the
                                   // new one loads.
                                   f.assignTo.reset();
                                   m_members.clear();
                               },
                               false);
                           // A real TL needs its team fetched first. With no TL there is nothing
                           // to load, and the boxes are refreshed once this handler has returned,
                           // so the drop-down is not changed while it is still reporting the pick.
                           if (id)
                               detach(loadTeam(id));
                           else
                               QTimer::singleShot(0, this, [this] { refreshPeople(); });
                       });
    m_tlBox = tl;
    QWidget *tlBox = labelled(QStringLiteral("Team Leader (TL)"), tl, {}, people);
    tlBox->setFixedWidth(kPersonWidth);
    pf->addWidget(tlBox);
    // m_members counts only while a TL is set. Without one the owner list is built from an empty
    // team, whatever an earlier load left behind.
    QList<WaAssignee> owners = m_flow.assignTl ? m_members : QList<WaAssignee>();
    QComboBox *owner = personDropdown(
        personChoices(owners, QStringLiteral("-- none --"), m_flow.assignTo, m_flow.assignToName,
                      QStringLiteral("User #")),
        m_flow.assignTo, nullptr, QStringLiteral("botFlowOwner"), [this](qint64 id) {
            touch([id](BotFlow &f) { f.assignTo = id ? std::optional<qint64>(id) : std::nullopt; },
                  false);
        });
    // The caption tells the user that the short list is not final yet while the team is loading.
    QWidget *ownerBox = labelled(m_membersLoading ? QStringLiteral("Owner (loading team...)")
                                                  : QStringLiteral("Lead owner (User)"),
                                 owner, {}, people);
    ownerBox->setFixedWidth(kPersonWidth);
    m_ownerBox = owner;
    // The caption is found by the drop-down's object name with "Label" added, so renaming
    // "botFlowOwner" means changing this text too. findChild() returns null when the names do not
    // match.
    m_ownerCaption = ownerBox->findChild<QLabel *>(QStringLiteral("botFlowOwnerLabel"));
    pf->addWidget(ownerBox);
    v->addWidget(people);
    // Built hidden and without a message. The pointer kept in m_peopleFailure lets a failed load
    // fill and show it later without rebuilding the card.
    auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), box);
    failure->setObjectName(QStringLiteral("botFlowPeopleFailure"));
    failure->hide();
    connect(failure, &ErrorRetryBlock::retryRequested, this, [this, failure] {
        // Switched off at once so a second press cannot start the same load again while the first
        // is still running.
        failure->setRetryEnabled(false);
        // One press retries one load. A failed owners list comes first; the team is fetched again
        // only when that list did not fail and a TL is set, since loadTeam() needs an id.
        if (!m_ownersFailure.isEmpty())
            detach(loadOwners());
        else if (m_flow.assignTl)
            detach(loadTeam(*m_flow.assignTl));
    });
    v->addWidget(failure);
    m_peopleFailure = failure;
    return box;
}

QFrame *BotFlowEditorScreen::knowledgeCard(QWidget *parent)
{
    // Holds the switch and the text for AI answers. The switch sits in the heading row and is
    // built by hand, because it has no subtitle of its own; the note below covers both states.
    QFrame *box = card(parent, QStringLiteral("botKnowledgeCard"));
    QVBoxLayout *v = cardLayout(box);
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(QStringLiteral("auto_awesome"), darkGreen, 20, box));
    head->addWidget(heading(QStringLiteral("What the bot knows (AI answers)"), box), 1);
    auto *answers = new AppSwitch(box);
    answers->setObjectName(QStringLiteral("botAiAnswersSwitch"));
    // Set before the connection below, so showing the stored state does not mark the flow as
    // edited.
    answers->setChecked(m_flow.aiAnswers);
    connect(answers, &AppSwitch::toggled, this,
            [this](bool on) { touch([on](BotFlow &f) { f.aiAnswers = on; }, false); });
    head->addWidget(answers);
    v->addLayout(head);
    // The flow's own switch is not enough to get answers: with the feature off in the control
    // screen, the note says so and does not describe what the bot would do.
    v->addWidget(
        greyText(m_args.meta.aiChatbotLive
                     ? QStringLiteral(
                           "When a customer types a question instead of tapping an option "
                           "(\"what are the fees?\"), the AI answers only from the text below and "
                           "the product details, then asks its question again.")
                     : QStringLiteral(
                           "The 'AI chatbot' switch is OFF in WhatsApp Control -- until it is on, "
                           "the bot doesn't answer questions."),
                 box, QStringLiteral("botKnowledgeNote")));
    QPlainTextEdit *about =
        textArea(m_flow.knowledge, 4, 10, 6000,
                 QStringLiteral("Office timings, the products you offer, documents needed, minimum "
                                "investment, fees, address ... whatever customers often ask."),
                 QStringLiteral("botKnowledgeField"));
    // QPlainTextEdit sends no text with its signal, so the handler reads it from the field. The
    // text is copied into the change function, which therefore does not depend on the widget.
    connect(about, &QPlainTextEdit::textChanged, this, [this, about] {
        const QString t = about->toPlainText();
        touch([t](BotFlow &f) { f.knowledge = t; }, false);
    });
    v->addWidget(labelled(QStringLiteral("About the company"), about, {}, box));
    v->addWidget(
        greyText(QStringLiteral("If a customer writes \"agent\", \"talk to an executive\" or "
                                "\"call me\", the bot stops at once and hands the chat to "
                                "the team."),
                 box));
    return box;
}

QFrame *BotFlowEditorScreen::closingCard(QWidget *parent)
{
    // Everything about the last message of a chat: the logo, the thank-you in two languages and
    // whether the customer is told who has the enquiry. These belong to the flow, while the
    // closing line itself is on each End step.
    QFrame *box = card(parent, QStringLiteral("botClosingCard"));
    QVBoxLayout *v = cardLayout(box);
    v->addWidget(heading(QStringLiteral("End of the chat"), box));
    v->addWidget(greyText(QStringLiteral("Every finished chat ends with one message: the closing "
                                         "line of the End step, who the enquiry went to, and this "
                                         "thank-you."),
                          box));
    AppSwitch *logo =
        switchRow(v, QStringLiteral("Send it with the Brevanta Capital logo"),
                  QStringLiteral("The logo goes as a picture with the text under it."),
                  m_flow.sendLogo, QStringLiteral("botSendLogoSwitch"), box);
    connect(logo, &AppSwitch::toggled, this,
            [this](bool on) { touch([on](BotFlow &f) { f.sendLogo = on; }, false); });
    // Builds one thank-you field, once for each language. It may capture by reference because it
    // is only called inside this method; the handler it connects outlives the method and so takes
    // copies.
    const auto thanks = [&](const QString &label, const QString &language, const QString &value,
                            const QString &objectName, bool english) {
        // value() gives an empty string when the metadata has no default for that language. The
        // field then has no hint, and the "Blank = ..." line under it is left out as well.
        const QString fallback = m_args.meta.defaultThankYou.value(language);
        QPlainTextEdit *field = textArea(value, 1, 3, 500, fallback, objectName);
        connect(field, &QPlainTextEdit::textChanged, this, [this, field, english] {
            const QString t = field->toPlainText();
            // The conditional picks the member itself, not a copy of it, so the assignment lands
            // in thankYouEn or thankYou.
            touch([t, english](BotFlow &f) { (english ? f.thankYouEn : f.thankYou) = t; }, false);
        });
        v->addWidget(labelled(
            label, field,
            fallback.isEmpty() ? QString() : QStringLiteral("Blank = \"%1\"").arg(fallback), box));
    };
    thanks(QStringLiteral("Thank-you (Hindi)"), QStringLiteral("hi"), m_flow.thankYou,
           QStringLiteral("botThankYouField"), false);
    thanks(QStringLiteral("Thank-you (English)"), QStringLiteral("en"), m_flow.thankYouEn,
           QStringLiteral("botThankYouEnField"), true);
    AppSwitch *share =
        switchRow(v, QStringLiteral("Tell the customer who has their enquiry"),
                  QStringLiteral(
                      "As soon as the lead is assigned -- by the bot, or by converting the chat in "
                      "the inbox -- the customer gets the owner's name and mobile number (from "
                      "Create User)."),
                  m_flow.shareOwner, QStringLiteral("botShareOwnerSwitch"), box);
    connect(share, &AppSwitch::toggled, this,
            [this](bool on) { touch([on](BotFlow &f) { f.shareOwner = on; }, false); });
    return box;
}

QFrame *BotFlowEditorScreen::productsCard(QWidget *parent)
{
    // Lists the products the bot can recognise and where the chat goes after one has been
    // explained. The count, the rows and the state of the add button are all worked out once from
    // m_flow.products while the card is built.
    QFrame *box = card(parent, QStringLiteral("botProductsCard"));
    QVBoxLayout *v = cardLayout(box);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Products the bot knows"), box), 1);
    QLabel *count =
        greyText(QString::number(m_flow.products.size()), box, QStringLiteral("botProductCount"));
    count->setWordWrap(false);
    head->addWidget(count);
    v->addLayout(head);
    v->addWidget(
        greyText(QStringLiteral(
                     "When a customer types their own message instead of tapping (\"tell me about "
                     "PMS\"), the bot looks for these products -- by name and by the keywords, "
                     "and by AI when it is on -- sends the details and puts the product on the "
                     "lead. Pick an owner to send that product's enquiries to the same person "
                     "every time."),
                 box));
    // nextItems() does not fit here: a product has no step of its own to leave out, so every step
    // is offered, and the empty key means going back to the open question instead of finishing the
    // chat.
    QList<QPair<QString, QString>> entries{
        {QString(), QStringLiteral("Back to the question the chat was on")}};
    for (int i = 0; i < m_flow.steps.size(); ++i)
        entries.append({m_flow.steps.at(i).key, stepChoiceLabel(i + 1, m_flow.steps.at(i))});
    QComboBox *next = dropdown(
        entries, m_flow.productNext, nullptr, QStringLiteral("botProductNext"),
        [this](const QString &key) { touch([key](BotFlow &f) { f.productNext = key; }, false); });
    v->addWidget(labelled(QStringLiteral("After sending the details, go to"), next,
                          QStringLiteral("Skipped when the customer already answered that step."),
                          box));
    // Each row keeps its index in its handlers, so the rows are valid only for the order the list
    // has now.
    for (int i = 0; i < m_flow.products.size(); ++i)
        v->addWidget(productRow(i, box));
    auto *add = new QPushButton(QStringLiteral("Add product"), box);
    add->setObjectName(QStringLiteral("botAddProduct"));
    add->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    add->setIcon(icons::icon(QStringLiteral("add"), QColor::fromRgba(darkGreen), 18));
    // Adding stops at the server's limit: with maxProducts 10, the button works at 9 products and
    // is off at 10. A flow that already holds more still shows all of them.
    add->setEnabled(m_flow.products.size() < m_args.meta.maxProducts);
    // Appends an empty product. Its row starts at "-- pick product --", because an empty code
    // matches that first entry.
    connect(add, &QPushButton::clicked, this,
            [this] { touch([](BotFlow &f) { f.products.append(BotProduct()); }); });
    v->addWidget(add, 0, Qt::AlignLeft);
    return box;
}

QWidget *BotFlowEditorScreen::productRow(int index, QWidget *parent)
{
    // A reference into the live list, good only while the row is being built. The handlers capture
    // the index and not p, since adding or removing products can move the items in memory.
    const BotProduct &p = m_flow.products.at(index);
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("botProductRow_%1").arg(index));
    row->setStyleSheet(QStringLiteral("QFrame#botProductRow_%1 { border: 1px solid #E9EDEF; "
                                      "border-radius: 8px; }")
                           .arg(index));
    auto *v = new QVBoxLayout(row);
    v->setContentsMargins(10, 8, 10, 8);
    // Codes used by the other rows, so that one product is not described twice. With rows holding
    // A and B and a catalogue of A, B and C, the first row offers A and C.
    QSet<QString> taken;
    for (int i = 0; i < m_flow.products.size(); ++i)
        if (i != index)
            taken.insert(m_flow.products.at(i).product);
    QList<QPair<QString, QString>> choices{{QString(), QStringLiteral("-- pick product --")}};
    bool present = p.product.isEmpty();
    for (const ProductOption &o : ProductOptions::all()) {
        // The row's own code is kept even if another row has it too. Otherwise a flow that already
        // contains a duplicate would show a blank box in both rows.
        if (o.code != p.product && taken.contains(o.code))
            continue;
        present = present || o.code == p.product;
        choices.append({o.code, o.fullLabel});
    }
    // A stored code that is no longer in the catalogue is added at the end under its label, so
    // opening the editor does not hide what is saved.
    if (!present)
        choices.append({p.product, ProductOptions::label(p.product)});
    auto *top = new QHBoxLayout;
    QComboBox *product =
        dropdown(choices, p.product, nullptr, QStringLiteral("botProductPick"),
                 [this, index](const QString &code) {
                     // The other rows leave this code out of their lists, so a pick here changes
                     // more than its own row. That is why false is not passed, unlike for the text
                     // fields below.
                     touch([index, code](BotFlow &f) { f.products[index].product = code; });
                 });
    top->addWidget(labelled(QStringLiteral("Product %1").arg(index + 1), product, {}, row), 1);
    auto *remove = iconButton(QStringLiteral("close"), QStringLiteral("Remove product"), row,
                              QStringLiteral("botRemoveProduct"));
    // Every later product moves down by one: after removing index 1 of three, the old index 2
    // becomes 1. Rows built before that would write to the wrong product or past the end of the
    // list.
    connect(remove, &QToolButton::clicked, this,
            [this, index] { touch([index](BotFlow &f) { f.products.removeAt(index); }); });
    top->addWidget(remove, 0, Qt::AlignBottom);
    v->addLayout(top);
    QLineEdit *keywords =
        lineEdit(p.keywords, 300, QStringLiteral("e.g. pms, portfolio management"),
                 QStringLiteral("botProductKeywords"));
    connect(keywords, &QLineEdit::textChanged, this, [this, index](const QString &t) {
        touch([index, t](BotFlow &f) { f.products[index].keywords = t; }, false);
    });
    v->addWidget(
        labelled(QStringLiteral("Other words for it (comma separated)"), keywords, {}, row));
    // One details field for each language, built like the thank-you fields: the outer function may
    // use references, the connected handler copies the index and the language flag.
    const auto details = [&](const QString &label, const QString &value, const QString &name,
                             bool english) {
        QPlainTextEdit *field = textArea(value, 2, 8, 1500, {}, name);
        connect(field, &QPlainTextEdit::textChanged, this, [this, field, index, english] {
            const QString t = field->toPlainText();
            touch(
                [index, t, english](BotFlow &f) {
                    (english ? f.products[index].detailsEn : f.products[index].details) = t;
                },
                false);
        });
        v->addWidget(labelled(label, field, {}, row));
    };
    details(QStringLiteral("Details the customer gets (Hindi)"), p.details,
            QStringLiteral("botProductDetails"), false);
    details(QStringLiteral("Details (English)"), p.detailsEn, QStringLiteral("botProductDetailsEn"),
            true);
    auto *people = new QWidget(row);
    auto *pf = new FlowLayout(people, 12, 8);
    // The owner list comes from all users here, not from the members of one TL's team as in the
    // settings card. No value means the product follows the flow's owner.
    QComboBox *owner = personDropdown(
        personChoices(m_users, QStringLiteral("-- the flow's owner --"), p.assignTo, p.assignToName,
                      QStringLiteral("User #")),
        p.assignTo, nullptr, QStringLiteral("botProductOwner"), [this, index](qint64 id) {
            touch([index, id](BotFlow &f) {
                BotProduct &prod = f.products[index];
                if (id == 0) {
                    // The TL goes with the owner, since a TL is stored only beside a named owner.
                    // Moving from one owner straight to another leaves the TL as it was.
                    prod.assignTo.reset();
                    prod.assignTl.reset();
                } else {
                    prod.assignTo = id;
                }
            });
        });
    QWidget *ownerBox = labelled(QStringLiteral("Enquiries always go to"), owner, {}, people);
    ownerBox->setFixedWidth(kPersonWidth);
    pf->addWidget(ownerBox);
    QComboBox *tl = personDropdown(
        personChoices(m_tls, QStringLiteral("-- their own TL --"), p.assignTl, p.assignTlName,
                      QStringLiteral("TL #")),
        p.assignTl, nullptr, QStringLiteral("botProductTl"), [this, index](qint64 id) {
            // The stored product is checked at the moment of the pick, not when the row was built,
            // because the owner may have been changed since.
            if (!m_flow.products.at(index).assignTo) {
                // Waits for the event loop because a rebuild may replace the very drop-down that
                // is still sending this signal.
                QTimer::singleShot(0, this,
                                   [this] { rebuildSteps(); }); // ignored: show the stored one
                return;
            }
            touch([index, id](BotFlow &f) {
                f.products[index].assignTl = id ? std::optional<qint64>(id) : std::nullopt;
            });
        });
    QWidget *tlBox = labelled(QStringLiteral("Their TL"), tl, {}, people);
    tlBox->setFixedWidth(kPersonWidth);
    pf->addWidget(tlBox);
    v->addWidget(people);
    return row;
}

// ---- steps ----

QFrame *BotFlowEditorScreen::stepCard(int index, QWidget *parent)
{
    // A reference for building only, like the product in productRow(); every handler below goes
    // back to the flow through index.
    const BotStep &step = m_flow.steps.at(index);
    const QRgb color = typeColor(step.type);
    QFrame *box = card(parent, QStringLiteral("botStepCard_%1").arg(index));
    QVBoxLayout *v = cardLayout(box);
    // The sides and top have no margin so the coloured header reaches the card's edges. The body
    // below brings its own margins instead.
    v->setContentsMargins(0, 0, 0, 12);
    auto *header = new QWidget(box);
    header->setObjectName(QStringLiteral("botStepHeader"));
    // Lets a plain widget paint the background given in its style sheet.
    header->setAttribute(Qt::WA_StyledBackground);
    QColor tint = QColor::fromRgba(color);
    // The alpha is written to the style sheet as a whole number from 0 to 255, so 0.07 becomes
    // roughly 18 and gives a faint shade of the type's colour.
    tint.setAlphaF(0.07);
    header->setStyleSheet(QStringLiteral("#botStepHeader { background: rgba(%1,%2,%3,%4); "
                                         "border-top-left-radius: 12px; "
                                         "border-top-right-radius: 12px; }")
                              .arg(tint.red())
                              .arg(tint.green())
                              .arg(tint.blue())
                              .arg(tint.alpha()));
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(12, 6, 6, 6);
    auto *number = new QLabel(QString::number(index + 1), header);
    number->setObjectName(QStringLiteral("botStepNumber"));
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(24, 24);
    number->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 12px; "
                                         "font-weight: 700;")
                              .arg(hexOf(color)));
    h->addWidget(number);
    h->addWidget(iconLabel(typeIcon(step.type), color, 18, header));
    auto *key = new QPushButton(header);
    key->setObjectName(QStringLiteral("botStepKey"));
    key->setToolTip(step.key);
    key->setFlat(true);
    key->setCursor(Qt::PointingHandCursor);
    key->setIcon(icons::icon(QStringLiteral("edit"), QColor::fromRgba(color), 14));
    // Mirrors the button so the pencil stands to the right of the key, while the style sheet keeps
    // the text aligned left.
    key->setLayoutDirection(Qt::RightToLeft);
    key->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-family: monospace; "
                                      "font-weight: 700; border: none; text-align: left; }")
                           .arg(hexOf(color)));
    // The style sheet's font is not reliably in key->font() before the button is shown, so the
    // same bold monospace font is set up by hand for measuring. With the default font the key
    // could be cut too early or too late.
    QFont mono = key->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setBold(true);
    // Only the shown text is shortened, to 320 pixels in the wide layout and 160 in the narrow
    // one. The tooltip keeps the whole key.
    key->setText(QFontMetrics(mono).elidedText(step.key, Qt::ElideRight, m_wide ? 320 : 160));
    connect(key, &QPushButton::clicked, this, [this, index] { detach(renameStep(index)); });
    h->addWidget(key);
    // The badge follows the position and not a stored flag: moving the second step up makes it the
    // START step.
    if (index == 0) {
        auto *start = new WaPill(QStringLiteral("START"), QColor::fromRgba(darkGreen),
                                 QStringLiteral("play_arrow"), header);
        start->setObjectName(QStringLiteral("botStartBadge"));
        h->addWidget(start);
    }
    h->addStretch(1);
    auto *up = iconButton(QStringLiteral("arrow_upward"), QStringLiteral("Move up"), header,
                          QStringLiteral("botMoveUp"));
    // Together with the check on the down button, this keeps moveStep() from being asked to go
    // past either end. In a flow with one step both arrows are off.
    up->setEnabled(index > 0);
    connect(up, &QToolButton::clicked, this, [this, index] { moveStep(index, -1); });
    auto *down = iconButton(QStringLiteral("arrow_downward"), QStringLiteral("Move down"), header,
                            QStringLiteral("botMoveDown"));
    down->setEnabled(index < m_flow.steps.size() - 1);
    connect(down, &QToolButton::clicked, this, [this, index] { moveStep(index, 1); });
    auto *del = iconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete step"), header,
                           QStringLiteral("botDeleteStep"));
    // The last remaining step cannot be deleted, so this button never leaves a flow without a
    // starting point.
    del->setEnabled(m_flow.steps.size() > 1);
    connect(del, &QToolButton::clicked, this, [this, index] { removeStep(index); });
    h->addWidget(up);
    h->addWidget(down);
    h->addWidget(del);
    v->addWidget(header);

    auto *body = new QWidget(box);
    auto *b = new QVBoxLayout(body);
    b->setContentsMargins(14, 4, 14, 0);
    b->setSpacing(8);
    QList<QPair<QString, QString>> types;
    for (const QString &t : {kButtons, kList, kText, kEnd})
        types.append({t, typeLabel(t)});
    // Which of the fields below exist depends on the type, so the change goes through changeType()
    // and is not a plain store of the new value.
    QComboBox *type = dropdown(types, step.type, nullptr, QStringLiteral("botStepType"),
                               [this, index](const QString &t) { changeType(index, t); });
    b->addWidget(labelled(QStringLiteral("Step type"), type, {}, body));
    QPlainTextEdit *message =
        textArea(step.message, 2, 8, 1024, {}, QStringLiteral("botStepMessage"));
    connect(message, &QPlainTextEdit::textChanged, this, [this, message, index] {
        const QString t = message->toPlainText();
        touch([index, t](BotFlow &f) { f.steps[index].message = t; }, false);
    });
    // An End step may stay silent, so its caption says the message is optional; the other types
    // use the message to put their question.
    b->addWidget(labelled(
        step.type == kEnd ? QStringLiteral("Closing message (optional)")
                          : QStringLiteral("Message the customer sees"),
        message, QStringLiteral("Tip: {name}, {city} ... drop in an earlier answer."), body));
    QPlainTextEdit *english =
        textArea(step.messageEn, 1, 8, 1024, {}, QStringLiteral("botStepMessageEn"));
    connect(english, &QPlainTextEdit::textChanged, this, [this, english, index] {
        const QString t = english->toPlainText();
        touch([index, t](BotFlow &f) { f.steps[index].messageEn = t; }, false);
    });
    b->addWidget(
        labelled(QStringLiteral("English message (optional)"), english,
                 QStringLiteral("Sent when the customer picks English. Blank = the message "
                                "above."),
                 body));
    // An End step asks nothing, so there is no answer to save.
    if (step.type != kEnd) {
        QComboBox *saveAs =
            dropdown(saveAsItems(step), step.saveAs, nullptr, QStringLiteral("botStepSaveAs"),
                     [this, index](const QString &key) {
                         if (key == kCustom) {
                             // The marker must not be stored as a field name. The rebuild comes
                             // first, so the box shows the stored key again in place of "Custom
                             // field..." while customSaveAs() does its work, and both wait until
                             // the box has finished its signal.
                             QTimer::singleShot(0, this, [this, index] {
                                 rebuildSteps();
                                 detach(customSaveAs(index));
                             });
                             return;
                         }
                         // Changing to or from "products" swaps the value field of every option
                         // between a text field and a product list, so this change is not passed
                         // with false.
                         touch([index, key](BotFlow &f) { f.steps[index].saveAs = key; });
                     });
        b->addWidget(
            labelled(QStringLiteral("Save the answer as"), saveAs,
                     step.saveAs == u"products"
                         ? QStringLiteral("Each option's value is a product -- it lands on "
                                          "the lead.")
                         : QString(),
                     body));
    }
    if (step.type == kList) {
        QLineEdit *button = lineEdit(step.buttonText, 20, QStringLiteral("Choose"),
                                     QStringLiteral("botStepButtonText"));
        connect(button, &QLineEdit::textChanged, this, [this, index](const QString &t) {
            touch([index, t](BotFlow &f) { f.steps[index].buttonText = t; }, false);
        });
        b->addWidget(labelled(QStringLiteral("Menu button text"), button, {}, body));
    }
    // A typed answer has one way on, so the next step is stored on the step itself. Steps with
    // options store it on each option instead, in optionRow().
    if (step.type == kText) {
        QComboBox *next =
            dropdown(nextItems(index), step.next, nullptr, QStringLiteral("botStepNext"),
                     [this, index](const QString &k) {
                         touch([index, k](BotFlow &f) { f.steps[index].next = k; }, false);
                     });
        b->addWidget(labelled(QStringLiteral("After the answer, go to"), next, {}, body));
    }
    // An End step leads nowhere and has an outcome in place of a next step. The empty value is a
    // real choice here, "No outcome", and not a missing one.
    if (step.type == kEnd) {
        QComboBox *outcome =
            dropdown({{QStringLiteral("QUALIFIED"), QStringLiteral("Qualified lead")},
                      {QStringLiteral("NOT_QUALIFIED"), QStringLiteral("Not qualified")},
                      {QString(), QStringLiteral("No outcome")}},
                     step.outcome, nullptr, QStringLiteral("botStepOutcome"),
                     [this, index](const QString &o) {
                         touch([index, o](BotFlow &f) { f.steps[index].outcome = o; }, false);
                     });
        b->addWidget(labelled(QStringLiteral("Outcome"), outcome,
                              QStringLiteral("Qualified chats become leads when the flow names an "
                                             "owner."),
                              body));
    }
    if (step.hasOptions())
        b->addWidget(optionsBlock(index, body));
    v->addWidget(body);
    return box;
}

QWidget *BotFlowEditorScreen::optionsBlock(int stepIndex, QWidget *parent)
{
    const BotStep &step = m_flow.steps.at(stepIndex);
    // The limit follows the step type, so the same options can be fine for a list and too many for
    // buttons. Nothing is cut: five options under a limit of 3 read "Options (5/3)" and all five
    // rows are shown.
    const qint64 limit = step.type == kButtons ? m_args.meta.maxButtons : m_args.meta.maxListRows;
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("botOptions"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 0, 0);
    auto *head = new QHBoxLayout;
    QLabel *title = heading(QStringLiteral("Options (%1/%2)").arg(step.options.size()).arg(limit),
                            w, QStringLiteral("botOptionsHeading"));
    title->setWordWrap(false);
    head->addWidget(title);
    head->addStretch(1);
    // Only buttons get this hint, since switching to a list is the way to more room. If maxButtons
    // is 3, it appears from the third option on, just when the add button goes off.
    if (step.type == kButtons && step.options.size() >= limit) {
        QLabel *note = greyText(QStringLiteral("Need more? Switch to a List menu."), w,
                                QStringLiteral("botOptionsNote"));
        note->setWordWrap(false);
        head->addWidget(note);
    }
    v->addLayout(head);
    // Handed to both the main and the English label, so the two languages keep to the same length.
    const int labelLimit = step.type == kButtons ? 20 : 24;
    for (int j = 0; j < step.options.size(); ++j)
        v->addWidget(optionRow(stepIndex, j, labelLimit, w));
    auto *add = new QPushButton(QStringLiteral("Add option"), w);
    add->setObjectName(QStringLiteral("botAddOption"));
    add->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    add->setIcon(icons::icon(QStringLiteral("add"), QColor::fromRgba(darkGreen), 18));
    // Uses less-than, so the button also stays off for a step that already holds more than the
    // limit.
    add->setEnabled(step.options.size() < limit);
    connect(add, &QPushButton::clicked, this, [this, stepIndex] { addOption(stepIndex); });
    v->addWidget(add, 0, Qt::AlignLeft);
    return w;
}

QWidget *BotFlowEditorScreen::optionRow(int stepIndex, int optionIndex, int labelLimit,
                                        QWidget *parent)
{
    // Both references are for building only. The handlers keep the step and option indexes, which
    // go stale when a step is moved or an option is removed.
    const BotStep &step = m_flow.steps.at(stepIndex);
    const BotOption &opt = step.options.at(optionIndex);
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("botOptionRow_%1").arg(optionIndex));
    const int i = stepIndex;
    const int j = optionIndex;
    QLineEdit *label = lineEdit(opt.label, labelLimit, {}, QStringLiteral("botOptionLabel"));
    connect(label, &QLineEdit::textChanged, this, [this, i, j](const QString &t) {
        touch([i, j, t](BotFlow &f) { f.steps[i].options[j].label = t; }, false);
    });
    QLineEdit *labelEn = lineEdit(opt.labelEn, labelLimit, QStringLiteral("blank = same"),
                                  QStringLiteral("botOptionLabelEn"));
    connect(labelEn, &QLineEdit::textChanged, this, [this, i, j](const QString &t) {
        touch([i, j, t](BotFlow &f) { f.steps[i].options[j].labelEn = t; }, false);
    });
    QWidget *value = nullptr;
    // The same stored value is edited in two ways. When answers are saved as "products" it has to
    // be a product code, so a list replaces the free text field.
    if (step.saveAs == u"products") {
        QList<QPair<QString, QString>> choices{{QString(), QStringLiteral("-- pick product --")}};
        bool present = opt.value.isEmpty();
        // Unlike in productRow(), nothing is left out here: several options of one step may lead
        // to the same product.
        for (const ProductOption &o : ProductOptions::all()) {
            choices.append({o.code, o.fullLabel});
            present = present || o.code == opt.value;
        }
        // Keeps a value that is not in the catalogue visible, for example free text entered before
        // the step was switched to saving products. It stays stored until another entry is picked.
        if (!present)
            choices.append({opt.value, ProductOptions::label(opt.value)});
        QComboBox *pick = dropdown(
            choices, opt.value, nullptr, QStringLiteral("botOptionProduct"),
            [this, i, j](const QString &code) {
                touch([i, j, code](BotFlow &f) { f.steps[i].options[j].value = code; }, false);
            });
        value = labelled(QStringLiteral("Product"), pick, {}, row);
    } else {
        QLineEdit *saved = lineEdit(opt.value, 0, QStringLiteral("defaults to the text"),
                                    QStringLiteral("botOptionValue"));
        connect(saved, &QLineEdit::textChanged, this, [this, i, j](const QString &t) {
            touch([i, j, t](BotFlow &f) { f.steps[i].options[j].value = t; }, false);
        });
        value = labelled(QStringLiteral("Saved value (optional)"), saved, {}, row);
    }
    // The step's own key is not among the choices, so an option cannot be sent back to the
    // question it belongs to.
    QComboBox *next =
        dropdown(nextItems(i), opt.next, nullptr, QStringLiteral("botOptionNext"),
                 [this, i, j](const QString &k) {
                     touch([i, j, k](BotFlow &f) { f.steps[i].options[j].next = k; }, false);
                 });
    QWidget *nextBox = labelled(QStringLiteral("Then go to"), next, {}, row);
    QLineEdit *score =
        lineEdit(QString::number(opt.score), 0, {}, QStringLiteral("botOptionScore"));
    connect(score, &QLineEdit::textChanged, this, [this, i, j](const QString &t) {
        bool ok = false;
        // ok is false for empty text, for anything that is not a whole number and for numbers too
        // big for 64 bits, and the score is then stored as 0. So "15" gives 15, "-5" gives -5, and
        // "1.5" or a lone "-" gives 0. The field keeps what was typed.
        const qint64 n = t.trimmed().toLongLong(&ok);
        touch([i, j, n, ok](BotFlow &f) { f.steps[i].options[j].score = ok ? n : 0; }, false);
    });
    QWidget *scoreBox = labelled(QStringLiteral("Score"), score, {}, row);
    auto *remove = iconButton(QStringLiteral("close"), QStringLiteral("Remove option"), row,
                              QStringLiteral("botRemoveOption"));
    // One option must remain, since without any the customer would have nothing to tap.
    remove->setEnabled(step.options.size() > 1);
    connect(remove, &QToolButton::clicked, this, [this, i, j] { removeOption(i, j); });
    // The two labels stay stacked in one widget, so both layouts below can place them as a single
    // block.
    auto *texts = new QWidget(row);
    auto *tv = new QVBoxLayout(texts);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->addWidget(labelled(QStringLiteral("Option %1 text").arg(j + 1), label, {}, texts));
    tv->addWidget(labelled(QStringLiteral("English text"), labelEn, {}, texts));
    // The widgets are the same in both layouts; only their arrangement differs. Wide puts
    // everything on one line, with the texts, value and next step sharing the room equally. Narrow
    // uses three lines, with the remove button beside the texts and the score beside the next
    // step.
    if (m_wide) {
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(texts, 3);
        h->addWidget(value, 3, Qt::AlignTop);
        h->addWidget(nextBox, 3, Qt::AlignTop);
        scoreBox->setFixedWidth(72);
        h->addWidget(scoreBox, 0, Qt::AlignTop);
        h->addWidget(remove, 0, Qt::AlignTop);
    } else {
        auto *vv = new QVBoxLayout(row);
        vv->setContentsMargins(0, 4, 0, 4);
        auto *top = new QHBoxLayout;
        top->addWidget(texts, 1);
        top->addWidget(remove, 0, Qt::AlignTop);
        vv->addLayout(top);
        vv->addWidget(value);
        auto *bottom = new QHBoxLayout;
        bottom->addWidget(nextBox, 1);
        scoreBox->setFixedWidth(80);
        bottom->addWidget(scoreBox);
        vv->addLayout(bottom);
    }
    return row;
}

QFrame *BotFlowEditorScreen::addStepBar(QWidget *parent)
{
    // Offers one button for each step type, in the same order as the type list on a step card.
    QFrame *box = card(parent, QStringLiteral("botAddStepBar"));
    QVBoxLayout *v = cardLayout(box);
    v->addWidget(heading(QStringLiteral("Add a step"), box));
    auto *row = new QWidget(box);
    auto *flow = new FlowLayout(row, 8, 8);
    for (const QString &t : {kButtons, kList, kText, kEnd}) {
        QPushButton *b = outlinedButton(typeLabel(t), row, QStringLiteral("botAddStep_") + t,
                                        typeIcon(t), typeColor(t));
        // The type is captured by value because the loop variable refers to a temporary list that
        // is gone long before a button is clicked.
        connect(b, &QPushButton::clicked, this, [this, t] { addStep(t); });
        flow->addWidget(b);
    }
    v->addWidget(row);
    return box;
}
