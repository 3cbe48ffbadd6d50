#pragma once

// The shared look of the recovery desks' tables and their surroundings, and the way every
// recovery screen writes money, person names, deal codes and statuses.
//
// Tables are model/view: recoveryDataTable puts the kit's settings on a QTableView over any
// model; cells are drawn by kind, chosen per index through CellKindRole.

#include "core/widgets/pill.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <optional>

class QAbstractItemModel;
class QLabel;
class QTableView;
class QWidget;

namespace recovery_table_widgets {

// Item data roles the kit's cell delegate reads.
enum CellRole {
    CellKindRole = Qt::UserRole + 0x500, // a CellKind; Text when absent
    SecondLineRole,                      // the second text of a TwoLine cell
    StatusRole,                          // the status code of a StatusChip cell
};

enum class CellKind {
    Text,            // one line of dark text
    WrapText,        // wraps within 240 px; a blank text shows "-" in light grey
    TwoLine,         // main text over the SecondLineRole text
    Code,            // bold brand blue (deal and agreement codes)
    DocumentsStatus, // DisplayRole true: "Attached", else "Not yet"
    StatusChip,      // StatusRole's colours, DisplayRole as the label
    PellitonCode,    // teal semi-bold (tracking desks)
};

struct StatusColors
{
    QColor text{};
    QColor background{};

    bool operator==(const StatusColors &) const = default;
};

// A table view over model in the kit's settings: grey heading row (44 px), 13 px dark cells,
// rows at least 52 px and growing with their content, dividers, no selection. Cells are drawn
// by kind (CellKindRole).
QTableView *recoveryDataTable(QAbstractItemModel *model, QWidget *parent = nullptr);

// Widget forms of the cells, for panels and cards.
QWidget *recoveryDocumentsStatus(std::optional<bool> attached, QWidget *parent = nullptr);
QLabel *recoveryWrapText(const QString &text, qreal maxWidth = 240, QWidget *parent = nullptr);
QWidget *recoveryTwoLine(const QString &main, const QString &second, QWidget *parent = nullptr);
QLabel *recoveryCodeText(const QString &text, QWidget *parent = nullptr);
// The empty-table placeholder: a grey circle with the icon over the message.
QWidget *recoveryEmpty(const QString &message, const QString &icon, QWidget *parent = nullptr);

// The "name" of a JSON object; an empty text for anything else (a bare id included).
QString recoveryPersonName(const QJsonValue &value);
// Money in the one display form ("₹12,34,567.50"); empty for an absent or blank value; text that
// is no amount comes back unchanged.
QString recoveryMoney(const QJsonValue &value);
QString recoveryMoney(const QVariant &value);
QString recoveryMoney(double value);
// (text colour, background colour) of a status code, compared exactly.
StatusColors recoveryStatusColors(const QString &status);
// The status chip of status for text in font: its colours, the dot in the text colour.
pill::Style recoveryStatusChipStyle(const QString &status, const QFont &font);
// The record's "deal_code" trimmed, else its "agreement_code" trimmed.
QString recoveryDealName(const QJsonObject &record);

} // namespace recovery_table_widgets
