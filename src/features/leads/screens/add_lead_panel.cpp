#include "features/leads/screens/add_lead_panel.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/export/bytes_file_saver.h"
#include "core/export/export_files.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/app_intl_phone_field.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/form_validation_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/leads/models/lead_ai_draft.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/services/campaign_service.h"
#include "features/leads/services/lead_ai_service.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/recovery_service.h"
#include "features/leads/widgets/add_lead_associate_search.h"
#include "features/leads/widgets/add_lead_duplicate_dialog.h"
#include "features/leads/widgets/add_lead_import_dialog.h"
#include "features/leads/widgets/add_lead_look.h"
#include "features/leads/widgets/add_lead_section_card.h"
#include "features/leads/widgets/ledger_product_chip.h"
#include "features/leads/widgets/onboarding_type_chip_groups.h"
#include "features/leads/widgets/product_chip_groups.h"
#include "features/users/services/user_service.h"

#include <QComboBox>
#include <QEasingCurve>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <qcoro/qcorosignal.h>

using namespace add_lead_look;

namespace {

const QString kAssociateClient = QStringLiteral("ASSOCIATE_CLIENT");
const QString kRecovery = QStringLiteral("RECOVERY");
const QString kRecoveryStage = QStringLiteral("INITIAL_DISCUSSION");
const QString kFixFields = QStringLiteral("Please fix the highlighted fields");

enum BodyPage { LoadingPage, NoticePage, FormPage };

QString withoutException(QString text)
{
    return text.remove(QStringLiteral("Exception: "));
}

QString failureText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

// A guard outcome of a service error, its text kept as the service wrote it.
send::Outcome outcomeOf(const AppError &e)
{
    return send::Outcome::fromStatus(e.status(), e.message(), e.kind());
}

// Sends the new lead with the guard's key; a duplicate refusal leaves its records in found.
QCoro::Task<send::Outcome> createLead(NewLead lead, QString key,
                                      std::shared_ptr<std::optional<QList<DuplicateEntry>>> found)
{
    std::optional<send::Outcome> refused;
    qint64 id = 0;
    try {
        QCoro::Task<qint64> adding = LeadsService::addLead(std::move(lead), std::move(key));
        id = co_await adding;
    } catch (const DuplicateContactException &e) {
        *found = e.duplicates();
        refused = outcomeOf(e);
    } catch (const AppError &e) {
        refused = outcomeOf(e);
    }
    if (refused)
        co_return *refused;
    QJsonObject reply;
    reply.insert(QStringLiteral("id"), id);
    co_return send::Outcome::done(reply, 201);
}

// After a create without an answer: the lead listed with the new lead's number.
QCoro::Task<send::CheckResult> findCreatedLead(NewLead lead)
{
    QCoro::Task<std::optional<qint64>> finding = LeadsService::findAddedLead(std::move(lead));
    const std::optional<qint64> id = co_await finding;
    if (!id)
        co_return send::CheckResult::notFound();
    QJsonObject record;
    record.insert(QStringLiteral("id"), *id);
    co_return send::CheckResult::found(record);
}

QCoro::Task<send::Outcome> openRecoveryCase(qint64 leadId)
{
    std::optional<send::Outcome> failed;
    qint64 openedId = 0;
    try {
        const std::optional<QString> stage = kRecoveryStage;
        QCoro::Task<RecoveryCase> opening = RecoveryService::saveCase(leadId, stage, false);
        const RecoveryCase opened = co_await std::move(opening);
        openedId = opened.id;
    } catch (const AppError &e) {
        failed = outcomeOf(e);
    }
    if (failed)
        co_return *failed;
    co_return send::Outcome::done(QJsonObject{{QStringLiteral("id"), openedId}});
}

// The fields of now that differ from those a lead was saved with; a field left out since is
// cleared. The campaign belongs to the create alone.
QJsonObject changedSince(const QJsonObject &saved, const QJsonObject &now)
{
    QJsonObject changes;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (saved.value(it.key()) != it.value())
            changes.insert(it.key(), it.value());
    for (auto it = saved.begin(); it != saved.end(); ++it)
        if (!now.contains(it.key()))
            changes.insert(it.key(), QJsonValue(QJsonValue::Null));
    changes.remove(QStringLiteral("campaign"));
    return changes;
}

QCoro::Task<send::Outcome> updateCreated(qint64 leadId, QJsonObject changes)
{
    std::optional<send::Outcome> failed;
    try {
        co_await LeadsService::updateLead(changes, leadId);
    } catch (const AppError &e) {
        failed = outcomeOf(e);
    }
    if (failed)
        co_return *failed;
    co_return send::Outcome::done();
}

// Picks a sheet and uploads it; result holds the answer (none when the picker was closed).
QCoro::Task<send::Outcome> importSheet(std::shared_ptr<std::optional<LeadImportResult>> result)
{
    std::optional<send::Outcome> failed;
    try {
        QCoro::Task<std::optional<LeadImportResult>> importing = LeadsService::importFromExcel();
        *result = co_await importing;
    } catch (const AppError &e) {
        failed = outcomeOf(e);
    }
    if (failed)
        co_return *failed;
    co_return send::Outcome::done();
}

// Reads text into result through the AI service.
QCoro::Task<send::Outcome> readDraft(QString text,
                                     std::shared_ptr<std::optional<LeadAiDraft>> result)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<LeadAiDraft> reading = LeadAiService::parse(text);
        *result = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return send::Outcome::done();
    // A read changes nothing on the server: one that took too long is simply failed.
    send::Outcome failed = send::Outcome::fromError(failure);
    failed.kind = send::Outcome::Kind::Failed;
    failed.timedOut = false;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        failed.message = failureText(e);
    } catch (...) {
    }
    co_return failed;
}

QCoro::Task<send::Outcome> claimExisting(qint64 leadId, std::optional<qint64> campaign)
{
    std::optional<send::Outcome> failed;
    try {
        co_await LeadsService::claimLead(leadId, campaign);
    } catch (const AppError &e) {
        failed = outcomeOf(e);
    }
    if (failed)
        co_return *failed;
    co_return send::Outcome::done();
}

// The window the application's navigator shows its pages in.
QWidget *hostWindow()
{
    Navigator *nav = Navigator::instance();
    return nav && nav->host() ? nav->host()->window() : nullptr;
}

QLineEdit *lineField(const QString &name, const QString &label, const QString &icon = {})
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    app_input_decoration::appInputDecoration(label, QString(), icon).apply(edit);
    return edit;
}

QPlainTextEdit *textField(const QString &name, const QString &label, int lines)
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(label);
    edit->setTabChangesFocus(true);
    const int line = edit->fontMetrics().lineSpacing();
    edit->setMinimumHeight(line + 18);
    edit->setMaximumHeight(line * lines + 18);
    return edit;
}

