#pragma once

// The rows of the sales register: one sale per row in the server's order, with the columns of
// the signed-in user's shape (the compact set, or the full set for CRM admins) and, for the
// margin report, three margin columns at the end. The model is a register (core/register):
// large answers are read off the UI thread with each row's search index, and the proxy applies
// the search and the eight filters.

#include "core/register/row_reader.h"
#include "features/deals/models/deal_register_model.h"
#include "features/deals/models/register_filters.h"
#include "features/sales/models/share_sale.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <limits>
#include <optional>

namespace register_core {
class StringPool;
}

// What the filters test of a row, worked out once (reading a date costs far more than a
// filter's turn may take). Codes: the position in the filter's own list, -1 for another text.
struct SaleFilterKeys
{
    bool ready = false;
    qint8 status = -1;   // of the trimmed, upper-cased status
    qint8 delivery = -1; // of the delivery status as sent
    qint64 day = kNoDay; // Julian day of the India calendar day of the sale
    static constexpr qint64 kNoDay = std::numeric_limits<qint64>::min(); // unreadable date
};

// One row: the sale, and in margin mode the margin fields of the report row it came from.
struct SaleRegisterRow
{
    ShareSale sale;
    SaleFilterKeys keys; // kept in step with sale by readRow and the model
    bool hasMargin = false; // read from a margin report row
    std::optional<double> profitLoss;
    std::optional<double> buyRate;
    QString buyCode;
    QString deliveryDate;    // as sent, shown in its column
    QString deliveryDateIso; // as sent, exported as a date
};

namespace sale_register {

// One column of the register.
struct ColumnDef
{
    QString key;
    QString label;
    QString icon;
    int width = 100;
};

// The columns of the compact (user) set, the full (admin) set, and the margin columns that the
// margin report appends to either.
const QList<ColumnDef> &userColumns();
const QList<ColumnDef> &adminColumns();
const QList<ColumnDef> &marginColumns();
// The columns of one shape.
QList<ColumnDef> columnsFor(bool admin, bool marginMode);
// The width store id of one shape.
QString tableIdFor(bool admin, bool marginMode);

// ---- Rules shared by the rows, the filters, the search and the export

// "B2B", "B2C", or the server's own ba_status upper-cased.
QString baStatus(const ShareSale &sale);
// ba_name unless blank or "unknown ba" (any case); else "B2C".
QString associateName(const ShareSale &sale);
// Whether the sale names a real associate (for the associate commission).
bool hasNamedAssociate(const ShareSale &sale);
// rm_name when not blank, else sales_manager_name, else none.
std::optional<QString> rmOrSalesManager(const ShareSale &sale);
// employee_code when not blank, else "-".
QString employeeCode(const ShareSale &sale);
// Paise: due to client + stamp duty; that + TDS; net receivable when above 0, else 0.
qint64 dueClient(const ShareSale &sale);
qint64 grossPayable(const ShareSale &sale);
qint64 pendingBalance(const ShareSale &sale);
// "IN_PROCESS" reads "In Process": each "_"-separated piece keeps its first character and
// lower-cases the rest.
QString prettyEnum(const QString &value);
// A number read from a margin row value: none when absent or unreadable.
std::optional<double> marginNumber(const QJsonValue &value);

// The values the search index is built from, in the register's order.
QVariantList searchValues(const SaleRegisterRow &row, bool marginMode);
QString searchIndexOf(const SaleRegisterRow &row, bool marginMode);
// A row read from a list answer's item (throwing for a malformed one); with marginMode the
// item's margin fields are kept. Safe on worker threads.
SaleRegisterRow readRow(const QJsonObject &item, register_core::StringPool &pool, bool marginMode);

// The search and the eight filters. An empty text or an invalid date means "not set".
struct Filters
{
    QDate from;
    QDate to;
    QString delivery; // "IN_PROCESS", "DELIVERED", "CANCELLED"
    QString status;   // "PENDING", "APPROVED", "REJECTED", "REVERSED"
    QString product;
    QString client;
    QString associate;
    QString rm;
    QString query;

