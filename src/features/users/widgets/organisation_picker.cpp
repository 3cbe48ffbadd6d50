#include "features/users/widgets/organisation_picker.h"

#include "core/async.h"
#include "core/json.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/users/models/create_user_controller.h"
#include "features/users/services/create_user_service.h"
#include "features/users/widgets/create_user_bits.h"
#include "features/users/widgets/name_entry_dialog.h"
#include "features/users/widgets/organisation_delete_dialog.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QToolButton>

OrganisationPicker::OrganisationPicker(CreateUserController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("organisationPicker"));
    m_stack = new QStackedLayout(this);
    m_dropdown = new SearchableDropdown;
    m_dropdown->setObjectName(QStringLiteral("orgDropdown"));
    m_dropdown->setCaption(QStringLiteral("Organisation *"));
    m_dropdown->setLabel(QStringLiteral("Organisation"));
    m_dropdown->setSearchHint(QStringLiteral("Select organisation"));
    m_dropdown->setExpanded(true);
    QHBoxLayout *h =
        create_user_bits::pickerRow(m_stack, m_dropdown, this, [this](std::optional<qint64> id) {
            m_controller->setOrganisation(id);
        });
    QToolButton *add =
        create_user_bits::iconAction(QStringLiteral("add"), QStringLiteral("New organisation"),
                                     [this] { detach(showNameDialog(std::nullopt)); });
    add->setObjectName(QStringLiteral("orgNew"));
    m_rename =
        create_user_bits::iconAction(QStringLiteral("edit"), QStringLiteral("Rename"), [this] {
            if (const auto org = chosen())
                detach(showNameDialog(*org));
        });
    m_rename->setObjectName(QStringLiteral("orgRename"));
    m_delete = create_user_bits::iconAction(
        QStringLiteral("delete"), QStringLiteral("Delete"),
        [this] {
            if (const auto org = chosen())
                detach(confirmDelete(*org));
        },
        users_look::color(users_look::danger));
    m_delete->setObjectName(QStringLiteral("orgDelete"));
    for (QToolButton *b : {add, m_rename, m_delete})
        h->addWidget(b, 0, Qt::AlignBottom);
    connect(m_controller, &CreateUserController::changed, this, &OrganisationPicker::refresh);
    refresh();
}

QString OrganisationPicker::itemText(const QJsonObject &organisation)
{
    QString text = json::text(organisation, QStringLiteral("name"));
    const QString code = json::text(organisation, QStringLiteral("code"));
    if (!code.isEmpty())
        text += QStringLiteral("  (") + code + QLatin1Char(')');
    return text;
}

std::optional<QJsonObject> OrganisationPicker::chosen() const
{
    const auto id = m_controller->organisationId();
    if (!id)
        return std::nullopt;
    for (const QJsonObject &o : m_controller->organisations())
        if (json::optInteger(o, QStringLiteral("id")) == id)
            return o;
    return std::nullopt;
}

void OrganisationPicker::refresh()
{
    m_stack->setCurrentIndex(m_controller->organisationsLoading() ? 0 : 1);
    QList<DropdownItem> items;
    for (const QJsonObject &o : m_controller->organisations())
        items << DropdownItem{
            QVariant::fromValue(json::integer(o, QStringLiteral("id"))), itemText(o), {}, {}};
    m_dropdown->setItems(items);
    const auto id = m_controller->organisationId();
    m_dropdown->setValue(id ? QVariant::fromValue(*id) : QVariant());
    const bool found = chosen().has_value();
    create_user_bits::setIconActionEnabled(m_rename, found);
    create_user_bits::setIconActionEnabled(m_delete, found);
    if (m_dialog)
        m_dialog->setBusy(m_controller->creatingOrganisation() ||
                          m_controller->savingOrganisation());
}

QCoro::Task<> OrganisationPicker::showNameDialog(std::optional<QJsonObject> existing)
{
    NameEntryDialog::Options o;
    o.objectName = QStringLiteral("organisationNameDialog");
    o.title = existing ? QStringLiteral("Rename organisation") : QStringLiteral("New organisation");
    o.label = QStringLiteral("Organisation name");
    o.icon = QStringLiteral("business");
    o.initial = existing ? json::text(*existing, QStringLiteral("name")) : QString();
    o.actionText = existing ? QStringLiteral("Save") : QStringLiteral("Create");
    QPointer<CreateUserController> controller(m_controller);
    if (existing) {
        const qint64 id = json::integer(*existing, QStringLiteral("id"));
        o.action = [controller, id](QString name) -> QCoro::Task<bool> {
            if (!controller)
                co_return false;
            co_return co_await controller->updateOrganisation(id, name);
        };
    } else {
        o.action = [controller](QString name) -> QCoro::Task<bool> {
            if (!controller)
                co_return false;
            const auto id = co_await controller->createOrganisation(name);
            co_return id.has_value();
        };
    }
    QPointer<OrganisationPicker> self(this);
    // A named argument: GCC 12 destroys a temporary passed to a coroutine twice.
    std::function<void(NameEntryDialog *)> onShown = [self](NameEntryDialog *dialog) {
        if (self)
            self->m_dialog = dialog;
    };
    co_await NameEntryDialog::ask(this, std::move(o), std::move(onShown));
}

QCoro::Task<> OrganisationPicker::confirmDelete(QJsonObject organisation)
{
    const auto id = json::optInteger(organisation, QStringLiteral("id"));
    if (!id)
        co_return;
    QList<QJsonObject> others;
    for (const QJsonObject &o : m_controller->organisations())
        if (json::optInteger(o, QStringLiteral("id")) != id)
            others << o;
    const qint64 orgId = *id;
    QPointer<CreateUserController> controller(m_controller);
    OrgPeopleLoader fetchUsers = [orgId]() {
        return CreateUserService::fetchOrganisationUsers(orgId);
    };
    const auto choice = co_await organisation_delete_dialog::showOrganisationDeleteDialog(
        this, std::move(fetchUsers), organisation, others);
    if (!choice || !controller)
        co_return;
    co_await controller->deleteOrganisation(orgId, choice->targetId);
}