QComboBox *comboField(const QString &name, const QString &label)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setPlaceholderText(label);
    app_input_decoration::appInputDecoration(label).apply(combo);
    return combo;
}

QLabel *errorLabel(const QString &key)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("addLeadError_") + key);
    label->setStyleSheet(errorSheet());
    label->setFont(add_lead_look::font(errorSize));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// A field with its error text under it.
QWidget *fieldBox(QWidget *field, QLabel *error = nullptr)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field);
    if (error)
        layout->addWidget(error);
    return box;
}

QHBoxLayout *row(std::initializer_list<std::pair<QWidget *, int>> items)
{
    auto *layout = new QHBoxLayout;
    for (const auto &[widget, stretch] : items)
        layout->addWidget(widget, stretch);
    return layout;
}

template <typename T> QVariant optionalValue(const std::optional<T> &v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

std::optional<qint64> comboId(const QComboBox *combo)
{
    const QVariant v = combo->currentData();
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

} // namespace

const QString AddLeadPanel::kLeadIdKey = QStringLiteral("leadId");

QVariant AddLeadPanel::outcome(std::optional<qint64> leadId)
{
    QVariantMap map;
    if (leadId)
        map.insert(kLeadIdKey, *leadId);
    return map;
}

int AddLeadPanel::panelWidth(int windowWidth)
{
    if (windowWidth < fullWidthBelow)
        return windowWidth;
    return windowWidth < narrowWidthBelow ? narrowWidth : wideWidth;
}

AddLeadPanel::AddLeadPanel(QWidget *parent) : QDialog(parent ? parent->window() : hostWindow())
{
    setObjectName(QStringLiteral("addLeadPanel"));
    setWindowTitle(QStringLiteral("Add lead"));
    setAccessibleName(QStringLiteral("Add lead"));
    // A layer inside the window: the navigator parents it to the window and opens it.
    setWindowFlags(Qt::Widget);

    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QStringLiteral("addLeadSheet"));
    m_sheet->setAttribute(Qt::WA_StyledBackground);
    m_sheet->setStyleSheet(panelSheet());
    auto *layout = new QVBoxLayout(m_sheet);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(buildHeader());
    m_body = new QStackedWidget;
    m_context = new LoadedStateView(m_body);
    m_context->setObjectName(QStringLiteral("addLeadContext"));
    connect(m_context, &LoadedStateView::retryRequested, this, [this] { detach(loadContext()); });
    layout->addWidget(m_context, 1);
    layout->addWidget(buildFooter());

    m_leave = new LeaveGuard(this);
    const send::SendGuard::Notifier notifier = [this](const QString &text,
                                                      send::SendGuard::Tone tone) {
        SnackBar::show(this, text, send::snackKind(tone));
    };
    m_send = new send::SendGuard(this, {QStringLiteral("the lead"), QStringLiteral("saved")});
    m_caseSend =
        new send::SendGuard(this, {QStringLiteral("the recovery case"), QStringLiteral("opened")});
    m_claimSend =
        new send::SendGuard(this, {QStringLiteral("the lead"), QStringLiteral("assigned to you")});
    for (send::SendGuard *guard : {m_send, m_caseSend, m_claimSend}) {
        guard->addControls({m_cancel, m_create});
        guard->setNotifier(notifier);
        guard->setShowsErrors(false); // the panel words its own failures
    }
    m_importSend->setNotifier(notifier);

    detach(loadContext());
}

AddLeadPanel::~AddLeadPanel() = default;

QWidget *AddLeadPanel::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel;
    icon->setPixmap(icons::icon(QStringLiteral("person_add"), color(blue), headerIconSize)
                        .pixmap(headerIconSize));
    layout->addWidget(icon);
    layout->addWidget(theme::plainLabel(QStringLiteral("Add lead"), color(ink),
                                        add_lead_look::font(titleSize, theme::weightBold)),
                      1);
    const auto iconButton = [header](const QString &name, const QString &glyph,
                                     const QString &tip) {
        auto *b = new QToolButton(header);
        b->setObjectName(name);
        b->setIcon(icons::icon(glyph, color(muted), headerIconSize));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    QToolButton *templ = iconButton(QStringLiteral("addLeadTemplate"), QStringLiteral("download"),
                                    QStringLiteral("Download import template"));
    QToolButton *import = iconButton(QStringLiteral("addLeadImport"), QStringLiteral("upload"),
                                     QStringLiteral("Import leads from Excel"));
    templ->hide();
    import->hide();
    // A failed download is not reported further.
    connect(templ, &QToolButton::clicked, this,
            [this] { detach(LeadsService::downloadTemplate(this)); });
    connect(import, &QToolButton::clicked, this, [this] { detach(importExcel()); });
    m_importSend =
        new send::SendGuard(this, {QStringLiteral("the lead sheet"), QStringLiteral("imported")});
    m_importSend->addControl(import);
    m_importSend->setShowsErrors(false); // the panel words its own failures
    connect(this, &AddLeadPanel::contextLoaded, header, [this, templ, import] {
        templ->setVisible(m_form.isAdmin());
        import->setVisible(m_form.isAdmin());
    });
    layout->addWidget(templ);
    layout->addWidget(import);
    QToolButton *close = iconButton(QStringLiteral("addLeadClose"), QStringLiteral("close"),
                                    QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &AddLeadPanel::reject);
    layout->addWidget(close);
    return header;
}

QWidget *AddLeadPanel::buildFooter()
{
    auto *footer = new QWidget;
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, padding / 2, 0, 0);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("addLeadCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &AddLeadPanel::reject);
    m_create = new QPushButton(QStringLiteral("Create lead"));
    m_create->setObjectName(QStringLiteral("addLeadCreate"));
    m_create->setAutoDefault(false);
    m_create->setEnabled(false);
    connect(m_create, &QPushButton::clicked, this, [this] { detach(submit()); });
    layout->addWidget(m_cancel, 1);
    layout->addWidget(m_create, 1);
    return footer;
}

// ---- Showing and closing

bool AddLeadPanel::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange && parentWidget()) {
        parentWidget()->installEventFilter(this);
        setGeometry(parentWidget()->rect());
    }
    return QDialog::event(e);
}

bool AddLeadPanel::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QDialog::eventFilter(watched, e);
}

void AddLeadPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), color(barrier));
}

void AddLeadPanel::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    placeSheet();
}

