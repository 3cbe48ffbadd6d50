#pragma once

// The day book's vouchers as models: the table (one row per voucher, sortable by the register
// core's cached keys) and the register (vouchers grouped by day, each day led by its header),
// with the delegate that paints the register's headers and voucher cards. Neither makes a
// widget per row.

#include "core/register/register_model.h"
#include "features/accounting/day_book/day_book_data.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace day_book {

enum BookColumn {
    NumberColumn,
    DateColumn,
    PartyColumn,
    AssociateColumn,
    TypeColumn,
    VoucherColumn,
    ParticularsColumn,
    NarrationColumn,
    DebitColumn,
    CreditColumn,
    InwardsColumn,
    OutwardsColumn,
    ProductColumn,
    ModeColumn,
    BankColumn,
    StatusColumn,
    EnteredByColumn,
    TimeColumn,
    TableColumnCount
};

QStringList tableHeaders();
bool isSortable(int column);
bool isNumeric(int column);

// One tag of a voucher card.
struct Tag
{
    QString text;
    QRgb colour;
};
QList<Tag> tagsOf(const Voucher &voucher);

} // namespace day_book

// The vouchers in their current order (the server's, or a table sort's).
class DayBookTableModel : public RegisterModel
{
    Q_OBJECT
public:
    explicit DayBookTableModel(QObject *parent = nullptr);

    void setRows(QList<day_book::Voucher> rows);
    const QList<day_book::Voucher> &rows() const { return m_rows; }
    // Reorders the rows themselves by column (a reset): the register and the exports follow.
    void sortRows(int column, Qt::SortOrder order);
    // 0, 1, ... n - 1: the rows are kept in their current order.
    const std::vector<int> &order() const { return m_order; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant sortKey(int row, int column) const override;

protected:
    QString buildSearchIndex(int row) const override;

private:
    QList<day_book::Voucher> m_rows;
    std::vector<int> m_order;
};

// The register: for each day its header, then its vouchers.
class DayBookRegisterModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 0x740, GroupRole, VoucherRole };
    enum class Entry { DayHeader, VoucherCard };

    explicit DayBookRegisterModel(QObject *parent = nullptr);

    // Groups the rows (kept by reference: the table model owns them).
    void setRows(const QList<day_book::Voucher> *rows, const std::vector<int> &order);
    const QList<day_book::DayGroup> &groups() const { return m_groups; }
    Entry entryAt(int row) const;
    const day_book::DayGroup &groupAt(int row) const;
    const day_book::Voucher &voucherAt(int row) const;
    // Whether row is the last voucher of its day (a gap follows).
    bool endsGroup(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Item
    {
        int group;
        int voucher; // -1 for the day header
    };
    const QList<day_book::Voucher> *m_rows = nullptr;
    QList<day_book::DayGroup> m_groups;
    std::vector<Item> m_items;
};

// Paints a register entry: the dark day bar or a voucher card. A click on a card's copy mark
// copies its voucher number.
class DayBookCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DayBookCardDelegate(DayBookRegisterModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The day header's texts: title, "12 vch", "Dr ₹…   Cr ₹…".
    static QStringList headerTexts(const day_book::DayGroup &group);
    // The card's amount text and side word.
    static QPair<QString, QString> amountOf(const day_book::Voucher &voucher);

signals:
    void voucherNumberCopied(const QString &number);

private:
    void paintHeader(QPainter *painter, const QRect &rect, const day_book::DayGroup &group) const;
    void paintCard(QPainter *painter, const QRect &rect, const day_book::Voucher &voucher) const;
    QRect copyRect(const QRect &cardRect, const day_book::Voucher &voucher) const;

    DayBookRegisterModel *m_model;
    QFont m_bold;
    QFont m_small;
    QFont m_smallBold;
    QFont m_italic;
    QFont m_amount;
};
