#include "features/access/screens/associate_credential_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/route_gate.h"
#include "core/widgets/snack_bar.h"
#include "features/access/models/associate_credential_model.h"
#include "features/access/services/associate_credential_service.h"
#include "features/access/widgets/access_look.h"
#include "features/access/widgets/access_panels.h"
#include "features/access/widgets/associate_credential_view.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QClipboard>
#include <QDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString credentialErrorText(const std::exception &e)
{
    const auto *app = dynamic_cast<const AppError *>(&e);
    return QStringLiteral("Error: ") +
           AppError::userText(app ? app->message() : QString::fromUtf8(e.what()));
}

// A refusal as the screen words it; a time-out goes on to the guard.
QCoro::Task<send::Outcome> credentialSend(std::function<QCoro::Task<>()> call)
{
    QString text;
    int status = 0;
    ErrorKind kind = ErrorKind::Other;
    try {
        co_await call();
        co_return send::Outcome::done();
    } catch (const AppError &e) {
        if (e.isTimeout())
            throw;
        text = credentialErrorText(e);
        status = e.status();
        kind = e.kind();
    } catch (const std::exception &e) {
        text = credentialErrorText(e);
    }
    co_return send::Outcome::fromStatus(status, text, kind);
}

} // namespace

AssociateCredentialScreen::AssociateCredentialScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("associateCredentialScreen"));
    m_live = new LiveState(this, this);
    screen_openers::declare(this, QStringLiteral("edit credential"),
                            [this] { detach(openEditDialog(0)); });
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Dark on the light bar, as the bar's own icons (the default ink is white).
    auto *upload = new HeaderIconButton(QStringLiteral("upload_file"), theme::color(palette::black));
    upload->setObjectName(QStringLiteral("iepfUpload"));
    upload->setToolTip(QStringLiteral("IEPF Upload"));
    route_gate::bind(upload, crm_desk_routes::iepfUploadCentre,
                     QStringLiteral("IEPF Upload: ") + route_gate::defaultReason());
    connect(upload, &QAbstractButton::clicked, this, &AssociateCredentialScreen::openUploadCentre);
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Associate Credentials");
    const QPointer<AssociateCredentialScreen> self(this);
    bar.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->fetchData();
    };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.trailingActions = {upload};
    col->addWidget(new CommonAppBar(bar, this));

    auto *content = new QWidget;
    auto *contentCol = new QVBoxLayout(content);
    auto *summary = new QFrame;
    summary->setObjectName(QStringLiteral("associateSummary"));
    summary->setStyleSheet(
        QStringLiteral("#associateSummary{border-radius:12px;background:qlineargradient("
                       "x1:0,y1:0,x2:1,y2:0,stop:0 #004B93,stop:1 #1E88E5);}"
                       "QLabel{color:white;}"));
    auto *summaryRow = new QHBoxLayout(summary);
    auto *people = new QLabel;
    people->setPixmap(icons::icon(QStringLiteral("people"), QColor(Qt::white), 28).pixmap(28, 28));
    summaryRow->addWidget(people);
    summaryRow->addWidget(new QLabel(QStringLiteral("Total Associates")), 1);
    m_total = new QLabel(QStringLiteral("0"));
    m_total->setObjectName(QStringLiteral("totalAssociates"));
    m_total->setStyleSheet(QStringLiteral("font-size:22px;font-weight:bold;"));
    summaryRow->addWidget(m_total);
    contentCol->addWidget(summary);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("associateSearch"));
    m_search->setPlaceholderText(
        QStringLiteral("Search Name, Associate Code, Email, Mobile, Login ID"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &AssociateCredentialScreen::filterData);
    contentCol->addWidget(m_search);

    m_listOrEmpty = new QStackedWidget;
    m_model = new AssociateCredentialModel(this);
    m_view = new AssociateCredentialView;
    m_view->setModel(m_model);
    m_listOrEmpty->addWidget(m_view);
    auto *emptyHolder = new QWidget;
    auto *emptyCol = new QVBoxLayout(emptyHolder);
    emptyCol->addSpacing(200);
    auto *empty = new QLabel(QStringLiteral("No Data Found"));
    empty->setObjectName(QStringLiteral("noAssociates"));
    empty->setStyleSheet(QStringLiteral("font-weight:bold;"));
    emptyCol->addWidget(empty, 0, Qt::AlignHCenter);
    emptyCol->addStretch(1);
    m_listOrEmpty->addWidget(emptyHolder);
    contentCol->addWidget(m_listOrEmpty, 1);
    // Loading, a failed load with Retry (never an empty list, never the earlier list), empty.
    m_body = new LoadedStateView(content);
    m_body->setEmptyText(QStringLiteral("No Data Found"));
    connect(m_body, &LoadedStateView::retryRequested, this, [this] { fetchData(); });
    col->addWidget(m_body, 1);

    connect(m_view, &AssociateCredentialView::editRequested, this,
            [this](int row) { openEditDialog(row); });
    connect(m_view, &AssociateCredentialView::copyRequested, this,
            [this](int row, AssociateCredentialView::Part part) {
                const AssociateCredential &c = m_model->shown(row);
                using Part = AssociateCredentialView::Part;
                if (part == Part::CopyEmail)
                    copyText(c.email.value_or(QString()), QStringLiteral("Email"));
                else if (part == Part::CopyMobile)
                    copyText(c.mobile.value_or(QString()), QStringLiteral("Mobile"));
                else if (part == Part::CopyLogin)
                    copyText(c.loginId.value_or(QString()), QStringLiteral("Login"));
            });
    refresh();
    fetchData();
}

