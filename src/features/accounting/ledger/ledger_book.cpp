/*
 * Holds the ledger answer as groups of lines, tracks which group is chosen and serves lines to a
 * table. parse turns the JSON into groups, setGroups installs them and picks one, and selectType
 * and selectGroup change the choice; these last three recompute the totals to match the lines
 * chosen. A group is known by its index in m_groups, as type and name may repeat, and m_group is
 * -1 while none is chosen. The table model keeps its own list, so it has to be given new lines
 * through setLines.
 */
#include "features/accounting/ledger/ledger_book.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"
#include "features/accounting/common/book_format.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QJsonArray>

LedgerLine LedgerLine::fromJson(const QJsonObject &o)
{
    LedgerLine line;
    line.date = json::text(o, QStringLiteral("date"));
    line.rawDate = json::text(o, QStringLiteral("raw_date"));
    line.particular = json::text(o, QStringLiteral("particular"));
    line.debit = book_format::num(o.value(QStringLiteral("debit")));
    line.credit = book_format::num(o.value(QStringLiteral("credit")));
    line.balance = book_format::num(o.value(QStringLiteral("balance")));
    return line;
}

// Entries and lines that are not objects are left out and counted together in skipped, so one bad
// line does not lose its group. A group without lines is still kept.
QList<LedgerGroup> LedgerBook::parse(const QJsonObject &answer, int *skipped)
{
    QList<LedgerGroup> groups;
    int bad = 0;
    for (const QJsonValue &value : answer.value(QStringLiteral("ledger")).toArray()) {
        if (!value.isObject()) {
            ++bad;
            continue;
        }
        const QJsonObject o = value.toObject();
        LedgerGroup group;
        group.type = json::text(o, QStringLiteral("type"));
        group.name = json::text(o, QStringLiteral("name"));
        for (const QJsonValue &line : o.value(QStringLiteral("ledger")).toArray()) {
            if (line.isObject())
                group.lines.append(LedgerLine::fromJson(line.toObject()));
            else
                ++bad;
        }
        groups.append(group);
    }
    if (skipped)
        *skipped = bad;
    return groups;
}

// Counts the earlier groups with the same type and name, which tells twins apart: for the third of
// three it is 2. A group that is not negative has to be a valid index.
int LedgerBook::occurrenceOf(int group) const
{
    int seen = 0;
    for (int i = 0; i < group && i < m_groups.size(); ++i)
        if (m_groups.at(i).type == m_groups.at(group).type &&
            m_groups.at(i).name == m_groups.at(group).name)
            ++seen;
    return seen;
}

// Keeps the choice across a reload by type, name and occurrence, since indexes may shift; the
// occurrence is taken before m_groups is replaced. If the second of two twins was chosen and the
// new list has them at 0 and 2, index 2 is kept; with one twin left, that one; with none, group 0.
// An empty list leaves m_type and m_name alone but sets m_group to -1, so the next list starts at
// group 0.
void LedgerBook::setGroups(const QList<LedgerGroup> &groups)
{
    const int occurrence = m_group >= 0 ? occurrenceOf(m_group) : 0;
    const bool hadGroup = m_group >= 0;
    m_groups = groups;
    m_group = -1;
    if (!m_groups.isEmpty()) {
        int kept = -1;
        if (hadGroup) {
            int seen = 0;
            for (int i = 0; i < m_groups.size(); ++i) {
                if (m_groups.at(i).type != m_type || m_groups.at(i).name != m_name)
                    continue;
                if (kept < 0 || seen == occurrence)
                    kept = i;
                if (seen == occurrence)
                    break;
                ++seen;
            }
        }
        m_group = kept >= 0 ? kept : 0;
        m_type = m_groups.at(m_group).type;
        m_name = m_groups.at(m_group).name;
    }
    calculateTotals();
}

QStringList LedgerBook::types() const
{
    QStringList types;
    for (const LedgerGroup &g : m_groups)
        if (!types.contains(g.type))
            types.append(g.type);
    return types;
}

