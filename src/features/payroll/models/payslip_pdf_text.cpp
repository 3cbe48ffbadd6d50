#include "features/payroll/models/payslip_pdf_text.h"

#include "features/hrms_client/models/person_name.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace payslip_pdf_text {

namespace {

const char *const kPdfUnits[] = {"",        "One",     "Two",       "Three",    "Four",
                                 "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                 "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                 "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char *const kPdfTens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                                "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

QString twoDigits(int n)
{
    if (n < 20)
        return QString::fromLatin1(kPdfUnits[n]);
    QString text = QString::fromLatin1(kPdfTens[n / 10]);
    if (n % 10)
        text += QLatin1Char(' ') + QString::fromLatin1(kPdfUnits[n % 10]);
    return text;
}

QString threeDigits(int n)
{
    QStringList parts;
    if (n > 99)
        parts << QString::fromLatin1(kPdfUnits[n / 100]) + QStringLiteral(" Hundred");
    if (n % 100)
        parts << twoDigits(n % 100);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString grp(double amount)
{
    const qint64 whole = std::llround(std::fabs(amount));
    const QString digits = QString::number(whole);
    QString grouped = digits;
    if (digits.size() > 3) {
        QString head = digits.left(digits.size() - 3);
        QStringList groups;
        while (head.size() > 2) {
            groups.prepend(head.right(2));
            head.chop(2);
        }
        if (!head.isEmpty())
            groups.prepend(head);
        groups << digits.right(3);
        grouped = groups.join(QLatin1Char(','));
    }
    return amount < 0 && whole > 0 ? QStringLiteral("-") + grouped : grouped;
}

QString words(qint64 rupees)
{
    if (rupees == 0)
        return QStringLiteral("Zero");
    if (rupees < 0)
        return QStringLiteral("Minus ") + words(-rupees);
    const qint64 crores = rupees / 10000000;
    const qint64 lakhs = rupees % 10000000 / 100000;
    const qint64 thousands = rupees % 100000 / 1000;
    const qint64 rest = rupees % 1000;
    QStringList parts;
    if (crores > 0)
        parts << words(crores) + QStringLiteral(" Crore"); // "Two Thousand Crore" and beyond
    if (lakhs > 0)
        parts << threeDigits(int(lakhs)) + QStringLiteral(" Lakh");
    if (thousands > 0)
        parts << threeDigits(int(thousands)) + QStringLiteral(" Thousand");
    if (rest > 0)
        parts << threeDigits(int(rest));
    return parts.join(QLatin1Char(' '));
}

QString plain(const QString &text)
{
    QString out = text;
    out.replace(QChar(0x2013), QLatin1Char('-'));
    out.replace(QChar(0x2014), QLatin1Char('-'));
    out.replace(QChar(0x2018), QLatin1Char('\''));
    out.replace(QChar(0x2019), QLatin1Char('\''));
    out.replace(QChar(0x201C), QLatin1Char('"'));
    out.replace(QChar(0x201D), QLatin1Char('"'));
    out.replace(QChar(0x2022), QLatin1Char('-'));
    out.replace(QChar(0x20B9), QStringLiteral("Rs. "));
    return out;
}

QString fileSafe(const QString &text)
{
    // Letters, their marks and digits of every script stay: a name in Devanagari stays the name.
    static const QRegularExpression unsafe(QStringLiteral("[^\\p{L}\\p{M}\\p{N}_-]+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString out = text;
    out.replace(unsafe, QStringLiteral("_"));
    while (out.startsWith(QLatin1Char('_')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    return out;
}

QString fileName(const QJsonObject &record)
{
    const QString name = fileSafe(
        person_name::personName(record, QStringLiteral("full_name"), QStringLiteral("username"),
                                QStringLiteral("payslip")));
    const QString period =
        fileSafe(person_name::str(record.value(QStringLiteral("period_label"))));
    if (!period.isEmpty())
        return QStringLiteral("Salary_") + name + QLatin1Char('_') + period +
               QStringLiteral(".pdf");
    return QStringLiteral("Payslip_") + name + QLatin1Char('_') +
           person_name::text(record.value(QStringLiteral("month"))) + QLatin1Char('_') +
           person_name::text(record.value(QStringLiteral("year"))) + QStringLiteral(".pdf");
}

QString monthName(int month)
{
    static const char *const names[] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
    if (month >= 1 && month <= 12)
        return QString::fromLatin1(names[month - 1]);
    return QString::number(month);
}

} // namespace payslip_pdf_text
