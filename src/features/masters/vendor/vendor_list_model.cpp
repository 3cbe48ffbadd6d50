/*
 * Serves the loaded vendors to the directory's table and cards, and supplies the text by which
 * they are sorted and searched. Nearly everything goes through cellText, so display, tooltip,
 * blank test and sort key agree on what a cell holds. The column table supplies widths and
 * headings and is indexed by the Column enum. setVendors replaces all rows at once; there is no
 * editing of single rows.
 */
#include "features/masters/vendor/vendor_list_model.h"

#include "core/utils/date_utils.h"
#include "core/widgets/copy_cell_delegate.h"
#include "core/widgets/resizable_data_table.h"

namespace {

// Between the searched fields: no typed query holds it, so a match stays inside one field.
constexpr QChar kFieldBreak(0x1F);

// One column's fixed facts; tooltip marks columns whose full text is offered on hover because it
// may not fit the width.
struct ColumnDef
{
    const char *key;
    const char *label;
    int width;
    bool tooltip;
};

// Entries must stand in the order of VendorListModel::Column, since headerData and data index this
// array by column number. "files" is entry 28 because Files is 28.
const ColumnDef kColumns[] = {
    {"code", "CODE", 130, false},          {"party", "PARTY NAME", 250, true},
    {"profile", "PROFILE", 100, false},    {"product", "PRODUCT", 110, false},
    {"sales", "SALES PERSON", 150, false}, {"rm", "RM", 150, false},
    {"associate", "ASSOCIATE NAME", 200, true}, {"introducer", "INTRODUCER", 180, true},
    {"address", "ADDRESS", 240, true},     {"city", "CITY", 120, false},
    {"district", "DISTRICT", 120, false},  {"state", "STATE", 130, false},
    {"pincode", "PINCODE", 90, false},     {"bank", "BANK", 180, true},
    {"branch", "BRANCH", 150, false},      {"holder", "A/C HOLDER", 180, true},
    {"acno", "A/C NUMBER", 150, false},    {"ifsc", "IFSC", 120, false},
    {"pan", "PAN NO", 120, false},         {"gst", "GST NO", 160, false},
    {"contact", "CONTACT PERSON", 160, false}, {"designation", "DESIGNATION", 140, false},
    {"phone", "PHONE", 130, false},        {"email", "EMAIL", 220, true},
    {"dpName", "DP NAME", 160, true},      {"depository", "DEPOSITORY", 110, false},
    {"dpId", "DP ID", 110, false},         {"clientId", "CLIENT ID", 120, false},
    {"files", "FILES", 270, false},        {"created", "CREATED ON", 115, false},
    {"actions", "ACTIONS", 90, false},
};
// Catches a column added on one side alone. It compares counts, not order, so two swapped entries
// still compile.
static_assert(std::size(kColumns) == VendorListModel::ColumnCount);

// Folds a missing value and one of mere spaces into the same empty string, so callers need a
// single isEmpty test.
QString t(const std::optional<QString> &v)
{
    return v.value_or(QString()).trimmed();
}

} // namespace

VendorListModel::VendorListModel(QObject *parent) : RegisterModel(parent) {}

QList<TableColumn> VendorListModel::columns()
{
    QList<TableColumn> out;
    for (const ColumnDef &d : kColumns) {
        TableColumn c;
        c.key = QLatin1String(d.key);
        c.label = QLatin1String(d.label);
        c.width = d.width;
        c.minWidth = 56;
        // The two buttons with their gap take 26 + 6 + 26 = 58 pixels, more than the minimum width
        // of 56, so this column is kept from being resized.
        if (c.key == QLatin1String("actions")) {
            c.alignment = Qt::AlignCenter;
            c.resizable = false;
        }
        out.append(c);
    }
    return out;
}

QList<QPair<QString, QString>> VendorListModel::files(const Vendor &v)
{
    QList<QPair<QString, QString>> out;
    // A blank path adds no entry, so a vendor with just a PAN file and a bank proof gets two
    // chips, in the order of the calls below.
    const auto add = [&](const char *label, const std::optional<QString> &path) {
        if (!t(path).isEmpty())
            out.append({QLatin1String(label), t(path)});
    };
    add("PAN", v.panFile);
    add("GST", v.gstFile);
    add("Bank", v.bankProof);
    add("DP", v.dpFile);
    return out;
}

