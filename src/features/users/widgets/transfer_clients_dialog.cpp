#include "features/users/widgets/transfer_clients_dialog.h"
#include "core/widgets/control_look.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/net/record_path.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/users/widgets/users_look.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>
#include <qcoro/qcorosignal.h>

namespace {

constexpr qint64 kStay = -1;
constexpr int kBodyWidth = 440;

QList<QJsonObject> objects(const std::optional<QJsonObject> &preview, const QString &key)
{
    QList<QJsonObject> out;
    if (!preview)
        return out;
    for (const QJsonValue &v : json::array(*preview, key))
        if (v.isObject())
            out << v.toObject();
    return out;
}

QLabel *wrapped(const QString &text, QRgb color, const QString &objectName, qreal size = 13)
{
    QLabel *l = hr_look::label(text, size, color);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    return l;
}

// The preview with its unreadable roles (no "field") and candidates (no readable id) left out;
// throws when the answer is not a preview at all.
QJsonObject readPreview(const QJsonObject &answer, int &skipped)
{
    const QJsonValue roles = answer.value(QStringLiteral("roles"));
    const QJsonValue candidates = answer.value(QStringLiteral("candidates"));
    if (!roles.isArray() || (!candidates.isArray() && !candidates.isUndefined()) ||
        (candidates.isUndefined() && !roles.toArray().isEmpty()))
        throw AppError(QStringLiteral("The transfer preview could not be read."));
    QJsonArray keptRoles;
    for (const QJsonValue &v : roles.toArray()) {
        const QJsonValue field = v.toObject().value(QStringLiteral("field"));
        if (v.isObject() && field.isString() && !field.toString().trimmed().isEmpty())
            keptRoles.append(v);
        else
            ++skipped;
    }
    QJsonArray keptCandidates;
    for (const QJsonValue &v : candidates.toArray()) {
        if (v.isObject() && net::readRecordId(v.toObject().value(QStringLiteral("id"))))
            keptCandidates.append(v);
        else
            ++skipped;
    }
    QJsonObject out = answer;
    out.insert(QStringLiteral("roles"), keptRoles);
    out.insert(QStringLiteral("candidates"), keptCandidates);
    return out;
}

} // namespace