AssociateCredentialScreen::~AssociateCredentialScreen() = default;

void AssociateCredentialScreen::refresh()
{
    m_total->setText(QString::number(m_model->rowCount()));
    m_listOrEmpty->setCurrentIndex(m_model->rowCount() > 0 ? 0 : 1);
}

QCoro::Task<> AssociateCredentialScreen::fetchData()
{
    const QPointer<AssociateCredentialScreen> self(this);
    // The one list again (the search narrows it in memory): a failed reload keeps it on show,
    // not current.
    const int load = m_body->beginReload();
    m_loading = true;
    refresh();
    try {
        QList<AssociateCredential> records = co_await AssociateCredentialService::fetch();
        if (!self || !m_live->isLive() || !m_body->isCurrent(load))
            co_return;
        const qsizetype count = records.size();
        m_model->setRecords(std::move(records));
        m_model->setFilter(m_search->text());
        m_loading = false;
        refresh();
        m_body->succeed(load, count);
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive() || !m_body->isCurrent(load))
            co_return;
        m_loading = false;
        m_body->fail(load, credentialErrorText(e));
        if (m_body->phase() != LoadedStateView::Phase::Stale)
            m_model->setRecords({});
        refresh();
    }
}

void AssociateCredentialScreen::filterData(const QString &text)
{
    m_model->setFilter(text);
    refresh();
}

void AssociateCredentialScreen::copyText(const QString &value, const QString &label)
{
    QGuiApplication::clipboard()->setText(value);
    if (m_live->isLive())
        SnackBar::show(this, label + QStringLiteral(" copied"));
}

void AssociateCredentialScreen::openUploadCentre()
{
    Navigator *nav = Navigator::of(this);
    if (!nav || !route_gate::available(this, crm_desk_routes::iepfUploadCentre))
        return;
    nav->push(crm_desk_routes::iepfUploadCentre);
}

