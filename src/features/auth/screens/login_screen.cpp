/*
 * Shows the sign-in page and keeps it in step with a LoginController obtained from the service
 * locator. Edits and clicks go to the controller; its signals call rebuild, which writes the state
 * back into the widgets while m_syncing keeps those writes from being taken for typing. The
 * branding block and the login card are built once, and applyLayout moves the same two widgets
 * between a wide and a narrow view as the window is resized. The first show starts the entrance
 * animation and displays a message passed in the route's arguments.
 */
#include "features/auth/screens/login_screen.h"

#include "core/send/send_guard.h"
#include "core/widgets/effects.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/service_locator.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/auth/auth_look.h"
#include "features/auth/auth_routes.h"
#include "features/auth/services/login_controller.h"
#include "features/auth/widgets/build_badge.h"
#include "features/auth/widgets/download_buttons.h"
#include "features/auth/widgets/portal_toggle.h"
#include "features/auth/widgets/saved_login_list.h"
#include "features/auth/widgets/sign_in_button.h"
#include "features/auth/widgets/text_controller.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The label comes from wrappedLabel, and applyLayout later relies on its word wrap to tell texts
// from the logo tile.
QLabel *textLabel(const QString &text, const QString &name, const TextStyle &style, QWidget *parent)
{
    auto *label = wrappedLabel(text, {}, name, parent);
    label->setFont(style.font);
    return label;
}

QScrollArea *transparentScroll(const QString &name, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The content is resized to the width of the viewport, so only vertical scrolling is offered.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(auth_look::transparentScrollSheet());
    return scroll;
}

} // namespace

LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginScreen"));
    setStyleSheet(auth_look::styleSheet());
    // Loaded before the branding block is built, which reads it. A failed load leaves a null
    // pixmap; the tile is then hidden and paintEvent draws no watermark.
    m_logo.load(QString::fromLatin1(auth_look::logoResource));
    // The sign-in checks it before it touches this screen after an await.
    m_live = new LiveState(this, this);

    // Needed before buildLoginCard, which registers the sign-in button with the controller's send
    // guard. The controller may already exist from an earlier visit, hence the reset at the end of
    // this constructor.
    m_controller = ServiceLocator::getOrCreate<LoginController>();

    // Both blocks start without a parent and get one when applyLayout places them.
    m_branding = buildBrandingSection();
    m_card = buildLoginCard();

    // Wide: branding and card side by side in a centred box; the card scrolls on its own.
    m_wideView = new QWidget(this);
    auto *wideOuter = new QHBoxLayout(m_wideView);
    wideOuter->setContentsMargins(auth_look::narrowMarginH, 0, auth_look::narrowMarginH, 0);
    m_wideBox = new QWidget(m_wideView);
    m_wideBox->setMaximumSize(auth_look::wideMaxWidth, auth_look::wideMaxHeight);
    m_wideBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *wideRow = new QHBoxLayout(m_wideBox);
    wideRow->setContentsMargins(0, 0, 0, 0);
    wideRow->setSpacing(auth_look::sectionGap);
    m_cardScroll = transparentScroll(QStringLiteral("cardScroll"), m_wideBox);
    // The card keeps 450 and the branding takes the rest. In a window 901 wide the box is 901 - 48
    // = 853, leaving 853 - 450 - 40 = 363; at the full 1000 it leaves 510.
    m_cardScroll->setFixedWidth(auth_look::cardWidth);
    wideOuter->addWidget(m_wideBox); // grows up to its maximum size, centred
    wideRow->addWidget(m_cardScroll);

    // Narrow: one scrolling column.
    m_narrowScroll = transparentScroll(QStringLiteral("loginScroll"), this);
    m_narrowContent = new QWidget;
    m_narrowContent->setObjectName(QStringLiteral("loginScrollContent"));
    auto *column = new QVBoxLayout(m_narrowContent);
    column->setContentsMargins(auth_look::narrowMarginH, auth_look::narrowMarginV,
                               auth_look::narrowMarginH, auth_look::narrowMarginV);
    column->setSpacing(auth_look::sectionGap);
    m_narrowScroll->setWidget(m_narrowContent);

    m_views = new QStackedLayout(this);
    m_views->addWidget(m_wideView);
    m_views->addWidget(m_narrowScroll);

    // Needs both views and the stack to exist. Placing the blocks now gives them a parent before
    // the first resize event picks the real layout.
    applyLayout(false);

    // The two text controllers have change signals of their own, so all three are connected; text
    // set in code, such as a picked login, reaches the fields the same way.
    connect(m_controller.get(), &LoginController::changed, this, &LoginScreen::rebuild);
    connect(m_controller->usernameController(), &TextController::textChanged, this,
            &LoginScreen::rebuild);
    connect(m_controller->passwordController(), &TextController::textChanged, this,
            &LoginScreen::rebuild);
    m_controller->resetForNewLogin();
    // Called explicitly so that the widgets match the controller even if the reset changed nothing
    // and sent no signal.
    rebuild();
}

