#include "features/users/widgets/edit_user_dialog.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/session/role_helper.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/section_card.h"
#include "core/widgets/snack_bar.h"
#include "features/users/widgets/reporting_line_picker.h"
#include "features/users/widgets/user_ui.h"
#include "features/users/widgets/users_look.h"

#include <QCheckBox>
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

QList<QJsonObject> objectList(const QJsonObject &o, const QString &key)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : json::array(o, key))
        if (v.isObject())
            out << v.toObject();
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
    m_spinner = new AppLoader(40);
    m_spinner->setObjectName(QStringLiteral("editUserLoading"));
    m_spinner->setMinimumHeight(160);
    m_root->addWidget(m_spinner);
    detach(load());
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
    if (m_saving)
        return;
    QDialog::reject();
}

QCoro::Task<> EditUserDialog::load()
{
    QPointer<EditUserDialog> self(this);
    try {
        const QJsonObject details = co_await m_service.getUserDetails(m_userId);
        if (!self)
            co_return;
        fill(details);
        m_loading = false;
        buildForm();
    } catch (const AppError &e) {
        if (!self)
            co_return;
        m_loading = false;
        tell(e.message(), true);
        QDialog::reject();
    }
}

void EditUserDialog::fill(const QJsonObject &details)
{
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
    m_crmRoles = RoleHelper::sortByLadder(objectList(drops, QStringLiteral("crm_roles")));
    m_organisations = objectList(drops, QStringLiteral("organisations"));
    m_managedProducts = objectList(drops, QStringLiteral("managed_products"));
    m_managers = objectList(drops, QStringLiteral("managers"));
    const auto line = ReportingLinePicker::split(
        m_level, json::optInteger(user, QStringLiteral("reports_to")), m_managers);
    m_managerId = line.first;
    m_officerId = line.second;
    m_loadedFullName = json::text(user, QStringLiteral("full_name"));
}

void EditUserDialog::buildForm()
{
    m_spinner->hide();
    QWidget *head = header();
    m_root->addWidget(head);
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
    v->addWidget(passwordSection());
    v->addStretch(1);
    scroll->setWidget(body);
    m_root->addWidget(scroll, 1);
    QWidget *foot = footer();
    m_root->addWidget(foot);
    for (QWidget *part : {head, static_cast<QWidget *>(scroll), foot})
        part->show();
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
        QStringLiteral("QLabel { background: %1; border-radius: 22px; }")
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
        tile->setText((on ? QStringLiteral("✓ ") : QString()) + portal);
        const QColor c = UserUi::portalColor(portal);
        tile->setStyleSheet(
            hr_look::boxSheet(QStringLiteral("QPushButton"),
                              on ? hr_look::at(c.rgba(), 0.10) : users_look::color(hr_look::white),
                              on ? c : users_look::color(users_look::rule), on ? 1.6 : 1, 12));
    }
}

void EditUserDialog::togglePortal(const QString &portal)
{
    if (m_portals.contains(portal))
        m_portals.removeAll(portal);
    else
        m_portals << portal;
    refreshPortals();
    refreshRoles();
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
    return content;
}

void EditUserDialog::refreshRoles()
{
    if (m_roles)
        m_roles->setChild(rolesContent());
}

void EditUserDialog::setLevel(const std::optional<QString> &level)
{
    if (level == m_level)
        return;
    m_level = level;
    if (m_level != QStringLiteral("Executive"))
        m_officerId.reset();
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
    m_saving = saving;
    if (!m_save)
        return;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_close->setEnabled(!saving);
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
    return u;
}

QCoro::Task<> EditUserDialog::save()
{
    if (m_saving || m_loading)
        co_return;
    if (const auto failure = validate()) {
        tell(*failure, true);
        co_return;
    }
    setSaving(true);
    QPointer<EditUserDialog> self(this);
    const UserUpdate update = buildUpdate();
    try {
        co_await m_service.updateUser(update);
        if (!self)
            co_return;
        setSaving(false);
        if (m_afterUpdate)
            m_afterUpdate();
        accept();
        tell(QStringLiteral("User updated successfully"), false);
    } catch (const AppError &e) {
        if (!self)
            co_return;
        setSaving(false);
        tell(e.message(), true);
    }
}
