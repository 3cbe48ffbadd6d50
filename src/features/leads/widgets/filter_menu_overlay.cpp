/*
 * Runs a pop-up from its fade-in to its close, and draws the panels and rows inside it. A show
 * event places the panels and starts the fade-in; dismiss() marks the overlay as closing and fades
 * out, and the end of that fade calls reject(). Both directions share m_opacity, so a fade-out can
 * take over from an unfinished fade-in. Subclasses supply placePanels(), which runs again on show,
 * resize and layout requests. Rows keep only their look and report presses and hovers as signals,
 * leaving the effect to whoever connects.
 */
#include "features/leads/widgets/filter_menu_overlay.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/effects.h"
#include "core/widgets/elided_label.h"
#include "features/leads/widgets/ledger_look.h"

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

FilterMenuOverlay::FilterMenuOverlay(QWidget *context, const QString &label)
    : NavOverlay(context, Options{QColor(Qt::transparent), true, 0})
{
    setAccessibleName(label);
    auto *layer = new QWidget;
    layer->setObjectName(QStringLiteral("filterMenuLayer"));
    // layer() returns the card, so this widget is what the fades act on and where the hit test
    // looks for panels.
    setCard(layer);
}

void FilterMenuOverlay::fadeTo(qreal end)
{
    // Starts from where a running fade has got to.
    const qreal from = m_opacity;
    // The animation may still tick after the overlay has been deleted, so the callback checks a
    // guarded pointer instead of relying on this.
    QPointer<FilterMenuOverlay> self(this);
    QAbstractAnimation *fading = effects::fade(
        layer(), from, end, ledger::menuFadeMs, QEasingCurve::OutCubic,
        [self, from, end](qreal progress) {
            // Records the level on each step. A dismissal at 0.4 fades from 0.4 to 0 and passes
            // 0.2 at half progress, without first jumping to full opacity.
            if (self)
                self->m_opacity = from + (end - from) * progress;
        });
    // With no animation to wait for, the end level counts as reached at once, and a closing
    // overlay is rejected further down without delay.
    if (!fading)
        m_opacity = end;
    // A fade-in needs no follow-up; only a closing fade goes on to reject().
    if (!m_closing)
        return;
    if (!fading) {
        reject();
        return;
    }
    connect(fading, &QAbstractAnimation::finished, this, [this] { reject(); });
}

void FilterMenuOverlay::dismiss()
{
    // A second press during the fade-out is ignored; otherwise it would start another fade and
    // reject twice.
    if (m_closing)
        return;
    // Has to be set before fadeTo(), which reads it to decide whether the fade ends in reject().
    m_closing = true;
    fadeTo(0);
}

QCoro::Task<> FilterMenuOverlay::run(FilterMenuOverlay *overlay, const QString &name)
{
    co_await NavOverlay::show(overlay, name);
}

void FilterMenuOverlay::mousePressEvent(QMouseEvent *event)
{
    // Presses on a panel's own rows never get here; a press on a panel's bare card does.
    const QPoint at = event->position().toPoint();
    // The press is in overlay coordinates and the panel geometry in layer coordinates. They agree
    // because cardGeometry() makes the layer cover the overlay from its top-left corner. Only
    // direct children are tested, so panels have to be placed directly on the layer.
    for (QWidget *panel : layer()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Skipping the shadow makes a press on it count as a press beside the panel, which closes
        // the overlay.
        if (panel->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue; // a panel's shadow
        if (panel->isVisible() && panel->geometry().contains(at)) {
            event->accept();
            return;
        }
    }
    event->accept();
    dismiss();
}

void FilterMenuOverlay::resizeEvent(QResizeEvent *event)
{
    NavOverlay::resizeEvent(event);
    placePanels();
}

void FilterMenuOverlay::showEvent(QShowEvent *event)
{
    NavOverlay::showEvent(event);
    placePanels();
    // Being shown again while closing must not fade the layer back in, since the overlay is
    // already on its way to reject().
    if (!m_closing)
        fadeTo(1);
}

bool FilterMenuOverlay::event(QEvent *event)
{
    const bool handled = NavOverlay::event(event);
    // Qt sends this when a child's size needs may have changed, so panels are placed again after
    // their content grows or shrinks.
    if (event->type() == QEvent::LayoutRequest)
        placePanels();
    return handled;
}

FilterMenuPanel::FilterMenuPanel(QWidget *parent) : QFrame(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    effects::Shadow shadow;
    shadow.blur = ledger::menuShadowBlur;
    shadow.offset = QPoint(0, ledger::menuShadowBlur / 4);
    shadow.color = theme::withAlpha(ledger::shadow, ledger::menuShadowOpacity);
    // The same radius as in paintEvent(), so the shadow follows the drawn corners.
    shadow.radius = ledger::menuRadius;
    effects::addShadow(this, shadow);
}

void FilterMenuPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ledger::color(ledger::surface));
    p.drawRoundedRect(QRectF(rect()), ledger::menuRadius, ledger::menuRadius);
}

void FilterMenuPanel::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    emit entered();
}

namespace {

QString filterTickIcon(FilterMenuRow::Tick tick)
{
    switch (tick) {
    case FilterMenuRow::Tick::On:
        return QStringLiteral("check_box");
    case FilterMenuRow::Tick::Some:
        return QStringLiteral("indeterminate_check_box");
    default:
        return QStringLiteral("check_box_outline_blank");
    }
}

void filterSetTextColor(QLabel *label, QRgb color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ledger::color(color));
    label->setPalette(pal);
}

} // namespace

