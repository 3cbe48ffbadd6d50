#pragma once

// The vendor directory's rows over the register core: one row per vendor in server order,
// searched over party name, vendor code, associate label, sales person and RM (the whole
// trimmed text inside one of them).

#include "core/register/register_model.h"
#include "features/masters/vendor/vendor.h"

#include <QList>
#include <QStringList>

struct TableColumn;

class VendorListModel : public RegisterModel
{
    Q_OBJECT
public:
    enum Column {
        Code, Party, Profile, Product, Sales, Rm, Associate, Introducer, Address, City, District,
        State, Pincode, Bank, Branch, Holder, AcNo, Ifsc, Pan, Gst, Contact, Designation, Phone,
        Email, DpName, Depository, DpId, ClientId, Files, Created, Actions, ColumnCount
    };
    enum Role {
        PillRole = Qt::UserRole + 500, // profile and product: the pill's text (empty: dash)
        FilesRole,                     // the files cell: a list of (label, path) as QStringList
        BlankRole,                     // the cell's value is blank (a grey dash shows)
    };

    explicit VendorListModel(QObject *parent = nullptr);

    static QList<TableColumn> columns();
    // The document chips of a vendor: "PAN", "GST", "Bank", "DP" with their stored paths.
    static QList<QPair<QString, QString>> files(const Vendor &vendor);
    // The cell's text, trimmed; empty for a blank value.
    static QString cellText(const Vendor &vendor, int column);

    void setVendors(QList<Vendor> vendors);
    const QList<Vendor> &vendors() const { return m_vendors; }
    const Vendor &vendorAt(int row) const { return m_vendors.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant sortKey(int row, int column) const override;
    QList<QByteArray> searchTokens(const QString &query) const override;

protected:
    QString buildSearchIndex(int row) const override;

private:
    QList<Vendor> m_vendors;
};
