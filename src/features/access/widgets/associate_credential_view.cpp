/*
 * Paints each associate as a card and turns clicks on its painted buttons into signals. There are
 * no child widgets: credentialPart computes the button areas, and both the delegate's painting and
 * the view's hit test use it, so the two cannot drift apart. The window's width decides whether
 * the boxes are stacked, which changes the card height, so the view asks for a new layout when
 * that choice flips. Opening an editor or copying a value is left to whoever receives the signals.
 */
#include "features/access/widgets/associate_credential_view.h"

#include "core/theme/icons.h"
#include "features/access/models/associate_credential_model.h"
#include "features/access/widgets/access_look.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

namespace look = access_look;
using CredentialModel = AssociateCredentialModel;
using CredentialPart = AssociateCredentialView::Part;

// The boxes start 74 px below the card's top, clear of the last header text line, which ends at 48
// + 16 = 64.
constexpr int kBoxTop = 74;
constexpr int kBoxHeight = 44;
constexpr int kBoxGap = 6;
constexpr int kNarrowWindow = 700;

// Narrow windows stack the three boxes; wider ones set Email and Mobile side by side with
// Login ID below them.
int credentialCardHeight(bool stacked)
{
    // Stacked cards are 74 + 3 * 50 + 6 = 230 px high, the others 74 + 2 * 50 + 6 = 180. The row
    // count must match how paint() places the boxes, or they would run over the card's edge.
    const int rows = stacked ? 3 : 2;
    return kBoxTop + rows * (kBoxHeight + kBoxGap) + 6;
}

// Measures the whole window, not the view, so a narrow view in a wide window keeps the side by
// side layout. sizeHint, paint and resizeEvent must all use this same test.
bool credentialStacked(const QWidget *view)
{
    return view && view->window()->width() < kNarrowWindow;
}
// The gap is part of the row: each row is this much taller than its card, and the card's rectangle
// is cut back by the same amount.
constexpr int kCardGap = 10;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;

// Gives a button's area from the full row rectangle, in the coordinates of that rectangle. The
// buttons form one column at the right edge, 26 px high with 4 px between them, so their tops lie
// 10, 40, 70 and 100 px below the card's top. The last ends at 126, inside even the lower 180 px
// card.
QRect credentialPart(const QRect &row, CredentialPart part)
{
    const QRect card = row.adjusted(0, 0, 0, -kCardGap);
    const int x = card.right() - kButtonWidth - 10;
    switch (part) {
    case CredentialPart::Edit:
        return {x, card.top() + 10, kButtonWidth, kButtonHeight};
    case CredentialPart::CopyEmail:
        return {x, card.top() + 10 + (kButtonHeight + 4), kButtonWidth, kButtonHeight};
    case CredentialPart::CopyMobile:
        return {x, card.top() + 10 + 2 * (kButtonHeight + 4), kButtonWidth, kButtonHeight};
    case CredentialPart::CopyLogin:
        return {x, card.top() + 10 + 3 * (kButtonHeight + 4), kButtonWidth, kButtonHeight};
    case CredentialPart::None:
        break;
    }
    // None has no area; the null rectangle contains no point, so it can never be hit.
    return {};
}

QString dashIfEmpty(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("-") : s;
}

class CredentialDelegate : public QStyledItemDelegate
{
public:
    explicit CredentialDelegate(QWidget *view) : QStyledItemDelegate(view), m_view(view) {}

    // No width of its own: the list gives the card its viewport's width, its scroll bar left out.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {0, credentialCardHeight(credentialStacked(m_view)) + kCardGap};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The view hands the same painter to one row after another, so pen, brush, font and render
        // hints must be put back at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = option.rect.adjusted(0, 0, 0, -kCardGap);
        p->setPen(QColor::fromRgba(look::lightGrey));
        p->setBrush(Qt::white);
        // The half pixel inset keeps the 1 px border, which is centred on the path, inside the
        // card and sharp.
        p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

