#include "features/employees/screens/employee_documents_screen.h"

#include "features/employees/vault/correction_queue.h"
#include "features/employees/vault/roster_tab.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/widgets/header_icon_button.h"
#include "features/employees/models/document_vault.h"
#include "features/employees/widgets/document_board.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace employee_ui;
namespace vault = document_vault;

namespace {

constexpr QRgb kVaultWarnTint = 0xFFFFD9A8;

int statusOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.status();
    } catch (...) {
        return 0;
    }
}

int withOpenCorrection(const QJsonObject &payload)
{
    int n = 0;
    for (const QJsonObject &doc : vault::objects(payload, QStringLiteral("documents")))
        n += doc.value(QStringLiteral("pending_correction")).isObject() ? 1 : 0;
    return n;
}

HeaderIconButton *reloadButton()
{
    auto *b = new HeaderIconButton(QStringLiteral("refresh"), Qt::white);
    b->setObjectName(QStringLiteral("documentsReload"));
    b->setToolTip(QStringLiteral("Reload"));
    return b;
}

} // namespace

// ---- The vault

EmployeeDocumentsScreen::EmployeeDocumentsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("employeeDocumentsScreen"));
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *reload = reloadButton();
    connect(reload, &QAbstractButton::clicked, this, [this] { detach(this->reload()); });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Employee Documents");
    o.subtitle = QStringLiteral("Marksheets, degrees, PAN, Aadhaar — kept on file with HR");
    o.body = body;
    o.actions = {reload};
    m_scaffold = new WorkforceScaffold(o, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_scaffold);
    m_board = new DocumentBoard(true, false, [this]() { return loadMine(); }, body);
    m_board->hide();
    render();
    screen_openers::declare(this, QStringLiteral("add document"), [this] {
        if (m_mine)
            detach(m_board->add());
    });
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(start());
    });
}

int EmployeeDocumentsScreen::pendingInQueue() const
{
    if (m_queueStatus == u"PENDING")
        return int(m_queue.size());
    int n = 0;
    for (const QJsonObject &c : m_queue)
        n += c.value(QStringLiteral("status")).toString() == u"PENDING" ? 1 : 0;
    return n;
}

void EmployeeDocumentsScreen::setTab(const QString &tab)
{
    m_tab = tab;
    render();
}

QCoro::Task<> EmployeeDocumentsScreen::start()
{
    QPointer<EmployeeDocumentsScreen> self(this);
    QCoro::Task<QMap<QString, bool>> asking = Hrms::resolve(
        {QStringLiteral("employee_documents.view"), QStringLiteral("employee_documents.edit"),
         QStringLiteral("employee_documents.approve")});
    const QMap<QString, bool> rights = co_await std::move(asking);
    if (!self || !m_live->isLive())
        co_return;
    m_view = rights.value(QStringLiteral("employee_documents.view"));
    m_edit = rights.value(QStringLiteral("employee_documents.edit"));
    m_approve = rights.value(QStringLiteral("employee_documents.approve"));
    m_rightsKnown = true;
    render();
    QCoro::Task<> mine = loadMine();
    co_await std::move(mine);
    if (!self)
        co_return;
    if (m_approve)
        detach(loadQueue());
    if (m_view)
        detach(loadRoster());
    emit loaded();
}