// Builds tick, label, count and chevron from left to right. All but the label start hidden, and
// hidden widgets take no room in the layout, so the label gets the full width until a setter shows
// one of them.
FilterMenuRow::FilterMenuRow(const QString &label, const Look &look, QWidget *parent)
    : QWidget(parent), m_look(look)
{
    setMinimumHeight(look.height);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look.inset, 0, look.inset / 2, 0);
    row->setSpacing(ledger::menuCheckGap);

    m_check = new QLabel(this);
    m_check->setObjectName(QStringLiteral("tick"));
    m_check->setFixedSize(look.checkSize, look.checkSize);
    m_check->hide();
    row->addWidget(m_check, 0, Qt::AlignVCenter);

    if (look.wrap) {
        m_label = new QLabel(label, this);
        m_label->setWordWrap(true);
        m_label->setContentsMargins(0, 6, 0, 6);
    } else {
        m_label = new ElidedLabel(label, this);
    }
    m_label->setObjectName(QStringLiteral("label"));
    // Names are shown exactly as written, so one containing "<b>" isn't read as markup.
    m_label->setTextFormat(Qt::PlainText);
    row->addWidget(m_label, 1);
    setLabelStyle(theme::weightMedium, ledger::ink);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setFont(ledger::uiFont(look.countSize, theme::weightBold));
    m_count->hide();
    row->addWidget(m_count);

    m_chevron = new QToolButton(this);
    m_chevron->setObjectName(QStringLiteral("chevron"));
    m_chevron->setAutoRaise(true);
    // Keeps a click on the chevron from taking the keyboard focus.
    m_chevron->setFocusPolicy(Qt::NoFocus);
    m_chevron->setIconSize(QSize(ledger::chevronSize, ledger::chevronSize));
    m_chevron->hide();
    connect(m_chevron, &QToolButton::clicked, this, &FilterMenuRow::chevronClicked);
    row->addWidget(m_chevron);
    // The right margin is only half the inset. With the default inset of 12, a row that cuts its
    // label gets 6 + 6 = 12 px on the right, and a wrapping row keeps 6.
    if (!look.wrap)
        row->addSpacing(look.inset / 2);
}

QString FilterMenuRow::label() const
{
    // The eliding label is asked for its full text, so callers get the whole name even when the
    // row shows it cut.
    if (auto *elided = qobject_cast<ElidedLabel *>(m_label))
        return elided->fullText();
    return m_label->text();
}

void FilterMenuRow::setTick(Tick tick)
{
    m_tick = tick;
    // Tick::None hides the box altogether, whereas Off shows an empty one.
    m_check->setVisible(tick != Tick::None);
    if (tick == Tick::None)
        return;
    const QRgb color = tick == Tick::Off ? ledger::faint : ledger::accent;
    m_check->setPixmap(icons::icon(filterTickIcon(tick), ledger::color(color), m_look.checkSize)
                           .pixmap(m_look.checkSize, m_look.checkSize));
}

void FilterMenuRow::setLabelStyle(int weight, QRgb color, bool italic)
{
    QFont f = ledger::uiFont(m_look.labelSize, weight);
    f.setItalic(italic);
    m_label->setFont(f);
    filterSetTextColor(m_label, color);
}

void FilterMenuRow::setCount(const QString &count, QRgb color)
{
    m_count->setText(count);
    m_count->setVisible(!count.isEmpty());
    filterSetTextColor(m_count, color);
}

QString FilterMenuRow::count() const
{
    // Visibility is tested relative to the row, so the count is also right while the row itself
    // hasn't been shown yet.
    return m_count->isVisibleTo(this) ? m_count->text() : QString();
}

void FilterMenuRow::setChevron(bool shown, bool highlighted)
{
    m_chevron->setVisible(shown);
    m_chevron->setProperty("highlighted", highlighted);
    m_chevron->setIcon(icons::icon(QStringLiteral("chevron_right"),
                                   ledger::color(highlighted ? ledger::accent : ledger::muted),
                                   ledger::chevronSize));
}

bool FilterMenuRow::hasChevron() const
{
    return m_chevron->isVisibleTo(this);
}

void FilterMenuRow::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void FilterMenuRow::paintEvent(QPaintEvent *)
{
    if (!m_highlighted)
        return;
    QPainter p(this);
    p.fillRect(rect(), ledger::color(ledger::highlight));
}

void FilterMenuRow::mousePressEvent(QMouseEvent *event)
{
    // An unaccepted press would travel on to the parent widgets and could reach the overlay's own
    // press handling.
    event->accept();
}

void FilterMenuRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The click counts on release, and only inside the row, so dragging off before letting go
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void FilterMenuRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    emit entered();
}

QWidget *filterMenuDivider(QWidget *parent)
{
    auto *band = new QWidget(parent);
    band->setObjectName(QStringLiteral("divider"));
    band->setFixedHeight(ledger::menuDividerBand);
    auto *layout = new QVBoxLayout(band);
    // Integer halves leave exactly the line's height: in a 9 px band, 4 above, 1 for the line and
    // 4 below.
    layout->setContentsMargins(0, ledger::menuDividerBand / 2, 0, ledger::menuDividerBand / 2);
    auto *line = new QFrame(band);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: %1;").arg(theme::css(ledger::border)));
    layout->addWidget(line);
    return band;
}
