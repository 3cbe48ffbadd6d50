#include "features/wa_bots/bot/bot_flow_editor_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/dialog_run.h"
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
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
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

namespace {

constexpr int kWideWindow = 720;
constexpr int kPreviewFrom = 1100;
constexpr int kPreviewWidth = 380;
constexpr int kPersonWidth = 260;

const QString kButtons = QStringLiteral("BUTTONS");
const QString kList = QStringLiteral("LIST");
const QString kText = QStringLiteral("TEXT");
const QString kEnd = QStringLiteral("END");
const QString kCustom = QStringLiteral("__custom__");

QRgb typeColor(const QString &type)
{
    if (type == kButtons)
        return 0xFF008069;
    if (type == kList)
        return 0xFF6C4AB6;
    if (type == kText)
        return 0xFF027EB5;
    if (type == kEnd)
        return 0xFFB45309;
    return 0xFF667781;
}

QString typeIcon(const QString &type)
{
    if (type == kButtons)
        return QStringLiteral("smart_button");
    if (type == kList)
        return QStringLiteral("list");
    if (type == kText)
        return QStringLiteral("keyboard");
    if (type == kEnd)
        return QStringLiteral("flag");
    return QStringLiteral("help_outline");
}

QString hexOf(QRgb c)
{
    return QColor::fromRgba(c).name(QColor::HexRgb);
}

// A caption over a control, with an optional help line under it.
QWidget *labelled(const QString &label, QWidget *control, const QString &help, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    QLabel *caption = greyText(label, w);
    caption->setObjectName(control->objectName() + QStringLiteral("Label"));
    v->addWidget(caption);
    control->setParent(w);
    v->addWidget(control);
    if (!help.isEmpty()) {
        QLabel *h = greyText(help, w, control->objectName() + QStringLiteral("Help"));
        QFont f = h->font();
        if (f.pixelSize() > 0)
            f.setPixelSize(std::max(9, qRound(f.pixelSize() * 0.9)));
        else if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * 0.9);
        h->setFont(f);
        v->addWidget(h);
    }
    return w;
}

QLineEdit *lineEdit(const QString &value, int maxLength, const QString &hint,
                    const QString &objectName)
{
    auto *e = new QLineEdit;
    e->setObjectName(objectName);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setPlaceholderText(hint);
    e->setText(value);
    return e;
}

QPlainTextEdit *textArea(const QString &value, int minLines, int maxLines, int maxLength,
                         const QString &hint, const QString &objectName)
{
    auto *e = new QPlainTextEdit;
    e->setObjectName(objectName);
    e->setPlaceholderText(hint);
    e->setPlainText(value);
    const int line = e->fontMetrics().lineSpacing();
    e->setMinimumHeight(line * minLines + 14);
    e->setMaximumHeight(line * maxLines + 14);
    if (maxLength > 0) {
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, maxLength] {
            const QString t = e->toPlainText();
            if (t.size() > maxLength) {
                QTextCursor c = e->textCursor();
                e->setPlainText(t.left(maxLength));
                c.movePosition(QTextCursor::End);
                e->setTextCursor(c);
            }
        });
    }
    return e;
}

// A switch with its title and the line under it.
AppSwitch *switchRow(QVBoxLayout *into, const QString &title, const QString &subtitle, bool on,
                     const QString &objectName, QWidget *parent, QLabel **subtitleLabel = nullptr)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto *v = new QVBoxLayout;
    v->setSpacing(1);
    v->addWidget(text(title, row));
    QLabel *sub = greyText(subtitle, row, objectName + QStringLiteral("Subtitle"));
    v->addWidget(sub);
    if (subtitleLabel)
        *subtitleLabel = sub;
    h->addLayout(v, 1);
    auto *sw = new AppSwitch(row);
    sw->setObjectName(objectName);
    sw->setChecked(on);
    h->addWidget(sw, 0, Qt::AlignVCenter);
    into->addWidget(row);
    return sw;
}

QString personLabel(const WaAssignee &p)
{
    return p.name.isEmpty() ? p.username : p.name;
}

void clearLayout(QLayout *layout)
{
    while (layout->count() > 0) {
        QLayoutItem *item = layout->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

BotStep defaultFirstStep()
{
    BotStep s;
    s.key = QStringLiteral("welcome");
    s.type = kButtons;
    s.message = QStringLiteral("Hi! \U0001F44B Welcome to Brevanta Capital. How can we help you?");
    s.saveAs = QStringLiteral("interest");
    s.buttonText = QStringLiteral("Choose");
    BotOption a;
    a.id = QStringLiteral("o1");
    a.label = QStringLiteral("Invest");
    BotOption b;
    b.id = QStringLiteral("o2");
    b.label = QStringLiteral("Talk to an expert");
    s.options = {a, b};
    return s;
}

QString languageNote(bool hasEnglish)
{
    return hasEnglish ? QStringLiteral("The chat runs in the language the customer picks. Typing "
                                       "\"English\" or \"Hindi\" later switches it.")
                      : QStringLiteral("Add English text to the steps below -- until then there "
                                       "is nothing to switch to, so the bot skips this question.");
}

BotOption blankOption(const QString &id)
{
    BotOption o;
    o.id = id;
    return o;
}

} // namespace

// ---- static rules ----

bool BotFlowEditorScreen::isKey(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_]{1,60}$"));
    return re.match(text).hasMatch();
}

