#pragma once

// What the deal overview cards show of the deal record: case headings, the "Last updated"
// line of an attachment summary, document slots by section and their lines, and the proof
// cells of a holder or claimant.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace deal_overview {

// The records of the deal record's lists (non-objects dropped).
QList<QJsonObject> cases(const QJsonObject &record);
QList<QJsonObject> caseGroups(const QJsonObject &record);
QList<QJsonObject> couriers(const QJsonObject &record);
QList<QJsonObject> updates(const std::optional<QJsonObject> &record);

// "CASE <n>  ·  <CURRENT COMPANY>" (the company part left out when empty), in capitals.
QString caseHeading(int number, const QJsonObject &caseSummary);
// "Last updated[ by <name>] on <dd-MM-yy, hh:mm a>".
QString lastUpdatedLine(const QJsonObject &summary);

struct SlotSection
{
    QString name;
    QList<QJsonObject> items;
};
// The document slots grouped by "section", sections in order of first appearance.
QList<SlotSection> sections(const QList<QJsonObject> &slotRecords);

// One line of a document slot: the label (first line only), the value shown, and the stored
// file it opens (none: no link).
struct SlotLine
{
    QString label;
    QString value;
    QString placeholder;
    std::optional<QJsonObject> file;
};
QList<SlotLine> slotLines(const QJsonObject &slot);

// A proof cell of a person: with a stored file, a link labelled by the text (the file's name
// when the text is empty); without, the text.
struct ProofCell
{
    QString text;
    std::optional<QJsonObject> file;
};
ProofCell proofCell(const QJsonObject &person, const QString &textKey, const QString &fileKey);
// "<holding>%", or "-" when empty.
QString holdingText(const QJsonObject &person);

} // namespace deal_overview
