#include "features/users/widgets/edit_user_dialog.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/role_helper.h"
#include "core/theme/icons.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/route_gate.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/section_card.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/services/role_service.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/users/widgets/permission_access_look.h"
#include "features/users/widgets/permission_access_panel.h"
#include "features/users/widgets/reporting_line_picker.h"
#include "features/users/widgets/user_ui.h"
#include "features/users/widgets/users_look.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace {

constexpr int kTallest = 860;

const QStringList kPortals{QStringLiteral("LMS"), QStringLiteral("CRM"), QStringLiteral("HRMS")};
// The order of the permission tabs and of the rebase.
const QStringList kPermissionPortals{QStringLiteral("HRMS"), QStringLiteral("CRM"),
                                     QStringLiteral("LMS")};

QSet<QString> editTextSet(const QJsonValue &list)
{
    QSet<QString> out;
    for (const QJsonValue &v : list.toArray())
        if (!v.isNull() && !v.isUndefined())
            out.insert(json::text(v));
    return out;
}

QSet<QString> editCatalogueCodes(const QJsonArray &catalogue)
{
    QSet<QString> out;
    for (const QJsonValue &v : catalogue)
        if (v.isObject())
            out.insert(json::text(v.toObject().value(QStringLiteral("code"))));
    return out;
}

QStringList editSorted(const QSet<QString> &codes)
{
    QStringList out(codes.cbegin(), codes.cend());
    out.sort();
    return out;
}

// The objects of a list; with an id key, only those with a readable id. The rest are counted.
QList<QJsonObject> objectList(const QJsonObject &o, const QString &key, int &skipped,
                              const QString &idKey = QStringLiteral("id"))
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : json::array(o, key)) {
        if (v.isObject() && (idKey.isEmpty() || net::readRecordId(v.toObject().value(idKey))))
            out << v.toObject();
        else
            ++skipped;
    }
    return out;
}

std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    const QString t = json::text(v);
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QLabel *note(const QString &text, const QString &objectName = {})
{
    QLabel *l = hr_look::label(text, 12, users_look::muted);
    l->setWordWrap(true);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

QLineEdit *field(const QString &label, const QString &hint, const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    app_input_decoration::appInputDecoration(label, hint).apply(edit);
    return edit;
}

// Two widgets side by side, or one above the other on a narrow screen.
QWidget *pair(QWidget *a, QWidget *b, bool narrow)
{
    auto *row = new QWidget;
    QBoxLayout *l = narrow ? static_cast<QBoxLayout *>(new QVBoxLayout(row))
                           : static_cast<QBoxLayout *>(new QHBoxLayout(row));
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(a, 1);
    l->addWidget(b, 1);
    return row;
}

QCoro::Task<send::Outcome> subRoleSend(QString name)
{
    return send::outcomeOf(HrmsService::createSubRole(name));
}

// After a time-out: a sub-role of that name is listed.
QCoro::Task<send::CheckResult> subRoleListed(QString name)
{
    QCoro::Task<QJsonArray> loading = HrmsService::fetchSubRoles();
    const QJsonArray roles = co_await std::move(loading);
    for (const QJsonValue &v : roles) {
        const QJsonObject role = v.toObject();
        if (json::text(role, QStringLiteral("name")).trimmed().compare(name, Qt::CaseInsensitive) ==
            0)
            co_return send::CheckResult::found(role);
    }
    co_return send::CheckResult::notFound();
}

QCoro::Task<send::Outcome> runSubRole(send::SendGuard *guard, QString name)
{
    const send::SendStep step = [name](QString) { return subRoleSend(name); };
    const send::CheckStep check = [name] { return subRoleListed(name); };
    const QByteArray print = send::fingerprint(name.toUtf8());
    co_return co_await guard->run(print, step, check);
}

} // namespace

EditUserDialog::EditUserDialog(const UserManagementService &service, qint64 userId, AdminSelf self,
                               std::function<void()> afterUpdate, QWidget *parent)
    : QDialog(parent), m_service(service), m_userId(userId), m_self(std::move(self)),
      m_afterUpdate(std::move(afterUpdate)), m_messenger(parent)
{
    setObjectName(QStringLiteral("editUserDialog"));
    const QWidget *window = parent ? parent->window() : nullptr;
    const int width = window ? window->width() : 1000;
    const int height = window ? window->height() : 800;
    setFixedWidth(ResponsiveHelper::dialogWidth(width));
    setMaximumHeight(int(height * 0.9));
    setMinimumHeight(std::min(int(height * 0.9), kTallest));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_formHolder = new QWidget;
    auto *holder = new QVBoxLayout(m_formHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(m_formHolder);
    m_state->setObjectName(QStringLiteral("editUserState"));
    m_state->setMinimumHeight(160);
    m_root->addWidget(m_state, 1);
    // A details load past the time limit ends like a refused one: the dialog closes.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        if (phase != LoadedStateView::Phase::Failed || !m_loading)
            return;
        m_loading = false;
        tell(m_state->message(), true);
        QDialog::reject();
    });
    m_send = new send::SendGuard(this, {QStringLiteral("the user"), QStringLiteral("updated")});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        tell(text, send::toldAsFailure(tone));
    });
    connect(m_send, &send::SendGuard::busyChanged, this, &EditUserDialog::setSaving);
    m_subRoleSend =
        new send::SendGuard(this, {QStringLiteral("the sub-role"), QStringLiteral("created")});
    m_subRoleSend->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        tell(text, send::toldAsFailure(tone));
    });
    detach(load());
}

bool EditUserDialog::isSaving() const
{
    return m_send->isBusy();
}

