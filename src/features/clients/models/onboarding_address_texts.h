#pragma once

// The address texts the client and direct onboarding forms share, for a form whose Text
// holds Perm* and Comm* address fields and which offers text() and setText().

#include "features/clients/models/state_codes.h"

#include <QString>

namespace onboarding_address_texts {

// Sets one address's state and its code, and clears its district, city and pincode.
template <typename Form> void setState(Form &form, bool permanent, const QString &state)
{
    using T = typename Form::Text;
    const auto pick = [permanent](T perm, T comm) { return permanent ? perm : comm; };
    form.setText(pick(T::PermState, T::CommState), state);
    form.setText(pick(T::PermStateCode, T::CommStateCode), state_codes::codeFor(state));
    form.setText(pick(T::PermDistrict, T::CommDistrict), QString());
    form.setText(pick(T::PermCity, T::CommCity), QString());
    form.setText(pick(T::PermPincode, T::CommPincode), QString());
}

template <typename Form> void copyPermanentToCommunication(Form &form)
{
    using T = typename Form::Text;
    form.setText(T::CommAddress, form.text(T::PermAddress));
    form.setText(T::CommState, form.text(T::PermState));
    form.setText(T::CommStateCode, form.text(T::PermStateCode));
    form.setText(T::CommDistrict, form.text(T::PermDistrict));
    form.setText(T::CommCity, form.text(T::PermCity));
    form.setText(T::CommPincode, form.text(T::PermPincode));
}

} // namespace onboarding_address_texts
