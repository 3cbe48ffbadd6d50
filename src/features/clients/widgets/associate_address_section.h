#pragma once

// The "Address" card body of the associate and introducer master forms: the permanent address,
// the same-address switch and, while it is off, the communication address, bound to an
// AssociateAddressBlock.

class AssociateAddressBlock;
class QWidget;

namespace associate_address_section {

struct Options
{
    bool twoColumns = false;      // two fields share a row
    bool requirePermPincode = false; // "Pincode is required" on the permanent pincode
    bool readOnly = false;
};

QWidget *build(AssociateAddressBlock *block, const Options &options, QWidget *parent);

} // namespace associate_address_section