QCoro::Task<> EditUserDialog::ask(QWidget *context, const UserManagementService &service,
                                  qint64 userId, AdminSelf self, std::function<void()> afterUpdate)
{
    QPointer<EditUserDialog> dialog =
        new EditUserDialog(service, userId, std::move(self), std::move(afterUpdate), context);
    DialogBackdropOptions backdrop;
    backdrop.dismissOnBackdrop = false;
    DialogBackdrop::setOptions(dialog, backdrop);
    DialogBackdrop::present(dialog, context);
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
}

void EditUserDialog::reject()
{
    if (m_send->isBusy())
        return;
    if (!m_leave) {
        QDialog::reject();
        return;
    }
    QPointer<EditUserDialog> self(this);
    m_leave->leave([self] {
        if (self)
            self->QDialog::reject();
    });
}

void EditUserDialog::markChanged()
{
    if (m_leave)
        m_leave->markDirty();
}

QCoro::Task<> EditUserDialog::load()
{
    QPointer<EditUserDialog> self(this);
    const int loadId = m_state->begin();
    try {
        const QJsonObject details = co_await m_service.getUserDetails(m_userId);
        if (!self || !m_state->isCurrent(loadId))
            co_return;
        const int skipped = fill(details);
        m_loading = false;
        buildForm();
        m_state->succeed(loadId, 1, skipped);
        for (const QString &portal : QStringList(m_portals))
            detach(loadPermissionCatalog(portal));
    } catch (const AppError &e) {
        if (!self || !m_state->isCurrent(loadId))
            co_return;
        m_loading = false;
        m_state->fail(loadId, e.message());
        tell(e.message(), true);
        QDialog::reject();
    }
}

int EditUserDialog::fill(const QJsonObject &details)
{
    int skipped = 0;
    const QJsonObject user = json::object(details, QStringLiteral("user"));
    const QJsonObject drops = json::object(details, QStringLiteral("dropdowns"));
    m_username = json::text(user, QStringLiteral("username"));
    m_portals.clear();
    for (const QJsonValue &p : json::array(user, QStringLiteral("allowed_portals")))
        if (!m_portals.contains(json::text(p)))
            m_portals << json::text(p);
    m_organisation = json::optInteger(user, QStringLiteral("organisation"));
    m_active = json::boolean(user, QStringLiteral("is_active"), true);
    m_level = optText(user, QStringLiteral("level"));
    m_managedProduct = optText(user, QStringLiteral("managed_product"));
    m_department = json::optInteger(user, QStringLiteral("department"));
    m_designation = json::optInteger(user, QStringLiteral("designation"));
    m_subRole = json::optInteger(user, QStringLiteral("sub_role"));
    m_otherDepartments.clear();
    for (const QJsonValue &d : json::array(user, QStringLiteral("additional_departments")))
        if (const auto id = json::optInteger(d))
            m_otherDepartments << *id;
    m_dataScopes = json::array(user, QStringLiteral("data_scopes"));
    m_crmRoles =
        RoleHelper::sortByLadder(objectList(drops, QStringLiteral("crm_roles"), skipped));
    m_organisations = objectList(drops, QStringLiteral("organisations"), skipped);
    m_managedProducts = objectList(drops, QStringLiteral("managed_products"), skipped, {});
    m_managers = objectList(drops, QStringLiteral("managers"), skipped);
    m_hrmsRoles = objectList(drops, QStringLiteral("hrms_roles"), skipped);
    m_lmsRoles = objectList(drops, QStringLiteral("lms_permission_roles"), skipped, {});
    m_subRoles = objectList(drops, QStringLiteral("sub_roles"), skipped);
    m_departments = objectList(drops, QStringLiteral("departments"), skipped);
    m_designations = objectList(drops, QStringLiteral("designations"), skipped);
    m_canEditPermissions.clear();
    const QJsonObject canEdit = json::object(details, QStringLiteral("can_edit_permissions"));
    for (auto it = canEdit.constBegin(); it != canEdit.constEnd(); ++it)
        m_canEditPermissions.insert(it.key(), it.value().isBool() && it.value().toBool());
    m_extraPermissions = editTextSet(user.value(QStringLiteral("extra_permissions")));
    m_revokedPermissions = editTextSet(user.value(QStringLiteral("revoked_permissions")));
    const auto line = ReportingLinePicker::split(
        m_level, json::optInteger(user, QStringLiteral("reports_to")), m_managers);
    m_managerId = line.first;
    m_officerId = line.second;
    m_loadedFullName = json::text(user, QStringLiteral("full_name"));
    return skipped;
}

void EditUserDialog::buildForm()
{
    QWidget *head = header();
    m_root->insertWidget(0, head);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("editUserBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(18, 12, 18, 12);
    v->setSpacing(14);
    v->addWidget(profileSection());
    v->addWidget(portalSection());
    v->addWidget(rolesSection());
    v->addWidget(permissionsSection());
    v->addWidget(passwordSection());
    v->addStretch(1);
    scroll->setWidget(body);
    m_formHolder->layout()->addWidget(scroll);
    QWidget *foot = footer();
    m_root->addWidget(foot);
    for (QWidget *part : {head, static_cast<QWidget *>(scroll), foot})
        part->show();
    m_leave = new LeaveGuard(this);
    UserUi::watchForm(m_leave, this);
    m_send->addControls({m_save, m_cancel, m_close});
    refreshHeader();
    adjustSize();
}

QString EditUserDialog::selfName() const
{
    const QString name = m_fullName ? m_fullName->text().trimmed() : m_loadedFullName.trimmed();
    return name.isEmpty() ? m_username : name;
}

QWidget *EditUserDialog::header()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("editUserHeader"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(18, 14, 12, 10);
    h->setSpacing(12);
    m_headerInitials =
        hr_look::label(QString(), 15, users_look::color(hr_look::white), theme::weightBold);
    m_headerInitials->setObjectName(QStringLiteral("editUserInitials"));
    m_headerInitials->setFixedSize(44, 44);
    m_headerInitials->setAlignment(Qt::AlignCenter);
    m_headerInitials->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; border-radius: 22px; }")
            .arg(users_look::color(users_look::brand).name()));
    h->addWidget(m_headerInitials);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(hr_look::label(QStringLiteral("Edit User"), 11, users_look::muted));
    m_headerName = hr_look::label(QString(), 16, users_look::ink, theme::weightBold);
    m_headerName->setObjectName(QStringLiteral("editUserName"));
    m_headerUsername = hr_look::label(QString(), 12, users_look::muted);
    m_headerUsername->setObjectName(QStringLiteral("editUserUsername"));
    texts->addWidget(m_headerName);
    texts->addWidget(m_headerUsername);
    h->addLayout(texts, 1);
    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("editUserClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &EditUserDialog::reject);
    h->addWidget(m_close, 0, Qt::AlignTop);
    return bar;
}

