/*
 * Holds the fixed choices of the lead forms as code and label tables, and the rules that decide
 * which of them apply to a lead. The option lists and labels are read from the same rows, so a
 * form and a list screen agree on the wording. Products flow through engagedProductOf, which sorts
 * a product code into an engaged product; engagedProductsFor collects these for a lead, and the
 * chosen one then selects the detail rows and, in caseFormsFor, the case forms to fill in.
 * Everything is computed from constant tables and the arguments, with no state kept between calls.
 */
#include "features/leads/models/lead_field_options.h"

#include "features/leads/models/lead.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"

#include <QSet>

#include <span>

// caseFormsFor answers with these two values, the unlisted one first when both apply.
const QString LeadFieldOptions::kUnlistedCaseForm = QStringLiteral("UNLISTED");
const QString LeadFieldOptions::kRecoveryCaseForm = QStringLiteral("RECOVERY");

namespace {

// Plain pointers to literals let the tables be constexpr; the QStrings are made when a list or
// label is asked for.
struct LeadFieldRow
{
    const char *code;
    const char *label;
};

// Product and code together identify a row: OTHER, for one, stands under both UNLISTED_SHARE and
// IEPF in the lost table.
struct LeadDetailRow
{
    const char *product;
    const char *code;
    const char *label;
};

// Row order is the order in which sources() lists the choices.
constexpr LeadFieldRow kLeadSources[] = {
    {"GOOGLE", "Google"},       {"SOCIAL_MEDIA", "Social Media"},
    {"REFERENCE", "Reference"}, {"ADVERTISEMENT", "Advertisement"},
    {"WEBSITE", "Website"},     {"GOOGLE_ADS", "Google Ads"},
    {"META_ADS", "Meta Ads"},   {"PICKY_ASSIST", "Picky Assist"},
    {"JUST_DIAL", "JustDial"},  {"WHATSAPP", "WhatsApp"},
    {"OTHER", "Other"},
};

constexpr LeadFieldRow kLeadContactOutcomes[] = {
    {"NO_RESPONSE", "No Response"},
    {"BUSY", "Busy"},
    {"CALL_DECLINED", "Call Declined"},
    {"NOT_REACHABLE", "Not Reachable"},
    {"SWITCHED_OFF", "Switched Off"},
    {"INVALID_NUMBER", "Invalid Number"},
    {"NOT_IN_SERVICE", "Number Not in Service"},
    {"WHATSAPP_ONLY", "WhatsApp Only"},
};

// The row order also sets the order of engagedProductsFor, which lets no code through that has no
// row here. A new engaged product therefore needs a row as well as a rule in engagedProductOf.
constexpr LeadFieldRow kLeadEngagedProducts[] = {
    {"UNLISTED_SHARE", "Unlisted Share"},
    {"IEPF", "IEPF"},
    {"WEALTH", "Wealth"},
    {"ASSOCIATE", "Associate"},
};

// WEALTH has no rows, so engagedDetails gives an empty list for it.
constexpr LeadDetailRow kLeadEngagedDetails[] = {
    {"UNLISTED_SHARE", "REQUIREMENT_CAPTURED", "Requirement Captured"},
    {"UNLISTED_SHARE", "EXPECTATION_UNDERSTOOD", "Customer Expectation Understood"},
    {"UNLISTED_SHARE", "AVAILABILITY_CHECK", "Availability Check"},
    {"UNLISTED_SHARE", "QUOTE_PREPARATION", "Price / Quote Preparation"},
    {"IEPF", "INITIAL_DISCUSSION", "Initial Discussion"},
    {"IEPF", "DOCUMENTS_AWAITED", "Documents Awaited"},
    {"IEPF", "INITIAL_DOCUMENTS_RECEIVED", "Initial Documents Received"},
    {"IEPF", "WAITING_VALUE_QUOTE", "Waiting for Value & Quote"},
    {"IEPF", "QUOTE_PENDING", "Quote Pending"},
    {"IEPF", "QUOTE_SHARED", "Quote Shared"},
    {"ASSOCIATE", "BA_DOCUMENTS_PENDING", "BA Documents Pending"},
};

// Each stage has its own table, and a code need not exist in the others: DOCUMENTS_RECEIVED
// belongs here, INITIAL_DOCUMENTS_RECEIVED to the engaged stage. A label must be looked up in the
// table of its own stage.
constexpr LeadDetailRow kLeadProspectDetails[] = {
    {"UNLISTED_SHARE", "QUOTE_AVAILABILITY_SHARED", "Quote / Availability Shared"},
    {"IEPF", "PENDING_AT_CLIENT", "Pending at Client End"},
    {"IEPF", "NEGOTIATION_IN_PROGRESS", "Negotiation in Progress"},
    {"IEPF", "DOCUMENTS_RECEIVED", "Documents Received"},
    {"IEPF", "PAYMENT_AWAITED", "Payment Awaited"},
    {"IEPF", "CASE_FINALIZED", "Case Finalized"},
    {"ASSOCIATE", "BA_DOCUMENTS_PENDING", "BA Documents Pending"},
};

// Neither WEALTH nor ASSOCIATE has rows here, so lostDetails is empty for both.
constexpr LeadDetailRow kLeadLostDetails[] = {
    {"UNLISTED_SHARE", "PRICE_ISSUE", "Price Issue"},
    {"UNLISTED_SHARE", "AVAILABILITY_ISSUE", "Availability / Inventory Issue"},
    {"UNLISTED_SHARE", "NOT_INTERESTED", "Not Interested"},
    {"UNLISTED_SHARE", "AMOUNT_TOO_HIGH", "Investment Amount Too High"},
    {"UNLISTED_SHARE", "COMPETITOR_PRICE", "Competitor / Better Price"},
    {"UNLISTED_SHARE", "CHANGED_REQUIREMENT", "Changed Requirement"},
    {"UNLISTED_SHARE", "TIMING_DELAYED", "Timing / Decision Delayed"},
    {"UNLISTED_SHARE", "UNABLE_TO_CONTACT", "Unable to Contact"},
    {"UNLISTED_SHARE", "RISK_TRUST", "Risk / Trust Concern"},
    {"UNLISTED_SHARE", "OTHER", "Other"},
    {"IEPF", "DOCUMENTS_NOT_AVAILABLE", "Documents Not Available"},
    {"IEPF", "DOCUMENTS_INCOMPLETE", "Documents Incomplete / Mismatch"},
    {"IEPF", "CLAIM_NOT_ELIGIBLE", "Claim Not Eligible"},
    {"IEPF", "LEGAL_OWNERSHIP", "Legal / Ownership Issue"},
    {"IEPF", "CLIENT_NOT_INTERESTED", "Client Not Interested"},
    {"IEPF", "CLIENT_NOT_RESPONDING", "Client Not Responding"},
    {"IEPF", "FEE_CHARGES", "Fee / Charges Issue"},
    {"IEPF", "QUOTATION_ISSUE", "Quotation Issue"},
    {"IEPF", "LOCATION_ISSUE", "Location Issue"},
    {"IEPF", "TRUST_CREDIBILITY", "Trust / Credibility Issue"},
    {"IEPF", "CLAIM_ALREADY_PROCESSED", "Claim Already Processed"},
    {"IEPF", "DUPLICATE_CASE", "Duplicate / Existing Case"},
    {"IEPF", "OTHER", "Other"},
};

// Details that need no case form, per engaged product.
constexpr LeadDetailRow kLeadCaseFormExemptions[] = {
    {"IEPF", "INITIAL_DISCUSSION", ""},
};

// A row added here is at once offered by occupations(), accepted by isOccupation and labelled by
// occupationLabel.
constexpr LeadFieldRow kLeadOccupations[] = {
    {"MUTUAL_FUND_DISTRIBUTOR", "Mutual Fund Distributor"},
    {"INSURANCE_ADVISOR", "Insurance Advisor"},
    {"FINANCIAL_ADVISOR", "Financial Advisor"},
    {"CHARTERED_ACCOUNTANT", "Chartered Accountant"},
    {"TAX_CONSULTANT", "Tax Consultant"},
    {"SUB_BROKER", "Sub-Broker / Equity Dealer"},
    {"STOCK_MARKET_TRAINER", "Stock Market Trainer"},
    {"LOAN_DSA", "Loan DSA"},
    {"INVESTMENT_BANKER", "Investment Banker"},
    {"BUSINESS_OWNER", "Business Owner"},
    {"RETAIL_SHOP_OWNER", "Retail Shop Owner"},
    {"REAL_ESTATE_AGENT", "Real Estate Agent"},
    {"TRAVEL_AGENT", "Travel Agent"},
    {"FRANCHISE_OWNER", "Franchise Owner"},
    {"PROPERTY_CONSULTANT", "Property Consultant"},
    {"NETWORK_MARKETER", "Network Marketer"},
    {"SELF_EMPLOYED", "Self Employed"},
    {"BUILDER_DEVELOPER", "Builder / Developer"},
    {"BANKER_NBFC_EMPLOYEE", "Banker / NBFC Employee"},
    {"IT_PROFESSIONAL", "IT Professional"},
    {"TEACHER_PROFESSOR", "Teacher / Professor"},
    {"GOVERNMENT_EMPLOYEE", "Government Employee"},
    {"HR_PROFESSIONAL", "HR Professional"},
    {"SALES_EXECUTIVE", "Sales Executive"},
    {"MARKETING_PROFESSIONAL", "Marketing Professional"},
    {"SALARIED", "Salaried"},
    {"OPERATIONS_MANAGER", "Operations Manager"},
    {"ADVOCATE_LAWYER", "Advocate / Lawyer"},
    {"COMPANY_SECRETARY", "Company Secretary"},
    {"COMPLIANCE_CONSULTANT", "Compliance Consultant"},
    {"DOCTOR", "Doctor"},
    {"PHARMACIST", "Pharmacist"},
    {"MEDICAL_REPRESENTATIVE", "Medical Representative"},
    {"CLINIC_OWNER", "Clinic Owner"},
    {"RETIRED_PROFESSIONAL", "Retired Professional"},
    {"HOMEMAKER", "Homemaker"},
    {"STUDENT", "Student"},
    {"FREELANCER", "Freelancer"},
    {"NGO_SOCIAL_WORKER", "NGO / Social Worker"},
    {"UNEMPLOYED", "Unemployed"},
    {"OTHER", "Other"},
};

QList<LeadFieldOption> leadOptionsOf(std::span<const LeadFieldRow> rows)
{
    QList<LeadFieldOption> out;
    out.reserve(qsizetype(rows.size()));
    for (const LeadFieldRow &r : rows)
        out.append({QString::fromUtf8(r.code), QString::fromUtf8(r.label)});
    return out;
}

// An empty or unknown product matches no row and gives an empty list rather than an error.
QList<LeadFieldOption> leadDetailsOf(std::span<const LeadDetailRow> rows, const QString &product)
{
    QList<LeadFieldOption> out;
    for (const LeadDetailRow &r : rows) {
        if (product == QLatin1String(r.product))
            out.append({QString::fromUtf8(r.code), QString::fromUtf8(r.label)});
    }
    return out;
}

// The pointer leads into a constant table and stays valid for the life of the program; it is null
// for an unknown code. The comparison is exact, so "google" does not find GOOGLE.
const LeadFieldRow *leadRowOf(std::span<const LeadFieldRow> rows, const QString &code)
{
    for (const LeadFieldRow &r : rows) {
        if (code == QLatin1String(r.code))
            return &r;
    }
    return nullptr;
}

// An unknown code comes back unchanged, so a value the table lacks still shows up on screen.
QString leadLabelOr(std::span<const LeadFieldRow> rows, const QString &code)
{
    const LeadFieldRow *r = leadRowOf(rows, code);
    return r ? QString::fromUtf8(r->label) : code;
}

// Both parts must match. QUOTE_SHARED under IEPF gives "Quote Shared" from the engaged table, but
// under WEALTH it comes back as the bare code.
QString leadDetailLabelOr(std::span<const LeadDetailRow> rows, const QString &product,
                          const QString &detail)
{
    for (const LeadDetailRow &r : rows) {
        if (product == QLatin1String(r.product) && detail == QLatin1String(r.code))
            return QString::fromUtf8(r.label);
    }
    return detail;
}

} // namespace