QString BotFlowEditorScreen::uniqueKey(const QList<BotStep> &steps, const QString &base)
{
    QSet<QString> keys;
    for (const BotStep &s : steps)
        keys.insert(s.key);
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
    qsizetype n = step.options.size() + 1;
    QString id = QStringLiteral("o%1").arg(n);
    while (ids.contains(id))
        id = QStringLiteral("o%1").arg(++n);
    return id;
}

QString BotFlowEditorScreen::renameProblem(const QList<BotStep> &steps, int index,
                                           const QString &typed, QString *key)
{
    const QString k = typed.trimmed().toLower();
    if (key)
        *key = k;
    if (!isKey(k) || k.startsWith(QStringLiteral("__")))
        return QStringLiteral("Use only a-z, 0-9 and _ (not starting with __)");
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
    return QStringLiteral("#%1  %2  (%3)").arg(position).arg(step.key, shortType(step.type));
}

QList<QPair<qint64, QString>> BotFlowEditorScreen::personChoices(const QList<WaAssignee> &people,
                                                                 const QString &noneLabel,
                                                                 std::optional<qint64> stored,
                                                                 const QString &storedName,
                                                                 const QString &prefix)
{
    QList<QPair<qint64, QString>> out{{0, noneLabel}};
    QSet<qint64> seen;
    for (const WaAssignee &p : people) {
        if (seen.contains(p.id))
            continue;
        seen.insert(p.id);
        out.append({p.id, personLabel(p)});
    }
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
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#botFlowEditorScreen { background: #F0F2F5; }"));
    m_live = new LiveState(this, this);
    m_leave = new LeaveGuard(this);
    m_leave->setQuestionText(QStringLiteral("You have unsaved changes to this flow."));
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

    screen_openers::declare(this, QStringLiteral("test chat"), [this] {
        if (m_testButton->isVisible())
            detach(openTestChat());
    });
    refreshBar();
    detach(init());
}

QCoro::Task<> BotFlowEditorScreen::init()
{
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
            m_loadError = botFailureText(e);
            m_loading = false;
            m_loadErrorLabel->setText(m_loadError);
            m_body->setCurrentIndex(1);
            refreshBar();
            co_return;
        }
    } else if (m_args.templ) {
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

void BotFlowEditorScreen::refreshBar()
{
    const bool ready = !m_loading;
    m_aiButton->setVisible(ready);
    m_aiButton->setEnabled(!m_busy);
    m_aiButton->setText(width() >= kWideWindow ? QStringLiteral("Build with AI") : QString());
    m_testButton->setVisible(ready);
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
    if (wide != m_wide) {
        m_wide = wide;
        if (!m_loading && m_loadError.isEmpty())
            rebuildSteps();
    }
}

void BotFlowEditorScreen::markDirty()
{
    m_dirty = true;
    m_leave->markDirty();
    refreshBar();
}

void BotFlowEditorScreen::touch(const std::function<void(BotFlow &)> &change, bool structural)
{
    if (m_building)
        return;
    change(m_flow);
    ++m_edits;
    markDirty();
    if (structural) {
        rebuildSteps();
    } else if (m_languageSubtitle) {
        m_languageSubtitle->setText(languageNote(m_flow.hasEnglish()));
    }
}

void BotFlowEditorScreen::setErrors(const QStringList &errors)
{
    m_errors = errors;
    clearLayout(m_errorHost->layout());
    if (!m_errors.isEmpty())
        m_errorHost->layout()->addWidget(errorCard(m_errorHost));
}

void BotFlowEditorScreen::rebuild()
{
    setErrors(m_errors);
    rebuildSettings();
    rebuildSteps();
    // The side preview starts afresh with each revision.
    clearLayout(m_previewPanel->layout());
    m_previewPanel->layout()->addWidget(
        new BotFlowPreview(&m_flow, m_args.meta.defaultThankYou, m_previewPanel));
    layoutWidth();
}

void BotFlowEditorScreen::rebuildSettings()
{
    m_building = true;
    clearLayout(m_settingsHost->layout());
    m_settingsHost->layout()->addWidget(settingsCard(m_settingsHost));
    m_settingsHost->layout()->addWidget(knowledgeCard(m_settingsHost));
    m_settingsHost->layout()->addWidget(closingCard(m_settingsHost));
    m_building = false;
}

void BotFlowEditorScreen::rebuildProducts()
{
    const bool building = m_building;
    m_building = true;
    clearLayout(m_productsHost->layout());
    m_productsHost->layout()->addWidget(productsCard(m_productsHost));
    m_building = building;
}

void BotFlowEditorScreen::refreshPeople()
{
    const auto fill = [this](QComboBox *box, const QList<QPair<qint64, QString>> &entries,
                             std::optional<qint64> current) {
        if (!box)
            return;
        m_building = true;
        box->clear();
        int selected = 0;
        for (const auto &[id, label] : entries) {
            if (current && id == *current)
                selected = box->count();
            box->addItem(label, id);
        }
        box->setCurrentIndex(selected);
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
}

void BotFlowEditorScreen::rebuildSteps()
{
    const int scrolled = m_scroll->verticalScrollBar()->value();
    m_building = true;
    rebuildProducts();
    clearLayout(m_stepsLayout);
    for (int i = 0; i < m_flow.steps.size(); ++i)
        m_stepsLayout->addWidget(stepCard(i, m_stepsHost));
    m_stepCountLabel->setText(QStringLiteral("%1 steps").arg(m_flow.steps.size()));
    m_building = false;
    QTimer::singleShot(0, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    });
}

void BotFlowEditorScreen::scrollTop()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    auto *anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(250);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setEndValue(0);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- drop-downs ----

QComboBox *BotFlowEditorScreen::dropdown(const QList<QPair<QString, QString>> &entries,
                                         const QString &current, QWidget *parent,
                                         const QString &objectName,
                                         std::function<void(const QString &)> changed)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    int selected = -1;
    for (const auto &[value, label] : entries) {
        if (value == current && selected < 0)
            selected = box->count();
        box->addItem(label, value);
    }
    box->setCurrentIndex(selected);
    connect(box, &QComboBox::activated, this,
            [box, changed](int index) { changed(box->itemData(index).toString()); });
    return box;
}