void EditUserDialog::refreshHeader()
{
    if (!m_headerName)
        return;
    const QString name = selfName();
    m_headerName->setText(name);
    m_headerInitials->setText(UserUi::initials(name));
    const bool full = m_fullName && !m_fullName->text().isEmpty();
    m_headerUsername->setText(m_username);
    m_headerUsername->setVisible(full);
    if (m_reporting) {
        ReportingLinePicker::Inputs in = m_reporting->inputs();
        in.selfName = name;
        m_reporting->setInputs(in);
    }
}

SectionCard *EditUserDialog::profileSection()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setSpacing(10);
    const bool narrow = ResponsiveHelper::isMobile(window() ? window()->width() : width());

    auto *nameBox = new QWidget;
    auto *nv = new QVBoxLayout(nameBox);
    nv->setContentsMargins(0, 0, 0, 0);
    m_fullName = field(QStringLiteral("Full Name"), QStringLiteral("Enter Full Name"),
                       QStringLiteral("editFullName"));
    m_fullName->setText(m_loadedFullName);
    connect(m_fullName, &QLineEdit::textChanged, this, [this] { refreshHeader(); });
    nv->addWidget(m_fullName);
    nv->addWidget(note(QStringLiteral("Shown in RM / Sales / Service / Account Manager lists")));

    auto *userBox = new QWidget;
    auto *uv = new QVBoxLayout(userBox);
    uv->setContentsMargins(0, 0, 0, 0);
    QLineEdit *username =
        field(QStringLiteral("Username"), QString(), QStringLiteral("editUsername"));
    username->setText(m_username);
    username->setReadOnly(true);
    username->setEnabled(false);
    uv->addWidget(username);
    uv->addWidget(note(QStringLiteral("🔒 Login id -- cannot be changed")));
    v->addWidget(pair(nameBox, userBox, narrow));

    auto *org = new SearchableDropdown;
    org->setObjectName(QStringLiteral("editOrganisation"));
    QList<DropdownItem> items;
    for (const QJsonObject &o : m_organisations) {
        const QString code = json::text(o, QStringLiteral("code"));
        QString text = json::text(o, QStringLiteral("name"));
        if (!code.isEmpty())
            text += QStringLiteral("  (") + code + QStringLiteral(")");
        items << DropdownItem{
            QVariant::fromValue(json::integer(o, QStringLiteral("id"))), text, {}, {}};
    }
    org->setItems(items);
    org->setCaption(QStringLiteral("Organisation"));
    org->setLabel(QStringLiteral("Organisation"));
    org->setHint(QStringLiteral("Select organisation"));
    org->setExpanded(true);
    org->setValue(m_organisation ? QVariant::fromValue(*m_organisation) : QVariant());
    connect(org, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        m_organisation = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
    });
    v->addWidget(org);

    auto *activeRow = new QWidget;
    activeRow->setObjectName(QStringLiteral("editActiveRow"));
    activeRow->setAttribute(Qt::WA_StyledBackground);
    auto *ah = new QHBoxLayout(activeRow);
    m_activeSwitch = new QCheckBox;
    m_activeSwitch->setObjectName(QStringLiteral("editActive"));
    m_activeSwitch->setChecked(m_active);
    connect(m_activeSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_active = on;
        refreshActive();
    });
    ah->addWidget(m_activeSwitch);
    auto *at = new QVBoxLayout;
    m_activeTitle = hr_look::label(QString(), 13, users_look::ink, theme::weightSemiBold);
    m_activeTitle->setObjectName(QStringLiteral("editActiveTitle"));
    m_activeText = hr_look::label(QString(), 12, users_look::muted);
    at->addWidget(m_activeTitle);
    at->addWidget(m_activeText);
    ah->addLayout(at, 1);
    v->addWidget(activeRow);
    refreshActive();
    return new SectionCard(QStringLiteral("person"), QStringLiteral("Profile"),
                           users_look::color(users_look::brand), content);
}

void EditUserDialog::refreshActive()
{
    const QColor tint = users_look::color(m_active ? users_look::active : users_look::danger);
    m_activeTitle->setText(m_active ? QStringLiteral("Active User")
                                    : QStringLiteral("Inactive User"));
    m_activeText->setText(m_active ? QStringLiteral("Can sign in to the granted portals")
                                   : QStringLiteral("Sign-in is blocked on every portal"));
    auto *row = m_activeSwitch->parentWidget();
    row->setStyleSheet(hr_look::boxSheet(QStringLiteral("#editActiveRow"),
                                         hr_look::at(tint.rgba(), 0.07),
                                         hr_look::at(tint.rgba(), 0.25), 1, 10));
}

