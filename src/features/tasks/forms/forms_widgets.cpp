/*
 * Builds the two controls from plain Qt layouts. A card offers an empty column through body(),
 * which its user fills, and runs its tap action on mouse release. The empty state fills its own
 * column in the constructor, between two stretches that keep the group vertically centred, and
 * addSmallActions() relies on the last of them staying the final item.
 */
#include "features/tasks/forms/forms_widgets.h"
#include "core/widgets/control_look.h"

#include "core/theme/icons.h"
#include "features/tasks/common/tasks_look.h"

#include <QLabel>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace look = tasks_look;

FormsCard::FormsCard(int padding, std::function<void()> onTap, QWidget *parent)
    : QFrame(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("formsCard"));
    // The selector matters: declarations without one would also apply to the child widgets, and
    // the labels inside would get a border of their own.
    setStyleSheet(
        QStringLiteral("%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
            .arg(controls::selfSelector(this), QColor::fromRgba(look::border).name()));
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(padding, padding, padding, padding);
    m_body->setSpacing(8);
}

void FormsCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must be inside the card, so a press that is dragged out and let go elsewhere
    // does nothing.
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onTap();
    QFrame::mouseReleaseEvent(event);
}

FormsEmptyState::FormsEmptyState(const QString &icon, const QString &title, const QString &message,
                                 QRgb accent, QPushButton *action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formsEmptyState"));
    auto *col = m_column = new QVBoxLayout(this);
    col->setContentsMargins(32, 32, 32, 32);
    col->setSpacing(8);
    col->addStretch(1);
    auto *circle = new QLabel(this);
    circle->setFixedSize(72, 72);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(icons::icon(icon, QColor::fromRgba(accent), 34).pixmap(34, 34));
    // The radius is half of the fixed size of 72, which makes the square label a circle.
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 36px;").arg(look::css(look::tint(accent, 0.10))));
    col->addWidget(circle, 0, Qt::AlignHCenter);
    auto *t = look::text(title, 15, true, look::ink, this);
    t->setObjectName(QStringLiteral("emptyTitle"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    col->addWidget(t);
    auto *m = look::text(message, 12, false, look::slate, this);
    m->setObjectName(QStringLiteral("emptyMessage"));
    m->setAlignment(Qt::AlignCenter);
    m->setWordWrap(true);
    col->addWidget(m);
    if (action) {
        action->setParent(this);
        col->addSpacing(18);
        col->addWidget(action, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
}

// Each call adds a row of its own; a second row lands under the first. Without an action button
// the column has 5 items (stretch, circle, title, message, stretch), so the first row goes in at
// index 4.
void FormsEmptyState::addSmallActions(const QList<QPushButton *> &actions)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch(1);
    for (QPushButton *action : actions) {
        // The row has no parent widget until it is inserted below, so the buttons get theirs here.
        action->setParent(this);
        row->addWidget(action);
    }
    row->addStretch(1);
    // Before the closing stretch.
    m_column->insertLayout(m_column->count() - 1, row);
}
