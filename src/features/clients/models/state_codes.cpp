/*
 * Looks up the two-digit code for a state or union territory by its exact name in one fixed table.
 */
#include "features/clients/models/state_codes.h"

#include <QHash>

namespace state_codes {

QString codeFor(const QString &state)
{
    // Built on the first call and shared by later ones; the language makes this initialisation
    // happen once even with several threads. The codes are text so that a leading zero survives:
    // "Assam" gives "18", but "Bihar" and "Delhi" must keep two characters alike, "10" and "07".
    // They run from 01 to 38 without 25 and 28, so a code can't be derived from its position.
    static const QHash<QString, QString> codes{
        {QStringLiteral("Andaman and Nicobar Islands"), QStringLiteral("35")},
        {QStringLiteral("Andhra Pradesh"), QStringLiteral("37")},
        {QStringLiteral("Arunachal Pradesh"), QStringLiteral("12")},
        {QStringLiteral("Assam"), QStringLiteral("18")},
        {QStringLiteral("Bihar"), QStringLiteral("10")},
        {QStringLiteral("Chandigarh"), QStringLiteral("04")},
        {QStringLiteral("Chhattisgarh"), QStringLiteral("22")},
        {QStringLiteral("Dadra and Nagar Haveli and Daman and Diu"), QStringLiteral("26")},
        {QStringLiteral("Delhi"), QStringLiteral("07")},
        {QStringLiteral("Goa"), QStringLiteral("30")},
        {QStringLiteral("Gujarat"), QStringLiteral("24")},
        {QStringLiteral("Haryana"), QStringLiteral("06")},
        {QStringLiteral("Himachal Pradesh"), QStringLiteral("02")},
        {QStringLiteral("Jammu and Kashmir"), QStringLiteral("01")},
        {QStringLiteral("Jharkhand"), QStringLiteral("20")},
        {QStringLiteral("Karnataka"), QStringLiteral("29")},
        {QStringLiteral("Kerala"), QStringLiteral("32")},
        {QStringLiteral("Ladakh"), QStringLiteral("38")},
        {QStringLiteral("Lakshadweep"), QStringLiteral("31")},
        {QStringLiteral("Madhya Pradesh"), QStringLiteral("23")},
        {QStringLiteral("Maharashtra"), QStringLiteral("27")},
        {QStringLiteral("Manipur"), QStringLiteral("14")},
        {QStringLiteral("Meghalaya"), QStringLiteral("17")},
        {QStringLiteral("Mizoram"), QStringLiteral("15")},
        {QStringLiteral("Nagaland"), QStringLiteral("13")},
        {QStringLiteral("Odisha"), QStringLiteral("21")},
        {QStringLiteral("Puducherry"), QStringLiteral("34")},
        {QStringLiteral("Punjab"), QStringLiteral("03")},
        {QStringLiteral("Rajasthan"), QStringLiteral("08")},
        {QStringLiteral("Sikkim"), QStringLiteral("11")},
        {QStringLiteral("Tamil Nadu"), QStringLiteral("33")},
        {QStringLiteral("Telangana"), QStringLiteral("36")},
        {QStringLiteral("Tripura"), QStringLiteral("16")},
        {QStringLiteral("Uttar Pradesh"), QStringLiteral("09")},
        {QStringLiteral("Uttarakhand"), QStringLiteral("05")},
        {QStringLiteral("West Bengal"), QStringLiteral("19")},
    };
    // The match is exact, with no trimming or case folding: "Delhi" gives "07", while "delhi" or
    // "Delhi " gives an empty string. value() adds no entry for a missing name, so the table stays
    // unchanged.
    return codes.value(state);
}

} // namespace state_codes