void AddLeadPanel::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    placeSheet();
    raise();
    auto *slide = new QPropertyAnimation(m_sheet, "pos", this);
    slide->setDuration(slideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(QPoint(width(), 0));
    slide->setEndValue(m_sheet->pos());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void AddLeadPanel::placeSheet()
{
    const int w = panelWidth(width());
    m_sheet->setGeometry(width() - w, 0, w, height());
    const bool two = w - 2 * padding >= twoColumnsFrom;
    if (two != m_twoColumns) {
        m_twoColumns = two;
        placeSections();
    }
}

void AddLeadPanel::reject()
{
    // Closing after a lead was created still hands it to the opener; typed input asks first.
    m_leave->leave([this] { closeWith(m_createdLeadId ? outcome(m_createdLeadId) : QVariant()); });
}

void AddLeadPanel::closeWith(const QVariant &result)
{
    if (m_closed)
        return;
    m_closed = true;
    m_result = result;
    Navigator *nav = Navigator::of(this);
    if (nav && nav->closeRoute(this, result))
        return;
    done(result.isNull() ? QDialog::Rejected : QDialog::Accepted);
}

bool AddLeadPanel::isOpen() const
{
    return !m_closed;
}

void AddLeadPanel::snack(const QString &text, bool error)
{
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Success);
}

// ---- Context

QCoro::Task<> AddLeadPanel::loadContext()
{
    QPointer<AddLeadPanel> self(this);
    m_loading = true;
    const int load = m_context->begin();
    const std::optional<QString> stored = co_await TokenStorage::getLMSRole();
    const QString role = stored && !stored->isEmpty() ? *stored : QStringLiteral("USER");
    QList<QJsonObject> team;
    QString teamError;
    try {
        team = co_await UserService::fetchTeam();
    } catch (const std::exception &e) {
        teamError = failureText(e);
    }
    QList<Campaign> campaigns;
    QString campaignsError;
    try {
        campaigns = (co_await CampaignService::fetchCampaigns()).items;
    } catch (const std::exception &e) {
        // A failed fetch is not "no campaign assigned": the panel offers Retry.
        campaignsError = failureText(e);
    }
    if (!self || !isOpen() || !m_context->isCurrent(load))
        co_return;
    m_loading = false;
    if (!campaignsError.isEmpty()) {
        m_context->fail(load, campaignsError);
        emit contextLoaded();
        co_return;
    }
    m_form.applyContext(role, team, campaigns);
    m_teamFailure = m_form.showsAssignment() ? teamError : QString();
    buildBody();
    m_context->succeed(load, 1);
    refreshTeamFailure();
    emit contextLoaded();
    // Without the assignment section the team only fills in the sender's own place.
    if (!teamError.isEmpty() && !m_form.showsAssignment())
        snack(teamError);
}

QCoro::Task<> AddLeadPanel::loadTeam()
{
    if (m_teamLoading)
        co_return;
    QPointer<AddLeadPanel> self(this);
    m_teamLoading = true;
    refresh();
    refreshTeamFailure();
    QList<QJsonObject> team;
    QString failure;
    try {
        team = co_await UserService::fetchTeam();
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!self || !isOpen())
        co_return;
    m_teamLoading = false;
    m_teamFailure = failure;
    if (failure.isEmpty()) {
        const QList<Campaign> campaigns = m_form.campaigns;
        m_form.applyContext(m_form.role, team, campaigns);
    }
    refresh();
    refreshTeamFailure();
}

void AddLeadPanel::refreshTeamFailure()
{
    if (!m_assignmentCard)
        return;
    ErrorRetryBlock *line = ErrorRetryBlock::showLine(
        m_teamFailureLine, m_assignmentCard,
        m_teamFailure.isEmpty()
            ? QString()
            : QStringLiteral("Team members could not be loaded: ") + m_teamFailure,
        [this](ErrorRetryBlock *made) {
            made->setObjectName(QStringLiteral("addLeadTeamFailure"));
            connect(made, &ErrorRetryBlock::retryRequested, this, [this] { detach(loadTeam()); });
            m_assignmentCard->addField(made);
        });
    if (line)
        line->setRetryEnabled(!m_teamLoading);
}

void AddLeadPanel::buildBody()
{
    if (m_form.showsNoCampaignNotice()) {
        auto *notice = new QWidget;
        notice->setObjectName(QStringLiteral("addLeadNoCampaign"));
        auto *layout = new QVBoxLayout(notice);
        layout->addStretch();
        auto *icon = new QLabel;
        icon->setPixmap(icons::icon(QStringLiteral("campaign"), color(muted), 40).pixmap(40));
        layout->addWidget(icon, 0, Qt::AlignCenter);
        layout->addWidget(theme::plainLabel(QStringLiteral("No campaign assigned"), color(ink),
                                            add_lead_look::font(16, theme::weightBold)),
                          0, Qt::AlignCenter);
        auto *ask = theme::plainLabel(
            QStringLiteral("Ask your Admin to assign you a campaign before adding leads."),
            color(muted), add_lead_look::font(13));
        ask->setWordWrap(true);
        ask->setAlignment(Qt::AlignCenter);
        layout->addWidget(ask);
        layout->addStretch();
        m_body->addWidget(notice);
        m_body->setCurrentWidget(notice);
    } else {
        QWidget *form = buildForm();
        m_body->addWidget(form);
        m_body->setCurrentWidget(form);
        refresh();
        m_leave->watch(form);
    }
    m_create->setEnabled(true);
}

// ---- Form

QWidget *AddLeadPanel::buildForm()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("addLeadForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_formArea = new QWidget;
    m_formArea->setFont(add_lead_look::scaled(m_formArea->font(), textScale));
    m_columns = new QHBoxLayout(m_formArea);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(columnGap);
    auto *left = new QWidget;
    auto *right = new QWidget;
    right->setObjectName(QStringLiteral("addLeadRightColumn"));
    m_left = new QVBoxLayout(left);
    m_right = new QVBoxLayout(right);
    for (QVBoxLayout *l : {m_left, m_right}) {
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(columnGap);
    }
    m_columns->addWidget(left, 1, Qt::AlignTop);
    m_columns->addWidget(right, 1, Qt::AlignTop);

    m_sections = {buildAiCard(), buildBasic(), buildClient(), buildDetails(), buildProducts()};
    if (m_form.showsCampaignSection())
        m_sections << buildCampaign();
    if (m_form.showsAssignment())
        m_sections << buildAssignment();
    placeSections();
    scroll->setWidget(m_formArea);
    return scroll;
}

