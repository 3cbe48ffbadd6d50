/*
 * Shows a modal list of roles as buttons and turns a click into a server call followed by a local
 * store. A click runs pick(), which hands sendPick() to the send guard as its step, and only an ok
 * outcome closes the dialog with Picked. The other ways of closing end in their own result codes,
 * which outcomeOf() translates for the caller of show(). The guard's busy state is shared: while a
 * request runs it stops a second pick, Escape and the close button, and it drives the spinner.
 */
#include "features/auth/screens/role_selection_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/auth/account_look.h"
#include "features/auth/services/role_service.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

constexpr int kMaxWidth = 340;
// Upper bound of the list alone; longer lists scroll inside it while the header and spinner stay
// in place.
constexpr int kListMaxHeight = 280;
constexpr int kTileSpacing = 8;
constexpr int kMargin = 24;
constexpr int kSmallIcon = 20;

const QString kName = QStringLiteral("name");
const QString kId = QStringLiteral("id");

// None marks a role that has no usable id: such a tile is named after the role and cannot be
// picked.
std::optional<qint64> roleId(const QJsonObject &role)
{
    return json::optInteger(role, kId);
}

QString roleName(const QJsonObject &role)
{
    return json::text(role, kName);
}

QLabel *iconLabel(const QString &name, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icons::icon(name, color, kSmallIcon).pixmap(QSize(kSmallIcon, kSmallIcon)));
    // Lets a click on the icon fall through to the button beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The tiles must exist before the send guard is set up, because buildTile() fills m_tiles and the
// guard takes its controls from there.
RoleSelectionScreen::RoleSelectionScreen(bool dismissible, std::optional<QString> currentRole,
                                         QList<QJsonObject> roles, QWidget *parent)
    : QDialog(parent), m_dismissible(dismissible), m_currentRole(std::move(currentRole)),
      m_roles(std::move(roles))
{
    setObjectName(QStringLiteral("roleSelectionScreen"));
    setWindowTitle(QStringLiteral("Choose a Role"));
    setModal(true);
    setStyleSheet(account_look::roleDialogStyleSheet());
    setMaximumWidth(kMaxWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(theme::fieldPadding);

    auto *header = new QHBoxLayout;
    header->addWidget(iconLabel(QStringLiteral("badge"), theme::color(theme::primary), this));
    auto *title = new QLabel(QStringLiteral("Choose a Role"), this);
    account_look::applyText(title, account_look::Text::Bold);
    header->addWidget(title, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("roleSelectionClose"));
    m_close->setIcon(icons::icon(QStringLiteral("close")));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Close"));
    // With nothing to pick the chooser must still be closable, also after a sign-in.
    m_close->setVisible(m_dismissible || m_roles.isEmpty());
    connect(m_close, &QToolButton::clicked, this, &RoleSelectionScreen::closeByButton);
    header->addWidget(m_close);
    layout->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("roleList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(kTileSpacing);
    for (const QJsonObject &role : std::as_const(m_roles))
        listLayout->addWidget(buildTile(role, list));
    if (m_roles.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("No roles available."), list);
        empty->setObjectName(QStringLiteral("roleListEmpty"));
        account_look::applyText(empty, account_look::Text::Small);
        listLayout->addWidget(empty);
    }
    listLayout->addStretch();
    scroll->setWidget(list);
    scroll->setMaximumHeight(kListMaxHeight);
    // Measured after the tiles are in the layout: content 120 high gives a minimum of 120, so
    // nothing scrolls, while content 500 high gives 280 and a scroll bar.
    scroll->setMinimumHeight(qMin(list->sizeHint().height(), kListMaxHeight));
    layout->addWidget(scroll);

    m_spinner = new Spinner(this);
    m_spinner->setObjectName(QStringLiteral("roleSelectionSpinner"));
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_send = new send::SendGuard(this, {QStringLiteral("the role"), QStringLiteral("switched")});
    m_send->addControl(m_close);
    for (const auto &[tile, role] : std::as_const(m_tiles))
        m_send->addControl(tile);
    // The guard may report after the dialog has closed; the message is then dropped instead of
    // being shown on a hidden window.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (isLive())
            SnackBar::show(this, text, send::snackKind(tone));
    });
    connect(m_send, &send::SendGuard::busyChanged, this, &RoleSelectionScreen::setBusy);

    resize(kMaxWidth, sizeHint().height());
}

