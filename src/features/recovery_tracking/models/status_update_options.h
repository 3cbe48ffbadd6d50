#pragma once

// The choices the status update form offers, as the server's options answer gives them.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// A drop-down's entries: stored value to shown label, in order.
using StatusUpdateChoices = QList<QPair<QString, QString>>;

struct StatusUpdateOptions
{
    QStringList rtaLevelStatuses{};
    QString rtaSettled = QStringLiteral("Settled");
    QList<QJsonObject> locElTypes{};
    QHash<QString, QStringList> finalLevelStatuses{};
    QList<QJsonObject> iepfTypes{};
    QList<QJsonObject> caseTypes{};
    QList<QJsonObject> caseStatuses{};
    QString defaultCaseStatus = QStringLiteral("ACTIVE");
    QString nextCode{};
    QList<QJsonObject> deals{};
    QList<QJsonObject> employees{};

    static StatusUpdateOptions fromJson(const QJsonObject &answer);

    // The final level statuses offered for a DCRF/EL value (none for no value).
    QStringList finalStatusesFor(const std::optional<QString> &locEl) const;
    // The Acquired By entries ({id, name, code}) made of the employees; a chosen member who
    // is not among them comes first.
    QList<QJsonObject> staffEntries(const std::optional<QJsonObject> &chosen) const;
};

namespace status_update_choices {

// Each text to itself; the current value, when set and missing, added at the end.
StatusUpdateChoices named(const QStringList &values, const std::optional<QString> &current);
// Each object's "value" to its "label" (the value when it has none); the current value, when
// set and missing, added at the end labelled by itself.
StatusUpdateChoices labelled(const QList<QJsonObject> &options,
                             const std::optional<QString> &current);

} // namespace status_update_choices
