/*
 * Turns a container with its own layout into one button that the style sheet draws. Size questions
 * go to the layout, and boxSize adds the contents margins. In field box mode those margins are
 * read from the style and the height is that of a line edit, so both are worked out again when the
 * style is applied or changes. Without a layout the sizes fall back to QAbstractButton.
 */
#include "features/sheet_kit/widgets/recovery_tap_area.h"

#include <QChildEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStyleOption>

RecoveryTapArea::RecoveryTapArea(QWidget *parent) : QAbstractButton(parent)
{
    // Makes Qt repaint the area when the pointer enters or leaves, so that a hover rule can show.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void RecoveryTapArea::setInert(bool inert)
{
    m_inert = inert;
    setCursor(inert ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(inert ? Qt::NoFocus : Qt::TabFocus);
    setProperty("inert", inert);
}

bool RecoveryTapArea::hitButton(const QPoint &pos) const
{
    // With no hit the button does not go down and clicked() is not emitted for the mouse; the
    // press is ignored and passes on to the parent widget.
    return !m_inert && QAbstractButton::hitButton(pos);
}

void RecoveryTapArea::setFieldBox(bool fieldBox)
{
    m_fieldBox = fieldBox;
    followBoxMargins();
    updateGeometry();
}

void RecoveryTapArea::followBoxMargins()
{
    if (!m_fieldBox) {
        setContentsMargins(0, 0, 0, 0);
        return;
    }
    // The contents of a frame of any size larger than its edges give the edges.
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = QRect(0, 0, 1000, 1000);
    // With a 1 px border and 8 px padding the inner rectangle runs from 9 to 990 inside 0 to 999,
    // so the left and right margins are both 9. An unusable answer from the style gives zero
    // margins below.
    const QRect inner = style()->subElementRect(QStyle::SE_FrameContents, &option, this);
    if (!inner.isValid() || !option.rect.contains(inner)) {
        setContentsMargins(0, 0, 0, 0);
        return;
    }
    setContentsMargins(inner.left(), inner.top(), option.rect.right() - inner.right(),
                       option.rect.bottom() - inner.bottom());
}

int RecoveryTapArea::textFieldHeight() const
{
    // As QLineEdit sizes itself: one line of text (at least 14 px, or a small icon) with a
    // 1 px margin above and below, inside the style's box for a line edit.
    constexpr int kLineMinimum = 14;
    constexpr int kLineMargin = 1;
    QStyleOptionFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // With a font height of 16 and small icons of 16 this is max(16, max(14, 14)) + 2 = 18; the
    // style then adds its border and padding.
    const int line = qMax(fontMetrics().height(), qMax(kLineMinimum, icon - 2)) + 2 * kLineMargin;
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(0, line), this).height();
}

QSize RecoveryTapArea::boxSize(const QSize &layoutSize) const
{
    // The layout's own hint leaves out the widget's contents margins, so they are added here. A
    // field box keeps the width but replaces the height.
    QSize size = layoutSize.grownBy(contentsMargins());
    if (m_fieldBox)
        size.setHeight(textFieldHeight());
    return size;
}

QSize RecoveryTapArea::sizeHint() const
{
    return layout() ? boxSize(layout()->sizeHint()) : QAbstractButton::sizeHint();
}

QSize RecoveryTapArea::minimumSizeHint() const
{
    return layout() ? boxSize(layout()->minimumSize()) : QAbstractButton::minimumSizeHint();
}

bool RecoveryTapArea::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int RecoveryTapArea::heightForWidth(int width) const
{
    if (!layout())
        return QAbstractButton::heightForWidth(width);
    // totalHeightForWidth already counts the contents margins, so boxSize is not used here. A
    // field box has the same height at each width.
    return m_fieldBox ? textFieldHeight() : layout()->totalHeightForWidth(width);
}

bool RecoveryTapArea::event(QEvent *event)
{
    const bool handled = QAbstractButton::event(event);
    // The base class handles the event first, because the style sheet's border and padding can be
    // read once the style has polished the widget.
    if (event->type() == QEvent::Polish && m_fieldBox)
        followBoxMargins();
    return handled;
}

void RecoveryTapArea::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange && m_fieldBox)
        followBoxMargins();
}

void RecoveryTapArea::paintEvent(QPaintEvent *)
{
    // Draws the style sheet's background and border alone. The button's own text() is not painted;
    // the child widgets show the contents.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void RecoveryTapArea::childEvent(QChildEvent *event)
{
    QAbstractButton::childEvent(event);
    // Labels and icons pass clicks on to the area; other controls keep their own. Checked on
    // polish, when the child's type is complete.
    if (event->polished()) {
        // This event arrives for direct children, so a label nested inside another child widget is
        // not covered.
        if (auto *label = qobject_cast<QLabel *>(event->child()))
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}
