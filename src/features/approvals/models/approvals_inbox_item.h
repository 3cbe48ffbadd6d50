#pragma once

// How one approvals inbox item (a request in the approvals queue) reads on its row: kind and
// status badges, the detail line, the meta items, the rejection reason, and the desk that
// decides it. Missing keys never fail: texts fall back to "—" or empty, amounts to 0 or "—".

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

template <typename T> struct CrmReply;

namespace approvals_inbox {

// The items of an answer's "results" (the queue and the report), in order. An entry that is no
// object, or has no readable id, is left out and counted; an answer whose "results" is not a
// list is no answer (ok false).
struct ResultItems
{
    bool ok = false;
    QList<QJsonObject> items;
    int skipped = 0;
};
ResultItems resultItems(const QJsonObject &answer);
// The items of a read of the queue or the report; a failed read, or an answer of the wrong
// shape, leaves ok false and sets failure to the text to show.
ResultItems readResults(const CrmReply<QJsonObject> &reply, std::optional<QString> &failure);
// The text of an answer of the wrong shape.
QString wrongShapeText();

// "—" for a text that is empty after trimming, else the text.
QString orDash(const QString &text);
// An amount in rupees with the symbol and Indian grouping; "—" when the key is missing or null,
// ₹0.00 when it does not read as a number.
QString amountText(const QJsonObject &item, const QString &key);

// The kind badge's text: for TDS "Client TDS" or "Company TDS" by settlement_source, else the
// kind's label (the code itself outside the kind table).
QString rowKindLabel(const QJsonObject &item);
// status_label when present, else status.
QString shownStatus(const QJsonObject &item);
// The copy label of the row's code.
QString codeCopyLabel(const QJsonObject &item);
bool isSettlement(const QJsonObject &item);

QString settlementLine(const QJsonObject &item);
QString onboardingLine(const QJsonObject &item);
QString editLine(const QJsonObject &item);
// The line under the party: the edit, onboarding or settlement line by kind, else the amount.
QString detailLine(const QJsonObject &item);

// One labelled item of the row's meta block.
struct InboxMeta
{
    QString icon;
    QString label;
    QString value; // "—" when empty
    bool highlight = false;

    bool operator==(const InboxMeta &) const = default;
};
QList<InboxMeta> metaItems(const QJsonObject &item);

// The rejection reason to show, empty when none shows.
QString shownReason(const QJsonObject &item);

// The route that decides the item, with its arguments.
struct InboxOpening
{
    QString route;
    QVariantMap args;
};
InboxOpening openingFor(const QJsonObject &item);

} // namespace approvals_inbox