LoginScreen::~LoginScreen() = default;

QWidget *LoginScreen::buildBrandingSection()
{
    const AppTheme::Theme t = AppTheme::lightTheme();
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("brandingSection"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(auth_look::cardSpacing);

    auto *tile = new QLabel(block);
    tile->setObjectName(QStringLiteral("logoTile"));
    tile->setContentsMargins(auth_look::logoTilePadding, auth_look::logoTilePadding,
                             auth_look::logoTilePadding, auth_look::logoTilePadding);
    if (!m_logo.isNull()) {
        // At a pixel ratio of 1 the logo is 140 high, and with 16 of padding above and below the
        // tile comes to 172.
        tile->setPixmap(m_logo.scaledToHeight(auth_look::logoHeight, Qt::SmoothTransformation));
    } else {
        tile->hide(); // no logo shipped with this build
    }
    // Keeps the tile at the size of its logo and padding; otherwise its background could stretch
    // across the column.
    tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(tile);

    TextStyle headline = t.headlineMedium;
    headline.font.setBold(true);
    QLabel *title = textLabel(QStringLiteral("Welcome to Pelliton"), QStringLiteral("brandTitle"),
                              headline, block);
    QLabel *tagline = textLabel(QStringLiteral("The future of enterprise tracking."),
                                QStringLiteral("brandTagline"), t.titleMedium, block);
    layout->addWidget(title);
    layout->addWidget(tagline);
    layout->addStretch();

    layout->insertStretch(0); // centred vertically beside the card
    // The first list holds the texts whose lines applyLayout aligns; the second also has the tile,
    // and its order is the order of the entrance animation.
    m_brandTexts = {title, tagline};
    m_brandItems = {tile, title, tagline};
    return block;
}

QLineEdit *LoginScreen::buildTextField(const QString &label, const QString &iconName,
                                       const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    // The sheet's field rules select on this property, so a field without it would keep the
    // default look.
    field->setProperty("authField", true);
    field->setPlaceholderText(label);
    // The placeholder vanishes once something is typed, so the label is also given to assistive
    // tools.
    field->setAccessibleName(label);
    field->addAction(
        icons::icon(iconName, theme::color(theme::textSecondary), auth_look::fieldIconSize),
        QLineEdit::LeadingPosition);
    return field;
}

QWidget *LoginScreen::buildLoginCard()
{
    const AppTheme::Theme t = AppTheme::lightTheme();
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("loginCard"));
    effects::Shadow shadow;
    shadow.blur = auth_look::cardShadowBlur / 2;
    shadow.offset = QPoint(0, 4);
    shadow.color = auth_look::color(auth_look::cardShadow);
    // The same radius as the card's in the style sheet, so the shadow follows its rounded corners.
    shadow.radius = auth_look::cardRadius;
    effects::addShadow(card, shadow); // painted behind it, wherever it is placed
    auto *layout = new QVBoxLayout(card);
    const int pad = auth_look::cardPadding;
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(auth_look::cardSpacing);

    // 1. Header
    auto *header = new QWidget(card);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    TextStyle headline = t.headlineMedium;
    headline.font.setBold(true);
    headerLayout->addWidget(
        textLabel(QStringLiteral("Login"), QStringLiteral("loginTitle"), headline, header));
    headerLayout->addWidget(textLabel(QStringLiteral("Access your dashboard and metrics"),
                                      QStringLiteral("loginSubtitle"), t.bodyMedium, header));

    // 2. Portal toggle
    m_portals = new PortalToggle(card);
    // The click only tells the controller; rebuild then sets the toggle from the controller's
    // selected portal.
    connect(m_portals, &PortalToggle::segmentClicked, this,
            [this](const QString &portal) { m_controller->setPortal(portal); });

    // 3. E-mail field
    m_email = buildTextField(QStringLiteral("Email"), QStringLiteral("email"),
                             QStringLiteral("emailField"), card);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(m_email, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Without this check, text that rebuild writes, for instance after a saved login was
        // picked, would run the filter as if the user had typed it.
        if (m_syncing)
            return;
        m_controller->usernameController()->setText(text);
        m_controller->filterUsers(text);
    });

    // 4. Saved logins (user names only)
    m_savedLogins = new SavedLoginList(card);
    connect(m_savedLogins, &SavedLoginList::picked, this, [this](int row) {
        const auto &users = m_controller->filteredUsers();
        // The row comes from the widget and is checked against the current list, which may be
        // shorter than the one the row was drawn from.
        if (row < 0 || row >= users.size())
            return;
        // A copy, because selectUser may change the filtered list that a reference would point
        // into.
        const SavedLogin login = users.at(row);
        m_controller->selectUser(login);
        // Both fields are filled: Enter signs in from here.
        m_password->setFocus(Qt::OtherFocusReason);
    });
    connect(m_savedLogins, &SavedLoginList::removeRequested, this, [this](int row) {
        const auto &users = m_controller->filteredUsers();
        if (row >= 0 && row < users.size())
            detach(m_controller->removeSavedUser(this, users.at(row)));
    });

    // 5. Password field
    m_password = buildTextField(QStringLiteral("Password"), QStringLiteral("lock"),
                                QStringLiteral("passwordField"), card);
    m_password->setEchoMode(QLineEdit::Password);
    m_showPassword = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_showPassword->setObjectName(QStringLiteral("showPasswordAction"));
    m_showPassword->setToolTip(QStringLiteral("Show password"));
    connect(m_showPassword, &QAction::triggered, this,
            [this] { m_controller->toggleObscureText(); });
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_syncing)
            m_controller->passwordController()->setText(text);
    });
    connect(m_password, &QLineEdit::returnPressed, this, &LoginScreen::startSignIn);
    // Enter in the e-mail field only moves on to the password; Enter there signs in.
    connect(m_email, &QLineEdit::returnPressed, this,
            [this] { m_password->setFocus(Qt::TabFocusReason); });
    // Puts the password directly after the e-mail field, although the saved logins stand between
    // them in the card.
    QWidget::setTabOrder(m_email, m_password);

    // 6. Forgotten password
    auto *forgotRow = new QWidget(card);
    auto *forgotLayout = new QHBoxLayout(forgotRow);
    forgotLayout->setContentsMargins(0, 0, 0, 0);
    forgotLayout->addStretch();
    m_forgot = new QPushButton(QStringLiteral("Forgot Password?"), forgotRow);
    m_forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    m_forgot->setCursor(Qt::PointingHandCursor);
    forgotLayout->addWidget(m_forgot);
    connect(m_forgot, &QPushButton::clicked, this, &LoginScreen::openForgotPassword);

    // 7. Sign in
    m_signIn = new SignInButton(card);
    connect(m_signIn, &QPushButton::clicked, this, &LoginScreen::startSignIn);
    // Lets the guard control the button during a send; startSignIn keeps its own check for Enter
    // in the password field.
    m_controller->sendGuard()->addControl(m_signIn);

    // 8. Divider
    auto *divider = new QWidget(card);
    auto *dividerLayout = new QHBoxLayout(divider);
    dividerLayout->setContentsMargins(0, 0, 0, 0);
    // Both lines share one object name so that a single style rule colours them. With equal
    // stretch they split the width left over by the text.
    auto line = [divider] {
        auto *l = new QWidget(divider);
        l->setObjectName(QStringLiteral("downloadDividerLine"));
        l->setAttribute(Qt::WA_StyledBackground);
        l->setFixedHeight(1);
        return l;
    };
    dividerLayout->addWidget(line(), 1);
    QLabel *dividerText = textLabel(QStringLiteral("Download the app"),
                                    QStringLiteral("downloadDividerText"), t.bodySmall, divider);
    // textLabel gives a wrapping label; here the words must stay on one line between the two
    // rules.
    dividerText->setWordWrap(false);
    dividerLayout->addWidget(dividerText);
    dividerLayout->addWidget(line(), 1);

    // 9. Downloads, 10. build badge
    auto *downloads = new DownloadButtons(AuthService::mobileDownloadUrl(),
                                          AuthService::desktopDownloadUrl(), card);
    auto *badgeRow = new QWidget(card);
    auto *badgeLayout = new QHBoxLayout(badgeRow);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    m_badge = new BuildBadge(badgeRow);
    badgeLayout->addWidget(m_badge, 0, Qt::AlignHCenter);

    // This list sets both the order from top to bottom and the order in which the items enter, so
    // a new row belongs here and not directly in the layout.
    m_cardItems = {header,    m_portals, m_email, m_savedLogins, m_password,
                   forgotRow, m_signIn,  divider, downloads,     badgeRow};
    for (QWidget *item : std::as_const(m_cardItems))
        layout->addWidget(item);
    layout->addStretch();
    return card;
}