// Builds the button for one role and records the pair in m_tiles. The object name uses the id when
// there is one, so id 7 gives "roleTile_7", and otherwise the raw role code.
QPushButton *RoleSelectionScreen::buildTile(const QJsonObject &role, QWidget *parent)
{
    const bool current = isCurrent(role);
    auto *tile = new QPushButton(parent);
    const std::optional<qint64> id = roleId(role);
    tile->setObjectName(QStringLiteral("roleTile_") + (id ? QString::number(*id) : roleName(role)));
    tile->setProperty("roleTile", true);
    tile->setProperty("current", current);
    tile->setProperty("roleName", roleName(role));

    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(theme::fieldPadding, theme::textButtonPaddingV, theme::fieldPadding,
                            theme::textButtonPaddingV);
    auto *name = new QLabel(humanize(roleName(role)), tile);
    name->setObjectName(QStringLiteral("roleTileName"));
    // The name comes from outside, so it is shown literally and markup in it is not rendered.
    name->setTextFormat(Qt::PlainText);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(name);
    if (current) {
        auto *badge = new QLabel(QStringLiteral("Current"), tile);
        badge->setObjectName(QStringLiteral("roleCurrentBadge"));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(badge);
    }
    row->addStretch();
    auto *chevron =
        iconLabel(QStringLiteral("chevron_right"), theme::color(theme::textSecondary), tile);
    chevron->setObjectName(QStringLiteral("roleTileChevron"));
    chevron->setVisible(isPickable(role));
    row->addWidget(chevron);
    // A push button sizes itself from its own text and icon, not from a layout placed in it;
    // without this minimum the row could be cut off.
    tile->setMinimumHeight(row->sizeHint().height());

    tile->setEnabled(isPickable(role));
    tile->setCursor(Qt::PointingHandCursor);
    // The role is captured by value, so the click does not depend on the caller's reference. A
    // slot cannot await, hence the detached task.
    connect(tile, &QPushButton::clicked, this, [this, role] { detach(pick(role)); });
    m_tiles.append({tile, role});
    return tile;
}

// Compares the raw role codes exactly, case included. Without a current role no tile is marked.
bool RoleSelectionScreen::isCurrent(const QJsonObject &role) const
{
    return m_currentRole && roleName(role) == *m_currentRole;
}

bool RoleSelectionScreen::isPickable(const QJsonObject &role) const
{
    // A role without a usable id cannot be asked for.
    if (!roleId(role))
        return false;
    // In dismissible mode picking the current role would change nothing, so its tile is off.
    // Otherwise it stays pickable, as a user whose only role is already the current one must still
    // be able to go on.
    return !(m_dismissible && isCurrent(role));
}

// Splits at underscores and recases each piece. Empty pieces are kept, so "HR__LEAD" becomes "Hr
// Lead" with two spaces.
QString RoleSelectionScreen::humanize(const QString &code)
{
    QStringList pieces = code.split(QLatin1Char('_'));
    for (QString &piece : pieces) {
        if (!piece.isEmpty())
            piece = piece.left(1).toUpper() + piece.mid(1).toLower();
    }
    return pieces.join(QLatin1Char(' '));
}

// Dismissed and any unknown code both mean that no choice was made, which is kept apart from
// false, the close button.
std::optional<bool> RoleSelectionScreen::outcomeOf(int resultCode)
{
    switch (resultCode) {
    case Picked:
        return true;
    case ClosedByButton:
        return false;
    default:
        return std::nullopt;
    }
}

