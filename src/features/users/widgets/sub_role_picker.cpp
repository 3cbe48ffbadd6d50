#include "features/users/widgets/sub_role_picker.h"

#include "core/async.h"
#include "core/json.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/users/models/create_user_controller.h"
#include "features/users/widgets/create_user_bits.h"
#include "features/users/widgets/name_entry_dialog.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QToolButton>

SubRolePicker::SubRolePicker(CreateUserController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("subRolePicker"));
    m_stack = new QStackedLayout(this);
    m_dropdown = new SearchableDropdown;
    m_dropdown->setObjectName(QStringLiteral("subRoleDropdown"));
    m_dropdown->setCaption(QStringLiteral("Sub-role (optional)"));
    m_dropdown->setLabel(QStringLiteral("Sub-role"));
    m_dropdown->setExpanded(true);
    DropdownSuffix suffix;
    suffix.clearable = true;
    suffix.clearTooltip = QStringLiteral("Clear");
    m_dropdown->setSuffix(suffix);
    QHBoxLayout *h =
        create_user_bits::pickerRow(m_stack, m_dropdown, this, [this](std::optional<qint64> id) {
            m_controller->setSubRole(id);
        });
    QToolButton *add = create_user_bits::iconAction(
        QStringLiteral("add"), QStringLiteral("New sub-role"), [this] { detach(showAddDialog()); });
    add->setObjectName(QStringLiteral("subRoleNew"));
    h->addWidget(add, 0, Qt::AlignBottom);
    connect(m_controller, &CreateUserController::changed, this, &SubRolePicker::refresh);
    refresh();
}

void SubRolePicker::refresh()
{
    m_stack->setCurrentIndex(m_controller->subRolesLoading() ? 0 : 1);
    QList<DropdownItem> items;
    for (const QJsonObject &r : m_controller->subRoles())
        items << DropdownItem{QVariant::fromValue(json::integer(r, QStringLiteral("id"))),
                              json::text(r, QStringLiteral("name")),
                              {},
                              {}};
    m_dropdown->setItems(items);
    m_dropdown->setSearchHint(items.isEmpty() ? QStringLiteral("No sub-roles yet -- add one")
                                              : QStringLiteral("e.g. Equity, Mutual Funds"));
    const auto id = m_controller->subRoleId();
    m_dropdown->setValue(id ? QVariant::fromValue(*id) : QVariant());
    if (m_dialog)
        m_dialog->setBusy(m_controller->creatingSubRole());
}

QCoro::Task<> SubRolePicker::showAddDialog()
{
    NameEntryDialog::Options o;
    o.objectName = QStringLiteral("subRoleNameDialog");
    o.title = QStringLiteral("New sub-role");
    o.label = QStringLiteral("Sub-role name");
    o.hint = QStringLiteral("e.g. Equity");
    o.icon = QStringLiteral("account_tree");
    o.actionText = QStringLiteral("Create");
    QPointer<CreateUserController> controller(m_controller);
    o.action = [controller](QString name) -> QCoro::Task<bool> {
        if (!controller)
            co_return false;
        co_return co_await controller->createSubRole(name);
    };
    QPointer<SubRolePicker> self(this);
    // A named argument: GCC 12 destroys a temporary passed to a coroutine twice.
    std::function<void(NameEntryDialog *)> onShown = [self](NameEntryDialog *dialog) {
        if (self)
            self->m_dialog = dialog;
    };
    co_await NameEntryDialog::ask(this, std::move(o), std::move(onShown));
}
