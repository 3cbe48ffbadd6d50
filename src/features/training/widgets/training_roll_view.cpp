/*
 * Holds the seats and marks of a roll, paints each seat as a row and turns clicks on its chips
 * into signals. A click passes from the delegate's editorEvent() to the view's tapped signal and
 * changes no mark by itself; the row changes once setMark() or setMarks() is called on the model.
 * Those note the old mark in m_changes and start an animation, whose progress the delegate reads
 * through ChangeRole and FromRole to blend the chips. Marks are keyed by employee apart from the
 * seats, so they survive setSeats(), and an employee without one counts as PENDING.
 */
#include "features/training/widgets/training_roll_view.h"

#include <QVariantAnimation>

#include "core/widgets/control_look.h"
#include "features/training/models/training_ui.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The first of each pair is the value compared with the mark and sent by tapped; the second is the
// text drawn. Painting and hit testing both walk this list, and chipRect() has to give each value
// its own place.
const QList<QPair<QString, QString>> kChips{{QStringLiteral("PRESENT"), QStringLiteral("Present")},
                                            {QStringLiteral("ABSENT"), QStringLiteral("Absent")}};

QColor chipColor(const QString &value)
{
    return value == u"PRESENT" ? QColor(0xFF0E9F6E) : QColor(0xFFDC2626);
}

} // namespace

namespace {
// Shared by all models, so setChangeMs() affects every roll; a change already running keeps its
// duration.
int s_changeMs = 140;
} // namespace

TrainingRollModel::TrainingRollModel(QObject *parent) : QAbstractListModel(parent) {}

void TrainingRollModel::setChangeMs(int ms)
{
    s_changeMs = std::max(0, ms);
}

int TrainingRollModel::changeMs()
{
    return s_changeMs;
}

// from maps each employee to the mark before the change. The callers store the new mark first, so
// a repaint set off by the animation already blends towards it.
void TrainingRollModel::animate(const QHash<qint64, QString> &from)
{
    if (from.isEmpty() || s_changeMs <= 0)
        return;
    // One animation drives the whole batch, so all rows of a setMarks() call move in step.
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(s_changeMs);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    const QList<qint64> ids = from.keys();
    // Replaces the entry of a change still running for the same employee; that older animation
    // runs on but no longer has a say in the row's look.
    for (auto it = from.begin(); it != from.end(); ++it)
        m_changes.insert(it.key(), Change{it.value(), anim});
    // Rows are looked up by employee at each tick, because setSeats() may have moved or removed
    // them since the start.
    const auto repaint = [this, ids] {
        for (qint64 id : ids) {
            const int row = rowOf(id);
            if (row >= 0)
                emit dataChanged(index(row), index(row), {ChangeRole});
        }
    };
    connect(anim, &QVariantAnimation::valueChanged, this, repaint);
    connect(anim, &QAbstractAnimation::finished, this, [this, ids, anim, repaint] {
        // Only entries still owned by this animation go. If an employee is marked again 50 ms into
        // a 140 ms change, the entry belongs to the second animation, and the end of the first
        // must not cut it short.
        for (qint64 id : ids)
            if (m_changes.value(id).anim == anim)
                m_changes.remove(id);
        repaint();
    });
    // The animation deletes itself after stopping and m_changes holds plain pointers to it, which
    // is why the finished handler has to remove them.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Rebuilds the employee to row index along with the seats; should an employee appear twice,
// rowOf() finds the last seat.
void TrainingRollModel::setSeats(const QList<Seat> &seats)
{
    beginResetModel();
    m_seats = seats;
    m_rows.clear();
    for (int i = 0; i < m_seats.size(); ++i)
        m_rows.insert(m_seats.at(i).employee, i);
    endResetModel();
}

// Replaces the whole map: an employee left out of marks goes back to PENDING. Only seated
// employees whose mark differs are animated.
void TrainingRollModel::setMarks(const QMap<qint64, QString> &marks)
{
    QHash<qint64, QString> from;
    for (const Seat &seat : m_seats) {
        const QString was = m_marks.value(seat.employee, QStringLiteral("PENDING"));
        if (was != marks.value(seat.employee, QStringLiteral("PENDING")))
            from.insert(seat.employee, was);
    }
    m_marks = marks;
    animate(from);
    if (!m_seats.isEmpty())
        emit dataChanged(index(0), index(int(m_seats.size()) - 1), {MarkRole});
}

// The mark of an employee without a seat is kept for a later setSeats(), with no animation or
// repaint.
void TrainingRollModel::setMark(qint64 employee, const QString &mark)
{
    const QString was = m_marks.value(employee, QStringLiteral("PENDING"));
    m_marks[employee] = mark;
    if (was != mark && rowOf(employee) >= 0)
        animate({{employee, was}});
    const int row = rowOf(employee);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {MarkRole});
}

