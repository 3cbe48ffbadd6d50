/*
 * Paints attendance records as cards and turns mouse releases on them into signals. paint fetches
 * the record from the model and hands it to paintDay or paintEmployee, which build the card from
 * the small drawing helpers, surface first. editorEvent repeats the margin and action width used
 * for painting, so the clickable area matches what is drawn. hasMenu serves both sides: it decides
 * whether the dots appear and whether a click there asks for the menu.
 */
#include "features/attendance/widgets/attendance_card_delegate.h"
#include "core/utils/date_utils.h"

#include "core/widgets/pill.h"

#include "features/attendance/models/attendance_day_look.h"
#include "features/attendance/models/attendance_period.h"
#include "features/attendance/models/attendance_rows_model.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QAbstractItemView>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Width of the strip at the card's right edge that holds the dots. The day card's text keeps left
// of it, and editorEvent tests clicks against it.
constexpr int kCardActionWidth = 40;
// Gap on each side between the list row and the card. A 96 px row therefore holds an 86 px card.
constexpr int kCardMargin = 5;

// An index without a record gives an empty object, so the painters must cope with missing keys.
QJsonObject cardRecord(const QModelIndex &index)
{
    return index.data(AttendanceRowsModel::RecordRole).value<QJsonObject>();
}

QFont cardFont(qreal size, int weight = 400)
{
    return hr_look::font(size, weight);
}

// Draws a rounded pill of text in colour on a light tint; returns its width.
int cardPill(QPainter *p, const QPoint &topLeft, const QString &text, const QColor &color,
             qreal size, bool border)
{
    p->save();
    p->setFont(cardFont(size, 600));
    pill::Style style;
    style.background = color;
    style.background.setAlphaF(0.08);
    style.foreground = color;
    // The border colour is set in either case; without a border it is fully transparent, so the
    // pill's size does not depend on the flag.
    style.border = color;
    style.border.setAlphaF(border ? 0.16 : 0.0);
    style.height = QFontMetrics(p->font()).height() + 6;
    style.padding = 7;
    const QSize need = pill::sizeFor(p->font(), text, style, p->device());
    const QRect r = pill::paint(p, QRect(topLeft, need), text, style, Qt::AlignLeft);
    p->restore();
    // This is the width actually painted, which callers add to their x position to place the next
    // pill.
    return r.width();
}

void cardSurface(QPainter *p, const QRect &r, const QColor &accent)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(r), 14, 14);
    p->fillPath(path, Qt::white);
    // This pen is set outside the save and restore below and stays on the painter, so whoever
    // draws next has to set its own.
    p->setPen(QPen(hr_look::color(hr_look::line), 1));
    p->drawPath(path);
    p->save();
    // The clip makes the square accent stripe follow the rounded left corners. It must be undone
    // by the restore, or everything drawn later would be clipped to the card as well.
    p->setClipPath(path);
    p->fillRect(QRectF(r.left(), r.top(), 3.5, r.height()), accent);
    p->restore();
}

void cardAvatar(QPainter *p, const QRect &r, const QString &initials, const QColor &color)
{
    p->save();
    QColor fill = color;
    fill.setAlphaF(0.15);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawEllipse(r);
    p->setPen(color);
    p->setFont(cardFont(14, 700));
    p->drawText(r, Qt::AlignCenter, initials);
    p->restore();
}

void cardDateBlock(QPainter *p, const QRect &r, const QString &dateText, const QColor &color)
{
    p->save();
    QColor fill = color;
    fill.setAlphaF(0.1);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(r, 10, 10);
    p->setPen(color);
    const QDate date = attendance_period::parseIso(dateText);
    p->setFont(cardFont(17, 700));
    // The number sits at the bottom of its box and the month at the top of the next, so the two
    // meet near the middle. In a 56 px block starting at 0, the number's box covers 4 to 31 and
    // the month's box starts at 31 and is 22 px high.
    const QRect top(r.left(), r.top() + 4, r.width(), r.height() / 2);
    p->drawText(top, Qt::AlignHCenter | Qt::AlignBottom,
                date.isValid() ? QString::number(date.day()) : QStringLiteral("--"));
    // An unreadable date shows "--" alone, without a month.
    if (date.isValid()) {
        p->setFont(cardFont(10, 600));
        const QRect bottom(r.left(), r.center().y() + 4, r.width(), r.height() / 2 - 6);
        p->drawText(bottom, Qt::AlignHCenter | Qt::AlignTop,
                    attendance_period::english(date, QStringLiteral("MMM")).toUpper());
    }
    p->restore();
}