// Moves the branding and the card into the wide or the narrow view. Nothing is rebuilt, so typed
// text and connections survive a change of width.
void LoginScreen::applyLayout(bool wide)
{
    // Resizes that stay on one side of the breakpoint end here. m_layoutApplied lets the very
    // first call through even when m_wide already equals the argument.
    if (m_layoutApplied && wide == m_wide)
        return;
    m_layoutApplied = true;
    m_wide = wide;

    // Take both blocks out of wherever they are.
    auto *row = static_cast<QHBoxLayout *>(m_wideBox->layout());
    auto *column = static_cast<QVBoxLayout *>(m_narrowContent->layout());
    row->removeWidget(m_branding);
    // takeWidget hands the card back without deleting it. The check matters because in the narrow
    // view the scroll area does not hold the card.
    if (m_cardScroll->widget() == m_card)
        m_cardScroll->takeWidget();
    // The column also has a stretch from its last use, so it is emptied completely; the two
    // widgets must survive, as they are placed again below.
    clearLayout(column, LayoutClear::Keep);

    const Qt::Alignment textAlign = wide ? Qt::AlignLeft : Qt::AlignHCenter;
    for (QLabel *label : std::as_const(m_brandTexts))
        label->setAlignment(textAlign);
    auto *brandLayout = static_cast<QVBoxLayout *>(m_branding->layout());
    // Only the logo tile is placed by the layout; wrapped texts fill the width and align
    // their own lines, so their height follows their width.
    for (QWidget *item : std::as_const(m_brandItems)) {
        if (!qobject_cast<QLabel *>(item) || !static_cast<QLabel *>(item)->wordWrap())
            brandLayout->setAlignment(item, textAlign);
    }

    if (wide) {
        // Index 0 puts the branding to the left of the card's scroll area, which stays in the row
        // permanently.
        row->insertWidget(0, m_branding, 1);
        m_cardScroll->setWidget(m_card);
        m_views->setCurrentWidget(m_wideView);
    } else {
        column->addWidget(m_branding);
        column->addWidget(m_card);
        column->addStretch();
        m_views->setCurrentWidget(m_narrowScroll);
    }
    // Qt hides a widget when its parent changes, so both are shown again after the move.
    m_branding->show();
    m_card->show();
}