void AddLeadPanel::placeSections()
{
    if (!m_formArea)
        return;
    const auto byName = [this](const QString &key) -> AddLeadSectionCard * {
        for (AddLeadSectionCard *c : std::as_const(m_sections))
            if (c->objectName() == QStringLiteral("addLeadSection_") + key)
                return c;
        return nullptr;
    };
    const QStringList leftKeys{QStringLiteral("ai"), AddLeadForm::kBasic, AddLeadForm::kClient};
    const QStringList rightKeys{AddLeadForm::kDetails, AddLeadForm::kProducts};
    const QStringList tailKeys{QStringLiteral("campaign"), QStringLiteral("assignment")};
    for (AddLeadSectionCard *c : std::as_const(m_sections)) {
        m_left->removeWidget(c);
        m_right->removeWidget(c);
    }
    const auto add = [&](QVBoxLayout *to, const QStringList &keys) {
        for (const QString &k : keys)
            if (AddLeadSectionCard *c = byName(k))
                to->addWidget(c);
    };
    add(m_left, leftKeys);
    if (m_twoColumns) {
        add(m_left, tailKeys);
        add(m_right, rightKeys);
    } else {
        add(m_left, rightKeys);
        add(m_left, tailKeys);
    }
    m_right->parentWidget()->setVisible(m_twoColumns);
}

AddLeadSectionCard *AddLeadPanel::buildAiCard()
{
    auto *card = new AddLeadSectionCard(QStringLiteral("ai"), QStringLiteral("auto_awesome"),
                                        QStringLiteral("AI fill"));
    m_aiText = textField(QStringLiteral("addLeadAiText"),
                         QStringLiteral("Paste & fill -- WhatsApp, visiting card or mail"), 5);
    m_aiFill = new QPushButton(icons::icon(QStringLiteral("auto_awesome"), color(blue), 16),
                               QStringLiteral("Fill"));
    m_aiFill->setObjectName(QStringLiteral("addLeadAiFill"));
    m_aiFill->setAutoDefault(false);
    connect(m_aiFill, &QPushButton::clicked, this, [this] { detach(runAiFill()); });
    m_aiSend = new send::SendGuard(this, {QStringLiteral("the text"), QStringLiteral("read")});
    m_aiSend->addControl(m_aiFill);
    m_aiSend->setShowsErrors(false); // the panel words its own failures
    connect(m_aiSend, &send::SendGuard::busyChanged, this, [this] { refreshAi(); });
    auto *compose = new QHBoxLayout;
    compose->addWidget(m_aiText, 1);
    compose->addWidget(m_aiFill, 0, Qt::AlignTop);
    card->addRow(compose);
    m_aiNoteLabel = new QLabel;
    m_aiNoteLabel->setObjectName(QStringLiteral("addLeadAiNote"));
    m_aiNoteLabel->setTextFormat(Qt::PlainText);
    m_aiNoteLabel->setWordWrap(true);
    m_aiNoteLabel->setFont(add_lead_look::font(12));
    m_aiNoteLabel->hide();
    card->addField(m_aiNoteLabel);
    m_aiPoints = new QWidget;
    m_aiPoints->setObjectName(QStringLiteral("addLeadTalkingPoints"));
    new QVBoxLayout(m_aiPoints);
    m_aiPoints->layout()->setContentsMargins(0, 0, 0, 0);
    m_aiPoints->hide();
    card->addField(m_aiPoints);
    return card;
}

AddLeadSectionCard *AddLeadPanel::buildBasic()
{
    auto *card = new AddLeadSectionCard(AddLeadForm::kBasic, QStringLiteral("person"),
                                        QStringLiteral("Basic"));
    m_salutation = comboField(QStringLiteral("addLeadSalutation"), QStringLiteral("Title"));
    m_salutation->setFixedWidth(titleDropdownWidth);
    fillCombo(m_salutation,
              {{QStringLiteral("Mr"), QStringLiteral("MR")},
               {QStringLiteral("Mrs"), QStringLiteral("MRS")},
               {QStringLiteral("Ms"), QStringLiteral("MS")},
               {QStringLiteral("Dr"), QStringLiteral("DR")}},
              m_form.salutation);
    connect(m_salutation, &QComboBox::activated, this,
            [this] { m_form.salutation = m_salutation->currentData().toString(); });
    m_name = lineField(QStringLiteral("addLeadName"), QStringLiteral("Full name *"));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Words capitalised as typed.
        if (!t.isEmpty() && (t.size() == 1 || t.at(t.size() - 2) == u' ') && t.back().isLower()) {
            QString fixed = t;
            fixed.back() = fixed.back().toUpper();
            m_name->setText(fixed);
        }
        m_form.fullName = m_name->text();
        touch(QStringLiteral("name"));
    });
    m_errors.insert(QStringLiteral("name"), errorLabel(QStringLiteral("name")));
    card->addRow(row({{m_salutation, 0}, {fieldBox(m_name, m_errors.value("name")), 1}}));

    m_phoneHolder = new QWidget;
    new QVBoxLayout(m_phoneHolder);
    m_phoneHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_errors.insert(QStringLiteral("phone"), errorLabel(QStringLiteral("phone")));
    card->addField(fieldBox(m_phoneHolder, m_errors.value("phone")));
    rebuildPhoneField();

    m_altPhone = lineField(QStringLiteral("addLeadAltPhone"), QStringLiteral("Alternate mobile"));
    m_altPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(m_altPhone, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_form.altPhone = t;
        touch(QStringLiteral("altPhone"));
    });
    m_email = lineField(QStringLiteral("addLeadEmail"), QStringLiteral("Email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_form.email = t;
        touch(QStringLiteral("email"));
    });
    m_errors.insert(QStringLiteral("altPhone"), errorLabel(QStringLiteral("altPhone")));
    m_errors.insert(QStringLiteral("email"), errorLabel(QStringLiteral("email")));
    card->addRow(row({{fieldBox(m_altPhone, m_errors.value("altPhone")), 1},
                      {fieldBox(m_email, m_errors.value("email")), 1}}));
    return card;
}

void AddLeadPanel::rebuildPhoneField()
{
    if (m_phone)
        m_phone->deleteLater();
    m_phone = new AppIntlPhoneField(m_form.phoneOptional() ? QStringLiteral("Mobile")
                                                           : QStringLiteral("Mobile *"),
                                    QStringLiteral("IN"), m_form.phoneInitial);
    m_phone->setObjectName(QStringLiteral("addLeadPhone"));
    m_leave->watch(m_phone);
    connect(m_phone, &AppIntlPhoneField::changed, this, [this](const QString &number) {
        m_form.phone = number;
        refreshErrors();
    });
    m_phoneHolder->layout()->addWidget(m_phone);
}

