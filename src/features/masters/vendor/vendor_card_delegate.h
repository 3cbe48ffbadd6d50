#pragma once

// The vendor cards of a narrow directory: code with the product and profile pills and the edit
// and delete buttons, the party name, the vendor's people, city and contacts, and its
// document chips. Every card has the same height, so a long directory scrolls smoothly.

#include <QStyledItemDelegate>

class RegisterProxy;
class VendorListModel;

class VendorCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeight = 112;

    VendorCardDelegate(VendorListModel *model, RegisterProxy *proxy, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The items of a card's third line, in order.
    static QStringList detailItems(const class Vendor &vendor);

signals:
    void cardClicked(const QModelIndex &index);
    void editClicked(const QModelIndex &index);
    void deleteClicked(const QModelIndex &index);
    void fileClicked(const QModelIndex &index, const QString &path);

private:
    QRect cardRect(const QRect &itemRect) const;
    QPair<QRect, QRect> buttons(const QRect &card) const;

    VendorListModel *m_model = nullptr;
    RegisterProxy *m_proxy = nullptr;
};