// Copies the controller's whole state into the widgets. It runs on every change, including each
// typed character, so it must be cheap to repeat and must not feed its own writes back.
void LoginScreen::rebuild()
{
    LoginController *c = m_controller.get();
    {
        // Texts written from the controller are not edits of the user.
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        const QString username = c->usernameController()->text();
        // Setting the text would move the cursor to the end. While the user types in the middle of
        // the name both sides are already equal, so the field is left alone.
        if (m_email->text() != username)
            m_email->setText(username);
        const QString password = c->passwordController()->text();
        if (m_password->text() != password)
            m_password->setText(password);
    }

    // A password filled in from a saved login is drawn hidden whatever the flag says, and
    // cannot be revealed.
    const bool hidden = c->obscureText() || c->fromSavedLogin();
    m_password->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    m_showPassword->setVisible(!c->fromSavedLogin());
    m_showPassword->setIcon(
        icons::icon(hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                    theme::color(theme::textSecondary), auth_look::fieldIconSize));
    m_showPassword->setToolTip(hidden ? QStringLiteral("Show password")
                                      : QStringLiteral("Hide password"));

    m_portals->setSelected(c->selectedPortal());

    // The names keep the order of filteredUsers, because the row numbers reported by picked and
    // removeRequested are used as indexes into that list.
    QStringList names;
    for (const SavedLogin &u : c->filteredUsers())
        names << u.username;
    m_savedLogins->savedLogins()->setUsernames(names);
    // The list takes up room only when the controller wants suggestions and there is at least one
    // to show.
    m_savedLogins->setVisible(c->showSuggestions() && !names.isEmpty());

    m_signIn->setLoading(c->isLoading());
}

