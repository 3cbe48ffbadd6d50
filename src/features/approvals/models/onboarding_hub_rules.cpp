/*
 * Builds the hub's cards for pending leads and approved onboardings, searches both lists, and
 * settles which form opens and how the grid is laid out. Pending records carry their type in
 * "client_type", while approved ones get it from records::typeCode; either code then goes to
 * typeColor and OnboardingTypeOptions::label, so pill and tone agree. Each search hands its own
 * list of fields to hubAnyContains. Nothing is kept between calls.
 */
#include "features/approvals/models/onboarding_hub_rules.h"

#include "core/json.h"
#include "features/approvals/models/onboarding_approval_records.h"
#include "features/approvals/onboarding_approval_look.h"
#include "features/approvals/widgets/onboarding_approval_card.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"
#include "features/shell/models/crm_desk_routes.h"

namespace look = onboarding_look;
namespace records = onboarding_records;

namespace onboarding_hub {

namespace {

constexpr int kHubTwoColumnsFrom = 1000;
// Compared with the width of one card in isCompact(), whereas kHubTwoColumnsFrom is compared with
// the whole width.
constexpr int kHubCompactBelow = 520;
constexpr int kHubGap = 12;

// "  ravi" gives "R"; an empty or blank name gives "?".
QString hubAvatar(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

// A category code as a chip: underscores as blanks, in capitals.
QString hubCategory(const QString &code)
{
    // replace() changes its string in place, so it works on a copy of the const argument:
    // "new_lead" becomes "NEW LEAD".
    return QString(code).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

// A substring search that ignores case, field by field: "AB" finds "Cable", but a query can't run
// across two fields.
bool hubAnyContains(const QStringList &fields, const QString &query)
{
    const QString q = query.toLower().trimmed();
    if (q.isEmpty())
        return true;
    for (const QString &field : fields) {
        if (field.toLower().contains(q))
            return true;
    }
    return false;
}

// The search sees these product codes, not the full labels on the cards. As they are joined by
// blanks, one query can match two neighbouring codes.
QString hubProducts(const QJsonObject &record)
{
    return records::productsOf(record.value(QStringLiteral("product")), true)
        .join(QLatin1Char(' '));
}

} // namespace

// The comparison is case-sensitive and nothing is normalised here, so a code in lower case gets
// grey.
QColor typeColor(const QString &code)
{
    if (code == QLatin1String("CLIENT"))
        return look::color(look::brand);
    if (code == QLatin1String("ASSOCIATE"))
        return look::color(look::green);
    if (code == QLatin1String("ASSOCIATE_CLIENT"))
        return look::color(look::purple);
    if (code == QLatin1String("ASSOCIATE_AS_CLIENT"))
        return look::color(look::teal);
    if (code == QLatin1String("INTRODUCER"))
        return look::color(look::deepOrange);
    return look::color(look::grey);
}

DeskCard pendingCard(const QJsonObject &record)
{
    const QString name = json::text(record, QStringLiteral("display_name"));
    const QString clientType = json::text(record, QStringLiteral("client_type"));
    const QColor tone = typeColor(clientType);
    DeskCard card;
    card.avatar = hubAvatar(name);
    card.tone = tone;
    // The key is tested and not the text: only an absent or null name reads "No Name", while a
    // name sent as "" stays an empty title beside a "?" avatar.
    card.title = record.contains(QStringLiteral("display_name")) &&
                         !record.value(QStringLiteral("display_name")).isNull()
                     ? name
                     : QStringLiteral("No Name");
    const QString lead = json::text(record, QStringLiteral("lead_name"));
    if (!lead.isEmpty())
        card.subtitle = QStringLiteral("Lead: ") + lead;
    card.pill = {OnboardingTypeOptions::label(clientType), tone, false};
    if (const QString phone = json::text(record, QStringLiteral("phone")); !phone.isEmpty())
        card.lines.append({QStringLiteral("phone"), phone, {}});
    if (const QString who = json::text(record, QStringLiteral("assigned_to")); !who.isEmpty())
        card.lines.append({QStringLiteral("person"), who, {}});
    // Unlike the phone and the assignee, this line is added even without a value; istDateTime()
    // then supplies a dash.
    card.lines.append({QStringLiteral("schedule"),
                       QStringLiteral("Requested: ") +
                           records::istDateTime(record.value(QStringLiteral("requested_at"))),
                       {}});
    if (const QString c = json::text(record, QStringLiteral("category")); !c.isEmpty())
        card.chips.append({hubCategory(c), look::color(look::orange), true});
    if (const QString c = json::text(record, QStringLiteral("sub_category")); !c.isEmpty())
        card.chips.append({hubCategory(c), look::color(look::teal), true});
    // The true lets a single product text count as a one-element list. Each distinct code gives
    // one chip, in the record's order.
    for (const QString &code : records::productsOf(record.value(QStringLiteral("product")), true))
        card.chips.append({ProductOptions::fullLabel(code), look::color(look::indigo), false});
    // A started lead gets a disabled button, so its card offers no second start. The other branch
    // leaves buttonEnabled at DeskCard's own default.
    if (isStarted(record)) {
        card.button = QStringLiteral("Started");
        card.buttonIcon = QStringLiteral("hourglass_empty");
        card.buttonEnabled = false;
    } else {
        card.button = QStringLiteral("Master Onboard");
        card.buttonIcon = QStringLiteral("play_arrow");
    }
    return card;
}

DeskCard approvedCard(const QJsonObject &record)
{
    const QString name = json::text(record, QStringLiteral("lead_name"));
    const QString code = records::typeCode(record);
    DeskCard card;
    card.avatar = hubAvatar(name);
    card.tone = typeColor(code);
    card.title = record.contains(QStringLiteral("lead_name")) &&
                         !record.value(QStringLiteral("lead_name")).isNull()
                     ? name
                     : QStringLiteral("No Name");
    const QString pan = json::text(record, QStringLiteral("pan_no"));
    card.subtitle = QStringLiteral("PAN: ") + (pan.isEmpty() ? QStringLiteral("—") : pan);
    // Tests the row's "type" and not the code from typeCode(): an associate row with a different
    // onboarding_type still shows no product, while every other row, introducers included, shows
    // its products or a dash.
    if (records::rowType(record) != QLatin1String("ASSOCIATE")) {
        QStringList labels;
        for (const QString &product :
             records::productsOf(record.value(QStringLiteral("product")), true))
            labels << ProductOptions::fullLabel(product);
        const QString shown = labels.join(QStringLiteral(", "));
        card.subtitle +=
            QStringLiteral("  •  Product: ") + (shown.isEmpty() ? QStringLiteral("—") : shown);
    }
    card.pill = {OnboardingTypeOptions::label(code), typeColor(code), false};
    if (const QString who = json::text(record, QStringLiteral("assigned_to")); !who.isEmpty())
        card.lines.append({QStringLiteral("person"), who, {}});
    card.lines.append({QStringLiteral("schedule"),
                       QStringLiteral("Requested: ") +
                           records::istDateTime(record.value(QStringLiteral("requested_at"))),
                       {}});
    // The band is set on every approved card; without approved_at it reads "Approved: —", and the
    // approver is added only when one is named.
    card.band = QStringLiteral("Approved: ") +
                records::istDateTime(record.value(QStringLiteral("approved_at")));
    if (const QString by = json::text(record, QStringLiteral("approved_by")); !by.isEmpty())
        card.band += QStringLiteral("  by ") + by;
    card.bandColor = look::color(look::green);
    card.bandBackground = look::color(look::lightGreen);
    return card;
}

bool matchesPending(const QJsonObject &record, const QString &query)
{
    const QString type = json::text(record, QStringLiteral("client_type"));
    // Code and label share one field, so a query can match either the stored code or the label
    // shown on the pill.
    return hubAnyContains({json::text(record, QStringLiteral("phone")),
                           json::text(record, QStringLiteral("category")),
                           json::text(record, QStringLiteral("sub_category")),
                           type + QLatin1Char(' ') + OnboardingTypeOptions::label(type),
                           json::text(record, QStringLiteral("lead_name")),
                           json::text(record, QStringLiteral("assigned_to")), hubProducts(record),
                           json::text(record, QStringLiteral("display_name"))},
                          query);
}

// The type isn't among these fields, so a type label finds a record only if another field happens
// to contain it.
bool matchesApproved(const QJsonObject &record, const QString &query)
{
    return hubAnyContains({json::text(record, QStringLiteral("lead_name")),
                           json::text(record, QStringLiteral("pan_no")), hubProducts(record),
                           json::text(record, QStringLiteral("assigned_to")),
                           json::text(record, QStringLiteral("approved_by"))},
                          query);
}

QString formRouteOf(const QString &clientType)
{
    // The introducer test comes first and would win for a type that passed both tests; a type that
    // passes neither gets the client form.
    if (OnboardingTypeOptions::isIntroducer(clientType))
        return crm_desk_routes::introducerOnboardingForm;
    if (OnboardingTypeOptions::isAssociateSide(clientType))
        return crm_desk_routes::associateOnboardingForm;
    return crm_desk_routes::clientOnboardingForm;
}

QString clientProductOf(const QJsonObject &record)
{
    // productsOf() has already dropped blanks and upper-cased the rest, so ["", " abc "] gives
    // "ABC" and the fallback serves only a record with no usable code.
    const QStringList products = records::productsOf(record.value(QStringLiteral("product")), true);
    return products.isEmpty() ? QStringLiteral("UL_PRE_IPO") : products.first();
}

bool isStarted(const QJsonObject &record)
{
    // Case is ignored, but blanks around the status aren't trimmed here.
    return json::text(record, QStringLiteral("status")).toUpper() ==
           QLatin1String("PENDING_ONBOARDING");
}

int gridColumns(int width)
{
    return width >= kHubTwoColumnsFrom ? 2 : 1;
}

bool isCompact(int width)
{
    const int columns = gridColumns(width);
    // Takes the two outer gaps and the gaps between columns off the width, then divides by the
    // columns. At 1000 there are two columns of (1000 - 24 - 12) / 2 = 482, which is compact,
    // while 999 has one column of 975, which isn't. One column stops being compact at 544 and two
    // columns at 1076, where a card gets exactly 520.
    return (width - 2 * kHubGap - (columns * kHubGap - kHubGap)) / columns < kHubCompactBelow;
}

} // namespace onboarding_hub
