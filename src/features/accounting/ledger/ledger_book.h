#pragma once

// The party ledger as the server sends it ("ledger": one group per party type and name, each
// with its lines and running balances) and the one group the user has picked. The debit and
// credit totals and the closing balance are the only figures worked out here: the sums of the
// picked group's lines (in paise) and the balance of its last line.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct LedgerLine
{
    QString date;
    QString rawDate; // the date for a workbook date cell ("yyyy-MM-dd"), may be empty
    QString particular;
    double debit = 0;
    double credit = 0;
    double balance = 0; // positive is a debit balance, negative a credit balance

    static LedgerLine fromJson(const QJsonObject &o);
};

struct LedgerGroup
{
    QString type;
    QString name;
    QList<LedgerLine> lines;
};

struct LedgerTotals
{
    double debit = 0;
    double credit = 0;
    double closing = 0;
};

class LedgerBook
{
public:
    // One entry of the name picker: a group of the picked type. A name that two groups share
    // is listed for each, the later ones as "<name> (2)", "<name> (3)", ...
    struct NameEntry
    {
        QString label;
        int group = -1;
    };

    // The groups of an answer; entries that are not objects are counted in skipped.
    static QList<LedgerGroup> parse(const QJsonObject &answer, int *skipped = nullptr);

    // New groups from a load. The picked group stays picked when the answer still holds it
    // (same type, name and place among the groups of that type and name); otherwise the
    // first group is picked. An empty answer keeps the picked type and name with no lines.
    void setGroups(const QList<LedgerGroup> &groups);
    const QList<LedgerGroup> &groups() const { return m_groups; }

    // The distinct types, in order of first appearance.
    QStringList types() const;
    // The groups of the picked type, in order.
    QList<NameEntry> names() const;

    // A new type: no name is picked until one is chosen.
    void selectType(const QString &type);
    // A group of the picked type (an index of groups()).
    void selectGroup(int group);

    QString selectedType() const { return m_type; }
    QString selectedName() const { return m_name; }
    int selectedGroup() const { return m_group; }
    // The name picker's label of the picked group; empty when none is picked.
    QString selectedLabel() const;

    // The lines of the picked group; empty when none is picked.
    QList<LedgerLine> lines() const;
    LedgerTotals totals() const { return m_totals; }
    // The type, two blanks and the name, trimmed.
    QString accountTitle() const;

private:
    void calculateTotals();
    // Which of the groups with the same type and name group is (0 for the first).
    int occurrenceOf(int group) const;

    QList<LedgerGroup> m_groups;
    QString m_type;
    QString m_name;
    int m_group = -1;
    LedgerTotals m_totals;
};

// The lines of the picked group: Date, Particular, Dr, Cr, Balance.
class LedgerLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        DateColumn,
        ParticularColumn,
        DebitColumn,
        CreditColumn,
        BalanceColumn,
        ColumnCount
    };

    explicit LedgerLinesModel(QObject *parent = nullptr);

    void setLines(const QList<LedgerLine> &lines);
    const QList<LedgerLine> &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The relative widths of the columns: 3, 6, 3, 3, 4.
    static int flex(int column);

private:
    QList<LedgerLine> m_lines;
};

namespace ledger_text {

// Indian grouping, two decimals, a minus for a negative amount: "-2,500.00".
QString amount(double value);
// The text of a Dr or Cr cell: empty for zero, else amount() with its sign.
QString cell(double value);

} // namespace ledger_text