void LoginScreen::startSignIn()
{
    // Enter in the password field arrives here even while the button is disabled, so a sign-in
    // already in progress is checked for.
    if (m_controller->isLoading())
        return;
    detach(m_controller->login(this));
}

void LoginScreen::openForgotPassword()
{
    // Without a navigator around this widget the click does nothing. The result of the pushed page
    // is not used.
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(auth_routes::forgotPassword()));
}

void LoginScreen::playEntrance()
{
    // The branding items start at 0, 100 and 200 ms and rise from 20 below, each for 600 ms. The
    // card therefore begins at 400 ms, before the last of them has settled.
    int delay = 0;
    for (QWidget *item : std::as_const(m_brandItems)) {
        effects::enter(item, delay, auth_look::brandDurationMs, QPoint(0, auth_look::brandSlide));
        delay += auth_look::brandStaggerMs;
    }
    delay = auth_look::cardFirstDelayMs;
    // Ten items start 50 ms apart, so the last begins at 400 + 9 * 50 = 850 ms and ends at 1250
    // ms. They slide in sideways.
    for (QWidget *item : std::as_const(m_cardItems)) {
        effects::enter(item, delay, auth_look::cardDurationMs, QPoint(auth_look::cardSlide, 0));
        delay += auth_look::cardStaggerMs;
    }
    // The button is the timer's context object, so if it is deleted within the 5 seconds the call
    // is dropped and the captured pointer is never used.
    QTimer::singleShot(auth_look::shimmerDelayMs, m_signIn,
                       [button = m_signIn] { button->shimmer(auth_look::shimmerDurationMs); });
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), auth_look::color(auth_look::pageBackground));
    if (m_logo.isNull())
        return;
    p.setOpacity(auth_look::watermarkOpacity);
    // The target size is in logical units and the source rectangle below in pixels, so a
    // high-density logo is drawn no larger. A logo of 200 by 100 becomes 400 by 200 and, shifted
    // by -60, covers x from -60 to 340.
    const QSizeF size = QSizeF(m_logo.deviceIndependentSize()) * auth_look::watermarkScale;
    p.drawPixmap(QRectF(QPointF(auth_look::watermarkOffset, auth_look::watermarkOffset), size),
                 m_logo, QRectF(m_logo.rect()));
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The comparison is strict: a width of 900 is still narrow, and 901 is wide.
    applyLayout(width() > auth_look::wideBreakpoint);
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page can be shown again after another one covered it; the entrance and the message belong
    // to the first time only.
    if (m_entered)
        return;
    m_entered = true;
    playEntrance();
    // Read here and not in the constructor, because the navigator's route builder returns the
    // screen only after construction, and its arguments cannot be looked up by widget before that.
    // A message of blanks alone is ignored.
    const QString message = Navigator::arguments(this).value(QStringLiteral("message")).toString();
    if (!message.trimmed().isEmpty())
        SnackBar::show(this, message, SnackBar::Kind::Info);
}
