#include "features/users/screens/create_user_screen.h"
#include "core/widgets/app_messages.h"
#include "core/net/record_path.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/service_locator.h"
#include "core/session/role_helper.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/page_back.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/users/models/create_user_controller.h"
#include "features/users/services/create_user_service.h"
#include "features/users/users_routes.h"
#include "features/users/widgets/create_user_bits.h"
#include "features/users/widgets/organisation_picker.h"
#include "features/users/widgets/permission_access_look.h"
#include "features/users/widgets/permission_access_panel.h"
#include "features/users/widgets/reporting_line_picker.h"
#include "features/users/widgets/sub_role_picker.h"
#include "features/users/widgets/user_ui.h"
#include "features/users/widgets/users_look.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

CreateUserScreen::ProductCategories &createUserProductSource()
{
    static CreateUserScreen::ProductCategories source;
    return source;
}

const QStringList &createUserPortals()
{
    static const QStringList portals{QStringLiteral("HRMS"), QStringLiteral("CRM"),
                                     QStringLiteral("LMS")};
    return portals;
}

struct CreateUserPortalLook
{
    QString icon;
    QRgb accent;
    QString description;
};

CreateUserPortalLook createUserPortalLook(const QString &portal)
{
    if (portal == u"HRMS")
        return {
            QStringLiteral("badge"), 0xFF0F766E,
            QStringLiteral("Always on. Attendance, leave, payslips, tasks -- everyone gets it.")};
    if (portal == u"LMS")
        return {QStringLiteral("school"), 0xFF7C3AED,
                QStringLiteral("Leads, follow-ups, campaigns and onboarding.")};
    return {QStringLiteral("business_center"), users_look::brand,
            QStringLiteral("Clients, sales, buys, payments and reports.")};
}

struct CreateUserLevelCard
{
    QString level;
    QString icon;
    QString description;
};

const QList<CreateUserLevelCard> &createUserLevelCards()
{
    static const QList<CreateUserLevelCard> cards{
        {QStringLiteral("ADMIN"), QStringLiteral("admin_panel_settings"),
         QStringLiteral("Runs the company -- sees everyone's work on every portal.")},
        {QStringLiteral("Manager"), QStringLiteral("group"),
         QStringLiteral("Leads a team -- sees the work of everyone under them.")},
        {QStringLiteral("Product Manager"), QStringLiteral("category"),
         QStringLiteral("Over one product -- in LMS sees that product's leads, company wide. "
                        "Rights of a Manager.")},
        {QStringLiteral("Officer"), QStringLiteral("person_pin_circle"),
         QStringLiteral("Works their own records and sees the Executives under them.")},
        {QStringLiteral("Executive"), QStringLiteral("person"),
         QStringLiteral("Works their own leads, clients and tasks.")},
    };
    return cards;
}

const QList<QPair<QString, QString>> &createUserEmploymentTypes()
{
    static const QList<QPair<QString, QString>> types{
        {QStringLiteral("FULL_TIME"), QStringLiteral("Full-time")},
        {QStringLiteral("PROBATION"), QStringLiteral("Probation")},
        {QStringLiteral("PART_TIME"), QStringLiteral("Part-time")},
        {QStringLiteral("CONTRACT"), QStringLiteral("Contract")},
        {QStringLiteral("INTERN"), QStringLiteral("Intern")},
    };
    return types;
}

QLabel *createUserNote(const QString &text, QRgb color = users_look::muted, qreal size = 12)
{
    QLabel *l = hr_look::label(text, size, color);
    l->setWordWrap(true);
    return l;
}

QLabel *createUserCaption(const QString &text)
{
    return hr_look::label(text, 13, users_look::ink, theme::weightSemiBold);
}

QVariant createUserIdValue(const std::optional<qint64> &id)
{
    return id ? QVariant::fromValue(*id) : QVariant();
}

std::optional<qint64> createUserIdFrom(const QVariant &value)
{
    return value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
}

QString createUserNameOf(const QList<QJsonObject> &list, const std::optional<qint64> &id)
{
    if (!id)
        return {};
    for (const QJsonObject &o : list)
        if (json::optInteger(o, QStringLiteral("id")) == id)
            return json::text(o, QStringLiteral("name"));
    return {};
}

QList<DropdownItem> createUserItems(const QList<QJsonObject> &list)
{
    QList<DropdownItem> items;
    for (const QJsonObject &o : list)
        items << DropdownItem{QVariant::fromValue(json::integer(o, QStringLiteral("id"))),
                              json::text(o, QStringLiteral("name")),
                              {},
                              {}};
    return items;
}

void createUserClearLayout(QVBoxLayout *layout, QWidget *&current, QWidget *next)
{
    if (current) {
        layout->removeWidget(current);
        current->deleteLater();
    }
    current = next;
    layout->addWidget(next);
}

} // namespace

void CreateUserScreen::setProductCategories(ProductCategories source)
{
    createUserProductSource() = std::move(source);
}

