#include "features/payroll/widgets/manage_organisations_dialog.h"

#include "core/widgets/error_retry_block.h"

#include "core/json.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/leave/widgets/workforce_send.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "core/widgets/guarded_dialog.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/payroll/models/salary_structure_text.h"
#include "features/users/widgets/organisation_delete_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace hr_look;

constexpr int kDialogWidth = 420;
constexpr int kRenameWidth = 360;
constexpr int kListMaxHeight = 360;
constexpr int kRowIcon = 18;
constexpr int kSmallSpinner = 16;

QList<QJsonObject> copies(const QJsonArray &list)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : list)
        if (v.isObject())
            out << v.toObject();
    return out;
}

std::optional<qint64> orgId(const QJsonObject &org)
{
    return json::optInteger(org, QStringLiteral("id"));
}

QString orgName(const QJsonObject &org)
{
    return json::text(org, QStringLiteral("name"));
}

QToolButton *rowButton(const QString &icon, const QColor &tint, const QString &tip,
                       const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(icons::icon(icon, tint, kRowIcon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ManageOrganisationsDialog::ManageOrganisationsDialog(const QList<QJsonObject> &organisations,
                                                     QWidget *parent)
    : QDialog(parent), m_orgs(organisations)
{
    setObjectName(QStringLiteral("manageOrganisationsDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QDialog#manageOrganisationsDialog { background: white;"
                                 " border-radius: 16px; }"));
    setFixedWidth(kDialogWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 14);
    column->setSpacing(12);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = label(QStringLiteral("Organisations"), 16, ink, theme::weightBold);
    title->setObjectName(QStringLiteral("orgsTitle"));
    titles->addWidget(title);
    titles->addWidget(
        label(QStringLiteral("The same list Create User assigns people to."), 12, slate));
    head->addLayout(titles, 1);
    auto *close = rowButton(QStringLiteral("close"), color(slate), QStringLiteral("Close"),
                            QStringLiteral("orgsClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    head->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(head);

    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("orgsNewName"));
    app_input_decoration::appInputDecoration(QStringLiteral("New organisation"), QString(),
                                             QStringLiteral("add_business"))
        .apply(m_name);
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (!m_adding)
            add();
    });
    addRow->addWidget(m_name, 1);
    m_add = new QPushButton(QStringLiteral("Add"));
    m_add->setObjectName(QStringLiteral("orgsAdd"));
    workforce_ui::wfPrimaryButton(m_add);
    auto *addInside = new QHBoxLayout(m_add);
    addInside->setContentsMargins(0, 0, 0, 0);
    m_addSpinner = new Spinner(kSmallSpinner, 2, color(white));
    m_addSpinner->setObjectName(QStringLiteral("orgsAddSpinner"));
    m_addSpinner->hide();
    addInside->addWidget(m_addSpinner, 0, Qt::AlignCenter);
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    addRow->addWidget(m_add);
    column->addLayout(addRow);

    m_errorBox = new QWidget;
    m_errorBox->setObjectName(QStringLiteral("orgsErrorBox"));
    m_errorBox->setAttribute(Qt::WA_StyledBackground);
    m_errorBox->setStyleSheet(boxSheet(QStringLiteral("QWidget#orgsErrorBox"),
                                       at(danger, 0.08), at(danger, 0.3), 1, 10));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(10, 8, 10, 8);
    errorRow->addWidget(iconLabel(QStringLiteral("error_outline"), 18, color(danger)), 0,
                        Qt::AlignTop);
    auto *errorText = label(QString(), 12.5, danger);
    errorText->setObjectName(QStringLiteral("orgsError"));
    errorText->setWordWrap(true);
    errorRow->addWidget(errorText, 1);
    column->addWidget(m_errorBox);

    auto *progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("orgsRefreshing"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(2);
    m_progress = progress;
    column->addWidget(m_progress);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(color(line))));
    m_divider = divider;
    column->addWidget(m_divider);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("orgsList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(kListMaxHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *listHost = new QWidget;
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(listHost);
    column->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("orgsDone"));
    done->setStyleSheet(textButtonSheet(color(brandBlue), true));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(done);
    column->addLayout(actions);

    connect(this, &QDialog::finished, this, [this] { m_closed = true; });
    renderStatus();
    renderList();
    refresh();
}

bool ManageOrganisationsDialog::gone() const
{
    return m_closed;
}

namespace {

QCoro::Task<send::Outcome> orgCreated(QString name, QString key)
{
    const QJsonObject created = co_await HrmsService::createOrganisation(name, key);
    const send::Outcome outcome = send::Outcome::done(created);
    co_return outcome;
}

QCoro::Task<send::Outcome> orgRenamed(qint64 id, QString name)
{
    const QJsonObject updated = co_await HrmsService::updateOrganisation(id, name);
    const send::Outcome outcome = send::Outcome::done(updated);
    co_return outcome;
}

QCoro::Task<send::Outcome> orgDeleted(qint64 id, std::optional<qint64> reassignTo)
{
    co_await HrmsService::deleteOrganisation(id, reassignTo);
    const send::Outcome outcome = send::Outcome::done();
    co_return outcome;
}

// The checks after a time-out read the list again.
QCoro::Task<send::CheckResult> orgNamed(QString name)
{
    const QJsonArray list = co_await HrmsService::fetchOrganisations();
    const send::CheckResult verdict = workforce_send::findIn(list, [name](const QJsonObject &o) {
        return orgName(o).compare(name, Qt::CaseInsensitive) == 0;
    });
    co_return verdict;
}

QCoro::Task<send::CheckResult> orgShows(qint64 id, QString name)
{
    const QJsonArray list = co_await HrmsService::fetchOrganisations();
    const send::CheckResult verdict = workforce_send::findIn(list, [id, name](const QJsonObject &o) {
        return orgId(o) == id && orgName(o) == name;
    });
    co_return verdict;
}

QCoro::Task<send::CheckResult> orgGone(qint64 id)
{
    const QJsonArray list = co_await HrmsService::fetchOrganisations();
    const send::CheckResult verdict = workforce_send::goneFrom(list, workforce_send::idIs(id));
    co_return verdict;
}

} // namespace

send::SendGuard *ManageOrganisationsDialog::guard(bool adding)
{
    // An add runs beside a rename or delete; those run one at a time.
    send::SendGuard *&guard = adding ? m_addSend : m_rowSend;
    if (!guard) {
        guard = workforce_send::makeGuard(this, QStringLiteral("the organisation"),
                                          QStringLiteral("saved"));
        guard->setShowsErrors(false);
        if (adding)
            guard->addControl(m_add);
    }
    return guard;
}

void ManageOrganisationsDialog::showOutcome(const send::Outcome &outcome)
{
    // A time-out the guard could not settle keeps its own words in the snack bar.
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        m_error = outcome.message;
}

void ManageOrganisationsDialog::setBusy(std::optional<qint64> id)
{
    m_busyId = id;
    if (id)
        m_error.reset();
    renderStatus();
    renderList();
}

void ManageOrganisationsDialog::renderStatus()
{
    m_errorBox->setVisible(m_error.has_value());
    m_errorBox->findChild<QLabel *>(QStringLiteral("orgsError"))->setText(m_error.value_or(QString()));
    m_progress->setVisible(m_refreshing);
    m_divider->setVisible(!m_refreshing);
    m_add->setEnabled(!m_adding);
    m_add->setText(m_adding ? QString() : QStringLiteral("Add"));
    m_addSpinner->setVisible(m_adding);
}

void ManageOrganisationsDialog::renderList()
{
    if (m_listContent) {
        m_listContent->setParent(nullptr);
        m_listContent->deleteLater();
    }
    m_listContent = new QWidget;
    auto *col = new QVBoxLayout(m_listContent);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (m_orgs.isEmpty() && !m_refreshing && m_loadError.isEmpty()) {
        auto *empty = label(QStringLiteral("No organisations yet."), 13, slate);
        empty->setObjectName(QStringLiteral("orgsEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 16, 0, 16);
        col->addWidget(empty);
    }
    for (qsizetype i = 0; i < m_orgs.size(); ++i) {
        if (i > 0) {
            auto *rule = new QFrame;
            rule->setFrameShape(QFrame::HLine);
            rule->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(color(line))));
            col->addWidget(rule);
        }
        col->addWidget(row(m_orgs.at(i)));
    }
    col->addStretch();
    m_list->addWidget(m_listContent);
    m_listContent->show();
}

QWidget *ManageOrganisationsDialog::row(const QJsonObject &org)
{
    const std::optional<qint64> id = orgId(org);
    const QString key = id ? QString::number(*id) : QString();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("orgRow_") + key);
    auto *line = new QHBoxLayout(w);
    line->setContentsMargins(4, 8, 4, 8);
    line->setSpacing(10);
    auto *tile = iconLabel(QStringLiteral("apartment"), 18, color(brandBlue));
    tile->setFixedSize(32, 32);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                            .arg(theme::css(at(brandBlue, 0.08))));
    line->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = label(orgName(org), 13.5, ink, theme::weightBold);
    name->setObjectName(QStringLiteral("orgName"));
    texts->addWidget(name);
    const QString code = json::text(org, QStringLiteral("code"));
    if (!code.isEmpty()) {
        auto *codeLabel = label(code, 11.5, slate);
        codeLabel->setObjectName(QStringLiteral("orgCode"));
        texts->addWidget(codeLabel);
    }
    line->addLayout(texts, 1);
    if (id && m_busyId == id) {
        auto *spinner = new Spinner(kSmallSpinner, 2, color(brandBlue));
        spinner->setObjectName(QStringLiteral("orgBusy_") + key);
        line->addWidget(spinner);
        return w;
    }
    auto *renameButton = rowButton(QStringLiteral("edit"), color(slate), QStringLiteral("Rename"),
                                   QStringLiteral("orgRename_") + key);
    auto *deleteButton = rowButton(QStringLiteral("delete_outline"), color(danger),
                                   QStringLiteral("Delete"), QStringLiteral("orgDelete_") + key);
    renameButton->setEnabled(!m_busyId && id);
    deleteButton->setEnabled(!m_busyId && id);
    connect(renameButton, &QToolButton::clicked, this, [this, org] { rename(org); });
    connect(deleteButton, &QToolButton::clicked, this, [this, org] { remove(org); });
    line->addWidget(renameButton);
    line->addWidget(deleteButton);
    return w;
}

