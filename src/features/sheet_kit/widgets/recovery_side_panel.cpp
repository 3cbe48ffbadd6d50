/*
 * Assembles the side panel, its checklist rows, the submit button and the bottom bar from Qt
 * layouts. The panel and the bar arrange widgets they are given, which become their children and
 * are deleted with them. A checklist row turns its state into an icon and a colour through the
 * same two static functions at construction and in setState(). The submit button keeps a handler
 * and a busy flag; a change to either goes through refresh(), which derives the enabled state, the
 * visible icon and the colours, while paintEvent() draws the fill from the same enabled state.
 */
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include "core/widgets/effects.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/spinner.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_fit_label.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QFontMetrics>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace recovery_look;

// ---- Side panel

RecoverySidePanel::RecoverySidePanel(const QList<QWidget *> &children, QWidget *footer,
                                     QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("sheetSidePanel"));
    setRole(this, "sidePanel");
    // A QWidget subclass does not paint a style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    QVBoxLayout *column = columnLayout(this, 0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidePanelScroll"));
    setRole(scroll, "sidePanelScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. A child whose minimum width is larger would be cut
    // off with no way to scroll sideways, so children must wrap or shrink.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *upper = new QWidget;
    setRole(upper, "sidePanelBody");
    auto *stack = new QVBoxLayout(upper);
    stack->setContentsMargins(panelPad, panelPad, panelPad, panelPadBottom);
    stack->setSpacing(wrapSpacing);
    // Placed before it is filled, so that the panel is not polished and measured while it
    // stands alone (setWidget shows and measures its widget).
    scroll->setWidget(upper);
    for (QWidget *child : children)
        stack->addWidget(child);
    // Takes up the spare height, so that a few children stay at the top instead of spreading out.
    stack->addStretch(1);
    // The viewport is a widget of its own behind the content, so it gets the same role as the
    // content.
    setRole(scroll->viewport(), "sidePanelBody");
    column->addWidget(scroll, 1);

    // The footer sits outside the scroll area and stays visible while the children scroll. With a
    // null footer the scroll area takes the whole height.
    if (footer) {
        auto *foot = new QFrame(this);
        foot->setObjectName(QStringLiteral("sidePanelFooter"));
        setRole(foot, "sidePanelFooter");
        auto *footLayout = new QVBoxLayout(foot);
        footLayout->setContentsMargins(panelPad, panelFooterTop, panelPad, panelFooterBottom);
        footLayout->addWidget(footer);
        column->addWidget(foot);
    }
}

// ---- Checklist line

RecoveryPanelCheck::RecoveryPanelCheck(const QString &labelText, const QString &detail,
                                       RecoveryCheck state, std::function<void()> onTap,
                                       QWidget *parent)
    : RecoveryTapArea(parent), m_state(state)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("panelCheck"));
    setRole(this, "panelCheck");
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    m_icon = iconLabel(iconName(state), iconColor(state), checkIcon, this);
    m_icon->setObjectName(QStringLiteral("panelCheckIcon"));
    row->addWidget(m_icon);
    row->addSpacing(checkGap);
    QLabel *text = label(labelText, "panelCheckLabel", "panelCheckLabel", this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addSpacing(checkDetailGap);
    m_detail = label(detail, "panelCheckDetail", this);
    m_detail->setObjectName(QStringLiteral("panelCheckDetail"));
    row->addWidget(m_detail);
    // Has to come before the std::move below, after which onTap may be empty. A row without a
    // handler gets no connection, because calling an empty std::function throws.
    setInert(!onTap);
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    // Stored as the enum's number: done is 0, partial 1, missing 2 and optional 3. Reordering
    // RecoveryCheck changes what a reader of this property sees.
    setProperty("check", static_cast<int>(state));
}

