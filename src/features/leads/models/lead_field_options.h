#pragma once

// The fixed vocabularies of a lead's fields, in the order choosers list them, and the small
// rules that go with them: sources, contact outcomes, the engaged products of the Engaged,
// Prospect and Lost stages with their details, the case forms a move needs, the lead
// categories and the occupations. Codes are the ones stored on leads and sent to the backend.

#include <QList>
#include <QString>
#include <QStringList>

struct Lead;

struct LeadFieldOption
{
    QString code;
    QString label;

    bool operator==(const LeadFieldOption &) const = default;
};

class LeadFieldOptions
{
public:
    // Case forms a move to Engaged or Prospect may need.
    static const QString kUnlistedCaseForm; // "UNLISTED"
    static const QString kRecoveryCaseForm; // "RECOVERY"

    static QList<LeadFieldOption> sources();
    static QList<LeadFieldOption> contactOutcomes();
    // UNLISTED_SHARE, IEPF, WEALTH, ASSOCIATE.
    static QList<LeadFieldOption> engagedProducts();
    // The details of one engaged product per stage; empty for a product without any.
    static QList<LeadFieldOption> engagedDetails(const QString &engagedProduct);
    static QList<LeadFieldOption> prospectDetails(const QString &engagedProduct);
    static QList<LeadFieldOption> lostDetails(const QString &engagedProduct);
    // HOT, WARM, COLD.
    static QStringList leadCategories();
    static QList<LeadFieldOption> occupations();
    static bool isOccupation(const QString &code);
    static QString occupationLabel(const QString &code); // the code itself when unknown

    // A source's label; an unknown code as its "_"-separated words with their first
    // character kept and the rest in lower case (empty words stay: "A__B" gives "A  B").
    static QString sourceLabel(const QString &code);
    // Labels of the tables; an unknown code (or a detail of another product) unchanged.
    static QString contactOutcomeLabel(const QString &code);
    static QString engagedProductLabel(const QString &code);
    static QString engagedDetailLabel(const QString &engagedProduct, const QString &detail);
    static QString prospectDetailLabel(const QString &engagedProduct, const QString &detail);
    static QString lostDetailLabel(const QString &engagedProduct, const QString &detail);

    // The engaged product a catalogue product belongs to; empty for none.
    static QString engagedProductOf(const QString &productCode);
    // The engaged products a lead with these products may be logged under, in table order:
    // those its products map to (all but ASSOCIATE when none maps), plus ASSOCIATE for the
    // client type ASSOCIATE.
    static QStringList engagedProductsFor(const QStringList &leadProducts,
                                          const QString &clientType = {});
    // The case forms (UNLISTED, then RECOVERY) that must be complete before a lead with
    // these products moves to Engaged or Prospect under engagedProduct with detail.
    static QStringList caseFormsFor(const Lead &lead, const QString &engagedProduct,
                                    const QString &detail);
    static QStringList caseFormsFor(const QStringList &leadProducts, const QString &engagedProduct,
                                    const QString &detail);
    // False for INTERESTED and FOLLOW_UP.
    static bool canBeAttempted(const QString &status);
    // OnboardingTypeOptions::label.
    static QString clientTypeLabel(const QString &clientType);
    // The assigned user's name trimmed, or "Unassigned".
    static QString leadAssigneeName(const Lead &lead);
    static QString leadAssigneeName(const QString &assignedUserName);
};