AddLeadSectionCard *AddLeadPanel::buildClient()
{
    auto *card = new AddLeadSectionCard(AddLeadForm::kClient, QStringLiteral("badge"),
                                        QStringLiteral("Client"));
    m_types = new OnboardingTypeChipGroups(
        [this](QWidget *parent, const QString &code) -> QWidget * {
            // A choice chip: the product chip's look, selected for the current type.
            QWidget *chip = ledgerProductChip(parent, code, OnboardingTypeOptions::label(code),
                                              code == m_form.clientType, false, [this, code] {
                                                  m_form.setClientType(code);
                                                  m_leave->markDirty();
                                                  refresh();
                                              });
            chip->setObjectName(QStringLiteral("addLeadType_") + code);
            return chip;
        },
        OnboardingTypeChipGroups::addLeadOptions());
    card->addField(m_types);

    m_associate = new QToolButton;
    m_associate->setObjectName(QStringLiteral("addLeadAssociate"));
    m_associate->setIcon(icons::icon(QStringLiteral("handshake"), color(muted), 16));
    m_associate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_associate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_associate, &QToolButton::clicked, this, [this] { detach(openAssociateSearch()); });
    m_errors.insert(QStringLiteral("associate"), errorLabel(QStringLiteral("associate")));
    auto *associateCaption = theme::plainLabel(QStringLiteral("Associate *"), color(muted),
                                               add_lead_look::font(captionSize));
    m_associateBox = new QWidget;
    auto *associateLayout = new QVBoxLayout(m_associateBox);
    associateLayout->setContentsMargins(0, 0, 0, 0);
    associateLayout->setSpacing(2);
    associateLayout->addWidget(associateCaption);
    associateLayout->addWidget(m_associate);
    associateLayout->addWidget(m_errors.value("associate"));
    card->addField(m_associateBox);

    m_occupation = comboField(QStringLiteral("addLeadOccupation"), QStringLiteral("Occupation"));
    QList<QPair<QString, QVariant>> occupations;
    for (const LeadFieldOption &o : LeadFieldOptions::occupations())
        occupations.append({o.label, o.code});
    fillCombo(m_occupation, occupations, {});
    connect(m_occupation, &QComboBox::activated, this,
            [this] { m_form.occupation = m_occupation->currentData().toString(); });
    m_occupationBox = fieldBox(m_occupation);
    m_company = lineField(QStringLiteral("addLeadCompany"), QStringLiteral("Company name"));
    connect(m_company, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_form.companyName = t; });
    m_companyBox = fieldBox(m_company);
    card->addRow(row({{m_occupationBox, 1}, {m_companyBox, 1}}));
    return card;
}

AddLeadSectionCard *AddLeadPanel::buildDetails()
{
    auto *card = new AddLeadSectionCard(AddLeadForm::kDetails, QStringLiteral("info_outline"),
                                        QStringLiteral("Details"));
    auto *rating = new QWidget;
    rating->setObjectName(QStringLiteral("addLeadRating"));
    auto *ratingLayout = new QHBoxLayout(rating);
    ratingLayout->setContentsMargins(0, 0, 0, 0);
    ratingLayout->setSpacing(0);
    ratingLayout->addWidget(theme::plainLabel(QStringLiteral("Lead rating"), color(muted),
                                              add_lead_look::font(captionSize)));
    for (int i = 0; i < 5; ++i) {
        auto *star = new QToolButton;
        star->setObjectName(QStringLiteral("addLeadStar%1").arg(i + 1));
        star->setAutoRaise(true);
        connect(star, &QToolButton::clicked, this, [this, i] {
            m_form.leadStar = i + 1;
            m_leave->markDirty();
            refresh();
        });
        m_stars.append(star);
        ratingLayout->addWidget(star);
    }
    card->setTrailing(rating);

    m_address =
        textField(QStringLiteral("addLeadAddress"), QStringLiteral("Address"), addressLines);
    connect(m_address, &QPlainTextEdit::textChanged, this,
            [this] { m_form.address = m_address->toPlainText(); });
    card->addField(m_address);
    m_city = lineField(QStringLiteral("addLeadCity"), QStringLiteral("City"));
    m_state = lineField(QStringLiteral("addLeadState"), QStringLiteral("State"));
    m_pincode = lineField(QStringLiteral("addLeadPincode"), QStringLiteral("PIN code"));
    m_pincode->setMaxLength(pincodeLength);
    m_pincode->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_city, &QLineEdit::textEdited, this, [this](const QString &t) { m_form.city = t; });
    connect(m_state, &QLineEdit::textEdited, this, [this](const QString &t) { m_form.state = t; });
    connect(m_pincode, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_form.pincode = t; });
    card->addRow(row({{m_city, 4}, {m_state, 4}, {m_pincode, 3}}));

    m_category = comboField(QStringLiteral("addLeadCategory"), QStringLiteral("Lead category"));
    QList<QPair<QString, QVariant>> categories;
    for (const QString &c : LeadFieldOptions::leadCategories())
        categories.append({c, c});
    fillCombo(m_category, categories, {});
    connect(m_category, &QComboBox::activated, this,
            [this] { m_form.leadCategory = m_category->currentData().toString(); });
    m_source = comboField(QStringLiteral("addLeadSource"), QStringLiteral("Source"));
    QList<QPair<QString, QVariant>> sources;
    for (const LeadFieldOption &o : LeadFieldOptions::sources())
        sources.append({LeadFieldOptions::sourceLabel(o.code), o.code});
    fillCombo(m_source, sources, {});
    connect(m_source, &QComboBox::activated, this,
            [this] { m_form.source = m_source->currentData().toString(); });
    card->addRow(row({{m_category, 1}, {m_source, 1}}));

    m_remarks =
        textField(QStringLiteral("addLeadRemarks"), QStringLiteral("Remarks"), remarksLines);
    connect(m_remarks, &QPlainTextEdit::textChanged, this,
            [this] { m_form.remarks = m_remarks->toPlainText(); });
    card->addField(m_remarks);
    return card;
}

AddLeadSectionCard *AddLeadPanel::buildProducts()
{
    auto *card = new AddLeadSectionCard(AddLeadForm::kProducts, QStringLiteral("inventory_2"),
                                        QStringLiteral("Products *"));
    m_products = new ProductChipGroups(m_form.products, {}, &ledgerProductChip);
    m_products->setObjectName(QStringLiteral("addLeadProducts"));
    connect(m_products, &ProductChipGroups::toggled, this, [this](const QString &code) {
        m_form.toggleProduct(code);
        m_leave->markDirty();
        refresh();
    });
    m_errors.insert(QStringLiteral("products"), errorLabel(QStringLiteral("products")));
    card->addField(fieldBox(m_products, m_errors.value("products")));
    return card;
}

