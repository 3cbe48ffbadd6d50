/*
 * Builds the editor page, loads or makes up the flow it edits, and keeps the widgets in step with
 * that flow. The constructor lays out permanent hosts, then init fills m_flow and showFlow draws
 * the cards into them. Edits go through touch, which changes m_flow, marks it unsaved and redraws
 * the products and steps when their structure changed. m_building is set while cards are built or
 * lists refilled, so that signals from widgets being filled are not taken for edits. The static
 * functions at the top work only on their arguments and hold the rules for keys, ids and labels.
 */
#include "features/wa_bots/bot/bot_flow_editor_screen.h"
#include "features/wa_bots/bot/bot_flow_editor_parts.h"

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
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/scroll_glide.h"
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
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bots_look;
using namespace bot_flow_editor_parts;

// ---- static rules ----

bool BotFlowEditorScreen::isKey(const QString &text)
{
    // Upper case does not match, so callers lower-case first. A leading "__" does match;
    // renameProblem refuses that separately.
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_]{1,60}$"));
    return re.match(text).hasMatch();
}

QString BotFlowEditorScreen::uniqueKey(const QList<BotStep> &steps, const QString &base)
{
    QSet<QString> keys;
    for (const BotStep &s : steps)
        keys.insert(s.key);
    // Counting starts after the number of steps and moves up past taken keys. With two steps, one
    // of them "step_3", base "step" tries "step_3" and returns "step_4".
    qsizetype n = steps.size() + 1;
    QString key = QStringLiteral("%1_%2").arg(base).arg(n);
    while (keys.contains(key))
        key = QStringLiteral("%1_%2").arg(base).arg(++n);
    return key;
}

QString BotFlowEditorScreen::uniqueOptionId(const BotStep &step)
{
    QSet<QString> ids;
    for (const BotOption &o : step.options)
        ids.insert(o.id);
    // Ids need to be unique only within the step. After "o1" of three options is removed, "o2" and
    // "o3" remain: the first try, "o3", is taken, so the result is "o4".
    qsizetype n = step.options.size() + 1;
    QString id = QStringLiteral("o%1").arg(n);
    while (ids.contains(id))
        id = QStringLiteral("o%1").arg(++n);
    return id;
}

QString BotFlowEditorScreen::renameProblem(const QList<BotStep> &steps, int index,
                                           const QString &typed, QString *key)
{
    // The typed text is read as trimmed lower case, so " Welcome " counts as "welcome". *key is
    // written even when the key is then refused, so look at the returned text before using it.
    const QString k = typed.trimmed().toLower();
    if (key)
        *key = k;
    if (!isKey(k) || k.startsWith(QStringLiteral("__")))
        return QStringLiteral("Use only a-z, 0-9 and _ (not starting with __)");
    // A step may keep its own key, so the search for duplicates is skipped when the key is
    // unchanged. An index out of range gives an empty current key, and then k is compared with the
    // keys of all steps.
    const QString current = index >= 0 && index < steps.size() ? steps.at(index).key : QString();
    if (k != current)
        for (const BotStep &s : steps)
            if (s.key == k)
                return QStringLiteral("Another step already uses this id");
    return {};
}

QString BotFlowEditorScreen::customKeyOf(const QString &typed)
{
    static const QRegularExpression other(QStringLiteral("[^a-z0-9_]+"));
    // "Full name!" becomes "full_name_": the space and the mark are each replaced by one "_". The
    // result can be empty or longer than 60 characters, which isKey would reject.
    QString k = typed.trimmed().toLower();
    k.replace(other, QStringLiteral("_"));
    return k;
}

QString BotFlowEditorScreen::shortType(const QString &type)
{
    if (type == kButtons)
        return QStringLiteral("buttons");
    if (type == kList)
        return QStringLiteral("list");
    if (type == kText)
        return QStringLiteral("typed");
    if (type == kEnd)
        return QStringLiteral("end");
    // An unknown type is shown as it stands, so the user still sees what the step holds.
    return type;
}

QString BotFlowEditorScreen::typeLabel(const QString &type)
{
    if (type == kButtons)
        return QStringLiteral("Buttons (max 3)");
    if (type == kList)
        return QStringLiteral("List menu (max 10)");
    if (type == kText)
        return QStringLiteral("Typed answer");
    if (type == kEnd)
        return QStringLiteral("End conversation");
    return type;
}

