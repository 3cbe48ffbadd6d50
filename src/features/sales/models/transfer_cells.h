#pragma once

// What the cells of the transfer desk's tables carry for TransferCellDelegate: the kind of
// cell, the texts its copy buttons copy, and the state of its buttons.

#include <Qt>

namespace transfer_cells {

enum Role {
    KindRole = Qt::UserRole + 1, // Kind
    CopyRole,                    // text the copy button copies; no button when empty
    CopyLabelRole,               // "Amount", "ISIN", ...: the tool tip and the confirmation
    SecondLineRole,              // Quantity: the remaining quantity under the sale quantity
    SecondCopyRole,
    SecondLabelRole,
    BadgeColorRole, // Badge: QColor
    ActionsRole,    // Actions: ActionFlag bits
    BusyRole,       // Dropdown: a delivery request of the row is running
    SaleIdRole,     // qint64, 0 when the row has none
};

enum class Kind { Text, Link, Copyable, Quantity, Badge, Dropdown, Actions };

enum ActionFlag {
    CmlAvailable = 0x1,          // the row has a stored CML
    ConsiderationUploaded = 0x2, // the row has a stored consideration copy
};

} // namespace transfer_cells

Q_DECLARE_METATYPE(transfer_cells::Kind)