CreateUserScreen::CreateUserScreen(QStringList allowedLmsRoles, QWidget *parent)
    : QWidget(parent), m_allowedLmsRoles(std::move(allowedLmsRoles))
{
    setObjectName(QStringLiteral("createUserScreen"));
    m_controller = std::make_shared<CreateUserController>();
    ServiceLocator::put<CreateUserController>(m_controller);
    connect(m_controller.get(), &CreateUserController::changed, this,
            &CreateUserScreen::scheduleRefresh);
    connect(m_controller.get(), &CreateUserController::textsChanged, this,
            &CreateUserScreen::scheduleRefresh);
    connect(m_controller.get(), &CreateUserController::message, this,
            &CreateUserScreen::showMessage);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(appBar());

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_formScroll = new QScrollArea;
    m_formScroll->setObjectName(QStringLiteral("createUserForm"));
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget;
    m_formLayout = new QVBoxLayout(form);
    m_formLayout->setSpacing(16);
    m_formLayout->addWidget(pageHeader());
    m_formLayout->addWidget(
        section(1, QStringLiteral("person"), QStringLiteral("Account"),
                QStringLiteral("How they sign in. The onboarding invite with these login details "
                               "goes to their email."),
                false, accountSection()));
    m_formLayout->addWidget(
        section(2, QStringLiteral("business"), QStringLiteral("Organisation & portals"),
                QStringLiteral("Which company they belong to and the apps they can open."), false,
                organisationSection()));
    m_formLayout->addWidget(section(
        3, QStringLiteral("work"), QStringLiteral("HR placement"),
        QStringLiteral("Department, designation and joining -- optional now, editable later "
                       "from the employee record."),
        true, placementSection()));
    m_formLayout->addWidget(section(
        4, QStringLiteral("account_tree"), QStringLiteral("Role & reporting line"),
        QStringLiteral("One role for HRMS, CRM and LMS, and who they answer to on all three."),
        false, roleSection()));
    m_formLayout->addWidget(section(
        5, QStringLiteral("verified_user"), QStringLiteral("Access & permissions"),
        QStringLiteral("Starts from the role. Switch anything on or off for this person only -- "
                       "the role itself never changes."),
        false, accessSection()));
    m_formLayout->addStretch(1);
    m_formScroll->setWidget(form);
    middle->addWidget(m_formScroll, 1);
    m_summaryRule = new QFrame;
    m_summaryRule->setFrameShape(QFrame::VLine);
    m_summaryRule->setStyleSheet(
        QStringLiteral("color: %1;").arg(users_look::color(users_look::rule).name()));
    middle->addWidget(m_summaryRule);
    m_summary = summaryPanel();
    middle->addWidget(m_summary);
    root->addLayout(middle, 1);
    m_bottom = bottomBar();
    root->addWidget(m_bottom);

    m_sectionDone = {
        [this] {
            const CreateUserController &c = *m_controller;
            return !c.fullName().trimmed().isEmpty() && !c.username().trimmed().isEmpty() &&
                   !c.password().trimmed().isEmpty() &&
                   CreateUserController::isValidEmail(c.email());
        },
        [this] { return m_controller->organisationId().has_value(); },
        [this] { return m_controller->departmentId().has_value(); },
        [this] {
            return m_controller->level().has_value() &&
                   (!m_controller->needsManager() || m_controller->managerId().has_value());
        },
        [this] { return m_controller->level().has_value(); },
    };

    m_leave = new LeaveGuard(this);
    for (QPushButton *b : std::as_const(m_createButtons))
        m_controller->sendGuard()->addControl(b);

    m_controller->onInit();
    detach(loadRoles());
    refresh();
    applyWidth();
}

CreateUserScreen::~CreateUserScreen()
{
    if (ServiceLocator::find<CreateUserController>() == m_controller)
        ServiceLocator::remove<CreateUserController>();
}

QCoro::Task<> CreateUserScreen::loadRoles()
{
    QPointer<CreateUserScreen> self(this);
    // The role lists have no filter: every load is the same lists again.
    const int load = m_rolesState->beginReload();
    QString failure;
    QList<QJsonObject> crm, hrms;
    try {
        const QList<QJsonObject> got = co_await CreateUserService::fetchRoles(QStringLiteral("CRM"));
        crm = got;
    } catch (const std::exception &e) {
        failure = QStringLiteral("Failed to load CRM roles: ") + app_messages::describeApiError(e);
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        try {
            const QList<QJsonObject> got =
                co_await CreateUserService::fetchRoles(QStringLiteral("HRMS"));
            hrms = got;
        } catch (const std::exception &e) {
            failure =
                QStringLiteral("Failed to load HRMS roles: ") + app_messages::describeApiError(e);
        }
        if (!self)
            co_return;
    }
    // The newest load wins; a late answer after the time limit is dropped.
    if (!m_rolesState->isCurrent(load))
        co_return;
    if (!failure.isEmpty()) {
        m_rolesState->fail(load, failure);
        // Roles kept on show are not current; never an earlier answer's behind the failure alone.
        if (m_rolesState->phase() != LoadedStateView::Phase::Stale) {
            m_controller->setCrmRoles({});
            m_controller->setHrmsRoles({});
        }
        co_return;
    }
    // A role without a readable id cannot be given: counted, not offered.
    int skipped = 0;
    const auto readable = [&skipped](const QList<QJsonObject> &roles) {
        QList<QJsonObject> out;
        for (const QJsonObject &r : roles) {
            if (net::readRecordId(r.value(QStringLiteral("id"))))
                out << r;
            else
                ++skipped;
        }
        return out;
    };
    m_controller->setCrmRoles(RoleHelper::sortByLadder(readable(crm)));
    m_controller->setHrmsRoles(readable(hrms));
    // The cards hold their own "You can't give any role." note.
    m_rolesState->succeed(load, 1, skipped);
}

void CreateUserScreen::showMessage(const QString &title, const QString &text, bool error)
{
    SnackBar::Options o;
    o.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.title = title;
    o.background = users_look::color(error ? users_look::danger : users_look::active);
    o.foreground = users_look::color(hr_look::white);
    SnackBar::show(this, AppError::userText(text), o);
}

// ---- frame

QWidget *CreateUserScreen::appBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("createUserAppBar"));
    auto *v = new QVBoxLayout(bar);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *row = new QWidget;
    row->setFixedHeight(48);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(8, 0, 12, 0);
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("createUserBack"));
    back->setIcon(icons::icon(QStringLiteral("arrow_back"), users_look::color(users_look::ink)));
    page_back::attach(back);
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { m_leave->leave(); });
    h->addWidget(back);
    h->addWidget(
        hr_look::label(QStringLiteral("Create User"), 15, users_look::ink, theme::weightSemiBold));
    h->addStretch(1);
    auto *manage = new QPushButton(
        icons::icon(QStringLiteral("manage_accounts"), users_look::color(users_look::brand)),
        QStringLiteral("Manage Users"));
    manage->setObjectName(QStringLiteral("createUserManageUsers"));
    manage->setStyleSheet(hr_look::textButtonSheet(users_look::color(users_look::brand), true));
    connect(manage, &QPushButton::clicked, this, &CreateUserScreen::openManageUsers);
    h->addWidget(manage);
    v->addWidget(row);
    v->addWidget(new NotificationCategoryBar);
    return bar;
}

void CreateUserScreen::openManageUsers()
{
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(users_routes::manageUsers()));
}

QWidget *CreateUserScreen::pageHeader()
{
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 4);
    h->setSpacing(14);
    QLabel *tile =
        hr_look::iconLabel(QStringLiteral("person_add"), 26, users_look::color(users_look::brand));
    tile->setFixedSize(52, 52);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 14px; }")
                            .arg(hr_look::at(users_look::brand, 0.10).name(QColor::HexArgb)));
    h->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_pageTitle =
        hr_look::label(QStringLiteral("Add a team member"), 24, users_look::ink, theme::weightBold);
    m_pageTitle->setObjectName(QStringLiteral("createUserTitle"));
    texts->addWidget(m_pageTitle);
    texts->addWidget(createUserNote(QStringLiteral(
        "Login, HR profile, role, reporting line and access -- set up in one go, the same on "
        "every portal.")));
    h->addLayout(texts, 1);
    return box;
}

