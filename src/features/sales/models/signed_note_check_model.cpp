/*
 * Turns raw JSON rows into table cells, roles and counts. The free functions read one row or value
 * each and hold the rules for dates, ids and verification; the model calls them from data() on
 * demand, except for the search text, which setRows computes once per row. Busy marks live apart
 * from the rows, keyed by sale id, and changes to them or to the permission for unsigned notes are
 * announced for the Verify column only.
 */
#include "features/sales/models/signed_note_check_model.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>

namespace signed_note_check {

namespace {

QString signedCheckTextOf(const QJsonObject &row, const char *key)
{
    return json::text(row, QString::fromLatin1(key));
}

} // namespace

QString formatDate(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    const QString text = json::text(value);
    const QString trimmed = text.trimmed();
    // The length test keeps longer date-times out of this branch; they need the conversion to an
    // India day below. "2024-03-31" becomes "31-03-2024" with no time zone involved.
    const QDate day = trimmed.size() == 10 ? QDate::fromString(trimmed, Qt::ISODate) : QDate();
    if (day.isValid())
        return day.toString(QStringLiteral("dd-MM-yyyy"));
    // Only ISO forms count; epoch numbers and other texts are shown as sent.
    if (trimmed.size() > 10 && trimmed.at(4) == QLatin1Char('-') &&
        trimmed.at(10).toUpper() == QLatin1Char('T')) {
        // The day can differ from the one in the text: "2024-03-31T20:00:00Z" is 01:30 on 1 April
        // in India, so it shows as 01-04-2024.
        const QDateTime moment = date_utils::reportDateValue(trimmed);
        if (moment.isValid())
            return date_utils::istDate(moment).toString(QStringLiteral("dd-MM-yyyy"));
    }
    return text;
}

QString formatAmount(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    return currency_format::formatPaiseSymbol(money::paiseFromJson(value).value_or(0));
}

bool isVerified(const QJsonObject &row)
{
    return row.value(QStringLiteral("verified")) == QJsonValue(true);
}

bool isSigned(const QJsonObject &row)
{
    return row.value(QStringLiteral("deal_note_signed")) == QJsonValue(true);
}

QString verifiedText(const QJsonObject &row)
{
    // The verified flag is not looked at, so an unverified row without these fields also gets the
    // fallback text; test isVerified first where that matters.
    QStringList parts;
    for (const char *key : {"verified_by", "verified_at"}) {
        const QString part = signedCheckTextOf(row, key);
        if (!part.isEmpty())
            parts << part;
    }
    if (parts.isEmpty())
        return QStringLiteral("Verified (before this check)");
    return parts.join(QStringLiteral(" • "));
}

QString searchText(const QJsonObject &row)
{
    QStringList parts;
    for (const char *key : {"sale_code", "sale_person", "client_name", "ba_name", "pan_no",
                            "product_short_name", "product_long_name", "verified_by"})
        parts << signedCheckTextOf(row, key).toLower();
    // Searched in its displayed form, so by date "31-03" finds a sale of 31 March while "03-31"
    // does not.
    parts << formatDate(row.value(QStringLiteral("sale_date"))).toLower();
    return parts.join(QLatin1Char(' '));
}

std::optional<qint64> saleId(const QJsonObject &row)
{
    const QJsonValue id = row.value(QStringLiteral("id"));
    // A number, taken as an integer; text ids do not count.
    if (!id.isDouble())
        return std::nullopt;
    const double value = id.toDouble();
    // Written as a negated range so that NaN fails too. The upper bound lies below 2^53, where a
    // double still holds each whole number exactly; 0 and negative ids are refused, and 12.7 is
    // cut to 12.
    if (!(value >= 1 && value < 9.0e15))
        return std::nullopt;
    return qint64(value);
}

} // namespace signed_note_check

using namespace signed_note_check;

SignedNoteCheckModel::SignedNoteCheckModel(QObject *parent) : QAbstractTableModel(parent) {}

void SignedNoteCheckModel::setRows(const QList<QJsonObject> &rows)
{
    beginResetModel();
    m_rows = rows;
    // m_search runs parallel to m_rows by index, so both change within one reset. m_busy is left
    // alone: a sale marked busy stays marked after a reload.
    m_search.clear();
    m_search.reserve(rows.size());
    for (const QJsonObject &row : rows)
        m_search << searchText(row);
    endResetModel();
}

