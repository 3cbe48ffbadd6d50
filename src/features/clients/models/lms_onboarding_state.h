#pragma once

// What the two LMS onboarding forms of a won lead hold, how each fills itself from the
// server's record, and (client form) the documents it asks for and the request it sends.
// Stored server documents are kept apart from files picked on this machine: only picked files
// are ever read or uploaded.

#include "features/crm_client/services/client_service.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// A relationship-manager choice: held by id, labelled by name, with the login added where two
// users share a name.
struct LmsUserChoice
{
    qint64 id = 0;
    QString label;
};

struct LmsDocument
{
    QString key;
    bool required = false;
};

namespace lms_onboarding_state {

// Users whose "id" reads as an id, in order, labelled "value", else "name"; a label shared by
// several users gets " (" + "username" + ")" (else the id).
QList<LmsUserChoice> userChoices(const QList<QVariantMap> &users);
// "pan_card" -> "PAN CARD".
QString documentTitle(const QString &key);

} // namespace lms_onboarding_state

// Documents of one form: stored server references and locally picked files per key.
struct LmsDocuments
{
    QMap<QString, QString> stored; // "/media..." or "http...": view only, never uploaded
    QMap<QString, QString> picked; // chosen on this machine

    bool has(const QString &key) const;
    // Forgets the key's picked file and its stored reference.
    void remove(const QString &key);
    void clear();
    // Prefill "files": stored references only; anything else is dropped.
    void takeStored(const QVariant &files);
    ClientService::Files uploads() const;
};

// The associate form (ASSOCIATE, ASSOCIATE_AS_CLIENT).
struct LmsAssociateFormState
{
    std::optional<QVariantMap> leadRecord;
    QString name, mosl, contactName, contactNumber, contactEmail;
    std::optional<qint64> introducerId;
    std::optional<QString> introducerDisplayName, introducerDisplayCode;
    QStringList products;
    std::optional<QString> categoryChoice, subCategoryChoice, occupationChoice, howHeardChoice,
        clientManagementChoice, gradeChoice;
    QString relationChoice = QStringLiteral("SELF");
    QString partnerTypeChoice = QStringLiteral("Remiser");
    QString selectedType = QStringLiteral("ASSOCIATE");
    std::optional<qint64> rmId;
    LmsDocuments documents;

    // Fills from the reply of the LMS associate record. Returns an error text (and leaves the
    // state unchanged) for a reply without a "lead" map or with a value of the wrong kind.
    QString apply(const QVariantMap &reply);
};

// The client form (CLIENT, ASSOCIATE_CLIENT, INTRODUCER).

// A field whose check fails: the field's key ("name", "contactEmail", ...), its label and the
// message shown under it.
struct LmsFieldProblem
{
    QString field;
    QString label;
    QString message;
};

struct LmsClientFormState
{
    std::optional<QVariantMap> lead;
    QString name, mosl, contactName, contactEmail, contactNumber;
    std::optional<qint64> associateId;
    QList<QVariantMap> associates; // {"id", "name", "ba_code"}
    std::optional<QVariantMap> pinnedAssociate;
    bool locked = false;
    QString onboardingType = QStringLiteral("CLIENT");
    std::optional<qint64> rmId;
    QStringList products;
    std::optional<QString> category, subCategory, heardFrom, occupation;
    QString relation = QStringLiteral("SELF");
    LmsDocuments documents;

    // Fills from the reply of the LMS client record; an error text (state unchanged) for a
    // reply without a "lead" map or with a value of the wrong kind.
    QString apply(const QVariantMap &reply);
    void rememberAssociate(const QVariant &value);
    void applyPinnedAssociate();
    // Choosing another category or sub-category drops every document.
    void chooseCategory(const QString &choice);
    void chooseSubCategory(const QString &choice);
    void toggleProduct(const QString &code);

    bool contactOptional() const;
    QList<LmsDocument> requiredFiles() const;
    // Picked files of the documents the current type and category ask for; nothing else.
    ClientService::Files uploads() const;
    // The first failing check of a submission, in the order the form reports them; empty
    // when it may be sent.
    QString firstProblem() const;
    // Every field check that fails, in the form's order (shown under each field).
    QList<LmsFieldProblem> fieldProblems() const;
    // The request's text fields.
    ClientService::Fields textFields() const;
    QString selectedAssociateName() const;
};