QList<LeadFieldOption> LeadFieldOptions::sources()
{
    return leadOptionsOf(kLeadSources);
}

QList<LeadFieldOption> LeadFieldOptions::contactOutcomes()
{
    return leadOptionsOf(kLeadContactOutcomes);
}

QList<LeadFieldOption> LeadFieldOptions::engagedProducts()
{
    return leadOptionsOf(kLeadEngagedProducts);
}

QList<LeadFieldOption> LeadFieldOptions::engagedDetails(const QString &engagedProduct)
{
    return leadDetailsOf(kLeadEngagedDetails, engagedProduct);
}

QList<LeadFieldOption> LeadFieldOptions::prospectDetails(const QString &engagedProduct)
{
    return leadDetailsOf(kLeadProspectDetails, engagedProduct);
}

QList<LeadFieldOption> LeadFieldOptions::lostDetails(const QString &engagedProduct)
{
    return leadDetailsOf(kLeadLostDetails, engagedProduct);
}

QStringList LeadFieldOptions::leadCategories()
{
    return {QStringLiteral("HOT"), QStringLiteral("WARM"), QStringLiteral("COLD")};
}

QList<LeadFieldOption> LeadFieldOptions::occupations()
{
    return leadOptionsOf(kLeadOccupations);
}

bool LeadFieldOptions::isOccupation(const QString &code)
{
    return leadRowOf(kLeadOccupations, code) != nullptr;
}