QCoro::Task<> EmployeeDocumentsScreen::loadMine()
{
    QPointer<EmployeeDocumentsScreen> self(this);
    m_mineLoading = true;
    render();
    std::optional<QJsonObject> answer;
    std::optional<QString> failure;
    int status = 0;
    try {
        answer = co_await HrmsService::fetchMyDocuments();
    } catch (...) {
        failure = failureText(std::current_exception());
        status = statusOf(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer) {
        m_mine = answer;
        m_mineError.reset();
        m_noRecord = false;
        m_board->setPayload(*answer);
    } else {
        m_mineError = failure;
        // Only the server's 404 means the user has no employee record.
        m_noRecord = status == 404;
        if (!m_mine && m_noRecord && m_view && m_tab == u"mine")
            m_tab = QStringLiteral("all");
    }
    m_mineLoading = false;
    if (m_live->isLive())
        render();
}

QCoro::Task<> EmployeeDocumentsScreen::loadRoster()
{
    QPointer<EmployeeDocumentsScreen> self(this);
    m_rosterLoading = true;
    render();
    std::optional<QString> failure;
    QList<QJsonObject> rows;
    try {
        const QJsonObject answer = co_await HrmsService::fetchDocumentRoster();
        rows = vault::objects(answer, QStringLiteral("employees"));
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        m_rosterError = failure;
    } else {
        m_roster = rows;
        m_rosterError.reset();
    }
    m_rosterLoading = false;
    if (m_live->isLive())
        render();
}

QCoro::Task<> EmployeeDocumentsScreen::loadQueue()
{
    QPointer<EmployeeDocumentsScreen> self(this);
    m_queueLoading = true;
    render();
    std::optional<QString> failure;
    QList<QJsonObject> rows;
    try {
        const QJsonArray answer = co_await HrmsService::fetchDocumentCorrections(m_queueStatus);
        for (const QJsonValue &v : answer)
            if (v.isObject())
                rows << v.toObject();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        m_queueError = failure;
    } else {
        m_queue = rows;
        m_queueError.reset();
    }
    m_queueLoading = false;
    if (m_live->isLive())
        render();
}

QCoro::Task<> EmployeeDocumentsScreen::reload()
{
    QCoro::Task<> mine = loadMine();
    if (m_view)
        detach(loadRoster());
    if (m_approve)
        detach(loadQueue());
    co_await std::move(mine);
}

void EmployeeDocumentsScreen::render()
{
    // The board lives as long as the screen; it is taken out before the body is cleared.
    m_body->removeWidget(m_board);
    m_board->hide();
    for (QWidget *tab : {static_cast<QWidget *>(m_rosterTab), static_cast<QWidget *>(m_queueTab)})
        if (tab) {
            m_body->removeWidget(tab);
            tab->hide();
        }
    clearLayout(m_body);
    // Tabs.
    QList<WfTab> tabs{WfTab{QStringLiteral("mine"), QStringLiteral("My documents"),
                            QStringLiteral("folder_shared"), {}, std::nullopt}};
    if (m_view)
        tabs << WfTab{QStringLiteral("all"), QStringLiteral("All employees"), QStringLiteral("groups"), {},
                      m_roster.isEmpty() ? std::nullopt : std::optional<int>(int(m_roster.size()))};
    if (m_approve)
        tabs << WfTab{QStringLiteral("corrections"), QStringLiteral("Corrections"),
                      QStringLiteral("fact_check"), {}, pendingInQueue()};
    if (tabs.size() >= 2) {
        auto *strip = new WfTabs(tabs, m_tab, [this](const QString &key) {
            QTimer::singleShot(0, this, [this, key] { setTab(key); });
        });
        m_body->addWidget(new WfToolbar(strip, 16, 8));
    }
    // Stats by tab.
    QList<WfStat> stats;
    if (m_tab == u"all") {
        int with = 0;
        for (const QJsonObject &r : m_roster)
            with += vault::idOf(r.value(QStringLiteral("doc_count"))) > 0 ? 1 : 0;
        stats << WfStat{QString::number(m_roster.size()), QStringLiteral("employees"), {}}
              << WfStat{QString::number(with), QStringLiteral("with documents"), {}};
        if (m_roster.size() - with > 0)
            stats << WfStat{QString::number(m_roster.size() - with), QStringLiteral("none yet"),
                            QColor::fromRgba(kVaultWarnTint)};
    } else if (m_tab == u"corrections") {
        const int waiting = pendingInQueue();
        stats << WfStat{QString::number(waiting), QStringLiteral("waiting"),
                        waiting >= 1 ? std::optional<QColor>(QColor::fromRgba(kVaultWarnTint)) : std::nullopt};
    } else if (m_mine) {
        stats << WfStat{QString::number(vault::objects(*m_mine, QStringLiteral("documents")).size()),
                        QStringLiteral("on file"), {}};
        if (const int open = withOpenCorrection(*m_mine); open > 0)
            stats << WfStat{QString::number(open), QStringLiteral("awaiting HR"), QColor::fromRgba(kVaultWarnTint)};
    }
    m_scaffold->setStats(stats);

    if (m_tab == u"all") {
        if (!m_rosterTab)
            m_rosterTab = new RosterTab(this);
        QPointer<EmployeeDocumentsScreen> self(this);
        RosterTab::Inputs in;
        in.rows = m_roster;
        in.loading = m_rosterLoading;
        in.error = m_rosterError;
        in.canEdit = m_edit;
        in.refresh = [self] {
            if (self)
                detach(self->loadRoster());
        };
        m_body->addWidget(m_rosterTab, 1);
        m_rosterTab->show();
        m_rosterTab->setInputs(std::move(in));
        return;
    }
    if (m_tab == u"corrections") {
        if (!m_queueTab)
            m_queueTab = new CorrectionQueue(this);
        QPointer<EmployeeDocumentsScreen> self(this);
        CorrectionQueue::Inputs in;
        in.requests = m_queue;
        in.status = m_queueStatus;
        in.loading = m_queueLoading;
        in.error = m_queueError;
        in.onStatus = [self](QString status) {
            if (!self)
                return;
            self->m_queueStatus = status;
            detach(self->loadQueue());
        };
        in.afterDecision = [self] {
            if (!self)
                return;
            detach(self->loadQueue());
            if (self->m_view)
                detach(self->loadRoster());
            detach(self->loadMine());
        };
        m_body->addWidget(m_queueTab, 1);
        m_queueTab->show();
        m_queueTab->setInputs(std::move(in));
        return;
    }
    QWidget *mine = mineTab();
    m_body->addWidget(mine, 1);
    mine->show();
}

QWidget *EmployeeDocumentsScreen::mineTab()
{
    if (!m_mine && (m_mineLoading || !m_rightsKnown))
        return new WfSkeletonList(4, 110);
    if (!m_mine) {
        if (m_noRecord) {
            auto *empty = new WfEmpty(
                QStringLiteral("person_off"), QStringLiteral("No employee record"),
                m_mineError.value_or(QString()) +
                    QStringLiteral(" Ask HR to set up your employee record — documents are kept "
                                   "against it."),
                nullptr, QColor::fromRgba(kAmber));
            empty->setObjectName(QStringLiteral("documentsNoRecord"));
            return empty;
        }
        auto *error = new WfError(m_mineError.value_or(QStringLiteral("Could not load")),
                                  [this] { detach(loadMine()); });
        error->setObjectName(QStringLiteral("documentsMineError"));
        return error;
    }
    return m_board;
}

// ---- One employee's file

EmployeeDocumentsDetailScreen::EmployeeDocumentsDetailScreen(qint64 employeeId, const QString &name,
                                                             bool canEdit, QWidget *parent)
    : QWidget(parent), m_id(employeeId), m_name(name), m_canEdit(canEdit),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("employeeDocumentsDetailScreen"));
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *reload = reloadButton();
    connect(reload, &QAbstractButton::clicked, this, [this] {
        if (!m_loading)
            detach(load());
    });
    WorkforceScaffold::Options o;
    o.title = name;
    o.subtitle = QStringLiteral("Employee Documents");
    o.body = body;
    o.actions = {reload};
    m_scaffold = new WorkforceScaffold(o, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_scaffold);
    m_board = new DocumentBoard(false, canEdit, [this]() { return load(); }, body);
    m_board->hide();
    render();
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