QString BotFlowEditorScreen::stepChoiceLabel(int position, const BotStep &step)
{
    // Position 2, key "budget" and type LIST give "#2  budget  (list)". Key and type go in with
    // one arg call, so a "%3" inside the key would not be replaced.
    return QStringLiteral("#%1  %2  (%3)").arg(position).arg(step.key, shortType(step.type));
}

QList<QPair<qint64, QString>> BotFlowEditorScreen::personChoices(const QList<WaAssignee> &people,
                                                                 const QString &noneLabel,
                                                                 std::optional<qint64> stored,
                                                                 const QString &storedName,
                                                                 const QString &prefix)
{
    // Id 0 stands for nobody and comes first, which is where fillPersonBox lands when nothing is
    // stored.
    QList<QPair<qint64, QString>> out{{0, noneLabel}};
    QSet<qint64> seen;
    for (const WaAssignee &p : people) {
        if (seen.contains(p.id))
            continue;
        seen.insert(p.id);
        out.append({p.id, personLabel(p)});
    }
    // Keeps the stored person selectable while the list is still loading, could not be loaded or
    // no longer has them. Without a stored name, id 7 with prefix "TL #" reads "TL #7".
    if (stored && !seen.contains(*stored))
        out.append(
            {*stored, storedName.isEmpty() ? prefix + QString::number(*stored) : storedName});
    return out;
}

// ---- the screen ----

BotFlowEditorScreen::BotFlowEditorScreen(Args args, QWidget *parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("botFlowEditorScreen"));
    // A subclass of QWidget does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#botFlowEditorScreen { background: #F0F2F5; }"));
    m_live = new LiveState(this, this);
    m_leave = new LeaveGuard(this);
    m_leave->setQuestionText(QStringLiteral("You have unsaved changes to this flow."));
    // Returning true tells the navigator that back is handled here, since leave may have to ask
    // first and finishes later.
    Navigator::setBackHandler(this, [this] {
        detach(leave());
        return true;
    });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_bar = new BotPageBar(
        m_args.flowId ? QStringLiteral("Edit bot flow") : QStringLiteral("New bot flow"), this);
    m_aiButton = new QPushButton(QStringLiteral("Build with AI"), m_bar);
    m_aiButton->setObjectName(QStringLiteral("botBuildAi"));
    m_aiButton->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    m_aiButton->setIcon(
        icons::icon(QStringLiteral("auto_awesome"), QColor::fromRgba(darkGreen), 18));
    m_aiButton->setToolTip(QStringLiteral("Build with AI"));
    connect(m_aiButton, &QPushButton::clicked, this, [this] { detach(generateWithAi()); });
    m_bar->addAction(m_aiButton);
    auto *test = iconButton(QStringLiteral("science"),
                            QStringLiteral("Test chat -- the real bot, with AI (nothing is sent)"),
                            m_bar, QStringLiteral("botTestChat"));
    connect(test, &QToolButton::clicked, this, [this] { detach(openTestChat()); });
    m_testButton = test;
    m_bar->addAction(test);
    auto *preview = iconButton(QStringLiteral("visibility"), QStringLiteral("Preview"), m_bar,
                               QStringLiteral("botPreview"));
    connect(preview, &QToolButton::clicked, this, [this] { openPreviewSheet(); });
    m_previewButton = preview;
    m_bar->addAction(preview);
    m_saveButton = filledButton(QStringLiteral("Save"), m_bar, QStringLiteral("botSave"), green,
                                QStringLiteral("save"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { detach(save()); });
    m_bar->addAction(m_saveButton);
    root->addWidget(m_bar);

    // The order of the pages matters, as they are chosen by index: 0 is the loader, 1 the load
    // error and 2 the editor.
    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    auto *lv = new QVBoxLayout(loading);
    lv->addStretch(1);
    lv->addWidget(new AppLoader(40, {}, loading), 0, Qt::AlignCenter);
    lv->addStretch(1);
    m_body->addWidget(loading);
    m_loadErrorLabel = greyText({}, m_body, QStringLiteral("botEditorLoadError"));
    m_loadErrorLabel->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_loadErrorLabel);

    auto *editor = new QWidget(m_body);
    auto *eh = new QHBoxLayout(editor);
    eh->setContentsMargins(0, 0, 0, 0);
    eh->setSpacing(0);
    m_scroll = new QScrollArea(editor);
    m_scroll->setObjectName(QStringLiteral("botEditorScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *columnHost = new QWidget;
    columnHost->setObjectName(QStringLiteral("botEditorColumn"));
    m_column = new QVBoxLayout(columnHost);
    m_column->setContentsMargins(16, 16, 16, 120);
    m_column->setSpacing(12);
    m_scroll->setWidget(columnHost);
    eh->addWidget(m_scroll, 1);
    m_previewPanel = new QWidget(editor);
    m_previewPanel->setObjectName(QStringLiteral("botPreviewPanel"));
    m_previewPanel->setFixedWidth(kPreviewWidth + 16);
    auto *pv = new QVBoxLayout(m_previewPanel);
    pv->setContentsMargins(0, 16, 16, 16);
    eh->addWidget(m_previewPanel);
    m_body->addWidget(editor);
    root->addWidget(m_body, 1);

    // These hosts stay for the life of the page and keep their places in the column. A rebuild
    // empties and refills only the layout inside one host, so errors, settings, products and steps
    // can be redrawn separately.
    m_errorHost = new QWidget(columnHost);
    m_errorHost->setLayout(new QVBoxLayout);
    m_errorHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_errorHost);
    m_settingsHost = new QWidget(columnHost);
    m_settingsHost->setLayout(new QVBoxLayout);
    m_settingsHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_settingsHost->layout()->setSpacing(12);
    m_column->addWidget(m_settingsHost);
    m_productsHost = new QWidget(columnHost);
    m_productsHost->setLayout(new QVBoxLayout);
    m_productsHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_productsHost);
    auto *stepsHead = new QHBoxLayout;
    stepsHead->addWidget(heading(QStringLiteral("Conversation steps"), columnHost), 1);
    m_stepCountLabel = greyText({}, columnHost, QStringLiteral("botStepCount"));
    m_stepCountLabel->setWordWrap(false);
    stepsHead->addWidget(m_stepCountLabel);
    m_column->addLayout(stepsHead);
    m_column->addWidget(greyText(
        QStringLiteral("The first step is where every new chat starts. Each option says which "
                       "step comes next; \"Finish\" ends the chat. Use an End step to send a "
                       "closing line and mark the lead qualified or not."),
        columnHost));
    m_stepsHost = new QWidget(columnHost);
    m_stepsLayout = new QVBoxLayout(m_stepsHost);
    m_stepsLayout->setContentsMargins(0, 0, 0, 0);
    m_stepsLayout->setSpacing(12);
    m_column->addWidget(m_stepsHost);
    m_column->addWidget(addStepBar(columnHost));
    m_column->addStretch(1);

    // The button is hidden while the flow loads, so checking it keeps the test chat from being
    // opened that way before there is a flow.
    screen_openers::declare(this, QStringLiteral("test chat"), [this] {
        if (m_testButton->isVisible())
            detach(openTestChat());
    });
    refreshBar();
    // Has to come last: a QCoro task runs at once up to its first real wait, and for a new flow
    // init reaches showFlow without waiting, which needs all the widgets above.
    detach(init());
}

