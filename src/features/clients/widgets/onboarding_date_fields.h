#pragma once

// The date of birth and incorporation date fields of the associate and client master forms.

#include "features/clients/widgets/master_fields.h"

#include <QList>
#include <functional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace onboarding_form_kit {

// "dob" and "incorporationDate" in body, bound to controller c: a tap picks that date over form;
// each sync shows the one the category needs (birth for an individual) with its date.
template <class C>
std::pair<master_fields::MasterDateField *, master_fields::MasterDateField *>
birthAndIncorporationFields(QWidget *form, QWidget *body, C *c, QList<std::function<void()>> &syncs)
{
    using DateField = typename C::DateField;
    auto *dob = new master_fields::MasterDateField(QStringLiteral("Date of Birth"), body);
    dob->setObjectName(QStringLiteral("dob"));
    auto *inc = new master_fields::MasterDateField(QStringLiteral("Incorporation Date"), body);
    inc->setObjectName(QStringLiteral("incorporationDate"));
    QObject::connect(dob, &master_fields::MasterDateField::tapped, form, [form, c] {
        QCoro::Task<> pick = c->pickDate(form, DateField::Dob);
        Q_UNUSED(pick);
    });
    QObject::connect(inc, &master_fields::MasterDateField::tapped, form, [form, c] {
        QCoro::Task<> pick = c->pickDate(form, DateField::Incorporation);
        Q_UNUSED(pick);
    });
    syncs.append([c, dob, inc] {
        dob->setVisible(c->isIndividual());
        inc->setVisible(!c->isIndividual());
        dob->setDate(c->date(DateField::Dob));
        inc->setDate(c->date(DateField::Incorporation));
    });
    return {dob, inc};
}

} // namespace onboarding_form_kit
