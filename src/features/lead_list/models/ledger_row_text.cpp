/*
 * Builds the short texts of a lead row from the lead's fields and the India calendar day. The
 * subtitle joins a product text with the one due text that matters most, and leaves out whichever
 * is blank. Dates go through LeadRowKeys::istDay, so the labels and the list's filters agree on
 * the day a moment falls on.
 */
#include "features/lead_list/models/ledger_row_text.h"

#include "core/session/account_level.h"
#include "core/utils/date_utils.h"
#include "features/lead_list/models/lead_row_keys.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"

#include <QLocale>
#include <QSet>

namespace {

bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

QString duePart(const Lead &lead, const QDate &today)
{
    // The first text found wins. A lead with a meeting tomorrow and an overdue follow-up shows
    // "Meet Tomorrow"; an unreadable meeting date gives an empty label and lets the follow-up
    // through.
    if (QString meet = LedgerRowText::dueLabel(lead.nextMeetingAt, QStringLiteral("Meet"), today);
        !meet.isEmpty())
        return meet;
    if (QString fu = LedgerRowText::dueLabel(lead.nextFollowUp, QStringLiteral("F/U"), today);
        !fu.isEmpty())
        return fu;
    if (lead.numberCheckPending)
        return QStringLiteral("TL check");
    if (lead.isNurture)
        return QStringLiteral("Nurture");
    if (!isBlank(lead.leadCategory))
        return *lead.leadCategory;
    if (!isBlank(lead.source))
        return *lead.source;
    if (!isBlank(lead.assignedUserName))
        return *lead.assignedUserName;
    return {};
}

} // namespace

QString LedgerRowText::dueLabel(const std::optional<QString> &when, const QString &prefix,
                                const QDate &today)
{
    if (!when)
        return {};
    const QDate day = LeadRowKeys::istDay(*when);
    if (!day.isValid())
        return {};
    // With today at 10 May, 9 May gives -1 and "Overdue", 11 May gives 1 and "Tomorrow", and 12
    // May falls through to "12 May".
    const qint64 offset = today.daysTo(day);
    if (offset == 0)
        return prefix + QStringLiteral(" Today");
    if (offset == 1)
        return prefix + QStringLiteral(" Tomorrow");
    if (offset < 0)
        return prefix + QStringLiteral(" Overdue");
    // The C locale keeps the month names English whatever the machine's language.
    return prefix + u' ' + QLocale::c().toString(day, QStringLiteral("d MMM"));
}

QString LedgerRowText::labelProduct(const QStringList &codes,
                                    const std::optional<QString> &managedCategory)
{
    if (codes.isEmpty())
        return {};
    const QString managed =
        managedCategory ? ProductOptions::normalize(*managedCategory) : QString();
    if (!managed.isEmpty()) {
        QSet<QString> flags;
        for (const ProductCategoryGroup &category : ProductOptions::categories()) {
            if (category.code != managed)
                continue;
            for (const ProductPlatformGroup &platform : category.platforms) {
                for (const ProductOption &product : platform.options) {
                    const QString flag = ProductOptions::fieldFlagOf(product.code);
                    // An empty flag must stay out of the set, or a code without category and flag
                    // would match below.
                    if (!flag.isEmpty())
                        flags.insert(flag);
                }
            }
        }
        // Both tests run on one code before the next is tried, so the order of codes decides, not
        // the kind of match.
        for (const QString &code : codes) {
            const QString category = ProductOptions::categoryOf(code);
            if (category == managed)
                return code;
            if (category.isEmpty() && flags.contains(ProductOptions::fieldFlagOf(code)))
                return code;
        }
    }
    return codes.first();
}

QString LedgerRowText::subtitle(const Lead &lead, const QDate &today,
                                const std::optional<QString> &managedCategory)
{
    const QString product =
        lead.products.isEmpty()
            ? OnboardingTypeOptions::label(lead.clientType)
            : ProductOptions::fullLabel(labelProduct(lead.products, managedCategory));
    QStringList parts;
    for (const QString &part : {product, duePart(lead, today)}) {
        if (!part.trimmed().isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

QString LedgerRowText::subtitle(const Lead &lead)
{
    return subtitle(lead, date_utils::todayIst(), AccountLevel::managedProduct());
}
