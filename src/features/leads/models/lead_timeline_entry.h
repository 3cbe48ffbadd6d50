#pragma once

// One entry of a lead's timeline as the server lists it (GET /api/lead-detail/<id>/), and the
// refusal of a timeline the user may not see.

#include "core/app_error.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One line of an entry's description.
struct LeadTimelineDetail
{
    std::optional<QString> label;
    QString value;

    // The value starts with "http://" or "https://".
    bool isLink() const;
};

struct LeadTimelineEntry
{
    QString eventType = QStringLiteral("SYSTEM");
    QString title;
    QString description;
    std::optional<qint64> referenceId;
    std::optional<QString> byName; // created_by's trimmed full_name, else its username
    QDateTime createdAt;           // local time

    // Throws AppError without an integer "id" or a readable "created_at", and for a value of
    // the wrong JSON type.
    static LeadTimelineEntry fromJson(const QJsonObject &o);

    // The description's non-blank lines, trimmed, in order; a line "Label: value" (a label of
    // a letter and up to 30 letters, blanks, "&", "/" or "-") gives a labelled detail.
    QList<LeadTimelineDetail> details() const;
};

// The server refused a lead's timeline (403): the user may not see this lead.
class LeadAccessDenied : public AppError
{
public:
    LeadAccessDenied();
};