QString VendorListModel::cellText(const Vendor &v, int column)
{
    switch (column) {
    case Code: return v.vendorCode.trimmed();
    case Party: return v.partyName.trimmed();
    case Profile: return v.profile.trimmed();
    case Product: return v.productName.trimmed();
    case Sales: return t(v.salesPersonName);
    case Rm: return t(v.rmName);
    case Associate: return t(v.baLabel);
    // The display name wins; the plain introducer name stands in when it is missing or blank.
    case Introducer: {
        const QString display = t(v.introducerDisplayName);
        return display.isEmpty() ? t(v.introducerName) : display;
    }
    case Address: return t(v.officeAddress);
    case City: return t(v.city);
    case District: return t(v.district);
    case State: return t(v.state);
    case Pincode: return t(v.pincode);
    case Bank: return t(v.bankName);
    case Branch: return t(v.branch);
    case Holder: return t(v.accountHolderName);
    case AcNo: return t(v.accountNumber);
    case Ifsc: return t(v.ifscCode);
    case Pan: return t(v.panNo);
    case Gst: return t(v.gstNo);
    case Contact: return t(v.contactPerson);
    case Designation: return t(v.contactDesignation);
    case Phone: return t(v.contactPhone);
    case Email: return t(v.contactEmail);
    case DpName: return t(v.dpName);
    case Depository: return t(v.depositoryName);
    case DpId: return t(v.dpId);
    case ClientId: return t(v.clientId);
    case Created: return date_utils::formatIst(v.createdAt.value_or(QString()), QStringLiteral("d MMM y"));
    // Files and Actions end here: they have no text, and the delegate draws them from other data.
    default: return {};
    }
}

void VendorListModel::setVendors(QList<Vendor> vendors)
{
    beginResetModel();
    m_vendors = std::move(vendors);
    // Must come before endResetModel: that call tells the proxy and views to read the rows again,
    // and they must not meet cached text belonging to the previous vendors.
    resetCaches();
    endResetModel();
}

int VendorListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_vendors.size());
}

int VendorListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VendorListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_vendors.size())
        return {};
    const Vendor &v = m_vendors.at(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        // These four are painted by the delegate from PillRole, FilesRole or fixed icons, so no
        // display text is given.
        if (c == Files || c == Actions || c == Profile || c == Product)
            return QString();
        const QString text = cellText(v, c);
        // The dash exists for display alone. cellText stays empty, so sorting and the blank test
        // never see a dash as a value.
        return text.isEmpty() ? QStringLiteral("—") : text;
    }
    case Qt::ToolTipRole:
        return kColumns[c].tooltip || c == Profile || c == Product ? cellText(v, c) : QVariant();
    case Qt::ForegroundRole:
        // Greys the dash of a blank cell. This test comes before the one for Code, so a missing
        // code shows grey instead of indigo.
        if (c != Files && c != Actions && cellText(v, c).isEmpty())
            return QColor(0xBD, 0xBD, 0xBD);
        if (c == Code)
            return QColor(0x39, 0x49, 0xAB);
        return {};
    case Qt::FontRole:
        if (c == Code || c == Party) {
            QFont f;
            f.setWeight(c == Code ? QFont::Bold : QFont::DemiBold);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        return c == Actions ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case PillRole:
        return c == Profile || c == Product ? cellText(v, c) : QVariant();
    // Flattens the pairs into one string list: PAN and bank files give "PAN", path, "Bank", path.
    // The delegate relies on this alternation to find a chip's path.
    case FilesRole: {
        QStringList out;
        for (const auto &[label, path] : files(v))
            out << label << path;
        return out;
    }
    case BlankRole:
        return cellText(v, c).isEmpty();
    case copy_cell::ValueRole:
        // A blank code yields no value, so there is nothing to copy from a cell showing a dash.
        return c == Code && !v.vendorCode.trimmed().isEmpty() ? QVariant(v.vendorCode)
                                                              : QVariant();
    case copy_cell::LabelRole:
        return c == Code ? QVariant(QStringLiteral("Vendor code")) : QVariant();
    default:
        return {};
    }
}

QVariant VendorListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return QLatin1String(kColumns[section].label);
    return {};
}

// Lower-cased so that "acme" and "Acme" sort together; a blank value gives an empty key.
QVariant VendorListModel::sortKey(int row, int column) const
{
    return cellText(m_vendors.at(row), column).toLower();
}

// The query stays one token, spaces included: "abc ltd" must occur as typed, and a name holding
// "ltd abc" does not match. Lower case here pairs with the lower case in buildSearchIndex; change
// both or neither. A blank query gives no tokens.
QList<QByteArray> VendorListModel::searchTokens(const QString &query) const
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return {};
    return {q.toUtf8()};
}

QString VendorListModel::buildSearchIndex(int row) const
{
    const Vendor &v = m_vendors.at(row);
    QString index;
    for (const QString &part : {v.partyName, v.vendorCode, v.baLabel.value_or(QString()),
                                v.salesPersonName.value_or(QString()),
                                v.rmName.value_or(QString())}) {
        // The break goes after a missing value too. Party "Alpha" with code "V01" gives "alpha",
        // break, "v01", break, so typing "alphav01" finds nothing.
        index += part.toLower();
        index += kFieldBreak;
    }
    return index;
}