QWidget *CreateUserScreen::section(int number, const QString &icon, const QString &title,
                                   const QString &subtitle, bool optional, QWidget *content)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("createUserSection%1").arg(number));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(hr_look::boxSheet(
        QStringLiteral("#createUserSection%1").arg(number), users_look::color(hr_look::white),
        users_look::color(users_look::rule), 1, users_look::cardRadius));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(18, 16, 18, 18);
    v->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    QLabel *disc = hr_look::label(QString::number(number), 13, users_look::color(hr_look::white),
                                  theme::weightBold);
    disc->setObjectName(QStringLiteral("createUserDisc%1").arg(number));
    disc->setFixedSize(28, 28);
    disc->setAlignment(Qt::AlignCenter);
    m_sectionDiscs << disc;
    head->addWidget(disc);
    head->addWidget(hr_look::iconLabel(icon, 20, users_look::color(users_look::brand)));
    head->addWidget(hr_look::label(title, 16, users_look::ink, theme::weightBold));
    if (optional) {
        QLabel *pill = hr_look::label(QStringLiteral("Optional"), 11, users_look::muted,
                                      theme::weightSemiBold);
        pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; "
                                           "border-radius: 9px; padding: 2px 8px; }")
                                .arg(users_look::color(users_look::stripe).name(),
                                     users_look::color(users_look::muted).name()));
        head->addWidget(pill);
    }
    head->addStretch(1);
    v->addLayout(head);
    v->addWidget(createUserNote(subtitle));
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(
        QStringLiteral("color: %1;").arg(users_look::color(users_look::rule).name()));
    v->addWidget(rule);
    v->addWidget(content);
    return card;
}

// ---- section 1

QWidget *CreateUserScreen::accountSection()
{
    auto field = [this](const QString &label, const QString &hint, const QString &icon,
                        const QString &name,
                        void (CreateUserController::*setter)(const QString &)) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        app_input_decoration::appInputDecoration(label, hint, icon).apply(edit);
        connect(edit, &QLineEdit::textChanged, this,
                [this, setter](const QString &text) { (m_controller.get()->*setter)(text); });
        return edit;
    };
    m_fullName =
        field(QStringLiteral("Full name *"),
              QStringLiteral("e.g. Nivan Rastogi -- shown across the app"), QStringLiteral("badge"),
              QStringLiteral("createFullName"), &CreateUserController::setFullName);
    connect(m_fullName, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString capitalised = text;
        for (int i = 0; i < capitalised.size(); ++i)
            if (capitalised.at(i).isLetter() && (i == 0 || capitalised.at(i - 1).isSpace()))
                capitalised[i] = capitalised.at(i).toUpper();
        if (capitalised != text) {
            const int cursor = m_fullName->cursorPosition();
            m_fullName->setText(capitalised);
            m_fullName->setCursorPosition(cursor);
        }
    });
    m_email = field(QStringLiteral("Email *"), QStringLiteral("Onboarding invite is sent here"),
                    QStringLiteral("mail"), QStringLiteral("createEmail"),
                    &CreateUserController::setEmail);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_username = field(QStringLiteral("Username *"), QStringLiteral("Login id, e.g. nivan.rastogi"),
                       QStringLiteral("alternate_email"), QStringLiteral("createUsername"),
                       &CreateUserController::setUsername);
    m_password = field(QStringLiteral("Password *"), QStringLiteral("Minimum 8 characters"),
                       QStringLiteral("lock"), QStringLiteral("createPassword"),
                       &CreateUserController::setPassword);
    m_password->setEchoMode(QLineEdit::Password);
    auto *passwordBox = new QWidget;
    auto *ph = new QHBoxLayout(passwordBox);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(4);
    ph->addWidget(m_password, 1);
    m_showPassword = new QToolButton;
    m_showPassword->setObjectName(QStringLiteral("createShowPassword"));
    m_showPassword->setAutoRaise(true);
    connect(m_showPassword, &QToolButton::clicked, this,
            [this] { m_controller->togglePasswordVisibility(); });
    ph->addWidget(m_showPassword);
    return new CreateUserGrid(260, {m_fullName, m_email, m_username, passwordBox});
}

// ---- section 2

QWidget *CreateUserScreen::organisationSection()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_organisationPicker = new OrganisationPicker(m_controller.get());
    m_organisationsState = listState(m_organisationPicker, QStringLiteral("createOrganisationsState"),
                                     [this] { detach(m_controller->loadOrganisations()); });
    v->addWidget(m_organisationsState);
    v->addWidget(createUserCaption(QStringLiteral("Portal access")));
    QList<QWidget *> tiles;
    for (const QString &portal : createUserPortals()) {
        const CreateUserPortalLook look = createUserPortalLook(portal);
        auto *tile = new QPushButton;
        tile->setObjectName(QStringLiteral("createPortal_") + portal);
        tile->setCheckable(true);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setMinimumHeight(86);
        auto *tv = new QVBoxLayout(tile);
        tv->setContentsMargins(12, 10, 12, 10);
        auto *top = new QHBoxLayout;
        QLabel *icon = hr_look::iconLabel(look.icon, 18, users_look::color(look.accent));
        icon->setObjectName(QStringLiteral("portalIcon"));
        icon->setFixedSize(30, 30);
        icon->setAlignment(Qt::AlignCenter);
        top->addWidget(icon);
        QLabel *code = hr_look::label(portal, 14, users_look::ink, theme::weightBold);
        code->setObjectName(QStringLiteral("portalCode"));
        top->addWidget(code, 1);
        QLabel *marker = hr_look::iconLabel(QStringLiteral("radio_button_unchecked"), 20,
                                            users_look::color(users_look::faint));
        marker->setObjectName(QStringLiteral("portalMarker"));
        top->addWidget(marker);
        tv->addLayout(top);
        QLabel *text = createUserNote(look.description);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        tv->addWidget(text);
        for (QLabel *l : {icon, code, marker})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(tile, &QPushButton::clicked, this, [this, portal] {
            m_controller->togglePortal(portal, !m_controller->selectedPortals().contains(portal));
        });
        m_portalTiles << tile;
        tiles << tile;
    }
    v->addWidget(new CreateUserGrid(220, tiles));
    return box;
}