QCoro::Task<> BotFlowEditorScreen::init()
{
    // The page can be destroyed while the request is under way. After the co_await, self must be
    // checked before any member is touched, in the catch block as well.
    QPointer<BotFlowEditorScreen> self(this);
    if (m_args.flowId) {
        try {
            QCoro::Task<BotFlow> reading = BotFlowService::get(*m_args.flowId);
            BotFlow loaded = co_await std::move(reading);
            if (!self || !m_live->isLive())
                co_return;
            m_flow = loaded;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            // The non-empty m_loadError also keeps layoutWidth from building step cards when the
            // window is resized over the error page.
            m_loadError = botFailureText(e);
            m_loading = false;
            m_loadErrorLabel->setText(m_loadError);
            m_body->setCurrentIndex(1);
            refreshBar();
            co_return;
        }
    } else if (m_args.templ) {
        // The sources are tried in order: a stored flow, a template, the sample, then a single
        // default step. A request for the sample with no sample steps therefore ends at the
        // default step.
        const QJsonObject &t = *m_args.templ;
        m_flow = BotFlow();
        m_flow.name = wa_json::anyText(t, QStringLiteral("name"));
        m_flow.description = wa_json::anyText(t, QStringLiteral("description"));
        for (const QJsonObject &s : bot_json::objectsOf(t.value(QStringLiteral("steps")).toArray()))
            m_flow.steps.append(BotStep::fromJson(s));
        for (const QJsonObject &p :
             bot_json::objectsOf(t.value(QStringLiteral("products")).toArray()))
            m_flow.products.append(BotProduct::fromJson(p));
        m_flow.productNext = wa_json::anyText(t, QStringLiteral("product_next"));
    } else if (m_args.fromSample && !m_args.meta.sampleSteps.isEmpty()) {
        m_flow = BotFlow();
        m_flow.name = QStringLiteral("New number welcome");
        m_flow.description =
            QStringLiteral("Greets a new number, finds the product they want and qualifies them.");
        m_flow.steps = m_args.meta.sample();
        m_flow.products = m_args.meta.sampleProductList();
        m_flow.productNext = m_args.meta.sampleProductNext;
    } else {
        m_flow = BotFlow();
        m_flow.steps = {defaultFirstStep()};
    }
    m_loading = false;
    // A new flow counts as unsaved (back asks), while leaving by another way asks once
    // something was typed.
    m_dirty = !m_args.flowId.has_value();
    showFlow();
    detach(loadOwners());
    // init may still be running inside the constructor here, so the AI dialog waits for the event
    // loop, when the caller has the finished page. The flag is checked again then, as the page may
    // have gone.
    if (m_args.ai)
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_live->isLive())
                detach(self->generateWithAi());
        });
}