QCoro::Task<> ManageOrganisationsDialog::refresh()
{
    QPointer<ManageOrganisationsDialog> self(this);
    m_refreshing = true;
    if (m_loadFailure)
        m_loadFailure->setRetryEnabled(false);
    renderStatus();
    try {
        const QJsonArray list = co_await HrmsService::fetchOrganisations();
        if (!self || gone())
            co_return;
        m_orgs = copies(list);
        m_loadError.clear();
    } catch (const std::exception &e) {
        if (!self || gone())
            co_return;
        m_loadError = app_messages::userErrorText(e);
    }
    m_refreshing = false;
    // Under the rows it could not bring up to date, with Retry.
    ErrorRetryBlock::showLine(
        m_loadFailure, this,
        m_loadError.isEmpty() ? QString()
                              : QStringLiteral("Organisations could not be loaded: ") + m_loadError,
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("orgsLoadFailure"));
            connect(line, &ErrorRetryBlock::retryRequested, this, [this] {
                if (!m_refreshing)
                    refresh();
            });
            auto *column = static_cast<QVBoxLayout *>(layout());
            column->insertWidget(column->indexOf(m_divider) + 1, line);
        });
    if (m_loadFailure)
        m_loadFailure->setRetryEnabled(true);
    renderStatus();
    renderList();
    emit operationFinished();
}