void CreateUserScreen::refreshPortals()
{
    const QStringList selected = m_controller->selectedPortals();
    for (int i = 0; i < m_portalTiles.size(); ++i) {
        const QString portal = createUserPortals().at(i);
        const CreateUserPortalLook look = createUserPortalLook(portal);
        const bool on = selected.contains(portal);
        QPushButton *tile = m_portalTiles.at(i);
        tile->setChecked(on);
        tile->setStyleSheet(hr_look::boxSheet(
            QStringLiteral("QPushButton"),
            on ? hr_look::at(look.accent, 0.07) : users_look::color(hr_look::white),
            on ? users_look::color(look.accent) : users_look::color(users_look::rule), on ? 1.6 : 1,
            12));
        auto *icon = tile->findChild<QLabel *>(QStringLiteral("portalIcon"));
        icon->setPixmap(
            icons::icon(look.icon,
                        on ? users_look::color(hr_look::white) : users_look::color(look.accent), 18)
                .pixmap(18, 18));
        icon->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; }")
                                .arg(on ? users_look::color(look.accent).name()
                                        : hr_look::at(look.accent, 0.10).name(QColor::HexArgb)));
        tile->findChild<QLabel *>(QStringLiteral("portalCode"))
            ->setStyleSheet(QStringLiteral("color: %1;")
                                .arg(users_look::color(on ? look.accent : users_look::ink).name()));
        const QString marker = portal == u"HRMS" ? QStringLiteral("lock")
                               : on              ? QStringLiteral("check_circle")
                                                 : QStringLiteral("radio_button_unchecked");
        tile->findChild<QLabel *>(QStringLiteral("portalMarker"))
            ->setPixmap(icons::icon(marker,
                                    on ? users_look::color(look.accent)
                                       : users_look::color(users_look::faint),
                                    20)
                            .pixmap(20, 20));
    }
}

// ---- section 3

QWidget *CreateUserScreen::placementSection()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    m_placementContent = new QWidget;
    auto *cv = new QVBoxLayout(m_placementContent);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(12);
    auto dropdown = [](const QString &name, const QString &label, const QString &hint) {
        auto *d = new SearchableDropdown;
        d->setObjectName(name);
        d->setCaption(label);
        d->setLabel(label);
        if (!hint.isEmpty())
            d->setSearchHint(hint);
        d->setExpanded(true);
        return d;
    };
    m_department = dropdown(QStringLiteral("createDepartment"), QStringLiteral("Department"),
                            QStringLiteral("Select department"));
    connect(m_department, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        m_controller->setDepartment(createUserIdFrom(value));
    });
    m_designation = dropdown(QStringLiteral("createDesignation"), QStringLiteral("Designation"),
                             QStringLiteral("Select designation"));
    connect(m_designation, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        m_controller->setDesignation(createUserIdFrom(value));
    });
    m_employment =
        dropdown(QStringLiteral("createEmployment"), QStringLiteral("Employment type"), {});
    QList<DropdownItem> types;
    for (const auto &t : createUserEmploymentTypes())
        types << DropdownItem{t.first, t.second, {}, {}};
    m_employment->setItems(types);
    connect(m_employment, &SearchableDropdown::changed, this,
            [this](const QVariant &value) { m_controller->setEmploymentType(value.toString()); });
    m_joining = new QPushButton;
    m_joining->setObjectName(QStringLiteral("createJoiningDate"));
    m_joining->setMinimumHeight(44);
    m_joining->setLayoutDirection(Qt::RightToLeft);
    m_joining->setIcon(
        icons::icon(QStringLiteral("calendar_today"), users_look::color(users_look::brand)));
    m_joining->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QPushButton")) +
                             QStringLiteral(" QPushButton { text-align: left; }"));
    connect(m_joining, &QPushButton::clicked, this, [this] { detach(pickJoiningDate()); });
    auto *joiningBox = new QWidget;
    auto *jv = new QVBoxLayout(joiningBox);
    jv->setContentsMargins(0, 0, 0, 0);
    jv->setSpacing(2);
    jv->addWidget(hr_look::label(QStringLiteral("Date of joining"), 12, users_look::muted));
    jv->addWidget(m_joining);
    cv->addWidget(new CreateUserGrid(240, {m_department, m_designation, m_employment, joiningBox}));
    cv->addWidget(createUserCaption(QStringLiteral("Also works in (other departments)")));
    m_chipsBox = new QWidget;
    m_chipsLayout = new QVBoxLayout(m_chipsBox);
    m_chipsLayout->setContentsMargins(0, 0, 0, 0);
    cv->addWidget(m_chipsBox);
    m_placementState = new LoadedStateView(m_placementContent);
    m_placementState->setObjectName(QStringLiteral("createPlacementState"));
    connect(m_placementState, &LoadedStateView::retryRequested, this,
            [this] { detach(m_controller->loadHrmsMasters()); });
    v->addWidget(m_placementState);
    return box;
}