QCoro::Task<> EmployeeDocumentsDetailScreen::load()
{
    QPointer<EmployeeDocumentsDetailScreen> self(this);
    m_loading = true;
    render();
    std::optional<QJsonObject> answer;
    std::optional<QString> failure;
    try {
        answer = co_await HrmsService::fetchEmployeeDocuments(m_id);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer) {
        m_payload = answer;
        m_error.reset();
        m_board->setPayload(*answer);
    } else {
        m_error = failure;
    }
    m_loading = false;
    if (m_live->isLive())
        render();
    emit loaded();
}

void EmployeeDocumentsDetailScreen::render()
{
    m_body->removeWidget(m_board);
    m_board->hide();
    clearLayout(m_body);
    QList<WfStat> stats;
    if (m_payload) {
        const QJsonObject employee = m_payload->value(QStringLiteral("employee")).toObject();
        QStringList sub;
        for (const char *key : {"employee_code", "department"})
            if (const QString v = person_name::text(employee.value(QLatin1String(key))); !v.isEmpty())
                sub << v;
        sub << QStringLiteral("Employee Documents");
        if (QLabel *s = m_scaffold->subtitleLabel())
            s->setText(sub.join(QStringLiteral(" · ")));
        stats << WfStat{QString::number(vault::objects(*m_payload, QStringLiteral("documents")).size()),
                        QStringLiteral("on file"), {}};
        if (const int open = withOpenCorrection(*m_payload); open > 0)
            stats << WfStat{QString::number(open), QStringLiteral("correction pending"),
                            QColor::fromRgba(kVaultWarnTint)};
    }
    m_scaffold->setStats(stats);
    if (!m_payload && m_loading) {
        m_body->addWidget(new WfSkeletonList(4, 110), 1);
        return;
    }
    if (!m_payload) {
        auto *e = new WfError(m_error.value_or(QStringLiteral("Could not load")), [this] { detach(load()); });
        e->setObjectName(QStringLiteral("documentsDetailError"));
        m_body->addWidget(e, 1);
        return;
    }
    m_body->addWidget(m_board, 1);
    m_board->show();
}