QComboBox *BotFlowEditorScreen::personDropdown(const QList<QPair<qint64, QString>> &entries,
                                               std::optional<qint64> current, QWidget *parent,
                                               const QString &objectName,
                                               std::function<void(qint64)> changed)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    int selected = 0;
    for (const auto &[id, label] : entries) {
        if (current && id == *current)
            selected = box->count();
        box->addItem(label, id);
    }
    box->setCurrentIndex(selected);
    connect(box, &QComboBox::activated, this,
            [box, changed](int index) { changed(box->itemData(index).toLongLong()); });
    return box;
}

QList<QPair<QString, QString>> BotFlowEditorScreen::nextItems(int stepIndex) const
{
    QList<QPair<QString, QString>> out{{QString(), QStringLiteral("\u2713 Finish the chat")}};
    for (int i = 0; i < m_flow.steps.size(); ++i)
        if (i != stepIndex)
            out.append({m_flow.steps.at(i).key, stepChoiceLabel(i + 1, m_flow.steps.at(i))});
    return out;
}

QList<QPair<QString, QString>> BotFlowEditorScreen::saveAsItems(const BotStep &step) const
{
    QList<QPair<QString, QString>> out;
    bool known = false;
    for (const BotMeta::SaveAsOption &o : m_args.meta.saveAsOptions) {
        out.append({o.key, o.label});
        known = known || o.key == step.saveAs;
    }
    if (!step.saveAs.isEmpty() && !known)
        out.append({step.saveAs, QStringLiteral("Custom: ") + step.saveAs});
    out.append({kCustom, QStringLiteral("Custom field...")});
    return out;
}

// ---- cards above the steps ----

QFrame *BotFlowEditorScreen::errorCard(QWidget *parent)
{
    QFrame *box = card(parent, QStringLiteral("botErrorCard"), paleRed, 0xFFF5C6C1);
    QVBoxLayout *v = cardLayout(box);
    QLabel *title = heading(QStringLiteral("Fix these before saving:"), box);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(hexOf(darkRed)));
    v->addWidget(title);
    for (const QString &e : std::as_const(m_errors)) {
        QLabel *line = text(QStringLiteral("\u2022 ") + e, box, QStringLiteral("botErrorLine"));
        line->setStyleSheet(QStringLiteral("color: %1;").arg(hexOf(darkRed)));
        v->addWidget(line);
    }
    return box;
}

QFrame *BotFlowEditorScreen::settingsCard(QWidget *parent)
{
    QFrame *box = card(parent, QStringLiteral("botSettingsCard"));
    QVBoxLayout *v = cardLayout(box);
    QLineEdit *name = lineEdit(m_flow.name, 0, QStringLiteral("e.g. New number welcome"),
                               QStringLiteral("botFlowNameField"));
    connect(name, &QLineEdit::textChanged, this,
            [this](const QString &t) { touch([t](BotFlow &f) { f.name = t; }, false); });
    v->addWidget(labelled(QStringLiteral("Flow name"), name, {}, box));
    QLineEdit *description =
        lineEdit(m_flow.description, 0, {}, QStringLiteral("botFlowDescField"));
    connect(description, &QLineEdit::textChanged, this,
            [this](const QString &t) { touch([t](BotFlow &f) { f.description = t; }, false); });
    v->addWidget(labelled(QStringLiteral("Description (optional)"), description, {}, box));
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
    AppSwitch *askLanguage = switchRow(
        v, QStringLiteral("Ask the language first (English / \u0939\u093F\u0902\u0926\u0940)"), {},
        m_flow.askLanguage, QStringLiteral("botAskLanguageSwitch"), box, &m_languageSubtitle);
    connect(askLanguage, &AppSwitch::toggled, this,
            [this](bool on) { touch([on](BotFlow &f) { f.askLanguage = on; }, false); });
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
                                   f.assignTl = id ? std::optional<qint64>(id) : std::nullopt;
                                   f.assignTo.reset();
                                   m_members.clear();
                               },
                               false);
                           if (id)
                               detach(loadTeam(id));
                           else
                               QTimer::singleShot(0, this, [this] { refreshPeople(); });
                       });
    m_tlBox = tl;
    QWidget *tlBox = labelled(QStringLiteral("Team Leader (TL)"), tl, {}, people);
    tlBox->setFixedWidth(kPersonWidth);
    pf->addWidget(tlBox);
    QList<WaAssignee> owners = m_flow.assignTl ? m_members : QList<WaAssignee>();
    QComboBox *owner = personDropdown(
        personChoices(owners, QStringLiteral("-- none --"), m_flow.assignTo, m_flow.assignToName,
                      QStringLiteral("User #")),
        m_flow.assignTo, nullptr, QStringLiteral("botFlowOwner"), [this](qint64 id) {
            touch([id](BotFlow &f) { f.assignTo = id ? std::optional<qint64>(id) : std::nullopt; },
                  false);
        });
    QWidget *ownerBox = labelled(m_membersLoading ? QStringLiteral("Owner (loading team...)")
                                                  : QStringLiteral("Lead owner (User)"),
                                 owner, {}, people);
    ownerBox->setFixedWidth(kPersonWidth);
    m_ownerBox = owner;
    m_ownerCaption = ownerBox->findChild<QLabel *>(QStringLiteral("botFlowOwnerLabel"));
    pf->addWidget(ownerBox);
    v->addWidget(people);
    return box;
}