AddLeadSectionCard *AddLeadPanel::buildCampaign()
{
    auto *card = new AddLeadSectionCard({}, QStringLiteral("campaign"), QStringLiteral("Campaign"));
    m_campaign = comboField(QStringLiteral("addLeadCampaign"), QStringLiteral("Add to campaign"));
    QList<QPair<QString, QVariant>> items;
    for (const Campaign &c : std::as_const(m_form.campaigns))
        items.append({c.name, c.id});
    fillCombo(m_campaign, items, optionalValue(m_form.chosenCampaignId));
    connect(m_campaign, &QComboBox::activated, this, [this] {
        m_form.chosenCampaignId = comboId(m_campaign);
        touch(QStringLiteral("campaign"));
    });
    m_errors.insert(QStringLiteral("campaign"), errorLabel(QStringLiteral("campaign")));
    card->addField(fieldBox(m_campaign, m_errors.value("campaign")));
    return card;
}

AddLeadSectionCard *AddLeadPanel::buildAssignment()
{
    auto *card =
        new AddLeadSectionCard({}, QStringLiteral("assignment_ind"), QStringLiteral("Assignment"));
    m_assignmentCard = card;
    m_tl = comboField(QStringLiteral("addLeadTl"), QStringLiteral("Team leader"));
    connect(m_tl, &QComboBox::activated, this, [this] {
        m_form.chooseTl(comboId(m_tl));
        touch(QStringLiteral("tl"));
    });
    m_user = comboField(QStringLiteral("addLeadUser"), QStringLiteral("Assign user"));
    connect(m_user, &QComboBox::activated, this, [this] {
        m_form.chooseUser(comboId(m_user));
        touch(QStringLiteral("user"));
    });
    m_userCampaign = comboField(QStringLiteral("addLeadUserCampaign"), QStringLiteral("Campaign"));
    connect(m_userCampaign, &QComboBox::activated, this, [this] {
        m_form.chosenCampaignId = comboId(m_userCampaign);
        touch(QStringLiteral("userCampaign"));
    });
    for (const QString &key :
         {QStringLiteral("tl"), QStringLiteral("user"), QStringLiteral("userCampaign")})
        m_errors.insert(key, errorLabel(key));
    m_tlBox = fieldBox(m_tl, m_errors.value("tl"));
    m_tlBox->setVisible(m_form.showsTlChoice());
    card->addRow(row({{m_tlBox, 1}, {fieldBox(m_user, m_errors.value("user")), 1}}));
    m_userCampaignBox = fieldBox(m_userCampaign, m_errors.value("userCampaign"));
    card->addField(m_userCampaignBox);
    return card;
}

void AddLeadPanel::fillCombo(QComboBox *combo, const QList<QPair<QString, QVariant>> &items,
                             const QVariant &current)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto &[label, value] : items)
        combo->addItem(label, value);
    combo->setCurrentIndex(current.isValid() ? combo->findData(current) : -1);
}

// ---- Keeping the controls in line with the form

void AddLeadPanel::touch(const QString &field)
{
    m_touched.insert(field);
    m_leave->markDirty();
    refresh();
}

void AddLeadPanel::refresh()
{
    if (!m_formArea)
        return;
    const auto setText = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    const auto setPlain = [](QPlainTextEdit *edit, const QString &text) {
        if (edit->toPlainText() != text) {
            const QSignalBlocker block(edit);
            edit->setPlainText(text);
        }
    };
    m_salutation->setCurrentIndex(m_salutation->findData(m_form.salutation));
    setText(m_name, m_form.fullName);
    setText(m_altPhone, m_form.altPhone);
    setText(m_email, m_form.email);
    if (m_shownType != m_form.clientType) {
        m_shownType = m_form.clientType;
        m_types->rebuild();
    }
    m_associateBox->setVisible(m_form.showsAssociate());
    m_associate->setText(m_form.associateName ? *m_form.associateName
                                              : QStringLiteral("Search associate"));
    m_occupationBox->setVisible(m_form.showsOccupation());
    m_occupation->setCurrentIndex(m_form.occupation ? m_occupation->findData(*m_form.occupation)
                                                    : -1);
    m_companyBox->setVisible(m_form.showsCompany());
    setText(m_company, m_form.companyName);
    for (int i = 0; i < m_stars.size(); ++i) {
        const bool filled = i < m_form.leadStar.value_or(0);
        m_stars[i]->setText(filled ? QStringLiteral("★") : QStringLiteral("☆"));
        m_stars[i]->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: %2px; }")
                                      .arg(color(filled ? star : muted).name())
                                      .arg(starSize));
    }
    setPlain(m_address, m_form.address);
    setText(m_city, m_form.city);
    setText(m_state, m_form.state);
    setText(m_pincode, m_form.pincode);
    m_category->setCurrentIndex(m_form.leadCategory ? m_category->findData(*m_form.leadCategory)
                                                    : -1);
    m_source->setCurrentIndex(m_form.source ? m_source->findData(*m_form.source) : -1);
    setPlain(m_remarks, m_form.remarks);
    m_products->setProducts(m_form.products);
    if (m_campaign)
        m_campaign->setCurrentIndex(
            m_form.chosenCampaignId ? m_campaign->findData(*m_form.chosenCampaignId) : -1);
    if (m_user) {
        if (m_tl) {
            QList<QPair<QString, QVariant>> leaders;
            for (const AddLeadIdItem &item : AddLeadForm::idItems(m_form.teamLeaders))
                leaders.append({item.label, item.id});
            fillCombo(m_tl, leaders, optionalValue(m_form.chosenTlId));
        }
        QList<QPair<QString, QVariant>> users;
        for (const AddLeadIdItem &item : AddLeadForm::idItems(m_form.userChoices))
            users.append({item.label, item.id});
        fillCombo(m_user, users, optionalValue(m_form.chosenUserId));
        // Without the team they would offer nobody: off until it comes.
        const bool haveTeam = m_teamFailure.isEmpty() && !m_teamLoading;
        if (m_tl)
            m_tl->setEnabled(haveTeam);
        m_user->setEnabled(haveTeam);
        QList<QPair<QString, QVariant>> campaigns;
        for (const Campaign &c : m_form.campaignsForSelectedUser())
            campaigns.append({c.isNoCampaignBucket ? QStringLiteral("No Campaign") : c.name, c.id});
        fillCombo(m_userCampaign, campaigns, optionalValue(m_form.chosenCampaignId));
        m_userCampaignBox->setVisible(m_form.showsUserCampaign());
    }
    // The phone's label follows whether it is required.
    if (m_phone && m_phone->label() != (m_form.phoneOptional() ? QStringLiteral("Mobile")
                                                               : QStringLiteral("Mobile *"))) {
        m_form.phoneInitial = m_phone->value().number;
        rebuildPhoneField();
    }
    refreshErrors();
    refreshAi();
}

