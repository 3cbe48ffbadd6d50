#pragma once

// The number and money texts every accounting book shares. Replies are read leniently: a JSON
// number or a numeric text is taken, anything else counts as 0. Money reads "₹" with Indian
// grouping and two decimals, a minus in front of the symbol ("-₹1,250.50").

#include <QString>

class QDate;
class QJsonValue;

namespace book_format {

// A number or numeric text ("1,250.50" included); 0 for anything else.
double num(const QJsonValue &value);
// "-" when the amount rounds to a negative paisa, then "₹" and the absolute amount.
QString compact(double amount);
// The absolute amount with Indian grouping and two decimals, no symbol: "1,23,456.70".
QString money(double amount);
// "dd MMM yy" ("03 Apr 26"); an invalid date gives an empty text.
QString shortDate(const QDate &date);
// "<from>  to  <to>", each as shortDate.
QString periodLabel(const QDate &from, const QDate &to);

} // namespace book_format