QString RecoveryPanelCheck::iconName(RecoveryCheck state)
{
    switch (state) {
    case RecoveryCheck::done:
        return QStringLiteral("check_circle");
    case RecoveryCheck::partial:
        return QStringLiteral("timelapse");
    case RecoveryCheck::missing:
        return QStringLiteral("radio_button_unchecked");
    case RecoveryCheck::optional:
        return QStringLiteral("remove_circle_outline");
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new state is not handled.
    return {};
}

QColor RecoveryPanelCheck::iconColor(RecoveryCheck state)
{
    switch (state) {
    case RecoveryCheck::done:
        return color(checkDone);
    case RecoveryCheck::partial:
        return color(checkPartial);
    case RecoveryCheck::missing:
        // Missing and optional share one base colour and are told apart by opacity and by icon.
        return color(white, panelMissing);
    case RecoveryCheck::optional:
        return color(white, panelOptional);
    }
    return {};
}

// Changes the icon and the property but leaves the texts alone; a detail that depends on the state
// is updated separately with setDetail().
void RecoveryPanelCheck::setState(RecoveryCheck state)
{
    m_state = state;
    recovery_look::setIcon(m_icon, iconName(state), iconColor(state), checkIcon);
    setProperty("check", static_cast<int>(state));
}

void RecoveryPanelCheck::setDetail(const QString &detail)
{
    m_detail->setText(detail);
}

// ---- Submit button

RecoverySubmitButton::RecoverySubmitButton(const QString &labelText, bool busy,
                                           std::function<void()> onPressed, bool onDark,
                                           QWidget *parent)
    : QPushButton(parent), m_onDark(onDark)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("submitButton"));
    setRole(this, "submit");
    setProperty("onDark", onDark);
    setCursor(Qt::PointingHandCursor);
    // The visible text lives in a child label and QPushButton's own text stays empty, so assistive
    // tools need the name from here.
    setAccessibleName(labelText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(submitPadH, 0, submitPadH, 0);
    row->setSpacing(wrapSpacing);
    // Together with the stretch after the label, this centres the icon and text as a group.
    row->addStretch(1);
    // The invalid colour is a placeholder; refresh() sets the real one at the end of the
    // constructor.
    m_spinner = new Spinner(submitSpinner, spinnerStroke, QColor(), this);
    m_spinner->setObjectName(QStringLiteral("submitSpinner"));
    row->addWidget(m_spinner);
    m_arrow = new QLabel(this);
    m_arrow->setObjectName(QStringLiteral("submitArrow"));
    // Lets clicks and hovering over the arrow reach the button underneath; the label gets the same
    // treatment.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_arrow);
    m_label = new RecoveryFitLabel(labelText, "submitLabel", this);
    m_label->setObjectName(QStringLiteral("submitLabel"));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_label);
    row->addStretch(1);
    // The slot reads m_onPressed at the time of the press, so setOnPressed() needs no new
    // connection.
    connect(this, &QPushButton::clicked, this, [this] {
        // A copy: the press may replace the handler (a send locks the button) while it runs.
        const std::function<void()> press = m_onPressed;
        if (press && !m_busy)
            press();
    });
    m_busy = busy;
    m_onPressed = std::move(onPressed);
    // Must stay after the spinner, arrow and label are created, since refresh() uses all three.
    refresh();
}

QString RecoverySubmitButton::label() const
{
    return m_label->text();
}

void RecoverySubmitButton::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

// Passing an empty function disables the button.
void RecoverySubmitButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    refresh();
}

// On a dark background the button is white with blue text, elsewhere the reverse; labelColor()
// mirrors this choice, so the two must be changed together.
QColor RecoverySubmitButton::fillColor() const
{
    const QRgb fill = m_onDark ? white : brandBlue;
    return color(fill, isEnabled() ? 1.0 : disabledFill);
}

QColor RecoverySubmitButton::labelColor() const
{
    const QRgb text = m_onDark ? brandBlue : white;
    return color(text, isEnabled() ? 1.0 : disabledLabel);
}