QCoro::Task<> CreateUserScreen::pickJoiningDate()
{
    QPointer<CreateUserScreen> self(this);
    const QDate current = m_controller->joiningDate();
    auto picking = date_pick::pickDate(this, current.isValid() ? current : date_utils::todayIst(),
                                       QDate(1950, 1, 1), QDate(2100, 1, 1),
                                       {QStringLiteral("Date of joining"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && picked)
        m_controller->setJoiningDate(*picked);
}

LoadedStateView *CreateUserScreen::listState(QWidget *content, const QString &name,
                                             std::function<void()> retry)
{
    auto *state = new LoadedStateView(content);
    state->setObjectName(name);
    connect(state, &LoadedStateView::retryRequested, this, std::move(retry));
    return state;
}

void CreateUserScreen::showList(ListLoad &list, bool loading, const QString &error, int skipped)
{
    // The load's own phases; an answer after the time limit still shows when it comes. The
    // lists have no filter, so a load over shown entries is the same list again.
    if (loading && !list.wasLoading) {
        list.load = list.state->beginReload();
    } else if (!loading && (list.wasLoading || list.state->phase() == LoadedStateView::Phase::Idle)) {
        if (!list.state->isCurrent(list.load))
            list.load = list.state->beginReload();
        if (!error.isEmpty())
            list.state->fail(list.load, error);
        else // the picker stands even without entries
            list.state->succeed(list.load, 1, skipped);
    }
    list.wasLoading = loading;
}

void CreateUserScreen::refreshLists()
{
    const CreateUserController &c = *m_controller;
    m_organisationsLoad.state = m_organisationsState;
    m_peopleLoad.state = m_peopleState;
    m_subRolesLoad.state = m_subRolesState;
    showList(m_organisationsLoad, c.organisationsLoading(), c.organisationsError(),
             c.organisationsSkipped());
    showList(m_peopleLoad, c.peopleLoading(), c.peopleError(), c.peopleSkipped());
    showList(m_subRolesLoad, c.subRolesLoading(), c.subRolesError(), c.subRolesSkipped());
}

void CreateUserScreen::refreshPlacement()
{
    const CreateUserController &c = *m_controller;
    // The load's own phases; an answer after the time limit still shows when it comes.
    const bool loading = c.hrMastersLoading();
    if (loading && !m_placementWasLoading) {
        m_placementLoad = m_placementState->begin();
    } else if (!loading && (m_placementWasLoading ||
                            m_placementState->phase() == LoadedStateView::Phase::Idle)) {
        if (!m_placementState->isCurrent(m_placementLoad))
            m_placementLoad = m_placementState->begin();
        if (!c.hrMastersError().isEmpty())
            m_placementState->fail(m_placementLoad, c.hrMastersError());
        else
            // The placement fields stand even without departments.
            m_placementState->succeed(m_placementLoad, 1, c.hrMastersSkipped());
    }
    m_placementWasLoading = loading;
    m_department->setItems(createUserItems(c.departments()));
    m_department->setValue(createUserIdValue(c.departmentId()));
    QList<QJsonObject> designations;
    for (const QJsonObject &d : c.designations())
        if (!c.departmentId() ||
            json::optInteger(d, QStringLiteral("department")) == c.departmentId())
            designations << d;
    m_designation->setItems(createUserItems(designations));
    m_designation->setValue(createUserIdValue(c.designationId()));
    m_employment->setValue(c.employmentType());
    const QDate joining = c.joiningDate();
    m_joining->setText(
        joining.isValid()
            ? QLocale(QLocale::English).toString(joining, QStringLiteral("dd MMM yyyy"))
            : QStringLiteral("Not set"));
    m_joining->setStyleSheet(
        hr_look::fieldSheet(QStringLiteral("QPushButton")) +
        QStringLiteral(" QPushButton { text-align: left; color: %1; }")
            .arg(
                users_look::color(joining.isValid() ? users_look::ink : users_look::muted).name()));

    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    for (const QJsonObject &d : c.departments()) {
        const auto id = json::optInteger(d, QStringLiteral("id"));
        if (!id || id == c.departmentId())
            continue;
        auto *chip = new QPushButton(json::text(d, QStringLiteral("name")));
        chip->setObjectName(QStringLiteral("createAlsoDept_%1").arg(*id));
        chip->setCheckable(true);
        const bool on = c.additionalDepartmentIds().contains(*id);
        chip->setChecked(on);
        chip->setStyleSheet(permission_look::chipSheet(users_look::color(users_look::brand), on));
        const qint64 deptId = *id;
        connect(chip, &QPushButton::toggled, this, [this, deptId](bool checked) {
            m_controller->toggleAdditionalDepartment(deptId, checked);
        });
        flow->addWidget(chip);
    }
    createUserClearLayout(m_chipsLayout, m_chips, chips);
}

// ---- section 4

QWidget *CreateUserScreen::roleSection()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(createUserCaption(QStringLiteral("Role *")));
    m_roleCardsBox = new QWidget;
    m_roleCardsLayout = new QVBoxLayout(m_roleCardsBox);
    m_roleCardsLayout->setContentsMargins(0, 0, 0, 0);
    // The CRM and HRMS role lists load into one state: the cards show once both are in.
    m_rolesState = new LoadedStateView(m_roleCardsBox);
    m_rolesState->setObjectName(QStringLiteral("createRolesState"));
    connect(m_rolesState, &LoadedStateView::retryRequested, this, [this] { detach(loadRoles()); });
    v->addWidget(m_rolesState);

    m_productBox = new QWidget;
    auto *pv = new QVBoxLayout(m_productBox);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(createUserCaption(QStringLiteral("Product *")));
    m_product = new SearchableDropdown;
    m_product->setObjectName(QStringLiteral("createProduct"));
    m_product->setCaption(QStringLiteral("Product"));
    m_product->setLabel(QStringLiteral("Product"));
    m_product->setSearchHint(QStringLiteral("Select the product they are over"));
    m_product->setExpanded(true);
    connect(m_product, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        m_controller->setManagedProduct(value.isValid() ? std::optional<QString>(value.toString())
                                                        : std::nullopt);
    });
    pv->addWidget(m_product);
    v->addWidget(m_productBox);

    auto *line = new QHBoxLayout;
    line->addWidget(createUserCaption(QStringLiteral("Reporting line")));
    line->addWidget(createUserNote(QStringLiteral("Same manager on HRMS, CRM and LMS.")), 1);
    v->addLayout(line);
    m_reporting = new ReportingLinePicker;
    m_reporting->setObjectName(QStringLiteral("createReportingLine"));
    m_peopleState = listState(m_reporting, QStringLiteral("createPeopleState"),
                              [this] { detach(m_controller->loadPeople()); });
    v->addWidget(m_peopleState);
    m_subRolePicker = new SubRolePicker(m_controller.get());
    m_subRolesState = listState(m_subRolePicker, QStringLiteral("createSubRolesState"),
                                [this] { detach(m_controller->loadSubRoles()); });
    v->addWidget(m_subRolesState);
    return box;
}