// Repeated names within the chosen type are numbered from the second on, as "Cash", "Cash (2)".
// Each entry carries its index into m_groups, not its place in this list, and that index is what
// selectGroup takes.
QList<LedgerBook::NameEntry> LedgerBook::names() const
{
    QList<NameEntry> names;
    QHash<QString, int> seen;
    for (int i = 0; i < m_groups.size(); ++i) {
        const LedgerGroup &g = m_groups.at(i);
        if (g.type != m_type)
            continue;
        const int n = ++seen[g.name];
        names.append({n == 1 ? g.name : g.name + QStringLiteral(" (%1)").arg(n), i});
    }
    return names;
}

// No group is chosen until selectGroup follows, so until then lines() is empty and the totals are
// zero.
void LedgerBook::selectType(const QString &type)
{
    m_type = type;
    m_name.clear();
    m_group = -1;
    calculateTotals();
}

void LedgerBook::selectGroup(int group)
{
    if (group < 0 || group >= m_groups.size() || m_groups.at(group).type != m_type)
        return;
    m_group = group;
    m_name = m_groups.at(group).name;
    calculateTotals();
}

QString LedgerBook::selectedLabel() const
{
    for (const NameEntry &entry : names())
        if (entry.group == m_group)
            return entry.label;
    return {};
}

QList<LedgerLine> LedgerBook::lines() const
{
    if (m_group < 0 || m_group >= m_groups.size())
        return {};
    return m_groups.at(m_group).lines;
}

QString LedgerBook::accountTitle() const
{
    return (m_type + QStringLiteral("  ") + m_name).trimmed();
}

// Sums are made in whole paise to avoid the drift of adding doubles: 0.10 and 0.20 give 10 + 20 =
// 30 paise. The closing figure is the last line's own balance, not debit less credit, so the order
// of the lines matters.
void LedgerBook::calculateTotals()
{
    qint64 debit = 0;
    qint64 credit = 0;
    const QList<LedgerLine> shown = lines();
    for (const LedgerLine &line : shown) {
        debit = money::addPaise(debit, money::toPaise(line.debit));
        credit = money::addPaise(credit, money::toPaise(line.credit));
    }
    m_totals.debit = money::fromPaise(debit);
    m_totals.credit = money::fromPaise(credit);
    m_totals.closing = shown.isEmpty() ? 0.0 : shown.last().balance;
}

// ---- Lines model

LedgerLinesModel::LedgerLinesModel(QObject *parent) : QAbstractTableModel(parent) {}

void LedgerLinesModel::setLines(const QList<LedgerLine> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

int LedgerLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int LedgerLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int LedgerLinesModel::flex(int column)
{
    static const int flexes[ColumnCount] = {3, 6, 3, 3, 4};
    return column >= 0 && column < ColumnCount ? flexes[column] : 1;
}

QVariant LedgerLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const LedgerLine &line = m_lines.at(index.row());
    // Amount columns are told by position, so Debit, Credit and Balance have to stay after the
    // text columns in the enum.
    const bool amount = index.column() >= DebitColumn;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DateColumn:
            return line.date;
        case ParticularColumn:
            return line.particular;
        case DebitColumn:
            return ledger_text::cell(line.debit);
        case CreditColumn:
            return ledger_text::cell(line.credit);
        case BalanceColumn:
            return ledger_text::amount(line.balance);
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment((amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        return QBrush(index.row() % 2 ? QColor(0xF5, 0xF5, 0xF5) : QColor(Qt::white));
    case Qt::FontRole:
        if (index.column() == BalanceColumn) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    return {};
}

QVariant LedgerLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char *titles[ColumnCount] = {"Date", "Particular", "Dr", "Cr", "Balance"};
        return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section])
                                                     : QVariant();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (section >= DebitColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}

namespace ledger_text {

QString amount(double value)
{
    return currency_format::formatPaise(money::toPaise(value));
}

// Blank for an amount that comes to zero paise, so a line with only a debit leaves Cr empty;
// balances go through amount instead and show their zero.
QString cell(double value)
{
    return money::toPaise(value) == 0 ? QString() : amount(value);
}

} // namespace ledger_text