void BotFlowEditorScreen::showFlow()
{
    m_body->setCurrentIndex(2);
    rebuild();
    refreshBar();
}

// Derives the whole state of the bar from the members, so it can be called at any time and has to
// be called after m_loading, m_busy or m_dirty changes.
void BotFlowEditorScreen::refreshBar()
{
    const bool ready = !m_loading;
    m_aiButton->setVisible(ready);
    m_aiButton->setEnabled(!m_busy);
    // Below 720 only the icon is left, and the tooltip still names the button.
    m_aiButton->setText(width() >= kWideWindow ? QStringLiteral("Build with AI") : QString());
    m_testButton->setVisible(ready);
    // The opposite of the test for the side panel in layoutWidth, so a window offers one preview
    // or the other: at 1099 the button, at 1100 the panel.
    m_previewButton->setVisible(ready && width() < kPreviewFrom);
    m_saveButton->setText(m_dirty ? QStringLiteral("Save") : QStringLiteral("Saved"));
    m_saveButton->setEnabled(!m_loading && !m_busy);
    setButtonBusy(m_saveButton, m_busy, QStringLiteral("save"));
}

void BotFlowEditorScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutWidth();
}

void BotFlowEditorScreen::layoutWidth()
{
    const bool wide = width() >= kWideWindow;
    m_previewPanel->setVisible(width() >= kPreviewFrom);
    refreshBar();
    // Resize events come in quick succession, so the cards are rebuilt only when the width crosses
    // 720: going from 800 to 700 rebuilds them, going on to 650 does not. While loading, only the
    // new state is noted, and the first rebuild draws the cards.
    if (wide != m_wide) {
        m_wide = wide;
        if (!m_loading && m_loadError.isEmpty())
            rebuildSteps();
    }
}

void BotFlowEditorScreen::markDirty()
{
    // m_dirty drives the bar of this page, while the guard keeps its own mark for leaving by other
    // ways; an edit has to set both.
    m_dirty = true;
    m_leave->markDirty();
    refreshBar();
}

void BotFlowEditorScreen::touch(const std::function<void(BotFlow &)> &change, bool structural)
{
    // Filling a combo box or a text field emits the same signals as a user's edit. Without this
    // check, drawing the page would mark the flow as changed and could start another rebuild from
    // within the running one.
    if (m_building)
        return;
    change(m_flow);
    // Counted for non-structural edits too, since save compares the number to notice text typed
    // while it was running.
    ++m_edits;
    markDirty();
    if (structural) {
        // Pass structural as true when steps, options or anything else the cards are built from
        // changes. Plain typing passes false, so the field being typed in is not replaced under
        // the cursor.
        rebuildSteps();
    } else if (m_languageSubtitle) {
        m_languageSubtitle->setText(languageNote(m_flow.hasEnglish()));
    }
}

void BotFlowEditorScreen::setErrors(const QStringList &errors)
{
    m_errors = errors;
    // The old card goes in any case, so an empty list clears the display.
    clearLayout(m_errorHost->layout(), LayoutClear::Retire);
    if (!m_errors.isEmpty())
        m_errorHost->layout()->addWidget(errorCard(m_errorHost));
}

void BotFlowEditorScreen::showFailure(const std::exception &error)
{
    // Cleared before refreshBar, which would otherwise leave Save and the AI button disabled after
    // the failure.
    m_busy = false;
    setErrors(botFailureMessages(error));
    refreshBar();
}