void RecoverySubmitButton::refresh()
{
    // With a handler and not busy the button is enabled; busy disables it even with a handler. A
    // setEnabled() call from outside lasts only until the next refresh().
    setEnabled(m_onPressed && !m_busy);
    m_spinner->setVisible(m_busy);
    m_arrow->setVisible(!m_busy);
    // Read after setEnabled(), because labelColor() picks its opacity from isEnabled().
    const QColor text = labelColor();
    m_spinner->setColor(text);
    recovery_look::setIcon(m_arrow, QStringLiteral("arrow_forward"), text, submitArrow);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, text);
    // The child label is disabled along with the button and then draws from the Disabled group.
    // The fading is already in the colour's opacity, so both groups get the same value.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, text);
    m_label->setPalette(pal);
    update();
}

void RecoverySubmitButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Also arrives when a parent widget is enabled or disabled, which does not pass through
    // refresh(), so the icons are recoloured here too.
    if (event->type() == QEvent::EnabledChange) {
        const QColor text = labelColor();
        m_spinner->setColor(text);
        recovery_look::setIcon(m_arrow, QStringLiteral("arrow_forward"), text, submitArrow);
    }
}

// The base class is not called, so the style draws no button face; the child widgets paint on top
// of this fill.
void RecoverySubmitButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), submitRadius, submitRadius);
    QColor fill = fillColor();
    // Pressed is tested first because the pointer is usually over the button then as well. White
    // cannot get lighter, so the dark variant hovers with 97: a factor below 100 darkens, taking a
    // brightness of 255 to about 247. The other variant brightens by 12 %.
    if (isEnabled() && isDown())
        fill = fill.darker(110);
    else if (isEnabled() && underMouse())
        fill = fill.lighter(m_onDark ? 97 : 112);
    p.fillPath(shape, fill);
}

void RecoverySubmitButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    fitLabel();
}

// Gives the label what is left beside the icon now in use. With a width of 200, side margins of
// 20, an icon of 18 and a spacing of 8, that is 200 - 40 - 18 - 8 = 134.
void RecoverySubmitButton::fitLabel()
{
    const QMargins pad = layout()->contentsMargins();
    const int icon = m_busy ? m_spinner->sizeHint().width() : m_arrow->sizeHint().width();
    m_label->fitTo(width() - pad.left() - pad.right() - icon - layout()->spacing());
}

QSize RecoverySubmitButton::sizeHint() const
{
    // Taken from the layout, since QPushButton would measure its own empty text. Hidden widgets do
    // not count, so just one of the two icons adds to the width.
    QSize s = layout()->sizeHint();
    return {s.width(), qMax(s.height(), submitHeight)};
}

QSize RecoverySubmitButton::minimumSizeHint() const
{
    // The label shrinks to fit (fitLabel): the button asks for no more than its padding.
    const QMargins pad = layout()->contentsMargins();
    return {pad.left() + pad.right(), submitHeight};
}

// ---- Bottom bar

RecoverySheetBar::RecoverySheetBar(const QString &caption, const QString &value, QWidget *button,
                                   QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("sheetBottomBar"));
    setRole(this, "sheetBar");
    setAttribute(Qt::WA_StyledBackground);
    effects::addShadow(this, {.blur = barShadowBlur,
                              .offset = QPoint(0, barShadowOffset),
                              .color = color(shadow),
                              .radius = 0});

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(barPadLeft, barPadV, barPadRight, barPadV);
    row->setSpacing(actionsBelowGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_caption = new ElidedLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("sheetBarCaption"));
    setRole(m_caption, "barCaption");
    m_value = new ElidedLabel(value, this);
    m_value->setObjectName(QStringLiteral("sheetBarValue"));
    setRole(m_value, "barValue");
    texts->addWidget(m_caption);
    texts->addWidget(m_value);
    // The texts take the free width and the button keeps its own. A null button leaves the texts
    // the whole row.
    row->addLayout(texts, 1);
    if (button)
        row->addWidget(button);
}

void RecoverySheetBar::setCaption(const QString &caption)
{
    m_caption->setFullText(caption);
}

void RecoverySheetBar::setValue(const QString &value)
{
    m_value->setFullText(value);
}

// Returns the full text as set, not the shortened form a narrow bar may show; value() does the
// same.
QString RecoverySheetBar::caption() const
{
    return m_caption->fullText();
}

QString RecoverySheetBar::value() const
{
    return m_value->fullText();
}