void cardDots(QPainter *p, const QRect &r)
{
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(hr_look::color(hr_look::slate));
    const QPoint c = r.center();
    for (int dy : {-6, 0, 6})
        p->drawEllipse(QPoint(c.x(), c.y() + dy), 2, 2);
    p->restore();
}

} // namespace

// The kind is fixed here and selects the row height, the layout and the menu rule, so lists of
// different kinds need separate delegates.
AttendanceCardDelegate::AttendanceCardDelegate(Kind kind, QObject *parent)
    : QStyledItemDelegate(parent), m_kind(kind)
{}

bool AttendanceCardDelegate::hasMenu(const QJsonObject &record) const
{
    // Employee cards have no menu, even for someone who may edit.
    if (m_kind == Kind::Employee)
        return false;
    // A breakdown day counts as stored unless no_record is true, so a missing key means stored. An
    // editor gets the menu on days without a record too. setCanEdit only stores its flag, so the
    // view has to repaint before the dots follow a change.
    const bool stored = m_kind == Kind::BreakdownDay
                            ? !record.value(QStringLiteral("no_record")).toBool()
                            : attendance_look::hasRecord(record);
    return stored || m_canEdit;
}

QSize AttendanceCardDelegate::sizeHint(const QStyleOptionViewItem &option,
                                       const QModelIndex &) const
{
    // Row heights with the margins included: the cards themselves are 52, 82 and 86 px high. The
    // painters place text at fixed offsets, so a larger font or an extra line needs these numbers
    // changed too.
    const int height = m_kind == Kind::BreakdownDay ? 62 : (m_kind == Kind::Employee ? 92 : 96);
    if (m_kind == Kind::Employee)
        return {qMax(200, option.rect.width()), height};
    // A day card takes the list's width, which the list gives it; asking for the width it had
    // would keep it as wide after the list narrowed (a scroll bar came), scrolling sideways.
    return {200, height};
}

void AttendanceCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The card painters leave their pen and font behind; this pair keeps them from reaching the
    // next row. The base class does not paint, so a selected row gets no highlight here.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    const QJsonObject record = cardRecord(index);
    if (m_kind == Kind::Employee)
        paintEmployee(painter, r, record);
    else
        paintDay(painter, r, record);
    painter->restore();
}