void AddLeadPanel::refreshErrors()
{
    const auto show = [this](const QString &key, const QString &text, bool interactive) {
        QLabel *label = m_errors.value(key);
        if (!label)
            return;
        const bool on = m_validatedAll || (interactive && m_touched.contains(key));
        label->setText(on ? text : QString());
        label->setVisible(on && !text.isEmpty());
        // Marked, so a failed save can bring the first one into view.
        label->setProperty(theme::errorProperty, on && !text.isEmpty());
    };
    show(QStringLiteral("name"), m_form.validateName(), true);
    show(QStringLiteral("phone"), m_form.validatePhone(), false);
    show(QStringLiteral("altPhone"), m_form.validateAltPhone(), true);
    show(QStringLiteral("email"), m_form.validateEmail(), true);
    show(QStringLiteral("products"), m_form.validateProducts(), false);
    show(QStringLiteral("associate"), m_form.validateAssociate(), true);
    show(QStringLiteral("tl"), m_form.validateTl(), true);
    show(QStringLiteral("user"), m_form.validateUser(), true);
    show(QStringLiteral("campaign"), m_form.validateCampaign(), true);
    show(QStringLiteral("userCampaign"), m_form.validateCampaign(), true);
}

void AddLeadPanel::refreshAi()
{
    if (!m_aiFill)
        return;
    const bool busy = m_aiSend && m_aiSend->isBusy();
    m_aiFill->setEnabled(!busy);
    m_aiFill->setText(busy ? QStringLiteral("Reading…") : QStringLiteral("Fill"));
    m_aiNoteLabel->setVisible(m_aiNote.has_value());
    if (m_aiNote)
        m_aiNoteLabel->setText(
            (m_noteFromAi ? QString() : QStringLiteral("Read by keyword only (AI unavailable). ")) +
            *m_aiNote);
    QLayout *points = m_aiPoints->layout();
    clearLayout(points, LayoutClear::Delete);
    if (!m_talkingPoints.isEmpty()) {
        points->addWidget(theme::plainLabel(QStringLiteral("OPEN THE CALL WITH"), color(muted),
                                            add_lead_look::font(captionSize, theme::weightBold)));
        for (const QString &point : std::as_const(m_talkingPoints)) {
            auto *line = theme::plainLabel(QStringLiteral("→ ") + point, color(ink),
                                           add_lead_look::font(12.5));
            line->setWordWrap(true);
            points->addWidget(line);
        }
    }
    for (int i = 0; i < points->count(); ++i)
        points->itemAt(i)->widget()->show();
    m_aiPoints->setVisible(!m_talkingPoints.isEmpty());
}

// ---- Save, duplicates and claim

QCoro::Task<> AddLeadPanel::submit()
{
    if (m_saving)
        co_return;
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    m_validatedAll = true;
    refreshErrors();
    if (!m_formArea || !m_form.errors().isEmpty()) {
        snack(kFixFields);
        form_validation_utils::scrollToFirstInvalidField(m_formArea);
        co_return;
    }
    if (m_form.clientType == kAssociateClient && !m_form.associateId) {
        snack(QStringLiteral("Please select associate"));
        co_return;
    }
    QPointer<AddLeadPanel> self(this);
    m_saving = true;
    m_create->setText(QString());
    auto *spinner = new Spinner(smallSpinner, 2, color(surface), m_create);
    spinner->move((m_create->width() - smallSpinner) / 2, (m_create->height() - smallSpinner) / 2);
    spinner->show();

    std::optional<QList<DuplicateEntry>> duplicates;
    send::Outcome created = send::Outcome::done();
    if (!m_createdLeadId) {
        const NewLead lead = m_form.toNewLead();
        auto found = std::make_shared<std::optional<QList<DuplicateEntry>>>();
        send::SendStep step = [lead, found](QString key) { return createLead(lead, key, found); };
        send::CheckStep check = [lead]() { return findCreatedLead(lead); };
        QCoro::Task<send::Outcome> sending =
            m_send->run(send::fingerprint(lead.toJson()), std::move(step), std::move(check));
        created = co_await sending;
        if (!self)
            co_return;
        duplicates = *found;
        if (created.ok()) {
            m_createdLeadId = net::readRecordId(created.reply.value(QStringLiteral("id")));
            m_createdBody = lead.toJson();
        }
    } else {
        // The lead exists already: what was edited since goes to it before its case.
        const QJsonObject now = m_form.toNewLead().toJson();
        const QJsonObject changes = changedSince(m_createdBody, now);
        if (!changes.isEmpty()) {
            const qint64 id = *m_createdLeadId;
            send::SendStep step = [id, changes](QString) { return updateCreated(id, changes); };
            QCoro::Task<send::Outcome> sending =
                m_send->run(send::fingerprint(changes), std::move(step));
            created = co_await sending;
            if (!self)
                co_return;
            if (created.ok())
                m_createdBody = now;
        }
    }
    send::Outcome opened = send::Outcome::done();
    if (created.ok() && m_createdLeadId && m_form.products.contains(kRecovery)) {
        const qint64 id = *m_createdLeadId;
        send::SendStep step = [id](QString) { return openRecoveryCase(id); };
        QByteArray fingerprint = send::fingerprint(QByteArray::number(id));
        QCoro::Task<send::Outcome> sending =
            m_caseSend->run(std::move(fingerprint), std::move(step));
        opened = co_await sending;
        if (!self)
            co_return;
    }
    if (!isOpen())
        co_return;
    delete spinner;
    m_saving = false;
    const bool again = created.kind == send::Outcome::Kind::NotDone ||
                       created.kind == send::Outcome::Kind::Unconfirmed;
    m_create->setText(again ? QStringLiteral("Save again") : QStringLiteral("Create lead"));
    if (duplicates) {
        detach(showDuplicates(*duplicates));
    } else if (created.ok() && !m_createdLeadId) {
        snack(QStringLiteral("Save failed: ") +
              QStringLiteral("Unexpected response from the server."));
    } else if (created.ok() && !opened.ok() && !opened.timedOut) {
        // The lead exists: a retry only opens the recovery case again.
        snack(QStringLiteral("Lead created, but its recovery case could not be opened: ") +
              withoutException(opened.message));
    } else if (created.kind == send::Outcome::Kind::Refused ||
               created.kind == send::Outcome::Kind::Failed) {
        snack(QStringLiteral("Save failed: ") + withoutException(created.message));
    } else if (created.ok()) {
        m_leave->markClean();
        closeWith(outcome(m_createdLeadId));
    }
    // A time-out and what its check found are told by the guard.
}

