#include "features/leave/widgets/leave_register_cards.h"

#include "core/widgets/effects.h"

#include "core/theme/theme_tokens.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_register_model.h"
#include "features/leave/models/leave_register_rows.h"
#include "features/leave/models/leave_visuals.h"

#include <QJsonValue>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kCardPadX = 12;
constexpr int kCardPadY = 12;
constexpr int kCardAvatar = 28;
constexpr int kCardGap = 6;

// Paints one register row as a card: person and length, the pills line, reason and comment.
class RegisterCardDelegate : public QStyledItemDelegate
{
public:
    RegisterCardDelegate(LeaveRegisterModel *model, bool showStatus, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_showStatus(showStatus)
    {
        m_name = hr_look::font(13.5, theme::weightSemiBold);
        m_small = hr_look::font(11.5);
        m_bold = hr_look::font(13, theme::weightBold);
        m_pill = hr_look::font(11.5, theme::weightBold);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const LeaveRegisterRow &row = m_model->rows().at(index.row());
        const int width = qMax(200, option.rect.width());
        return QSize(width, layoutHeight(row, width));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const LeaveRegisterRow &row = m_model->rows().at(index.row());
        const QRect r = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(r, hr_look::at(theme::primary, 0.03));
        if (index.row() > 0)
            p->fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(theme::fieldBorder));

        const QColor accent = leave_visuals::leaveAccentFor(row.type);
        const int left = r.left() + kCardPadX;
        const int right = r.right() - kCardPadX;
        int y = r.top() + kCardPadY;

        // Person block and the length at the end.
        const QString length = row.duration + QLatin1Char(' ') + row.unit;
        const QFontMetrics boldFm(m_bold);
        const int lengthWidth = boldFm.horizontalAdvance(length);
        const QRect avatar(left, y, kCardAvatar, kCardAvatar);
        p->setPen(Qt::NoPen);
        p->setBrush(hr_look::at(accent.rgba(), 0.12));
        p->drawEllipse(avatar);
        p->setPen(accent);
        p->setFont(m_pill);
        p->drawText(avatar, Qt::AlignCenter, leave_register::initial(row.name));
        const int textLeft = avatar.right() + 10;
        const int textWidth = qMax(10, right - lengthWidth - 12 - textLeft);
        const QFontMetrics nameFm(m_name);
        const QFontMetrics smallFm(m_small);
        p->setFont(m_name);
        p->setPen(QColor(theme::textPrimary));
        const int nameTop = row.sub.isEmpty() ? y + (kCardAvatar - nameFm.height()) / 2 : y - 2;
        p->drawText(QRect(textLeft, nameTop, textWidth, nameFm.height()), Qt::AlignLeft,
                    nameFm.elidedText(row.name, Qt::ElideRight, textWidth));
        if (!row.sub.isEmpty()) {
            p->setFont(m_small);
            p->setPen(QColor(theme::textSecondary));
            p->drawText(QRect(textLeft, nameTop + nameFm.height(), textWidth, smallFm.height()),
                        Qt::AlignLeft, smallFm.elidedText(row.sub, Qt::ElideRight, textWidth));
        }
        p->setFont(m_bold);
        p->setPen(QColor(theme::textPrimary));
        p->drawText(QRect(right - lengthWidth, y, lengthWidth, kCardAvatar),
                    Qt::AlignRight | Qt::AlignVCenter, length);
        y += kCardAvatar + kCardGap;

        // Pills line: type, status (all statuses only), dates, note; wraps as needed.
        const QList<Placed> placed = placePieces(row, right - left);
        for (const Placed &pl : placed) {
            const QRect box = pl.box.translated(left, y);
            switch (pl.piece.kind) {
            case Piece::Pill: {
                QPainterPath path;
                path.addRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
                p->fillPath(path, hr_look::at(pl.piece.color.rgba(), pl.piece.fillOpacity));
                p->setFont(m_pill);
                p->setPen(pl.piece.ink);
                p->drawText(box, Qt::AlignCenter, pl.piece.text);
                break;
            }
            case Piece::Text:
                p->setFont(pl.piece.small ? m_small : m_name);
                p->setPen(pl.piece.small ? QColor(theme::textSecondary)
                                         : QColor(theme::textPrimary));
                p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, pl.piece.text);
                break;
            }
        }
        y += linesHeight(placed) + kCardGap;

        const QString remarks = remarksOf(row);
        if (!remarks.isEmpty()) {
            p->setFont(m_small);
            p->setPen(QColor(theme::textSecondary));
            const QRect box(left, y, right - left, r.bottom() - y);
            p->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, remarks);
        }
        p->restore();
    }