QFrame *BotFlowEditorScreen::knowledgeCard(QWidget *parent)
{
    QFrame *box = card(parent, QStringLiteral("botKnowledgeCard"));
    QVBoxLayout *v = cardLayout(box);
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(QStringLiteral("auto_awesome"), darkGreen, 20, box));
    head->addWidget(heading(QStringLiteral("What the bot knows (AI answers)"), box), 1);
    auto *answers = new AppSwitch(box);
    answers->setObjectName(QStringLiteral("botAiAnswersSwitch"));
    answers->setChecked(m_flow.aiAnswers);
    connect(answers, &AppSwitch::toggled, this,
            [this](bool on) { touch([on](BotFlow &f) { f.aiAnswers = on; }, false); });
    head->addWidget(answers);
    v->addLayout(head);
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
    const auto thanks = [&](const QString &label, const QString &language, const QString &value,
                            const QString &objectName, bool english) {
        const QString fallback = m_args.meta.defaultThankYou.value(language);
        QPlainTextEdit *field = textArea(value, 1, 3, 500, fallback, objectName);
        connect(field, &QPlainTextEdit::textChanged, this, [this, field, english] {
            const QString t = field->toPlainText();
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
    for (int i = 0; i < m_flow.products.size(); ++i)
        v->addWidget(productRow(i, box));
    auto *add = new QPushButton(QStringLiteral("Add product"), box);
    add->setObjectName(QStringLiteral("botAddProduct"));
    add->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    add->setIcon(icons::icon(QStringLiteral("add"), QColor::fromRgba(darkGreen), 18));
    add->setEnabled(m_flow.products.size() < m_args.meta.maxProducts);
    connect(add, &QPushButton::clicked, this,
            [this] { touch([](BotFlow &f) { f.products.append(BotProduct()); }); });
    v->addWidget(add, 0, Qt::AlignLeft);
    return box;
}

QWidget *BotFlowEditorScreen::productRow(int index, QWidget *parent)
{
    const BotProduct &p = m_flow.products.at(index);
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("botProductRow_%1").arg(index));
    row->setStyleSheet(QStringLiteral("QFrame#botProductRow_%1 { border: 1px solid #E9EDEF; "
                                      "border-radius: 8px; }")
                           .arg(index));
    auto *v = new QVBoxLayout(row);
    v->setContentsMargins(10, 8, 10, 8);
    QSet<QString> taken;
    for (int i = 0; i < m_flow.products.size(); ++i)
        if (i != index)
            taken.insert(m_flow.products.at(i).product);
    QList<QPair<QString, QString>> choices{{QString(), QStringLiteral("-- pick product --")}};
    bool present = p.product.isEmpty();
    for (const ProductOption &o : ProductOptions::all()) {
        if (o.code != p.product && taken.contains(o.code))
            continue;
        present = present || o.code == p.product;
        choices.append({o.code, o.fullLabel});
    }
    if (!present)
        choices.append({p.product, ProductOptions::label(p.product)});
    auto *top = new QHBoxLayout;
    QComboBox *product =
        dropdown(choices, p.product, nullptr, QStringLiteral("botProductPick"),
                 [this, index](const QString &code) {
                     touch([index, code](BotFlow &f) { f.products[index].product = code; });
                 });
    top->addWidget(labelled(QStringLiteral("Product %1").arg(index + 1), product, {}, row), 1);
    auto *remove = iconButton(QStringLiteral("close"), QStringLiteral("Remove product"), row,
                              QStringLiteral("botRemoveProduct"));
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
    QComboBox *owner = personDropdown(
        personChoices(m_users, QStringLiteral("-- the flow's owner --"), p.assignTo, p.assignToName,
                      QStringLiteral("User #")),
        p.assignTo, nullptr, QStringLiteral("botProductOwner"), [this, index](qint64 id) {
            touch([index, id](BotFlow &f) {
                BotProduct &prod = f.products[index];
                if (id == 0) {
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
            if (!m_flow.products.at(index).assignTo) {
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
    const BotStep &step = m_flow.steps.at(index);
    const QRgb color = typeColor(step.type);
    QFrame *box = card(parent, QStringLiteral("botStepCard_%1").arg(index));
    QVBoxLayout *v = cardLayout(box);
    v->setContentsMargins(0, 0, 0, 12);
    auto *header = new QWidget(box);
    header->setObjectName(QStringLiteral("botStepHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    QColor tint = QColor::fromRgba(color);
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
    key->setLayoutDirection(Qt::RightToLeft);
    key->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-family: monospace; "
                                      "font-weight: 700; border: none; text-align: left; }")
                           .arg(hexOf(color)));
    QFont mono = key->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setBold(true);
    key->setText(QFontMetrics(mono).elidedText(step.key, Qt::ElideRight, m_wide ? 320 : 160));
    connect(key, &QPushButton::clicked, this, [this, index] { detach(renameStep(index)); });
    h->addWidget(key);
    if (index == 0) {
        auto *start = new WaPill(QStringLiteral("START"), QColor::fromRgba(darkGreen),
                                 QStringLiteral("play_arrow"), header);
        start->setObjectName(QStringLiteral("botStartBadge"));
        h->addWidget(start);
    }
    h->addStretch(1);
    auto *up = iconButton(QStringLiteral("arrow_upward"), QStringLiteral("Move up"), header,
                          QStringLiteral("botMoveUp"));
    up->setEnabled(index > 0);
    connect(up, &QToolButton::clicked, this, [this, index] { moveStep(index, -1); });
    auto *down = iconButton(QStringLiteral("arrow_downward"), QStringLiteral("Move down"), header,
                            QStringLiteral("botMoveDown"));
    down->setEnabled(index < m_flow.steps.size() - 1);
    connect(down, &QToolButton::clicked, this, [this, index] { moveStep(index, 1); });
    auto *del = iconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete step"), header,
                           QStringLiteral("botDeleteStep"));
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
    QComboBox *type = dropdown(types, step.type, nullptr, QStringLiteral("botStepType"),
                               [this, index](const QString &t) { changeType(index, t); });
    b->addWidget(labelled(QStringLiteral("Step type"), type, {}, body));
    QPlainTextEdit *message =
        textArea(step.message, 2, 8, 1024, {}, QStringLiteral("botStepMessage"));
    connect(message, &QPlainTextEdit::textChanged, this, [this, message, index] {
        const QString t = message->toPlainText();
        touch([index, t](BotFlow &f) { f.steps[index].message = t; }, false);
    });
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
    if (step.type != kEnd) {
        QComboBox *saveAs =
            dropdown(saveAsItems(step), step.saveAs, nullptr, QStringLiteral("botStepSaveAs"),
                     [this, index](const QString &key) {
                         if (key == kCustom) {
                             QTimer::singleShot(0, this, [this, index] {
                                 rebuildSteps();
                                 detach(customSaveAs(index));
                             });
                             return;
                         }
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
    if (step.type == kText) {
        QComboBox *next =
            dropdown(nextItems(index), step.next, nullptr, QStringLiteral("botStepNext"),
                     [this, index](const QString &k) {
                         touch([index, k](BotFlow &f) { f.steps[index].next = k; }, false);
                     });
        b->addWidget(labelled(QStringLiteral("After the answer, go to"), next, {}, body));
    }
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
    if (step.type == kButtons && step.options.size() >= limit) {
        QLabel *note = greyText(QStringLiteral("Need more? Switch to a List menu."), w,
                                QStringLiteral("botOptionsNote"));
        note->setWordWrap(false);
        head->addWidget(note);
    }
    v->addLayout(head);
    const int labelLimit = step.type == kButtons ? 20 : 24;
    for (int j = 0; j < step.options.size(); ++j)
        v->addWidget(optionRow(stepIndex, j, labelLimit, w));
    auto *add = new QPushButton(QStringLiteral("Add option"), w);
    add->setObjectName(QStringLiteral("botAddOption"));
    add->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    add->setIcon(icons::icon(QStringLiteral("add"), QColor::fromRgba(darkGreen), 18));
    add->setEnabled(step.options.size() < limit);
    connect(add, &QPushButton::clicked, this, [this, stepIndex] { addOption(stepIndex); });
    v->addWidget(add, 0, Qt::AlignLeft);
    return w;
}

QWidget *BotFlowEditorScreen::optionRow(int stepIndex, int optionIndex, int labelLimit,
                                        QWidget *parent)
{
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
    if (step.saveAs == u"products") {
        QList<QPair<QString, QString>> choices{{QString(), QStringLiteral("-- pick product --")}};
        bool present = opt.value.isEmpty();
        for (const ProductOption &o : ProductOptions::all()) {
            choices.append({o.code, o.fullLabel});
            present = present || o.code == opt.value;
        }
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
        const qint64 n = t.trimmed().toLongLong(&ok);
        touch([i, j, n, ok](BotFlow &f) { f.steps[i].options[j].score = ok ? n : 0; }, false);
    });
    QWidget *scoreBox = labelled(QStringLiteral("Score"), score, {}, row);
    auto *remove = iconButton(QStringLiteral("close"), QStringLiteral("Remove option"), row,
                              QStringLiteral("botRemoveOption"));
    remove->setEnabled(step.options.size() > 1);
    connect(remove, &QToolButton::clicked, this, [this, i, j] { removeOption(i, j); });
    auto *texts = new QWidget(row);
    auto *tv = new QVBoxLayout(texts);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->addWidget(labelled(QStringLiteral("Option %1 text").arg(j + 1), label, {}, texts));
    tv->addWidget(labelled(QStringLiteral("English text"), labelEn, {}, texts));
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
    QFrame *box = card(parent, QStringLiteral("botAddStepBar"));
    QVBoxLayout *v = cardLayout(box);
    v->addWidget(heading(QStringLiteral("Add a step"), box));
    auto *row = new QWidget(box);
    auto *flow = new FlowLayout(row, 8, 8);
    for (const QString &t : {kButtons, kList, kText, kEnd}) {
        QPushButton *b = outlinedButton(typeLabel(t), row, QStringLiteral("botAddStep_") + t,
                                        typeIcon(t), typeColor(t));
        connect(b, &QPushButton::clicked, this, [this, t] { addStep(t); });
        flow->addWidget(b);
    }
    v->addWidget(row);
    return box;
}

// ---- edits ----

void BotFlowEditorScreen::addStep(const QString &type)
{
    BotStep step;
    step.key =
        uniqueKey(m_flow.steps, type == kEnd ? QStringLiteral("end") : QStringLiteral("step"));
    step.type = type;
    step.buttonText = QStringLiteral("Choose");
    step.outcome = type == kEnd ? QStringLiteral("QUALIFIED") : QString();
    if (type == kButtons || type == kList)
        step.options = {blankOption(QStringLiteral("o1")), blankOption(QStringLiteral("o2"))};
    touch([step](BotFlow &f) { f.steps.append(step); });
    QTimer::singleShot(30, this, [self = QPointer<BotFlowEditorScreen>(this)] {
        if (!self || !self->m_scroll->isVisible())
            return;
        QScrollBar *bar = self->m_scroll->verticalScrollBar();
        auto *anim = new QPropertyAnimation(bar, "value", bar);
        anim->setDuration(300);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setEndValue(bar->maximum());
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void BotFlowEditorScreen::moveStep(int index, int delta)
{
    const int target = index + delta;
    if (index < 0 || index >= m_flow.steps.size() || target < 0 || target >= m_flow.steps.size())
        return;
    touch([index, target](BotFlow &f) { f.steps.move(index, target); });
}

void BotFlowEditorScreen::removeStep(int index)
{
    if (index < 0 || index >= m_flow.steps.size())
        return;
    touch([index](BotFlow &f) {
        const QString gone = f.steps.at(index).key;
        f.steps.removeAt(index);
        if (f.productNext == gone)
            f.productNext.clear();
        for (BotStep &s : f.steps) {
            if (s.next == gone)
                s.next.clear();
            for (BotOption &o : s.options)
                if (o.next == gone)
                    o.next.clear();
        }
    });
}

void BotFlowEditorScreen::changeType(int index, const QString &type)
{
    touch([index, type](BotFlow &f) {
        BotStep &s = f.steps[index];
        s.type = type;
        if (s.hasOptions() && s.options.isEmpty())
            s.options = {blankOption(QStringLiteral("o1")), blankOption(QStringLiteral("o2"))};
        if (type == kEnd && s.outcome.isEmpty())
            s.outcome = QStringLiteral("QUALIFIED");
    });
}

bool BotFlowEditorScreen::applyRename(int index, const QString &newKey)
{
    if (index < 0 || index >= m_flow.steps.size())
        return false;
    const QString old = m_flow.steps.at(index).key;
    if (newKey == old)
        return false;
    touch([index, old, newKey](BotFlow &f) {
        f.steps[index].key = newKey;
        if (f.productNext == old)
            f.productNext = newKey;
        for (BotStep &s : f.steps) {
            if (s.next == old)
                s.next = newKey;
            for (BotOption &o : s.options)
                if (o.next == old)
                    o.next = newKey;
        }
    });
    return true;
}

void BotFlowEditorScreen::addOption(int stepIndex)
{
    touch([stepIndex](BotFlow &f) {
        BotStep &s = f.steps[stepIndex];
        s.options.append(blankOption(uniqueOptionId(s)));
    });
}

void BotFlowEditorScreen::removeOption(int stepIndex, int optionIndex)
{
    if (m_flow.steps.at(stepIndex).options.size() <= 1)
        return;
    touch(
        [stepIndex, optionIndex](BotFlow &f) { f.steps[stepIndex].options.removeAt(optionIndex); });
}

QCoro::Task<> BotFlowEditorScreen::renameStep(int index)
{
    QPointer<BotFlowEditorScreen> self(this);
    if (index < 0 || index >= m_flow.steps.size())
        co_return;
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("botRenameDialog"));
    dialog->setWindowTitle(QStringLiteral("Step id"));
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(heading(QStringLiteral("Step id"), dialog));
    auto *field = new QLineEdit(m_flow.steps.at(index).key, dialog);
    field->setObjectName(QStringLiteral("botRenameField"));
    field->setMinimumWidth(300);
    v->addWidget(field);
    v->addWidget(
        greyText(QStringLiteral("lowercase letters, digits and _ -- e.g. ask_city"), dialog));
    QLabel *error = text({}, dialog, QStringLiteral("botRenameError"));
    error->setStyleSheet(QStringLiteral("color: #C0392B;"));
    error->hide();
    v->addWidget(error);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("botRenameCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    QPushButton *ok = filledButton(QStringLiteral("Rename"), dialog, QStringLiteral("botRenameOk"));
    h->addWidget(cancel);
    h->addWidget(ok);
    v->addLayout(h);
    auto chosen = std::make_shared<QString>();
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, dialog, [this, dialog, field, error, index, chosen] {
        QString key;
        const QString problem = renameProblem(m_flow.steps, index, field->text(), &key);
        if (!problem.isEmpty()) {
            error->setText(problem);
            error->show();
            return;
        }
        *chosen = key;
        dialog->accept();
    });
    connect(field, &QLineEdit::returnPressed, ok, &QPushButton::click);
    field->setFocus();
    QPointer<QDialog> alive(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    if (alive)
        alive->deleteLater();
    if (!self || code != QDialog::Accepted)
        co_return;
    applyRename(index, *chosen);
}

QCoro::Task<> BotFlowEditorScreen::customSaveAs(int index)
{
    QPointer<BotFlowEditorScreen> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("botCustomSaveAsDialog"));
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(heading(QStringLiteral("Save the answer as..."), dialog));
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("botCustomSaveAsField"));
    field->setPlaceholderText(QStringLiteral("e.g. company, age, occupation"));
    field->setMinimumWidth(300);
    v->addWidget(field);
    v->addWidget(greyText(QStringLiteral("lowercase letters, digits and _"), dialog));
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    QPushButton *use =
        filledButton(QStringLiteral("Use"), dialog, QStringLiteral("botCustomSaveAsUse"));
    h->addWidget(cancel);
    h->addWidget(use);
    v->addLayout(h);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(use, &QPushButton::clicked, dialog, &QDialog::accept);
    field->setFocus();
    QPointer<QDialog> alive(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    const QString typed = alive ? field->text() : QString();
    if (alive)
        alive->deleteLater();
    if (!self || code != QDialog::Accepted || index >= m_flow.steps.size())
        co_return;
    const QString key = customKeyOf(typed);
    if (isKey(key))
        touch([index, key](BotFlow &f) { f.steps[index].saveAs = key; });
}

// ---- owners ----

QCoro::Task<> BotFlowEditorScreen::loadOwners()
{
    QPointer<BotFlowEditorScreen> self(this);
    try {
        QCoro::Task<WaAssignable> fetching = WhatsAppInboxService::fetchAssignable();
        WaAssignable people = co_await std::move(fetching);
        if (!self || !m_live->isLive())
            co_return;
        m_tls = people.tls;
        m_users = people.users;
    } catch (const std::exception &) {
        co_return;
    }
    refreshPeople();
    if (!m_flow.products.isEmpty())
        rebuildProducts();
    if (m_flow.assignTl) {
        QCoro::Task<> next = loadTeam(*m_flow.assignTl);
        co_await std::move(next);
    }
}

QCoro::Task<> BotFlowEditorScreen::loadTeam(qint64 teamLeaderId)
{
    QPointer<BotFlowEditorScreen> self(this);
    m_membersLoading = true;
    QTimer::singleShot(0, this, [this] { refreshPeople(); });
    try {
        QCoro::Task<QList<WaAssignee>> fetching =
            WhatsAppInboxService::fetchUsersUnderTl(teamLeaderId);
        QList<WaAssignee> members = co_await std::move(fetching);
        if (!self || !m_live->isLive())
            co_return;
        // A late list for a team leader no longer chosen is dropped.
        if (m_flow.assignTl == teamLeaderId)
            m_members = members;
    } catch (const std::exception &) {
        if (!self)
            co_return;
    }
    m_membersLoading = false;
    refreshPeople();
}

// ---- save, AI, leaving ----

QCoro::Task<> BotFlowEditorScreen::save()
{
    if (m_busy || m_loading)
        co_return;
    QPointer<BotFlowEditorScreen> self(this);
    QStringList notes;
    if (m_flow.name.trimmed().isEmpty())
        notes << QStringLiteral("Give the flow a name.");
    if (m_flow.steps.isEmpty())
        notes << QStringLiteral("Add at least one step.");
    if (!notes.isEmpty()) {
        setErrors(notes);
        scrollTop();
        co_return;
    }
    m_busy = true;
    setErrors({});
    refreshBar();
    const int editsAtStart = m_edits;
    const BotFlow sending = m_flow;
    try {
        QCoro::Task<BotFlow> saving = BotFlowService::save(sending);
        const BotFlow saved = co_await std::move(saving);
        if (!self || !m_live->isLive())
            co_return;
        m_busy = false;
        m_savedOnce = true;
        if (m_edits == editsAtStart) {
            m_flow = saved;
            m_dirty = false;
            m_leave->markClean();
            ++m_revision;
            rebuild();
        } else {
            // Typed while the save ran: keep it, and the record learns its id.
            m_flow.id = saved.id;
            m_flow.assignToName = saved.assignToName;
            m_flow.assignTlName = saved.assignTlName;
        }
        refreshBar();
        toast(this,
              saved.isActive ? QStringLiteral("Saved -- this flow is live")
                             : QStringLiteral("Saved"),
              darkGreen);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_busy = false;
        setErrors(botFailureMessages(e));
        refreshBar();
        scrollTop();
    }
}

QCoro::Task<> BotFlowEditorScreen::generateWithAi()
{
    if (m_busy || m_loading)
        co_return;
    QPointer<BotFlowEditorScreen> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("botAiDialog"));
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QHBoxLayout;
    title->addWidget(iconLabel(QStringLiteral("auto_awesome"), darkGreen, 20, dialog));
    title->addWidget(heading(QStringLiteral("Build the bot with AI"), dialog), 1);
    v->addLayout(title);
    QLabel *intro = text(QStringLiteral("Say what the bot should do. AI writes every question, "
                                        "option and the closing message -- you can change them "
                                        "afterwards."),
                         dialog);
    intro->setFixedWidth(460);
    v->addWidget(intro);
    QPlainTextEdit *field = textArea(
        {}, 3, 6, 0,
        QStringLiteral("e.g. Qualify new leads for Unlisted shares and PMS: ask the interest, "
                       "budget, name and city; a budget of 5 lakh+ is qualified."),
        QStringLiteral("botAiDescription"));
    field->setParent(dialog);
    field->setFixedWidth(460);
    v->addWidget(labelled(QStringLiteral("What the bot should do"), field, {}, dialog));
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("botAiCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    QPushButton *build = filledButton(QStringLiteral("Build"), dialog, QStringLiteral("botAiBuild"),
                                      green, QStringLiteral("auto_awesome"));
    h->addWidget(cancel);
    h->addWidget(build);
    v->addLayout(h);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(build, &QPushButton::clicked, dialog, &QDialog::accept);
    field->setFocus();
    QPointer<QDialog> alive(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    const QString description = alive ? field->toPlainText().trimmed() : QString();
    if (alive)
        alive->deleteLater();
    if (!self || code != QDialog::Accepted || description.size() < 10)
        co_return;
    if (m_flow.steps.size() > 1) {
        QCoro::Task<bool> asking = ask(this, QStringLiteral("Replace the steps?"),
                                       QStringLiteral("The AI flow replaces all the current steps. "
                                                      "Nothing changes until you save."),
                                       QStringLiteral("No"), QStringLiteral("Yes, replace"),
                                       QStringLiteral("botReplaceSteps"));
        const bool replace = co_await std::move(asking);
        if (!self || !replace)
            co_return;
    }
    if (m_busy)
        co_return;
    m_busy = true;
    refreshBar();
    try {
        QCoro::Task<BotAiDraft> drafting = BotFlowService::aiFlow(description, m_flow.askLanguage);
        const BotAiDraft draft = co_await std::move(drafting);
        if (!self || !m_live->isLive())
            co_return;
        touch(
            [&draft, &description](BotFlow &f) {
                f.steps = draft.steps;
                if (f.name.trimmed().isEmpty())
                    f.name = draft.name;
                if (f.description.trimmed().isEmpty())
                    f.description = description.size() > 290 ? description.left(290) : description;
            },
            false);
        m_errors = draft.warnings;
        ++m_revision;
        m_busy = false;
        rebuild();
        refreshBar();
        toast(
            this,
            draft.engine == u"ai"
                ? QStringLiteral("AI built a %1-step flow -- check it, then Save.")
                      .arg(draft.steps.size())
                : QStringLiteral("AI isn't available right now -- the ready-made Brevanta flow was "
                                 "added instead."),
            darkGreen);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_busy = false;
        setErrors(botFailureMessages(e));
        refreshBar();
    }
}

QCoro::Task<> BotFlowEditorScreen::leave()
{
    QPointer<BotFlowEditorScreen> self(this);
    if (m_dirty) {
        m_leave->markDirty();
        QCoro::Task<bool> asking = m_leave->confirm();
        const bool discard = co_await std::move(asking);
        if (!self || !discard)
            co_return;
    }
    m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, m_savedOnce);
}

void BotFlowEditorScreen::openPreviewSheet()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("botPreviewSheet"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(12, 12, 12, 12);
    v->addWidget(new BotFlowPreview(&m_flow, m_args.meta.defaultThankYou, content));
    SheetOptions options;
    options.heightFactor = 0.9;
    options.maxHeightFactor = 0.9;
    SheetHost::open(this, content, options);
}

QCoro::Task<> BotFlowEditorScreen::openTestChat()
{
    QPointer<BotFlowEditorScreen> self(this);
    if (width() >= kWideWindow) {
        auto *dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("botTestChatDialog"));
        auto *v = new QVBoxLayout(dialog);
        v->setContentsMargins(0, 0, 0, 0);
        auto *chat = new BotTestChat(&m_flow, dialog);
        chat->setFixedSize(440, 680);
        v->addWidget(chat);
        QPointer<QDialog> alive(dialog);
        QCoro::Task<int> running = dialog_run::run(dialog, this);
        co_await std::move(running);
        if (alive)
            alive->deleteLater();
        co_return;
    }
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new BotTestChat(&m_flow, content));
    SheetOptions options;
    options.heightFactor = 0.92;
    options.maxHeightFactor = 0.92;
    SheetHost::open(this, content, options);
}
