#pragma once

// The texts of a lead list row that are worked out from the lead: the subtitle (what the lead
// is about and what is due next), the due labels and the product that names the lead.
// "Today" is the India calendar day.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

struct Lead;

class LedgerRowText
{
public:
    // The non-blank parts of [product part, due part] joined by " · ". managedCategory: the
    // product category the signed-in account manages, if any.
    static QString subtitle(const Lead &lead, const QDate &today,
                            const std::optional<QString> &managedCategory);
    // The same for today's India date and the account's managed product.
    static QString subtitle(const Lead &lead);

    // prefix + " Today", " Tomorrow", " Overdue" (any earlier day) or " d MMM"; empty for
    // none or a text that is no date.
    static QString dueLabel(const std::optional<QString> &when, const QString &prefix,
                            const QDate &today);

    // The code among codes that names the lead for a user managing managedCategory: the first
    // in that category, or the first retired code whose field flag that category's products
    // carry; else the first code. Empty for no codes.
    static QString labelProduct(const QStringList &codes,
                                const std::optional<QString> &managedCategory);
};