int TrainingRollModel::rowOf(qint64 employee) const
{
    return m_rows.value(employee, -1);
}

int TrainingRollModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_seats.size());
}

QVariant TrainingRollModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_seats.size())
        return {};
    const Seat &s = m_seats.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return s.name;
    case EmployeeRole:
        return s.employee;
    case DetailsRole:
        return s.details;
    case MarkRole:
        return m_marks.value(s.employee, QStringLiteral("PENDING"));
    case InitialsRole:
        return s.initials;
    case ChangeRole: {
        // Without a running change the default entry has no animation and the progress reads 1.0,
        // the finished look.
        const Change c = m_changes.value(s.employee);
        return c.anim ? c.anim->currentValue().toDouble() : 1.0;
    }
    case FromRole:
        // With no change running this equals MarkRole, so the blend starts and ends at the same
        // look.
        return m_changes.contains(s.employee) ? m_changes.value(s.employee).from
                                              : m_marks.value(s.employee, QStringLiteral("PENDING"));
    default:
        return {};
    }
}

QSize TrainingRollDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

// In a row 400 wide starting at 0, Absent starts at 395 - 78 = 317 and Present at 395 - 156 - 8 =
// 231, ending 8 pixels before it. Every value other than ABSENT gets the left place.
QRect TrainingRollDelegate::chipRect(const QRect &row, const QString &value)
{
    const int w = 78, h = 28, gap = 8;
    const int right = row.right() - 4;
    const int top = row.top() + (row.height() - h) / 2;
    if (value == u"ABSENT")
        return QRect(right - w, top, w, h);
    return QRect(right - 2 * w - gap, top, w, h);
}

void TrainingRollDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    // Chips need the roll model itself: behind a proxy the cast gives null and the row shows the
    // read-only pill.
    const auto *model = qobject_cast<const TrainingRollModel *>(index.model());
    const bool editable = model && model->editable();
    const bool enabled = option.state & QStyle::State_Enabled;
    // Divider
    if (index.row() > 0) {
        p->setPen(QColor(0xFFE3E9F2));
        p->drawLine(r.topLeft(), r.topRight());
    }
    // Avatar
    const QRect avatar(r.left() + 2, r.top() + (r.height() - 30) / 2, 30, 30);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0xFFEDE9FE));
    p->drawEllipse(avatar);
    p->setPen(QColor(0xFF7C3AED));
    p->setFont(controls::textFont(11, 800));
    p->drawText(avatar, Qt::AlignCenter, index.data(TrainingRollModel::InitialsRole).toString());
    // Texts
    const int chipsLeft = editable ? chipRect(r, QStringLiteral("PRESENT")).left() - 8 : r.right() - 120;
    // The texts stop short of the Present chip, or leave 120 pixels for the pill in a read-only
    // roll, and are never given less than 10.
    const QRect text(avatar.right() + 10, r.top() + 8, std::max(10, chipsLeft - avatar.right() - 10), r.height() - 16);
    p->setPen(QColor(0xFF0F172A));
    QFont name = controls::textFont(13, 700);
    p->setFont(name);
    const QFontMetrics fm(name);
    p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    QFont small = controls::textFont(11.5, 400);
    p->setFont(small);
    p->setPen(QColor(0xFF64748B));
    p->drawText(QRect(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(index.data(TrainingRollModel::DetailsRole).toString(), Qt::ElideRight,
                                              text.width()));
    const QString mark = index.data(TrainingRollModel::MarkRole).toString();
    if (editable) {
        const double t = index.data(TrainingRollModel::ChangeRole).toDouble();
        const QString from = index.data(TrainingRollModel::FromRole).toString();
        // Linear mix of a and b, a at 0 and b at 1. Alpha is mixed too, so the solid white turns
        // gradually into the translucent tint.
        const auto blend = [](const QColor &a, const QColor &b, double k) {
            return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * k, a.greenF() + (b.greenF() - a.greenF()) * k,
                                    a.blueF() + (b.blueF() - a.blueF()) * k, a.alphaF() + (b.alphaF() - a.alphaF()) * k);
        };
        for (const auto &[value, label] : kChips) {
            const QRect chip = chipRect(r, value);
            // How selected the chip looks: from its old look to its new one.
            const double was = from == value ? 1.0 : 0.0;
            // From PRESENT to ABSENT at t = 0.25, the Present chip is at 1 + (0 - 1) * 0.25 = 0.75
            // and the Absent chip at 0.25. A chip whose state is the same in both marks stays put.
            const double on = was + ((mark == value ? 1.0 : 0.0) - was) * t;
            QColor c = chipColor(value);
            if (!enabled)
                c = QColor(0xFF94A3B8);
            QColor tint = c;
            tint.setAlphaF(0.12);
            p->setBrush(blend(QColor(Qt::white), tint, on));
            p->setPen(QPen(blend(QColor(0xFFE3E9F2), c, on), 1));
            // The half pixel inset lets the one pixel outline fall on whole pixels and stay inside
            // the chip.
            p->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
            p->setPen(blend(enabled ? QColor(0xFF334155) : QColor(0xFF94A3B8), c, on));
            // A font weight is not blended, so it switches halfway through the change.
            p->setFont(controls::textFont(12, on >= 0.5 ? 700 : 500));
            p->drawText(chip, Qt::AlignCenter, label);
        }
    } else {
        const training_ui::Look look = training_ui::trainingAttendanceLook(mark);
        QFont f = controls::textFont(11, 700);
        p->setFont(f);
        const QString t = look.label.toUpper();
        // The pill is as wide as its text plus 10 on either side, and grows leftwards from the
        // fixed right edge.
        const int w = QFontMetrics(f).horizontalAdvance(t) + 20;
        const QRect pill(r.right() - 4 - w, r.top() + (r.height() - 24) / 2, w, 24);
        QColor fill = look.color;
        fill.setAlphaF(0.12);
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(pill, 12, 12);
        p->setPen(look.color);
        p->drawText(pill, Qt::AlignCenter, t);
    }
    p->restore();
}

// Sends the chip's value on release, even if it is the current mark already; it does not toggle.
// Clicks outside the chips, and those on disabled or read-only rows, return false.
bool TrainingRollDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    const auto *roll = qobject_cast<const TrainingRollModel *>(model);
    // The event type has to be settled before the cast to QMouseEvent below.
    if (event->type() != QEvent::MouseButtonRelease || !roll || !roll->editable() || !(option.state & QStyle::State_Enabled))
        return false;
    const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
    for (const auto &chip : kChips) {
        if (chipRect(option.rect, chip.first).contains(at)) {
            emit tapped(index.data(TrainingRollModel::EmployeeRole).toLongLong(), chip.first);
            return true;
        }
    }
    return false;
}

TrainingRollView::TrainingRollView(TrainingRollModel *model, QWidget *parent) : QListView(parent), m_model(model)
{
    setObjectName(QStringLiteral("trainingRollView"));
    setModel(model);
    auto *delegate = new TrainingRollDelegate(this);
    setItemDelegate(delegate);
    // Lets the view measure one row for all; this holds because sizeHint() gives every row the
    // same height.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(delegate, &TrainingRollDelegate::tapped, this, &TrainingRollView::tapped);
    fitHeight();
}

void TrainingRollView::fitHeight()
{
    // Reads the row count at the time of the call, so it must be called again after setSeats(). An
    // empty roll keeps one row's height, 56 + 2 = 58, and 25 seats give 10 * 56 + 2 = 562.
    const int rows = std::min(10, m_model->rowCount());
    setFixedHeight(std::max(1, rows) * TrainingRollDelegate::kRowHeight + 2);
}