SectionCard *EditUserDialog::portalSection()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->addWidget(note(QStringLiteral("Pick the portals this user may sign in to.")));
    auto *row = new QHBoxLayout;
    const QStringList icons{QStringLiteral("leaderboard"), QStringLiteral("business_center"),
                            QStringLiteral("badge")};
    for (int i = 0; i < kPortals.size(); ++i) {
        const QString portal = kPortals.at(i);
        auto *tile = new QPushButton;
        tile->setObjectName(QStringLiteral("portalTile_") + portal);
        tile->setCheckable(true);
        tile->setMinimumHeight(44);
        tile->setProperty("portalIcon", icons.at(i));
        connect(tile, &QPushButton::clicked, this, [this, portal] { togglePortal(portal); });
        m_portalTiles << tile;
        row->addWidget(tile, 1);
    }
    v->addLayout(row);
    refreshPortals();
    return new SectionCard(QStringLiteral("apps"), QStringLiteral("Portal Access"),
                           users_look::color(users_look::portalCrm), content);
}

void EditUserDialog::refreshPortals()
{
    for (int i = 0; i < m_portalTiles.size(); ++i) {
        const QString portal = kPortals.at(i);
        const bool on = m_portals.contains(portal);
        QPushButton *tile = m_portalTiles.at(i);
        tile->setChecked(on);
        tile->setText(portal + (on ? QStringLiteral("  ✓") : QString()));
        const QColor c = UserUi::portalColor(portal);
        const QColor ink = on ? c : users_look::color(users_look::muted);
        tile->setIcon(icons::icon(tile->property("portalIcon").toString(), ink, 18));
        tile->setStyleSheet(
            hr_look::boxSheet(QStringLiteral("QPushButton"),
                              on ? hr_look::at(c.rgba(), 0.10) : users_look::color(hr_look::white),
                              on ? c : users_look::color(users_look::rule), on ? 1.6 : 1, 12) +
            QStringLiteral(" QPushButton { color: %1; font-weight: 700; }").arg(ink.name()));
    }
}

void EditUserDialog::togglePortal(const QString &portal)
{
    const bool granting = !m_portals.contains(portal);
    if (granting)
        m_portals << portal;
    else
        m_portals.removeAll(portal);
    markChanged();
    refreshPortals();
    refreshRoles();
    refreshPermissions();
    if (granting) {
        QPointer<EditUserDialog> self(this);
        QTimer::singleShot(0, this, [self, portal] {
            if (self)
                detach(self->loadPermissionCatalog(portal));
        });
    }
}

SectionCard *EditUserDialog::rolesSection()
{
    m_roles = new SectionCard(QStringLiteral("badge"), QStringLiteral("Role & Placement"),
                              users_look::color(users_look::active), rolesContent());
    return m_roles;
}

QWidget *EditUserDialog::rolesContent()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setSpacing(8);
    m_reporting = nullptr;
    if (m_portals.isEmpty()) {
        v->addWidget(note(QStringLiteral("Grant a portal above to assign a role."),
                          QStringLiteral("editGrantPortalFirst")));
        return content;
    }
    auto *role = new SearchableDropdown;
    role->setObjectName(QStringLiteral("editRole"));
    QList<DropdownItem> items;
    for (const QString &level : user_admin_rights::levelsOffered(m_self))
        items << DropdownItem{level, RoleHelper::levelLabel(level), {}, {}};
    role->setItems(items);
    role->setCaption(QStringLiteral("Role"));
    role->setLabel(QStringLiteral("Role"));
    role->setHint(QStringLiteral("Select role"));
    role->setExpanded(true);
    role->setValue(m_level ? QVariant(*m_level) : QVariant());
    connect(role, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        setLevel(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    v->addWidget(role);
    v->addWidget(note(QStringLiteral("Same role on HRMS, CRM and LMS.")));

    if (m_level == QStringLiteral("Product Manager")) {
        auto *product = new SearchableDropdown;
        product->setObjectName(QStringLiteral("editProduct"));
        QList<DropdownItem> products;
        for (const QJsonObject &p : m_managedProducts)
            products << DropdownItem{json::text(p, QStringLiteral("value")),
                                     json::text(p, QStringLiteral("label")),
                                     {},
                                     {}};
        product->setItems(products);
        product->setCaption(QStringLiteral("Product"));
        product->setLabel(QStringLiteral("Product"));
        product->setHint(QStringLiteral("Select product"));
        product->setExpanded(true);
        product->setValue(m_managedProduct ? QVariant(*m_managedProduct) : QVariant());
        connect(product, &SearchableDropdown::changed, this, [this](const QVariant &value) {
            m_managedProduct =
                value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        });
        v->addWidget(product);
        v->addWidget(note(QStringLiteral("In LMS they see this product's leads, meetings and "
                                         "follow-ups, company wide. Rights stay a Manager's.")));
    }

    v->addWidget(hr_look::label(QStringLiteral("Reporting line"), 13, users_look::ink,
                                theme::weightSemiBold));
    v->addWidget(note(QStringLiteral("Same manager on HRMS, CRM and LMS.")));
    m_reporting = new ReportingLinePicker;
    ReportingLinePicker::Inputs in;
    in.level = m_level;
    in.people = m_managers;
    in.managerId = m_managerId;
    in.officerId = m_officerId;
    in.selfName = selfName();
    in.selfId = m_userId;
    QPointer<EditUserDialog> self(this);
    in.onChanged = [self](std::optional<qint64> manager, std::optional<qint64> officer) {
        if (!self)
            return;
        self->m_managerId = manager;
        self->m_officerId = officer;
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->refreshRoles();
        });
    };
    m_reporting->setInputs(in);
    v->addWidget(m_reporting);
    addPlacement(v);
    return content;
}