QString transferCountText(qint64 clients, qint64 associates)
{
    QStringList parts;
    if (clients > 0)
        parts << QString::number(clients) +
                     (clients == 1 ? QStringLiteral(" client") : QStringLiteral(" clients"));
    if (associates > 0)
        parts << QString::number(associates) + (associates == 1 ? QStringLiteral(" associate")
                                                                : QStringLiteral(" associates"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

TransferClientsDialog::TransferClientsDialog(const UserManagementService &service, qint64 userId,
                                             const QString &displayName,
                                             std::optional<QJsonObject> preview,
                                             const QString &intro, QWidget *parent)
    : QDialog(parent), m_service(service), m_userId(userId), m_name(displayName), m_intro(intro),
      m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("transferClientsDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 14);
    column->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->addWidget(
        hr_look::iconLabel(QStringLiteral("swap_horiz"), 24, users_look::color(users_look::brand)));
    auto *titles = new QVBoxLayout;
    titles->addWidget(
        hr_look::label(QStringLiteral("Transfer clients"), 17, users_look::ink, theme::weightBold));
    titles->addWidget(hr_look::label(QStringLiteral("from ") + m_name, 12.5, users_look::muted));
    head->addLayout(titles, 1);
    column->addLayout(head);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(kBodyWidth + 16);
    m_scroll = scroll;
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 8, 0);
    m_bodyLayout->setSpacing(10);
    scroll->setWidget(m_body);
    m_state = new LoadedStateView(scroll);
    m_state->setObjectName(QStringLiteral("transferState"));
    m_state->setMinimumWidth(kBodyWidth + 16);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    column->addWidget(m_state, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Close"));
    m_close->setObjectName(QStringLiteral("transferClose"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    m_transfer = new QPushButton(QStringLiteral("Transfer"));
    m_transfer->setObjectName(QStringLiteral("transferSubmit"));
    m_transfer->setStyleSheet(hr_look::primaryButtonSheet(users_look::color(users_look::brand)));
    connect(m_transfer, &QPushButton::clicked, this, [this] { detach(submit()); });
    buttons->addWidget(m_close);
    buttons->addWidget(m_transfer);
    column->addLayout(buttons);

    m_send = new send::SendGuard(this, {QStringLiteral("the transfer"), QStringLiteral("made")});
    m_send->addControls({m_close, m_transfer, m_body});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        m_error = text;
        render();
    });
    connect(m_send, &send::SendGuard::busyChanged, this, [this] { render(); });

    if (std::optional<QJsonObject> given = std::exchange(m_preview, std::nullopt))
        takePreview(m_state->begin(), *given);
    else
        detach(load());
}

QCoro::Task<std::optional<QJsonObject>>
TransferClientsDialog::ask(QWidget *context, const UserManagementService &service, qint64 userId,
                           QString displayName, std::optional<QJsonObject> preview, QString intro)
{
    QPointer<TransferClientsDialog> dialog =
        new TransferClientsDialog(service, userId, displayName, std::move(preview), intro, context);
    DialogBackdropOptions backdrop;
    backdrop.dismissOnBackdrop = false;
    DialogBackdrop::setOptions(dialog, backdrop);
    DialogBackdrop::present(dialog, context);
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<QJsonObject> result = dialog->result();
    dialog->deleteLater();
    co_return result;
}

QCoro::Task<> TransferClientsDialog::load()
{
    QPointer<TransferClientsDialog> self(this);
    const int loadId = m_state->begin();
    m_preview.reset();
    render();
    try {
        const QJsonObject preview = co_await m_service.getTransferPreview(m_userId);
        if (!self || !m_state->isCurrent(loadId))
            co_return;
        takePreview(loadId, preview);
    } catch (const AppError &e) {
        if (!self)
            co_return;
        m_state->fail(loadId, AppError::userText(e.message()));
    } catch (const std::exception &e) {
        if (self)
            m_state->fail(loadId, e);
    }
}

void TransferClientsDialog::takePreview(int load, const QJsonObject &preview)
{
    int skipped = 0;
    try {
        m_preview = readPreview(preview, skipped);
    } catch (const AppError &e) {
        m_preview.reset();
        render();
        m_state->fail(load, AppError::userText(e.message()));
        return;
    }
    m_error.reset();
    render();
    m_state->succeed(load, 1, skipped);
}

bool TransferClientsDialog::hasWork() const
{
    return !objects(m_preview, QStringLiteral("roles")).isEmpty() &&
           !objects(m_preview, QStringLiteral("candidates")).isEmpty();
}

void TransferClientsDialog::pickRole(const QString &field, std::optional<qint64> person)
{
    if (person)
        m_assignments.insert(field, *person);
    else
        m_assignments.remove(field);
    const QList<QJsonObject> roles = objects(m_preview, QStringLiteral("roles"));
    std::optional<qint64> same;
    bool all = !roles.isEmpty();
    for (const QJsonObject &role : roles) {
        const QString f = json::text(role, QStringLiteral("field"));
        if (!m_assignments.contains(f) || (same && *same != m_assignments.value(f))) {
            all = false;
            break;
        }
        same = m_assignments.value(f);
    }
    m_everyone = all ? same : std::nullopt;
    render();
}

void TransferClientsDialog::pickEveryone(std::optional<qint64> person)
{
    m_everyone = person;
    m_assignments.clear();
    if (person)
        for (const QJsonObject &role : objects(m_preview, QStringLiteral("roles")))
            m_assignments.insert(json::text(role, QStringLiteral("field")), *person);
    render();
}

QCoro::Task<send::Outcome> TransferClientsDialog::sendTransfer(UserManagementService service,
                                                               QHash<QString, qint64> assignments,
                                                               qint64 userId, QString key)
{
    const QJsonObject answer = co_await service.transferClients(assignments, userId, key);
    co_return send::Outcome::done(answer);
}

QCoro::Task<send::CheckResult> TransferClientsDialog::checkMoved(QHash<QString, qint64> assignments)
{
    const QList<QJsonObject> before = objects(m_preview, QStringLiteral("roles"));
    const QJsonObject now = co_await m_service.getTransferPreview(m_userId);
    qint64 clients = 0;
    qint64 associates = 0;
    for (const QJsonObject &role : before) {
        const QString field = json::text(role, QStringLiteral("field"));
        if (!assignments.contains(field))
            continue;
        for (const QJsonObject &left : objects(now, QStringLiteral("roles"))) {
            if (json::text(left, QStringLiteral("field")) == field &&
                json::integer(left, QStringLiteral("clients")) +
                        json::integer(left, QStringLiteral("associates")) >
                    0)
                co_return send::CheckResult::notFound();
        }
        clients += json::integer(role, QStringLiteral("clients"));
        associates += json::integer(role, QStringLiteral("associates"));
    }
    const QJsonObject moved{{QStringLiteral("clients"), clients},
                            {QStringLiteral("associates"), associates}};
    co_return send::CheckResult::found(moved);
}

QCoro::Task<> TransferClientsDialog::submit()
{
    if (m_send->isBusy() || m_assignments.isEmpty())
        co_return;
    m_error.reset();
    QPointer<TransferClientsDialog> self(this);
    const QHash<QString, qint64> assignments = m_assignments;
    QJsonObject body;
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it)
        body.insert(it.key(), it.value());
    const UserManagementService service = m_service;
    const qint64 userId = m_userId;
    const send::SendStep step = [service, assignments, userId](QString key) {
        return sendTransfer(service, assignments, userId, key);
    };
    const send::CheckStep check = [this, assignments] { return checkMoved(assignments); };
    const send::Outcome outcome = co_await m_send->run(send::fingerprint(body), step, check);
    if (!self)
        co_return;
    if (outcome.ok()) {
        m_result = outcome.reply;
        accept();
        co_return;
    }
    render();
}

QWidget *TransferClientsDialog::personPicker(const QString &objectName, const QString &placeholder,
                                             const QString &label, std::optional<qint64> value,
                                             std::function<void(std::optional<qint64>)> onPick)
{
    auto *d = new SearchableDropdown;
    d->setObjectName(objectName);
    QList<DropdownItem> items{
        {QVariant::fromValue(kStay), QStringLiteral("Don't move -- stays with ") + m_name, {}, {}}};
    QHash<qint64, QString> keywords;
    for (const QJsonObject &c : objects(m_preview, QStringLiteral("candidates"))) {
        const qint64 id = json::integer(c, QStringLiteral("id"));
        items << DropdownItem{
            QVariant::fromValue(id), json::text(c, QStringLiteral("name")), {}, {}};
        keywords.insert(id, json::text(c, QStringLiteral("login_id")) + QLatin1Char(' ') +
                                json::text(c, QStringLiteral("role_name")));
    }
    d->setItems(items);
    d->setItemKeywords([keywords](const QVariant &v) { return keywords.value(v.toLongLong()); });
    d->setCaption(label);
    d->setLabel(label);
    d->setHint(placeholder);
    d->setSearchHint(QStringLiteral("Search people"));
    d->setExpanded(true);
    d->setValue(value ? QVariant::fromValue(*value) : QVariant());
    d->setEnabled(!m_send || !m_send->isBusy());
    connect(d, &SearchableDropdown::changed, this, [onPick](const QVariant &v) {
        const qint64 id = v.isValid() ? v.toLongLong() : kStay;
        onPick(id == kStay ? std::nullopt : std::optional<qint64>(id));
    });
    return d;
}

QWidget *TransferClientsDialog::roleCard(const QJsonObject &role)
{
    const QString field = json::text(role, QStringLiteral("field"));
    const QString label = json::text(role, QStringLiteral("label"));
    const qint64 clients = json::integer(role, QStringLiteral("clients"));
    const qint64 associates = json::integer(role, QStringLiteral("associates"));
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("transferRole_") + field);
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(12, 10, 12, 10);
    auto *top = new QHBoxLayout;
    top->addWidget(hr_look::label(label, 13.5, users_look::ink, theme::weightBold), 1);
    top->addWidget(hr_look::label(transferCountText(clients, associates), 12, users_look::muted));
    v->addLayout(top);
    QStringList sample;
    for (const QJsonValue &s : json::array(role, QStringLiteral("sample")))
        sample << json::text(s);
    if (!sample.isEmpty()) {
        QString line = sample.join(QStringLiteral(", "));
        const qint64 left = clients + associates - sample.size();
        if (left > 0)
            line += QStringLiteral(" +%1 more").arg(left);
        QLabel *l = wrapped(line, users_look::muted, QStringLiteral("transferSample"), 12);
        l->setMaximumHeight(l->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(l);
    }
    const std::optional<qint64> chosen = m_assignments.contains(field)
                                             ? std::optional<qint64>(m_assignments.value(field))
                                             : std::nullopt;
    v->addWidget(personPicker(QStringLiteral("transferPick_") + field, QStringLiteral("Not moving"),
                              QStringLiteral("New ") + label, chosen,
                              [this, field](std::optional<qint64> p) { pickRole(field, p); }));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(hr_look::boxSheet(controls::selfSelector(card),
                                          users_look::color(hr_look::white),
                                          users_look::color(users_look::rule), 1, 12));
    return card;
}

void TransferClientsDialog::render()
{
    clearLayout(m_bodyLayout, LayoutClear::DeleteLater);
    const QList<QJsonObject> roles = objects(m_preview, QStringLiteral("roles"));
    const QList<QJsonObject> candidates = objects(m_preview, QStringLiteral("candidates"));
    // Room for the role pickers; a one-line answer keeps the dialog to its text.
    m_scroll->setMinimumHeight(hasWork() ? 360 : 0);
    if (!m_preview) {
        // Loading or failed: the state block shows which.
    } else if (roles.isEmpty()) {
        m_bodyLayout->addWidget(wrapped(
            m_name + QStringLiteral(" isn't the RM, Service Manager, Account Manager, Reactivation "
                                    "Executive or Sales Manager of any client or associate. "
                                    "Nothing to transfer."),
            users_look::ink, QStringLiteral("transferNothing")));
    } else if (candidates.isEmpty()) {
        m_bodyLayout->addWidget(wrapped(QStringLiteral("There's no active CRM user to hand these "
                                                       "to. Create or activate one first."),
                                        users_look::ink, QStringLiteral("transferNoCandidates")));
    } else {
        const QString intro =
            !m_intro.isEmpty()
                ? m_intro
                : m_name + QStringLiteral(" looks after ") +
                      transferCountText(
                          json::integer(*m_preview, QStringLiteral("total_clients")),
                          json::integer(*m_preview, QStringLiteral("total_associates"))) +
                      QStringLiteral(". Pick who takes over each role -- a role left blank stays "
                                     "with them.");
        m_bodyLayout->addWidget(wrapped(intro, users_look::ink, QStringLiteral("transferIntro")));
        if (roles.size() > 1)
            m_bodyLayout->addWidget(personPicker(
                QStringLiteral("transferEveryone"), QStringLiteral("Pick one person for all"),
                QStringLiteral("Same person for every role"), m_everyone,
                [this](std::optional<qint64> p) { pickEveryone(p); }));
        for (const QJsonObject &role : roles)
            m_bodyLayout->addWidget(roleCard(role));
        if (m_error)
            m_bodyLayout->addWidget(
                wrapped(*m_error, users_look::danger, QStringLiteral("transferError")));
    }
    m_bodyLayout->addStretch(1);

    const bool work = m_preview && hasWork();
    m_close->setText(work ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    const bool busy = m_send && m_send->isBusy();
    m_transfer->setVisible(work);
    if (!busy)
        m_transfer->setEnabled(!m_assignments.isEmpty());
    m_transfer->setText(busy ? QStringLiteral("Transferring…") : QStringLiteral("Transfer"));
}