        const QRect avatar(card.left() + 12, card.top() + 12, 40, 40);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor::fromRgba(look::brandBlue));
        p->drawEllipse(avatar);
        QFont f = QApplication::font();
        f.setBold(true);
        p->setFont(f);
        p->setPen(Qt::white);
        p->drawText(avatar, Qt::AlignCenter, index.data(CredentialModel::InitialRole).toString());

        const int left = avatar.right() + 12;
        // Text and boxes end 104 px before the card's right edge while the buttons start at 94,
        // which leaves 10 px between them.
        const int right = card.right() - kButtonWidth - 20;
        // Measured with the bold font that draws the name; the regular font's metrics would elide
        // too late.
        const QFontMetrics fm(f);
        p->setPen(QColor::fromRgba(look::dark));
        p->drawText(QRect(left, card.top() + 10, right - left, 20), Qt::AlignVCenter,
                    fm.elidedText(index.data().toString(), Qt::ElideRight, right - left));
        p->setFont(QApplication::font());
        p->drawText(QRect(left, card.top() + 30, right - left, 18), Qt::AlignVCenter,
                    index.data(CredentialModel::CodeRole).toString());
        QFont small = QApplication::font();
        small.setPixelSize(11);
        p->setFont(small);
        p->setPen(QColor::fromRgba(look::grey));
        p->drawText(QRect(left, card.top() + 48, right - left, 16), Qt::AlignVCenter,
                    dashIfEmpty(index.data(CredentialModel::EmailRole).toString()) +
                        QStringLiteral("   ") +
                        dashIfEmpty(index.data(CredentialModel::MobileRole).toString()));

        const QList<QPair<QString, int>> boxes{
            {QStringLiteral("Email"), CredentialModel::EmailRole},
            {QStringLiteral("Mobile"), CredentialModel::MobileRole},
            {QStringLiteral("Login ID"), CredentialModel::LoginIdRole}};
        const bool stacked = credentialStacked(m_view);
        const int boxLeft = card.left() + 12;
        const int fullWidth = right - boxLeft;
        // With a full width of 606, each half is (606 - 6) / 2 = 300 and the Mobile box starts 306
        // px after the Email box.
        const int halfWidth = (fullWidth - kBoxGap) / 2;
        for (int i = 0; i < boxes.size(); ++i) {
            QRect r;
            if (stacked)
                r = QRect(boxLeft, card.top() + kBoxTop + i * (kBoxHeight + kBoxGap), fullWidth,
                          kBoxHeight);
            else if (i < 2)
                r = QRect(boxLeft + i * (halfWidth + kBoxGap), card.top() + kBoxTop, halfWidth,
                          kBoxHeight);
            else
                r = QRect(boxLeft, card.top() + kBoxTop + kBoxHeight + kBoxGap, fullWidth,
                          kBoxHeight);
            const auto &box = boxes.at(i);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0xF5, 0xF5, 0xF5));
            p->drawRoundedRect(r, 8, 8);
            p->setPen(QColor::fromRgba(look::grey));
            p->setFont(small);
            // Of the box's 44 px, the caption gets the 16 px from 4 to 20 and the value below it
            // the 20 px from 20 to 40. The value is elided to r.width() - 16, the width left by
            // the 8 px insets.
            p->drawText(r.adjusted(8, 4, -8, -24), Qt::AlignVCenter, box.first);
            p->setPen(QColor::fromRgba(look::dark));
            p->setFont(QApplication::font());
            p->drawText(r.adjusted(8, 20, -8, -4), Qt::AlignVCenter,
                        QFontMetrics(QApplication::font())
                            .elidedText(dashIfEmpty(index.data(box.second).toString()),
                                        Qt::ElideRight, r.width() - 16));
        }

        const QList<QPair<CredentialPart, QString>> buttons{
            {CredentialPart::Edit, QStringLiteral("Edit")},
            {CredentialPart::CopyEmail, QStringLiteral("Email")},
            {CredentialPart::CopyMobile, QStringLiteral("Mobile")},
            {CredentialPart::CopyLogin, QStringLiteral("Login")}};
        for (const auto &b : buttons) {
            // Takes the whole row, not the card, because credentialPart removes the gap itself;
            // passing the card would subtract it twice.
            const QRect r = credentialPart(option.rect, b.first);
            const bool edit = b.first == CredentialPart::Edit;
            p->setPen(QColor::fromRgba(edit ? look::brandBlue : look::lightGrey));
            p->setBrush(edit ? QColor::fromRgba(look::brandBlue) : QColor(Qt::white));
            p->drawRoundedRect(r, 6, 6);
            p->setPen(edit ? QColor(Qt::white) : QColor::fromRgba(look::dark));
            p->setFont(icons::font(14));
            p->drawText(
                QRect(r.left() + 4, r.top(), 18, r.height()), Qt::AlignCenter,
                icons::glyph(edit ? QStringLiteral("edit") : QStringLiteral("content_copy")));
            p->setFont(small);
            p->drawText(r.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, b.second);
        }
        p->restore();
    }

private:
    QWidget *m_view;
};

} // namespace

AssociateCredentialView::AssociateCredentialView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("associateList"));
    // The view does not take ownership of a delegate that is set on it; the parent passed here is
    // what deletes it.
    setItemDelegate(new CredentialDelegate(this));
    // Only a first value, since the view may not be in its final window yet; resizeEvent corrects
    // it.
    m_stacked = credentialStacked(this);
    // Holds because the card height depends on the window alone, never on the record. A height
    // that varied by row would break this setting.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    // Cards take the viewport's width; they never scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
}

QRect AssociateCredentialView::partRect(const QModelIndex &index, Part part) const
{
    return credentialPart(visualRect(index), part);
}

void AssociateCredentialView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Rows all change height when the window crosses 700 px, so the layout is requested only on
    // that flip: going from 720 to 690 raises a row from 190 to 240 px, gap included.
    if (credentialStacked(this) != m_stacked) {
        m_stacked = !m_stacked;
        scheduleDelayedItemsLayout();
    }
}

void AssociateCredentialView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class runs first so that the list finishes its own mouse handling before a receiver
    // of the signals reacts.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    // The areas do not overlap, so at most one matches and the order does not matter. A click
    // elsewhere on the card, or in the gap below it, emits nothing.
    for (Part part : {CredentialPart::Edit, CredentialPart::CopyEmail, CredentialPart::CopyMobile,
                      CredentialPart::CopyLogin}) {
        if (!partRect(index, part).contains(pos))
            continue;
        if (part == CredentialPart::Edit)
            emit editRequested(index.row());
        else
            emit copyRequested(index.row(), part);
        return;
    }
}