void EditUserDialog::refreshRoles()
{
    if (m_roles)
        m_roles->setChild(rolesContent());
    UserUi::watchForm(m_leave, m_roles);
}

void EditUserDialog::setLevel(const std::optional<QString> &level)
{
    if (level == m_level)
        return;
    // The person's own additions and removals stay on top of the new role's codes.
    QHash<QString, QSet<QString>> oldBase;
    for (const QString &portal : kPermissionPortals)
        oldBase.insert(portal, baseCodes(portal));
    m_level = level;
    markChanged();
    if (m_level != QStringLiteral("Executive"))
        m_officerId.reset();
    for (const QString &portal : kPermissionPortals) {
        const auto it = m_selected.find(portal);
        if (it == m_selected.end())
            continue;
        const QSet<QString> before = oldBase.value(portal);
        const QSet<QString> added = QSet<QString>(*it).subtract(before);
        const QSet<QString> removed = QSet<QString>(before).subtract(*it);
        *it = baseCodes(portal).unite(added).subtract(removed);
    }
    scheduleRolesRefresh();
    refreshPermissions();
}

void EditUserDialog::scheduleRolesRefresh()
{
    QPointer<EditUserDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->refreshRoles();
    });
}

SectionCard *EditUserDialog::passwordSection()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->addWidget(note(QStringLiteral("Fill these in only to set a new password. Left blank, the "
                                     "current one is kept.")));
    const bool narrow = ResponsiveHelper::isMobile(window() ? window()->width() : width());
    m_password =
        field(QStringLiteral("New Password"), QStringLiteral("Leave blank to keep current"),
              QStringLiteral("editPassword"));
    m_confirm = field(QStringLiteral("Confirm Password"),
                      QStringLiteral("Re-enter the new password"), QStringLiteral("editConfirm"));
    for (QLineEdit *e : {m_password, m_confirm})
        e->setEchoMode(QLineEdit::Password);
    m_showPassword = new QToolButton;
    m_showPassword->setObjectName(QStringLiteral("editShowPassword"));
    m_showPassword->setText(QStringLiteral("Show"));
    m_showPassword->setToolTip(QStringLiteral("Show"));
    connect(m_showPassword, &QToolButton::clicked, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        const auto mode = m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal;
        m_password->setEchoMode(mode);
        m_confirm->setEchoMode(mode);
        const QString word = m_passwordHidden ? QStringLiteral("Show") : QStringLiteral("Hide");
        m_showPassword->setText(word);
        m_showPassword->setToolTip(word);
    });
    auto *first = new QWidget;
    auto *fh = new QHBoxLayout(first);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->addWidget(m_password, 1);
    fh->addWidget(m_showPassword);
    v->addWidget(pair(first, m_confirm, narrow));
    return new SectionCard(QStringLiteral("lock"), QStringLiteral("Password"),
                           users_look::color(users_look::danger), content);
}