// Uses context only before the first suspension. With a navigator the dialog is handed over to it;
// without one it is presented and deleted here.
QCoro::Task<std::optional<bool>> RoleSelectionScreen::show(QWidget *context, bool dismissible,
                                                           std::optional<QString> currentRole,
                                                           QList<QJsonObject> roles)
{
    auto *dialog = new RoleSelectionScreen(dismissible, std::move(currentRole), std::move(roles),
                                           context ? context->window() : nullptr);
    // In dismissible mode a click beside the dialog closes it like Escape (reject() decides).
    DialogBackdrop::Options options;
    options.dismissOnBackdrop = dismissible;
    DialogBackdrop::setOptions(dialog, options);
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    if (nav)
        co_return outcomeOf(co_await nav->showDialog(dialog, QStringLiteral("/role-selection")));

    // The parent window may delete the dialog during the wait, so it is deleted below only if it
    // still exists.
    QPointer<RoleSelectionScreen> guard(dialog);
    DialogBackdrop::present(dialog, context);
    // Deleted after the queued signal arrived, never before (it would be dropped).
    const int code = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    co_return outcomeOf(code);
}

// Returning without calling the base class keeps the dialog open, so a running request cannot lose
// its dialog to Escape.
void RoleSelectionScreen::reject()
{
    if (!m_dismissible || m_send->isBusy())
        return;
    QDialog::reject();
}

void RoleSelectionScreen::closeByButton()
{
    if (m_send->isBusy())
        return;
    // Calls done() directly, not reject(), so the button also works in the non-dismissible mode
    // with an empty list.
    done(ClosedByButton);
}

bool RoleSelectionScreen::isBusy() const
{
    return m_send->isBusy();
}

void RoleSelectionScreen::setBusy(bool busy)
{
    m_spinner->setVisible(busy);
}

// False once the dialog has been closed, even while the object still exists.
bool RoleSelectionScreen::isLive() const
{
    return isVisible();
}

// Static and fed by values, so it never touches the dialog, which may be gone before the answer
// arrives. It reports done only after the role has been stored as well.
QCoro::Task<send::Outcome> RoleSelectionScreen::sendPick(qint64 roleId, QString fallbackName)
{
    QString text;
    // Status 0 and kind Other remain when the failure is not an AppError.
    int status = 0;
    ErrorKind kind = ErrorKind::Other;
    try {
        const QJsonObject answer = co_await RoleService::setActiveRole(roleId);
        QString active = json::text(answer, QStringLiteral("crm_role"));
        if (active.trimmed().isEmpty())
            active = fallbackName;
        // A missing or non-array "permissions" gives an empty list, which is stored like any
        // other. Entries with empty text are left out.
        QStringList permissions;
        for (const QJsonValue &v : answer.value(QStringLiteral("permissions")).toArray()) {
            const QString code = json::text(v);
            if (!code.isEmpty())
                permissions << code;
        }
        co_await TokenStorage::updateActiveCrmRole(active, permissions);
        co_return send::Outcome::done(answer);
    } catch (const AppError &e) {
        // A timeout leaves open whether the server made the switch, so it is passed on to the
        // caller and not turned into a plain failure.
        if (e.isTimeout())
            throw;
        text = QStringLiteral("Error: ") + e.message();
        status = e.status();
        kind = e.kind();
    } catch (const std::exception &e) {
        text = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    co_return send::Outcome::fromStatus(status, text, kind);
}

// The role is taken by value because the coroutine outlives the click that started it.
QCoro::Task<> RoleSelectionScreen::pick(QJsonObject role)
{
    if (m_send->isBusy() || !isPickable(role))
        co_return;
    QPointer<RoleSelectionScreen> self(this);
    // isPickable() has just confirmed the id, so the optional holds a value here.
    const qint64 id = *roleId(role);
    const QString name = roleName(role);
    const send::SendStep step = [id, name](QString) { return sendPick(id, name); };
    // The fingerprint depends on the id alone, so picking the same role again yields the same one.
    const send::Outcome outcome =
        co_await m_send->run(send::fingerprint(QByteArray::number(id)), step);
    // The pointer is tested first, since the dialog may have been destroyed while waiting. After a
    // failure it stays open for another try.
    if (!self || !self->isLive() || !outcome.ok())
        co_return;
    done(Picked);
}
