/*
 * Offers the regions known to libphonenumber, with name, dial code and flag, as a flat read-only
 * list model. The data is one static list built on first use and shared by every model instance
 * and by the static lookups. Its order never changes afterwards, so a row number from rowOf()
 * means the same country in data() and countryAt().
 */
#include "core/widgets/country_list_model.h"

#include <QCollator>
#include <QLocale>

#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <set>
#include <string>

using i18n::phonenumbers::PhoneNumberUtil;

CountryListModel::CountryListModel(QObject *parent) : QAbstractListModel(parent) {}

const QList<CountryListModel::Country> &CountryListModel::countries()
{
    // The lambda runs once, on the first call, and C++ guards that initialisation across threads.
    // The returned reference stays valid until the process shuts down.
    static const QList<Country> list = [] {
        QList<Country> out;
        const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
        std::set<std::string> regions;
        util->GetSupportedRegions(&regions);
        // One entry per region, not per dial code: US and CA both appear, each with "+1".
        for (const std::string &r : regions) {
            const QString iso = QString::fromStdString(r);
            const int code = util->GetCountryCodeForRegion(r);
            // The library gives 0 for a region it has no calling code for; such a region could not
            // be dialled.
            if (code <= 0)
                continue;
            const QLocale::Territory territory = QLocale::codeToTerritory(iso);
            QString name = territory != QLocale::AnyTerritory
                               ? QLocale::territoryToString(territory)
                               : QString();
            // A region that QLocale does not know is listed under its ISO code, so no row is left
            // without a name.
            if (name.isEmpty())
                name = iso;
            out.append({iso, QStringLiteral("+%1").arg(code), name, flagOf(iso)});
        }
        // Compares by English language rules. Plain QString order goes by code unit and would put
        // an accented initial after Z.
        QCollator collator(QLocale(QLocale::English));
        std::sort(out.begin(), out.end(), [&collator](const Country &a, const Country &b) {
            return collator.compare(a.name, b.name) < 0;
        });
        return out;
    }();
    return list;
}

CountryListModel::Country CountryListModel::country(const QString &isoCode)
{
    // The stored codes are upper case, so " in " has to become "IN" before the exact comparison.
    const QString iso = isoCode.trimmed().toUpper();
    for (const Country &c : countries()) {
        if (c.isoCode == iso)
            return c;
    }
    return {};
}

QString CountryListModel::flagOf(const QString &isoCode)
{
    const QString iso = isoCode.trimmed().toUpper();
    if (iso.size() != 2 || !iso.at(0).isLetter() || !iso.at(1).isLetter())
        return {};
    QString flag;
    for (const QChar c : iso) {
        const char32_t indicator = 0x1F1E6 + (c.unicode() - u'A');
        flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

int CountryListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(countries().size());
}

QVariant CountryListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and foreign indexes, so at() below cannot run past the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Country &c = countries().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1 %2 (%3)").arg(c.flag, c.name, c.dialCode);
    case Qt::ToolTipRole:
    case NameRole:
        return c.name;
    case IsoCodeRole:
        return c.isoCode;
    case DialCodeRole:
        return c.dialCode;
    case FlagRole:
        return c.flag;
    case SearchTextRole:
        return QStringLiteral("%1 %2 %3").arg(c.name, c.isoCode, c.dialCode);
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryListModel::roleNames() const
{
    // Starts from the base names so that the standard roles, such as display, stay reachable by
    // name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IsoCodeRole, "isoCode");
    names.insert(DialCodeRole, "dialCode");
    names.insert(NameRole, "name");
    names.insert(FlagRole, "flag");
    names.insert(SearchTextRole, "searchText");
    return names;
}

int CountryListModel::rowOf(const QString &isoCode) const
{
    const QString iso = isoCode.trimmed().toUpper();
    const auto &list = countries();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).isoCode == iso)
            return i;
    }
    return -1;
}

CountryListModel::Country CountryListModel::countryAt(int row) const
{
    // value() gives an empty Country for a row out of range, so the -1 of an unsuccessful rowOf()
    // can be passed straight in.
    return countries().value(row);
}
