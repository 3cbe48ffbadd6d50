#pragma once

// The cards a desk shows, in rows of `columns` cards for DeskCardDelegate. The grid has
// ceil(count / columns) rows; a short last row leaves its right cells empty.

#include "features/approvals/widgets/onboarding_approval_card.h"

#include <QAbstractListModel>

class DeskCardModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DeskCardModel(QObject *parent = nullptr);

    void setCards(const QList<DeskCard> &cards);
    void setColumns(int columns);
    const QList<DeskCard> &cards() const { return m_cards; }
    int columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<DeskCard> m_cards;
    int m_columns = 1;
};