QString LeadFieldOptions::occupationLabel(const QString &code)
{
    return leadLabelOr(kLeadOccupations, code);
}

QString LeadFieldOptions::sourceLabel(const QString &code)
{
    // The table goes first because the word rule below would turn JUST_DIAL into "Just Dial" and
    // WHATSAPP into "Whatsapp".
    if (const LeadFieldRow *r = leadRowOf(kLeadSources, code))
        return QString::fromUtf8(r->label);
    // A source without a row is made readable from its code: TRADE_FAIR becomes "Trade Fair". The
    // first letter of each word is left as sent, and an empty code stays empty.
    QStringList words = code.split(QLatin1Char('_'));
    for (QString &w : words)
        w = w.left(1) + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString LeadFieldOptions::contactOutcomeLabel(const QString &code)
{
    return leadLabelOr(kLeadContactOutcomes, code);
}

QString LeadFieldOptions::engagedProductLabel(const QString &code)
{
    return leadLabelOr(kLeadEngagedProducts, code);
}

QString LeadFieldOptions::engagedDetailLabel(const QString &engagedProduct, const QString &detail)
{
    return leadDetailLabelOr(kLeadEngagedDetails, engagedProduct, detail);
}

QString LeadFieldOptions::prospectDetailLabel(const QString &engagedProduct, const QString &detail)
{
    return leadDetailLabelOr(kLeadProspectDetails, engagedProduct, detail);
}

QString LeadFieldOptions::lostDetailLabel(const QString &engagedProduct, const QString &detail)
{
    return leadDetailLabelOr(kLeadLostDetails, engagedProduct, detail);
}

QString LeadFieldOptions::engagedProductOf(const QString &productCode)
{
    // The tests below run on the canonical code, and their order matters: the first match wins, so
    // an unlisted product is settled before its category is looked at.
    const QString code = ProductOptions::canonical(productCode);
    if (code.isEmpty())
        return {};
    if (ProductOptions::isUnlisted(code))
        return QStringLiteral("UNLISTED_SHARE");
    const QString category = ProductOptions::categoryOf(code);
    // The prefix also catches codes such as RECOVERY itself, whatever category they are filed
    // under.
    if (category == u"RECOVERY_OF_ASSETS" || code.startsWith(u"RECOVERY"))
        return QStringLiteral("IEPF");
    // Legacy codes count as wealth unless one of the tests above has already claimed them.
    if (category == u"WEALTH" || ProductOptions::isLegacy(code))
        return QStringLiteral("WEALTH");
    return {};
}

QStringList LeadFieldOptions::engagedProductsFor(const QStringList &leadProducts,
                                                 const QString &clientType)
{
    QSet<QString> found;
    for (const QString &p : leadProducts) {
        const QString engaged = engagedProductOf(p);
        if (!engaged.isEmpty())
            found.insert(engaged);
    }
    // A lead with no products, or with none that maps to an engaged product, is offered all three
    // general choices instead of an empty list.
    if (found.isEmpty()) {
        found = {QStringLiteral("UNLISTED_SHARE"), QStringLiteral("IEPF"),
                 QStringLiteral("WEALTH")};
    }
    // Added after the fallback on purpose of order: put in earlier, it would make the set
    // non-empty, and an associate without products would be offered ASSOCIATE alone instead of all
    // four.
    if (clientType == u"ASSOCIATE")
        found.insert(QStringLiteral("ASSOCIATE"));
    // QSet has no dependable order, so the answer is built by walking the table. That gives the
    // same sequence on each call.
    QStringList out;
    for (const LeadFieldRow &r : kLeadEngagedProducts) {
        const QString code = QString::fromUtf8(r.code);
        if (found.contains(code))
            out << code;
    }
    return out;
}

// Takes just the products from the lead; the engaged product and detail come from the caller and
// may differ from what the lead holds.
QStringList LeadFieldOptions::caseFormsFor(const Lead &lead, const QString &engagedProduct,
                                           const QString &detail)
{
    return caseFormsFor(lead.products, engagedProduct, detail);
}

QStringList LeadFieldOptions::caseFormsFor(const QStringList &leadProducts,
                                           const QString &engagedProduct, const QString &detail)
{
    // Comes before the product tests, so an associate engagement needs no case form even when the
    // lead also lists unlisted shares.
    if (engagedProduct == u"ASSOCIATE")
        return {};
    // An exempt pair ends the search for the whole lead: IEPF with INITIAL_DISCUSSION gives no
    // forms, whatever its products are. The label column of this table is not read.
    for (const LeadDetailRow &r : kLeadCaseFormExemptions) {
        if (engagedProduct == QLatin1String(r.product) && detail == QLatin1String(r.code))
            return {};
    }
    QStringList forms;
    // The two tests are independent, and either the lead's products or the engaged product is
    // enough. A lead with the product RECOVERY engaged for UNLISTED_SHARE gets both forms; one
    // engaged for WEALTH with neither kind of product gets none.
    if (ProductOptions::isUnlisted(leadProducts) || engagedProduct == u"UNLISTED_SHARE")
        forms << kUnlistedCaseForm;
    if (leadProducts.contains(QStringLiteral("RECOVERY")) || engagedProduct == u"IEPF")
        forms << kRecoveryCaseForm;
    return forms;
}

bool LeadFieldOptions::canBeAttempted(const QString &status)
{
    // Any status other than these two passes, an empty or unknown one included.
    return status != u"INTERESTED" && status != u"FOLLOW_UP";
}

QString LeadFieldOptions::clientTypeLabel(const QString &clientType)
{
    return OnboardingTypeOptions::label(clientType);
}

QString LeadFieldOptions::leadAssigneeName(const Lead &lead)
{
    // A missing name becomes an empty text here and ends as "Unassigned" in the overload below.
    // The name alone decides; assignedUserId is not consulted.
    return leadAssigneeName(lead.assignedUserName.value_or(QString()));
}

QString LeadFieldOptions::leadAssigneeName(const QString &assignedUserName)
{
    // Trimmed first, so a name of nothing but blanks also reads as "Unassigned".
    const QString name = assignedUserName.trimmed();
    return name.isEmpty() ? QStringLiteral("Unassigned") : name;
}
