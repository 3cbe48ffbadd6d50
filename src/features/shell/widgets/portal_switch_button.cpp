/*
 * Offers a button for each other portal and carries out the switch. The targets are filtered by
 * the current portal and the stored allowed list, which is read asynchronously; a changed list
 * replaces the rows and emits offersChanged, on which the dialog places its card again. A click
 * resolves the target's home route, checks that it exists, stores the portal and only then
 * replaces the open pages. The coroutines run detached, so after each await they check through a
 * QPointer that the button still exists before touching its members.
 */
#include "features/shell/widgets/portal_switch_button.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/theme/core_tokens.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/nav_look.h"
#include "features/shell/widgets/nav_overlay.h"
#include "core/widgets/retire_widget.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace nav_look;

namespace {

const QString kSwitchTo = QStringLiteral("Switch to ");

// One target's button: the brand-gradient face with the swap icon and "Switch to <label>".
class SwitchRow : public QPushButton
{
public:
    SwitchRow(const QString &text, QWidget *parent) : QPushButton(text, parent)
    {
        // An auto-default button in a dialog can be pressed by Enter; a switch should need a
        // deliberate choice of this row.
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // 4 free left and right, 6 above and below, 14 padding in a face of ~20 high content.
        setFixedHeight(6 + 14 + 22 + 14 + 6);
        setMinimumWidth(120);
    }

protected:
    // Paints the whole button without calling the base class, so the style's own frame and focus
    // mark don't appear. The shadow goes first because the face must cover it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRectF face = QRectF(rect()).adjusted(4, 6, -4, -6);
        paintShadow(p, face, switchRadius, withAlpha(brandBlue, 0.25), QPointF(0, 6), 14);
        p.setPen(Qt::NoPen);
        p.setBrush(brandGradient(face));
        p.drawRoundedRect(face, switchRadius, switchRadius);
        if (isDown()) {
            p.setBrush(withAlpha(white, 0.18));
            p.drawRoundedRect(face, switchRadius, switchRadius);
        }
        const QFont f = nav_look::font(15, 700);
        const QFontMetrics fm(f);
        const QRectF content = face.adjusted(16, 14, -16, -14);
        const int iconSize = 20;
        const int gap = 8;
        // Icon and text are centred as one group. With 200 of content width and text 72 wide,
        // total is 20 + 8 + 72 = 100 and the group starts 50 in. Below 28 of content width the
        // text gets 0 rather than a negative width.
        const int maxText = std::max(0, int(content.width()) - iconSize - gap);
        const QString shown = fm.elidedText(text(), Qt::ElideRight, maxText);
        const qreal total = iconSize + gap + fm.horizontalAdvance(shown);
        const qreal left = content.left() + (content.width() - total) / 2;
        const QColor whiteColor = QColor::fromRgba(white);
        paintIcon(p, QRectF(left, content.top(), iconSize, content.height()),
                  QStringLiteral("swap_horizontal_circle_rounded"), iconSize, whiteColor);
        p.setFont(f);
        p.setPen(whiteColor);
        p.drawText(QRectF(left + iconSize + gap, content.top(), total - iconSize - gap + 1,
                          content.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
};

// The switcher's dialog: a white card of at most 320 wide, 20 inside.
class SwitcherDialog : public NavOverlay
{
public:
    SwitcherDialog(QWidget *context, const PortalSwitcher &switcher)
        : NavOverlay(context, Options{QColor::fromRgba(tokens::scrim), true, 0})
    {
        setObjectName(QStringLiteral("portalSwitcherDialog"));
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("portalSwitcherCard"));
        auto *layout = new QVBoxLayout(card);
        layout->setContentsMargins(switchDialogPadding, switchDialogPadding, switchDialogPadding,
                                   switchDialogPadding);
        auto *button = new PortalSwitchButton(switcher, card);
        layout->addWidget(button);
        setCard(card);
        // The allowed portals can arrive after the card was placed; the row count then changes the
        // card's size hint, and without this the card would keep its old height.
        connect(button, &PortalSwitchButton::offersChanged, this, [this] { placeCard(); });
    }

protected:
    // Centres the card, keeping at least 40 free at the sides and 24 above and below. An overlay
    // 360 wide gives a card 280 wide at x = 40; a wide one stops at the maximum width.
    QRect cardGeometry() const override
    {
        QWidget *c = card();
        if (!c)
            return {};
        const int w = std::min(switchDialogMaxWidth, width() - 2 * 40);
        const int h = std::min(c->sizeHint().height(), height() - 2 * 24);
        return QRect((width() - w) / 2, (height() - h) / 2, w, h);
    }

    void paintUnderCard(QPainter &p) override
    {
        if (!card())
            return;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(white));
        p.drawRoundedRect(QRectF(card()->geometry()), switchDialogRadius, switchDialogRadius);
    }
};

} // namespace

