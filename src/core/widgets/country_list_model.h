#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The countries a phone number can belong to: flag, English name, ISO code and dial code,
// sorted by name. Shown as "🇮🇳 India (+91)".
class CountryListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IsoCodeRole = Qt::UserRole + 1, // "IN"
        DialCodeRole,                   // "+91"
        NameRole,                       // "India"
        FlagRole,                       // the flag emoji
        SearchTextRole,                 // name, ISO code and dial code, for filtering
    };
    Q_ENUM(Role)

    struct Country
    {
        QString isoCode;
        QString dialCode;
        QString name;
        QString flag;
    };

    explicit CountryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Row of a country by ISO code (any case), -1 when unknown.
    int rowOf(const QString &isoCode) const;
    Country countryAt(int row) const;

    // Every country, built once per process.
    static const QList<Country> &countries();
    // The country with that ISO code; an empty record when unknown.
    static Country country(const QString &isoCode);
    // The flag emoji of an ISO code.
    static QString flagOf(const QString &isoCode);
};