void CreateUserScreen::refreshRoles()
{
    const CreateUserController &c = *m_controller;
    QStringList levels;
    const QStringList offered = c.levelsOffered();
    for (const CreateUserLevelCard &card : createUserLevelCards()) {
        const auto code = RoleHelper::lmsCodeFor(card.level);
        if (code && m_allowedLmsRoles.contains(*code) && offered.contains(card.level))
            levels << card.level;
    }
    if (levels != m_roleCardLevels || !m_roleCards) {
        m_roleCardLevels = levels;
        m_roleCardButtons.clear();
        QList<QWidget *> cells;
        for (const CreateUserLevelCard &card : createUserLevelCards()) {
            if (!levels.contains(card.level))
                continue;
            auto *button = new QPushButton;
            button->setObjectName(QStringLiteral("createLevel_") +
                                  QString(card.level).remove(QLatin1Char(' ')));
            button->setCheckable(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setMinimumHeight(92);
            auto *bv = new QVBoxLayout(button);
            bv->setContentsMargins(12, 10, 12, 10);
            auto *top = new QHBoxLayout;
            top->addWidget(hr_look::iconLabel(card.icon, 20, users_look::color(users_look::brand)));
            top->addWidget(hr_look::label(RoleHelper::levelLabel(card.level), 14, users_look::ink,
                                          theme::weightBold),
                           1);
            QLabel *radio = hr_look::iconLabel(QStringLiteral("radio_button_unchecked"), 20,
                                               users_look::color(users_look::faint));
            radio->setObjectName(QStringLiteral("levelRadio"));
            top->addWidget(radio);
            bv->addLayout(top);
            bv->addWidget(createUserNote(card.description));
            for (QLabel *l : button->findChildren<QLabel *>())
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
            const QString level = card.level;
            connect(button, &QPushButton::clicked, this,
                    [this, level] { m_controller->setLevel(level); });
            m_roleCardButtons << button;
            cells << button;
        }
        QWidget *grid =
            cells.isEmpty()
                ? static_cast<QWidget *>(createUserNote(
                      c.selfLoaded() ? QStringLiteral("You can't give any role.") : QString()))
                : new CreateUserGrid(200, cells);
        createUserClearLayout(m_roleCardsLayout, m_roleCards, grid);
    }
    for (int i = 0; i < m_roleCardButtons.size(); ++i) {
        const bool on = c.level() == m_roleCardLevels.at(i);
        QPushButton *b = m_roleCardButtons.at(i);
        b->setChecked(on);
        b->setStyleSheet(hr_look::boxSheet(
            QStringLiteral("QPushButton"),
            on ? hr_look::at(users_look::brand, 0.06) : users_look::color(hr_look::white),
            on ? users_look::color(users_look::brand) : users_look::color(users_look::rule),
            on ? 1.6 : 1, 12));
        b->findChild<QLabel *>(QStringLiteral("levelRadio"))
            ->setPixmap(icons::icon(on ? QStringLiteral("radio_button_checked")
                                       : QStringLiteral("radio_button_unchecked"),
                                    users_look::color(on ? users_look::brand : users_look::faint),
                                    20)
                            .pixmap(20, 20));
    }

    const bool product = c.level() == QStringLiteral("Product Manager");
    m_productBox->setVisible(product);
    if (product) {
        QList<DropdownItem> items;
        if (const auto &source = createUserProductSource())
            for (const auto &category : source())
                items << DropdownItem{category.first, category.second, {}, {}};
        m_product->setItems(items);
        m_product->setValue(c.managedProduct() ? QVariant(*c.managedProduct()) : QVariant());
    }
}

void CreateUserScreen::refreshReporting()
{
    const CreateUserController &c = *m_controller;
    ReportingLinePicker::Inputs in;
    in.level = c.level();
    in.people = c.people();
    in.managerId = c.managerId();
    in.officerId = c.officerId();
    in.loading = c.peopleLoading();
    const QString name = c.fullName().trimmed();
    in.selfName = name.isEmpty() ? QStringLiteral("New user") : name;
    in.required = true;
    QPointer<CreateUserController> controller(m_controller.get());
    in.onRetry = [controller] {
        if (controller)
            detach(controller->loadPeople());
    };
    in.onChanged = [controller](std::optional<qint64> manager, std::optional<qint64> officer) {
        if (controller)
            controller->setReportingLine(manager, officer);
    };
    const ReportingLinePicker::Inputs &old = m_reporting->inputs();
    if (old.level == in.level && old.people == in.people && old.managerId == in.managerId &&
        old.officerId == in.officerId && old.loading == in.loading && old.selfName == in.selfName &&
        old.onChanged)
        return;
    m_reporting->setInputs(in);
}

// ---- section 5

QWidget *CreateUserScreen::accessSection()
{
    m_access = new PermissionAccessPanel;
    m_access->setObjectName(QStringLiteral("createAccessPanel"));
    return m_access;
}

void CreateUserScreen::refreshAccess()
{
    const CreateUserController &c = *m_controller;
    PermissionAccessPanel::Inputs in;
    for (const QString &portal : createUserPortals())
        if (c.selectedPortals().contains(portal))
            in.portals << portal;
    const auto catalog = c.permissionCatalog();
    for (auto it = catalog.constBegin(); it != catalog.constEnd(); ++it)
        in.catalog.insert(it.key(), it.value());
    in.loadingPortals = c.catalogLoading();
    in.failedPortals = c.catalogErrors();
    const auto selected = c.selectedPermissions();
    for (auto it = selected.constBegin(); it != selected.constEnd(); ++it)
        in.selected.insert(it.key(), it.value());
    for (const QString &portal : in.portals) {
        in.baseline.insert(portal, c.baseCodes(portal));
        // Only portals the server lets this administrator adjust are editable.
        if (catalog.contains(portal))
            in.canEdit.insert(portal, c.canEditPermissions(portal));
    }
    in.roleLabel =
        c.level() ? std::optional<QString>(RoleHelper::levelLabel(c.level())) : std::nullopt;
    in.roleChosen = c.level().has_value();
    QPointer<CreateUserController> controller(m_controller.get());
    in.onToggle = [controller](const QString &portal, const QStringList &codes, bool on) {
        if (controller)
            controller->setPermissions(portal, codes, on);
    };
    in.mayGrant = [controller](const QString &portal, const QString &code) {
        return controller && controller->mayGrant(portal, code);
    };
    in.onReset = [controller](const QString &portal) {
        if (controller)
            controller->resetPermissionsToRole(portal);
    };
    in.onRetry = [controller](const QString &portal) {
        if (controller)
            detach(controller->loadPermissionCatalog(portal));
    };
    m_access->setInputs(std::move(in));
}

// ---- summary and bottom bar

QString CreateUserScreen::initials(const QString &name)
{
    static const QRegularExpression splitter(QStringLiteral(R"([\s@._\-]+)"));
    const QStringList pieces = name.trimmed().split(splitter, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("+");
    if (pieces.size() == 1)
        return pieces.first().left(2).toUpper();
    return (pieces.at(0).left(1) + pieces.at(1).left(1)).toUpper();
}

QList<CreateUserScreen::CheckItem> CreateUserScreen::checklist() const
{
    const CreateUserController &c = *m_controller;
    QList<CheckItem> items{
        {QStringLiteral("Full name"), !c.fullName().trimmed().isEmpty()},
        {QStringLiteral("Username & password"),
         !c.username().trimmed().isEmpty() && !c.password().trimmed().isEmpty()},
        {QStringLiteral("Valid email"), CreateUserController::isValidEmail(c.email())},
        {QStringLiteral("Organisation"), c.organisationId().has_value()},
        {QStringLiteral("Role"), c.level().has_value()},
    };
    if (c.needsManager())
        items << CheckItem{QStringLiteral("Manager"), c.managerId().has_value()};
    return items;
}

QString CreateUserScreen::accessText(const QString &portal) const
{
    const CreateUserController &c = *m_controller;
    if (!c.level())
        return QStringLiteral("Pick a role");
    // A catalogue still loading or failed tells so, never that the portal follows the role.
    if (c.catalogLoading().contains(portal))
        return QStringLiteral("Loading...");
    if (c.catalogErrors().contains(portal))
        return QStringLiteral("Not loaded");
    const auto catalog = c.permissionCatalog();
    if (!catalog.contains(portal))
        return QStringLiteral("Follows the role");
    const QSet<QString> selected = c.selectedPermissions().value(portal);
    const QSet<QString> base = c.baseCodes(portal);
    QString text =
        QStringLiteral("%1 of %2 on").arg(selected.size()).arg(catalog.value(portal).size());
    const qsizetype added = (selected - base).size();
    const qsizetype removed = (base - selected).size();
    if (added > 0)
        text += QStringLiteral("  +%1").arg(added);
    if (removed > 0)
        text += QStringLiteral("  -%1").arg(removed);
    return text;
}

QWidget *CreateUserScreen::summaryPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("createUserSummary"));
    panel->setFixedWidth(370);
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(20, 20, 20, 12);
    v->setSpacing(12);
    QLabel *caption = hr_look::label(QStringLiteral("SUMMARY"), 11, users_look::muted);
    caption->setFont(hr_look::font(11, theme::weightBold, 1.2));
    v->addWidget(caption);
    auto *who = new QHBoxLayout;
    m_summaryInitials =
        hr_look::label(QString(), 15, users_look::color(hr_look::white), theme::weightBold);
    m_summaryInitials->setObjectName(QStringLiteral("summaryInitials"));
    m_summaryInitials->setFixedSize(44, 44);
    m_summaryInitials->setAlignment(Qt::AlignCenter);
    m_summaryInitials->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; border-radius: 22px; }")
            .arg(users_look::color(users_look::brand).name()));
    who->addWidget(m_summaryInitials);
    auto *names = new QVBoxLayout;
    m_summaryName = hr_look::label(QString(), 15, users_look::ink, theme::weightBold);
    m_summaryName->setObjectName(QStringLiteral("summaryName"));
    m_summaryEmail = hr_look::label(QString(), 12, users_look::muted);
    m_summaryEmail->setObjectName(QStringLiteral("summaryEmail"));
    names->addWidget(m_summaryName);
    names->addWidget(m_summaryEmail);
    who->addLayout(names, 1);
    v->addLayout(who);
    const QStringList rows{QStringLiteral("Role"), QStringLiteral("Reports to"),
                           QStringLiteral("Organisation"), QStringLiteral("Placement")};
    for (const QString &row : rows) {
        auto *h = new QHBoxLayout;
        h->addWidget(hr_look::label(row, 12, users_look::muted));
        QLabel *value = hr_look::label(QString(), 12, users_look::ink, theme::weightSemiBold);
        value->setObjectName(QStringLiteral("summary_") + QString(row).remove(QLatin1Char(' ')));
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(value, 1);
        m_summaryValues << value;
        v->addLayout(h);
    }
    v->addWidget(createUserCaption(QStringLiteral("Portals & access")));
    m_summaryPortals = new QVBoxLayout;
    v->addLayout(m_summaryPortals);
    auto *ready = new QHBoxLayout;
    ready->addWidget(createUserCaption(QStringLiteral("Ready to create")));
    ready->addStretch(1);
    m_readyCount = hr_look::label(QString(), 12, users_look::muted, theme::weightSemiBold);
    m_readyCount->setObjectName(QStringLiteral("summaryReadyCount"));
    ready->addWidget(m_readyCount);
    v->addLayout(ready);
    m_readyBar = new QProgressBar;
    m_readyBar->setTextVisible(false);
    m_readyBar->setFixedHeight(6);
    m_readyBar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; } "
                       "QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(users_look::color(users_look::rule).name(),
                 users_look::color(users_look::active).name()));
    v->addWidget(m_readyBar);
    m_checklistLayout = new QVBoxLayout;
    v->addLayout(m_checklistLayout);
    v->addStretch(1);
    outer->addWidget(UserUi::plainScroll(body), 1);
    auto *foot = new QWidget;
    auto *fv = new QVBoxLayout(foot);
    fv->setContentsMargins(20, 8, 20, 16);
    fv->addWidget(createButton(false));
    m_inviteNote = createUserNote(QString(), users_look::muted, 11);
    m_inviteNote->setObjectName(QStringLiteral("summaryInvite"));
    m_inviteNote->setAlignment(Qt::AlignCenter);
    fv->addWidget(m_inviteNote);
    outer->addWidget(foot);
    return panel;
}