void AttendanceCardDelegate::paintDay(QPainter *p, const QRect &r, const QJsonObject &record) const
{
    const bool breakdown = m_kind == Kind::BreakdownDay;
    // Only the register look depends on the current India day; a breakdown tile is judged from its
    // record alone.
    const attendance_look::Look look =
        breakdown ? attendance_look::statusLook(record)
                  : attendance_look::lookOf(record, date_utils::todayIst());
    cardSurface(p, r, look.color);
    int x = r.left() + 14;
    const QString dateText = person_name::text(record.value(QStringLiteral("date")));
    // With the person shown, the avatar replaces the date block and the name replaces the weekday.
    const bool person = !breakdown && m_showPerson;
    if (person) {
        cardAvatar(p, QRect(x, r.top() + 12, 40, 40), person_name::personInitials(record),
                   look.color);
        x += 52;
    } else {
        const int w = breakdown ? 40 : 44;
        // The block is at most 56 px high. A register card of 86 px reaches that limit, while a
        // breakdown tile of 52 px gets 36 px.
        cardDateBlock(p, QRect(x, r.top() + 8, w, r.height() - 16 > 56 ? 56 : r.height() - 16),
                      dateText, look.color);
        x += w + 12;
    }
    const int right = r.right() - kCardActionWidth;
    const QDate date = attendance_period::parseIso(dateText);
    // A date that cannot be parsed is shown as the raw text instead of a weekday.
    const QString title =
        person ? person_name::personName(record)
               : (date.isValid() ? attendance_period::english(date, QStringLiteral("dddd"))
                                 : dateText);
    p->setFont(cardFont(14, 600));
    p->setPen(hr_look::color(hr_look::nameText));
    const QFontMetrics fm(p->font());
    // Whole while it fits, measured as the pill painter measures (a rounded advance cut
    // "Tuesday" to "Tuesd…"); cut only past the room it has.
    const int need = pill::textWidth(p->font(), title, p->device());
    // The 120 px are kept for the status pill that follows the title. On a 400 px row with an
    // avatar, right is 354 and x is 71, so the title may take 163 px: one of 90 px stays whole and
    // one of 200 px is elided.
    const int titleWidth = qMin(need, right - x - 120);
    p->drawText(QRect(x, r.top() + 10, titleWidth + pill::kSlack, fm.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                need <= titleWidth ? title : fm.elidedText(title, Qt::ElideRight, titleWidth));
    cardPill(p, QPoint(x + titleWidth + 8, r.top() + 9), look.label.toUpper(), look.color, 9.5,
             false);

    QString line =
        breakdown ? attendance_look::breakdownDayLine(record) : attendance_look::dayLine(record);
    const QString code = person_name::str(record.value(QStringLiteral("employee_code")));
    if (person && !code.isEmpty())
        line = code + QStringLiteral("  •  ") + line;
    p->setFont(cardFont(12.5));
    p->setPen(hr_look::color(hr_look::slate));
    const QFontMetrics lm(p->font());
    p->drawText(QRect(x, r.top() + 12 + fm.height(), right - x, lm.height()),
                Qt::AlignLeft | Qt::AlignVCenter, lm.elidedText(line, Qt::ElideRight, right - x));

    if (!breakdown) {
        int bx = x;
        const int by = r.top() + 18 + fm.height() + lm.height();
        for (const attendance_look::Badge &badge : attendance_look::rowBadges(record)) {
            // A badge is started only with at least 60 px left before the action strip; the
            // remaining badges are dropped. With right at 354, the last possible start is 294.
            if (bx > right - 60)
                break;
            bx += cardPill(p, QPoint(bx, by), badge.text, badge.color, 9.5, true) + 6;
        }
    }
    if (hasMenu(record))
        cardDots(p, QRect(right, r.top(), kCardActionWidth, r.height()));
}

void AttendanceCardDelegate::paintEmployee(QPainter *p, const QRect &r,
                                           const QJsonObject &record) const
{
    cardSurface(p, r, hr_look::color(hr_look::line));
    cardAvatar(p, QRect(r.left() + 14, r.top() + 14, 40, 40), person_name::personInitials(record),
               hr_look::color(hr_look::brandBlue));
    // 14 px inset, 40 px avatar and 12 px gap.
    const int x = r.left() + 66;
    const int right = r.right() - 30;
    p->setFont(cardFont(14, 600));
    p->setPen(hr_look::color(hr_look::nameText));
    const QFontMetrics fm(p->font());
    p->drawText(QRect(x, r.top() + 12, right - x, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(person_name::personName(record), Qt::ElideRight, right - x));
    // y runs down the card and moves past the email only when there is one, so the pills close up
    // to the name otherwise.
    int y = r.top() + 14 + fm.height();
    const QString email = person_name::personEmail(record);
    p->setFont(cardFont(12));
    p->setPen(hr_look::color(hr_look::greyText));
    const QFontMetrics em(p->font());
    if (!email.isEmpty()) {
        p->drawText(QRect(x, y, right - x, em.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    em.elidedText(email, Qt::ElideRight, right - x));
        y += em.height() + 2;
    }
    const QString code = person_name::str(record.value(QStringLiteral("employee_code")));
    // The day count is drawn beside the code, so a record without a code shows neither pill.
    if (!code.isEmpty()) {
        int cx = x;
        cx +=
            cardPill(p, QPoint(cx, y + 2), code, hr_look::color(hr_look::slateDark), 9.5, true) + 6;
        const QString days = attendance_look::dayCountText(record.value(QStringLiteral("days")));
        if (!days.isEmpty())
            cardPill(p, QPoint(cx, y + 2), days, hr_look::color(hr_look::slateDark), 9.5, true);
    }
    p->setPen(hr_look::color(hr_look::muted));
    p->setFont(cardFont(18, 600));
    p->drawText(QRect(right, r.top(), 24, r.height()), Qt::AlignCenter, QStringLiteral("›"));
}

bool AttendanceCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                         const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    // Acts on the release of the left button; other events return false and stay unhandled here.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QRect r = option.rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    const QJsonObject record = cardRecord(index);
    // On a 400 px row starting at 0 the card's right edge is 394, so the menu area begins at 354.
    // It has no upper bound, so the margin beyond the card belongs to it. Without a menu, the same
    // spot counts as a tap.
    if (hasMenu(record) && mouse->position().x() >= r.right() - kCardActionWidth) {
        QPoint global = mouse->globalPosition().toPoint();
        emit menuRequested(index, global);
        return true;
    }
    emit tapped(index);
    return true;
}
