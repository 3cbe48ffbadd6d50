/*
 * Presents due payments as table cells, decides which rows a search lets through and totals what
 * is owed. The constructor hands the matching function to the base class; everything else here
 * reads rows by their shown position through rowCount() and shownAt(), so cells, row list and
 * total cover the same rows. A cell's text is found by taking the column's JSON key and reading it
 * from the row.
 */
#include "features/sales/models/due_payments_model.h"

#include "core/json.h"
#include "core/utils/money.h"
#include "features/sales/models/transfer_cells.h"
#include "features/sales/transfer_look.h"

#include <QColor>
#include <QFont>
#include <QJsonValue>

using namespace transfer_cells;

namespace {

// The JSON key of each column, in the order of the Column enum; a new column needs an entry here
// and in the headings. The first is empty because the number column is made from the row's
// position and data() returns before looking its key up.
const QStringList &columnKeys()
{
    static const QStringList keys{{},
                                  QStringLiteral("sale_person"),
                                  QStringLiteral("client_name"),
                                  QStringLiteral("ba_name"),
                                  QStringLiteral("deal_code"),
                                  QStringLiteral("date"),
                                  QStringLiteral("product_category"),
                                  QStringLiteral("product_name"),
                                  QStringLiteral("landing_rate"),
                                  QStringLiteral("quantity"),
                                  QStringLiteral("stamp_duty"),
                                  QStringLiteral("tcs"),
                                  QStringLiteral("gross_payable"),
                                  QStringLiteral("already_paid"),
                                  QStringLiteral("net_payable")};
    return keys;
}

} // namespace

DuePaymentsModel::DuePaymentsModel(QObject *parent) : SearchedRowsModel(&matches, parent) {}

QList<QJsonObject> DuePaymentsModel::shownRows() const
{
    QList<QJsonObject> out;
    for (int i = 0; i < rowCount(); ++i)
        out.append(shownAt(i));
    return out;
}

qint64 DuePaymentsModel::totalDuePaise() const
{
    qint64 total = 0;
    for (int i = 0; i < rowCount(); ++i) {
        const QJsonValue due = shownAt(i).value(QStringLiteral("net_payable"));
        // Adding whole paise keeps binary rounding errors out of the sum. A value that yields no
        // amount counts as 0, so one unreadable row does not spoil the total.
        total = money::addPaise(total, money::paiseFromJson(due).value_or(0));
    }
    return total;
}

QString DuePaymentsModel::shown(const QJsonObject &row, const QString &key)
{
    return json::text(row, key);
}

bool DuePaymentsModel::matches(const QJsonObject &row, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // Joining the names lets a query run from one into the other: client "Alpha" with associate
    // "Beta" is found by "alpha beta".
    const QString names = shown(row, QStringLiteral("client_name")) + QLatin1Char(' ') +
                          shown(row, QStringLiteral("ba_name"));
    // The texts are tested one at a time, so a query made of part of the deal code and part of the
    // product finds nothing.
    for (const QString &text :
         {names, shown(row, QStringLiteral("deal_code")), shown(row, QStringLiteral("sale_person")),
          shown(row, QStringLiteral("product_name"))}) {
        if (text.toLower().contains(q))
            return true;
    }
    return false;
}

int DuePaymentsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DuePaymentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headings{QStringLiteral("#"),
                                      QStringLiteral("Sale Person"),
                                      QStringLiteral("Client"),
                                      QStringLiteral("Associate"),
                                      QStringLiteral("Deal Code"),
                                      QStringLiteral("Date"),
                                      QStringLiteral("Category"),
                                      QStringLiteral("Product"),
                                      QStringLiteral("Landing"),
                                      QStringLiteral("Qty"),
                                      QStringLiteral("Stamp"),
                                      QStringLiteral("TCS"),
                                      QStringLiteral("Gross"),
                                      QStringLiteral("Paid"),
                                      QStringLiteral("Net Receivable")};
    // The range test protects at(), which must not be given an index outside the list; other
    // sections and roles go to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return headings.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant DuePaymentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QJsonObject &row = shownAt(index.row());
    const int column = index.column();
    // Answered before the column cases because the number and deal code columns return early and
    // would miss the stripe. Rows 1, 3, 5 counted from 0 are filled, which are the second, fourth
    // and sixth on screen.
    if (role == Qt::BackgroundRole && index.row() % 2 == 1)
        return transfer_look::color(transfer_look::headingFill);
    // Numbers the shown position and not the record: row 0 reads "1", and a search that hides rows
    // renumbers the rest.
    if (column == NumberColumn)
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row() + 1)) : QVariant();
    const QString text = shown(row, columnKeys().at(column));
    // Display and copy share one trimmed text, so what is copied equals what is seen. This branch
    // answers every role that reaches it, so the general cases below never apply to the deal code.
    if (column == DealCodeColumn) {
        switch (role) {
        case Qt::DisplayRole:
        case CopyRole:
            return text.trimmed();
        case CopyLabelRole:
            return QStringLiteral("Deal code");
        case KindRole:
            return QVariant::fromValue(Kind::Copyable);
        default:
            return {};
        }
    }
    // Only colour and font are special here; other roles fall through, and the text comes from the
    // general display case below.
    if (column == NetColumn) {
        if (role == Qt::ForegroundRole)
            return transfer_look::color(transfer_look::due);
        if (role == Qt::FontRole)
            return transfer_look::font(transfer_look::bodyText, theme::weightBold);
    }
    if (role == Qt::DisplayRole)
        return text;
    if (role == Qt::ToolTipRole && column == ProductColumn)
        return text;
    return {};
}