QWidget *CreateUserScreen::bottomBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("createUserBottomBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#createUserBottomBar { background: white; border-top: 1px "
                                      "solid %1; }")
                           .arg(users_look::color(users_look::rule).name()));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(16, 10, 16, 10);
    m_stillNeeded = hr_look::label(QString(), 12, users_look::muted);
    m_stillNeeded->setObjectName(QStringLiteral("createStillNeeded"));
    m_stillNeeded->setWordWrap(true);
    m_stillNeeded->setMaximumHeight(m_stillNeeded->fontMetrics().lineSpacing() * 2 + 2);
    h->addWidget(m_stillNeeded, 1);
    h->addWidget(createButton(true));
    return bar;
}

QPushButton *CreateUserScreen::createButton(bool compact)
{
    auto *button = new QPushButton(compact ? QStringLiteral("Create")
                                           : QStringLiteral("Create user && send invite"));
    button->setObjectName(compact ? QStringLiteral("createUserCompact")
                                  : QStringLiteral("createUserSubmit"));
    button->setProperty("compactText", button->text());
    button->setMinimumHeight(42);
    button->setCursor(Qt::PointingHandCursor);
    auto *inner = new QHBoxLayout(button);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new Spinner(16, 2, users_look::color(hr_look::white));
    spinner->setObjectName(QStringLiteral("createUserBusy"));
    spinner->hide();
    inner->addWidget(spinner, 0, Qt::AlignCenter);
    connect(button, &QPushButton::clicked, this, &CreateUserScreen::submit);
    m_createButtons << button;
    return button;
}

void CreateUserScreen::submit()
{
    if (m_controller->isSaving())
        return;
    QPointer<CreateUserScreen> self(this);
    detach(m_controller->createUser([self] {
        if (!self)
            return;
        self->m_leave->markClean();
        if (Navigator *nav = Navigator::of(self))
            nav->closeRoute(self, true);
    }));
}

void CreateUserScreen::refreshCreateButtons()
{
    const QList<CheckItem> items = checklist();
    const bool ready =
        std::all_of(items.cbegin(), items.cend(), [](const CheckItem &i) { return i.done; });
    const bool saving = m_controller->isSaving();
    for (QPushButton *b : m_createButtons) {
        b->setText(saving ? QString() : b->property("compactText").toString());
        b->setIcon(saving ? QIcon()
                          : icons::icon(QStringLiteral("person_add"),
                                        users_look::color(hr_look::white), 18));
        b->findChild<QWidget *>(QStringLiteral("createUserBusy"))->setVisible(saving);
        b->setProperty("ready", ready);
        b->setStyleSheet(
            hr_look::primaryButtonSheet(users_look::color(ready ? 0xFF004B93 : 0xFF7D93B2)));
    }
}