std::optional<QJsonObject> SignedNoteCheckModel::rowOf(qint64 id) const
{
    for (const QJsonObject &row : m_rows) {
        // An empty optional never equals a number, so rows without a usable id are passed over.
        if (saleId(row) == id)
            return row;
    }
    return std::nullopt;
}

void SignedNoteCheckModel::setBusy(qint64 id, bool busy)
{
    if (busy ? m_busy.contains(id) : !m_busy.contains(id))
        return;
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    // Called after the set has changed, because a view may read BusyRole as soon as the signal
    // arrives.
    rowsChangedFor(id);
}

void SignedNoteCheckModel::setCanVerifyUnsigned(bool can)
{
    if (m_canVerifyUnsigned == can)
        return;
    m_canVerifyUnsigned = can;
    // With no rows the last index would be row -1, which is invalid.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, VerifyColumn), index(m_rows.size() - 1, VerifyColumn));
}

void SignedNoteCheckModel::rowsChangedFor(qint64 id)
{
    // Runs through the whole list, since a busy mark applies to every row that shares the id.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (saleId(m_rows.at(row)) == id)
            emit dataChanged(index(row, VerifyColumn), index(row, VerifyColumn));
    }
}

int SignedNoteCheckModel::pendingCount() const
{
    // Counts cover the whole list, not the filtered view: 10 rows with 3 verified give 7 pending.
    return int(m_rows.size()) - verifiedCount();
}

int SignedNoteCheckModel::verifiedCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), isVerified));
}

int SignedNoteCheckModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SignedNoteCheckModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SignedNoteCheckModel::data(const QModelIndex &index, int role) const
{
    // Also rejects indexes from another model or past the last row, which at() below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QJsonObject &row = m_rows.at(index.row());
    const auto key = [&](const char *name) { return json::text(row, QString::fromLatin1(name)); };
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case SnoColumn:
            return {}; // positional: SerialRole of the filter
        case DealCodeColumn:
            return key("sale_code");
        case SalePersonColumn:
            return key("sale_person");
        case SaleDateColumn:
            return formatDate(row.value(QStringLiteral("sale_date")));
        case ClientColumn:
            return key("client_name");
        case DealNoteColumn:
            return key("deal_note_url").isEmpty() ? QStringLiteral("Not generated")
                                                  : QStringLiteral("View");
        case SignedNoteColumn:
            return key("signed_deal_note_url").isEmpty() ? QStringLiteral("Not signed yet")
                                                         : QStringLiteral("View");
        case VerifyColumn:
            if (isVerified(row))
                return QStringLiteral("Verified");
            // The label follows the signed flag only; whether the button may be pressed is
            // AllowedRole, so "Verify (unsigned)" can appear on a row that does not allow it.
            return isSigned(row) ? QStringLiteral("Verify") : QStringLiteral("Verify (unsigned)");
        default:
            return {};
        }
    case SaleIdRole: {
        const std::optional<qint64> id = saleId(row);
        return id ? QVariant(*id) : QVariant();
    }
    case SaleCodeRole:
        return key("sale_code");
    case DocumentRole:
        if (index.column() == DealNoteColumn)
            return key("deal_note_url");
        if (index.column() == SignedNoteColumn)
            return key("signed_deal_note_url");
        return {};
    case VerifiedRole:
        return isVerified(row);
    case SignedRole:
        return isSigned(row);
    case BusyRole: {
        const std::optional<qint64> id = saleId(row);
        return id && m_busy.contains(*id);
    }
    case AllowedRole:
        return isSigned(row) || m_canVerifyUnsigned;
    case VerifiedTextRole:
        return verifiedText(row);
    case SearchTextRole:
        return m_search.value(index.row());
    case RowRole:
        return row;
    default:
        return {};
    }
}

QVariant SignedNoteCheckModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow the Column enum, as the section number is the list position; a section
    // out of range gives an empty text.
    static const QStringList headings{QStringLiteral("Sno."),
                                      QStringLiteral("Deal Code"),
                                      QStringLiteral("Sale Person"),
                                      QStringLiteral("Sale Date"),
                                      QStringLiteral("Client Name"),
                                      QStringLiteral("Deal Note"),
                                      QStringLiteral("Signed Deal Note"),
                                      QStringLiteral("Verify")};
    return headings.value(section);
}
