/*
 * Groups a flat list of cards into rows, one model row carrying up to m_columns cards. Both
 * setters reset the model, because either can change the row count and what the rows hold.
 */
#include "features/approvals/models/onboarding_approval_card_model.h"

DeskCardModel::DeskCardModel(QObject *parent) : QAbstractListModel(parent) {}

void DeskCardModel::setCards(const QList<DeskCard> &cards)
{
    beginResetModel();
    m_cards = cards;
    endResetModel();
}

void DeskCardModel::setColumns(int columns)
{
    // Kept at 1 or more, since rowCount() divides by it.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int DeskCardModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Rounds up: 5 cards in 2 columns give (5 + 2 - 1) / 2 = 3 rows.
    return int((m_cards.size() + m_columns - 1) / m_columns);
}

QVariant DeskCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int first = index.row() * m_columns;
    // mid() stops at the end of the list: with 5 cards in 2 columns, row 2 starts at card 4 and
    // holds just that one.
    const DeskCardRow row = m_cards.mid(first, m_columns);
    if (role == desk_card::CardsRole)
        return QVariant::fromValue(row);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        QStringList titles;
        for (const DeskCard &card : row)
            titles << card.title;
        return titles.join(QStringLiteral(" | "));
    }
    return {};
}
