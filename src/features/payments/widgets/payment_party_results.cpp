/*
 * Shows a list of matching parties and reports the one that is clicked. setParties() is the way
 * in: it fills a small model, then sets scroll bar, height and visibility from the row count. A
 * delegate paints each row entirely by itself from the model's roles, and the model gets its
 * derived texts from the static helpers of the list class. A click only emits partyChosen(); the
 * tint and tick move when setParties() is called again with the new id.
 */
#include "features/payments/widgets/payment_party_results.h"

#include "core/theme/icons.h"
#include "features/payments/payment_form_look.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace look = payment_form_look;

// Holds the parties and the chosen id together, so that a row's tick is worked out on request
// instead of being stored per row.
class PaymentPartyResultsModel : public QAbstractListModel
{
public:
    enum Role { ChosenRole = Qt::UserRole + 1, DetailRole, LetterRole };

    using QAbstractListModel::QAbstractListModel;

    // Both values change between the begin and end of one reset, so the view drops its old indexes
    // and never paints new parties against the previous chosen id.
    void set(const QList<PaymentParty> &parties, std::optional<qint64> chosen)
    {
        beginResetModel();
        m_parties = parties;
        m_chosen = chosen;
        endResetModel();
    }
    const QList<PaymentParty> &parties() const { return m_parties; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: a valid parent is itself a row, and rows have no children.
        return parent.isValid() ? 0 : int(m_parties.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_parties.size())
            return {};
        const PaymentParty &p = m_parties.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return p.name;
        case ChosenRole:
            // An empty optional equals no id, so without a chosen party this is false for each
            // row.
            return m_chosen == p.id;
        case DetailRole:
            return PaymentPartyResults::detailLine(p);
        case LetterRole:
            return PaymentPartyResults::avatarLetter(p);
        default:
            return {};
        }
    }

private:
    QList<PaymentParty> m_parties;
    std::optional<qint64> m_chosen;
};

namespace {

// Paints without calling the base class, so the selection and focus marks of the style do not
// appear. What is to be seen in a row must be drawn here.
class PartyRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The height must stay the one heightFor() multiplies by, or the list's fixed height would
        // no longer match its rows.
        return {option.rect.width(), look::resultRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        using Model = PaymentPartyResultsModel;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const bool chosen = index.data(Model::ChosenRole).toBool();
        // The chosen tint takes precedence, so hovering over the chosen row does not change it.
        if (chosen)
            painter->fillRect(r, look::color(look::indigoPale));
        else if (option.state & QStyle::State_MouseOver)
            painter->fillRect(r, look::color(look::headingRow));

        // Avatar.
        const QRect circle(r.left() + 12, r.center().y() - look::avatar / 2, look::avatar,
                           look::avatar);
        painter->setPen(Qt::NoPen);
        painter->setBrush(look::color(look::indigoPale));
        painter->drawEllipse(circle);
        QFont letter;
        letter.setPixelSize(theme::textPx(look::titleText));
        letter.setBold(true);
        painter->setFont(letter);
        painter->setPen(look::color(look::indigo));
        painter->drawText(circle, Qt::AlignCenter, index.data(Model::LetterRole).toString());

        // Name over the details.
        const int left = circle.right() + 12;
        // The chosen row gives up 40 px on the right: 12 px margin, 20 px tick and 8 px between
        // text and tick.
        const int right = r.right() - (chosen ? 40 : 12);
        QFont name;
        name.setPixelSize(theme::textPx(look::cellText + 1));
        name.setBold(true);
        painter->setFont(name);
        painter->setPen(look::color(look::ink));
        // The two lines meet around the middle of the row. At a height of 54 the name takes 8 to
        // 26 and sits at the bottom of that band, while the details take 29 to 47 and sit at the
        // top of theirs.
        const QRect nameRect(left, r.top() + 8, right - left, r.height() / 2 - 8);
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                          QFontMetrics(name).elidedText(index.data().toString(), Qt::ElideRight,
                                                        nameRect.width()));
        QFont detail;
        detail.setPixelSize(theme::textPx(look::smallText));
        painter->setFont(detail);
        painter->setPen(look::color(look::muted));
        const QRect detailRect(left, r.top() + r.height() / 2 + 2, right - left,
                               r.height() / 2 - 8);
        painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QFontMetrics(detail).elidedText(index.data(Model::DetailRole).toString(),
                                                          Qt::ElideRight, detailRect.width()));
        if (chosen) {
            const int s = 20;
            icons::icon(QStringLiteral("check_circle"), look::color(look::indigo), s)
                .paint(painter, QRect(r.right() - 12 - s, r.center().y() - s / 2, s, s));
        }
        // Divider under every row but the last.
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->setPen(look::color(look::divider));
            painter->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());
        }
        painter->restore();
    }
};

} // namespace

PaymentPartyResults::PaymentPartyResults(QWidget *parent)
    : QListView(parent), m_model(new PaymentPartyResultsModel(this))
{
    setObjectName(QStringLiteral("partyResults"));
    setProperty("formRole", QStringLiteral("results"));
    setModel(m_model);
    setItemDelegate(new PartyRowDelegate(this));
    // Lets the view measure one row and use that for the rest, which holds because sizeHint()
    // gives each row the same height.
    setUniformItemSizes(true);
    setMouseTracking(true);
    // The highlighted row comes from the model's chosen id, not from the view's selection, so
    // clicking must not create a second kind of highlight.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_model->parties().size())
            emit partyChosen(m_model->parties().at(index.row()));
    });
    // Starts in the empty state, hidden and with zero height, until parties arrive.
    setParties({}, std::nullopt);
}

void PaymentPartyResults::setParties(const QList<PaymentParty> &parties,
                                     std::optional<qint64> chosenId)
{
    m_model->set(parties, chosenId);
    // The bar is forced on or off by the same threshold heightFor() uses, so rounding in the
    // view's own layout cannot make it appear on a short list.
    const bool scrolls = parties.size() > look::resultRowsUnscrolled;
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedHeight(heightFor(parties.size()));
    setVisible(!parties.isEmpty());
}

const QList<PaymentParty> &PaymentPartyResults::parties() const
{
    return m_model->parties();
}

// With 54 px rows and a limit of four, 3 rows give 162 and 4 give 216; from 5 rows on the height
// stays at 220.
int PaymentPartyResults::heightFor(qsizetype count)
{
    if (count > look::resultRowsUnscrolled)
        return look::resultListHeight;
    return int(count) * look::resultRowHeight;
}

QString PaymentPartyResults::detailLine(const PaymentParty &party)
{
    QStringList parts;
    // Trimming serves only the blank test; a value that passes is added as it came. Code "C7", a
    // phone of spaces, no PAN or e-mail and type "Broker" give "C7 • Broker".
    for (const QString &value : {party.code, party.phone, party.pan, party.email, party.type}) {
        if (!value.trimmed().isEmpty())
            parts.append(value);
    }
    return parts.join(QStringLiteral(" • "));
}

QString PaymentPartyResults::avatarLetter(const PaymentParty &party)
{
    return party.name.isEmpty() ? QStringLiteral("P") : party.name.left(1).toUpper();
}