QCoro::Task<> ManageOrganisationsDialog::add()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_adding)
        co_return;
    QPointer<ManageOrganisationsDialog> self(this);
    m_adding = true;
    m_error.reset();
    renderStatus();
    const QJsonObject body{{QStringLiteral("name"), name}};
    const send::SendStep step = [name](QString key) {
        return workforce_send::caught(orgCreated(name, key));
    };
    const send::CheckStep check = [name]() { return workforce_send::caught(orgNamed(name)); };
    QCoro::Task<send::Outcome> sending = guard(true)->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || gone() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        const std::optional<qint64> created = orgId(outcome.reply);
        m_orgs.removeIf([created](const QJsonObject &o) { return created && orgId(o) == created; });
        m_orgs << outcome.reply;
        std::stable_sort(m_orgs.begin(), m_orgs.end(),
                         [](const QJsonObject &a, const QJsonObject &b) {
                             return orgName(a).toLower() < orgName(b).toLower();
                         });
        m_name->clear();
        m_changed = true;
        renderList();
    } else {
        showOutcome(outcome);
    }
    m_adding = false;
    renderStatus();
    emit operationFinished();
}

QCoro::Task<> ManageOrganisationsDialog::rename(QJsonObject org)
{
    const std::optional<qint64> id = orgId(org);
    if (!id || m_busyId)
        co_return;
    QPointer<ManageOrganisationsDialog> self(this);
    const QString current = orgName(org);
    const std::optional<QString> name =
        co_await manage_organisations_dialog::askOrganisationName(this, current);
    if (!self || gone() || !name || name->isEmpty() || *name == current || m_busyId)
        co_return;
    setBusy(id);
    const qint64 orgKey = *id;
    const QString newName = *name;
    const QJsonObject body{{QStringLiteral("id"), orgKey}, {QStringLiteral("name"), newName}};
    const send::SendStep step = [orgKey, newName](QString) {
        return workforce_send::caught(orgRenamed(orgKey, newName));
    };
    const send::CheckStep check = [orgKey, newName]() {
        return workforce_send::caught(orgShows(orgKey, newName));
    };
    QCoro::Task<send::Outcome> sending = guard(false)->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || gone() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        for (QJsonObject &o : m_orgs)
            if (orgId(o) == id)
                o = outcome.reply.isEmpty() ? QJsonObject{{QStringLiteral("id"), orgKey},
                                                          {QStringLiteral("name"), newName}}
                                            : outcome.reply;
        m_changed = true;
    } else {
        showOutcome(outcome);
    }
    setBusy(std::nullopt);
    emit operationFinished();
}