    // How many of the eight filters are set (the search is not one).
    int activeCount() const;
    bool operator==(const Filters &) const = default;
};

// Whether a sale passes the filters (not the search). With no status chosen, REJECTED sales
// are hidden.
bool passesFilters(const ShareSale &sale, const Filters &filters);
// The same for a row, from its keys when they are ready.
bool passesFilters(const SaleRegisterRow &row, const Filters &filters);

// The filter keys of a sale.
SaleFilterKeys filterKeysOf(const ShareSale &sale);

// The filters prepared for testing many rows: the chosen texts as codes. Safe to share
// between threads.
class FilterMatch
{
public:
    explicit FilterMatch(const Filters &filters = {});
    bool accepts(const SaleRegisterRow &row) const;
    bool accepts(const ShareSale &sale, const SaleFilterKeys &keys) const;
    const Filters &filters() const { return m_filters; }

private:
    Filters m_filters;
    qint8 m_status = -1; // -1: a text not in the list (compared as text)
    qint8 m_delivery = -1;
    qint64 m_from = SaleFilterKeys::kNoDay; // kNoDay: not set
    qint64 m_to = SaleFilterKeys::kNoDay;
};

// The option lists of the four name filters, from every loaded sale: blanks and duplicates
// dropped, sorted by their lower-cased text.
QStringList optionsOf(const QStringList &values);
struct FilterOptions
{
    QStringList products;
    QStringList clients;
    QStringList associates;
    QStringList rms;
};
FilterOptions filterOptions(const QList<SaleRegisterRow> &rows);

// What a click in a cell hit (the buttons of ButtonsRole; Text stands for the cell's text).
enum class Hit {
    None,
    Text,
    CopyCode,
    Approve,
    Reverse,
    Delete,
    Verified,
    Delivery,
    UploadAttachment,
    ViewAttachment,
    OpenDealNote,
    Invoice,
    DownloadSignedNote,
    AttachSignedNote,
};

// How a cell is drawn (CellKindRole).
enum class CellKind {
    Text,     // DisplayRole in ForegroundRole, WeightRole; ItalicRole
    Lines,    // DisplayRole wrapped to MaxLinesRole, then SecondLineRole as a tag
    Chip,     // DisplayRole on a tint of AccentRole
    IconText, // IconRole, then DisplayRole, in AccentRole
    Code,     // bold code on an indigo tint and a copy button; PlaceholderRole when blank
    Buttons,  // ButtonsRole in order (Text: DisplayRole there)
    Delivery, // the delivery selector: DisplayRole and an arrow, family AccentRole
    Payments, // PaymentsRole: two rows of two chips
    Status,   // a chip of DisplayRole in AccentRole, then SecondLineRole in SecondColorRole
};

enum Role {
    SaleIdRole = Qt::UserRole + 0x700,
    CellKindRole,
    AccentRole,      // QColor
    SecondLineRole,  // QString
    SecondColorRole, // QColor
    IconRole,        // QString (icon name)
    WeightRole,      // int
    ItalicRole,      // bool
    MaxLinesRole,    // int
    PlaceholderRole, // QString
    ButtonsRole,     // QVariantList of int (Hit)
    PaymentsRole,    // QVariantList of QVariantMap {label, value, color}
    ColumnKeyRole,   // QString
};

// A button's icon, colour and tool tip.
QString iconOf(Hit hit);
QRgb colorOf(Hit hit);
QString tipOf(Hit hit);

} // namespace sale_register

class SaleRegisterModel : public DealRegisterModel
{
    Q_OBJECT
public:
    explicit SaleRegisterModel(bool marginMode, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    bool marginMode() const { return m_marginMode; }
    bool isAdmin() const { return m_admin; }
    // Switches between the compact and the full row (a reset of the columns).
    void setAdmin(bool admin);
    const QList<sale_register::ColumnDef> &columns() const { return m_columns; }
    int columnOf(const QString &key) const;

    // Replaces the rows (the cached search indexes go with them).
    void setRows(const QList<SaleRegisterRow> &rows);
    // Replaces the rows with rows read off the UI thread, with their indexes.
    void setRows(register_core::ReadRows<SaleRegisterRow> &&rows);
    const QList<SaleRegisterRow> &rows() const { return m_rows; }
    const SaleRegisterRow &rowAt(int row) const { return m_rows.at(row); }
    // The row of the sale with that id, -1 when none.
    int rowOf(qint64 id) const override;

    // In-place changes of a sale (its cached search index is dropped).
    void setDeliveryStatus(qint64 id, const QString &status);
    // Adds quantity to the delivered quantity; delivery_status becomes "DELIVERED" once the
    // whole quantity is delivered.
    void addDelivered(qint64 id, qint64 quantity);

    QList<QByteArray> searchTokens(const QString &query) const override;
    QVariant sortKey(int row, int column) const override;

protected:
    QString buildSearchIndex(int row) const override;
    // Every column: the compact row shows its buttons in the cells.
    int firstButtonColumn() const override;
    int lastButtonColumn() const override;

private:
    QVariant cell(const SaleRegisterRow &row, int rowIndex, const QString &key, int role) const;
    void rowChanged(int row);

    bool m_marginMode = false;
    bool m_admin = false;
    QList<sale_register::ColumnDef> m_columns;
    QList<SaleRegisterRow> m_rows;
};

// The rows the register shows: those that pass the search and the filters, in the server's
// order.
class SaleRegisterProxy : public register_filters::FilteredProxy<sale_register::Filters>
{
    Q_OBJECT
public:
    explicit SaleRegisterProxy(QObject *parent = nullptr);

    // The shown rows, in the order shown.
    QList<SaleRegisterRow> shownRows() const;

protected:
    bool acceptsRow(int sourceRow) const override;
    // The match is built again for the new filters.
    void filtersChanged(const sale_register::Filters &filters) override;

private:
    sale_register::FilterMatch m_match;
};

Q_DECLARE_METATYPE(sale_register::CellKind)