QWidget *EditUserDialog::footer()
{
    auto *bar = new QWidget;
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(18, 8, 18, 14);
    h->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("editUserCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &EditUserDialog::reject);
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setObjectName(QStringLiteral("editUserSave"));
    m_save->setDefault(true);
    m_save->setStyleSheet(hr_look::primaryButtonSheet(users_look::color(users_look::brand)));
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    h->addWidget(m_cancel);
    h->addWidget(m_save);
    return bar;
}

void EditUserDialog::setSaving(bool saving)
{
    if (!m_save)
        return;
    m_save->setText(saving ? QStringLiteral("Saving…") : QStringLiteral("Save"));
}

void EditUserDialog::tell(const QString &message, bool error)
{
    QWidget *anchor = m_messenger ? m_messenger.data() : static_cast<QWidget *>(this);
    SnackBar::Options o;
    o.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.background = users_look::color(error ? users_look::danger : users_look::active);
    o.foreground = users_look::color(hr_look::white);
    SnackBar::show(anchor, AppError::userText(message), o);
}

std::optional<QString> EditUserDialog::validate() const
{
    const QString password = m_password ? m_password->text().trimmed() : QString();
    const QString confirm = m_confirm ? m_confirm->text().trimmed() : QString();
    if (!password.isEmpty() || !confirm.isEmpty()) {
        if (password != confirm)
            return QStringLiteral("Passwords do not match");
        if (password.size() < 4)
            return QStringLiteral("Password must contain at least 4 characters");
    }
    if (!m_portals.isEmpty() && !m_level)
        return QStringLiteral("Please select a role");
    if (m_level && !user_admin_rights::levelsOffered(m_self).contains(*m_level))
        return QStringLiteral("You can't give a level above your own");
    if (m_level == QStringLiteral("Product Manager") && !m_managedProduct)
        return QStringLiteral("Please select the product");
    if (m_portals.contains(QStringLiteral("HRMS")) && !m_organisation)
        return QStringLiteral("Please select organisation");
    return std::nullopt;
}

std::optional<qint64> EditUserDialog::derivedCrmRole() const
{
    if (!m_level || !m_portals.contains(QStringLiteral("CRM")))
        return std::nullopt;
    const QString name = RoleHelper::roleLevel(*m_level);
    for (const QJsonObject &role : m_crmRoles)
        if (json::text(role, QStringLiteral("name")) == name)
            return json::optInteger(role, QStringLiteral("id"));
    return std::nullopt;
}

std::optional<qint64> EditUserDialog::derivedTeamLeader() const
{
    if (!m_level || !m_portals.contains(QStringLiteral("LMS")))
        return std::nullopt;
    if (!RoleHelper::isUser(RoleHelper::lmsCodeFor(*m_level)))
        return std::nullopt;
    return m_managerId;
}

UserUpdate EditUserDialog::buildUpdate() const
{
    UserUpdate u;
    u.userId = m_userId;
    u.allowedPortals = m_portals;
    u.fullName = m_fullName ? m_fullName->text().trimmed() : m_loadedFullName.trimmed();
    const QString password = m_password ? m_password->text().trimmed() : QString();
    if (!password.isEmpty())
        u.password = password;
    u.level = m_level;
    if (m_level == QStringLiteral("Product Manager"))
        u.managedProduct = m_managedProduct;
    if (m_level && m_portals.contains(QStringLiteral("LMS")))
        u.lmsRole = RoleHelper::lmsCodeFor(*m_level);
    u.reportsTo = m_officerId ? m_officerId : m_managerId;
    u.department = m_department;
    u.designation = m_designation;
    for (qint64 id : m_otherDepartments)
        if (id != m_department && !u.additionalDepartments.contains(id))
            u.additionalDepartments << id;
    if (m_dataScopesEdited)
        u.dataScopes = m_dataScopes;
    u.organisation = m_organisation;
    u.isActive = m_active;
    u.subRole = m_subRole;
    u.crmRole = derivedCrmRole();
    u.assignedTlId = derivedTeamLeader();
    u.permissions = permissionsPayload();
    return u;
}

QCoro::Task<send::Outcome> EditUserDialog::sendUpdate(UserManagementService service,
                                                      UserUpdate update)
{
    co_await service.updateUser(update);
    co_return send::Outcome::done();
}

QCoro::Task<send::Outcome>
EditUserDialog::runUpdate(send::SendGuard *guard, UserManagementService service, UserUpdate update)
{
    const send::SendStep step = [service, update](QString) { return sendUpdate(service, update); };
    const send::CheckStep check = [service, update] { return checkUpdated(service, update); };
    const QByteArray print = send::fingerprint(UserManagementService::updateBody(update));
    co_return co_await guard->run(print, step, check);
}

QCoro::Task<send::CheckResult> EditUserDialog::checkUpdated(UserManagementService service,
                                                            UserUpdate update)
{
    const QJsonObject details = co_await service.getUserDetails(update.userId);
    const QJsonObject user = json::object(details, QStringLiteral("user"));
    QStringList portals;
    for (const QJsonValue &p : json::array(user, QStringLiteral("allowed_portals")))
        portals << json::text(p);
    portals.sort();
    QStringList sent = update.allowedPortals;
    sent.sort();
    const bool same = json::text(user, QStringLiteral("full_name")).trimmed() == update.fullName &&
                      json::boolean(user, QStringLiteral("is_active"), true) == update.isActive &&
                      optText(user, QStringLiteral("level")) == update.level && portals == sent;
    if (same)
        co_return send::CheckResult::found(user);
    co_return send::CheckResult::notFound();
}

QCoro::Task<> EditUserDialog::save()
{
    if (m_send->isBusy() || m_loading)
        co_return;
    if (const auto failure = validate()) {
        tell(*failure, true);
        co_return;
    }
    QPointer<EditUserDialog> self(this);
    const UserUpdate update = buildUpdate();
    QCoro::Task<send::Outcome> sending = runUpdate(m_send, m_service, update);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !outcome.ok())
        co_return;
    m_leave->markClean();
    if (m_afterUpdate)
        m_afterUpdate();
    accept();
    tell(QStringLiteral("User updated successfully"), false);
}