QCoro::Task<> ManageOrganisationsDialog::remove(QJsonObject org)
{
    const std::optional<qint64> id = orgId(org);
    if (!id || m_busyId)
        co_return;
    QPointer<ManageOrganisationsDialog> self(this);
    QList<QJsonObject> others;
    for (const QJsonObject &o : std::as_const(m_orgs))
        if (orgId(o) != id)
            others << o;
    const qint64 orgKey = *id;
    OrgPeopleLoader loader = [orgKey]() -> QCoro::Task<QJsonArray> {
        co_return co_await HrmsService::fetchOrganisationUsers(orgKey);
    };
    const std::optional<OrgDeleteChoice> choice =
        co_await organisation_delete_dialog::showOrganisationDeleteDialog(this, loader, org,
                                                                          others);
    if (!self || gone() || !choice || m_busyId)
        co_return;
    setBusy(id);
    const std::optional<qint64> target = choice->targetId;
    const QJsonObject body{{QStringLiteral("id"), orgKey},
                           {QStringLiteral("reassign_to"),
                            target ? QJsonValue(*target) : QJsonValue(QJsonValue::Null)}};
    const send::SendStep step = [orgKey, target](QString) {
        return workforce_send::caught(orgDeleted(orgKey, target));
    };
    const send::CheckStep check = [orgKey]() { return workforce_send::caught(orgGone(orgKey)); };
    QCoro::Task<send::Outcome> sending = guard(false)->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || gone() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        m_orgs.removeIf([id](const QJsonObject &o) { return orgId(o) == id; });
        m_changed = true;
    } else {
        showOutcome(outcome);
    }
    setBusy(std::nullopt);
    emit operationFinished();
}

namespace manage_organisations_dialog {

QCoro::Task<bool> showManageOrganisationsDialog(QWidget *context,
                                                QList<QJsonObject> organisations)
{
    QPointer<ManageOrganisationsDialog> dialog =
        new ManageOrganisationsDialog(organisations, context);
    co_await workforce_ui::wfShowDialog(dialog, context);
    bool changed = false;
    if (dialog) {
        changed = dialog->hasChanged();
        dialog->deleteLater();
    }
    co_return changed;
}

QCoro::Task<std::optional<QString>> askOrganisationName(QWidget *context, QString current)
{
    auto *field = new QLineEdit(current);
    field->setObjectName(QStringLiteral("orgRenameField"));
    app_input_decoration::appInputDecoration(QStringLiteral("Name"), QString(),
                                             QStringLiteral("apartment"))
        .apply(field);
    WfFormDialog::Options o;
    o.title = QStringLiteral("Rename organisation");
    o.icon = QStringLiteral("edit");
    o.content = field;
    o.submitLabel = QStringLiteral("Save");
    o.width = kRenameWidth - 48;
    auto *guarded = new GuardedDialog<WfFormDialog>(o, context);
    QPointer<WfFormDialog> dialog = guarded;
    WfFormDialog *raw = dialog;
    dialog->setSubmit(o.submitLabel, [raw] { raw->accept(); });
    guarded->guardInputs();
    QObject::connect(field, &QLineEdit::returnPressed, raw, &QDialog::accept);
    field->setFocus();
    field->selectAll();
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    std::optional<QString> name;
    if (dialog) {
        if (answer == QDialog::Accepted)
            name = field->text().trimmed();
        dialog->deleteLater();
    }
    co_return name;
}

} // namespace manage_organisations_dialog