void CreateUserScreen::refreshSummary()
{
    const CreateUserController &c = *m_controller;
    const QString name = c.fullName().trimmed();
    const QString email = c.email().trimmed();
    m_summaryInitials->setText(initials(name));
    m_summaryName->setText(name.isEmpty() ? QStringLiteral("New team member") : name);
    m_summaryEmail->setText(email.isEmpty() ? QStringLiteral("No email yet") : email);

    QString reportsTo = createUserNameOf(c.people(), c.managerId());
    if (c.officerId())
        reportsTo = createUserNameOf(c.people(), c.officerId()) +
                    QStringLiteral(" (Officer), under ") + reportsTo;
    QStringList placement;
    for (const QString &part : {createUserNameOf(c.departments(), c.departmentId()),
                                createUserNameOf(c.designations(), c.designationId())})
        if (!part.isEmpty())
            placement << part;
    const QStringList values{RoleHelper::levelLabel(c.level()), reportsTo,
                             createUserNameOf(c.organisations(), c.organisationId()),
                             placement.join(QStringLiteral(" · "))};
    for (int i = 0; i < m_summaryValues.size(); ++i) {
        const bool none = values.at(i).trimmed().isEmpty();
        m_summaryValues.at(i)->setText(none ? QStringLiteral("--") : values.at(i));
        m_summaryValues.at(i)->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(users_look::color(none ? users_look::faint : users_look::ink).name()));
    }

    auto *portals = new QWidget;
    auto *pv = new QVBoxLayout(portals);
    pv->setContentsMargins(0, 0, 0, 0);
    for (const QString &portal : createUserPortals()) {
        if (!c.selectedPortals().contains(portal))
            continue;
        const CreateUserPortalLook look = createUserPortalLook(portal);
        auto *h = new QHBoxLayout;
        h->addWidget(hr_look::iconLabel(look.icon, 16, users_look::color(look.accent)));
        h->addWidget(hr_look::label(portal, 12, users_look::color(look.accent), theme::weightBold));
        h->addStretch(1);
        QLabel *text = hr_look::label(accessText(portal), 12, users_look::ink);
        text->setObjectName(QStringLiteral("summaryAccess_") + portal);
        h->addWidget(text);
        pv->addLayout(h);
    }
    if (m_summaryPortalRows) {
        m_summaryPortals->removeWidget(m_summaryPortalRows);
        m_summaryPortalRows->deleteLater();
    }
    m_summaryPortalRows = portals;
    m_summaryPortals->addWidget(portals);

    const QList<CheckItem> items = checklist();
    const int done =
        int(std::count_if(items.cbegin(), items.cend(), [](const CheckItem &i) { return i.done; }));
    m_readyCount->setText(QStringLiteral("%1 / %2").arg(done).arg(items.size()));
    m_readyBar->setRange(0, int(items.size()));
    m_readyBar->setValue(done);
    auto *rows = new QWidget;
    auto *rv = new QVBoxLayout(rows);
    rv->setContentsMargins(0, 0, 0, 0);
    QStringList missing;
    for (const CheckItem &item : items) {
        auto *h = new QHBoxLayout;
        h->addWidget(hr_look::iconLabel(
            item.done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
            18, users_look::color(item.done ? users_look::active : users_look::faint)));
        h->addWidget(
            hr_look::label(item.label, 12, item.done ? users_look::ink : users_look::muted), 1);
        rv->addLayout(h);
        if (!item.done)
            missing << item.label;
    }
    if (m_checklistRows) {
        m_checklistLayout->removeWidget(m_checklistRows);
        m_checklistRows->deleteLater();
    }
    m_checklistRows = rows;
    m_checklistLayout->addWidget(rows);

    m_inviteNote->setText(email.isEmpty()
                              ? QStringLiteral("Their login details are emailed to them.")
                              : QStringLiteral("Login details are emailed to ") + email +
                                    QLatin1Char('.'));
    if (missing.isEmpty()) {
        m_stillNeeded->setText(QStringLiteral("Everything needed is filled in."));
        m_stillNeeded->setStyleSheet(
            QStringLiteral("color: %1;").arg(users_look::color(users_look::active).name()));
    } else {
        m_stillNeeded->setText(QStringLiteral("Still needed: ") +
                               missing.join(QStringLiteral(", ")));
        m_stillNeeded->setStyleSheet(
            QStringLiteral("color: %1;").arg(users_look::color(users_look::muted).name()));
    }
}

void CreateUserScreen::refreshSections()
{
    for (int i = 0; i < m_sectionDiscs.size() && i < m_sectionDone.size(); ++i) {
        const bool done = m_sectionDone.at(i)();
        QLabel *disc = m_sectionDiscs.at(i);
        disc->setText(done ? QStringLiteral("✓") : QString::number(i + 1));
        disc->setProperty("done", done);
        disc->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: white; border-radius: 14px; "
                           "font-weight: 700; }")
                .arg(users_look::color(done ? users_look::active : users_look::brand).name()));
    }
}

void CreateUserScreen::refreshTexts()
{
    const CreateUserController &c = *m_controller;
    const std::pair<QLineEdit *, QString> fields[] = {{m_fullName, c.fullName()},
                                                      {m_email, c.email()},
                                                      {m_username, c.username()},
                                                      {m_password, c.password()}};
    for (const auto &[edit, text] : fields)
        if (edit->text() != text)
            edit->setText(text);
    m_password->setEchoMode(c.showPassword() ? QLineEdit::Normal : QLineEdit::Password);
    m_showPassword->setIcon(icons::icon(c.showPassword() ? QStringLiteral("visibility_off")
                                                         : QStringLiteral("visibility"),
                                        users_look::color(users_look::muted)));
    m_showPassword->setToolTip(c.showPassword() ? QStringLiteral("Hide") : QStringLiteral("Show"));
}

void CreateUserScreen::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void CreateUserScreen::refresh()
{
    m_refreshPending = false;
    refreshTexts();
    refreshPortals();
    refreshPlacement();
    refreshLists();
    refreshRoles();
    refreshReporting();
    refreshAccess();
    refreshSummary();
    refreshCreateButtons();
    refreshSections();
    UserUi::watchForm(m_leave, this);
}

void CreateUserScreen::applyWidth()
{
    const bool wide = width() >= kSummaryFrom;
    m_summary->setVisible(wide);
    m_summaryRule->setVisible(wide);
    m_bottom->setVisible(!wide);
    const int formWidth = wide ? width() - 371 : width();
    const int side = formWidth >= 700 ? 28 : 14;
    m_formLayout->setContentsMargins(side, 20, side, 24);
    m_pageTitle->setFont(hr_look::font(formWidth >= 700 ? 24 : 20, theme::weightBold));
}

void CreateUserScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}