void BotFlowEditorScreen::rebuild()
{
    // Passing the present list draws the card again, so errors stay on show through a rebuild.
    setErrors(m_errors);
    rebuildSettings();
    // Redraws the products as well, since rebuildSteps calls rebuildProducts.
    rebuildSteps();
    // The side preview starts afresh with each revision.
    clearLayout(m_previewPanel->layout(), LayoutClear::Retire);
    // The preview gets a pointer to m_flow itself, so the flow has to be changed in place and not
    // moved to another object.
    m_previewPanel->layout()->addWidget(
        new BotFlowPreview(&m_flow, m_args.meta.defaultThankYou, m_previewPanel));
    // Comes last to show or hide the side panel for the present width. If the width crossed 720
    // since the last check, the steps are built once more.
    layoutWidth();
}

void BotFlowEditorScreen::rebuildSettings()
{
    // Ends by setting the flag to false and not to its earlier value, so calling this inside
    // another rebuild would end that rebuild's guard too early.
    m_building = true;
    clearLayout(m_settingsHost->layout(), LayoutClear::Retire);
    m_settingsHost->layout()->addWidget(settingsCard(m_settingsHost));
    m_settingsHost->layout()->addWidget(knowledgeCard(m_settingsHost));
    m_settingsHost->layout()->addWidget(closingCard(m_settingsHost));
    m_building = false;
}

void BotFlowEditorScreen::rebuildProducts()
{
    // Runs inside rebuildSteps, which still has its step cards to build, so the earlier value is
    // put back. Setting false here would let signals from those cards through as edits.
    const bool building = m_building;
    m_building = true;
    clearLayout(m_productsHost->layout(), LayoutClear::Retire);
    m_productsHost->layout()->addWidget(productsCard(m_productsHost));
    m_building = building;
}

// Refills the existing boxes in place, so lists that arrive late do not cost a rebuild of the
// settings. The pointers are QPointers and read as null when a box has not been built or is gone,
// and such a box is skipped.
void BotFlowEditorScreen::refreshPeople()
{
    const auto fill = [this](QComboBox *box, const QList<QPair<qint64, QString>> &entries,
                             std::optional<qint64> current) {
        if (!box)
            return;
        // clear and the new selection both change the current index, which must not be stored as a
        // choice by the user.
        m_building = true;
        box->clear();
        fillPersonBox(box, entries, current);
        m_building = false;
    };
    fill(m_tlBox,
         personChoices(m_tls, QStringLiteral("-- none --"), m_flow.assignTl, m_flow.assignTlName,
                       QStringLiteral("TL #")),
         m_flow.assignTl);
    fill(m_ownerBox,
         personChoices(m_flow.assignTl ? m_members : QList<WaAssignee>(),
                       QStringLiteral("-- none --"), m_flow.assignTo, m_flow.assignToName,
                       QStringLiteral("User #")),
         m_flow.assignTo);
    if (m_ownerCaption)
        m_ownerCaption->setText(m_membersLoading ? QStringLiteral("Owner (loading team...)")
                                                 : QStringLiteral("Lead owner (User)"));
    if (m_peopleFailure) {
        // A failure to load the lists hides one for the team, and a team failure is held back
        // while the team is being loaded again. An empty reason hides the block.
        const QString why =
            !m_ownersFailure.isEmpty()
                ? QStringLiteral("Team leaders and users could not be loaded: ") + m_ownersFailure
            : !m_teamFailure.isEmpty() && !m_membersLoading
                ? QStringLiteral("The team could not be loaded: ") + m_teamFailure
                : QString();
        if (!why.isEmpty())
            m_peopleFailure->setMessage(why);
        m_peopleFailure->setRetryEnabled(true);
        m_peopleFailure->setVisible(!why.isEmpty());
    }
}

void BotFlowEditorScreen::rebuildSteps()
{
    // Emptying the column shortens it and would move the view, so the position is noted before
    // anything is removed.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    m_building = true;
    rebuildProducts();
    clearLayout(m_stepsLayout, LayoutClear::Retire);
    // Each card is built for a fixed index, so adding, moving or removing a step means building
    // them all again.
    for (int i = 0; i < m_flow.steps.size(); ++i)
        m_stepsLayout->addWidget(stepCard(i, m_stepsHost));
    m_stepCountLabel->setText(QStringLiteral("%1 steps").arg(m_flow.steps.size()));
    m_building = false;
    // The scroll range follows only once the new cards are laid out. Set right away, a position of
    // 900 could be cut to a shorter range, so it waits for the next turn of the event loop.
    QTimer::singleShot(0, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    });
}

void BotFlowEditorScreen::scrollTop()
{
    scroll_glide::to(m_scroll->verticalScrollBar(), 0, 250);
}