QCoro::Task<> AddLeadPanel::showDuplicates(QList<DuplicateEntry> entries)
{
    auto *dialog = new AddLeadDuplicateDialog(entries, this);
    m_duplicates = dialog;
    connect(dialog, &AddLeadDuplicateDialog::claimRequested, this,
            [this](qint64 id) { detach(claim(id)); });
    DialogBackdropOptions options;
    options.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(dialog, options);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    DialogBackdrop::present(dialog, this);
    co_return;
}

QCoro::Task<> AddLeadPanel::claim(qint64 id)
{
    if (m_claimSend->isBusy())
        co_return;
    QPointer<AddLeadPanel> self(this);
    QPointer<AddLeadDuplicateDialog> dialog = m_duplicates;
    if (dialog)
        dialog->setClaiming(id);
    QWidget *window = this->window();
    QPointer<QWidget> anchor(window != this ? window : nullptr);
    const std::optional<qint64> campaign = m_form.claimCampaign();
    send::SendStep step = [id, campaign](QString) { return claimExisting(id, campaign); };
    QByteArray fingerprint = send::fingerprint(QByteArray::number(id));
    QCoro::Task<send::Outcome> sending = m_claimSend->run(std::move(fingerprint), std::move(step));
    const send::Outcome claimed = co_await sending;
    if (!self || !isOpen())
        co_return;
    if (!claimed.ok()) {
        if (dialog)
            dialog->setClaiming(std::nullopt);
        if (!claimed.timedOut)
            snack(withoutException(claimed.message));
        co_return;
    }
    if (dialog)
        dialog->close();
    m_leave->markClean();
    closeWith(outcome(id));
    SnackBar::show(anchor ? anchor.data() : static_cast<QWidget *>(nullptr),
                   QStringLiteral("Lead assigned to you."), SnackBar::Kind::Success, 4000);
}

// ---- Associate

QCoro::Task<> AddLeadPanel::openAssociateSearch()
{
    QPointer<AddLeadPanel> self(this);
    auto *dialog = new AddLeadAssociateSearch(this);
    DialogBackdrop::present(dialog, this);
    QCoro::Task<int> finished = qCoro(dialog, &QDialog::finished);
    const int code = co_await finished;
    if (!self || !isOpen()) {
        co_return;
    }
    const QVariantMap picked = dialog->picked();
    dialog->deleteLater();
    if (code != QDialog::Accepted || picked.isEmpty())
        co_return;
    m_form.associateId =
        AddLeadForm::parseId(QJsonValue::fromVariant(picked.value(QStringLiteral("id"))));
    const QVariant name = picked.value(QStringLiteral("name"));
    m_form.associateName = name.isNull() ? QString() : name.toString();
    touch(QStringLiteral("associate"));
}

// ---- AI fill

QCoro::Task<> AddLeadPanel::runAiFill()
{
    const QString text = m_aiText->toPlainText().trimmed();
    if (text.isEmpty()) {
        snack(QStringLiteral("Paste the message or card text first"));
        co_return;
    }
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QPointer<AddLeadPanel> self(this);
    auto draft = std::make_shared<std::optional<LeadAiDraft>>();
    send::SendStep step = [text, draft](QString) { return readDraft(text, draft); };
    QCoro::Task<send::Outcome> sending =
        m_aiSend->run(send::fingerprint(text.toUtf8()), std::move(step));
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !isOpen())
        co_return;
    if (outcome.ok() && *draft)
        applyDraft(**draft);
    else if (outcome.kind != send::Outcome::Kind::Ignored)
        snack(withoutException(outcome.message));
    refreshAi();
}

void AddLeadPanel::applyDraft(const LeadAiDraft &draft)
{
    m_aiSections.clear();
    m_leave->markDirty();
    const AddLeadDraftFill fill = m_form.applyDraft(draft);
    m_aiSections = fill.sections;
    if (fill.phoneChanged) {
        ++m_phoneGeneration;
        rebuildPhoneField();
    }
    m_talkingPoints = draft.talkingPoints;
    m_noteFromAi = draft.isAi();
    m_aiNote = fill.note;
    m_validatedAll = true;
    refresh();
    if (!m_glow) {
        m_glow = new QVariantAnimation(this);
        m_glow->setDuration(glowMs);
        m_glow->setStartValue(0.0);
        m_glow->setEndValue(1.0);
        connect(m_glow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            setGlow(1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(v.toReal()));
        });
    }
    m_glow->stop();
    setGlow(1.0);
    m_glow->start();
}

void AddLeadPanel::setGlow(qreal strength)
{
    for (AddLeadSectionCard *card : std::as_const(m_sections))
        if (!card->key().isEmpty())
            card->setAiState(m_aiSections.contains(card->key()), strength);
}

// ---- Excel import

QCoro::Task<> AddLeadPanel::importExcel()
{
    QPointer<AddLeadPanel> self(this);
    auto result = std::make_shared<std::optional<LeadImportResult>>();
    send::SendStep step = [result](QString) { return importSheet(result); };
    QCoro::Task<send::Outcome> sending =
        m_importSend->run(send::fingerprint(QByteArray("import")), std::move(step));
    const send::Outcome sent = co_await sending;
    if (!self || !isOpen())
        co_return;
    if (!sent.ok()) {
        // A time-out is told by the guard.
        if (!sent.timedOut && sent.kind != send::Outcome::Kind::Ignored)
            snack(QStringLiteral("Import failed: ") + sent.message);
        co_return;
    }
    if (!*result)
        co_return;
    const LeadImportResult imported = **result;
    auto *dialog = new AddLeadImportDialog(
        imported, [this, imported] { detach(downloadSkipped(imported)); }, this);
    DialogBackdropOptions options;
    options.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(dialog, options);
    DialogBackdrop::present(dialog, this);
    QCoro::Task<int> finished = qCoro(dialog, &QDialog::finished);
    co_await finished;
    if (!self || !isOpen())
        co_return;
    dialog->deleteLater();
    closeWith(outcome(std::nullopt));
}

QCoro::Task<> AddLeadPanel::downloadSkipped(LeadImportResult result)
{
    QPointer<AddLeadPanel> self(this);
    QString failure;
    try {
        std::function<void(QString)> write = [result](QString path) {
            AddLeadImportDialog::writeSkippedReport(result, path);
        };
        auto writing = export_files::writeOffThread(QStringLiteral("xlsx"), std::move(write));
        const QString finished = co_await std::move(writing);
        if (!self || !isOpen()) {
            QFile::remove(finished);
            co_return;
        }
        const QString name = QStringLiteral("skipped_leads.xlsx");
        auto saving = bytes_file_saver_io::saveFinished(this, finished, name);
        co_await std::move(saving);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (self && isOpen() && !failure.isEmpty())
        snack(failure);
}