private:
    struct Piece
    {
        enum Kind { Pill, Text } kind = Text;
        QString text;
        QColor color;
        QColor ink;
        qreal fillOpacity = 0.1;
        bool small = false;
    };
    struct Placed
    {
        Piece piece;
        QRect box; // relative to the line's top left
    };

    QList<Piece> pieces(const LeaveRegisterRow &row) const
    {
        QList<Piece> out;
        const QColor accent = leave_visuals::leaveAccentFor(row.type);
        out << Piece{Piece::Pill, row.type, accent, accent, 0.10, false};
        if (m_showStatus) {
            const QColor fill = leave_visuals::leaveStatusColor(row.status);
            out << Piece{Piece::Pill, leave_visuals::leaveStatusLabel(row.status), fill,
                         leave_visuals::leaveStatusInk(row.status), 0.14, false};
        }
        out << Piece{Piece::Text,
                     leave_visuals::leaveDateRangeLabel(QJsonValue(row.from), QJsonValue(row.to)),
                     {}, {}, 0, true};
        if (!row.note.isEmpty())
            out << Piece{Piece::Text, row.note, {}, {}, 0, true};
        return out;
    }

    QList<Placed> placePieces(const LeaveRegisterRow &row, int width) const
    {
        const QFontMetrics pillFm(m_pill);
        const QFontMetrics smallFm(m_small);
        const int lineHeight = pillFm.height() + 6;
        QList<Placed> out;
        int x = 0;
        int y = 0;
        for (const Piece &piece : pieces(row)) {
            const int w = piece.kind == Piece::Pill
                              ? pillFm.horizontalAdvance(piece.text) + 16
                              : qMin(width, smallFm.horizontalAdvance(piece.text) + 2);
            if (x > 0 && x + w > width) {
                x = 0;
                y += lineHeight + 4;
            }
            out << Placed{piece, QRect(x, y, w, lineHeight)};
            x += w + 8;
        }
        return out;
    }

    static int linesHeight(const QList<Placed> &placed)
    {
        int bottom = 0;
        for (const Placed &pl : placed)
            bottom = qMax(bottom, pl.box.bottom() + 1);
        return bottom;
    }

    static QString remarksOf(const LeaveRegisterRow &row)
    {
        QStringList parts;
        if (!row.reason.isEmpty())
            parts << row.reason;
        if (!row.comment.isEmpty())
            parts << row.comment;
        return parts.join(QStringLiteral(" \u00B7 "));
    }

    int layoutHeight(const LeaveRegisterRow &row, int width) const
    {
        const int inner = width - 2 * kCardPadX;
        int h = kCardPadY + kCardAvatar + kCardGap + linesHeight(placePieces(row, inner));
        const QString remarks = remarksOf(row);
        if (!remarks.isEmpty()) {
            const QFontMetrics smallFm(m_small);
            h += kCardGap
                 + smallFm.boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, remarks).height();
        }
        return h + kCardPadY;
    }

    LeaveRegisterModel *m_model;
    bool m_showStatus;
    QFont m_name;
    QFont m_small;
    QFont m_bold;
    QFont m_pill;
};

} // namespace

LeaveRegisterCards::LeaveRegisterCards(LeaveRegisterModel *model, bool showStatus,
                                       std::function<void(const LeaveRegisterRow &)> onOpen,
                                       QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("registerCards"));
    setStyleSheet(hr_look::boxSheet(QStringLiteral("QFrame#registerCards"), QColor(theme::surface),
                                    QColor(theme::fieldBorder), 1, 14));
    effects::Shadow shadow;
    shadow.color = hr_look::at(theme::shadow, 0.05);
    shadow.offset = QPoint(0, 2);
    shadow.blur = 5;
    shadow.radius = 14;
    effects::addShadow(this, shadow);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("registerCardList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView#registerCardList { background: transparent; }"));
    m_list->setModel(model);
    m_list->setModelColumn(LeaveRegisterModel::Person);
    m_list->setItemDelegate(new RegisterCardDelegate(model, showStatus, m_list));
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [model, open = std::move(onOpen)](const QModelIndex &i) {
        if (open && i.row() < model->rows().size())
            open(model->rows().at(i.row()));
    });
    connect(model, &QAbstractItemModel::modelReset, this, &LeaveRegisterCards::fitHeight);
    fitHeight();
}

void LeaveRegisterCards::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitHeight();
}

void LeaveRegisterCards::fitHeight()
{
    // The page scrolls, not the panel: the list is as tall as its cards.
    QStyleOptionViewItem option;
    // The panel's own width: the list inside is resized only after this event.
    const QMargins m = contentsMargins() + layout()->contentsMargins();
    option.rect = QRect(0, 0, width() - m.left() - m.right(), 0);
    int total = 0;
    QAbstractItemModel *model = m_list->model();
    for (int r = 0; r < model->rowCount(); ++r)
        total += m_list->itemDelegate()->sizeHint(option, model->index(r, 0)).height();
    m_list->setFixedHeight(total + 2);
    m_list->doItemsLayout();
}
