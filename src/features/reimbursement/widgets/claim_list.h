#pragma once

// The claims of a view as one model/view list: a row per claim (leading badge or initials, the
// title with the claimant, status pill, facts, amount), an optional tick for the payout batch.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <functional>

class ClaimListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ClaimRole = Qt::UserRole + 1, IdRole };

    struct Look
    {
        bool showName = false;    // the claimant after the title, initials as the badge
        bool showStatus = true;   // the status pill
        bool showFlagged = false; // the count of flagged lines
        bool approvedFromStatus = true; // claimant card: approved only for APPROVED/PAID
    };

    explicit ClaimListModel(QObject *parent = nullptr);

    void setLook(const Look &look) { m_look = look; }
    const Look &look() const { return m_look; }
    void setClaims(QList<QJsonObject> claims);
    const QList<QJsonObject> &claims() const { return m_claims; }
    QJsonObject claimAt(int row) const;
    int rowOfId(qint64 id) const;

    // Rows get a tick reading and writing selection (ids); onTicked runs after each change.
    void setTicks(QSet<qint64> *selection, std::function<void()> onTicked);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<QJsonObject> m_claims;
    Look m_look;
    QSet<qint64> *m_selection = nullptr;
    std::function<void()> m_onTicked;
};

class ClaimRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QRect tickRect(const QRect &row);
};

// A list view with the row delegate, uniform rows, one selected row.
class ClaimListView : public QListView
{
    Q_OBJECT
public:
    explicit ClaimListView(ClaimListModel *model, QWidget *parent = nullptr);
    ClaimListModel *claimModel() const { return m_model; }

private:
    ClaimListModel *m_model;
};