QCoro::Task<> AssociateCredentialScreen::openEditDialog(int row)
{
    Navigator *nav = Navigator::of(this);
    if (!nav || row < 0 || row >= m_model->rowCount())
        co_return;
    const AssociateCredential record = m_model->shown(row);
    const QPointer<AssociateCredentialScreen> self(this);

    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("credentialDialog"));
    dialog->setWindowTitle(QStringLiteral("Update Credentials"));
    dialog->setFixedWidth(450 + 48);
    auto *col = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Update Credentials"));
    title->setStyleSheet(QStringLiteral("font-size:18px;font-weight:bold;"));
    col->addWidget(title);
    auto *form = new QFormLayout;
    auto *loginId = new QLineEdit(record.loginId.value_or(QString()));
    loginId->setObjectName(QStringLiteral("loginIdField"));
    auto *password = new QLineEdit;
    password->setObjectName(QStringLiteral("passwordField"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Login ID"), loginId);
    form->addRow(QStringLiteral("Password"), password);
    col->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelCredential"));
    auto *save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("saveCredential"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    col->addLayout(buttons);

    // Save needs a new password; the guard keeps the form locked while an update runs.
    auto *guard =
        new send::SendGuard(dialog, {QStringLiteral("the credentials"), QStringLiteral("updated")});
    auto *leave = new LeaveGuard(dialog);
    const auto updateSave = [save, password, guard] {
        if (!guard->isBusy())
            save->setEnabled(!password->text().trimmed().isEmpty());
    };
    updateSave();
    guard->addControls({save, cancel, loginId, password});
    guard->setNotifier([self](const QString &text, send::SendGuard::Tone tone) {
        if (self)
            SnackBar::show(self, text, send::snackKind(tone));
    });
    connect(password, &QLineEdit::textChanged, dialog, updateSave);
    const QPointer<QDialog> dialogGuard(dialog);
    connect(cancel, &QPushButton::clicked, dialog, [leave, dialogGuard] {
        leave->leave([dialogGuard] {
            if (dialogGuard)
                dialogGuard->reject();
        });
    });
    connect(save, &QPushButton::clicked, dialog,
            [self, dialogGuard, guard, leave, loginId, password, id = record.id] {
                if (!self || guard->isBusy())
                    return;
                QCoro::connect(self->updateCredential(guard, id, loginId->text().trimmed(),
                                                      password->text().trimmed()),
                               dialogGuard.data(), [dialogGuard, leave](bool accepted) {
                                   if (!dialogGuard || !accepted)
                                       return;
                                   leave->markClean();
                                   dialogGuard->accept();
                               });
            });
    co_await nav->showDialog(dialog);
}

QCoro::Task<send::CheckResult>
AssociateCredentialScreen::checkCredential(qint64 id, QString loginId, QString before)
{
    const QList<AssociateCredential> list = co_await AssociateCredentialService::fetch();
    for (const AssociateCredential &c : list) {
        if (c.id != id)
            continue;
        const QString now = c.loginId.value_or(QString());
        if (now == loginId && before != loginId)
            co_return send::CheckResult::found();
        if (now == before && before != loginId)
            co_return send::CheckResult::notFound();
        break;
    }
    co_return send::CheckResult::unknown(QStringLiteral("a password cannot be read back"));
}

QCoro::Task<bool> AssociateCredentialScreen::updateCredential(send::SendGuard *guard, qint64 id,
                                                              QString loginId, QString password)
{
    const QPointer<AssociateCredentialScreen> self(this);
    QString before;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->shown(row).id == id)
            before = m_model->shown(row).loginId.value_or(QString());
    const std::function<QCoro::Task<>()> call = [id, loginId, password] {
        return AssociateCredentialService::update(id, loginId, password);
    };
    const send::SendStep step = [call](QString) { return credentialSend(call); };
    const send::CheckStep check = [this, id, loginId, before] {
        return checkCredential(id, loginId, before);
    };
    const QJsonObject body{{QStringLiteral("id"), id},
                           {QStringLiteral("login_id"), loginId},
                           {QStringLiteral("password"), password}};
    const send::Outcome outcome = co_await guard->run(send::fingerprint(body), step, check);
    if (!self || !m_live->isLive() || !outcome.ok())
        co_return false;
    SnackBar::show(this, QStringLiteral("Credentials Updated Successfully"),
                   SnackBar::Kind::Success, 4000);
    fetchData();
    co_return true;
}