void EditUserDialog::addPlacement(QVBoxLayout *v)
{
    if (m_portals.contains(QStringLiteral("HRMS"))) {
        auto *department = new SearchableDropdown;
        department->setObjectName(QStringLiteral("editDepartment"));
        QList<DropdownItem> items;
        for (const QJsonObject &d : m_departments)
            items << DropdownItem{QVariant::fromValue(json::integer(d, QStringLiteral("id"))),
                                  json::text(d, QStringLiteral("name")),
                                  {},
                                  {}};
        department->setItems(items);
        department->setCaption(QStringLiteral("Department"));
        department->setLabel(QStringLiteral("Department"));
        department->setHint(QStringLiteral("Select department"));
        department->setExpanded(true);
        department->setValue(m_department ? QVariant::fromValue(*m_department) : QVariant());
        connect(department, &SearchableDropdown::changed, this, [this](const QVariant &value) {
            m_department =
                value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
            if (m_department)
                m_otherDepartments.removeAll(*m_department);
            scheduleRolesRefresh();
        });
        v->addWidget(department);

        v->addWidget(hr_look::label(QStringLiteral("Other departments (optional)"), 12.5,
                                    users_look::ink, theme::weightSemiBold));
        auto *chips = new QWidget;
        auto *ch = new QHBoxLayout(chips);
        ch->setContentsMargins(0, 0, 0, 0);
        ch->setSpacing(6);
        for (const QJsonObject &d : m_departments) {
            const qint64 id = json::integer(d, QStringLiteral("id"));
            if (m_department == id)
                continue;
            auto *chip = new QPushButton(json::text(d, QStringLiteral("name")));
            chip->setObjectName(QStringLiteral("editOtherDepartment_%1").arg(id));
            chip->setCheckable(true);
            chip->setChecked(m_otherDepartments.contains(id));
            chip->setStyleSheet(permission_look::chipSheet(users_look::color(users_look::brand),
                                                           chip->isChecked()));
            connect(chip, &QPushButton::toggled, this, [this, id, chip](bool on) {
                m_otherDepartments.removeAll(id);
                if (on)
                    m_otherDepartments << id;
                chip->setStyleSheet(
                    permission_look::chipSheet(users_look::color(users_look::brand), on));
            });
            ch->addWidget(chip);
        }
        ch->addStretch(1);
        v->addWidget(chips);

        auto *designation = new SearchableDropdown;
        designation->setObjectName(QStringLiteral("editDesignation"));
        QList<DropdownItem> designations;
        for (const QJsonObject &d : m_designations) {
            const qint64 id = json::integer(d, QStringLiteral("id"));
            const bool fits = !m_department ||
                              json::optInteger(d, QStringLiteral("department")) == m_department ||
                              m_designation == id;
            if (fits)
                designations << DropdownItem{
                    QVariant::fromValue(id), json::text(d, QStringLiteral("name")), {}, {}};
        }
        designation->setItems(designations);
        designation->setCaption(QStringLiteral("Designation"));
        designation->setLabel(QStringLiteral("Designation"));
        designation->setHint(QStringLiteral("Select designation"));
        designation->setExpanded(true);
        designation->setValue(m_designation ? QVariant::fromValue(*m_designation) : QVariant());
        connect(designation, &SearchableDropdown::changed, this, [this](const QVariant &value) {
            m_designation =
                value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        });
        v->addWidget(designation);

        auto *subRole = new SearchableDropdown;
        subRole->setObjectName(QStringLiteral("editSubRole"));
        QList<DropdownItem> subRoles;
        for (const QJsonObject &r : m_subRoles)
            subRoles << DropdownItem{QVariant::fromValue(json::integer(r, QStringLiteral("id"))),
                                     json::text(r, QStringLiteral("name")),
                                     {},
                                     {}};
        subRole->setItems(subRoles);
        subRole->setCaption(QStringLiteral("Sub-role (optional)"));
        subRole->setLabel(QStringLiteral("Sub-role"));
        subRole->setHint(m_subRoles.isEmpty() ? QStringLiteral("No sub-roles yet -- add one")
                                              : QStringLiteral("Select sub-role"));
        subRole->setExpanded(true);
        subRole->setValue(m_subRole ? QVariant::fromValue(*m_subRole) : QVariant());
        connect(subRole, &SearchableDropdown::changed, this, [this](const QVariant &value) {
            m_subRole = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
            scheduleRolesRefresh();
        });
        v->addWidget(subRole);
        auto *buttons = new QHBoxLayout;
        QPushButton *add =
            hr_look::textButton(QStringLiteral("Add sub-role"), QStringLiteral("editAddSubRole"),
                                users_look::color(users_look::brand));
        connect(add, &QPushButton::clicked, this, [this] { detach(addSubRole()); });
        m_subRoleSend->addControl(add);
        buttons->addWidget(add);
        if (m_subRole) {
            QPushButton *clear =
                hr_look::textButton(QStringLiteral("Clear"), QStringLiteral("editClearSubRole"),
                                    users_look::color(users_look::muted));
            connect(clear, &QPushButton::clicked, this, [this] {
                m_subRole.reset();
                scheduleRolesRefresh();
            });
            buttons->addWidget(clear);
        }
        buttons->addStretch(1);
        v->addLayout(buttons);
    }
    if (m_portals.contains(QStringLiteral("CRM")) &&
        m_canEditPermissions.value(QStringLiteral("CRM"), false)) {
        const qsizetype rows = m_dataScopes.size();
        const QString text =
            rows == 0 ? QStringLiteral("Data scope -- follows the role")
                      : QStringLiteral("Data scope -- %1 %2")
                            .arg(rows)
                            .arg(rows == 1 ? QStringLiteral("rule") : QStringLiteral("rules"));
        auto *scope = new QPushButton(text);
        scope->setObjectName(QStringLiteral("editDataScope"));
        scope->setStyleSheet(hr_look::secondaryButtonSheet(users_look::color(users_look::brand)));
        route_gate::bind(scope, crm_desk_routes::dataScopes);
        connect(scope, &QPushButton::clicked, this, [this] { detach(openDataScope()); });
        v->addWidget(scope);
    }
}

SectionCard *EditUserDialog::permissionsSection()
{
    m_permissionPanel = new PermissionAccessPanel;
    m_permissionPanel->setObjectName(QStringLiteral("editPermissionPanel"));
    refreshPermissions();
    return new SectionCard(QStringLiteral("admin_panel_settings"),
                           QStringLiteral("Access & permissions"),
                           users_look::color(users_look::brandLight), m_permissionPanel);
}

void EditUserDialog::refreshPermissions()
{
    if (!m_permissionPanel)
        return;
    PermissionAccessPanel::Inputs in;
    for (const QString &portal : kPermissionPortals)
        if (m_portals.contains(portal)) {
            in.portals << portal;
            in.baseline.insert(portal, baseCodes(portal));
        }
    in.catalog = m_catalog;
    in.loadingPortals = m_catalogLoading;
    in.failedPortals = m_catalogErrors;
    in.selected = m_selected;
    in.canEdit = m_canEditPermissions;
    if (m_level)
        in.roleLabel = RoleHelper::levelLabel(m_level);
    in.roleChosen = m_level.has_value();
    QPointer<EditUserDialog> self(this);
    in.onToggle = [self](const QString &portal, const QStringList &codes, bool on) {
        if (!self)
            return;
        QSet<QString> copy = self->m_selected.value(portal);
        for (const QString &code : codes) {
            if (on)
                copy.insert(code);
            else
                copy.remove(code);
        }
        self->m_selected.insert(portal, copy);
        self->markChanged();
        self->refreshPermissions();
    };
    in.mayGrant = [editor = m_self](const QString &portal, const QString &code) {
        return user_admin_rights::mayGrant(editor, portal, code);
    };
    in.onRetry = [self](const QString &portal) {
        if (self)
            detach(self->loadPermissionCatalog(portal));
    };
    in.onReset = [self](const QString &portal) {
        if (!self)
            return;
        self->m_selected.insert(portal, self->baseCodes(portal));
        self->markChanged();
        self->refreshPermissions();
    };
    m_permissionPanel->setInputs(std::move(in));
}

