/*
 * Presents bank book entries through two read-only models and sorts entry lists for them. The
 * table model shows one row per entry; the ledger model frames the same entries with opening,
 * total and closing rows. Each keeps its own list and swaps it inside a model reset, showing rows
 * in the order received. Sorting works on a caller's list, so a new order appears only after that
 * list is set again. Balances and totals are shown as supplied, not computed here.
 */
#include "features/accounting/bank_book/bank_book_models.h"

#include "core/export/report_sort_helper.h"
#include "core/utils/date_utils.h"
#include "features/accounting/bank_book/bank_book_format.h"
#include "features/accounting/bank_book/bank_book_look.h"
#include "features/accounting/common/book_format.h"

#include <QColor>
#include <QFont>

namespace bank_book {

// headerData() picks a title by section number, so this order must follow the model's column enum;
// a title moved alone would stand over another column's data.
QStringList tableHeaders()
{
    return {QStringLiteral("#"),           QStringLiteral("Date"),
            QStringLiteral("Particulars"), QStringLiteral("Party Code"),
            QStringLiteral("Associate"),   QStringLiteral("Vch Type"),
            QStringLiteral("Vch No."),     QStringLiteral("Against"),
            QStringLiteral("Debit (in)"),  QStringLiteral("Credit (out)"),
            QStringLiteral("Balance"),     QStringLiteral("Mode"),
            QStringLiteral("UTR / Ref"),   QStringLiteral("Status"),
            QStringLiteral("Entered By")};
}

// A range test, so it depends on the enum order and must agree with the cases of sortEntries().
// Mode, UTR / Ref, Status and Entered By fall outside it.
bool isSortable(int column)
{
    return column >= BankBookTableModel::SrNo && column <= BankBookTableModel::Balance;
}

// Reorders rows in place and returns true; for a column without a case it returns false and leaves
// rows untouched.
bool sortEntries(QList<BankBookEntry> &rows, int column, bool ascending)
{
    using M = BankBookTableModel;
    // Takes a pointer to a member of the entry, so one lambda serves each text column.
    const auto byText = [&](auto field) {
        ReportSortHelper::sort(
            rows, [field](const BankBookEntry &e) { return ReportSortHelper::text(e.*field); },
            ascending);
    };
    const auto byNumber = [&](auto get) { ReportSortHelper::sort(rows, get, ascending); };
    switch (column) {
    case M::SrNo:
        byNumber([](const BankBookEntry &e) { return ReportSortHelper::number(e.srNo); });
        return true;
    case M::Date:
        // Sorts on the stored date, not on the reportDate() form the cell shows.
        byText(&BankBookEntry::date);
        return true;
    case M::Particulars:
        byText(&BankBookEntry::particulars);
        return true;
    case M::PartyCode:
        byText(&BankBookEntry::partyCode);
        return true;
    case M::Associate:
        byText(&BankBookEntry::baName);
        return true;
    case M::VchType:
        byText(&BankBookEntry::vchType);
        return true;
    case M::VchNo:
        byText(&BankBookEntry::vchNo);
        return true;
    case M::Against:
        byText(&BankBookEntry::against);
        return true;
    case M::Debit:
        byNumber([](const BankBookEntry &e) { return e.debit; });
        return true;
    case M::Credit:
        byNumber([](const BankBookEntry &e) { return e.credit; });
        return true;
    case M::Balance:
        byNumber([](const BankBookEntry &e) { return e.balance; });
        return true;
    default:
        return false;
    }
}

} // namespace bank_book

// ---- Table

BankBookTableModel::BankBookTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void BankBookTableModel::setRows(const QList<BankBookEntry> &rows)
{
    // Views drop their cached indexes and selection between these two calls; changing m_rows
    // outside them would leave views with stale row counts.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int BankBookTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BankBookTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BankBookTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const BankBookEntry &e = m_rows.at(index.row());
    const int c = index.column();
    // The tooltip repeats the cell's text, so a value cut off by a narrow column can still be
    // read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (c) {
        case SrNo:
            return e.srNo;
        case Date:
            return date_utils::reportDate(e.date);
        case Particulars:
            return e.particulars;
        case PartyCode:
            return e.partyCode;
        case Associate:
            return e.baName;
        case VchType:
            return e.vchType;
        case VchNo:
            return e.vchNo;
        case Against:
            return e.against;
        case Debit:
            // Amounts leave the model as formatted text. Ordering by this role would compare
            // characters, which is why sortEntries() works on the entry's numbers.
            return bank_book::amountText(e.debit);
        case Credit:
            return bank_book::amountText(e.credit);
        case Balance:
            return bank_book::balanceText(e.balance, e.balanceSide);
        case Mode:
            return e.mode;
        case UtrRef:
            return e.utrNo;
        case Status:
            return e.status;
        case EnteredBy:
            return e.createdBy;
        default:
            return {};
        }
    }
    // Debit and credit are coloured by column, whatever the amount; an empty variant leaves the
    // other cells to the view's own colour.
    if (role == Qt::ForegroundRole) {
        if (c == Debit)
            return QColor::fromRgba(bank_book_look::moneyIn);
        if (c == Credit)
            return QColor::fromRgba(bank_book_look::moneyOut);
        return {};
    }
    if (role == Qt::FontRole && (c == Debit || c == Credit || c == Balance)) {
        QFont f;
        f.setPixelSize(12);
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole && (c == Debit || c == Credit || c == Balance))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant BankBookTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // value() gives an empty string for a section out of range, where at() would assert.
    return bank_book::tableHeaders().value(section);
}

