#pragma once

// The texts the payslip PDF prints: whole-rupee amounts with Indian grouping, amounts in
// Indian words, headings cleaned for the standard fonts, and the file name of a slip.

#include <QString>

class QJsonObject;

namespace payslip_pdf_text {

// The amount rounded to whole rupees (halves away from zero) with Indian grouping and no sign
// of currency: 1,23,45,678; "-" in front when the amount is below zero.
QString grp(double amount);
// A whole number of rupees in Indian words: "Zero", "Minus Five Hundred",
// "One Crore Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight".
QString words(qint64 rupees);
// Dashes, curved quotes, the bullet and the rupee sign replaced by what the standard fonts
// print ("-", "'", "\"", "-", "Rs. ").
QString plain(const QString &text);
// Runs of anything but letters, their marks and digits of any script, "_" and "-" become one
// "_"; no "_" at either end.
QString fileSafe(const QString &text);
// "Salary_<name>_<period>.pdf" when the record has a period label, else
// "Payslip_<name>_<month>_<year>.pdf".
QString fileName(const QJsonObject &record);
// January to December for 1 to 12, else the number as text.
QString monthName(int month);

} // namespace payslip_pdf_text