QCoro::Task<> EditUserDialog::loadPermissionCatalog(QString portal)
{
    if (m_catalog.contains(portal) || m_catalogLoading.contains(portal))
        co_return;
    m_catalogLoading.insert(portal);
    m_catalogErrors.remove(portal);
    refreshPermissions();
    QPointer<EditUserDialog> self(this);
    try {
        const QJsonArray catalogue = co_await RoleService::fetchPermissions(portal);
        if (!self)
            co_return;
        m_catalog.insert(portal, catalogue);
        const QSet<QString> codes = editCatalogueCodes(catalogue);
        QSet<QString> selection = baseCodes(portal);
        selection.unite(QSet<QString>(m_extraPermissions).intersect(codes));
        selection.subtract(m_revokedPermissions);
        m_selected.insert(portal, selection);
    } catch (const std::exception &e) {
        // The portal stays out of the update. A refusal means the editor may not see the
        // list: the portal follows the role. Any other failure is told with Retry, never as
        // a portal that follows the role.
        if (!self)
            co_return;
        if (LoadedStateView::statusOf(e) != 403)
            m_catalogErrors.insert(portal, app_messages::describeApiError(e));
    }
    m_catalogLoading.remove(portal);
    refreshPermissions();
}

std::optional<QJsonObject> EditUserDialog::baseRoleFor(const QString &portal) const
{
    if (!m_level)
        return std::nullopt;
    if (portal == u"LMS") {
        const std::optional<QString> code = RoleHelper::lmsCodeFor(*m_level);
        for (const QJsonObject &r : m_lmsRoles)
            if (code && json::text(r, QStringLiteral("default_level")) == *code)
                return r;
        return std::nullopt;
    }
    const QString name = RoleHelper::roleLevel(*m_level);
    const QList<QJsonObject> &roles = portal == u"HRMS" ? m_hrmsRoles : m_crmRoles;
    for (const QJsonObject &r : roles)
        if (json::text(r, QStringLiteral("name")) == name)
            return r;
    return std::nullopt;
}

QSet<QString> EditUserDialog::baseCodes(const QString &portal) const
{
    const auto catalogue = m_catalog.constFind(portal);
    const std::optional<QJsonObject> role = baseRoleFor(portal);
    if (catalogue == m_catalog.constEnd() || !role)
        return {};
    return editTextSet(role->value(QStringLiteral("permissions")))
        .intersect(editCatalogueCodes(*catalogue));
}

QJsonObject EditUserDialog::permissionsPayload() const
{
    QJsonObject out;
    if (!m_level)
        return out;
    for (const QString &portal : m_portals) {
        if (!m_canEditPermissions.value(portal, false) || !m_catalog.contains(portal))
            continue;
        out.insert(portal, QJsonArray::fromStringList(editSorted(m_selected.value(portal))));
    }
    return out;
}

QCoro::Task<> EditUserDialog::addSubRole()
{
    QPointer<QDialog> ask = new QDialog(this);
    ask->setObjectName(QStringLiteral("newSubRoleDialog"));
    auto *v = new QVBoxLayout(ask);
    v->setContentsMargins(20, 18, 20, 14);
    v->addWidget(
        hr_look::label(QStringLiteral("New Sub-role"), 16, users_look::ink, theme::weightBold));
    QLineEdit *name = field(QStringLiteral("Sub-role name"), QStringLiteral("e.g. Equity"),
                            QStringLiteral("newSubRoleName"));
    v->addWidget(name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("newSubRoleCancel"));
    auto *create = new QPushButton(QStringLiteral("Create"));
    create->setObjectName(QStringLiteral("newSubRoleCreate"));
    create->setDefault(true);
    connect(cancel, &QPushButton::clicked, ask.data(), &QDialog::reject);
    connect(create, &QPushButton::clicked, ask.data(), &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    v->addLayout(buttons);
    DialogBackdrop::present(ask, this);
    name->setFocus();
    const int answer = co_await qCoro(ask.data(), &QDialog::finished);
    if (!ask)
        co_return;
    const QString text = name->text().trimmed();
    ask->deleteLater();
    if (answer != QDialog::Accepted || text.isEmpty())
        co_return;
    QPointer<EditUserDialog> self(this);
    QCoro::Task<send::Outcome> creating = runSubRole(m_subRoleSend, text);
    const send::Outcome outcome = co_await std::move(creating);
    if (!self || !outcome.ok())
        co_return;
    m_subRoles = QList<QJsonObject>(m_subRoles) << outcome.reply;
    m_subRole = json::optInteger(outcome.reply, QStringLiteral("id"));
    markChanged();
    refreshRoles();
}

QCoro::Task<> EditUserDialog::openDataScope()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        nav = Navigator::instance();
    if (!nav || !route_gate::available(this, crm_desk_routes::dataScopes))
        co_return;
    QPointer<EditUserDialog> self(this);
    DataScopeHooks hooks;
    hooks.load = [scopes = m_dataScopes] { return scopes; };
    hooks.save = [self](QJsonArray rows) {
        if (!self)
            return;
        self->m_dataScopes = rows;
        self->m_dataScopesEdited = true;
        self->markChanged();
        self->scheduleRolesRefresh();
    };
    const QVariantMap args{{crm_desk_routes::argSubjectName, selfName()},
                           {crm_desk_routes::argScopeHooks, QVariant::fromValue(hooks)}};
    // The full page opens under the window's dialog layer: step aside while it is shown.
    hide();
    co_await nav->push(crm_desk_routes::dataScopes, args);
    if (self)
        self->show();
}