// ---- Ledger

BankBookLedgerModel::BankBookLedgerModel(QObject *parent) : QAbstractTableModel(parent) {}

void BankBookLedgerModel::setBook(const QList<BankBookEntry> &rows, double opening,
                                  const QString &openingSide, double cashIn, double cashOut,
                                  double closing, const QString &closingSide)
{
    // Rows, totals and both balances change within one reset, so a view cannot paint new entries
    // beside an old closing balance.
    beginResetModel();
    m_rows = rows;
    m_opening = opening;
    m_openingSide = openingSide;
    m_cashIn = cashIn;
    m_cashOut = cashOut;
    m_closing = closing;
    m_closingSide = closingSide;
    endResetModel();
}

// Builds the seven texts of a row in column order. With 3 entries, row 0 is the opening, 1 to 3
// the entries, 4 the total and 5 the closing; with none, the total is row 1 and the closing row 2.
// The row must lie in 0 to n + 2.
QStringList BankBookLedgerModel::line(int row) const
{
    const int n = int(m_rows.size());
    if (row == 0)
        return {QString(),
                QStringLiteral("Opening Balance"),
                QString(),
                QString(),
                QString(),
                QString(),
                bank_book::balanceText(m_opening, m_openingSide)};
    // The total row has no balance text. A "-" is put before money()'s text only when the sum is
    // below zero.
    if (row == n + 1)
        return {
            QString(),
            QStringLiteral("Current Total"),
            QString(),
            QString(),
            book_format::money(m_cashIn).prepend(m_cashIn < 0 ? QStringLiteral("-") : QString()),
            book_format::money(m_cashOut).prepend(m_cashOut < 0 ? QStringLiteral("-") : QString()),
            QString()};
    if (row == n + 2)
        return {QString(),
                QStringLiteral("Closing Balance"),
                QString(),
                QString(),
                QString(),
                QString(),
                bank_book::balanceText(m_closing, m_closingSide)};
    // Only entry rows get here; the opening row shifts them by one, so row 2 reads m_rows[1].
    const BankBookEntry &e = m_rows.at(row - 1);
    return {date_utils::reportDate(e.date),
            e.particularsLine(),
            e.vchType,
            e.vchNo,
            bank_book::amountText(e.debit),
            bank_book::amountText(e.credit),
            bank_book::balanceText(e.balance, e.balanceSide)};
}

QString BankBookLedgerModel::particulars(int row) const
{
    // Entry rows are answered directly, without formatting the other six texts; the framing rows
    // take theirs from line().
    if (row >= 1 && row <= m_rows.size())
        return m_rows.at(row - 1).particularsLine();
    return line(row).value(Particulars);
}

bool BankBookLedgerModel::isBold(int row) const
{
    // Picks the framing rows: with 3 entries, rows 0, 4 and 5.
    return row == 0 || row > m_rows.size();
}

int BankBookLedgerModel::rowCount(const QModelIndex &parent) const
{
    // The 3 are the opening, total and closing rows, so an empty book still shows them. The number
    // must match the row cases in line().
    return parent.isValid() ? 0 : int(m_rows.size()) + 3;
}

int BankBookLedgerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BankBookLedgerModel::data(const QModelIndex &index, int role) const
{
    // Compares with rowCount(), not the entry count, so the two rows after the entries pass while
    // line() never gets a row past the closing one.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int r = index.row();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return line(r).value(index.column());
    if (role == Qt::FontRole) {
        QFont f;
        f.setPixelSize(12);
        f.setWeight(isBold(r) ? QFont::Bold : QFont::Normal);
        return f;
    }
    if (role == Qt::ForegroundRole)
        return QColor::fromRgba(bank_book_look::ink);
    // The green of moneyIn (22, 163, 74) at alpha 26 of 255, about a tenth, so the row is tinted
    // and its text stays readable.
    if (role == Qt::BackgroundRole && isHighlighted(r))
        return QColor::fromRgba(qRgba(22, 163, 74, 26));
    // The test relies on Debit, Credit and Balance being the last columns. Top alignment keeps the
    // figures level with the first line when a row is taller than one line.
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= Debit ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    return {};
}

QVariant BankBookLedgerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Built once, on the first horizontal request; the order must match the texts from line().
    static const QStringList headers{QStringLiteral("Date"),     QStringLiteral("Particulars"),
                                     QStringLiteral("Vch Type"), QStringLiteral("Vch No."),
                                     QStringLiteral("Debit"),    QStringLiteral("Credit"),
                                     QStringLiteral("Balance")};
    if (role == Qt::DisplayRole)
        return headers.value(section);
    if (role == Qt::TextAlignmentRole)
        return int((section >= Debit ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}