// The first rebuild() runs while m_allowed is still empty, so every target except the current
// portal shows until loadAllowed() narrows the list. Its offersChanged is emitted before a caller
// can connect.
PortalSwitchButton::PortalSwitchButton(const PortalSwitcher &switcher, QWidget *parent)
    : QWidget(parent), m_switcher(switcher)
{
    setObjectName(QStringLiteral("portalSwitchButton"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    rebuild();
    detach(loadAllowed());
}

// An empty allowed list means no restriction, not no portals. With targets CRM, LMS and HRMS and
// LMS current, allowed {CRM, LMS} keeps CRM, while an empty list keeps CRM and HRMS.
QList<PortalTarget> PortalSwitchButton::offered(const PortalSwitcher &switcher,
                                                const QStringList &allowed)
{
    QList<PortalTarget> kept;
    for (const PortalTarget &t : switcher.targets) {
        if (t.portal == switcher.currentPortal)
            continue;
        if (!allowed.isEmpty() && !allowed.contains(t.portal))
            continue;
        kept.append(t);
    }
    return kept;
}

QStringList PortalSwitchButton::offeredPortals() const
{
    QStringList portals;
    for (const PortalTarget &t : offered(m_switcher, m_allowed))
        portals << t.portal;
    return portals;
}

// Reads the list again whenever the application shows the widget, as the stored portals may have
// changed while it was hidden. Spontaneous events come from the window system, such as restoring a
// minimized window, and are skipped.
void PortalSwitchButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        detach(loadAllowed());
}

QCoro::Task<> PortalSwitchButton::loadAllowed()
{
    QPointer<PortalSwitchButton> self(this);
    const int generation = m_loads.begin();
    QStringList allowed;
    try {
        allowed = co_await TokenStorage::getPortals();
    } catch (const std::exception &) {
        allowed.clear(); // unreadable reads as none stored
    }
    // The pointer is tested first because m_loads belongs to the button. The constructor and
    // showEvent() can have loads under way together, and a result that is no longer current must
    // not overwrite a newer one.
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    // An unchanged list keeps the present rows, so a repeated show doesn't replace a button the
    // user may be pressing.
    if (allowed == m_allowed)
        co_return;
    m_allowed = allowed;
    rebuild();
}

void PortalSwitchButton::rebuild()
{
    for (QWidget *row : std::as_const(m_rows))
        retireWidget(row);
    m_rows.clear();
    const QList<PortalTarget> targets = offered(m_switcher, m_allowed);
    for (const PortalTarget &target : targets) {
        auto *row = new SwitchRow(kSwitchTo + target.label, this);
        row->setObjectName(QStringLiteral("portalSwitch:") + target.portal);
        // The lambda holds its own copy of target, since the list it comes from ends with this
        // function. The flag is tested at click time, so rows built during a switch are blocked
        // too.
        connect(row, &QPushButton::clicked, this, [this, target] {
            if (!m_switching)
                detach(switchTo(target));
        });
        m_layout->addWidget(row);
        // Shown now rather than by the layout's queued show, so that the size hint reported
        // with offersChanged already counts it.
        row->show();
        m_rows.append(row);
    }
    // With nothing to offer the layout is empty and takes no space.
    updateGeometry();
    emit offersChanged();
}

// Takes target by value so that the coroutine keeps it while suspended, even if the row that
// started it is replaced. m_switching stays set until the switch fails or the portal is stored;
// each exit with the button still alive clears it.
QCoro::Task<> PortalSwitchButton::switchTo(PortalTarget target)
{
    QPointer<PortalSwitchButton> self(this);
    m_switching = true;
    const QString cannot = QStringLiteral("Could not switch to ") + target.label;
    std::optional<QString> home;
    // A builder that gives no home has told the user why; one that fails has not.
    QString failure;
    try {
        if (!target.homeBuilder)
            failure = cannot + QLatin1Char('.');
        else {
            QCoro::Task<std::optional<QString>> building = target.homeBuilder(this);
            home = co_await building;
        }
    } catch (const std::exception &e) {
        home.reset();
        failure = cannot + QStringLiteral(": ") + AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    Navigator *nav = Navigator::of(this);
    // Checked before anything is stored, so an unreachable home leaves the current portal
    // unchanged. An absent home isn't reported here: it passes with failure empty and ends
    // silently below, because the builder has already spoken.
    if (failure.isEmpty() && home && (home->isEmpty() || !nav || !nav->hasRoute(*home)))
        failure = cannot + QStringLiteral(": its home page is not available.");
    if (!failure.isEmpty() || !home) {
        m_switching = false;
        if (!failure.isEmpty())
            SnackBar::show(this, failure, SnackBar::Kind::Error);
        co_return;
    }
    try {
        co_await TokenStorage::saveCurrentPortal(target.portal);
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    m_switching = false;
    if (!failure.isEmpty()) {
        // The portal stays as it was, and so does the page.
        SnackBar::show(this, failure, SnackBar::Kind::Error);
        co_return;
    }
    // Looked up again because the widget may have left its navigator while the portal was being
    // stored.
    if (Navigator *nav = Navigator::of(this))
        detach(nav->pushAndRemoveAll(*home));
}

// Does nothing without a context. The dialog's button loads the allowed portals itself, so the
// caller needs to pass only the switcher.
void openPortalSwitcherDialog(QWidget *context, const PortalSwitcher &switcher)
{
    if (!context)
        return;
    auto *dialog = new SwitcherDialog(context, switcher);
    const QString name = QStringLiteral("portalSwitcher");
    detach(NavOverlay::show(dialog, name));
}
