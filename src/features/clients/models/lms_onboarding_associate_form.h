#pragma once

// What the LMS associate form shows and sends from its state: the document boxes of the
// chosen category, the name label, the checks before a submission and the request itself.
// Stored server documents are shown only; just the files picked on this machine for the
// current category and sub-category are uploaded.

#include "features/clients/models/lms_onboarding_state.h"

#include <QList>
#include <QString>

struct LmsAssociateBox
{
    QString title; // "PAN Card", "CML (Optional)", ...
    QString key;   // "pan_file", ...
};

namespace lms_associate_form {

// The boxes of the chosen category and sub-category, the company boxes last; empty while no
// category is chosen.
QList<LmsAssociateBox> boxes(const LmsAssociateFormState &s);
// The keys whose picked files go with a submission: the company documents, then those of the
// category and sub-category.
QStringList sentKeys(const LmsAssociateFormState &s);
QString nameLabel(const LmsAssociateFormState &s);
// With "UL_PRE_IPO" chosen, the contact number and e-mail are optional.
bool contactOptional(const LmsAssociateFormState &s);

// Choosing a category resets the sub-category ("Individual" for "Individual"); documents are
// kept, only the current category's go out.
void chooseCategory(LmsAssociateFormState &s, const QString &choice);
void toggleProduct(LmsAssociateFormState &s, const QString &code);
// Removes a document (picked or stored) from its box.
void removeDocument(LmsAssociateFormState &s, const QString &key);

// The first failing check, "<label>: <message>" for a field, else the form's own message;
// empty when the form may be sent.
// The failed checks of the fields, in the form's order, each under its field's key
// ("category", "subCategory", "name", "occupation", "howHeard", "clientManagement", "grade",
// "contactName", "contactNumber", "contactEmail").
QList<LmsFieldProblem> fieldProblems(const LmsAssociateFormState &s);
QString firstProblem(const LmsAssociateFormState &s);
// The request's text fields.
ClientService::Fields textFields(const LmsAssociateFormState &s);
ClientService::Files uploads(const LmsAssociateFormState &s);

} // namespace lms_associate_form
